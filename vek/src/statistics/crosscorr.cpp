/*
 * crosscorr.cpp - normalized cross-correlation of a template with the
 * windows of a source image.
 *
 * The destination is walked in pixel spans (one row of the region at a
 * time); for each span and channel the source rows under the template's
 * window are read into row buffers, with zeros outside the source image.
 * Masks do not skip positions: a position that either mask clears is
 * written as 0.
 *
 * 8u, 8s, 16u and 16s take exact integer sums throughout (the stored values
 * are rounded from the same exact sums as a direct loop gives): the window
 * rows are widened once into a ring that moves down a row at a time while
 * the spans keep their columns, each column's sum of squares over the ring
 * is kept up to date and slid across the span for the window's energy, and
 * the product with the template is a vector sum of 16-bit products (SSE2)
 * for the 8-bit depths, or for 8u of 8-bit dot products where the processor
 * has them (AVX-VNNI: the same exact sums).  The direct product stays for
 * large templates too: at 32 x 32 its 32 dot products of 32 bytes per
 * output are fewer vector steps than a transform-based product in double
 * (some 500 operations per output for blocks of 128 x 128) would take
 * before its rounding back.
 *
 * 32s and 32f take the products with the template through the discrete
 * Fourier transform (overlap-save: blocks of the source correlated with the
 * template's spectrum, two blocks a transform as its real and imaginary
 * parts), so their cost per output hardly grows with the template; the
 * window energies are sums of squares down the columns and then across,
 * each window the suffix of one block of the window's side plus the prefix
 * of the next (no running differences, so a window of zeros has energy 0
 * however large its neighbours).  Each block carries a bound on the
 * transform's rounding error; an output whose bound is not small beside its
 * own magnitude (32f), or that might round to another integer (32s), takes
 * the direct sums instead.  32s takes the transform only where its direct
 * double sums are exact integers (the rounded transform then gives the
 * same sums, and so the same results).  For templates of fewer than
 * kNccTransformMin elements, 32s and 32f keep the direct double sums of
 * each window, in the same order for every layout.  In place, the windows
 * read a copy of the source made before anything is written.
 */
#include <immintrin.h>

#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/rows.h"
#include "core/pixel.h"
#include "core/cpu.h"
#include "transforms/fftcore.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <limits>
#include <new>
#include <vector>

namespace {

/* Sums of squares and products: exact integers for the narrow depths,
 * doubles for 32s (whose products may exceed what int64 sums hold) and 32f. */
template <class T> struct Acc { typedef int64_t type; };
template <> struct Acc<int32_t> { typedef double type; };
template <> struct Acc<float> { typedef double type; };

template <class T> double scaleOf()
{
    if constexpr (std::is_same<T, uint8_t>::value) return 255;
    else if constexpr (std::is_same<T, int8_t>::value) return 127;
    else if constexpr (std::is_same<T, uint16_t>::value) return 65535;
    else if constexpr (std::is_same<T, int16_t>::value) return 32767;
    else if constexpr (std::is_same<T, int32_t>::value) return 2147483520.0;
    else return FLT_MAX;
}

/* The stored form of D: integers rounded half away from zero. */
template <class T> T storeOf(double d)
{
    if constexpr (std::is_floating_point<T>::value) {
        return (T)d;
    } else {
        /* |d| is at most the depth's scale, below 2^31: the conversion to
         * int64_t truncates as trunc() does, without a call */
        double r = d < 0 ? (double)(int64_t)(d - 0.5) : d > 0 ? (double)(int64_t)(d + 0.5) : 0;
        return vk::satReal<T>(r);
    }
}

/* d[k] := storeOf<T>(v[k]) for k < n, for the integer depths up to 16
 * bits (|v[k]| at most the depth's scale): the same rounding, v + 0.5 or
 * v - 0.5 truncated, without a branch, so the loop runs in vector code. */
template <class T> void nccStoreRow(const double* v, int n, vk::Ptr<T> d)
{
    constexpr int32_t lo = std::numeric_limits<T>::min(), hi = std::numeric_limits<T>::max();
    for (int k = 0; k < n; k++) {
        const int32_t r = (int32_t)(v[k] + std::copysign(0.5, v[k]));
        d[k] = (T)std::min(hi, std::max(lo, r));
    }
}

/* A mask read the way an operand's mask selects: bit (roi offset + x,
 * roi offset + y), or (x, y) without a ROI. */
struct MaskBits {
    const VekImage* m = nullptr;
    int ox = 0, oy = 0;
    bool none = false;      /* a mask that is not 1u selects nothing */

    void set(const VekImage* mask)
    {
        m = mask;
        if (!m) return;
        none = m->depth != VEK_DEPTH_1U || !m->imageData;
        if (m->roi) {
            ox = m->roi->xOffset;
            oy = m->roi->yOffset;
        }
    }
    bool selects(int x, int y) const
    {
        if (!m) return true;
        if (none) return false;
        int col = ox + x, row = oy + y;
        if (col >= m->width || row >= m->height) return false;
        const unsigned char* p = (const unsigned char*)m->imageData + (int64_t)row * m->widthStep;
        return (p[col >> 3] & (0x80 >> (col & 7))) != 0;
    }
};

/* out[i] := channel c of (x0 + i, y) of img for i < n, 0 outside the image.
 * y and x0 + n are 64-bit: the windows at the image's last rows and columns
 * reach past INT_MAX. */
template <class T>
bool readZero(vk::RowReader& reader, const VekImage* img, int64_t y, int x0, int n, int c, T* out)
{
    std::fill(out, out + n, T(0));
    if (y < 0 || y >= img->height) return true;
    const int a = std::max(x0, 0);
    const int b = (int)std::min<int64_t>((int64_t)x0 + n, img->width);
    if (a >= b) return true;
    return reader.read<T>((int)y, a, b - a, c, out + (a - x0));
}

int coiOf(const VekImage* img) { return img->roi ? img->roi->coi : 0; }

/* The th source rows under the windows of one destination span and one
 * channel, widened to W, in a ring whose first row is at head; colSq[j] the
 * sum of squares of column j over them.  Rows are pitch elements apart and
 * padded with zeros past len, for whole vectors at the span's end. */
template <class W>
struct NccRing {
    int x0 = 0, len = -1, top = 0, head = 0;
    size_t pitch = 0;
    std::vector<W> ring;
    std::vector<int64_t> colSq;
    bool withBytes = false;      /* 8u rows also as v - 128, signed bytes */
    std::vector<int8_t> bytes;

