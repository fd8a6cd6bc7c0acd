/*
 * cldtwist.cpp - the demonstration of vekApplyColorTwist: a generated
 * three-channel picture twisted from its left square into its right one by
 * the identity, two channel rotations and repeated averaging and
 * emphasizing twists, each result shown in a viewer window of its own (62
 * per layout), or, in its timing mode, the time per twist and the
 * processor clocks per pixel.
 *
 * It judges nothing: a demonstration passes when it has run. Its text goes
 * to the standard output only. Each window holds the run until it is
 * closed; under -B, or without a display, none opens and every twist still
 * runs.
 */
#include "tst.h"
#include "tstread.h"
#include "tstreg.h"
#include "tstview.h"
#include "pixelaccess.h"
#include "cm_numbers.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

static const VekColorTwist cldIdentity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}, 0};
static const VekColorTwist cldRotation1 = {{0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0}, 0};
static const VekColorTwist cldRotation2 = {{0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0}, 0};
static const VekColorTwist cldAveraging = {{6, 1, 1, 6, 1, 6, 1, 8, 1, 1, 6, 6, 0, 0, 0, 0}, 3};
static const VekColorTwist cldEmphasizing = {
    {356, -51, -51, -100, -51, 356, -51, -140, -51, -51, 356, -100, 0, 0, 0, 0}, 8};

static const double cldGrey[4] = {0.5, 0.5, 0.5, 1};
static const double cldBlue[4] = {0, 0, 1, 1};
static const double cldGreen[4] = {0, 1, 0, 1};
static const double cldRed[4] = {1, 0, 0, 1};
static const double cldMagenta[4] = {1, 0, 1, 1};
static const double cldWhite[4] = {1, 1, 1, 1};

/* The timing values stay from run to run. */
static double cldFreq = 120;
static int cldRep = 200;

typedef struct {
    int depth;
    const char* depthName;
    int order;
    const char* orderName;
    int step;      /* the offset step k */
} CldLayout;

static const CldLayout cldLayouts[4] = {
    {VEK_DEPTH_8U, " 8U", VEK_DATA_ORDER_PIXEL, "PIXEL", 4},
    {VEK_DEPTH_8U, " 8U", VEK_DATA_ORDER_PLANE, "PLANE", 4},
    {VEK_DEPTH_16U, "16U", VEK_DATA_ORDER_PIXEL, "PIXEL", 1024},
    {VEK_DEPTH_16U, "16U", VEK_DATA_ORDER_PLANE, "PLANE", 1024},
};

/* Three colour values on the standard output, a line end after them when
   newline is set. */
void printRgb8u(int r, int g, int b, int newline)
{
    printf("%3i  %3i  %3i   ", r & 0xFF, g & 0xFF, b & 0xFF);
    if (newline) printf("\n");
}

void printRgb16u(int r, int g, int b, int newline)
{
    printf("%6i  %6i  %6i   ", r & 0xFFFF, g & 0xFFFF, b & 0xFFFF);
    if (newline) printf("\n");
}

/* The picture of one layout and the views of its squares. */
typedef struct {
    VekImage* picture;
    VekROI rois[4];   /* left, right, inner, innermost */
    VekImage* views[4];
} CldPicture;

enum { CLD_LEFT, CLD_RIGHT, CLD_INNER, CLD_INNERMOST };

static void cldClose(CldPicture* p)
{
    if (p->picture) pxFreeImage(p->picture);
    for (int i = 0; i < 4; i++)
        if (p->views[i]) vekDeallocateHeader(p->views[i]);
    memset(p, 0, sizeof *p);
}

/* Steps 1 to 4 of a layout: the layout line, the picture, its squares and
   their colours. 1, or 0 after a line when the picture cannot be made. */
/* 1 when libvek can lay out the pw x ph picture of the layout: its rows
   rounded up to the DWORD alignment, one plane per channel in plane order. */
static int cldLayoutFits(const CldLayout* layout, int pw, int ph)
{
    const int bits = layout->depth & 0xFF;
    return layout->order == VEK_DATA_ORDER_PIXEL ? tstLayoutFits(pw, ph, 3 * bits, 1, 4)
                                                 : tstLayoutFits(pw, ph, bits, 3, 4);
}

