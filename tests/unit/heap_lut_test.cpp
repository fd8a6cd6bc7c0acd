// Look-up tables: key counts and spacing by depth, the value curves, the
// closing NULL entry, and the helpers that change a whole set.
#include <gtest/gtest.h>

#include <limits.h>

#include <memory>
#include <vector>

#include "cm_lut.h"
#include "tst.h"

namespace heap_lut_test {

namespace {

// unique_ptr calls its deleter only for a non-null pointer, so no null test is needed here.
struct ImageDeleter {
    void operator()(VekImage* image) const { vekDeallocate(image, VEK_IMAGE_ALL); }
};
typedef std::unique_ptr<VekImage, ImageDeleter> ImagePtr;

// Only the header is read.
ImagePtr header(int depth, int nChannels)
{
    // Depth and channel count are the parts that vary. The colour strings stay GRAY even when
    // three channels are asked for.
    return ImagePtr(vekCreateImageHeader(nChannels, 0, depth, "GRAY", "GRAY",
                                         VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 8, 4, 4, nullptr,
                                         nullptr, nullptr, nullptr));
}

// The set is an array of table pointers and has its own release function. Holding it in a
// unique_ptr frees it even when an ASSERT_ leaves the test early.
struct LutsDeleter {
    void operator()(VekLUT** luts) const { tvekDeleteLuts(luts); }
};
// The element type is itself a pointer, so get() gives a VekLUT** that is indexed by channel.
typedef std::unique_ptr<VekLUT*, LutsDeleter> LutsPtr;

std::vector<int> keys(const VekLUT* lut)
{
    return std::vector<int>(lut->key, lut->key + lut->num);
}
// The values of the intervals, the last entry left out.
std::vector<int> values(const VekLUT* lut)
{
    // Needs num to be at least 1, or the end would lie before the beginning. Five keys give four
    // values.
    return std::vector<int>(lut->value, lut->value + lut->num - 1);
}

struct CurveCase {
    const char* name;
    int curve;
    std::vector<int> values;
};

// gtest finds this by argument-dependent look-up and prints a failing case as readable text
// instead of raw bytes.
void PrintTo(const CurveCase& k, std::ostream* os)
{
    *os << k.name << " curve " << k.curve;
}

class LutCurve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(LutCurve, FiveKeysOf8u)
{
    const CurveCase& c = GetParam();
    ImagePtr image = header(VEK_DEPTH_8U, 3);
    LutsPtr luts(tvekCreateLuts(image.get(), 5, 1, c.curve));
    ASSERT_TRUE(luts);
    // Each of the three channels has a table of its own, and all of them must hold the same keys
    // and values.
    for (int ch = 0; ch < 3; ++ch) {
        const VekLUT* lut = luts.get()[ch];
        ASSERT_TRUE(lut);
        EXPECT_EQ(1, lut->interpolateType);
        // Four equal intervals over 256 give a step of 64. The last key is 256, one past the
        // largest 8-bit value, so that 255 still falls inside the last interval.
        EXPECT_EQ(std::vector<int>({0, 64, 128, 192, 256}), keys(lut));
        EXPECT_EQ(c.values, values(lut));
        for (int i = 0; i < lut->num; ++i) EXPECT_EQ(0, lut->factor[i]);
    }
    EXPECT_EQ(nullptr, luts.get()[3]);
}

// The linear value is the key that opens the interval. The cosine row mirrors the sine row: 19 =
// 255 - 236, 75 = 255 - 180, 158 = 255 - 97. A curve number such as 9 gives the sine values.
INSTANTIATE_TEST_SUITE_P(
    Curves, LutCurve,
    ::testing::Values(CurveCase{"linear", TVEK_LUT_LINEAR, {0, 64, 128, 192}},
                      CurveCase{"sine", TVEK_LUT_SINE, {0, 97, 180, 236}},
                      CurveCase{"cosine", TVEK_LUT_COSINE, {0, 19, 75, 158}},
                      CurveCase{"s", TVEK_LUT_S, {0, 37, 128, 218}},
                      CurveCase{"inverse_s", TVEK_LUT_INVERSE_S, {0, 90, 127, 165}},
                      CurveCase{"unknown_is_sine", 9, {0, 97, 180, 236}}),
    [](const ::testing::TestParamInfo<CurveCase>& info) { return std::string(info.param.name); });

// num is the key count asked for, count the one the table must end up with. They differ where the
// request is raised or cut.
struct CountCase {
    const char* name;
    int depth;
    int num;
    std::vector<int> keys;  // empty: checked by size alone
    int count;
};

void PrintTo(const CountCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " num " << k.num << " count " << k.count;
}

class LutKeys : public ::testing::TestWithParam<CountCase> {};

TEST_P(LutKeys, CountAndSpacing)
{
    const CountCase& c = GetParam();
    ImagePtr image = header(c.depth, 1);
    LutsPtr luts(tvekCreateLuts(image.get(), c.num, 0, TVEK_LUT_LINEAR));
    ASSERT_TRUE(luts);
    // With one channel the table is entry 0 and the closing NULL is entry 1.
    const VekLUT* lut = luts.get()[0];
    EXPECT_EQ(c.count, lut->num);
    if (!c.keys.empty()) {
        EXPECT_EQ(c.keys, keys(lut));
    }
    EXPECT_EQ(nullptr, luts.get()[1]);
}

std::vector<int> range(int n)
{
    std::vector<int> v(n);
    for (int i = 0; i < n; ++i) v[i] = i;
    return v;
}

// A request of 0 gives the full count and a request below that gives two keys, the fewest an
// interval needs. For 16u with 4 keys the step is 65536 / 3, cut to 21845, so the second inner key
// is 43690, while the last key is set to 65536 and takes up the remainder. Signed 8-bit keys start
// at 0, not at -128.
INSTANTIATE_TEST_SUITE_P(
    Cases, LutKeys,
    ::testing::Values(
        // One key per value and one past the largest.
        CountCase{"u8_all", VEK_DEPTH_8U, 0, range(257), 257},
        CountCase{"u8_too_many", VEK_DEPTH_8U, 1000, range(257), 257},
        CountCase{"u8_one_is_two", VEK_DEPTH_8U, 1, {0, 256}, 2},
        CountCase{"u8_negative_is_two", VEK_DEPTH_8U, -4, {0, 256}, 2},
        CountCase{"f32_at_most_three", VEK_DEPTH_32F, 0, {0, 1, 2}, 3},
        CountCase{"bits", VEK_DEPTH_1U, 7, {0, 1, 2}, 3},
        CountCase{"s8_from_zero", VEK_DEPTH_8S, 3, {0, 64, 128}, 3},
        CountCase{"u16_spacing", VEK_DEPTH_16U, 4, {0, 21845, 43690, 65536}, 4},
        // The largest value + 1 is no int: the last key is the largest int.
        CountCase{"s32_last_key", VEK_DEPTH_32S, 3, {0, 1 << 30, INT_MAX}, 3}),
    [](const ::testing::TestParamInfo<CountCase>& info) { return std::string(info.param.name); });

TEST(Luts, AbsentImageAndSet)
{
    EXPECT_EQ(nullptr, tvekCreateLuts(nullptr, 5, 0, 0));
    EXPECT_EQ(nullptr, tvekDeleteLuts(nullptr));
}

TEST(Luts, AllocatedTablesStartAtZero)
{
    // The arguments are the number of tables, then the entries in each.
    LutsPtr luts(tvekAllocLuts(2, 4));
    ASSERT_TRUE(luts);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(4, luts.get()[c]->num);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(0, luts.get()[c]->key[i]);
            EXPECT_EQ(0, luts.get()[c]->value[i]);
            EXPECT_EQ(0, luts.get()[c]->factor[i]);
        }
    }
    EXPECT_EQ(nullptr, luts.get()[2]);
}

TEST(Luts, AccumulateAndInterpolationChangeEveryTable)
{
    ImagePtr image = header(VEK_DEPTH_8U, 2);
    LutsPtr luts(tvekCreateLuts(image.get(), 5, 0, TVEK_LUT_LINEAR));
    ASSERT_TRUE(luts);
    // The set was made with type 0, so reading 1 below shows that the call reached each table.
    tvekSetLutsInterpolation(luts.get(), 1);
    tvekAccumulateLutValues(luts.get());
    for (int c = 0; c < 2; ++c) {
        const VekLUT* lut = luts.get()[c];
        EXPECT_EQ(1, lut->interpolateType);
        // 0, 64, 128, 192 and the last entry 0, summed up to the last.
        EXPECT_EQ(std::vector<int>({0, 64, 192, 384, 384}),
                  std::vector<int>(lut->value, lut->value + 5));
    }
}

}  // namespace

}  // namespace heap_lut_test
