/*
 * pixelaccess.cpp - single channel values of library images by depth,
 * fills, channel copies, header views and the value-by-value comparison.
 */
#include "pixelaccess.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

// Reads and writes image values one at a time as integers and builds fills, copies and comparisons
// on that. A coordinate becomes an element index in pxPixelIndex, and the load and store routines
// turn that index into bytes or bits; the ROI variants add the ROI origin first. Fills, channel
// copies and the maximum difference clip a region, choose channels, then loop over single values.
// Filling one given channel goes through a temporary header that shares the data but carries its
// own ROI, so the caller's header stays unchanged.
const char* const pxColorNames[4] = {"RGB", "BGR", "RGBA", "BGRA"};

// The low byte of the depth is the bit width, so signed and unsigned depths share a case. A
// widthStep of 64 bytes gives 512 for 1u, 64 for 8-bit, 32 for 16-bit and 16 for 32-bit images.
int pxRowStep(const VekImage* image)
{
    switch (image->depth & 0xFF) {
    case 1: return image->widthStep * 8;
    case 16: return image->widthStep / 2;
    case 32: return image->widthStep / 4;
    default: return image->widthStep;
    }
}

// In plane order with a step of 8 and a height of 4, (3, 1) in channel 2 is 3 + 1 * 4 * 8 + 1 * 8
// = 43. In pixel order with 3 channels and a step of 24, (2, 1) in channel 3 is 2 * 3 + 2 + 24 =
// 32.
int pxPixelIndex(const VekImage* image, int x, int y, int channel)
{
    int step = pxRowStep(image);
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        return x + (channel - 1) * image->height * step + y * step;
    return x * image->nChannels + (channel - 1) + y * step;
}

bool pxLoadElement(const char* data, int depth, int index, int* value)
{
    // The whole depth is compared here, sign flag included, because 8u and 8s share a width but
    // widen to int differently: byte 0xFF is 255 or -1.
    switch (depth) {
    case VEK_DEPTH_1U:
        *value = (((unsigned char)data[index >> 3]) >> (7 - (index & 7))) & 1;
        return true;
    case VEK_DEPTH_8U:
        *value = ((const uint8_t*)data)[index];
        return true;
    case VEK_DEPTH_8S:
        *value = ((const int8_t*)data)[index];
        return true;
    case VEK_DEPTH_16U: {
        uint16_t v;
        // memcpy keeps the read valid whatever the alignment of data; the index is widened before
        // scaling so that the byte offset cannot overflow an int.
        memcpy(&v, data + 2 * (intptr_t)index, sizeof v);
        *value = v;
        return true;
    }
    case VEK_DEPTH_16S: {
        int16_t v;
        memcpy(&v, data + 2 * (intptr_t)index, sizeof v);
        *value = v;
        return true;
    }
    case VEK_DEPTH_32S: {
        int32_t v;
        memcpy(&v, data + 4 * (intptr_t)index, sizeof v);
        *value = v;
        return true;
    }
    default:
        return false;
    }
}

static int64_t clamp64(int64_t value, int64_t lo, int64_t hi)
{
    return value < lo ? lo : value > hi ? hi : value;
}

// Saturation happens in 64 bits before the value is narrowed, so 300 stored as 8u becomes 255 and
// -5 becomes 0 instead of wrapping.
void pxStoreElement(char* data, int depth, int index, int64_t value)
{
    switch (depth) {
    case VEK_DEPTH_1U: {
        unsigned char bit = (unsigned char)(0x80 >> (index & 7));
        unsigned char byte = (unsigned char)data[index >> 3];
        // A positive value sets the bit, zero or a negative one clears it, and the other seven
        // bits of the byte are kept.
        data[index >> 3] = (char)(clamp64(value, 0, 1) ? byte | bit : byte & ~bit);
        break;
    }
    case VEK_DEPTH_8U:
        ((uint8_t*)data)[index] = (uint8_t)clamp64(value, 0, 255);
        break;
    case VEK_DEPTH_8S:
        ((int8_t*)data)[index] = (int8_t)clamp64(value, -128, 127);
        break;
    case VEK_DEPTH_16U: {
        uint16_t v = (uint16_t)clamp64(value, 0, 65535);
        memcpy(data + 2 * (intptr_t)index, &v, sizeof v);
        break;
    }
    case VEK_DEPTH_16S: {
        int16_t v = (int16_t)clamp64(value, -32768, 32767);
        memcpy(data + 2 * (intptr_t)index, &v, sizeof v);
        break;
    }
    case VEK_DEPTH_32S: {
        int32_t v = (int32_t)clamp64(value, INT32_MIN, INT32_MAX);
        memcpy(data + 4 * (intptr_t)index, &v, sizeof v);
        break;
    }
    default:
        break;
    }
}

