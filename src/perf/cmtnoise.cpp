/*
 * cmtnoise.cpp - timing of adding noise: one test, timed on every layout
 * of its data set once per noise kind (uniform over the depth's range,
 * Gaussian about its middle with a quarter of the range as deviation; 0 to
 * 1 for 32f). The noise goes into the image in place at every call.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tst.h"

#include <stdint.h>

extern const tvekPerfModule cmtnoiseModule;

TST_BODY_LINE(noisePerfTest);
/* Performance Test for vekNoiseImage
   Times vekNoiseImage on every layout and noise kind. */
static int noisePerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtnoiseModule, (const char*)name);
}

#define NOISE_UNIFORM 0
#define NOISE_GAUSSIAN 1

static VekImage* noiseImage = NULL;
static VekNoiseParam noiseRecord;
static int noiseKind = NOISE_UNIFORM;
static int noiseKinds[2];

static void ctzNoiseImage(void) { vekNoiseImage(noiseImage, &noiseRecord); }

static const tvekPerfCall noiseCalls[] = {
    TVEK_PERF_CALL(vekNoiseImage, ctzNoiseImage),
};

/* The kinds of the set bits, uniform first; their number. */
static int perfNoiseFlagsToList(int flags, int* kinds)
{
    int n = 0;
    if (flags & 1) kinds[n++] = NOISE_UNIFORM;
    if (flags & 2) kinds[n++] = NOISE_GAUSSIAN;
    return n;
}

static int noiseReadParms(const char* name, tvekTimingDataSet* ds)
{
    (void)name;
    if (!tvekReadDataSet(ds, "8u,16u,8s,16s,32s,32f", "3", "pixel,plane", "8", "64x64,256x256",
                         "no,yes", "no,yes", "no,64x64"))
        return 0;
    int flags = 0;
    const char* choices = ",uniform,gaussian";
    int read = tvekGetAutoData() ? tvekBitSet(&flags, choices, "uniform,gaussian")
                                 : tvekReadFlags(&flags, "&noise", choices, "uniform,gaussian", "");
    if (!read) return 0;
    int n = perfNoiseFlagsToList(flags, noiseKinds);
    if (n <= 0) tvekNothingChosen("noise");
    return n;
}

/* Seed 1; the mean keeps its sign when halved and the deviation is a
   quarter of the range, both in 64 bits so that 32s does not overflow. */
static void perfInitNoise(int depth, int kind)
{
    if (depth == VEK_DEPTH_32F) {
        if (kind == NOISE_UNIFORM) vekNoiseUniformInitFP(&noiseRecord, 1, 0.0f, 1.0f);
        else vekNoiseGaussianInitFP(&noiseRecord, 1, 0.0f, 1.0f);
        return;
    }
    int64_t low = tvekDepthMin(depth), high = tvekDepthMax(depth);
    if (kind == NOISE_UNIFORM) {
        vekNoiseUniformInit(&noiseRecord, 1, (int)low, (int)high);
        return;
    }
    int64_t sum = low + high;
    int mean = (int)(sum >= 0 ? sum / 2 : -((-sum + 1) / 2));
    vekNoiseGaussianInit(&noiseRecord, 1, mean, (int)((high - low) / 4));
}

static void noiseFreeCase(void)
{
    tvekDeleteImage(noiseImage);
    noiseImage = NULL;
}

static int noiseCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    noiseImage = tvekCreateTimingImage(ds);
    if (!noiseImage) return 0;
    noiseKind = noiseKinds[i];
    perfInitNoise(ds->depth, noiseKind);
    return 1;
}

static void noisePrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("noise", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    const char* text = tvekTextNoise(noiseKind);
    double units = tvekWorkUnits(name, "px*ch", noiseImage, 0, 0);
    tvekTimingTableLine(result, name, noiseImage, text, units, 0);
    if (result) tvekTimingCsvRow(result, name, noiseImage, units, "px*ch", text, "", "", NULL, NULL);
}

extern const tvekPerfModule cmtnoiseModule = {
    "Performance Test for vekNoiseImage",
    __FILE__,
    noisePerfTestLine,
    noisePerfTest,
    noiseCalls,
    (int)(sizeof noiseCalls / sizeof noiseCalls[0]),
    noiseReadParms,
    noiseCreateCase,
    noiseFreeCase,
    noisePrintCase,
    NULL, /* the data set alone */
    NULL,
};

void tstRegCmtnoise(void)
{
    tvekPerfRegister(&cmtnoiseModule);
}
