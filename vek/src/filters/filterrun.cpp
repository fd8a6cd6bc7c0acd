/*
 * filterrun.cpp - the run that the neighbourhood filters (the box blur, the
 * 2-D and separable convolutions and the fixed filters) share.
 *
 * Every one of them is one to three windows of weights placed on the source
 * and a rule that turns the windows' sums into a destination value (each
 * sum finished on its own, then the sums combined); one kernel loop serves
 * them all; the blur, whose weights are all 1, keeps running sums instead,
 * so its cost does not grow with its window (at 32f exact sums, in one
 * or two parts: boxSumsF() says how).  Integer sums are kept in
 * 32-bit lanes where the weights bound them (else 64 bits, or 128 where
 * the weights' sizes times the largest value pass 2^63); 8-bit and 16s
 * sources under weights of 16 bits keep 16-bit sums where the bound
 * allows, else multiply two 16-bit products at a time into 32-bit sums,
 * each output in a register over all the taps.  Integer weights of rank
 * one (Gaussian 3 x 3, Sobel, Prewitt, most separable kernel pairs) are
 * summed down the columns (in 16-bit lanes where they fit) and then along
 * the row, in 16-bit lanes or two products at a time into 32 bits; a fixed divisor is
 * an exact float division, a biased shift or a multiply and shift; whole
 * 8-bit and 16s rows are finished in SSE2.  All of these give the sums
 * and quotients of the plain loop exactly.  32f sums are doubles added in
 * one order whatever the layout: a window's taps row by row, or, for a row
 * and a column kernel of the separable convolution, down the column and
 * then along the row over the column sums (convrows.cpp's row kernels keep
 * each output in a register while the taps are added).  Untiled sources
 * keep the rows of the last span, so a span one row down reads one new
 * row.  The destination is walked in spans of one channel, or of every
 * channel of whole interleaved pixels where the walk allows,
 * with the source as the walk's first operand, so the run is the part that
 * both ROIs (each clipped to its image) and both masks' regions cover, it is
 * written only where every mask is set, and source positions count from the
 * source ROI's origin.  The rows a span's window covers are read into
 * bordered row buffers (rows.h): positions outside the source image take
 * its border modes, positions outside its ROI but inside the image are its
 * own pixels.  1u images go pixel by pixel through pixels().
 *
 * An in-place call (the destination's pixels overlap the source's, or both
 * are tiles of one store) reads a private copy of what its windows cover,
 * so no window sees a value written by the call.
 */
#include "vek.h"
#include "core/walk.h"
#include "core/cpu.h"
#include "core/rowkernel.h"
#include "core/rows.h"
#include "filters/convolve.h"

#include <emmintrin.h>
#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <new>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Finish = vk::FilterFinish;
using Window = vk::FilterWindow;

int64_t gcd64(int64_t a, int64_t b)
{
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    while (b) {
        const int64_t t = a % b;
        a = b;
        b = t;
    }
    return a;
}

/* Sets win's integer factors where its weights are an outer product of a
 * column and a row of integers: fx is a nonzero row of the weights over the
 * greatest common divisor of its entries, so every weight is fy[i] x fx[j]
 * with an integer fy[i] (an integer combination of row i).  Weights up to
 * 2^31 in size only, so no product of the test overflows. */
void factorWindow(Window& win)
{
    win.fx.clear();
    win.fy.clear();
    if (win.nCols < 2 || win.nRows < 2 || !win.wf.empty()) return;
    const int nc = win.nCols, nr = win.nRows;
    const std::vector<int64_t>& w = win.w;
    int i0 = -1, j0 = -1;
    for (size_t k = 0; k < w.size(); k++) {
        if (w[k] > INT32_MAX || w[k] < -(int64_t)INT32_MAX) return;
        if (w[k] != 0 && i0 < 0) {
            i0 = (int)(k / nc);
            j0 = (int)(k % nc);
        }
    }
    if (i0 < 0) return;
    const int64_t p = w[(size_t)i0 * nc + j0];
    for (int i = 0; i < nr; i++)
        for (int j = 0; j < nc; j++)
            if (w[(size_t)i * nc + j] * p != w[(size_t)i * nc + j0] * w[(size_t)i0 * nc + j])
                return;
    int64_t g = 0;
    for (int j = 0; j < nc; j++) g = gcd64(g, w[(size_t)i0 * nc + j]);
    std::vector<int64_t> fx((size_t)nc), fy((size_t)nr);
    for (int j = 0; j < nc; j++) fx[(size_t)j] = w[(size_t)i0 * nc + j] / g;
    const int64_t x0 = fx[(size_t)j0];
    for (int i = 0; i < nr; i++) {
        if (w[(size_t)i * nc + j0] % x0 != 0) return;
        fy[(size_t)i] = w[(size_t)i * nc + j0] / x0;
    }
    for (int i = 0; i < nr; i++)
        for (int j = 0; j < nc; j++)
            if (fy[(size_t)i] * fx[(size_t)j] != w[(size_t)i * nc + j]) return;
    win.fx = std::move(fx);
    win.fy = std::move(fy);
}

/* The widest box window whose 32-bit sums add their columns in registers
 * (where the processor has AVX2); a wider one slides. */
const int kBoxRegisterCols = 16;

/* The most the box filter's running column sums may take. */
const int64_t kBoxColumnBytes = (int64_t)1 << 30;

/* The box's window sums of a row of 32-bit column sums: acc[i] = col[i] +
 * col[i + cs] + ... + col[i + (N - 1) cs] for i < n.  Each block of
 * thirty-two outputs adds its columns in registers, four chains side by
 * side, and is stored once: for the narrower windows that takes fewer
 * steps than a running sum, whose every output waits on the one before it.
 * Integer sums, the same in any order. */
template <int N>
__attribute__((target("avx2"))) void boxRowSums32N(int32_t* acc, const int32_t* col, int64_t n,
                                                   int64_t cs)
{
    int64_t i = 0;
    /* Named registers, not an array: the compiler would keep an array's
     * vectors on the stack. */
    for (; i + 32 <= n; i += 32) {
        const int32_t* p = col + i;
        __m256i v0 = _mm256_loadu_si256((const __m256i*)p);
        __m256i v1 = _mm256_loadu_si256((const __m256i*)(p + 8));
        __m256i v2 = _mm256_loadu_si256((const __m256i*)(p + 16));
        __m256i v3 = _mm256_loadu_si256((const __m256i*)(p + 24));
        for (int j = 1; j < N; j++) {
            p += cs;
            v0 = _mm256_add_epi32(v0, _mm256_loadu_si256((const __m256i*)p));
            v1 = _mm256_add_epi32(v1, _mm256_loadu_si256((const __m256i*)(p + 8)));
            v2 = _mm256_add_epi32(v2, _mm256_loadu_si256((const __m256i*)(p + 16)));
            v3 = _mm256_add_epi32(v3, _mm256_loadu_si256((const __m256i*)(p + 24)));
        }
        _mm256_storeu_si256((__m256i*)(acc + i), v0);
        _mm256_storeu_si256((__m256i*)(acc + i + 8), v1);
        _mm256_storeu_si256((__m256i*)(acc + i + 16), v2);
        _mm256_storeu_si256((__m256i*)(acc + i + 24), v3);
    }
    for (; i + 8 <= n; i += 8) {
        __m256i v = _mm256_loadu_si256((const __m256i*)(col + i));
        for (int j = 1; j < N; j++)
            v = _mm256_add_epi32(v, _mm256_loadu_si256((const __m256i*)(col + i + j * cs)));
        _mm256_storeu_si256((__m256i*)(acc + i), v);
    }
    for (; i < n; i++) {
        int32_t v = col[i];
        for (int j = 1; j < N; j++) v += col[i + j * cs];
        acc[i] = v;
    }
}

template <int N>
void boxRowSums32From(int32_t* acc, const int32_t* col, int64_t n, int nCols, int64_t cs)
{
    if constexpr (N <= kBoxRegisterCols) {
        if (nCols == N) boxRowSums32N<N>(acc, col, n, cs);
        else boxRowSums32From<N + 1>(acc, col, n, nCols, cs);
    }
}

/* boxRowSums32N for a window of 2 .. kBoxRegisterCols columns. */
void boxRowSums32(int32_t* acc, const int32_t* col, int64_t n, int nCols, int64_t cs)
{
    boxRowSums32From<2>(acc, col, n, nCols, cs);
}

/* 8u results of n 32-bit sums, each sum's float divided by df and
 * truncated, saturated by packing as the four-lane finish does, sixteen a
 * step: the count written. */
__attribute__((target("avx2"))) int finishFloat8u(const int32_t* acc, int n, vk::Ptr<uint8_t> d,
                                                  float df)
{
    const __m256 div = _mm256_set1_ps(df);
    int k = 0;
    for (; k + 16 <= n; k += 16) {
        const __m256i a = _mm256_cvttps_epi32(
            _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_loadu_si256((const __m256i*)(acc + k))), div));
        const __m256i b = _mm256_cvttps_epi32(_mm256_div_ps(
            _mm256_cvtepi32_ps(_mm256_loadu_si256((const __m256i*)(acc + k + 8))), div));
        /* packs works within each half: a0-3 b0-3 | a4-7 b4-7, put in order. */
        const __m256i w = _mm256_permute4x64_epi64(_mm256_packs_epi32(a, b), 0xD8);
        _mm_storeu_si128((__m128i*)&d[k], _mm_packus_epi16(_mm256_castsi256_si128(w),
                                                           _mm256_extracti128_si256(w, 1)));
    }
    return k;
}

/* col[i] += in[i] - out[i], i < n: a box's column sums one row down. */
__attribute__((target("avx2"))) void boxColumnStep32(int32_t* col, const int32_t* out,
                                                     const int32_t* in, int64_t n)
{
    int64_t i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256i c = _mm256_loadu_si256((const __m256i*)(col + i));
        const __m256i d = _mm256_sub_epi32(_mm256_loadu_si256((const __m256i*)(in + i)),
                                           _mm256_loadu_si256((const __m256i*)(out + i)));
        _mm256_storeu_si256((__m256i*)(col + i), _mm256_add_epi32(c, d));
    }
    for (; i < n; i++) col[i] += in[i] - out[i];
}

/* Division with truncation toward zero by a fixed divisor d > 1 of sums
 * below 2^31 in size: |s| x m >> (31 + l), with l = ceil(log2 d) and
 * m = floor(2^(31 + l) / d) + 1, is floor(|s| / d) for every |s| < 2^31
 * (m d lies in (2^(31 + l), 2^(31 + l) + 2^l]).  m stays below 2^32 (d a
 * power of two: 2^31 + 1; else 2^(31 + l) / d < 2^32 - 1), so the product
 * is a 32 x 32-bit one whose high half shifted by l - 1 is the quotient.
 * Divisors below 2^31. */
