/*
 * cs_dct.cpp - tests of vekDCT2D on integer images: the transform against
 * the cosine-sum reference on whole images, ROIs and offset ROIs in every
 * integer depth and both data orders, a forward-then-inverse pair, error
 * statistics, the IEEE 1180 accuracy harness, bad arguments, the alpha
 * channel and the UseInpBuf flag.
 *
 * Bodies end with -1 (no result box) when a parameter read gives no value.
 * Most fills are seeded with the time, so the data change from run to run.
 */
#include "tst.h"
#include "tstreg.h"
#include "tstrand.h"
#include "tstview.h"
#include "dcterr.h"
#include "dctestim.h"
#include "dctieee.h"
#include "dctref.h"
#include "dctutil.h"

#include <ctype.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#define DCT_OUT 0x8c00   /* TW_RUN | TW_CON | TW_LST */

/* 1 when the library's name has an 'M' as its fourth character; set at
   registration. Nothing reads it: the expectation of use_image_dct that
   would cannot apply to any case of that test. */
static int dct_lib_m_flag;

static char dctLine[DCT_LINE_SIZE];

static const int dctDepths[5] = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S,
                                 VEK_DEPTH_32S};

static void writeErrorLine(void)
{
    tstWrite(DCT_OUT, "%s", dct_error_line(&dct_error_record, dctLine));
}

/* Channel m is compared unless it is the alpha channel and no ROI selects
   that channel. */
static int skipChannel(VekImage* image, int m)
{
    return m + 1 == image->alphaChannel
           && !(image->roi && image->roi->coi == image->alphaChannel);
}

/* The cosine-sum reference of the direction. */
static void dctReference(int forward, float* vals, float* ref, int rows, int cols)
{
    if (forward)
        dct_ref_frw_2d(vals, ref, rows, cols);
    else
        dct_ref_inv_2d(vals, ref, rows, cols);
}

/* ---- Whole images and ROIs ---- */

typedef struct {
    int forward;
    int srcDepth, dstDepth;
    int nChannels, alpha;
    const char* model;
    int flags;
    int range;
    int recordDst;   /* the error record names the destination, else the source */
} DctCase;

/* Channel m of image: the whole channel, or through roi (its coi set to
   select the channel) the ROI's values. */
static void dctReadCase(float* vals, VekImage* image, int m, VekROI* roi)
{
    if (roi) {
        roi->coi = m + 1;
        dct_read_roi(vals, image);
    } else {
        dct_read_channel(vals, image, m);
    }
}

/* One case on w x h images: the source is transformed once, then each
   compared channel of the destination (of the region roi, which both
   images share, when given) must lie within 3 of the reference after
   saturation. 1 when it does. */
static int dctCase(const DctCase* k, int order, int w, int h, VekROI* roi, int seed)
{
    int result = 1;
    float* vals = veksMalloc(w * h);
    float* ref = veksMalloc(w * h);
    VekImage* src = dct_create_image(k->nChannels, k->alpha, k->srcDepth, k->model, order, w, h,
                                     roi);
    VekImage* dst = dct_create_image(k->nChannels, k->alpha, k->dstDepth, k->model, order, w, h,
                                     roi);
    if (!vals || !ref || !src || !dst) {
        tstWrite(DCT_OUT, " Images of %dx%d could not be made\n", w, h);
        result = 0;
    } else {
        dct_fill_random(src, seed, k->range);
        vekDCT2D(src, dst, k->flags);
        /* Under UseInpBuf the library may have used the source. */
        if (k->flags & VEK_DCT_UseInpBuf) dct_fill_random(src, seed, k->range);
        int rh = roi ? roi->height : h, rw = roi ? roi->width : w;
        for (int m = 0; m < src->nChannels && result; m++) {
            if (skipChannel(src, m)) continue;
            dctReadCase(vals, src, m, roi);
            dctReference(k->forward, vals, ref, rh, rw);
            dctReadCase(vals, dst, m, roi);
            result = dct_compare_saturated(vals, ref, rh, rw, 3, dst->depth,
                                           k->recordDst ? dst : src);
        }
        if (!result) writeErrorLine();
    }
    dct_free_image(dst);
    dct_free_image(src);
    vekFree(ref);
    vekFree(vals);
    return result;
}

/* The case k with the integer depth d in place of the source's depth
   (forward) or the destination's (inverse). */
static DctCase dctCaseAtDepth(const DctCase* k, int d)
{
    DctCase c = *k;
    if (k->forward) c.srcDepth = dctDepths[d];
    else c.dstDepth = dctDepths[d];
    return c;
}

/* The whole-image tests: images from first x first up to &max_len (read
   for pixelBytes), the fill seeded with seed or, when it is 0, the time. */
