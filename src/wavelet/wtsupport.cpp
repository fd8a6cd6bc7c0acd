/*
 * wtsupport.cpp - the wavelet tests' shared module (see wtsupport.h).
 */
#include "tst.h"
#include "tstread.h"
#include "wtsupport.h"
#include "rndvalue.h"
#include "wtfixed.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

/* ---- Result state ---------------------------------------------------------- */

static int wtsTestOk = 1;
// Verdict of the running case. It is reset for each case, while wtsTestOk keeps a failure until
// the next wtsBeginTest.
static int wtsCaseOk = 1;

void wtsBeginTest(void) { wtsTestOk = wtsCaseOk = 1; }
void wtsBeginCase(void) { wtsCaseOk = 1; }
// Clears both flags, so a later case that passes cannot hide this failure from wtsResult.
void wtsFail(void) { wtsTestOk = wtsCaseOk = 0; }
int wtsCaseFailed(void) { return wtsCaseOk == 0; }
int wtsAnyFailed(void) { return wtsTestOk == 0; }
int wtsResult(void) { return wtsTestOk; }
int wtsCaseResult(void) { return wtsCaseOk; }

// A comparison with NaN is false, so the negated form gives 1 for it; written as error > tol it
// would let NaN pass.
int wtsBeyond(double error, double tol) { return !(error <= tol); }

/* ---- State ------------------------------------------------------------------ */

static float* tap_filt[4];
// Index order is decomposition low and high, then reconstruction low and high, in all three
// arrays. The dialogue or the enumerator overwrites these starting values, which describe four
// taps with the offset on the last one.
static int len_filt[4] = {4, 4, 4, 4};
static int ofs_filt[4] = {3, 3, 3, 3};
// 1 means manual and 0 automatic. In manual mode the enumerators deliver the values read by the
// dialogues exactly once.
static int userMode, fixedMode, imageMode;

// wtClass is derived from wtType by wtFixedClassOf and has to be refreshed whenever wtType
// changes.
static int wtType, wtPar1, wtPar2, wtClass;

static int imgWidth = 32, imgHeight = 32;
static VekROI wtRoi;
// Either NULL, for no ROI, or the address of wtRoi. Source images point at this static record, so
// whoever deallocates one must first set its roi to NULL.
static VekROI* imgRoi;

// The single kernel used by the library calls, the reference calls and the printing; each case
// fills it and frees it again.
static VekWtKernel wtKernel;

static int userRow, fixedRow, imageRow;
// Set by the reset functions and cleared by the first Next call, which then starts again at row 0
// in automatic mode.
static int userFirst = 1, fixedFirst = 1, imageFirst = 1;

// Four lengths, then the four matching offsets. The offsets cover both ends of each filter: 0, 1,
// length - 2 and length - 1, which for 12 taps are 0, 1, 10 and 11 and for 11 taps 0, 1, 9 and 10.
static const int userTable[16][8] = {
    {12, 12, 12, 12, 0, 0, 0, 0},     {12, 12, 12, 12, 1, 1, 1, 1},
    {12, 12, 12, 12, 10, 10, 10, 10}, {12, 12, 12, 12, 11, 11, 11, 11},
    {11, 11, 11, 11, 0, 0, 0, 0},     {11, 11, 11, 11, 1, 1, 1, 1},
    {11, 11, 11, 11, 9, 9, 9, 9},     {11, 11, 11, 11, 10, 10, 10, 10},
    {12, 11, 11, 12, 0, 0, 0, 0},     {12, 11, 11, 12, 1, 1, 1, 1},
    {12, 11, 11, 12, 10, 9, 9, 10},   {12, 11, 11, 12, 11, 10, 10, 11},
    {11, 12, 12, 11, 0, 0, 0, 0},     {11, 12, 12, 11, 1, 1, 1, 1},
    {11, 12, 12, 11, 9, 10, 10, 9},   {11, 12, 12, 11, 10, 11, 11, 10},
};

