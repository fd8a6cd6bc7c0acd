/*
 * ckawtdec.cpp - algorithm tests of vekWtDecompose for the fixed wavelets
 * and for kernels of random user taps: every source image is decomposed by
 * the library and by the reference, and the four sub-bands compared by
 * their largest absolute difference.
 */
#include "tst.h"
#include "tstreg.h"
#include "wtsupport.h"
#include "imgdump.h"
#include "rndfill.h"
#include "tplimage.h"

#include <stdio.h>
#include <string.h>

// Judges a wavelet decomposition by computing it twice from the same random source image and
// comparing the two results band by band. The image slots and the error values are file statics,
// so the steps that create, compare, dump and release work on one shared set. Those steps go to
// wtsTransformBody as a table of callbacks, and the two test entries differ only in the user flag
// they pass along.
static const double decTolerance = 0.01;

// The order matters: slot DEC_AVEK + i is compared with slot DEC_APRO + i, and decNames follows
// the same order. For i = 2 that pairs slot 3 with slot 7.
enum { DEC_IMG, DEC_AVEK, DEC_XVEK, DEC_YVEK, DEC_DVEK, DEC_APRO, DEC_XPRO, DEC_YPRO, DEC_DPRO,
       DEC_COUNT };
static VekImage* decImg[DEC_COUNT];
static const char* const decNames[DEC_COUNT] = {
    "img",        "imgAprxVek", "imgXdetVek", "imgYdetVek", "imgDgnlVek",
    "imgAprxPro", "imgXdetPro", "imgYdetPro", "imgDgnlPro"};
static double decError[4];

// Skips empty slots and nulls each one it frees, so it copes with a set that decMakeImages left
// half built and with a second call.
static void decRelease(void)
{
    for (int i = 0; i < DEC_COUNT; i++)
        if (decImg[i]) {
            if (i == DEC_IMG) decImg[i]->roi = NULL; /* the shared ROI record */
            vekDeallocate(decImg[i], 3);
            decImg[i] = NULL;
        }
}

static void decSeparator(char c)
{
    char line[80];
    memset(line, c, 77);
    line[77] = 0;
    tstWrite(WTS_ALL_FLAGS, "%s\n", line);
}

static void decMakeImages(void)
{
    decImg[DEC_IMG] = wtsCreateSourceImage();
    if (!decImg[DEC_IMG]) tstRaiseException(TST_EXC_NOMEM);
    rfillImageRange(decImg[DEC_IMG], 0, 255);
    int w, h;
    wtsRegionSize(decImg[DEC_IMG], &w, &h);
    for (int i = 1; i < DEC_COUNT; i++) {
        // Each band takes half the source region in both directions, rounded up: a region of 5 by
        // 4 gives bands of 3 by 2.
        decImg[i] = tplCreateImage(decImg[DEC_IMG], (w + 1) / 2, (h + 1) / 2, 7 | TPL_NO_ROI);
        if (!decImg[i]) tstRaiseException(TST_EXC_NOMEM);
    }
}

static void decDumps(int flags)
{
    for (int i = 0; i < DEC_COUNT; i++) dumpImage(flags, decImg[i], decNames[i]);
    tstWrite(flags, ">>>>\n");
    for (int i = 0; i < 4; i++)
        tstWrite(flags, "max. abs. error for %s = %15.7e\n", decNames[DEC_AVEK + i], decError[i]);
    tstWrite(flags, "<<<<\n");
}

/* One kernel on the current image: both decompositions and the judgement. */
static void decCase(int user)
{
    // The verdicts last for this case only, while the errors go to the static decError because
    // decDumps prints them too.
    int ok[4] = {1, 1, 1, 1};
    wtsDecompose(decImg[DEC_IMG], decImg[DEC_AVEK], decImg[DEC_XVEK], decImg[DEC_YVEK],
                 decImg[DEC_DVEK]);
    wtsRefDecompose(decImg[DEC_IMG], decImg[DEC_APRO], decImg[DEC_XPRO], decImg[DEC_YPRO],
                    decImg[DEC_DPRO]);
    for (int i = 0; i < 4; i++) {
        decError[i] = vekNorm(decImg[DEC_AVEK + i], decImg[DEC_APRO + i], 1);
        /* a NaN error is not within the tolerance */
        if (wtsBeyond(decError[i], decTolerance)) {
            ok[i] = 0;
            wtsFail();
        }
    }
    // All four bands are judged by now, so a failing case gets a line of dashes before and after
    // its output.
    if (wtsCaseFailed()) decSeparator('-');
    if (user) {
        wtsPrintUserCase();
        wtsPrintUserTaps(WTS_LOG_FLAGS);
    } else {
        wtsPrintFixedCase();
        wtsPrintKernelTaps(WTS_LOG_FLAGS);
    }
    for (int i = 0; i < 4; i++)
        if (!ok[i])
            tstWrite(WTS_ALL_FLAGS,
                     "Error in calculation %s image of decompostion:\n    maximum absolute "
                     "difference between points of testable and master images\n    (%e) exceed "
                     "test epsilon (%e)\n",
                     decNames[DEC_AVEK + i], decError[i], decTolerance);
    decDumps(WTS_LOG_FLAGS);
    if (wtsCaseFailed()) decSeparator('-');
}

// Clears the errors so that a dump made before the next comparison does not show values of an
// earlier case.
static void decResetErrors(void)
{
    for (int i = 0; i < 4; i++) decError[i] = 0;
}

static const WtsTransformTest decTest = {decSeparator, decMakeImages, decCase, decRelease,
                                        decDumps, decResetErrors, 1};

static int decBody(int user) { return wtsTransformBody(&decTest, user); }

static int algWtDecompose_pro_fix(void) { return decBody(0); }
static int algWtDecompose_pro_user(void) { return decBody(1); }

void tstRegCkawtdec(void)
{
    tstRegisterTest("vekWtDecompose", "Algorithm test of vekWtDecompose for fixed filters",
                    "Algorithm", algWtDecompose_pro_fix, "algWtDecompose_pro_fix", __FILE__,
                    __LINE__);
    tstRegisterTest("vekWtDecompose", "Algorithm test of vekWtDecompose for user filters",
                    "Algorithm", algWtDecompose_pro_user, "algWtDecompose_pro_user", __FILE__,
                    __LINE__);
}
