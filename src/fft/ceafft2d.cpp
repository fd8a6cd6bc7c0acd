/*
 * ceafft2d.cpp - the conversion and accuracy test of the real 2-D FFT with
 * 32F spectra: vekRealFft2D from 8U and 16U images, vekCcsFft2D back to
 * them, and the two chained, over sixteen conversion cases.
 *
 * By default every case runs at the 49 sizes made of a power of two n as
 * n, n - 1, n - 2, 4, 3, 2, 1 in each direction, and then once more on a
 * 14 x 16 ROI of a four-channel pixel-order image whose channel of
 * interest is its alpha channel.  On request one group of cases runs on an
 * image of typed size, channels and ROI and every value is printed.  A
 * case fails when any compared value is more than 1 away from the expected
 * one.
 */
#include "tst.h"
#include "tstrand.h"
#include "fftref.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>

#define CEA_OUT (TW_RUN | TW_CON | TW_LST)
#define CEA_BOX (TW_RUN | TW_CON | TW_SUM)

enum { CASE_FORWARD, CASE_CCS, CASE_CHAINED };

typedef struct {
    const char* name;
    int mode;
    int flags;
    int amplitude;
    int depth;
} CeaCase;

static const CeaCase ceaCaseTable[16] = {
    {"Real_FFT_Forw: 8U ->32F", CASE_FORWARD, 1, 250, VEK_DEPTH_8U},
    {"Real_FFT_Forw: 16U->32F", CASE_FORWARD, 1, 1000, VEK_DEPTH_16U},
    {"Real_FFT_Inv:  8U ->32F", CASE_FORWARD, 2, 250, VEK_DEPTH_8U},
    {"Real_FFT_Inv:  16U->32F", CASE_FORWARD, 2, 1000, VEK_DEPTH_16U},
    {"Real_FFT_NoScale: 8U->32F", CASE_FORWARD, 6, 250, VEK_DEPTH_8U},
    {"Real_FFT_NoScale: 16U->32F", CASE_FORWARD, 6, 1000, VEK_DEPTH_16U},
    {"Ccs_FFT_Forw: 32F->8U", CASE_CCS, 1, 250, VEK_DEPTH_8U},
    {"Ccs_FFT_Forw: 32F->16U", CASE_CCS, 1, 1000, VEK_DEPTH_16U},
    {"Ccs_FFT_Inv:  32F->8U", CASE_CCS, 2, 250, VEK_DEPTH_8U},
    {"Ccs_FFT_Inv:  32F->16U", CASE_CCS, 2, 1000, VEK_DEPTH_16U},
    {"Ccs_FFT_NoScale: 32F->8U", CASE_CCS, 6, 250, VEK_DEPTH_8U},
    {"Ccs_FFT_NoScale: 32F->16U", CASE_CCS, 6, 1000, VEK_DEPTH_16U},
    {"RealFft_Forw + CcsFft_Inv: 8U->8U", CASE_CHAINED, 1, 250, VEK_DEPTH_8U},
    {"RealFft_Forw + CcsFft_Inv: 16U->16U", CASE_CHAINED, 1, 1000, VEK_DEPTH_16U},
    {"RealFft_Inv + CcsFft_Forw: 8U->8U", CASE_CHAINED, 2, 250, VEK_DEPTH_8U},
    {"RealFft_Inv + CcsFft_Forw: 16U->16U", CASE_CHAINED, 2, 1000, VEK_DEPTH_16U},
};

static const char ceaTableHead[] = "\n       Width Height       AverR          MaxR          Delta  \n";

/* ---- Test state ---- */
static int ceaFullWidth, ceaFullHeight;
static int ceaWidth, ceaHeight;     /* the working size: the ROI's, or the full one */
static int ceaChannels;
static int ceaCompared;
static int ceaOrder;
static int ceaAlpha;
static int ceaCoi;
static int ceaXOffset, ceaYOffset, ceaRoiWidth, ceaRoiHeight;
static int ceaUseRoi;
static const CeaCase* ceaCase;
static int ceaVerdict;

