// The helpers of the conversion and scaling tests: the shared routines of
// the geometry reference tests (a number in a range, freeing an image, the
// common ROI size) and the expected values of the scaling references.
#include "common_util.h"
#include "fltrandom.h"
#include "../src/cvrt/scaleaux.h"
#include "../src/cvrt/sclfpref.h"
#include "remapkit.h"

#include <vector>

namespace cvrt_helpers_test {

using namespace cu;

namespace {

// Runs the helper routines on small inputs and compares what they give with values written out in
// tables or worked out in the test. The fixture adds nothing to CommonTest; it gives the plain
// tests and the table-driven suites one common base. The scaling tests follow one path: put the
// inputs into a source image, run a reference routine, then read the destination back element by
// element. Those that work with floats call scaleFpCoefficients first, because it supplies the
// depths the images are made with.
class CvrtHelpers : public CommonTest {};

// Cases are named by their name field, and print as it.
template <class Case> std::string byName(const ::testing::TestParamInfo<Case>& info)
{
    // GoogleTest builds the test's name from this, so a case's name must be unique in its suite
    // and hold only letters, digits and underscores.
    return info.param.name;
}

// Both least and most are inclusive, while high is itself a possible value only when low is not
// below it.
struct RangeCase {
    const char* name;
    int low, high;
    int least, most;   // every draw lies in [least, most]
};
void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.name; }

class RandomInRange : public CvrtHelpers, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RandomInRange, StaysInItsRangeAndDrawsAsTheFilterTests)
{
    const RangeCase& c = GetParam();
    tstSrand(7);
    std::vector<int> drawn;
    for (int i = 0; i < 3000; i++) {
        int v = randomInRange(c.low, c.high);
        EXPECT_GE(v, c.least);
        EXPECT_LE(v, c.most);
        drawn.push_back(v);
    }
    // One rule under two names: the same seed gives the same numbers.
    tstSrand(7);
    // Both functions must use up the generator at the same rate for the replay to match. ASSERT
    // stops at the first difference, since once the sequences part the later values say nothing
    // new.
    for (int v : drawn) ASSERT_EQ(v, fltRandomInRange(c.low, c.high));
}

// With low below high the upper bound is left out: 0 and 1 can only give 0, and 50 to 100 ends at
// 99. Otherwise the expected result is high, so 5 and 3 give 3.
INSTANTIATE_TEST_SUITE_P(Cases, RandomInRange,
                         ::testing::Values(RangeCase{"equalBounds", 4, 4, 4, 4},
                                           RangeCase{"lowAboveHigh", 5, 3, 3, 3},
                                           RangeCase{"oneValue", 0, 1, 0, 0},
                                           RangeCase{"highExcluded", 50, 100, 50, 99}),
                         byName<RangeCase>);

// The offsets and sizes of a ROI count only when its flag, roiA or roiB, is true; the zeros in the
// other rows are never read. width and height are the expected common size.
struct RoiCase {
    const char* name;
    int wa, ha;
    bool roiA;
    int ax, ay, aw, ah;
    int wb, hb;
    bool roiB;
    int bx, by, bw, bh;
    int width, height;
};
void PrintTo(const RoiCase& c, std::ostream* os) { *os << c.name; }

class CommonRoiSize : public CvrtHelpers, public ::testing::WithParamInterface<RoiCase> {};

TEST_P(CommonRoiSize, TakesTheSmallerClippedExtent)
{
    const RoiCase& c = GetParam();
    ImagePtr a = makeImage(U8, 1, c.wa, c.ha);
    ImagePtr b = makeImage(U8, 1, c.wb, c.hb);
    if (c.roiA) setRoi(a.get(), 0, c.ax, c.ay, c.aw, c.ah);
    if (c.roiB) setRoi(b.get(), 0, c.bx, c.by, c.bw, c.bh);
    // Starting at -1, which no case expects, makes an output that was never written show up as a
    // failure.
    int w = -1, h = -1;
    EXPECT_EQ(1, commonRoiSize(a.get(), b.get(), &w, &h));
    EXPECT_EQ(c.width, w);
    EXPECT_EQ(c.height, h);
}

