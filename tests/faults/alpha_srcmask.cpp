// Fault: the compositing functions honour source A's mask as well as the
// destination's.  Everything else is the library's own.
//
// For the call the destination wears a mask of its own making: at each run
// position the AND of A's mask and the destination's mask (each read from its
// ROI's origin, as the library reads masks), over the part of the run both
// masks cover.  The destination's own mask is put back afterwards.
#include <dlfcn.h>

#include <algorithm>

#include "vek.h"
#include "fault_choice.h"

namespace {

struct Region {
    int x, y, w, h;
};

Region regionOf(const VekImage* m)
{
    Region r = {0, 0, m->width, m->height};
    if (m->roi) {
        r = {m->roi->xOffset, m->roi->yOffset, std::min(m->roi->width, m->width - m->roi->xOffset),
             std::min(m->roi->height, m->height - m->roi->yOffset)};
        r.w = std::max(r.w, 0);
        r.h = std::max(r.h, 0);
    }
    return r;
}

bool bit(const VekImage* m, const Region& r, int x, int y)
{
    const char* row = m->imageData + (long)(r.y + y) * m->widthStep;
    int col = r.x + x;
    return (row[col >> 3] & (0x80 >> (col & 7))) != 0;
}

bool plainMask(const VekImage* m)
{
    return m && m->depth == VEK_DEPTH_1U && m->imageData && !m->tileInfo;
}

// The combined mask, or NULL when the call needs none (A has no mask) or the
// masks are not plain 1u images, which the wrapper leaves to the library.
VekImage* combinedMask(const VekImage* a, const VekImage* dst)
{
    if (!a || !dst || !plainMask(a->maskROI)) return nullptr;
    const VekImage* ma = a->maskROI;
    const VekImage* md = dst->maskROI;
    if (md && !plainMask(md)) return nullptr;
    Region ra = regionOf(ma);
    Region rd = md ? regionOf(md) : ra;
    int w = std::max(std::min(ra.w, rd.w), 1), h = std::max(std::min(ra.h, rd.h), 1);
    VekImage* m = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY",
                                       VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 8, w, h, nullptr,
                                       nullptr, nullptr, nullptr);
    if (!m) return nullptr;
    vekAllocateImage(m, 1, 0);
    for (int y = 0; y < std::min(ra.h, rd.h); y++)
        for (int x = 0; x < std::min(ra.w, rd.w); x++)
            if (bit(ma, ra, x, y) && (!md || bit(md, rd, x, y)))
                m->imageData[(long)y * m->widthStep + (x >> 3)] |= (char)(0x80 >> (x & 7));
    return m;
}

} // namespace

extern "C" {

VEK_API void vekAlphaComposite(const VekImage* srcImageA, const VekImage* srcImageB,
                               VekImage* dstImage, int compositeType,
                               const VekImage* alphaImageA, const VekImage* alphaImageB,
                               VekImage* alphaImageDst, int premulAlpha, int divideMode)
{
    using Real = void (*)(const VekImage*, const VekImage*, VekImage*, int, const VekImage*,
                          const VekImage*, VekImage*, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekAlphaComposite");
    if (!faultChosen("alpha_srcmask"))
        return real(srcImageA, srcImageB, dstImage, compositeType, alphaImageA, alphaImageB,
                    alphaImageDst, premulAlpha, divideMode);
    VekImage* mask = combinedMask(srcImageA, dstImage);
    VekImage* own = dstImage ? dstImage->maskROI : nullptr;
    if (mask) dstImage->maskROI = mask;
    real(srcImageA, srcImageB, dstImage, compositeType, alphaImageA, alphaImageB, alphaImageDst,
         premulAlpha, divideMode);
    if (mask) {
        dstImage->maskROI = own;
        vekDeallocate(mask, VEK_IMAGE_ALL);
    }
}

VEK_API void vekAlphaCompositeC(const VekImage* srcImageA, const VekImage* srcImageB,
                                VekImage* dstImage, int compositeType, int aA, int aB,
                                int premulAlpha, int divideMode)
{
    using Real = void (*)(const VekImage*, const VekImage*, VekImage*, int, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekAlphaCompositeC");
    if (!faultChosen("alpha_srcmask"))
        return real(srcImageA, srcImageB, dstImage, compositeType, aA, aB, premulAlpha, divideMode);
    VekImage* mask = combinedMask(srcImageA, dstImage);
    VekImage* own = dstImage ? dstImage->maskROI : nullptr;
    if (mask) dstImage->maskROI = mask;
    real(srcImageA, srcImageB, dstImage, compositeType, aA, aB, premulAlpha, divideMode);
    if (mask) {
        dstImage->maskROI = own;
        vekDeallocate(mask, VEK_IMAGE_ALL);
    }
}

} // extern "C"
