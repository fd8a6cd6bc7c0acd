#!/usr/bin/env bash
# One unattended run of vektest and what it must leave behind.
#
#   unattended_check.sh NAME [checks...] -- arguments...
#
# Runs `./vektest -B "" -m -s u_NAME.sum arguments...` in the current
# directory (<build>/bin) without standard input, killed after --within
# seconds (default 30), and checks:
#   --status N      the exit status (default 0; "killed" for a run that the
#                   time limit ended, which must then be the case)
#   --out TEXT      the console output holds TEXT (as a fixed string)
#   --out-once TEXT the console output holds TEXT on exactly one line
#   --no-out TEXT   the console output does not hold TEXT
#   --sum TEXT      u_NAME.sum holds TEXT
#   --sum-path P    the run's summary file is P, not u_NAME.sum
#   --no-sum        no u_NAME.sum is written
#   --boxes N       u_NAME.sum holds N result boxes, every one OK
#   --lines N       u_NAME.sum holds N driver lines "-Test NAME ended
#                   without a result."
#   --entries N     u_NAME.sum holds N result boxes and driver lines in all,
#                   whatever the results
# Without --status killed the run must end by itself with "-End testing."
# (unless the status is not 0: a refused run prints no such line).
set -u
name=$1
shift
within=30 status=0 boxes="" lines="" entries="" nosum=0 sum="u_${name}.sum"
outs=() onces=() noouts=() sums=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
  case "$1" in
    --within) within=$2; shift 2 ;;
    --status) status=$2; shift 2 ;;
    --out) outs+=("$2"); shift 2 ;;
    --out-once) onces+=("$2"); shift 2 ;;
    --no-out) noouts+=("$2"); shift 2 ;;
    --sum) sums+=("$2"); shift 2 ;;
    --sum-path) sum=$2; shift 2 ;;
    --no-sum) nosum=1; shift ;;
    --boxes) boxes=$2; shift 2 ;;
    --lines) lines=$2; shift 2 ;;
    --entries) entries=$2; shift 2 ;;
    *) echo "unattended_check: unknown check $1"; exit 2 ;;
  esac
done
[ "${1:-}" = "--" ] && shift

out="u_${name}.out"
rm -f "$sum" "$out"
timeout -s KILL "$within" ./vektest -B "" -m -s "$sum" "$@" </dev/null >"$out" 2>&1
rc=$?

fail=0
problem() { echo "unattended $name: $*"; fail=1; }

if [ "$status" = killed ]; then
  [ "$rc" -eq 137 ] || problem "the run was not killed by its time limit (status $rc)"
else
  [ "$rc" -ne 137 ] || problem "the run did not end within $within seconds"
  [ "$rc" -eq "$status" ] || problem "exit status $rc, expected $status"
  if [ "$status" -eq 0 ] && ! grep -qx -- '-End testing.' "$out"; then
    problem "no \"-End testing.\" line"
  fi
fi
for t in "${outs[@]+"${outs[@]}"}"; do
  grep -qaF -- "$t" "$out" || problem "the output does not hold \"$t\""
done
for t in "${onces[@]+"${onces[@]}"}"; do
  n=$(grep -caF -- "$t" "$out" || true)
  [ "$n" -eq 1 ] || problem "the output holds \"$t\" on $n lines, expected 1"
done
for t in "${noouts[@]+"${noouts[@]}"}"; do
  ! grep -qaF -- "$t" "$out" || problem "the output holds \"$t\""
done
for t in "${sums[@]+"${sums[@]}"}"; do
  grep -qaF -- "$t" "$sum" 2>/dev/null || problem "$sum does not hold \"$t\""
done
if [ "$nosum" -eq 1 ] && [ -e "$sum" ]; then problem "$sum was written"; fi
if [ -n "$boxes" ]; then
  results=$(grep -a '^║<R>esult    : ' "$sum" 2>/dev/null | sed 's/ ║$//')
  n=$(printf '%s' "$results" | grep -c . || true)
  ok=$(printf '%s\n' "$results" | grep -c '     OK$' || true)
  [ "$n" -eq "$boxes" ] || problem "$n result boxes in $sum, expected $boxes"
  [ "$ok" -eq "$n" ] || problem "$((n - ok)) result boxes do not say OK"
fi
if [ -n "$lines" ]; then
  n=$(grep -ac '^-Test .* ended without a result\.$' "$sum" 2>/dev/null || true)
  [ "$n" -eq "$lines" ] || problem "$n driver lines in $sum, expected $lines"
fi
if [ -n "$entries" ]; then
  n=$(grep -ac -e '^║<R>esult    : ' -e '^-Test .* ended without a result\.$' "$sum" 2>/dev/null || true)
  [ "$n" -eq "$entries" ] || problem "$n result boxes and driver lines in $sum, expected $entries"
fi

if [ "$fail" -ne 0 ]; then
  echo "--- $sum:"
  head -c 3000 "$sum" 2>/dev/null
  echo "--- tail of the output ($out):"
  tail -n 30 "$out"
  exit 1
fi
echo "unattended $name: status $rc, as expected"
exit 0
