/*
 * perf.cpp - the timing module list: main calls tstRegPerf once, and it
 * registers the timing modules in the order in which their tests stand
 * in the test list. The modules not built yet have no entry.
 */
#include "cm_perf.h"
#include "tstreg.h"

static void (*const perfModules[])(void) = {
    tstRegCmtdib,
    tstRegCmtarith,
    tstRegCmtalpha,
    tstRegCmtconv2,
    tstRegCmtfixed,
    tstRegCmtfiltr,
    tstRegCmtfft2,
    tstRegCmtdct2,
    tstRegCmtmorph,
    tstRegCmtcvrt,
    tstRegCmtrdc,
    tstRegCmtxyz,
    tstRegCmthist,
    tstRegCmttwist,
    tstRegCmtgeom,
    tstRegCmtnorm,
    tstRegCmtclone,
    tstRegCmtcorr,
    tstRegCmtwave,
    tstRegCmtnoise,
    tstRegCmtuser,
};

void tstRegPerf(void)
{
    for (void (*reg)(void) : perfModules) reg();
}
