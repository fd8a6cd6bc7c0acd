#!/usr/bin/env bash
# Checks the vektest calls that tools/run.sh makes, without building or
# running anything (VEKTEST_RUN_PRINT=1 makes it print them):
#  - no arguments: the timing class alone under the short profile with a
#    performance file, then every other test, appended to the same .sum;
#  - arguments: one call with exactly those arguments and no profile.
#   run_default_check.sh <path of tools/run.sh>
set -u
script=$1
fail() { echo "run_default_check: $*"; exit 1; }
has() { case " $1 " in *" $2 "*) return 0 ;; esac; return 1; }

mapfile -t calls < <(VEKTEST_RUN_PRINT=1 bash "$script")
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

mapfile -t calls < <(VEKTEST_RUN_PRINT=1 bash "$script" -f vekAddS -c Timing)
[ ${#calls[@]} -eq 1 ] || fail "with arguments the script makes ${#calls[@]} calls, not 1"
has "${calls[0]}" "-f vekAddS -c Timing" || fail "the arguments do not reach vektest as given: ${calls[0]}"
has "${calls[0]}" "-D" && fail "the profile reaches a call with arguments: ${calls[0]}"
echo "run_default_check: OK"
