/*
 * caarotaf.cpp - vekRotate against vekWarpAffine: a gradient image turned
 * about its centre by 0, 90 and 180 degrees with the shifts of
 * vekGetRotateShift must come out byte for byte as the affine warp with the
 * same quarter-turn matrix gives it, on plain, tiled, ROI and tiled ROI
 * images, over both data orders, grey, colour and colour with alpha, 1u, 8u
 * and 16u and three sizes (nearest, linear and cubic by size).  A failed
 * comparison fails the test and the run goes on; there is no guard of its
 * own, so a crash reaches the driver's.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"
#include "cm_tile.h"

#include <stdio.h>

namespace {

const int kSizes[3][2] = {{64, 128}, {128, 128}, {128, 64}};
const char* const kInterName[3] = {"NN", "LINEAR", "CUBIC"};

enum { PASS_PLAIN, PASS_TILE, PASS_ROI, PASS_TILEROI, PASSES };

const char* const kFailLine[PASSES] = {
    "Rotate FAIL.Bad angle  = %f\n", "Rotate Tile FAIL.Bad angle  = %f\n",
    "Rotate ROI FAIL.Bad angle  = %f\n", "Rotate TileROI FAIL.Bad angle  = %f\n"};
const char* const kEndLine[PASSES] = {"Rotate OK. \n", "Rotate Tile OK. \n", "Rotate ROI-OK. \n",
                                      "Rotate TileROI OK. \n"};

/* The quarter-turn matrix of a = 0, 90 or 180 degrees with the shifts. */
void quarterMatrix(double a, double xs, double ys, double m[2][3])
{
    double c = 1, s = 0;
    if (a == 90) { c = 0; s = 1; }
    else if (a == 180) { c = -1; s = 0; }
    m[0][0] = c;  m[0][1] = s; m[0][2] = xs;
    m[1][0] = -s; m[1][1] = c; m[1][2] = ys;
}

} // namespace

TST_BODY_LINE(caaRotAf);
/* Rotations by 0, 90 and 180 degrees against the affine warp with the same
   matrix, plain, tiled and with ROIs; the results must be equal. */
