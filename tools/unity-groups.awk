# Groups the sources of one target for a unity build:
#
#   awk -v limit=<lines> -f unity-groups.awk <source>...
#
# prints one line per source, "<group>|<source>|<macros>", where <group> is
# empty for a source that must compile on its own and <macros> are the
# names the source #defines (the unity file #undefs them after it, so that
# they do not reach the next source).
#
# Two sources go into one group only when they see the same
# using-directives and using-declarations (those reach every later source
# of a unity file) and neither uses a word that the other declares at file
# scope: a name is what a line that starts in the first column declares (a
# static, a type, a function or a constant of an anonymous namespace, a
# macro). So no merged declaration can hide, overload or redefine what a
# source means by a name. Taking more for names costs only smaller groups;
# keep file-scope definitions in the first column, as the sources do. A
# group holds at most <limit> lines.
#
# What a source declares inside a named namespace that no other source of
# the target opens (a test file's `namespace rank_test {`) is its own and
# clashes with nothing; that namespace's name is the source's name instead.
# Names in a namespace that several sources open (vk) count as above.

function trailing_name(s,    n) {
    sub(/[ \t]+$/, "", s)
    if (match(s, /[A-Za-z_][A-Za-z0-9_]*$/) == 0) return ""
    n = substr(s, RSTART, RLENGTH)
    if (n in keyword) return ""
    return n
}

function add_name(f, n) {
    if (n == "") return
    if (nsdepth > 0) {
        # inside the named namespace ns[1]: decided at the end, once it is
        # known whether another source opens it too
        if (!((f, n) in hasns)) {
            hasns[f, n] = 1
            nsnames[f] = nsnames[f] " " ns[1] ":" n
        }
        return
    }
    if (!((f, n) in has)) {
        has[f, n] = 1
        names[f] = names[f] " " n
    }
}

