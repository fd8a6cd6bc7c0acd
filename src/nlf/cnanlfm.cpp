/*
 * cnanlfm.cpp - the maximum, minimum and median filters with mask images.
 * A filter whose source, destination or both carry a mask must write exactly
 * the destination pixels that every mask in force allows, with the values of
 * a run without masks, and leave every other pixel as it was.  Each case
 * filters the same source twice, once without the mask and once with it,
 * and judges the masked result against the unmasked one and an untouched
 * copy of the starting contents (nlfmask.h).  A mask with a mask ROI must
 * act as the window it selects moved to the mask's origin: the masked
 * tests judge it against the window cut out by hand.  The ROI variant puts
 * image ROIs on the source, the destinations or both around the same cases.
 *
 * The file keeps its images and buffers in its own slots (below) so that
 * every way out of a body releases them; an image the library cannot make
 * ends the test as lack of memory does.  Parameters asked again while below
 * their bound give up when the refused value would only come again (-D,
 * the parameters file, -B).
 */
#include "tst.h"
#include "tstreg.h"
#include "nlfkit.h"
#include "nlfmask.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define NLF_OUT (TW_RUN | TW_CON | TW_LST)
#define NLF_ERR (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

/* The seeded flag of this file's draws; its other slots stay unused. */
static NlfSlots nlfm;

/* This file's slots, released in this order. */
static VekImage* srcImage;
static VekImage* dstWithoutMask;
static VekImage* srcMask;
static VekImage* dstMask;
static VekImage* maskNew;
static VekImage* dstWithMask;
static VekImage* dstCopy;
static void* srcBuffer;
static void* dstBuffer;
static unsigned char* srcMaskBuffer;
static unsigned char* dstMaskBuffer;
static unsigned char* maskNewBuffer;
static unsigned char* cutMaskBuffer;
/* The file's ROI records; the headers only point at them. */
static VekROI srcROI;
static VekROI dstROI;
static VekROI srcmskROI;
static VekROI dstmskROI;

static void nlfmResetImages(void)
{
    srcImage = dstWithoutMask = srcMask = dstMask = maskNew = dstWithMask = dstCopy = NULL;
    srcBuffer = dstBuffer = NULL;
    srcMaskBuffer = dstMaskBuffer = maskNewBuffer = cutMaskBuffer = NULL;
}

static void nlfmFreeImages(void)
{
    VekImage* images[7] = {srcImage, dstWithoutMask, srcMask, dstMask,
                           maskNew, dstWithMask, dstCopy};
    for (int k = 0; k < 7; k++)
        if (images[k]) vekDeallocate(images[k], VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    free(srcBuffer);
    free(dstBuffer);
    free(srcMaskBuffer);
    free(dstMaskBuffer);
    free(maskNewBuffer);
    free(cutMaskBuffer);
    nlfmResetImages();
}

/* ---- Parameters -------------------------------------------------------- */

#define NLFM_SIZES(step, rowmax)                                                                     \
    {"&wmin", "2", " min width  (>=2)", 2, TST_REACH_NONE},                                          \
    {"&wmax", "10", " max width  (>=2)", 2, TST_REACH_WIDTH},                                        \
    {"&wstep", step, "increment of width  (>=1)", 1, TST_REACH_STEP},                                \
    {"&hmin", "2", " min height  (>=2)", 2, TST_REACH_NONE},                                         \
    {"&hmax", "10", " max height  (>=2)", 2, TST_REACH_HEIGHT},                                      \
    {"&hstep", step, "increment of height (>=1)", 1, TST_REACH_STEP},                                \
    {"&nchmin", "1", " min number of channels(>=1)", 1, TST_REACH_NONE},                             \
    {"&nchmax", "3", " max number of channels(>=1)", 1, TST_REACH_CHANNELS},                         \
    {"&nRowmin", "2", " min number of row in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},     \
    {"&nRowmax", rowmax, " max number of row in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},  \
    {"&nColmin", "2", " min number of columns in the neighbourhood to use(>=2)", 2, TST_REACH_NONE}, \
    {"&nColmax", rowmax, " max number of columns in the neighbourhood to use(>=2)", 2, TST_REACH_NONE}

#define NLFM_OFFSET(name, def, axis) \
    {name, def, "the offset from the origin of the ROI(>=0)", 0, NLF_REACH_##axis##OFFSET}

#define NLFM_MASKROI                                                            \
    NLFM_OFFSET("&xOffset_masksrc", "1", X), NLFM_OFFSET("&yOffset_masksrc", "0", Y), \
    NLFM_OFFSET("&xOffset_maskdst", "0", X), NLFM_OFFSET("&yOffset_maskdst", "1", Y), \
    {"&wstep_roi", "3", "increment of width_roi  (>=1)", 1, TST_REACH_STEP},    \
    {"&hstep_roi", "3", "increment of height_roi (>=1)", 1, TST_REACH_STEP}

/* Indices shared by both tables; the ROI test has its image-ROI offsets
   between the kernel sizes and the mask-ROI offsets. */
enum { P_WMIN, P_WMAX, P_WSTEP, P_HMIN, P_HMAX, P_HSTEP, P_NCHMIN, P_NCHMAX,
       P_NROWMIN, P_NROWMAX, P_NCOLMIN, P_NCOLMAX };
enum { M_XMS = 12, M_YMS, M_XMD, M_YMD, M_WSTEP, M_HSTEP };
enum { R_XSRC = 12, R_YSRC, R_XDST, R_YDST, R_XMS, R_YMS, R_XMD, R_YMD, R_WSTEP, R_HSTEP };

static const NlfParam maskParams[18] = {NLFM_SIZES("2", "5"), NLFM_MASKROI};
static const NlfParam maskRoiParams[22] = {
    NLFM_SIZES("1", "3"),
    NLFM_OFFSET("&xOffset_src", "1", X), NLFM_OFFSET("&yOffset_src", "0", Y),
    NLFM_OFFSET("&xOffset_dst", "0", X), NLFM_OFFSET("&yOffset_dst", "1", Y),
    NLFM_MASKROI};

/* ---- Values and images ------------------------------------------------- */

static int valueLow(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return 0;
    case VEK_DEPTH_8U: return 1;
    case VEK_DEPTH_8S: return -127;
    case VEK_DEPTH_16U: return 1;
    case VEK_DEPTH_16S: return -32767;
    }
    return -2147483647;
}

static int valueHigh(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return 1;
    case VEK_DEPTH_8U: return 254;
    case VEK_DEPTH_8S: return 126;
    case VEK_DEPTH_16U: return 65534;
    case VEK_DEPTH_16S: return 32766;
    }
    return 2147483646;
}

