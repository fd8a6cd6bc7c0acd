/*
 * cfafft2d.cpp - table-driven random tests of the real 2-D FFT: the
 * forward transform of vekRealFft2D from an 8U or 16U image into a 16S or
 * 32S packed spectrum, the transform of vekCcsFft2D back from such a
 * spectrum, each against the reference of fftref.h, and both chained,
 * measured against the source image.
 *
 * One engine serves the three tests: a table of (prepare, run) handler
 * pairs of which each test selects one row, walked over two destination
 * depths, two source depths, both data orders and nine flag rows.  A row
 * passes when its relative error (root-mean-square, or the largest on
 * request) is not above the threshold; reference values the output depth
 * cannot hold are counted as saturated and left out.
 */
#include "tst.h"
#include "tstrand.h"
#include "fftref.h"
#include "cm_numbers.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>

#define FFT_ROW_OUT (TW_RUN | TW_CON | TW_LST)
#define FFT_SUM_OUT (TW_RUN | TW_CON | TW_LST | TW_SUM)

typedef int (*FftHandler)(void);

enum { MODE_FORWARD = 0, MODE_CCS = 1, MODE_BOTH = 2 };

/* ---- Test state, shared by the three tests ---- */
static int fftWidth = 8, fftHeight = 8;
static int fftAmplitude;
static int fftOrder;
static int fftFlagRow;
static int fftMode;
static int fftSilence;
static int fftUseMaxRel;
static double fftMaxEps = 2, fftAverEps = 4;
static int fftPasses = 1;
static int fftLegendDue;
static VekImage* fftSrc;
static VekImage* fftDst;
static float* fftBlock;
static float* fftRandom;     /* the block's first array, or the stored vector */
static float* fftInput;
static float* fftReference;
static float* fftLibrary;

/* ---- Tables ---- */
typedef struct {
    int flags;
    const char* name;
    int inverseFlags;
} FftFlagRow;

static const FftFlagRow fftFlagTable[9] = {
    {0x21, "FFT_Forw    float", 0x22},   {0x22, "FFT_Inv     float", 0x21},
    {0x26, "FFT_NoScale float", 0},      {0x11, "FFT_Forw    int", 0x12},
    {0x12, "FFT_Inv     int", 0x11},     {0x16, "FFT_NoScale int", 0},
    {0x1, "FFT_Forw    default", 0x2},   {0x2, "FFT_Inv     default", 0x1},
    {0x6, "FFT_NoScale default", 0},
};

typedef struct {
    int depth;
    const char* name;
} FftDepth;

static const FftDepth fftDepthTable[4] = {
    {VEK_DEPTH_8U, "8U"}, {VEK_DEPTH_16U, "16U"}, {VEK_DEPTH_16S, "16S"}, {VEK_DEPTH_32S, "32S"},
};

static const char* const fftLegend[13] = {
    "\n Src   - depth srcImage\n",
    " Dst   - depth dstImage\n",
    " Ampl  - max amplitude of srcImage\n",
    " Order - data order \n",
    " Flag  - flag transform\n",
    " Core  - core of calculations\n",
    " Sat   - number of point saturate\n",
    " AverR - Relative root-mean-square error\n",
    " MaxR  - max relative error\n",
    " Delta - max deviation\n",
    " ResComp - result of comparing (undef-input image filled by zero)\n",
    "\n Src Dst  Ampl Order   Flag      Core     Sat    AverR   MaxR",
    "   Delta ResComp\n",
};

static const float fftStoredVector[6] = {0, 112, 38, 161, 117, 95};

static const char* fftDepthName(const VekImage* image)
{
    if (!image) return "Unk";
    for (int i = 0; i < 4; ++i)
        if (fftDepthTable[i].depth == image->depth) return fftDepthTable[i].name;
    return "Unk";
}

static void fftWriteLegend(int flags)
{
    for (int i = 0; i < 13; ++i) tstWrite(flags, "%s", fftLegend[i]);
}

/* The reference direction of a flag row. */
static int fftDirection(int flags)
{
    if (flags & VEK_FFT_Forw) return 1;
    if ((flags & VEK_FFT_Inv) && (flags & VEK_FFT_NoScale)) return -1;
    return 0;
}

