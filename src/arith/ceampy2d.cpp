/*
 * ceampy2d.cpp - the Algorithm test of vekMpyRCPack2D, the element-wise
 * product of two 2-D spectra in the packed real-complex layout.
 *
 * For each of 34 layouts (depth, data order, ROI, channels, channel of
 * interest) two sources are filled at random, the product is worked out by
 * the suite's reference (mpyref.h), and the library computes it once into
 * a separate destination and once in place over source A. Each result is
 * judged by the library's relative C norm against the reference; a norm
 * above 2.0 fails the layout. All layouts run whatever fails.
 */
#include "tst.h"
#include "tstrand.h"
#include "imgbasic.h"
#include "mpyref.h"

#include <stdint.h>
#include <string.h>

#define MPY_OUT (TW_RUN | TW_CON | TW_SUM)
#define MPY_NORM_BOUND 2.0
#define MPY_LAYOUTS 34

/* depth, data order, use ROI, nChannels of A, B, destination, COI of A, B,
   destination, alpha channel of A, B, destination. */
typedef struct {
    int depth;
    int order;
    int useRoi;
    int channels[3];
    int coi[3];
    int alpha[3];
} MpyLayout;

#define PL VEK_DATA_ORDER_PLANE
#define PX VEK_DATA_ORDER_PIXEL
#define ROW(depth, order, roi, nc, coi) \
    { depth, order, roi, {nc, nc, nc}, {coi, coi, coi}, {0, 0, 0} }
/* The integer and the float 32-bit depths run the same eight layouts. */
#define ROWS32(depth)                                                           \
    ROW(depth, PL, 0, 1, 0), ROW(depth, PL, 0, 3, 0), ROW(depth, PL, 1, 3, 0),  \
    ROW(depth, PL, 1, 3, 1), ROW(depth, PX, 0, 1, 0), ROW(depth, PX, 0, 3, 0),  \
    ROW(depth, PX, 1, 3, 0), ROW(depth, PX, 1, 3, 1)

static const MpyLayout mpyLayoutTable[MPY_LAYOUTS] = {
    ROW(VEK_DEPTH_8S, PL, 0, 1, 0), ROW(VEK_DEPTH_8S, PL, 1, 1, 0),
    ROW(VEK_DEPTH_8S, PL, 0, 3, 0), ROW(VEK_DEPTH_8S, PL, 1, 3, 0),
    ROW(VEK_DEPTH_8S, PL, 1, 3, 1), ROW(VEK_DEPTH_8S, PX, 0, 1, 0),
    ROW(VEK_DEPTH_8S, PX, 1, 1, 0), ROW(VEK_DEPTH_8S, PX, 0, 3, 0),
    ROW(VEK_DEPTH_8S, PX, 1, 3, 0), ROW(VEK_DEPTH_8S, PX, 1, 3, 1),
    /* Rows 10 and 12 are the same layout. */
    ROW(VEK_DEPTH_16S, PL, 0, 3, 0), ROW(VEK_DEPTH_16S, PL, 0, 1, 0),
    ROW(VEK_DEPTH_16S, PL, 0, 3, 0), ROW(VEK_DEPTH_16S, PL, 1, 3, 1),
    ROW(VEK_DEPTH_16S, PX, 0, 1, 0), ROW(VEK_DEPTH_16S, PX, 0, 3, 0),
    ROW(VEK_DEPTH_16S, PX, 1, 3, 0), ROW(VEK_DEPTH_16S, PX, 1, 3, 1),
    ROWS32(VEK_DEPTH_32S),
    ROWS32(VEK_DEPTH_32F),
};

#undef ROWS32
#undef ROW
#undef PX
#undef PL

/* Run state of the body. */
enum { SLOT_A, SLOT_B, SLOT_DST, SLOT_REF, SLOT_COUNT };
static const char* const slotNames[3] = {"srcA", "srcB", "dst "};
static int mpyWidth, mpyHeight;
static int mpyRoiWidth, mpyRoiHeight, mpyXOffset, mpyYOffset;
static const MpyLayout* mpyLayout;
static VekImage* mpyImages[SLOT_COUNT];
static int mpySuccess;

/* A value in lo..hi - 1 (hi when lo >= hi). */
static int mpyRandRange(int lo, int hi)
{
    if (lo >= hi) return hi;
    int v;
    do {
        v = tstRand() % hi;
    } while (v < lo);
    return v;
}

