/*
 * cnbnlf.cpp - bad-argument tests of the maximum, minimum and median
 * filters, one variant per filter and depth: the engine's header checks,
 * then thirteen cases on the kernel size, the anchor, depths, channel
 * counts and channels of interest, once with images in plane order and
 * once in pixel order. The case lines go to the console and the listing
 * only, and with "Y" every case waits at a pause.
 */
#include "cj_images.h"
#include "cj_ihead.h"
#include "tstmem.h"
#include "tstread.h"
#include "tstreg.h"

#include <stdio.h>

// The case lines and the memory message differ in one flag: the message set below carries TW_SUM
// where this one has TW_LST, TW_DEBUG and TW_RERUN.
#define CNBNLF_CASE_FLAGS (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)
#define CNBNLF_FLAGS (TW_RUN | TW_CON | TW_SUM)

// The arguments are source, destination, nCols, nRows, anchorX and anchorY, the order in which
// cnbnlfCase passes the fields of a CnbnlfCall.
typedef void (*CnbnlfFilter)(const VekImage*, VekImage*, int, int, int, int);

// The filter order is shared with cnbnlfFilterNames and with the blocks of six rows in the
// registration tables; reordering one table alone would run a different filter from the one
// reported.
static const CnbnlfFilter cnbnlfFilters[3] = {vekMaxFilter, vekMinFilter, vekMedianFilter};
static const char* const cnbnlfFilterNames[3] = {"vekMaxFilter", "vekMinFilter",
                                                 "vekMedianFilter"};
// The position here is the remainder of the variant index: variant 15 is 15 / 6 = 2, the median
// filter, at 15 % 6 = 3, which is VEK_DEPTH_16U.
static const int cnbnlfDepths[6] = {VEK_DEPTH_1U,  VEK_DEPTH_8U,  VEK_DEPTH_8S,
                                    VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S};

/* The variants as registered: index n is filter n / 6 at depth n % 6.
   Row 15 stands as it always has, its name with a trailing blank. */
static const char* const cnbnlfRegNames[18] = {
    "vekMaxFilter",    "vekMaxFilter",    "vekMaxFilter",     "vekMaxFilter",
    "vekMaxFilter",    "vekMaxFilter",    "vekMinFilter",     "vekMinFilter",
    "vekMinFilter",    "vekMinFilter",    "vekMinFilter",     "vekMinFilter",
    "vekMedianFilter", "vekMedianFilter", "vekMedianFilter",  "vekMedianFilter ",
    "vekMedianFilter", "vekMedianFilter"};
static const char* const cnbnlfDescriptions[18] = {
    "vekMaxFilter VEK_DEPTH_1U",     "vekMaxFilter VEK_DEPTH_8U",
    "vekMaxFilter VEK_DEPTH_8S",     "vekMaxFilter VEK_DEPTH_16U",
    "vekMaxFilter VEK_DEPTH_16S",    "vekMaxFilter VEK_DEPTH_32S",
    "vekMinFilter VEK_DEPTH_1U",     "vekMinFilter VEK_DEPTH_8U",
    "vekMinFilter VEK_DEPTH_8S",     "vekMinFilter VEK_DEPTH_16U",
    "vekMinFilter VEK_DEPTH_16S",    "vekMinFilter VEK_DEPTH_32S",
    "vekMedianFilter VEK_DEPTH_1U",  "vekMedianFilter VEK_DEPTH_8U",
    "vekMedianFilter VEK_DEPTH_8S",  "vekMedianFilterVEK_DEPTH_16U",
    "vekMedianFilter VEK_DEPTH_16S", "vekMedianFilter VEK_DEPTH_32S"};

/* The images and ROI records of the pass being run. */
static VekImage* cnbnlfImages[2];
// Both records are allocated by the test body and only lent to the images through their roi
// pointers, so cnbnlfRelease has to detach them before anything is freed.
static VekROI* cnbnlfRoiA;
static VekROI* cnbnlfRoiB;

/* One case: the filter's arguments, then its lines (already formatted). */
typedef struct CnbnlfCall {
    int nCols, nRows, anchorX, anchorY;
} CnbnlfCall;

