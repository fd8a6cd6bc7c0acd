/*
 * mirrorref.cpp - the reference mirror about either or both axes.
 */
#include "mirrorref.h"
#include "imgbasic.h"

#include <stdint.h>
#include <string.h>

// Turns the ROI of one image over into the ROI of another by rows, by columns or both, copying raw
// values without conversion. The public entry points only choose two flags; mirror does the work
// for them. It takes offsets and extents from getRoiGeometry, then runs one of three loops: bit by
// bit for 1u, plane by plane, or pixel by pixel with interleaved channels. In each loop only the
// destination index is reversed; the source is read forwards.
static int smaller(int a, int b)
{
    return a < b ? a : b;
}

static int bitAt(const unsigned char* row, int index)
{
    // Bit 0 is the top bit of byte 0: index 10 reads byte 1 shifted right by 5.
    return (row[index / 8] >> (7 - index % 8)) & 1;
}

static void putBit(unsigned char* row, int index, int bit)
{
    unsigned char m = (unsigned char)(0x80 >> (index % 8));
    row[index / 8] = (unsigned char)(bit ? (row[index / 8] | m) : (row[index / 8] & ~m));
}

// Source and destination must not share data: with rows reversed, row 0 would overwrite row m - 1
// before that row is read.
static void mirror(const VekImage* src, VekImage* dst, bool flipRows, bool flipCols)
{
    if (!src || !dst || !src->imageData || !dst->imageData) return;
    if (src->dataOrder != dst->dataOrder) return;
    int srcBytes, srcRows, srcChannels, dstBytes, dstRows, dstChannels;
    int srcOffset = getRoiGeometry(src, &srcBytes, &srcRows, &srcChannels);
    int dstOffset = getRoiGeometry(dst, &dstBytes, &dstRows, &dstChannels);
    if (srcOffset < 0 || dstOffset < 0) return;
    int n = smaller(srcBytes, dstBytes), m = smaller(srcRows, dstRows);
    const char* srcData = src->imageData + srcOffset;
    char* dstData = dst->imageData + dstOffset;
    intptr_t srcStep = src->widthStep, dstStep = dst->widthStep;

    if (src->depth == VEK_DEPTH_1U) {
        /* n counts pixels; the geometry's channel word is the bit position
           of the ROI's first pixel. */
        for (int r = 0; r < m; ++r) {
            const unsigned char* from = (const unsigned char*)srcData + srcStep * r;
            unsigned char* to = (unsigned char*)dstData + dstStep * (flipRows ? m - 1 - r : r);
            for (int k = 0; k < n; ++k)
                putBit(to, dstChannels + (flipCols ? n - 1 - k : k), bitAt(from, srcChannels + k));
        }
        return;
    }

    // Without the sign flag the depth is a bit width, so 16s gives 2 bytes. A depth under 8 bits
    // gives 0 and has to stop here, before the division by size.
    int size = (int)(((unsigned)src->depth & ~VEK_DEPTH_SIGN) / 8);
    if (size == 0) return;
    int values = n / size;
    int channels = smaller(srcChannels, dstChannels);
    if (src->dataOrder == VEK_DATA_ORDER_PLANE) {
        // A plane spans the height of the whole image, not of the ROI, and each image steps by its
        // own plane size.
        intptr_t srcPlane = srcStep * src->height, dstPlane = dstStep * dst->height;
        for (int p = 0; p < channels; ++p)
            for (int r = 0; r < m; ++r) {
                const char* from = srcData + srcPlane * p + srcStep * r;
                char* to = dstData + dstPlane * p + dstStep * (flipRows ? m - 1 - r : r);
                for (int k = 0; k < values; ++k)
                    memcpy(to + (intptr_t)size * (flipCols ? values - 1 - k : k),
                           from + (intptr_t)size * k, (size_t)size);
            }
        return;
    }
    /* Pixel order: each channel walks its own values, one pixel apart. A row
       is cut to whole pixels so that a reversed index never leaves it. */
    int stride = src->nChannels;
    values -= values % stride;
    for (int r = 0; r < m; ++r) {
        const char* from = srcData + srcStep * r;
        char* to = dstData + dstStep * (flipRows ? m - 1 - r : r);
        for (int c = 0; c < channels; ++c)
            for (int h = 0; h + c < values; h += stride) {
                // With stride 3 and 9 values, h 0 and c 1 give 9 - 3 - 0 + 1 = 7: the middle
                // channel of the first pixel lands in the middle channel of the last.
                int k = flipCols ? values - stride - h + c : h + c;
                memcpy(to + (intptr_t)size * k, from + (intptr_t)size * (h + c), (size_t)size);
            }
    }
}

void mirrorRefHorzAxis(const VekImage* src, VekImage* dst)
{
    mirror(src, dst, true, false);
}

void mirrorRefVertAxis(const VekImage* src, VekImage* dst)
{
    mirror(src, dst, false, true);
}

void mirrorRefBothAxes(const VekImage* src, VekImage* dst)
{
    mirror(src, dst, true, true);
}

void mirrorReference(const VekImage* src, VekImage* dst, int flip)
{
    switch (flip) {
    case -1: mirrorRefBothAxes(src, dst); break;
    case 0: mirrorRefHorzAxis(src, dst); break;
    case 1: mirrorRefVertAxis(src, dst); break;
    }
}
