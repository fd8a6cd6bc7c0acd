#!/usr/bin/env bash
# The long run of libvek's libFuzzer target, vekapi_fuzz:
#
#   vekapi_slices.sh FUZZER LOOP CORPUS WORK SECONDS [RUNS [JOBS [SEED]]]
#
# First the checked-in corpus is replayed through the deterministic loop
# (LOOP, vekapi_fuzz_loop): a seed that fails fails the run at once. (A
# libFuzzer run with -fork drops a seed that fails at start-up and reports
# nothing.)
#
# Then, for SECONDS, the entries of the table in cycles, each cycle in an
# order of its own drawn from SEED: each entry is fuzzed alone
# (VEKAPI_FUZZ_ONLY) for a slice, from its own seeds (the corpus files whose
# names carry it) and what its earlier slices added (WORK/ENTRY). Over the
# whole table at once an entry gets one input in some hundreds, and a fault
# that its entry alone finds in seconds stays unfound for many minutes; one
# entry at a time, every agreeing form has had RUNS new inputs after one
# cycle, and every other entry four times RUNS after four (group[] below
# says why). A slice is counted in inputs, not seconds, so that an entry
# whose calls are slow (an agreeing form makes a dozen calls an input) gets
# as many as a quick one; it ends after 30 seconds all the same. The slices,
# inputs and seconds, double each cycle (up to 32 times the first): the
# first cycles reach what is quickly found everywhere, the later ones search
# deeper; a small first slice finds the quickest within the first minutes.
# The fuzzer mutates the inputs that run quickly more often (an input of
# rows of a million pixels costs as much as a hundred small ones, and most
# faults show on small ones): about five times the inputs a second on an
# agreeing form. JOBS slices run
# at a time. Each slice is one libFuzzer process without -fork: it replays
# its corpus first (beside its RUNS), and an input of it that fails fails
# the slice.
#
# A slice that fails (a crash, a broken promise, a call past -timeout) is a
# finding: its entry, the time since the start, its artifact (WORK/crashes)
# and log (WORK/logs) are printed, and the entry is left out of the later
# cycles. Status 1 where a seed failed or a slice found something.
set -u
if [ $# -lt 5 ]; then
  echo "usage: vekapi_slices.sh FUZZER LOOP CORPUS WORK SECONDS [RUNS [JOBS [SEED]]]" >&2
  exit 2
fi
fuzzer=$1 loop=$2 corpus=$3 work=$4 seconds=$5
runs=${6:-16} jobs=${7:-2} seed=${8:-1}
start=$(date +%s)
end=$((start + seconds))
mkdir -p "$work/seeds" "$work/crashes" "$work/logs" "$work/ran"

echo "vekapi slices: replaying the seeds of $corpus"
if ! "$loop" -timeout=60 "$corpus" >"$work/logs/replay.log" 2>&1; then
  tail -n 20 "$work/logs/replay.log"
  echo "vekapi slices: a seed fails (the log: $work/logs/replay.log): no fuzzing"
  exit 1
fi
tail -n 1 "$work/logs/replay.log"

# The entries, and each one's seeds by the name they carry (KIND-ENTRY-...).
names=() seedNames=()
while read -r name seedName; do
  names+=("$name")
  seedNames+=("$seedName")
done < <("$loop" -entries)
declare -A seedsOf
for f in "$corpus"/*; do
  b=${f##*/}
  rest=${b#*-}
  seedsOf[${rest%%-*}]+="$f"$'\n'
done
for ((e = 0; e < ${#names[@]}; e++)); do
  dir="$work/seeds/${seedNames[e]}"
  rm -rf "$dir"
  mkdir -p "$dir" "$work/${seedNames[e]}"
  mapfile -t files < <(printf '%s' "${seedsOf[${seedNames[e]}]:-}")
  ((${#files[@]} == 0)) || cp -f -- "${files[@]}" "$dir/"
done

# One slice: entry E for its corpus and COUNT new inputs, up to SECONDS.
# Appends "ENTRY STATUS ELAPSED SECONDS" to WORK/ran/W, and the same after
# its cycle to WORK/slices.log (every slice of the run, for a look at where
# its time went); the log stays where the slice failed.
one_slice() {
  local e=$1 count=$2 length=$3 cycle=$4 worker=$5
  local name=${seedNames[e]} now rc inputs began
  now=$(date +%s)
  ((now < end)) || return 0
  began=$now
  ((length <= end - now)) || length=$((end - now))
  inputs=$(find "$work/$name" "$work/seeds/$name" -type f | wc -l)
  local log="$work/logs/$name.$cycle.log"
  VEKAPI_FUZZ_ONLY=$name "$fuzzer" -runs=$((inputs + count)) -max_total_time="$length" \
    -timeout=30 -rss_limit_mb=4096 -entropic_scale_per_exec_time=1 \
    -malloc_limit_mb=4096 -max_len=1024 -seed=$((seed * 1000003 + cycle * 1009 + e + 1)) \
    -artifact_prefix="$work/crashes/$name-" "$work/$name" "$work/seeds/$name" \
    </dev/null >"$log" 2>&1
  rc=$?
  now=$(date +%s)
  echo "$name $rc $((now - start)) $((now - began))" >>"$work/ran/$worker"
  echo "$((cycle + 1)) $name $rc $((now - start)) $((now - began))" >>"$work/slices.log"
  if ((rc != 0)); then
    echo "vekapi slices: finding after $((now - start)) s: $name (status $rc, cycle $((cycle + 1)), log $log)"
    grep -m 3 -E '^vekapi_fuzz: |ERROR: |Test unit written to' "$log" | sed 's/^/  | /'
  else
    rm -f "$log"
  fi
}

# The agreeing forms (group -1) are where the relations check values, and
# their inputs are slow: each cycle fuzzes every one. The other entries'
# inputs are quick, and their slices mostly a process's start and their
# seeds' replay: each cycle fuzzes one group of a quarter of them, for four
# times the inputs, so that they keep their share of the inputs at a
# quarter of the starts.
group=()
others=0
for ((e = 0; e < ${#names[@]}; e++)); do
  if [[ ${names[e]} == *.agree ]]; then
    group[e]=-1
  else
    group[e]=$((others++ % 4))
  fi
done

found=()
total=0
declare -A sliced
for ((cycle = 0; $(date +%s) < end; cycle++)); do
  count=$((runs << (cycle < 5 ? cycle : 5)))
  length=$((30 << (cycle < 5 ? cycle : 5)))
  # This cycle's order: the entries not yet found failing, shuffled; every
  # agreeing form, and a quarter of the others.
  order=()
  for ((e = 0; e < ${#names[@]}; e++)); do
    [[ " ${found[*]} " == *" ${seedNames[e]} "* ]] && continue
    ((group[e] < 0 || group[e] == cycle % 4)) || continue
    order+=("$e")
  done
  RANDOM=$((seed * 31 + cycle))
  for ((i = ${#order[@]} - 1; i > 0; i--)); do
    j=$((RANDOM % (i + 1)))
    t=${order[i]} order[i]=${order[j]} order[j]=$t
  done
  echo "vekapi slices: cycle $((cycle + 1)), ${#order[@]} entries, $count inputs for an agreeing form, four times that for another (at most $length s)," \
    "at $(($(date +%s) - start)) s"
  for ((w = 0; w < jobs; w++)); do
    : >"$work/ran/$w"
    (
      for ((i = w; i < ${#order[@]}; i += jobs)); do
        e=${order[i]}
        one_slice "$e" $((group[e] < 0 ? count : 4 * count)) "$length" "$cycle" "$w"
      done
    ) &
  done
  wait
  for ((w = 0; w < jobs; w++)); do
    while read -r name rc _; do
      total=$((total + 1))
      sliced[$name]=1
      ((rc == 0)) || found+=("$name")
    done <"$work/ran/$w"
  done
  # Where the cycle's time went: the entries whose slices took longest.
  echo "vekapi slices: cycle $((cycle + 1)) ended at $(($(date +%s) - start)) s; its longest slices:" \
    "$(cat "$work/ran/"* | sort -k4,4nr | head -n 5 | awk '{printf "%s%s %d s", (NR > 1 ? ", " : ""), $1, $4}')"
done
echo "vekapi slices: $total slices over ${#names[@]} entries in $(($(date +%s) - start)) s," \
  "${#found[@]} findings${found[*]:+: ${found[*]}}"
# What the run never tried: entries whose turn had not come when it ended.
missed=()
for ((e = 0; e < ${#names[@]}; e++)); do
  [[ -n ${sliced[${seedNames[e]}]:-} ]] || missed+=("${seedNames[e]}")
done
if ((${#missed[@]} > 0)); then
  echo "vekapi slices: ${#missed[@]} of ${#names[@]} entries had no slice (the run ended before their turn):" \
    "${missed[*]:0:10}${missed[10]:+ ...}"
fi
((${#found[@]} == 0))
