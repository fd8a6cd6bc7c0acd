/*
 * ceapixel.cpp - the Algorithm tests of vekGetPixel and vekPutPixel: the
 * library's single-pixel access against the test's own read and write
 * (pixref.h) over 100 layouts - every depth, both data orders, one, three
 * and four (alpha) channels, both origins, plain and tiled images - at one
 * pixel of one image size, random by default.
 *
 * One body serves three tests, chosen by its argument: 0 reads a pixel, 1
 * writes one, 2 copies a whole image pixel by pixel. Puts are judged
 * through vekNorm, which skips the alpha channel.
 */
#include "tst.h"
#include "tstreg.h"
#include "cm_tile.h"
#include "imgbasic.h"
#include "pixref.h"
#include "tstread.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define PIX_OUT (TW_RUN | TW_CON | TW_SUM)

typedef struct {
    int depth;
    int dataOrder;
    int nChannels;
    int alphaChannel;
    int origin;
    int tiled;
} PixLayout;

/* Per depth: plane order, then pixel order, each with these eight. */
static const int pixCombos[8][4] = {
    /* nChannels, alphaChannel, origin, tiled */
    {1, 0, VEK_ORIGIN_TL, 0}, {3, 0, VEK_ORIGIN_TL, 0}, {4, 4, VEK_ORIGIN_TL, 0},
    {1, 0, VEK_ORIGIN_BL, 0}, {3, 0, VEK_ORIGIN_BL, 0}, {3, 0, VEK_ORIGIN_TL, 1},
    {3, 0, VEK_ORIGIN_BL, 1}, {4, 4, VEK_ORIGIN_BL, 1},
};
static const int pixDepths[6] = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U,
                                 VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};

#define PIX_LAYOUTS 100

static PixLayout pixLayout(int i)
{
    PixLayout l;
    if (i < 96) {
        const int* c = pixCombos[i % 8];
        l.depth = pixDepths[i / 16];
        l.dataOrder = (i % 16) < 8 ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL;
        l.nChannels = c[0];
        l.alphaChannel = c[1];
        l.origin = c[2];
        l.tiled = c[3];
    } else {
        l.depth = VEK_DEPTH_1U;
        l.dataOrder = VEK_DATA_ORDER_PLANE;
        l.nChannels = 1;
        l.alphaChannel = 0;
        l.origin = (i - 96) % 2 ? VEK_ORIGIN_BL : VEK_ORIGIN_TL;
        l.tiled = i >= 98;
    }
    return l;
}

/* The test's state: the mode, the parameters, the current layout and what
   is made for it. */
static int pixMode;
static int pixWidth, pixHeight, pixX, pixY, pixTileW, pixTileH;
static PixLayout pixCur;
static int pixRow;
static VekImage* pixA;
static VekImage* pixB;
static VekImage* pixTA;
static VekImage* pixTB;
static void* pixRefBuf;
static void* pixLibBuf;
static double pixNorm;
static int pixResult;

static void releaseImageIfAny(VekImage* image)
{
    if (image) vekDeallocate(image, VEK_IMAGE_ALL);
}

static void pixReleaseAll(void)
{
    tvekDeleteImage(pixTA);
    tvekDeleteImage(pixTB);
    releaseImageIfAny(pixA);
    releaseImageIfAny(pixB);
    if (pixRefBuf) vekFree(pixRefBuf);
    if (pixLibBuf) vekFree(pixLibBuf);
    pixTA = pixTB = pixA = pixB = NULL;
    pixRefBuf = pixLibBuf = NULL;
}

static VekImage* pixNewImage(void)
{
    VekImage* image = vekCreateImageHeader(pixCur.nChannels, pixCur.alphaChannel, pixCur.depth,
                                           "RGBA", "RGBA", pixCur.dataOrder, pixCur.origin,
                                           VEK_ALIGN_QWORD, pixWidth, pixHeight, NULL, NULL,
                                           NULL, NULL);
    if (!image) return NULL;
    if (pixCur.depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 1, 0.0f);
    else
        vekAllocateImage(image, 1, 0);
    return image;
}

/* A and B, zero; A random for modes 0 and 2; the tiled copies of a tiled
   layout. 1, or 0 after the message when something could not be made. */
