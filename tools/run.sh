#!/usr/bin/env bash
# Build vektest and libvek, then run the suite in batch mode from build/bin.
#
# Without arguments every registered test runs, in two vektest calls that
# share vektest.sum:
#  1. the timing tests under a short profile (automatic data off, two calls
#     a case on every default layout, the smallest cross-correlation
#     template), one row a timed case in vektest.csv;
#  2. every other test at its defaults, appended to the same .sum.
# The profile's symbols are read by some other tests too (autoData by the
# arithmetic tests, templateSize by the cross-correlation demonstration),
# which is why it goes to the timing call alone.
#
# With arguments, one vektest call with exactly those arguments and no
# profile: `-f vekAddS` runs one function's tests, `-c Timing` is the full
# timing measurement at its adaptive defaults (hours). Its boxes go to
# selection.sum, unless the arguments name a summary file with -s, so that
# a partial run leaves the whole run's vektest.sum and vektest.csv as they
# are.
#
# The last line says which file holds the result boxes. Arguments whose
# first word is not an option, or is '-' or begins with '--', are refused,
# and nothing runs. Arguments that ask for the help (-h, -?, or -H with
# examples) get vektest's help and nothing else: no test runs and no file
# is opened, so none is emptied.
#
# VEKTEST_RUN_PRINT=1 prints the vektest command lines instead of building
# and running them.
set -euo pipefail
cd "$(dirname "$0")/.."

timing_profile="autoData=n;customLoops=yes;nLoops=1;cacheLineOffset=3;templateSize=16x16"
batch=(-B "" -m)
bin=$PWD/build/bin

run_vektest() {
    if [ "${VEKTEST_RUN_PRINT:-}" = 1 ]; then
        printf '%q ' ./vektest "$@"
        echo
    else
        ./vektest "$@"
    fi
}

# The summary file that vektest's -s takes from these arguments, or nothing
# when they name none. Keys are single letters, several to a word (-Bm);
# one that takes a value takes the rest of its word, or else the words up to
# the next one that starts with '-'. An empty value is the default name, a
# value "*.ext" the default name with that extension.
value_keys='?BcCdDfFghHilLmoqrRsStTxZ'
summary_named() {
    local named='' found=0 i j key word rest
    local -a args=("$@")
    for ((i = 0; i < ${#args[@]}; i++)); do
        word=${args[i]}
        [[ $word == -?* ]] || continue
        for ((j = 1; j < ${#word}; j++)); do
            key=${word:j:1}
            [ "$key" = - ] && key=Z
            [[ $value_keys == *"$key"* ]] || continue
            if [ "$key" = s ]; then
                found=1
                rest=${word:j+1}
                while [ $((i + 1)) -lt ${#args[@]} ] && [[ ${args[i+1]} != -* ]]; do
                    i=$((i + 1))
                    rest+="${rest:+ }${args[i]}"
                done
                named=$rest
            fi
            break
        done
    done
    [ $found = 1 ] || return 0
    case $named in
        '') named=vektest.sum ;;
        '*'*) named=vektest${named#\*} ;;
    esac
    printf '%s\n' "$named"
}

# A first word that is not an option would join the summary file's name
# (-s selection.sum vekAddS) and the whole suite would run: refuse it before
# anything is built or run. '-' and '--' are refused too: a shell user means
# "no more options" by them, but vektest reads '--' as an option of its own
# that takes the words after it, and '-' names no option, so either would
# run the whole suite.
if [ $# -gt 0 ]; then
    case $1 in
        -)
            echo "run.sh: '-' names no option and does not end the options: vektest would run the whole suite; start with an option (-f vekAddS runs one function's tests); nothing was run" >&2
            exit 2 ;;
        --)
            echo "run.sh: '--' does not end the options: vektest takes it as an option of its own, with the words after it as its value, and would run the whole suite; start with an option (-f vekAddS runs one function's tests); nothing was run" >&2
            exit 2 ;;
        --*)
            echo "run.sh: '$1' is not an option of vektest's: it takes '--' as an option of its own with the rest as its value, and would run the whole suite; -h lists the options; nothing was run" >&2
            exit 2 ;;
        -*) ;;
        *)
            echo "run.sh: '$1' is not an option: options start with '-' (-f vekAddS runs one function's tests); nothing was run" >&2
            exit 2 ;;
    esac
fi

# The help that the arguments ask for ('h' or 'H', nothing when they ask
# for none), read as vektest reads its keys: the letters of a word up to the
# first one that takes a value, which takes the rest. -? is the short help.
help_asked() {
    local asked='' word j key
    for word in "$@"; do
        [[ $word == -?* ]] || continue
        for ((j = 1; j < ${#word}; j++)); do
            key=${word:j:1}
            [ "$key" = - ] && key=Z
            [[ $value_keys == *"$key"* ]] || continue
            case $key in
                '?' | h) printf 'h\n'; return ;;
                H) asked=H ;;
            esac
            break
        done
    done
    [ -z "$asked" ] || printf '%s\n' "$asked"
}
help=$(help_asked "$@")

if [ "${VEKTEST_RUN_PRINT:-}" != 1 ]; then
    cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKTEST_BUILD_TESTS=OFF >/dev/null
    cmake --build build -j"$(nproc)" --target vektest
    cd build/bin
fi

# vektest would open (and empty) the files the other options name before
# it prints the help: the help key alone opens none.
if [ -n "$help" ]; then
    run_vektest -m "-$help"
    exit 0
fi

if [ $# -gt 0 ]; then
    sum=$(summary_named "$@")
    if [ -z "$sum" ]; then
        sum=selection.sum
        run_vektest "${batch[@]}" -s "$sum" "$@"
    else
        run_vektest "${batch[@]}" "$@"
    fi
else
    sum=vektest.sum
    run_vektest "${batch[@]}" -s "$sum" -C vektest.csv -c Timing -D "$timing_profile"
    run_vektest "${batch[@]}" -s "$sum" -a -x Timing
fi
case $sum in /*) ;; *) sum=$bin/$sum ;; esac
echo "The result boxes are in $sum"
