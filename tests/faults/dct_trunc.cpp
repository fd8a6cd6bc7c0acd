// Fault: a vekDCT2D whose integer results are truncated toward zero
// instead of rounded to nearest. The error stays below 1, inside every
// tolerance of the registered DCT tests, so their result boxes stay OK;
// the IEEE 1180 report ("FAILS") and our unit test of the 8x8 inverse
// catch it.
//
// The wrapper lets the library transform into a 32f image of the
// destination's layout (same ROI record, so the same block and channels)
// and stores the walked channels of its ROI truncated and saturated.
#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <cstring>

#include "vek.h"
#include "fault_choice.h"

namespace {

void store(char* p, int depth, float f)
{
    double v = std::trunc((double)f);
    auto clamp = [&](double lo, double hi) { return v < lo ? lo : v > hi ? hi : v; };
    switch (depth) {
    case VEK_DEPTH_8U: { uint8_t x = (uint8_t)clamp(0, 255); std::memcpy(p, &x, 1); break; }
    case VEK_DEPTH_8S: { int8_t x = (int8_t)clamp(-128, 127); std::memcpy(p, &x, 1); break; }
    case VEK_DEPTH_16U: { uint16_t x = (uint16_t)clamp(0, 65535); std::memcpy(p, &x, 2); break; }
    case VEK_DEPTH_16S: { int16_t x = (int16_t)clamp(-32768, 32767); std::memcpy(p, &x, 2); break; }
    case VEK_DEPTH_32S: {
        int32_t x = (int32_t)clamp(-2147483648.0, 2147483647.0);
        std::memcpy(p, &x, 4);
        break;
    }
    }
}

char* at(const VekImage* img, int bytes, int c, int x, int y)
{
    if (img->dataOrder == VEK_DATA_ORDER_PLANE)
        return img->imageData + (int64_t)c * img->widthStep * img->height
               + (int64_t)y * img->widthStep + (int64_t)x * bytes;
    return img->imageData + (int64_t)y * img->widthStep + ((int64_t)x * img->nChannels + c) * bytes;
}

} // namespace

extern "C" VEK_API void vekDCT2D(const VekImage* srcImage, VekImage* dstImage, int flags)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekDCT2D");
    if (!faultChosen("dct_trunc")) return real(srcImage, dstImage, flags);
    if (!srcImage || !dstImage || srcImage == dstImage || (flags & VEK_DCT_Free)
        || dstImage->tileInfo || dstImage->maskROI || dstImage->depth == VEK_DEPTH_32F
        || dstImage->depth == VEK_DEPTH_1U || srcImage->depth == VEK_DEPTH_1U) {
        real(srcImage, dstImage, flags);
        return;
    }
    char model[5] = {0}, seq[5] = {0};
    std::memcpy(model, dstImage->colorModel, 4);
    std::memcpy(seq, dstImage->channelSeq, 4);
    VekImage* tmp = vekCreateImageHeader(dstImage->nChannels, dstImage->alphaChannel,
                                         VEK_DEPTH_32F, model, seq, dstImage->dataOrder,
                                         dstImage->origin, dstImage->align, dstImage->width,
                                         dstImage->height, dstImage->roi, nullptr, nullptr,
                                         nullptr);
    if (!tmp) return;
    vekAllocateImageFP(tmp, 0, 0.0f);
    if (!tmp->imageData) {
        vekDeallocate(tmp, VEK_IMAGE_HEADER);
        return;
    }
    int status = vekGetErrStatus();
    vekSetErrStatus(0);
    real(srcImage, tmp, flags);
    bool refused = vekGetErrStatus() < 0;
    if (!refused) {
        vekSetErrStatus(status);
        const VekROI* roi = dstImage->roi;
        int x0 = roi ? roi->xOffset : 0, y0 = roi ? roi->yOffset : 0;
        int w = roi ? roi->width : dstImage->width, h = roi ? roi->height : dstImage->height;
        if (srcImage->roi) {
            if (srcImage->roi->width < w) w = srcImage->roi->width;
            if (srcImage->roi->height < h) h = srcImage->roi->height;
        } else {
            if (srcImage->width < w) w = srcImage->width;
            if (srcImage->height < h) h = srcImage->height;
        }
        if (x0 + w > dstImage->width) w = dstImage->width - x0;
        if (y0 + h > dstImage->height) h = dstImage->height - y0;
        int bytes = (int)(((unsigned)dstImage->depth & 0x7FFFFFFFu) / 8);
        for (int c = 0; c < dstImage->nChannels; c++) {
            bool walked = roi && roi->coi > 0 ? c == roi->coi - 1 : c + 1 != dstImage->alphaChannel;
            if (!walked) continue;
            for (int y = y0; y < y0 + h; y++)
                for (int x = x0; x < x0 + w; x++) {
                    float f;
                    std::memcpy(&f, at(tmp, 4, c, x, y), 4);
                    store(at(dstImage, bytes, c, x, y), dstImage->depth, f);
                }
        }
    }
    vekDeallocate(tmp, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
}
