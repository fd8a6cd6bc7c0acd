/*
 * cqacsep2.cpp - the separable convolution per-depth test: vekConvolveSep2D
 * at the integer depths against the reference convolution with the kernel
 * that the row and column kernels make together, over the per-depth filter
 * test frame (fltframe.h). Each test runs the frame three times: with both
 * kernels, with the row kernel alone and with the column kernel alone.
 */
#include "tst.h"
#include "tstreg.h"
#include "fltframe.h"
#include "fltprint.h"
#include "fltrandom.h"
#include "fltref.h"

// Compares the library's separable convolution with an ordinary 2-D reference convolution at one
// integer depth per test. tSep2d reads the parameters, seeds, then draws two 1-D kernels and an
// image geometry, and builds the 2-D kernel equal to applying both. It packs the kernels into
// three SepRun records and passes each to tSep2dDepth, where the frame calls back into sepCall for
// the tested result and sepReference for the expected one. The record travels through the frame as
// the untyped ctx pointer, so the callbacks must cast it back to the same type.
static const int FunctType[] = {0, 1, 2, 3, 4, 5};
static const char* const FunctDescr[] = {"Depth=1U", "Depth=8U", "Depth=8S",
                                         "Depth=16U", "Depth=16S", "Depth=32S"};
static const int sepDepths[] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S,
                                VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S};

// Filled by tSep2d before any run and handed to the frame by tSep2dDepth, so the three runs share
// one set of parameters.
static FltFrameParams sepParams;

/* One run's kernels: either 1-D kernel may be absent; the reference kernel
   is the one the run's result must equal. */
typedef struct {
    // Borrowed pointers: tSep2d creates the kernels and deletes them after the last run, and
    // several records point to the same kernel.
    VekConvKernel* rowKernel;
    VekConvKernel* colKernel;
    VekConvKernel* refKernel;
} SepRun;

// An absent kernel goes to the library as NULL. The returned 0 is constant and carries nothing
// about how the call went.
static int sepCall(const VekImage* src, VekImage* dst, void* ctx)
{
    const SepRun* r = (const SepRun*)ctx;
    vekConvolveSep2D(src, dst, r->rowKernel, r->colKernel);
    return 0;
}

// The reference takes an array of kernels, so the single one is wrapped in an array of length 1. A
// depth without a case would leave dst unwritten, so a new entry in sepDepths needs a case here
// too.
static void sepReference(const VekImage* src, VekImage* dst, int depth, void* ctx)
{
    const SepRun* r = (const SepRun*)ctx;
    VekConvKernel* const kernels[1] = {r->refKernel};
    switch (depth) {
    case VEK_DEPTH_1U: fltConvolveRef1U(src, dst, kernels, 1, 0); break;
    case VEK_DEPTH_8U: fltConvolveRef8U(src, dst, kernels, 1, 0); break;
    case VEK_DEPTH_8S: fltConvolveRef8S(src, dst, kernels, 1, 0); break;
    case VEK_DEPTH_16U: fltConvolveRef16U(src, dst, kernels, 1, 0); break;
    case VEK_DEPTH_16S: fltConvolveRef16S(src, dst, kernels, 1, 0); break;
    case VEK_DEPTH_32S: fltConvolveRef32S(src, dst, kernels, 1, 0); break;
    }
}

static void sepPrintKernels(void* ctx)
{
    const SepRun* r = (const SepRun*)ctx;
    if (r->rowKernel) fltPrintKernel(r->rowKernel, 1);
    if (r->colKernel) fltPrintKernel(r->colKernel, 1);
}

static int tSep2dDepth(int depth, const FltGeometry* g, SepRun* run)
{
    FltFrameState st;
    // Each run gets a fresh state, so the three runs are counted and judged separately.
    fltFrameStart(&st);
    FltFilterOps ops = {"Convolve2DSep", sepCall, sepReference, sepPrintKernels, run,
                        0, NULL, NULL, NULL};
    fltFrameGrid(depth, g, &ops, &sepParams, &st);
    return fltFrameEnd(&st);
}

