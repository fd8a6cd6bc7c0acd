/*
 * cvanoise.cpp - eleven Algorithm tests of the library's noise generator.
 *
 * Every test walks over generated data sets that vary shape, ROI, data
 * order, mask, tiling and depth, fills each set's image through
 * vekNoiseImage and judges the values by a statistic with fixed bounds:
 * first matches, moments, chi-square, a pi estimate, overlapping pairs and
 * serial correlation. The library's seed comes from the suite's generator,
 * so a run with a given "seed" and "setNumber" hands the library the same
 * seeds again.
 *
 * The statistics read the values in walk order: inside the ROI (clipped to
 * the image), the channel of interest or every channel but the alpha
 * channel (taken to be the last one), pixel order row by row, pixel by
 * pixel, channel by channel; plane order plane by plane, row by row. The
 * mask selects every element, so every walked value is a sample.
 */
#include "tst.h"
#include "tstrand.h"
#include "cm_tile.h"
#include "cvanoise.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

int cvRandUniFirstMatch(void);
int cvRandGaussFirstMatch(void);
int cvRandUniMu(void);
int cvRandGaussMu(void);
int cvRandUniMuRand(void);
int cvRandGaussMuRand(void);
int cvRandUniChi2Percent(void);
int cvRandGaussChi2Percent(void);
int cvRandUniPi(void);
int cvRandUniOverlap(void);
int cvRandUniSerialCorr(void);

void tstRegCvanoise(void)
{
    cvRandUniFirstMatch();
    cvRandGaussFirstMatch();
    cvRandUniMu();
    cvRandGaussMu();
    cvRandUniMuRand();
    cvRandGaussMuRand();
    cvRandUniChi2Percent();
    cvRandGaussChi2Percent();
    cvRandUniPi();
    cvRandUniOverlap();
    cvRandUniSerialCorr();
}

/* Output targets: the run's lines, and the lines of the result box. */
#define OUT_RUN (TW_RUN | TW_CON | TW_LST)
#define OUT_BOX (TW_RUN | TW_SUM)

/* Image kinds of cvRandSetImage. */
#define KIND_MOMENTS 1   /* six depths, small shapes */
#define KIND_PAIRS   2   /* 16u, 16s, 32f, 32s, large shapes */
#define KIND_MATCH   4   /* 32f only, small shapes */
#define KIND_GAUSS   8   /* 16u, 16s, 32f, 32s, small shapes */

/* 32f stands before 32s. */
static const int noiseDepths[6] = {
    VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32F,
    VEK_DEPTH_32S
};

typedef struct {
    int channels;
    int alpha;
    int align;
    int width;
    int height;
} NoiseShape;

/* Every small shape gives 16,384 values without ROI, every large one
   2,097,152 with or without. */
static const NoiseShape smallShapes[3] = {
    { 1, 0, 4, 8, 2048 }, { 4, 0, 8, 16, 256 }, { 5, 5, 4, 32, 128 }
};
static const NoiseShape largeShapes[3] = {
    { 1, 0, 4, 2048, 1024 }, { 4, 0, 8, 1024, 512 }, { 3, 3, 4, 1024, 1024 }
};

static int setCount(int kind)
{
    switch (kind) {
    case KIND_MOMENTS: return 288;
    case KIND_MATCH:   return 48;
    }
    return 192;
}

/* ---- Images ----------------------------------------------------------------- */

/* The set's zero-filled image (tiled for sets with the tiling bit), or NULL
   when anything could not be made. */
VekImage* cvRandSetImage(int set, int* depthIndex, int kind)
{
    int shape = set % 3;
    int withRoi = (set / 3) % 2;
    int order = (set / 6) % 2;
    int withMask = (set / 12) % 2;
    int tiled = (set / 24) % 2;
    int index = set / 48 + (kind == KIND_PAIRS || kind == KIND_GAUSS ? 2 : 0);
    if (index > 5) return NULL;
    int depth = kind == KIND_MATCH ? VEK_DEPTH_32F : noiseDepths[index];
    if (kind != KIND_MATCH) *depthIndex = index;

    const NoiseShape* s = kind == KIND_PAIRS ? &largeShapes[shape] : &smallShapes[shape];
    int width = s->width + (kind == KIND_PAIRS && withRoi ? 1 : 0);

    VekImage* image = vekCreateImageHeader(s->channels, s->alpha, depth, "RGBA", "RGBA",
                                           order, VEK_ORIGIN_TL, s->align, width,
                                           s->height, NULL, NULL, NULL, NULL);
    if (!image) return NULL;
    VekImage* mask = NULL;
    VekROI* roi = NULL;
    bool ok = true;
    if (withMask) {
        mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", order,
                                    VEK_ORIGIN_TL, s->align, width, s->height,
                                    NULL, NULL, NULL, NULL);
        if (mask) vekAllocateImage(mask, 1, -1);
        ok = mask && mask->imageData;
    }
    if (ok && withRoi) {
        roi = vekCreateROI(0, 0, 0, width - 1, s->height);
        ok = roi != NULL;
    }
    if (ok) {
        if (depth == VEK_DEPTH_32F)
            vekAllocateImageFP(image, 1, 0.0f);
        else
            vekAllocateImage(image, 1, 0);
        ok = image->imageData != NULL;
    }
    if (!ok) {
        if (mask) vekDeallocate(mask, VEK_IMAGE_ALL);
        if (roi) vekDeleteROI(roi);
        vekDeallocate(image, VEK_IMAGE_ALL);
        return NULL;
    }
    image->roi = roi;
    image->maskROI = mask;
    if (!tiled) return image;

    VekImage* tiledImage = tvekCreateTiledImage(image, NULL, 8, 8);
    vekDeallocate(image, VEK_IMAGE_ALL);
    return tiledImage;
}

