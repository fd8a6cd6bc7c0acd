/*
 * caarotat.cpp - vekRotate about the image's centre by every whole angle
 * from 0 to 360 degrees, on a plain image, a tiled one, one with a ROI and
 * a tiled one with a ROI, over both data orders, grey, colour and colour
 * with alpha, 1u, 8u and 16u and three sizes of bottom-left images.  Only
 * survival is judged: a processor exception inside the library ends the
 * test with a failure that names the pass and the angle; any complete run
 * passes.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"
#include "cm_tile.h"

#include <stdio.h>

namespace {

// Drives vekRotate through 361 angles in each of four passes, for every layout that robCases
// yields and each of these width and height pairs. The body makes two image headers and one ROI up
// front, then reshapes the headers and allocates and releases the pixel data anew for each size.
// The tile pass builds a tiled pair that the tiled ROI pass uses again, so the passes depend on
// their order. The pointers sit in one RotatImages, and its single ROI is lent to the plain and
// the tiled source in turn, which every clean-up path has to respect.
const int kSizes[3][2] = {{64, 128}, {128, 128}, {128, 64}};

/* The images of the body; every way out frees what exists. */
struct RotatImages {
    // The headers of src and dst last for the whole run, their pixel data for one size.
    VekImage* src = NULL;
    VekImage* dst = NULL;
    // The tiled pair lives from PASS_TILE to the end of one size and is null otherwise, which is
    // how crashRelease knows whether to free it.
    VekImage* tsrc = NULL;
    VekImage* tdst = NULL;
    // One ROI object, borrowed by src and tsrc, so it must be freed once and not through each
    // borrower.
    VekROI* roi = NULL;
};

// The values index the three text tables below, which must keep this order. PASS_TILE has to run
// before PASS_TILEROI.
enum { PASS_PLAIN, PASS_TILE, PASS_ROI, PASS_TILEROI, PASSES };

const char* const kEndLine[PASSES] = {"Rotate  successfull. \n", "Rotate Tile successfull. \n",
                                      "Rotate  ROI successfull. \n",
                                      "Rotate  TileROI successfull. \n"};
// These go to tstSetResult and the kCrashLine texts to the log. Both serve as format strings with
// the crash text as argument, so each entry needs its one %s.
const char* const kCrashResult[PASSES] = {"Rotate crash:%s", "Rotate Tile crash:%s",
                                          "Rotate ROI crash:%s", "Rotate TileROI crash:%s"};
const char* const kCrashLine[PASSES] = {"\nRotate  crash:%s \n", "\nRotate Tile crash:%s \n",
                                        "\nRotate ROI crash:%s \n",
                                        "\nRotate TileROI crash:%s \n"};

/* The crash clean-up: the ROI goes once, by itself. */
void crashRelease(RotatImages* im)
{
    // Flag value 31 also takes a ROI that hangs on the image, as the normal end of the test shows.
    // Since src and tsrc can both point at im->roi, it is taken off first, or it would be freed
    // more than once.
    if (im->src) im->src->roi = NULL;
    if (im->tsrc) im->tsrc->roi = NULL;
    if (im->tdst) im->tdst->roi = NULL;
    if (im->src) vekDeallocate(im->src, 31);
    if (im->dst) vekDeallocate(im->dst, 31);
    if (im->roi) vekDeleteROI(im->roi);
    if (im->tsrc) tvekDeallocateImage(im->tsrc, 11);
    if (im->tdst) tvekDeallocateImage(im->tdst, 11);
}

} // namespace

TST_BODY_LINE(caaRotat);
/* Every whole angle from 0 to 360 on plain, tiled and ROI images; passes
   when no call crashes. */
