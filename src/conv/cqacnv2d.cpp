/*
 * cqacnv2d.cpp - the 2-D convolution test: a kernel made by
 * vekCreateConvKernel reads back unchanged through vekGetConvKernel, and
 * vekConvolve2D at each integer depth over the kernel table, one and two
 * kernels, the five combine methods and the border configurations, against
 * the reference convolution (cnvdrive.h).
 */
#include "tst.h"
#include "tstreg.h"
#include "cnvdrive.h"
#include "cnvparms.h"
#include "fltframe.h"

// Checks integer convolution kernels in two ways: one test creates a kernel and reads it back, the
// others drive the library's convolution over a kernel table at one depth each. Registration hands
// over the address of a FunctType element, and tConv2D reads the number there to choose: 0 is the
// read-back, 1 to 6 pick an entry of cnvDepths. Either way the parameters are read first and the
// kernel is drawn next, into static storage that both paths share. In a depth test the drawn
// kernel also becomes the table's last row.
static const int FunctType[] = {0, 1, 2, 3, 4, 5, 6, 7};
static const char* const FunctDescr[] = {"Create", "Depth=1U", "Depth=8U", "Depth=8S",
                                         "Depth=16U", "Depth=16S", "Depth=32S", "Depth=32F"};
// Indexed by the FunctType value, so the leading 0 just fills the slot of the read-back test. The
// order must stay in step with FunctDescr, or a test would run at another depth than its
// description says.
static const int cnvDepths[] = {0, VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_8S,
                                VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32S};

static const int vCol[] = {1, 4, -1};
static const int vRow[] = {-1, 6, 1};
static const int vDef[] = {-128, -256, 256, 129};
static const int vwShort3[] = {1, -2, 31, 3, 1, -3, -31, 2, -1};
static const int viShort3[] = {1, -2, -127, 3, 1, -3, 127, 3, -1};
static const int vZero3[] = {0, -3, 0, 1, 0, -1, 0, 3, 0};
// Values such as 129 and -129 fall outside a signed byte, while those of viShort3 and viShort5
// stay within -128 to 127.
static const int vInt3[] = {-129, -2, 128, 1, 8, -1, 128, -2, -129};
static const int vwShort5[] = {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20,
                               6, -4, -3, 0, 6, 0, -3, -1, -3, -4, -3, -1};
static const int viShort5[] = {2, 7, 12, -7, -2, 7, 31, -52, -31, -7, 12, 52, 127,
                               52, -12, 7, -31, -52, 31, -7, 2, 7, -12, -7, -2};
static const int vZero5[] = {0, 0, 0, 0, 0, 1, 0, 0, 0, -4, 2, 0, 8,
                             0, -3, 3, 0, 0, 0, -2, 4, 0, 0, 0, -1};
static const int vInt5[] = {1, 2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 129, 1,
                            -129, 43, -7, -5, -3, -2, -1, -43, -41, -37, -32, -29};

#define CNV_ROWS 20

/* The drawn kernel's values and the block vekGetConvKernel fills. */
static CnvDrawn cnvDrawn;
static int cnvReadBack[32 * 32];

// Names give rows by columns, but the fields hold columns first: Col_3x1 is 1 column by 3 rows
// with its anchor at x 0, y 1. The Random row has to stay last, because tConv2D finds it at
// CNV_ROWS - 1.
static CnvKernelRow cnvTable[CNV_ROWS] = {
    {"Col_3x1", 1, 3, 0, 1, vCol, NULL, 1},
    {"Row_1x3", 3, 1, 1, 0, vRow, NULL, 1},
    {"Def_2x2", 2, 2, 1, 1, vDef, NULL, 0},
    {"wShort_3x3", 3, 3, 1, 1, vwShort3, NULL, 0},
    {"wShort_3x3S", 3, 3, 1, 1, vwShort3, NULL, 2},
    {"wShort_3x3M", 3, 3, 1, 1, vwShort3, NULL, 3},
    {"iShort_3x3", 3, 3, 1, 1, viShort3, NULL, 0},
    {"iShort_3x3S", 3, 3, 1, 1, viShort3, NULL, 2},
    {"iShort_3x3M", 3, 3, 1, 1, viShort3, NULL, 3},
    {"Zero_3x3", 3, 3, 0, 2, vZero3, NULL, 0},
    {"Int_3x3", 3, 3, 1, 1, vInt3, NULL, 5},
    {"wShort_5x5", 5, 5, 2, 2, vwShort5, NULL, 0},
    {"wShort_5x5S", 5, 5, 2, 2, vwShort5, NULL, 2},
    {"wShort_5x5M", 5, 5, 2, 2, vwShort5, NULL, 3},
    {"iShort_5x5", 5, 5, 2, 2, viShort5, NULL, 0},
    {"iShort_5x5S", 5, 5, 2, 2, viShort5, NULL, 2},
    {"iShort_5x5M", 5, 5, 2, 2, viShort5, NULL, 3},
    {"Zero_5x5", 5, 5, 4, 3, vZero5, NULL, 3},
    {"Int_5x5", 5, 5, 2, 2, vInt5, NULL, 7},
    {"Random", 0, 0, 0, 0, cnvDrawn.values, NULL, 0},
};

