/*
 * caaafres.cpp - vekWarpAffine with a scaling matrix against vekResize with
 * the same fractions: the two results must agree within a relative L1 norm
 * of 0.04, on plain and tiled images, first whole and then from a source
 * ROI into destination ROIs, over both data orders, grey, colour and colour
 * with alpha, 1u, 8u and 16u, three sizes, every interpolation and a series
 * of fractions.  Registered once to shrink (argument 0) and once to enlarge
 * (argument 1).  The alpha channel is scaled with the others.  There is no
 * guard of its own, so a crash reaches the driver's.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"
#include "cm_tile.h"

#include <stdint.h>
#include <stdio.h>

namespace {

// The check is failCount > MAXERR, so one failure in a stage is tolerated as far as the walk goes,
// and the second ends the running series.
const int MAXERR = 1;
const int ALLMAX = 1;
const double kTolerance = 0.04;

/* Source (plain, tiled), resize destinations (plain, tiled), warp
   destinations (plain, tiled). */
VekImage *img[3], *tiled[3];
VekROI *srcRoi, *dstRoi;
// Holds the addresses of the two ROI pointers, not their values, so the ROIs can be set after this
// initialisation.
const RobTrio kTrio = {img, tiled, &srcRoi, &dstRoi};

enum { SRC, RES, WARP };

// Source and both destinations must carry the same alphaChannel: 0 during the two scaling calls, 4
// again before the norm is taken. It is called for four-channel images only.
void setAlpha(VekImage* a, VekImage* b, VekImage* c, int alpha)
{
    a->alphaChannel = b->alphaChannel = c->alphaChannel = alpha;
}

} // namespace

