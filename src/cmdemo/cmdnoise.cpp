/*
 * cmdnoise.cpp - the noise demonstration: uniform or Gaussian noise added
 * to a picture in place. Noise is not reproduced by a second call, so the
 * data set's call stands alone, without an expert re-run.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"

/* The image the wrapper adds noise to, and the noise it adds. */
static VekImage* cmdnoiseImage = NULL;
/* Never set: the loop's destination copy, which this test has none of. */
static VekImage* cmdnoiseNoCopy = NULL;
static int cmdnoiseKind = 0; /* 0 uniform, 1 Gaussian */
static double cmdnoiseFirst = 0, cmdnoiseSecond = 0;
static VekNoiseParam cmdnoiseParam;
static const unsigned cmdnoiseSeed = 0;

static int cmdnoiseCall(void)
{
    int fp = cmdnoiseImage->depth == VEK_DEPTH_32F;
    if (cmdnoiseKind == 0 && fp)
        vekNoiseUniformInitFP(&cmdnoiseParam, cmdnoiseSeed, (float)cmdnoiseFirst,
                              (float)cmdnoiseSecond);
    else if (cmdnoiseKind == 0)
        vekNoiseUniformInit(&cmdnoiseParam, cmdnoiseSeed, (int)cmdnoiseFirst,
                            (int)cmdnoiseSecond);
    else if (fp)
        vekNoiseGaussianInitFP(&cmdnoiseParam, cmdnoiseSeed, (float)cmdnoiseFirst,
                               (float)cmdnoiseSecond);
    else
        vekNoiseGaussianInit(&cmdnoiseParam, cmdnoiseSeed, (int)cmdnoiseFirst,
                             (int)cmdnoiseSecond);
    vekNoiseImage(cmdnoiseImage, &cmdnoiseParam);
    return 1;
}

typedef struct _CmdnoiseSet {
    int depth;
    const char* noise;
    const char* first;
    const char* second;
} CmdnoiseSet;

static const CmdnoiseSet cmdnoiseSets[4] = {
    {DEMO_8U, "uniform", "-32", "32"},
    {DEMO_8U, "gaussian", "0", "128"},
    {DEMO_32F, "uniform", "-.2", ".2"},
    {DEMO_32F, "gaussian", "0", ".5"},
};

/* A noise value that the initialiser takes: low to high (NaN is not). */
typedef struct {
    double low, high;
    const char* rule;
} CmdnoiseBound;

static int cmdnoiseCheck(const char* text, const void* context, char* item, int itemSize,
                         char* reason, int reasonSize)
{
    const CmdnoiseBound* b = (const CmdnoiseBound*)context;
    double v = 0;
    tvekTextToDouble(&v, text);
    if (v >= b->low && v <= b->high) return 1;
    snprintf(item, (size_t)itemSize, "%s", text);
    snprintf(reason, (size_t)reasonSize, "%s", b->rule);
    return 0;
}

/* The read of a noise value as a number (its question stays one of a
   double), written back exactly for the check. */
static int cmdnoiseReadNumber(char* buffer, int size, const char* name, const char* def,
                              const char* help)
{
    double v = 0;
    if (!tvekReadDouble(&v, name, def, help)) return 0;
    snprintf(buffer, (size_t)size, "%.17g", v);
    return 1;
}

/* A value of the noise, refused at its question outside the bound. 1, or
   0 when the data set is to end. */
static int cmdnoiseReadWithin(double* value, const char* name, const char* def,
                              const CmdnoiseBound* bound)
{
    char text[64];
    if (!tstReadBoundText(text, sizeof text, name, def, "", cmdnoiseReadNumber, cmdnoiseCheck,
                          bound))
        return 0;
    return tvekTextToDouble(value, text);
}

