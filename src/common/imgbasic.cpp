/*
 * imgbasic.cpp - random fill, difference count, header agreement and ROI
 * geometry of library images.
 */
#include "imgbasic.h"
#include "cm_cmp.h"
#include "cm_numbers.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

/* Bits of one value, the sign bit removed; 0 for a code of no depth. */
static int depthBits(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return 1;
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: return 8;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: return 16;
    case VEK_DEPTH_32S: case VEK_DEPTH_32F: return 32;
    }
    return 0;
}

static void storeRandom(char* p, int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U:  *(uint8_t*)p = (uint8_t)tvekRandomInt(0, 255); break;
    case VEK_DEPTH_8S:  *(int8_t*)p = (int8_t)tvekRandomInt(-128, 127); break;
    case VEK_DEPTH_16U: *(uint16_t*)p = (uint16_t)tvekRandomInt(0, 32000); break;
    case VEK_DEPTH_16S: *(int16_t*)p = (int16_t)tvekRandomInt(-32000, 32000); break;
    case VEK_DEPTH_32S: *(int32_t*)p = tvekRandomInt(-32000, 32000); break;
    case VEK_DEPTH_32F:
        *(float*)p = (float)(tvekRandomInt(-32000, 32000) / 32700.0 * 32000.0);
        break;
    }
}

/* The bits of one value of an image the fills can write: 0 for an absent
   image or data, an unknown depth or 1u in pixel order. */
static int fillableBits(const VekImage* image)
{
    if (!image || !image->imageData) return 0;
    int bits = depthBits(image->depth);
    if (bits == 1 && image->dataOrder != VEK_DATA_ORDER_PLANE) return 0;
    return bits;
}

/* Row y of plane p in plane order; row y in pixel order, p being 0. */
static char* rowOf(const VekImage* image, int p, int y)
{
    return image->imageData + (intptr_t)image->widthStep * (y + (intptr_t)p * image->height);
}

static void setBit(char* row, int index)
{
    row[index >> 3] = (char)(row[index >> 3] | (0x80 >> (index & 7)));
}

/* Calls put(row, x, y) for every value of a plane-order image: plane by
   plane, row by row, column by column. */
template <typename Put>
static void eachPlaneValue(const VekImage* image, Put put)
{
    for (int p = 0; p < image->nChannels; ++p)
        for (int y = 0; y < image->height; ++y) {
            char* row = rowOf(image, p, y);
            for (int x = 0; x < image->width; ++x) put(row, x, y);
        }
}

int fillImageRandom(VekImage* image)
{
    int bits = fillableBits(image);
    if (bits == 0) return -1;
    int w = image->width, h = image->height, nc = image->nChannels;
    int bytes = bits / 8;
    if (image->dataOrder == VEK_DATA_ORDER_PLANE) {
        eachPlaneValue(image, [&](char* row, int x, int) {
            if (bits == 1) {
                if (tvekRandomInt(0, 1)) setBit(row, x);
            } else {
                storeRandom(row + (intptr_t)x * bytes, image->depth);
            }
        });
    } else {
        for (int c = 0; c < nc; ++c)
            for (int y = 0; y < h; ++y) {
                char* row = rowOf(image, 0, y);
                for (int x = 0; x < w; ++x)
                    storeRandom(row + ((intptr_t)x * nc + c) * bytes, image->depth);
            }
    }
    return 0;
}

int checkImageHeaders(const VekImage* a, const VekImage* b)
{
    if (!a || !b) return -1;
    if (a->nChannels != b->nChannels || a->depth != b->depth ||
        a->dataOrder != b->dataOrder || a->origin != b->origin || a->align != b->align)
        return -1;
    return 0;
}

