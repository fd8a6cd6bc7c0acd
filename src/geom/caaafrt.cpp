/*
 * caaafrt.cpp - quarter turns with vekWarpAffine: a gradient-and-grid image
 * turned by -90, 0, 90, 180 and 270 degrees into a larger square image and
 * turned back into an image of its own size must come back exactly, on
 * plain and tiled images, first whole and then from a source ROI through a
 * destination ROI, over both data orders, grey, colour and colour with
 * alpha, 1u, 8u and 16u, three sizes and every interpolation.  The alpha
 * channel is turned with the others (alphaChannel is 0 around the calls).
 * There is no guard of its own, so a crash reaches the driver's.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"
#include "cm_tile.h"

#include <math.h>
#include <stdio.h>

namespace {

const int kSizes[3][2] = {{64, 128}, {128, 128}, {128, 64}};
const double kAngles[5] = {-90, 0, 90, 180, 270};
const int MAXERR = 1;
const int ALLMAX = 3;

/* The file's images: source Q, first destination S (the larger square),
   second destination R (the turn back), their tiled twins, two ROIs. */
VekImage *img[3], *tiled[3];
VekROI *srcRoi, *dstRoi;
const RobTrio kTrio = {img, tiled, &srcRoi, &dstRoi};

enum { Q, S, R };

void roiCentre(double* x, double* y, const VekROI* roi)
{
    *x = roi->xOffset + roi->width / 2;
    *y = roi->yOffset + roi->height / 2;
}

/* cos and sin of a quarter turn, 0 unless exactly +-1. */
void quarterCosSin(double angle, double* c, double* s)
{
    const double a = angle * M_PI / 180;
    *c = cos(a);
    *s = sin(a);
    if (fabs(*c) < 1) *c = 0;
    if (fabs(*s) < 1) *s = 0;
}

/* Adds the shifts that take (xFrom, yFrom) onto (xTo, yTo) under the turn
   with the rows (c, s) and (-s, c). */
void quarterTurnShift(double xFrom, double yFrom, double xTo, double yTo, double angle,
                      double* xShift, double* yShift)
{
    double c, s;
    quarterCosSin(angle, &c, &s);
    *xShift += xTo - xFrom * c - yFrom * s;
    *yShift += yTo + xFrom * s - yFrom * c;
}

void turnMatrix(double angle, double xs, double ys, double m[2][3])
{
    double c, s;
    quarterCosSin(angle, &c, &s);
    m[0][0] = c;  m[0][1] = s; m[0][2] = xs;
    m[1][0] = -s; m[1][1] = c; m[1][2] = ys;
}

void failLines(int flags, int withRoi, int qi, int si, double angle, int interp, int bits)
{
    tstWrite(flags, withRoi ? "\nWarpAffine(Rot)Roi FAIL\n" : "\nWarpAffine(Rotate) FAIL\n");
    for (int i = 0; i < 2; i++)
        tstWrite(flags, "srcTile =%d;(%d*%d);dstTile=%d;(%d*%d)\n", qi, 16, 8, si, 8, 16);
    tstWrite(flags, "angRad = %f;intrplt=%d;dOrder=%d;depth=%du;nCh=%d\n", angle * M_PI / 180,
             interp, img[Q]->dataOrder, bits, img[Q]->nChannels);
    tstWrite(flags, "srcIm:%d+%d | dstIm:%d+%d \n", img[Q]->width, img[Q]->height,
             img[R]->width, img[R]->height);
}

} // namespace

TST_BODY_LINE(caaafrt);
/* A quarter turn with vekWarpAffine and the turn back restore the source
   exactly, plain, tiled and through ROIs. */
