// Support of the user-process tests: value conversion with an added amount,
// the comparison that keeps the first difference and its texts, random
// fills, random integers, test images and their one-line description; and
// the helpers beside them: the value dump and its reader, values as floats
// and the 32f copy, the uniform real, the plain conversion and the 8-bit
// comparison that passes over alpha.
#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

#include "tst.h"
#include "tstrand.h"
#include "../../src/user/usersupp.h"

namespace user_support_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

const int PX = VEK_DATA_ORDER_PIXEL, PL = VEK_DATA_ORDER_PLANE;

// ---- Conversion with an added amount ----

struct ConvertCase {
    // from and to are doubles because a double holds each 32-bit integer and each float exactly,
    // so one comparison serves all depths.
    const char* name;
    int fromDepth;
    double from;
    int toDepth;
    int add;
    double to;
};

void PrintTo(const ConvertCase& k, std::ostream* os)
{
    *os << k.name << " fromDepth " << k.fromDepth << " from " << k.from << " toDepth "
        << k.toDepth << " add " << k.add << " to " << k.to;
}

// Writes one element with a plain cast, so the caller has to give a value that fits the depth:
// nothing is saturated here. A depth that is not listed, such as 1u, writes nothing.
void store(void* p, int depth, double v)
{
    switch (depth) {
    case VEK_DEPTH_8U:  *(uint8_t*)p = (uint8_t)v; break;
    case VEK_DEPTH_8S:  *(int8_t*)p = (int8_t)v; break;
    case VEK_DEPTH_16U: *(uint16_t*)p = (uint16_t)v; break;
    case VEK_DEPTH_16S: *(int16_t*)p = (int16_t)v; break;
    case VEK_DEPTH_32S: *(int32_t*)p = (int32_t)v; break;
    case VEK_DEPTH_32F: *(float*)p = (float)v; break;
    }
}

// The reverse of store. A depth that is not listed is read as a float, so 1u must not be passed.
double load(const void* p, int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U:  return *(const uint8_t*)p;
    case VEK_DEPTH_8S:  return *(const int8_t*)p;
    case VEK_DEPTH_16U: return *(const uint16_t*)p;
    case VEK_DEPTH_16S: return *(const int16_t*)p;
    case VEK_DEPTH_32S: return *(const int32_t*)p;
    default:            return *(const float*)p;
    }
}

class ConvertAdd : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertAdd, SaturatesThenTruncates)
{
    const ConvertCase& c = GetParam();
    // The elements are reached through casts to wider types, so the buffers are aligned for them.
    // The widest element takes four bytes, which leaves at least four bytes behind it to be
    // watched.
    alignas(8) unsigned char from[8] = {}, to[8];
    // A known pattern, so that a write beyond the element shows.
    memset(to, 0x5A, sizeof to);
    store(from, c.fromDepth, c.from);
    t_convert_add(from, to, c.fromDepth, c.toDepth, c.add);
    EXPECT_EQ(c.to, load(to, c.toDepth));
    // Nothing past the element.
    int bytes = (int)(((unsigned)c.toDepth & 0x7FFFFFFFu) / 8);
    // Masking off the sign bit leaves the number of bits: 16s gives 16 / 8 = 2, so bytes 2 to 7
    // must still hold 0x5A.
    for (int i = bytes; i < 8; ++i) EXPECT_EQ(0x5A, to[i]);
    // The plain conversion is the one with nothing added.
    if (c.add == 0) {
        // The pattern is laid again, so the result of the first conversion cannot pass for that of
        // the second.
        memset(to, 0x5A, sizeof to);
        t_convert(from, to, c.fromDepth, c.toDepth);
        EXPECT_EQ(c.to, load(to, c.toDepth));
    }
}

