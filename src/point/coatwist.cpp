/*
 * coatwist.cpp - the Algorithm test of vekApplyColorTwist: twists whose
 * results are known carry a byte ramp between plain and tiled images,
 * between ROIs at different places and between three- and four-channel
 * images (checks A and B), move values by offsets after the scaling shift
 * and saturate them (C), take the matrix row by row (D) and write only
 * where the destination's mask selects (E). Images are compared byte by
 * byte.
 *
 * Checks A to D run twice, the second time with an all-ones mask on every
 * image, then check E. At a failing check the operator is asked whether to
 * go on; a test that goes on still ends failed.
 */
#include "tst.h"
#include "tstreg.h"
#include "cm_tile.h"

#include <stdlib.h>
#include <string.h>

#define COA_OUT (TW_RUN | TW_CON | TW_SUM)

/* What a check tells the body: go on, stop with a failure (the operator
   said so), or stop without a result (something could not be made). */
enum { COA_STOP = 0, COA_GO = 1, COA_UNDEF = -1 };

/* The test's shared ROI records: several headers point to one record, so
   setting it moves the ROI of all of them. */
static VekROI coaRoi1, coaRoi2, coaMaskRoi;
static VekImage* coaMask;       /* the mask of the second pass and check E */
static int coaPassMask;         /* 1 while the images of checks A-D get the mask */
static VekColorTwist* coaTwist;
static int coaFailed;           /* a check failed and the operator went on */

static void setColorTwistRecord(VekColorTwist* twist, int d0, int d1, int d2, int d3, int d4,
                                int d5, int d6, int d7, int d8, int d9, int d10, int d11,
                                int scalingValue)
{
    const int d[12] = {d0, d1, d2, d3, d4, d5, d6, d7, d8, d9, d10, d11};
    memcpy(twist->data, d, sizeof d);
    twist->scalingValue = scalingValue;
}

static void coaScaledIdentity(int s)
{
    int v = 1 << s;
    setColorTwistRecord(coaTwist, v, 0, 0, 0, 0, v, 0, 0, 0, 0, v, 0, s);
}

/* Every channel value x goes to about x + 1 before the offset. */
static void coaUnitGain(int f)
{
    int q = f <= 30 ? 1 << f : 2147483647;
    int c = q / 3;
    setColorTwistRecord(coaTwist, c, c, c, q, c, c, c, q, c, c, c, q, f);
}

static void coaIdentity(void)
{
    setColorTwistRecord(coaTwist, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0);
}

/* A test image: zero data; the mask during the second pass. NULL after a
   message when the header or its data cannot be made. */
static VekImage* coaImage(int nChannels, int depth, int order, int width, int height,
                          VekROI* roi)
{
    int four = nChannels == 4;
    VekImage* image =
        vekCreateImageHeader(nChannels, four ? 4 : 0, depth, four ? "RGBA" : "RGB",
                             four ? "BGRA" : "BGR", order, VEK_ORIGIN_TL, VEK_ALIGN_DWORD,
                             width, height, roi, NULL, NULL, NULL);
    if (!image) {
        tstWrite(COA_OUT, "\nNot enough memory for image header...\n");
        return NULL;
    }
    vekAllocateImage(image, 1, 0);
    if (!image->imageData) {
        tstWrite(COA_OUT, "\nNot enough memory for image data...\n");
        vekDeallocate(image, VEK_IMAGE_HEADER);
        return NULL;
    }
    if (coaPassMask) image->maskROI = coaMask;
    return image;
}

/* Data, then header; the ROI records and the mask stay the test's. */
static void coaRelease(VekImage* image)
{
    if (!image) return;
    vekDeallocate(image, VEK_IMAGE_DATA);
    vekDeallocate(image, VEK_IMAGE_HEADER);
}

static void coaReleaseAll(VekImage** images, int n)
{
    for (int i = 0; i < n; i++) coaRelease(images[i]);
}

