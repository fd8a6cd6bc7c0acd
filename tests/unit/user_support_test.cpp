// Support of the user-process tests: value conversion with an added amount,
// the comparison that keeps the first difference and its texts, random
// fills, random integers, test images and their one-line description.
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
    alignas(8) unsigned char from[8] = {}, to[8];
    memset(to, 0x5A, sizeof to);
    store(from, c.fromDepth, c.from);
    t_convert_add(from, to, c.fromDepth, c.toDepth, c.add);
    EXPECT_EQ(c.to, load(to, c.toDepth));
    // Nothing past the element.
    int bytes = (int)(((unsigned)c.toDepth & 0x7FFFFFFFu) / 8);
    for (int i = bytes; i < 8; ++i) EXPECT_EQ(0x5A, to[i]);
}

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
        ConvertCase{"F32Unsaturated", VEK_DEPTH_32F, 1e30, VEK_DEPTH_32F, 100, (double)1e30f}),
    [](const ::testing::TestParamInfo<ConvertCase>& info) { return std::string(info.param.name); });

// ---- Images ----

class UserImages : public ::testing::Test {
protected:
    std::vector<VekImage*> images;

    void SetUp() override
    {
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
        memset(&t_mismatch, 0, sizeof t_mismatch);
    }
    void TearDown() override
    {
        for (VekImage* image : images) vekDeallocate(image, VEK_IMAGE_ALL);
        tstRunFlag = 0;
        vekSetErrStatus(0);
    }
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

char* at(VekImage* image, int x, int y, int c)
{
    int bytes = (int)(((unsigned)image->depth & 0x7FFFFFFFu) / 8);
    if (image->dataOrder == PL)
        return image->imageData + (c * image->height + y) * image->widthStep + x * bytes;
    return image->imageData + y * image->widthStep + (x * image->nChannels + c) * bytes;
}

TEST_F(UserImages, FourChannelsCarryAnAlphaChannel)
{
    VekImage* four = make(VEK_DEPTH_16U, 4, PX, 5, 5);
    VekImage* three = make(VEK_DEPTH_16U, 3, PX, 5, 5);
    ASSERT_TRUE(four && three);
    EXPECT_EQ(4, four->alphaChannel);
    EXPECT_EQ(0, three->alphaChannel);
    EXPECT_EQ(0, load(at(four, 4, 4, 3), VEK_DEPTH_16U));
}

TEST_F(UserImages, ARefusedHeaderGivesNoImage)
{
    EXPECT_EQ(nullptr, make(12345, 1, PX, 5, 5));
    EXPECT_EQ(nullptr, make(VEK_DEPTH_8U, 1, PX, -5, 5));
}

struct FillCase {
    const char* name;
    int depth;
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
    if (c.depth == VEK_DEPTH_32F)
        t_fill_random_fp(image, 11, -32767, 32767);
    else
        t_fill_random(image, 11, t_fill_max(c.depth));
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
    EXPECT_GT(hi, c.hi - (c.hi - c.lo) / 10);
    // One seed, one image.
    VekImage* again = clone(image);
    ASSERT_TRUE(again);
    if (c.depth == VEK_DEPTH_32F) {
        t_fill_random_fp(again, 11, -32767, 32767);
        EXPECT_EQ(1, t_fimages_are_equal(image, again, 0.0f));
    } else {
        t_fill_random(again, 11, t_fill_max(c.depth));
        EXPECT_EQ(1, t_images_are_equal(image, again, 0));
    }
}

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
    int x, y, c, delta, tolerance;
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
        EXPECT_EQ((int)before, t_mismatch.first);
        EXPECT_EQ((int)before + c.delta, t_mismatch.second);
        EXPECT_EQ(a, t_mismatch.image);
    }
}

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
    t_mismatch.index = 77;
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
    EXPECT_EQ(1, t_headers_agree(a, b));
    EXPECT_EQ(0, t_images_are_equal(a, b, 1000));
}

TEST_F(UserImages, FloatImagesGoToTheirOwnComparison)
{
    VekImage* a = make(VEK_DEPTH_32F, 2, PL, 4, 3, 1);
    VekImage* b = clone(a);
    ASSERT_TRUE(a && b);
    CaptureStdout();
    EXPECT_EQ(0, t_images_are_equal(a, b, 0));
    EXPECT_EQ("\ndefault t_images_are_equal\n", GetCapturedStdout());
    EXPECT_EQ(1, t_fimages_are_equal(a, b, 0.0f));

    float v = 2.5f, w = NAN;
    memcpy(at(a, 2, 1, 1), &v, 4);
    memcpy(at(b, 2, 1, 1), &w, 4);
    EXPECT_EQ(0, t_fimages_are_equal(a, b, 1e30f));
    EXPECT_EQ(2, t_mismatch.index);
    EXPECT_EQ(b, t_mismatch.image);
    char text[T_MESSAGE_SIZE];
    EXPECT_STREQ(" index=2, 2.500000!=nan, size=[3x4], depth=32f, order=plane\n",
                 t_fmismatch_text(&t_mismatch, text));
}

TEST_F(UserImages, MismatchTextNamesDepthAndOrder)
{
    VekImage* image = make(VEK_DEPTH_16S, 1, PX, 4, 3);
    ASSERT_TRUE(image);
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
    plain->roi = vekCreateROI(2, 0, 0, 2, 2);
    plain->maskROI = mask;
    mask->roi = vekCreateROI(0, 0, 0, 2, 2);
    t_describe_image(plain, "Dst");
    plain->maskROI = nullptr;
    EXPECT_EQ(" Src: 08u  pixel  C3 NROI(coi0),NMASK,NMROI,NT \n"
              " Dst: 08u  pixel  C3  ROI(coi2), MASK, MROI,NT \n",
              GetCapturedStdout());
}

TEST(UserRandom, IntegersFollowTheirFormula)
{
    tstSrand(21);
    std::vector<int> draws;
    for (int i = 0; i < 300; ++i) draws.push_back(tstRand());
    tstSrand(21);
    for (int r : draws) {
        int v = t_rand_int(50, 100);
        ASSERT_EQ(50 + r * 51 / 32768, v);
        ASSERT_GE(v, 50);
        ASSERT_LE(v, 100);
    }
}

}  // namespace

}  // namespace user_support_test
