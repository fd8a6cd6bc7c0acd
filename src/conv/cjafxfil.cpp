/*
 * cjafxfil.cpp - the fixed filter cross-check: each fixed filter must give
 * what vekConvolve2D (vekConvolve2DFP at 32f) gives with its kernel
 * written out, over the cross-check case frame (xchkcase.h). Where a
 * convolution at the image's own depth cannot express the filter's
 * normalisation (Gaussian 5 x 5 divides by 571; at 1u Gaussian 3 x 3 and
 * sharpen set a bit at one half), the reference is computed in a wider
 * image: convolved without shift, divided with rounding, converted back
 * (checkFixFilWideCase).
 */
#include "tst.h"
#include "tstreg.h"
#include "tstrand.h"
#include "cm_conv.h"
#include "imgdata.h"
#include "tolcompare.h"
#include "xchkcase.h"

#include <stdint.h>
#include <string.h>

// Checks vekFixedFilter against a convolution with the same kernel given explicitly.
// Algorithm_FixFil makes four passes over two kernel tables; fixPass builds one filter's kernels
// and has xchkGrid call fixCase. fixCase picks the direct comparison, where fixTested and
// fixReference run at the image's own depth, or the widened one, where the reference goes through
// convertToWide, the convolution, normalizeWide and convertFromWide in that order. The FixRunX
// passed as ctx carries the kernels through all of this, and the widened path changes its integer
// kernel's shift for the length of a case.
typedef struct {
    const char* name;
    int filter;
    int n;   /* 3 or 5; anchor n / 2 */
    int values[25];
    int nShiftR;
    float valuesFP[25];
} FixFilter;

// Each weight is the 5 x 5 Gaussian's integer weight over their sum, 571: G5A is 2 / 571 =
// 0.0035026 and G5F is 127 / 571 = 0.2224168. A change to the integer table needs the matching
// change here.
#define G5A 0.0035026f
#define G5B 0.0122592f
#define G5C 0.0210158f
#define G5D 0.0542907f
#define G5E 0.0910683f
#define G5F 0.2224168f

// valuesFP must equal values divided by 2 to the power nShiftR, since both describe one filter:
// the Gaussian centre is 4 / 16 = 0.25, the sharpen centre 16 / 8 = 2.0.
static const FixFilter fix3[8] = {
    {"VEK_PREWITT_3x3_V", VEK_PREWITT_3x3_V, 3, {-1, 0, 1, -1, 0, 1, -1, 0, 1}, 0,
     {-1, 0, 1, -1, 0, 1, -1, 0, 1}},
    {"VEK_PREWITT_3x3_H", VEK_PREWITT_3x3_H, 3, {1, 1, 1, 0, 0, 0, -1, -1, -1}, 0,
     {1, 1, 1, 0, 0, 0, -1, -1, -1}},
    {"VEK_SOBEL_3x3_V", VEK_SOBEL_3x3_V, 3, {-1, 0, 1, -2, 0, 2, -1, 0, 1}, 0,
     {-1, 0, 1, -2, 0, 2, -1, 0, 1}},
    {"VEK_SOBEL_3x3_H", VEK_SOBEL_3x3_H, 3, {1, 2, 1, 0, 0, 0, -1, -2, -1}, 0,
     {1, 2, 1, 0, 0, 0, -1, -2, -1}},
    {"VEK_LAPLACIAN_3x3", VEK_LAPLACIAN_3x3, 3, {-1, -1, -1, -1, 8, -1, -1, -1, -1}, 0,
     {-1, -1, -1, -1, 8, -1, -1, -1, -1}},
    {"VEK_GAUSSIAN_3x3", VEK_GAUSSIAN_3x3, 3, {1, 2, 1, 2, 4, 2, 1, 2, 1}, 4,
     {0.0625f, 0.125f, 0.0625f, 0.125f, 0.25f, 0.125f, 0.0625f, 0.125f, 0.0625f}},
    {"VEK_HIPASS_3x3", VEK_HIPASS_3x3, 3, {-1, -1, -1, -1, 8, -1, -1, -1, -1}, 0,
     {-1, -1, -1, -1, 8, -1, -1, -1, -1}},
    {"VEK_SHARPEN_3x3", VEK_SHARPEN_3x3, 3, {-1, -1, -1, -1, 16, -1, -1, -1, -1}, 3,
     {-0.125f, -0.125f, -0.125f, -0.125f, 2.0f, -0.125f, -0.125f, -0.125f, -0.125f}},
};