/* The rows of bytes the ramp and the comparison walk. */
static void coaRows(const VekImage* image, int* rows, int* rowBytes)
{
    int e = image->depth == VEK_DEPTH_16U ? 2 : 1;
    if (image->dataOrder == VEK_DATA_ORDER_PLANE) {
        *rows = image->height * image->nChannels;
        *rowBytes = image->width * e;
    } else {
        *rows = image->height;
        *rowBytes = image->width * e * image->nChannels;
    }
}

static void fillImageRamp(VekImage* image, unsigned char start, unsigned char step)
{
    int rows, rowBytes;
    coaRows(image, &rows, &rowBytes);
    unsigned char v = start;
    for (int r = 0; r < rows; r++) {
        unsigned char* p = (unsigned char*)image->imageData + (size_t)r * image->widthStep;
        for (int i = 0; i < rowBytes; i++) {
            p[i] = v;
            v = (unsigned char)(v + step);
        }
    }
}

static void findFirstDifference(const VekImage* reference, const VekImage* result,
                                char** referencePos, char** resultPos)
{
    int rows, rowBytes;
    coaRows(reference, &rows, &rowBytes);
    for (int r = 0; r < rows; r++) {
        char* a = reference->imageData + (size_t)r * reference->widthStep;
        char* b = result->imageData + (size_t)r * result->widthStep;
        for (int i = 0; i < rowBytes; i++)
            if (a[i] != b[i]) {
                *referencePos = a + i;
                *resultPos = b + i;
                return;
            }
    }
}

/* Where two images first differ: the result byte's offset and both bytes. */
typedef struct {
    int found;
    int offset;
    int refByte;
    int resByte;
} CoaDiff;

static CoaDiff coaCompare(const VekImage* reference, const VekImage* result)
{
    char* refPos = NULL;
    char* resPos = NULL;
    findFirstDifference(reference, result, &refPos, &resPos);
    CoaDiff d = {0, 0, 0, 0};
    if (refPos && resPos) {
        d.found = 1;
        d.offset = (int)(resPos - result->imageData);
        d.refByte = (signed char)*refPos;
        d.resByte = (signed char)*resPos;
    }
    return d;
}

/* After an error block: "&Continuation", Y going on as if the check had
   passed (the test still ends failed), anything else ending it. */
static int coaContinue(void)
{
    coaFailed = 1;
    int index = 1;
    if (!tstReadSelect(&index, "&Continuation", "/Y/N/", "N", "N: 1, Y: 0")) return COA_STOP;
    return index == 0 ? COA_GO : COA_STOP;
}

static int coaDiffBlock(const char* label, const CoaDiff* d)
{
    tstWrite(COA_OUT, "ERROR!\n%s\nOffset in bytes = %d\nReference byte = %d\nByte of result = %d\n",
             label, d->offset, d->refByte, d->resByte);
    return coaContinue();
}

static const int coaDepths[2] = {VEK_DEPTH_8U, VEK_DEPTH_16U};
static const int coaOrders[2] = {VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL};

