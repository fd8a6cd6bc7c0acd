/*
 * cm_print.h - the short texts with which the data-set, timing and
 * demonstration tests describe each case: numbers, image layouts, ROIs,
 * masks, tiles, borders, transform flags, geometry settings, colour
 * twists and the like.
 *
 * A printer returns either a constant text or a temporary string
 * (tvekTempString): put it straight into a formatted line, never free or
 * keep it. Each call takes a string of its own, so one line may hold many
 * printer results. NULL only when the ring could not allocate. NULL
 * records print as "null" where that makes sense.
 */
#ifndef CM_PRINT_H
#define CM_PRINT_H

#include <stdint.h>

#include "vek.h"

/* A prefix argument of tvekTextImage that asks for the short form. */
#define TVEK_PREFIX_NONE ((const char*)(intptr_t)-1)

/* ---- Numbers and sizes ---- */
const char* tvekTextInt(int v);
const char* tvekTextInt2(int v);
/* Decimals by magnitude: "0.0", "-0.0500", "1.50", "100", "1.23e+04". */
const char* tvekTextValue(double v);
/* tvekTextValue right-aligned in 7 when it has at most 6 characters,
   else after one blank. */
const char* tvekTextValue7(double v);
const char* tvekTextReal3g(double v);
const char* tvekTextSize(int w, int h);
const char* tvekTextFraction(int a, int b);

/* ---- Image layout ---- */
const char* tvekTextDepth(int depth);
/* "" for 0, else "->" and the depth. */
const char* tvekTextToDepth(int depth);
/* The depth's macro name, "VEK_DEPTH_8U" and the like (a constant text);
   "" for 32f and any other depth. */
const char* tvekTextDepthMacro(int depth);
const char* tvekTextDataOrder(int order);
const char* tvekTextOrigin(int origin);
const char* tvekTextAlign(int align);
const char* tvekTextSizeAlpha(const VekImage* image);
const char* tvekTextChannels(const VekImage* image);
/* The channel sequence for RGB and BGR models, else the model. */
const char* tvekTextColorModel(const char colorModel[4], const char channelSeq[4]);
const char* tvekTextImageSize(const VekImage* image);
const char* tvekTextRoi(const VekROI* roi);
const char* tvekTextRoiShort(const VekROI* roi);
const char* tvekTextMask(const VekImage* mask);
/* style 1 "[wxh]", 2 "tiles[wxh]", other "wxh"; NULL tiles give "null"
   for style > 0, else "". */
const char* tvekTextTileSize(const VekTileInfo* tiles, int style);
/* side 0 top, 1 bottom, 2 left, 3 right. */
const char* tvekTextBorderSide(const VekImage* image, int side);
int tvekBorderUniform(const VekImage* image);
const char* tvekTextBorder(const VekImage* image);
/* The one-line summary: "8u 3x120x60 Pixel align8 bl BGR 0(0 0)->120x60
   [64x64]", then the border and the mask; prefix (NULL: " ") starts the
   border and mask parts, TVEK_PREFIX_NONE gives the short forms. */
const char* tvekTextImage(const VekImage* image, const char* prefix);

/* ---- Transforms, filters, geometry ---- */
const char* tvekTextFftFlags(unsigned flags);
const char* tvekTextFftFlagsTo(unsigned flags, int dstDepth);
const char* tvekTextDctFlags(unsigned flags);
const char* tvekTextDctFlagsTo(unsigned flags, int dstDepth);
/* index 0..10; any other gives "???". */
const char* tvekTextFixedFilter(int index);
const char* tvekTextCombineMode(int mode);
/* Kernels of "vekConvolve2D" (kernels[0..n-1]) and "vekConvolveSep2D"
   (kernels[0] the x kernel, kernels[1] the y kernel); "" for other
   names. */
const char* tvekTextKernelSize(const char* funcName, VekConvKernel* const* kernels);
const char* tvekTextKernels(const char* funcName, VekConvKernel* const* kernels, int n,
                            int combineMode);
