// Speed of the 32f box blur against the 8u one of the same size in the
// same run (2048 x 2048 x 3, 15 x 15): each kind of 32f data within 2.8 x
// the 8u time.  The 32f blur gives each window's exact sum (rounded once),
// which costs more on some data than on other: integers 0-255, uniform
// [0, 1) of a float's full spacing, and signed data whose values come near
// zero (a spacing far finer than their largest size's).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "bench_common.h"

using namespace vekbench;

namespace {

enum Blur32fData { kBlur8u, kBlurIntegers, kBlurUniform, kBlurSignedNearZero };

struct Blur32fCase {
    const char* name;
    Blur32fData data;
};

const Blur32fCase kBlur32fCases[] = {
    {"blur 15x15 8u 2048^2", kBlur8u},
    {"blur 15x15 32f integers", kBlurIntegers},
    {"blur 15x15 32f uniform", kBlurUniform},
    {"blur 15x15 32f signed near 0", kBlurSignedNearZero},
};

const int kBlurSide = 2048, kBlurWindow = 15;
const double kBlur32fBound = 2.8;

// Seconds of the fastest call of each case, negative until timed.
double gBlurSeconds[4] = {-1, -1, -1, -1};

float blurValue(Blur32fData data, uint32_t& x)
{
    x = x * 1664525u + 1013904223u;
    switch (data) {
    case kBlurIntegers: return (float)(x >> 24);
    case kBlurUniform: return (float)((double)x / 4294967296.0);
    default: {
        // (v % 256) * 0.01 - 1.28 and a residue of up to 1e-6.
        const uint32_t v = x >> 24;
        x = x * 1664525u + 1013904223u;
        return (float)((double)v * 0.01 - 1.28 + (double)(x % 1000001) * 1e-12);
    }
    }
}

void benchBlur32f(benchmark::State& state, const Blur32fCase* c)
{
    const int depth = c->data == kBlur8u ? VEK_DEPTH_8U : VEK_DEPTH_32F;
    VekImage* s = makeSized(depth, kBlurSide, kBlurSide);
    VekImage* d = makeSized(depth, kBlurSide, kBlurSide);
    if (depth == VEK_DEPTH_32F) {
        uint32_t x = 12345;
        for (int y = 0; y < kBlurSide; y++) {
            float* row = (float*)(s->imageData + (size_t)y * s->widthStep);
            for (int i = 0; i < kBlurSide * C; i++) row[i] = blurValue(c->data, x);
        }
    }
    const int a = kBlurWindow / 2;
    gBlurSeconds[c->data] = fastest(state, [&] { vekBlur(s, d, kBlurWindow, kBlurWindow, a, a); });
    state.counters["ms"] = gBlurSeconds[c->data] * 1e3;
    vekDeallocate(s, VEK_IMAGE_ALL);
    vekDeallocate(d, VEK_IMAGE_ALL);
}

void registerBlur32f()
{
    for (const Blur32fCase& c : kBlur32fCases)
        benchmark::RegisterBenchmark(("blur32f/" + std::string(c.name)).c_str(), benchBlur32f, &c)
            ->Iterations(5)->Unit(benchmark::kMillisecond);
}

int reportBlur32f()
{
    if (gBlurSeconds[kBlur8u] <= 0) return 0;
    int over = 0;
    std::printf("\n%-36s %9s %6s %5s\n", "32f blur against 8u, 15x15 2048^2", "ms", "ratio", "bound");
    std::printf("%-36s %9.2f\n", kBlur32fCases[0].name, gBlurSeconds[kBlur8u] * 1e3);
    for (const Blur32fCase& c : kBlur32fCases) {
        if (c.data == kBlur8u || gBlurSeconds[c.data] < 0) continue;
        const double ratio = gBlurSeconds[c.data] / gBlurSeconds[kBlur8u];
        const bool bad = !(ratio <= kBlur32fBound);
        over += bad;
        std::printf("%-36s %9.2f %6.2f %5.2g%s\n", c.name, gBlurSeconds[c.data] * 1e3, ratio,
                    kBlur32fBound, bad ? "  OVER" : "");
    }
    return over;
}

const BenchGroup kBlur32fGroup(registerBlur32f, reportBlur32f);

} // namespace