// The load reports failure for a depth it cannot read, and 0 then stands in for the value, so
// value is never returned uninitialized.
int pxGetValue(const VekImage* image, int x, int y, int channel)
{
    int value;
    if (!pxLoadElement(image->imageData, image->depth,
                       pxPixelIndex(image, x, y, channel), &value))
        return 0;
    return value;
}

void pxSetValue(VekImage* image, int x, int y, int channel, int value)
{
    pxStoreElement(image->imageData, image->depth,
                   pxPixelIndex(image, x, y, channel), value);
}

// Only the ROI's origin is applied. Its channel of interest is ignored here; choosing the channel
// is left to the caller.
int pxGetRoiValue(const VekImage* image, int x, int y, int channel)
{
    if (image->roi) {
        x += image->roi->xOffset;
        y += image->roi->yOffset;
    }
    return pxGetValue(image, x, y, channel);
}

void pxSetRoiValue(VekImage* image, int x, int y, int channel, int value)
{
    if (image->roi) {
        x += image->roi->xOffset;
        y += image->roi->yOffset;
    }
    pxSetValue(image, x, y, channel, value);
}

// *width and *height are input as well as output: they are only ever lowered, so calls for several
// images can be chained to find a common region.
void pxClipRoiSize(const VekImage* image, const VekROI* roi, int* width,
                   int* height)
{
    int w = image->width;
    int h = image->height;
    if (roi) {
        // The ROI is cut at the image's edge: with image width 100, xOffset 90 and ROI width 20, w
        // becomes 10.
        if (roi->width < w - roi->xOffset) w = roi->width;
        else w -= roi->xOffset;
        if (roi->height < h - roi->yOffset) h = roi->height;
        else h -= roi->yOffset;
    }
    if (*width > w) *width = w;
    if (*height > h) *height = h;
    // An ROI that starts beyond the image gives a negative size; 0 makes the callers' loops run no
    // times.
    if (*width < 0) *width = 0;
    if (*height < 0) *height = 0;
}

/* Channels a fill writes: the ROI's channel of interest, else all. */
static void fillChannels(const VekImage* image, int* first, int* last)
{
    if (image->roi && image->roi->coi != 0) {
        *first = *last = image->roi->coi;
    } else {
        *first = 1;
        *last = image->nChannels;
    }
}

void pxFillConstant(VekImage* image, int value)
{
    int w = image->width, h = image->height;
    pxClipRoiSize(image, image->roi, &w, &h);
    int first, last;
    fillChannels(image, &first, &last);
    for (int c = first; c <= last; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) pxSetRoiValue(image, x, y, c, value);
}

// The value is tl plus a blend in u (0 to 1 along a row) and v (0 to 1 down the rows). With
// corners 0, 100, 50 and 250, the centre is 0.5 * 100 + 0.5 * 50 + 0.25 * 100 = 100, the mean of
// the four.
void pxFillBilinear(VekImage* image, int tl, int tr, int bl, int br)
{
    int w = image->width, h = image->height;
    pxClipRoiSize(image, image->roi, &w, &h);
    int first, last;
    fillChannels(image, &first, &last);
    for (int c = first; c <= last; c++) {
        for (int y = 0; y < h; y++) {
            // A single row or column has no span to divide by, so it takes the value of the top or
            // left edge.
            double v = h < 2 ? 0.0 : (double)y / (h - 1);
            for (int x = 0; x < w; x++) {
                double u = w < 2 ? 0.0 : (double)x / (w - 1);
                double blend = (double)(tr - tl) * u + (double)(bl - tl) * v +
                               (double)(tl + br - tr - bl) * u * v;
                // The cast drops the fraction of the blend, not of the sum, so values lean towards
                // tl: with tl 200, a blend of -0.6 still gives 200.
                pxSetRoiValue(image, x, y, c, tl + (int)blend);
            }
        }
    }
}

/* A view of the image whose ROI selects one channel of the image's own
   region; roi is the caller's record behind the view. */
