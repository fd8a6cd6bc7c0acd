/*
 * cnakit.h - the kit of the consistency tests on tiled images (copy,
 * exchange, set, rotate and zoom): random values of a depth's range, value
 * buffers written into plain images, border settings carried to a tiled
 * twin, a side-by-side dump of two images, the release of a test's
 * images and buffers, the walk over a body's cases and the registration of
 * a body once per depth.
 *
 * Each test file keeps one CnaState of its own, made with its file's form
 * (CNA_FORM_*): the form says how many image slots the file uses, whether
 * it has tiled twins, how its dump prints and how its release goes.  The
 * state lives from one run of a body to the next; every body resets it
 * with cnaClearTestState before use.
 *
 * A value buffer holds channel c, row y, column x at
 * (c * height + y) * width + x, whatever the image's data order: one byte
 * for 1u (0 clear, anything else set) and the 8-bit depths, two for the
 * 16-bit ones, four for 32s.  The kit addresses the whole image through
 * imageData, widthStep, width, height and nChannels only: ROI, tiles and
 * alignment are not consulted.  pixelOrder is non-zero for pixel-ordered
 * images; the bodies pass the index of their data-order pass (plane
 * first).
 */
#ifndef CNAKIT_H
#define CNAKIT_H

#include <stddef.h>
#include <stdint.h>

#include "vek.h"
#include "tstread.h"

/* The files' forms; they differ only as the comments say. */
enum {
    CNA_FORM_COPY,      /* cnacopy, cnaset: 3 slots */
    CNA_FORM_EXCH,      /* cnaexch: 4 slots */
    CNA_FORM_ROTAT,     /* cnarotat: 3 slots; buffers freed before the twins,
                           stops at a twin left open and returns 0 */
    CNA_FORM_ZOOM,      /* cnazoom: 3 slots; 8u dumped in decimal */
    CNA_FORM_ROT1,      /* cnarot1: 4 slots, no twins */
    CNA_FORM_ZOO1,      /* cnazoo1: 4 slots, no twins; 8u in decimal and
                           headers of its own */
    CNA_FORMS
};

typedef struct {
    int form;
    VekImage* image[4];         /* the file's plain images, slot order */
    VekImage* srcImage_tile;
    VekImage* dstImage_tile;
    void* srcValues;
    void* dstValues;
    int seeded;                 /* set by the file's first draw; never reset */
} CnaState;

/* The two data orders of the bodies' outer pass: plane, then pixel. */
extern const int cnaDataOrders[2];

/* Bytes of a buffer element: 1 for 1u and the 8-bit depths, 2, 4; 0 for a
   depth the kit does not handle (32f). */
int cnaElemSize(int depth);
/* The range the bodies draw a depth's values from. */
void cnaDepthRange(int depth, int* low, int* high);

void cnaCopyBorders(const VekImage* from, VekImage* to);

/* The next integer of [low, high]: the file's first draw seeds the suite's
   generator from the clock, so values differ from run to run. */
int cnaRandomInt(CnaState* state, int low, int high);
/* The value of [low, high] that the generator's value r (0..32767) gives,
   in single precision; non-negative values round half up, negative ones
   are truncated, and the result never leaves the range. */
int cnaRandomFrom(int low, int high, int r);

/* Element (c, y, x) of the whole image (1u: its bit). */
int64_t cnaGetElem(const VekImage* image, int depth, int pixelOrder, int c, int y, int x);
void cnaPutElem(VekImage* image, int depth, int pixelOrder, int c, int y, int x, int64_t v);
int64_t cnaBufGet(const void* values, int depth, size_t index);
void cnaBufSet(void* values, int depth, size_t index, int64_t v);

/* Every element of the buffer into the image; 1u leaves the row's other
   bits alone; a depth the kit does not handle writes nothing. */
void cnaFillImage(VekImage* image, const void* values, int depth, int pixelOrder);
/* 1 when every element of ref's channels, rows and columns equals the one
   of image at the same place, each addressed through its own header. */
int cnaSameImages(const VekImage* ref, const VekImage* image, int depth, int pixelOrder);
/* The two images side by side, channel by channel, a pause after each. */
void cnaDumpChannels(const CnaState* state, const VekImage* left, const VekImage* right,
                     int depth, int pixelOrder);

/* Releases what the state holds and resets it; 1, or (CNA_FORM_ROTAT) 0
   when a twin was left with an open tile. */
int cnaFreeTestImages(CnaState* state);
/* Forgets what the state holds without releasing it (keeps the form and
   the seeded flag). */
void cnaClearTestState(CnaState* state);

/* A zero-filled "RGB" image of the case's data order (pass 0 plane, 1 pixel),
   dword rows, with the given ROI record; null when the library gives none. */
VekImage* cnaMakeCaseImage(int nch, int depth, int pass, int w, int h, VekROI* roi);

/* The next tile side: the whole-image bodies step by addition of 8 x pow,
   the ROI bodies by multiplication. */
int cnaNextSide(int side, int pow, int roiBody);

/* The ends of a body that cannot go on: no tiled twin for tw x th tiles (the
   tile store takes only sides that are multiples of 8), or no memory for its
   images. Both free the state's images and return TST_FAIL with a line. */
int cnaNoTwin(CnaState* state, int tw, int th);
int cnaNoMemory(CnaState* state, int nch, int w, int h);

/* Replaces a plain work image (header and data) by the plain image made back
   from its tiled twin; null when the copy could not be made. The copy gets a
   ROI record of its own while the work image shares the body's record: the
   copy's is deleted and the shared one kept, so no record is lost. */
