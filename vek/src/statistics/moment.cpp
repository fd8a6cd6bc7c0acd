/*
 * moment.cpp - spatial, central and normalized moments of one channel of an
 * image region, up to order 3.
 *
 * 8u to 16s take exact integer sums in one pass (see momExactSums).  The
 * other depths take two passes over the region: the first finds the mass
 * and the centroid, the second the spatial and central sums.  Each span
 * is one row of the region: a typed loop sums v * t^a (a = 0..3) along
 * it, t the column, or the column less the centroid; the row's power of y
 * (or y - yc) then multiplies those four sums into the tables.
 */
#include <immintrin.h>

#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/cpu.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace {

/* rowPowers (below) of n contiguous 32f values: each product as the
 * element loop takes it, summed in eight lanes (two vectors of four
 * doubles a power) and then across them. */
__attribute__((target("avx2"))) void rowPowersFloat(vk::CPtr<float> p, int n, double t0,
                                                    int order, double* out)
{
    __m256d a[4][2];
    for (auto& v : a) v[0] = v[1] = _mm256_setzero_pd();
    int i = 0;
    for (; i + 8 <= n; i += 8) {
        const __m256 f = _mm256_loadu_ps((const float*)(p + i));
        const __m256d v[2] = {_mm256_cvtps_pd(_mm256_castps256_ps128(f)),
                              _mm256_cvtps_pd(_mm256_extractf128_ps(f, 1))};
        for (int h = 0; h < 2; h++) {
            /* t0 + i itself, as the element loop forms it */
            const __m256d th = _mm256_add_pd(_mm256_set1_pd(t0),
                                             _mm256_add_pd(_mm256_set1_pd((double)i),
                                                           _mm256_setr_pd(4 * h, 4 * h + 1, 4 * h + 2, 4 * h + 3)));
            const __m256d vt = _mm256_mul_pd(v[h], th);
            a[0][h] = _mm256_add_pd(a[0][h], v[h]);
            a[1][h] = _mm256_add_pd(a[1][h], vt);
            if (order > 1) {
                const __m256d vt2 = _mm256_mul_pd(vt, th);
                a[2][h] = _mm256_add_pd(a[2][h], vt2);
                a[3][h] = _mm256_add_pd(a[3][h], _mm256_mul_pd(vt2, th));
            }
        }
    }
    for (int k = 0; k < 4; k++) {
        alignas(32) double l[8];
        _mm256_store_pd(l, a[k][0]);
        _mm256_store_pd(l + 4, a[k][1]);
        double sum = 0;
        for (double x : l) sum += x;
        out[k] = sum;
    }
    for (; i < n; i++) {
        const double v = (double)p[i], tt = t0 + i;
        const double vt = v * tt, vt2 = vt * tt;
        out[0] += v;
        out[1] += vt;
        if (order > 1) {
            out[2] += vt2;
            out[3] += vt2 * tt;
        }
    }
    if (order <= 1) out[2] = out[3] = 0;
}

/* out[a] := sum over the span's pixels i of v * (t0 + i)^a, a = 0..order,
 * v being channel c of pixel i. */
template <class T>
void rowPowers(const vk::Span& s, int c, double t0, int order, double* out)
{
    vk::CPtr<T> p = (vk::CPtr<T>)s.p[0] + c * s.cstep[0];
    const int64_t step = s.step[0];
    if constexpr (std::is_same<T, float>::value)
        if (step == 1 && vk::cpuHas(vk::CpuUnit::Avx2)) {
            rowPowersFloat(p, s.n, t0, order, out);
            return;
        }
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    if (order <= 1) {
        for (int i = 0; i < s.n; i++) {
            double v = (double)p[i * step];
            s0 += v;
            s1 += v * (t0 + i);
        }
    } else {
        for (int i = 0; i < s.n; i++) {
            double v = (double)p[i * step], t = t0 + i;
            double vt = v * t, vt2 = vt * t;
            s0 += v;
            s1 += vt;
            s2 += vt2;
            s3 += vt2 * t;
        }
    }
    out[0] = s0;
    out[1] = s1;
    out[2] = s2;
    out[3] = s3;
}

