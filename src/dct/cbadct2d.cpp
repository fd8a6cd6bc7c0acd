/*
 * cbadct2d.cpp - tests of vekDCT2D with 32f images: integer into 32f, 32f
 * into integer and 32f into 32f, forward and inverse, on whole images and
 * on ROIs, where a channel of interest is also transformed alone into a
 * cleared destination. Floats are judged within 1.5e-6 or 0.5 %, integers
 * within 3 after saturation.
 *
 * Every fill is seeded with 1, so a source is restored by filling it again.
 */
#include "tst.h"
#include "tstreg.h"
#include "dctref.h"
#include "dctutil.h"

#define DCT_OUT 0x8c00   /* TW_RUN | TW_CON | TW_LST */

static char fpLine[DCT_LINE_SIZE];

static const int fpDepths[5] = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S,
                                VEK_DEPTH_32S};

static void writeErrorLine(void)
{
    tstWrite(DCT_OUT, "%s", dct_error_line(&dct_error_record, fpLine));
}

static int skipChannel(VekImage* image, int m)
{
    return m + 1 == image->alphaChannel
           && !(image->roi && image->roi->coi == image->alphaChannel);
}

static void reference(int forward, float* vals, float* ref, int rows, int cols)
{
    if (forward)
        dct_ref_frw_2d(vals, ref, rows, cols);
    else
        dct_ref_inv_2d(vals, ref, rows, cols);
}

typedef struct {
    int forward;
    int nChannels, alpha;
    const char* model;
    int range;
    int flags;
} FpCase;

/* Channel by channel while the result holds: the reference of src's
   channel against dst's (saturated to compareDepth for an integer dst). */
static int wholeChannels(int result, int forward, VekImage* src, VekImage* dst, float* vals,
                         float* ref, VekImage* recorded)
{
    int h = src->height, w = src->width;
    for (int m = 0; m < src->nChannels && result; m++) {
        if (skipChannel(src, m)) continue;
        if (src->depth == VEK_DEPTH_32F)
            dct_read_channel_fp(vals, src, m);
        else
            dct_read_channel(vals, src, m);
        reference(forward, vals, ref, h, w);
        if (dst->depth == VEK_DEPTH_32F) {
            dct_read_channel_fp(vals, dst, m);
            result = dct_compare_fp(vals, ref, h, w, recorded);
        } else {
            dct_read_channel(vals, dst, m);
            result = dct_compare_saturated(vals, ref, h, w, 3, dst->depth, recorded);
        }
    }
    if (!result) writeErrorLine();
    return result;
}

/* One whole-image case of every depth pair with 32f. After a failure the
   remaining calls still run, their comparisons do not, and each later
   step writes the failure's line again. */
static int wholeCase(const FpCase* k, int order, int h, int w)
{
    float* vals = veksMalloc(h * w);
    float* ref = veksMalloc(h * w);
    VekImage* F1 = dct_create_image(k->nChannels, k->alpha, VEK_DEPTH_32F, k->model, order, w, h,
                                    NULL);
    VekImage* F2 = dct_create_image(k->nChannels, k->alpha, VEK_DEPTH_32F, k->model, order, w, h,
                                    NULL);
    if (!vals || !ref || !F1 || !F2) {
        tstWrite(DCT_OUT, " Images of %dx%d could not be made\n", w, h);
        dct_free_image(F2);
        dct_free_image(F1);
        vekFree(ref);
        vekFree(vals);
        return 0;
    }
    int result = 1;
    for (int d = 0; d < 5 && result; d++) {
        VekImage* I1 = dct_create_image(k->nChannels, k->alpha, fpDepths[d], k->model, order, w,
                                        h, NULL);
        VekImage* I2 = dct_create_image(k->nChannels, k->alpha, fpDepths[d], k->model, order, w,
                                        h, NULL);
        if (!I1 || !I2) {
            tstWrite(DCT_OUT, " Images of %dx%d could not be made\n", w, h);
            result = 0;
        } else {
            dct_fill_random(I1, 1, k->range);
            dct_fill_random_fp(F1, 1, -k->range, k->range);
            /* Under UseInpBuf the library may have used the source: each
               source is filled again before it is read. */
            vekDCT2D(I1, F2, k->flags);
            dct_fill_random(I1, 1, k->range);
            result = wholeChannels(result, k->forward, I1, F2, vals, ref, I1);
            vekDCT2D(F1, I2, k->flags);
            dct_fill_random_fp(F1, 1, -k->range, k->range);
            result = wholeChannels(result, k->forward, F1, I2, vals, ref, F1);
        }
        dct_free_image(I1);
        dct_free_image(I2);
    }
    dct_fill_random_fp(F1, 1, -k->range, k->range);
    vekDCT2D(F1, F2, k->flags);
    dct_fill_random_fp(F1, 1, -k->range, k->range);
    result = wholeChannels(result, k->forward, F1, F2, vals, ref, F1);
    dct_free_image(F2);
    dct_free_image(F1);
    vekFree(ref);
    vekFree(vals);
    return result;
}