// The amount is added before the limits are applied: 200 + 100 = 300 becomes 255 in 8u and 127 in
// 8s, but stays 300 in 16u. 2147483600 + 100 is held at 2147483647. Fractions are cut toward zero,
// so -3.75 gives -3. A float target has no limits, and 1e30 + 100 is 1e30 again in float
// precision, which is why the expected value is written as 1e30f.
INSTANTIATE_TEST_SUITE_P(
    Cases, ConvertAdd,
    ::testing::Values(
        ConvertCase{"U8To8U", VEK_DEPTH_8U, 200, VEK_DEPTH_8U, 100, 255},
        ConvertCase{"U8To8S", VEK_DEPTH_8U, 200, VEK_DEPTH_8S, 100, 127},
        ConvertCase{"U8To16U", VEK_DEPTH_8U, 200, VEK_DEPTH_16U, 100, 300},
        ConvertCase{"U8To32F", VEK_DEPTH_8U, 200, VEK_DEPTH_32F, 100, 300},
        ConvertCase{"S8To8U", VEK_DEPTH_8S, -100, VEK_DEPTH_8U, 100, 0},
        ConvertCase{"S16Low", VEK_DEPTH_16S, -32768, VEK_DEPTH_16S, -100, -32768},
        ConvertCase{"U16To16S", VEK_DEPTH_16U, 40000, VEK_DEPTH_16S, 0, 32767},
        ConvertCase{"S32High", VEK_DEPTH_32S, 2147483600.0, VEK_DEPTH_32S, 100, 2147483647.0},
        ConvertCase{"F32TowardZero", VEK_DEPTH_32F, -1.75, VEK_DEPTH_16S, 0, -1},
        ConvertCase{"F32To32SLow", VEK_DEPTH_32F, -1e10, VEK_DEPTH_32S, 0, -2147483648.0},
        ConvertCase{"F32Unsaturated", VEK_DEPTH_32F, 1e30, VEK_DEPTH_32F, 100, (double)1e30f},
        ConvertCase{"U8To16UPlain", VEK_DEPTH_8U, 200, VEK_DEPTH_16U, 0, 200},
        ConvertCase{"S16To8UPlain", VEK_DEPTH_16S, -5, VEK_DEPTH_8U, 0, 0},
        ConvertCase{"F32To8SPlain", VEK_DEPTH_32F, -3.75, VEK_DEPTH_8S, 0, -3},
        ConvertCase{"S32To32FPlain", VEK_DEPTH_32S, -77, VEK_DEPTH_32F, 0, -77}),
    [](const ::testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

// ---- Images ----

class UserImages : public ::testing::Test {
protected:
    // Each image that make or clone hands out, freed in TearDown. A test that gets an image
    // elsewhere adds it itself.
    std::vector<VekImage*> images;

    void SetUp() override
    {
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
        // The record is global and outlasts a test. Zeroed here, it cannot satisfy a check with
        // the values of an earlier test.
        memset(&t_mismatch, 0, sizeof t_mismatch);
    }
    void TearDown() override
    {
        for (VekImage* image : images) vekDeallocate(image, VEK_IMAGE_ALL);
        tstRunFlag = 0;
        // The error status is global too; cleared, it does not reach the next test.
        vekSetErrStatus(0);
    }
    // Model and sequence are "RGBA" for any number of channels, and the origin is top-left. With
    // fill 0 the data are zero, which several tests rely on; with 1 they are random. A refused
    // header gives nullptr, which is not put in the list.
    VekImage* make(int depth, int channels, int order, int width, int height, int fill = 0)
    {
        VekImage* image = t_create_image(depth, channels, order, "RGBA", "RGBA", VEK_ORIGIN_TL,
                                         8, width, height, fill);
        if (image) images.push_back(image);
        return image;
    }
    VekImage* clone(VekImage* image)
    {
        VekImage* copy = vekCloneImage(image);
        if (copy) images.push_back(copy);
        return copy;
    }
};

// Address of one element, with x, y and c counted from 0. It needs a depth of whole bytes: for 1u
// the size comes out as 0, so UserValue sets its bit by hand.
char* at(VekImage* image, int x, int y, int c)
{
    int bytes = (int)(((unsigned)image->depth & 0x7FFFFFFFu) / 8);
    // Planes follow each other, each of height rows. In a 4 by 3 image of floats, (2, 1) of
    // channel 1 lies in row 1 * 3 + 1 = 4 at byte 2 * 4 = 8.
    if (image->dataOrder == PL)
        return image->imageData + (c * image->height + y) * image->widthStep + x * bytes;
    // The channels of a pixel are neighbours. With four channels of 16u, x = 5 and c = 3 is
    // element 5 * 4 + 3 = 23, at byte 46 of its row.
    return image->imageData + y * image->widthStep + (x * image->nChannels + c) * bytes;
}

TEST_F(UserImages, FourChannelsCarryAnAlphaChannel)
{
    VekImage* four = make(VEK_DEPTH_16U, 4, PX, 5, 5);
    VekImage* three = make(VEK_DEPTH_16U, 3, PX, 5, 5);
    ASSERT_TRUE(four && three);
    EXPECT_EQ(4, four->alphaChannel);
    EXPECT_EQ(0, three->alphaChannel);
    // The last element of the image reads 0, so the default fill reaches to the end.
    EXPECT_EQ(0, load(at(four, 4, 4, 3), VEK_DEPTH_16U));
}

TEST_F(UserImages, ARefusedHeaderGivesNoImage)
{
    // First a depth that does not exist, then a negative width.
    EXPECT_EQ(nullptr, make(12345, 1, PX, 5, 5));
    EXPECT_EQ(nullptr, make(VEK_DEPTH_8U, 1, PX, -5, 5));
}

struct FillCase {
    const char* name;
    int depth;
    // The least and greatest value allowed, both included.
    double lo, hi;
};

void PrintTo(const FillCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " lo " << k.lo << " hi " << k.hi;
}

class UserFill : public UserImages, public ::testing::WithParamInterface<FillCase> {};

TEST_P(UserFill, ValuesStayInTheDepthsFillRange)
{
    const FillCase& c = GetParam();
    VekImage* image = make(c.depth, 3, PL, 40, 30);
    ASSERT_TRUE(image);
    // Floats have their own fill, which is given both bounds; the integer fill takes one limit
    // that depends on the depth.
    if (c.depth == VEK_DEPTH_32F)
        t_fill_random_fp(image, 11, -32767, 32767);
    else
        t_fill_random(image, 11, t_fill_max(c.depth));
    // Start values beyond any that can occur, so the first element replaces both.
    double lo = 1e300, hi = -1e300;
    for (int ch = 0; ch < 3; ++ch)
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                double v = load(at(image, x, y, ch), c.depth);
                lo = fmin(lo, v);
                hi = fmax(hi, v);
            }
    EXPECT_GE(lo, c.lo);
    EXPECT_LE(hi, c.hi);
    // The range is used, not a corner of it.
    EXPECT_LT(lo, c.lo + (c.hi - c.lo) / 10);
    // For 8u the range is 255 wide, so the least value must be under 25.5 and the greatest above
    // 229.5. The seed is fixed, so the 3600 values are the same in each run.
    EXPECT_GT(hi, c.hi - (c.hi - c.lo) / 10);
    // One seed, one image.
    VekImage* again = clone(image);
    ASSERT_TRUE(again);
    if (c.depth == VEK_DEPTH_32F) {
        t_fill_random_fp(again, 11, -32767, 32767);
        EXPECT_EQ(1, t_fimages_are_equal(image, again, 0.0f));
    } else {
        // The seed is the same as before and the tolerance is 0, so each value has to come out
        // again exactly.
        t_fill_random(again, 11, t_fill_max(c.depth));
        EXPECT_EQ(1, t_images_are_equal(image, again, 0));
    }
}

// The signed ranges lie around zero: 8s has the 128 values from -63 to 64, 16s and 32s the 32768
// values from -16383 to 16384. 16u uses only the lower half of what it could hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserFill,
    ::testing::Values(FillCase{"U8", VEK_DEPTH_8U, 0, 255}, FillCase{"S8", VEK_DEPTH_8S, -63, 64},
                      FillCase{"U16", VEK_DEPTH_16U, 0, 32767},
                      FillCase{"S16", VEK_DEPTH_16S, -16383, 16384},
                      FillCase{"S32", VEK_DEPTH_32S, -16383, 16384},
                      FillCase{"F32", VEK_DEPTH_32F, -32767, 32767}),
    [](const ::testing::TestParamInfo<FillCase>& info) { return std::string(info.param.name); });

