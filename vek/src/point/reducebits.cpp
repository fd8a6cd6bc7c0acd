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
#include "core/entry.h"
#include "core/walk.h"
#include "core/rows.h"
#include "core/rowkernel.h"
#include "core/cpu.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>
#include <immintrin.h>
#include <vector>

namespace {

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

    /* Run positions go up to INT_MAX - 1: the sums are taken unsigned,
     * whose wrap (2^32) keeps every remainder by 1024. */
    double at(int x, int y, int ch) const
    {
        const unsigned k = (unsigned)index[((unsigned)x + ch) % 1024];
        return value[((unsigned)x + 2u * (unsigned)y + k) % 1024];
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

/* Without dithering: the top bits of the source value, chosen by the
 * element types (the depths here are 8u, 16u and 32s, one type each). */
template <class TS, class TD> inline TD plainShift(TS v)
{
    if constexpr (std::is_same<TS, TD>::value)
        return v;
    else if constexpr (std::is_same<TS, int32_t>::value)
        return (TD)((uint32_t)((int64_t)v + 2147483648LL) >> (std::is_same<TD, uint8_t>::value ? 24 : 16));
    else
        return (TD)(v >> 8);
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
            const unsigned xs = (unsigned)x + (unsigned)(x % 8);
            const unsigned k = (unsigned)p.jitter->index[xs % 1024];
            b += p.jitter->value[(xs + 2u * (unsigned)y + k) % 1024] - p.c;
        }
        return v > b ? 1 : 0;
    }
    double t = p.jitter->on ? p.step * (b + p.jitter->at(x, y, ch) - p.c) : p.step * b;
    double f = std::floor(v / p.step) * p.step;
    double q = v - f > t ? f + p.step : f;
    return q > 1 ? 1 : q;
}

/* Floyd-Steinberg without jitter onto a depth of levels, the common case,
 * runs the channels of a pixel side by side in the lanes of a vector of
 * four doubles; each lane does the general path's IEEE operations in its
 * order (the build contracts nothing into fused multiply-adds), so either
 * form stores the same values.  Two exact rewrites keep the error chain
 * short: weight * (err / 16) is err * (weight / 16), as scaling by a power
 * of two is exact; and a value is read from the ring only when its row
 * reaches it, so the error from its left and the values the row passes to
 * the row below stay in registers until they are final. */
typedef double RbLanes __attribute__((vector_size(32)));
typedef int64_t RbMask __attribute__((vector_size(32)));
typedef float RbFloats __attribute__((vector_size(16)));
typedef int32_t RbInts __attribute__((vector_size(16)));

struct RbFsConst {
    RbLanes step, plain, tiny, one, w7, w3, w5, w1, scale, inverse, offset;
    RbInts mask;
    int shift;
};

/* The conversions between lanes, singles and integers: the compiler's
 * generic forms for the baseline, single instructions with AVX.  Four
 * doubles pass by address: the AVX forms and an unoptimised caller built
 * for the baseline would pass them by value in different registers. */
struct RbBaseOps {
    static void widen(RbFloats f, RbLanes* v) { *v = __builtin_convertvector(f, RbLanes); }
    static RbFloats narrow(const RbLanes* v) { return __builtin_convertvector(*v, RbFloats); }
    static RbInts trunc(const RbLanes* v) { return __builtin_convertvector(*v, RbInts); }
    /* Toward zero, as (double)(int64_t)v for |v| < 2^31. */
    static void truncate(const RbLanes* v, RbLanes* t) { *t = __builtin_convertvector(trunc(v), RbLanes); }
};

struct RbAvxOps {
    /* Unaligned moves: an unoptimised caller may place its values on
     * 16 bytes only. */
    __attribute__((target("avx"))) static void widen(RbFloats f, RbLanes* v)
    { _mm256_storeu_pd((double*)v, _mm256_cvtps_pd((__m128)f)); }
    __attribute__((target("avx"))) static RbFloats narrow(const RbLanes* v)
    { return (RbFloats)_mm256_cvtpd_ps(_mm256_loadu_pd((const double*)v)); }
    __attribute__((target("avx"))) static RbInts trunc(const RbLanes* v)
    { return (RbInts)_mm256_cvttpd_epi32(_mm256_loadu_pd((const double*)v)); }
    __attribute__((target("avx"))) static void truncate(const RbLanes* v, RbLanes* t)
    { _mm256_storeu_pd((double*)t, _mm256_round_pd(_mm256_loadu_pd((const double*)v), _MM_FROUND_TO_ZERO)); }
};

