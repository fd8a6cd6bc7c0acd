/*
 * caawafin.cpp - vekWarpAffine with a pure scaling matrix on plain and
 * tiled sources and destinations, without and with ROIs, by the design of
 * the decimate test: registered once to shrink (argument 0) and once to
 * enlarge small sources (argument 2, the "zoomaf" rule of the background
 * check, where the rectangle ends at the last source column's image).
 * Each result must hold a smooth ramp in exactly the mapped rectangle and
 * the background everywhere else.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"

#include <stdint.h>

/* The scaling warp of xDst / xSrc by yDst / ySrc that puts the source
   ROI's origin (or 0, 0) onto the destination ROI's. */
static void warpScale(const VekImage* src, VekImage* dst, int xDst, int xSrc, int yDst, int ySrc,
                      int interpolate)
{
    const double fx = (double)xDst / xSrc, fy = (double)yDst / ySrc;
    double c02 = 0, c12 = 0;
    if (dst->roi && src->roi) {
        c02 = dst->roi->xOffset - src->roi->xOffset * fx;
        c12 = dst->roi->yOffset - src->roi->yOffset * fy;
    }
    const double coeffs[2][3] = {{fx, 0, c02}, {0, fy, c12}};
    vekWarpAffine(src, dst, coeffs, interpolate);
}

static const RobScaleTest kWarpTest[2] = {
    {warpScale, 0, 3, 3,
     {{64, 128}, {128, 128}, {128, 64}},
     {{64, 128}, {128, 128}, {128, 64}},
     0xFEFE, 21, 1,
     "N: print all bugs onto the CON..., Y: \t\tprint  result compare Imadge to SUM and LST,only",
     "17", "\nWarpAffine FAIL\n", 0,
     "\nWarpAffine crash:%s\n", "\nResize crash:%s\n", "\nWarpAffine crash:%s \n",
     "\nResize crash:%s \n", 4, 0, 0, NULL, NULL, 1.31},
    {warpScale, 2, 3, 3,
     {{8, 16}, {16, 16}, {16, 8}},
     {{64, 128}, {128, 128}, {128, 64}},
     0xFEFE, 21, 1,
     "N: print all bugs onto the CON..., Y: \t\tprint  result compare Imadge to SUM and LST,only",
     "17", "\nWarpAffine FAIL\n", 0,
     "\nWarpAffine crash:%s\n", "\nResize crash:%s\n", "\nWarpAffine crash:%s \n",
     "\nResize crash:%s \n", 4, 0, 0, NULL, NULL, 1.31},
};

TST_BODY_LINE(caawafin);
/* mode 0 shrinks, 2 enlarges; the mode is also the background check's. */
static int caawafin(intptr_t mode)
{
    return robRunScaleTest(&kWarpTest[mode ? 1 : 0]);
}

void tstRegCaawafinTests(void)
{
    robRegisterWarpPair(caawafin, 0, "caawafin(decimate)", 2, "caawafin(zoomaf)", __FILE__,
                        caawafinLine);
}

void tstRegCaawafin(void)
{
    tstRegCaawafinTests();
}
