/*
 * rbitsref.h - the suite's own bit reduction: an integer image to fewer
 * bits per channel and levels, plain, by error diffusion (Floyd-Steinberg,
 * Jarvis-Judice-Ninke, Stucki) or by the 4 x 4 Bayer matrix, optionally
 * jittered by noise drawn from the suite's generator seeded with 1999.
 */
#ifndef RBITSREF_H
#define RBITSREF_H

#include "vek.h"

/* Reduces src (32s, 16u, 8u) into dst (of the same depth or shallower, or
   1u with one channel); fp is src scaled to [0, 1] by vekScaleFP, of the
   same size, channels and order, and error diffusion changes it. Images
   without ROIs; a fourth channel is left as it was. */
void tvekRefReduceBits(const VekImage* src, VekImage* dst, VekImage* fp, int noise,
                       int ditherType, int levels);

#endif
