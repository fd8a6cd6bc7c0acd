/*
 * alpharef.cpp - reference premultiplication, compositing and scaled
 * products, written element by element for clarity, not speed.
 */
#include "alpharef.h"

#include "pixelaccess.h"

#include <stdint.h>

#include <initializer_list>
#include <string.h>

// Walks pixels one element at a time to premultiply an image by alpha, composite two images, or
// multiply images by each other or by a constant. Each operation first narrows the destination to
// a width and height shared by the images involved and sets up the destination's mask, then lays a
// cursor over each channel it needs. Coordinates count from each image's own ROI corner, so images
// with different offsets still line up. Elements are loaded as integers, computed in double or
// 32-bit unsigned arithmetic, and stored through a clamping put. Nothing is kept between calls.
void refRowCursorInit(refCursor* cursor, const VekImage* image,
                      const VekROI* roi, int channel)
{
    cursor->data = image->imageData;
    cursor->depth = image->depth;
    cursor->rowStep = pxRowStep(image);
    if (image->dataOrder == VEK_DATA_ORDER_PLANE) {
        // Whole planes follow one another, so the image's full height counts here, not the ROI's.
        // With a height of 4 and a row step of 10, channel 3 begins at element 80.
        cursor->channelStep = image->height * cursor->rowStep;
        cursor->pixelStep = 1;
    } else {
        cursor->channelStep = 1;
        cursor->pixelStep = image->nChannels;
    }
    int xOffset = roi ? roi->xOffset : 0;
    int yOffset = roi ? roi->yOffset : 0;
    // Channels are numbered from 1. Folding the ROI offset in here means later x and y start at 0:
    // with three interleaved channels, a row step of 30, an offset of (2, 1) and channel 2, the
    // start is 1 + 30 + 6 = 37.
    cursor->start = (channel - 1) * cursor->channelStep +
                    yOffset * cursor->rowStep + xOffset * cursor->pixelStep;
}

// Builds the row cursor and swaps its two steps, so that x in cursorIndex walks across the
// channels of a pixel instead of along the row. The start is already computed and does not change.
void refCursorInit(refCursor* cursor, const VekImage* image,
                   const VekROI* roi, int channel)
{
    refRowCursorInit(cursor, image, roi, channel);
    int step = cursor->channelStep;
    cursor->channelStep = cursor->pixelStep;
    cursor->pixelStep = step;
}

void refClipRoiSize(const VekImage* image, const VekROI* roi, int* width,
                    int* height)
{
    pxClipRoiSize(image, roi, width, height);
}

static int cursorIndex(const refCursor* cursor, int x, int y)
{
    return cursor->start + y * cursor->rowStep + x * cursor->pixelStep;
}

// Returns -1 when the element cannot be loaded, so callers that need to tell failure from data
// must test for a negative value.
static int refGet(const refCursor* cursor, int x, int y)
{
    int value;
    if (!pxLoadElement(cursor->data, cursor->depth,
                       cursorIndex(cursor, x, y), &value))
        return -1;
    return value;
}

/* Stores value saturated to the cursor's depth; other depths are left
   alone. */
static void refPut(const refCursor* cursor, int x, int y, int64_t value)
{
    pxStoreElement(cursor->data, cursor->depth, cursorIndex(cursor, x, y),
                   value);
}

/* Truncates toward zero. The value is limited first: divide mode can
   raise a colour far beyond any integer's range. */
static void refPutDouble(const refCursor* cursor, int x, int y, double value)
{
    // Converting a double outside int64_t's range is undefined, so the value is brought to within
    // 2^32 first. That is still far above 65535, so the limit does not disturb the saturation in
    // refPut.
    if (value > 4294967296.0) value = 4294967296.0;
    if (value < -4294967296.0) value = -4294967296.0;
    refPut(cursor, x, y, (int64_t)value);
}

static void clipBy(const VekImage* image, int* w, int* h)
{
    if (image) refClipRoiSize(image, image->roi, w, h);
}

/* The destination's mask: element (x, y) is computed unless the mask's
   channel 1 reads 0 there. */
typedef struct {
    int present;
    refCursor cursor;
} refMask;

static void maskInit(refMask* mask, const VekImage* dst)
{
    // Without a mask the cursor stays unset, so present must be tested before it is read.
    mask->present = dst->maskROI != NULL;
    if (mask->present)
        refRowCursorInit(&mask->cursor, dst->maskROI, dst->maskROI->roi, 1);
}

/* The region worked on: dst's region clipped by the regions of the other
   images (NULLs passed over) and of dst's mask; dst's mask. */