// Image width and height, then ROI x, y, width and height, where an x of -1 means no ROI. The last
// row's ROI of 60 by 40 at (11, 17) reaches past the 34 by 34 image, so it exercises clipping to
// 23 by 17.
static const int imageTable[12][6] = {
    {4, 4, -1, -1, -1, -1},   {3, 4, -1, -1, -1, -1},   {4, 3, -1, -1, -1, -1},
    {3, 3, -1, -1, -1, -1},   {34, 34, -1, -1, -1, -1}, {33, 34, -1, -1, -1, -1},
    {34, 33, -1, -1, -1, -1}, {33, 33, -1, -1, -1, -1}, {34, 34, 0, 0, 22, 22},
    {34, 34, 1, 0, 23, 23},   {34, 34, 4, 5, 23, 23},   {34, 34, 11, 17, 60, 40},
};

/* ---- Dialogues --------------------------------------------------------------- */

static int wtsImagesFit(int width, int height)
{
    // Half the side is rounded up without adding 1 first, since width + 1 would overflow at
    // INT_MAX: 5 gives 2 + 1 = 3.
    return tstLayoutFits(width, height, 8, 1, 32)
           && tstLayoutFits(width / 2 + width % 2, height / 2 + height % 2, 32, 1, 32);
}

// Returns 0 when the read is abandoned. The answer is the index within "/A/M", so A gives 0 and M
// gives 1.
static int readMode(int* mode, const char* question, const char* name)
{
    tstWrite(WTS_ALL_FLAGS, "%s", question);
    *mode = 0;
    if (!tstReadSelect(mode, name, "/A/M", "A", "A: automatic mode, M: parameters manual editing"))
        return 0;
    if (*mode != 1) *mode = 0;
    tstWrite(WTS_ALL_FLAGS, *mode ? "User selected: M.\n" : "User selected: A.\n");
    return 1;
}

// Returns 0 if a read is abandoned, and values already read then stay in place. Lengths are read
// before offsets because each offset's default and upper limit come from its filter's length.
int wtsReadUserFilterMode(void)
{
    if (!readMode(&userMode,
                  "Input wavelet user filters enumerator mode (A - automatic, M - manual).\n",
                  "&user_filters_enumerator_mode"))
        return 0;
    tstWrite(WTS_ALL_FLAGS,
             " remark:\n   index of elemets from len_filt[4], ofs_filt[4] and tap_filt[4] arrays:\n"
             " 0 - low  pass decomposition  filter\n 1 - high pass decomposition  filter\n"
             " 2 - low  pass reconstruction filter\n 3 - high pass reconstruction filter\n");
    if (userMode != 1) return 1;
    static const char* const lenNames[4] = {"&len_filt[0]", "&len_filt[1]", "&len_filt[2]",
                                            "&len_filt[3]"};
    static const char* const lenHelp[4] = {
        "decomposition low-pass filter length", "decomposition high-pass filter length",
        "reconstruction low-pass filter length", "reconstruction high-pass filter length"};
    static const char* const ofsNames[4] = {"&ofs_filt[0]", "&ofs_filt[1]", "&ofs_filt[2]",
                                            "&ofs_filt[3]"};
    static const char* const ofsHelp[4] = {
        "decomposition low-pass filter offset", "decomposition high-pass filter offset",
        "reconstruction low-pass filter offset", "reconstruction high-pass filter offset"};
    /* The library refuses a filter of fewer than 2 taps, and keeps a copy
       of the taps in one block whose bytes an int counts. */
    static const int lenHigh = INT_MAX / (int)sizeof(float);
    char rule[96];
    snprintf(rule, sizeof rule, "a filter has 2 to %d taps (the library copies them into one "
             "block of at most 2 GB)", lenHigh);
    for (int i = 0; i < 4; i++)
        if (!tstReadWithin(&len_filt[i], lenNames[i], "4", lenHelp[i], 2, lenHigh, rule))
            return 0;
    for (int i = 0; i < 4; i++) {
        char def[32];
        // The default is the last tap, so a length of 4 offers 3.
        snprintf(def, sizeof def, "%d", len_filt[i] - 1);
        snprintf(rule, sizeof rule, "the offset of a filter of %d taps is 0 to %d", len_filt[i],
                 len_filt[i] - 1);
        if (!tstReadWithin(&ofs_filt[i], ofsNames[i], def, ofsHelp[i], 0, len_filt[i] - 1, rule))
            return 0;
    }
    return 1;
}