/* The arrays and images of one case at one size. */
static float* ceaRandom;
static float* ceaSource;
static float* ceaExpected;
static float* ceaResult;
static float* ceaWork[3];
static VekImage* ceaA;
static VekImage* ceaB;
static int ceaMade;   /* everything above could be had */

typedef struct {
    double averR, maxR, delta;
    int failed;
} CeaMeasure;

/* ---- Images and values ---- */

/* Element (row, column) of channel ch, in whole-image coordinates. */
static char* ceaAt(const VekImage* image, int row, int col, int ch)
{
    int e = (image->depth & 0xFF) / 8;
    char* p = image->imageData + (int64_t)row * image->widthStep;
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        return p + (int64_t)ch * image->height * image->widthStep + (int64_t)col * e;
    return p + ((int64_t)col * image->nChannels + ch) * e;
}

/* The k-th compared channel: the channel of interest, or the k-th channel
   that is not the alpha channel (the library leaves the alpha channel out
   wherever it stands). */
static int ceaChannelOf(int k)
{
    if (ceaCoi) return ceaCoi - 1 + k;
    return ceaAlpha > 0 && k >= ceaAlpha - 1 ? k + 1 : k;
}

/* The compared channels of the working region into values, channel by
   channel. */
static void ceaRead(const VekImage* image, float* values)
{
    int n = ceaWidth * ceaHeight;
    for (int k = 0; k < ceaCompared; ++k)
        for (int r = 0; r < ceaHeight; ++r)
            for (int c = 0; c < ceaWidth; ++c) {
                const char* p = ceaAt(image, ceaYOffset + r, ceaXOffset + c, ceaChannelOf(k));
                float v;
                switch (image->depth) {
                case VEK_DEPTH_8U: v = *(const uint8_t*)p; break;
                case VEK_DEPTH_16U: v = *(const uint16_t*)p; break;
                default: v = *(const float*)p; break;
                }
                values[k * n + r * ceaWidth + c] = v;
            }
}

/* Values into the 32F image, by the same addressing. */
static void ceaWrite(const float* values, VekImage* image)
{
    int n = ceaWidth * ceaHeight;
    for (int k = 0; k < ceaCompared; ++k)
        for (int r = 0; r < ceaHeight; ++r)
            for (int c = 0; c < ceaWidth; ++c) {
                float v = values[k * n + r * ceaWidth + c];
                if (image->dataOrder == VEK_DATA_ORDER_PLANE) {
                    if (v < -2147483648.0f) v = -2147483648.0f;
                    if (v > 2147483648.0f) v = 2147483648.0f;
                }
                *(float*)ceaAt(image, ceaYOffset + r, ceaXOffset + c, ceaChannelOf(k)) = v;
            }
}

static VekImage* ceaCreateImage(int depth)
{
    int channels = ceaUseRoi ? ceaChannels : ceaCompared;
    VekImage* image = vekCreateImageHeader(channels, ceaAlpha, depth, "fft", "fft", ceaOrder,
                                           VEK_ORIGIN_TL, VEK_ALIGN_QWORD, ceaFullWidth,
                                           ceaFullHeight, NULL, NULL, NULL, NULL);
    if (!image) return NULL;
    if (depth == VEK_DEPTH_32F) vekAllocateImageFP(image, 1, 0.0f);
    else vekAllocateImage(image, 1, 0);
    if (!image->imageData) {
        vekDeallocate(image, VEK_IMAGE_ALL);
        return NULL;
    }
    if (ceaUseRoi) {
        image->roi = vekCreateROI(ceaCoi, ceaXOffset, ceaYOffset, ceaRoiWidth, ceaRoiHeight);
        if (!image->roi) {
            vekDeallocate(image, VEK_IMAGE_ALL);
            return NULL;
        }
    }
    return image;
}

