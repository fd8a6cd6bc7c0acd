/*
 * cqablur.cpp - the blur test: vekBlur at every depth against the scaled
 * reference filter with an all-ones kernel and the scale 1 / (columns x
 * rows), over the per-depth filter test frame (fltframe.h).
 */
#include "tst.h"
#include "tstreg.h"
#include "fltframe.h"
#include "fltrandom.h"
#include "fltref.h"

// Runs vekBlur and a scaled reference filter over the same images, one registered test per depth.
// tBlur reads the parameters, seeds the generator and draws kernel, anchor and geometry;
// tBlurDepth then builds an all-ones kernel and hands the frame two callbacks, blurCall and
// blurReference, which share one BlurKernel as context. The parameters live in the static
// blurParams, so they must be read before the grid runs.
static const int FunctType[] = {0, 1, 2, 3, 4, 5, 6};
static const char* const FunctDescr[] = {"Depth=1U", "Depth=8U", "Depth=8S", "Depth=16U",
                                         "Depth=16S", "Depth=32S", "Depth=32F"};
// Runs parallel to FunctType and FunctDescr: index 4 is 16S in each, so a new depth must go into
// all three at the same place.
static const int blurDepths[] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U,
                                 VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};

/* The parameters, read anew by every run. */
static FltFrameParams blurParams;

// The context of both callbacks: blurCall uses the sizes and anchor, blurReference the kernel and
// scale, and both must describe the same filter.
typedef struct {
    int nCols, nRows, anchorX, anchorY;
    VekConvKernel* kernel;
    double scale;
} BlurKernel;

static int blurCall(const VekImage* src, VekImage* dst, void* ctx)
{
    const BlurKernel* k = (const BlurKernel*)ctx;
    vekBlur(src, dst, k->nCols, k->nRows, k->anchorX, k->anchorY);
    return 0;
}

static void blurReference(const VekImage* src, VekImage* dst, int depth, void* ctx)
{
    const BlurKernel* k = (const BlurKernel*)ctx;
    // The reference functions are typed per depth, hence the switch; a depth without a case would
    // leave dst unwritten.
    switch (depth) {
    case VEK_DEPTH_1U: fltScaledFilterRef1U(src, dst, k->kernel, k->scale); break;
    case VEK_DEPTH_8U: fltScaledFilterRef8U(src, dst, k->kernel, k->scale); break;
    case VEK_DEPTH_8S: fltScaledFilterRef8S(src, dst, k->kernel, k->scale); break;
    case VEK_DEPTH_16U: fltScaledFilterRef16U(src, dst, k->kernel, k->scale); break;
    case VEK_DEPTH_16S: fltScaledFilterRef16S(src, dst, k->kernel, k->scale); break;
    case VEK_DEPTH_32S: fltScaledFilterRef32S(src, dst, k->kernel, k->scale); break;
    case VEK_DEPTH_32F: fltScaledFilterRef32F(src, dst, k->kernel, k->scale); break;
    }
}

/* The depth driver: the kernel set-up, the grid, the closing lines. */
static int tBlurDepth(int depth, const FltGeometry* g, int nRows, int nCols, int anchorX,
                      int anchorY)
{
    int* values = (int*)vekMalloc(nCols * nRows * (int)sizeof(int));
    if (!values) return -1;
    for (int i = 0; i < nCols * nRows; ++i) values[i] = 1;
    // With 3 columns and 4 rows the scale is 1 / 12: over a flat area of 60 the ones kernel sums
    // to 720, which scales back to 60.
    BlurKernel k = {nCols, nRows, anchorX, anchorY, NULL, 1.0 / (nCols * nRows)};
    k.kernel = vekCreateConvKernel(nCols, nRows, anchorX, anchorY, values, 0);
    FltFrameState st;
    fltFrameStart(&st);
    if (k.kernel) {
        FltFilterOps ops = {"blur", blurCall, blurReference, NULL, &k, 0, NULL, NULL, NULL};
        fltFrameGrid(depth, g, &ops, &blurParams, &st);
    }
    vekDeleteConvKernel(k.kernel);
    vekFree(values);
    return fltFrameEnd(&st);
}

static int tBlur(intptr_t arg)
{
    // The argument is the address of a FunctType entry, not the index itself; the array is static,
    // so the address stays valid after registration.
    const int which = *(const int*)arg;
    FltFrameParams* p = &blurParams;
    if (!fltFrameReadFirst(p) || !fltFrameReadLast(p)) return TST_WARNING;
    fltFrameClampCount(p);
    fltFrameSeed(p);

    // The order of these draws matters: moving one changes which number each variable gets from
    // the same seed.
    int nCols = fltRandomInRange(2, 6);
    int nRows = fltRandomInRange(2, 6);
    int anchorY = fltRandomInRange(1, nRows - 1);
    int anchorX = fltRandomInRange(1, nCols - 1);
    FltGeometry g;
    g.srcHeight = fltRandomInRange(50, 100);
    g.srcWidth = fltRandomInRange(50, 100);
    g.dstHeight = fltRandomInRange(50, 100);
    g.dstWidth = fltRandomInRange(50, 100);
    // The region is at least as large as the kernel, and its offset is drawn from what is left:
    // with dstWidth 80 and roiWidth 30, roiX has the range 0 to 50.
    g.roiWidth = fltRandomInRange(nCols, g.dstWidth);
    g.roiHeight = fltRandomInRange(nRows, g.dstHeight);
    g.roiX = fltRandomInRange(0, g.dstWidth - g.roiWidth);
    g.roiY = fltRandomInRange(0, g.dstHeight - g.roiHeight);

    int result = TST_OK;
    if (which >= 0 && which <= 6)
        result = tBlurDepth(blurDepths[which], &g, nRows, nCols, anchorX, anchorY);
    fltFrameVerdict(result, 0);
    return result;
}

void tstRegCqablur(void)
{
    for (int j = 0; j < 7; ++j)
        tstRegisterTestArg("vekBlur", FunctDescr[j], "Algorithm", (TstBody)(void (*)(void))tBlur,
                           (intptr_t)&FunctType[j],
                           "tBlur(&FunctType[j])", __FILE__, __LINE__, 1);
}