/* Adds a row's column sums, weighted by the powers of its row coordinate. */
void addRow(double table[4][4], const double* col, double yt)
{
    double yp[4] = {1, yt, yt * yt, yt * yt * yt};
    for (int m = 0; m <= 3; m++)
        for (int n = 0; m + n <= 3; n++) table[m][n] += col[m] * yp[n];
}

/* ---- exact sums for 8u, 8s, 16u and 16s ---------------------------------
 *
 * The sums of v * X^a * Y^b (a + b <= 3; X, Y the column and row within
 * the region) are integers: each span is cut into chunks short enough for
 * 32-bit lanes, the chunk's sums are taken eight pixels a step by running
 * sums, shifted to the region's columns in 128 bits and weighted by the
 * row's powers.  The raw and central moments follow from those sums in
 * 256-bit integers, each rounded to double once (the central ones as one
 * exact numerator over one exact power of the mass). */

typedef __int128 MomI128;

/* A signed 256-bit integer, two's complement in four 64-bit limbs, low
 * first: enough for the central numerators of the regions momFits()
 * admits. */
struct MomWide {
    uint64_t w[4] = {0, 0, 0, 0};

    MomWide() = default;
    MomWide(MomI128 v)
    {
        w[0] = (uint64_t)v;
        w[1] = (uint64_t)(v >> 64);
        w[2] = w[3] = v < 0 ? ~(uint64_t)0 : 0;
    }
    bool negative() const { return (int64_t)w[3] < 0; }
    bool zero() const { return (w[0] | w[1] | w[2] | w[3]) == 0; }
};

MomWide momAdd(const MomWide& a, const MomWide& b)
{
    MomWide r;
    unsigned __int128 carry = 0;
    for (int i = 0; i < 4; i++) {
        carry += (unsigned __int128)a.w[i] + b.w[i];
        r.w[i] = (uint64_t)carry;
        carry >>= 64;
    }
    return r;
}

/* a * b modulo 2^256: the signed product wherever it fits. */
MomWide momMul(const MomWide& a, const MomWide& b)
{
    MomWide r;
    for (int i = 0; i < 4; i++) {
        unsigned __int128 carry = 0;
        for (int j = 0; i + j < 4; j++) {
            carry += (unsigned __int128)a.w[i] * b.w[j] + r.w[i + j];
            r.w[i + j] = (uint64_t)carry;
            carry >>= 64;
        }
    }
    return r;
}

MomWide momNeg(const MomWide& a)
{
    MomWide r;
    for (int i = 0; i < 4; i++) r.w[i] = ~a.w[i];
    return momAdd(r, MomWide(1));
}

/* The nearest double (ties to even). */
double momToDouble(const MomWide& a)
{
    const bool neg = a.negative();
    const MomWide m = neg ? momNeg(a) : a;
    int top = 3;
    while (top > 0 && m.w[top] == 0) top--;
    if (top == 0) return neg ? -(double)m.w[0] : (double)m.w[0];
    /* the 64 bits below the highest set bit, and a sticky bit for the rest
     * (64 bits carry the 53 kept, the rounding bit and more) */
    const int lz = __builtin_clzll(m.w[top]);
    uint64_t hi = lz ? (m.w[top] << lz) | (m.w[top - 1] >> (64 - lz)) : m.w[top];
    uint64_t rest = lz ? m.w[top - 1] << lz : 0;
    for (int i = top - 2; i >= 0; i--) rest |= m.w[i];
    hi |= rest != 0;
    const double d = std::ldexp((double)hi, 64 * (top - 1) + (64 - lz));
    return neg ? -d : d;
}

/* The binomial coefficients C(n, k) for n <= 3. */
const int kMomBinom[4][4] = {{1, 0, 0, 0}, {1, 1, 0, 0}, {1, 2, 1, 0}, {1, 3, 3, 1}};

/* Eight elements of T from p as two vectors of four 32-bit values: 8-bit
 * elements first widened to 16 bits, then 16 bits to 32. */
