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
 *    repeating its edge.
 * Kernels are shared: nearest takes the next sample at a fraction of 0.5
 * or more; linear and cubic interpolate rows first, then columns of the row
 * results; super-sampling averages with area weights.  Integer depths get
 * the sample + 0.5 truncated (cubic clamped to the depth first).  The cubic
 * and the rounding are interp.h's resampleCubic and roundResampled, kept
 * apart from the warps' own.
 */
#include "vek.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/rows.h"
#include "geometry/interp.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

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

int clampTo(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

void beginOutput(Axis& a, double t)
{
    a.first.push_back((int)a.idx.size());
    a.cnt.push_back(0);
    a.t.push_back(t);
}

void addTap(Axis& a, int i, double w1 = 1.0, double w2 = 1.0)
{
    a.idx.push_back(i);
    a.w1.push_back(w1);
    a.w2.push_back(w2);
    a.cnt.back()++;
}

/* Decimation: m outputs from origin o at step inv = src/dst over an image
 * of n elements along the axis. */
Axis decimateAxis(int mode, int o, int m, double inv, int n)
{
    Axis a;
    a.mode = mode;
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
            while (i - 1 < 0 && i + 2 < n) { i++; f -= 1; }
            while (i + 2 >= n && i - 1 > 0) { i--; f += 1; }
            beginOutput(a, f);
            for (int d = -1; d <= 2; d++) addTap(a, clampTo(i + d, 0, n - 1));
            break;
        default: {
            double end = f + inv;
            int last = i + (int)end;
            double lastW = end - (int)end;
            beginOutput(a, 0);
            for (int j = i; j <= last; j++) {
                if (j < 0 || j >= n) continue;
                addTap(a, j, j == i ? 1 - f : 1.0, j == last ? lastW : 1.0);
            }
            break;
        }
        }
    }
    return a;
}

/* Resizing corner to corner: m of the n outputs of a source ROI of w
 * elements from origin o. */
Axis resizeAxis(int mode, int o, int w, int n, int m)
{
    Axis a;
    a.mode = mode == kLinear ? kRatio : mode;
    a.den = n > 1 ? n - 1 : 1;
    const double r = n > 1 ? (double)(w - 1) / (n - 1) : 0.0;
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
            const int64_t whole = at / (int64_t)a.den;
            beginOutput(a, (double)(at - whole * (int64_t)a.den));
            addTap(a, o + clampTo((int)whole, 0, w - 1));
            addTap(a, o + clampTo((int)whole + 1, 0, w - 1));
            break;
        }
        case kCubic:
            beginOutput(a, f);
            for (int d = -1; d <= 2; d++) addTap(a, o + clampTo(i + d, 0, w - 1));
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
 * is never read past its edge and a uniform ROI zooms to its value. */
Axis zoomAxis(int mode, int o, int w, int n, int m)
{
    Axis a;
    a.mode = mode;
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
            if (f != 0) {
                while (i - 1 < 0 && i + 2 < w) { i++; f -= 1; }
                while (i + 2 >= w && i - 1 > 0) { i--; f += 1; }
            }
            beginOutput(a, f);
            for (int d = -1; d <= 2; d++) addTap(a, o + clampTo(i + d, 0, w - 1));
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
            c.data[give].resize(m);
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
            vk::byDepth(dst->depth, [&](auto zero) {
                using T = decltype(zero);
                downColumns<M, T>(p.ax, p.ay, s.y, h, s.x, p.fin, vk::at<T>(s, 0), s.step[0], s.n);
            });
        }, vk::kSpanChannels);
    });
    return true;
}