void cnaPlainFromTwin(VekImage** plain, const VekImage* twin);

/* Deletes a tiled twin when it is set, reporting "not delete" and pausing
   when a tile was left open, and sets it to null. 0 when a tile was open. */
int cnaDeleteTwin(VekImage** twin, const char* name);

/* One parameter a body reads: its name, default, help, the bound below
   which it is asked again, and what it feeds (TST_REACH_*), which refuses
   values that the body's loops or images cannot reach. */
typedef TstBoundParam CnaParam;

/* The first n parameters of the table into values, in table order, for
   images of samples of sampleBytes; roi: the tile sides grow by
   multiplication. 1 when all were read, 0 when a read gave none. */
int cnaReadParamTable(int* values, const CnaParam* table, int n, int sampleBytes, int roi);
/* The same for a whole-image body of the given depth: 1u images have one
   channel, so values[nchMax] is then set to 1. */
int cnaReadDepthParams(int* values, const CnaParam* table, int n, int depth, int nchMax);

/* The parameters of the copy, exchange and set bodies, in reading order:
   the whole-image bodies read the first CNA_TILE_PARAMS, the ROI bodies
   all CNA_ROI_PARAMS. */
enum {
    CNA_WMIN, CNA_WMAX, CNA_WSTEP, CNA_HMIN, CNA_HMAX, CNA_HSTEP, CNA_NCHMIN, CNA_NCHMAX,
    CNA_WTILEMIN, CNA_WTILEMAX, CNA_POW_WTILE, CNA_HTILEMIN, CNA_HTILEMAX, CNA_POW_HTILE,
    CNA_TILE_PARAMS,
    CNA_XSRC = CNA_TILE_PARAMS, CNA_YSRC, CNA_XDST, CNA_YDST,
    CNA_ROI_PARAMS
};
/* 1 when the first n were read, 0 when a read gave none (the body then
   returns TST_UNDEF). More than CNA_TILE_PARAMS: a ROI body. */
int cnaReadParams(int* values, int n);

/* The loops of a body over data order (pass 0 plane, 1 pixel), channels,
   widths and heights, run through the caller's own variables.  With roi,
   each size is run once per ROI size: widths from rwFirst and heights from
   rhFirst, both in steps of 3, as long as the ROI fits at the larger of the
   two offsets; the ROI records that are set get the ROI at their offsets
   before each run. */
typedef struct {
    int *pass, *nch, *w, *h;
    int *rw, *rh;                   /* null: the walk's own */
    int nchMin, nchMax, wMin, wMax, wStep, hMin, hMax, hStep;
    int roi;
    int xs, ys, xd, yd;
    int rwFirst, rhFirst;
    VekROI* srcROI;                 /* null: not set */
    VekROI* dstROI;
    int (*run)(void* ctx, int roi);
    void* ctx;
} CnaWalk;
/* TST_OK after every run, else the first result that is not. */
int cnaWalkCases(const CnaWalk* walk);

/* The walk of the copy, exchange and set bodies over their parameters
   (CNA_*, the offsets only with roi), ROI sides from 1, through the given
   case variables; no ROI record is set until the caller sets one. */
CnaWalk cnaParamWalk(const int* p, int roi, int* pass, int* nch, int* w, int* h,
                     int (*run)(void* ctx, int roi), void* ctx);

/* One size case of the copy and zoom bodies on slots 0 (source), 1
   (reference) and 2 (destination) of the state: value buffers, the three
   images (the ROI records on them with roi), random source values, the
   plain operation into the reference, then case A (plain source into a
   tiled destination of each tile size), and for each source tile size
   case B (tiled source into the plain destination) and case C (into a
   tiled destination of each tile size).  The tile sides run through the
   caller's variables; fail reports a difference (which: 0 A, 1 B, 2 C)
   and gives the result.  TST_OK, with the state's images freed, when every
   case was the same. */
typedef struct {
    CnaState* state;
    int depth, pass, nch, w, h, roi;
    VekROI* srcROI;
    VekROI* dstROI;
    int wTileMin, wTileMax, powWTile, hTileMin, hTileMax, powHTile;
    int *tws, *ths, *tw, *th;
    void (*op)(const VekImage* src, VekImage* dst, void* ctx);
    int (*same)(void* ctx);
    int (*fail)(void* ctx, int which);
    void* ctx;
} CnaTiledCase;
int cnaRunTiledCase(const CnaTiledCase* t);

/* The end of a body: with r TST_OK, frees the state's images and reports
   the body ok; else r, the state left as it is. */
int cnaEndBody(CnaState* state, int r);

/* Makes the body's source and destination ROI records that are not made
   yet, both (0, 0, 1 x 1); 1 when both exist. */
int cnaMakeRois(VekROI** src, VekROI** dst);

/* Registers body once per depth of depths, as "<bodyName>(<depth name>)"
   kept in texts[i], under func with the description desc, from the given
   file and line; with lastOwn, the last record takes lastDesc when it is
   set. */
typedef struct {
    const char* func;
    const char* desc;
    const char* lastDesc;
    const int* depths;
    int nDepths;
    const char* file;
} CnaRegs;
void cnaRegDepths(const CnaRegs* regs, int (*body)(intptr_t), const char* bodyName, int line,
                  char (*texts)[40], int lastOwn);
/* A whole-image body and then its ROI body (the one lastOwn), the ROI
   body's texts after the whole-image body's. */
typedef struct {
    int (*body)(intptr_t);
    const char* name;
    int line;
} CnaBodyRef;
void cnaRegTileBodies(const CnaRegs* regs, CnaBodyRef whole, CnaBodyRef roi, char (*texts)[40]);

#endif
