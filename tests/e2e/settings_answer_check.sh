#!/usr/bin/env bash
# A pair whose first key the test refuses at its question is answered by
# that key's single run, not run, and its verdicts are those a run of it
# gives; a pair whose first key is taken runs. A single whose word the
# reader refuses ("abc" at an int, refused as the empty word is) is
# answered by the run of that other word, and gives the same verdicts.
#   settings_answer_check.sh TABLE      (from <build>/bin)
set -u
here=$(cd "$(dirname "$0")" && pwd)
table=${1:?usage: settings_answer_check.sh TABLE}
work=$(mktemp -d "${TMPDIR:-/tmp}/sweep_answer.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*"; exit 1; }
US=$'\037'
# the contrast stretch of 8u tiles: hmin, asked before hmax, is refused at
# its question at 0, -1 and -2147483648 and taken at 2147483647 (where hmax,
# which must pass it, is refused in its turn: the verdict names hmax)
awk -F '\t' '$2 == 264 && ($1 == "test" || ($1 == "key" && ($3 == "hmin" || $3 == "hmax")) ||
                           ($1 == "pair" && $3 == "hmin" && $4 == "hmax"))' "$table" >"$work/table.tsv"
[ "$(grep -c '^pair' "$work/table.tsv")" = 1 ] || fail "$table: no pair hmin x hmax of test 264"
env VEKTEST_SWEEP_DIR="$work/dir" VEKTEST_SWEEP_JOBS=7 VEKTEST_SWEEP_KNOWN=/dev/null \
  bash "$here/settings_sweep.sh" "$work/table.tsv" full 1 0 >"$work/log" 2>&1
grep -q "^runs: 30 (14 single, 16 pair" "$work/log" || fail "the sweep: $(cat "$work/log")"
grep -q "^pairs answered by the single run of their first key.*: 12$" "$work/log" || fail "answered: $(cat "$work/log")"
grep -q "^singles answered by the run of another value the reader refuses.*: 2$" "$work/log" || fail "answered singles: $(cat "$work/log")"
answered=0
while IFS="$US" read -r n src classes bodies defs keys count tests kind secs build funcs single; do
  if [ "$kind" = single ]; then
    case ";$defs" in
      *"=abc;"*|*"=abc") [ -e "$work/dir/$n.same" ] || fail "the single $defs was run, though the reader refuses it as it refuses the empty word" ;;
      *) [ ! -e "$work/dir/$n.same" ] || fail "the single $defs was answered" ; continue ;;
    esac
  elif [ ! -e "$work/dir/$n.same" ]; then
    case ";$defs" in *";hmin=2147483647;"*) ;; *) fail "pair $defs was run, though hmin is refused" ;; esac
    [ -s "$work/dir/$n.out" ] || fail "pair $defs was neither answered nor run"
    continue
  fi
  answered=$((answered + 1))
  [ ! -e "$work/dir/$n.out" ] || fail "the answered pair $defs ran"
  # the run for real: the same verdicts
  ./vektest -B "" -m -s "$work/x.sum" -S "$src" -c "$classes" -f "$funcs" -T "$bodies" -D "$defs" </dev/null >"$work/pair.out" 2>&1
  awk -v mode=classify -v run="$n" -v rc="$?" -v keys="$keys" -v asked="$tests" -v countkeys="$count" -v quiet=0 -v capped=0 \
    -f "$here/settings_console.awk" "$work/dir/registry.tsv" "$work/pair.out" |
    awk -F '\t' -v asked=",$tests," 'index(asked, "," $2 ",") { print $2 "\t" $3 "\t" $4 }' >"$work/ran"
  cut -f 2-4 "$work/dir/$n.v" | sed 's/\tas run [0-9]*: /\t/' | cmp -s - "$work/ran" || fail "the $kind $defs was answered \"$(cut -f 2-4 "$work/dir/$n.v")\", its run gives \"$(cat "$work/ran")\""
done <"$work/dir/runs"
[ "$answered" = 14 ] || fail "$answered runs answered, not 12 pairs and 2 singles"
echo "settings sweep answers pairs and singles: OK"
