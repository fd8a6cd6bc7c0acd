// Fault: a vekWarpAffine that also writes the pixels whose back-mapped
// point lies up to one column (row) past the source region, that column
// (row) included.  It warps from a copy of the source one column and one
// row larger, the last column and row repeated, whose region reaches one
// further.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

namespace {

void copyRect(const VekImage* from, VekImage* to, int fx, int fy, int tx, int ty, int w, int h)
{
    VekROI a = {0, fx, fy, w, h}, b = {0, tx, ty, w, h};
    VekImage* f = const_cast<VekImage*>(from);
    VekROI* keepFrom = f->roi;
    VekROI* keepTo = to->roi;
    f->roi = &a;
    to->roi = &b;
    vekCopy(f, to);
    f->roi = keepFrom;
    to->roi = keepTo;
}

} // namespace

extern "C" VEK_API void vekWarpAffine(const VekImage* srcImage, VekImage* dstImage,
                                      const double coeffs[2][3], int interpolate)
{
    using Real = void (*)(const VekImage*, VekImage*, const double[2][3], int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekWarpAffine");
    if (!faultChosen("warp_roipast")) return real(srcImage, dstImage, coeffs, interpolate);
    if (!srcImage || !dstImage || !coeffs || srcImage->depth == VEK_DEPTH_1U) {
        real(srcImage, dstImage, coeffs, interpolate);
        return;
    }
    const int w = srcImage->width, h = srcImage->height;
    VekImage* big = vekCreateImageHeader(srcImage->nChannels, srcImage->alphaChannel,
                                         srcImage->depth, srcImage->colorModel,
                                         srcImage->channelSeq, srcImage->dataOrder,
                                         srcImage->origin, srcImage->align, w + 1, h + 1, nullptr,
                                         nullptr, nullptr, nullptr);
    if (!big) {
        real(srcImage, dstImage, coeffs, interpolate);
        return;
    }
    if (big->depth == VEK_DEPTH_32F) vekAllocateImageFP(big, 0, 0);
    else vekAllocateImage(big, 0, 0);
    copyRect(srcImage, big, 0, 0, 0, 0, w, h);
    copyRect(srcImage, big, w - 1, 0, w, 0, 1, h);
    copyRect(srcImage, big, 0, h - 1, 0, h, w, 1);
    copyRect(srcImage, big, w - 1, h - 1, w, h, 1, 1);
    const VekROI* r = srcImage->roi;
    VekROI region = {0, 0, 0, w + 1, h + 1};
    if (r) region = {r->coi, r->xOffset, r->yOffset, r->width + 1, r->height + 1};
    big->roi = &region;
    real(big, dstImage, coeffs, interpolate);
    big->roi = nullptr;
    vekDeallocate(big, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
}