static void mpyFreeImage(VekImage* image)
{
    if (image) vekDeallocate(image, VEK_IMAGE_ALL);
}

static void mpyFreeSlots(void)
{
    for (int i = 0; i < SLOT_COUNT; ++i) {
        mpyFreeImage(mpyImages[i]);
        mpyImages[i] = NULL;
    }
}

/* 1, or 0 with the slot empty when memory is short. */
static int mpyCreateImage(int slot, int fill, int depth, int width, int height,
                          int nChannels, int coi, int alphaChannel, int xOffset,
                          int yOffset, int roiWidth, int roiHeight)
{
    mpyFreeImage(mpyImages[slot]);
    mpyImages[slot] = NULL;
    VekImage* image = vekCreateImageHeader(nChannels, alphaChannel, depth, "GRAY", "GRAY",
                                           mpyLayout->order, VEK_ORIGIN_BL, VEK_ALIGN_QWORD,
                                           width, height, NULL, NULL, NULL, NULL);
    if (!image) {
        tstWrite(MPY_OUT, "\nNot enough memory for image header...\n");
        return 0;
    }
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 1, 0.0f);
    else
        vekAllocateImage(image, 1, 0);
    if (!image->imageData) {
        tstWrite(MPY_OUT, "\nNot enough memory for image data...\n");
        vekDeallocate(image, VEK_IMAGE_ALL);
        return 0;
    }
    if (fill) fillImageRandom(image);
    if (mpyLayout->useRoi) image->roi = vekCreateROI(coi, xOffset, yOffset, roiWidth, roiHeight);
    mpyImages[slot] = image;
    return 1;
}

/* Channels the product covers: 1 with a channel of interest, else all but
   an alpha channel. */
static int mpyChannelCount(const VekImage* image)
{
    int coi = image->roi ? image->roi->coi : 0;
    if (coi) return 1;
    return image->nChannels - (image->alphaChannel ? 1 : 0);
}

static int elementBytes(int depth)
{
    return depth == VEK_DEPTH_8S ? 1 : depth == VEK_DEPTH_16S ? 2 : 4;
}

static const char* depthName(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8S:  return " 8S";
    case VEK_DEPTH_16S: return "16S";
    case VEK_DEPTH_32S: return "32S";
    }
    return "32F";
}

static void mpyReportRow(double total, double inPlace)
{
    if (!(total <= MPY_NORM_BOUND)) tstWrite(MPY_OUT, "\n  Unequal result -- total    test");
    if (!(inPlace <= MPY_NORM_BOUND)) tstWrite(MPY_OUT, "\n  Unequal result -- in_place test");
    tstWrite(MPY_OUT, "\n  vekMpyRCPack2D: images depth=%s", depthName(mpyLayout->depth));
    tstWrite(MPY_OUT, mpyLayout->order == VEK_DATA_ORDER_PLANE ? "       plane\n "
                                                               : "       pixel\n ");
    const VekImage* shown[3] = {mpyImages[SLOT_A], mpyImages[SLOT_B], mpyImages[SLOT_REF]};
    for (int i = 0; i < 3; ++i)
        tstWrite(MPY_OUT, "%s%s: width=%3d height=%3d nChannels=%2d alphaChannel=%2d\n",
                 i == 0 ? " " : "  ", slotNames[i], mpyWidth, mpyHeight, shown[i]->nChannels,
                 shown[i]->alphaChannel);
    if (!mpyLayout->useRoi) {
        tstWrite(MPY_OUT, "  NoRoi\n");
        return;
    }
    for (int i = 0; i < 3; ++i)
        tstWrite(MPY_OUT,
                 "  %s Roi info: width=%3d  height=%3d  xOffset=%3d yOffset=%3d  coi=%d\n",
                 slotNames[i], mpyRoiWidth, mpyRoiHeight, mpyXOffset,
                 mpyYOffset, mpyLayout->coi[i]);
}

/* The bits of the widest pixel of the layouts: the sizes must make every
   layout's images. */
static int mpyWidestPixel(void)
{
    int widest = 0;
    for (int i = 0; i < MPY_LAYOUTS; ++i)
        for (int k = 0; k < 3; ++k) {
            int bits = (mpyLayoutTable[i].depth & ~VEK_DEPTH_SIGN) * mpyLayoutTable[i].channels[k];
            if (bits > widest) widest = bits;
        }
    return widest;
}

