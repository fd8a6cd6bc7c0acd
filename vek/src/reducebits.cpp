/*
 * reducebits.cpp - vekReduceBits: integer images to fewer bits per channel
 * and a number of levels, plain, by error diffusion or by ordered
 * dithering, optionally jittered by noise.
 *
 * Values are taken onto [0, 1] as vekScaleFP does (in single precision).
 * Error diffusion runs per channel in raster order over the whole region,
 * so it first gathers the region's source rows through RowReader (tiles
 * included) and quantises them into a buffer; the walker then stores the
 * results, tiles and masks as for any element-wise function.  A fourth
 * channel keeps its values.
 */
#include "vek.h"
#include "walk.h"
#include "rows.h"
#include "rowkernel.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

bool refuse(vk::Call& call, const char* context)
{
    VEK_RAISE(call, vk::kStsBadArg, context);
    return false;
}

/* Values below this are taken as 0 and pass no error on. */
const double kTiny = 1.1920929e-7;

const int kBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

struct Kernel {
    int size;           /* 3 or 5; the centre is (size / 2, size / 2) */
    int w[5][5];
};

const Kernel kFloydSteinberg = {3, {{0, 0, 0}, {0, 0, 7}, {3, 5, 1}}};
const Kernel kJarvis = {5, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 7, 5},
                            {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}}};
const Kernel kStucki = {5, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 8, 4},
                            {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}}};

/* The jitter of one call: 1024 thresholds and 1024 offsets into them.  They
 * are drawn by the rule the test suite's reference bit reduction follows, so
 * that library and reference jitter alike: the generator x = x * 214013 +
 * 2531011 giving bits 16..30 of x, seeded with 1999; 1024 draws r mod 1024
 * make the thresholds from u = r / 1024, the next 1024 the offsets r - 0.5
 * truncated toward zero.  The generator is private to the call, so equal
 * calls give equal results and calls on several threads stay apart. */
struct Jitter {
    bool on = false;
    float value[1024];
    int index[1024];

    /* Thresholds c x 2u for ordered dithering, step x (c x 2u + 0.5 - c)
     * for error diffusion. */
    void make(double c, double step, bool ordered)
    {
        on = true;
        uint32_t x = 1999;
        auto draw = [&x]() {
            x = x * 214013u + 2531011u;
            return (int)((x >> 16) & 0x7FFF) % 1024;
        };
        for (int i = 0; i < 1024; i++) {
            double u = draw() / 1024.0;
            value[i] = (float)(ordered ? c * 2 * u : step * (c * 2 * u + 0.5 - c));
        }
        for (int i = 0; i < 1024; i++) index[i] = (int)(draw() - 0.5);
    }

    double at(int x, int y, int ch) const
    {
        return value[(x + 2 * y + index[(x + ch) % 1024]) % 1024];
    }
};

/* The quantised level q stored at the destination's depth, as the source
 * depth maps [0, 1] onto its range. */
struct Store {
    int src, dst;
    int64_t operator()(double q) const
    {
        if (dst == VEK_DEPTH_1U) return q > 0 ? 1 : 0;
        switch (src) {
        case VEK_DEPTH_32S:
            if (dst == VEK_DEPTH_32S) return (int64_t)(q * 4294967295.0 - 2147483648.0);
            if (dst == VEK_DEPTH_16U) return (int64_t)(q * 4294967295.0 / 65536);
            return (int64_t)(q * 4294967295.0 / 16777216);
        case VEK_DEPTH_16U:
            if (dst == VEK_DEPTH_16U) return (int64_t)(q * 65535);
            return (((int64_t)(q * 65535)) & 0xFFFF) >> 8;
        default:
            return (int64_t)(q * 255);
        }
    }
};

/* Without dithering: the top bits of the source value. */
int64_t plainShift(int64_t v, int src, int dst)
{
    if (src == dst) return v;
    if (src == VEK_DEPTH_32S) return (int64_t)((uint32_t)(v + 2147483648LL) >> (dst == VEK_DEPTH_8U ? 24 : 16));
    return v >> 8;
}

struct Params {
    int src, dst;
    int dither;
    int levels;
    double step;       /* 1 / (levels - 1) */
    double c;          /* noise / 100 */
    double scale, offset;
    Jitter* jitter;
};

