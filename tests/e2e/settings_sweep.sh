#!/usr/bin/env bash
# Drives every key of the harvested table (settings_harvest.sh) at the
# limits and judges each test of each run.
#
#   settings_sweep.sh TABLE full [SEED] [RANDOM_PAIRS]
#   settings_sweep.sh TABLE slice RUNS [SEED]
#
# From <build>/bin. The runs:
#  - every key alone at 2147483647, -2147483648, 0, -1, an empty word, a
#    word and 1e308; a key read as a text also with its default's numbers
#    all replaced by each of the four int limits (a size "64x64", a
#    fraction "7/3", a demonstration's "w=265,h=215");
#  - every pair of the table (keys a test combines into one bound) at the
#    four int limits each, 16 runs a pair;
#  - RANDOM_PAIRS pairs (default 0) of other numeric keys of one test,
#    drawn with SEED, at the four int limits.
# A run holds every test of one source that asks the key (or pair) under
# the same profile and opening answers: vektest -B "" -m -S SOURCE -c
# CLASSES -T BODIES -D "PROFILE;OPENING;KEY=VALUE", killed after
# VEKTEST_SWEEP_LIMIT seconds (default 60), VEKTEST_SWEEP_JOBS at a time
# (default 3; a run spends its first second asleep on the clock). "slice"
# keeps RUNS of these runs, drawn with SEED from those whose tests took at
# most a second in the harvest: CI's short fixed slice.
#
# Which build runs what (the whole sweep: a sanitized build's bin, with
# VEKTEST_SWEEP_PLAIN naming the plain build's vektest). A run is
# "checked", run by the sanitized ./vektest, when a typed number reaches
# its tests: every pair and random pair, and a key alone at a number its
# reader takes (an int, a long or a short at the four int limits, a float
# or a double also at 1e308, a text at anything holding a digit). Every
# other run is "plain", run by VEKTEST_SWEEP_PLAIN at a slowdown of 1:
#  - a value the reader refuses at the question, after which the test goes
#    on at its default: an empty word and a word at a number (a word there
#    names a parameter to copy, which none is), a number or a word that is
#    none of a list's choices, an empty word at a choice (a set takes
#    it). Past the question such a run is the default run again: the
#    sets of data a test loops over that it asks after that question
#    (depths, orders, alignments, channels) take the first member
#    of their default alone where every test of the run begins it alike
#    (see narrowed()), as they do in a checked run
#    of a demonstration's frame key (frame_keys: a value used once a run,
#    the same for every data set);
#  - a value the reader takes that holds no typed number: a choice of a
#    list, an empty set, 1e308 at an int (read as 1), a word at a text
#    (which the test's own reader takes or refuses).
# A demonstration's run whose typed value is refused also leaves out the
# expert calls (Expert=n), unless the key is one of theirs, and every data
# set but the first (TestNo=1), unless the key is TestNo: past the refusal
# they would compare every layout of every data set at the defaults again.
# Past its question, a run whose typed value the reader refuses is the
# default run, whatever the value: of the values of one key that the
# reader refuses, under the same assignments, the first runs and answers
# the others ("as run N"), which run nothing.
# The singles run first, then the pairs: a pair whose first key (the one
# every test of the run asks first) the single run of that key at the same
# value, under the same assignments, saw refused at the question in each of
# its tests is answered by that single run (the test gives up before it
# asks the other key) and not run; the sweep counts such pairs.
# A run that leaves the failing cases' images to be printed (Show_Image=Y
# among the answers that open its key) runs with Show_Image=N, and a
# convolution test's with Y_Silence=Y (no trace of every call): both only
# print, open nothing, and no verdict reads what they print. Each run's processor seconds are
# kept ($dir/N.cpu) and summed by kind and build at the end.
#
# Each test a run started gets one outcome (settings_console.awk): its
# result, a refusal at the question, an end after a line that names the
# key, a long run of a count killed at the limit; or a bad one: a sanitizer
# report, a crash, a hang, a FAIL after the library refused what the test
# passed on, a FAIL at a typed value (libvek wrong, or a value the test
# cannot judge), a line that blames memory, an end that names nothing. The
# sweep prints the table (tests, keys, pairs, runs, outcomes) and the bad
# outcomes grouped by cause, each with a command line that shows it (all of
# them, each with its command line, in $dir/bad); status 1 when there is
# one. A bad outcome that a row of settings_known.txt matches (a fault known
# and being fixed, or a FAIL that the tests' own rules make) is listed as
# known and does not count.
# Tests that a crash kept from running are run again without the test that
# crashed (once); those still not reached, or not reached before the limit,
# are counted, not judged. A test that a run which ended by itself never
# started is bad (BAD-not-started): the run's selection missed it. A run that the limit ends while its console still
# grows (a line in its last 15 seconds) is cut, not hung: the test was
# working through its data sets (a test whose value was refused goes on at
# its default); a silent one is a hang, or a long run where a key set is a
# count.
set -u
table=${1:?usage: settings_sweep.sh TABLE full|slice ...}
mode=${2:-full}
if [ "$mode" = slice ]; then
  slice=${3:-40}
  seed=${4:-1}
  randpairs=0
else
  slice=0
  seed=${3:-1}
  randpairs=${4:-0}
