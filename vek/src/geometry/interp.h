/*
 * interp.h - sampling a source image at a real point, as the warps and the
 * remap take it, and the kernel arithmetic that the resamplers (resize,
 * zoom, decimate) keep as their own.
 *
 * Warps and remap.  The point (sx, sy) is in image coordinates and lies in
 * the source region (the caller has checked it); the cells are held inside
 * the whole source image:
 *  - nearest: column trunc(sx + 0.5 + 1e-7), row likewise; the small bias
 *    sends a point on .5 (or a hair below it through rounding) up;
 *  - linear: the 2 x 2 cell from trunc(s + 1e-7) (its last cell at w - 2),
 *    along x first, then y;
 *  - cubic: the 4 x 4 cell whose second node is trunc(s + 1e-7), held at
 *    0 .. w - 4, the cubic through its four nodes along x for each row,
 *    then along y; a point in the outer cells extrapolates;
 *  - integer depths store trunc(v + 0.5 + 1e-7) limited to the depth's
 *    range (roundSample); 32f stores the value unrounded.
 * A 1u source, or one of width or height 1, is sampled by nearest whatever
 * is asked; cubic on a source less than 4 wide or high is done as linear
 * (samplingMode says which).  The 1e-7 biases keep a coordinate or value
 * that a float holds just below a whole number from dropping to the number
 * below.
 *
 * Two forms of one sampling: sample() reads a channel through any reader,
 * for every layout; samplePixel() takes every channel of a pixel from a
 * SampleGrid (an image without tiles, or the copy readSampleBlock makes),
 * the cell found once.  They do the same operations in the same order, so
 * their stored values agree to the last bit, 32f included.
 *
 *     int mode = vk::samplingMode(interp, src->depth, src->width, src->height);
 *     double v = vk::sample(mode, sx, sy, src->width, src->height,
 *                           [&](int x, int y) { return (double)element(x, y); });
 *     d[i] = vk::roundSample<T>(v);
 *
 * Resamplers.  Their taps come from their own mappings (resample.cpp); what
 * they take from here is their cubic, resampleCubic, and their rounding,
 * roundResampled: + 0.5 without the bias, since exact halves are common
 * there (a resize to 2w - 1 columns samples at t = 0.5) and their results
 * are those of this arithmetic.  The cubic is the same curve as
 * interpCubic4's, but a different sum, so the two are not exchanged.
 */
#ifndef VEK_SRC_INTERP_H
#define VEK_SRC_INTERP_H

#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <new>
#include <type_traits>
#include <vector>

#include "vek.h"
#include "core/rowkernel.h"
#include "core/rows.h"
#include "core/tiles.h"
#include "core/walk.h"

namespace vk {

constexpr double kSampleBias = 1e-7;

enum InterpMode {
    kInterpNearest = VEK_INTER_NN,
    kInterpLinear = VEK_INTER_LINEAR,
    kInterpCubic = VEK_INTER_CUBIC
};

/* The interpolation actually used for a source of this depth and size. */
inline int samplingMode(int interp, int depth, int width, int height)
{
    if (depth == VEK_DEPTH_1U || width < 2 || height < 2) return kInterpNearest;
    if (interp == kInterpCubic && (width < 4 || height < 4)) return kInterpLinear;
    return interp;
}

/* The cells of the three interpolations in a w x h source: the nearest
 * element, the first element of the 2 x 2 cell, the first of the 4 x 4
 * cell (rules above). */
inline void nearestCell(double sx, double sy, int w, int h, int* ix, int* iy)
{
    int x = (int)(sx + 0.5 + kSampleBias), y = (int)(sy + 0.5 + kSampleBias);
    if (x > w - 1) x = w - 1;
    if (y > h - 1) y = h - 1;
    *ix = x < 0 ? 0 : x;
    *iy = y < 0 ? 0 : y;
}

inline void linearCell(double sx, double sy, int w, int h, int* ix, int* iy)
{
    int x = (int)(sx + kSampleBias), y = (int)(sy + kSampleBias);
    if (x > w - 2) x = w - 2;
    if (y > h - 2) y = h - 2;
    *ix = x < 0 ? 0 : x;
    *iy = y < 0 ? 0 : y;
}

inline void cubicCell(double sx, double sy, int w, int h, int* ix, int* iy)
{
    int x = (int)(sx + kSampleBias), y = (int)(sy + kSampleBias);
    *ix = x < 1 ? 0 : x < w - 2 ? x - 1 : w - 4;
    *iy = y < 1 ? 0 : y < h - 2 ? y - 1 : h - 4;
}

/* The first and last index along an axis of n elements that any of the
 * three samplings of points in lo..hi can read (a hair outside either end
 * included). */
inline void sampleReach(int lo, int hi, int n, int* first, int* last)
{
    *first = lo - 1 < n - 4 ? lo - 1 : n - 4;
    if (*first < 0) *first = 0;
    /* hi + 2 < n - 1 without forming hi + 2, which passes INT_MAX at the
     * last columns of an image INT_MAX wide. */
    *last = hi < n - 3 ? hi + 2 : n - 1;
}

/* The 2 x 2 cell a b / d e at (fx, fy) from its first element. */
inline double interpLinear(double a, double b, double d, double e, double fx, double fy)
{
    const double top = a + (b - a) * fx, bottom = d + (e - d) * fx;
    return top + (bottom - top) * fy;
}

/* The cubic through (-1, p0), (0, p1), (1, p2), (2, p3) at t. */
inline double interpCubic4(double p0, double p1, double p2, double p3, double t)
{
    /* A half is taken as a product, the same value as the quotient and
     * cheaper; thirds and sixths stay quotients. */
    double a = (p3 - p0) / 6 + (p1 - p2) * 0.5;
    double b = (p0 + p2) * 0.5 - p1;
    double c = p2 - p0 / 3 - p1 * 0.5 - p3 / 6;
    return ((a * t + b) * t + c) * t + p1;
}

/* interpCubic4 on two lanes at once, each lane the same operations in the
 * same order. */
inline __m128d interpCubic4x2(__m128d p0, __m128d p1, __m128d p2, __m128d p3, __m128d t)
{
    const __m128d six = _mm_set1_pd(6), three = _mm_set1_pd(3), half = _mm_set1_pd(0.5);
    __m128d a = _mm_add_pd(_mm_div_pd(_mm_sub_pd(p3, p0), six), _mm_mul_pd(_mm_sub_pd(p1, p2), half));
    __m128d b = _mm_sub_pd(_mm_mul_pd(_mm_add_pd(p0, p2), half), p1);
    __m128d c = _mm_sub_pd(_mm_sub_pd(_mm_sub_pd(p2, _mm_div_pd(p0, three)), _mm_mul_pd(p1, half)),
                           _mm_div_pd(p3, six));
    return _mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(_mm_add_pd(_mm_mul_pd(a, t), b), t), c), t),
                      p1);
}