static int makePixelTestImages(void)
{
    pixA = pixNewImage();
    pixB = pixNewImage();
    if (!pixA || !pixB) {
        tstWrite(PIX_OUT, "\nNot enough memory for image header...\n");
        return 0;
    }
    if (!pixA->imageData || !pixB->imageData) {
        tstWrite(PIX_OUT, "\nNot enough memory for image data...\n");
        return 0;
    }
    if (pixMode != 1) fillImageRandom(pixA);
    if (pixCur.tiled) {
        pixTA = tvekCreateTiledImage(pixA, tvekCheckedCallBack, pixTileW, pixTileH);
        if (pixTA && pixMode == 2)
            pixTB = tvekCreateTiledImage(pixB, tvekCheckedCallBack, pixTileW, pixTileH);
        if (!pixTA || (pixMode == 2 && !pixTB)) {
            tstWrite(PIX_OUT, "\nNot enough memory for image header...\n");
            return 0;
        }
    }
    return 1;
}

/* A buffer of n values of the depth; 16-bit elements for the depths of
   eight and sixteen bits when wide is set. */
static void* pixBuffer(int n, int wide)
{
    switch (pixCur.depth) {
    case VEK_DEPTH_1U:
    case VEK_DEPTH_8U:
    case VEK_DEPTH_8S:
        return wide ? (void*)vekwMalloc(n) : vekMalloc(n);
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S:
        return vekwMalloc(n);
    case VEK_DEPTH_32S:
        return vekiMalloc(n);
    }
    return veksMalloc(n);
}

static const char* pixDepthLine(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return "       depth = VEK_DEPTH_1U\n  ";
    case VEK_DEPTH_8U: return "       depth = VEK_DEPTH_8U\n  ";
    case VEK_DEPTH_8S: return "       depth = VEK_DEPTH_8S\n  ";
    case VEK_DEPTH_16U: return "       depth = VEK_DEPTH_16U\n  ";
    case VEK_DEPTH_16S: return "       depth = VEK_DEPTH_16S\n  ";
    case VEK_DEPTH_32S: return "       depth = VEK_DEPTH_32S\n  ";
    }
    return "       depth = VEK_DEPTH_32F\n  ";
}

static void reportPixelMismatch(void)
{
    static const char* const modeLines[3] = {
        "       vekGetPixel unequal result:\n ",
        "       vekPutPixel unequal result:\n ",
        "       Total test unequal result:\n ",
    };
    tstWrite(PIX_OUT, "%s", modeLines[pixMode]);
    tstWrite(PIX_OUT, "%s", pixDepthLine(pixA->depth));
    tstWrite(PIX_OUT, "%s", pixCur.origin == VEK_ORIGIN_BL ? "       BL-origin " : "       TL-origin ");
    tstWrite(PIX_OUT, "%s", pixCur.dataOrder == VEK_DATA_ORDER_PLANE ? "       plane\n " : "       pixel\n ");
    tstWrite(PIX_OUT, " Width=%3d Height=%3d nChannels=%3d \n", pixA->width, pixA->height,
             pixA->nChannels);
    if (pixCur.alphaChannel) tstWrite(PIX_OUT, " Alpha-Channels=%2d \n", pixCur.alphaChannel);
    if (pixCur.tiled) {
        tstWrite(PIX_OUT, "  Image is tiled\n");
        tstWrite(PIX_OUT, "  Width of tile=%3d Height of tile =%3d \n", pixTileW, pixTileH);
    }
    tstWrite(PIX_OUT, " X-index=%3d Y-index=%3d \n", pixX, pixY);
}

/* Value c of a buffer of the current depth, for comparing and printing. */
static int64_t pixIntValue(const void* buffer, int c)
{
    switch (pixCur.depth) {
    case VEK_DEPTH_1U:
    case VEK_DEPTH_8U: return ((const uint8_t*)buffer)[c];
    case VEK_DEPTH_8S: return ((const int8_t*)buffer)[c];
    case VEK_DEPTH_16U: return ((const uint16_t*)buffer)[c];
    case VEK_DEPTH_16S: return ((const int16_t*)buffer)[c];
    }
    return ((const int32_t*)buffer)[c];
}

