/*
 * coacvrt.cpp - the Algorithm test of vekConvert, the whole-image copy into
 * another depth, data order and origin.
 *
 * Ten blocks run in turn: 1u to 1u across origins; each integer depth to
 * 1u through its channel of interest (five blocks); a chain of 25
 * conversions through every integer depth and layout that must bring a
 * picture back unchanged; saturation at thirteen depth pairs; and two runs
 * through tiled images whose tiles do not divide the image. Every check
 * compares bit for bit with an image the test set up itself.
 *
 * After a mismatch the operator may go on ("Y" to "&Continuation"); the
 * test then still ends with "error", so that a run that found a wrong
 * conversion never reports success.
 */
#include "tst.h"
#include "cm_tile.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#define CVRT_OUT (TW_RUN | TW_CON | TW_SUM)
#define CVRT_MAX_IMAGES 12

#define PL VEK_DATA_ORDER_PLANE
#define PX VEK_DATA_ORDER_PIXEL
#define TL VEK_ORIGIN_TL
#define BL VEK_ORIGIN_BL

/* Run state of the body: the shared ROI record that several images of a
   block carry, the count of images that exist, the images of the current
   block (released together), and whether any check found a mismatch. */
static VekROI cvrtRoi;
static int cvrtImageCount;
static VekImage* cvrtImages[CVRT_MAX_IMAGES];
static int cvrtImageSlots;
static int cvrtMismatch;

/* A new image of the block, every element filled with fill; one-channel
   images are "GREY", three-channel ones "RGB" in "BGR" order. NULL when
   the library refused it. */
static VekImage* cvrtImage(int nChannels, int depth, int order, int origin, int width,
                           int height, int fill, int sharedRoi)
{
    const char* model = nChannels == 1 ? "GREY" : "RGB";
    const char* seq = nChannels == 1 ? "GREY" : "BGR";
    VekImage* image = vekCreateImageHeader(nChannels, 0, depth, model, seq, order, origin, 4,
                                           width, height, NULL, NULL, NULL, NULL);
    if (!image) return NULL;
    vekAllocateImage(image, 1, fill);
    if (!image->imageData) {
        vekDeallocate(image, VEK_IMAGE_HEADER);
        return NULL;
    }
    if (sharedRoi) image->roi = &cvrtRoi;
    cvrtImageCount++;
    if (cvrtImageSlots < CVRT_MAX_IMAGES) cvrtImages[cvrtImageSlots++] = image;
    return image;
}

/* A tiled copy of a block image through the second checked callback. */
static VekImage* cvrtTiled(VekImage* image, int tileWidth, int tileHeight)
{
    VekImage* tiled = tvekCreateTiledImage(image, tvekCheckedCallBack2, tileWidth, tileHeight);
    if (tiled) cvrtImageCount++;
    return tiled;
}

static void cvrtDeleteTiled(VekImage* tiled)
{
    if (!tiled) return;
    tvekDeleteImage(tiled);
    cvrtImageCount--;
}

/* Releases every plain image of the block: data, then header; the shared
   ROI record stays. */
static void cvrtRelease(void)
{
    for (int i = 0; i < cvrtImageSlots; i++) {
        VekImage* image = cvrtImages[i];
        image->roi = NULL;
        vekDeallocate(image, VEK_IMAGE_DATA);
        vekDeallocate(image, VEK_IMAGE_HEADER);
        cvrtImageCount--;
        cvrtImages[i] = NULL;
    }
    cvrtImageSlots = 0;
}

static int bitsPerElement(int depth)
{
    return depth == VEK_DEPTH_1U ? 1 : (depth & 0xFF);
}

/* Writes the first width elements' bytes of each of height x nChannels
   rows with a byte sequence from start, step added for every byte (modulo
   256), going on across rows. One-channel and plane-order images. */
static void byteRampFill(VekImage* image, int start, int step)
{
    int bytes = (image->width * bitsPerElement(image->depth) + 7) / 8;
    unsigned char value = (unsigned char)start;
    for (int row = 0; row < image->height * image->nChannels; row++) {
        unsigned char* p = (unsigned char*)image->imageData + (size_t)row * image->widthStep;
        for (int j = 0; j < bytes; j++) {
            p[j] = value;
            value = (unsigned char)(value + step);
        }
    }
}

