// Mapping one depth's range onto another's: integer pairs exactly, integer
// and 32f both ways, regions and channels, tiles, and the refused pairings.
#include "vek_testimg.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vek_scale_test {

namespace {

using namespace testimg;

// Checks vekScale and vekScaleFP by writing chosen values into images, calling one of the two, and
// reading back the error status and the stored elements. Tables of cases drive the parameterised
// fixtures derived from this class, with pairings that must be refused expected to raise -5. The
// float run tests at the end carry no expected numbers: they scale the same floats once as whole
// rows and once channel by channel, and the two results must agree. Images come from image() and
// go back through release().
class Scale : public VekTest {};

// Value and expected are doubles because a double holds every 8, 16 and 32-bit integer exactly, so
// the result can be compared without a tolerance.
struct ScaleCase {
    int from;
    double value;
    int to;
    double expected;
};

// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a failing case prints as raw bytes.
void PrintTo(const ScaleCase& k, std::ostream* os)
{
    *os << "from " << k.from << " value " << k.value << " to " << k.to << " expected "
        << k.expected;
}

class IntegerScale : public Scale, public ::testing::WithParamInterface<ScaleCase> {};

// One element is set, in the last row and third channel, and read back from the same place, so a
// scaling that stopped short of the last row or channel would miss it.
TEST_P(IntegerScale, MapsTheRangeExactly)
{
    const ScaleCase& k = GetParam();
    VekImage* src = image(3, k.from, 4, 2, L);
    VekImage* dst = image(3, k.to, 4, 2, L);
    put(src, 1, 1, 2, k.value);
    vekScale(src, dst);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(k.expected, get(dst, 1, 1, 2));
    release({src, dst});
}

// Widening pairs follow from the ratio of the ranges: 8u to 16u multiplies by 65535 / 255 = 257,
// and 8s -1 sits 127 above its minimum, so 16s gets 127 * 257 - 32768 = -129. Narrowing is pinned
// near the middle: 16u 32767 must give 128 although 32767 / 257 is about 127.498, so rounding that
// quotient to nearest would fail here.
INSTANTIATE_TEST_SUITE_P(
    Pairs, IntegerScale,
    ::testing::Values(
        ScaleCase{U8, 0, S8, -128}, ScaleCase{U8, 255, U16, 65535}, ScaleCase{U8, 1, U16, 257},
        ScaleCase{U8, 0, S16, -32768}, ScaleCase{U8, 0, S32, -2147483648.0},
        ScaleCase{U8, 255, S32, 2147483647}, ScaleCase{S8, -128, U8, 0},
        ScaleCase{S8, 127, U16, 65535}, ScaleCase{S8, -1, S16, -129},
        ScaleCase{S8, -128, S32, -2147483648.0}, ScaleCase{S8, 127, S32, 2147483647},
        ScaleCase{U16, 0, U8, 0}, ScaleCase{U16, 32767, U8, 128}, ScaleCase{U16, 32768, U8, 128},
        ScaleCase{U16, 65535, U8, 255}, ScaleCase{U16, 0, S8, -128}, ScaleCase{U16, 65535, S8, 127},
        ScaleCase{U16, 0, S16, -32768}, ScaleCase{U16, 65535, S32, 2147483647},
        ScaleCase{S16, -32768, U8, 0}, ScaleCase{S16, -1, U8, 128}, ScaleCase{S16, 128, U8, 128},
        ScaleCase{S16, 32767, U8, 255}, ScaleCase{S16, -32768, S8, -128},
        ScaleCase{S16, 32767, S8, 127}, ScaleCase{S16, 0, U16, 32768},
        ScaleCase{S16, -32768, S32, -2147483648.0}, ScaleCase{S16, 32767, S32, 2147483647},
        ScaleCase{S32, -2147483648.0, U8, 0}, ScaleCase{S32, -32000, U8, 127},
        ScaleCase{S32, 32000, U8, 128}, ScaleCase{S32, 2147483647, U8, 255},
        ScaleCase{S32, -2147483648.0, S8, -128}, ScaleCase{S32, 16777216, S16, 255},
        ScaleCase{S32, 2147483647, U16, 65535}, ScaleCase{S32, -2147483648.0, U16, 0}));

// A channel of interest on each side, ROIs at other places, a tiled source.
TEST_F(Scale, FollowsRegionsChannelsAndTiles)
{
    VekImage* src = image(3, 0, U8, P, TL, 4, 15, 14);
    VekImage* dst = image(3, 0, U16, P, TL, 4, 13, 12);
    fill(src);
    src->roi = vekCreateROI(1, 2, 1, 9, 8);
    // The two ROIs differ in size as well as place, 9 x 8 against 7 x 6, and the smaller extent is
    // what gets written.
    dst->roi = vekCreateROI(2, 3, 2, 7, 6);
    TileStore tiles(src, 8, 8);
    // The tiled header borrows the ROI of src for the call and drops it afterwards, so that one
    // header alone holds the pointer again.
    tiles.tiled()->roi = src->roi;
    vekScale(tiles.tiled(), dst);
    tiles.tiled()->roi = nullptr;
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(0, tiles.open());
    for (int y = 0; y < 12; y++)
        for (int x = 0; x < 13; x++)
            for (int c = 0; c < 3; c++) {
                // The channel of interest counts from 1, so channel 2 is c == 1 here. Columns 3 to
                // 9 and rows 2 to 7 are the destination ROI; everything outside must still be 0,
                // the value the test counts on a new image holding.
                bool inside = c == 1 && x >= 3 && x < 10 && y >= 2 && y < 8;
                // Destination x maps to source x - 3 + 2 and y to y - 2 + 1, hence x - 1 and y -
                // 1: destination (3, 2) reads source (2, 1). Source channel 1 is index 0, and 257
                // is the 8u to 16u factor.
                double expected = inside ? get(src, x - 1, y - 1, 0) * 257 : 0;
                ASSERT_EQ(expected, get(dst, x, y, c)) << x << "," << y << "," << c;
            }
    release({src, dst});
}

// The min and max are the range on the 32f side, whichever of from and to that is.
struct FloatCase {
    int from;
    double value;
    int to;
    float min, max;
    double expected;
};

void PrintTo(const FloatCase& k, std::ostream* os)
{
    *os << "from " << k.from << " value " << k.value << " to " << k.to << " min " << k.min
        << " max " << k.max << " expected " << k.expected;
}

class FloatScale : public Scale, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatScale, MapsTheIntegerRangeOntoTheFloatRange)
{
    const FloatCase& k = GetParam();
    VekImage* src = image(1, k.from, 3, 3);
    VekImage* dst = image(1, k.to, 3, 3);
    put(src, 2, 2, 0, k.value);
    vekScaleFP(src, dst, k.min, k.max);
    EXPECT_EQ(0, vekGetErrStatus());
    // A 32f result carries single-precision rounding, so it gets a tolerance; integer results must
    // match exactly.
    if (k.to == F32) EXPECT_NEAR(k.expected, get(dst, 2, 2), 1e-6);
    else EXPECT_EQ(k.expected, get(dst, 2, 2));
    release({src, dst});
}