struct Divider {
    uint32_t m = 0;   /* below 2^32 for every d > 1 */
    int shift = 0;    /* of the product's high half: l - 1 */
    explicit Divider(int64_t d = 2)
    {
        int l = 0;
        while (((int64_t)1 << l) < d) l++;
        shift = l - 1;
        m = (uint32_t)((((uint64_t)1 << (31 + l)) / (uint64_t)d) + 1);
    }
    int32_t operator()(int32_t s) const
    {
        const uint32_t a = s < 0 ? 0u - (uint32_t)s : (uint32_t)s;
        const uint32_t q = (uint32_t)(((uint64_t)a * m) >> 32) >> shift;
        return s < 0 ? -(int32_t)q : (int32_t)q;
    }
};

int64_t shiftRight(int64_t v, int n)
{
    if (n >= 63) return v < 0 ? -1 : 0;
    return v >> n;
}

/* Sums that can pass 64 bits: the window's weights in size times the
 * depth's largest value in size reach 2^63 (kernels of the largest ints,
 * or products of two of them, over 32s values).  The weights' count is
 * bounded by the memory that holds them (below 2^31), each weight by
 * 2^62, each value by 2^31: a sum stays below 2^124. */
typedef __int128 WideSum;

WideSum shiftRight(WideSum v, int n)
{
    if (n >= 127) return v < 0 ? -1 : 0;
    return v >> n;
}

WideSum clampWide(WideSum v, WideSum limit) { return v > limit ? limit : v < -limit ? -limit : v; }

/* The combined value of n finished sums v[] (integers held exactly). */
template <class V> long double combined(const V* v, int n, int method)
{
    long double r = 0;
    switch (method) {
    case VEK_SUM:
        for (int k = 0; k < n; k++) r += (long double)v[k];
        return r;
    case VEK_SUMSQ:
        for (int k = 0; k < n; k++) r += (long double)v[k] * (long double)v[k];
        return r;
    case VEK_SUMSQROOT:
        if (n == 1) return v[0] < 0 ? -(long double)v[0] : (long double)v[0];
        for (int k = 0; k < n; k++) r += (long double)v[k] * (long double)v[k];
        return sqrtl(r);
    case VEK_MAX:
        r = v[0];
        for (int k = 1; k < n; k++) r = std::max(r, (long double)v[k]);
        return r;
    default:
        r = v[0];
        for (int k = 1; k < n; k++) r = std::min(r, (long double)v[k]);
        return r;
    }
}

/* combined() of finished sums held in 128 bits, within what decides every
 * saturated result: the sum exactly (past 2^62 it saturates every depth),
 * the others of values held at 2^40 in size (past every depth's range,
 * their squares too). */
long double combinedWide(const WideSum* v, int n, int method)
{
    if (method == VEK_SUM) {
        WideSum s = 0;
        for (int k = 0; k < n; k++) s += clampWide(v[k], (WideSum)1 << 124);
        return (long double)(int64_t)clampWide(s, (WideSum)1 << 62);
    }
    int64_t h[3];
    for (int k = 0; k < n; k++) h[k] = (int64_t)clampWide(v[k], (WideSum)1 << 40);
    return combined(h, n, method);
}

template <class T> inline T satLong(long double v)
{
    typedef std::numeric_limits<T> L;
    if (v < (long double)L::min()) return L::min();
    if (!(v <= (long double)L::max())) return L::max();
    return (T)(int64_t)v;
}

/* The filter's common run: src is walk operand 0, dst operand 1. */
class Filter {
public:
    Filter(vk::Walk& walk, const VekImage* src, const std::vector<Window>& wins,
           const Finish& fin)
        : walk_(walk), reader_(walk.tiles(), src), wins_(wins), fin_(fin)
    {
    }

    /* Integer sums go in 32-bit lanes where the depth's largest value in
     * size times each window's sum of weight sizes stays below 2^31 (no
     * partial sum of either pass can then overflow; a rank-one window's
     * factors multiply out to the same bound), else in 64 bits where that
     * bound stays below 2^63, else in 128.  8-bit and
     * 16s sources whose weights (and factors) fit 16 bits are read as 16-bit
     * rows, so products take the 16-bit multiplies every vector unit has;
     * their sums stay in 16 bits too where the bound is below 2^15.  The
     * box keeps 32 or 64 bits.  Spans of whole interleaved pixels filter
     * every channel at once. */
    void run(int depth)
    {
        if (depth == VEK_DEPTH_1U) {
            /* Window by window, each of one pixel, through the general sums. */
            bool wide = false;
            for (const Window& win : wins_) {
                WideSum total = 0;
                for (int64_t v : win.w) total += v < 0 ? -(WideSum)v : (WideSum)v;
                if (total > INT64_MAX) wide = true;
            }
            if (wide) {
                prepare<int64_t, WideSum>(1, false);
                runBits<WideSum>();
            } else {
                prepare<int64_t, int64_t>(1, false);
                runBits<int64_t>();
            }
            return;
        }
        bool narrow = depth != VEK_DEPTH_32F;
        const int64_t largest = depth == VEK_DEPTH_8U ? 255 : depth == VEK_DEPTH_8S ? 128
                                : depth == VEK_DEPTH_16U ? 65535 : depth == VEK_DEPTH_16S ? 32768
                                : (int64_t)1 << 31;
        bool rows16 = !fin_.box && (depth == VEK_DEPTH_8U || depth == VEK_DEPTH_8S
                                    || depth == VEK_DEPTH_16S);
        auto fits16 = [](const std::vector<int64_t>& v) {
            for (int64_t x : v)
                if (x < INT16_MIN || x > INT16_MAX) return false;
            return true;
        };
        int64_t bound = 0;   /* the largest sum in size, while below 2^31 */
        for (const Window& win : wins_) {
            int64_t total = 0;
            for (int64_t v : win.w) {
                total += v < 0 ? -v : v;
                if (total > INT32_MAX) break;
            }
            if (total > INT32_MAX || total * largest > INT32_MAX) narrow = false;
            else bound = std::max(bound, total * largest);
            rows16 = rows16 && fits16(win.w) && fits16(win.fx) && fits16(win.fy);
        }
        narrow = narrow && fin_.divisor < INT32_MAX;
        /* Sums past 64 bits are kept in 128 (decided per call: the common
         * sums keep 32 or 64 bits).  The box's weights are all 1. */
        bool wide = false;
        if (!narrow && !fin_.box)
            for (const Window& win : wins_) {
                WideSum total = 0;
                for (int64_t v : win.w) total += v < 0 ? -(WideSum)v : (WideSum)v;
                if (total * largest > INT64_MAX) wide = true;
            }
        rows16 = rows16 && narrow;
        const bool sums16 = rows16 && bound <= INT16_MAX;
        largest_ = largest;
        /* Rows read stay valid for the call (an overlapping source was
         * copied); tiled images read afresh, so a window keeps open only
         * the tiles it needs. */
        keepRows_ = !walk_.op(0).img->tileInfo && !walk_.op(1).img->tileInfo;
        if (fin_.divisor > 1) divider_ = Divider(fin_.divisor);
        pow2Shift_ = -1;
        if (fin_.divisor > 1 && fin_.divisor < INT16_MAX && (fin_.divisor & (fin_.divisor - 1)) == 0)
            for (pow2Shift_ = 0; ((int64_t)1 << pow2Shift_) < fin_.divisor; pow2Shift_++) {}
        /* Quotients of sums and divisor below 2^22 in size come exactly from
         * a float division truncated (the float quotient lies within a
         * quarter of 1 / divisor of the true one, so it crosses no
         * integer). */
        floatDivide_ = narrow && fin_.divisor > 1 && bound + fin_.divisor < ((int64_t)1 << 22);
        /* A span's window rows, its pixels (at most a piece of
         * kWindowSpanPixels) and nCols - 1 more, are counted in int: a
         * window too wide for that needs rows no allocation holds. */
        const int64_t piece = std::min<int64_t>(
            {walk_.op(0).region.w, walk_.op(1).region.w, vk::kWindowSpanPixels});
        const int64_t cs = walk_.mergeable() ? walk_.op(0).img->nChannels : 1;
        for (const Window& win : wins_)
            if ((piece + win.nCols - 1) * cs > INT32_MAX) {
                VEK_RAISE(walk_.call(), vk::kStsNoMem, "no memory for the rows of the windows");
                return;
            }
        /* fn(T, R, Acc): the element type, the rows' type and the sums'. */
        auto typed = [&](auto fn) {
            vk::byDepth(depth, [&](auto zero) {
                using T = decltype(zero);
                if constexpr (std::is_floating_point<T>::value) {
                    fn(zero, double(), double());
                } else if constexpr (sizeof(T) <= 2 && !std::is_same<T, uint16_t>::value) {
                    if (sums16) fn(zero, int16_t(), int16_t());
                    else if (rows16) fn(zero, int16_t(), int32_t());
                    else if (narrow) fn(zero, int32_t(), int32_t());
                    else if (wide) fn(zero, int64_t(), WideSum());
                    else fn(zero, int64_t(), int64_t());
                } else {
                    if (narrow) fn(zero, int32_t(), int32_t());
                    else if (wide) fn(zero, int64_t(), WideSum());
                    else fn(zero, int64_t(), int64_t());
                }
            });
        };
        typed([&](auto, auto r, auto a) { prepare<decltype(r), decltype(a)>(piece, fin_.box); });
        walk_.spans([&](const vk::Span& s) {
            typed([&](auto t, auto r, auto a) { span<decltype(t), decltype(r), decltype(a)>(s); });
        }, vk::kSpanMerge, vk::kWindowSpanPixels);
    }

private:
    /* Has every buffer the spans use, for spans of up to piece pixels,
     * before the destination is first written: a span then only resizes
     * them within what they hold. */
    template <class R, class Acc> void prepare(int64_t piece, bool box)
    {
        const int64_t nch = walk_.op(0).img->nChannels;
        /* Elements a span's pixel carries: every channel where spans merge. */
        const int64_t cs = walk_.mergeable() ? nch : 1;
        const size_t nw = wins_.size();
        int64_t most = 0, taps = 0;
        for (const Window& win : wins_) {
            most = std::max(most, (piece + win.nCols - 1) * cs);
            taps = std::max(taps, std::max<int64_t>((int64_t)win.nCols * win.nRows,
                                                    std::max(win.nCols, win.nRows)));
        }
        accOf<Acc>().reserve((size_t)(piece * cs) * nw);
        if (box) {
            if constexpr (std::is_same<R, Acc>::value && !std::is_same<Acc, int16_t>::value) {
                /* The column sums of each channel a span carries, or of
                 * whole pixels (kept past the channels'). */
                /* Every channel's sums are held at once: a plane image of
                 * very many channels cannot have them. */
                const int64_t held = most * (cs > 1 ? 1 : (int64_t)walk_.op(0).channels.size());
                if (held > kBoxColumnBytes / (int64_t)sizeof(Acc)) {
                    VEK_RAISE(walk_.call(), vk::kStsNoMem, "no memory for the column sums");
                    return;
                }
                std::vector<BoxColumns<Acc>>& all = boxOf<Acc>();
                all.resize((size_t)nch + 1);
                if (cs > 1)
                    all[(size_t)nch].col.reserve((size_t)most);
                else
                    for (int c : walk_.op(0).channels) all[(size_t)c].col.reserve((size_t)most);
                rowsOf<Acc>().reserve((size_t)most);
                if constexpr (std::is_same<Acc, int32_t>::value) boxIn32_.reserve((size_t)most);
                if constexpr (std::is_floating_point<Acc>::value) {
                    /* The low parts' sums, the row coming in beside the one
                     * going out, and what a span window by window takes. */
                    if (cs > 1)
                        all[(size_t)nch].lo.reserve((size_t)most);
                    else
                        for (int c : walk_.op(0).channels) all[(size_t)c].lo.reserve((size_t)most);
                    rowsF_.reserve((size_t)most * 2);
                    for (std::vector<double>* v :
                         {&boxPlain_, &boxMost_, &boxLeast_, &boxMagic_, &boxHigh_, &boxLow_})
                        v->reserve((size_t)most);
                    boxUnit_.reserve((size_t)most);
                    boxSpacing_.reserve((size_t)most);
                    boxExact_.reserve((size_t)most);
                    boxLast_.reserve((size_t)cs);
                }
            }
            return;
        }
        std::vector<RowRing<R>>& rings = ringsOf<R>();
        rings.resize(nw);
        for (size_t w = 0; w < nw; w++) {
            const int64_t nr = wins_[w].nRows;
            rings[w].data.reserve((size_t)(((piece + wins_[w].nCols - 1) * cs) * nr));
            rings[w].rows.reserve((size_t)nr);
        }
        if constexpr (std::is_same<R, int16_t>::value) {
            col16_.reserve((size_t)most);
            tapRows16_.reserve((size_t)taps);
            tapW16_.reserve((size_t)taps);
        }
        if constexpr (std::is_same<R, double>::value) {
            colF_.reserve((size_t)most);
            tapRowsF_.reserve((size_t)taps);
            tapWF_.reserve((size_t)taps);
        } else {
            colOf<Acc>().reserve((size_t)most);
        }
    }

