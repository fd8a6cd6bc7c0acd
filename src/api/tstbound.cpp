/*
 * tstbound.cpp - the largest usable values of the size and count bounds
 * and loop steps that tests read, and the read that refuses the others.
 *
 * A test's loops run "for (v = first; v <= bound; v += step)" over int
 * counters, and its images take their sides from such loops. A bound so
 * large that the counter would have to pass the int range never ends the
 * loop, and a side whose row or image size does not fit the header's int
 * fields cannot be made at all; both are refused here, in one place, so
 * that every smaller value, however long its run, stays as asked.
 */
#include "tstcore.h"
#include "tstread.h"

#include <algorithm>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* Padding a row may take beyond its pixels: rows are padded to at most 32
   bytes, once per plane in plane order. */
#define TSTBOUND_ROW_SLACK 128

/* The row size of side pixels of pixelBytes each, with padding. */
static int64_t tstboundRowBytes(int64_t side, int pixelBytes)
{
    return side * pixelBytes + TSTBOUND_ROW_SLACK;
}

static int tstboundFits(int64_t side, int pixelBytes, int64_t rows)
{
    int64_t row = tstboundRowBytes(side, pixelBytes);
    return row <= INT_MAX && row * (rows > 0 ? rows : side) <= INT_MAX;
}

int tstSideHigh(int pixelBytes, int rows)
{
    if (pixelBytes < 1) pixelBytes = 1;
    int64_t lo = 0, hi = INT_MAX;
    while (lo < hi) {
        int64_t mid = lo + (hi - lo + 1) / 2;
        if (tstboundFits(mid, pixelBytes, rows))
            lo = mid;
        else
            hi = mid - 1;
    }
    return (int)lo;
}

static int tstboundAtLeastOne(int n) { return n > 0 ? n : 1; }

static int tstboundMin(int a, int b) { return a < b ? a : b; }

int tstReachHigh(const TstReach* reach, int kind)
{
    /* A loop stepping by one ends only below INT_MAX. */
    const int loopHigh = INT_MAX - 1;
    const int last = reach->largestEnd > 0 ? reach->largestEnd : 0;
    if (kind == TST_REACH_NONE) return INT_MAX;
    if (kind == TST_REACH_STEP) return INT_MAX - last;
    if (kind == TST_REACH_TILE)
        return reach->tileProducts ? INT_MAX / 8 / tstboundAtLeastOne(last)
                                   : (INT_MAX - last) / 8;
    if (kind == TST_REACH_LOOP || reach->sampleBytes <= 0) return loopHigh;
    const int w = tstboundAtLeastOne(reach->width);
    const int h = tstboundAtLeastOne(reach->height);
    const int n = tstboundAtLeastOne(reach->channels);
    const int pixel = (int)std::min<int64_t>((int64_t)reach->sampleBytes * n, INT_MAX);
    switch (kind) {
    case TST_REACH_WIDTH:
        return tstboundMin(loopHigh, tstSideHigh(pixel, h));
    case TST_REACH_SIDE:
        return tstboundMin(loopHigh, tstSideHigh(pixel, 0));
    case TST_REACH_HEIGHT: {
        int64_t rows = INT_MAX / tstboundRowBytes(w, pixel);
        return tstboundMin(loopHigh, (int)rows);
    }
    case TST_REACH_CHANNELS: {
        /* In plane order every channel is a plane of h rows, each padded
           by up to 32 bytes: channels x h x (w x bytes + 32) within an int
           holds for either order. */
        int64_t planeRow = (int64_t)w * reach->sampleBytes + 32;
        int64_t channels = INT_MAX / h / planeRow;
        return tstboundMin(loopHigh, (int)(channels < INT_MAX ? channels : INT_MAX));
    }
    }
    return loopHigh;
}

int tstReadBound(int* value, const char* name, const char* def,
                 const char* help, int low, int high)
{
    const char* key = name && (name[0] == '&' || name[0] == ' ') ? name + 1 : name;
    int tries = 0;
    for (;;) {
        if (!tstReadInt(value, name, def, help)) return 0;
        if (*value >= low && *value <= high) return 1;
        if (*value < low)
            tstPrintf("?-w-TST-Read: %s=%d is refused: this test takes %d or more\n",
                      key ? key : "", *value, low);
        else
            tstPrintf("?-w-TST-Read: %s=%d is refused: at most %d keeps this test's"
                      " loops and images within the int range\n",
                      key ? key : "", *value, high);
        if (!tstReadRetry(&tries, name)) return 0;
    }
}