static void ceaFreeCase(void)
{
    ceaRandom = (float*)tstFree(ceaRandom);
    ceaSource = (float*)tstFree(ceaSource);
    ceaExpected = (float*)tstFree(ceaExpected);
    ceaResult = (float*)tstFree(ceaResult);
    for (int i = 0; i < 3; ++i) ceaWork[i] = (float*)tstFree(ceaWork[i]);
    if (ceaA) vekDeallocate(ceaA, VEK_IMAGE_ALL);
    if (ceaB) vekDeallocate(ceaB, VEK_IMAGE_ALL);
    ceaA = ceaB = NULL;
}

/* The packed input of a CCS case for one channel plane. */
static void ceaPackedInput(const float* image, float* packed)
{
    int n = ceaWidth * ceaHeight;
    if (ceaCase->flags == VEK_FFT_Forw) {
        fft_ref_real_2d(image, packed, 0);
    } else {
        fft_ref_real_2d(image, packed, 1);
        if (ceaCase->flags & VEK_FFT_NoScale)
            for (int i = 0; i < n; ++i) packed[i] = (float)(packed[i] / (double)n);
    }
}

static int ceaDirection(int flags)
{
    if (flags & VEK_FFT_Forw) return 1;
    return (flags & VEK_FFT_NoScale) ? -1 : 0;
}

/* Runs the current case at the current size; ceaMade tells whether it
   could be set up (a case that cannot is not run). */
static void ceaRunCase(void)
{
    /* Sizes whose arrays no int can count are not run: of the three
       factors only two are multiplied, their product compared with the
       bound divided by the third. */
    const int64_t most = INT32_MAX / 4;
    ceaMade = ceaFullWidth > 0 && ceaFullHeight > 0 && ceaChannels > 0 && ceaWidth > 0
              && ceaHeight > 0
              && (int64_t)ceaFullWidth * ceaFullHeight <= most / ceaChannels
              && (int64_t)ceaWidth * ceaHeight <= most;
    if (!ceaMade) return;
    int full = ceaFullWidth * ceaFullHeight * ceaChannels;
    int n = ceaWidth * ceaHeight;
    ceaRandom = tstsbAllocate(full);
    ceaSource = tstsbAllocate(full);
    ceaExpected = tstsbAllocate(full);
    ceaResult = tstsbAllocate(full);
    for (int i = 0; i < 3; ++i) ceaWork[i] = tstsbAllocate(n);
    ceaMade = ceaRandom && ceaSource && ceaExpected && ceaResult && ceaWork[0] && ceaWork[1] &&
              ceaWork[2];
    if (!ceaMade) return;
    for (int i = 0; i < full; ++i) ceaRandom[i] = (float)tstRand() / 32767;

    ceaA = ceaCreateImage(ceaCase->depth);
    ceaB = ceaCreateImage(VEK_DEPTH_32F);
    ceaMade = ceaA && ceaB;
    if (!ceaMade) return;
    double top = ceaCase->depth == VEK_DEPTH_8U ? 255 : 65535;
    int plane = ceaFullWidth * ceaFullHeight;
    for (int k = 0; k < ceaA->nChannels; ++k)
        for (int r = 0; r < ceaFullHeight; ++r)
            for (int c = 0; c < ceaFullWidth; ++c) {
                double v = ceaCase->amplitude * (double)ceaRandom[k * plane + r * ceaFullWidth + c];
                v = v < 0 ? 0 : v > top ? top : trunc(v);
                char* p = ceaAt(ceaA, r, c, k);
                if (ceaCase->depth == VEK_DEPTH_8U) *(uint8_t*)p = (uint8_t)v;
                else *(uint16_t*)p = (uint16_t)v;
            }

    fftRefWidth = ceaWidth;
    fftRefHeight = ceaHeight;
    switch (ceaCase->mode) {
    case CASE_FORWARD:
        ceaRead(ceaA, ceaSource);
        vekRealFft2D(ceaA, ceaB, ceaCase->flags);
        ceaRead(ceaB, ceaResult);
        for (int k = 0; k < ceaCompared; ++k) {
            for (int i = 0; i < n; ++i) ceaWork[0][i] = ceaSource[k * n + i];
            fft_ref_real_2d(ceaWork[0], ceaExpected + k * n, ceaDirection(ceaCase->flags));
        }
        break;
    case CASE_CCS:
        ceaRead(ceaA, ceaExpected);
        for (int k = 0; k < ceaCompared; ++k) ceaPackedInput(ceaExpected + k * n, ceaSource + k * n);
        ceaWrite(ceaSource, ceaB);
        ceaRead(ceaB, ceaSource);
        vekCcsFft2D(ceaB, ceaA, ceaCase->flags);
        ceaRead(ceaA, ceaResult);
        break;
    default:
        ceaRead(ceaA, ceaExpected);
        if (ceaCase->flags == VEK_FFT_Forw) {
            vekRealFft2D(ceaA, ceaB, VEK_FFT_Forw);
            vekCcsFft2D(ceaB, ceaA, VEK_FFT_Inv);
        } else {
            vekRealFft2D(ceaA, ceaB, VEK_FFT_Inv);
            vekCcsFft2D(ceaB, ceaA, VEK_FFT_Forw);
        }
        ceaRead(ceaA, ceaResult);
        break;
    }
}

