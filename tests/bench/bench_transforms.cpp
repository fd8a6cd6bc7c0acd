// Speed of libvek's DCT and real Fourier transform on one 32f plane, in the
// cold measure: a cold memcpy of half the bytes the call reads and writes.
// Their bounds are twice what a well-made image library takes there.
#include <cstdint>
#include <string>

#include "bench_common.h"

using namespace vekbench;

namespace {

// A w x h one-channel 32f image of values in 0 .. 255.
VekImage* bench_transforms_plane(int w, int h)
{
    VekImage* img = vekCreateImageHeader(1, 0, VEK_DEPTH_32F, "GRAY", "GRAY",
                                         VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 4, w, h, nullptr,
                                         nullptr, nullptr, nullptr);
    vekAllocateImageFP(img, 1, 0.0f);
    uint32_t seed = 12345;
    for (int y = 0; y < h; y++) {
        float* row = (float*)(img->imageData + (int64_t)y * img->widthStep);
        for (int x = 0; x < w; x++) {
            seed = seed * 1103515245u + 12345u;
            row[x] = (float)((seed >> 16) & 0xFF);
        }
    }
    return img;
}

enum TransformKind { kTfDct, kTfIdct, kTfFft, kTfCcs };

struct TransformCase {
    const char* name;
    TransformKind kind;
    int w, h;
    double bound;   // 0: timed and shown, no bound
    int iterations;
};

const TransformCase kTransformCases[] = {
    {"DCT forward 512x512 32f", kTfDct, 512, 512, 130, 5},
    {"DCT inverse 512x512 32f", kTfIdct, 512, 512, 0, 5},
    {"real FFT forward 1024x1024 32f", kTfFft, 1024, 1024, 94, 5},
    {"real FFT forward 1000x1000 32f", kTfFft, 1000, 1000, 60, 5},
    {"packed FFT inverse 1024x1024 32f", kTfCcs, 1024, 1024, 0, 5},
};

void benchTransform(benchmark::State& state, const TransformCase* c)
{
    VekImage* s = bench_transforms_plane(c->w, c->h);
    VekImage* d = bench_transforms_plane(c->w, c->h);
    const size_t halfBytes = (size_t)c->w * c->h * sizeof(float);
    double best = timeCold(state, c->name, halfBytes, c->bound, [&] {
        switch (c->kind) {
        case kTfDct: vekDCT2D(s, d, VEK_DCT_Forward); break;
        case kTfIdct: vekDCT2D(s, d, VEK_DCT_Inverse); break;
        case kTfFft: vekRealFft2D(s, d, VEK_FFT_Forw); break;
        case kTfCcs: vekCcsFft2D(s, d, VEK_FFT_Inv); break;
        }
    });
    state.counters["ms"] = best * 1e3;
    vekDeallocate(s, VEK_IMAGE_ALL);
    vekDeallocate(d, VEK_IMAGE_ALL);
}

void registerTransforms()
{
    for (const TransformCase& c : kTransformCases)
        benchmark::RegisterBenchmark(("transform/" + std::string(c.name)).c_str(),
                                     benchTransform, &c)
            ->Iterations(c.iterations)->Unit(benchmark::kMillisecond);
}

const BenchGroup kTransformGroup(registerTransforms);

} // namespace
