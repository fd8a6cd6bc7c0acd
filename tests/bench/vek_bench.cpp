// Speed of libvek against memory.  This file holds the element-wise cases
// and the program's main: each element-wise case times one call on
// 1920x1080 three-channel images beside a memcpy of as many bytes as the
// call reads and writes, from reused buffers.  After the run a table lists
// every case of every file with its ratio, bound and measure; the program
// fails when a ratio exceeds its bound (element-wise: 3 plain, 5 with a
// ROI and COI, 8 with a mask, 12 tiled) or a file's own rules are broken.
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_common.h"

using namespace vekbench;

namespace {

// Tiles that live in one buffer: the callback hands out their addresses.
struct TileStore {
    int tileW, tileH, across, step;
    std::vector<char> data;
};

void tileCallBack(const VekImage* img, int x, int y, int mode)
{
    TileStore* s = (TileStore*)img->imageId;
    if (mode == VEK_RELEASE_TILE) return;
    img->tileInfo->tileData = s->data.data() + (size_t)(y * s->across + x) * s->step * s->tileH;
}

VekImage* makeTiled(int depth, TileStore& s, int side)
{
    VekImage* img = vekCreateImageHeader(C, 0, depth, "RGB", "RGB", VEK_DATA_ORDER_PIXEL,
                                         VEK_ORIGIN_TL, 4, W, H, nullptr, nullptr, &s, nullptr);
    img->tileInfo = vekCreateTileInfo(tileCallBack, nullptr, side, side);
    s.tileW = s.tileH = side;
    s.across = (W + side - 1) / side;
    int down = (H + side - 1) / side;
    s.step = (side * C * (depth & 0xFF) / 8 + 3) / 4 * 4;
    s.data.assign((size_t)s.step * side * s.across * down, 1);
    return img;
}

void benchAdd(benchmark::State& state, int depth)
{
    VekImage *a = make(depth), *b = make(depth), *d = make(depth);
    timeCall(state, std::string("vekAdd ") + depthName(depth), 3 * imageBytes(depth), 3,
             [&] { vekAdd(a, b, d); });
    for (VekImage* img : {a, b, d}) vekDeallocate(img, VEK_IMAGE_ALL);
}

void benchThreshold(benchmark::State& state)
{
    VekImage *a = make(VEK_DEPTH_8U), *d = make(VEK_DEPTH_8U);
    timeCall(state, "vekThreshold 8u", 2 * imageBytes(VEK_DEPTH_8U), 1.5,
             [&] { vekThreshold(a, d, 100); });
    for (VekImage* img : {a, d}) vekDeallocate(img, VEK_IMAGE_ALL);
}

void benchAddS(benchmark::State& state, int depth)
{
    VekImage *a = make(depth), *d = make(depth);
    timeCall(state, std::string("vekAddS ") + depthName(depth), 2 * imageBytes(depth), 3,
             [&] { vekAddS(a, d, 7); });
    for (VekImage* img : {a, d}) vekDeallocate(img, VEK_IMAGE_ALL);
}

void benchMultiply(benchmark::State& state, int depth)
{
    VekImage *a = make(depth), *b = make(depth), *d = make(depth);
    timeCall(state, std::string("vekMultiply ") + depthName(depth), 3 * imageBytes(depth), 3,
             [&] { vekMultiply(a, b, d); });
    for (VekImage* img : {a, b, d}) vekDeallocate(img, VEK_IMAGE_ALL);
}

void benchAnd(benchmark::State& state, int depth)
{
    VekImage *a = make(depth), *b = make(depth), *d = make(depth);
    timeCall(state, std::string("vekAnd ") + depthName(depth), 3 * imageBytes(depth), 3,
             [&] { vekAnd(a, b, d); });
    for (VekImage* img : {a, b, d}) vekDeallocate(img, VEK_IMAGE_ALL);
}

void benchNot(benchmark::State& state, int depth)
{
    VekImage *a = make(depth), *d = make(depth);
    timeCall(state, std::string("vekNot ") + depthName(depth), 2 * imageBytes(depth), 3,
             [&] { vekNot(a, d); });
    for (VekImage* img : {a, d}) vekDeallocate(img, VEK_IMAGE_ALL);
}

// Uniform noise added in place: the image is read and written.
void benchNoise(benchmark::State& state, int depth)
{
    VekImage* img = make(depth);
    VekNoiseParam param;
    if (depth == VEK_DEPTH_32F)
        vekNoiseUniformInitFP(&param, 1234, -1.0f, 1.0f);
    else
        vekNoiseUniformInit(&param, 1234, -3, 3);
    timeCall(state, std::string("vekNoiseImage ") + depthName(depth), 2 * imageBytes(depth), 3,
             [&] { vekNoiseImage(img, &param); });
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// A over B by A's alpha channel (the third), premultiplied, into D.
void benchComposite(benchmark::State& state, int depth)
{
    VekImage *a = make(depth, 3), *b = make(depth, 3), *d = make(depth, 3);
    timeCall(state, std::string("vekAlphaComposite ") + depthName(depth), 3 * imageBytes(depth),
             3, [&] {
                 vekAlphaComposite(a, b, d, VEK_COMPOSITE_OVER, nullptr, nullptr, nullptr, 1, 0);
             });
    for (VekImage* img : {a, b, d}) vekDeallocate(img, VEK_IMAGE_ALL);
}

// vekAdd 8u on the channel of interest of a ROI that leaves a margin.  The
// channel's bytes lie between the other channels' in every cache line of
// the ROI's rows, so the memory the call must read and write is the ROI's
// whole pixels in each operand: that is what the memcpy moves.
void benchAddRoiCoi(benchmark::State& state)
{
    VekImage *a = make(VEK_DEPTH_8U), *b = make(VEK_DEPTH_8U), *d = make(VEK_DEPTH_8U);
    const int rw = W - 200, rh = H - 100;
    for (VekImage* img : {a, b, d}) img->roi = vekCreateROI(2, 100, 50, rw, rh);
    timeCall(state, "vekAdd 8u ROI+COI", 3 * (size_t)rw * rh * C, 5, [&] { vekAdd(a, b, d); });
    for (VekImage* img : {a, b, d}) vekDeallocate(img, VEK_IMAGE_ALL);
}

// vekAdd 8u where the destination's mask selects runs of 16 pixels in 32.
void benchAddMask(benchmark::State& state)
{
    VekImage *a = make(VEK_DEPTH_8U), *b = make(VEK_DEPTH_8U), *d = make(VEK_DEPTH_8U);
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "G", VEK_DATA_ORDER_PIXEL,
                                          VEK_ORIGIN_TL, 4, W, H, nullptr, nullptr, nullptr,
                                          nullptr);
    vekAllocateImage(mask, 1, 0);
    for (int64_t i = 0; i < mask->imageSize; i++)
        mask->imageData[i] = (char)((i / 2) % 2 ? 0xFF : 0x00);
    d->maskROI = mask;
    timeCall(state, "vekAdd 8u mask", 3 * imageBytes(VEK_DEPTH_8U), 8, [&] { vekAdd(a, b, d); });
    d->maskROI = nullptr;
    for (VekImage* img : {a, b, d, mask}) vekDeallocate(img, VEK_IMAGE_ALL);
}

// vekAdd 8u with every operand in 64x64 tiles.
void benchAddTiled(benchmark::State& state)
{
    TileStore sa, sb, sd;
    VekImage *a = makeTiled(VEK_DEPTH_8U, sa, 64), *b = makeTiled(VEK_DEPTH_8U, sb, 64),
             *d = makeTiled(VEK_DEPTH_8U, sd, 64);
    timeCall(state, "vekAdd 8u tiled 64x64", 3 * imageBytes(VEK_DEPTH_8U), 12,
             [&] { vekAdd(a, b, d); });
    for (VekImage* img : {a, b, d}) vekDeallocate(img, VEK_IMAGE_ALL);
}
void registerElementWise()
{
    const int depths[] = {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32F};
    for (int depth : depths) {
        std::string dn = depthName(depth);
        benchmark::RegisterBenchmark(("vekAdd/" + dn).c_str(), benchAdd, depth)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("vekMultiply/" + dn).c_str(), benchMultiply, depth)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("vekNoiseImage/" + dn).c_str(), benchNoise, depth)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
        if (depth != VEK_DEPTH_32F) {
            // The scalar and logic forms take integers, compositing 8u and 16u.
            benchmark::RegisterBenchmark(("vekAddS/" + dn).c_str(), benchAddS, depth)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("vekAnd/" + dn).c_str(), benchAnd, depth)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("vekNot/" + dn).c_str(), benchNot, depth)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
            benchmark::RegisterBenchmark(("vekAlphaComposite/" + dn).c_str(), benchComposite,
                                         depth)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
        }
    }
    benchmark::RegisterBenchmark("vekThreshold/8u", benchThreshold)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("vekAdd/8u/roi_coi", benchAddRoiCoi)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("vekAdd/8u/mask", benchAddMask)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("vekAdd/8u/tiled64", benchAddTiled)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
}

const BenchGroup kElementWiseGroup(registerElementWise);

} // namespace