// ---- Comparison ----

struct DiffCase {
    const char* name;
    int depth, channels, order;
    // The place of the changed element, the amount added to it in the second image, and the
    // tolerance of the comparison.
    int x, y, c, delta, tolerance;
    // index is checked only where equal is 0.
    int equal, index;
};

void PrintTo(const DiffCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " channels " << k.channels << " order "
        << k.order << " x " << k.x << " y " << k.y << " c " << k.c << " delta " << k.delta
        << " tolerance " << k.tolerance << " equal " << k.equal << " index " << k.index;
}

class UserCompare : public UserImages, public ::testing::WithParamInterface<DiffCase> {};

TEST_P(UserCompare, FirstDifferenceAboveTheTolerance)
{
    const DiffCase& c = GetParam();
    VekImage* a = make(c.depth, c.channels, c.order, 9, 7, 1);
    ASSERT_TRUE(a);
    // The element the case changes starts inside every depth's range by more
    // than the case's difference: from the random fill, an 8u element of 254
    // would wrap when 2 or 3 is added, and the case would fail one run in a
    // hundred.
    store(at(a, c.x, c.y, c.c), c.depth, 50);
    // Cloned after the 50 was stored, so the two images differ in nothing but the change made
    // below.
    VekImage* b = clone(a);
    ASSERT_TRUE(b);
    // A ROI and a mask on both: the whole images are compared anyway.
    a->roi = vekCreateROI(1, 1, 1, 2, 2);
    b->roi = vekCreateROI(1, 1, 1, 2, 2);
    char* p = at(b, c.x, c.y, c.c);
    double before = load(p, c.depth);
    store(p, c.depth, before + c.delta);
    EXPECT_EQ(c.equal, t_images_are_equal(a, b, c.tolerance));
    if (!c.equal) {
        EXPECT_EQ(c.index, t_mismatch.index);
        EXPECT_EQ(7, t_mismatch.height);
        EXPECT_EQ(9, t_mismatch.width);
        // The value of the first image comes first in the record, then that of the second: 50 and
        // 53 where the delta is 3.
        EXPECT_EQ((int)before, t_mismatch.first);
        EXPECT_EQ((int)before + c.delta, t_mismatch.second);
        // The record points at the image and does not copy it, so it can be used only as long as
        // that image lives.
        EXPECT_EQ(a, t_mismatch.image);
    }
}

