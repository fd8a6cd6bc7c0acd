/*
 * cmdconv2.cpp - demonstration of the convolutions with small named
 * kernels, one to three of them combined in the library's five ways (or an
 * x and a y kernel for the separable ones), re-run by the expert over the
 * layouts the functions take.  Also the kernels' building, call, listing
 * and release that the border demonstration shares.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "tstread.h"
#include "cm_kernel.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "cm_print.h"
#include "fltwindow.h"

/* ---- Kernels and the call, shared with the border demonstration ---- */

int demoConvIsFP(const char* name) { return strstr(name, "FP") != NULL; }
// Both name tests look for a part of the name, so vekConvolveSep2DFP answers 1 to each of them.
// They sort the four names demoConvKnown accepts and do not tell whether a name is one of those.
int demoConvIsSep(const char* name) { return strstr(name, "Sep") != NULL; }

// k must come from a demoConvBuild that returned 1, because fp and sep decide which kernel array
// is read here. The separable calls take entry 0 as the x kernel and entry 1 as the y kernel, in
// the order of the definition text, and pass no combine method.
void demoConvCall(const DemoConvKernels* k, const VekImage* src, VekImage* dst)
{
    if (k->sep && k->fp)
        vekConvolveSep2DFP(src, dst, k->kernelsFP[0], k->kernelsFP[1]);
    else if (k->sep)
        vekConvolveSep2D(src, dst, k->kernels[0], k->kernels[1]);
    else if (k->fp)
        vekConvolve2DFP(src, dst, k->kernelsFP, k->nKernels, k->combineMethod);
    else
        vekConvolve2D(src, dst, k->kernels, k->nKernels, k->combineMethod);
}

// Fills k from the function's name and the whole definition text; returns 1 when each kernel could
// be made. On 0 the arrays made so far stay in k, so the caller still has to run demoConvFree.
// combineMethod is not touched here: it is set by the question that reads it.
int demoConvBuild(DemoConvKernels* k, const char* name, const char* definition)
{
    k->fp = demoConvIsFP(name);
    k->sep = demoConvIsSep(name);
    if (k->fp)
        k->kernelsFP = tvekCreateConvKernelFP(name, definition, &k->nKernels);
    else
        k->kernels = tvekCreateConvKernel(name, definition, &k->nKernels);
    // The array itself is tested before its entries, since the loop below reads through it.
    if (k->fp ? !k->kernelsFP : !k->kernels) return 0;
    /* A kernel that could not be made (reported) holds NULL in its place,
       which the convolution would refuse. */
    for (int i = 0; i < k->nKernels; i++)
        if (k->fp ? !k->kernelsFP[i] : !k->kernels[i]) return 0;
    return 1;
}

/* What a kernel text's check knows: for the y kernel of a separable
   convolution, the x kernel's sides, which libvek combines with its own. */
typedef struct {
    // Nonzero while the y kernel of a separable pair is read. xCols stays 0 when the x kernel's
    // shape is not known, and the y kernel is then measured alone.
    int sep;
    int xCols, xRows;
} DemoKernelBound;

/* Each part of a kernel text: what the definitions read, sides whose
   anchor lies inside them and windows libvek takes. */
