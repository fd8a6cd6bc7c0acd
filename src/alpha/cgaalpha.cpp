/*
 * cgaalpha.cpp - algorithm tests of the library's alpha operations:
 * premultiplication, compositing with constant alphas and with alpha
 * images, and the alpha-scaled products.
 *
 * Each test runs the library and the suite's reference on identical images
 * over every origin, data order, alignment, depth, channel count, size,
 * alpha channel, ROI, channel of interest and mask its parameters allow,
 * and stops at the first result that differs by more than its tolerance.
 * The failure report goes to the standard output only: the result box
 * tells just OK or FAIL.
 */
#include "tst.h"
#include "tstrand.h"
#include "tstreg.h"
#include "pixelaccess.h"
#include "alpharef.h"
#include "alphatab.h"

#include <stdio.h>
#include <string.h>

/* ---- Parameters ---------------------------------------------------------- */

enum {
    ALPHA_ORIGIN,
    ALPHA_ORDER,
    ALPHA_ALIGN,
    ALPHA_DEPTH,
    ALPHA_USE_ROI,
    ALPHA_USE_COI,
    ALPHA_USE_MASK,
    ALPHA_PREMULTIPLY,
    ALPHA_DIVIDE,
    ALPHA_COMPOSITE,
    ALPHA_CHOICES
};

/* The choices last for the run: a choice that a test does not ask for
   keeps what an earlier test chose. */
static int alphaChoice[ALPHA_CHOICES];
static int alphaFrom[ALPHA_CHOICES];
static int alphaTo[ALPHA_CHOICES];

static const AlphaChoiceRow alphaOriginTable[] = {
    {VEK_ORIGIN_TL, "ORIGIN_TL", ""},
    {VEK_ORIGIN_BL, "ORIGIN_BL", ""},
};
static const AlphaChoiceRow alphaOrderTable[] = {
    {VEK_DATA_ORDER_PLANE, "DATA_ORDER_PLANE", ""},
    {VEK_DATA_ORDER_PIXEL, "DATA_ORDER_PIXEL", ""},
};
static const AlphaChoiceRow alphaAlignTable[] = {
    {VEK_ALIGN_QWORD, "ALIGN_QWORD", ""},
    {VEK_ALIGN_DWORD, "ALIGN_DWORD", ""},
};
static const AlphaChoiceRow alphaDepthTable[] = {
    {VEK_DEPTH_8U, "DEPTH_8U", ""},
    {VEK_DEPTH_16U, "DEPTH_16U", ""},
};
const AlphaChoiceRow alphaCompositeTable[ALPHA_COMPOSITE_TYPES] = {
    {VEK_COMPOSITE_OVER, "OVER", "C=aA*A+(1-aA)*aB*B"},
    {VEK_COMPOSITE_IN, "IN", "C=aA*A*aB"},
    {VEK_COMPOSITE_OUT, "OUT", "C=aA*A*(1-aB)"},
    {VEK_COMPOSITE_ATOP, "ATOP", "C=aA*A*aB+(1-aA)*aB*B"},
    {VEK_COMPOSITE_XOR, "XOR", "C=aA*A*(1-aB)+(1-aA)*aB*B"},
    {VEK_COMPOSITE_PLUS, "PLUS", "C=aA*A+aB*B"},
};

static const int alphaChannelCounts[] = {1, 4};
static const int alphaHeights[] = {1, 3, 9};
static const int alphaWidths[] = {1, 7, 17};

#define ALPHA_COUNT(a) ((int)(sizeof(a) / sizeof((a)[0])))

static int alphaRead(int which, const char* name, const char* choices,
                     const char* help)
{
    return tstReadSelect(&alphaChoice[which], name, choices, "ALL", help);
}

