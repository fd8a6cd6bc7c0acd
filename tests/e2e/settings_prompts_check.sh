#!/usr/bin/env bash
# Every key that a prompt of the sources names has a row in the harvested
# table (settings_keys.tsv) for that source's tests, or a line of
# settings_prompts_known.txt that says why the harvest cannot see it.
#
#   settings_prompts_check.sh TABLE SRCDIR [KNOWN]
#
# The key names are those the sources give their reads ("&KEY",
# settings_prompts.pl names). A source's tests: the tests it registers; for
# a helper of a directory's tests (a source that registers none), the tests
# of the sources of its directory; for src/common and src/heap, every test.
# A line of KNOWN, "SOURCE<TAB>KEY<TAB>WHY", excuses one key of one source;
# a line whose key has a row, or that gives no reason, is an error too.
set -u
table=${1:?usage: settings_prompts_check.sh TABLE SRCDIR [KNOWN]}
srcdir=${2:?usage: settings_prompts_check.sh TABLE SRCDIR [KNOWN]}
here=$(cd "$(dirname "$0")" && pwd)
known=${3:-$here/settings_prompts_known.txt}

perl "$here/settings_prompts.pl" names "$srcdir" |
  awk -F '\t' -v table="$table" -v known="$known" '
    function dir(p) { sub(/\/[^\/]*$/, "", p); return p }
    BEGIN {
      while ((getline l < table) > 0) {
        split(l, f, "\t")
        if (f[1] == "test") { s = f[5]; sub(/^(\.\.\/)+/, "", s); src[f[2]] = s; tests[s] = 1 }
        else if (f[1] == "key") { k = f[3]; t = f[2]
          asked[src[t], k] = 1; indir[dir(src[t]), k] = 1; anywhere[k] = 1 }
      }
      while ((getline l < known) > 0) {
        if (l ~ /^#/ || l == "") continue
        n = split(l, f, "\t")
        if (n < 3 || f[3] ~ /^[ \t]*$/) { printf "settings prompts: %s: a line of %s without a reason\n", l, known; bad++ }
        excused[f[1], f[2]] = 1; order[++nk] = f[1] SUBSEP f[2]
      }
    }
    {
      names++; if (!($2 in name)) { name[$2] = 1; nnames++ }
      if ($1 in tests) ok = (($1, $2) in asked)
      else if ($1 ~ /^src\/(common|heap)\//) ok = ($2 in anywhere)
      else ok = ((dir($1), $2) in indir)
      if (ok) { if (($1, $2) in excused) stale[$1, $2] = 1; next }
      if (!($2 in anywhere) && !($2 in nowhere)) { nowhere[$2] = 1; nnowhere++ }
      if (($1, $2) in excused) { excusedseen[$1, $2] = 1; next }
      missing[++nm] = $1 "\t" $2
    }
    END {
      for (i = 1; i <= nk; i++) {
        split(order[i], x, SUBSEP)
        if (order[i] in stale) { printf "settings prompts: %s %s has a row now: its line in %s goes\n", x[1], x[2], known; bad++ }
        else if (!(order[i] in excusedseen)) { printf "settings prompts: %s %s of %s is no key name of that source\n", x[1], x[2], known; bad++ }
      }
      for (i = 1; i <= nm; i++) printf "  no row: %s\n", missing[i]
      printf "settings prompts: %d of %d key names of the sources (source and key) have no row for that source'"'"'s tests and no reason in %s; %d of the %d names are in no row at all\n",
             nm, names, known, nnowhere, nnames
      exit (nm > 0 || bad > 0)
    }'
