/*
 * cj_ihead.cpp - the bad-arguments engine and its function table.
 *
 * A row of the table names one library function, the range of image slots
 * it takes, how the other arguments are prepared and released, and the
 * exact call. The engine makes a valid image for every slot of the row,
 * prepares the arguments, and then, slot by slot, makes one header field
 * invalid at a time, calls the function and expects a non-zero error
 * status. Every field it changes is put back before the next check, so a
 * check sees no trace of the one before it.
 */
#include "cj_ihead.h"
#include "cm_tile.h"
#include "tst.h"

#include <string.h>

/* ---- Image slots ------------------------------------------------------- */

#define CJ_SLOTS 24

static const char* const cjSlotName[CJ_SLOTS] = {
    "srcImage", "dstImage", "srcImageA", "srcImageB", "dstImage",
    "alphaImageA", "alphaImageB", "alphaImageDst", "srcImage", "maskImage",
    "dstImage", "srcImage", "xMap", "yMap", "dstImage", "image1", "image2",
    "resImage", "srcImage", "dstImage", "srcImage", "dstImage", "image",
    "resImage"};

static VekImage* cjSlot[CJ_SLOTS];
static int cjFirstSlot, cjEndSlot;
/* The slot whose image the call gets as NULL (check 1), or -1. */
static int cjNullSlot = -1;

/* The image of slot k as the current call passes it. */
static VekImage* cjImg(int k)
{
    return k == cjNullSlot ? NULL : cjSlot[k];
}

/* ---- Argument store ---------------------------------------------------- */

typedef struct CjStore {
    int i1, i2, i3, i4, i5, i6, i7;
    int iValue, iFlip, iDivide, iFilter;
    float f1, f2, f3;
    double d1, d2, d3, d4;
    VekConvKernel* kernel;
    VekConvKernel* kernel2;
    VekConvKernel* kernels[2];
    VekConvKernelFP* kernelFP;
    VekConvKernelFP* kernelFP2;
    VekConvKernelFP* kernelsFP[2];
    int* values;
    int* values2;
    float* valuesFP;
    float* valuesFP2;
    VekLUT** luts;
    VekColorTwist* twist;
    BITMAPINFOHEADER* dib;
    VekImage* newImage;
    void* pixel;
    VekMomentState momentState;
    double moment;
    double quadOut[4][2];
    double boundOut[2][2];
    double bilinearOut[2][4];
    double perspectiveOut[3][3];
    double affineOut[2][3];
} CjStore;

static CjStore cjStore;