/* Compares expected and result values of the case just run; a case that
   could not be set up makes the verdict undefined. */
static void ceaJudge(CeaMeasure* m)
{
    m->averR = m->maxR = m->delta = 0;
    m->failed = 0;
    if (!ceaMade) {
        m->failed = 1;
        ceaVerdict = TST_UNDEF;
        return;
    }
    double lo = -2147483648.0, hi = 2147483648.0;
    if (ceaCase->mode != CASE_FORWARD) {
        lo = 0;
        hi = ceaCase->depth == VEK_DEPTH_8U ? 255 : 65535;
    }
    double maxE = 0, sumE2 = 0, sumD2 = 0;
    int total = ceaCompared * ceaWidth * ceaHeight;
    for (int i = 0; i < total; ++i) {
        double e = ceaExpected[i], g = ceaResult[i];
        if (e < lo || e > hi) continue;
        double d = ceaCase->mode == CASE_CCS ? fabs(trunc(e) - trunc(g)) : fabs(e - g);
        /* A NaN result is as far off as a value can be. */
        if (d != d) d = HUGE_VAL;
        if (fabs(e) > maxE) maxE = fabs(e);
        if (d > m->delta) m->delta = d;
        sumE2 += e * e;
        sumD2 += d * d;
    }
    if (maxE != 0) m->maxR = 100 * m->delta / maxE;
    if (sumE2 != 0 && sumD2 != 0) m->averR = 100 * sqrt(sumD2 / sumE2);
    if (m->delta > 1.0) {
        m->failed = 1;
        if (ceaVerdict == 1) ceaVerdict = 0;
    }
}

static void ceaResultLine(int width, int height, const CeaMeasure* m)
{
    tstWrite(CEA_OUT, "     %5d  x%4d  %13.8f%c %13.8f%c %13.8f %3s\n", width, height, m->averR,
             '%', m->maxR, '%', m->delta, ceaMade ? (m->failed ? "FAIL" : "OK") : "UNDEF");
}

