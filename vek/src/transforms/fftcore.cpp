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

#include <sys/mman.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace vk {
namespace fftcore {

namespace {

const double kFcPi = 3.14159265358979323846;

inline Cx fcAdd(Cx a, Cx b) { return {a.re + b.re, a.im + b.im}; }
inline Cx fcSub(Cx a, Cx b) { return {a.re - b.re, a.im - b.im}; }
inline Cx fcScale(Cx a, double k) { return {a.re * k, a.im * k}; }
inline Cx fcMul(Cx a, Cx b) { return {a.re * b.re - a.im * b.im, a.re * b.im + a.im * b.re}; }
/* a times the conjugate of b. */
inline Cx fcMulConj(Cx a, Cx b) { return {a.re * b.re + a.im * b.im, a.im * b.re - a.re * b.im}; }
inline Cx fcConj(Cx a) { return {a.re, -a.im}; }
/* -i z for the forward kernel, +i z for the inverse. */
template <bool Inv> inline Cx fcRot(Cx z) { return Inv ? Cx{-z.im, z.re} : Cx{z.im, -z.re}; }

/* e^(-2 pi i k / L), the angle reduced to k mod L first. */
Cx fcRoot(int64_t k, int64_t L)
{
    const double a = -2 * kFcPi * (double)(k % L) / (double)L;
    return {std::cos(a), std::sin(a)};
}

/* a[t] := sum over r of a[r] w_P^(r t), w_P = e^(-+2 pi i / P). */
template <int P, bool Inv> inline void fcButterfly(Cx* a)
{
    if constexpr (P == 2) {
        const Cx t = a[0];
        a[0] = fcAdd(t, a[1]);
        a[1] = fcSub(t, a[1]);
    } else if constexpr (P == 4) {
        const Cx t0 = fcAdd(a[0], a[2]), t1 = fcSub(a[0], a[2]);
        const Cx t2 = fcAdd(a[1], a[3]), t3 = fcRot<Inv>(fcSub(a[1], a[3]));
        a[0] = fcAdd(t0, t2);
        a[2] = fcSub(t0, t2);
        a[1] = fcAdd(t1, t3);
        a[3] = fcSub(t1, t3);
    } else if constexpr (P == 3) {
        const double h = 0.86602540378443864676;   // sin(2 pi / 3)
        const Cx t = fcAdd(a[1], a[2]);
        const Cx r = fcScale(fcRot<Inv>(fcSub(a[1], a[2])), h);
        const Cx m = fcSub(a[0], fcScale(t, 0.5));
        a[0] = fcAdd(a[0], t);
        a[1] = fcAdd(m, r);
        a[2] = fcSub(m, r);
    } else {
        static_assert(P == 5, "radices 2, 3, 4 and 5");
        const double c1 = 0.30901699437494742410, c2 = -0.80901699437494742410;
        const double s1 = 0.95105651629515357212, s2 = 0.58778525229247312917;
        const Cx t1 = fcAdd(a[1], a[4]), t2 = fcAdd(a[2], a[3]);
        const Cx d1 = fcSub(a[1], a[4]), d2 = fcSub(a[2], a[3]);
        const Cx m1 = fcAdd(a[0], fcAdd(fcScale(t1, c1), fcScale(t2, c2)));
        const Cx m2 = fcAdd(a[0], fcAdd(fcScale(t1, c2), fcScale(t2, c1)));
        const Cx r1 = fcRot<Inv>(fcAdd(fcScale(d1, s1), fcScale(d2, s2)));
        const Cx r2 = fcRot<Inv>(fcSub(fcScale(d1, s2), fcScale(d2, s1)));
        a[0] = fcAdd(a[0], fcAdd(t1, t2));
        a[1] = fcAdd(m1, r1);
        a[4] = fcSub(m1, r1);
        a[2] = fcAdd(m2, r2);
        a[3] = fcSub(m2, r2);
    }
}

template <int P, bool Inv> void fcPass(const Stage& st, int s, const Cx* x, Cx* y)
{
    const int m = st.m;
    for (int j = 0; j < m; j++) {
        const Cx* w = st.tw.data() + (size_t)j * (P - 1);
        const Cx* in = x + (size_t)s * j;
        Cx* out = y + (size_t)s * P * j;
        for (int q = 0; q < s; q++) {
            Cx a[P];
            for (int r = 0; r < P; r++) a[r] = in[q + (size_t)s * r * m];
            fcButterfly<P, Inv>(a);
            out[q] = a[0];
            for (int t = 1; t < P; t++)
                out[q + (size_t)s * t] = Inv ? fcMulConj(a[t], w[t - 1]) : fcMul(a[t], w[t - 1]);
        }
    }
}

template <bool Inv> void fcMixed(const Plan& p, Cx* x, Cx* work)
{
    Cx *a = x, *b = work;
    int s = 1;
    for (const Stage& st : p.stages) {
        switch (st.p) {
        case 2: fcPass<2, Inv>(st, s, a, b); break;
        case 3: fcPass<3, Inv>(st, s, a, b); break;
        case 4: fcPass<4, Inv>(st, s, a, b); break;
        default: fcPass<5, Inv>(st, s, a, b); break;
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

} // namespace

std::shared_ptr<const Plan> makePlan(int n)
{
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
    /* The convolution's length: the least 2^a 3^b 5^c >= 2n - 1. */
    int64_t M = 2 * (int64_t)n - 1;
    for (;; M++) {
        int64_t r = M;
        for (int f : {2, 3, 5})
            while (r % f == 0) r /= f;
        if (r == 1) break;
    }
    p->conv = makePlan((int)M);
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

void* scratchAlloc(size_t bytes)
{
    const size_t page = (size_t)2 << 20;
    void* p = nullptr;
    if (bytes >= page / 2) {
        p = std::aligned_alloc(page, (bytes + page - 1) / page * page);
        if (p) madvise(p, (bytes + page - 1) / page * page, MADV_HUGEPAGE);
    } else {
        p = std::malloc(bytes ? bytes : 1);
    }
    if (!p) throw std::bad_alloc();
    return p;
}

void scratchFree(void* p) { std::free(p); }

} // namespace fftcore
} // namespace vk
