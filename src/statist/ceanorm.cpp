/*
 * ceanorm.cpp - the Algorithm test of vekNorm: no reference values, only
 * identities.  The relative norm of an image against itself, against its
 * tiled copy, and against itself under a mask must be at most FLT_EPSILON,
 * in each of 53 layouts and 5 cases.  On request the norms and differences
 * of two different images are printed, never judged.
 *
 * The file also holds statRandomInRange, which the statistics tests share.
 */
#include "tst.h"
#include "tstreg.h"
#include "tstrand.h"
#include "imgbasic.h"
#include "fltrandom.h"
#include "cm_tile.h"
#include "statrand.h"

#include <float.h>
#include <math.h>
#include <string.h>

// Builds images from one set of parameters and a table of layouts, then checks vekNorm through
// identities whose true answer is zero. Algorithm_Norm obtains the parameters once and hands them
// with each table row to nrmRunLayout, for case 1 through case 5. That function creates images A
// and B, fills them, makes their tiled counterparts, and lets nrmJudged decide on the pair the
// case calls for. The images live for one layout, so a layout shares nothing with the next but the
// parameters. A failed judgement is remembered while the run goes on, whereas running out of
// memory ends it.
#define NRM_OUT (TW_RUN | TW_CON | TW_SUM)

// Draws by rejection: remainders below a are thrown away and drawn again. The upper bound is
// exclusive when a < b, so (1, 5) gives 1 to 4 and (1, 2) can give nothing but 1; when a >= b the
// answer is b itself, so (1, 1) gives 1. b must be positive, since it is the divisor.
int statRandomInRange(int a, int b)
{
    if (a >= b) return b;
    int value = a - 1;
    while (value < a) value = tstRand() % b;
    return value;
}

// Index 0 belongs to image A and index 1 to image B. The channel count, channel of interest and
// alignment have one value for both, so the two images differ in size, ROI and pixels but not in
// format.
typedef struct {
    int width[2], height[2];
    int xOff[2], yOff[2], wRoi[2], hRoi[2];
    int nChannels, coi;
    int alignSwitch;    /* 1: 4 bytes, 0: 8 bytes */
} NrmParams;

// One row of the layout table. order 1 is reported as PLANE and 0 as PIXEL; roi says whether ROIs
// are attached at all, so coi has no effect in a row where roi is 0.
typedef struct {
    int order, depth, roi, nChannels, coi, alpha;
    int fixedSizes;     /* row 50: 256 x 256 images, ROIs at (128, 128) of 300 x 300 */
} NrmLayout;

/* -1 in nChannels or coi: the parameter's value. */
static int nrmBuildLayouts(NrmLayout* rows)
{
    static const int groupOrder[12] = {1, 1, 0, 0, 1, 1, 0, 0, 1, 0, 1, 0};
    static const int groupDepth[12] = {
        VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_8U, VEK_DEPTH_8S,
        VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_16U, VEK_DEPTH_16S,
        VEK_DEPTH_32S, VEK_DEPTH_32S, VEK_DEPTH_32F, VEK_DEPTH_32F};
    // The columns are roi, nChannels and coi. Each group thus runs without and with a ROI, first
    // with the parameters' channels and then with three channels and a channel of interest of 0.
    static const int inGroup[4][3] = {{0, -1, -1}, {1, -1, -1}, {0, 3, 0}, {1, 3, 0}};
    int n = 0;
    for (int g = 0; g < 12; g++)
        for (int r = 0; r < 4; r++) {
            NrmLayout l = {groupOrder[g], groupDepth[g], inGroup[r][0], inGroup[r][1],
                           inGroup[r][2], 0, 0};
            rows[n++] = l;
        }
    // These rows follow the 48 grouped ones, so last[2] lands at index 50, the fixed-size row. The
    // 32F pair selects channel 3 of three, with alpha 3, once in each data order.
    NrmLayout last[5] = {
        {1, VEK_DEPTH_1U, 0, 1, 0, 0, 0},  {1, VEK_DEPTH_1U, 1, 1, 0, 0, 0},
        {1, VEK_DEPTH_1U, 1, 1, 0, 0, 1},  {1, VEK_DEPTH_32F, 1, 3, 3, 3, 0},
        {0, VEK_DEPTH_32F, 1, 3, 3, 3, 0}};
    for (int i = 0; i < 5; i++) rows[n++] = last[i];
    return n;
}

static const char* nrmDepthName(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return "1U";
    case VEK_DEPTH_8U: return "8U";
    case VEK_DEPTH_8S: return "8S";
    case VEK_DEPTH_16U: return "16U";
    case VEK_DEPTH_16S: return "16S";
    case VEK_DEPTH_32S: return "32S";
    case VEK_DEPTH_32F: return "32F";
    }
    return "?";
}

