// The pixel access test's own helpers: its random integers over ranges
// wider than the generator's, and its reference read and write of one
// pixel in every depth and both data orders.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <ostream>
#include <set>
#include <vector>

#include "vek_testimg.h"
#include "tstrand.h"
#include "fltrandom.h"
#include "../../src/point/pixref.h"

namespace point_pixref_test {

namespace {

using namespace testimg;

// Checks a random integer helper and reference accessors for single pixels. The random tests seed
// the generator first, so their draws repeat, and compare them with the range bounds or with
// fltRandomInRange from the same seed. The pixel tests write through the reference functions,
// compare the image bytes with an expected result and read the pixel back. For the multi-bit
// depths, putValue feeds both the expected image and the caller's buffer, so the two must agree;
// one-bit pixels have a test of their own.
struct RangeCase {
    int32_t a, b;
    bool everyValue;   // the range is small enough to see every value drawn
};

void PrintTo(const RangeCase& r, std::ostream* os) { *os << r.a << ".." << r.b; }

class RandomIntAtLeast : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RandomIntAtLeast, DrawsEveryValueOfTheHalfOpenRange)
{
    const RangeCase& r = GetParam();
    tstSrand(1);
    std::set<int64_t> seen;
    int64_t low = INT64_MAX, high = INT64_MIN;
    // The largest range that must be seen in full, 32000 to 32800, has 800 values, so each gets
    // about 25 draws on average.
    for (int i = 0; i < 20000; i++) {
        int64_t v = randomIntAtLeast(r.a, r.b);
        ASSERT_GE(v, r.a);
        ASSERT_LT(v, r.b);
        seen.insert(v);
        low = std::min(low, v);
        high = std::max(high, v);
    }
    // Widened before subtracting: INT32_MIN to INT32_MAX spans 4294967295, which overflows 32
    // bits.
    int64_t span = (int64_t)r.b - r.a;
    if (r.everyValue) {
        // The assertions in the loop keep every value inside the range, so a set as large as the
        // span has them all. For -3 to 3 that is six values, -3 to 2.
        EXPECT_EQ((int64_t)seen.size(), span);
    } else {
        // Both ends of a wide range are reached within a sixteenth.
        EXPECT_LT(low - r.a, span / 16);
        // The upper bound is exclusive, so the distance is taken from b - 1. For 1 to 32767 the
        // sixteenth is 2047, and the highest draw must exceed 30719.
        EXPECT_LT(r.b - 1 - high, span / 16);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ranges, RandomIntAtLeast,
    ::testing::Values(RangeCase{1, 255, true}, RangeCase{1, 32767, false},
                      RangeCase{-128, 127, true}, RangeCase{-3, 3, true},
                      RangeCase{1, 65535, false}, RangeCase{32000, 32800, true},
                      RangeCase{INT32_MIN, INT32_MAX, false}));

TEST(RandomIntAtLeastRule, NarrowRangesDrawAsTheRandomRangeAndEmptyOnesGiveB)
{
    tstSrand(7);
    std::vector<int> ours, theirs;
    for (int i = 0; i < 50; i++) ours.push_back(randomIntAtLeast(64, 128));
    // Seeding again restarts the sequence, so equal lists mean that both functions use the
    // generator alike.
    tstSrand(7);
    for (int i = 0; i < 50; i++) theirs.push_back(fltRandomInRange(64, 128));
    EXPECT_EQ(ours, theirs);
    tstSrand(3);
    EXPECT_EQ(randomIntAtLeast(5, 5), 5);
    EXPECT_EQ(randomIntAtLeast(9, 2), 2);
    // Taken after both empty calls; it equals the first number after seed 3 only if neither call
    // advanced the generator.
    int next = tstRand();
    tstSrand(3);
    EXPECT_EQ(next, tstRand()) << "an empty range draws nothing";
}

// ---- Reference pixel read and write -----------------------------------------

struct PixCase {
    int depth, order, nChannels;
};

void PrintTo(const PixCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << (c.order == P ? " pixel " : " plane ") << c.nChannels;
}

class RefPixel : public ::testing::TestWithParam<PixCase> {};

// Values lie near an end of the integer types' ranges, which exposes a wrong sign or width, and
// differ by channel, which exposes swapped channels.
double putValue(int depth, int c)
{
    switch (depth) {
    case U1: return 1;
    case U8: return 250 - c;
    case S8: return -100 - c;
    case U16: return 65000 + c;
    case S16: return -32000 + c;
    case S32: return -2000000000.0 + c;
    }
    // Floats near 1.5e9 are 128 apart, so this step gives each channel a distinct value that a
    // float holds exactly.
    return 1.5e9 + 128 * c;
}

// Buffer values in the depth's element type.
std::vector<char> bufferOf(int depth, int n)
{
    // The low byte of a depth is its bit count. One bit would divide down to zero bytes, so U1 is
    // given a whole byte.
    int e = depth == U1 ? 1 : (depth & 0xFF) / 8;
    // The four spare zero bytes let the later buffer comparison notice a read that writes past the
    // last channel.
    std::vector<char> buf(n * e + 4, 0);
    for (int c = 0; c < n; c++) {
        double v = putValue(depth, c);
        switch (depth) {
        case U1: case U8: case S8: buf[c] = (char)(int)v; break;
        // Going through int keeps the low 16 bits, so 65000 is stored as 0xFDE8, the same pattern
        // an unsigned element has.
        case U16: case S16: { int16_t w = (int16_t)(int)v; std::memcpy(&buf[c * 2], &w, 2); break; }
        case S32: { int32_t w = (int32_t)v; std::memcpy(&buf[c * 4], &w, 4); break; }
        default: { float f = (float)v; std::memcpy(&buf[c * 4], &f, 4); break; }
        }
    }
    return buf;
}

TEST_P(RefPixel, PutWritesThatPixelAloneAndGetReadsItBack)
{
    const PixCase& k = GetParam();
    // An inner pixel with unequal coordinates in a non-square image, so that mixing up x and row
    // hits another place.
    const int w = 13, h = 7, x = 9, row = 5;
    VekImage* img = image(k.nChannels, k.nChannels == 4 ? 4 : 0, k.depth, k.order, BL, 8, w, h);
    VekImage* want = image(k.nChannels, k.nChannels == 4 ? 4 : 0, k.depth, k.order, BL, 8, w, h);
    fill(img);
    fill(want);
    for (int c = 0; c < k.nChannels; c++) put(want, x, row, c, putValue(k.depth, c));
    std::vector<char> buf = bufferOf(k.depth, k.nChannels);
    refPutPixel(img, x, row, buf.data());
    // Compares the whole image data, so a change to any neighbour, other channel or row padding
    // fails too. This needs fill to give both images the same bytes.
    ASSERT_EQ(std::memcmp(img->imageData, want->imageData, img->imageSize), 0);
    std::vector<char> back(buf.size(), 0);
    refGetPixel(img, x, row, back.data());
    EXPECT_EQ(back, buf);
    release({img, want});
}

TEST(RefPixel1U, PutTakesBitZeroAndGetGivesZeroOrOne)
{
    VekImage* img = image(1, 0, U1, L, TL, 8, 20, 3);
    unsigned char value = 0xFE;   // bit 0 clear: clears
    std::memset(img->imageData, 0xFF, img->imageSize);
    refPutPixel1U(img, 11, 2, &value);
    // Starts at neither 0 nor 1, so a read that stores nothing is noticed.
    unsigned char got = 7;
    refGetPixel1U(img, 11, 2, &got);
    EXPECT_EQ(got, 0);
    // Pixel 11 is in byte 1 of its row, fourth bit from the top, mask 0x10. Clearing it alone
    // turns 0xFF into 0xEF.
    EXPECT_EQ((unsigned char)img->imageData[2 * img->widthStep + 1], 0xEF);
    value = 1;
    refPutPixel1U(img, 11, 2, &value);
    refGetPixel1U(img, 11, 2, &got);
    EXPECT_EQ(got, 1);
    EXPECT_EQ((unsigned char)img->imageData[2 * img->widthStep + 1], 0xFF);
    release({img});
}

std::vector<PixCase> pixCases()
{
    std::vector<PixCase> v;
    // Six depths, two orders and three channel counts give 36 cases. U1 is left out because its
    // accessors are separate functions.
    for (int depth : {U8, S8, U16, S16, S32, F32})
        for (int order : {L, P})
            for (int n : {1, 3, 4}) v.push_back({depth, order, n});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Layouts, RefPixel, ::testing::ValuesIn(pixCases()));

} // namespace

}  // namespace point_pixref_test
