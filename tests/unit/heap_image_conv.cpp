// Converting test images: the suite's element casts, the library path, and
// the in-place conversions that replace an image.
#include <gtest/gtest.h>

#include <vector>

#include "cm_conv.h"
#include "heap_image_util.h"

namespace heap_image_conv {

namespace {

const int HEAPIMAGECONV_PX = VEK_DATA_ORDER_PIXEL, HEAPIMAGECONV_PL = VEK_DATA_ORDER_PLANE;

/* One row of values in a one-channel image of the depth. */
VekImage* rowImage(int depth, const std::vector<double>& values)
{
    // The width is the number of values and the height is 1. The caller owns the image and has to
    // delete it, or pass it to a conversion that replaces it.
    VekImage* image = newImage(1, 0, depth, HEAPIMAGECONV_PX, 4, (int)values.size(), 1, "GRAY", "G");
    for (size_t x = 0; x < values.size(); x++) tvekSetPixel(image, 0, 0, (int)x, values[x]);
    return image;
}

/* A case's description as its test name. */
template <class Case>
std::string caseName(const ::testing::TestParamInfo<Case>& info)
{
    // gtest needs a name that is unique in its suite and free of blanks, so "16s to 8u wraps"
    // becomes "16s_to_8u_wraps". Two descriptions that differ only in punctuation would clash.
    std::string name = info.param.what;
    // The cast to unsigned char is needed because isalnum is undefined for negative values, which
    // a plain char can have.
    for (char& ch : name)
        if (!isalnum((unsigned char)ch)) ch = '_';
    return name;
}

// One conversion of a row: in holds the source elements and out what the destination must read at
// the same x. useLibrary is passed to tvekConvert, 0 for the suite's own cast and 1 for the
// library. The lists need equal lengths, as the checks run over out.
struct CastCase {
    const char* what;
    int srcDepth, dstDepth, useLibrary;
    std::vector<double> in, out;
};

// gtest finds this function through the namespace of its argument, so it has to stay beside the
// type. Without it, a failing case would be printed as raw bytes.
void PrintTo(const CastCase& k, std::ostream* os)
{
    *os << k.what << " srcDepth " << k.srcDepth << " dstDepth " << k.dstDepth
        << " useLibrary " << k.useLibrary;
}

// Joins the set-up of HeapImageTest with GetParam, which a TEST_P needs.
class Cast : public HeapImageTest, public ::testing::WithParamInterface<CastCase> {};

TEST_P(Cast, GivesTheExpectedElements)
{
    const CastCase& c = GetParam();
    VekImage* src = rowImage(c.srcDepth, c.in);
    // The destination starts as zeros, so a nonzero element expected below can only come from the
    // conversion.
    VekImage* dst = rowImage(c.dstDepth, std::vector<double>(c.in.size(), 0));
    ASSERT_EQ(tvekConvert(src, dst, c.useLibrary), 1);
    for (size_t x = 0; x < c.out.size(); x++) {
        EXPECT_EQ(pixelValue(dst, 0, 0, (int)x), c.out[x]) << "x=" << x;
        // A 32F source has stored its value as a float. 2.4 as a double differs from 2.4 as a
        // float, so the expected value goes through float as well.
        double given = c.srcDepth == VEK_DEPTH_32F ? (double)(float)c.in[x] : c.in[x];
        EXPECT_EQ(pixelValue(src, 0, 0, (int)x), given) << "source changed at x=" << x;
    }
    EXPECT_STREQ(tvekGetErrorText(), "");
    tvekDeleteImage(src);
    tvekDeleteImage(dst);
}

// The figures follow from the elements: 300 wraps to 300 - 256 = 44 and -1 to 255, while 254 is
// even and so gives 0 at 1U. With the library 2.0 becomes 1 although its lowest bit is 0, so that
// path does not take the lowest bit. From 8U to 32F it must keep 17 as 17 and not scale it to a
// range of 0 to 1.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Cast,
    ::testing::Values(
        CastCase{"8u to 1u keeps the lowest bit", VEK_DEPTH_8U, VEK_DEPTH_1U, 0,
                 {0, 1, 254, 255}, {0, 1, 0, 1}},
        CastCase{"1u to 32f by cast", VEK_DEPTH_1U, VEK_DEPTH_32F, 0, {0, 1, 1, 0}, {0, 1, 1, 0}},
        CastCase{"1u to 32f with the library", VEK_DEPTH_1U, VEK_DEPTH_32F, 1, {0, 1, 1, 0},
                 {0, 1, 1, 0}},
        CastCase{"16s to 8u wraps", VEK_DEPTH_16S, VEK_DEPTH_8U, 0, {-1, 256, 300}, {255, 0, 44}},
        CastCase{"32f to 8u rounds half up", VEK_DEPTH_32F, VEK_DEPTH_8U, 0, {2.5, 2.4, -0.7},
                 {3, 2, 0}},
        CastCase{"32f to 1u with the library", VEK_DEPTH_32F, VEK_DEPTH_1U, 1, {0.4, 0.6, 2.0},
                 {0, 1, 1}},
        CastCase{"8u to 32f with the library keeps the values", VEK_DEPTH_8U, VEK_DEPTH_32F, 1,
                 {0, 17, 255}, {0, 17, 255}},
        CastCase{"8u to 16u with the library", VEK_DEPTH_8U, VEK_DEPTH_16U, 1, {0, 17, 255},
                 {0, 17, 255}},
        CastCase{"1u to 8u with the library", VEK_DEPTH_1U, VEK_DEPTH_8U, 1, {1, 0}, {1, 0}}),
    caseName<CastCase>);

TEST_F(HeapImageTest, OneChannelOrderChangeOnlyRelabels)
{
    VekImage* image = rowImage(VEK_DEPTH_8U, {1, 2, 3});
    // Kept to show afterwards that the elements were not moved. With one channel, pixel order and
    // plane order place them alike, so a new label is enough.
    char* data = image->imageData;
    ASSERT_EQ(tvekConvertLayout(&image, HEAPIMAGECONV_PL, image->align), 1);
    EXPECT_EQ(image->dataOrder, HEAPIMAGECONV_PL);
    EXPECT_EQ(image->imageData, data);
    tvekDeleteImage(image);
}

TEST_F(HeapImageTest, ConvertImageKeepsPixelsRoiMaskAndBorders)
{
    VekImage* image = newImage(3, 0, VEK_DEPTH_8U, HEAPIMAGECONV_PX, 8, 13, 5);
    // Each element gets a value of its own: y * 13 + x runs from 0 to 64 and the channels lie 70
    // apart. The largest is 140 + 64 = 204, which still fits 8U, so any element put in the wrong
    // place is noticed.
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 13; x++) tvekSetPixelInt(image, c, y, x, c * 70 + y * 13 + x);
    // The ROI, the mask and the borders hang on the image that is about to be replaced, so the
    // conversion has to carry them over.
    image->roi = vekCreateROI(2, 1, 1, 4, 3);
    image->maskROI = newImage(1, 0, VEK_DEPTH_1U, HEAPIMAGECONV_PX, 8, 13, 5, "", "");
    vekSetBorderMode(image, VEK_BORDER_REFLECT, VEK_SIDE_LEFT, 0);
    vekSetBorderMode(image, VEK_BORDER_CONSTANT, VEK_SIDE_TOP, 9);