/* Check A: plain images, the ROI the whole image or none. */
static int coaCheckA(void)
{
    static const int sizes[3][2] = {{1, 1}, {128, 4}, {255, 7}};
    static const char* const labels[8] = {
        "PLANE, 8U", "PIXEL, 8U", "PLANE, 16U", "PIXEL, 16U",
        "PLANE, 8U, roi = NULL", "PIXEL, 8U, roi = NULL", "PLANE, 16U, roi = NULL",
        "PIXEL, 16U, roi = NULL",
    };
    tstWrite(COA_OUT, "Check of access. NON-TILED images\n\n");
    tstWrite(COA_OUT,
             "The size of roi is equal to the image\nor roi = NULL;\nWidth = %d,%d,%d, Height = "
             "%d,%d,%d;\nEnding this check after first not comparisons.\n",
             1, 128, 255, 1, 4, 7);
    for (int s = 0; s < 3; s++) {
        int w = sizes[s][0], h = sizes[s][1];
        /* Per depth (8u, 16u): source plane, source pixel, result plane with
           ROI, result plane without, result pixel with, result pixel without. */
        VekImage* im[12];
        memset(im, 0, sizeof im);
        int made = 1;
        for (int d = 0; d < 2 && made; d++) {
            VekImage** g = im + 6 * d;
            int depth = coaDepths[d];
            made = (g[0] = coaImage(3, depth, VEK_DATA_ORDER_PLANE, w, h, &coaRoi1))
                && (g[1] = coaImage(3, depth, VEK_DATA_ORDER_PIXEL, w, h, &coaRoi1))
                && (g[2] = coaImage(3, depth, VEK_DATA_ORDER_PLANE, w, h, &coaRoi1))
                && (g[3] = coaImage(3, depth, VEK_DATA_ORDER_PLANE, w, h, NULL))
                && (g[4] = coaImage(3, depth, VEK_DATA_ORDER_PIXEL, w, h, &coaRoi1))
                && (g[5] = coaImage(3, depth, VEK_DATA_ORDER_PIXEL, w, h, NULL));
        }
        if (!made) {
            coaReleaseAll(im, 12);
            return COA_UNDEF;
        }
        coaScaledIdentity(13);
        vekSetROI(&coaRoi1, 0, 0, 0, w, h);
        for (int d = 0; d < 2; d++) {
            VekImage** g = im + 6 * d;
            fillImageRamp(g[0], 253, 1);
            vekConvert(g[0], g[1]);
        }
        for (int d = 0; d < 2; d++) {
            VekImage** g = im + 6 * d;
            vekApplyColorTwist(g[0], g[2], coaTwist, 0);
            vekApplyColorTwist(g[1], g[4], coaTwist, 0);
        }
        for (int d = 0; d < 2; d++) {
            VekImage** g = im + 6 * d;
            g[0]->roi = NULL;
            g[1]->roi = NULL;
            vekApplyColorTwist(g[0], g[3], coaTwist, 0);
            vekApplyColorTwist(g[1], g[5], coaTwist, 0);
        }
        /* Pairs in the order of the labels: with ROI 8u plane, 8u pixel,
           16u plane, 16u pixel, then the same without ROI. */
        static const int pairs[8][2] = {{0, 2}, {1, 4}, {6, 8}, {7, 10},
                                        {0, 3}, {1, 5}, {6, 9}, {7, 11}};
        CoaDiff diff = {0, 0, 0, 0};
        int pair = 0;
        for (; pair < 8; pair++) {
            diff = coaCompare(im[pairs[pair][0]], im[pairs[pair][1]]);
            if (diff.found) break;
        }
        coaReleaseAll(im, 12);
        if (diff.found) {
            tstWrite(COA_OUT, "ERROR!\n%s\n", labels[pair]);
            if (pair < 4) tstWrite(COA_OUT, "The size of roi is equal to the image\n");
            tstWrite(COA_OUT, "Width = %d, Height = %d\n", w, h);
            tstWrite(COA_OUT, "Offset in bytes = %d\nReference byte = %d\nByte of result = %d\n",
                     diff.offset, diff.refByte, diff.resByte);
            if (coaContinue() == COA_STOP) return COA_STOP;
        }
    }
    tstWrite(COA_OUT, "OK!\n");
    return COA_GO;
}

/* Check B: a ramp carried through a chain of plain and tiled images. */
typedef struct {
    const char* label;
    int depth, order, s, a, b, mChannels;
    int roi1[4], tile1[2], roi2[4], tile2[2], standard[4], roi3[4], roi4[4], roi5[4];
} CoaChain;