/* 1, or -1 when a read gives no value (the operator quit or navigated). */
static int alphaReadParams(int withMask, int withComposite)
{
    if (!alphaRead(ALPHA_ORIGIN, "&ORIGIN", "/TL/BL/ALL",
                   "ORIGIN_TL, ORIGIN_BL, ALL"))
        return -1;
    if (!alphaRead(ALPHA_ORDER, "&DATA_ORDER", "/PLANE/PIXEL/ALL",
                   "DATA_ORDER_PLANE, DATA_ORDER_PIXEL, ALL"))
        return -1;
    if (!alphaRead(ALPHA_ALIGN, "&ALIGN", "/QWORD/DWORD/ALL",
                   "ALIGN_QWORD, ALIGN_DWORD, ALL"))
        return -1;
    if (!alphaRead(ALPHA_DEPTH, "&DEPTH", "/8U/16U/ALL",
                   "DEPTH_8U, DEPTH_16U, ALL"))
        return -1;
    if (!alphaRead(ALPHA_USE_ROI, "&USE_ROI", "/N/Y/ALL",
                   "Use ROI: No, Yes, No & Yes"))
        return -1;
    if (alphaChoice[ALPHA_USE_ROI] != 0) {
        if (!alphaRead(ALPHA_USE_COI, "&USE_COI", "/N/Y/ALL",
                       "Use Coi: No, Yes, No & Yes"))
            return -1;
        if (withMask &&
            !alphaRead(ALPHA_USE_MASK, "&USE_MASKROI", "/N/Y/ALL",
                       "Use MaskROI: No, Yes, No & Yes"))
            return -1;
    }
    if (withComposite) {
        if (!alphaRead(ALPHA_PREMULTIPLY, "&PREMULTIPLY", "/N/Y/ALL",
                       "Use Premultiply: No, Yes, No & Yes"))
            return -1;
        if (!alphaRead(ALPHA_DIVIDE, "&DIVIDE_MODE", "/N/Y/ALL",
                       "Use DivideMode: No, Yes, No & Yes"))
            return -1;
        if (!alphaRead(ALPHA_COMPOSITE, "&COMPOSITE_TYPE",
                       "/OVER/IN/OUT/ATOP/XOR/PLUS/ALL",
                       "CompositeType: OVER, IN, OUT, ATOP, XOR, PLUS, ALL"))
            return -1;
    }

    /* "ALL" is the last choice of every list. */
    for (int i = 0; i < ALPHA_CHOICES; i++) {
        int all = i == ALPHA_COMPOSITE ? ALPHA_COUNT(alphaCompositeTable) : 2;
        if (alphaChoice[i] == all) {
            alphaFrom[i] = 0;
            alphaTo[i] = all - 1;
        } else {
            alphaFrom[i] = alphaTo[i] = alphaChoice[i];
        }
    }
    return 1;
}

/* ---- Alpha and value sweep ----------------------------------------------- */

static int alphaMax(int depth)
{
    return depth == VEK_DEPTH_8U ? 255 : 65535;
}

/* The sweep from max down: -1 stands for the image's own alpha, -2 ends.
   Started from max + 1 with steps 4 it gives max, about half, 0, -1, -2. */
int alphaNextValue(int depth, int previous, int steps)
{
    int max = alphaMax(depth);
    if (previous > max) return max;
    if (steps == 1 || previous < 0) return -2;
    if (steps == 2 || previous == 0) return -1;
    int step = (max + 1) / (steps - 2);
    int next = step == 0 ? previous - 1 : previous - step;
    return next < 0 ? 0 : next;
}

/* ---- Image contents -------------------------------------------------------- */

#define ALPHA_PATTERN_SIZE 4000

/* Every image is filled from this one fixed pattern, so a run repeats
   itself exactly. Runs of zero and all-ones words give the alphas and
   masks their extremes. */
static unsigned char alphaPattern[ALPHA_PATTERN_SIZE];
static int alphaPatternPos;

static double alphaRand01(void)
{
    return (double)tstRand() / TST_RAND_MAX;
}

static void alphaInitPattern(void)
{
    tstSrand(1);
    for (int i = 0; i < ALPHA_PATTERN_SIZE; i++)
        alphaPattern[i] = (unsigned char)(255 - ((int)(255 * alphaRand01()) % 256));
    for (int k = 0; k < 200; k++) {
        int word = (int)(999 * alphaRand01());
        memset(alphaPattern + 4 * word, 0, 4);
    }
    for (int k = 0; k < 200; k++) {
        int word = (int)(999 * alphaRand01());
        memset(alphaPattern + 4 * word, 0xFF, 4);
    }
    alphaPatternPos = 0;
}

