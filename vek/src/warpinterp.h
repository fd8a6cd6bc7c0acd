/*
 * warpinterp.h - the value of a source image at a real point, as the warps and
 * the remap take it: nearest, linear or cubic over the whole image.
 *
 * The point (sx, sy) is in image coordinates and lies in the source region
 * (the caller has checked it).  The rules a caller relies on:
 *  - nearest: column trunc(sx + 0.5 + 1e-7), row likewise; the small bias
 *    sends a point on .5 (or a hair below it through rounding) up;
 *  - linear: the 2 x 2 cell from trunc(s + 1e-7), held inside the image
 *    (its last cell at w - 2), along x first, then y;
 *  - cubic: the 4 x 4 cell whose second node is trunc(s + 1e-7), held
 *    inside the image (0 .. w - 4), the cubic through four nodes along x
 *    for each row, then along y; a point in the outer cells extrapolates;
 *  - integer depths round the interpolated value as trunc(v + 0.5 + 1e-7)
 *    and limit cubic results to the depth's range; 32f keeps the value.
 * A 1u source is sampled by nearest whatever is asked; cubic on a source
 * less than 4 wide or high is done as linear, and a source 1 wide or high
 * is taken by nearest (interpMode says which).
 */
#ifndef VEK_SRC_WARPINTERP_H
#define VEK_SRC_WARPINTERP_H

#include <cmath>
#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <limits>
#include <type_traits>

#include "vek.h"
#include "pixel.h"
#include "interp.h"
#include "tiles.h"