int tstReadReach(int* value, const char* name, const char* def,
                 const char* help, int low, int kind, TstReach* reach)
{
    if (!tstReadBound(value, name, def, help, low, tstReachHigh(reach, kind)))
        return 0;
    const int v = *value;
    switch (kind) {
    case TST_REACH_WIDTH:
        if (v > reach->width) reach->width = v;
        break;
    case TST_REACH_HEIGHT:
        if (v > reach->height) reach->height = v;
        break;
    case TST_REACH_SIDE:
        if (v > reach->width) reach->width = v;
        if (v > reach->height) reach->height = v;
        break;
    case TST_REACH_CHANNELS:
        if (v > reach->channels) reach->channels = v;
        break;
    }
    if (kind != TST_REACH_NONE && kind != TST_REACH_STEP && kind != TST_REACH_TILE
        && v > reach->largestEnd)
        reach->largestEnd = v;
    return 1;
}

/* The value of the row named name among the first n of the table; 0 when
   there is none. */
static int tstboundValueOf(const TstBoundParam* table, int n, const int* values,
                           const char* name)
{
    for (int i = 0; i < n; i++)
        if (strcmp(table[i].name, name) == 0) return values[i];
    return 0;
}

/* Row i, an offset: 0 .. the largest side of its range less one.  The
   range's sides are first, first + step, ... up to last (read before it,
   each 2 or more, the step 1 or more); an empty range (first above last)
   leaves last, and its test ends naming the range. */
static int tstboundReadOffset(const TstBoundParam* table, int i, int* values)
{
    const int isY = table[i].kind == TST_REACH_YOFFSET;
    const char* const keys[3] = {isY ? "&hmin" : "&wmin", isY ? "&hmax" : "&wmax",
                                 isY ? "&hstep" : "&wstep"};
    const int first = tstboundValueOf(table, i, values, keys[0]);
    const int last = tstboundValueOf(table, i, values, keys[1]);
    const int step = tstboundValueOf(table, i, values, keys[2]);
    int64_t widest = last;
    if (first <= last && step > 0) widest = first + ((int64_t)last - first) / step * step;
    char rule[192];
    snprintf(rule, sizeof rule,
             "a ROI offset is 0 to %lld, for a ROI to fit the widest image of %s=%d to %s=%d"
             " by %s=%d (%lld pixels)",
             (long long)(widest - 1), keys[0] + 1, first, keys[1] + 1, last, keys[2] + 1, step,
             (long long)widest);
    return tstReadWithin(&values[i], table[i].name, table[i].def, table[i].help, 0,
                         (int)(widest - 1), rule);
}

int tstReadBoundTable(int* values, const TstBoundParam* table, int n,
                      TstReach* reach)
{
    for (int i = 0; i < n; i++) {
        const TstBoundParam* row = &table[i];
        const int read = row->kind == TST_REACH_XOFFSET || row->kind == TST_REACH_YOFFSET
                             ? tstboundReadOffset(table, i, values)
                             : tstReadReach(&values[i], row->name, row->def, row->help,
                                            row->bound, row->kind, reach);
        if (!read) return 0;
    }
    return 1;
}

int tstImageFits(int64_t width, int64_t height, int pixelBits)
{
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    if (pixelBits < 1) pixelBits = 1;
    /* Sides beyond the int range never fit; below it the row is counted
       in 64 bits without wrapping. */
    if (width > INT_MAX || height > INT_MAX) return 0;
    int64_t row = (width * pixelBits + 7) / 8 + TSTBOUND_ROW_SLACK;
    return row <= INT_MAX && height <= INT_MAX / row;
}

int tstReadRoiValue(int* value, const char* name, const char* def, const char* help, int low)
{
    const char* key = name && (name[0] == '&' || name[0] == ' ') ? name + 1 : name;
    int tries = 0;
    for (;;) {
        if (!tstReadInt(value, name, def, help)) return 0;
        if (*value >= low) return 1;
        tstPrintf("?-w-TST-Read: %s=%d is refused: a ROI %s is %d or more\n", key ? key : "",
                  *value, low ? "side" : "offset", low);
        if (!tstReadRetry(&tries, name)) return 0;
    }
}

int tstReadBoundText(char* buffer, int size, const char* name, const char* def,
                     const char* help, TstTextRead read, TstTextCheck check,
                     const void* context)
{
    const char* key = name && (name[0] == '&' || name[0] == ' ') ? name + 1 : name;
    int tries = 0;
    for (;;) {
        if (!read(buffer, size, name, def, help)) return 0;
        char item[128] = "", reason[256] = "";
        if (check(buffer, context, item, (int)sizeof item, reason, (int)sizeof reason))
            return 1;
        tstPrintf("?-w-TST-Read: %s=%s is refused: %s\n", key ? key : "", item, reason);
        if (!tstReadRetry(&tries, name)) return 0;
    }
}

