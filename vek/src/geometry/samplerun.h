/*
 * samplerun.h - the inner loop the warps and the remap share: one run row
 * of destination pixels, given the source point of each, sampled whole
 * pixels at a time with the interpolation and the channel count fixed for
 * the call.
 *
 * The stored values are interp.h's (sample() and samplePixel()) to the
 * last bit: the same cells, the same double operations in the same order,
 * the same rounding.  What changes is the cost:
 *  - linear on an interleaved source read in place (channels 0 .. n - 1 of
 *    its pixels, n of 2 to 4): the 2 x 2 cell's four pixels are loaded and
 *    widened to double two channels to a register (SSE2), and the two
 *    channels of a register take one interpLinear each, lane by lane;
 *  - every other case (one channel, a plane-order source or the copy of a
 *    tiled one, nearest, cubic) runs samplePixel with the channel count a
 *    constant, so its loops unroll.
 * A cell whose next column is the source row's last pixel is read the
 * scalar way: the vector loads read one pixel ahead.
 */
#ifndef VEK_SRC_SAMPLERUN_H
#define VEK_SRC_SAMPLERUN_H

#include <cstdint>
#include <cstring>
#include <emmintrin.h>
#include <immintrin.h>
#include <limits>
#include <type_traits>
#include <vector>

#include "core/cpu.h"
#include "core/image.h"
#include "geometry/interp.h"

namespace vk {

/* The source region a point must lie in, ends included. */
struct SampleBounds {
    double x0, x1, y0, y1;
};

/* The source elements a run reads: the image in place, or a copy
 * (readSampleBlock) when it is tiled or the caller asks for one.  packed:
 * the grid is the image's own interleaved pixels, channel q at element q. */
struct SampleSource {
    SampleGrid grid;
    SampleBlock copy;
    bool packed = false;
};

/* Fills f for the channels sch of src; false when a tile could not be had
 * (the error is raised). */
template <class T>
bool sampleSource(Tiles& tiles, const VekImage* src, const std::vector<int>& sch, bool copy,
                  SampleSource& f)
{
    SampleGrid& g = f.grid;
    if (copy || src->tileInfo) {
        if (!readSampleBlock<T>(tiles, src, sch, f.copy)) return false;
        g = f.copy.grid(0, (int)sch.size());
        f.packed = false;
        return true;
    }
    g.channels = (int)sch.size();
    g.width = src->width;
    g.height = src->height;
    g.base = src->imageData;
    g.row = src->widthStep;
    const bool pixel = src->dataOrder == VEK_DATA_ORDER_PIXEL;
    g.col = pixel ? (int64_t)src->nChannels * sizeof(T) : sizeof(T);
    f.packed = pixel && g.channels >= 2;
    for (int q = 0; q < g.channels; q++) {
        g.off[q] = pixel ? sch[q] * (int64_t)sizeof(T)
                         : sch[q] * (int64_t)src->widthStep * src->height;
        if (sch[q] != q) f.packed = false;
    }
    return true;
}

/* The first two (kPairs 1) or four (kPairs 2) 32-bit lanes of v as
 * doubles, two to a register. */
template <int kPairs> inline void sampleWidenLanes(__m128i v, __m128d* out)
{
    out[0] = _mm_cvtepi32_pd(v);
    if (kPairs == 2) out[1] = _mm_cvtepi32_pd(_mm_shuffle_epi32(v, 0x0E));
}

/* Elements p[0], p[1] (kPairs 1) or p[0] .. p[3] (kPairs 2) as doubles,
 * two to a register. */
template <int kPairs> inline void sampleWiden(const uint8_t* p, __m128d* out)
{
    const __m128i z = _mm_setzero_si128();
    int32_t w = 0;
    std::memcpy(&w, p, sizeof(int16_t) * kPairs);
    const __m128i v = _mm_cvtsi32_si128(w);
    sampleWidenLanes<kPairs>(_mm_unpacklo_epi16(_mm_unpacklo_epi8(v, z), z), out);
}

template <int kPairs> inline void sampleWiden(CPtr<uint16_t> p, __m128d* out)
{
    __m128i v;
    if (kPairs == 1) {
        int32_t w;
        std::memcpy(&w, p, sizeof w);
        v = _mm_cvtsi32_si128(w);
    } else {
        v = _mm_loadl_epi64((const __m128i*)p);
    }
    sampleWidenLanes<kPairs>(_mm_unpacklo_epi16(v, _mm_setzero_si128()), out);
}

template <int kPairs> inline void sampleWiden(CPtr<float> p, __m128d* out)
{
    if (kPairs == 1) {
        out[0] = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64((const __m128i*)p)));
    } else {
        const __m128 v = _mm_loadu_ps((const float*)p);
        out[0] = _mm_cvtps_pd(v);
        out[1] = _mm_cvtps_pd(_mm_movehl_ps(v, v));
    }
}

