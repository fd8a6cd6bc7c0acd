// Fault: a vekScaleFP from 32f into 8u or 8s that keeps the low byte of
// s * v + o for values outside [min, max] instead of saturating, as a store
// of the truncated integer into a byte would.
//
// The library scales first; then the wrapper writes the low byte of the
// formula over every element whose source value lies outside the range.
// It walks plain images without masks itself: the region the two ROIs have
// in common (each cut at its image), the channel of interest or else the
// channels that are not the alpha channel, paired in order.
#include <dlfcn.h>

#include <math.h>
#include <stdint.h>

#include <vector>

#include "vek.h"
#include "fault_choice.h"

namespace {

struct Side {
    const VekImage* img;
    int x, y, w, h;
    std::vector<int> channels;
    int bytes;

    explicit Side(const VekImage* image) : img(image)
    {
        x = y = 0;
        w = image->width;
        h = image->height;
        bytes = (image->depth & 0xFF) / 8;
        if (image->roi) {
            x = image->roi->xOffset;
            y = image->roi->yOffset;
            w = image->roi->width < w - x ? image->roi->width : w - x;
            h = image->roi->height < h - y ? image->roi->height : h - y;
        }
        if (image->roi && image->roi->coi > 0) {
            channels.push_back(image->roi->coi - 1);
        } else {
            for (int c = 0; c < image->nChannels; c++)
                if (c + 1 != image->alphaChannel) channels.push_back(c);
        }
    }

    char* at(int c, int j, int k) const
    {
        int64_t row = y + j, col = x + k;
        if (img->dataOrder == VEK_DATA_ORDER_PLANE)
            return img->imageData + (int64_t)c * img->height * img->widthStep
                   + row * img->widthStep + col * bytes;
        return img->imageData + row * img->widthStep + (col * img->nChannels + c) * bytes;
    }
};

} // namespace

extern "C" VEK_API void vekScaleFP(const VekImage* srcImage, VekImage* dstImage, float minVal,
                                   float maxVal)
{
    using Real = void (*)(const VekImage*, VekImage*, float, float);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekScaleFP");
    if (!faultChosen("scalefp_lowbyte")) return real(srcImage, dstImage, minVal, maxVal);
    real(srcImage, dstImage, minVal, maxVal);
    if (!srcImage || !dstImage || srcImage->depth != VEK_DEPTH_32F
        || (dstImage->depth != VEK_DEPTH_8U && dstImage->depth != VEK_DEPTH_8S)
        || srcImage->tileInfo || dstImage->tileInfo || srcImage->maskROI || dstImage->maskROI
        || !srcImage->imageData || !dstImage->imageData || !(minVal < maxVal))
        return;
    Side s(srcImage), d(dstImage);
    int w = s.w < d.w ? s.w : d.w, h = s.h < d.h ? s.h : d.h;
    size_t n = s.channels.size() < d.channels.size() ? s.channels.size() : d.channels.size();
    double lowest = dstImage->depth == VEK_DEPTH_8S ? -128 : 0;
    float range = maxVal - minVal;
    double q = 255.0 / range;
    double scale = (float)q, offset = (float)(lowest - q * minVal);
    for (size_t i = 0; i < n; i++)
        for (int j = 0; j < h; j++)
            for (int k = 0; k < w; k++) {
                float v = *(const float*)s.at(s.channels[i], j, k);
                if (v >= minVal && v <= maxVal) continue;
                double r = trunc(scale * v + offset);
                if (fabs(r) < 9e18) *(uint8_t*)d.at(d.channels[i], j, k) = (uint8_t)(int64_t)r;
            }
}
