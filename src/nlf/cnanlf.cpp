/*
 * cnanlf.cpp - the maximum, minimum and median filters on plain images,
 * judged by planted values: an extreme on a lattice as wide as the kernel
 * (every window holds one), a period-3 pattern around one median, one
 * median per kernel-sized cell of a checkerboard, and a 1 x 1 kernel that
 * must copy.  Each body builds its source in a test buffer, writes it into
 * images of both data orders, filters, and reads the destination back; on a
 * failure it prints source and destination side by side.
 *
 * Parameters that are asked again while below their bound give up, when
 * the refused value comes from a source that would give it again (a -D
 * definition, the parameters file, the batch string), as if "!e" had been
 * typed: the test then ends without a result box.
 */
#include "tst.h"
#include "tstreg.h"
#include "nlfkit.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define NLF_OUT (TW_RUN | TW_CON | TW_LST)
#define NLF_ERR (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

/* This file's buffers, images, ROI records and seeded flag. */
static NlfSlots nlf;

static const int nlfDepths6[6] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S,
                                  VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S};
static const int nlfDepths5[5] = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S,
                                  VEK_DEPTH_32S};

/* ---- Parameters -------------------------------------------------------- */

/* Indexes of the values read from the tables below. */
enum {
    P_WMIN, P_WMAX, P_WSTEP, P_HMIN, P_HMAX, P_HSTEP, P_NCHMIN, P_NCHMAX,
    P_NROWMIN, P_NROWMAX, P_NCOLMIN, P_NCOLMAX, P_XSRC, P_YSRC, P_XDST, P_YDST, P_COUNT
};