// Runs the filter once on the pass's images and judges it by the library's error status alone; the
// output pixels are not looked at. A non-zero silent leaves out the printing and the pause, but
// not the verdict.
static void cnbnlfCase(int* result, int silent, CnbnlfFilter filter, CnbnlfCall args,
                       const char* line1, const char* line2)
{
    // The status is cleared first because an error left by the previous case would otherwise pass
    // for a rejection of this one.
    vekSetErrStatus(0);
    if (silent == 0) {
        int status = vekGetErrStatus();
        tstWrite(CNBNLF_CASE_FLAGS, "%s", line1);
        if (line2) tstWrite(CNBNLF_CASE_FLAGS, "%s", line2);
        tstWrite(CNBNLF_CASE_FLAGS, "          vekGetErrStatus() = %2d: %s\n", status,
                 vekErrorStr(status));
    }
    filter(cnbnlfImages[0], cnbnlfImages[1], args.nCols, args.nRows, args.anchorX,
           args.anchorY);
    int status = vekGetErrStatus();
    if (silent == 0) {
        tstWrite(CNBNLF_CASE_FLAGS, "On exit:  vekGetErrStatus() = %2d: %s\n\n", status,
                 vekErrorStr(status));
        tstPause(NULL, "Press key to continue");
    }
    // The verdict is inverted: status 0 means the filter accepted a bad argument, which fails the
    // test. The result is only ever lowered here, so a later good case cannot hide an earlier
    // failure.
    if (status == 0) *result = 0;
}

/* The thirteen cases on the pass's images; header changes carry over from
   one case to the next. */
static void cnbnlfCases(int* result, int silent, CnbnlfFilter filter, int depth, int nChannels)
{
    // These are the same headers cnbnlfCase hands to the filter, so a field changed here is seen
    // by the next call without being passed on.
    VekImage* src = cnbnlfImages[0];
    VekImage* dst = cnbnlfImages[1];
    char a[96], b[96];
    // Each row breaks one argument and keeps the others usable. A 2 by 3 kernel has anchors 0..1
    // and 0..2, so anchorX = 2 and anchorY = 3 are the first values past its edge.
    static const CnbnlfCall argCases[8] = {
        {2, -1, 1, 1}, {-1, 3, 1, 1}, {2, 0, 1, 1}, {0, 3, 1, 1},
        {2, 3, -1, 1}, {2, 3, 1, -1}, {2, 3, 2, 1}, {2, 3, 1, 3}};
    static const char* const argLines[8] = {
        "On entry: nRows = %2d\n", "          nCols = %2d\n", "On entry: nRows = %2d\n",
        "          nCols = %2d\n", "On entry: anchX = %2d\n", "          anchY = %2d\n",
        "On entry: anchX = nCols = %2d\n", "          anchY = nRows =%2d\n"};
    // Holds the offending value of each row in argCases, in the same order; it is used for the
    // printed line and never reaches the filter.
    static const int argShown[8] = {-1, -1, 0, 0, -1, -1, 2, 3};
    for (int c = 0; c < 8; c++) {
        snprintf(a, sizeof a, argLines[c], argShown[c]);
        cnbnlfCase(result, silent, filter, argCases[c], a, NULL);
    }
    // The anchor (1, 1) lies inside the 2 by 3 kernel, so in the five cases below the fault can
    // only come from the image headers.
    const CnbnlfCall valid = {2, 3, 1, 1};

    // Only the depth fields change; the pixel data stays as it was allocated for the depth of the
    // variant.
    src->depth = VEK_DEPTH_8U;
    dst->depth = VEK_DEPTH_16U;
    snprintf(a, sizeof a, "On entry: srcImage->depth = %d\n", src->depth);
    snprintf(b, sizeof b, "          dstImage->depth = %d\n", dst->depth);
    cnbnlfCase(result, silent, filter, valid, a, b);

    // The depths are made equal again first, so that the channel count is the only mismatch left:
    // 4 against 3, or 2 against 1 for VEK_DEPTH_1U.
    src->depth = dst->depth = depth;
    src->nChannels = nChannels + 1;
    dst->nChannels = nChannels;
    snprintf(a, sizeof a, "On entry: srcImage->nChannels = %d\n", src->nChannels);
    snprintf(b, sizeof b, "On entry: dstImage->nChannels = %d\n", dst->nChannels);
    cnbnlfCase(result, silent, filter, valid, a, b);

    // The counts match again. Now only the destination selects a single channel, while the source
    // has no channel of interest set by these cases.
    src->nChannels = nChannels;
    dst->roi = cnbnlfRoiB;
    snprintf(a, sizeof a, "On entry: srcImage->nChannels = %d\n", src->nChannels);
    snprintf(b, sizeof b, "On entry: dstImage->roi->coi = %u\n", (unsigned)dst->roi->coi);
    cnbnlfCase(result, silent, filter, valid, a, b);

    // The reverse case: the source selects channel 4, which is beyond the 3 or 1 channels it has,
    // and the destination ROI is taken off.
    src->roi = cnbnlfRoiA;
    dst->roi = NULL;
    snprintf(a, sizeof a, "On entry: dstImage->nChannels = %d\n", dst->nChannels);
    snprintf(b, sizeof b, "On entry: srcImage->roi->coi = %u\n", (unsigned)src->roi->coi);
    cnbnlfCase(result, silent, filter, valid, a, b);

    // Both sides select a channel now, 4 in the source and 2 in the destination.
    src->roi = cnbnlfRoiA;
    dst->roi = cnbnlfRoiB;
    snprintf(a, sizeof a, "On entry: dstImage->roi->coi = %d\n", dst->roi->coi);
    snprintf(b, sizeof b, "On entry: srcImage->roi->coi = %u\n", (unsigned)src->roi->coi);
    cnbnlfCase(result, silent, filter, valid, a, b);
}

