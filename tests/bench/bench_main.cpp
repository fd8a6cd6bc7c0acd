// The speed benchmark's shared images, memcpy measures and ratio table,
// and its main: every case file's group registers its cases, the run
// follows, then the table of every case and each group's own report.  The
// program fails when a ratio passes its bound or a report's rule breaks.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench_common.h"

namespace vekbench {

VekImage* allocated(int depth, int alpha, int w, int h)
{
    VekImage* img = vekCreateImageHeader(C, alpha, depth, "RGB", "RGB", VEK_DATA_ORDER_PIXEL,
                                         VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr, nullptr,
                                         nullptr);
    // Floating-point images are allocated by their own call, which takes the fill value as a
    // float.
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(img, 1, 0.25f);
    else
        vekAllocateImage(img, 1, 0);
    return img;
}

VekImage* make(int depth, int alpha)
{
    VekImage* img = allocated(depth, alpha, W, H);
    // Varied values, so no kernel meets only zeros.
    for (int64_t i = 0; i < img->imageSize; i++) img->imageData[i] = (char)(i * 37 % 251);
    // The byte pattern read as floats would give wild values or NaNs, so 32f pixels are
    // overwritten with plain numbers: i steps by 4, which yields 0, 2, 4 up to 498 and then
    // repeats.
    if (depth == VEK_DEPTH_32F)
        for (int64_t i = 0; i + 4 <= img->imageSize; i += 4) {
            float f = (float)(i % 1000) * 0.5f;
            std::memcpy(img->imageData + i, &f, 4);
        }
    return img;
}

VekImage* image8u(int w, int h, int channels, uint32_t seed)
{
    VekImage* img = vekCreateImageHeader(channels, 0, VEK_DEPTH_8U, channels == 1 ? "GRAY" : "RGB",
                                         channels == 1 ? "GRAY" : "BGR", VEK_DATA_ORDER_PIXEL,
                                         VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(img, 1, 0);
    uint32_t x = seed;
    for (int64_t i = 0; i < img->imageSize; i++) {
        // The unsigned product wraps modulo 2^32, which the generator relies on. The top byte is
        // used because the low bits of such a sequence repeat quickly; the lowest one merely
        // alternates.
        x = x * 1664525u + 1013904223u;
        img->imageData[i] = (char)(x >> 24);
    }
    return img;
}

VekImage* makeSized(int depth, int w, int h)
{
    VekImage* img = allocated(depth, 0, w, h);
    // The fixed seed gives the same pixels in each run, so timings that depend on the data stay
    // comparable.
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

const char* depthName(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return "8u";
    case VEK_DEPTH_16U: return "16u";
    case VEK_DEPTH_32F: return "32f";
    }
    return "?";
}

// The low byte of depth serves as bits per sample: 8u gives 1920 * 1080 * 3 = 6,220,800 bytes, 32f
// four times that.
size_t imageBytes(int depth) { return (size_t)W * H * C * ((depth & 0xFF) / 8); }


namespace {

struct Verdict {
    std::string name;
    double ratio, bound;
    bool cold;
};
std::vector<Verdict> gVerdicts;

struct Group {
    void (*registerCases)();
    int (*report)();
};
// The vector lives inside a function because BenchGroup objects in other source files add to it
// during static initialization, whose order across files is unspecified; a plain global might not
// be constructed yet.
std::vector<Group>& groups()
{
    static std::vector<Group> all;
    return all;
}

} // namespace

void record(const std::string& name, double ratio, double bound, bool cold)
{
    for (Verdict& v : gVerdicts)
        if (v.name == name) {
            // Only the ratio is replaced; the bound, the measure and the row's place in the table
            // stay those of the first call with this name.
            v.ratio = ratio;
            return;
        }
    gVerdicts.push_back({name, ratio, bound, cold});
}

double memcpySeconds(size_t bytes)
{
    static std::vector<char> a, b;
    // The buffers only grow and are kept between calls. Filling them touches their pages before
    // the clock starts, so page faults stay out of the timing.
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

double coldMemcpySeconds(size_t bytes)
{
    // At least 256 MiB, and at least eight blocks. For 6,220,800 bytes the pool holds 43 places,
    // so the 12 rounds all differ; above 32 MiB there are 8, and round 8 returns to place 0. bytes
    // must not be zero, as it divides the pool below.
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


BenchGroup::BenchGroup(void (*registerCases)(), int (*report)())
{
    groups().push_back({registerCases, report});
}

} // namespace vekbench

using namespace vekbench;

int main(int argc, char** argv)
{
    // Cases must be registered before RunSpecifiedBenchmarks, whose calls fill gVerdicts through
    // record; cases that a command-line filter leaves out get no row.
    for (const Group& g : groups()) g.registerCases();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    int over = 0;
    std::printf("\n%-28s %8s %6s  %s\n", "case", "ratio", "bound", "measure");
    for (const Verdict& v : gVerdicts) {
        // Written as a negation so that a NaN ratio counts as over its bound too.
        bool bad = !(v.ratio <= v.bound);
        over += bad;
        std::printf("%-28s %8.2f %6.3g  %s%s\n", v.name.c_str(), v.ratio, v.bound,
                    v.cold ? "cold memcpy of half" : "memcpy of all, reused",
                    bad ? "  OVER" : "");
    }
    for (const Group& g : groups())
        if (g.report) over += g.report();
    std::printf("%d of %zu cases over their bound\n", over, gVerdicts.size());
    return over ? 1 : 0;
}
