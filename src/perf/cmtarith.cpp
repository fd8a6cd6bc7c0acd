/*
 * cmtarith.cpp - timing of the arithmetic, logic, compare, statistics and
 * pixel-access functions: 43 tests, one per function, each timed on every
 * layout of its data set with sources A and B, destination D and the
 * one-channel 1u compare result C of that layout.
 *
 * The pixel functions make one library call per pixel of A; their costs
 * are shown per pixel ("px").
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tst.h"

#include <string.h>

// Times 43 libvek functions with one shared set of callbacks, varied by tests on the function's
// name. arithReadParms picks the default data set for the name, arithCreateCase makes the images
// of one layout, and a cta wrapper without arguments passes them to the library from file-level
// variables. arithAfterCall then scales the measurement of the pixel functions, and arithPrintCase
// reports it. Since the last two read arithA and arithD, the images have to live until the row is
// printed.
extern const tvekPerfModule cmtarithModule;

TST_BODY_LINE(arithPerfTest);
/* Performance Test for VEK Arithmetic Functions
   Times the named function on every layout of its data set. */
static int arithPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtarithModule, (const char*)name);
}

/* The current case; only the call wrappers read it. */
static VekImage* arithA = NULL;
static VekImage* arithB = NULL;
static VekImage* arithC = NULL;
static VekImage* arithD = NULL;
// The moments, minimum and maximum only receive what the library calls write; nothing here reports
// them.
static VekMomentState arithMoments;
static float arithMin, arithMax;
// Holds one pixel for both pixel wrappers. Three channels of 32 bits, the widest default, take 12
// of the 16 bytes.
static unsigned char arithPixel[16];
static const float arithTwist[16] = {1.1f, 0.2f,  -0.3f, -0.1f, 0.2f, 1.1f,  -0.3f, -0.1f,
                                     0.2f, -0.3f, 1.1f,  -0.1f, 0.2f, -0.3f, -0.1f, 1.1f};
// One value serves as arithmetic operand, bit mask, compare threshold and shift count, so changing
// it changes what all those tests time.
#define ARITH_INT 17
#define ARITH_FLOAT 0.33f
#define ARITH_EPS 1e-6f