    W* row(int i) { return &ring[(size_t)i * pitch]; }
    int8_t* byteRow(int i) { return &bytes[(size_t)i * pitch]; }
    void keepBytes(int i)
    {
        if (!withBytes) return;
        const W* r = row(i);
        int8_t* b = byteRow(i);
        for (int j = 0; j < len; j++) b[j] = (int8_t)(r[j] - 128);
    }
};

constexpr int kNccPad = 40;
/* Templates of at least this many elements take the transform at 32s and 32f. */
constexpr int kNccTransformMin = 25;

/* Fills ring with the th rows from top of columns x0 .. x0 + len - 1 of
 * channel c of img: one row read when the previous span had the same
 * columns and the row above, else all th rows.
 * False once a row could not be read (its error raised); the ring is then
 * of no further use. */
template <class W>
bool nccRows(vk::RowReader& src, const VekImage* img, int c, int th, int x0, int len, int top,
             NccRing<W>& w)
{
    const bool same = w.len == len && w.x0 == x0;
    if (same && w.top == top) return true;
    if (same && w.top + 1 == top) {
        W* r = w.row(w.head);
        for (int j = 0; j < len; j++) w.colSq[j] -= (int64_t)r[j] * r[j];
        if (!readZero<W>(src, img, (int64_t)top + th - 1, x0, len, c, r)) return false;
        for (int j = 0; j < len; j++) w.colSq[j] += (int64_t)r[j] * r[j];
        w.keepBytes(w.head);
        w.head = w.head + 1 == th ? 0 : w.head + 1;
        w.top = top;
        return true;
    }
    w.x0 = x0;
    w.len = len;
    w.top = top;
    w.head = 0;
    w.pitch = (size_t)len + kNccPad;
    w.ring.assign((size_t)th * w.pitch, W(0));
    w.colSq.assign(len, 0);
    if (w.withBytes) w.bytes.assign((size_t)th * w.pitch, 0);
    for (int i = 0; i < th; i++) {
        W* r = w.row(i);
        if (!readZero<W>(src, img, (int64_t)top + i, x0, len, c, r)) return false;
        for (int j = 0; j < len; j++) w.colSq[j] += (int64_t)r[j] * r[j];
        w.keepBytes(i);
    }
    return true;
}

/* The lanes' total in 64 bits: each lane holds at most INT32_MAX, their
 * total may not. */
int64_t nccLaneSum(__m128i v)
{
    alignas(16) int32_t l[4];
    _mm_store_si128((__m128i*)l, v);
    return (int64_t)l[0] + l[1] + l[2] + l[3];
}

/* out[k] := sum over i < th, j < twp of rows[i][k + j] * t[i * twp + j] for
 * k < n, 16-bit values of 8-bit images (|product| <= 65025), twp a multiple
 * of 8: eight products a step, four outputs at a time, the 32-bit lanes
 * emptied into 64 bits every rowsPerFlush rows. */
void nccProduct16(const int16_t* const* rows, const int16_t* t, int th, int twp, int n,
                  int64_t* out)
{
    const int rowsPerFlush = (int)std::max<int64_t>(1, INT32_MAX / ((int64_t)(twp / 8) * 2 * 65025));
    const __m128i z = _mm_setzero_si128();
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        int64_t tot[4] = {0, 0, 0, 0};
        for (int i0 = 0; i0 < th; i0 += rowsPerFlush) {
            __m128i a0 = z, a1 = z, a2 = z, a3 = z;
            const int i1 = std::min(th, i0 + rowsPerFlush);
            for (int i = i0; i < i1; i++) {
                const int16_t* r = rows[i] + k;
                const int16_t* tr = t + (size_t)i * twp;
                for (int j = 0; j < twp; j += 8) {
                    const __m128i tv = _mm_loadu_si128((const __m128i*)(tr + j));
                    a0 = _mm_add_epi32(a0, _mm_madd_epi16(_mm_loadu_si128((const __m128i*)(r + j)), tv));
                    a1 = _mm_add_epi32(a1, _mm_madd_epi16(_mm_loadu_si128((const __m128i*)(r + j + 1)), tv));
                    a2 = _mm_add_epi32(a2, _mm_madd_epi16(_mm_loadu_si128((const __m128i*)(r + j + 2)), tv));
                    a3 = _mm_add_epi32(a3, _mm_madd_epi16(_mm_loadu_si128((const __m128i*)(r + j + 3)), tv));
                }
            }
            tot[0] += nccLaneSum(a0);
            tot[1] += nccLaneSum(a1);
            tot[2] += nccLaneSum(a2);
            tot[3] += nccLaneSum(a3);
        }
        for (int u = 0; u < 4; u++) out[k + u] = tot[u];
    }
    for (; k < n; k++) {
        int64_t tot = 0;
        for (int i0 = 0; i0 < th; i0 += rowsPerFlush) {
            __m128i a = z;
            const int i1 = std::min(th, i0 + rowsPerFlush);
            for (int i = i0; i < i1; i++) {
                const int16_t* r = rows[i] + k;
                const int16_t* tr = t + (size_t)i * twp;
                for (int j = 0; j < twp; j += 8)
                    a = _mm_add_epi32(a, _mm_madd_epi16(_mm_loadu_si128((const __m128i*)(r + j)),
                                                        _mm_loadu_si128((const __m128i*)(tr + j))));
            }
            tot += nccLaneSum(a);
        }
        out[k] = tot;
    }
}

__attribute__((target("avx2"))) int64_t nccLaneSum256(__m256i v)
{
    alignas(32) int32_t l[8];
    _mm256_store_si256((__m256i*)l, v);
    int64_t sum = 0;
    for (int32_t x : l) sum += x;
    return sum;
}