/* The image itself when plain; else a plain copy, the tiled one freed. */
VekImage* cvRandPlainImage(VekImage* image)
{
    if (!image || !image->tileInfo) return image;
    VekImage* plain = tvekCreateNonTiledImage(image);
    tvekDeallocateImage(image, VEK_IMAGE_ALL);
    return plain;
}

/* ---- The value walk --------------------------------------------------------- */

static int bytesOf(int depth)
{
    return (int)(((unsigned)depth & 0x7FFFFFFFu) / 8);
}

/* Clipped ROI width and rows, channels walked; the first value's address. */
const char* cvRandWalkStart(const VekImage* image, int* width, int* rows, int* channels)
{
    int bytes = bytesOf(image->depth);
    int x = 0, y = 0, coi = 0;
    *width = image->width;
    *rows = image->height;
    *channels = image->nChannels - (image->alphaChannel > 0 ? 1 : 0);
    if (image->roi) {
        x = image->roi->xOffset;
        y = image->roi->yOffset;
        coi = image->roi->coi;
        *width = image->roi->width < image->width - x ? image->roi->width : image->width - x;
        *rows = image->roi->height < image->height - y ? image->roi->height : image->height - y;
        if (*width < 0) *width = 0;
        if (*rows < 0) *rows = 0;
        if (coi > 0) *channels = 1;
    }
    int channel = coi > 0 ? coi - 1 : 0;
    const char* at = image->imageData + (ptrdiff_t)y * image->widthStep;
    if (image->dataOrder == VEK_DATA_ORDER_PIXEL)
        at += ((ptrdiff_t)x * image->nChannels + channel) * bytes;
    else
        at += (ptrdiff_t)channel * image->height * image->widthStep + (ptrdiff_t)x * bytes;
    return at;
}

/* The walk as three nested runs: inner values valueStep apart, then
   innerStep; middle runs, then middleStep; outer runs. Steps in bytes. */
const char* cvRandWalk(const VekImage* image, int* inner, int* valueStep, int* middle,
                       int* innerStep, int* outer, int* middleStep)
{
    int width, rows, channels;
    const char* at = cvRandWalkStart(image, &width, &rows, &channels);
    int bytes = bytesOf(image->depth);
    *valueStep = bytes;
    if (image->dataOrder == VEK_DATA_ORDER_PIXEL) {
        *inner = channels;
        *innerStep = (image->nChannels - channels) * bytes;
        *middle = width;
        *middleStep = image->widthStep - width * image->nChannels * bytes;
        *outer = rows;
    } else {
        *inner = width;
        *innerStep = image->widthStep - width * bytes;
        *middle = rows;
        *middleStep = (image->height - rows) * image->widthStep;
        *outer = channels;
    }
    if (*inner <= 0 || *middle <= 0) *outer = 0;
    return at;
}

double cvRandValue(const void* at, int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U:  return *(const uint8_t*)at;
    case VEK_DEPTH_8S:  return *(const int8_t*)at;
    case VEK_DEPTH_16U: return *(const uint16_t*)at;
    case VEK_DEPTH_16S: return *(const int16_t*)at;
    case VEK_DEPTH_32S: return *(const int32_t*)at;
    case VEK_DEPTH_32F: return *(const float*)at;
    }
    return 0.0;
}

template <class T, class F>
static long walkAs(const VekImage* image, F&& f)
{
    int inner, valueStep, middle, innerStep, outer, middleStep;
    const char* at = cvRandWalk(image, &inner, &valueStep, &middle, &innerStep, &outer,
                                &middleStep);
    long count = 0;
    for (int o = 0; o < outer; ++o) {
        for (int m = 0; m < middle; ++m) {
            for (int i = 0; i < inner; ++i) {
                T v;
                memcpy(&v, at, sizeof v);
                f((double)v);
                at += valueStep;
                ++count;
            }
            at += innerStep;
        }
        at += middleStep;
    }
    return count;
}

