// Noise: initialisers, vekNoiseImage on every depth, regions, masks, tiles
// and the calls it refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"

namespace vek_noise_test {

namespace {

// Base of the fixtures below, parameterised or not, so each test runs with the setup of
// VekQuietTest.
class Noise : public VekQuietTest {};

// Short names that keep the case tables readable: P interleaves the channels of a pixel, L stores
// one whole plane after another.
const int P = VEK_DATA_ORDER_PIXEL, L = VEK_DATA_ORDER_PLANE;

// Makes a plain image with rows aligned to 8 bytes and no ROI, mask or tiles. The caller releases
// it with vekDeallocate and VEK_IMAGE_ALL.
VekImage* image(int nChannels, int alpha, int depth, int order, int width, int height)
{
    VekImage* img = vekCreateImageHeader(nChannels, alpha, depth, "RGBA", "RGBA", order,
                                         VEK_ORIGIN_TL, 8, width, height, nullptr, nullptr,
                                         nullptr, nullptr);
    // The fill with 0 matters: vekNoiseImage adds to what the image holds, so on a zeroed image
    // the values read back are the noise itself, after rounding and saturation.
    if (img) vekAllocateImage(img, 1, 0);
    return img;
}

// The low byte of a depth is its width in bits and the mask drops the higher flag bits, so a
// 16-bit depth gives 2 whether signed or not. A depth under 8 bits gives 0, so this does not serve
// bit images.
int bytesOf(int depth) { return (depth & 0xFF) / 8; }

// The element of channel c at (x, y) of a plain image.
char* at(const VekImage* img, int x, int y, int c)
{
    int e = bytesOf(img->depth);
    // Planes follow one another, each height rows long: with height 4, row 1 of channel 2 is row 2
    // * 4 + 1 = 9 of the buffer. The 64-bit cast keeps the offset from overflowing int on large
    // images.
    if (img->dataOrder == VEK_DATA_ORDER_PLANE)
        return img->imageData + ((int64_t)c * img->height + y) * img->widthStep + x * e;
    // Channels are interleaved within a row: with 3 channels, channel 1 of pixel 2 is element 2 *
    // 3 + 1 = 7.
    return img->imageData + (int64_t)y * img->widthStep + (x * img->nChannels + c) * e;
}

// Widens an element to double, which holds each of these depths exactly, 32s included, so the
// tests may compare with EXPECT_EQ and need no tolerance.
double valueAt(const VekImage* img, int x, int y, int c)
{
    const char* p = at(img, x, y, c);
    switch (img->depth) {
    case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_8S: return *(const int8_t*)p;
    // The wider types are copied out with memcpy, which asks nothing of the pointer's alignment
    // and breaks no aliasing rule.
    case VEK_DEPTH_16U: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; std::memcpy(&v, p, 4); return v; }
    case VEK_DEPTH_32F: { float v; std::memcpy(&v, p, 4); return v; }
    }
    // Reached only for a depth outside the list; such an image would read as all zeros.
    return 0;
}

// Every element of every channel, in pixel order.
std::vector<double> values(const VekImage* img)
{
    std::vector<double> v;
    // Walks the full width and height and ignores any ROI, so elements outside a region are
    // returned too.
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++)
            for (int c = 0; c < img->nChannels; c++) v.push_back(valueAt(img, x, y, c));
    return v;
}

// A raw copy of the image buffer for bitwise comparison. It is stricter than values(): 0.0f and
// -0.0f are equal as numbers but differ here.
std::vector<char> bytes(const VekImage* img)
{
    return std::vector<char>(img->imageData, img->imageData + img->imageSize);
}

// The initialiser of a case: uniform or Gaussian, integer or FP.
struct Init {
    // Together the two flags pick one of the four initialisers.
    bool gauss, fp;
    // Low and high bound for uniform noise, mean and deviation for Gaussian noise.
    double first, second;
};

// Doubles carry the full int range exactly, so the integer casts lose nothing. The FP casts do
// round: -0.2 becomes the nearest float, which is why expected bounds elsewhere are written as
// -0.2f.
void initialise(VekNoiseParam* param, const Init& i, unsigned int seed)
{
    if (i.gauss && i.fp) vekNoiseGaussianInitFP(param, seed, (float)i.first, (float)i.second);
    else if (i.gauss) vekNoiseGaussianInit(param, seed, (int)i.first, (int)i.second);
    else if (i.fp) vekNoiseUniformInitFP(param, seed, (float)i.first, (float)i.second);
    else vekNoiseUniformInit(param, seed, (int)i.first, (int)i.second);
}

// ---- Determinism -------------------------------------------------------------

