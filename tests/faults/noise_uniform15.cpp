// Fault: uniform 32f noise of 15 bits, 32768 levels over [low, high), where
// the library draws 24.  The first-match tests of the noise generator must
// fail with it: in 16384 values the first one comes back far too often.
//
// vekNoiseImage keeps the library's own handling of ROIs, channels, masks
// and tiles: the real function draws the noise into a zero plain image of
// the argument's layout, ROI and mask; the noise is cut to 15 bits there,
// added to a plain copy of the argument's elements, and the sums go back
// through vekCopy, which visits the same elements.  Other records and
// depths go straight to the real function.
#include <dlfcn.h>

#include <cmath>
#include <cstring>

#include "vek.h"
#include "fault_choice.h"

namespace {

using NoiseImage = void (*)(VekImage*, const VekNoiseParam*);

/* A zero 32f image of img's layout with a copy of its ROI. */
VekImage* plainTwin(const VekImage* img)
{
    VekImage* t = vekCreateImageHeader(img->nChannels, img->alphaChannel, VEK_DEPTH_32F,
                                       "RGBA", "RGBA", img->dataOrder, img->origin,
                                       img->align, img->width, img->height, nullptr,
                                       nullptr, nullptr, nullptr);
    if (!t) return nullptr;
    vekAllocateImageFP(t, 1, 0.0f);
    if (img->roi) {
        const VekROI* r = img->roi;
        t->roi = vekCreateROI(r->coi, r->xOffset, r->yOffset, r->width, r->height);
    }
    return t;
}

float level15(float noise, double low, double high)
{
    double w = high - low;
    double k = std::floor((noise - low) / w * 32768.0);
    float v = (float)(low + k * (w / 32768.0));
    return v < (float)high ? v : std::nextafter((float)high, -INFINITY);
}

} // namespace

extern "C" VEK_API void vekNoiseImage(VekImage* image, const VekNoiseParam* param)
{
    static NoiseImage real = (NoiseImage)dlsym(RTLD_NEXT, "vekNoiseImage");
    if (!faultChosen("noise_uniform15")) return real(image, param);
    if (!image || !param || param->noise != VEK_NOISE_UNIFORM || !param->isFP
        || image->depth != VEK_DEPTH_32F)
        return real(image, param);

    VekImage* noise = plainTwin(image);
    VekImage* sum = plainTwin(image);
    if (!noise || !noise->imageData || !sum || !sum->imageData) {
        real(image, param);
    } else {
        noise->maskROI = image->maskROI;
        real(noise, param);
        noise->maskROI = nullptr;
        vekCopy(image, sum);
        int n = sum->imageSize / 4;
        for (int i = 0; i < n; i++) {
            float a, b;
            std::memcpy(&a, sum->imageData + 4 * i, 4);
            std::memcpy(&b, noise->imageData + 4 * i, 4);
            a = (float)((double)a + level15(b, param->first, param->second));
            std::memcpy(sum->imageData + 4 * i, &a, 4);
        }
        vekCopy(sum, image);
    }
    vekDeallocate(noise, VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
    vekDeallocate(sum, VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
}
