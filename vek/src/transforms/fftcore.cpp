/*
 * fftcore.cpp - the complex transform of any length (see fftcore.h).
 *
 * The self-sorting pass of radix p over sub-transforms of length L = p m
 * at stride s reads a[r] = x[q + s (j + r m)] (r < p) and writes
 *
 *     y[q + s (p j + t)] = w_L^(j t) * sum over r of a[r] w_p^(r t)
 *
 * for every j < m, q < s and t < p; after the last pass the output is in
 * natural order.  The passes alternate between x and the work array.
 */
#include "transforms/fftcore.h"

#include "core/cpu.h"

#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstddef>
#include <cstring>
#include <mutex>
#include <new>
#include <stdexcept>
#include <utility>
#include <vector>

namespace vk {
namespace fftcore {

namespace {

const double kFcPi = 3.14159265358979323846;

inline Cx fcScale(Cx a, double k) { return {a.re * k, a.im * k}; }
inline Cx fcMul(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
/* a times the conjugate of b. */
inline Cx fcMulConj(Cx a, Cx b) { return {a.re * b.re + a.im * b.im, a.im * b.re - a.re * b.im}; }
inline Cx fcConj(Cx a) { return {a.re, -a.im}; }

/* e^(-2 pi i k / L), the angle reduced to k mod L first. */
Cx fcRoot(int64_t k, int64_t L)
{
    const double a = -2 * kFcPi * (double)(k % L) / (double)L;
    return {std::cos(a), std::sin(a)};
}

/* ---- The passes, in vector registers --------------------------------
 *
 * A complex value sits in two lanes (re, im) of a vector of doubles: one
 * value per 16-byte vector (SSE2, the baseline), two per 32-byte vector
 * (AVX, taken when the processor has it).  Every lane does the operations
 * the scalar formulas below name, in the same order, so both widths give
 * the same bits: a negated lane is the sign flipped, x + (-y) is x - y, and
 * the two products of an imaginary part are added in either order.  No
 * multiply-add is fused. */
typedef double FcV2 __attribute__((vector_size(16)));
typedef double FcV4 __attribute__((vector_size(32)));
typedef long long FcI2 __attribute__((vector_size(16)));
typedef long long FcI4 __attribute__((vector_size(32)));

/* The 32-byte vectors live only inside the AVX passes, which inline every
 * function they pass through: no call passes one. */
#pragma GCC diagnostic ignored "-Wpsabi"

#define FC_INLINE inline __attribute__((always_inline))

/* The lane shuffles of one vector width: swap re and im, multiply by -i
 * (rotF) or +i (rotI), negate the real or the imaginary lanes; and the
 * twiddle w in every value's place, real parts and imaginary. */
template <class V> struct FcLanes;

/* The values at p, unaligned, into a vector and back. */
template <class V> FC_INLINE V fcLoad(const Cx* p)
{
    V v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
template <class V> FC_INLINE void fcStore(Cx* p, const V& v) { std::memcpy(p, &v, sizeof v); }
/* The two values of v to two places. */
FC_INLINE void fcStoreApart(Cx* first, Cx* second, const FcV4& v)
{
    std::memcpy(first, &v, sizeof(Cx));
    std::memcpy(second, (const char*)&v + sizeof(Cx), sizeof(Cx));
}

template <> struct FcLanes<FcV2> {
    static const int kValues = 1;
    static FC_INLINE FcV2 swap(FcV2 z) { return __builtin_shufflevector(z, z, 1, 0); }
    static FC_INLINE FcV2 rotF(FcV2 z) { return __builtin_shufflevector(z, -z, 1, 2); }
    static FC_INLINE FcV2 rotI(FcV2 z) { return __builtin_shufflevector(z, -z, 3, 0); }
    static FC_INLINE FcV2 negRe(FcV2 z) { return __builtin_shufflevector(z, -z, 2, 1); }
    static FC_INLINE FcV2 negIm(FcV2 z) { return __builtin_shufflevector(z, -z, 0, 3); }
    static FC_INLINE void splat(Cx w, FcV2& re, FcV2& im)
    {
        re = FcV2{w.re, w.re};
        im = FcV2{w.im, w.im};
    }
};

template <> struct FcLanes<FcV4> {
    static const int kValues = 2;
    static FC_INLINE FcV4 swap(const FcV4& z) { return __builtin_shufflevector(z, z, 1, 0, 3, 2); }
    static FC_INLINE FcV4 rotF(const FcV4& z) { return __builtin_shufflevector(z, -z, 1, 4, 3, 6); }
    static FC_INLINE FcV4 rotI(const FcV4& z) { return __builtin_shufflevector(z, -z, 5, 0, 7, 2); }
    static FC_INLINE FcV4 negRe(const FcV4& z) { return __builtin_shufflevector(z, -z, 4, 1, 6, 3); }
    static FC_INLINE FcV4 negIm(const FcV4& z) { return __builtin_shufflevector(z, -z, 0, 5, 2, 7); }
    static FC_INLINE void splat(Cx w, FcV4& re, FcV4& im)
    {
        re = FcV4{w.re, w.re, w.re, w.re};
        im = FcV4{w.im, w.im, w.im, w.im};
    }
};

/* a times w, or times the conjugate of w when Inv, w given as its real
 * and imaginary parts in every lane:
 *   a w       = (a.re w.re - a.im w.im, a.re w.im + a.im w.re)
 *   a conj(w) = (a.re w.re + a.im w.im, a.im w.re - a.re w.im). */
template <bool Inv, class V> FC_INLINE V fcTurn(const V& a, const V& wre, const V& wim)
{
    typedef FcLanes<V> L;
    const V p = a * wre, q = L::swap(a) * wim;
    return p + (Inv ? L::negIm(q) : L::negRe(q));
}

/* -i z for the forward kernel, +i z for the inverse. */
template <bool Inv, class V> FC_INLINE V fcRot(const V& z)
{
    return Inv ? FcLanes<V>::rotI(z) : FcLanes<V>::rotF(z);
}

/* a[t] := sum over r of a[r] w_P^(r t), w_P = e^(-+2 pi i / P). */
template <int P, bool Inv, class V> FC_INLINE void fcButterfly(V* a)
{
    if constexpr (P == 2) {
        const V t = a[0];
        a[0] = t + a[1];
        a[1] = t - a[1];
    } else if constexpr (P == 4) {
        const V t0 = a[0] + a[2], t1 = a[0] - a[2];
        const V t2 = a[1] + a[3], t3 = fcRot<Inv>(a[1] - a[3]);
        a[0] = t0 + t2;
        a[2] = t0 - t2;
        a[1] = t1 + t3;
        a[3] = t1 - t3;
    } else if constexpr (P == 3) {
        const double h = 0.86602540378443864676;   // sin(2 pi / 3)
        const V t = a[1] + a[2];
        const V r = fcRot<Inv>(a[1] - a[2]) * h;
        const V m = a[0] - t * 0.5;
        a[0] = a[0] + t;
        a[1] = m + r;
        a[2] = m - r;
    } else {
        static_assert(P == 5, "radices 2, 3, 4 and 5");
        const double c1 = 0.30901699437494742410, c2 = -0.80901699437494742410;
        const double s1 = 0.95105651629515357212, s2 = 0.58778525229247312917;
        const V t1 = a[1] + a[4], t2 = a[2] + a[3];
        const V d1 = a[1] - a[4], d2 = a[2] - a[3];
        const V m1 = a[0] + (t1 * c1 + t2 * c2);
        const V m2 = a[0] + (t1 * c2 + t2 * c1);
        const V r1 = fcRot<Inv>(d1 * s1 + d2 * s2);
        const V r2 = fcRot<Inv>(d1 * s2 - d2 * s1);
        a[0] = a[0] + (t1 + t2);
        a[1] = m1 + r1;
        a[4] = m1 - r1;
        a[2] = m2 + r2;
        a[3] = m2 - r2;
    }
}

/* The butterflies of one j over q = q0, q0 + V's values, ... < s, the
 * twiddles w (P - 1 of them) alike for all. */
template <int P, bool Inv, class V>
FC_INLINE void fcAlongQ(const Cx* w, int s, int m, int q0, const Cx* in, Cx* out)
{
    typedef FcLanes<V> L;
    V wre[P - 1], wim[P - 1];
    for (int t = 0; t < P - 1; t++) L::splat(w[t], wre[t], wim[t]);
    for (int q = q0; q + L::kValues <= s; q += L::kValues) {
        V a[P];
#pragma GCC unroll 5
        for (int r = 0; r < P; r++) a[r] = fcLoad<V>(in + q + (size_t)s * r * m);
        fcButterfly<P, Inv>(a);
        fcStore(out + q, a[0]);
#pragma GCC unroll 4
        for (int t = 1; t < P; t++) fcStore(out + q + (size_t)s * t, fcTurn<Inv>(a[t], wre[t - 1], wim[t - 1]));
    }
}

/* One pass (see the top of the file), a value at a time. */
template <int P, bool Inv> void fcPass(const Stage& st, int s, const Cx* x, Cx* y)
{
    for (int j = 0; j < st.m; j++)
        fcAlongQ<P, Inv, FcV2>(st.tw.data() + (size_t)j * (P - 1), s, st.m, 0, x + (size_t)s * j,
                               y + (size_t)s * P * j);
}

/* One pass two values at a time: along q where s is even or larger than
 * one; where s is 1, along j, each of the pair with its own twiddles. */
template <int P, bool Inv> __attribute__((target("avx")))
void fcPassAvx(const Stage& st, int s, const Cx* x, Cx* y)
{
    const int m = st.m;
    if (s > 1) {
        for (int j = 0; j < m; j++) {
            const Cx* w = st.tw.data() + (size_t)j * (P - 1);
            const Cx* in = x + (size_t)s * j;
            Cx* out = y + (size_t)s * P * j;
            fcAlongQ<P, Inv, FcV4>(w, s, m, 0, in, out);
            if (s % 2) fcAlongQ<P, Inv, FcV2>(w, s, m, s - 1, in, out);
        }
        return;
    }
    int j = 0;
    for (; j + 2 <= m; j += 2) {
        const Cx* w0 = st.tw.data() + (size_t)j * (P - 1);
        const Cx* w1 = w0 + (P - 1);
        FcV4 a[P];
#pragma GCC unroll 5
        for (int r = 0; r < P; r++) a[r] = fcLoad<FcV4>(x + j + (size_t)r * m);
        fcButterfly<P, Inv>(a);
        Cx* out = y + (size_t)P * j;
        fcStoreApart(out, out + P, a[0]);
#pragma GCC unroll 4
        for (int t = 1; t < P; t++) {
            const FcV4 wre{w0[t - 1].re, w0[t - 1].re, w1[t - 1].re, w1[t - 1].re};
            const FcV4 wim{w0[t - 1].im, w0[t - 1].im, w1[t - 1].im, w1[t - 1].im};
            fcStoreApart(out + t, out + P + t, fcTurn<Inv>(a[t], wre, wim));
        }
    }
    for (; j < m; j++)
        fcAlongQ<P, Inv, FcV2>(st.tw.data() + (size_t)j * (P - 1), 1, m, 0, x + j, y + (size_t)P * j);
}

template <bool Inv> void fcMixed(const Plan& p, Cx* x, Cx* work)
{
    Cx *a = x, *b = work;
    int s = 1;
    const bool avx = cpuHas(CpuUnit::Avx);
    for (const Stage& st : p.stages) {
        switch (st.p * 2 + avx) {
        case 4: fcPass<2, Inv>(st, s, a, b); break;
        case 5: fcPassAvx<2, Inv>(st, s, a, b); break;
        case 6: fcPass<3, Inv>(st, s, a, b); break;
        case 7: fcPassAvx<3, Inv>(st, s, a, b); break;
        case 8: fcPass<4, Inv>(st, s, a, b); break;
        case 9: fcPassAvx<4, Inv>(st, s, a, b); break;
        case 10: fcPass<5, Inv>(st, s, a, b); break;
        default: fcPassAvx<5, Inv>(st, s, a, b); break;
        }
        std::swap(a, b);
        s *= st.p;
    }
    if (a != x) std::memcpy(x, a, sizeof(Cx) * (size_t)p.n);
}

/* X[k] = c[k] sum over j of (x[j] c[j]) conj(c[k - j]), c the chirp: the
 * sum a circular convolution at the convolution plan's length. */
template <bool Inv> void fcBluestein(const Plan& p, Cx* x, Cx* work)
{
    const Plan& conv = *p.conv;
    const int n = p.n, M = conv.n;
    Cx *w = work, *rest = work + M;
    for (int j = 0; j < n; j++) w[j] = fcMul(Inv ? fcConj(x[j]) : x[j], p.chirp[j]);
    for (int j = n; j < M; j++) w[j] = Cx{0, 0};
    fcMixed<false>(conv, w, rest);
    for (int i = 0; i < M; i++) w[i] = fcMul(w[i], p.filter[i]);
    fcMixed<true>(conv, w, rest);
    for (int k = 0; k < n; k++) {
        const Cx v = fcMul(w[k], p.chirp[k]);
        x[k] = Inv ? fcConj(v) : v;
    }
}

/* Whether n has no prime factor but 2, 3 and 5. */
bool smooth(int64_t n)
{
    for (int f : {2, 3, 5})
        while (n % f == 0) n /= f;
    return n == 1;
}

/* The least 2^a 3^b 5^c >= t (t >= 1), in 64 bits. */
int64_t smoothAtLeast(int64_t t)
{
    int64_t best = INT64_MAX;
    for (int64_t p5 = 1; p5 < 2 * t; p5 *= 5)
        for (int64_t p35 = p5; p35 < 2 * t; p35 *= 3) {
            int64_t v = p35;
            while (v < t) v *= 2;
            best = std::min(best, v);
        }
    return best;
}

/* Bluestein's convolution length for n: the least such length >= 2n - 1. */
int64_t convolutionLength(int n) { return smoothAtLeast(2 * (int64_t)n - 1); }

} // namespace

bool plannable(int n)
{
    return n >= 1 && (smooth(n) || convolutionLength(n) <= INT32_MAX);
}

std::shared_ptr<const Plan> makePlan(int n)
{
    if (!plannable(n)) throw std::length_error("no plan for this length");
    auto p = std::make_shared<Plan>();
    p->n = n;
    int rest = n;
    std::vector<int> radices;
    for (int r : {4, 2, 3, 5})
        while (rest % r == 0) {
            radices.push_back(r);
            rest /= r;
        }
    if (rest == 1) {
        int L = n;
        for (int r : radices) {
            Stage st;
            st.p = r;
            st.m = L / r;
            st.tw.resize((size_t)st.m * (r - 1));
            for (int j = 0; j < st.m; j++)
                for (int t = 1; t < r; t++)
                    st.tw[(size_t)j * (r - 1) + t - 1] = fcRoot((int64_t)j * t, L);
            L = st.m;
            p->stages.push_back(std::move(st));
        }
        p->workSize = (size_t)n;
        return p;
    }
    /* The convolution's length: the least 2^a 3^b 5^c >= 2n - 1, which
     * plannable() has found within an int. */
    const int M = (int)convolutionLength(n);
    p->conv = makePlan(M);
    /* j^2 is reduced modulo 2n so that the angle stays small and exact. */
    p->chirp.resize(n);
    for (int64_t j = 0; j < n; j++) p->chirp[j] = fcRoot((j * j) % (2 * (int64_t)n), 2 * (int64_t)n);
    p->filter.assign((size_t)M, Cx{0, 0});
    p->filter[0] = fcConj(p->chirp[0]);
    for (int j = 1; j < n; j++) p->filter[j] = p->filter[M - j] = fcConj(p->chirp[j]);
    std::vector<Cx> work((size_t)M);
    fcMixed<false>(*p->conv, p->filter.data(), work.data());
    for (Cx& f : p->filter) f = fcScale(f, 1.0 / (double)M);
    p->workSize = 2 * (size_t)M;
    return p;
}

void run(const Plan& p, Cx* x, Cx* work, bool inverse)
{
    if (p.conv) {
        if (inverse) fcBluestein<true>(p, x, work);
        else fcBluestein<false>(p, x, work);
    } else {
        if (inverse) fcMixed<true>(p, x, work);
        else fcMixed<false>(p, x, work);
    }
}

namespace {

const size_t kFcPage = (size_t)2 << 20;

/* Arrays of at least half a page are laid on whole pages. */
inline size_t fcPaged(size_t bytes) { return (bytes + kFcPage - 1) / kFcPage * kFcPage; }

/* The kept arrays: at most kFcKeptBlocks, kFcKeptBytes in all. */
struct FcKeptBlock {
    void* p;
    size_t bytes;
};
const size_t kFcKeptBlocks = 4, kFcKeptBytes = (size_t)64 << 20;
/* Frees what it still holds when the library is unloaded. */
struct FcKeptBlocks : std::vector<FcKeptBlock> {
    ~FcKeptBlocks()
    {
        for (const FcKeptBlock& b : *this) std::free(b.p);
    }
};
std::mutex fcKeptLock;
FcKeptBlocks fcKept;

} // namespace

void* scratchAlloc(size_t bytes)
{
    void* p = nullptr;
    if (bytes >= kFcPage / 2) {
        const size_t paged = fcPaged(bytes);
        {
            /* The smallest kept array that is large enough. */
            std::lock_guard<std::mutex> hold(fcKeptLock);
            size_t best = fcKept.size();
            for (size_t i = 0; i < fcKept.size(); i++)
                if (fcKept[i].bytes >= paged && (best == fcKept.size() || fcKept[i].bytes < fcKept[best].bytes))
                    best = i;
            if (best < fcKept.size()) {
                p = fcKept[best].p;
                fcKept.erase(fcKept.begin() + (std::ptrdiff_t)best);
                return p;
            }
        }
        p = std::aligned_alloc(kFcPage, paged);
        if (p) madvise(p, paged, MADV_HUGEPAGE);
    } else {
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p) throw std::bad_alloc();
    return p;
}

void scratchFree(void* p) { std::free(p); }

void scratchFree(void* p, size_t bytes)
{
    if (p && bytes >= kFcPage / 2) {
        const size_t paged = fcPaged(bytes);
        std::lock_guard<std::mutex> hold(fcKeptLock);
        size_t total = paged;
        for (const FcKeptBlock& b : fcKept) total += b.bytes;
        if (fcKept.size() < kFcKeptBlocks && total <= kFcKeptBytes) {
            fcKept.push_back({p, paged});
            return;
        }
    }
    std::free(p);
}

void scratchRelease()
{
    std::vector<FcKeptBlock> gone;
    {
        std::lock_guard<std::mutex> hold(fcKeptLock);
        gone.swap(fcKept);
    }
    for (const FcKeptBlock& b : gone) std::free(b.p);
}

} // namespace fftcore
} // namespace vk
