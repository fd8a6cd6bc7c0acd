// The suite's reference colour-model conversions: colours worked out by hand
// from the conversion formulas, the edge cases the colour tests lean on,
// the two mixed-order variants, and depths a conversion does not list.
//
// Integer values are expected exactly as truncation gives them; 32f values
// within 1e-5.
#include <gtest/gtest.h>

#include <cmath>

#include "../../src/cvrt/colorref.h"
#include "vek.h"
#include "vek_testimg.h"

namespace cvrt_colorref_test {

namespace {

using namespace testimg;

// Drives the reference conversions through one function-pointer type, so that a table row can pair
// a function with a depth, input channels and expected channels. The value tests paint a whole
// image in one colour, convert it in pixel order and again in plane order, and read every pixel
// back. A second table checks that an unlisted depth writes nothing. The mixed-order test takes
// the same-order conversions as its yardstick, so its result means something only while the value
// table holds. The last test calls the HLS hue helper directly, without images.
const double O = 2147483648.0;
// O is 2 to the power 31. In the HSV and HLS cases -O, the lowest 32s value, stands for zero
// intensity; BIG is the highest 32s value, at which larger results are held.
const int BIG = 2147483647;

class ColorRef : public VekTest {};

// Writes channels 0 to 2 whatever nChannels says, so the image needs at least three.
void fillWith(VekImage* img, const double* v)
{
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++)
            for (int c = 0; c < 3; c++) put(img, x, y, c, v[c]);
}

// in and want are channel values 0, 1, 2 as stored; seq is the RGB side's
// channelSeq, the other side's is "zzz".
struct RefCase {
    // Becomes part of the test's name, so it must be unique within the table and made of letters,
    // digits and underscores.
    const char* name;
    tvekRefConversion fn;
    // Has to agree with fn by hand: both directions share one pointer type, so the compiler cannot
    // catch a mismatch.
    bool toRgb;
    int depth;
    const char* seq;
    // When the RGB side is the source, seq gives the meaning: under "BGR", {25, 50, 100} is blue
    // 25, green 50, red 100.
    double in[3];
    // For that colour in 8u HSV the value is the maximum, 100; saturation is 75 * 255 / 100 =
    // 191.25, stored as 191; hue is 60 * (50 - 25) / 75 = 20 degrees, and 20 * 255 / 360 = 14.17,
    // stored as 14.
    double want[3];
};

// GoogleTest finds this by the argument's type and uses it to describe the parameter in place of a
// dump of its bytes.
void PrintTo(const RefCase& k, std::ostream* os)
{
    *os << k.name << " toRgb " << k.toRgb << " depth " << k.depth;
}

// Hue 255 in 8u is 360 degrees and acts as 0, so HSV {255, 200, 100} gives red 100 and 100 * (1 -
// 200 / 255) = 21.57, stored as 21, for the other two. In 8u YUV, 127 is the zero of U and V,
// hence grey from {100, 127, 127}. Negative 32f results depend on the conversion: XYZ to RGB keeps
// -0.738, while YCrCb to RGB returns 0.
const RefCase kCases[] = {
    {"HsvRed8u", tvekRefRGB2HSV, false, U8, "RGB", {255, 0, 0}, {0, 255, 255}},
    {"HsvBrownBgr8u", tvekRefRGB2HSV, false, U8, "BGR", {25, 50, 100}, {14, 191, 100}},
    {"HsvGreyHasNoHue", tvekRefRGB2HSV, false, U8, "RGB", {128, 128, 128}, {0, 0, 128}},
    {"HsvBlackDividesByNothing", tvekRefRGB2HSV, false, U16, "RGB", {0, 0, 0}, {0, 0, 0}},
    {"HsvBlack32sIsZeroIntensity", tvekRefRGB2HSV, false, S32, "RGB", {-O, -O, -O},
     {-O, -O, -O}},
    {"HsvBlueGreen32s", tvekRefRGB2HSV, false, S32, "RGB", {0, 1e9, -1e9},
     {-1073741824, 581659868, 1e9}},
    {"RgbFromHsvHue255IsHue0", tvekRefHSV2RGB, true, U8, "RGB", {255, 200, 100},
     {100, 21, 21}},
    {"RgbFromHsv16u", tvekRefHSV2RGB, true, U16, "RGB", {20000, 40000, 50000},
     {24636, 50000, 19481}},
    {"RgbFromHsvGrey32s", tvekRefHSV2RGB, true, S32, "RGB", {0, -O, 1000}, {1000, 1000, 1000}},
    {"HlsBrown8u", tvekRefRGB2HLS, false, U8, "RGB", {100, 50, 24}, {14, 62, 156}},
    {"HlsLightBlue8u", tvekRefRGB2HLS, false, U8, "RGB", {200, 220, 240}, {148, 220, 145}},
    {"HlsRedBar32s", tvekRefRGB2HLS, false, S32, "RGB", {1811939327, -1879048193, -1879048193},
     {-O, -33554433, 1602090976}},
    {"RgbFromHlsBgr8u", tvekRefHLS2RGB, true, U8, "BGR", {150, 200, 100}, {221, 198, 178}},
    {"RgbFromHls16u", tvekRefHLS2RGB, true, U16, "RGB", {30000, 20000, 50000},
     {4740, 35259, 27526}},
    {"XyzWhite8uHoldsZ", tvekRefRGB2XYZ, false, U8, "RGB", {255, 255, 255}, {242, 255, 255}},
    {"XyzIgnoresBgr", tvekRefRGB2XYZ, false, U8, "BGR", {16, 16, 235}, {54, 31, 225}},
    {"XyzHoldsZ16u", tvekRefRGB2XYZ, false, U16, "RGB", {60000, 60000, 61000},
     {57207, 60072, 65535}},
    {"XyzRedBar32s", tvekRefRGB2XYZ, false, S32, "RGB", {1811939327, -1879048193, -1879048193},
     {-369988683, -1094082186, -1783861919}},
    {"XyzMagenta32f", tvekRefRGB2XYZ, false, F32, "RGB", {0.921875, 0.0625, 0.921875},
     {0.5689063125, 0.307284375, 0.901263609375}},
    {"RgbFromXyz16u", tvekRefXYZ2RGB, true, U16, "RGB", {30000, 20000, 10000},
     {61486, 8857, 8161}},
    {"RgbFromXyzSaturates32s", tvekRefXYZ2RGB, true, S32, "RGB", {2e9, -2e9, -2e9},
     {BIG, -O, -1790841400}},
    {"RgbFromXyzKeepsNegatives32f", tvekRefXYZ2RGB, true, F32, "RGB",
     {0.921875, 0.0625, 0.921875}, {2.43165775, -0.7379739375, 1.013256390625}},
    {"YuvRedBarHoldsV8u", tvekRefRGB2YUV, false, U8, "RGB", {235, 16, 16}, {81, 95, 255}},
    {"Yuv16u", tvekRefRGB2YUV, false, U16, "RGB", {1001, 30000, 50003}, {23609, 45682, 12874}},
    {"YuvSigned32s", tvekRefRGB2YUV, false, S32, "RGB", {1811939327, -1879048193, -1879048193},
     {-775442924, -538884177, BIG}},
    {"Yuv32f", tvekRefRGB2YUV, false, F32, "RGB", {0.921875, 0.0625, 0.0625},
     {0.319453125, -0.12546875, 0.530234375}},
    {"RgbFromYuvOffsetOnlyIsGrey8u", tvekRefYUV2RGB, true, U8, "RGB", {100, 127, 127},
     {100, 100, 100}},
    {"RgbFromYuvBgr8u", tvekRefYUV2RGB, true, U8, "BGR", {150, 100, 200}, {94, 118, 232}},
    {"RgbFromYuvBlackBarStaysNegative32s", tvekRefYUV2RGB, true, S32, "RGB",
     {-1879048193, 0, 0}, {-1879048193, -1879048193, -1879048193}},
    {"YcrcbRedBar8u", tvekRefRGB2YCrCb, false, U8, "RGB", {235, 16, 16}, {81, 91, 237}},
    {"Ycrcb16u", tvekRefRGB2YCrCb, false, U16, "RGB", {1001, 30000, 50003},
     {23609, 47662, 16642}},
    {"Ycrcb32f", tvekRefRGB2YCrCb, false, F32, "RGB", {0.921875, 0.0625, 0.0625},
     {0.319453125, 0.3549925921875, 0.9296875}},
    {"RgbFromYcrcb32s", tvekRefYCrCb2RGB, true, S32, "RGB", {-1e9, -1e8, -2e8},
     {-1280399999, -822759106, -1177200006}},
    {"RgbFromYcrcbZeroBelow32f", tvekRefYCrCb2RGB, true, F32, "RGB", {0.1, 0.5, 0.0},
     {0, 0.457068158215, 0.1}},
    {"LuvRedBar", tvekRefRGB2LUV, false, F32, "RGB", {0.921875, 0.0625, 0.0625},
     {56.611042904, 134.67543706, 29.050562297}},
    {"LuvDarkIsZero", tvekRefRGB2LUV, false, F32, "RGB", {0.009, 0.009, 0.009}, {0, 0, 0}},
    {"RgbFromLuv", tvekRefLUV2RGB, true, F32, "RGB", {50, 20, -30},
     {0.28797364114, 0.1410391871, 0.30591301884}},
    {"RgbFromLuvDarkIsBlack", tvekRefLUV2RGB, true, F32, "RGB", {8.7, 10, 10}, {0, 0, 0}},
    {"RgbFromYcc", tvekRefYCC2RGB, true, U8, "BGR", {80, 120, 160}, {28, 102, 150}},
    {"RgbFromYccHeld", tvekRefYCC2RGB, true, U8, "RGB", {200, 200, 100}, {204, 255, 255}},
};

// ColorRef brings the fixture's set-up and WithParamInterface brings GetParam; TEST_P needs both.
class ColorRefValues : public ColorRef, public ::testing::WithParamInterface<RefCase> {};

TEST_P(ColorRefValues, ConvertsAsTheFormulasSay)
{
    const RefCase& k = GetParam();
    // The same numbers must come out in both layouts, as the order affects only where a channel is
    // stored.
    for (int order : {P, L}) {
        VekImage* src = image(3, 0, k.depth, order, TL, 8, 3, 2, k.toRgb ? "zzz" : k.seq);
        VekImage* dst = image(3, 0, k.depth, order, TL, 8, 3, 2, k.toRgb ? k.seq : "zzz");
        ASSERT_TRUE(src && dst);
        fillWith(src, k.in);
        k.fn(src, dst);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 3; x++)
                for (int c = 0; c < 3; c++) {
                    double got = get(dst, x, y, c);
                    // The tolerance grows with values above 1: for the expected 134.675 of
                    // LuvRedBar it is about 0.0013. Integer depths are compared exactly, so a
                    // result that is rounded instead of truncated fails.
                    if (k.depth == F32)
                        EXPECT_NEAR(got, k.want[c], 1e-5 * std::max(1.0, std::fabs(k.want[c])))
                            << "order " << order << " channel " << c;
                    else
                        EXPECT_EQ(got, k.want[c]) << "order " << order << " channel " << c;
                }
        release({src, dst});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ColorRefValues, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RefCase>& i) { return i.param.name; });

