/*
 * cmdcbord.cpp - demonstration of the convolutions under the border modes:
 * one 17 x 17 kernel (17 x 1 and 1 x 17 for the separable ones) anchored at
 * its far corner, so that every output reads up to 16 pixels beyond the
 * image's edge, the source's border set to each mode in turn.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_kernel.h"
#include "cm_misc.h"
#include "cm_tile.h"

// Runs a convolution, chosen by name, on a line picture whose border settings change from data set
// to data set. The test body checks the name, applies the settings and hands cmdcbordModule to the
// border runner. For each data set the source, destination and kernels are built into the file's
// static slots, from which the call wrapper and the listing read them. The clean-up function
// releases images and kernels together, so the slots must be filled before a call and not used
// after it.
static VekImage* cmdcbordSrc = NULL;
static VekImage* cmdcbordDst = NULL;
static VekImage* cmdcbordDstCopy = NULL;
static DemoConvKernels cmdcbordKernels = {NULL, NULL, 0, 0, 0, 0};

static int cmdcbordCall(void)
{
    demoConvCall(&cmdcbordKernels, cmdcbordSrc, cmdcbordDst);
    return 1;
}

static int cmdcbordDataSet(const char* name, int* dataSet)
{
    int fp = demoConvIsFP(name);
    // The integer functions have two rounds of four, 0 to 3 in 8u and 4 to 7 in 1u; the float ones
    // have a single round in 32f.
    int count = demoGetFileInput() ? 4 : fp ? 4 : 8;
    if (!demoNextDataSet(dataSet, count)) return 0;
    int depth = fp ? DEMO_32F : *dataSet < 4 ? DEMO_8U : DEMO_1U;
    if (!demoChooseDepth(depth)) return 2;
    if (!demoCheckSrcDstChannels(0)) return 2;
    cmdcbordSrc = demoCreateSrcA("pict=line_bl");
    if (!cmdcbordSrc) return 2;
    cmdcbordDst = demoCreateDst(NULL);
    if (!cmdcbordDst) return 2;
    cmdcbordDstCopy = tvekCloneImage(cmdcbordDst);
    if (!cmdcbordDstCopy) return 2;
    const char* constants = "0,0,0,0";
    if (fp && *dataSet == 0) constants = "0,1,1,0";
    // The remainder picks the first data set of each round, so 0 and 4 both get these constants.
    if (!fp && *dataSet % 4 == 0) constants = "0,63,127,200";
    if (!demoReadSourceBorder(cmdcbordSrc, *dataSet, constants)) return 0;
    // Room for two kernel texts with the slash between them, or for one text behind "nk=1:".
    char def[2 * DEMO_LINE_SIZE + 8];
    char text[DEMO_LINE_SIZE];
    if (demoConvIsSep(name)) {
        // The x text is handed to the second read, so that the y kernel can be judged together
        // with it.
        char x[DEMO_LINE_SIZE];
        if (!demoConvReadKernel(x, sizeof x, "xKernel", "nc=17;ax=16;v=1,0", tvekKernelDefHelp(),
                                NULL) ||
            !demoConvReadKernel(text, sizeof text, "yKernel", "nr=17;ay=16;v=1,0",
                                tvekKernelDefHelp(), x))
            return 0;
        snprintf(def, sizeof def, "%s/%s", x, text);
    } else {
        if (!demoConvReadKernel(text, sizeof text, "kernel", "n=17x17;a=16,16;v=1,0",
                                tvekKernelDefHelp(), NULL))
            return 0;
        snprintf(def, sizeof def, "nk=1:%s", text);
    }
    // A kernel that cannot be built skips only this data set, while an unanswered question above
    // ends the test.
    return demoConvBuild(&cmdcbordKernels, name, def) ? 1 : 2;
}

static void cmdcbordList(const char* name, int dataSet, int after)
{
    if (after) return;
    const char* parms = NULL;
    // Matches vekConvolve2D and vekConvolve2DFP but not the separable names, where "Sep" stands
    // before "2D"; those are listed without a kernel count.
    if (strstr(name, "Convolve2D")) {
        char* text = tvekTempString(32);
        if (text) snprintf(text, 33, "nKernels=%d", cmdcbordKernels.nKernels);
        parms = text;
    }
    demoListImages2(dataSet, name, parms, cmdcbordSrc, "srcImage", cmdcbordDst, "dstImage");
    demoConvListKernels(&cmdcbordKernels, name);
}

// The kernels are not images, so freeing the three slots would leave them behind; they need their
// own call.
static void cmdcbordCleanUp(void)
{
    VekImage** const slots[3] = {&cmdcbordSrc, &cmdcbordDst, &cmdcbordDstCopy};
    demoFreeSlots(slots, 3);
    demoConvFree(&cmdcbordKernels);
}

static const DemoModule cmdcbordModule = {&cmdcbordDst, &cmdcbordDstCopy, cmdcbordDataSet,
                                          cmdcbordList, NULL, NULL,
                                          cmdcbordCleanUp, &cmdcbordSrc};

TST_BODY_LINE(t_DemoConvBorder);
/* One convolution shown under each border mode of its source, each call
   re-run over the layouts the function takes. */
static int t_DemoConvBorder(intptr_t arg)
{
    const char* name = (const char*)arg;
    if (!demoConvKnown(name)) return TST_UNDEF;
    if (!demoBorderSetup(name)) return TST_UNDEF;
    demoConvSettings(name);
    return demoRunBorderDataSets(name, cmdcbordCall, &cmdcbordModule);
}

// The suffix is only in the registered test name. The argument stays the plain function name,
// which demoConvKnown and the other kernel helpers are given.
#define CMDCBORD_REGISTER(name)                                                               \
    tstRegisterTestArg(name "_Borders", "Demo Test for Borders in Convolve Functions", "Demo", \
                       (TstBody)(void (*)(void))t_DemoConvBorder, (intptr_t)name,            \
                       "t_DemoConvBorder(\"" name "\")", __FILE__, t_DemoConvBorderLine, 1)

void tstRegCmdcbord(void)
{
    CMDCBORD_REGISTER("vekConvolve2D");
    CMDCBORD_REGISTER("vekConvolve2DFP");
    CMDCBORD_REGISTER("vekConvolveSep2D");
    CMDCBORD_REGISTER("vekConvolveSep2DFP");
}
