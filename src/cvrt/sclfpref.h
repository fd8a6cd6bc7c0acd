/*
 * sclfpref.h - the expected images of the floating-point scaling test:
 * each branch's depth pair and coefficients, integer depths into 32f, and
 * 32f into integer depths.
 *
 * Every reference reads the source and writes the destination over a
 * region of width x height pixels and channels processed channels, each
 * image from its own ROI origin (or (0, 0)) and first processed channel
 * (its ROI's channel of interest, or channel 0); the steps are the rows'
 * lengths in elements. Both images have one data order; in pixel order
 * each steps by its own nChannels. Nothing outside the region is written.
 */
#ifndef SCLFPREF_H
#define SCLFPREF_H

#include "vek.h"

/* Branches 0 to 4 convert 8u, 8s, 16u, 16s, 32s into 32f; branches 5 to
   9 convert 32f into 32s, 16s, 16u, 8s, 8u. Sets the branch's depths and,
   for branches 0 to 4, the offset and scale that put the integer depth's
   lowest value on min and its highest on max (both cleared first). A
   branch above 9 sets only the cleared coefficients. Returns 1. */
int scaleFpCoefficients(int branch, float min, float max, int* sourceDepth,
                        int* destinationDepth, double* offset, double* scale);

/* offset + x * scale in double precision, stored as a float. */
#define SCALE_FP_TO_FLOAT(name)                                                          \
    void name(const VekImage* src, VekImage* dst, int width, int height, int channels,   \
              int srcStep, int dstStep, double offset, double scale)
SCALE_FP_TO_FLOAT(scaleFpRef8uTo32f);
SCALE_FP_TO_FLOAT(scaleFpRef8sTo32f);
SCALE_FP_TO_FLOAT(scaleFpRef16uTo32f);
SCALE_FP_TO_FLOAT(scaleFpRef16sTo32f);
SCALE_FP_TO_FLOAT(scaleFpRef32sTo32f);
SCALE_FP_TO_FLOAT(scaleFpRef32fTo32f);
#undef SCALE_FP_TO_FLOAT

/* Below min the depth's lowest value, above max its highest; in between
   s x v + o in double precision, truncated toward zero, with s = N / (max -
   min) and o = L - N / (max - min) x min each rounded to a float (N the
   depth's count of steps, 2^32 for 32s; L its lowest value). A result that
   rounding carries past the depth's limits (32s at max gives 2^31)
   saturates there. */
#define SCALE_FP_FROM_FLOAT(name)                                                        \
    void name(const VekImage* src, VekImage* dst, int width, int height, int channels,   \
              int srcStep, int dstStep, float min, float max)
SCALE_FP_FROM_FLOAT(scaleFpRef32fTo32s);
SCALE_FP_FROM_FLOAT(scaleFpRef32fTo16s);
SCALE_FP_FROM_FLOAT(scaleFpRef32fTo16u);
SCALE_FP_FROM_FLOAT(scaleFpRef32fTo8s);
SCALE_FP_FROM_FLOAT(scaleFpRef32fTo8u);
#undef SCALE_FP_FROM_FLOAT

#endif
