/*
 * remapkit.cpp - the shared routines of the geometry reference tests.
 */
#include "remapkit.h"
#include "fltrandom.h"

int randomInRange(int low, int high)
{
    return fltRandomInRange(low, high);
}

void deallocateImage(VekImage* image)
{
    if (image) vekDeallocate(image, VEK_IMAGE_ALL);
}

static void roiExtent(const VekImage* image, int* width, int* height)
{
    *width = image->width;
    *height = image->height;
    // A ROI at offset 10 with width 95 in an image 100 wide is cut to 90.
    if (image->roi) {
        const VekROI* roi = image->roi;
        int w = image->width - roi->xOffset, h = image->height - roi->yOffset;
        *width = roi->width < w ? roi->width : w;
        *height = roi->height < h ? roi->height : h;
    }
}

int commonRoiSize(const VekImage* a, const VekImage* b, int* width, int* height)
{
    int wa, ha, wb, hb;
    // Only sizes are compared, not positions: extents of 90 x 40 and 60 x 50 give 60 x 40,
    // wherever the two ROIs lie.
    roiExtent(a, &wa, &ha);
    roiExtent(b, &wb, &hb);
    *width = wa < wb ? wa : wb;
    *height = ha < hb ? ha : hb;
    return 1;
}