/* A sampled value as the element type stores it: integers round by
 * trunc(v + 0.5 + 1e-7) and saturate (NaN to the maximum), 32f keeps v. */
template <class T> inline T roundSample(double v)
{
    if constexpr (std::is_floating_point<T>::value) return (T)v;
    else return satReal<T>(v + 0.5 + kSampleBias);
}

/* The value at (sx, sy) under mode (from samplingMode), unrounded, reading
 * the elements of one channel through get(x, y) in image coordinates of a
 * width x height source. */
template <class Get>
inline double sample(int mode, double sx, double sy, int width, int height, Get get)
{
    int ix, iy;
    if (mode == kInterpNearest) {
        nearestCell(sx, sy, width, height, &ix, &iy);
        return get(ix, iy);
    }
    if (mode == kInterpLinear) {
        linearCell(sx, sy, width, height, &ix, &iy);
        return interpLinear(get(ix, iy), get(ix + 1, iy), get(ix, iy + 1), get(ix + 1, iy + 1),
                            sx - ix, sy - iy);
    }
    cubicCell(sx, sy, width, height, &ix, &iy);
    const double fx = sx - ix - 1, fy = sy - iy - 1;
    double r[4];
    for (int j = 0; j < 4; j++)
        r[j] = interpCubic4(get(ix, iy + j), get(ix + 1, iy + j), get(ix + 2, iy + j),
                            get(ix + 3, iy + j), fx);
    return interpCubic4(r[0], r[1], r[2], r[3], fy);
}

/* Where samplePixel finds the elements: channel position q of image point
 * (x, y) lies at base + off[q] + y * row + x * col bytes.  width and height
 * are the whole image's, as the cells take them. */
struct SampleGrid {
    const char* base;
    int64_t row, col;
    int64_t off[4];
    int channels;
    int width, height;
};

template <class T> inline double gridValue(const SampleGrid& g, int64_t offset)
{
    T v;
    std::memcpy(&v, g.base + offset, sizeof v);
    return (double)v;
}

/* Every channel of the grid at (sx, sy) under kMode, as the destination
 * stores it, into out[q]: roundSample<T>(sample(...)) channel by channel,
 * with the cell found once for the pixel.  T is the element type (8u, 16u
 * or 32f). */
