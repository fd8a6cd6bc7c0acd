/*
 * sclfpref.cpp - the references of the floating-point scaling test.
 */
#include "sclfpref.h"

#include <math.h>
#include <stdint.h>

// Produces the expected images for scaling between integer depths and 32f, along with the depths
// and coefficients of each numbered branch. The branch table supplies the range of an integer
// depth, from which scaleFpCoefficients derives the offset and scale that the functions into 32f
// take as arguments. The functions out of 32f derive their own coefficients from min and max. Both
// directions pass a per-element conversion to walkRegion, which pairs up elements through two
// Region objects.
typedef struct {
    int sourceDepth, destinationDepth;
    double steps;     /* the integer depth's highest less its lowest value */
    double lowest;
} ScaleFpBranch;

// The row number is the branch number, so the order is fixed. Rows 5 to 9 hold zeros because only
// branches 0 to 4 use the range.
static const ScaleFpBranch branches[10] = {
    {VEK_DEPTH_8U, VEK_DEPTH_32F, 255, 0},
    {VEK_DEPTH_8S, VEK_DEPTH_32F, 255, -128},
    {VEK_DEPTH_16U, VEK_DEPTH_32F, 65535, 0},
    {VEK_DEPTH_16S, VEK_DEPTH_32F, 65535, -32768},
    {VEK_DEPTH_32S, VEK_DEPTH_32F, 4294967295.0, -2147483648.0},
    {VEK_DEPTH_32F, VEK_DEPTH_32S, 0, 0},
    {VEK_DEPTH_32F, VEK_DEPTH_16S, 0, 0},
    {VEK_DEPTH_32F, VEK_DEPTH_16U, 0, 0},
    {VEK_DEPTH_32F, VEK_DEPTH_8S, 0, 0},
    {VEK_DEPTH_32F, VEK_DEPTH_8U, 0, 0},
};

int scaleFpCoefficients(int branch, float min, float max, int* sourceDepth,
                        int* destinationDepth, double* offset, double* scale)
{
    *offset = 0;
    *scale = 0;
    // The depth outputs are not written on this path, so the caller must not rely on them.
    if (branch < 0 || branch > 9) return 1;
    const ScaleFpBranch* b = &branches[branch];
    *sourceDepth = b->sourceDepth;
    *destinationDepth = b->destinationDepth;
    if (branch <= 4) {
        // For 8s with min 0 and max 1, scale is 1/255 and offset is 128/255, so -128 maps to 0 and
        // 127 to 1. The subtraction is done in double to avoid rounding the range to a float.
        double range = (double)max - (double)min;
        *scale = range / b->steps;
        *offset = min - b->lowest * *scale;
    }
    return 1;
}

/* Where an image's region starts, in elements of T from imageData. */
template <class T> struct Region {
    T* base;
    // The row step comes from the caller in elements, not from widthStep, which counts bytes.
    int64_t step, plane;   /* elements between rows and between planes */
    int nChannels;
    bool pixelOrder;

    Region(const VekImage* img, int rowStep)
    {
        int x = 0, y = 0, first = 0;
        if (img->roi) {
            x = img->roi->xOffset;
            y = img->roi->yOffset;
            // coi counts from 1; 0 leaves the walk at channel 0.
            if (img->roi->coi) first = img->roi->coi - 1;
        }
        step = rowStep;
        plane = (int64_t)rowStep * img->height;
        nChannels = img->nChannels;
        pixelOrder = img->dataOrder == VEK_DATA_ORDER_PIXEL;
        // The origin and first channel are folded into base once, so at() takes indices relative
        // to the region. The cast comes before the addition, which makes the offsets count
        // elements of T.
        base = (T*)img->imageData + (int64_t)y * step
               + (pixelOrder ? (int64_t)x * nChannels + first : first * plane + x);
    }

    T& at(int i, int j, int k) const
    {
        // In pixel order neighbouring columns are nChannels elements apart even when a single
        // channel is processed.
        return pixelOrder ? base[j * step + (int64_t)k * nChannels + i]
                          : base[i * plane + j * step + k];
    }
};