/* Every value of the case, for the detailed run. */
static void ceaDump(void)
{
    int n = ceaWidth * ceaHeight;
    if (!ceaMade) return;
    if (ceaCase->mode == CASE_FORWARD)
        tstWrite(CEA_OUT, "\n    source     expected      result             delta    row  col Channel\n");
    else
        tstWrite(CEA_OUT, "\n        source      expected    result     delta  row  col Channel\n");
    for (int k = 0; k < ceaCompared; ++k)
        for (int r = 0; r < ceaHeight; ++r)
            for (int c = 0; c < ceaWidth; ++c) {
                int i = k * n + r * ceaWidth + c;
                float s = ceaSource[i], e = ceaExpected[i], g = ceaResult[i];
                if (ceaCase->mode == CASE_FORWARD) {
                    tstWrite(CEA_OUT, "%10.0f ", s);
                    tstWrite(CEA_OUT, "%14.8f ", e);
                    tstWrite(CEA_OUT, "%14.8f  %14.8f %3d %3d %5d\n", g, fabs(e - g), r, c, k + 1);
                } else if (ceaCase->mode == CASE_CCS) {
                    tstWrite(CEA_OUT, "%14.4f ", s);
                    tstWrite(CEA_OUT, "%10d ", (int)e);
                    tstWrite(CEA_OUT, "%10d  %10.3f %3d %3d %5d\n", (int)g,
                             fabs((double)(int)e - (int)g), r, c, k + 1);
                } else {
                    tstWrite(CEA_OUT, "%14d ", (int)e);
                    tstWrite(CEA_OUT, "%13.4f ", e);
                    tstWrite(CEA_OUT, "%8d  %9.4f %3d %4d %5d\n", (int)g, fabs(e - g), r, c, k + 1);
                }
            }
}

/* ---- The three runs ---- */
static int ceaSweep(void)
{
    int p;
    /* A case's arrays hold its n x n floats within 2 GB: n = 2^14 at most. */
    if (!tstReadBound(&p, "&Power_2", "6", "Power of 2", INT_MIN, 14)) return TST_UNDEF;
    int n = p <= 0 ? 1 : 1 << p;
    /* Sizes of 0 or less, which small powers put into the list, are left
       out. */
    int list[7] = {n, n - 1, n - 2, 4, 3, 2, 1};
    for (int row = 0; row < 16; ++row) {
        ceaCase = &ceaCaseTable[row];
        tstWrite(CEA_OUT, " %45s ", ceaCase->name);
        tstWrite(CEA_OUT, "%s", ceaTableHead);
        for (int i = 0; i < 7; ++i)
            for (int j = 0; j < 7; ++j) {
                if (list[i] < 1 || list[j] < 1) continue;
                ceaFullWidth = ceaWidth = list[i];
                ceaFullHeight = ceaHeight = list[j];
                CeaMeasure m;
                ceaRunCase();
                ceaJudge(&m);
                ceaResultLine(ceaWidth, ceaHeight, &m);
                ceaFreeCase();
            }
        tstWrite(CEA_OUT, "\n");
    }
    return 1;
}

static void ceaRoiPass(void)
{
    ceaFullWidth = 63;
    ceaFullHeight = 64;
    ceaChannels = 4;
    ceaAlpha = 4;
    ceaCoi = 4;
    ceaOrder = VEK_DATA_ORDER_PIXEL;
    ceaXOffset = 5;
    ceaYOffset = 7;
    ceaWidth = ceaRoiWidth = 14;
    ceaHeight = ceaRoiHeight = 16;
    ceaCompared = 1;
    ceaUseRoi = 1;
    tstWrite(CEA_OUT, "        Test for ROI\n");
    tstWrite(CEA_OUT, "   dataOrder     Pixel\n");
    tstWrite(CEA_OUT, "   Width         %3d\n", ceaFullWidth);
    tstWrite(CEA_OUT, "   Height        %3d\n", ceaFullHeight);
    tstWrite(CEA_OUT, "   nChannels     %3d\n", ceaChannels);
    tstWrite(CEA_OUT, "   alphaChan     %3d\n", ceaAlpha);
    tstWrite(CEA_OUT, "   coi           %3d\n", ceaCoi);
    tstWrite(CEA_OUT, "   roi->xOffset  %3d\n", ceaXOffset);
    tstWrite(CEA_OUT, "   roi->yOffset  %3d\n", ceaYOffset);
    tstWrite(CEA_OUT, "   roi->width    %3d\n", ceaRoiWidth);
    tstWrite(CEA_OUT, "   roi->height   %3d\n", ceaRoiHeight);
    for (int row = 0; row < 16; ++row) {
        ceaCase = &ceaCaseTable[row];
        CeaMeasure m;
        ceaRunCase();
        tstWrite(CEA_OUT, "%45s", ceaCase->name);
        ceaJudge(&m);
        tstWrite(CEA_OUT, "%s", ceaTableHead);
        ceaResultLine(ceaWidth, ceaHeight, &m);
        tstWrite(CEA_OUT, "\n");
        ceaFreeCase();
    }
}

