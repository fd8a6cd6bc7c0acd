/*
 * ceascale.cpp - the Algorithm test of vekScale, which maps the range of
 * one integer depth onto another's.
 *
 * For every ordered pair of the depths 8u, 8s, 16u, 16s and 32s and each
 * of ten layouts (data order, ROI, channels, alpha channel, channel of
 * interest) a random source is scaled by the library three ways: plain
 * into plain, tiled into plain and tiled into tiled. Each result must
 * equal the reference formula of the pair exactly over the common region.
 * All 200 cases run whatever fails.
 */
#include "tst.h"
#include "cm_tile.h"
#include "imgbasic.h"
#include "scaleaux.h"
#include "remapkit.h"

#include <limits.h>
#include <stdint.h>

#define SCALE_LOG (TW_RUN | TW_CON | TW_SUM)
#define SCALE_LAYOUTS 10
#define SCALE_DEPTHS 5

static const int scaleDepths[SCALE_DEPTHS] = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U,
                                              VEK_DEPTH_16S, VEK_DEPTH_32S};

/* dataOrder, ROI used, nChannels, alphaChannel and ROI coi of source and
   destination. */
typedef struct {
    int order, useRoi;
    int srcChannels, dstChannels;
    int srcAlpha, dstAlpha;
    int srcCoi, dstCoi;
} ScaleLayout;

static const ScaleLayout scaleLayouts[SCALE_LAYOUTS] = {
    {1, 0, 1, 1, 0, 0, 0, 0}, {0, 0, 1, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0},
    {0, 1, 1, 1, 0, 0, 0, 0}, {1, 0, 3, 3, 0, 0, 0, 0}, {0, 0, 3, 3, 0, 0, 0, 0},
    {1, 1, 3, 3, 0, 0, 1, 2}, {0, 1, 3, 3, 0, 0, 1, 2}, {1, 1, 3, 3, 3, 3, 3, 3},
    {0, 1, 3, 3, 3, 3, 3, 3},
};

/* The geometry of every case of one body call. */
static int srcWidth, srcHeight, dstWidth, dstHeight;
static int srcRoiWidth, srcRoiHeight, dstRoiWidth, dstRoiHeight;
static int srcXOffset, srcYOffset, dstXOffset, dstYOffset;
static int tileWidth, tileHeight;
static int scaleResult;

static int depthIndex(int depth)
{
    for (int i = 0; i < SCALE_DEPTHS; i++)
        if (scaleDepths[i] == depth) return i;
    return -1;
}

#define LIN(mul, add) {0, mul, add, 0, 0, 0, 0}
#define SHIFT(c, a, z, b) {1, 0, 0, c, a, z, b}
#define NONE LIN(0, 0)

/* The reference of each pair, by source and destination in the order of
   scaleDepths (8u, 8s, 16u, 16s, 32s); the pairs into 32s from 8-bit
   sources go through their own routines. */
static const ScaleRule scaleRules[SCALE_DEPTHS][SCALE_DEPTHS] = {
    /* 8u */ {NONE, LIN(1, -128), LIN(257, 0), LIN(257, -32768), NONE},
    /* 8s */ {LIN(1, 128), NONE, LIN(257, 32896), LIN(257, 128), NONE},
    /* 16u */
    {SHIFT(32768, 8, 8, 0), SHIFT(32768, 8, 8, 128), NONE, LIN(1, -32768),
     LIN(65537, -2147483648LL)},
    /* 16s */ {SHIFT(0, 8, 8, 128), SHIFT(0, 8, 8, 0), LIN(1, 32768), NONE, LIN(65537, 32768)},
    /* 32s */
    {SHIFT(0, 8, 24, 128), SHIFT(0, 8, 24, 0), SHIFT(0, 16, 16, 32768), SHIFT(0, 16, 16, 0),
     NONE},
};

#undef NONE
#undef SHIFT
#undef LIN

static void scaleReference(const VekImage* src, VekImage* dst, int w, int h, int channels)
{
    if (dst->depth == VEK_DEPTH_32S && src->depth == VEK_DEPTH_8U)
        scaleRef8uTo32s(src, dst, w, h, channels);
    else if (dst->depth == VEK_DEPTH_32S && src->depth == VEK_DEPTH_8S)
        scaleRef8sTo32s(src, dst, w, h, channels);
    else
        scaleRefRule(src, dst, w, h, channels,
                     &scaleRules[depthIndex(src->depth)][depthIndex(dst->depth)]);
}