static int max2(int a, int b) { return a > b ? a : b; }
static int min2(int a, int b) { return a < b ? a : b; }

/* One combination of the loops and the kernel in force. */
typedef struct {
    int depth, order, nch, w, h;
    int rw, rh;   /* image-ROI size (ROI test) */
    int nRows, nCols, ax, ay;
    NlfFilter f;
} NlfmRun;

static size_t valueCount(const NlfmRun* r) { return (size_t)r->nch * r->w * r->h; }

static int noMemory(const NlfmRun* r)
{
    tstWrite(NLF_OUT, "\nno memory for nChannel=%2d,width=%3d,height=%3d\n", r->nch, r->w, r->h);
    nlfmFreeImages();
    return tstSetResult(TST_FAIL, "no memory for nChannel=%2d,width=%3d,height=%3d\n", r->nch,
                        r->w, r->h);
}

/* Slot numbers in release order. */
enum { I_SRC, I_WITHOUT, I_SRCMASK, I_DSTMASK, I_NEW, I_WITH, I_COPY };

static VekImage** imageSlot(int k)
{
    static VekImage** const slots[7] = {&srcImage, &dstWithoutMask, &srcMask, &dstMask,
                                        &maskNew, &dstWithMask, &dstCopy};
    return slots[k];
}

/* The seven images, headers and then data in the orders given; 0 when any
   header or its data is missing. */
static int makeImages(const NlfmRun* r, const int* headerOrder, const int* allocOrder)
{
    for (int i = 0; i < 7; i++) {
        const int k = headerOrder[i];
        const int mask = k == I_SRCMASK || k == I_DSTMASK || k == I_NEW;
        *imageSlot(k) = vekCreateImageHeader(mask ? 1 : r->nch, 0,
                                             mask ? VEK_DEPTH_1U : r->depth, "RGB", "RGB",
                                             nlfDataOrders[r->order], VEK_ORIGIN_TL, 4, r->w,
                                             r->h, NULL, NULL, NULL, NULL);
    }
    for (int i = 0; i < 7; i++) {
        VekImage* img = *imageSlot(allocOrder[i]);
        if (img) vekAllocateImage(img, 1, 0);
    }
    for (int k = 0; k < 7; k++)
        if (!*imageSlot(k) || !(*imageSlot(k))->imageData) return 0;
    return 1;
}

static void fillValues(void* buffer, const NlfmRun* r)
{
    const size_t count = valueCount(r);
    for (size_t i = 0; i < count; i++)
        nlfBufSet(buffer, r->depth, i,
                  nlfRandomInt(&nlfm, valueLow(r->depth), valueHigh(r->depth)));
}

static void fillBits(unsigned char* buffer, const NlfmRun* r)
{
    const size_t count = valueCount(r);
    for (size_t i = 0; i < count; i++) buffer[i] = (unsigned char)nlfRandomInt(&nlfm, 0, 1);
}

static void andBits(const NlfmRun* r)
{
    const size_t count = valueCount(r);
    for (size_t i = 0; i < count; i++)
        maskNewBuffer[i] = srcMaskBuffer[i] && dstMaskBuffer[i] ? 1 : 0;
}