static int wholeTest(const DctCase* k, int pixelBytes, int first, int seed)
{
    int max_len = 17;
    if (!dct_read_max_len(&max_len, pixelBytes))
        return TST_UNDEF;
    int result = 1;
    for (int order = 0; order < 2 && result; order++)
        for (int h = first; h <= max_len && result; h++)
            for (int w = first; w <= max_len && result; w++)
                for (int d = 0; d < 5 && result; d++) {
                    DctCase c = dctCaseAtDepth(k, d);
                    result = dctCase(&c, order, w, h, NULL, seed ? seed : (int)time(NULL));
                }
    return result;
}

static const DctCase dctWholeForward = {1, 0, VEK_DEPTH_16S, 1, 0, "B",
                                        VEK_DCT_Forward | VEK_DCT_UseInpBuf, 30, 0};
static const DctCase dctWholeInverse = {0, VEK_DEPTH_16S, 0, 3, 3, "RGB",
                                        VEK_DCT_Inverse | VEK_DCT_UseInpBuf, 60, 0};

TST_BODY_LINE(alg_img_dct_frw_whole);
/* Forward transforms of one-channel images of every integer depth, 8x8 up
   to &max_len in each direction, into 16s. */
static int alg_img_dct_frw_whole(void)
{
    if (!tstRegisterTest("vekDCT2D", "Test of the forward 2D DCT transform of image (ROI=NULL)",
                         "Algorithm", alg_img_dct_frw_whole, "alg_img_dct_frw_whole", __FILE__,
                         alg_img_dct_frw_wholeLine))
        return TST_OK;
    return wholeTest(&dctWholeForward, 4, 8, 1);
}

TST_BODY_LINE(alg_img_dct_inv_whole);
/* Inverse transforms of three-channel 16s images (the third channel alpha)
   from 1x1 up to &max_len, into every integer depth. */
static int alg_img_dct_inv_whole(void)
{
    if (!tstRegisterTest("vekDCT2D", "Test of the inverse 2D DCT transform of image (ROI=NULL)",
                         "Algorithm", alg_img_dct_inv_whole, "alg_img_dct_inv_whole", __FILE__,
                         alg_img_dct_inv_wholeLine))
        return TST_OK;
    return wholeTest(&dctWholeInverse, 12, 1, 0);
}

TST_BODY_LINE(alg_img_dct_frw_inv);
/* Forward into 16s and back: the round trip reproduces every channel of
   16u, 16s and 32s images within 9. */
static int alg_img_dct_frw_inv(void)
{
    if (!tstRegisterTest("vekDCT2D", "Test of the 2D DCT transform of image in pair (frw/inv)",
                         "Algorithm", alg_img_dct_frw_inv, "alg_img_dct_frw_inv", __FILE__,
                         alg_img_dct_frw_invLine))
        return TST_OK;
    int max_len = 17;
    if (!dct_read_max_len(&max_len, 12))
        return TST_UNDEF;
    static const int depths[3] = {VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S};
    int result = 1;
    for (int order = 0; order < 2 && result; order++)
        for (int h = 1; h <= max_len && result; h++)
            for (int w = 1; w <= max_len && result; w++)
                for (int d = 0; d < 3 && result; d++) {
                    VekImage* A = dct_create_image(3, 0, depths[d], "RGB", order, w, h, NULL);
                    VekImage* C = dct_create_image(3, 0, VEK_DEPTH_16S, "RGB", order, w, h, NULL);
                    VekImage* B = dct_create_image(3, 0, depths[d], "RGB", order, w, h, NULL);
                    if (!A || !B || !C) {
                        tstWrite(DCT_OUT, " Images of %dx%d could not be made\n", w, h);
                        result = 0;
                    } else {
                        dct_fill_random(A, (int)time(NULL), 30);
                        vekDCT2D(A, C, VEK_DCT_Forward);
                        vekDCT2D(C, B, VEK_DCT_Inverse);
                        result = dct_compare_images(A, B, 9);
                        if (!result) writeErrorLine();
                    }
                    dct_free_image(B);
                    dct_free_image(C);
                    dct_free_image(A);
                }
    return result;
}

/* ---- ROIs ---- */

/* The ROI tests: a ROI of half the image at offsets 0..3, images from
   first x first up to &max_len. */
