/*
 * resample.cpp - decimation, resizing and zooming: the source ROI resampled
 * into the destination ROI by xDst/xSrc across and yDst/ySrc down.
 *
 * One resampler serves the three functions.  Each axis is turned once into
 * taps: for every destination column (row) the source columns (rows) it
 * reads and their fraction or weights.  The destination is then walked in
 * spans of one channel; for each span the source rows of its row's taps are
 * read once through RowReader over the columns the span needs, and a typed
 * loop combines them.  1u images go through pixels(), one pixel at a time
 * over the same taps.  Calls without a channel of interest and without a
 * tiled destination, on every kernel but super-sampling, take each source
 * row across once per channel and keep the row results for the
 * destination rows that read them (runRowsOnce), with the same arithmetic
 * in the same order, where destination rows share their source rows.
 * Plain images in pixel order without a channel of interest or a mask go
 * first to runWholeRows: whole interleaved rows straight from and into the
 * images, each source row passed across once into a ring, the same
 * arithmetic again, two elements at a time (four with AVX).
 *
 * What differs between the three functions:
 *  - vekDecimate: destination column k reads source position
 *    k * xSrc / xDst from the source ROI's origin; linear and cubic
 *    neighbourhoods are moved inside the source image (their fraction grows
 *    past 1 or below 0 as they move); a nearest sample past the image's
 *    last column or row reads 0; cubic results are clamped to the depth's
 *    range, 32f to the smallest range that holds [0, 1] and every value of
 *    the source image (data in [0, 1] clamps to [0, 1], data 0..255 to
 *    [0, 255], as an 8u decimation of it would); every channel is resampled, the alpha channel
 *    included, or the channel of interest alone.
 *  - vekResize: corner to corner, column X of the n output columns reads
 *    X * (w - 1) / (n - 1) (column 0 when n is 1); every sample index is
 *    clamped to the source ROI; 32f results are not clamped; the channel of
 *    interest, or every channel but the alpha channel, which keeps its
 *    values.
 *  - vekZoom: vekResize's mapping for fractions of 1 or more, with linear
 *    and cubic neighbourhoods moved inside the source ROI instead of
 *    repeating its edge (but for a cubic one along a side under 4, which
 *    no move brings inside); linear on 8u and 16u is the resize's exact
 *    kernel, whose taps are the same.
 * Kernels are shared: nearest takes the next sample at a fraction of 0.5
 * or more; linear and cubic interpolate rows first, then columns of the row
 * results; super-sampling averages with area weights.  Integer depths get
 * the sample + 0.5 truncated (cubic clamped to the depth first).  The cubic
 * and the rounding are interp.h's resampleCubic and roundResampled, kept
 * apart from the warps' own.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/cpu.h"
#include "core/rowkernel.h"
#include "core/rows.h"
#include "geometry/interp.h"
#include "geometry/shrinkrows.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>
#include <vector>

#include <immintrin.h>

namespace {

/* kRatio is vekResize's linear kernel: its positions are exact fractions
 * p / den of the mapping and the weights whole numbers, so a sample that
 * lies exactly halfway between two values stays exactly there for the
 * + 0.5 truncation, which a floating fraction misses by a hair. */
enum { kNearest = 0, kLinear = 1, kCubic = 2, kSuper = 3, kRatio = 4 };

/* The taps of one axis: output o reads idx[first[o] .. first[o] + cnt[o])
 * with the fraction t[o] (linear, cubic) or, for super-sampling, each tap
 * the weight w1 * w2 (kept apart so the weight is formed factor by factor,
 * first the first tap's, then the last tap's).  A nearest output with no
 * tap reads 0.  kRatio holds its fraction as t[o] / den, t[o] a whole
 * number. */
struct Axis {
    int mode = kNearest;
    double den = 1;
    std::vector<int> first, cnt, idx;
    std::vector<double> t, w1, w2;
    int lo(int o) const { return cnt[o] ? idx[first[o]] : INT32_MAX; }
    int hi(int o) const { return cnt[o] ? idx[first[o] + cnt[o] - 1] : INT32_MIN; }
};

/* The taps of each output of the kernels with fixed taps. */
int wholeTapCount(int mode) { return mode == kCubic ? 4 : mode == kNearest ? 1 : 2; }

/* An empty axis of m outputs of kernel mode, its tables reserved. */
Axis axisFor(int mode, int m)
{
    Axis a;
    a.mode = mode;
    a.first.reserve(m);
    a.cnt.reserve(m);
    a.t.reserve(m);
    a.idx.reserve((size_t)m * wholeTapCount(mode));
    return a;
}

/* v is 64-bit: a tap beside the last column of a ROI INT_MAX wide lies
 * past INT_MAX. */
int clampTo(int64_t v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : (int)v; }

void beginOutput(Axis& a, double t)
{
    a.first.push_back((int)a.idx.size());
    a.cnt.push_back(0);
    a.t.push_back(t);
}

/* Only super-sampling reads the weights; the other kernels keep none, so a
 * call's tables stay small. */
void addTap(Axis& a, int i, double w1 = 1.0, double w2 = 1.0)
{
    a.idx.push_back(i);
    if (a.mode == kSuper) {
        a.w1.push_back(w1);
        a.w2.push_back(w2);
    }
    a.cnt.back()++;
}

/* Decimation: m outputs from origin o at step inv = src/dst over an image
 * of n elements along the axis. */
Axis decimateAxis(int mode, int o, int m, double inv, int n)
{
    Axis a = axisFor(mode, m);
    for (int k = 0; k < m; k++) {
        double s = o + k * inv;
        int i = (int)s;
        double f = s - i;
        switch (mode) {
        case kNearest: {
            int j = f >= 0.5 ? i + 1 : i;
            beginOutput(a, 0);
            if (j >= 0 && j < n) addTap(a, j);
            break;
        }
        case kLinear:
            while (i + 1 >= n && i > 0) { i--; f += 1; }
            beginOutput(a, f);
            addTap(a, clampTo(i, 0, n - 1));
            addTap(a, clampTo(i + 1, 0, n - 1));
            break;
        case kCubic:
            /* i + 2 < n as i < n - 2: i may be the last column of an image
             * INT_MAX wide.  After the moves, i + 2 < n or i <= 1. */
            while (i - 1 < 0 && i < n - 2) { i++; f -= 1; }
            while (i >= n - 2 && i - 1 > 0) { i--; f += 1; }
            beginOutput(a, f);
            for (int d = -1; d <= 2; d++) addTap(a, clampTo(i + d, 0, n - 1));
            break;
        default: {
            /* The footprint's last element can lie past INT_MAX; the taps
             * stop at the image's end. */
            double end = f + inv;
            const int64_t last = (int64_t)i + (int64_t)end;
            double lastW = end - (int)end;
            beginOutput(a, 0);
            for (int64_t j = i; j <= last && j < n; j++) {
                if (j < 0) continue;
                addTap(a, (int)j, j == i ? 1 - f : 1.0, j == last ? lastW : 1.0);
            }
            break;
        }
        }
    }
    return a;
}

/* Resizing corner to corner: m of the n outputs of a source ROI of w
 * elements from origin o.  n is w times a fraction of two ints, so it can
 * pass what an int holds while m, the outputs written, cannot. */
Axis resizeAxis(int mode, int o, int w, int64_t n, int m)
{
    Axis a = axisFor(mode == kLinear ? kRatio : mode, m);
    const int64_t den = n > 1 ? n - 1 : 1;
    a.den = (double)den;
    const double r = n > 1 ? (double)(w - 1) / a.den : 0.0;
    for (int k = 0; k < m; k++) {
        double s = k * r;
        int i = (int)s;
        double f = s - i;
        switch (a.mode) {
        case kNearest:
            beginOutput(a, 0);
            addTap(a, o + std::min((int)(s + 0.5), w - 1));
            break;
        case kRatio: {
            const int64_t at = n > 1 ? (int64_t)k * (w - 1) : 0;
            const int64_t whole = at / den;
            beginOutput(a, (double)(at - whole * den));
            addTap(a, o + clampTo((int)whole, 0, w - 1));
            addTap(a, o + clampTo((int)whole + 1, 0, w - 1));
            break;
        }
        case kCubic:
            /* i + 2 passes INT_MAX at the last column of a ROI INT_MAX
             * wide. */
            beginOutput(a, f);
            for (int d = -1; d <= 2; d++) addTap(a, o + clampTo((int64_t)i + d, 0, w - 1));
            break;
        default: {
            /* The output's footprint: the span between the midpoints to
             * its neighbours' positions (at least one element wide), on
             * elements that each cover [j, j + 1); one output covers the
             * whole ROI. */
            double b0 = 0, b1 = w;
            if (n > 1) {
                double len = std::max(r, 1.0);
                b0 = s + 0.5 - len / 2;
                b1 = s + 0.5 + len / 2;
                b0 = std::max(b0, 0.0);
                b1 = std::min(b1, (double)w);
            }
            beginOutput(a, 0);
            for (int j = (int)std::floor(b0); j < w && j < b1; j++) {
                double wt = std::min(b1, j + 1.0) - std::max(b0, (double)j);
                if (wt > 0) addTap(a, o + j, wt);
            }
            break;
        }
        }
    }
    return a;
}

/* Zooming: m of the n outputs of a source ROI of w elements from origin o,
 * corner to corner as resizeAxis.  A whole-number position reads its sample
 * (so a zoom by 1 is a copy); elsewhere linear and cubic neighbourhoods are
 * moved inside the ROI, their fraction growing past 1 or below 0, so a ROI
 * is never read past its edge and a uniform ROI zooms to its value.  A ROI
 * under 4 elements holds no cubic neighbourhood: there it stays at its
 * position and repeats the ROI's edge elements, as resizeAxis's do, alike
 * at both ends, so the ROI mirrored zooms to the result mirrored. */