template <class Ops> inline RbLanes rbLoad(const float* p)
{
    RbFloats f;
    std::memcpy(&f, p, sizeof f);
    RbLanes v;
    Ops::widen(f, &v);
    return v;
}

template <class Ops> inline void rbStore(float* p, RbLanes v)
{
    const RbFloats f = Ops::narrow(&v);
    std::memcpy(p, &f, sizeof f);
}

/* v rounded to single precision, as the ring keeps it. */
template <class Ops> inline RbLanes rbRound(RbLanes v)
{
    RbLanes r;
    Ops::widen(Ops::narrow(&v), &r);
    return r;
}

inline RbLanes rbSelect(RbMask m, RbLanes a, RbLanes b)
{
    return (RbLanes)(((RbMask)a & m) | ((RbMask)b & ~m));
}

/* The state a row of a pass carries along: the error its next value takes
 * (7/16), and the two values of the row below that still take errors. */
struct RbFsRow {
    RbLanes carry, pend, next;
};

/* Column x of a row: r its values from column 0, four lanes a pixel, below
 * the next row's, out its stored values, nq a pixel.  kScale: the stored
 * value is the level times c.scale (times 1, plus 0, elsewhere). */
template <class Ops, bool kScale>
inline void rbFsColumn(const RbFsConst& c, RbFsRow& s, const float* r, float* below, int32_t* out,
                       int64_t x, int nq)
{
    /* A value plus 0 is the value, so column 0 takes no carry. */
    const RbLanes val = rbRound<Ops>(rbLoad<Ops>(r + 4 * x) + s.carry);
    const RbLanes quotient = val / c.step;
    RbLanes f;
    Ops::truncate(&quotient, &f);
    f *= c.step;
    const RbMask up = (val - f) > c.plain;
    const RbMask lo = val < c.tiny, hi = val >= c.one;
    const RbLanes lev = (RbLanes)((RbMask)rbSelect(hi, c.one, f + (RbLanes)((RbMask)c.step & up)) & ~lo);
    const RbLanes err = (RbLanes)((RbMask)(val - lev) & ~(lo | hi));
    const RbLanes scaled = kScale ? lev * c.scale : lev * c.scale * c.inverse + c.offset;
    const RbInts stored = (Ops::trunc(&scaled) & c.mask) >> c.shift;
    std::memcpy(out + (size_t)nq * x, &stored, sizeof stored);
    s.carry = err * c.w7;
    rbStore<Ops>(below + 4 * (x - 1), s.pend + err * c.w3);
    s.pend = rbRound<Ops>(s.next + err * c.w5);
    s.next = rbRound<Ops>(rbLoad<Ops>(below + 4 * (x + 1)) + err * c.w1);
}

/* N rows of a pass side by side, each two columns behind the row above:
 * ring[i] is row i's values, ring[N] the row below the pass, out[i] row
 * i's stored values.  Built into each caller whole (flatten), so that the
 * AVX caller takes the AVX conversions. */
template <class Ops, bool kScale, int N>
inline void rbFsPass(const RbFsConst& c, float* const* ring, int32_t* const* out, int w, int nq)
{
    RbFsRow row[N];
    for (int i = 0; i < N; i++) {
        row[i].carry = RbLanes{0, 0, 0, 0};
        row[i].pend = row[i].carry;
        row[i].next = rbLoad<Ops>(ring[i + 1]);
    }
    /* Where a row starts or ends, rows ahead of it or behind it rest; in
     * between every row takes a column and none ends. */
    auto edge = [&](int64_t k) {
#pragma GCC unroll 8
        for (int i = 0; i < N; i++) {
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): i < N, rows of one pass
            const int64_t x = k - 2 * i;
            if (x < 0 || x >= w) continue;
            rbFsColumn<Ops, kScale>(c, row[i], ring[i], ring[i + 1], out[i], x, nq);
            /* The row below starts on its last value two columns on. */
            if (x == w - 1) rbStore<Ops>(ring[i + 1] + 4 * x, row[i].pend);
        }
    };
    const int lead = std::min(2 * (N - 1), w - 1), trail = std::max(lead, w - 1);
    /* The last rows' columns run on past a row INT_MAX wide. */
    int64_t k = 0;
    for (; k < lead; k++) edge(k);
    for (; k < trail; k++) {
#pragma GCC unroll 8
        for (int i = 0; i < N; i++)
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): i < N, rows of one pass
            rbFsColumn<Ops, kScale>(c, row[i], ring[i], ring[i + 1], out[i], k - 2 * i, nq);
    }
    // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): N rows of one pass
    for (; k < (int64_t)w + 2 * (N - 1); k++) edge(k);
}