// Reads type, then order, then additional order, since each answer limits the next. A type without
// an order gets 0 for both parameters. In automatic mode nothing beyond the mode is asked.
int wtsReadFixedFilterMode(void)
{
    if (!readMode(&fixedMode,
                  "Input wavelet fixed filters enumerator mode (A - automatic, M - manual).\n",
                  "&fixed_filters_enumerator_mode"))
        return 0;
    if (fixedMode != 1) return 1;
    char def[32];
    snprintf(def, sizeof def, "%d", 0);
    /* The library makes only the wavelets of the enumerator's table: a
       type, order or additional order outside it is refused here. */
    if (!tstReadWithin(&wtType, "&type", def, "wavelet type", 0, 8, "the wavelet types are 0 to 8"))
        return 0;
    wtClass = wtFixedClassOf(wtType);
    if (wtFixedHasOrder(wtType)) {
        int low, high;
        char rule[96];
        wtFixedOrders(wtType, &low, &high, rule, (int)sizeof rule);
        if (!tstReadWithin(&wtPar1, "&par1", "1", "order of wavelet", low, high, rule)) return 0;
        // Class 1 alone takes an additional order. Its table row depends on both type and par1, so
        // the lookup has to follow the reading of par1.
        if (wtClass == 1) {
            const int* row = wtFixedRowOf(wtType, wtPar1);
            for (int tries = 0;;) {
                // The default has the parity of par1: 3 offers 1 and 4 offers 2.
                if (!tstReadInt(&wtPar2, "&par2", wtPar1 % 2 == 0 ? "2" : "1",
                                "additional order for biorthogonal wavelets"))
                    return 0;
                if (wtFixedPar2Fits(row, wtPar1, wtPar2, rule, (int)sizeof rule)) break;
                tstPrintf("?-w-TST-Read: par2=%d is refused: %s\n", wtPar2, rule);
                // The counter lives across the loop, so repeated refusals add up and tstReadRetry
                // can end the dialogue.
                if (!tstReadRetry(&tries, "&par2")) return 0;
            }
        } else {
            wtPar2 = 0;
        }
    } else {
        wtPar1 = wtPar2 = 0;
    }
    return 1;
}

