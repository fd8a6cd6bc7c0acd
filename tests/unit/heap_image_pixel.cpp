// Element access by depth, ROI origins and the extents several images
// share.
#include <gtest/gtest.h>

#include <limits.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "heap_image_util.h"

namespace heap_image_pixel {

namespace {

// Checks how single elements are stored, read back and addressed, and which rectangle several
// images have in common. The table-driven part writes one element with tvekSetPixel, reads it as
// an int and as a double, then scans the raw data to see where it landed. The remaining tests
// cover refused positions, the origin of a ROI, and the common channel count and size under ROIs,
// alpha channels and masks. The last part tests the clipping arithmetic alone, with numbers at the
// ends of the int range.
const int HEAPIMAGEPIXEL_PX = VEK_DATA_ORDER_PIXEL, HEAPIMAGEPIXEL_PL = VEK_DATA_ORDER_PLANE;

struct ElementCase {
    const char* what;
    int depth, nChannels, order;
    int channel, y, x;
    double stored;       // given to tvekSetPixel
    int bits;            // what tvekGetPixelInt gives back
    double value;        // what tvekGetPixel gives back
    size_t byte;         // where the element starts in the data
};

// Prints the inputs and expectations of a failing case as text; GoogleTest would otherwise show
// the bytes of the struct.
void PrintTo(const ElementCase& k, std::ostream* os)
{
    *os << k.what << " depth " << k.depth << " nChannels " << k.nChannels << " order "
        << k.order << " channel " << k.channel << " y " << k.y << " x " << k.x
        << " stored " << k.stored << " bits " << k.bits << " value " << k.value
        << " byte " << k.byte;
}

class Element : public HeapImageTest, public ::testing::WithParamInterface<ElementCase> {};

TEST_P(Element, IsStoredWithoutSaturationAndReadBack)
{
    const ElementCase& c = GetParam();
    VekImage* image = newImage(c.nChannels, 0, c.depth, c.order, 4, 9, 5);
    ASSERT_NE(image, nullptr);
    ASSERT_EQ(tvekSetPixel(image, c.channel, c.y, c.x, c.stored), 1);
    EXPECT_EQ(pixelInt(image, c.channel, c.y, c.x), c.bits);
    EXPECT_EQ(pixelValue(image, c.channel, c.y, c.x), c.value);
    // The element lies where the layout puts it, and only there.
    const unsigned char* data = (const unsigned char*)image->imageData;
    // The element is located by its nonzero bytes, so the rest of the data must be zero before the
    // store. SIZE_MAX means that no nonzero byte has been met yet.
    size_t nonZero = 0, first = SIZE_MAX;
    for (int i = 0; i < image->imageSize; i++)
        if (data[i]) {
            nonZero++;
            if (first == SIZE_MAX) first = i;
        }
    // An element of value 0 leaves no byte to find, so its position can't be checked.
    if (c.bits != 0) {
        EXPECT_EQ(first, c.byte);
    }
    // The widest elements tested take 4 bytes; more nonzero bytes than that would mean a write
    // beyond the element.
    EXPECT_LE(nonZero, 4u);
    tvekDeleteImage(image);
}

// Rows are padded to 4 bytes, so 9 one-byte elements take 12. In plane order, channel 2, row 1,
// column 1 lies at (2 * 5 + 1) * 12 + 1. Integers keep their low bits: 300.7 becomes 300, then 300
// - 256 = 44, and 40000 becomes 40000 - 65536 = -25536. The float 0.5 has only its top byte
// nonzero, which is at offset 3 on a little-endian machine. NaN becomes the smallest integer,
// whose low byte is 0.
INSTANTIATE_TEST_SUITE_P(
    Depths, Element,
    ::testing::Values(
        ElementCase{"8u low byte of 300.7", VEK_DEPTH_8U, 1, HEAPIMAGEPIXEL_PX, 0, 1, 2, 300.7, 44, 44, 12 + 2},
        ElementCase{"8u pixel order channel", VEK_DEPTH_8U, 3, HEAPIMAGEPIXEL_PX, 2, 0, 1, 200, 200, 200, 5},
        ElementCase{"8u plane order channel", VEK_DEPTH_8U, 3, HEAPIMAGEPIXEL_PL, 2, 1, 1, 7, 7, 7, 11 * 12 + 1},
        ElementCase{"8s", VEK_DEPTH_8S, 1, HEAPIMAGEPIXEL_PX, 0, 0, 0, 200, -56, -56, 0},
        ElementCase{"16u of -1", VEK_DEPTH_16U, 1, HEAPIMAGEPIXEL_PX, 0, 0, 3, -1, 65535, 65535, 6},
        ElementCase{"16s of 40000", VEK_DEPTH_16S, 1, HEAPIMAGEPIXEL_PX, 0, 0, 0, 40000, -25536, -25536, 0},
        ElementCase{"32s truncated toward zero", VEK_DEPTH_32S, 1, HEAPIMAGEPIXEL_PX, 0, 0, 0, -7.9, -7, -7, 0},
        ElementCase{"32f value and bits", VEK_DEPTH_32F, 1, HEAPIMAGEPIXEL_PX, 0, 0, 0, 0.5, 0x3F000000, 0.5, 3},
        ElementCase{"1u most significant bit first", VEK_DEPTH_1U, 1, HEAPIMAGEPIXEL_PX, 0, 1, 8, 3, 1, 1, 4 + 1},
        ElementCase{"NaN counts as the smallest integer", VEK_DEPTH_8U, 1, HEAPIMAGEPIXEL_PX, 0, 0, 0, NAN, 0,
                    0, 0}),
    [](const ::testing::TestParamInfo<ElementCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

TEST_F(HeapImageTest, PositionsOutsideTheImageAreRefused)
{
    VekImage* image = newImage(3, 0, VEK_DEPTH_8U, HEAPIMAGEPIXEL_PX, 4, 9, 5);
    // Starts nonzero to show that a refused read sets the output to 0 instead of leaving it alone.
    int v = 99;
    EXPECT_EQ(tvekGetPixelInt(image, 0, 0, 9, &v), 0);   // x equal to the width
    EXPECT_EQ(v, 0);
    EXPECT_EQ(tvekGetPixelInt(image, 0, 5, 0, &v), 0);
    EXPECT_EQ(tvekGetPixelInt(image, 0, -1, 0, &v), 0);
    EXPECT_EQ(tvekSetPixelInt(image, 0, 0, -1, 1), 0);
    // A channel past the image would address memory past its data.
    EXPECT_EQ(tvekGetPixelInt(image, 3, 0, 0, &v), 0);
    EXPECT_EQ(tvekSetPixel(image, -1, 0, 0, 1.0), 0);
    tvekDeleteImage(image);
}

TEST_F(HeapImageTest, RoiOriginIsThatOfTheRoi)
{
    VekImage* image = newImage(3, 0, VEK_DEPTH_8U, HEAPIMAGEPIXEL_PX, 4, 100, 50);
    // The starting values of -1 show that an image without a ROI still has its origin written, as
    // 0, 0, 0.
    int c = -1, y = -1, x = -1;
    EXPECT_EQ(tvekRoiOrigin(&c, &y, &x, image), 1);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(x, 0);
    // The channel of interest counts from 1 while the returned channel counts from 0, so 2 comes
    // back as 1.
    image->roi = vekCreateROI(2, 7, 4, 10, 10);
    EXPECT_EQ(tvekRoiOrigin(&c, &y, &x, image), 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(y, 4);
    EXPECT_EQ(x, 7);
    // Outputs that are not wanted may be null, and a null image has its origin at 0.
    EXPECT_EQ(tvekRoiOrigin(nullptr, nullptr, &x, nullptr), 1);
    EXPECT_EQ(x, 0);
    tvekDeleteImage(image);
}

TEST_F(HeapImageTest, CommonRoiCutsRoisToTheirImages)
{
    VekImage* a = newImage(3, 0, VEK_DEPTH_8U, HEAPIMAGEPIXEL_PX, 4, 100, 50);
    VekImage* b = newImage(3, 0, VEK_DEPTH_8U, HEAPIMAGEPIXEL_PX, 4, 100, 50);
    // Reaches past the right and bottom edges: 100 - 90 and 50 - 40 leave 10 x 10, which is
    // smaller than the whole of b.
    a->roi = vekCreateROI(0, 90, 40, 30, 30);
    int c, h, w;
    EXPECT_EQ(tvekCommonRoi(&c, &h, &w, 2, a, b), 1);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(w, 10);
    // Channel 3 alone counts as one channel against the three of a, so the call fails with a count
    // of -1. The width is still filled in, as the smaller of 10 and 5.
    b->roi = vekCreateROI(3, 0, 0, 5, 50);
    EXPECT_EQ(tvekCommonRoi(&c, &h, &w, 2, a, b), 0);   // 3 channels against a coi
    EXPECT_EQ(c, -1);
    EXPECT_EQ(w, 5);
    tvekDeleteImage(a);
    tvekDeleteImage(b);
}

TEST_F(HeapImageTest, CommonExtentCountsChannelsWithoutAlphaAndCutsToMasks)
{
    VekImage* rgb = newImage(3, 0, VEK_DEPTH_8U, HEAPIMAGEPIXEL_PX, 4, 20, 10);
    VekImage* gray = newImage(1, 0, VEK_DEPTH_8U, HEAPIMAGEPIXEL_PX, 4, 20, 10, "GRAY", "G");
    VekImage* rgba = newImage(4, 4, VEK_DEPTH_8U, HEAPIMAGEPIXEL_PX, 4, 20, 10, "RGBA", "BGRA");
    int c, h, w;
    EXPECT_EQ(tvekCommonRoi(&c, &h, &w, 2, rgb, gray), 0);
    EXPECT_EQ(c, -1);
    // Unlike tvekCommonRoi, differing channel counts are no failure here; the smaller one is
    // returned. The fourth argument says whether alpha counts, and the fifth gives the number of
    // images that follow.
    EXPECT_EQ(tvekCommonExtent(&c, &h, &w, 0, 2, rgb, gray), 1);
    EXPECT_EQ(c, 1);
    EXPECT_EQ(tvekCommonExtent(&c, &h, &w, 0, 2, rgb, rgba), 1);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(tvekCommonExtent(&c, &h, &w, 1, 1, rgba), 1);
    EXPECT_EQ(c, 4);
    // The 12 x 6 mask is smaller than the 20 x 10 images and so sets the common size, although
    // only one of the two images has it.
    rgb->maskROI = newImage(1, 0, VEK_DEPTH_1U, HEAPIMAGEPIXEL_PX, 8, 12, 6, "", "");
    EXPECT_EQ(tvekCommonExtent(&c, &h, &w, 0, 2, rgb, rgba), 1);
    EXPECT_EQ(h, 6);
    EXPECT_EQ(w, 12);

    int y, x;
    // The alpha channel was given as 4, counted from 1, and its origin is channel 3, counted from
    // 0.
    EXPECT_EQ(tvekAlphaRoiOrigin(&c, &y, &x, rgba), 1);
    EXPECT_EQ(c, 3);
    EXPECT_EQ(tvekCommonAlphaExtent(&c, &h, &w, 1, rgba), 1);
    EXPECT_EQ(h, 10);
    EXPECT_EQ(tvekAlphaRoiOrigin(&c, &y, &x, rgb), 0);   // no alpha channel
    // With a channel of interest set, the alpha extent is refused and the height is reported as 0.
    rgba->roi = vekCreateROI(2, 1, 1, 5, 5);
    EXPECT_EQ(tvekCommonAlphaExtent(&c, &h, &w, 1, rgba), 0);   // a coi
    EXPECT_EQ(h, 0);
    tvekDeleteImage(rgb);
    tvekDeleteImage(gray);
    tvekDeleteImage(rgba);
}

struct Clip {
    int offset, length, extent, expected;
};

// Needs no image, only integers, hence the plain GoogleTest base without the image fixture.
class ClipLength : public ::testing::TestWithParam<Clip> {};

TEST_P(ClipLength, CutsWhereTheSpanRunsPastTheExtentWithoutWrapping)
{
    const Clip& k = GetParam();
    EXPECT_EQ(k.expected, tvekClipLength(k.offset, k.length, k.extent));
}

// The result is the smaller of length and extent - offset: 200 + 161 passes 265, so 65 remain. An
// offset beyond the extent gives a negative number, not 0, so a caller must test for that. With
// offset INT_MIN the difference itself does not fit an int, and the length must come back uncut.
INSTANTIATE_TEST_SUITE_P(
    Spans, ClipLength,
    ::testing::Values(Clip{21, 161, 265, 161}, Clip{200, 161, 265, 65},
                      Clip{100, INT_MAX, 265, 165}, Clip{INT_MAX, INT_MAX, 265, 265 - INT_MAX},
                      Clip{-10, 1000, 100, 110}, Clip{INT_MIN, INT_MAX, 100, INT_MAX},
                      Clip{INT_MIN, 5, 100, 5}));

}  // namespace

}  // namespace heap_image_pixel
