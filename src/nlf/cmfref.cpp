/*
 * cmfref.cpp - the colour median filter tests' reference vector median and
 * the error measure of their 32f results.
 */
#include "cmfref.h"

#include "cmfnames.h"
#include "tst.h"
#include "vek.h"

#include <float.h>
#include <stdint.h>
#include <math.h>
#include <string.h>

#define CMF_OUT (TW_RUN | TW_CON | TW_LST)

// Bytes in one sample, or 0 for a depth the reference does not handle; cmfGetMedianPixel relies on
// that 0 to refuse the image before it sizes its buffers.
static int sampleSize(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: return 1;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: return 2;
    case VEK_DEPTH_32F: return 4;
    }
    return 0;
}

/* Sample k of a slot array whose slots are three samples apart. */
static double sampleAt(const char* a, int depth, int k)
{
    switch (depth) {
    case VEK_DEPTH_8U: return ((const unsigned char*)a)[k];
    case VEK_DEPTH_8S: return ((const signed char*)a)[k];
    // The wider samples are copied out with memcpy because the slots are plain bytes, with no
    // promise of alignment for a short or float. 32f is the default case, so callers must have
    // ruled out other depths.
    case VEK_DEPTH_16U: { unsigned short v; memcpy(&v, a + 2 * k, 2); return v; }
    case VEK_DEPTH_16S: { short v; memcpy(&v, a + 2 * k, 2); return v; }
    default: { float v; memcpy(&v, a + 4 * k, 4); return v; }
    }
}

/* v moved into 0 .. n - 1. */
static int clampTo(int64_t v, int n)
{
    // With n = 10, -2 becomes 0 and 12 becomes 9. The comparison is made in 64 bits, so the cast
    // is reached only by values that fit; n must be 1 or more.
    return v < 0 ? 0 : v >= n ? n - 1 : (int)v;
}

/* Gathers the window of (x, y) into slots three samples apart.  A window
   cell outside the image takes the nearest edge pixel: the tests set the
   replicating border on every side. */
static void gather(const VekImage* src, int x, int y, int nCols, int nRows, int anchorX,
                   int anchorY, char* slots, int c)
{
    // Cells are written in rising order, which matters for four-channel images: the fourth sample
    // lands on the start of the next slot and is overwritten by the next pixel. The last cell
    // spills past the final slot, so the buffer needs room for one extra sample.
    for (int r = 0; r < nRows; r++)
        for (int k = 0; k < nCols; k++)
            vekGetPixel(src, clampTo((int64_t)x - anchorX + k, src->width),
                        clampTo((int64_t)y - anchorY + r, src->height),
                        slots + (size_t)(r * nCols + k) * 3 * c);
}

/* The image's ROI cut at its edges, as the library cuts it: columns
   x0 .. x1 - 1, rows y0 .. y1 - 1 (none where it lies outside). */
typedef struct {
    int x0, y0, x1, y1;
} CmfSpan;

static CmfSpan roiSpan(const VekImage* image)
{
    // 64-bit values keep x + w from overflowing for a ROI far out.
    int64_t x = 0, y = 0, w = image->width, h = image->height;
    if (image->roi) {
        x = image->roi->xOffset;
        y = image->roi->yOffset;
        w = image->roi->width;
        h = image->roi->height;
    }
    CmfSpan s;
    // The limit is width + 1 so that a bound may equal the width. In an image 10 wide, a ROI at 8
    // of width 5 gives columns 8 to 9 (x1 = 10); one at 12 gives x0 = x1 = 10, an empty span.
    s.x0 = clampTo(x, image->width + 1);
    s.y0 = clampTo(y, image->height + 1);
    s.x1 = clampTo(x + w, image->width + 1);
    s.y1 = clampTo(y + h, image->height + 1);
    return s;
}

/* factor[i]: integer sums for integer depths (exact in a double up to
   2^53), double sums for 32f. */
