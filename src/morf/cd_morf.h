/*
 * cd_morf.h - the suite's own 3 x 3 erosion and dilation, worked through the
 * library's pixel access on a copy of the source framed by its border modes.
 */
#ifndef CD_MORF_H
#define CD_MORF_H

#include "vek.h"

/* One pass of the 3 x 3 minimum (cd_Erode) or maximum (cd_Dilate) of the
   source into the destination over the smaller of the two clipped ROI
   extents, the value around source pixel (sx + i, sy + j) going to
   destination pixel (dx + i, dy + j). Only the source ROI's channel of
   interest (every channel without one) is written; depths 1u, 8u and 16u.
   nIteration 0 and 1 give one pass; a larger count, a negative one or
   images that do not agree are reported through tstError and nothing is
   written. */
void cd_Erode(VekImage* srcImage, VekImage* dstImage, int nIteration);
void cd_Dilate(VekImage* srcImage, VekImage* dstImage, int nIteration);

/* A copy of the whole source with a one-pixel frame filled from the
   source's border modes (each side's constant in the depth's width), its
   ROI the source's moved by (1, 1); NULL when it cannot be made. The source
   keeps its ROI. Freed with vekDeallocate(copy, VEK_IMAGE_ALL). */
VekImage* cd_make_bordered_copy(VekImage* srcImage);

/* Fills the outermost rows and columns of the image in place, each side by
   its own border mode and constant (top, left, right, bottom in turn):
   constant, replicate and reflect (the adjacent inner row or column), wrap
   (the inner row or column next to the opposite side). Each side covers
   its whole line, its end pixels taken from the inner corners, so the left
   and right sides end on the top corners and the bottom side on its own.
   1u (plane order), 8u,
   8s, 16u, 16s and 32s; images smaller than 3 x 3 are left alone. */
void cd_fill_frame(VekImage* image);

#endif