static void pixJudgeGet(void)
{
    int n = pixCur.depth == VEK_DEPTH_1U ? 1 : pixCur.nChannels;
    for (int c = 0; c < n; c++) {
        if (pixCur.depth == VEK_DEPTH_32F) {
            float r = ((const float*)pixRefBuf)[c], f = ((const float*)pixLibBuf)[c];
            if (r == f) continue;
            reportPixelMismatch();
            tstWrite(PIX_OUT, "  \n Test result     ");
            tstWrite(PIX_OUT, " %8.3f ", r);
            tstWrite(PIX_OUT, "  \n Function result ");
            tstWrite(PIX_OUT, " %8.3f \n", f);
        } else {
            int64_t r = pixIntValue(pixRefBuf, c), f = pixIntValue(pixLibBuf, c);
            if (r == f) continue;
            reportPixelMismatch();
            tstWrite(PIX_OUT, "  \n Test result     ");
            tstWrite(PIX_OUT, " %5d ", (int)r);
            tstWrite(PIX_OUT, "  \n Function result ");
            tstWrite(PIX_OUT, " %5d \n", (int)f);
        }
        pixResult = TST_FAIL;
    }
}

/* The put values of mode 1 into the reference buffer. */
static void pixFillPutValues(void)
{
    int n = pixCur.nChannels;
    for (int c = 0; c < n; c++) {
        switch (pixCur.depth) {
        case VEK_DEPTH_1U:
            ((uint8_t*)pixRefBuf)[0] = 1;
            return;
        case VEK_DEPTH_8U: ((uint8_t*)pixRefBuf)[c] = (uint8_t)randomIntAtLeast(1, 255); break;
        case VEK_DEPTH_8S: ((int8_t*)pixRefBuf)[c] = (int8_t)randomIntAtLeast(-128, 127); break;
        case VEK_DEPTH_16U:
            ((uint16_t*)pixRefBuf)[c] = (uint16_t)randomIntAtLeast(1, 65535);
            break;
        case VEK_DEPTH_16S:
            ((int16_t*)pixRefBuf)[c] = (int16_t)randomIntAtLeast(1, 32767);
            break;
        case VEK_DEPTH_32S:
            ((int32_t*)pixRefBuf)[c] = randomIntAtLeast(INT32_MIN, INT32_MAX);
            break;
        case VEK_DEPTH_32F:
            ((float*)pixRefBuf)[c] = (float)randomIntAtLeast(INT32_MIN, INT32_MAX);
            break;
        }
    }
}

/* A norm that is not a number is a difference too. */
static void pixJudgeNorm(double norm)
{
    pixNorm = norm;
    if (norm == 0) return;
    reportPixelMismatch();
    pixResult = TST_FAIL;
}

/* One layout; 1 when it ran, 0 when something could not be made. */
static int pixRunLayout(void)
{
    if (!makePixelTestImages()) return 0;
    pixRow = pixCur.origin == VEK_ORIGIN_BL ? pixHeight - 1 - pixY : pixY;
    int n = pixCur.nChannels;
    if (pixMode == 0) {
        pixRefBuf = pixBuffer(n, 0);
        pixLibBuf = pixBuffer(n, 0);
        if (!pixRefBuf || !pixLibBuf) {
            tstWrite(PIX_OUT, "\nNot enough memory for image data...\n");
            return 0;
        }
        refGetPixel(pixA, pixX, pixRow, pixRefBuf);
        vekGetPixel(pixCur.tiled ? pixTA : pixA, pixX, pixY, pixLibBuf);
        pixJudgeGet();
    } else if (pixMode == 1) {
        pixRefBuf = pixBuffer(n, 0);
        if (!pixRefBuf) {
            tstWrite(PIX_OUT, "\nNot enough memory for image data...\n");
            return 0;
        }
        pixFillPutValues();
        refPutPixel(pixA, pixX, pixRow, pixRefBuf);
        vekPutPixel(pixCur.tiled ? pixTA : pixB, pixX, pixY, pixRefBuf);
        pixJudgeNorm(vekNorm(pixA, pixCur.tiled ? pixTA : pixB, 12));
    } else {
        pixRefBuf = pixBuffer(n, 1);
        if (!pixRefBuf) {
            tstWrite(PIX_OUT, "\nNot enough memory for image data...\n");
            return 0;
        }
        VekImage* from = pixCur.tiled ? pixTA : pixA;
        VekImage* to = pixCur.tiled ? pixTB : pixB;
        for (int y = 0; y < pixHeight; y++)
            for (int x = 0; x < pixWidth; x++) {
                vekGetPixel(from, x, y, pixRefBuf);
                vekPutPixel(to, x, y, pixRefBuf);
            }
        pixJudgeNorm(vekNorm(from, to, 12));
    }
    return 1;
}

