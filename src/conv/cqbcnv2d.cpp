/*
 * cqbcnv2d.cpp - bad-argument tests of the convolution kernels and the 2-D
 * convolutions: kernel creation with negative sizes, anchors beyond the
 * kernel and no values; kernel read-back with each pointer NULL; and the
 * convolutions, after the engine's header checks, with a NULL kernel array
 * or kernel, no kernels and an unknown combine method. Each case prints
 * one status line of its own after the call when "&print_all" is "Y".
 */
#include "cj_images.h"
#include "cj_ihead.h"
#include "tstmem.h"
#include "tstreg.h"

#define CQBCNV2D_FLAGS (TW_RUN | TW_CON | TW_SUM)
#define CQBCNV2D_COLS 6
#define CQBCNV2D_ROWS 5
#define CQBCNV2D_ANCHORX 2
#define CQBCNV2D_ANCHORY 3
#define CQBCNV2D_SHIFT 2

/* The last answer to "&print_all": 0 prints every case. */
static int cqbcnv2dPrintAll = 1;

static void cqbPrintStatus(const char* label)
{
    if (cqbcnv2dPrintAll != 0) return;
    int status = vekGetErrStatus();
    tstWrite(CQBCNV2D_FLAGS, "\n%s\n  vekGetErrStatus() = %2d : %s found\n", label, status,
             vekErrorStr(status));
}

/* Judges the call just made: a status still 0 makes the result 0. */
static void cqbcnv2dJudge(int* result, const char* label)
{
    cqbPrintStatus(label);
    if (vekGetErrStatus() == 0) *result = 0;
}

static int cqbcnv2dAsk(const char* help)
{
    cjBadArgsDescription();
    return tstReadSelect(&cqbcnv2dPrintAll, "&print_all", "/Y/N", "N", help);
}

static int cqbcnv2dFinish(int result)
{
    if (result == 1) return tstSetResult(TST_OK, "Test was successfull");
    return tstSetResult(TST_FAIL, "Test failed");
}

/* The integer and float kernels side by side, so that one body serves
   both. */
static VekConvKernel* cqbcnv2dCreate(VekConvKernel*, int nCols, int nRows, int anchorX,
                                     int anchorY, void* values)
{
    return vekCreateConvKernel(nCols, nRows, anchorX, anchorY, (const int*)values,
                               CQBCNV2D_SHIFT);
}
static VekConvKernelFP* cqbcnv2dCreate(VekConvKernelFP*, int nCols, int nRows, int anchorX,
                                       int anchorY, void* values)
{
    return vekCreateConvKernelFP(nCols, nRows, anchorX, anchorY, (const float*)values);
}
static void cqbcnv2dDelete(VekConvKernel* kernel) { vekDeleteConvKernel(kernel); }
static void cqbcnv2dDelete(VekConvKernelFP* kernel) { vekDeleteConvKernelFP(kernel); }

/* ---- The kernel tests ---- */

/* Their first steps: the question and the value buffer (whose contents do
   not matter); NULL when the read was cancelled or without memory. */
template <typename Value>
static Value* cqbcnv2dKernelStart(void)
{
    if (!cqbcnv2dAsk("N - print only result,Y - print all")) return NULL;
    Value* buffer = (Value*)tstmAlloc(CQBCNV2D_COLS * CQBCNV2D_ROWS * sizeof(Value), __FILE__,
                                      __LINE__);
    if (!buffer) tstWrite(CQBCNV2D_FLAGS, "not enought memory for test\n");
    return buffer;
}

/* Their last steps: the result message, then the kernel and the buffer
   go. */
template <typename Kernel, typename Value>
static int cqbcnv2dKernelEnd(int result, Kernel* kernel, Value* buffer)
{
    cqbcnv2dFinish(result);
    cqbcnv2dDelete(kernel);
    tstFree(buffer);
    return result;
}

/* Kernel creation. */

typedef struct CqbCrK2dCase {
    int nCols, nRows, anchorX, anchorY, values;
    const char* label;
} CqbCrK2dCase;

static const CqbCrK2dCase cqbcnv2dCreateCases[5] = {
    {6, -5, 2, 3, 1, "  nRows < 0  "},
    {-5, 5, 2, 3, 1, "  nCols < 0  "},
    {6, 5, 6, 3, 1, "  anchorX >= nCols   "},
    {6, 5, 2, 5, 1, "  anchorY >= nRows   "},
    {6, 5, 2, 3, 0, "  values = 0  "},
};