static const CoaChain coaChains[4] = {
    {"PLANE, 8U", VEK_DEPTH_8U, VEK_DATA_ORDER_PLANE, 14, 45, 47, 4,
     {25, 25, 50, 50}, {16, 24}, {1, 1, 50, 50}, {24, 32}, {25, 25, 20, 20},
     {25, 25, 50, 50}, {0, 0, 20, 20}, {25, 25, 20, 20}},
    {"PIXEL, 8U", VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 14, 45, 35, 3,
     {6, 6, 33, 33}, {32, 8}, {1, 1, 33, 33}, {8, 16}, {6, 6, 33, 33},
     {6, 6, 37, 37}, {0, 0, 34, 34}, {6, 6, 35, 35}},
    {"PLANE, 16U", VEK_DEPTH_16U, VEK_DATA_ORDER_PLANE, 13, 40, 40, 4,
     {10, 10, 20, 20}, {16, 24}, {10, 10, 20, 20}, {24, 32}, {10, 10, 20, 20},
     {10, 10, 20, 20}, {10, 10, 20, 20}, {10, 10, 20, 20}},
    {"PIXEL, 16U", VEK_DEPTH_16U, VEK_DATA_ORDER_PIXEL, 13, 49, 47, 3,
     {25, 25, 24, 24}, {24, 24}, {1, 1, 50, 50}, {32, 32}, {25, 25, 23, 23},
     {25, 25, 23, 23}, {0, 0, 24, 24}, {25, 25, 23, 23}},
};

static void coaSetRoi(VekROI* roi, const int r[4])
{
    vekSetROI(roi, 0, r[0], r[1], r[2], r[3]);
}

static int coaCheckB(void)
{
    tstWrite(COA_OUT, "\nCheck of access. TILED images\n\n Transfer of the standard on a chain of the "
                      "images\nand check in the end.\nThe fixed sizes of the images and parameters "
                      "of roi\nin different combinations\n\n");
    for (int k = 0; k < 4; k++) {
        const CoaChain* c = &coaChains[k];
        tstWrite(COA_OUT, "%s\n", c->label);
        VekImage* im[3] = {NULL, NULL, NULL};   /* P, M, E */
        if (!(im[0] = coaImage(3, c->depth, c->order, c->a, c->a, &coaRoi1))
            || !(im[1] = coaImage(c->mChannels, c->depth, c->order, c->b, c->b, &coaRoi2))
            || !(im[2] = coaImage(3, c->depth, c->order, c->a, c->a, &coaRoi1))) {
            coaReleaseAll(im, 3);
            return COA_UNDEF;
        }
        VekImage *P = im[0], *M = im[1], *E = im[2];
        coaSetRoi(&coaRoi1, c->roi1);
        VekImage* T1 = tvekCreateTiledImage(P, tvekCheckedCallBack2, c->tile1[0], c->tile1[1]);
        coaSetRoi(&coaRoi2, c->roi2);
        VekImage* T2 =
            T1 ? tvekCreateTiledImage(M, tvekCheckedCallBack2, c->tile2[0], c->tile2[1]) : NULL;
        if (!T1 || !T2) {
            tstWrite(COA_OUT, "\nNot enough memory for tiled image...\n");
            tvekDeleteImage(T1);
            coaReleaseAll(im, 3);
            return COA_UNDEF;
        }
        coaScaledIdentity(c->s);
        fillImageRamp(E, 253, 1);
        coaSetRoi(&coaRoi1, c->standard);
        vekCopy(E, P);
        vekSetROI(&coaRoi1, 0, 0, 0, c->a, c->a);
        vekSet(E, 0);
        coaSetRoi(&coaRoi1, c->roi3);
        vekApplyColorTwist(P, T2, coaTwist, 0);
        vekApplyColorTwist(T2, T1, coaTwist, 0);
        coaSetRoi(&coaRoi2, c->roi4);
        vekApplyColorTwist(T1, M, coaTwist, 0);
        coaSetRoi(&coaRoi1, c->roi5);
        vekApplyColorTwist(M, E, coaTwist, 0);
        CoaDiff diff = coaCompare(P, E);
        tvekDeleteImage(T1);
        tvekDeleteImage(T2);
        coaReleaseAll(im, 3);
        if (diff.found && coaDiffBlock(c->label, &diff) == COA_STOP) return COA_STOP;
        tstWrite(COA_OUT, "OK!\n");
    }
    return COA_GO;
}

/* Check C: offsets after the shift, scaling values and saturation. Only the
   first value of Y is judged. */
typedef struct {
    const char* label;
    int depth, order;
} CoaLayout;

