/*
 * cgdalpha.cpp - demonstrations of the library's compositing: one picture
 * holds source A, source B and the result side by side on a grey ground,
 * and each composite type is shown with every pair of three alpha levels,
 * one viewer window after another. Nothing is compared: a demonstration
 * passes when it has run.
 *
 * Each window holds the run until the operator closes it; under -B, or
 * without a display, no window opens and the demonstrations run through.
 */
#include "tst.h"
#include "tstreg.h"
#include "tstview.h"
#include "pixelaccess.h"
#include "alphatab.h"

#include <stdio.h>

/* The picture: three panels of width (600 - 4 m) / 3 and four margins m,
   so it is 599 wide, not 600. */
#define DEMO_MARGIN 5
#define DEMO_HEIGHT 240
#define DEMO_PANEL_W ((600 - 4 * DEMO_MARGIN) / 3)
#define DEMO_PANEL_H (DEMO_HEIGHT - 2 * DEMO_MARGIN)
#define DEMO_WIDTH (3 * DEMO_PANEL_W + 4 * DEMO_MARGIN)

/* Fractions of the depth's maximum in channel order, blue first. */
static const double demoGrey[4] = {0.8, 0.8, 0.8, 1.0};
static const double demoColours[8][4] = {
    {0, 0, 0, 1}, {0, 0, 1, 1}, {0, 1, 0, 1}, {1, 0, 0, 1},
    {0, 1, 1, 1}, {1, 0, 1, 1}, {1, 1, 0, 1}, {1, 1, 1, 1},
};

static VekImage* demoCreateImage(int width, int height, int nChannels)
{
    return pxCreateColorImage(nChannels, VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL,
                              VEK_ORIGIN_BL, VEK_ALIGN_DWORD, width, height);
}

/* Eight stripes of the colours c0 to c7 over the view's ROI (the whole
   image without one), across its height when horizontal, else across its
   width. */
static void demoFillStripes(VekImage* view, int horizontal)
{
    VekROI whole = {0, 0, 0, view->width, view->height};
    const VekROI* area = view->roi ? view->roi : &whole;
    int size = horizontal ? area->height : area->width;
    for (int i = 0; i < 8; i++) {
        int from = i * size / 8;
        int to = (i + 1) * size / 8;
        VekROI stripe = *area;
        stripe.coi = 0;
        if (horizontal) {
            stripe.yOffset += from;
            stripe.height = to - from;
        } else {
            stripe.xOffset += from;
            stripe.width = to - from;
        }
        VekImage* part = pxRoiView(view, &stripe);
        const double* c = demoColours[i];
        pxFillByGradients(part, c, c, c, c);
        vekDeallocateHeader(part);
    }
}

/* The panels' ROIs: A, B and the result. */
static void demoPanels(VekROI rois[3])
{
    for (int k = 0; k < 3; k++) {
        rois[k].coi = 0;
        rois[k].xOffset = k * DEMO_PANEL_W + (k + 1) * DEMO_MARGIN;
        rois[k].yOffset = DEMO_MARGIN;
        rois[k].width = DEMO_PANEL_W;
        rois[k].height = DEMO_PANEL_H;
    }
}

/* The demonstration's picture, grey, and views on its three panels: the
   sources A and B and the result C. The views keep pointers to rois, so the
   panels stay where they were opened. */
typedef struct {
    VekImage* picture;
    VekROI rois[3];
    VekImage* A;
    VekImage* B;
    VekImage* C;
} DemoPanels;

static void demoOpenPanels(DemoPanels* panels, int nChannels)
{
    panels->picture = demoCreateImage(DEMO_WIDTH, DEMO_HEIGHT, nChannels);
    demoPanels(panels->rois);
    panels->A = pxRoiView(panels->picture, &panels->rois[0]);
    panels->B = pxRoiView(panels->picture, &panels->rois[1]);
    panels->C = pxRoiView(panels->picture, &panels->rois[2]);
    pxFillByFractions(panels->picture, demoGrey);
}

static void demoClosePanels(DemoPanels* panels)
{
    pxFreeImage(panels->picture);
    vekDeallocateHeader(panels->A);
    vekDeallocateHeader(panels->B);
    vekDeallocateHeader(panels->C);
}

/* The alphas 255, 127 and 0. */
static int demoFirstAlpha(void)
{
    return alphaNextValue(VEK_DEPTH_8U, 256, 4);
}

static int demoNextAlpha(int alpha)
{
    return alphaNextValue(VEK_DEPTH_8U, alpha, 4);
}

TST_BODY_LINE(Demo_AlphaCompositeC);
/* Shows constant-alpha compositing of a generated picture in viewer
   windows, one panel per composite type, stepping the alphas of A and B. */
