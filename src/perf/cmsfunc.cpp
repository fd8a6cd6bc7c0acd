/*
 * cmsfunc.cpp - the function summary: a table of how many tests of each
 * class the suite has registered for every library function.
 *
 * It is registered last, so that it sees the whole test list, and it runs
 * whatever the other tests' results: the table counts registrations, not
 * outcomes, and the test passes once the table is printed.
 *
 * Reading the table:
 * - the rows come first for the library's functions, in the order of the
 *   list at the end of this file, then for any other function that a
 *   test names (a misspelt name in a registration shows up here as a row
 *   of its own);
 * - the columns are the test classes, "Total" first; a registration that
 *   puts a description in place of a class word adds a column of that
 *   name;
 * - a test whose registration names several functions counts in the row
 *   of each, so the "Total" row may count it more than once;
 * - a cell shows the number of tests, or "-" when there are none, so the
 *   functions that no test reaches stand out.
 *
 * The table goes to the listing and into the result box (so into the .sum
 * file), not to the console. Option -A writes the same counts, sorted by
 * name, to summary.csv without running any test; run the test alone
 * with "-c Summary" to see the table without running the others.
 */
#include "tst.h"
#include "tstreg.h"
#include "tstsumm.h"

#include <stddef.h>
#include <stdint.h>

TST_BODY_LINE(tvekFuncSummary);
/* Function Summary
   For every function of the library, the number of tests of each class
   that the suite registered, whatever their results; a test that names
   several functions counts in the row of each. A function without tests
   shows "-" in every column. */
int tvekFuncSummary(void)
{
    TstNameNode* names = tvekFuncSummaryList();
    int result = tstFuncSummaryTable(tstTestList, names, NULL, NULL, 0);
    tstNameListFree(names);
    return result;
}