#define NLF_SIZES(lo, hi, step, b)                                       \
    {"&wmin", lo, " min width  (>=" #b ")", b, TST_REACH_NONE},          \
    {"&wmax", hi, " max width  (>=" #b ")", b, TST_REACH_WIDTH},         \
    {"&wstep", step, "increment of width  (>=1)", 1, TST_REACH_STEP},    \
    {"&hmin", lo, " min height  (>=" #b ")", b, TST_REACH_NONE},         \
    {"&hmax", hi, " max height  (>=" #b ")", b, TST_REACH_HEIGHT},       \
    {"&hstep", step, "increment of height (>=1)", 1, TST_REACH_STEP},    \
    {"&nchmin", "1", " min number of channels(>=1)", 1, TST_REACH_NONE}, \
    {"&nchmax", "3", " max number of channels(>=1)", 1, TST_REACH_CHANNELS}

#define NLF_OFFSETS                                                                         \
    {"&xOffset_src", "1", "the offset from the origin of the ROI(>=0)", 0, NLF_REACH_XOFFSET}, \
    {"&yOffset_src", "0", "the offset from the origin of the ROI(>=0)", 0, NLF_REACH_YOFFSET}, \
    {"&xOffset_dst", "0", "the offset from the origin of the ROI(>=0)", 0, NLF_REACH_XOFFSET}, \
    {"&yOffset_dst", "1", "the offset from the origin of the ROI(>=0)", 0, NLF_REACH_YOFFSET}

#define NLF_EXTREME_KERNELS(colmin)                                                                     \
    {"&nRowmin", "4", " min number of row in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},        \
    {"&nRowmax", "5", " max number of row in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},        \
    {"&nColmin", colmin, " min number of columns in the neighbourhood to use(>=2)", 2, TST_REACH_NONE}, \
    {"&nColmax", "5", " max number of columns in the neighbourhood to use(>=2)", 2, TST_REACH_NONE}

#define NLF_MEDIAN_KERNELS                                                                           \
    {"&nRowmin", "3", " min number of row in the neighbourhood to use(>=3)", 3, TST_REACH_NONE},     \
    {"&nRowmax", "4", " max number of row in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},     \
    {"&nColmin", "3", " min number of columns in the neighbourhood to use(>=3)", 3, TST_REACH_NONE}, \
    {"&nColmax", "4", " max number of columns in the neighbourhood to use(>=2)", 2, TST_REACH_NONE}

static const NlfParam maxParams[12] = {NLF_SIZES("2", "10", "4", 2), NLF_EXTREME_KERNELS("5")};
static const NlfParam minParams[12] = {NLF_SIZES("2", "10", "4", 2), NLF_EXTREME_KERNELS("4")};
static const NlfParam extremeRoiParams[16] = {NLF_SIZES("2", "10", "4", 2),
                                              NLF_EXTREME_KERNELS("4"), NLF_OFFSETS};
static const NlfParam medianParams[12] = {NLF_SIZES("3", "9", "3", 3), NLF_MEDIAN_KERNELS};
static const NlfParam medianRoiParams[16] = {NLF_SIZES("3", "9", "3", 3), NLF_MEDIAN_KERNELS,
                                             NLF_OFFSETS};
/* The 1 x 1 test reads the offsets where the others read the kernel. */
static const NlfParam allParams[12] = {NLF_SIZES("2", "10", "4", 2), NLF_OFFSETS};
static const NlfParam median2Params[6] = {
    {"&w", "8", " width  (>=3)", 3, TST_REACH_WIDTH},
    {"&h", "10", " height  (>=3)", 3, TST_REACH_HEIGHT},
    {"&nchmin", "1", " min number of channels(>=1)", 1, TST_REACH_NONE},
    {"&nchmax", "3", " max number of channels(>=1)", 1, TST_REACH_CHANNELS},
    {"&nRowmax", "10", " max number of row in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},
    {"&nColmax", "10", " max number of columns in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},
};

/* ---- Values of a depth ------------------------------------------------- */

static int depthTop(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return 1;
    case VEK_DEPTH_8U: return 255;
    case VEK_DEPTH_8S: return 127;
    case VEK_DEPTH_16U: return 65535;
    case VEK_DEPTH_16S: return 32767;
    }
    return INT_MAX;
}

static int depthBottom(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8S: return -128;
    case VEK_DEPTH_16S: return -32768;
    case VEK_DEPTH_32S: return INT_MIN;
    }
    return 0;
}

/* The planted extreme (1u: 1 for the maximum, 0 for the minimum) and the
   plain median: 1 .. the depth's top less one. */
static int drawPlanted(int depth, int isMin)
{
    if (depth == VEK_DEPTH_1U) return isMin ? 0 : 1;
    return nlfRandomInt(&nlf, 1, depthTop(depth) - 1);
}

/* ---- Images ------------------------------------------------------------ */

/* The pattern and zero buffers (the zero buffer all 0) and the two images
   (filled with 0) of one size, in the slots; 0 when any of it cannot be
   had. */
static int makePair(int depth, int nChannels, int width, int height, int order, VekROI* srcRoi,
                    VekROI* dstRoi)
{
    size_t count = (size_t)nChannels * width * height;
    nlf.pattern = malloc(count * nlfElemSize(depth));
    if (!nlf.pattern) return 0;
    nlf.zero = calloc(count, nlfElemSize(depth));
    if (!nlf.zero) return 0;
    nlf.src = vekCreateImageHeader(nChannels, 0, depth, "RGB", "RGB", order, VEK_ORIGIN_TL, 4,
                                   width, height, srcRoi, NULL, NULL, NULL);
    nlf.dst = vekCreateImageHeader(nChannels, 0, depth, "RGB", "RGB", order, VEK_ORIGIN_TL, 4,
                                   width, height, dstRoi, NULL, NULL, NULL);
    if (!nlf.src || !nlf.dst) return 0;
    vekAllocateImage(nlf.src, 1, 0);
    vekAllocateImage(nlf.dst, 1, 0);
    return nlf.src->imageData && nlf.dst->imageData;
}

static int noMemory(int nChannels, int width, int height)
{
    tstWrite(NLF_OUT, "\nno memory for nChannel=%2d,width=%3d,height=%3d\n", nChannels, width,
             height);
    nlfFreeImages(&nlf);
    return tstSetResult(TST_FAIL, "no memory for nChannel=%2d,width=%3d,height=%3d\n",
                        nChannels, width, height);
}

static void wrapBorders(VekImage* image)
{
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_TOP, 0);
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_BOTTOM, 0);
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_LEFT, 0);
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_RIGHT, 0);
}

static size_t bufAt(int width, int height, int c, int y, int x)
{
    return (size_t)width * (y + (size_t)c * height) + x;
}

/* 1 when every element of every channel of the image equals v. */
static int allEqual(const VekImage* image, int depth, int layout, int64_t v)
{
    int ok = 1;
    for (int c = 0; c < image->nChannels; c++)
        for (int y = 0; y < image->height; y++)
            for (int x = 0; x < image->width; x++)
                if (nlfGetElem(image, depth, layout, c, y, x) != v) ok = 0;
    return ok;
}

typedef struct {
    int xSrc, ySrc, xDst, yDst, width, height;
} NlfRois;

/* 1 when the destination ROI holds v and everything else 0, in every
   channel or (firstOnly) in channel 0 alone. */
static int roiEqual(const VekImage* image, int depth, int layout, int64_t v, const NlfRois* r,
                    int firstOnly)
{
    int ok = 1;
    int channels = firstOnly ? 1 : image->nChannels;
    for (int c = 0; c < channels; c++)
        for (int y = 0; y < image->height; y++)
            for (int x = 0; x < image->width; x++) {
                int inside = x >= r->xDst && x < r->xDst + r->width && y >= r->yDst
                             && y < r->yDst + r->height;
                if (nlfGetElem(image, depth, layout, c, y, x) != (inside ? v : 0)) ok = 0;
            }
    return ok;
}

/* The failure sequence of the planted-value tests: the kernel, a pause,
   the dump, the sizes, a pause.  datOrd < 0 leaves out the pass line, r
   NULL the ROI lines; coi adds the channel-of-interest line. */
static int plantedFailure(const char* vname, int64_t v, int coi, int datOrd, int nChannels,
                          int width, int height, int nRows, int nCols, int anchorX, int anchorY,
                          const NlfRois* r, int depth, int layout)
{
    tstWrite(NLF_ERR, "error %s=%3u", vname, (unsigned)v);
    if (coi) tstWrite(NLF_ERR, "\n1 channel in roi");
    tstWrite(NLF_ERR, "\n  nRows=%2d nCols=%2d  anchorX=%2d anchorY=%2d\n", nRows, nCols,
             anchorX, anchorY);
    tstPause(NULL, "Press key to continue");
    nlfDumpImages(nlf.src, nlf.dst, depth, layout);
    nlfFreeImages(&nlf);
    if (datOrd >= 0) tstWrite(NLF_ERR, "\n dat_ord=%2d\n", datOrd);
    tstWrite(NLF_ERR, "\n nChannels=%2d,width=%3d,height=%3d,%s=%1u\n", nChannels, width, height,
             vname, (unsigned)v);
    tstWrite(NLF_ERR, " nRows=%2d nCols=%2d  anchorX=%2d anchorY=%2d\n", nRows, nCols, anchorX,
             anchorY);
    if (r) {
        tstWrite(NLF_ERR, " xOffset_dst=%2d yOffset_dst=%2d  width_roi=%2d height_roi=%2d\n",
                 r->xDst, r->yDst, r->width, r->height);
        tstWrite(NLF_ERR, " xOffset_src=%2d yOffset_src=%2d \n", r->xSrc, r->ySrc);
    }
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", nChannels, width,
                        height);
}

