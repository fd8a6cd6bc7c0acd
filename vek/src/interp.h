/*
 * interp.h - the sampling that the remap and the warps share: where a
 * source point (sx, sy) in image coordinates is read, and how the values
 * read become one destination value.
 *
 *  - Nearest neighbour reads (trunc(sx + 0.5 + 1e-7), trunc(sy + 0.5 + 1e-7)).
 *  - Linear takes xi = trunc(sx + 1e-7), pulled back to width - 2 when it
 *    reaches width - 1 of the whole source image (rows likewise), and
 *    interpolates the 2 x 2 block from (xi, yi) along x first.
 *  - Cubic evaluates the 4-point Lagrange cubic on a 4 x 4 block kept
 *    inside the whole source image: from trunc(sx + 1e-7) - 1 (0 at least)
 *    while that column lies before width - 2, else from width - 4; rows
 *    first, then down the column of four results.
 *  - Integer depths store trunc(v + 0.5 + 1e-7) limited to the depth's
 *    range; 32f stores the value unrounded.
 *  - A 1u source, or one of width or height 1, is always sampled by
 *    nearest neighbour; cubic on a source below 4 columns or rows falls
 *    back to linear.
 *
 * The 1e-7 biases keep a coordinate or value that a float holds just
 * below a whole number from dropping to the number below.  Callers pass
 * points inside the source; the blocks then stay inside the image.
 *
 *     int mode = vk::samplingMode(interp, src->depth, src->width, src->height);
 *     double v = vk::sample(mode, sx, sy, src->width, src->height,
 *                           [&](int x, int y) { return (double)block[...]; });
 *     d[i] = vk::roundSample<T>(v);
 */
#ifndef VEK_SRC_INTERP_H
#define VEK_SRC_INTERP_H

#include <cstdint>
#include <limits>
#include <type_traits>

#include "vek.h"

namespace vk {

constexpr double kSampleBias = 1e-7;

/* The interpolation actually used for a source of this depth and size. */
inline int samplingMode(int interp, int depth, int width, int height)
{
    if (depth == VEK_DEPTH_1U || width < 2 || height < 2) return VEK_INTER_NN;
    if (interp == VEK_INTER_CUBIC && (width < 4 || height < 4)) return VEK_INTER_LINEAR;
    return interp;
}

inline int nearestIndex(double s) { return (int)(s + 0.5 + kSampleBias); }

/* First column (row) of the 2-point block along an axis of n elements. */
inline int linearBase(double s, int n)
{
    int i = (int)(s + kSampleBias);
    return i >= n - 1 ? n - 2 : i;
}

/* First column (row) of the 4-point block along an axis of n elements. */
inline int cubicBase(double s, int n)
{
    int i = (int)(s + kSampleBias);
    if (i >= n - 2) return n - 4;
    return i > 0 ? i - 1 : 0;
}

/* The first and last index along an axis of n elements that any of the
 * three samplings of points in lo..hi can read (a hair outside either end
 * included). */
inline void sampleReach(int lo, int hi, int n, int* first, int* last)
{
    *first = lo - 1 < n - 4 ? lo - 1 : n - 4;
    if (*first < 0) *first = 0;
    *last = hi + 2 < n - 1 ? hi + 2 : n - 1;
}

/* Lagrange weights of the nodes 0, 1, 2, 3 at t. */
inline void cubicWeights(double t, double w[4])
{
    const double d0 = t, d1 = t - 1, d2 = t - 2, d3 = t - 3;
    w[0] = d1 * d2 * d3 / -6.0;
    w[1] = d0 * d2 * d3 / 2.0;
    w[2] = d0 * d1 * d3 / -2.0;
    w[3] = d0 * d1 * d2 / 6.0;
}

/* The value at (sx, sy) under mode (from samplingMode), reading elements
 * through get(x, y) in image coordinates of a width x height source. */
template <class Get>
inline double sample(int mode, double sx, double sy, int width, int height, Get get)
{
    if (mode == VEK_INTER_LINEAR) {
        const int x = linearBase(sx, width), y = linearBase(sy, height);
        const double fx = sx - x, fy = sy - y;
        const double a = get(x, y), b = get(x + 1, y);
        const double c = get(x, y + 1), d = get(x + 1, y + 1);
        const double top = a + fx * (b - a), bottom = c + fx * (d - c);
        return top + fy * (bottom - top);
    }
    if (mode == VEK_INTER_CUBIC) {
        const int x = cubicBase(sx, width), y = cubicBase(sy, height);
        double wx[4], wy[4];
        cubicWeights(sx - x, wx);
        cubicWeights(sy - y, wy);
        double v = 0;
        for (int r = 0; r < 4; r++) {
            double row = 0;
            for (int k = 0; k < 4; k++) row += wx[k] * get(x + k, y + r);
            v += wy[r] * row;
        }
        return v;
    }
    return get(nearestIndex(sx), nearestIndex(sy));
}

/* A sampled value as the element type stores it. */
template <class T> inline T roundSample(double v)
{
    if constexpr (std::is_floating_point<T>::value) {
        return (T)v;
    } else {
        typedef std::numeric_limits<T> L;
        if (!(v == v)) return L::max();
        const double r = v + 0.5 + kSampleBias;
        if (r < (double)L::min()) return L::min();
        if (r >= (double)L::max()) return L::max();
        return (T)(int64_t)r;
    }
}

} // namespace vk

#endif