static int roiTest(int forward, int first)
{
    static const DctCase cases[2] = {
        {0, VEK_DEPTH_16S, 0, 3, 3, "RGB", VEK_DCT_Inverse, 60, 1},
        {1, 0, VEK_DEPTH_16U, 3, 3, "RGB", VEK_DCT_Forward, 30, 0},
    };
    int max_len = 17;
    if (!dct_read_max_len(&max_len, 12))
        return TST_UNDEF;
    int result = 1;
    VekROI roi;
    for (int order = 0; order < 2 && result; order++)
        for (int y0 = 0; y0 <= 3 && result; y0++)
            for (int x0 = 0; x0 <= 3 && result; x0++)
                for (int h = first; h <= max_len && result; h++)
                    for (int w = first; w <= max_len && result; w++)
                        for (int d = 0; d < 5 && result; d++) {
                            DctCase k = dctCaseAtDepth(&cases[forward], d);
                            roi = VekROI{0, x0, y0, w / 2, h / 2};
                            result = dctCase(&k, order, w, h, &roi, (int)time(NULL));
                        }
    return result;
}

TST_BODY_LINE(alg_img_dct_frw_roi);
/* Forward transforms of the ROIs of three-channel images (alpha last) of
   every integer depth into 16u, compared after 16u saturation. */
static int alg_img_dct_frw_roi(void)
{
    if (!tstRegisterTest("vekDCT2D", "Test of the forward 2D DCT transform of image with ROI",
                         "Algorithm", alg_img_dct_frw_roi, "alg_img_dct_frw_roi", __FILE__,
                         alg_img_dct_frw_roiLine))
        return TST_OK;
    return roiTest(1, 6);
}

TST_BODY_LINE(alg_img_dct_inv_roi);
/* Inverse transforms of the ROIs of three-channel 16s images (alpha last)
   into every integer depth. */
static int alg_img_dct_inv_roi(void)
{
    if (!tstRegisterTest("vekDCT2D", "Test of the inverse 2D DCT transform of image with ROI",
                         "Algorithm", alg_img_dct_inv_roi, "alg_img_dct_inv_roi", __FILE__,
                         alg_img_dct_inv_roiLine))
        return TST_OK;
    return roiTest(0, 7);
}

/* The offset tests: 16x16 ROIs at offsets 0, 16, 32, 48 of 64x64
   three-channel images of every integer depth, into 16u. */
static int offsetTest(int forward)
{
    int result = 1;
    VekROI roi;
    for (int order = 0; order < 2 && result; order++)
        for (int y0 = 0; y0 < 64 && result; y0 += 16)
            for (int x0 = 0; x0 < 64 && result; x0 += 16)
                for (int d = 0; d < 5 && result; d++) {
                    DctCase k = {forward, dctDepths[d], VEK_DEPTH_16U, 3, 0, "RGB",
                                 forward ? VEK_DCT_Forward : VEK_DCT_Inverse, 30, 0};
                    roi = VekROI{0, x0, y0, 16, 16};
                    result = dctCase(&k, order, 64, 64, &roi, (int)time(NULL));
                }
    return result;
}

TST_BODY_LINE(alg_offset_img_dct_frw_roi);
/* Forward transforms of 16x16 ROIs at offsets across 64x64 images. */
static int alg_offset_img_dct_frw_roi(void)
{
    if (!tstRegisterTest("vekDCT2D",
                         "Test of the forward 2D DCT transform of image with ROI. offset",
                         "Algorithm", alg_offset_img_dct_frw_roi, "alg_offset_img_dct_frw_roi",
                         __FILE__, alg_offset_img_dct_frw_roiLine))
        return TST_OK;
    return offsetTest(1);
}

TST_BODY_LINE(alg_offset_img_dct_inv_roi);
/* Inverse transforms of 16x16 ROIs at offsets across 64x64 images. */
static int alg_offset_img_dct_inv_roi(void)
{
    if (!tstRegisterTest("vekDCT2D",
                         "Test of the inverse 2D DCT transform of image with ROI. offset",
                         "Algorithm", alg_offset_img_dct_inv_roi, "alg_offset_img_dct_inv_roi",
                         __FILE__, alg_offset_img_dct_inv_roiLine))
        return TST_OK;
    return offsetTest(0);
}

/* ---- Error statistics ---- */

/* One trial of the statistics on a one-channel n x n plane-order pair: the
   source filled from the time within 1500, its values in vals, transformed
   by the library and by the reference into ref; measure then reads the
   destination while the images live. Nothing happens when an image could
   not be made. */
template <class F>
static void dctSquareTrial(int forward, int srcDepth, int dstDepth, int n, float* vals,
                           float* ref, F&& measure)
{
    int seed = (int)time(NULL);
    VekImage* src = dct_create_image(1, 0, srcDepth, "B", VEK_DATA_ORDER_PLANE, n, n, NULL);
    VekImage* dst = dct_create_image(1, 0, dstDepth, "B", VEK_DATA_ORDER_PLANE, n, n, NULL);
    if (src && dst) {
        dct_fill_random(src, seed, 1500);
        dct_read_channel(vals, src, 0);
        vekDCT2D(src, dst, forward ? VEK_DCT_Forward : VEK_DCT_Inverse);
        dctReference(forward, vals, ref, n, n);
        measure(dst);
    }
    dct_free_image(dst);
    dct_free_image(src);
}