// Floats outside min to max saturate: with -0.5 to 1, -0.6 stores 0 and 2 stores 255 in 8u. An
// exact half does not go up in the 16u case: 0.5 * 65535 = 32767.5 must store 32767.
INSTANTIATE_TEST_SUITE_P(
    Pairs, FloatScale,
    ::testing::Values(FloatCase{U8, 0, F32, 0.25f, 0.75f, 0.25}, FloatCase{U8, 255, F32, 0.25f, 0.75f, 0.75},
                      FloatCase{S8, -128, F32, -1, 1, -1}, FloatCase{S8, 127, F32, -1, 1, 1},
                      FloatCase{U16, 65535, F32, 0, 1, 1}, FloatCase{S16, -32768, F32, -0.5f, 0.5f, -0.5},
                      FloatCase{S32, -2147483648.0, F32, 0, 1, 0}, FloatCase{S32, 2147483647, F32, 0, 1, 1},
                      FloatCase{F32, -0.6, U8, -0.5f, 1, 0}, FloatCase{F32, 2, U8, -0.5f, 1, 255},
                      FloatCase{F32, -0.5, U8, -0.5f, 1, 0}, FloatCase{F32, 1, U8, -0.5f, 1, 255},
                      FloatCase{F32, -0.5, S8, -0.5f, 1, -128}, FloatCase{F32, 3, S8, -0.5f, 1, 127},
                      FloatCase{F32, -9, S16, 0, 1, -32768}, FloatCase{F32, 9, S16, 0, 1, 32767},
                      FloatCase{F32, -9, U16, 0, 1, 0}, FloatCase{F32, 9, U16, 0, 1, 65535},
                      FloatCase{F32, 0.5, U16, 0, 1, 32767},
                      FloatCase{F32, -9, S32, 0, 1, -2147483648.0},
                      FloatCase{F32, 9, S32, 0, 1, 2147483647},
                      // Rounding carries the top of the range past the limit: saturated.
                      FloatCase{F32, 1, S32, 0, 1, 2147483647}));

