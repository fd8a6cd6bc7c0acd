/*
 * cbbwt.cpp - bad-argument tests of the wavelet functions: kernel set-up
 * from a wavelet type, from four filter records and from an array of
 * four, one level of decomposition and of reconstruction, and release of
 * a kernel. Each case calls its function once with one argument or field
 * made bad and must leave a non-zero status; the runs of valid wavelet
 * parameters must leave none. One verdict line per case goes to the
 * console and the listing, none to the result box.
 *
 * The seven tests share one kernel record. The library allocates its taps
 * at every initialisation and a refused call leaves the record as it was,
 * so every initialisation here releases the record first, and a case that
 * replaces a taps pointer puts it back: a run leaks nothing.
 */
#include "cm_tile.h"
#include "tst.h"
#include "tstreg.h"

#include <stdarg.h>
#include <stdio.h>

#define CBBWT_FLAGS (TW_RUN | TW_CON | TW_LST)

/* The state that the seven tests share. */
static int cbbwtResult;
static int cbbwtPrint;
static VekWtFilter cbbwtDecLow, cbbwtDecHigh, cbbwtRecLow, cbbwtRecHigh;
static VekWtFilter cbbwtFilt[4];
static float cbbwtTaps[4][4] = {
    {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f},
    {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}};
static VekWtKernel cbbwtKernel;
static VekROI cbbwtRoi;

/* ---- Frame and verdicts ---- */

/* Registration and "&printErrMessages": 0 ends the body with 0 (while
   registering, or when the read gave nothing). */
static int cbbwtStart(const char* funcName, TstBody body, const char* bodyName, int line)
{
    if (!tstRegisterTest(funcName, "Bad arguments test", "BadArgs", body, bodyName, __FILE__,
                         line))
        return 0;
    cbbwtResult = 1;
    int answer = 1;
    if (!tstReadSelect(&answer, "&printErrMessages", "/y/n", "n",
                       "Print zem error messages/Don't print"))
        return 0;
    cbbwtPrint = answer == 0;
    vekSetErrMode(cbbwtPrint ? VEK_ERRMODE_REPORT : VEK_ERRMODE_SILENT);
    return 1;
}

/* A bad case's verdict on the status of its call. Some fail lines carry
   two blanks before "is not registered". */
static void cbbwtBad(const char* text, int twoBlanks)
{
    if (vekGetErrStatus() != 0) {
        tstWrite(CBBWT_FLAGS, " %s is registered\n", text);
    } else {
        cbbwtResult = 0;
        tstWrite(CBBWT_FLAGS, " %s%sis not registered\n", text, twoBlanks ? "  " : " ");
    }
}

/* The kernel set-up's own verdict lines: a run of valid parameters must
   leave no error, a bad parameter one. */
static void cbbwtInitVerdict(int good, const char* text)
{
    const int status = vekGetErrStatus();
    if (good ? status == 0 : status != 0) {
        tstWrite(CBBWT_FLAGS, good ? " %sis not registered error\n" : " %sis registered \n", text);
    } else {
        cbbwtResult = 0;
        tstWrite(CBBWT_FLAGS, good ? " %sis registered error\n" : " %sis not registered \n", text);
    }
}

/* ---- Filters and the kernel ---- */

static void cbbwtValidFilter(VekWtFilter* filter, int role)
{
    filter->taps = cbbwtTaps[role];
    filter->length = 4;
    filter->offset = 3;
}

static void cbbwtSetUserFilters(void)
{
    cbbwtValidFilter(&cbbwtDecLow, 0);
    cbbwtValidFilter(&cbbwtDecHigh, 1);
    cbbwtValidFilter(&cbbwtRecLow, 2);
    cbbwtValidFilter(&cbbwtRecHigh, 3);
}

static void cbbwtSetFilterArray(void)
{
    for (int i = 0; i < 4; i++) cbbwtValidFilter(&cbbwtFilt[i], i);
}

/* The kernel from a wavelet type, its earlier taps released first. */
static void cbbwtInit(int type, int par1, int par2)
{
    vekWtFree(&cbbwtKernel);
    vekWtInit(type, par1, par2, &cbbwtKernel);
}

