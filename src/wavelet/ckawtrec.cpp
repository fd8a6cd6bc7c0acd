/*
 * ckawtrec.cpp - algorithm tests of vekWtReconstruct for the fixed wavelets
 * and for kernels of random user taps: four random float sub-bands per
 * image case are reconstructed into an 8-bit image by the library and by
 * the reference, and the two images compared.
 */
#include "tst.h"
#include "tstreg.h"
#include "wtsupport.h"
#include "imgdump.h"
#include "rndfill.h"
#include "tplimage.h"

#include <stdio.h>
#include <string.h>

// Checks the library's inverse wavelet transform by rebuilding an 8-bit image from the same random
// sub-bands with the library and with the reference, and taking the largest absolute difference.
// The hooks in recTest are driven by wtsTransformBody, which makes the images once per source
// image, runs one case per filter set and then releases them. The hooks share recImg and recError,
// so recCase needs the images that recMakeImages left there, and recDumps shows the values of the
// latest case.
static const double recTolerance = 1.1;

enum { REC_VEK, REC_PRO, REC_APRX, REC_XDET, REC_YDET, REC_DGNL, REC_COUNT };
static VekImage* recImg[REC_COUNT];
static const char* const recNames[REC_COUNT] = {"imgVek",  "imgPro",  "imgAprx",
                                                "imgXdet", "imgYdet", "imgDgnl"};
static double recError;

// Empty slots are skipped and released ones are set to NULL, so this also works after a partly
// finished recMakeImages and when it is called twice.
static void recRelease(void)
{
    for (int i = 0; i < REC_COUNT; i++)
        if (recImg[i]) {
            // REC_VEK and REC_PRO must stay first in the enum, since this test picks out the
            // images made by wtsCreateSourceImage.
            if (i <= REC_PRO) recImg[i]->roi = NULL; /* the shared ROI record */
            vekDeallocate(recImg[i], 3);
            recImg[i] = NULL;
        }
}

static void recSeparator(char c)
{
    char line[80];
    memset(line, c, 77);
    line[77] = 0;
    tstWrite(WTS_ALL_FLAGS, "%s\n", line);
}

static void recMakeImages(void)
{
    for (int i = REC_VEK; i <= REC_PRO; i++) {
        recImg[i] = wtsCreateSourceImage();
        if (!recImg[i]) tstRaiseException(TST_EXC_NOMEM);
    }
    int w, h;
    wtsRegionSize(recImg[REC_VEK], &w, &h);
    for (int i = REC_APRX; i < REC_COUNT; i++) {
        // Half sizes round up: a region of 33 by 34 gives sub-bands of 17 by 17.
        recImg[i] = tplCreateImage(recImg[REC_VEK], (w + 1) / 2, (h + 1) / 2, 7 | TPL_NO_ROI);
        if (!recImg[i]) tstRaiseException(TST_EXC_NOMEM);
        rfillImageRange32F(recImg[i], -64.0f, 64.0f);
    }
}

static void recDumps(int flags)
{
    static const int order[REC_COUNT] = {REC_APRX, REC_XDET, REC_YDET, REC_DGNL, REC_VEK, REC_PRO};
    for (int i = 0; i < REC_COUNT; i++) dumpImage(flags, recImg[order[i]], recNames[order[i]]);
    tstWrite(flags, ">>>>\n");
    tstWrite(flags, "max. abs. error for imgVek = %15.7e\n", recError);
    tstWrite(flags, "<<<<\n");
}

static void recCase(int user)
{
    wtsReconstruct(recImg[REC_APRX], recImg[REC_XDET], recImg[REC_YDET], recImg[REC_DGNL],
                   recImg[REC_VEK]);
    wtsRefReconstruct(recImg[REC_APRX], recImg[REC_XDET], recImg[REC_YDET], recImg[REC_DGNL],
                      recImg[REC_PRO]);
    // Both outputs are 8-bit, so the difference is a whole number: 1 passes and 2 fails. The
    // verdict has to be set before the case line is printed, because that line shows it.
    recError = vekNorm(recImg[REC_VEK], recImg[REC_PRO], 1);
    /* a NaN error is not within the tolerance */
    if (wtsBeyond(recError, recTolerance)) wtsFail();
    if (wtsCaseFailed()) recSeparator('-');
    if (user) {
        wtsPrintUserCase();
        wtsPrintUserTaps(WTS_LOG_FLAGS);
    } else {
        wtsPrintFixedCase();
        wtsPrintKernelTaps(WTS_LOG_FLAGS);
    }
    if (wtsCaseFailed())
        tstWrite(WTS_ALL_FLAGS,
                 "Error in calculation reconstructed image:\n    maximum absolute difference "
                 "between points of testable and master images\n    (%e) exceed test epsilon "
                 "(%e)\n",
                 recError, recTolerance);
    recDumps(WTS_LOG_FLAGS);
    if (wtsCaseFailed()) recSeparator('-');
}

// The exception path prints recError too; without the reset, a run that stops before its first
// comparison would show the error of an earlier test.
static void recResetErrors(void) { recError = 0; }

static const WtsTransformTest recTest = {recSeparator, recMakeImages, recCase, recRelease,
                                        recDumps, recResetErrors, 0};

static int recBody(int user) { return wtsTransformBody(&recTest, user); }

static int algWtReconstruct_pro_fix(void) { return recBody(0); }
static int algWtReconstruct_pro_user(void) { return recBody(1); }

void tstRegCkawtrec(void)
{
    tstRegisterTest("vekWtReconstruct", "Algorithm test of vekWtReconstruct for fixed filters",
                    "Algorithm", algWtReconstruct_pro_fix, "algWtReconstruct_pro_fix", __FILE__,
                    __LINE__);
    tstRegisterTest("vekWtReconstruct", "Algorithm test of vekWtReconstruct for user filters",
                    "Algorithm", algWtReconstruct_pro_user, "algWtReconstruct_pro_user", __FILE__,
                    __LINE__);
}
