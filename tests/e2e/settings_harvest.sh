#!/usr/bin/env bash
# Harvests every key that every registered test asks: the table that
# tests/e2e/settings_sweep.sh drives at the limits.
#
#   settings_harvest.sh TABLE [JOBS [--table-only]]   (from <build>/bin)
#
# Every registered test runs once in batch (-B "" -m: every question takes
# its default) under its short profile: the timing tests under the main
# command's profile (tools/run.sh, README), every other test at its
# defaults. The console's prompts ("Enter KEY, type, [default] > ",
# "Select KEY, A/B, [default] > ", "Set bits of KEY, ...") are read between
# a test's opening box and its end, so each key belongs to the test that
# asked it. A key whose answer is a choice (a Select, or a text whose
# default is a yes or a no) is a switch: the tests that ask it run again
# with each other answer defined, one answer a run (an answer defined beside
# another can close what the first opens: a depth the function does not
# take, with ExitUnsupported=y, ends it before its own keys), and the keys
# that only such an answer opens are kept with the answers that open them;
# up to three rounds, so a switch behind a switch is followed too. Typed
# numbers open keys as a switch does: an int key is followed at each value
# its prompt names ("0 - dialog parameters mode, 1 - random parameters
# mode", "666 - custom") and, where its source tests the value against
# zero (`if (x)`, `x != 0`), at the other side of that test
# (settings_prompts.pl reads both from the sources), and at the values of
# the list "openers" below. A class whose name has a blank is selected by itself: an item of a -c list
# is matched word by word, so such a class is selected only as the whole -c
# value. The demonstrations read their common keys once a process, in the
# first test that runs, and the timing tests their accuracy and cache-line
# offset: every test of the run that follows takes them too, and they are
# kept for each (settings_console.awk).
#
# TABLE, tab-separated, one row a key a test asks (test number in the
# registry's order, as `vektest -S ? -c ? -f ? -t ? -T ?` lists it):
#   key  NUMBER  KEY  TYPE  DEFAULT  OPENING  READ
# OPENING: the definitions that open the key ("" where the defaults ask
# it), written as -D takes them (a;b); of several, the one of the fewest
# definitions. READ: how the prompt reads the answer, "enter" (a typed
# number or text), "select" (one choice of the list TYPE) or "bits" (a set
# of its choices). And one row a registered test:
#   test  NUMBER  SECONDS  PROFILE  SOURCE  CLASS  FUNCTION  NAME  BODY  END  LINES  REFUSED
# SECONDS: how long its harvest run took (the sweep's CI slice keeps to
# short tests), PROFILE the definitions every run of it starts with; END,
# LINES and REFUSED how its harvest run at the defaults ended (its own
# run: "result" or "none", the lines it printed, 1 where the library
# refused a call of it), against which the sweep judges it. Then
# the pairs of keys a test combines into one bound (settings_pairs.awk):
#   pair  NUMBER  KEY1  KEY2  WHY
set -u
table=${1:?usage: settings_harvest.sh TABLE [JOBS]}
jobs=${2:-3}
limit=${VEKTEST_HARVEST_LIMIT:-900}
# The timing tests' short profile (tools/run.sh): the harvest leaves out the
# two settings that every timing test, or the cross-correlation's, asks so
# that their prompts show; the switches autoData, customLoops and nLoops keep
# each run short and are the frame of every timing run, not swept.
timing_profile="autoData=n;customLoops=yes;nLoops=1"
run_profile="$timing_profile;cacheLineOffset=3;templateSize=16x16"
here=$(cd "$(dirname "$0")" && pwd)
dir=harvest_runs