int getRoiGeometry(const VekImage* image, int* rowBytes, int* rows, int* channels)
{
    if (!image) return -1;
    int bits = depthBits(image->depth);
    bool plane = image->dataOrder == VEK_DATA_ORDER_PLANE;
    if (bits == 1 && !plane) return -1;
    const VekROI* roi = image->roi;

    int firstChannel = 1, lastChannel = image->nChannels;
    int firstRow = 0, lastRow = image->height - 1;
    int firstCol = 0, lastCol = image->width - 1;
    if (roi) {
        if (roi->coi < 0 || roi->coi > image->nChannels) return -1;
        if (roi->coi != 0) firstChannel = lastChannel = roi->coi;
        firstRow = roi->yOffset;
        firstCol = roi->xOffset;
        int64_t endRow = (int64_t)roi->yOffset + roi->height - 1;
        int64_t endCol = (int64_t)roi->xOffset + roi->width - 1;
        /* An end before the image (below INT_MIN too) refuses the ROI
           before it is narrowed to an int. */
        if (endRow < 0 || endCol < 0) return -1;
        if (endRow < lastRow) lastRow = (int)endRow;
        if (endCol < lastCol) lastCol = (int)endCol;
        if (lastRow < 0 || lastCol < 0) return -1;
    }
    /* A ROI that starts above or left of the image starts at its edge, so
       that no offset points before the data. */
    if (firstRow < 0) firstRow = 0;
    if (firstCol < 0) firstCol = 0;

    if (bits == 1) {
        if (!roi) {
            *rowBytes = image->width;
            *rows = image->height;
            *channels = 0;
            return 0;
        }
        *rowBytes = lastCol - firstCol + 1;
        *rows = lastRow - firstRow + 1;
        *channels = firstCol % 8;
        /* A ROI that starts past the image covers nothing of it, and its
           start, which may lie far past the data, is no offset into it. */
        if (*rowBytes < 1 || *rows < 1) return 0;
        return (int)(firstCol / 8 + (int64_t)image->widthStep * firstRow);
    }
    if (bits == 0 || image->align < 1) return -1;

    int elem = bits / 8;
    int64_t rowBits = (int64_t)bits * image->width * (plane ? 1 : image->nChannels);
    int64_t unit = 8 * (int64_t)image->align;
    int64_t length = (rowBits + unit - 1) / unit * unit / 8;
    int cols = lastCol - firstCol + 1;

    *channels = lastChannel - firstChannel + 1;
    *rows = lastRow - firstRow + 1;
    int64_t offset;
    /* A ROI that starts near INT_MAX, past the image, has about -INT_MAX
       columns inside it: the count stays negative without wrapping. */
    if (plane) {
        *rowBytes = tvekClampInt((int64_t)elem * cols);
        offset = length * image->height * (firstChannel - 1) + length * firstRow +
                 (int64_t)elem * firstCol;
    } else {
        *rowBytes = tvekClampInt((int64_t)elem * cols * image->nChannels);
        offset = length * firstRow + (int64_t)elem * firstCol * image->nChannels +
                 (int64_t)elem * (firstChannel - 1);
    }
    if (*rowBytes < 1 || *rows < 1) return 0;
    return (int)offset;
}

/* Two values of one depth are equal; 32f by their integer parts. */
static bool sameValue(const char* p, const char* q, int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: case VEK_DEPTH_8S:
        return *(const uint8_t*)p == *(const uint8_t*)q;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S:
        return *(const uint16_t*)p == *(const uint16_t*)q;
    case VEK_DEPTH_32S:
        return *(const int32_t*)p == *(const int32_t*)q;
    case VEK_DEPTH_32F:
        /* NaN compares unequal, so it counts as a difference. */
        return trunc((double)*(const float*)p) == trunc((double)*(const float*)q);
    }
    return true;
}

static int bitAt(const char* row, int index)
{
    return (row[index >> 3] >> (7 - (index & 7))) & 1;
}

int countDifferentValues(VekImage* a, VekImage* b)
{
    if (!a || !b || !a->imageData || !b->imageData) return -1;
    if (checkImageHeaders(a, b) != 0) return -1;
    if (a->depth == VEK_DEPTH_1U) {
        a->dataOrder = VEK_DATA_ORDER_PLANE;
        b->dataOrder = VEK_DATA_ORDER_PLANE;
    }

    int rowBytesA, rowsA, channelsA, rowBytesB, rowsB, channelsB;
    int offA = getRoiGeometry(a, &rowBytesA, &rowsA, &channelsA);
    int offB = getRoiGeometry(b, &rowBytesB, &rowsB, &channelsB);
    if (offA < 0 || offB < 0) return -1;
    int rowBytes = rowBytesA < rowBytesB ? rowBytesA : rowBytesB;
    int rows = rowsA < rowsB ? rowsA : rowsB;
    const char* baseA = a->imageData + offA;
    const char* baseB = b->imageData + offB;
    int count = 0;

    if (a->depth == VEK_DEPTH_1U) {
        /* For 1u the geometry gives pixels and the first bit's position. */
        for (int r = 0; r < rows; ++r) {
            const char* rowA = baseA + (intptr_t)r * a->widthStep;
            const char* rowB = baseB + (intptr_t)r * b->widthStep;
            for (int k = 0; k < rowBytes; ++k)
                if (bitAt(rowA, channelsA + k) != bitAt(rowB, channelsB + k)) ++count;
        }
        return count;
    }

    int bits = depthBits(a->depth);
    if (bits == 0) return 0;
    int elem = bits / 8;
    int values = rowBytes / elem;
    if (a->dataOrder == VEK_DATA_ORDER_PLANE) {
        for (int c = 0; c < channelsA; ++c)
            for (int r = 0; r < rows; ++r) {
                const char* rowA = baseA + (intptr_t)a->widthStep * (r + (intptr_t)c * a->height);
                const char* rowB = baseB + (intptr_t)b->widthStep * (r + (intptr_t)c * b->height);
                for (int k = 0; k < values; ++k)
                    if (!sameValue(rowA + k * elem, rowB + k * elem, a->depth)) ++count;
            }
    } else {
        int step = a->nChannels > 0 ? a->nChannels : 1;
        for (int c = 0; c < channelsA; ++c)
            for (int r = 0; r < rows; ++r) {
                const char* rowA = baseA + (intptr_t)r * a->widthStep;
                const char* rowB = baseB + (intptr_t)r * b->widthStep;
                for (int k = c; k < values; k += step)
                    if (!sameValue(rowA + k * elem, rowB + k * elem, a->depth)) ++count;
            }
    }
    return count;
}

