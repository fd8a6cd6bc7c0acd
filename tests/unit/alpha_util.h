// Shared fixture of the tests of the pixel access helpers and the alpha
// reference: the library's reports silenced, and zero-filled images that
// are freed after each test.
#ifndef ALPHA_UTIL_H
#define ALPHA_UTIL_H

#include <gtest/gtest.h>

#include <vector>

#include "pixelaccess.h"
#include "vek.h"

class AlphaImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vekRedirectError(vekNulDevReport);
        vekSetErrStatus(0);
    }
    void TearDown() override
    {
        for (VekImage* image : made) {
            image->roi = nullptr;
            image->maskROI = nullptr;
            pxFreeImage(image);
        }
        vekRedirectError(nullptr);
        vekSetErrStatus(0);
    }

    // Zero-filled, so that what a helper leaves alone reads 0; freed after
    // the test.
    VekImage* zeroImage(int nChannels, int alphaChannel, int depth, int width, int height,
                        int order, int align)
    {
        VekImage* img = vekCreateImageHeader(nChannels, alphaChannel, depth, "    ", "    ",
                                             order, VEK_ORIGIN_TL, align, width, height,
                                             nullptr, nullptr, nullptr, nullptr);
        EXPECT_NE(img, nullptr);
        if (depth == VEK_DEPTH_32F)
            vekAllocateImageFP(img, 1, 0.0f);
        else
            vekAllocateImage(img, 1, 0);
        made.push_back(img);
        return img;
    }

    std::vector<VekImage*> made;
};

#endif
