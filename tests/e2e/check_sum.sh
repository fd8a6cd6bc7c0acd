#!/usr/bin/env bash
# End-to-end check of one vektest run (DESIGN.md, Tests of our own).
#
#   check_sum.sh NAME COUNT EXPECT PRELOAD VEKERR -- selection...
#
# Runs `./vektest -B "" -m -s NAME.sum selection...` in the current
# directory (<build>/bin), without standard input, and checks:
#  - the program exits with 0 and prints its banner and "-End testing.";
#  - NAME.sum holds COUNT result boxes ("any" skips this);
#  - EXPECT "ok": every result box says OK; EXPECT "fail": at least one
#    result box says FAIL (a fault library was put in front of libvek);
#  - VEKERR "no": the output holds no "VEK Error" line.
# PRELOAD, when not empty, is a shared library put in front of libvek.
# VEKTEST_PROGRAM, when set, names the program to run in place of
# ./vektest (a test program of ours with the same command line).
# VEKTEST_EXPECT_TEXT, when not empty, is a text the output or NAME.sum
# must hold. VEKTEST_EXPECT_WARN, when not empty, names (blank-separated)
# the functions whose result boxes must say WARNING instead of OK, and
# VEKTEST_EXPECT_FAILS those whose boxes must say FAIL; then every error
# line of NAME.sum, read as "Test No <n>: <line>" with the data set it
# follows, must match the extended regular expression VEKTEST_ERROR_LINES.
set -u
program=${VEKTEST_PROGRAM:-./vektest}
name=$1 count=$2 expect=$3 preload=$4 vekerr=$5
shift 5
[ "${1:-}" = "--" ] && shift

sum="e2e_${name}.sum"
out="e2e_${name}.out"
if [ -e "$sum" ] || [ -e "$out" ]; then rm -f "$sum" "$out"; fi

if [ -n "$preload" ]; then
  LD_PRELOAD="$preload" "$program" -B "" -m -s "$sum" "$@" </dev/null >"$out" 2>&1
else
  "$program" -B "" -m -s "$sum" "$@" </dev/null >"$out" 2>&1
fi
rc=$?

fail=0
problem() { echo "e2e $name: $*"; fail=1; }

# Every process costs several milliseconds here, and hundreds of these runs
# make a CI run: one awk reads both files. The output: its banner, its
# "-End testing." line, a "VEK Error" line (1 or 0 each). The .sum: how
# many result boxes, how many say OK and how many FAIL; a result line is
# the double side, "<R>esult    : ", the message, the seven-character result
# word, a blank and the side.
sumfile=/dev/null
[ -f "$sum" ] && sumfile=$sum
read -r banner ended vekerrors boxes ok failed < <(awk '
  FILENAME == ARGV[1] {
    if ($0 ~ /^--- Testing /) b = 1
    if ($0 == "-End testing.") e = 1
    if ($0 ~ /VEK Error/) v = 1
    next
  }
  /^║<R>esult    : / {
    sub(/ ║$/, ""); w = substr($0, length($0) - 6); n++
    if (w == "     OK") k++
    if (w == "   FAIL") f++
  }
  END { print b + 0, e + 0, v + 0, n + 0, k + 0, f + 0 }' "$out" "$sumfile" 2>/dev/null)
boxes=${boxes:-0} ok=${ok:-0} failed=${failed:-0}

[ "$rc" -eq 0 ] || problem "$program exited with $rc"
[ "${banner:-0}" = 1 ] || problem "no banner line"
[ "${ended:-0}" = 1 ] || problem "no \"-End testing.\" line"
[ -f "$sum" ] || problem "no $sum"

if [ "$count" != "any" ] && [ "$boxes" -ne "$count" ]; then
  problem "$boxes result boxes, expected $count"
fi
warnlist=" ${VEKTEST_EXPECT_WARN:-} "
faillist=" ${VEKTEST_EXPECT_FAILS:-} "
if [ "$expect" = ok ] && [ -n "${VEKTEST_EXPECT_WARN:-}${VEKTEST_EXPECT_FAILS:-}" ]; then
  # Pairs of function and result word, one box per line.
  while read -r fn word; do
    if [[ "$faillist" == *" $fn "* ]]; then
      [ "$word" = FAIL ] || problem "$fn says $word, expected FAIL"
    elif [[ "$warnlist" == *" $fn "* ]]; then
      [ "$word" = WARNING ] || problem "$fn says $word, expected WARNING"
    else
      [ "$word" = OK ] || problem "$fn says $word, expected OK"
    fi
  done < <(grep -a -E '^║<f>unction  *: |^║<R>esult    : ' "$sum" 2>/dev/null | sed 's/ ║$//' |
           awk '/<f>unction/ { sub(/^║<f>unction *: */, ""); split($0, f, " "); fn = f[1]; next }
                { w = substr($0, length($0) - 6); gsub(/ /, "", w); print fn, w }')
  ok=$boxes
fi
case "$expect" in
  ok)   [ "$ok" -eq "$boxes" ] || problem "$((boxes - ok)) of $boxes result boxes do not say OK" ;;
  fail) [ "$failed" -ge 1 ] || problem "no result box says FAIL" ;;
esac
errors=${VEKTEST_ERROR_LINES:-}
if [ -n "$errors" ]; then
  # Each error line after the data set it belongs to: "Test No <n>: <line>".
  others=$(awk '/Test No [0-9]+/ { match($0, /Test No [0-9]+/); set = substr($0, RSTART, RLENGTH) }
                /ERROR/ { print set ": " $0 }' "$sum" 2>/dev/null | grep -avE -- "$errors" || true)
  [ -z "$others" ] || { problem "error lines beyond the expected ones:"; printf '%s\n' "$others" | head -5; }
fi
text=${VEKTEST_EXPECT_TEXT:-}
if [ -n "$text" ] && ! grep -qaF -- "$text" "$out" "$sum" 2>/dev/null; then
  problem "neither the output nor $sum holds \"$text\""
fi
if [ "$vekerr" = "no" ] && [ "$vekerrors" = 1 ]; then
  problem "the output holds a \"VEK Error\" line:"
  grep -m 5 'VEK Error' "$out"
fi

if [ "$fail" -ne 0 ]; then
  echo "--- results of $sum:"
  grep -a -B6 '^║<R>esult    : ' "$sum" 2>/dev/null | grep -a -E '<f>unction|<T>est body|<R>esult' | head -60
  echo "--- tail of the output ($out):"
  tail -n 30 "$out"
  exit 1
fi
echo "e2e $name: $boxes result boxes, $ok OK, $failed FAIL"
exit 0
