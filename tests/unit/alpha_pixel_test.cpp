// Pixel access by depth, fills, channel copies and the image comparison
// that the compositing tests build on.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "alpha_util.h"
#include "pixelaccess.h"
#include "vek.h"

namespace alpha_pixel_test {

namespace {

// Checks the px helpers by writing pixels into zero-filled images and looking at what comes back,
// through the helpers themselves or as raw bytes and printed text. The table-driven tests share
// one shape: a case struct, a PrintTo for it, a fixture derived from this one, a TEST_P body and
// the list of cases. The tests of fills, views, copies and comparisons rest on the single reads
// and writes tested first, since they set up pixels or judge results through pxSetValue and
// pxGetValue. ROIs are locals that an image merely points at, so each must outlive the calls that
// use it.
class PixelTest : public AlphaImageTest {
protected:
    // Zero-filled, so that what a helper leaves alone reads 0.
    VekImage* image(int nChannels, int depth, int width, int height,
                    int order = VEK_DATA_ORDER_PIXEL, int align = VEK_ALIGN_QWORD)
    {
        // The 0 is the alpha channel number: no channel is marked as alpha here, not even in the
        // four-channel images.
        return zeroImage(nChannels, 0, depth, width, height, order, align);
    }
};

// ---- Values by depth -----------------------------------------------------

struct StoreCase {
    // Becomes the suffix of the gtest test name, so it must be unique within its table and made of
    // letters, digits and underscores.
    const char* name;
    // `stored` may lie outside the range of the depth; `read` is what must come back after
    // saturation.
    int depth, stored, read;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of StoreCase.
// Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const StoreCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " stored " << k.stored << " read " << k.read;
}

class Store : public PixelTest, public ::testing::WithParamInterface<StoreCase> {};

TEST_P(Store, SaturatesToTheDepthAndReadsBack)
{
    const StoreCase& c = GetParam();
    // A 4 by 2 image gives pixel (2, 1) a neighbour on either side and one above, which are read
    // below. Coordinates count from 0, channels from 1.
    VekImage* img = image(1, c.depth, 4, 2);
    pxSetValue(img, 2, 1, 1, c.stored);
    EXPECT_EQ(pxGetValue(img, 2, 1, 1), c.read);
    // Nothing else was touched.
    EXPECT_EQ(pxGetValue(img, 1, 1, 1), 0);
    // In the 1-bit cases both neighbours share a byte with the written pixel, so a store that set
    // the whole byte would show up here.
    EXPECT_EQ(pxGetValue(img, 3, 1, 1), 0);
    EXPECT_EQ(pxGetValue(img, 2, 0, 1), 0);
}

// The out-of-range cases sit on both sides of each integer range narrower than 32 bits. A bit
// saturates too and does not follow truth: 5 stores 1, but -3 stores 0 although it is non-zero.
// With 32F a stored 5 reads back as 0, so float images cannot be filled or checked through these
// two helpers.
INSTANTIATE_TEST_SUITE_P(
    Depths, Store,
    ::testing::Values(StoreCase{"bit_set", VEK_DEPTH_1U, 5, 1},
                      StoreCase{"bit_cleared", VEK_DEPTH_1U, -3, 0},
                      StoreCase{"u8_high", VEK_DEPTH_8U, 300, 255},
                      StoreCase{"u8_low", VEK_DEPTH_8U, -5, 0},
                      StoreCase{"s8_low", VEK_DEPTH_8S, -200, -128},
                      StoreCase{"s8_high", VEK_DEPTH_8S, 200, 127},
                      StoreCase{"s8_negative", VEK_DEPTH_8S, -7, -7},
                      StoreCase{"u16_low", VEK_DEPTH_16U, -1, 0},
                      StoreCase{"u16_high", VEK_DEPTH_16U, 70000, 65535},
                      StoreCase{"u16_top", VEK_DEPTH_16U, 65535, 65535},
                      StoreCase{"s16_high", VEK_DEPTH_16S, 40000, 32767},
                      StoreCase{"s16_low", VEK_DEPTH_16S, -40000, -32768},
                      StoreCase{"s32_asis", VEK_DEPTH_32S, -2000000000, -2000000000},
                      StoreCase{"f32_never", VEK_DEPTH_32F, 5, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PixelTest, BitsAreTakenMostSignificantFirst)
{
    // Pixel x lies in byte x / 8 under the mask 0x80 >> (x % 8). So x 0 gives 0x80 in byte 0, x 9
    // gives 0x40 in byte 1, and x 7 gives 0x01 in the first byte of its row.
    VekImage* img = image(1, VEK_DEPTH_1U, 16, 2);
    pxSetValue(img, 0, 0, 1, 1);
    pxSetValue(img, 9, 0, 1, 1);
    pxSetValue(img, 7, 1, 1, 1);
    // The cast keeps the comparison unsigned: as a signed char the byte 0x80 would be -128 and not
    // equal 0x80.
    EXPECT_EQ((unsigned char)img->imageData[0], 0x80);
    EXPECT_EQ((unsigned char)img->imageData[1], 0x40);
    EXPECT_EQ((unsigned char)img->imageData[img->widthStep], 0x01);
    // Storing 0 has to clear the bit, not leave it; it was the one bit set in this byte, so the
    // byte returns to 0.
    pxSetValue(img, 0, 0, 1, 0);
    EXPECT_EQ((unsigned char)img->imageData[0], 0x00);
}

struct IndexCase {
    const char* name;
    int depth, order, nChannels, width, height;
    int x, y, channel;
    // For 1-bit images the element is a bit, for 16-bit images a two-byte value, so this is not a
    // byte offset in general.
    int expected;  // in elements of the depth
};

void PrintTo(const IndexCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " nChannels "
        << k.nChannels << " width " << k.width << " height " << k.height << " x " << k.x
        << " y " << k.y << " channel " << k.channel << " expected " << k.expected;
}

class Index : public PixelTest, public ::testing::WithParamInterface<IndexCase> {};

TEST_P(Index, FollowsTheLayout)
{
    const IndexCase& c = GetParam();
    // Rows are padded to the default quadword alignment: 200 one-bit pixels take 25 bytes, which
    // round up to 32. The other two cases fill 32 bytes exactly, as 4 pixels of 4 channels of 2
    // bytes and as 32 single bytes.
    VekImage* img = image(c.nChannels, c.depth, c.width, c.height, c.order);
    // Every case's rows are 32 bytes, so that its index can be checked by
    // hand.
    ASSERT_EQ(img->widthStep, 32);
    EXPECT_EQ(pxPixelIndex(img, c.x, c.y, c.channel), c.expected);
}

// Worked through: pixel16 is 2 * 4 + 3 - 1 + 1 * 16 = 26. In plane8, channel 3 starts after two
// whole planes, 2 * 3 * 32 = 192, and row 2, column 5 adds 64 + 5, giving 261. The bit case is 9 +
// 1 * 256 = 265.
INSTANTIATE_TEST_SUITE_P(
    Layouts, Index,
    ::testing::Values(
        // 16u pixel order: step 16 elements, x * 4 + channel - 1 + y * 16.
        IndexCase{"pixel16", VEK_DEPTH_16U, VEK_DATA_ORDER_PIXEL, 4, 4, 3, 2, 1, 3, 26},
        // 8u plane order, one channel 32 bytes wide: planes of 3 rows.
        IndexCase{"plane8", VEK_DEPTH_8U, VEK_DATA_ORDER_PLANE, 4, 32, 3, 5, 2, 3, 5 + 2 * 3 * 32 + 2 * 32},
        // 1u: a bit index, 256 bits per row.
        IndexCase{"bit", VEK_DEPTH_1U, VEK_DATA_ORDER_PIXEL, 1, 200, 2, 9, 1, 1, 265}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PixelTest, RoiFormsCountFromTheRoiOrigin)
{
    VekImage* img = image(3, VEK_DEPTH_8U, 6, 4);
    // The fields are channel of interest, x offset, y offset, width and height; a channel of
    // interest of 0 selects none. ROI position (1, 1) is therefore image position (1 + 2, 1 + 1) =
    // (3, 2).
    VekROI roi = {0, 2, 1, 3, 2};
    img->roi = &roi;
    pxSetRoiValue(img, 1, 1, 2, 77);
    // pxGetValue counts from the image origin even while a ROI is set, which is what makes it an
    // independent check of the ROI forms.
    EXPECT_EQ(pxGetValue(img, 3, 2, 2), 77);
    EXPECT_EQ(pxGetRoiValue(img, 1, 1, 2), 77);
}

// ---- Regions --------------------------------------------------------------

struct ClipCase {
    const char* name;
    int width, height;  // the image
    // When false the test passes a null ROI and `roi` is ignored, which stands for the whole
    // image.
    bool hasRoi;
    VekROI roi;
    // The size the caller asks for, then the size that must be left after clipping.
    int inWidth, inHeight, outWidth, outHeight;
};

void PrintTo(const ClipCase& k, std::ostream* os)
{
    *os << k.name << " image " << k.width << "x" << k.height;
    if (k.hasRoi)
        *os << " roi " << k.roi.coi << ":" << k.roi.xOffset << "," << k.roi.yOffset << " "
            << k.roi.width << "x" << k.roi.height;
    *os << " in " << k.inWidth << "x" << k.inHeight << " out " << k.outWidth << "x" << k.outHeight;
}

class Clip : public PixelTest, public ::testing::WithParamInterface<ClipCase> {};

TEST_P(Clip, LimitsToTheRegionAndTheCallersSize)
{
    const ClipCase& c = GetParam();
    VekImage* img = image(1, VEK_DEPTH_8U, c.width, c.height);
    int w = c.inWidth, h = c.inHeight;
    // w and h work both ways: they bring in the caller's limits and are overwritten with the
    // clipped size.
    pxClipRoiSize(img, c.hasRoi ? &c.roi : nullptr, &w, &h);
    EXPECT_EQ(w, c.outWidth);
    EXPECT_EQ(h, c.outHeight);
}

// A caller size of 100 is larger than the images and so limits nothing. Width and height are
// clipped separately: past_right leaves 7 - 2 = 5 columns and all 3 rows, and outside, starting at
// column 9 of 7, gives width 0 rather than -2 but keeps height 3. A negative caller size also
// becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Regions, Clip,
    ::testing::Values(ClipCase{"no_roi", 7, 3, false, {}, 100, 100, 7, 3},
                      ClipCase{"caller_smaller", 7, 3, false, {}, 5, 2, 5, 2},
                      ClipCase{"inside", 7, 3, true, {0, 1, 1, 4, 1}, 100, 100, 4, 1},
                      ClipCase{"past_right", 7, 3, true, {0, 2, 0, 7, 3}, 100, 100, 5, 3},
                      ClipCase{"past_bottom", 7, 3, true, {0, 0, 2, 7, 3}, 100, 100, 7, 1},
                      ClipCase{"outside", 7, 3, true, {0, 9, 0, 7, 3}, 100, 100, 0, 3},
                      ClipCase{"negative_in", 7, 3, false, {}, -4, 2, 0, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Fills ------------------------------------------------------------------

TEST_F(PixelTest, BilinearFillBlendsTheCorners)
{
    VekImage* img = image(1, VEK_DEPTH_8U, 3, 3);
    // The corners are passed as top left, top right, bottom left, bottom right. The factor of uv
    // is 0 - 100 - 200 + 50 = -250, so the centre is 50 + 100 - 62.5 = 87.5, cut to 87.
    pxFillBilinear(img, 0, 100, 200, 50);
    // u, v in 0, 0.5, 1: tl + trunc(100u + 200v - 250uv).
    const int expected[3][3] = {{0, 50, 100}, {100, 87, 75}, {200, 125, 50}};
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 3; x++)
            EXPECT_EQ(pxGetValue(img, x, y, 1), expected[y][x]) << x << "," << y;
}

TEST_F(PixelTest, BilinearFillOfOneColumnUsesTheLeftCorners)
{
    VekImage* img = image(1, VEK_DEPTH_16U, 1, 3);
    // With one column x / (width - 1) has no value, so the right corners must drop out; 999 would
    // be visible in the result if either were blended in. Down the column v is 0, 0.5 and 1.
    pxFillBilinear(img, 10, 999, 30, 999);
    EXPECT_EQ(pxGetValue(img, 0, 0, 1), 10);
    EXPECT_EQ(pxGetValue(img, 0, 1, 1), 20);
    EXPECT_EQ(pxGetValue(img, 0, 2, 1), 30);
}

TEST_F(PixelTest, BilinearFillOfOnePixelStoresTopLeft)
{
    VekImage* img = image(1, VEK_DEPTH_8U, 1, 1);
    // Here neither direction has a step to divide by, and the other three corners must be ignored.
    pxFillBilinear(img, 42, 1, 2, 3);
    EXPECT_EQ(pxGetValue(img, 0, 0, 1), 42);
}

TEST_F(PixelTest, FillUnderChannelOfInterestWritesThatChannelInsideTheRoi)
{
    VekImage* img = image(3, VEK_DEPTH_8U, 4, 3, VEK_DATA_ORDER_PLANE);
    VekROI roi = {2, 1, 1, 5, 5};  // reaches past the image
    img->roi = &roi;
    // The ROI asks for 5 by 5 from (1, 1), but the 4 by 3 image leaves columns 1 to 3 and rows 1
    // to 2. The loops below read every element, so a write outside that area or in another plane
    // is caught.
    pxFillConstant(img, 9);
    for (int c = 1; c <= 3; c++)
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 4; x++)
                EXPECT_EQ(pxGetValue(img, x, y, c), c == 2 && x >= 1 && y >= 1 ? 9 : 0)
                    << x << "," << y << "," << c;
}

TEST_F(PixelTest, ChannelFillsLeaveTheOtherChannels)
{
    VekImage* img = image(4, VEK_DEPTH_16U, 3, 2);
    pxFillChannelConstant(img, 3, 500);
    // Equal left corners and equal right corners make a purely horizontal ramp: 0, 10, 20 over
    // three columns, the same in both rows.
    pxFillChannelBilinear(img, 1, 0, 20, 0, 20);
    // The image came in without a ROI and must go out without one, even if a fill selects its
    // channel through a temporary ROI.
    EXPECT_EQ(img->roi, nullptr);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
            EXPECT_EQ(pxGetValue(img, x, y, 1), 10 * x);
            EXPECT_EQ(pxGetValue(img, x, y, 2), 0);
            EXPECT_EQ(pxGetValue(img, x, y, 3), 500);
            EXPECT_EQ(pxGetValue(img, x, y, 4), 0);
        }
}

TEST_F(PixelTest, FractionsAndGradientsScaleByTheDepthMaximum)
{
    VekImage* img8 = image(3, VEK_DEPTH_8U, 2, 2);
    const double fractions[3] = {0.8, 0.0, 1.0};
    pxFillByFractions(img8, fractions);
    // 0.8 * 255 = 204; the fractions are given per channel, channel 1 first.
    EXPECT_EQ(pxGetValue(img8, 1, 1, 1), 204);
    EXPECT_EQ(pxGetValue(img8, 1, 1, 2), 0);
    EXPECT_EQ(pxGetValue(img8, 1, 1, 3), 255);

    VekImage* img16 = image(1, VEK_DEPTH_16U, 2, 1);
    const double tl[1] = {0.5}, tr[1] = {1.0}, bl[1] = {0.0}, br[1] = {0.0};
    pxFillByGradients(img16, tl, tr, bl, br);
    // 0.5 * 65535 = 32767.5 is cut, not rounded. The image has a single row, so the bottom corners
    // of 0 have no effect.
    EXPECT_EQ(pxGetValue(img16, 0, 0, 1), 32767);
    EXPECT_EQ(pxGetValue(img16, 1, 0, 1), 65535);
}

// ---- Views, images, copies ------------------------------------------------------

TEST_F(PixelTest, ViewSharesTheDataWithItsOwnRoi)
{
    VekImage* img = image(3, VEK_DEPTH_8U, 4, 4);
    VekROI roi = {1, 1, 1, 2, 2};
    VekImage* view = pxRoiView(img, &roi);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->imageData, img->imageData);
    // The view keeps the caller's pointer, not a copy, so `roi` must live as long as the view is
    // used.
    EXPECT_EQ(view->roi, &roi);
    EXPECT_EQ(img->roi, nullptr);
    pxSetRoiValue(view, 0, 0, 1, 5);
    EXPECT_EQ(pxGetValue(img, 1, 1, 1), 5);
    // Frees the header alone: the pixels belong to img, and the read that follows shows they are
    // still there.
    vekDeallocateHeader(view);
    EXPECT_EQ(pxGetValue(img, 1, 1, 1), 5);
}

TEST_F(PixelTest, ColorImagesTakeTheirNamesAndAlphaFromTheChannelCount)
{
    VekImage* rgb = pxCreateColorImage(3, VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL,
                                       VEK_ORIGIN_BL, VEK_ALIGN_DWORD, 5, 2);
    VekImage* rgba = pxCreateColorImage(4, VEK_DEPTH_16U, VEK_DATA_ORDER_PLANE,
                                        VEK_ORIGIN_TL, VEK_ALIGN_QWORD, 5, 2);
    ASSERT_NE(rgb, nullptr);
    ASSERT_NE(rgba, nullptr);
    // The null checks come first, so that no null pointer gets into the fixture's list.
    made.push_back(rgb);
    made.push_back(rgba);
    EXPECT_EQ(rgb->alphaChannel, 0);
    // The explicit length avoids relying on a terminating zero, which a name that fills its field
    // would not have.
    EXPECT_EQ(std::string(rgb->colorModel, 3), "RGB");
    EXPECT_EQ(std::string(rgb->channelSeq, 3), "BGR");
    EXPECT_NE(rgb->imageData, nullptr);
    EXPECT_EQ(rgba->alphaChannel, 4);
    EXPECT_EQ(std::string(rgba->colorModel, 4), "RGBA");
    EXPECT_EQ(std::string(rgba->channelSeq, 4), "BGRA");
}

TEST_F(PixelTest, CopyTakesOneChannelUnderAChannelOfInterest)
{
    VekImage* src = image(3, VEK_DEPTH_8U, 3, 2);
    VekImage* dst = image(3, VEK_DEPTH_8U, 4, 2);
    pxFillChannelConstant(src, 1, 11);
    pxFillChannelConstant(src, 3, 33);
    VekROI srcRoi = {3, 0, 0, 3, 2};
    VekROI dstRoi = {1, 1, 0, 3, 2};
    src->roi = &srcRoi;
    dst->roi = &dstRoi;
    // Source channel 3 goes to destination channel 1, one column to the right. Reading 11 would
    // mean that source channel 1 was taken, and a non-zero destination channel 3 that the source's
    // channel number was used for both.
    pxCopyChannels(src, dst);
    dst->roi = nullptr;
    for (int x = 0; x < 4; x++) {
        EXPECT_EQ(pxGetValue(dst, x, 1, 1), x >= 1 ? 33 : 0) << x;
        EXPECT_EQ(pxGetValue(dst, x, 1, 3), 0) << x;
    }
    EXPECT_EQ(pxMaxDifference(src, src), 0);
}

TEST_F(PixelTest, CopyWithoutAChannelOfInterestTakesEveryChannelOverTheCommonRegion)
{
    VekImage* src = image(2, VEK_DEPTH_16U, 2, 3);
    VekImage* dst = image(2, VEK_DEPTH_16U, 4, 2);
    pxFillChannelConstant(src, 1, 1000);
    pxFillChannelConstant(src, 2, 2000);
    // 2 by 3 onto 4 by 2 leaves a common region of 2 by 2, so column 2 of the destination stays 0.
    // pxMaxDifference stops at the same region, or those zeros would count as a difference of
    // 2000.
    pxCopyChannels(src, dst);
    EXPECT_EQ(pxGetValue(dst, 1, 1, 1), 1000);
    EXPECT_EQ(pxGetValue(dst, 1, 1, 2), 2000);
    EXPECT_EQ(pxGetValue(dst, 2, 1, 1), 0);
    EXPECT_EQ(pxMaxDifference(src, dst), 0);
    pxSetValue(dst, 0, 1, 2, 1990);
    EXPECT_EQ(pxMaxDifference(src, dst), 10);
}

// ---- Comparison ---------------------------------------------------------------

std::string compare(const VekImage* s, const VekImage* d, int tolerance, int* result)
{
    ::testing::internal::CaptureStdout();
    *result = pxCompareImages(s, d, tolerance);
    // Ends the capture as well as returning the text. gtest allows one stdout capture at a time,
    // so each CaptureStdout needs this call before the next.
    return ::testing::internal::GetCapturedStdout();
}

TEST_F(PixelTest, EqualImagesCompareSilently)
{
    VekImage* a = image(4, VEK_DEPTH_8U, 7, 3);
    VekImage* b = image(4, VEK_DEPTH_8U, 7, 3);
    // No comparison below expects -1, so a result that was not filled in cannot pass.
    int result = -1;
    EXPECT_EQ(compare(a, b, 0, &result), "");
    EXPECT_EQ(result, 0);
}

TEST_F(PixelTest, DifferenceAtTheToleranceIsReturnedWithoutAReport)
{
    VekImage* a = image(1, VEK_DEPTH_8U, 7, 3);
    VekImage* b = image(1, VEK_DEPTH_8U, 7, 3);
    // The last pixel of the last row, so the scan has to reach the far corner. Its difference of 3
    // equals the tolerance, and a report needs more than that.
    pxSetValue(a, 6, 2, 1, 3);
    int result = -1;
    EXPECT_EQ(compare(a, b, 3, &result), "");
    EXPECT_EQ(result, 3);
}

TEST_F(PixelTest, DifferenceAboveTheToleranceIsReportedAtItsFirstPlace)
{
    VekImage* s = image(4, VEK_DEPTH_16U, 7, 3, VEK_DATA_ORDER_PLANE);
    VekImage* d = image(4, VEK_DEPTH_16U, 7, 3, VEK_DATA_ORDER_PLANE);
    pxSetValue(s, 5, 1, 2, 1000);
    pxSetValue(d, 5, 1, 2, 10);
    // Its column, row and channel are all higher, so it comes later whichever of them the scan
    // walks outermost. Both differences are 990, and an equal one must not replace the first.
    pxSetValue(s, 6, 2, 3, 990);  // as large, but later: not the one reported
    int result = -1;
    std::string out = compare(s, d, 3, &result);
    EXPECT_EQ(result, 990);
    EXPECT_EQ(out,
              "*** CmpErr *** ImageS d 16u w    7 h    3 c  4 \n"
              "               ImageD d 16u w    7 h    3 c  4 \n"
              "*** MaxErr *****        990 x    5 y    1 c  2  valS 1000 valD 10 \n");
}

struct DepthFieldCase {
    int depth;
    const char* field;
};

void PrintTo(const DepthFieldCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " field " << k.field;
}

class DepthField : public PixelTest, public ::testing::WithParamInterface<DepthFieldCase> {};

TEST_P(DepthField, ShowsTheBitsAndTheSign)
{
    VekImage* s = image(1, GetParam().depth, 2, 1);
    VekImage* d = image(1, GetParam().depth, 2, 1);
    // 20 fits each depth in the table, so nothing saturates, and with a tolerance of 0 this one
    // pixel forces the report.
    pxSetValue(s, 1, 0, 1, 20);
    int result = -1;
    std::string out = compare(s, d, 0, &result);
    // The fixed text is 24 characters and the depth field 3, hence 27. The field is padded on the
    // left, so \" 8u\" needs its blank.
    EXPECT_EQ(out.substr(0, 27),
              std::string("*** CmpErr *** ImageS d ") + GetParam().field);
}

INSTANTIATE_TEST_SUITE_P(Depths, DepthField,
                         ::testing::Values(DepthFieldCase{VEK_DEPTH_8U, " 8u"},
                                           DepthFieldCase{VEK_DEPTH_16U, "16u"},
                                           DepthFieldCase{VEK_DEPTH_8S, " 8s"},
                                           DepthFieldCase{VEK_DEPTH_16S, "16s"},
                                           DepthFieldCase{VEK_DEPTH_32S, "32s"}));

TEST_F(PixelTest, FloatImagesOfDifferentBytesCompareEqual)
{
    VekImage* a = image(1, VEK_DEPTH_32F, 3, 2);
    VekImage* b = image(1, VEK_DEPTH_32F, 3, 2);
    // Written directly because pxSetValue cannot fill float images; the result is non-zero floats
    // in `a` against zeros in `b`.
    memset(a->imageData, 0x3F, (size_t)a->imageSize);
    int result = -1;
    EXPECT_EQ(compare(a, b, 0, &result), "");
    EXPECT_EQ(result, 0);
}

TEST_F(PixelTest, ImagesOfDifferentSizesCompareTheirCommonExtent)
{
    VekImage* s = image(1, VEK_DEPTH_8U, 9, 3);
    VekImage* d = image(1, VEK_DEPTH_8U, 7, 2);
    pxSetValue(s, 8, 2, 1, 200);  // outside d
    // (6, 1) is the last pixel both images have, so the common extent must be scanned to its end.
    // 4 is within the tolerance of 10, whereas the 200 would have been reported.
    pxSetValue(s, 6, 1, 1, 4);
    int result = -1;
    EXPECT_EQ(compare(s, d, 10, &result), "");
    EXPECT_EQ(result, 4);
}

TEST_F(PixelTest, ExtremeSignedValuesDoNotOverflowTheDifference)
{
    VekImage* s = image(1, VEK_DEPTH_32S, 1, 1);
    VekImage* d = image(1, VEK_DEPTH_32S, 1, 1);
    pxSetValue(s, 0, 0, 1, 2147483647);
    // Written in two steps because 2147483648 does not fit an int. The true difference is
    // 4294967295, which has to be limited to the largest int instead of wrapping to -1.
    pxSetValue(d, 0, 0, 1, -2147483647 - 1);
    int result = -1;
    // The report is printed here too; going through compare keeps it out of the test output.
    compare(s, d, 0, &result);
    EXPECT_EQ(result, 2147483647);
}

}  // namespace

}  // namespace alpha_pixel_test