Axis zoomAxis(int mode, int o, int w, int n, int m)
{
    Axis a = axisFor(mode, m);
    for (int k = 0; k < m; k++) {
        double s = n > 1 ? (double)((int64_t)k * (w - 1)) / (n - 1) : 0.0;
        if (s > w - 1) s = w - 1;
        int i = (int)s;
        double f = s - i;
        switch (mode) {
        case kNearest:
            beginOutput(a, 0);
            addTap(a, o + std::min((int)(s + 0.5), w - 1));
            break;
        case kLinear:
            if (f != 0)
                while (i + 1 >= w && i > 0) { i--; f += 1; }
            beginOutput(a, f);
            addTap(a, o + clampTo(i, 0, w - 1));
            addTap(a, o + clampTo(i + 1, 0, w - 1));
            break;
        default:
            if (f != 0 && w >= 4) {
                while (i - 1 < 0 && i < w - 2) { i++; f -= 1; }
                while (i >= w - 2 && i - 1 > 0) { i--; f += 1; }
            }
            beginOutput(a, f);
            for (int d = -1; d <= 2; d++) addTap(a, o + clampTo((int64_t)i + d, 0, w - 1));
            break;
        }
    }
    return a;
}

/* How cubic results are finished before the store's rounding
 * (roundResampled). */
struct Finish {
    bool clampCubic;  /* cubic clamped to [lo, hi] */
    double lo, hi;
};

/* One destination value of kernel M, unrounded, from the source rows of
 * its row taps: rows[j] holds source row ay.idx[ay.first[y] + j] from
 * column x0.  The kernel is a template argument, so a span's loop has no
 * switch in it. */
template <int M>
inline double sample(const Axis& ax, const Axis& ay, int x, int y,
                     const std::vector<double>* rows, int x0, const Finish& fin)
{
    const int fx = ax.first[x], nx = ax.cnt[x];
    const int fy = ay.first[y], ny = ay.cnt[y];
    double v = 0;
    if constexpr (M == kNearest) {
        if (nx && ny) v = rows[0][ax.idx[fx] - x0];
    } else if constexpr (M == kLinear) {
        const double tx = ax.t[x], ty = ay.t[y];
        const int c0 = ax.idx[fx] - x0, c1 = ax.idx[fx + 1] - x0;
        double h0 = (1 - tx) * rows[0][c0] + tx * rows[0][c1];
        double h1 = (1 - tx) * rows[1][c0] + tx * rows[1][c1];
        v = h0 * (1 - ty) + ty * h1;
    } else if constexpr (M == kRatio) {
        /* Whole-number weights: exact for integer samples while
         * den_x * den_y * 65535 stays below 2^53, then one rounding. */
        const double px = ax.t[x], qx = ax.den - px, py = ay.t[y], qy = ay.den - py;
        const int c0 = ax.idx[fx] - x0, c1 = ax.idx[fx + 1] - x0;
        const double h0 = qx * rows[0][c0] + px * rows[0][c1];
        const double h1 = qx * rows[1][c0] + px * rows[1][c1];
        v = (h0 * qy + h1 * py) / (ax.den * ay.den);
    } else if constexpr (M == kCubic) {
        const double tx = ax.t[x];
        double h[4];
        for (int j = 0; j < 4; j++) {
            const double* r = rows[j].data() - x0;
            h[j] = vk::resampleCubic(r[ax.idx[fx]], r[ax.idx[fx + 1]], r[ax.idx[fx + 2]], r[ax.idx[fx + 3]], tx);
        }
        v = vk::resampleCubic(h[0], h[1], h[2], h[3], ay.t[y]);
        if (fin.clampCubic) v = v < fin.lo ? fin.lo : v > fin.hi ? fin.hi : v;
    } else {
        double sum = 0, total = 0;
        for (int j = 0; j < ny; j++) {
            const double* r = rows[j].data() - x0;
            for (int i = 0; i < nx; i++) {
                double w = 1.0;
                w *= ax.w1[fx + i];
                w *= ax.w2[fx + i];
                w *= ay.w1[fy + j];
                w *= ay.w2[fy + j];
                sum += r[ax.idx[fx + i]] * w;
                total += w;
            }
        }
        v = total != 0 ? sum / total : 0;
    }
    return v;
}

/* Calls fn with the kernel as a compile-time constant. */
template <class Fn> inline void byMode(int mode, Fn fn)
{
    switch (mode) {
    case kNearest: fn(std::integral_constant<int, kNearest>()); break;
    case kLinear: fn(std::integral_constant<int, kLinear>()); break;
    case kCubic: fn(std::integral_constant<int, kCubic>()); break;
    case kRatio: fn(std::integral_constant<int, kRatio>()); break;
    default: fn(std::integral_constant<int, kSuper>()); break;
    }
}

/* Reads the source rows of destination row y over the columns that
 * destination columns xa..xb need; false when a tile could not be had. */
bool readRows(vk::RowReader& reader, const Axis& ax, const Axis& ay, int xa, int xb, int y,
              int channel, std::vector<double>* rows, int* x0)
{
    int lo = INT32_MAX, hi = INT32_MIN;
    for (int x = xa; x <= xb; x++) {
        lo = std::min(lo, ax.lo(x));
        hi = std::max(hi, ax.hi(x));
    }
    if (lo > hi) { lo = 0; hi = 0; }
    *x0 = lo;
    const int n = hi - lo + 1;
    for (int j = 0; j < ay.cnt[y]; j++) {
        rows[j].resize(n);
        if (!reader.read(ay.idx[ay.first[y] + j], lo, n, channel, rows[j].data())) return false;
    }
    return true;
}

struct Plan {
    Axis ax, ay;
    Finish fin;
    std::vector<int> srcChannels;   /* by the destination's channel position */
};

/* The row pass of kernel M over destination columns 0..m-1 of one source
 * row held from column x0: the first half of sample<M>, whose results
 * depend on the source row alone, so each source row is passed across once
 * and its results serve every destination row that reads it. */
template <int M>
void acrossRow(const Axis& ax, int m, const double* r, int x0, double* out)
{
    const int* first = ax.first.data();
    const int* cnt = ax.cnt.data();
    const int* idx = ax.idx.data();
    const double* t = ax.t.data();
    const double den = ax.den;
    const double* c = r - x0;
    for (int x = 0; x < m; x++) {
        const int* i = idx + first[x];
        if constexpr (M == kNearest) {
            out[x] = cnt[x] ? c[i[0]] : 0;
        } else if constexpr (M == kLinear) {
            const double tx = t[x];
            out[x] = (1 - tx) * c[i[0]] + tx * c[i[1]];
        } else if constexpr (M == kRatio) {
            const double px = t[x], qx = den - px;
            out[x] = qx * c[i[0]] + px * c[i[1]];
        } else {
            out[x] = vk::resampleCubic(c[i[0]], c[i[1]], c[i[2]], c[i[3]], t[x]);
        }
    }
}

/* The column pass of sample<M> for destination row y over the row
 * results h[j] of its row taps, finished and rounded as run() stores, into
 * n elements d[i * step] from column x.  The weights are the loop's own
 * variables: the stores may alias anything. */
template <int M, class T>
void downColumns(const Axis& ax, const Axis& ay, int y, const double* const* rows, int x,
                 const Finish& fin, vk::Ptr<T> d, int64_t step, int n)
{
    const double* h[4] = {nullptr, nullptr, nullptr, nullptr};
    for (int j = 0; j < ay.cnt[y] && j < 4; j++) h[j] = rows[j] + x;
    const bool clamp = fin.clampCubic;
    const double lo = fin.lo, hi = fin.hi;
    const double ty = ay.t[y], py = ay.t[y], qy = ay.den - py, den = ax.den * ay.den;
    const bool any = ay.cnt[y] != 0;
    for (int i = 0; i < n; i++) {
        double v = 0;
        if constexpr (M == kNearest) {
            if (any) v = h[0][i];
        } else if constexpr (M == kLinear) {
            v = h[0][i] * (1 - ty) + ty * h[1][i];
        } else if constexpr (M == kRatio) {
            v = (h[0][i] * qy + h[1][i] * py) / den;
        } else {
            v = vk::resampleCubic(h[0][i], h[1][i], h[2][i], h[3][i], ty);
            if (clamp) v = v < lo ? lo : v > hi ? hi : v;
        }
        d[i * step] = vk::roundResampled<T>(v);
    }
}

/* Row results of recent source rows, per channel position; the least
 * recently used gives way, so the (at most four) rows of the span at hand
 * stay while it fetches its others. */
struct RowCache {
    static const int kRows = 8;
    int row[kRows];
    uint64_t used[kRows];
    std::vector<double> data[kRows];
};

/* run() for the kernels with fixed taps (all but super-sampling) and calls
 * without a channel of interest: each source row is read once per channel
 * and passed across once; the results are run()'s bit for bit. */
bool runRowsOnce(vk::Walk& walk, const VekImage* src, const VekImage* dst, const Plan& p)
{
    /* A tiled destination is walked tile column by tile column, which
     * would pass each source row across once per tile column. */
    if (dst->depth == VEK_DEPTH_1U || p.ax.mode == kSuper || dst->tileInfo) return false;
    for (const VekImage* img : {src, dst})
        if (img->roi && img->roi->coi > 0) return false;
    /* Keeping row results pays where destination rows share source rows;
     * where each source row serves about one destination row (linear
     * shrinking) the span-by-span reading is as quick. */
    std::vector<int> rowsRead(p.ay.idx);
    std::sort(rowsRead.begin(), rowsRead.end());
    const size_t distinct = std::unique(rowsRead.begin(), rowsRead.end()) - rowsRead.begin();
    if (p.ay.idx.size() < 2 * distinct) return false;
    const int m = (int)p.ax.first.size();
    int lo = INT32_MAX, hi = INT32_MIN;
    for (int x = 0; x < m; x++) {
        lo = std::min(lo, p.ax.lo(x));
        hi = std::max(hi, p.ax.hi(x));
    }
    if (lo > hi) { lo = 0; hi = 0; }
    const int n = hi - lo + 1;
    vk::RowReader reader(walk.tiles(), src);
    std::vector<RowCache> caches(p.srcChannels.size());
    for (RowCache& c : caches)
        for (int k = 0; k < RowCache::kRows; k++) {
            c.row[k] = INT32_MIN;
            c.used[k] = 0;
        }
    std::vector<double> line(n);
    /* Every cached row is had before the destination is written. */
    for (RowCache& c : caches)
        for (int k = 0; k < RowCache::kRows; k++) c.data[k].resize(m);
    uint64_t clock = 0;
    byMode(p.ax.mode, [&](auto mode) {
        constexpr int M = decltype(mode)::value;
        /* The row results of source row r for channel position q. */
        auto across = [&](int q, int r) -> const double* {
            RowCache& c = caches[q];
            int give = 0;
            for (int k = 0; k < RowCache::kRows; k++) {
                if (c.row[k] == r) {
                    c.used[k] = ++clock;
                    return c.data[k].data();
                }
                if (c.used[k] < c.used[give]) give = k;
            }
            if (!reader.read(r, lo, n, p.srcChannels[q], line.data())) return nullptr;
            acrossRow<M>(p.ax, m, line.data(), lo, c.data[give].data());
            c.row[give] = r;
            c.used[give] = ++clock;
            return c.data[give].data();
        };
        walk.spans([&](const vk::Span& s) {
            if (reader.failed()) return;
            const double* h[4];
            const int fy = p.ay.first[s.y];
            for (int j = 0; j < p.ay.cnt[s.y]; j++)
                if (!(h[j] = across(s.q, p.ay.idx[fy + j]))) return;
            vk::byResampleDepth(dst->depth, [&](auto zero) {
                using T = decltype(zero);
                downColumns<M, T>(p.ax, p.ay, s.y, h, s.x, p.fin, vk::at<T>(s, 0), s.step[0], s.n);
            });
        }, vk::kSpanChannels);
    });
    return true;
}