    template <class Acc> Acc weight(const Window& win, size_t i) const
    {
        if constexpr (std::is_floating_point<Acc>::value)
            if (!win.wf.empty()) return win.wf[i];
        return (Acc)win.w[i];
    }

    /* acc[k] += w x r[k] for k < n, integers: weights 1 and -1 add and
     * subtract (no multiply), others multiply in R, whose products the
     * vector unit widens to Acc where Acc is wider. */
    template <class R, class Acc, class V>
    static void addScaled(Acc* acc, const V* r, int64_t n, int64_t w)
    {
        if (w == 1) {
            for (int64_t k = 0; k < n; k++) acc[k] += r[k];
        } else if (w == -1) {
            for (int64_t k = 0; k < n; k++) acc[k] -= r[k];
        } else {
            const R wr = (R)w;
            for (int64_t k = 0; k < n; k++) acc[k] += (Acc)wr * (Acc)r[k];
        }
    }

    /* The window sums of n outputs from rows of len = n + (nCols - 1) x cs
     * values each, a window's columns cs values apart.  Integer weights of
     * rank one take the column pass into col, then the row pass. */
    template <class R, class Acc>
    void sums(const Window& win, const R* const* rows, int64_t len, int64_t n, int64_t cs,
              Acc* acc)
    {
        if constexpr (!std::is_floating_point<Acc>::value) {
            if (!win.fx.empty()) {
                if constexpr (std::is_same<R, int16_t>::value && sizeof(Acc) <= 4) {
                    /* Column sums that fit 16 bits stay in them, so the row
                     * pass multiplies 16-bit lanes too, two taps at once
                     * into the 32-bit sums (their bound is the window's),
                     * or in 16-bit lanes where the window's sums fit them
                     * (each partial sum is at most the window's bound). */
                    int64_t colTotal = 0;
                    for (int64_t v : win.fy) colTotal += v < 0 ? -v : v;
                    if (colTotal * largest_ <= INT16_MAX) {
                        col16_.resize((size_t)len);
                        int16_t* col = col16_.data();
                        tapsOf(win.fy, 1, rows, 0, tapRows16_, tapW16_);
                        vk::convColumns16(col, tapRows16_.data(), tapW16_.data(),
                                          (int)tapW16_.size(), len);
                        const int16_t* colRow = col;
                        tapsOf(win.fx, win.nCols, &colRow, cs, tapRows16_, tapW16_);
                        if constexpr (sizeof(Acc) == 2)
                            vk::convColumns16(acc, tapRows16_.data(), tapW16_.data(),
                                              (int)tapW16_.size(), n);
                        else
                            vk::convMadd16(acc, tapRows16_.data(), tapW16_.data(),
                                           (int)tapW16_.size(), n);
                        return;
                    }
                }
                std::fill(acc, acc + n, (Acc)0);
                std::vector<Acc>& colv = colOf<Acc>();
                colv.assign((size_t)len, (Acc)0);
                Acc* col = colv.data();
                for (int i = 0; i < win.nRows; i++)
                    if (win.fy[(size_t)i] != 0)
                        addScaled<R>(col, rows[i], len, win.fy[(size_t)i]);
                for (int j = 0; j < win.nCols; j++)
                    if (win.fx[(size_t)j] != 0)
                        addScaled<Acc>(acc, col + j * cs, n, win.fx[(size_t)j]);
                return;
            }
            if constexpr (std::is_same<R, int16_t>::value && std::is_same<Acc, int32_t>::value) {
                /* 16-bit rows and weights (run() proved both) into 32-bit
                 * sums two products at a time, each output kept in a
                 * register over all the taps (run() bounds the sums). */
                tapRows16_.clear();
                tapW16_.clear();
                for (int i = 0; i < win.nRows; i++)
                    for (int j = 0; j < win.nCols; j++) {
                        const int64_t w = win.w[(size_t)i * win.nCols + j];
                        if (w == 0) continue;
                        tapRows16_.push_back(rows[i] + j * cs);
                        tapW16_.push_back((int16_t)w);
                    }
                vk::convMadd16(acc, tapRows16_.data(), tapW16_.data(), (int)tapW16_.size(), n);
                return;
            }
            std::fill(acc, acc + n, (Acc)0);
            for (int i = 0; i < win.nRows; i++) {
                const R* row = rows[i];
                for (int j = 0; j < win.nCols; j++) {
                    const int64_t w = win.w[(size_t)i * win.nCols + j];
                    if (w != 0) addScaled<R>(acc, row + j * cs, n, w);
                }
            }
            return;
        }
        if constexpr (std::is_same<R, double>::value) {
            if (!win.fxf.empty()) {
                /* Float weights of two factors: the column pass, then the
                 * row pass over its sums, each in the order of its taps. */
                colF_.resize((size_t)len);
                tapsOf(win.fyf, 1, rows, 0, tapRowsF_, tapWF_);
                vk::convDotF64(colF_.data(), tapRowsF_.data(), tapWF_.data(), (int)tapWF_.size(), len);
                const double* colRow = colF_.data();
                tapsOf(win.fxf, win.nCols, &colRow, cs, tapRowsF_, tapWF_);
            } else {
                tapRowsF_.clear();
                tapWF_.clear();
                for (int i = 0; i < win.nRows; i++)
                    for (int j = 0; j < win.nCols; j++) {
                        const double w = weight<double>(win, (size_t)i * win.nCols + j);
                        if (w == 0) continue;
                        tapRowsF_.push_back(rows[i] + j * cs);
                        tapWF_.push_back(w);
                    }
            }
            if (direct32f_)
                vk::convDotF64To32F(direct32f_, tapRowsF_.data(), tapWF_.data(), (int)tapWF_.size(), n);
            else
                vk::convDotF64(acc, tapRowsF_.data(), tapWF_.data(), (int)tapWF_.size(), n);
        }
    }

    /* The taps of weights f (nonzero ones only, in order) into ptrs and ws:
     * along a row of rows[0] cs values apart when nCols > 1, else down
     * rows[]. */
    template <class R, class W, class F>
    static void tapsOf(const std::vector<F>& f, int nCols, const R* const* rows, int64_t cs,
                       std::vector<const R*>& ptrs, std::vector<W>& ws)
    {
        ptrs.clear();
        ws.clear();
        for (size_t t = 0; t < f.size(); t++)
            if (f[t] != 0) {
                ptrs.push_back(nCols > 1 ? rows[0] + (int64_t)t * cs : rows[t]);
                ws.push_back((W)f[t]);
            }
    }

    /* Source rows y0 .. y0 + count - 1 from column x0 for pixels windows'
     * worth of n elements: channel c, or every channel interleaved (cs > 1),
     * into rows len apart.  False once a tile could not be had.  y0 is
     * 64-bit: the rows of a window below the image's last row can lie past
     * INT_MAX. */
    template <class Acc>
    bool readRows(int64_t y0, int count, int x0, int pixels, int c, int64_t cs, int64_t len,
                  Acc* rows)
    {
        for (int i = 0; i < count; i++) {
            if (cs > 1) reader_.readPixels(y0 + i, x0, pixels, rows + i * len);
            else reader_.read(y0 + i, x0, pixels, c, rows + i * len);
        }
        return !reader_.failed();
    }

    /* Window w's sums of n outputs starting at (x, y) of the walk, channel
     * c, or n elements of whole interleaved pixels (cs channels) when cs >
     * 1; false once a tile could not be had. */
    template <class R, class Acc>
    bool windowSums(size_t w, int x, int y, int n, int c, int64_t cs, Acc* acc)
    {
        const Window& win = wins_[w];
        const vk::Operand& so = walk_.op(0);
        const int pixels = (int)(n / cs) + (win.nCols - 1);
        const int64_t len = (int64_t)pixels * cs;
        const int x0 = so.region.x + x - win.left;
        const int y0 = so.region.y + y - win.top;
        std::vector<RowRing<R>>& rings = ringsOf<R>();
        if (rings.size() < wins_.size()) rings.resize(wins_.size());
        RowRing<R>& ring = rings[w];
        const int nr = win.nRows;
        /* A span one row below the last over the same columns reads only
         * its window's new bottom row. */
        const bool follows = keepRows_ && ring.valid && ring.x0 == x0 && ring.pixels == pixels
                             && ring.c == c && ring.cs == cs && ring.y0 + 1 == y0;
        ring.valid = false;
        ring.data.resize((size_t)len * nr);
        auto slot = [&](int64_t yy) { return ring.data.data() + ((yy % nr) + nr) % nr * len; };
        if (follows) {
            const int64_t last = (int64_t)y0 + nr - 1;
            if (!readRows(last, 1, x0, pixels, c, cs, len, slot(last))) return false;
        } else {
            for (int i = 0; i < nr; i++)
                if (!readRows((int64_t)y0 + i, 1, x0, pixels, c, cs, len, slot((int64_t)y0 + i)))
                    return false;
        }
        ring.valid = true;
        ring.x0 = x0;
        ring.y0 = y0;
        ring.pixels = pixels;
        ring.c = c;
        ring.cs = cs;
        ring.rows.resize((size_t)nr);
        for (int i = 0; i < nr; i++) ring.rows[(size_t)i] = slot((int64_t)y0 + i);
        sums<R, Acc>(win, ring.rows.data(), len, n, cs, acc);
        return true;
    }

