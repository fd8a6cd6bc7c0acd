// Fault: vekOpen erodes into an intermediate that covers only the processed
// region, so its dilation reads border values where the source's pixels
// around the region belong.
#include <dlfcn.h>

#include <algorithm>

#include "vek.h"
#include "fault_choice.h"

namespace {

// Clips a region's span to the image's far edge: offset 6, size 8 in an image of 10 leaves 4, and
// an offset at or past the edge leaves 0.
int extent(int offset, int size, int imageSize)
{
    if (offset >= imageSize) return 0;
    return std::max(0, std::min(size, imageSize - offset));
}

} // namespace

extern "C" {

VEK_API void vekOpen(const VekImage* srcImage, VekImage* dstImage, int nIterations)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekOpen");
    if (!faultChosen("morf_openroi")) return real(srcImage, dstImage, nIterations);
    // A null image cannot size an intermediate, so these arguments go to vekErode alone and no
    // dilation follows.
    if (!srcImage || !dstImage || nIterations < 1) {
        vekErode(srcImage, dstImage, nIterations);
        return;
    }
    const VekROI* rs = srcImage->roi;
    const VekROI* rd = dstImage->roi;
    // The smaller of the two clipped regions wins: a source region 4 wide and a destination 10
    // wide give w = 4.
    const int w = std::min(rs ? extent(rs->xOffset, rs->width, srcImage->width) : srcImage->width,
                           rd ? extent(rd->xOffset, rd->width, dstImage->width) : dstImage->width);
    const int h = std::min(rs ? extent(rs->yOffset, rs->height, srcImage->height) : srcImage->height,
                           rd ? extent(rd->yOffset, rd->height, dstImage->height) : dstImage->height);
    if (w <= 0 || h <= 0) return;
    const int coi = rs ? rs->coi : 0;
    // The header has no ROI, so the region's first pixel lands at (0, 0). A channel of interest
    // needs just one channel here.
    VekImage* mid = vekCreateImageHeader(coi ? 1 : srcImage->nChannels, 0, srcImage->depth,
                                         "TEST", "test", srcImage->dataOrder, srcImage->origin,
                                         srcImage->align, w, h, 0, 0, 0, 0);
    if (!mid) return;
    vekAllocateImage(mid, 1, 0);
    // The dilation applies these settings at the edges of mid, which are the region's edges and
    // not the source image's.
    for (int s = 0; s < 4; s++) {
        mid->BorderMode[s] = srcImage->BorderMode[s];
        mid->BorderConst[s] = srcImage->BorderConst[s];
    }
    vekErode(srcImage, mid, nIterations);
    vekDilate(mid, dstImage, nIterations);
    vekDeallocate(mid, VEK_IMAGE_ALL);
}

} // extern "C"