static VekImage* channelView(VekImage* image, int channel, VekROI* roi)
{
    // The ROI is copied, so setting the channel below leaves the image's own ROI record as it was.
    // An image without one gets a record that covers it whole.
    if (image->roi)
        *roi = *image->roi;
    else
        vekSetROI(roi, 0, 0, 0, image->width, image->height);
    roi->coi = channel;
    return pxRoiView(image, roi);
}

// The ROI record lives on this stack frame and the view points at it, so the view has to be
// released before returning. Without a view nothing is filled.
void pxFillChannelConstant(VekImage* image, int channel, int value)
{
    VekROI roi;
    VekImage* view = channelView(image, channel, &roi);
    if (!view) return;
    pxFillConstant(view, value);
    vekDeallocateHeader(view);
}

void pxFillChannelBilinear(VekImage* image, int channel, int tl, int tr,
                           int bl, int br)
{
    VekROI roi;
    VekImage* view = channelView(image, channel, &roi);
    if (!view) return;
    pxFillBilinear(view, tl, tr, bl, br);
    vekDeallocateHeader(view);
}

/* Common region of two images and the channel pair to process: *dstChannel
   0 means channels 1 to dst's nChannels pairwise. */
static void pairFrame(const VekImage* src, const VekImage* dst, int* w,
                      int* h, int* srcChannel, int* dstChannel)
{
    *w = dst->width;
    *h = dst->height;
    // The size starts as dst's and is lowered by each image in turn, which leaves the smaller
    // extent on each axis.
    pxClipRoiSize(src, src->roi, w, h);
    pxClipRoiSize(dst, dst->roi, w, h);
    if (dst->roi && dst->roi->coi != 0)
        *dstChannel = dst->roi->coi;
    else
        *dstChannel = dst->nChannels == 1 ? 1 : 0;
    *srcChannel = *dstChannel;
    // The source's channel of interest counts only when a single destination channel was chosen.
    // With dst's channel 2, a source set to channel 3 supplies 3, and one without a channel of
    // interest supplies 2.
    if (*dstChannel && src->roi && src->roi->coi != 0)
        *srcChannel = src->roi->coi;
}

// Values travel as int and are saturated on storing. With a single chosen pair the outer loop runs
// once and k is ignored; otherwise k numbers the channel in both images.
void pxCopyChannels(const VekImage* src, VekImage* dst)
{
    int w, h, sc, dc;
    pairFrame(src, dst, &w, &h, &sc, &dc);
    int last = dc ? 1 : dst->nChannels;
    for (int k = 1; k <= last; k++) {
        int cs = dc ? sc : k, cd = dc ? dc : k;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                pxSetRoiValue(dst, x, y, cd, pxGetRoiValue(src, x, y, cs));
    }
}

static int64_t absDiff(int a, int b)
{
    // Widened before subtracting: the extremes of 32s lie 4294967295 apart, which an int cannot
    // hold.
    int64_t d = (int64_t)a - (int64_t)b;
    return d < 0 ? -d : d;
}

/* 32s values may differ by more than an int holds. */
static int diffToInt(int64_t d)
{
    return d > INT32_MAX ? INT32_MAX : (int)d;
}

// Here a plays the source and b the destination in pairFrame, so b's ROI and channel count decide
// which channels are compared.
int pxMaxDifference(const VekImage* a, const VekImage* b)
{
    int w, h, ca, cb;
    pairFrame(a, b, &w, &h, &ca, &cb);
    int last = cb ? 1 : b->nChannels;
    int64_t most = 0;
    for (int k = 1; k <= last; k++) {
        int c1 = cb ? ca : k, c2 = cb ? cb : k;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int64_t d = absDiff(pxGetRoiValue(a, x, y, c1),
                                    pxGetRoiValue(b, x, y, c2));
                if (d > most) most = d;
            }
    }
    return diffToInt(most);
}

