/*
 * cmaamona.cpp - algorithm tests of the library's arithmetic and logic on
 * one source image: the scalar additions, subtractions and products (int
 * and float), the absolute value, the complement, the shifts, the square
 * and the scalar logic.
 *
 * One body serves all fourteen functions. It walks depth, subtraction
 * direction, data order, tiling, masks and 24 layouts of source and
 * destination (ROIs reaching past the image, channels of interest, alpha
 * channels, a single row or column), builds both images from definitions,
 * runs the library and the suite's reference on untiled copies, and
 * compares the whole destinations: elements that no ROI or mask selects
 * must keep their prior content.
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
#include "cmaavals.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* The demonstration display's: shows an image as its flags say. */

/* ---- Module state ---------------------------------------------------------- */

#define MONA_PICTURE_SIZE 256
// Holds the longest definition: a picture name takes at most 255 characters, and the depth, order,
// layout, mask and tile fields together stay well below the rest. Longer text would be cut off by
// snprintf without any message.
#define MONA_DEF_SIZE     1024
// Serves both as the size of monaCases and as the case count given to the walk. If it is raised
// without adding rows, the new entries hold null pointers, which monaPrepareCase would then pass
// to snprintf.
#define MONA_CASES        24

/* The picture and the autoData answer are the defaults of the next run. */
static char monaPicture[MONA_PICTURE_SIZE] = "jaehne";
static int monaAutoData = 1;

// Entry d of this list belongs to bit d of the depth flags. The list starts with its separator, so
// ",8s,16s" has 8s as entry 0. monaChooseDepths sets it together with the count and the default,
// and the three must describe the same depths.
static const char* monaDepthList;
static int monaDepthEntries;
static const char* monaDepthDefault;

// The scalars are globals because the wrappers below take no arguments. Library call and reference
// read the same variable, so neither can see a value the other did not.
static int monaValue;        /* AddS, SubtractS, MultiplyS */
// Set with monaValue from the same sequence. The two are equal for the edge values at the start of
// a depth, but later run on separately, one compared as signed and the other as unsigned.
static int monaValue2;       /* logic value and shift count */
// Changes only while the depth is 32f. The sequence is FLT_MAX, FLT_MIN, 0, 0.33, -0.33, 0.66,
// -0.66 and so on, growing by 0.33 after each negative value.
static float monaFloat;      /* the FP functions */
// Operand order of the subtractions, 0 or 1. It is also the loop variable of t_AlgoMonadic, so the
// wrappers pick up the current direction from here.
static int monaFlip;
static MonaSequence monaSeq;

// The four images of the current data set belong to this module. They stay in these globals when a
// case is skipped or the test stops early, so that monaFreeImages can still reach them.
static VekImage* monaSrc;
static VekImage* monaDst;
static VekImage* monaSrcRef;
static VekImage* monaDstRef;
// Shared by address between aaHeading, called for each listed-or-not ready case, and
// aaWalkLayouts, so it has to outlive a single case.
static int monaHeading;

/* ---- Layouts ----------------------------------------------------------------- */

typedef struct {
    // Layout text without depth, order, mask, tiling or chosen picture; monaPrepareCase puts those
    // around it.
    const char* src;
    const char* dst;
    // Used only when the walk asks for masks. It is empty in the last ten rows, where only the
    // destination is masked.
    const char* srcMask;
    // Empty in the first ten rows. Rows 10 to 13, counted from 0, mask both images, so an element
    // there depends on two masks at once.
    const char* dstMask;
} MonaCase;