static void ctaCopy(void) { vekCopy(arithA, arithD); }
static void ctaSet(void) { vekSet(arithD, ARITH_INT); }
static void ctaSetFP(void) { vekSetFP(arithD, ARITH_FLOAT); }
static void ctaExchange(void) { vekExchange(arithA, arithD); }
static void ctaAndS(void) { vekAndS(arithA, arithD, ARITH_INT); }
static void ctaOrS(void) { vekOrS(arithA, arithD, ARITH_INT); }
static void ctaXorS(void) { vekXorS(arithA, arithD, ARITH_INT); }
static void ctaNot(void) { vekNot(arithA, arithD); }
static void ctaAddS(void) { vekAddS(arithA, arithD, ARITH_INT); }
static void ctaAddSFP(void) { vekAddSFP(arithA, arithD, ARITH_FLOAT); }
static void ctaSubtractS(void) { vekSubtractS(arithA, arithD, ARITH_INT, 0); }
static void ctaSubtractSFP(void) { vekSubtractSFP(arithA, arithD, ARITH_FLOAT, 0); }
static void ctaMultiplyS(void) { vekMultiplyS(arithA, arithD, ARITH_INT); }
static void ctaMultiplySFP(void) { vekMultiplySFP(arithA, arithD, ARITH_FLOAT); }
static void ctaMultiplySScale(void) { vekMultiplySScale(arithA, arithD, ARITH_INT); }
static void ctaRShiftS(void) { vekRShiftS(arithA, arithD, ARITH_INT); }
static void ctaLShiftS(void) { vekLShiftS(arithA, arithD, ARITH_INT); }
static void ctaSquare(void) { vekSquare(arithA, arithD); }
static void ctaAbs(void) { vekAbs(arithA, arithD); }
static void ctaAnd(void) { vekAnd(arithA, arithB, arithD); }
static void ctaOr(void) { vekOr(arithA, arithB, arithD); }
static void ctaXor(void) { vekXor(arithA, arithB, arithD); }
static void ctaAdd(void) { vekAdd(arithA, arithB, arithD); }
static void ctaSubtract(void) { vekSubtract(arithA, arithB, arithD); }
static void ctaMultiply(void) { vekMultiply(arithA, arithB, arithD); }
static void ctaMultiplyScale(void) { vekMultiplyScale(arithA, arithB, arithD); }
static void ctaMpyRCPack2D(void) { vekMpyRCPack2D(arithA, arithB, arithD); }
static void ctaMoments(void) { vekMoments(arithA, &arithMoments); }
static void ctaGetPixel(void)
{
    // The loops make width * height calls, and arithAfterCall divides by the same product; a
    // change to the count here has to be made there too. With y innermost, successive calls move
    // down a column, so each goes to another row.
    for (int x = 0; x < arithA->width; x++)
        for (int y = 0; y < arithA->height; y++) vekGetPixel(arithA, x, y, arithPixel);
}
static void ctaPutPixel(void)
{
    // Overwrites A with the pixel that arithCreateCase zeroed.
    for (int x = 0; x < arithA->width; x++)
        for (int y = 0; y < arithA->height; y++) vekPutPixel(arithA, x, y, arithPixel);
}
static void ctaMinMaxFP(void) { vekMinMaxFP(arithA, &arithMin, &arithMax); }
// The comparisons write to the 1u image C, not to D as the arithmetic functions do.
static void ctaGreater(void) { vekGreater(arithA, arithB, arithC); }
static void ctaLess(void) { vekLess(arithA, arithB, arithC); }
static void ctaEqual(void) { vekEqual(arithA, arithB, arithC); }
static void ctaEqualFPEps(void) { vekEqualFPEps(arithA, arithB, arithC, ARITH_EPS); }
static void ctaLessS(void) { vekLessS(arithA, ARITH_INT, arithC); }
static void ctaGreaterS(void) { vekGreaterS(arithA, ARITH_INT, arithC); }
static void ctaEqualS(void) { vekEqualS(arithA, ARITH_INT, arithC); }
static void ctaLessSFP(void) { vekLessSFP(arithA, ARITH_FLOAT, arithC); }
static void ctaGreaterSFP(void) { vekGreaterSFP(arithA, ARITH_FLOAT, arithC); }
static void ctaEqualSFP(void) { vekEqualSFP(arithA, ARITH_FLOAT, arithC); }
static void ctaEqualSFPEps(void) { vekEqualSFPEps(arithA, ARITH_FLOAT, arithC, ARITH_EPS); }
static void ctaColorTwistFP(void) { vekColorTwistFP(arithA, arithD, arithTwist); }