/* Without AVX the rows of a pass run one after the other, each a pass of
 * its own: a row's values are final when the row below reads them, in this
 * order as in the staggered one, so the stored values are the same; only
 * the AVX form, which this library meets almost everywhere, keeps a pass
 * for every row count. */
template <bool kScale> __attribute__((flatten))
void rbFsPassBase(const RbFsConst& c, float* const* ring, int32_t* const* out, int w, int nq, int n)
{
    for (int i = 0; i < n; i++) rbFsPass<RbBaseOps, kScale, 1>(c, ring + i, out + i, w, nq);
}

template <bool kScale, int N> __attribute__((target("avx"), flatten))
void rbFsPassAvx(const RbFsConst& c, float* const* ring, int32_t* const* out, int w, int nq)
{
    rbFsPass<RbAvxOps, kScale, N>(c, ring, out, w, nq);
}

typedef void (*RbFsPassFn)(const RbFsConst&, float* const*, int32_t* const*, int, int);

/* The AVX pass of n rows (1 to kRbFsRows). */
const int kRbFsRows = 8;

template <bool kScale, int... N> RbFsPassFn rbFsPassAvxOf(int n, std::integer_sequence<int, N...>)
{
    static const RbFsPassFn wide[] = {rbFsPassAvx<kScale, N + 1>...};
    return wide[n - 1];
}

/* The pass of n rows over ring[0 .. n] into out[0 .. n - 1]. */
template <bool kScale>
void rbFsPassRun(bool avx, const RbFsConst& c, float* const* ring, int32_t* const* out, int w, int nq, int n)
{
    if (avx)
        rbFsPassAvxOf<kScale>(n, std::make_integer_sequence<int, kRbFsRows>())(c, ring, out, w, nq);
    else
        rbFsPassBase<kScale>(c, ring, out, w, nq, n);
}

/* Error diffusion over the region (w x h), all reduced channels together,
 * a pass of kPass rows at a time.  The values on [0, 1] live in a ring of
 * size / 2 + kPass rows (5 for Floyd-Steinberg's 3 x 3, 6 for the 5 x 5
 * kernels), four lanes a pixel (channel position q in lane q; the lanes of
 * channels not reduced stay 0), and the stored values in kPass rows of nq
 * a pixel (every row when the stores may ask for rows out of order): a row
 * enters the ring as the source's values and takes the errors of the rows
 * above it until it is quantised.  Each quantised value passes val - level
 * on to the kernel's non-zero taps as t = (float)(t + weight * err /
 * divisor), in the order of the kernel's rows and columns, so every value
 * sees the same additions in the same order as over a whole-image buffer.
 * Rows of the ring reach past both ends by size / 2 pixels, which take the
 * taps that fall outside the region and are never read. */
struct Tap {
    int r, j, w;
};