static int Demo_AlphaCompositeC(void)
{
    if (!tstRegisterTest("vekAlphaCompositeC", "Demo test of Alpha Composite", "Demo",
                         Demo_AlphaCompositeC, "Demo_AlphaCompositeC", __FILE__, Demo_AlphaCompositeCLine))
        return TST_OK;

    DemoPanels panels;
    demoOpenPanels(&panels, 3);
    VekImage* picture = panels.picture;
    VekImage* A = panels.A;
    VekImage* B = panels.B;
    VekImage* C = panels.C;
    const double (*c)[4] = demoColours;

    pxFillByGradients(A, c[4], c[2], c[1], c[3]);
    pxFillByGradients(B, c[6], c[3], c[2], c[1]);
    vekAlphaCompositeC(A, B, C, VEK_COMPOSITE_PLUS, 255, 255, 0, 0);
    tstVekViewer(picture, "AlphaCompositeC Demo          ", TST_VIEWER_WAIT);

    demoFillStripes(A, 0);
    demoFillStripes(B, 1);
    for (int t = 0; t < ALPHA_COMPOSITE_TYPES; t++) {
        for (int aB = demoFirstAlpha(); aB >= 0; aB = demoNextAlpha(aB))
        for (int aA = demoFirstAlpha(); aA >= 0; aA = demoNextAlpha(aA)) {
            char title[256];
            snprintf(title, sizeof title, "%s  %s  aA %3.1f(%d) aB %3.1f(%d)  ",
                     alphaCompositeTable[t].name, alphaCompositeTable[t].text,
                     aA / 255.0, aA, aB / 255.0, aB);
            vekAlphaCompositeC(A, B, C, alphaCompositeTable[t].value, aA, aB, 0, 0);
            tstVekViewer(picture, title, TST_VIEWER_WAIT);
        }
    }

    demoClosePanels(&panels);
    return TST_OK;
}

TST_BODY_LINE(Demo_AlphaComposite);
/* Shows compositing with alpha channels of a generated picture in viewer
   windows, one panel per composite type. */
static int Demo_AlphaComposite(void)
{
    if (!tstRegisterTest("vekAlphaComposite", "Demo test of Alpha Composite", "Demo",
                         Demo_AlphaComposite, "Demo_AlphaComposite", __FILE__, Demo_AlphaCompositeLine))
        return TST_OK;

    DemoPanels panels;
    demoOpenPanels(&panels, 4);
    VekImage* imgA = demoCreateImage(DEMO_PANEL_W, DEMO_PANEL_H, 4);
    VekImage* imgB = demoCreateImage(DEMO_PANEL_W, DEMO_PANEL_H, 4);
    VekImage* picture = panels.picture;
    VekImage* A = panels.A;
    VekImage* B = panels.B;
    VekImage* C = panels.C;
    const double (*c)[4] = demoColours;

    pxFillByGradients(A, c[1], c[1], c[3], c[3]);
    pxFillByGradients(B, c[6], c[4], c[6], c[2]);
    /* Each view is its own alpha source, and the result's alpha goes to
       the result view. */
    vekAlphaComposite(A, B, C, VEK_COMPOSITE_PLUS, A, B, C, 0, 0);
    tstVekViewer(picture, "PreMultiply & AlphaComposite Demo   ", TST_VIEWER_WAIT);

    /* The stripes set the alpha channel to the full value as well. */
    demoFillStripes(A, 0);
    demoFillStripes(B, 1);
    for (int t = 0; t < ALPHA_COMPOSITE_TYPES; t++) {
        for (int aB = demoFirstAlpha(); aB >= 0; aB = demoNextAlpha(aB))
        for (int aA = demoFirstAlpha(); aA >= 0; aA = demoNextAlpha(aA)) {
            char title[256];
            snprintf(title, sizeof title, "PreMultiply+%s  %s  aA=%3.1f(%d) aB=%3.1f(%d)  ",
                     alphaCompositeTable[t].name, alphaCompositeTable[t].text,
                     aA / 255.0, aA, aB / 255.0, aB);
            pxCopyChannels(A, imgA);
            pxCopyChannels(B, imgB);
            vekPreMultiplyAlpha(imgA, aA);
            vekPreMultiplyAlpha(imgB, aB);
            vekAlphaComposite(imgA, imgB, C, alphaCompositeTable[t].value, imgA, imgB, C, 1, 0);
            tstVekViewer(picture, title, TST_VIEWER_WAIT);
        }
    }

    pxFreeImage(imgA);
    pxFreeImage(imgB);
    demoClosePanels(&panels);
    return TST_OK;
}

void tstRegCgdalpha(void)
{
    Demo_AlphaCompositeC();
    Demo_AlphaComposite();
}
