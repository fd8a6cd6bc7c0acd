/*
 * convolve.h - the float convolution's kernel loop for other families of
 * libvek (the wavelet transforms), so they filter exactly as
 * vekConvolve2DFP does.
 */
#ifndef VEK_CONVOLVE_H
#define VEK_CONVOLVE_H

#include "vek.h"
#include "error.h"

namespace vk {

/* Output (x, y) = sum of source (x + j - anchorX, y + i - anchorY) x
 * taps[i * nCols + j]; positions outside the source take its border modes.
 * Errors are raised through call. */
void convolveTapsFP(Call& call, const VekImage* srcImage, VekImage* dstImage,
                    const float* taps, int nCols, int nRows, int anchorX, int anchorY);

} // namespace vk

#endif
