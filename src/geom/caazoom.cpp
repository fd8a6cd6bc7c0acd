/*
 * caazoom.cpp - vekZoom on plain and tiled sources and destinations,
 * without and with ROIs: small sources are enlarged step by step into the
 * destinations and every result is judged on its own.  The background
 * outside the enlarged rectangle must be untouched (an output larger than
 * the destination, or its ROI, fills it and writes nothing beyond) and the
 * enlarged ramp inside it smooth, without equal neighbours under linear and
 * cubic interpolation.  A processor exception inside the library ends the
 * test with a failure.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"

/* Each pass's failures are counted on their own (four let the plain
   series go on); the test stops at the end of the first configuration
   after which 21 failures have been seen. */
static const RobScaleTest kZoomTest = {
    vekZoom, 17, 3, 3,
    {{8, 16}, {16, 16}, {16, 8}},
    {{64, 128}, {128, 128}, {128, 64}},
    0xFEFE, 21, 1,
    "N: print all bugs onto the CON..., Y: \t\tprint  result compare Imadge to SUM and LST,only",
    "17", "\nvekZoom FAIL\n", 1,
    "vekZoom crash:%s\n", "\nvekZoom crash:%s\n", "\nvekZoom crash:%s \n", "\nvekZoom crash:%s \n",
    4, 1, 23, " min 1<=step<=23", "vekZoom with ROI FAIL\n", 1.5,
};

TST_BODY_LINE(caazoom);
static int caazoom(void)
{
    return robRunScaleTest(&kZoomTest);
}

void tstRegCaazoomTests(void)
{
    tstRegisterTest("vekZoom", "vekZoom ", "Algorithm", caazoom, "caazoom", __FILE__, caazoomLine);
}

void tstRegCaazoom(void)
{
    tstRegCaazoomTests();
}
