// Error diffusion written out for the tests: values on [0, 1] in single
// precision, errors in double spread over the kernel's taps in raster
// order, and the levels stored at each destination depth.
#ifndef VEK_DIFFUSEREF_H
#define VEK_DIFFUSEREF_H

#include <cmath>
#include <cstdint>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace diffuseref {

using namespace testimg;

// The kernels, centre at (size / 2, size / 2), and their divisors.
struct DiffuseKernel {
    int dither, size;
    int w[5][5];
};

inline const DiffuseKernel kDiffuseKernels[] = {
    {VEK_DITHER_FS, 3, {{0, 0, 0}, {0, 0, 7}, {3, 5, 1}}},
    {VEK_DITHER_JJH, 5, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 7, 5}, {3, 5, 7, 5, 3},
                         {1, 3, 5, 3, 1}}},
    {VEK_DITHER_STUCKEY, 5, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 8, 4}, {2, 4, 8, 4, 2},
                             {1, 2, 4, 2, 1}}},
};
inline const DiffuseKernel& kFloydSteinberg = kDiffuseKernels[0];

// The level q stored at the destination's depth.
inline int64_t diffuseStore(double q, int src, int dst)
{
    if (dst == U1) return q > 0;
    if (src == S32) {
        if (dst == S32) return (int64_t)(q * 4294967295.0 - 2147483648.0);
        return (int64_t)(q * 4294967295.0 / (dst == U16 ? 65536 : 16777216));
    }
    if (src == U16) return dst == U16 ? (int64_t)(q * 65535) : ((int64_t)(q * 65535) & 0xFFFF) >> 8;
    return (int64_t)(q * 255);
}

// Levels of one channel of a w x h region of source values (no noise).
inline std::vector<double> diffuseLevels(const std::vector<double>& src, int w, int h, int srcDepth,
                                         bool bits, int levels, const DiffuseKernel& k)
{
    double lo, hi;
    depthLimits(srcDepth, &lo, &hi);
    const double scale = 1.0 / (hi - lo), offset = -lo * scale, step = 1.0 / (levels - 1);
    std::vector<float> v(src.size());
    for (size_t i = 0; i < src.size(); i++) v[i] = (float)(double)(float)(offset + src[i] * scale);
    int divisor = 0;
    for (int r = 0; r < k.size; r++)
        for (int j = 0; j < k.size; j++) divisor += k.w[r][j];
    const int half = k.size / 2;
    std::vector<double> q(src.size());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            double val = v[(size_t)y * w + x], lev;
            if (val < 1.1920929e-7) {
                val = lev = 0;
            } else if (val >= 1) {
                val = lev = 1;
            } else if (bits) {
                lev = val > 0.5 ? 1 : 0;
            } else {
                double f = std::floor(val / step) * step;
                lev = val - f > step / 2 ? f + step : f;
            }
            q[(size_t)y * w + x] = lev;
            double err = val - lev;
            for (int r = 0; r <= half && y + r < h; r++)
                for (int j = -half; j <= half; j++) {
                    int wt = k.w[half + r][half + j];
                    if (wt == 0 || x + j < 0 || x + j >= w) continue;
                    float& t = v[(size_t)(y + r) * w + x + j];
                    t = (float)(t + wt * err / divisor);
                }
        }
    return q;
}

}  // namespace diffuseref

#endif