fi
limit=${VEKTEST_SWEEP_LIMIT:-60}
slowdown=${VEKTEST_SWEEP_SLOWDOWN:-1}
# VEKTEST_SWEEP_MAX_LIMIT: no run longer than this, whatever its tests'
# seconds (a run the limit ends while it still prints is cut, not hung).
maxlimit=${VEKTEST_SWEEP_MAX_LIMIT:-}
# VEKTEST_SWEEP_BUDGET: seconds after which no further run starts (the runs
# go singles first, then the table's pairs, then the random pairs); the
# runs left are counted.
budget=${VEKTEST_SWEEP_BUDGET:-}
# VEKTEST_SWEEP_SOURCES: an extended regular expression that keeps the sweep
# to the tests of the sources it matches (a fault's family first).
sources=${VEKTEST_SWEEP_SOURCES:-}
# VEKTEST_SWEEP_SKIP_SOURCES: one that leaves out the sources it matches.
skipsources=${VEKTEST_SWEEP_SKIP_SOURCES:-}
# VEKTEST_SWEEP_KINDS: a regular expression of the kinds of run to make
# (single, pair, random).
kinds=${VEKTEST_SWEEP_KINDS:-}
# VEKTEST_SWEEP_ONLY: a file of key rows of the table (as the table writes
# them: "key NUMBER KEY ..."), the rows to sweep: the singles of those rows,
# the pairs of the table and the random pairs that hold one of them (the
# rows a harvest added, the others having been swept before).
only=${VEKTEST_SWEEP_ONLY:-}
if [ -n "$only" ] && [ ! -r "$only" ]; then
  echo "settings sweep: VEKTEST_SWEEP_ONLY=$only cannot be read" >&2
  exit 2
fi
jobs=${VEKTEST_SWEEP_JOBS:-3}
# VEKTEST_SWEEP_PLAIN: the plain build's vektest (a path from the directory
# the sweep runs in), for the runs that no typed number reaches; the others
# run ./vektest, the sanitized build's. Unset: every run runs ./vektest.
plain=${VEKTEST_SWEEP_PLAIN:-}
if [ -n "$plain" ] && [ ! -x "$plain" ]; then
  echo "settings sweep: VEKTEST_SWEEP_PLAIN=$plain is no program" >&2
  exit 2
fi
here=$(cd "$(dirname "$0")" && pwd)
known=${VEKTEST_SWEEP_KNOWN:-$here/settings_known.txt}
dir=${VEKTEST_SWEEP_DIR:-sweep_runs}
# VEKTEST_SWEEP_RESUMMARY=1: no runs; the table and the bad outcomes again
# from the runs in $dir that have ended (a sweep stopped before its end).
resummary=${VEKTEST_SWEEP_RESUMMARY:-}
# VEKTEST_SWEEP_RESUME=1: go on with a sweep that was stopped (or cut by its
# budget) in $dir: the runs that ended there keep their verdicts and are not
# run again. Resumed with another table, script or settings, a run whose
# line (source, selection, assignments, build) is unchanged keeps its
# verdict; the others run. A run of a source that changed since must be
# deleted by hand ($dir/N.*) to run again.
resume=${VEKTEST_SWEEP_RESUME:-}
if [ -z "$resummary" ]; then
if [ -n "$resume" ] && [ -s "$dir/runs" ]; then
  mv "$dir/runs" "$dir/runs.before"
  rm -f "$dir/unrun" "$dir/reruns"
else
  rm -rf "$dir"
  resume=
fi
mkdir -p "$dir"

# Keys that count iterations: a run killed at the limit while such a key
# was set is a long run that the value asked for.
count_keys='^n[A-Z]|^N_|[Ll]oops?|[Rr]ep(eat)?s?$|^nrep|[Ii]ter|[Cc]ount|[Nn]umber|[Pp]ass|[Tt]imes|[Ss]ets?$|^nFix|[Ss]tep$|^step_'
# Counts whose names do not say so, as SOURCE:KEY (the same name is a
# border value elsewhere): the morphology filter test's "val" is its
# number of tests; the rotation's first angle, whose loop runs to its last
# angle in steps (a step is a count too: the smaller, the more data sets).
count_source_keys='/cdamorfn[.]cpp:val$|/cnarotat[.]cpp:angle_min$'
# Keys whose typed value a test uses once, in its frame, the same for every
# data set, as SOURCE:KEY: a run of them alone (one, or a random pair of
# two) narrows the data sets asked after them as a refused value does. The demonstrations read them once
# a run: the number of the data set to run (TestNo, taken modulo the count
# of data sets), the viewer's waits (ShowWait, ShowWaitError) and a comment
# printed before each test. The timing tests read their accuracy once a
# run, for the engine to weigh every timed call by (below 0: the check mode,
# for every call too), and the cache-line offset every buffer of every
# timed call takes.
frame_keys='/cmd[a-z0-9]*[.]cpp:(TestNo|ShowWait|ShowWaitError|Comment)$|/cmt[a-z0-9]*[.]cpp:(accuracy|cacheLineOffset)$'

# The registry in the console reader's form, from the table's test rows,
# with how each test ends at its defaults.
awk -F '\t' -v OFS='\t' '$1 == "test" { print $2, $5, $6, $7, $8, $9, $10, $11, $12 }' "$table" >"$dir/registry.tsv"

