// Compositing in place with alpha images: the destination is source A and
// the destination alpha image is alpha image A, and the result must be the
// one a separate destination and a separate alpha destination, starting
// with A's and alpha A's contents, receive.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"

namespace vek_alpha_inplace_test {

namespace {

class AlphaInPlace : public VekQuietTest, public ::testing::WithParamInterface<int> {};

// An 8u image with a pattern that spans the depth's range; one-channel
// images are alpha images (alpha channel 1). ROI (2, 1, 13, 6) when roi.
VekImage* alphaInPlaceImage(int nChannels, int seed, bool roi)
{
    VekImage* img = vekCreateImageHeader(nChannels, nChannels == 1 ? 1 : 0, VEK_DEPTH_8U,
                                         nChannels == 1 ? "GRAY" : "RGB", nChannels == 1 ? "GRAY" : "BGR",
                                         VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 8, 17, 9, nullptr,
                                         nullptr, nullptr, nullptr);
    vekAllocateImage(img, 1, 0);
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width * nChannels; x++)
            img->imageData[y * img->widthStep + x] = (char)((x * 37 + y * 91 + seed * 53) & 0xFF);
    if (roi) img->roi = vekCreateROI(0, 2, 1, 13, 6);
    return img;
}

VekImage* alphaInPlaceCopy(const VekImage* src)
{
    VekImage* copy = vekCloneImage(src);
    return copy;
}

std::vector<char> alphaInPlaceBytes(const VekImage* img)
{
    return std::vector<char>(img->imageData, img->imageData + img->imageSize);
}

TEST_P(AlphaInPlace, DestinationAndAlphaDestinationAsSourceAAndAlphaA)
{
    const int type = GetParam();
    for (bool roi : {false, true}) {
        VekImage* a = alphaInPlaceImage(3, 1, roi);
        VekImage* b = alphaInPlaceImage(3, 2, roi);
        VekImage* alphaA = alphaInPlaceImage(1, 3, roi);
        VekImage* alphaB = alphaInPlaceImage(1, 4, roi);
        VekImage* dst = alphaInPlaceCopy(a);
        VekImage* alphaDst = alphaInPlaceCopy(alphaA);
        vekAlphaComposite(a, b, dst, type, alphaA, alphaB, alphaDst, 0, 0);
        ASSERT_EQ(0, vekGetErrStatus());

        vekAlphaComposite(a, b, a, type, alphaA, alphaB, alphaA, 0, 0);
        ASSERT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(alphaInPlaceBytes(dst), alphaInPlaceBytes(a)) << "colours, roi " << roi;
        EXPECT_EQ(alphaInPlaceBytes(alphaDst), alphaInPlaceBytes(alphaA))
            << "alphas, roi " << roi;
        release({a, b, alphaA, alphaB, dst, alphaDst});
    }
}

INSTANTIATE_TEST_SUITE_P(Types, AlphaInPlace,
                         ::testing::Values(VEK_COMPOSITE_OVER, VEK_COMPOSITE_IN,
                                           VEK_COMPOSITE_OUT, VEK_COMPOSITE_ATOP,
                                           VEK_COMPOSITE_XOR, VEK_COMPOSITE_PLUS));

} // namespace

}  // namespace vek_alpha_inplace_test
