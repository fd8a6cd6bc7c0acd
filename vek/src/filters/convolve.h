/*
 * convolve.h - what the neighbourhood filters' files share: the windows of
 * weights and the finishing rule the filters pass to their common run, the
 * run itself, and the convolutions' row kernels; and the float
 * convolution's kernel loop for other families of libvek (the wavelet
 * transforms), so they filter exactly as vekConvolve2DFP does.
 */
#ifndef VEK_CONVOLVE_H
#define VEK_CONVOLVE_H

#include "vek.h"
#include "core/error.h"
#include "core/rowkernel.h"

#include <cstdint>
#include <vector>

namespace vk {

/* How the windows' sums become a value.  Each integer sum is shifted right
 * arithmetically by its window's shift; a one-window filter may instead
 * divide with truncation toward zero (the blur's mean and the normalised
 * fixed filters).  Two or three sums a, b (, c) are then combined: SUM
 * a + b, SUMSQ a^2 + b^2, SUMSQROOT sqrt(a^2 + b^2), MAX, MIN; one sum
 * gives a, a^2 for SUMSQ and |a| for SUMSQROOT.  The value is truncated
 * toward zero and saturated; a 1u destination takes 1 when the value is at
 * least 1 (a quotient at least 0.5); a 32f destination takes the float of
 * the double value, not saturated. */
struct FilterFinish {
    int64_t divisor = 1; /* >= 1, one window only */
    int combine = VEK_SUM;
    bool box = false;    /* one window of weights all 1: running sums */
};

/* Weights w[i * nCols + j] (wf for floating-point weights, which only 32f
 * images take); output (x, y) sums source (x + j - left, y + i - top) x w
 * over the window. */
struct FilterWindow {
    int nCols = 0, nRows = 0;
    int left = 0, top = 0;
    int shift = 0; /* >= 0 */
    std::vector<int64_t> w;
    std::vector<double> wf;
    /* Integer weights of rank one, w[i * nCols + j] = fy[i] x fx[j]: integer
     * sums take a pass down the columns, then one along the row (exact,
     * nRows + nCols products an output instead of nRows x nCols).  Empty
     * where the weights have no such factors. */
    std::vector<int64_t> fx, fy;
    /* Float weights given as a row fxf and a column fyf (the separable
     * convolution of a row and a column kernel): every layout sums the
     * column pass, then the row pass over its sums, each in tap order. */
    std::vector<double> fxf, fyf;
};

/* Walks srcImage into dstImage with the windows (filterrun.cpp), after the
 * checks the filters share (headers, equal depths) and extraCheck, the
 * function's own (false after it raised its error).  Errors are raised
 * through call. */
void filterWindows(Call& call, const VekImage* srcImage, VekImage* dstImage,
                   const std::vector<FilterWindow>& wins, const FilterFinish& fin,
                   int (*extraCheck)(Call&, const VekImage*, const VekImage*));

/* Output (x, y) = sum of source (x + j - anchorX, y + i - anchorY) x
 * taps[i * nCols + j]; positions outside the source take its border modes.
 * Errors are raised through call. */
void convolveTapsFP(Call& call, const VekImage* srcImage, VekImage* dstImage,
                    const float* taps, int nCols, int nRows, int anchorX, int anchorY);

/* The convolutions' row kernels (convrows.cpp): out[k] = the sum over
 * taps t of w[t] x p[t][k], for k < n. */

/* In double, each output from 0 adding the products in the order of the
 * taps, exactly as a plain loop over the taps does. */
void convDotF64(double* out, const double* const* p, const double* w, int taps, int64_t n);
/* The same sums each stored as the float of the double, into a row of
 * image data (any address). */
void convDotF64To32F(Ptr<float> out, const double* const* p, const double* w, int taps, int64_t n);
/* In 16-bit lanes: the caller proves no partial sum leaves 16 bits. */
void convColumns16(int16_t* out, const int16_t* const* p, const int16_t* w, int taps, int64_t n);
/* 16-bit values and weights summed in 32 bits, two products at a time: the
 * caller proves the sum of the products' sizes stays below 2^31. */
void convMadd16(int32_t* out, const int16_t* const* p, const int16_t* w, int taps, int64_t n);

} // namespace vk

#endif