static void factors(const char* slots, int depth, int n, double* factor)
{
    // Each slot is measured against the whole window, itself included at distance 0. Three grey
    // slots of 10, 12 and 20 give (2 + 10) * 3 = 36, (2 + 8) * 3 = 30 and (10 + 8) * 3 = 54, so
    // the middle one wins. The work grows with n * n.
    for (int i = 0; i < n; i++) {
        if (depth == VEK_DEPTH_32F) {
            double sum = 0;
            for (int j = 0; j < n; j++)
                for (int s = 0; s < 3; s++)
                    sum += fabs(sampleAt(slots, depth, 3 * j + s) - sampleAt(slots, depth, 3 * i + s));
            factor[i] = sum;
        } else {
            long long sum = 0;
            for (int j = 0; j < n; j++)
                for (int s = 0; s < 3; s++) {
                    long long d = (long long)sampleAt(slots, depth, 3 * j + s)
                                - (long long)sampleAt(slots, depth, 3 * i + s);
                    sum += d < 0 ? -d : d;
                }
            factor[i] = (double)sum;
        }
    }
}

int cmfGetMedianPixel(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                      int anchorX, int anchorY)
{
    const int c = sampleSize(srcImage->depth);
    if (c == 0) {
        tstWrite(CMF_OUT, "%s%s srcImage->depth\n", cmfText(CMF_ERROR), cmfText(CMF_BAD_PARAMETER));
        return -1;
    }
    const int n = nCols * nRows;
    // The extra c bytes take the last cell's fourth sample: a 5 by 5 window of 8u needs 75 bytes
    // for its slots, and a pixel written at 72 ends at byte 75, the 76th.
    char* pixelArray = (char*)vekMalloc(c + n * 3 * c);
    char* medianPixel = (char*)vekMalloc(4 * c);
    double* pFactors = (double*)vekMalloc(n * (int)sizeof(double));
    if (!pixelArray || !medianPixel || !pFactors) {
        tstWrite(CMF_OUT, "%s%s for temporary array %s\n", cmfText(CMF_ERROR),
                 cmfText(CMF_NO_MEMORY),
                 !pixelArray ? "pixelArray" : !medianPixel ? "medianPixel" : "pFactors");
        vekFree(pixelArray);
        vekFree(medianPixel);
        vekFree(pFactors);
        return -1;
    }
    // The ROI limits which pixels are computed, not what a window may read: gather clamps to the
    // image. The destination must not share the source's pixels, since later windows would then
    // read finished results.
    const CmfSpan span = roiSpan(srcImage);
    for (int y = span.y0; y < span.y1; y++)
        for (int x = span.x0; x < span.x1; x++) {
            // The whole source pixel is read first, and the copy below replaces only its first
            // three samples, which is how a fourth one is kept.
            vekGetPixel(srcImage, x, y, medianPixel);
            gather(srcImage, x, y, nCols, nRows, anchorX, anchorY, pixelArray, c);
            factors(pixelArray, srcImage->depth, n, pFactors);
            int pick = 0;
            // The strict comparison keeps the earliest slot on a tie; with <= the last one would
            // win.
            for (int i = 1; i < n; i++)
                if (pFactors[i] < pFactors[pick]) pick = i;
            memcpy(medianPixel, pixelArray + (size_t)pick * 3 * c, (size_t)3 * c);
            vekPutPixel(dstImage, x, y, medianPixel);
        }
    vekFree(pixelArray);
    vekFree(medianPixel);
    vekFree(pFactors);
    return 1;
}

/* The first slot whose three samples equal pixel's, or -1. */
static int slotOf(const char* slots, int n, const char* pixel)
{
    for (int i = 0; i < n; i++) {
        int same = 1;
        for (int s = 0; s < 3 && same; s++) {
            double a = sampleAt(slots, VEK_DEPTH_32F, 3 * i + s);
            double b = sampleAt(pixel, VEK_DEPTH_32F, s);
            // Equality is the absence of less and greater, so 0.0 matches -0.0. Returning the
            // first of several equal colours is enough, because equal colours have equal distance
            // sums.
            if (a < b || a > b) same = 0;
        }
        if (same) return i;
    }
    return -1;
}