/* The 8u product with the processor's 8-bit dot products (AVX-VNNI), for
 * the same exact sums: segs[s] is where the template's 32-byte segment s
 * (t + 32 s) meets the window of output 0 in rows holding v - 128 as
 * signed bytes, so each sum is less 128 times the template's sum tsum,
 * added back.  Eight outputs at a time, the 32-bit lanes emptied into 64
 * bits every segsPerFlush segments. */
__attribute__((target("avx2,avxvnni"))) void nccProductU8Dot(const int8_t* const* segs,
                                                             const uint8_t* t, int nseg,
                                                             int n, int64_t tsum, int64_t* out)
{
    const int segsPerFlush = (int)(INT32_MAX / (4 * 255 * 128));
    const int64_t back = 128 * tsum;
    const __m256i z = _mm256_setzero_si256();
    int k = 0;
    for (; k + 8 <= n; k += 8) {
        int64_t tot[8] = {0, 0, 0, 0, 0, 0, 0, 0};
        for (int s0 = 0; s0 < nseg; s0 += segsPerFlush) {
            __m256i a0 = z, a1 = z, a2 = z, a3 = z, a4 = z, a5 = z, a6 = z, a7 = z;
            const int s1 = std::min(nseg, s0 + segsPerFlush);
            for (int sg = s0; sg < s1; sg++) {
                const __m256i tv = _mm256_loadu_si256((const __m256i*)(t + (size_t)sg * 32));
                const int8_t* r = segs[sg] + k;
                /* the eight windows from two loads: bytes u .. u + 31 of
                 * [lo, hi] for u = 0 .. 7 (vpalignr within the halves of
                 * lo and mid, mid = bytes 16 .. 47); the accumulators
                 * updated in place (the compiler's form of the intrinsic
                 * keeps a copy of each in the loop) */
                const __m256i lo = _mm256_loadu_si256((const __m256i*)r);
                const __m256i mid = _mm256_loadu2_m128i((const __m128i*)(r + 32), (const __m128i*)(r + 16));
#define NCC_DOT(acc, v) __asm__("%{vex%} vpdpbusd %2, %1, %0" : "+x"(acc) : "x"(tv), "x"(v))
                NCC_DOT(a0, lo);
                NCC_DOT(a1, _mm256_alignr_epi8(mid, lo, 1));
                NCC_DOT(a2, _mm256_alignr_epi8(mid, lo, 2));
                NCC_DOT(a3, _mm256_alignr_epi8(mid, lo, 3));
                NCC_DOT(a4, _mm256_alignr_epi8(mid, lo, 4));
                NCC_DOT(a5, _mm256_alignr_epi8(mid, lo, 5));
                NCC_DOT(a6, _mm256_alignr_epi8(mid, lo, 6));
                NCC_DOT(a7, _mm256_alignr_epi8(mid, lo, 7));
#undef NCC_DOT
            }
            const __m256i acc[8] = {a0, a1, a2, a3, a4, a5, a6, a7};
            for (int u = 0; u < 8; u++) tot[u] += nccLaneSum256(acc[u]);
        }
        for (int u = 0; u < 8; u++) out[k + u] = tot[u] + back;
    }
    for (; k < n; k++) {
        int64_t tot = 0;
        for (int s0 = 0; s0 < nseg; s0 += segsPerFlush) {
            __m256i a = z;
            const int s1 = std::min(nseg, s0 + segsPerFlush);
            for (int sg = s0; sg < s1; sg++)
                a = _mm256_dpbusd_avx_epi32(a, _mm256_loadu_si256((const __m256i*)(t + (size_t)sg * 32)),
                                            _mm256_loadu_si256((const __m256i*)(segs[sg] + k)));
            tot += nccLaneSum256(a);
        }
        out[k] = tot + back;
    }
}

/* nccProduct16 for the 32-bit values of 16-bit images, one product at a
 * time in 64 bits (twp = tw). */
void nccProduct32(const int32_t* const* rows, const int32_t* t, int th, int twp, int n,
                  int64_t* out)
{
    for (int k = 0; k < n; k++) {
        int64_t tot = 0;
        for (int i = 0; i < th; i++) {
            const int32_t* r = rows[i] + k;
            const int32_t* tr = t + (size_t)i * twp;
            for (int j = 0; j < twp; j++) tot += (int64_t)r[j] * tr[j];
        }
        out[k] = tot;
    }
}

/* v[k] := S * v[k] / sqrt(q2[k]), clamped to -S .. S, or 0 where q2[k] is
 * not above 0 (S the scale): the correlation of products v and energies
 * q2, two at a time with the same correctly rounded operations as one at
 * a time. */
void nccFinish(const double* q2, double scale, int n, double* v)
{
    const __m128d zero = _mm_setzero_pd(), one = _mm_set1_pd(1.0), minusOne = _mm_set1_pd(-1.0),
                  sc = _mm_set1_pd(scale);
    int k = 0;
    for (; k + 2 <= n; k += 2) {
        const __m128d e = _mm_loadu_pd(q2 + k);
        const __m128d r = _mm_div_pd(_mm_loadu_pd(v + k), _mm_sqrt_pd(e));
        const __m128d c = _mm_mul_pd(_mm_max_pd(_mm_min_pd(r, one), minusOne), sc);
        _mm_storeu_pd(v + k, _mm_and_pd(_mm_cmpgt_pd(e, zero), c));
    }
    for (; k < n; k++)
        v[k] = q2[k] > 0 ? std::max(-1.0, std::min(1.0, v[k] / std::sqrt(q2[k]))) * scale : 0;
}

/* nccFinish four at a time (AVX): the same correctly rounded operations. */
__attribute__((target("avx"))) void nccFinishAvx(const double* q2, double scale, int n, double* v)
{
    const __m256d zero = _mm256_setzero_pd(), one = _mm256_set1_pd(1.0),
                  minusOne = _mm256_set1_pd(-1.0), sc = _mm256_set1_pd(scale);
    int k = 0;
    for (; k + 4 <= n; k += 4) {
        const __m256d e = _mm256_loadu_pd(q2 + k);
        const __m256d r = _mm256_div_pd(_mm256_loadu_pd(v + k), _mm256_sqrt_pd(e));
        const __m256d c = _mm256_mul_pd(_mm256_max_pd(_mm256_min_pd(r, one), minusOne), sc);
        _mm256_storeu_pd(v + k, _mm256_and_pd(_mm256_cmp_pd(e, zero, _CMP_GT_OS), c));
    }
    nccFinish(q2 + k, scale, n - k, v + k);
}