/* The kernel from the valid filter array, its earlier taps released
   first. */
static void cbbwtInitValid(void)
{
    vekWtFree(&cbbwtKernel);
    vekWtInitUserFilter4(cbbwtFilt, &cbbwtKernel);
}

/* ---- vekWtFree ---- */

TST_BODY_LINE(WtFreeBadArgs);
static int WtFreeBadArgs(void)
{
    if (!cbbwtStart("vekWtFree", WtFreeBadArgs, "WtFreeBadArgs", WtFreeBadArgsLine))
        return TST_FAIL;
    vekSetErrStatus(0);
    vekWtFree(NULL);
    cbbwtBad("Null pointer", 0);
    return cbbwtResult;
}

/* ---- The user-filter set-ups ---- */

/* What a user-filter case makes bad: an argument passed as NULL (its
   index in the call), or a field of one of the four filter records. */
enum { CBBWT_NULL_ARG, CBBWT_NULL_TAPS, CBBWT_LENGTH, CBBWT_LENGTH_OFFSET, CBBWT_OFFSET };

typedef struct CbbwtUserCase {
    int kind;
    int index;      /* the argument, or the filter record */
    int length, offset;
    const char* text;
    int twoBlanks;
} CbbwtUserCase;

static const CbbwtUserCase cbbwtFilterCases[21] = {
    {CBBWT_NULL_ARG, 0, 0, 0, "Null pointer decLow", 0},
    {CBBWT_NULL_ARG, 1, 0, 0, "Null pointer decHigh", 0},
    {CBBWT_NULL_ARG, 2, 0, 0, "Null pointer recLow", 0},
    {CBBWT_NULL_ARG, 3, 0, 0, "Null pointer recHigh", 0},
    {CBBWT_NULL_ARG, 4, 0, 0, "Null pointer wtKernel", 0},
    {CBBWT_NULL_TAPS, 0, 0, 0, "Null pointer decLow.taps", 0},
    {CBBWT_NULL_TAPS, 1, 0, 0, "Null pointer decHigh.taps", 0},
    {CBBWT_NULL_TAPS, 2, 0, 0, "Null pointer recLow.taps", 0},
    {CBBWT_NULL_TAPS, 3, 0, 0, "Null pointer recHigh.taps", 0},
    {CBBWT_LENGTH, 0, 0, 0, "decLow.length=0", 0},
    {CBBWT_LENGTH, 1, 1, 0, "decHigh.length=1", 0},
    {CBBWT_LENGTH, 2, -1, 0, "recLow.length=-1", 0},
    {CBBWT_LENGTH, 3, 0, 0, "recHigh.length=0", 0},
    {CBBWT_LENGTH_OFFSET, 0, 2, 3, "decLow.length=2 && decLow.offset=3", 1},
    {CBBWT_LENGTH_OFFSET, 1, 3, 3, "decHigh.length=3 && decHigh.offset=3", 0},
    {CBBWT_LENGTH_OFFSET, 2, 2, 2, "recLow.length=2 && recLow.offset=2", 0},
    {CBBWT_LENGTH_OFFSET, 3, 10, 20, "recHigh.length=10 && recHigh.offset=20", 0},
    {CBBWT_OFFSET, 0, 0, -3, "decLow.offset=-3", 1},
    {CBBWT_OFFSET, 1, 0, -3, "decHigh.offset=-3", 0},
    {CBBWT_OFFSET, 2, 0, -2, "recLow.offset=-2", 0},
    {CBBWT_OFFSET, 3, 0, -20, "recHigh.offset=-20", 0},
};