typedef struct {
    int offset;         /* of the differing byte in image b's data */
    signed char refByte;
    signed char resByte;
} CvrtDiff;

/* The first bit in which a and b differ over height x nChannels rows of
   width elements each (each image by its own widthStep): 1 with the byte
   that holds it, 0 when they agree. One-channel and plane-order images of
   one size. */
static int firstDifferingBit(const VekImage* a, const VekImage* b, CvrtDiff* diff)
{
    int bits = a->width * bitsPerElement(a->depth);
    for (int row = 0; row < a->height * a->nChannels; row++) {
        const unsigned char* pa = (const unsigned char*)a->imageData + (size_t)row * a->widthStep;
        const unsigned char* pb = (const unsigned char*)b->imageData + (size_t)row * b->widthStep;
        for (int j = 0; j < bits; j++) {
            unsigned char m = (unsigned char)(0x80 >> (j % 8));
            if ((pa[j / 8] & m) != (pb[j / 8] & m)) {
                diff->offset = row * b->widthStep + j / 8;
                diff->refByte = (signed char)pa[j / 8];
                diff->resByte = (signed char)pb[j / 8];
                return 1;
            }
        }
    }
    return 0;
}

/* After a block's mismatch: the images are gone and the report printed.
   1 when the operator goes on ("Y"), else 0. */
static int cvrtContinue(void)
{
    int answer = 1;
    cvrtMismatch = 1;
    if (!tstReadSelect(&answer, "&Continuation", "/Y/N/", "N", "N: 1, Y: 0")) return 0;
    return answer == 0;
}

static const char* const depthText[] = {"8S", "8U", "16S", "16U", "32S"};
static const int depthCode[] = {VEK_DEPTH_8S, VEK_DEPTH_8U, VEK_DEPTH_16S, VEK_DEPTH_16U,
                                VEK_DEPTH_32S};

static int cvrtBitsToBits(void)
{
    tstWrite(CVRT_OUT, "Converts 1U-->1U, TL-->BL-->BL-->TL;\nWidth = %d,%d,%d, Height = %d,%d,%d;\n",
             1, 128, 255, 1, 4, 7);
    for (int w = 1, h = 1; w < 256; w += 127, h += 3) {
        VekImage* a = cvrtImage(1, VEK_DEPTH_1U, PL, TL, w, h, 0, 0);
        VekImage* b = cvrtImage(1, VEK_DEPTH_1U, PL, BL, w, h, 0, 0);
        VekImage* c = cvrtImage(1, VEK_DEPTH_1U, PL, TL, w, h, 0, 0);
        VekImage* d = cvrtImage(1, VEK_DEPTH_1U, PL, BL, w, h, 0, 0);
        if (!a || !b || !c || !d) {
            cvrtRelease();
            return -1;
        }
        byteRampFill(a, 170, 1);
        vekConvert(a, b);
        vekConvert(b, d);
        vekConvert(d, c);
        CvrtDiff diff;
        const char* what = NULL;
        if (firstDifferingBit(b, d, &diff)) what = "TL-->BL-->BL";
        else if (firstDifferingBit(a, c, &diff)) what = "BL-->TL";
        cvrtRelease();
        if (what) {
            tstWrite(CVRT_OUT,
                     "ERROR!\n%s  Width = %d, Height = %d\nOffset in bytes = %d\n"
                     "Reference byte = %d\nByte of result = %d\n",
                     what, w, h, diff.offset, diff.refByte, diff.resByte);
            if (!cvrtContinue()) return 0;
        }
    }
    tstWrite(CVRT_OUT, "OK!\n");
    return 1;
}

