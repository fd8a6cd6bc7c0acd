/*
 * cnvparms.cpp - parameters, kernel draw and geometry draw of the 2-D
 * convolution tests.
 */
#include "cnvparms.h"
#include "fltrandom.h"
#include "tst.h"
#include "tstread.h"
#include "tstrand.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#define CNV_OUT (TW_RUN | TW_CON | TW_SUM)

namespace {

struct IntParm {
    const char* name;
    int CnvSettings::*field;
    const char* normal;   /* default outside big-kernel mode; NULL: not read */
    const char* big;      /* default in big-kernel mode */
};

/* The first four are the source side bounds. */
const IntParm kSizes[] = {
    {"&Width_L", &CnvSettings::widthL, "16", "2"},
    {"&Width_H", &CnvSettings::widthH, "32", "3"},
    {"&Height_L", &CnvSettings::heightL, "16", "2"},
    {"&Height_H", &CnvSettings::heightH, "32", "3"},
    {"&Size_Kern_L", &CnvSettings::sizeKernL, "2", "7"},
    {"&Size_Kern_H", &CnvSettings::sizeKernH, "7", "7"},
    {"&Big_Kern_AnchorX", &CnvSettings::bigAnchorX, NULL, "3"},
    {"&Big_Kern_AnchorY", &CnvSettings::bigAnchorY, NULL, "3"},
    {"&Kern_Amp_L", &CnvSettings::ampL, "7", "7"},
    {"&Kern_Amp_H", &CnvSettings::ampH, "7", "7"},
    {"&Roi_Off", &CnvSettings::roiOff, "10", "0"},
    {"&Dst_Width_H", &CnvSettings::dstWidthH, NULL, "16"},
    {"&Dst_Height_H", &CnvSettings::dstHeightH, NULL, "16"},
};

/* The largest side bound: every case makes, fills and compares whole
   images, and the floating-point test alone over destinations of about
   128 x 128 takes three minutes; past this a typed bound would run for
   hours (the generator draws sides up to 32767). */
const int kSideMost = 256;

/* Reads a value within low..high, its default moved into that range when an
   earlier answer left it outside: a default alone never makes the test
   give up. */
int cnvReadWithin(const IntParm* p, int* value, const char* def, int low, int high,
                  const char* rule)
{
    char within[16];
    const int d = atoi(def);
    snprintf(within, sizeof within, "%d", d < low ? low : d > high ? high : d);
    return tstReadWithin(value, p->name, within, "", low, high, rule);
}

/* A kernel side below 1 is one the library refuses whatever is drawn
   between the two sides. The image sides are drawn between their two
   bounds (a low bound at or above the high one gives the high one), the
   destination's from the source's up, and every case gives the source and
   the destination a ROI that ends one pixel short of the side, at an
   offset drawn below Roi_Off: a side of 1, or an offset that leaves no
   pixel in the smallest side drawn, makes a ROI of no pixels, which the
   library refuses. All of them are refused here, naming the rule. */
int cnvReadSize(const CnvSettings* s, const IntParm* p, int* value, const char* def)
{
    if (p->field == &CnvSettings::sizeKernL || p->field == &CnvSettings::sizeKernH)
        return tstReadWithin(value, p->name, def, "", 1, INT_MAX, "a kernel side is 1 or more");
    if (p->field == &CnvSettings::bigAnchorX || p->field == &CnvSettings::bigAnchorY) {
        /* The big kernel's anchor is taken as typed, and libvek refuses
           one outside the kernel: every drawn side is at least the
           smaller of the two side bounds (the upper one held to 32). */
        const int high = s->sizeKernH < 32 ? s->sizeKernH : 32;
        const int side = s->sizeKernL < high ? s->sizeKernL : high;
        char rule[96];
        snprintf(rule, sizeof rule, "the anchor lies in a kernel of Size_Kern_L=%d to"
                 " Size_Kern_H=%d, 0 to %d", s->sizeKernL, s->sizeKernH, side - 1);
        return cnvReadWithin(p, value, def, 0, side - 1, rule);
    }
    if (p->field == &CnvSettings::widthL || p->field == &CnvSettings::widthH
        || p->field == &CnvSettings::heightL || p->field == &CnvSettings::heightH) {
        char rule[128];
        snprintf(rule, sizeof rule, "an image side bound is 2 to %d: a side of 1 leaves its"
                 " ROI no pixel, and larger images take hours", kSideMost);
        return tstReadWithin(value, p->name, def, "", 2, kSideMost, rule);
    }
    if (p->field == &CnvSettings::roiOff) {
        /* The smallest side any draw gives is the smallest source side
           bound read before: named, as it may be what was typed. */
        const IntParm* side = &kSizes[0];
        for (int i = 1; i < 4; i++)
            if (s->*kSizes[i].field < s->*side->field) side = &kSizes[i];
        const int least = s->*side->field;
        char rule[160];
        snprintf(rule, sizeof rule, "the ROI offsets are drawn below it, and a ROI keeps a"
                 " pixel in the smallest side drawn, %s=%d: 0 to %d", side->name + 1, least,
                 least - 1);
        return cnvReadWithin(p, value, def, 0, least - 1, rule);
    }
    if (p->field == &CnvSettings::dstWidthH || p->field == &CnvSettings::dstHeightH) {
        /* The destination's side is drawn from the source's up to this
           bound, or is this bound where it is the smaller. */
        const int low = (s->roiOff > 1 ? s->roiOff : 1) + 1;
        char rule[160];
        snprintf(rule, sizeof rule, "a destination side bound is %d to %d: a ROI at an"
                 " offset drawn below Roi_Off=%d keeps a pixel", low, kSideMost, s->roiOff);
        return cnvReadWithin(p, value, def, low, kSideMost, rule);
    }
    return tstReadInt(value, p->name, def, "");
}

}  // namespace