/* The integer depths (8u, 8s, 16u, 16s): the correlation of every span
 * from exact sums.  tpl holds the template's values by channel, ttt their
 * energies. */
template <class T>
void nccExactSpans(vk::Walk& walk, const VekImage* srcImage, const VekImage* dstImage,
                   const std::vector<int>& channels, const std::vector<double>& tpl,
                   const std::vector<double>& ttt, int tw, int th, const vk::Rect& sr,
                   const MaskBits& srcMask, const MaskBits& dstMask)
{
    typedef typename std::conditional<sizeof(T) == 1, int16_t, int32_t>::type W;
    const int nc = (int)channels.size(), hx = tw / 2, hy = th / 2;
    /* 8u: 8-bit dot products where the processor has them (the same sums) */
    const bool dot = vk::cpuHas(vk::CpuUnit::AvxVnni);
    const bool avx = vk::cpuHas(vk::CpuUnit::Avx);
    const bool bytes = std::is_same<T, uint8_t>::value && dot;
    /* The padded template rows are counted in 64 bits: a template of more
     * padded elements than an int counts (its doubles alone pass 16 GB)
     * is more than the work can hold. */
    const int64_t padded = bytes ? ((int64_t)tw + 31) / 32 * 32
                           : sizeof(T) == 1 ? ((int64_t)tw + 7) / 8 * 8 : tw;
    if ((int64_t)th * padded > INT32_MAX) {
        VEK_RAISE(walk.call(), vk::kStsNoMem, "no memory for the template");
        return;
    }
    const int twp = (int)padded;
    std::vector<W> tpw((size_t)nc * th * twp, W(0));
    std::vector<uint8_t> tpb(bytes ? tpw.size() : 0, 0);
    std::vector<int64_t> tsum((size_t)nc, 0);
    for (int q = 0; q < nc; q++)
        for (int i = 0; i < th; i++)
            for (int j = 0; j < tw; j++) {
                const size_t at = ((size_t)q * th + i) * twp + j;
                tpw[at] = (W)tpl[((size_t)q * th + i) * tw + j];
                if (bytes) tpb[at] = (uint8_t)tpw[at];
                tsum[(size_t)q] += tpw[at];
            }
    const double scale = scaleOf<T>();
    const bool masked = srcMask.m || dstMask.m;
    /* Every buffer is had for the longest span (a piece of
     * kWindowSpanPixels pixels at most) before the destination is written;
     * the rings then take each span's rows within what they hold. */
    const int64_t most = std::min<int64_t>(vk::regionOf(dstImage).w, vk::kWindowSpanPixels);
    const int64_t mostLen = most + tw - 1;
    if (mostLen + kNccPad > INT_MAX) {
        VEK_RAISE(walk.call(), vk::kStsNoMem, "no memory for the rows of the windows");
        return;
    }
    std::vector<NccRing<W>> rings((size_t)nc);
    for (NccRing<W>& w : rings) {
        w.withBytes = bytes;
        w.ring.reserve((size_t)th * (size_t)(mostLen + kNccPad));
        w.colSq.reserve((size_t)mostLen);
        if (bytes) w.bytes.reserve((size_t)th * (size_t)(mostLen + kNccPad));
    }
    std::vector<const W*> rowp((size_t)th);
    std::vector<const int8_t*> bytep(bytes ? (size_t)th * twp / 32 : 0);
    std::vector<int64_t> sts((size_t)most);
    std::vector<double> q2v((size_t)most), value((size_t)most);
    vk::RowReader src(walk.tiles(), srcImage);
    /* A source row that cannot be had ends the call: nothing of its
     * channel's span, nor of any span after it, is written. */
    walk.spans([&](const vk::Span& s) {
        if (src.failed()) return;
        const int len = (int)((int64_t)s.n + tw - 1);
        for (int q = 0; q < nc; q++) {
            const int c = channels[q];
            NccRing<W>& w = rings[(size_t)q];
            if (!nccRows<W>(src, srcImage, c, th, sr.x + s.x - hx, len, sr.y + s.y - hy, w))
                return;
            for (int i = 0; i < th; i++) {
                rowp[(size_t)i] = w.row((w.head + i) % th);
                if (bytes)
                    for (int j = 0; j < twp; j += 32)
                        bytep[(size_t)(i * twp + j) / 32] = w.byteRow((w.head + i) % th) + j;
            }
            const W* t = &tpw[(size_t)q * th * twp];
            if constexpr (sizeof(T) == 1) {
                if (bytes)
                    nccProductU8Dot(bytep.data(), &tpb[(size_t)q * th * twp], th * twp / 32,
                                    s.n, tsum[(size_t)q], sts.data());
                else
                    nccProduct16(rowp.data(), t, th, twp, s.n, sts.data());
            }
            else nccProduct32(rowp.data(), t, th, twp, s.n, sts.data());
            /* the window energies slid across the column energies */
            const int64_t* col = w.colSq.data();
            const int64_t* st = sts.data();
            double* q2p = q2v.data();
            double* vp = value.data();
            const double tq = ttt[q];
            int64_t energy = 0;
            for (int j = 0; j < tw; j++) energy += col[j];
            q2p[0] = (double)energy * tq;
            for (int k = 1; k < s.n; k++) {
                energy += col[k + tw - 1] - col[k - 1];
                q2p[k] = (double)energy * tq;
            }
            for (int k = 0; k < s.n; k++) vp[k] = (double)st[k];
            if (avx) nccFinishAvx(q2v.data(), scale, s.n, value.data());
            else nccFinish(q2v.data(), scale, s.n, value.data());
            vk::Ptr<T> d = vk::at<T>(s, 0) + c * s.cstep[0];
            if (!masked && s.step[0] == 1) {
                nccStoreRow<T>(value.data(), s.n, d);
                continue;
            }
            for (int k = 0; k < s.n; k++) {
                double v = value[(size_t)k];
                if (masked && !(srcMask.selects(s.x + k, s.y) && dstMask.selects(s.x + k, s.y)))
                    v = 0;
                d[k * s.step[0]] = storeOf<T>(v);
            }
        }
    }, vk::kSpanPixels, vk::kWindowSpanPixels);
}


