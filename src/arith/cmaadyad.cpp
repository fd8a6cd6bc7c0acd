/*
 * cmaadyad.cpp - algorithm tests of the library's arithmetic and logic on
 * two source images: sum, difference, product, and, or, xor.
 *
 * One body serves all six functions. It walks depth, data order, tiling,
 * masks and 24 layouts of the two sources and the destination (ROIs
 * reaching past the image, channels of interest, alpha channels, images of
 * different sizes and channel counts, a single row or column), builds the
 * three images from definitions, runs the library and the suite's
 * reference on untiled copies, and compares the whole destinations:
 * elements that no ROI or mask selects must keep their prior content.
 */
#include "tst.h"
#include "tstreg.h"
#include "cmaawalk.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "cm_in.h"
#include "cm_indef.h"
#include "cm_algo.h"
#include "cm_cmp.h"
#include "cm_print.h"
#include "cm_ref.h"
#include "cm_show.h"
#include "cmdshow.h"
#include "cmaacase.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* The demonstration display's: shows an image as its flags say. */

/* ---- Module state ---------------------------------------------------------- */

#define DYAD_PICTURE_SIZE 256
#define DYAD_DEF_SIZE     1024
// Must equal the number of rows below, since aaWalkLayouts gets it as the case count and
// dyadPrepareCase indexes dyadCases with the case number unchecked.
#define DYAD_CASES        24

/* The pictures and the autoData answer are the defaults of the next run. */
static char dyadPictureA[DYAD_PICTURE_SIZE] = "jaehne";
static char dyadPictureB[DYAD_PICTURE_SIZE] = "band";
static int dyadAutoData = 1;

// Set by t_AlgoDyadic on each run, before a data set is prepared. The list starts with a comma, as
// aaOperandsAgree expects, and dyadDepthEntries counts its names.
static const char* dyadDepthList;
static int dyadDepthEntries;
static const char* dyadDepthDefault;

// The images of the current data set. They are at file level because the call and reference
// functions take no arguments. This module owns them, and dyadFreeImages releases them and clears
// the pointers.
static VekImage* dyadSrcA;
static VekImage* dyadSrcB;
static VekImage* dyadDst;
// Untiled counterparts, made by dyadCheckCase just before the run; the reference functions work on
// these alone.
static VekImage* dyadSrcARef;
static VekImage* dyadSrcBRef;
static VekImage* dyadDstRef;
// Nonzero while a heading is due. aaWalkLayouts receives its address, and aaHeading clears it once
// the heading is printed.
static int dyadHeading;

/* ---- Layouts ----------------------------------------------------------------- */

typedef struct {
    // The layout strings hold neither depth nor data order; dyadPrepareCase puts those in front,
    // so one row serves every depth and both orders.
    const char* srcA;
    const char* srcB;
    const char* dst;
    // Mask fields, added only when the walk asks for masks. An empty string leaves that image
    // without one.
    const char* maskA;
    const char* maskB;
    const char* maskDst;
} DyadCase;

