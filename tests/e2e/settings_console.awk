# Reads one vektest console (batch mode) test by test, for
# settings_harvest.sh (mode=harvest) and settings_sweep.sh (mode=classify).
# The first file is the registry (NUMBER SOURCE CLASS FUNCTION NAME BODY,
# tab-separated, and for mode=classify END LINES REFUSED: how the test's
# harvest run at its defaults ended, as mode=harvest writes them); each
# test's opening box is matched to the first registry entry after the last
# one matched with the same five fields, so that two tests with one name
# keep their numbers.
#
# mode=harvest, opening=DEFS: one row "NUMBER KEY TYPE DEFAULT DEFS" a
# prompt, and "NUMBER '' '' '' DEFS SECONDS END LINES REFUSED" a test that
# ended: END "result" or "none" (ended without a result), LINES the lines
# it printed beside its prompts and boxes, REFUSED 1 where the library
# refused a call of it. Keys read once a process (once=SOURCES and
# once_last=KEYS, extended regular expressions): a test of those sources
# that asks one of KEYS read the keys it asked up to it for every test after it,
# and each test of those sources that asks no KEY itself is given them too.
#
# mode=classify, run=N, rc=STATUS, keys=K1;K2 (the keys the run set),
# asked=N1,N2 (the tests the run asks for: a test it selects beside them,
# whose keys it did not set, is judged against its own default run),
# countkeys=1 when one of them is a count of iterations, checkmode=1 when
# the run turns the timing tests into the depth check: one row
# "RUN NUMBER OUTCOME DETAIL" a test the console started. The outcomes:
#   result      a result box (OK, WARNING)
#   refused     no result after a refusal at the question ("giving up")
#   named       no result after a line that names a key the run set
#   as-default  a test beside those asked ended as at its defaults (with a
#               result, or without one: Algorithm_Threshold(i) ends so)
#   cut         ended by the time limit while the console still grew
#               (quiet=SECONDS it had been silent): working, not hung; or
#               ended by a ceiling (capped=1) set below the time its tests
#               took in the harvest times the build's slowdown
#   long        killed at the time limit, silent, in a test where a key set
#               is a count
#   BAD-sanitizer, BAD-crash, BAD-hang, BAD-fail-after-refusal,
#   BAD-fail (FAIL at a typed value, no refusal by the library before it:
#   libvek computed something wrong, or the test took a value it cannot
#   judge; a row of settings_known.txt says where the rules make it, as in
#   the depth check),
#   BAD-memory-blamed (a line of the suite, not the library's report of a
#   refused call, that blames memory), BAD-unnamed-end,
#   BAD-gave-up-on-other-key (a key the run did not set refused its own
#   default and gave up: the value typed to another key made it unusable,
#   and the wrong key is named), and three results that compared nothing
#   or hide a refusal, where no line names a key the run set:
#   BAD-result-after-refusal (OK or WARNING after the library refused a
#   call of a test that makes none at its defaults: the calls it was to
#   compare were refused), BAD-result-compared-nothing (OK or WARNING from
#   a test that printed nothing, where at its defaults it prints: its loop
#   never ran), BAD-result-unnamed-refusal (OK or WARNING after a line of
#   the test that refuses a value, "... must be at least 1", naming no
#   setting): never allowed.
# A sanitizer report after the last test (a leak at exit) is row NUMBER 0.
BEGIN { FS = "\t"; last = 0; cur = 0 }
# (the registry's listing keeps a name's trailing blanks, a box drops them)
FNR == NR {
    n_reg++; num[n_reg] = $1
    dend[$1] = $7; dlines[$1] = $8 + 0; drefused[$1] = $9 + 0
    for (i = 2; i <= 6; i++) sub(/[ ]+$/, "", $i)
    reg[n_reg] = $2 "\t" $3 "\t" $4 "\t" $5 "\t" $6; next
}