/* "&num_of_repetn", refused at its question outside low..high with the
   rule given: a repetition of the error table takes about a hundredth of a
   second, one of the accuracy table most of a second, so their bounds
   keep a run within minutes (INT_MAX ran for months). 1, or 0 when the
   body is to end. */
static int dctReadRepetitions(int* reps, const char* def, int low, int high, const char* rule)
{
    return tstReadWithin(reps, "&num_of_repetn", def, "Repetition number", low, high, rule);
}

/* Peak, mean and mean square of reference minus library over &num_of_repetn
   random 16s images of 8x8, 16x16 and 32x32. Judges nothing. */
static int errTest(int forward)
{
    int reps = 30;
    /* The means are taken over the repetitions: none makes no number. */
    if (!dctReadRepetitions(&reps, "30", 1, 10000,
                            "the error table takes 1 to 10000 repetitions (a mean of none is no"
                            " number; 10000 take minutes)"))
        return TST_UNDEF;
    tstWrite(DCT_OUT, "\n  size %16s %10s %12s\n", "peak err", "avrg err", "avrg rms^2");
    for (int p = 3; p <= 5; p++) {
        int n = 1 << p;
        float* vals = veksMalloc(n * n);
        float* ref = veksMalloc(n * n);
        dctErrorStats stats;
        dctErrClear(&stats);
        for (int r = 0; r < reps && vals && ref; r++)
            dctSquareTrial(forward, VEK_DEPTH_16S, VEK_DEPTH_16S, n, vals, ref, [&](VekImage* dst) {
                /* Rows of 8, 16 and 32 samples of 16 bits fill whole words:
                   the block is contiguous. */
                dctErrAccumulate(&stats, (const short*)dst->imageData, ref, n * n);
            });
        dctErrMeanSquare(&stats, reps, n * n);
        dctErrMean(&stats, reps, n * n);
        tstWrite(DCT_OUT, " [%03dx%03d] %10.4f %10.4f %10.4f\n", n, n, stats.peak, stats.sum,
                 stats.sq);
        vekFree(ref);
        vekFree(vals);
    }
    return TST_OK;
}

TST_BODY_LINE(err_img_dct_frw);
/* Error table of the forward transform. */
static int err_img_dct_frw(void)
{
    if (!tstRegisterTest("vekDCT2D", "Errors (peak and evarage) of the forward 2D DCT function",
                         "Accuracy", err_img_dct_frw, "err_img_dct_frw", __FILE__,
                         err_img_dct_frwLine))
        return TST_OK;
    return errTest(1);
}

TST_BODY_LINE(err_img_dct_inv);
/* Error table of the inverse transform. */
static int err_img_dct_inv(void)
{
    if (!tstRegisterTest("vekDCT2D", "Errors (peak and evarage) of the inverse 2D DCT function",
                         "Accuracy", err_img_dct_inv, "err_img_dct_inv", __FILE__,
                         err_img_dct_invLine))
        return TST_OK;
    return errTest(0);
}

TST_BODY_LINE(err_ieee_inv_dct);
/* The 8x8 16s inverse measured by the procedure of IEEE Std 1180-1990 in
   its six input conditions; the report says "meets" or "FAILS" for each
   limit, and the test ends OK whatever it says. */
static int err_ieee_inv_dct(void)
{
    if (!tstRegisterTest("vekDCT2D",
                         "Accuracy measurement using IEEE Std 1180-1990. DCT,inv,8x8,16S",
                         "Accuracy", err_ieee_inv_dct, "err_ieee_inv_dct", __FILE__,
                         err_ieee_inv_dctLine))
        return TST_OK;
    static const char* const runs[6][5] = {
        {"", "-256", "255", " 1", "10000"}, {"", "-256", "255", "-1", "10000"},
        {"", "-5", "5", " 1", "10000"},     {"", "-5", "5", "-1", "10000"},
        {"", "-300", "300", " 1", "10000"}, {"", "-300", "300", "-1", "10000"},
    };
    for (int r = 0; r < 6; r++) ieee_run(5, (char**)runs[r]);
    return TST_OK;
}

/* ---- Arguments and conditions ---- */

TST_BODY_LINE(arg_image_dct);
/* Null images, bad flags, an in-place call and 1u images must be refused;
   VEK_DCT_Free must ignore every other argument. */