/* The blanks in "h=1 ," and "w=1 ," are part of the layouts. */
static const MonaCase monaCases[MONA_CASES] = {
    {"dword,w=55,h=52,nc=1,pict=band", "dword,w=55,h=52,nc=1,pict=mono_0",
     "mdw,mw=23,mh=33,maskPict=check", ""},
    {"qword,w=53,h=51,nc=1,pict=band", "qword,w=53,h=55,nc=1,pict=mono_0",
     "mdw,mw=70,mh=69,maskPict=check", ""},
    {"dword,w=54,h=52,nc=3,pict=band", "dword,w=56,h=1 ,nc=3,pict=mono_0",
     "mqw,mw=33,mh=23,maskPict=check,mrx=0", ""},
    {"qword,w=57,h=55,nc=1,pict=band", "dword,w=58,h=56,nc=1,pict=mono_0",
     "mqw,mw=69,mh=70,maskPict=check,mry=0", ""},
    {"dword,w=55,h=53,ac=4,pict=band", "qword,w=1 ,h=53,nc=3,pict=mono_0",
     "mdw,mw=23,mh=33,maskPict=check,mrw=17,mrh=21", ""},
    {"qword,w=56,h=52,nc=4,pict=band", "qword,w=54,h=51,ac=5,pict=mono_0",
     "mdw,mw=70,mh=69,maskPict=check,mrx=7,mry=11,mrw=37,mrh=44", ""},
    {"dword,w=58,h=53,nc=3,pict=band,rx=0,ry=0,rw=59,rh=52",
     "qword,w=58,h=53,nc=3,pict=mono_0,rx=0,ry=0,rw=58,rh=54",
     "mqw,mw=33,mh=23,maskPict=check,mrx=10,mry=12,mrw=17,mrh=21", ""},
    {"qword,w=61,h=52,nc=1,pict=band,rx=0,ry=1,rw=61,rh=51,rc=1",
     "dword,w=61,h=54,nc=1,pict=mono_0,rx=0,ry=1,rw=62,rh=52",
     "mqw,mw=69,mh=70,maskPict=check,mrx=5,mry=9,mrw=80,mrh=13", ""},
    {"dword,w=59,h=50,ac=4,pict=band,rx=0,ry=1,rw=60,rh=52,rc=3",
     "dword,w=59,h=55,ac=4,pict=mono_0,rx=0,ry=1,rw=61,rh=51,rc=1",
     "mdw,mw=23,mh=33,maskPict=check", ""},
    {"qword,w=52,h=57,nc=4,pict=band,rx=0,ry=1,rw=52,rh=53",
     "qword,w=52,h=58,nc=4,pict=mono_0,rx=0,ry=1,rw=52,rh=53",
     "mdw,mw=70,mh=69,maskPict=check", ""},
    {"dword,w=57,h=56,nc=3,pict=band,rx=0,ry=3,rw=58,rh=52",
     "qword,w=57,h=54,nc=3,pict=mono_0,rx=0,ry=3,rw=57,rh=51",
     "mqw,mw=33,mh=23,maskPict=check,mrx=0", "mdw,mw=23,mh=33,maskPict=check_3_11"},
    {"qword,w=60,h=55,nc=1,pict=band,rx=3,ry=1,rw=54,rh=54",
     "dword,w=56,h=57,nc=1,pict=mono_0,rx=1,ry=1,rw=54,rh=52,rc=1",
     "mqw,mw=69,mh=70,maskPict=check,mry=0", "mdw,mw=70,mh=69,maskPict=check_3_11"},
    {"dword,w=62,h=57,nc=4,pict=band,rx=6,ry=4,rw=56,rh=51,rc=2",
     "dword,w=60,h=54,nc=4,pict=mono_0,rx=4,ry=4,rw=56,rh=51,rc=4",
     "mdw,mw=23,mh=33,maskPict=check,mrw=17,mrh=21",
     "mqw,mw=33,mh=23,maskPict=check_3_11,mrx=0"},
    {"qword,w=59,h=52,nc=1,pict=band,rx=0,ry=1,rw=53,rh=50",
     "qword,w=60,h=53,nc=1,pict=mono_0,rx=8,ry=1,rw=52,rh=51",
     "mdw,mw=70,mh=69,maskPict=check,mrx=7,mry=11,mrw=37,mrh=44",
     "mqw,mw=69,mh=70,maskPict=check_3_11,mry=0"},
    {"dword,w=59,h=56,nc=3,pict=band,rx=2,ry=3,rw=54,rh=52",
     "qword,w=60,h=55,nc=3,pict=mono_0", "",
     "mdw,mw=23,mh=33,maskPict=check_3_11,mrw=17,mrh=21"},
    {"qword,w=62,h=53,nc=4,pict=band",
     "dword,w=63,h=57,nc=4,pict=mono_0,rx=9,ry=3,rw=53,rh=49", "",
     "mdw,mw=70,mh=69,maskPict=check_3_11,mrx=7,mry=11,mrw=37,mrh=44"},
    {"dword,w=57,h=51,nc=1,pict=band,rx=0,ry=0,rw=32,rh=50",
     "dword,w=64,h=51,ac=2,pict=mono_0,rx=7,ry=0,rw=32,rh=50", "",
     "mqw,mw=33,mh=23,maskPict=check_3_11,mrx=10,mry=5,mrw=17,mrh=21"},
    {"qword,w=58,h=52,ac=3,pict=band,rx=1,ry=1,rw=32,rh=51,rc=3",
     "qword,w=63,h=51,nc=2,pict=mono_0,rx=6,ry=1,rw=32,rh=50,rc=1", "",
     "mqw,mw=69,mh=70,maskPict=check_3_11,mrx=7,mry=11,mrw=80,mrh=13"},
    {"dword,w=59,h=53,ac=4,pict=band,rx=2,ry=0,rw=32,rh=52,rc=4",
     "qword,w=62,h=52,ac=4,pict=mono_0,rx=5,ry=0,rw=32,rh=51,rc=4", "",
     "mdw,mw=23,mh=33,maskPict=check_3_11"},
    {"qword,w=60,h=51,ac=5,pict=band,rx=3,ry=1,rw=32,rh=50",
     "dword,w=61,h=52,ac=5,pict=mono_0,rx=4,ry=1,rw=32,rh=51", "",
     "mdw,mw=70,mh=69,maskPict=check_3_11"},
    {"dword,w=61,h=52,nc=1,pict=band,rx=4,ry=0,rw=32,rh=51",
     "dword,w=60,h=53,nc=1,pict=mono_0,rx=3,ry=0,rw=32,rh=52", "",
     "mqw,mw=33,mh=23,maskPict=check_3_11,mrx=0"},
    {"qword,w=62,h=53,nc=2,pict=band,rx=5,ry=1,rw=32,rh=52,rc=1",
     "qword,w=59,h=53,nc=2,pict=mono_0,rx=2,ry=1,rw=32,rh=52,rc=2", "",
     "mqw,mw=69,mh=70,maskPict=check_3_11,mry=0"},
    {"dword,w=63,h=51,nc=3,pict=band,rx=6,ry=0,rw=32,rh=50,rc=1",
     "qword,w=58,h=52,nc=3,pict=mono_0,rx=1,ry=0,rw=32,rh=50,rc=3", "",
     "mdw,mw=23,mh=33,maskPict=check_3_11,mrw=17,mrh=21"},
    {"qword,w=64,h=52,nc=4,pict=band,rx=7,ry=1,rw=32,rh=51",
     "dword,w=57,h=52,nc=4,pict=mono_0,rx=0,ry=1,rw=32,rh=50", "",
     "mdw,mw=70,mh=69,maskPict=check_3_11,mrx=7,mry=11,mrw=37,mrh=44"},
};

