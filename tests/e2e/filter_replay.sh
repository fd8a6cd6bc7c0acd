#!/usr/bin/env bash
# Replay of a failing per-depth filter case from its failure line.
#
#   filter_replay.sh PRELOAD -- selection...
#
# Runs the selection (one test) with a time seed ("WasTime" 0) and the
# fault library PRELOAD in front of libvek until a run fails (a time seed
# may draw a kernel the fault does not change; ten tries, then the pinned
# seed 12345), reads its line
# "Test <name> failed. WasTime = <seed>, count = <c>", and runs the test
# again with "WasTime" <seed> and "N_Func_Call" <c> - 1. The replay must
# fail at the same count as its first compared case (the c - 1 skipped
# cases counted as successful) with the same first differing value.
set -u
preload=$1
shift
[ "${1:-}" = "--" ] && shift

run() {  # run OUT defines...
  local out=$1
  shift
  LD_PRELOAD="$preload" ./vektest -B "" -m -s "$out.sum" "$@" </dev/null >"$out.out" 2>&1
}

line=""
for try in 1 2 3 4 5 6 7 8 9 10; do
  run e2e_filter_replay_first -D "WasTime=0" "$@"
  line=$(grep -a -m1 '^Test .* failed\. WasTime = ' e2e_filter_replay_first.out)
  [ -n "$line" ] && break
  sleep 1
done
if [ -z "$line" ]; then
  # Ten time seeds drew only kernels the fault leaves alone: replay the
  # seed the fault run pins instead.
  run e2e_filter_replay_first -D "WasTime=12345" "$@"
  line=$(grep -a -m1 '^Test .* failed\. WasTime = ' e2e_filter_replay_first.out)
fi
if [ -z "$line" ]; then
  echo "filter_replay: no failing run in ten time seeds nor with seed 12345"
  exit 1
fi
seed=$(printf '%s\n' "$line" | sed 's/.*WasTime = \([0-9]*\), count = .*/\1/')
count=$(printf '%s\n' "$line" | sed 's/.*, count = \([0-9]*\)$/\1/')
echo "first run: $line"

run e2e_filter_replay_again -D "WasTime=$seed" -D "N_Func_Call=$((count - 1))" "$@"
again=$(grep -a -m1 '^Test .* failed\. WasTime = ' e2e_filter_replay_again.out)
echo "replay:    $again"
fail=0
[ "$again" = "$line" ] || { echo "filter_replay: the replay's failure line differs"; fail=1; }
diff1=$(grep -a -m1 '^diff. image data' e2e_filter_replay_first.out)
diff2=$(grep -a -m1 '^diff. image data' e2e_filter_replay_again.out)
[ -n "$diff1" ] && [ "$diff1" = "$diff2" ] \
  || { echo "filter_replay: first differing values differ: '$diff1' / '$diff2'"; fail=1; }
grep -aq "^$((count - 1)) successful invocation of function was done\." e2e_filter_replay_again.out \
  || { [ "$count" -eq 1 ] && grep -aq '^Function failed on first invocation\.' e2e_filter_replay_again.out; } \
  || { echo "filter_replay: the replay did not fail at its first compared case"; fail=1; }
exit $fail
