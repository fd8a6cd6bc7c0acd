// Shared pieces of the tests of the shared test helpers: a fixture that
// turns output on and collects the result-message list, images that free
// themselves, and element access by the image's memory layout, written
// independently of the helpers under test.
#ifndef COMMON_UTIL_H
#define COMMON_UTIL_H

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "tstcore.h"
#include "tstpriv.h"
#include "tstrand.h"
#include "vek.h"

namespace cu {

const int P = VEK_DATA_ORDER_PIXEL, L = VEK_DATA_ORDER_PLANE;
const int U1 = VEK_DEPTH_1U, U8 = VEK_DEPTH_8U, S8 = VEK_DEPTH_8S, U16 = VEK_DEPTH_16U,
          S16 = VEK_DEPTH_16S, S32 = VEK_DEPTH_32S, F32 = VEK_DEPTH_32F;

// Output of tstWrite on, no paging, an empty result-message list, the
// library's reports silenced and its status 0.
class CommonTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
        tstClearResultMessages();
        vekRedirectError(vekNulDevReport);
        vekSetErrStatus(0);
    }
    void TearDown() override
    {
        tstClearResultMessages();
        tstRunFlag = 0;
        vekRedirectError(nullptr);
        vekSetErrStatus(0);
    }
    // The result-message list, oldest first, as one text.
    static std::string messages()
    {
        std::string text;
        for (TstMessage* m = tstMessagesForBox(); m; m = m->next) text += m->text;
        return text;
    }
};

// Frees header, data and ROI; masks belong to their own ImagePtr.
struct ImageFree {
    void operator()(VekImage* image) const
    {
        if (image) {
            image->maskROI = nullptr;
            vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
        }
    }
};
typedef std::unique_ptr<VekImage, ImageFree> ImagePtr;

// A zero-filled image, top-left origin, no ROI.
inline ImagePtr makeImage(int depth, int nChannels, int width, int height, int order = P,
                          int align = 8, const char* seq = nullptr, int alpha = 0)
{
    if (!seq) seq = nChannels == 1 ? "G" : nChannels == 3 ? "BGR" : "BGRA";
    const char* model = nChannels == 1 ? "GRAY" : "RGB";
    VekImage* image = vekCreateImageHeader(nChannels, alpha, depth, model, seq, order,
                                           VEK_ORIGIN_TL, align, width, height, nullptr,
                                           nullptr, nullptr, nullptr);
    EXPECT_NE(nullptr, image);
    if (!image) return ImagePtr();
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 1, 0.0f);
    else
        vekAllocateImage(image, 1, 0);
    EXPECT_NE(nullptr, image->imageData);
    return ImagePtr(image);
}

inline void setRoi(VekImage* image, int coi, int x, int y, int width, int height)
{
    if (image->roi) vekDeleteROI(image->roi);
    image->roi = vekCreateROI(coi, x, y, width, height);
}

inline int valueBytes(int depth)
{
    return (int)(((unsigned)depth & 0x7FFFFFFFu) / 8);
}

// Byte offset of (x, y, channel) in the whole image, channels from 1, the
// ROI not applied.
inline intptr_t offsetOf(const VekImage* image, int x, int y, int channel)
{
    intptr_t e = valueBytes(image->depth);
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        return ((intptr_t)(channel - 1) * image->height + y) * image->widthStep + e * x;
    return (intptr_t)y * image->widthStep + e * ((intptr_t)x * image->nChannels + channel - 1);
}

// The value at (x, y, channel) as a double (1u: the bit).
inline double get(const VekImage* image, int x, int y, int channel = 1)
{
    if (image->depth == VEK_DEPTH_1U) {
        unsigned char byte = (unsigned char)image->imageData[(intptr_t)y * image->widthStep + x / 8];
        return (byte >> (7 - x % 8)) & 1;
    }
    const char* p = image->imageData + offsetOf(image, x, y, channel);
    switch (image->depth) {
    case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_8S: return *(const int8_t*)p;
    case VEK_DEPTH_16U: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; std::memcpy(&v, p, 4); return v; }
    default: { float v; std::memcpy(&v, p, 4); return v; }
    }
}

inline void put(VekImage* image, int x, int y, int channel, double value)
{
    if (image->depth == VEK_DEPTH_1U) {
        unsigned char* byte =
            (unsigned char*)image->imageData + (intptr_t)y * image->widthStep + x / 8;
        unsigned char m = (unsigned char)(0x80 >> (x % 8));
        *byte = (unsigned char)(value != 0 ? (*byte | m) : (*byte & ~m));
        return;
    }
    char* p = image->imageData + offsetOf(image, x, y, channel);
    switch (image->depth) {
    case VEK_DEPTH_8U: *(uint8_t*)p = (uint8_t)value; break;
    case VEK_DEPTH_8S: *(int8_t*)p = (int8_t)value; break;
    case VEK_DEPTH_16U: { uint16_t v = (uint16_t)value; std::memcpy(p, &v, 2); break; }
    case VEK_DEPTH_16S: { int16_t v = (int16_t)value; std::memcpy(p, &v, 2); break; }
    case VEK_DEPTH_32S: { int32_t v = (int32_t)value; std::memcpy(p, &v, 4); break; }
    default: { float v = (float)value; std::memcpy(p, &v, 4); break; }
    }
}

// The generator's state after count draws from seed, as the next number.
inline int nextAfter(unsigned seed, int count)
{
    tstSrand(seed);
    for (int i = 0; i < count; ++i) tstRand();
    return tstRand();
}

}  // namespace cu

#endif
