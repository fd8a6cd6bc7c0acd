/*
 * cbauser.cpp - algorithm tests of the library's user processes against its
 * scalar addition: a function that adds 100 is handed to vekUserProcess,
 * vekUserProcessFP and vekUserProcessPixel, and the result must equal
 * vekAddS (vekAddSFP for 32f) of 100 on clones of the same images.
 *
 * Each body walks depths, data orders and channel counts with their
 * alignments; for each layout the masks (none, whole mask, mask with a
 * ROI), the ROIs (none, a ROI, a ROI with a channel of interest), tiled
 * copies of the source, the destination or both, and in-place runs. The
 * geometry (sizes, tiles, ROIs) is drawn anew at the start of every run.
 * A library error, a failed tile copy and every difference fail the test.
 */
#include "tst.h"
#include "tstrand.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "usersupp.h"

#include <stdint.h>
#include <string.h>
#include <time.h>

#define USER_FLAGS (TW_RUN | TW_CON | TW_LST)

/* ---- The functions handed to the library -------------------------------- */

/* No saturation of its own: the library saturates what it stores. */
static int userFunc(int value)
{
    double sum = value + 100.0;
    return (int)(uint32_t)(int64_t)sum;
}

static float userFuncFP(float value)
{
    return (float)(value + 100.0);
}

static int channelsWithoutAlpha(const VekImage* image)
{
    return image->nChannels - (image->alphaChannel != 0 ? 1 : 0);
}

static int elementSize(int depth)
{
    return (int)(((unsigned)depth & 0x7FFFFFFFu) / 8);
}

static void userFuncPixel(VekImage* src, void* srcPixel, VekImage* dst, void* dstPixel)
{
    int a = t_coi(src), b = t_coi(dst);
    if ((a != 0) != (b != 0)) {
        vekError(-5, "userFuncPixel", "roi->coi is bad", __FILE__, __LINE__);
        return;
    }
    int srcCount = channelsWithoutAlpha(src), dstCount = channelsWithoutAlpha(dst);
    if (a == 0 && srcCount != dstCount) {
        vekError(-5, "userFuncPixel", "src->nChannels != dst->nChannels", __FILE__, __LINE__);
        return;
    }
    const char* from = (const char*)srcPixel;
    char* to = (char*)dstPixel;
    int fromSize = elementSize(src->depth), toSize = elementSize(dst->depth);
    if (a != 0) {
        t_convert_add(from + (a - 1) * fromSize, to + (b - 1) * toSize, src->depth, dst->depth,
                      100);
        return;
    }
    for (int i = 0; i < dstCount; ++i)
        t_convert_add(from + i * fromSize, to + i * toSize, src->depth, dst->depth, 100);
}

/* ---- Module state --------------------------------------------------------- */

/* The four ROI records are attached by writing the headers' roi fields;
   they live for the program and are never freed. */
static VekROI roiSrc, roiDst, roiSrcMask, roiDstMask;
static VekImage* maskSrc;
static VekImage* maskDst;

static VekImage* imageSrc;
static VekImage* imageDst;
static VekImage* imageSrcExp;
static VekImage* imageDstExp;
static VekImage* imageSrcExpFP;   /* tUserPixel only */
static VekImage* imageDstExpFP;

static char message[T_MESSAGE_SIZE];
static int silence;               /* 0 N: describe every case; 1 Y */

static int srcWidth, srcHeight, dstWidth, dstHeight;
static int srcTileWidth, srcTileHeight, dstTileWidth, dstTileHeight;

/* ---- The three tests ------------------------------------------------------- */

typedef enum { USER_INT, USER_FP, USER_PIXEL } UserKind;

typedef struct {
    UserKind kind;
    const char* callName;         /* in the error line */
    const char* inPlaceName;      /* in the in-place error line */
    const char* runName;          /* in the line for an unknown run mode */
    const char* inPlaceRunName;
    const int* depths;
    int depthCount;
} UserTest;

static const int userDepths[] = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S,
                                 VEK_DEPTH_32S, VEK_DEPTH_32F};

static const UserTest testUser = {USER_INT, "vekUserProcess", "vekUserProcess",
                                  "userProcess", "UserProcessInpl", userDepths, 5};
