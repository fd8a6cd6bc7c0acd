/*
 * cmdwave.cpp - demonstration of one level of wavelet decomposition and
 * reconstruction: a picture into an approximation and three detail images
 * of half size, and back from a chosen subset of them (the others replaced
 * by a zero image), for the named wavelet families with several orders.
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
#include "wtfixed.h"

#define CMDWAVE_TEXT "vekWtDecompose & vekWtReconstruct"
// All four band bits set, 1 + 2 + 4 + 8. cmdwaveCall compares the chosen set with this value to
// see whether it needs a zero image at all.
#define CMDWAVE_ALL 15

// The kernel and the images below are file-level because the callbacks share them: cmdwaveDataSet
// makes them, cmdwaveCall works on them, and cmdwaveCleanUp releases them. The flag records that
// vekWtInit succeeded, so a data set abandoned earlier does not lead to freeing a kernel that was
// never made.
static VekWtKernel cmdwaveKernel;
static int cmdwaveKernelMade = 0;
static VekImage* cmdwaveSrc = NULL;
static VekImage* cmdwaveDst = NULL;
static VekImage* cmdwaveDstCopy = NULL;
/* approx, xDetail, yDetail, dDetail */
static VekImage* cmdwaveBands[4] = {NULL, NULL, NULL, NULL};
static const char* const cmdwaveBandNames[4] = {"approx", "xDetail", "yDetail", "dDetail"};
/* The bands the reconstruction takes (bit 1 approx .. 8 dDetail); the last
   answer holds for the rest of the run. */
static int cmdwaveReconstruct = CMDWAVE_ALL;

static int cmdwaveCall(void)
{
    // The four bands are written afresh on each call, and the reconstruction below reads them
    // straight back.
    vekWtDecompose(&cmdwaveKernel, cmdwaveSrc, cmdwaveBands[0], cmdwaveBands[1], cmdwaveBands[2],
                   cmdwaveBands[3]);
    VekImage* zero = NULL;
    if (cmdwaveReconstruct != CMDWAVE_ALL) {
        zero = vekCloneImage(cmdwaveBands[0]);
        if (zero && zero->depth == VEK_DEPTH_32F)
            vekSetFP(zero, 0.0f);
        else if (zero)
            vekSet(zero, 0);
    }
    const VekImage* bands[4];
    // Bit b stands for band b. With the value 5, for example, bits 0 and 2 are set, so approx and
    // yDetail are used and the two others are replaced by the zero image.
    for (int b = 0; b < 4; b++)
        bands[b] = cmdwaveReconstruct & (1 << b) ? cmdwaveBands[b] : zero;
    vekWtReconstruct(&cmdwaveKernel, bands[0], bands[1], bands[2], bands[3], cmdwaveDst);
    if (zero) vekDeallocate(zero, VEK_IMAGE_ALL);
    return 1;
}

/* The size an image offers: its ROI, cut back to the image's edges, or
   the whole image; at least 1 x 1. */
static void cmdwaveOwnSize(VekImage* image, int* width, int* height)
{
    // An oversized ROI is cut back in the image itself, not just in the returned size: with width
    // 100, xOffset 40 and ROI width 80, the ROI width becomes 60.
    VekROI* roi = image->roi;
    *width = image->width;
    *height = image->height;
    if (roi) {
        if (roi->xOffset + roi->width > image->width) roi->width = image->width - roi->xOffset;
        if (roi->yOffset + roi->height > image->height) roi->height = image->height - roi->yOffset;
        *width = roi->width;
        *height = roi->height;
    }
    // The lower limit of 1 applies to the returned size only; an ROI held by the image is not
    // raised here.
    if (*width < 1) *width = 1;
    if (*height < 1) *height = 1;
}

static void cmdwaveSetSize(VekImage* image, int width, int height)
{
    // A size that covers the image in both directions needs no ROI, so the image is left as it is.
    if (width >= image->width && height >= image->height) return;
    if (!image->roi) {
        // A new ROI starts at the image's origin and selects no single channel. An ROI that
        // already exists keeps its offsets and channel, and only its size changes below.
        image->roi = vekCreateROI(0, 0, 0, width, height);
        return;
    }
    image->roi->width = width;
    image->roi->height = height;
}