static const int cjTwistMatrix[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
static float cjTwistMatrixFP[12] = {1, 2, 3, 4, 4, 3, 2, 1, 5, 6, 7, 8};
static const double cjBilinearCoeffs[2][4] = {{0, 1, 6, 7}, {4, 5, 2, 3}};
static const double cjPerspectiveCoeffs[3][3] = {{0, 1, 8}, {6, 7, 2}, {3, 4, 5}};
static const double cjAffineCoeffs[2][3] = {{0, 1, 2}, {3, 4, 5}};
static const double cjQuad[4][2] = {{7.1, 3.8}, {2.1, 4.8}, {5.1, 6.8}, {10.1, 5.8}};

#define CJ_FLAGS (TW_RUN | TW_CON | TW_SUM)

/* ---- Log lines --------------------------------------------------------- */

static void cjLogLine(int flag, const char* text)
{
    if (flag) tstWrite(CJ_FLAGS, "%s\n", text);
}

static void cjLogText(int flag, const char* text)
{
    if (flag) tstWrite(CJ_FLAGS, "%s", text);
}

static void cjLogPointer(int flag, const char* label, const void* pointer)
{
    if (flag) tstWrite(CJ_FLAGS, "%s = %p\n", label, pointer);
}

static void cjLogInt(int flag, const char* label, int value)
{
    if (flag) tstWrite(CJ_FLAGS, "%s = %2d\n", label, value);
}

static void cjLogStatus(int flag)
{
    if (flag) {
        int status = vekGetErrStatus();
        tstWrite(CJ_FLAGS, "vekGetErrStatus() = %2d: %s\n", status, vekErrorStr(status));
    }
}

/* ---- Preparations ------------------------------------------------------ */

static void cjSetModel(VekImage* image, const char* model)
{
    strncpy(image->colorModel, model, 4);
    strncpy(image->channelSeq, model, 4);
}

static void cjSetModels(const char* src, const char* dst)
{
    cjSetModel(cjSlot[0], src);
    cjSetModel(cjSlot[1], dst);
}

static void* cjZeroAlloc(int bytes)
{
    void* block = tstmAlloc(bytes, __FILE__, __LINE__);
    if (block) memset(block, 0, bytes);
    return block;
}

static int cjNoKernelMemory(void)
{
    tstWrite(CJ_FLAGS, "Not enough memory for allocation \"values\""
                       "                             for kernel matrix \n");
    return -1;
}

/* count LUTs of three entries: keys 1, 3, 5, values 2, 5, 8, factors 3, 7, 11. */
static VekLUT** cjCreateLutArray(int count)
{
    VekLUT** luts = (VekLUT**)cjZeroAlloc(count * (int)sizeof(VekLUT*));
    if (!luts) return NULL;
    for (int c = 0; c < count; c++) {
        VekLUT* lut = (VekLUT*)cjZeroAlloc(sizeof(VekLUT));
        luts[c] = lut;
        if (!lut) break;
        lut->num = 3;
        lut->key = (int*)cjZeroAlloc(3 * sizeof(int));
        lut->value = (int*)cjZeroAlloc(3 * sizeof(int));
        lut->factor = (int*)cjZeroAlloc(3 * sizeof(int));
        if (!lut->key || !lut->value || !lut->factor) break;
        for (int k = 0; k < 3; k++) {
            lut->key[k] = 1 + 2 * k;
            lut->value[k] = 2 + 3 * k;
            lut->factor[k] = 3 + 4 * k;
        }
        if (c == count - 1) return luts;
    }
    for (int c = 0; c < count; c++) {
        if (!luts[c]) break;
        tstFree(luts[c]->key);
        tstFree(luts[c]->value);
        tstFree(luts[c]->factor);
        tstFree(luts[c]);
    }
    tstFree(luts);
    return NULL;
}

static void cjDeleteLutArray(int count)
{
    if (!cjStore.luts) return;
    for (int c = 0; c < count; c++) {
        tstFree(cjStore.luts[c]->key);
        tstFree(cjStore.luts[c]->value);
        tstFree(cjStore.luts[c]->factor);
        tstFree(cjStore.luts[c]);
    }
    cjStore.luts = (VekLUT**)tstFree(cjStore.luts);
}

static int cjPrepareLuts(void)
{
    cjStore.luts = cjCreateLutArray(cjSlot[0]->nChannels);
    if (cjStore.luts) return 1;
    tstWrite(CJ_FLAGS, "Not enough memory for lookup table\n");
    return -1;
}

static void cjReleaseLuts(void)
{
    cjDeleteLutArray(cjSlot[0]->nChannels);
}

/* A 256 x 256 1-bit DIB with two black palette entries; its bits are 0. */
static BITMAPINFOHEADER* cjCreateDib(void)
{
    BITMAPINFOHEADER* dib = (BITMAPINFOHEADER*)cjZeroAlloc(8240);
    if (!dib) return NULL;
    dib->biSize = 40;
    dib->biWidth = 256;
    dib->biHeight = 256;
    dib->biPlanes = 1;
    dib->biBitCount = 1;
    dib->biCompression = 0;
    dib->biSizeImage = 8192;
    dib->biClrUsed = 2;
    return dib;
}

static int cjPrepareDib(void)
{
    cjStore.dib = cjCreateDib();
    if (cjStore.dib) return 1;
    tstWrite(CJ_FLAGS, "Not enough memory for DIB\n");
    return -1;
}

static void cjReleaseDib(void)
{
    cjStore.dib = (BITMAPINFOHEADER*)tstFree(cjStore.dib);
}

static int cjPrepareRgbDib(void)
{
    cjSetModel(cjSlot[0], "RGB");
    return cjPrepareDib();
}

static void cjSetInts(int i1, int i2, int i3, int i4, int i5)
{
    cjStore.i1 = i1;
    cjStore.i2 = i2;
    cjStore.i3 = i3;
    cjStore.i4 = i4;
    cjStore.i5 = i5;
}

/* The square kernels of the 2-D convolutions and the two one-line kernels
   of the separable ones; value buffers are freed once the kernels exist. */
static int cjPrepareKernels(void)
{
    cjStore.values = (int*)cjZeroAlloc(9 * sizeof(int));
    if (!cjStore.values) return cjNoKernelMemory();
    cjStore.kernels[0] = vekCreateConvKernel(3, 3, 1, 1, cjStore.values, 2);
    cjStore.kernels[1] = vekCreateConvKernel(3, 3, 1, 1, cjStore.values, 2);
    cjStore.values = (int*)tstFree(cjStore.values);
    cjStore.i1 = 1;
    cjStore.i2 = 0;
    return 1;
}

static void cjReleaseKernels(void)
{
    for (int k = 0; k < 2; k++) {
        vekDeleteConvKernel(cjStore.kernels[k]);
        cjStore.kernels[k] = NULL;
    }
}

static int cjPrepareSepKernels(void)
{
    cjStore.values = (int*)cjZeroAlloc(3 * sizeof(int));
    cjStore.values2 = (int*)cjZeroAlloc(3 * sizeof(int));
    if (!cjStore.values || !cjStore.values2) {
        cjStore.values = (int*)tstFree(cjStore.values);
        cjStore.values2 = (int*)tstFree(cjStore.values2);
        return cjNoKernelMemory();
    }
    cjStore.kernel = vekCreateConvKernel(1, 3, 1, 0, cjStore.values, 2);
    cjStore.kernel2 = vekCreateConvKernel(3, 1, 0, 1, cjStore.values2, 2);
    cjStore.values = (int*)tstFree(cjStore.values);
    cjStore.values2 = (int*)tstFree(cjStore.values2);
    return 1;
}

static void cjReleaseSepKernels(void)
{
    vekDeleteConvKernel(cjStore.kernel);
    vekDeleteConvKernel(cjStore.kernel2);
    cjStore.kernel = cjStore.kernel2 = NULL;
}

static int cjPrepareKernelsFP(void)
{
    cjStore.valuesFP = (float*)cjZeroAlloc(9 * sizeof(float));
    if (!cjStore.valuesFP) return cjNoKernelMemory();
    cjStore.kernelsFP[0] = vekCreateConvKernelFP(3, 3, 1, 1, cjStore.valuesFP);
    cjStore.kernelsFP[1] = vekCreateConvKernelFP(3, 3, 1, 1, cjStore.valuesFP);
    cjStore.valuesFP = (float*)tstFree(cjStore.valuesFP);
    cjStore.i1 = 1;
    cjStore.i2 = 0;
    return 1;
}

static void cjReleaseKernelsFP(void)
{
    for (int k = 0; k < 2; k++) {
        vekDeleteConvKernelFP(cjStore.kernelsFP[k]);
        cjStore.kernelsFP[k] = NULL;
    }
}

static int cjPrepareSepKernelsFP(void)
{
    cjStore.valuesFP = (float*)cjZeroAlloc(3 * sizeof(float));
    cjStore.valuesFP2 = (float*)cjZeroAlloc(3 * sizeof(float));
    if (!cjStore.valuesFP || !cjStore.valuesFP2) {
        cjStore.valuesFP = (float*)tstFree(cjStore.valuesFP);
        cjStore.valuesFP2 = (float*)tstFree(cjStore.valuesFP2);
        return cjNoKernelMemory();
    }
    cjStore.kernelFP = vekCreateConvKernelFP(1, 3, 1, 0, cjStore.valuesFP);
    cjStore.kernelFP2 = vekCreateConvKernelFP(3, 1, 0, 1, cjStore.valuesFP2);
    cjStore.valuesFP = (float*)tstFree(cjStore.valuesFP);
    cjStore.valuesFP2 = (float*)tstFree(cjStore.valuesFP2);
    return 1;
}

static void cjReleaseSepKernelsFP(void)
{
    vekDeleteConvKernelFP(cjStore.kernelFP);
    vekDeleteConvKernelFP(cjStore.kernelFP2);
    cjStore.kernelFP = cjStore.kernelFP2 = NULL;
}

static int cjPrepareTwist(void)
{
    cjStore.twist = vekCreateColorTwist(cjTwistMatrix, 1);
    cjStore.i1 = 0;
    return 1;
}

static void cjReleaseTwist(void)
{
    vekDeleteColorTwist(cjStore.twist);
    cjStore.twist = NULL;
}

static int cjPrepareI1(int v)
{
    cjStore.i1 = v;
    return 1;
}

static int cjPrepareWarp(void)
{
    cjStore.i1 = 0;
    cjStore.i2 = 1;
    return 1;
}

static int cjPrepareMoment(void)
{
    cjStore.i1 = 1;
    cjStore.i2 = 1;
    return 1;
}

/* ---- The function table ------------------------------------------------ */

typedef struct CjRow {
    const char* name;
    int first, end;          /* image slots first .. end - 1 */
    int depth;               /* the depth of the row's ordinary slots */
    int (*prepare)(void);    /* 1, or -1 after its message; NULL: none */
    void (*call)(void);      /* NULL for the rows without images */
    void (*release)(void);   /* NULL: nothing to release */
} CjRow;

#define U8 VEK_DEPTH_8U
#define F32 VEK_DEPTH_32F

static const CjRow cjRows[] = {
    {"vekAddS", 0, 2, U8, [] { return cjPrepareI1(0); },
     [] { vekAddS(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekSubtractS", 0, 2, U8, [] { cjStore.iFlip = 0; return cjPrepareI1(0); },
     [] { vekSubtractS(cjImg(0), cjImg(1), cjStore.i1, cjStore.iFlip); }, NULL},
    {"vekMultiplyS", 0, 2, U8, [] { return cjPrepareI1(0); },
     [] { vekMultiplyS(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekSquare", 0, 2, U8, NULL, [] { vekSquare(cjImg(0), cjImg(1)); }, NULL},
    {"vekAndS", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekAndS(cjImg(0), cjImg(1), cjStore.iValue); }, NULL},
    {"vekOrS", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekOrS(cjImg(0), cjImg(1), cjStore.iValue); }, NULL},
    {"vekXorS", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekXorS(cjImg(0), cjImg(1), cjStore.iValue); }, NULL},
    {"vekNot", 0, 2, U8, NULL, [] { vekNot(cjImg(0), cjImg(1)); }, NULL},
    {"vekRShiftS", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekRShiftS(cjImg(0), cjImg(1), (unsigned)cjStore.iValue); }, NULL},
    {"vekLShiftS", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekLShiftS(cjImg(0), cjImg(1), (unsigned)cjStore.iValue); }, NULL},
    {"vekAdd", 2, 5, U8, NULL, [] { vekAdd(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekSubtract", 2, 5, U8, [] { cjStore.iFlip = 0; return 1; },
     [] { vekSubtract(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekMultiply", 2, 5, U8, NULL, [] { vekMultiply(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekAnd", 2, 5, U8, NULL, [] { vekAnd(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekOr", 2, 5, U8, NULL, [] { vekOr(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekXor", 2, 5, U8, NULL, [] { vekXor(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekMultiplySScale", 0, 2, U8, [] { cjStore.iValue = 0; return 1; },
     [] { vekMultiplySScale(cjImg(0), cjImg(1), cjStore.iValue); }, NULL},
    {"vekMultiplyScale", 2, 5, U8, NULL,
     [] { vekMultiplyScale(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekPreMultiplyAlpha", 0, 1, U8, [] { return cjPrepareI1(0); },
     [] { vekPreMultiplyAlpha(cjImg(0), cjStore.i1); }, NULL},
    {"vekAlphaCompositeC", 2, 5, U8,
     [] {
         cjSetInts(0, 0, 0, cjStore.i4, cjStore.i5);
         cjStore.iFlip = cjStore.iDivide = 0;
         return 1;
     },
     [] {
         vekAlphaCompositeC(cjImg(2), cjImg(3), cjImg(4), cjStore.i1, cjStore.i2, cjStore.i3,
                            cjStore.iFlip, cjStore.iDivide);
     },
     NULL},
    {"vekAlphaComposite", 2, 8, U8,
     [] {
         cjStore.i1 = cjStore.iFlip = cjStore.iDivide = 0;
         return 1;
     },
     [] {
         vekAlphaComposite(cjImg(2), cjImg(3), cjImg(4), cjStore.i1, cjImg(5), cjImg(6),
                           cjImg(7), cjStore.iFlip, cjStore.iDivide);
     },
     NULL},
    {"vekBlur", 0, 2, U8,
     [] {
         cjSlot[0]->depth = VEK_DEPTH_1U;
         cjSetInts(0, 0, 0, 0, cjStore.i5);
         return 1;
     },
     [] { vekBlur(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4); },
     NULL},
    {"vekCreateConvKernel", 0, 0, U8,
     [] {
         cjStore.kernel = vekCreateConvKernel(cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4,
                                              cjStore.values, cjStore.i5);
         return 1;
     },
     NULL,
     [] {
         vekDeleteConvKernel(cjStore.kernel);
         cjStore.kernel = NULL;
     }},
    {"vekGetConvKernel", 0, 0, U8,
     [] {
         vekGetConvKernel(cjStore.kernel, NULL, NULL, NULL, NULL, NULL, NULL);
         return 1;
     },
     NULL, NULL},
    {"vekDeleteConvKernel", 0, 0, U8,
     [] {
         vekDeleteConvKernel(cjStore.kernel);
         return 1;
     },
     NULL, NULL},
    {"vekConvolve2D", 0, 2, U8, cjPrepareKernels,
     [] { vekConvolve2D(cjImg(0), cjImg(1), cjStore.kernels, cjStore.i1, cjStore.i2); },
     cjReleaseKernels},
    {"vekConvolveSep2D", 0, 2, U8, cjPrepareSepKernels,
     [] { vekConvolveSep2D(cjImg(0), cjImg(1), cjStore.kernel, cjStore.kernel2); },
     cjReleaseSepKernels},
    {"vekMedianFilter", 0, 2, U8, [] { cjSetInts(3, 3, 1, 1, cjStore.i5); return 1; },
     [] { vekMedianFilter(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4); },
     NULL},
    {"vekMaxFilter", 0, 2, U8, [] { cjSetInts(3, 3, 1, 1, cjStore.i5); return 1; },
     [] { vekMaxFilter(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4); },
     NULL},
    {"vekMinFilter", 0, 2, U8, [] { cjSetInts(3, 3, 1, 1, cjStore.i5); return 1; },
     [] { vekMinFilter(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4); },
     NULL},
    {"vekRealFft2D", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekRealFft2D(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekCcsFft2D", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekCcsFft2D(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekDCT2D", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekDCT2D(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekErode", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekErode(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekDilate", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekDilate(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekOpen", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekOpen(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekClose", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekClose(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekBitonalToGray", 0, 2, U8,
     [] {
         cjSlot[0]->nChannels = 1;
         cjSlot[0]->depth = VEK_DEPTH_1U;
         cjStore.i1 = cjStore.i2 = 255;
         return 1;
     },
     [] { vekBitonalToGray(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2); }, NULL},
    {"vekReduceBits", 0, 2, U8, [] { cjSetInts(0, 1, 1, cjStore.i4, cjStore.i5); return 1; },
     [] { vekReduceBits(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3); }, NULL},
    {"vekColorToGray", 0, 2, U8,
     [] {
         cjSlot[0]->nChannels = 4;
         cjSlot[1]->nChannels = 1;
         cjSetModels("RGBA", "GRAY");
         return 1;
     },
     [] { vekColorToGray(cjImg(0), cjImg(1)); }, NULL},
    {"vekGrayToColor", 0, 2, U8,
     [] {
         cjSlot[0]->nChannels = 1;
         cjSlot[1]->nChannels = 4;
         cjSetModels("GRAY", "RGBA");
         cjStore.f1 = cjStore.f2 = cjStore.f3 = 0.5f;
         return 1;
     },
     [] { vekGrayToColor(cjImg(0), cjImg(1), cjStore.f1, cjStore.f2, cjStore.f3); }, NULL},
    {"vekRGB2HSV", 0, 2, U8, [] { cjSetModels("RGB", "HSV"); return 1; },
     [] { vekRGB2HSV(cjImg(0), cjImg(1)); }, NULL},
    {"vekHSV2RGB", 0, 2, U8, [] { cjSetModels("HSV", "RGB"); return 1; },
     [] { vekHSV2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekRGB2HLS", 0, 2, U8, [] { cjSetModels("RGB", "HLS"); return 1; },
     [] { vekRGB2HLS(cjImg(0), cjImg(1)); }, NULL},
    {"vekHLS2RGB", 0, 2, U8, [] { cjSetModels("HLS", "RGB"); return 1; },
     [] { vekHLS2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekThreshold", 0, 2, U8, [] { return cjPrepareI1(0); },
     [] { vekThreshold(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekContrastStretch", 0, 2, U8, cjPrepareLuts,
     [] { vekContrastStretch(cjImg(0), cjImg(1), cjStore.luts); }, cjReleaseLuts},
    {"vekComputeHisto", 0, 1, U8, cjPrepareLuts,
     [] { vekComputeHisto(cjImg(0), cjStore.luts); }, cjReleaseLuts},
    {"vekHistoEqualize", 0, 2, U8, cjPrepareLuts,
     [] { vekHistoEqualize(cjImg(0), cjImg(1), cjStore.luts); }, cjReleaseLuts},
    {"vekCreateColorTwist", 0, 0, U8,
     [] {
         cjStore.twist = vekCreateColorTwist(cjTwistMatrix, cjStore.i2);
         return 1;
     },
     NULL, cjReleaseTwist},
    {"vekSetColorTwist", 0, 0, U8,
     [] {
         vekSetColorTwist(cjStore.twist, cjTwistMatrix, cjStore.i1);
         return 1;
     },
     NULL, NULL},
    {"vekApplyColorTwist", 0, 2, U8, cjPrepareTwist,
     [] { vekApplyColorTwist(cjImg(0), cjImg(1), cjStore.twist, cjStore.i1); }, cjReleaseTwist},
    {"vekZoom", 0, 2, U8, [] { cjSetInts(2, 1, 2, 1, 0); return 1; },
     [] {
         vekZoom(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4, cjStore.i5);
     },
     NULL},
    {"vekDecimate", 0, 2, U8, [] { cjSetInts(1, 2, 1, 2, 0); return 1; },
     [] {
         vekDecimate(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4,
                     cjStore.i5);
     },
     NULL},
    {"vekMirror", 0, 2, U8, [] { return cjPrepareI1(0); },
     [] { vekMirror(cjImg(0), cjImg(1), cjStore.i1); }, NULL},
    {"vekRotate", 0, 2, U8,
     [] {
         cjStore.d1 = 0.0;
         cjStore.d2 = cjStore.d3 = 128.0;
         cjStore.i4 = 0;
         return 1;
     },
     [] { vekRotate(cjImg(0), cjImg(1), cjStore.d1, cjStore.d2, cjStore.d3, cjStore.i4); },
     NULL},
    /* The fill value is whatever the store holds. */
    {"vekSet", 0, 1, U8, NULL, [] { vekSet(cjImg(0), cjStore.i1); }, NULL},
    {"vekCopy", 0, 2, U8, NULL, [] { vekCopy(cjImg(0), cjImg(1)); }, NULL},
    {"vekExchange", 0, 2, U8, NULL, [] { vekExchange(cjImg(0), cjImg(1)); }, NULL},
    {"vekConvert", 0, 2, U8, NULL, [] { vekConvert(cjImg(0), cjImg(1)); }, NULL},
    {"vekTranslateDIB", 0, 0, U8, cjPrepareDib, NULL, cjReleaseDib},
    {"vekConvertFromDIB", 0, 1, U8, cjPrepareRgbDib,
     [] { vekConvertFromDIB(cjStore.dib, cjImg(0)); }, cjReleaseDib},
    {"vekConvertToDIB", 0, 1, U8,
     [] {
         cjStore.i1 = 1;
         cjStore.i2 = 0;
         return cjPrepareRgbDib();
     },
     [] { vekConvertToDIB(cjImg(0), cjStore.dib, cjStore.i1, cjStore.i2); }, cjReleaseDib},
    {"vekNorm", 2, 4, U8, [] { return cjPrepareI1(1); },
     [] { vekNorm(cjImg(2), cjImg(3), cjStore.i1); }, NULL},
    {"vekAbs", 0, 2, U8, NULL, [] { vekAbs(cjImg(0), cjImg(1)); }, NULL},
    {"vekFixedFilter", 0, 2, U8, [] { cjStore.iFilter = 0; return 1; },
     [] { vekFixedFilter(cjImg(0), cjImg(1), cjStore.iFilter); }, NULL},
    {"vekMoments", 0, 1, U8, NULL, [] { vekMoments(cjImg(0), &cjStore.momentState); }, NULL},
    {"vekSpatialMoment", 0, 1, U8, cjPrepareMoment,
     [] { cjStore.moment = vekSpatialMoment(cjImg(0), cjStore.i1, cjStore.i2); }, NULL},
    {"vekNormalizedSpatialMoment", 0, 1, U8, cjPrepareMoment,
     [] { cjStore.moment = vekNormalizedSpatialMoment(cjImg(0), cjStore.i1, cjStore.i2); },
     NULL},
    {"vekCentralMoment", 0, 1, U8, cjPrepareMoment,
     [] { cjStore.moment = vekCentralMoment(cjImg(0), cjStore.i1, cjStore.i2); }, NULL},
    {"vekNormalizedCentralMoment", 0, 1, U8, cjPrepareMoment,
     [] { cjStore.moment = vekNormalizedCentralMoment(cjImg(0), cjStore.i1, cjStore.i2); },
     NULL},
    /* The image of the four rows below is made and corrupted but is not an
       argument of the call. */
    {"vekGetSpatialMoment", 0, 1, U8, cjPrepareMoment,
     [] {
         cjStore.moment = vekGetSpatialMoment(&cjStore.momentState, cjStore.i1, cjStore.i2);
     },
     NULL},
    {"vekGetNormalizedSpatialMoment", 0, 1, U8, cjPrepareMoment,
     [] {
         cjStore.moment =
             vekGetNormalizedSpatialMoment(&cjStore.momentState, cjStore.i1, cjStore.i2);
     },
     NULL},
    {"vekGetCentralMoment", 0, 1, U8, cjPrepareMoment,
     [] {
         cjStore.moment = vekGetCentralMoment(&cjStore.momentState, cjStore.i1, cjStore.i2);
     },
     NULL},
    {"vekGetNormalizedCentralMoment", 0, 1, U8, cjPrepareMoment,
     [] {
         cjStore.moment =
             vekGetNormalizedCentralMoment(&cjStore.momentState, cjStore.i1, cjStore.i2);
     },
     NULL},
    {"vekRGB2XYZ", 0, 2, U8, [] { cjSetModels("RGB", "XYZ"); return 1; },
     [] { vekRGB2XYZ(cjImg(0), cjImg(1)); }, NULL},
    {"vekXYZ2RGB", 0, 2, U8, [] { cjSetModels("XYZ", "RGB"); return 1; },
     [] { vekXYZ2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekAddSFP", 0, 2, F32, [] { cjStore.f1 = 0.0f; return 1; },
     [] { vekAddSFP(cjImg(0), cjImg(1), cjStore.f1); }, NULL},
    {"vekSubtractSFP", 0, 2, F32,
     [] {
         cjStore.f1 = 0.0f;
         cjStore.iFlip = 0;
         return 1;
     },
     [] { vekSubtractSFP(cjImg(0), cjImg(1), cjStore.f1, cjStore.iFlip); }, NULL},
    {"vekMultiplySFP", 0, 2, F32, [] { cjStore.f1 = 0.0f; return 1; },
     [] { vekMultiplySFP(cjImg(0), cjImg(1), cjStore.f1); }, NULL},
    {"vekCreateConvKernelFP", 0, 0, F32,
     [] {
         cjStore.kernelFP = vekCreateConvKernelFP(cjStore.i1, cjStore.i2, cjStore.i3,
                                                  cjStore.i4, cjStore.valuesFP);
         return 1;
     },
     NULL,
     [] {
         vekDeleteConvKernelFP(cjStore.kernelFP);
         cjStore.kernelFP = NULL;
     }},
    {"vekGetConvKernelFP", 0, 0, F32,
     [] {
         vekGetConvKernelFP(cjStore.kernelFP, NULL, NULL, NULL, NULL, NULL);
         return 1;
     },
     NULL, NULL},
    {"vekDeleteConvKernelFP", 0, 0, F32,
     [] {
         vekDeleteConvKernelFP(cjStore.kernelFP);
         return 1;
     },
     NULL, NULL},
    {"vekConvolve2DFP", 0, 2, F32, cjPrepareKernelsFP,
     [] { vekConvolve2DFP(cjImg(0), cjImg(1), cjStore.kernelsFP, cjStore.i1, cjStore.i2); },
     cjReleaseKernelsFP},
    {"vekShear", 0, 2, U8,
     [] {
         cjStore.d1 = cjStore.d2 = 0.9;
         cjStore.d3 = cjStore.d4 = 2.0;
         cjStore.i1 = 1;
         return 1;
     },
     [] {
         vekShear(cjImg(0), cjImg(1), cjStore.d1, cjStore.d2, cjStore.d3, cjStore.d4,
                  cjStore.i1);
     },
     NULL},
    {"vekWarpBilinear", 0, 2, U8, cjPrepareWarp,
     [] { vekWarpBilinear(cjImg(0), cjImg(1), cjBilinearCoeffs, cjStore.i1, cjStore.i2); },
     NULL},
    {"vekWarpBilinearQ", 0, 2, U8, cjPrepareWarp,
     [] { vekWarpBilinearQ(cjImg(0), cjImg(1), cjQuad, cjStore.i1, cjStore.i2); }, NULL},
    {"vekGetBilinearTransform", 0, 1, U8, NULL,
     [] { vekGetBilinearTransform(cjImg(0), cjStore.bilinearOut, cjQuad); }, NULL},
    {"vekGetBilinearQuad", 0, 1, U8, NULL,
     [] { vekGetBilinearQuad(cjImg(0), cjBilinearCoeffs, cjStore.quadOut); }, NULL},
    {"vekGetBilinearBound", 0, 1, U8, NULL,
     [] { vekGetBilinearBound(cjImg(0), cjBilinearCoeffs, cjStore.boundOut); }, NULL},
    {"vekWarpPerspective", 0, 2, U8, cjPrepareWarp,
     [] {
         vekWarpPerspective(cjImg(0), cjImg(1), cjPerspectiveCoeffs, cjStore.i1, cjStore.i2);
     },
     NULL},
    {"vekWarpPerspectiveQ", 0, 2, U8, cjPrepareWarp,
     [] { vekWarpPerspectiveQ(cjImg(0), cjImg(1), cjQuad, cjStore.i1, cjStore.i2); }, NULL},
    {"vekGetPerspectiveTransform", 0, 1, U8, NULL,
     [] { vekGetPerspectiveTransform(cjImg(0), cjStore.perspectiveOut, cjQuad); }, NULL},
    {"vekGetPerspectiveQuad", 0, 1, U8, NULL,
     [] { vekGetPerspectiveQuad(cjImg(0), cjPerspectiveCoeffs, cjStore.quadOut); }, NULL},
    {"vekGetPerspectiveBound", 0, 1, U8, NULL,
     [] { vekGetPerspectiveBound(cjImg(0), cjPerspectiveCoeffs, cjStore.boundOut); }, NULL},
    {"vekWarpAffine", 0, 2, U8, [] { return cjPrepareI1(1); },
     [] { vekWarpAffine(cjImg(0), cjImg(1), cjAffineCoeffs, cjStore.i1); }, NULL},
    {"vekGetAffineBound", 0, 1, U8, NULL,
     [] { vekGetAffineBound(cjImg(0), cjAffineCoeffs, cjStore.boundOut); }, NULL},
    {"vekGetAffineQuad", 0, 1, U8, NULL,
     [] { vekGetAffineQuad(cjImg(0), cjAffineCoeffs, cjStore.quadOut); }, NULL},
    {"vekGetAffineTransform", 0, 1, U8, NULL,
     [] { vekGetAffineTransform(cjImg(0), cjStore.affineOut, cjQuad); }, NULL},
    {"vekLUV2RGB", 0, 2, U8, [] { cjSetModels("LUV", "RGB"); return 1; },
     [] { vekLUV2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekRGB2LUV", 0, 2, U8, [] { cjSetModels("RGB", "LUV"); return 1; },
     [] { vekRGB2LUV(cjImg(0), cjImg(1)); }, NULL},
    {"vekRGB2YUV", 0, 2, U8, [] { cjSetModels("RGB", "YUV"); return 1; },
     [] { vekRGB2YUV(cjImg(0), cjImg(1)); }, NULL},
    {"vekYUV2RGB", 0, 2, U8, [] { cjSetModels("YUV", "RGB"); return 1; },
     [] { vekYUV2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekRGB2YCrCb", 0, 2, U8, [] { cjSetModels("RGB", "YCrC"); return 1; },
     [] { vekRGB2YCrCb(cjImg(0), cjImg(1)); }, NULL},
    {"vekYCrCb2RGB", 0, 2, U8, [] { cjSetModels("YCrC", "RGB"); return 1; },
     [] { vekYCrCb2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekYCC2RGB", 0, 2, U8, [] { cjSetModels("YCC", "RGB"); return 1; },
     [] { vekYCC2RGB(cjImg(0), cjImg(1)); }, NULL},
    {"vekPutPixel", 0, 1, U8, cjPrepareMoment,
     [] { vekPutPixel(cjImg(0), cjStore.i1, cjStore.i2, cjStore.pixel); }, NULL},
    {"vekGetPixel", 0, 1, U8, cjPrepareMoment,
     [] { vekGetPixel(cjImg(0), cjStore.i1, cjStore.i2, cjStore.pixel); }, NULL},
    /* A clone made of a bad header is released at once, so that a library
       that does not refuse it leaks nothing. */
    {"vekCloneImage", 0, 1, U8, NULL,
     [] {
         cjStore.newImage = vekCloneImage(cjImg(0));
         vekDeallocate(cjStore.newImage, VEK_IMAGE_ALL);
         cjStore.newImage = NULL;
     },
     NULL},
    {"vekCreateImageJaehne", 0, 0, U8, [] { cjSetInts(8, 10, 10, cjStore.i4, cjStore.i5); return 1; },
     NULL, NULL},
    {"vekResize", 0, 2, U8, [] { cjSetInts(2, 3, 4, 2, 1); return 1; },
     [] {
         vekResize(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4,
                   cjStore.i5);
     },
     NULL},
    {"vekRemap", 11, 15, U8, [] { return cjPrepareI1(1); },
     [] { vekRemap(cjImg(11), cjImg(12), cjImg(13), cjImg(14), cjStore.i1); }, NULL},
    {"vekMpyRCPack2D", 2, 5, VEK_DEPTH_8S, [] { cjSetInts(8, 10, 10, cjStore.i4, cjStore.i5); return 1; },
     [] { vekMpyRCPack2D(cjImg(2), cjImg(3), cjImg(4)); }, NULL},
    {"vekConvolveSep2DFP", 0, 2, F32, cjPrepareSepKernelsFP,
     [] { vekConvolveSep2DFP(cjImg(0), cjImg(1), cjStore.kernelFP, cjStore.kernelFP2); },
     cjReleaseSepKernelsFP},
    {"vekGreater", 15, 18, U8, NULL, [] { vekGreater(cjImg(15), cjImg(16), cjImg(17)); }, NULL},
    {"vekLess", 15, 18, U8, NULL, [] { vekLess(cjImg(15), cjImg(16), cjImg(17)); }, NULL},
    {"vekEqual", 15, 18, U8, NULL, [] { vekEqual(cjImg(15), cjImg(16), cjImg(17)); }, NULL},
    {"vekEqualFPEps", 15, 18, F32, [] { cjStore.f1 = 1.0f; return 1; },
     [] { vekEqualFPEps(cjImg(15), cjImg(16), cjImg(17), cjStore.f1); }, NULL},
    {"vekScale", 20, 22, U8, NULL, [] { vekScale(cjImg(20), cjImg(21)); }, NULL},
    {"vekScaleFP", 18, 20, U8,
     [] {
         cjStore.f1 = 0.0f;
         cjStore.f2 = 1.0f;
         return 1;
     },
     [] { vekScaleFP(cjImg(18), cjImg(19), cjStore.f1, cjStore.f2); }, NULL},
    {"vekMinMaxFP", 0, 1, F32, NULL,
     [] { vekMinMaxFP(cjImg(0), cjStore.valuesFP, cjStore.valuesFP2); }, NULL},
    {"vekDecimateBlur", 0, 2, U8,
     [] {
         cjSetInts(5, 2, 5, 2, 0);
         cjStore.i6 = cjStore.i7 = 3;
         return 1;
     },
     [] {
         vekDecimateBlur(cjImg(0), cjImg(1), cjStore.i1, cjStore.i2, cjStore.i3, cjStore.i4,
                         cjStore.i5, cjStore.i6, cjStore.i7);
     },
     NULL},
    {"vekGreaterS", 22, 24, U8, [] { return cjPrepareI1(1); },
     [] { vekGreaterS(cjImg(22), cjStore.i1, cjImg(23)); }, NULL},
    {"vekLessS", 22, 24, U8, [] { return cjPrepareI1(1); },
     [] { vekLessS(cjImg(22), cjStore.i1, cjImg(23)); }, NULL},
    {"vekEqualS", 22, 24, U8, [] { return cjPrepareI1(1); },
     [] { vekEqualS(cjImg(22), cjStore.i1, cjImg(23)); }, NULL},
    {"vekGreaterSFP", 22, 24, F32, [] { cjStore.f1 = 1.0f; return 1; },
     [] { vekGreaterSFP(cjImg(22), cjStore.f1, cjImg(23)); }, NULL},
    {"vekLessSFP", 22, 24, F32, [] { cjStore.f1 = 1.0f; return 1; },
     [] { vekLessSFP(cjImg(22), cjStore.f1, cjImg(23)); }, NULL},
    {"vekEqualSFP", 22, 24, F32, [] { cjStore.f1 = 1.0f; return 1; },
     [] { vekEqualSFP(cjImg(22), cjStore.f1, cjImg(23)); }, NULL},
    {"vekEqualSFPEps", 22, 24, F32,
     [] {
         cjStore.f1 = 1.0f;
         cjStore.f2 = 0.0f;
         return 1;
     },
     [] { vekEqualSFPEps(cjImg(22), cjStore.f1, cjImg(23), cjStore.f2); }, NULL},
    {"vekColorTwistFP", 0, 2, F32, [] { return cjPrepareI1(1); },
     [] { vekColorTwistFP(cjImg(0), cjImg(1), cjTwistMatrixFP); }, NULL},
};

#undef U8
#undef F32

static const int cjRowCount = (int)(sizeof cjRows / sizeof cjRows[0]);

static const CjRow* cjFindRow(const char* name)
{
    for (int i = 0; i < cjRowCount; i++)
        if (strcmp(cjRows[i].name, name) == 0) return &cjRows[i];
    return NULL;
}

static int cjIs(const CjRow* row, const char* name)
{
    return strcmp(row->name, name) == 0;
}

static void cjChooseImages(const CjRow* row)
{
    cjFirstSlot = row->first;
    cjEndSlot = row->end;
}

/* The valid header of slot k for the row: 256 x 256, plane order, top-left,
   alignment 8, "TEST"/"test", four channels with alpha channel 4 unless the
   slot is one of the special ones. */
static VekImage* cjCreateValidHeader(const CjRow* row, int k)
{
    int nChannels = 4, alpha = 4, depth = row->depth;
    switch (k) {
    case 12: case 13: nChannels = 1; alpha = 0; depth = VEK_DEPTH_32F; break;
    case 17: case 23: nChannels = 1; alpha = 0; depth = VEK_DEPTH_1U; break;
    case 18: depth = VEK_DEPTH_32F; break;
    case 20: depth = VEK_DEPTH_8S; break;
    }
    return vekCreateImageHeader(nChannels, alpha, depth, (char*)"TEST", (char*)"test",
                                VEK_DATA_ORDER_PLANE, VEK_ORIGIN_TL, VEK_ALIGN_QWORD, 256, 256,
                                NULL, NULL, NULL, NULL);
}

/* 1 when the stage went well; otherwise prints its message. */
static int cjCheckAlloc(const VekImage* image, int stage)
{
    if (stage == 1 && !image) {
        tstWrite(CJ_FLAGS, "\nNot enough memory for image header...\n");
        return 0;
    }
    if (stage == 2 && !image->imageData) {
        tstWrite(CJ_FLAGS, "\nNot enough memory for image data...\n");
        return 0;
    }
    return 1;
}

static void cjReleaseImages(int end)
{
    for (int k = cjFirstSlot; k < end; k++) {
        vekDeallocate(cjSlot[k], VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        cjSlot[k] = NULL;
    }
}

static int cjMakeImages(const CjRow* row)
{
    for (int k = cjFirstSlot; k < cjEndSlot; k++) {
        VekImage* image = cjCreateValidHeader(row, k);
        if (!cjCheckAlloc(image, 1)) {
            cjReleaseImages(k);
            return 0;
        }
        if (image->depth == VEK_DEPTH_32F)
            vekAllocateImageFP(image, 1, 1.0f);
        else
            vekAllocateImage(image, 1, 0);
        if (!cjCheckAlloc(image, 2)) {
            vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
            cjReleaseImages(k);
            return 0;
        }
        cjSlot[k] = image;
    }
    return 1;
}

static int cjPrepareArguments(const CjRow* row)
{
    return row->prepare ? row->prepare() : 1;
}

static void cjCallFunction(const CjRow* row)
{
    if (row->call) row->call();
}

static void cjReleaseArguments(const CjRow* row)
{
    if (row->release) row->release();
}

/* ---- The checks -------------------------------------------------------- */

/* The fields a check shows. */
enum {
    CJF_IMAGE, CJF_TILEINFO, CJF_IMAGEDATA, CJF_IMAGESIZE, CJF_WIDTHSTEP, CJF_HEIGHT,
    CJF_WIDTH, CJF_DEPTH, CJF_NCHANNELS, CJF_ALPHA, CJF_ORDER, CJF_ORIGIN, CJF_ALIGN,
    CJF_CALLBACK, CJF_TILEHEIGHT, CJF_TILEWIDTH, CJF_COI, CJF_ROIHEIGHT, CJF_ROIWIDTH,
    CJF_ROIX, CJF_ROIY
};

/* Groups whose checks some rows skip. */
enum { CJG_PLAIN, CJG_NULL, CJG_DATA, CJG_DATATILE, CJG_TILE, CJG_ROI };

typedef struct CjCheck {
    const char* heading;
    int group;
    int change;              /* the field made invalid (see cjCorrupt) */
    int fields[2];
    int nFields;
} CjCheck;

static const CjCheck cjChecks[] = {
    {"\nChecking image = NULL", CJG_NULL, CJF_IMAGE, {CJF_IMAGE}, 1},
    {"\nChecking image->imageData = NULL for image->tileInfo = NULL", CJG_DATA, CJF_IMAGEDATA,
     {CJF_TILEINFO, CJF_IMAGEDATA}, 2},
    {"\nChecking image->imageSize <=0 for image->tileInfo = NULL", CJG_DATA, CJF_IMAGESIZE,
     {CJF_TILEINFO, CJF_IMAGESIZE}, 2},
    {"\nChecking image->widthStep <=0 for image->tileInfo = NULL", CJG_DATA, CJF_WIDTHSTEP,
     {CJF_TILEINFO, CJF_WIDTHSTEP}, 2},
    {"\nChecking image->imageData != NULL for image->tileInfo != NULL", CJG_DATATILE,
     CJF_TILEINFO, {CJF_TILEINFO, CJF_IMAGEDATA}, 2},
    {"\nChecking image->height <= 0", CJG_PLAIN, CJF_HEIGHT, {CJF_HEIGHT}, 1},
    {"\nChecking image->width <= 0", CJG_PLAIN, CJF_WIDTH, {CJF_WIDTH}, 1},
    {"\nChecking image->nChannels != 1 for image->depth == VEK_DEPTH_1U", CJG_PLAIN, -1,
     {CJF_DEPTH, CJF_NCHANNELS}, 2},
    {"\nChecking image->nChannels < 1", CJG_PLAIN, CJF_NCHANNELS, {CJF_NCHANNELS}, 1},
    {"\nChecking valid image->depth", CJG_PLAIN, CJF_DEPTH, {CJF_DEPTH}, 1},
    {"\nChecking image->alphaChannel < 0", CJG_PLAIN, CJF_ALPHA, {CJF_ALPHA}, 1},
    {"\nChecking image->alphaChannel > image->nChannels", CJG_PLAIN, -2,
     {CJF_NCHANNELS, CJF_ALPHA}, 2},
    {"\nChecking valid image->dataOrder", CJG_PLAIN, CJF_ORDER, {CJF_ORDER}, 1},
    {"\nChecking valid image->origin", CJG_PLAIN, CJF_ORIGIN, {CJF_ORIGIN}, 1},
    {"\nChecking valid image->align", CJG_PLAIN, CJF_ALIGN, {CJF_ALIGN}, 1},
    {"\nChecking image->tileInfo->callBack == NULL", CJG_TILE, CJF_CALLBACK, {CJF_CALLBACK}, 1},
    {"\nChecking image->tileInfo->height <= 0", CJG_TILE, CJF_TILEHEIGHT, {CJF_TILEHEIGHT}, 1},
    {"\nChecking image->tileInfo->width <= 0", CJG_TILE, CJF_TILEWIDTH, {CJF_TILEWIDTH}, 1},
    {"\nChecking image->tileInfo->height divisible by 8", CJG_TILE, -3, {CJF_TILEHEIGHT}, 1},
    {"\nChecking image->tileInfo->width divisible by 8", CJG_TILE, -4, {CJF_TILEWIDTH}, 1},
    {"\nChecking image->roi->coi < 0", CJG_ROI, CJF_COI, {CJF_COI}, 1},
    {"\nChecking image->roi->coi > image->nChannels", CJG_ROI, -5, {CJF_COI, CJF_NCHANNELS}, 2},
    {"\nChecking image->roi->height <= 0", CJG_ROI, CJF_ROIHEIGHT, {CJF_ROIHEIGHT}, 1},
    {"\nChecking image->roi->width <= 0", CJG_ROI, CJF_ROIWIDTH, {CJF_ROIWIDTH}, 1},
    {"\nChecking image->roi->xOffset < 0", CJG_ROI, CJF_ROIX, {CJF_ROIX}, 1},
    {"\nChecking image->roi->yOffset < 0", CJG_ROI, CJF_ROIY, {CJF_ROIY}, 1},
};

static const int cjCheckCount = (int)(sizeof cjChecks / sizeof cjChecks[0]);

/* The state of one run, for the check loop. */
typedef struct CjRun {
    const CjRow* row;
    int verbose;
    int result;
    int slot;
    VekImage* image;
    VekTileInfo* tile;       /* the scratch tile info and ROI of the slot */
    VekROI* roi;
} CjRun;

static void cjPrintField(CjRun* run, int flag, int field)
{
    VekImage* im = run->image;
    switch (field) {
    case CJF_IMAGE: cjLogPointer(flag, "", cjImg(run->slot)); break;
    case CJF_TILEINFO: cjLogPointer(flag, "->tileInfo ", im->tileInfo); break;
    case CJF_IMAGEDATA: cjLogPointer(flag, "->imageData ", im->imageData); break;
    case CJF_IMAGESIZE: cjLogInt(flag, "->imageSize ", im->imageSize); break;
    case CJF_WIDTHSTEP: cjLogInt(flag, "->widthStep ", im->widthStep); break;
    case CJF_HEIGHT: cjLogInt(flag, "->height ", im->height); break;
    case CJF_WIDTH: cjLogInt(flag, "->width ", im->width); break;
    case CJF_DEPTH: cjLogInt(flag, "->depth ", im->depth); break;
    case CJF_NCHANNELS: cjLogInt(flag, "->nChannels ", im->nChannels); break;
    case CJF_ALPHA: cjLogInt(flag, "->alphaChannel ", im->alphaChannel); break;
    case CJF_ORDER: cjLogInt(flag, "->dataOrder ", im->dataOrder); break;
    case CJF_ORIGIN: cjLogInt(flag, "->origin ", im->origin); break;
    case CJF_ALIGN: cjLogInt(flag, "->align ", im->align); break;
    case CJF_CALLBACK:
        cjLogPointer(flag, "->tileInfo->callBack ", (const void*)run->tile->callBack);
        break;
    case CJF_TILEHEIGHT: cjLogInt(flag, "->tileInfo->height ", run->tile->height); break;
    case CJF_TILEWIDTH: cjLogInt(flag, "->tileInfo->width ", run->tile->width); break;
    case CJF_COI: cjLogInt(flag, "->roi->coi ", run->roi->coi); break;
    case CJF_ROIHEIGHT: cjLogInt(flag, "->roi->height ", run->roi->height); break;
    case CJF_ROIWIDTH: cjLogInt(flag, "->roi->width ", run->roi->width); break;
    case CJF_ROIX: cjLogInt(flag, "->roi->xOffset ", run->roi->xOffset); break;
    case CJF_ROIY: cjLogInt(flag, "->roi->yOffset ", run->roi->yOffset); break;
    }
}

/* The field lines of a check, the first after the caller's prefix and the
   slot's name, each further one after ten blanks and the name. */
static void cjPrintFields(CjRun* run, int flag, const CjCheck* check)
{
    const char* name = cjSlotName[run->slot];
    for (int f = 0; f < check->nFields; f++) {
        if (f > 0) {
            cjLogText(flag, "          ");
            cjLogText(flag, name);
        }
        cjPrintField(run, flag, check->fields[f]);
    }
}

static void cjCorrupt(CjRun* run, int change)
{
    VekImage* im = run->image;
    switch (change) {
    case CJF_IMAGE: cjNullSlot = run->slot; break;
    case CJF_IMAGEDATA: im->imageData = NULL; break;
    case CJF_IMAGESIZE: im->imageSize = 0; break;
    case CJF_WIDTHSTEP: im->widthStep = 0; break;
    case CJF_TILEINFO: im->tileInfo = run->tile; break;
    case CJF_HEIGHT: im->height = 0; break;
    case CJF_WIDTH: im->width = 0; break;
    case -1: im->depth = VEK_DEPTH_1U; im->nChannels = 3; break;
    case CJF_NCHANNELS: im->nChannels = 0; break;
    case CJF_DEPTH: im->depth = 0; break;
    case CJF_ALPHA: im->alphaChannel = -1; break;
    case -2: im->alphaChannel = 5; break;
    case CJF_ORDER: im->dataOrder = 2; break;
    case CJF_ORIGIN: im->origin = 2; break;
    case CJF_ALIGN: im->align = 0; break;
    case CJF_CALLBACK: run->tile->callBack = NULL; break;
    case CJF_TILEHEIGHT: run->tile->height = 0; break;
    case CJF_TILEWIDTH: run->tile->width = 0; break;
    case -3: run->tile->height = 15; break;
    case -4: run->tile->width = 15; break;
    case CJF_COI: run->roi->coi = -1; break;
    case -5: run->roi->coi = im->nChannels + 1; break;
    case CJF_ROIHEIGHT: run->roi->height = 0; break;
    case CJF_ROIWIDTH: run->roi->width = 0; break;
    case CJF_ROIX: run->roi->xOffset = -1; break;
    case CJF_ROIY: run->roi->yOffset = -1; break;
    }
}

static void cjRunCheck(CjRun* run, const CjCheck* check)
{
    const char* name = cjSlotName[run->slot];
    VekImage saved = *run->image;
    VekTileInfo savedTile = *run->tile;
    VekROI savedRoi = *run->roi;

    vekSetErrStatus(0);
    cjLogLine(run->verbose, check->heading);
    cjLogText(run->verbose, "On entry: ");
    cjLogText(run->verbose, name);
    cjCorrupt(run, check->change);
    cjPrintFields(run, run->verbose, check);
    cjLogText(run->verbose, "          ");
    cjLogStatus(run->verbose);
    cjCallFunction(run->row);
    cjLogText(run->verbose, "On exit:  ");
    cjLogStatus(run->verbose);
    if (vekGetErrStatus() == 0) {
        run->result = 0;
        int flag = run->verbose == 0;
        cjLogText(flag, "Bad args: ");
        cjLogText(flag, name);
        cjPrintFields(run, flag, check);
        cjLogText(flag, "          ");
        cjLogStatus(flag);
    }
    cjNullSlot = -1;
    *run->image = saved;
    *run->tile = savedTile;
    *run->roi = savedRoi;
}

/* Whether the row runs the checks of group g on the current slot. */
static int cjRuns(const CjRun* run, int group)
{
    const CjRow* row = run->row;
    int dib = cjIs(row, "vekConvertFromDIB") || cjIs(row, "vekConvertToDIB");
    int fft = cjIs(row, "vekRealFft2D") || cjIs(row, "vekCcsFft2D");
    switch (group) {
    case CJG_NULL:
        if (cjIs(row, "vekAlphaComposite")) return run->slot < 5;
        if (cjIs(row, "vekNorm")) return run->slot == 2;
        return 1;
    case CJG_DATA: return !dib;
    case CJG_DATATILE: return !dib && !fft;
    case CJG_TILE: return !dib && !fft && !cjIs(row, "vekMpyRCPack2D");
    case CJG_ROI: return !dib && !cjIs(row, "vekPutPixel") && !cjIs(row, "vekGetPixel");
    }
    return 1;
}

static void cjCheckSlot(CjRun* run)
{
    char* data = run->image->imageData;
    int group = CJG_PLAIN;
    for (int c = 0; c < cjCheckCount; c++) {
        const CjCheck* check = &cjChecks[c];
        if (!cjRuns(run, check->group)) continue;
        if (check->group != group) {
            /* Leaving a group puts the image back as it was made. */
            if (group == CJG_TILE) {
                run->image->tileInfo = NULL;
                run->image->imageData = data;
            }
            if (check->group == CJG_TILE) {
                run->image->tileInfo = run->tile;
                run->image->imageData = NULL;
                vekSetErrStatus(0);
                cjLogLine(run->verbose, "\nChecking image->tileInfo if image->tileInfo != NULL");
            } else if (check->group == CJG_ROI) {
                run->image->roi = run->roi;
                vekSetErrStatus(0);
                cjLogLine(run->verbose, "\nChecking image->roi if image->roi != NULL");
            }
            group = check->group;
        }
        cjRunCheck(run, check);
    }
    if (group == CJG_TILE) {
        run->image->tileInfo = NULL;
        run->image->imageData = data;
    }
    run->image->roi = NULL;
}

int cjBadArgsEngine(int verbose, const char* funcName)
{
    const CjRow* row = funcName ? cjFindRow(funcName) : NULL;
    if (!row) {
        tstWrite(CJ_FLAGS, "\nUnsupported vek-function...\n");
        return -1;
    }
    cjChooseImages(row);
    if (!cjMakeImages(row)) return -1;
    if (cjPrepareArguments(row) < 0) {
        cjReleaseImages(cjEndSlot);
        return -1;
    }
    CjRun run;
    run.row = row;
    run.verbose = verbose;
    run.result = 1;
    for (int k = cjFirstSlot; k < cjEndSlot; k++) {
        run.slot = k;
        run.image = cjSlot[k];
        run.roi = vekCreateROI(0, 0, 0, 128, 128);
        run.tile = vekCreateTileInfo(tvekCheckedCallBack, NULL, 8, 8);
        if (run.roi && run.tile) cjCheckSlot(&run);
        vekDeleteROI(run.roi);
        vekDeleteTileInfo(run.tile);
    }
    cjReleaseArguments(row);
    cjReleaseImages(cjEndSlot);
    return run.result;
}

void cjBadArgsDescription(void)
{
    tstWrite(CJ_FLAGS, " Test description:\n\n");
    tstWrite(CJ_FLAGS, "   The test sets bad arguments on entry to the tested function\n");
    tstWrite(CJ_FLAGS, "   and checks the vekGetErrStatus() value on exit from this function.\n");
    tstWrite(CJ_FLAGS, "   result = OK,  if the bad arguments are checked \n");
    tstWrite(CJ_FLAGS, "                 by the vekGetErrStatus() value,\n");
    tstWrite(CJ_FLAGS, "   result = FALSE, if the some bad argument is not checked \n");
    tstWrite(CJ_FLAGS, "                 by the vekGetErrStatus() value.\n\n");
}