/* The blanks in "h=1 ," and "w=1 ," are part of the layouts. */
static const DyadCase dyadCases[DYAD_CASES] = {
    {"dword,w=55,h=52,nc=1,pict=band", "dword,w=55,h=52,nc=1,pict=band_v",
     "dword,w=55,h=52,nc=1,pict=mono_0",
     "mdw,mw=23,mh=33,maskPict=check_3_11", "", ""},
    {"qword,w=53,h=51,nc=1,pict=band", "qword,w=53,h=52,nc=1,pict=band_v",
     "qword,w=53,h=55,nc=1,pict=mono_0",
     "mdw,mw=70,mh=69,maskPict=check_3_11", "", ""},
    {"dword,w=54,h=52,nc=3,pict=band", "qword,w=54,h=53,nc=3,pict=band_v",
     "dword,w=56,h=1 ,nc=3,pict=mono_0",
     "mqw,mw=33,mh=23,maskPict=check_3_11,mrx=0", "", ""},
    {"qword,w=57,h=55,nc=1,pict=band", "qword,w=60,h=54,nc=1,pict=band_v",
     "dword,w=58,h=56,nc=1,pict=mono_0",
     "mqw,mw=69,mh=70,maskPict=check_3_11,mry=0", "", ""},
    {"dword,w=56,h=54,ac=4,pict=band", "qword,w=57,h=55,nc=3,pict=band_v",
     "qword,w=1 ,h=53,nc=3,pict=mono_0",
     "mdw,mw=23,mh=33,maskPict=check_3_11,mrw=17,mrh=21", "", ""},
    {"qword,w=58,h=53,nc=4,pict=band", "dword,w=53,h=57,ac=5,pict=band_v,rx=4,ry=4,rw=52,rh=54",
     "qword,w=56,h=54,nc=4,pict=mono_0",
     "mdw,mw=70,mh=69,maskPict=check_3_11,mrx=7,mry=11,mrw=37,mrh=44", "", ""},
    {"dword,w=58,h=53,nc=3,pict=band,rx=0,ry=0,rw=59,rh=52",
     "dword,w=58,h=53,nc=3,pict=band_v,rx=0,ry=0,rw=60,rh=53",
     "qword,w=58,h=53,ac=4,pict=mono_0,rx=0,ry=0,rw=58,rh=54",
     "mqw,mw=33,mh=23,maskPict=check_3_11,mrx=10,mry=12,mrw=17,mrh=21",
     "mdw,mw=23,mh=33,maskPict=check_11_3", ""},
    {"qword,w=61,h=52,nc=1,pict=band,rx=0,ry=1,rw=61,rh=51,rc=1",
     "dword,w=61,h=51,nc=1,pict=band_v,rx=0,ry=0,rw=63,rh=51,rc=1",
     "dword,w=61,h=54,nc=1,pict=mono_0,rx=0,ry=1,rw=62,rh=52",
     "mqw,mw=69,mh=70,maskPict=check_3_11,mrx=5,mry=9,mrw=80,mrh=13",
     "mdw,mw=70,mh=69,maskPict=check_11_3", ""},
    {"dword,w=59,h=50,ac=4,pict=band,rx=0,ry=1,rw=60,rh=52,rc=3",
     "dword,w=59,h=56,ac=4,pict=band_v,rx=0,ry=1,rw=59,rh=50,rc=2",
     "dword,w=59,h=55,ac=4,pict=mono_0,rx=0,ry=1,rw=61,rh=51,rc=1", "",
     "mqw,mw=33,mh=23,maskPict=check_11_3,mrx=2", ""},
    {"qword,w=52,h=57,nc=4,pict=band,rx=0,ry=1,rw=52,rh=53",
     "qword,w=52,h=59,nc=4,pict=band_v,rx=0,ry=3,rw=52,rh=53",
     "qword,w=52,h=58,nc=4,pict=mono_0,rx=0,ry=1,rw=52,rh=53", "",
     "mqw,mw=69,mh=70,maskPict=check_11_3,mry=1", ""},
    {"dword,w=57,h=56,nc=3,pict=band,rx=0,ry=3,rw=58,rh=52",
     "qword,w=57,h=57,nc=3,pict=band_v,rx=0,ry=4,rw=59,rh=51",
     "qword,w=57,h=54,nc=3,pict=mono_0,rx=0,ry=3,rw=57,rh=51", "",
     "mdw,mw=23,mh=33,maskPict=check_11_3,mrw=17,mrh=21", ""},
    {"qword,w=60,h=55,nc=1,pict=band,rx=3,ry=1,rw=54,rh=54",
     "qword,w=59,h=56,nc=1,pict=band_v,rx=5,ry=3,rw=54,rh=53,rc=1",
     "dword,w=56,h=57,nc=1,pict=mono_0,rx=1,ry=1,rw=54,rh=52,rc=1", "",
     "mdw,mw=70,mh=69,maskPict=check_11_3,mrx=7,mry=11,mrw=37,mrh=44", ""},
    {"dword,w=62,h=57,nc=4,pict=band,rx=6,ry=4,rw=56,rh=51,rc=2",
     "qword,w=56,h=54,nc=4,pict=band_v,rx=2,ry=4,rw=56,rh=52,rc=4",
     "dword,w=60,h=54,nc=4,pict=mono_0,rx=4,ry=4,rw=56,rh=51,rc=4", "",
     "mqw,mw=33,mh=23,maskPict=check_11_3,mrx=10,mry=12,mrw=17,mrh=21", ""},
    {"qword,w=59,h=52,nc=1,pict=band,rx=0,ry=1,rw=53,rh=50",
     "dword,w=61,h=54,nc=1,pict=band_v,rx=3,ry=2,rw=53,rh=50",
     "qword,w=60,h=53,nc=1,pict=mono_0,rx=8,ry=1,rw=52,rh=51", "",
     "mqw,mw=69,mh=70,maskPict=check_11_3,mrx=5,mry=9,mrw=80,mrh=13", ""},
    {"dword,w=59,h=56,nc=3,pict=band,rx=2,ry=3,rw=54,rh=52",
     "dword,w=61,h=54,nc=3,pict=band_v", "qword,w=60,h=55,nc=3,pict=mono_0", "",
     "mdw,mw=23,mh=33,maskPict=check_11_3,mrw=17,mrh=21",
     "mqw,mw=33,mh=23,maskPict=check,mrx=1"},
    {"qword,w=62,h=53,nc=4,pict=band,rc=4", "dword,w=58,h=55,nc=4,pict=band_v,rc=4",
     "dword,w=63,h=57,nc=4,pict=mono_0,rx=9,ry=3,rw=53,rh=49,rc=4", "",
     "mdw,mw=70,mh=69,maskPict=check_11_3,mrx=7,mry=11,mrw=37,mrh=44",
     "mqw,mw=69,mh=70,maskPict=check,mry=2"},
    {"dword,w=57,h=51,nc=1,pict=band,rx=0,ry=0,rw=32,rh=50",
     "dword,w=58,h=52,ac=2,pict=band_v,rx=3,ry=1,rw=32,rh=51",
     "dword,w=64,h=51,ac=2,pict=mono_0,rx=7,ry=0,rw=32,rh=50", "", "",
     "mdw,mw=23,mh=33,maskPict=check"},
    {"qword,w=58,h=52,ac=3,pict=band,rx=1,ry=1,rw=32,rh=51,rc=3",
     "qword,w=60,h=52,nc=2,pict=band_v,rx=2,ry=1,rw=32,rh=51,rc=1",
     "qword,w=63,h=51,ac=3,pict=mono_0,rx=6,ry=1,rw=32,rh=50,rc=3", "", "",
     "mdw,mw=70,mh=69,maskPict=check"},
    {"dword,w=59,h=53,ac=4,pict=band,rx=2,ry=0,rw=32,rh=52,rc=4",
     "qword,w=62,h=52,ac=4,pict=band_v,rx=1,ry=1,rw=32,rh=51,rc=4",
     "qword,w=62,h=52,nc=3,pict=mono_0,rx=5,ry=0,rw=32,rh=51,rc=3", "", "",
     "mdw,mw=23,mh=33,maskPict=check,mrw=17,mrh=21"},
    {"qword,w=60,h=51,ac=5,pict=band,rx=3,ry=1,rw=32,rh=50,rc=5",
     "qword,w=64,h=53,ac=5,pict=band_v,rx=0,ry=0,rw=32,rh=52,rc=5",
     "dword,w=61,h=52,ac=5,pict=mono_0,rx=4,ry=1,rw=32,rh=51,rc=5", "", "",
     "mdw,mw=70,mh=69,maskPict=check,mrx=7,mry=11,mrw=37,mrh=44"},
    {"dword,w=61,h=52,nc=1,pict=band,rx=4,ry=0,rw=32,rh=51,rc=1",
     "qword,w=63,h=53,nc=1,pict=band_v,rx=7,ry=0,rw=32,rh=52,rc=1",
     "dword,w=60,h=53,nc=1,pict=mono_0,rx=3,ry=0,rw=32,rh=52,rc=1",
     "mdw,mw=23,mh=33,maskPict=check_3_11", "",
     "mqw,mw=33,mh=23,maskPict=check,mrx=10,mry=12,mrw=17,mrh=21"},
    {"qword,w=62,h=53,nc=2,pict=band,rx=5,ry=1,rw=32,rh=52,rc=2",
     "dword,w=61,h=53,nc=2,pict=band_v,rx=5,ry=0,rw=32,rh=52,rc=1",
     "qword,w=59,h=53,nc=2,pict=mono_0,rx=2,ry=1,rw=32,rh=52,rc=1",
     "mdw,mw=70,mh=69,maskPict=check_3_11", "",
     "mqw,mw=69,mh=70,maskPict=check,mrx=5,mry=9,mrw=80,mrh=13"},
    {"dword,w=63,h=51,nc=3,pict=band,rx=6,ry=0,rw=32,rh=50,rc=3",
     "dword,w=59,h=51,nc=3,pict=band_v,rx=4,ry=1,rw=32,rh=51,rc=2",
     "qword,w=58,h=52,nc=3,pict=mono_0,rx=1,ry=0,rw=32,rh=50,rc=1",
     "mqw,mw=69,mh=70,maskPict=check_3_11,mry=3",
     "mqw,mw=33,mh=23,maskPict=check_11_3,mrx=10,mry=12,mrw=17,mrh=21",
     "mdw,mw=23,mh=33,maskPict=check,mrw=17,mrh=21"},
    {"qword,w=64,h=52,nc=4,pict=band,rx=7,ry=1,rw=32,rh=51,rc=1",
     "dword,w=57,h=51,nc=4,pict=band_v,rx=3,ry=1,rw=32,rh=51,rc=4",
     "dword,w=57,h=52,nc=4,pict=mono_0,rx=0,ry=1,rw=32,rh=50,rc=2",
     "mqw,mw=33,mh=23,maskPict=check_3_11,mrx=1",
     "mqw,mw=69,mh=70,maskPict=check_11_3,mrx=5,mry=9,mrw=80,mrh=13",
     "mdw,mw=70,mh=69,maskPict=check,mrx=7,mry=11,mrw=37,mrh=44"},
};