static int demoConvCheckKernel(const char* text, const void* context, char* item, int itemSize,
                               char* reason, int reasonSize)
{
    const DemoKernelBound* bound = (const DemoKernelBound*)context;
    // The count of kernels is written in front by cmdconv2ReadDefinition as "nk=2:", so a typed
    // text that brings a count of its own is refused.
    if (tvekKernelCount(text) != 0) {
        snprintf(item, (size_t)itemSize, "%s", text);
        snprintf(reason, (size_t)reasonSize,
                 "a kernel text gives no count of kernels (nKernels does)");
        return 0;
    }
    // strtok writes into the string it splits, so it works on a copy and the text under check
    // stays whole.
    char parts[DEMO_LINE_SIZE];
    StringCopy(parts, text, sizeof parts);
    for (char* part = strtok(parts, "/"); part; part = strtok(NULL, "/")) {
        int cols, rows, ax, ay;
        char bad[64];
        if (!tvekKernelPartShape(part, &cols, &rows, &ax, &ay, bad, (int)sizeof bad)) {
            snprintf(item, (size_t)itemSize, "%s", part);
            snprintf(reason, (size_t)reasonSize,
                     "a kernel definition cannot read %s%s%s (a side is 1 or more, a right shift"
                     " -32 to 32)",
                     bad[0] ? "\"" : "", bad[0] ? bad : "it", bad[0] ? "\"" : "");
            return 0;
        }
        // The anchor counts from 0, so a 3x3 kernel takes ax and ay of 0 to 2 and ax=3 is refused.
        if (ax < 0 || ax >= cols || ay < 0 || ay >= rows) {
            snprintf(item, (size_t)itemSize, "ax=%d,ay=%d", ax, ay);
            snprintf(reason, (size_t)reasonSize,
                     "the anchor of a kernel of %dx%d lies at 0 to %d, 0 to %d", cols, rows,
                     cols - 1, rows - 1);
            return 0;
        }
        // The product is formed in 64 bits, because two large int sides could overflow before the
        // comparison with FLT_MAX_WINDOW.
        int64_t cells = (int64_t)cols * rows;
        // One kernel after the other covers the sum of their sides less 1. An x kernel of 3x1 with
        // a y kernel of 1x3 gives (1+3-1) * (3+1-1) = 9 cells.
        if (bound->sep && bound->xCols > 0)
            cells = ((int64_t)cols + bound->xCols - 1) * ((int64_t)rows + bound->xRows - 1);
        if (cells > FLT_MAX_WINDOW) {
            snprintf(item, (size_t)itemSize, "n=%dx%d", cols, rows);
            if (bound->sep && bound->xCols > 0)
                snprintf(reason, (size_t)reasonSize, "with the xKernel of %dx%d, %s",
                         bound->xCols, bound->xRows, FLT_MAX_WINDOW_RULE);
            else
                snprintf(reason, (size_t)reasonSize, FLT_MAX_WINDOW_RULE);
            return 0;
        }
    }
    return 1;
}

int demoConvReadKernel(char* text, int size, const char* name, const char* def, const char* help,
                       const char* xKernel)
{
    // A non-NULL xKernel is what marks the text as a y kernel. The x kernel has to be read first,
    // as its sides go into the bound the y kernel is checked against.
    DemoKernelBound bound = {xKernel != NULL, 0, 0};
    char parts[DEMO_LINE_SIZE];
    StringCopy(parts, xKernel ? xKernel : "", sizeof parts);
    char* first = strtok(parts, "/");
    int ax, ay;
    char bad[8];
    // Just the sides of the first part are wanted; the anchor and the bad word are dropped. If the
    // shape cannot be read the sides go back to 0, which switches the combined limit off.
    if (first && !tvekKernelPartShape(first, &bound.xCols, &bound.xRows, &ax, &ay, bad,
                                      (int)sizeof bad))
        bound.xCols = bound.xRows = 0;
    return tstReadBoundText(text, size, name, def, help, tvekReadText, demoConvCheckKernel,
                            &bound);
}

void demoConvListKernels(const DemoConvKernels* k, const char* name)
{
    // At most one of the two arrays is set by demoConvBuild, so the pointers choose the listing
    // and an empty k lists nothing.
    if (k->kernels) tvekListKernels(name, k->kernels, k->nKernels);
    else if (k->kernelsFP) tvekListKernelsFP(name, k->kernelsFP, k->nKernels);
}

void demoConvFree(DemoConvKernels* k)
{
    // The pointers are cleared after the release, so a second call finds nothing to free.
    // demoRunDataSets depends on this: it cleans up after each data set and once more after its
    // loop.
    if (k->kernels) tvekDeleteConvKernels(k->kernels, k->nKernels);
    if (k->kernelsFP) tvekDeleteConvKernelsFP(k->kernelsFP, k->nKernels);
    k->kernels = NULL;
    k->kernelsFP = NULL;
}

/* ---- The convolution demonstration ---- */

static VekImage* cmdconv2Src = NULL;
static VekImage* cmdconv2Dst = NULL;
static VekImage* cmdconv2DstCopy = NULL;
static DemoConvKernels cmdconv2Kernels = {NULL, NULL, 0, 0, 0, 0};

// The wrapper takes no arguments and reads the slots at the time of the call. This lets
// demoRunDataSets and the expert change the images behind it between two calls.
static int cmdconv2Call(void)
{
    demoConvCall(&cmdconv2Kernels, cmdconv2Src, cmdconv2Dst);
    return 1;
}