static const CbbwtUserCase cbbwtFilter4Cases[18] = {
    {CBBWT_NULL_ARG, 0, 0, 0, "Null pointer filt", 0},
    {CBBWT_NULL_ARG, 1, 0, 0, "Null pointer wtKernel", 0},
    {CBBWT_NULL_TAPS, 0, 0, 0, "Null pointer filt[0].taps", 0},
    {CBBWT_NULL_TAPS, 1, 0, 0, "Null pointer filt[1].taps", 0},
    {CBBWT_NULL_TAPS, 2, 0, 0, "Null pointer filt[2].taps", 0},
    {CBBWT_NULL_TAPS, 3, 0, 0, "Null pointer filt[3].taps", 0},
    {CBBWT_LENGTH, 0, 0, 0, "filt[0].length=0", 0},
    {CBBWT_LENGTH, 1, 1, 0, "filt[1].length=1", 0},
    {CBBWT_LENGTH, 2, 0, 0, "filt[2].length=0", 0},
    {CBBWT_LENGTH, 3, -1, 0, "filt[3].length=-1", 0},
    {CBBWT_LENGTH_OFFSET, 0, 2, 3, "filt[0].length=2 && filt[0].offset=3", 1},
    {CBBWT_LENGTH_OFFSET, 1, 3, 3, "filt[1].length=3 && filt[1].offset=3", 1},
    {CBBWT_LENGTH_OFFSET, 2, 2, 2, "filt[2].length=2 && filt[2].offset=2", 1},
    {CBBWT_LENGTH_OFFSET, 3, 10, 20, "filt[3].length=10 && filt[3].offset=20", 1},
    {CBBWT_OFFSET, 0, 0, -3, "filt[0].offset=-3", 1},
    {CBBWT_OFFSET, 1, 0, -3, "filt[1].offset=-3", 1},
    {CBBWT_OFFSET, 2, 0, -2, "filt[2].offset=-2", 1},
    {CBBWT_OFFSET, 3, 0, -1, "filt[3].offset=-1", 1},
};

/* Makes a filter's taps, length or offset bad as the case's kind says. */
static void cbbwtSpoil(VekWtFilter* filter, int kind, int length, int offset)
{
    if (kind == CBBWT_NULL_TAPS) filter->taps = NULL;
    if (kind == CBBWT_LENGTH || kind == CBBWT_LENGTH_OFFSET) filter->length = length;
    if (kind == CBBWT_OFFSET || kind == CBBWT_LENGTH_OFFSET) filter->offset = offset;
}

/* Runs the cases in order; from case resetFrom on (0-based) the filters
   are made valid again before each. call(nullArg) makes the call with
   argument nullArg passed as NULL (-1: none). The test ends with the
   status cleared and the shared kernel released. */
static void cbbwtUserCases(const CbbwtUserCase* cases, int n, int resetFrom,
                           VekWtFilter* const records[4], void (*reset)(void),
                           void (*call)(int nullArg))
{
    reset();
    for (int c = 0; c < n; c++) {
        const CbbwtUserCase* uc = &cases[c];
        if (c >= resetFrom) reset();
        if (uc->kind != CBBWT_NULL_ARG)
            cbbwtSpoil(records[uc->index], uc->kind, uc->length, uc->offset);
        vekSetErrStatus(0);
        call(uc->kind == CBBWT_NULL_ARG ? uc->index : -1);
        cbbwtBad(uc->text, uc->twoBlanks);
    }
    vekSetErrStatus(0);
    vekWtFree(&cbbwtKernel);
}

static void cbbwtCallUserFilter(int nullArg)
{
    vekWtInitUserFilter(nullArg == 0 ? NULL : &cbbwtDecLow, nullArg == 1 ? NULL : &cbbwtDecHigh,
                        nullArg == 2 ? NULL : &cbbwtRecLow, nullArg == 3 ? NULL : &cbbwtRecHigh,
                        nullArg == 4 ? NULL : &cbbwtKernel);
}

static void cbbwtCallUserFilter4(int nullArg)
{
    vekWtInitUserFilter4(nullArg == 0 ? NULL : cbbwtFilt, nullArg == 1 ? NULL : &cbbwtKernel);
}

static void cbbwtRunFilter4Cases(void)
{
    VekWtFilter* const records[4] = {&cbbwtFilt[0], &cbbwtFilt[1], &cbbwtFilt[2], &cbbwtFilt[3]};
    cbbwtUserCases(cbbwtFilter4Cases, 18, 3, records, cbbwtSetFilterArray,
                   cbbwtCallUserFilter4);
}

/* Registered for the user-taps set-up, it tests the filter-array set-up:
   the user taps are judged by the wavelet transform tests. */
