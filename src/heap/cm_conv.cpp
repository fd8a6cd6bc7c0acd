/*
 * cm_conv.cpp - in-place conversion of test images and the suite's own
 * element casts.
 */
#include "cm_conv.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "cm_misc.h"
#include "cm_pixel.h"
#include "cm_tile.h"

// Converts test images between depths, data orders and alignments, and holds the element casts
// used when the library is not to do the work. The in-place path runs layout first, then depth,
// then border constants. The layout and depth steps fill a second image, delete the first and
// store the new pointer through the caller's, so a pointer saved before such a step is stale after
// it. The casts and tvekConvert write into an image that already exists and replace nothing.
#define CONV_SOURCE "cm_misc"

/* What tvekConvertDepth takes off an image so that tvekConvert works on
   the whole data of every channel. */
typedef struct {
    VekROI* roi;
    VekImage* mask;
    int alpha;
} Parts;

// Nothing is freed here: the returned Parts is the only holder of the two pointers until putParts
// writes them back, so each call needs its putParts before the image is handed on or deleted.
static Parts takeParts(VekImage* image)
{
    Parts parts = {image->roi, image->maskROI, image->alphaChannel};
    image->roi = NULL;
    image->maskROI = NULL;
    image->alphaChannel = 0;
    return parts;
}

static void putParts(VekImage* image, Parts parts)
{
    image->roi = parts.roi;
    image->maskROI = parts.mask;
    image->alphaChannel = parts.alpha;
}

static void dropImage(VekImage** image)
{
    tvekDeleteImage(*image);
    *image = NULL;
}

int tvekConvertLayout(VekImage** pImage, int dataOrder, int align)
{
    VekImage* old = *pImage;
    if (old->dataOrder == dataOrder && old->align == align) return 1;
    // With a single channel, plane order and pixel order place the elements alike, so changing the
    // field is enough. The alignment must already match, because it decides the length of each
    // row.
    if (old->align == align && old->nChannels == 1) {
        old->dataOrder = dataOrder;
        return 1;
    }
    VekImage* copy = tvekCreateCopyImage(old, TVEK_COPY_HEADER | TVEK_COPY_ROI | TVEK_COPY_MASK);
    if (!copy) {
        tvekError(-105, "tvekConvertImage", "Bad image", CONV_SOURCE, 1186);
        dropImage(pImage);
        return 0;
    }
    // Order and alignment are set before tvekAllocateImage, so that the buffer is made for the new
    // layout and not the old one.
    copy->dataOrder = dataOrder;
    copy->align = align;
    if (!tvekAllocateImage(copy, 0, 0) || !copy->imageData) {
        tvekError(-104, "tvekConvertImage", "No memory", CONV_SOURCE, 1193);
        tvekDeleteImage(copy);
        dropImage(pImage);
        return 0;
    }
    // 32f elements move as 32-bit words; vekConvert copies the whole data
    // whatever ROI or mask the images carry.
    int depth = old->depth;
    if (depth == VEK_DEPTH_32F) old->depth = copy->depth = VEK_DEPTH_32S;
    // Clearing the status first keeps an earlier error from being taken for one of the call that
    // follows. The other library calls here do the same.
    vekSetErrStatus(0);
    vekConvert(old, copy);
    // Both images get their real depth back before the status is looked at, so no path hands on or
    // deletes an image still marked 32s.
    old->depth = copy->depth = depth;
    int status = tvekCheckLibStatus("tvekConvert", "vekConvert", CONV_SOURCE, 1198);
    // The old image goes whether or not the copy succeeded. On failure this leaves the caller's
    // pointer NULL, as the in-place contract demands.
    dropImage(pImage);
    if (status != 0) {
        tvekDeleteImage(copy);
        return 0;
    }
    *pImage = copy;
    return 1;
}