// Reads the sides, checks that the source and its sub-bands fit, and then reads the ROI. The sides
// come first because they bound the ROI offsets. Returns 0 when a read is abandoned.
int wtsReadImageMode(void)
{
    if (!readMode(&imageMode, "Input image enumerator mode (A - automatic, M - manual).\n",
                  "&image_enumerator_mode"))
        return 0;
    if (imageMode != 1) return 1;
    /* The library refuses an image of no pixels or one past 2 GB: the
       source, 8u in rows of 32 bytes, and the 32f sub-bands of half its
       sides rounded up. */
    for (int tries = 0;;) {
        static const char side[] = "an image side is 1 or more";
        if (!tstReadWithin(&imgWidth, "&width", "32", "image width", 1, INT_MAX, side)) return 0;
        if (!tstReadWithin(&imgHeight, "&height", "32", "image height", 1, INT_MAX, side))
            return 0;
        if (wtsImagesFit(imgWidth, imgHeight)) break;
        // The width is blamed if it is too large even for an image one pixel high, otherwise the
        // height. Both sides are asked for again in either case.
        const int wide = !wtsImagesFit(imgWidth, 1);
        tstPrintf("?-w-TST-Read: %s=%d is refused: the source of %dx%d pixels of 8u or its "
                  "sub-bands of 32f would be larger than 2 GB\n", wide ? "width" : "height",
                  wide ? imgWidth : imgHeight, imgWidth, imgHeight);
        if (!tstReadRetry(&tries, wide ? "&width" : "&height")) return 0;
    }
    tstWrite(WTS_ALL_FLAGS, "Does this image contain ROI?\n");
    int present = 0;
    if (!tstReadSelect(&present, "&ROI_present", "/Y/N", "Y",
                       "Y: the image contain ROI, N: the image doesn't contain ROI"))
        return 0;
    // The answer is an index into "/Y/N", so 1 stands for N and 0 for Y.
    if (present == 1) {
        tstWrite(WTS_ALL_FLAGS, "User selected: N.\n");
        imgRoi = NULL;
        return 1;
    }
    tstWrite(WTS_ALL_FLAGS, "User selected: Y.\n");
    // The ROI size is not limited by the image here; wtsRegionSize cuts it to the room right of
    // and below the offset.
    if (!tstReadRoiValue(&wtRoi.width, "&(ROI.width)", "32", "ROI width", 1)) return 0;
    if (!tstReadRoiValue(&wtRoi.height, "&(ROI.height)", "32", "ROI height", 1)) return 0;
    /* A ROI that starts past the image has no pixels, which the library
       refuses. */
    char rule[96];
    snprintf(rule, sizeof rule, "the ROI starts within the image, 0 to %d", imgWidth - 1);
    if (!tstReadWithin(&wtRoi.xOffset, "&(ROI.xOffset)", "0", "ROI x offset", 0, imgWidth - 1,
                       rule))
        return 0;
    snprintf(rule, sizeof rule, "the ROI starts within the image, 0 to %d", imgHeight - 1);
    if (!tstReadWithin(&wtRoi.yOffset, "&(ROI.yOffset)", "0", "ROI y offset", 0, imgHeight - 1,
                       rule))
        return 0;
    wtRoi.coi = 0;
    imgRoi = &wtRoi;
    return 1;
}

/* ---- Enumerators --------------------------------------------------------------- */

void wtsResetUserFilters(void) { userFirst = 1; }

// Returns 1 with the next set in len_filt and ofs_filt, or 0 when there is none left. The taps are
// not touched, so wtsAllocUserTaps must follow to match the new lengths. In manual mode the
// entered set is delivered once after each reset.
int wtsNextUserFilter(void)
{
    int first = userFirst;
    userFirst = 0;
    if (userMode == 1) return first;
    if (first) userRow = 0;
    if (userRow >= 16) return 0;
    for (int i = 0; i < 4; i++) {
        len_filt[i] = userTable[userRow][i];
        ofs_filt[i] = userTable[userRow][4 + i];
    }
    userRow++;
    return 1;
}

void wtsResetFixedFilters(void) { fixedFirst = 1; }

// Walks the fixed wavelets with par2 changing fastest, then par1, then the table row. The current
// position is kept in wtPar1 and wtPar2 themselves, so nothing else may change them during the
// walk. After it returns 0, call wtsResetFixedFilters before the next call, because fixedRow then
// stands past the table.
int wtsNextFixedFilter(void)
{
    int first = fixedFirst;
    fixedFirst = 0;
    if (fixedMode == 1) {
        if (first) wtClass = wtFixedClassOf(wtType);
        return first;
    }
    if (first) {
        fixedRow = 0;
    } else {
        const int* r = wtFixedTable[fixedRow];
        // Columns 3, 4 and 5 are the first value, the limit and the step of par2. A row holding 1,
        // 5 and 2 there would give 1, 3 and 5, and stop as 7 exceeds 5.
        if (wtPar2 + r[5] <= r[4]) {
            wtPar2 += r[5];
            return 1;
        }
        // Columns 1 and 2 bound par1. Moving to the next order leaves par2 at the value it has.
        if (wtPar1 + 1 <= r[2]) {
            wtPar1++;
            return 1;
        }
        if (++fixedRow >= WT_FIXED_ROWS) {
            fixedRow = WT_FIXED_ROWS;
            return 0;
        }
    }
    wtType = wtFixedTable[fixedRow][0];
    wtClass = wtFixedClassOf(wtType);
    wtPar1 = wtFixedTable[fixedRow][1];
    wtPar2 = wtFixedTable[fixedRow][3];
    return 1;
}