/* The sums of one window the direct way, in the order the direct path of
 * 32s and 32f takes them: rows of e (pitch elements apart) from win, the
 * template t of tw x th. */
inline void nccDirect(const double* win, size_t pitch, const double* t, int tw, int th,
                      double* sssOut, double* stsOut)
{
    double sss = 0, sts = 0;
    for (int i = 0; i < th; i++) {
        const double* r = win + (size_t)i * pitch;
        const double* tr = t + (size_t)i * tw;
        double rs = 0, rt = 0;
        for (int j = 0; j < tw; j++) {
            rs += r[j] * r[j];
            rt += r[j] * tr[j];
        }
        sss += rs;
        sts += rt;
    }
    *sssOut = sss;
    *stsOut = sts;
}

/* Transform length of the blocks along a side: a power of two of at least
 * 64 and four times the template's side (few wasted outputs), 512 at most
 * unless the template's side passes 256: then twice it, so that a block
 * gives at least as many outputs as the template is long (at the template's
 * length a block gave one, and a wide template cost a transform an output);
 * no longer than the whole extent needs, and never shorter than the
 * template.  Sides of at most 2^30 (the caller's bound) give a length that
 * fits an int; the doubling counts in 64 bits, as an extent past 2^30
 * passes what an int holds. */
int nccBlockLength(int t, int extent)
{
    int64_t n = 64, need = 16;
    while (n < 4 * (int64_t)t && n < 512) n *= 2;
    while (n < 2 * (int64_t)t) n *= 2;
    while (need < extent) need *= 2;
    n = std::min(n, need);
    while (n < t) n *= 2;
    return (int)n;
}

/* The 2-D transform of the ny x nx block a (rows of nx) into b, transposed
 * (rows of ny); only the first rowsIn rows of a may be non-zero. */
void nccForward(const vk::fftcore::Plan& px, const vk::fftcore::Plan& py, vk::fftcore::Cx* a,
                vk::fftcore::Cx* b, vk::fftcore::Cx* work, int nx, int ny, int rowsIn)
{
    for (int r = 0; r < rowsIn; r++) vk::fftcore::run(px, a + (size_t)r * nx, work, false);
    for (int x = 0; x < nx; x++) {
        vk::fftcore::Cx* col = b + (size_t)x * ny;
        for (int r = 0; r < rowsIn; r++) col[r] = a[(size_t)r * nx + x];
        for (int r = rowsIn; r < ny; r++) col[r] = {0, 0};
        vk::fftcore::run(py, col, work, false);
    }
}

/* out[i] := x[i] + ... + x[i + k - 1] for i <= n - k, without differences
 * (so windows of zeros sum to 0 exactly and no error is carried along):
 * in blocks of k, a window is a block's suffix from i plus the next
 * block's prefix up to i + k - 1.  pre and suf hold n values; n may come
 * near INT_MAX, so the blocks count in 64 bits. */
void nccSlidingSums(const double* x, int n, int k, double* out, double* pre, double* suf)
{
    for (int64_t b = 0; b < n; b += k) {
        const int e = (int)std::min<int64_t>(n, b + k);
        double a = 0;
        for (int i = (int)b; i < e; i++) pre[i] = a += x[i];
        a = 0;
        for (int i = e - 1; i >= b; i--) suf[i] = a += x[i];
    }
    for (int i = 0; i <= n - k; i++) out[i] = i % k == 0 ? pre[i + k - 1] : suf[i] + pre[i + k - 1];
}

/* energy (h rows of w) := the sums of squares of e (ey rows of ex, pitch
 * ep) over the th x tw windows: columns first, a row of windows at a
 * time, then across.  sq holds ey x ep values. */
void nccWindowSums(double* sq, const double* e, size_t ep, int ey, int ex, int th, int tw, int h,
                   int w, double* energy, std::vector<double>& pre, std::vector<double>& suf,
                   std::vector<double>& cols)
{
    for (size_t i = 0; i < (size_t)ey * ep; i++) sq[i] = e[i] * e[i];
    /* down the columns: prefix and suffix rows within blocks of th rows */
    pre.resize((size_t)ey * ep);
    suf.resize((size_t)ey * ep);
    for (int64_t b = 0; b < ey; b += th) {
        const int end = (int)std::min<int64_t>(ey, b + th);
        for (int y = (int)b; y < end; y++) {
            double* p = &pre[(size_t)y * ep];
            const double* q = sq + (size_t)y * ep;
            if (y == b) std::copy(q, q + ex, p);
            else for (int x = 0; x < ex; x++) p[x] = p[x - (int64_t)ep] + q[x];
        }
        for (int y = end - 1; y >= b; y--) {
            double* p = &suf[(size_t)y * ep];
            const double* q = sq + (size_t)y * ep;
            if (y == end - 1) std::copy(q, q + ex, p);
            else for (int x = 0; x < ex; x++) p[x] = p[x + (int64_t)ep] + q[x];
        }
    }
    cols.resize((size_t)3 * ep);
    for (int y = 0; y < h; y++) {
        double* c = cols.data();
        const double* p = &pre[(size_t)(y + th - 1) * ep];
        if (y % th == 0) std::copy(p, p + ex, c);
        else {
            const double* q = &suf[(size_t)y * ep];
            for (int x = 0; x < ex; x++) c[x] = q[x] + p[x];
        }
        nccSlidingSums(c, ex, tw, energy + (size_t)y * w, c + ep, c + 2 * ep);
    }
}

/* 32s and 32f from transformed products; false (nothing written) where the
 * 32s values are too large for exact direct sums, or the region's window
 * rows or columns too many for an int, which then stay. */