/* Calls f(value) for every walked value in order; the number of values. */
template <class F>
static long walkValues(const VekImage* image, F&& f)
{
    switch (image->depth) {
    case VEK_DEPTH_8U:  return walkAs<uint8_t>(image, f);
    case VEK_DEPTH_8S:  return walkAs<int8_t>(image, f);
    case VEK_DEPTH_16U: return walkAs<uint16_t>(image, f);
    case VEK_DEPTH_16S: return walkAs<int16_t>(image, f);
    case VEK_DEPTH_32S: return walkAs<int32_t>(image, f);
    case VEK_DEPTH_32F: return walkAs<float>(image, f);
    }
    return 0;
}

/* ---- Frame: parameters, sets, fail list, result ----------------------------- */

#define MAX_FAILS 10

typedef struct {
    int first;         /* sets first..last run, counted from 0 */
    int last;
    int single;        /* one set was asked for: detail lines are written */
    int result;
    int fails[MAX_FAILS];
    int failCount;
} NoiseRun;

/* Reads "&setNumber" and "&seed". 0 when the body is to return -1. */
static int readParameters(int kind, NoiseRun* run, int* seed)
{
    int setNumber = 0;
    *seed = 0;
    if (!tstReadInt(&setNumber, "&setNumber", "0", "Number of input data set (0 - All)"))
        return 0;
    if (!tstReadInt(seed, "&seed", "0", "Number for installation a random starting point"))
        return 0;
    int count = setCount(kind);
    if ((unsigned)setNumber > (unsigned)count) return 0;
    run->single = setNumber != 0;
    run->first = setNumber ? setNumber - 1 : 0;
    run->last = setNumber ? setNumber - 1 : count - 1;
    run->result = TST_OK;
    run->failCount = 0;
    return 1;
}

static void seedRun(int seed)
{
    if (seed == 0) seed = (int)(time(NULL) & 0xFFFF);
    tstSrand((unsigned)seed);
    tstWrite(OUT_RUN | TW_SUM, "Number for installation a random starting point - %d\n",
             seed);
}

/* Reads the parameters and seeds the generator. 0 when the body is to
   return -1. */
static int startRun(int kind, NoiseRun* run)
{
    int seed;
    if (!readParameters(kind, run, &seed)) return 0;
    seedRun(seed);
    return 1;
}

static void setLine(int set)
{
    tstWrite(OUT_RUN, "set%03d\t", set + 1);
}

/* Records a failing set (or check of a set) with its detail line; a set
   already last in the list is not listed again. 1 when the list is full and
   the walk over the sets ends. */
static int failSet(NoiseRun* run, int set, const char* detail)
{
    tstWrite(OUT_RUN, "\nError !!!\n");
    if (run->single) tstWrite(OUT_RUN, "%s", detail);
    run->result = TST_FAIL;
    if (run->failCount == 0 || run->fails[run->failCount - 1] != set + 1)
        run->fails[run->failCount++] = set + 1;
    return run->failCount >= MAX_FAILS;
}

/* Ends the run's line and lists the failing sets in the result box. */
static void listFails(const NoiseRun* run)
{
    tstWrite(OUT_RUN, "\n");
    if (run->failCount > 0) {
        tstWrite(OUT_BOX, "Fail sets:\n");
        for (int i = 0; i < run->failCount; ++i)
            tstWrite(OUT_BOX, "   set%03d\n", run->fails[i]);
    }
}

static int runResult(const NoiseRun* run)
{
    return tstSetResult(run->result, run->result == TST_OK ? "Test successful"
                                                           : "Test failed");
}

static int finishRun(const NoiseRun* run)
{
    listFails(run);
    return runResult(run);
}

static int outOfMemory(void)
{
    return tstSetResult(TST_FAIL, "Out of memory.");
}

/* A bound is kept only by a number: a NaN fails the check. */
static bool outside(double value, double expected, double bound)
{
    return !(fabs(value - expected) <= bound);
}

/* Initialises param for the set's image and gives the normalisation
   u = (v - c) / d. */
typedef void (*NoiseInit)(VekNoiseParam* param, int depth, double* c, double* d);

/* The set's image filled with noise and made plain; NULL when it could not
   be made. zero sets every value to 0 before the noise. */
static VekImage* noisyImage(int set, int kind, bool zero, NoiseInit init, double* c,
                            double* d)
{
    int index = 4;
    VekImage* image = cvRandSetImage(set, &index, kind);
    if (!image) return NULL;
    if (zero) tvekSetImage(image, 0.0);
    VekNoiseParam param;
    memset(&param, 0, sizeof param);
    init(&param, kind == KIND_MATCH ? VEK_DEPTH_32F : noiseDepths[index], c, d);
    vekNoiseImage(image, &param);
    return cvRandPlainImage(image);
}

/* Normal noise of the given mean and standard deviation, a float one for
   32f; the normalisation is c = mean, d = sd. */
