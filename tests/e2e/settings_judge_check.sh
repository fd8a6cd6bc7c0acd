#!/usr/bin/env bash
# The settings sweep's judge on small consoles: each row of
# settings_judge/cases.tsv feeds one console to settings_console.awk
# (mode=classify) and names the outcome one test must get, and whether a
# row of settings_known.txt matches it; once.out, the
# harvest's reading of keys asked once a process. And every row of
# settings_known.txt names its keys and its line: a row that matches any
# keys or any line hides every bad outcome of its kind.
#   settings_judge_check.sh [KNOWN]
set -u
here=$(cd "$(dirname "$0")" && pwd)
fix=$here/settings_judge
known=${1:-$here/settings_known.txt}
bad=0
while IFS=$'\t' read -r console keys asked rc test want check known_want; do
  case $console in '#'* | '') continue ;; esac
  got=$(awk -v mode=classify -v run=1 -v rc="$rc" -v keys="$keys" -v asked="$asked" -v countkeys=0 -v quiet=0 -v checkmode="${check:-0}" \
          -f "$here/settings_console.awk" "$fix/registry.tsv" "$fix/$console.out" |
        awk -F '\t' -v t="$test" '$2 == t { print $3 "\t" $4; exit }')
  if [ "${got%%$'\t'*}" != "$want" ]; then
    echo "settings judge: $console.out, keys $keys, test $test: expected $want, got ${got:+${got%%$'\t'*} (${got#*$'\t'})}${got:-no verdict}"
    bad=1
  fi
  # KNOWN: whether a row of settings_known.txt matches the verdict as the
  # sweep matches it (outcome, test body, keys set, the outcome's line)
  [ -n "${known_want:-}" ] || continue
  matched=$(awk -F '\t' -v outcome="$want" -v keys="$keys" -v line="${got#*$'\t'}" \
              -v body="$(awk -F '\t' -v t="$test" '$1 == t { print $6 }' "$fix/registry.tsv")" '
              /^#/ || $0 == "" { next }
              outcome == $1 && body ~ $2 && keys ~ $3 && line ~ $4 { print "known"; exit }' "$known")
  if [ "${matched:-none}" != "$known_want" ]; then
    echo "settings judge: $console.out, keys $keys, test $test: expected $known_want by settings_known.txt, got ${matched:-none}"
    bad=1
  fi
done <"$fix/cases.tsv"
# The harvest's reading of keys asked once a process by the first test of
# a run: every test after it takes them too, and not the first test's own
# keys. once_keys CONSOLE WANT...: "N KEY" a row the harvest must give,
# "!N KEY" one it must not.
eval "$(grep -E '^once_(sources|last)=' "$here/settings_harvest.sh")"
once_keys() {
  local console=$1 rows want
  shift
  rows=$(awk -v mode=harvest -v opening= -v once="$once_sources" -v once_last="$once_last" \
           -f "$here/settings_console.awk" "$fix/registry.tsv" "$fix/$console" | awk -F '\t' '$2 != "" { print $1, $2 }')
  for want in "$@"; do
    if [ "${want#!}" != "$want" ]; then
      ! grep -qx "${want#!}" <<<"$rows" || { echo "settings judge: $console: test ${want#!} is given the first test's own key"; bad=1; }
    elif ! grep -qx "$want" <<<"$rows"; then
      echo "settings judge: $console: the harvest misses key ${want#* } of test ${want%% *}"; bad=1
    fi
  done
}
# the demonstrations' common keys
once_keys once.out "8 StandardDemo" "8 SrcRoi" "8 BadArgIsValid" "8 value" "!8 flip"
# the timing tests' accuracy and cache-line offset
once_keys perfonce.out "11 accuracy" "12 accuracy" "12 cacheLineOffset" "12 kernelSize" "!12 nShiftR"
# how each prompt reads its answer (READ): a typed entry, one choice, a set
reads=$(awk -v mode=harvest -v opening= -v once="$once_sources" -v once_last="$once_last" \
          -f "$here/settings_console.awk" "$fix/registry.tsv" "$fix/perfonce.out" | awk -F '\t' '$2 != "" { print $1, $2, $6 }')
for want in "12 accuracy enter" "12 decreaseLoops select" "12 depth bits" "12 size enter"; do
  grep -qx "$want" <<<"$reads" || { echo "settings judge: perfonce.out: no harvest row \"$want\""; bad=1; }
done
# (a key and a line that no row may match: an unrelated key, a plain line)
awk -F '\t' '
  /^#/ || $0 == "" { next }
  { if ("unrelatedKey" ~ $3 || $3 == "") { printf "settings judge: known row %d matches any keys: %s\n", NR, $3; bad = 1 }
    if ("-an unrelated line." ~ $4 || $4 == "") { printf "settings judge: known row %d matches any line: %s\n", NR, $4; bad = 1 } }
  END { exit bad }' "$known" || bad=1
[ $bad = 0 ] && echo "settings judge: every case as expected"
exit $bad
