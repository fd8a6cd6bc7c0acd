// Models of a valid call's work (work.cpp).
#pragma once

#include <algorithm>

#include "fuzz.h"

namespace vekapi {

// Declines (c.skip) a call of the entry named gEntryName whose valid work,
// by its entry's model, runs past the fuzzer's time limit, from what the
// entry noted in c.work; also one whose walk crosses more tiles than a call
// walks in time. Called once, right before the call (Ctx::begin).
void declineHeavyWork(Ctx& c);

// Arguments whose every valid use is work past the time limit, whichever
// entry takes them (kArgumentLimits in work.cpp gives each its limit).
enum HeavyArgument {
    kKernelValues,   // a kernel's values (its columns times its rows)
    kLutChannels,    // the look-up tables of an image, one for each channel
    kDibBytes,       // a DIB block: header, table or masks, and pixels
};
// Declines (c.skip) an input whose argument of that kind, of that size, is
// past its limit, and returns true: its builder then makes none of it.
bool declineHeavyArgument(Ctx& c, HeavyArgument what, uint64_t size);

// The calls an agreeing form (NAME.agree) makes of its entry, each with the
// call's work: the call, on the SSE2 baseline, in place and into a separate
// destination, and beside another thread's refused one (relate() in
// oracle.cpp). Smaller images take more relations, of less work each.
const double kAgreeingCalls = 5;

// Under a mask a convolution's results come in runs of a few pixels (the
// selected ones), each of which reads its windows' rows afresh: this many
// results a run.
const double kMaskedRun = 4;

// Notes in w a convolution window of cols x rows summed for each result:
// its cells, and what a run of kMaskedRun results under a mask reads (the
// window's rows over the run and its columns past it) and sets up (a tap
// for each cell).
inline void noteKernel(Work& w, double cols, double rows)
{
    cols = std::max(cols, 0.0);
    rows = std::max(rows, 0.0);
    w.windows++;
    w.cells += cols * rows;
    w.runCells += rows * (kMaskedRun + cols - 1) + cols * rows;
}

// The window of a row kernel and a column kernel together (NULL is 1 x 1).
template <class K> void noteSeparable(Work& w, const K* x, const K* y)
{
    auto cols = [](const K* k) { return k ? (double)k->nCols : 1.0; };
    auto rows = [](const K* k) { return k ? (double)k->nRows : 1.0; };
    noteKernel(w, cols(x) + cols(y) - 1, rows(x) + rows(y) - 1);
}

// The first n of three kernels, each summed over its window for every
// result (a NULL kernel, or n outside 1 to 3, is refused: none noted).
template <class K> void noteKernels(Work& w, K* const (&ks)[3], int n)
{
    if (n < 1 || n > 3) return;
    for (int k = 0; k < n; k++)
        if (!ks[k]) return;
    for (int k = 0; k < n; k++) noteKernel(w, ks[k]->nCols, ks[k]->nRows);
}

} // namespace vekapi
