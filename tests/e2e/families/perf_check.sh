#!/usr/bin/env bash
# Checks of the timing family's output that the result boxes do not show.
#
#   perf_check.sh rows CSV OUT COUNT [FUNCTION:ROWS ...]
#     The performance file CSV of a run under the CI profile (fixed loops of
#     one call, cache-line offset 3) holds one title row, COUNT rows of 15
#     fields with a time above 0, the unit "px*ch" ("px" for vekGetPixel
#     and vekPutPixel) and the comment "CL offset=3 Loops=1" (untiled) or
#     "Loops=1" (tiled), with the decreased count in place of 1 where a
#     size is smaller than the first of its function's list (the DIB
#     functions list 256x256 first); every function whose data set lists
#     them has rows with "R" in IPRS, "mask" and "64x64"; each FUNCTION
#     named has ROWS rows; OUT holds no "has Errors" line. The filters and
#     the convolutions count per kernel point ("px*ch*kp", the
#     cross-correlation per template point), the morphology functions per
#     iteration when they iterate more than once ("px*ch*itr").
#   perf_check.sh adaptive
#     Times vekAddS with adaptive loops at 50 per cent: the result box says
#     OK or WARNING, the performance file holds 132 rows, each with a loop
#     count from 2 to 1024.
#   perf_check.sh depths
#     Runs the depth check of every registered timing test: each test whose
#     function stands in the list below ends FAIL with exactly its message,
#     every other one ends OK.
# Runs in <build>/bin, without standard input.
set -u
mode=$1
fail=0
problem() { echo "perf_check $mode: $*"; fail=1; }

# The reports a correct library gives in the depth check, by construction:
# function, then the message of its FAIL box.
expected_fails() {
  cat <<'EOF'
vekTranslateDIB|depth = 1u,8u,16u,8s,16s,32s,32f > 8u
vekRealFft2D|depth = 8u,16u,8s,16s,32s,32f > 8u,16u
vekCcsFft2D|depth = 8u,16u,8s,16s,32s,32f > 32s,32f
vekDCT2D|depth = 1u,8u,16u,8s,16s,32s,32f > 8u
vekColorMedianFilter|depth = 8u,16u,8s,16s,32f > 8u,16u,8s,16s
vekWarpAffine|depth = 1u,8u,16u,32f > 1u,8u,16u
vekShear|depth = 1u,8u,16u,32f > 1u,8u,16u
vekRotate|depth = 1u,8u,16u,32f > 1u,8u,16u
vekWarpBilinear|depth = 1u,8u,16u,32f > 1u,8u,16u
vekWarpBilinearQ|depth = 1u,8u,16u,32f > 1u,8u,16u
vekWarpPerspective|depth = 1u,8u,16u,32f > 1u,8u,16u
vekWarpPerspectiveQ|depth = 1u,8u,16u,32f > 1u,8u,16u
vekMirror|depth = 1u,8u,16u,8s,16s,32s,32f > 1u,8u,16u,32s
vekRemap|depth = 1u,8u,16u,32f > 1u,8u,16u
vekUserProcess|depth = 1u,8u,16u,8s,16s,32s > 8u,16u,8s,16s,32s
vekUserProcessFP|depth = 1u,8u,16u,8s,16s,32s,32f > 32s,32f
vekUserProcessPixel|depth = 1u,8u,16u,8s,16s,32s,32f > 8u,16u,8s,16s,32s,32f
EOF
}

# One line per result box of a .sum: "function|message|result".
boxes() {
  awk '
    /^║<f>unction  : / {
      line = $0; sub(/^║<f>unction  : /, "", line); sub(/ *║$/, "", line)
      split(line, w, " "); fn = w[1]
    }
    /^║<R>esult    : / {
      line = $0; sub(/^║<R>esult    : /, "", line); sub(/ ║$/, "", line)
      result = substr(line, length(line) - 6); sub(/^ +/, "", result)
      message = substr(line, 1, length(line) - 7); sub(/ +$/, "", message)
      print fn "|" message "|" result
    }' "$1"
}

