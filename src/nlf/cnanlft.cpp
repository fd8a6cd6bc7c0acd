/*
 * cnanlft.cpp - the maximum, minimum and median filters on tiled images.
 * A tiled source, a tiled destination or both must give what the plain
 * images give: a planted extreme on a lattice as wide as the kernel fills
 * the result, a median planted once per kernel-sized cell of a checkerboard
 * is found at every anchor, and all three filters equal their plain runs,
 * with and without ROIs, whatever the tile sizes.  In the cases with both
 * images tiled the destination's tiles may be the source's turned on their
 * side.
 *
 * The file keeps its images and buffers in its own slots (below) so that
 * every way out of a body releases them.  A typed first tile side that
 * the tile store refuses (not a multiple of 8) ends the test without a
 * result, before any case, with a line naming it.  Parameters asked again while below their bound give up when
 * the refused value would only come again (-D, the parameters file, -B).
 */
#include "tst.h"
#include "tstreg.h"
#include "nlfkit.h"
#include "cm_tile.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Ordinary messages go to these outputs. NLF_ERR below adds the rerun and debug outputs, so a
// failure report also reaches those.
#define NLF_OUT (TW_RUN | TW_CON | TW_LST)
#define NLF_ERR (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

/* The seeded flag of this file's draws; its other slots stay unused. */
static NlfSlots nlft;

/* This file's slots, released in this order. */
static VekImage* srcImage;
static VekImage* dstImage;
// In the planted tests this is only the template from which tiled destinations are made. In the
// tiled-against-plain test it also holds the result under check, while dstImage keeps the plain
// reference.
static VekImage* dstImage2;
static VekImage* srcImage_tile;
static VekImage* dstImage_tile;
// Holds one image's values plane by plane in the layout of bufAt, whatever data order the image
// itself uses; nlfWriteImage moves them over.
static void* srcBuffer;
// Has two roles. The tiled-against-plain test leaves it all 0 and writes it into dstImage2 to
// blank it; the median test overwrites it with the checkerboard from which each kernel's source is
// copied.
static void* auxBuffer;
// The two ROIs are static records that images point at, so vekDeallocate must not be asked to free
// them. They are filled before the images that use them are made.
static VekROI srcROI;
static VekROI dstROI;

// Forgets the pointers without freeing anything, so it is right only when the slots own nothing:
// at the start of a body, or at the end of nlftFreeImages.
static void nlftResetImages(void)
{
    srcImage = dstImage = dstImage2 = NULL;
    srcImage_tile = dstImage_tile = NULL;
    srcBuffer = auxBuffer = NULL;
}

// Takes the slot's address so that the pointer is cleared even when the deletion fails. The
// failure is reported, but the test's result is not changed and the deletion is not tried again.
// An empty slot is accepted.
static void dropTile(VekImage** slot, const char* name)
{
    if (*slot && !tvekDeleteImage(*slot)) {
        tstWrite(NLF_ERR, "\n  %s not delete\n", name);
        tstPause(NULL, "Press key to continue");
    }
    *slot = NULL;
}

/* Frees a plain image: its header and data, and its ROI when it owns one
   (a read-back copy has a copy of the tile's ROI; the images the set makes
   point at the file's own two ROIs). */
static void nlftFreePlain(VekImage* image)
{
    if (!image) return;
    int flags = VEK_IMAGE_HEADER | VEK_IMAGE_DATA;
    // The comparison is by address: a ROI other than the two static records belongs to the image,
    // as with a copy made by readBack, and would leak without the extra flag.
    if (image->roi && image->roi != &srcROI && image->roi != &dstROI) flags |= VEK_IMAGE_ROI;
    vekDeallocate(image, flags);
}

// Works on a set that is only partly made, since empty slots are skipped and free accepts NULL.
// Because the slots are cleared at the end, a second call does nothing, and failure paths and
// nlftEnd rely on that.
static void nlftFreeImages(void)
{
    nlftFreePlain(srcImage);
    nlftFreePlain(dstImage);
    nlftFreePlain(dstImage2);
    dropTile(&srcImage_tile, "srcImage_tile");
    dropTile(&dstImage_tile, "dstImage_tile");
    free(srcBuffer);
    free(auxBuffer);
    nlftResetImages();
}

// One test per planted filter is registered for each of these depths, and the depth itself is the
// argument the body gets.
static const int nlftDepths[6] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S,
                                  VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S};

/* ---- Parameters -------------------------------------------------------- */

#define NLFT_TILES                                                                          \
    {"&wtilemin", "8", " min width of tile are multiples of 8 (>=8)", 8, TST_REACH_NONE},   \
    {"&wtilemax", "32", " max width  of tile are multiples of 8 (>=8)", 8, TST_REACH_NONE}, \
    {"&pow_wtile", "1", "power of increment for tile's width  (>=1)", 1, TST_REACH_TILE},   \
    {"&htilemin", "8", " min height of tile are multiples of 8 (>=8)", 8, TST_REACH_NONE},  \
    {"&htilemax", "32", " max height of tile are multiples of 8 (>=8)", 8, TST_REACH_NONE}, \
    {"&pow_htile", "1", "power of increment for tile's height  (>=1)", 1, TST_REACH_TILE}

// The twelve size rows. The order is fixed by the S_ enum below, which indexes the values read, so
// a row added or moved here needs the same change there.
#define NLFT_SIZES(lo, hi, step, nch)                                                                \
    {"&wmin", lo, " min width  (>=2)", 2, TST_REACH_NONE},                                           \
    {"&wmax", hi, " max width  (>=2)", 2, TST_REACH_WIDTH},                                          \
    {"&wstep", step, "increment of width  (>=1)", 1, TST_REACH_STEP},                                \
    {"&hmin", lo, " min height  (>=2)", 2, TST_REACH_NONE},                                          \
    {"&hmax", hi, " max height  (>=2)", 2, TST_REACH_HEIGHT},                                        \
    {"&hstep", step, "increment of height (>=1)", 1, TST_REACH_STEP},                                \
    {"&nchmin", "1", " min number of channels(>=1)", 1, TST_REACH_NONE},                             \
    {"&nchmax", nch, " max number of channels(>=1)", 1, TST_REACH_CHANNELS},                         \
    {"&nRowmin", "2", " min number of row in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},     \
    {"&nRowmax", "3", " max number of row in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},     \
    {"&nColmin", "2", " min number of columns in the neighbourhood to use(>=2)", 2, TST_REACH_NONE}, \
    {"&nColmax", "3", " max number of columns in the neighbourhood to use(>=2)", 2, TST_REACH_NONE}