/* With keep set the next fill receives the same bytes, which is how a
   reference destination and its library twin start equal. */
static void alphaFillFromPattern(VekImage* image, int keep)
{
    int start = alphaPatternPos;
    char* data = image->imageData;
    int left = image->imageSize;
    while (left > 0) {
        int n = ALPHA_PATTERN_SIZE - alphaPatternPos;
        if (n > left) n = left;
        memcpy(data, alphaPattern + alphaPatternPos, (size_t)n);
        data += n;
        left -= n;
        alphaPatternPos += n;
        if (alphaPatternPos >= ALPHA_PATTERN_SIZE) alphaPatternPos = 0;
    }
    if (keep) alphaPatternPos = start;
}

/* ---- ROI series ------------------------------------------------------------ */

/* Index 0: no ROI. Indices 1 to 3, the ones the tests use: the whole
   image, then the whole width shifted one and two columns right, so
   reaching past the right edge. -1 when the index gives no region; the
   image is then left as it was. */
static int alphaSetRoiByIndex(VekImage* image, VekROI* roi, int index)
{
    if (index == 0) {
        image->roi = NULL;
        return index + 1;
    }
    int b = index - 1;
    int lo = b % 8, hi = (b >> 3) & 1, q = b / 16;
    int xOffset = lo * (1 - hi) + 8 * q;
    int width = image->width - lo * hi - 8 * q;
    int yOffset = q;
    int height = image->height - b / 8;
    if (xOffset >= image->width || width <= 0 || yOffset >= image->height ||
        height <= 0)
        return -1;
    vekSetROI(roi, 0, xOffset, yOffset, width, height);
    image->roi = roi;
    return index + 1;
}

/* ---- The shared sweep ------------------------------------------------------ */

/* The images of one size combination. A test leaves unused ones NULL; the
   library's twins (lib, libAlpha) share the ROI records of the
   reference's. */
typedef struct {
    VekImage* A;
    VekImage* B;
    VekImage* alphaA;
    VekImage* alphaB;
    VekImage* ref;
    VekImage* lib;
    VekImage* refAlpha;
    VekImage* libAlpha;
    VekImage* mask;
    VekROI roiA, roiB, roiAlphaA, roiAlphaB, roiRef, roiRefAlpha;
} AlphaImages;

/* Where the sweep stands: table rows, sizes and the alpha channel. */
typedef struct {
    int origin, order, align, depth;
    int nChannels, height, width;
    int achnl;
} AlphaCase;

typedef struct {
    int withComposite;
    /* Premultiplication and compositing leave the alpha channel out of a
       channel-of-interest sweep. */
    int skipAlphaCoi;
    /* Makes and fills the images; 0 when one could not be made. */
    int (*create)(AlphaImages* im, const AlphaCase* c);
    /* 1 when every run matched; 0 after a report. */
    int (*runs)(AlphaImages* im, const AlphaCase* c);
} AlphaTest;

static VekImage* alphaCreate(const AlphaCase* c, int nChannels, int depth,
                             int width, int height)
{
    return pxCreateImage(nChannels, 0, depth, "    ", "    ",
                         alphaOrderTable[c->order].value,
                         alphaOriginTable[c->origin].value,
                         alphaAlignTable[c->align].value, width, height, NULL);
}

static VekImage* alphaCreateData(const AlphaCase* c, int width, int height)
{
    return alphaCreate(c, c->nChannels, alphaDepthTable[c->depth].value, width,
                       height);
}

static VekImage* alphaCreateMask(const AlphaCase* c)
{
    return alphaCreate(c, 1, VEK_DEPTH_1U, c->width + 1, c->height + 1);
}

