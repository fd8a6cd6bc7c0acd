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
#   ./vektest -B ANSWER -m -s N.sum -D BASE -D RANDOM SELECTION
# killed after SECONDS. Each run must:
#  - end by itself (not killed by the limit, no signal), with status 0
#    and its "-End testing." line;
#  - have a .sum in which every test it started has a result box or the
#    driver's line "-Test NAME ended without a result.", unless the test
#    was given up as with "!e" (a refused value; said on the console).
# Size bounds draw only refused extremes and small values: a large usable
# bound is a long run by request.
set -u
runs=${1:-200}
seed=${2:-49}
limit=${3:-20}
RANDOM=$seed

# selection | base definitions | keys of its parameters | batch answer
# (the answer of every prompt, where a definition gave no usable value: the
# DCT tests read one size only, so their answer keeps them short too)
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
)
# Keys that bound a loop or size images: only extremes and small values.
size_keys=" max_len wmax hmax nchmax wstep hstep pow_wtile pow_htile wtilemax htilemax angle_max angle_step Width Height Power_2 nRowmax nColmax "
size_values=(2147483647 -2147483648 -1 0 1 2 3 "" NaN abc 1e308 2x)
other_values=(2147483647 -2147483648 -1 0 1 2 3 7 "" NaN abc 1e308 32F Y N y 4.5)
junk=("=" "=5" ";" "nosuch=1" "?" "x y" "max_len" "Width=")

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
      if [[ $size_keys == *" $k "* ]]; then pick size_values; else pick other_values; fi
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

# One run; its verdict goes to $dir/N.res: "ok STARTED GIVEN" or the problem.
one_run() {
  local run=$1 selection=$2 base=$3 defs=$4 batch=$5
  local sum="$dir/$run.sum" out="$dir/$run.out" res="$dir/$run.res"
  local -a selargs
  read -r -a selargs <<<"$selection"
  timeout -s KILL "$limit" ./vektest -B "$batch" -m -s "$sum" -D "$base" -D "$defs" "${selargs[@]}" \
    </dev/null >"$out" 2>&1
  local rc=$? problem=""
  local started=0 bad=0 insum=0 given=0 sumcount=0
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
    read -r started bad insum given < <(awk '
      /^│<T>est body : / { if (open) bad++; open = 1; started++; next }
      /^║<R>esult    : / { if (open) { open = 0; inSum++ } next }
      /^-Test .* ended without a result\.$/ { if (open) { open = 0; inSum++ } next }
      /giving up as with "!e"/ { if (open) { open = 0; given++ } next }
      END { if (open) bad++; printf "%d %d %d %d\n", started, bad, inSum, given }
    ' "$out")
    sumcount=$(grep -ac -e '^║<R>esult    : ' -e '^-Test .* ended without a result\.$' "$sum")
    if [ "$started" -eq 0 ]; then
      problem="no test started"
    elif [ "$bad" -ne 0 ]; then
      problem="$bad started tests left no result box, driver line or give-up"
    elif [ "$sumcount" -ne "$insum" ]; then
      problem="the .sum holds $sumcount result boxes and driver lines, the console $insum"
    fi
  fi
  if [ -z "$problem" ]; then
    echo "ok $started $given" >"$res"
    rm -f "$sum" "$out"
  else
    {
      echo "fuzz run $run: $problem"
      echo "  ./vektest -B \"$batch\" -m -s x.sum -D \"$base\" -D \"$defs\" $selection"
      tail -n 8 "$out" | sed 's/^/  | /'
    } >"$res"
  fi
}

# JOBS workers, each taking every JOBS-th run in turn.
for ((worker = 1; worker <= jobs; worker++)); do
  (
    for ((run = worker; run <= runs; run += jobs)); do
      one_run "$run" "${run_sel[run]}" "${run_base[run]}" "${run_defs[run]}" "${run_batch[run]}"
    done
  ) &
done
wait

failures=0 started_all=0 refusals=0
for ((run = 1; run <= runs; run++)); do
  res="$dir/$run.res"
  if [ -f "$res" ] && read -r word started given <"$res" && [ "$word" = ok ]; then
    started_all=$((started_all + started))
    refusals=$((refusals + given))
  else
    failures=$((failures + 1))
    cat "$res" 2>/dev/null || echo "fuzz run $run: no verdict"
  fi
done
echo "unattended fuzz: $runs runs (seed $seed), $started_all tests started," \
     "$refusals given up on a refused value, $failures failing runs"
[ "$failures" -eq 0 ]
