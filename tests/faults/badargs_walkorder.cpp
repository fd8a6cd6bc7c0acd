// Fault: a walker that never compares its operands' data orders, as the
// element-wise functions of the bad-argument tests' order cases see it:
// each image is checked alone as the library checks it, and every other
// check of the function still applies, but two images whose orders differ
// (one of them of more than one channel) are not refused for that.
// Everything else is the library's own.
//
// The walker is inside libvek and cannot be put in front of it, so each
// function that takes its order check from the walker gets a wrapper of
// its own: when the orders differ and a clone of each image (the check of
// an image alone) is accepted, the second image's header goes to the
// library in the first's order, laid out for it, over the same data.
#include <dlfcn.h>

#include <cstdint>

#include "vek.h"
#include "fault_choice.h"

template <class Image>
static Image* walkorderAgreeing(const VekImage* a, Image* b, VekImage* copy)
{
    if (!faultChosen("badargs_walkorder") || !a || !b || b->tileInfo) return b;
    if (a->dataOrder == b->dataOrder || (a->nChannels <= 1 && b->nChannels <= 1)) return b;
    const VekImage* images[2] = {a, b};
    for (const VekImage* image : images) {
        const int status = vekGetErrStatus();
        VekImage* clone = vekCloneImage(image);
        vekDeallocate(clone, VEK_IMAGE_ALL);
        if (vekGetErrStatus() != status) return b;
    }
    *copy = *b;
    copy->dataOrder = a->dataOrder;
    const bool pixel = copy->dataOrder == VEK_DATA_ORDER_PIXEL;
    const int64_t bits = (int64_t)copy->width * (copy->depth & ~VEK_DEPTH_SIGN)
                         * (pixel ? copy->nChannels : 1);
    const int64_t unit = 8 * (int64_t)copy->align;
    const int64_t step = (bits + unit - 1) / unit * copy->align;
    const int64_t size = step * copy->height * (pixel ? 1 : copy->nChannels);
    if (size > b->imageSize) return b;
    copy->widthStep = (int)step;
    copy->imageSize = (int)size;
    return copy;
}

template <class Real> static Real walkorderReal(const char* name)
{
    return (Real)dlsym(RTLD_NEXT, name);
}

extern "C" {

VEK_API void vekAddSFP(const VekImage* srcImage, VekImage* dstImage, float value)
{
    using Real = void (*)(const VekImage*, VekImage*, float);
    static Real real = walkorderReal<Real>("vekAddSFP");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy), value);
}

VEK_API void vekSubtractSFP(const VekImage* srcImage, VekImage* dstImage, float value, int flip)
{
    using Real = void (*)(const VekImage*, VekImage*, float, int);
    static Real real = walkorderReal<Real>("vekSubtractSFP");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy), value, flip);
}

VEK_API void vekMultiplySFP(const VekImage* srcImage, VekImage* dstImage, float value)
{
    using Real = void (*)(const VekImage*, VekImage*, float);
    static Real real = walkorderReal<Real>("vekMultiplySFP");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy), value);
}

VEK_API void vekAbs(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = walkorderReal<Real>("vekAbs");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy));
}

VEK_API void vekCopy(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = walkorderReal<Real>("vekCopy");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy));
}

VEK_API void vekExchange(VekImage* imageA, VekImage* imageB)
{
    using Real = void (*)(VekImage*, VekImage*);
    static Real real = walkorderReal<Real>("vekExchange");
    VekImage copy;
    real(imageA, walkorderAgreeing(imageA, imageB, &copy));
}

VEK_API void vekErode(const VekImage* srcImage, VekImage* dstImage, int nIterations)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = walkorderReal<Real>("vekErode");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy), nIterations);
}

VEK_API void vekThreshold(const VekImage* srcImage, VekImage* dstImage, int threshold)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = walkorderReal<Real>("vekThreshold");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy), threshold);
}

VEK_API void vekReduceBits(const VekImage* srcImage, VekImage* dstImage, int noise,
                           int ditherType, int levels)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int);
    static Real real = walkorderReal<Real>("vekReduceBits");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy), noise, ditherType, levels);
}

VEK_API void vekScale(const VekImage* srcImage, VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, VekImage*);
    static Real real = walkorderReal<Real>("vekScale");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy));
}

VEK_API void vekScaleFP(const VekImage* srcImage, VekImage* dstImage, float minVal, float maxVal)
{
    using Real = void (*)(const VekImage*, VekImage*, float, float);
    static Real real = walkorderReal<Real>("vekScaleFP");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy), minVal, maxVal);
}

VEK_API void vekApplyColorTwist(const VekImage* srcImage, VekImage* dstImage,
                                const VekColorTwist* cTwist, int offset)
{
    using Real = void (*)(const VekImage*, VekImage*, const VekColorTwist*, int);
    static Real real = walkorderReal<Real>("vekApplyColorTwist");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy), cTwist, offset);
}

VEK_API void vekColorTwistFP(const VekImage* srcImage, VekImage* dstImage, const float* twist)
{
    using Real = void (*)(const VekImage*, VekImage*, const float*);
    static Real real = walkorderReal<Real>("vekColorTwistFP");
    VekImage copy;
    real(srcImage, walkorderAgreeing(srcImage, dstImage, &copy), twist);
}

} // extern "C"