static void alphaFreeImages(AlphaImages* im)
{
    VekImage* all[] = {im->A,   im->B,        im->alphaA,   im->alphaB, im->ref,
                       im->lib, im->refAlpha, im->libAlpha, im->mask};
    for (int i = 0; i < ALPHA_COUNT(all); i++) {
        if (!all[i]) continue;
        /* The ROI records and the mask are the test's, not the image's. */
        all[i]->roi = NULL;
        all[i]->maskROI = NULL;
        pxFreeImage(all[i]);
    }
    memset(im, 0, sizeof *im);
}

/* Fills the images in the given order, after checking that every one was
   made: the library reports a refusal through the error handler, and the
   test then ends as failed. */
static int alphaFillInOrder(VekImage* const* images, const int* keep, int count)
{
    for (int i = 0; i < count; i++)
        if (!images[i] || !images[i]->imageData) return 0;
    for (int i = 0; i < count; i++) alphaFillFromPattern(images[i], keep[i]);
    return 1;
}

static int alphaSetRois(AlphaImages* im, int index)
{
    struct {
        VekImage* image;
        VekROI* roi;
    } own[] = {{im->A, &im->roiA},           {im->B, &im->roiB},
               {im->alphaA, &im->roiAlphaA}, {im->alphaB, &im->roiAlphaB},
               {im->ref, &im->roiRef},       {im->refAlpha, &im->roiRefAlpha}};
    for (int i = 0; i < ALPHA_COUNT(own); i++)
        if (own[i].image && alphaSetRoiByIndex(own[i].image, own[i].roi, index) < 0)
            return 0;
    im->lib->roi = im->ref->roi;
    if (im->libAlpha) im->libAlpha->roi = im->refAlpha->roi;
    return 1;
}

static void alphaSetCoi(AlphaImages* im, int coi)
{
    if (im->A) im->roiA.coi = coi;
    if (im->B) im->roiB.coi = coi;
    im->roiRef.coi = coi;
}

static void alphaSetMask(AlphaImages* im, VekImage* mask)
{
    im->ref->maskROI = mask;
    im->lib->maskROI = mask;
    if (im->A) im->A->maskROI = mask;
}

static void alphaSetAlphaChannel(AlphaImages* im, int achnl)
{
    VekImage* data[] = {im->A, im->B, im->ref, im->lib};
    for (int i = 0; i < ALPHA_COUNT(data); i++)
        if (data[i]) data[i]->alphaChannel = achnl;
}

/* Alpha channel, ROI, channel of interest and mask over one size
   combination. 1 when every run matched. */
static int alphaSweep(const AlphaTest* test, AlphaImages* im, const AlphaCase* base)
{
    AlphaCase c = *base;
    for (c.achnl = 0; c.achnl <= c.nChannels; c.achnl += c.nChannels) {
        if (c.achnl == 1) continue;
        alphaSetAlphaChannel(im, c.achnl);
        for (int index = alphaFrom[ALPHA_USE_ROI]; index <= alphaTo[ALPHA_USE_ROI] * 3;
             index++) {
            if (!alphaSetRois(im, index)) break;
            for (int coi = alphaFrom[ALPHA_USE_COI] * index;
                 coi <= alphaTo[ALPHA_USE_COI] * c.nChannels; coi++) {
                if (coi > 0 && !im->ref->roi) break;
                if (test->skipAlphaCoi && coi > 0 && coi == c.achnl) continue;
                alphaSetCoi(im, coi);
                for (int useMask = alphaFrom[ALPHA_USE_MASK];
                     useMask <= alphaTo[ALPHA_USE_MASK]; useMask++) {
                    alphaSetMask(im, useMask ? im->mask : NULL);
                    if (!test->runs(im, &c)) return 0;
                }
            }
        }
    }
    return 1;
}