// The minimum is taken for width and height separately, so the result can mix the two images:
// without ROIs, 20 x 10 and 15 x 12 give 15 x 10.
INSTANTIATE_TEST_SUITE_P(
    Cases, CommonRoiSize,
    ::testing::Values(
        RoiCase{"noRois", 20, 10, false, 0, 0, 0, 0, 15, 12, false, 0, 0, 0, 0, 15, 10},
        // A ROI past the right and bottom edges is cut there: 30 - 22 and 20 - 15.
        RoiCase{"roiPastEdge", 30, 20, true, 22, 15, 40, 40, 25, 25, false, 0, 0, 0, 0, 8, 5},
        RoiCase{"twoRois", 30, 20, true, 2, 1, 9, 8, 30, 20, true, 2, 1, 7, 6, 7, 6}),
    byName<RoiCase>);

TEST_F(CvrtHelpers, DeallocateImageFreesEverythingAndTakesNull)
{
    deallocateImage(nullptr);
    VekImage* image = vekCreateImageHeader(1, 0, U8, "GRAY", "G", P, VEK_ORIGIN_TL, 4, 8, 8,
                                           vekCreateROI(0, 1, 1, 4, 4), nullptr, nullptr,
                                           nullptr);
    ASSERT_NE(nullptr, image);
    vekAllocateImage(image, 1, 3);
    // The mask is a full image with its own header and data, hung on the first one.
    // deallocateImage gets just the outer pointer and has to reach the mask through it, so neither
    // may be used after that call.
    image->maskROI = vekCreateImageHeader(1, 0, U1, "GRAY", "G", L, VEK_ORIGIN_TL, 4, 8, 8,
                                          nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(image->maskROI, 1, 1);
    deallocateImage(image);
    EXPECT_EQ(0, vekGetErrStatus());
}

// The integer scaling references on the values the test's Part names.
struct ScaleCase {
    const char* name;
    int from, to;
    // Parallel lists: out[k] is the result for in[k], and out must be at least as long as in
    // because the loops run over in's size. Doubles hold every 32-bit integer exactly.
    std::vector<double> in, out;
};
void PrintTo(const ScaleCase& c, std::ostream* os) { *os << c.name; }

class ScaleReference : public CvrtHelpers, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(ScaleReference, GivesTheFormulasValues)
{
    const ScaleCase& c = GetParam();
    int n = (int)c.in.size();
    ImagePtr src = makeImage(c.from, 1, n, 1);
    ImagePtr dst = makeImage(c.to, 1, n, 1);
    for (int k = 0; k < n; k++) put(src.get(), k, 0, 1, c.in[k]);
    // The rules of the test body, by depth pair, as it keeps them.
    if (c.to == S32 && c.from == U8) {
        scaleRef8uTo32s(src.get(), dst.get(), n, 1, 1);
    } else if (c.to == S32 && c.from == S8) {
        scaleRef8sTo32s(src.get(), dst.get(), n, 1, 1);
    } else {
        // A depth pair without a line below would run with this all-zero rule, so a new case in
        // the table needs its own rule here.
        ScaleRule rule = {};
        if (c.from == U16 && c.to == U8) rule = ScaleRule{1, 0, 0, 32768, 8, 8, 0};
        if (c.from == U16 && c.to == S8) rule = ScaleRule{1, 0, 0, 32768, 8, 8, 128};
        if (c.from == S16 && c.to == U8) rule = ScaleRule{1, 0, 0, 0, 8, 8, 128};
        if (c.from == S32 && c.to == U8) rule = ScaleRule{1, 0, 0, 0, 8, 24, 128};
        if (c.from == S32 && c.to == S16) rule = ScaleRule{1, 0, 0, 0, 16, 16, 0};
        scaleRefRule(src.get(), dst.get(), n, 1, 1, &rule);
    }
    for (int k = 0; k < n; k++) EXPECT_EQ(c.out[k], get(dst.get(), k, 0)) << "value " << k;
}

// Where a row lists the ends of the source depth, they land on the ends of the destination. The
// 32s to 16s value shows that the ratio is that of the full ranges, 4294967295 / 65535 = 65537:
// 16777216 / 65537 is about 255.996 and gives 255, where dividing by 65536 would give 256.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ScaleReference,
    ::testing::Values(ScaleCase{"u16to8u", U16, U8, {0, 32767, 32768, 65535}, {0, 128, 128, 255}},
                      ScaleCase{"u16to8s", U16, S8, {0, 65535}, {-128, 127}},
                      ScaleCase{"s16to8u", S16, U8, {-32768, -1, 0, 128, 32767},
                                {0, 128, 128, 128, 255}},
                      ScaleCase{"s32to8u", S32, U8,
                                {-2147483648.0, -32000, 32000, 2147483647.0},
                                {0, 127, 128, 255}},
                      ScaleCase{"s32to16s", S32, S16, {16777216}, {255}},
                      ScaleCase{"u8to32s", U8, S32, {0, 255}, {-2147483648.0, 2147483647.0}},
                      ScaleCase{"s8to32s", S8, S32, {-128, 127}, {-2147483648.0, 2147483647.0}}),
    byName<ScaleCase>);

