// Speed of libvek's element-wise functions against memory: each case times
// one call on 1920x1080 three-channel images beside a memcpy of as many
// bytes as the call reads and writes, and reports the ratio.  After the
// run a table lists every ratio with its bound; the program fails when a
// ratio exceeds it (3 plain, 5 with a ROI and COI, 8 with a mask, 12 tiled).
//
// The neighbourhood cases (filters, rank filters, morphology, colour median)
// use a colder measure: the call beside a memcpy of half the bytes it reads
// and writes between buffers far larger than the cache, which moves as much
// memory traffic as the call; their bounds are twice what a well-made image
// library takes in that measure.  The table marks each case's measure.  A
// growth table of blur and median (time per pixel over image size and
// window side) is printed with them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "vek.h"

namespace {

const int W = 1920, H = 1080, C = 3;
// Each case runs this many calls and keeps the fastest.
const int kIterations = 15;

// A w x h three-channel image of pixel order with its pixels allocated.
VekImage* allocated(int depth, int alpha, int w, int h)
{
    VekImage* img = vekCreateImageHeader(C, alpha, depth, "RGB", "RGB", VEK_DATA_ORDER_PIXEL,
                                         VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr, nullptr,
                                         nullptr);
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(img, 1, 0.25f);
    else
        vekAllocateImage(img, 1, 0);
    return img;
}

VekImage* make(int depth, int alpha = 0)
{
    VekImage* img = allocated(depth, alpha, W, H);
    // Varied values, so no kernel meets only zeros.
    for (int64_t i = 0; i < img->imageSize; i++) img->imageData[i] = (char)(i * 37 % 251);
    if (depth == VEK_DEPTH_32F)
        for (int64_t i = 0; i + 4 <= img->imageSize; i += 4) {
            float f = (float)(i % 1000) * 0.5f;
            std::memcpy(img->imageData + i, &f, 4);
        }
    return img;
}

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

struct Verdict {
    std::string name;
    double ratio, bound;
    bool cold;
};
// A case called again (a repetition) replaces its earlier figure.
std::vector<Verdict> gVerdicts;

void record(const std::string& name, double ratio, double bound, bool cold = false)
{
    for (Verdict& v : gVerdicts)
        if (v.name == name) {
            v.ratio = ratio;
            return;
        }
    gVerdicts.push_back({name, ratio, bound, cold});
}

// Seconds per memcpy of `bytes`, best of a few rounds.
double memcpySeconds(size_t bytes)
{
    static std::vector<char> a, b;
    if (a.size() < bytes) {
        a.assign(bytes, 1);
        b.assign(bytes, 2);
    }
    double best = 1e9;
    for (int round = 0; round < 5; round++) {
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < 4; i++) {
            std::memcpy(b.data(), a.data(), bytes);
            benchmark::ClobberMemory();
        }
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count() / 4;
        if (s < best) best = s;
    }
    return best;
}

// Seconds per memcpy of `bytes` between places of a pool far larger than
// the cache, a fresh place each time, best of a few rounds.
double coldMemcpySeconds(size_t bytes)
{
    const size_t pool = std::max<size_t>((size_t)256 << 20, 8 * bytes);
    static std::vector<char> a, b;
    if (a.size() < pool) {
        a.assign(pool, 1);
        b.assign(pool, 2);
    }
    const size_t places = pool / bytes;
    double best = 1e9;
    for (int round = 0; round < 12; round++) {
        const size_t at = (size_t)round % places * bytes;
        auto t0 = std::chrono::steady_clock::now();
        std::memcpy(b.data() + at, a.data() + at, bytes);
        benchmark::ClobberMemory();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    return best;
}

// Times call() under the benchmark loop and sets the ratio counter against
// a memcpy of `bytes`; the fastest of the loop's iterations counts.
template <class Call>
void timeCall(benchmark::State& state, const std::string& name, size_t bytes, double bound,
              Call call)
{
    double best = 1e9;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        call();
        benchmark::ClobberMemory();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    double ratio = best / memcpySeconds(bytes);
    state.counters["ratio"] = ratio;
    state.counters["bound"] = bound;
    record(name, ratio, bound);
}

const char* depthName(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return "8u";
    case VEK_DEPTH_16U: return "16u";
    case VEK_DEPTH_32F: return "32f";
    }
    return "?";
}

size_t imageBytes(int depth) { return (size_t)W * H * C * ((depth & 0xFF) / 8); }

void benchAdd(benchmark::State& state, int depth)
{
    VekImage *a = make(depth), *b = make(depth), *d = make(depth);
    timeCall(state, std::string("vekAdd ") + depthName(depth), 3 * imageBytes(depth), 3,
             [&] { vekAdd(a, b, d); });
    for (VekImage* img : {a, b, d}) vekDeallocate(img, VEK_IMAGE_ALL);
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

// ---- Neighbourhood functions, in the cold measure ---------------------------

VekImage* makeSized(int depth, int w, int h)
{
    VekImage* img = allocated(depth, 0, w, h);
    uint32_t x = 12345;
    for (int64_t i = 0; i < img->imageSize; i++) {
        x = x * 1664525u + 1013904223u;
        img->imageData[i] = (char)(x >> 24);
    }
    if (depth == VEK_DEPTH_32F)
        for (int64_t i = 0; i + 4 <= img->imageSize; i += 4) {
            float f = (float)(i * 7 % 1000) * 0.5f;
            std::memcpy(img->imageData + i, &f, 4);
        }
    vekSetBorderMode(img, VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
    return img;
}

// The call on a source and destination of w x h x 3 at depth, against a
// cold memcpy of half the bytes read and written; seconds of the fastest.
template <class Call>
double timeNeighbour(benchmark::State& state, const std::string& name, int depth, int w, int h,
                     double bound, Call call)
{
    VekImage *s = makeSized(depth, w, h), *d = makeSized(depth, w, h);
    double best = 1e9;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        call(s, d);
        benchmark::ClobberMemory();
        double t = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (t < best) best = t;
    }
    const size_t bytes = (size_t)w * h * C * ((depth & 0xFF) / 8);   // half of read + written
    if (bound > 0) {
        double ratio = best / coldMemcpySeconds(bytes);
        state.counters["ratio"] = ratio;
        state.counters["bound"] = bound;
        record(name, ratio, bound, true);
    }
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

void registerAll()
{
    registerNeighbour();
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
    benchmark::RegisterBenchmark("vekAdd/8u/roi_coi", benchAddRoiCoi)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("vekAdd/8u/mask", benchAddMask)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("vekAdd/8u/tiled64", benchAddTiled)
            ->Iterations(kIterations)->Unit(benchmark::kMillisecond);
}

} // namespace

int main(int argc, char** argv)
{
    registerAll();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int over = 0;
    std::printf("\n%-28s %8s %6s  %s\n", "case", "ratio", "bound", "measure");
    for (const Verdict& v : gVerdicts) {
        bool bad = !(v.ratio <= v.bound);
        over += bad;
        std::printf("%-28s %8.2f %6.0f  %s%s\n", v.name.c_str(), v.ratio, v.bound,
                    v.cold ? "cold memcpy of half" : "memcpy of all, reused",
                    bad ? "  OVER" : "");
    }
    over += printGrowth();
    std::printf("%d of %zu cases over their bound\n", over, gVerdicts.size());
    return over ? 1 : 0;
}
