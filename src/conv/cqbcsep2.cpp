/*
 * cqbcsep2.cpp - bad-argument tests of the separable convolutions: the
 * engine's header checks, then a NULL kernel where the other kernel does
 * not lie in its direction, and a source and destination that disagree in
 * depth, origin, data order or channel count. main registers these tests
 * twice, so both stand twice in the test list.
 */
#include "cj_images.h"
#include "cj_ihead.h"
#include "cj_rows.h"
#include "tstreg.h"

#define CQBCSEP2_FLAGS (TW_RUN | TW_CON | TW_SUM)

/* The last answer to "&print_all": 0 prints every case. */
static int cqbcsep2PrintAll = 1;

/* 1 when the library refused the call just made. */
static int cqbSepStatus(const char* label)
{
    int status = vekGetErrStatus();
    if (cqbcsep2PrintAll == 0)
        tstWrite(CQBCSEP2_FLAGS, "\n%s\n  vekGetErrStatus() = %2d : %s found\n", label, status,
                 vekErrorStr(status));
    return status != 0;
}

/* The first kernel is a column (passed as xKernel), the second a row. */
static const int cqbcsep2ValuesX[5] = {1, 2, 3, 4, 5};
static const int cqbcsep2ValuesY[6] = {6, 5, 4, 3, 2, 1};
static const float cqbcsep2ValuesXFP[5] = {1, 2, 3, 4, 5};
static const float cqbcsep2ValuesYFP[6] = {6, 5, 4, 3, 2, 1};

static void cqbcsep2Kernels(VekConvKernel** x, VekConvKernel** y)
{
    *x = vekCreateConvKernel(1, 5, 0, 2, cqbcsep2ValuesX, 2);
    *y = vekCreateConvKernel(6, 1, 3, 0, cqbcsep2ValuesY, 1);
}
static void cqbcsep2Kernels(VekConvKernelFP** x, VekConvKernelFP** y)
{
    *x = vekCreateConvKernelFP(1, 5, 0, 2, cqbcsep2ValuesXFP);
    *y = vekCreateConvKernelFP(6, 1, 3, 0, cqbcsep2ValuesYFP);
}
static void cqbcsep2Delete(VekConvKernel* kernel) { vekDeleteConvKernel(kernel); }
static void cqbcsep2Delete(VekConvKernelFP* kernel) { vekDeleteConvKernelFP(kernel); }
static void cqbcsep2Convolve(const VekImage* src, VekImage* dst, const VekConvKernel* x,
                             const VekConvKernel* y)
{
    vekConvolveSep2D(src, dst, x, y);
}
static void cqbcsep2Convolve(const VekImage* src, VekImage* dst, const VekConvKernelFP* x,
                             const VekConvKernelFP* y)
{
    vekConvolveSep2DFP(src, dst, x, y);
}

/* A case: the kernel it makes NULL (1 xKernel, 2 yKernel, 0 none) or the
   header field of image 0 (source) or 1 (destination) it changes. */
typedef struct CqbSepCase {
    int nullKernel, image, field, value;
    const char* label;
} CqbSepCase;

#define CQBCSEP2_KERNEL_CASES {1, 0, 0, 0, "  xKernel = 0  "}, {2, 0, 0, 0, "  yKernel = 0  "}
#define CQBCSEP2_LAYOUT_CASES                                                          \
    {0, 1, CJ_ORIGIN, VEK_ORIGIN_BL,                                                  \
     " srcImage->origin=VEK_ORIGIN_TL \n dstImage->origin=VEK_ORIGIN_BL "},          \
    {0, 0, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL,                                        \
     " srcImage->dataOrder=VEK_DATA_ORDER_PIXEL                                "      \
     "\n dstImage->dataOrder=VEK_DATA_ORDER_PLANE"},                                  \
    {0, 0, CJ_NCHANNELS, 1, " srcImage->nChannels=1 \n dstImage->nChannels=3 "}