// The 32f-to-integer references: saturation outside [min, max], the
// formula at min and max, and the top of 32s kept in range.
struct FromFloatCase {
    const char* name;
    // Selects both the depths that scaleFpCoefficients reports and the routine called in the
    // test's switch, so the two must agree on its meaning.
    int branch;
    float min, max;
    std::vector<float> in;
    // Doubles, unlike the inputs, because a float cannot hold 2147483647; the nearest float is
    // 2147483648.
    std::vector<double> out;
};
void PrintTo(const FromFloatCase& c, std::ostream* os) { *os << c.name; }

class FromFloat : public CvrtHelpers, public ::testing::WithParamInterface<FromFloatCase> {};

TEST_P(FromFloat, SaturatesOutsideTheRange)
{
    const FromFloatCase& c = GetParam();
    int n = (int)c.in.size();
    int sd = 0, dd = 0;
    // Set to 1 so that the checks for 0 below prove the call wrote them. In these branches the
    // references take min and max directly instead of an offset and scale.
    double offset = 1, scale = 1;
    scaleFpCoefficients(c.branch, c.min, c.max, &sd, &dd, &offset, &scale);
    EXPECT_EQ(F32, sd);
    EXPECT_EQ(0, offset);
    EXPECT_EQ(0, scale);
    ImagePtr src = makeImage(F32, 1, n, 1);
    ImagePtr dst = makeImage(dd, 1, n, 1);
    for (int k = 0; k < n; k++) put(src.get(), k, 0, 1, c.in[k]);
    // widthStep counts bytes, but the references take their row steps in elements, hence the
    // division by each depth's size.
    int ss = src->widthStep / 4, ds = dst->widthStep / valueBytes(dd);
    switch (c.branch) {
    case 5: scaleFpRef32fTo32s(src.get(), dst.get(), n, 1, 1, ss, ds, c.min, c.max); break;
    case 6: scaleFpRef32fTo16s(src.get(), dst.get(), n, 1, 1, ss, ds, c.min, c.max); break;
    case 7: scaleFpRef32fTo16u(src.get(), dst.get(), n, 1, 1, ss, ds, c.min, c.max); break;
    case 8: scaleFpRef32fTo8s(src.get(), dst.get(), n, 1, 1, ss, ds, c.min, c.max); break;
    case 9: scaleFpRef32fTo8u(src.get(), dst.get(), n, 1, 1, ss, ds, c.min, c.max); break;
    }
    for (int k = 0; k < n; k++) EXPECT_EQ(c.out[k], get(dst.get(), k, 0)) << "value " << k;
}

