/*
 * cmdfft2.cpp - demonstration of the real 2-D FFT forward into a packed
 * spectrum and the inverse back, over the whole ROIs or block by block.
 * Also the block loop that the DCT demonstration shares.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_in.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"

/* ---- Shared with the DCT demonstration ---- */

/* One call of a block, listed again when it fails on a block of its own;
   the expert re-run on the first block. */
static int cmdfft2Step(const DemoTransform* t, int dataSet, int blockWidth, int first, int inverse,
                       int* result)
{
    // One step serves both directions: the flag selects the name, the listing and the wrapper
    // together, so the three cannot get out of step.
    const char* name = inverse ? t->inverseName : t->forwardName;
    void (*list)(int) = inverse ? t->listInverse : t->listForward;
    if (first) list(dataSet);
    int r = tvekCall(name, inverse ? t->inverse : t->forward);
    if (r != 1) {
        // For whole ROIs the listing made before the call already describes the failure. A block
        // run lists again, as the failing block may lie well past the one listed first.
        if (blockWidth) list(dataSet);
        return r;
    }
    // Reached after a successful call. The re-run's status goes into the overall result and not
    // into the return value, so a bad re-run does not stop the remaining blocks.
    if (first && demoGetExpertFlags())
        tvekCombineStatus(result, inverse ? expertRunDst(name, t->inverse, t->spectrum, t->back)
                                          : expertRunDst(name, t->forward, t->src, t->spectrum));
    return 1;
}

/* The data set's blocks: 1 when every call went well, else the failing
   call's status. */
static int cmdfft2Blocks(const DemoTransform* t, int dataSet, int blockWidth, int* result)
{
    // The slots are dereferenced here, so the three images must exist by now. A failure to set up
    // the blocks returns 0, which the caller treats like a failed call.
    DemoBlocks* blocks = demoBlocksNew(blockWidth, blockWidth, *t->src, *t->spectrum, *t->back);
    if (!blocks) return 0;
    int first = 1;
    int r = 1;
    while (r == 1 && demoBlocksNext(blocks)) {
        // Passes over a cut-off block, such as one with curWidth 4 under a blockWidth of 8. The
        // continue leaves first set, so the listing and the re-run go to the first block that is
        // really transformed.
        if (t->wholeBlocksOnly && blockWidth &&
            (blocks->curWidth < blockWidth || blocks->curHeight < blockWidth))
            continue;
        r = cmdfft2Step(t, dataSet, blockWidth, first, 0, result);
        // The inverse reads the spectrum that the forward call has just written, so it runs after
        // that call has succeeded and on the same block.
        if (r == 1) r = cmdfft2Step(t, dataSet, blockWidth, first, 1, result);
        first = 0;
    }
    // Reached both when the blocks run out and when a call fails, as the loop ends through its
    // condition and not by a return.
    demoBlocksFree(blocks);
    return r;
}

/* 0 no further data set, 1 built, 2 skip it; the block width, 0 for the
   whole ROIs at once. */
static int cmdfft2DataSet(const DemoTransform* t, int* dataSet, int* blockWidth)
{
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? t->fileCount : 10)) return 0;
    /* Neither transform takes a 1u image. */
    char rule[96];
    if (strcmp(t->forwardName, t->inverseName) == 0)
        snprintf(rule, sizeof rule, "%s takes no 1u image", t->forwardName);
    else
        snprintf(rule, sizeof rule, "%s and %s take no 1u image", t->forwardName,
                 t->inverseName);
    int spectrumDepth =
        demoReadDepthWithin(t->spectrumDepths[*dataSet], "tmpDepth", ~DEMO_1U, rule);
    if (!spectrumDepth) return 0;
    if (!demoChooseDepth(t->srcDepths[*dataSet]) || !demoCheckSrcDstChannels(0)) return 2;
    *t->src = demoCreateSrcA("pict=jaehne");
    if (!*t->src) return 2;
    // The depth changes between the two creations, so the source keeps its own and the spectrum
    // gets the one read above. In set 4 of the FFT tables an 8u source is paired with a 32s
    // spectrum.
    demoSetDepth(spectrumDepth);
    *t->spectrum = demoCreateDst(NULL);
    if (!*t->spectrum) return 2;
    *t->back = tvekCreateImageLike(*t->src, "pict=mono_0");
    if (!*t->back) return 2;
    // Even sets offer 64 and odd sets 8 as the default. The lower bound is 0 because that value
    // selects the whole ROIs.
    return demoReadIntWithin(blockWidth, "_blockWidth", *dataSet % 2 ? "8" : "64", "block size", 0,
                             INT_MAX, DEMO_BLOCK_RULE)
               ? 1
               : 0;
}