function field(line,   v) {
    v = substr(line, index(line, ": ") + 2)
    sub(/(│|║)[ \t]*$/, "", v)
    sub(/[ \t]+$/, "", v)
    return v
}
function match_test(key,   i) {
    for (i = last + 1; i <= n_reg; i++) if (reg[i] == key) { last = i; return num[i] }
    for (i = 1; i <= last; i++) if (reg[i] == key) { last = i; return num[i] }
    return 0
}
# Whether text holds word w with no letter, digit or '_' on either side.
function names(text, w,   p, rest, before, after) {
    rest = text
    while ((p = index(rest, w)) > 0) {
        before = (p > 1) ? substr(rest, p - 1, 1) : ""
        after = substr(rest, p + length(w), 1)
        if (before !~ /[A-Za-z0-9_]/ && after !~ /[A-Za-z0-9_]/) return 1
        rest = substr(rest, p + 1)
    }
    return 0
}
# Whether a line that holds key k only shows values: the key and a number
# beside it in columns ("   Width         16": the parameters echoed as
# typed), or a row of column names among which the key stands ("Width
# Height       AverR          MaxR": three names or more, each a word of
# letters with a capital, set apart in columns). Neither says why a run
# ended.
function shows_only(line, k,   t, n, w, i) {
    t = line; sub(/^[ \t]+/, "", t); sub(/[ \t\r]+$/, "", t)
    if (substr(t, 1, length(k)) == k &&
        substr(t, length(k) + 1) ~ /^[ \t]*[=:]?[ \t]*[-+]?[0-9][0-9.eE+-]*$/) return 1
    if (t !~ /(  |\t)/) return 0
    n = split(t, w, /[ \t]+/)
    if (n < 3) return 0
    for (i = 1; i <= n; i++) if (w[i] != k && w[i] !~ /^[A-Za-z_]*[A-Z][A-Za-z_]*$/) return 0
    return 1
}
# Whether a line of a test is its own output: not blank, not a box, not a
# prompt, not the library's report of a refused call.
function output(line) {
    return line !~ /^[ \t]*$/ && line !~ /^(│|║|┌|└|╔|╚|╟|├|─|═)/ &&
           line !~ /(Enter|Select|Set bits of) [^ ].*, .*\??> ?$/ &&
           line !~ /^(VEK Error: |\tcalled from)/
}
# Whether test t is one the run asks for (every test, where the run does
# not say).
function asked_for(t) {
    return asked == "" || index("," asked ",", "," t ",") > 0
}
function start_test() {
    cur = match_test(hS "\t" hc "\t" hf "\t" ht "\t" hT)
    open = 1; refusal = 0; gaveup = 0; named = 0; memory = 0; sanitizer = 0; secs = -1
    ended = 0; printed = 0; refusing = 0
    oncetest = (once != "" && hS ~ once); pending = ""; reader = 0
}
# The keys read once, as rows of test t.
function gave_once(t,   out, m, i, r) {
    out = ""; m = split(oncerows, r, "\n")
    for (i = 1; i < m; i++) out = out t "\t" r[i] "\n"
    return out
}
function verdict(outcome, detail) {
    if (mode == "classify") printf "%s\t%d\t%s\t%s\n", run, cur, outcome, detail
    open = 0; ended = 1
}
function end_test(result,   o, g, nk, kk, i, k) {
    if (mode == "harvest") {
        if (oncetest && !reader) printf "%s", gave_once(cur)
        printf "%d\t\t\t\t%s\t%d\t%s\t%d\t%d\n", cur, opening, secs, (result == "NONE" ? "none" : "result"),
               printed, refusal
        open = 0; return
    }
    if (sanitizer) return verdict("BAD-sanitizer", sanline)
    if (memory) return verdict("BAD-memory-blamed", memline)
    if (!asked_for(cur) && dend[cur] != "" && (result == "NONE") == (dend[cur] == "none"))
        return verdict("as-default", result == "NONE" ? "ended without a result, as at its defaults" : result)
    # the depth check (a negative accuracy, checkmode=1) tries each timing
    # function on every depth: the library's refusals are what it counts,
    # and its OK or FAIL compares them with the depths the test declares
    # (a FAIL there is the check's verdict, which settings_known.txt keeps)
    if (checkmode && (result == "OK" || result == "WARNING")) return verdict("result", result)
    if (checkmode && result == "FAIL") return verdict("BAD-fail", resline)
    if (result == "OK" || result == "WARNING") {
        if (named) return verdict("result", result)
        if (refusal && !drefused[cur]) return verdict("BAD-result-after-refusal", refline " / " resline)
        if (printed == 0 && dlines[cur] > 0)
            return verdict("BAD-result-compared-nothing", "printed nothing, where its defaults print " dlines[cur] " lines / " resline)
        if (refusing) return verdict("BAD-result-unnamed-refusal", refusingline " / " resline)
        return verdict("result", result)
    }
    if (result == "FAIL") {
        if (refusal) return verdict("BAD-fail-after-refusal", refline " / " resline)
        return verdict("BAD-fail", resline)
    }
    if (gaveup) {
        # the refusal must be of a key the run set: a key that gives up on
        # its own default, because of a value typed to another, blames the
        # wrong setting
        g = gaveline
        if (g ~ /keeps getting a value/) { sub(/^.*Read: /, "", g); sub(/ keeps getting.*$/, "", g) }
        else if (g ~ /gives .* no value/) { sub(/^.* gives /, "", g); sub(/ no value.*$/, "", g) }
        else if (g ~ /end of input and /) { sub(/^.*end of input and /, "", g); sub(/ has no value.*$/, "", g) }
        sub(/^&/, "", g)
        nk = split(keys, kk, ";")
        for (i = 1; i <= nk; i++) { k = kk[i]; sub(/^&/, "", k); if (k == g) return verdict("refused", gaveline) }
        return verdict("BAD-gave-up-on-other-key", gaveline)
    }
    if (named) return verdict("named", namedline)
    return verdict("BAD-unnamed-end", resline)
}