/* Tile fields of both sources and of the destination, in the order of the
   tiling list ",nn,nt,tn,tt": the first letter tiles the sources, the
   second the destination. */
static const char* const dyadSrcTiles[4] = {"", "", "tw=24,th=16", "tw=16,th=24"};
// In the last pair the sources and the destination have different tile shapes, tw=16,th=24 against
// tw=24,th=16, so their tile borders do not coincide.
static const char* const dyadDstTiles[4] = {"", "tw=16,th=24", "", "tw=24,th=16"};

/* ---- Library calls and references ---------------------------------------- */

static int callAdd(void) { vekAdd(dyadSrcA, dyadSrcB, dyadDst); return 1; }
// The constant 1 says only that the call was made; whether the product is right is judged later
// from dyadDst. The sources go in the same order as in refSubtract, which matters for a
// difference.
static int callSubtract(void) { vekSubtract(dyadSrcA, dyadSrcB, dyadDst); return 1; }
static int callMultiply(void) { vekMultiply(dyadSrcA, dyadSrcB, dyadDst); return 1; }
static int callAnd(void) { vekAnd(dyadSrcA, dyadSrcB, dyadDst); return 1; }
static int callOr(void) { vekOr(dyadSrcA, dyadSrcB, dyadDst); return 1; }
static int callXor(void) { vekXor(dyadSrcA, dyadSrcB, dyadDst); return 1; }