    /* The box window's sums of n outputs from (x, y), channel c, by
     * running sums, so the cost of a span does not grow with the window:
     * per channel the column sums of the last span are kept, and a span
     * one row further down over the same columns takes them on by one row
     * out and one row in; each output then slides along the columns.  Any
     * other span starts the column sums afresh.  32f sums: boxSumsF().
     * False once a tile could not be had. */
    template <class Acc> bool boxSums(int x, int y, int n, int c, int64_t cs, Acc* acc)
    {
        if constexpr (std::is_floating_point<Acc>::value) {
            return boxSumsF(x, y, n, c, cs, acc);
        } else {
            const Window& win = wins_[0];
            const vk::Operand& so = walk_.op(0);
            const int pixels = (int)(n / cs) + (win.nCols - 1);
            const int len = (int)(pixels * cs);
            const int x0 = so.region.x + x - win.left;
            const int y0 = so.region.y + y - win.top;
            /* Whole interleaved spans keep their column sums past the channels'. */
            const size_t key = cs > 1 ? (size_t)walk_.op(0).img->nChannels : (size_t)c;
            std::vector<BoxColumns<Acc>>& all = boxOf<Acc>();
            if (key >= all.size()) all.resize(key + 1);
            BoxColumns<Acc>& k = all[key];
            std::vector<Acc>& row = rowsOf<Acc>();
            row.resize((size_t)len);
            const bool afresh = !(k.valid && k.x0 == x0 && k.len == len && (k.y0 == y0 || k.y0 + 1 == y0));
            k.valid = false;
            if (!afresh && k.y0 + 1 == y0) {
                readRows(k.y0, 1, x0, pixels, c, cs, len, row.data());
                bool stepped = false;
                if constexpr (std::is_same<Acc, int32_t>::value)
                    if (vk::cpuHas(vk::CpuUnit::Avx2)) {
                        /* Both rows first, then one pass over the column sums. */
                        boxIn32_.resize((size_t)len);
                        readRows((int64_t)y0 + win.nRows - 1, 1, x0, pixels, c, cs, len, boxIn32_.data());
                        boxColumnStep32(k.col.data(), row.data(), boxIn32_.data(), len);
                        stepped = true;
                    }
                if (!stepped) {
                    for (int i = 0; i < len; i++) k.col[i] -= row[i];
                    readRows((int64_t)y0 + win.nRows - 1, 1, x0, pixels, c, cs, len, row.data());
                    for (int i = 0; i < len; i++) k.col[i] += row[i];
                }
            }
            if (afresh) {
                k.col.assign((size_t)len, (Acc)0);
                for (int i = 0; i < win.nRows; i++) {
                    readRows((int64_t)y0 + i, 1, x0, pixels, c, cs, len, row.data());
                    for (int j = 0; j < len; j++) k.col[j] += row[j];
                }
            }
            if (reader_.failed()) return false;
            k.valid = true;
            k.x0 = x0;
            k.y0 = y0;
            k.len = len;
            const Acc* col = k.col.data();
            /* Integer sums are exact in any order: a window of up to four
             * columns adds its columns whole rows at a time, a 32-bit one
             * up to kBoxRegisterCols wide adds them in registers where the
             * processor has AVX2, and a wider one slides (fewer steps than
             * whole rows from five columns on). */
            if (win.nCols <= 4) {
                for (int64_t i = 0; i < n; i++) acc[i] = col[i];
                for (int j = 1; j < win.nCols; j++) {
                    const Acc* cj = col + j * cs;
                    for (int64_t i = 0; i < n; i++) acc[i] += cj[i];
                }
                return true;
            }
            if constexpr (std::is_same<Acc, int32_t>::value) {
                if (vk::cpuHas(vk::CpuUnit::Avx2) && win.nCols <= kBoxRegisterCols) {
                    boxRowSums32(acc, col, n, win.nCols, cs);
                    return true;
                }
            }
            for (int64_t ch = 0; ch < cs && ch < n; ch++) {
                Acc v = 0;
                for (int j = 0; j < win.nCols; j++) v += col[ch + j * cs];
                acc[ch] = v;
            }
            slideAll(acc, col, n, (int64_t)(win.nCols - 1) * cs, cs);
            return true;
        }
    }

    /* acc[i] for cs <= i < n from the first cs sums, each window from the
     * one a pixel before it: one column in, one out. */
    template <class Acc> static void slideAll(Acc* acc, const Acc* col, int64_t n, int64_t in, int64_t cs)
    {
        /* Each channel's running sum stays in a register (a chain through
         * memory would wait on every store); the usual channel counts slide
         * all channels in one pass. */
        if (n % cs == 0) {
            if (cs == 1) slide<1>(acc, col, n, in);
            else if (cs == 3) slide<3>(acc, col, n, in);
            else if (cs == 4) slide<4>(acc, col, n, in);
            else slide<0>(acc, col, n, in, cs);
        } else {
            for (int64_t ch = 0; ch < cs && ch < n; ch++) {
                Acc v = acc[ch];
                for (int64_t i = ch + cs; i < n; i += cs) {
                    v = v + (col[i + in] - col[i - cs]);
                    acc[i] = v;
                }
            }
        }
    }

    /* The 32f box.  A window's sum is its values' exact sum rounded once
     * to a double wherever exact() holds for them (all finite, and their
     * largest size and least spacing close enough for the window's count),
     * else the plain sum: each column summed down, then the columns along,
     * in that order.  Either way it depends on the window's values alone,
     * not on the spans before it (masks, tiles, ROIs).
     *
     * Exact sums are kept in two parts, each a double that holds its sums
     * exactly: each value splits into a multiple of a power of two, unit
     * (its high part), and the rest (its low part, at most unit / 2 in
     * size).  A span's column sums start afresh from the range of its
     * window rows, which fixes a band (BoxBand) of values whose parts' sums
     * stay exact; a span one row down takes the running sums on while the
     * new row lies in the band (checked as the row is added), else starts
     * afresh.  The window sum is then the high parts' sum plus the low
     * parts' sum, one rounding.  Where the window rows' range fixes no band
     * (a huge value among small ones, an infinity, a NaN), each window goes
     * on its own: the plain sum, which is exact where the window's own
     * values need no more than a double, or, where exact() holds for them,
     * its columns' exact sums added in 128 bits (boxWindows()). */
    bool boxSumsF(int x, int y, int n, int c, int64_t cs, double* acc)
    {
        const Window& win = wins_[0];
        const vk::Operand& so = walk_.op(0);
        const int pixels = (int)(n / cs) + (win.nCols - 1);
        const int len = (int)(pixels * cs);
        const int x0 = so.region.x + x - win.left;
        const int y0 = so.region.y + y - win.top;
        const size_t key = cs > 1 ? (size_t)so.img->nChannels : (size_t)c;
        if (key >= boxF_.size()) boxF_.resize(key + 1);
        BoxColumns<double>& k = boxF_[key];
        const int bits = countBits(win);
        rowsF_.resize((size_t)len * 2);
        double* out = rowsF_.data();
        double* in = out + len;
        bool afresh = !(k.valid && k.x0 == x0 && k.len == len && (k.y0 == y0 || k.y0 + 1 == y0));
        k.valid = false;
        if (!afresh && k.y0 + 1 == y0) {
            readRows(k.y0, 1, x0, pixels, c, cs, len, out);
            readRows((int64_t)y0 + win.nRows - 1, 1, x0, pixels, c, cs, len, in);
            bool one = false;
            afresh = !stepRow(k.col.data(), k.lo.data(), out, in, len, k.band, &one);
            if (!afresh && k.band.split) {
                /* Back to one part once a whole window's rows allow it:
                 * each column's two parts then add up to its exact sum. */
                k.oneRows = one ? k.oneRows + 1 : 0;
                if (k.oneRows >= win.nRows) {
                    for (int i = 0; i < len; i++) k.col[i] += k.lo[i];
                    k.band.split = false;
                    k.band.most = k.band.oneMost;
                    k.band.least = k.band.oneLeast;
                }
            }
        }
        if (afresh) {
            /* The plain column sums and each column's range first. */
            std::vector<double>& plain = boxPlain_;
            std::vector<double>& most = boxMost_;
            std::vector<double>& least = boxLeast_;
            plain.assign((size_t)len, 0.0);
            most.assign((size_t)len, 0.0);
            least.assign((size_t)len, std::numeric_limits<double>::infinity());
            for (int i = 0; i < win.nRows; i++) {
                readRows((int64_t)y0 + i, 1, x0, pixels, c, cs, len, out);
                for (int j = 0; j < len; j++) plain[j] += out[j];
                for (int j = 0; j < len; j++) {
                    const double a = std::fabs(out[j]);
                    most[j] = a > most[j] ? a : most[j];
                    least[j] = a < least[j] && a != 0 ? a : least[j];
                }
            }
            if (reader_.failed()) return false;
            double hi = 0, lo = std::numeric_limits<double>::infinity();
            bool finite = true;
            for (int j = 0; j < len; j++) {
                finite = finite && std::isfinite(plain[j]);
                hi = most[j] > hi ? most[j] : hi;
                lo = least[j] < lo ? least[j] : lo;
            }
            if (!finite || !bandOf(hi, lo, bits, k.band)) {
                boxWindows(x0, y0, c, cs, n, bits, acc);
                return !reader_.failed();
            }
            k.oneRows = 0;
            if (!k.band.split) {
                /* The plain sums are the exact ones. */
                k.col.swap(plain);
            } else {
                k.col.assign((size_t)len, 0.0);
                k.lo.assign((size_t)len, 0.0);
                for (int i = 0; i < win.nRows; i++) {
                    readRows((int64_t)y0 + i, 1, x0, pixels, c, cs, len, out);
                    addTwoParts<false>(k.col.data(), k.lo.data(), out, len, &k.band.magic);
                }
            }
        }
        if (reader_.failed()) return false;
        k.valid = true;
        k.x0 = x0;
        k.y0 = y0;
        k.len = len;
        const double* col = k.col.data();
        if (k.band.split) {
            slideTwoParts(acc, col, k.lo.data(), n, win.nCols, cs);
            return true;
        }
        for (int64_t ch = 0; ch < cs && ch < n; ch++) {
            double v = 0;
            for (int j = 0; j < win.nCols; j++) v += col[ch + j * cs];
            acc[ch] = v;
        }
        slideAll(acc, col, n, (int64_t)(win.nCols - 1) * cs, cs);
        return true;
    }

    /* The band of 32f values whose sums stay exact: values of size below
     * most that are 0 or of size least or more, in one part, or split at
     * unit (magic is 1.5 unit 2^52: (v + magic) - magic is v rounded to a
     * multiple of unit).  Split sums go back to one part where the rows of
     * a whole window lie in the one-part band oneMost, oneLeast. */
    struct BoxBand {
        bool split = false;
        double magic = 0, most = 0, least = 0;
        double oneMost = 0, oneLeast = 0;
    };