case "$mode" in
rows)
  csv=$2 out=$3 count=$4
  [ -f "$csv" ] || { problem "no $csv"; exit 1; }
  titles=$(grep -cx 'Function,Depth,Channels,IPRS,align,roiSize/length,Parm1,Parm2,Parm3,MaskROI,TileInfo,Comment,Time(ms),Clocks,per\.\.\.' "$csv")
  [ "$titles" -eq 1 ] || problem "$titles title rows, expected 1"
  grep -q '^Header_Begin$' "$csv" || problem "no header block"
  grep -q '^Footer_Begin$' "$csv" || problem "no footer block"
  rows=$(grep -c '^vek' "$csv")
  [ "$rows" -eq "$count" ] || problem "$rows rows, expected $count"
  bad=$(grep '^vek' "$csv" | awk -F, '
    # One text of the pattern, or two different ones one after the other.
    function pair(f, one,   i) {
      if (f ~ ("^" one "$")) return 1
      for (i = 1; i < length(f); i++)
        if (substr(f, 1, i) ~ ("^" one "$") && substr(f, i + 1) ~ ("^" one "$"))
          return substr(f, 1, i) != substr(f, i + 1)
      return 0
    }
    function unit(f) {
      if (f ~ /^vek(Get|Put)Pixel$/) return "px"
      if (f ~ /^vek(Blur|MedianFilter|ColorMedianFilter|MaxFilter|MinFilter|FixedFilter|Convolve.*|NormCrossCorr)$/)
        return "px*ch*kp"
      return "px*ch"
    }
    NF != 15 { print "fields " NF ": " $0; next }
    # Depth and Channels: the text of the image, or the two texts of a pair
    # joined with nothing between them where they differ ("8u16u", "C3C1");
    # an image without a channel count shows its colour model ("BGRA").
    !pair($2, "(1u|8u|8s|16u|16s|32s|32f)") || !pair($3, "(A?C[1-4]|[A-Za-z]+)") {
      print "depth or channels: " $0; next }
    !($13 + 0 > 0) { print "time: " $0; next }
    $15 != unit($1) && !($1 ~ /^vek(Erode|Dilate|Open|Close)$/ && $15 == "px*ch*itr") {
      print "unit: " $0; next }
    { loops = 1
      # Decreased loops: a size smaller than the first in the list of the
      # function (its first row) runs proportionally more calls.
      if (!($1 in first)) first[$1] = $6
      if (split(first[$1], a, "x") == 2 && split($6, b, "x") == 2 && b[1] * b[2] > 0)
        loops = int(a[1] * a[2] / (b[1] * b[2]))
      if (loops < 1) loops = 1 }
    ($11 == "-" ? $12 != "CL offset=3 Loops=" loops : $12 != "Loops=" loops) {
      print "comment: " $0 }')
  [ -z "$bad" ] || { problem "bad rows:"; printf '%s\n' "$bad" | head -8; }
  # Per function: rows, and whether it has ROI, mask and tile rows.
  summary=$(grep '^vek' "$csv" | awk -F, '
    { n[$1]++; if ($4 ~ /R/) r[$1]++; if ($10 == "mask") m[$1]++; if ($11 == "64x64") t[$1]++ }
    END { for (f in n) printf "%s %d %d %d %d\n", f, n[f], r[f] + 0, m[f] + 0, t[f] + 0 }')
  while read -r f n r m t; do
    case "$f" in
      vekGetPixel|vekPutPixel) wr=0 wm=0 wt=1 ;;
      vekAbs) wr=1 wm=1 wt=0 ;;
      vekMpyRCPack2D) wr=1 wm=0 wt=0 ;;
      vekReduceBits|vekRGB2*|vek*2RGB|vekConvert|vekColorToGray|vekGrayToColor) wr=0 wm=0 wt=1 ;;
      vekScale|vekScaleFP|vekWarp*|vekShear|vekRotate|vekResize|vekZoom|vekDecimate*|vekMirror|vekRemap)
        wr=1 wm=0 wt=1 ;;
      vek*DIB*) wr=0 wm=0 wt=0 ;;
      vekRealFft2D|vekCcsFft2D|vekDCT2D|vekCloneImage) wr=1 wm=0 wt=0 ;;
      vekWtDecompose|vekWtReconstruct) wr=1 wm=1 wt=0 ;;
      vekCreateImageJaehne) wr=0 wm=0 wt=0 ;;
      *) wr=1 wm=1 wt=1 ;;
    esac
    [ $((r > 0)) -eq $wr ] || problem "$f: $r ROI rows"
    [ $((m > 0)) -eq $wm ] || problem "$f: $m mask rows"
    [ $((t > 0)) -eq $wt ] || problem "$f: $t tiled rows"
  done <<<"$summary"
  shift 4
  for want in "$@"; do
    f=${want%%:*} n=${want#*:}
    got=$(awk -v f="$f" '$1 == f { print $2 }' <<<"$summary")
    [ "${got:-0}" -eq "$n" ] || problem "$f: ${got:-0} rows, expected $n"
  done
  ! grep -q 'has Errors' "$out" || { problem "the table has error lines:"; grep -m 4 'has Errors' "$out"; }
  ;;
adaptive)
  rm -f perf_adaptive.sum perf_adaptive.csv perf_adaptive.out
  ./vektest -B "" -m -s perf_adaptive.sum -C perf_adaptive.csv -c Timing -f vekAddS \
    -D accuracy=50 </dev/null >perf_adaptive.out 2>&1
  results=$(boxes perf_adaptive.sum)
  [ "$(grep -c . <<<"$results")" -eq 1 ] || problem "not one result box: $results"
  grep -qE '^vekAddS\|.*\|(OK|WARNING)$' <<<"$results" || problem "the result is $results"
  rows=$(grep -c '^vekAddS,' perf_adaptive.csv)
  [ "$rows" -eq 132 ] || problem "$rows rows, expected 132"
  bad=$(grep '^vekAddS,' perf_adaptive.csv | awk -F, '{
    n = $12; sub(/.*Loops=/, "", n)
    ok = 0; for (l = 2; l <= 1024; l *= 2) if (n == l "") ok = 1
    if (!ok) print }')
  [ -z "$bad" ] || { problem "rows with a loop count outside 2..1024:"; printf '%s\n' "$bad" | head -4; }
  ;;
depths)
  rm -f perf_depths.sum perf_depths.out
  ./vektest -B "" -m -s perf_depths.sum -c Timing -D accuracy=-1 </dev/null >perf_depths.out 2>&1
  expected=$(expected_fails)
  results=$(boxes perf_depths.sum)
  total=$(grep -c . <<<"$results")
  [ "$total" -ge 43 ] || problem "$total result boxes, expected at least 43"
  while IFS='|' read -r f message result; do
    want=$(awk -F'|' -v f="$f" '$1 == f { print $2 }' <<<"$expected")
    if [ -n "$want" ]; then
      [ "$result" = FAIL ] && [ "$message" = "$want" ] \
        || problem "$f: $result \"$message\", expected FAIL \"$want\""
    else
      [ "$result" = OK ] || problem "$f: $result \"$message\", expected OK"
    fi
  done <<<"$results"
  echo "perf_check depths: $total tests, $(grep -c '|FAIL$' <<<"$results") FAIL by construction"
  ;;
*)
  problem "unknown mode"
  ;;
esac

if [ "$fail" -ne 0 ]; then
  exit 1
fi
echo "perf_check $mode: passed"
