#!/usr/bin/env bash
# The settings sweep runs on the build a run needs: a run that a typed
# number reaches on ./vektest (the sanitized build's, in the whole sweep),
# every other on VEKTEST_SWEEP_PLAIN; a value the reader refuses narrows
# the data sets asked after its question (and a demonstration's expert
# calls), and nothing else does.
#   settings_builds_check.sh TABLE      (from <build>/bin)
set -u
here=$(cd "$(dirname "$0")" && pwd)
table=${1:?usage: settings_builds_check.sh TABLE}
work=$(mktemp -d "${TMPDIR:-/tmp}/sweep_builds.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
US=$'\037'
# A test of one int key (the DCT's max_len), the colour reduction's set of
# dithers (whose choices the prompt parts by "/", as a choice's), the
# timing tests of the DIB
# conversions: a switch (decreaseLoops) asked before sets of depths,
# channels, orders and alignments, and a demonstration: frame keys (a
# viewer's wait) and image definitions before its sets; the convolution
# tests, whose harvest opened keys with their printing switches on; the
# arithmetic timing tests, whose sets of depths begin apart (8u for some
# functions, 32f for others).
awk -F '\t' '$1 == "test" && ($9 == "alg_img_dct_frw_inv" || $5 ~ /(cmtdib|cmdamona|cmdhsv|cqacnv2d|cmtarith|cmtxyz|ceamomen|cmdcolor)[.]cpp$/) { t[$2] = 1 }
             ($1 == "test" || $1 == "key") && ($2 in t)' "$table" >"$work/table.tsv"
grep -qP '\tmax_len\tint\t' "$work/table.tsv" || fail "$table: no int key max_len of alg_img_dct_frw_inv"
grep -qP '\tdecreaseLoops\tno/yes\t' "$work/table.tsv" || fail "$table: no switch decreaseLoops in cmtdib.cpp"

# the runs the sweep makes: DEFS and BUILD of each
env VEKTEST_SWEEP_DIR="$work/dry" VEKTEST_SWEEP_DRY=1 bash "$here/settings_sweep.sh" "$work/table.tsv" full 1 0 >/dev/null 2>&1
run() {  # the DEFS and BUILD of the run that sets $1 (a whole assignment)
  awk -F "$US" -v a="$1" '{ d = ";" $5 ";"; if (index(d, ";" a ";")) { print $5 " " $11; exit } }' "$work/dry/runs"
}
expect() {  # ASSIGNMENT BUILD [NARROWING]: the build, and the definitions past the key
  local got defs build tail
  got=$(run "$1")
  [ -n "$got" ] || fail "no run sets $1"
  defs=${got% *}; build=${got##* }
  [ "$build" = "$2" ] || fail "$1 runs on the $build build, not the $2 one: $defs"
  tail=";$defs"; tail=${tail#*;"$1"}
  [ "$tail" = "${3:-}" ] || fail "$1 is followed by \"$tail\", not \"${3:-}\": $defs"
}
expect "max_len=2147483647" checked
expect "max_len=-1" checked
expect "max_len=1e308" plain        # read as 1
expect "max_len=abc" plain          # refused: the default follows
expect "max_len=" plain
expect "decreaseLoops=0" plain ";depth=1u;channels=GRAY;dataOrder=pixel"
expect "decreaseLoops=abc" plain ";depth=1u;channels=GRAY;dataOrder=pixel"
expect "depth=-1" plain ";channels=GRAY;dataOrder=pixel"
expect "depth=" plain               # an empty set is taken
expect "decreaseLoops=" plain ";depth=1u;channels=GRAY;dataOrder=pixel"  # no choice: refused
expect "ditherType=" plain          # the empty set of dithers (a set of "/" choices)
expect "size=2147483647x2147483647,2147483647x2147483647" checked
expect "ShowWait=-1" checked ";ExpertDepth=1u;ExpertOrder=pixel;ExpertAlign=4;ExpertInplace=n"
expect "SrcSize=w=0,h=0" checked
# a demonstration's refused value leaves out the expert calls and every
# data set but the first, which would compare every layout of every data
# set at its defaults again; unless the key is one of the expert calls' own
# or the data set's number
expect "Depth=abc" plain ";Expert=n;TestNo=1"
expect "ExpertInplace=abc" plain ";TestNo=1"
# a set that begins apart in the tests of one run is not narrowed: no
# member is one that every test takes
apart=$(awk -F "$US" '$2 ~ /cmtarith/ && $5 ~ /(^|;)decreaseLoops=0(;|$)/ && $5 ~ /(^|;)depth=/ { print $5; exit }' "$work/dry/runs")
[ -z "$apart" ] || fail "the arithmetic timing tests' run of decreaseLoops=0 narrows their depths: $apart"
awk -F "$US" '$2 ~ /cmtarith/ && $5 ~ /(^|;)decreaseLoops=0(;|$)/ { n++ } END { exit !n }' "$work/dry/runs" ||
  fail "no run of decreaseLoops=0 in the arithmetic timing tests"
# (the colour models' timing tests: 32f alone for LUV beside sets that
# begin at 8u)
apart=$(awk -F "$US" '$2 ~ /cmtxyz/ && $5 ~ /(^|;)decreaseLoops=0(;|$)/ && $5 ~ /(^|;)depth=/ { print $5; exit }' "$work/dry/runs")
[ -z "$apart" ] || fail "the colour models' timing tests' run of decreaseLoops=0 narrows their depths: $apart"
# a run selects the functions of the tests it asks for (-f), not every
# test its body names: DIB_size, of vekTranslateDIB's timing test alone
sel=$(awk -F "$US" '$2 ~ /cmtdib/ && $6 == "DIB_size" { print $12; exit }' "$work/dry/runs")
[ "$sel" = vekTranslateDIB ] || fail "the run of DIB_size selects the functions \"$sel\", not vekTranslateDIB"
# ...but a function whose name has a blank is selected only as the whole
# -f value: the colour models' demonstration ("vekRGB2HSV & vekHSV2RGB")
# selects by its body
sel=$(awk -F "$US" '$2 ~ /cmdhsv/ && $12 != "" { print $12; exit }' "$work/dry/runs")
[ -z "$sel" ] || fail "a run of the colour models' demonstration selects the functions \"$sel\", which select none"
awk -F "$US" '$2 ~ /cmdhsv/ { n++ } END { exit !n }' "$work/dry/runs" || fail "no run of the colour models' demonstration"
# ...as is one with a "+" (the moments' "vekGetSpatialMoment+vekSpatialMoment")
sel=$(awk -F "$US" '$2 ~ /ceamomen/ && $12 != "" { print $12; exit }' "$work/dry/runs")
[ -z "$sel" ] || fail "a run of the moments test selects the functions \"$sel\", which select none"
awk -F "$US" '$2 ~ /ceamomen/ { n++ } END { exit !n }' "$work/dry/runs" || fail "no run of the moments test"
# no run prints images or a trace of every call, unless that is its key
printing=$(awk -F "$US" '($5 ~ /(^|;)Show_Image=Y(;|$)/ && $6 != "Show_Image") ||
                         ($2 ~ /cqacnv2d/ && $5 ~ /(^|;)Y_Silence=N(;|$)/ && $6 != "Y_Silence") { n++ } END { print n + 0 }' "$work/dry/runs")
[ "$printing" = 0 ] || fail "$printing runs print images or the trace of every call"
awk -F "$US" '$2 ~ /cqacnv2d/ { n++ } END { exit !n }' "$work/dry/runs" || fail "no run of the convolution tests"
# VEKTEST_SWEEP_ONLY: the rows of a file alone are swept (here max_len),
# alone and in every pair, of the table or drawn, that holds one of them
awk -F '\t' '$1 == "key" && $3 == "max_len"' "$work/table.tsv" >"$work/only.tsv"
env VEKTEST_SWEEP_DIR="$work/only" VEKTEST_SWEEP_DRY=1 VEKTEST_SWEEP_ONLY="$work/only.tsv" \
  bash "$here/settings_sweep.sh" "$work/table.tsv" full 1 20 >/dev/null 2>&1
others=$(awk -F "$US" '$6 !~ /(^|;)max_len(;|$)/ { n++ } END { print n + 0 }' "$work/only/runs")
singles=$(awk -F "$US" '$9 == "single" { n++ } END { print n + 0 }' "$work/only/runs")
[ "$others" = 0 ] && [ "$singles" = 7 ] ||
  fail "the sweep of max_len alone (VEKTEST_SWEEP_ONLY) makes $singles singles and $others runs without it"

# the plain runs, and only they, run the program VEKTEST_SWEEP_PLAIN names
grep -P '^(test|key)\t' "$work/table.tsv" | awk -F '\t' '$1 == "test" && $9 == "alg_img_dct_frw_inv" { t = $2 } ($2 == t)' >"$work/one.tsv"
cat >"$work/plain" <<EOF
#!/usr/bin/env bash
for a in "\$@"; do case "\$a" in *max_len=*) echo "\${a##*max_len=}" >>"$work/plain.log" ;; esac; done
exec "$PWD/vektest" "\$@"
EOF
chmod +x "$work/plain"
env VEKTEST_SWEEP_DIR="$work/dir" VEKTEST_SWEEP_JOBS=7 VEKTEST_SWEEP_KNOWN=/dev/null VEKTEST_SWEEP_PLAIN="$work/plain" \
  bash "$here/settings_sweep.sh" "$work/one.tsv" full 1 0 >"$work/log" 2>&1
grep -q "^runs: 7 (7 single" "$work/log" || fail "the sweep of max_len: $(cat "$work/log")"
# (abc, which the reader refuses as it refuses the empty word, is answered
# by that run)
[ "$(sort "$work/plain.log" 2>/dev/null | tr '\n' ' ')" = " 1e308 " ] ||
  fail "the plain program ran max_len at \"$(sort "$work/plain.log" 2>/dev/null | tr '\n' ' ')\", not at \"\" and 1e308"
grep -q "^  single plain  *2 " "$work/log" && grep -q "^  single checked  *4 " "$work/log" &&
  grep -q "^  single answered  *1 " "$work/log" ||
  fail "the processor seconds by build: $(cat "$work/log")"
# a run whose selection misses the test it asks for (a body no test has)
# ends by itself without starting it: bad, not merely "not reached"
awk -F '\t' -v OFS='\t' '$1 == "test" { $9 = "no_such_body" } 1' "$work/one.tsv" >"$work/missed.tsv"
env VEKTEST_SWEEP_DIR="$work/missed" VEKTEST_SWEEP_JOBS=7 VEKTEST_SWEEP_KNOWN=/dev/null VEKTEST_SWEEP_KINDS=single \
  bash "$here/settings_sweep.sh" "$work/missed.tsv" full 1 0 >"$work/log" 2>&1
status=$?
[ "$status" = 1 ] && grep -q "^  BAD-not-started  *7$" "$work/log" ||
  fail "a sweep whose runs start no test they ask for (status $status): $(cat "$work/log")"
echo "settings sweep builds: OK"