// The reference functions read and write only the untiled counterparts, so dyadDst still holds the
// library's own output when the two destinations are compared.
static int refAdd(void) { tvekRefAdd(dyadSrcARef, dyadSrcBRef, dyadDstRef); return 1; }
static int refSubtract(void) { tvekRefSubtract(dyadSrcARef, dyadSrcBRef, dyadDstRef); return 1; }
static int refMultiply(void) { tvekRefMultiply(dyadSrcARef, dyadSrcBRef, dyadDstRef); return 1; }
static int refAnd(void) { tvekRefAnd(dyadSrcARef, dyadSrcBRef, dyadDstRef); return 1; }
static int refOr(void) { tvekRefOr(dyadSrcARef, dyadSrcBRef, dyadDstRef); return 1; }
static int refXor(void) { tvekRefXor(dyadSrcARef, dyadSrcBRef, dyadDstRef); return 1; }

typedef struct {
    // Compared with the body's argument to find the row, and used again as the name in the run and
    // in the result line.
    const char* name;
    int (*call)(void);
    int (*ref)(void);
    int arithmetic;  /* takes 32f too */
} DyadFunc;

// A function is tested only when it has a row here and a DYAD_REGISTER line with exactly the same
// name.
static const DyadFunc dyadFuncs[] = {
    {"vekAdd", callAdd, refAdd, 1},
    {"vekSubtract", callSubtract, refSubtract, 1},
    {"vekMultiply", callMultiply, refMultiply, 1},
    {"vekAnd", callAnd, refAnd, 0},
    {"vekOr", callOr, refOr, 0},
    {"vekXor", callXor, refXor, 0},
};