    /* The exponents of a range of 32f values of sizes most (the largest)
     * down to least (the least that is not 0): most < 2^*e, and 2^*q is
     * the float spacing at least, so every value of the range is a
     * multiple of it. */
    static void rangeExponents(double most, double least, int* e, int* q)
    {
        *e = exponentOf(most);
        *q = std::max(exponentOf(least) - 24, -149);   /* least lies in [2^(l - 1), 2^l) */
    }

    /* frexp()'s exponent of a double of a 32f value that is not 0: v lies
     * in [2^(e - 1), 2^e) (every such double is normal). */
    static int exponentOf(double v)
    {
        uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof bits);
        return (int)((bits >> 52) & 0x7FF) - 1022;
    }

    /* The bits of the most values any of the box's sums takes: a window's
     * cells, or a column's step (its rows out and in). */
    static int countBits(const Window& win)
    {
        const double count = std::max((double)win.nCols * win.nRows, 2.0 * win.nRows);
        int b = 0;
        while (b < 64 && std::ldexp(1.0, b) < count) b++;
        return b;
    }

    /* Whether sums of up to 2^b values of sizes below 2^e and multiples of
     * 2^q are exact in two parts: with unit 2^u, each high part is a
     * multiple of 2^u below 2^(52 + u - b) + 2^(u - 1) in size, so up to
     * 2^b of them stay within 2^(53 + u), a double's exact multiples of
     * 2^u, when e <= 52 + u - b; each low part is a multiple of 2^q of
     * size at most 2^(u - 1), and 2^b of them stay within 2^(53 + q) when
     * u <= 52 + q - b.  Some u does both when e + 2b <= 104 + q. */
    static bool exact(int e, int q, int b) { return b <= 52 && e + 2 * b <= 104 + q; }

    /* The unit exponent u of two parts for such sums where exact() holds:
     * halfway between the least and the largest it may be.  q <= u <= e. */
    static int unitOf(int e, int q, int b)
    {
        const int lowU = e - 52 + b, highU = 52 + q - b;
        return std::min(std::max((e + q) >> 1, lowU), highU);
    }

    /* The float size from which 32f values are multiples of 2^spacing:
     * 2^(spacing + 23), or 0 where every float is (2^-149 on). */
    static double leastOf(int spacing) { return spacing > -149 ? std::ldexp(1.0, spacing + 23) : 0; }

    /* The band for window rows of the range most .. least (all finite);
     * false where exact() fails.  One part where a double holds every sum
     * (the largest size times the count within 2^52 times the spacing),
     * with most of the room left for smaller spacings (a finer value comes
     * and goes in smooth data; the largest size seldom grows).  Else two,
     * the unit halfway between the least and the largest it may be. */
    static bool bandOf(double most, double least, int b, BoxBand& band)
    {
        if (most == 0) most = least = 1;   /* zeros only: any band */
        int e = 0, q = 0;
        rangeExponents(most, least, &e, &q);
        if (!exact(e, q, b)) return false;
        const int room = 52 + q - b - e;
        band.split = room < 0;
        if (!band.split) {
            const int top = e + room / 4;
            band.most = std::ldexp(1.0, top);
            band.least = leastOf(top + b - 52);
            return true;
        }
        const int u = unitOf(e, q, b);
        band.magic = std::ldexp(1.5, u + 52);
        band.most = std::ldexp(1.0, 52 + u - b);
        band.least = leastOf(u - 52 + b);
        band.oneMost = std::ldexp(1.0, e + 1);
        band.oneLeast = leastOf(e + 1 + b - 52);
        return true;
    }

    /* The high parts of v[] (split at the unit of magic[0], or of each
     * column's magic[j] where Each) added to h[], the low parts to l[], for
     * n columns. */
    template <bool Each>
    static void addTwoParts(double* h, double* l, const double* v, int64_t n, const double* magic)
    {
        __m128d m = _mm_set1_pd(magic[0]);
        int64_t j = 0;
        for (; j + 2 <= n; j += 2) {
            if constexpr (Each) m = _mm_loadu_pd(magic + j);
            const __m128d x = _mm_loadu_pd(v + j);
            const __m128d xh = _mm_sub_pd(_mm_add_pd(x, m), m);
            _mm_storeu_pd(h + j, _mm_add_pd(_mm_loadu_pd(h + j), xh));
            _mm_storeu_pd(l + j, _mm_add_pd(_mm_loadu_pd(l + j), _mm_sub_pd(x, xh)));
        }
        for (; j < n; j++) {
            const double mj = magic[Each ? j : 0];
            const double xh = (v[j] + mj) - mj;
            h[j] += xh;
            l[j] += v[j] - xh;
        }
    }

    /* One row down: in[] added to the column sums h[] and out[] taken off
     * (their high parts where the band splits, the low parts then in l[]),
     * for len columns.  Whether every value of in[] lies in the band (if
     * not, the sums are spoilt and start afresh), and in *one whether they
     * lie in its one-part band too. */
    static bool stepRow(double* h, double* l, const double* out, const double* in, int64_t len,
                        const BoxBand& b, bool* one)
    {
        int64_t i = 0;
        unsigned bad = 0, badOne = 0;
        if (vk::cpuHas(vk::CpuUnit::Avx))
            i = b.split ? stepTwoAvx(h, l, out, in, len, b, &bad, &badOne)
                        : stepOneAvx(h, out, in, len, b, &bad);
        else
            i = b.split ? stepTwoSse2(h, l, out, in, len, b, &bad, &badOne)
                        : stepOneSse2(h, out, in, len, b, &bad);
        for (; i < len; i++) {
            const double a = std::fabs(in[i]);
            if (b.split) {
                const double hi = (in[i] + b.magic) - b.magic, ho = (out[i] + b.magic) - b.magic;
                h[i] += hi - ho;
                l[i] += (in[i] - hi) - (out[i] - ho);
                badOne |= !(a < b.oneMost && (a >= b.oneLeast || a == 0));
            } else {
                h[i] += in[i] - out[i];
            }
            bad |= !(a < b.most && (a >= b.least || a == 0));
        }
        *one = badOne == 0;
        return bad == 0;
    }

    /* outOfBand() in two lanes. */
    static __m128d outOfBand2(__m128d a, __m128d most, __m128d least)
    {
        return _mm_or_pd(_mm_cmpnlt_pd(a, most),
                         _mm_andnot_pd(_mm_cmpeq_pd(a, _mm_setzero_pd()), _mm_cmplt_pd(a, least)));
    }

    /* stepOneAvx() two columns a step. */
    static int64_t stepOneSse2(double* h, const double* out, const double* in, int64_t len,
                               const BoxBand& b, unsigned* bad)
    {
        const __m128d most = _mm_set1_pd(b.most), least = _mm_set1_pd(b.least);
        const __m128d sign = _mm_set1_pd(-0.0);
        __m128d off = _mm_setzero_pd();
        int64_t i = 0;
        for (; i + 2 <= len; i += 2) {
            const __m128d vi = _mm_loadu_pd(in + i);
            _mm_storeu_pd(h + i, _mm_add_pd(_mm_loadu_pd(h + i), _mm_sub_pd(vi, _mm_loadu_pd(out + i))));
            off = _mm_or_pd(off, outOfBand2(_mm_andnot_pd(sign, vi), most, least));
        }
        *bad |= _mm_movemask_pd(off) != 0;
        return i;
    }

    /* stepTwoAvx() two columns a step. */
    static int64_t stepTwoSse2(double* h, double* l, const double* out, const double* in, int64_t len,
                               const BoxBand& b, unsigned* bad, unsigned* badOne)
    {
        const __m128d magic = _mm_set1_pd(b.magic), sign = _mm_set1_pd(-0.0);
        const __m128d most = _mm_set1_pd(b.most), least = _mm_set1_pd(b.least);
        const __m128d oneMost = _mm_set1_pd(b.oneMost), oneLeast = _mm_set1_pd(b.oneLeast);
        __m128d off = _mm_setzero_pd(), offOne = _mm_setzero_pd();
        int64_t i = 0;
        for (; i + 2 <= len; i += 2) {
            const __m128d vi = _mm_loadu_pd(in + i), vo = _mm_loadu_pd(out + i);
            const __m128d hi = _mm_sub_pd(_mm_add_pd(vi, magic), magic);
            const __m128d ho = _mm_sub_pd(_mm_add_pd(vo, magic), magic);
            _mm_storeu_pd(h + i, _mm_add_pd(_mm_loadu_pd(h + i), _mm_sub_pd(hi, ho)));
            _mm_storeu_pd(l + i, _mm_add_pd(_mm_loadu_pd(l + i),
                                            _mm_sub_pd(_mm_sub_pd(vi, hi), _mm_sub_pd(vo, ho))));
            const __m128d a = _mm_andnot_pd(sign, vi);
            off = _mm_or_pd(off, outOfBand2(a, most, least));
            offOne = _mm_or_pd(offOne, outOfBand2(a, oneMost, oneLeast));
        }
        *bad |= _mm_movemask_pd(off) != 0;
        *badOne |= _mm_movemask_pd(offOne) != 0;
        return i;
    }

    /* Out of a band of sizes below most, least on or 0: the lanes of a
     * (sizes) not below most (NaN included), or below least but not 0. */
    __attribute__((target("avx"))) static __m256d outOfBand(__m256d a, __m256d most, __m256d least)
    {
        const __m256d zero = _mm256_setzero_pd();
        return _mm256_or_pd(_mm256_cmp_pd(a, most, _CMP_NLT_UQ),
                            _mm256_andnot_pd(_mm256_cmp_pd(a, zero, _CMP_EQ_OQ),
                                             _mm256_cmp_pd(a, least, _CMP_LT_OQ)));
    }

    /* stepRow() of one part, four columns a step: the count done. */
    __attribute__((target("avx"))) static int64_t stepOneAvx(double* h, const double* out, const double* in,
                                                             int64_t len, const BoxBand& b, unsigned* bad)
    {
        const __m256d most = _mm256_set1_pd(b.most), least = _mm256_set1_pd(b.least);
        const __m256d sign = _mm256_set1_pd(-0.0);
        __m256d off = _mm256_setzero_pd();
        int64_t i = 0;
        for (; i + 4 <= len; i += 4) {
            const __m256d vi = _mm256_loadu_pd(in + i);
            _mm256_storeu_pd(h + i, _mm256_add_pd(_mm256_loadu_pd(h + i),
                                                  _mm256_sub_pd(vi, _mm256_loadu_pd(out + i))));
            off = _mm256_or_pd(off, outOfBand(_mm256_andnot_pd(sign, vi), most, least));
        }
        *bad |= _mm256_movemask_pd(off) != 0;
        return i;
    }

    /* stepRow() of two parts, four columns a step: the count done. */
    __attribute__((target("avx"))) static int64_t stepTwoAvx(double* h, double* l, const double* out,
                                                             const double* in, int64_t len, const BoxBand& b,
                                                             unsigned* bad, unsigned* badOne)
    {
        const __m256d magic = _mm256_set1_pd(b.magic), sign = _mm256_set1_pd(-0.0);
        const __m256d most = _mm256_set1_pd(b.most), least = _mm256_set1_pd(b.least);
        const __m256d oneMost = _mm256_set1_pd(b.oneMost), oneLeast = _mm256_set1_pd(b.oneLeast);
        __m256d off = _mm256_setzero_pd(), offOne = _mm256_setzero_pd();
        int64_t i = 0;
        for (; i + 4 <= len; i += 4) {
            const __m256d vi = _mm256_loadu_pd(in + i), vo = _mm256_loadu_pd(out + i);
            const __m256d hi = _mm256_sub_pd(_mm256_add_pd(vi, magic), magic);
            const __m256d ho = _mm256_sub_pd(_mm256_add_pd(vo, magic), magic);
            _mm256_storeu_pd(h + i, _mm256_add_pd(_mm256_loadu_pd(h + i), _mm256_sub_pd(hi, ho)));
            _mm256_storeu_pd(l + i, _mm256_add_pd(_mm256_loadu_pd(l + i),
                                                  _mm256_sub_pd(_mm256_sub_pd(vi, hi), _mm256_sub_pd(vo, ho))));
            const __m256d a = _mm256_andnot_pd(sign, vi);
            off = _mm256_or_pd(off, outOfBand(a, most, least));
            offOne = _mm256_or_pd(offOne, outOfBand(a, oneMost, oneLeast));
        }
        *bad |= _mm256_movemask_pd(off) != 0;
        *badOne |= _mm256_movemask_pd(offOne) != 0;
        return i;
    }

    /* The window sums of n outputs from column sums in two parts, h[] and
     * l[] (columns cs apart): each part's sums slid along the row, exact,
     * and each window's two added, one rounding. */
    static void slideTwoParts(double* acc, const double* h, const double* l, int64_t n, int nCols,
                              int64_t cs)
    {
        const int64_t in = (int64_t)(nCols - 1) * cs;
        if (n % cs == 0 && (cs == 1 || cs == 3 || cs == 4)) {
            if (cs == 1) slideTwo<1>(acc, h, l, n, in, nCols);
            else if (cs == 3) slideTwo<3>(acc, h, l, n, in, nCols);
            else slideTwo<4>(acc, h, l, n, in, nCols);
            return;
        }
        for (int64_t ch = 0; ch < cs && ch < n; ch++) {
            double a = 0, b = 0;
            for (int j = 0; j < nCols; j++) {
                a += h[ch + j * cs];
                b += l[ch + j * cs];
            }
            acc[ch] = a + b;
            for (int64_t i = ch + cs; i < n; i += cs) {
                a = a + (h[i + in] - h[i - cs]);
                b = b + (l[i + in] - l[i - cs]);
                acc[i] = a + b;
            }
        }
    }

    /* slideTwoParts() for CS channels, all in registers, both parts' chains
     * side by side. */
    template <int CS>
    static void slideTwo(double* acc, const double* h, const double* l, int64_t n, int64_t in, int nCols)
    {
        double a[4] = {0, 0, 0, 0}, b[4] = {0, 0, 0, 0};
        for (int ch = 0; ch < CS; ch++)
            for (int j = 0; j < nCols; j++) {
                a[ch] += h[ch + j * CS];
                b[ch] += l[ch + j * CS];
            }
        /* Named registers, not an array: the compiler would pack an
         * array's lanes through memory. */
        double a0 = a[0], a1 = a[1], a2 = a[2], a3 = a[3];
        double b0 = b[0], b1 = b[1], b2 = b[2], b3 = b[3];
        for (int ch = 0; ch < CS; ch++) acc[ch] = a[ch] + b[ch];
        for (int64_t i = CS; i < n; i += CS) {
            const double* hi = h + i + in;
            const double* ho = h + i - CS;
            const double* li = l + i + in;
            const double* lo = l + i - CS;
            a0 = a0 + (hi[0] - ho[0]);
            b0 = b0 + (li[0] - lo[0]);
            acc[i] = a0 + b0;
            if constexpr (CS > 1) {
                a1 = a1 + (hi[1] - ho[1]);
                b1 = b1 + (li[1] - lo[1]);
                acc[i + 1] = a1 + b1;
                a2 = a2 + (hi[2] - ho[2]);
                b2 = b2 + (li[2] - lo[2]);
                acc[i + 2] = a2 + b2;
            }
            if constexpr (CS > 3) {
                a3 = a3 + (hi[3] - ho[3]);
                b3 = b3 + (li[3] - lo[3]);
                acc[i + 3] = a3 + b3;
            }
        }
    }

    /* The box's 32f sums window by window, for a span whose window rows
     * fix no band: the plain column sums (boxPlain_) and each column's
     * largest and least sizes (boxMost_, boxLeast_) are had.  A window
     * whose own range takes two parts (exact() holds, but a partial sum of
     * the plain order may round) adds its columns' exact sums
     * (columnsExact(), once a span) as integers of its own least spacing,
     * which 128 bits hold, and rounds that once: its columns, not its
     * cells, so the cost of a result grows with the window's rows and
     * columns, not their product. */
    void boxWindows(int x0, int y0, int c, int64_t cs, int64_t n, int bits, double* acc)
    {
        const Window& win = wins_[0];
        const double* plain = boxPlain_.data();
        const double* most = boxMost_.data();
        const double* least = boxLeast_.data();
        for (int64_t i = 0; i < n; i++) {
            double v = 0;
            for (int j = 0; j < win.nCols; j++) v += plain[i + j * cs];
            acc[i] = v;
        }
        bool had = false;
        for (int64_t i = 0; i < n; i++) {
            if (!std::isfinite(acc[i])) continue;
            double hi = 0, lo = std::numeric_limits<double>::infinity();
            for (int j = 0; j < win.nCols; j++) {
                hi = std::max(hi, most[i + j * cs]);
                lo = std::min(lo, least[i + j * cs]);
            }
            if (hi == 0) continue;
            int e = 0, q = 0;
            rangeExponents(hi, lo, &e, &q);
            /* Every partial sum of the plain order is exact already, or
             * the window's range is past two parts. */
            if (bits + e <= 52 + q || !exact(e, q, bits)) continue;
            if (!had) {
                if (!columnsExact(x0, y0, c, cs, n, bits)) return;
                boxLast_.assign((size_t)cs, WindowSum());
            }
            had = true;
            /* Each column's sum N 2^Q, Q >= q (the window's least spacing
             * is the least of its columns'), is N 2^(Q - q) in units of 2^q:
             * the window's sum stays within 2^(b + e - q) <= 2^(104 - b)
             * of them, and so does each column's.  A column of zeros has N
             * 0 whatever its shift. */
            const __int128* col = boxExact_.data() + i;
            const int* spacing = boxSpacing_.data() + i;
            /* The window a pixel before, of the same spacing, slides: one
             * column out, one in (sums modulo 2^128 that end in range). */
            const int64_t ch = i % cs;
            WindowSum& last = boxLast_[(size_t)ch];
            unsigned __int128 sum = 0;
            if (last.i == i - cs && last.q == q) {
                const int64_t in = (int64_t)(win.nCols - 1) * cs;
                sum = last.sum - ((unsigned __int128)col[-cs] << ((spacing[-cs] - q) & 127)) +
                      ((unsigned __int128)col[in] << ((spacing[in] - q) & 127));
            } else {
                for (int j = 0; j < win.nCols; j++)
                    sum += (unsigned __int128)col[j * cs] << ((spacing[j * cs] - q) & 127);
            }
            last = WindowSum{i, q, sum};
            acc[i] = roundedOnce((__int128)sum, q);
        }
    }

    /* Each column's exact sum over the span's window rows where its own
     * range allows two parts (exact() for the window's count; then so does
     * every window's that holds it): split at the column's own unit, the
     * parts' sums exact, as N 2^Q in boxExact_ and boxSpacing_ with Q the
     * column's least spacing.  Columns past that (a huge value among small
     * ones, an infinity, a NaN) get 0: no window that holds one comes
     * here.  False once a tile could not be had. */
    bool columnsExact(int x0, int y0, int c, int64_t cs, int64_t n, int bits)
    {
        const Window& win = wins_[0];
        const int pixels = (int)(n / cs) + (win.nCols - 1);
        const int64_t len = pixels * cs;
        const double* plain = boxPlain_.data();
        const double* most = boxMost_.data();
        const double* least = boxLeast_.data();
        boxMagic_.resize((size_t)len);
        boxUnit_.resize((size_t)len);
        boxSpacing_.resize((size_t)len);
        boxExact_.resize((size_t)len);
        boxHigh_.assign((size_t)len, 0.0);
        boxLow_.assign((size_t)len, 0.0);
        for (int64_t j = 0; j < len; j++) {
            int e = 0, q = 0, u = kNoUnit;
            if (most[j] != 0 && std::isfinite(plain[j])) {
                rangeExponents(most[j], least[j], &e, &q);
                if (exact(e, q, bits)) u = unitOf(e, q, bits);
            }
            boxMagic_[(size_t)j] = 1.5 * twoTo((u == kNoUnit ? 0 : u) + 52);
            boxUnit_[(size_t)j] = u;
            boxSpacing_[(size_t)j] = u == kNoUnit ? 0 : q;
        }
        double* row = rowsF_.data();
        for (int r = 0; r < win.nRows; r++) {
            if (!readRows((int64_t)y0 + r, 1, x0, pixels, c, cs, len, row)) return false;
            addTwoParts<true>(boxHigh_.data(), boxLow_.data(), row, len, boxMagic_.data());
        }
        for (int64_t j = 0; j < len; j++) {
            const double h = boxHigh_[(size_t)j], l = boxLow_[(size_t)j];
            const int u = boxUnit_[(size_t)j], q = boxSpacing_[(size_t)j];
            __int128 v = 0;
            /* The parts of a column past two parts may not be finite or
             * whole in their units: no window here holds it. */
            if (u != kNoUnit) {
                const int64_t hn = (int64_t)(h * twoTo(-u)), ln = (int64_t)(l * twoTo(-q));
                v = (__int128)((unsigned __int128)(__int128)hn << (u - q)) + ln;
            }
            boxExact_[(size_t)j] = v;
        }
        return true;
    }

    /* A channel's last window summed in 128 bits: its index, spacing and
     * sum. */
    struct WindowSum {
        int64_t i = std::numeric_limits<int64_t>::min();   /* none: no i - cs matches */
        int q = 0;
        unsigned __int128 sum = 0;
    };

    /* boxUnit_ of a column of zeros, or past two parts. */
    static constexpr int kNoUnit = std::numeric_limits<int>::min();

    /* 2^k for -1022 <= k <= 1023. */
    static double twoTo(int k)
    {
        const uint64_t bits = (uint64_t)(k + 1023) << 52;
        double v = 0;
        std::memcpy(&v, &bits, sizeof v);
        return v;
    }

    /* v 2^q rounded once to a double, for v 2^q a sum of 32f values: v
     * rounded to 63 bits with what it drops kept in the last bit (so the
     * rounding to 53 bits below sees a tie only where v has one), then
     * scaled.  A sum that is not 0 is at least 2^-149 in size, far above
     * the subnormal doubles, so the scaling is exact. */
    static double roundedOnce(__int128 v, int q)
    {
        const bool negative = v < 0;
        unsigned __int128 m = negative ? -(unsigned __int128)v : (unsigned __int128)v;
        int shift = 0;
        if (m >> 63) {
            const uint64_t top = (uint64_t)(m >> 64);
            shift = (top ? 128 - __builtin_clzll(top) : 64) - 63;
            const bool rest = (m & (((unsigned __int128)1 << shift) - 1)) != 0;
            m = (m >> shift) | (unsigned __int128)rest;
        }
        const double d = (double)(int64_t)(uint64_t)m * twoTo(q + shift);
        return negative ? -d : d;
    }

    /* acc[i] = acc[i - cs] + (col[i + in] - col[i - cs]) for cs <= i < n
     * (n a multiple of cs), the first cs sums given: the channels' running
     * sums kept in registers, pixel by pixel (CS the channel count, or 0
     * for cs channels one after the other). */
    template <int CS, class Acc>
    static void slide(Acc* acc, const Acc* col, int64_t n, int64_t in, int64_t cs = CS)
    {
        if constexpr (CS == 0) {
            for (int64_t ch = 0; ch < cs && ch < n; ch++) {
                Acc v = acc[ch];
                for (int64_t i = ch + cs; i < n; i += cs) {
                    v = v + (col[i + in] - col[i - cs]);
                    acc[i] = v;
                }
            }
        } else {
            /* Named registers, not an array: the compiler would pack an
             * array's lanes through memory. */
            Acc v0 = acc[0], v1 = CS > 1 ? acc[1] : 0, v2 = CS > 2 ? acc[2] : 0,
                v3 = CS > 3 ? acc[3] : 0;
            for (int64_t i = CS; i < n; i += CS) {
                const Acc* a = col + i + in;
                const Acc* b = col + i - CS;
                v0 = v0 + (a[0] - b[0]);
                acc[i] = v0;
                if constexpr (CS > 1) {
                    v1 = v1 + (a[1] - b[1]);
                    acc[i + 1] = v1;
                }
                if constexpr (CS > 2) {
                    v2 = v2 + (a[2] - b[2]);
                    acc[i + 2] = v2;
                }
                if constexpr (CS > 3) {
                    v3 = v3 + (a[3] - b[3]);
                    acc[i + 3] = v3;
                }
            }
        }
    }

    /* The finished integer sum of window w (64 or 128 bits). */
    int64_t finished(size_t w, int64_t sum) const
    {
        if (fin_.divisor > 1) return sum / fin_.divisor;
        return shiftRight(sum, wins_[w].shift);
    }
    WideSum finishedWide(size_t w, WideSum sum) const
    {
        if (fin_.divisor > 1) return sum / fin_.divisor;
        return shiftRight(sum, wins_[w].shift);
    }
    template <class Acc> auto finishedAny(size_t w, Acc sum) const
    {
        if constexpr (std::is_same<Acc, WideSum>::value) return finishedWide(w, sum);
        else return finished(w, (int64_t)sum);
    }

    /* The plain integer results of one window: the sums divided (a float
     * division where run() found it exact, a shift with a bias for
     * negative sums where the divisor is a power of two, else a multiply
     * and shift, for 16- and 32-bit sums) or shifted, saturated.  Whole
     * rows of 8-bit and 16s destinations take SSE2 code of the same
     * rules, saturated by packing. */
    template <class T, class Acc> void finishPlain(const Acc* acc, int n, vk::Ptr<T> d, int64_t step)
    {
        if constexpr (sizeof(Acc) <= 4) {
            int k = 0;
            if constexpr (sizeof(T) == 1 || std::is_same<T, int16_t>::value)
                if (step == 1) {
                    if constexpr (std::is_same<T, uint8_t>::value && std::is_same<Acc, int32_t>::value) {
                        const bool avx2 = vk::cpuHas(vk::CpuUnit::Avx2);
                        if (avx2 && fin_.divisor > 1 && pow2Shift_ < 0 && floatDivide_)
                            k = finishFloat8u(acc, n, d, (float)fin_.divisor);
                    }
                    k += finishVector<T, Acc>(acc + k, n - k, d + k);
                }
            if (fin_.divisor > 1) {
                if (floatDivide_) {
                    const float df = (float)fin_.divisor;
                    for (; k < n; k++) d[k * step] = vk::sat<T>((int32_t)((float)acc[k] / df));
                    return;
                }
                const Divider div = divider_;
                for (; k < n; k++) d[k * step] = vk::sat<T>(div(acc[k]));
                return;
            }
            const int shift = std::min(wins_[0].shift, 31);
            for (; k < n; k++) d[k * step] = vk::sat<T>((int32_t)acc[k] >> shift);
        } else {
            for (int k = 0; k < n; k++) d[k * step] = vk::sat<T>(finishedAny(0, acc[k]));
        }
    }

    /* Four 32-bit sums finished as finishPlain() finishes them. */
    __m128i finish32(__m128i v) const
    {
        if (fin_.divisor <= 1) return _mm_sra_epi32(v, _mm_cvtsi32_si128(std::min(wins_[0].shift, 31)));
        if (pow2Shift_ >= 0) {
            // NOLINTNEXTLINE(bugprone-narrowing-conversions): a power-of-two divisor is below 2^15
            const __m128i bias = _mm_and_si128(_mm_srai_epi32(v, 31), _mm_set1_epi32(fin_.divisor - 1));
            return _mm_sra_epi32(_mm_add_epi32(v, bias), _mm_cvtsi32_si128(pow2Shift_));
        }
        if (floatDivide_)
            return _mm_cvttps_epi32(_mm_div_ps(_mm_cvtepi32_ps(v), _mm_set1_ps((float)fin_.divisor)));
        /* Divider: |v| x m, the high halves shifted, the sign put back. */
        const __m128i sign = _mm_srai_epi32(v, 31);
        const __m128i a = _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
        const __m128i m = _mm_set1_epi32((int32_t)divider_.m);
        const __m128i even = _mm_srli_epi64(_mm_mul_epu32(a, m), 32);
        const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(a, 32), m);
        const __m128i high = _mm_or_si128(even, _mm_and_si128(odd, _mm_set_epi32(-1, 0, -1, 0)));
        const __m128i q = _mm_srl_epi32(high, _mm_cvtsi32_si128(divider_.shift));
        return _mm_sub_epi32(_mm_xor_si128(q, sign), sign);
    }

    /* Eight sums from a finished, saturated to 16 bits. */
    template <class Acc> __m128i finish16(const Acc* a) const
    {
        __m128i lo, hi;
        if constexpr (sizeof(Acc) == 2) {
            const __m128i v = _mm_loadu_si128((const __m128i*)a);
            if (fin_.divisor <= 1)
                return _mm_sra_epi16(v, _mm_cvtsi32_si128(std::min(wins_[0].shift, 15)));
            if (pow2Shift_ >= 0) {
                const __m128i bias = _mm_and_si128(_mm_srai_epi16(v, 15), _mm_set1_epi16((int16_t)(fin_.divisor - 1)));
                return _mm_sra_epi16(_mm_add_epi16(v, bias), _mm_cvtsi32_si128(pow2Shift_));
            }
            lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
            hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
        } else {
            lo = _mm_loadu_si128((const __m128i*)a);
            hi = _mm_loadu_si128((const __m128i*)(a + 4));
        }
        return _mm_packs_epi32(finish32(lo), finish32(hi));
    }

    /* The vector part of finishPlain() for a destination of step 1: the
     * count of outputs written. */
    template <class T, class Acc> int finishVector(const Acc* acc, int n, vk::Ptr<T> d) const
    {
        int k = 0;
        if constexpr (sizeof(T) == 1) {
            for (; k + 16 <= n; k += 16) {
                const __m128i a = finish16(acc + k), b = finish16(acc + k + 8);
                const __m128i r = std::is_same<T, uint8_t>::value ? _mm_packus_epi16(a, b)
                                                                  : _mm_packs_epi16(a, b);
                _mm_storeu_si128((__m128i*)&d[k], r);
            }
        } else {
            for (; k + 8 <= n; k += 8) _mm_storeu_si128((__m128i*)&d[k], finish16(acc + k));
        }
        return k;
    }

    template <class T, class R, class Acc> void span(const vk::Span& s)
    {
        const vk::Operand& so = walk_.op(0);
        const bool whole = s.q < 0;
        const int c = whole ? 0 : so.channels[(size_t)s.q < so.channels.size() ? s.q : so.channels.size() - 1];
        const int64_t cs = whole ? so.img->nChannels : 1;
        std::vector<Acc>& acc = accOf<Acc>();
        const size_t nw = wins_.size();
        acc.resize((size_t)s.n * nw);
        vk::Ptr<T> d = vk::at<T>(s, 1);
        const int64_t step = s.step[1];
        const bool plain = nw == 1 && fin_.combine == VEK_SUM;
        if (fin_.box) {
            /* The box reads rows of its sums' type (run() picks no other). */
            if constexpr (std::is_same<R, Acc>::value && !std::is_same<Acc, int16_t>::value)
                if (!boxSums<Acc>(s.x, s.y, s.n, c, cs, acc.data())) return;
        } else {
            if constexpr (std::is_same<T, float>::value) {
                /* A 32f row of one window's sums goes from the row kernel
                 * straight to the destination. */
                if (plain && fin_.divisor <= 1 && step == 1) {
                    direct32f_ = d;
                    windowSums<R, Acc>(0, s.x, s.y, s.n, c, cs, acc.data());
                    direct32f_ = nullptr;
                    return;
                }
            }
            for (size_t w = 0; w < nw; w++)
                if (!windowSums<R, Acc>(w, s.x, s.y, s.n, c, cs, acc.data() + w * s.n)) return;
        }
        if constexpr (!std::is_floating_point<T>::value) {
            if (plain) {
                if (step == 1) finishPlain<T, Acc>(acc.data(), s.n, d, 1);
                else finishPlain<T, Acc>(acc.data(), s.n, d, step);
                return;
            }
        } else {
            if (plain) {
                /* Whole rows: the float of each sum, or of its product
                 * with the divisor's reciprocal. */
                const Acc* a = acc.data();
                const int n = s.n;
                if (fin_.divisor > 1) {
                    const double scale = 1.0 / (double)fin_.divisor;
                    if (step == 1)
                        for (int k = 0; k < n; k++) d[k] = (T)(a[k] * scale);
                    else
                        for (int k = 0; k < n; k++) d[k * step] = (T)(a[k] * scale);
                } else if (step == 1) {
                    for (int k = 0; k < n; k++) d[k] = (T)a[k];
                } else {
                    for (int k = 0; k < n; k++) d[k * step] = (T)a[k];
                }
                return;
            }
        }
        if constexpr (!std::is_floating_point<T>::value && sizeof(Acc) <= 4) {
            /* Several windows' sums of 16 or 32 bits: the method once a row. */
            switch (fin_.combine) {
            case VEK_SUM: combineRow<VEK_SUM, T, Acc>(acc.data(), s.n, nw, d, step); return;
            case VEK_SUMSQ: combineRow<VEK_SUMSQ, T, Acc>(acc.data(), s.n, nw, d, step); return;
            case VEK_SUMSQROOT: combineRow<VEK_SUMSQROOT, T, Acc>(acc.data(), s.n, nw, d, step); return;
            case VEK_MAX: combineRow<VEK_MAX, T, Acc>(acc.data(), s.n, nw, d, step); return;
            default: combineRow<VEK_MIN, T, Acc>(acc.data(), s.n, nw, d, step); return;
            }
        }
        for (int k = 0; k < s.n; k++) {
            if constexpr (std::is_floating_point<T>::value) {
                double v[3];
                for (size_t w = 0; w < nw; w++) v[w] = acc[w * s.n + k];
                d[k * step] = (T)combined(v, (int)nw, fin_.combine);
            } else {
                if (plain) {
                    d[k * step] = vk::sat<T>(finishedAny(0, acc[k]));
                } else if constexpr (std::is_same<Acc, WideSum>::value) {
                    WideSum v[3];
                    for (size_t w = 0; w < nw; w++) v[w] = finishedWide(w, acc[w * s.n + k]);
                    d[k * step] = satLong<T>(combinedWide(v, (int)nw, fin_.combine));
                } else {
                    int64_t v[3];
                    for (size_t w = 0; w < nw; w++) v[w] = finished(w, acc[w * s.n + k]);
                    d[k * step] = satLong<T>(combined(v, (int)nw, fin_.combine));
                }
            }
        }
    }

    /* combined() of nw windows' finished sums for a row of n results, by
     * method M (VEK_MIN also for any other, as combined() takes it).  Sums
     * of 16 or 32 bits are below 2^31 in size (run() keeps them there), so
     * their finished values, sums and sums of squares (below 2^64) are
     * exact in 64 bits, as they are in combined()'s long double: the
     * results are combined()'s, saturated alike. */
    template <int M, class T, class Acc>
    void combineRow(const Acc* acc, int n, size_t nw, vk::Ptr<T> d, int64_t step) const
    {
        for (int k = 0; k < n; k++) {
            int64_t v[3] = {0, 0, 0};
            for (size_t w = 0; w < nw; w++) v[w] = finished(w, acc[w * n + k]);
            int64_t r = v[0];
            if constexpr (M == VEK_SUM) {
                for (size_t w = 1; w < nw; w++) r += v[w];
            } else if constexpr (M == VEK_SUMSQ || M == VEK_SUMSQROOT) {
                uint64_t q = 0;
                for (size_t w = 0; w < nw; w++) q += (uint64_t)(v[w] * v[w]);
                if (M == VEK_SUMSQ) r = q > (uint64_t)INT64_MAX ? INT64_MAX : (int64_t)q;
                else r = nw == 1 ? (v[0] < 0 ? -v[0] : v[0]) : (int64_t)sqrtl((long double)q);
            } else if constexpr (M == VEK_MAX) {
                for (size_t w = 1; w < nw; w++) r = std::max(r, v[w]);
            } else {
                for (size_t w = 1; w < nw; w++) r = std::min(r, v[w]);
            }
            d[k * step] = vk::sat<T>(r);
        }
    }

    template <class Acc> void runBits()
    {
        const size_t nw = wins_.size();
        Acc sum[3];
        walk_.pixels([&](vk::Pix& p) {
            if (reader_.failed()) return;
            for (size_t w = 0; w < nw; w++)
                if (!windowSums<int64_t, Acc>(w, p.x, p.y, 1, 0, 1, &sum[w])) return;
            int bit;
            if (fin_.divisor > 1) {
                bit = 2 * sum[0] >= (Acc)fin_.divisor;
            } else {
                if constexpr (std::is_same<Acc, WideSum>::value) {
                    for (size_t w = 0; w < nw; w++) sum[w] = finishedWide(w, sum[w]);
                    bit = combinedWide(sum, (int)nw, fin_.combine) >= 1;
                } else {
                    for (size_t w = 0; w < nw; w++) sum[w] = finished(w, sum[w]);
                    bit = combined(sum, (int)nw, fin_.combine) >= 1;
                }
            }
            p.setBits(1, 0, bit);
        });
    }

    template <class Acc> std::vector<Acc>& rowsOf()
    {
        if constexpr (std::is_floating_point<Acc>::value) return rowsF_;
        else if constexpr (std::is_same<Acc, int16_t>::value) return rows16_;
        else if constexpr (std::is_same<Acc, int32_t>::value) return rows32_;
        else return rowsI_;
    }
    template <class Acc> std::vector<Acc>& accOf()
    {
        if constexpr (std::is_floating_point<Acc>::value) return accF_;
        else if constexpr (std::is_same<Acc, int16_t>::value) return acc16_;
        else if constexpr (std::is_same<Acc, int32_t>::value) return acc32_;
        else if constexpr (std::is_same<Acc, WideSum>::value) return accW_;
        else return accI_;
    }
    template <class Acc> std::vector<Acc>& colOf()
    {
        if constexpr (std::is_same<Acc, int32_t>::value) return col32_;
        else if constexpr (std::is_same<Acc, int16_t>::value) return col16_;
        else if constexpr (std::is_same<Acc, WideSum>::value) return colW_;
        else return colI_;
    }

    /* The source rows of a window's last span: row y0 + i (columns x0 on,
     * channel c or cs channels interleaved) in rows[i], slots of data
     * taken in turn. */
    template <class R> struct RowRing {
        bool valid = false;
        int x0 = 0, y0 = 0, pixels = 0, c = 0;
        int64_t cs = 0;
        std::vector<R> data;
        std::vector<const R*> rows;
    };
    template <class R> std::vector<RowRing<R>>& ringsOf()
    {
        if constexpr (std::is_floating_point<R>::value) return ringF_;
        else if constexpr (std::is_same<R, int16_t>::value) return ring16_;
        else if constexpr (std::is_same<R, int32_t>::value) return ring32_;
        else return ringI_;
    }

    /* The column sums of a channel's last box span: columns x0 .. x0 +
     * len - 1 of the source rows y0 .. y0 + nRows - 1. */
    template <class Acc> struct BoxColumns {
        bool valid = false;
        int x0 = 0, y0 = 0, len = 0;
        std::vector<Acc> col;
        std::vector<double> lo;   /* 32f: the low parts' sums beside col's high parts */
        BoxBand band;             /* 32f: the values col and lo may take on */
        int oneRows = 0;          /* 32f split: rows in a row that lie in band's one-part band */
    };
    template <class Acc> std::vector<BoxColumns<Acc>>& boxOf()
    {
        if constexpr (std::is_floating_point<Acc>::value) return boxF_;
        else if constexpr (std::is_same<Acc, int32_t>::value) return box32_;
        else return boxI_;
    }

    vk::Walk& walk_;
    vk::RowReader reader_;
    const std::vector<Window>& wins_;
    const Finish& fin_;
    std::vector<int64_t> rowsI_, accI_, colI_;
    std::vector<WideSum> accW_, colW_;
    std::vector<int32_t> rows32_, acc32_, col32_;
    /* The box's incoming row beside the outgoing one in rows32_. */
    std::vector<int32_t> boxIn32_;
    std::vector<int16_t> rows16_, acc16_, col16_;
    std::vector<double> rowsF_, accF_, colF_;
    /* The 32f box's plain column sums and column ranges where a span goes
     * window by window, and its columns' exact sums (columnsExact()). */
    std::vector<double> boxPlain_, boxMost_, boxLeast_;
    std::vector<double> boxMagic_, boxHigh_, boxLow_;
    std::vector<int> boxUnit_, boxSpacing_;
    std::vector<__int128> boxExact_;
    std::vector<WindowSum> boxLast_;
    std::vector<const int16_t*> tapRows16_;   /* the taps of a row kernel */
    std::vector<int16_t> tapW16_;
    vk::Ptr<float> direct32f_ = nullptr;   /* where the float sums go, if not to acc */
    std::vector<const double*> tapRowsF_;
    std::vector<double> tapWF_;
    std::vector<BoxColumns<int64_t>> boxI_;
    std::vector<BoxColumns<int32_t>> box32_;
    std::vector<BoxColumns<double>> boxF_;
    std::vector<RowRing<int16_t>> ring16_;
    std::vector<RowRing<int32_t>> ring32_;
    std::vector<RowRing<int64_t>> ringI_;
    std::vector<RowRing<double>> ringF_;
    bool keepRows_ = false;   /* rows may be kept from one span to the next */
    Divider divider_;
    bool floatDivide_ = false;
    int pow2Shift_ = -1;    /* log2 of a divisor that is a power of two */
    int64_t largest_ = 0;   /* the source depth's largest value in size */
};