/* ---- Planted patterns -------------------------------------------------- */

/* Background strictly beyond v (below it for the maximum, above it for the
   minimum), v on the lattice of rows 0, nRows, ... and columns 0, nCols,
   ...; for the maximum, row 0 copied onto the last row and then column 0
   onto the last column. */
static void plantExtreme(int depth, int isMin, int nChannels, int width, int height, int nRows,
                         int nCols, int v)
{
    void* buf = nlf.pattern;
    size_t count = (size_t)nChannels * width * height;
    for (size_t k = 0; k < count; k++)
        nlfBufSet(buf, depth, k, isMin ? nlfRandomInt(&nlf, v + 1, depthTop(depth))
                                       : nlfRandomInt(&nlf, 0, v - 1));
    for (int c = 0; c < nChannels; c++)
        for (int y = 0; y < height; y += nRows)
            for (int x = 0; x < width; x += nCols)
                nlfBufSet(buf, depth, bufAt(width, height, c, y, x), v);
    if (isMin) return;
    for (int c = 0; c < nChannels; c++) {
        for (int x = 0; x < width; x++)
            nlfBufSet(buf, depth, bufAt(width, height, c, height - 1, x),
                      nlfBufGet(buf, depth, bufAt(width, height, c, 0, x)));
        for (int y = 0; y < height; y++)
            nlfBufSet(buf, depth, bufAt(width, height, c, y, width - 1),
                      nlfBufGet(buf, depth, bufAt(width, height, c, y, 0)));
    }
}

/* v where (x - y) mod 3 is 0, a value above v where it is 1, one below
   where it is 2; drawn channel by channel, row by row. */
static void plantMedian(int depth, int nChannels, int width, int height, int v)
{
    for (int c = 0; c < nChannels; c++)
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                int m = ((x - y) % 3 + 3) % 3;
                int value = m == 0   ? v
                            : m == 1 ? nlfRandomInt(&nlf, v + 1, depthTop(depth))
                                     : nlfRandomInt(&nlf, depthBottom(depth), v - 1);
                nlfBufSet(nlf.pattern, depth, bufAt(width, height, c, y, x), value);
            }
}

/* Cases compared by the body that runs; its loops take their bounds from
   the typed values, which may leave none (nlfEndCompared). */
static int nlfCompared;

/* ---- Maximum and minimum on plain images ------------------------------- */