/* The same for "vekConvolve2DFP" and "vekConvolveSep2DFP". */
const char* tvekTextKernelSizeFP(const char* funcName, VekConvKernelFP* const* kernels);
const char* tvekTextKernelsFP(const char* funcName, VekConvKernelFP* const* kernels, int n,
                              int combineMode);
/* Each kernel's fields and values, to the console and the listing. */
void tvekListKernels(const char* funcName, VekConvKernel* const* kernels, int n);
void tvekListKernelsFP(const char* funcName, VekConvKernelFP* const* kernels, int n);
const char* tvekTextInterpolation(int interpolate);
const char* tvekTextWarpFlag(int warpFlag);
const char* tvekTextWarpInterp(int warpFlag, int interpolate);
const char* tvekTextAngleInterp(double angle, int interpolate);
const char* tvekTextZoomFactors(int interpolate, int xDst, int xSrc, int yDst, int ySrc);
const char* tvekTextZoomFactorsSize(int interpolate, int xDst, int xSrc, int yDst,
                                    int ySrc, int w, int h);
/* axis -1, 0 or 1; any other gives "???". */
const char* tvekTextMirrorAxis(int axis);
const char* tvekTextRotate(double angle, double xShift, double yShift, int interpolate);
const char* tvekTextShear(double xShear, double yShear, double xShift, double yShift,
                          int interpolate);
const char* tvekTextQuad(const double quad[4][2]);
const char* tvekTextWarpQuad(const double quad[4][2], int warpFlag, int interpolate);
const char* tvekTextAffineCoeffs(const double coeffs[2][3]);
const char* tvekTextWarpAffine(const double coeffs[2][3], int interpolate);
const char* tvekTextBilinearCoeffs(const double coeffs[2][4]);
const char* tvekTextWarpBilinear(const double coeffs[2][4], int warpFlag, int interpolate);
const char* tvekTextPerspectiveCoeffs(const double coeffs[3][3]);
const char* tvekTextWarpPerspective(const double coeffs[3][3], int warpFlag,
                                    int interpolate);

/* ---- Compositing, colour, conversion, statistics ---- */
const char* tvekTextCompositeOp(int op);
const char* tvekTextAlphaOptions(const char* funcName, int premul, int divide,
                                 const VekImage* alphaB, const VekImage* alphaDst);
const char* tvekTextColorConversion(const VekImage* src, const VekImage* dst);
/* "copy" when the two layouts agree, else what changes: "bl->tl 16u". */
const char* tvekTextConversion(const VekImage* src, const VekImage* dst);
/* twist: the 4x4 matrix by rows, then the scaling value. */
const char* tvekTextColorTwist(const int twist[17], int offset);
const char* tvekTextColorTwistFP(const float twist[16]);
const char* tvekTextDither(int dither);
const char* tvekTextNormType(int normType);
const char* tvekTextLutMode(int mode);
const char* tvekTextStretchMode(unsigned mode);
const char* tvekTextCompression(unsigned compression);
const char* tvekTextDib(const BITMAPINFOHEADER* dib);
const char* tvekTextWavelet(unsigned type);
/* named 0 leaves out the label. */
const char* tvekTextWaveletPar1(int par1, unsigned type, int named);
const char* tvekTextWaveletPar2(int par2, unsigned type, int named);
const char* tvekTextNoise(int noise);

/* Layout changes between two images. */
const char* tvekTextTilesChange(const VekImage* a, const VekImage* b);
const char* tvekTextLayoutChange(const VekImage* a, const VekImage* b);
const char* tvekTextTargetLayout(const void* unused, const VekImage* image);
/* "srcMask " and "dstMask " for the mask definitions of the run settings
   that are not empty; "" when neither is set. */
const char* tvekTextMaskFlags(void);

/* ---- Text utilities ---- */
const char* tvekTextRepeat(char c, int n);
const char* tvekTextPadded(const char* s, int width);
const char* tvekTextSpaced(const char* s);

#endif
