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

// The window of a row kernel and a column kernel together (NULL is 1 x 1).
template <class K> double separableCells(const K* x, const K* y)
{
    auto cols = [](const K* k) { return k ? (double)k->nCols : 1.0; };
    auto rows = [](const K* k) { return k ? (double)k->nRows : 1.0; };
    return (cols(x) + cols(y) - 1) * (rows(x) + rows(y) - 1);
}

// The cells of the first n of three kernels, each summed over its window
// for every result (a NULL kernel, or n outside 1 to 3, is refused: 0).
template <class K> double kernelsCells(K* const (&ks)[3], int n)
{
    if (n < 1 || n > 3) return 0;
    double cells = 0;
    for (int k = 0; k < n; k++) {
        if (!ks[k]) return 0;
        cells += std::max(ks[k]->nCols, 0) * (double)std::max(ks[k]->nRows, 0);
    }
    return cells;
}

} // namespace vekapi
