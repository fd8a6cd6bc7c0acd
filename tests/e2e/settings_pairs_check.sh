#!/usr/bin/env bash
# The pair rule (settings_pairs.awk) on the keys of a few tests: each pair
# a test combines into one size, offset or bound must be in the table, and
# keys of crossed axes must not.
#   settings_pairs_check.sh
set -u
here=$(cd "$(dirname "$0")" && pwd)
# test 1: a filter's kernel; 2: the mirror's source ROI; 3: a pixel in a
# tiled image; 4: a zoom's largest ROI; 5: a rotation about a centre
keys='1 nRows 1 nCols 2 wSrc 2 hSrc 2 xOffSrc 2 yOffSrc 2 wSrcB 2 xOffSrcB 2 twSrc 2 thSrc
3 Width 3 Height 3 X 3 Y 3 tileWidth 4 wmax 4 wrmax 4 hrmax 4 xOffset_src 5 wmax 5 cenx 5 ceny'
# KEY1 KEY2 of one test, and "!" before a pair that must not be there
want='1 nRows nCols
2 wSrc hSrc
2 wSrc xOffSrc
2 hSrc yOffSrc
2 wSrcB xOffSrcB
2 xOffSrc twSrc
2 twSrc thSrc
! 2 wSrc yOffSrc
3 Width X
3 Height Y
3 X tileWidth
! 3 Height X
4 wrmax hrmax
4 wrmax xOffset_src
4 wmax wrmax
5 wmax cenx
! 5 wmax ceny'
pairs=$(printf '%s\n' $keys | paste - - | awk -v OFS='\t' '{ print "key", $1, $2, "int", "1", "" }' |
        awk -f "$here/settings_pairs.awk" | awk -F '\t' '$1 == "pair" { print $2, $3, $4; print $2, $4, $3 }')
bad=0
while read -r a b c d; do
  if [ "$a" = "!" ]; then
    if grep -qx "$b $c $d" <<<"$pairs"; then echo "settings pairs: test $b pairs $c with $d, across axes"; bad=1; fi
  elif ! grep -qx "$a $b $c" <<<"$pairs"; then
    echo "settings pairs: test $a does not pair $b with $c"; bad=1
  fi
done <<<"$want"
[ $bad = 0 ] && echo "settings pairs: every pair as expected"
exit $bad
