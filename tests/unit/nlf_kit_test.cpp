// The kit of the non-linear filter tests: the random integer's range, the
// writer's bit and channel placement, the zeroing, and the clean-up that
// keeps the file's ROI records, and the read of a parameter table.
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "../../src/api/tstrand.h"
#include "../../src/nlf/nlfkit.h"
#include "tstcore.h"
#include "tstread.h"
#include "vek.h"

namespace nlf_kit_test {

namespace {

struct RangeCase {
    int a, b;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.a << ".." << c.b; }

class NlfRandom : public ::testing::TestWithParam<RangeCase> {};

// Every draw lies in [a, b], also over the whole 32-bit range, and a range
// of one value gives that value.
TEST_P(NlfRandom, StaysInRange)
{
    const RangeCase& k = GetParam();
    NlfSlots slots = {};
    bool below = false, above = false, other = false;
    for (int i = 0; i < 5000; i++) {
        int v = nlfRandomInt(&slots, k.a, k.b);
        ASSERT_GE(v, k.a);
        ASSERT_LE(v, k.b);
        below |= v < 0;
        above |= v > 0;
        other |= v != k.a;
    }
    EXPECT_EQ(1, slots.seeded);
    if (k.a == k.b) {
        EXPECT_FALSE(other) << "only " << k.a << " can come";
    }
    if (k.a == INT_MIN && k.b == INT_MAX) {
        EXPECT_TRUE(below && above) << "both signs over the 32-bit range";
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, NlfRandom,
                         ::testing::Values(RangeCase{0, 0}, RangeCase{1, 1},
                                           RangeCase{-128, 127}, RangeCase{1, 2147483646},
                                           RangeCase{INT_MIN, INT_MAX},
                                           RangeCase{INT_MIN, -1}));

VekImage* header(int nChannels, int depth, int order, int width, int height, VekROI* roi)
{
    VekImage* img = vekCreateImageHeader(nChannels, 0, depth, "RGB", "RGB", order,
                                         VEK_ORIGIN_TL, 4, width, height, roi, nullptr, nullptr,
                                         nullptr);
    vekAllocateImage(img, 1, 0);
    return img;
}

// A 1u buffer of bytes 0 and 5 sets exactly the bits of the non-zero bytes,
// most significant first, and leaves the bits past the last pixel alone.
TEST(NlfWriter, OneBitSetsAndClearsOnlyItsPixels)
{
    VekImage* img = header(1, VEK_DEPTH_1U, VEK_DATA_ORDER_PIXEL, 5, 2, nullptr);
    std::memset(img->imageData, 0xFF, img->imageSize);
    const uint8_t buf[10] = {5, 0, 5, 0, 0, 0, 5, 5, 0, 5};
    nlfWriteImage(img, buf, VEK_DEPTH_1U, 1);
    EXPECT_EQ(0xA7, (uint8_t)img->imageData[0]);
    EXPECT_EQ(0x6F, (uint8_t)img->imageData[img->widthStep]);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(buf[y * 5 + x] != 0, nlfGetElem(img, VEK_DEPTH_1U, 1, 0, y, x));
    nlfZeroImage(img, VEK_DEPTH_1U, 1);
    EXPECT_EQ(0x07, (uint8_t)img->imageData[0]);
    vekDeallocate(img, VEK_IMAGE_ALL);
}

struct PlaceCase {
    int depth, layout;
};

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << (c.layout ? " pixel order" : " plane order");
}

class NlfPlace : public ::testing::TestWithParam<PlaceCase> {};

// Buffer plane c lands on every third element of each row from element c
// (pixel order), or on plane c (plane order), at the depth's width; the
// zeroing clears every element.
TEST_P(NlfPlace, ChannelsLandWhereTheLayoutSays)
{
    const PlaceCase& k = GetParam();
    const int w = 4, h = 3, n = 3;
    const int order = k.layout ? VEK_DATA_ORDER_PIXEL : VEK_DATA_ORDER_PLANE;
    VekImage* img = header(n, k.depth, order, w, h, nullptr);
    const int e = nlfElemSize(k.depth);
    std::vector<char> buf((size_t)n * w * h * e);
    for (int c = 0; c < n; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                nlfBufSet(buf.data(), k.depth, (size_t)w * (y + c * h) + x, -(c * 40 + y * 10 + x));
    nlfWriteImage(img, buf.data(), k.depth, k.layout);
    for (int c = 0; c < n; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const char* p = img->imageData + (int64_t)y * img->widthStep;
                p += k.layout ? (int64_t)(x * n + c) * e
                              : (int64_t)c * h * img->widthStep + (int64_t)x * e;
                int64_t v = 0;
                if (e == 1) v = *(const int8_t*)p;
                if (e == 2) { int16_t s; std::memcpy(&s, p, 2); v = s; }
                if (e == 4) { int32_t s; std::memcpy(&s, p, 4); v = s; }
                EXPECT_EQ(-(c * 40 + y * 10 + x), v) << "c " << c << " y " << y << " x " << x;
            }
    nlfZeroImage(img, k.depth, k.layout);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) EXPECT_EQ(0, nlfGetElem(img, k.depth, k.layout, 2, y, x));
    vekDeallocate(img, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Layouts, NlfPlace,
                         ::testing::Values(PlaceCase{VEK_DEPTH_8S, 1}, PlaceCase{VEK_DEPTH_8S, 0},
                                           PlaceCase{VEK_DEPTH_16S, 1},
                                           PlaceCase{VEK_DEPTH_16S, 0},
                                           PlaceCase{VEK_DEPTH_32S, 1},
                                           PlaceCase{VEK_DEPTH_32S, 0}));

// nlfFreeImages empties the slots and leaves a ROI record that a header
// pointed to usable for the next header.
TEST(NlfSlotsTest, FreeImagesKeepsTheRoiRecords)
{
    NlfSlots slots = {};
    ASSERT_TRUE(nlfMakeRois(&slots));
    vekSetROI(slots.srcRoi, 1, 2, 3, 4, 5);
    slots.src = header(3, VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 8, 8, slots.srcRoi);
    slots.dst = header(3, VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 8, 8, slots.dstRoi);
    slots.pattern = malloc(16);
    slots.zero = malloc(16);
    nlfFreeImages(&slots);
    EXPECT_EQ(nullptr, slots.src);
    EXPECT_EQ(nullptr, slots.dst);
    EXPECT_EQ(nullptr, slots.pattern);
    EXPECT_EQ(nullptr, slots.zero);
    VekImage* next = header(3, VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 8, 8, slots.srcRoi);
    EXPECT_EQ(1, next->roi->coi);
    EXPECT_EQ(2, next->roi->xOffset);
    EXPECT_EQ(5, next->roi->height);
    next->roi = nullptr;
    vekDeallocate(next, VEK_IMAGE_ALL);
    vekDeleteROI(slots.srcRoi);
    vekDeleteROI(slots.dstRoi);
}

// The value of the generator's number r in [a, b]: the step and the drawn
// value in single precision, a negative value truncated toward zero, a
// value that rounds to 2^31 wrapping to INT_MIN and raised to a.
struct DrawCase {
    int a, b, r, want;
};

void PrintTo(const DrawCase& c, std::ostream* os)
{
    *os << c.a << ".." << c.b << " r=" << c.r;
}

class NlfRandomFrom : public ::testing::TestWithParam<DrawCase> {};

TEST_P(NlfRandomFrom, GivesTheEdgeValues)
{
    const DrawCase& k = GetParam();
    EXPECT_EQ(k.want, nlfRandomFrom(k.a, k.b, k.r));
}

INSTANTIATE_TEST_SUITE_P(
    Edges, NlfRandomFrom,
    ::testing::Values(DrawCase{1, 254, 32767, 254}, DrawCase{1, 254, 0, 1},
                      DrawCase{0, 1, 0, 0}, DrawCase{0, 1, 16383, 0}, DrawCase{0, 1, 16384, 1},
                      DrawCase{0, 1, 32767, 1}, DrawCase{-127, 126, 16383, 0},
                      DrawCase{1, 2147483646, 32767, 1},
                      DrawCase{1, 2147483646, 32766, 2147483647 - 65535},
                      DrawCase{7, 7, 12345, 7}));

// Over every number of the generator each value of (1, 254) comes.
TEST(NlfRandomFromCover, EveryValueOfASmallRangeComes)
{
    std::vector<bool> seen(255, false);
    for (int r = 0; r <= 32767; r++) seen[nlfRandomFrom(1, 254, r)] = true;
    for (int v = 1; v <= 254; v++) EXPECT_TRUE(seen[v]) << v;
}

// A range of one value still takes one number from the generator.
TEST(NlfRandomFromCover, OneValueRangeConsumesANumber)
{
    NlfSlots slots = {};
    slots.seeded = 1;
    tstSrand(5);
    EXPECT_EQ(7, nlfRandomInt(&slots, 7, 7));
    int next = tstRand();
    tstSrand(5);
    tstRand();
    EXPECT_EQ(tstRand(), next);
}

// nlfCopyBorders copies the four modes and constants and nothing else; a
// null side does nothing.
TEST(NlfSlotsTest, CopyBordersTakesModesAndConstants)
{
    VekImage* from = header(1, VEK_DEPTH_8U, VEK_DATA_ORDER_PIXEL, 8, 8, nullptr);
    VekImage* to = header(2, VEK_DEPTH_16U, VEK_DATA_ORDER_PLANE, 9, 7, nullptr);
    vekSetBorderMode(from, VEK_BORDER_WRAP, VEK_SIDE_TOP, 0);
    vekSetBorderMode(from, VEK_BORDER_CONSTANT, VEK_SIDE_RIGHT, 9);
    nlfCopyBorders(from, to);
    EXPECT_EQ(0, memcmp(from->BorderMode, to->BorderMode, sizeof to->BorderMode));
    EXPECT_EQ(0, memcmp(from->BorderConst, to->BorderConst, sizeof to->BorderConst));
    EXPECT_EQ(2, to->nChannels);
    EXPECT_EQ(9, to->width);
    nlfCopyBorders(nullptr, to);
    nlfCopyBorders(from, nullptr);
    vekDeallocate(from, VEK_IMAGE_ALL);
    vekDeallocate(to, VEK_IMAGE_ALL);
}

// A parameter table read in batch mode, each read taking its default: the
// values come in the table's order; a default below its bound is refused
// until the read gives up, and then the later rows are not read.
struct TableCase {
    const char* name;
    const char* defs[3];
    int bounds[3];
    int result;
    int values[3];   // -1: left as it was
};

void PrintTo(const TableCase& c, std::ostream* os) { *os << c.name; }

// Batch answers, no parameters file: every read takes its default.
template <class Case>
class NlfBatchRead : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { tstSetKey('B', ""); }
    void TearDown() override
    {
        tstSetKey('B', NULL);
        tstNavStatus = 0;
    }
};
using NlfReadTable = NlfBatchRead<TableCase>;

TEST_P(NlfReadTable, ReadsInOrderAndStopsAtAGiveUp)
{
    const TableCase& c = GetParam();
    const NlfParam table[3] = {{"&first", c.defs[0], "h", c.bounds[0], TST_REACH_NONE},
                               {"&second", c.defs[1], "h", c.bounds[1], TST_REACH_NONE},
                               {"&third", c.defs[2], "h", c.bounds[2], TST_REACH_NONE}};
    int values[3] = {-1, -1, -1};
    EXPECT_EQ(c.result, nlfReadParams(table, 3, values, 0));
    for (int i = 0; i < 3; i++) EXPECT_EQ(c.values[i], values[i]) << "row " << i;
}

const TableCase tableCases[] = {
    {"AllAtOrAboveBounds", {"4", "2", "9"}, {2, 2, 1}, 1, {4, 2, 9}},
    {"FirstBelowBound", {"1", "5", "6"}, {2, 1, 1}, 0, {1, -1, -1}},
    {"MiddleBelowBound", {"3", "0", "6"}, {2, 1, 1}, 0, {3, 0, -1}},
    {"LastBelowBound", {"3", "5", "7"}, {2, 1, 8}, 0, {3, 5, 7}},
};

INSTANTIATE_TEST_SUITE_P(Tables, NlfReadTable, ::testing::ValuesIn(tableCases),
                         [](const ::testing::TestParamInfo<TableCase>& info) {
                             return std::string(info.param.name);
                         });

// A ROI offset row is read within 0 .. the widest (for y the tallest) image
// that the size range read before it reaches, less one: first + a multiple
// of the step up to last, not last itself; an empty range (first above
// last) leaves last.  Sides up to INT_MAX are summed without wrapping.
struct OffsetCase {
    const char* name;
    const char* sizes[6];   // wmin, wmax, wstep, hmin, hmax, hstep
    const char* offsets[2]; // x, y
    int result;
};

void PrintTo(const OffsetCase& c, std::ostream* os) { *os << c.name; }

using NlfReadOffset = NlfBatchRead<OffsetCase>;

TEST_P(NlfReadOffset, FitsTheWidestImageOfTheRange)
{
    const OffsetCase& c = GetParam();
    const NlfParam table[8] = {{"&wmin", c.sizes[0], "h", 2, TST_REACH_NONE},
                               {"&wmax", c.sizes[1], "h", 2, TST_REACH_NONE},
                               {"&wstep", c.sizes[2], "h", 1, TST_REACH_NONE},
                               {"&hmin", c.sizes[3], "h", 2, TST_REACH_NONE},
                               {"&hmax", c.sizes[4], "h", 2, TST_REACH_NONE},
                               {"&hstep", c.sizes[5], "h", 1, TST_REACH_NONE},
                               {"&xOff", c.offsets[0], "h", 0, NLF_REACH_XOFFSET},
                               {"&yOff", c.offsets[1], "h", 0, NLF_REACH_YOFFSET}};
    int values[8] = {};
    EXPECT_EQ(c.result, nlfReadParams(table, 8, values, 0));
}

const OffsetCase offsetCases[] = {
    {"LastReached", {"8", "32", "20", "8", "32", "20"}, {"27", "27"}, 1},
    {"PastTheWidestReached", {"8", "32", "20", "8", "32", "20"}, {"28", "0"}, 0},
    {"PastTheTallestReached", {"8", "32", "20", "8", "32", "20"}, {"0", "28"}, 0},
    {"AxesApart", {"2", "10", "1", "2", "4", "1"}, {"9", "3"}, 1},
    {"YOnTheHeights", {"2", "10", "1", "2", "4", "1"}, {"3", "4"}, 0},
    {"Negative", {"2", "10", "1", "2", "10", "1"}, {"-1", "0"}, 0},
    {"EmptyRangeLeavesLast", {"40", "10", "1", "2", "10", "1"}, {"9", "0"}, 1},
    {"EmptyRangePastLast", {"40", "10", "1", "2", "10", "1"}, {"10", "0"}, 0},
    {"IntLimits", {"2", "2147483647", "2147483647", "2147483647", "2147483647", "1"},
     {"1", "2147483646"}, 1},
    {"IntLimitsPast", {"2", "2147483647", "2147483647", "2147483647", "2147483647", "1"},
     {"1", "2147483647"}, 0},
};

INSTANTIATE_TEST_SUITE_P(Offsets, NlfReadOffset, ::testing::ValuesIn(offsetCases),
                         [](const ::testing::TestParamInfo<OffsetCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace

}  // namespace nlf_kit_test