double cmfAbsoluteError(const VekImage* srcImage, const VekImage* dstModel,
                        const VekImage* dstTest, int nCols, int nRows, int anchorX,
                        int anchorY)
{
    const CmfSpan span = roiSpan(dstModel);
    const int n = nCols * nRows;
    VekImage* pErrors = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", dstModel->dataOrder,
                                             dstModel->origin, dstModel->align, dstModel->width,
                                             dstModel->height, NULL, NULL, NULL, NULL);
    if (!pErrors) {
        tstWrite(CMF_OUT, "%s%s: %s for header of image pErrors\n", cmfText(CMF_ERROR),
                 "AbsoluteError", cmfText(CMF_NO_MEMORY));
        return 0.0;
    }
    vekAllocateImage(pErrors, 1, 0);
    if (!pErrors->imageData) {
        tstWrite(CMF_OUT, "%s%s: %s for data of image pErrors\n", cmfText(CMF_ERROR),
                 "AbsoluteError", cmfText(CMF_NO_MEMORY));
        vekDeallocate(pErrors, 31);
        return 0.0;
    }
    pErrors->roi = vekCreateROI(0, span.x0, span.y0, span.x1 - span.x0, span.y1 - span.y0);
    if (!pErrors->roi) {
        tstWrite(CMF_OUT, "%s%s: %s ROI structures of images pErrors\n", cmfText(CMF_ERROR),
                 "AbsoluteError", cmfText(CMF_NOT_CREATED));
        vekDeallocate(pErrors, 31);
        return 0.0;
    }
    // Twelve bytes per slot are three floats, and the last 4 take the fourth sample that gather
    // may write past the final slot.
    char* pixelArray = (char*)vekMalloc(n * 12 + 4);
    double* pFactors = (double*)vekMalloc(n * (int)sizeof(double));
    if (!pixelArray || !pFactors) {
        tstWrite(CMF_OUT, "%s%s: %s for temporary array %s\n", cmfText(CMF_ERROR),
                 "AbsoluteError", cmfText(CMF_NO_MEMORY), !pixelArray ? "pixelArray" : "pFactors");
        vekFree(pixelArray);
        vekFree(pFactors);
        vekDeallocate(pErrors, 31);
        return 0.0;
    }
    vekEqual(dstModel, dstTest, pErrors);
    double result = 0.0;
    unsigned char bit[4];
    float model[4], test[4];
    for (int y = span.y0; y < span.y1; y++)
        for (int x = span.x0; x < span.x1; x++) {
            vekGetPixel(pErrors, x, y, bit);
            // A set bit marks a pixel where the two results agree; skipping it saves gathering the
            // window and computing its sums.
            if (bit[0] & 1) continue;
            gather(srcImage, x, y, nCols, nRows, anchorX, anchorY, pixelArray, 4);
            factors(pixelArray, VEK_DEPTH_32F, n, pFactors);
            vekGetPixel(dstModel, x, y, model);
            vekGetPixel(dstTest, x, y, test);
            const int im = slotOf(pixelArray, n, (const char*)model);
            const int it = slotOf(pixelArray, n, (const char*)test);
            if (im < 0 || it < 0) {
                // No finite difference exceeds DBL_MAX, so later pixels cannot lower the result
                // again.
                result = DBL_MAX;   /* a colour of no window pixel */
                continue;
            }
            // Different picks are not an error in themselves: two slots with equal sums add 0,
            // while sums of 30 and 30.5 give 0.5. This lets rounding choose between near ties.
            if (im != it) {
                double d = fabs(pFactors[im] - pFactors[it]);
                if (d > result) result = d;
            }
        }
    vekFree(pixelArray);
    vekFree(pFactors);
    vekDeallocate(pErrors, 31);
    return result;
}