/* roundSample on both lanes of each register: channel q of the pixel,
 * lane q % 2 of v[q / 2], into out[q]. */
template <class T, int kC>
inline void sampleStore(const __m128d* v, T* out)
{
    if constexpr (std::is_floating_point<T>::value) {
        for (int k = 0; k < (kC + 1) / 2; k++) {
            float f[4];
            _mm_storeu_ps(f, _mm_cvtpd_ps(v[k]));
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): k < 2, one pixel's channels
            out[2 * k] = f[0];
            if (2 * k + 1 < kC) out[2 * k + 1] = f[1];
        }
    } else {
        /* The values are finite (weights near 0 .. 1 over elements of the
         * depth), so the limits clamp as satReal does. */
        const __m128d half = _mm_set1_pd(0.5), bias = _mm_set1_pd(kSampleBias);
        const __m128d lo = _mm_set1_pd((double)std::numeric_limits<T>::lowest());
        const __m128d hi = _mm_set1_pd((double)std::numeric_limits<T>::max());
        for (int k = 0; k < (kC + 1) / 2; k++) {
            __m128d r = _mm_add_pd(_mm_add_pd(v[k], half), bias);
            r = _mm_min_pd(_mm_max_pd(r, lo), hi);
            int32_t e[4];
            _mm_storeu_si128((__m128i*)e, _mm_cvttpd_epi32(r));
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): k < 2, one pixel's channels
            out[2 * k] = (T)e[0];
            if (2 * k + 1 < kC) out[2 * k + 1] = (T)e[1];
        }
    }
}

/* The linear sample of a packed grid at cell (ix, iy), weights fx, fy: the
 * kC channels of interpLinear, two to a register. */
template <class T, int kC>
inline __attribute__((always_inline)) void sampleLinearPacked(const SampleGrid& g, int ix, int iy,
                                                              double fx, double fy, T* out)
{
    constexpr int kPairs = (kC + 1) / 2;
    const char* p = g.base + iy * g.row + ix * g.col;
    __m128d a[2], b[2], d[2], e[2], v[2];
    sampleWiden<kPairs>((CPtr<T>)p, a);
    sampleWiden<kPairs>((CPtr<T>)(p + g.col), b);
    sampleWiden<kPairs>((CPtr<T>)(p + g.row), d);
    sampleWiden<kPairs>((CPtr<T>)(p + g.row + g.col), e);
    const __m128d tx = _mm_set1_pd(fx), ty = _mm_set1_pd(fy);
    for (int k = 0; k < kPairs; k++) {
        const __m128d top = _mm_add_pd(a[k], _mm_mul_pd(_mm_sub_pd(b[k], a[k]), tx));
        const __m128d bottom = _mm_add_pd(d[k], _mm_mul_pd(_mm_sub_pd(e[k], d[k]), tx));
        v[k] = _mm_add_pd(top, _mm_mul_pd(_mm_sub_pd(bottom, top), ty));
    }
    sampleStore<T, kC>(v, out);
}

/* Destination pixel i of a run, channel q, at d[i * step + dq[q]]
 * (elements). */
template <class T> struct SampleDest {
    Ptr<T> d;
    int64_t step;
    int64_t dq[4];
};

/* The source points of a run: point i at x + i * xstep and y + i * ystep
 * bytes, elements of type E: doubles (the warps' rows of points) or floats
 * (the remap's maps, read where they lie, of any alignment). */