static const UserTest testUserFP = {USER_FP, "vekUserProcessFP", "vekUserProcessFP",
                                    "userProcessFP", "UserProcessInplFP", userDepths, 6};
static const UserTest testUserPixel = {USER_PIXEL, "vekUserProcessPixel", "vekUserProcessPix",
                                       "userProcessPixel", "UserProcessInplPix", userDepths, 6};

static const int userOrders[] = {VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL};

/* Alignments of source and destination by channel count. */
static const int userAlign[5][2] = {{0, 0}, {4, 8}, {8, 16}, {16, 32}, {32, 4}};

/* ---- Descriptions ------------------------------------------------------------ */

static void t_describe_pair(VekImage* src, VekImage* dst)
{
    tstWrite(USER_FLAGS,
             "  %3s  %3s %3s src:%4s(coi%1d),%4s,%4s,%2s dst:%4s(coi%1d),%4s,%4s,%2s\n",
             t_depth_text(src), t_order_text(src), tvekTextChannels(src), t_roi_text(src),
             t_coi(src), t_mask_text(src), t_mask_roi_text(src), t_tiling_text(src),
             t_roi_text(dst), t_coi(dst), t_mask_text(dst), t_mask_roi_text(dst),
             t_tiling_text(dst));
}

static void describeCase(const UserTest* test, VekImage* src, VekImage* dst)
{
    if (test->kind == USER_PIXEL) {
        t_describe_image(src, "Src");
        t_describe_image(dst, "Dst");
    } else {
        t_describe_pair(src, dst);
    }
}

/* ---- Library calls ------------------------------------------------------------- */

static void callLibrary(const UserTest* test, VekImage* src, VekImage* dst)
{
    switch (test->kind) {
    case USER_INT:   vekUserProcess(src, dst, userFunc); break;
    case USER_FP:    vekUserProcessFP(src, dst, userFuncFP); break;
    case USER_PIXEL: vekUserProcessPixel(src, dst, userFuncPixel); break;
    }
}

/* The call with both statuses cleared first: a library error, or a tile
   protocol violation the checked callbacks reported, makes it fail. */
static int checkedCall(const UserTest* test, VekImage* src, VekImage* dst, int inPlace)
{
    vekSetErrStatus(0);
    tstErrStatus = 0;
    callLibrary(test, src, dst);
    int status = vekGetErrStatus();
    if (status == 0) status = tstErrStatus;
    if (status == 0) return 1;
    tstWrite(USER_FLAGS, inPlace ? "\nErrStatus=%d %s in place\n" : "\nErrStatus=%d %s\n", status,
             inPlace ? test->inPlaceName : test->callName);
    return 0;
}

/* Frees a tiled copy; tiles the library left open fail the run. */
static int freeTiled(VekImage* tiled)
{
    if (!tiled) return 1;
    tstErrStatus = 0;
    int ok = tvekDeallocateImage(tiled, VEK_IMAGE_ALL);
    return ok && tstErrStatus == 0;
}

static int copyTilesBack(VekImage* tiled, VekImage* plain)
{
    if (tvekConvertTilesToData(tiled, plain)) return 1;
    tstWrite(USER_FLAGS, "\n FALSE tvekConvertTilesToData\n");
    return 0;
}

/* Run mode 0 plain, 1 tiled destination, 2 tiled source, 3 both. 1 when
   the call succeeded and its result is in the plain destination. */
