/*
 * cm_misc.cpp - the run state shared by the data-set tests and its reset at
 * the start of each of them.
 */
#include "cm_misc.h"
#include "cm_numbers.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "tstread.h"
#include "tstrand.h"
#include "tststr.h"

#include <limits.h>
#include <string.h>

// Keeps the run state of the data-set tests in file-level variables behind small set and get
// functions. tvekInitSettings puts part of it back before a test, while the rest lives on from one
// test to the next. Data sets are chosen by a running count and a first and last number:
// tvekNextDataSet advances the count and tells whether that number is wanted. The mask and count
// walkers keep no state here; their position lives in the caller's variable. Nothing is locked, so
// the functions rely on being called from one thread.
static char testDataDir[TVEK_TEXT_SIZE] = "../testdata/";
static int autoData = 1;
static VekCallBack tileCallback = tvekCheckedCallBack;
static int cacheLineOffset = -1;
// A first number above the last selects every data set, as does the 0 and 0 that tvekInitSettings
// stores.
static int firstDataSet = 1;
static int lastDataSet = 0;
static int dataSetNumber = 0;
static int unsupported = 0;
static int exitUnsupported = 0;
static int showBorder = 0;
static int modeBits = 5;
static int runReference = 0;
static int numErrors = 0;
static int showMode = 0;
static TstCpuInfo cpuInfo;
/* Words the running program never reads; kept with their accessors. */
static int spareSetting1 = 0;
static int spareSetting2 = 0;
static int spareSetting3 = 0;
static int iterMask[TVEK_ITER_MASKS];
static char dstMaskDefinition[TVEK_TEXT_SIZE] = "";
static char srcMaskDefinition[TVEK_TEXT_SIZE] = "";
static char spareText[TVEK_TEXT_SIZE] = "";
static int algoTestFlag = 0;
static int spareWord = 0;

// The data-set count is not touched here, so a test that does not read its number through
// tvekReadTestNumber has to call tvekResetDataSet, or it counts on from the test before.
void tvekInitSettings(void)
{
    vekSetErrStatus(0);
    tstErrStatus = 0;
    /* Every data-set test draws the same pictures whatever ran before it. */
    tstSrand(4);
    tvekResetReportedDataSet();
    tvekClearErrorText();
    tvekClearWarnings();
    /* A test that ended without tvekFinishTest leaves its strings here. */
    tvekTempStringsFree();
    tvekResetTileCount();
    tileCallback = tvekCheckedCallBack;
    autoData = 1;
    // Goes through the setter, so only the bits 1 and 4 are forced on; a higher bit left by an
    // earlier test stays, and 8 becomes 13.
    tvekSetModeBits(5);
    spareSetting3 = 1;
    memset(iterMask, 0, sizeof iterMask);
    // Drops the selection of the previous test, so a data-set number has to be read or selected
    // after this call, not before it.
    firstDataSet = 0;
    lastDataSet = 0;
    unsupported = 0;
    cacheLineOffset = -1;
}

void tvekSetTestDataDir(const char* dir) { StringCopy(testDataDir, dir ? dir : "", sizeof testDataDir); }
const char* tvekGetTestDataDir(void) { return testDataDir; }

void tvekSetAutoData(int on) { autoData = on; }
int tvekGetAutoData(void) { return autoData; }

void tvekSetTileCallback(VekCallBack callBack) { tileCallback = callBack; }
VekCallBack tvekGetTileCallback(void) { return tileCallback; }

void tvekSetCacheLineOffset(int offset) { cacheLineOffset = offset; }
int tvekGetCacheLineOffset(void) { return cacheLineOffset; }

void tvekSetFirstDataSet(int n) { firstDataSet = n; }
int tvekGetFirstDataSet(void) { return firstDataSet; }
void tvekSetLastDataSet(int n) { lastDataSet = n; }
int tvekGetLastDataSet(void) { return lastDataSet; }
void tvekSetDataSet(int n) { dataSetNumber = n; }
int tvekGetDataSet(void) { return dataSetNumber; }

void tvekSetUnsupported(int bits) { unsupported = bits; }
int tvekGetUnsupported(void) { return unsupported; }
void tvekSetExitUnsupported(int on) { exitUnsupported = on; }
int tvekGetExitUnsupported(void) { return exitUnsupported; }

void tvekSetShowBorder(int on) { showBorder = on; }
int tvekGetShowBorder(void) { return showBorder; }

// Only the bits 1 and 4 can be cleared again. Any other bit, once set, stays for the whole run:
// from 13, passing 0 leaves 8.
void tvekSetModeBits(int bits) { modeBits = (modeBits & ~5) | bits; }
int tvekGetModeBits(void) { return modeBits; }

void tvekSetRunReference(int on) { runReference = on; }
int tvekGetRunReference(void) { return runReference; }
void tvekSetNumErrors(int n) { numErrors = n; }
int tvekGetNumErrors(void) { return numErrors; }
void tvekSetShowMode(int mode) { showMode = mode; }
int tvekGetShowMode(void) { return showMode; }

void tvekSetCpuInfo(TstCpuInfo info) { cpuInfo = info; }

TstCpuInfo* tvekGetCpuInfo(TstCpuInfo* out)
{
    // The record is static, so a copy taken before the first tvekSetCpuInfo is all zeros. A NULL
    // out is handed back with nothing copied.
    if (out) *out = cpuInfo;
    return out;
}

void tvekSetSpareSetting1(int value) { spareSetting1 = value; }
int tvekGetSpareSetting1(void) { return spareSetting1; }
void tvekSetSpareSetting2(int value) { spareSetting2 = value; }
int tvekGetSpareSetting2(void) { return spareSetting2; }
void tvekSetSpareSetting3(int value) { spareSetting3 = value; }
int tvekGetSpareSetting3(void) { return spareSetting3; }