void wtsResetImages(void) { imageFirst = 1; }

// Sets the sides and the ROI for the next wtsCreateSourceImage, so images made earlier keep their
// size but see a changed wtRoi through their shared roi pointer. Release them before moving on.
int wtsNextImage(void)
{
    int first = imageFirst;
    imageFirst = 0;
    if (imageMode == 1) return first;
    if (first) imageRow = 0;
    if (imageRow >= 12) return 0;
    const int* r = imageTable[imageRow++];
    imgWidth = r[0];
    imgHeight = r[1];
    // imgRoi has to be cleared here, or the ROI of an earlier image would carry over.
    if (r[2] == -1) {
        imgRoi = NULL;
    } else {
        wtRoi.coi = 0;
        wtRoi.xOffset = r[2];
        wtRoi.yOffset = r[3];
        wtRoi.width = r[4];
        wtRoi.height = r[5];
        imgRoi = &wtRoi;
    }
    return 1;
}

/* ---- Images and kernel ---------------------------------------------------------- */

VekImage* wtsCreateSourceImage(void)
{
    // The header gets the ROI record by address. Either failure, header or pixels, ends in NULL,
    // and the caller has to check for it.
    VekImage* img = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "GRAY", "G", 1, 0, 32, imgWidth,
                                         imgHeight, imgRoi, NULL, NULL, NULL);
    if (!img) return NULL;
    if (img->depth == VEK_DEPTH_32F) vekAllocateImageFP(img, 0, 0);
    else vekAllocateImage(img, 0, 0);
    if (!img->imageData) {
        img->roi = NULL; /* the ROI record is shared */
        vekDeallocate(img, 1);
        return NULL;
    }
    return img;
}

int wtsInitFixedKernel(void)
{
    // Bytes of 0xFF make an int field read as -1, so a field that the initialisation leaves alone
    // stands out in wtsPrintKernelDump.
    memset(&wtKernel, 0xFF, sizeof wtKernel);
    // The tap pointers must not keep the fill pattern: kernelTable tests them for NULL before it
    // reads any taps.
    wtKernel.filtDecLow.taps = wtKernel.filtDecHigh.taps = NULL;
    wtKernel.filtRecLow.taps = wtKernel.filtRecHigh.taps = NULL;
    return vekWtInit(wtType, wtPar1, wtPar2, &wtKernel);
}

// Fills four arrays of random taps sized by len_filt. If one cannot be made, those before it stay
// in tap_filt, where wtsFreeUserTaps finds them. Free the previous arrays first, because the
// pointers are overwritten.
void wtsAllocUserTaps(void)
{
    for (int i = 0; i < 4; i++) {
        tap_filt[i] = veksMalloc(len_filt[i]);
        if (!tap_filt[i]) tstRaiseException(TST_EXC_NOMEM);
        rndVectorFloat(tap_filt[i], len_filt[i]);
    }
}

void wtsFreeUserTaps(void)
{
    for (int i = 0; i < 4; i++) {
        if (tap_filt[i]) vekFree(tap_filt[i]);
        // NULL makes a second call do nothing and keeps the printing functions from reading freed
        // taps.
        tap_filt[i] = NULL;
    }
}

int wtsInitUserTaps(void) { return vekWtInitUserTaps(tap_filt, len_filt, ofs_filt, &wtKernel); }

// The records borrow the tap arrays, so they must not outlive them. Clearing first leaves the
// remaining fields, such as symmetry, at 0.
static void userRecords(VekWtFilter f[4])
{
    for (int i = 0; i < 4; i++) {
        memset(&f[i], 0, sizeof f[i]);
        f[i].taps = tap_filt[i];
        f[i].length = len_filt[i];
        f[i].offset = ofs_filt[i];
    }
}

// Hands over the same four filters as wtsInitUserTaps, but as separate records instead of parallel
// arrays; wtsInitUserFilter4 passes them as one array. The three differ only in the library entry
// they call.
int wtsInitUserFilter(void)
{
    VekWtFilter f[4];
    userRecords(f);
    return vekWtInitUserFilter(&f[0], &f[1], &f[2], &f[3], &wtKernel);
}

