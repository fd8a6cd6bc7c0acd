/*
 * cnakit.cpp - the kit of the consistency tests on tiled images.
 */
#include "cnakit.h"

#include <limits.h>
#include <stdio.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "cm_print.h"
#include "tst.h"
#include "tstrand.h"
#include "tstread.h"
#include "cm_tile.h"

// Checks operations on tiled images against the same operations on plain ones, and supplies the
// parameter reading, size walks and registration that drive such tests. A walk sets the caller's
// case variables and calls its run function; a tiled case then fills a plain source with random
// values, makes a plain reference result, and compares results obtained through tiled twins.
// CnaState holds the images, twins and value buffers of the current case, while ROIs are left out
// of its release. Its pointers must be NULL or valid before a case starts, because every release
// path frees what they hold.
#define CNA_OUT (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

// Pass 0 is plane order and pass 1 pixel order, so the pass number also serves as the pixelOrder
// flag of the element functions.
const int cnaDataOrders[2] = {VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL};

// How many image slots freeSlots releases, indexed by the state's form. A form that uses the
// fourth slot needs a 4 here, or that image is never released.
static const int cnaSlots[CNA_FORMS] = {3, 4, 3, 3, 4, 4};

// Bytes one value takes in a value buffer. A 1u value fills a whole byte there, although images
// pack eight to a byte. Depths not listed, 32f among them, give 0, which cnaFillImage and
// cnaDumpChannels take as a reason to do nothing.
int cnaElemSize(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: case VEK_DEPTH_8U: case VEK_DEPTH_8S: return 1;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: return 2;
    case VEK_DEPTH_32S: return 4;
    }
    return 0;
}

void cnaDepthRange(int depth, int* low, int* high)
{
    switch (depth) {
    case VEK_DEPTH_1U: *low = 0; *high = 1; return;
    case VEK_DEPTH_8U: *low = 0; *high = 255; return;
    case VEK_DEPTH_8S: *low = -128; *high = 127; return;
    case VEK_DEPTH_16U: *low = 0; *high = 65535; return;
    case VEK_DEPTH_16S: *low = -32768; *high = 32767; return;
    }
    *low = INT_MIN;
    *high = INT_MAX;
}

void cnaCopyBorders(const VekImage* from, VekImage* to)
{
    if (!from || !to) return;
    memcpy(to->BorderMode, from->BorderMode, sizeof to->BorderMode);
    memcpy(to->BorderConst, from->BorderConst, sizeof to->BorderConst);
}

int cnaRandomFrom(int low, int high, int r)
{
    /* high - low of the full 32-bit range does not fit an int: take it in
       double before it becomes the single-precision step. */
    float step = (float)(((double)high - (double)low) / TST_RAND_MAX);
    // Positive values round to nearest: 127.6 exceeds its truncation by 0.6, becomes 128.6 and is
    // cut to 128. Negative ones only lose their fraction, so -3.7 gives -3, because v - t is never
    // positive for them.
    float v = (float)low + (float)r * step;
    float t = truncf(v);
    if (v - t >= 0.5f) v = v + 1.0f;
    /* v may reach 2^31, which no int holds: clamp before converting. */
    double d = trunc((double)v);
    if (d > high) return high;
    if (d < low) return low;
    return (int)d;
}

// Seeds from the clock on the first draw of a state whose seeded flag is clear. cnaClearTestState
// leaves that flag alone, so later cases continue the same sequence.
int cnaRandomInt(CnaState* state, int low, int high)
{
    if (!state->seeded) {
        tstSrand((unsigned)time(NULL));
        state->seeded = 1;
    }
    return cnaRandomFrom(low, high, tstRand());
}

// The 64-bit result holds every supported depth exactly, signed or unsigned, so values of all
// depths can be compared and passed on in one type. The wider ones go through memcpy, which puts
// no alignment demand on the address.
static int64_t loadAs(const void* p, int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_8S: return *(const int8_t*)p;
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; memcpy(&v, p, 4); return v; }
    }
    return 0;
}

// Only the width matters when storing, as signed and unsigned values share their low bits: -1 at
// 16s is written as 0xFFFF and loadAs reads it back as -1.
static void storeAs(void* p, int depth, int64_t value)
{
    switch (cnaElemSize(depth)) {
    case 1: *(uint8_t*)p = (uint8_t)value; return;
    case 2: { uint16_t v = (uint16_t)value; memcpy(p, &v, 2); return; }
    case 4: { uint32_t v = (uint32_t)value; memcpy(p, &v, 4); return; }
    }
}

