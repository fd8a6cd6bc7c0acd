/*
 * cmdcorr.cpp - the cross-correlation demonstration: a template cut from
 * the middle of the picture's ROI is correlated with the picture.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_in.h"
#include "cm_misc.h"
#include "cm_numbers.h"
#include "cm_tile.h"

/* Slots the call wrapper reads. */
static VekImage* cmdcorrTpl = NULL;
static VekImage* cmdcorrSrc = NULL;
static VekImage* cmdcorrDst = NULL;
static VekImage* cmdcorrDstCopy = NULL;

static int cmdcorrCall(void)
{
    vekNormCrossCorr(cmdcorrTpl, cmdcorrSrc, cmdcorrDst);
    return 1;
}

/* Where a template of size along one axis is cut: the middle of the ROI
   (or of the image), or its start when the template is larger. */
static int cmdcorrOrigin(int offset, int extent, int size)
{
    return extent >= size ? offset + ((extent - size) >> 1) : offset;
}

/* A blank untiled w x h image like src without ROI or mask, holding the
   middle of src's ROI. NULL when it cannot be made. */
static VekImage* cmdcorrCutTemplate(VekImage* src, int w, int h)
{
    char definition[96];
    snprintf(definition, sizeof definition, "w=%d,h=%d,roi=null,mask=null,tile=null,pict=mono_0",
             w, h);
    VekImage* tpl = tvekCreateImageLike(src, definition);
    if (!tpl) return NULL;
    VekROI* roi = src->roi;
    VekImage* mask = src->maskROI;
    src->maskROI = NULL;
    int x = roi ? cmdcorrOrigin(roi->xOffset, roi->width, w) : cmdcorrOrigin(0, src->width, w);
    int y = roi ? cmdcorrOrigin(roi->yOffset, roi->height, h) : cmdcorrOrigin(0, src->height, h);
    src->roi = vekCreateROI(0, x, y, w, h);
    vekCopy(src, tpl);
    vekDeleteROI(src->roi);
    src->roi = roi;
    src->maskROI = mask;
    return tpl;
}

/* The template's sides "WxH", each 1 or more, of an image the test can
   make. */
static int cmdcorrCheckSize(const char* text, const void* context, char* item, int itemSize,
                            char* reason, int reasonSize)
{
    (void)context;
    int size[2] = {0, 0};
    const int count = tvekReadNumbers(text, size, 2);
    const int sides = count == 2 && size[0] >= 1 && size[1] >= 1;
    if (sides && demoImageFits(size[0], size[1])) return 1;
    snprintf(item, (size_t)itemSize, "%s", text);
    snprintf(reason, (size_t)reasonSize, "%s",
             sides ? "a template of that size, " DEMO_IMAGE_FITS_RULE
                   : "a template size is WxH, each side 1 or more");
    return 0;
}

static int cmdcorrDataSet(const char* name, int* dataSet)
{
    static const int depths[3] = {DEMO_8U, DEMO_8S, DEMO_32F};
    (void)name;
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? 1 : 3)) return 0;
    if (!demoChooseDepth(depths[*dataSet]) || !demoCheckSrcDstChannels(0)) return 2;
    cmdcorrSrc = demoCreateSrcA("pict=star");
    if (!cmdcorrSrc) return 2;
    cmdcorrDst = demoCreateDst(NULL);
    if (!cmdcorrDst) return 2;
    cmdcorrDstCopy = tvekCloneImage(cmdcorrDst);
    if (!cmdcorrDstCopy) return 2;
    char text[1024];
    if (!tstReadBoundText(text, sizeof text, "templateSize", "32x32", "tpl->width x tpl->height",
                          tvekReadText, cmdcorrCheckSize, NULL))
        return 0;
    int size[2];
    tvekReadNumbers(text, size, 2);
    cmdcorrTpl = cmdcorrCutTemplate(cmdcorrSrc, size[0], size[1]);
    return cmdcorrTpl ? 1 : 2;
}

static void cmdcorrList(const char* name, int dataSet, int after)
{
    if (after) return;
    demoListImages3(dataSet, name, "", cmdcorrTpl, "tplImage", cmdcorrSrc, "srcImage",
                    cmdcorrDst, "dstImage");
}

/* The template is the second source, which the re-run never tiles for a
   cross-correlation. */
static int cmdcorrRerun(const char* name, DemoWrapper wrapper)
{
    return expertRun(name, wrapper, &cmdcorrSrc, &cmdcorrTpl, &cmdcorrDst);
}

static void cmdcorrShow(const char* name)
{
    showObject("src", cmdcorrSrc, 0);
    showObject("tpl", cmdcorrTpl, 2);
    showObject(name, cmdcorrDst, 3);
}

static void cmdcorrCleanUp(void)
{
    VekImage** const slots[4] = {&cmdcorrTpl, &cmdcorrSrc, &cmdcorrDst, &cmdcorrDstCopy};
    demoFreeSlots(slots, 4);
}

static const DemoModule cmdcorrModule = {&cmdcorrDst, &cmdcorrDstCopy, cmdcorrDataSet,
                                         cmdcorrList, cmdcorrRerun,    cmdcorrShow,
                                         cmdcorrCleanUp, NULL};

TST_BODY_LINE(t_DemoCrossCorr);
/* Normalised cross-correlation of the picture with a template cut from
   its middle. */
static int t_DemoCrossCorr(intptr_t arg)
{
    const char* name = (const char*)arg;
    if (strcmp(name, "vekNormCrossCorr") != 0) return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    demoSetExpertMask(14);
    demoSetSupportedDepths(126);
    demoSetExpertWarnings(1);
    return demoRunDataSets(name, cmdcorrCall, &cmdcorrModule);
}

void tstRegCmdcorr(void)
{
    tstRegisterTestArg("vekNormCrossCorr", "Demo Test for vekNormCrossCorr Function", "Demo",
                       (TstBody)(void (*)(void))t_DemoCrossCorr, (intptr_t) "vekNormCrossCorr",
                       "t_DemoCrossCorr(\"vekNormCrossCorr\")", __FILE__, t_DemoCrossCorrLine,
                       1);
}