    // Depth, order and alignment change in one call. The address of the pointer is passed because
    // the image may be replaced; the old pointer must not be used afterwards.
    ASSERT_EQ(tvekConvertImage(&image, VEK_DEPTH_16U, HEAPIMAGECONV_PL, 4, 1), 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->depth, VEK_DEPTH_16U);
    EXPECT_EQ(image->dataOrder, HEAPIMAGECONV_PL);
    EXPECT_EQ(image->align, 4);
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 13; x++)
                ASSERT_EQ(pixelInt(image, c, y, x), c * 70 + y * 13 + x);
    ASSERT_NE(image->roi, nullptr);
    EXPECT_EQ(image->roi->coi, 2);
    EXPECT_EQ(image->roi->width, 4);
    EXPECT_NE(image->maskROI, nullptr);
    EXPECT_EQ(image->BorderMode[VEK_SIDE_LEFT_INDEX], VEK_BORDER_REFLECT);
    EXPECT_EQ(image->BorderConst[VEK_SIDE_TOP_INDEX], 9);
    EXPECT_STREQ(tvekGetErrorText(), "");
    // The library keeps an error status apart from the suite's error text, so both are checked.
    EXPECT_EQ(vekGetErrStatus(), 0);
    tvekDeleteImage(image);
}

// constants are set before the conversion and expected are read after it, one for each side.
struct BorderCase {
    const char* what;
    int srcDepth, dstDepth, dataOrder;
    int constants[4], expected[4];
};