static const CqbSepCase cqbcsep2Cases[6] = {
    CQBCSEP2_KERNEL_CASES,
    {0, 1, CJ_DEPTH, VEK_DEPTH_16U, " srcImage->depth=VEK_DEPTH_8U \n dstImage->depth=VEK_DEPTH_16U "},
    CQBCSEP2_LAYOUT_CASES,
};

static const CqbSepCase cqbcsep2CasesFP[7] = {
    CQBCSEP2_KERNEL_CASES,
    {0, 0, CJ_DEPTH, VEK_DEPTH_16U, " srcImage->depth != VEK_DEPTH_32F "},
    {0, 1, CJ_DEPTH, VEK_DEPTH_16U, " dstImage->depth != VEK_DEPTH_32F "},
    CQBCSEP2_LAYOUT_CASES,
};

template <typename Kernel>
static int cqbcsep2Test(int depth, const char* funcName, const CqbSepCase* cases, int nCases)
{
    cjBadArgsDescription();
    if (!tstReadSelect(&cqbcsep2PrintAll, "&print_all", "/Y/N", "N",
                       "N - print only result, Y- print all"))
        return TST_UNDEF;
    Kernel *x, *y;
    cqbcsep2Kernels(&x, &y);
    if (!x || !y) {
        cqbcsep2Delete(x);
        cqbcsep2Delete(y);
        tstWrite(CQBCSEP2_FLAGS, "\nNot enough memory for kernel...\n");
        return TST_UNDEF;
    }
    VekImage* images[2];
    if (!cjMakeTestImages(images, 2, 3, depth, "test", VEK_DATA_ORDER_PLANE)) {
        cqbcsep2Delete(x);
        cqbcsep2Delete(y);
        return TST_UNDEF;
    }
    vekSetErrMode(VEK_ERRMODE_SILENT);
    int result = cjBadArgsEngine(cqbcsep2PrintAll == 0, funcName);
    if (result >= 0) {
        for (int c = 0; c < nCases; c++) {
            const CqbSepCase* k = &cases[c];
            VekImage* image = images[k->image];
            int* field = k->nullKernel ? NULL : cjRowField(image, k->field);
            int saved = field ? *field : 0;
            if (field && k->field == CJ_DATAORDER)
                cjSetDataOrder(image, k->value);
            else if (field)
                *field = k->value;
            vekSetErrStatus(0);
            cqbcsep2Convolve(images[0], images[1], k->nullKernel == 1 ? NULL : x,
                             k->nullKernel == 2 ? NULL : y);
            if (!cqbSepStatus(k->label)) result = 0;
            if (field && k->field == CJ_DATAORDER)
                cjSetDataOrder(image, saved);
            else if (field)
                *field = saved;
        }
        if (result == 1)
            tstSetResult(TST_OK, "Test was successfull");
        else
            tstSetResult(TST_FAIL, "Test failed");
    }
    cjReleaseTestImages(images, 2, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    cqbcsep2Delete(x);
    cqbcsep2Delete(y);
    return result;
}

TST_BODY_LINE(cqbSep2d);
static int cqbSep2d(void)
{
    return cqbcsep2Test<VekConvKernel>(VEK_DEPTH_8U, "vekConvolveSep2D", cqbcsep2Cases, 6);
}

TST_BODY_LINE(cqbS2dFP);
static int cqbS2dFP(void)
{
    return cqbcsep2Test<VekConvKernelFP>(VEK_DEPTH_32F, "vekConvolveSep2DFP", cqbcsep2CasesFP,
                                         7);
}

/* The library's errors are reported, not fatal, while main registers. */
void tstRegCqbcsep2(void)
{
    vekSetErrMode(VEK_ERRMODE_REPORT);
    tstRegisterTest("vekConvolveSep2D", "bad arguments", "BadArgs", cqbSep2d, "cqbSep2d",
                    __FILE__, cqbSep2dLine);
    tstRegisterTest("vekConvolveSep2DFP", "bad arguments", "BadArgs", cqbS2dFP, "cqbS2dFP",
                    __FILE__, cqbS2dFPLine);
}