/* The registration order of the module. */
static const tvekPerfCall arithCalls[] = {
    TVEK_PERF_CALL(vekCopy, ctaCopy),
    TVEK_PERF_CALL(vekSet, ctaSet),
    TVEK_PERF_CALL(vekSetFP, ctaSetFP),
    TVEK_PERF_CALL(vekExchange, ctaExchange),
    TVEK_PERF_CALL(vekAndS, ctaAndS),
    TVEK_PERF_CALL(vekOrS, ctaOrS),
    TVEK_PERF_CALL(vekXorS, ctaXorS),
    TVEK_PERF_CALL(vekNot, ctaNot),
    TVEK_PERF_CALL(vekAddS, ctaAddS),
    TVEK_PERF_CALL(vekAddSFP, ctaAddSFP),
    TVEK_PERF_CALL(vekSubtractS, ctaSubtractS),
    TVEK_PERF_CALL(vekSubtractSFP, ctaSubtractSFP),
    TVEK_PERF_CALL(vekMultiplyS, ctaMultiplyS),
    TVEK_PERF_CALL(vekMultiplySFP, ctaMultiplySFP),
    TVEK_PERF_CALL(vekMultiplySScale, ctaMultiplySScale),
    TVEK_PERF_CALL(vekRShiftS, ctaRShiftS),
    TVEK_PERF_CALL(vekLShiftS, ctaLShiftS),
    TVEK_PERF_CALL(vekSquare, ctaSquare),
    TVEK_PERF_CALL(vekAbs, ctaAbs),
    TVEK_PERF_CALL(vekAnd, ctaAnd),
    TVEK_PERF_CALL(vekOr, ctaOr),
    TVEK_PERF_CALL(vekXor, ctaXor),
    TVEK_PERF_CALL(vekAdd, ctaAdd),
    TVEK_PERF_CALL(vekSubtract, ctaSubtract),
    TVEK_PERF_CALL(vekMultiply, ctaMultiply),
    TVEK_PERF_CALL(vekMultiplyScale, ctaMultiplyScale),
    TVEK_PERF_CALL(vekMpyRCPack2D, ctaMpyRCPack2D),
    TVEK_PERF_CALL(vekMoments, ctaMoments),
    TVEK_PERF_CALL(vekGetPixel, ctaGetPixel),
    TVEK_PERF_CALL(vekPutPixel, ctaPutPixel),
    TVEK_PERF_CALL(vekMinMaxFP, ctaMinMaxFP),
    TVEK_PERF_CALL(vekGreater, ctaGreater),
    TVEK_PERF_CALL(vekLess, ctaLess),
    TVEK_PERF_CALL(vekEqual, ctaEqual),
    TVEK_PERF_CALL(vekEqualFPEps, ctaEqualFPEps),
    TVEK_PERF_CALL(vekLessS, ctaLessS),
    TVEK_PERF_CALL(vekGreaterS, ctaGreaterS),
    TVEK_PERF_CALL(vekEqualS, ctaEqualS),
    TVEK_PERF_CALL(vekLessSFP, ctaLessSFP),
    TVEK_PERF_CALL(vekGreaterSFP, ctaGreaterSFP),
    TVEK_PERF_CALL(vekEqualSFP, ctaEqualSFP),
    TVEK_PERF_CALL(vekEqualSFPEps, ctaEqualSFPEps),
    TVEK_PERF_CALL(vekColorTwistFP, ctaColorTwistFP),
};

/* The functions that time every depth. */
static const char* const arithAllDepths[] = {
    "vekExchange", "vekCopy", "vekGreater", "vekLess", "vekEqual", "vekGetPixel",
    "vekPutPixel", "vekSquare", "vekAdd", "vekMoments", "vekSubtract", "vekMultiply"};

// The read, print and after-call steps all ask this function, so they agree on which tests are
// costed per pixel. A new function with "Pixel" in its name would get that treatment as well, and
// its wrapper would have to loop over A.
static int arithIsPixel(const char* name)
{
    return strstr(name, "Pixel") != NULL;
}

static const char* arithDepths(const char* name)
{
    // Families are matched by part of the name: vekMultiplySScale falls under "Scale" and gets
    // 8u,16u, while vekAddSFP and vekEqualFPEps fall under "FP" and get 32f.
    if (strstr(name, "vekAbs") || strstr(name, "MpyRCPack")) return "8s,16s,32s,32f";
    if (strstr(name, "Scale")) return "8u,16u";
    if (strstr(name, "FP")) return "32f";
    for (const char* all : arithAllDepths) {
        // Needs the whole name. A substring test for vekAdd would also match vekAddS, which has to
        // fall through to the integer depths below.
        if (strcmp(name, all) == 0) return "1u,8u,16u,8s,16s,32s,32f";
    }
    return "1u,8u,16u,8s,16s,32s";
}