// index is the place within the memory row. In pixel order that is x * channels + c, so 5 * 4 + 3
// = 23; in plane order it is x alone, so 8. The tolerance itself still passes: a difference of 2
// is equal at 2, and 3 is not. The ROI covers columns and rows 1 and 2, so the change at (8, 6)
// lies well outside it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserCompare,
    ::testing::Values(
        DiffCase{"ExactlyTheTolerancePasses", VEK_DEPTH_8U, 1, PX, 3, 2, 0, 2, 2, 1, 0},
        DiffCase{"AboveTheToleranceFails", VEK_DEPTH_8U, 1, PX, 3, 2, 0, 3, 2, 0, 3},
        DiffCase{"AlphaChannelCounts", VEK_DEPTH_16U, 4, PX, 5, 6, 3, 1, 0, 0, 5 * 4 + 3},
        DiffCase{"OutsideTheRoiCounts", VEK_DEPTH_8S, 3, PL, 8, 6, 2, -1, 0, 0, 8},
        DiffCase{"WholeRangeOf32s", VEK_DEPTH_32S, 2, PX, 0, 0, 1, 100000, 99999, 0, 1}),
    [](const ::testing::TestParamInfo<DiffCase>& info) { return std::string(info.param.name); });

TEST_F(UserImages, HeadersThatDisagreeKeepTheEarlierRecord)
{
    VekImage* a = make(VEK_DEPTH_8U, 3, PX, 6, 6, 1);
    VekImage* b = clone(a);
    ASSERT_TRUE(a && b);
    // A mark that no comparison of this 6 by 6 image could write, since the index of its last
    // element is 17.
    t_mismatch.index = 77;
    // A ROI on one image only is enough to make the headers disagree. With a tolerance of 255 no
    // 8u difference could count, so the 0 below comes from the headers.
    b->roi = vekCreateROI(0, 0, 0, 1, 1);
    EXPECT_EQ(0, t_images_are_equal(a, b, 255));
    EXPECT_EQ(77, t_mismatch.index);
    EXPECT_EQ(0, t_headers_agree(a, b));
}

TEST_F(UserImages, ImagesOfTwoDepthsAreNotRead)
{
    VekImage* a = make(VEK_DEPTH_16U, 1, PX, 6, 6);
    VekImage* b = make(VEK_DEPTH_8U, 1, PX, 6, 6);
    ASSERT_TRUE(a && b);
    // t_headers_agree passes images of different depths, so the comparison has to look at the
    // depth itself before it reads any data.
    EXPECT_EQ(1, t_headers_agree(a, b));
    EXPECT_EQ(0, t_images_are_equal(a, b, 1000));
}

TEST_F(UserImages, FloatImagesGoToTheirOwnComparison)
{
    VekImage* a = make(VEK_DEPTH_32F, 2, PL, 4, 3, 1);
    VekImage* b = clone(a);
    ASSERT_TRUE(a && b);
    CaptureStdout();
    // The integer comparison does not take floats: it prints a line and answers 0 even for two
    // equal images, as the float comparison below confirms they are.
    EXPECT_EQ(0, t_images_are_equal(a, b, 0));
    EXPECT_EQ("\ndefault t_images_are_equal\n", GetCapturedStdout());
    EXPECT_EQ(1, t_fimages_are_equal(a, b, 0.0f));

    // Any comparison with NaN is false, so a plain test for a difference above the tolerance would
    // let it pass. It has to count as different even at 1e30.
    float v = 2.5f, w = NAN;
    memcpy(at(a, 2, 1, 1), &v, 4);
    memcpy(at(b, 2, 1, 1), &w, 4);
    EXPECT_EQ(0, t_fimages_are_equal(a, b, 1e30f));
    EXPECT_EQ(2, t_mismatch.index);
    // The float comparison records the second image, while the integer one records the first.
    EXPECT_EQ(b, t_mismatch.image);
    char text[T_MESSAGE_SIZE];
    // The size is written height first, so an image 4 wide and 3 high reads [3x4].
    EXPECT_STREQ(" index=2, 2.500000!=nan, size=[3x4], depth=32f, order=plane\n",
                 t_fmismatch_text(&t_mismatch, text));
}