TEST_F(Noise, TheSameSeedGivesTheSameDataAndAnotherSeedOtherData)
{
    struct Case { int depth; Init init; };
    // One case for each of the four initialisers.
    const Case cases[] = {
        {VEK_DEPTH_8U, {false, false, 0, 255}},
        {VEK_DEPTH_16S, {true, false, 0, 7740}},
        {VEK_DEPTH_32F, {false, true, 0, 1}},
        {VEK_DEPTH_32F, {true, true, 0, 1}}};
    for (const Case& c : cases) {
        VekImage* a = image(3, 0, c.depth, P, 40, 30);
        VekImage* b = image(3, 0, c.depth, P, 40, 30);
        VekImage* other = image(3, 0, c.depth, P, 40, 30);
        // Each image has a record of its own, so equal output shows that the seed and the
        // parameters alone decide the data, not a state shared through one record.
        VekNoiseParam pa, pb, po;
        initialise(&pa, c.init, 12345);
        initialise(&pb, c.init, 12345);
        // The other seed differs by just 1, so neighbouring seeds have to give different data too.
        initialise(&po, c.init, 12346);
        vekNoiseImage(a, &pa);
        vekNoiseImage(b, &pb);
        vekNoiseImage(other, &po);
        EXPECT_EQ(bytes(a), bytes(b)) << "depth " << c.depth;
        EXPECT_NE(bytes(a), bytes(other)) << "depth " << c.depth;
        vekDeallocate(a, VEK_IMAGE_ALL);
        vekDeallocate(b, VEK_IMAGE_ALL);
        vekDeallocate(other, VEK_IMAGE_ALL);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// Guards against a generator that gets stuck when its state starts at zero, and against a zero
// seed being quietly replaced by 1.
TEST_F(Noise, SeedZeroWorksAndDiffersFromSeedOne)
{
    VekImage* a = image(1, 0, VEK_DEPTH_16U, P, 64, 64);
    VekImage* b = image(1, 0, VEK_DEPTH_16U, P, 64, 64);
    VekNoiseParam pa, pb;
    vekNoiseUniformInit(&pa, 0, 0, 65535);
    vekNoiseUniformInit(&pb, 1, 0, 65535);
    vekNoiseImage(a, &pa);
    vekNoiseImage(b, &pb);
    std::set<double> distinct;
    for (double v : values(a)) distinct.insert(v);
    // 4096 draws from 65536 values should give about 3970 distinct ones. The bound of 3000 leaves
    // ample room for chance but fails a generator that is stuck or has a short cycle.
    EXPECT_GT(distinct.size(), 3000u);
    EXPECT_NE(bytes(a), bytes(b));
    vekDeallocate(a, VEK_IMAGE_ALL);
    vekDeallocate(b, VEK_IMAGE_ALL);
}

// ---- Ranges ------------------------------------------------------------------

struct RangeCase {
    int depth, order;
    Init init;
    double lo, hi;      // every value lies in [lo, hi] (32f uniform: [lo, hi))
    bool endsReached;   // lo and hi themselves both occur
};

// googletest finds this overload through the argument's namespace and uses it to describe a
// failing case; without it the struct would be shown as raw bytes.
void PrintTo(const RangeCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " order " << k.order
        << (k.init.gauss ? " gauss " : " uniform ") << k.init.first << "," << k.init.second
        << (k.init.fp ? " fp" : "") << " lo " << k.lo << " hi " << k.hi << " endsReached "
        << k.endsReached;
}

class Range : public Noise, public ::testing::WithParamInterface<RangeCase> {};

// Draws 128 * 128 * 3 = 49152 values in one call and checks only their smallest and largest.
TEST_P(Range, ValuesStayInTheDistributionsRange)
{
    const RangeCase& c = GetParam();
    VekImage* img = image(3, 0, c.depth, c.order, 128, 128);
    VekNoiseParam param;
    initialise(&param, c.init, 777);
    vekNoiseImage(img, &param);
    EXPECT_EQ(vekGetErrStatus(), 0);
    // Starting from the infinities lets the first value replace both, whatever its sign.
    double lo = INFINITY, hi = -INFINITY;
    for (double v : values(img)) {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    EXPECT_GE(lo, c.lo);
    // Uniform floats lie in a half-open interval, so the upper bound itself must not occur;
    // integer and Gaussian noise may reach it.
    if (c.depth == VEK_DEPTH_32F && !c.init.gauss) EXPECT_LT(hi, c.hi);
    else EXPECT_LE(hi, c.hi);
    // Hitting both ends is asked only where it is practically certain. For 0..255 each value is
    // expected 49152 / 256 = 192 times, while over 65536 values a given end would turn up less
    // than once on average.
    if (c.endsReached) {
        EXPECT_EQ(lo, c.lo);
        EXPECT_EQ(hi, c.hi);
    }
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// Several rows aim at rounding and saturation. On -32..32 over zeroed 8u, 33 of the 65 possible
// values end at 0. Between 1000 and 1000.25 a float has only 4096 steps, so careless rounding
// would land on the excluded bound. A deviation of 1073741823 puts the ends of 32s two deviations
// out, so each end collects about 2 percent of the draws.
INSTANTIATE_TEST_SUITE_P(Depths, Range, ::testing::Values(
    RangeCase{VEK_DEPTH_8U, P, {false, false, 0, 255}, 0, 255, true},
    RangeCase{VEK_DEPTH_8S, L, {false, false, -128, 127}, -128, 127, true},
    RangeCase{VEK_DEPTH_16U, P, {false, false, 0, 65535}, 0, 65535, false},
    RangeCase{VEK_DEPTH_16S, L, {false, false, -32768, 32767}, -32768, 32767, false},
    RangeCase{VEK_DEPTH_32S, P, {false, false, INT32_MIN, INT32_MAX}, INT32_MIN, INT32_MAX,
              false},
    RangeCase{VEK_DEPTH_8U, P, {false, false, 10, 12}, 10, 12, true},     // small, both ends
    RangeCase{VEK_DEPTH_8U, L, {false, false, -32, 32}, 0, 32, true},     // saturated at 0
    RangeCase{VEK_DEPTH_32F, P, {false, true, 0, 1}, 0, 1, false},
    RangeCase{VEK_DEPTH_32F, L, {false, true, -0.2, 0.2}, -0.2f, 0.2f, false},
    RangeCase{VEK_DEPTH_32F, P, {false, true, 1000, 1000.25}, 1000, 1000.25, false},
    // Gaussian noise saturates at the ends of the depth.
    RangeCase{VEK_DEPTH_8U, P, {true, false, 0, 128}, 0, 255, true},
    RangeCase{VEK_DEPTH_8S, P, {true, false, 0, 200}, -128, 127, true},
    RangeCase{VEK_DEPTH_16S, L, {true, false, 0, 30000}, -32768, 32767, true},
    RangeCase{VEK_DEPTH_32S, P, {true, false, -1, 1073741823}, INT32_MIN, INT32_MAX, true}));

TEST_F(Noise, UniformFloatsUseAtLeast24Bits)
{
    // 2^18 draws from 2^24 equally likely values repeat about 2^11 times;
    // a generator of 15 bits could give at most 2^15 distinct values.
    VekImage* img = image(1, 0, VEK_DEPTH_32F, P, 512, 512);
    VekNoiseParam param;
    vekNoiseUniformInitFP(&param, 99, 0.0f, 1.0f);
    vekNoiseImage(img, &param);
    std::vector<double> v = values(img);
    std::set<double> distinct(v.begin(), v.end());
    // About 262144 - 2048 = 260096 distinct values are expected. A source of 22 bits would repeat
    // about 8000 times and fall below the bound.
    EXPECT_GT(distinct.size(), 255000u);
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// ---- Integer shares ------------------------------------------------------------------

// Integer uniform noise on ranges of every size the generator treats apart
// (a few values, where most words serve at 16 bits and some are set aside;
// thousands; tens of thousands; wider than 16 bits): every value in range
// and each of 16 bins of the range (bin b holds the values v with
// (v - low) * 16 / count == b) as often as its share of the values, by a
// chi-square of 15 degrees of freedom below 45 (chance about 1e-4).
struct ShareCase {
    int depth;
    // Both bounds are included in the range.
    int low, high;
};

void PrintTo(const ShareCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " low " << k.low << " high " << k.high;
}

class NoiseShares : public Noise, public ::testing::WithParamInterface<ShareCase> {};

// Counts how many draws land in each bin and compares the counts with the shares worked out from
// the range, using 512 * 256 * 3 = 393216 values.
TEST_P(NoiseShares, EachPartOfTheRangeGetsItsShare)
{
    const ShareCase& c = GetParam();
    VekImage* img = image(3, 0, c.depth, P, 512, 256);
    VekNoiseParam param;
    vekNoiseUniformInit(&param, 2024, c.low, c.high);
    vekNoiseImage(img, &param);
    EXPECT_EQ(vekGetErrStatus(), 0);
    // Needs 64 bits: -2000000000..2000000000 holds 4000000001 values, more than an int can count.
    const int64_t count = (int64_t)c.high - c.low + 1;
    // A range of fewer than 16 values gets one bin for each value, as -3..3 gets 7; 16 bins would
    // leave some empty and make their expected count 0, a division by zero in the chi-square.
    const int bins = count < 16 ? (int)count : 16;
    std::vector<double> seen(bins, 0), share(bins, 0);
    // Counts the values that fall in each bin, because the bins need not be equal: of 3000 values
    // bin 0 takes 0..187, which is 188, and bin 1 takes 188..374, which is 187. The test on count
    // in the loop condition skips this walk for very wide ranges.
    for (int64_t v = 0; v < count && count <= 1 << 20; v++) share[v * bins / count] += 1.0 / count;
    // Above 2^20 values the bins still differ by at most one value, which is nothing beside the
    // 65536 or more in each, so equal shares are close enough.
    if (count > 1 << 20)
        for (int b = 0; b < bins; b++) share[b] = 1.0 / bins;
    std::vector<double> v = values(img);
    for (double x : v) {
        // The range is asserted before the value is used as an index; a value outside it would
        // write past the ends of seen.
        ASSERT_GE(x, c.low);
        ASSERT_LE(x, c.high);
        // Has to split the range exactly as the share loop does. The product stays far below 2^53,
        // so the double holds it exactly and the cast truncates like the integer division above.
        seen[(int64_t)((x - c.low) * bins / count)] += 1;
    }
    double chi = 0;
    for (int b = 0; b < bins; b++) {
        double expected = share[b] * v.size();
        chi += (seen[b] - expected) * (seen[b] - expected) / expected;
    }
    // With 7 bins there are 6 degrees of freedom, for which 30 is passed by chance about 4 times
    // in 100000, much like 45 for 16 bins.
    EXPECT_LT(chi, bins == 16 ? 45 : 30) << "range " << c.low << ".." << c.high;
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// The depth of each row holds its whole range, so no draw is saturated onto an end, which would
// swell the outer bins.
INSTANTIATE_TEST_SUITE_P(Ranges, NoiseShares, ::testing::Values(
    ShareCase{VEK_DEPTH_16S, -3, 3},
    ShareCase{VEK_DEPTH_16S, 0, 2999},
    ShareCase{VEK_DEPTH_16S, -10000, 9999},
    ShareCase{VEK_DEPTH_32S, -70000, 29999},
    ShareCase{VEK_DEPTH_32S, -2000000000, 2000000000}));

// ---- NoiseMoments -------------------------------------------------------------------

struct MomentCase {
    int depth;
    Init init;
    double mean, sd;          // of the distribution
    double meanTol, sdTol;    // as fractions of sd
};

void PrintTo(const MomentCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << (k.init.gauss ? " gauss " : " uniform ") << k.init.first
        << "," << k.init.second << (k.init.fp ? " fp" : "") << " mean " << k.mean
        << " sd " << k.sd << " meanTol " << k.meanTol << " sdTol " << k.sdTol;
}

class NoiseMoments : public Noise, public ::testing::WithParamInterface<MomentCase> {};

// Takes two passes over the values, since the squared distances need the finished mean. The image
// starts at 0, so the moments are those of the noise alone.
TEST_P(NoiseMoments, MeanAndDeviationOfALargeImageMatchTheDistribution)
{
    const MomentCase& c = GetParam();
    VekImage* img = image(1, 0, c.depth, P, 512, 512);
    VekNoiseParam param;
    initialise(&param, c.init, 4242);
    vekNoiseImage(img, &param);
    std::vector<double> v = values(img);
    double sum = 0, sq = 0;
    for (double x : v) sum += x;
    double mean = sum / v.size();
    for (double x : v) sq += (x - mean) * (x - mean);
    double sd = std::sqrt(sq / v.size());
    // The tolerances scale with the deviation, so one table serves both 0..255 and the full 32s
    // range. A mean tolerance of 0.01 is about five times the sd / 512 by which the mean itself
    // varies.
    EXPECT_NEAR(mean, c.mean, c.meanTol * c.sd);
    // For Gaussian noise the measured deviation varies by about sd / 724 at this size, so 0.01 is
    // some seven times that.
    EXPECT_NEAR(sd, c.sd, c.sdTol * c.sd);
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// Uniform on n integers: deviation sqrt((n^2 - 1) / 12); on [a, b): (b - a) / sqrt(12).
// With 2^18 values the mean's own deviation is sd / 512.
INSTANTIATE_TEST_SUITE_P(Distributions, NoiseMoments, ::testing::Values(
    MomentCase{VEK_DEPTH_8U, {false, false, 0, 255}, 127.5, 73.9003, 0.01, 0.005},
    MomentCase{VEK_DEPTH_16S, {false, false, -32768, 32767}, -0.5, 18918.6, 0.01, 0.005},
    MomentCase{VEK_DEPTH_32S, {false, false, INT32_MIN, INT32_MAX}, -0.5, 1239850262.0, 0.01,
               0.005},
    MomentCase{VEK_DEPTH_32F, {false, true, 2, 6}, 4, 1.1547005, 0.01, 0.005},
    MomentCase{VEK_DEPTH_8U, {true, false, 127, 30}, 127, 30, 0.01, 0.01},
    MomentCase{VEK_DEPTH_16U, {true, false, 32767, 7740}, 32767, 7740, 0.01, 0.01},
    MomentCase{VEK_DEPTH_32S, {true, false, 0, 507319548}, 0, 507319548, 0.01, 0.01},
    MomentCase{VEK_DEPTH_32F, {true, true, 0, 1}, 0, 1, 0.01, 0.01},
    MomentCase{VEK_DEPTH_32F, {true, true, 500, 120}, 500, 120, 0.01, 0.01}));

TEST_F(Noise, GaussianTailsHaveNormalWeight)
{
    // Shares beyond 1, 2 and 3 deviations: 0.3173, 0.0455, 0.0027.
    VekImage* img = image(1, 0, VEK_DEPTH_32F, P, 512, 512);
    VekNoiseParam param;
    // With mean 0 and deviation 1 the absolute value of an element is already its distance in
    // deviations.
    vekNoiseGaussianInitFP(&param, 5, 0.0f, 1.0f);
    vekNoiseImage(img, &param);
    std::vector<double> v = values(img);
    // The counts are cumulative: a value of 2.5 is counted under both beyond 1 and beyond 2.
    int beyond[3] = {0, 0, 0};
    for (double x : v)
        for (int k = 0; k < 3; k++)
            if (std::fabs(x) > k + 1) beyond[k]++;
    // Each tolerance is about five times the chance variation of its share; for 0.3173 over 262144
    // values that variation is about 0.0009.
    EXPECT_NEAR(beyond[0] / (double)v.size(), 0.3173, 0.005);
    EXPECT_NEAR(beyond[1] / (double)v.size(), 0.0455, 0.002);
    EXPECT_NEAR(beyond[2] / (double)v.size(), 0.0027, 0.0005);
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// ---- Adding in place -------------------------------------------------------------

TEST_F(Noise, NoiseIsAddedRoundedAndSaturated)
{
    struct Case {
        int depth;
        double start;
        Init init;     // a distribution of one value
        double result;
    };
    // Low equal to high, or a deviation of 0, leaves a single possible noise value, so each sum is
    // known in advance. 100 + 0.5 shows the rounding and gives 101. 2147483000 + 1000 does not fit
    // in 32 bits, so it must be limited to 2147483647 and not wrap round.
    const Case cases[] = {
        {VEK_DEPTH_8U, 100, {false, false, 7, 7}, 107},
        {VEK_DEPTH_8U, 250, {false, false, 10, 10}, 255},
        {VEK_DEPTH_8S, -120, {false, false, -20, -20}, -128},
        {VEK_DEPTH_16S, 5, {true, false, -9, 0}, -4},
        {VEK_DEPTH_16U, 100, {true, true, 0.5, 0}, 101},         // half rounds away from 0
        {VEK_DEPTH_16S, -100, {true, true, -0.5, 0}, -101},
        {VEK_DEPTH_32S, 2147483000, {false, false, 1000, 1000}, 2147483647},
        {VEK_DEPTH_32F, 1.5, {true, true, 0.25, 0}, 1.75}};
    for (const Case& c : cases) {
        // Two channels by three columns make rows of 6 elements, which is 6 bytes at 8 bits and
        // not a multiple of the alignment of 4.
        VekImage* img = vekCreateImageHeader(2, 0, c.depth, "GA", "GA", P, VEK_ORIGIN_TL, 4, 3,
                                             2, nullptr, nullptr, nullptr, nullptr);
        // The float image needs the FP fill; a cast of 1.5 to int would start it at 1.
        if (c.depth == VEK_DEPTH_32F) vekAllocateImageFP(img, 1, (float)c.start);
        else vekAllocateImage(img, 1, (int)c.start);
        VekNoiseParam param;
        initialise(&param, c.init, 3);
        vekNoiseImage(img, &param);
        for (double v : values(img)) ASSERT_EQ(v, c.result) << "depth " << c.depth;
        vekDeallocate(img, VEK_IMAGE_ALL);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// ---- Regions, channels, masks, tiles ------------------------------------------------

TEST_F(Noise, OnlySelectedElementsChange)
{
    // A 6 x 4 image of 4 channels, the last one alpha, filled with 50; noise of
    // one value (+10) shows which elements were visited.
    struct Case {
        const char* what;
        int order, coi, x, y, w, h;   // ROI; w 0: none
        bool mask;                    // mask selecting the even run columns
    };
    // Each row varies one way of limiting the noise. The third ROI reaches past the right and
    // bottom edges, and alpha takes noise only when it is named as the channel of interest.
    const Case cases[] = {
        {"whole image", P, 0, 0, 0, 0, 0, false},
        {"ROI", L, 0, 1, 2, 3, 1, false},
        {"ROI past the image", P, 0, 4, 3, 9, 9, false},
        {"channel of interest", L, 2, 0, 1, 6, 2, false},
        {"alpha as channel of interest", P, 4, 0, 0, 2, 2, false},
        {"mask", P, 0, 1, 0, 4, 4, true},
        {"mask and plane order", L, 0, 0, 0, 0, 0, true}};
    for (const Case& c : cases) {
        VekImage* img = vekCreateImageHeader(4, 4, VEK_DEPTH_16U, "RGBA", "RGBA", c.order,
                                             VEK_ORIGIN_TL, 4, 6, 4, nullptr, nullptr,
                                             nullptr, nullptr);
        vekAllocateImage(img, 1, 50);
        // A width of 0 leaves the image without a ROI, which also means without a channel of
        // interest.
        if (c.w) img->roi = vekCreateROI(c.coi, c.x, c.y, c.w, c.h);
        if (c.mask) {
            img->maskROI = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", P, VEK_ORIGIN_TL,
                                                4, 6, 4, nullptr, nullptr, nullptr, nullptr);
            vekAllocateImage(img->maskROI, 1, 0);
            // Six columns of one bit fit in the first byte of a row, and the leftmost column is
            // the highest bit.
            for (int y = 0; y < 4; y++) img->maskROI->imageData[y * img->maskROI->widthStep] =
                (char)0xA8;   // columns 0, 2, 4
        }
        VekNoiseParam param;
        vekNoiseUniformInit(&param, 1, 10, 10);
        vekNoiseImage(img, &param);
        int x0 = c.w ? c.x : 0, y0 = c.w ? c.y : 0;
        // The expected region is clipped to the image: the ROI at (4, 3) of 9 x 9 leaves columns 4
        // and 5 of row 3.
        int x1 = c.w ? std::min(6, c.x + c.w) : 6, y1 = c.w ? std::min(4, c.y + c.h) : 4;
        for (int y = 0; y < 4; y++)
            for (int x = 0; x < 6; x++)
                for (int ch = 0; ch < 4; ch++) {
                    bool in = x >= x0 && x < x1 && y >= y0 && y < y1;
                    // The channel index in a ROI counts from 1 and 0 stands for no choice, in
                    // which case all channels but alpha, index 3, take the noise.
                    bool channel = c.w && c.coi ? ch == c.coi - 1 : ch != 3;
                    // The mask is laid from the origin of the ROI and not of the image. With the
                    // ROI starting at column 1, mask columns 0 and 2 fall on image columns 1 and
                    // 3.
                    bool selected = !c.mask || (x - x0) % 2 == 0;
                    double want = in && channel && selected ? 60 : 50;
                    ASSERT_EQ(valueAt(img, x, y, ch), want)
                        << c.what << " at " << x << "," << y << " channel " << ch;
                }
        vekDeallocate(img, VEK_IMAGE_ALL);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// Tiles live in a map of the test's own; each is laid out as a small image.
struct TileStore {
    // Keyed by column and row of the tile. A map does not move its elements when it grows, so a
    // tileData pointer handed out earlier stays valid while further tiles are added.
    std::map<std::pair<int, int>, std::vector<char>> tiles;
    // Tiles handed out minus tiles released; it is back at 0 when the library has returned each
    // tile it asked for.
    int open = 0;
};

// Serves all modes but release alike, by handing out the stored tile and creating it on first use.
void tileCallBack(const VekImage* img, int xIndex, int yIndex, int mode)
{
    VekTileInfo* info = img->tileInfo;
    TileStore* store = (TileStore*)info->id;
    // A release only lowers the count. The data stays in the store, so a later call finds what
    // this one wrote.
    if (mode == VEK_RELEASE_TILE) {
        store->open--;
        return;
    }
    int e = bytesOf(img->depth);
    int row = info->width * e * (img->dataOrder == VEK_DATA_ORDER_PIXEL ? img->nChannels : 1);
    // Rounds the row up to the image's alignment, as a row of 30 bytes with alignment 8 takes 32.
    int step = (row + img->align - 1) / img->align * img->align;
    int planes = img->dataOrder == VEK_DATA_ORDER_PLANE ? img->nChannels : 1;
    std::vector<char>& t = store->tiles[{xIndex, yIndex}];
    // A new tile starts at 0 like the plain image, so untouched elements compare equal later.
    if (t.empty()) t.assign((size_t)step * info->height * planes, 0);
    info->tileData = t.data();
    store->open++;
}

// Tiles of 8 x 8 do not divide 37 x 21, and the ROI starts at (3, 2) inside a tile, so spans begin
// and end partway through tiles and the last tiles are only partly used.
TEST_F(Noise, TiledImagesGetTheNoiseOfPlainOnes)
{
    for (int order : {P, L}) {
        VekImage* plain = image(3, 0, VEK_DEPTH_32F, order, 37, 21);
        plain->roi = vekCreateROI(0, 3, 2, 30, 17);
        TileStore store;
        VekImage* tiled = vekCreateImageHeader(3, 0, VEK_DEPTH_32F, "RGB", "RGB", order,
                                               VEK_ORIGIN_TL, 8, 37, 21, nullptr, nullptr,
                                               nullptr,
                                               vekCreateTileInfo(tileCallBack, &store, 8, 8));
        tiled->roi = vekCreateROI(0, 3, 2, 30, 17);
        VekNoiseParam param;
        vekNoiseGaussianInitFP(&param, 31, 10.0f, 2.0f);
        vekNoiseImage(plain, &param);
        // The same record serves both calls, so the images agree only if the first call leaves the
        // record able to give the same noise again.
        vekNoiseImage(tiled, &param);
        EXPECT_EQ(store.open, 0);

        VekImage* copy = image(3, 0, VEK_DEPTH_32F, order, 37, 21);
        // The ROI is dropped so that the copy takes in the whole image, and the comparison then
        // also shows that nothing outside the region was written.
        vekDeleteROI(tiled->roi);
        tiled->roi = nullptr;
        vekCopy(tiled, copy);
        EXPECT_EQ(bytes(copy), bytes(plain)) << "order " << order;
        vekDeallocate(plain, VEK_IMAGE_ALL);
        vekDeallocate(copy, VEK_IMAGE_ALL);
        vekDeallocate(tiled, VEK_IMAGE_ALL);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// A region past the size whose noise is drawn whole, in tiles of 64 x 64:
// each row of a tile is one short span, and the walk goes tile by tile
// across a band of rows, so a span must not cost the drawing of blocks
// that the spans beside it draw again.  The tiled call may take a few
// times what the plain one takes (tile callbacks, short spans), not the
// tens of times that drawing per span costs.  The tiles are slices of one
// buffer, so that the first call does not pay for allocating them.
struct Slab {
    std::vector<char> data;
    int tilesAcross = 0, open = 0;
};

void slabCallBack(const VekImage* img, int xIndex, int yIndex, int mode)
{
    VekTileInfo* info = img->tileInfo;
    Slab* slab = (Slab*)info->id;
    if (mode == VEK_RELEASE_TILE) {
        slab->open--;
        return;
    }
    const size_t tileBytes = (size_t)info->width * info->height;   /* 8u, one channel */
    // Tiles lie one after another, row of tiles by row of tiles: with 128 across and 4096 bytes
    // each, tile (3, 1) starts at (128 + 3) * 4096 = 536576. Rows need no padding because 64 is a
    // multiple of the alignment of 8.
    info->tileData = slab->data.data() + ((size_t)yIndex * slab->tilesAcross + xIndex) * tileBytes;
    slab->open++;
}

double secondsOfNoise(VekImage* img, const VekNoiseParam& param)
{
    /* The best of five: a busy machine's slow call is not the walk's cost. */
    double best = 1e9;
    // Each round adds noise on top of the last, so two images can be compared afterwards only if
    // both went through this function the same number of times.
    for (int r = 0; r < 5; r++) {
        auto t0 = std::chrono::steady_clock::now();
        vekNoiseImage(img, &param);
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
    }
    return best;
}

TEST_F(Noise, TiledRegionsPastTheWholeSizeCostAboutWhatPlainOnesCost)
{
    const int w = 8192, h = 2100, side = 64;   /* 17.2 million elements */
    VekImage* plain = image(1, 0, VEK_DEPTH_8U, P, w, h);
    Slab slab;
    slab.tilesAcross = w / side;
    // The height is rounded up to whole tiles: 2100 rows need 33 rows of tiles, 2112 lines, of
    // which the last tile row uses only 52.
    slab.data.assign((size_t)w * ((h + side - 1) / side * side), 0);
    VekImage* tiled = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "GRAY", "GRAY", P, VEK_ORIGIN_TL,
                                           8, w, h, nullptr, nullptr, nullptr,
                                           vekCreateTileInfo(slabCallBack, &slab, side, side));
    VekNoiseParam param;
    vekNoiseUniformInit(&param, 5, -20, 20);
    const double plainSeconds = secondsOfNoise(plain, param);
    const double tiledSeconds = secondsOfNoise(tiled, param);
    EXPECT_EQ(slab.open, 0);
    // The fixed 0.02 s keeps timer and scheduling noise from deciding the result when the plain
    // call is very fast.
    EXPECT_LT(tiledSeconds, 8 * plainSeconds + 0.02)
        << "plain " << plainSeconds << " s, tiled " << tiledSeconds << " s";

    /* The groups kept across tiles hold the values that the plain walk
     * draws. */
    VekImage* copy = image(1, 0, VEK_DEPTH_8U, P, w, h);
    // Brings the tiles into the plain layout, so that one memcmp can compare both images after
    // their five rounds.
    vekCopy(tiled, copy);
    EXPECT_EQ(std::memcmp(copy->imageData, plain->imageData, (size_t)plain->imageSize), 0);
    vekDeallocate(plain, VEK_IMAGE_ALL);
    vekDeallocate(copy, VEK_IMAGE_ALL);
    vekDeallocate(tiled, VEK_IMAGE_ALL);
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// ---- NoiseRefused calls -----------------------------------------------------------------

struct RefusedCase {
    const char* what;
    // A plain function pointer, which the lambdas of the table convert to because they capture
    // nothing.
    void (*call)(VekImage* img, VekNoiseParam* param);
};

void PrintTo(const RefusedCase& k, std::ostream* os)
{
    *os << k.what;
}

class NoiseRefused : public Noise, public ::testing::WithParamInterface<RefusedCase> {};

// The image is filled and the record validly initialised before the call, so each case has just
// one thing wrong and the refusal can be put down to it.
TEST_P(NoiseRefused, TheStatusIsBadArgumentAndTheImageKeepsItsValues)
{
    const RefusedCase& c = GetParam();
    VekImage* img = image(1, 0, VEK_DEPTH_8U, P, 8, 8);
    // A value other than 0 shows up a refused call that clears the image as well as one that adds
    // noise.
    vekSet(img, 9);
    std::vector<char> before = bytes(img);
    VekNoiseParam param;
    vekNoiseUniformInit(&param, 1, 0, 255);
    c.call(img, &param);
    EXPECT_EQ(vekGetErrStatus(), -5) << c.what;
    EXPECT_EQ(bytes(img), before) << c.what;
    vekDeallocate(img, VEK_IMAGE_ALL);
}

const float kNaN = std::numeric_limits<float>::quiet_NaN();

// A refused initialiser leaves a record that vekNoiseImage refuses too.
#define INIT_THEN_NOISE(init) \
    [](VekImage* img, VekNoiseParam* p) { init; vekSetErrStatus(0); vekNoiseImage(img, p); }

// The macro clears the status after the initialiser, so the -5 checked comes from vekNoiseImage.
// As the record was valid beforehand, the case passes only if the refused initialiser spoils it
// and does not leave the old contents usable.
INSTANTIATE_TEST_SUITE_P(Calls, NoiseRefused, ::testing::Values(
    RefusedCase{"null record", [](VekImage* img, VekNoiseParam*) { vekNoiseImage(img, nullptr); }},
    RefusedCase{"record never initialised",
                [](VekImage* img, VekNoiseParam* p) { p->noise = 0; vekNoiseImage(img, p); }},
    RefusedCase{"record changed after initialising",
                [](VekImage* img, VekNoiseParam* p) { p->first = 300; vekNoiseImage(img, p); }},
    RefusedCase{"null image", [](VekImage*, VekNoiseParam* p) { vekNoiseImage(nullptr, p); }},
    RefusedCase{"image without data", [](VekImage* img, VekNoiseParam* p) {
        // The pointer is put back afterwards because the test still reads the buffer and releases
        // the image through it.
        char* data = img->imageData;
        img->imageData = nullptr;
        vekNoiseImage(img, p);
        img->imageData = data;
    }},
    RefusedCase{"1u image", [](VekImage*, VekNoiseParam* p) {
        VekImage* bits = image(1, 0, VEK_DEPTH_1U, P, 8, 8);
        vekNoiseImage(bits, p);
        // The status is kept over the release and set again, so the test checks what vekNoiseImage
        // reported, whatever the release does to it.
        int status = vekGetErrStatus();
        vekDeallocate(bits, VEK_IMAGE_ALL);
        vekSetErrStatus(status);
    }},
    RefusedCase{"null record to an initialiser",
                [](VekImage*, VekNoiseParam*) { vekNoiseUniformInit(nullptr, 1, 0, 1); }},
    RefusedCase{"uniform low above high",
                INIT_THEN_NOISE(vekNoiseUniformInit(p, 1, 5, 4))},
    RefusedCase{"FP uniform of an empty range",
                INIT_THEN_NOISE(vekNoiseUniformInitFP(p, 1, 0.5f, 0.5f))},
    RefusedCase{"FP uniform bound not a number",
                INIT_THEN_NOISE(vekNoiseUniformInitFP(p, 1, 0.0f, kNaN))},
    RefusedCase{"negative deviation",
                INIT_THEN_NOISE(vekNoiseGaussianInit(p, 1, 0, -1))},
    RefusedCase{"negative FP deviation",
                INIT_THEN_NOISE(vekNoiseGaussianInitFP(p, 1, 0.0f, -0.5f))},
    RefusedCase{"FP mean infinite",
                INIT_THEN_NOISE(vekNoiseGaussianInitFP(p, 1, INFINITY, 1.0f))}));

// The accepted side of the limits in the refused cases: integer low may equal high, although an FP
// range may not be empty, and a deviation may be 0. The full int range holds 2^32 values, a count
// that does not fit in 32 bits.
TEST_F(Noise, AcceptedInitialisersLeaveTheStatusAlone)
{
    VekNoiseParam param;
    vekSetErrStatus(0);
    vekNoiseUniformInit(&param, 1, 3, 3);
    vekNoiseUniformInit(&param, 1, INT32_MIN, INT32_MAX);
    vekNoiseUniformInitFP(&param, 1, -1e30f, 1e30f);
    vekNoiseGaussianInit(&param, 1, -1, 0);
    vekNoiseGaussianInitFP(&param, 1, 0.0f, 0.0f);
    EXPECT_EQ(vekGetErrStatus(), 0);
}

} // namespace

}  // namespace vek_noise_test