/* Source and destination get the same ROI size; the detail images are
   made at half of it, rounded up. */
static void cmdwaveCommonRoi(void)
{
    int sw, sh, dw, dh;
    cmdwaveOwnSize(cmdwaveSrc, &sw, &sh);
    cmdwaveOwnSize(cmdwaveDst, &dw, &dh);
    // The smaller extent is taken separately in each direction, so a 200 x 100 source and a 150 x
    // 120 destination both end up at 150 x 100. Since neither image grows beyond what it offered,
    // existing offsets still fit.
    int w = sw < dw ? sw : dw;
    int h = sh < dh ? sh : dh;
    cmdwaveSetSize(cmdwaveSrc, w, h);
    cmdwaveSetSize(cmdwaveDst, w, h);
    // Rounding up keeps the last odd row or column: 255 gives 128, as does 256. This has to be set
    // before cmdwaveDataSet creates the bands.
    demoSetSrcBSize((w + 1) / 2, (h + 1) / 2);
}

// Returns 1 when the images and the kernel are ready, 2 when this data set cannot be used, and 0
// when there is no next data set or a parameter read gives up. On an early return nothing is freed
// here; what was made stays in the file-level slots for cmdwaveCleanUp.
static int cmdwaveDataSet(const char* name, int* dataSet)
{
    // The three tables run in parallel, indexed by data set: number 10 is bspline with orders 1
    // and 5. An added data set needs an entry in each, and the limit of 16 below must follow.
    static const char* const types[16] = {
        "haar",         "daublet",   "daublet",    "symmlet", "symmlet", "coiflet",
        "coiflet",      "vaidyanathan", "linspline", "quadspline", "bspline", "bspline",
        "bspline",      "bsplinedual", "bsplinedual", "bsplinedual"};
    static const char* const par1s[16] = {"0", "1", "10", "1", "7", "1", "5", "0",
                                          "0", "0", "1",  "2", "3", "1", "2", "3"};
    static const char* const par2s[16] = {"0", "0", "0", "0", "0", "0", "0", "0",
                                          "0", "0", "5", "8", "9", "5", "8", "9"};
    (void)name;
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? 2 : 16)) return 0;
    if (!demoCheckAllChannels(DEMO_C1) || !demoChooseDepth(DEMO_8U)) return 2;
    cmdwaveSrc = demoCreateSrcA("pict=jaehne");
    if (!cmdwaveSrc) return 2;
    cmdwaveDst = demoCreateDst(NULL);
    if (!cmdwaveDst) return 2;
    cmdwaveCommonRoi();
    // The switch to 32f comes after the source and destination are created and before the bands
    // are, so it can affect only the bands.
    demoSetDepth(DEMO_32F);
    for (int b = 0; b < 4; b++) {
        cmdwaveBands[b] = demoCreateSrcB(NULL);
        if (!cmdwaveBands[b]) return 2;
        // Only the ROI is released, so that the transform works on the whole of each band.
        vekDeallocate(cmdwaveBands[b], VEK_IMAGE_ROI);
    }
    cmdwaveDstCopy = tvekCloneImage(cmdwaveDst);
    if (!cmdwaveDstCopy) return 2;
    int type, par1, par2;
    if (!tvekReadSelect(&type, "&wtType",
                        "/haar/daublet/symmlet/coiflet/vaidyanathan/bspline/bsplinedual/"
                        "linspline/quadspline",
                        types[*dataSet], "Wavelet type") ||
        !demoReadIntParm(&par1, "&wtPar1", par1s[*dataSet], "Wavelet par1") ||
        !demoReadIntParm(&par2, "&wtPar2", par2s[*dataSet], "Wavelet par2"))
        return 0;
    /* A data set's wavelet takes its own orders: typed orders that suit
       another data set's wavelet skip this one, named. */
    char rule[128];
    if (!wtFixedKnown(type, par1, par2, rule, (int)sizeof rule)) {
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "The values typed do not suit the test: wtType=%s wtPar1=%d wtPar2=%d: %s; the "
                 "data set is skipped\n",
                 tvekTextWavelet((unsigned)type), par1, par2, rule);
        return 2;
    }
    // The orders were checked above, so an unsuitable pair is reported by name before it reaches
    // the kernel setup. The flag is set only after setup succeeds.
    if (vekWtInit(type, par1, par2, &cmdwaveKernel) != 0) return 2;
    cmdwaveKernelMade = 1;
    return demoReadFlagsParm(&cmdwaveReconstruct, "&reconstructImages",
                             "|approx|xDetail|yDetail|dDetail", "approx|xDetail|yDetail|dDetail",
                             "take these images to reconstruct srcImage")
               ? 1
               : 0;
}

