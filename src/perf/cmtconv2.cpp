/*
 * cmtconv2.cpp - timing of the convolutions: four tests, each timed on
 * every layout of its data set once per parameter set (kernel size, right
 * shift, number of kernels, combine method). The kernels take the default
 * values of the kernel definitions.
 */
#include "cm_perf.h"
#include "cm_kernel.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "fltwindow.h"
#include "tst.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

extern const tvekPerfModule cmtconv2Module;

TST_BODY_LINE(conv2PerfTest);
/* Performance Test for VEK Convolve Functions
   Times the named convolution on every layout and parameter set. */
static int conv2PerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtconv2Module, (const char*)name);
}

static VekImage* conv2Src = NULL;
static VekImage* conv2Dst = NULL;
static VekConvKernel** conv2Kernels = NULL;
static VekConvKernelFP** conv2KernelsFP = NULL;
static int conv2NKernels = 0;
static int conv2Combine = VEK_SUM;
static int* conv2Cols = NULL;
static int* conv2Rows = NULL;
static int* conv2Shifts = NULL;
static int* conv2Counts = NULL;
static int* conv2Methods = NULL;

static void ctkConvolve2D(void)
{
    vekConvolve2D(conv2Src, conv2Dst, conv2Kernels, conv2NKernels, conv2Combine);
}
static void ctkConvolve2DFP(void)
{
    vekConvolve2DFP(conv2Src, conv2Dst, conv2KernelsFP, conv2NKernels, conv2Combine);
}
static void ctkConvolveSep2D(void)
{
    vekConvolveSep2D(conv2Src, conv2Dst, conv2Kernels[0], conv2Kernels[1]);
}
static void ctkConvolveSep2DFP(void)
{
    vekConvolveSep2DFP(conv2Src, conv2Dst, conv2KernelsFP[0], conv2KernelsFP[1]);
}

static const tvekPerfCall conv2Calls[] = {
    TVEK_PERF_CALL(vekConvolve2D, ctkConvolve2D),
    TVEK_PERF_CALL(vekConvolve2DFP, ctkConvolve2DFP),
    TVEK_PERF_CALL(vekConvolveSep2D, ctkConvolveSep2D),
    TVEK_PERF_CALL(vekConvolveSep2DFP, ctkConvolveSep2DFP),
};

/* Per function, the defaults of its lists; NULL: the list is not read. */
static const struct {
    const char* name;
    const char* sizes;
    const char* shifts;
    const char* counts;
    const char* methods;
} conv2Defaults[] = {
    {"vekConvolve2D", "5x5, 3x3, 3x3,3x3, 3x3, 3x3, 3x3, 3x3,", "2,2,0, 2,2,2,2,2",
     "1, 1, 1,2, 2, 2, 2, 2,", "sum, sum, sum,sum, sumsq, sumsqroot, max, min"},
    {"vekConvolve2DFP", "5x5, 3x3,3x3, 3x3, 3x3, 3x3, 3x3,", NULL, "1, 1,2, 2, 2, 2, 2,",
     "sum, sum,sum, sumsq, sumsqroot, max, min"},
    {"vekConvolveSep2D", "5x5, 3x3, 3x3,", "2,   2,   0", NULL, NULL},
    {"vekConvolveSep2DFP", "5x5, 3x3", NULL, NULL, NULL},
};

/* Combine-method words to the library's codes; any other word is a sum. */
static int perfParseCombineList(const char* text, int** list)
{
    static const tvekPerfWord methods[] = {{"sum", VEK_SUM},       {"sumsq", VEK_SUMSQ},
                                           {"sumsqroot", VEK_SUMSQROOT}, {"max", VEK_MAX},
                                           {"min", VEK_MIN}};
    static const tvekPerfWords words = {methods, 5, VEK_SUM};
    return tvekParseWordList(text, list, &words);
}

static int conv2Min(int a, int b) { return a < b ? a : b; }

/* An empty list is a legal answer that leaves nothing to time: named. */
static int conv2Chosen(int count, const char* key)
{
    if (count > 0) return 1;
    tstWrite(TW_RUN | TW_CON | TW_LST, "%s: nothing was chosen, so there is no kernel to time\n",
             key);
    return 0;
}

/* What a kernel size costs the test while it makes one set of kernels. */
typedef struct {
    int separable;   /* a row kernel of the columns and a column kernel of the rows */
    int tempBytes;   /* bytes a value of the copies the test holds while it makes a kernel */
    const int* cols; /* with nKernels: the sizes read, paired by position */
    const int* rows;
    int nSizes;
} conv2Cost;

static int64_t conv2Values(const conv2Cost* cost, int cols, int rows)
{
    if (cost->separable) return cols > rows ? cols : rows;
    return (int64_t)cols * rows;
}

/* A kernel size CxR: sides of 1 or more and a window (the kernel, or the
   row and column kernels combined) of no more cells than libvek takes.
   That keeps a kernel's values, as the test makes them (at most 9 bytes a
   value of its own copies and 4 of the library's), within the 2 GB this
   test allows. */
