/*
 * colourfast.h - the forward linear colour conversions (YUV, YCrCb, XYZ) of
 * 8u pixels in 32-bit fixed point, eight pixels at a time.
 */
#ifndef VEK_SRC_POINT_COLOURFAST_H
#define VEK_SRC_POINT_COLOURFAST_H

#include "core/walk.h"

namespace vk {

/* Stores, for the span's leading pixels, channel out[k] of the destination
 * (operand 1) := m[k][0] * a + m[k][1] * b + m[k][2] * c + add[k] summed in
 * double from left to right, truncated and saturated to 0..255, where a, b,
 * c are channels in[0], in[1], in[2] of the source (operand 0): the values
 * the double kernel stores, every one.  Both operands are 8u, each of pixel
 * order (three channels) or plane order; the source may be the
 * destination.  Returns how many leading pixels it converted, a multiple
 * of 8; 0 where the processor lacks AVX2, a layout is another, or a sum
 * may reach 512 in magnitude. */
int colourLinear8u(const Span& s, const int in[3], const int out[3], const double m[3][3],
                   const double add[3]);

} // namespace vk

#endif