// The Gaussian's shift is 0 because no power of two gives its divisor. Its integer kernel
// therefore yields undivided sums, and fixUseWide keeps it off the direct path at the integer
// depths.
static const FixFilter fix5[3] = {
    {"VEK_LAPLACIAN_5x5", VEK_LAPLACIAN_5x5, 5,
     {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20, 6, -4, -3, 0, 6, 0, -3, -1, -3, -4, -3, -1},
     0,
     {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20, 6, -4, -3, 0, 6, 0, -3, -1, -3, -4, -3, -1}},
    {"VEK_GAUSSIAN_5x5", VEK_GAUSSIAN_5x5, 5,
     {2, 7, 12, 7, 2, 7, 31, 52, 31, 7, 12, 52, 127, 52, 12, 7, 31, 52, 31, 7, 2, 7, 12, 7, 2},
     0,
     {G5A, G5B, G5C, G5B, G5A, G5B, G5D, G5E, G5D, G5B, G5C, G5E, G5F,
      G5E, G5C, G5B, G5D, G5E, G5D, G5B, G5A, G5B, G5C, G5B, G5A}},
    {"VEK_HIPASS_5x5", VEK_HIPASS_5x5, 5,
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
      -1, -1},
     0,
     {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 24, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,
      -1, -1}},
};

// Order matters: fixPass takes the first six entries as the integer depths and entry 6 as the
// floating-point one.
static const XchkDepth fixDepths[7] = {
    {VEK_DEPTH_1U, " 1U"},  {VEK_DEPTH_8U, " 8U"},  {VEK_DEPTH_8S, " 8S"}, {VEK_DEPTH_16U, "16U"},
    {VEK_DEPTH_16S, "16S"}, {VEK_DEPTH_32S, "32S"}, {VEK_DEPTH_32F, "32F"},
};

/* The frame's images with a 4 x 4 one-channel first image. */
static XchkImageDesc fixImages[XCHK_IMAGES];

// One filter's context, kept for a whole grid run. A kernel pointer stays NULL when the pass does
// not need that form: kernelFP in the integer pass over fix3, kernel in the 32f passes.
typedef struct {
    VekConvKernel* kernel;
    VekConvKernelFP* kernelFP;
    int filter;
} FixRunX;

#define FIX_OUT (TW_RUN | TW_CON | TW_SUM)

static void fixTested(const VekImage* src, VekImage* dst, void* ctx)
{
    vekFixedFilter(src, dst, ((const FixRunX*)ctx)->filter);
}

static void fixReference(const VekImage* src, VekImage* dst, void* ctx)
{
    const FixRunX* r = (const FixRunX*)ctx;
    if (dst->depth == VEK_DEPTH_32F) {
        VekConvKernelFP* one[1] = {r->kernelFP};
        vekConvolve2DFP(src, dst, one, 1, 0);
    } else {
        VekConvKernel* one[1] = {r->kernel};
        vekConvolve2D(src, dst, one, 1, 0);
    }
}

/* The direct case: 1 agree, 0 differ, -1 no memory. */
static int checkFixFilCase(const XchkCase* c, void* ctx)
{
    const int ch = c->depth->depth == VEK_DEPTH_1U ? 1 : c->image->nChannels;
    // checkFixFilWideCase repeats these tolerances and the relative mode; change both together so
    // that the two paths judge alike.
    return xchkThreeImageCase(c, ch, 0, 0, fixTested, fixReference, 0, 0.004, 0.07f,
                              TOL_MODE_RELATIVE, ctx);
}

/* ---- The widened reference ---- */