static int tSep2d(intptr_t arg)
{
    const int which = *(const int*)arg;
    FltFrameParams* p = &sepParams;
    if (!fltFrameReadFirst(p) || !fltFrameReadLast(p)) return TST_WARNING;
    fltFrameClampCount(p);
    fltFrameSeed(p);

    // The draws depend on their order: adding or moving one changes the kernels and geometry that
    // a given seed yields.
    int shiftX = fltRandomInRange(0, 3);
    int nX = fltRandomInRange(2, 6);
    // The size is at least 2, so the range from 1 to nX - 1 is not empty.
    int anchorX = fltRandomInRange(1, nX - 1);
    int shiftY = fltRandomInRange(0, 3);
    int nY = fltRandomInRange(2, 6);
    int anchorY = fltRandomInRange(1, nY - 1);
    FltGeometry g;
    g.srcHeight = fltRandomInRange(50, 100);
    g.srcWidth = fltRandomInRange(50, 100);
    g.dstHeight = fltRandomInRange(50, 100);
    g.dstWidth = fltRandomInRange(50, 100);
    // The region is at least as large as the kernel, and its offset is limited to the space left
    // over: a width of 45 in an image 60 wide allows offsets up to 15.
    g.roiWidth = fltRandomInRange(nX, g.dstWidth);
    g.roiHeight = fltRandomInRange(nY, g.dstHeight);
    g.roiX = fltRandomInRange(0, g.dstWidth - g.roiWidth);
    g.roiY = fltRandomInRange(0, g.dstHeight - g.roiHeight);

    int* rowValues = (int*)tstmAlloc(nX * (int)sizeof(int), __FILE__, __LINE__);
    int* colValues = (int*)tstmAlloc(nY * (int)sizeof(int), __FILE__, __LINE__);
    int* product = (int*)tstmAlloc(nX * nY * (int)sizeof(int), __FILE__, __LINE__);
    VekConvKernel* rowKernel = NULL;
    VekConvKernel* colKernel = NULL;
    VekConvKernel* prodKernel = NULL;
    int result = -1;
    if (rowValues && colValues && product) {
        for (int i = nX - 1; i >= 0; --i) rowValues[i] = fltRandomInRange(-10, 10);
        for (int i = nY - 1; i >= 0; --i) colValues[i] = fltRandomInRange(-10, 10);
        // The product of column and row values: row {1, 2} with column {3, 4} gives {3, 6, 4, 8}.
        // The two shifts add up for the same reason, so shifts of 1 and 2 become 3.
        for (int r = 0; r < nY; ++r)
            for (int c = 0; c < nX; ++c) product[r * nX + c] = rowValues[c] * colValues[r];
        rowKernel = vekCreateConvKernel(nX, 1, anchorX, 0, rowValues, shiftX);
        colKernel = vekCreateConvKernel(1, nY, 0, anchorY, colValues, shiftY);
        prodKernel = vekCreateConvKernel(nX, nY, anchorX, anchorY, product, shiftX + shiftY);
    }
    // Also catches a failed allocation, since the kernels then keep their initial NULL; result
    // stays -1.
    if (!rowKernel || !colKernel || !prodKernel) {
        tstWrite(TW_RUN | TW_CON | TW_SUM, "not enought memory for test\n");
    } else if (which < 0 || which > 5) {
        result = TST_OK;
    } else {
        // With one kernel absent, the remaining 1-D kernel serves as its own reference.
        SepRun runs[3] = {{rowKernel, colKernel, prodKernel},
                          {rowKernel, NULL, rowKernel},
                          {NULL, colKernel, colKernel}};
        result = TST_OK;
        // A failure does not stop the later runs; the first result other than TST_OK is the one
        // kept.
        for (int i = 0; i < 3; ++i) {
            int r = tSep2dDepth(sepDepths[which], &g, &runs[i]);
            if (result == TST_OK && r != TST_OK) result = r;
        }
    }
    vekDeleteConvKernel(rowKernel);
    vekDeleteConvKernel(colKernel);
    vekDeleteConvKernel(prodKernel);
    if (rowValues) tstFree(rowValues);
    if (colValues) tstFree(colValues);
    if (product) tstFree(product);
    // The -1 left when the kernels could not be made gets no verdict.
    if (rowKernel && colKernel && prodKernel && (result == 1 || result == 0))
        fltFrameVerdict(result, 0);
    return result;
}

void tstRegCqacsep2(void)
{
    for (int j = 0; j < 6; ++j)
        tstRegisterTestArg("vekConvolveSep2D", FunctDescr[j], "Algorithm",
                           (TstBody)(void (*)(void))tSep2d, (intptr_t)&FunctType[j],
                           "tSep2d(&FunctType[j])", __FILE__, __LINE__, 1);
}