void PrintTo(const BorderCase& k, std::ostream* os)
{
    *os << k.what << " srcDepth " << k.srcDepth << " dstDepth " << k.dstDepth;
}

class ConvertBorders : public HeapImageTest, public ::testing::WithParamInterface<BorderCase> {};

// Sides in the order of BorderConst: top, bottom, left, right.
TEST_P(ConvertBorders, KeepTheConstantsTheSourceDepthRead)
{
    const BorderCase& c = GetParam();
    // The elements do not matter here; 0 and 1 fit every depth in the table, 1U included.
    VekImage* image = rowImage(c.srcDepth, {0, 1, 0, 1});
    // vekSetBorderMode takes the side as a bit, while BorderConst is indexed by number: side 2,
    // the left, becomes 1 << 2 = 4.
    for (int side = 0; side < 4; side++)
        vekSetBorderMode(image, VEK_BORDER_CONSTANT, 1 << side, c.constants[side]);
    ASSERT_EQ(tvekConvertImage(&image, c.dstDepth, c.dataOrder, 4, 1), 1);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->depth, c.dstDepth);
    for (int side = 0; side < 4; side++) {
        EXPECT_EQ(image->BorderMode[side], VEK_BORDER_CONSTANT) << "side " << side;
        EXPECT_EQ(image->BorderConst[side], c.expected[side]) << "side " << side;
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    tvekDeleteImage(image);
}

// A constant is first read as the source depth would read it. 200 as a signed byte is 200 - 256 =
// -56, 40000 as a signed half is 40000 - 65536 = -25536, and 300 in 8U is 44. At 1U the odd 63 and
// 127 give 1 and the even 200 gives 0. In the last case the depth stays, so 200 must stay too.
INSTANTIATE_TEST_SUITE_P(
    Depths, ConvertBorders,
    ::testing::Values(
        BorderCase{"8s to 16s takes the signed low byte", VEK_DEPTH_8S, VEK_DEPTH_16S,
                   HEAPIMAGECONV_PX, {0, 63, 100, 200}, {0, 63, 100, -56}},
        BorderCase{"1u to 8u takes the lowest bit", VEK_DEPTH_1U, VEK_DEPTH_8U, HEAPIMAGECONV_PX,
                   {0, 63, 127, 200}, {0, 1, 1, 0}},
        BorderCase{"8u to 16u keeps what 8u reads", VEK_DEPTH_8U, VEK_DEPTH_16U,
                   HEAPIMAGECONV_PX, {0, 200, 255, 300}, {0, 200, 255, 44}},
        BorderCase{"16s to 32s takes the signed low half", VEK_DEPTH_16S, VEK_DEPTH_32S,
                   HEAPIMAGECONV_PX, {-5, 200, 40000, 32767}, {-5, 200, -25536, 32767}},
        BorderCase{"a kept depth keeps the constants", VEK_DEPTH_8S, VEK_DEPTH_8S,
                   HEAPIMAGECONV_PL, {0, 63, 127, 200}, {0, 63, 127, 200}}),
    caseName<BorderCase>);

