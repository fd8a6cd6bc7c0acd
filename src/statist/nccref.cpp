/*
 * nccref.cpp - the reference normalized cross-correlation, one routine per
 * depth over one template: element type, scale, how the sums accumulate
 * and how the result is stored differ, the walk is the same.
 *
 * The source is first copied into a zero-bordered image B, hx columns and
 * hy rows wider on each side, so that every window reads inside B.
 */
#include "nccref.h"
#include "cm_tile.h"
#include "statdesc.h"

#include <math.h>
#include <stdint.h>

/* Integer depths: products of 32-bit integers summed in double; 32f:
   float products summed in float. */
template <class T> struct NccSum { typedef double type; };
// Float input accumulates in single precision, so a 32f sum rounds at each addition, while the
// integer depths round far less in double.
template <> struct NccSum<float> { typedef float type; };

template <class T> static T nccStore(float d)
{
    // Halves go away from zero before the cut: 203.5 becomes 204 and -3.5 becomes -4.
    if (d == 0) return (T)0;
    float r = d < 0 ? d - 0.5f : d + 0.5f;
    // True for float only: 0.5f converts to 0 in an integer type, so int32_t, also four bytes
    // wide, takes the other branch.
    if constexpr (sizeof(T) == 4 && (T)0.5f != 0) {
        return (T)r;
    } else {
        /* rounded toward zero, then the element's low bits */
        return (T)(int64_t)truncf(r);
    }
}

template <class T, class E> static E nccProduct(T a, T b)
{
    // Integers multiply in 64 bits because a 32s square reaches 2^62; even 46341 * 46341 no longer
    // fits an int.
    if constexpr ((T)0.5f != 0) return (E)a * (E)b;
    else return (E)((int64_t)a * (int64_t)b);
}

// Copies the source into B, then per channel sums the template's squares once and walks the w x h
// region, summing each window's squares and its products with the template. The region is not
// clipped here, so w and h must already fit the source and destination ROIs.
template <class T>
static void nccRef(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w, int h,
                   int tplStep, int maskStep, int dstStep, int n, int coi, float scale)
{
    typedef typename NccSum<T>::type Sum;
    int tw = tpl->width, th = tpl->height;
    // The template ROI is cut at the template's edges: width 10, offset 7 and ROI width 5 leave tw
    // = 3.
    if (tpl->roi) {
        tw = tpl->roi->width < tpl->width - tpl->roi->xOffset ? tpl->roi->width
                                                             : tpl->width - tpl->roi->xOffset;
        th = tpl->roi->height < tpl->height - tpl->roi->yOffset ? tpl->roi->height
                                                               : tpl->height - tpl->roi->yOffset;
    }
    int hx = tw / 2, hy = th / 2;

    VekImage* b = vekCreateImageHeader(src->nChannels, src->alphaChannel, src->depth, "", "",
                                       src->dataOrder, src->origin, src->align,
                                       src->width + 2 * hx, src->height + 2 * hy, 0, 0, 0, 0);
    // Nothing in the source has been changed yet, so this exit has nothing to restore.
    if (!b) return;
    tvekAllocateImage(b, 1, 0);
    int sc = 0, sx = 0, sy = 0, sw = 0, sh = 0;
    if (src->roi) {
        sc = src->roi->coi;
        sx = src->roi->xOffset;
        sy = src->roi->yOffset;
        sw = src->roi->width;
        sh = src->roi->height;
        // The source ROI is widened to the whole image for the copy, so windows at the ROI's edge
        // see the real neighbouring pixels and only those outside the image read 0. The old values
        // are kept for the restore at the end.
        vekSetROI(src->roi, sc, 0, 0, src->width, src->height);
    }
    b->roi = vekCreateROI(sc, hx, hy, src->width, src->height);
    // The mask is detached during the copy so that it cannot hold back source pixels; it matters
    // only for which results are stored.
    VekImage* srcMask = src->maskROI;
    src->maskROI = NULL;
    vekCopy(src, b);
    src->maskROI = srcMask;
    int bStep = 0;
    statWidthStepElems(b, &bStep);

    const T* bData = (const T*)b->imageData;
    const T* tData = (const T*)tpl->imageData;
    T* dData = (T*)dst->imageData;
    const unsigned char* mData = mask ? (const unsigned char*)mask->imageData : NULL;
    // B has the source's data order, and this flag also steers the template and destination, so
    // all three must share one order.
    int plane = b->dataOrder == VEK_DATA_ORDER_PLANE;
    int bCh = plane ? 1 : b->nChannels;
    int tCh = plane ? 1 : tpl->nChannels;
    int dCh = plane ? 1 : dst->nChannels;
    // In pixel order this channel offset, taken from the source's coi, is applied to all three
    // images through ck.
    int c0 = plane ? 0 : (sc ? sc - 1 : 0);

    // Region pixel (0, 0) lies past both the border and the ROI offset: hx = 2 and sx = 3 give
    // column 5 of B.
    const T* bStart = bData + (int64_t)(hy + sy) * bStep + (int64_t)(hx + sx) * bCh;
    const T* tStart = tData;
    T* dStart = dData;
    if (tpl->roi) tStart = tData + (int64_t)tplStep * tpl->roi->yOffset + (int64_t)tpl->roi->xOffset * tCh;
    if (dst->roi) dStart = dData + (int64_t)dstStep * dst->roi->yOffset + (int64_t)dst->roi->xOffset * dCh;
    if (plane) {
        if (sc) bStart += (int64_t)(sc - 1) * b->height * bStep;
        if (tpl->roi && coi) tStart += (int64_t)(coi - 1) * tplStep * tpl->height;
        if (dst->roi && coi) dStart += (int64_t)(coi - 1) * dstStep * dst->height;
    }

    for (int k = 0; k < n; k++) {
        int ck = plane ? 0 : k + c0;
        Sum ttt = 0;
        for (int i = 0; i < th; i++)
            for (int j = 0; j < tw; j++) {
                T t = tStart[(int64_t)i * tplStep + (int64_t)j * tCh + ck];
                ttt += nccProduct<T, Sum>(t, t);
            }
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                Sum sss = 0, sts = 0;
                // Mask bits run from the high bit down: x = 10 tests 0x20 of byte 1. A clear bit
                // leaves both sums 0, so the pixel is still written, as 0.
                if (!mData || (mData[(int64_t)y * maskStep + x / 8] & (0x80 >> (x % 8)))) {
                    // The window begins hx columns left of and hy rows above its pixel. With tw =
                    // 5 it covers x - 2 to x + 2, with tw = 4 x - 2 to x + 1, which the border of
                    // hx holds in both cases.
                    const T* win = bStart + (int64_t)(y - hy) * bStep + (int64_t)(x - hx) * bCh;
                    for (int i = 0; i < th; i++)
                        for (int j = 0; j < tw; j++) {
                            T s = win[(int64_t)i * bStep + (int64_t)j * bCh + ck];
                            T t = tStart[(int64_t)i * tplStep + (int64_t)j * tCh + ck];
                            sss += nccProduct<T, Sum>(s, s);
                            sts += nccProduct<T, Sum>(s, t);
                        }
                }
                float fs = (float)sss, ft = (float)ttt, fst = (float)sts;
                // The product is taken in double, since two large float sums could overflow a
                // float.
                float q = (float)sqrt((double)fs * (double)ft);
                // An all-zero window or template gives q = 0 and stores 0 instead of dividing.
                // Dividing before scaling keeps the 32f scale from overflowing. For 8u, template
                // {1, 2} and window {2, 1} give 4 / sqrt(5 * 5) * 255 = 204.
                float d = q == 0 ? 0.0f : fst / q * scale;
                dStart[(int64_t)y * dstStep + (int64_t)x * dCh + ck] = nccStore<T>(d);
            }
        // Planes lie height * step elements apart, each image by its own height and step; in pixel
        // order ck selects the channel instead.
        if (plane) {
            bStart += (int64_t)b->height * bStep;
            tStart += (int64_t)tpl->height * tplStep;
            dStart += (int64_t)dst->height * dstStep;
        }
    }

    if (src->roi) vekSetROI(src->roi, sc, sx, sy, sw, sh);
    tvekDeleteImage(b);
}

