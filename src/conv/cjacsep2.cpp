/*
 * cjacsep2.cpp - the separable convolution cross-check: vekConvolveSep2D
 * with a row and a column kernel must give what vekConvolve2D gives with
 * their product kernel (same anchor, the sum of the two shifts), over the
 * cross-check case frame (xchkcase.h, walked by xchksep.h) at 8u and 16u.
 */
#include "tst.h"
#include "tstreg.h"
#include "tolcompare.h"
#include "xchksep.h"

/* Length n, anchors, column values y, row values x, shifts of the row,
   column and product kernels. */
typedef struct {
    int n, anchorX, anchorY;
    int y[4], x[4];
    int shiftRow, shiftCol, shift2D;
} SepPair;

static const SepPair sepPairs[7] = {
    {3, 1, 1, {1, 0, 1}, {1, 0, 1}, 1, 1, 2},
    {3, 1, 1, {1, 1, 6}, {1, 1, 6}, 3, 3, 6},
    {3, 1, 1, {1, 2, 1}, {1, 2, 1}, 2, 2, 4},
    {4, 1, 1, {1, 0, 1, 2}, {2, 0, 1, 1}, 2, 2, 4},
    {4, 2, 1, {6, 0, 1, 1}, {6, 0, 1, 1}, 3, 3, 6},
    {4, 1, 2, {1, 0, 1, 1}, {1, 0, 1, 1}, 0, 0, 0},
    {4, 2, 2, {8, 0, 2, 6}, {8, 0, 2, 6}, 4, 4, 8},
};

static const XchkDepth sepDepths[2] = {{VEK_DEPTH_8U, " 8U"}, {VEK_DEPTH_16U, "16U"}};

typedef struct {
    VekConvKernel* k2D;
    VekConvKernel* row;
    VekConvKernel* col;
} SepKernels;

static void sepTested(const VekImage* src, VekImage* dst, void* ctx)
{
    const SepKernels* k = (const SepKernels*)ctx;
    vekConvolveSep2D(src, dst, k->row, k->col);
}

static void sepReference(const VekImage* src, VekImage* dst, void* ctx)
{
    const SepKernels* k = (const SepKernels*)ctx;
    VekConvKernel* one[1] = {k->k2D};
    vekConvolve2D(src, dst, one, 1, 0);
}

/* One case: 1 agree, 0 differ, -1 no memory. */
static int checkSep2DCase(const XchkCase* c, void* ctx)
{
    return xchkThreeImageCase(c, c->image->nChannels, 1, 1, sepTested, sepReference, 1, 0.0,
                              0.0f, TOL_MODE_ABSOLUTE, ctx);
}

static int sepLength(int i)
{
    return sepPairs[i].n;
}

/* Pair i's row and column kernels and their product kernel. */
static void sepOpen(int i, void* ctx)
{
    const SepPair& p = sepPairs[i];
    SepKernels* k = (SepKernels*)ctx;
    int product[16];
    for (int r = 0; r < p.n; r++)
        for (int col = 0; col < p.n; col++) product[r * p.n + col] = p.y[r] * p.x[col];
    k->row = vekCreateConvKernel(p.n, 1, p.anchorX, 0, p.x, p.shiftRow);
    k->col = vekCreateConvKernel(1, p.n, 0, p.anchorY, p.y, p.shiftCol);
    k->k2D = vekCreateConvKernel(p.n, p.n, p.anchorX, p.anchorY, product, p.shift2D);
}

static void sepClose(void* ctx)
{
    SepKernels* k = (SepKernels*)ctx;
    vekDeleteConvKernel(k->row);
    vekDeleteConvKernel(k->col);
    vekDeleteConvKernel(k->k2D);
}

static const XchkSepPairs sepPairSet = {7, sepLength, sepOpen, sepClose, sepDepths, 2,
                                        checkSep2DCase};

TST_BODY_LINE(Algorithm_ConvSep2D);
/* Every pair of kernels against its product kernel over the case grid. */
static int Algorithm_ConvSep2D(void)
{
    if (!tstRegisterTest("vekConvolveSep2D", "Algorithm test of vekConvolveSep2D", "Algorithm",
                         Algorithm_ConvSep2D, "Algorithm_ConvSep2D", __FILE__,
                         Algorithm_ConvSep2DLine))
        return TST_UNDEF;
    SepKernels k;
    return xchkSepBody(&sepPairSet, &k);
}

void tstRegCjacsep2(void)
{
    Algorithm_ConvSep2D();
}