/* Tile fields of source and destination, in the order of the tiling list
   ",nn,nt,tn,tt": the first letter tiles the source, the second the
   destination. */
static const char* const monaSrcTiles[4] = {"", "", "tw=24,th=16", "tw=16,th=24"};
// Must stay parallel to monaSrcTiles, as one index reads both. Index 1 leaves the source untiled
// and gives the destination 16 by 24 tiles; index 3 tiles both with swapped shapes, so their tile
// borders do not coincide.
static const char* const monaDstTiles[4] = {"", "tw=16,th=24", "", "tw=24,th=16"};

/* ---- Library calls and references ---------------------------------------- */

static int callAddS(void) { vekAddS(monaSrc, monaDst, monaValue); return 1; }
// The constant 1 only gives the wrappers the signature that MonaFunc needs; it says nothing about
// the outcome of the library call.
static int callSubtractS(void) { vekSubtractS(monaSrc, monaDst, monaValue, monaFlip); return 1; }
static int callMultiplyS(void) { vekMultiplyS(monaSrc, monaDst, monaValue); return 1; }
static int callAddSFP(void) { vekAddSFP(monaSrc, monaDst, monaFloat); return 1; }
static int callSubtractSFP(void) { vekSubtractSFP(monaSrc, monaDst, monaFloat, monaFlip); return 1; }
static int callMultiplySFP(void) { vekMultiplySFP(monaSrc, monaDst, monaFloat); return 1; }
static int callAbs(void) { vekAbs(monaSrc, monaDst); return 1; }
static int callNot(void) { vekNot(monaSrc, monaDst); return 1; }
// The cast matters for the edge values: the third data set of an integer depth has monaValue2 =
// -1, which arrives as the count 4294967295. Counts far beyond the depth's width are therefore
// part of the test.
static int callLShiftS(void) { vekLShiftS(monaSrc, monaDst, (unsigned)monaValue2); return 1; }
static int callRShiftS(void) { vekRShiftS(monaSrc, monaDst, (unsigned)monaValue2); return 1; }
static int callSquare(void) { vekSquare(monaSrc, monaDst); return 1; }
static int callAndS(void) { vekAndS(monaSrc, monaDst, monaValue2); return 1; }
static int callOrS(void) { vekOrS(monaSrc, monaDst, monaValue2); return 1; }
static int callXorS(void) { vekXorS(monaSrc, monaDst, monaValue2); return 1; }