// Indexes into the values read: the sizes take 0 to 11, the tiles 12 to 17 and the ROI offsets 18
// to 21. The offsets exist only in allParams, so a body that reads 18 values must not use S_XSRC
// or later.
enum {
    S_WMIN, S_WMAX, S_WSTEP, S_HMIN, S_HMAX, S_HSTEP, S_NCHMIN, S_NCHMAX,
    S_NROWMIN, S_NROWMAX, S_NCOLMIN, S_NCOLMAX,
    S_WTMIN, S_WTMAX, S_WTPOW, S_HTMIN, S_HTMAX, S_HTPOW,
    S_XSRC, S_YSRC, S_XDST, S_YDST
};

// With these defaults the sides run 8, 23, since the next step, 38, passes 32.
static const NlfParam maxParams[18] = {NLFT_SIZES("8", "32", "15", "3"), NLFT_TILES};
// With these defaults the sides run 2, 6, 10. A tile is never larger than the image here, so with
// 8 as the smallest tile side only the 10 x 10 images reach the tiled cases.
static const NlfParam minParams[18] = {NLFT_SIZES("2", "10", "4", "2"), NLFT_TILES};
// The defaults give sides 8 and 28. The last four rows are read only by the run with ROIs, so they
// must stay at the end.
static const NlfParam allParams[22] = {
    NLFT_SIZES("8", "32", "20", "2"), NLFT_TILES,
    {"&xOffset_src", "1", "the offset from the origin of the ROI(>=0)", 0, NLF_REACH_XOFFSET},
    {"&yOffset_src", "0", "the offset from the origin of the ROI(>=0)", 0, NLF_REACH_YOFFSET},
    {"&xOffset_dst", "0", "the offset from the origin of the ROI(>=0)", 0, NLF_REACH_XOFFSET},
    {"&yOffset_dst", "1", "the offset from the origin of the ROI(>=0)", 0, NLF_REACH_YOFFSET}};

// The median table has one width and height instead of ranges and no smallest kernel, since its
// kernels start at 2 and 3. It therefore needs its own indexes, with the tile rows at 6 to 11.
enum { M_W, M_H, M_NCHMIN, M_NCHMAX, M_NROWMAX, M_NCOLMAX,
       M_WTMIN, M_WTMAX, M_WTPOW, M_HTMIN, M_HTMAX, M_HTPOW };
static const NlfParam medianParams[12] = {
    {"&w", "8", " width  (>=3)", 3, TST_REACH_WIDTH},
    {"&h", "10", " height  (>=3)", 3, TST_REACH_HEIGHT},
    {"&nchmin", "1", " min number of channels(>=1)", 1, TST_REACH_NONE},
    {"&nchmax", "2", " max number of channels(>=1)", 1, TST_REACH_CHANNELS},
    {"&nRowmax", "3", " max number of row in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},
    {"&nColmax", "3", " max number of columns in the neighbourhood to use(>=2)", 2, TST_REACH_NONE},
    NLFT_TILES};

/* ---- Values and images ------------------------------------------------- */

static int depthTop(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return 1;
    case VEK_DEPTH_8U: return 255;
    case VEK_DEPTH_8S: return 127;
    case VEK_DEPTH_16U: return 65535;
    case VEK_DEPTH_16S: return 32767;
    }
    // A depth without a case, here the 32-bit one, has the whole int range.
    return INT_MAX;
}

static int depthBottom(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8S: return -128;
    case VEK_DEPTH_16S: return -32768;
    case VEK_DEPTH_32S: return INT_MIN;
    }
    // The unsigned depths and the 1-bit depth start at 0.
    return 0;
}

static int min2(int a, int b) { return a < b ? a : b; }
static int max2(int a, int b) { return a > b ? a : b; }

// Planes follow one another, each stored row by row. For 8 x 10 planes, channel 1, row 2, column 3
// is 8 * (2 + 1 * 10) + 3 = 99. The casts make the arithmetic size_t, so large images do not
// overflow int.
static size_t bufAt(int width, int height, int c, int y, int x)
{
    return (size_t)width * (y + (size_t)c * height) + x;
}

static VekImage* makeImage(int depth, int nch, int order, int w, int h, VekROI* roi)
{
    VekImage* img = vekCreateImageHeader(nch, 0, depth, "RGB", "RGB", nlfDataOrders[order],
                                         VEK_ORIGIN_TL, 4, w, h, roi, NULL, NULL, NULL);
    // The header is returned even when its data could not be had, which is why makeSet tests
    // imageData as well as the pointer.
    if (img) vekAllocateImage(img, 1, 0);
    return img;
}

/* Both buffers (the aux buffer all 0) and the three images; 0 when any of
   it cannot be had. */
static int makeSet(int depth, int nch, int order, int w, int h, VekROI* sroi, VekROI* droi)
{
    // The cast comes first so that the whole product is computed as size_t.
    size_t count = (size_t)nch * w * h;
    srcBuffer = malloc(count * nlfElemSize(depth));
    // A failed makeSet leaves what it already made in the slots. The caller must go through
    // noMemory, which frees them; makeSet itself overwrites the slots without freeing, so they
    // must be empty on entry.
    if (!srcBuffer) return 0;
    auxBuffer = calloc(count, nlfElemSize(depth));
    if (!auxBuffer) return 0;
    srcImage = makeImage(depth, nch, order, w, h, sroi);
    dstImage = makeImage(depth, nch, order, w, h, droi);
    dstImage2 = makeImage(depth, nch, order, w, h, droi);
    return srcImage && srcImage->imageData && dstImage && dstImage->imageData && dstImage2 &&
           dstImage2->imageData;
}