template <class T> inline void momLoad8(vk::CPtr<T> p, __m128i& lo, __m128i& hi)
{
    constexpr bool kSigned = std::is_signed<T>::value;
    __m128i v;
    if constexpr (sizeof(T) == 1) {
        v = _mm_loadl_epi64((const __m128i*)p);
        v = kSigned ? _mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8)
                    : _mm_unpacklo_epi8(v, _mm_setzero_si128());
    } else {
        v = _mm_loadu_si128((const __m128i*)p);
    }
    if constexpr (kSigned) {
        lo = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
        hi = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
    } else {
        lo = _mm_unpacklo_epi16(v, _mm_setzero_si128());
        hi = _mm_unpackhi_epi16(v, _mm_setzero_si128());
    }
}

/* Pixels per chunk: the running sums' 32-bit lanes hold at most
 * |v| * C(steps + 3, 4) < 2^31 (8-bit: 64 steps, 16-bit: 16). */
template <class T> constexpr int momChunkOf() { return sizeof(T) == 1 ? 512 : 128; }

/* g[a] += sum over i < n of v[i] * i^a, a = 0..3, n <= momChunkOf<T>().  Lane l of step s holds pixel
 * 8s + l (the last step padded with zeros); four running sums over the steps from the last give each pixel
 * the weights C(r + k, k), r = steps - 1 - s, turned back into powers of r
 * and then of i = 8 (steps - 1) + l - 8r. */
template <class T> void momChunkSums(vk::CPtr<T> v, int n, int64_t g[4])
{
    const int steps = (n + 7) / 8, full = n / 8;
    __m128i a0l = _mm_setzero_si128(), a1l = a0l, a2l = a0l, a3l = a0l;
    __m128i a0h = a0l, a1h = a0l, a2h = a0l, a3h = a0l;
    T last[8] = {};
    for (int i = full * 8; i < n; i++) last[i - full * 8] = v[i];
    for (int s = 0; s < steps; s++) {
        __m128i lo, hi;
        momLoad8<T>(s < full ? v + 8 * s : (vk::CPtr<T>)last, lo, hi);
        a0l = _mm_add_epi32(a0l, lo);
        a0h = _mm_add_epi32(a0h, hi);
        a1l = _mm_add_epi32(a1l, a0l);
        a1h = _mm_add_epi32(a1h, a0h);
        a2l = _mm_add_epi32(a2l, a1l);
        a2h = _mm_add_epi32(a2h, a1h);
        a3l = _mm_add_epi32(a3l, a2l);
        a3h = _mm_add_epi32(a3h, a2h);
    }
    alignas(16) int32_t a[4][8];
    _mm_store_si128((__m128i*)a[0], a0l);
    _mm_store_si128((__m128i*)(a[0] + 4), a0h);
    _mm_store_si128((__m128i*)a[1], a1l);
    _mm_store_si128((__m128i*)(a[1] + 4), a1h);
    _mm_store_si128((__m128i*)a[2], a2l);
    _mm_store_si128((__m128i*)(a[2] + 4), a2h);
    _mm_store_si128((__m128i*)a[3], a3l);
    _mm_store_si128((__m128i*)(a[3] + 4), a3h);
    for (int l = 0; l < 8; l++) {
        /* C(r+1,1) = r + 1, 2 C(r+2,2) = r^2 + 3r + 2,
         * 6 C(r+3,3) = r^3 + 6r^2 + 11r + 6 */
        const int64_t q0 = a[0][l], q1 = a[1][l] - q0;
        const int64_t q2 = 2 * (int64_t)a[2][l] - 3 * q1 - 2 * q0;
        const int64_t q3 = 6 * (int64_t)a[3][l] - 6 * q2 - 11 * q1 - 6 * q0;
        const int64_t c = 8 * (int64_t)(steps - 1) + l;
        g[0] += q0;
        g[1] += c * q0 - 8 * q1;
        g[2] += c * c * q0 - 16 * c * q1 + 64 * q2;
        g[3] += c * c * c * q0 - 24 * c * c * q1 + 192 * c * q2 - 512 * q3;
    }
}

/* Whether the exact sums hold the region: every sum in 128 bits and every
 * central numerator in 256. */
bool momFits(int w, int h)
{
    return w <= (1 << 18) && h <= (1 << 18) && (int64_t)w * h <= ((int64_t)1 << 32);
}

/* sums[a][b] := sum over the region of v * X^a * Y^b, a + b <= 3, channel
 * c of every span. */
