// Speed of libvek's conversions back to RGB, and of the forward ones at 16u
// and 32s, in the cold measure.  They have no bound: the report after the
// ratio table lists their ratios.
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_common.h"

using namespace vekbench;

namespace {

typedef void (*Colour2Fn)(const VekImage*, VekImage*);

struct Colour2Case {
    const char* name;
    Colour2Fn fn;
    int depth;
};

const Colour2Case kColour2Cases[] = {
    {"HSV to RGB 8u", vekHSV2RGB, VEK_DEPTH_8U},
    {"HLS to RGB 8u", vekHLS2RGB, VEK_DEPTH_8U},
    {"YCrCb to RGB 8u", vekYCrCb2RGB, VEK_DEPTH_8U},
    {"XYZ to RGB 8u", vekXYZ2RGB, VEK_DEPTH_8U},
    {"YUV to RGB 8u", vekYUV2RGB, VEK_DEPTH_8U},
    {"YCC to RGB 8u", vekYCC2RGB, VEK_DEPTH_8U},
    {"RGB to HLS 8u", vekRGB2HLS, VEK_DEPTH_8U},
    {"RGB to YUV 8u", vekRGB2YUV, VEK_DEPTH_8U},
    {"RGB to XYZ 16u", vekRGB2XYZ, VEK_DEPTH_16U},
    {"RGB to HSV 32s", vekRGB2HSV, VEK_DEPTH_32S},
    {"XYZ to RGB 32s", vekXYZ2RGB, VEK_DEPTH_32S},
    {"RGB to XYZ 32f", vekRGB2XYZ, VEK_DEPTH_32F},
};

struct Colour2Ratio {
    std::string name;
    double ratio;
};

std::vector<Colour2Ratio>& colour2Ratios()
{
    static std::vector<Colour2Ratio> ratios;
    return ratios;
}

void benchColour2(benchmark::State& state, const Colour2Case* c)
{
    VekImage *s = makeSized(c->depth, W, H), *d = makeSized(c->depth, W, H);
    // Half the bytes read and written.
    const size_t half = (size_t)W * H * C * ((c->depth & 0xFF) / 8);
    const double best = timeCold(state, c->name, half, 0, [&] { c->fn(s, d); });
    const double ratio = best / coldMemcpySeconds(half);
    state.counters["ratio"] = ratio;
    // A repetition replaces the case's earlier figure.
    bool seen = false;
    for (Colour2Ratio& r : colour2Ratios())
        if (r.name == c->name) {
            r.ratio = ratio;
            seen = true;
        }
    if (!seen) colour2Ratios().push_back({c->name, ratio});
    vekDeallocate(s, VEK_IMAGE_ALL);
    vekDeallocate(d, VEK_IMAGE_ALL);
}

void registerColour2()
{
    for (const Colour2Case& c : kColour2Cases)
        benchmark::RegisterBenchmark(("colour2/" + std::string(c.name)).c_str(), benchColour2, &c)
            ->Iterations(5)->Unit(benchmark::kMillisecond);
}

int reportColour2()
{
    if (colour2Ratios().empty()) return 0;
    std::printf("\n%-28s %8s  %s\n", "colour conversion", "ratio", "measure (no bound)");
    for (const Colour2Ratio& r : colour2Ratios())
        std::printf("%-28s %8.2f  cold\n", r.name.c_str(), r.ratio);
    return 0;
}

const BenchGroup kColour2Group(registerColour2, reportColour2);

} // namespace
