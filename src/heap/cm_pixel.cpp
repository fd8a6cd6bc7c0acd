/*
 * cm_pixel.cpp - element access by depth, ROI origins and common extents.
 */
#include "cm_pixel.h"

#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <string.h>

// The coi counts from 1 and 0 selects no channel, so coi 3 gives channel 2, while coi 1 and a
// missing coi both give channel 0. A caller that must tell those two apart has to look at the ROI
// itself.
int tvekRoiOrigin(int* channel, int* yOffset, int* xOffset, const VekImage* image)
{
    const VekROI* roi = image ? image->roi : NULL;
    if (channel) *channel = roi && roi->coi ? roi->coi - 1 : 0;
    if (yOffset) *yOffset = roi ? roi->yOffset : 0;
    if (xOffset) *xOffset = roi ? roi->xOffset : 0;
    return 1;
}

// Offset 90, length 20, extent 100 gives 10; offset -5 with length 20 stays 20, as its end at 15
// lies inside. A span that starts behind the extent comes out negative: offset 120 gives -20,
// which the extent functions below report as a failure.
int tvekClipLength(int offset, int length, int extent)
{
    // Widening one operand before the addition makes the whole sum 64 bits wide.
    int64_t end = (int64_t)offset + length;
    int64_t cut = end >= extent ? (int64_t)extent - offset : length;
    // Offset -2147483648 with extent 2147483647 can leave 4294967295, more than an int holds.
    return cut > INT32_MAX ? INT32_MAX : (int)cut;
}

/* The ROI's height and width cut where they run past the image; the whole
   image without a ROI. */
static void roiSize(const VekImage* image, int* height, int* width)
{
    const VekROI* roi = image->roi;
    if (!roi) {
        *height = image->height;
        *width = image->width;
        return;
    }
    *height = tvekClipLength(roi->yOffset, roi->height, image->height);
    *width = tvekClipLength(roi->xOffset, roi->width, image->width);
}

// A coi above nChannels yields -1, which survives the merging in the callers and makes their final
// check fail.
static int roiChannels(const VekImage* image)
{
    const VekROI* roi = image->roi;
    if (roi && roi->coi) return roi->coi > image->nChannels ? -1 : 1;
    return image->nChannels;
}

// An extent of 0 passes, so a caller may get 1 together with an empty region.
static int allNonNegative(int channels, int height, int width)
{
    return channels >= 0 && height >= 0 && width >= 0;
}

// NULL images are skipped and the first one present sets the starting values. The three outputs
// must not be NULL, and they are written even when the result is 0.
int tvekCommonRoi(int* channels, int* height, int* width, int count, ...)
{
    int c = 0, h = 0, w = 0, seen = 0;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; i++) {
        const VekImage* image = va_arg(args, const VekImage*);
        if (!image) continue;
        int ih, iw, ic = roiChannels(image);
        roiSize(image, &ih, &iw);
        if (!seen) {
            c = ic;
            h = ih;
            w = iw;
            seen = 1;
            continue;
        }
        // Channels must agree exactly, while sizes shrink to the smallest. Once -1, c stays -1,
        // whatever the later images have.
        if (ic != c) c = -1;
        if (ih < h) h = ih;
        if (iw < w) w = iw;
    }
    va_end(args);
    *channels = c;
    *height = h;
    *width = w;
    // Without a single image the zeros would look valid, hence the test of seen.
    return seen && allNonNegative(c, h, w);
}

/* One image's share of an extent: channels, height and width. */
static void imageExtent(const VekImage* image, int withAlpha, int* c, int* h, int* w)
{
    const VekROI* roi = image->roi;
    // A coi takes precedence over the alpha rule: the selected channel counts as 1 even if it is
    // the alpha channel. Without a coi, 4 channels including alpha count as 3.
    if (roi && roi->coi)
        *c = roi->coi > image->nChannels ? -1 : 1;
    else
        *c = image->nChannels - (image->alphaChannel && !withAlpha ? 1 : 0);
    roiSize(image, h, w);
    // The mask contributes its size alone, cut by its own ROI; its offsets and a mask of the mask
    // play no part.
    if (image->maskROI) {
        int mh, mw;
        roiSize(image->maskROI, &mh, &mw);
        if (mh < *h) *h = mh;
        if (mw < *w) *w = mw;
    }
}