static int arg_image_dct(void)
{
    if (!tstRegisterTest("vekDCT2D", "Bad arguments test", "BadArgs", arg_image_dct,
                         "arg_image_dct", __FILE__, arg_image_dctLine))
        return TST_OK;
    vekSetErrMode(VEK_ERRMODE_SILENT);
    VekImage* src = dct_create_image(1, 0, VEK_DEPTH_16U, "R", VEK_DATA_ORDER_PLANE, 15, 13, NULL);
    VekImage* dst = dct_create_image(1, 0, VEK_DEPTH_16U, "R", VEK_DATA_ORDER_PLANE, 15, 13, NULL);
    if (!src || !dst) {
        dct_free_image(dst);
        dct_free_image(src);
        tstWrite(DCT_OUT, " Images of 15x13 could not be made\n");
        return TST_UNDEF;
    }
    dct_fill_random(src, (int)time(NULL), 30);
    VekImage* jaehne = NULL;

    struct Check {
        int which;       /* 0 src/dst, 1 null src, 2 null dst, 3 null both, 4 src/src,
                            5 jaehne/src, 6 src/jaehne */
        int flags;
        int expectError;
        const char* message;
    };
    static const Check checks[8] = {
        {1, VEK_DCT_Forward, 1, " Null pointer is not registered\n"},
        {2, VEK_DCT_Forward, 1, " Null pointer is not registered\n"},
        {0, 0, 1, " Bad value of the transform flag is not registered\n"},
        {0, 3, 1, " Bad value of the transform flag is not registered\n"},
        {3, 0x1b, 0,
         "the function with flag==VEK_DCT_Free do not ignored all other parameters \n"},
        {4, VEK_DCT_Forward, 1, " Incompatible case of images is not registered\n"},
        {5, VEK_DCT_Forward, 1, " Images with 1u depth is not registered\n"},
        {6, VEK_DCT_Forward, 1, " Images with 1u depth is not registered\n"},
    };
    int result = 1;
    for (int i = 0; i < 8; i++) {
        const Check& k = checks[i];
        if (i == 6) jaehne = vekCreateImageJaehne(VEK_DEPTH_1U, 15, 13);
        VekImage* a = src;
        VekImage* b = dst;
        switch (k.which) {
        case 1: a = NULL; break;
        case 2: b = NULL; break;
        case 3: a = NULL; b = NULL; break;
        case 4: b = src; break;
        case 5: a = jaehne; b = src; break;
        case 6: b = jaehne; break;
        }
        vekSetErrStatus(0);
        vekDCT2D(a, b, k.flags);
        int status = vekGetErrStatus();
        if ((status != 0) != (k.expectError != 0)) {
            tstWrite(DCT_OUT, "%s", k.message);
            result = 0;
        }
    }
    dct_free_image(src);
    dct_free_image(dst);
    if (jaehne) vekDeallocate(jaehne, VEK_IMAGE_ALL);
    vekSetErrStatus(0);
    return result;
}

static VekROI flgRoiAll = {0, 0, 0, 16, 8};
static VekROI flgRoiFirst = {1, 0, 0, 16, 8};

TST_BODY_LINE(flg_image_dct);
/* A one-channel 16u image whose channel is the alpha channel is left alone
   unless a ROI selects that channel; without an alpha channel it is
   transformed. */
static int flg_image_dct(void)
{
    if (!tstRegisterTest("vekDCT2D", "How the VEK function reacts on a-channel", "Algorithm",
                         flg_image_dct, "flg_image_dct", __FILE__, flg_image_dctLine))
        return TST_OK;
    static const int dirs[2] = {VEK_DCT_Forward, VEK_DCT_Inverse};
    static const int orders[2] = {VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL};
    VekROI* rois[3] = {NULL, &flgRoiAll, &flgRoiFirst};
    int result = 1;
    int nOrder = 0, nRoi = 0, nAlpha = 0, nDir = 0, width = 0;
    for (int dir = 0; dir < 2 && result; dir++)
        for (int ord = 0; ord < 2 && result; ord++)
            for (int r = 0; r < 3 && result; r++)
                for (int alpha = 0; alpha <= 1 && result; alpha++)
                    for (int w = 16; w <= 17 && result; w++) {
                        flgRoiAll.width = flgRoiFirst.width = w;
                        flgRoiAll.height = flgRoiFirst.height = 8;
                        VekImage* A = dct_create_image(1, alpha, VEK_DEPTH_16U, "R", orders[ord],
                                                       w, 8, rois[r]);
                        VekImage* B = dct_create_image(1, alpha, VEK_DEPTH_16U, "R", orders[ord],
                                                       w, 8, rois[r]);
                        int pass = 0;
                        if (A && B) {
                            dct_fill_random(A, 1234567, 30);
                            dct_fill_random(B, 1234567, 30);
                            vekDCT2D(A, B, dirs[dir]);
                            B->alphaChannel = 0;
                            A->alphaChannel = 0;
                            int same = dct_compare_images(A, B, 0);
                            int leftAlone = alpha == 1 && rois[r] != &flgRoiFirst;
                            pass = leftAlone ? same == 1 : same == 0;
                        }
                        if (!pass) {
                            result = 0;
                            nOrder = ord, nRoi = r, nAlpha = alpha, nDir = dir, width = w;
                        }
                        dct_free_image(A);
                        dct_free_image(B);
                    }
    if (!result)
        tstWrite(DCT_OUT, "norder=%d nroi=%d alpha_chan=%d nflag=%d ndir=%d width=%d\n", nOrder,
                 nRoi, nAlpha, 0, nDir, width);
    return result;
}