static int arithReadParms(const char* name, tvekTimingDataSet* ds)
{
    // These flags narrow the defaults: the pixel functions and vekMpyRCPack2D drop variants that
    // the others time, and vekMpyRCPack2D and vekAbs also drop the 64x64 entry of the last list.
    // vekMoments alone defaults to one channel instead of three.
    int pixel = arithIsPixel(name);
    int mpy = strcmp(name, "vekMpyRCPack2D") == 0;
    int untiled = mpy || strcmp(name, "vekAbs") == 0;
    return tvekReadDataSet(ds, arithDepths(name), strcmp(name, "vekMoments") == 0 ? "1" : "3",
                           "pixel,plane", "8", "64x64,256x256", pixel ? "no" : "no,yes",
                           pixel || mpy ? "no" : "no,yes", untiled ? "no" : "no,64x64");
}

static void arithFreeCase(void)
{
    tvekDeleteImage(arithA);
    tvekDeleteImage(arithB);
    tvekDeleteImage(arithC);
    tvekDeleteImage(arithD);
    // Clearing the pointers keeps a repeated call from deleting an image twice and lets
    // arithAfterCall see that there is no case.
    arithA = arithB = arithC = arithD = NULL;
}

static int arithCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    (void)i;
    // C differs from the layout only in channels and depth, so it keeps the size of A and B, as a
    // per-pixel compare result needs.
    tvekTimingDataSet compare;
    tvekDataSetCopy(ds, &compare);
    tvekSetChannelSet(&compare, -1, 1);
    compare.depth = VEK_DEPTH_1U;
    // All four images are made whatever the function uses; vekSet, for one, touches only D. A
    // failure is reported after all four attempts, and the images that were made stay in the
    // variables for arithFreeCase.
    arithA = tvekCreateTimingImage(ds);
    arithB = tvekCreateTimingImage(ds);
    arithD = tvekCreateTimingImage(ds);
    arithC = tvekCreateTimingImage(&compare);
    // Clears what vekGetPixel may have left, so that vekPutPixel writes the same zero pixel in
    // each case.
    memset(arithPixel, 0, sizeof arithPixel);
    return arithA && arithB && arithC && arithD;
}

static void arithPrintCase(int index, const perfResult* result, const char* name)
{
    const char* unit = arithIsPixel(name) ? "px" : "px*ch";
    if (index < 0) {
        tvekTimingTableHead("", unit, NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    // The pixel results have already been divided by the pixel count in arithAfterCall, so one
    // unit is right here; counting the work again would divide twice. D stands for the layout in
    // the comparisons too, since C is always one channel of 1u.
    double units = arithIsPixel(name) ? 1.0 : tvekWorkUnits(name, unit, arithD, 0, 0);
    tvekTimingTableLine(result, name, arithD, NULL, units, 0);
    tvekTimingCsvRow(result, name, arithD, units, unit, "", "", "", NULL, NULL);
}

/* The pixel functions' wrappers make one call per pixel of A. */
static void arithAfterCall(const char* name, perfResult* result)
{
    if (!arithIsPixel(name) || !arithA) return;
    // Converting before the multiplication avoids int overflow for large images. For 64x64 the
    // divisor is 4096, so a measured 0.004096 s becomes 0.000001 s a pixel. An empty image is left
    // undivided by the test below.
    double pixels = (double)arithA->width * arithA->height;
    if (pixels <= 0) return;
    result->seconds /= pixels;
    result->clocks /= pixels;
}

// The count comes from the size of arithCalls, so a new function needs a wrapper and a row there,
// and a look at arithDepths for the depths its name will select.
extern const tvekPerfModule cmtarithModule = {
    "Performance Test for VEK Arithmetic Functions",
    __FILE__,
    arithPerfTestLine,
    arithPerfTest,
    arithCalls,
    (int)(sizeof arithCalls / sizeof arithCalls[0]),
    arithReadParms,
    arithCreateCase,
    arithFreeCase,
    arithPrintCase,
    NULL, /* the data set alone */
    arithAfterCall,
};

void tstRegCmtarith(void)
{
    tvekPerfRegister(&cmtarithModule);
}