template <class S, class D, class F>
static void walkRegion(const VekImage* src, VekImage* dst, int width, int height, int channels,
                       int srcStep, int dstStep, F f)
{
    // The source region is const, so its elements cannot be written through it.
    Region<const S> s(src, srcStep);
    Region<D> d(dst, dstStep);
    for (int i = 0; i < channels; i++)
        for (int j = 0; j < height; j++)
            for (int k = 0; k < width; k++) d.at(i, j, k) = f(s.at(i, j, k));
}

template <class S>
static void toFloat(const VekImage* src, VekImage* dst, int width, int height, int channels,
                    int srcStep, int dstStep, double offset, double scale)
{
    // The arithmetic is done in double and rounded to float once, at the end.
    walkRegion<S, float>(src, dst, width, height, channels, srcStep, dstStep,
                         [=](S x) { return (float)(offset + x * scale); });
}

// Each use defines one public function that fixes the source type S; the type must match the depth
// of src, which is not checked.
#define TO_FLOAT(name, S)                                                                 \
    void name(const VekImage* src, VekImage* dst, int width, int height, int channels,    \
              int srcStep, int dstStep, double offset, double scale)                      \
    {                                                                                     \
        toFloat<S>(src, dst, width, height, channels, srcStep, dstStep, offset, scale);   \
    }
TO_FLOAT(scaleFpRef8uTo32f, uint8_t)
TO_FLOAT(scaleFpRef8sTo32f, int8_t)
TO_FLOAT(scaleFpRef16uTo32f, uint16_t)
TO_FLOAT(scaleFpRef16sTo32f, int16_t)
TO_FLOAT(scaleFpRef32sTo32f, int32_t)
TO_FLOAT(scaleFpRef32fTo32f, float)
#undef TO_FLOAT

template <class D>
static void fromFloat(const VekImage* src, VekImage* dst, int width, int height, int channels,
                      int srcStep, int dstStep, float min, float max, double n, double lowest,
                      double highest)
{
    // max must be greater than min, because the range is a divisor. It is rounded to a float
    // before the division.
    float range = max - min;
    double q = n / range;
    double s = (float)q;
    // Uses the unrounded q, not s, so s and o are each rounded to a float only once.
    double o = (float)(lowest - q * min);
    walkRegion<float, D>(src, dst, width, height, channels, srcStep, dstStep, [=](float v) {
        if (v < min) return (D)lowest;
        if (v > max) return (D)highest;
        // For 8u with min 0 and max 1, s is 255 and o is 0, so 0.5 gives 127.5 and is cut to 127.
        double r = trunc(s * v + o);
        if (r < lowest) return (D)lowest;
        // Written as a negation so that a NaN, which passes all the earlier tests, also ends at
        // the highest value instead of reaching the cast. For 32s with min -1 and max 1, v = 1
        // gives 2^31 and stops at 2147483647 here.
        if (!(r <= highest)) return (D)highest;
        return (D)r;
    });
}

#define FROM_FLOAT(name, D, n, lowest, highest)                                            \
    void name(const VekImage* src, VekImage* dst, int width, int height, int channels,     \
              int srcStep, int dstStep, float min, float max)                              \
    {                                                                                      \
        fromFloat<D>(src, dst, width, height, channels, srcStep, dstStep, min, max, n,     \
                     lowest, highest);                                                     \
    }
// Only this depth has a count of steps one above the highest less the lowest value; for the four
// below, the two are equal.
FROM_FLOAT(scaleFpRef32fTo32s, int32_t, 4294967296.0, -2147483648.0, 2147483647.0)
FROM_FLOAT(scaleFpRef32fTo16s, int16_t, 65535, -32768, 32767)
FROM_FLOAT(scaleFpRef32fTo16u, uint16_t, 65535, 0, 65535)
FROM_FLOAT(scaleFpRef32fTo8s, int8_t, 255, -128, 127)
FROM_FLOAT(scaleFpRef32fTo8u, uint8_t, 255, 0, 255)
#undef FROM_FLOAT
