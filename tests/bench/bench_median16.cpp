// Speed of the 16u median over long windows in the cold measure, with the
// bounds of the 8u cases of the same sides, and its growth with the side at
// 1024^2: side 31 within 5 x side 7, as a method linear in the side gives.
#include <cstdio>
#include <string>

#include "bench_common.h"

using namespace vekbench;

namespace {

struct Median16Case {
    const char* name;
    int side;
    double bound;   // 0: timed for the growth rule only
};

const Median16Case kMedian16Cases[] = {
    {"median 16u 15x15 1024^2", 15, 1200},
    {"median 16u 31x31 1024^2", 31, 550},
    {"median 16u 7x7 1024^2", 7, 0},
};

// Nanoseconds a pixel of the sides 7 and 31, negative until timed.
double gMedian16Ns7 = -1, gMedian16Ns31 = -1;

void benchMedian16(benchmark::State& state, const Median16Case* c)
{
    const int n = 1024, a = c->side / 2;
    VekImage* s = makeSized(VEK_DEPTH_16U, n, n);
    VekImage* d = makeSized(VEK_DEPTH_16U, n, n);
    const size_t half = (size_t)n * n * C * 2;   // half of the bytes read and written
    const double best = timeCold(state, c->name, half, c->bound,
                                 [&] { vekMedianFilter(s, d, c->side, c->side, a, a); });
    const double ns = best * 1e9 / ((double)n * n);
    state.counters["ns_per_pixel"] = ns;
    if (c->side == 7) gMedian16Ns7 = ns;
    if (c->side == 31) gMedian16Ns31 = ns;
    vekDeallocate(s, VEK_IMAGE_ALL);
    vekDeallocate(d, VEK_IMAGE_ALL);
}

void registerMedian16()
{
    for (const Median16Case& c : kMedian16Cases)
        benchmark::RegisterBenchmark(("median16/" + std::string(c.name)).c_str(), benchMedian16, &c)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
}

int reportMedian16()
{
    if (gMedian16Ns7 < 0 || gMedian16Ns31 < 0) return 0;
    const double growth = gMedian16Ns31 / gMedian16Ns7;
    const bool over = !(growth <= 5);
    std::printf("\nmedian 16u 1024^2: %.1f ns a pixel at side 7, %.1f at side 31\n", gMedian16Ns7,
                gMedian16Ns31);
    std::printf("%-44s %8.2f %6.0f%s\n", "median 16u 1024^2: side 31 over side 7", growth, 5.0,
                over ? "  OVER" : "");
    return over;
}

const BenchGroup kMedian16Group(registerMedian16, reportMedian16);

} // namespace