static int plantedExtreme(int depth, int isMin)
{
    int p[12];
    nlfResetSlots(&nlf);
    const NlfParam* table = isMin ? minParams : maxParams;
    if (!nlfReadParams(table, 12, p, 0)) return TST_UNDEF;
    if (depth == VEK_DEPTH_1U) p[P_NCHMAX] = 1;
    const int nchmax = p[P_NCHMAX];
    nlfCompared = 0;
    const char* vname = isMin ? "minv" : "maxv";
    NlfFilter filter = isMin ? vekMinFilter : vekMaxFilter;
    for (int i = 0; i < 2; i++)
        for (int nch = p[P_NCHMIN]; nch <= nchmax; nch++)
            for (int w = p[P_WMIN]; w <= p[P_WMAX]; w += p[P_WSTEP])
                for (int h = p[P_HMIN]; h <= p[P_HMAX]; h += p[P_HSTEP]) {
                    if (!makePair(depth, nch, w, h, nlfDataOrders[i], NULL, NULL))
                        return noMemory(nch, w, h);
                    int v = drawPlanted(depth, isMin);
                    int rowLimit = isMin ? h - 1 : h, colLimit = isMin ? w - 1 : w;
                    if (p[P_NROWMAX] < rowLimit) rowLimit = p[P_NROWMAX];
                    if (p[P_NCOLMAX] < colLimit) colLimit = p[P_NCOLMAX];
                    for (int nRows = p[P_NROWMIN]; nRows <= rowLimit; nRows++)
                        for (int nCols = p[P_NCOLMIN]; nCols <= colLimit; nCols++) {
                            plantExtreme(depth, isMin, nch, w, h, nRows, nCols, v);
                            nlfWriteImage(nlf.src, nlf.pattern, depth, i);
                            int ax = nCols / 2, ay = nRows / 2;
                            if (isMin) wrapBorders(nlf.src);
                            filter(nlf.src, nlf.dst, nCols, nRows, ax, ay);
                            if (!allEqual(nlf.dst, depth, i, v))
                                return plantedFailure(vname, v, 0, -1, nch, w, h, nRows, nCols,
                                                      ax, ay, NULL, depth, i);
                            nlfCompared++;
                            nlfWriteImage(nlf.dst, nlf.zero, depth, i);
                        }
                    nlfFreeAll(&nlf);
                }
    nlfFreeImages(&nlf);
    return nlfEndCompared(nlfCompared, table, 12, p);
}

TST_BODY_LINE(t_maxfilter);
/* Every window of the maximum filter holds a planted maximum. */
static int t_maxfilter(intptr_t depth) { return plantedExtreme((int)depth, 0); }

TST_BODY_LINE(t_minfilter);
/* Every window of the minimum filter holds a planted minimum; the wrap
   border carries the lattice across the edges. */
static int t_minfilter(intptr_t depth) { return plantedExtreme((int)depth, 1); }

/* ---- ROI forms: the extremes and the median ---------------------------- */

enum { ROI_MAX, ROI_MIN, ROI_MEDIAN };