static const CoaLayout coaLayoutsCD[4] = {
    {"8U, PLANE", VEK_DEPTH_8U, VEK_DATA_ORDER_PLANE},
    {"8U, PIXEL", VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL},
    {"16U, PLANE", VEK_DEPTH_16U, VEK_DATA_ORDER_PLANE},
    {"16U, PIXEL", VEK_DEPTH_16U, VEK_DATA_ORDER_PIXEL},
};

static int coaFirstValue(const VekImage* image)
{
    if (image->depth == VEK_DEPTH_16U) {
        unsigned short v;
        memcpy(&v, image->imageData, sizeof v);
        return v;
    }
    return (unsigned char)image->imageData[0];
}

typedef struct {
    int found;
    int offset, scaling, standard, result;
} CoaTwistError;

/* X := x, Y := y, X twisted into Y with the offset; an error when the
   first value of Y is more than tol from want. */
static int coaTwistOne(VekImage* X, VekImage* Y, int x, int y, int offset, int want, int tol,
                       CoaTwistError* err)
{
    vekSet(X, x);
    vekSet(Y, y);
    vekApplyColorTwist(X, Y, coaTwist, offset);
    int got = coaFirstValue(Y);
    if (abs(want - got) <= tol) return 1;
    err->found = 1;
    err->offset = offset;
    err->scaling = coaTwist->scalingValue;
    err->standard = want;
    err->result = got;
    return 0;
}

static int coaCheckC(void)
{
    tstWrite(COA_OUT, "\nCheck of twisting:\n");
    for (int k = 0; k < 4; k++) {
        const CoaLayout* l = &coaLayoutsCD[k];
        tstWrite(COA_OUT, "\n%s\n", l->label);
        int wide = l->depth == VEK_DEPTH_16U;
        int P = wide ? 65404 : 254, d = wide ? 617 : 3, fmin = wide ? 13 : 10;
        int N = wide ? 132 : 2, M = wide ? 65535 : 255;
        VekImage* X = coaImage(3, l->depth, l->order, 77, 1, NULL);
        VekImage* Y = X ? coaImage(3, l->depth, l->order, 77, 1, NULL) : NULL;
        if (!X || !Y) {
            coaRelease(X);
            return COA_UNDEF;
        }
        CoaTwistError err = {0, 0, 0, 0, 0};
        tstWrite(COA_OUT, "offset > 0\n");
        for (int f = fmin; f <= 31 && !err.found; f++) {
            int tol = wide ? 32 - f : 1;
            for (int u = 1; u < P && !err.found; u += d) {
                coaUnitGain(f);
                coaTwistOne(X, Y, P - 1 - u, 0, u, P, tol, &err);
            }
        }
        if (!err.found) {
            coaIdentity();
            if (coaTwistOne(X, Y, 2, 0, M - 1, M, 0, &err))
                coaTwistOne(X, Y, 2, 0, M + 1, M, 0, &err);
        }
        if (!err.found) {
            tstWrite(COA_OUT, "OK!\n");
            tstWrite(COA_OUT, "offset < 0\n");
            for (int f = fmin; f <= 31 && !err.found; f++) {
                int tol = wide ? 32 - f : 1;
                for (int u = -(P - 1); u < 0 && !err.found; u += d) {
                    coaUnitGain(f);
                    coaTwistOne(X, Y, N - 1 - u, 0, u, N, tol, &err);
                }
            }
        }
        if (!err.found) {
            coaIdentity();
            if (coaTwistOne(X, Y, M - 2, M, -(M - 1), 0, 0, &err))
                coaTwistOne(X, Y, M - 2, M, -(M + 1), 0, 0, &err);
        }
        coaRelease(X);
        coaRelease(Y);
        if (err.found) {
            tstWrite(COA_OUT, "ERROR!\nOffset = %d\nScalingValue = %d\nStandard = %d\nResult   = %d\n",
                     err.offset, err.scaling, err.standard, err.result);
            if (coaContinue() == COA_STOP) return COA_STOP;
        }
        tstWrite(COA_OUT, "OK!\n");
    }
    return COA_GO;
}