# The sweep's short profile of the families whose default run is long: the
# definitions CI's short runs give them (tests/e2e/families), read by the
# source's name. The harvest itself runs every test at its defaults, so that
# every key shows its prompt; the sweep starts each run of such a test with
# its profile, and does not sweep the choices the profile makes (Y_Param:
# the convolution tests' typed sizes in place of their random data sets).
profiles=(
  "cqacnv2d|WasTime=12345;Y_Param=Y;Width_L=8;Width_H=12;Height_L=8;Height_H=12;Roi_Off=4"
  "cqacnvfp|WasTime=12345;Y_Param=Y;Width_L=8;Width_H=12;Height_L=8;Height_H=12;Roi_Off=4"
  "cqafxfil|WasTime=12345;nFix=6"
  "cqablur|WasTime=12345"
  "cqacsep2|WasTime=12345"
  "cnanlfm|wmax=6;hmax=6"
  "cmadecim|_roi=n,y;nChannels=1,3,a4;srcWidth_MinMaxStep=16,80,16;dstWidth_MinMaxStep=16,80,16;tileWidth_MinMaxStep=16,48,16"
  "cxacmdfl|__TestMode=Custom;__Depth=8U;width=33;height=33;min_xOffsetROI=7;max_xOffsetROI=16;step_xOffsetROI=9;yOffsetROI=7;min_widthROI=5;max_widthROI=5;step_widthROI=1;min_heightROI=5;max_heightROI=5;step_heightROI=1;min_maskCols=3;max_maskCols=7;step_maskCols=4;min_maskRows=3;max_maskRows=7;step_maskRows=4"
  "cmd[a-z]*|ExpertTile=nn,tt"
  "cvanoise|seed=12345;setNumber=1"
)

# Typed numbers that open keys where neither their prompt names them nor
# their source tests them against zero, followed as a switch's answers
# are: SOURCE|KEY|VALUES, SOURCE a regular expression of a source's name
# (or, with a '/', of its path from the top, "src/dir/file[.]cpp"). The
# fixed wavelets' type opens the order par1 at 1, 2, 3, 5 and 6, and the
# additional order par2 at 5 and 6 (wtsupport.cpp: a table of the types'
# orders, which the type indexes).
openers=(
  "ckawt[a-z]*|type|1,2,3,5,6"
)

# The frame of the later rounds' runs of a source: SOURCE|DEFS. A
# demonstration at its defaults compares every code branch over every data
# set (half a minute a source, where one branch of one data set takes
# seconds); its keys are asked before its data sets and found by round 0
# under the defaults, so the later rounds run one data set without the
# expert comparison. The choices of the source's sweep profile (above) are
# part of the frame too: the sweep starts every run of it with the profile,
# so a key is found where a profile's answer and the opening together open
# it (cqacnv2d's big-kernel sides behind Y_BigKernel=Y need Y_Param=Y); the
# profile's typed values are not, so that their prompts show. A
# definition of the frame is left out where the opening answers its key or
# a row behind it, whose name begins with it (Expert: ExpertMixAlign).
frames=(
  "cmd[a-z]*|Expert=n;TestNo=1"
)

# TABLE --table-only: writes the table again from the runs of the last
# harvest (harvest_runs/), after a change to the profiles or the pair rule.
table_only=0 from_round=0
[ "${3:-}" = --table-only ] && table_only=1
# TABLE JOBS --from-round1: keeps round 0 of the last harvest and harvests
# the answers behind its switches again.
[ "${3:-}" = --from-round1 ] && from_round=1
if [ $table_only = 0 ]; then
if [ $from_round = 0 ]; then
rm -rf "$dir"
mkdir -p "$dir"

# The registry, one test a line: NUMBER SOURCE CLASS FUNCTION NAME BODY.
./vektest -B "" -m -S ? -c ? -f ? -t ? -T ? </dev/null 2>&1 |
  awk '/^ \[.*\]$/ {
         line = substr($0, 3, length($0) - 3)
         n = split(line, f, /\] \[/)
         if (n != 5) next
         printf "%d\t%s\t%s\t%s\t%s\t%s\n", ++i, f[1], f[2], f[3], f[4], f[5]
       }' >"$dir/registry.tsv"
fi
# VEKTEST_HARVEST_SOURCES (an extended regular expression) keeps the
# harvest to the sources it matches, to try the harvest on a few.
only=${VEKTEST_HARVEST_SOURCES:-}
registered=$(wc -l <"$dir/registry.tsv")
[ "$registered" -gt 0 ] || { echo "settings_harvest: no test is registered"; exit 1; }