# The runs: "NUMBER<US>SOURCE<US>CLASSES<US>BODIES<US>DEFS<US>KEYS<US>COUNT<US>TESTS
# <US>KIND<US>SECONDS<US>BUILD<US>FUNCTIONS" (US the unit separator), KEYS
# the keys set, COUNT 1 when one is a count, TESTS the test numbers that
# ask them, KIND single, pair or random, FUNCTIONS the functions of those
# tests (-f): a body name with arguments selects every test of its source
# by that name, and a demonstration or timing source holds one test a
# function, most of which do not ask the key.
awk -F '\t' -v seed="$seed" -v randpairs="$randpairs" -v slice="$slice" -v sources="$sources" -v skipsources="$skipsources" -v kinds="$kinds" -v only="$only" \
    -v count_keys="$count_keys" -v count_source_keys="$count_source_keys" -v frame_keys="$frame_keys" -v pairs_awk="$here/settings_pairs.awk" '
  BEGIN { US = "\037"; srand(seed)
          if (only != "") while ((getline l < only) > 0) { split(l, ox, "\t"); if (ox[1] == "key") swept[ox[2], ox[3]] = 1 }
          ints[1] = "2147483647"; ints[2] = "-2147483648"; ints[3] = "0"; ints[4] = "-1"
          nwords = split("2147483647|-2147483648|0|-1||abc|1e308", words, "|") }
  function numeric(t) { return t == "int" || t == "long" || t == "short" }
  function body(b) { if (b ~ /\(/) { sub(/\(.*/, "", b); b = b "*" } return b }
  function addlist(list, item) {
    return index(";" list ";", ";" item ";") ? list : list (list == "" ? "" : ";") item }
  # the separator of a list of choices as the prompt shows it ("n/y",
  # "4,8,16,32", "image+alpha+mask")
  function listsep(ty) { return ty ~ /\// ? "/" : ty ~ /,/ ? "," : ty ~ /[+]/ ? "+" : " " }
  # What the reader makes of value v typed at a key of type ty: "refused"
  # (the test goes on at the default), "number" (a number reaches the
  # test) or "word" (a choice, an empty set, a word a text passes on).
  # Numbers: a leading decimal number, so "1e308" is 1 at an int; any
  # other word names a parameter to copy, which none is. A text takes
  # anything; a list takes its choices, and a set (read "bits") also
  # nothing at all, which a choice (read "select") refuses. (A table
  # without READ: an empty word is taken.)
  function reads(ty, v, rd,   n, c, i) {
    if (ty ~ /^(int|long|short)$/) return v ~ /^[-+]?[0-9]/ ? (v == "1e308" ? "word" : "number") : "refused"
    if (ty ~ /^(float|double)$/) return v ~ /^[-+]?[.]?[0-9]/ ? "number" : "refused"
    if (ty == "text") return v ~ /[0-9]/ ? "number" : "word"
    if (v == "") return rd == "select" ? "refused" : "word"
    n = split(ty, c, listsep(ty))
    for (i = 1; i <= n; i++) if (c[i] == v) return "word"
    return "refused"
  }
  # one run for test t with the assignments defs (keys ks, kind k), the
  # verdict of the reader on its typed value r
  function want(t, opening, defs, ks, kind, r,   g, d, base, pk, pa, pb, f) {
    # the printing of images a failing case makes, which a verdict does not
    # read (megabytes a run where every case fails): a switch the harvest
    # turned on with others, not one that opens a key
    if (ks != "Show_Image") { d = ";" opening ";"; gsub(/;Show_Image=Y;/, ";Show_Image=N;", d)
                              opening = substr(d, 2, length(d) - 2) }
    # and the trace of every call the convolution tests print out of silence
    # mode (a hundred megabytes where every case fails)
    if (ks != "Y_Silence" && src[t] ~ /\/cqacnv(2d|fp)[.]cpp$/) {
      d = ";" opening ";"; gsub(/;Y_Silence=N;/, ";Y_Silence=Y;", d); opening = substr(d, 2, length(d) - 2) }
    d = prof[t]
    if (opening != "") d = d (d == "" ? "" : ";") opening
    d = d (d == "" ? "" : ";") defs
    # vektest refuses a command line past 1023 characters: a group that
    # would grow past 900 goes on in a run of its own
    # (a class whose name has a blank is selected only as the whole -c
    # value: a run of its own)
    base = src[t] US d US (cls[t] ~ / / ? cls[t] : ""); g = base US (chunk[base] + 0)
    if ((g in gcls) && (index(";" gbod[g] ";", ";" body(bod[t]) ";") == 0 || index("," gfun[g] ",", "," fn[t] ",") == 0) &&
        length(base) + length(gcls[g]) + length(gbod[g]) + length(bod[t]) + length(gfun[g]) + length(fn[t]) > 900)
      g = base US (++chunk[base])
    if (!(g in gcls)) { order[++ng] = g; gcls[g] = ""; gbod[g] = ""; gnum[g] = ""; gfun[g] = ""
                        gkeys[g] = ks; gkind[g] = kind; gshort[g] = 1; gread[g] = r }
    # (a key of one name may be an int in one test and a text in another)
    if (r == "number" || (r == "word" && gread[g] == "refused")) gread[g] = r
    gcls[g] = addlist(gcls[g], cls[t]); gbod[g] = addlist(gbod[g], body(bod[t]))
    if (index("," gfun[g] ",", "," fn[t] ",") == 0) gfun[g] = gfun[g] (gfun[g] == "" ? "" : ",") fn[t]
    # (a list item is matched word by word, a word being letters, digits,
    # "_" and "@": a function whose name has any other character,
    # "vekRGB2HSV & vekHSV2RGB", "vekGetSpatialMoment+vekSpatialMoment", is
    # selected only as the whole -f value: such a run selects by its body)
    if (fn[t] ~ /[^A-Za-z0-9_@]/) gall[g] = 1
    gnum[g] = gnum[g] (gnum[g] == "" ? "" : ",") t
    # the key of a pair that every test of the run asks first ("?" where
    # they differ)
    if (kind != "single") {
      split(ks, pk, ";"); pa = keypos(t, pk[1]); pb = keypos(t, pk[2])
      f = (pa && pb) ? (pa < pb ? pk[1] : pk[2]) : "?"
      if (!(g in gfirst)) gfirst[g] = f
      else if (gfirst[g] != f) gfirst[g] = "?"
    }
    gsecs[g] += (secs[t] > 0 ? secs[t] : 1)
    if (secs[t] < 0 || secs[t] > 1) gshort[g] = 0
  }
  # where test t asks key k (0: not at all)
  function keypos(t, k,   j) { for (j = 1; j <= nk[t]; j++) if (kk[t, j] == k) return j; return 0 }
  # What a demonstration run whose typed value is refused can leave out:
  # past the refusal each test is its default run again. The expert calls
  # (Expert=n), which compare every depth, order, alignment and layout
  # again, where every test of the run asks Expert and no key the run sets
  # is one of those of the expert calls; and every data set but the first
  # (TestNo=1), where every test asks TestNo and the run does not set it.
  function demo_frame(g,   m, tl, i, s, ks, expert, first) {
    m = split(gnum[g], tl, ","); expert = first = 1
    for (i = 1; i <= m; i++) {
      if (!keypos(tl[i], "Expert")) expert = 0
      if (!keypos(tl[i], "TestNo")) first = 0
    }
    s = split(gkeys[g], ks, ";")
    for (i = 1; i <= s; i++) {
      if (ks[i] ~ /^Expert/) expert = 0
      if (ks[i] == "TestNo") first = 0
    }
    return (expert ? ";Expert=n" : "") (first ? ";TestNo=1" : "")
  }
  # the harvest seconds of every test a run selects: a body name with
  # arguments selects each test of its source by that name and function,
  # those that do not ask the key too
  function selsecs(g, source,   m, tl, i, t, sum) {
    m = split(intests[source], tl, " "); sum = 0
    for (i = 1; i <= m; i++) { t = tl[i]
      if (index(";" gcls[g] ";", ";" cls[t] ";") && index(";" gbod[g] ";", ";" body(bod[t]) ";") &&
          (gall[g] || index("," gfun[g] ",", "," fn[t] ",")))
        sum += (secs[t] > 0 ? secs[t] : 1) }
    return sum > gsecs[g] ? sum : gsecs[g]
  }
  # A run whose typed value the reader refuses goes on at the default: past
  # the question it is the default run again. The sets its tests ask after
  # that question (depths, orders, alignments, channels: the data sets a
  # test loops over) then take the first member of their default alone.
  # Only sets asked after the key in every test of the run, at the defaults
  # or under the openings of the run: the frame the key is asked in stays.
  function narrowed(g, defs, others,   s, tl, m, i, t, j, at, order_, nc, out, k, sep, first, clash, seen, many) {
    s = ";" gkeys[g] ";"; m = split(gnum[g], tl, ","); nc = 0
    for (i = 1; i <= m; i++) {
      # (past the last of the keys set)
      t = tl[i]; at = 0
      for (j = 1; j <= nk[t]; j++) if (index(s, ";" kk[t, j] ";")) at = j
      for (j = 1; j <= nk[t]; j++) {
        k = kk[t, j]
        if (j <= at || !at) { early[k] = 1; continue }
        if (kt[t, j] ~ /^(int|long|short|float|double|text)$/) continue
        sep = listsep(kt[t, j])
        if (ko[t, j] != "" && index(";" defs ";", ";" ko[t, j] ";") == 0) continue
        if (index(";" defs, ";" k "=")) continue
        first = kd[t, j]; sub("[" sep "].*", "", first)
        # tests of one run whose sets begin apart (the depths of the timing
        # tests, a function of 32f alone beside one of 8u, 16u, 32s and 32f)
        # keep the whole set: one member for all would be one that some of
        # them do not take
        if (!(k in seen)) { order_[++nc] = k; seen[k] = first }
        else if (seen[k] != first) clash[k] = 1
        if (index(kd[t, j], sep)) many[k] = 1
      }
    }
    out = ""
    for (i = 1; i <= nc; i++) {
      k = order_[i]
      # (vektest refuses a command line past 1023 characters)
      if ((k in many) && !(k in early) && !(k in clash) && others + length(defs out) + length(k) + length(seen[k]) < 900)
        out = out ";" k "=" seen[k]
    }
    delete early
    return out
  }
  # a text key: its default with every number replaced by v
  function numbers_to(def, v,   out) { out = def; gsub(/-?[0-9]+/, v, out); return out }
  $1 == "test" && ((sources != "" && $5 !~ sources) || (skipsources != "" && $5 ~ skipsources)) { skip[$2] = 1; next }
  ($2 in skip) { next }
  $1 == "test" { if ($2 + 0 > maxtest) maxtest = $2 + 0; src[$2] = $5; cls[$2] = $6; bod[$2] = $9; prof[$2] = $4; secs[$2] = $3 + 0
                 fn[$2] = $7
                 intests[$5] = intests[$5] " " $2; next }
  $1 == "key" {
    t = $2; k = $3; opening[t, k] = $6
    # a choice the profile makes is the frame of its runs, not swept
    if ($4 ~ /\// && index(";" prof[t], ";" k "=")) next
    nk[t]++; kk[t, nk[t]] = k; kt[t, nk[t]] = $4; ko[t, nk[t]] = $6; kd[t, nk[t]] = $5
    if (only != "" && !((t, k) in swept)) next
    for (i = 1; i <= nwords; i++) want(t, $6, k "=" words[i], k, "single", reads($4, words[i], $7))
    if ($4 == "text" && $5 ~ /[0-9]/)
      for (i = 1; i <= 4; i++) want(t, $6, k "=" numbers_to($5, ints[i]), k, "single", "number")
    next
  }
  $1 == "pair" {
    paired[$2, $3, $4] = paired[$2, $4, $3] = 1
    if (only != "" && !(($2, $3) in swept) && !(($2, $4) in swept)) next
    op = opening[$2, $3]; n2 = split(opening[$2, $4], o2, ";")
    for (i = 1; i <= n2; i++) op = addlist(op, o2[i])
    for (i = 1; i <= 4; i++) for (j = 1; j <= 4; j++)
      want($2, op, $3 "=" ints[i] ";" $4 "=" ints[j], $3 ";" $4, "pair", "number")
    next
  }
  END {
    # random pairs of numeric keys of one test that the table does not pair
    nc = 0
    # (in the order of the registry, so that the seed alone fixes the draw)
    if (randpairs > 0) for (t = 1; t <= maxtest; t++) for (i = 1; i <= nk[t]; i++) for (j = i + 1; j <= nk[t]; j++)
      if (numeric(kt[t, i]) && numeric(kt[t, j]) && !((t, kk[t, i], kk[t, j]) in paired) &&
          (only == "" || ((t, kk[t, i]) in swept) || ((t, kk[t, j]) in swept)))
        { cand[++nc] = t SUBSEP i SUBSEP j }
    for (r = 1; r <= randpairs && nc > 0; r++) {
      x = 1 + int(rand() * nc); split(cand[x], p, SUBSEP); cand[x] = cand[nc--]
      t = p[1]; i = p[2]; j = p[3]
      op = ko[t, i]
      if (ko[t, j] != "" && index(";" op ";", ";" ko[t, j] ";") == 0) op = op (op == "" ? "" : ";") ko[t, j]
      want(t, op, kk[t, i] "=" ints[1 + int(rand() * 4)] ";" kk[t, j] "=" ints[1 + int(rand() * 4)],
           kk[t, i] ";" kk[t, j], "random", "number")
    }
    # the order the runs start in, which a time budget cuts: the singles at
    # the int limits (a text at its limits too), the table pairs, the
    # singles at the words, the random pairs
    for (g = 1; g <= ng; g++) {
      x = order[g]; split(x, p, US); d = p[2]; sub(/^.*;/, "", d); sub(/^[^=]*=/, "", d)
      rank = (gkind[x] == "single") ? ((d == "" || d == "abc" || d == "1e308") ? 3 : 1) : (gkind[x] == "pair" ? 2 : 4)
      byrank[rank, ++nr[rank]] = x
    }
    ng = 0
    for (rank = 1; rank <= 4; rank++) for (i = 1; i <= nr[rank]; i++) order[++ng] = byrank[rank, i]
    n = 0
    for (g = 1; g <= ng; g++) {
      x = order[g]
      if (slice > 0 && !gshort[x]) continue
      if (kinds != "" && gkind[x] !~ kinds) continue
      split(x, p, US)
      ks = gkeys[x]; c = 0; m = split(ks, kp, ";")
      for (i = 1; i <= m; i++) if (kp[i] ~ count_keys || (p[1] ":" kp[i]) ~ count_source_keys) c = 1
      d = p[2]
      f = 1; for (i = 1; i <= m; i++) if ((p[1] ":" kp[i]) !~ frame_keys) f = 0
      # a pair whose first key every test asks first: the assignments of
      # that key alone, at the same value (the single run of it)
      single = ""
      if (gkind[x] != "single" && gfirst[x] != "?" && !f) {
        m = split(d, da, ";"); single = ""
        for (i = 1; i <= m; i++) if (i < m - 1 || index(da[i], gfirst[x] "=") == 1) single = single (single == "" ? "" : ";") da[i]
      }
      if (gread[x] == "refused" && p[1] ~ /\/cmdemo\//) d = d demo_frame(x)
      if (gread[x] == "refused" || f) d = d narrowed(x, d, length(p[1]) + length(gcls[x]) + length(gbod[x]))
      # a single whose typed value the reader refuses, as it refuses
      # another value of the same key under the same assignments that a
      # run before it typed: past the question both are the default run,
      # whatever the word refused. The first one runs; this one takes its
      # verdicts (its assignments, which the runs file holds, name it).
      if (gkind[x] == "single" && gread[x] == "refused" && slice == 0) {
        rk = ";" p[2]; sub(/;[^;]*$/, "", rk); rk = p[1] US gcls[x] US gbod[x] US ks US gnum[x] US rk
        if (rk in refusedrun) single = refusedrun[rk]
        else refusedrun[rk] = d
      }
      line[++n] = p[1] US gcls[x] US gbod[x] US d US ks US c US gnum[x] US gkind[x] US selsecs(x, p[1]) US \
                  (gread[x] == "number" ? "checked" : "plain") US (gall[x] ? "" : gfun[x]) US single
    }
    if (slice > 0) {
      for (r = 1; r <= slice && n > 0; r++) {
        x = 1 + int(rand() * n); keep[r] = line[x]; line[x] = line[n--]
      }
      for (i = 1; i < r; i++) print i US keep[i]
    } else for (i = 1; i <= n; i++) print i US line[i]
  }
' "$table" >"$dir/runs"

# Resumed with other runs (a changed table, script or setting): a run whose
# line is unchanged keeps its verdict under its new number; every other
# run's files go.
if [ -n "$resume" ] && ! cmp -s "$dir/runs" "$dir/runs.before"; then
  # (the line up to its build and functions: what follows is worked out
  # from them)
  awk -F '\037' 'function line(   k, i) { k = $2; for (i = 3; i <= 12; i++) k = k "\037" $i; return k }
                  FNR == NR { old[line()] = $1; next }
                  { k = line(); if (k in old) print old[k], $1 }' \
    "$dir/runs.before" "$dir/runs" >"$dir/kept"
  # (a pair answered by a single run is answered again, from the single's
  # new number; a verdict row begins with its run's number; one process
  # for tens of thousands of files)
  perl -e '
    my ($dir, $kept) = @ARGV;
    my %to;
    open(my $k, "<", $kept) or die "$kept: $!";
    while (<$k>) { my ($o, $n) = split; $to{$o} = $n if -e "$dir/$o.rc" && !-e "$dir/$o.same" }
    mkdir "$dir/keep" or die "$dir/keep: $!";
    opendir(my $d, $dir) or die "$dir: $!";
    for my $f (readdir $d) {
      next unless $f =~ /^([0-9]+)(r?)(\..*)$/;
      my ($o, $r, $ext) = ($1, $2, $3);
      if (!exists $to{$o}) { unlink "$dir/$f"; next }
      my $n = $to{$o};
      if ($ext eq ".v" && $o ne $n) {
        open(my $in, "<", "$dir/$f") or die; open(my $out, ">", "$dir/keep/$n$r$ext") or die;
        while (my $l = <$in>) { $l =~ s/^\Q$o$r\E\t/$n$r\t/; print $out $l }
        close $out; unlink "$dir/$f";
      } else { rename "$dir/$f", "$dir/keep/$n$r$ext" or die "$f: $!" }
    }
    opendir(my $kd, "$dir/keep") or die;
    for my $f (readdir $kd) { next if $f =~ /^[.]/; rename "$dir/keep/$f", "$dir/$f" or die "$f: $!" }
    rmdir "$dir/keep" or die "$dir/keep: $!";
  ' "$dir" "$dir/kept" || exit 2
  echo "settings sweep: resumed with $(wc -l <"$dir/runs") runs, $(ls "$dir" | grep -c '^[0-9]*[.]rc$') of them kept from $(wc -l <"$dir/runs.before")"
fi
rm -f "$dir/runs.before" "$dir/kept"

# One run and its verdicts: "RUN NUMBER OUTCOME DETAIL" rows in $dir/N.v,
# the runs tests in $dir/N.want.
one_run() {
  local n=$1 src=$2 classes=$3 bodies=$4 defs=$5 keys=$6 count=$7 tests=$8 secs=${9:-1} build=${10:-checked} funcs=${11:-}
  # the program: the plain build's for a run that no typed number reaches
  local program=./vektest sd=$slowdown
  if [ -n "$plain" ] && [ "$build" = plain ]; then program=$plain; sd=1; fi
  # the limit: the run's own, or its tests' harvest seconds times the
  # build's slowdown (VEKTEST_SWEEP_SLOWDOWN: 1, a sanitized build 10 or
  # more) and the limit again, where that is longer
  local own=$(( limit + sd * secs )) capped=0
  if [ -n "$maxlimit" ] && [ "$own" -gt "$maxlimit" ]; then own=$maxlimit; capped=1; fi
  # (--foreground: timeout kills the program alone and reaps it, so that its
  # processor time counts here)
  local -a only=()
  [ -z "$funcs" ] || only=(-f "$funcs")
  timeout --foreground -s KILL "$own" "$program" -B "" -m -s "$dir/$n.sum" -S "$src" -c "$classes" \
    "${only[@]}" -T "$bodies" -D "$defs" </dev/null >"$dir/$n.out" 2>&1
  local rc=$?
  # the processor seconds the run took (its program's user and system time:
  # this shell has no other child yet)
  times >"$dir/$n.cpu"
  awk 'END { for (i = 1; i <= 2; i++) { split($i, x, /[ms]/); s += x[1] * 60 + x[2] } printf "%.2f\n", s }' \
    "$dir/$n.cpu" >"$dir/$n.cpu.new" && mv "$dir/$n.cpu.new" "$dir/$n.cpu"
  # how long the console had been silent when the limit ended the run
  local quiet=0
  [ "$rc" != 137 ] && [ "$rc" != 124 ] || quiet=$(( $(date +%s) - $(stat -c %Y "$dir/$n.out") ))
  # a negative accuracy turns a timing source's tests into the depth check,
  # where the library's refusals are what the tests count
  local checkmode=0
  case "$src;$defs" in */perf/cmt*";accuracy=-"*) checkmode=1 ;; esac
  awk -v mode=classify -v run="$n" -v rc="$rc" -v keys="$keys" -v asked="$tests" -v countkeys="$count" -v quiet="$quiet" -v capped="$capped" \
    -v checkmode="$checkmode" \
    -f "$here/settings_console.awk" "$dir/registry.tsv" "$dir/$n.out" >"$dir/$n.v"
  echo "$rc" >"$dir/$n.rc"
}

# The runs of a list, JOBS at a time.
run_list() {
  local list=$1 n src classes bodies defs keys count tests kind secs build funcs single
  local -a pids=()
  while IFS=$'\037' read -r n src classes bodies defs keys count tests kind secs build funcs single; do
    # (resumed: a run that ended keeps its verdict; a pair answered by the
    # single run of its first key is not run)
    [ -z "$resume" ] || [ ! -e "$dir/$n.rc" ] || continue
    [ ! -e "$dir/$n.same" ] || continue
    # (a single that another value's run answers: answered after the
    # singles)
    [ "$kind" != single ] || [ -z "$single" ] || continue
    if [ -n "$budget" ] && [ $(( $(date +%s) - started )) -ge "$budget" ]; then
      echo "$n" >>"$dir/unrun"
      continue
    fi
    # (stderr: the shell's word on a run the limit killed; the verdict says it)
    one_run "$n" "$src" "$classes" "$bodies" "$defs" "$keys" "$count" "$tests" "$secs" "$build" "$funcs" 2>/dev/null &
    pids+=($!)
    while [ ${#pids[@]} -ge "$jobs" ]; do
      wait -n 2>/dev/null || true
      local -a alive=()
      local p
      for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive+=("$p"); done
      pids=("${alive[@]+"${alive[@]}"}")
    done
  done <"$list"
  wait
}

# VEKTEST_SWEEP_DRY=1: list the runs' count and stop.
if [ "${VEKTEST_SWEEP_DRY:-}" = 1 ]; then
  awk -F '\037' '{ n[$9]++ } END { for (k in n) print k, n[k] }' "$dir/runs"
  exit 0
fi
started=$(date +%s)
# The singles first, then the pairs: a test that refuses the value of the
# pair's first key at its question gives up before it asks the other, so
# the pair run is the single run of that key again (the same assignments
# up to that question, the same opening answers). Such a pair takes the
# single run's verdicts ($dir/N.same: its number) and is not run: every
# test of it must have given up there.
awk -F '\037' '$9 == "single"' "$dir/runs" >"$dir/runs.single"
awk -F '\037' '$9 != "single"' "$dir/runs" >"$dir/runs.pairs"
run_list "$dir/runs.single"
# The singles whose typed value the reader refuses as it refuses the value
# of an earlier single of the same key, under the same assignments: they
# take that run's verdicts ("as run N: ..."; $dir/N.same: its number) and
# its end, and ran nothing. (Resumed, a run made of such a single before
# gives way to the answer.)
awk -F '\037' -v dir="$dir" '
  FNR == NR { if ($9 == "single" && $13 == "") first[$2 US $5 US $8] = $1; next }
  $13 == "" { next }
  !(($2 US $13 US $8) in first) { print $1 >>(dir "/unrun"); next }
  { r = first[$2 US $13 US $8]; f = dir "/" r ".rc"; rc = ""
    # (the run that answers it never ran: the time budget)
    if ((getline rc < f) <= 0) { close(f); print $1 >>(dir "/unrun"); next } close(f)
    f = dir "/" $1 ".same"; was = ""; if ((getline was < f) > 0 && was == r) { close(f); next } close(f)
    n = split($8, tl, ","); delete want
    for (i = 1; i <= n; i++) want[tl[i]] = 1
    out = dir "/" $1 ".v"; printf "" >out
    for (s = 1; s <= 2; s++) {
      f = dir "/" r (s == 2 ? "r" : "") ".v"
      while ((getline l < f) > 0) {
        split(l, x, "\t")
        if (x[2] in want) printf "%s\t%s\t%s\tas run %s: %s\n", $1, x[2], x[3], r, x[4] >out
      }
      close(f)
    }
    close(out)
    print r >(dir "/" $1 ".same"); close(dir "/" $1 ".same")
    print "0.00" >(dir "/" $1 ".cpu"); close(dir "/" $1 ".cpu")
    print rc >(dir "/" $1 ".rc"); close(dir "/" $1 ".rc")
    print $1 >(dir "/answered.single")
  }' US=$'\037' "$dir/runs.single" "$dir/runs.single"
# (the files of a run such an answer replaced: one pass over the
# directory, which holds hundreds of thousands)
if [ -s "$dir/answered.single" ]; then
  perl -e '
    my ($dir, $list) = @ARGV;
    open(my $l, "<", $list) or die "$list: $!";
    my %gone = map { chomp; ($_ => 1) } <$l>;
    opendir(my $d, $dir) or die "$dir: $!";
    for my $f (readdir $d) {
      next unless $f =~ /^([0-9]+)(r?)[.](.*)$/ && $gone{$1};
      unlink "$dir/$f" if $2 eq "r" || $3 =~ /^(out|sum|want)$/;
    }' "$dir" "$dir/answered.single" || exit 2
fi
rm -f "$dir/answered.single"
awk -F '\037' -v dir="$dir" '
  FNR == NR { if ($9 == "single") singles[$2 US $5] = singles[$2 US $5] " " $1; next }
  $13 == "" || !(($2 US $13) in singles) { next }
  { f = dir "/" $1 ".rc"; if ((getline rc < f) > 0) { close(f); next } close(f)
    m = split(singles[$2 US $13], sr, " "); delete v; delete at
    for (i = 1; i <= m; i++) {
      f = dir "/" sr[i] ".v"
      while ((getline l < f) > 0) { split(l, x, "\t"); if (!(x[2] in v)) { v[x[2]] = x[3]; at[x[2]] = sr[i]; d[x[2]] = x[4] } }
      close(f)
    }
    n = split($8, tl, ","); ok = n > 0
    for (i = 1; i <= n; i++) if (v[tl[i]] != "refused") ok = 0
    if (!ok) next
    out = dir "/" $1 ".v"
    for (i = 1; i <= n; i++) printf "%s\t%s\trefused\tas run %s: %s\n", $1, tl[i], at[tl[i]], d[tl[i]] >out
    close(out)
    print at[tl[1]] >(dir "/" $1 ".same"); close(dir "/" $1 ".same")
    print "0.00" >(dir "/" $1 ".cpu"); close(dir "/" $1 ".cpu")
    print 0 >(dir "/" $1 ".rc"); close(dir "/" $1 ".rc")
  }' US=$'\037' "$dir/runs" "$dir/runs.pairs"
run_list "$dir/runs.pairs"
rm -f "$dir/runs.single" "$dir/runs.pairs"

# Runs that ended inside a test: the tests they did not reach, again, in
# runs of their own numbers (the selection may still hold the test that
# crashed, whose body they share: its verdict is kept from the first run).
awk -F '\037' -v dir="$dir" '
  FNR == NR { split($0, x, "\t"); fn[x[1]] = x[4]; next }
  { rc = 0; f = dir "/" $1 ".rc"; if ((getline rc < f) > 0) {}; close(f)
    if (rc + 0 == 0 || rc + 0 == 137 || rc + 0 == 124) next
    v = dir "/" $1 ".v"; delete seen
    while ((getline l < v) > 0) { split(l, x, "\t"); seen[x[2]] = 1 }
    close(v)
    m = split($8, t, ","); rest = ""; funcs = ""; bybody = 0
    for (i = 1; i <= m; i++) if (!(t[i] in seen)) {
      rest = rest (rest == "" ? "" : ",") t[i]
      if (fn[t[i]] ~ /[^A-Za-z0-9_@]/) bybody = 1
      if (index("," funcs ",", "," fn[t[i]] ",") == 0) funcs = funcs (funcs == "" ? "" : ",") fn[t[i]] }
    if (bybody) funcs = ""
    if (rest != "") print $1 "r" "\037" $2 "\037" $3 "\037" $4 "\037" $5 "\037" $6 "\037" $7 "\037" rest "\037" $9 "\037" $10 "\037" $11 "\037" funcs }
' "$dir/registry.tsv" "$dir/runs" >"$dir/reruns"
[ -s "$dir/reruns" ] && run_list "$dir/reruns"
# (the seconds of every part of a resumed sweep)
elapsed=$(( $(date +%s) - started + $(cat "$dir/elapsed" 2>/dev/null || echo 0) ))
echo "$elapsed" >"$dir/elapsed"
else
  elapsed=0
  : >"$dir/unrun"
  awk -F '\037' -v dir="$dir" '{ f = dir "/" $1 ".v"; if ((getline l < f) < 0) print $1; close(f) }' \
    "$dir/runs" >"$dir/unrun"
  [ -e "$dir/reruns" ] || : >"$dir/reruns"
fi

# The table and the bad outcomes.
if [ -s "$dir/unrun" ]; then
  awk -F '\037' -v u="$dir/unrun" 'BEGIN { while ((getline l < u) > 0) skip[l] = 1 } !($1 in skip)' \
    "$dir/runs" >"$dir/runs.ran"
  echo "settings sweep: $(wc -l <"$dir/unrun") runs were not run (the time budget, or a sweep stopped early)"
else
  cp "$dir/runs" "$dir/runs.ran"
fi
cat "$dir/runs.ran" "$dir/reruns" >"$dir/all_runs"
cat "$dir"/*.v 2>/dev/null >"$dir/verdicts"
awk -F '\t' -v dir="$dir" -v elapsed="$elapsed" -v limit="$limit" -v table="$table" \
    -v known_file="$known" '
  BEGIN { US = "\037"
    while ((getline l < known_file) > 0) {
      if (l ~ /^#/ || l == "") continue
      split(l, x, "\t"); nkn++; kn_out[nkn] = x[1]; kn_body[nkn] = x[2]; kn_keys[nkn] = x[3]
      kn_line[nkn] = x[4]; kn_what[nkn] = x[5]
    }
  }
  function known(outcome, t, r, line,   i) {
    for (i = 1; i <= nkn; i++)
      if (outcome == kn_out[i] && body[t] ~ kn_body[i] && rkeys[r] ~ kn_keys[i] && line ~ kn_line[i]) return i
    return 0
  }
  FILENAME == table {
    if ($1 == "test") { ntest++; name[$2] = $7 " / " $9; body[$2] = $9 }
    if ($1 == "key") { if (!($2 in asks)) { asks[$2] = 1; nasks++ } nkey++ }
    if ($1 == "pair") npair++
    next }
  FILENAME ~ /all_runs$/ {
    split($0, f, US); r = f[1]; runs++; kind[r] = f[9]; kinds[f[9]]++; rkeys[r] = f[6]
    cmd[r] = "./vektest -B \"\" -m -s x.sum -S " f[2] " -c \"" f[3] "\"" (f[12] == "" ? "" : " -f \"" f[12] "\"") " -T \"" f[4] "\" -D \"" f[5] "\""
    m = split(f[8], tl, ","); for (i = 1; i <= m; i++) want[r, tl[i]] = 1
    wanted[r] = f[8]
    c = dir "/" r ".rc"; rcx = ""
    if ((getline rcx < c) > 0) runrc[r] = rcx
    close(c)
    # the processor seconds of the runs, by kind and build
    c = dir "/" r ".cpu"; cpux = ""
    # (a pair answered by the single run of its first key ran nothing)
    a = dir "/" r ".same"; same = ""
    if ((getline same < a) > 0) { answered[f[9] == "single" ? "single" : "pair"]++; kb = f[9] " answered" } else kb = f[9] " " f[11]
    close(a)
    if ((getline cpux < c) > 0) { cpun[kb]++; cpus[kb] += cpux; cpuall += cpux }
    close(c)
    next }
  {
    r = $1; t = $2
    # a test the selection held besides: judged only where it went wrong
    if (t != 0 && !((r, t) in want) && $3 !~ /^BAD-/) next
    if ((r, t) in judged) next
    judged[r, t] = 1
    outcomes[$3]++; total++
    if ($3 ~ /^BAD-/) {
      # the cause: outcome, test, the keys set and the line, numbers dropped
      detail = $4; gsub(/-?[0-9]+/, "N", detail)
      cause = $3 "  " (t ? name[t] : "after the tests") "  [" rkeys[r] "]  " detail
      k = known($3, t, r, $4)
      if (k) { nknown++; cause = "known (" kn_what[k] "): " cause }
      else bad++
      if (!(cause in ncause)) { causes[++nc] = cause; firstcmd[cause] = cmd[r] }
      ncause[cause]++
      printf "%s%s run %s, test %d (%s): %s\n  %s\n", (k ? "known " : ""), $3, r, t, name[t], $4, cmd[r] >(dir "/bad")
    }
  }
  END {
    for (k in want) { split(k, x, SUBSEP); if (x[1] ~ /r$/) continue
      nwant++; if (((x[1], x[2]) in judged) || ((x[1] "r", x[2]) in judged)) continue
      # a run that ended by itself without starting a test it asks for:
      # its selection missed the test, which nothing then judged
      if ((x[1] in runrc) && runrc[x[1]] == "0") {
        outcomes["BAD-not-started"]++; total++; bad++
        cause = "BAD-not-started  " name[x[2]] "  [" rkeys[x[1]] "]  the run ended by itself without starting it"
        if (!(cause in ncause)) { causes[++nc] = cause; firstcmd[cause] = cmd[x[1]] }
        ncause[cause]++
        printf "BAD-not-started run %s, test %d (%s): the run ended by itself without starting it\n  %s\n", x[1], x[2], name[x[2]], cmd[x[1]] >(dir "/bad")
      } else notreached++
    }
    printf "settings sweep: %d tests registered, %d ask a key; %d keys, %d pairs in the table\n", ntest, nasks, nkey, npair
    printf "runs: %d (%d single, %d pair, %d random pair), %d test verdicts, %d s\n", runs, kinds["single"], kinds["pair"], kinds["random"], total, elapsed
    for (o in outcomes) printf "  %-26s %d\n", o, outcomes[o] | "sort"
    close("sort")
    printf "  %-26s %d\n", "not reached", notreached + 0
    printf "pairs answered by the single run of their first key (refused there, in every test): %d\n", answered["pair"] + 0
    printf "singles answered by the run of another value the reader refuses at that key (the default run past the question): %d\n", answered["single"] + 0
    printf "processor seconds: %.0f (kind, build: runs, seconds a run)\n", cpuall
    for (kb in cpun) printf "  %-26s %6d %8.2f\n", kb, cpun[kb], cpus[kb] / cpun[kb] | "sort"
    close("sort")
    printf "bad: %d (and %d known)\n", bad + 0, nknown + 0
    for (i = 1; i <= nc; i++) printf "%5d x %s\n        %s\n", ncause[causes[i]], causes[i], firstcmd[causes[i]]
    exit (bad > 0)
  }
' "$table" "$dir/all_runs" "$dir/verdicts"
status=$?
[ ! -s "$dir/bad" ] || echo "every bad run, with its command line: $dir/bad"
exit "$status"