static int cmdnoiseDataSet(const char* name, int* dataSet)
{
    (void)name;
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? 2 : 4)) return 0;
    const CmdnoiseSet* s = &cmdnoiseSets[*dataSet];
    if (!demoChooseDepth(s->depth)) return 2;
    cmdnoiseImage = demoCreateDst("pict=jaehne");
    if (!cmdnoiseImage) return 2;
    if (!tvekReadSelect(&cmdnoiseKind, "&noise", "/uniform/gaussian", s->noise, "")) return 0;
    /* The integer initialisers take the values as ints, the FP ones as
       finite floats; a Gaussian's stDev is 0 or more, a uniform's high
       not below its low (FP: above it). */
    const int fp = cmdnoiseImage->depth == VEK_DEPTH_32F;
    const double most = fp ? (double)FLT_MAX : (double)INT_MAX;
    const double least = fp ? -(double)FLT_MAX : (double)INT_MIN;
    const char* range = fp ? "a finite float on 32f" : "an int on an integer depth";
    char rule[128];
    snprintf(rule, sizeof rule, "%s of a noise is %s", cmdnoiseKind ? "mean" : "low", range);
    const CmdnoiseBound first = {least, most, rule};
    if (!cmdnoiseReadWithin(&cmdnoiseFirst, cmdnoiseKind ? "&mean" : "&low", s->first, &first))
        return 0;
    if (cmdnoiseKind)
        snprintf(rule, sizeof rule, "stDev of a Gaussian noise is 0 or more, %s", range);
    else
        snprintf(rule, sizeof rule, "heigh of a uniform noise is %s low=%g, %s",
                 fp ? "above" : "at least", cmdnoiseFirst, range);
    const double low = cmdnoiseKind ? 0.0 : fp ? (double)nextafterf((float)cmdnoiseFirst, FLT_MAX)
                                               : cmdnoiseFirst;
    const CmdnoiseBound second = {low, most, rule};
    /* A low typed above the data set's heigh makes the empty range its
       default, so that only a heigh typed below it is refused. */
    char def[32];
    snprintf(def, sizeof def, "%s", s->second);
    if (atof(def) < low) snprintf(def, sizeof def, "%.17g", low);
    return cmdnoiseReadWithin(&cmdnoiseSecond, cmdnoiseKind ? "&stDev" : "&heigh", def, &second);
}

static void cmdnoiseList(const char* name, int dataSet, int after)
{
    if (after) return;
    const char* first = cmdnoiseKind ? "mean" : "low";
    const char* second = cmdnoiseKind ? "stDev" : "heigh";
    char parms[128];
    if (cmdnoiseImage->depth == VEK_DEPTH_32F)
        snprintf(parms, sizeof parms, "seed=%u %s=%.3g %s=%.3g", cmdnoiseSeed, first,
                 cmdnoiseFirst, second, cmdnoiseSecond);
    else
        snprintf(parms, sizeof parms, "seed=%u %s=%d %s=%d", cmdnoiseSeed, first,
                 (int)cmdnoiseFirst, second, (int)cmdnoiseSecond);
    demoListImages1(dataSet, name, parms, cmdnoiseImage, "dstImage");
}

static int cmdnoiseNoRerun(const char* name, DemoWrapper wrapper)
{
    (void)name;
    (void)wrapper;
    return TST_OK;
}

static void cmdnoiseShow(const char* name) { showObject(name, cmdnoiseImage, 3); }

static void cmdnoiseCleanUp(void)
{
    VekImage** const slots[1] = {&cmdnoiseImage};
    demoFreeSlots(slots, 1);
}

static const DemoModule cmdnoiseModule = {&cmdnoiseImage, &cmdnoiseNoCopy,  cmdnoiseDataSet,
                                          cmdnoiseList,   cmdnoiseNoRerun,  cmdnoiseShow,
                                          cmdnoiseCleanUp, NULL};

TST_BODY_LINE(t_DemoNoise);
/* Noise added in place to a picture, uniform and Gaussian, in 8u and
   32f. */
static int t_DemoNoise(intptr_t arg)
{
    const char* name = (const char*)arg;
    if (strcmp(name, "vekNoiseImage") != 0) return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    demoSetSupportedDepths(126);
    return demoRunDataSets(name, cmdnoiseCall, &cmdnoiseModule);
}

void tstRegCmdnoise(void)
{
    tstRegisterTestArg("vekNoiseImage", "Demo Test for vekNoiseImage", "Demo",
                       (TstBody)(void (*)(void))t_DemoNoise, (intptr_t) "vekNoiseImage",
                       "t_DemoNoise(\"vekNoiseImage\")", __FILE__, t_DemoNoiseLine, 1);
}