static int alphaRunTest(const AlphaTest* test)
{
    if (alphaReadParams(1, test->withComposite) != 1) return TST_FAIL;
    alphaInitPattern();

    AlphaCase c;
    memset(&c, 0, sizeof c);
    for (c.origin = alphaFrom[ALPHA_ORIGIN]; c.origin <= alphaTo[ALPHA_ORIGIN]; c.origin++)
    for (c.order = alphaFrom[ALPHA_ORDER]; c.order <= alphaTo[ALPHA_ORDER]; c.order++)
    for (c.align = alphaFrom[ALPHA_ALIGN]; c.align <= alphaTo[ALPHA_ALIGN]; c.align++)
    for (c.depth = alphaFrom[ALPHA_DEPTH]; c.depth <= alphaTo[ALPHA_DEPTH]; c.depth++)
    for (int n = 0; n < ALPHA_COUNT(alphaChannelCounts); n++)
    for (int h = 0; h < ALPHA_COUNT(alphaHeights); h++)
    for (int w = 0; w < ALPHA_COUNT(alphaWidths); w++) {
        c.nChannels = alphaChannelCounts[n];
        c.height = alphaHeights[h];
        c.width = alphaWidths[w];
        c.achnl = 0;
        AlphaImages im;
        memset(&im, 0, sizeof im);
        int made = test->create(&im, &c);
        int ok = made && alphaSweep(test, &im, &c);
        alphaFreeImages(&im);
        if (!made) return tstSetResult(TST_FAIL, "Cannot make the test images");
        if (!ok) return TST_FAIL;
    }
    return TST_OK;
}

/* ---- Failure reports ------------------------------------------------------- */

/* From the title down to the mask line; each test prints its own tail. */
static void alphaReportHead(const char* title, const char* errors,
                            const AlphaCase* c, int composite,
                            const char* achnlWord, const VekImage* lib)
{
    printf("\n*** %s error ***", title);
    printf("%s", errors);
    if (composite >= 0)
        printf("\n--- %s %s %s %s  CompositeType %s ---\n",
               alphaOriginTable[c->origin].name, alphaOrderTable[c->order].name,
               alphaAlignTable[c->align].name, alphaDepthTable[c->depth].name,
               alphaCompositeTable[composite].name);
    else
        printf("\n--- %s %s %s %s ---\n", alphaOriginTable[c->origin].name,
               alphaOrderTable[c->order].name, alphaAlignTable[c->align].name,
               alphaDepthTable[c->depth].name);
    printf("Nchnl %d Heigth %d Width %d %s %d\n", c->nChannels, c->height,
           c->width, achnlWord, c->achnl);
    if (lib->roi) {
        printf("Roi yOffset %d xOffset %d Heigth %d Width %d", lib->roi->yOffset,
               lib->roi->xOffset, lib->roi->height, lib->roi->width);
        if (lib->roi->coi != 0) printf(" Coi %d", lib->roi->coi);
        printf("\n");
    }
    if (lib->maskROI) printf(" maskROI \n");
}

static void alphaReportFlags(int premul, int divide)
{
    if (premul) printf("Premultiply  ");
    if (divide) printf("Dividemode  ");
}

static void alphaImageError(char* text, size_t size, int diff)
{
    snprintf(text, size, " ERR image %d", diff);
}

/* ---- Premultiplication ----------------------------------------------------- */

static int premulCreate(AlphaImages* im, const AlphaCase* c)
{
    im->ref = alphaCreateData(c, c->width, c->height);
    im->lib = alphaCreateData(c, c->width, c->height);
    im->mask = alphaCreateMask(c);
    /* ref and lib are filled before every run. The mask gets its bits from
       the pattern like every other test's, so that the masked runs are the
       same in every run. */
    VekImage* order[] = {im->mask};
    int keep[] = {0};
    return im->ref && im->ref->imageData && im->lib && im->lib->imageData &&
           alphaFillInOrder(order, keep, ALPHA_COUNT(order));
}

static int premulRuns(AlphaImages* im, const AlphaCase* c)
{
    int depth = alphaDepthTable[c->depth].value;
    int end = c->achnl ? -2 : -1;
    for (int alpha = alphaNextValue(depth, alphaMax(depth) + 1, 4); alpha > end;
         alpha = alphaNextValue(depth, alpha, 4)) {
        alphaFillFromPattern(im->ref, 1);
        alphaFillFromPattern(im->lib, 0);
        refPreMultiplyAlpha(im->ref, alpha);
        vekPreMultiplyAlpha(im->lib, alpha);
        int diff = pxCompareImages(im->lib, im->ref, 1);
        if (diff > 1) {
            char errors[64];
            alphaImageError(errors, sizeof errors, diff);
            alphaReportHead("TST_PreMultiplyAlpha", errors, c, -1, "Achnl", im->lib);
            if (alpha < 0) printf("Int alpha  ");
            else printf("Ext alpha %d  ", alpha);
            printf("\n");
            return 0;
        }
    }
    return 1;
}