template <class T>
bool nccTransformSpans(vk::Walk& walk, const VekImage* srcImage, const std::vector<int>& channels,
                       const std::vector<double>& tpl, const std::vector<double>& ttt, int tw,
                       int th, int w, int h, const vk::Rect& sr, const MaskBits& srcMask,
                       const MaskBits& dstMask)
{
    using vk::fftcore::Cx;
    constexpr bool exact = std::is_same<T, int32_t>::value;
    const int nc = (int)channels.size(), hx = tw / 2, hy = th / 2;
    /* A window row or column of more elements than an int counts, or a
     * template side whose block length would pass an int, is left to the
     * direct sums, which read it span by span. */
    if ((int64_t)w + tw - 1 > INT32_MAX || (int64_t)h + th - 1 > INT32_MAX ||
        tw > (1 << 30) || th > (1 << 30))
        return false;
    const int ex = (int)((int64_t)w + tw - 1), ey = (int)((int64_t)h + th - 1);
    const size_t ep = (size_t)ex;

    /* one channel's window rows at a time, zeros outside the source;
     * false where a 32s channel's direct double sums would not be exact
     * integers below 2^53 (nothing is written before every channel is
     * done, so the direct path can still take the call) */
    std::vector<double> e((size_t)ey * ep);
    std::vector<T> row(ep);
    double tabs = 0;
    for (double t : tpl) tabs = std::max(tabs, std::fabs(t));
    bool readFailed = false;
    auto readChannel = [&](int q) {
        vk::RowReader src(walk.tiles(), srcImage);
        double big = 0;
        for (int y = 0; y < ey && !readFailed; y++) {
            if (!readZero<T>(src, srcImage, (int64_t)sr.y - hy + y, sr.x - hx, ex, channels[q], row.data()))
                readFailed = true;
            double* er = &e[(size_t)y * ep];
            for (int x = 0; x < ex; x++) {
                er[x] = (double)row[(size_t)x];
                big = std::max(big, std::fabs(er[x]));
            }
        }
        walk.tiles().releaseAll();
        const double n = (double)tw * th, lim = 4503599627370496.0;
        return !exact || (big * big * n < lim && big * tabs * n < lim);
    };

    const int nx = nccBlockLength(tw, ex), ny = nccBlockLength(th, ey);
    const int ox = nx - tw + 1, oy = ny - th + 1;
    vk::fftcore::PlanCache plans;
    const std::shared_ptr<const vk::fftcore::Plan> px = plans.get(nx), py = plans.get(ny);
    const size_t cells = (size_t)nx * ny;
    std::vector<Cx> a(cells), b(cells), tplFreq(cells),
        work(std::max(px->workSize, py->workSize) + 1);
    /* the rounding of a block's products stays below this times the
     * norms of block and template (a generous bound on the transform's) */
    const double errPer = 8 * DBL_EPSILON * (std::log2((double)cells) + 2);
    const double inv = 1.0 / (double)cells;

    std::vector<double> value((size_t)nc * h * w);
    std::vector<double> sq((size_t)ey * ep), energy((size_t)h * w), pre, suf, rowSums;
    const int bxs = (w + ox - 1) / ox, bys = (h + oy - 1) / oy;
    std::vector<double> bound((size_t)bxs * bys);
    for (int q = 0; q < nc; q++) {
        const double* t = &tpl[(size_t)q * th * tw];
        if (!readChannel(q)) return false;
        if (readFailed) return true;
        const double* eq = e.data();
        double* vq = &value[(size_t)q * h * w];
        /* the template's spectrum, conjugated */
        std::fill(a.begin(), a.end(), Cx{0, 0});
        for (int i = 0; i < th; i++)
            for (int j = 0; j < tw; j++) a[(size_t)i * nx + j].re = t[(size_t)i * tw + j];
        nccForward(*px, *py, a.data(), tplFreq.data(), work.data(), nx, ny, th);
        for (Cx& c : tplFreq) c.im = -c.im;
        const double tnorm = std::sqrt(ttt[q]);

        /* the products of every output, two blocks a transform */
        for (int by = 0; by < bys; by++) {
            const int y0 = by * oy, rowsIn = std::min(ny, ey - y0), rowsOut = std::min(oy, h - y0);
            for (int bx = 0; bx < bxs; bx += 2) {
                double norm2[2] = {0, 0};
                for (int r = 0; r < rowsIn; r++) {
                    Cx* ar = &a[(size_t)r * nx];
                    const double* er = eq + (size_t)(y0 + r) * ep;
                    for (int u = 0; u < 2; u++) {
                        const int x0 = (bx + u) * ox, cols = bx + u < bxs ? std::min(nx, ex - x0) : 0;
                        double s2 = 0;
                        if (u == 0) {
                            for (int x = 0; x < cols; x++) {
                                ar[x].re = er[x0 + x];
                                s2 += er[x0 + x] * er[x0 + x];
                            }
                            for (int x = cols; x < nx; x++) ar[x].re = 0;
                        } else {
                            for (int x = 0; x < cols; x++) {
                                ar[x].im = er[x0 + x];
                                s2 += er[x0 + x] * er[x0 + x];
                            }
                            for (int x = cols; x < nx; x++) ar[x].im = 0;
                        }
                        norm2[u] += s2;
                    }
                }
                nccForward(*px, *py, a.data(), b.data(), work.data(), nx, ny, rowsIn);
                for (size_t k = 0; k < cells; k++) {
                    const Cx u = b[k], v = tplFreq[k];
                    b[k] = {u.re * v.re - u.im * v.im, u.re * v.im + u.im * v.re};
                }
                for (int x = 0; x < nx; x++) vk::fftcore::run(*py, &b[(size_t)x * ny], work.data(), true);
                for (int r = 0; r < rowsOut; r++) {
                    Cx* ar = &a[(size_t)r * nx];
                    for (int x = 0; x < nx; x++) ar[x] = b[(size_t)x * ny + r];
                    vk::fftcore::run(*px, ar, work.data(), true);
                }
                const double err = errPer * std::sqrt(norm2[0] + norm2[1]) * tnorm;
                for (int u = 0; u < 2 && bx + u < bxs; u++) {
                    const int x0 = (bx + u) * ox, n = std::min(ox, w - x0);
                    bound[(size_t)by * bxs + bx + u] = err;
                    for (int r = 0; r < rowsOut; r++) {
                        double* vr = vq + (size_t)(y0 + r) * w + x0;
                        const Cx* ar = &a[(size_t)r * nx];
                        if (u == 0) for (int x = 0; x < n; x++) vr[x] = ar[x].re * inv;
                        else for (int x = 0; x < n; x++) vr[x] = ar[x].im * inv;
                    }
                }
            }
        }

        /* energies, and the correlation of every output */
        nccWindowSums(sq.data(), eq, ep, ey, ex, th, tw, h, w, energy.data(), pre, suf, rowSums);
        for (int y = 0; y < h; y++) {
            const double* sss = &energy[(size_t)y * w];
            double* vr = vq + (size_t)y * w;
            const double* brow = &bound[(size_t)(y / oy) * bxs];
            for (int x = 0; x < w; x++) {
                double s2 = sss[x], st = vr[x];
                const double err = brow[x / ox];
                bool direct;
                if (exact) {
                    direct = !(err < 0.25);
                    st = std::nearbyint(st);
                } else {
                    direct = !(err <= 1e-10 * std::sqrt(s2 * ttt[q]));
                }
                if (direct && s2 > 0) nccDirect(eq + (size_t)y * ep + x, ep, t, tw, th, &s2, &st);
                const double q2 = s2 * ttt[q];
                vr[x] = q2 > 0 ? std::max(-1.0, std::min(1.0, st / std::sqrt(q2))) * scaleOf<T>() : 0;
            }
        }
    }

    walk.spans([&](const vk::Span& s) {
        for (int q = 0; q < nc; q++) {
            const double* vr = &value[((size_t)q * h + s.y) * w + s.x];
            vk::Ptr<T> d = vk::at<T>(s, 0) + channels[q] * s.cstep[0];
            for (int k = 0; k < s.n; k++) {
                double v = vr[k];
                if ((srcMask.m || dstMask.m)
                    && !(srcMask.selects(s.x + k, s.y) && dstMask.selects(s.x + k, s.y)))
                    v = 0;
                d[k * s.step[0]] = storeOf<T>(v);
            }
        }
    }, vk::kSpanPixels);
    return true;
}