/* Check D: each row of the matrix gives one channel, the constant last. */
static int coaCheckD(void)
{
    tstWrite(COA_OUT, "\nCheck of of the matrix :\n 1  2  3  4\n 5  6  7  8\n 9 10 11 12\n scale = 0, "
                      "offset = 0\n channel 1 = '1'\n channel 2 = '2'\n channel 3 = '3'\n\n");
    setColorTwistRecord(coaTwist, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0);
    for (int k = 0; k < 4; k++) {
        const CoaLayout* l = &coaLayoutsCD[k];
        tstWrite(COA_OUT, "\n%s\n", l->label);
        VekImage* X = coaImage(3, l->depth, l->order, 77, 1, &coaRoi1);
        VekImage* Y = X ? coaImage(3, l->depth, l->order, 77, 1, NULL) : NULL;
        if (!X || !Y) {
            coaRelease(X);
            return COA_UNDEF;
        }
        for (int c = 1; c <= 3; c++) {
            vekSetROI(&coaRoi1, c, 0, 0, 77, 1);
            vekSet(X, c);
        }
        vekApplyColorTwist(X, Y, coaTwist, 0);
        for (int c = 1; c <= 3; c++) {
            vekSetROI(&coaRoi1, c, 0, 0, 77, 1);
            vekSet(X, 18 + 28 * (c - 1));
        }
        CoaDiff diff = coaCompare(X, Y);
        coaRelease(X);
        coaRelease(Y);
        static const char* const labels[4] = {"PLANE, 8U", "PIXEL, 8U", "PLANE, 16U",
                                              "PIXEL, 16U"};
        if (diff.found && coaDiffBlock(labels[k], &diff) == COA_STOP) return COA_STOP;
        tstWrite(COA_OUT, "OK!\n");
    }
    return COA_GO;
}

/* Check E: the destination's mask decides which pixels are twisted. */
static int coaCheckE(void)
{
    static const CoaLayout layouts[4] = {
        {"PLANE, 8U", VEK_DEPTH_8U, VEK_DATA_ORDER_PLANE},
        {"PLANE, 16U", VEK_DEPTH_16U, VEK_DATA_ORDER_PLANE},
        {"PIXEL, 8U", VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL},
        {"PIXEL, 16U", VEK_DEPTH_16U, VEK_DATA_ORDER_PIXEL},
    };
    for (int k = 0; k < 4; k++) {
        const CoaLayout* l = &layouts[k];
        tstWrite(COA_OUT, "\n%s\n", l->label);
        VekImage* X = coaImage(3, l->depth, l->order, 100, 100, &coaRoi1);
        VekImage* Y = X ? coaImage(3, l->depth, l->order, 100, 100, &coaRoi1) : NULL;
        if (!X || !Y) {
            coaRelease(X);
            return COA_UNDEF;
        }
        vekSetROI(&coaRoi1, 0, 25, 25, 50, 50);
        setColorTwistRecord(coaTwist, 0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0);
        fillImageRamp(X, 0, 2);
        vekCopy(X, Y);
        fillImageRamp(X, 0, 0);
        vekCopy(Y, X);
        VekImage* T = tvekCreateTiledImage(X, tvekCheckedCallBack2, 16, 24);
        if (!T) {
            tstWrite(COA_OUT, "\nNot enough memory for tiled image...\n");
            coaRelease(X);
            coaRelease(Y);
            return COA_UNDEF;
        }
        vekSetROI(&coaMaskRoi, 0, 40, 40, 40, 40);
        X->maskROI = coaMask;
        vekApplyColorTwist(T, X, coaTwist, 0);
        vekSetROI(&coaMaskRoi, 0, 40, 40, 50, 50);
        vekSet(coaMask, 0);
        vekSetROI(&coaMaskRoi, 0, 40, 40, 40, 40);
        vekSet(coaMask, 1);
        vekSetROI(&coaMaskRoi, 0, 40, 40, 45, 45);
        Y->maskROI = coaMask;
        vekApplyColorTwist(T, Y, coaTwist, 0);
        CoaDiff diff = coaCompare(X, Y);
        tvekDeleteImage(T);
        coaRelease(X);
        coaRelease(Y);
        if (diff.found && coaDiffBlock(l->label, &diff) == COA_STOP) return COA_STOP;
        tstWrite(COA_OUT, "OK!\n");
    }
    return COA_GO;
}