int wtsInitUserFilter4(void)
{
    VekWtFilter f[4];
    userRecords(f);
    return vekWtInitUserFilter4(f, &wtKernel);
}

void wtsFreeKernel(void) { vekWtFree(&wtKernel); }

void wtsDecompose(VekImage* src, VekImage* approx, VekImage* xDetail, VekImage* yDetail,
                  VekImage* dDetail)
{
    vekWtDecompose(&wtKernel, src, approx, xDetail, yDetail, dDetail);
}

// This and wtsRefReconstruct read the same wtKernel, so a difference between their results does
// not come from the taps. The kernel has to be initialised before either call.
void wtsReconstruct(VekImage* approx, VekImage* xDetail, VekImage* yDetail, VekImage* dDetail,
                    VekImage* dst)
{
    vekWtReconstruct(&wtKernel, approx, xDetail, yDetail, dDetail, dst);
}

void wtsRefDecompose(VekImage* src, VekImage* approx, VekImage* xDetail, VekImage* yDetail,
                     VekImage* dDetail)
{
    wtRefDecompose(&wtKernel, src, approx, xDetail, yDetail, dDetail);
}

void wtsRefReconstruct(VekImage* approx, VekImage* xDetail, VekImage* yDetail,
                       VekImage* dDetail, VekImage* dst)
{
    wtRefReconstruct(&wtKernel, approx, xDetail, yDetail, dDetail, dst);
}

// The kernel copy is shallow: its tap pointers are those of wtKernel and must not be used after
// wtsFreeKernel, nor the taps entries after wtsFreeUserTaps.
void wtsGetState(VekWtKernel* kernelCopy, int* type, int* par1, int* par2, int* typeClass,
                 float* taps[4], int lengths[4], int offsets[4])
{
    *kernelCopy = wtKernel;
    *type = wtType;
    *par1 = wtPar1;
    *par2 = wtPar2;
    *typeClass = wtClass;
    for (int i = 0; i < 4; i++) {
        taps[i] = tap_filt[i];
        lengths[i] = len_filt[i];
        offsets[i] = ofs_filt[i];
    }
}

/* ---- Printing ------------------------------------------------------------------- */

void wtsPrintImage(void)
{
    if (imgRoi) {
        tstWrite(WTS_ALL_FLAGS, "image depth = %s, W = %d, H = %d\n", "8U", imgWidth, imgHeight);
        tstWrite(WTS_ALL_FLAGS, "ROI x = %d, y = %d, W = %d, H = %d\n", imgRoi->xOffset,
                 imgRoi->yOffset, imgRoi->width, imgRoi->height);
    } else {
        tstWrite(WTS_ALL_FLAGS, "image depth = %s, W = %d, H = %d, No ROI\n", "8U", imgWidth,
                 imgHeight);
    }
}

// The verdict is read at the moment of printing, so call this after the comparison has been made.
void wtsPrintFixedCase(void)
{
    tstWrite(WTS_ALL_FLAGS,
             wtsCaseFailed() ? "<<< fixed filter type = %2d, par1 = %2d, par2 = %2d ||| FAIL >>>\n"
                             : "<<< fixed filter type = %2d, par1 = %2d, par2 = %2d |||  OK  >>>\n",
             wtType, wtPar1, wtPar2);
}

void wtsPrintUserCase(void)
{
    tstWrite(WTS_ALL_FLAGS, "<<< user filter:\n");
    tstWrite(WTS_ALL_FLAGS, "        tap_filt[4] = {%10p, %10p, %10p, %10p}\n", (void*)tap_filt[0],
             (void*)tap_filt[1], (void*)tap_filt[2], (void*)tap_filt[3]);
    tstWrite(WTS_ALL_FLAGS, "        len_filt[4] = {%5d, %5d, %5d, %5d}\n", len_filt[0],
             len_filt[1], len_filt[2], len_filt[3]);
    tstWrite(WTS_ALL_FLAGS, "        ofs_filt[4] = {%5d, %5d, %5d, %5d}\n", ofs_filt[0],
             ofs_filt[1], ofs_filt[2], ofs_filt[3]);
    tstWrite(WTS_ALL_FLAGS, wtsCaseFailed() ? "    FAIL >>>\n" : "     OK  >>>\n");
}