// The function names count from 1 and the array from 0, so mask n lives in iterMask[n - 1].
void tvekSetIterMask1(int mask) { iterMask[0] = mask; }
int tvekGetIterMask1(void) { return iterMask[0]; }
void tvekSetIterMask2(int mask) { iterMask[1] = mask; }
int tvekGetIterMask2(void) { return iterMask[1]; }
void tvekSetIterMask3(int mask) { iterMask[2] = mask; }
int tvekGetIterMask3(void) { return iterMask[2]; }
void tvekSetIterMask4(int mask) { iterMask[3] = mask; }
int tvekGetIterMask4(void) { return iterMask[3]; }
void tvekSetIterMask5(int mask) { iterMask[4] = mask; }
int tvekGetIterMask5(void) { return iterMask[4]; }
void tvekSetIterMask6(int mask) { iterMask[5] = mask; }
int tvekGetIterMask6(void) { return iterMask[5]; }
void tvekSetIterMask7(int mask) { iterMask[6] = mask; }
int tvekGetIterMask7(void) { return iterMask[6]; }
void tvekSetIterMask8(int mask) { iterMask[7] = mask; }
int tvekGetIterMask8(void) { return iterMask[7]; }

/* The cursor is a single bit, so it runs in unsigned arithmetic: after bit
   31 it doubles to 0 and ends the walk, and a cursor of 0 (never a set bit)
   ends it at once instead of doubling in place for ever. */
int tvekNextMaskBit(int mask, int* cursor)
{
    unsigned bits = (unsigned)mask;
    // The cursor holds the last bit given, so the search resumes one bit higher. For the mask 10,
    // a cursor of -1 starts at 1 and stops at 2, the next call passes 4 and stops at 8, and the
    // third reaches 16, above the mask, and ends the walk.
    unsigned bit = *cursor == -1 ? 1u : (unsigned)*cursor << 1;
    while (bit != 0 && bit <= bits && !(bit & bits)) bit <<= 1;
    // A mask of 0 ends here on the first call, as the starting bit 1 is already above it.
    if (bit == 0 || bit > bits) {
        *cursor = -1;
        return 0;
    }
    *cursor = (int)bit;
    return 1;
}

int tvekNextMaskBitAnd(int mask1, int mask2, int* cursor)
{
    return tvekNextMaskBit(mask1 & mask2, cursor);
}

int tvekNextCount(int limit, int* counter)
{
    // The limit is tested before the counter is raised, so a limit of INT_MAX cannot overflow it.
    // Any negative counter starts the count: limit 2 gives 0, 1, 2 and then the end, while a
    // negative limit ends at once.
    if (*counter < 0 ? limit < 0 : *counter >= limit) {
        *counter = -1;
        return 0;
    }
    *counter = *counter < 0 ? 0 : *counter + 1;
    return 1;
}

void tvekSetDstMaskDefinition(const char* text)
{
    StringCopy(dstMaskDefinition, text ? text : "", sizeof dstMaskDefinition);
}
const char* tvekGetDstMaskDefinition(void) { return dstMaskDefinition; }
void tvekSetSrcMaskDefinition(const char* text)
{
    StringCopy(srcMaskDefinition, text ? text : "", sizeof srcMaskDefinition);
}
const char* tvekGetSrcMaskDefinition(void) { return srcMaskDefinition; }
void tvekSetSpareText(const char* text) { StringCopy(spareText, text ? text : "", sizeof spareText); }
const char* tvekGetSpareText(void) { return spareText; }

void tvekSetAlgoTestFlag(int value) { algoTestFlag = value; }
int tvekGetAlgoTestFlag(void) { return algoTestFlag; }
void tvekSetSpareWord(int value) { spareWord = value; }
int tvekGetSpareWord(void) { return spareWord; }

/* ---- Data-set selection ---------------------------------------------------- */

int tvekReadTestNumber(void)
{
    int n = 0;
    // Cleared before the prompt, so the count restarts even when the read fails; the selected
    // range then stays as it was.
    dataSetNumber = 0;
    /* a number below 0 selects no data set at all */
    if (!tstReadWithin(&n, "&testNumber", "0", "number of test data set\n  0 - process all data sets",
                       0, INT_MAX, "a data set number is 1 or more, or 0 for all of them"))
        return 0;
    tvekSelectDataSet(n);
    return 1;
}

void tvekSelectDataSet(int n)
{
    firstDataSet = n;
    lastDataSet = n;
}

int tvekGetSelectedDataSet(void)
{
    // 0 stands for all data sets and also for a true range: first 2 and last 5 give 0, first and
    // last 3 give 3.
    return firstDataSet == lastDataSet ? firstDataSet : 0;
}

void tvekResetDataSet(void) { dataSetNumber = 0; }

int tvekNextDataSet(void)
{
    /* a loop over sizes typed near INT_MAX may count past what an int
       holds: the count stops at INT_MAX */
    tvekRangeNext(&dataSetNumber, INT_MAX, 1);
    // With a last number of 0 the first number is not looked at, and every data set runs.
    if (lastDataSet == 0 || firstDataSet > lastDataSet) return 1;
    // Skipped data sets have been counted too, so a set keeps its number whatever is selected.
    // With 3 selected the calls after a reset give 0, 0, 1 and then 0.
    return firstDataSet <= dataSetNumber && dataSetNumber <= lastDataSet;
}

// Takes one count back, so that the next tvekNextDataSet arrives at the same number again; nothing
// stops it at 0.
int tvekPrevDataSet(void) { return --dataSetNumber; }