static int plantedRoi(int depth, int kind)
{
    int p[16];
    nlfResetSlots(&nlf);
    const NlfParam* table = kind == ROI_MEDIAN ? medianRoiParams : extremeRoiParams;
    if (!nlfReadParams(table, 16, p, 0)) return TST_UNDEF;
    if (!nlfMakeRois(&nlf)) return noMemory(p[P_NCHMIN], p[P_WMIN], p[P_HMIN]);
    if (depth == VEK_DEPTH_1U) p[P_NCHMAX] = 1;
    const int nchmax = p[P_NCHMAX];
    nlfCompared = 0;
    const int xMax = p[P_XSRC] > p[P_XDST] ? p[P_XSRC] : p[P_XDST];
    const int yMax = p[P_YSRC] > p[P_YDST] ? p[P_YSRC] : p[P_YDST];
    const char* vname = kind == ROI_MAX ? "maxv" : kind == ROI_MIN ? "minv" : "medianv";
    NlfFilter filter = kind == ROI_MAX ? vekMaxFilter
                       : kind == ROI_MIN ? vekMinFilter
                                         : vekMedianFilter;
    VekROI* sr = nlf.srcRoi;
    VekROI* dr = nlf.dstRoi;
    for (int i = 0; i < 2; i++)
        for (int nch = p[P_NCHMIN]; nch <= nchmax; nch++)
            for (int w = p[P_WMIN]; w <= p[P_WMAX]; w += p[P_WSTEP])
                for (int h = p[P_HMIN]; h <= p[P_HMAX]; h += p[P_HSTEP])
                    for (int rw = 1; rw <= w - xMax; rw++)
                        for (int rh = 1; rh <= h - yMax; rh++) {
                            NlfRois r = {p[P_XSRC], p[P_YSRC], p[P_XDST], p[P_YDST], rw, rh};
                            vekSetROI(sr, 0, r.xSrc, r.ySrc, rw, rh);
                            vekSetROI(dr, 0, r.xDst, r.yDst, rw, rh);
                            if (!makePair(depth, nch, w, h, nlfDataOrders[i], sr, dr))
                                return noMemory(nch, w, h);
                            int v = drawPlanted(depth, kind == ROI_MIN);
                            int rowLimit, colLimit;
                            if (kind == ROI_MAX) {
                                rowLimit = rh;
                                colLimit = rw;
                            } else {
                                rowLimit = h - 1;
                                colLimit = w - 1;
                            }
                            if (p[P_NROWMAX] < rowLimit) rowLimit = p[P_NROWMAX];
                            if (p[P_NCOLMAX] < colLimit) colLimit = p[P_NCOLMAX];
                            for (int nRows = p[P_NROWMIN]; nRows <= rowLimit; nRows++)
                                for (int nCols = p[P_NCOLMIN]; nCols <= colLimit; nCols++) {
                                    if (kind == ROI_MEDIAN)
                                        plantMedian(depth, nch, w, h, v);
                                    else
                                        plantExtreme(depth, kind == ROI_MIN, nch, w, h, nRows,
                                                     nCols, v);
                                    nlfWriteImage(nlf.src, nlf.pattern, depth, i);
                                    int ax = nCols / 2, ay = nRows / 2;
                                    if (kind != ROI_MAX) wrapBorders(nlf.src);
                                    int datOrd = kind == ROI_MAX ? i : -1;
                                    filter(nlf.src, nlf.dst, nCols, nRows, ax, ay);
                                    if (!roiEqual(nlf.dst, depth, i, v, &r, 0))
                                        return plantedFailure(vname, v, 0, datOrd, nch, w, h,
                                                              nRows, nCols, ax, ay, &r, depth,
                                                              i);
                                    nlfWriteImage(nlf.dst, nlf.zero, depth, i);
                                    sr->coi = 1;
                                    dr->coi = 1;
                                    filter(nlf.src, nlf.dst, nCols, nRows, ax, ay);
                                    if (!roiEqual(nlf.dst, depth, i, v, &r, 1))
                                        return plantedFailure(vname, v, 1, datOrd, nch, w, h,
                                                              nRows, nCols, ax, ay, &r, depth,
                                                              i);
                                    nlfWriteImage(nlf.dst, nlf.zero, depth, i);
                                    sr->coi = 0;
                                    dr->coi = 0;
                                    nlfCompared++;
                                }
                            nlfFreeImages(&nlf);
                        }
    nlfFreeImages(&nlf);
    return nlfEndCompared(nlfCompared, table, 16, p);
}

TST_BODY_LINE(t_maxfilter_roi);
/* The planted maximum through ROIs at offsets of their own, then again
   with a channel of interest; nothing outside the destination ROI may
   change. */
static int t_maxfilter_roi(intptr_t depth) { return plantedRoi((int)depth, ROI_MAX); }

TST_BODY_LINE(t_minfilter_roi);
/* The planted minimum through ROIs, the wrap border on every side. */
static int t_minfilter_roi(intptr_t depth) { return plantedRoi((int)depth, ROI_MIN); }

TST_BODY_LINE(t_medianfilter_roi);
/* The period-3 median pattern through ROIs, the wrap border on every
   side. */
static int t_medianfilter_roi(intptr_t depth) { return plantedRoi((int)depth, ROI_MEDIAN); }

/* ---- Median on plain images -------------------------------------------- */

TST_BODY_LINE(t_medianfilter);
/* Every window of at least 3 x 3 of the period-3 pattern has the planted
   median; the wrap border continues the pattern across the edges. */
static int t_medianfilter(intptr_t arg)
{
    const int depth = (int)arg;
    int p[12];
    nlfResetSlots(&nlf);
    if (!nlfReadParams(medianParams, 12, p, 0)) return TST_UNDEF;
    nlfCompared = 0;
    for (int i = 0; i < 2; i++)
        for (int nch = p[P_NCHMIN]; nch <= p[P_NCHMAX]; nch++)
            for (int w = p[P_WMIN]; w <= p[P_WMAX]; w += p[P_WSTEP])
                for (int h = p[P_HMIN]; h <= p[P_HMAX]; h += p[P_HSTEP]) {
                    if (!makePair(depth, nch, w, h, nlfDataOrders[i], NULL, NULL))
                        return noMemory(nch, w, h);
                    int v = drawPlanted(depth, 0);
                    int rowLimit = p[P_NROWMAX] < h - 1 ? p[P_NROWMAX] : h - 1;
                    int colLimit = p[P_NCOLMAX] < w - 1 ? p[P_NCOLMAX] : w - 1;
                    for (int nRows = p[P_NROWMIN]; nRows <= rowLimit; nRows++)
                        for (int nCols = p[P_NCOLMIN]; nCols <= colLimit; nCols++) {
                            plantMedian(depth, nch, w, h, v);
                            nlfWriteImage(nlf.src, nlf.pattern, depth, i);
                            int ax = nCols / 2, ay = nRows / 2;
                            wrapBorders(nlf.src);
                            vekMedianFilter(nlf.src, nlf.dst, nCols, nRows, ax, ay);
                            if (!allEqual(nlf.dst, depth, i, v))
                                return plantedFailure("medianv", v, 0, -1, nch, w, h, nRows,
                                                      nCols, ax, ay, NULL, depth, i);
                            nlfCompared++;
                            nlfWriteImage(nlf.dst, nlf.zero, depth, i);
                        }
                    nlfFreeAll(&nlf);
                }
    nlfFreeImages(&nlf);
    return nlfEndCompared(nlfCompared, medianParams, 12, p);
}