/* A zero-filled image of the case; NULL when it or its data cannot be
   made. */
static VekImage* scaleImage(int depth, int order, int channels, int alpha, int width,
                            int height)
{
    VekImage* image = vekCreateImageHeader(channels, alpha, depth, "RGBA", "RGBA", order, 0, 4,
                                           width, height, NULL, NULL, NULL, NULL);
    if (!image) return NULL;
    tvekAllocateImage(image, 1, 0.0);
    if (!image->imageData) {
        deallocateImage(image);
        return NULL;
    }
    return image;
}

static int processedChannels(const VekImage* image)
{
    if (image->roi && image->roi->coi) return 1;
    return image->nChannels - (image->alphaChannel ? 1 : 0);
}

/* The images of one case. */
enum { SRC, REF, RES, TRES, TSRC, TDST, COPY, SCALE_IMAGES };

static void freeCase(VekImage** img)
{
    deallocateImage(img[SRC]);
    deallocateImage(img[REF]);
    deallocateImage(img[RES]);
    deallocateImage(img[TRES]);
    deallocateImage(img[COPY]);
    if (img[TSRC]) tvekDeleteImage(img[TSRC]);
    if (img[TDST]) tvekDeleteImage(img[TDST]);
}

/* One case: 1 when it ran (its differences recorded in scaleResult), 0
   when an image could not be made, -1 when the processed channel counts
   of source and destination differ. */
static int scaleCase(int srcDepth, int dstDepth, const ScaleLayout* lay)
{
    VekImage* img[SCALE_IMAGES] = {NULL};
    img[SRC] = scaleImage(srcDepth, lay->order, lay->srcChannels, lay->srcAlpha, srcWidth,
                          srcHeight);
    if (!img[SRC]) return 0;
    fillImageRandom(img[SRC]);
    if (lay->useRoi) {
        img[SRC]->roi = vekCreateROI(lay->srcCoi, srcXOffset, srcYOffset, srcRoiWidth,
                                     srcRoiHeight);
        if (!img[SRC]->roi) {
            freeCase(img);
            return 0;
        }
    }
    for (int k = REF; k <= TRES; k++) {
        img[k] = scaleImage(dstDepth, lay->order, lay->dstChannels, lay->dstAlpha, dstWidth,
                            dstHeight);
        if (!img[k]) {
            freeCase(img);
            return 0;
        }
        if (lay->useRoi) {
            img[k]->roi = vekCreateROI(lay->dstCoi, dstXOffset, dstYOffset, dstRoiWidth,
                                       dstRoiHeight);
            if (!img[k]->roi) {
                freeCase(img);
                return 0;
            }
        }
    }
    int channels = processedChannels(img[SRC]);
    if (channels != processedChannels(img[RES])) {
        freeCase(img);
        return -1;
    }
    int w, h;
    commonRoiSize(img[SRC], img[RES], &w, &h);
    vekScale(img[SRC], img[RES]);
    scaleReference(img[SRC], img[REF], w, h, channels);

    /* The tiled destination starts as zeros of the destination's layout,
       as the plain result does, so that a scaling that writes nothing into
       tiles cannot pass. */
    img[TSRC] = tvekCreateTiledImage(img[SRC], tvekCheckedCallBack, tileWidth, tileHeight);
    img[TDST] = tvekCreateTiledImage(img[TRES], tvekCheckedCallBack, tileWidth, tileHeight);
    if (!img[TSRC] || !img[TDST]) {
        freeCase(img);
        return 0;
    }
    vekScale(img[TSRC], img[TRES]);
    vekScale(img[TSRC], img[TDST]);
    img[COPY] = tvekCreateNonTiledImage(img[TDST]);
    if (!img[COPY]) {
        freeCase(img);
        return 0;
    }
    int plain = countDifferentValues(img[REF], img[RES]);
    int fromTiles = countDifferentValues(img[REF], img[TRES]);
    int intoTiles = countDifferentValues(img[REF], img[COPY]);
    if (plain || fromTiles || intoTiles) scaleResult = 0;
    if (plain) scalePrintImages(img[SRC], img[RES]);
    if (fromTiles) scalePrintImages(img[TSRC], img[TRES]);
    if (intoTiles) scalePrintImages(img[TSRC], img[TDST]);
    freeCase(img);
    return 1;
}

