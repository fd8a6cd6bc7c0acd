// A direct 2-D DFT of real W x H arrays (row by row) in double, into and
// out of the packed real-complex layout, for the unit tests of the
// transforms: O(n^2) sums with angles reduced to whole turns first.
#ifndef FFT_DIRECT_H
#define FFT_DIRECT_H

#include <cmath>
#include <complex>
#include <vector>

namespace fftdirect {

typedef std::complex<double> Cx;
const double kTwoPi = 6.283185307179586476925;

// Values that differ from element to element, from a small congruential
// generator: image values in 0 .. top, spectrum values in -top .. top.
inline std::vector<double> values(int n, double top, bool sign, unsigned seed)
{
    std::vector<double> v(n);
    for (int i = 0; i < n; i++) {
        seed = seed * 1103515245u + 12345u;
        double u = ((seed >> 8) & 0xFFFF) / 65535.0;
        v[i] = std::floor(sign ? (2 * u - 1) * top : u * top);
    }
    return v;
}

// F(m, k) = sum over r, c of x(r, c) e^(sign 2 pi i (rm / H + ck / W)).
inline Cx dftAt(const std::vector<double>& x, int W, int H, int sign, int m, int k)
{
    Cx sum = 0;
    for (int r = 0; r < H; r++)
        for (int c = 0; c < W; c++) {
            double turn = (double)((r * m) % H) / H + (double)((c * k) % W) / W;
            sum += x[r * W + c] * std::polar(1.0, sign * kTwoPi * turn);
        }
    return sum;
}

// The packed layout of the spectrum of x (row by row, W x H).
inline std::vector<double> packedDft(const std::vector<double>& x, int W, int H, int sign)
{
    std::vector<double> p(W * H);
    for (int k = 0; k <= W / 2; k++) {
        if (k == 0 || 2 * k == W) {
            int col = k == 0 ? 0 : W - 1;
            p[col] = dftAt(x, W, H, sign, 0, k).real();
            for (int j = 1; 2 * j < H; j++) {
                Cx z = dftAt(x, W, H, sign, j, k);
                p[(2 * j - 1) * W + col] = z.real();
                p[2 * j * W + col] = z.imag();
            }
            if (H % 2 == 0 && H > 1) p[(H - 1) * W + col] = dftAt(x, W, H, sign, H / 2, k).real();
            continue;
        }
        for (int m = 0; m < H; m++) {
            Cx z = dftAt(x, W, H, sign, m, k);
            p[m * W + 2 * k - 1] = z.real();
            p[m * W + 2 * k] = z.imag();
        }
    }
    return p;
}

// F(m, k) of the conjugate-symmetric spectrum a packed array stands for.
inline Cx unpacked(const std::vector<double>& p, int W, int H, int m, int k)
{
    if (k > W / 2) return std::conj(unpacked(p, W, H, (H - m) % H, W - k));
    if (k != 0 && 2 * k != W) return Cx(p[m * W + 2 * k - 1], p[m * W + 2 * k]);
    int col = k == 0 ? 0 : W - 1;
    if (m == 0) return p[col];
    if (2 * m == H) return p[(H - 1) * W + col];
    if (2 * m > H) return std::conj(unpacked(p, W, H, H - m, k));
    return Cx(p[(2 * m - 1) * W + col], p[2 * m * W + col]);
}

// The real image of a packed spectrum, kernel sign, unscaled.
inline std::vector<double> imageOfPacked(const std::vector<double>& p, int W, int H, int sign)
{
    std::vector<double> x(W * H);
    for (int r = 0; r < H; r++)
        for (int c = 0; c < W; c++) {
            Cx sum = 0;
            for (int m = 0; m < H; m++)
                for (int k = 0; k < W; k++) {
                    double turn = (double)((r * m) % H) / H + (double)((c * k) % W) / W;
                    sum += unpacked(p, W, H, m, k) * std::polar(1.0, sign * kTwoPi * turn);
                }
            x[r * W + c] = sum.real();
        }
    return x;
}

} // namespace fftdirect

#endif
