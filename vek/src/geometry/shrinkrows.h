/*
 * shrinkrows.h - the linear resize of 8u interleaved rows that shrinks,
 * with whole-number weights (resample.cpp's kRatio kernel), in integer
 * lanes.
 *
 * Each destination row passes its two source rows across into
 * whole-number row results h = qx * a0 + px * a1 (a byte shuffle lays every
 * element's two taps side by side, one 16-bit multiply-add forms h) and
 * stores them at once as resample.cpp's wholeRatioStore stores row results,
 * trunc(h0 * (qy / D) + h1 * (py / D) + lift), which is floor(N / D + 1/2)
 * for the exact bilinear sum N: the values every other path of the kernel
 * stores.  A shrink reads each source row for about one destination row,
 * so the row results are not kept.
 */
#ifndef VEK_SRC_SHRINKROWS_H
#define VEK_SRC_SHRINKROWS_H

#include <cstdint>

#include "core/rowkernel.h"

namespace vk {

/* One call: m destination pixels of `channels` elements, each reading
 * source pixels at0[x] and at1[x] (from src's first pixel, srcChannels
 * elements apart) with weights den - px[x] and px[x]; destination row y
 * reads source rows row0[y] and row1[y] (from src, rowStep bytes apart)
 * with weights denY - py[y] and py[y].  srcElems is how many elements each
 * source row holds from src on: nothing past them is read. */
struct ShrinkRows8u {
    CPtr<uint8_t> src;
    int64_t rowStep;
    int srcChannels, srcElems;
    int channels, m;
    const int* at0;
    const int* at1;
    const double* px;
    double den;
    int rows;
    const int* row0;
    const int* row1;
    const double* py;
    double denY;
    Ptr<uint8_t> dst;
    int64_t dstStep;
    double lift;   /* wholeRatioStore's, for its margin */
};

/* Runs the call and returns true, or returns false having done nothing
 * where it does not fit: no AVX2, weights past 16 bits or taps too far
 * apart for the shuffle.  The caller keeps den * denY within
 * wholeRatioStore's margin. */
bool shrinkRows8u(const ShrinkRows8u& job);

} // namespace vk

#endif