// The offsets and ROI sizes are drawn without regard to the image size, so a ROI may extend past
// its image or lie wholly outside it: a width of 50 can meet an x offset of 90.
static void nrmDrawParams(NrmParams* p)
{
    p->nChannels = statRandomInRange(1, 5);
    for (int k = 0; k < 2; k++) {
        p->width[k] = statRandomInRange(1, 500);
        p->height[k] = statRandomInRange(1, 500);
    }
    for (int k = 0; k < 2; k++) {
        p->xOff[k] = statRandomInRange(1, 100);
        p->yOff[k] = statRandomInRange(1, 100);
        p->wRoi[k] = statRandomInRange(1, 200);
        p->hRoi[k] = statRandomInRange(1, 200);
    }
    // Needs nChannels drawn first. With four channels this gives 1 to 3, and with one channel 1.
    p->coi = statRandomInRange(1, p->nChannels);
    p->alignSwitch = statRandomInRange(1, 100) & 1;
}

static void nrmFixedParams(NrmParams* p)
{
    // Both ROIs lie inside their images: A's ends at 5 + 25 = 30 of 51 across and 3 + 27 = 30 of
    // 48 down, B's at 11 + 33 = 44 of 63 and 19 + 31 = 50 of 55. One channel, channel of interest
    // 1, 8-byte alignment.
    static const NrmParams fixed = {{51, 63}, {48, 55}, {5, 11}, {3, 19},
                                    {25, 33}, {27, 31}, 1, 1, 0};
    *p = fixed;
}

static void nrmPrintParams(const NrmParams* p)
{
    tstWrite(NRM_OUT, "Parameter       srcImageA srcImageB\n");
    tstWrite(NRM_OUT, "width              %3d      %3d\n", p->width[0], p->width[1]);
    tstWrite(NRM_OUT, "height             %3d      %3d\n", p->height[0], p->height[1]);
    tstWrite(NRM_OUT, "roi->xOffset       %3d      %3d\n", p->xOff[0], p->xOff[1]);
    tstWrite(NRM_OUT, "roi->yOffset       %3d      %3d\n", p->yOff[0], p->yOff[1]);
    tstWrite(NRM_OUT, "roi->width         %3d      %3d\n", p->wRoi[0], p->wRoi[1]);
    tstWrite(NRM_OUT, "roi->height        %3d      %3d\n", p->hRoi[0], p->hRoi[1]);
    tstWrite(NRM_OUT, "nChannels          %3d      %3d\n", p->nChannels, p->nChannels);
    tstWrite(NRM_OUT, "coi                %3d      %3d\n", p->coi, p->coi);
    tstWrite(NRM_OUT, p->alignSwitch ? "align      VEK_ALIGN_DWORD\n"
                                     : "align      VEK_ALIGN_QWORD\n");
}

static void nrmPrintNorms(VekImage* x)
{
    tstWrite(NRM_OUT, "\n C_norm  = %f\n", vekNorm(x, NULL, 1));
    tstWrite(NRM_OUT, "L1_norm  = %f\n", vekNorm(x, NULL, 2));
    tstWrite(NRM_OUT, "L2_norm  = %f\n", vekNorm(x, NULL, 4));
}

// leadingNewline ends the layout's unfinished output row when no norms were printed before;
// otherwise nrmPrintNorms has already done so. The relative types are the plain ones plus 8: 1, 2,
// 4 become 9, 10, 12.
static void nrmPrintDiffs(VekImage* x, VekImage* y, int leadingNewline)
{
    tstWrite(NRM_OUT, leadingNewline ? "\n C_error = %f\n" : " C_error = %f\n", vekNorm(x, y, 1));
    tstWrite(NRM_OUT, "L1_error = %f\n", vekNorm(x, y, 2));
    tstWrite(NRM_OUT, "L2_error = %f\n", vekNorm(x, y, 4));
    tstWrite(NRM_OUT, " C_relative error = %f\n", vekNorm(x, y, 9));
    tstWrite(NRM_OUT, "L1_relative error = %f\n", vekNorm(x, y, 10));
    tstWrite(NRM_OUT, "L2_relative error = %f\n", vekNorm(x, y, 12));
}

// Skips null entries, so it can be given an array in which some images were never made.
static void nrmRelease(VekImage** images, int count)
{
    for (int i = 0; i < count; i++)
        if (images[i]) tvekDeleteImage(images[i]);
}