/* ---- Median of a small image at every anchor --------------------------- */

/* The median of the checkerboard test and its two classes. */
static int drawMedian2(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return 1;
    case VEK_DEPTH_8S: return nlfRandomInt(&nlf, -127, 126);
    case VEK_DEPTH_16S: return nlfRandomInt(&nlf, -32767, 32766);
    case VEK_DEPTH_32S: return nlfRandomInt(&nlf, -2147483647, 2147483646);
    }
    return nlfRandomInt(&nlf, 1, depthTop(depth) - 1);
}

/* One kernel size: the background with v at every lattice cell, filtered
   at every anchor; the pixels whose window is one whole cell must be v.
   1 when they all are, else the failure's result. */
static int median2Kernel(int depth, int layout, int nch, int w, int h, int nRows, int nCols,
                         int row0, int v, int* result)
{
    size_t count = (size_t)nch * w * h;
    memcpy(nlf.pattern, nlf.zero, count * nlfElemSize(depth));
    for (int c = 0; c < nch; c++)
        for (int y = row0; y < h; y += nRows)
            for (int x = 0; x < w; x += nCols)
                nlfBufSet(nlf.pattern, depth, bufAt(w, h, c, y, x), v);
    nlfWriteImage(nlf.src, nlf.pattern, depth, layout);
    wrapBorders(nlf.src);
    const int yEnd = h / nRows * nRows, xEnd = w / nCols * nCols;
    for (int ay = 0; ay < nRows; ay++)
        for (int ax = 0; ax < nCols; ax++) {
            vekMedianFilter(nlf.src, nlf.dst, nCols, nRows, ax, ay);
            int ok = 1;
            for (int c = 0; c < nlf.dst->nChannels; c++)
                for (int y = ay; y < yEnd && y < nlf.dst->height; y += nRows)
                    for (int x = ax; x < xEnd && x < nlf.dst->width; x += nCols)
                        if (nlfGetElem(nlf.dst, depth, layout, c, y, x) != v) ok = 0;
            if (!ok) {
                *result = plantedFailure("medianv", v, 0, -1, nch, w, h, nRows, nCols, ax, ay,
                                         NULL, depth, layout);
                return 0;
            }
            nlfCompared++;
        }
    nlfZeroImage(nlf.dst, depth, layout);
    return 1;
}

TST_BODY_LINE(t_medianfilter2);
/* Every kernel size up to the image, even and odd, at every anchor: one v
   per kernel-sized cell of a checkerboard below and above it.  An even
   window holds N / 2 values below v and N / 2 - 1 above, so v is element
   N / 2 of the ascending order, the upper middle one. */
static int t_medianfilter2(intptr_t arg)
{
    const int depth = (int)arg;
    int p[6];
    nlfResetSlots(&nlf);
    if (!nlfReadParams(median2Params, 6, p, 0)) return TST_UNDEF;
    if (depth == VEK_DEPTH_1U) p[3] = 1;
    const int w = p[0], h = p[1], nchmin = p[2], nchmax = p[3];
    nlfCompared = 0;
    const int rowLimit = p[4] < h - 1 ? p[4] : h - 1;
    const int colLimit = p[5] < w - 1 ? p[5] : w - 1;
    for (int i = 0; i < 2; i++)
        for (int nch = nchmin; nch <= nchmax; nch++) {
            if (!makePair(depth, nch, w, h, nlfDataOrders[i], NULL, NULL))
                return noMemory(nch, w, h);
            int v = drawMedian2(depth);
            for (int c = 0; c < nch; c++)
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) {
                        int value;
                        if (depth == VEK_DEPTH_1U)
                            value = (x + y) % 2;
                        else if ((x + y) % 2 == 0)
                            value = nlfRandomInt(&nlf, depthBottom(depth), v - 1);
                        else
                            value = nlfRandomInt(&nlf, v + 1, depthTop(depth));
                        nlfBufSet(nlf.zero, depth, bufAt(w, h, c, y, x), value);
                    }
            int result;
            for (int nRows = 2; nRows <= rowLimit; nRows += 2)
                for (int nCols = 2; nCols <= colLimit; nCols += 2)
                    if (!median2Kernel(depth, i, nch, w, h, nRows, nCols, nRows - 1, v, &result))
                        return result;
            for (int nRows = 3; nRows <= rowLimit; nRows += 2)
                for (int nCols = 3; nCols <= colLimit; nCols += 2)
                    if (!median2Kernel(depth, i, nch, w, h, nRows, nCols, 0, v, &result))
                        return result;
            nlfFreeAll(&nlf);
        }
    nlfFreeImages(&nlf);
    return nlfEndCompared(nlfCompared, median2Params, 6, p);
}