TEST_F(UserImages, MismatchTextNamesDepthAndOrder)
{
    VekImage* image = make(VEK_DEPTH_16S, 1, PX, 4, 3);
    ASSERT_TRUE(image);
    // Filled by position: index, height, width, the two values and the image. Depth and order in
    // the text are taken from the image.
    TUserMismatch record = {5, 3, 4, -7, 9, image};
    char text[T_MESSAGE_SIZE];
    EXPECT_STREQ(" index=5, -7!=9, size=[3x4], depth=16s, order=pixel\n",
                 t_mismatch_text(&record, text));
}

// ---- Descriptions and random integers ----

TEST_F(UserImages, DescriptionOfEachPart)
{
    VekImage* plain = make(VEK_DEPTH_8U, 3, PX, 4, 4);
    VekImage* mask = make(VEK_DEPTH_1U, 1, PL, 8, 4);
    ASSERT_TRUE(plain && mask);
    CaptureStdout();
    t_describe_image(plain, "Src");
    // Parts are attached one after another between the two descriptions. A leading N in the text
    // marks a part that is absent, and MROI stands for the ROI of the mask, not of the image.
    plain->roi = vekCreateROI(2, 0, 0, 2, 2);
    plain->maskROI = mask;
    mask->roi = vekCreateROI(0, 0, 0, 2, 2);
    t_describe_image(plain, "Dst");
    // The mask is in the list of images itself. Detached, it is left to its own entry when
    // TearDown frees them.
    plain->maskROI = nullptr;
    EXPECT_EQ(" Src: 08u  pixel  C3 NROI(coi0),NMASK,NMROI,NT \n"
              " Dst: 08u  pixel  C3  ROI(coi2), MASK, MROI,NT \n",
              GetCapturedStdout());
}

TEST(UserRandom, IntegersFollowTheirFormula)
{
    tstSrand(21);
    std::vector<int> draws;
    // The raw draws are noted first; seeding again with 21 then makes t_rand_int use the same
    // ones.
    for (int i = 0; i < 300; ++i) draws.push_back(tstRand());
    tstSrand(21);
    for (int r : draws) {
        int v = t_rand_int(50, 100);
        // 51 is the number of integers from 50 to 100. A draw of 0 gives 50, and 32767 * 51 /
        // 32768 is cut to 50, which gives 100, so the upper bound can be reached but not passed.
        ASSERT_EQ(50 + r * 51 / 32768, v);
        ASSERT_GE(v, 50);
        ASSERT_LE(v, 100);
    }
}

// ---- One value, and the dump ----

struct ValueCase {
    const char* name;
    int depth, channels, order;
    int x, y, c;
    double stored;  // stored at (x, y, c) by its depth; 1u: set that bit
    uint32_t bits;
};

void PrintTo(const ValueCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " channels " << k.channels << " order "
        << k.order << " x " << k.x << " y " << k.y << " c " << k.c << " stored " << k.stored
        << " bits " << k.bits;
}

class UserValue : public UserImages, public ::testing::WithParamInterface<ValueCase> {};

// The case's value is the only one not 0: the reader finds it at its place
// and 0 at every other.
TEST_P(UserValue, BitsOfOneValueByColumnRowAndChannel)
{
    const ValueCase& k = GetParam();
    VekImage* image = make(k.depth, k.channels, k.order, 11, 3);
    ASSERT_TRUE(image);
    if (k.depth == VEK_DEPTH_1U) {
        // A bit has no address, so the byte is found by hand: the leftmost pixel is the top bit. x
        // = 10 is byte 1 with 0x80 >> 2 = 0x20.
        char* row = image->imageData + (k.c * image->height + k.y) * image->widthStep;
        row[k.x / 8] = (char)(0x80 >> (k.x % 8));
    } else {
        store(at(image, k.x, k.y, k.c), k.depth, k.stored);
    }
    for (int c = 0; c < k.channels; ++c)
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x) {
                bool here = x == k.x && y == k.y && c == k.c;
                // Each element is read, so a reader that mixes up rows, planes or channels finds
                // the value in a wrong place as well as missing it in the right one.
                EXPECT_EQ(here ? k.bits : 0u, t_image_value(image, x, y, c))
                    << x << "," << y << "," << c;
            }
}