static void convertToWide(VekImage* narrow, VekImage* wide)
{
    // The half rule in normalizeWide needs a set bit to count as 1: a fully set neighbourhood
    // under the 3 x 3 Gaussian then sums to 16, equal to the divisor.
    if (narrow->depth == VEK_DEPTH_1U) {
        for (int y = 0; y < narrow->height; y++)
            for (int x = 0; x < narrow->width; x++) {
                unsigned char bit = 0;
                vekGetPixel(narrow, x, y, &bit);
                int32_t v = bit & 0xFF;
                vekPutPixel(wide, x, y, &v);
            }
    } else if (narrow->depth == VEK_DEPTH_32S) {
        vekScaleFP(narrow, wide, -2147483648.0f, 2147483648.0f);
    } else {
        vekConvert(narrow, wide);
    }
}

static void convertFromWide(VekImage* wide, VekImage* narrow)
{
    if (narrow->depth == VEK_DEPTH_1U) {
        for (int y = 0; y < narrow->height; y++)
            for (int x = 0; x < narrow->width; x++) {
                int32_t v = 0;
                vekGetPixel(wide, x, y, &v);
                unsigned char bit = (unsigned char)(v & 0xFF);
                vekPutPixel(narrow, x, y, &bit);
            }
    } else if (narrow->depth == VEK_DEPTH_32S) {
        // The bounds are those of convertToWide. The half that normalizeWide adds must already be
        // in the values, or the truncation here would not round.
        vekScaleFP(wide, narrow, -2147483648.0f, 2147483648.0f);
    } else {
        vekConvert(wide, narrow);
    }
}

/* A ROI's extent clipped at the image's right and bottom edges (the whole
   image without one). */
static void roiArea(const VekImage* img, int* x, int* y, int* w, int* h, int* coi)
{
    *x = 0, *y = 0, *w = img->width, *h = img->height, *coi = 0;
    if (img->roi) {
        *x = img->roi->xOffset;
        *y = img->roi->yOffset;
        *w = img->roi->width;
        *h = img->roi->height;
        *coi = img->roi->coi;
        // Only an overrun to the right or bottom is cut: a ROI at x = 10 of width 10 in a 16 wide
        // image gives w = 6. An offset past the edge gives a negative extent, for which
        // normalizeWide's loops do not run.
        if (*x + *w > img->width) *w = img->width - *x;
        if (*y + *h > img->height) *h = img->height - *y;
    }
}

/* Divides the wide destination's values in place: 1u by the half rule,
   the narrow integer depths rounding half away from zero, 32s (a 32f wide
   image) to q +- 0.5 left to the conversion's truncation. Only where the
   mask (the AND of both wide masks, or the one there is) is set. */