static void scaleRandomGeometry(void)
{
    srcWidth = randomInRange(50, 100);
    srcHeight = randomInRange(50, 100);
    dstWidth = randomInRange(50, 100);
    dstHeight = randomInRange(50, 100);
    srcRoiWidth = randomInRange(4, srcWidth);
    srcRoiHeight = randomInRange(4, srcHeight);
    dstRoiWidth = randomInRange(4, dstWidth);
    dstRoiHeight = randomInRange(4, dstHeight);
    srcXOffset = randomInRange(0, srcWidth - srcRoiWidth);
    srcYOffset = randomInRange(0, srcHeight - srcRoiHeight);
    dstXOffset = randomInRange(0, dstWidth - dstRoiWidth);
    dstYOffset = randomInRange(0, dstHeight - dstRoiHeight);
    tileWidth = randomInRange(1, 3) * 8;
    tileHeight = randomInRange(1, 3) * 8;
}

/* 1 when every value was read, 0 when a read was abandoned. */
static int scaleReadGeometry(void)
{
    static const struct {
        int* value;
        const char *name, *def, *help;
    } reads[] = {
        {&srcWidth, "&Wsrc", "15", "Width of image src"},
        {&srcHeight, "&Hsrc", "14", "Height of image src"},
        {&dstWidth, "&Wdst", "13", "Width of image dst"},
        {&dstHeight, "&Hdst", "12", "Height of image dst"},
        {&srcRoiWidth, "&wRoisrc", "9", "width  of roi for src image "},
        {&srcRoiHeight, "&hRoisrc", "8", "height of roi for src image"},
        {&dstRoiWidth, "&wRoidst", "7", "width  of roi for dst image"},
        {&dstRoiHeight, "&hRoidst", "6", "height of roi for dst image"},
        {&srcXOffset, "&xOffsrc", "2", "x-Offset of image src"},
        {&srcYOffset, "&yOffsrc", "1", "y-Offset of image src"},
        {&dstXOffset, "&xOffdst", "2", "x-Offset of image dst"},
        {&dstYOffset, "&yOffdst", "1", "y-Offset of image dst"},
        {&tileWidth, "&tileWidth", "8", "Width of tile"},
        {&tileHeight, "&tileHeight", "8", "Height of tile"},
    };
    for (size_t i = 0; i < sizeof reads / sizeof reads[0]; i++)
        if (!tstReadInt(reads[i].value, reads[i].name, reads[i].def, reads[i].help)) return 0;
    return 1;
}

/* The widest images of the table: three 32s channels in either order, rows
   aligned to 4 bytes. */
static int scaleImageFits(int w, int h)
{
    return tstLayoutFits((int64_t)w * 3, h, 32, 1, 4) && tstLayoutFits(w, h, 32, 3, 4);
}

/* Entered values that would put the reference outside its images or that
   the case cannot make: a size or ROI of no pixels, an image past 2 GB, a
   ROI that does not start inside its image, or tiles the test's tile kit
   does not take. 0 after a line that names the first such value. */