void normCrossCorr(const VekImage* tplImage, const VekImage* srcImage, VekImage* dstImage);

/* In place: the windows of the w x h positions read a copy of what they
 * cover, never a row already written, and a source tile that cannot be had
 * refuses the call before anything is written. */
void inPlace(vk::Call& call, const VekImage* tplImage, const VekImage* srcImage,
             VekImage* dstImage, int w, int h)
{
    const vk::Rect tr = vk::regionOf(tplImage);
    VekROI roi;
    VekImage* copy = vk::cloneReach(call, srcImage, w, h, tr.w / 2, tr.h / 2, tr.w - 1 - tr.w / 2,
                                    tr.h - 1 - tr.h / 2, &roi);
    if (!copy) return;
    normCrossCorr(tplImage, copy, dstImage);
    vk::releaseReach(copy);
}

void normCrossCorr(const VekImage* tplImage, const VekImage* srcImage, VekImage* dstImage)
{
    vk::Call call("vekNormCrossCorr");
    if (!tplImage) {
        VEK_RAISE(call, vk::kStsBadArg, "tplImage == NULL");
        return;
    }
    if (!srcImage) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage == NULL");
        return;
    }
    vk::Walk walk(call);
    if (walk.dest(dstImage, "dstImage") < 0) return;
    if (!vk::checkImageOnly(call, tplImage, "tplImage")
        || !vk::checkImageOnly(call, srcImage, "srcImage"))
        return;
    if (srcImage->depth != dstImage->depth || tplImage->depth != dstImage->depth) {
        VEK_RAISE(call, vk::kStsBadArg, "the images' depths differ");
        return;
    }
    if (vk::effectiveChannels(srcImage) != vk::effectiveChannels(dstImage)) {
        VEK_RAISE(call, vk::kStsBadArg, "the images' channel counts differ");
        return;
    }
    if (srcImage->maskROI && !vk::checkMask(call, srcImage, "srcImage")) return;
    if (dstImage->maskROI && !vk::checkMask(call, dstImage, "dstImage")) return;
    const int depth = dstImage->depth;
    if (depth == VEK_DEPTH_1U) {
        VEK_RAISE(call, vk::kStsBadArg, "1u images have no correlation");
        return;
    }

    /* Channels: one channel of interest for all three, or the source's
     * channels but its alpha channel. */
    int coi = coiOf(srcImage) ? coiOf(srcImage) : coiOf(dstImage) ? coiOf(dstImage)
                                                                 : coiOf(tplImage);
    std::vector<int> channels;
    if (coi > 0) {
        channels.push_back(coi - 1);
    } else {
        for (int c = 0; c < srcImage->nChannels; c++)
            if (c != srcImage->alphaChannel - 1) channels.push_back(c);
    }
    /* A channel of interest taken from the template or the destination
     * must be one the source has as well. */
    for (int c : channels) {
        if (c >= srcImage->nChannels) {
            VEK_RAISE(call, vk::kStsBadArg, "srcImage has no channel of the COI");
            return;
        }
        if (c >= tplImage->nChannels || c >= dstImage->nChannels) {
            VEK_RAISE(call, vk::kStsBadArg, "a channel is missing from the template or the destination");
            return;
        }
    }

    /* The region: the smaller clipped ROI extent of source and destination,
     * cut to each mask's region size. */
    vk::Rect sr = vk::regionOf(srcImage), dr = vk::regionOf(dstImage);
    int w = std::min(sr.w, dr.w), h = std::min(sr.h, dr.h);
    MaskBits srcMask, dstMask;
    for (const VekImage* img : {srcImage, (const VekImage*)dstImage}) {
        if (!img->maskROI) continue;
        vk::Rect mr = vk::regionOf(img->maskROI);
        w = std::min(w, mr.w);
        h = std::min(h, mr.h);
    }
    srcMask.set(srcImage->maskROI);
    dstMask.set(dstImage->maskROI);
    if (w <= 0 || h <= 0) return;
    if (vk::sharesPixels(srcImage, dstImage)) {
        inPlace(call, tplImage, srcImage, dstImage, w, h);
        return;
    }
    walk.masksOf(0);
    walk.limit(w, h);

    vk::Rect tr = vk::regionOf(tplImage);
    const int tw = tr.w, th = tr.h, hx = tw / 2, hy = th / 2;
    const int nc = (int)channels.size();
    /* A tiled template has no data to bound its region, and the sums below
     * count its elements in ints.  (A source row under a whole region's
     * windows counts in an int only on the transform path, which checks
     * it; the others read a piece at a time.) */
    if ((int64_t)tw * th > INT32_MAX / std::max(nc, 1)) {
        VEK_RAISE(call, vk::kStsNoMem, "no memory for the template");
        return;
    }

    /* Template values by channel, row by row, and their energies. */
    std::vector<double> tpl((size_t)nc * tw * th);
    std::vector<double> ttt(nc, 0.0);
    {
        vk::PixelReader reader(walk.tiles(), tplImage);
        for (int q = 0; q < nc; q++)
            for (int i = 0; i < th; i++)
                for (int j = 0; j < tw; j++) {
                    double v = reader.at(tr.x + j, tr.y + i, channels[q]);
                    tpl[((size_t)q * th + i) * tw + j] = v;
                    ttt[q] += v * v;
                }
        walk.tiles().releaseAll();
        if (reader.failed()) return;
    }

    if (tw > 0 && th > 0 && tw <= 65536) {
        bool done = true;
        switch (depth) {
        case VEK_DEPTH_8U:
            nccExactSpans<uint8_t>(walk, srcImage, dstImage, channels, tpl, ttt, tw, th, sr,
                                   srcMask, dstMask);
            break;
        case VEK_DEPTH_8S:
            nccExactSpans<int8_t>(walk, srcImage, dstImage, channels, tpl, ttt, tw, th, sr,
                                  srcMask, dstMask);
            break;
        case VEK_DEPTH_16U:
            nccExactSpans<uint16_t>(walk, srcImage, dstImage, channels, tpl, ttt, tw, th, sr,
                                    srcMask, dstMask);
            break;
        case VEK_DEPTH_16S:
            nccExactSpans<int16_t>(walk, srcImage, dstImage, channels, tpl, ttt, tw, th, sr,
                                   srcMask, dstMask);
            break;
        default: done = false;
        }
        if (done) return;
        /* small templates: the direct sums take less than a transform */
        if ((depth == VEK_DEPTH_32S || depth == VEK_DEPTH_32F) && (int64_t)tw * th >= kNccTransformMin) {
            if (depth == VEK_DEPTH_32F) done = nccTransformSpans<float>(
                walk, srcImage, channels, tpl, ttt, tw, th, w, h, sr, srcMask, dstMask);
            else done = nccTransformSpans<int32_t>(
                walk, srcImage, channels, tpl, ttt, tw, th, w, h, sr, srcMask, dstMask);
            if (done) return;
        }
    }

    vk::RowReader src(walk.tiles(), srcImage);
    /* The rows of the longest span (a piece of kWindowSpanPixels pixels at
     * most), had before the destination is written. */
    const int64_t mostLen =
        std::min<int64_t>(vk::regionOf(dstImage).w, vk::kWindowSpanPixels) + tw - 1;
    if (mostLen > INT_MAX) {
        VEK_RAISE(call, vk::kStsNoMem, "no memory for the rows of the windows");
        return;
    }
    std::vector<char> rowBuf((size_t)th * (size_t)std::max<int64_t>(mostLen, 1)
                             * (size_t)vk::depthBytes(depth));
    /* A source row that cannot be had ends the call: nothing of its
     * channel's span, nor of any span after it, is written. */
    walk.spans([&](const vk::Span& s) {
        if (src.failed()) return;
        const int len = (int)((int64_t)s.n + tw - 1);
        vk::byDepth(depth, [&](auto zero) {
            using T = decltype(zero);
            using A = typename Acc<T>::type;
            T* rows = (T*)rowBuf.data();
            const double scale = scaleOf<T>();
            for (int q = 0; q < nc; q++) {
                const int c = channels[q];
                for (int i = 0; i < th; i++)
                    if (!readZero<T>(src, srcImage, (int64_t)sr.y + s.y - hy + i, sr.x + s.x - hx,
                                     len, c, rows + (size_t)i * len))
                        return;
                const double* t = tpl.data() + (size_t)q * th * tw;
                vk::Ptr<T> d = vk::at<T>(s, 0) + c * s.cstep[0];
                for (int k = 0; k < s.n; k++) {
                    double value = 0;
                    if (srcMask.selects(s.x + k, s.y) && dstMask.selects(s.x + k, s.y)) {
                        A sss = 0;
                        double sts = 0;
                        for (int i = 0; i < th; i++) {
                            const T* win = rows + (size_t)i * len + k;
                            const double* trow = t + (size_t)i * tw;
                            A rs = 0;
                            double rt = 0;
                            for (int j = 0; j < tw; j++) {
                                A v = (A)win[j];
                                rs += v * v;
                                rt += (double)win[j] * trow[j];
                            }
                            sss += rs;
                            sts += rt;
                        }
                        double q2 = (double)sss * ttt[q];
                        if (q2 > 0) {
                            double r = sts / std::sqrt(q2);
                            value = std::max(-1.0, std::min(1.0, r)) * scale;
                        }
                    }
                    d[k * s.step[0]] = storeOf<T>(value);
                }
            }
        });
    }, vk::kSpanPixels, vk::kWindowSpanPixels);
}

} // namespace

extern "C" {

VEK_API void vekNormCrossCorr(const VekImage* tplImage, const VekImage* srcImage,
                              VekImage* dstImage)
VEK_ENTRY {
    normCrossCorr(tplImage, srcImage, dstImage);
} VEK_EXIT

} // extern "C"
