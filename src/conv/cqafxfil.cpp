/*
 * cqafxfil.cpp - the fixed-filter per-depth test: vekFixedFilter at the
 * integer depths, filter by filter, against the scaled reference filter with
 * the filter's kernel written out and its normalising scale, over the
 * per-depth filter test frame (fltframe.h). The case count and the failure
 * state carry on from one kernel to the next.
 */
#include "tst.h"
#include "tstreg.h"
#include "fltframe.h"
#include "fltprint.h"
#include "fltrandom.h"
#include "fltref.h"

#include <stdio.h>

// Compares the library's built-in filters with a reference that convolves by an explicit integer
// kernel and multiplies by a scale. tFixedFilter reads the parameters and a filter selection,
// seeds, draws one geometry and hands it to tFixedFilterDepth. That function walks the kernel
// table, makes a library kernel from each selected row and runs the frame, which calls back into
// fixCall and fixReference through a FixRun record. The parameters and the selection are static,
// so they must be read before the walk begins.
static const int FunctType[] = {0, 1, 2, 3, 4, 5, 6};
static const char* const FunctDescr[] = {"Depth=1U", "Depth=8U", "Depth=8S",
                                         "Depth=16U", "Depth=16S", "Depth=32S"};
static const int fixDepths[] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U,
                                VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};

/* The fixed kernels in the order of the library's filter values. */
typedef struct {
    // The array has room for 5x5 values; a 3x3 kernel uses the first nine and the rest are zero.
    // One n and one anchor suffice, since the kernels are square with the anchor at the centre.
    const char* name;
    int n, anchor;
    int values[25];
    double scale;
} FixKernel;

#define FIX_KERNELS 11

// The row index is the filter number passed to vekFixedFilter, so reordering rows would compare a
// filter with another one's kernel. Where the values add up to something other than 0, the scale
// is the reciprocal of that sum: 16 for gaussian3, 571 for gaussian5, and 16 - 8 = 8 for sharpen3.
// The others add up to 0 and keep a scale of 1.
static const FixKernel fixKernels[FIX_KERNELS] = {
    {"prewitt3V", 3, 1, {-1, 0, 1, -1, 0, 1, -1, 0, 1}, 1.0},
    {"prewitt3H", 3, 1, {1, 1, 1, 0, 0, 0, -1, -1, -1}, 1.0},
    {"sobel3V", 3, 1, {-1, 0, 1, -2, 0, 2, -1, 0, 1}, 1.0},
    {"sobel3H", 3, 1, {1, 2, 1, 0, 0, 0, -1, -2, -1}, 1.0},
    {"laplasian3", 3, 1, {-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1.0},
    {"laplasian5", 5, 2,
     {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20, 6, -4, -3, 0, 6, 0, -3, -1, -3, -4, -3, -1},
     1.0},
    {"gaussian3", 3, 1, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 1.0 / 16},
    {"gaussian5", 5, 2,
     {2, 7, 12, 7, 2, 7, 31, 52, 31, 7, 12, 52, 127, 52, 12, 7, 31, 52, 31, 7, 2, 7, 12, 7, 2},
     1.0 / 571},
    {"hipass3", 3, 1, {-1, -1, -1, -1, 8, -1, -1, -1, -1}, 1.0},
    {"hipass5", 5, 2,
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
      -1, -1},
     1.0},
    {"sharpen3", 3, 1, {-1, -1, -1, -1, 16, -1, -1, -1, -1}, 1.0 / 8},
};

static FltFrameParams fixParams;
/* "&nFix": 0 every kernel, k only the kernel at k - 1. */
static int fixSelect;

// Carries both sides of a comparison: the library is given the filter number, the reference the
// kernel and scale.
typedef struct {
    int filter;
    VekConvKernel* kernel;
    double scale;
} FixRun;

// Passes the library's return value on to the frame.
static int fixCall(const VekImage* src, VekImage* dst, void* ctx)
{
    const FixRun* r = (const FixRun*)ctx;
    return vekFixedFilter(src, dst, r->filter);
}