static void gaussianInit(VekNoiseParam* param, int depth, double mean, double sd, double* c,
                         double* d)
{
    if (depth == VEK_DEPTH_32F)
        vekNoiseGaussianInitFP(param, (unsigned)tstRand(), (float)mean, (float)sd);
    else
        vekNoiseGaussianInit(param, (unsigned)tstRand(), (int)mean, (int)sd);
    *c = mean;
    *d = sd;
}

/* Uniform noise over the depth's whole range. */
static void initFullUniform(VekNoiseParam* param, int depth, double* c, double* d)
{
    switch (depth) {
    case VEK_DEPTH_8U:
        vekNoiseUniformInit(param, (unsigned)tstRand(), 0, 255);
        *c = 0; *d = 255;
        break;
    case VEK_DEPTH_8S:
        vekNoiseUniformInit(param, (unsigned)tstRand(), -128, 127);
        *c = -128; *d = 255;
        break;
    case VEK_DEPTH_16U:
        vekNoiseUniformInit(param, (unsigned)tstRand(), 0, 65535);
        *c = 0; *d = 65535;
        break;
    case VEK_DEPTH_16S:
        vekNoiseUniformInit(param, (unsigned)tstRand(), -32768, 32767);
        *c = -32768; *d = 65535;
        break;
    case VEK_DEPTH_32S:
        vekNoiseUniformInit(param, (unsigned)tstRand(), INT32_MIN, INT32_MAX);
        *c = -2147483648.0; *d = 4294967295.0;
        break;
    default:
        vekNoiseUniformInitFP(param, (unsigned)tstRand(), 0.0f, 1.0f);
        *c = 0; *d = 1;
        break;
    }
}

/* ---- First match ------------------------------------------------------------ */

/* Walk position of the first later value equal to the first one (as a
   32-bit float), or 0. */
int cvRandFirstMatchIndex(VekImage* image)
{
    float reference = 0.0f;
    long position = 0;
    int match = 0;
    walkValues(image, [&](double v) {
        if (position == 0)
            reference = (float)v;
        else if (match == 0 && (float)v == reference)
            match = (int)position;
        ++position;
    });
    return match;
}

static void initMatchUniform(VekNoiseParam* param, int, double*, double*)
{
    vekNoiseUniformInitFP(param, (unsigned)tstRand(), 0.0f, 1.0f);
}

static void initMatchGauss(VekNoiseParam* param, int, double*, double*)
{
    vekNoiseGaussianInitFP(param, (unsigned)tstRand(), 0.0f, 1.0f);
}

static int firstMatchTest(NoiseInit init)
{
    NoiseRun run;
    if (!startRun(KIND_MATCH, &run)) return TST_UNDEF;
    for (int set = run.first; set <= run.last; ++set) {
        setLine(set);
        int matches = 0;
        for (int trial = 0; trial < 4; ++trial) {
            double c, d;
            VekImage* image = noisyImage(set, KIND_MATCH, false, init, &c, &d);
            if (!image) return outOfMemory();
            if (cvRandFirstMatchIndex(image) != 0) ++matches;
            tvekDeleteImage(image);
        }
        if (matches > 2) {
            char detail[64];
            snprintf(detail, sizeof detail, "Match in %d cases from %d\n", matches, 4);
            if (failSet(&run, set, detail)) break;
        }
    }
    return finishRun(&run);
}

TST_BODY_LINE(cvRandUniFirstMatch);
/* Finds first match of value in series of pseudorandom numbers. */
int cvRandUniFirstMatch(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Finds first match of value in series of pseudorandom numbers",
                         "Algorithm", cvRandUniFirstMatch, "cvRandUniFirstMatch",
                         __FILE__, cvRandUniFirstMatchLine))
        return TST_UNDEF;
    return firstMatchTest(initMatchUniform);
}

TST_BODY_LINE(cvRandGaussFirstMatch);
/* Finds first match of value in series of pseudorandom numbers. */
int cvRandGaussFirstMatch(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Finds first match of value in series of pseudorandom numbers",
                         "Algorithm", cvRandGaussFirstMatch, "cvRandGaussFirstMatch",
                         __FILE__, cvRandGaussFirstMatchLine))
        return TST_UNDEF;
    return firstMatchTest(initMatchGauss);
}

/* ---- Moments ---------------------------------------------------------------- */

/* Mean over the walk of ((v - c) / d - b) to the power p. */
double cvRandMoment(VekImage* image, int p, double b, double c, double d)
{
    double sum = 0.0;
    long n = walkValues(image, [&](double v) {
        double x = (v - c) / d - b;
        double power = 1.0;
        for (int k = 0; k < p; ++k) power *= x;
        sum += power;
    });
    return sum / (double)n;
}

typedef struct {
    double expected[4];   /* mean, second, fourth, sixth central moment */
    double bound[4];
    int orders;           /* 3 without the sixth moment */
} MomentBounds;