TST_BODY_LINE(WtInitUTBadArgs);
static int WtInitUTBadArgs(void)
{
    if (!cbbwtStart("vekWtInitUserTaps", WtInitUTBadArgs, "WtInitUTBadArgs",
                    WtInitUTBadArgsLine))
        return TST_FAIL;
    cbbwtRunFilter4Cases();
    return cbbwtResult;
}

TST_BODY_LINE(WtInitUFBadArgs);
static int WtInitUFBadArgs(void)
{
    if (!cbbwtStart("vekWtInitUserFilter", WtInitUFBadArgs, "WtInitUFBadArgs",
                    WtInitUFBadArgsLine))
        return TST_FAIL;
    VekWtFilter* const records[4] = {&cbbwtDecLow, &cbbwtDecHigh, &cbbwtRecLow, &cbbwtRecHigh};
    cbbwtUserCases(cbbwtFilterCases, 21, 6, records, cbbwtSetUserFilters, cbbwtCallUserFilter);
    return cbbwtResult;
}

TST_BODY_LINE(WtInitUF4BadArgs);
static int WtInitUF4BadArgs(void)
{
    if (!cbbwtStart("vekWtInitUserFilter4", WtInitUF4BadArgs, "WtInitUF4BadArgs",
                    WtInitUF4BadArgsLine))
        return TST_FAIL;
    cbbwtRunFilter4Cases();
    return cbbwtResult;
}

/* ---- vekWtInit ---- */

/* The (par1, par2) pairs that both spline types take. */
static const int cbbwtSplinePairs[12][2] = {{1, 1}, {1, 3}, {1, 5}, {2, 2}, {2, 4}, {2, 6},
                                            {2, 8}, {3, 1}, {3, 3}, {3, 5}, {3, 7}, {3, 9}};

/* A run of valid parameters: one status for the whole run. */
static void cbbwtGoodOrders(int type, int last, const char* text)
{
    vekSetErrStatus(0);
    for (int par1 = 1; par1 <= last; par1++) cbbwtInit(type, par1, 2);
    cbbwtInitVerdict(1, text);
}

static void cbbwtGoodPairs(int type, const char* text)
{
    vekSetErrStatus(0);
    for (const auto& pair : cbbwtSplinePairs) cbbwtInit(type, pair[0], pair[1]);
    cbbwtInitVerdict(1, text);
}

static void cbbwtBadParams(int type, int par1, int par2, const char* text)
{
    vekSetErrStatus(0);
    cbbwtInit(type, par1, par2);
    cbbwtInitVerdict(0, text);
}

TST_BODY_LINE(WtInitBadArgs);
static int WtInitBadArgs(void)
{
    if (!cbbwtStart("vekWtInit", WtInitBadArgs, "WtInitBadArgs", WtInitBadArgsLine))
        return TST_FAIL;
    vekSetErrStatus(0);
    vekWtInit(VEK_WT_HAAR, 1, 2, NULL);
    cbbwtBad("Null pointer", 0);
    vekSetErrStatus(0);
    cbbwtInit(9, 1, 2);
    cbbwtBad("bad wtType", 0);
    cbbwtGoodOrders(VEK_WT_DAUBLET, 10, "good par1:(wtType==DAUBLET)&&(par1==[1;10])");
    cbbwtBadParams(VEK_WT_DAUBLET, 0, 2, "bad par1:(wtType==DAUBLET)&&(par1==0)");
    cbbwtGoodOrders(VEK_WT_SYMMLET, 7, "good par1:(wtType==SYMMLET)&&(par1==[1;7])");
    cbbwtBadParams(VEK_WT_SYMMLET, 0, 2, "bad par1:(wtType==SYMMLET)&&(par1==0)");
    cbbwtGoodOrders(VEK_WT_COIFLET, 5, "good par1:(wtType==COIFLET)&&(par1==[1;5])");
    cbbwtBadParams(VEK_WT_COIFLET, 0, 2, "bad par1:(wtType==COIFLET)&&(par1==0)");
    cbbwtGoodPairs(VEK_WT_BSPLINE, "good (par1,par2)&&(wtType==BSPLINE)");
    cbbwtBadParams(VEK_WT_BSPLINE, 2, 5, "bad (par1,par2):(wtType==BSPLINE)&&(2,5)");
    cbbwtGoodPairs(VEK_WT_BSPLINEDUAL, "good (par1,par2)&&(wtType==BSPLINEDUAL)");
    cbbwtBadParams(VEK_WT_BSPLINEDUAL, 12, 5, "bad (par1,par2):(wtType==BSPLINEDUAL)&&(12,5)");
    vekSetErrStatus(0);
    vekWtFree(&cbbwtKernel);
    return cbbwtResult;
}