static void workRegion(const VekImage* dst, std::initializer_list<const VekImage*> others,
                       int* w, int* h, refMask* mask)
{
    *w = dst->width;
    *h = dst->height;
    clipBy(dst, w, h);
    for (const VekImage* image : others) clipBy(image, w, h);
    clipBy(dst->maskROI, w, h);
    maskInit(mask, dst);
}

// The short circuit keeps an unset mask cursor from being read. Any nonzero reading selects the
// pixel, including the -1 of a failed load.
static int selected(const refMask* mask, int x, int y)
{
    return !mask->present || refGet(&mask->cursor, x, y) != 0;
}

static int coiOf(const VekImage* image)
{
    return image->roi ? image->roi->coi : 0;
}

/* A source's channel: under a coi its own ROI's COI, or the coi; else the
   destination's channel number. */
static int sourceChannel(const VekImage* src, int coi, int channel)
{
    // With no coi in force, a COI set on the source is ignored.
    if (!coi) return channel;
    // For a coi of 2, a source whose own COI is 3 supplies channel 3, and a source without one
    // supplies channel 2.
    return coiOf(src) ? coiOf(src) : coi;
}

// The value that stands for full alpha, used both to turn stored alphas into fractions and to
// limit constant alphas.
static int compositeMax(const VekImage* image)
{
    if (image->depth == VEK_DEPTH_1U) return 1;
    return image->depth == VEK_DEPTH_8U ? 255 : 65535;
}

static int scaleMax(const VekImage* image)
{
    return image->depth == VEK_DEPTH_8U ? 255 : 65535;
}

// A negative alpha takes each pixel's alpha from the image's own alpha channel, which must then
// exist, as its cursor is otherwise unset. An alpha of 0 or more applies to all pixels and is
// limited to the depth's maximum.
void refPreMultiplyAlpha(VekImage* image, int alpha)
{
    int max = compositeMax(image);
    double inv = 1.0 / max;
    int w, h;
    refMask mask;
    workRegion(image, {}, &w, &h, &mask);

    int coi = coiOf(image);
    int first = coi ? coi : 1, last = coi ? coi : image->nChannels;
    if (alpha > max) alpha = max;
    refCursor alphaCursor;
    if (image->alphaChannel > 0)
        refRowCursorInit(&alphaCursor, image, image->roi, image->alphaChannel);

    for (int y = 0; y < h; y++)
        for (int c = first; c <= last; c++) {
            // The alpha channel is skipped even when it is the COI, so the colours of later
            // channels are still scaled by the original alpha.
            if (c == image->alphaChannel) continue;
            refCursor cursor;
            refRowCursorInit(&cursor, image, image->roi, c);
            for (int x = 0; x < w; x++) {
                if (!selected(&mask, x, y)) continue;
                int a = alpha < 0 ? refGet(&alphaCursor, x, y) : alpha;
                double v = refGet(&cursor, x, y);
                // At 8 bits a colour of 200 with alpha 128 gives 200 * 128 / 255 = 100.39, stored
                // as 100.
                refPutDouble(&cursor, x, y, v * (a * inv));
            }
        }

    // A constant alpha replaces the stored one under the same mask, whatever the COI. A per-pixel
    // alpha is left as it was.
    if (alpha >= 0 && image->alphaChannel > 0)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (selected(&mask, x, y)) refPut(&alphaCursor, x, y, alpha);
}

// A and B must already be multiplied by their alphas; fa and fb are those alphas as fractions. For
// OVER with A = 100, fa = 0.5 and B = 80 the result is 0.5 * 80 + 100 = 140. An unknown type gives
// 0.
static double compositeColor(int type, double A, double B, double fa,
                             double fb)
{
    switch (type) {
    case VEK_COMPOSITE_OVER: return (1 - fa) * B + A;
    case VEK_COMPOSITE_IN: return A * fb;
    case VEK_COMPOSITE_OUT: return (1 - fb) * A;
    case VEK_COMPOSITE_ATOP: return A * fb + (1 - fa) * B;
    case VEK_COMPOSITE_XOR: return (1 - fb) * A + (1 - fa) * B;
    case VEK_COMPOSITE_PLUS: return A + B;
    default: return 0;
    }
}

/* The result's alpha: the colour rule with the sources' alphas in place of
   their colours. */
static double compositeAlpha(int type, double fa, double fb)
{
    return compositeColor(type, fa, fb, fa, fb);
}

/* The compositing coi: a two-channel destination with an alpha channel
   and no COI of its own composites its other channel alone. */
static int compositeCoi(const VekImage* dst)
{
    int coi = coiOf(dst);
    // The two channel numbers add up to 3, so alpha in channel 2 picks channel 1 and the reverse.
    if (!coi && dst->nChannels == 2 && dst->alphaChannel > 0)
        coi = 3 - dst->alphaChannel;
    return coi;
}

