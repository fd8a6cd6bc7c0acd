// Re-derives the stored coiflet taps (vek/src/filters/coiflets.h) by the solver
// that first produced them: damped Gauss-Newton on the defining conditions.
// It costs seconds for orders 4 and 5, so it carries the label `full`.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "../../vek/src/filters/coiflets.h"

namespace {

/* The coiflet of order K: length 6K, orthonormal with sum sqrt(2), 2K
 * vanishing moments of the wavelet and 2K - 1 of the scaling function
 * about the centre tap c = 2K.  The conditions are solved by damped
 * Gauss-Newton from a windowed half-band filter centred on c.  The moment
 * rows are scaled by the sum of |k - c|^p so they weigh like the others. */
using V = std::vector<double>;

/* The conditions' residuals (zero for a coiflet). */
V coifResid(const V& h, int K, int c)
{
    int n = 6 * K;
    V r;
    double s = 0;
    for (double v : h) s += v;
    r.push_back(s - std::sqrt(2.0));
    for (int m = 0; m < 3 * K; m++) {
        double a = 0;
        for (int k = 0; k + 2 * m < n; k++) a += h[k] * h[k + 2 * m];
        r.push_back(a - (m == 0 ? 1 : 0));
    }
    for (int p = 0; p < 2 * K; p++) {
        double a = 0, nm = 0;
        for (int k = 0; k < n; k++) {
            double t = std::pow((double)(k - c), p);
            a += ((k & 1) ? -1 : 1) * t * h[k];
            nm += std::fabs(t);
        }
        r.push_back(a / nm * 10);
    }
    for (int p = 1; p < 2 * K; p++) {
        double a = 0, nm = 0;
        for (int k = 0; k < n; k++) {
            double t = std::pow((double)(k - c), p);
            a += t * h[k];
            nm += std::fabs(t);
        }
        r.push_back(a / nm * 10);
    }
    return r;
}


/* Their derivatives, row by row. */
V coifJac(const V& h, int K, int c)
{
    int n = 6 * K;
    V J;
    auto row = [&](const V& g) { J.insert(J.end(), g.begin(), g.end()); };
    row(V(n, 1.0));
    for (int m = 0; m < 3 * K; m++) {
        V g(n, 0);
        for (int k = 0; k + 2 * m < n; k++) {
            g[k] += h[k + 2 * m];
            g[k + 2 * m] += h[k];
        }
        row(g);
    }
    for (int p = 0; p < 2 * K; p++) {
        V g(n);
        double nm = 0;
        for (int k = 0; k < n; k++) nm += std::fabs(std::pow((double)(k - c), p));
        for (int k = 0; k < n; k++) g[k] = ((k & 1) ? -1 : 1) * std::pow((double)(k - c), p) / nm * 10;
        row(g);
    }
    for (int p = 1; p < 2 * K; p++) {
        V g(n);
        double nm = 0;
        for (int k = 0; k < n; k++) nm += std::fabs(std::pow((double)(k - c), p));
        for (int k = 0; k < n; k++) g[k] = std::pow((double)(k - c), p) / nm * 10;
        row(g);
    }
    return J;
}

/* Gaussian elimination with partial pivoting; false when singular. */
bool coifSolve(V A, V b, int n, V& x)
{
    for (int i = 0; i < n; i++) {
        int p = i;
        for (int j = i + 1; j < n; j++) if (std::fabs(A[j * n + i]) > std::fabs(A[p * n + i])) p = j;
        if (std::fabs(A[p * n + i]) < 1e-300) return false;
        for (int k = 0; k < n; k++) std::swap(A[i * n + k], A[p * n + k]);
        std::swap(b[i], b[p]);
        for (int j = i + 1; j < n; j++) {
            double f = A[j * n + i] / A[i * n + i];
            for (int k = i; k < n; k++) A[j * n + k] -= f * A[i * n + k];
            b[j] -= f * b[i];
        }
    }
    x.assign(n, 0);
    for (int i = n - 1; i >= 0; i--) {
        double s = b[i];
        for (int k = i + 1; k < n; k++) s -= A[i * n + k] * x[k];
        x[i] = s / A[i * n + i];
    }
    return true;
}

double coifNorm2(const V& r) { double s = 0; for (double v : r) s += v * v; return s; }

V coifSolveFrom(int K, double wid)
{
    int n = 6 * K, c = 2 * K;
    V h(n);
    for (int k = 0; k < n; k++) {
        double x = (k - c) / 2.0;
        double sinc = x == 0 ? 1 : std::sin(M_PI * x) / (M_PI * x);
        double w = 0.5 + 0.5 * std::cos(M_PI * (k - c) / wid);
        if (std::abs(k - c) >= wid) w = 0;
        h[k] = std::sqrt(2.0) / 2 * sinc * w;
    }
    double lambda = 1e-3;
    V r = coifResid(h, K, c);
    double e = coifNorm2(r);
    for (int it = 0; it < 2000 && e > 1e-30; it++) {
        int m = r.size();
        V J = coifJac(h, K, c);
        V A(n * n, 0), g(n, 0);
        for (int a = 0; a < n; a++) {
            for (int b = 0; b < n; b++) {
                double s = 0;
                for (int i = 0; i < m; i++) s += J[i * n + a] * J[i * n + b];
                A[a * n + b] = s;
            }
            double s = 0;
            for (int i = 0; i < m; i++) s += J[i * n + a] * r[i];
            g[a] = -s;
        }
        for (;;) {
            V B = A;
            for (int a = 0; a < n; a++) B[a * n + a] *= 1 + lambda;
            for (int a = 0; a < n; a++) B[a * n + a] += 1e-15;
            V dx;
            if (!coifSolve(B, g, n, dx)) {
                lambda *= 10;
                if (lambda > 1e12) return h;
                continue;
            }
            V hn = h;
            for (int a = 0; a < n; a++) hn[a] += dx[a];
            V rn = coifResid(hn, K, c);
            double en = coifNorm2(rn);
            if (en < e) { h = hn; r = rn; e = en; lambda = std::max(lambda / 10, 1e-12); break; }
            lambda *= 10;
            if (lambda > 1e12) return h;
        }
    }
    return h;
}


/* The iteration stalls short of an exact solution for the longer
 * coiflets; of the starts with windows of several widths the best is kept. */
V coifSolveBest(int K)
{
    V best;
    double bestErr = 1e300;
    for (int wid = 3; wid <= 2 * K + 2; wid++) {
        V h = coifSolveFrom(K, wid);
        double e = coifNorm2(coifResid(h, K, 2 * K));
        if (e < bestErr) {
            bestErr = e;
            best = h;
        }
    }
    return best;
}

class CoifletDerive : public ::testing::TestWithParam<int> {};

// The solver's result equals the stored taps.
TEST_P(CoifletDerive, SolverGivesTheStoredTaps)
{
    const int K = GetParam();
    const V h = coifSolveBest(K);
    const double* stored = vkcoif::taps(K);
    ASSERT_EQ(h.size(), (size_t)(6 * K));
    for (int k = 0; k < 6 * K; k++) EXPECT_NEAR(h[k], stored[k], 1e-12) << "tap " << k;
}

INSTANTIATE_TEST_SUITE_P(Orders, CoifletDerive, ::testing::Values(1, 2, 3, 4, 5));

} // namespace