/* ---- The 1 x 1 kernel copies ------------------------------------------- */

static void fillFullRange(int depth, int nch, int w, int h)
{
    size_t count = (size_t)nch * w * h;
    for (size_t k = 0; k < count; k++)
        nlfBufSet(nlf.pattern, depth, k,
                  nlfRandomInt(&nlf, depthBottom(depth), depthTop(depth)));
}

static int copyFailure(int depth, int layout, int nch, int w, int h, const NlfRois* r)
{
    tstWrite(NLF_ERR, "error ");
    nlfDumpImages(nlf.src, nlf.dst, depth, layout);
    nlfFreeImages(&nlf);
    if (!r) {
        tstWrite(NLF_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", nch, w, h);
        tstPause(NULL, "Press key to continue");
        return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", nch, w, h);
    }
    tstWrite(NLF_ERR, "\n nChannels=%2d,dat_ord=%d,width=%3d,height=%3d,wroi=%2d,hroi=%2d\n", nch,
             layout, w, h, r->width, r->height);
    tstWrite(NLF_ERR, "\n xOffset_src=%2d,xOffset_dst=%3d,yOffset_src=%2d,yOffset_dst=%3d\n",
             r->xSrc, r->xDst, r->ySrc, r->yDst);
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,dat_ord=%d,width=%3d,height=%3d", nch, layout,
                        w, h);
}

/* 1 when the destination's elements equal the source's: the whole images,
   or (r) the ROI of each at its own offset. */