// With an alpha channel on the source only, the walked channels pair up.
TEST_F(Scale, FloatScaleSkipsTheAlphaChannel)
{
    VekImage* src = image(4, 4, U8, P, TL, 4, 2, 1);
    VekImage* dst = image(3, 0, F32, P, TL, 4, 2, 1);
    // Alpha is 0 while the colour channels are at 255, so a destination channel paired with alpha
    // by mistake would read 0 instead of 1.
    for (int c = 0; c < 4; c++) put(src, 1, 0, c, c == 3 ? 0 : 255);
    vekScaleFP(src, dst, 0, 1);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int c = 0; c < 3; c++) EXPECT_EQ(1.0, get(dst, 1, 0, c));
    release({src, dst});
}

// When fp is false the call is vekScale, which takes no range, so min and max are then ignored.
struct ScaleRefusal {
    bool fp;
    int from, to, fromOrder, toOrder;
    float min, max;
};

void PrintTo(const ScaleRefusal& k, std::ostream* os)
{
    *os << "fp " << k.fp << " from " << k.from << " to " << k.to << " fromOrder "
        << k.fromOrder << " toOrder " << k.toOrder << " min " << k.min << " max "
        << k.max;
}

class ScaleRefusals : public Scale, public ::testing::WithParamInterface<ScaleRefusal> {};

TEST_P(ScaleRefusals, RaiseABadArgument)
{
    const ScaleRefusal& k = GetParam();
    VekImage* src = image(k.from == U1 ? 1 : 3, k.from, 16, 16, k.fromOrder);
    VekImage* dst = image(k.to == U1 ? 1 : 3, k.to, 16, 16, k.toOrder);
    if (k.fp) vekScaleFP(src, dst, k.min, k.max);
    else vekScale(src, dst);
    EXPECT_EQ(-5, vekGetErrStatus());
    release({src, dst});
}

// For vekScale the refused pairs are equal depths, unequal data orders and 32f on either side. For
// vekScaleFP they are two integer depths, two 32f images, unequal orders, and a range whose max is
// below or equal to its min.
INSTANTIATE_TEST_SUITE_P(
    Cases, ScaleRefusals,
    ::testing::Values(ScaleRefusal{false, U8, U8, L, L, 0, 1}, ScaleRefusal{false, U8, S8, L, P, 0, 1},
                      ScaleRefusal{false, U8, F32, L, L, 0, 1}, ScaleRefusal{false, F32, S8, L, L, 0, 1},
                      ScaleRefusal{true, S8, U8, L, L, 0, 1}, ScaleRefusal{true, F32, F32, L, L, 0, 1},
                      ScaleRefusal{true, F32, U8, L, P, 0, 1}, ScaleRefusal{true, U8, F32, L, L, 1, 0},
                      ScaleRefusal{true, F32, U8, L, L, 0.5f, 0.5f}));

TEST_F(Scale, RefusesBitsOnEitherSide)
{
    VekImage* bits = image(1, U1, 16, 16);
    VekImage* other = image(1, S8, 16, 16);
    VekImage* real = image(1, F32, 16, 16);
    vekScale(other, bits);
    EXPECT_EQ(-5, vekGetErrStatus());
    // The status is cleared between calls so that each -5 comes from the call just made; one left
    // over would satisfy the next check by itself.
    vekSetErrStatus(0);
    vekScale(bits, other);
    EXPECT_EQ(-5, vekGetErrStatus());
    vekSetErrStatus(0);
    vekScaleFP(bits, real, 0, 1);
    EXPECT_EQ(-5, vekGetErrStatus());
    vekSetErrStatus(0);
    vekScaleFP(real, bits, 0, 1);
    EXPECT_EQ(-5, vekGetErrStatus());
    release({bits, other, real});
}

// ---- 32f to integers: runs of unit step against the element rule -----------
// Whole interleaved rows are scaled two elements at a time; one channel of
// interest of interleaved pixels takes the element rule.  Both must store the
// same values, for floats at and around the limits, NaN and infinities.