/* ---- Decomposition and reconstruction ---- */

enum {
    CBBWT_8X8, CBBWT_8X8C2, CBBWT_16X16, CBBWT_16X8, CBBWT_5X5A4, CBBWT_5X5, CBBWT_32X32U,
    CBBWT_32X32UC2, CBBWT_9X9U, CBBWT_NIMAGES
};

typedef struct CbbwtImageDef {
    int nChannels, depth, width, height, align;
} CbbwtImageDef;

static const CbbwtImageDef cbbwtImageDefs[CBBWT_NIMAGES] = {
    {1, VEK_DEPTH_32F, 8, 8, 32},  {2, VEK_DEPTH_32F, 8, 8, 32},  {1, VEK_DEPTH_32F, 16, 16, 32},
    {1, VEK_DEPTH_32F, 16, 8, 32}, {1, VEK_DEPTH_32F, 5, 5, 4},   {1, VEK_DEPTH_32F, 5, 5, 32},
    {1, VEK_DEPTH_8U, 32, 32, 32}, {2, VEK_DEPTH_8U, 32, 32, 32}, {1, VEK_DEPTH_8U, 9, 9, 32},
};

static VekImage* cbbwtImg[CBBWT_NIMAGES];

static VekImage* cbbwtCreateImage(int nChannels, int depth, int width, int height, int align)
{
    VekImage* image = vekCreateImageHeader(nChannels, 0, depth, "GRAY", "G", VEK_DATA_ORDER_PLANE,
                                           VEK_ORIGIN_TL, align, width, height, NULL, NULL, NULL,
                                           NULL);
    if (!image) return NULL;
    if (!tvekAllocateImage(image, 0, 0.0)) {
        vekDeallocate(image, VEK_IMAGE_HEADER);
        return NULL;
    }
    return image;
}

static void cbbwtReleaseImages(void)
{
    for (VekImage*& image : cbbwtImg) {
        vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        image = NULL;
    }
}

static void cbbwtSetRoi(int width, int height, int xOffset, int yOffset)
{
    cbbwtRoi.coi = 0;
    cbbwtRoi.xOffset = xOffset;
    cbbwtRoi.yOffset = yOffset;
    cbbwtRoi.width = width;
    cbbwtRoi.height = height;
}

/* The arguments of one transform case, and the names its case texts give
   them: the full-size image, the four half-size images and the kernel's
   filters of the direction. */
typedef struct CbbwtTransform {
    int decompose;
    const VekWtKernel* kernel;
    VekImage* full;
    VekImage* half[4];
    const char* fullName;
    const char* halfName[4];
    const char* filtName;
} CbbwtTransform;

/* The valid set: the kernel, the 32 x 32 8u image and four 16 x 16. */
static void cbbwtValidArgs(CbbwtTransform* t)
{
    t->kernel = &cbbwtKernel;
    t->full = cbbwtImg[CBBWT_32X32U];
    for (int i = 0; i < 4; i++) t->half[i] = cbbwtImg[CBBWT_16X16];
}

static void cbbwtTransformCase(CbbwtTransform* t, const char* format, ...)
    __attribute__((format(printf, 2, 3)));

/* One case with the arguments as set; afterwards the valid set again. */
static void cbbwtTransformCase(CbbwtTransform* t, const char* format, ...)
{
    char text[160];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof text, format, args);
    va_end(args);
    vekSetErrStatus(0);
    if (t->decompose)
        vekWtDecompose(t->kernel, t->full, t->half[0], t->half[1], t->half[2], t->half[3]);
    else
        vekWtReconstruct(t->kernel, t->half[0], t->half[1], t->half[2], t->half[3], t->full);
    cbbwtBad(text, 0);
    cbbwtValidArgs(t);
}