/* ---- Conversions between one-channel images and float arrays ---- */
static int fftImageToFloat(const VekImage* image, float* values)
{
    if (!image || image->nChannels != 1 || !image->imageData) return 0;
    for (int r = 0; r < fftHeight; ++r) {
        const char* row = image->imageData + (int64_t)r * image->widthStep;
        for (int c = 0; c < fftWidth; ++c) {
            float v;
            switch (image->depth) {
            case VEK_DEPTH_8U: v = ((const uint8_t*)row)[c]; break;
            case VEK_DEPTH_16U: v = ((const uint16_t*)row)[c]; break;
            case VEK_DEPTH_16S: v = ((const int16_t*)row)[c]; break;
            case VEK_DEPTH_32S: v = (float)((const int32_t*)row)[c]; break;
            default: return 0;
            }
            values[r * fftWidth + c] = v;
        }
    }
    return 1;
}

/* Saturated to [lo, hi] and truncated toward zero. */
static double fftSaturate(double v, double lo, double hi)
{
    if (v >= hi) return hi;
    if (!(v > lo)) return lo;
    return trunc(v);
}

static int fftFloatToImage(const float* values, VekImage* image)
{
    if (!image || image->nChannels != 1 || !image->imageData) return 0;
    for (int r = 0; r < fftHeight; ++r) {
        char* row = image->imageData + (int64_t)r * image->widthStep;
        for (int c = 0; c < fftWidth; ++c) {
            double v = values[r * fftWidth + c];
            switch (image->depth) {
            case VEK_DEPTH_8U: ((uint8_t*)row)[c] = (uint8_t)fftSaturate(v, 0, 255); break;
            case VEK_DEPTH_16U: ((uint16_t*)row)[c] = (uint16_t)fftSaturate(v, 0, 65535); break;
            case VEK_DEPTH_16S:
                ((int16_t*)row)[c] = (int16_t)fftSaturate(v, -32768, 32767);
                break;
            case VEK_DEPTH_32S:
                ((int32_t*)row)[c] = (int32_t)fftSaturate(v, -2147483648.0, 2147483647.0);
                break;
            default: return 0;
            }
        }
    }
    return 1;
}

/* ---- Prepare handlers ---- */
static int fftPrepareNone(void) { return 1; }

/* The six-value sample of the data set; allocates nothing. */
static int fftPrepareStored(void)
{
    fftWidth = 6;
    fftHeight = 1;
    fftRandom = (float*)fftStoredVector;
    return 1;
}

static int fftPrepareRandom(void)
{
    int n = fftWidth * fftHeight;
    fftBlock = tstsbAllocate(4 * n);
    if (!fftBlock) return 0;
    fftRandom = fftBlock;
    fftInput = fftBlock + n;
    fftReference = fftBlock + 2 * n;
    fftLibrary = fftBlock + 3 * n;
    for (int i = 0; i < n; ++i) fftRandom[i] = (float)tstRand() / 32767;
    return 1;
}

/* ---- Run handlers: 1, or 0 when a conversion fails ---- */
static int fftRunNone(void) { return 1; }

static int fftRunForward(void)
{
    const FftFlagRow* row = &fftFlagTable[fftFlagRow];
    if (!fftImageToFloat(fftSrc, fftInput)) return 0;
    vekRealFft2D(fftSrc, fftDst, row->flags);
    if (!fftImageToFloat(fftDst, fftLibrary)) return 0;
    fftRefWidth = fftWidth;
    fftRefHeight = fftHeight;
    fft_ref_real_2d(fftInput, fftReference, fftDirection(row->flags));
    return 1;
}