static int scaleGeometryUsable(void)
{
    /* The offsets' bounds are taken wide: they are built before the sides
       are checked, and a side of INT_MIN less one leaves the int range. */
    const struct {
        const char* key;
        int value;
        int64_t low, high;
        const char* rule;
    } checks[] = {
        {"Wsrc", srcWidth, 1, INT_MAX, "an image side is 1 or more"},
        {"Hsrc", srcHeight, 1, INT_MAX, "an image side is 1 or more"},
        {"Wdst", dstWidth, 1, INT_MAX, "an image side is 1 or more"},
        {"Hdst", dstHeight, 1, INT_MAX, "an image side is 1 or more"},
        {"wRoisrc", srcRoiWidth, 1, INT_MAX, "a ROI side is 1 or more"},
        {"hRoisrc", srcRoiHeight, 1, INT_MAX, "a ROI side is 1 or more"},
        {"wRoidst", dstRoiWidth, 1, INT_MAX, "a ROI side is 1 or more"},
        {"hRoidst", dstRoiHeight, 1, INT_MAX, "a ROI side is 1 or more"},
        {"xOffsrc", srcXOffset, 0, (int64_t)srcWidth - 1,
         "a ROI starts inside its image (0 to Wsrc - 1)"},
        {"yOffsrc", srcYOffset, 0, (int64_t)srcHeight - 1,
         "a ROI starts inside its image (0 to Hsrc - 1)"},
        {"xOffdst", dstXOffset, 0, (int64_t)dstWidth - 1,
         "a ROI starts inside its image (0 to Wdst - 1)"},
        {"yOffdst", dstYOffset, 0, (int64_t)dstHeight - 1,
         "a ROI starts inside its image (0 to Hdst - 1)"},
        {"tileWidth", tileWidth, 1, INT_MAX, "a tile side is 1 or more"},
        {"tileHeight", tileHeight, 1, INT_MAX, "a tile side is 1 or more"},
    };
    for (size_t i = 0; i < sizeof checks / sizeof checks[0]; i++) {
        if (checks[i].value >= checks[i].low && checks[i].value <= checks[i].high) continue;
        tstWrite(SCALE_LOG, "%s=%d cannot be used: %s\n", checks[i].key, checks[i].value,
                 checks[i].rule);
        return 0;
    }
    for (int k = 0; k < 2; k++) {
        const int w = k ? dstWidth : srcWidth, h = k ? dstHeight : srcHeight;
        if (scaleImageFits(w, h)) continue;
        tstWrite(SCALE_LOG, "%s=%d and %s=%d cannot be used: an image of three 32-bit channels"
                 " of that size passes 2 GB\n", k ? "Wdst" : "Wsrc", w, k ? "Hdst" : "Hsrc", h);
        return 0;
    }
    if (tileWidth % 8 || tileHeight % 8) {
        const int wide = tileWidth % 8 != 0;
        tstWrite(SCALE_LOG, "%s=%d cannot be used: a tile side is a multiple of 8\n",
                 wide ? "tileWidth" : "tileHeight", wide ? tileWidth : tileHeight);
        return 0;
    }
    /* The tile store of whole tiles over the larger image, 12 bytes a
       pixel. */
    if (!tstTilesFit(srcWidth > dstWidth ? srcWidth : dstWidth,
                     srcHeight > dstHeight ? srcHeight : dstHeight, tileWidth, tileHeight, 12)) {
        tstWrite(SCALE_LOG, "tileWidth=%d and tileHeight=%d cannot be used: the tiles over the"
                 " images pass 2 GB\n", tileWidth, tileHeight);
        return 0;
    }
    return 1;
}

static int t_Scale(intptr_t arg)
{
    (void)arg;
    int random;
    if (!tstReadSelect(&random, "&Random_Param", "/N/Y", "Y", "Random parameters for test?"))
        return TST_UNDEF;
    scaleResult = 1;
    if (random == 1) {
        scaleRandomGeometry();
    } else {
        if (!scaleReadGeometry()) return TST_UNDEF;
        /* The line names the value; the test ends without a result. */
        if (!scaleGeometryUsable()) {
            tstWrite(SCALE_LOG, "Input parameters error\n");
            return TST_UNDEF;
        }
    }

    for (int s = 0; s < SCALE_DEPTHS; s++)
        for (int d = 0; d < SCALE_DEPTHS; d++) {
            if (d == s) continue;
            for (int l = 0; l < SCALE_LAYOUTS; l++) {
                int ran = scaleCase(scaleDepths[s], scaleDepths[d], &scaleLayouts[l]);
                if (ran < 0) return TST_FAIL;
                if (ran == 0) {
                    /* The rest of the pair's layouts are skipped. */
                    if (scaleResult == 1) scaleResult = -1;
                    break;
                }
            }
        }
    if (scaleResult == 1) tstSetResult(TST_OK, "Test was successful");
    else tstSetResult(TST_FAIL, "Test found some errors");
    return scaleResult;
}

static int tstRegScale(void)
{
    return tstRegisterTestArg("vekScale", "tstRegScale", "Algorithm",
                              (TstBody)(void (*)(void))t_Scale, 0, "t_Scale(0)", __FILE__,
                              __LINE__, 1);
}

void tstRegCeascale(void)
{
    tstRegScale();
}