int tvekCommonExtent(int* channels, int* height, int* width, int withAlpha, int count, ...)
{
    int c = 0, h = 0, w = 0, seen = 0;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count; i++) {
        const VekImage* image = va_arg(args, const VekImage*);
        if (!image) continue;
        int ic, ih, iw;
        imageExtent(image, withAlpha, &ic, &ih, &iw);
        // Taking the minimum lets the -1 of a bad coi win, so the call still fails. Images of 3
        // and 1 channels give 1 here, where tvekCommonRoi would give -1.
        if (!seen || ic < c) c = ic;
        if (!seen || ih < h) h = ih;
        if (!seen || iw < w) w = iw;
        seen = 1;
    }
    va_end(args);
    *channels = c;
    *height = h;
    *width = w;
    return seen && allNonNegative(c, h, w);
}

static int hasAlphaWithoutCoi(const VekImage* image)
{
    return image && image->alphaChannel && !(image->roi && image->roi->coi);
}

// alphaChannel counts from 1, so alpha channel 4 becomes channel 3. A ROI without a coi still
// supplies the offsets.
int tvekAlphaRoiOrigin(int* channel, int* yOffset, int* xOffset, const VekImage* image)
{
    int ok = hasAlphaWithoutCoi(image);
    if (channel) *channel = ok ? image->alphaChannel - 1 : 0;
    if (yOffset) *yOffset = ok && image->roi ? image->roi->yOffset : 0;
    if (xOffset) *xOffset = ok && image->roi ? image->roi->xOffset : 0;
    return ok;
}

// Stricter than the two functions above: a NULL image fails the call instead of being skipped.
int tvekCommonAlphaExtent(int* channels, int* height, int* width, int count, ...)
{
    int h = 0, w = 0, seen = 0, ok = 1;
    va_list args;
    va_start(args, count);
    for (int i = 0; i < count && ok; i++) {
        const VekImage* image = va_arg(args, const VekImage*);
        // Leaving by break and not by return makes sure that va_end below still runs.
        if (!hasAlphaWithoutCoi(image)) {
            ok = 0;
            break;
        }
        int ic, ih, iw;
        imageExtent(image, 1, &ic, &ih, &iw);
        if (!seen || ih < h) h = ih;
        if (!seen || iw < w) w = iw;
        seen = 1;
    }
    va_end(args);
    ok = ok && seen && h >= 0 && w >= 0;
    *channels = ok ? 1 : 0;
    *height = ok ? h : 0;
    *width = ok ? w : 0;
    return ok;
}

/* Where element (channel, y, x) lies: its first byte, and for 1u its bit
   (7 for the most significant). 0 outside the image or its data. */
static int elementAddress(const VekImage* image, int channel, int y, int x, unsigned char** at,
                          int* bit)
{
    if (!image || !image->imageData) return 0;
    if (x < 0 || x >= image->width || y < 0 || y >= image->height) return 0;
    // A channel outside the image would address memory outside its data.
    if (channel < 0 || channel >= image->nChannels) return 0;
    // Row and index are 64 bits wide so that the products with height, nChannels and widthStep do
    // not wrap in int.
    int64_t row = y;
    int64_t index = x;
    // In plane order the planes lie one below the other: with height 100, row 5 of channel 2 is
    // row 205. In the other case channels alternate within the row: with 3 channels, channel 1 of
    // column 4 has index 13.
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        row += (int64_t)channel * image->height;
    else
        index = channel + (int64_t)x * image->nChannels;
    unsigned char* base = (unsigned char*)image->imageData + row * image->widthStep;
    // For 1u, index 13 lies in byte 1 at bit 7 - 5 = 2. Other depths leave bit alone, which is why
    // the callers preset it to 0.
    switch (image->depth) {
    case VEK_DEPTH_1U:
        *at = base + index / 8;
        *bit = 7 - (int)(index % 8);
        return 1;
    case VEK_DEPTH_8U:
    case VEK_DEPTH_8S:
        *at = base + index;
        return 1;
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S:
        *at = base + index * 2;
        return 1;
    case VEK_DEPTH_32S:
    case VEK_DEPTH_32F:
        *at = base + index * 4;
        return 1;
    // Unknown depths stop here, so the default branches of the readers and writers below meet just
    // 32s and 32f.
    default:
        return 0;
    }
}