static int runSourceToDestination(const UserTest* test, int mode)
{
    VekImage* srcT = NULL;
    VekImage* dstT = NULL;
    switch (mode) {
    case 0:
        break;
    case 1:
        dstT = tvekCreateTiledImage(imageDst, NULL, dstTileWidth, dstTileHeight);
        if (!dstT) {
            tstWrite(USER_FLAGS, "\nNot enough memory for imageDstT ...\n");
            return 0;
        }
        break;
    case 2:
        srcT = tvekCreateTiledImage(imageSrc, NULL, srcTileWidth, srcTileHeight);
        if (!srcT) {
            tstWrite(USER_FLAGS, "\nNot enough memory for imageSrcT ...\n");
            return 0;
        }
        break;
    case 3:
        srcT = tvekCreateTiledImage(imageSrc, NULL, srcTileWidth, srcTileHeight);
        dstT = tvekCreateTiledImage(imageDst, NULL, dstTileWidth, dstTileHeight);
        if (!srcT || !dstT) {
            freeTiled(srcT);
            freeTiled(dstT);
            tstWrite(USER_FLAGS, "\nNot enough memory for imageT ...\n");
            return 0;
        }
        break;
    default:
        tstWrite(USER_FLAGS, "\n default %s(...)\n", test->runName);
        return 0;
    }
    VekImage* src = srcT ? srcT : imageSrc;
    VekImage* dst = dstT ? dstT : imageDst;
    if (silence == 0) describeCase(test, src, dst);
    int ok = checkedCall(test, src, dst, 0);
    if (ok && dstT) ok = copyTilesBack(dstT, imageDst);
    if (!freeTiled(srcT)) ok = 0;
    if (!freeTiled(dstT)) ok = 0;
    return ok;
}

/* The source as its own destination: run mode 0 plain, 2 tiled. */
static int runInPlace(const UserTest* test, int mode)
{
    VekImage* srcT = NULL;
    if (mode == 2) {
        srcT = tvekCreateTiledImage(imageSrc, NULL, srcTileWidth, srcTileHeight);
        if (!srcT) {
            tstWrite(USER_FLAGS, "\nNot enough memory for imageSrcT ...\n");
            return 0;
        }
    } else if (mode != 0) {
        tstWrite(USER_FLAGS, "\n default %s(...)\n", test->inPlaceRunName);
        return 0;
    }
    VekImage* image = srcT ? srcT : imageSrc;
    if (silence == 0) t_describe_image(image, "INPLACE");
    int ok = checkedCall(test, image, image, 1);
    if (ok && srcT) ok = copyTilesBack(srcT, imageSrc);
    if (!freeTiled(srcT)) ok = 0;
    return ok;
}

/* ---- Expected results ------------------------------------------------------------- */

static int t_compare_result(VekImage* a, VekImage* b)
{
    if (a->depth == VEK_DEPTH_32F) return t_fimages_are_equal(a, b, 1.0f);
    return t_images_are_equal(a, b, 1);
}

/* Adds 100 from src into dst with the library's scalar addition. */
static void addScalar(VekImage* src, VekImage* dst)
{
    if (src->depth == VEK_DEPTH_32F)
        vekAddSFP(src, dst, 100.0f);
    else
        vekAddS(src, dst, 100);
}

static int failedStatus(const char* what)
{
    int status = vekGetErrStatus();
    if (status == 0) return 0;
    tstWrite(USER_FLAGS, "\nErrStatus=%d %s\n", status, what);
    return 1;
}

/* The expected destination of tUserPixel: the scalar addition at the
   common depth, or through 32f images scaled over each depth's range. */
static int t_reference_pixel(void)
{
    vekSetErrStatus(0);
    int srcDepth = imageSrcExp->depth, dstDepth = imageDstExp->depth;
    if (srcDepth == dstDepth) {
        addScalar(imageSrcExp, imageDstExp);
        return !failedStatus("vekAddS/FP");
    }
    VekImage* floatSrc = imageSrcExp;
    if (srcDepth != VEK_DEPTH_32F) {
        vekScaleFP(imageSrcExp, imageSrcExpFP, (float)tvekDepthMin(srcDepth),
                   (float)tvekDepthMax(srcDepth));
        if (failedStatus("vekScaleFP(imageSrcExp,imageSrcExpFP)")) return 0;
        floatSrc = imageSrcExpFP;
    }
    VekImage* floatDst = dstDepth == VEK_DEPTH_32F ? imageDstExp : imageDstExpFP;
    vekAddSFP(floatSrc, floatDst, 100.0f);
    if (failedStatus("vekAddSFP")) return 0;
    if (dstDepth != VEK_DEPTH_32F) {
        vekScaleFP(imageDstExpFP, imageDstExp, (float)tvekDepthMin(dstDepth),
                   (float)tvekDepthMax(dstDepth));
        if (failedStatus("vekScaleFP(imageDstExpFP,imageDstExp)")) return 0;
    }
    return 1;
}

