/*
 * cmtclone.cpp - timing of image cloning and of the library's built-in
 * test image: two tests, each timed on every layout of its data set. Each
 * timed call first releases the result of the call before it, so the
 * time includes one release.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tst.h"

#include <string.h>

extern const tvekPerfModule cmtcloneModule;

TST_BODY_LINE(clonePerfTest);
/* Performance Test for VEK Clone Functions
   Times the named function on every layout. */
static int clonePerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtcloneModule, (const char*)name);
}

static VekImage* cloneSrc = NULL;
static VekImage* cloneResult = NULL;
static int cloneDepth = 0, cloneWidth = 0, cloneHeight = 0;

/* The library made the result: header, data and the ROI record of a
   clone of a ROI layout all go back to it. */
static void cloneRelease(void)
{
    if (cloneResult) vekDeallocate(cloneResult, VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
    cloneResult = NULL;
}

static void ctkCloneImage(void)
{
    cloneRelease();
    cloneResult = vekCloneImage(cloneSrc);
}
static void ctkCreateImageJaehne(void)
{
    cloneRelease();
    cloneResult = vekCreateImageJaehne(cloneDepth, cloneWidth, cloneHeight);
}

static const tvekPerfCall cloneCalls[] = {
    TVEK_PERF_CALL(vekCloneImage, ctkCloneImage),
    TVEK_PERF_CALL(vekCreateImageJaehne, ctkCreateImageJaehne),
};

static int cloneReadParms(const char* name, tvekTimingDataSet* ds)
{
    int jaehne = strstr(name, "Jaehne") != NULL;
    return tvekReadDataSet(ds, "1u,8u,16u,8s,16s,32s,32f", jaehne ? "1" : "3", "pixel,plane",
                           "8", "64x64,256x256", jaehne ? "no" : "no,yes", "no", "no")
               ? 1
               : 0;
}

static void cloneFreeCase(void)
{
    tvekDeleteImage(cloneSrc);
    tvekDeleteImage(cloneResult);
    cloneSrc = cloneResult = NULL;
}

static int cloneCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    (void)i;
    cloneSrc = tvekCreateTimingImage(ds);
    if (!cloneSrc) return 0;
    tvekDeleteImage(cloneResult);
    cloneResult = NULL;
    cloneDepth = ds->depth;
    cloneWidth = ds->width;
    cloneHeight = ds->height;
    return 1;
}

static void clonePrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    const VekImage* image = cloneResult ? cloneResult : cloneSrc;
    double units = tvekWorkUnits(name, "px*ch", image, 0, 0);
    tvekTimingTableLine(result, name, image, NULL, units, 0);
    if (result) tvekTimingCsvRow(result, name, image, units, "px*ch", "", "", "", NULL, NULL);
}

extern const tvekPerfModule cmtcloneModule = {
    "Performance Test for VEK Clone Functions",
    __FILE__,
    clonePerfTestLine,
    clonePerfTest,
    cloneCalls,
    (int)(sizeof cloneCalls / sizeof cloneCalls[0]),
    cloneReadParms,
    cloneCreateCase,
    cloneFreeCase,
    clonePrintCase,
    NULL, /* the data set alone */
    NULL,
};

void tstRegCmtclone(void)
{
    tvekPerfRegister(&cmtcloneModule);
}