static const DyadFunc* dyadFindFunc(const char* funcName)
{
    for (const DyadFunc& f : dyadFuncs)
        if (strcmp(f.name, funcName) == 0) return &f;
    // An unknown name makes the body return TST_UNDEF before it asks a question.
    return NULL;
}

/* ---- One data set ------------------------------------------------------------- */

static void dyadFreeImages(void)
{
    // The addresses of the globals are listed, not their values, so that the loop can clear them.
    // A second call then finds only NULL, which lets the walk and the end of the body both clean
    // up, and a partly built set is handled as well.
    VekImage** images[] = {&dyadSrcA, &dyadSrcB, &dyadDst, &dyadSrcARef, &dyadSrcBRef,
                           &dyadDstRef};
    for (VekImage** image : images) {
        if (*image) tvekDeleteImage(*image);
        *image = NULL;
    }
}

// Used both for the listing of a ready set and for that of a failed one; only the output flags
// differ.
static void dyadList(int flags)
{
    tvekListDataSet(flags, 0, "", dyadSrcA, "srcImageA", dyadSrcB, "srcImageB", dyadDst,
                    "dstImage");
}

// Composes the three definitions, lets the operator change them, builds the images and checks that
// they fit together. CASE_READY means that dyadSrcA, dyadSrcB and dyadDst are all set. On any
// other result some of them may already exist, and they stay in the globals for dyadFreeImages.
static int dyadPrepareCase(const char* funcName, const char* depthName, int orderIndex,
                           int tiling, int withMask, int c)
{
    // The position is the order index given by the walk: 0 is pixel, 1 is plane.
    static const char* const orderNames[2] = {"pixel", "plane"};
    const DyadCase* lay = &dyadCases[c];
    const char* order = orderNames[orderIndex];
    char defA[DYAD_DEF_SIZE];
    char defB[DYAD_DEF_SIZE];
    char defDst[DYAD_DEF_SIZE];

    // For 8u, pixel, case 0 with masks and no tiling this gives
    // "8u,pixel,dword,w=55,h=52,nc=1,pict=band,mdw,mw=23,mh=33,maskPict=check_3_11,,pict=jaehne".
    // Unused fields leave empty places between commas, and the chosen picture follows the one in
    // the layout; the text goes through tvekFixImageDef before use.
    snprintf(defA, sizeof defA, "%s,%s,%s,%s,%s,pict=%s", depthName, order, lay->srcA,
             withMask ? lay->maskA : "", dyadSrcTiles[tiling], dyadPictureA);
    snprintf(defB, sizeof defB, "%s,%s,%s,%s,%s,pict=%s", depthName, order, lay->srcB,
             withMask ? lay->maskB : "", dyadSrcTiles[tiling], dyadPictureB);
    // The destination gets "pict=rnd" only when both source pictures contain "random". With jaehne
    // and random, for instance, the last field is empty and the layout's own mono_0 remains.
    snprintf(defDst, sizeof defDst, "%s,%s,%s,%s,%s,%s", depthName, order, lay->dst,
             withMask ? lay->maskDst : "", dyadDstTiles[tiling],
             strstr(dyadPictureA, "random") && strstr(dyadPictureB, "random") ? "pict=rnd"
                                                                              : "");
    // Combinations refused here never reach tvekNextDataSet or a question. Swapping the two steps
    // would change the sets for which tvekNextDataSet is called.
    if (!tvekFixImageDef(defA) || !tvekFixImageDef(defB) || !tvekFixImageDef(defDst))
        return CASE_SKIP;
    if (!tvekNextDataSet()) return CASE_SKIP;

    // Each image is built only if the one before it is ready, so an ended read asks nothing
    // further. Its CASE_STOP or CASE_SKIP is handed on unchanged.
    int built = aaBuildImage("defSrcImageA", defA, &dyadSrcA);
    if (built == CASE_READY) built = aaBuildImage("defSrcImageB", defB, &dyadSrcB);
    if (built == CASE_READY) built = aaBuildImage("defDstImage", defDst, &dyadDst);
    if (built != CASE_READY) return built;
    static const char* const keys[3] = {"defSrcImageA", "defSrcImageB", "defDstImage"};
    VekImage* const images[3] = {dyadSrcA, dyadSrcB, dyadDst};
    // The check needs the built images, because the operator may have changed the definitions at
    // the questions. A mismatch skips the set and does not count as a failure.
    if (!aaOperandsAgree(funcName, dyadDepthList, images, keys, 3)) return CASE_SKIP;

    // One mask on any of the three images is enough for the heading to say "mask".
    aaHeading(&dyadHeading, dyadSrcA, dyadDst,
              dyadSrcA->maskROI || dyadSrcB->maskROI || dyadDst->maskROI);
    int flags = aaListFlags();
    if (flags) dyadList(flags);
    return CASE_READY;
}

