/*
 * georef.h - the warp-geometry tests' references: bilinear and cubic
 * interpolation on a 2 x 2 or 4 x 4 neighbourhood, and what the library's
 * affine warp and remap must produce.
 *
 * Coordinates index the whole image (x a column, y a row, channel from 0);
 * tiled images are read and written through their tiles or plain copies.
 */
#ifndef GEOREF_H
#define GEOREF_H

#include "vek.h"

/* Interpolation codes of the references. */
#define GEO_INTER_NN     0
#define GEO_INTER_LINEAR 1
#define GEO_INTER_CUBIC  2

/* Between (x, y) and (x + 1, y + 1) at the fractions dx, dy, along x
   first; integer depths are rounded (trunc(r + 0.5 + 1e-7)), not
   limited. */
double geoInterpLinear(VekImage* image, int x, int y, int channel, double dx, double dy);
/* (x, y) is the top-left of the 4 x 4 neighbourhood, the point lies dx, dy
   past (x + 1, y + 1); rows first. Integer depths are rounded and limited
   to 0..255 for 8u, 0..65535 for the others. */
double geoInterpCubic(VekImage* image, int x, int y, int channel, double dx, double dy);

/* Writes every pixel of dst's ROI whose source point lies inside src's
   ROI (ends included), in the channels the warp writes (dst's channel of
   interest, or every channel but the alpha channel); the others keep their
   values. dst is left as it was when a plain copy of a tiled image cannot
   be made. */
void geoWarpAffineRef(VekImage* src, VekImage* dst, const double coeffs[2][3],
                      int interpolate);
/* The same with the source point of (x, y) taken from the one-channel 32f
   maps at (x, y). 1 when it ran, 0 when a plain copy of a tiled argument
   could not be made. */
int geoRemapRef(VekImage* src, VekImage* xMap, VekImage* yMap, VekImage* dst,
                int interpolate);

#endif