// A depth that a conversion does not list leaves the destination as it was.
struct UnlistedCase {
    const char* name;
    tvekRefConversion fn;
    int depth;
};

void PrintTo(const UnlistedCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth;
}

// The plain YUV conversions are tested with values at 16u and 32f above, but the mixed-order
// variants leave those depths alone. A conversion that gains a depth must lose its row here.
const UnlistedCase kUnlisted[] = {
    {"HsvAt32f", tvekRefRGB2HSV, F32},   {"HlsAt32f", tvekRefHLS2RGB, F32},
    {"XyzAt16s", tvekRefRGB2XYZ, S16},   {"YuvAt8s", tvekRefYUV2RGB, S8},
    {"LuvAt8u", tvekRefRGB2LUV, U8},     {"LuvBackAt32s", tvekRefLUV2RGB, S32},
    {"YccAt16u", tvekRefYCC2RGB, U16},   {"YuvPixelToPlaneAt16u", tvekRefRGB2YUV_PixelToPlane, U16},
    {"YuvPlaneToPixelAt32f", tvekRefYUV2RGB_PlaneToPixel, F32},
};

class ColorRefUnlisted : public ColorRef, public ::testing::WithParamInterface<UnlistedCase> {};

TEST_P(ColorRefUnlisted, LeavesTheDestination)
{
    const UnlistedCase& k = GetParam();
    VekImage* src = image(3, 0, k.depth, P, TL, 8, 4, 3, "RGB");
    VekImage* dst = image(3, 0, k.depth, P, TL, 8, 4, 3, "RGB");
    ASSERT_TRUE(src && dst);
    fill(src);
    // Seven can be stored exactly in every depth of the table, 8s and 32f included, so the check
    // after the call can use plain equality.
    const double seven[3] = {7, 7, 7};
    fillWith(dst, seven);
    k.fn(src, dst);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 4; x++)
            for (int c = 0; c < 3; c++) EXPECT_EQ(get(dst, x, y, c), 7);
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Table, ColorRefUnlisted, ::testing::ValuesIn(kUnlisted),
                         [](const ::testing::TestParamInfo<UnlistedCase>& i) {
                             return i.param.name;
                         });