/* ---- Whole interleaved rows ------------------------------------------
 * The common layout (pixel order, no tiles, no channel of interest, no
 * mask, the walked channels first in each pixel) is resampled straight from
 * and into the images' rows: each source row is read once (widened to
 * double first where its elements are read several times), passed across
 * into the row results of every destination element, kept in a ring of
 * eight rows for the destination rows that read it, and each destination
 * row is formed down the columns of its rows' results and stored.  The
 * arithmetic is sample<M>'s, split as acrossRow and downColumns split it,
 * in the same order per element; two elements go through the SSE2 lanes at
 * a time (four through AVX) with the same operations, so every stored value
 * is the general path's to the last bit, 32f included.  The one departure,
 * the linear resize's store on 8u and 16u (wholeRatioStore), gives the
 * same whole numbers by a different sum. */

/* The taps of every destination element of a row (column x, walked
 * channel c at element x * channels + c) as offsets into the widened source
 * row, which holds every channel of source columns lo..lo + n - 1; t the
 * element's fraction (kRatio: its whole-number weight).  Padded to a
 * multiple of four with copies of element 0's taps, so the loops take whole
 * lanes only. */
struct WholeTaps {
    int lo = 0, n = 0;
    int elems = 0, padded = 0;
    std::vector<int> off[4];
    std::vector<double> t;
    /* For the AVX2 pass across (wholeTapsGroups): per group of four
     * elements, whether each tap's four offsets are base[k] plus the same
     * four positions 0..3, and those positions as 32-bit lane indices. */
    std::vector<uint8_t> fits;
    std::vector<int> base[4];
    std::vector<int32_t> perm;
};

/* The destination columns with a tap (a nearest decimation reads 0 past
 * the image's last column, which only its last columns do). */
int wholeTapped(const Axis& ax)
{
    int m = (int)ax.first.size(), k = 0;
    while (k < m && ax.cnt[k]) k++;
    for (int x = k; x < m; x++)
        if (ax.cnt[x]) return -1;
    return k;
}

/* The source columns the taps read (lo, n) and the element counts; false
 * where a destination column has not every tap or a tap lies outside the
 * image. */
bool wholeTapsSpan(const Axis& ax, int tapped, int width, int channels, WholeTaps* w)
{
    const int taps = wholeTapCount(ax.mode);
    int lo = INT32_MAX, hi = INT32_MIN;
    for (int x = 0; x < tapped; x++) {
        if (ax.cnt[x] != taps) return false;
        for (int k = 0; k < taps; k++) {
            const int i = ax.idx[ax.first[x] + k];
            if (i < 0 || i >= width) return false;
            lo = std::min(lo, i);
            hi = std::max(hi, i);
        }
    }
    if (lo > hi) lo = hi = 0;
    w->lo = lo;
    w->n = hi - lo + 1;
    w->elems = tapped * channels;
    w->padded = std::max(4, (w->elems + 3) & ~3);
    return true;
}

/* The offsets and fractions of every element, after wholeTapsSpan. */
void wholeTapsFill(const Axis& ax, int tapped, int srcChannels, int channels, WholeTaps* w)
{
    const int taps = wholeTapCount(ax.mode);
    const int lo = w->lo;
    for (int k = 0; k < taps; k++) w->off[k].assign(w->padded, 0);
    w->t.assign(w->padded, 0.0);
    for (int x = 0; x < tapped; x++)
        for (int c = 0; c < channels; c++) {
            const int e = x * channels + c;
            for (int k = 0; k < taps; k++)
                w->off[k][e] = (ax.idx[ax.first[x] + k] - lo) * srcChannels + c;
            w->t[e] = ax.t[x];
        }
    for (int e = w->elems; e < w->padded; e++)
        for (int k = 0; k < taps; k++) w->off[k][e] = w->off[k][0];
}

/* The groups of four elements whose four taps each read one run of four
 * doubles, in the same order for every tap (an enlargement reads each
 * source element for two or more destination elements in a row). */
void wholeTapsGroups(WholeTaps* w)
{
    const int groups = w->padded / 4;
    w->fits.assign(groups, 0);
    w->perm.assign((size_t)groups * 8, 0);
    for (int k = 0; k < 4; k++) w->base[k].assign(groups, 0);
    for (int g = 0; g < groups; g++) {
        int at[4] = {0, 0, 0, 0};
        bool fits = true;
        for (int k = 0; k < 4; k++) {
            const int* o = w->off[k].data() + 4 * (size_t)g;
            const int lo = std::min(std::min(o[0], o[1]), std::min(o[2], o[3]));
            w->base[k][g] = lo;
            for (int j = 0; j < 4; j++) {
                const int q = o[j] - lo;
                if (q > 3 || (k > 0 && q != at[j])) fits = false;
                if (k == 0) at[j] = q;
            }
        }
        if (!fits) continue;
        w->fits[g] = 1;
        for (int j = 0; j < 4; j++) {
            w->perm[(size_t)g * 8 + 2 * (size_t)j] = 2 * at[j];
            w->perm[(size_t)g * 8 + 2 * (size_t)j + 1] = 2 * at[j] + 1;
        }
    }
}

/* n elements of a source row widened to double. */
template <class T> void wholeWiden(const char* s, int n, double* d)
{
    int i = 0;
    if constexpr (std::is_same<T, uint8_t>::value) {
        const __m128i z = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i*)(s + i)), z);
            const __m128i lo = _mm_unpacklo_epi16(b, z), hi = _mm_unpackhi_epi16(b, z);
            _mm_storeu_pd(d + i, _mm_cvtepi32_pd(lo));
            _mm_storeu_pd(d + i + 2, _mm_cvtepi32_pd(_mm_srli_si128(lo, 8)));
            _mm_storeu_pd(d + i + 4, _mm_cvtepi32_pd(hi));
            _mm_storeu_pd(d + i + 6, _mm_cvtepi32_pd(_mm_srli_si128(hi, 8)));
        }
    } else if constexpr (std::is_same<T, uint16_t>::value) {
        const __m128i z = _mm_setzero_si128();
        for (; i + 8 <= n; i += 8) {
            const __m128i b = _mm_loadu_si128((const __m128i*)(s + 2 * (ptrdiff_t)i));
            const __m128i lo = _mm_unpacklo_epi16(b, z), hi = _mm_unpackhi_epi16(b, z);
            _mm_storeu_pd(d + i, _mm_cvtepi32_pd(lo));
            _mm_storeu_pd(d + i + 2, _mm_cvtepi32_pd(_mm_srli_si128(lo, 8)));
            _mm_storeu_pd(d + i + 4, _mm_cvtepi32_pd(hi));
            _mm_storeu_pd(d + i + 6, _mm_cvtepi32_pd(_mm_srli_si128(hi, 8)));
        }
    } else {
        for (; i + 4 <= n; i += 4) {
            const __m128 f = _mm_loadu_ps((const float*)(s + 4 * (ptrdiff_t)i));
            _mm_storeu_pd(d + i, _mm_cvtps_pd(f));
            _mm_storeu_pd(d + i + 2, _mm_cvtps_pd(_mm_movehl_ps(f, f)));
        }
    }
    for (; i < n; i++) {
        T v;
        std::memcpy(&v, s + i * sizeof(T), sizeof(T));
        d[i] = (double)v;
    }
}

/* A source row as wholeAcross reads it: widened to double, or the image's
 * own row of elements E (from any address). */
template <class E> struct WholeSource {
    const char* row;
};

inline __m128d wholeGather(const double* r, const int* o, int e)
{
    return _mm_setr_pd(r[o[e]], r[o[e + 1]]);
}

template <class E> inline __m128d wholeGather(WholeSource<E> r, const int* o, int e)
{
    E a, b;
    std::memcpy(&a, r.row + (int64_t)o[e] * sizeof(E), sizeof(E));
    std::memcpy(&b, r.row + (int64_t)o[e + 1] * sizeof(E), sizeof(E));
    return _mm_setr_pd((double)a, (double)b);
}

/* resampleCubic on two lanes, term by term in its order; t, t * t and
 * t * t * t given. */
inline __m128d wholeCubic(__m128d pm, __m128d p0, __m128d p1, __m128d p2, __m128d t, __m128d tt,
                          __m128d ttt)
{
    const __m128d k3 = _mm_set1_pd(3), k6 = _mm_set1_pd(6);
    const __m128d sign = _mm_set1_pd(-0.0);
    __m128d b = _mm_mul_pd(_mm_set1_pd(-2), pm);
    b = _mm_sub_pd(b, _mm_mul_pd(k3, p0));
    b = _mm_add_pd(b, _mm_mul_pd(k6, p1));
    b = _mm_sub_pd(b, p2);
    __m128d c = _mm_mul_pd(k3, pm);
    c = _mm_sub_pd(c, _mm_mul_pd(k6, p0));
    c = _mm_add_pd(c, _mm_mul_pd(k3, p1));
    __m128d d = _mm_xor_pd(pm, sign);
    d = _mm_add_pd(d, _mm_mul_pd(k3, p0));
    d = _mm_sub_pd(d, _mm_mul_pd(k3, p1));
    d = _mm_add_pd(d, p2);
    __m128d v = _mm_mul_pd(k6, p0);
    v = _mm_add_pd(v, _mm_mul_pd(t, b));
    v = _mm_add_pd(v, _mm_mul_pd(tt, c));
    v = _mm_add_pd(v, _mm_mul_pd(ttt, d));
    return _mm_div_pd(v, k6);
}