static const MomentBounds uniformFixed = {
    { 0.5, 0.0833333, 0.0125, 0 }, { 0.015, 0.003333332, 0.00075, 0 }, 3
};
static const MomentBounds uniformRandom = {
    { 0.5, 0.0833333, 0.0125, 0 }, { 0.05, 0.00833333, 0.0012500000000000002, 0 }, 3
};
static const MomentBounds normal = {
    { 0, 1, 3, 15 }, { 0.1, 0.2, 0.8999999999999999, 6 }, 4
};

static void initGaussFixed(VekNoiseParam* param, int depth, double* c, double* d)
{
    double mean = 0, sd = 30;
    switch (depth) {
    case VEK_DEPTH_8U:  mean = 127;   sd = 30; break;
    case VEK_DEPTH_8S:  mean = 0;     sd = 30; break;
    case VEK_DEPTH_16U: mean = 32767; sd = 7740; break;
    case VEK_DEPTH_16S: mean = 0;     sd = 7740; break;
    case VEK_DEPTH_32S: mean = 0;     sd = 507319548; break;
    default:            mean = 0.0;   sd = 120.0; break;
    }
    gaussianInit(param, depth, mean, sd, c, d);
}

static void initUniformRandom(VekNoiseParam* param, int depth, double* c, double* d)
{
    double r1 = tstRand();
    double r2 = tstRand();
    double lo, hi;
    if (depth == VEK_DEPTH_32F) {
        lo = r1 * 100 / 32767;
        hi = lo + 1 + r2 * 100 / 32767;
        vekNoiseUniformInitFP(param, (unsigned)tstRand(), (float)lo, (float)hi);
    } else {
        double range = 255, shift = 0;
        switch (depth) {
        case VEK_DEPTH_8S:  range = 255;        shift = 0.5; break;
        case VEK_DEPTH_16U: range = 65535;      shift = 0; break;
        case VEK_DEPTH_16S: range = 65535;      shift = 0.5; break;
        case VEK_DEPTH_32S: range = 4294967295.0; shift = 0.5; break;
        }
        lo = (r1 / 32767) * (range / 2) - shift * range;
        hi = (r2 / 32767) * (range / 2) + range / 2 + fabs(lo);
        if (hi > range - shift * range) hi = range - shift * range;
        vekNoiseUniformInit(param, (unsigned)tstRand(), (int)lo, (int)hi);
    }
    *c = lo;
    *d = hi - lo;
}

static void initGaussRandom(VekNoiseParam* param, int depth, double* c, double* d)
{
    double range = 1000, base = 0;
    switch (depth) {
    case VEK_DEPTH_8U:  range = 255;          base = 0; break;
    case VEK_DEPTH_8S:  range = 255;          base = -128; break;
    case VEK_DEPTH_16U: range = 65535;        base = 0; break;
    case VEK_DEPTH_16S: range = 65535;        base = -32768; break;
    case VEK_DEPTH_32S: range = 4294967295.0; base = -2147483648.0; break;
    }
    double r1 = tstRand();
    double r2 = tstRand();
    double k = range * 0.5 / 6;
    double mean = (r1 / 16383.5 - 1) * k + range * 0.5 + base;
    double sd = (r2 / 32767) * k + k;
    gaussianInit(param, depth, mean, sd, c, d);
}

static int momentTest(NoiseInit init, const MomentBounds* bounds)
{
    static const char* const labels[4] = { "Mean", "Mu2", "Mu4", "Mu6" };
    NoiseRun run;
    if (!startRun(KIND_MOMENTS, &run)) return TST_UNDEF;
    bool full = false;
    for (int set = run.first; set <= run.last && !full; ++set) {
        setLine(set);
        double c, d;
        VekImage* image = noisyImage(set, KIND_MOMENTS, false, init, &c, &d);
        if (!image) return outOfMemory();
        double mean = cvRandMoment(image, 1, 0, c, d);
        for (int k = 0; k < bounds->orders && !full; ++k) {
            double value = k == 0 ? mean : cvRandMoment(image, 2 * k, mean, c, d);
            if (!outside(value, bounds->expected[k], bounds->bound[k])) continue;
            char detail[96];
            snprintf(detail, sizeof detail, "%s: true=%.5f false=%.5f\n", labels[k],
                     bounds->expected[k], value);
            full = failSet(&run, set, detail);
        }
        tvekDeleteImage(image);
    }
    return finishRun(&run);
}

TST_BODY_LINE(cvRandUniMu);
/* Checks the moments of uniform distribution. */
int cvRandUniMu(void)
{
    if (!tstRegisterTest("vekNoiseImage", "Checks the moments of uniform distribution",
                         "Algorithm", cvRandUniMu, "cvRandUniMu", __FILE__, cvRandUniMuLine))
        return TST_UNDEF;
    return momentTest(initFullUniform, &uniformFixed);
}

