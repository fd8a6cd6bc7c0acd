/*
 * cdbmorf.cpp - bad-argument test of the erosion: the engine's header
 * checks, then iteration counts of 0 and -1, a source and destination that
 * disagree in depth, data order, origin or channel count, and one valid
 * call with ROIs moved wholly beyond their images, which must be accepted
 * (ROIs are clipped, never refused). The texts of the cases that fail are
 * written only for answer "N".
 */
#include "vek.h"

#include "cj_ihead.h"
#include "cj_images.h"
#include "tst.h"
#include "tstreg.h"

#define CDBMORF_FLAGS (TW_RUN | TW_CON | TW_SUM)

typedef void (*CdbMorfFunc)(const VekImage*, VekImage*, int);

static void cdbMorfReport(int printFlag, const char* text)
{
    if (printFlag) tstWrite(CDBMORF_FLAGS, "%s", text);
}

static void cdbmorfRelease(VekImage** images)
{
    for (int i = 0; i < 2; i++) {
        vekDeallocate(images[i], VEK_IMAGE_ALL);
        images[i] = NULL;
    }
}

/* Both images, each with a ROI of its own over the whole image; 0 (after
   releasing what was made and writing why) without memory. */
static int cdbmorfMakeImages(VekImage** images)
{
    images[0] = images[1] = NULL;
    for (int i = 0; i < 2; i++) {
        VekROI* roi = vekCreateROI(0, 0, 0, 256, 256);
        if (roi)
            images[i] = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "TEST", "test",
                                             VEK_DATA_ORDER_PLANE, VEK_ORIGIN_TL,
                                             VEK_ALIGN_QWORD, 256, 256, roi, NULL, NULL, NULL);
        if (!images[i]) {
            vekDeleteROI(roi);
            cdbmorfRelease(images);
            tstWrite(CDBMORF_FLAGS, "\nNot enough memory for image header...\n");
            return 0;
        }
    }
    for (int i = 0; i < 2; i++) {
        vekAllocateImage(images[i], 1, 0);
        if (!images[i]->imageData) {
            cdbmorfRelease(images);
            tstWrite(CDBMORF_FLAGS, "\nNot enough memory for image data...\n");
            return 0;
        }
    }
    return 1;
}

/* The header fields the cases write, saved and put back around a call. */
typedef struct CdbMorfFields {
    int depth, dataOrder, origin, nChannels, coi;
} CdbMorfFields;

static void cdbmorfSave(const VekImage* image, CdbMorfFields* f)
{
    *f = {image->depth, image->dataOrder, image->origin, image->nChannels, image->roi->coi};
}

static void cdbmorfRestore(VekImage* image, const CdbMorfFields* f)
{
    image->depth = f->depth;
    cjSetDataOrder(image, f->dataOrder);
    image->origin = f->origin;
    image->nChannels = f->nChannels;
    image->roi->coi = f->coi;
}

static const char* const cdbmorfTexts[8] = {
    "Zeros number of iterations not checked\n",
    "Negative number of iterations not checked\n",
    "SRC and DST depth compatibility not checked\n",
    "SRC and DST order compatibility not checked\n",
    "SRC and DST origin compatibility not checked\n",
    "SRC and DST number of channels compatibility not checked\n",
    "SRC and DST number of channels compatibility not checked\n",
    "Strage report\n"};

static int cdbMorfBadArgs(CdbMorfFunc func, const char* name)
{
    VekImage* images[2];
    if (!cdbmorfMakeImages(images)) return TST_UNDEF;
    VekImage* src = images[0];
    VekImage* dst = images[1];
    int printMode = 1;
    cjBadArgsDescription();
    if (!tstReadSelect(&printMode, "&printMode", "/Y/N", "N",
                       "Y: print all, N: print only result evaluation")) {
        cdbmorfRelease(images);
        return TST_UNDEF;
    }
    vekSetErrMode(VEK_ERRMODE_SILENT);
    int result = cjBadArgsEngine(printMode == 0, name);
    if (result < 0) {
        cdbmorfRelease(images);
        return TST_UNDEF;
    }
    for (int c = 0; c < 8; c++) {
        CdbMorfFields savedSrc, savedDst;
        cdbmorfSave(src, &savedSrc);
        cdbmorfSave(dst, &savedDst);
        int nIterations = c == 0 ? 0 : c == 1 ? -1 : 2;
        vekSetErrStatus(0);
        switch (c) {
        case 2: src->depth = VEK_DEPTH_1U; dst->depth = VEK_DEPTH_8U; break;
        case 3:
            cjSetDataOrder(src, VEK_DATA_ORDER_PIXEL);
            cjSetDataOrder(dst, VEK_DATA_ORDER_PLANE);
            break;
        case 4: src->origin = VEK_ORIGIN_TL; dst->origin = VEK_ORIGIN_BL; break;
        case 5: src->nChannels = 4; dst->roi->coi = 1; break;
        case 6: dst->nChannels = 4; src->roi->coi = 1; break;
        case 7:
            /* Moved, not resized: each ROI lies wholly beyond its image. */
            for (VekImage* image : images) {
                image->roi->xOffset = image->width;
                image->roi->yOffset = image->height;
            }
            break;
        }
        func(src, dst, nIterations);
        if (c < 7) {
            cdbmorfRestore(src, &savedSrc);
            cdbmorfRestore(dst, &savedDst);
        }
        int status = vekGetErrStatus();
        if (c < 7 ? status == 0 : status != 0) {
            result = 0;
            cdbMorfReport(printMode, cdbmorfTexts[c]);
        }
    }
    cdbmorfRelease(images);
    return result;
}

TST_BODY_LINE(cdbErode);
static int cdbErode(void)
{
    if (!tstRegisterTest("vekErode", "test of bad arguments for vekErode()", "BadArgs", cdbErode,
                         "cdbErode", __FILE__, cdbErodeLine))
        return TST_UNDEF;
    int result = cdbMorfBadArgs(vekErode, "vekErode");
    if (result == 0) tstSetResult(TST_FAIL, "Test failed");
    if (result == 1) tstSetResult(TST_OK, "Test successfull");
    return result;
}

void tstRegCdbmorf(void)
{
    cdbErode();
}