# The opening box (single-line sides) names the test.
/^│<f>unction  : / { hf = field($0); next }
/^│<t>est      : / { ht = field($0); next }
/^│<c>lass     : / { hc = field($0); next }
/^│<T>est body : / { hT = field($0); sub(/[ ]+line: [0-9]+$/, "", hT); next }
/^│<S>ource    : / { hS = field($0); start_test(); next }

# The closing box: the test's time and result.
/^║<c>lass     : / {
    if (match($0, /[0-9][0-9]:[0-9][0-9]:[0-9][0-9]\//)) {
        t = substr($0, RSTART, 8)
        secs = substr(t, 1, 2) * 3600 + substr(t, 4, 2) * 60 + substr(t, 7, 2)
    }
    next
}
/^║<R>esult    : / {
    if (!open) next
    resline = field($0); sub(/^[ ]+/, "", resline)
    # the result word fills the seven places before the closing side: a
    # message longer than its 55 places runs into it ("...}WARNING"), and
    # an undefined result leaves them blank after a message's own last word
    r = $0; sub(/║[ \t\r]*$/, "", r); sub(/ $/, "", r)
    if (length(r) < 7) r = "UNDEF"
    else { r = substr(r, length(r) - 6); sub(/^[ ]+/, "", r) }
    if (r != "OK" && r != "FAIL" && r != "WARNING") r = "UNDEF"
    end_test(r)
    next
}
/^-Test .* ended without a result\.$/ { if (open) { resline = $0; end_test("NONE") } ; next }

{
    line = $0
    if (mode == "harvest" && open &&
        match(line, /(Enter|Select|Set bits of) [^ ].*, .*\??> ?$/)) {
        p = substr(line, RSTART)
        # how the reader takes the answer: a typed entry, one choice of a
        # list (which refuses an empty answer), or a set of them (where an
        # empty answer is the empty set)
        readas = p ~ /^Select / ? "select" : p ~ /^Set bits of / ? "bits" : "enter"
        sub(/^(Enter|Select|Set bits of) /, "", p)
        k = index(p, ", ")
        key = substr(p, 1, k - 1)
        rest = substr(p, k + 2)
        sub(/ ?\??> ?$/, "", rest)
        def = ""; type = rest
        if (match(rest, /, \[.*\]$/)) {
            type = substr(rest, 1, RSTART - 1)
            def = substr(rest, RSTART + 3, RLENGTH - 4)
        }
        printf "%d\t%s\t%s\t%s\t%s\t%s\n", cur, key, type, def, opening, readas
        if (oncetest && !reader) {
            pending = pending key "\t" type "\t" def "\t" opening "\t" readas "\n"
            if (key ~ ("^(" once_last ")$")) { oncerows = pending; reader = 1 }
        }
        next
    }
    if (open && line ~ /VEK Error/ && !refusal) { refusal = 1; refline = line }
    if (open && output(line)) printed++
    if (mode != "classify") next
    if (line ~ /runtime error:|ERROR: AddressSanitizer|ERROR: LeakSanitizer|SUMMARY: (Address|Undefined|Leak)Sanitizer/) {
        if (!sanitizer) sanline = line
        sanitizer = 1
        if (!open) { aftersan = aftersan ? aftersan : line }
        next
    }
    if (!open) next
    if (line ~ /(Enter|Select|Set bits of) [^ ].*, .*\??> ?$/) next
    if (line ~ /giving up as with "!e"/ && !gaveup) { gaveup = 1; gaveline = line }
    # (the library's report of a refused call is its own: "VEK Error:
    # Insufficient memory in function ...: no memory for the template")
    if (line ~ /[Nn]o memory|[Nn]ot enought? memory|[Oo]ut of memory|[Mm]emory allocation/ && !memory &&
        line !~ /^(VEK Error: |\tcalled from)/) {
        memory = 1; memline = line
    }
    if (!named) {
        nk = split(keys, kk, ";")
        for (i = 1; i <= nk; i++)
            if (kk[i] != "" && names(line, kk[i]) && !shows_only(line, kk[i])) { named = 1; namedline = line; break }
    }
    # a line of the test's own that refuses a value (the library's report
    # of a refused call is counted apart)
    if (!refusing && output(line) &&
        line ~ /must (be|not)|is refused|are refused|not allowed|out of range|too (large|big|long|small|wide|tall)|cannot|can not/) {
        refusing = 1; refusingline = line
    }
}

END {
    if (mode != "classify") {
        if (open) printf "%d\t\t\t\t%s\t%d\n", cur, opening, -1
        exit
    }
    # timeout's 124: the limit fired as the program was ending by itself
    # (a sanitized build's exit takes seconds), so its kill came too late
    # to be the status and the program's own status is lost: the limit
    # ended it all the same.
    if (rc == 124) rc = 137
    if (open) {
        # The run ended inside this test.
        if (sanitizer) verdict("BAD-sanitizer", sanline)
        else if (rc == 137 && quiet + 0 < 15) verdict("cut", "still printing when the time limit ended it")
        else if (rc == 137 && capped) verdict("cut", "ended by the ceiling on the limit, short of its tests' own time")
        else if (rc == 137 && countkeys) verdict("long", "killed at the time limit")
        else if (rc == 137) verdict("BAD-hang", "killed at the time limit")
        else if (rc >= 128) verdict("BAD-crash", "signal " (rc - 128))
        else verdict("BAD-crash", "exit status " rc " inside the test")
    } else if (aftersan) {
        cur = 0; verdict("BAD-sanitizer", aftersan)
    } else if (rc == 137 && capped) {
        cur = 0; verdict("cut", "ended by the ceiling on the limit after its tests")
    } else if (rc == 137 && quiet + 0 < 15) {
        # (a sanitized build's leak check at exit takes seconds)
        cur = 0; verdict("cut", "still ending when the time limit ended it, after its tests")
    } else if (rc == 137) {
        cur = 0; verdict("BAD-hang", "killed at the time limit after its tests")
    } else if (rc != 0 && rc != "") {
        cur = 0; verdict("BAD-crash", "exit status " rc " after the tests")
    }
}