/* Writes the latest difference, as floats when floats were compared. */
static void writeMismatch(int asFloat)
{
    if (asFloat)
        t_fmismatch_text(&t_mismatch, message);
    else
        t_mismatch_text(&t_mismatch, message);
    tstWrite(USER_FLAGS, "%s", message);
}

/* The source-to-destination case: run, expected result, comparison. */
static int judgeCase(const UserTest* test, int mode)
{
    if (!runSourceToDestination(test, mode)) return TST_FAIL;
    int result;
    switch (test->kind) {
    case USER_INT:
        vekAddS(imageSrcExp, imageDstExp, 100);
        result = t_images_are_equal(imageDst, imageDstExp, 0);
        break;
    case USER_FP:
        addScalar(imageSrcExp, imageDstExp);
        result = t_compare_result(imageDst, imageDstExp);
        break;
    default:
        if (!t_reference_pixel()) return TST_FAIL;
        result = t_compare_result(imageDst, imageDstExp);
        break;
    }
    if (result) return TST_OK;
    int asFloat = (test->kind == USER_FP ? imageSrc->depth : imageDst->depth) == VEK_DEPTH_32F;
    writeMismatch(test->kind != USER_INT && asFloat);
    t_describe_image(imageSrc, "Src");
    t_describe_image(imageDst, "Dst");
    return TST_FAIL;
}

/* The in-place case: the source gets 100 added, and so does the expected
   source, which later cases then read. */
static int judgeInPlace(const UserTest* test, int mode)
{
    if (!runInPlace(test, mode)) return TST_FAIL;
    vekSetErrStatus(0);
    addScalar(imageSrcExp, imageSrcExp);
    if (test->kind == USER_PIXEL && failedStatus("vekAddS/FP")) return TST_FAIL;
    int result = test->kind == USER_INT ? t_images_are_equal(imageSrc, imageSrcExp, 0)
                                        : t_compare_result(imageSrc, imageSrcExp);
    if (result) return TST_OK;
    writeMismatch(test->kind != USER_INT && imageSrc->depth == VEK_DEPTH_32F);
    t_describe_image(imageSrc, "INPLACE");
    return TST_FAIL;
}

/* ---- Layouts and cases ------------------------------------------------------------ */

/* Mask mode 0 none, 1 the mask image alone, 2 with its ROI record; the
   mode goes into every image of the side. */
static void setMaskMode(VekImage* mask, VekROI* maskRoi, int mode, VekImage** side, int count)
{
    mask->roi = mode == 2 ? maskRoi : NULL;
    for (int i = 0; i < count; ++i)
        if (side[i]) side[i]->maskROI = mode == 0 ? NULL : mask;
}

/* ROI mode 0 none, 1 the ROI record, 2 the record with coi. */
static void setRoiMode(VekROI* roi, int mode, int coi, VekImage** side, int count)
{
    roi->coi = mode == 2 ? coi : 0;
    for (int i = 0; i < count; ++i)
        if (side[i]) side[i]->roi = mode == 0 ? NULL : roi;
}

static int runCases(const UserTest* test, int channels)
{
    VekImage* srcSide[3] = {imageSrc, imageSrcExp, imageSrcExpFP};
    VekImage* dstSide[3] = {imageDst, imageDstExp, imageDstExpFP};
    int roiModes = channels == 1 ? 2 : 3;
    int sameDepth = imageSrc->depth == imageDst->depth;
    int result = TST_OK;
    for (int sm = 0; sm < 3 && result != TST_FAIL; ++sm) {
        setMaskMode(maskSrc, &roiSrcMask, sm, srcSide, 3);
        for (int dm = 0; dm < 3 && result != TST_FAIL; ++dm) {
            setMaskMode(maskDst, &roiDstMask, dm, dstSide, 3);
            for (int sr = 0; sr < roiModes && result != TST_FAIL; ++sr) {
                setRoiMode(&roiSrc, sr, 2, srcSide, 3);
                for (int dr = 0; dr < roiModes && result != TST_FAIL; ++dr) {
                    if ((sr == 2) != (dr == 2)) continue;
                    setRoiMode(&roiDst, dr, 1, dstSide, 3);
                    for (int mode = 0; mode < 4 && result != TST_FAIL; ++mode) {
                        result = judgeCase(test, mode);
                        if (result != TST_OK) break;
                        if ((mode == 0 || mode == 2) && dr == 0 && dm == 0 &&
                            (test->kind != USER_PIXEL || sameDepth))
                            result = judgeInPlace(test, mode);
                    }
                }
            }
        }
    }
    return result;
}