class Diffusion {
public:
    Diffusion(const Params& p, const Kernel& k, vk::RowReader& reader, vk::Rect region,
              const std::vector<int>& srcChannels, std::vector<int> dstChannels, bool whole,
              int pixelChannels)
        : p_(p), reader_(reader), region_(region), sch_(srcChannels), dch_(std::move(dstChannels)),
          whole_(whole), store_(p.src, p.dst), pixelChannels_(pixelChannels)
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
        lanes_ = &k == &kFloydSteinberg && !p.jitter->on && p.dst != VEK_DEPTH_1U;
        inverse_ = 1.0 / divisor_;
        const int w = region_.w;
        nq_ = (int)dch_.size();
        pitch_ = 4 * ((size_t)w + 2 * (size_t)half_);
        ring_.assign((size_t)(half_ + kPass) * pitch_, 0.0f);
        /* A lane pass writes four stored values a pixel, the last past the
         * row's end. */
        outPitch_ = (size_t)nq_ * w + 4;
        out_.assign(outPitch_ * (whole_ ? region_.h : kPass), 0);
        row_.resize(w);
        if (p.src == VEK_DEPTH_8U && w > 0) {
            for (int b = 0; b < 256; b++) unit8_[b] = (float)unit(p, b);
            bytes_.resize((size_t)std::max(pixelChannels, 1) * w);
        } else {
            unit8_.clear();
        }
        if (lanes_) {
            const double step = p.step;
            auto all = [](double v) { return RbLanes{v, v, v, v}; };
            fs_ = {all(step), all(step / 2), all(kTiny), all(1), all(0.4375), all(0.1875),
                   all(0.3125), all(0.0625), all(store_.scale), all(store_.inverse),
                   all(store_.offset), RbInts{}, store_.shift};
            fs_.mask = RbInts{0, 0, 0, 0} + (int32_t)store_.mask;
            avx_ = vk::cpuHas(vk::CpuUnit::Avx);
        }
    }

    /* Stored values of row y (nq a pixel, from x = 0).  Rows are asked for
     * in raster order, or anything once whole() ran; NULL once the source
     * could not be read. */
    const int32_t* stored(int y)
    {
        while (next_ <= y && !failed_) step();
        if (failed_) return nullptr;
        return outRow(y);
    }

    /* Every row at once (when stores may ask for rows in any order). */
    bool whole()
    {
        while (next_ < region_.h && !failed_) step();
        return !failed_;
    }