template <class T, int kMode>
inline void samplePixel(const SampleGrid& g, double sx, double sy, T* out)
{
    const int w = g.width, h = g.height;
    int ix, iy;
    if (kMode == kInterpNearest) {
        nearestCell(sx, sy, w, h, &ix, &iy);
        const int64_t o = iy * g.row + ix * g.col;
        for (int q = 0; q < g.channels; q++) out[q] = (T)gridValue<T>(g, g.off[q] + o);
        return;
    }
    if (kMode == kInterpLinear) {
        linearCell(sx, sy, w, h, &ix, &iy);
        const double fx = sx - ix, fy = sy - iy;
        const int64_t o = iy * g.row + ix * g.col;
        for (int q = 0; q < g.channels; q++) {
            const int64_t p = g.off[q] + o;
            out[q] = roundSample<T>(interpLinear(gridValue<T>(g, p), gridValue<T>(g, p + g.col),
                                                 gridValue<T>(g, p + g.row),
                                                 gridValue<T>(g, p + g.row + g.col), fx, fy));
        }
        return;
    }
    cubicCell(sx, sy, w, h, &ix, &iy);
    const double fx = sx - ix - 1, fy = sy - iy - 1;
    const int64_t o = iy * g.row + ix * g.col;
    /* The cubics run two at a time (two rows, then the columns of two
     * channels), each lane the scalar arithmetic exactly. */
    const __m128d tx = _mm_set1_pd(fx);
    double r[4][4];
    for (int q = 0; q < g.channels; q++)
        for (int j = 0; j < 4; j += 2) {
            const int64_t p = g.off[q] + o + j * g.row, n = p + g.row;
            __m128d v[4];
            for (int k = 0; k < 4; k++)
                v[k] = _mm_set_pd(gridValue<T>(g, n + k * g.col), gridValue<T>(g, p + k * g.col));
            _mm_storeu_pd(&r[q][j], interpCubic4x2(v[0], v[1], v[2], v[3], tx));
        }
    const __m128d ty = _mm_set1_pd(fy);
    for (int q = 0; q < g.channels; q += 2) {
        const int b = q + 1 < g.channels ? q + 1 : q;
        double v[2];
        _mm_storeu_pd(v, interpCubic4x2(_mm_set_pd(r[b][0], r[q][0]), _mm_set_pd(r[b][1], r[q][1]),
                                        _mm_set_pd(r[b][2], r[q][2]), _mm_set_pd(r[b][3], r[q][3]),
                                        ty));
        out[q] = roundSample<T>(v[0]);
        if (b != q) out[b] = roundSample<T>(v[1]);
    }
}

/* A copy of every element that sampling points of the source region can
 * reach (the region widened by the cubic cell, held in the image), channel
 * after channel of sch, as elements of type T (1u: one byte of 0 or 1). */
struct SampleBlock {
    std::vector<char> data;
    int x0 = 0, y0 = 0, w = 0, h = 0;
    int width = 0, height = 0;
    int64_t elem = 0;

    /* Channels q0 .. q0 + n - 1 of the copy (n at most 4) as a grid in
     * image coordinates. */
    SampleGrid grid(int q0, int n) const
    {
        SampleGrid g;
        g.base = data.data();
        g.col = elem;
        g.row = (int64_t)w * elem;
        g.channels = n;
        g.width = width;
        g.height = height;
        for (int q = 0; q < n; q++)
            g.off[q] = ((q0 + q) * (int64_t)w * h - x0 - (int64_t)y0 * w) * elem;
        return g;
    }
};

/* Fills b from src through the operation's tiles; false when a tile could
 * not be had (the error is raised).  The copy is had before any tile is
 * asked for: -4 raised (false) where no allocation holds it, std::bad_alloc
 * where memory cannot be had. */
template <class T>
bool readSampleBlock(Tiles& tiles, const VekImage* src, const std::vector<int>& sch,
                     SampleBlock& b)
{
    const Rect rs = regionOf(src);
    int x1, y1;
    sampleReach(rs.x, rs.x + rs.w - 1, src->width, &b.x0, &x1);
    sampleReach(rs.y, rs.y + rs.h - 1, src->height, &b.y0, &y1);
    b.w = x1 - b.x0 + 1;
    b.h = y1 - b.y0 + 1;
    b.width = src->width;
    b.height = src->height;
    b.elem = sizeof(T);
    const int64_t plane = (int64_t)b.w * b.h;
    /* A tiled source has no data to bound its region: its sides and channel
     * count, all ints, can give a size past 64 bits, which no allocation
     * holds; a smaller one fails, if at all, when the vectors are sized
     * (a count past what a vector holds, or memory that cannot be had). */
    if (!sch.empty() && (uint64_t)plane > SIZE_MAX / sizeof(T) / sch.size()) {
        VEK_RAISE(tiles.call(), kStsNoMem, "no memory for the copy of the source region");
        return false;
    }
    b.data.resize(sch.size() * plane * sizeof(T));
    T* data = (T*)b.data.data();
    RowReader reader(tiles, src);
    for (size_t q = 0; q < sch.size(); q++)
        for (int y = 0; y < b.h; y++)
            if (!reader.read(b.y0 + y, b.x0, b.w, sch[q], data + q * plane + (int64_t)y * b.w))
                return false;
    return true;
}

/* ---- The resamplers' arithmetic ---- */

/* The cubic through (-1, pm), (0, p0), (1, p1), (2, p2) at t, as the
 * resamplers sum it. */
inline double resampleCubic(double pm, double p0, double p1, double p2, double t)
{
    return (6 * p0 + t * (-2 * pm - 3 * p0 + 6 * p1 - p2) + t * t * (3 * pm - 6 * p0 + 3 * p1)
            + t * t * t * (-pm + 3 * p0 - 3 * p1 + p2)) / 6;
}

/* A resampled value as the element type stores it: integers round by
 * trunc(v + 0.5) and saturate, 32f keeps v. */
template <class T> inline T roundResampled(double v)
{
    if constexpr (std::is_floating_point<T>::value) return (T)v;
    else return satReal<T>(v + 0.5);
}

} // namespace vk

#endif
