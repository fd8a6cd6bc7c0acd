// Models of a valid call's work. A call whose valid work runs past the
// fuzzer's time limit is no sign of a fault: the harness declines such
// inputs before the call, from what each call does with its arguments.
// kWorkModels below gives each entry point that has one its model, the
// limit it is held to, and the libvek constant (or the harness's) whose
// choice of method the model follows; declineHeavyWork applies it.
#include "work.h"

#include <string.h>

#include <algorithm>
#include <map>
#include <string>

namespace vekapi {

namespace {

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
// convolution. Past a billion, a valid call runs longer than the fuzzer's
// time limit. The rank, box and colour median windows read their rows
// through the tiles and borders element by element: a fifth of that.
const double kMultiplyAdds = 1e9;
const double kElementReads = 2e8;
// An element copied for morphology, and a row of a morphology pass (each
// row is a span of its own, set up and compared for change), in
// multiply-adds (morphWork): 256 passes over a 3 x 65536 16u image took
// 11 s in the sanitized loop.
const double kCopyElement = 100;
const double kPassRow = 100;
// A convolution window's work for each result beside its cells, in
// multiply-adds: its rows read into the run's buffers and its sum finished
// and, with several windows, combined (a 5 x 3 kernel over 3 x 1048621 8s
// pixels took 1 s in the sanitized libvek, as much as 68 cells a result;
// three such kernels, 3 to 4.5 s). Under a mask, each element of the
// windows' rows a run reads afresh (kMaskedRun, noteKernel in work.h), and
// each tap it sets up: one such kernel under a mostly set mask took 2 to
// 3.5 s more, a 15 x 15 one 28 s against 3.3 s.
const double kWindowResult = 64;
const double kMaskedRead = 16;

// The elements a call can write: a plain image without data has none (it
// is refused); a tiled one past the tile budget gets no data there and
// ends (-1: nothing to model). A 1u element counts eight, as the windows of
// 1u results are read one by one.
double elementsOf(const VekImage* d)
{
    if (!d) return 0;
    double w, h;
    regionSides(d, &w, &h);
    double elements = std::max(w, 0.0) * std::max(h, 0.0) * std::max(d->nChannels, 1);
    if (d->tileInfo && elements > (double)kTileBudgetBytes) return -1;   // the budget ends it
    if (!d->tileInfo && !d->imageData) elements = 0;
    if ((d->depth & 0xFF) == 1) elements *= 8;
    return elements;
}

// ---- The models: a call's work ----------------------------------------------

// Work of perElement for each element the call can write.
double perDst(const Work& a, double perElement)
{
    const double elements = elementsOf(a.dst);
    return elements > 0 ? perElement * elements : 0;
}

// A convolution's kernels, as the entry noted them: for each result their
// cells and each window's own work, and under a mask of either image the
// rows each run of results reads afresh.
double convolutionWork(const Work& w)
{
    double perResult = w.cells + w.windows * kWindowResult;
    if ((w.src && w.src->maskROI) || (w.dst && w.dst->maskROI))
        perResult += kMaskedRead * w.runCells / kMaskedRun;
    return perDst(w, perResult);
}

// The work of a rank window for each destination element: the rows of the
// window for each step along a run of results, its columns for each result,
// and for each run the window's columns past it. A run ends at a tiled
// destination's tile, and at the piece whose window rows stay within
// kRankWorkBytes (2^30) elements; one window whose rows pass that is refused
// at once: kept.
double rankPerElement(const Work& a)
{
    const VekImage* d = a.dst;
    const double cols = std::max(a.cols, 1), rows = std::max(a.rows, 1);
    if (!d) return cols + rows;
    const double perColumn = rows * std::max(d->nChannels, 1);
    if (cols * perColumn > 0x1p30) return 0;
    double run = std::max(d->width, 1);
    if (d->tileInfo && d->tileInfo->width > 0) run = std::min<double>(run, d->tileInfo->width);
    run = std::max(1.0, std::min(run, 0x1p30 / perColumn - (cols - 1)));
    return cols + rows * (1 + (cols - 1) / run);
}

// The median takes histograms at 8 bits, and at 16 bits up to
// kMedianColumnCells (65535) cells; at 32 bits (and 16 bits past that) it
// selects each window's median among its cells: the cells for each result.
double medianWork(const Work& a)
{
    const VekImage* d = a.dst;
    const double cells = std::max(a.cols, 1) * (double)std::max(a.rows, 1);
    const int bits = d ? d->depth & 0xFF : 0;
    if (bits == 32 || (bits == 16 && cells > 65535)) return perDst(a, std::max(cells, rankPerElement(a)));
    return perDst(a, rankPerElement(a));
}

double rankWork(const Work& a) { return perDst(a, rankPerElement(a)); }

// The box blur's running sums take a few additions an element whatever the
// window, once each run's column sums are had: the window's rows over the
// run and the columns past it, for the first run of each band of rows the
// walk takes down the image (a tiled destination's tile, else the region);
// counted for each element of the run and band. At 1u it sums each result's
// window pixel by pixel: the window's cells for each result. At 32f the
// data may start every run's column sums afresh (a row past the band of
// values whose sums stay exact, boxSumsF() in filters/filterrun.cpp; a
// huge value among small ones or an infinity fixes no band at all): the
// window's rows twice for each element of the run and its columns past it
// (the plain sums and ranges, then the sums in two parts), and where no
// band is fixed each window's columns up to three times for each result
// (the plain sum, the window's range, its columns' exact sums, which slide
// from the window before where both have the same least spacing); under a
// mask a run may be a pixel.
double boxWork(const Work& a)
{
    const VekImage* d = a.dst;
    const double cols = std::max(a.cols, 1), rows = std::max(a.rows, 1);
    if (!d) return 0;
    if ((d->depth & 0xFF) == 1) return perDst(a, cols * rows);
    double run, band;
    regionSides(d, &run, &band);
    run = std::max(run, 1.0);
    band = std::max(band, 1.0);
    if (d->tileInfo && d->tileInfo->width > 0 && d->tileInfo->height > 0) {
        run = std::min<double>(run, d->tileInfo->width);
        band = std::min<double>(band, d->tileInfo->height);
    }
    if (d->depth == VEK_DEPTH_32F) {
        if (d->maskROI || (a.src && a.src->maskROI)) run = 1;
        return perDst(a, 2 * rows * (run + cols - 1) / run + 3 * cols);
    }
    return perDst(a, rows * (run + cols - 1) / (run * band));
}

// The colour median counts a window's values where counting pays
// (countsPay: from 128 cells at 8 bits, 640 at 16): the values of the
// window's columns, a source row once however many of its window rows read
// it (at most the image's rows and the two borders). Below that, and at 32f
// always, it takes the window's pixels in pairs, each pixel's distance to
// every other summed: the window's cells squared.
double colourMedianWork(const Work& a)
{
    const VekImage* s = a.src;
    if (!s) return 0;
    const double cols = std::max(a.cols, 1), rows = std::max(a.rows, 1);
    const double cells = cols * rows;
    const int bits = s->depth & 0xFF;
    if (s->depth == VEK_DEPTH_32F || (bits == 8 && cells < 128) || (bits == 16 && cells < 640))
        return perDst(a, cells * cells);
    return perDst(a, cols * std::min(rows, std::max(s->height, 0) + 2.0));
}

// The cross-correlation of 8- and 16-bit images sums each window directly,
// and so does 32s and 32f's below kNccTransformMin (25) template elements:
// the template's cells for each destination element; past that 32 bits
// take the transform, whose cost hardly grows with the template. A tiled
// template is read as a plain one is.
double correlationCells(const Work& a)
{
    const VekImage *t = a.tmpl, *s = a.src;
    if (!t || !s || (!t->tileInfo && !t->imageData)) return 0;
    double w, h;
    regionSides(t, &w, &h);
    const double cells = std::max(w, 0.0) * std::max(h, 0.0);
    if ((s->depth & 0xFF) > 16 && cells >= 25) return 0;
    return perDst(a, cells);
}

// The 3 x 3 passes of K kinds a morphology call makes over the destination
// (at most as many of one kind as a value can travel: more change nothing),
// and the copies it reads them through (vk::cloneWindowReach): the region
// and the window's border, two intermediates the passes go back and forth
// between, or one for a single pass in place. An element copied is counted
// as a hundred of a pass's cells, as when copies walked the whole source
// element by element (255 copies of a 3 x 65536 16u image, 5e7 elements,
// took 32 s in the sanitized loop). A source past 2 GB the harness's
// allocator (max_allocation_size_mb) refuses at once.
template <int K> double morphWork(const Work& a)
{
    const VekImage *s = a.src, *d = a.dst;
    if (!s || !d) return 0;
    if ((double)s->width * s->height * std::max(s->nChannels, 1) * std::max(s->depth & 0xFF, 1) / 8
        > 0x1p31)
        return 0;
    double w, h;
    regionSides(d, &w, &h);
    // Under a source mask a value travels through the selected pixels only,
    // a winding path of up to the region's pixels.
    const bool narrowed = s->maskROI && s->maskROI->depth == VEK_DEPTH_1U;
    const double travel = narrowed ? w * h : std::max(w, h);
    const double passes = K * std::max(0.0, std::min<double>(a.passes, travel));
    double copies = std::min(std::max(passes - 1, 0.0), 2.0);
    if (passes == 1 && (s == d || (s->imageData && s->imageData == d->imageData))) copies = 1;
    double reach = std::min(w + 2, (double)std::max(s->width, 0))
                 * std::min(h + 2, (double)std::max(s->height, 0)) * std::max(s->nChannels, 1);
    if (s->tileInfo) reach = std::min(reach, (double)kTileBudgetBytes);
    else if (!s->imageData) reach = 0;
    if ((s->depth & 0xFF) == 1) reach *= 8;
    return perDst(a, 9.0 * passes) + passes * h * kPassRow + copies * reach * kCopyElement;
}

struct WorkModel {
    const char* entry;
    double (*work)(const Work&);   // the call's work
    double limit;                  // past which it is declined
    const char* follows;           // the constant whose choice it follows
};

const WorkModel kWorkModels[] = {
    {"vekConvolveSep2D", convolutionWork, kMultiplyAdds, "kMaxWindow (filters/filter.cpp)"},
    {"vekConvolveSep2DFP", convolutionWork, kMultiplyAdds, "kMaxWindow (filters/filter.cpp)"},
    {"vekConvolve2D", convolutionWork, kMultiplyAdds, "kMaxWindow (filters/filter.cpp)"},
    {"vekConvolve2DFP", convolutionWork, kMultiplyAdds, "kMaxWindow (filters/filter.cpp)"},
    // Its agreeing form notes its window (the plain entry notes none).
    {"vekFixedFilter", convolutionWork, kMultiplyAdds, "the fixed kernels (filters/filter.cpp)"},
    {"vekNormCrossCorr", correlationCells, kMultiplyAdds,
     "kNccTransformMin (statistics/crosscorr.cpp)"},
    {"vekMaxFilter", rankWork, kElementReads, "kRankWorkBytes (filters/rank.cpp)"},
    {"vekMinFilter", rankWork, kElementReads, "kRankWorkBytes (filters/rank.cpp)"},
    {"vekMedianFilter", medianWork, kElementReads,
     "kRankHistogramCells, kRankWorkBytes (filters/rank.cpp), kMedianColumnCells "
     "(filters/medianhist.h)"},
    {"vekBlur", boxWork, kElementReads, "kBoxColumnBytes, exact() (filters/filterrun.cpp)"},
    // Its blur's destination is a temporary of the source's shape.
    {"vekDecimateBlur", boxWork, kElementReads, "kBoxColumnBytes, exact() (filters/filterrun.cpp)"},
    {"vekColorMedianFilter", colourMedianWork, kElementReads,
     "countsPay, kColourBlock (filters/colormedian.cpp)"},
    {"vekErode", morphWork<1>, kMultiplyAdds, "vk::cloneWindowReach's copies (filters/morph.cpp)"},
    {"vekDilate", morphWork<1>, kMultiplyAdds, "vk::cloneWindowReach's copies (filters/morph.cpp)"},
    {"vekOpen", morphWork<2>, kMultiplyAdds, "vk::cloneWindowReach's copies (filters/morph.cpp)"},
    {"vekClose", morphWork<2>, kMultiplyAdds, "vk::cloneWindowReach's copies (filters/morph.cpp)"},
};

// A walk lists the tile borders its region crosses before it asks for a
// tile: a region that crosses millions of tiles is work no call finishes in
// a fuzzer's time (the tile budget bounds what is served, not this). The
// calls that take the whole image whatever its ROI are bounded by the
// whole image's tiles.
bool tooManyTiles(const VekImage* m)
{
    if (!m->tileInfo || m->tileInfo->width <= 0 || m->tileInfo->height <= 0) return false;
    int64_t x0 = 0, x1 = m->width, y0 = 0, y1 = m->height;
    if (m->roi && !gEntryWhole) {
        x0 = std::max<int64_t>(0, m->roi->xOffset);
        x1 = std::min<int64_t>(x1, (int64_t)m->roi->xOffset + m->roi->width);
        y0 = std::max<int64_t>(0, m->roi->yOffset);
        y1 = std::min<int64_t>(y1, (int64_t)m->roi->yOffset + m->roi->height);
    }
    return (x1 - x0) / m->tileInfo->width > 65536 || (y1 - y0) / m->tileInfo->height > 65536;
}

// The arguments declined whatever the entry, by their size alone.
struct ArgumentLimit {
    HeavyArgument what;
    uint64_t limit;   // past which it is declined
    const char* why;
};

const ArgumentLimit kArgumentLimits[] = {
    {kKernelValues, 1u << 24, "every use of a kernel past 2^24 values reads gigabytes"},
    {kLutChannels, 4096, "a table of 256 or 65536 counts for each of more than 4096 channels"},
    {kDibBytes, 1ull << 34, "a DIB block past 16 GB: no machine the fuzzer runs on holds it"},
};

} // namespace

bool declineHeavyArgument(Ctx& c, HeavyArgument what, uint64_t size)
{
    for (const ArgumentLimit& a : kArgumentLimits)
        if (a.what == what && size > a.limit) {
            c.skip = true;
            return true;
        }
    return false;
}

void declineHeavyWork(Ctx& c)
{
    for (auto& i : c.imgs)
        if (i.store && tooManyTiles(i.img)) c.skip = true;
    static const std::map<std::string, const WorkModel*> models = [] {
        std::map<std::string, const WorkModel*> m;
        for (const WorkModel& w : kWorkModels) m[w.entry] = &w;
        return m;
    }();
    // An agreeing form (NAME.agree) takes its entry's model, for each of
    // the calls it makes (kAgreeingCalls, noted by its builder).
    const std::string name(gEntryName, strcspn(gEntryName, "."));
    auto it = models.find(name);
    if (it == models.end()) return;
    if (it->second->work(c.work) * std::max(c.work.calls, 1.0) > it->second->limit) c.skip = true;
}

} // namespace vekapi