template <class E> struct SamplePoints {
    const char* x;
    const char* y;
    int64_t xstep, ystep;

    static double at(const char* p)
    {
        E v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
};

/* The run's n pixels: pixel i is written from source point i when that
 * point lies in bounds (a NaN never does), and keeps its value otherwise.
 * kMode is samplingMode's choice, kC the grid's channel count, packed as
 * sampleSource says. */
template <class T, int kMode, int kC, class P>
void sampleRun(const SampleGrid& grid, bool packed, const SampleBounds& bounds,
               const SamplePoints<P>& pts, int n, const SampleDest<T>& dest)
{
    const char* const sx = pts.x;
    const char* const sy = pts.y;
    const int64_t xs = pts.xstep, ys = pts.ystep;
    SampleGrid g = grid;
    g.channels = kC;
    const double x0 = bounds.x0, x1 = bounds.x1, y0 = bounds.y0, y1 = bounds.y1;
    const int w = g.width, h = g.height;
    Ptr<T> d = dest.d;
    const int64_t step = dest.step;
    int64_t dq[4];
    for (int q = 0; q < 4; q++) dq[q] = dest.dq[q];
    for (int i = 0; i < n; i++) {
        const double x = SamplePoints<P>::at(sx + i * xs), y = SamplePoints<P>::at(sy + i * ys);
        if (!(x >= x0 && x <= x1 && y >= y0 && y <= y1)) continue;
        T v[4];
        if (kMode == kInterpLinear && kC >= 2 && packed) {
            int ix, iy;
            linearCell(x, y, w, h, &ix, &iy);
            if (ix + 2 < w) sampleLinearPacked<T, kC>(g, ix, iy, x - ix, y - iy, v);
            else samplePixel<T, kMode>(g, x, y, v);
        } else {
            samplePixel<T, kMode>(g, x, y, v);
        }
#pragma GCC unroll 4
        for (int q = 0; q < kC; q++) d[i * step + dq[q]] = v[q];
    }
}

/* Four consecutive elements as doubles in one AVX register. */
__attribute__((target("avx2"))) inline __m256d sampleWiden4(const uint8_t* p)
{
    int32_t w;
    std::memcpy(&w, p, sizeof w);
    return _mm256_cvtepi32_pd(_mm_cvtepu8_epi32(_mm_cvtsi32_si128(w)));
}

__attribute__((target("avx2"))) inline __m256d sampleWiden4(CPtr<uint16_t> p)
{
    return _mm256_cvtepi32_pd(_mm_cvtepu16_epi32(_mm_loadl_epi64((const __m128i*)p)));
}

__attribute__((target("avx2"))) inline __m256d sampleWiden4(CPtr<float> p)
{
    return _mm256_cvtps_pd(_mm_loadu_ps((const float*)p));
}

/* interpCubic4 on four lanes, each lane the same operations in the same
 * order. */
__attribute__((target("avx2"))) inline __m256d sampleCubic4x4(__m256d p0, __m256d p1, __m256d p2,
                                                             __m256d p3, __m256d t)
{
    const __m256d six = _mm256_set1_pd(6), three = _mm256_set1_pd(3), half = _mm256_set1_pd(0.5);
    const __m256d a = _mm256_add_pd(_mm256_div_pd(_mm256_sub_pd(p3, p0), six),
                                    _mm256_mul_pd(_mm256_sub_pd(p1, p2), half));
    const __m256d b = _mm256_sub_pd(_mm256_mul_pd(_mm256_add_pd(p0, p2), half), p1);
    const __m256d c = _mm256_sub_pd(
        _mm256_sub_pd(_mm256_sub_pd(p2, _mm256_div_pd(p0, three)), _mm256_mul_pd(p1, half)),
        _mm256_div_pd(p3, six));
    return _mm256_add_pd(
        _mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_add_pd(_mm256_mul_pd(a, t), b), t), c), t),
        p1);
}

/* sampleRun's linear and cubic cases on a packed grid with AVX: the kC
 * channels of a pixel in the lanes of one register, each lane
 * interpLinear (or the cubics) and roundSample exactly (no fused
 * operations), hence sampleRun's values.  The vector loads read four
 * elements from each pixel of the cell, so a cell whose last column is
 * the row's last pixel takes samplePixel. */