// Each reference works on the untiled pair but takes its scalars from the same globals as the
// library wrapper. Wrapper and reference must be changed together, or they compute different
// things.
static int refAddS(void) { tvekRefAddS(monaSrcRef, monaDstRef, monaValue); return 1; }
static int refSubtractS(void) { tvekRefSubtractS(monaSrcRef, monaDstRef, monaValue, monaFlip); return 1; }
static int refMultiplyS(void) { tvekRefMultiplyS(monaSrcRef, monaDstRef, monaValue); return 1; }
static int refAddSFP(void) { tvekRefAddSFP(monaSrcRef, monaDstRef, monaFloat); return 1; }
static int refSubtractSFP(void) { tvekRefSubtractSFP(monaSrcRef, monaDstRef, monaFloat, monaFlip); return 1; }
static int refMultiplySFP(void) { tvekRefMultiplySFP(monaSrcRef, monaDstRef, monaFloat); return 1; }
static int refAbs(void) { tvekRefAbs(monaSrcRef, monaDstRef); return 1; }
static int refNot(void) { tvekRefNot(monaSrcRef, monaDstRef); return 1; }
static int refLShiftS(void) { tvekRefLShiftS(monaSrcRef, monaDstRef, (unsigned)monaValue2); return 1; }
static int refRShiftS(void) { tvekRefRShiftS(monaSrcRef, monaDstRef, (unsigned)monaValue2); return 1; }
static int refSquare(void) { tvekRefSquare(monaSrcRef, monaDstRef); return 1; }
static int refAndS(void) { tvekRefAndS(monaSrcRef, monaDstRef, monaValue2); return 1; }
static int refOrS(void) { tvekRefOrS(monaSrcRef, monaDstRef, monaValue2); return 1; }
static int refXorS(void) { tvekRefXorS(monaSrcRef, monaDstRef, monaValue2); return 1; }

// Ties a registered name to its library wrapper and its reference. A new function needs an entry
// here as well as a line in tstRegCmaamona.
typedef struct {
    const char* name;
    int (*call)(void);
    int (*ref)(void);
} MonaFunc;

static const MonaFunc monaFuncs[] = {
    {"vekAddS", callAddS, refAddS},
    {"vekAddSFP", callAddSFP, refAddSFP},
    {"vekSubtractS", callSubtractS, refSubtractS},
    {"vekSubtractSFP", callSubtractSFP, refSubtractSFP},
    {"vekMultiplyS", callMultiplyS, refMultiplyS},
    {"vekMultiplySFP", callMultiplySFP, refMultiplySFP},
    {"vekAbs", callAbs, refAbs},
    {"vekNot", callNot, refNot},
    {"vekLShiftS", callLShiftS, refLShiftS},
    {"vekRShiftS", callRShiftS, refRShiftS},
    {"vekSquare", callSquare, refSquare},
    {"vekAndS", callAndS, refAndS},
    {"vekOrS", callOrS, refOrS},
    {"vekXorS", callXorS, refXorS},
};

// Compares whole names, so "vekAddS" does not match "vekAddSFP". Returns NULL for a name not in
// the table, which t_AlgoMonadic turns into TST_UNDEF.
static const MonaFunc* monaFindFunc(const char* funcName)
{
    for (const MonaFunc& f : monaFuncs)
        if (strcmp(f.name, funcName) == 0) return &f;
    return NULL;
}

// True for the three functions with a float scalar. They have a single depth, so the test does not
// ask for depth flags.
static int monaIsFP(const char* funcName)
{
    return strcmp(funcName, "vekAddSFP") == 0 || strcmp(funcName, "vekSubtractSFP") == 0 ||
           strcmp(funcName, "vekMultiplySFP") == 0;
}