static void normalizeWide(const VekImage* wsrc, VekImage* wdst, const VekImage* ref, int divisor)
{
    const VekImage* mask = NULL;
    if (wsrc->maskROI && wdst->maskROI) {
        // The AND is written into the destination's own mask, which stays changed after the call;
        // ref holds a separate copy.
        vekAnd(wsrc->maskROI, wdst->maskROI, wdst->maskROI);
        mask = wdst->maskROI;
    } else {
        mask = wsrc->maskROI ? wsrc->maskROI : wdst->maskROI;
    }
    int sx, sy, sw, sh, scoi, dx, dy, dw, dh, dcoi;
    roiArea(wsrc, &sx, &sy, &sw, &sh, &scoi);
    roiArea(wdst, &dx, &dy, &dw, &dh, &dcoi);
    int rows = sh < dh ? sh : dh, cols = sw < dw ? sw : dw;
    int mx = 0, my = 0;
    if (mask) {
        int mw, mh, mcoi;
        roiArea(mask, &mx, &my, &mw, &mh, &mcoi);
        if (mh < rows) rows = mh;
        if (mw < cols) cols = mw;
    }
    int c0 = 0, c1 = wsrc->nChannels < wdst->nChannels ? wsrc->nChannels : wdst->nChannels;
    if (wsrc->alphaChannel && wdst->alphaChannel) c1--;
    // A channel of interest in a multi-channel source narrows the work to one destination channel.
    // coi counts from 1, so dcoi 2 gives c0 = 1 and c1 = 2, while dcoi 0 falls to channel 0.
    if (wsrc->nChannels > 1 && wsrc->roi && wsrc->roi->coi != 0) {
        c0 = dcoi > 0 ? dcoi - 1 : 0;
        c1 = c0 + 1;
    }
    const int bits = ref->depth == VEK_DEPTH_1U;
    const int isFloat = wdst->depth == VEK_DEPTH_32F;
    const int plane = wdst->dataOrder == VEK_DATA_ORDER_PLANE;
    for (int ch = c0; ch < c1; ch++)
        for (int r = 0; r < rows; r++)
            for (int c = 0; c < cols; c++) {
                if (mask) {
                    const unsigned char* mrow =
                        (const unsigned char*)mask->imageData + (int64_t)(my + r) * mask->widthStep;
                    const int bx = mx + c;
                    // Mask bits run from the high bit down: bx = 10 reads byte 1 with 0x80 >> 2 =
                    // 0x20. A clear bit leaves the pixel as the convolution left it.
                    if (!(mrow[bx >> 3] & (0x80 >> (bx & 7)))) continue;
                }
                char* row = wdst->imageData + (int64_t)(dy + r) * wdst->widthStep;
                int64_t index;
                if (plane) {
                    row += (int64_t)ch * wdst->height * wdst->widthStep;
                    index = dx + c;
                } else {
                    index = (int64_t)(dx + c) * wdst->nChannels + ch;
                }
                if (isFloat) {
                    float* v = (float*)row + index;
                    // Only the 32s case has a float wide image, and its divisor is 1. A value of
                    // 7.0 becomes 7.5 and -2.6 becomes -3.1, which truncate to 7 and -3.
                    float q = (float)(*v / divisor);
                    *v = q >= 0 ? q + 0.5f : q - 0.5f;
                } else {
                    int32_t* v = (int32_t*)row + index;
                    // Exactly half the divisor sets the bit: with 16, a sum of 8 gives 1 and 7
                    // gives 0; with 571, 286 gives 1 and 285 gives 0.
                    if (bits) {
                        *v = (double)*v / divisor >= 0.5 ? 1 : 0;
                    } else {
                        // With 571, a sum of 1000 gives q = 1.75 and the result 2; -857 gives
                        // about -1.501 and -2. The sign test is needed because the cast cuts
                        // toward zero.
                        float q = (float)((double)*v / divisor);
                        *v = q >= 0 ? (int32_t)(q + 0.5) : (int32_t)(q - 0.5);
                    }
                }
            }
}

static void releaseAll(VekImage** img, int n)
{
    for (int i = 0; i < n; i++)
        if (img[i]) vekDeallocate(img[i], VEK_IMAGE_ALL);
}