/* The wr x hr window of from at (xo, yo) moved to the origin, and of
   second's window at (xo2, yo2) too when second is given; clear elsewhere. */
static void cutWindow(unsigned char* out, const NlfmRun* r, const unsigned char* from, int xo,
                      int yo, const unsigned char* second, int xo2, int yo2, int wr, int hr)
{
    const int w = r->w;
    memset(out, 0, valueCount(r));
    for (int i = 0; i < hr; i++)
        for (int j = 0; j < wr; j++) {
            int set = from[(size_t)(i + yo) * w + j + xo] != 0;
            if (second) set = set && second[(size_t)(i + yo2) * w + j + xo2] != 0;
            out[(size_t)i * w + j] = (unsigned char)set;
        }
}

static void writeMask(VekImage* mask, const unsigned char* bytes, const NlfmRun* r)
{
    nlfWriteImage(mask, bytes, VEK_DEPTH_1U, r->order);
}

static void writeDst(VekImage* image, const NlfmRun* r)
{
    nlfWriteImage(image, dstBuffer, r->depth, r->order);
}

static void writeSrc(const NlfmRun* r) { nlfWriteImage(srcImage, srcBuffer, r->depth, r->order); }

static void wrapBorders(VekImage* image)
{
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_TOP, 0);
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_BOTTOM, 0);
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_LEFT, 0);
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_RIGHT, 0);
}

static void filterInto(const NlfmRun* r, VekImage* dst)
{
    r->f(srcImage, dst, r->nCols, r->nRows, r->ax, r->ay);
}

/* The unmasked run with the source's mask detached, then the masked run
   with the source carrying srcMaskRun (null: no mask). */
static void runPair(const NlfmRun* r, VekImage* srcMaskRun)
{
    srcImage->maskROI = NULL;
    filterInto(r, dstWithoutMask);
    srcImage->maskROI = srcMaskRun;
    filterInto(r, dstWithMask);
}

/* ---- Failure reports --------------------------------------------------- */

typedef struct {
    const char* heading;
    const VekImage* left;
    const VekImage* right;
} NlfmPair;

typedef struct {
    const char* label;
    char lines[2][128];
    int nLines;
    NlfmPair masks[2];
    int nMasks;
    NlfmPair dsts[2];
} NlfmFail;

static void failInit(NlfmFail* fail, const char* label)
{
    memset(fail, 0, sizeof *fail);
    fail->label = label;
    fail->dsts[0] = NlfmPair{"\n dst copy           dst without mask\n", dstCopy, dstWithoutMask};
    fail->dsts[1] = NlfmPair{"\n dst copy           dst with mask\n", dstCopy, dstWithMask};
}

static void failMasks(NlfmFail* fail, const char* heading, const VekImage* left,
                      const VekImage* right)
{
    fail->masks[fail->nMasks++] = NlfmPair{heading, left, right};
}

static void failLine(NlfmFail* fail, const char* format, int a, int b, int c, int d)
{
    snprintf(fail->lines[fail->nLines++], sizeof fail->lines[0], format, a, b, c, d);
}

/* The newmask cases name their destination pairs otherwise. */
static void failNewmaskPairs(NlfmFail* fail)
{
    fail->dsts[0] = NlfmPair{"\n dst copy            dst with newmask\n", dstCopy, dstWithMask};
    fail->dsts[1] =
        NlfmPair{"\n dst with mask            dst with newmask\n", dstWithoutMask, dstWithMask};
}

