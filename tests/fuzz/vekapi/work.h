// Models of a valid call's work (work.cpp).
#pragma once

#include "fuzz.h"

namespace vekapi {

// The sides of d's region: the image's, cut to its ROI's.
void regionSides(const VekImage* d, double* w, double* h);
// Declines (c.skip) a call whose window cells times d's elements pass limit.
void declineHeavyWindow(Ctx& c, const VekImage* d, double cells, double limit = 1e9);
// Work for each destination element of the windows' filters.
double rankWork(const VekImage* s, const VekImage* d, int w, int h);
double boxWork(const VekImage* s, const VekImage* d, int w, int h);
double colourMedianWork(const VekImage* s, const VekImage* d, int w, int h);
// The template's cells the 8- and 16-bit cross-correlation sums directly.
double directCorrelationCells(const VekImage* t, const VekImage* s);
// The 3 x 3 passes of one kind a morphology call makes over d.
double morphPasses(const VekImage* d, int n);

// The window of a row kernel and a column kernel together (NULL is 1 x 1).
template <class K> double separableCells(const K* x, const K* y)
{
    auto cols = [](const K* k) { return k ? (double)k->nCols : 1.0; };
    auto rows = [](const K* k) { return k ? (double)k->nRows : 1.0; };
    return (cols(x) + cols(y) - 1) * (rows(x) + rows(y) - 1);
}

// A tiled image whose region crosses more tiles than a call walks in time.
bool tooManyTiles(const VekImage* m);

} // namespace vekapi
