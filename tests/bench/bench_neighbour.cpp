// Speed of libvek's neighbourhood functions (filters, rank filters,
// morphology, colour median) in the cold measure: their bounds are twice
// what a well-made image library takes in that measure.  A growth table of
// blur and median (time per pixel over image size and window side) is
// printed after the ratio table, with its own verdicts.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench_common.h"

using namespace vekbench;

namespace {

// The call on a source and destination of w x h x 3 at depth, against a
// cold memcpy of half the bytes read and written; seconds of the fastest.
template <class Call>
double timeNeighbour(benchmark::State& state, const std::string& name, int depth, int w, int h,
                     double bound, Call call)
{
    VekImage *s = makeSized(depth, w, h), *d = makeSized(depth, w, h);
    const size_t bytes = (size_t)w * h * C * ((depth & 0xFF) / 8);   // half of read + written
    double best = timeCold(state, name, bytes, bound, [&] { call(s, d); });
    vekDeallocate(s, VEK_IMAGE_ALL);
    vekDeallocate(d, VEK_IMAGE_ALL);
    return best;
}

enum NeighbourKind { kNbMedian, kNbMin, kNbMax, kNbErode, kNbDilate, kNbBlur, kNbGauss3,
                     kNbGauss5, kNbConv, kNbSep, kNbColorMedian };

struct NeighbourCase {
    const char* name;
    NeighbourKind kind;
    int side, depth, w, h;
    double bound;
    int iterations;
};

const NeighbourCase kNeighbourCases[] = {
    {"median 3x3", kNbMedian, 3, VEK_DEPTH_8U, W, H, 5, 5},
    {"median 5x5", kNbMedian, 5, VEK_DEPTH_8U, W, H, 30, 3},
    {"median 15x15 1024^2", kNbMedian, 15, VEK_DEPTH_8U, 1024, 1024, 1200, 1},
    {"median 31x31 1024^2", kNbMedian, 31, VEK_DEPTH_8U, 1024, 1024, 550, 1},
    {"min 3x3", kNbMin, 3, VEK_DEPTH_8U, W, H, 5, 5},
    {"max 3x3", kNbMax, 3, VEK_DEPTH_8U, W, H, 5, 5},
    {"erode 3x3", kNbErode, 3, VEK_DEPTH_8U, W, H, 5, 5},
    {"dilate 3x3", kNbDilate, 3, VEK_DEPTH_8U, W, H, 5, 5},
    {"blur 3x3 8u", kNbBlur, 3, VEK_DEPTH_8U, W, H, 20, 5},
    {"blur 15x15 8u", kNbBlur, 15, VEK_DEPTH_8U, W, H, 20, 5},
    {"blur 3x3 32f", kNbBlur, 3, VEK_DEPTH_32F, W, H, 12, 5},
    {"Gaussian 3x3", kNbGauss3, 3, VEK_DEPTH_8U, W, H, 8, 5},
    {"Gaussian 5x5", kNbGauss5, 5, VEK_DEPTH_8U, W, H, 48, 3},
    {"convolve 3x3 8u", kNbConv, 3, VEK_DEPTH_8U, W, H, 18, 5},
    {"convolve 7x7 8u", kNbConv, 7, VEK_DEPTH_8U, W, H, 50, 3},
    {"convolve 3x3 32f", kNbConv, 3, VEK_DEPTH_32F, W, H, 5, 5},
    {"separable 7 taps 8u", kNbSep, 7, VEK_DEPTH_8U, W, H, 20, 3},
    {"separable 7 taps 32f", kNbSep, 7, VEK_DEPTH_32F, W, H, 9, 3},
    {"colour median 3x3", kNbColorMedian, 3, VEK_DEPTH_8U, W, H, 60, 3},
};

// One call of the case's function of the given side from s into d.
void runNeighbour(NeighbourKind kind, int side, int depth, VekImage* s, VekImage* d)
{
    const int a = side / 2;
    switch (kind) {
    case kNbMedian: vekMedianFilter(s, d, side, side, a, a); break;
    case kNbMin: vekMinFilter(s, d, side, side, a, a); break;
    case kNbMax: vekMaxFilter(s, d, side, side, a, a); break;
    case kNbErode: vekErode(s, d, 1); break;
    case kNbDilate: vekDilate(s, d, 1); break;
    case kNbBlur: vekBlur(s, d, side, side, a, a); break;
    case kNbGauss3: vekFixedFilter(s, d, VEK_GAUSSIAN_3x3); break;
    case kNbGauss5: vekFixedFilter(s, d, VEK_GAUSSIAN_5x5); break;
    case kNbColorMedian: vekColorMedianFilter(s, d, side, side, a, a); break;
    case kNbConv:
    case kNbSep: {
        // Small signed weights, the 2-D ones summing to 2^shift.
        std::vector<int> v((size_t)side * side), t((size_t)side);
        std::vector<float> vf(v.size()), tf(t.size());
        for (int i = 0; i < side * side; i++) v[(size_t)i] = (i * 7 % 11) - 3;
        for (int i = 0; i < side; i++) t[(size_t)i] = 1 + (i < side - i ? i : side - 1 - i);
        for (size_t i = 0; i < v.size(); i++) vf[i] = (float)v[i] / 64.0f;
        for (size_t i = 0; i < t.size(); i++) tf[i] = (float)t[i] / 16.0f;
        if (kind == kNbConv && depth == VEK_DEPTH_32F) {
            VekConvKernelFP* k = vekCreateConvKernelFP(side, side, a, a, vf.data());
            vekConvolve2DFP(s, d, &k, 1, VEK_SUM);
            vekDeleteConvKernelFP(k);
        } else if (kind == kNbConv) {
            VekConvKernel* k = vekCreateConvKernel(side, side, a, a, v.data(), 6);
            vekConvolve2D(s, d, &k, 1, VEK_SUM);
            vekDeleteConvKernel(k);
        } else if (depth == VEK_DEPTH_32F) {
            VekConvKernelFP* x = vekCreateConvKernelFP(side, 1, a, 0, tf.data());
            VekConvKernelFP* y = vekCreateConvKernelFP(1, side, 0, a, tf.data());
            vekConvolveSep2DFP(s, d, x, y);
            vekDeleteConvKernelFP(x);
            vekDeleteConvKernelFP(y);
        } else {
            VekConvKernel* x = vekCreateConvKernel(side, 1, a, 0, t.data(), 4);
            VekConvKernel* y = vekCreateConvKernel(1, side, 0, a, t.data(), 4);
            vekConvolveSep2D(s, d, x, y);
            vekDeleteConvKernel(x);
            vekDeleteConvKernel(y);
        }
        break;
    }
    }
}

void benchNeighbour(benchmark::State& state, const NeighbourCase* c)
{
    timeNeighbour(state, c->name, c->depth, c->w, c->h, c->bound,
                  [&](VekImage* s, VekImage* d) { runNeighbour(c->kind, c->side, c->depth, s, d); });
}

// Nanoseconds per pixel of blur and median over sizes and sides.
struct Growth {
    const char* fn;
    int size, side;
    double ns;
};
std::vector<Growth> gGrowth;

void benchGrowth(benchmark::State& state, NeighbourKind kind, int size, int side)
{
    double s = timeNeighbour(state, "", VEK_DEPTH_8U, size, size, 0,
                             [&](VekImage* a, VekImage* b) {
                                 runNeighbour(kind, side, VEK_DEPTH_8U, a, b);
                             });
    double ns = s * 1e9 / ((double)size * size);
    state.counters["ns_per_pixel"] = ns;
    gGrowth.push_back({kind == kNbBlur ? "blur" : "median", size, side, ns});
}

void registerNeighbour()
{
    for (const NeighbourCase& c : kNeighbourCases)
        benchmark::RegisterBenchmark(("neighbour/" + std::string(c.name)).c_str(), benchNeighbour,
                                     &c)
            ->Iterations(c.iterations)->Unit(benchmark::kMillisecond);
    for (NeighbourKind kind : {kNbBlur, kNbMedian})
        for (int size : {256, 1024, 4096})
            for (int side : {3, 7, 15, 31}) {
                benchmark::RegisterBenchmark(
                    (std::string("growth/") + (kind == kNbBlur ? "blur/" : "median/")
                     + std::to_string(size) + "/" + std::to_string(side)).c_str(),
                    benchGrowth, kind, size, side)
                    ->Iterations(size >= 4096 ? 1 : 2)->Unit(benchmark::kMillisecond);
            }
}

// The growth table, and its verdicts: per pixel flat in size (the largest
// image within 2 x the smallest's time per pixel), the blur flat in the side
// (side 31 within 2 x side 3), the median's side 31 within 5 x its side 7.
int printGrowth()
{
    if (gGrowth.empty()) return 0;
    auto at = [](const char* fn, int size, int side) {
        for (const Growth& g : gGrowth)
            if (std::strcmp(g.fn, fn) == 0 && g.size == size && g.side == side) return g.ns;
        return -1.0;
    };
    std::printf("\n%-8s %6s %10s %10s %10s %10s  (ns a pixel)\n", "growth", "size", "side 3",
                "side 7", "side 15", "side 31");
    for (const char* fn : {"blur", "median"})
        for (int size : {256, 1024, 4096}) {
            std::printf("%-8s %6d", fn, size);
            for (int side : {3, 7, 15, 31}) std::printf(" %10.1f", at(fn, size, side));
            std::printf("\n");
        }
    int over = 0;
    auto rule = [&](const char* what, double a, double b, double limit) {
        if (a < 0 || b < 0) return;
        bool bad = !(a <= limit * b);
        over += bad;
        std::printf("%-44s %8.2f %6.0f%s\n", what, b > 0 ? a / b : 0.0, limit, bad ? "  OVER" : "");
    };
    for (const char* fn : {"blur", "median"})
        for (int side : {7, 31})
            rule((std::string(fn) + " side " + std::to_string(side) + ": 4096^2 over 256^2").c_str(),
                 at(fn, 4096, side), at(fn, 256, side), 2);
    rule("blur 1024^2: side 31 over side 3", at("blur", 1024, 31), at("blur", 1024, 3), 2);
    rule("median 1024^2: side 31 over side 7", at("median", 1024, 31), at("median", 1024, 7), 5);
    return over;
}

const BenchGroup kNeighbourGroup(registerNeighbour, printGrowth);

} // namespace