TST_BODY_LINE(use_image_dct);
/* Without VEK_DCT_UseInpBuf the source comes out of the transform as it
   went in. */
static int use_image_dct(void)
{
    if (!tstRegisterTest("vekDCT2D", "How the VEK function reacts on the UseInpBuf flag",
                         "Conditions", use_image_dct, "use_image_dct", __FILE__,
                         use_image_dctLine))
        return TST_OK;
    static const int depths[5] = {VEK_DEPTH_8S, VEK_DEPTH_8U, VEK_DEPTH_16S, VEK_DEPTH_16U,
                                  VEK_DEPTH_32S};
    static const int dirs[2] = {VEK_DCT_Forward, VEK_DCT_Inverse};
    static const int orders[2] = {VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL};
    static const int flagList[2] = {0, VEK_DCT_UseInpBuf};
    VekROI roi = {0, 0, 0, 16, 8};
    int result = 1;
    int at[7] = {0};
    for (int d = 0; d < 5 && result; d++)
        for (int dir = 0; dir < 2 && result; dir++)
            for (int ord = 0; ord < 2 && result; ord++)
                for (int r = 0; r < 2 && result; r++)
                    for (int alpha = 0; alpha <= 1 && result; alpha++) {
                        /* A one-channel image takes no alpha channel here. */
                        if (alpha == 1) continue;
                        for (int f = 0; f < 2 && result; f++)
                            for (int w = 16; w <= 17 && result; w++) {
                                roi.width = w;
                                VekROI* useRoi = r ? &roi : NULL;
                                VekImage* X = dct_create_image(1, 0, depths[d], "R", orders[ord],
                                                               w, 8, useRoi);
                                VekImage* Y = dct_create_image(1, 0, depths[d], "R", orders[ord],
                                                               w, 8, useRoi);
                                VekImage* Z = dct_create_image(1, 0, depths[d], "R", orders[ord],
                                                               w, 8, useRoi);
                                int pass = 0;
                                if (X && Y && Z) {
                                    dct_fill_random(X, 1234567, 30);
                                    dct_fill_random(Z, 1234567, 30);
                                    dct_fill_random(Y, (int)time(NULL), 30);
                                    vekDCT2D(X, Y, dirs[dir] | flagList[f]);
                                    Z->alphaChannel = 0;
                                    X->alphaChannel = 0;
                                    pass = flagList[f] || dct_compare_images(X, Z, 0);
                                }
                                if (!pass) {
                                    result = 0;
                                    int now[7] = {ord, r, alpha, f, dir, d, w};
                                    memcpy(at, now, sizeof at);
                                }
                                dct_free_image(X);
                                dct_free_image(Y);
                                dct_free_image(Z);
                            }
                    }
    if (!result)
        tstWrite(DCT_OUT, "norder=%d nroi=%d alpha_chan=%d nflag=%d ndir=%d ndepth=%d width=%d\n",
                 at[0], at[1], at[2], at[3], at[4], at[5], at[6]);
    return result;
}

/* 1 for every power of two, 0 for 0 and for other values. */
int is_power_of_two(unsigned a)
{
    return ((a | 0x80000000u) & (a - 1)) == 0;
}

/* Shows a 64x64 8u picture, its 16x16 corner ROI transformed forward into
   16u and back, in viewer windows; for looking at a library by eye. */