/* 1 when the typed image and ROI can be worked on: positive sizes, a ROI
   inside the image, channel numbers within the channels. Otherwise 0,
   after a line that names the settings whose values cannot be. */
static int ceaTypedLayoutOk(void)
{
    const int w = ceaFullWidth, h = ceaFullHeight, n = ceaChannels;
    if (w < 1 || h < 1) {
        tstWrite(CEA_BOX, "\n Width=%d and Height=%d cannot be worked on: an image side is 1 or"
                          " more\n", w, h);
        return 0;
    }
    if (n < 1) {
        tstWrite(CEA_BOX, "\n nChannels=%d cannot be worked on: an image has 1 channel or more\n",
                 n);
        return 0;
    }
    if (!ceaUseRoi) return 1;
    if (ceaOrder != VEK_DATA_ORDER_PIXEL && ceaOrder != VEK_DATA_ORDER_PLANE) {
        tstWrite(CEA_BOX, "\n dataOrder=%d cannot be worked on: the data order is 0 (pixel) or 1"
                          " (plane)\n", ceaOrder);
        return 0;
    }
    if (ceaAlpha < 0 || ceaAlpha > n) {
        tstWrite(CEA_BOX, "\n alphaChan=%d cannot be worked on: the alpha channel is 0 to"
                          " nChannels=%d\n", ceaAlpha, n);
        return 0;
    }
    if (ceaCoi < 0 || ceaCoi > n) {
        tstWrite(CEA_BOX, "\n coi=%d cannot be worked on: the channel of interest is 0 to"
                          " nChannels=%d\n", ceaCoi, n);
        return 0;
    }
    if (ceaRoiWidth < 1 || ceaRoiHeight < 1) {
        tstWrite(CEA_BOX, "\n wSrc=%d and hSrc=%d cannot be worked on: a ROI side is 1 or more\n",
                 ceaRoiWidth, ceaRoiHeight);
        return 0;
    }
    if (ceaXOffset < 0 || ceaYOffset < 0) {
        tstWrite(CEA_BOX, "\n xOffSrc=%d and yOffSrc=%d cannot be worked on: a ROI offset is 0 or"
                          " more\n", ceaXOffset, ceaYOffset);
        return 0;
    }
    /* The readers address the region directly, uncut. */
    if ((int64_t)ceaXOffset + ceaRoiWidth > w) {
        tstWrite(CEA_BOX, "\n xOffSrc=%d and wSrc=%d cannot be worked on: the ROI reaches past"
                          " Width=%d\n", ceaXOffset, ceaRoiWidth, w);
        return 0;
    }
    if ((int64_t)ceaYOffset + ceaRoiHeight > h) {
        tstWrite(CEA_BOX, "\n yOffSrc=%d and hSrc=%d cannot be worked on: the ROI reaches past"
                          " Height=%d\n", ceaYOffset, ceaRoiHeight, h);
        return 0;
    }
    return 1;
}

/* 1 when a case of a typed image of w x h pixels of n channels (each 1 or
   more) can be had: its four float arrays, which ceaRunCase counts in an
   int, and its 32F image in either data order. */