/* Runs and judges a ready data set; 0 stops the test. */
static int dyadCheckCase(const DyadFunc* func, int* status, double* maxError, int* failures)
{
    // These must be made before the library runs, since the call overwrites dyadDst. The reference
    // has to start from the destination's earlier content, or elements that no ROI or mask selects
    // would differ.
    dyadSrcARef = tvekAlgoNonTiledImage(dyadSrcA);
    dyadSrcBRef = tvekAlgoNonTiledImage(dyadSrcB);
    dyadDstRef = tvekAlgoNonTiledImage(dyadDst);
    // Without all three there is nothing to compare with, so the test ends. Those that were made
    // stay in the globals until dyadFreeImages runs.
    if (!dyadSrcARef || !dyadSrcBRef || !dyadDstRef) return 0;

    tvekErrorReport report = {};
    // Needs no starting value: aaRunAndCompare sets it before its first return.
    int compared;
    int result = aaRunAndCompare(func->name, func->call, func->ref, dyadDst, dyadDstRef,
                                 &report, &compared, maxError);

    if (result == TST_FAIL) {
        // aaFailFlags is evaluated first and may write a newline to the console, which separates
        // this listing from the progress output.
        dyadList(aaFailFlags());
        // The report is filled only by a comparison, so NULL is passed when the library or the
        // reference did not run.
        tvekPrintResultLine(func->name, result, compared ? &report : NULL);
    }
    // A set can fail without a comparison; its destinations then hold no pair of results worth
    // showing or dumping.
    if (compared) {
        if (tvekMustShow(result)) {
            showObject("srcA", dyadSrcA, 0);
            showObject("srcB", dyadSrcB, 2);
            showObject("dst", dyadDst, 1);
            showObject("expert", dyadDstRef, 3);
            tvekWaitAllWindows(getShowWaitError());
        }
        tvekDumpImages(result, dyadSrcA, "srcImageA", dyadSrcB, "srcImageB", dyadDst, "dstImage",
                       dyadDstRef, "expDstImage");
    }

    // Counting comes after display and dump, so the failure that reaches the limit is still shown.
    // On that early return the images are left to the dyadFreeImages call at the end of the body.
    if (!aaCountResult(result, status, failures)) return 0;
    dyadFreeImages();
    return 1;
}

/* ---- The body ------------------------------------------------------------------ */

TST_BODY_LINE(t_AlgoDyadic);
/* One dyadic arithmetic or logic function against its reference on the
   data sets: depths, data orders, masks, tilings and picture pairs as read. */