static int caaafrt(void)
{
    if (!robTrioOpen(kTrio)) return TST_UNDEF;
    int silent = 1;
    if (!tstReadSelect(&silent, "&tstSilentMode", "/N/Y", "Y",
                       "N: print all bugs onto the CON..., Y: \t\tprint  result compare Imadge "
                       "to SUM and LST,only")) {
        robTrioLeave(kTrio);
        return TST_UNDEF;
    }
    const int flags = silent == 1 ? ROB_QUIET : ROB_LOUD;
    int result = 1, nTests = 0, failCount = 0, allMaxErr = 0, headerFlag = 0, stopped = 0;
    int backGr = 0x1412;   /* a 1u case keeps the value of the case before it */

    for (const RobCase& k : robCases()) {
        if (stopped) break;
        const int order = k.order, layout = k.layout, depth = k.depth;
        if (depth == VEK_DEPTH_8U) backGr = 0x14;
        if (depth == VEK_DEPTH_16U) backGr = 0x1412;
        const int bits = depth;
        for (int size = 0; size < 3 && !stopped; size++) {
            const int w = kSizes[size][0], h = kSizes[size][1];
            const int side = (w > h ? w : h) + 16;
            robLayout(img[Q], order, layout, depth, w, h);
            robLayout(img[R], order, layout, depth, w, h);
            robLayout(img[S], order, layout, depth, side, side);
            double xS = w / 2, yS = h / 2, xD = side / 2, yD = side / 2;
            vekSetROI(srcRoi, 0, (int)(w / 7.5), (int)(h / 7.5), w / 2, h / 2);
            vekSetROI(dstRoi, 0, (int)(side / 12.5), (int)(side / 12.5), side / 2,
                      side / 2);
            if (!robTrioAllocate(kTrio, backGr)) return TST_UNDEF;
            robTrioFill(kTrio, backGr);

            for (int withRoi = 0; withRoi < 2; withRoi++) {
                if (withRoi) {
                    roiCentre(&xS, &yS, srcRoi);
                    roiCentre(&xD, &yD, dstRoi);
                    /* Only the source ROI keeps the gradient. */
                    vekSet(tiled[Q], backGr);
                    img[Q]->roi = srcRoi;
                    tiled[Q]->roi = srcRoi;
                    vekCopy(img[Q], tiled[Q]);
                    img[Q]->roi = NULL;
                    vekSet(img[Q], backGr);
                    img[Q]->roi = srcRoi;
                    vekCopy(tiled[Q], img[Q]);
                    vekSet(img[S], backGr);
                    vekSet(tiled[S], backGr);
                    vekSet(img[R], backGr);
                    vekSet(tiled[R], backGr);
                }
                for (int interp = 0; interp < 3; interp++) {
                    if (withRoi) {
                        img[S]->roi = tiled[S]->roi = dstRoi;
                        img[Q]->roi = tiled[Q]->roi = srcRoi;
                        img[R]->roi = tiled[R]->roi = srcRoi;
                    }
                    for (int qi = 0; qi < 2; qi++)
                        for (int si = 0; si < 2; si++) {
                            VekImage* q = qi ? tiled[Q] : img[Q];
                            VekImage* r = qi ? tiled[R] : img[R];
                            VekImage* s = si ? tiled[S] : img[S];
                            for (double a : kAngles) {
                                const int alpha = q->nChannels == 4;
                                if (alpha) q->alphaChannel = s->alphaChannel =
                                               r->alphaChannel = 0;
                                double xs = 0, ys = 0, m[2][3];
                                quarterTurnShift(xS, yS, xD, yD, a, &xs, &ys);
                                turnMatrix(a, xs, ys, m);
                                vekWarpAffine(q, s, m, interp);
                                xs = ys = 0;
                                quarterTurnShift(xD, yD, xS, yS, -a, &xs, &ys);
                                turnMatrix(-a, xs, ys, m);
                                vekWarpAffine(s, r, m, interp);
                                if (alpha) q->alphaChannel = s->alphaChannel =
                                               r->alphaChannel = 4;
                                if (!printImageDifference(q, r, interp, &headerFlag,
                                                          flags)) {
                                    result = 0;
                                    failLines(flags, withRoi, qi, si, a, interp, bits);
                                    failCount++;
                                    if (failCount > MAXERR) {
                                        vekSet(s, backGr);
                                        vekSet(r, backGr);
                                        headerFlag = 1;
                                        break;
                                    }
                                }
                                vekSet(s, backGr);
                                vekSet(r, backGr);
                                headerFlag = 1;
                            }
                        }
                }
                allMaxErr += failCount;
                failCount = 0;
                headerFlag = 0;
                nTests++;
            }

            if (robTrioEndCase(kTrio, allMaxErr, ALLMAX)) stopped = 1;
        }
    }

    return robTrioEndBody(kTrio, stopped, nTests, result);
}

void tstRegCaaafrtTests(void)
{
    tstRegisterTest("vekWarpAffine", "vekWarpAffine(Rot) ", "Algorithm", caaafrt, "caaafrt",
                    __FILE__, caaafrtLine);
}

void tstRegCaaafrt(void)
{
    tstRegCaaafrtTests();
}