static int ceaSizeFits(int64_t w, int64_t h, int64_t n)
{
    /* (a pixel-order row of w pixels of n floats is a row of w x n floats,
       which the first bound keeps within an int) */
    return w * h * n <= INT32_MAX / 4 && tstLayoutFits(w * n, h, 32, 1, VEK_ALIGN_QWORD)
           && tstLayoutFits(w, h, 32, (int)n, VEK_ALIGN_QWORD);
}

/* The largest of 1..INT_MAX that fits with the given other two (each at
   least 1): value 0 the width, 1 the height, 2 the channels. */
static int ceaLargestFitting(int which, int64_t w, int64_t h, int64_t n)
{
    int64_t lo = 1, hi = INT_MAX;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (ceaSizeFits(which == 0 ? mid : w, which == 1 ? mid : h, which == 2 ? mid : n))
            lo = mid;
        else
            hi = mid - 1;
    }
    return (int)lo;
}

/* The typed width, height and channels, each refused at its question past
   the largest with which a case can be had (with the values read before
   it, and 1 for those after it); values below 1 are named later, with the
   ROI, by ceaTypedLayoutOk. */
static int ceaReadSize(void)
{
    static const char rule[] =
        "at most %d keeps each float array and 32F image of Width x Height x nChannels"
        " values of this test within 2 GB%s";
    char text[200], with[64];
    snprintf(text, sizeof text, rule, ceaLargestFitting(0, 1, 1, 1), "");
    if (!tstReadWithin(&ceaFullWidth, "&Width", "16", "Width of input image", INT_MIN,
                       ceaLargestFitting(0, 1, 1, 1), text))
        return 0;
    const int w = ceaFullWidth > 1 ? ceaFullWidth : 1;
    snprintf(with, sizeof with, ", with Width=%d", w);
    snprintf(text, sizeof text, rule, ceaLargestFitting(1, w, 1, 1), with);
    if (!tstReadWithin(&ceaFullHeight, "&Height", "15", "Height of input image", INT_MIN,
                       ceaLargestFitting(1, w, 1, 1), text))
        return 0;
    const int h = ceaFullHeight > 1 ? ceaFullHeight : 1;
    snprintf(with, sizeof with, ", with Width=%d and Height=%d", w, h);
    snprintf(text, sizeof text, rule, ceaLargestFitting(2, w, h, 1), with);
    return tstReadWithin(&ceaChannels, "&nChannels", "3", "number of channels", INT_MIN,
                         ceaLargestFitting(2, w, h, 1), text);
}

