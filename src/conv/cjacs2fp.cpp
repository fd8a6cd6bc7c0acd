/*
 * cjacs2fp.cpp - the floating-point separable convolution cross-check:
 * vekConvolveSep2DFP with a row and a column kernel must give what
 * vekConvolve2DFP gives with their product kernel (same anchor), over the
 * cross-check case frame (xchkcase.h, walked by xchksep.h) at 32f.
 */
#include "tst.h"
#include "tstreg.h"
#include "tolcompare.h"
#include "xchksep.h"

/* Length n, anchors, column values y, row values x. */
typedef struct {
    int n, anchorX, anchorY;
    float y[4], x[4];
} SepPairFP;

static const SepPairFP sepPairsFP[7] = {
    {3, 1, 1, {0.5f, 0, 0.5f}, {0.5f, 0, 0.5f}},
    {3, 1, 1, {0.125f, 0.125f, 0.75f}, {0.125f, 0.125f, 0.75f}},
    {3, 1, 1, {0.25f, 0.5f, 0.25f}, {0.25f, 0.5f, 0.25f}},
    {4, 1, 1, {0.25f, 0, 0.25f, 0.5f}, {0.5f, 0, 0.25f, 0.25f}},
    {4, 2, 1, {0.75f, 0, 0.125f, 0.125f}, {0.75f, 0, 0.125f, 0.125f}},
    {4, 1, 2, {0.25f, 0.25f, 0.25f, 0.25f}, {0.25f, 0.25f, 0.25f, 0.25f}},
    {4, 2, 2, {0.5f, 0, 0.125f, 0.375f}, {0.5f, 0, 0.125f, 0.375f}},
};

static const XchkDepth sepDepthsFP[1] = {{VEK_DEPTH_32F, "32F"}};

typedef struct {
    VekConvKernelFP* k2D;
    VekConvKernelFP* row;
    VekConvKernelFP* col;
} SepKernelsFP;

static void sepTestedFP(const VekImage* src, VekImage* dst, void* ctx)
{
    const SepKernelsFP* k = (const SepKernelsFP*)ctx;
    vekConvolveSep2DFP(src, dst, k->row, k->col);
}

static void sepReferenceFP(const VekImage* src, VekImage* dst, void* ctx)
{
    const SepKernelsFP* k = (const SepKernelsFP*)ctx;
    VekConvKernelFP* one[1] = {k->k2D};
    vekConvolve2DFP(src, dst, one, 1, 0);
}

/* One case: 1 agree, 0 differ, -1 no memory. */
static int checkSep2DCaseFP(const XchkCase* c, void* ctx)
{
    return xchkThreeImageCase(c, c->image->nChannels, 1, 1, sepTestedFP, sepReferenceFP, 0, 0.0,
                              0.07f, TOL_MODE_RELATIVE, ctx);
}

static int sepLengthFP(int i)
{
    return sepPairsFP[i].n;
}

/* Pair i's row and column kernels and their product kernel. */
static void sepOpenFP(int i, void* ctx)
{
    const SepPairFP& p = sepPairsFP[i];
    SepKernelsFP* k = (SepKernelsFP*)ctx;
    float product[16];
    for (int r = 0; r < p.n; r++)
        for (int col = 0; col < p.n; col++) product[r * p.n + col] = p.y[r] * p.x[col];
    k->row = vekCreateConvKernelFP(p.n, 1, p.anchorX, 0, p.x);
    k->col = vekCreateConvKernelFP(1, p.n, 0, p.anchorY, p.y);
    k->k2D = vekCreateConvKernelFP(p.n, p.n, p.anchorX, p.anchorY, product);
}

static void sepCloseFP(void* ctx)
{
    SepKernelsFP* k = (SepKernelsFP*)ctx;
    vekDeleteConvKernelFP(k->row);
    vekDeleteConvKernelFP(k->col);
    vekDeleteConvKernelFP(k->k2D);
}

static const XchkSepPairs sepPairSetFP = {7, sepLengthFP, sepOpenFP, sepCloseFP, sepDepthsFP, 1,
                                          checkSep2DCaseFP};

TST_BODY_LINE(Algorithm_ConvSep2DFP);
/* Every pair of float kernels against its product kernel over the grid. */
static int Algorithm_ConvSep2DFP(void)
{
    if (!tstRegisterTest("vekConvolveSep2DFP", "Algorithm test of vekConvolveSep2DFP",
                         "Algorithm", Algorithm_ConvSep2DFP, "Algorithm_ConvSep2DFP", __FILE__,
                         Algorithm_ConvSep2DFPLine))
        return TST_UNDEF;
    SepKernelsFP k;
    return xchkSepBody(&sepPairSetFP, &k);
}

void tstRegCjacs2fp(void)
{
    Algorithm_ConvSep2DFP();
}
