// In place against a separate destination: a call whose destination is its
// source within 1.3 x of the same call into another image, the copy of
// what it reads included (vekConvert onto its own elements has nothing to
// do: within a hundredth); and vekCloneImage within 2 x of vekCopy of the
// same image into one already allocated.  Each side is the fastest of
// several calls, timed one after the other on the same images.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <vector>

#include "bench_common.h"

using namespace vekbench;

namespace {

struct InPlaceCase {
    const char* name;
    int w, h, channels;   // an 8u image of pixel order
    bool roi;             // the call over a 64 x 64 ROI near its middle
    double bound;
    void (*timed)(VekImage* img, VekImage* other, VekImage* tpl);
    void (*reference)(VekImage* img, VekImage* other, VekImage* tpl);
};

void convertInPlace(VekImage* i, VekImage*, VekImage*) { vekConvert(i, i); }
void convertApart(VekImage* i, VekImage* o, VekImage*) { vekConvert(i, o); }
void nccInPlace(VekImage* i, VekImage*, VekImage* t) { vekNormCrossCorr(t, i, i); }
void nccApart(VekImage* i, VekImage* o, VekImage* t) { vekNormCrossCorr(t, i, o); }
void cloneOf(VekImage* i, VekImage*, VekImage*) { vekDeallocate(vekCloneImage(i), VEK_IMAGE_ALL); }
void copyOf(VekImage* i, VekImage* o, VekImage*) { vekCopy(i, o); }

// A clone of 32 MB or more takes fresh pages of the system on every call,
// which it zeroes before the copy writes them: on this kind of machine that
// costs about the copy again (at 8192^2, 4 ms of 9; a warm copy takes 4),
// hence its own bound.
const InPlaceCase kInPlaceCases[] = {
    {"convert 8u 8192^2 onto itself", 8192, 8192, 1, false, 0.01, convertInPlace, convertApart},
    {"convert 8u 1920x1080x3 onto itself", W, H, C, false, 0.01, convertInPlace, convertApart},
    {"ncc 8u 2048^2 5x5 in place", 2048, 2048, 1, false, 1.3, nccInPlace, nccApart},
    {"ncc 8u 64^2 of 8192^2 in place", 8192, 8192, 1, true, 1.3, nccInPlace, nccApart},
    {"clone 8u 1920x1080x3 / copy", W, H, C, false, 2, cloneOf, copyOf},
    {"clone 8u 8192^2 / copy", 8192, 8192, 1, false, 3, cloneOf, copyOf},
};

struct InPlaceResult {
    const InPlaceCase* c;
    double timed, reference;
};
std::vector<InPlaceResult> gInPlace;

double fastestOf(const std::function<void()>& call)
{
    double best = 1e9;
    for (int i = 0; i < kIterations; i++) {
        auto t0 = std::chrono::steady_clock::now();
        call();
        benchmark::ClobberMemory();
        const auto t1 = std::chrono::steady_clock::now();
        best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    }
    return best;
}

void benchInPlace(benchmark::State& state, const InPlaceCase* c)
{
    VekImage* img = image8u(c->w, c->h, c->channels, 1);
    VekImage* other = image8u(c->w, c->h, c->channels, 2);
    VekImage* tpl = image8u(5, 5, c->channels, 3);
    if (c->roi)
        for (VekImage* i : {img, other}) i->roi = vekCreateROI(0, c->w / 2, c->h / 2, 64, 64);
    InPlaceResult r = {c, 0, 0};
    for (auto _ : state) {
        r.reference = fastestOf([&] { c->reference(img, other, tpl); });
        r.timed = fastestOf([&] { c->timed(img, other, tpl); });
    }
    state.counters["ratio"] = r.timed / r.reference;
    state.counters["bound"] = c->bound;
    gInPlace.push_back(r);
    for (VekImage* i : {img, other, tpl}) vekDeallocate(i, VEK_IMAGE_ALL);
}

void registerInPlace()
{
    for (const InPlaceCase& c : kInPlaceCases)
        benchmark::RegisterBenchmark(("inplace/" + std::string(c.name)).c_str(), benchInPlace, &c)
            ->Iterations(1)->Unit(benchmark::kMillisecond);
}

int reportInPlace()
{
    int over = 0;
    if (!gInPlace.empty())
        std::printf("\n%-36s %9s %9s %6s %5s\n", "in place (or clone) against apart", "ms",
                    "apart ms", "ratio", "bound");
    for (const InPlaceResult& r : gInPlace) {
        const double ratio = r.timed / r.reference;
        const bool bad = !(ratio <= r.c->bound);
        over += bad;
        std::printf("%-36s %9.3f %9.3f %6.2f %5.2g%s\n", r.c->name, r.timed * 1e3,
                    r.reference * 1e3, ratio, r.c->bound, bad ? "  OVER" : "");
    }
    return over;
}

const BenchGroup kInPlaceGroup(registerInPlace, reportInPlace);

} // namespace