// Prints as many rows as the longest filter has taps. Lengths 12, 11, 11 and 12 give twelve rows,
// the last with blanks in the two middle columns.
static void tapRows(int flags, float* const taps[4], const int len[4])
{
    int rows = 0;
    for (int i = 0; i < 4; i++)
        if (len[i] > rows) rows = len[i];
    for (int r = 0; r < rows; r++) {
        for (int c = 0; c < 4; c++) {
            if (r < len[c] && taps[c]) tstWrite(flags, " %15.7e ", taps[c][r]);
            else tstWrite(flags, "%17s", "");
        }
        tstWrite(flags, "\n");
    }
}

static void kernelTable(int flags, const int len[4])
{
    float* const k[4] = {wtKernel.filtDecLow.taps, wtKernel.filtDecHigh.taps,
                         wtKernel.filtRecLow.taps, wtKernel.filtRecHigh.taps};
    // A kernel without any taps prints nothing, not even the heading.
    if (!k[0] && !k[1] && !k[2] && !k[3]) return;
    tstWrite(flags, "taps from wtKernel \n");
    tstWrite(flags, "  DecLow.taps    DecHigh.taps   RecLow.taps    RecHigh.taps \n");
    tapRows(flags, k, len);
}

void wtsPrintUserTaps(int flags)
{
    if (tap_filt[0] || tap_filt[1] || tap_filt[2] || tap_filt[3]) {
        tstWrite(flags, "taps from static variables \n");
        tstWrite(flags, "    tap_filt[0]      tap_filt[1]      tap_filt[2]      tap_filt[3]\n");
        tapRows(flags, tap_filt, len_filt);
    }
    // The kernel's taps are listed with the user's lengths, not those stored in wtKernel, so both
    // tables have the same shape.
    kernelTable(flags, len_filt);
}

void wtsPrintKernelTaps(int flags)
{
    // A fixed wavelet's lengths are chosen by the library, so they are taken from the kernel
    // itself; len_filt belongs to the user filters.
    const int len[4] = {wtKernel.filtDecLow.length, wtKernel.filtDecHigh.length,
                        wtKernel.filtRecLow.length, wtKernel.filtRecHigh.length};
    kernelTable(flags, len);
}

void wtsPrintKernelDump(void)
{
    tstWrite(WTS_ALL_FLAGS, "wtKernel.%s = %d\n", "type", wtKernel.type);
    tstWrite(WTS_ALL_FLAGS, "wtKernel.%s = %d\n", "par1", wtKernel.par1);
    tstWrite(WTS_ALL_FLAGS, "wtKernel.%s = %d\n", "par2", wtKernel.par2);
    tstWrite(WTS_ALL_FLAGS, "wtKernel.%s = %d\n", "orth", wtKernel.orth);
    const VekWtFilter* f[4] = {&wtKernel.filtDecLow, &wtKernel.filtDecHigh, &wtKernel.filtRecLow,
                               &wtKernel.filtRecHigh};
    static const char* const names[4] = {"filtDecLow", "filtDecHigh", "filtRecLow",
                                         "filtRecHigh"};
    for (int i = 0; i < 4; i++) {
        tstWrite(WTS_ALL_FLAGS, "wtKernel.%s.%-8s = %p\n", names[i], "taps", (void*)f[i]->taps);
        tstWrite(WTS_ALL_FLAGS, "wtKernel.%s.%-8s = %d\n", names[i], "length", f[i]->length);
        tstWrite(WTS_ALL_FLAGS, "wtKernel.%s.%-8s = %d\n", names[i], "offset", f[i]->offset);
        tstWrite(WTS_ALL_FLAGS, "wtKernel.%s.%-8s = %d\n", names[i], "symmetry", f[i]->symmetry);
    }
}