# The braces of a line outside its comments, strings and characters.
function count_braces(s,    t) {
    t = s
    gsub(/\\./, "", t)
    gsub(/"[^"]*"/, "", t)
    gsub(/'[^']*'/, "", t)
    sub(/\/\/.*$/, "", t)
    gsub(/\/\*([^*]|\*+[^*\/])*\*+\//, "", t)
    return gsub(/{/, "{", t) - gsub(/}/, "}", t)
}

BEGIN {
    split("alignas asm auto bool break case catch char class const constexpr " \
          "continue decltype default delete do double else enum explicit extern " \
          "false final float for friend goto if inline int long mutable namespace " \
          "new noexcept nullptr operator override private protected public " \
          "register return short signed sizeof static struct switch template " \
          "this throw true try typedef typename union unsigned using virtual void " \
          "volatile while C __attribute__ __declspec", kw, " ")
    for (i in kw) keyword[kw[i]] = 1
    nfiles = 0
}

FNR == 1 {
    f = ++nfiles
    file[f] = FILENAME
    dir[f] = FILENAME
    sub(/\/[^\/]*$/, "", dir[f])
    sig[f] = ""
    macros[f] = ""
    names[f] = ""
    lines[f] = 0
    incomment = 0
    inenum = 0
    inraw = 0
    depth = 0
    nsdepth = 0
}

{
    lines[f]++
    line = $0
    # Every word of the source, comments too: a source that uses a name
    # another declares at file scope does not merge with it, so that no
    # declaration hides, or adds an overload to, what a source calls.
    words = line
    gsub(/[^A-Za-z0-9_]+/, " ", words)
    nw = split(words, w, " ")
    for (i = 1; i <= nw; i++)
        if (!((f, w[i]) in uses) && w[i] !~ /^[0-9]/) {
            uses[f, w[i]] = 1
            used[f] = used[f] " " w[i]
        }
    # A raw string's lines are text, not declarations.
    if (inraw) {
        if (index(line, ")" rawdelim "\"")) inraw = 0
        next
    }
    if (match(line, /R"[^( ]*\(/)) {
        rawdelim = substr(line, RSTART + 2, RLENGTH - 3)
        rest = substr(line, RSTART + RLENGTH)
        if (!index(rest, ")" rawdelim "\"")) inraw = 1
        line = substr(line, 1, RSTART - 1) "\"\""
    }
    # The named namespaces the line lies in: ns[1] the outermost, entered
    # at brace depth nsat[k].
    before = depth
    if (!incomment) depth += count_braces(line)
    while (nsdepth > 0 && depth <= nsat[nsdepth]) nsdepth--
    if (match(line, /^(inline[ \t]+)?namespace[ \t]+[A-Za-z_][A-Za-z0-9_:]*[ \t]*{/)) {
        s = substr(line, 1, RLENGTH)
        sub(/^(inline[ \t]+)?namespace[ \t]+/, "", s)
        sub(/[ \t]*{$/, "", s)
        sub(/::.*$/, "", s)
        if (nsdepth == 0) {
            nsopen[f] = nsopen[f] " " s
            if (!((s, f) in opener)) { opener[s, f] = 1; openers[s]++ }
        }
        ns[++nsdepth] = s
        nsat[nsdepth] = before
        next
    }
    if (line ~ /^(inline[ \t]+)?namespace[ \t]*{/) next
    if (incomment) {
        if (index(line, "*/")) incomment = 0
        next
    }
    if (line ~ /^[ \t]*\/\*/ && !index(substr(line, index(line, "/*") + 2), "*/")) {
        incomment = 1
        next
    }
    if (line ~ /^[ \t]*#[ \t]*define[ \t]/) {
        sub(/^[ \t]*#[ \t]*define[ \t]+/, "", line)
        match(line, /^[A-Za-z_][A-Za-z0-9_]*/)
        n = substr(line, RSTART, RLENGTH)
        # a macro knows no namespace
        keep = nsdepth
        nsdepth = 0
        add_name(f, n)
        nsdepth = keep
        macros[f] = macros[f] " " n
        next
    }
    # A using-directive or using-declaration anywhere: only sources that
    # see the same ones may merge.
    if (line ~ /^[ \t]*using[ \t]/ && line !~ /^[ \t]*using[ \t]+[A-Za-z_][A-Za-z0-9_]*[ \t]*=/) {
        u = line
        gsub(/[ \t]+/, " ", u)
        sub(/^ /, "", u)
        sig[f] = sig[f] "," u
        next
    }
    # enumerators of a file-scope enum whose body spans lines
    if (inenum) {
        e = line
        sub(/\/\/.*$/, "", e)
        gsub(/\/\*[^*]*\*\//, "", e)
        if (index(e, "}")) {
            inenum = 0
            sub(/}.*$/, "", e)
        }
        ne = split(e, parts, ",")
        for (i = 1; i <= ne; i++) {
            sub(/=.*$/, "", parts[i])
            if (parts[i] ~ /[A-Za-z_]/) add_name(f, trailing_name(parts[i]))
        }
        next
    }
    if (line ~ /^[ \t\/*#]/ || line == "" || line ~ /^template[ \t<]/) next
    # The name a closing brace gives a typedef'd struct or enum.
    if (line ~ /^}/) {
        if (match(line, /^}[ \t]*[A-Za-z_][A-Za-z0-9_]*[ \t]*;/)) {
            s = substr(line, 1, RLENGTH - 1)
            add_name(f, trailing_name(s))
        }
        next
    }
    # typedef ret (*Name)(...)
    if (line ~ /^typedef[^;]*\([ \t]*\*[ \t]*[A-Za-z_]/) {
        s = line
        sub(/^[^(]*\([ \t]*\*[ \t]*/, "", s)
        match(s, /^[A-Za-z_][A-Za-z0-9_]*/)
        add_name(f, substr(s, RSTART, RLENGTH))
        next
    }
    # struct Name, class Name, enum [class] Name, union Name (its bases are
    # not its names)
    typeline = 0
    if (match(line, /^(typedef[ \t]+)?(struct|class|union|enum)[ \t]+(class[ \t]+|struct[ \t]+)?[A-Za-z_][A-Za-z0-9_]*/)) {
        s = substr(line, 1, RLENGTH)
        add_name(f, trailing_name(s))
        typeline = 1
    }
    # enumerators of an enum, on its first line and, until its closing
    # brace, on the lines after it
    if (line ~ /^(typedef[ \t]+)?enum[^{]*{/) {
        if (!index(line, "}")) inenum = 1
        s = line
        sub(/^[^{]*{/, "", s)
        sub(/}.*$/, "", s)
        ne = split(s, parts, ",")
        for (i = 1; i <= ne; i++) {
            e = parts[i]
            sub(/=.*$/, "", e)
            add_name(f, trailing_name(e))
        }
    }
    if (typeline && line !~ /^typedef/) next
    # What the line declares: the name before its first ( [ = ; or {.
    if (match(line, /[(\[=;{]/) == 0) next
    delim = substr(line, RSTART, 1)
    s = substr(line, 1, RSTART - 1)
    n = trailing_name(s)
    # A macro call in the first column (TEST(...), TEST_P(...)) declares
    # nothing the compiler would not refuse twice.
    if (n ~ /^[A-Z0-9_]+$/ && delim == "(" && s !~ /[ \t]/) next
    # GoogleTest's printer hook is overloaded by the type it prints.
    if (n == "PrintTo") next
    add_name(f, n)
    # The further declarators of "const int A = 1, B = 2;" (what lies in
    # parentheses or braces is not a declarator).
    if (delim == "=") {
        rest = substr(line, RSTART + 1)
        while (gsub(/\([^()]*\)|{[^{}]*}/, "", rest) > 0) {}
        while (match(rest, /,[ \t]*[*&]*[A-Za-z_][A-Za-z0-9_]*[ \t]*[=\[;,]/)) {
            d = substr(rest, RSTART + 1, RLENGTH - 2)
            gsub(/[ \t*&]/, "", d)
            add_name(f, d)
            rest = substr(rest, RSTART + RLENGTH - 1)
        }
    }
}

END {
    # A named namespace that only one source opens keeps that source's
    # names to itself; one that several open does not.
    for (f = 1; f <= nfiles; f++) {
        nn = split(nsopen[f], fn, " ")
        for (i = 1; i <= nn; i++)
            if (openers[fn[i]] == 1 && !((f, fn[i]) in has)) {
                has[f, fn[i]] = 1
                names[f] = names[f] " " fn[i]
            }
        nn = split(nsnames[f], fn, " ")
        for (i = 1; i <= nn; i++) {
            k = index(fn[i], ":")
            if (openers[substr(fn[i], 1, k - 1)] > 1 && !((f, substr(fn[i], k + 1)) in has)) {
                has[f, substr(fn[i], k + 1)] = 1
                names[f] = names[f] " " substr(fn[i], k + 1)
            }
        }
    }
    ngroups = 0
    for (f = 1; f <= nfiles; f++) {
        bucket = sig[f]
        chosen = 0
        for (g = 1; g <= ngroups && !chosen; g++) {
            if (gbucket[g] != bucket || glines[g] + lines[f] > limit) continue
            nn = split(names[f], fn, " ")
            clash = 0
            for (i = 1; i <= nn && !clash; i++)
                if ((g, fn[i]) in guses) clash = 1
            nu = split(used[f], fu, " ")
            for (i = 1; i <= nu && !clash; i++)
                if ((g, fu[i]) in gname) clash = 1
            if (!clash) chosen = g
        }
        if (!chosen) {
            chosen = ++ngroups
            gbucket[chosen] = bucket
            glines[chosen] = 0
            gcount[chosen] = 0
        }
        glines[chosen] += lines[f]
        gcount[chosen]++
        group[f] = chosen
        nn = split(names[f], fn, " ")
        for (i = 1; i <= nn; i++) gname[chosen, fn[i]] = 1
        nu = split(used[f], fu, " ")
        for (i = 1; i <= nu; i++) guses[chosen, fu[i]] = 1
    }
    for (f = 1; f <= nfiles; f++) {
        g = group[f]
        m = macros[f]
        sub(/^ /, "", m)
        # A group of one compiles the source itself.
        print (gcount[g] > 1 ? g : "") "|" file[f] "|" m
    }
}