namespace vk {

enum InterpMode { kInterpNearest = 0, kInterpLinear = 1, kInterpCubic = 2 };

/* The interpolation used for this source: the remap's rule (interp.h). */
inline int interpMode(const VekImage* src, int interpolate)
{
    return samplingMode(interpolate, src->depth, src->width, src->height);
}

inline double interpRound(double v) { return std::trunc(v + 0.5 + 1e-7); }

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

/* The cells of the three interpolations: the nearest element, the first
 * element of the 2 x 2 cell, the first of the 4 x 4 cell (rules above). */
inline void nearestCell(double sx, double sy, int w, int h, int* ix, int* iy)
{
    int x = (int)(sx + 0.5 + 1e-7), y = (int)(sy + 0.5 + 1e-7);
    if (x > w - 1) x = w - 1;
    if (y > h - 1) y = h - 1;
    *ix = x < 0 ? 0 : x;
    *iy = y < 0 ? 0 : y;
}

inline void linearCell(double sx, double sy, int w, int h, int* ix, int* iy)
{
    int x = (int)(sx + 1e-7), y = (int)(sy + 1e-7);
    if (x > w - 2) x = w - 2;
    if (y > h - 2) y = h - 2;
    *ix = x < 0 ? 0 : x;
    *iy = y < 0 ? 0 : y;
}

inline void cubicCell(double sx, double sy, int w, int h, int* ix, int* iy)
{
    int x = (int)(sx + 1e-7), y = (int)(sy + 1e-7);
    *ix = x < 1 ? 0 : x < w - 2 ? x - 1 : w - 4;
    *iy = y < 1 ? 0 : y < h - 2 ? y - 1 : h - 4;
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

/* Channel c of src at (sx, sy) under mode (from interpMode).  Reader has
 * at(x, y, c) for points inside the image: a PixelReader, or a PlainSource
 * for an image without tiles. */
template <class Reader>
inline double interpSample(Reader& src, const VekImage* img, int mode, double sx, double sy, int c)
{
    const int w = img->width, h = img->height;
    int ix, iy;
    if (mode == kInterpNearest) {
        nearestCell(sx, sy, w, h, &ix, &iy);
        return src.at(ix, iy, c);
    }
    const bool integer = img->depth != VEK_DEPTH_32F;
    if (mode == kInterpLinear) {
        linearCell(sx, sy, w, h, &ix, &iy);
        double fx = sx - ix, fy = sy - iy;
        double a = src.at(ix, iy, c), b = src.at(ix + 1, iy, c);
        double d = src.at(ix, iy + 1, c), e = src.at(ix + 1, iy + 1, c);
        double top = a + (b - a) * fx, bottom = d + (e - d) * fx;
        double v = top + (bottom - top) * fy;
        return integer ? interpRound(v) : v;
    }
    cubicCell(sx, sy, w, h, &ix, &iy);
    double fx = sx - ix - 1, fy = sy - iy - 1;
    double r[4];
    for (int j = 0; j < 4; j++)
        r[j] = interpCubic4(src.at(ix, iy + j, c), src.at(ix + 1, iy + j, c),
                            src.at(ix + 2, iy + j, c), src.at(ix + 3, iy + j, c), fx);
    double v = interpCubic4(r[0], r[1], r[2], r[3], fy);
    if (!integer) return v;
    v = interpRound(v);
    double top = img->depth == VEK_DEPTH_8U ? 255.0 : img->depth == VEK_DEPTH_1U ? 1.0 : 65535.0;
    return v < 0 ? 0 : v > top ? top : v;
}

/* Where a fast path finds the elements it samples: channel position q of
 * image point (x, y) lies at base + off[q] + y * row + x * col bytes (an
 * image without tiles, or a copy of the part of a tiled one that can be
 * read).  width and height are the whole image's, as interpSample takes
 * them. */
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
 * stores it, into out[q]: the values satReal<T>(interpSample(...)) gives
 * channel by channel (same cell, same arithmetic in the same order), with
 * the cell found once for the pixel.  T is the element type (8u, 16u or
 * 32f).  Integer results skip interpRound's trunc: the store truncates
 * toward zero and saturates at 0 and at the depth's maximum, which gives
 * the same element for every value, NaN included. */
template <class T, int kMode>
inline void samplePixel(const SampleGrid& g, double sx, double sy, T* out)
{
    const int w = g.width, h = g.height;
    constexpr bool integer = !std::is_floating_point<T>::value;
    auto store = [](double v) -> T {
        if constexpr (integer) {
            if (v < 0) return 0;
            if (!(v <= (double)std::numeric_limits<T>::max())) return std::numeric_limits<T>::max();
        }
        return (T)v;
    };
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
            double a = gridValue<T>(g, p), b = gridValue<T>(g, p + g.col);
            double d = gridValue<T>(g, p + g.row), e = gridValue<T>(g, p + g.row + g.col);
            double top = a + (b - a) * fx, bottom = d + (e - d) * fx;
            double v = top + (bottom - top) * fy;
            out[q] = store(integer ? v + 0.5 + 1e-7 : v);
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
        out[q] = store(integer ? v[0] + 0.5 + 1e-7 : v[0]);
        if (b != q) out[b] = store(integer ? v[1] + 0.5 + 1e-7 : v[1]);
    }
}

/* Direct reads of an image without tiles, of element type T (not 1u). */
template <class T> class PlainSource {
public:
    explicit PlainSource(const VekImage* img)
        : data_(img->imageData), row_(img->widthStep)
    {
        if (img->dataOrder == VEK_DATA_ORDER_PIXEL) {
            col_ = (int64_t)img->nChannels * sizeof(T);
            chan_ = sizeof(T);
        } else {
            col_ = sizeof(T);
            chan_ = (int64_t)img->widthStep * img->height;
        }
    }

    double at(int x, int y, int c) const
    {
        T v;
        std::memcpy(&v, data_ + y * row_ + c * chan_ + x * col_, sizeof v);
        return (double)v;
    }

private:
    const char* data_;
    int64_t row_, col_ = 0, chan_ = 0;
};

/* Reads of a tiled image of element type T (not 1u) through the
 * operation's Tiles record.  The last tile taken is kept at hand: only this
 * reader takes tiles while it is in use (one span), and every take replaces
 * the tile kept, so the one kept is always open.  After a tile could not be
 * had (the error is raised) failed() is true and every read gives 0. */
template <class T> class TiledSource {
public:
    TiledSource(Tiles& tiles, const VekImage* img)
        : tiles_(tiles), img_(img), t_(tileLayout(img))
    {
        if (img->dataOrder == VEK_DATA_ORDER_PIXEL) {
            col_ = (int64_t)img->nChannels * sizeof(T);
            chan_ = sizeof(T);
        } else {
            col_ = sizeof(T);
            chan_ = t_.plane;
        }
    }

    double at(int x, int y, int c)
    {
        const int tx = x / t_.width, ty = y / t_.height;
        if (tx != tx_ || ty != ty_) {
            if (failed_) return 0;
            data_ = tiles_.take(img_, tx, ty, VEK_GET_TILE_TO_READ, false);
            if (!data_) {
                failed_ = true;
                tx_ = ty_ = -1;
                return 0;
            }
            tx_ = tx;
            ty_ = ty;
        }
        T v;
        std::memcpy(&v, data_ + (int64_t)(y - ty * t_.height) * t_.step + c * chan_
                             + (x - tx * t_.width) * col_, sizeof v);
        return (double)v;
    }

    bool failed() const { return failed_; }

private:
    Tiles& tiles_;
    const VekImage* img_;
    TileLayout t_;
    int64_t col_ = 0, chan_ = 0;
    const char* data_ = nullptr;
    int tx_ = -1, ty_ = -1;
    bool failed_ = false;
};

} // namespace vk

#endif