template <class T>
void momExactSums(vk::Walk& walk, int c, MomI128 sums[4][4])
{
    constexpr int kChunk = momChunkOf<T>();
    T buf[kChunk];
    walk.spans([&](const vk::Span& s) {
        vk::CPtr<T> p = (vk::CPtr<T>)s.p[0] + c * s.cstep[0];
        const int64_t step = s.step[0];
        MomI128 row[4] = {0, 0, 0, 0};
        for (int off = 0; off < s.n; off += kChunk) {
            const int n = std::min(kChunk, s.n - off);
            vk::CPtr<T> v = buf;
            if (step == 1) v = p + off;
            else
                for (int i = 0; i < n; i++) buf[i] = p[(off + i) * step];
            int64_t g[4] = {0, 0, 0, 0};
            momChunkSums<T>(v, n, g);
            /* to the region's columns: X = x0 + i */
            const MomI128 x0 = (MomI128)s.x + off;
            const MomI128 xp[4] = {1, x0, x0 * x0, x0 * x0 * x0};
            for (int a = 0; a <= 3; a++)
                for (int k = 0; k <= a; k++) row[a] += kMomBinom[a][k] * xp[a - k] * g[k];
        }
        const MomI128 y = s.y;
        const MomI128 yp[4] = {1, y, y * y, y * y * y};
        for (int a = 0; a <= 3; a++)
            for (int b = 0; a + b <= 3; b++) sums[a][b] += row[a] * yp[b];
    }, vk::kSpanPixels);
}

/* sum over a <= p, b <= q of C(p, a) C(q, b) x0^(p-a) y0^(q-b)
 * scale^(a+b) sums[a][b]: the sum of v (x0 + scale X)^p (y0 + scale Y)^q
 * from the sums of v X^a Y^b, exactly. */
MomWide momShifted(const MomI128 sums[4][4], MomI128 x0, MomI128 y0, MomI128 scale, int p, int q)
{
    auto powers = [](MomI128 v, MomWide out[4]) {
        out[0] = MomWide(1);
        for (int i = 1; i <= 3; i++) out[i] = momMul(out[i - 1], MomWide(v));
    };
    MomWide xp[4], yp[4], sp[4], total;
    powers(x0, xp);
    powers(y0, yp);
    powers(scale, sp);
    for (int a = 0; a <= p; a++)
        for (int b = 0; b <= q; b++) {
            MomWide t = momMul(momMul(xp[p - a], yp[q - b]), momMul(sp[a + b], MomWide(sums[a][b])));
            total = momAdd(total, momMul(t, MomWide((MomI128)(kMomBinom[p][a] * kMomBinom[q][b]))));
        }
    return total;
}

/* The moments of the region at (rx, ry) of area pixels from its exact
 * sums: the raw ones about the image's origin, the central ones about the
 * centroid, (sums about the origin) / mass, or / area for a region of no
 * mass.  mu is left alone for an empty region. */
void momFromSums(const MomI128 sums[4][4], int rx, int ry, int64_t area, double m[4][4],
                 double mu[4][4])
{
    for (int p = 0; p <= 3; p++)
        for (int q = 0; p + q <= 3; q++)
            m[p][q] = momToDouble(momShifted(sums, rx, ry, 1, p, q));
    const MomI128 mass = sums[0][0];
    const MomI128 den = mass != 0 ? mass : (MomI128)area;
    if (den == 0) return;
    /* The centroid less the region's corner is (ex / den, ey / den), so
     * mu(p, q) den^(p+q) = sum of v (den X - ex)^p (den Y - ey)^q. */
    const MomI128 ex = sums[1][0] + (MomI128)rx * (mass - den);
    const MomI128 ey = sums[0][1] + (MomI128)ry * (mass - den);
    MomWide dp = MomWide(1);
    for (int k = 0; k <= 3; k++) {
        for (int p = 0; p <= k; p++) {
            const double num = momToDouble(momShifted(sums, -ex, -ey, den, p, k - p));
            mu[p][k - p] = k == 0 ? num : num / momToDouble(dp);
        }
        dp = momMul(dp, MomWide(den));
    }
}