static int cldOpen(CldPicture* p, const CldLayout* layout, int h, int w, int l)
{
    memset(p, 0, sizeof *p);
    printf("depth=%s  nCh=%1i  order=%s  origin=%s  align=%s\n", layout->depthName, 3,
           layout->orderName, "TL", "DWORD");
    const int pw = 2 * w + 3 * l, ph = h + 2 * l;
    p->picture = pxCreateImage(3, 0, layout->depth, "RGB", "BGR", layout->order, VEK_ORIGIN_TL,
                               VEK_ALIGN_DWORD, pw, ph, NULL);
    if (!p->picture) {
        printf("\nNot enough memory for image...\n");
        return 0;
    }
    vekSetROI(&p->rois[CLD_LEFT], 0, l, l, w, h);
    vekSetROI(&p->rois[CLD_RIGHT], 0, w + 2 * l, l, w, h);
    vekSetROI(&p->rois[CLD_INNER], 0, w / 6 + l, h / 6 + l, (2 * w) / 3, (2 * h) / 3);
    vekSetROI(&p->rois[CLD_INNERMOST], 0, w / 3 + l, h / 3 + l, w / 3, h / 3);
    for (int i = 0; i < 4; i++) {
        p->views[i] = pxRoiView(p->picture, &p->rois[i]);
        if (!p->views[i]) {
            printf("\nNot enough memory for image...\n");
            cldClose(p);
            return 0;
        }
    }
    pxFillByFractions(p->picture, cldGrey);
    pxFillByGradients(p->views[CLD_LEFT], cldGreen, cldWhite, cldWhite, cldGreen);
    pxFillByGradients(p->views[CLD_INNER], cldWhite, cldRed, cldRed, cldWhite);
    pxFillByGradients(p->views[CLD_INNERMOST], cldBlue, cldWhite, cldWhite, cldBlue);
    return 1;
}

/* Left into right by the twist, then the whole picture in a window. */
static void cldTwistAndShow(CldPicture* p, const VekColorTwist* twist, int offset,
                            const char* title)
{
    vekApplyColorTwist(p->views[CLD_LEFT], p->views[CLD_RIGHT], twist, offset);
    tstVekViewer(p->picture, title, TST_VIEWER_WAIT);
}

/* count passes of one twist, each on the result of the one before. */
static void cldRepeat(CldPicture* p, const VekColorTwist* twist, int offset, int count,
                      const char* format, const char* depthName)
{
    char title[64];
    for (int i = 0; i < count; i++) {
        pxCopyChannels(p->views[CLD_RIGHT], p->views[CLD_LEFT]);
        snprintf(title, sizeof title, format, depthName, i);
        cldTwistAndShow(p, twist, offset, title);
    }
}

static void cldShowLayout(CldPicture* p, const CldLayout* layout, const VekColorTwist* made)
{
    int k = layout->step;
    tstVekViewer(p->picture, "Vek Twist Color Demo", TST_VIEWER_WAIT);
    cldTwistAndShow(p, made, 0, "Identity Twist Matrix");
    cldTwistAndShow(p, &cldRotation1, 0, "R->G->B Colors Rotation");
    cldTwistAndShow(p, &cldRotation2, 0, "R->G->B Colors Rotation");
    cldRepeat(p, &cldAveraging, -2 * k, 9, "%s Colors Averaging %2i", layout->depthName);
    cldRepeat(p, &cldEmphasizing, k, 20, "%s Colors Emphasizing %2i", layout->depthName);
    pxFillByGradients(p->views[CLD_RIGHT], cldBlue, cldGreen, cldMagenta, cldRed);
    cldRepeat(p, &cldAveraging, 0, 9, "%s Colors Averaging %2i", layout->depthName);
    cldRepeat(p, &cldEmphasizing, 0, 20, "%s Colors Emphasizing %2i", layout->depthName);
}