void dct_debug_roi_view(void)
{
    VekROI roi = {0, 48, 48, 16, 16};
    VekImage* inp = dct_create_image(3, 0, VEK_DEPTH_8U, "RGB", VEK_DATA_ORDER_PIXEL, 64, 64, &roi);
    VekImage* out = dct_create_image(3, 0, VEK_DEPTH_16U, "RGB", VEK_DATA_ORDER_PIXEL, 64, 64, &roi);
    if (inp && out) {
        for (int i = 0; i < inp->imageSize; i++) inp->imageData[i] = (char)~(i % 64);
        tstVekViewer(inp, "inp", TST_VIEWER_WAIT);
        vekDCT2D(inp, out, VEK_DCT_Forward);
        vekDCT2D(out, inp, VEK_DCT_Inverse);
        tstVekViewer(inp, "inp", TST_VIEWER_WAIT);
        tstVekViewer(out, "out", TST_VIEWER_WAIT);
    }
    vekDCT2D(NULL, NULL, VEK_DCT_Free);
    dct_free_image(inp);
    dct_free_image(out);
}

/* ---- Bodies that main does not register ---- */

/* Sum of |ref - lib| over the sum of |ref|. */
static double dct_acc_relative_error(const float* lib, const float* ref, int n)
{
    double num = 0, den = 0;
    for (int i = 0; i < n; i++) {
        num += fabs((double)ref[i] - lib[i]);
        den += fabs((double)ref[i]);
    }
    return num / den;
}

/* Relative errors of the transform into (forward) or out of 16s for 8s,
   16s and 32s, at sizes 2, 4, ... 2^&max_dct_order. */
static int accTest(int forward)
{
    int order = 6, reps = 7;
    if (!tstReadInt(&order, "&max_dct_order", "6", "Max order of the 2D DCT transform"))
        return TST_UNDEF;
    if (!dctReadRepetitions(&reps, "7", INT_MIN, 1000,
                            "the accuracy table takes at most 1000 repetitions (1000 take"
                            " minutes)"))
        return TST_UNDEF;
    if (order > 7) order = 7;
    static const int depths[3] = {VEK_DEPTH_8S, VEK_DEPTH_16S, VEK_DEPTH_32S};
    tstWrite(DCT_OUT, forward ? "%6s %9s %8s %9s   dst=16s\n" : "%6s %9s %8s %9s  src=16s\n",
             "size", "8s", "16s", "32s(FP)");
    for (int p = 1; p <= order; p++) {
        int n = 1 << p;
        /* The count drops with the size, but never below one repetition. */
        int count = reps < 1 ? 1 : reps;
        tstWrite(DCT_OUT, "[%03dx%03d] ", n, n);
        float* vals = veksMalloc(n * n);
        float* ref = veksMalloc(n * n);
        for (int d = 0; d < 3; d++) {
            double sum = 0;
            for (int r = 0; r < count && vals && ref; r++) {
                int srcDepth = forward ? depths[d] : VEK_DEPTH_16S;
                int dstDepth = forward ? VEK_DEPTH_16S : depths[d];
                dctSquareTrial(forward, srcDepth, dstDepth, n, vals, ref, [&](VekImage* dst) {
                    dct_read_channel(vals, dst, 0);
                    sum += dct_acc_relative_error(vals, ref, n * n);
                });
            }
            tstWrite(DCT_OUT, "  %2.4f", sum / count);
        }
        vekFree(ref);
        vekFree(vals);
        /* A count of 1 or less stays at one repetition (and INT_MIN is not
           stepped below). */
        if (reps > 1) reps--;
        tstWrite(DCT_OUT, "\n");
    }
    return TST_OK;
}

TST_BODY_LINE(acc_img_dct_frw);
/* Relative accuracy table of the forward transform. */
static int acc_img_dct_frw(void)
{
    if (!tstRegisterTest("vekDCT2D", "Check relative accuracy of the forward 2D DCT function",
                         "Accuracy", acc_img_dct_frw, "acc_img_dct_frw", __FILE__,
                         acc_img_dct_frwLine))
        return TST_OK;
    return accTest(1);
}

TST_BODY_LINE(acc_img_dct_inv);
/* Relative accuracy table of the inverse transform. */
static int acc_img_dct_inv(void)
{
    if (!tstRegisterTest("vekDCT2D", "Check relative accuracy of the inverse 2D DCT function",
                         "Accuracy", acc_img_dct_inv, "acc_img_dct_inv", __FILE__,
                         acc_img_dct_invLine))
        return TST_OK;
    return accTest(0);
}

/* One timing row: nrep calls on zero data, a one-channel source of depth
   into 16s, on the whole images or on a ROI at (3, 5) of images 10 larger. */
