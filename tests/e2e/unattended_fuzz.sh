#!/usr/bin/env bash
# Random definition strings over short selections, each run unattended
# under a time limit: loop bounds of the algorithm tests, and the lists and
# definitions of the timing and demonstration settings.
#
#   unattended_fuzz.sh RUNS SEED SECONDS
#
# From <build>/bin, RUNS times: a selection drawn from the table below, its
# base definitions (which keep a run short) and one random definition
# string of one to four items, drawn with bash's generator seeded with
# SEED, run as
#   ./vektest -B ANSWER -m -s N.sum -D BASE -D RANDOM SELECTION
# killed after SECONDS. Each run must:
#  - end by itself (not killed by the limit, no signal), with status 0
#    and its "-End testing." line;
#  - have a .sum in which every test it started has a result box or the
#    driver's line "-Test NAME ended without a result." (a test that a
#    refused value gave up as with "!e" gets that line too).
# Size bounds draw only refused extremes and small values: a large usable
# bound is a long run by request.
set -u
runs=${1:-200}
seed=${2:-49}
limit=${3:-20}
RANDOM=$seed

# selection | base definitions | keys of its parameters | batch answer
# (the answer of every prompt, where a definition gave no usable value: the
# DCT tests read one size only, so their answer keeps them short too). A key
# written KEY:POOL draws its values from POOL_values below, one of the
# texts that key reads (lists of sizes, image definitions, bit counts).
selections=(
  "-S cs_dct -T alg_img_dct_frw_roi|max_len=7|max_len|7"
  "-S cs_dct -T alg_img_dct_inv_whole|max_len=3|max_len|3"
  "-S cbadct2d -T alg_img_dct_frw_whole_FP|max_len=9|max_len|9"
  "-S cnacomhi -T t_comphist_tile|wmax=12;hmax=12;nchmax=1|wmin wmax wstep hmin hmax hstep nchmin nchmax wtilemin wtilemax pow_wtile htilemin htilemax pow_htile"
  "-S cnacomhi -T t_comphist_tileRoi|wmax=10;hmax=10;nchmax=1|wmin wmax wstep hmin hmax hstep nchmax pow_wtile pow_htile xOffset_src yOffset_src"
  "-S cfafft2d -T t_FFT_random|Width=4;Height=4|Width Height Y_Silence Y_MaxRelErr MaxEps AverEps Amplitude"
  "-S cfafft2d -T t_CCS_random|Width=4;Height=4|Width Height Y_Silence Amplitude"
  "-S cfafft2d -T t_Both_random|Width=4;Height=4;NumPassBoth=1|Width Height Y_Silence Amplitude"
  "-S ceafft2d -T Algorithm_FFT2D|Power_2=2|Power_2 Y_Silence Check Width Height nChannels use_roi wSrc hSrc coi"
  "-S cnanlf -T t_maxfilter(VEK_DEPTH_8U)|wmax=6;hmax=6;nchmax=1|wmin wmax wstep hmin hmax hstep nchmax nRowmin nRowmax nColmin nColmax"
  "-S cnarotat -T t_rotate_tile(VEK_DEPTH_8U)|wmax=8;hmax=8;nchmax=1;angle_step=180|wmax hmax wstep hstep pow_wtile angle_max angle_step"
  "-S cs_dct -T alg_img_dct_frw_whole|max_len=9|max_len|9"
  "-c Timing -S cmtdib -f vekTranslateDIB|autoData=n;customLoops=yes;nLoops=1;DIB_size=16x16;DIB_bitCount=8|DIB_size:list DIB_bitCount:bits nLoops:small cacheLineOffset accuracy decreaseLoops|"
  "-c Timing -S cmtdib -f vekConvertToDIB|autoData=n;customLoops=yes;nLoops=1;size=16x16;DIB_bitCount=8;depth=8u;channels=RGB;dataOrder=pixel|size:list DIB_bitCount:bits depth channels align cacheLineOffset|"
  "-c Timing -S cmtcorr|autoData=n;customLoops=yes;nLoops=1;size=32x32;templateSize=8x8;depth=8u;dataOrder=pixel;roi=no;maskROI=no;tiles=no|size:list templateSize:list tiles:list roi maskROI cacheLineOffset|"
  "-c Timing -S cmtrdc|autoData=n;customLoops=yes;nLoops=1;size=16x16;depth=8u|size:list tiles:list nLoops:small cacheLineOffset accuracy|"
  "-c Demo -S cmdalpha|StandardDemo=n;SrcSize=w=32,h=24;SrcBSize=w=32,h=24;DstSize=w=32,h=24|SrcSize:dsize SrcBSize:dsize DstSize:dsize SrcRoi:droi DstRoi:droi SrcMask:dmask SrcMask_roi:dmask DstMask:dmask SrcTileSize:dtile DstTileSize:dtile Tile TestNo ExitUnsupported|"
)
# Keys that bound a loop or size images: only extremes and small values.
size_keys=" max_len wmax hmax nchmax wstep hstep pow_wtile pow_htile wtilemax htilemax angle_max angle_step Width Height Power_2 nRowmax nColmax "
size_values=(2147483647 -2147483648 -1 0 1 2 3 "" NaN abc 1e308 2x)
other_values=(2147483647 -2147483648 -1 0 1 2 3 7 "" NaN abc 1e308 32F Y N y 4.5)
junk=("=" "=5" ";" "nosuch=1" "?" "x y" "max_len" "Width=")
# Counts whose large values are long runs by request (fixed loop counts).
small_values=(-2147483648 -1 0 1 2 3 "" NaN abc)
# Size, template and tile lists of the timing tests.
list_values=("2147483647x2147483647" "1x2147483647" "2147483647x1" "-1x-1" "0x0" "8x8"
             "16x8,8x16" "" NaN x 3x no "n,8x8" "2147483640x8" "8x2147483640")
