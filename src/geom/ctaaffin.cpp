/*
 * ctaaffin.cpp - the affine warp under nearest-neighbour sampling against
 * the test's own scanline warp: a constant 256 x 256 source (value 5) is
 * warped with two fixed coefficient sets, in 1u (one channel), 8u and 16u
 * (three channels), bottom-left origin.  The reference finds, row by row,
 * the span of destination pixels the mapped source rectangle covers and
 * maps each back to the nearest source pixel; the two destinations must
 * agree within 0.008 (the C norm first, then the relative L2 norm, or for
 * 1u the percentage of differing bits), summed over both sets.
 *
 * The reference holds only for coefficient sets whose shifts are 0 and
 * whose other coefficients are positive (the top corner of the mapped
 * rectangle at (0, 0)), as the two sets here are.
 */
#include "tst.h"
#include "tstreg.h"

#include <math.h>
#include <stdint.h>

static VekImage* affineSrc;
static VekImage* affineRefDst;
static VekImage* affineVekDst;
static float affineError;

static const double affineSets[2][2][3] = {
    {{1.3, 0.5, 0}, {0.2, 1.1, 0}},
    {{1.7, 0.1, 0}, {0.5, 0.6, 0}},
};

/* The nearest integer, halves rounded up. */
static int roundHalfUp(double v)
{
    int n = (int)floor(v);
    return v - n >= 0.5 ? n + 1 : n;
}

/* A line y = a x + b held as its intercept and inverse slope. */
typedef struct {
    double b, k;
} AffineEdge;

static AffineEdge affineEdge(double xa, double ya, double xb, double yb)
{
    AffineEdge e;
    e.b = (ya * xb - yb * xa) / (xb - xa);
    double a = xb != 0 ? (yb - e.b) / xb : (ya - e.b) / xa;
    e.k = 1 / a;
    return e;
}

static double affineEdgeX(const AffineEdge* e, int y)
{
    return (y - e->b) * e->k;
}

static void warpAffineReference(VekImage* src, VekImage* dst, const double c[2][3])
{
    const int W = src->width, H = src->height;
    double x1 = c[0][0] * (W - 1) + c[0][1] * (H - 1) + c[0][2];
    double y1 = c[1][0] * (W - 1) + c[1][1] * (H - 1) + c[1][2];
    double x2 = c[0][1] * (H - 1) + c[0][2], y2 = c[1][1] * (H - 1) + c[1][2];
    double x3 = c[0][2], y3 = c[1][2];
    double x4 = c[0][0] * (W - 1) + c[0][2], y4 = c[1][0] * (W - 1) + c[1][2];
    /* L32 takes its slope through P2 unless P2 lies on the y axis. */
    AffineEdge l32 = affineEdge(x3, y3, x2, y2);
    AffineEdge l21 = affineEdge(x2, y2, x1, y1);
    AffineEdge l34 = affineEdge(x3, y3, x4, y4);
    AffineEdge l41 = affineEdge(x4, y4, x1, y1);

    int n = roundHalfUp(W * c[1][0] + H * c[1][1] + c[1][2]);
    int32_t* left = vekiMalloc(n);
    int32_t* right = vekiMalloc(n);
    if (!left || !right) {
        tstWrite(TW_RUN | TW_CON | TW_LST, "vekiMalloc gave no span table\n");
        if (left) vekFree(left);
        if (right) vekFree(right);
        return;
    }
    int r2 = roundHalfUp(y2), r3 = (int)ceil(y3), r1 = (int)floor(y1), r4 = roundHalfUp(y4);
    for (int y = r3; y <= r2; y++) left[y] = (int)ceil(affineEdgeX(&l32, y));
    for (int y = src->depth == VEK_DEPTH_1U ? r2 + 1 : r2; y <= r1; y++)
        left[y] = (int)ceil(affineEdgeX(&l21, y));
    for (int y = r3; y <= r4 - 1; y++) right[y] = (int)floor(affineEdgeX(&l34, y));
    for (int y = r4; y <= r1; y++) right[y] = (int)floor(affineEdgeX(&l41, y));

    double det = c[1][0] * c[0][1] - c[1][1] * c[0][0];
    double m1 = c[1][0] / det, m2 = c[0][0] / det;
    double m3 = c[1][2] * c[0][0] / det - c[0][2] * c[1][0] / det;
    double q = 1 / c[1][0];
    double m4 = q * c[1][1], m5 = q * c[1][2];

    const int sch = src->nChannels, dch = dst->nChannels;
    for (int y = 0; y <= r1; y++)
        for (int x = left[y]; x <= right[y]; x++) {
            double t = x * m1 - y * m2 + m3;
            int sy = roundHalfUp(t);
            int sx = roundHalfUp(y * q - t * m4 - m5);
            char* drow = dst->imageData + (intptr_t)y * dst->widthStep;
            const char* srow = src->imageData + (intptr_t)sy * src->widthStep;
            switch (src->depth) {
            case VEK_DEPTH_1U: {
                unsigned char bit = (unsigned char)(0x80 >> (x % 8));
                if (srow[sx / 8] & (0x80 >> (sx % 8))) drow[x / 8] = (char)(drow[x / 8] | bit);
                else drow[x / 8] = (char)(drow[x / 8] & ~bit);
                break;
            }
            case VEK_DEPTH_8U:
                for (int ch = 0; ch < dch; ch++) drow[x * dch + ch] = srow[sx * sch + ch];
                break;
            case VEK_DEPTH_16U:
                for (int ch = 0; ch < dch; ch++)
                    ((uint16_t*)(void*)drow)[x * dch + ch] =
                        ((const uint16_t*)(const void*)srow)[sx * sch + ch];
                break;
            default:
                break;
            }
        }
    vekFree(left);
    vekFree(right);
}