static void dct_time_case(FILE* file, int depth, int height, int width, int nrep, int direction,
                          int order, int whole)
{
    VekROI roi = {0, 3, 5, width, height};
    int w = whole ? width : width + 10, h = whole ? height : height + 10;
    VekImage* src = vekCreateImageHeader(1, 0, depth, "R", "R", order, VEK_ORIGIN_TL, 4, w, h,
                                         whole ? NULL : &roi, NULL, NULL, NULL);
    VekImage* dst = vekCreateImageHeader(1, 0, VEK_DEPTH_16S, "R", "R", order, VEK_ORIGIN_TL, 4,
                                         w, h, whole ? NULL : &roi, NULL, NULL, NULL);
    if (src) vekAllocateImage(src, 1, 0);
    if (dst) vekAllocateImage(dst, 0, 0);
    if (src && dst && src->imageData && dst->imageData) {
        TstTimer timer;
        tstTimerInit(&timer);
        tstTimerStart(&timer);
        for (int i = 0; i < nrep; i++) vekDCT2D(src, dst, direction | VEK_DCT_UseInpBuf);
        tstTimerStop(&timer);
        fprintf(file, " %s, %s, %f, %s, %d, %d, %s, %s, %s, %d, %s\n", dct_depth_name(src),
                "vekDCT2D", tstTimerSeconds(&timer) * 1000 / nrep, "msec/nrep", width, height,
                direction == VEK_DCT_Forward ? "frw" : "inv", dct_order_name(src),
                dct_roi_name(src), nrep, "zero data");
    } else {
        tstWrite(DCT_OUT, " Images of %dx%d could not be made\n", w, h);
    }
    if (src) vekDeallocate(src, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    if (dst) vekDeallocate(dst, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
}

TST_BODY_LINE(tim_dct_performance_estimate);
/* Milliseconds per call of the transform at sizes &start_len, doubling up
   to &stop_len, appended to "dct_tim.csv". The source depth is 16s. */
static int tim_dct_performance_estimate(void)
{
    if (!tstRegisterTest("vekDCT2D", "Timing of the DCT transform functions", "Timing",
                         tim_dct_performance_estimate, "tim_dct_performance_estimate", __FILE__,
                         tim_dct_performance_estimateLine))
        return TST_OK;
    dctEstimateFile est;
    FILE* file = dctEstOpen(&est, "dct_tim.csv");
    if (!file) {
        tstWrite(DCT_OUT, " \"dct_tim.csv\" could not be opened for appending\n");
        return TST_UNDEF;
    }
    int start = 4, stop = 64;
    TstReach reach = {2, 0, 0, 1, 0, 0};
    if (!tstReadInt(&start, "&start_len", "4", "min size of the 2D DCT transform")
        || !tstReadReach(&stop, "&stop_len", "64", "max size of the 2D DCT transform", INT_MIN,
                         TST_REACH_SIDE, &reach)) {
        dctEstClose(&est);
        return TST_UNDEF;
    }
    /* Doubling from below 1 would never end. */
    if (start < 1) start = 1;
    dctEstHeader(&est);
    const VekLibVersion* version = vekGetLibVersion();
    fprintf(file, "\n Library: %s %s\n", version->Name, version->Version);
    fprintf(file, "\nData_Begin\n");
    fprintf(file, " depth, funct, time, unit, width, height, dir, order, roi, nrep, comment\n");
    static const int dirs[2] = {VEK_DCT_Forward, VEK_DCT_Inverse};
    static const int orders[2] = {VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL};
    for (int len = start; len <= stop; len *= 2) {
        if (len > 1)
            dct_time_case(file, VEK_DEPTH_16S, len - 1, len - 1, 1000, VEK_DCT_Forward,
                          VEK_DATA_ORDER_PLANE, 1);
        for (int d = 0; d < 2; d++)
            for (int o = 0; o < 2; o++)
                for (int whole = 1; whole >= 0; whole--)
                    dct_time_case(file, VEK_DEPTH_16S, len, len, 1000, dirs[d], orders[o], whole);
        if (len > INT32_MAX / 2) break;
    }
    dctEstFooter(&est);
    dctEstClose(&est);
    return TST_OK;
}

/* ---- Registration ---- */

void tstRegCs_dct(void)
{
    const VekLibVersion* version = vekGetLibVersion();
    const char* name = version ? version->Name : NULL;
    dct_lib_m_flag = name && strlen(name) >= 4 && toupper((unsigned char)name[3]) == 'M';
    (void)dct_lib_m_flag;

    arg_image_dct();
    alg_img_dct_frw_whole();
    alg_img_dct_inv_whole();
    alg_img_dct_frw_inv();
    alg_img_dct_frw_roi();
    alg_img_dct_inv_roi();
    alg_offset_img_dct_frw_roi();
    alg_offset_img_dct_inv_roi();
    err_img_dct_frw();
    err_img_dct_inv();
    err_ieee_inv_dct();
    flg_image_dct();
    use_image_dct();
}

void tstRegCs_dctExtra(void)
{
    acc_img_dct_frw();
    acc_img_dct_inv();
    tim_dct_performance_estimate();
}