/* acrossRow<M> over every element of a widened source row r. */
template <int M, class S> void wholeAcross(const WholeTaps& w, double den, S r, double* out)
{
    const int* o0 = w.off[0].data();
    const int* o1 = w.off[1].data();
    const int* o2 = w.off[2].data();
    const int* o3 = w.off[3].data();
    const double* t = w.t.data();
    const __m128d one = _mm_set1_pd(1.0), dd = _mm_set1_pd(den);
    for (int e = 0; e < w.padded; e += 2) {
        __m128d v;
        if constexpr (M == kNearest) {
            v = wholeGather(r, o0, e);
        } else if constexpr (M == kLinear) {
            const __m128d tx = _mm_loadu_pd(t + e);
            v = _mm_add_pd(_mm_mul_pd(_mm_sub_pd(one, tx), wholeGather(r, o0, e)),
                           _mm_mul_pd(tx, wholeGather(r, o1, e)));
        } else if constexpr (M == kRatio) {
            const __m128d px = _mm_loadu_pd(t + e), qx = _mm_sub_pd(dd, px);
            v = _mm_add_pd(_mm_mul_pd(qx, wholeGather(r, o0, e)), _mm_mul_pd(px, wholeGather(r, o1, e)));
        } else {
            const __m128d tx = _mm_loadu_pd(t + e), tt = _mm_mul_pd(tx, tx);
            v = wholeCubic(wholeGather(r, o0, e), wholeGather(r, o1, e), wholeGather(r, o2, e),
                           wholeGather(r, o3, e), tx, tt, _mm_mul_pd(tt, tx));
        }
        _mm_storeu_pd(out + e, v);
    }
}

/* downColumns<M> for one destination row over the row results h[j] of its
 * row taps, unrounded, into v (padded elements). */
template <int M, bool Clamp>
void wholeDown(const Axis& ax, const Axis& ay, int y, const double* const* h, const Finish& fin,
               int padded, double* v)
{
    const double ty = ay.t[y], py = ay.t[y], qy = ay.den - py, den = ax.den * ay.den;
    const __m128d one = _mm_set1_pd(1.0), tyv = _mm_set1_pd(ty), pyv = _mm_set1_pd(py),
                  qyv = _mm_set1_pd(qy), denv = _mm_set1_pd(den), tt = _mm_set1_pd(ty * ty),
                  ttt = _mm_set1_pd(ty * ty * ty), lo = _mm_set1_pd(fin.lo), hi = _mm_set1_pd(fin.hi);
    for (int e = 0; e < padded; e += 2) {
        __m128d r;
        if constexpr (M == kLinear) {
            r = _mm_add_pd(_mm_mul_pd(_mm_loadu_pd(h[0] + e), _mm_sub_pd(one, tyv)),
                           _mm_mul_pd(tyv, _mm_loadu_pd(h[1] + e)));
        } else if constexpr (M == kRatio) {
            r = _mm_div_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(h[0] + e), qyv),
                                      _mm_mul_pd(_mm_loadu_pd(h[1] + e), pyv)),
                           denv);
        } else {
            r = wholeCubic(_mm_loadu_pd(h[0] + e), _mm_loadu_pd(h[1] + e), _mm_loadu_pd(h[2] + e),
                           _mm_loadu_pd(h[3] + e), tyv, tt, ttt);
            /* v < lo ? lo : v > hi ? hi : v, a NaN kept as it is. */
            if constexpr (Clamp) r = _mm_min_pd(hi, _mm_max_pd(lo, r));
        }
        _mm_storeu_pd(v + e, r);
    }
}

/* wholeCubic and wholeDown on four lanes, for processors with AVX: the
 * same operations in the same order. */
__attribute__((target("avx"))) inline __m256d wholeCubicAvx(__m256d pm, __m256d p0, __m256d p1,
                                                            __m256d p2, __m256d t, __m256d tt,
                                                            __m256d ttt)
{
    const __m256d k3 = _mm256_set1_pd(3), k6 = _mm256_set1_pd(6);
    __m256d b = _mm256_mul_pd(_mm256_set1_pd(-2), pm);
    b = _mm256_sub_pd(b, _mm256_mul_pd(k3, p0));
    b = _mm256_add_pd(b, _mm256_mul_pd(k6, p1));
    b = _mm256_sub_pd(b, p2);
    __m256d c = _mm256_mul_pd(k3, pm);
    c = _mm256_sub_pd(c, _mm256_mul_pd(k6, p0));
    c = _mm256_add_pd(c, _mm256_mul_pd(k3, p1));
    __m256d d = _mm256_xor_pd(pm, _mm256_set1_pd(-0.0));
    d = _mm256_add_pd(d, _mm256_mul_pd(k3, p0));
    d = _mm256_sub_pd(d, _mm256_mul_pd(k3, p1));
    d = _mm256_add_pd(d, p2);
    __m256d v = _mm256_mul_pd(k6, p0);
    v = _mm256_add_pd(v, _mm256_mul_pd(t, b));
    v = _mm256_add_pd(v, _mm256_mul_pd(tt, c));
    v = _mm256_add_pd(v, _mm256_mul_pd(ttt, d));
    return _mm256_div_pd(v, k6);
}

template <int M, bool Clamp>
__attribute__((target("avx"))) void wholeDownAvx(const Axis& ax, const Axis& ay, int y,
                                                 const double* const* h, const Finish& fin,
                                                 int padded, double* v)
{
    const double ty = ay.t[y], py = ay.t[y], qy = ay.den - py, den = ax.den * ay.den;
    const __m256d one = _mm256_set1_pd(1.0), tyv = _mm256_set1_pd(ty), pyv = _mm256_set1_pd(py),
                  qyv = _mm256_set1_pd(qy), denv = _mm256_set1_pd(den), tt = _mm256_set1_pd(ty * ty),
                  ttt = _mm256_set1_pd(ty * ty * ty), lo = _mm256_set1_pd(fin.lo),
                  hi = _mm256_set1_pd(fin.hi);
    int e = 0;
    for (; e + 4 <= padded; e += 4) {
        __m256d r;
        if constexpr (M == kLinear) {
            r = _mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(h[0] + e), _mm256_sub_pd(one, tyv)),
                              _mm256_mul_pd(tyv, _mm256_loadu_pd(h[1] + e)));
        } else if constexpr (M == kRatio) {
            r = _mm256_div_pd(_mm256_add_pd(_mm256_mul_pd(_mm256_loadu_pd(h[0] + e), qyv),
                                            _mm256_mul_pd(_mm256_loadu_pd(h[1] + e), pyv)),
                              denv);
        } else {
            r = wholeCubicAvx(_mm256_loadu_pd(h[0] + e), _mm256_loadu_pd(h[1] + e),
                              _mm256_loadu_pd(h[2] + e), _mm256_loadu_pd(h[3] + e), tyv, tt, ttt);
            if constexpr (Clamp) r = _mm256_min_pd(hi, _mm256_max_pd(lo, r));
        }
        _mm256_storeu_pd(v + e, r);
    }
    if (e < padded) {
        const double* rest[4] = {h[0] + e, h[1] ? h[1] + e : nullptr, h[2] ? h[2] + e : nullptr,
                                 h[3] ? h[3] + e : nullptr};
        wholeDown<M, Clamp>(ax, ay, y, rest, fin, padded - e, v + e);
    }
}

__attribute__((target("avx"))) inline __m256d wholeGatherAvx(const double* r, const int* o)
{
    return _mm256_setr_pd(r[o[0]], r[o[1]], r[o[2]], r[o[3]]);
}

/* wholeAcross<kCubic> over a widened row on four lanes. */
__attribute__((target("avx"))) void wholeAcrossCubicAvx(const WholeTaps& w, const double* r, double* out)
{
    const int* o0 = w.off[0].data();
    const int* o1 = w.off[1].data();
    const int* o2 = w.off[2].data();
    const int* o3 = w.off[3].data();
    const double* t = w.t.data();
    for (int e = 0; e < w.padded; e += 4) {
        const __m256d tx = _mm256_loadu_pd(t + e), tt = _mm256_mul_pd(tx, tx);
        _mm256_storeu_pd(out + e, wholeCubicAvx(wholeGatherAvx(r, o0 + e), wholeGatherAvx(r, o1 + e),
                                                wholeGatherAvx(r, o2 + e), wholeGatherAvx(r, o3 + e),
                                                tx, tt, _mm256_mul_pd(tt, tx)));
    }
}

/* One tap of a group that wholeTapsGroups found to fit: four doubles from
 * base, placed by the group's lane indices. */
__attribute__((target("avx2"))) inline __m256d wholeRunAvx2(const double* r, int base, __m256i at)
{
    return _mm256_castps_pd(_mm256_permutevar8x32_ps(_mm256_castpd_ps(_mm256_loadu_pd(r + base)), at));
}

/* wholeAcrossCubicAvx with one load and one lane permutation per tap for
 * the groups that fit; the row r holds three doubles past its elements, so
 * a run of four may start at any element.  The same values enter the same
 * operations. */
__attribute__((target("avx2"))) void wholeAcrossCubicAvx2(const WholeTaps& w, const double* r, double* out)
{
    const int* o0 = w.off[0].data();
    const int* o1 = w.off[1].data();
    const int* o2 = w.off[2].data();
    const int* o3 = w.off[3].data();
    const double* t = w.t.data();
    for (int e = 0, g = 0; e < w.padded; e += 4, g++) {
        const __m256d tx = _mm256_loadu_pd(t + e), tt = _mm256_mul_pd(tx, tx);
        __m256d pm, p0, p1, p2;
        if (w.fits[g]) {
            const __m256i at = _mm256_loadu_si256((const __m256i*)(w.perm.data() + (size_t)g * 8));
            pm = wholeRunAvx2(r, w.base[0][g], at);
            p0 = wholeRunAvx2(r, w.base[1][g], at);
            p1 = wholeRunAvx2(r, w.base[2][g], at);
            p2 = wholeRunAvx2(r, w.base[3][g], at);
        } else {
            pm = wholeGatherAvx(r, o0 + e);
            p0 = wholeGatherAvx(r, o1 + e);
            p1 = wholeGatherAvx(r, o2 + e);
            p2 = wholeGatherAvx(r, o3 + e);
        }
        _mm256_storeu_pd(out + e, wholeCubicAvx(pm, p0, p1, p2, tx, tt, _mm256_mul_pd(tt, tx)));
    }
}