static int cvrtDepthToBits(int k)
{
    tstWrite(CVRT_OUT,
             "Converts %s-PLANE/PIXEL-->1U;\nTL(PLANE)-->TL(1U);\n"
             "TL(PIXEL)-->BL(1U)-->BL(1U)-->TL(1U);\nWidth = %d,%d,%d, Height = %d,%d,%d;\n",
             depthText[k], 1, 128, 255, 1, 4, 7);
    int depth = depthCode[k];
    int fill = depth == VEK_DEPTH_8S ? 127 : 255;
    for (int w = 1, h = 1; w < 256; w += 127, h += 3) {
        VekImage* p = cvrtImage(3, depth, PL, TL, w, h, fill, 1);
        VekImage* x = cvrtImage(3, depth, PX, TL, w, h, fill, 1);
        VekImage* e = cvrtImage(1, VEK_DEPTH_1U, PL, TL, w, h, 1, 1);
        VekImage* r1 = cvrtImage(1, VEK_DEPTH_1U, PL, TL, w, h, 0, 0);
        VekImage* r2 = cvrtImage(1, VEK_DEPTH_1U, PL, BL, w, h, 0, 0);
        VekImage* r3 = cvrtImage(1, VEK_DEPTH_1U, PL, TL, w, h, 0, 0);
        if (!p || !x || !e || !r1 || !r2 || !r3) {
            cvrtRelease();
            return -1;
        }
        vekSetROI(&cvrtRoi, 1, 0, 0, 1, 1);
        vekSet(p, 0);
        vekSet(x, 0);
        vekSet(e, 0);
        vekConvert(p, r1);
        vekConvert(x, r2);
        vekConvert(r2, r3);
        CvrtDiff diff;
        const char* what = NULL;
        if (firstDifferingBit(e, r1, &diff)) what = "TL(PLANE)-->TL(1U) ";
        else if (firstDifferingBit(e, r3, &diff)) what = "TL(PIXEL)-->BL(1U)-->BL(1U)-->TL(1U)  ";
        cvrtRelease();
        if (what) {
            tstWrite(CVRT_OUT,
                     "ERROR!\n%sWidth = %d, Height = %d\nOffset in bytes = %d\n"
                     "Reference byte = %d\nByte of result = %d\n",
                     what, w, h, diff.offset, diff.refByte, diff.resByte);
            if (!cvrtContinue()) return 0;
        }
    }
    tstWrite(CVRT_OUT, "OK!\n");
    return 1;
}

/* The images of the chain block, by name. */
enum {
    CH_S, CH_8S_PX_BL, CH_FINAL, CH_8U_PL, CH_8U_PX, CH_16S_PL, CH_16S_PX, CH_16U_PL,
    CH_16U_PX, CH_32S_PL, CH_32S_PX, CH_COUNT
};

static const struct {
    int depth, order, origin;
} chainImages[CH_COUNT] = {
    {VEK_DEPTH_8S, PL, TL},  {VEK_DEPTH_8S, PX, BL},  {VEK_DEPTH_8S, PL, TL},
    {VEK_DEPTH_8U, PL, TL},  {VEK_DEPTH_8U, PX, TL},  {VEK_DEPTH_16S, PL, TL},
    {VEK_DEPTH_16S, PX, TL}, {VEK_DEPTH_16U, PL, TL}, {VEK_DEPTH_16U, PX, TL},
    {VEK_DEPTH_32S, PL, TL}, {VEK_DEPTH_32S, PX, TL},
};

static const int chainSteps[25][2] = {
    {CH_S, CH_8S_PX_BL},       {CH_8S_PX_BL, CH_8U_PX}, {CH_8U_PX, CH_8U_PL},
    {CH_8U_PL, CH_FINAL},      {CH_FINAL, CH_16S_PL},   {CH_16S_PL, CH_8U_PX},
    {CH_8U_PX, CH_16S_PX},     {CH_16S_PX, CH_16S_PL},  {CH_16S_PL, CH_FINAL},
    {CH_FINAL, CH_16U_PL},     {CH_16U_PL, CH_8U_PX},   {CH_8U_PX, CH_16U_PX},
    {CH_16U_PX, CH_16S_PL},    {CH_16S_PL, CH_16U_PX},  {CH_16U_PX, CH_16U_PL},
    {CH_16U_PL, CH_8S_PX_BL},  {CH_8S_PX_BL, CH_32S_PL}, {CH_32S_PL, CH_8U_PX},
    {CH_8U_PX, CH_32S_PX},     {CH_32S_PX, CH_16S_PL},  {CH_16S_PL, CH_32S_PL},
    {CH_32S_PL, CH_16U_PX},    {CH_16U_PX, CH_32S_PL},  {CH_32S_PL, CH_32S_PX},
    {CH_32S_PX, CH_FINAL},
};

