/*
 * tolcompare.cpp - comparison of two images within a tolerance, and the
 * relative comparison of two floats.
 */
#include "tolcompare.h"
#include "fltpixel.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

// Compares two images value by value and stops at the first pair out of tolerance.
// compareImagesTolerance fixes the area, refuses a b that cannot supply it, then walks bits,
// planes or interleaved rows. startOf gives each image its own offsets, and one Rule tells
// valuesMatch how to judge every pair of integer or float values. Floats pass on to
// compareFloatRelative, which also works alone. The images are only read, and out is written only
// just before a return of 0.
int compareFloatRelative(float a, float b, float tol)
{
    a = fabsf(a);
    b = fabsf(b);
    // Equal infinities must leave here: their difference is NaN, which would count as a difference
    // below.
    if (a == b) return 0;
    float d = fabsf(a - b);
    if (d < FLT_EPSILON) return 0;
    /* Written so that a NaN on either side counts as a difference. */
    if (a < 1 || b < 1) return !(d < tol);
    // The divisor is a alone, so the order of the arguments matters. With tol 0.07, 100 against
    // 107.2 gives 0.072 and differs, while 107.2 against 100 gives 0.067 and matches.
    return !(d / a < tol);
}

namespace {

/* Where one image's compared area starts. */
struct Start {
    const char* data;
    intptr_t widthStep;
    intptr_t planeStep;  /* bytes from a row to the same row of the next plane */
    int x0;              /* in values of one channel, or bits for 1u */
    int y0;
};

Start startOf(const VekImage* image, bool useRoi)
{
    Start s;
    s.data = image->imageData;
    s.widthStep = image->widthStep;
    // The cast comes first so that the product is formed in pointer width, not in int.
    s.planeStep = (intptr_t)image->widthStep * image->height;
    s.x0 = useRoi ? image->roi->xOffset : 0;
    s.y0 = useRoi ? image->roi->yOffset : 0;
    return s;
}

int valueBytes(int depth)
{
    // The depth code without its sign flag is used as a bit count, so 16 signed or unsigned bits
    // give 2 bytes.
    return (int)((unsigned)depth & ~VEK_DEPTH_SIGN) / 8;
}

/* The integer value at p, read with the depth's sign. */
int64_t intValue(const char* p, int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_8S: return *(const int8_t*)p;
    // memcpy reads the value without requiring p to be aligned.
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; memcpy(&v, p, 2); return v; }
    default: { int32_t v; memcpy(&v, p, 4); return v; }
    }
}

double rangeOf(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: return 255.0;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: return 65535.0;
    default: return 4294967295.0;
    }
}

struct Rule {
    int depth;
    int intTol;
    double relTol;
    float fpTol;
    int mode;
};

bool valuesMatch(const Rule& rule, const char* pa, const char* pb)
{
    if (rule.depth == VEK_DEPTH_32F) {
        float fa, fb;
        memcpy(&fa, pa, 4);
        memcpy(&fb, pb, 4);
        return !compareFloatRelative(fa, fb, rule.fpTol);
    }
    // 64 bits hold the widest 32s difference, 2147483647 - (-2147483648) = 4294967295, which would
    // overflow an int.
    int64_t d = intValue(pa, rule.depth) - intValue(pb, rule.depth);
    if (d < 0) d = -d;
    if (rule.mode == TOL_MODE_ABSOLUTE) return !(d > rule.intTol);
    // An 8-bit difference of 3 gives 3 / 255 = 0.0118, which passes a relTol of 0.02.
    if (rule.mode == TOL_MODE_RELATIVE) return !((double)d / rangeOf(rule.depth) > rule.relTol);
    return true;
}

int bitAt(const char* data, intptr_t index)
{
    // The leftmost pixel is the highest bit of its byte: index 10 is in byte 1 and is shifted down
    // by 7 - 2 = 5.
    return ((unsigned char)data[index >> 3] >> (7 - (index & 7))) & 1;
}