void statNormCrossCorrRef8U(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                            int h, int tplStep, int maskStep, int dstStep, int n, int coi)
{
    nccRef<uint8_t>(tpl, src, mask, dst, w, h, tplStep, maskStep, dstStep, n, coi, 255.0f);
}

void statNormCrossCorrRef8S(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                            int h, int tplStep, int maskStep, int dstStep, int n, int coi)
{
    nccRef<int8_t>(tpl, src, mask, dst, w, h, tplStep, maskStep, dstStep, n, coi, 127.0f);
}

void statNormCrossCorrRef16U(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                             int h, int tplStep, int maskStep, int dstStep, int n, int coi)
{
    nccRef<uint16_t>(tpl, src, mask, dst, w, h, tplStep, maskStep, dstStep, n, coi, 65535.0f);
}

void statNormCrossCorrRef16S(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                             int h, int tplStep, int maskStep, int dstStep, int n, int coi)
{
    nccRef<int16_t>(tpl, src, mask, dst, w, h, tplStep, maskStep, dstStep, n, coi, 32767.0f);
}

void statNormCrossCorrRef32S(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                             int h, int tplStep, int maskStep, int dstStep, int n, int coi)
{
    // 2147483520 is 2^31 - 128, the largest float below 2^31, so a correlation of exactly 1 still
    // fits an int32_t.
    nccRef<int32_t>(tpl, src, mask, dst, w, h, tplStep, maskStep, dstStep, n, coi,
                    2147483520.0f);
}

void statNormCrossCorrRef32F(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                             int h, int tplStep, int maskStep, int dstStep, int n, int coi)
{
    nccRef<float>(tpl, src, mask, dst, w, h, tplStep, maskStep, dstStep, n, coi, 3.4028234663852886e38f);
}