TST_BODY_LINE(Tst_PreMultiplyAlpha);
/* Premultiplication by constant alphas from max down to 0 and, for
   images with an alpha channel, by the image's own alpha; tolerance 1. */
static int Tst_PreMultiplyAlpha(void)
{
    if (!tstRegisterTest("vekPreMultiplyAlpha", "Test of Alpha Composite",
                         "Algorithm", Tst_PreMultiplyAlpha,
                         "Tst_PreMultiplyAlpha", __FILE__, Tst_PreMultiplyAlphaLine))
        return TST_OK;
    static const AlphaTest test = {0, 1, premulCreate, premulRuns};
    return alphaRunTest(&test);
}

/* ---- Compositing with constant alphas -------------------------------------- */

/* Sources A and B, the reference and library results and the mask, for
   the tests with two source images; the reference keeps its data. */
static int twoSourceCreate(AlphaImages* im, const AlphaCase* c)
{
    im->A = alphaCreateData(c, c->width, c->height + 1);
    im->B = alphaCreateData(c, c->width + 1, c->height);
    im->ref = alphaCreateData(c, c->width, c->height);
    im->lib = alphaCreateData(c, c->width, c->height);
    im->mask = alphaCreateMask(c);
    VekImage* order[] = {im->A, im->B, im->ref, im->lib, im->mask};
    int keep[] = {0, 0, 1, 0, 0};
    return alphaFillInOrder(order, keep, ALPHA_COUNT(order));
}

static int compositeCRuns(AlphaImages* im, const AlphaCase* c)
{
    int depth = alphaDepthTable[c->depth].value;
    int end = c->achnl ? -2 : -1;
    int start = alphaMax(depth) + 1;
    for (int aA = alphaNextValue(depth, start, 4); aA > end; aA = alphaNextValue(depth, aA, 4))
    for (int aB = alphaNextValue(depth, start, 4); aB > end; aB = alphaNextValue(depth, aB, 4))
    for (int t = alphaFrom[ALPHA_COMPOSITE]; t <= alphaTo[ALPHA_COMPOSITE]; t++)
    for (int premul = alphaFrom[ALPHA_PREMULTIPLY]; premul <= alphaTo[ALPHA_PREMULTIPLY]; premul++)
    for (int divide = alphaFrom[ALPHA_DIVIDE]; divide <= alphaTo[ALPHA_DIVIDE]; divide++) {
        int type = alphaCompositeTable[t].value;
        refAlphaCompositeC(im->A, im->B, im->ref, type, aA, aB, premul, divide);
        vekAlphaCompositeC(im->A, im->B, im->lib, type, aA, aB, premul, divide);
        int diff = pxCompareImages(im->lib, im->ref, 3);
        if (diff > 3) {
            char errors[64];
            alphaImageError(errors, sizeof errors, diff);
            alphaReportHead("TST_AlphaCompositeC", errors, c, t, "Achnl", im->lib);
            if (aA < 0) printf("Int alphaA  ");
            else printf("Ext alphaA %d  ", aA);
            if (aB < 0) printf("Int alphaB  ");
            else printf("Ext alphaB %d  ", aB);
            alphaReportFlags(premul, divide);
            printf("\n");
            return 0;
        }
    }
    return 1;
}

TST_BODY_LINE(Tst_AlphaCompositeC);
/* Every composite type with constant alphas (or the sources' own alpha
   channels), premultiplied input and divide mode; tolerance 3. */