TST_BODY_LINE(cvRandGaussMu);
/* Checks the moments of normal distribution. */
int cvRandGaussMu(void)
{
    if (!tstRegisterTest("vekNoiseImage", "Checks the moments of normal distribution",
                         "Algorithm", cvRandGaussMu, "cvRandGaussMu", __FILE__, cvRandGaussMuLine))
        return TST_UNDEF;
    return momentTest(initGaussFixed, &normal);
}

TST_BODY_LINE(cvRandUniMuRand);
/* Checks the moments of uniform distribution U[rand, rand). */
int cvRandUniMuRand(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Checks the moments of uniform distribution U[rand, rand)",
                         "Algorithm", cvRandUniMuRand, "cvRandUniMuRand", __FILE__,
                         cvRandUniMuRandLine))
        return TST_UNDEF;
    return momentTest(initUniformRandom, &uniformRandom);
}

TST_BODY_LINE(cvRandGaussMuRand);
/* Checks the moments of normal distribution N[rand, rand). */
int cvRandGaussMuRand(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Checks the moments of normal distribution N[rand, rand)",
                         "Algorithm", cvRandGaussMuRand, "cvRandGaussMuRand", __FILE__,
                         cvRandGaussMuRandLine))
        return TST_UNDEF;
    return momentTest(initGaussRandom, &normal);
}

/* ---- Chi-square ------------------------------------------------------------- */

#define CHI2_LOW  29.72
#define CHI2_HIGH 76.11

/* 51 equal bins over [c, c + d); a value at or above the top falls in no
   bin but still counts in N. */
double cvRandChi2Uni(VekImage* image, double d, double c)
{
    const int bins = 51;
    double bound[bins + 1];
    long count[bins + 1] = { 0 };
    for (int q = 1; q <= bins; ++q) bound[q] = q * d / bins + c;
    long n = walkValues(image, [&](double v) {
        if (!(v < bound[bins])) return;
        /* A first guess, then the exact bin: the first bound above v. */
        double guess = (v - c) * bins / d + 1;
        int q = guess < 1 ? 1 : guess > bins ? bins : (int)guess;
        while (q < bins && !(v < bound[q])) ++q;
        while (q > 1 && v < bound[q - 1]) --q;
        ++count[q];
    });
    double expected = (double)n / bins;
    double x = 0.0;
    for (int q = 1; q <= bins; ++q)
        x += (count[q] - expected) * (count[q] - expected) / expected;
    return x;
}

/* 53 bins over mean +- 4 sd against a normal curve fitted to the binned
   values. */
double cvRandChi2Gauss(VekImage* image, double sd, double mean)
{
    const int bins = 53;
    double h = 8.0 / bins;
    double w = sd * h;
    double e = mean - 4 * sd;
    double edge[bins + 1];
    long count[bins] = { 0 };
    for (int q = 0; q <= bins; ++q) edge[q] = e + q * w;
    long n = 0;
    walkValues(image, [&](double v) {
        if (!(v >= edge[0] && v < edge[bins])) return;
        double guess = (v - e) / w;
        int q = guess < 0 ? 0 : guess > bins - 1 ? bins - 1 : (int)guess;
        while (q < bins - 1 && !(v < edge[q + 1])) ++q;
        while (q > 0 && v < edge[q]) --q;
        ++count[q];
        ++n;
    });
    double sum = 0, sumSq = 0;
    for (int q = 0; q < bins; ++q) {
        double x = -4 + h / 2 + q * h;
        sum += count[q] * x;
        sumSq += count[q] * x * x;
    }
    double m = sum / n;
    double var = (sumSq - sum * sum / n) / n;
    double chi = 0.0;
    for (int q = 0; q < bins; ++q) {
        double x = -4 + h / 2 + q * h;
        double ex = exp(-0.5 * (x - m) * (x - m) / var) * h * n / 2.5066;
        /* A NaN or a count beyond int cannot stand for a bin. */
        if (!(ex > 3)) continue;
        int expected = ex < 2147483647.0 ? (int)ex : 2147483647;
        if (expected <= 3) continue;
        chi += (count[q] - expected) * (double)(count[q] - expected) / expected;
    }
    return chi;
}

static void initChi2Uniform(VekNoiseParam* param, int depth, double* c, double* d)
{
    if (depth == VEK_DEPTH_32F) {
        vekNoiseUniformInitFP(param, (unsigned)tstRand(), 0.0f, 4080.0f);
        *c = 0;
        *d = 4080;
    } else {
        initFullUniform(param, depth, c, d);
    }
}

static void initChi2Gauss(VekNoiseParam* param, int depth, double* c, double* d)
{
    double mean = 0, sd = 120.0;
    switch (depth) {
    case VEK_DEPTH_16U: mean = 32767; sd = 7000; break;
    case VEK_DEPTH_16S: mean = 0;     sd = 7740; break;
    case VEK_DEPTH_32S: mean = 0;     sd = 507319548; break;
    }
    gaussianInit(param, depth, mean, sd, c, d);
}

