/*
 * cm_perfchk.cpp - the depth check mode: every timing test tries its
 * function once on each of the seven depths and compares the depths the
 * library accepts with those its data set declares.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "tst.h"

#include <stdio.h>

/* Depth flags, bit 1 = 1u ... bit 64 = 32f. */
static int perfchkRequested = 0;
static int perfchkAccepted = 0;

static int perfchkFlag(int depth)
{
    static const int depths[7] = {VEK_DEPTH_1U,  VEK_DEPTH_8U,  VEK_DEPTH_16U, VEK_DEPTH_8S,
                                  VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};
    for (int i = 0; i < 7; i++) {
        if (depths[i] == depth) return 1 << i;
    }
    return 0;
}

void tvekCheckModeDataSet(tvekTimingDataSet* ds)
{
    perfchkRequested = 0;
    perfchkAccepted = 0;
    for (int i = 0; i < ds->nDepths; i++) perfchkRequested |= perfchkFlag(ds->depths[i]);
    ds->nDepths = tvekDepthFlagsToList(ds->depths, 0x7F);
    if (ds->nOrders > 1) ds->nOrders = 1;
    if (ds->nChannelSets > 1) ds->nChannelSets = 1;
    if (ds->nAligns > 1) ds->nAligns = 1;
    if (ds->nSizes > 1) ds->nSizes = 1;
    if (ds->nTiles > 1) ds->nTiles = 1;
    if (ds->nRois > 1) ds->nRois = 1;
    if (ds->nMasks > 1) ds->nMasks = 1;
}

void tvekCheckModeAccept(int depth)
{
    perfchkAccepted |= perfchkFlag(depth);
}

int tvekCheckModeVerdict(char* message, int size)
{
    tstErrStatus = 0;
    vekSetErrStatus(0);
    tvekClearErrorText();
    tvekClearWarnings();
    if (perfchkAccepted == perfchkRequested) {
        snprintf(message, (size_t)size, "depth = %s", tvekDepthFlagsText(perfchkRequested));
        return TST_OK;
    }
    snprintf(message, (size_t)size, "depth = %s > %s", tvekDepthFlagsText(perfchkAccepted),
             tvekDepthFlagsText(perfchkRequested));
    return TST_FAIL;
}
