// Image descriptions: the lines that describe a source, a destination and a
// template, the common working area of two images, the row length in
// elements and the combined mask.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "statdesc.h"
#include "tst.h"

namespace common_statdesc_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Builds an image of zeros with no ROI, mask or tiling, and hands it to the caller, who must
// release it. Returns null if the library refuses the header.
VekImage* makeImage(int depth, int nChannels, int alpha, int width, int height,
                    int order = VEK_DATA_ORDER_PIXEL, int align = 8)
{
    VekImage* image = vekCreateImageHeader(nChannels, alpha, depth, "RGBA", "RGBA", order,
                                           VEK_ORIGIN_TL, align, width, height, nullptr, nullptr,
                                           nullptr, nullptr);
    if (!image) return nullptr;
    // Float images have an allocation call of their own because the fill value is then a float.
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 1, 0.0f);
    else
        vekAllocateImage(image, 1, 0);
    return image;
}

VekImage* makeMask(int width, int height)
{
    return makeImage(VEK_DEPTH_1U, 1, 0, width, height);
}

void setBit(VekImage* mask, int x, int y)
{
    // The leftmost pixel of a byte is its highest bit. Column 9 is in byte 1 with 0x80 >> 1 =
    // 0x40.
    mask->imageData[y * mask->widthStep + x / 8] |= (char)(0x80 >> (x % 8));
}

int bitAt(const VekImage* mask, int x, int y)
{
    // Reads the bit that setBit writes: for column 9 byte 1 is shifted right by 6. The final & 1
    // removes the sign bits that a negative char brings along.
    return (mask->imageData[y * mask->widthStep + x / 8] >> (7 - x % 8)) & 1;
}

class Images : public ::testing::Test {
protected:
    // Images handed to keep, released in TearDown. There are six places and keep does not check
    // the count, so a test that needs more must enlarge the array.
    VekImage* images[6] = {};
    int count = 0;

    void SetUp() override
    {
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
    }
    void TearDown() override
    {
        for (int i = 0; i < count; ++i)
            if (images[i]) vekDeallocate(images[i], VEK_IMAGE_ALL);
        tstRunFlag = 0;
        // The error status outlives a test, so it is cleared after the releases; otherwise a check
        // of vekGetErrStatus could see an error from an earlier test.
        vekSetErrStatus(0);
    }
    VekImage* keep(VekImage* image)
    {
        // Stores the pointer before the caller has checked it, so the image is released even when
        // a later assertion ends the test early.
        images[count++] = image;
        return image;
    }
};

// ---- Common working area ----

struct AreaCase {
    const char* name;
    // The alpha field holds the number of the alpha channel, counted from 1, with 0 for none.
    int aW, aH, aChannels, aAlpha;
    bool aRoi;
    // A coi of 0 selects all channels. The offsets and sizes that follow are used only when aRoi
    // is true.
    int aCoi, aX, aY, aRW, aRH;
    int bW, bH, bChannels, bAlpha;
    bool bRoi;
    // The ROI of b covers the whole of b, so it can change the channel count through this coi but
    // not the size.
    int bCoi;
    int maskW, maskH;  // 0: no mask on a
    // Expected return value and outputs. A channel count of -7 says that the output must keep its
    // starting value.
    int result, width, height, channels;
};

// GoogleTest finds this function through the namespace of the type and uses it to print a failing
// case; without it the struct would appear as raw bytes.
void PrintTo(const AreaCase& k, std::ostream* os)
{
    *os << k.name << " aW " << k.aW << " aH " << k.aH << " aChannels " << k.aChannels
        << " aAlpha " << k.aAlpha << " aRoi " << k.aRoi << " aCoi " << k.aCoi << " aX "
        << k.aX << " aY " << k.aY << " aRW " << k.aRW << " aRH " << k.aRH << " bW "
        << k.bW << " bH " << k.bH << " bChannels " << k.bChannels << " bAlpha "
        << k.bAlpha << " bRoi " << k.bRoi << " bCoi " << k.bCoi << " maskW " << k.maskW
        << " maskH " << k.maskH << " result " << k.result << " width " << k.width
        << " height " << k.height << " channels " << k.channels;
}