// Builds, transforms, shows and releases one data set per round until the builder returns 0 or a
// call fails. The result gathers the re-run statuses along the way, and the last call status is
// merged in at the end.
int demoRunTransform(const DemoTransform* t)
{
    demoSetExpertMask(11);
    demoSetSupportedDepths(126);
    tvekSetUnsupported(16);
    int result = TST_UNDEF;
    // Stays -1 if no data set gets as far as a transform, and that value is then merged into the
    // result.
    int r = -1;
    int dataSet = -1;
    int blockWidth = 0;
    for (;;) {
        int built = cmdfft2DataSet(t, &dataSet, &blockWidth);
        if (built == 0) break;
        if (built == 1) {
            t->opening(dataSet, blockWidth);
            r = cmdfft2Blocks(t, dataSet, blockWidth, &result);
            // Leaves with the images still in their slots, so the wait and the release after the
            // loop deal with them.
            if (r != 1) break;
            showObject("src", *t->src, 0);
            showObject(t->forwardTitle, *t->spectrum, 2);
            showObject(t->inverseTitle, *t->back, 3);
            expertShowDiffs();
        }
        // A skipped set also comes through here, with r still holding the status of the last set
        // that ran. The release then clears whatever the builder managed to create.
        waitAfterDataSet(r);
        t->release();
    }
    waitAfterDataSet(r);
    // Needed for the two ways out of the loop, which both bypass the release inside it: a failed
    // call, and a builder that stopped after creating some images. After a plain end of the sets
    // the slots have been released once already, so release must bear a second call.
    t->release();
    tvekCombineStatus(&result, r);
    return demoFinish(result);
}

/* ---- The FFT demonstration ---- */

static VekImage* cmdfft2Src = NULL;
static VekImage* cmdfft2Spectrum = NULL;
static VekImage* cmdfft2Back = NULL;
// The call and its listing both read this constant, so the flag printed is the flag used.
static const int cmdfft2Forward = VEK_FFT_Forw;
static const int cmdfft2Inverse = VEK_FFT_Inv;

static int cmdfft2ForwardCall(void)
{
    vekRealFft2D(cmdfft2Src, cmdfft2Spectrum, cmdfft2Forward);
    return 1;
}
static int cmdfft2InverseCall(void)
{
    // The result goes to a third image and leaves the source alone, so the picture can be shown
    // beside its round trip.
    vekCcsFft2D(cmdfft2Spectrum, cmdfft2Back, cmdfft2Inverse);
    return 1;
}

static void cmdfft2ListForward(int dataSet)
{
    demoListImages2(dataSet, "vekRealFft2D", tvekTextFftFlags(cmdfft2Forward), cmdfft2Src,
                    "srcImage", cmdfft2Spectrum, "dstImage");
}
static void cmdfft2ListInverse(int dataSet)
{
    demoListImages2(dataSet, "vekCcsFft2D", tvekTextFftFlags(cmdfft2Inverse), cmdfft2Spectrum,
                    "srcImage", cmdfft2Back, "dstImage");
}

/* The library's tables go with the Free flag, images or not. */
static void cmdfft2Release(void)
{
    vekRealFft2D(cmdfft2Src, cmdfft2Spectrum, VEK_FFT_Free);
    VekImage** const slots[3] = {&cmdfft2Src, &cmdfft2Spectrum, &cmdfft2Back};
    demoFreeSlots(slots, 3);
}

static void cmdfft2Opening(int dataSet, int blockWidth)
{
    (void)dataSet;
    tstWrite(TW_RUN | TW_CON | TW_LST, "\nThis is the complex test for %s\n",
             "vekRealFft2D & vekCcsFft2D");
    // A block width of 0 means whole ROIs, for which there is no block size to print.
    if (blockWidth)
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "ROI size: %d x %d.\n\nFor the first time functions has been called with "
                 "parameters below:\n",
                 blockWidth, blockWidth);
}

// Read by the same index as the spectrum depths below: set 2 turns an 8u picture into a 16s
// spectrum. Depths are entered in twos because even and odd sets differ in their default block
// width.
static const int cmdfft2SrcDepths[10] = {DEMO_8U, DEMO_8U, DEMO_8U, DEMO_8U, DEMO_8U,
                                         DEMO_8U, DEMO_8U, DEMO_8U, DEMO_8S, DEMO_8S};
static const int cmdfft2SpectrumDepths[10] = {DEMO_8U,  DEMO_8U,  DEMO_16S, DEMO_16S, DEMO_32S,
                                              DEMO_32S, DEMO_32F, DEMO_32F, DEMO_8S,  DEMO_8S};

// Holds the addresses of the slots and not the images, so the shared loop can fill them later
// although the table itself is constant.
static const DemoTransform cmdfft2Transform = {
    "vekRealFft2D",   "vekCcsFft2D",      cmdfft2ForwardCall, cmdfft2InverseCall,
    0,                cmdfft2ListForward, cmdfft2ListInverse, &cmdfft2Src,
    &cmdfft2Spectrum, &cmdfft2Back,       cmdfft2SrcDepths,   cmdfft2SpectrumDepths,
    10,               cmdfft2Opening,     "vekRealFft2D",
    "vekCcsFft2D",    cmdfft2Release};

TST_BODY_LINE(t_DemoFft2D);
/* A picture through the real FFT and back, block by block. */
static int t_DemoFft2D(intptr_t arg)
{
    const char* text = (const char*)arg;
    // The setup receives the joint name of both functions, while the separate calls use the single
    // names from the table.
    if (!demoSetup(text, 0, 1, 1)) return TST_UNDEF;
    return demoRunTransform(&cmdfft2Transform);
}

void tstRegCmdfft2(void)
{
    tstRegisterTestArg("vekRealFft2D & vekCcsFft2D", "Demo Test for vekFft2D function", "Demo",
                       (TstBody)(void (*)(void))t_DemoFft2D,
                       (intptr_t) "vekRealFft2D & vekCcsFft2D",
                       "t_DemoFft2D(\"vekRealFft2D & vekCcsFft2D\")", __FILE__, t_DemoFft2DLine,
                       1);
}
