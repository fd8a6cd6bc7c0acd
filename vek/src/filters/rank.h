/*
 * rank.h - the rank engine's minimum and maximum for other families.
 */
#ifndef VEK_RANK_H
#define VEK_RANK_H

#include "vek.h"
#include "core/error.h"
#include "core/walk.h"

namespace vk {

/* The nCols x nRows maximum (or minimum) of srcImage into dstImage over a
 * walk whose two operands (source 0, destination 1) are added and checked;
 * the anchor is the window's pixel over the destination pixel.  Pixels
 * beyond the source ROI are read from the image, beyond the image from the
 * source's border modes. */
void extremeFilter(Call& call, Walk& walk, const VekImage* srcImage, const VekImage* dstImage,
                   bool maximum, int nCols, int nRows, int anchorX, int anchorY);

} // namespace vk

#endif
