#!/usr/bin/env bash
# The picture files of the run-length DIB test.
#
#   rle_check.sh
#     Runs tstCompressionRLE with "&InputMode" 0 (both elements, files
#     written) and passes when its result box says OK and "Tst_RLE8.bmp",
#     "Tst_RGB8.bmp", "Tst_RLE4.bmp" and "Tst_RGB4.bmp" are sound picture
#     files: "BM", a file size field equal to the file's size, compressions
#     1, 0, 2 and 0, a biSizeImage that fits the file, and each read back
#     through the picture-file reader by the unpacked-DIB reading test (its
#     custom file mode), whose packed and unpacked results must agree.
# Runs in <build>/bin, without standard input.
set -u
fail=0
problem() { echo "rle_check: $*"; fail=1; }
u32() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

files="Tst_RLE8.bmp:1 Tst_RGB8.bmp:0 Tst_RLE4.bmp:2 Tst_RGB4.bmp:0"
for entry in $files; do rm -f "${entry%%:*}"; done
rm -f rle_files.out rle_files.sum
./vektest -B "" -m -s rle_files.sum -T tstCompressionRLE -D "InputMode=0" </dev/null >rle_files.out 2>&1
ok=$(grep -a '^║<R>esult    : ' rle_files.sum 2>/dev/null | grep -c ' OK ║')
[ "$ok" = 1 ] || problem "tstCompressionRLE did not end OK"

for entry in $files; do
  f=${entry%%:*} want=${entry##*:}
  if [ ! -s "$f" ]; then problem "$f was not written"; continue; fi
  [ "$(head -c2 "$f")" = BM ] || problem "$f does not start with BM"
  size=$(stat -c %s "$f")
  [ "$(u32 "$f" 2)" = "$size" ] || problem "$f: the size field is not the file's size $size"
  [ "$(u32 "$f" 30)" = "$want" ] || problem "$f: compression $(u32 "$f" 30), not $want"
  offset=$(u32 "$f" 10) image=$(u32 "$f" 34)
  [ $((offset + image)) -le "$size" ] || problem "$f: biSizeImage $image runs past the file"
  rm -f rle_back.sum
  ./vektest -B "" -m -s rle_back.sum -T tstConvertFromDIBSep -D "TestMode=Custom" \
    -D "DataMode=File" -D "bmpFileName=$f" -D "ViewVekImages=No" </dev/null >rle_back.out 2>&1
  back=$(grep -a '^║<R>esult    : ' rle_back.sum 2>/dev/null | grep -c ' OK ║')
  [ "$back" = 1 ] || problem "$f was not read back equal through both paths"
  grep -aq "^$f " rle_back.out || problem "$f: the reading test did not read it"
done
[ $fail = 0 ] && echo "rle_check: the four picture files are sound"
exit $fail