/* The source value on [0, 1], single precision as vekScaleFP gives it. */
inline double unit(const Params& p, double v) { return (float)(p.offset + v * p.scale); }

/* Ordered dithering of one value at run position (x, y), channel ch. */
inline double ordered(const Params& p, double v, int x, int y, int ch)
{
    double b = kBayer[y & 3][x & 3] / 15.0;
    if (p.dst == VEK_DEPTH_1U) {
        if (p.jitter->on) {
            int xs = x + (x % 8);
            b += p.jitter->value[(xs + 2 * y + p.jitter->index[xs % 1024]) % 1024] - p.c;
        }
        return v > b ? 1 : 0;
    }
    double t = p.jitter->on ? p.step * (b + p.jitter->at(x, y, ch) - p.c) : p.step * b;
    double f = std::floor(v / p.step) * p.step;
    double q = v - f > t ? f + p.step : f;
    return q > 1 ? 1 : q;
}

/* Error diffusion of one channel of the region (w x h values on [0, 1],
 * row after row), leaving the quantised levels in q. */
void diffuse(const Params& p, const Kernel& k, int ch, int w, int h, float* v, double* q)
{
    int divisor = 0;
    for (int r = 0; r < k.size; r++)
        for (int j = 0; j < k.size; j++) divisor += k.w[r][j];
    const int half = k.size / 2;
    const bool bits = p.dst == VEK_DEPTH_1U;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            double e;
            if (p.jitter->on)
                e = bits ? p.jitter->value[(x + 2 * y + p.jitter->index[x % 1024]) % 1024]
                         : p.jitter->at(x, y, ch);
            else
                e = bits ? 0.5 : p.step / 2;
            double val = v[(int64_t)y * w + x], lev;
            if (val < kTiny) {
                val = lev = 0;
            } else if (val >= 1) {
                val = lev = 1;
            } else if (bits) {
                lev = val > e ? 1 : 0;
            } else {
                double f = std::floor(val / p.step) * p.step;
                lev = val - f > e ? f + p.step : f;
            }
            q[(int64_t)y * w + x] = lev;
            double err = val - lev;
            if (err == 0) continue;
            for (int r = 0; r <= half && y + r < h; r++)
                for (int j = -half; j <= half; j++) {
                    int wt = k.w[half + r][half + j];
                    if (wt == 0 || x + j < 0 || x + j >= w) continue;
                    float& t = v[(int64_t)(y + r) * w + x + j];
                    t = (float)(t + wt * err / divisor);
                }
        }
}

bool validDither(int d)
{
    return d == VEK_DITHER_NONE || d == VEK_DITHER_FS || d == VEK_DITHER_JJH
        || d == VEK_DITHER_STUCKEY || d == VEK_DITHER_BAYER;
}

int rank(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return 0;
    case VEK_DEPTH_8U: return 1;
    case VEK_DEPTH_16U: return 2;
    case VEK_DEPTH_32S: return 3;
    }
    return -1;
}

} // namespace