static void freeLayout(void)
{
    VekImage** images[] = {&imageSrc, &imageDst, &imageSrcExp, &imageDstExp, &imageSrcExpFP,
                           &imageDstExpFP};
    for (VekImage** image : images) {
        if (*image) vekDeallocate(*image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        *image = NULL;
    }
}

/* Frees a layout's images that carry nothing of the module's yet. */
static void freeLayoutCompletely(void)
{
    VekImage** images[] = {&imageSrc, &imageDst, &imageSrcExp, &imageDstExp, &imageSrcExpFP,
                           &imageDstExpFP};
    for (VekImage** image : images) {
        if (*image) vekDeallocate(*image, VEK_IMAGE_ALL);
        *image = NULL;
    }
}

/* Makes the images of one layout; 0 (memory line written) when one could
   not be made. */
static int makeLayout(const UserTest* test, int srcDepth, int dstDepth, int order,
                      int channels)
{
    int srcAlign = userAlign[channels][0], dstAlign = userAlign[channels][1];
    int pixel = test->kind == USER_PIXEL;
    imageSrc = t_create_image(srcDepth, channels, order, "RGBA", "RGBA", VEK_ORIGIN_TL, srcAlign,
                              srcWidth, srcHeight, 1);
    imageDst = t_create_image(dstDepth, channels, order, "RGBA", "RGBA", VEK_ORIGIN_TL, dstAlign,
                              dstWidth, dstHeight, !pixel);
    int made = imageSrc && imageDst;
    if (made && pixel) {
        imageDstExpFP = t_create_image(VEK_DEPTH_32F, channels, order, "RGBA", "RGBA",
                                       VEK_ORIGIN_TL, dstAlign, dstWidth, dstHeight, 0);
        imageSrcExpFP = t_create_image(VEK_DEPTH_32F, channels, order, "RGBA", "RGBA",
                                       VEK_ORIGIN_TL, srcAlign, srcWidth, srcHeight, 0);
        made = imageDstExpFP && imageSrcExpFP;
    }
    if (!made) {
        freeLayoutCompletely();
        tstWrite(USER_FLAGS, "\nNot enough memory for image ...\n");
        return 0;
    }
    imageSrcExp = vekCloneImage(imageSrc);
    imageDstExp = vekCloneImage(imageDst);
    if (!imageSrcExp || !imageDstExp) {
        freeLayoutCompletely();
        tstWrite(USER_FLAGS, "\nNot enough memory for imageExp ...\n");
        return 0;
    }
    return 1;
}

/* Draws the sizes, tiles and ROIs and makes the two masks. 0 (memory line
   written) when a mask could not be made. */
static int drawGeometry(void)
{
    tstSrand((unsigned)time(NULL));
    srcWidth = t_rand_int(50, 100);
    dstWidth = t_rand_int(50, 100);
    srcHeight = t_rand_int(50, 100);
    dstHeight = t_rand_int(50, 100);
    int srcMaskWidth = t_rand_int(50, 100);
    int dstMaskWidth = t_rand_int(50, 100);
    int srcMaskHeight = t_rand_int(50, 100);
    int dstMaskHeight = t_rand_int(50, 100);
    srcTileWidth = 8 * (srcWidth / 16);
    srcTileHeight = 8 * (srcHeight / 16);
    dstTileWidth = 8 * (dstWidth / 16);
    dstTileHeight = 8 * (dstHeight / 16);

    const int sizes[4][2] = {{srcWidth, srcHeight},
                             {dstWidth, dstHeight},
                             {srcMaskWidth, srcMaskHeight},
                             {dstMaskWidth, dstMaskHeight}};
    int rect[4][4];
    for (int i = 0; i < 4; ++i) {
        rect[i][0] = t_rand_int(0, sizes[i][0] / 2 - 1);
        rect[i][1] = t_rand_int(0, sizes[i][1] / 2 - 1);
    }
    for (int i = 0; i < 4; ++i) {
        rect[i][2] = t_rand_int(10, sizes[i][0] - rect[i][0]);
        rect[i][3] = t_rand_int(10, sizes[i][1] - rect[i][1]);
    }

    maskSrc = vekCreateImageJaehne(VEK_DEPTH_1U, srcMaskWidth, srcMaskHeight);
    maskDst = vekCreateImageJaehne(VEK_DEPTH_1U, dstMaskWidth, dstMaskHeight);
    if (!maskSrc || !maskDst) {
        if (maskSrc) vekDeallocate(maskSrc, VEK_IMAGE_ALL);
        if (maskDst) vekDeallocate(maskDst, VEK_IMAGE_ALL);
        maskSrc = maskDst = NULL;
        tstWrite(USER_FLAGS, "\nNot enough memory for imageM ...\n");
        return 0;
    }
    VekROI* records[4] = {&roiSrc, &roiDst, &roiSrcMask, &roiDstMask};
    for (int i = 0; i < 4; ++i)
        vekSetROI(records[i], 0, rect[i][0], rect[i][1], rect[i][2], rect[i][3]);
    return 1;
}

static int runUserTest(const UserTest* test)
{
    if (!tstReadSelect(&silence, "&Y_Silence", "/N/Y", "Y", "Y - silence mode")) return -1;
    if (!drawGeometry()) return TST_FAIL;
    int result = TST_OK;
    int pixel = test->kind == USER_PIXEL;
    int dstDepthCount = pixel ? test->depthCount : 1;
    for (int i = 0; i < test->depthCount && result != TST_FAIL; ++i)
        for (int j = 0; j < dstDepthCount && result != TST_FAIL; ++j)
            for (int order : userOrders) {
                if (result == TST_FAIL) break;
                for (int channels = 1; channels <= 4 && result != TST_FAIL; ++channels) {
                    int srcDepth = test->depths[i];
                    int dstDepth = pixel ? test->depths[j] : srcDepth;
                    if (!makeLayout(test, srcDepth, dstDepth, order, channels)) {
                        result = TST_FAIL;
                        break;
                    }
                    result = runCases(test, channels);
                    freeLayout();
                }
            }
    maskSrc->roi = NULL;
    maskDst->roi = NULL;
    vekDeallocate(maskSrc, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    vekDeallocate(maskDst, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    maskSrc = maskDst = NULL;
    return result;
}

TST_BODY_LINE(tUser);
/* vekUserProcess with a function that adds a constant, against vekAddS. */
static int tUser(void)
{
    if (!tstRegisterTest("vekUserProcess", "vekUserProcess compares with vekAddS", "Algorithm",
                         tUser, "tUser", __FILE__, tUserLine))
        return 0;
    return runUserTest(&testUser);
}

TST_BODY_LINE(tUserFP);
/* vekUserProcessFP with a function that adds a constant, against vekAddS
   or vekAddSFP. */
static int tUserFP(void)
{
    if (!tstRegisterTest("vekUserProcessFP", "compares with vekAddS or vekAddSFP", "Algorithm",
                         tUserFP, "tUserFP", __FILE__, tUserFPLine))
        return 0;
    return runUserTest(&testUserFP);
}

TST_BODY_LINE(tUserPixel);
/* vekUserProcessPixel with a function that adds a constant to each
   pixel, against vekAddS or vekAddSFP. */
static int tUserPixel(void)
{
    if (!tstRegisterTest("vekUserProcessPixel", "compares with vekAddS or vekAddSFP",
                         "Algorithm", tUserPixel, "tUserPixel", __FILE__, tUserPixelLine))
        return 0;
    return runUserTest(&testUserPixel);
}

void tstRegCbauser(void)
{
    tUser();
    tUserFP();
    tUserPixel();
}