// The mixed-order variants give what the same-order conversions give, each
// image stepping by its own widthStep (a 13-pixel row differs in bytes
// between the two orders at 4-byte alignment).
TEST_F(ColorRef, MixedOrderVariantsMatchTheSameOrderConversions)
{
    struct Row {
        // Both get the same source; they differ only in the order of the image they write to.
        tvekRefConversion mixed, same;
        int srcOrder, dstOrder;
        const char* srcSeq;
        const char* dstSeq;
    };
    // One row per direction, with the RGB side once "BGR" and once "RGB". The images are 8u
    // because the unlisted table shows the variants declining other depths.
    const Row rows[] = {
        {tvekRefRGB2YUV_PixelToPlane, tvekRefRGB2YUV, P, L, "BGR", "YUV"},
        {tvekRefYUV2RGB_PlaneToPixel, tvekRefYUV2RGB, L, P, "YUV", "RGB"},
    };
    for (const Row& r : rows) {
        VekImage* src = image(3, 0, U8, r.srcOrder, TL, 4, 13, 5, r.srcSeq);
        VekImage* mixed = image(3, 0, U8, r.dstOrder, TL, 4, 13, 5, r.dstSeq);
        // Uses the source's order, not the destination's, because the same-order conversion
        // expects both images laid out alike. The comparison goes by coordinates, so the differing
        // layouts do not matter.
        VekImage* same = image(3, 0, U8, r.srcOrder, TL, 4, 13, 5, r.dstSeq);
        ASSERT_TRUE(src && mixed && same);
        // Guards the test's own premise: a pixel-order row is 13 * 3 = 39 bytes, padded to 40, and
        // a plane row is 13, padded to 16. With equal steps, a variant that used one image's step
        // for both would go unnoticed.
        ASSERT_NE(src->widthStep, mixed->widthStep);
        fill(src);
        r.mixed(src, mixed);
        r.same(src, same);
        for (int y = 0; y < 5; y++)
            for (int x = 0; x < 13; x++)
                for (int c = 0; c < 3; c++)
                    ASSERT_EQ(get(mixed, x, y, c), get(same, x, y, c)) << x << "," << y << "," << c;
        release({src, mixed, same});
    }
}

// One HLS component at a hue, wrapped into 0..360 first.
TEST_F(ColorRef, HlsValueFollowsTheHueSectors)
{
    struct Row {
        double hue, want;
    };
    // With m1 = 0.2 and m2 = 0.8 the value rises up to 60 degrees, stays at m2 up to 180, falls
    // until 240 and is m1 from there on. The rows lie inside the sectors, so the exact borders are
    // not tested. Unwrapped, -150 in the rising formula would give 0.2 + 0.6 * -150 / 60 = -1.3.
    const Row rows[] = {
        {30, 0.5},    // rising: m1 + (m2 - m1) * 30 / 60
        {120, 0.8},   // m2
        {210, 0.5},   // falling: m1 + (m2 - m1) * 30 / 60
        {300, 0.2},   // m1
        {390, 0.5},   // 390 - 360 = 30
        {-150, 0.5},  // -150 + 360 = 210
    };
    // The tiny tolerance leaves room only for floating-point rounding, since the helper returns a
    // double that is not scaled to any depth.
    for (const Row& r : rows) EXPECT_NEAR(tvekRefHlsValue(0.2, 0.8, r.hue), r.want, 1e-12) << r.hue;
}

}  // namespace

}  // namespace cvrt_colorref_test
