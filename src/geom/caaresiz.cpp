/*
 * caaresiz.cpp - vekResize on plain and tiled sources and destinations,
 * without and with ROIs, by the design of the decimate test: registered
 * once to shrink (argument 0) and once to enlarge small sources into the
 * destinations (argument 1), where an output larger than the destination
 * (or its ROI) must fill it and write nothing beyond.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"

#include <stdint.h>

static const RobScaleTest kResizeTest[2] = {
    {vekResize, 0, 3, 3,
     {{64, 128}, {128, 128}, {128, 64}},
     {{64, 128}, {128, 128}, {128, 64}},
     0x0E0E, 2, 1,
     "N: print all bugs onto the CON..., Y: \t\tprint  result compare Imadge to SUM and LST,only",
     "17", "\nResize FAIL\n", 0,
     "\nResize crash:%s\n", "Resize crash:%s\n", "\nResize crash:%s \n", "\nResize crash:%s \n",
     1, 0, 33, " min 1<=step<=33", "\nDecimate with ROI FAIL\n", 1.5},
    {vekResize, 1, 3, 3,
     {{8, 16}, {16, 16}, {16, 8}},
     {{64, 128}, {128, 128}, {128, 64}},
     0x0E0E, 2, 1,
     "N: print all bugs onto the CON..., Y: \t\tprint  result compare Imadge to SUM and LST,only",
     "17", "\nResize FAIL\n", 0,
     "\nResize crash:%s\n", "Resize crash:%s\n", "\nResize crash:%s \n", "\nResize crash:%s \n",
     1, 0, 33, " min 1<=step<=33", "\nDecimate with ROI FAIL\n", 1.5},
};

TST_BODY_LINE(caaresiz);
/* mode 0 shrinks, 1 enlarges. */
static int caaresiz(intptr_t mode)
{
    return robRunScaleTest(&kResizeTest[mode ? 1 : 0]);
}

void tstRegCaaresizTests(void)
{
    tstRegisterTestArg("vekResize", "vekResize ", "Algorithm", (TstBody)(void (*)(void))caaresiz,
                       0, "caaresiz(decimate)", __FILE__, caaresizLine, 1);
    tstRegisterTestArg("vekResize", "vekResize ", "Algorithm", (TstBody)(void (*)(void))caaresiz,
                       1, "caaresiz(zoom)", __FILE__, caaresizLine, 1);
}

void tstRegCaaresiz(void)
{
    tstRegCaaresizTests();
}