/* Two lanes rounded as roundResampled<T> rounds an integer type limited to
 * [0, top]: trunc(v + 0.5), below 0 to 0, above top (or NaN) to top. */
inline __m128i wholeRound2(const double* v, __m128d half, __m128d top)
{
    const __m128d r = _mm_max_pd(_mm_min_pd(_mm_add_pd(_mm_loadu_pd(v), half), top), _mm_setzero_pd());
    return _mm_cvttpd_epi32(r);
}

inline __m128i wholeRound4(const double* v, __m128d half, __m128d top)
{
    return _mm_unpacklo_epi64(wholeRound2(v, half, top), wholeRound2(v + 2, half, top));
}

/* n integer results stored as T (8u or 16u), from four int32 lanes at a
 * time given by lanes(i) and one at a time by one(i), each in [0, T's top]. */
template <class T, class Lanes, class One> void wholePack(int n, char* d, Lanes lanes, One one)
{
    int i = 0;
    if constexpr (std::is_same<T, uint8_t>::value) {
        for (; i + 8 <= n; i += 8) {
            const __m128i w = _mm_packs_epi32(lanes(i), lanes(i + 4));
            _mm_storel_epi64((__m128i*)(d + i), _mm_packus_epi16(w, w));
        }
    } else {
        const __m128i bias = _mm_set1_epi32(32768);
        const __m128i flip = _mm_set1_epi16((short)0x8000);
        for (; i + 8 <= n; i += 8) {
            const __m128i a = _mm_sub_epi32(lanes(i), bias), b = _mm_sub_epi32(lanes(i + 4), bias);
            _mm_storeu_si128((__m128i*)(d + 2 * (ptrdiff_t)i), _mm_xor_si128(_mm_packs_epi32(a, b), flip));
        }
    }
    for (; i < n; i++) {
        const T r = (T)one(i);
        std::memcpy(d + i * sizeof(T), &r, sizeof(T));
    }
}

/* n results stored as roundResampled<T> stores them, into consecutive
 * elements from d. */
template <class T> void wholeStore(const double* v, int n, char* d)
{
    if constexpr (std::is_floating_point<T>::value) {
        int i = 0;
        for (; i + 4 <= n; i += 4) {
            const __m128 a = _mm_cvtpd_ps(_mm_loadu_pd(v + i)), b = _mm_cvtpd_ps(_mm_loadu_pd(v + i + 2));
            _mm_storeu_ps((float*)(d + 4 * (ptrdiff_t)i), _mm_movelh_ps(a, b));
        }
        for (; i < n; i++) {
            const float r = (float)v[i];
            std::memcpy(d + i * sizeof(float), &r, sizeof(float));
        }
    } else {
        const __m128d half = _mm_set1_pd(0.5), top = _mm_set1_pd(std::is_same<T, uint8_t>::value ? 255 : 65535);
        wholePack<T>(n, d, [&](int i) { return wholeRound4(v + i, half, top); },
                     [&](int i) { return vk::roundResampled<T>(v[i]); });
    }
}

/* wholeStore<uint8_t> on four lanes, for processors with AVX: the same
 * rounding and limits, eight elements a step. */
__attribute__((target("avx"))) void wholeStore8uAvx(const double* v, int n, char* d)
{
    const __m256d half = _mm256_set1_pd(0.5), top = _mm256_set1_pd(255), zero = _mm256_setzero_pd();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m128i a = _mm256_cvttpd_epi32(
            _mm256_max_pd(_mm256_min_pd(_mm256_add_pd(_mm256_loadu_pd(v + i), half), top), zero));
        const __m128i b = _mm256_cvttpd_epi32(
            _mm256_max_pd(_mm256_min_pd(_mm256_add_pd(_mm256_loadu_pd(v + i + 4), half), top), zero));
        const __m128i w = _mm_packs_epi32(a, b);
        _mm_storel_epi64((__m128i*)(d + i), _mm_packus_epi16(w, w));
    }
    wholeStore<uint8_t>(v + i, n - i, d + i);
}

/* The kRatio kernel's destination row on 8u and 16u, without its division.
 * There the row results h are whole numbers, the numerator
 * N = h0 * qy + h1 * py is exact, and the store is trunc(fl(N / D) + 0.5)
 * (D = den_x * den_y), which is floor(N / D + 1/2): N / D + 1/2 is a whole
 * number or at least 1 / (2D) from one, far more than the two roundings
 * move it.  h0 * (qy / D) + h1 * (py / D) + 0.5 lies within 1e-10 of
 * N / D + 1/2 (every term at most 65536), so with 2^-32 added (more than
 * that error, less than 1 / (2D) less it while D stays at most 2^30) its
 * truncation is the same whole number. */
const double kWholeRatioLift = 0.5 + 1.0 / 4294967296.0;
const double kWholeRatioMaxDen = 1073741824.0;

template <class T>
void wholeRatioStore(const double* h0, const double* h1, double wa, double wb, int n, char* d)
{
    const __m128d a = _mm_set1_pd(wa), b = _mm_set1_pd(wb), lift = _mm_set1_pd(kWholeRatioLift);
    auto two = [&](int i) {
        const __m128d v = _mm_add_pd(_mm_add_pd(_mm_mul_pd(_mm_loadu_pd(h0 + i), a),
                                                _mm_mul_pd(_mm_loadu_pd(h1 + i), b)), lift);
        return _mm_cvttpd_epi32(v);
    };
    wholePack<T>(n, d, [&](int i) { return _mm_unpacklo_epi64(two(i), two(i + 2)); },
                 [&](int i) { return (int)(h0[i] * wa + h1[i] * wb + kWholeRatioLift); });
}

/* ---- Columns first, for a linear shrink on 8u and 16u -----------------
 * Where a linear resize shrinks down the rows, each source row serves about
 * one destination row, and passing it across into the ring costs more than
 * the destination row it feeds.  There the two source rows of a
 * destination row are combined first, down every column (whole rows, no
 * gathering), and the one combined row is passed across, a pixel at a
 * time.  On 8u and 16u this moves no stored value: the row results
 * h = qx * a + px * b and the numerator N = h0 * qy + h1 * py are whole
 * numbers far below 2^53, so the general path forms them exactly, and the
 * combined row c = qy * a + py * b gives the same N = qx * c0 + px * c1,
 * also exactly (c is a whole number below 2^31 while qy + py stays below
 * 2^15).  N is stored as wholeRatioStore stores it: trunc(N * (1 / D) + lift)
 * lies within 3e-11 of N / D + lift, inside the margin given there. */

const int kWholeColumnsMaxDen = 32767;

/* What a 16u element is taken less, so that it fits a signed 16-bit
 * factor; 8u elements fit as they are. */
template <class T> struct WholeColumnsBias {
    static const int kFlip = std::is_same<T, uint8_t>::value ? 0 : 0x8000;
};

/* c[j] = qy * a[j] + py * b[j] over n elements of two source rows (8u or
 * 16u), as 16-bit products summed in 32 bits; the bias taken from 16u
 * elements is given back to the sum as kFlip * (qy + py). */
template <class T>
inline int32_t wholeColumnsOne(const char* a, const char* b, int qy, int py, int j)
{
    T x, y;
    std::memcpy(&x, a + j * sizeof(T), sizeof(T));
    std::memcpy(&y, b + j * sizeof(T), sizeof(T));
    return qy * (int32_t)x + py * (int32_t)y;
}

template <class T>
void wholeColumnsCombine(const char* a, const char* b, int qy, int py, int n, int32_t* c)
{
    const __m128i w = _mm_set1_epi32((int)((uint32_t)py << 16 | (uint32_t)qy));
    const __m128i back = _mm_set1_epi32(WholeColumnsBias<T>::kFlip * (qy + py));
    int j = 0;
    if constexpr (std::is_same<T, uint8_t>::value) {
        const __m128i z = _mm_setzero_si128();
        for (; j + 16 <= n; j += 16) {
            const __m128i x = _mm_loadu_si128((const __m128i*)(a + j));
            const __m128i y = _mm_loadu_si128((const __m128i*)(b + j));
            const __m128i lo = _mm_unpacklo_epi8(x, y), hi = _mm_unpackhi_epi8(x, y);
            _mm_storeu_si128((__m128i*)(c + j), _mm_madd_epi16(_mm_unpacklo_epi8(lo, z), w));
            _mm_storeu_si128((__m128i*)(c + j + 4), _mm_madd_epi16(_mm_unpackhi_epi8(lo, z), w));
            _mm_storeu_si128((__m128i*)(c + j + 8), _mm_madd_epi16(_mm_unpacklo_epi8(hi, z), w));
            _mm_storeu_si128((__m128i*)(c + j + 12), _mm_madd_epi16(_mm_unpackhi_epi8(hi, z), w));
        }
    } else {
        const __m128i flip = _mm_set1_epi16((short)0x8000);
        for (; j + 8 <= n; j += 8) {
            const __m128i x = _mm_xor_si128(_mm_loadu_si128((const __m128i*)(a + 2 * (ptrdiff_t)j)), flip);
            const __m128i y = _mm_xor_si128(_mm_loadu_si128((const __m128i*)(b + 2 * (ptrdiff_t)j)), flip);
            _mm_storeu_si128((__m128i*)(c + j), _mm_add_epi32(_mm_madd_epi16(_mm_unpacklo_epi16(x, y), w), back));
            _mm_storeu_si128((__m128i*)(c + j + 4), _mm_add_epi32(_mm_madd_epi16(_mm_unpackhi_epi16(x, y), w), back));
        }
    }
    for (; j < n; j++) c[j] = wholeColumnsOne<T>(a, b, qy, py, j);
}