class CommonArea : public Images, public ::testing::WithParamInterface<AreaCase> {};

TEST_P(CommonArea, WidthHeightAndChannels)
{
    const AreaCase& c = GetParam();
    VekImage* a = keep(makeImage(VEK_DEPTH_8U, c.aChannels, c.aAlpha, c.aW, c.aH));
    VekImage* b = keep(makeImage(VEK_DEPTH_8U, c.bChannels, c.bAlpha, c.bW, c.bH));
    ASSERT_TRUE(a && b);
    // The ROI is attached directly, so it may reach past the image, as the first case needs with
    // offset 90 and width 20 in 100 columns.
    if (c.aRoi) a->roi = vekCreateROI(c.aCoi, c.aX, c.aY, c.aRW, c.aRH);
    if (c.bRoi) b->roi = vekCreateROI(c.bCoi, 0, 0, c.bW, c.bH);
    if (c.maskW) a->maskROI = makeMask(c.maskW, c.maskH);
    // No real size or count is negative, so a -7 left afterwards means the function did not write
    // that output.
    int width = -7, height = -7, channels = -7;
    // Width and height are expected even when the result is 0: images with 3 channels and 1
    // channel still give 40 by 40, and just the channel count stays unset.
    EXPECT_EQ(c.result, statCommonArea(a, b, &width, &height, &channels));
    EXPECT_EQ(c.width, width);
    EXPECT_EQ(c.height, height);
    EXPECT_EQ(c.channels, channels);
}

