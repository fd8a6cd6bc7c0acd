#!/usr/bin/env bash
# Checks of the DCT family's output that the result boxes do not show.
#
#   dct_check.sh ieee [PRELOAD]
#     Runs the IEEE 1180 harness (-T err_ieee_inv_dct) and passes when its
#     result box says OK, its report holds no "FAILS" and says "0 elements
#     of IDCT(0) were not zero" six times. PRELOAD, when given, is put in
#     front of libvek.
#   dct_check.sh timing PROGRAM
#     Runs the timing body through PROGRAM with &start_len 4 and &stop_len
#     8 and passes when "dct_tim.csv" holds one header block, the column
#     line, 18 rows of vekDCT2D timings and one footer block.
# Runs in <build>/bin, without standard input.
set -u
mode=$1
fail=0
problem() { echo "dct_check $mode: $*"; fail=1; }

case "$mode" in
ieee)
  preload=${2:-}
  out=dct_ieee${preload:+_fault}.out sum=dct_ieee${preload:+_fault}.sum
  rm -f "$out" "$sum"
  if [ -n "$preload" ]; then
    LD_PRELOAD="$preload" ./vektest -B "" -m -s "$sum" -T err_ieee_inv_dct </dev/null >"$out" 2>&1
  else
    ./vektest -B "" -m -s "$sum" -T err_ieee_inv_dct </dev/null >"$out" 2>&1
  fi
  boxes=$(grep -ac '^║<R>esult    : ' "$sum")
  ok=$(grep -a '^║<R>esult    : ' "$sum" | grep -c ' OK ║')
  [ "$boxes" -eq 1 ] && [ "$ok" -eq 1 ] || problem "$ok of $boxes result boxes say OK, expected 1 of 1"
  fails=$(grep -c 'FAILS' "$out")
  [ "$fails" -eq 0 ] || { problem "the report says FAILS $fails times:"; grep -m 8 'FAILS' "$out"; }
  zeros=$(grep -cx '0 elements of IDCT(0) were not zero' "$out")
  [ "$zeros" -eq 6 ] || problem "\"0 elements of IDCT(0) were not zero\" $zeros times, expected 6"
  ;;
timing)
  program=$2
  rm -f dct_tim.csv dct_timing.sum dct_timing.out
  "$program" -B "" -m -s dct_timing.sum -D start_len=4 -D stop_len=8 \
    -T tim_dct_performance_estimate </dev/null >dct_timing.out 2>&1
  grep -a '^║<R>esult    : ' dct_timing.sum | grep -q ' OK ║' || problem "the result box does not say OK"
  [ -f dct_tim.csv ] || { problem "no dct_tim.csv"; exit 1; }
  [ "$(grep -c '^Header_Begin$' dct_tim.csv)" -eq 1 ] || problem "not one header block"
  grep -q '^ Library: libvek.so ' dct_tim.csv || problem "no library line"
  grep -q '^Data_Begin$' dct_tim.csv || problem "no Data_Begin line"
  grep -qx ' depth, funct, time, unit, width, height, dir, order, roi, nrep, comment' dct_tim.csv \
    || problem "no column line"
  rows=$(grep -cE '^ 16s, vekDCT2D, [0-9.]+, msec/nrep, [0-9]+, [0-9]+, (frw|inv), (plane|pixel), (NULL|ROI), 1000, zero data$' dct_tim.csv)
  [ "$rows" -eq 18 ] || problem "$rows timing rows, expected 18"
  [ "$(grep -c '^Footer_Begin$' dct_tim.csv)" -eq 1 ] || problem "not one footer block"
  grep -qE '^Elapsed_Time, [0-9.]+ sec$' dct_tim.csv || problem "no Elapsed_Time line"
  ;;
*)
  problem "unknown mode"
  ;;
esac

if [ "$fail" -ne 0 ]; then
  exit 1
fi
echo "dct_check $mode: passed"
