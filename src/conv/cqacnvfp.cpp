/*
 * cqacnvfp.cpp - the floating-point 2-D convolution test: a float kernel
 * made by vekCreateConvKernelFP reads back bit for bit through
 * vekGetConvKernelFP, and vekConvolve2DFP on 32f images over the float
 * kernel table, one and two kernels, the five combine methods and the
 * border configurations, against the reference convolution (cnvdrive.h).
 */
#include "tst.h"
#include "tstreg.h"
#include "cnvdrive.h"
#include "cnvparms.h"
#include "fltframe.h"

#include <string.h>

static const int FunctType[] = {0, 1, 2, 3, 4, 5, 6, 7};

static const float fCol[] = {-0.17f, 1.3f, -0.13f};
static const float fRow[] = {-0.18f, 1.4f, -0.22f};
static const float fHipass[] = {-0.0625f, -0.0625f, -0.0625f, -0.0625f, 1.5f,
                                -0.0625f, -0.0625f, -0.0625f, -0.0625f};
static const float fLaplace[] = {-0.0625f, -0.0625f, -0.0625f, -0.0625f, 0.5f,
                                 -0.0625f, -0.0625f, -0.0625f, -0.0625f};
static const float fGauss3[] = {0.0625f, 0.125f, 0.0625f, 0.125f, 0.25f,
                                0.125f, 0.0625f, 0.125f, 0.0625f};
static const float fGauss5[] = {0.0035f, 0.01225f, 0.02101f, 0.01225f, 0.0035f,
                                0.01225f, 0.05429f, 0.09106f, 0.05429f, 0.01225f,
                                0.02101f, 0.09106f, 0.2224f, 0.09106f, 0.02101f,
                                0.01225f, 0.05429f, 0.09106f, 0.05429f, 0.01225f,
                                0.0035f, 0.01225f, 0.02101f, 0.01225f, 0.0035f};
static const float fDef2[] = {0.13f, -0.3f, 0.23f, -0.06f};
static const float fDef3[] = {-0.06f, -1.15f, 0.01f, -0.3f, 1.3f, 0.15f, -0.03f, 1.0f, 0.08f};

#define CNVFP_ROWS 9

/* The drawn values as floats and the block vekGetConvKernelFP fills. */
static CnvDrawn fpDrawn;
static float fpValues[32 * 32];
static float fpReadBack[32 * 32];

static CnvKernelRow fpTable[CNVFP_ROWS] = {
    {"Col_3x1", 1, 3, 0, 1, NULL, fCol, 0},
    {"Row_1x3", 3, 1, 1, 0, NULL, fRow, 0},
    {"Hipass_3x3", 3, 3, 1, 1, NULL, fHipass, 0},
    {"Laplacian_3x3", 3, 3, 1, 1, NULL, fLaplace, 0},
    {"Gaussian_3x3", 3, 3, 1, 1, NULL, fGauss3, 0},
    {"Gaussian_5x5", 5, 5, 2, 2, NULL, fGauss5, 0},
    {"Def_2x2", 2, 2, 0, 0, NULL, fDef2, 0},
    {"Def_3x3", 3, 3, 1, 1, NULL, fDef3, 0},
    {"Random", 0, 0, 0, 0, NULL, fpValues, 0},
};

static CnvSettings fpSettings;

/* The create/get check; 1 or 0. A value that
   differs ends the test at once with 0 (no closing line: *ended). */
static int fpCreateGet(const CnvDrawn* k, int* ended)
{
    VekConvKernelFP* kernel =
        vekCreateConvKernelFP(k->nCols, k->nRows, k->anchorX, k->anchorY, fpValues);
    /* The kernel's sides and anchor were read within what libvek takes. */
    if (!kernel) {
        tstWrite(TW_RUN | TW_CON | TW_SUM, "%s refused the kernel of %dx%d anchored at (%d, %d): %s\n",
                 "vekCreateConvKernelFP", k->nCols, k->nRows, k->anchorX, k->anchorY, vekErrorStr(vekGetErrStatus()));
        return 0;
    }
    int nCols = 0, nRows = 0, anchorX = 0, anchorY = 0;
    float* values = fpReadBack;
    vekGetConvKernelFP(kernel, &nCols, &nRows, &anchorX, &anchorY, &values);
    int result = checkKernelValue(k->nRows, nRows, "nRows")
                 && checkKernelValue(k->nCols, nCols, "nCols")
                 && checkKernelValue(k->anchorX, anchorX, "anchorX")
                 && checkKernelValue(k->anchorY, anchorY, "anchorY");
    for (int i = k->nCols * k->nRows - 1; i >= 0; i--) {
        /* Bit for bit: the stored float, not a value near it. */
        if (memcmp(&fpValues[i], &fpReadBack[i], sizeof(float)) != 0) {
            tstWrite(TW_RUN | TW_CON | TW_SUM, "different %s: it is %f  instead of %f\n",
                     "values", fpReadBack[i], fpValues[i]);
            *ended = 1;
            vekDeleteConvKernelFP(kernel);
            return 0;
        }
    }
    vekDeleteConvKernelFP(kernel);
    return result;
}

static int tConvFP(intptr_t arg)
{
    const int which = *(const int*)arg;
    CnvSettings* s = &fpSettings;
    if (!cnvReadParams(s, which != 0, 1, CNVFP_ROWS)) return TST_WARNING;
    cnvDrawKernel(s, &fpDrawn);
    for (int i = 0; i < fpDrawn.nCols * fpDrawn.nRows && i < 32 * 32; i++)
        fpValues[i] = (float)fpDrawn.values[i];
    int result = TST_OK;
    if (which == 0) {
        int ended = 0;
        result = fpCreateGet(&fpDrawn, &ended);
        if (ended) return result;
    } else if (which == 7) {
        CnvKernelRow* r = &fpTable[CNVFP_ROWS - 1];
        r->nCols = fpDrawn.nCols;
        r->nRows = fpDrawn.nRows;
        r->anchorX = fpDrawn.anchorX;
        r->anchorY = fpDrawn.anchorY;
        FltGeometry g;
        cnvDrawGeometry(s, &g);
        result = cnvDriver(VEK_DEPTH_32F, &g, fpTable, CNVFP_ROWS, &s->run);
    }
    fltFrameVerdict(result, 1);
    return result;
}

void tstRegCqacnvfp(void)
{
    tstRegisterTestArg("vekCreateConvKernelFP,vekGetConvKernelFP",
                       "Testing create/get convolution kernel FP", "Algorithm",
                       (TstBody)(void (*)(void))tConvFP, (intptr_t)&FunctType[0],
                       "tConvFP(&FunctType[0])", __FILE__, __LINE__, 1);
    /* The registered name and body text are the system's own, kept as they
       stand: the test calls vekConvolve2DFP. */
    tstRegisterTestArg("vekConvolveFP", "Depth=32F", "Algorithm",
                       (TstBody)(void (*)(void))tConvFP, (intptr_t)&FunctType[7],
                       "tConvFP(&FunctType[j])", __FILE__, __LINE__, 1);
}