/* Reads the typed sizes until the ROI lies inside the images. 0 when the
   operator quits or the same unusable answer keeps coming. */
static int mpyReadSizes(void)
{
    const int widest = mpyWidestPixel();
    int tries = 0;
    for (;;) {
        if (!tstReadInt(&mpyWidth, "&width", "64", "Width of images") ||
            !tstReadInt(&mpyHeight, "&height", "64", "Height of images") ||
            !tstReadInt(&mpyRoiWidth, "&wRoi", "30", "Width of ROI for images") ||
            !tstReadInt(&mpyRoiHeight, "&hRoi", "25", "Height of ROI for images") ||
            !tstReadInt(&mpyXOffset, "&xOff", "5", "xOffset for imageA") ||
            !tstReadInt(&mpyYOffset, "&yOff", "16", "yOffset for imageA"))
            return 0;
        /* A ROI that does not fit is blamed on a value changed from its
           default where the one it meets kept its own. */
        const int given[6] = {mpyWidth != 64, mpyHeight != 64, mpyRoiWidth != 30,
                              mpyRoiHeight != 25, mpyXOffset != 5, mpyYOffset != 16};
        /* The reference does not clip: the ROI must lie inside. */
        /* Blame the size when it alone is too large, else the offset that
           puts the ROI outside. */
        const char* bad = NULL;
        if (mpyWidth < 1) bad = "&width";
        else if (mpyHeight < 1) bad = "&height";
        else if (!tstImageFits(mpyWidth, mpyHeight, widest)) {
            /* the width when it alone is too wide, else the height */
            const int wide = !tstImageFits(mpyWidth, 1, widest);
            bad = wide ? "&width" : "&height";
            tstPrintf("?-w-TST-Read: %s=%d is refused: images of %dx%d pass the 2 GB this test"
                      " allows, counting 128 bytes of padding a row\n",
                      bad + 1, wide ? mpyWidth : mpyHeight, mpyWidth, mpyHeight);
            if (!tstReadRetry(&tries, bad)) return 0;
            continue;
        }
        else if (mpyRoiWidth < 1) bad = "&wRoi";
        else if (mpyRoiHeight < 1) bad = "&hRoi";
        else if (mpyRoiWidth > mpyWidth) bad = !given[2] && given[0] ? "&width" : "&wRoi";
        else if (mpyRoiHeight > mpyHeight) bad = !given[3] && given[1] ? "&height" : "&hRoi";
        else if (mpyXOffset < 0 || (int64_t)mpyXOffset + mpyRoiWidth > mpyWidth)
            bad = given[4] || mpyXOffset < 0 ? "&xOff"
                  : given[2] ? "&wRoi" : given[0] ? "&width" : "&xOff";
        else if (mpyYOffset < 0 || (int64_t)mpyYOffset + mpyRoiHeight > mpyHeight)
            bad = given[5] || mpyYOffset < 0 ? "&yOff"
                  : given[3] ? "&hRoi" : given[1] ? "&height" : "&yOff";
        if (!bad) return 1;
        const int values[6] = {mpyWidth, mpyHeight, mpyRoiWidth, mpyRoiHeight, mpyXOffset,
                               mpyYOffset};
        static const char* const keys[6] = {"&width", "&height", "&wRoi",
                                            "&hRoi",  "&xOff",   "&yOff"};
        int which = 0;
        while (strcmp(keys[which], bad) != 0) which++;
        tstWrite(MPY_OUT,
                 "\n  The ROI %dx%d at (%d,%d) does not lie inside images of %dx%d\n",
                 mpyRoiWidth, mpyRoiHeight, mpyXOffset, mpyYOffset, mpyWidth, mpyHeight);
        tstPrintf("?-w-TST-Read: %s=%d is refused: the ROI does not lie inside the images\n",
                  bad + 1, values[which]);
        if (!tstReadRetry(&tries, bad)) return 0;
    }
}

/* One layout: 0 when the body must end at once (channel counts that do not
   match), else 1. */