void wtsRegionSize(const VekImage* img, int* w, int* h)
{
    *w = img->width;
    *h = img->height;
    // The ROI is cut to the room between its offset and the image's far edges. For 34 by 34 with a
    // 60 by 40 ROI at (11, 17), the room is 23 by 17 and so is the region. An offset at or past
    // the edge gives 0.
    if (img->roi) {
        const VekROI* r = img->roi;
        /* Offsets may be anything a header holds: the room is taken in 64
           bits. */
        const int64_t roomW = (int64_t)img->width - r->xOffset;
        const int64_t roomH = (int64_t)img->height - r->yOffset;
        *w = roomW <= 0 ? 0 : r->width < roomW ? r->width : (int)roomW;
        *h = roomH <= 0 ? 0 : r->height < roomH ? r->height : (int)roomH;
    }
}

// Reads the exception text, so it must run before excClearText.
void wtsAnnounceException(void)
{
    const char* text = excGetText();
    tstSetResult(0, "%s", text);
    printf("\n Error Inside.\n");
    printf(" There was the exception \"%s\"\n", text);
    fflush(stdout);
}

// For each source image the images are made once and shared by all filter sets, while the kernel,
// and in user mode the taps, are made and freed per case. The filter enumerator is reset for each
// image, so every image meets the full list.
static void wtsTransformRun(const WtsTransformTest* t, int user)
{
    int first = 1;
    wtsResetImages();
    while (wtsNextImage()) {
        // The separator goes between images, so none is printed before the first.
        if (!first) t->separator('=');
        first = 0;
        wtsPrintImage();
        t->makeImages();
        if (user) {
            wtsResetUserFilters();
            while (wtsNextUserFilter()) {
                // Clears the previous case's failure first, since the case line and the failure
                // messages look at this flag.
                wtsBeginCase();
                wtsAllocUserTaps();
                wtsInitUserTaps();
                t->runCase(1);
                wtsFreeKernel();
                wtsFreeUserTaps();
            }
        } else {
            wtsResetFixedFilters();
            while (wtsNextFixedFilter()) {
                wtsBeginCase();
                wtsInitFixedKernel();
                t->runCase(0);
                wtsFreeKernel();
            }
        }
        // Must come before the next image is drawn from the enumerator, because makeImages
        // overwrites the pointers.
        t->release();
    }
}

// Order matters: the verdict is reset, the modes are read, the guarded run follows and the result
// is reported. An abandoned read returns before any image is made, so there is nothing to release.
int wtsTransformBody(const WtsTransformTest* t, int user)
{
    wtsBeginTest();
    if (user ? !wtsReadUserFilterMode() : !wtsReadFixedFilterMode()) return -1;
    if (!wtsReadImageMode()) return -1;
    t->resetErrors();
    // A nonzero code means that an exception ended the run, which leaves images and user taps of
    // the interrupted case for the branch below to clean up.
    unsigned code = tstGuarded([t, user] { wtsTransformRun(t, user); });
    if (code) {
        wtsAnnounceException();
        if (t->releaseFirst) t->release();
        // Marks the case as failed before the case line is printed, so that the line says FAIL.
        wtsFail();
        tstWrite(WTS_ALL_FLAGS, "\nEXCEPTION!!! The general run-time test parameters:\n");
        if (user) {
            wtsPrintUserCase();
            wtsPrintUserTaps(WTS_ALL_FLAGS);
        } else {
            wtsPrintFixedCase();
            wtsPrintKernelTaps(WTS_ALL_FLAGS);
        }
        t->dumps(WTS_ALL_FLAGS);
        if (!t->releaseFirst) t->release();
        // The taps are freed only after wtsPrintUserTaps has listed them.
        if (user) wtsFreeUserTaps();
        excClearText();
        return wtsResult();
    }
    tstSetResult(wtsResult(), wtsAnyFailed() ? "Error(s) was founds!" : "No errors was founds!");
    return wtsResult();
}