TST_BODY_LINE(caaafres);
/* mode 0 shrinks, 1 enlarges. */
static int caaafres(intptr_t mode)
{
    if (!robTrioOpen(kTrio)) return TST_UNDEF;
    int silent = 1, step = 0, tries = 0, readOk = 1;
    if (!tstReadSelect(&silent, "&tstSilentMode", "/N/Y", "Y",
                       "N: print all bugs onto the CON..., Y: \t\tprint  result compare Imadge "
                       "to SUM and LST,only"))
        readOk = 0;
    // Asks again until step lies in 1..47. A failed read or a refused retry clears readOk, and
    // both kinds of failure then leave through the one robTrioLeave below.
    while (readOk) {
        if (!tstReadInt(&step, "&step", "24", " min 1<=step<=47")) readOk = 0;
        else if (step >= 1 && step <= 47) break;
        else if (!tstReadRetry(&tries, "&step")) readOk = 0;
    }
    if (!readOk) {
        robTrioLeave(kTrio);
        return TST_UNDEF;
    }
    const int flags = silent == 1 ? ROB_QUIET : ROB_LOUD;
    int m = 0;
    // Enlarging uses a negative step, so the same subtraction from V and U makes them grow. A step
    // of 24 gives a ROI step of 12 when shrinking and -24 / 2 - 1 = -13 when enlarging. Adding m
    // also keeps an enlarging step of 1 from becoming 0, since -1 / 2 is 0 in integer division.
    if (mode) {
        step = -step;
        m = -1;
    }
    /* The ROI stage moves by half the step: half of a shrinking step of 1
       is 0, which would scale by the same fractions forever, so it moves
       one pixel instead. */
    int roiStep = step / 2 + m;
    if (roiStep == 0) roiStep = 1;
    // Shrinking starts from sources as large as the destinations, enlarging from sources half as
    // large each way, such as 32 x 64 into 64 x 128.
    const int A = mode ? 64 : 128, B = mode ? 32 : 64;
    const int srcSize[3][2] = {{B, A}, {A, A}, {A, B}};
    const int dstSize[3][2] = {{64, 128}, {128, 128}, {128, 64}};
    int result = 1, nTests = 0, failCount = 0, allMaxErr = 0, stopped = 0;

    for (const RobCase& k : robCases()) {
        if (stopped) break;
        const int order = k.order, layout = k.layout, depth = k.depth;
        const int backGr =
            depth == VEK_DEPTH_1U ? 0 : depth == VEK_DEPTH_8U ? 0xff : 0xffff;
        const int bits = depth;
        for (int size = 0; size < 3 && !stopped; size++) {
            const int w = srcSize[size][0], h = srcSize[size][1];
            const int W = dstSize[size][0], H = dstSize[size][1];
            robLayout(img[SRC], order, layout, depth, w, h);
            robLayout(img[RES], order, layout, depth, W, H);
            robLayout(img[WARP], order, layout, depth, W, H);
            // The offsets are truncated and differ between the two ROIs: for a width of 128 on
            // both sides the source ROI starts at column 17 and the destination ROI at 10, both 64
            // wide. The warp therefore needs a real shift in the ROI stage.
            vekSetROI(srcRoi, 0, (int)(w / 7.5), (int)(h / 7.5), w / 2, h / 2);
            vekSetROI(dstRoi, 0, (int)(W / 12.5), (int)(H / 12.5), W / 2, H / 2);
            if (!robTrioAllocate(kTrio, backGr)) return TST_UNDEF;
            robTrioFill(kTrio, backGr);

            for (int withRoi = 0; withRoi < 2; withRoi++) {
                if (withRoi) {
                    // Has to run before the ROIs are attached below, because with a ROI set these
                    // calls would reach only its rectangle.
                    vekCopy(img[SRC], tiled[SRC]);
                    vekSet(tiled[RES], backGr);
                    vekSet(tiled[WARP], backGr);
                }
                int stageOver = 0;
                for (int interp = 0; interp < 3 && !stageOver; interp++) {
                    if (withRoi) {
                        img[RES]->roi = tiled[RES]->roi = dstRoi;
                        img[WARP]->roi = tiled[WARP]->roi = dstRoi;
                        img[SRC]->roi = tiled[SRC]->roi = srcRoi;
                    }
                    for (int si = 0; si < 2 && !stageOver; si++)
                        for (int di = 0; di < 2 && !stageOver; di++) {
                            // One index picks both destinations, so the two results being compared
                            // are either both plain or both tiled.
                            VekImage* s = si ? tiled[SRC] : img[SRC];
                            VekImage* r = di ? tiled[RES] : img[RES];
                            VekImage* q = di ? tiled[WARP] : img[WARP];
                            const int sw = withRoi ? srcRoi->width : s->width;
                            const int sh = withRoi ? srcRoi->height : s->height;
                            const int limW = withRoi ? dstRoi->width : r->width;
                            const int limH = withRoi ? dstRoi->height : r->height;
                            const int dec = withRoi ? roiStep : step;
                            int V = sw, U = sh;
                            // V and U are the scaled extents and start at the source's own, a
                            // fraction of 1. Shrinking ends here: a 64 x 128 source with step 24
                            // runs at V = 64, 40 and 16, and -8 stops it.
                            while (V > 7 && U > 7) {
                                // Maps the first pixel to 0 and the last, sw - 1, to V - 1: for sw
                                // = 64 and V = 40 the factor is 39 / 63, about 0.619. The cast
                                // keeps the division from being done in integers.
                                const double fx = (double)(V - 1) / (sw - 1) + 1e-9;
                                const double fy = (double)(U - 1) / (sh - 1) + 1e-9;
                                double c02 = 0, c12 = 0;
                                if (withRoi) {
                                    // The matrix works in image coordinates, so the shift must
                                    // take the source ROI's corner onto the destination ROI's.
                                    // With offsets 17 and 10 and fx = 51 / 63 it is 10 - 13.76 =
                                    // -3.76.
                                    c02 = dstRoi->xOffset - srcRoi->xOffset * fx;
                                    c12 = dstRoi->yOffset - srcRoi->yOffset * fy;
                                }
                                const double coeffs[2][3] = {{fx, 0, c02}, {0, fy, c12}};
                                const int alpha = s->nChannels == 4;
                                if (alpha) setAlpha(s, r, q, 0);
                                vekResize(s, r, V, sw, U, sh, interp);
                                vekWarpAffine(s, q, coeffs, interp);
                                if (alpha) setAlpha(s, r, q, 4);
                                const double n = vekNorm(r, q, 10);
                                // Written as a negation so that a NaN norm counts as a failure
                                // too.
                                if (!(n < kTolerance)) {
                                    result = 0;
                                    tstWrite(flags, withRoi ? "\nAffine roi FAIL\n"
                                                            : "\nWarpAffine FAIL\n");
                                    for (int i = 0; i < 2; i++)
                                        tstWrite(flags,
                                                 "srcTile =%d;(%d*%d);dstTile=%d;"
                                                 "(%d*%d)\n",
                                                 si, 16, 8, di, 8, 16);
                                    tstWrite(flags, "frctW=%f;frctH=%f\n", fx, fy);
                                    tstWrite(flags, "normR1=%f;epsNr1=%f;\n", n,
                                             kTolerance);
                                    tstWrite(flags,
                                             "intrplt=%d;dOrder=%d;depth=%du;nCh=%d\n",
                                             interp, s->dataOrder, bits, s->nChannels);
                                    tstWrite(flags, "srcIm:%d+%d | dstIm:%d+%d \n",
                                             s->width, s->height, q->width, q->height);
                                    failCount++;
                                    if (failCount > MAXERR) {
                                        // A second failure gives up the rest of the whole-image
                                        // stage. In the ROI stage it ends only this series, and
                                        // since failCount stays above MAXERR, each later series
                                        // there ends at its first failure. The destinations are
                                        // cleared here because the break skips the clearing at the
                                        // loop's end.
                                        if (!withRoi) {
                                            stageOver = 1;
                                        } else {
                                            vekSet(r, backGr);
                                            vekSet(q, backGr);
                                        }
                                        break;
                                    }
                                    /* The same fractions again; a second
                                       failure ends the series. */
                                    continue;
                                }
                                V -= dec;
                                U -= dec;
                                // A smaller result would otherwise leave the edge of the previous,
                                // larger one around it. Pixels that neither call writes then hold
                                // the same background in both images.
                                vekSet(r, backGr);
                                vekSet(q, backGr);
                                // Ends an enlarging series once both extents pass the destination
                                // by more than 3. From 32 x 64 into 64 x 128 with step 24, 80 x
                                // 112 is still run and 104 x 136 is not.
                                if (V > limW + 3 && U > limH + 3) break;
                            }
                        }
                }
                // allMaxErr keeps growing over all cases, while failCount restarts so that the ROI
                // stage has its own allowance.
                allMaxErr += failCount;
                failCount = 0;
                // Counts stages, two for each size of a case, not single comparisons.
                nTests++;
            }

            if (robTrioEndCase(kTrio, allMaxErr, ALLMAX)) stopped = 1;
        }
    }

    return robTrioEndBody(kTrio, stopped, nTests, result);
}

void tstRegCaaafresTests(void)
{
    robRegisterWarpPair(caaafres, 0, "caaafres(decimate)", 1, "caaafres(zoom)", __FILE__,
                        caaafresLine);
}

void tstRegCaaafres(void)
{
    tstRegCaaafresTests();
}