// The smallest extent wins in each direction: images of 100 by 80 and 60 by 90 give 60 by 80, and
// a mask of 33 by 70 on a full-size pair gives 33 by 70. The lambda at the end turns the case name
// into the test name, so names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommonArea,
    ::testing::Values(
        // The ROI is cut where it runs past the image: 100 - 90 columns.
        AreaCase{"RoiPastTheEdge", 100, 80, 1, 0, true, 0, 90, 10, 20, 20, 50, 50, 1, 0, false,
                 0, 0, 0, 1, 10, 20, 1},
        AreaCase{"SmallerImageLimits", 100, 80, 3, 0, false, 0, 0, 0, 0, 0, 60, 90, 3, 0, false,
                 0, 0, 0, 1, 60, 80, 3},
        // The alpha channel is not worked on; a coi counts one channel.
        AreaCase{"AlphaCountsTwoOfThree", 40, 40, 3, 3, false, 0, 0, 0, 0, 0, 40, 40, 2, 0,
                 false, 0, 0, 0, 1, 40, 40, 2},
        AreaCase{"CoiCountsOne", 40, 40, 3, 3, true, 2, 0, 0, 40, 40, 40, 40, 1, 0, false, 0, 0,
                 0, 1, 40, 40, 1},
        AreaCase{"DifferentCountsLeaveChannels", 40, 40, 3, 0, false, 0, 0, 0, 0, 0, 40, 40, 1, 0,
                 false, 0, 0, 0, 0, 40, 40, -7},
        AreaCase{"BothCoi", 40, 40, 4, 0, true, 4, 0, 0, 40, 40, 30, 30, 3, 0, true, 1, 0, 0, 1,
                 30, 30, 1},
        AreaCase{"MaskLimits", 100, 80, 1, 0, false, 0, 0, 0, 0, 0, 100, 80, 1, 0, false, 0, 33,
                 70, 1, 33, 70, 1}),
    [](const ::testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

// ---- Row length in elements ----

struct StepCase {
    const char* name;
    int depth, width, expected;  // expected -1: left unchanged
};

void PrintTo(const StepCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " width " << k.width << " expected "
        << k.expected;
}

class WidthStep : public Images, public ::testing::WithParamInterface<StepCase> {};

TEST_P(WidthStep, ElementsPerRow)
{
    const StepCase& c = GetParam();
    // The image has the default alignment of 8 bytes, which pads the rows and makes the step
    // differ from the width.
    VekImage* image = keep(makeImage(c.depth, 1, 0, c.width, 3));
    ASSERT_TRUE(image);
    int step = -1;
    // The result is 1 for the 1-bit image as well, although its step is not written; a caller
    // cannot tell that case from the return value.
    EXPECT_EQ(1, statWidthStepElems(image, &step));
    EXPECT_EQ(c.expected, step);
}

// The expected numbers are padded bytes divided by the element size: 13 values of 16 bits take 26
// bytes, padded to 32, which is 16 elements; 5 floats take 20 bytes, padded to 24, which is 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, WidthStep,
    ::testing::Values(StepCase{"U8", VEK_DEPTH_8U, 13, 16}, StepCase{"S8", VEK_DEPTH_8S, 8, 8},
                      StepCase{"U16", VEK_DEPTH_16U, 13, 16}, StepCase{"S16", VEK_DEPTH_16S, 4, 4},
                      StepCase{"S32", VEK_DEPTH_32S, 3, 4}, StepCase{"F32", VEK_DEPTH_32F, 5, 6},
                      StepCase{"BitLeftAlone", VEK_DEPTH_1U, 100, -1}),
    [](const ::testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

// ---- Combined mask ----

TEST_F(Images, CombineMasksAndsBothMasks)
{
    VekImage* a = keep(makeImage(VEK_DEPTH_8U, 1, 0, 16, 4));
    VekImage* b = keep(makeImage(VEK_DEPTH_8U, 1, 0, 16, 4));
    a->maskROI = makeMask(16, 4);
    b->maskROI = makeMask(16, 4);
    // Each mask has one bit of its own and both share column 9 of row 2, so an OR or a plain copy
    // of either mask would leave an extra bit.
    setBit(a->maskROI, 3, 1);
    setBit(a->maskROI, 9, 2);
    setBit(b->maskROI, 9, 2);
    setBit(b->maskROI, 12, 0);
    int w = 16, h = 4;
    // The returned mask is a new image that belongs to the caller, so it goes to keep like the
    // others.
    VekImage* mask = keep(statCombineMasks(a, b, &w, &h));
    ASSERT_TRUE(mask);
    EXPECT_EQ(VEK_DEPTH_1U, mask->depth);
    EXPECT_EQ(1, mask->nChannels);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 16; ++x) EXPECT_EQ(x == 9 && y == 2, bitAt(mask, x, y)) << x << "," << y;
}

TEST_F(Images, CombineMasksCopiesTheOnlyMaskInTheGivenSize)
{
    VekImage* a = keep(makeImage(VEK_DEPTH_8U, 1, 0, 24, 6));
    VekImage* b = keep(makeImage(VEK_DEPTH_8U, 1, 0, 24, 6));
    b->maskROI = makeMask(24, 6);
    setBit(b->maskROI, 0, 0);
    setBit(b->maskROI, 17, 3);
    setBit(b->maskROI, 20, 5);
    // The size asked for is smaller than the 24 by 6 mask: the bit at (17, 3) is in the last
    // column and row that remain, while the one at (20, 5) falls outside.
    int w = 18, h = 4;
    VekImage* mask = keep(statCombineMasks(a, b, &w, &h));
    ASSERT_TRUE(mask);
    EXPECT_EQ(18, mask->width);
    EXPECT_EQ(4, mask->height);
    EXPECT_EQ(1, bitAt(mask, 0, 0));
    EXPECT_EQ(1, bitAt(mask, 17, 3));
    // The left neighbour of the copied bit must stay clear, which would show a copy shifted by one
    // column.
    EXPECT_EQ(0, bitAt(mask, 16, 3));
}

TEST_F(Images, CombineMasksWithoutMasksIsNull)
{
    VekImage* a = keep(makeImage(VEK_DEPTH_8U, 1, 0, 8, 8));
    VekImage* b = keep(makeImage(VEK_DEPTH_8U, 1, 0, 8, 8));
    int w = 8, h = 8;
    // Without any mask the result is null rather than an empty mask, so callers must test the
    // pointer before use.
    EXPECT_EQ(nullptr, statCombineMasks(a, b, &w, &h));
}

// ---- Descriptions ----

TEST_F(Images, SourceAndDestinationLinesInTheirOrder)
{
    VekImage* src = keep(makeImage(VEK_DEPTH_16S, 3, 0, 40, 30, VEK_DATA_ORDER_PLANE, 4));
    VekImage* dst = keep(makeImage(VEK_DEPTH_32F, 4, 4, 20, 10));
    // The source gets a ROI with a coi, a mask and a ROI on that mask, the destination none of
    // these, so one call covers both wordings of these lines.
    src->roi = vekCreateROI(2, 1, 2, 10, 11);
    src->maskROI = makeMask(40, 30);
    src->maskROI->roi = vekCreateROI(0, 0, 0, 7, 8);
    CaptureStdout();
    statPrintImages(src, dst);
    std::string out = GetCapturedStdout();
    // The whole text is compared, so spaces and line order count. The source names order and
    // alignment before its depth, the destination its depth first.
    EXPECT_EQ(" --\n"
              " dataOrder == Plane\n "
              "align = 4 \n"
              " src->depth=16S\n"
              " width= 40 height=30 nChannels=3 alphaChannel=0 coi=2\n"
              " roi information : xOffset=1 yOffset=2 width=10 height=11\n"
              " src is not tiled image\n"
              " src has maskROI: maskROI->width =40 maskROI->height =30 \n"
              " src->maskROI->roi->width =7 src->maskROI->roi->height =8 \n"
              " --\n"
              " dst->depth=32F\n"
              " dataOrder == Pixel\n "
              "align = 8 \n"
              " width= 20 height=10 nChannels=4 alphaChannel=4\n"
              " roi is absent\n"
              " dst is not tiled image\n"
              " dst->maskROI==NULL \n"
              " -------------------------------------------------\n",
              out);
}

TEST_F(Images, SourceAloneEndsWithTheClosingLine)
{
    VekImage* src = keep(makeImage(VEK_DEPTH_1U, 1, 0, 16, 2));
    CaptureStdout();
    statPrintImages(src, nullptr);
    std::string out = GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find(" src->depth=1U\n"));
    // The separator is followed directly by the closing line, so nothing about a destination
    // stands between them.
    EXPECT_NE(std::string::npos, out.find(" --\n -----"));
}

TEST_F(Images, TemplateWithoutRoiKeepsItsOwnWording)
{
    VekImage* tpl = keep(makeImage(VEK_DEPTH_8S, 1, 0, 9, 7));
    CaptureStdout();
    statPrintTemplate(tpl);
    std::string out = GetCapturedStdout();
    // The exact match also shows that a template gets no line about a mask or tiles, unlike a
    // source or destination.
    EXPECT_EQ(" dataOrder == Pixel\n "
              "align = 8 \n"
              " tpl->depth=8S\n"
              " width= 9 weight=7 nChannels=1 alphaChannel=0\n"
              " roi is absent\n",
              out);
}

TEST_F(Images, TemplateOfOneBitHasNoDepthLine)
{
    VekImage* tpl = keep(makeImage(VEK_DEPTH_1U, 1, 0, 9, 7));
    CaptureStdout();
    statPrintTemplate(tpl);
    std::string out = GetCapturedStdout();
    // A 1-bit source does print its depth, as the test above expects; the template description
    // leaves the line out.
    EXPECT_EQ(std::string::npos, out.find("depth"));
}

}  // namespace

}  // namespace common_statdesc_test