static void cmdwaveList(const char* name, int dataSet, int after)
{
    // The listing is written only for the call with after equal to zero; the other call adds
    // nothing.
    if (after) return;
    char text[160];
    snprintf(text, sizeof text, "wtKernel: type=%s %s %s",
             tvekTextWavelet((unsigned)cmdwaveKernel.type),
             tvekTextWaveletPar1(cmdwaveKernel.par1, (unsigned)cmdwaveKernel.type, 1),
             tvekTextWaveletPar2(cmdwaveKernel.par2, (unsigned)cmdwaveKernel.type, 1));
    demoListImages(dataSet, name, text, cmdwaveSrc, "srcImage", cmdwaveBands[0], "approx",
                   cmdwaveBands[1], "xDetail", cmdwaveBands[2], "yDetail", cmdwaveBands[3],
                   "dDetail", cmdwaveDst, "dstImage");
}

static int cmdwaveRerun(const char* name, DemoWrapper wrapper)
{
    // The slots are passed by address, so a pointer replaced during the expert run is also the one
    // seen by cmdwaveCall and cmdwaveCleanUp.
    return expertRun6(name, wrapper, &cmdwaveSrc, &cmdwaveBands[0], &cmdwaveBands[1],
                      &cmdwaveBands[2], &cmdwaveBands[3], &cmdwaveDst);
}

static void cmdwaveShow(const char* name)
{
    showObject("src", cmdwaveSrc, 0);
    // Only the bands that took part in the reconstruction are shown, by the same bit test as in
    // cmdwaveCall.
    for (int b = 0; b < 4; b++)
        if (cmdwaveReconstruct & (1 << b)) showObject(cmdwaveBandNames[b], cmdwaveBands[b], 2);
    showObject(name, cmdwaveDst, 3);
}

static void cmdwaveCleanUp(void)
{
    VekImage** const slots[7] = {&cmdwaveSrc,      &cmdwaveDst,      &cmdwaveBands[0],
                                 &cmdwaveBands[1], &cmdwaveBands[2], &cmdwaveBands[3],
                                 &cmdwaveDstCopy};
    demoFreeSlots(slots, 7);
    if (cmdwaveKernelMade) vekWtFree(&cmdwaveKernel);
    // Clearing the flag keeps a second clean-up from freeing the same kernel twice.
    cmdwaveKernelMade = 0;
}

// The destination and its copy are given as addresses of the pointers, because the images do not
// exist until cmdwaveDataSet has run.
static const DemoModule cmdwaveModule = {&cmdwaveDst,  &cmdwaveDstCopy, cmdwaveDataSet,
                                         cmdwaveList,  cmdwaveRerun,    cmdwaveShow,
                                         cmdwaveCleanUp, NULL};

TST_BODY_LINE(t_DemoWt);
/* One level of wavelet decomposition and reconstruction of a picture. */
static int t_DemoWt(intptr_t arg)
{
    const char* text = (const char*)arg;
    if (!demoSetup(text, 0, 1, 1)) return TST_UNDEF;
    demoSetExpertMask(10);
    demoSetSupportedDepths(2);
    return demoRunDataSets(text, cmdwaveCall, &cmdwaveModule);
}

void tstRegCmdwave(void)
{
    // The text serves both as the test's name and as its argument. It travels as an integer and is
    // cast back in t_DemoWt, which works because a string literal lives for the whole run.
    tstRegisterTestArg(CMDWAVE_TEXT, "Demo Test for VEK Wavelet Functions", "Demo",
                       (TstBody)(void (*)(void))t_DemoWt, (intptr_t)CMDWAVE_TEXT,
                       "t_DemoWt(\"" CMDWAVE_TEXT "\")", __FILE__, t_DemoWtLine, 1);
}
