/*
 * cm_misc.cpp - the run state shared by the data-set tests and its reset at
 * the start of each of them.
 */
#include "cm_misc.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "tstread.h"
#include "tstrand.h"
#include "tststr.h"

#include <string.h>

static char testDataDir[TVEK_TEXT_SIZE] = "../testdata/";
static int autoData = 1;
static VekCallBack tileCallback = tvekCheckedCallBack;
static int cacheLineOffset = -1;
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
    tvekSetModeBits(5);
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
    if (out) *out = cpuInfo;
    return out;
}

/* ---- Data-set selection ---------------------------------------------------- */

int tvekReadTestNumber(void)
{
    int n = 0;
    dataSetNumber = 0;
    if (!tstReadInt(&n, "&testNumber", "0",
                    "number of test data set\n  0 - process all data sets"))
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
    return firstDataSet == lastDataSet ? firstDataSet : 0;
}

void tvekResetDataSet(void) { dataSetNumber = 0; }

int tvekNextDataSet(void)
{
    ++dataSetNumber;
    if (lastDataSet == 0 || firstDataSet > lastDataSet) return 1;
    return firstDataSet <= dataSetNumber && dataSetNumber <= lastDataSet;
}

int tvekPrevDataSet(void) { return --dataSetNumber; }
