// Models of a valid call's work. A call whose valid work runs past the
// fuzzer's time limit is no sign of a fault: the harness declines such
// inputs before the call, from what each call does with its arguments.
#include "work.h"

#include <algorithm>

namespace vekapi {

// The sides of d's region: the image's, cut to its ROI's.
void regionSides(const VekImage* d, double* w, double* h)
{
    *w = d->width;
    *h = d->height;
    if (d->roi) {
        *w = std::min<double>(*w, d->roi->width);
        *h = std::min<double>(*h, d->roi->height);
    }
}

// A window's cells times the destination's elements: the multiply-adds of a
// convolution. Past a billion (limit), a valid call runs longer than the
// fuzzer's time limit, which is then no sign of a fault: such inputs are
// declined. The rank, box and colour median windows read their rows through
// the tiles and borders element by element: a fifth of that.
// The elements a call can write: a plain image without data has none (it
// is refused); a tiled one past the tile budget gets no data there and
// ends. A 1u element counts eight, as the windows of 1u results are read
// one by one.
void declineHeavyWindow(Ctx& c, const VekImage* d, double cells, double limit)
{
    if (!d) return;
    double w, h;
    regionSides(d, &w, &h);
    double elements = std::max(w, 0.0) * std::max(h, 0.0) * std::max(d->nChannels, 1);
    if (d->tileInfo && elements > (double)kTileBudgetBytes) return;   // the budget ends it
    if (!d->tileInfo && !d->imageData) elements = 0;
    if ((d->depth & 0xFF) == 1) elements *= 8;
    if (cells * elements > limit) c.skip = true;
}

// The work of a rank window for each destination element: the rows of the
// window for each step along a run of results, its columns for each result,
// and for each run the window's columns past it. A run ends at a tiled
// destination's tile, and at the piece whose window rows stay within about
// 2^30 elements; one window whose rows pass that is refused at once: kept.
double rankWork(const VekImage*, const VekImage* d, int w, int h)
{
    const double cols = std::max(w, 1), rows = std::max(h, 1);
    if (!d) return cols + rows;
    const double perColumn = rows * std::max(d->nChannels, 1);
    if (cols * perColumn > 0x1p30) return 0;
    double run = std::max(d->width, 1);
    if (d->tileInfo && d->tileInfo->width > 0) run = std::min<double>(run, d->tileInfo->width);
    run = std::max(1.0, std::min(run, 0x1p30 / perColumn - (cols - 1)));
    return cols + rows * (1 + (cols - 1) / run);
}

// The cross-correlation of 8- and 16-bit images sums each window directly:
// the template's cells for each destination element.
double directCorrelationCells(const VekImage* t, const VekImage* s)
{
    if (!t || !s || (s->depth & 0xFF) > 16 || t->tileInfo || !t->imageData) return 0;
    double w = t->width, h = t->height;
    if (t->roi) {
        w = std::min<double>(w, t->roi->width);
        h = std::min<double>(h, t->roi->height);
    }
    return std::max(w, 0.0) * std::max(h, 0.0);
}

// The passes of one kind a morphology call makes over d. Each pass but the
// last writes a copy of the whole image: past 2 GB it is refused at once.
double morphPasses(const VekImage* d, int n)
{
    if (!d) return 0;
    if ((double)d->width * d->height * std::max(d->nChannels, 1) * std::max(d->depth & 0xFF, 1) / 8
        > 0x1p31)
        return 0;
    double w, h;
    regionSides(d, &w, &h);
    return std::max(0.0, std::min<double>(n, std::max(w, h)));
}

// The box blur's running sums take a few additions an element whatever the
// window, once each run's column sums are had: the window's rows over the
// run and the columns past it, for the first run of each band of rows the
// walk takes down the image (a tiled destination's tile, else the region);
// counted for each element of the run and band.
double boxWork(const VekImage*, const VekImage* d, int w, int h)
{
    const double cols = std::max(w, 1), rows = std::max(h, 1);
    if (!d) return cols;
    double run, band;
    regionSides(d, &run, &band);
    run = std::max(run, 1.0);
    band = std::max(band, 1.0);
    if (d->tileInfo && d->tileInfo->width > 0 && d->tileInfo->height > 0) {
        run = std::min<double>(run, d->tileInfo->width);
        band = std::min<double>(band, d->tileInfo->height);
    }
    return rows * (run + cols - 1) / (run * band);
}

// The colour median at integer depths counts the values of a window's
// columns, a source row once however many of its window rows read it (at
// most the image's rows and the two borders); at 32f each window pixel's
// distance to every other is summed, the window's cells squared.
double colourMedianWork(const VekImage* s, const VekImage*, int w, int h)
{
    if (!s) return 0;
    const double cols = std::max(w, 1), rows = std::max(h, 1);
    if (s->depth == VEK_DEPTH_32F) return cols * rows * cols * rows;
    return cols * std::min(rows, std::max(s->height, 0) + 2.0);
}

// A walk lists the tile borders its region crosses before it asks for a
// tile: a region that crosses millions of tiles is work no call finishes in
// a fuzzer's time (the tile budget bounds what is served, not this). The
// calls that take the whole image whatever its ROI are bounded by the
// whole image's tiles.
bool tooManyTiles(const VekImage* m)
{
    if (!m->tileInfo || m->tileInfo->width <= 0 || m->tileInfo->height <= 0) return false;
    static const std::set<std::string> whole = {
        "vekConvert", "vekConvertToDIB", "vekConvertToDIBSep", "vekConvertFromDIB",
        "vekConvertFromDIBSep", "vekCloneImage", "vekRealFft2D", "vekCcsFft2D", "vekDCT2D",
        "vekMpyRCPack2D", "vekReduceBits"};
    int64_t x0 = 0, x1 = m->width, y0 = 0, y1 = m->height;
    if (m->roi && !whole.count(gEntryName)) {
        x0 = std::max<int64_t>(0, m->roi->xOffset);
        x1 = std::min<int64_t>(x1, (int64_t)m->roi->xOffset + m->roi->width);
        y0 = std::max<int64_t>(0, m->roi->yOffset);
        y1 = std::min<int64_t>(y1, (int64_t)m->roi->yOffset + m->roi->height);
    }
    return (x1 - x0) / m->tileInfo->width > 65536 || (y1 - y0) / m->tileInfo->height > 65536;
}

} // namespace vekapi
