/*
 * cmdhist.cpp - demonstrations of the look-up-table functions: a
 * histogram computed into tables and used to equalize the picture, and
 * the picture stretched through tables along a curve. The re-run compares
 * the tables of every layout as well as the images.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_lut.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"

/* Slots the call wrappers read. */
static VekImage* cmdhistSrc = NULL;
static VekImage* cmdhistDst = NULL;
static VekImage* cmdhistDstCopy = NULL;
// One table array serves the whole data set: cmdhistDataSet creates it, the wrappers and the
// listing read it, and cmdhistCleanUp releases it apart from the image slots.
static VekLUT** cmdhistLuts = NULL;
/* The registered argument, under which the result is shown, and the
   interpolation and curve of the data set's tables. */
static const char* cmdhistArg = "";
// Set by the test body before the data sets run; it decides whether the curve and interpolation
// are read and which listing is printed.
static int cmdhistStretch = 0;
static int cmdhistInterpolate = 0;
static int cmdhistCurve = 0;

// The order matters: the first call fills the tables with the histogram of the source, and the
// second equalizes the same source through those tables.
static int cmdhistEqualize(void)
{
    vekComputeHisto(cmdhistSrc, cmdhistLuts);
    vekHistoEqualize(cmdhistSrc, cmdhistDst, cmdhistLuts);
    return 1;
}

static int cmdhistContrast(void)
{
    vekContrastStretch(cmdhistSrc, cmdhistDst, cmdhistLuts);
    return 1;
}

// This list and the next run in step with the five data sets: number 3, for example, pairs 32 keys
// with the contrast curve. A change in the count must reach both lists, the 5 given to
// demoNextDataSet and the 5 given to demoDefaultOf.
static const char* const cmdhistNumDefaults[5] = {"256", "128", "64", "32", "16"};
static const char* const cmdhistCurveDefaults[5] = {"exact", "low", "high", "contrast",
                                                    "smooth"};

// Gives 1 when images and tables are ready, 2 when a choice is refused or something cannot be
// created, and 0 when the data sets run out or a parameter is not read. A return of 2 can leave
// the earlier slots filled, which cmdhistCleanUp then frees.
static int cmdhistDataSet(const char* name, int* dataSet)
{
    (void)name;
    if (!demoNextDataSet(dataSet, 5)) return 0;
    if (!demoChooseDepth(DEMO_8U) || !demoCheckSrcDstChannels(0)) return 2;
    cmdhistSrc = demoCreateSrcA("pict=star");
    if (!cmdhistSrc) return 2;
    cmdhistDst = demoCreateDst(NULL);
    if (!cmdhistDst) return 2;
    // Cloned before the channel of interest is adjusted below, otherwise the copy would carry the
    // adjusted one too.
    cmdhistDstCopy = tvekCloneImage(cmdhistDst);
    if (!cmdhistDstCopy) return 2;
    /* The destination takes the source's channel of interest; its copy,
       the re-run's starting image, keeps its own. */
    if (cmdhistSrc->roi && cmdhistDst->roi && cmdhistSrc->roi->coi != cmdhistDst->roi->coi) {
        // When unsupported settings are to end the run, the mismatch is reported and 0 is
        // returned, the same code as for no more data sets; the destination is then left
        // unchanged.
        if (tvekGetExitUnsupported()) {
            char setting[64];
            snprintf(setting, sizeof setting, "SrcRoi and DstRoi (channels of interest %d and %d)",
                     cmdhistSrc->roi->coi, cmdhistDst->roi->coi);
            demoSayUnsupported(setting, "takes the source's channel of interest alone", 1);
            return 0;
        }
        cmdhistDst->roi->coi = cmdhistSrc->roi->coi;
    }
    int num = 0;
    if (!demoReadIntParm(&num, "&num", demoDefaultOf(cmdhistNumDefaults, 5, *dataSet),
                         "number of keys in LUT"))
        return 0;
    // These are statics, so values from an earlier stretch would otherwise reach the equalize
    // tables, for which neither is read.
    cmdhistInterpolate = cmdhistCurve = 0;
    if (cmdhistStretch &&
        (!tvekReadSelect(&cmdhistInterpolate, "&interpolateType", "/lookup/inter", "lookup",
                         "LUT Interpolate Type") ||
         !tvekReadSelect(&cmdhistCurve, "_lutType", "/exact/low/high/contrast/smooth",
                         demoDefaultOf(cmdhistCurveDefaults, 5, *dataSet), "LUT Values Type")))
        return 0;
    // Created last because the tables depend on the source image as well as on the three
    // parameters settled above.
    cmdhistLuts = tvekCreateLuts(cmdhistSrc, num, cmdhistInterpolate, cmdhistCurve);
    return cmdhistLuts ? 1 : 2;
}