static int Tst_AlphaCompositeC(void)
{
    if (!tstRegisterTest("vekAlphaCompositeC", "Test of Alpha Composite",
                         "Algorithm", Tst_AlphaCompositeC,
                         "Tst_AlphaCompositeC", __FILE__, Tst_AlphaCompositeCLine))
        return TST_OK;
    static const AlphaTest test = {1, 1, twoSourceCreate, compositeCRuns};
    return alphaRunTest(&test);
}

/* ---- Compositing with alpha images ----------------------------------------- */

static int compositeCreate(AlphaImages* im, const AlphaCase* c)
{
    im->A = alphaCreateData(c, c->width, c->height + 1);
    im->alphaA = alphaCreateData(c, c->width + 1, c->height);
    im->B = alphaCreateData(c, c->width + 1, c->height);
    im->alphaB = alphaCreateData(c, c->width, c->height + 1);
    im->ref = alphaCreateData(c, c->width, c->height);
    im->lib = alphaCreateData(c, c->width, c->height);
    im->refAlpha = alphaCreateData(c, c->width + 1, c->height + 1);
    im->libAlpha = alphaCreateData(c, c->width + 1, c->height + 1);
    im->mask = alphaCreateMask(c);
    VekImage* alphas[] = {im->alphaA, im->alphaB, im->refAlpha, im->libAlpha};
    for (int i = 0; i < ALPHA_COUNT(alphas); i++)
        if (alphas[i]) alphas[i]->alphaChannel = c->nChannels;
    VekImage* order[] = {im->A,      im->B,      im->ref,      im->lib,     im->alphaA,
                         im->alphaB, im->refAlpha, im->libAlpha, im->mask};
    int keep[] = {0, 0, 1, 0, 0, 0, 1, 0, 0};
    return alphaFillInOrder(order, keep, ALPHA_COUNT(order));
}

static int compositeRuns(AlphaImages* im, const AlphaCase* c)
{
    for (int useA = 0; useA <= 1; useA++)
    for (int useB = 0; useB <= 1; useB++)
    for (int useD = 0; useD <= 1; useD++) {
        /* Without an alpha image A's alpha must come from A itself. */
        if (!useA && !c->achnl) continue;
        for (int t = alphaFrom[ALPHA_COMPOSITE]; t <= alphaTo[ALPHA_COMPOSITE]; t++)
        for (int premul = alphaFrom[ALPHA_PREMULTIPLY]; premul <= alphaTo[ALPHA_PREMULTIPLY]; premul++)
        for (int divide = alphaFrom[ALPHA_DIVIDE]; divide <= alphaTo[ALPHA_DIVIDE]; divide++) {
            int type = alphaCompositeTable[t].value;
            VekImage* alphaA = useA ? im->alphaA : NULL;
            VekImage* alphaB = useB ? im->alphaB : NULL;
            refAlphaComposite(im->A, im->B, im->ref, type, alphaA, alphaB,
                              useD ? im->refAlpha : NULL, premul, divide);
            vekAlphaComposite(im->A, im->B, im->lib, type, alphaA, alphaB,
                              useD ? im->libAlpha : NULL, premul, divide);
            int diff = pxCompareImages(im->lib, im->ref, 3);
            int alphaDiff = useD ? pxCompareImages(im->libAlpha, im->refAlpha, 3) : 0;
            if (diff > 3 || alphaDiff > 3) {
                char errors[64] = "";
                if (diff > 3) alphaImageError(errors, sizeof errors, diff);
                if (alphaDiff > 3)
                    snprintf(errors + strlen(errors), sizeof errors - strlen(errors),
                             " ERR alpha %d", alphaDiff);
                alphaReportHead("TST_AlphaComposite", errors, c, t, "Achnl", im->lib);
                printf(useA ? "Ext alphaA  " : "Int alphaA  ");
                printf(useB ? "Ext alphaB  " : "Int alphaB  ");
                printf(useD ? "Ext alphaD  " : "Int alphaD  ");
                alphaReportFlags(premul, divide);
                printf("\n");
                return 0;
            }
        }
    }
    return 1;
}

TST_BODY_LINE(Tst_AlphaComposite);
/* Every composite type with alphas from alpha images or alpha channels,
   the result alpha to an alpha image or the destination's alpha
   channel; tolerance 3 for the colours and for the result alpha. */
