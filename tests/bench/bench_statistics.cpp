// Speed of libvek's statistics (norm, moments) and of the normalized
// cross-correlation in the cold measure: a memcpy of half the bytes a call
// reads and writes, between places of a pool far larger than the cache.
// The statistics write nothing, so their memcpy is of half the bytes read.
// Bounds are twice what a well-made image library takes in that measure.
#include <cstdint>
#include <string>

#include "bench_common.h"

using namespace vekbench;

namespace {

// A w x h one-channel 8u image of pseudo-random values.
VekImage* statisticsPlane(int w, int h, uint32_t seed)
{
    VekImage* img = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "GRAY", "GRAY",
                                         VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 4, w, h, nullptr,
                                         nullptr, nullptr, nullptr);
    vekAllocateImage(img, 1, 0);
    uint32_t x = seed;
    for (int64_t i = 0; i < img->imageSize; i++) {
        x = x * 1664525u + 1013904223u;
        img->imageData[i] = (char)(x >> 24);
    }
    return img;
}

void benchNormL2(benchmark::State& state)
{
    VekImage* a = makeSized(VEK_DEPTH_8U, W, H);
    double sink = 0;
    timeCold(state, "norm L2 8u", (size_t)W * H * C / 2, 20,
             [&] { sink += vekNorm(a, nullptr, VEK_NORM_L2); });
    benchmark::DoNotOptimize(sink);
    vekDeallocate(a, VEK_IMAGE_ALL);
}

void benchMoments(benchmark::State& state)
{
    VekImage* a = statisticsPlane(W, H, 777);
    VekMomentState st;
    timeCold(state, "moments, one 8u plane", (size_t)W * H / 2, 25, [&] { vekMoments(a, &st); });
    benchmark::DoNotOptimize(st);
    vekDeallocate(a, VEK_IMAGE_ALL);
}

void benchCrossCorr(benchmark::State& state)
{
    VekImage* s = statisticsPlane(W, H, 4242);
    VekImage* d = statisticsPlane(W, H, 99);
    VekImage* t = statisticsPlane(32, 32, 31337);
    // Reads the source, writes the destination: half of that is one plane.
    timeCold(state, "normalized cross-correlation 32x32, one plane", (size_t)W * H, 190,
             [&] { vekNormCrossCorr(t, s, d); });
    for (VekImage* img : {s, d, t}) vekDeallocate(img, VEK_IMAGE_ALL);
}

void registerStatistics()
{
    benchmark::RegisterBenchmark("statistics/norm L2 8u", benchNormL2)
        ->Iterations(15)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("statistics/moments 8u plane", benchMoments)
        ->Iterations(15)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("statistics/cross-correlation 32x32", benchCrossCorr)
        ->Iterations(3)->Unit(benchmark::kMillisecond);
}

const BenchGroup kStatisticsGroup(registerStatistics);

} // namespace