void refAlphaCompositeC(const VekImage* srcA, const VekImage* srcB,
                        VekImage* dst, int compositeType, int aA, int aB,
                        int premulAlpha, int divideMode)
{
    int max = compositeMax(dst);
    double inv = 1.0 / max;
    // Half the smallest nonzero product of two alphas, 1 / max squared. At 8 bits that is about
    // 0.0000077 against 0.0000154, which separates a real alpha from rounding residue around zero.
    double eps = (0.5 / max) / max;
    int w, h;
    refMask mask;
    workRegion(dst, {srcA, srcB}, &w, &h, &mask);

    if (aA > max) aA = max;
    if (aB > max) aB = max;
    double fa = aA * inv, fb = aB * inv;
    refCursor alphaA, alphaB;
    // A negative constant means per-pixel alpha, so that source needs an alpha channel.
    if (aA < 0) refRowCursorInit(&alphaA, srcA, srcA->roi, srcA->alphaChannel);
    if (aB < 0) refRowCursorInit(&alphaB, srcB, srcB->roi, srcB->alphaChannel);

    int coi = compositeCoi(dst);
    int n = coi ? 1 : dst->nChannels;
    for (int y = 0; y < h; y++)
        for (int p = 1; p <= n; p++) {
            /* Under a coi the chosen channel is composited even when it is
               the alpha channel: only the sweep over all channels leaves the
               alpha channel out. */
            if (!coi && p == dst->alphaChannel) continue;
            refCursor a, b, d;
            refRowCursorInit(&a, srcA, srcA->roi, sourceChannel(srcA, coi, p));
            refRowCursorInit(&b, srcB, srcB->roi, sourceChannel(srcB, coi, p));
            refRowCursorInit(&d, dst, dst->roi, coi ? coi : p);
            for (int x = 0; x < w; x++) {
                if (!selected(&mask, x, y)) continue;
                // Constant alphas keep the fraction computed before the loops; only per-pixel ones
                // are refreshed.
                if (aA < 0) fa = refGet(&alphaA, x, y) * inv;
                if (aB < 0) fb = refGet(&alphaB, x, y) * inv;
                double A = refGet(&a, x, y), B = refGet(&b, x, y);
                // Sources that are not premultiplied are brought to that form here, since
                // compositeColor expects it.
                if (!premulAlpha) {
                    A = A * fa;
                    B = B * fb;
                }
                double C = compositeColor(compositeType, A, B, fa, fb);
                if (divideMode) {
                    double alphaC = compositeAlpha(compositeType, fa, fb);
                    // Dividing turns the premultiplied result back into a plain colour. Where the
                    // result alpha is effectively zero the colour is kept undivided.
                    if (alphaC > eps) C = C / alphaC;
                }
                refPutDouble(&d, x, y, C);
            }
        }
}

/* An alpha image's channel: its alpha channel, or channel 1. */
static int alphaImageChannel(const VekImage* image)
{
    return image->alphaChannel ? image->alphaChannel : 1;
}