static int Tst_AlphaComposite(void)
{
    if (!tstRegisterTest("vekAlphaComposite", "Test of Alpha Composite",
                         "Algorithm", Tst_AlphaComposite, "Tst_AlphaComposite",
                         __FILE__, Tst_AlphaCompositeLine))
        return TST_OK;
    static const AlphaTest test = {1, 1, compositeCreate, compositeRuns};
    return alphaRunTest(&test);
}

/* ---- Alpha-scaled products ------------------------------------------------- */

static int multiplyRuns(AlphaImages* im, const AlphaCase* c)
{
    alphaFillFromPattern(im->ref, 1);
    alphaFillFromPattern(im->lib, 0);
    refMultiplyScale(im->A, im->B, im->ref);
    vekMultiplyScale(im->A, im->B, im->lib);
    int diff = pxCompareImages(im->lib, im->ref, 0);
    if (diff > 0) {
        char errors[64];
        alphaImageError(errors, sizeof errors, diff);
        alphaReportHead("TST_MultiplyScale", errors, c, -1, "alphaChannel", im->lib);
        return 0;
    }
    return 1;
}

TST_BODY_LINE(Tst_MultiplyScale);
/* The product of two images scaled by the depth's maximum; exact. */
static int Tst_MultiplyScale(void)
{
    if (!tstRegisterTest("vekMultiplyScale", "Test of Multiply Scale",
                         "Algorithm", Tst_MultiplyScale, "Tst_MultiplyScale",
                         __FILE__, Tst_MultiplyScaleLine))
        return TST_OK;
    static const AlphaTest test = {0, 0, twoSourceCreate, multiplyRuns};
    return alphaRunTest(&test);
}

static int multiplySCreate(AlphaImages* im, const AlphaCase* c)
{
    im->A = alphaCreateData(c, c->width, c->height + 1);
    im->ref = alphaCreateData(c, c->width, c->height);
    im->lib = alphaCreateData(c, c->width, c->height);
    im->mask = alphaCreateMask(c);
    VekImage* order[] = {im->A, im->ref, im->lib, im->mask};
    int keep[] = {0, 1, 0, 0};
    return alphaFillInOrder(order, keep, ALPHA_COUNT(order));
}

static int multiplySRuns(AlphaImages* im, const AlphaCase* c)
{
    int depth = alphaDepthTable[c->depth].value;
    for (int value = alphaNextValue(depth, alphaMax(depth) + 1, 4); value >= 0;
         value = alphaNextValue(depth, value, 4)) {
        alphaFillFromPattern(im->ref, 1);
        alphaFillFromPattern(im->lib, 0);
        refMultiplySScale(im->A, im->ref, (unsigned)value);
        vekMultiplySScale(im->A, im->lib, value);
        int diff = pxCompareImages(im->lib, im->ref, 0);
        if (diff > 0) {
            char errors[64];
            alphaImageError(errors, sizeof errors, diff);
            alphaReportHead("TST_MultiplySScale", errors, c, -1, "alphaChannel",
                            im->lib);
            printf("Mul value %d \n", value);
            return 0;
        }
    }
    return 1;
}

TST_BODY_LINE(Tst_MultiplySScale);
/* An image times a constant scaled by the depth's maximum, for the
   constants max, about half of it and 0; exact. */
static int Tst_MultiplySScale(void)
{
    if (!tstRegisterTest("vekMultiplySScale", "Test of Multiply Scale",
                         "Algorithm", Tst_MultiplySScale, "Tst_MultiplySScale",
                         __FILE__, Tst_MultiplySScaleLine))
        return TST_OK;
    static const AlphaTest test = {0, 0, multiplySCreate, multiplySRuns};
    return alphaRunTest(&test);
}

void tstRegCgaalpha(void)
{
    Tst_MultiplyScale();
    Tst_MultiplySScale();
    Tst_PreMultiplyAlpha();
    Tst_AlphaCompositeC();
    Tst_AlphaComposite();
}