bits_values=(-1 0 1 3 8 24 32 33 64 65535 2147483647 "" abc "1,-1")
# Definition texts of the demonstrations.
dsize_values=("w=2147483647,h=5" "w=5,h=2147483647" "w=2147483647" "h=2147483647" "w=-1,h=3"
              "w=0" "w=8,h=8" "" n abc "w=NaN")
droi_values=("rx=2147483647,ry=1,rw=2147483647,rh=2147483647" "rx=100,ry=1,rw=2147483647,rh=5"
             "rx=-2147483648,ry=-2147483648" "rw=-1" "rx=2,ry=2,rw=4,rh=4" n "" "rx=abc"
             "rh=2147483647")
dmask_values=("mw=2147483647,mh=2147483647" "mw=8,mh=8" "mw=-1" n "" "mrx=2147483647"
              "mry=2147483647,mrh=2147483647" "mrw=-5")
dtile_values=("tw=2147483647,th=8" "tw=8,th=2147483647" "tw=8,th=8" "tw=0" "tw=-8" "" abc)

# One entry of the named array, drawn, into REPLY (no subshell: the draws
# must come from this shell's generator).
pick() { local -n a=$1; REPLY=${a[RANDOM % ${#a[@]}]}; }

# The runs are drawn first, in order, so that the seed alone fixes them;
# then they run JOBS at a time (each run waits a second for its processor
# clock, mostly asleep).
jobs=${VEKTEST_FUZZ_JOBS:-12}
declare -a run_sel run_base run_defs run_batch
for ((run = 1; run <= runs; run++)); do
  entry=${selections[RANDOM % ${#selections[@]}]}
  selection=${entry%%|*}; rest=${entry#*|}
  base=${rest%%|*}; rest=${rest#*|}
  keylist=${rest%%|*}; batch=${rest#*|}
  keys=($keylist)
  items=$((1 + RANDOM % 4))
  defs=""
  for ((i = 0; i < items; i++)); do
    if ((RANDOM % 8 == 0)); then
      pick junk
      item=$REPLY
    else
      k=${keys[RANDOM % ${#keys[@]}]}
      if [[ $k == *:* ]]; then pick "${k#*:}_values"; k=${k%%:*}
      elif [[ $size_keys == *" $k "* ]]; then pick size_values
      else pick other_values; fi
      item="$k=$REPLY"
    fi
    defs+="${defs:+;}$item"
  done
  run_sel[run]=$selection
  run_base[run]=$base
  run_defs[run]=$defs
  run_batch[run]=$batch
done

dir=fuzz_runs
rm -rf "$dir"
mkdir -p "$dir"

# One run, with no process started around it but timeout (a process start
# costs more than a short run's own work): worker W appends "RUN STATUS
# SELECTION BASE DEFS BATCH", tab-separated, to $dir/ran.W, and one awk
# judges all runs once they have ended.
one_run() {
  local run=$1 selection=$2 base=$3 defs=$4 batch=$5 worker=$6
  local -a selargs
  read -r -a selargs <<<"$selection"
  timeout -s KILL "$limit" ./vektest -B "$batch" -m -s "$dir/$run.sum" -D "$base" -D "$defs" "${selargs[@]}" \
    </dev/null >"$dir/$run.out" 2>&1
  local rc=$?
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$run" "$rc" "$selection" "$base" "$defs" "$batch" \
    >>"$dir/ran.$worker"
}

# JOBS workers, each taking every JOBS-th run in turn.
for ((worker = 1; worker <= jobs; worker++)); do
  : >"$dir/ran.$worker"
  (
    for ((run = worker; run <= runs; run += jobs)); do
      one_run "$run" "${run_sel[run]}" "${run_base[run]}" "${run_defs[run]}" "${run_batch[run]}" "$worker"
    done
  ) &
done
wait

# The verdicts, in run order. A run passes when it ended by itself with
# status 0 and its "-End testing." line, and each test the console shows
# started ends with a result box or the driver's line, the .sum holding as
# many boxes and driver lines. A failing run's problem, command
# and last console lines go to the output and to $dir/N.res; its .sum and
# .out stay for inspection. Status 1: some run failed.
files=()
for ((worker = 1; worker <= jobs; worker++)); do files+=("$dir/ran.$worker"); done
awk -F '\t' -v runs="$runs" -v seed="$seed" -v limit="$limit" -v dir="$dir" '
  { rc[$1] = $2; sel[$1] = $3; base[$1] = $4; defs[$1] = $5; batch[$1] = $6 }
  function report(run, problem,   res, i, text) {
    res = dir "/" run ".res"
    text = "fuzz run " run ": " problem
    if (run in rc) {
      text = text "\n  ./vektest -B \"" batch[run] "\" -m -s x.sum -D \"" base[run] "\" -D \"" defs[run] "\" " sel[run]
      for (i = (lines > 8 ? lines - 8 : 0); i < lines; i++) text = text "\n  | " last[i % 8]
    }
    print text
    print text > res
    close(res)
    failures++
  }
  function judge(run,   out, sum, line, code, open, bad, inSum, sumcount, ended) {
    out = dir "/" run ".out"; sum = dir "/" run ".sum"
    started = given = lines = 0
    # The last 8 lines are shown for a failing run.
    while ((getline line < out) > 0) {
      last[lines++ % 8] = line
      if (line ~ /^-End testing.$/) ended = 1
      if (line ~ /^│<T>est body : /) { if (open) bad++; open = 1; started++ }
      else if (line ~ /^║<R>esult    : /) { if (open) { open = 0; inSum++ } }
      else if (line ~ /^-Test .* ended without a result\.$/) { if (open) { open = 0; inSum++ } }
      else if (line ~ /giving up as with "!e"/) { if (open) given++ }
    }
    close(out)
    if (open) bad++
    code = rc[run] + 0
    if (code == 137) return "ran past its limit of " limit " s"
    if (code >= 128) return "ended by signal " (code - 128)
    if (code != 0) return "exit status " code
    if (!ended) return "no \"-End testing.\" line"
    # A missing .sum reads -1 at once, an empty one 0.
    if ((getline line < sum) <= 0) { close(sum); return "no .sum" }
    do
      if (line ~ /^║<R>esult    : / || line ~ /^-Test .* ended without a result\.$/) sumcount++
    while ((getline line < sum) > 0)
    close(sum)
    if (started == 0) return "no test started"
    if (bad != 0) return bad " started tests left no result box or driver line"
    if (sumcount + 0 != inSum + 0)
      return "the .sum holds " (sumcount + 0) " result boxes and driver lines, the console " (inSum + 0)
    return ""
  }
  END {
    for (run = 1; run <= runs; run++) {
      if (!(run in rc)) { report(run, "no verdict"); continue }
      problem = judge(run)
      if (problem != "") report(run, problem)
      else { startedAll += started; refusals += given }
    }
    print "unattended fuzz: " runs " runs (seed " seed "), " (startedAll + 0) " tests started, " \
          (refusals + 0) " given up on a refused value, " (failures + 0) " failing runs"
    exit (failures > 0)
  }
' "${files[@]}"
status=$?

# A passing run leaves no files; the ran.W tables stay.
if ((status <= 1)); then
  gone=()
  for ((run = 1; run <= runs; run++)); do
    [ -e "$dir/$run.res" ] || gone+=("$dir/$run.sum" "$dir/$run.out")
  done
  ((${#gone[@]} == 0)) || rm -f -- "${gone[@]}"
fi
exit "$status"