void refAlphaComposite(const VekImage* srcA, const VekImage* srcB,
                       VekImage* dst, int compositeType,
                       const VekImage* alphaImageA,
                       const VekImage* alphaImageB, VekImage* alphaImageDst,
                       int premulAlpha, int divideMode)
{
    int max = compositeMax(dst);
    double inv = 1.0 / max;
    double eps = (0.5 / max) / max;
    int w, h;
    refMask mask;
    workRegion(dst, {srcA, srcB, alphaImageA, alphaImageB, alphaImageDst}, &w, &h, &mask);

    refCursor alphaA, alphaB, alphaD;
    if (alphaImageA)
        refRowCursorInit(&alphaA, alphaImageA, alphaImageA->roi,
                         alphaImageChannel(alphaImageA));
    else
        refRowCursorInit(&alphaA, srcA, srcA->roi, srcA->alphaChannel);

    // B's alpha comes from its alpha image first, then from srcB's alpha channel, but the latter
    // only when A has no alpha image either. Failing both, it is the complement of A's alpha.
    int hasAlphaB = 1;
    if (alphaImageB)
        refRowCursorInit(&alphaB, alphaImageB, alphaImageB->roi,
                         alphaImageChannel(alphaImageB));
    else if (!alphaImageA && srcB->alphaChannel > 0)
        refRowCursorInit(&alphaB, srcB, srcB->roi, srcB->alphaChannel);
    else
        hasAlphaB = 0;

    int hasAlphaD = 1;
    if (alphaImageDst)
        refRowCursorInit(&alphaD, alphaImageDst, alphaImageDst->roi,
                         alphaImageChannel(alphaImageDst));
    else if (dst->alphaChannel > 0)
        refRowCursorInit(&alphaD, dst, dst->roi, dst->alphaChannel);
    else
        hasAlphaD = 0;

    int coi = compositeCoi(dst);
    int n = coi ? 1 : dst->nChannels;
    for (int y = 0; y < h; y++) {
        /* The result alpha is written once per pixel, with the first
           channel composited, whichever channel that is. */
        int alphaDue = hasAlphaD;
        for (int p = 1; p <= n; p++) {
            if (!coi && p == dst->alphaChannel) continue;
            refCursor a, b, d;
            refRowCursorInit(&a, srcA, srcA->roi, sourceChannel(srcA, coi, p));
            refRowCursorInit(&b, srcB, srcB->roi, sourceChannel(srcB, coi, p));
            refRowCursorInit(&d, dst, dst->roi, coi ? coi : p);
            for (int x = 0; x < w; x++) {
                if (!selected(&mask, x, y)) continue;
                int alphaValueA = refGet(&alphaA, x, y);
                double fa = alphaValueA * inv;
                // The complement makes the two alphas add up to full: at 8 bits, 64 for A leaves
                // 191 for B.
                double fb = hasAlphaB ? refGet(&alphaB, x, y) * inv
                                      : (max - alphaValueA) * inv;
                double A = refGet(&a, x, y), B = refGet(&b, x, y);
                if (!premulAlpha) {
                    A = A * fa;
                    B = B * fb;
                }
                double C = compositeColor(compositeType, A, B, fa, fb);
                double alphaC = compositeAlpha(compositeType, fa, fb);
                if (divideMode && alphaC > eps) C = C / alphaC;
                // The sum for PLUS can pass 1: alphas of 200 and 100 give about 300 at 8 bits,
                // which the store limits.
                if (alphaDue) refPutDouble(&alphaD, x, y, max * alphaC);
                // When the COI is the destination's own alpha channel and there is no alpha image
                // for the result, both puts hit the same element, and this later one stands.
                refPutDouble(&d, x, y, C);
            }
            // A skipped alpha channel never gets here, so with alpha in channel 1 the flag stays
            // set through channel 2's row.
            alphaDue = 0;
        }
    }
}

void refMultiplyScale(const VekImage* srcA, const VekImage* srcB,
                      VekImage* dst)
{
    uint32_t max = (uint32_t)scaleMax(dst);
    int w, h;
    refMask mask;
    workRegion(dst, {srcA, srcB}, &w, &h, &mask);

    int coi = coiOf(dst);
    int first = coi ? coi : 1, last = coi ? coi : dst->nChannels;
    for (int y = 0; y < h; y++)
        for (int c = first; c <= last; c++) {
            // A COI naming the alpha channel is still processed; only the sweep over all channels
            // passes it by.
            if (!coi && c == dst->alphaChannel) continue;
            refCursor a, b, d;
            refRowCursorInit(&a, srcA, srcA->roi, sourceChannel(srcA, coi, c));
            refRowCursorInit(&b, srcB, srcB->roi, sourceChannel(srcB, coi, c));
            refRowCursorInit(&d, dst, dst->roi, c);
            for (int x = 0; x < w; x++) {
                if (!selected(&mask, x, y)) continue;
                // Two 16-bit factors fit: 65535 * 65535 is 4294836225, just under 2^32. The
                // division truncates, so 200 * 100 / 255 gives 78.
                uint32_t product =
                    (uint32_t)refGet(&a, x, y) * (uint32_t)refGet(&b, x, y);
                refPut(&d, x, y, product / max);
            }
        }
}

void refMultiplySScale(const VekImage* src, VekImage* dst, unsigned value)
{
    uint32_t max = (uint32_t)scaleMax(dst);
    // Limiting the factor to full scale keeps the 32-bit product from wrapping for 16-bit
    // elements, and makes any larger value act as a factor of one.
    if (value > max) value = max;
    int w, h;
    refMask mask;
    workRegion(dst, {src}, &w, &h, &mask);

    int coi = coiOf(dst);
    int first = coi ? coi : 1, last = coi ? coi : dst->nChannels;
    for (int y = 0; y < h; y++)
        for (int c = first; c <= last; c++) {
            if (!coi && c == dst->alphaChannel) continue;
            refCursor s, d;
            refRowCursorInit(&s, src, src->roi, sourceChannel(src, coi, c));
            refRowCursorInit(&d, dst, dst->roi, c);
            for (int x = 0; x < w; x++) {
                if (!selected(&mask, x, y)) continue;
                uint32_t product = (uint32_t)refGet(&s, x, y) * value;
                refPut(&d, x, y, product / max);
            }
        }
}
