/*
 * caadecim.cpp - vekDecimate on plain and tiled sources and destinations,
 * without and with ROIs, over both data orders, grey, colour and colour with
 * alpha, 8U and 16U, two sizes, every interpolation and a falling series of
 * fractions. Each result is judged on its own: the background outside the
 * shrunk rectangle must be untouched and the shrunk ramp inside it smooth.
 * A processor exception inside the library ends the test with a failure.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"

static const RobScaleTest kDecimTest = {
    vekDecimate,
    0,
    4,
    2,
    {{64, 128}, {128, 128}, {0, 0}},
    {{64, 128}, {128, 128}, {0, 0}},
    0xFEFE,
    1,
    0,
    "N: print all bugs onto the CON..., Y:         print  result compare Imadge to SUM and LST,only",
    "33",
    "\nvekDecimate FAIL\n",
    1,
    "\nDecimate crash:%s\n",
    "\nDecimate crash:%s\n",
    "\nDecimate crash:%s \n",
    "\nDecimate crash:%s\n",
    1,
    0,
    33,
    " min 1<=step<=33",
    "\nDecimate with ROI FAIL\n",
    1.5,
};

TST_BODY_LINE(caadecim);
static int caadecim(void)
{
    return robRunScaleTest(&kDecimTest);
}

void tstRegCaadecimTests(void)
{
    tstRegisterTest("vekDecimate", "vekDecimate ", "Algorithm", caadecim, "caadecim", __FILE__,
                    caadecimLine);
}

void tstRegCaadecim(void)
{
    tstRegCaadecimTests();
}