/* 4 batches of 10 trials per set; a set fails when more than 2 batches
   fail. */
static int chi2Test(int kind, bool gauss)
{
    NoiseRun run;
    if (!startRun(kind, &run)) return TST_UNDEF;
    for (int set = run.first; set <= run.last; ++set) {
        setLine(set);
        int failedBatches = 0;
        for (int batch = 0; batch < 4; ++batch) {
            int out = 0;
            for (int trial = 0; trial < 10; ++trial) {
                double c, d;
                VekImage* image = noisyImage(set, kind, true,
                                             gauss ? initChi2Gauss : initChi2Uniform,
                                             &c, &d);
                if (!image) return outOfMemory();
                double x = gauss ? cvRandChi2Gauss(image, d, c) : cvRandChi2Uni(image, d, c);
                tvekDeleteImage(image);
                /* A NaN statistic counts as out of range. */
                if (gauss ? !(x <= CHI2_HIGH) : !(x >= CHI2_LOW && x <= CHI2_HIGH)) ++out;
            }
            if (out * 100 / 10 > (gauss ? 5 : 10)) ++failedBatches;
        }
        if (failedBatches > 2) {
            char detail[64];
            snprintf(detail, sizeof detail, "Error in %d cases from 4", failedBatches);
            if (failSet(&run, set, detail)) break;
        }
    }
    return finishRun(&run);
}

TST_BODY_LINE(cvRandUniChi2Percent);
/* Checks trials number out of range 95% and 5% probability level. */
int cvRandUniChi2Percent(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Checks trials number out of range 95% and 5% probability level",
                         "Algorithm", cvRandUniChi2Percent, "cvRandUniChi2Percent",
                         __FILE__, cvRandUniChi2PercentLine))
        return TST_UNDEF;
    return chi2Test(KIND_MOMENTS, false);
}

TST_BODY_LINE(cvRandGaussChi2Percent);
/* Checks trials number out of range 95% and 5% probability level. */
int cvRandGaussChi2Percent(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Checks trials number out of range 95% and 5% probability level",
                         "Algorithm", cvRandGaussChi2Percent, "cvRandGaussChi2Percent",
                         __FILE__, cvRandGaussChi2PercentLine))
        return TST_UNDEF;
    return chi2Test(KIND_GAUSS, true);
}

/* ---- Pi --------------------------------------------------------------------- */

/* Fraction of the points of dim consecutive values that lie inside the unit
   ball; an incomplete last group is ignored. */
double cvRandPiFraction(VekImage* image, int dim, double d, double c)
{
    long inside = 0;
    int k = 0;
    double sum = 0.0;
    long n = walkValues(image, [&](double v) {
        double u = (v - c) / d;
        sum += u * u;
        if (++k == dim) {
            if (sum < 1) ++inside;
            sum = 0.0;
            k = 0;
        }
    });
    long points = n / dim;
    return points ? (double)inside / points : 0.0;
}

#define PI_VALUE 3.141592653589793

TST_BODY_LINE(cvRandUniPi);
/* Computes PI-value in 2, 3 and 4 dimension space. */
int cvRandUniPi(void)
{
    if (!tstRegisterTest("vekNoiseImage", "Computes PI-value in 2, 3 and 4 dimension space",
                         "Algorithm", cvRandUniPi, "cvRandUniPi", __FILE__, cvRandUniPiLine))
        return TST_UNDEF;
    NoiseRun run;
    if (!startRun(KIND_MOMENTS, &run)) return TST_UNDEF;
    for (int set = run.first; set <= run.last; ++set) {
        setLine(set);
        double c, d;
        VekImage* image = noisyImage(set, KIND_MOMENTS, false, initFullUniform, &c, &d);
        if (!image) return outOfMemory();
        double f2 = cvRandPiFraction(image, 2, d, c);
        double f3 = cvRandPiFraction(image, 3, d, c);
        double f4 = cvRandPiFraction(image, 4, d, c);
        tvekDeleteImage(image);
        double mean = (4 * f2 + 6 * f3 + sqrt(32 * f4)) / 3;
        if (outside(mean, PI_VALUE, 0.15)) {
            char detail[64];
            snprintf(detail, sizeof detail, "true=%.5f false=%.5f\n", PI_VALUE, mean);
            if (failSet(&run, set, detail)) break;
        }
    }
    return finishRun(&run);
}

/* ---- Overlapping pairs ------------------------------------------------------ */

#define GRID_SIDE  1024
#define GRID_CELLS (GRID_SIDE * GRID_SIDE)

/* Row or column of the grid for x. The top of the range (c + d) scales to
   GRID_SIDE itself and goes to the last row or column, as does anything
   beyond the grid from a faulty image: nothing is marked outside it. */
static int gridIndex(double x)
{
    if (!(x >= 0)) return 0;
    if (x >= GRID_SIDE) return GRID_SIDE - 1;
    return (int)x;
}