// The reader gives the stored bits without extending the sign: -1 in 8s is 0xFF and -2 in 16s is
// 0xFFFE. A float comes as its IEEE pattern, 0x3F800000 for 1.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserValue,
    ::testing::Values(
        ValueCase{"U1FirstBitOfAByte", VEK_DEPTH_1U, 1, PL, 8, 2, 0, 1, 1},
        ValueCase{"U1LastBitOfAByte", VEK_DEPTH_1U, 1, PL, 7, 1, 0, 1, 1},
        ValueCase{"U1MiddleBit", VEK_DEPTH_1U, 1, PL, 10, 0, 0, 1, 1},
        ValueCase{"U8Pixel", VEK_DEPTH_8U, 3, PX, 4, 1, 2, 200, 200},
        ValueCase{"S8KeepsItsBits", VEK_DEPTH_8S, 1, PX, 10, 2, 0, -1, 0xFF},
        ValueCase{"U16Plane", VEK_DEPTH_16U, 3, PL, 3, 2, 1, 0xBEEF, 0xBEEF},
        ValueCase{"S16Pixel", VEK_DEPTH_16S, 4, PX, 0, 0, 3, -2, 0xFFFE},
        ValueCase{"S32Plane", VEK_DEPTH_32S, 2, PL, 9, 1, 1, -2, 0xFFFFFFFEu},
        ValueCase{"F32Pattern", VEK_DEPTH_32F, 3, PX, 5, 2, 1, 1.0, 0x3F800000u}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

TEST_F(UserImages, DumpWritesEachChannelRowByRow)
{
    VekImage* bytes = make(VEK_DEPTH_8S, 2, PL, 3, 2);
    VekImage* bits = make(VEK_DEPTH_1U, 1, PL, 10, 1);
    VekImage* words = make(VEK_DEPTH_32S, 1, PX, 2, 1);
    ASSERT_TRUE(bytes && bits && words);
    store(at(bytes, 2, 0, 0), VEK_DEPTH_8S, 10);
    store(at(bytes, 0, 1, 1), VEK_DEPTH_8S, -1);
    // 0x81 is 10000001 and 0x40 is 01000000. The image is ten pixels wide, so the dump shows the
    // first byte and the two top bits of the second.
    bits->imageData[0] = (char)0x81;
    bits->imageData[1] = (char)0x40;
    // Values are printed in hexadecimal, in columns one wider than the digits of the depth: three
    // characters for 8 bits and nine for 32.
    store(at(words, 1, 0, 0), VEK_DEPTH_32S, 0x12345);
    CaptureStdout();
    t_dump_image(bytes, "B");
    t_dump_image(bits, "M");
    t_dump_image(words, "W");
    EXPECT_EQ("---  B ---\n"
              "channel 1\n"
              "  0  0  a\n"
              "  0  0  0\n"
              "\n"
              "channel 2\n"
              "  0  0  0\n"
              " ff  0  0\n"
              "\n"
              "---  M ---\n"
              "channel 1\n"
              " 1 0 0 0 0 0 0 1 0 1\n"
              "\n"
              "---  W ---\n"
              "channel 1\n"
              "        0    12345\n"
              "\n",
              GetCapturedStdout());
}

// ---- Values as floats and the 32f copy ----

struct FloatCase {
    const char* name;
    int depth, channels, order;
};

void PrintTo(const FloatCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " channels " << k.channels << " order "
        << k.order;
}

class UserFloat : public UserImages, public ::testing::WithParamInterface<FloatCase> {};

// Each value is 100 * channel + 10 * row + column (30 * channel for 8-bit
// depths), less 300 (60) where the depth is signed: the float array and the
// copy hold them in their places.
TEST_P(UserFloat, ValuesChannelByChannelAndTheCopy)
{
    const FloatCase& k = GetParam();
    // Width and height differ, so exchanging them would show.
    const int w = 7, h = 4;
    VekImage* image = make(k.depth, k.channels, k.order, w, h);
    ASSERT_TRUE(image);
    image->roi = vekCreateROI(1, 1, 1, 2, 2);  // the whole image counts anyway
    bool sign = (k.depth & VEK_DEPTH_SIGN) != 0;
    bool bytes = (k.depth & 0xFF) == 8;
    // The steps keep the values inside the depth: 8u reaches 60 + 30 + 6 = 96, and 8s runs from
    // -60 to 6. The signed depths thus get values on both sides of zero, and floats hold these
    // numbers exactly.
    double perChannel = bytes ? 30 : 100, less = sign ? (bytes ? 60 : 300) : 0;
    auto value = [&](int x, int y, int c) { return perChannel * c + 10 * y + x - less; };
    for (int c = 0; c < k.channels; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) store(at(image, x, y, c), k.depth, value(x, y, c));

    // One float more than the image has values; its -7 must survive.
    std::vector<float> values(k.channels * w * h + 1, -7.0f);
    CaptureStdout();
    t_data_from_image(values.data(), image);
    // Integer depths are converted without a word; the line about the default case is for depths
    // the function does not take.
    EXPECT_EQ("", GetCapturedStdout());
    int i = 0;
    for (int c = 0; c < k.channels; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) ASSERT_EQ(value(x, y, c), values[i++]) << i;
    EXPECT_EQ(-7.0f, values[i]);  // nothing past the last

    VekImage* copy = t_float_image(image);
    ASSERT_TRUE(copy);
    // The copy belongs to the caller, so it is handed to the fixture to be freed.
    images.push_back(copy);
    EXPECT_EQ(VEK_DEPTH_32F, copy->depth);
    EXPECT_EQ(image->nChannels, copy->nChannels);
    EXPECT_EQ(image->alphaChannel, copy->alphaChannel);
    EXPECT_EQ(image->dataOrder, copy->dataOrder);
    EXPECT_EQ(image->align, copy->align);
    // Compared as four bytes, not as strings: "RGBA" fills the field and leaves no room for a
    // closing zero.
    EXPECT_EQ(0, memcmp(image->colorModel, copy->colorModel, 4));
    EXPECT_EQ(0, memcmp(image->channelSeq, copy->channelSeq, 4));
    EXPECT_EQ(w, copy->width);
    EXPECT_EQ(h, copy->height);
    // The ROI is left behind when an integer image is converted. A float image is cloned instead
    // and keeps it, as the next test shows.
    EXPECT_EQ(nullptr, copy->roi);
    for (int c = 0; c < k.channels; ++c)
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ASSERT_EQ(value(x, y, c), load(at(copy, x, y, c), VEK_DEPTH_32F))
                    << x << "," << y << "," << c;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserFloat,
    ::testing::Values(FloatCase{"U8Pixel", VEK_DEPTH_8U, 3, PX},
                      FloatCase{"S8Plane", VEK_DEPTH_8S, 2, PL},
                      FloatCase{"U16Plane", VEK_DEPTH_16U, 4, PL},
                      FloatCase{"S16Pixel", VEK_DEPTH_16S, 4, PX},
                      FloatCase{"S32Pixel", VEK_DEPTH_32S, 1, PX}),
    [](const ::testing::TestParamInfo<FloatCase>& info) { return std::string(info.param.name); });

TEST_F(UserImages, FloatImagesAreClonedAndOtherDepthsSaySo)
{
    VekImage* f = make(VEK_DEPTH_32F, 3, PL, 5, 4, 1);
    ASSERT_TRUE(f);
    f->roi = vekCreateROI(2, 1, 1, 2, 2);
    // Room for 5 * 4 * 3 values.
    float values[60];
    for (float& v : values) v = -7.0f;
    CaptureStdout();
    t_data_from_image(values, f);
    // The source is already 32f, so nothing is converted: a line is printed and the array stays
    // untouched.
    EXPECT_EQ("\ndefault t_data_from_image\n", GetCapturedStdout());
    EXPECT_EQ(-7.0f, values[0]);

    VekImage* copy = t_float_image(f);
    ASSERT_TRUE(copy);
    images.push_back(copy);
    // The clone has data of its own, so either image can be changed or freed without the other.
    EXPECT_NE(f->imageData, copy->imageData);
    ASSERT_TRUE(copy->roi);  // a clone keeps the ROI
    EXPECT_EQ(2, copy->roi->coi);
    EXPECT_EQ(1, t_fimages_are_equal(f, copy, 0.0f));
}

TEST(UserRandom, RealsFollowTheirFormula)
{
    tstSrand(8);
    std::vector<int> draws;
    for (int i = 0; i < 300; ++i) draws.push_back(tstRand());
    tstSrand(8);
    bool low = false, high = false;
    for (int r : draws) {
        double v = t_rand_real(-2.0, 6.0);
        // Divided by 32767, not by 32768 as for the integers: a draw of 32767 gives -2 + 8 = 6, so
        // both ends of the range can occur.
        ASSERT_EQ(-2.0 + r * 8.0 / 32767, v);
        ASSERT_GE(v, -2.0);
        ASSERT_LE(v, 6.0);
        // At least one value must fall in the lowest eighth of the range and one in the highest.
        low = low || v < -1.0;
        high = high || v > 5.0;
    }
    EXPECT_TRUE(low && high);
}

// ---- The 8-bit comparison without alpha ----

struct NoAlphaCase {
    const char* name;
    int depth, channels, order;
    // The channel counts from 0, so 3 is alpha in an image of four channels.
    int c, before, after, tolerance;
    int equal;
};

void PrintTo(const NoAlphaCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " channels " << k.channels << " order "
        << k.order << " c " << k.c << " before " << k.before << " after " << k.after
        << " tolerance " << k.tolerance << " equal " << k.equal;
}

class UserNoAlpha : public UserImages, public ::testing::WithParamInterface<NoAlphaCase> {};

// b is a's clone with one value, at (4, 3) of channel c, changed from before
// to after; the mismatch record is never written.
TEST_P(UserNoAlpha, ColoursWithinTheTolerance)
{
    const NoAlphaCase& k = GetParam();
    VekImage* a = make(k.depth, k.channels, k.order, 6, 5, 1);
    ASSERT_TRUE(a);
    store(at(a, 4, 3, k.c), k.depth, k.before);
    VekImage* b = clone(a);
    ASSERT_TRUE(b);
    store(at(b, 4, 3, k.c), k.depth, k.after);
    // Unlike t_images_are_equal, this comparison leaves the global record alone, also when it
    // finds a difference.
    t_mismatch.index = 77;
    EXPECT_EQ(k.equal, t_images_are_equal_no_alpha(a, b, k.tolerance));
    EXPECT_EQ(77, t_mismatch.index);
}

// Bytes are compared by the sign of the depth: -1 and 1 differ by 2, though as unsigned bytes they
// would be 254 apart. -100 and 100 differ by 200, more than a signed byte can hold, and must not
// wrap round below 199. Plane order and 16u are answered with 0 although the two images are equal
// and the tolerance is 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, UserNoAlpha,
    ::testing::Values(
        NoAlphaCase{"Same", VEK_DEPTH_8U, 4, PX, 0, 9, 9, 0, 1},
        NoAlphaCase{"AlphaPassedOver", VEK_DEPTH_8U, 4, PX, 3, 0, 255, 0, 1},
        NoAlphaCase{"ColourAtTheTolerance", VEK_DEPTH_8U, 4, PX, 2, 100, 103, 3, 1},
        NoAlphaCase{"ColourAboveTheTolerance", VEK_DEPTH_8U, 4, PX, 2, 100, 104, 3, 0},
        NoAlphaCase{"WithoutAlphaEveryChannel", VEK_DEPTH_8U, 3, PX, 2, 0, 1, 0, 0},
        NoAlphaCase{"SignedBytes", VEK_DEPTH_8S, 3, PX, 1, -1, 1, 2, 1},
        NoAlphaCase{"SignedBytesApart", VEK_DEPTH_8S, 4, PX, 0, -100, 100, 199, 0},
        NoAlphaCase{"PlaneOrderIsNotCompared", VEK_DEPTH_8U, 3, PL, 0, 5, 5, 255, 0},
        NoAlphaCase{"WiderDepthsAreNotCompared", VEK_DEPTH_16U, 3, PX, 0, 5, 5, 255, 0}),
    [](const ::testing::TestParamInfo<NoAlphaCase>& info) { return std::string(info.param.name); });

TEST_F(UserImages, NoAlphaComparisonNeedsAgreeingHeaders)
{
    VekImage* a = make(VEK_DEPTH_8U, 3, PX, 6, 6);
    VekImage* b = make(VEK_DEPTH_8U, 3, PX, 6, 5);
    VekImage* c = make(VEK_DEPTH_8S, 3, PX, 6, 6);
    ASSERT_TRUE(a && b && c);
    // A tolerance of 255 would excuse any 8-bit difference, so the 0 comes from the heights, 6 and
    // 5, and in the next line from the depths, 8u and 8s.
    EXPECT_EQ(0, t_images_are_equal_no_alpha(a, b, 255));
    EXPECT_EQ(0, t_images_are_equal_no_alpha(a, c, 255));
}

}  // namespace

}  // namespace user_support_test