static int caaRotAf(void)
{
    if (!tstRegisterTest("vekRotate", "test compares vekRotate function to vekWarpAffine",
                         "Algorithm", caaRotAf, "caaRotAf", __FILE__, caaRotAfLine))
        return TST_UNDEF;

    VekImage* img[3] = {NULL, NULL, NULL};     /* source, rotate and warp destinations */
    VekImage* tiled[3] = {NULL, NULL, NULL};
    VekROI* roi = vekCreateROI(0, 0, 0, 32, 32);
    for (int i = 0; i < 3; i++)
        img[i] = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", 1, VEK_ORIGIN_TL, 8, 64,
                                      64, NULL, NULL, NULL, NULL);
    if (!img[0] || !img[1] || !img[2] || !roi) {
        for (int i = 0; i < 3; i++)
            if (img[i]) vekDeallocate(img[i], 1);
        if (roi) vekDeleteROI(roi);
        tstWrite(ROB_LOUD, "\nNot enough memory for image header...\n");
        return TST_UNDEF;
    }
    VekImage* const src = img[0];
    int silent = 1, silentCon = 1;
    if (!tstReadSelect(&silent, "&tstSilentMode", "/Y/N", "N",
                       "Y: print all, N: \t\tprint only result evaluation")
        || !tstReadSelect(&silentCon, "&tstSilentCON", "/N/Y", "Y",
                          "N: print all bugs onto the CON..., Y: \t\tprint  result compare "
                          "Imadge to SUM and LST,only")) {
        for (int i = 0; i < 3; i++) vekDeallocate(img[i], 1);
        vekDeleteROI(roi);
        return TST_UNDEF;
    }
    const int printAll = silent == 0;
    const int failFlags = silentCon == 1 ? ROB_QUIET : ROB_LOUD;
    const int failLineFlags = printAll ? ROB_LOUD : failFlags;
    int result = 1, nTests = 0, headerFlag = 0;

    for (const RobCase& k : robCases()) {
        const int order = k.order, layout = k.layout, depth = k.depth;
        for (int size = 0; size < 3; size++) {
            const int w = kSizes[size][0], h = kSizes[size][1];
            const int interp = size;
            for (int i = 0; i < 3; i++) robLayout(img[i], order, layout, depth, w, h);
            const double xc = w / 2, yc = h / 2;
            vekSetROI(roi, 0, w / 4, h / 4, w / 2, h / 2);
            src->roi = NULL;
            for (int i = 0; i < 3; i++) vekAllocateImage(img[i], 1, 0);
            if (!img[0]->imageData || !img[1]->imageData || !img[2]->imageData) {
                for (int i = 0; i < 3; i++) vekDeallocate(img[i], 3);
                vekDeleteROI(roi);
                tstWrite(ROB_LOUD, "\nNot enough memory for image data...\n");
                return TST_UNDEF;
            }
            if (printAll) robImageLine(src, order, kInterName[interp]);
            fillBandGradient(&img[0]);

            for (int pass = PASS_PLAIN; pass < PASSES; pass++) {
                if (pass == PASS_TILE) {
                    for (int i = 0; i < 3; i++)
                        tiled[i] = tvekCreateTiledImage(img[i], tvekCheckedCallBack,
                                                        w / 2, h / 2);
                    if (!tiled[0] || !tiled[1] || !tiled[2]) {
                        for (int i = 0; i < 3; i++) {
                            vekDeallocate(img[i], 3);
                            if (tiled[i]) tvekDeallocateImage(tiled[i], 11);
                        }
                        vekDeleteROI(roi);
                        tstWrite(ROB_LOUD, "\nNot enough memory for image data...\n");
                        return TST_UNDEF;
                    }
                    vekCopy(src, tiled[0]);
                } else if (pass == PASS_ROI) {
                    src->roi = roi;
                } else if (pass == PASS_TILEROI) {
                    tiled[0]->roi = roi;
                }
                VekImage** set = pass == PASS_TILE || pass == PASS_TILEROI ? tiled : img;
                if (pass != PASS_PLAIN) {
                    vekSet(set[1], 0);
                    vekSet(set[2], 0);
                }
                int passFailed = 0;
                double xs = 0, ys = 0;
                for (double a = 0; a <= 180; a += 90) {
                    double m[2][3];
                    vekGetRotateShift(xc, yc, a, &xs, &ys);
                    quarterMatrix(a, xs, ys, m);
                    vekWarpAffine(set[0], set[2], m, interp);
                    vekRotate(set[0], set[1], a, xs, ys, interp);
                    if (!printImageDifference(set[2], set[1], interp, &headerFlag,
                                              failFlags)) {
                        result = 0;
                        passFailed = 1;
                        tstWrite(failLineFlags, kFailLine[pass], a);
                    }
                    xs = ys = 0;
                    vekSet(set[1], 0);
                    vekSet(set[2], 0);
                }
                if (printAll && !passFailed) tstWrite(ROB_LOUD, "%s", kEndLine[pass]);
                headerFlag = 0;
                nTests++;
            }

            for (int i = 0; i < 3; i++) {
                tiled[i]->roi = NULL;
                vekDeallocate(img[i], 2);
                tvekDeallocateImage(tiled[i], 11);
                tiled[i] = NULL;
            }
        }
    }

    tstWrite(ROB_LOUD, "\nnTests = %d \n \n", nTests);
    /* The ROI goes with the source. */
    src->roi = roi;
    vekDeallocate(src, 31);
    vekDeallocate(img[1], 3);
    vekDeallocate(img[2], 3);
    if (result == 1)
        tstSetResult(TST_OK, "Test successfull");
    else
        tstSetResult(TST_FAIL, "Test failed");
    return result;
}

void tstRegCaarotafTests(void)
{
    caaRotAf();
}

void tstRegCaarotaf(void)
{
    tstRegCaarotafTests();
}