// Float bit patterns: the edges of every range, then random ones.
std::vector<float> scaleEdgeFloats(float minVal, float maxVal, int n)
{
    // These 17 values come first, so they are present for any n; the fixed seed below makes the
    // rest the same on every run.
    std::vector<float> v = {0.0f, -0.0f, minVal, maxVal, std::nextafter(minVal, -1e30f),
                            std::nextafter(minVal, 1e30f), std::nextafter(maxVal, -1e30f),
                            std::nextafter(maxVal, 1e30f), (minVal + maxVal) / 2, NAN, -NAN,
                            INFINITY, -INFINITY, 1e-45f, -1e-45f, 3e38f, -3e38f};
    uint32_t x = 99;
    while ((int)v.size() < n) {
        x = x * 1664525u + 1013904223u;
        float f;
        // About a third of the values are arbitrary bit patterns, which can be NaN, infinite,
        // denormal or far out of range; memcpy reinterprets the bits without breaking the aliasing
        // rules.
        if (x % 3 == 0) {
            uint32_t bits = x ^ (x >> 13) * 2654435761u;
            std::memcpy(&f, &bits, 4);
        } else {
            // The fraction from 0 to 1 is stretched by 1.2 and shifted back by 0.1, so values
            // overshoot the range by a tenth at both ends: 0 to 500 gives about -50 to 550.
            f = minVal + (maxVal - minVal) * (float)((x >> 8) % 100001) / 100000.0f * 1.2f - 0.1f * (maxVal - minVal);
        }
        v.push_back(f);
    }
    return v;
}

// 8u: for every result k, the floats whose scaled value lies nearest k and
// the three on either side of them, as vekScaleFP scales (s and o rounded
// to single precision): sums on a whole number and a hair off it.
std::vector<float> scaleNearWholeFloats(float minVal, float maxVal, int n)
{
    const double q = 255.0 / (double)(maxVal - minVal);
    const double s = (float)q, o = (float)(-q * minVal);
    std::vector<float> v;
    // One pass yields 256 * 7 = 1792 floats. For the 2121 that FloatRuns asks for, a second pass
    // starts again at k = 0 and stops after 47 results.
    while ((int)v.size() < n)
        for (int k = 0; k < 256 && (int)v.size() < n; k++) {
            // Inverts k = f * s + o. For 0 to 500, s is about 0.51 and o is 0, so k = 128 starts
            // from about 250.98; three steps down and seven values upwards then put that float in
            // the middle.
            float f = (float)((k - o) / s);
            for (int i = 0; i < 3; i++) f = std::nextafter(f, -1e30f);
            for (int i = 0; i < 7 && (int)v.size() < n; i++, f = std::nextafter(f, 1e30f)) v.push_back(f);
        }
    return v;
}

struct FloatRunCase {
    int to;
    float minVal, maxVal;
    bool nearWhole = false;   // scaleNearWholeFloats, else scaleEdgeFloats
};

void PrintTo(const FloatRunCase& k, std::ostream* os)
{
    *os << "to " << k.to << " minVal " << k.minVal << " maxVal " << k.maxVal
        << (k.nearWhole ? " near whole numbers" : "");
}

class FloatRuns : public Scale, public ::testing::WithParamInterface<FloatRunCase> {};

TEST_P(FloatRuns, StoreWhatTheElementRuleStores)
{
    const FloatRunCase& k = GetParam();
    const int w = 101, h = 7;   // an odd row length leaves one element after the pairs
    VekImage* src = image(3, 0, F32, P, TL, 4, w, h);
    VekImage* whole = image(3, 0, k.to, P, TL, 4, w, h);
    VekImage* byChannel = image(3, 0, k.to, P, TL, 4, w, h);
    const std::vector<float> values = k.nearWhole ? scaleNearWholeFloats(k.minVal, k.maxVal, w * h * 3)
                                                  : scaleEdgeFloats(k.minVal, k.maxVal, w * h * 3);
    // Values are laid out in interleaved order: i = 304 is channel 1 of pixel 101, which wraps to
    // x 0 of row 1.
    for (int i = 0; i < w * h * 3; i++) put(src, i / 3 % w, i / 3 / w, i % 3, values[(size_t)i]);
    src->roi = vekCreateROI(0, 0, 0, w, h);
    // The destination ROI is one column narrower and starts at pixel 1, which is element 3 of the
    // row. Source column x - 1 therefore lands in destination column x, and the last source column
    // is not used.
    whole->roi = vekCreateROI(0, 1, 0, w - 1, h);   // rows that start at an odd element
    vekScaleFP(src, whole, k.minVal, k.maxVal);
    for (int c = 1; c <= 3; c++) {
        // The same source ROI is narrowed to one channel, which sends the call through the element
        // rule; three such calls together cover what the whole-row call wrote.
        vekSetROI(src->roi, c, 0, 0, w, h);
        byChannel->roi = vekCreateROI(c, 1, 0, w - 1, h);
        vekScaleFP(src, byChannel, k.minVal, k.maxVal);
        vekDeleteROI(byChannel->roi);
        byChannel->roi = nullptr;
    }
    EXPECT_EQ(0, vekGetErrStatus());
    // The destinations have integer depths, so NaN sources can be compared too: what is checked is
    // the integer stored for them.
    for (int c = 0; c < 3; c++)
        for (int y = 0; y < h; y++)
            for (int x = 1; x < w; x++)
                ASSERT_EQ(get(whole, x, y, c), get(byChannel, x, y, c))
                    << get(src, x - 1, y, c) << " at " << x << "," << y << "," << c;
    release({src, whole, byChannel});
}