# The runs of a round: one line "SOURCE CLASSES BODIES DEFS OPENING NUMBERS"
# each (separated by the unit separator \037: a field may be empty), in
# $dir/round.R. The selection is the source, its classes and the bodies
# (a body with an argument by its name and '*': -T selects a body by its
# name without the argument); it may hold a test more than the numbers
# name, which is harmless: the console says which test asked what.
run_round() {
  local round=$1 n=0 src classes bodies defs opening numbers
  : >"$dir/ran.$round"
  local -a pids=()
  while IFS=$'\037' read -r src classes bodies defs opening numbers; do
    n=$((n + 1))
    local -a args=(-B "" -m -s "$dir/r$round.$n.sum" -S "$src" -c "$classes" -T "$bodies")
    [ -z "$defs" ] || args+=(-D "$defs")
    (
      timeout -s KILL "$limit" ./vektest "${args[@]}" </dev/null >"$dir/r$round.$n.out" 2>&1
      printf '%s\037%s\037%s\n' "$n" "$?" "$opening" >>"$dir/ran.$round.$n"
    ) &
    pids+=($!)
    if [ ${#pids[@]} -ge "$jobs" ]; then
      wait -n 2>/dev/null || true
      local -a alive=()
      local p
      for p in "${pids[@]}"; do kill -0 "$p" 2>/dev/null && alive+=("$p"); done
      pids=("${alive[@]+"${alive[@]}"}")
    fi
  done <"$dir/round.$round"
  wait
  cat "$dir"/ran.$round.* >"$dir/ran.$round" 2>/dev/null
  rm -f "$dir"/ran.$round.*
}

# Keys read once a process, in the first test of the run that reads them:
# the demonstrations' common keys (in the first test that calls demoSetup;
# BadArgIsValid is the last of them), and the timing tests' accuracy and
# cache-line offset (the last of them). An extended regular expression
# each.
once_sources='/cmdemo/|/perf/cmt'
once_last='BadArgIsValid|cacheLineOffset'

# Reads the consoles of a round into "NUMBER KEY TYPE DEFAULT OPENING
# READ" rows ($dir/found.R): the prompts each test showed, and one row
# with the key "" a test that ran (its seconds).
read_round() {
  local round=$1 n rc opening
  : >"$dir/found.$round"
  while IFS=$'\037' read -r n rc opening; do
    [ "$rc" = 0 ] || echo "settings_harvest: round $round run $n ended with status $rc" >&2
    awk -v opening="$opening" -v mode=harvest -v once="$once_sources" -v once_last="$once_last" \
      -f "$here/settings_console.awk" \
      "$dir/registry.tsv" "$dir/r$round.$n.out" >>"$dir/found.$round"
  done <"$dir/ran.$round"
}

# Round 0: every test at its profile, one run a source and class kind (a
# class with a blank, one run of its own).
awk -F '\t' -v tp="$timing_profile" -v only="$only" '
  only != "" && $2 !~ only { next }
  { kind = ($3 == "Timing") ? "T" : "O"; k = $2 "\t" kind "\t" ($3 ~ / / ? $3 : "")
    if (!(k in cls)) { order[++n] = k; cls[k] = ""; bod[k] = ""; num[k] = "" }
    if (index(";" cls[k] ";", ";" $3 ";") == 0) cls[k] = cls[k] (cls[k] == "" ? "" : ";") $3
    b = $6
    if (b ~ /\(/) { sub(/\(.*/, "", b); b = b "*" }
    if (index(";" bod[k] ";", ";" b ";") == 0) bod[k] = bod[k] (bod[k] == "" ? "" : ";") b
    num[k] = num[k] (num[k] == "" ? "" : ",") $1 }
  END { for (i = 1; i <= n; i++) { k = order[i]; split(k, p, "\t")
          printf "%s\037%s\037%s\037%s\037\037%s\n", p[1], cls[k], bod[k], (p[2] == "T" ? tp : ""), num[k] } }
' "$dir/registry.tsv" >"$dir/round.0"
if [ $from_round = 0 ]; then
  run_round 0
  read_round 0
else
  rm -f "$dir"/found.[1-9]* "$dir"/ran.[1-9]* "$dir"/r[1-9].*
fi

# Rounds 1-3: the switches found in the last round, each other answer, one
# answer a run: two answers defined together can hide what one of them
# opens (Depth=1u with ExitUnsupported=y ends every demonstration that takes
# no 1u before its FuncParms=y keys). A run holds the tests of its source
# (and class, where its name has a blank) that asked the switch under the
# opening; a choice of many answers (a depth, a tiling) is followed by its
# first three other answers, leaving out a letter that stands for a longer
# answer ("D" and "d" of "Default/D/d/Custom/C/c/Number/N/n"). These runs
# are cut after VEKTEST_HARVEST_LATER_LIMIT seconds (default 120): a test
# asks its keys as it starts.
later_limit=${VEKTEST_HARVEST_LATER_LIMIT:-120}
printf '%s\n' "${openers[@]}" >"$dir/openers"
perl "$here/settings_prompts.pl" openers "$here/../../src" "$dir/registry.tsv" >>"$dir/openers" ||
  { echo "settings_harvest: the sources' prompts could not be read"; exit 1; }
printf '%s\n' "${frames[@]}" >"$dir/frames"
printf '%s\n' "${profiles[@]}" >"$dir/profiles"
for round in 1 2 3; do
  prev=$((round - 1))
  # Keys a test asked before the last round: not switches to follow again.
  earlier=$dir/earlier.$round
  : >"$earlier"
  for ((r = 0; r < prev; r++)); do cat "$dir/found.$r" >>"$earlier"; done
  awk -F '\t' -v tp="$timing_profile" -v of="$dir/openers" -v ff="$dir/frames" -v pf="$dir/profiles" '
    BEGIN { while ((getline l < of) > 0) { no++; split(l, x, "|"); osrc[no] = x[1]; okey[no] = x[2]; oval[no] = x[3] }
            while ((getline l < ff) > 0) { nf++; fsrc[nf] = substr(l, 1, index(l, "|") - 1); fdef[nf] = substr(l, index(l, "|") + 1) }
            while ((getline l < pf) > 0) { nf++; fsrc[nf] = substr(l, 1, index(l, "|") - 1); fdef[nf] = substr(l, index(l, "|") + 1)
                                           choices[nf] = 1 } }
    function base(path,   b) { b = path; sub(/^.*\//, "", b); sub(/\.[^.]*$/, "", b); return b }
    # whether opener i covers key row $0 of a test of source s: by the
    # name of the source, or by its path (an int key of a prompt there)
    function opens(i, s,   p) {
      if ($2 != okey[i]) return 0
      if (osrc[i] !~ /\//) return base(s) ~ ("^(" osrc[i] ")$")
      p = s; sub(/^(\.\.\/)+/, "", p)
      return p ~ ("^(" osrc[i] ")$") && $3 ~ /^(int|long|short)$/
    }
    # whether choice i of the m choices c is a letter that stands for a
    # longer choice it begins ("D" and "d" of "Default/D/d/Custom/C/c"):
    # it opens what that choice opens, and would take the place of a
    # choice that opens something else
    function synonym(c, m, i,   j) {
      if (c[i] !~ /^[A-Za-z]$/) return 0
      for (j = 1; j <= m; j++) if (length(c[j]) > 1 && toupper(substr(c[j], 1, 1)) == toupper(c[i])) return 1
      return 0
    }
    # the frame of a run of source s under opening o
    function frame(s, o,   i, j, m, n, d, f, k, out, keep) {
      out = ""
      for (i = 1; i <= nf; i++) if (base(s) ~ ("^(" fsrc[i] ")$")) {
        m = split(o, d, ";"); n = split(fdef[i], f, ";")
        for (j = 1; j <= m; j++) sub(/=.*/, "", d[j])
        for (k = 1; k <= n; k++) {
          keep = !choices[i] || ((s, substr(f[k], 1, index(f[k], "=") - 1)) in choice)
          for (j = 1; j <= m; j++) if (index(d[j], substr(f[k], 1, index(f[k], "=") - 1)) == 1) keep = 0
          if (keep) out = out f[k] ";"
        }
      }
      return out
    }
    FILENAME == ARGV[1] { src[$1] = $2; cls[$1] = $3; bod[$1] = $6; timing[$1] = ($3 == "Timing")
                          if (bod[$1] ~ /\(/) { sub(/\(.*/, "", bod[$1]); bod[$1] = bod[$1] "*" }
                          next }
    # (the keys a source asks as a choice: the profile answers those)
    $3 ~ /\// { choice[src[$1], $2] = 1 }
    FILENAME == ARGV[2] { if ($2 != "") seen[$1 SUBSEP $2] = 1; next }
    $2 == "" || (($1 SUBSEP $2) in seen) { next }
    {
      alts = ""
      if ($3 ~ /\//) {
        m = split($3, ch, "/")
        for (i = 1; i <= m; i++) if (ch[i] != $4 && ch[i] != "" && !synonym(ch, m, i)) alts = alts (alts == "" ? "" : "\t") ch[i]
      } else if ($3 == "text" && $4 ~ /^([YyNn]|[Yy]es|[Nn]o)$/) {
        alts = ($4 ~ /^[Yy]/) ? "n" : "y"
      }
      # (the values of every opener of the key but its default, which
      # opens nothing new)
      opener = 0
      for (i = 1; i <= no; i++) if (opens(i, src[$1])) {
        if (!opener) alts = ""
        opener = 1
        m = split(oval[i], ov, ",")
        for (j = 1; j <= m; j++)
          if (ov[j] != $4 && index("\t" alts "\t", "\t" ov[j] "\t") == 0) alts = alts (alts == "" ? "" : "\t") ov[j]
      }
      if (alts == "") next
      g = src[$1] SUBSEP $5 SUBSEP (cls[$1] ~ / / ? cls[$1] : "") SUBSEP $2
      if (!(g in c)) {
        order[++n] = g; c[g] = ""; b[g] = ""; nums[g] = ""; tim[g] = timing[$1]
        m = split(alts, a, "\t")
        if (m > 3 && !opener) m = 3
        na[g] = m
        for (i = 1; i <= m; i++) ans[g, i] = $2 "=" a[i]
      }
      if (index(";" c[g] ";", ";" cls[$1] ";") == 0) c[g] = c[g] (c[g] == "" ? "" : ";") cls[$1]
      if (index(";" b[g] ";", ";" bod[$1] ";") == 0) b[g] = b[g] (b[g] == "" ? "" : ";") bod[$1]
      if (index("," nums[g] ",", "," $1 ",") == 0) nums[g] = nums[g] (nums[g] == "" ? "" : ",") $1
    }
    END { for (i = 1; i <= n; i++) { g = order[i]; split(g, p, SUBSEP)
            for (j = 1; j <= na[g]; j++) {
              open = p[2] (p[2] == "" ? "" : ";") ans[g, j]
              printf "%s\037%s\037%s\037%s\037%s\037%s\n", p[1], c[g], b[g], (tim[g] ? tp ";" : "") frame(p[1], open) open, open, nums[g]
            } } }
  ' "$dir/registry.tsv" "$earlier" "$dir/found.$prev" >"$dir/round.$round"
  [ -s "$dir/round.$round" ] || break
  limit=$later_limit
  run_round "$round"
  read_round "$round"
done

fi

# The table: the opening under which a test asked a key, and one row a
# registered test.
{
  echo "# Every key every registered test asks, harvested by"
  echo "# tests/e2e/settings_harvest.sh; regenerate it with that script (see its"
  echo "# head), do not edit it by hand."
  printf '%s\n' "${profiles[@]}" >"$dir/profiles"
  cat "$dir"/found.[0-9]* | awk -F '\t' -v tp="$run_profile" -v pf="$dir/profiles" '
    BEGIN { while ((getline l < pf) > 0) { np++; pn[np] = substr(l, 1, index(l, "|") - 1); pd[np] = substr(l, index(l, "|") + 1) } }
    function profile(i,   f, j, base) {
      if (timing[i]) return tp
      split(reg[i], f, "\t"); base = f[2]; sub(/^.*\//, "", base); sub(/\.[^.]*$/, "", base)
      for (j = 1; j <= np; j++) if (base ~ ("^(" pn[j] ")$")) return pd[j]
      return ""
    }
    FILENAME == ARGV[1] { reg[$1] = $0; timing[$1] = ($3 == "Timing"); next }
    $2 == "" { if (!($1 in secs)) { secs[$1] = $6; dflt[$1] = $7 "\t" $8 "\t" $9 } next }
    # (of the openings under which a test asked a key, the one of the
    # fewest definitions: the key is swept where the least else changes)
    { k = $1 SUBSEP $2; d = ($5 == "") ? 0 : split($5, x, ";")
      if (!(k in have)) { have[k] = ++n; ndef[k] = d }
      else if (d >= ndef[k]) next
      ndef[k] = d; rows[have[k]] = "key\t" $1 "\t" $2 "\t" $3 "\t" $4 "\t" $5 "\t" $6 }
    END {
      for (i = 1; i in reg; i++) {
        split(reg[i], f, "\t")
        printf "test\t%d\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s\n", i, (i in secs ? secs[i] : -1),
               profile(i), f[2], f[3], f[4], f[5], f[6], (i in dflt ? dflt[i] : "\t\t")
      }
      for (i = 1; i <= n; i++) print rows[i]
    }
  ' "$dir/registry.tsv" -
} | awk -f "$here/settings_pairs.awk" >"$table.new"
mv "$table.new" "$table"
awk -F "\t" '$1 == "key" { k++; if (!($2 in t)) { t[$2] = 1; nt++ } } $1 == "test" { r++ }
  END { printf "settings_harvest: %d registered tests, %d ask something, %d keys asked\n", r, nt, k }' "$table"