/* The widest layouts of the table: four 32-bit channels in pixel or in
   plane order, rows aligned to 8 bytes. */
static int pixImageFits(int w, int h)
{
    return tstLayoutFits((int64_t)w * 4, h, 32, 1, 8) && tstLayoutFits(w, h, 32, 4, 8);
}

/* The tile store of the widest layout: whole tiles over the typed image,
   four 32-bit channels a pixel, within 2 GB. */
static int pixTilesFit(int tw, int th) { return tstTilesFit(pixWidth, pixHeight, tw, th, 16); }

/* A coordinate read within 0..side-1; its default follows a typed side
   shorter than it, so that a side alone never makes the default unusable. */
static int pixReadCoord(int* value, const char* name, int def, const char* help, int side,
                        const char* sideKey)
{
    char defText[16], rule[96];
    snprintf(defText, sizeof defText, "%d", def < side ? def : side - 1);
    snprintf(rule, sizeof rule, "a pixel of an image of %s=%d lies at 0 to %d", sideKey, side,
             side - 1);
    return tstReadWithin(value, name, defText, help, 0, side - 1, rule);
}

/* The size, the pixel and the tiles: drawn, or typed in. A typed value the
   test cannot use (a side below 1, an image or tile store past 2 GB, a
   tile side that is not a multiple of 8, a pixel outside the image) is
   refused at its question. 1, or 0 when a read was abandoned. */
static int pixReadParams(void)
{
    int random = 1;
    if (!tstReadSelect(&random, "&Random_Param", "/N/Y", "Y", "Random parameters for test?"))
        return 0;
    if (random == 1) {
        pixWidth = randomIntAtLeast(64, 128);
        pixHeight = randomIntAtLeast(32, 150);
        pixX = randomIntAtLeast(0, pixWidth);
        pixY = randomIntAtLeast(0, pixHeight);
        pixTileW = 8 * randomIntAtLeast(1, 3);
        pixTileH = 8 * randomIntAtLeast(1, 3);
        return 1;
    }
    static const TstSides image = {"&Width", "49", "Width of image", "&Height", "71",
                                   "Height of image", "an image side is 1 or more", "an image",
                                   "four 32-bit channels", pixImageFits, 1};
    /* The test's tile kit takes tile sides of 8, 16, ... */
    static const TstSides tile = {"&tileWidth", "8", "Width of tile", "&tileHeight", "8",
                                  "Height of tile", "a tile side is 1 or more", "a tile",
                                  "four 32-bit channels", pixTilesFit, 8};
    return tstReadSides(&pixWidth, &pixHeight, &image)
        && pixReadCoord(&pixX, "&X", 15, "X-coord", pixWidth, "Width")
        && pixReadCoord(&pixY, "&Y", 20, "Y-coord", pixHeight, "Height")
        && tstReadSides(&pixTileW, &pixTileH, &tile);
}

TST_BODY_LINE(t_GetPutPixel);
/* Mode 0 reads one pixel, 1 writes one, 2 copies the image pixel by pixel,
   on every layout of the table; TST_UNDEF when a read is abandoned or
   something cannot be made. */
static int t_GetPutPixel(intptr_t mode)
{
    pixMode = (int)mode;
    if (!pixReadParams()) return TST_UNDEF;
    pixResult = TST_OK;
    for (int i = 0; i < PIX_LAYOUTS; i++) {
        pixCur = pixLayout(i);
        int ran = pixRunLayout();
        pixReleaseAll();
        if (!ran) return TST_UNDEF;
    }
    return pixResult;
}

static void tstRegGetPutPixel(void)
{
    static const struct {
        const char* func;
        const char* description;
        const char* testClass;
        const char* text;
    } regs[3] = {
        {"vekGetPixel", "vekGetPixel", "Algorithm", "t_GetPutPixel(0)"},
        {"vekPutPixel", "vekPutPixel", "Algorithm", "t_GetPutPixel(1)"},
        {"vekGetPixel, vekPutPixel", "vekPutPixel+vekGetPixel", "Total test", "t_GetPutPixel(2)"},
    };
    for (intptr_t i = 0; i < 3; i++)
        tstRegisterTestArg(regs[i].func, regs[i].description, regs[i].testClass,
                           (TstBody)(void (*)(void))t_GetPutPixel, i, regs[i].text, __FILE__,
                           t_GetPutPixelLine, 1);
}

void tstRegCeapixel(void)
{
    tstRegGetPutPixel();
}