private:
    /* The rows below a region's last one count past INT_MAX at the end of
     * an image INT_MAX high. */
    float* ringRow(int64_t y) { return ring_.data() + (size_t)(y % (half_ + kPass)) * pitch_ + 4 * (size_t)half_; }

    int32_t* outRow(int y) { return out_.data() + (size_t)(whole_ ? y : y % kPass) * outPitch_; }

    /* Row y of the source into the ring, as values on [0, 1]. */
    bool load(int y)
    {
        float* v = ringRow(y);
        const int w = region_.w, sy = region_.y + y;
        if (!unit8_.empty() && pixelChannels_ > 0) {
            /* 8u pixels whole, each value through the table. */
            if (!reader_.readPixels(sy, region_.x, w, bytes_.data())) return false;
            for (int q = 0; q < nq_; q++) {
                if (dch_[q] == 3) continue;
                const uint8_t* b = bytes_.data() + sch_[q];
                for (int64_t x = 0; x < w; x++) v[4 * x + q] = unit8_[b[(size_t)pixelChannels_ * x]];
            }
            return true;
        }
        for (int q = 0; q < nq_; q++) {
            if (dch_[q] == 3) continue;
            if (!reader_.read(sy, region_.x, w, sch_[q], row_.data())) return false;
            for (int64_t x = 0; x < w; x++) v[4 * x + q] = (float)unit(p_, row_[x]);
        }
        return true;
    }

    /* One pass: the next kPass rows (fewer at the end). */
    void step()
    {
        const int y = next_, n = std::min(kPass, region_.h - y);
        /* The rows below the last pass end past INT_MAX in an image INT_MAX
         * high. */
        while (loaded_ < std::min<int64_t>(region_.h, (int64_t)y + n + half_))
            if (!load(loaded_++)) { failed_ = true; return; }
        const bool bits = p_.dst == VEK_DEPTH_1U;
        if (lanes_)
            lanePass(y, n);
        else if (p_.jitter->on)
            bits ? run<true, true>(y, n) : run<false, true>(y, n);
        else
            bits ? run<true, false>(y, n) : run<false, false>(y, n);
        next_ += n;
    }

    void lanePass(int y, int n)
    {
        float* ring[kPass + 1];
        int32_t* out[kPass];
        for (int i = 0; i <= n; i++) ring[i] = ringRow((int64_t)y + i);
        for (int i = 0; i < n; i++) out[i] = outRow(y + i);
        static_assert(kPass <= kRbFsRows, "a lane pass for every row count");
        /* A level times the scale, times 1 and plus 0, is the level times
         * the scale. */
        const bool scaleOnly = store_.inverse == 1 && store_.offset == 0;
        if (scaleOnly)
            rbFsPassRun<true>(avx_, fs_, ring, out, region_.w, nq_, n);
        else
            rbFsPassRun<false>(avx_, fs_, ring, out, region_.w, nq_, n);
    }

    /* Rows y .. y + n - 1 side by side, each 2 * (size / 2) columns behind
     * the row above: by then that row has passed on every error that
     * reaches the values it takes or adds to, so each value still sees its
     * additions in raster order; and the chains of errors of the rows and
     * channels, being independent, overlap. */
    template <bool kBits, bool kJitter> void run(int y, int n)
    {
        const int w = region_.w, nq = nq_, lag = 2 * half_;
        const int nt = (int)taps_.size();
        const Jitter& jit = *p_.jitter;
        const double step = p_.step, plain = kBits ? 0.5 : p_.step / 2;
        const double up[2] = {0, step};
        float* rows[kPass][3];
        int32_t* out[kPass];
        for (int i = 0; i < n; i++) {
            for (int r = 0; r <= half_; r++) rows[i][r] = ringRow((int64_t)y + i + r);
            out[i] = outRow(y + i);
        }
        auto one = [&](int i, int q, int x) {
            const int yy = y + i;
            double e;
            if constexpr (kJitter)
                e = kBits ? jit.value[((unsigned)x + 2u * (unsigned)yy + (unsigned)jit.index[x % 1024])
                                      % 1024]
                          : jit.at(x, yy, dch_[q]);
            else
                e = plain;
            float* const* row = rows[i];
            float* const at = row[0] + 4 * (int64_t)x + q;
            double val = *at, lev;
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
            out[i][(size_t)nq * x + q] = (int32_t)store_(lev);
            double err = val - lev;
            if (err == 0) return;
            if (pow2_)
                for (int t = 0; t < nt; t++) {
                    float& v = row[taps_[t].r][4 * (taps_[t].j + (int64_t)x) + q];
                    v = (float)(v + taps_[t].w * err * inverse_);
                }
            else
                for (int t = 0; t < nt; t++) {
                    float& v = row[taps_[t].r][4 * (taps_[t].j + (int64_t)x) + q];
                    v = (float)(v + taps_[t].w * err / divisor_);
                }
        };
        /* The last rows' columns run on past a row INT_MAX wide. */
        // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): lag from a 5 x 5 kernel at most, n rows of one pass
        for (int64_t k = 0; k < (int64_t)w + lag * (n - 1); k++)
            for (int i = 0; i < n; i++) {
                // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): lag from a 5 x 5 kernel at most, n rows of one pass
                const int64_t x = k - i * lag;
                if (x < 0 || x >= w) continue;
                for (int q = 0; q < nq; q++)
                    if (dch_[q] != 3) one(i, q, (int)x);
            }
    }

    static constexpr int kPass = 4;
    const Params& p_;
    vk::RowReader& reader_;
    vk::Rect region_;
    const std::vector<int>& sch_;
    std::vector<int> dch_;
    bool whole_;
    const Store store_;
    int divisor_ = 0, half_ = 0, nq_ = 0;
    /* Four lanes a pixel: a ring row of a region 2^29 pixels wide passes
     * what an int counts. */
    size_t pitch_ = 0, outPitch_ = 0;
    bool pow2_ = false, lanes_ = false, avx_ = false;
    double inverse_ = 0;
    RbFsConst fs_{};
    std::vector<Tap> taps_;
    std::vector<float> ring_;
    std::vector<int32_t> out_;
    std::vector<double> row_;
    /* An 8u source's values on [0, 1] by value (empty for other depths);
     * the pixels of a row of a source of pixel order of pixelChannels_
     * channels (0 for plane order). */
    std::vector<float> unit8_ = std::vector<float>(256);
    int pixelChannels_;
    std::vector<uint8_t> bytes_;
    int next_ = 0, loaded_ = 0;
    bool failed_ = false;
};

/* Stored 8u values (0 to 255) into bytes, 16 at a time: the saturating
 * packs leave them as they are.  Returns how many it stored. */