static int conv2SizeFits(int cols, int rows, const void*, char* reason, int reasonSize)
{
    if (cols < 1 || rows < 1) {
        snprintf(reason, (size_t)reasonSize, "a kernel side is 1 or more");
        return 0;
    }
    if ((int64_t)cols * rows > FLT_MAX_WINDOW) {
        snprintf(reason, (size_t)reasonSize, FLT_MAX_WINDOW_RULE);
        return 0;
    }
    return 1;
}

/* Kernel counts: the 2-D convolutions take 1 to 3 kernels; the library's
   copies of the kernels (4 bytes a value) and the copies of one being made
   within the 2 GB this test allows. */
static int conv2CheckCounts(const char* text, const void* context, char* item, int itemSize,
                            char* reason, int reasonSize)
{
    const conv2Cost* cost = (const conv2Cost*)context;
    int* counts = NULL;
    int n = tvekParseIntList(text ? text : "", &counts);
    int fits = 1;
    for (int i = 0; i < n && fits; i++) {
        snprintf(item, (size_t)itemSize, "%d", counts[i]);
        if (counts[i] < 1 || counts[i] > 3) {
            fits = 0;
            snprintf(reason, (size_t)reasonSize, "a 2-D convolution takes 1 to 3 kernels");
        } else if (i < cost->nSizes
                   && conv2Values(cost, cost->cols[i], cost->rows[i])
                          > INT32_MAX / (4 * counts[i] + cost->tempBytes)) {
            fits = 0;
            snprintf(reason, (size_t)reasonSize,
                     "%d kernels of %dx%d pass the 2 GB this test allows", counts[i],
                     cost->cols[i], cost->rows[i]);
        }
    }
    tvekFreeIntList(counts);
    return fits;
}

/* Right shifts: the kernel definitions this test writes take -32 to 32. */
static int conv2CheckShifts(const char* text, const void*, char* item, int itemSize,
                            char* reason, int reasonSize)
{
    int* shifts = NULL;
    int n = tvekParseIntList(text ? text : "", &shifts);
    int fits = 1;
    for (int i = 0; i < n && fits; i++) {
        if (shifts[i] >= -32 && shifts[i] <= 32) continue;
        fits = 0;
        snprintf(item, (size_t)itemSize, "%d", shifts[i]);
        snprintf(reason, (size_t)reasonSize, "a kernel's right shift is -32 to 32");
    }
    tvekFreeIntList(shifts);
    return fits;
}

static int conv2ReadParms(const char* name, tvekTimingDataSet* ds)
{
    int k = 0;
    while (strcmp(conv2Defaults[k].name, name) != 0) {
        if (++k == (int)(sizeof conv2Defaults / sizeof conv2Defaults[0])) return 0;
    }
    const char* depths = strstr(name, "FP") ? "32f" : "1u,8u,16u,8s,16s,32s";
    if (!tvekReadDataSet(ds, depths, "3", "pixel,plane", "8", "64x64,256x256", "no,yes",
                         "no,yes", "no,64x64"))
        return 0;
    char text[1024];
    /* Integer kernels are made from float, int and byte copies of their
       values; float kernels from one float copy. */
    conv2Cost cost = {conv2Defaults[k].counts == NULL, conv2Defaults[k].shifts ? 9 : 4, NULL,
                      NULL, 0};
    if (!tvekReadKernelSizes(text, (int)sizeof text - 1, conv2Defaults[k].sizes, conv2SizeFits,
                             NULL))
        return 0;
    int n = tvekParseIntPairs(text, &conv2Cols, &conv2Rows);
    if (!conv2Chosen(n, "kernelSize")) return 0;
    if (conv2Defaults[k].shifts) {
        if (!tstReadBoundText(text, (int)sizeof text - 1, "nShiftR", conv2Defaults[k].shifts,
                              "", tvekReadText, conv2CheckShifts, NULL))
            return 0;
        n = conv2Min(n, tvekParseIntList(text, &conv2Shifts));
        if (!conv2Chosen(n, "nShiftR")) return 0;
    }
    if (conv2Defaults[k].counts) {
        cost.cols = conv2Cols;
        cost.rows = conv2Rows;
        cost.nSizes = n;
        if (!tstReadBoundText(text, (int)sizeof text - 1, "nKernels", conv2Defaults[k].counts,
                              "", tvekReadText, conv2CheckCounts, &cost))
            return 0;
        n = conv2Min(n, tvekParseIntList(text, &conv2Counts));
        if (!conv2Chosen(n, "nKernels")) return 0;
        if (!tvekReadText(text, (int)sizeof text - 1, "combineMethod", conv2Defaults[k].methods,
                          ""))
            return 0;
        n = conv2Min(n, perfParseCombineList(text, &conv2Methods));
        if (!conv2Chosen(n, "combineMethod")) return 0;
    }
    return n;
}