/* A relative norm passes when it is a number no greater than FLT_EPSILON. */
static int nrmJudged(VekImage* x, VekImage* y)
{
    static const int types[3] = {9, 10, 12};
    int error = 0;
    for (int i = 0; i < 3; i++) {
        double r = vekNorm(x, y, types[i]);
        // The isnan test is needed because a comparison with NaN is false, so the limit alone
        // would let NaN pass.
        if (isnan(r) || r > FLT_EPSILON) error = 1;
    }
    return error;
}

/* One layout of one case: 1 judged OK, 0 judged FAIL, -1 out of memory
   (reported; everything built is released). */
static int nrmRunLayout(const NrmParams* p, const NrmLayout* l, int testCase, int printOut)
{
    int width[2], height[2], xOff[2], yOff[2], wRoi[2], hRoi[2];
    for (int k = 0; k < 2; k++) {
        // The fixed-size row ignores the parameters. Its ROIs run to 128 + 300 = 428 in a 256-wide
        // image, so just the 128 x 128 corner overlaps the image.
        width[k] = l->fixedSizes ? 256 : p->width[k];
        height[k] = l->fixedSizes ? 256 : p->height[k];
        xOff[k] = l->fixedSizes ? 128 : p->xOff[k];
        yOff[k] = l->fixedSizes ? 128 : p->yOff[k];
        wRoi[k] = l->fixedSizes ? 300 : p->wRoi[k];
        hRoi[k] = l->fixedSizes ? 300 : p->hRoi[k];
    }
    int nChannels = l->nChannels < 0 ? p->nChannels : l->nChannels;
    int coi = l->coi < 0 ? p->coi : l->coi;
    if (l->depth == VEK_DEPTH_1U) coi = 0;
    int align = p->alignSwitch ? VEK_ALIGN_DWORD : VEK_ALIGN_QWORD;

    // The row is left without a newline so that the verdict can complete it; this is why the
    // out-of-memory messages below start with one.
    tstWrite(NRM_OUT, "  %s        %-7s%-9s%d", l->order ? "PLANE" : "PIXEL",
             nrmDepthName(l->depth), l->roi ? "Yes" : "No", nChannels);

    VekImage* img[4] = {0, 0, 0, 0};   /* A, B, tiled A, tiled B */
    for (int k = 0; k < 2; k++)
        img[k] = vekCreateImageHeader(nChannels, l->alpha, l->depth, "TEST", "test", l->order,
                                      VEK_ORIGIN_TL, align, width[k], height[k], 0, 0, 0, 0);
    if (!img[0] || !img[1]) {
        for (int k = 0; k < 2; k++)
            if (img[k]) vekDeallocate(img[k], 7);
        tstWrite(NRM_OUT, "\nNot enough memory for image header...\n");
        return -1;
    }
    for (int k = 0; k < 2; k++) {
        // 32F pixels have an allocator of their own that takes a float value; the other depths, 1U
        // included, go through the integer one. Failure is detected afterwards by a null
        // imageData.
        if (l->depth == VEK_DEPTH_32F) vekAllocateImageFP(img[k], 1, 0.0f);
        else vekAllocateImage(img[k], 1, 0);
    }
    if (!img[0]->imageData || !img[1]->imageData) {
        for (int k = 0; k < 2; k++) vekDeallocate(img[k], 7);
        tstWrite(NRM_OUT, "\nNot enough memory for image data...\n");
        return -1;
    }
    if (l->roi) {
        for (int k = 0; k < 2; k++)
            img[k]->roi = vekCreateROI(coi, xOff[k], yOff[k], wRoi[k], hRoi[k]);
        if (!img[0]->roi || !img[1]->roi) {
            for (int k = 0; k < 2; k++) vekDeallocate(img[k], 7);
            tstWrite(NRM_OUT, "\nNot enough memory for image roi...\n");
            return -1;
        }
    }
    // The pixels must be in place before the tiled images are made from A and B, because cases 2
    // and 3 compare an image with its tiled counterpart.
    fillImageRandom(img[0]);
    fillImageRandom(img[1]);
    img[2] = tvekCreateTiledImage(img[0], tvekCheckedCallBack, 16, 16);
    img[3] = tvekCreateTiledImage(img[1], tvekCheckedCallBack, 16, 16);
    // From here on cleanup goes through nrmRelease over all four slots, where a tiled image that
    // could not be made is null and is skipped.
    if (!img[2] || !img[3]) {
        nrmRelease(img, 4);
        tstWrite(NRM_OUT, "\nNot enough memory for image header...\n");
        return -1;
    }
    VekImage* mask = NULL;
    if (testCase == 5) {
        // The mask takes A's size, data order, origin and alignment, but has one 1U channel
        // whatever A's format.
        mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", img[0]->dataOrder,
                                    img[0]->origin, img[0]->align, width[0], height[0], 0, 0,
                                    0, 0);
        if (!mask) {
            nrmRelease(img, 4);
            tstWrite(NRM_OUT, "\nNot enough memory for src->maskROI image header...\n");
            return -1;
        }
        vekAllocateImage(mask, 1, 0);
        // The mask is not yet attached to A at this point, so this path has to release it
        // separately from the images.
        if (!mask->imageData) {
            tstWrite(NRM_OUT, "\nNot enough memory for srcA->maskROI image data...\n");
            vekDeallocate(mask, 31);
            nrmRelease(img, 4);
            return -1;
        }
        fltRandomDiscMask(mask);
        // A alone carries the mask. The judged pair of case 5 is A with A, so both operands are
        // masked there, while the printed differences set masked A against unmasked B.
        img[0]->maskROI = mask;
    }

    VekImage* a = img[0];
    VekImage* b = img[1];
    VekImage* ta = img[2];
    VekImage* tb = img[3];
    if (printOut) {
        switch (testCase) {
        case 1: case 5: nrmPrintNorms(a); nrmPrintDiffs(a, b, 0); break;
        case 2: nrmPrintNorms(ta); nrmPrintDiffs(ta, b, 0); break;
        case 3: nrmPrintDiffs(a, tb, 1); break;
        case 4: nrmPrintDiffs(ta, tb, 1); break;
        }
    }
    int error;
    // Each pair holds the same pixels on both sides, so the expected relative norm is zero. Cases
    // 1 and 5 share the default branch and differ by the mask alone.
    switch (testCase) {
    case 2: error = nrmJudged(ta, a); break;
    case 3: error = nrmJudged(b, tb); break;
    case 4: error = nrmJudged(tb, tb); break;
    default: error = nrmJudged(a, a); break;
    }
    tstWrite(NRM_OUT, error ? "                                        FAIL  \n"
                            : "                                        OK  \n");
    if (mask) vekDeallocate(mask, 16);
    nrmRelease(img, 4);
    return !error;
}

