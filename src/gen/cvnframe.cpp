/*
 * cvnframe.cpp - the frame of the noise-generator tests (cvnframe.h): the
 * generated data sets' images, the value walk, the parameters, seed, fail
 * list and result of a run, and the noise initialisations they share.
 */
#include "tst.h"
#include "tstrand.h"
#include "cm_tile.h"
#include "cvanoise.h"
#include "cvnframe.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

/* Output targets: the run's lines, and the lines of the result box. */
#define CVN_OUT_RUN (TW_RUN | TW_CON | TW_LST)
#define CVN_OUT_BOX (TW_RUN | TW_SUM)

/* 32f stands before 32s. */
static const int cvnDepths[6] = {
    VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32F,
    VEK_DEPTH_32S
};

typedef struct {
    int channels;
    int alpha;
    int align;
    int width;
    int height;
} CvnShape;

/* Every small shape gives 16,384 values without ROI, every large one
   2,097,152 with or without. */
static const CvnShape cvnSmallShapes[3] = {
    { 1, 0, 4, 8, 2048 }, { 4, 0, 8, 16, 256 }, { 5, 5, 4, 32, 128 }
};
static const CvnShape cvnLargeShapes[3] = {
    { 1, 0, 4, 2048, 1024 }, { 4, 0, 8, 1024, 512 }, { 3, 3, 4, 1024, 1024 }
};

static int cvnSetCount(int kind)
{
    switch (kind) {
    case CVN_KIND_MOMENTS: return 288;
    case CVN_KIND_MATCH:   return 48;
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
    int index = set / 48 + (kind == CVN_KIND_PAIRS || kind == CVN_KIND_GAUSS ? 2 : 0);
    if (index > 5) return NULL;
    int depth = kind == CVN_KIND_MATCH ? VEK_DEPTH_32F : cvnDepths[index];
    if (kind != CVN_KIND_MATCH) *depthIndex = index;

    const CvnShape* s = kind == CVN_KIND_PAIRS ? &cvnLargeShapes[shape] : &cvnSmallShapes[shape];
    int width = s->width + (kind == CVN_KIND_PAIRS && withRoi ? 1 : 0);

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

static int cvnBytesOf(int depth)
{
    return (int)(((unsigned)depth & 0x7FFFFFFFu) / 8);
}

/* Clipped ROI width and rows, channels walked; the first value's address. */
const char* cvRandWalkStart(const VekImage* image, int* width, int* rows, int* channels)
{
    int bytes = cvnBytesOf(image->depth);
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
    int bytes = cvnBytesOf(image->depth);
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

/* ---- Frame: parameters, sets, fail list, result ----------------------------- */

/* Reads "&setNumber" and "&seed". 0 when the body is to return -1. */
int cvnReadParameters(int kind, CvnRun* run, int* seed)
{
    int setNumber = 0;
    *seed = 0;
    const int count = cvnSetCount(kind);
    char rule[64];
    snprintf(rule, sizeof rule, "the data sets are 1 to %d, or 0 for all", count);
    if (!tstReadWithin(&setNumber, "&setNumber", "0", "Number of input data set (0 - All)", 0,
                       count, rule))
        return 0;
    if (!tstReadInt(seed, "&seed", "0", "Number for installation a random starting point"))
        return 0;
    run->single = setNumber != 0;
    run->first = setNumber ? setNumber - 1 : 0;
    run->last = setNumber ? setNumber - 1 : count - 1;
    run->result = TST_OK;
    run->failCount = 0;
    return 1;
}

void cvnSeedRun(int seed)
{
    if (seed == 0) seed = (int)(time(NULL) & 0xFFFF);
    tstSrand((unsigned)seed);
    tstWrite(CVN_OUT_RUN | TW_SUM, "Number for installation a random starting point - %d\n",
             seed);
}

/* Reads the parameters and seeds the generator. 0 when the body is to
   return -1. */
int cvnStartRun(int kind, CvnRun* run)
{
    int seed;
    if (!cvnReadParameters(kind, run, &seed)) return 0;
    cvnSeedRun(seed);
    return 1;
}

void cvnSetLine(int set)
{
    tstWrite(CVN_OUT_RUN, "set%03d\t", set + 1);
}

/* Records a failing set (or check of a set) with its detail line; a set
   already last in the list is not listed again. 1 when the list is full and
   the walk over the sets ends. */
int cvnFailSet(CvnRun* run, int set, const char* detail)
{
    tstWrite(CVN_OUT_RUN, "\nError !!!\n");
    if (run->single) tstWrite(CVN_OUT_RUN, "%s", detail);
    run->result = TST_FAIL;
    if (run->failCount == 0 || run->fails[run->failCount - 1] != set + 1)
        run->fails[run->failCount++] = set + 1;
    return run->failCount >= CVN_MAX_FAILS;
}

/* Ends the run's line and lists the failing sets in the result box. */
void cvnListFails(const CvnRun* run)
{
    tstWrite(CVN_OUT_RUN, "\n");
    if (run->failCount > 0) {
        tstWrite(CVN_OUT_BOX, "Fail sets:\n");
        for (int i = 0; i < run->failCount; ++i)
            tstWrite(CVN_OUT_BOX, "   set%03d\n", run->fails[i]);
    }
}

int cvnRunResult(const CvnRun* run)
{
    return tstSetResult(run->result, run->result == TST_OK ? "Test successful"
                                                           : "Test failed");
}

int cvnFinishRun(const CvnRun* run)
{
    cvnListFails(run);
    return cvnRunResult(run);
}

int cvnOutOfMemory(void)
{
    return tstSetResult(TST_FAIL, "Out of memory.");
}

/* A bound is kept only by a number: a NaN fails the check. */
bool cvnOutside(double value, double expected, double bound)
{
    return !(fabs(value - expected) <= bound);
}

/* The set's image filled with noise and made plain; NULL when it could not
   be made. zero sets every value to 0 before the noise. */
VekImage* cvnNoisyImage(int set, int kind, bool zero, CvnInit init, double* c,
                            double* d)
{
    int index = 4;
    VekImage* image = cvRandSetImage(set, &index, kind);
    if (!image) return NULL;
    if (zero) tvekSetImage(image, 0.0);
    VekNoiseParam param;
    memset(&param, 0, sizeof param);
    init(&param, kind == CVN_KIND_MATCH ? VEK_DEPTH_32F : cvnDepths[index], c, d);
    vekNoiseImage(image, &param);
    return cvRandPlainImage(image);
}

/* Normal noise of the given mean and standard deviation, a float one for
   32f; the normalisation is c = mean, d = sd. */
void cvnGaussianInit(VekNoiseParam* param, int depth, double mean, double sd, double* c,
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
void cvnInitFullUniform(VekNoiseParam* param, int depth, double* c, double* d)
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