int64_t cnaBufGet(const void* values, int depth, size_t index)
{
    return loadAs((const char*)values + index * cnaElemSize(depth), depth);
}

void cnaBufSet(void* values, int depth, size_t index, int64_t v)
{
    storeAs((char*)values + index * cnaElemSize(depth), depth, v);
}

/* The row of (c, y) and the element's number within it. */
static char* rowOf(const VekImage* image, int pixelOrder, int c, int y, int x, int64_t* e)
{
    // Widening to 64 bits before the multiplication keeps large images from overflowing an int.
    // The position counts from the image's own corner; an ROI plays no part.
    char* row = image->imageData + (int64_t)image->widthStep * y;
    if (!pixelOrder) {
        *e = x;
        // Planes follow one another, each height rows long, so plane c starts c x height rows
        // further on. In pixel order the channels interleave instead: with 3 channels, x = 2 and c
        // = 1 give element 7.
        return row + (int64_t)image->widthStep * image->height * c;
    }
    *e = (int64_t)x * image->nChannels + c;
    return row;
}

int64_t cnaGetElem(const VekImage* image, int depth, int pixelOrder, int c, int y, int x)
{
    int64_t e;
    const char* row = rowOf(image, pixelOrder, c, y, x, &e);
    // Bits run from the high end of each byte: element 10 is in byte 1, shifted down by 5.
    // cnaPutElem reaches the same bit with 0x80 >> 2, and the two must stay in step.
    if (depth == VEK_DEPTH_1U) return (((const uint8_t*)row)[e >> 3] >> (7 - (e & 7))) & 1;
    return loadAs(row + e * cnaElemSize(depth), depth);
}

void cnaPutElem(VekImage* image, int depth, int pixelOrder, int c, int y, int x, int64_t v)
{
    int64_t e;
    char* row = rowOf(image, pixelOrder, c, y, x, &e);
    if (depth == VEK_DEPTH_1U) {
        // Only this one bit may change, since the other seven belong to neighbouring elements.
        uint8_t bit = (uint8_t)(0x80 >> (e & 7));
        uint8_t* b = (uint8_t*)row + (e >> 3);
        *b = v ? (uint8_t)(*b | bit) : (uint8_t)(*b & ~bit);
        return;
    }
    storeAs(row + e * cnaElemSize(depth), depth, v);
}

