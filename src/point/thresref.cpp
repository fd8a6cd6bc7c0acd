/*
 * thresref.cpp - the reference threshold and the full-range random fill.
 */
#include "thresref.h"
#include "imgbasic.h"
#include "tstrand.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

// The depth constant holds the bit count plus a sign flag, so the flag is cleared before dividing.
// A depth under 8 bits would give 0, and the callers divide by the result, so they deal with 1u
// before calling.
static int depthBytes(int depth)
{
    return (int)(((unsigned)depth & ~(unsigned)VEK_DEPTH_SIGN) / 8);
}

/* The value at p widened to 32 bits. */
static int32_t loadValue(const char* p, int depth)
{
    // The 8-bit cases rely on the pointer type for sign extension; wider values go through memcpy
    // so that p need not be aligned. The default reads a 32-bit integer, and the callers have
    // already turned 32f away through depthRange.
    switch (depth) {
    case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_8S: return *(const int8_t*)p;
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; memcpy(&v, p, 2); return v; }
    default: { int32_t v; memcpy(&v, p, 4); return v; }
    }
}

static void storeValue(char* p, int depth, int32_t v)
{
    // Converting to the unsigned type keeps the low bits, so one case serves both signs: -128 is
    // stored as byte 0x80.
    switch (depth) {
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: *(uint8_t*)p = (uint8_t)v; return;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: { uint16_t w = (uint16_t)v; memcpy(p, &w, 2); return; }
    default: memcpy(p, &v, 4); return;
    }
}

// Doubles as the filter for supported depths: for 1u and 32f it returns 0 and leaves lo and hi
// unset, so they may be read only after a result of 1.
static int depthRange(int depth, int32_t* lo, int32_t* hi)
{
    switch (depth) {
    case VEK_DEPTH_8U: *lo = 0; *hi = 255; return 1;
    case VEK_DEPTH_16U: *lo = 0; *hi = 65535; return 1;
    case VEK_DEPTH_8S: *lo = -128; *hi = 127; return 1;
    case VEK_DEPTH_16S: *lo = -32768; *hi = 32767; return 1;
    case VEK_DEPTH_32S: *lo = INT32_MIN; *hi = INT32_MAX; return 1;
    }
    return 0;
}

void thresholdReference(const VekImage* src, VekImage* dst, int threshold)
{
    if (!src || !dst || !src->imageData || !dst->imageData) return;
    if (src->depth != dst->depth || src->depth == VEK_DEPTH_1U) return;
    int32_t lo, hi;
    if (!depthRange(src->depth, &lo, &hi)) return;
    int srcBytes, srcRows, srcChannels, dstBytes, dstRows, dstChannels;
    // The result is the ROI's byte offset into the data, negative when it cannot be placed; row
    // lengths come back in bytes and are divided by the element size below.
    int srcOffset = getRoiGeometry(src, &srcBytes, &srcRows, &srcChannels);
    int dstOffset = getRoiGeometry(dst, &dstBytes, &dstRows, &dstChannels);
    if (srcOffset < 0 || dstOffset < 0 || srcChannels != dstChannels) return;
    int size = depthBytes(src->depth);
    int length = (srcBytes < dstBytes ? srcBytes : dstBytes) / size;
    int rows = srcRows < dstRows ? srcRows : dstRows;
    const char* from = src->imageData + srcOffset;
    char* to = dst->imageData + dstOffset;
    intptr_t srcStep = src->widthStep, dstStep = dst->widthStep;

    // Each channel has its own plane here, so the elements of a row are adjacent and every one of
    // them is visited.
    if (src->dataOrder == VEK_DATA_ORDER_PLANE) {
        for (int p = 0; p < srcChannels; ++p) {
            for (int r = 0; r < rows; ++r) {
                for (int k = 0; k < length; ++k) {
                    int32_t v = loadValue(from + (intptr_t)k * size, src->depth);
                    storeValue(to + (intptr_t)k * size, dst->depth, v >= threshold ? hi : lo);
                }
                from += srcStep;
                to += dstStep;
            }
            // Both pointers have moved down by rows; skipping the rest of the image height puts
            // them on the same ROI origin in the next plane. With height 10 and 4 rows walked, 6
            // more steps are added.
            from += (intptr_t)(src->height - rows) * srcStep;
            to += (intptr_t)(dst->height - rows) * dstStep;
        }
        return;
    }
    // One walked channel in a pixel-order image of several has its values nChannels elements
    // apart; otherwise every element of the row belongs to the walk and the stride is 1.
    int stride = srcChannels == 1 ? src->nChannels : 1;
    for (int r = 0; r < rows; ++r) {
        for (int k = 0; k < length; k += stride) {
            int32_t v = loadValue(from + (intptr_t)k * size, src->depth);
            storeValue(to + (intptr_t)k * size, dst->depth, v >= threshold ? hi : lo);
        }
        from += srcStep;
        to += dstStep;
    }
}

int fillImageFullRange(VekImage* image)
{
    if (!image || !image->imageData) return 0;
    int depth = image->depth;
    int32_t lo, hi;
    int isBits = depth == VEK_DEPTH_1U;
    // For 1u, lo and hi stay unset; the bit branch below continues before hi is used.
    if (isBits ? image->dataOrder != VEK_DATA_ORDER_PLANE : !depthRange(depth, &lo, &hi)) return 0;
    int size = isBits ? 1 : depthBytes(depth);
    int plane = image->dataOrder == VEK_DATA_ORDER_PLANE;
    intptr_t rowElements = image->widthStep / size;
    for (int c = 0; c < image->nChannels; ++c)
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x) {
                // The draw comes before the branch on depth, so each value uses exactly one number
                // of the sequence.
                int r = tstRand();
                if (isBits) {
                    unsigned char* row = (unsigned char*)image->imageData
                                         + ((intptr_t)c * image->height + y) * image->widthStep;
                    // OR can only set bits, so the drawn bit is what remains only where the data
                    // was zero before. x = 10 goes to byte 1, shifted left by 5.
                    row[x / 8] = (unsigned char)(row[x / 8] | ((r & 1) << (7 - x % 8)));
                    continue;
                }
                intptr_t at = plane ? ((intptr_t)c * image->height + y) * rowElements + x
                                    : (intptr_t)y * rowElements + (intptr_t)x * image->nChannels + c;
                double v;
                switch (depth) {
                case VEK_DEPTH_8U: v = (double)r / 32767 * 255; break;
                case VEK_DEPTH_16U: v = (double)r / 32767 * 65535; break;
                // r = 0 gives -hi and r = 32767 gives hi, so the lowest value of a signed depth is
                // not drawn: 8s runs from -127 to 127.
                default: v = (2.0 * r / 32767 - 1) * hi; break;
                }
                storeValue(image->imageData + at * size, depth, (int32_t)trunc(v));
            }
    return 1;
}

// For 8u, 50 percent is 2 x 64 - 0 - 1 = 127; for 8s it is 2 x 64 - 127 - 1 = 0. At 0 percent 8u
// gives -1, which every pixel reaches.
int thresholdFromPercent(int depth, int percent)
{
    int bits = (int)((unsigned)depth & ~(unsigned)VEK_DEPTH_SIGN);
    uint32_t bias = (depth & VEK_DEPTH_SIGN) ? (uint32_t)((1ull << (bits - 1)) - 1) : 0;
    double part = trunc(percent / 100.0 * ldexp(1.0, bits - 1));
    // Going through int64_t keeps the conversion defined for a negative product, which a direct
    // cast from double to unsigned would not.
    uint32_t u = (uint32_t)(int64_t)part;
    return (int32_t)(2u * u - bias - 1u);
}
