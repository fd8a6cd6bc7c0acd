/*
 * fltcompare.h - the filter tests' comparison of a library result with a
 * reference result, one function per depth (1U, 8U, 8S, 16U, 16S, 32S,
 * 32F).
 *
 * src is the source of the operation under test (its mask is reported),
 * standard the reference result, actual the library's. Both results are
 * compared whole, from their origins: their ROIs are detached for the time
 * of the call and put back on every path after the size check. Every
 * differing pixel is marked in diffImage, at the same row and column
 * counted from diffImage's own ROI origin: channel 1 gets 127 (the bit for
 * 1U), the other channels up to standard's nChannels 0. diffImage must
 * cover the compared images' size and channel count, or be NULL: the
 * differences are then only judged and reported.
 *
 * Only the first difference is written, through tstWrite to the console
 * and the result message: "diff. image data: channel=%d string=%d
 * colomn=%d: it is %X  instead of %X\n" (actual, then standard; 32F with
 * %g for the two values, 1U with the whole bytes that hold the two bits),
 * then the mask bit at that pixel for each of src, standard and actual
 * that has a mask (0 outside the mask's region).
 *
 * The result is 1 when every value matches, else 0; also 0, with nothing
 * written and the error outputs untouched, when standard and actual differ
 * in width, height or nChannels.
 *
 * The rule follows the depth of src, not the family. A source of any depth
 * but 32F: a value whose actual magnitude |a| exceeds relThreshold differs
 * when e / |a| > relTol (e = |a - s|), and e / |a| x 100 is kept in
 * *maxRelErrPct; otherwise it differs when e > absTol. A 32F source: a
 * value differs when e > relTol, but when also |a| > relThreshold only
 * when e / |a| > relTol; *maxRelErrPct keeps e / |a| x 100 wherever |a| >
 * relTol. A NaN on either side always differs. *maxAbsErr keeps the
 * largest e (NaN once a NaN was met). The 1U member compares bits, ignores
 * the tolerances and sets both error outputs to 0.
 */
#ifndef FLTCOMPARE_H
#define FLTCOMPARE_H

#include "vek.h"

/* The mark of a differing pixel in channel 1 of the difference image. */
#define FLT_DIFF_MARK 127

int fltCompareImages1U(const VekImage* src, VekImage* standard, VekImage* actual,
                       VekImage* diffImage, double absTol, double relThreshold,
                       double relTol, double* maxAbsErr, double* maxRelErrPct);
int fltCompareImages8U(const VekImage* src, VekImage* standard, VekImage* actual,
                       VekImage* diffImage, double absTol, double relThreshold,
                       double relTol, double* maxAbsErr, double* maxRelErrPct);
int fltCompareImages8S(const VekImage* src, VekImage* standard, VekImage* actual,
                       VekImage* diffImage, double absTol, double relThreshold,
                       double relTol, double* maxAbsErr, double* maxRelErrPct);
int fltCompareImages16U(const VekImage* src, VekImage* standard, VekImage* actual,
                        VekImage* diffImage, double absTol, double relThreshold,
                        double relTol, double* maxAbsErr, double* maxRelErrPct);
int fltCompareImages16S(const VekImage* src, VekImage* standard, VekImage* actual,
                        VekImage* diffImage, double absTol, double relThreshold,
                        double relTol, double* maxAbsErr, double* maxRelErrPct);
int fltCompareImages32S(const VekImage* src, VekImage* standard, VekImage* actual,
                        VekImage* diffImage, double absTol, double relThreshold,
                        double relTol, double* maxAbsErr, double* maxRelErrPct);
int fltCompareImages32F(const VekImage* src, VekImage* standard, VekImage* actual,
                        VekImage* diffImage, double absTol, double relThreshold,
                        double relTol, double* maxAbsErr, double* maxRelErrPct);

#endif
