/*
 * cdamorfn.cpp - vekErode and vekDilate against the library's own 3 x 3
 * minimum and maximum filters with the anchor in the middle, on random
 * layouts: depth, channels, data order, origin, alignment, independent
 * source and destination sizes, random bytes (padding included) and, in
 * about half of the cases, random ROIs that may reach past the images.
 * The two destinations may differ by 1 in a value.
 */
#include "tst.h"
#include "tstrand.h"
#include "tstreg.h"
#include "vek.h"

#include <time.h>

// Each test draws an image layout, makes two source and destination pairs with equal parameters
// and equal source pixels, and runs the morphology function on one pair and the matching filter on
// the other. The destinations are compared by their norm, and a difference above the tolerance is
// counted and its parameters printed. One cdTestStruct carries the images, the drawn choices and
// the error count through the whole loop, so its images must be released and cleared between
// tests. A test whose images cannot be made leaves the verdict as it was.
#define CDN_OUT (TW_RUN | TW_CON | TW_SUM)

typedef void (*CdnTested)(const VekImage*, VekImage*, int);
// The four numbers are the filter's width and height and then the anchor's column and row;
// cdDoTest1 passes 3, 3, 1, 1.
typedef void (*CdnExpert)(const VekImage*, VekImage*, int, int, int, int);

/* The arguments of vekCreateImageHeader, and the image made from them. */
typedef struct {
    // Null whenever no image is held. Assigning one cdParam to another copies this pointer too, so
    // that is done only while it is null.
    VekImage* image;
    int nChannels, alphaChannel, depth;
    const char* colorModel;
    const char* channelSeq;
    int dataOrder, origin, align, width, height;
} cdParam;

// tSrc and tDst go to TestedFunc0, eSrc and eDst to ExpertFunc1. errors adds up over all tests of
// a body, whereas the indices, the norm and the images belong to the current one. The indices
// count from 1.
typedef struct {
    CdnTested TestedFunc0;
    CdnExpert ExpertFunc1;
    int errors;
    int numTests;
    int depthIndex, orderIndex, originIndex, alignIndex;
    double norm;
    cdParam tSrc, tDst, eSrc, eDst;
} cdTestStruct;

// The lengths of these four tables are repeated as upper bounds of the draws in
// cdAllocateTestData, so a longer table needs its draw widened as well.
static const int cdnDepths[3] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U};
static const int cdnOrders[2] = {VEK_DATA_ORDER_PIXEL, VEK_DATA_ORDER_PLANE};
static const int cdnOrigins[2] = {VEK_ORIGIN_TL, VEK_ORIGIN_BL};
static const int cdnAligns[2] = {VEK_ALIGN_DWORD, VEK_ALIGN_QWORD};

/* a to b inclusive; b + 1 when a > b. */
static int cdRandomInclusive(int a, int b)
{
    if (a > b) return b + 1;
    // Starts below a so that at least one draw is made. For 32 to 256 the remainder by 257 gives 0
    // to 256, and anything under 32 is thrown away and drawn again, which avoids folding those
    // values onto the wanted range.
    int v = a - 1;
    while (v < a) v = tstRand() % (b + 1);
    return v;
}

/* 0, or 3 when the image or its data cannot be made. */
static int cdCreateImage(cdParam* p)
{
    p->image = vekCreateImageHeader(p->nChannels, p->alphaChannel, p->depth, p->colorModel,
                                    p->channelSeq, p->dataOrder, p->origin, p->align, p->width,
                                    p->height, 0, 0, 0, 0);
    if (!p->image) {
        tstError(-105, "cdCreateImage", "parm->image==NULL", __FILE__, 203);
        return 3;
    }
    vekAllocateImage(p->image, 1, 0);
    if (!p->image->imageData) {
        // The header exists although the data does not, so it is released here, and the pointer is
        // cleared to keep cdFreeTestImages from releasing it again.
        vekDeallocate(p->image, VEK_IMAGE_ALL);
        p->image = 0;
        return 3;
    }
    return 0;
}

static int cdCreateImageRoi(cdParam* p, int coi)
{
    // The offset runs from 1 to the full width: in an image 100 wide, 60 leaves 40 columns to the
    // right of it and 100 leaves none, so an empty intersection is among the cases tested.
    const int x = cdRandomInclusive(1, p->width);
    const int y = cdRandomInclusive(1, p->height);
    const int a = cdRandomInclusive(1, p->width);
    const int b = cdRandomInclusive(1, p->height);
    p->image->roi = vekCreateROI(coi, x, y, b, a);
    if (!p->image->roi) {
        tstError(-105, "cdCreateImageRoi", "parm->image->roi==NULL", __FILE__, 255);
        return 3;
    }
    return 0;
}

