#!/usr/bin/env bash
# A settings sweep cut by its budget and resumed runs each run once: the
# runs that ended keep their verdicts, the others run, and a sweep of other
# settings refuses the directory rather than mixing its verdicts in.
#   settings_resume_check.sh TABLE      (from <build>/bin)
set -u
here=$(cd "$(dirname "$0")" && pwd)
table=${1:?usage: settings_resume_check.sh TABLE}
work=$(mktemp -d "${TMPDIR:-/tmp}/sweep_resume.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
# one quick test of one key: seven runs
grep -P '^(test|key)\t148\t' "$table" >"$work/table.tsv"
[ "$(grep -c '^key' "$work/table.tsv")" = 1 ] || fail "test 148 of $table does not ask one key"
sweep() {
  env VEKTEST_SWEEP_DIR="$work/dir" VEKTEST_SWEEP_JOBS=7 VEKTEST_SWEEP_KNOWN=/dev/null "$@" \
    bash "$here/settings_sweep.sh" "$work/table.tsv" full 1 0 >"$work/log" 2>&1
}

sweep VEKTEST_SWEEP_BUDGET=0
grep -q "^settings sweep: 7 runs were not run" "$work/log" || fail "budget 0: $(cat "$work/log")"
sweep VEKTEST_SWEEP_RESUME=1
grep -q "^runs: 7 (7 single" "$work/log" || fail "resumed: $(cat "$work/log")"
grep -q "not run" "$work/log" && fail "resumed, runs left: $(cat "$work/log")"
touch "$work/mark"
sleep 1
sweep VEKTEST_SWEEP_RESUME=1
grep -q "^runs: 7 (7 single" "$work/log" || fail "resumed again: $(cat "$work/log")"
[ -z "$(find "$work/dir" -name '*.out' -newer "$work/mark")" ] || fail "a run that had ended ran again"
# another sweep (a slice of the same table) in the same directory
env VEKTEST_SWEEP_DIR="$work/dir" VEKTEST_SWEEP_RESUME=1 \
  bash "$here/settings_sweep.sh" "$work/table.tsv" slice 3 1 >"$work/log" 2>&1
[ $? = 2 ] && grep -q "cannot be resumed" "$work/log" || fail "another sweep resumed: $(cat "$work/log")"
[ -e "$work/dir/runs" ] || fail "the refused resume lost the runs of the sweep"
echo "settings sweep resumes: OK"