void run(vk::Walk& walk, const VekImage* src, const VekImage* dst, const Plan& p)
{
    if (runRowsOnce(walk, src, dst, p)) return;
    vk::RowReader reader(walk.tiles(), src);
    int maxRows = 0;
    for (int c : p.ay.cnt) maxRows = std::max(maxRows, c);
    std::vector<std::vector<double>> rows(std::max(maxRows, 1));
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
        vk::byDepth(dst->depth, [&](auto zero) {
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

bool refuse(vk::Call& call, const std::string& context)
{
    VEK_RAISE(call, vk::kStsBadArg, context.c_str());
    return false;
}

bool alphaLast(vk::Call& call, const VekImage* img, const char* name)
{
    if (img->alphaChannel == 0 || img->alphaChannel == img->nChannels) return true;
    return refuse(call, std::string(name) + "->alphaChannel is not the last channel");
}

/* The checks the three functions share; the walk holds the destination. */
bool checkPair(vk::Call& call, vk::Walk& walk, const VekImage* src, VekImage* dst, int interpolate)
{
    if (!vk::checkImageOnly(call, src, "srcImage")) return false;
    if (walk.dest(dst, "dstImage") < 0) return false;
    if (!alphaLast(call, src, "srcImage") || !alphaLast(call, dst, "dstImage")) return false;
    if (!vk::checkResamplePair(call, src, dst)) return false;
    if (interpolate < kNearest || interpolate > kSuper)
        return refuse(call, "interpolate is not 0, 1, 2 or 3");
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
{
    vk::Call call("vekDecimate");
    vk::Walk walk(call);
    if (!checkPair(call, walk, srcImage, dstImage, interpolate)) return;
    if (xDst <= 0 || xSrc <= 0 || yDst <= 0 || ySrc <= 0)
        { refuse(call, "a fraction is not positive"); return; }
    if (xDst > xSrc || yDst > ySrc) { refuse(call, "a fraction is above 1"); return; }
    const int sc = srcImage->roi && srcImage->roi->coi ? 1 : srcImage->nChannels;
    const int dc = dstImage->roi && dstImage->roi->coi ? 1 : dstImage->nChannels;
    if (sc != dc) { refuse(call, "the channels of srcImage and dstImage differ"); return; }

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
}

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
{
    vk::Call call("vekResize");
    vk::Walk walk(call);
    if (!checkPair(call, walk, srcImage, dstImage, interpolate)) return;
    if (xDst <= 0 || xSrc <= 0 || yDst <= 0 || ySrc <= 0)
        { refuse(call, "a fraction term is not positive"); return; }
    if (vk::effectiveChannels(srcImage) != vk::effectiveChannels(dstImage))
        { refuse(call, "the channels of srcImage and dstImage differ"); return; }

    Plan p;
    p.srcChannels = vk::walkedChannels(srcImage);
    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    if (rs.w <= 0 || rs.h <= 0 || rd.w <= 0 || rd.h <= 0) return;
    const int nx = (int)((int64_t)rs.w * xDst / xSrc), ny = (int)((int64_t)rs.h * yDst / ySrc);
    const int mx = std::min(rd.w, nx), my = std::min(rd.h, ny);
    if (mx <= 0 || my <= 0) return;
    p.ax = resizeAxis(interpolate, rs.x, rs.w, nx, mx);
    p.ay = resizeAxis(interpolate, rs.y, rs.h, ny, my);
    p.fin = finishFor(srcImage->depth, srcImage->depth != VEK_DEPTH_32F);
    walk.limit(mx, my);
    run(walk, srcImage, dstImage, p);
}

/* The source ROI enlarged into the destination ROI by xDst/xSrc and
 * yDst/ySrc (each fraction 1 or more), corner to corner as vekResize maps:
 * output column X of the n = trunc(w * xDst / xSrc) columns reads
 * X * (w - 1) / (n - 1) from the ROI's first column, rows alike; only the
 * first n columns and rows of the destination's clipped ROI are written.
 * Nearest rounds to the nearest sample; linear and cubic read inside the
 * source ROI (neighbourhoods moved in from its edges) and return the sample
 * itself at a whole-number position; 1u is zoomed by nearest whatever the
 * interpolation.  The channel of interest, or every channel but the alpha
 * channel, which keeps its values. */
VEK_API void vekZoom(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc,
                     int yDst, int ySrc, int interpolate)
{
    vk::Call call("vekZoom");
    vk::Walk walk(call);
    if (!checkPair(call, walk, srcImage, dstImage, interpolate)) return;
    if (interpolate > kCubic) { refuse(call, "interpolate is not 0, 1 or 2"); return; }
    if (xDst <= 0 || xSrc <= 0 || yDst <= 0 || ySrc <= 0)
        { refuse(call, "a fraction term is not positive"); return; }
    if (xDst < xSrc || yDst < ySrc) { refuse(call, "a fraction is below 1"); return; }
    if (vk::effectiveChannels(srcImage) != vk::effectiveChannels(dstImage))
        { refuse(call, "the channels of srcImage and dstImage differ"); return; }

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
    p.ax = zoomAxis(mode, rs.x, rs.w, nx, mx);
    p.ay = zoomAxis(mode, rs.y, rs.h, ny, my);
    p.fin = finishFor(srcImage->depth, srcImage->depth != VEK_DEPTH_32F);
    walk.limit(mx, my);
    run(walk, srcImage, dstImage, p);
}

} // extern "C"
