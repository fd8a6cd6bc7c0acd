// Shared by the fault libraries that run a neighbourhood function in place
// one destination row at a time, so that each row is written into the
// image before the rows below it have been read.
#ifndef FAULT_ROWS_H
#define FAULT_ROWS_H

#include "vek.h"

// The source is the destination (the same header or the same pixels).
static inline bool faultRowsSameImage(const VekImage* src, const VekImage* dst)
{
    if (!src || !dst) return false;
    if (src == dst) return true;
    return src->imageData && src->imageData == dst->imageData;
}

// Calls call(src, dst) once per row of the common ROI height, each time on
// headers whose ROIs hold that one row.
template <typename Call>
static void faultRowsOneByOne(const VekImage* srcImage, VekImage* dstImage, Call call)
{
    VekROI whole = {0, 0, 0, srcImage->width, srcImage->height};
    const VekROI sroi = srcImage->roi ? *srcImage->roi : whole;
    const VekROI droi = dstImage->roi ? *dstImage->roi : whole;
    const int rows = sroi.height < droi.height ? sroi.height : droi.height;
    VekImage src = *srcImage, dst = *dstImage;
    VekROI srow = sroi, drow = droi;
    src.roi = &srow;
    dst.roi = &drow;
    for (int y = 0; y < rows; y++) {
        srow.yOffset = sroi.yOffset + y;
        drow.yOffset = droi.yOffset + y;
        srow.height = drow.height = 1;
        call(&src, &dst);
    }
}

#endif