int cnvReadParams(CnvSettings* s, int depthTest, int fp, int tableSize)
{
    int ask = 0;
    if (!tstReadSelect(&s->run.bigKernel, "&Y_BigKernel", "/N/Y", "N",
                       "Y - the kernel is more than an image"))
        return 0;
    if (!tstReadSelect(&ask, "&Y_Param", "/N/Y", "N",
                       "Y - choice of parameters of the kernel and image"))
        return 0;
    const int big = s->run.bigKernel == 1;
    if (big) tstWrite(CNV_OUT, "The testing with the kernel is more than image\n");
    for (const IntParm& p : kSizes) {
        const char* def = big ? p.big : p.normal;
        if (!def) continue;
        if (ask == 1) {
            if (!cnvReadSize(s, &p, &(s->*p.field), def)) return 0;
        } else {
            s->*p.field = atoi(def);
        }
    }
    if (s->sizeKernH > 32) s->sizeKernH = 32;
    if (!depthTest) return 1;

    if (!tstReadSelect(&s->run.silence, "&Y_Silence", "/N/Y", "Y", "Y - silence mode")) return 0;
    int border = 0;
    if (!tstReadSelect(&border, "&Y_Border", "/N/Y", big ? "Y" : "N",
                       "Y - testing with a modification of a border"))
        return 0;
    s->run.borderCount = border == 1 ? 4 : 1;
    if (border == 1) tstWrite(CNV_OUT, "The testing with a modification of a border\n");
    FltFrameParams* f = &s->run.frame;
    if (!tstReadSelect(&f->showImage, "&Show_Image", "/Y/N", "N",
                       "Y-You can see image on the screen,N-no"))
        return 0;
    if (!tstReadInt(&f->wasTime, "&WasTime", "0",
                    fp ? "value to initialize srand()" : "used to generate random values"))
        return 0;
    if (f->wasTime == 0) f->wasTime = (int)(unsigned)time(NULL);
    s->seed = f->wasTime;
    if (fp)
        tstWrite(CNV_OUT, "Test run with %d value initialized srand()\n", s->seed);
    else
        tstWrite(CNV_OUT, "WasTime = %d\n", s->seed);
    char help[64], def[16];
    snprintf(help, sizeof help, "number of kernel [1..%d]", tableSize);
    snprintf(def, sizeof def, "%d", big ? tableSize : 0);
    if (!tstReadInt(&s->run.nKernel, "&N_Kernel", def, help)) return 0;
    if (s->run.nKernel < 0) s->run.nKernel = 1;
    if (s->run.nKernel > tableSize) s->run.nKernel = tableSize;
    if (!tstReadInt(&f->nFuncCall, "&N_Func_Call", "0", "number of function call")) return 0;
    fltFrameClampCount(f);
    return fltFrameReadLast(f);
}

void cnvDrawKernel(const CnvSettings* s, CnvDrawn* k)
{
    tstSrand((unsigned)s->seed);
    k->nRows = fltRandomInRange(s->sizeKernL, s->sizeKernH);
    k->nCols = fltRandomInRange(s->sizeKernL, s->sizeKernH);
    if (s->run.bigKernel == 1) {
        k->anchorX = s->bigAnchorX;
        k->anchorY = s->bigAnchorY;
    } else {
        k->anchorX = fltRandomInRange(0, k->nCols - 1);
        k->anchorY = fltRandomInRange(0, k->nRows - 1);
    }
    k->sum = 0;
    int n = k->nCols * k->nRows;
    if (n > 32 * 32) n = 32 * 32;
    /* -INT_MIN is past an int, and so past any upper bound: the draw then
       returns that bound, as it does for INT_MAX. */
    const int low = s->ampL == INT_MIN ? INT_MAX : -s->ampL;
    for (int i = n - 1; i >= 0; i--) {
        k->values[i] = fltRandomInRange(low, s->ampH);
        k->sum += k->values[i];
    }
}

void cnvDrawGeometry(const CnvSettings* s, FltGeometry* g)
{
    const int big = s->run.bigKernel == 1;
    g->srcWidth = fltRandomInRange(s->widthL, s->widthH);
    g->srcHeight = fltRandomInRange(s->heightL, s->heightH);
    g->dstWidth = fltRandomInRange(g->srcWidth, big ? s->dstWidthH : s->widthH);
    g->dstHeight = fltRandomInRange(g->srcHeight, big ? s->dstHeightH : s->heightH);
    g->roiX = fltRandomInRange(0, s->roiOff);
    g->roiY = fltRandomInRange(0, s->roiOff);
    /* The reader holds the sides to 2..256 and the offsets a pixel short
       of every side drawn: each ROI side is 1 or more. */
    g->roiWidth = g->dstWidth - g->roiX - 1;
    g->roiHeight = g->dstHeight - g->roiY - 1;
}

int checkKernelValue(int given, int readBack, const char* field)
{
    if (given == readBack) return 1;
    tstWrite(CNV_OUT, "different %s: it is %d  instead of %d\n", field, readBack, given);
    return 0;
}