static int wholeTest(const FpCase* k, int first)
{
    int max_len = 17;
    if (!dct_read_max_len(&max_len, 4 * k->nChannels))
        return TST_UNDEF;
    int result = 1;
    for (int order = 0; order < 2 && result; order++)
        for (int h = first; h <= max_len && result; h++)
            for (int w = first; w <= max_len && result; w++) result = wholeCase(k, order, h, w);
    return result;
}

/* The channel-of-interest step: channel 1 alone into a cleared destination
   must match the reference. A failure sets the result to 0; a pass leaves
   it as it was. */
static int coiStep(int result, int forward, VekImage* src, VekImage* dst, VekROI* roi,
                   float* vals, float* ref, int compareDepth)
{
    roi->coi = 1;
    if (dst->depth == VEK_DEPTH_32F)
        dct_zero_words(dst, 0);
    else
        dct_zero_bytes(dst, 0);
    vekDCT2D(src, dst, forward ? VEK_DCT_Forward : VEK_DCT_Inverse);
    if (src->depth == VEK_DEPTH_32F)
        dct_read_roi_fp(vals, src);
    else
        dct_read_roi(vals, src);
    reference(forward, vals, ref, roi->height, roi->width);
    int pass;
    if (dst->depth == VEK_DEPTH_32F) {
        dct_read_roi_fp(vals, dst);
        pass = dct_compare_fp(vals, ref, roi->height, roi->width, dst);
    } else {
        dct_read_roi(vals, dst);
        pass = dct_compare_saturated(vals, ref, roi->height, roi->width, 3, compareDepth, dst);
    }
    return pass ? result : 0;
}

/* Every channel but alpha of the ROI of dst against the reference of the
   ROI of src, each selected through the shared ROI's coi, while the result
   holds; the failure's line is written when the result is 0. */
static int roiChannels(int result, int forward, VekImage* src, VekImage* dst, VekROI* roi,
                       float* vals, float* ref, int compareDepth, VekImage* recorded)
{
    for (int m = 0; m < src->nChannels && result; m++) {
        if (skipChannel(src, m)) continue;
        roi->coi = m + 1;
        if (src->depth == VEK_DEPTH_32F)
            dct_read_roi_fp(vals, src);
        else
            dct_read_roi(vals, src);
        reference(forward, vals, ref, roi->height, roi->width);
        if (dst->depth == VEK_DEPTH_32F) {
            dct_read_roi_fp(vals, dst);
            result = dct_compare_fp(vals, ref, roi->height, roi->width, recorded);
        } else {
            dct_read_roi(vals, dst);
            result = dct_compare_saturated(vals, ref, roi->height, roi->width, 3, compareDepth,
                                           recorded);
        }
    }
    if (!result) writeErrorLine();
    return result;
}

/* One ROI case; after a failure the calls still run and the channel-of-
   interest steps still compare, as the whole-image cases do. */
static int roiCase(const FpCase* k, int order, int h, int w, VekROI* roi)
{
    int flag = k->forward ? VEK_DCT_Forward : VEK_DCT_Inverse;
    float* vals = veksMalloc(h * w);
    float* ref = veksMalloc(h * w);
    VekImage* F1 = dct_create_image(4, 4, VEK_DEPTH_32F, "RGBA", order, w, h, roi);
    VekImage* F2 = dct_create_image(4, 4, VEK_DEPTH_32F, "RGBA", order, w, h, roi);
    if (!vals || !ref || !F1 || !F2) {
        tstWrite(DCT_OUT, " Images of %dx%d could not be made\n", w, h);
        dct_free_image(F2);
        dct_free_image(F1);
        vekFree(ref);
        vekFree(vals);
        return 0;
    }
    dct_fill_random_fp(F1, 1, -k->range, k->range);
    int result = 1;
    for (int d = 0; d < 5 && result; d++) {
        VekImage* I1 = dct_create_image(4, 4, fpDepths[d], "RGBA", order, w, h, roi);
        VekImage* I2 = dct_create_image(4, 4, fpDepths[d], "RGBA", order, w, h, roi);
        if (!I1 || !I2) {
            tstWrite(DCT_OUT, " Images of %dx%d could not be made\n", w, h);
            result = 0;
        } else {
            dct_fill_random(I1, 1, k->range);

            roi->coi = 0;
            vekDCT2D(I1, F2, flag);
            result = roiChannels(result, k->forward, I1, F2, roi, vals, ref, 0, F2);
            result = coiStep(result, k->forward, I1, F2, roi, vals, ref, 0);
            if (!result) writeErrorLine();

            roi->coi = 0;
            vekDCT2D(F1, I2, flag);
            result = roiChannels(result, k->forward, F1, I2, roi, vals, ref, fpDepths[d], I2);
            result = coiStep(result, k->forward, F1, I2, roi, vals, ref, fpDepths[d]);
            if (!result) writeErrorLine();
        }
        dct_free_image(I2);
        dct_free_image(I1);
    }
    roi->coi = 0;
    vekDCT2D(F1, F2, flag);
    result = roiChannels(result, k->forward, F1, F2, roi, vals, ref, 0, F2);
    result = coiStep(result, k->forward, F1, F2, roi, vals, ref, 0);
    if (!result) writeErrorLine();
    dct_free_image(F2);
    dct_free_image(F1);
    vekFree(ref);
    vekFree(vals);
    return result;
}