static int mpyRunLayout(void)
{
    const MpyLayout* l = mpyLayout;
    int made = 1;
    for (int slot = 0; slot < SLOT_COUNT; ++slot) {
        int col = slot < SLOT_DST ? slot : 2;
        made &= mpyCreateImage(slot, slot < SLOT_DST, l->depth, mpyWidth, mpyHeight,
                               l->channels[col], l->coi[col], l->alpha[col], mpyXOffset,
                               mpyYOffset, mpyRoiWidth, mpyRoiHeight);
    }
    if (!made) {
        mpySuccess = 0;
        return 1;
    }
    VekImage* a = mpyImages[SLOT_A];
    VekImage* b = mpyImages[SLOT_B];
    VekImage* dst = mpyImages[SLOT_DST];
    VekImage* ref = mpyImages[SLOT_REF];

    int count = mpyChannelCount(ref);
    if (mpyChannelCount(a) != count || mpyChannelCount(b) != count) return 0;

    int w = l->useRoi ? mpyRoiWidth : mpyWidth;
    int h = l->useRoi ? mpyRoiHeight : mpyHeight;
    int coiA = a->roi ? a->roi->coi : 0;
    int coiB = b->roi ? b->roi->coi : 0;
    int coiR = ref->roi ? ref->roi->coi : 0;
    int e = elementBytes(l->depth);
    int sa = a->widthStep / e, sb = b->widthStep / e, sr = ref->widthStep / e;
    switch (l->depth) {
    case VEK_DEPTH_8S:  mpyRCPackRef8s(a, b, ref, count, coiA, coiB, coiR, sa, sb, sr, w, h); break;
    case VEK_DEPTH_16S: mpyRCPackRef16s(a, b, ref, count, coiA, coiB, coiR, sa, sb, sr, w, h); break;
    case VEK_DEPTH_32S: mpyRCPackRef32s(a, b, ref, count, coiA, coiB, coiR, sa, sb, sr, w, h); break;
    default:            mpyRCPackRef32f(a, b, ref, count, coiA, coiB, coiR, sa, sb, sr, w, h); break;
    }

    vekMpyRCPack2D(a, b, dst);
    vekMpyRCPack2D(a, b, a);

    double total = vekNorm(ref, dst, VEK_NORM_C | VEK_NORM_RELATIVE);
    double inPlace = vekNorm(a, ref, VEK_NORM_C | VEK_NORM_RELATIVE);
    /* A NaN fails as a norm above the bound does. */
    if (!(total <= MPY_NORM_BOUND) || !(inPlace <= MPY_NORM_BOUND)) {
        mpySuccess = 0;
        mpyReportRow(total, inPlace);
    }
    return 1;
}

TST_BODY_LINE(t_MpyRCPack2D);
/* The product of two packed spectra against the reference product, over
   every layout of depths, channels and channels of interest, with random
   or typed image sizes and ROI; judged by the relative C norm, in place
   and out of place. */
static int t_MpyRCPack2D(intptr_t arg)
{
    (void)arg;
    int random;
    if (!tstReadSelect(&random, "&Random_Param", "/N/Y", "Y", "Random parameters for test?"))
        return TST_UNDEF;
    mpySuccess = 1;
    if (random == 1) {
        mpyWidth = mpyRandRange(64, 128);
        mpyHeight = mpyRandRange(64, 128);
        mpyXOffset = mpyRandRange(1, mpyWidth / 4);
        mpyYOffset = mpyRandRange(1, mpyHeight / 4);
        mpyRoiWidth = mpyRandRange(1, mpyWidth / 3);
        mpyRoiHeight = mpyRandRange(1, mpyHeight / 3);
    } else if (!mpyReadSizes()) {
        return TST_UNDEF;
    }

    for (int row = 0; row < MPY_LAYOUTS; ++row) {
        mpyLayout = &mpyLayoutTable[row];
        int goOn = mpyRunLayout();
        mpyFreeSlots();
        if (!goOn) return tstSetResult(TST_FAIL, "Test found some errors");
    }
    if (mpySuccess) return tstSetResult(TST_OK, "Test was successful");
    return tstSetResult(TST_FAIL, "Test found some errors");
}

static int tstRegMpyRCPack2D(void)
{
    return tstRegisterTestArg("vekMpyRCPack2D", "vekMpyRCPack2D", "Algorithm",
                              (TstBody)(void (*)(void))t_MpyRCPack2D, 0, "t_MpyRCPack2D(0)",
                              __FILE__, t_MpyRCPack2DLine, 1);
}

void tstRegCeampy2d(void)
{
    tstRegMpyRCPack2D();
}