bool knownDepth(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: case VEK_DEPTH_8U: case VEK_DEPTH_8S: case VEK_DEPTH_16U:
    case VEK_DEPTH_16S: case VEK_DEPTH_32S: case VEK_DEPTH_32F: return true;
    }
    return false;
}

void setPosition(diffPosition* out, int x, int y, int c)
{
    out->x = x;
    out->y = y;
    out->c = c;
}

}  // namespace

int compareImagesTolerance(const VekImage* a, const VekImage* b, int intTol, double relTol,
                           float fpTol, int mode, diffPosition* out)
{
    if (!knownDepth(a->depth)) return 1;
    // A ROI on one image alone is ignored, and startOf may then read roi without a null check.
    bool useRoi = a->roi && b->roi;
    int width = a->width, height = a->height;
    // Only a's ROI sets the size; b's ROI contributes just its offsets.
    if (useRoi) fltRoiSize(a, &width, &height);
    int nChannels = a->nChannels;
    bool bits = a->depth == VEK_DEPTH_1U;
    bool plane = !bits && a->dataOrder != VEK_DATA_ORDER_PIXEL;
    Start sa = startOf(a, useRoi), sb = startOf(b, useRoi);
    int xBase = bits ? sa.x0 : 0;

    /* b must hold the area from its own start; reading past it is never
       a comparison. */
    int bWidth = b->width - sb.x0, bHeight = b->height - sb.y0;
    // This precedes the walks because they step through b with a's value size, channel count and
    // data order.
    if (b->depth != a->depth || b->nChannels != nChannels ||
        (!bits && b->dataOrder != a->dataOrder)) {
        setPosition(out, 1, 1, 1);
        return 0;
    }
    if (bWidth < width) {
        // With b 10 wide and its ROI at 2, 8 columns remain; an area 9 wide then reports x = 9. A
        // start beyond b's edge counts as no columns.
        setPosition(out, xBase + (bWidth > 0 ? bWidth : 0) + 1, 1, 1);
        return 0;
    }
    if (bHeight < height) {
        setPosition(out, 1, (bHeight > 0 ? bHeight : 0) + 1, 1);
        return 0;
    }

    Rule rule = {a->depth, intTol, relTol, fpTol, mode};
    if (bits) {
        for (int r = 0; r < height; ++r) {
            const char* ra = sa.data + (sa.y0 + r) * sa.widthStep;
            const char* rb = sb.data + (sb.y0 + r) * sb.widthStep;
            for (int k = 0; k < width; ++k)
                if (bitAt(ra, sa.x0 + k) != bitAt(rb, sb.x0 + k)) {
                    setPosition(out, xBase + k + 1, r + 1, 1);
                    return 0;
                }
        }
        return 1;
    }

    intptr_t size = valueBytes(a->depth);
    if (plane) {
        for (int p = 0; p < nChannels; ++p)
            for (int r = 0; r < height; ++r) {
                // Planes lie one after another at full image height, so the plane step does not
                // depend on the ROI.
                const char* ra = sa.data + p * sa.planeStep + (sa.y0 + r) * sa.widthStep +
                                 sa.x0 * size;
                const char* rb = sb.data + p * sb.planeStep + (sb.y0 + r) * sb.widthStep +
                                 sb.x0 * size;
                for (int j = 0; j < width; ++j)
                    if (!valuesMatch(rule, ra + j * size, rb + j * size)) {
                        setPosition(out, j + 1, r + 1, p + 1);
                        return 0;
                    }
            }
        return 1;
    }
    for (int r = 0; r < height; ++r) {
        const char* ra = sa.data + (sa.y0 + r) * sa.widthStep + sa.x0 * nChannels * size;
        const char* rb = sb.data + (sb.y0 + r) * sb.widthStep + sb.x0 * nChannels * size;
        for (int j = 0; j < width * nChannels; ++j)
            if (!valuesMatch(rule, ra + j * size, rb + j * size)) {
                // j counts values, not pixels: with 3 channels, j = 7 is pixel 3, channel 2.
                setPosition(out, j / nChannels + 1, r + 1, j % nChannels + 1);
                return 0;
            }
    }
    return 1;
}