static int fftRunCcs(void)
{
    const FftFlagRow* row = &fftFlagTable[fftFlagRow];
    int n = fftWidth * fftHeight;
    if (!fftImageToFloat(fftSrc, fftReference)) return 0;
    fftRefWidth = fftWidth;
    fftRefHeight = fftHeight;
    /* A spectrum the row's transform takes back to the source image. */
    if (row->flags & VEK_FFT_Forw) {
        fft_ref_real_2d(fftReference, fftInput, 0);
    } else {
        fft_ref_real_2d(fftReference, fftInput, 1);
        if (row->flags & VEK_FFT_NoScale)
            for (int i = 0; i < n; ++i) fftInput[i] = (float)(fftInput[i] / (double)n);
    }
    /* The reference starts from exactly the integers the library gets. */
    if (!fftFloatToImage(fftInput, fftDst) || !fftImageToFloat(fftDst, fftInput)) return 0;
    vekCcsFft2D(fftDst, fftSrc, row->flags);
    if (!fftImageToFloat(fftSrc, fftLibrary)) return 0;
    fft_ref_ccs_real_2d(fftInput, fftReference, fftDirection(row->flags));
    return 1;
}

static int fftRunBoth(void)
{
    const FftFlagRow* row = &fftFlagTable[fftFlagRow];
    if (row->flags & VEK_FFT_NoScale) return 0;
    if (!fftImageToFloat(fftSrc, fftReference)) return 0;
    for (int pass = 0; pass < fftPasses; ++pass) {
        vekRealFft2D(fftSrc, fftDst, row->flags);
        vekCcsFft2D(fftDst, fftSrc, row->inverseFlags);
    }
    return fftImageToFloat(fftSrc, fftLibrary);
}

typedef struct {
    FftHandler prepare;
    FftHandler run;
} FftOperation;

#define NOOP {fftPrepareNone, fftRunNone}
#define FORW {fftPrepareNone, fftRunForward}
#define CCS {fftPrepareNone, fftRunCcs}
static const FftOperation fftOperationTable[25] = {
    {fftPrepareStored, fftRunNone},
    NOOP, NOOP, NOOP, NOOP, NOOP,
    FORW, FORW, FORW, FORW, FORW,
    {fftPrepareRandom, fftRunForward},
    {fftPrepareStored, fftRunCcs},
    CCS, CCS, CCS, CCS, CCS, CCS, CCS, CCS, CCS, CCS,
    {fftPrepareRandom, fftRunCcs},
    {fftPrepareRandom, fftRunBoth},
};
#undef NOOP
#undef FORW
#undef CCS

/* ---- Images ---- */
static void fftFreeImages(void)
{
    if (fftSrc) vekDeallocate(fftSrc, VEK_IMAGE_ALL);
    if (fftDst) vekDeallocate(fftDst, VEK_IMAGE_ALL);
    fftSrc = fftDst = NULL;
}

static VekImage* fftCreateImage(int depth)
{
    VekImage* image = vekCreateImageHeader(1, 0, depth, "fft", "fft", fftOrder, VEK_ORIGIN_TL,
                                           VEK_ALIGN_QWORD, fftWidth, fftHeight, NULL, NULL,
                                           NULL, NULL);
    if (!image) return NULL;
    vekAllocateImage(image, 1, 0);
    if (!image->imageData) {
        vekDeallocate(image, VEK_IMAGE_ALL);
        return NULL;
    }
    return image;
}

/* 1 when both images are made and the source holds the amplitude-scaled
   random values. */
static int fftBuildImages(int srcDepth, int dstDepth)
{
    fftFreeImages();
    fftSrc = fftCreateImage(srcDepth);
    fftDst = fftSrc ? fftCreateImage(dstDepth) : NULL;
    if (!fftSrc || !fftDst) {
        fftFreeImages();
        return 0;
    }
    double top = srcDepth == VEK_DEPTH_8U ? 255 : 65535;
    for (int r = 0; r < fftHeight; ++r) {
        char* row = fftSrc->imageData + (int64_t)r * fftSrc->widthStep;
        for (int c = 0; c < fftWidth; ++c) {
            double v = fftAmplitude * (double)fftRandom[r * fftWidth + c];
            v = !(v > 0) ? 0 : v >= top ? top : trunc(v);
            if (srcDepth == VEK_DEPTH_8U) ((uint8_t*)row)[c] = (uint8_t)v;
            else ((uint16_t*)row)[c] = (uint16_t)v;
        }
    }
    return 1;
}

/* ---- Comparison ---- */
typedef struct {
    int sat;
    double averR, maxR, delta;
} FftMeasure;

