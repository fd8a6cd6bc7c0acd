// What the speed benchmark's case files share: the images they time on,
// the two memcpy measures a call is compared with, the table of ratios and
// bounds, and the registration of a file's cases.
//
// Two measures: the element-wise cases time a memcpy of all the bytes a
// call reads and writes, from buffers that are reused (so possibly cached);
// the "cold" cases time a memcpy of half those bytes between places of a
// pool far larger than the cache, which moves as much memory traffic as
// the call.  The table printed after the run names each case's measure.
#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "vek.h"

namespace vekbench {

const int W = 1920, H = 1080, C = 3;
// Each element-wise case runs this many calls and keeps the fastest.
const int kIterations = 15;

// A w x h three-channel image of pixel order with its pixels allocated.
VekImage* allocated(int depth, int alpha, int w, int h);
// A W x H three-channel image of varied values (no kernel meets only zeros).
VekImage* make(int depth, int alpha = 0);
// A w x h three-channel image of pseudo-random values, replicate borders.
VekImage* makeSized(int depth, int w, int h);
// A w x h 8u image of `channels` channels (GRAY, or RGB in BGR order), its
// every byte pseudo-random from seed.
VekImage* image8u(int w, int h, int channels, uint32_t seed);

const char* depthName(int depth);
// Bytes of a W x H three-channel image at depth.
size_t imageBytes(int depth);

// Seconds per memcpy of `bytes` from reused buffers, best of a few rounds.
double memcpySeconds(size_t bytes);
// Seconds per memcpy of `bytes` between places of a pool far larger than
// the cache, a fresh place each time, best of a few rounds.
double coldMemcpySeconds(size_t bytes);

// Enters a case's ratio and bound in the table; a case called again (a
// repetition) replaces its earlier figure.
void record(const std::string& name, double ratio, double bound, bool cold = false);

// Seconds of the fastest of the benchmark loop's calls of call().
template <class Call>
double fastest(benchmark::State& state, Call call)
{
    double best = 1e9;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        call();
        benchmark::ClobberMemory();
        double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (s < best) best = s;
    }
    return best;
}

// Times call() and records its ratio against a memcpy of all `bytes` it
// reads and writes, from reused buffers.
template <class Call>
void timeCall(benchmark::State& state, const std::string& name, size_t bytes, double bound,
              Call call)
{
    double ratio = fastest(state, call) / memcpySeconds(bytes);
    state.counters["ratio"] = ratio;
    state.counters["bound"] = bound;
    record(name, ratio, bound);
}

// Times call() and, when bound > 0, records its ratio against a cold memcpy
// of `halfBytes`, half the bytes the call reads and writes.  Returns the
// seconds of the fastest call.
template <class Call>
double timeCold(benchmark::State& state, const std::string& name, size_t halfBytes, double bound,
                Call call)
{
    double best = fastest(state, call);
    if (bound > 0) {
        double ratio = best / coldMemcpySeconds(halfBytes);
        state.counters["ratio"] = ratio;
        state.counters["bound"] = bound;
        record(name, ratio, bound, true);
    }
    return best;
}

// A file's cases: a static BenchGroup registers them before the run, and
// its report, if any, prints after the ratio table and returns how many of
// its own rules were broken.
struct BenchGroup {
    BenchGroup(void (*registerCases)(), int (*report)() = nullptr);
};

} // namespace vekbench
