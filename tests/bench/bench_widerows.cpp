// Rows wider than the neighbourhood functions' pieces of 2^20 pixels: the
// time a pixel of a row 2^21 wide against the same call on a row 2^20 wide
// (one piece), which must stay within 2 x.  What a filter carries from one
// row to the next (the box's column sums, the rows of a window) must carry
// down each piece, not start afresh where a row passes into its next piece.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "bench_common.h"

using namespace vekbench;

namespace {

enum WideKind { kWideBlur, kWideMax, kWideMedian };

struct WideCase {
    const char* name;
    WideKind kind;
    int side, height;
};

const WideCase kWideCases[] = {
    {"blur 51x51", kWideBlur, 51, 64},
    {"max 15x15", kWideMax, 15, 32},
    {"median 15x15", kWideMedian, 15, 32},
};

const int kWideWidths[] = {1 << 20, 1 << 21};

// One-channel 8u image of pseudo-random values, replicate borders.
VekImage* grey(int w, int h)
{
    VekImage* img = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "GRAY", "GRAY", VEK_DATA_ORDER_PIXEL,
                                         VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr, nullptr,
                                         nullptr);
    vekAllocateImage(img, 0, 0);
    uint32_t x = 12345;
    for (int64_t i = 0; i < img->imageSize; i++) {
        x = x * 1664525u + 1013904223u;
        img->imageData[i] = (char)(x >> 24);
    }
    vekSetBorderMode(img, VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
    return img;
}

struct WideTime {
    std::string name;
    int width;
    double ns;
};
std::vector<WideTime> gWide;

void benchWide(benchmark::State& state, const WideCase* c, int width)
{
    VekImage *s = grey(width, c->height), *d = grey(width, c->height);
    const int a = c->side / 2;
    // The thread's processor time, not the clock's: the rule compares two
    // calls of one run, and on a busy machine the clock counts other work.
    double best = 1e9;
    for (auto _ : state) {
        timespec t0, t1;
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t0);
        switch (c->kind) {
        case kWideBlur: vekBlur(s, d, c->side, c->side, a, a); break;
        case kWideMax: vekMaxFilter(s, d, c->side, c->side, a, a); break;
        case kWideMedian: vekMedianFilter(s, d, c->side, c->side, a, a); break;
        }
        benchmark::ClobberMemory();
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t1);
        const double sec = (double)(t1.tv_sec - t0.tv_sec) + (double)(t1.tv_nsec - t0.tv_nsec) * 1e-9;
        if (sec < best) best = sec;
    }
    const double ns = best * 1e9 / ((double)width * c->height);
    state.counters["ns_per_pixel"] = ns;
    gWide.push_back({c->name, width, ns});
    vekDeallocate(s, VEK_IMAGE_ALL);
    vekDeallocate(d, VEK_IMAGE_ALL);
}

void registerWide()
{
    for (const WideCase& c : kWideCases)
        for (int width : kWideWidths)
            benchmark::RegisterBenchmark(
                ("wide/" + std::string(c.name) + "/" + std::to_string(width)).c_str(), benchWide,
                &c, width)
                ->Iterations(3)->Unit(benchmark::kMillisecond);
}

// Each call's time a pixel at 2^21 wide within 2 x its time at 2^20.
int printWide()
{
    if (gWide.empty()) return 0;
    auto at = [](const std::string& name, int width) {
        double ns = -1;
        for (const WideTime& t : gWide)
            if (t.name == name && t.width == width) ns = t.ns;
        return ns;
    };
    std::printf("\n%-16s %12s %12s %8s  (ns a pixel)\n", "wide rows", "2^20 wide", "2^21 wide",
                "ratio");
    int over = 0;
    for (const WideCase& c : kWideCases) {
        const double one = at(c.name, 1 << 20), two = at(c.name, 1 << 21);
        if (one < 0 || two < 0) continue;
        const bool bad = !(two <= 2 * one);
        over += bad;
        std::printf("%-16s %12.2f %12.2f %8.2f%s\n", c.name, one, two, two / one,
                    bad ? "  OVER 2" : "");
    }
    return over;
}

const BenchGroup kWideGroup(registerWide, printWide);

} // namespace