/* 1 when the comparison has a result. */
static int fftCompare(const float* e, const float* g, int depth, FftMeasure* m)
{
    double lo = 0, hi = 0;
    switch (depth) {
    case VEK_DEPTH_8U: hi = 255; break;
    case VEK_DEPTH_16U: hi = 65535; break;
    case VEK_DEPTH_8S: lo = -128; hi = 127; break;
    case VEK_DEPTH_16S: lo = -32768; hi = 32767; break;
    case VEK_DEPTH_32S: lo = -2147483648.0; hi = 2147483647.0; break;
    }
    double maxE = 0, sumE2 = 0, sumD2 = 0;
    m->sat = 0;
    m->delta = 0;
    m->averR = 0;
    m->maxR = 0;
    for (int i = 0; i < fftWidth * fftHeight; ++i) {
        double ev = e[i];
        if (ev < lo || ev > hi) {
            m->sat++;
            continue;
        }
        double d = fabs(ev - g[i]);
        /* A NaN result counts as the largest deviation there is. */
        if (d != d) d = HUGE_VAL;
        if (fabs(ev) > maxE) maxE = fabs(ev);
        if (d > m->delta) m->delta = d;
        sumE2 += ev * ev;
        sumD2 += d * d;
    }
    if (maxE == 0) return 0;
    m->maxR = 100 * m->delta / maxE;
    if (sumD2 == 0) return 1;
    if (sumE2 == 0) return 0;
    m->averR = 100 * sqrt(sumD2 / sumE2);
    return 1;
}

/* ---- Row step ---- */
static int fftRowStep(void)
{
    const FftFlagRow* row = &fftFlagTable[fftFlagRow];
    const char* text = "ok";
    int flags = FFT_ROW_OUT;
    int verdict = 1;
    if (!fftOperationTable[fftMode == MODE_FORWARD ? 11 : fftMode == MODE_CCS ? 23 : 24].run())
        return fftMode == MODE_BOTH ? 0 : -1;
    int depth = fftMode == MODE_FORWARD ? fftDst->depth : fftSrc->depth;
    FftMeasure m;
    if (!fftCompare(fftReference, fftLibrary, depth, &m)) {
        text = "undef";
    } else if (fftMode == MODE_BOTH) {
        flags |= TW_SUM;
    } else {
        double criterion = fftUseMaxRel ? m.maxR : m.averR;
        double threshold = fftUseMaxRel ? fftMaxEps : fftAverEps;
        if (!(criterion <= threshold)) {
            verdict = 0;
            text = "low acc";
            flags = FFT_SUM_OUT;
        }
    }
    if ((flags & TW_SUM) && fftLegendDue) {
        fftWriteLegend(TW_RUN | TW_SUM);
        fftLegendDue = 0;
    }
    if (!fftSilence) fftWriteLegend(FFT_ROW_OUT);
    const VekImage* in = fftMode == MODE_FORWARD ? fftSrc : fftDst;
    const VekImage* out = fftMode == MODE_FORWARD ? fftDst : fftSrc;
    tstWrite(flags, " %3s %3s %5d %5s %-20s %-4d %6.2f%c %6.2f%c %6.2f %7s\n", fftDepthName(in),
             fftDepthName(out), fftAmplitude,
             fftOrder == VEK_DATA_ORDER_PLANE ? "plane" : "pixel", row->name, m.sat, m.averR,
             '%', m.maxR, '%', m.delta, text);
    if (!fftSilence) {
        if (fftMode != MODE_BOTH) tstWrite(FFT_ROW_OUT, "\n    source ");
        tstWrite(FFT_ROW_OUT, "  expected     result  delta  row  col\n");
        for (int r = 0; r < fftHeight; ++r)
            for (int c = 0; c < fftWidth; ++c) {
                int i = r * fftWidth + c;
                if (fftMode != MODE_BOTH) tstWrite(FFT_ROW_OUT, "%10.0f ", fftInput[i]);
                tstWrite(FFT_ROW_OUT, "%10.2f ", fftReference[i]);
                tstWrite(FFT_ROW_OUT, "%10.0f %6.2f %4d %4d\n", fftLibrary[i],
                         fabs(fftReference[i] - fftLibrary[i]), r, c);
            }
        tstWrite(FFT_ROW_OUT, "\n\n\n");
    }
    return verdict;
}

