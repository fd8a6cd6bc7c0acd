#!/usr/bin/env bash
# Checks the vektest calls that tools/run.sh makes, without building or
# running anything (VEKTEST_RUN_PRINT=1 makes it print them):
#  - no arguments: the timing class alone under the short profile with a
#    performance file, then every other test, appended to the same .sum;
#  - arguments: one call with exactly those arguments and no profile, its
#    boxes in selection.sum unless the arguments name a summary file, so
#    that it leaves the whole run's vektest.sum and vektest.csv alone;
#  - the last line names the file that holds the boxes;
#  - a first word that is not an option, or is '-' or begins with '--', is
#    refused, and nothing runs;
#  - a call that asks for the help (-h, -H, -?) gets vektest's help alone:
#    no summary file is named, so none is emptied, and no file is said to
#    hold result boxes.
#   run_default_check.sh <path of tools/run.sh>
set -u
script=$1
fail() { echo "run_default_check: $*"; exit 1; }
has() { case " $1 " in *" $2 "*) return 0 ;; esac; return 1; }

# The vektest calls a run of the script makes with these arguments, and the
# line it ends with.
run() {
    mapfile -t lines < <(VEKTEST_RUN_PRINT=1 bash "$script" "$@")
    calls=()
    local line
    for line in "${lines[@]}"; do
        case $line in ./vektest*) calls+=("$line") ;; esac
    done
    last=
    [ ${#lines[@]} -eq 0 ] || last=${lines[${#lines[@]}-1]}
}
# The script's last line names the .sum file.
says_boxes_in() {
    case $last in *"/$1") ;; *) fail "the last line does not name $1 as the boxes' file: '$last'" ;; esac
}

run
[ ${#calls[@]} -eq 2 ] || fail "the default makes ${#calls[@]} calls, not 2: ${calls[*]}"
timing=${calls[0]}
rest=${calls[1]}
echo "timing call: $timing"
echo "other call:  $rest"

for word in "-B ''" "-m" "-s vektest.sum" "-c Timing" "-C vektest.csv"; do
    has "$timing" "$word" || fail "the timing call lacks '$word'"
done
for setting in autoData=n customLoops=yes nLoops=1 cacheLineOffset=3 templateSize=16x16; do
    case "$timing" in *"$setting"*) ;; *) fail "the timing call lacks the setting $setting" ;; esac
done
has "$timing" "-a" && fail "the timing call must start the .sum afresh"

for word in "-B ''" "-m" "-s vektest.sum" "-a" "-x Timing"; do
    has "$rest" "$word" || fail "the second call lacks '$word'"
done
for word in "-D" "-c" "-C"; do
    has "$rest" "$word" && fail "the second call must not carry '$word' (the profile is the timing class's)"
done

says_boxes_in build/bin/vektest.sum

run -f vekAddS -c Timing
[ ${#calls[@]} -eq 1 ] || fail "with arguments the script makes ${#calls[@]} calls, not 1"
has "${calls[0]}" "-f vekAddS -c Timing" || fail "the arguments do not reach vektest as given: ${calls[0]}"
has "${calls[0]}" "-D" && fail "the profile reaches a call with arguments: ${calls[0]}"
has "${calls[0]}" "-s selection.sum" || fail "a partial run's boxes do not go to selection.sum: ${calls[0]}"
case "${calls[0]}" in *vektest.sum* | *vektest.csv*) fail "a partial run writes the whole run's files: ${calls[0]}" ;; esac
says_boxes_in build/bin/selection.sum

# A summary file the arguments name holds, also where a key before it in
# the same word takes no value (-as: append, summary file).
for named in "-s mine.sum" "-as mine.sum" "-smine.sum"; do
    run -f vekAddS $named
    has "${calls[0]}" "-s selection.sum" && fail "'$named' is overridden: ${calls[0]}"
    says_boxes_in mine.sum
done
# A first word that is not an option (the -f forgotten) is refused with one
# line, before anything is built or run: a copy of the script in an empty
# tree shows that nothing was made there.
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
mkdir "$tree/tools"
cp "$script" "$tree/tools/run.sh"
said=$(bash "$tree/tools/run.sh" vekAddS 2>&1)
status=$?
[ $status -ne 0 ] || fail "a first word that is not an option is taken (exit 0)"
[ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "the refusal is not one line: $said"
case $said in
    *"'vekAddS' is not an option: options start with '-' (-f vekAddS"*) ;;
    *) fail "the refusal does not say what it got and that options start with '-': $said" ;;
esac
[ -z "$(ls -A "$tree" | grep -v '^tools$')" ] || fail "the refused call made files: $(ls -A "$tree")"
run vekAddS 2>/dev/null
[ ${#calls[@]} -eq 0 ] || fail "a refused call still runs vektest: ${calls[*]}"
# '-' and '--', which a shell user writes to end options, are refused the
# same way: vektest would run the whole suite on either.
for first in - --; do
    said=$(bash "$tree/tools/run.sh" "$first" vekAddS 2>&1)
    status=$?
    [ $status -eq 2 ] || fail "'$first vekAddS' is not refused (exit $status)"
    [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "the refusal of '$first' is not one line: $said"
    case $said in
        "run.sh: '$first' "*"does not end the options"*"whole suite"*"nothing was run") ;;
        *) fail "the refusal of '$first' does not say why and that nothing ran: $said" ;;
    esac
    [ -z "$(ls -A "$tree" | grep -v '^tools$')" ] || fail "the refused '$first' made files: $(ls -A "$tree")"
    run "$first" vekAddS 2>/dev/null
    [ ${#calls[@]} -eq 0 ] || fail "a refused '$first' still runs vektest: ${calls[*]}"
done
# A first word that begins with '--' (a long option of other programs) is
# no option of vektest's: it reads '--help' as -Z with the value 'help' and
# would run the whole suite. Refused in one line, nothing made.
for first in --help --version --f=vekAddS; do
    said=$(bash "$tree/tools/run.sh" "$first" 2>&1)
    status=$?
    [ $status -eq 2 ] || fail "'$first' is not refused (exit $status)"
    [ "$(printf '%s\n' "$said" | wc -l)" -eq 1 ] || fail "the refusal of '$first' is not one line: $said"
    case $said in
        "run.sh: '$first' "*"-h"*"nothing was run") ;;
        *) fail "the refusal of '$first' does not point to -h and say that nothing ran: $said" ;;
    esac
    [ -z "$(ls -A "$tree" | grep -v '^tools$')" ] || fail "the refused '$first' made files: $(ls -A "$tree")"
    run "$first" 2>/dev/null
    [ ${#calls[@]} -eq 0 ] || fail "a refused '$first' still runs vektest: ${calls[*]}"
done
# Help, asked for alone or among other options: vektest's own help, short
# (-h, -?) or with examples (-H), and no other option, so that no summary,
# listing or performance file is opened (and emptied) and no test runs; the
# last line does not send the user to a .sum.
for row in "-h|-h" "-H|-H" "-?|-h" "-hx|-h" "-m -h|-h" "-f vekAddS -H|-H" "-s mine.sum -h|-h" \
           "-C t.csv -l t.lst -H|-H"; do
    args=${row%|*} want=${row#*|}
    run $args
    [ ${#calls[@]} -eq 1 ] || fail "'$args' makes ${#calls[@]} calls, not 1: ${calls[*]}"
    [ "${calls[0]}" = "./vektest -m $want " ] || fail "'$args' does not call vektest's help alone: ${calls[0]}"
    case $last in *"result boxes"*) fail "'$args' says a file holds result boxes: $last" ;; esac
done
echo "run_default_check: OK"