static int cvrtChain(void)
{
    tstWrite(CVRT_OUT,
             "Converts 8S/8U/16S/16U/32S-->8S/8U/16S/16U/32S;\nTL-->TL, TL-->BL, BL-->TL; "
             "VEK_BITS_LOW;\nPLANE->PLANE, PLANE->PIXEL, PIXEL->PLANE, PIXEL->PIXEL;\n"
             "Width = %d,%d,%d, Height = %d,%d,%d, nChannels = 3;\n Transfer of the standard "
             "on a chain of the images\nand check in the end.\n",
             1, 128, 255, 1, 4, 7);
    for (int w = 1, h = 1; w < 256; w += 127, h += 3) {
        VekImage* img[CH_COUNT];
        int made = 1;
        for (int i = 0; i < CH_COUNT; i++) {
            img[i] = cvrtImage(3, chainImages[i].depth, chainImages[i].order,
                               chainImages[i].origin, w, h, 0, i == CH_S);
            if (!img[i]) made = 0;
        }
        if (!made) {
            cvrtRelease();
            return -1;
        }
        vekSetROI(&cvrtRoi, 0, 0, 0, w, h);
        vekSet(img[CH_S], 85);
        vekSetROI(&cvrtRoi, 0, 0, 0, 1, 1);
        vekSet(img[CH_S], 84);
        vekSetROI(&cvrtRoi, 0, 0, 0, w, h);
        for (int s = 0; s < 25; s++) {
            vekConvert(img[chainSteps[s][0]], img[chainSteps[s][1]]);
            if (s > 0) vekSet(img[chainSteps[s][0]], 0);
        }
        CvrtDiff diff;
        int differs = firstDifferingBit(img[CH_S], img[CH_FINAL], &diff);
        cvrtRelease();
        if (differs) {
            tstWrite(CVRT_OUT,
                     "ERROR!\nWidth = %d, Height = %d\nOffset in bytes = %d\n"
                     "Reference byte = %d\nByte of result = %d\n",
                     w, h, diff.offset, diff.refByte, diff.resByte);
            if (!cvrtContinue()) return 0;
        }
    }
    tstWrite(CVRT_OUT, "OK!\n");
    return 1;
}

/* One saturation check: source depth, target depth, the source's values
   (whole image, top-left 20 x 20, top-left 10 x 10) and the expected
   ones; count 2 or 3 values. */
typedef struct {
    const char* title;
    int from, to;     /* indices into depthCode */
    int count;
    int source[3];
    int expected[3];
} CvrtSatCase;

static const CvrtSatCase satCases[] = {
    {"Check 8S --> 8U\n", 0, 1, 2, {125, -125}, {125, 0}},
    {"Check 8S --> 16U\n", 0, 3, 2, {127, -1}, {127, 0}},
    {"Check 8U --> 8S\n", 1, 0, 2, {125, 128}, {125, 127}},
    {"Check 16S --> 8S\n", 2, 0, 3, {126, 32767, -32768}, {126, 127, -128}},
    {"Check 16S --> 8U\n", 2, 1, 3, {253, 1000, -1000}, {253, 255, 0}},
    {"Check 16S --> 16U\n", 2, 3, 2, {32767, -32768}, {32767, 0}},
    {"Check 16U --> 8S\n", 3, 0, 2, {125, 65535}, {125, 127}},
    {"Check 16U --> 8U\n", 3, 1, 2, {253, 65535}, {253, 255}},
    {"Check 16U --> 16S\n", 3, 2, 2, {32765, 32768}, {32765, 32767}},
    {"Check 32S --> 8S\n", 4, 0, 3, {125, 2147483647, -2147483647 - 1}, {125, 127, -128}},
    {"Check 32S --> 8U\n", 4, 1, 3, {253, 2147483647, -2147483647 - 1}, {253, 255, 0}},
    {"Check 32S --> 16S\n", 4, 2, 3, {32763, 2147483647, -2147483647 - 1},
     {32763, 32767, -32768}},
    {"Check 32S --> 16U\n", 4, 3, 3, {65533, 2147483647, -2147483647 - 1}, {65533, 65535, 0}},
};

/* Sets values[0] over the whole image, values[1] over the top-left
   (w - 10) x (h - 10) and values[2] over the top-left (w - 20) x (h - 20)
   where count asks for it, through the shared ROI. */