// A missing ROI on the first image counts as success and leaves the second without one. Otherwise
// a new object is made instead of sharing the pointer, because the two images are released
// independently.
static int cdDuplicateImageRoi(const cdParam* from, cdParam* to)
{
    const VekROI* r = from->image->roi;
    if (!r) return 0;
    to->image->roi = vekCreateROI(r->coi, r->xOffset, r->yOffset, r->width, r->height);
    if (!to->image->roi) {
        tstError(-105, "cdDuplicateImageRoi", "parm2->image->roi==NULL", __FILE__, 294);
        return 3;
    }
    return 0;
}

// Copes with a half-built set by skipping null images. Clearing the pointers matters for the next
// test, which copies whole cdParam structures before it creates anything.
static void cdFreeTestImages(cdTestStruct* t)
{
    cdParam* all[4] = {&t->tSrc, &t->tDst, &t->eSrc, &t->eDst};
    for (int i = 0; i < 4; ++i) {
        if (all[i]->image) vekDeallocate(all[i]->image, VEK_IMAGE_ALL);
        all[i]->image = 0;
    }
}

static int cdAllocateTestData(cdTestStruct* t)
{
    t->depthIndex = cdRandomInclusive(1, 3);
    t->originIndex = cdRandomInclusive(1, 2);
    t->orderIndex = cdRandomInclusive(1, 2);
    t->alignIndex = cdRandomInclusive(1, 2);
    cdParam* s = &t->eSrc;
    s->alphaChannel = 0;
    s->depth = cdnDepths[t->depthIndex - 1];
    // The depth has to be chosen first, since 1u images are limited to one channel.
    s->nChannels = s->depth == VEK_DEPTH_1U ? 1 : cdRandomInclusive(1, 5);
    s->colorModel = "srcM";
    s->channelSeq = "srcS";
    s->dataOrder = cdnOrders[t->orderIndex - 1];
    s->origin = cdnOrigins[t->originIndex - 1];
    s->align = cdnAligns[t->alignIndex - 1];
    s->width = cdRandomInclusive(32, 256);
    s->height = cdRandomInclusive(32, 256);
    // The destination takes over depth, channels, order, origin and alignment from the source and
    // then gets names and a size of its own.
    cdParam* d = &t->eDst;
    *d = *s;
    d->colorModel = "dstM";
    d->channelSeq = "dstS";
    d->width = cdRandomInclusive(32, 256);
    d->height = cdRandomInclusive(32, 256);
    // The tested pair is copied before any image is created, so the copies carry equal parameters
    // and null pointers; each cdCreateImage below then fills in a separate image.
    t->tSrc = *s;
    t->tDst = *d;
    int r;
    // The chain stops at the first failure and leaves the remaining pointers null; cdRunOneTest
    // releases whatever was made.
    if ((r = cdCreateImage(&t->tSrc)) || (r = cdCreateImage(&t->tDst))
        || (r = cdCreateImage(&t->eSrc)) || (r = cdCreateImage(&t->eDst)))
        return r;
    unsigned char* bytes = (unsigned char*)t->eSrc.image->imageData;
    // imageSize covers the padding at the row ends too. The draw starts at 1, so no byte is 0.
    for (int i = 0; i < t->eSrc.image->imageSize; ++i) bytes[i] = (unsigned char)cdRandomInclusive(1, 255);
    // Done before any ROI is attached, so the copy is not confined to one.
    vekCopy(t->eSrc.image, t->tSrc.image);
    if (cdRandomInclusive(1, 2) == 1) {
        // One channel number serves source and destination, so both ROIs select the same channel.
        const int coi = cdRandomInclusive(1, s->nChannels);
        // The expert pair's ROIs are drawn and then duplicated, never drawn twice, because both
        // functions must work on the same regions.
        if ((r = cdCreateImageRoi(&t->eSrc, coi)) || (r = cdCreateImageRoi(&t->eDst, coi))
            || (r = cdDuplicateImageRoi(&t->eSrc, &t->tSrc))
            || (r = cdDuplicateImageRoi(&t->eDst, &t->tDst)))
            return r;
    }
    return 0;
}