template <typename Kernel, typename Value>
static int cqbcnv2dCreateTest(void)
{
    int result = 1;
    Value* buffer = cqbcnv2dKernelStart<Value>();
    if (!buffer) return TST_UNDEF;
    vekSetErrMode(VEK_ERRMODE_SILENT);
    Kernel* last = NULL;
    for (int c = 0; c < 5; c++) {
        const CqbCrK2dCase* k = &cqbcnv2dCreateCases[c];
        vekSetErrStatus(0);
        Kernel* made = cqbcnv2dCreate((Kernel*)NULL, k->nCols, k->nRows, k->anchorX, k->anchorY,
                                      k->values ? buffer : NULL);
        cqbcnv2dJudge(&result, k->label);
        if (c < 4)
            cqbcnv2dDelete(made);
        else
            last = made;
    }
    return cqbcnv2dKernelEnd(result, last, buffer);
}

/* Kernel read-back. */

static const char* const cqbcnv2dGetLabels[7] = {
    "  pointer to kernel = 0  ",   "  pointer to nCols = 0  ",
    "  pointer to nRows = 0  ",    "  pointer to anchorX = 0   ",
    "  pointer to anchorY = 0   ", "  pointer to values pointer = 0  ",
    "  pointer to nShiftR = 0  "};

/* The read-back with the kernel and the out-pointers given (any NULL). */
static void cqbcnv2dGet(const VekConvKernel* kernel, int* const* out, int** values, int* shift)
{
    vekGetConvKernel(kernel, out[0], out[1], out[2], out[3], values, shift);
}
static void cqbcnv2dGet(const VekConvKernelFP* kernel, int* const* out, float** values, int*)
{
    vekGetConvKernelFP(kernel, out[0], out[1], out[2], out[3], values);
}

template <typename Kernel, typename Value>
static int cqbcnv2dGetTest(int nCases)
{
    int result = 1;
    Value* buffer = cqbcnv2dKernelStart<Value>();
    if (!buffer) return TST_UNDEF;
    Kernel* kernel = cqbcnv2dCreate((Kernel*)NULL, CQBCNV2D_COLS, CQBCNV2D_ROWS,
                                    CQBCNV2D_ANCHORX, CQBCNV2D_ANCHORY, buffer);
    if (!kernel) {
        tstWrite(CQBCNV2D_FLAGS, "error of creating convolution kernel for test\n");
        tstFree(buffer);
        return TST_UNDEF;
    }
    vekSetErrMode(VEK_ERRMODE_SILENT);
    int nCols, nRows, anchorX, anchorY, shift;
    /* A library that took a refused call would copy the kernel's values
       here, not through a pointer that points nowhere. */
    Value block[CQBCNV2D_COLS * CQBCNV2D_ROWS];
    Value* values = block;
    for (int c = 0; c < nCases; c++) {
        int* out[4] = {&nCols, &nRows, &anchorX, &anchorY};
        if (c >= 1 && c <= 4) out[c - 1] = NULL;
        vekSetErrStatus(0);
        cqbcnv2dGet(c == 0 ? NULL : kernel, out, c == 5 ? NULL : &values,
                    c == 6 ? NULL : &shift);
        cqbcnv2dJudge(&result, cqbcnv2dGetLabels[c]);
    }
    return cqbcnv2dKernelEnd(result, kernel, buffer);
}

/* ---- The 2-D convolutions ---- */

static const char* const cqbcnv2dConvLabels[5] = {
    "  pointer to kernels array = 0  ", "  pointer to kernel[i] = 0  ",
    "  pointer to kernel[i] = 0  ", "  kernel's number = 0  ",
    "  combine_method != 0,1,2,3,4  "};

static void cqbcnv2dConvolve(const VekImage* src, VekImage* dst, VekConvKernel** kernels,
                             int n, int method)
{
    vekConvolve2D(src, dst, kernels, n, method);
}
static void cqbcnv2dConvolve(const VekImage* src, VekImage* dst, VekConvKernelFP** kernels,
                             int n, int method)
{
    vekConvolve2DFP(src, dst, kernels, n, method);
}