static int t_AlgoDyadic(intptr_t arg)
{
    // The argument is the function name that DYAD_REGISTER passed as an integer. It points to a
    // string literal, so it stays valid for the whole program.
    const char* funcName = (const char*)arg;
    const DyadFunc* func = dyadFindFunc(funcName);
    if (!func) return TST_UNDEF;

    // Each judged set is combined into this by aaCountResult. If no set is judged, TST_UNDEF is
    // what reaches tvekFinishAlgoTest.
    int status = TST_UNDEF;
    // Below any real error, so that the first compared set replaces it even when its error is 0. A
    // negative value at the end means that no comparison raised it.
    double maxError = -1.0;
    int failures = 0;
    // The list, its count and the default answer must be changed together: the bits of depthFlags
    // follow the positions in the list. The logic functions go without 32f, the last entry, so the
    // other depths keep their bits.
    if (func->arithmetic) {
        dyadDepthList = ",1u,8u,16u,8s,16s,32s,32f";
        dyadDepthEntries = 7;
        dyadDepthDefault = "1u,8u,16u,8s,16s,32s,32f";
    } else {
        dyadDepthList = ",1u,8u,16u,8s,16s,32s";
        dyadDepthEntries = 6;
        dyadDepthDefault = "1u,8u,16u,8s,16s,32s";
    }

    if (!aaReadAutoData(&dyadAutoData)) return TST_UNDEF;
    int depthFlags, orderFlags, maskFlags, tilingFlags;
    // The questions are asked from left to right, and the first read that ends skips the rest, so
    // the flags are used only when all of them have been set.
    if (!aaReadPicture(dyadPictureA, DYAD_PICTURE_SIZE, "PictureA",
                       "srcImageA data: jaehne/band/random") ||
        !aaReadPicture(dyadPictureB, DYAD_PICTURE_SIZE, "PictureB",
                       "srcImageB data: jaehne/band/random") ||
        !tstReadSomeBits(&depthFlags, "_depthFlags", dyadDepthList, dyadDepthDefault,
                         "depth flags to test", "depth") ||
        !aaReadLayoutFlags(&orderFlags, &maskFlags, &tilingFlags))
        return TST_UNDEF;

    // Takes the result of each walk; 0 ends the loop over the depths as well, so a stop inside one
    // depth is not followed by the next.
    int going = 1;
    for (int d = 0; going && d < dyadDepthEntries; ++d) {
        // Bit d stands for entry d of the depth list: 1u and 16u alone are bits 0 and 2, a value
        // of 5.
        if (!(depthFlags & (1 << d))) continue;
        char depthName[TVEK_ENTRY_SIZE];
        if (!tvekCaseName(dyadDepthList, d, depthName)) continue;
        // The walk supplies order, tiling, mask and case number, while the lambdas add the
        // function, the depth and the running totals. They capture by reference, so status,
        // maxError and failures here accumulate over all depths.
        going = aaWalkLayouts(
            orderFlags, tilingFlags, maskFlags, DYAD_CASES, &dyadHeading,
            [&](int o, int t, int m, int c) { return dyadPrepareCase(funcName, depthName, o, t, m, c); },
            [&] { return dyadCheckCase(func, &status, &maxError, &failures); }, dyadFreeImages);
    }
    // Releases what a stopped walk left behind; after a completed set the pointers are already
    // NULL.
    dyadFreeImages();
    return tvekFinishAlgoTest(status, maxError);
}

/* ---- Registration ---------------------------------------------------------------- */

#define DYAD_REGISTER(name)                                                           \
    tstRegisterTestArg(name, "Algorithm Test for Arithmetic and Logic Dyadic Functions", \
                       "Algorithm", (TstBody)(void (*)(void))t_AlgoDyadic, (intptr_t)name,  \
                       "t_AlgoDyadic(\"" name "\")", __FILE__, t_AlgoDyadicLine, 1)

// DYAD_REGISTER joins the name to other literals at compile time, so it takes a string literal and
// not a variable. All six entries share the body t_AlgoDyadic and differ only in the name passed
// to it.
void tstRegCmaadyad(void)
{
    DYAD_REGISTER("vekAdd");
    DYAD_REGISTER("vekSubtract");
    DYAD_REGISTER("vekMultiply");
    DYAD_REGISTER("vekAnd");
    DYAD_REGISTER("vekOr");
    DYAD_REGISTER("vekXor");
}