// Without a case for its depth a call would leave dst unwritten, so this switch has to cover what
// fixDepths holds.
static void fixReference(const VekImage* src, VekImage* dst, int depth, void* ctx)
{
    const FixRun* r = (const FixRun*)ctx;
    switch (depth) {
    case VEK_DEPTH_1U: fltScaledFilterRef1U(src, dst, r->kernel, r->scale); break;
    case VEK_DEPTH_8U: fltScaledFilterRef8U(src, dst, r->kernel, r->scale); break;
    case VEK_DEPTH_8S: fltScaledFilterRef8S(src, dst, r->kernel, r->scale); break;
    case VEK_DEPTH_16U: fltScaledFilterRef16U(src, dst, r->kernel, r->scale); break;
    case VEK_DEPTH_16S: fltScaledFilterRef16S(src, dst, r->kernel, r->scale); break;
    case VEK_DEPTH_32S: fltScaledFilterRef32S(src, dst, r->kernel, r->scale); break;
    case VEK_DEPTH_32F: fltScaledFilterRef32F(src, dst, r->kernel, r->scale); break;
    }
}

static void fixPrintKernels(void* ctx)
{
    fltPrintKernel(((const FixRun*)ctx)->kernel, 1);
}

/* The depth driver: every selected kernel through the grid, one state. */
static int tFixedFilterDepth(int depth, const FltGeometry* g)
{
    FltFrameState st;
    fltFrameStart(&st);
    for (int f = 0; f < FIX_KERNELS; ++f) {
        // The selection counts from 1, so 3 runs just the row at index 2, sobel3V.
        if (fixSelect != 0 && fixSelect != f + 1) continue;
        const FixKernel* k = &fixKernels[f];
        FixRun run = {f, NULL, k->scale};
        // The shift is 0 because the normalising is left to the scale; a shift could not express a
        // divisor such as 571.
        run.kernel = vekCreateConvKernel(k->n, k->n, k->anchor, k->anchor, k->values, 0);
        if (!run.kernel) continue;
        // The record and the callbacks live for one pass of the loop, and the kernel is deleted
        // only after the grid has finished with it.
        FltFilterOps ops = {k->name, fixCall, fixReference, fixPrintKernels, &run,
                            0, NULL, NULL, NULL};
        fltFrameGrid(depth, g, &ops, &fixParams, &st);
        vekDeleteConvKernel(run.kernel);
    }
    return fltFrameEnd(&st);
}

static int tFixedFilter(intptr_t arg)
{
    const int which = *(const int*)arg;
    FltFrameParams* p = &fixParams;
    if (!fltFrameReadFirst(p)) return TST_WARNING;
    // Asks again until the number lies between 0 and FIX_KERNELS; -1 or 12 is turned down.
    // tstReadRetry, given the running count of tries, decides whether another attempt is made, and
    // the flush puts the message out before the next question.
    int tries = 0;
    for (;;) {
        char help[64];
        snprintf(help, sizeof help, "number of fixed kernel [1..%d]", FIX_KERNELS);
        if (!tstReadInt(&fixSelect, "&nFix", "0", help)) return TST_WARNING;
        if (fixSelect >= 0 && fixSelect <= FIX_KERNELS) break;
        printf("input true value, please!\n");
        fflush(stdout);
        if (!tstReadRetry(&tries, "&nFix")) return TST_WARNING;
    }
    fltFrameClampCount(p);
    if (!fltFrameReadLast(p)) return TST_WARNING;
    fltFrameSeed(p);

    FltGeometry g;
    g.srcHeight = fltRandomInRange(50, 100);
    g.srcWidth = fltRandomInRange(50, 100);
    // The destination is drawn no smaller than the source in either direction.
    g.dstHeight = fltRandomInRange(g.srcHeight, 100);
    g.dstWidth = fltRandomInRange(g.srcWidth, 100);
    g.roiX = fltRandomInRange(0, 10);
    g.roiY = fltRandomInRange(0, 10);
    // Leaves one row and one column beyond the region: a height of 80 with an offset of 10 gives
    // 69 rows, 10 to 78. At the smallest height, 50, the region still has 39 rows.
    g.roiHeight = g.dstHeight - g.roiY - 1;
    g.roiWidth = g.dstWidth - g.roiX - 1;

    int result = TST_OK;
    // A number outside the table runs no filter and keeps TST_OK.
    if (which >= 0 && which <= 6) result = tFixedFilterDepth(fixDepths[which], &g);
    fltFrameVerdict(result, 1);
    return result;
}

void tstRegCqafxfil(void)
{
    // The address registered is that of a static array element, so it stays valid when the test
    // body reads it later.
    for (int j = 0; j < 6; ++j)
        tstRegisterTestArg("vekFixedFilter", FunctDescr[j], "Algorithm",
                           (TstBody)(void (*)(void))tFixedFilter, (intptr_t)&FunctType[j],
                           "tFixedFilter(&FunctType[j])", __FILE__, __LINE__, 1);
}