/* ---- Driver ---- */
/* The amplitude of a source depth; a negative one is taken as its
   magnitude. One past the depth's largest value is refused at its
   question: it saturates the source, and from about 32767 times that value
   on a 16U source is one value throughout, whose spectrum past the 16S
   destination's range is 0 at the library and the reference's rounding
   noise beside it (a relative error of 100%). */
static int fftReadAmplitude(const FftDepth* src)
{
    const int top = src->depth == VEK_DEPTH_8U ? 255 : 65535;
    for (int tries = 0;;) {
        int typed;
        if (!tstReadInt(&typed, "&Amplitude", src->depth == VEK_DEPTH_8U ? "255" : "1000",
                        "Max amplitude of input image"))
            return 0;
        fftAmplitude = typed < 0 ? tvekNegate(typed) : typed;
        if (fftAmplitude <= top) return 1;
        tstPrintf("?-w-TST-Read: Amplitude=%d is refused: an amplitude's magnitude is at"
                  " most %d, the largest value of the %s source\n",
                  typed, top, src->name);
        if (!tstReadRetry(&tries, "&Amplitude")) return 0;
    }
}

static int fftDriver(int row, int mode)
{
    fftMode = mode;
    if (!fftOperationTable[row].prepare()) return TST_UNDEF;
    if (mode == MODE_BOTH)
        tstWrite(FFT_SUM_OUT, " Size: %dx%d, number of passes: %d\n", fftHeight,
                 fftWidth, fftPasses);
    else
        tstWrite(FFT_SUM_OUT,
                 " Size: %dx%d, criterion of accuracy: %s\naccuracy: %6.2f%c\n", fftHeight,
                 fftWidth,
                 fftUseMaxRel ? "max relative error" : "relative root-mean-square error",
                 fftUseMaxRel ? fftMaxEps : fftAverEps, '%');
    int verdict = 1;
    int stop = 0;
    for (int d = 2; d < 4 && !stop; ++d) {
        for (int s = 0; s < 2 && !stop; ++s) {
            const FftDepth* src = &fftDepthTable[s];
            tstWrite(TW_RUN | TW_CON, "\nDepth: %s\n", src->name);
            if (!fftReadAmplitude(src)) {
                verdict = TST_UNDEF;
                stop = 1;
                break;
            }
            if (fftSilence) fftWriteLegend(TW_RUN | TW_CON);
            for (int o = 0; o < 2 && !stop; ++o) {
                fftOrder = o == 0 ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL;
                for (fftFlagRow = 0; fftFlagRow < 9; ++fftFlagRow) {
                    if (!fftBuildImages(src->depth, fftDepthTable[d].depth)) {
                        verdict = TST_UNDEF;
                        break;
                    }
                    int r = fftRowStep();
                    if (r < 0) {
                        verdict = TST_UNDEF;
                        stop = 1;
                        break;
                    }
                    if (r == 0 && verdict == 1) verdict = 0;
                }
            }
        }
    }
    fftBlock = (float*)tstFree(fftBlock);
    fftRandom = fftInput = fftReference = fftLibrary = NULL;
    fftFreeImages();
    if (mode == MODE_BOTH && verdict != TST_UNDEF) return tstSetResult(TST_OK, "successfull");
    return tstSetResult(verdict, "successfull");
}

/* ---- Bodies ---- */
/* The four float arrays of fftPrepareRandom hold at most this many values
   each, so that an int counts their bytes. */
#define FFT_MOST_VALUES (INT32_MAX / 16)

/* A side below 1 is taken as 1; a side whose arrays (with the other side)
   would pass what an int counts is refused at its question. */