/* The widened case: 1 agree, 0 differ, -1 no memory. */
static int checkFixFilWideCase(const XchkCase* c, void* ctx)
{
    FixRunX* run = (FixRunX*)ctx;
    const int depth = c->depth->depth;
    // Any other filter would get 571, so fixUseWide may send only these three here.
    int divisor = run->filter == VEK_GAUSSIAN_3x3 ? 16 : run->filter == VEK_SHARPEN_3x3 ? 8 : 571;
    // At 32s the reference uses the floating-point kernel, whose weights are already divided by
    // 571, so a second division would be wrong.
    if (depth == VEK_DEPTH_32S) divisor = 1;
    const int ch = depth == VEK_DEPTH_1U ? 1 : c->image->nChannels;
    // A 16u sum under the 5 x 5 Gaussian reaches at most 65535 * 571 = 37420485, well inside 32
    // bits; a 32s sum could overflow, hence the float image.
    const int wideDepth = depth == VEK_DEPTH_32S ? VEK_DEPTH_32F : VEK_DEPTH_32S;
    XchkImageDesc plain = *c->image;
    // The images start without a ROI so that the noise and the widening are done on the whole
    // image; the ROI is attached afterwards.
    plain.useRoi = 0;
    /* src, ref, test, wide source, wide destination */
    VekImage* img[5] = {NULL, NULL, NULL, NULL, NULL};
    VekImage *&src = img[0], *&ref = img[1], *&test = img[2], *&wsrc = img[3], *&wdst = img[4];
    for (int i = 0; i < 5; i++) {
        img[i] = xchkCreateImage(&plain, i < 3 ? depth : wideDepth, ch);
        if (!img[i]) {
            releaseAll(img, 5);
            return -1;
        }
    }
    fillImageNoise(src);
    convertToWide(src, wsrc);
    if (c->image->useRoi) {
        const XchkImageDesc* d = c->image;
        for (int i = 0; i < 5; i++) {
            img[i]->roi = vekCreateROI(d->coi, d->x, d->y, d->w, d->h);
            if (!img[i]->roi) {
                tstWrite(FIX_OUT, "\nNot enough memory for image roi...\n");
                releaseAll(img, 5);
                return -1;
            }
        }
    }
    /* The wide source borders with the constant as the source reads it at
       its own depth (-1 is 255 to an 8u source): given as it was typed,
       the wide one would border with -1. */
    vekSetBorderMode(src, c->borderMode, VEK_SIDE_ALL, c->borderConst);
    vekSetBorderMode(wsrc, c->borderMode, VEK_SIDE_ALL, tvekIntAtDepth(c->borderConst, depth));
    const int mode = c->mask->code;
    // Mask codes: 1 destination, 2 source, 3 both. The three destinations need the same mask bits,
    // or ref and test would differ in which pixels are written.
    if (mode == 1 || mode == 3) {
        VekImage** on[3] = {&ref, &test, &wdst};
        for (VekImage** p : on)
            if (createMaskROI(*p, c->maskDesc) < 0) {
                *p = NULL;
                releaseAll(img, 5);
                return -1;
            }
        fillImageNoise(ref->maskROI);
        copyImageBuffer(test->maskROI, ref->maskROI);
        copyImageBuffer(wdst->maskROI, ref->maskROI);
    }
    if (mode == 2 || mode == 3) {
        VekImage** on[2] = {&src, &wsrc};
        for (VekImage** p : on)
            if (createMaskROI(*p, c->maskDesc) < 0) {
                *p = NULL;
                releaseAll(img, 5);
                return -1;
            }
        fillImageNoise(src->maskROI);
        copyImageBuffer(wsrc->maskROI, src->maskROI);
    }
    const int savedShift = run->kernel->nShiftR;
    // The sum has to come out unshifted so that normalizeWide can do the rounding. The kernel is
    // shared with the later cases of the grid, so no return may be added between here and the line
    // that restores the shift.
    run->kernel->nShiftR = 0;
    int result = 1;
    {
        const int t = c->tiling->code;
        const int srcSide = t == 2 || t == 3, dstSide = t == 1 || t == 3;
        XchkTiled tiles[4] = {{&src, srcSide, 0, NULL},
                              {&test, dstSide, 1, NULL},
                              {&wsrc, srcSide, 1, NULL},
                              {&wdst, dstSide, 1, NULL}};
        if (xchkTile(tiles, 4, c->tileWidth, c->tileHeight) < 0) {
            result = -1;
        } else {
            vekFixedFilter(xchkHanded(&tiles[0]), xchkHanded(&tiles[1]), run->filter);
            if (depth == VEK_DEPTH_32S) {
                VekConvKernelFP* one[1] = {run->kernelFP};
                vekConvolve2DFP(xchkHanded(&tiles[2]), xchkHanded(&tiles[3]), one, 1, 0);
            } else {
                VekConvKernel* one[1] = {run->kernel};
                vekConvolve2D(xchkHanded(&tiles[2]), xchkHanded(&tiles[3]), one, 1, 0);
            }
            // Has to come before normalizeWide, which walks imageData by widthStep.
            if (xchkUntile(tiles, 4) < 0) result = -1;
        }
    }
    if (result == 1) {
        normalizeWide(wsrc, wdst, ref, divisor);
        convertFromWide(wdst, ref);
    }
    run->kernel->nShiftR = savedShift;
    if (result == 1) {
        diffPosition pos;
        if (!compareImagesTolerance(ref, test, 0, 0.004, 0.07f, TOL_MODE_RELATIVE, &pos)) {
            result = 0;
            xchkFailLines(c, ref, pos.x, pos.y, pos.c);
        }
    }
    releaseAll(img, 5);
    return result;
}

