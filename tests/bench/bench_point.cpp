// Speed of libvek's per-pixel conversions (colour models, 32f to 8u
// scaling, bit reduction by error diffusion) in the cold measure: their
// bounds are twice what a well-made image library takes in that measure.
#include <cstddef>
#include <string>

#include "bench_common.h"

using namespace vekbench;

namespace {

enum PointKind { kPtHsv, kPtYcrcb, kPtXyz, kPtScaleFP, kPtReduceFS };

struct PointCase {
    const char* name;
    PointKind kind;
    int srcDepth, dstDepth;
    double bound;
    int iterations;
};

const PointCase kPointCases[] = {
    {"RGB to HSV 8u", kPtHsv, VEK_DEPTH_8U, VEK_DEPTH_8U, 16, 5},
    {"RGB to YCrCb 8u", kPtYcrcb, VEK_DEPTH_8U, VEK_DEPTH_8U, 6, 5},
    {"RGB to XYZ 8u", kPtXyz, VEK_DEPTH_8U, VEK_DEPTH_8U, 16, 5},
    {"scale 32f to 8u", kPtScaleFP, VEK_DEPTH_32F, VEK_DEPTH_8U, 3, 5},
    {"reduce bits Floyd-Steinberg 8u", kPtReduceFS, VEK_DEPTH_8U, VEK_DEPTH_8U, 100, 3},
};

void benchPoint(benchmark::State& state, const PointCase* c)
{
    VekImage *s = makeSized(c->srcDepth, W, H), *d = makeSized(c->dstDepth, W, H);
    // Half the bytes read and written.
    const size_t bytes = (size_t)W * H * C * (((c->srcDepth & 0xFF) + (c->dstDepth & 0xFF)) / 8) / 2;
    timeCold(state, c->name, bytes, c->bound, [&] {
        switch (c->kind) {
        case kPtHsv: vekRGB2HSV(s, d); break;
        case kPtYcrcb: vekRGB2YCrCb(s, d); break;
        case kPtXyz: vekRGB2XYZ(s, d); break;
        case kPtScaleFP: vekScaleFP(s, d, 0.0f, 500.0f); break;
        case kPtReduceFS: vekReduceBits(s, d, 0, VEK_DITHER_FS, 4); break;
        }
    });
    vekDeallocate(s, VEK_IMAGE_ALL);
    vekDeallocate(d, VEK_IMAGE_ALL);
}

void registerPoint()
{
    for (const PointCase& c : kPointCases)
        benchmark::RegisterBenchmark(("point/" + std::string(c.name)).c_str(), benchPoint, &c)
            ->Iterations(c.iterations)->Unit(benchmark::kMillisecond);
}

const BenchGroup kPointGroup(registerPoint);

} // namespace