/* The library's functions, in the order of the table's rows. */
static const char* const libraryFunctions[] = {
    "vekSetBorderMode",
    "vekCreateImageHeader",
    "vekAllocateImage",
    "vekAllocateImageFP",
    "vekCreateImageJaehne",
    "vekCloneImage",
    "vekDeallocateHeader",
    "vekDeallocateImage",
    "vekDeallocate",
    "vekCreateROI",
    "vekSetROI",
    "vekDeleteROI",
    "vekCreateTileInfo",
    "vekSetTileInfo",
    "vekDeleteTileInfo",
    "vekTranslateDIB",
    "vekConvertFromDIB",
    "vekConvertToDIB",
    "vekConvertFromDIBSep",
    "vekConvertToDIBSep",
    "vekCopy",
    "vekExchange",
    "vekSet",
    "vekSetFP",
    "vekPutPixel",
    "vekGetPixel",
    "vekConvert",
    "vekScale",
    "vekScaleFP",
    "vekAddS",
    "vekAddSFP",
    "vekSubtractS",
    "vekSubtractSFP",
    "vekMultiplyS",
    "vekMultiplySFP",
    "vekMultiplySScale",
    "vekAbs",
    "vekSquare",
    "vekAdd",
    "vekSubtract",
    "vekMultiply",
    "vekMultiplyScale",
    "vekNot",
    "vekLShiftS",
    "vekRShiftS",
    "vekAndS",
    "vekOrS",
    "vekXorS",
    "vekAnd",
    "vekOr",
    "vekXor",
    "vekAlphaComposite",
    "vekAlphaCompositeC",
    "vekPreMultiplyAlpha",
    "vekCreateConvKernel",
    "vekCreateConvKernelFP",
    "vekCreateConvKernelChar",
    "vekGetConvKernel",
    "vekGetConvKernelFP",
    "vekGetConvKernelChar",
    "vekDeleteConvKernel",
    "vekDeleteConvKernelFP",
    "vekBlur",
    "vekConvolve2D",
    "vekConvolve2DFP",
    "vekFixedFilter",
    "vekConvolveSep2D",
    "vekConvolveSep2DFP",
    "vekMedianFilter",
    "vekColorMedianFilter",
    "vekMaxFilter",
    "vekMinFilter",
    "vekRealFft2D",
    "vekCcsFft2D",
    "vekMpyRCPack2D",
    "vekDCT2D",
    "vekErode",
    "vekDilate",
    "vekOpen",
    "vekClose",
    "vekReduceBits",
    "vekBitonalToGray",
    "vekColorToGray",
    "vekGrayToColor",
    "vekRGB2HSV",
    "vekHSV2RGB",
    "vekRGB2HLS",
    "vekHLS2RGB",
    "vekRGB2XYZ",
    "vekXYZ2RGB",
    "vekRGB2LUV",
    "vekLUV2RGB",
    "vekRGB2YUV",
    "vekYUV2RGB",
    "vekRGB2YCrCb",
    "vekYCrCb2RGB",
    "vekYCC2RGB",
    "vekCreateColorTwist",
    "vekSetColorTwist",
    "vekDeleteColorTwist",
    "vekApplyColorTwist",
    "vekColorTwistFP",
    "vekThreshold",
    "vekContrastStretch",
    "vekComputeHisto",
    "vekHistoEqualize",
    "vekWarpAffine",
    "vekRemap",
    "vekShear",
    "vekRotate",
    "vekGetAffineQuad",
    "vekGetAffineQuadROI",
    "vekGetAffineBound",
    "vekGetAffineBoundROI",
    "vekGetAffineTransform",
    "vekGetAffineTransformROI",
    "vekGetRotateShift",
    "vekWarpBilinear",
    "vekWarpBilinearQ",
    "vekWarpPerspective",
    "vekWarpPerspectiveQ",
    "vekGetBilinearQuad",
    "vekGetBilinearQuadROI",
    "vekGetBilinearBound",
    "vekGetBilinearBoundROI",
    "vekGetBilinearTransform",
    "vekGetBilinearTransformROI",
    "vekGetPerspectiveQuad",
    "vekGetPerspectiveQuadROI",
    "vekGetPerspectiveBound",
    "vekGetPerspectiveBoundROI",
    "vekGetPerspectiveTransform",
    "vekGetPerspectiveTransformROI",
    "vekResize",
    "vekZoom",
    "vekDecimate",
    "vekDecimateBlur",
    "vekMirror",
    "vekNorm",
    "vekMoments",
    "vekGetSpatialMoment",
    "vekGetNormalizedSpatialMoment",
    "vekGetCentralMoment",
    "vekGetNormalizedCentralMoment",
    "vekSpatialMoment",
    "vekNormalizedSpatialMoment",
    "vekCentralMoment",
    "vekNormalizedCentralMoment",
    "vekGreater",
    "vekLess",
    "vekEqual",
    "vekEqualFPEps",
    "vekLessS",
    "vekGreaterS",
    "vekEqualS",
    "vekLessSFP",
    "vekGreaterSFP",
    "vekEqualSFP",
    "vekEqualSFPEps",
    "vekMinMaxFP",
    "vekNormCrossCorr",
    "vekWtInit",
    "vekWtInitUserTaps",
    "vekWtInitUserFilter",
    "vekWtInitUserFilter4",
    "vekWtDecompose",
    "vekWtReconstruct",
    "vekWtFree",
    "vekUserProcess",
    "vekUserProcessFP",
    "vekUserProcessPixel",
    "vekNoiseUniformInit",
    "vekNoiseUniformInitFP",
    "vekNoiseGaussianInit",
    "vekNoiseGaussianInitFP",
    "vekNoiseImage",
    "vekGetErrStatus",
    "vekSetErrStatus",
    "vekGetErrMode",
    "vekSetErrMode",
    "vekError",
    "vekErrorStr",
    "vekRedirectError",
    "vekNulDevReport",
    "vekStdErrReport",
    "vekGuiBoxReport",
    "vekMalloc",
    "vekwMalloc",
    "vekiMalloc",
    "veksMalloc",
    "vekdMalloc",
    "vekFree",
    "vekCheckImageHeader",
    "vekGetLibVersion",
};

TstNameNode* tvekFuncSummaryList(void)
{
    TstNameNode* list = NULL;
    for (size_t i = 0; i < sizeof libraryFunctions / sizeof *libraryFunctions;
         i++)
        list = tstNameListAdd(list, libraryFunctions[i]);
    return list;
}

/* The summary tests are not selected by a library function: their
   function name is "***", and their class "Summary" keeps them out of
   every table, including their own. Their bodies take no parameters, so
   they run unattended. */
void tstRegCmsfunc(void)
{
    tstRegisterTest("***", "VEK Test System Function Summary", "Summary", tvekFuncSummary, "tvekFuncSummary", __FILE__, tvekFuncSummaryLine);
}