/* ---- The test ---- */

static int fixUseWide(int filter, int depth)
{
    if (filter == VEK_GAUSSIAN_5x5) return 1;
    return depth == VEK_DEPTH_1U && (filter == VEK_GAUSSIAN_3x3 || filter == VEK_SHARPEN_3x3);
}

static int fixCase(const XchkCase* c, void* ctx)
{
    FixRunX* run = (FixRunX*)ctx;
    // fixUseWide answers 1 for the 5 x 5 Gaussian at every depth, so 32f is excluded first: its
    // kernel holds the divided weights and the direct case is enough.
    if (c->depth->depth != VEK_DEPTH_32F && fixUseWide(run->filter, c->depth->depth))
        return checkFixFilWideCase(c, ctx);
    return checkFixFilCase(c, ctx);
}

/* One pass over a list: integer kernels at the six integer depths
   (floating-point ones made too when withFP), or floating-point kernels
   at 32f alone. */
static int fixPass(const FixFilter* list, int n, int integer, int withFP, int mode, int value)
{
    int errors = 0;
    for (int i = 0; i < n; i++) {
        const FixFilter* f = &list[i];
        tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM, "\n%s\n", f->name);
        FixRunX run = {NULL, NULL, f->filter};
        const int a = f->n / 2;
        if (integer) run.kernel = vekCreateConvKernel(f->n, f->n, a, a, f->values, f->nShiftR);
        // withFP matters for the 5 x 5 Gaussian at 32s, where the widened case reads kernelFP
        // during an integer pass.
        if (!integer || withFP) run.kernelFP = vekCreateConvKernelFP(f->n, f->n, a, a, f->valuesFP);
        if (integer)
            errors += xchkGrid(fixDepths, 6, fixImages, mode, value, fixCase, &run);
        else
            errors += xchkGrid(&fixDepths[6], 1, fixImages, mode, value, fixCase, &run);
        if (run.kernel) vekDeleteConvKernel(run.kernel);
        if (run.kernelFP) vekDeleteConvKernelFP(run.kernelFP);
    }
    return errors;
}

TST_BODY_LINE(Algorithm_FixFil);
/* Every fixed filter against the 2-D convolution with its kernel. */
static int Algorithm_FixFil(void)
{
    // One function both registers and runs the test: tstRegCjafxfil calls it directly, and a zero
    // from tstRegisterTest ends it before the body.
    if (!tstRegisterTest("vekFixedFilter", "Algorithm test of vekFixedFilter", "Algorithm",
                         Algorithm_FixFil, "Algorithm_FixFil", __FILE__, Algorithm_FixFilLine))
        return TST_UNDEF;
    // Works on a copy, so replacing the first image leaves the shared table as it was. It must be
    // filled before the first pass.
    memcpy(fixImages, xchkImages, sizeof fixImages);
    fixImages[0] = XchkImageDesc{1, 0, 0, 4, 4, 4, 0, 0, 0, 0, 0, 0};
    int errors = 0;
    tstSrand((unsigned)randomSeedOfDay());
    int mode, value;
    if (!xchkReadBorder(&mode, &value, TW_RUN | TW_CON | TW_LST)) return TST_UNDEF;
    errors += fixPass(fix3, 8, 1, 0, mode, value);
    errors += fixPass(fix5, 3, 1, 1, mode, value);
    errors += fixPass(fix3, 8, 0, 0, mode, value);
    errors += fixPass(fix5, 3, 0, 0, mode, value);
    if (errors > 0) return tstSetResult(TST_FAIL, "Test found some errors");
    return tstSetResult(TST_OK, "Test was successful");
}

void tstRegCjafxfil(void)
{
    Algorithm_FixFil();
}