TEST_F(HeapImageTest, ConvertImageKeepsABorderModeAndConvertsItsConstant)
{
    VekImage* image = rowImage(VEK_DEPTH_8S, {1, 2, 3});
    // The left side replicates, so its constant has no effect on the border, yet it has to be
    // converted like the one on the right.
    vekSetBorderMode(image, VEK_BORDER_REPLICATE, VEK_SIDE_LEFT, 200);
    vekSetBorderMode(image, VEK_BORDER_CONSTANT, VEK_SIDE_RIGHT, 200);
    ASSERT_EQ(tvekConvertImage(&image, VEK_DEPTH_16S, HEAPIMAGECONV_PX, 4, 1), 1);
    EXPECT_EQ(image->BorderMode[VEK_SIDE_LEFT_INDEX], VEK_BORDER_REPLICATE);
    EXPECT_EQ(image->BorderConst[VEK_SIDE_LEFT_INDEX], -56);
    EXPECT_EQ(image->BorderMode[VEK_SIDE_RIGHT_INDEX], VEK_BORDER_CONSTANT);
    EXPECT_EQ(image->BorderConst[VEK_SIDE_RIGHT_INDEX], -56);
    tvekDeleteImage(image);
}

TEST_F(HeapImageTest, ConvertLayoutMovesEveryRowToItsNewAlignment)
{
    // A row has 7 pixels of 3 floats, 84 bytes. That needs no padding at alignment 4 but grows to
    // 96 at 32, so every row after the first has to move.
    VekImage* image = newImage(3, 0, VEK_DEPTH_32F, HEAPIMAGECONV_PX, 4, 7, 3);
    // Quarters and eighths are exact in binary, so the values can be compared with EQ after the
    // trip through float.
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 7; x++) tvekSetPixel(image, c, y, x, c + y * 0.25 + x * 0.125);
    ASSERT_EQ(tvekConvertLayout(&image, HEAPIMAGECONV_PX, 32), 1);
    EXPECT_EQ(image->widthStep % 32, 0);
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 7; x++)
                ASSERT_EQ(pixelValue(image, c, y, x), c + y * 0.25 + x * 0.125);
    tvekDeleteImage(image);
}

TEST_F(HeapImageTest, ConvertImageRefusesATiledImageAndDeletesIt)
{
    VekImage* plain = newImage(1, 0, VEK_DEPTH_8U, HEAPIMAGECONV_PX, 8, 16, 16, "GRAY", "G");
    // The 16 by 16 image is cut into tiles of 8 by 8, which leaves the new image without
    // imageData. The conversion needs that pointer.
    VekImage* tiled = tvekCreateTiledImage(plain, nullptr, 8, 8);
    ASSERT_NE(tiled, nullptr);
    EXPECT_EQ(tvekConvertImage(&tiled, VEK_DEPTH_8U, HEAPIMAGECONV_PX, 8, 0), 0);
    // A refusal also deletes the image and sets the caller's pointer to null, so there is nothing
    // left to delete and the old pointer must not be kept elsewhere.
    EXPECT_EQ(tiled, nullptr);
    EXPECT_STREQ(tvekGetErrorText(), "tvekConvertImage: image->imageData = NULL");
    EXPECT_EQ(tstErrStatus, -105);
    // The tiled image did not take plain over, so it is still the test's to delete.
    tvekDeleteImage(plain);
    // A pointer to a null image and a null address both have to give 0 without being followed
    // further.
    VekImage* none = nullptr;
    EXPECT_EQ(tvekConvertImage(&none, VEK_DEPTH_8U, HEAPIMAGECONV_PX, 8, 0), 0);
    EXPECT_EQ(tvekConvertImage(nullptr, VEK_DEPTH_8U, HEAPIMAGECONV_PX, 8, 0), 0);
}

}  // namespace

}  // namespace heap_image_conv