/* wholeColumnsCombine on 256-bit integer lanes, for processors with AVX2. */
template <class T>
__attribute__((target("avx2"))) void wholeColumnsCombineAvx2(const char* a, const char* b, int qy, int py,
                                                             int n, int32_t* c)
{
    const __m256i w = _mm256_set1_epi32((int)((uint32_t)py << 16 | (uint32_t)qy));
    const __m256i back = _mm256_set1_epi32(WholeColumnsBias<T>::kFlip * (qy + py));
    const __m256i flip = _mm256_set1_epi16((short)WholeColumnsBias<T>::kFlip);
    int j = 0;
    for (; j + 16 <= n; j += 16) {
        __m256i x, y;
        if constexpr (std::is_same<T, uint8_t>::value) {
            x = _mm256_cvtepu8_epi16(_mm_loadu_si128((const __m128i*)(a + j)));
            y = _mm256_cvtepu8_epi16(_mm_loadu_si128((const __m128i*)(b + j)));
        } else {
            x = _mm256_xor_si256(_mm256_loadu_si256((const __m256i*)(a + 2 * (ptrdiff_t)j)), flip);
            y = _mm256_xor_si256(_mm256_loadu_si256((const __m256i*)(b + 2 * (ptrdiff_t)j)), flip);
        }
        /* Elements 0-3 and 8-11, then 4-7 and 12-15. */
        const __m256i lo = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpacklo_epi16(x, y), w), back);
        const __m256i hi = _mm256_add_epi32(_mm256_madd_epi16(_mm256_unpackhi_epi16(x, y), w), back);
        _mm256_storeu_si256((__m256i*)(c + j), _mm256_permute2x128_si256(lo, hi, 0x20));
        _mm256_storeu_si256((__m256i*)(c + j + 8), _mm256_permute2x128_si256(lo, hi, 0x31));
    }
    for (; j < n; j++) c[j] = wholeColumnsOne<T>(a, b, qy, py, j);
}

/* Each destination pixel's two taps as offsets into the combined row, and
 * its whole-number weight px (the other is den - px). */
struct WholeColumnTaps {
    std::vector<int> at0, at1;
    std::vector<double> px;
};

/* A destination row's whole-number results from the combined row c, a
 * pixel (at most four channels) at a time: for each of the m pixels,
 * N = qx * c0 + px * c1 over its channels, trunc(N * inv + lift) written
 * to out[x * channels ..] four lanes wide (lanes past the pixel's channels
 * are written over by the next pixel or lie in out's padding). */
void wholeColumnsAcross(const WholeColumnTaps& k, double den, int m, int channels, const int32_t* c,
                        double inv, int32_t* out)
{
    const __m128d lift = _mm_set1_pd(kWholeRatioLift), iv = _mm_set1_pd(inv);
    for (int x = 0; x < m; x++) {
        const __m128d px = _mm_set1_pd(k.px[x]), qx = _mm_set1_pd(den - k.px[x]);
        const int32_t* c0 = c + k.at0[x];
        const int32_t* c1 = c + k.at1[x];
        auto two = [&](int i) {
            const __m128d a = _mm_cvtepi32_pd(_mm_loadl_epi64((const __m128i*)(c0 + i)));
            const __m128d b = _mm_cvtepi32_pd(_mm_loadl_epi64((const __m128i*)(c1 + i)));
            const __m128d n = _mm_add_pd(_mm_mul_pd(qx, a), _mm_mul_pd(px, b));
            return _mm_cvttpd_epi32(_mm_add_pd(_mm_mul_pd(n, iv), lift));
        };
        _mm_storeu_si128((__m128i*)(out + (ptrdiff_t)x * channels), _mm_unpacklo_epi64(two(0), two(2)));
    }
}

__attribute__((target("avx"))) void wholeColumnsAcrossAvx(const WholeColumnTaps& k, double den, int m,
                                                          int channels, const int32_t* c, double inv,
                                                          int32_t* out)
{
    const __m256d lift = _mm256_set1_pd(kWholeRatioLift), iv = _mm256_set1_pd(inv);
    for (int x = 0; x < m; x++) {
        const __m256d px = _mm256_set1_pd(k.px[x]), qx = _mm256_set1_pd(den - k.px[x]);
        const __m256d a = _mm256_cvtepi32_pd(_mm_loadu_si128((const __m128i*)(c + k.at0[x])));
        const __m256d b = _mm256_cvtepi32_pd(_mm_loadu_si128((const __m128i*)(c + k.at1[x])));
        const __m256d n = _mm256_add_pd(_mm256_mul_pd(qx, a), _mm256_mul_pd(px, b));
        _mm_storeu_si128((__m128i*)(out + (ptrdiff_t)x * channels),
                         _mm256_cvttpd_epi32(_mm256_add_pd(_mm256_mul_pd(n, iv), lift)));
    }
}

/* Whether a linear resize on 8u or 16u goes columns first: where
 * combining the two source rows of every destination row and passing the
 * combined row across costs less than passing each distinct source row
 * across once into the ring and combining the row results.  The weights
 * are the two forms' measured costs in nanoseconds: per source element
 * combined, per destination pixel passed across (one four-lane step
 * whatever its channels), per element passed across from the source row
 * and per element combined from the ring. */
bool wholeColumnsPay(const Axis& ax, const Axis& ay, int depth, int channels, int64_t srcElems, int64_t elems)
{
    if (depth != VEK_DEPTH_8U && depth != VEK_DEPTH_16U) return false;
    if (ay.mode != kRatio || channels > 4 || ay.den > kWholeColumnsMaxDen) return false;
    if (ax.den * ay.den > kWholeRatioMaxDen) return false;
    std::vector<int> rows(ay.idx);
    std::sort(rows.begin(), rows.end());
    const int64_t distinct = std::unique(rows.begin(), rows.end()) - rows.begin();
    const double rowsOut = (double)ay.first.size(), pixels = (double)ax.first.size();
    const double columns = rowsOut * (0.1 * (double)srcElems + 1.7 * pixels);
    const double ring = (double)distinct * 0.9 * (double)elems + rowsOut * 0.27 * (double)elems;
    return columns < ring;
}

/* runWholeRows columns first: every destination row from the two source
 * rows of its row taps, srcFirst holding source column lo's first
 * element, n source columns wide. */
template <class T>
void wholeColumnsRun(const VekImage* src, const VekImage* dst, const Plan& p, const char* srcFirst,
                     char* dstFirst, int lo, int n, int channels)
{
    const int m = (int)p.ax.first.size(), rowsOut = (int)p.ay.first.size();
    WholeColumnTaps k;
    k.at0.resize(m);
    k.at1.resize(m);
    k.px.resize(m);
    for (int x = 0; x < m; x++) {
        k.at0[x] = (p.ax.idx[p.ax.first[x]] - lo) * src->nChannels;
        k.at1[x] = (p.ax.idx[p.ax.first[x] + 1] - lo) * src->nChannels;
        k.px[x] = p.ax.t[x];
    }
    const int srcElems = n * src->nChannels, elems = m * channels;
    /* Both padded for the four-lane reads and writes past the last pixel. */
    std::vector<int32_t> combined(srcElems + 4), out(elems + 4);
    const double inv = 1.0 / (p.ax.den * p.ay.den);
    const bool avx = vk::cpuHas(vk::CpuUnit::Avx), avx2 = vk::cpuHas(vk::CpuUnit::Avx2);
    for (int y = 0; y < rowsOut; y++) {
        const int* r = p.ay.idx.data() + p.ay.first[y];
        const char* a = srcFirst + (int64_t)r[0] * src->widthStep;
        const char* b = srcFirst + (int64_t)r[1] * src->widthStep;
        const int py = (int)p.ay.t[y], qy = (int)p.ay.den - py;
        if (avx2) wholeColumnsCombineAvx2<T>(a, b, qy, py, srcElems, combined.data());
        else wholeColumnsCombine<T>(a, b, qy, py, srcElems, combined.data());
        if (avx) wholeColumnsAcrossAvx(k, p.ax.den, m, channels, combined.data(), inv, out.data());
        else wholeColumnsAcross(k, p.ax.den, m, channels, combined.data(), inv, out.data());
        const int32_t* v = out.data();
        wholePack<T>(elems, dstFirst + (int64_t)y * dst->widthStep,
                     [&](int i) { return _mm_loadu_si128((const __m128i*)(v + i)); },
                     [&](int i) { return v[i]; });
    }
}

/* runWholeRows for a linear resize that shrinks 8u on both axes, through
 * shrinkrows.h's integer lanes; false (nothing done) where that does not
 * fit. */
bool shrinkRowsRun(const VekImage* src, const VekImage* dst, const Plan& p, const char* srcFirst,
                   char* dstFirst, int lo, int n, int channels)
{
    const vk::Rect rs = vk::regionOf(src);
    const int m = (int)p.ax.first.size(), rowsOut = (int)p.ay.first.size();
    if (p.ax.mode != kRatio || p.ay.mode != kRatio || m > rs.w || rowsOut > rs.h) return false;
    if (p.ax.den * p.ay.den > kWholeRatioMaxDen) return false;
    std::vector<int> at0(m), at1(m), row0(rowsOut), row1(rowsOut);
    for (int x = 0; x < m; x++) {
        at0[x] = p.ax.idx[p.ax.first[x]] - lo;
        at1[x] = p.ax.idx[p.ax.first[x] + 1] - lo;
    }
    for (int y = 0; y < rowsOut; y++) {
        row0[y] = p.ay.idx[p.ay.first[y]];
        row1[y] = p.ay.idx[p.ay.first[y] + 1];
    }
    vk::ShrinkRows8u job = {(vk::CPtr<uint8_t>)srcFirst, src->widthStep, src->nChannels, n * src->nChannels,
                            channels, m, at0.data(), at1.data(), p.ax.t.data(), p.ax.den,
                            rowsOut, row0.data(), row1.data(), p.ay.t.data(), p.ay.den,
                            (vk::Ptr<uint8_t>)dstFirst, dst->widthStep, kWholeRatioLift};
    return vk::shrinkRows8u(job);
}

/* The walked channels of an image in the whole-row layout: 0..count - 1
 * of pixels of nChannels, read straight from its rows. */
bool wholeLayout(const VekImage* img, const std::vector<int>& channels)
{
    if (img->tileInfo || img->maskROI || !img->imageData) return false;
    if (img->dataOrder != VEK_DATA_ORDER_PIXEL && img->nChannels > 1) return false;
    if (const VekROI* roi = img->roi) {
        if (roi->coi > 0 || roi->xOffset < 0 || roi->yOffset < 0) return false;
    }
    for (size_t q = 0; q < channels.size(); q++)
        if (channels[q] != (int)q) return false;
    return true;
}