/* The source as the call reads it where the destination's pixels are its
 * own (overlapping buffers, or tiles of one store): a copy of what the
 * windows of the run (the two clipped ROIs' common size) read, taken
 * before anything is written (vk::cloneReach). */
struct Source {
    VekImage* clone = nullptr;
    VekROI roi = {};
    ~Source() { vk::releaseReach(clone); }
};

/* NULL when the copy could not be made (the error was raised). */
const VekImage* readableSource(vk::Call& call, const VekImage* src, const VekImage* dst,
                               const std::vector<Window>& wins, Source& copy)
{
    if (!vk::sharesPixels(src, dst) || wins.empty()) return src;
    const vk::Rect sr = vk::regionOf(src), dr = vk::regionOf(dst);
    const int w = std::min(sr.w, dr.w), h = std::min(sr.h, dr.h);
    if (w <= 0 || h <= 0) return src;
    int64_t left = 0, top = 0, right = 0, bottom = 0;
    for (const Window& win : wins) {
        left = std::max<int64_t>(left, win.left);
        top = std::max<int64_t>(top, win.top);
        right = std::max<int64_t>(right, (int64_t)win.nCols - 1 - win.left);
        bottom = std::max<int64_t>(bottom, (int64_t)win.nRows - 1 - win.top);
    }
    copy.clone = vk::cloneReach(call, src, w, h, left, top, right, bottom, &copy.roi);
    return copy.clone;
}

} // namespace

void vk::filterWindows(vk::Call& call, const VekImage* srcImage, VekImage* dstImage,
                       const std::vector<FilterWindow>& wins, const FilterFinish& fin,
                       int (*extraCheck)(vk::Call&, const VekImage*, const VekImage*))
{
    {
        vk::Walk check(call);
        if (check.source(srcImage, "srcImage") < 0 || check.dest(dstImage, "dstImage") < 0
            || !check.sameDepth())
            return;
        if (extraCheck && !extraCheck(call, srcImage, dstImage)) return;
    }
    Source copy;
    const VekImage* src = readableSource(call, srcImage, dstImage, wins, copy);
    if (!src) return;
    vk::Walk walk(call);
    if (walk.source(src, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    std::vector<Window> factored;
    const std::vector<Window>* use = &wins;
    if (dstImage->depth != VEK_DEPTH_32F && !fin.box) {
        factored = wins;
        for (Window& win : factored) factorWindow(win);
        use = &factored;
    }
    Filter f(walk, src, *use, fin);
    f.run(dstImage->depth);
}