static void cmdhistList(const char* name, int dataSet, int after)
{
    if (after) return;
    char parms[128];
    if (cmdhistStretch) {
        // The key count and interpolation come from the first table itself, so the listing shows
        // what was built; the curve is known only from the static.
        snprintf(parms, sizeof parms, "lut->num=%d lut->interpolateType=%s (%s)",
                 cmdhistLuts[0]->num, tvekTextLutMode(cmdhistLuts[0]->interpolateType),
                 tvekTextStretchMode((unsigned)cmdhistCurve));
        demoListImages2(dataSet, name, parms, cmdhistSrc, "srcImage", cmdhistDst, "dstImage");
        return;
    }
    snprintf(parms, sizeof parms, "lut->num = %d", cmdhistLuts[0]->num);
    demoListImages1(dataSet, "vekComputeHisto", parms, cmdhistSrc, "srcImage");
    demoListImages2(-1, "vekHistoEqualize", parms, cmdhistSrc, "srcImage", cmdhistDst,
                    "dstImage");
    tstWrite(TW_RUN | TW_CON | TW_LST, "\n");
}

static int cmdhistRerun(const char* name, DemoWrapper wrapper)
{
    // The slots go by address, and the wrapper reads those same statics, so an image or table
    // array put into a slot is what its next call works on.
    return expertRunLut(name, wrapper, &cmdhistLuts, &cmdhistSrc, &cmdhistDst);
}

static void cmdhistShow(const char* name)
{
    (void)name;
    showObject("src", cmdhistSrc, 0);
    showObject(cmdhistArg, cmdhistDst, 3);
}

static void cmdhistCleanUp(void)
{
    cmdhistLuts = tvekDeleteLuts(cmdhistLuts);
    VekImage** const slots[3] = {&cmdhistSrc, &cmdhistDst, &cmdhistDstCopy};
    demoFreeSlots(slots, 3);
}

static const DemoModule cmdhistModule = {&cmdhistDst,  &cmdhistDstCopy, cmdhistDataSet,
                                         cmdhistList,  cmdhistRerun,    cmdhistShow,
                                         cmdhistCleanUp, NULL};

/* A name that neither stretches nor equalizes has no data sets. */
static int cmdhistNoDataSet(const char* name, int* dataSet)
{
    (void)name;
    (void)dataSet;
    return 0;
}

TST_BODY_LINE(t_DemoHisto);
/* The histogram and contrast-stretch functions through look-up tables;
   the argument names the functions, "_" standing for " & ". */
static int t_DemoHisto(intptr_t arg)
{
    cmdhistArg = (const char*)arg;
    char name[DEMO_DEF_SIZE];
    // Only the first underscore is replaced: "vekComputeHisto_vekHistoEqualize" is cut after 15
    // characters and becomes "vekComputeHisto & vekHistoEqualize". An argument without one is
    // taken as it is.
    const char* cut = strchr(cmdhistArg, '_');
    if (cut)
        snprintf(name, sizeof name, "%.*s & %s", (int)(cut - cmdhistArg), cmdhistArg, cut + 1);
    else
        StringCopy(name, cmdhistArg, sizeof name);
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    demoSetExpertMask(31);
    demoSetSupportedDepths(DEMO_8U | DEMO_16U);
    cmdhistStretch = strcmp(cmdhistArg, "vekContrastStretch") == 0;
    // A local copy, so that replacing the data set function for one name leaves the shared
    // constant table as it was.
    DemoModule module = cmdhistModule;
    if (!strstr(name, "Stretch") && !strstr(name, "Equalize")) module.dataSet = cmdhistNoDataSet;
    return demoRunDataSets(name, cmdhistStretch ? cmdhistContrast : cmdhistEqualize, &module);
}

// The argument must be a string literal, since it is joined to the neighbouring literals to form
// the call text.
#define CMDHIST_REGISTER(name, arg)                                                       \
    tstRegisterTestArg(name, "Demo Test for VEK Histogram Computing Functions", "Demo",  \
                       (TstBody)(void (*)(void))t_DemoHisto, (intptr_t)arg,              \
                       "t_DemoHisto(\"" arg "\")", __FILE__, t_DemoHistoLine, 1)

void tstRegCmdhist(void)
{
    CMDHIST_REGISTER("vekComputeHisto & vekHistoEqualize", "vekComputeHisto_vekHistoEqualize");
    CMDHIST_REGISTER("vekContrastStretch", "vekContrastStretch");
}