/* Frees the pass's images (their ROIs are the body's own) and ROI
   records. */
static void cnbnlfRelease(void)
{
    // The last case leaves both images pointing at the ROI records. Clearing the pointers keeps
    // the image release away from memory that tstFree gives back below.
    for (VekImage* image : cnbnlfImages)
        if (image) image->roi = NULL;
    cjReleaseTestImages(cnbnlfImages, 2, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    cnbnlfRoiA = (VekROI*)tstFree(cnbnlfRoiA);
    cnbnlfRoiB = (VekROI*)tstFree(cnbnlfRoiB);
}

TST_BODY_LINE(t_allfilterBA);
// Runs one variant: the engine's header checks give the first verdict, then each data order gets
// fresh images and ROI records, the thirteen cases, and a release. Fresh images matter because the
// cases leave changed headers behind.
static int t_allfilterBA(intptr_t index)
{
    int filter = (int)index / 6, depth = cnbnlfDepths[index % 6];
    // The 1-bit variant works on one channel, the others on three.
    int nChannels = depth == VEK_DEPTH_1U ? 1 : 3;
    // The answer is the position in "/Y/N", so Y gives 0 and turns the case lines on, while the
    // default N gives 1.
    int silent = 1;
    cjBadArgsDescription();
    if (!tstReadSelect(&silent, "&tstSilentMode", "/Y/N", "N",
                       "Y: print all, N: print only result evaluation"))
        return TST_UNDEF;
    vekSetErrMode(VEK_ERRMODE_SILENT);
    // A negative value means the checks could not be carried out. Otherwise the value is the
    // starting verdict, which the cases can turn to 0 but not back.
    int result = cjBadArgsEngine(silent == 0, cnbnlfFilterNames[filter]);
    if (result < 0) return TST_UNDEF;

    static const int orders[2] = {VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL};
    static const char* const orderNames[2] = {"VEK_DATA_ORDER_PLANE\n", "VEK_DATA_ORDER_PIXEL\n"};
    for (int pass = 0; pass < 2; pass++) {
        if (!cjMakeTestImages(cnbnlfImages, 2, nChannels, depth, "NLF", orders[pass]))
            return TST_UNDEF;
        cnbnlfRoiA = (VekROI*)tstmAlloc(sizeof(VekROI), __FILE__, __LINE__);
        cnbnlfRoiB = (VekROI*)tstmAlloc(sizeof(VekROI), __FILE__, __LINE__);
        if (!cnbnlfRoiA || !cnbnlfRoiB) {
            cnbnlfRelease();
            tstWrite(CNBNLF_FLAGS, "\nNot enough memory for image header...\n");
            return TST_UNDEF;
        }
        // The second argument is the channel of interest: 4 for the source record and 2 for the
        // destination record.
        vekSetROI(cnbnlfRoiA, 4, 2, 2, 1, 5);
        vekSetROI(cnbnlfRoiB, 2, 2, 2, 5, 5);
        if (silent == 0) tstWrite(CNBNLF_CASE_FLAGS, "%s", orderNames[pass]);
        cnbnlfCases(&result, silent, cnbnlfFilters[filter], depth, nChannels);
        cnbnlfRelease();
    }
    if (result) {
        tstSetResult(TST_OK, "Test is OK");
        return TST_OK;
    }
    tstSetResult(TST_FAIL, "Test is Fail");
    return TST_FAIL;
}

static void tstRegAllFilterBA(void)
{
    // Static storage keeps the eighteen texts valid after this function returns. The longest,
    // "t_allfilterBA(17)", needs 18 bytes with its terminator.
    static char texts[18][24];
    for (int n = 0; n < 18; n++) {
        snprintf(texts[n], sizeof texts[n], "t_allfilterBA(%d)", n);
        // The variant number n is registered as the argument and comes back as the body's index.
        // The body is cast through a plain function pointer because its signature takes that
        // argument.
        tstRegisterTestArg(cnbnlfRegNames[n], cnbnlfDescriptions[n], "BadArgs",
                           (TstBody)(void (*)(void))t_allfilterBA, n, texts[n], __FILE__,
                           t_allfilterBALine, 1);
    }
}

void tstRegCnbnlf(void)
{
    tstRegAllFilterBA();
}