/* Each argument passed as NULL in turn, in the call's order. */
static void cbbwtNullCases(CbbwtTransform* t)
{
    t->kernel = NULL;
    cbbwtTransformCase(t, "Null pointer wtKernel");
    if (t->decompose) {
        t->full = NULL;
        cbbwtTransformCase(t, "Null pointer %s", t->fullName);
    }
    for (int i = 0; i < 4; i++) {
        t->half[i] = NULL;
        cbbwtTransformCase(t, "Null pointer %s", t->halfName[i]);
    }
    if (!t->decompose) {
        t->full = NULL;
        cbbwtTransformCase(t, "Null pointer %s", t->fullName);
    }
}

/* A bad field of the low- or high-pass filter of the direction; the
   kernel is made valid again after each. */
static void cbbwtKernelCases(CbbwtTransform* t)
{
    static const struct {
        int kind, high, length, offset;
    } cases[8] = {
        {CBBWT_NULL_TAPS, 0, 0, 0},      {CBBWT_NULL_TAPS, 1, 0, 0},
        {CBBWT_LENGTH, 0, 0, 0},         {CBBWT_LENGTH, 1, 1, 0},
        {CBBWT_LENGTH_OFFSET, 0, 2, 3},  {CBBWT_LENGTH_OFFSET, 1, 3, 3},
        {CBBWT_OFFSET, 0, 0, -3},        {CBBWT_OFFSET, 1, 0, -1},
    };
    for (const auto& c : cases) {
        VekWtFilter* filter =
            t->decompose ? (c.high ? &cbbwtKernel.filtDecHigh : &cbbwtKernel.filtDecLow)
                         : (c.high ? &cbbwtKernel.filtRecHigh : &cbbwtKernel.filtRecLow);
        const char* pass = c.high ? "High" : "Low";
        float* const taps = filter->taps;
        cbbwtSpoil(filter, c.kind, c.length, c.offset);
        switch (c.kind) {
        case CBBWT_NULL_TAPS:
            cbbwtTransformCase(t, "Null pointer %s%s.taps", t->filtName, pass);
            break;
        case CBBWT_LENGTH:
            cbbwtTransformCase(t, "%s%s.length=%d", t->filtName, pass, c.length);
            break;
        case CBBWT_LENGTH_OFFSET:
            cbbwtTransformCase(t, "%s%s.length=%d && %s%s.offset=%d", t->filtName, pass, c.length,
                               t->filtName, pass, c.offset);
            break;
        default:
            cbbwtTransformCase(t, "%s%s.offset=%d", t->filtName, pass, c.offset);
            break;
        }
        filter->taps = taps;
        cbbwtInitValid();
    }
}

/* Half-size images of a wrong kind or layout. */
static void cbbwtImageCases(CbbwtTransform* t)
{
    t->full = cbbwtImg[t->decompose ? CBBWT_8X8 : CBBWT_16X16];
    cbbwtTransformCase(t, "%s->depth != VEK_DEPTH_8U", t->fullName);
    for (int i = 0; i < 4; i++) {
        t->half[i] = cbbwtImg[CBBWT_32X32U];
        cbbwtTransformCase(t, "%s->depth != VEK_DEPTH_32F", t->halfName[i]);
    }
    for (int i = 0; i < 4; i++) {
        t->half[i] = cbbwtImg[CBBWT_8X8C2];
        cbbwtTransformCase(t, "%s->nChannels = 2", t->halfName[i]);
    }
    t->full = cbbwtImg[CBBWT_32X32UC2];
    cbbwtTransformCase(t, "%s->nChannels = 2", t->fullName);
    for (int i = 1; i < 4; i++) {
        t->full = cbbwtImg[CBBWT_9X9U];
        for (int j = 0; j < 4; j++) t->half[j] = cbbwtImg[j == i ? CBBWT_5X5 : CBBWT_5X5A4];
        cbbwtTransformCase(t, "%s->widthStep != %s->widthStep", t->halfName[0], t->halfName[i]);
    }
}

/* The full-size image's ROI against the half-size images: a ROI that
   clips to nothing, then half-size images that do not match the ROI
   halved. The ROI stays on the image until the end of the test. */