// Has to run before the depth flags are read, because the list and default are handed to that
// read. The entry count must match the number of names in the list, as it bounds the depth loop.
static void monaChooseDepths(const char* funcName)
{
    if (monaIsFP(funcName)) {
        monaDepthList = ",32f";
        monaDepthEntries = 1;
        monaDepthDefault = "32f";
    } else if (strcmp(funcName, "vekSquare") == 0) {
        // Square and Abs also run on 32f, but take no scalar, so the float value that the sequence
        // yields there goes unused.
        monaDepthList = ",1u,8u,16u,8s,16s,32s,32f";
        monaDepthEntries = 7;
        monaDepthDefault = "1u,8u,16u,8s,16s,32s,32f";
    } else if (strcmp(funcName, "vekAbs") == 0) {
        monaDepthList = ",8s,16s,32s,32f";
        monaDepthEntries = 4;
        monaDepthDefault = "8s,16s,32s,32f";
    } else {
        // Covers the integer scalar functions, the shifts, the scalar logic and Not. None of them
        // is run on 32f.
        monaDepthList = ",1u,8u,16u,8s,16s,32s";
        monaDepthEntries = 6;
        monaDepthDefault = "1u,8u,16u,8s,16s,32s";
    }
}

/* ---- One data set ------------------------------------------------------------- */

static void monaFreeImages(void)
{
    // Holds the addresses of the globals, not their values, so that each global is itself set to
    // NULL. A second call then deletes nothing, which matters because the walk, monaCheckCase and
    // the end of the test all use this function.
    VekImage** images[] = {&monaSrc, &monaDst, &monaSrcRef, &monaDstRef};
    for (VekImage** image : images) {
        if (*image) tvekDeleteImage(*image);
        *image = NULL;
    }
}

/* The scalars of the data set, as the listing shows them. */
static char* monaParameterText(const char* funcName)
{
    char* text = tvekTempString(64);
    if (!text) return NULL;
    // "FP" must be tested first: "vekAddSFP" also contains "Add" and would otherwise print the
    // integer value, which is not the scalar in use.
    if (strstr(funcName, "FP"))
        snprintf(text, 65, "value=%s", tvekTextValue(monaFloat));
    else if (strstr(funcName, "Add") || strstr(funcName, "Multiply") ||
             strstr(funcName, "Subtract"))
        snprintf(text, 65, "value=%d", monaValue);
    else if (strstr(funcName, "Square") || strstr(funcName, "Not") || strstr(funcName, "Abs"))
        text[0] = '\0';
    else
        snprintf(text, 65, "value=%u", (unsigned)monaValue2);
    // Appended to whichever value was written above, so both subtractions get it. With value -1
    // and the second direction the text is "value=-1 flip=1".
    if (strstr(funcName, "Subtract")) {
        size_t used = strlen(text);
        snprintf(text + used, 65 - used, " flip=%d", monaFlip);
    }
    return text;
}

/* Builds the images of case c; the scalars advance for every data set
   counted, whether or not it is the one selected. */