/* Cells of the 1024 x 1024 grid that the overlapping pairs of walked values
   leave empty. */
int cvRandEmptyCells(VekImage* image, double c, double d, char* grid)
{
    memset(grid, 0, GRID_CELLS);
    double scale = GRID_SIDE / d;
    int marked = 0;
    int previous = -1;
    walkValues(image, [&](double v) {
        int x = gridIndex((v - c) * scale);
        if (previous >= 0) {
            char* cell = grid + x * GRID_SIDE + previous;
            if (!*cell) {
                *cell = 1;
                ++marked;
            }
        }
        previous = x;
    });
    return GRID_CELLS - marked;
}

#define EMPTY_EXPECTED 141909
#define EMPTY_BOUND    580

TST_BODY_LINE(cvRandUniOverlap);
/* Overlapping-points test of uniformly distributed numbers. */
int cvRandUniOverlap(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Overlapping-points test of uniformly distributed numbers",
                         "Algorithm", cvRandUniOverlap, "cvRandUniOverlap", __FILE__,
                         cvRandUniOverlapLine))
        return TST_UNDEF;
    NoiseRun run;
    int seed;
    if (!readParameters(KIND_PAIRS, &run, &seed)) return TST_UNDEF;
    char* grid = (char*)guardcAlloc(GRID_CELLS, 1, __FILE__, __LINE__);
    if (!grid) return TST_UNDEF;
    seedRun(seed);
    for (int set = run.first; set <= run.last; ++set) {
        setLine(set);
        int sum = 0;
        for (int trial = 0; trial < 4; ++trial) {
            double c, d;
            VekImage* image = noisyImage(set, KIND_PAIRS, false, initFullUniform, &c, &d);
            if (!image) {
                guardFree(grid, __FILE__, __LINE__);
                return outOfMemory();
            }
            sum += cvRandEmptyCells(image, c, d, grid);
            tvekDeleteImage(image);
        }
        int mean = sum / 4;
        if (mean - EMPTY_EXPECTED > EMPTY_BOUND || EMPTY_EXPECTED - mean > EMPTY_BOUND) {
            char detail[64];
            snprintf(detail, sizeof detail, "false = %d (true = 141909 +- 290)\n", mean);
            if (failSet(&run, set, detail)) break;
        }
    }
    listFails(&run);
    guardFree(grid, __FILE__, __LINE__);
    return runResult(&run);
}

/* ---- Serial correlation ----------------------------------------------------- */

/* Correlation of each value with the next one, the last paired with the
   first; the number of values goes to *n. The sums are taken of u less the
   first u: with the last value paired with the first, n P - S^2 and
   n Q - S^2 do not change under such a shift, and equal values then give
   D = 0 exactly instead of a rounding residue. */
double cvRandSerialCoef(VekImage* image, double c, double d, double* n)
{
    double s = 0, q = 0, p = 0;
    double shift = 0, previous = 0;
    long count = 0;
    walkValues(image, [&](double v) {
        double u = (v - c) / d;
        if (count == 0) shift = u;
        u -= shift;
        if (count > 0) p += previous * u;
        s += u;
        q += u * u;
        previous = u;
        ++count;
    });
    /* The first shifted value is 0, and so its product with the last. */
    double values = (double)count;
    *n = values;
    double denominator = values * q - s * s;
    return fabs(denominator) > 1e-24 ? (values * p - s * s) / denominator : 0.0;
}

TST_BODY_LINE(cvRandUniSerialCorr);
/* Checks serial correlation of the uniformly distributed numbers. */
int cvRandUniSerialCorr(void)
{
    if (!tstRegisterTest("vekNoiseImage",
                         "Checks serial correlation of the uniformly distributed numbers",
                         "Algorithm", cvRandUniSerialCorr, "cvRandUniSerialCorr", __FILE__,
                         cvRandUniSerialCorrLine))
        return TST_UNDEF;
    NoiseRun run;
    if (!startRun(KIND_MOMENTS, &run)) return TST_UNDEF;
    for (int set = run.first; set <= run.last; ++set) {
        setLine(set);
        double sum = 0, n = 0;
        for (int trial = 0; trial < 10; ++trial) {
            double c, d;
            VekImage* image = noisyImage(set, KIND_MOMENTS, false, initFullUniform, &c, &d);
            if (!image) return outOfMemory();
            sum += cvRandSerialCoef(image, c, d, &n);
            tvekDeleteImage(image);
        }
        double coef = sum / 10;
        double mu = -1 / (n - 1);
        double sigma = 2 * sqrt(n * (n - 3) / (n + 1)) / (n - 1);
        if (!(mu - sigma < coef && coef < mu + sigma)) {
            char detail[80];
            snprintf(detail, sizeof detail, "fact=%8.5f true=[%8.5f,%8.5f]\n", coef,
                     mu - sigma, mu + sigma);
            if (failSet(&run, set, detail)) break;
        }
    }
    return finishRun(&run);
}