// Also serves a failed readBack. The sizes come in as plain numbers, so they are still good for
// the result text after the images are freed. The returned value is the body's result.
static int noMemory(int nch, int w, int h)
{
    tstWrite(NLF_OUT, "\nno memory for nChannel=%2d,width=%3d,height=%3d\n", nch, w, h);
    nlftFreeImages();
    return tstSetResult(TST_FAIL, "no memory for nChannel=%2d,width=%3d,height=%3d\n", nch, w,
                        h);
}

/* A new tiled copy of from in slot (the old one deleted), with from's
   border settings; 0 when the tile store refuses the tile size. */
static int makeTile(VekImage** slot, const char* name, const VekImage* from, int tw, int th)
{
    // The old tile goes first, so two tiled images for one slot never exist together, and a
    // refused size leaves the slot empty.
    dropTile(slot, name);
    *slot = tvekCreateTiledImage(from, NULL, tw, th);
    if (!*slot) return 0;
    // The border modes set by wrapBorders sit on the plain image. Without this copy a tiled source
    // could treat its edges differently from the plain one, and the planted values would no longer
    // be sure to fill the result.
    nlfCopyBorders(from, *slot);
    return 1;
}

/* The typed first tile sides, which every tile side of the body steps up
   from by multiples of 8: the tile store takes multiples of 8 only. 1 when
   both are; otherwise 0 after a line that names the one that is not (the
   body then ends without a result). */
static int tilesUsable(const NlfParam* table, const int* p, int wtMin, int htMin)
{
    // Checks the width, then the height, and stops at the first that fails. A typed 12 leaves 4
    // and is refused; 16 passes. The maxima need no check, since they only bound the loops and are
    // not used as sides themselves.
    for (int k = 0; k < 2; k++) {
        const int i = k ? htMin : wtMin;
        if (p[i] % 8 == 0) continue;
        // The + 1 skips the ampersand that begins each parameter name in the tables.
        tstWrite(NLF_OUT, "\n%s=%d cannot be used: a tile side is a multiple of 8\n",
                 table[i].name + 1, p[i]);
        return 0;
    }
    return 1;
}

// Reached when makeTile fails during the loops. Unlike tilesUsable, which ends the body without a
// result, this frees the images and records a failure.
static int tileRefused(int tw, int th)
{
    tstWrite(NLF_ERR, "\n tiles of %d x %d cannot be made (sides must be multiples of 8)\n",
             tw, th);
    nlftFreeImages();
    return tstSetResult(TST_FAIL, "tile width=%d,height=%d cannot be made", tw, th);
}

/* *slot becomes the plain copy of tile; 0 when it cannot be made. */
static int readBack(VekImage** slot, const VekImage* tile)
{
    // The image that was in the slot is gone after this, so callers must read the slot again and
    // not keep an earlier pointer to it.
    nlftFreePlain(*slot);
    *slot = tvekCreateNonTiledImage(tile);
    return *slot != NULL;
}

// With wrapped edges a kernel that hangs over one side takes pixels from the opposite side. The
// planted lattice starts at row 0 and column 0, so going past the last row or column meets a
// planted one again, at a distance no larger than the kernel.
static void wrapBorders(VekImage* image)
{
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_TOP, 0);
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_BOTTOM, 0);
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_LEFT, 0);
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_RIGHT, 0);
}

// Compares each channel and pixel with v through nlfGetElem, which is given the data order, so
// interleaved and planar images are checked alike. An image with no pixels counts as equal.
static int allEqual(const VekImage* image, int depth, int layout, int64_t v)
{
    int ok = 1;
    for (int c = 0; c < image->nChannels; c++)
        for (int y = 0; y < image->height; y++)
            for (int x = 0; x < image->width; x++)
                if (nlfGetElem(image, depth, layout, c, y, x) != v) ok = 0;
    return ok;
}

/* Cases compared by the body that runs; its loops take their bounds from
   the typed values, which may leave none. */
static int nlftCompared;

/* The body's ending once its loops are done (nlfEndCompared). */
static int nlftEnd(const NlfParam* table, int n, const int* p)
{
    // After normal loops the slots are already empty and this changes nothing.
    nlftFreeImages();
    return nlfEndCompared(nlftCompared, table, n, p);
}

/* ---- Planted extremum -------------------------------------------------- */

typedef struct {
    // The loops count directly in these fields, so a report made deep inside them shows the case
    // that was running. wt and ht are the current tile's width and height.
    int depth, order, nch, w, h, nRows, nCols, ax, ay, wt, ht;
} NlftRun;

static const char* const extremeTitles[2][3] = {
    {"error for src - tile, dst - notiled\n", "error for src - notile, dst - tiled\n",
     "error for src - tile, dst - tiled\n"},
    {"error for src - tile, dst - notiled\n", "error for src - notile, dst - tiled\n",
     "error for src - tiled, dst - tiled\n"}};