/* Rows 1 to 7 of the 2-D data sets, repeated at 8s and 1u. */
typedef struct _Cmdconv2Row {
    // The answers are kept as texts because they serve as the defaults of the questions. A row
    // holds three kernels even for nKernels=1, so an operator who picks a larger count still gets
    // a default for each.
    const char* nKernels;
    const char* kernels[3];
    const char* combine;
} Cmdconv2Row;
static const Cmdconv2Row cmdconv2Rows[7] = {
    {"1", {"prewitt_h,n=3x3", "gaussian,n=3x3", "laplacian,n=3x3"}, "sum"},
    {"1", {"prewitt_v,n=3x3", "gaussian,n=3x3", "laplacian,n=3x3"}, "sum"},
    {"2", {"prewitt_h,n=3x3", "prewitt_v,n=3x3", "laplacian,n=3x3"}, "sum"},
    {"2", {"prewitt_h,n=3x3", "prewitt_v,n=3x3", "laplacian,n=3x3"}, "max"},
    {"2", {"prewitt_h,n=3x3", "prewitt_v,n=3x3", "laplacian,n=3x3"}, "min"},
    {"2", {"prewitt_h,n=3x3", "prewitt_v,n=3x3", "laplacian,n=3x3"}, "sumsq"},
    {"2", {"prewitt_h,n=3x3", "prewitt_v,n=3x3", "laplacian,n=3x3"}, "sumsqroot"},
};
// Indexed by dataSet / 7 for the 2-D function and by the data set itself for the separable one.
static const int cmdconv2RowDepths[3] = {DEMO_8U, DEMO_8S, DEMO_1U};
static const char* const cmdconv2SepX[3] = {"prewitt_v,nC=3", "gaussian,nC=3", "laplacian,nC=3"};
static const char* const cmdconv2SepY[3] = {"prewitt_h,nR=3", "gaussian,nR=3", "laplacian,nR=3"};

/* The kernel definition of a data set into def: 1, or 0 on quit. */
static int cmdconv2ReadDefinition(const char* name, int dataSet, char* def, int size)
{
    static char text[DEMO_LINE_SIZE];
    if (demoConvIsSep(name)) {
        char x[DEMO_LINE_SIZE];
        if (!demoConvReadKernel(x, sizeof x, "xKernel", cmdconv2SepX[dataSet], "", NULL) ||
            !demoConvReadKernel(text, sizeof text, "yKernel", cmdconv2SepY[dataSet], "", x))
            return 0;
        // The slash parts the two kernels, giving for example "prewitt_v,nC=3/prewitt_h,nR=3" with
        // x first, as demoConvCall expects.
        snprintf(def, (size_t)size, "%s/%s", x, text);
        return 1;
    }
    // The rows repeat every seven data sets while the depth changes: data set 9 takes row 9 % 7 =
    // 2 (two Prewitt kernels, summed) at depth 9 / 7 = 1, which is 8s.
    const Cmdconv2Row* row = &cmdconv2Rows[dataSet % 7];
    int index = 0;
    if (!tvekReadSelect(&index, "&nKernels", "/1/2/3", row->nKernels, "nKernels")) return 0;
    int n = index + 1;
    int used = snprintf(def, (size_t)size, "nk=%d:", n);
    static const char* const names[3] = {"kernel1", "kernel2", "kernel3"};
    for (int i = 0; i < n; i++) {
        if (!demoConvReadKernel(text, sizeof text, names[i], row->kernels[i], "kernel definition",
                                NULL))
            return 0;
        // snprintf returns the length it wanted, so used could pass size and size - used would
        // turn negative; the test stops that. Two kernels give
        // "nk=2:prewitt_h,n=3x3/prewitt_v,n=3x3/".
        if (used < size) used += snprintf(def + used, (size_t)(size - used), "%s/", text);
    }
    // With a single kernel there is nothing to combine, so the question is left out and
    // combineMethod keeps the value it had.
    if (n > 1 && !tvekReadSelect(&cmdconv2Kernels.combineMethod, "&combineMethod",
                                 "/sum/sumsq/sumsqroot/max/min", row->combine,
                                 "The method of convolutions results combination"))
        return 0;
    return 1;
}