/* run() for the whole-row layout; false (nothing done) for any other. */
bool runWholeRows(const VekImage* src, const VekImage* dst, const Plan& p,
                  const std::vector<int>& dstChannels)
{
    const int mode = p.ax.mode;
    if (dst->depth == VEK_DEPTH_1U || mode == kSuper) return false;
    if (!wholeLayout(src, p.srcChannels) || !wholeLayout(dst, dstChannels)) return false;
    const int channels = (int)p.srcChannels.size();
    if (channels != (int)dstChannels.size() || channels < 1) return false;
    /* Rows read while others are written would differ from the general
     * path's reading order; such calls go there. */
    const char* s0 = src->imageData;
    const char* d0 = dst->imageData;
    if (s0 < d0 + dst->imageSize && d0 < s0 + src->imageSize) return false;

    const int tapped = wholeTapped(p.ax);
    if (tapped < 0) return false;
    WholeTaps w;
    if (!wholeTapsSpan(p.ax, tapped, src->width, channels, &w)) return false;
    const int rowsOut = (int)p.ay.first.size();
    const int taps = wholeTapCount(p.ay.mode);
    /* Each destination row's source rows lie within eight rows, so they
     * never share a slot of the ring. */
    for (int y = 0; y < rowsOut; y++) {
        const int n = p.ay.cnt[y];
        if (n != 0 && n != taps) return false;
        if (n == 0 && mode != kNearest) return false;
        const int* r = p.ay.idx.data() + p.ay.first[y];
        int lo = INT32_MAX, hi = INT32_MIN;
        for (int j = 0; j < n; j++) {
            lo = std::min(lo, r[j]);
            hi = std::max(hi, r[j]);
        }
        if (n && (lo < 0 || hi >= src->height || hi - lo > 7)) return false;
    }
    const vk::Rect rd = vk::regionOf(dst);
    const int bytes = vk::depthBytes(dst->depth);
    const int64_t srcPixel = (int64_t)src->nChannels * bytes;
    const char* srcFirst = s0 + w.lo * srcPixel;
    char* dstFirst = dst->imageData + (int64_t)rd.y * dst->widthStep + (int64_t)rd.x * dst->nChannels * bytes;
    const int elems = tapped * channels;
    const int m = (int)p.ax.first.size();
    const bool contiguous = channels == dst->nChannels;

    if (contiguous && tapped == m && dst->depth == VEK_DEPTH_8U
        && shrinkRowsRun(src, dst, p, srcFirst, dstFirst, w.lo, w.n, channels))
        return true;
    if (contiguous && tapped == m && wholeColumnsPay(p.ax, p.ay, dst->depth, channels, (int64_t)w.n * src->nChannels, elems)) {
        vk::byResampleDepth(dst->depth, [&](auto zero) {
            using T = decltype(zero);
            if constexpr (!std::is_floating_point<T>::value)
                wholeColumnsRun<T>(src, dst, p, srcFirst, dstFirst, w.lo, w.n, channels);
        });
        return true;
    }
    wholeTapsFill(p.ax, tapped, src->nChannels, channels, &w);
    const int kSlots = 8;
    int tag[kSlots];
    std::vector<double> ring((size_t)kSlots * w.padded);
    for (int k = 0; k < kSlots; k++) tag[k] = INT32_MIN;
    /* Three doubles past the row's elements for wholeAcrossCubicAvx2's runs. */
    std::vector<double> line((size_t)w.n * src->nChannels + 3);
    /* The AVX forms do the same operations on four lanes. */
    const bool avx = vk::cpuHas(vk::CpuUnit::Avx);
    /* Rows whose elements are read about once each (shrinking) are read
     * straight from the image; rows read several times over are widened
     * first. */
    const bool direct = (int64_t)wholeTapCount(mode) * w.padded <= 2 * (int64_t)w.n * src->nChannels;
    const bool avx2 = mode == kCubic && !direct && vk::cpuHas(vk::CpuUnit::Avx2);
    if (avx2) wholeTapsGroups(&w);
    std::vector<double> out(w.padded);
    vk::byResampleDepth(dst->depth, [&](auto zero) {
        using T = decltype(zero);
        byMode(mode, [&](auto modeConst) {
            constexpr int M = decltype(modeConst)::value;
            auto across = [&](int r) -> const double* {
                double* slot = ring.data() + (size_t)(r & (kSlots - 1)) * w.padded;
                if (tag[r & (kSlots - 1)] != r) {
                    const char* row = srcFirst + (int64_t)r * src->widthStep;
                    if (direct) {
                        wholeAcross<M>(w, p.ax.den, WholeSource<T>{row}, slot);
                    } else {
                        wholeWiden<T>(row, w.n * src->nChannels, line.data());
                        if (M == kCubic && avx2) wholeAcrossCubicAvx2(w, line.data(), slot);
                        else if (M == kCubic && avx) wholeAcrossCubicAvx(w, line.data(), slot);
                        else wholeAcross<M>(w, p.ax.den, (const double*)line.data(), slot);
                    }
                    tag[r & (kSlots - 1)] = r;
                }
                return slot;
            };
            for (int y = 0; y < rowsOut; y++) {
                const int n = p.ay.cnt[y];
                const double* h[4] = {nullptr, nullptr, nullptr, nullptr};
                for (int j = 0; j < n; j++) h[j] = across(p.ay.idx[p.ay.first[y] + j]);
                char* d = dstFirst + (int64_t)y * dst->widthStep;
                if constexpr (M == kRatio && !std::is_floating_point<T>::value) {
                    const double den = p.ax.den * p.ay.den;
                    if (n && contiguous && den <= kWholeRatioMaxDen) {
                        const double py = p.ay.t[y], qy = p.ay.den - py;
                        wholeRatioStore<T>(h[0], h[1], qy / den, py / den, elems, d);
                        continue;
                    }
                }
                const double* v = out.data();
                if (n == 0) {
                    std::fill(out.begin(), out.end(), 0.0);
                } else if constexpr (M == kNearest) {
                    v = h[0];
                } else if (M == kCubic && p.fin.clampCubic) {
                    if (avx) wholeDownAvx<M, true>(p.ax, p.ay, y, h, p.fin, w.padded, out.data());
                    else wholeDown<M, true>(p.ax, p.ay, y, h, p.fin, w.padded, out.data());
                } else {
                    if (avx) wholeDownAvx<M, false>(p.ax, p.ay, y, h, p.fin, w.padded, out.data());
                    else wholeDown<M, false>(p.ax, p.ay, y, h, p.fin, w.padded, out.data());
                }
                if (contiguous && avx && std::is_same<T, uint8_t>::value) {
                    wholeStore8uAvx(v, elems, d);
                } else if (contiguous) {
                    wholeStore<T>(v, elems, d);
                } else {
                    for (int x = 0; x < tapped; x++)
                        wholeStore<T>(v + (ptrdiff_t)x * channels, channels, d + (int64_t)x * dst->nChannels * bytes);
                }
                /* Columns without a tap read 0. */
                for (int x = tapped; x < m; x++) {
                    const T z = 0;
                    for (int c = 0; c < channels; c++)
                        std::memcpy(d + ((int64_t)x * dst->nChannels + c) * bytes, &z, bytes);
                }
            }
        });
    });
    return true;
}

/* A tiled source is read through, every source row the destination rows
 * take over the columns they take, before anything is written: a tile that
 * cannot be had then refuses the call (raised) with every output as it was.
 * Each row is read once, as the row-once path reads it. */
bool sourceReadable(vk::Walk& walk, const VekImage* src, const Plan& p)
{
    if (!src->tileInfo) return true;
    int lo = INT32_MAX, hi = INT32_MIN;
    for (int x = 0; x < (int)p.ax.first.size(); x++) {
        if (p.ax.lo(x) > p.ax.hi(x)) continue;
        lo = std::min(lo, p.ax.lo(x));
        hi = std::max(hi, p.ax.hi(x));
    }
    if (lo > hi) return true;
    std::vector<int> rows(p.ay.idx);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    vk::RowReader reader(walk.tiles(), src);
    std::vector<double> line((size_t)hi - lo + 1);
    for (int c : p.srcChannels)
        for (int r : rows)
            if (!reader.read(r, lo, hi - lo + 1, c, line.data())) return false;
    return true;
}

void run(vk::Walk& walk, const VekImage* src, const VekImage* dst, const Plan& p)
{
    if (runWholeRows(src, dst, p, walk.op(0).channels)) return;
    if (!sourceReadable(walk, src, p)) return;
    if (runRowsOnce(walk, src, dst, p)) return;
    vk::RowReader reader(walk.tiles(), src);
    int maxRows = 0;
    for (int c : p.ay.cnt) maxRows = std::max(maxRows, c);
    std::vector<std::vector<double>> rows(std::max(maxRows, 1));
    /* Room for the source columns that any span reads (a span no more than
     * those of the whole row, a 1u pixel its own), had before the
     * destination is written. */
    {
        int lo = INT32_MAX, hi = INT32_MIN;
        int64_t most = 1;
        for (int x = 0; x < (int)p.ax.first.size(); x++) {
            if (p.ax.lo(x) > p.ax.hi(x)) continue;
            lo = std::min(lo, p.ax.lo(x));
            hi = std::max(hi, p.ax.hi(x));
            most = std::max(most, (int64_t)p.ax.hi(x) - p.ax.lo(x) + 1);
        }
        if (dst->depth != VEK_DEPTH_1U && lo <= hi) most = (int64_t)hi - lo + 1;
        for (std::vector<double>& r : rows) r.reserve((size_t)most);
    }
    const std::vector<int>& dch = walk.op(0).channels;
    int x0 = 0;
    if (dst->depth == VEK_DEPTH_1U) {
        walk.pixels([&](vk::Pix& px) {
            for (size_t q = 0; q < dch.size(); q++) {
                if (!readRows(reader, p.ax, p.ay, px.x, px.x, px.y, p.srcChannels[q], rows.data(), &x0))
                    return;
                double v = 0;
                byMode(p.ax.mode, [&](auto m) {
                    v = sample<decltype(m)::value>(p.ax, p.ay, px.x, px.y, rows.data(), x0, p.fin);
                });
                px.setBits(0, dch[q], vk::roundResampled<uint8_t>(v));
            }
        });
        return;
    }
    walk.spans([&](const vk::Span& s) {
        if (reader.failed()) return;
        if (!readRows(reader, p.ax, p.ay, s.x, s.x + s.n - 1, s.y, p.srcChannels[s.q], rows.data(), &x0))
            return;
        vk::byResampleDepth(dst->depth, [&](auto zero) {
            using T = decltype(zero);
            vk::Ptr<T> d = vk::at<T>(s, 0);
            const int64_t step = s.step[0];
            byMode(p.ax.mode, [&](auto m) {
                constexpr int M = decltype(m)::value;
                for (int i = 0; i < s.n; i++)
                    d[i * step] = vk::roundResampled<T>(sample<M>(p.ax, p.ay, s.x + i, s.y, rows.data(), x0, p.fin));
            });
        });
    }, vk::kSpanChannels);
}