bool orderOk(vk::Call& call, int m, int n)
{
    if (m < 0 || n < 0 || m > 3 || n > 3 || m + n > 3) {
        VEK_RAISE(call, vk::kStsBadArg, "the order m + n is not within 0 to 3");
        return false;
    }
    return true;
}

/* The moments of image into state; false when the call was refused. */
bool computeMoments(vk::Call& call, const VekImage* image, VekMomentState* state)
{
    vk::Walk walk(call);
    if (walk.source(image, "srcImage") < 0) return false;
    if (image->nChannels > 1 && image->roi && image->roi->coi == 0) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->roi->coi == 0 on an image of several channels");
        return false;
    }
    /* The mask only limits the region's size; its bits are not read. */
    walk.masksOf(0);
    vk::Rect r = vk::regionOf(image);
    int w = r.w, h = r.h;
    if (image->maskROI) {
        if (!vk::checkHeader(call, image->maskROI, "srcImage->maskROI")) return false;
        vk::Rect mr = vk::regionOf(image->maskROI);
        w = std::min(w, mr.w);
        h = std::min(h, mr.h);
        walk.limit(w, h);
    }
    const int c = image->roi && image->roi->coi > 0 ? image->roi->coi - 1 : 0;
    const int depth = image->depth;
    double sums[4][4], central[4][4];
    std::memset(sums, 0, sizeof sums);
    std::memset(central, 0, sizeof central);

    if (depth != VEK_DEPTH_1U && depth != VEK_DEPTH_32S && depth != VEK_DEPTH_32F
        && momFits(std::max(w, 0), std::max(h, 0))) {
        MomI128 exact[4][4] = {};
        vk::byDepth<false>(depth, [&](auto zero) {
            using T = decltype(zero);
            if constexpr (sizeof(T) <= 2) momExactSums<T>(walk, c, exact);
        });
        if (call.failed) return false;
        momFromSums(exact, r.x, r.y, (int64_t)std::max(w, 0) * std::max(h, 0), sums, central);
        central[1][0] = central[0][1] = 0;
        std::memcpy(state->m, sums, sizeof sums);
        std::memcpy(state->mu, central, sizeof central);
        return true;
    }

    /* First pass: mass and the first-order sums. */
    double mass = 0, sx = 0, sy = 0;
    if (depth == VEK_DEPTH_1U) {
        walk.pixels([&](vk::Pix& p) {
            if (p.bits(0, 0) == 0) return;
            mass += 1;
            sx += r.x + p.x;
            sy += r.y + p.y;
        });
    } else {
        walk.spans([&](const vk::Span& s) {
            double col[4] = {0, 0, 0, 0};
            vk::byDepth(depth, [&](auto zero) {
                rowPowers<decltype(zero)>(s, c, r.x + s.x, 1, col);
            });
            mass += col[0];
            sx += col[1];
            sy += col[0] * (r.y + s.y);
        }, vk::kSpanPixels);
    }
    if (call.failed) return false;
    double area = (double)std::max(w, 0) * std::max(h, 0);
    if (std::fabs(mass) < DBL_MIN) mass = area;
    const double xc = mass != 0 ? sx / mass : 0;
    const double yc = mass != 0 ? sy / mass : 0;

    /* Second pass: every spatial and central sum. */
    if (depth == VEK_DEPTH_1U) {
        walk.pixels([&](vk::Pix& p) {
            if (p.bits(0, 0) == 0) return;
            double x = r.x + p.x, y = r.y + p.y;
            double one[4] = {1, x, x * x, x * x * x};
            double dx = x - xc;
            double cone[4] = {1, dx, dx * dx, dx * dx * dx};
            addRow(sums, one, y);
            addRow(central, cone, y - yc);
        });
    } else {
        walk.spans([&](const vk::Span& s) {
            double col[4] = {0, 0, 0, 0}, ccol[4] = {0, 0, 0, 0};
            vk::byDepth(depth, [&](auto zero) {
                using T = decltype(zero);
                rowPowers<T>(s, c, r.x + s.x, 3, col);
                rowPowers<T>(s, c, r.x + s.x - xc, 3, ccol);
            });
            double y = r.y + s.y;
            addRow(sums, col, y);
            addRow(central, ccol, y - yc);
        }, vk::kSpanPixels);
    }
    if (call.failed) return false;
    central[1][0] = central[0][1] = 0;
    std::memcpy(state->m, sums, sizeof sums);
    std::memcpy(state->mu, central, sizeof central);
    return true;
}