static int monaPrepareCase(const char* funcName, const char* depthName, int orderIndex,
                           int tiling, int withMask, int c, char** paramText)
{
    static const char* const orderNames[2] = {"pixel", "plane"};
    const MonaCase* lay = &monaCases[c];
    char srcDef[MONA_DEF_SIZE];
    char dstDef[MONA_DEF_SIZE];

    // Case 0 at 8u, pixel order, masked, untiled and with the default picture gives
    // "8u,pixel,dword,w=55,h=52,nc=1,pict=band,mdw,mw=23,mh=33,maskPict=check,,pict=jaehne".
    // Unused fields leave empty places between commas, and the chosen picture follows the layout's
    // own.
    snprintf(srcDef, sizeof srcDef, "%s,%s,%s,%s,%s,pict=%s", depthName,
             orderNames[orderIndex], lay->src, withMask ? lay->srcMask : "",
             monaSrcTiles[tiling], monaPicture);
    // The destination keeps the layout's mono_0 unless the picture name contains "random". Its
    // prior content then becomes random too, since the comparison also covers elements that must
    // stay unchanged.
    snprintf(dstDef, sizeof dstDef, "%s,%s,%s,%s,%s,%s", depthName, orderNames[orderIndex],
             lay->dst, withMask ? lay->dstMask : "", monaDstTiles[tiling],
             strstr(monaPicture, "random") ? "pict=rnd" : "");
    // A definition rejected here leaves before the scalars and the data-set number advance, so it
    // does not count as a data set.
    if (!tvekFixImageDef(srcDef) || !tvekFixImageDef(dstDef)) return CASE_SKIP;

    // Must come before tvekNextDataSet, since the sequence takes its position from the number of
    // the preceding data set. Right after a restart the difference to the start is 0, which yields
    // 2147483647 for integer depths and FLT_MAX for 32f.
    monaNextValues(&monaSeq, tvekGetDataSet(), &monaValue, &monaValue2, &monaFloat);
    if (!tvekNextDataSet()) return CASE_SKIP;

    // The destination is built only once the source is ready. If the second build does not
    // succeed, its code is returned and the source remains in monaSrc for monaFreeImages.
    int built = aaBuildImage("defSrcImage", srcDef, &monaSrc);
    if (built == CASE_READY) built = aaBuildImage("defDstImage", dstDef, &monaDst);
    if (built != CASE_READY) return built;
    static const char* const keys[2] = {"defSrcImage", "defDstImage"};
    VekImage* const images[2] = {monaSrc, monaDst};
    // Checked on the built images, so a skip here leaves both allocated, and the data set has
    // already been counted.
    if (!aaOperandsAgree(funcName, monaDepthList, images, keys, 2)) return CASE_SKIP;

    *paramText = monaParameterText(funcName);
    // The last argument is true if either image carries a mask, since many layouts mask only one
    // of them.
    aaHeading(&monaHeading, monaSrc, monaDst, monaSrc->maskROI || monaDst->maskROI);
    int flags = aaListFlags();
    if (flags)
        tvekListDataSet2(flags, 0, *paramText, monaSrc, "srcImage", monaDst, "dstImage");
    return CASE_READY;
}

/* Runs and judges a ready data set; 0 stops the test. */
static int monaCheckCase(const MonaFunc* func, const char* paramText, int* status,
                         double* maxError, int* failures)
{
    // The copies must be made before the library runs. The reference then starts from the same
    // prior destination content, and elements that nothing selects can be compared; a later copy
    // would already contain the library's result.
    monaSrcRef = tvekAlgoNonTiledImage(monaSrc);
    monaDstRef = tvekAlgoNonTiledImage(monaDst);
    if (!monaSrcRef || !monaDstRef) return 0;

    tvekErrorReport report = {};
    int compared;
    int result = aaRunAndCompare(func->name, func->call, func->ref, monaDst, monaDstRef,
                                 &report, &compared, maxError);

    if (result == TST_FAIL) {
        // Lists the case again with the failure flags, so a failing data set is identified even
        // when the normal listing is switched off.
        tvekListDataSet2(aaFailFlags(), 0, paramText, monaSrc, "srcImage", monaDst, "dstImage");
        // The report holds differences only if a comparison took place; otherwise NULL is passed
        // and only the result is printed.
        tvekPrintResultLine(func->name, result, compared ? &report : NULL);
    }
    // Without a comparison there is no pair of results to look at, so showing and dumping are both
    // left out.
    if (compared) {
        if (tvekMustShow(result)) {
            showObject("src", monaSrc, 0);
            showObject("dst", monaDst, 2);
            showObject("expert", monaDstRef, 3);
            tvekWaitAllWindows(getShowWaitError());
        }
        tvekDumpImages3(result, monaSrc, "srcImage", monaDst, "dstImage", monaDstRef,
                        "expDstImage");
    }

    // Stopping here skips the release below; the images are then freed at the end of
    // t_AlgoMonadic.
    if (!aaCountResult(result, status, failures)) return 0;
    monaFreeImages();
    return 1;
}

/* ---- The body ------------------------------------------------------------------ */

TST_BODY_LINE(t_AlgoMonadic);
/* One monadic arithmetic or logic function against its reference on the
   data sets: depths, data orders, masks, tilings and pictures as read. */