static int failBlock(const NlfmRun* r, const NlfmFail* fail)
{
    tstWrite(NLF_ERR, "%s", fail->label);
    tstWrite(NLF_ERR, "\n  nRows=%2d nCols=%2d  anchorX=%2d anchorY=%2d\n", r->nRows, r->nCols,
             r->ax, r->ay);
    for (int i = 0; i < fail->nLines; i++) tstWrite(NLF_ERR, "%s", fail->lines[i]);
    tstPause(NULL, "Press key to continue");
    for (int i = 0; i < fail->nMasks; i++) {
        tstWrite(NLF_ERR, "%s", fail->masks[i].heading);
        nlfDumpImages(fail->masks[i].left, fail->masks[i].right, VEK_DEPTH_1U, r->order);
    }
    for (int i = 0; i < 2; i++) {
        tstWrite(NLF_ERR, "%s", fail->dsts[i].heading);
        nlfDumpImages(fail->dsts[i].left, fail->dsts[i].right, r->depth, r->order);
    }
    nlfmFreeImages();
    tstWrite(NLF_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", r->nch, r->w, r->h);
    tstWrite(NLF_ERR, " nRows=%2d nCols=%2d  anchorX=%2d anchorY=%2d\n", r->nRows, r->nCols,
             r->ax, r->ay);
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", r->nch, r->w, r->h);
}

static const char* const labelSrcMask = "error for src - mask, dst - nomask\n";
static const char* const labelDstMask = "error for src - nomask, dst - mask\n";
static const char* const labelBothMasks = "error for src - mask, dst - mask\n";

#define HEAD_SRC_DST "\n  src  mask           dst mask\n"
#define HEAD_SRC_NEW "\n  src  mask           src mask new\n"
#define HEAD_DST_NEW "\n  dst  mask           dst mask new\n"

/* ---- Masked filter test ------------------------------------------------- */

static void setKernel(NlfmRun* r)
{
    r->ax = r->nCols / 2;
    r->ay = r->nRows / 2;
}

/* Both destinations back to the starting values. */
static void restoreDsts(const NlfmRun* r)
{
    writeDst(dstWithMask, r);
    writeDst(dstWithoutMask, r);
}

/* The three destinations back to the starting values. */
static void restoreThree(const NlfmRun* r)
{
    writeDst(dstWithoutMask, r);
    writeDst(dstWithMask, r);
    writeDst(dstCopy, r);
}

static const char* const lineSrcMskRoi = "\n  srcmskROI:xOffset=%2d yOffset=%2d  wr=%2d hr=%2d\n";
static const char* const lineDstMskRoi = "\n  dstmskROI:xOffset=%2d yOffset=%2d  wr=%2d hr=%2d\n";

/* Cases compared by the body that runs; its loops take their bounds from
   the typed values, which may leave none (nlfEndCompared). */
static int nlfmCompared;

/* One case of the masked test: the unmasked run and the masked run with the
   source carrying srcMaskRun (null: no mask), judged against the mask in
   force.  On a failure, fail's report ends the test and gives 0; otherwise
   both destinations are back to the starting values. */
static int maskCase(const NlfmRun* r, VekImage* srcMaskRun, const VekImage* inForce,
                    const NlfmFail* fail, int* error, int* result)
{
    runPair(r, srcMaskRun);
    nlfCompareMasked(dstWithoutMask, dstWithMask, dstCopy, inForce, r->depth, r->order, error);
    if (*error == 1) {
        *result = failBlock(r, fail);
        return 0;
    }
    nlfmCompared++;
    restoreDsts(r);
    return 1;
}

/* The mask of the source group or of the destination group, and the texts
   of its failures. */
typedef struct {
    VekImage* mask;              /* srcMask or dstMask */
    const unsigned char* bytes;  /* its contents */
    VekROI* roi;                 /* its mask-ROI record */
    VekImage* srcMaskRun;        /* what the source carries in the masked run */
    int xo, yo;                  /* the operator's mask-ROI offsets */
    const char* label;
    const char* wholeLine;       /* the case with a mask ROI over all of it */
    const char* windowLine;      /* the cases at the operator's offsets */
    const char* headNew;
} NlfmMaskSide;

/* The case with the side's mask seen through the wr x hr mask ROI at
   (xo, yo), judged against the same window cut out by hand; fail holds the
   label and the ROI line. */
static int windowCase(const NlfmRun* r, const NlfmMaskSide* m, int xo, int yo, int wr, int hr,
                      NlfmFail* fail, int* error, int* result)
{
    vekSetROI(m->roi, 0, xo, yo, wr, hr);
    cutWindow(maskNewBuffer, r, m->bytes, xo, yo, NULL, 0, 0, wr, hr);
    writeMask(maskNew, maskNewBuffer, r);
    m->mask->roi = m->roi;
    failMasks(fail, m->headNew, m->mask, maskNew);
    return maskCase(r, m->srcMaskRun, maskNew, fail, error, result);
}

/* Group 1 or 2: the side's mask, whole, through a mask ROI over all of it
   and through mask ROIs at the operator's offsets.  1 when every case
   passed. */
static int maskGroupOne(NlfmRun* r, const int* p, const NlfmMaskSide* m, int* error, int* result)
{
    NlfmFail fail;
    for (r->nRows = p[P_NROWMIN]; r->nRows <= min2(r->h, p[P_NROWMAX]); r->nRows++)
        for (r->nCols = p[P_NCOLMIN]; r->nCols <= min2(r->w, p[P_NCOLMAX]); r->nCols++) {
            writeSrc(r);
            setKernel(r);

            m->mask->roi = NULL;
            failInit(&fail, m->label);
            failMasks(&fail, HEAD_SRC_DST, srcMask, dstMask);
            if (!maskCase(r, m->srcMaskRun, m->mask, &fail, error, result)) return 0;

            failInit(&fail, m->label);
            snprintf(fail.lines[fail.nLines++], sizeof fail.lines[0], "%s", m->wholeLine);
            if (!windowCase(r, m, 0, 0, r->w, r->h, &fail, error, result)) return 0;

            for (int hr = 1; hr <= r->h - m->yo; hr += p[M_HSTEP])
                for (int wr = 1; wr <= r->w - m->xo; wr += p[M_WSTEP]) {
                    failInit(&fail, m->label);
                    failLine(&fail, m->windowLine, m->xo, m->yo, wr, hr);
                    if (!windowCase(r, m, m->xo, m->yo, wr, hr, &fail, error, result)) return 0;
                }
        }
    return 1;
}

/* Group 1: the source's mask. */
static int maskGroupSrc(NlfmRun* r, const int* p, int* error, int* result)
{
    const NlfmMaskSide side = {srcMask, srcMaskBuffer, &srcmskROI, srcMask, p[M_XMS], p[M_YMS],
                               labelSrcMask,
                               "\n  srcmskROI=src_mask:xOffset=0 yOffset=0  wr=w hr=h\n",
                               lineSrcMskRoi, HEAD_SRC_NEW};
    return maskGroupOne(r, p, &side, error, result);
}

/* Group 2: the masked destination's mask, in the same three forms. */
static int maskGroupDst(NlfmRun* r, const int* p, int* error, int* result)
{
    const NlfmMaskSide side = {dstMask, dstMaskBuffer, &dstmskROI, NULL, p[M_XMD], p[M_YMD],
                               labelDstMask,
                               "\n  dstmskROI=dst_mask:xOffset=0 yOffset=0  wr=w hr=h\n",
                               lineDstMskRoi, HEAD_DST_NEW};
    return maskGroupOne(r, p, &side, error, result);
}

/* Group 3: both masks, whole and through mask ROIs of one size at each
   mask's own offsets. */
static int maskGroupBoth(NlfmRun* r, const int* p, int* error, int* result)
{
    NlfmFail fail;
    const int xs = p[M_XMS], ys = p[M_YMS], xd = p[M_XMD], yd = p[M_YMD];
    for (r->nRows = p[P_NROWMIN]; r->nRows <= min2(r->h, p[P_NROWMAX]); r->nRows++)
        for (r->nCols = p[P_NCOLMIN]; r->nCols <= min2(r->w, p[P_NCOLMAX]); r->nCols++) {
            writeSrc(r);
            andBits(r);
            writeMask(maskNew, maskNewBuffer, r);
            setKernel(r);
            dstMask->roi = NULL;
            srcMask->roi = NULL;
            failInit(&fail, labelBothMasks);
            failMasks(&fail, HEAD_SRC_DST, srcMask, dstMask);
            if (!maskCase(r, srcMask, maskNew, &fail, error, result)) return 0;

            for (int hr = 1; hr <= r->h - max2(ys, yd); hr += p[M_HSTEP])
                for (int wr = 1; wr <= r->w - max2(xs, xd); wr += p[M_WSTEP]) {
                    vekSetROI(&srcmskROI, 0, xs, ys, wr, hr);
                    vekSetROI(&dstmskROI, 0, xd, yd, wr, hr);
                    writeSrc(r);
                    cutWindow(maskNewBuffer, r, dstMaskBuffer, xd, yd, srcMaskBuffer, xs, ys, wr,
                              hr);
                    writeMask(maskNew, maskNewBuffer, r);
                    setKernel(r);
                    dstMask->roi = &dstmskROI;
                    srcMask->roi = &srcmskROI;
                    failInit(&fail, labelBothMasks);
                    failLine(&fail, lineSrcMskRoi, xs, ys, wr, hr);
                    failLine(&fail, lineDstMskRoi, xd, yd, wr, hr);
                    failMasks(&fail, HEAD_SRC_DST, srcMask, dstMask);
                    failMasks(&fail, HEAD_SRC_NEW, srcMask, maskNew);
                    if (!maskCase(r, srcMask, maskNew, &fail, error, result)) return 0;
                }
        }
    return 1;
}

static int allocBuffers(const NlfmRun* r, int withCut)
{
    const size_t count = valueCount(r);
    const size_t bytes = count * nlfElemSize(r->depth);
    srcBuffer = malloc(bytes);
    dstBuffer = malloc(bytes);
    maskNewBuffer = (unsigned char*)calloc(count, 1);
    if (withCut) cutMaskBuffer = (unsigned char*)calloc(count, 1);
    srcMaskBuffer = (unsigned char*)calloc(count, 1);
    dstMaskBuffer = (unsigned char*)calloc(count, 1);
    return srcBuffer && dstBuffer && maskNewBuffer && (!withCut || cutMaskBuffer) &&
           srcMaskBuffer && dstMaskBuffer;
}

/* The run of variant n and the body's parameters from its table (one
   channel at 1u); 0 when a read gave none. */
static int startBody(NlfmRun* r, int n, const NlfParam* table, int count, int* p)
{
    r->depth = nlfVariants[n].depth;
    r->f = nlfFilters[nlfVariants[n].filter];
    nlfmResetImages();
    if (!nlfReadParams(table, count, p, 0)) return 0;
    if (r->depth == VEK_DEPTH_1U) p[P_NCHMAX] = 1;
    nlfmCompared = 0;
    return 1;
}

/* The starting contents of one size: the source's mask (all set, or drawn
   when drawSrcMask), the destination's drawn, their AND, the drawn values
   of source and destinations, and wrap borders on the source. */
static void fillImages(const NlfmRun* r, int drawSrcMask)
{
    if (drawSrcMask)
        fillBits(srcMaskBuffer, r);
    else
        memset(srcMaskBuffer, 1, valueCount(r));
    writeMask(srcMask, srcMaskBuffer, r);
    fillBits(dstMaskBuffer, r);
    writeMask(dstMask, dstMaskBuffer, r);
    andBits(r);
    writeMask(maskNew, maskNewBuffer, r);
    fillValues(srcBuffer, r);
    fillValues(dstBuffer, r);
    writeSrc(r);
    restoreThree(r);
    wrapBorders(srcImage);
}

static int t_allfilter_mask(intptr_t arg)
{
    static const int headers[7] = {I_SRC, I_SRCMASK, I_WITHOUT, I_DSTMASK, I_NEW, I_WITH, I_COPY};
    static const int allocs[7] = {I_SRC, I_WITHOUT, I_COPY, I_SRCMASK, I_DSTMASK, I_NEW, I_WITH};
    NlfmRun r = {};
    int p[18];
    if (!startBody(&r, (int)arg, maskParams, 18, p)) return -1;
    int error = 0, result = TST_OK;
    for (r.order = 0; r.order < 2; r.order++)
        for (r.nch = p[P_NCHMIN]; r.nch <= p[P_NCHMAX]; r.nch++)
            for (r.w = p[P_WMIN]; r.w <= p[P_WMAX]; r.w += p[P_WSTEP])
                for (r.h = p[P_HMIN]; r.h <= p[P_HMAX]; r.h += p[P_HSTEP]) {
                    if (!allocBuffers(&r, 0) || !makeImages(&r, headers, allocs))
                        return noMemory(&r);
                    fillImages(&r, 0);

                    if (!maskGroupSrc(&r, p, &error, &result)) return result;
                    srcImage->maskROI = NULL;
                    dstWithMask->maskROI = dstMask;
                    srcMask->roi = NULL;
                    if (!maskGroupDst(&r, p, &error, &result)) return result;
                    if (!maskGroupBoth(&r, p, &error, &result)) return result;
                    nlfmFreeImages();
                }
    nlfmFreeImages();
    return nlfEndCompared(nlfmCompared, maskParams, 18, p);
}

/* ---- Masked ROI filter test -------------------------------------------- */

enum { PH_SRCROI, PH_DSTROI, PH_BOTHROI };

/* The check of a case with a plain mask: mask governs at 8u to 32s and in
   the source-ROI phase, where the whole image is compared; at 1u with
   destination ROIs the band of the records, both masks when second is
   given. */
static void checkMasked(const NlfmRun* r, int phase, const VekImage* mask, const VekImage* first,
                        const VekImage* second, int* error)
{
    if (r->depth == VEK_DEPTH_1U && phase != PH_SRCROI) {
        nlfCompareMaskedBand(dstWithoutMask, dstWithMask, dstCopy, second ? first : mask, second,
                             &dstROI, phase == PH_BOTHROI ? &srcROI : NULL, error);
        return;
    }
    if (phase == PH_BOTHROI)
        nlfCompareMaskedSrcRoi(dstWithoutMask, dstWithMask, dstCopy, mask, srcImage, r->depth,
                               r->order, error);
    else
        nlfCompareMasked(dstWithoutMask, dstWithMask, dstCopy, mask, r->depth, r->order, error);
}

static const char* const lineSrcRoi = "\n  srcROI: h=%2d w=%2d  xOffset=%2d yOffset=%2d\n";
static const char* const lineDstRoi = "\n  dstROI: h=%2d w=%2d  xOffset=%2d yOffset=%2d\n";

/* The failure block of a plain-mask case (1, 3 and 5 to 11). */
static int roiCaseFail(const NlfmRun* r, const int* p, const char* label, int phase, int roiLines)
{
    NlfmFail fail;
    failInit(&fail, label);
    if (roiLines && phase != PH_DSTROI)
        failLine(&fail, lineSrcRoi, r->rh, r->rw, p[R_XSRC], p[R_YSRC]);
    if (roiLines && phase != PH_SRCROI)
        failLine(&fail, lineDstRoi, r->rh, r->rw, p[R_XDST], p[R_YDST]);
    failMasks(&fail, HEAD_SRC_DST, srcMask, dstMask);
    return failBlock(r, &fail);
}

/* Case 2 (source mask) or case 4 (destination mask): each mask-ROI size
   against the same window cut out by hand. */
static int cutCases(NlfmRun* r, const int* p, int dst, int* error, int* result)
{
    VekImage* const mask = dst ? dstMask : srcMask;
    VekROI* const mskRoi = dst ? &dstmskROI : &srcmskROI;
    const unsigned char* const bytes = dst ? dstMaskBuffer : srcMaskBuffer;
    /* The images whose mask slot carries the mask in the run without the
       cut window and in the run with it. */
    VekImage* const carrierWithout = dst ? dstWithoutMask : srcImage;
    VekImage* const carrierWith = dst ? dstWithMask : srcImage;
    const int xo = dst ? p[R_XMD] : p[R_XMS], yo = dst ? p[R_YMD] : p[R_YMS];
    for (int hr = 1; hr <= r->h - yo; hr += p[R_HSTEP])
        for (int wr = 1; wr <= r->w - xo; wr += p[R_WSTEP]) {
            vekSetROI(mskRoi, 0, xo, yo, wr, hr);
            cutWindow(cutMaskBuffer, r, bytes, xo, yo, NULL, 0, 0, wr, hr);
            writeMask(maskNew, cutMaskBuffer, r);
            carrierWithout->maskROI = mask;
            mask->roi = mskRoi;
            filterInto(r, dstWithoutMask);
            carrierWith->maskROI = maskNew;
            filterInto(r, dstWithMask);
            nlfCompareImages(dstWithoutMask, dstWithMask, r->depth, r->order, error);
            if (*error == 1) {
                NlfmFail fail;
                if (dst) {
                    failInit(&fail, "error for dst - roi, mask+roi,   src - noroi, nomask\n");
                    failLine(&fail, "\n  dstROI:xOffset=%2d yOffset=%2d  wr=%2d hr=%2d\n",
                             p[R_XDST], p[R_YDST], r->rw, r->rh);
                    failLine(&fail,
                             "\n  dstmaskROI:xOffset=%2d yOffset=%2d  wr_m=%2d hr_m=%2d\n", xo,
                             yo, wr, hr);
                } else {
                    failInit(&fail, "error for src - roi, mask+roi,   dst - noroi, nomask\n");
                    failLine(&fail, "\n  srcROI:xOffset=%2d yOffset=%2d  wr=%2d hr=%2d\n",
                             p[R_XSRC], p[R_YSRC], r->rw, r->rh);
                    failLine(&fail,
                             "\n  srcmskROI:xOffset=%2d yOffset=%2d  wr_m=%2d hr_m=%2d\n", xo,
                             yo, wr, hr);
                }
                failMasks(&fail, dst ? HEAD_DST_NEW : HEAD_SRC_NEW, mask, maskNew);
                failNewmaskPairs(&fail);
                *result = failBlock(r, &fail);
                return 0;
            }
            nlfmCompared++;
            restoreDsts(r);
        }
    restoreThree(r);
    return 1;
}

/* Case 1 (source mask) or case 3 (destination mask): the whole mask, then
   its mask-ROI cases. */
static int wholeAndCutCases(NlfmRun* r, const int* p, int phase, int dst, int* error,
                            int* result)
{
    VekImage* const mask = dst ? dstMask : srcMask;
    if (dst) {
        dstWithMask->maskROI = dstMask;
        dstWithoutMask->maskROI = NULL;
        dstMask->roi = NULL;
        filterInto(r, dstWithoutMask);
        filterInto(r, dstWithMask);
    } else {
        srcMask->roi = NULL;
        runPair(r, srcMask);
    }
    nlfCompareMasked(dstWithoutMask, dstWithMask, dstCopy, mask, r->depth, r->order, error);
    if (*error == 1) {
        *result = roiCaseFail(r, p, dst ? labelDstMask : labelSrcMask, phase, !dst);
        return 0;
    }
    nlfmCompared++;
    restoreThree(r);
    return cutCases(r, p, dst, error, result);
}

/* Passes 1 to 9 over every kernel, one image-ROI size.  1 when every case
   passed. */
static int roiPasses(NlfmRun* r, const int* p, int* error, int* result)
{
    for (int pass = 1; pass <= 9; pass++) {
        switch (pass) {
        case 2:
            srcImage->maskROI = NULL;
            srcMask->roi = NULL;
            break;
        case 3:
            dstWithMask->maskROI = dstMask;
            dstWithoutMask->maskROI = NULL;
            dstMask->roi = NULL;
            break;
        case 4:
            srcImage->roi = NULL;
            dstWithoutMask->roi = &dstROI;
            dstWithMask->roi = &dstROI;
            dstWithMask->maskROI = NULL;
            break;
        case 5:
        case 8:
            srcImage->maskROI = NULL;
            dstWithMask->maskROI = dstMask;
            break;
        case 7:
            srcImage->roi = &srcROI;
            dstWithoutMask->roi = &dstROI;
            dstWithMask->roi = &dstROI;
            dstWithMask->maskROI = NULL;
            break;
        }
        const int phase = pass <= 3 ? PH_SRCROI : pass <= 6 ? PH_DSTROI : PH_BOTHROI;
        for (r->nRows = p[P_NROWMIN]; r->nRows <= min2(r->h, p[P_NROWMAX]); r->nRows++)
            for (r->nCols = p[P_NCOLMIN]; r->nCols <= min2(r->w, p[P_NCOLMAX]); r->nCols++) {
                setKernel(r);
                if (pass == 2 || pass == 3 || pass == 5 || pass == 6) writeSrc(r);
                writeMask(maskNew, maskNewBuffer, r);
                if (pass == 8 || pass == 9) writeSrc(r);
                switch (pass) {
                case 1:
                case 2:
                    if (!wholeAndCutCases(r, p, phase, pass == 2, error, result)) return 0;
                    break;
                case 4:
                case 7:
                    runPair(r, srcMask);
                    checkMasked(r, phase, srcMask, NULL, NULL, error);
                    break;
                case 5:
                case 8:
                    runPair(r, NULL);
                    checkMasked(r, phase, dstMask, NULL, NULL, error);
                    break;
                case 3:
                case 6:
                case 9:
                    runPair(r, srcMask);
                    checkMasked(r, phase, maskNew, srcMask, phase == PH_SRCROI ? NULL : dstMask,
                                error);
                    break;
                }
                if (pass >= 3) {
                    if (*error == 1) {
                        const char* label = pass % 3 == 1   ? labelSrcMask
                                            : pass % 3 == 2 ? labelDstMask
                                                            : labelBothMasks;
                        *result = roiCaseFail(r, p, label, phase, 1);
                        return 0;
                    }
                    nlfmCompared++;
                    restoreThree(r);
                }
            }
    }
    return 1;
}

static int t_allfilter_maskRoi(intptr_t arg)
{
    static const int headers[7] = {I_SRC, I_SRCMASK, I_WITHOUT, I_DSTMASK, I_WITH, I_NEW, I_COPY};
    static const int allocs[7] = {I_SRC, I_WITHOUT, I_WITH, I_COPY, I_SRCMASK, I_DSTMASK, I_NEW};
    NlfmRun r = {};
    int p[22];
    if (!startBody(&r, (int)arg, maskRoiParams, 22, p)) return -1;
    int error = 0, result = TST_OK;
    const int xTop = max2(p[R_XSRC], p[R_XDST]), yTop = max2(p[R_YSRC], p[R_YDST]);
    for (r.order = 0; r.order < 2; r.order++)
        for (r.nch = p[P_NCHMIN]; r.nch <= p[P_NCHMAX]; r.nch++)
            for (r.w = p[P_WMIN]; r.w <= p[P_WMAX]; r.w += p[P_WSTEP])
                for (r.h = p[P_HMIN]; r.h <= p[P_HMAX]; r.h += p[P_HSTEP])
                    for (r.rw = 1; r.rw <= r.w - xTop; r.rw += 3)
                        for (r.rh = 1; r.rh <= r.h - yTop; r.rh += 3) {
                            vekSetROI(&srcROI, 0, p[R_XSRC], p[R_YSRC], r.rw, r.rh);
                            vekSetROI(&dstROI, 0, p[R_XDST], p[R_YDST], r.rw, r.rh);
                            if (!allocBuffers(&r, 1) || !makeImages(&r, headers, allocs))
                                return noMemory(&r);
                            fillImages(&r, 1);
                            srcImage->roi = &srcROI;
                            if (!roiPasses(&r, p, &error, &result)) return result;
                            nlfmFreeImages();
                        }
    nlfmFreeImages();
    return nlfEndCompared(nlfmCompared, maskRoiParams, 22, p);
}

/* ---- Registration ------------------------------------------------------ */

/* Texts of the records, which keep pointers to them. */
static char nlfmTexts[36][32];
static char nlfmDescriptions[18][32];

static void regVariants(TstBodyArg body, const char* bodyName, char (*texts)[32], int line)
{
    for (int n = 0; n < 18; n++) {
        const char* func = nlfFilterNames[nlfVariants[n].filter];
        snprintf(nlfmDescriptions[n], sizeof nlfmDescriptions[n], "%s %s", func,
                 nlfDepthName(nlfVariants[n].depth));
        snprintf(texts[n], sizeof texts[n], "%s(%d)", bodyName, n);
        tstRegisterTestArg(func, nlfmDescriptions[n], "Algorithm", (TstBody)(void (*)(void))body,
                           n, texts[n], __FILE__, line, 1);
    }
}

static void tstRegAllFilterMask(void)
{
    regVariants(t_allfilter_mask, "t_allfilter_mask", nlfmTexts, __LINE__);
}

static void tstRegAllFilterMaskRoi(void)
{
    regVariants(t_allfilter_maskRoi, "t_allfilter_maskRoi", nlfmTexts + 18, __LINE__);
}

void tstRegCnanlfm(void)
{
    tstRegAllFilterMask();
    tstRegAllFilterMaskRoi();
}
