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
#include "core/walk.h"
#include "core/rows.h"
#include "core/rowkernel.h"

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
 * depth maps [0, 1] onto its range: (q * scale / divide + offset) truncated,
 * then masked and shifted (16u into 8u keeps the top byte of 16 bits); 1u
 * stores q > 0.  A divisor of 1 and an offset of 0 leave the product as it
 * is, so every pair of depths runs the same arithmetic. */
struct Store {
    bool bits;
    double scale, inverse, offset;   /* inverse: 1 / divide */
    int64_t mask;
    int shift;

    Store(int src, int dst) : bits(dst == VEK_DEPTH_1U), scale(255), inverse(1), offset(0),
                              mask(-1), shift(0)
    {
        if (src == VEK_DEPTH_32S) {
            scale = 4294967295.0;
            if (dst == VEK_DEPTH_32S) offset = -2147483648.0;
            else inverse = 1.0 / (dst == VEK_DEPTH_16U ? 65536 : 16777216);
        } else if (src == VEK_DEPTH_16U) {
            scale = 65535;
            if (dst == VEK_DEPTH_8U) {
                mask = 0xFFFF;
                shift = 8;
            }
        }
    }

    int64_t operator()(double q) const
    {
        if (bits) return q > 0 ? 1 : 0;
        /* divide is a power of two: its reciprocal is exact, and so is the
         * product with it. */
        return ((int64_t)(q * scale * inverse + offset) & mask) >> shift;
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

/* Error diffusion over the region (w x h), all reduced channels together,
 * a pass of kPass rows at a time.  A channel's values on [0, 1] live in a
 * ring of size / 2 + kPass rows (5 for Floyd-Steinberg's 3 x 3, 6 for the
 * 5 x 5 kernels) and its levels in kPass rows (every row when the stores
 * may ask for rows out of order): a row enters the ring as the source's
 * values and takes the errors of the rows above it until it is quantised.
 * Each quantised value passes val - level on to the kernel's non-zero taps
 * as t = (float)(t + weight * err / divisor), in the order of the kernel's
 * rows and columns, so every value sees the same additions in the same
 * order as over a whole-image buffer.  Rows of the ring reach past both
 * ends by size / 2 values, which take the taps that fall outside the region
 * and are never read. */
struct Tap {
    int r, j, w;
};

class Diffusion {
public:
    Diffusion(const Params& p, const Kernel& k, vk::RowReader& reader, vk::Rect region,
              const std::vector<int>& srcChannels, std::vector<int> dstChannels, bool whole)
        : p_(p), reader_(reader), region_(region), sch_(srcChannels), dch_(std::move(dstChannels)),
          whole_(whole)
    {
        divisor_ = 0;
        for (int r = 0; r < k.size; r++)
            for (int j = 0; j < k.size; j++) divisor_ += k.w[r][j];
        half_ = k.size / 2;
        for (int r = 0; r <= half_; r++)
            for (int j = -half_; j <= half_; j++)
                if (k.w[half_ + r][half_ + j] != 0) taps_.push_back({r, j, k.w[half_ + r][half_ + j]});
        /* A divisor that is a power of two (Floyd-Steinberg's 16) divides
         * exactly as its reciprocal multiplies. */
        pow2_ = (divisor_ & (divisor_ - 1)) == 0;
        fs_ = &k == &kFloydSteinberg;
        inverse_ = 1.0 / divisor_;
        const int w = region_.w, nq = (int)dch_.size();
        pitch_ = w + 2 * half_;
        ring_.assign((size_t)nq * (half_ + kPass) * pitch_, 0.0f);
        levels_.assign((size_t)nq * w * (whole_ ? region_.h : kPass), 0.0);
        row_.resize(w);
    }

    /* Levels of channel position q in row y (from x = 0).  Rows are asked
     * for in raster order, or anything once whole() ran; NULL once the
     * source could not be read. */
    const double* levels(int q, int y)
    {
        while (next_ <= y && !failed_) step();
        if (failed_) return nullptr;
        return levelRow(q, y);
    }

    /* Every row at once (when stores may ask for rows in any order). */
    bool whole()
    {
        while (next_ < region_.h && !failed_) step();
        return !failed_;
    }

private:
    float* ringRow(int q, int y)
    {
        return ring_.data() + ((size_t)q * (half_ + kPass) + y % (half_ + kPass)) * pitch_ + half_;
    }

    /* Row y of the source into the ring, as values on [0, 1]. */
    bool load(int y)
    {
        for (size_t q = 0; q < dch_.size(); q++) {
            if (dch_[q] == 3) continue;
            if (!reader_.read(region_.y + y, region_.x, region_.w, sch_[q], row_.data()))
                return false;
            float* v = ringRow((int)q, y);
            for (int x = 0; x < region_.w; x++) v[x] = (float)unit(p_, (double)row_[x]);
        }
        return true;
    }

    /* One pass: the next kPass rows (fewer at the end). */
    void step()
    {
        const int y = next_, n = std::min(kPass, region_.h - y);
        while (loaded_ < std::min(region_.h, y + n + half_))
            if (!load(loaded_++)) { failed_ = true; return; }
        const bool bits = p_.dst == VEK_DEPTH_1U;
        if (p_.jitter->on)
            bits ? run<true, true, false>(y, n) : run<false, true, false>(y, n);
        else if (bits)
            run<true, false, false>(y, n);
        else
            fs_ ? run<false, false, true>(y, n) : run<false, false, false>(y, n);
        next_ += n;
    }

    /* Rows y .. y + n - 1 side by side, each 2 * (size / 2) columns behind
     * the row above: by then that row has passed on every error that
     * reaches the values it takes or adds to, so each value still sees its
     * additions in raster order; and the chains of errors of the rows and
     * channels, being independent, overlap. */
    template <bool kBits, bool kJitter, bool kFs> void run(int y, int n)
    {
        const int w = region_.w, nq = (int)dch_.size(), lag = 2 * half_;
        const int nt = (int)taps_.size();
        const Jitter& jit = *p_.jitter;
        const double step = p_.step, plain = kBits ? 0.5 : p_.step / 2;
        const double up[2] = {0, step};
        float* rows[kPass][4][3];
        double* out[kPass][4];
        for (int i = 0; i < n; i++)
            for (int q = 0; q < nq; q++) {
                for (int r = 0; r <= half_; r++) rows[i][q][r] = ringRow(q, y + i + r);
                out[i][q] = levelRow(q, y + i);
            }
        auto one = [&](int i, int q, int x) {
            const int yy = y + i;
            double e;
            if constexpr (kJitter)
                e = kBits ? jit.value[(x + 2 * yy + jit.index[x % 1024]) % 1024]
                          : jit.at(x, yy, dch_[q]);
            else
                e = plain;
            float* const* row = rows[i][q];
            double val = row[0][x], lev;
            if (val < kTiny) {
                val = lev = 0;
            } else if (val >= 1) {
                val = lev = 1;
            } else if constexpr (kBits) {
                lev = val > e ? 1 : 0;
            } else {
                /* val / step is positive and small: truncation is its floor. */
                double f = (double)(int64_t)(val / step) * step;
                /* f + 0 is f: a selected addend keeps the choice off the
                 * branch predictor, which random images defeat. */
                lev = f + up[val - f > e];
            }
            out[i][q][x] = lev;
            double err = val - lev;
            if (err == 0) return;
            if constexpr (kFs) {
                /* Floyd-Steinberg's taps, in the kernel's order.  Scaling
                 * by 1/16 is exact, so weight * err / 16 is weight times
                 * err / 16. */
                const double e16 = err * 0.0625;
                row[0][x + 1] = (float)(row[0][x + 1] + 7 * e16);
                row[1][x - 1] = (float)(row[1][x - 1] + 3 * e16);
                row[1][x] = (float)(row[1][x] + 5 * e16);
                row[1][x + 1] = (float)(row[1][x + 1] + 1 * e16);
            } else if (pow2_)
                for (int t = 0; t < nt; t++) {
                    float& v = row[taps_[t].r][x + taps_[t].j];
                    v = (float)(v + taps_[t].w * err * inverse_);
                }
            else
                for (int t = 0; t < nt; t++) {
                    float& v = row[taps_[t].r][x + taps_[t].j];
                    v = (float)(v + taps_[t].w * err / divisor_);
                }
        };
        for (int k = 0; k < w + lag * (n - 1); k++)
            for (int i = 0; i < n; i++) {
                const int x = k - i * lag;
                if (x < 0 || x >= w) continue;
                for (int q = 0; q < nq; q++)
                    if (dch_[q] != 3) one(i, q, x);
            }
    }

    double* levelRow(int q, int y)
    {
        const int kept = whole_ ? region_.h : kPass;
        return levels_.data() + ((size_t)q * kept + (whole_ ? y : y % kPass)) * region_.w;
    }

    static constexpr int kPass = 3;
    const Params& p_;
    vk::RowReader& reader_;
    vk::Rect region_;
    const std::vector<int>& sch_;
    std::vector<int> dch_;
    bool whole_;
    int divisor_ = 0, half_ = 0, pitch_ = 0;
    bool pow2_ = false, fs_ = false;
    double inverse_ = 0;
    std::vector<Tap> taps_;
    std::vector<float> ring_;
    std::vector<double> levels_;
    std::vector<int64_t> row_;
    int next_ = 0, loaded_ = 0;
    bool failed_ = false;
};

bool tiled(const VekImage* img)
{
    return img && (img->tileInfo || (img->maskROI && img->maskROI->tileInfo));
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

    /* Error diffusion runs ahead of the stores row by row, which the walk
     * visits in raster order unless tiles cut its rows into pieces; then
     * every row is diffused first. */
    const Kernel* kernel = ditherType == VEK_DITHER_FS ? &kFloydSteinberg
                             : ditherType == VEK_DITHER_JJH ? &kJarvis
                             : ditherType == VEK_DITHER_STUCKEY ? &kStucki : nullptr;
    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    const int w = std::min(rs.w, rd.w), h = std::min(rs.h, rd.h);
    vk::RowReader reader(walk.tiles(), srcImage);
    const size_t nq = std::min(sch.size(), dch.size());
    const bool anyOrder = tiled(srcImage) || tiled(dstImage);
    Diffusion diffusion(p, kernel ? *kernel : kFloydSteinberg, reader,
                        vk::Rect{rs.x, rs.y, kernel ? std::max(w, 0) : 0, kernel ? std::max(h, 0) : 0},
                        sch, std::vector<int>(dch.begin(), dch.begin() + (long)nq), anyOrder);
    if (kernel && w > 0 && h > 0 && anyOrder && !diffusion.whole()) return;

    const Store store(sd, dd);
    if (dd == VEK_DEPTH_1U) {
        walk.elements([&](vk::Elem& e) {
            double v = unit(p, e.in(0));
            double q;
            if (kernel) {
                const double* lev = diffusion.levels(0, e.y);
                if (!lev) return;
                q = lev[e.x];
            }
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
                const double* lev = diffusion.levels(s.q, s.y);
                if (!lev) return;
                lev += s.x;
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