static void cbbwtRoiCases(CbbwtTransform* t)
{
    static const struct {
        int roiWidth, roiHeight, base, odd;
        const char* format;
    } groups[4] = {
        {32, 32, CBBWT_16X16, CBBWT_8X8, "%s->width=8 && %s->roi->width=32"},
        {15, 15, CBBWT_8X8, CBBWT_16X16, "%s->width=16 && %s->roi->width=15"},
        {32, 16, CBBWT_16X8, CBBWT_16X16, "%s->height=16 && %s->roi->height=16"},
        {32, 15, CBBWT_16X8, CBBWT_16X16, "%s->height=16 && %s->roi->height=15"},
    };
    VekImage* full = cbbwtImg[CBBWT_32X32U];
    full->roi = &cbbwtRoi;
    cbbwtSetRoi(full->width, full->height, full->width, 0);
    cbbwtTransformCase(t, "%s->roi->xOffset = %s->width", t->fullName, t->fullName);
    cbbwtSetRoi(full->width, full->height, 0, full->height);
    cbbwtTransformCase(t, "%s->roi->yOffset = %s->height", t->fullName, t->fullName);
    for (const auto& g : groups) {
        cbbwtSetRoi(g.roiWidth, g.roiHeight, 0, 0);
        for (int i = 0; i < 4; i++) {
            for (int j = 0; j < 4; j++) t->half[j] = cbbwtImg[j == i ? g.odd : g.base];
            cbbwtTransformCase(t, g.format, t->halfName[i], t->fullName);
        }
    }
}

static int cbbwtTransformTest(int decompose)
{
    static const char* const recNames[4] = {"approxSrc", "xDetailSrc", "yDetailSrc",
                                            "dDetailSrc"};
    static const char* const decNames[4] = {"approxDst", "xDetailDst", "yDetailDst",
                                            "dDetailDst"};
    int made = 1;
    for (VekImage*& image : cbbwtImg) image = NULL;
    for (int i = 0; i < CBBWT_NIMAGES; i++) {
        const CbbwtImageDef* d = &cbbwtImageDefs[i];
        cbbwtImg[i] = cbbwtCreateImage(d->nChannels, d->depth, d->width, d->height, d->align);
        if (!cbbwtImg[i]) made = 0;
    }
    if (!made) {
        tstWrite(CBBWT_FLAGS, " There is no memory for an image\n");
        cbbwtReleaseImages();
        return TST_FAIL;
    }
    cbbwtSetFilterArray();
    cbbwtInitValid();

    CbbwtTransform t;
    t.decompose = decompose;
    t.fullName = decompose ? "src" : "dst";
    for (int i = 0; i < 4; i++) t.halfName[i] = decompose ? decNames[i] : recNames[i];
    t.filtName = decompose ? "filtDec" : "filtRec";
    cbbwtValidArgs(&t);
    cbbwtNullCases(&t);
    cbbwtKernelCases(&t);
    cbbwtImageCases(&t);
    cbbwtRoiCases(&t);

    vekSetErrStatus(0);
    /* The ROI record is the file's own: header and data only. */
    cbbwtReleaseImages();
    vekWtFree(&cbbwtKernel);
    return cbbwtResult;
}

TST_BODY_LINE(WtRecBadArgs);
static int WtRecBadArgs(void)
{
    if (!cbbwtStart("vekWtReconstruct", WtRecBadArgs, "WtRecBadArgs", WtRecBadArgsLine))
        return TST_FAIL;
    return cbbwtTransformTest(0);
}

TST_BODY_LINE(WtDecBadArgs);
static int WtDecBadArgs(void)
{
    if (!cbbwtStart("vekWtDecompose", WtDecBadArgs, "WtDecBadArgs", WtDecBadArgsLine))
        return TST_FAIL;
    return cbbwtTransformTest(1);
}

void tstRegCbbwt(void)
{
    WtFreeBadArgs();
    WtInitUTBadArgs();
    WtInitUFBadArgs();
    WtInitUF4BadArgs();
    WtInitBadArgs();
    WtRecBadArgs();
    WtDecBadArgs();
}
