#!/usr/bin/env bash
# A settings sweep cut by its budget and resumed runs each run once: the
# runs that ended keep their verdicts, the others run; resumed with other
# runs (a table that grew), a run whose line is unchanged keeps its verdict
# under its new number, and only the others run.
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
# the sweep of a table that grew: test 2's runs come first, so test 148's
# runs have new numbers; they keep their verdicts, and only the new run
# (a run another value's run answered is answered again, not kept)
ran=$(cd "$work/dir" && for r in *.rc; do [ -e "${r%.rc}.same" ] || echo "$r"; done | wc -l)
grep -P '^(test|key)\t2\t' "$table" >"$work/grown.tsv"
cat "$work/table.tsv" >>"$work/grown.tsv"
touch "$work/mark2"
sleep 1
env VEKTEST_SWEEP_DIR="$work/dir" VEKTEST_SWEEP_JOBS=7 VEKTEST_SWEEP_KNOWN=/dev/null VEKTEST_SWEEP_RESUME=1 \
  bash "$here/settings_sweep.sh" "$work/grown.tsv" full 1 0 >"$work/log" 2>&1
# (the runs of test 2 that ran: not those another value's run answers)
n=$(awk -F '\037' -v dir="$work/dir" '$8 == "2" && system("test -e " dir "/" $1 ".same") != 0 { n++ } END { print n + 0 }' "$work/dir/runs")
total=$(wc -l <"$work/dir/runs")
grep -q "^settings sweep: resumed with $total runs, $ran of them kept from 7" "$work/log" || fail "grown table: $(cat "$work/log")"
grep -q "^runs: $total ($total single" "$work/log" || fail "grown table, the table: $(cat "$work/log")"
[ "$(find "$work/dir" -name '*.out' -newer "$work/mark2" | wc -l)" = "$n" ] ||
  fail "$(find "$work/dir" -name '*.out' -newer "$work/mark2" | wc -l) runs ran on the grown table, not test 2's $n"
for v in "$work/dir"/*.v; do
  r=${v##*/}; r=${r%.v}
  awk -F '\t' -v r="$r" '$1 != r { exit 1 }' "$v" || fail "the verdicts of run $r begin with another number: $(head -1 "$v")"
done
awk -F '\037' '$8 == "148" { print $1 }' "$work/dir/runs" | while read -r r; do
  grep -qP '\t148\t' "$work/dir/$r.v" || fail "run $r of test 148 lost its verdict"
done || exit 1
echo "settings sweep resumes: OK"