static void satFill(VekImage* image, int count, const int* values)
{
    int w = image->width, h = image->height;
    vekSetROI(&cvrtRoi, 0, 0, 0, w, h);
    vekSet(image, values[0]);
    vekSetROI(&cvrtRoi, 0, 0, 0, w - 10, h - 10);
    vekSet(image, values[1]);
    if (count > 2) {
        vekSetROI(&cvrtRoi, 0, 0, 0, w - 20, h - 20);
        vekSet(image, values[2]);
    }
}

static int cvrtSaturation(void)
{
    const int w = 30, h = 30;
    tstWrite(CVRT_OUT, "\nCheck of cases of saturation.\n\n");
    VekImage* withRoi[5];
    VekImage* result[5];
    int made = 1;
    for (int k = 0; k < 5; k++) {
        withRoi[k] = cvrtImage(3, depthCode[k], PL, TL, w, h, 0, 1);
        result[k] = cvrtImage(3, depthCode[k], PL, TL, w, h, 0, 0);
        if (!withRoi[k] || !result[k]) made = 0;
    }
    if (!made) {
        cvrtRelease();
        return -1;
    }
    CvrtDiff diff;
    int differs = 0;
    for (size_t i = 0; i < sizeof satCases / sizeof satCases[0]; i++) {
        const CvrtSatCase* c = &satCases[i];
        tstWrite(CVRT_OUT, "%s", c->title);
        satFill(withRoi[c->from], c->count, c->source);
        satFill(withRoi[c->to], c->count, c->expected);
        vekConvert(withRoi[c->from], result[c->to]);
        differs = firstDifferingBit(withRoi[c->to], result[c->to], &diff);
        if (differs) break;
        tstWrite(CVRT_OUT, "OK!\n");
    }
    cvrtRelease();
    if (differs) {
        tstWrite(CVRT_OUT,
                 "ERROR!\nWidth = %d, Height = %d\nOffset in bytes = %d\n"
                 "Reference byte = %d\nByte of result = %d\n",
                 w, h, diff.offset, diff.refByte, diff.resByte);
        if (!cvrtContinue()) return 0;
    }
    return 1;
}

static int cvrtTiledToBits(void)
{
    const int w = 78, h = 78;
    tstWrite(CVRT_OUT, "\nTILED images\n\n");
    tstWrite(CVRT_OUT, "Converts 8S-->1U(tiled)-->1U;\nWidth = %d, Height = %d;\n", w, h);
    VekImage* p1 = cvrtImage(1, VEK_DEPTH_8S, PL, TL, w, h, 127, 1);
    VekImage* x3 = cvrtImage(3, VEK_DEPTH_8S, PX, TL, w, h, 127, 1);
    VekImage* e = cvrtImage(1, VEK_DEPTH_1U, PL, TL, w, h, 1, 1);
    VekImage* r1 = cvrtImage(1, VEK_DEPTH_1U, PL, TL, w, h, 0, 0);
    VekImage* r2 = cvrtImage(1, VEK_DEPTH_1U, PL, TL, w, h, 0, 0);
    if (!p1 || !x3 || !e || !r1 || !r2) {
        cvrtRelease();
        return -1;
    }
    VekImage* t1 = cvrtTiled(e, 16, 24);
    VekImage* t2 = cvrtTiled(r1, 24, 32);
    if (!t1 || !t2) {
        cvrtDeleteTiled(t1);
        cvrtDeleteTiled(t2);
        cvrtRelease();
        return -1;
    }
    vekSetROI(&cvrtRoi, 1, 10, 10, 20, 20);
    vekSet(p1, -127);
    vekSet(x3, -127);
    vekSet(e, 0);
    vekConvert(p1, t1);
    vekConvert(t1, r1);
    vekConvert(x3, t2);
    vekConvert(t2, r2);
    CvrtDiff diff;
    const char* what = NULL;
    if (firstDifferingBit(e, r1, &diff)) what = "8S(PLANE)->1U(tiled)->1U";
    else if (firstDifferingBit(e, r2, &diff)) what = "8S(PIXEL)->1U(tiled)->1U";
    cvrtDeleteTiled(t1);
    cvrtDeleteTiled(t2);
    cvrtRelease();
    if (what) {
        tstWrite(CVRT_OUT,
                 "ERROR!\n%s\nOffset in bytes = %d\nReference byte = %d\nByte of result = %d\n",
                 what, diff.offset, diff.refByte, diff.resByte);
        return cvrtContinue();
    }
    tstWrite(CVRT_OUT, "OK!\n");
    return 1;
}

