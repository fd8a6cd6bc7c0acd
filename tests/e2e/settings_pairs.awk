# The pairs of keys of one test that the test combines into one size,
# product, offset or loop bound, for the table of settings_harvest.sh:
#   awk -f settings_pairs.awk TABLE   prints the table's key and test rows
# and then one row a pair:
#   pair  NUMBER  KEY1  KEY2  WHY
# (the answers that open the two keys are those of their key rows)
# Derived by a rule from the keys' names, read against the tests' sources:
# the tests build their images from sides (width, height, Wsrc, wRoi,
# len, size, max_len, ...), place ROIs by offsets (xOff, ofs_filt,
# (ROI.xOffset), anchors, steps), tile them, give them channels, and lay
# kernels, masks, filters and templates over them; a bound the test
# computes combines two of these, along one axis (widths with x offsets,
# heights with y offsets) or as the two sides of one thing (width x height,
# Size_Kern_L x Size_Kern_H):
#   side x side        width * height, Wsrc - wRoisrc, nCols * nRows
#   side x offset      offset + size, width - xOffset
#   side x tile        sides over tiles
#   side x channels    channels * width
#   kernel x side      a kernel, mask or template over an image
#   kernel x kernel    the kernel's sides, its amplitudes (their sum)
#   kernel x offset    a filter's length and its offset
#   tile x offset, tile x tile
# Only keys read as numbers are paired (a text's numbers are driven whole,
# as the sweep drives its single keys).
BEGIN { FS = OFS = "\t" }
function kind(k) {
    if (k ~ /[Tt]ile|^t[wh]([A-Z]|$)/) return "tile"
    if (k ~ /[Oo]ff|[Oo]fs|[Aa]nchor|[Ss]tep|[Ss]hift|^[xyXY]$|^[xy][A-Z_0-9]|^cen[xy]$/) return "offset"
    if (k ~ /[Kk]ern|[Mm]ask|[Ff]ilt|[Tt]empl|[Aa]mp/) return "kernel"
    if (k ~ /[Cc]han|^nch|^nCh/) return "channels"
    if (k ~ /[Ww]idth|[Hh]eight|[Ss]ize|[Ll]en|[Ss]ide|[Rr]ows?$|[Cc]ols?$|^n?Row|^n?Col|Roi|^[WwHh]$|^[WwHh]([Ss]rc|[Dd]st|img|line|r?max|min|_)|^[WH][A-Z]|Power|[Dd]im/) return "side"
    return ""
}
# The axis a key measures along: x (widths, columns, x offsets), y, or "".
function axis(k) {
    if (k ~ /[Ww]idth|^[Ww]|^x|^X$|^tw|cenx|[Xx]Off|[Xx]Offset|[Cc]ols?|^n?Col|xOff|Col$/) return "x"
    if (k ~ /[Hh]eight|^[Hh]|^y|^Y$|^th|ceny|[Yy]Off|[Yy]Offset|[Rr]ows?|^n?Row|yOff|Row$/) return "y"
    return ""
}
# The key's name with its axis words swapped, each word once: the other
# side of one object (nCols and nRows, wSrc and hSrc, X and Y).
function other_side(k,   o) {
    o = k
    gsub(/width/, "\001", o); gsub(/height/, "\002", o)
    gsub(/Width/, "\003", o); gsub(/Height/, "\004", o)
    gsub(/Col/, "\005", o); gsub(/Row/, "\006", o)
    gsub(/\001/, "height", o); gsub(/\002/, "width", o)
    gsub(/\003/, "Height", o); gsub(/\004/, "Width", o)
    gsub(/\005/, "Row", o); gsub(/\006/, "Col", o)
    if (o == k) {
        if (o ~ /^[wh]/) o = (substr(o, 1, 1) == "w" ? "h" : "w") substr(o, 2)
        else if (o ~ /^[WH]/) o = (substr(o, 1, 1) == "W" ? "H" : "W") substr(o, 2)
        else if (o ~ /^[xy]/) o = (substr(o, 1, 1) == "x" ? "y" : "x") substr(o, 2)
        else if (o ~ /^[XY]$/) o = (o == "X" ? "Y" : "X")
        else if (o ~ /^t[wh]/) o = "t" (substr(o, 2, 1) == "w" ? "h" : "w") substr(o, 3)
        else if (o ~ /^cen[xy]$/) o = "cen" (substr(o, 4) == "x" ? "y" : "x")
        else if (o ~ /_[LH]$/) o = substr(o, 1, length(o) - 1) (substr(o, length(o)) == "L" ? "H" : "L")
    }
    return o
}
function index_of(k) { return match(k, /\[[0-9]+\]$/) ? substr(k, RSTART + 1, RLENGTH - 2) : "" }
function numeric(t) { return t == "int" || t == "long" || t == "short" }
$1 == "pair" { next }
{ print }
$1 == "key" && numeric($4) {
    t = $2; n = ++count[t]
    key[t, n] = $3; kd[t, n] = kind($3)
}
END {
    combine["side", "side"] = combine["side", "offset"] = combine["side", "tile"] = 1
    combine["side", "channels"] = combine["side", "kernel"] = combine["kernel", "kernel"] = 1
    combine["kernel", "offset"] = combine["tile", "offset"] = combine["tile", "tile"] = 1
    for (t in count) tests[++nt] = t + 0
    # numeric order, so that the table reads in the registry's order
    for (i = 2; i <= nt; i++) { v = tests[i]; for (j = i - 1; j >= 1 && tests[j] > v; j--) tests[j + 1] = tests[j]; tests[j + 1] = v }
    for (ti = 1; ti <= nt; ti++) {
        t = tests[ti]
        for (i = 1; i <= count[t]; i++)
            for (j = i + 1; j <= count[t]; j++) {
                a = kd[t, i]; b = kd[t, j]
                if (a == "" || b == "") continue
                if (!((a, b) in combine) && !((b, a) in combine)) continue
                # along one axis, or the two sides of one object (width x
                # height): a width is not added to a y offset
                # keys of a list (len_filt[0] ... len_filt[3]) pair at one
                # index, and with a key outside the list at its first
                xi = index_of(key[t, i]); yi = index_of(key[t, j])
                if (xi != "" && yi != "" && xi != yi) continue
                if ((xi != "" && yi == "" && xi != "0") || (yi != "" && xi == "" && yi != "0")) continue
                x = axis(key[t, i]); y = axis(key[t, j])
                if (x != "" && y != "" && x != y && other_side(key[t, i]) != key[t, j]) continue
                print "pair", t, key[t, i], key[t, j], a " x " b
            }
    }
}