// The values are always laid out channel by channel, then row by row, whatever the image's data
// order. With w = 4 and h = 3, channel 1, row 2, column 3 is value (1 x 3 + 2) x 4 + 3 = 23, the
// last of a two-channel image. The buffer must hold channels x h x w values, and the whole image
// is written regardless of its ROI.
void cnaFillImage(VekImage* image, const void* values, int depth, int pixelOrder)
{
    if (!image || !image->imageData || !cnaElemSize(depth)) return;
    const int w = image->width, h = image->height;
    for (int c = 0; c < image->nChannels; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                cnaPutElem(image, depth, pixelOrder, c, y, x,
                           cnaBufGet(values, depth, ((size_t)c * h + y) * w + x));
}

// The reference sets the compared area: a larger image can still match, while a smaller one or
// missing data counts as different.
int cnaSameImages(const VekImage* ref, const VekImage* image, int depth, int pixelOrder)
{
    if (!ref || !image || !ref->imageData || !image->imageData) return 0;
    if (image->nChannels < ref->nChannels || image->height < ref->height
        || image->width < ref->width)
        return 0;
    int same = 1;
    for (int c = 0; c < ref->nChannels; c++)
        for (int y = 0; y < ref->height; y++)
            for (int x = 0; x < ref->width; x++)
                if (cnaGetElem(ref, depth, pixelOrder, c, y, x)
                    != cnaGetElem(image, depth, pixelOrder, c, y, x))
                    same = 0;
    return same;
}

static void dumpElem(int form, int depth, int64_t v)
{
    switch (depth) {
    case VEK_DEPTH_1U: tstWrite(CNA_OUT, "%1u ", (unsigned)v); break;
    case VEK_DEPTH_8U:
        if (form == CNA_FORM_ZOOM || form == CNA_FORM_ZOO1)
            tstWrite(CNA_OUT, "%3u ", (unsigned)v);
        else
            tstWrite(CNA_OUT, "%2x ", (unsigned)v);
        break;
    case VEK_DEPTH_8S: tstWrite(CNA_OUT, "%3d ", (int)v); break;
    case VEK_DEPTH_16U: tstWrite(CNA_OUT, "%5u ", (unsigned)v); break;
    case VEK_DEPTH_16S: tstWrite(CNA_OUT, "%5d ", (int)v); break;
    case VEK_DEPTH_32S: tstWrite(CNA_OUT, "%10d ", (int)v); break;
    }
}

// The left image decides how many channels and rows are printed, and the run pauses after each
// channel.
void cnaDumpChannels(const CnaState* state, const VekImage* left, const VekImage* right,
                     int depth, int pixelOrder)
{
    if (!left || !right || !cnaElemSize(depth)) return;
    for (int c = 0; c < left->nChannels; c++) {
        if (state->form != CNA_FORM_ZOO1)
            tstWrite(CNA_OUT, "\n srcImage. chanel N       dstImage  channel %d", c);
        else if (!pixelOrder || depth == VEK_DEPTH_1U)
            tstWrite(CNA_OUT, "\n  chanel N         channel %d", c);
        else
            tstWrite(CNA_OUT, "\n  chanel N       channel %d", c);
        for (int y = 0; y < left->height; y++) {
            tstWrite(CNA_OUT, "\n");
            for (int x = 0; x < left->width; x++)
                dumpElem(state->form, depth, cnaGetElem(left, depth, pixelOrder, c, y, x));
            tstWrite(CNA_OUT, "| ");
            /* The right image may be smaller: print only what it holds. */
            if (c < right->nChannels && y < right->height)
                for (int x = 0; x < right->width; x++)
                    dumpElem(state->form, depth, cnaGetElem(right, depth, pixelOrder, c, y, x));
        }
        if ((pixelOrder && depth == VEK_DEPTH_1U) || (!pixelOrder && depth != VEK_DEPTH_1U))
            tstWrite(CNA_OUT, "\n");
        tstPause(NULL, "Press key to continue");
    }
}

VekImage* cnaMakeCaseImage(int nch, int depth, int pass, int w, int h, VekROI* roi)
{
    VekImage* img = vekCreateImageHeader(nch, 0, depth, "RGB", "RGB", cnaDataOrders[pass], 0, 4,
                                         w, h, roi, NULL, NULL, NULL);
    if (img) vekAllocateImage(img, 1, 0);
    return img;
}

// With pow 1 and a start of 8, whole-image bodies go 8, 16, 24, 32 while ROI bodies jump from 8 to
// 64. A side that starts as a multiple of 8 stays one. pow must be at least 1, or the tile loops
// would never pass their maximum.
int cnaNextSide(int side, int pow, int roiBody)
{
    return roiBody ? side * 8 * pow : side + 8 * pow;
}

int cnaNoTwin(CnaState* state, int tw, int th)
{
    tstWrite(CNA_OUT, "\n no tiled image with tiles of %d x %d (sides must be multiples of 8)\n",
             tw, th);
    cnaFreeTestImages(state);
    return tstSetResult(TST_FAIL, "no tiled image with tiles of %d x %d", tw, th);
}

// Also serves when just one value buffer was obtained: free accepts NULL, and empty image slots
// are skipped.
int cnaNoMemory(CnaState* state, int nch, int w, int h)
{
    tstWrite(TW_RUN | TW_CON | TW_LST, "\nno memory for nChannel=%2d,width=%3d,height=%3d\n",
             nch, w, h);
    cnaFreeTestImages(state);
    return tstSetResult(TST_FAIL, "no memory for nChannel=%2d,width=%3d,height=%3d\n", nch, w,
                        h);
}

// Replaces the plain image with one made from the twin, so a pointer to the old image taken
// earlier is no longer valid. The ROI pointer is saved before the release. If the new image comes
// with an ROI of its own, that one is deleted and the shared one put back, so later changes to the
// shared ROI still reach this image. *plain is NULL when the conversion fails.
void cnaPlainFromTwin(VekImage** plain, const VekImage* twin)
{
    VekROI* shared = (*plain)->roi;
    vekDeallocate(*plain, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    *plain = tvekCreateNonTiledImage(twin);
    if (*plain && (*plain)->roi && (*plain)->roi != shared) {
        vekDeleteROI((*plain)->roi);
        (*plain)->roi = shared;
    }
}

// No twin counts as success. The pointer is cleared even when deletion fails, so a later release
// does not try the same twin again.
int cnaDeleteTwin(VekImage** twin, const char* name)
{
    int ok = 1;
    if (*twin && !tvekDeleteImage(*twin)) {
        tstWrite(CNA_OUT, "\n  %s not delete\n", name);
        tstPause(NULL, "Press key to continue");
        ok = 0;
    }
    *twin = NULL;
    return ok;
}

// Frees nothing, so whatever the pointers own must be released first. The form and the seeded flag
// keep their values.
void cnaClearTestState(CnaState* state)
{
    for (int i = 0; i < 4; i++) state->image[i] = NULL;
    state->srcImage_tile = NULL;
    state->dstImage_tile = NULL;
    state->srcValues = NULL;
    state->dstValues = NULL;
}

// The flags name header and data only, because the ROIs are shared between images and outlive a
// case. The slots still hold their old pointers afterwards; the caller has to clear them.
static void freeSlots(CnaState* state)
{
    for (int i = 0; i < cnaSlots[state->form]; i++)
        if (state->image[i]) vekDeallocate(state->image[i], VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
}

static void freeValues(CnaState* state)
{
    free(state->srcValues);
    free(state->dstValues);
}

int cnaFreeTestImages(CnaState* state)
{
    freeSlots(state);
    if (state->form == CNA_FORM_ROTAT) {
        freeValues(state);
        // The pointers are cleared before the twins are tried because the early return below skips
        // cnaClearTestState; left set, they would be freed a second time by the next release.
        state->srcValues = state->dstValues = NULL;
        for (int i = 0; i < 4; i++) state->image[i] = NULL;
        /* A twin left open stops the release: the caller ends its test. */
        if (!cnaDeleteTwin(&state->srcImage_tile, "srcImage_tile")
            || !cnaDeleteTwin(&state->dstImage_tile, "dstImage_tile")) {
            tstWrite(CNA_OUT, "\n  memory error\n");
            return 0;
        }
    } else {
        cnaDeleteTwin(&state->srcImage_tile, "srcImage_tile");
        cnaDeleteTwin(&state->dstImage_tile, "dstImage_tile");
        freeValues(state);
    }
    cnaClearTestState(state);
    return 1;
}

// The order is that of the values array, which cnaParamWalk reads through the CNA_ indices, so
// both must change together. The ROI offsets come last so that a whole-image body can read just
// the entries before them. The number after each prompt repeats the lower bound the prompt states.
static const CnaParam cnaParams[CNA_ROI_PARAMS] = {
    {"&wmin", "8", " min width  (>=2)", 2, TST_REACH_NONE},
    {"&wmax", "32", " max width  (>=2)", 2, TST_REACH_WIDTH},
    {"&wstep", "20", "increment of width  (>=1)", 1, TST_REACH_STEP},
    {"&hmin", "8", " min height  (>=2)", 2, TST_REACH_NONE},
    {"&hmax", "32", " max height  (>=2)", 2, TST_REACH_HEIGHT},
    {"&hstep", "20", "increment of height (>=1)", 1, TST_REACH_STEP},
    {"&nchmin", "1", " min number of channels(>=1)", 1, TST_REACH_NONE},
    {"&nchmax", "3", " max number of channels(>=1)", 1, TST_REACH_CHANNELS},
    {"&wtilemin", "8", " min width of tile are multiples of 8 (>=8)", 8, TST_REACH_NONE},
    {"&wtilemax", "32", " max width  of tile are multiples of 8 (>=8)", 8, TST_REACH_NONE},
    {"&pow_wtile", "1", "power of increment for tile's width  (>=1)", 1, TST_REACH_TILE},
    {"&htilemin", "8", " min height of tile are multiples of 8 (>=8)", 8, TST_REACH_NONE},
    {"&htilemax", "32", " max height of tile are multiples of 8 (>=8)", 8, TST_REACH_NONE},
    {"&pow_htile", "1", "power of increment for tile's height  (>=1)", 1, TST_REACH_TILE},
    {"&xOffset_src", "1", "the offset from the origin of the ROI(>=0)", 0, TST_REACH_XOFFSET},
    {"&yOffset_src", "0", "the offset from the origin of the ROI(>=0)", 0, TST_REACH_YOFFSET},
    {"&xOffset_dst", "0", "the offset from the origin of the ROI(>=0)", 0, TST_REACH_XOFFSET},
    {"&yOffset_dst", "1", "the offset from the origin of the ROI(>=0)", 0, TST_REACH_YOFFSET},
};

int cnaReadParamTable(int* values, const CnaParam* table, int n, int sampleBytes, int roi)
{
    TstReach reach = {sampleBytes, 0, 0, 0, 0, roi};
    return tstReadBoundTable(values, table, n, &reach);
}

// nchMax is the index of the channel maximum within values, not a channel count. For 1u that entry
// is overwritten with 1 after reading, whatever was entered. The byte size is worked out here
// because cnaElemSize gives 0 for 32f.
int cnaReadDepthParams(int* values, const CnaParam* table, int n, int depth, int nchMax)
{
    const int bytes = depth == VEK_DEPTH_16U || depth == VEK_DEPTH_16S ? 2
                    : depth == VEK_DEPTH_32S || depth == VEK_DEPTH_32F ? 4 : 1;
    if (!cnaReadParamTable(values, table, n, bytes, 0)) return 0;
    if (depth == VEK_DEPTH_1U) values[nchMax] = 1;
    return 1;
}

/* The bodies of this table run depths up to 32 bits. */
int cnaReadParams(int* values, int n)
{
    // Asking for more than the tile parameters means the ROI offsets are being read too, which is
    // what turns on the ROI flag.
    return cnaReadParamTable(values, cnaParams, n, 4, n > CNA_TILE_PARAMS);
}

// Runs one call per combination of data order, channel count, width and height, and with ROIs also
// per ROI size. The current case is written through the walk's pointers, so run finds it in the
// caller's own variables. The first result other than TST_OK ends the walk and is returned. Steps
// must be positive for the loops to end.
int cnaWalkCases(const CnaWalk* walk)
{
    const CnaWalk* g = walk;
    int ownRw = 0, ownRh = 0;
    int* rw = g->rw ? g->rw : &ownRw;
    int* rh = g->rh ? g->rh : &ownRh;
    // Taking the larger offset keeps both ROIs inside the image. With w = 8, offsets 1 and 0 and a
    // first width of 1, the ROI widths are 1, 4 and 7, and 1 + 7 just reaches the edge. An image
    // too small for the first size gets no ROI case.
    const int xm = g->xs > g->xd ? g->xs : g->xd, ym = g->ys > g->yd ? g->ys : g->yd;
    for (*g->pass = 0; *g->pass < 2; (*g->pass)++)
        for (*g->nch = g->nchMin; *g->nch <= g->nchMax; (*g->nch)++)
            for (*g->w = g->wMin; *g->w <= g->wMax; *g->w += g->wStep)
                for (*g->h = g->hMin; *g->h <= g->hMax; *g->h += g->hStep) {
                    if (!g->roi) {
                        int r = g->run(g->ctx, 0);
                        if (r != TST_OK) return r;
                        continue;
                    }
                    for (*rw = g->rwFirst; *rw <= *g->w - xm; *rw += 3)
                        for (*rh = g->rhFirst; *rh <= *g->h - ym; *rh += 3) {
                            if (g->srcROI) vekSetROI(g->srcROI, 0, g->xs, g->ys, *rw, *rh);
                            if (g->dstROI) vekSetROI(g->dstROI, 0, g->xd, g->yd, *rw, *rh);
                            int r = g->run(g->ctx, 1);
                            if (r != TST_OK) return r;
                        }
                }
    return TST_OK;
}

// The offsets are read only for an ROI walk, since a whole-image values array may end before them.
// The ROI pointers and the ROI size outputs start as NULL; a caller that wants its ROIs moved must
// set srcROI and dstROI before walking.
CnaWalk cnaParamWalk(const int* p, int roi, int* pass, int* nch, int* w, int* h,
                     int (*run)(void* ctx, int roi), void* ctx)
{
    CnaWalk g = {pass, nch, w, h, NULL, NULL,
                 p[CNA_NCHMIN], p[CNA_NCHMAX], p[CNA_WMIN], p[CNA_WMAX], p[CNA_WSTEP],
                 p[CNA_HMIN], p[CNA_HMAX], p[CNA_HSTEP], roi,
                 roi ? p[CNA_XSRC] : 0, roi ? p[CNA_YSRC] : 0,
                 roi ? p[CNA_XDST] : 0, roi ? p[CNA_YDST] : 0, 1, 1,
                 NULL, NULL, run, ctx};
    return g;
}

/* Runs the operation from src (plain or tiled) into a tiled twin of the
   destination of tw x th tiles, turns the twin back into the destination
   and compares; 1 when the same, 0 on a difference, -1 when the twin could
   not be made. */
static int tiledIntoTwin(const CnaTiledCase* t, const VekImage* src)
{
    CnaState* st = t->state;
    cnaDeleteTwin(&st->dstImage_tile, "dstImage_tile");
    st->dstImage_tile = tvekCreateTiledImage(st->image[2], NULL, *t->tw, *t->th);
    if (!st->dstImage_tile) return -1;
    cnaCopyBorders(st->image[2], st->dstImage_tile);
    t->op(src, st->dstImage_tile, t->ctx);
    // The result is turned back into a plain image before same looks at it, which also installs a
    // new image in slot 2.
    cnaPlainFromTwin(&st->image[2], st->dstImage_tile);
    return t->same(t->ctx);
}

/* Case A or C: every destination tile size from src; 0 with the body's
   result when one ends it. */
static int tiledDstSides(const CnaTiledCase* t, const VekImage* src, int which, int thMax,
                         int twMax, int* result)
{
    CnaState* st = t->state;
    for (*t->th = t->hTileMin; *t->th <= thMax; *t->th = cnaNextSide(*t->th, t->powHTile, t->roi))
        for (*t->tw = t->wTileMin; *t->tw <= twMax;
             *t->tw = cnaNextSide(*t->tw, t->powWTile, t->roi)) {
            const int r = tiledIntoTwin(t, src);
            // A missing twin is reported and the state released by cnaNoTwin; on a difference
            // nothing is released here and fail supplies the result. Either way *result is set
            // only when 0 is returned.
            if (r < 0) return *result = cnaNoTwin(st, *t->tw, *t->th), 0;
            if (!r) return *result = t->fail(t->ctx, which), 0;
            // Overwrites the result with the destination values, so the next tile size cannot pass
            // on pixels left by this one.
            cnaFillImage(st->image[2], st->dstValues, t->depth, t->pass);
            cnaDeleteTwin(&st->dstImage_tile, "dstImage_tile");
        }
    return 1;
}

// Compares three routes with a plain-to-plain reference in slot 1: plain source to tiled
// destination (0), tiled source to plain destination (1) and tiled to tiled (2), the numbers fail
// receives. Slot 0 holds the source and slot 2 the result under test. The state's slots must be
// empty on entry, as they are overwritten without being freed.
int cnaRunTiledCase(const CnaTiledCase* t)
{
    CnaState* st = t->state;
    const size_t n = (size_t)t->nch * t->w * t->h;
    const int e = cnaElemSize(t->depth);
    st->srcValues = malloc(n * e);
    // The zeros from calloc are the background that slot 2 is reset to between comparisons.
    st->dstValues = st->srcValues ? calloc(n, e) : NULL;
    if (!st->srcValues || !st->dstValues) return cnaNoMemory(st, t->nch, t->w, t->h);
    VekROI* srcRoi = t->roi ? t->srcROI : NULL;
    VekROI* dstRoi = t->roi ? t->dstROI : NULL;
    st->image[0] = cnaMakeCaseImage(t->nch, t->depth, t->pass, t->w, t->h, srcRoi);
    st->image[1] = cnaMakeCaseImage(t->nch, t->depth, t->pass, t->w, t->h, dstRoi);
    st->image[2] = cnaMakeCaseImage(t->nch, t->depth, t->pass, t->w, t->h, dstRoi);
    int low, high;
    cnaDepthRange(t->depth, &low, &high);
    for (size_t i = 0; i < n; i++)
        cnaBufSet(st->srcValues, t->depth, i, cnaRandomInt(st, low, high));
    cnaFillImage(st->image[0], st->srcValues, t->depth, t->pass);
    t->op(st->image[0], st->image[1], t->ctx);
    if (t->roi) cnaFillImage(st->image[2], st->dstValues, t->depth, t->pass);

    // Tiles never exceed the image: a height of 8 with a tile maximum of 32 allows 8 only. When
    // the image is smaller than the minimum tile, the loops run no tiled case and the result is
    // still TST_OK.
    const int thMax = t->h < t->hTileMax ? t->h : t->hTileMax;
    const int twMax = t->w < t->wTileMax ? t->w : t->wTileMax;
    int r;
    if (!tiledDstSides(t, st->image[0], 0, thMax, twMax, &r)) return r;

    for (*t->ths = t->hTileMin; *t->ths <= thMax;
         *t->ths = cnaNextSide(*t->ths, t->powHTile, t->roi))
        for (*t->tws = t->wTileMin; *t->tws <= twMax;
             *t->tws = cnaNextSide(*t->tws, t->powWTile, t->roi)) {
            cnaDeleteTwin(&st->srcImage_tile, "srcImage_tile");
            st->srcImage_tile = tvekCreateTiledImage(st->image[0], NULL, *t->tws, *t->ths);
            if (!st->srcImage_tile) return cnaNoTwin(st, *t->tws, *t->ths);
            cnaCopyBorders(st->image[0], st->srcImage_tile);
            t->op(st->srcImage_tile, st->image[2], t->ctx);
            if (!t->same(t->ctx)) return t->fail(t->ctx, 1);
            cnaFillImage(st->image[2], st->dstValues, t->depth, t->pass);

            // The source twin stays alive through all destination tile sizes and is deleted only
            // after them.
            if (!tiledDstSides(t, st->srcImage_tile, 2, thMax, twMax, &r)) return r;
            cnaDeleteTwin(&st->srcImage_tile, "srcImage_tile");
        }
    cnaFreeTestImages(st);
    return TST_OK;
}

// A result other than TST_OK passes through unchanged and nothing is freed here, so the path that
// produced it must have dealt with the state.
int cnaEndBody(CnaState* state, int r)
{
    if (r != TST_OK) return r;
    cnaFreeTestImages(state);
    return tstSetResult(TST_OK, "Test is ok");
}

// Existing ROIs are kept and only missing ones made, so repeated calls are harmless. The 1 x 1
// size is a placeholder until the walk sets the real one. After a 0, one of the two may exist and
// still belongs to the caller.
int cnaMakeRois(VekROI** src, VekROI** dst)
{
    if (!*src || !*dst) {
        if (!*src) *src = vekCreateROI(0, 0, 0, 1, 1);
        if (!*dst) *dst = vekCreateROI(0, 0, 0, 1, 1);
        if (!*src || !*dst) return 0;
    }
    return 1;
}

// Registers one body once per depth, with the depth as its argument and a text such as name(depth)
// to tell the entries apart. texts needs nDepths entries, and a name longer than 39 characters is
// cut. With lastOwn set, the last depth takes lastDesc when there is one.
void cnaRegDepths(const CnaRegs* regs, int (*body)(intptr_t), const char* bodyName, int line,
                  char (*texts)[40], int lastOwn)
{
    for (int i = 0; i < regs->nDepths; i++) {
        snprintf(texts[i], sizeof texts[i], "%s(%s)", bodyName, tvekTextDepthMacro(regs->depths[i]));
        const char* desc = (lastOwn && regs->lastDesc && i == regs->nDepths - 1) ? regs->lastDesc
                                                                               : regs->desc;
        // The body takes an intptr_t but travels as a TstBody, so it must be converted back to its
        // own type before it is called.
        tstRegisterTestArg(regs->func, desc, "Algorithm", (TstBody)(void (*)(void))body,
                           regs->depths[i], texts[i], regs->file, line, 1);
    }
}

// The ROI names go after the whole-image ones, so texts must have room for twice nDepths. Only the
// ROI set may use the separate last description.
void cnaRegTileBodies(const CnaRegs* regs, CnaBodyRef whole, CnaBodyRef roi, char (*texts)[40])
{
    cnaRegDepths(regs, whole.body, whole.name, whole.line, texts, 0);
    cnaRegDepths(regs, roi.body, roi.name, roi.line, texts + regs->nDepths, 1);
}