static void cldTimeLayout(CldPicture* p, int h, int w)
{
    pxCopyChannels(p->views[CLD_LEFT], p->views[CLD_RIGHT]);
    pxCopyChannels(p->views[CLD_RIGHT], p->views[CLD_LEFT]);
    tstClockStart(0);
    for (int i = 0; i < cldRep; i++)
        vekApplyColorTwist(p->views[CLD_LEFT], p->views[CLD_RIGHT], &cldRotation1, 0);
    tstClockStop(0);
    double s = tstClockSeconds(0);
    double time = s * 1000 / cldRep;
    double perf = time * cldFreq * 1000 / ((double)h * w);
    printf("height = %4i   width = %4i   time = %6.2f msec   perf = %6.2f cpu\n", h, w, time,
           perf);
}

/* 1 when the made twist holds the seventeen values it was made from. */
static int cldSameTwist(const VekColorTwist* made, const VekColorTwist* want)
{
    return memcmp(made->data, want->data, sizeof want->data) == 0
        && made->scalingValue == want->scalingValue;
}

TST_BODY_LINE(Tst_View_ColorTwist);
/* Shows the colour twist at work on a generated picture, window after
   window, or times it. */
static int Tst_View_ColorTwist(void)
{
    if (!tstRegisterTest("vekApplyColorTwist", "Demo test of Color Twist", "Demo",
                         Tst_View_ColorTwist, "Tst_View_ColorTwist", __FILE__,
                         Tst_View_ColorTwistLine))
        return TST_OK;

    int h = 95, w = 95, l = 5, mode = 0;
    tstReadInt(&h, "&himg", "95", "");
    tstReadInt(&w, "&wimg", "95", "");
    tstReadInt(&l, "&wline", "5", "");
    tstReadSelect(&mode, "&test", "/test/perf", "test", "");
    if (mode == 1) {
        tstReadDouble(&cldFreq, "&nFreq", "150", "");
        tstReadInt(&cldRep, "&nrep", "500", "");
    }
    /* The squares must lie inside the picture, and the timing needs a call
       to divide by. */
    if (h < 1 || w < 1 || l < 0 || (mode == 1 && cldRep < 1)) {
        printf("\nhimg and wimg must be 1 or more, wline 0 or more and nrep 1 or more\n");
        return TST_UNDEF;
    }
    /* The picture is 2 wimg + 3 wline wide and himg + 2 wline high; its
       sides are ints. */
    int pictureW, pictureH;
    if (!tvekSumOfProducts(w, 2, l, 3, &pictureW) || !tvekSumOfProducts(h, 1, l, 2, &pictureH)) {
        printf("\nthe picture of 2 wimg + 3 wline by himg + 2 wline is wider or higher than"
               " an int can hold\n");
        return TST_UNDEF;
    }

    /* Every layout is shown or timed: a picture that one of them cannot
       hold ends the test before any runs, not part way through. */
    for (int i = 0; i < 4; i++)
        if (!cldLayoutFits(&cldLayouts[i], pictureW, pictureH)) {
            printf("\nhimg=%i, wimg=%i and wline=%i make a picture of %i x %i pixels whose"
                   " %s %s layout of 3 channels is larger than 2 GB: libvek cannot make it\n",
                   h, w, l, pictureW, pictureH,
                   cldLayouts[i].depthName + (cldLayouts[i].depthName[0] == ' '),
                   cldLayouts[i].orderName);
            return TST_UNDEF;
        }

    VekColorTwist* made = NULL;
    if (mode == 0) {
        made = vekCreateColorTwist(cldIdentity.data, 0);
        if (made && cldSameTwist(made, &cldIdentity))
            printf("\ncolor twist matrix is successfully set\n");
        else
            printf("\ncolor twist matrix is not set properly\n");
    }
    for (int i = 0; i < 4; i++) {
        CldPicture p;
        if (!cldOpen(&p, &cldLayouts[i], h, w, l)) break;
        if (mode == 0)
            cldShowLayout(&p, &cldLayouts[i], made ? made : &cldIdentity);
        else
            cldTimeLayout(&p, h, w);
        cldClose(&p);
    }
    fflush(stdout);
    vekDeleteColorTwist(made);
    return TST_OK;
}

void tstRegCldtwist(void)
{
    Tst_View_ColorTwist();
}