static VekColorTwist* coaMakeTwist(void)
{
    static const int zeros[16] = {0};
    VekColorTwist* twist = vekCreateColorTwist(zeros, 0);
    if (!twist) tstWrite(COA_OUT, "\ncolor twist matrix is not set properly\n");
    return twist;
}

/* Checks A to D with a twist record of their own. */
static int coaPass(void)
{
    coaTwist = coaMakeTwist();
    if (!coaTwist) return COA_UNDEF;
    int go = coaCheckA();
    if (go == COA_GO) go = coaCheckB();
    if (go == COA_GO) go = coaCheckC();
    if (go == COA_GO) go = coaCheckD();
    if (go == COA_GO) {
        vekDeleteColorTwist(coaTwist);
        coaTwist = NULL;
    }
    return go;
}

static VekImage* coaMakeMask(void)
{
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GREY", "GREY", VEK_DATA_ORDER_PLANE,
                                          VEK_ORIGIN_TL, VEK_ALIGN_QWORD, 256, 256, NULL, NULL,
                                          NULL, NULL);
    if (!mask) {
        tstWrite(COA_OUT, "\nNot enough memory for image header...\n");
        return NULL;
    }
    vekAllocateImage(mask, 1, 1);
    if (!mask->imageData) {
        tstWrite(COA_OUT, "\nNot enough memory for image data...\n");
        vekDeallocate(mask, VEK_IMAGE_HEADER);
        return NULL;
    }
    return mask;
}

static int coaRun(void)
{
    int go = coaPass();
    if (go != COA_GO) return go;
    tstWrite(COA_OUT, "\nCheck of maskROI.\n\nThe mask is more than the images\nand is equal '1'.\n\n");
    coaMask = coaMakeMask();
    if (!coaMask) return COA_UNDEF;
    coaPassMask = 1;
    go = coaPass();
    coaPassMask = 0;
    if (go != COA_GO) return go;
    coaMask->roi = &coaMaskRoi;
    vekSetROI(&coaMaskRoi, 0, 0, 0, 256, 256);
    tstWrite(COA_OUT, "\nCheck of operation of a mask\n");
    coaTwist = coaMakeTwist();
    if (!coaTwist) return COA_UNDEF;
    return coaCheckE();
}

TST_BODY_LINE(CoaTstApplyColorTwist);
/* The colour twist on plain and tiled images, with offsets, saturation,
   the matrix layout and masks; every twist's result is known. */
static int CoaTstApplyColorTwist(void)
{
    coaMask = NULL;
    coaTwist = NULL;
    coaPassMask = 0;
    coaFailed = 0;
    int go = coaRun();
    vekDeleteColorTwist(coaTwist);
    coaTwist = NULL;
    if (coaMask) {
        coaMask->roi = NULL;
        vekDeallocate(coaMask, VEK_IMAGE_DATA);
        vekDeallocate(coaMask, VEK_IMAGE_HEADER);
        coaMask = NULL;
    }
    if (go == COA_UNDEF) return TST_UNDEF;
    if (go == COA_STOP || coaFailed) return tstSetResult(TST_FAIL, "error");
    return tstSetResult(TST_OK, "OK!");
}

static void tstRegApplyColorTwist(void)
{
    tstRegisterTest("vekApplyColorTwist", "test ApplyColorTwist", "Algorithm",
                    CoaTstApplyColorTwist, "CoaTstApplyColorTwist", __FILE__,
                    CoaTstApplyColorTwistLine);
}

void tstRegCoatwist(void)
{
    tstRegApplyColorTwist();
}