// In the first row -0.6 and 2.0 lie outside [-0.5, 1.0] and are cut to 0 and 255, while -0.5 is
// min itself and reaches 0 through the formula.
INSTANTIATE_TEST_SUITE_P(
    Branches, FromFloat,
    ::testing::Values(FromFloatCase{"to8u", 9, -0.5f, 1.0f, {-0.6f, 2.0f, -0.5f}, {0, 255, 0}},
                      FromFloatCase{"to8s", 8, -0.5f, 1.0f, {-0.5f, 1.5f}, {-128, 127}},
                      FromFloatCase{"to16s", 6, -0.5f, 1.0f, {-0.75f, 3.0f}, {-32768, 32767}},
                      FromFloatCase{"to16u", 7, -0.5f, 1.0f, {-0.75f, 3.0f}, {0, 65535}},
                      // At max the formula gives 2^31, which stays 2147483647.
                      FromFloatCase{"to32s", 5, -0.5f, 1.0f, {-0.75f, 3.0f, 1.0f, -0.5f},
                                    {-2147483648.0, 2147483647.0, 2147483647.0,
                                     -2147483648.0}}),
    byName<FromFloatCase>);

TEST_F(CvrtHelpers, IntegerToFloatPutsTheDepthsEndsOnMinAndMax)
{
    struct {
        int branch;
        double lowest, highest;
    } cases[] = {{0, 0, 255}, {1, -128, 127}, {3, -32768, 32767}, {4, -2147483648.0, 2147483647.0}};
    for (const auto& c : cases) {
        int sd = 0, dd = 0;
        double offset, scale;
        // The references compute offset + scale * value. For 8u, 0.25 and 0.5 / 255 take 0 to 0.25
        // and 255 to 0.75; for 8s the scale is the same, but the offset must rise to about 0.50098
        // so that -128 still gives 0.25.
        scaleFpCoefficients(c.branch, 0.25f, 0.75f, &sd, &dd, &offset, &scale);
        EXPECT_EQ(F32, dd);
        ImagePtr src = makeImage(sd, 1, 2, 1);
        ImagePtr dst = makeImage(F32, 1, 2, 1);
        put(src.get(), 0, 0, 1, c.lowest);
        put(src.get(), 1, 0, 1, c.highest);
        int ss = src->widthStep / valueBytes(sd), ds = dst->widthStep / 4;
        switch (c.branch) {
        case 0: scaleFpRef8uTo32f(src.get(), dst.get(), 2, 1, 1, ss, ds, offset, scale); break;
        case 1: scaleFpRef8sTo32f(src.get(), dst.get(), 2, 1, 1, ss, ds, offset, scale); break;
        case 3: scaleFpRef16sTo32f(src.get(), dst.get(), 2, 1, 1, ss, ds, offset, scale); break;
        case 4: scaleFpRef32sTo32f(src.get(), dst.get(), 2, 1, 1, ss, ds, offset, scale); break;
        }
        // The float comparison allows a few units in the last place, which the rounding of offset
        // and scale needs.
        EXPECT_FLOAT_EQ(0.25f, (float)get(dst.get(), 0, 0)) << "branch " << c.branch;
        EXPECT_FLOAT_EQ(0.75f, (float)get(dst.get(), 1, 0)) << "branch " << c.branch;
    }
}

// Pixel order, a four-channel source with alpha channel 4 against a
// three-channel destination: channels 1 to 3 of each pixel pair up.
TEST_F(CvrtHelpers, ReferencesPairTheChannelsOfEachImage)
{
    ImagePtr src = makeImage(U8, 4, 3, 2, P, 4, "BGRA", 4);
    ImagePtr dst = makeImage(F32, 3, 3, 2, P, 4);
    // x + y is at most 3, so the channels' values never overlap (10 to 13 for channel 1, 40 to 43
    // for channel 4) and a mixed-up channel shows.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            for (int c = 1; c <= 4; c++) put(src.get(), x, y, c, 10 * c + x + y);
    // Three channels are converted, yet the second pixel starts at element 4 in the source and at
    // element 3 in the destination, so each image must be stepped by its own channel count. The
    // source step needs no division, as a U8 element is one byte.
    scaleFpRef8uTo32f(src.get(), dst.get(), 3, 2, 3, src->widthStep, dst->widthStep / 4, 1.0,
                      2.0);
    // Exact equality works here because the results are small whole numbers: the largest is 1 + 2
    // * 33 = 67, which a float holds exactly.
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++)
            for (int c = 1; c <= 3; c++)
                EXPECT_EQ(1.0 + 2.0 * (10 * c + x + y), get(dst.get(), x, y, c));
}

} // namespace

}  // namespace cvrt_helpers_test