// The two 8u ranges give offsets of 0 and 127.5. The two 32s ranges differ widely in scale: about
// 2.1e9 per unit for -1 to 1, but about 1.43 for 0 to 3e9.
INSTANTIATE_TEST_SUITE_P(Depths, FloatRuns,
                         ::testing::Values(FloatRunCase{U8, 0.0f, 500.0f}, FloatRunCase{U8, -1.0f, 1.0f},
                                           // 8u in single precision, without and with
                                           // an offset
                                           FloatRunCase{U8, 0.0f, 500.0f, true},
                                           FloatRunCase{U8, -1.0f, 1.0f, true},
                                           FloatRunCase{S8, -3.5f, 7.25f}, FloatRunCase{U16, 0.0f, 1.0f},
                                           FloatRunCase{S16, -1000.0f, 1000.0f},
                                           FloatRunCase{S32, -1.0f, 1.0f}, FloatRunCase{S32, 0.0f, 3e9f}));

// Every float, 2^32 of them, through both forms for a few ranges.  It takes
// minutes, so it is not run by default: --gtest_also_run_disabled_tests.
TEST_F(Scale, DISABLED_FloatRunsStoreWhatTheElementRuleStoresForEveryFloat)
{
    // The source is 64 MB and is refilled for each of 256 chunks, so the 2^32 floats are never in
    // memory together.
    const int w = 4096, h = 2048;   // 2^24 floats a chunk in two channels
    VekImage* src = image(2, 0, F32, P, TL, 4, w, h);
    const FloatRunCase ranges[] = {{U8, 0.0f, 500.0f}, {U8, -1.0f, 1.0f}, {U16, 0.0f, 1.0f},
                                   {S32, -1.0f, 1.0f}};
    for (const FloatRunCase& k : ranges) {
        VekImage* whole = image(2, 0, k.to, P, TL, 4, w, h);
        VekImage* byChannel = image(2, 0, k.to, P, TL, 4, w, h);
        // The low byte of the depth is taken as its bits per element, so 32 gives 4 bytes.
        const int e = (k.to & 0xFF) / 8;
        int64_t differ = 0;
        for (uint64_t chunk = 0; chunk < 256; chunk++) {
            for (int y = 0; y < h; y++) {
                uint32_t* row = (uint32_t*)(src->imageData + (int64_t)y * src->widthStep);
                // The chunk is the top byte and the element index the low 24 bits; the largest
                // index, 2047 * 8192 + 8191, is 2^24 - 1, so it never carries into the chunk.
                // Chunk 127 thus holds positive infinity, 0x7F800000, and the NaNs after it.
                // Storing integers keeps the NaN payloads as they are.
                for (int x = 0; x < 2 * w; x++) row[x] = (uint32_t)((chunk << 24) | ((uint64_t)y * 2 * w + x));
            }
            vekScaleFP(src, whole, k.minVal, k.maxVal);
            for (int c = 1; c <= 2; c++) {
                src->roi = vekCreateROI(c, 0, 0, w, h);
                byChannel->roi = vekCreateROI(c, 0, 0, w, h);
                vekScaleFP(src, byChannel, k.minVal, k.maxVal);
                vekDeleteROI(src->roi);
                vekDeleteROI(byChannel->roi);
                // The ROI must be gone before the next chunk, or its whole-row call would scale
                // just the last channel selected.
                src->roi = byChannel->roi = nullptr;
            }
            // This counts differing rows, not elements, and compares 2 * w * e bytes of each, so
            // any padding up to widthStep is left out.
            for (int y = 0; y < h; y++)
                differ += std::memcmp(whole->imageData + (int64_t)y * whole->widthStep,
                                      byChannel->imageData + (int64_t)y * byChannel->widthStep,
                                      (size_t)2 * w * e) != 0;
        }
        EXPECT_EQ(differ, 0) << k.to << " " << k.minVal << " " << k.maxVal;
        EXPECT_EQ(0, vekGetErrStatus());
        release({whole, byChannel});
    }
    release({src});
}

} // namespace

}  // namespace vek_scale_test
