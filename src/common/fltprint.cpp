/*
 * fltprint.cpp - descriptions of a filter test's images and kernels.
 */
#include "fltprint.h"
#include "tstcore.h"

// Writes what the library structures hold as text, without checking or cutting it. For a pair of
// images each is described in turn, its mask after it, with the border settings in the source's
// part only. For a kernel the values are read through the library into a fresh block, printed by
// printValues and the block freed. All writes share the output flags below.
#define FLT_OUT (TW_RUN | TW_CON | TW_SUM)

static void printRoiLine(const VekROI* roi)
{
    tstWrite(FLT_OUT, "     xOffset=%d yOffset=%d roiWidth=%d roiHeight=%d\n", roi->xOffset,
             roi->yOffset, roi->width, roi->height);
}

static void printImage(const char* name, const VekImage* image)
{
    if (image->roi) {
        tstWrite(FLT_OUT, "%s: Width= %d Height=%d dataOrder=%d coi=%d\n", name,
                 image->width, image->height, image->dataOrder, image->roi->coi);
        printRoiLine(image->roi);
    } else {
        tstWrite(FLT_OUT, "%s: Width= %d Height=%d dataOrder=%d roi is absent\n", name,
                 image->width, image->height, image->dataOrder);
    }
}

static void printMask(const char* name, const VekImage* mask)
{
    tstWrite(FLT_OUT, "%s->maskROI: Width= %d Height=%d\n", name, mask->width, mask->height);
    if (mask->roi)
        printRoiLine(mask->roi);
    else
        tstWrite(FLT_OUT, "%s->maskROI hasn't roi\n", name);
}

void fltPrintImages(const VekImage* src, const VekImage* dst)
{
    printImage("src", src);
    tstWrite(FLT_OUT,
             "     BorderMode: Top-%d Bottom-%d Left-%d Right-%d\n"
             "BorderConst:    %d  %d  %d  %d\n",
             src->BorderMode[0], src->BorderMode[1], src->BorderMode[2], src->BorderMode[3],
             src->BorderConst[0], src->BorderConst[1], src->BorderConst[2],
             src->BorderConst[3]);
    // A source without a mask prints nothing here, unlike a destination without one.
    if (src->maskROI) printMask("src", src->maskROI);
    printImage("dst", dst);
    if (dst->maskROI)
        printMask("dst", dst->maskROI);
    else
        tstWrite(FLT_OUT, "dst hasn't maskRoi\n");
}

/* The rows are printed with the sizes the block was made for, so a library
   that reports other sizes cannot make the printer read past it. */
template <typename T>
static void printValues(const T* values, int nCols, int nRows, const char* format)
{
    // Values are taken row by row, so with nCols = 3 row 1, column 2 is values[5]; the format must
    // suit T.
    for (int i = 0; i < nRows; ++i) {
        for (int j = 0; j < nCols; ++j) tstWrite(FLT_OUT, format, values[i * nCols + j]);
        tstWrite(FLT_OUT, "\n%s", "");
    }
}

void fltPrintKernel(const VekConvKernel* kernel, int nKernels)
{
    int nCols = kernel->nCols, nRows = kernel->nRows;
    int* block = (int*)vekMalloc(nCols * nRows * (int)sizeof(int));
    // Without a block nothing at all is printed, not even the heading.
    if (!block) return;
    // The getter is given this pointer's address and may change it, so block keeps the one that
    // must be freed.
    int* values = block;
    int cols, rows, anchorX = 0, anchorY = 0, nShiftR = 0;
    vekGetConvKernel(kernel, &cols, &rows, &anchorX, &anchorY, &values, &nShiftR);
    tstWrite(FLT_OUT, "%s\n", "Values=");
    printValues(values, nCols, nRows, " %d");
    tstWrite(FLT_OUT, "anchorX=%d anchorY=%d nShiftR=%d (%d kernels)\n", anchorX, anchorY,
             nShiftR, nKernels);
    vekFree(block);
}

void fltPrintKernelFP(const VekConvKernelFP* kernel, int nKernels)
{
    int nCols = kernel->nCols, nRows = kernel->nRows;
    float* block = (float*)vekMalloc(nCols * nRows * (int)sizeof(float));
    if (!block) return;
    float* values = block;
    int cols, rows, anchorX = 0, anchorY = 0;
    // The float getter has no shift argument, so only the anchor is read beside the values.
    vekGetConvKernelFP(kernel, &cols, &rows, &anchorX, &anchorY, &values);
    tstWrite(FLT_OUT, "%s\n", "ValuesFP=");
    printValues(values, nCols, nRows, " %g");
    tstWrite(FLT_OUT, "anchorX=%d anchorY=%d (%d kernels)\n", anchorX, anchorY, nKernels);
    vekFree(block);
}