template <class T, int kMode, int kC, class P>
__attribute__((target("avx2"))) void sampleRunAvx2(const SampleGrid& grid, bool packed,
                                                   const SampleBounds& bounds,
                                                   const SamplePoints<P>& pts, int n,
                                                   const SampleDest<T>& dest)
{
    const char* const sx = pts.x;
    const char* const sy = pts.y;
    const int64_t xs = pts.xstep, ys = pts.ystep;
    (void)packed;
    SampleGrid g = grid;
    g.channels = kC;
    const double x0 = bounds.x0, x1 = bounds.x1, y0 = bounds.y0, y1 = bounds.y1;
    const int w = g.width, h = g.height;
    const char* base = g.base;
    const int64_t row = g.row, col = g.col;
    Ptr<T> d = dest.d;
    const int64_t step = dest.step;
    int64_t dq[4];
    for (int q = 0; q < 4; q++) dq[q] = dest.dq[q];
    const __m256d half = _mm256_set1_pd(0.5), bias = _mm256_set1_pd(kSampleBias);
    const __m256d lo = _mm256_set1_pd((double)std::numeric_limits<T>::lowest());
    const __m256d hi = _mm256_set1_pd((double)std::numeric_limits<T>::max());
    for (int i = 0; i < n; i++) {
        const double x = SamplePoints<P>::at(sx + i * xs), y = SamplePoints<P>::at(sy + i * ys);
        if (!(x >= x0 && x <= x1 && y >= y0 && y <= y1)) continue;
        T v[4];
        int ix, iy;
        __m256d r;
        if (kMode == kInterpLinear) {
            linearCell(x, y, w, h, &ix, &iy);
            if (ix + 2 >= w) {
                samplePixel<T, kMode>(g, x, y, v);
                goto store;
            }
            const char* p = base + iy * row + ix * col;
            const __m256d a = sampleWiden4((CPtr<T>)p), b = sampleWiden4((CPtr<T>)(p + col));
            const __m256d c = sampleWiden4((CPtr<T>)(p + row));
            const __m256d e = sampleWiden4((CPtr<T>)(p + row + col));
            const __m256d tx = _mm256_set1_pd(x - ix), ty = _mm256_set1_pd(y - iy);
            const __m256d top = _mm256_add_pd(a, _mm256_mul_pd(_mm256_sub_pd(b, a), tx));
            const __m256d bottom = _mm256_add_pd(c, _mm256_mul_pd(_mm256_sub_pd(e, c), tx));
            r = _mm256_add_pd(top, _mm256_mul_pd(_mm256_sub_pd(bottom, top), ty));
        } else {
            cubicCell(x, y, w, h, &ix, &iy);
            if (ix + 4 >= w) {
                samplePixel<T, kMode>(g, x, y, v);
                goto store;
            }
            const char* p = base + iy * row + ix * col;
            const __m256d tx = _mm256_set1_pd(x - ix - 1), ty = _mm256_set1_pd(y - iy - 1);
            __m256d rows[4];
            for (int j = 0; j < 4; j++, p += row)
                rows[j] = sampleCubic4x4(sampleWiden4((CPtr<T>)p),
                                         sampleWiden4((CPtr<T>)(p + col)),
                                         sampleWiden4((CPtr<T>)(p + 2 * col)),
                                         sampleWiden4((CPtr<T>)(p + 3 * col)), tx);
            r = sampleCubic4x4(rows[0], rows[1], rows[2], rows[3], ty);
        }
        if constexpr (std::is_floating_point<T>::value) {
            _mm_storeu_ps(v, _mm256_cvtpd_ps(r));
        } else {
            const __m256d t = _mm256_min_pd(
                _mm256_max_pd(_mm256_add_pd(_mm256_add_pd(r, half), bias), lo), hi);
            int32_t e4[4];
            _mm_storeu_si128((__m128i*)e4, _mm256_cvttpd_epi32(t));
            for (int q = 0; q < 4; q++) v[q] = (T)e4[q];
        }
    store:
#pragma GCC unroll 4
        for (int q = 0; q < kC; q++) d[i * step + dq[q]] = v[q];
    }
}

/* The sampleRun for an interpolation, a channel count and a grid (packed
 * or not), over points of type P, chosen once per call: fn receives it.  Linear and cubic
 * sampling of a packed grid take the AVX form where the processor has it. */
template <class T, class P, class Fn> void sampleRunFor(int mode, int channels, bool packed, Fn fn)
{
    /* An image whose one channel is its alpha channel has none to sample. */
    if (channels <= 0) return;
    auto byChannels = [&](auto kind) {
        constexpr int kMode = decltype(kind)::value;
        if (kMode != kInterpNearest && cpuHas(CpuUnit::Avx2) && packed) {
            switch (channels) {
            case 1: break;
            case 2: fn(&sampleRunAvx2<T, kMode, 2, P>); return;
            case 3: fn(&sampleRunAvx2<T, kMode, 3, P>); return;
            default: fn(&sampleRunAvx2<T, kMode, 4, P>); return;
            }
        }
        switch (channels) {
        case 1: fn(&sampleRun<T, kMode, 1, P>); break;
        case 2: fn(&sampleRun<T, kMode, 2, P>); break;
        case 3: fn(&sampleRun<T, kMode, 3, P>); break;
        default: fn(&sampleRun<T, kMode, 4, P>); break;
        }
    };
    if (mode == kInterpNearest) byChannels(std::integral_constant<int, kInterpNearest>());
    else if (mode == kInterpLinear) byChannels(std::integral_constant<int, kInterpLinear>());
    else byChannels(std::integral_constant<int, kInterpCubic>());
}

} // namespace vk

#endif