int tvekConvertDepth(VekImage** pImage, int depth, int useLibrary)
{
    VekImage* old = *pImage;
    if (old->depth == depth) return 1;
    VekImage* copy = tvekCreateCopyImage(old, TVEK_COPY_HEADER | TVEK_COPY_ROI | TVEK_COPY_MASK);
    if (!copy) {
        tvekError(-105, "tvekConvertImage", "Bad image", CONV_SOURCE, 1222);
        dropImage(pImage);
        return 0;
    }
    copy->depth = depth;
    if (!tvekAllocateImage(copy, 1, 0) || !copy->imageData) {
        tvekError(-104, "tvekConvertImage", "No memory", CONV_SOURCE, 1229);
        tvekDeleteImage(copy);
        dropImage(pImage);
        return 0;
    }
    // The old image is about to be deleted, so its ROI and mask are given up for good. The copy
    // has its own, which are only set aside during the conversion and must reach the caller.
    tvekDeallocateImage(old, VEK_IMAGE_ROI | VEK_IMAGE_MASK);
    old->roi = NULL;
    old->maskROI = NULL;
    old->alphaChannel = 0;
    Parts copyParts = takeParts(copy);
    int ok = tvekConvert(old, copy, useLibrary);
    // Put back before ok is tested, so the copy is complete again both when it is handed over and
    // when it is deleted.
    putParts(copy, copyParts);
    dropImage(pImage);
    if (!ok) {
        tvekDeleteImage(copy);
        return 0;
    }
    *pImage = copy;
    return 1;
}

// Side i of the arrays belongs to flag 1 << i, so sides 0 to 3 are passed as 1, 2, 4 and 8.
void tvekResetBorders(VekImage* image)
{
    for (int side = 0; side < 4; side++)
        vekSetBorderMode(image, image->BorderMode[side], 1 << side, image->BorderConst[side]);
}

// Examples: 3 at 1u gives 1, 300 at 8u gives 44, 200 at 8s gives -56, and -1 at 16u gives 65535.
int tvekIntAtDepth(int value, int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return value & 1;
    case VEK_DEPTH_8U: return (uint8_t)value;
    case VEK_DEPTH_8S: return (int8_t)value;
    case VEK_DEPTH_16U: return (uint16_t)value;
    case VEK_DEPTH_16S: return (int16_t)value;
    }
    return value;
}

int tvekConvertImage(VekImage** pImage, int depth, int dataOrder, int align, int useLibrary)
{
    // A missing image gives 0 without a report, unlike the failures below, which are reported.
    if (!pImage || !*pImage) return 0;
    if (!(*pImage)->imageData) {
        tvekError(-105, "tvekConvertImage", "image->imageData = NULL", CONV_SOURCE, 1266);
        dropImage(pImage);
        return 0;
    }
    // Read now because the steps below replace the image, and the border constants must be cut at
    // the depth they were used with.
    int oldDepth = (*pImage)->depth;
    if (!tvekConvertLayout(pImage, dataOrder, align)) return 0;
    if (!tvekConvertDepth(pImage, depth, useLibrary)) return 0;
    // A converted image must show the border the original showed: a
    // constant of 200 is -56 to an 8s image and would be 200 again at 16s.
    // Sides of another mode get the same value, which they never read.
    if ((*pImage)->depth != oldDepth)
        for (int side = 0; side < 4; side++)
            (*pImage)->BorderConst[side] = tvekIntAtDepth((*pImage)->BorderConst[side], oldDepth);
    // The loop above changes only the fields; this call passes the values on to the library.
    tvekResetBorders(*pImage);
    return 1;
}

/* ---- Element casts ------------------------------------------------------ */

static int minInt(int a, int b)
{
    return a < b ? a : b;
}

/* The element as an integer: a 32f value + 0.5 truncated toward zero (the
   smallest 64-bit integer beyond that range). */
static int64_t castElement(const VekImage* image, int channel, int y, int x)
{
    if (image->depth != VEK_DEPTH_32F) {
        int v;
        tvekGetPixelInt(image, channel, y, x, &v);
        return v;
    }
    double v;
    tvekGetPixel(image, channel, y, x, &v);
    // Examples: 2.7 becomes 3.2 and gives 3, while -2.7 becomes -2.2 and gives -2.
    v += 0.5;
    // Written as a negated range test so that a NaN, which fails both comparisons, is caught too.
    // Casting such a value to int64_t would be undefined.
    if (!(v > -9223372036854775808.0 && v < 9223372036854775808.0)) return INT64_MIN;
    return (int64_t)v;
}

static int haveData(const VekImage* src, const VekImage* dst)
{
    return src && dst && src->imageData && dst->imageData;
}

int tvekConvertToBit(const VekImage* src, VekImage* dst)
{
    if (!haveData(src, dst) || src->depth == VEK_DEPTH_1U || dst->depth != VEK_DEPTH_1U)
        return 0;
    int h = minInt(src->height, dst->height), w = minInt(src->width, dst->width);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            tvekSetPixelInt(dst, 0, y, x, (int)(castElement(src, 0, y, x) & 1));
    return 1;
}