int pxCompareImages(const VekImage* imageS, const VekImage* imageD,
                    int tolerance)
{
    // Equal bytes end the comparison early. Row padding is part of these bytes, so images that
    // differ only there go on to the loops and still yield 0.
    if (imageS->imageSize == imageD->imageSize &&
        (imageS->imageSize <= 0 ||
         memcmp(imageS->imageData, imageD->imageData,
                (size_t)imageS->imageSize) == 0))
        return 0;

    int w = imageD->width < imageS->width ? imageD->width : imageS->width;
    int h = imageD->height < imageS->height ? imageD->height : imageS->height;
    int64_t most = 0;
    int atX = 0, atY = 0, atC = 0, valS = 0, valD = 0;
    for (int c = 1; c <= imageD->nChannels; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                int s = pxGetValue(imageS, x, y, c);
                int d = pxGetValue(imageD, x, y, c);
                int64_t diff = absDiff(s, d);
                // The strict test keeps the first place where the largest difference occurs, in
                // channel, row, column order.
                if (diff > most) {
                    most = diff;
                    atX = x;
                    atY = y;
                    atC = c;
                    valS = s;
                    valD = d;
                }
            }

    // The tolerance decides only whether the report is printed; the difference is returned either
    // way.
    int result = diffToInt(most);
    if (result > tolerance) {
        /* Straight to the standard output: the report is not part of the
           listing or of the result box. */
        printf("*** CmpErr *** ImageS d %2d%c w %4d h %4d c %2d \n",
               imageS->depth & 0x7FFFFFFF,
               (imageS->depth & VEK_DEPTH_SIGN) ? 's' : 'u', imageS->width,
               imageS->height, imageS->nChannels);
        printf("               ImageD d %2d%c w %4d h %4d c %2d \n",
               imageD->depth & 0x7FFFFFFF,
               (imageD->depth & VEK_DEPTH_SIGN) ? 's' : 'u', imageD->width,
               imageD->height, imageD->nChannels);
        printf("*** MaxErr ***** %10d x %4d y %4d c %2d", result, atX, atY, atC);
        printf("  valS %d valD %d \n", valS, valD);
        fflush(stdout);
    }
    return result;
}

VekImage* pxCreateImage(int nChannels, int alphaChannel, int depth,
                        const char* colorModel, const char* channelSeq,
                        int dataOrder, int origin, int align, int width,
                        int height, VekROI* roi)
{
    VekImage* image = vekCreateImageHeader(
        nChannels, alphaChannel, depth, colorModel, channelSeq, dataOrder,
        origin, align, width, height, roi, NULL, NULL, NULL);
    if (image) vekAllocateImage(image, 0, -1);
    return image;
}

// The data goes first because that call still needs the header.
void pxFreeImage(VekImage* image)
{
    if (!image) return;
    vekDeallocateImage(image);
    vekDeallocateHeader(image);
}

// The header is obtained from the library so that vekDeallocateHeader can release it; its fields
// are then overwritten by those of image. Pointers are copied, not what they point to, so writing
// through the view changes the original's pixels.
VekImage* pxRoiView(const VekImage* image, VekROI* roi)
{
    VekImage* view = vekCreateImageHeader(
        image->nChannels, 0, image->depth, "    ", "    ", image->dataOrder,
        image->origin, image->align, image->width, image->height, NULL, NULL,
        NULL, NULL);
    if (!view) return NULL;
    *view = *image;
    view->roi = roi;
    return view;
}

VekImage* pxCreateColorImage(int nChannels, int depth, int dataOrder,
                             int origin, int align, int width, int height)
{
    // Only a count of 4 selects the alpha names; any other count takes the three-channel ones.
    int alpha = nChannels == 4;
    return pxCreateImage(nChannels, alpha ? 4 : 0, depth,
                         pxColorNames[alpha ? 2 : 0], pxColorNames[alpha ? 3 : 1],
                         dataOrder, origin, align, width, height, NULL);
}

static double depthMax(const VekImage* image)
{
    return image->depth == VEK_DEPTH_8U ? 255.0 : 65535.0;
}

// fractions needs one entry per channel. Products are truncated: 0.5 of 255 stores 127. An image
// ROI still limits the region, but its channel of interest is overridden for each channel.
void pxFillByFractions(VekImage* image, const double* fractions)
{
    double max = depthMax(image);
    for (int c = 1; c <= image->nChannels; c++)
        pxFillChannelConstant(image, c, (int)(max * fractions[c - 1]));
}

void pxFillByGradients(VekImage* image, const double* tl, const double* tr,
                       const double* bl, const double* br)
{
    // Corners are scaled and truncated to integers first; the blend then runs between those
    // integers.
    double max = depthMax(image);
    for (int c = 1; c <= image->nChannels; c++)
        pxFillChannelBilinear(image, c, (int)(max * tl[c - 1]),
                              (int)(max * tr[c - 1]), (int)(max * bl[c - 1]),
                              (int)(max * br[c - 1]));
}