static int caaRotat(void)
{
    // The registration hook calls this same body, and the body passes its own address on. Nothing
    // with an effect may stand before this check, because a zero return must leave without running
    // the test.
    if (!tstRegisterTest("vekRotate", "test of bad Angle for vekRotate()", "Algorithm", caaRotat,
                         "caaRotat", __FILE__, caaRotatLine))
        return TST_UNDEF;

    RotatImages im;
    im.roi = vekCreateROI(0, 0, 0, 32, 32);
    im.src = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", 1, VEK_ORIGIN_BL, 8, 64, 64,
                                  NULL, NULL, NULL, NULL);
    im.dst = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", 1, VEK_ORIGIN_BL, 8, 64, 64,
                                  NULL, NULL, NULL, NULL);
    // No pixel data exists yet, so just the headers and the ROI are released.
    if (!im.src || !im.dst || !im.roi) {
        if (im.src) vekDeallocate(im.src, 1);
        if (im.dst) vekDeallocate(im.dst, 1);
        if (im.roi) vekDeleteROI(im.roi);
        tstWrite(ROB_LOUD, "\nNot enough memory for image header...\n");
        return TST_UNDEF;
    }
    int silent = 1;
    if (!tstReadSelect(&silent, "&tstSilentMode", "/Y/N", "N",
                       "Y: print all, N:                 print only result evaluation")) {
        crashRelease(&im);
        return TST_UNDEF;
    }
    // Printing everything is the exception: silent starts at 1 and must come back as 0 to turn it
    // on.
    const int printAll = silent == 0;
    int nTests = 0;
    VekImage* const src = im.src;
    VekImage* const dst = im.dst;

    for (const RobCase& k : robCases()) {
        const int order = k.order, layout = k.layout, depth = k.depth;
        for (int size = 0; size < 3; size++) {
            const int w = kSizes[size][0], h = kSizes[size][1];
            robLayout(src, order, layout, depth, w, h);
            robLayout(dst, order, layout, depth, w, h);
            // The integer halves are exact because all the sizes are even: 64 x 128 gives the
            // centre (32, 64).
            const double xc = w / 2, yc = h / 2;
            vekSetROI(im.roi, 0, w / 4, h / 4, w / 2, h / 2);
            // The ROI pass of the previous size left its ROI on src. It must go before the plain
            // pass, and before the tiled copy is made from src.
            src->roi = NULL;
            vekAllocateImage(src, 1, 0);
            vekAllocateImage(dst, 1, 0);
            if (!src->imageData || !dst->imageData) {
                vekDeallocate(src, 3);
                vekDeallocate(dst, 3);
                vekDeleteROI(im.roi);
                tstWrite(ROB_LOUD, "\nNot enough memory for image data...\n");
                return TST_UNDEF;
            }
            if (printAll) robImageLine(src, order, "LINEAR");
            // The source is filled once per size, since the passes write to the destinations and
            // just read from it.
            fillBandGradientF(&im.src);

            for (int pass = PASS_PLAIN; pass < PASSES; pass++) {
                VekImage* in = src;
                VekImage* out = dst;
                if (pass == PASS_TILE) {
                    // Half-size tiles cut the image into 2 x 2. At 64 x 128 they are 32 x 64, and
                    // the ROI, 32 x 64 at (16, 32), crosses both inner tile borders, so the tiled
                    // ROI pass touches all four tiles.
                    im.tsrc = tvekCreateTiledImage(src, tvekCheckedCallBack, w / 2, h / 2);
                    im.tdst = tvekCreateTiledImage(dst, tvekCheckedCallBack, w / 2, h / 2);
                    if (!im.tsrc || !im.tdst) {
                        crashRelease(&im);
                        tstWrite(ROB_LOUD, "\nNot enough memory for image data...\n");
                        return TST_UNDEF;
                    }
                    vekCopy(src, im.tsrc);
                    vekSet(im.tdst, 0);
                } else if (pass == PASS_ROI) {
                    src->roi = im.roi;
                    vekSet(dst, 0);
                } else if (pass == PASS_TILEROI) {
                    // Uses the tiled pair left by PASS_TILE, whose pointers would still be null if
                    // the passes were reordered.
                    im.tsrc->roi = im.roi;
                    vekSet(im.tdst, 0);
                }
                if (pass == PASS_TILE || pass == PASS_TILEROI) {
                    in = im.tsrc;
                    out = im.tdst;
                }
                /* Read after a crash, so kept in memory. */
                volatile double angle = 0;
                // A non-zero code means the lambda was cut short. The angle is declared outside it
                // so that the report can still read the value reached.
                const unsigned code = tstGuarded([&] {
                    double xs = 0, ys = 0;
                    // Steps of 1 are exact in a double, so the loop does reach 360 and makes 361
                    // calls.
                    for (angle = 0; angle <= 360; angle = angle + 1) {
                        // The shift keeps the centre in place: a half turn about (32, 64) needs
                        // (64, 128), as -32 + 64 = 32.
                        vekGetRotateShift(xc, yc, angle, &xs, &ys);
                        vekRotate(in, out, angle, xs, ys, 1);
                        xs = ys = 0;
                        // The plain pass starts each angle on a cleared destination; the other
                        // passes clear once and then write each result over the last.
                        if (pass == PASS_PLAIN) vekSet(dst, 0);
                    }
                });
                // The first crash ends the whole test, so later passes, sizes and layouts are not
                // tried.
                if (code) {
                    const char* text = robCrashLines();
                    tstWrite(ROB_LOUD, "\n Image: nChn = %d;depth = %du;W= %d;H= %d",
                             src->nChannels, src->depth, src->width, src->height);
                    tstWrite(ROB_LOUD, ";ORDER_%s", order == 0 ? "PIXEL" : "PLANE");
                    tstWrite(ROB_LOUD, "\nBad angle  = %f\n", (double)angle);
                    tstSetResult(TST_FAIL, kCrashResult[pass], text);
                    tstWrite(ROB_LOUD, kCrashLine[pass], text);
                    crashRelease(&im);
                    return TST_FAIL;
                }
                if (printAll) tstWrite(ROB_LOUD, "%s", kEndLine[pass]);
                // Counts finished passes, not angles: four per size, twelve per layout.
                nTests++;
            }

            // The ROI is still needed for the next size, so it is taken off before the tiled pair
            // is released.
            im.tsrc->roi = NULL;
            im.tdst->roi = NULL;
            // The headers must survive this, because robLayout reshapes them for the next size.
            vekDeallocate(src, 2);
            vekDeallocate(dst, 2);
            tvekDeallocateImage(im.tsrc, 11);
            tvekDeallocateImage(im.tdst, 11);
            // Without this a crash in the next plain pass would make crashRelease free the old
            // tiled pair again.
            im.tsrc = im.tdst = NULL;
        }
    }

    tstWrite(ROB_LOUD, "\nnTests = %d \n \n", nTests);
    /* The ROI goes with the source. */
    src->roi = im.roi;
    vekDeallocate(src, 31);
    vekDeallocate(dst, 3);
    tstSetResult(TST_OK, "Test successfull");
    return TST_OK;
}

void tstRegCaarotatTests(void)
{
    caaRotat();
}

void tstRegCaarotat(void)
{
    tstRegCaarotatTests();
}