/* Stores value at the depth's width; 1u and unknown depths are left alone. */
static void storeValue(char* p, int depth, int value)
{
    switch (depth) {
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: *(uint8_t*)p = (uint8_t)value; break;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: *(uint16_t*)p = (uint16_t)value; break;
    case VEK_DEPTH_32S: *(int32_t*)p = value; break;
    case VEK_DEPTH_32F: *(float*)p = (float)value; break;
    }
}

static bool onCross(int a, int b)
{
    return a == 7 || a == 8 || b == 7 || b == 8;
}

int fillImagePattern(VekImage* image, int value)
{
    int bits = fillableBits(image);
    if (bits == 0) return -1;
    int depth = image->depth;
    int w = image->width, h = image->height, nc = image->nChannels;
    int bytes = bits / 8;
    if (image->dataOrder == VEK_DATA_ORDER_PLANE) {
        eachPlaneValue(image, [&](char* row, int x, int y) {
            if (!onCross(y, x)) return;
            if (bits == 1)
                setBit(row, x);
            else
                storeValue(row + (intptr_t)x * bytes, depth, value);
        });
        return 0;
    }
    for (int y = 0; y < h; ++y) {
        char* row = rowOf(image, 0, y);
        for (int k = 0; k < w * nc; ++k) {
            int c = k % nc;
            char* p = row + (intptr_t)k * bytes;
            if (depth == VEK_DEPTH_8U) {
                if (onCross(y, k / nc)) storeValue(p, depth, value);
            } else if (depth == VEK_DEPTH_8S) {
                if (onCross(y, k)) storeValue(p, depth, value);
            } else {
                storeValue(p, depth, c);
            }
        }
    }
    return 0;
}

/* Copies src's whole images into dst, value (x, y) to (x + shift,
   y + shift); see copyImageCommon and copyImageShifted. */
static int copyImages(const VekImage* src, VekImage* dst, int shift)
{
    if (!src || !dst || !src->imageData || !dst->imageData) return -1;
    if (checkImageHeaders(src, dst) != 0) return -1;
    int depth = src->depth;
    int bits = depthBits(depth);
    bool plane = src->dataOrder == VEK_DATA_ORDER_PLANE;
    if (bits == 0 || (bits == 1 && !plane)) return 0;
    if (shift && depth == VEK_DEPTH_32F) return 0;

    int w = src->width < dst->width ? src->width : dst->width;
    int h = src->height < dst->height ? src->height : dst->height;
    /* The shifted copy writes one column and one row past the common
       extent; a destination without them would be written past its end. */
    if (shift && (dst->width < w + 1 || dst->height < h + 1)) return -1;

    int nc = src->nChannels;
    int bytes = bits / 8;
    int planes = plane ? nc : 1;
    int perPixel = plane ? 1 : nc;
    for (int p = 0; p < planes; ++p)
        for (int c = 0; c < perPixel; ++c)
            for (int y = 0; y < h; ++y) {
                const char* from = rowOf(src, p, y);
                char* to = rowOf(dst, p, y + shift);
                for (int x = 0; x < w; ++x) {
                    if (bits == 1) {
                        if (bitAt(from, x)) setBit(to, x + shift);
                        continue;
                    }
                    intptr_t i = ((intptr_t)x * perPixel + c) * bytes;
                    intptr_t j = ((intptr_t)(x + shift) * perPixel + c) * bytes;
                    if (depth == VEK_DEPTH_32F)
                        *(float*)(to + j) = truncf(*(const float*)(from + i));
                    else
                        memcpy(to + j, from + i, bytes);
                }
            }
    return 0;
}

int copyImageCommon(const VekImage* src, VekImage* dst)
{
    return copyImages(src, dst, 0);
}

int copyImageShifted(const VekImage* src, VekImage* dst)
{
    return copyImages(src, dst, 1);
}

void clampSizeArgs(int a, int b, int c, int d)
{
    int* args[4] = {&a, &b, &c, &d};
    for (int* v : args) {
        if (*v < 0) *v = 1;
        if (*v > 16) *v = 16;
    }
}