static const char* const nrmCaseHeaders[5] = {
    "srcImageA is not tiled, srcImageB is not tiled\n",
    "srcImageA is tiled, srcImageB is not tiled\n",
    "srcImageA is not tiled, srcImageB is tiled\n",
    "srcImageA is tiled, srcImageB is tiled\n",
    "srcImageA  & srcImageB are not tiled\n"
    "srcImageA->maskROI!=NULL;  srcImageB->maskROI==NULL\n",
};

/* The test body; registers itself while the tests are being registered. */
static int Algorithm_Norm(void)
{
    // The function passes its own address for registration. A zero result stops it here, before
    // any question is asked or image built.
    if (!tstRegisterTest("vekNorm", "Algorithm test of vekNorm()", "Algorithm", Algorithm_Norm,
                         "Algorithm_Norm", __FILE__, __LINE__))
        return -1;
    // The answers are indices into "/Y/N": 0 is yes and 1 is no, so the initial 1 agrees with the
    // default "N".
    int choice = 1;
    if (!tstReadSelect(&choice, "&Random_Param", "/Y/N", "N", "Random parameters?"))
        return -1;
    NrmParams p;
    memset(&p, 0, sizeof p);
    if (choice == 0) nrmDrawParams(&p);
    else nrmFixedParams(&p);
    nrmPrintParams(&p);
    int printChoice = 1;
    if (!tstReadSelect(&printChoice, "&Print_Param", "/Y/N", "N", "Print norms and errors?"))
        return -1;
    int printOut = printChoice == 0;

    // The size must equal what nrmBuildLayouts writes; a row added there needs this number raised
    // too.
    NrmLayout rows[53];
    int nRows = nrmBuildLayouts(rows);
    int verdict = TST_OK;
    for (int testCase = 1; testCase <= 5; testCase++) {
        tstWrite(NRM_OUT, "\n");
        tstWrite(NRM_OUT, "\n            TEST##  %3d\n", testCase);
        tstWrite(NRM_OUT, "%s", nrmCaseHeaders[testCase - 1]);
        tstWrite(NRM_OUT, "dataOrder     depth   ROI  nChannels \n");
        for (int r = 0; r < nRows; r++) {
            int outcome = nrmRunLayout(&p, &rows[r], testCase, printOut);
            // Out of memory abandons the remaining layouts and cases without setting a result. A
            // failed layout just marks the verdict, which no later success resets, so a full run
            // covers 5 x 53 = 265 layouts.
            if (outcome < 0) return -1;
            if (outcome == 0) verdict = TST_FAIL;
        }
    }
    if (verdict == TST_OK) {
        tstSetResult(1, "Test was successful");
        return 1;
    }
    tstSetResult(0, "Test found some errors");
    return 0;
}

void tstRegCeanorm(void)
{
    Algorithm_Norm();
}