static int copied(int depth, int layout, const NlfRois* r)
{
    const VekImage* s = nlf.src;
    const VekImage* d = nlf.dst;
    int ok = 1;
    int w = r ? r->width : d->width, h = r ? r->height : d->height;
    int xs = r ? r->xSrc : 0, ys = r ? r->ySrc : 0, xd = r ? r->xDst : 0, yd = r ? r->yDst : 0;
    for (int c = 0; c < d->nChannels; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                if (nlfGetElem(d, depth, layout, c, yd + y, xd + x)
                    != nlfGetElem(s, depth, layout, c, ys + y, xs + x))
                    ok = 0;
    return ok;
}

TST_BODY_LINE(t_allfilter);
/* A 1 x 1 kernel at (0, 0) copies its source, the extremes of every depth
   included: on whole images, then on ROIs of every size at the offsets. */
static int t_allfilter(intptr_t arg)
{
    const NlfVariant var = nlfVariants[arg];
    const int depth = var.depth;
    NlfFilter filter = nlfFilters[var.filter];
    int p[12];
    if (!nlfReadParams(allParams, 12, p, 0)) return TST_UNDEF;
    if (depth == VEK_DEPTH_1U) p[P_NCHMAX] = 1;
    const int nchmax = p[P_NCHMAX];
    nlfCompared = 0;
    const int xs = p[8], ys = p[9], xd = p[10], yd = p[11];
    nlfResetSlots(&nlf);
    for (int i = 0; i < 2; i++)
        for (int nch = p[P_NCHMIN]; nch <= nchmax; nch++)
            for (int w = p[P_WMIN]; w <= p[P_WMAX]; w += p[P_WSTEP])
                for (int h = p[P_HMIN]; h <= p[P_HMAX]; h += p[P_HSTEP]) {
                    if (!makePair(depth, nch, w, h, nlfDataOrders[i], NULL, NULL))
                        return noMemory(nch, w, h);
                    fillFullRange(depth, nch, w, h);
                    nlfWriteImage(nlf.src, nlf.pattern, depth, i);
                    filter(nlf.src, nlf.dst, 1, 1, 0, 0);
                    if (!copied(depth, i, NULL)) return copyFailure(depth, i, nch, w, h, NULL);
                    nlfCompared++;
                    nlfFreeAll(&nlf);
                }
    nlfFreeImages(&nlf);

    if (!nlfMakeRois(&nlf)) return noMemory(p[P_NCHMIN], p[P_WMIN], p[P_HMIN]);
    const int xMax = xs > xd ? xs : xd, yMax = ys > yd ? ys : yd;
    for (int i = 0; i < 2; i++)
        for (int nch = p[P_NCHMIN]; nch <= nchmax; nch++)
            for (int w = p[P_WMIN]; w <= p[P_WMAX]; w += p[P_WSTEP])
                for (int h = p[P_HMIN]; h <= p[P_HMAX] - yMax; h += p[P_HSTEP])
                    for (int rw = 1; rw <= w - xMax; rw++)
                        for (int rh = 1; rh <= h - yMax; rh++) {
                            NlfRois r = {xs, ys, xd, yd, rw, rh};
                            vekSetROI(nlf.srcRoi, 0, xs, ys, rw, rh);
                            vekSetROI(nlf.dstRoi, 0, xd, yd, rw, rh);
                            if (!makePair(depth, nch, w, h, nlfDataOrders[i], nlf.srcRoi,
                                          nlf.dstRoi))
                                return noMemory(nch, w, h);
                            fillFullRange(depth, nch, w, h);
                            nlfWriteImage(nlf.src, nlf.pattern, depth, i);
                            filter(nlf.src, nlf.dst, 1, 1, 0, 0);
                            if (!copied(depth, i, &r)) return copyFailure(depth, i, nch, w, h, &r);
                            nlfFreeImages(&nlf);
                        }
    nlfFreeImages(&nlf);
    return nlfEndCompared(nlfCompared, allParams, 12, p);
}

/* ---- Registration ------------------------------------------------------ */

/* Texts of the records, which keep pointers to them. */
static char nlfTexts[58][48];
static int nlfTextCount;

static void regDepths(const char* func, TstBodyArg body, const char* bodyName, const int* depths,
                      int count, int line)
{
    for (int k = 0; k < count; k++) {
        char* text = nlfTexts[nlfTextCount++ % 58];
        snprintf(text, sizeof nlfTexts[0], "%s(%s)", bodyName, nlfDepthName(depths[k]));
        tstRegisterTestArg(func, func, "Algorithm", (TstBody)(void (*)(void))body, depths[k], text, __FILE__,
                           line, 1);
    }
}

static void tstRegMedianFilterRoi(void)
{
    regDepths("vekMedianFilter", t_medianfilter_roi, "t_medianfilter_roi", nlfDepths5, 5,
              t_medianfilter_roiLine);
}

static void tstRegMinFilterRoi(void)
{
    regDepths("vekMinFilter", t_minfilter_roi, "t_minfilter_roi", nlfDepths6, 6,
              t_minfilter_roiLine);
}

static void tstRegMaxFilterRoi(void)
{
    regDepths("vekMaxFilter", t_maxfilter_roi, "t_maxfilter_roi", nlfDepths6, 6,
              t_maxfilter_roiLine);
}

static void tstRegMaxFilter(void)
{
    regDepths("vekMaxFilter", t_maxfilter, "t_maxfilter", nlfDepths6, 6, t_maxfilterLine);
}

static void tstRegMinFilter(void)
{
    regDepths("vekMinFilter", t_minfilter, "t_minfilter", nlfDepths6, 6, t_minfilterLine);
}

static void tstRegAllFilter(void)
{
    static char descriptions[18][48];
    for (int n = 0; n < 18; n++) {
        const char* func = nlfFilterNames[nlfVariants[n].filter];
        char* text = nlfTexts[nlfTextCount++ % 58];
        snprintf(descriptions[n], sizeof descriptions[n], "%s %s", func,
                 nlfDepthName(nlfVariants[n].depth));
        snprintf(text, sizeof nlfTexts[0], "t_allfilter(%d)", n);
        tstRegisterTestArg(func, descriptions[n], "Algorithm", (TstBody)(void (*)(void))t_allfilter, n, text,
                           __FILE__, t_allfilterLine, 1);
    }
}

static void tstRegMedianFilter(void)
{
    regDepths("vekMedianFilter", t_medianfilter, "t_medianfilter", nlfDepths5, 5,
              t_medianfilterLine);
}

static void tstRegMedianFilter2(void)
{
    regDepths("vekMedianFilter", t_medianfilter2, "t_medianfilter2", nlfDepths6, 6,
              t_medianfilter2Line);
}

void tstRegCnanlf(void)
{
    tstRegMedianFilterRoi();
    tstRegMinFilterRoi();
    tstRegMaxFilterRoi();
    tstRegMaxFilter();
    tstRegMinFilter();
    tstRegAllFilter();
    tstRegMedianFilter();
    tstRegMedianFilter2();
}