extern "C" {

/* Sources 8u, 16u, 32s of the same channel count and data order as the
 * destination, which is of the same depth or shallower, or a 1u image of
 * one channel.  Without dithering levels is not used: the destination gets
 * the source's top bits (32s offset by 2^31 first); a 1u destination gets
 * 1 where the value on [0, 1] is above 0.5.  With dithering the values on
 * [0, 1] are quantised to levels levels (2 or more).  noise (0 to 100, per
 * cent of a level) jitters the thresholds. */
VEK_API void vekReduceBits(const VekImage* srcImage, VekImage* dstImage, int noise,
                           int ditherType, int levels)
{
    vk::Call call("vekReduceBits");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    const int sd = srcImage->depth, dd = dstImage->depth;
    if (sd != VEK_DEPTH_8U && sd != VEK_DEPTH_16U && sd != VEK_DEPTH_32S) {
        refuse(call, "srcImage->depth must be 8u, 16u or 32s");
        return;
    }
    if (rank(dd) < 0 || rank(dd) > rank(sd)) {
        refuse(call, "dstImage->depth must be 1u or an integer depth not deeper than the source's");
        return;
    }
    if (!walk.sameOrder() || !walk.sameChannels()) return;
    if (srcImage->nChannels != dstImage->nChannels) {
        refuse(call, "srcImage->nChannels != dstImage->nChannels");
        return;
    }
    if (dd == VEK_DEPTH_1U && walk.op(1).channels.size() != 1) {
        refuse(call, "a 1u destination has one channel");
        return;
    }
    if (!validDither(ditherType)) {
        refuse(call, "ditherType is none of the VEK_DITHER_ codes");
        return;
    }
    if (noise < 0 || noise > 100) {
        refuse(call, "noise must lie between 0 and 100");
        return;
    }
    if (ditherType != VEK_DITHER_NONE && levels < 2) {
        refuse(call, "levels must be 2 or more");
        return;
    }

    Jitter jitter;
    Params p;
    p.src = sd;
    p.dst = dd;
    p.dither = ditherType;
    p.levels = levels;
    p.step = ditherType == VEK_DITHER_NONE ? 1 : 1.0 / (levels - 1);
    p.c = noise / 100.0;
    const double lo = vk::depthMin(sd), hi = vk::depthMax(sd);
    p.scale = 1.0 / (hi - lo);
    p.offset = -lo * p.scale;
    p.jitter = &jitter;
    if (noise != 0 && ditherType != VEK_DITHER_NONE)
        jitter.make(p.c, p.step, ditherType == VEK_DITHER_BAYER);

    /* The walked channel positions that are reduced: not a fourth channel. */
    const std::vector<int>& sch = walk.op(0).channels;
    const std::vector<int>& dch = walk.op(1).channels;

    /* Error diffusion: the region's levels, channel by channel. */
    const Kernel* kernel = ditherType == VEK_DITHER_FS ? &kFloydSteinberg
                             : ditherType == VEK_DITHER_JJH ? &kJarvis
                             : ditherType == VEK_DITHER_STUCKEY ? &kStucki : nullptr;
    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    const int w = std::min(rs.w, rd.w), h = std::min(rs.h, rd.h);
    std::vector<double> levelsOf;
    if (kernel && w > 0 && h > 0) {
        const size_t plane = (size_t)w * h;
        const size_t nq = std::min(sch.size(), dch.size());
        levelsOf.assign(plane * nq, 0);
        std::vector<float> values(plane);
        std::vector<int64_t> row(w);
        vk::RowReader reader(walk.tiles(), srcImage);
        for (size_t q = 0; q < nq; q++) {
            if (dch[q] == 3) continue;
            for (int y = 0; y < h; y++) {
                if (!reader.read(rs.y + y, rs.x, w, sch[q], row.data())) return;
                for (int x = 0; x < w; x++) values[(size_t)y * w + x] = (float)unit(p, (double)row[x]);
            }
            diffuse(p, *kernel, dch[q], w, h, values.data(), levelsOf.data() + q * plane);
        }
    }

    const Store store{sd, dd};
    if (dd == VEK_DEPTH_1U) {
        walk.elements([&](vk::Elem& e) {
            double v = unit(p, e.in(0));
            double q;
            if (kernel)
                q = levelsOf[(size_t)e.y * w + e.x];
            else if (ditherType == VEK_DITHER_BAYER)
                q = ordered(p, v, e.x, e.y, 0);
            else
                q = v > 0.5 ? 1 : 0;
            e.setBits(store(q));
        });
        return;
    }
    walk.spans([&](const vk::Span& s) {
        if (dch[s.q] == 3) return;
        vk::byDepths<false>(sd, dd, [&](auto zs, auto zd) {
            using TS = decltype(zs);
            using TD = decltype(zd);
            vk::CPtr<TS> a = (vk::CPtr<TS>)s.p[0];
            vk::Ptr<TD> d = (vk::Ptr<TD>)s.p[1];
            const int64_t as = s.step[0], ds = s.step[1];
            if (kernel) {
                const double* lev = levelsOf.data() + (size_t)s.q * w * h + (size_t)s.y * w + s.x;
                for (int i = 0; i < s.n; i++) d[i * ds] = (TD)store(lev[i]);
            } else if (ditherType == VEK_DITHER_BAYER) {
                for (int i = 0; i < s.n; i++)
                    d[i * ds] = (TD)store(ordered(p, unit(p, (double)a[i * as]), s.x + i, s.y, dch[s.q]));
            } else {
                for (int i = 0; i < s.n; i++) d[i * ds] = (TD)plainShift(a[i * as], sd, dd);
            }
        });
    }, vk::kSpanChannels);
}

} // extern "C"