/* The percentage of differing bits; 0 when the C norm finds none. */
static void affineBitError(VekImage* reference, VekImage* result)
{
    affineError = 0;
    if (vekNorm(reference, result, VEK_NORM_C) == 0) return;
    long total = 0, diff = 0;
    for (int y = 0; y < reference->height; y++) {
        const unsigned char* a = (const unsigned char*)reference->imageData + (intptr_t)y * reference->widthStep;
        const unsigned char* b = (const unsigned char*)result->imageData + (intptr_t)y * result->widthStep;
        for (int x = 0; x < reference->width; x++) {
            int mask = 0x80 >> (x % 8);
            total++;
            if ((a[x / 8] & mask) != (b[x / 8] & mask)) diff++;
        }
    }
    affineError = (float)((double)diff / total * 100);
}

/* The relative L2 norm of the difference; 0 when the C norm finds none. */
static void affineNormError(VekImage* reference, VekImage* result)
{
    affineError = 0;
    if (vekNorm(reference, result, VEK_NORM_C) == 0) return;
    affineError = (float)vekNorm(reference, result, VEK_NORM_L2 | VEK_NORM_RELATIVE);
}

static void affinePrintDescription(int depth, int channels)
{
    const int f = TW_RUN | TW_CON | TW_SUM;
    for (int i = 0; i < 4; i++) tstWrite(f, "\n");
    if (depth == VEK_DEPTH_1U) tstWrite(f, " Depth - 1U \n");
    else if (depth == VEK_DEPTH_8U) tstWrite(f, " Depth - 8U \n");
    else if (depth == VEK_DEPTH_16U) tstWrite(f, " Depth - 16U\n");
    tstWrite(f, " Number Channals -%2d", channels);
    tstWrite(f, "\n");
    tstWrite(f, " DataOrder - Pixel   \n");
    tstWrite(f, " ClorModel - TEST    \n");
    tstWrite(f, " alphaChannal - 0    \n");
    for (int i = 0; i < 4; i++) tstWrite(f, "\n");
}

/* Pixel order, bottom-left origin, dword rows, allocated filled with value;
   NULL after a line when the library gives no image. */
static VekImage* affineImage(int depth, int channels, int width, int height, int value)
{
    VekImage* image = vekCreateImageHeader(channels, 0, depth, "GRAY", "GRAY",
                                           VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_BL, VEK_ALIGN_DWORD,
                                           width, height, NULL, NULL, NULL, NULL);
    if (image) vekAllocateImage(image, 1, value);
    if (!image || !image->imageData) {
        tstWrite(TW_RUN | TW_CON | TW_LST, "the library gave no %d x %d image\n", width, height);
        if (image) vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        return NULL;
    }
    return image;
}

static int affineRun(int depth, int channels, void (*measure)(VekImage*, VekImage*))
{
    double sum = 0;
    affineSrc = affineImage(depth, channels, 256, 256, 5);
    if (!affineSrc) return TST_FAIL;
    for (int set = 0; set < 2; set++) {
        const double (*c)[3] = affineSets[set];
        int w = roundHalfUp(affineSrc->width * c[0][0] + affineSrc->height * c[0][1] + c[0][2]);
        int h = roundHalfUp(affineSrc->width * c[1][0] + affineSrc->height * c[1][1] + c[1][2]);
        affineRefDst = affineImage(depth, channels, w, h, 0);
        affineVekDst = affineRefDst ? affineImage(depth, channels, w, h, 0) : NULL;
        if (!affineVekDst) {
            if (affineRefDst) vekDeallocate(affineRefDst, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
            vekDeallocate(affineSrc, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
            return TST_FAIL;
        }
        if (set == 0) affinePrintDescription(affineSrc->depth, channels);
        vekWarpAffine(affineSrc, affineVekDst, c, VEK_INTER_NN);
        warpAffineReference(affineSrc, affineRefDst, c);
        measure(affineRefDst, affineVekDst);
        sum += affineError;
        vekDeallocate(affineRefDst, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        vekDeallocate(affineVekDst, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    }
    vekDeallocate(affineSrc, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    return sum <= 0.008 ? TST_OK : TST_FAIL;
}

static int Alg_Affine_1U(void)
{
    if (!tstRegisterTest("vekWarpAffine", "Algorithm test of vekWarpAffine()", "Algorithm",
                         Alg_Affine_1U, "Alg_Affine_1U", __FILE__, __LINE__))
        return 0;
    return affineRun(VEK_DEPTH_1U, 1, affineBitError);
}

static int Alg_Affine_8U(void)
{
    if (!tstRegisterTest("vekWarpAffine", "Algorithm test of vekWarpAffine()", "Algorithm",
                         Alg_Affine_8U, "Alg_Affine_8U", __FILE__, __LINE__))
        return 0;
    return affineRun(VEK_DEPTH_8U, 3, affineNormError);
}

static int Alg_Affine_16U(void)
{
    if (!tstRegisterTest("vekWarpAffine", "Algorithm test of vekWarpAffine()", "Algorithm",
                         Alg_Affine_16U, "Alg_Affine_16U", __FILE__, __LINE__))
        return 0;
    return affineRun(VEK_DEPTH_16U, 3, affineNormError);
}

void tstRegCtaaffin(void)
{
    Alg_Affine_1U();
    Alg_Affine_8U();
    Alg_Affine_16U();
}
