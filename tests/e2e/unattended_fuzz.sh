#!/usr/bin/env bash
# Random definition strings over short selections, each run unattended
# under a time limit.
#
#   unattended_fuzz.sh RUNS SEED SECONDS
#
# From <build>/bin, RUNS times: a selection drawn from the table below, its
# base definitions (which keep a run short) and one random definition
# string of one to four items, drawn with bash's generator seeded with
# SEED, run as
#   ./vektest -B "" -m -s fuzz.sum -D BASE -D RANDOM SELECTION
# killed after SECONDS. Each run must:
#  - end by itself (not killed by the limit, no signal), with status 0
#    and its "-End testing." line;
#  - have a .sum in which every test it started has a result box or the
#    driver's line "-Test NAME ended without a result.", unless the test
#    was given up as with "!e" (a refused value; said on the console).
# Size bounds draw only refused extremes and small values: a large usable
# bound is a long run by request.
set -u
runs=${1:-300}
seed=${2:-49}
limit=${3:-20}
RANDOM=$seed

# selection | base definitions | keys of its parameters
selections=(
  "-S cs_dct -T alg_img_dct_frw_roi|max_len=7|max_len"
  "-S cs_dct -T alg_img_dct_inv_whole|max_len=3|max_len"
  "-S cbadct2d -T alg_img_dct_frw_whole_FP|max_len=9|max_len"
  "-S cnacomhi -T t_comphist_tile|wmax=12;hmax=12;nchmax=1|wmin wmax wstep hmin hmax hstep nchmin nchmax wtilemin wtilemax pow_wtile htilemin htilemax pow_htile"
  "-S cnacomhi -T t_comphist_tileRoi|wmax=10;hmax=10;nchmax=1|wmin wmax wstep hmin hmax hstep nchmax pow_wtile pow_htile xOffset_src yOffset_src"
  "-S cfafft2d -T t_FFT_random|Width=4;Height=4|Width Height Y_Silence Y_MaxRelErr MaxEps AverEps Amplitude"
  "-S cfafft2d -T t_CCS_random|Width=4;Height=4|Width Height Y_Silence Amplitude"
  "-S cfafft2d -T t_Both_random|Width=4;Height=4|Width Height NumPassBoth Amplitude"
  "-S ceafft2d -T Algorithm_FFT2D|Power_2=2|Power_2 Y_Silence Check Width Height nChannels use_roi wSrc hSrc coi"
  "-S cnanlf -T t_nlf_median2*|nchmax=1|w h nchmin nchmax nRowmax nColmax"
  "-S cnarotat -T t_rotate_tile(VEK_DEPTH_8U)|wmax=8;hmax=8;nchmax=1;angle_step=180|wmax hmax wstep hstep pow_wtile angle_min angle_max angle_step"
  "-S ceahist|Random_Param=N|Wsrc Hsrc Wdst Hdst tileWidth tileHeight wRoisrc hRoisrc"
)
# Keys that bound a loop or size images: only extremes and small values.
size_keys=" max_len wmax hmax nchmax wstep hstep pow_wtile pow_htile wtilemax htilemax angle_max angle_step Width Height Power_2 NumPassBoth w h nRowmax nColmax Wsrc Hsrc Wdst Hdst "
size_values=(2147483647 -2147483648 -1 0 1 2 3 "" NaN abc 1e308 2x)
other_values=(2147483647 -2147483648 -1 0 1 2 3 7 "" NaN abc 1e308 32F Y N y 4.5)
junk=("=" "=5" ";" "nosuch=1" "?" "x y" "max_len" "Width=")

pick() { local -n a=$1; printf '%s' "${a[RANDOM % ${#a[@]}]}"; }

sum=fuzz.sum
out=fuzz.out
failures=0
refusals=0
started_all=0
for ((run = 1; run <= runs; run++)); do
  entry=${selections[RANDOM % ${#selections[@]}]}
  IFS='|' read -r selection base keylist <<<"$entry"
  read -r -a keys <<<"$keylist"
  items=$((1 + RANDOM % 4))
  defs=""
  for ((i = 0; i < items; i++)); do
    if ((RANDOM % 8 == 0)); then
      item=$(pick junk)
    else
      k=${keys[RANDOM % ${#keys[@]}]}
      if [[ $size_keys == *" $k "* ]]; then v=$(pick size_values); else v=$(pick other_values); fi
      item="$k=$v"
    fi
    defs+="${defs:+;}$item"
  done
  read -r -a selargs <<<"$selection"
  rm -f "$sum" "$out"
  timeout -s KILL "$limit" ./vektest -B "" -m -s "$sum" -D "$base" -D "$defs" "${selargs[@]}" \
    </dev/null >"$out" 2>&1
  rc=$?
  problem=""
  if [ "$rc" -eq 137 ]; then
    problem="ran past its limit of $limit s"
  elif [ "$rc" -ge 128 ]; then
    problem="ended by signal $((rc - 128))"
  elif [ "$rc" -ne 0 ]; then
    problem="exit status $rc"
  elif ! grep -qx -- '-End testing.' "$out"; then
    problem="no \"-End testing.\" line"
  elif [ ! -s "$sum" ]; then
    problem="no .sum"
  else
    # Each test the console shows started must end with a result box, the
    # driver's line or a give-up; the .sum must hold the boxes and lines.
    verdict=$(awk '
      /^│<T>est body : / { if (open) bad++; open = 1; started++; next }
      /^║<R>esult    : / { if (open) { open = 0; inSum++ } next }
      /^-Test .* ended without a result\.$/ { if (open) { open = 0; inSum++ } next }
      /giving up as with "!e"/ { if (open) { open = 0; given++ } next }
      END { if (open) bad++; printf "%d %d %d %d\n", started, bad, inSum, given }
    ' "$out")
    read -r started bad insum given <<<"$verdict"
    started_all=$((started_all + started))
    refusals=$((refusals + given))
    sumcount=$(grep -ac -e '^║<R>esult    : ' -e '^-Test .* ended without a result\.$' "$sum" || true)
    if [ "$started" -eq 0 ]; then
      problem="no test started"
    elif [ "$bad" -ne 0 ]; then
      problem="$bad started tests left no result box, driver line or give-up"
    elif [ "$sumcount" -ne "$insum" ]; then
      problem="the .sum holds $sumcount result boxes and driver lines, the console $insum"
    fi
  fi
  if [ -n "$problem" ]; then
    failures=$((failures + 1))
    echo "fuzz run $run: $problem"
    echo "  ./vektest -B \"\" -m -s $sum -D \"$base\" -D \"$defs\" $selection"
    tail -n 8 "$out" | sed 's/^/  | /'
  fi
done
echo "unattended fuzz: $runs runs (seed $seed), $started_all tests started," \
     "$refusals given up on a refused value, $failures failing runs"
[ "$failures" -eq 0 ]