// Prints the tested pair only, as the expert pair was made from the same values. It reads the
// images themselves and so has to run before cdFreeTestImages.
static void cdPrintImageParam(const cdTestStruct* t)
{
    const VekImage* s = t->tSrc.image;
    const VekImage* d = t->tDst.image;
    tstWrite(CDN_OUT, "Function image parameters\n");
    tstWrite(CDN_OUT, "\t\tsource\tdestination\n");
    tstWrite(CDN_OUT, "width:\t\t0x%04X\t0x%04X\n", s->width, d->width);
    tstWrite(CDN_OUT, "height:\t\t0x%04X\t0x%04X\n", s->height, d->height);
    tstWrite(CDN_OUT, "nChannels:\t0x%04X\t0x%04X\n", s->nChannels, d->nChannels);
    tstWrite(CDN_OUT, "dataOrder:\t0x%04X\t0x%04X\n", s->dataOrder, d->dataOrder);
    tstWrite(CDN_OUT, "depth:\t\t0x%04X\t0x%04X\n", s->depth, d->depth);
    tstWrite(CDN_OUT, "align:\t\t0x%04X\t0x%04X\n", s->align, d->align);
    if (s->roi && d->roi) {
        tstWrite(CDN_OUT, "xOffset:\t0x%04X\t0x%04X\n", s->roi->xOffset, d->roi->xOffset);
        tstWrite(CDN_OUT, "yOffset:\t0x%04X\t0x%04X\n", s->roi->yOffset, d->roi->yOffset);
        tstWrite(CDN_OUT, "coi:\t\t0x%04X\t0x%04X\n", s->roi->coi, d->roi->coi);
    }
}

/* 0 equal within 1, 1 a larger difference. */
static int cdDoTest1(cdTestStruct* t)
{
    t->TestedFunc0(t->tSrc.image, t->tDst.image, 1);
    // A 3 x 3 window with its anchor at (1, 1), counted from 0, is centred on the pixel, which
    // matches one iteration of the tested function.
    t->ExpertFunc1(t->eSrc.image, t->eDst.image, 3, 3, 1, 1);
    t->norm = vekNorm(t->tDst.image, t->eDst.image, VEK_NORM_C);
    // The limit lies slightly above 1, so a norm of exactly 1 passes despite rounding while a
    // difference of 2 fails.
    if (t->norm > 1.000001) {
        t->errors++;
        cdPrintImageParam(t);
        return 1;
    }
    return 0;
}

/* 1 passed, 0 failed, -1 images not made. */
static int cdRunOneTest(cdTestStruct* t)
{
    int result = -1;
    // result keeps its -1 when the images could not be made. The release after it runs on every
    // path, including a partly failed allocation.
    if (cdAllocateTestData(t) == 0) result = cdDoTest1(t) ? 0 : 1;
    cdFreeTestImages(t);
    return result;
}

static int cdnBody(CdnTested tested, CdnExpert expert)
{
    int num;
    if (!tstReadInt(&num, "&val", "32", "number of test")) {
        tstSetResult(TST_UNDEF, "Test not registered or internal error");
        return TST_UNDEF;
    }
    // The zeroed structure gives the first test null image pointers and an error count of 0.
    cdTestStruct t = {};
    t.TestedFunc0 = tested;
    t.ExpertFunc1 = expert;
    t.numTests = num;
    int status = TST_OK;
    // Only a 0 changes the status; 1 and -1 leave it, and the loop goes on after a failure so that
    // t.errors covers all tests.
    for (int i = 0; i < num; ++i)
        if (cdRunOneTest(&t) == 0) status = TST_FAIL;
    tstWrite(CDN_OUT, "tests: %d\n", num);
    tstWrite(CDN_OUT, "error: %d\n", t.errors);
    tstSetResult(status, status == TST_OK ? "Test successful" : "Test failed");
    return status;
}

// A zero from tstRegisterTest ends the body before the number of tests is asked for.
static int Algorithm_Erode(void)
{
    if (!tstRegisterTest("vekErode", "Vek morfological functions algorithm test", "Algorithm",
                         Algorithm_Erode, "Algorithm_Erode", __FILE__, __LINE__)) {
        tstSetResult(TST_UNDEF, "Test not registered or internal error");
        return TST_UNDEF;
    }
    return cdnBody(vekErode, vekMinFilter);
}

static int Algorithm_Dilate(void)
{
    if (!tstRegisterTest("vekDilate", "Vek morfological functions algorithm test", "Algorithm",
                         Algorithm_Dilate, "Algorithm_Dilate", __FILE__, __LINE__)) {
        tstSetResult(TST_UNDEF, "Test not registered or internal error");
        return TST_UNDEF;
    }
    // The maximum filter is the counterpart of dilation, as the minimum filter is of erosion.
    return cdnBody(vekDilate, vekMaxFilter);
}

void tstRegCdamorfn(void)
{
    // Seeded once, ahead of both bodies, from the clock, so the drawn layouts vary from one start
    // of the program to another.
    tstSrand((unsigned)time(0));
    Algorithm_Erode();
    Algorithm_Dilate();
}