template <typename Kernel, typename Value>
static int cqbcnv2dConvTest(int depth, const char* funcName)
{
    int result = 1;
    if (!cqbcnv2dAsk("N - print only result, Y- print all")) return TST_UNDEF;
    Value* buffer = (Value*)tstmAlloc(CQBCNV2D_COLS * CQBCNV2D_ROWS * sizeof(Value), __FILE__,
                                      __LINE__);
    if (!buffer) return TST_UNDEF;
    Kernel* kernels[2];
    for (int k = 0; k < 2; k++)
        kernels[k] = cqbcnv2dCreate((Kernel*)NULL, CQBCNV2D_COLS, CQBCNV2D_ROWS,
                                    CQBCNV2D_ANCHORX, CQBCNV2D_ANCHORY, buffer);
    if (!kernels[0] || !kernels[1]) {
        cqbcnv2dDelete(kernels[0]);
        cqbcnv2dDelete(kernels[1]);
        tstFree(buffer);
        tstWrite(CQBCNV2D_FLAGS, "\nNot enough memory for kernel...\n");
        return TST_UNDEF;
    }
    VekImage* images[2];
    if (!cjMakeTestImages(images, 2, 3, depth, "test", VEK_DATA_ORDER_PLANE)) {
        tstFree(buffer);
        cqbcnv2dDelete(kernels[0]);
        cqbcnv2dDelete(kernels[1]);
        return TST_UNDEF;
    }
    vekSetErrMode(VEK_ERRMODE_SILENT);
    result = cjBadArgsEngine(cqbcnv2dPrintAll == 0, funcName);
    if (result >= 0) {
        for (int c = 0; c < 5; c++) {
            Kernel* saved = NULL;
            if (c == 1 || c == 2) {
                saved = kernels[c - 1];
                kernels[c - 1] = NULL;
            }
            vekSetErrStatus(0);
            cqbcnv2dConvolve(images[0], images[1], c == 0 ? NULL : kernels, c == 3 ? 0 : 2,
                             c == 4 ? 5 : 0);
            if (saved) kernels[c - 1] = saved;
            cqbcnv2dJudge(&result, cqbcnv2dConvLabels[c]);
        }
        cqbcnv2dFinish(result);
    }
    cjReleaseTestImages(images, 2, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    tstFree(buffer);
    cqbcnv2dDelete(kernels[0]);
    cqbcnv2dDelete(kernels[1]);
    return result;
}

TST_BODY_LINE(cqbCrK2d);
static int cqbCrK2d(void) { return cqbcnv2dCreateTest<VekConvKernel, int>(); }

TST_BODY_LINE(cqbCrK2dFP);
static int cqbCrK2dFP(void) { return cqbcnv2dCreateTest<VekConvKernelFP, float>(); }

TST_BODY_LINE(cqbGetK2d);
static int cqbGetK2d(void) { return cqbcnv2dGetTest<VekConvKernel, int>(7); }

TST_BODY_LINE(cqbGetK2dFP);
static int cqbGetK2dFP(void) { return cqbcnv2dGetTest<VekConvKernelFP, float>(6); }

TST_BODY_LINE(cqbCnv2d);
static int cqbCnv2d(void)
{
    return cqbcnv2dConvTest<VekConvKernel, int>(VEK_DEPTH_8U, "vekConvolve2D");
}

TST_BODY_LINE(cqbCnv2dFP);
static int cqbCnv2dFP(void)
{
    return cqbcnv2dConvTest<VekConvKernelFP, float>(VEK_DEPTH_32F, "vekConvolve2DFP");
}

/* The library's errors are reported, not fatal, while main registers. */
void tstRegCqbcnv2d(void)
{
    vekSetErrMode(VEK_ERRMODE_REPORT);
    tstRegisterTest("vekCreateConvKernel", "bad arguments", "BadArgs", cqbCrK2d, "cqbCrK2d",
                    __FILE__, cqbCrK2dLine);
    tstRegisterTest("vekCreateConvKernelFP", "bad arguments", "BadArgs", cqbCrK2dFP,
                    "cqbCrK2dFP", __FILE__, cqbCrK2dFPLine);
    tstRegisterTest("vekGetConvKernel", "bad arguments", "BadArgs", cqbGetK2d, "cqbGetK2d",
                    __FILE__, cqbGetK2dLine);
    tstRegisterTest("vekGetConvKernelFP", "bad arguments", "BadArgs", cqbGetK2dFP,
                    "cqbGetK2dFP", __FILE__, cqbGetK2dFPLine);
    tstRegisterTest("vekConvolve2D", "bad arguments", "BadArgs", cqbCnv2d, "cqbCnv2d", __FILE__,
                    cqbCnv2dLine);
    tstRegisterTest("vekConvolve2DFP", "bad arguments", "BadArgs", cqbCnv2dFP, "cqbCnv2dFP",
                    __FILE__, cqbCnv2dFPLine);
}