int tvekGetPixelInt(const VekImage* image, int channel, int y, int x, int* value)
{
    unsigned char* at;
    int bit = 0;
    *value = 0;
    if (!elementAddress(image, channel, y, x, &at, &bit)) return 0;
    switch (image->depth) {
    case VEK_DEPTH_1U: *value = (*at >> bit) & 1; break;
    case VEK_DEPTH_8U: *value = *at; break;
    case VEK_DEPTH_8S: *value = (signed char)*at; break;
    // The bytes are copied because the address need not be aligned for a wider type.
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, at, 2); *value = v; break; }
    case VEK_DEPTH_16S: { int16_t v; memcpy(&v, at, 2); *value = v; break; }
    default: { int32_t v; memcpy(&v, at, 4); *value = v; break; }
    }
    return 1;
}

int tvekGetPixel(const VekImage* image, int channel, int y, int x, double* value)
{
    int v;
    *value = 0;
    if (!tvekGetPixelInt(image, channel, y, x, &v)) return 0;
    if (image->depth == VEK_DEPTH_32F) {
        float f;
        // For 32f the integer holds the float's bit pattern, so it is copied back as bits; a
        // conversion would change the value.
        memcpy(&f, &v, 4);
        *value = f;
    } else {
        *value = v;
    }
    return 1;
}

/* Stores the low bits of value in the element's width (the bit pattern for
   32f). */
static void storeBits(const VekImage* image, unsigned char* at, int bit, int64_t value)
{
    switch (image->depth) {
    case VEK_DEPTH_1U:
        // Changes one bit and keeps the other seven, which belong to neighbouring elements.
        if (value & 1) *at |= (unsigned char)(1 << bit);
        else *at &= (unsigned char)~(1 << bit);
        break;
    case VEK_DEPTH_8U:
    case VEK_DEPTH_8S:
        *at = (unsigned char)value;
        break;
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S: {
        uint16_t v = (uint16_t)value;
        memcpy(at, &v, 2);
        break;
    }
    default: {
        uint32_t v = (uint32_t)value;
        memcpy(at, &v, 4);
        break;
    }
    }
}

// With the low bits kept, 300 stored in 8u becomes 44 and -1 stored in 16u becomes 65535.
int tvekSetPixelInt(VekImage* image, int channel, int y, int x, int value)
{
    unsigned char* at;
    int bit = 0;
    if (!elementAddress(image, channel, y, x, &at, &bit)) return 0;
    storeBits(image, at, bit, value);
    return 1;
}

int tvekSetPixel(VekImage* image, int channel, int y, int x, double value)
{
    unsigned char* at;
    int bit = 0;
    if (!elementAddress(image, channel, y, x, &at, &bit)) return 0;
    if (image->depth == VEK_DEPTH_32F) {
        float f = (float)value;
        memcpy(at, &f, 4);
        return 1;
    }
    // 2^63 itself is out of range; NaN fails both comparisons.
    int64_t whole = INT64_MIN;
    // The low 32 bits of the fallback are zero, so NaN and out-of-range values store 0 in the
    // integer depths. In range, -1.7 becomes -1 before its low bits are taken.
    if (value > -9223372036854775808.0 && value < 9223372036854775808.0)
        whole = (int64_t)value;
    storeBits(image, at, bit, whole);
    return 1;
}