static int roiTest(const FpCase* k, int first)
{
    int max_len = 17;
    if (!dct_read_max_len(&max_len, 4 * k->nChannels))
        return TST_UNDEF;
    int result = 1;
    VekROI roi;
    for (int order = 0; order < 2 && result; order++)
        for (int y0 = 0; y0 <= 3 && result; y0++)
            for (int x0 = 0; x0 <= 3 && result; x0++)
                for (int h = first; h <= max_len && result; h++)
                    for (int w = first; w <= max_len && result; w++) {
                        roi = VekROI{0, x0, y0, w / 2, h / 2};
                        result = roiCase(k, order, h, w, &roi);
                    }
    return result;
}

TST_BODY_LINE(alg_img_dct_inv_whole_FP);
/* Inverse transforms between 32f and every integer depth, and 32f into
   32f, of four-channel images (alpha last) from 1x1 up to &max_len. */
static int alg_img_dct_inv_whole_FP(void)
{
    if (!tstRegisterTest("vekDCT2D", "Test of the inverse 2D DCT transform of image (ROI=NULL)",
                         "Algorithm", alg_img_dct_inv_whole_FP, "alg_img_dct_inv_whole_FP",
                         __FILE__, alg_img_dct_inv_whole_FPLine))
        return TST_OK;
    FpCase k = {0, 4, 4, "RGBA", 60, VEK_DCT_Inverse | VEK_DCT_UseInpBuf};
    return wholeTest(&k, 1);
}

TST_BODY_LINE(alg_img_dct_frw_whole_FP);
/* Forward transforms between 32f and every integer depth, and 32f into
   32f, of three-channel images from 8x8 up to &max_len. */
static int alg_img_dct_frw_whole_FP(void)
{
    if (!tstRegisterTest("vekDCT2D", "Test of the forward 2D DCT transform of image (ROI=NULL)",
                         "Algorithm", alg_img_dct_frw_whole_FP, "alg_img_dct_frw_whole_FP",
                         __FILE__, alg_img_dct_frw_whole_FPLine))
        return TST_OK;
    FpCase k = {1, 3, 0, "RGB", 30, VEK_DCT_Forward | VEK_DCT_UseInpBuf};
    return wholeTest(&k, 8);
}

TST_BODY_LINE(alg_img_dct_inv_roi_FP);
/* Inverse transforms of half-size ROIs between 32f and the integer depths,
   with channel 1 alone into a cleared destination. */
static int alg_img_dct_inv_roi_FP(void)
{
    if (!tstRegisterTest("vekDCT2D", "Test of the inverse 2D DCT transform of image with ROI",
                         "Algorithm", alg_img_dct_inv_roi_FP, "alg_img_dct_inv_roi_FP", __FILE__,
                         alg_img_dct_inv_roi_FPLine))
        return TST_OK;
    FpCase k = {0, 4, 4, "RGBA", 60, VEK_DCT_Inverse};
    return roiTest(&k, 7);
}

TST_BODY_LINE(alg_img_dct_frw_roi_FP);
/* Forward transforms of half-size ROIs between 32f and the integer depths,
   with channel 1 alone into a cleared destination. */
static int alg_img_dct_frw_roi_FP(void)
{
    if (!tstRegisterTest("vekDCT2D", "Test of the forward 2D DCT transform of image with ROI",
                         "Algorithm", alg_img_dct_frw_roi_FP, "alg_img_dct_frw_roi_FP", __FILE__,
                         alg_img_dct_frw_roi_FPLine))
        return TST_OK;
    FpCase k = {1, 4, 4, "RGBA", 30, VEK_DCT_Forward};
    return roiTest(&k, 6);
}

void tstRegCbadct2d(void)
{
    alg_img_dct_inv_whole_FP();
    alg_img_dct_frw_whole_FP();
    alg_img_dct_inv_roi_FP();
    alg_img_dct_frw_roi_FP();
    vekDCT2D(NULL, NULL, VEK_DCT_Free);
}