static void conv2FreeCase(void)
{
    tvekDeleteImage(conv2Src);
    tvekDeleteImage(conv2Dst);
    if (conv2Kernels) tvekDeleteConvKernels(conv2Kernels, conv2NKernels);
    if (conv2KernelsFP) tvekDeleteConvKernelsFP(conv2KernelsFP, conv2NKernels);
    conv2Src = conv2Dst = NULL;
    conv2Kernels = NULL;
    conv2KernelsFP = NULL;
    conv2NKernels = 0;
}

static int conv2CreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    conv2Src = tvekCreateTimingImage(ds);
    conv2Dst = tvekCreateTimingImage(ds);
    if (!conv2Src || !conv2Dst) return 0;
    char shift[32] = "";
    if (conv2Shifts) snprintf(shift, sizeof shift, ",nsh=%d", conv2Shifts[i]);
    char definition[128];
    if (conv2Counts)
        snprintf(definition, sizeof definition, "nk=%d:r=%d,c=%d%s", conv2Counts[i],
                 conv2Rows[i], conv2Cols[i], shift);
    else
        snprintf(definition, sizeof definition, "c=%d,r=1%s/r=%d,c=1%s", conv2Cols[i], shift,
                 conv2Rows[i], shift);
    if (conv2Shifts) {
        conv2Kernels = tvekCreateConvKernel(name, definition, &conv2NKernels);
        if (!conv2Kernels) return 0;
        for (int k = 0; k < conv2NKernels; k++) {
            if (!conv2Kernels[k]) return 0;
        }
    } else {
        conv2KernelsFP = tvekCreateConvKernelFP(name, definition, &conv2NKernels);
        if (!conv2KernelsFP) return 0;
        for (int k = 0; k < conv2NKernels; k++) {
            if (!conv2KernelsFP[k]) return 0;
        }
    }
    conv2Combine = conv2Methods ? conv2Methods[i] : VEK_SUM;
    return 1;
}

static void conv2PrintCase(int index, const perfResult* result, const char* name)
{
    int nonSep = strncmp(name, "vekConvolve2D", 13) == 0;
    if (index < 0) {
        tvekTimingTableHead(nonSep ? "nKern/nRows x nCols Shift/... CombMethod"
                                   : "nRows x nCols Shift",
                            "px*ch", "px*ch*kp");
        return;
    }
    tvekSetDataSet(index + 1);
    intptr_t p1, p2;
    if (nonSep) {
        p1 = conv2Kernels ? (intptr_t)conv2Kernels : (intptr_t)conv2KernelsFP;
        p2 = conv2NKernels;
    } else if (conv2Kernels) {
        p1 = (intptr_t)conv2Kernels[0];
        p2 = (intptr_t)conv2Kernels[1];
    } else {
        p1 = (intptr_t)conv2KernelsFP[0];
        p2 = (intptr_t)conv2KernelsFP[1];
    }
    double units = tvekWorkUnits(name, "px*ch", conv2Dst, 0, 0);
    double units2 = tvekWorkUnits(name, "px*ch*kp", conv2Dst, p1, p2);
    const char* text =
        conv2Kernels ? tvekTextKernels(name, conv2Kernels, conv2NKernels, conv2Combine)
                     : tvekTextKernelsFP(name, conv2KernelsFP, conv2NKernels, conv2Combine);
    tvekTimingTableLine(result, name, conv2Dst, text, units, units2);
    if (!result) return;
    char shift[32] = "";
    if (conv2Kernels) snprintf(shift, sizeof shift, "nShiftR %d", conv2Kernels[0]->nShiftR);
    const char* size = conv2Kernels ? tvekTextKernelSize(name, conv2Kernels)
                                    : tvekTextKernelSizeFP(name, conv2KernelsFP);
    const char* method = nonSep && conv2NKernels > 1 ? tvekTextCombineMode(conv2Combine) : "";
    tvekTimingCsvRow(result, name, conv2Dst, units2, "px*ch*kp", size, shift, method, NULL,
                     NULL);
}

static void conv2FreeParms(tvekTimingDataSet* ds)
{
    tvekFreeDataSet(ds);
    tvekFreeIntPairs(conv2Cols, conv2Rows);
    tvekFreeIntList(conv2Shifts);
    tvekFreeIntList(conv2Counts);
    tvekFreeParsedList(conv2Methods);
    conv2Cols = conv2Rows = conv2Shifts = conv2Counts = conv2Methods = NULL;
}

extern const tvekPerfModule cmtconv2Module = {
    "Performance Test for VEK Convolve Functions",
    __FILE__,
    conv2PerfTestLine,
    conv2PerfTest,
    conv2Calls,
    (int)(sizeof conv2Calls / sizeof conv2Calls[0]),
    conv2ReadParms,
    conv2CreateCase,
    conv2FreeCase,
    conv2PrintCase,
    conv2FreeParms,
    NULL,
};

void tstRegCmtconv2(void)
{
    tvekPerfRegister(&cmtconv2Module);
}
