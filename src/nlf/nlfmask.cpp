/*
 * nlfmask.cpp - the masked-result check of the rank filter tests.
 */
#include "nlfmask.h"

#include <stdint.h>

#include "nlfkit.h"

// Judges a masked filter run by choosing, for each element, which of two reference images it must
// equal. The public masked checks turn ROI records into a half-open rectangle, and compareRegion
// walks the whole image, consulting the mask only inside that rectangle. An empty rectangle
// therefore still compares every pixel, all against the unmasked result. A difference does not end
// the walk, so the caller clears the flag first and may pass it through several checks.
typedef struct {
    int r0, c0, r1, c1;   /* region rows r0 .. r1 - 1, columns c0 .. c1 - 1 */
} NlfRegion;

static int min2(int a, int b) { return a < b ? a : b; }

/* Bit k of mask row r, most significant bit first. */
static int maskBit(const VekImage* mask, int r, int k)
{
    const uint8_t* row = (const uint8_t*)mask->imageData + (int64_t)mask->widthStep * r;
    // For k = 10 this takes byte 1 and shifts it right by 7 - 2 = 5, which leaves the third bit
    // from the left.
    return (row[k >> 3] >> (7 - (k & 7))) & 1;
}

/* Channels 0 .. nch - 1 of the three images over the whole image of
   without; mask row 0 starts again at every channel. */
static void compareRegion(const VekImage* without, const VekImage* with, const VekImage* copy,
                          const VekImage* mask, const VekImage* mask2, int depth, int layout,
                          int nch, NlfRegion g, int* error)
{
    if (!nlfElemSize(depth)) return;
    for (int c = 0; c < nch; c++) {
        // Counts band rows only, so mask rows follow the region and not the image: with r0 = 3,
        // image row 5 reads mask row 2.
        int mr = 0;
        for (int y = 0; y < without->height; y++) {
            const int band = y >= g.r0 && y < g.r1;
            for (int x = 0; x < without->width; x++) {
                const int64_t v = nlfGetElem(with, depth, layout, c, y, x);
                const VekImage* want = without;
                if (band && x >= g.c0 && x < g.c1) {
                    int set = maskBit(mask, mr, x - g.c0);
                    if (set && mask2) set = maskBit(mask2, mr, x - g.c0);
                    if (!set) want = copy;
                }
                if (v != nlfGetElem(want, depth, layout, c, y, x)) *error = 1;
            }
            if (band) mr++;
        }
    }
}

static NlfRegion wholeImage(const VekImage* image)
{
    NlfRegion g = {0, 0, image->height, image->width};
    return g;
}

/* The region of the element form: from the ROI's corner, of the given size,
   cut to the image; the whole image when the corner lies outside. */
static NlfRegion regionAt(const VekImage* image, int xOffset, int yOffset, int width,
                          int height)
{
    NlfRegion g = wholeImage(image);
    // With this fallback mask row 0, bit 0 governs pixel (0, 0), so the mask must then cover the
    // whole image.
    if (yOffset < 0 || xOffset < 0 || yOffset >= image->height || xOffset >= image->width)
        return g;
    g.r0 = yOffset;
    g.c0 = xOffset;
    g.r1 = min2(yOffset + (height > 0 ? height : 0), image->height);
    // In an image 10 columns wide, an offset of 7 and a width of 5 give min2(12, 10) = 10, so
    // columns 7 to 9 remain. A negative size counts as 0 and leaves the region empty.
    g.c1 = min2(xOffset + (width > 0 ? width : 0), image->width);
    return g;
}

void nlfCompareMasked(const VekImage* without, const VekImage* with, const VekImage* copy,
                      const VekImage* mask, int depth, int layout, int* error)
{
    const VekROI* roi = without->roi;
    NlfRegion g = wholeImage(without);
    if (roi && depth != VEK_DEPTH_1U)
        g = regionAt(without, roi->xOffset, roi->yOffset, roi->width, roi->height);
    compareRegion(without, with, copy, mask, NULL, depth, layout, without->nChannels, g, error);
}

void nlfCompareMaskedSrcRoi(const VekImage* without, const VekImage* with, const VekImage* copy,
                            const VekImage* mask, const VekImage* src, int depth, int layout,
                            int* error)
{
    if (depth == VEK_DEPTH_1U) return;
    const VekROI* roi = without->roi;
    int x = 0, y = 0, w = without->width, h = without->height;
    if (roi) {
        x = roi->xOffset;
        y = roi->yOffset;
        w = roi->width;
        h = roi->height;
    }
    // Only the size of the source ROI matters here; its offsets are not read.
    if (src && src->roi) {
        w = min2(w, src->roi->width);
        h = min2(h, src->roi->height);
    }
    // With a source ROI alone the region starts at (0, 0): a 64x48 result and a 20x60 source ROI
    // give 20 columns and 48 rows.
    NlfRegion g = roi || (src && src->roi) ? regionAt(without, x, y, w, h) : wholeImage(without);
    compareRegion(without, with, copy, mask, NULL, depth, layout, without->nChannels, g, error);
}

void nlfCompareMaskedBand(const VekImage* without, const VekImage* with, const VekImage* copy,
                          const VekImage* mask, const VekImage* mask2, const VekROI* dstRoi,
                          const VekROI* srcRoi, int* error)
{
    // Stays empty when the corner lies outside, where regionAt would fall back to the whole image.
    // dstRoi is read unconditionally and must not be null.
    NlfRegion g = {0, 0, 0, 0};
    const int x = dstRoi->xOffset, y = dstRoi->yOffset;
    if (y >= 0 && y < without->height && x >= 0 && x < without->width) {
        int w = dstRoi->width, h = dstRoi->height;
        if (srcRoi) {
            w = min2(w, srcRoi->width);
            h = min2(h, srcRoi->height);
        }
        g.r0 = y;
        g.c0 = x;
        g.r1 = min2(y + (h > 0 ? h : 0), without->height);
        g.c1 = min2(x + (w > 0 ? w : 0), without->width);
    }
    /* One channel: plane and pixel addressing are the same. */
    compareRegion(without, with, copy, mask, mask2, VEK_DEPTH_1U, 0, 1, g, error);
}

void nlfCompareImages(const VekImage* first, const VekImage* second, int depth, int layout,
                      int* error)
{
    if (!nlfElemSize(depth)) return;
    // The bounds come from first alone, so second must be at least as large in every dimension.
    for (int c = 0; c < first->nChannels; c++)
        for (int y = 0; y < first->height; y++)
            for (int x = 0; x < first->width; x++)
                if (nlfGetElem(first, depth, layout, c, y, x) !=
                    nlfGetElem(second, depth, layout, c, y, x))
                    *error = 1;
}