// Static, so the seed a depth test leaves here is still in place when a later test of this module
// draws its kernel.
static CnvSettings cnvSettings;

/* The create/get check; 1 or 0. */
static int cnvCreateGet(const CnvDrawn* k)
{
    // The shift is the whole part of log2 of the value sum, capped at 10. A sum of 100 halves to
    // 50, 25, 12, 6, 3 and 1, which gives 6; a sum of 1 or less, negative ones included, gives 0.
    int shift = 0;
    if (k->sum >= 1024)
        shift = 10;
    else
        for (int64_t s = k->sum; s >= 2; s >>= 1) shift++;
    VekConvKernel* kernel =
        vekCreateConvKernel(k->nCols, k->nRows, k->anchorX, k->anchorY, k->values, shift);
    /* The kernel's sides and anchor were read within what libvek takes. */
    if (!kernel) {
        tstWrite(TW_RUN | TW_CON | TW_SUM, "%s refused the kernel of %dx%d anchored at (%d, %d): %s\n",
                 "vekCreateConvKernel", k->nCols, k->nRows, k->anchorX, k->anchorY, vekErrorStr(vekGetErrStatus()));
        return 0;
    }
    // Zeroed first, so that a field the library did not write compares as 0 and not as an
    // indeterminate value.
    int nCols = 0, nRows = 0, anchorX = 0, anchorY = 0, nShiftR = 0;
    int* values = cnvReadBack;
    vekGetConvKernel(kernel, &nCols, &nRows, &anchorX, &anchorY, &values, &nShiftR);
    int result = checkKernelValue(k->nRows, nRows, "nRows")
                 && checkKernelValue(k->nCols, nCols, "nCols")
                 && checkKernelValue(k->anchorX, anchorX, "anchorX")
                 && checkKernelValue(k->anchorY, anchorY, "anchorY")
                 && checkKernelValue(shift, nShiftR, "nShiftR");
    // Runs from the last value down and stops at the first mismatch, so one run reports at most
    // one difference. A mismatch in the sizes or anchor above skips the loop altogether.
    for (int i = k->nCols * k->nRows - 1; result && i >= 0; i--)
        result = checkKernelValue(k->values[i], cnvReadBack[i], "values");
    vekDeleteConvKernel(kernel);
    return result;
}

static int tConv2D(intptr_t arg)
{
    const int which = *(const int*)arg;
    CnvSettings* s = &cnvSettings;
    if (!cnvReadParams(s, which != 0, 0, CNV_ROWS)) return TST_WARNING;
    cnvDrawKernel(s, &cnvDrawn);
    int result = TST_OK;
    if (which == 0) {
        result = cnvCreateGet(&cnvDrawn);
    } else if (which <= 6) {
        // The row's value pointer already refers to cnvDrawn.values, so copying the sizes and the
        // anchor completes it. Until then its sizes are 0 or those of an earlier run, so this must
        // come before cnvDriver.
        CnvKernelRow* r = &cnvTable[CNV_ROWS - 1];
        r->nCols = cnvDrawn.nCols;
        r->nRows = cnvDrawn.nRows;
        r->anchorX = cnvDrawn.anchorX;
        r->anchorY = cnvDrawn.anchorY;
        FltGeometry g;
        // Drawn after cnvDrawKernel, which does the seeding; swapping the two would change what a
        // given seed produces.
        cnvDrawGeometry(s, &g);
        result = cnvDriver(cnvDepths[which], &g, cnvTable, CNV_ROWS, &s->run);
    }
    fltFrameVerdict(result, 1);
    return result;
}

void tstRegCqacnv2d(void)
{
    tstRegisterTestArg("vekCreateConvKernel,vekGetConvKernel",
                       "Testing create/get convolution kernel", "Algorithm",
                       (TstBody)(void (*)(void))tConv2D, (intptr_t)&FunctType[0],
                       "tConv2D(&FunctType[0])", __FILE__, __LINE__, 1);
    // Indexed by j like FunctDescr and FunctType; the empty entry 0 keeps the indices aligned.
    static const char* const texts[] = {"", "tConv2D(&FunctType[1])", "tConv2D(&FunctType[2])",
                                        "tConv2D(&FunctType[3])", "tConv2D(&FunctType[4])",
                                        "tConv2D(&FunctType[5])", "tConv2D(&FunctType[6])"};
    for (int j = 1; j <= 6; ++j)
        tstRegisterTestArg("vekConvolve2D", FunctDescr[j], "Algorithm",
                           (TstBody)(void (*)(void))tConv2D, (intptr_t)&FunctType[j], texts[j],
                           __FILE__, __LINE__, 1);
}