/* The checks the three functions share; the walk holds the destination. */
bool checkPair(vk::Call& call, vk::Walk& walk, const VekImage* src, VekImage* dst, int interpolate)
{
    if (!vk::checkImageOnly(call, src, "srcImage")) return false;
    if (walk.dest(dst, "dstImage") < 0) return false;
    if (!vk::checkAlphaLast(call, src, "srcImage") || !vk::checkAlphaLast(call, dst, "dstImage")) return false;
    if (!vk::checkResamplePair(call, src, dst)) return false;
    if (interpolate < kNearest || interpolate > kSuper)
        return VEK_REFUSE(call, "interpolate is not 0, 1, 2 or 3");
    return true;
}

Finish finishFor(int depth, bool clampCubic)
{
    Finish f;
    f.clampCubic = clampCubic;
    switch (depth) {
    case VEK_DEPTH_1U: f.lo = 0; f.hi = 1; break;
    case VEK_DEPTH_8U: f.lo = 0; f.hi = 255; break;
    case VEK_DEPTH_16U: f.lo = 0; f.hi = 65535; break;
    default: f.lo = 0; f.hi = 1; break;
    }
    return f;
}

} // namespace

extern "C" {

/* The source ROI shrunk into the destination ROI by xDst/xSrc and
 * yDst/ySrc (each fraction in (0, 1]).  Destination column k (from its ROI
 * origin) reads source position k * xSrc / xDst from the source ROI's
 * origin, rows alike; the extent is the destination's clipped ROI limited
 * to trunc(source extent * dst / src + 0.0001) per axis.  Every channel,
 * the alpha channel included, or the channel of interest onto the channel
 * of interest. */
VEK_API void vekDecimate(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                         int yDst, int ySrc, int interpolate)
VEK_ENTRY {
    vk::Call call("vekDecimate");
    vk::Walk walk(call);
    if (!checkPair(call, walk, srcImage, dstImage, interpolate)) return;
    if (xDst <= 0 || xSrc <= 0 || yDst <= 0 || ySrc <= 0)
        { VEK_REFUSE(call, "a fraction is not positive"); return; }
    if (xDst > xSrc || yDst > ySrc) { VEK_REFUSE(call, "a fraction is above 1"); return; }
    const int sc = srcImage->roi && srcImage->roi->coi ? 1 : srcImage->nChannels;
    const int dc = dstImage->roi && dstImage->roi->coi ? 1 : dstImage->nChannels;
    if (sc != dc) { VEK_REFUSE(call, "the channels of srcImage and dstImage differ"); return; }

    Plan p;
    std::vector<int>& dch = walk.op(0).channels;
    dch.clear();
    for (int c = 0; c < dc; c++) {
        dch.push_back(dc == 1 && dstImage->roi && dstImage->roi->coi ? dstImage->roi->coi - 1 : c);
        p.srcChannels.push_back(sc == 1 && srcImage->roi && srcImage->roi->coi ? srcImage->roi->coi - 1 : c);
    }
    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    if (rs.w <= 0 || rs.h <= 0 || rd.w <= 0 || rd.h <= 0) return;
    const int mx = std::min(rd.w, (int)(rs.w * ((double)xDst / xSrc) + 0.0001));
    const int my = std::min(rd.h, (int)(rs.h * ((double)yDst / ySrc) + 0.0001));
    if (mx <= 0 || my <= 0) return;
    const int ox = srcImage->roi ? srcImage->roi->xOffset : 0;
    const int oy = srcImage->roi ? srcImage->roi->yOffset : 0;
    p.ax = decimateAxis(interpolate, ox, mx, (double)xSrc / xDst, srcImage->width);
    p.ay = decimateAxis(interpolate, oy, my, (double)ySrc / yDst, srcImage->height);
    p.fin = finishFor(srcImage->depth, true);
    if (srcImage->depth == VEK_DEPTH_32F && interpolate == kCubic) {
        /* The cubic neighbourhoods read anywhere in the source image. */
        VekImage whole = *srcImage;
        VekROI all = {0, 0, 0, srcImage->width, srcImage->height};
        whole.roi = &all;
        whole.maskROI = nullptr;
        float lo = 0.0f, hi = 1.0f;
        if (vekMinMaxFP(&whole, &lo, &hi) < 0) return;
        p.fin.lo = std::min(0.0, (double)lo);
        p.fin.hi = std::max(1.0, (double)hi);
    }
    walk.limit(mx, my);
    run(walk, srcImage, dstImage, p);
} VEK_EXIT

/* The source ROI resized into the destination ROI by xDst/xSrc and
 * yDst/ySrc, corner to corner: output column X of the
 * n = trunc(w * xDst / xSrc) columns of a source ROI w wide reads source
 * position X * (w - 1) / (n - 1) from the ROI's first column (column 0 when
 * n is 1), rows alike; only the first n columns and rows of the
 * destination's clipped ROI are written.  Sample indices stay inside the
 * source ROI (its edge repeats); 32f results are not clamped.  The channel
 * of interest, or every channel but the alpha channel, which keeps its
 * values. */
VEK_API void vekResize(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                       int yDst, int ySrc, int interpolate)
VEK_ENTRY {
    vk::Call call("vekResize");
    vk::Walk walk(call);
    if (!checkPair(call, walk, srcImage, dstImage, interpolate)) return;
    if (xDst <= 0 || xSrc <= 0 || yDst <= 0 || ySrc <= 0)
        { VEK_REFUSE(call, "a fraction term is not positive"); return; }
    if (vk::effectiveChannels(srcImage) != vk::effectiveChannels(dstImage))
        { VEK_REFUSE(call, "the channels of srcImage and dstImage differ"); return; }

    Plan p;
    p.srcChannels = vk::walkedChannels(srcImage);
    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    if (rs.w <= 0 || rs.h <= 0 || rd.w <= 0 || rd.h <= 0) return;
    const int64_t nx = (int64_t)rs.w * xDst / xSrc, ny = (int64_t)rs.h * yDst / ySrc;
    const int mx = (int)std::min<int64_t>(rd.w, nx), my = (int)std::min<int64_t>(rd.h, ny);
    if (mx <= 0 || my <= 0) return;
    p.ax = resizeAxis(interpolate, rs.x, rs.w, nx, mx);
    p.ay = resizeAxis(interpolate, rs.y, rs.h, ny, my);
    p.fin = finishFor(srcImage->depth, srcImage->depth != VEK_DEPTH_32F);
    walk.limit(mx, my);
    run(walk, srcImage, dstImage, p);
} VEK_EXIT

/* The source ROI enlarged into the destination ROI by xDst/xSrc and
 * yDst/ySrc (each fraction 1 or more), corner to corner as vekResize maps:
 * output column X of the n = trunc(w * xDst / xSrc) columns reads
 * X * (w - 1) / (n - 1) from the ROI's first column, rows alike; only the
 * first n columns and rows of the destination's clipped ROI are written.
 * Nearest rounds to the nearest sample; linear and cubic read inside the
 * source ROI (neighbourhoods moved in from its edges, a cubic one along a
 * side under 4 repeating them) and return the sample itself at a
 * whole-number position; 1u is zoomed by nearest whatever the
 * interpolation.  The channel of interest, or every channel but the alpha
 * channel, which keeps its values. */
VEK_API void vekZoom(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                     int yDst, int ySrc, int interpolate)
VEK_ENTRY {
    vk::Call call("vekZoom");
    vk::Walk walk(call);
    if (!checkPair(call, walk, srcImage, dstImage, interpolate)) return;
    if (interpolate > kCubic) { VEK_REFUSE(call, "interpolate is not 0, 1 or 2"); return; }
    if (xDst <= 0 || xSrc <= 0 || yDst <= 0 || ySrc <= 0)
        { VEK_REFUSE(call, "a fraction term is not positive"); return; }
    if (xDst < xSrc || yDst < ySrc) { VEK_REFUSE(call, "a fraction is below 1"); return; }
    if (vk::effectiveChannels(srcImage) != vk::effectiveChannels(dstImage))
        { VEK_REFUSE(call, "the channels of srcImage and dstImage differ"); return; }

    Plan p;
    p.srcChannels = vk::walkedChannels(srcImage);
    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    if (rs.w <= 0 || rs.h <= 0 || rd.w <= 0 || rd.h <= 0) return;
    const int64_t nx64 = (int64_t)rs.w * xDst / xSrc, ny64 = (int64_t)rs.h * yDst / ySrc;
    const int mx = (int)std::min<int64_t>(rd.w, nx64), my = (int)std::min<int64_t>(rd.h, ny64);
    if (mx <= 0 || my <= 0) return;
    /* Only the first mx of the n positions are taken, so n may exceed int. */
    const int nx = (int)std::min<int64_t>(nx64, INT32_MAX), ny = (int)std::min<int64_t>(ny64, INT32_MAX);
    const int mode = srcImage->depth == VEK_DEPTH_1U ? kNearest : interpolate;
    /* Linear on 8u and 16u takes the resize's taps, the same as the zoom's,
     * with their exact weights: a value halfway between two whole numbers
     * rounds up, where a floating fraction would miss it by a hair one way
     * or the other (the other way on the ROI mirrored). */
    if (mode == kLinear && srcImage->depth != VEK_DEPTH_32F) {
        p.ax = resizeAxis(mode, rs.x, rs.w, nx64, mx);
        p.ay = resizeAxis(mode, rs.y, rs.h, ny64, my);
    } else {
        p.ax = zoomAxis(mode, rs.x, rs.w, nx, mx);
        p.ay = zoomAxis(mode, rs.y, rs.h, ny, my);
    }
    p.fin = finishFor(srcImage->depth, srcImage->depth != VEK_DEPTH_32F);
    walk.limit(mx, my);
    run(walk, srcImage, dstImage, p);
} VEK_EXIT

} // extern "C"
