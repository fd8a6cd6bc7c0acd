/*
 * cmddct2.cpp - demonstration of the 2-D DCT forward into a spectrum and
 * back, over the whole ROIs or over the whole square blocks of them (part
 * blocks at the edges are passed over).
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"

// The three slots of one round trip: the picture, its spectrum and the picture made back from it.
// The forward call writes the spectrum that the inverse call reads, so the forward one has to run
// first. demoRunTransform is handed the addresses of the slots through cmddct2Transform, and the
// call wrappers read whatever the slots hold at that moment.
static VekImage* cmddct2Src = NULL;
static VekImage* cmddct2Spectrum = NULL;
static VekImage* cmddct2Back = NULL;

static int cmddct2ForwardCall(void)
{
    vekDCT2D(cmddct2Src, cmddct2Spectrum, VEK_DCT_Forward);
    return 1;
}
static int cmddct2InverseCall(void)
{
    vekDCT2D(cmddct2Spectrum, cmddct2Back, VEK_DCT_Inverse);
    return 1;
}

static void cmddct2ListForward(int dataSet)
{
    (void)dataSet;
    // The test number -1 keeps demoListImages from printing a "Test No" line, which cmddct2Opening
    // prints for the pair of calls.
    demoListImages2(-1, "vekDCT2D", "Forward", cmddct2Src, "srcImage", cmddct2Spectrum,
                    "dstImage");
}
static void cmddct2ListInverse(int dataSet)
{
    (void)dataSet;
    demoListImages2(-1, "vekDCT2D", "Inverse", cmddct2Spectrum, "srcImage", cmddct2Back,
                    "dstImage");
}

static void cmddct2Release(void)
{
    // The VEK_DCT_Free call is given the images themselves, so it comes before demoFreeSlots
    // deletes them and sets the slots to NULL. Without a source it is left out.
    if (cmddct2Src) vekDCT2D(cmddct2Src, cmddct2Back, VEK_DCT_Free);
    VekImage** const slots[3] = {&cmddct2Src, &cmddct2Spectrum, &cmddct2Back};
    demoFreeSlots(slots, 3);
}

static void cmddct2Opening(int dataSet, int blockWidth)
{
    tstWrite(TW_RUN | TW_CON | TW_LST,
             "\nTest No %d\nThis is the complex test for vekDCT2D(Forward) & "
             "vekDCT2D(Inverse)\n",
             dataSet);
    // A block width of 0 prints no size line; blocks are square, so one number gives both sides.
    if (blockWidth) tstWrite(TW_RUN | TW_CON | TW_LST, "ROI size: %d x %d.\n", blockWidth, blockWidth);
}

// Read by position together with cmddct2SpectrumDepths: entry 2 pairs an 8u picture with a 16s
// spectrum, entry 6 an 8s picture with an 8s one. Both tables need the same length.
static const int cmddct2SrcDepths[10] = {DEMO_8U, DEMO_8U, DEMO_8U, DEMO_8U, DEMO_8U,
                                         DEMO_8U, DEMO_8S, DEMO_8S, DEMO_8U, DEMO_8U};
static const int cmddct2SpectrumDepths[10] = {DEMO_8U,  DEMO_8U,  DEMO_16S, DEMO_16S, DEMO_32S,
                                              DEMO_32S, DEMO_8S,  DEMO_8S,  DEMO_32F, DEMO_32F};

static const DemoTransform cmddct2Transform = {
    "vekDCT2D",       "vekDCT2D",         cmddct2ForwardCall, cmddct2InverseCall,
    1,                cmddct2ListForward, cmddct2ListInverse, &cmddct2Src,
    &cmddct2Spectrum, &cmddct2Back,       cmddct2SrcDepths,   cmddct2SpectrumDepths,
    2,                cmddct2Opening,     "vekDCT2D Forward",
    "vekDCT2D Inverse", cmddct2Release};

TST_BODY_LINE(t_DemoDCT2D);
/* A picture through the DCT and back, whole block by whole block. */
static int t_DemoDCT2D(intptr_t arg)
{
    const char* name = (const char*)arg;
    // The three flags say no tiles, ROIs taken, no masks. A setting for tiles or masks is dropped,
    // or ends the test under ExitUnsupported=y.
    if (!demoSetup(name, 0, 1, 0)) return TST_UNDEF;
    return demoRunTransform(&cmddct2Transform);
}

void tstRegCmddct2(void)
{
    tstRegisterTestArg("vekDCT2D", "Demo Test for vekDCT2D function", "Demo",
                       (TstBody)(void (*)(void))t_DemoDCT2D, (intptr_t) "vekDCT2D",
                       "t_DemoDCT2D(\"vekDCT2D\")", __FILE__, t_DemoDCT2DLine, 1);
}