static int t_AlgoMonadic(intptr_t arg)
{
    const char* funcName = (const char*)arg;
    const MonaFunc* func = monaFindFunc(funcName);
    if (!func) return TST_UNDEF;

    int status = TST_UNDEF;
    double maxError = -1.0;
    int failures = 0;
    // Both subtractions run their data sets twice, once for each operand order; the other
    // functions make one pass with flip 0.
    int directions = strstr(funcName, "Subtract") ? 2 : 1;
    monaChooseDepths(funcName);

    if (!aaReadAutoData(&monaAutoData)) return TST_UNDEF;
    if (!aaReadPicture(monaPicture, MONA_PICTURE_SIZE, "Picture",
                       "srcImage data: jaehne/band/random"))
        return TST_UNDEF;
    // Bit 0 selects the single 32f entry for the FP functions; for the others this is replaced by
    // the flags read below.
    int depthFlags = 1;
    if (!monaIsFP(funcName) &&
        !tstReadSomeBits(&depthFlags, "_depthFlags", monaDepthList, monaDepthDefault,
                         "depth flags to test", "depth"))
        return TST_UNDEF;
    int orderFlags, maskFlags, tilingFlags;
    if (!aaReadLayoutFlags(&orderFlags, &maskFlags, &tilingFlags)) return TST_UNDEF;

    int going = 1;
    for (int d = 0; going && d < monaDepthEntries; ++d) {
        if (!(depthFlags & (1 << d))) continue;
        char depthName[TVEK_ENTRY_SIZE];
        int depthIndex;
        // The position d counts within this function's own list, while depthIndex counts within
        // TVEK_DEPTH_LIST. For vekAbs entry 0 is 8s, so d cannot be used to form the depth value
        // and the name serves as the link.
        if (!tvekCaseName(monaDepthList, d, depthName) ||
            !tvekCaseSet(&depthIndex, TVEK_DEPTH_LIST, depthName))
            continue;
        int depth = tvekDepthFromFlag(1 << depthIndex);
        for (monaFlip = 0; going && monaFlip < directions; ++monaFlip) {
            // Restarts for each direction as well as each depth, so both operand orders begin with
            // the same edge values. The current data-set number becomes the new origin of the
            // sequence.
            monaRestartValues(&monaSeq, funcName, depth, tvekGetDataSet());
            // Carries the scalar text from the prepare callback to the check callback; both
            // capture it by reference, so it must be declared outside them and live through the
            // whole walk.
            char* paramText = NULL;
            going = aaWalkLayouts(
                orderFlags, tilingFlags, maskFlags, MONA_CASES, &monaHeading,
                [&](int o, int t, int m, int c) {
                    // Cleared first, because monaPrepareCase can return before setting it and the
                    // previous case's text must not remain.
                    paramText = NULL;
                    return monaPrepareCase(funcName, depthName, o, t, m, c, &paramText);
                },
                [&] { return monaCheckCase(func, paramText, &status, &maxError, &failures); },
                monaFreeImages);
        }
    }
    /* The loop may end with the flip past its last direction. */
    monaFlip = 0;
    // Releases whatever a walk that stopped early has left; after a normal end the pointers may
    // already be NULL.
    monaFreeImages();
    return tvekFinishAlgoTest(status, maxError);
}

/* ---- Registration ---------------------------------------------------------------- */

#define MONA_REGISTER(name)                                                           \
    tstRegisterTestArg(name, "Algorithm Test for Arithmetic and Logic Monadic Functions", \
                       "Algorithm", (TstBody)(void (*)(void))t_AlgoMonadic, (intptr_t)name,  \
                       "t_AlgoMonadic(\"" name "\")", __FILE__, t_AlgoMonadicLine, 1)

// Each name becomes the test's argument and is joined into its call text, so it must be a string
// literal. It must also match an entry of monaFuncs exactly, or the test returns TST_UNDEF before
// reading any input.
void tstRegCmaamona(void)
{
    MONA_REGISTER("vekAddS");
    MONA_REGISTER("vekAddSFP");
    MONA_REGISTER("vekSubtractS");
    MONA_REGISTER("vekSubtractSFP");
    MONA_REGISTER("vekMultiplyS");
    MONA_REGISTER("vekMultiplySFP");
    MONA_REGISTER("vekAbs");
    MONA_REGISTER("vekNot");
    MONA_REGISTER("vekLShiftS");
    MONA_REGISTER("vekRShiftS");
    MONA_REGISTER("vekSquare");
    MONA_REGISTER("vekAndS");
    MONA_REGISTER("vekOrS");
    MONA_REGISTER("vekXorS");
}