double normalized(double value, double m00, int m, int n)
{
    if (m00 == 0) return 0;
    return value / std::pow(m00, (m + n + 2) * 0.5);
}

enum Kind { kSpatial, kNormSpatial, kCentral, kNormCentral };

double pick(const VekMomentState* st, int m, int n, Kind kind)
{
    switch (kind) {
    case kSpatial: return st->m[m][n];
    case kNormSpatial: return normalized(st->m[m][n], st->m[0][0], m, n);
    case kCentral: return st->mu[m][n];
    default: return normalized(st->mu[m][n], st->m[0][0], m, n);
    }
}

double fromState(const char* func, const VekMomentState* state, int m, int n, Kind kind)
{
    vk::Call call(func);
    if (!state) {
        VEK_RAISE(call, vk::kStsBadArg, "momentState == NULL");
        return -1;
    }
    if (!orderOk(call, m, n)) return -1;
    return pick(state, m, n, kind);
}

double fromImage(const char* func, const VekImage* image, int m, int n, Kind kind)
{
    vk::Call call(func);
    if (!orderOk(call, m, n)) return -1;
    VekMomentState st;
    if (!computeMoments(call, image, &st)) return -1;
    return pick(&st, m, n, kind);
}

} // namespace

extern "C" {

VEK_API void vekMoments(const VekImage* image, VekMomentState* state)
VEK_ENTRY {
    vk::Call call("vekMoments");
    if (!state) {
        VEK_RAISE(call, vk::kStsBadArg, "momentState == NULL");
        return;
    }
    VekMomentState st;
    if (computeMoments(call, image, &st)) *state = st;
} VEK_EXIT

VEK_API double vekGetSpatialMoment(const VekMomentState* state, int mOrd, int nOrd)
VEK_ENTRY {
    return fromState("vekGetSpatialMoment", state, mOrd, nOrd, kSpatial);
} VEK_EXIT_RETURN(-1)

VEK_API double vekGetNormalizedSpatialMoment(const VekMomentState* state, int mOrd, int nOrd)
VEK_ENTRY {
    return fromState("vekGetNormalizedSpatialMoment", state, mOrd, nOrd, kNormSpatial);
} VEK_EXIT_RETURN(-1)

VEK_API double vekGetCentralMoment(const VekMomentState* state, int mOrd, int nOrd)
VEK_ENTRY {
    return fromState("vekGetCentralMoment", state, mOrd, nOrd, kCentral);
} VEK_EXIT_RETURN(-1)

VEK_API double vekGetNormalizedCentralMoment(const VekMomentState* state, int mOrd, int nOrd)
VEK_ENTRY {
    return fromState("vekGetNormalizedCentralMoment", state, mOrd, nOrd, kNormCentral);
} VEK_EXIT_RETURN(-1)

VEK_API double vekSpatialMoment(const VekImage* image, int mOrd, int nOrd)
VEK_ENTRY {
    return fromImage("vekSpatialMoment", image, mOrd, nOrd, kSpatial);
} VEK_EXIT_RETURN(-1)

VEK_API double vekNormalizedSpatialMoment(const VekImage* image, int mOrd, int nOrd)
VEK_ENTRY {
    return fromImage("vekNormalizedSpatialMoment", image, mOrd, nOrd, kNormSpatial);
} VEK_EXIT_RETURN(-1)

VEK_API double vekCentralMoment(const VekImage* image, int mOrd, int nOrd)
VEK_ENTRY {
    return fromImage("vekCentralMoment", image, mOrd, nOrd, kCentral);
} VEK_EXIT_RETURN(-1)

VEK_API double vekNormalizedCentralMoment(const VekImage* image, int mOrd, int nOrd)
VEK_ENTRY {
    return fromImage("vekNormalizedCentralMoment", image, mOrd, nOrd, kNormCentral);
} VEK_EXIT_RETURN(-1)

} // extern "C"