int rbNarrow8(const int32_t* o, uint8_t* d, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m128i* v = (const __m128i*)(o + i);
        const __m128i lo = _mm_packs_epi32(_mm_loadu_si128(v), _mm_loadu_si128(v + 1));
        const __m128i hi = _mm_packs_epi32(_mm_loadu_si128(v + 2), _mm_loadu_si128(v + 3));
        _mm_storeu_si128((__m128i*)(d + i), _mm_packus_epi16(lo, hi));
    }
    return i;
}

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
VEK_ENTRY {
    vk::Call call("vekReduceBits");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    const int sd = srcImage->depth, dd = dstImage->depth;
    if (sd != VEK_DEPTH_8U && sd != VEK_DEPTH_16U && sd != VEK_DEPTH_32S) {
        VEK_REFUSE(call, "srcImage->depth must be 8u, 16u or 32s");
        return;
    }
    if (rank(dd) < 0 || rank(dd) > rank(sd)) {
        VEK_REFUSE(call, "dstImage->depth must be 1u or an integer depth not deeper than the source's");
        return;
    }
    if (!walk.sameOrder() || !walk.sameChannels()) return;
    if (srcImage->nChannels != dstImage->nChannels) {
        VEK_REFUSE(call, "srcImage->nChannels != dstImage->nChannels");
        return;
    }
    if (dd == VEK_DEPTH_1U && walk.op(1).channels.size() != 1) {
        VEK_REFUSE(call, "a 1u destination has one channel");
        return;
    }
    if (!validDither(ditherType)) {
        VEK_REFUSE(call, "ditherType is none of the VEK_DITHER_ codes");
        return;
    }
    if (noise < 0 || noise > 100) {
        VEK_REFUSE(call, "noise must lie between 0 and 100");
        return;
    }
    if (ditherType != VEK_DITHER_NONE && levels < 2) {
        VEK_REFUSE(call, "levels must be 2 or more");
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
                        sch, std::vector<int>(dch.begin(), dch.begin() + (long)nq), anyOrder,
                        srcImage->dataOrder == VEK_DATA_ORDER_PIXEL || srcImage->nChannels == 1
                            ? srcImage->nChannels : 0);
    if (kernel && w > 0 && h > 0 && anyOrder && !diffusion.whole()) return;

    const Store store(sd, dd);
    if (dd == VEK_DEPTH_1U) {
        walk.elements([&](vk::Elem& e) {
            double v = unit(p, e.in(0));
            if (kernel) {
                const int32_t* out = diffusion.stored(e.y);
                if (out) e.setBits(out[e.x]);
            } else {
                e.setBits(store(ditherType == VEK_DITHER_BAYER ? ordered(p, v, e.x, e.y, 0) : v > 0.5 ? 1 : 0));
            }
        });
        return;
    }
    if (kernel) {
        /* Whole interleaved rows where the walk allows; a fourth channel
         * keeps its values. */
        const int nqi = (int)nq;
        walk.spans([&](const vk::Span& s) {
            if (s.q >= 0 && dch[s.q] == 3) return;
            const int32_t* out = diffusion.stored(s.y);
            if (!out) return;
            vk::byDepth<false>(dd, [&](auto zd) {
                using TD = decltype(zd);
                vk::Ptr<TD> d = (vk::Ptr<TD>)s.p[1];
                const int64_t ds = s.step[1];
                if (s.q >= 0) {
                    const int32_t* o = out + (size_t)nqi * s.x + s.q;
                    for (int i = 0; i < s.n; i++) d[i * ds] = (TD)o[(size_t)nqi * i];
                } else if (nqi < 4 || dch[3] != 3) {
                    const int32_t* o = out + (size_t)nqi * s.x;
                    int i = 0;
                    if constexpr (std::is_same<TD, uint8_t>::value)
                        if (ds == 1) i = rbNarrow8(o, (uint8_t*)d, s.n);
                    for (; i < s.n; i++) d[i * ds] = (TD)o[i];
                } else {
                    const int32_t* o = out + (size_t)nqi * s.x;
                    for (int i = 0; i < s.n; i++)
                        if (i % 4 != 3) d[i * ds] = (TD)o[i];
                }
            });
        }, vk::kSpanMerge);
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
            if (ditherType == VEK_DITHER_BAYER) {
                for (int i = 0; i < s.n; i++)
                    d[i * ds] = (TD)store(ordered(p, unit(p, (double)a[i * as]), s.x + i, s.y, dch[s.q]));
            } else {
                for (int i = 0; i < s.n; i++) d[i * ds] = plainShift<TS, TD>(a[i * as]);
            }
        });
    }, vk::kSpanChannels);
} VEK_EXIT

} // extern "C"