// Returns 0 to end the test (no more data sets, or quit), 1 when images and kernels are ready and
// 2 to skip the data set. Images made before a 0 or 2 stay in their slots for the clean-up.
static int cmdconv2DataSet(const char* name, int* dataSet)
{
    int sep = demoConvIsSep(name), fp = demoConvIsFP(name);
    // The integer 2-D function runs 7 rows at 3 depths, 21 sets; the FP one runs the 7 rows at
    // 32f. With file input one round of the rows, or one separable pair, is left.
    int count = sep ? (fp ? 1 : 3) : (fp ? 7 : 21);
    if (demoGetFileInput()) count = sep ? 1 : 7;
    if (!demoNextDataSet(dataSet, count)) return 0;
    int depth = fp ? DEMO_32F : sep ? cmdconv2RowDepths[*dataSet] : cmdconv2RowDepths[*dataSet / 7];
    if (!demoChooseDepth(depth)) return 2;
    if (!demoCheckSrcDstChannels(0)) return 2;
    cmdconv2Src = demoCreateSrcA("pict=jaehne");
    if (!cmdconv2Src) return 2;
    cmdconv2Dst = demoCreateDst(NULL);
    if (!cmdconv2Dst) return 2;
    cmdconv2DstCopy = tvekCloneImage(cmdconv2Dst);
    if (!cmdconv2DstCopy) return 2;
    static char def[4 * DEMO_LINE_SIZE];
    if (!cmdconv2ReadDefinition(name, *dataSet, def, (int)sizeof def)) return 0;
    return demoConvBuild(&cmdconv2Kernels, name, def) ? 1 : 2;
}

static void cmdconv2List(const char* name, int dataSet, int after)
{
    // demoRunDataSets lists before and after the call; the kernels and headers are printed the
    // first time.
    if (after) return;
    const char* parms = NULL;
    if (!demoConvIsSep(name)) {
        char* text = tvekTempString(96);
        if (text)
            snprintf(text, 97, "nKernels=%d combineMethod=%s", cmdconv2Kernels.nKernels,
                     tvekTextCombineMode(cmdconv2Kernels.combineMethod));
        parms = text;
    }
    demoListImages2(dataSet, name, parms, cmdconv2Src, "srcImage", cmdconv2Dst, "dstImage");
    demoConvListKernels(&cmdconv2Kernels, name);
}

static void cmdconv2CleanUp(void)
{
    VekImage** const slots[3] = {&cmdconv2Src, &cmdconv2Dst, &cmdconv2DstCopy};
    demoFreeSlots(slots, 3);
    demoConvFree(&cmdconv2Kernels);
}

static const DemoModule cmdconv2Module = {&cmdconv2Dst, &cmdconv2DstCopy, cmdconv2DataSet,
                                          cmdconv2List, NULL, NULL,
                                          cmdconv2CleanUp, &cmdconv2Src};

int demoConvKnown(const char* name)
{
    // The names are compared whole because demoConvIsFP and demoConvIsSep would sort any other
    // name into one of the four calls as well.
    return strcmp(name, "vekConvolve2D") == 0 || strcmp(name, "vekConvolve2DFP") == 0 ||
           strcmp(name, "vekConvolveSep2D") == 0 || strcmp(name, "vekConvolveSep2DFP") == 0;
}

void demoConvSettings(const char* name)
{
    // This must follow demoSetup, which puts the supported depths back to 127 and the warnings to
    // 0. The depth flags run 1u=1, 8u=2 up to 32f=64, so 63 is every depth but 32f.
    demoSetExpertMask(31);
    demoSetSupportedDepths(demoConvIsFP(name) ? DEMO_32F : 63);
    demoSetExpertWarnings(1);
}

TST_BODY_LINE(t_DemoConv2);
/* One convolution shown with small named kernels, each call re-run over
   the layouts the function takes. */
static int t_DemoConv2(intptr_t arg)
{
    const char* name = (const char*)arg;
    if (!demoConvKnown(name)) return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    demoConvSettings(name);
    return demoRunDataSets(name, cmdconv2Call, &cmdconv2Module);
}

// name has to be a string literal, since it is joined with its neighbours into the call text. The
// same literal is passed as the test's argument and read back as a const char*.
#define CMDCONV2_REGISTER(name)                                                             \
    tstRegisterTestArg(name, "Demo Test for VEK Convolve Functions", "Demo",                \
                       (TstBody)(void (*)(void))t_DemoConv2, (intptr_t)name,               \
                       "t_DemoConv2(\"" name "\")", __FILE__, t_DemoConv2Line, 1)

void tstRegCmdconv2(void)
{
    CMDCONV2_REGISTER("vekConvolve2D");
    CMDCONV2_REGISTER("vekConvolve2DFP");
    CMDCONV2_REGISTER("vekConvolveSep2D");
    CMDCONV2_REGISTER("vekConvolveSep2DFP");
}