int tstLayoutFits(int64_t width, int64_t height, int pixelBits, int planes, int align)
{
    if (width < 1 || height < 1 || width > INT_MAX || height > INT_MAX) return 0;
    if (align < 1) align = 1;
    int64_t row = (width * pixelBits + 7) / 8;
    row = (row + align - 1) / align * align;
    return row <= INT_MAX && height <= INT_MAX / row
           && row * height <= INT_MAX / (planes > 0 ? planes : 1);
}

int tstTilesFit(int64_t width, int64_t height, int tileW, int tileH, int64_t pixelBytes)
{
    if (tileW < 1 || tileH < 1) return 0;
    if (pixelBytes < 1) pixelBytes = 1;
    const int64_t across = width > 0 ? (width + tileW - 1) / tileW : 1;
    const int64_t down = height > 0 ? (height + tileH - 1) / tileH : 1;
    /* Both spans are below 2^32: their products are taken only within an
       int. */
    const int64_t span = across * tileW;
    if (span > INT_MAX / pixelBytes) return 0;
    const int64_t row = span * pixelBytes;
    return down * tileH <= INT_MAX / row;
}

int tstReadWithin(int* value, const char* name, const char* def, const char* help, int low,
                  int high, const char* rule)
{
    const char* key = name && (name[0] == '&' || name[0] == ' ') ? name + 1 : name;
    int tries = 0;
    for (;;) {
        if (!tstReadInt(value, name, def, help)) return 0;
        if (*value >= low && *value <= high) return 1;
        tstPrintf("?-w-TST-Read: %s=%d is refused: %s\n", key ? key : "", *value, rule);
        if (!tstReadRetry(&tries, name)) return 0;
    }
}

int tstReadSomeBits(int* mask, const char* name, const char* choices, const char* def,
                    const char* help, const char* what)
{
    const char* key = name && (name[0] == '&' || name[0] == ' ') ? name + 1 : name;
    int tries = 0;
    for (;;) {
        if (!tstReadBits(mask, name, choices, def, help)) return 0;
        if (*mask != 0) return 1;
        tstPrintf("?-w-TST-Read: %s= is refused: it sets no %s, and at least one is needed\n",
                  key ? key : "", what);
        if (!tstReadRetry(&tries, name)) return 0;
    }
}

/* How far v lies from its default d, both 1 or more, as a ratio. */
static double tstboundFromDefault(int v, const char* d)
{
    const double a = v, b = atoi(d) > 0 ? atoi(d) : 1;
    return a > b ? a / b : b / a;
}

/* 1 when the width is the side to refuse of two that make too large an
   image (the other is most likely its default). */
static int tstboundBlameWidth(int w, int h, const TstSides* s)
{
    if (!s->fits(w, 1)) return 1;
    if (!s->fits(1, h)) return 0;
    return tstboundFromDefault(w, s->wDef) >= tstboundFromDefault(h, s->hDef);
}

int tstReadSides(int* w, int* h, const TstSides* s)
{
    const int multiple = s->multiple > 0 ? s->multiple : 1;
    for (int tries = 0;;) {
        if (!tstReadWithin(w, s->wKey, s->wDef, s->wHelp, 1, INT_MAX, s->sideRule)
            || !tstReadWithin(h, s->hKey, s->hDef, s->hHelp, 1, INT_MAX, s->sideRule))
            return 0;
        const char* key;
        if (!s->fits(*w, *h)) {
            const int wide = tstboundBlameWidth(*w, *h, s);
            key = wide ? s->wKey : s->hKey;
            tstPrintf("?-w-TST-Read: %s=%d is refused: this test keeps %s of %dx%d pixels of %s "
                      "within 2 GB\n", key + 1, wide ? *w : *h, s->what, *w, *h, s->pixels);
        } else if (*w % multiple || *h % multiple) {
            const int wide = *w % multiple != 0;
            key = wide ? s->wKey : s->hKey;
            tstPrintf("?-w-TST-Read: %s=%d is refused: %s side is a multiple of %d\n", key + 1,
                      wide ? *w : *h, s->what, multiple);
        } else {
            return 1;
        }
        if (!tstReadRetry(&tries, key)) return 0;
    }
}