int tvekConvertBitToFloat(const VekImage* src, VekImage* dst)
{
    if (!haveData(src, dst) || src->depth != VEK_DEPTH_1U || dst->depth != VEK_DEPTH_32F)
        return 0;
    int h = minInt(src->height, dst->height), w = minInt(src->width, dst->width);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            int bit;
            tvekGetPixelInt(src, 0, y, x, &bit);
            tvekSetPixel(dst, 0, y, x, bit ? 1.0 : 0.0);
        }
    return 1;
}

// A threshold at 0.5, unlike the parity of tvekConvertToBit: 2.0 gives 1 here and 0 there. A NaN
// fails the comparison and gives 0.
int tvekConvertFloatToBit(const VekImage* src, VekImage* dst)
{
    if (!haveData(src, dst) || src->depth != VEK_DEPTH_32F || dst->depth != VEK_DEPTH_1U)
        return 0;
    int h = minInt(src->height, dst->height), w = minInt(src->width, dst->width);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            double v;
            tvekGetPixel(src, 0, y, x, &v);
            tvekSetPixelInt(dst, 0, y, x, v + 0.5 >= 1 ? 1 : 0);
        }
    return 1;
}

int tvekConvertByCast(const VekImage* src, VekImage* dst)
{
    if (!haveData(src, dst)) return 0;
    // The pairs with a 1u side are sorted out first, so the loop at the end sees no 1u image on
    // either side.
    if (src->depth != VEK_DEPTH_1U && dst->depth == VEK_DEPTH_1U)
        return tvekConvertToBit(src, dst);
    if (src->depth == VEK_DEPTH_1U && dst->depth == VEK_DEPTH_32F)
        return tvekConvertBitToFloat(src, dst);
    if (src->depth == VEK_DEPTH_1U) {
        vekSetErrStatus(0);
        vekBitonalToGray(src, dst, 0, 1);
        return tvekCheckLibStatus("tvekConvert", "vekBitonalToGray", CONV_SOURCE, 1094) == 0;
    }
    int channels = minInt(src->nChannels, dst->nChannels);
    int h = minInt(src->height, dst->height), w = minInt(src->width, dst->width);
    for (int c = 0; c < channels; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Keeps the low 32 bits: 3000000000 becomes -1294967296, and the INT64_MIN of a
                // NaN or a huge value becomes 0.
                int v = (int)(uint32_t)castElement(src, c, y, x);
                // Going through float rounds integers that need more than 24 bits: 16777217 is
                // stored as 16777216.
                if (dst->depth == VEK_DEPTH_32F)
                    tvekSetPixel(dst, c, y, x, (double)(float)v);
                else
                    tvekSetPixelInt(dst, c, y, x, v);
            }
    return 1;
}

int tvekConvertFloat(const VekImage* src, VekImage* dst)
{
    int srcFloat = src->depth == VEK_DEPTH_32F, dstFloat = dst->depth == VEK_DEPTH_32F;
    if (srcFloat == dstFloat) return 0;
    if (src->depth == VEK_DEPTH_1U) return tvekConvertBitToFloat(src, dst);
    if (dst->depth == VEK_DEPTH_1U) return tvekConvertFloatToBit(src, dst);
    // The range comes from whichever side is the integer one, so the same call serves both
    // directions.
    int integer = srcFloat ? dst->depth : src->depth;
    vekSetErrStatus(0);
    vekScaleFP(src, dst, (float)tvekDepthMin(integer), (float)tvekDepthMax(integer));
    return tvekCheckLibStatus("tvekConvert", "vekScaleFP", CONV_SOURCE, 1142) == 0;
}

// Works on the images as they stand; tvekConvertDepth takes ROI, mask and alpha channel off
// beforehand. In library mode the pairs with one 32f side are tried first, since they need scaling
// to a range and not a plain conversion.
int tvekConvert(const VekImage* src, VekImage* dst, int useLibrary)
{
    if (!useLibrary) return tvekConvertByCast(src, dst);
    if (tvekConvertFloat(src, dst)) return 1;
    vekSetErrStatus(0);
    if (src->depth == VEK_DEPTH_1U) {
        vekBitonalToGray(src, dst, 0, 1);
        return tvekCheckLibStatus("tvekConvert", "vekBitonalToGray", CONV_SOURCE, 1155) == 0;
    }
    vekConvert(src, dst);
    return tvekCheckLibStatus("tvekConvert", "vekConvert", CONV_SOURCE, 1160) == 0;
}