static int cvrtTiledChain(void)
{
    const int w = 78, h = 78;
    tstWrite(CVRT_OUT,
             "Converts 8S-->8S;\nTL-->TL, TL-->BL, BL-->BL, BL-->TL;\nPLANE->PLANE, "
             "PLANE->PIXEL, PIXEL->PLANE, PIXEL->PIXEL;\nWidth = %d, Height = %d, nChannels = "
             "3;\nThe sizes of tiles  16/24, 24/32, 32/48;\n Transfer of the standard on a "
             "chain of the images\nand check in the end.\n",
             w, h);
    VekImage* s = cvrtImage(3, VEK_DEPTH_8S, PL, TL, w, h, 0, 0);
    VekImage* q = cvrtImage(3, VEK_DEPTH_8S, PX, BL, w, h, 0, 0);
    VekImage* f = cvrtImage(3, VEK_DEPTH_8S, PL, TL, w, h, 0, 0);
    VekImage* u = cvrtImage(3, VEK_DEPTH_8S, PX, TL, w, h, 0, 0);
    if (!s || !q || !f || !u) {
        cvrtRelease();
        return -1;
    }
    VekImage* ta = cvrtTiled(q, 16, 24);
    VekImage* tb = cvrtTiled(f, 24, 32);
    VekImage* tc = cvrtTiled(u, 32, 48);
    if (!ta || !tb || !tc) {
        cvrtDeleteTiled(ta);
        cvrtDeleteTiled(tb);
        cvrtDeleteTiled(tc);
        cvrtRelease();
        return -1;
    }
    byteRampFill(s, 0, 3);
    vekConvert(s, ta);
    vekConvert(ta, tb);
    vekConvert(tb, tc);
    vekConvert(tc, u);
    vekConvert(u, ta);
    vekConvert(ta, q);
    vekConvert(q, tc);
    vekConvert(tc, f);
    CvrtDiff diff;
    int differs = firstDifferingBit(s, f, &diff);
    cvrtDeleteTiled(ta);
    cvrtDeleteTiled(tb);
    cvrtDeleteTiled(tc);
    cvrtRelease();
    if (differs) {
        tstWrite(CVRT_OUT,
                 "ERROR!\nOffset in bytes = %d\nReference byte = %d\nByte of result = %d\n",
                 diff.offset, diff.refByte, diff.resByte);
        return cvrtContinue();
    }
    tstWrite(CVRT_OUT, "OK!\n");
    return 1;
}

static int CoaTstConvert(void)
{
    memset(&cvrtRoi, 0, sizeof cvrtRoi);
    cvrtImageCount = 0;
    cvrtImageSlots = 0;
    cvrtMismatch = 0;
    for (int b = 1; b <= 10; b++) {
        int r;
        switch (b) {
        case 1: r = cvrtBitsToBits(); break;
        case 7: r = cvrtChain(); break;
        case 8: r = cvrtSaturation(); break;
        case 9: r = cvrtTiledToBits(); break;
        case 10: r = cvrtTiledChain(); break;
        default: r = cvrtDepthToBits(b - 2); break;
        }
        if (r == 0) return tstSetResult(TST_FAIL, "error");
        /* A block whose images cannot be made checked nothing: the test
           cannot end OK, but the other blocks still run. */
        if (r < 0) {
            tstWrite(CVRT_OUT, "ERROR!\nThe images of the block could not be made\n");
            cvrtMismatch = 1;
        }
    }
    if (cvrtImageCount != 0) {
        tstFlush();
        printf("\not_CLOSE!!!");
        fflush(stdout);
        int answer;
        tstReadSelect(&answer, "&Continuation", "/Y/N/", "N", "N: 1, Y: 0");
    }
    if (cvrtMismatch) return tstSetResult(TST_FAIL, "error");
    return tstSetResult(TST_OK, "OK!");
}

static int tstRegConvert(void)
{
    return tstRegisterTest("vekConvert", "test Convert", "Algorithm", CoaTstConvert,
                           "CoaTstConvert", __FILE__, __LINE__);
}

void tstRegCoacvrt(void)
{
    tstRegConvert();
}