static int fftReadSize(void)
{
    char rule[160];
    snprintf(rule, sizeof rule,
             "this test keeps four float arrays of Width x Height values, at most %d each",
             FFT_MOST_VALUES);
    if (!tstReadWithin(&fftWidth, "&Width", "8", "Width of input image", INT_MIN,
                       FFT_MOST_VALUES, rule))
        return 0;
    if (fftWidth < 1) fftWidth = 1;
    snprintf(rule, sizeof rule,
             "this test keeps four float arrays of Width x Height values, at most %d each,"
             " and Width is %d",
             FFT_MOST_VALUES, fftWidth);
    if (!tstReadWithin(&fftHeight, "&Height", "8", "Height of input image", INT_MIN,
                       FFT_MOST_VALUES / fftWidth, rule))
        return 0;
    if (fftHeight < 1) fftHeight = 1;
    return 1;
}

/* A threshold of the relative error in percent: one of 0 or below (or not
   a number) is refused at its question, since the library's results are
   whole numbers and the reference's are not, so no row would pass. */
static int fftReadThreshold(double* eps, const char* name, const char* def, const char* help)
{
    for (int tries = 0;;) {
        if (!tstReadDouble(eps, name, def, help)) return 0;
        if (*eps > 0) return 1;
        tstPrintf("?-w-TST-Read: %s=%g is refused: the accuracy is a relative error above 0%%,"
                  " as the library's results are whole numbers\n",
                  name + 1, *eps);
        if (!tstReadRetry(&tries, name)) return 0;
    }
}

static int fftReadCriterion(void)
{
    if (!tstReadSelect(&fftSilence, "&Y_Silence", "/N/Y", "Y", "Y - silence mode") ||
        !tstReadSelect(&fftUseMaxRel, "&Y_MaxRelErr", "/N/Y", "N",
                       "Y - use max relative error; N - use relative root-mean-square error"))
        return 0;
    if (fftUseMaxRel)
        return fftReadThreshold(&fftMaxEps, "&MaxEps", "2",
                                "Max relative accuracy of comparing result and sample (%)");
    return fftReadThreshold(&fftAverEps, "&AverEps", "4",
                            "Average relative accuracy of comparing result and sample (%)");
}

TST_BODY_LINE(t_FFT_random);
/* vekRealFft2D on random images against the reference forward DFT. */
static int t_FFT_random(void)
{
    if (!fftReadSize()) return TST_UNDEF;
    fftLegendDue = 1;
    if (!fftReadCriterion()) return TST_UNDEF;
    return fftDriver(11, MODE_FORWARD);
}

TST_BODY_LINE(t_CCS_random);
/* vekCcsFft2D from packed spectra of random images against the reference
   inverse DFT. */
static int t_CCS_random(void)
{
    if (!fftReadSize()) return TST_UNDEF;
    fftLegendDue = 1;
    if (!fftReadCriterion()) return TST_UNDEF;
    return fftDriver(23, MODE_CCS);
}

TST_BODY_LINE(t_Both_random);
/* vekRealFft2D and vekCcsFft2D chained, measured against the source image;
   the figures are reported, never judged. */
static int t_Both_random(void)
{
    if (!fftReadSize()) return TST_UNDEF;
    fftLegendDue = 1;
    if (!tstReadSelect(&fftSilence, "&Y_Silence", "/N/Y", "Y", "Y - silence mode") ||
        !tstReadInt(&fftPasses, "&NumPassBoth", "1", "Number of passes"))
        return TST_UNDEF;
    return fftDriver(24, MODE_BOTH);
}

static void tstRegFFTRandom(void)
{
    tstRegisterTest("vekRealFft2D", "Function algorithm test", "Algorithm", t_FFT_random,
                    "t_FFT_random", __FILE__, t_FFT_randomLine);
}

static void tstRegCCSRandom(void)
{
    tstRegisterTest("vekCcsFft2D", "Function algorithm test", "Algorithm", t_CCS_random,
                    "t_CCS_random", __FILE__, t_CCS_randomLine);
}

static void tstRegBothRandom(void)
{
    tstRegisterTest("vekRealFft2D, vekCcsFft2D", "Function algorithm test", "Accuracy",
                    t_Both_random, "t_Both_random", __FILE__, t_Both_randomLine);
}

void tstRegCfafft2d(void)
{
    tstRegFFTRandom();
    tstRegCCSRandom();
    tstRegBothRandom();
}