/* The report of a failed check of case 1, 2 or 3 (0: the plain run). */
static int plantedFail(const NlftRun* r, const char* title, const char* vname, int64_t v,
                       int kase)
{
    // Only the low byte of the value is shown: 300 appears as 44 and -1 as 255. For the wider
    // depths and negative values the image dump is the better guide.
    unsigned byte = (unsigned)(v & 0xFF);
    if (title) tstWrite(NLF_ERR, "%s", title);
    tstWrite(NLF_ERR, "error %s=%3u", vname, byte);
    tstWrite(NLF_ERR, "\n  nRows=%2d nCols=%2d  anchorX=%2d anchorY=%2d\n", r->nRows, r->nCols,
             r->ax, r->ay);
    tstPause(NULL, "Press key to continue");
    // The dump needs the images, so it has to come before they are freed. What follows uses only
    // the numbers in r.
    nlfDumpImages(srcImage, dstImage, r->depth, r->order);
    nlftFreeImages();
    tstWrite(NLF_ERR, "\n nChannels=%2d,width=%3d,height=%3d,%s=%1u\n", r->nch, r->w, r->h,
             vname, byte);
    tstWrite(NLF_ERR, " nRows=%2d nCols=%2d  anchorX=%2d anchorY=%2d\n", r->nRows, r->nCols,
             r->ax, r->ay);
    if (kase == 1) tstWrite(NLF_ERR, "\n widthtile_src=%3d,heighttile_src=%3d\n", r->wt, r->ht);
    if (kase == 2) tstWrite(NLF_ERR, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", r->wt, r->ht);
    // In case 3 the destination's tiles are the source's turned, so the second line prints ht as
    // the width and wt as the height, matching the sides chosen in threeCases.
    if (kase == 3) {
        tstWrite(NLF_ERR, "\n widthtile_src=%3d,heighttile_scr=%3d\n", r->wt, r->ht);
        tstWrite(NLF_ERR, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", r->ht, r->wt);
    }
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", r->nch, r->w, r->h);
}

// A check gets only the run and the planted value. It reads the result from dstImage, so a tiled
// result must be read back into that slot first.
typedef int (*NlftCheck)(const NlftRun* r, int64_t v);

static int checkAll(const NlftRun* r, int64_t v) { return allEqual(dstImage, r->depth, r->order, v); }

/* The three tiled cases at one tile size: 1 when all pass, else the
   test's result through *result. */
static int threeCases(const NlftRun* r, NlfFilter f, NlftCheck check, int64_t v,
                      const char* const* titles, const char* vname, int* result)
{
    // This tiled source is used now and again in case 3, so it is left in its slot until the next
    // tile size or the final release replaces it.
    if (!makeTile(&srcImage_tile, "srcImage_tile", srcImage, r->wt, r->ht)) {
        *result = tileRefused(r->wt, r->ht);
        return 0;
    }
    // Case 1: tiled source, plain destination.
    f(srcImage_tile, dstImage, r->nCols, r->nRows, r->ax, r->ay);
    if (!check(r, v)) {
        *result = plantedFail(r, titles[0], vname, v, 1);
        return 0;
    }
    nlfZeroImage(dstImage, r->depth, r->order);
    for (int k = 2; k <= 3; k++) {
        // Case 2 filters the plain source into tiles of wt x ht, case 3 the tiled source into
        // tiles of ht x wt. For 8 x 16 the destination has 8 x 16 tiles in case 2 and 16 x 8 in
        // case 3.
        int tw = k == 2 ? r->wt : r->ht, th = k == 2 ? r->ht : r->wt;
        // dstImage2 is not written by the planted tests, so each tiled destination starts from the
        // same contents and not from an earlier result.
        if (!makeTile(&dstImage_tile, "dstImage_tile", dstImage2, tw, th)) {
            *result = tileRefused(tw, th);
            return 0;
        }
        f(k == 2 ? srcImage : srcImage_tile, dstImage_tile, r->nCols, r->nRows, r->ax, r->ay);
        if (!readBack(&dstImage, dstImage_tile)) {
            *result = noMemory(r->nch, r->w, r->h);
            return 0;
        }
        if (!check(r, v)) {
            *result = plantedFail(r, titles[k - 1], vname, v, k);
            return 0;
        }
        // Clears the copy just read back, so that for a v other than 0 the next tile size cannot
        // pass on values left over from this one.
        nlfZeroImage(dstImage, r->depth, r->order);
    }
    // Counts one tile size with all three cases passed, not each case.
    nlftCompared++;
    return 1;
}

// Shared by the maximum and minimum tests. Values on one side of v fill the source and v itself is
// planted on a lattice with the kernel's spacing; a correct filter then gives v at every pixel,
// which checkAll tests.
static int plantedExtremeTile(int depth, int isMin)
{
    int p[18];
    nlftResetImages();
    const NlfParam* table = isMin ? minParams : maxParams;
    // Nothing has been allocated yet, so returning here leaves no images behind.
    if (!nlfReadParams(table, 18, p, 0) || !tilesUsable(table, p, S_WTMIN, S_HTMIN)) return -1;
    nlftCompared = 0;
    const int wstep = 8 * p[S_WTPOW], hstep = 8 * p[S_HTPOW];
    // A 1-bit image is tried with one channel only, whatever was typed.
    if (depth == VEK_DEPTH_1U) p[S_NCHMAX] = 1;
    const char* vname = isMin ? "minv" : "maxv";
    const int top = depthTop(depth);
    NlftRun r = {};
    r.depth = depth;
    for (r.order = 0; r.order < 2; r.order++)
        for (r.nch = p[S_NCHMIN]; r.nch <= p[S_NCHMAX]; r.nch++)
            for (r.w = p[S_WMIN]; r.w <= p[S_WMAX]; r.w += p[S_WSTEP])
                for (r.h = p[S_HMIN]; r.h <= p[S_HMAX]; r.h += p[S_HSTEP]) {
                    const int w = r.w, h = r.h, nch = r.nch;
                    if (!makeSet(depth, nch, r.order, w, h, NULL, NULL))
                        return noMemory(nch, w, h);
                    // The 1-bit depth has no room for a value between its ends, so v is the
                    // extreme itself: 1 for the maximum, 0 for the minimum. Otherwise v stays off
                    // both 0 and the top, which leaves at least one smaller value for the
                    // maximum's background and one larger for the minimum's.
                    int v = depth == VEK_DEPTH_1U ? !isMin : nlfRandomInt(&nlft, 1, top - 1);
                    // The minimum's kernel stays smaller than the image in both directions; the
                    // maximum's may be as large. A 2 x 2 image therefore gets no kernel in the
                    // minimum test, since the smallest is 2.
                    int rowTop = min2(p[S_NROWMAX], isMin ? h - 1 : h);
                    int colTop = min2(p[S_NCOLMAX], isMin ? w - 1 : w);
                    for (r.nRows = p[S_NROWMIN]; r.nRows <= rowTop; r.nRows++)
                        for (r.nCols = p[S_NCOLMIN]; r.nCols <= colTop; r.nCols++) {
                            size_t count = (size_t)nch * w * h;
                            // The background is strictly above v for the minimum and strictly
                            // below it for the maximum, so only a planted cell can supply v.
                            for (size_t i = 0; i < count; i++)
                                nlfBufSet(srcBuffer, depth, i,
                                          isMin ? nlfRandomInt(&nlft, v + 1, top)
                                                : nlfRandomInt(&nlft, 0, v - 1));
                            // With nRows = 3 and h = 8 the planted rows are 0, 3 and 6, so three
                            // rows in succession always hold one of them. The same goes for
                            // columns, which puts a planted cell in each kernel that lies inside
                            // the image.
                            for (int c = 0; c < nch; c++)
                                for (int y = 0; y < h; y += r.nRows)
                                    for (int x = 0; x < w; x += r.nCols)
                                        nlfBufSet(srcBuffer, depth, bufAt(w, h, c, y, x), v);
                            // The maximum test does not wrap its borders. Instead the last row
                            // repeats row 0 and then the last column repeats column 0, so both
                            // ends carry planted cells, the bottom right corner included. A kernel
                            // hanging over the bottom or right edge still covers that last row or
                            // column and so finds v.
                            if (!isMin)
                                for (int c = 0; c < nch; c++) {
                                    for (int x = 0; x < w; x++)
                                        nlfBufSet(srcBuffer, depth, bufAt(w, h, c, h - 1, x),
                                                  nlfBufGet(srcBuffer, depth, bufAt(w, h, c, 0, x)));
                                    for (int y = 0; y < h; y++)
                                        nlfBufSet(srcBuffer, depth, bufAt(w, h, c, y, w - 1),
                                                  nlfBufGet(srcBuffer, depth, bufAt(w, h, c, y, 0)));
                                }
                            nlfWriteImage(srcImage, srcBuffer, depth, r.order);
                            // The anchor is the middle cell, rounded up for even sides: 1 for both
                            // 2 and 3.
                            r.ax = r.nCols / 2;
                            r.ay = r.nRows / 2;
                            // Must come before threeCases, because makeTile copies the border
                            // modes from srcImage.
                            if (isMin) wrapBorders(srcImage);
                            // The tile sides are bounded by the image as well as by the typed
                            // maxima. An image smaller than the first tile side runs no case and
                            // adds nothing to nlftCompared.
                            for (r.ht = p[S_HTMIN]; r.ht <= min2(h, p[S_HTMAX]); r.ht += hstep)
                                for (r.wt = p[S_WTMIN]; r.wt <= min2(w, p[S_WTMAX]);
                                     r.wt += wstep) {
                                    int result;
                                    if (!threeCases(&r, isMin ? nlfFilters[1] : nlfFilters[0],
                                                    checkAll, v, extremeTitles[isMin], vname,
                                                    &result))
                                        return result;
                                }
                        }
                    // makeSet overwrites the slots, so without this each new size would leak the
                    // previous set.
                    nlftFreeImages();
                }
    return nlftEnd(table, 18, p);
}

static int t_maxfilter_tile(intptr_t depth) { return plantedExtremeTile((int)depth, 0); }
static int t_minfilter_tile(intptr_t depth) { return plantedExtremeTile((int)depth, 1); }

/* ---- Planted median ---------------------------------------------------- */

/* medianv at every anchor position of a complete block. */
static int checkMedian(const NlftRun* r, int64_t v)
{
    // Integer division drops the incomplete blocks at the end: h = 10 with nRows = 3 gives rows =
    // 9. With ay = 1 the rows checked are 1, 4 and 7, whose kernels start at rows 0, 3 and 6 and
    // so each cover exactly one block. Elsewhere a kernel may hold no planted cell or several, so
    // nothing is expected there.
    int rows = (r->h / r->nRows) * r->nRows, cols = (r->w / r->nCols) * r->nCols;
    int ok = 1;
    for (int c = 0; c < dstImage->nChannels; c++)
        for (int y = r->ay; y < min2(rows, dstImage->height); y += r->nRows)
            for (int x = r->ax; x < min2(cols, dstImage->width); x += r->nCols)
                if (nlfGetElem(dstImage, r->depth, r->order, c, y, x) != v) ok = 0;
    return ok;
}

static const char* const medianTitles[3] = {"error for src - tile, dst - notiled\n",
                                            "error for src - notile, dst - tiled\n",
                                            "error for src - tile, dst - tiled\n"};

static int t_medianfilter2_tile(intptr_t arg)
{
    const int depth = (int)arg;
    int p[12];
    nlftResetImages();
    if (!nlfReadParams(medianParams, 12, p, 0) || !tilesUsable(medianParams, p, M_WTMIN, M_HTMIN))
        return -1;
    nlftCompared = 0;
    if (depth == VEK_DEPTH_1U) p[M_NCHMAX] = 1;
    const int wstep = 8 * p[M_WTPOW], hstep = 8 * p[M_HTPOW];
    const int w = p[M_W], h = p[M_H];
    // The kernel stays smaller than the image in both directions. With the default maxima of 3 the
    // kernels are 2 x 2 and 3 x 3.
    const int rowTop = min2(p[M_NROWMAX], h - 1), colTop = min2(p[M_NCOLMAX], w - 1);
    NlftRun r = {};
    r.depth = depth;
    r.w = w;
    r.h = h;
    for (r.order = 0; r.order < 2; r.order++)
        for (r.nch = p[M_NCHMIN]; r.nch <= p[M_NCHMAX]; r.nch++) {
            const int nch = r.nch;
            if (!makeSet(depth, nch, r.order, w, h, NULL, NULL)) return noMemory(nch, w, h);
            int v;
            switch (depth) {
            case VEK_DEPTH_1U: v = 1; break;
            // Staying one away from both ends leaves room for lower and higher neighbours, and for
            // the 32-bit depth it keeps v - 1 and v + 1 from overflowing int.
            case VEK_DEPTH_8S: case VEK_DEPTH_16S: case VEK_DEPTH_32S:
                v = nlfRandomInt(&nlft, depthBottom(depth) + 1, depthTop(depth) - 1); break;
            default: v = nlfRandomInt(&nlft, 1, depthTop(depth) - 1); break;
            }
            // Cells with an even x + y get values below v and the others values above it. A block
            // of even sides then has as many low as high cells, and one of odd sides has one more
            // of the kind at its corners.
            for (int c = 0; c < nch; c++)
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++)
                        nlfBufSet(auxBuffer, depth, bufAt(w, h, c, y, x),
                                  (x + y) % 2 == 0
                                      ? nlfRandomInt(&nlft, depthBottom(depth), v - 1)
                                      : nlfRandomInt(&nlft, v + 1, depthTop(depth)));
            /* Even kernels on tiles (the planted cell bottom-left of each
               block), then odd kernels on plain images (top-left). */
            for (int odd = 0; odd < 2; odd++)
                for (r.nRows = 2 + odd; r.nRows <= rowTop; r.nRows += 2)
                    for (r.nCols = 2 + odd; r.nCols <= colTop; r.nCols += 2) {
                        size_t count = (size_t)nch * w * h;
                        // Planting destroys background cells, so each kernel size starts again
                        // from the untouched checkerboard in auxBuffer.
                        memcpy(srcBuffer, auxBuffer, count * nlfElemSize(depth));
                        for (int c = 0; c < nch; c++)
                            for (int y = odd ? 0 : r.nRows - 1; y < h; y += r.nRows)
                                for (int x = 0; x < w; x += r.nCols)
                                    nlfBufSet(srcBuffer, depth, bufAt(w, h, c, y, x), v);
                        nlfWriteImage(srcImage, srcBuffer, depth, r.order);
                        wrapBorders(srcImage);
                        // Each cell of the kernel serves as anchor in turn. The source stays the
                        // same; only the pixels that checkMedian looks at move with the anchor.
                        for (r.ay = 0; r.ay < r.nRows; r.ay++)
                            for (r.ax = 0; r.ax < r.nCols; r.ax++) {
                                if (odd) {
                                    vekMedianFilter(srcImage, dstImage, r.nCols, r.nRows, r.ax,
                                                    r.ay);
                                    if (!checkMedian(&r, v))
                                        return plantedFail(&r, NULL, "medianv", v, 0);
                                    nlftCompared++;
                                    // Odd kernels skip the tile loops, so each anchor counts as
                                    // one comparison.
                                    continue;
                                }
                                for (r.ht = p[M_HTMIN]; r.ht <= min2(h, p[M_HTMAX]); r.ht += hstep)
                                    for (r.wt = p[M_WTMIN]; r.wt <= min2(w, p[M_WTMAX]);
                                         r.wt += wstep) {
                                        int result;
                                        if (!threeCases(&r, nlfFilters[2], checkMedian, v,
                                                        medianTitles, "medianv", &result))
                                            return result;
                                    }
                            }
                        // Keeps a later kernel from passing on results left by this one.
                        nlfZeroImage(dstImage, depth, r.order);
                    }
            nlftFreeImages();
        }
    return nlftEnd(medianParams, 12, p);
}

/* ---- Tiled against plain ------------------------------------------------ */

typedef struct {
    // In case 3 wt and ht of the run count the destination's tiles, while the source's sizes stay
    // in wt2 and ht2.
    NlftRun r;
    int wt2, ht2;   /* the enclosing case-2 tile size of case 3 */
} NlftAllRun;

// Walks the full width and height even when the images have ROIs, so pixels outside the
// destination ROI must agree too. That is why dstImage2 is blanked before each use.
static int sameImages(int depth, int order)
{
    int ok = 1;
    for (int c = 0; c < dstImage->nChannels; c++)
        for (int y = 0; y < dstImage->height; y++)
            for (int x = 0; x < dstImage->width; x++)
                if (nlfGetElem(dstImage, depth, order, c, y, x) !=
                    nlfGetElem(dstImage2, depth, order, c, y, x))
                    ok = 0;
    return ok;
}

// The cases are numbered differently from the planted tests: here case 1 has the tiled destination
// and case 2 the tiled source.
static const char* const allTitles[3] = {"\n case src notiled, dst tiled ",
                                         "\n case src tiled, dst notiled ",
                                         "\n case src tiled, dst tiled "};

static int allFail(const NlftAllRun* a, int kase)
{
    const NlftRun* r = &a->r;
    tstWrite(NLF_ERR, "error ");
    tstWrite(NLF_ERR, "%s", allTitles[kase - 1]);
    tstWrite(NLF_ERR, "\n  nRows=%2d nCols=%2d  anchorX=%2d anchorY=%2d\n", r->nRows, r->nCols,
             r->ax, r->ay);
    tstPause(NULL, "Press key to continue");
    // The plain reference comes first and the result under check second.
    nlfDumpImages(dstImage, dstImage2, r->depth, r->order);
    nlftFreeImages();
    tstWrite(NLF_ERR, "%s", allTitles[kase - 1]);
    tstWrite(NLF_ERR, "\n nChannels=%2d,width=%3d,height=%3d\n", r->nch, r->w, r->h);
    if (kase == 1) tstWrite(NLF_ERR, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", r->wt, r->ht);
    if (kase == 2) tstWrite(NLF_ERR, "\n widthtile_src=%3d,heighttile_src=%3d\n", r->wt, r->ht);
    if (kase == 3) {
        tstWrite(NLF_ERR, "\n widthtile_src=%3d,heighttile_src=%3d\n", a->wt2, a->ht2);
        tstWrite(NLF_ERR, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", r->wt, r->ht);
    }
    tstWrite(NLF_ERR, " nRows=%2d nCols=%2d  anchorX=%2d anchorY=%2d\n", r->nRows, r->nCols,
             r->ax, r->ay);
    tstPause(NULL, "Press key to continue");
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", r->nch, r->w, r->h);
}

// Sides grow by a sum without ROIs and by a product with them, which keeps the ROI runs short.
// With factor 8 and a maximum of 32, the sum gives 8, 16, 24, 32 and the product only 8, since the
// next is 64. The factor is at least 8, so both kinds of loop end, and both keep sides that are
// multiples of 8.
static int nextTile(int side, int factor, int multiply)
{
    return multiply ? side * factor : side + factor;
}

/* A tiled destination from dstImage2 at the run's tile size, filtered from
   src, read back into dstImage2 and compared; 1 when equal. */
static int tiledDst(NlftAllRun* a, NlfFilter f, const VekImage* src, int kase, int* result)
{
    NlftRun* r = &a->r;
    // dstImage2 must be blank here, because the tiled destination starts as its copy and the
    // comparison includes pixels the filter did not write.
    if (!makeTile(&dstImage_tile, "dstImage_tile", dstImage2, r->wt, r->ht)) {
        *result = tileRefused(r->wt, r->ht);
        return 0;
    }
    f(src, dstImage_tile, r->nCols, r->nRows, r->ax, r->ay);
    // Replaces dstImage2 itself; dstImage, the reference, is left alone.
    if (!readBack(&dstImage2, dstImage_tile)) {
        *result = noMemory(r->nch, r->w, r->h);
        return 0;
    }
    if (!sameImages(r->depth, r->order)) {
        *result = allFail(a, kase);
        return 0;
    }
    // Restores the blank state for the next tile size or case. auxBuffer is all 0 in this test.
    nlfWriteImage(dstImage2, auxBuffer, r->depth, r->order);
    dropTile(&dstImage_tile, "dstImage_tile");
    nlftCompared++;
    return 1;
}

/* One image size (and ROI size): every kernel, the three cases. */
static int allKernels(NlftAllRun* a, const int* p, NlfFilter f, int multiply, int* result)
{
    NlftRun* r = &a->r;
    const int wf = 8 * p[S_WTPOW], hf = 8 * p[S_HTPOW];
    // The tiles are bounded by the image, not by the ROI, and so are the kernels below. A 3 x 3
    // kernel therefore also runs on a ROI of 1 x 1.
    const int htTop = min2(r->h, p[S_HTMAX]), wtTop = min2(r->w, p[S_WTMAX]);
    for (r->nRows = p[S_NROWMIN]; r->nRows <= min2(p[S_NROWMAX], r->h); r->nRows++)
        for (r->nCols = p[S_NCOLMIN]; r->nCols <= min2(p[S_NCOLMAX], r->w); r->nCols++) {
            r->ax = r->nCols / 2;
            r->ay = r->nRows / 2;
            // The plain run gives the reference for this kernel. dstImage must not be written
            // again until the next kernel, since all three cases compare with it.
            f(srcImage, dstImage, r->nCols, r->nRows, r->ax, r->ay);
            if (multiply) nlfWriteImage(dstImage2, auxBuffer, r->depth, r->order);
            for (r->ht = p[S_HTMIN]; r->ht <= htTop; r->ht = nextTile(r->ht, hf, multiply))
                for (r->wt = p[S_WTMIN]; r->wt <= wtTop; r->wt = nextTile(r->wt, wf, multiply))
                    if (!tiledDst(a, f, srcImage, 1, result)) return 0;
            // With the default steps a 28 x 28 image without ROIs has sides 8, 16 and 24, so nine
            // tile sizes: nine comparisons in case 1, nine in case 2 and 81 in case 3, where each
            // source size meets each destination size.
            for (a->ht2 = p[S_HTMIN]; a->ht2 <= htTop; a->ht2 = nextTile(a->ht2, hf, multiply))
                for (a->wt2 = p[S_WTMIN]; a->wt2 <= wtTop;
                     a->wt2 = nextTile(a->wt2, wf, multiply)) {
                    // makeTile, tileRefused and the case 2 report read the sizes from r. The case
                    // 3 loops then use the same fields as counters, so the outer loops must count
                    // in wt2 and ht2.
                    r->wt = a->wt2;
                    r->ht = a->ht2;
                    if (!makeTile(&srcImage_tile, "srcImage_tile", srcImage, r->wt, r->ht)) {
                        *result = tileRefused(r->wt, r->ht);
                        return 0;
                    }
                    f(srcImage_tile, dstImage2, r->nCols, r->nRows, r->ax, r->ay);
                    if (!sameImages(r->depth, r->order)) {
                        *result = allFail(a, 2);
                        return 0;
                    }
                    nlftCompared++;
                    // Case 2 wrote its result straight into dstImage2, so it is blanked before
                    // case 3 makes tiled destinations from it.
                    nlfWriteImage(dstImage2, auxBuffer, r->depth, r->order);
                    for (r->ht = p[S_HTMIN]; r->ht <= htTop; r->ht = nextTile(r->ht, hf, multiply))
                        for (r->wt = p[S_WTMIN]; r->wt <= wtTop;
                             r->wt = nextTile(r->wt, wf, multiply))
                            if (!tiledDst(a, f, srcImage_tile, 3, result)) return 0;
                    dropTile(&srcImage_tile, "srcImage_tile");
                }
        }
    return 1;
}

// Compares one filter at one depth with its own plain run, on random sources. n picks the pair
// from nlfVariants, and withRoi also selects the multiplying tile steps.
static int allFilterTile(int n, int withRoi)
{
    int p[22];
    const int depth = nlfVariants[n].depth;
    const NlfFilter f = nlfFilters[nlfVariants[n].filter];
    // The offsets are read only with ROIs; without them p[18] to p[21] stay unset and must not be
    // used.
    if (!nlfReadParams(allParams, withRoi ? 22 : 18, p, withRoi)
        || !tilesUsable(allParams, p, S_WTMIN, S_HTMIN))
        return -1;
    nlftCompared = 0;
    if (depth == VEK_DEPTH_1U) p[S_NCHMAX] = 1;
    nlftResetImages();
    NlftAllRun a = {};
    NlftRun* r = &a.r;
    r->depth = depth;
    for (r->order = 0; r->order < 2; r->order++)
        for (r->nch = p[S_NCHMIN]; r->nch <= p[S_NCHMAX]; r->nch++)
            for (r->w = p[S_WMIN]; r->w <= p[S_WMAX]; r->w += p[S_WSTEP])
                for (r->h = p[S_HMIN]; r->h <= p[S_HMAX]; r->h += p[S_HSTEP]) {
                    const int w = r->w, h = r->h, nch = r->nch;
                    /* Without ROIs a single pass with no records. */
                    int wrTop = withRoi ? w - max2(p[S_XSRC], p[S_XDST]) : 1;
                    // The larger offset is taken off so that the ROI fits in both images. With w =
                    // 8 and x offsets 1 and 0 the widths run 1, 4, 7, and 1 + 7 just reaches the
                    // edge. An offset as large as the image leaves no pass.
                    int hrTop = withRoi ? h - max2(p[S_YSRC], p[S_YDST]) : 1;
                    for (int wr = 1; wr <= wrTop; wr += 3)
                        for (int hr = 1; hr <= hrTop; hr += 3) {
                            if (withRoi) {
                                // Both ROIs have the same size but may lie at different places.
                                // They are set before makeSet, which hands their addresses to the
                                // images.
                                vekSetROI(&srcROI, 0, p[S_XSRC], p[S_YSRC], wr, hr);
                                vekSetROI(&dstROI, 0, p[S_XDST], p[S_YDST], wr, hr);
                            }
                            if (!makeSet(depth, nch, r->order, w, h, withRoi ? &srcROI : NULL,
                                         withRoi ? &dstROI : NULL))
                                return noMemory(nch, w, h);
                            size_t count = (size_t)nch * w * h;
                            // The whole range of the depth is used, ends included, since the
                            // expected result comes from the plain run and not from a planted
                            // value.
                            for (size_t i = 0; i < count; i++)
                                nlfBufSet(srcBuffer, depth, i,
                                          nlfRandomInt(&nlft, depthBottom(depth),
                                                       depthTop(depth)));
                            nlfWriteImage(srcImage, srcBuffer, depth, r->order);
                            int result;
                            // On failure allKernels has already freed the images and recorded the
                            // result, so it is only passed on.
                            if (!allKernels(&a, p, f, withRoi, &result)) return result;
                            nlftFreeImages();
                        }
                }
    return nlftEnd(allParams, withRoi ? 22 : 18, p);
}

static int t_allfilter_tile(intptr_t n) { return allFilterTile((int)n, 0); }
static int t_allfilter_tileRoi(intptr_t n) { return allFilterTile((int)n, 1); }

/* ---- Registration ------------------------------------------------------ */

/* Texts of the records, which keep pointers to them. */
static char nlftTexts[54][48];
// Indexed by variant, so the runs with and without ROIs share these: the second registration
// writes the same text into the same place.
static char nlftDescriptions[18][48];
// One registration pass uses all 54 texts: two sets of 18 variants and three sets of 6 depths. The
// index wraps at 54, so a further test added without enlarging the array would overwrite a text
// that an earlier record still points at.
static int nlftTextCount;

static void regDepths(const char* func, TstBodyArg body, const char* bodyName, int line)
{
    for (int k = 0; k < 6; k++) {
        char* text = nlftTexts[nlftTextCount++ % 54];
        snprintf(text, sizeof nlftTexts[0], "%s(%s)", bodyName, nlfDepthName(nlftDepths[k]));
        // The body takes an argument, so its pointer is stored under another function type. It
        // must be converted back to TstBodyArg before it is called. The line number is that of the
        // registering function, not of this loop.
        tstRegisterTestArg(func, func, "Algorithm", (TstBody)(void (*)(void))body, nlftDepths[k],
                           text, __FILE__, line, 1);
    }
}

static void regVariants(TstBodyArg body, const char* bodyName, int line)
{
    for (int n = 0; n < 18; n++) {
        const char* func = nlfFilterNames[nlfVariants[n].filter];
        char* text = nlftTexts[nlftTextCount++ % 54];
        snprintf(nlftDescriptions[n], sizeof nlftDescriptions[n], "%s %s", func,
                 nlfDepthName(nlfVariants[n].depth));
        // The text carries the variant number, which is also the argument the body gets; the
        // readable filter and depth are in the description.
        snprintf(text, sizeof nlftTexts[0], "%s(%d)", bodyName, n);
        tstRegisterTestArg(func, nlftDescriptions[n], "Algorithm", (TstBody)(void (*)(void))body,
                           n, text, __FILE__, line, 1);
    }
}

static void tstRegAllFilterTile(void)
{
    regVariants(t_allfilter_tile, "t_allfilter_tile", __LINE__);
}

static void tstRegAllFilterTileRoi(void)
{
    regVariants(t_allfilter_tileRoi, "t_allfilter_tileRoi", __LINE__);
}

static void tstRegMaxFilterTile(void)
{
    regDepths("vekMaxFilter", t_maxfilter_tile, "t_maxfilter_tile", __LINE__);
}

static void tstRegMinFilterTile(void)
{
    regDepths("vekMinFilter", t_minfilter_tile, "t_minfilter_tile", __LINE__);
}

static void tstRegMedianFilter2Tile(void)
{
    regDepths("vekMedianFilter", t_medianfilter2_tile, "t_medianfilter2_tile", __LINE__);
}

// The texts are handed out in the order of these calls: 0 to 35 for the variants, then six each
// for maximum, minimum and median.
void tstRegCnanlft(void)
{
    tstRegAllFilterTile();
    tstRegAllFilterTileRoi();
    tstRegMaxFilterTile();
    tstRegMinFilterTile();
    tstRegMedianFilter2Tile();
}
