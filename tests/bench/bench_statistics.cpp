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
VekImage* statisticsPlane(int w, int h, uint32_t seed) { return image8u(w, h, 1, seed); }

// A w x h image of `channels` 32f channels, pseudo-random values in 0..1.
VekImage* unitImage32f(int channels, int w, int h, uint32_t seed)
{
    VekImage* img = vekCreateImageHeader(channels, 0, VEK_DEPTH_32F, channels == 3 ? "RGB" : "GRAY",
                                         channels == 3 ? "BGR" : "GRAY", VEK_DATA_ORDER_PIXEL,
                                         VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr, nullptr,
                                         nullptr);
    vekAllocateImage(img, 1, 0);
    uint32_t x = seed;
    for (int y = 0; y < h; y++) {
        float* row = (float*)(img->imageData + (int64_t)y * img->widthStep);
        for (int i = 0; i < w * channels; i++) {
            x = x * 1664525u + 1013904223u;
            row[i] = (float)(x >> 8) / 16777216.0f;
        }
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

void benchNormL2f(benchmark::State& state)
{
    VekImage* a = unitImage32f(3, W, H, 779);
    double sink = 0;
    timeCold(state, "norm L2 32f", (size_t)W * H * C * 4 / 2, 3,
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

void benchMoments32f(benchmark::State& state)
{
    VekImage* a = unitImage32f(1, W, H, 778);
    VekMomentState st;
    timeCold(state, "moments, one 32f plane", (size_t)W * H * 4 / 2, 10,
             [&] { vekMoments(a, &st); });
    benchmark::DoNotOptimize(st);
    vekDeallocate(a, VEK_IMAGE_ALL);
}

// Seconds of the 32f cross-correlation with templates of side 8 and 64, for
// the rule that the larger costs at most twice the smaller per output.
double nccSeconds32f[2];

void benchCrossCorr32f(benchmark::State& state, int side)
{
    VekImage* s = unitImage32f(1, W, H, 4243);
    VekImage* d = unitImage32f(1, W, H, 98);
    VekImage* t = unitImage32f(1, side, side, 31338);
    const std::string name = "normalized cross-correlation 32f " + std::to_string(side) + "x"
                             + std::to_string(side) + ", one plane";
    const double best = timeCold(state, name, (size_t)W * H * 4, side == 8 ? 160 : 180,
                                 [&] { vekNormCrossCorr(t, s, d); });
    nccSeconds32f[side == 8 ? 0 : 1] = best;
    if (nccSeconds32f[0] > 0 && nccSeconds32f[1] > 0)
        record("cross-correlation 32f: 64x64 / 8x8 time", nccSeconds32f[1] / nccSeconds32f[0], 2);
    for (VekImage* img : {s, d, t}) vekDeallocate(img, VEK_IMAGE_ALL);
}

void benchColour32f(benchmark::State& state, int kind)
{
    VekImage *s = unitImage32f(3, W, H, 555), *d = unitImage32f(3, W, H, 556);
    static const char* const names[] = {"RGB to XYZ 32f", "RGB to YCrCb 32f", "YCrCb to RGB 32f",
                                        "XYZ to RGB 32f", "RGB to YUV 32f"};
    // RGB to YCrCb and to YUV read and write each pixel once in single
    // precision: held to little more than the memcpy itself.
    static const double bounds[] = {6, 1.8, 8, 6, 1.8};
    // Half the bytes read and written: one image.
    timeCold(state, names[kind], (size_t)W * H * 3 * 4, bounds[kind], [&] {
        switch (kind) {
        case 0: vekRGB2XYZ(s, d); break;
        case 1: vekRGB2YCrCb(s, d); break;
        case 2: vekYCrCb2RGB(s, d); break;
        case 3: vekXYZ2RGB(s, d); break;
        case 4: vekRGB2YUV(s, d); break;
        }
    });
    vekDeallocate(s, VEK_IMAGE_ALL);
    vekDeallocate(d, VEK_IMAGE_ALL);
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
    benchmark::RegisterBenchmark("statistics/norm L2 32f", benchNormL2f)
        ->Iterations(15)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("statistics/moments 32f plane", benchMoments32f)
        ->Iterations(15)->Unit(benchmark::kMillisecond);
    for (int side : {8, 64})
        benchmark::RegisterBenchmark(("statistics/cross-correlation 32f " + std::to_string(side))
                                         .c_str(),
                                     benchCrossCorr32f, side)
            ->Iterations(2)->Unit(benchmark::kMillisecond);
    for (int kind = 0; kind < 5; kind++)
        benchmark::RegisterBenchmark(("point/colour 32f " + std::to_string(kind)).c_str(),
                                     benchColour32f, kind)
            ->Iterations(5)->Unit(benchmark::kMillisecond);
}

const BenchGroup kStatisticsGroup(registerStatistics);

} // namespace