static int ceaDetailed(void)
{
    int check;
    tstWrite(CEA_BOX, "\n");
    tstWrite(CEA_BOX, " 1 - Check RealFft2D\n");
    tstWrite(CEA_BOX, " 2 - Check CcsFft2D\n");
    tstWrite(CEA_BOX, " 3 - Check RealFft2D+CcsFft2D\n");
    tstWrite(CEA_BOX, "\n");
    if (!tstReadInt(&check, "&Check", "1", "Case of silence mode ")) return TST_UNDEF;
    if (check < 1 || check > 3) {
        tstWrite(CEA_BOX, "     \nError for input parameter Check\n");
        return TST_UNDEF;
    }
    if (!ceaReadSize()) return TST_UNDEF;
    ceaCompared = ceaChannels;
    tstWrite(CEA_BOX, "   Width         %3d\n", ceaFullWidth);
    tstWrite(CEA_BOX, "   Height        %3d\n", ceaFullHeight);
    tstWrite(CEA_BOX, "   nChannels     %3d\n", ceaChannels);
    tstWrite(CEA_BOX, "   dataOrder = 1   Plane\n");
    if (!tstReadSelect(&ceaUseRoi, "&use_roi", "/N/Y", "N", "Y - use ROI")) return TST_UNDEF;
    ceaWidth = ceaFullWidth;
    ceaHeight = ceaFullHeight;
    if (ceaUseRoi) {
        if (!tstReadInt(&ceaOrder, "&dataOrder", "1", "Plane or Pixel") ||
            !tstReadInt(&ceaAlpha, "&alphaChan", "3", "alpha-Chan") ||
            !tstReadInt(&ceaXOffset, "&xOffSrc", "1", "Roi x offset") ||
            !tstReadInt(&ceaYOffset, "&yOffSrc", "1", "Roi y offset") ||
            !tstReadInt(&ceaRoiWidth, "&wSrc", "1", "Roi width") ||
            !tstReadInt(&ceaRoiHeight, "&hSrc", "1", "Roi height") ||
            !tstReadInt(&ceaCoi, "&coi", "0", "coi"))
            return TST_UNDEF;
        tstWrite(CEA_BOX, "   nChannels          %3d\n", ceaChannels);
        tstWrite(CEA_BOX, "   alphaChannel       %3d\n", ceaAlpha);
        tstWrite(CEA_BOX, "   roi->xOffset       %3d\n", ceaXOffset);
        tstWrite(CEA_BOX, "   roi->yOffset       %3d\n", ceaYOffset);
        tstWrite(CEA_BOX, "   roi->width         %3d\n", ceaRoiWidth);
        tstWrite(CEA_BOX, "   roi->height        %3d\n", ceaRoiHeight);
        tstWrite(CEA_BOX, "   coi                %3d\n", ceaCoi);
        tstWrite(CEA_BOX, ceaOrder == VEK_DATA_ORDER_PLANE ? "   dataOrder          Plane\n"
                                                           : "   dataOrder          Pixel\n");
        ceaWidth = ceaRoiWidth;
        ceaHeight = ceaRoiHeight;
    }
    if (!ceaTypedLayoutOk()) return TST_UNDEF;
    /* (counted once the typed channels are known to be 1 or more) */
    if (ceaUseRoi) ceaCompared = ceaCoi ? 1 : ceaAlpha ? ceaChannels - 1 : ceaChannels;
    int first = check == 1 ? 0 : check == 2 ? 6 : 12;
    int last = check == 1 ? 5 : check == 2 ? 11 : 15;
    for (int row = first; row <= last; ++row) {
        ceaCase = &ceaCaseTable[row];
        CeaMeasure m;
        ceaRunCase();
        tstWrite(CEA_OUT, " \n%45s ", ceaCase->name);
        ceaDump();
        ceaJudge(&m);
        tstWrite(CEA_OUT, "%s", ceaTableHead);
        ceaResultLine(ceaFullWidth, ceaFullHeight, &m);
        ceaFreeCase();
    }
    return ceaVerdict;
}

TST_BODY_LINE(Algorithm_FFT2D);
/* vekRealFft2D and vekCcsFft2D with 32F spectra against the reference DFT
   and against each other, over sixteen conversion cases, 49 sizes and a
   channel of interest in a ROI; any value more than 1 off fails. */
static int Algorithm_FFT2D(void)
{
    if (!tstRegisterTest("vekRealFft2d, vekCcsFft2D", "Algorithm test()", "Accuracy",
                         Algorithm_FFT2D, "Algorithm_FFT2D", __FILE__, Algorithm_FFT2DLine))
        return TST_UNDEF;
    ceaChannels = 1;
    ceaCompared = 1;
    ceaOrder = VEK_DATA_ORDER_PLANE;
    ceaUseRoi = 0;
    ceaAlpha = 0;
    ceaCoi = 0;
    ceaXOffset = ceaYOffset = 0;
    ceaVerdict = 1;
    int silence;
    if (!tstReadSelect(&silence, "&Y_Silence", "/N/Y", "N", "Y - silence mode")) return TST_UNDEF;
    if (silence) return ceaDetailed();
    if (ceaSweep() != 1) return TST_UNDEF;
    ceaRoiPass();
    return ceaVerdict;
}

void tstRegCeafft2d(void)
{
    Algorithm_FFT2D();
}
