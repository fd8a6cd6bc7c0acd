// The colour median filter tests' texts, names, index tables, random start
// and random images.
#include "cmfnames.h"
#include "cmfrandom.h"
#include "common_util.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <string>

namespace common_cmf_test {

using namespace cu;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Checks the lookups behind the colour median filter tests, which answer null or -1 for what they
// don't know, and then the random numbers and image fills. The random part rests on one generator
// shared by tstSrand, tstRand and the cmf functions: a test seeds it, draws a value itself, seeds
// it again with the same number and can then say what the function under test must produce. The
// order of seeding and drawing therefore matters in these tests.
class Cmf : public CommonTest {};

// Reseeds the shared generator and uses up one draw. A value needed from the running sequence must
// be taken before this call.
int firstDrawOf(unsigned seed)
{
    tstSrand(seed);
    return tstRand();
}

TEST_F(Cmf, TextsByCode)
{
    const struct {
        int code;
        const char* text;
    } cases[] = {{0, "OK"},
                 {1, "FAIL"},
                 {2, "UNDEF"},
                 {5, "Result"},
                 {6, "\n\nERROR - "},
                 {8, "Not enough memory"},
                 {11, "\n\nWARNING - "},
                 {13, "/Default/D/d/Custom/C/c/Number/N/n"},
                 {17, "Full"},
                 {21, "Mode of generating of a random value (by time or start point value)"},
                 {22, nullptr},
                 {-1, nullptr}};
    for (auto& c : cases) {
        const char* text = cmfText(c.code);
        if (c.text)
            EXPECT_STREQ(c.text, text) << c.code;
        else
            EXPECT_EQ(nullptr, text) << c.code;
    }
    char line[128];
    // This text is itself a printf format for a string and an int; its conversions have to keep
    // matching the two arguments.
    snprintf(line, sizeof line, cmfText(CMF_NO_ELEMENT), "", 7);
    EXPECT_STREQ("Data set element with number 7 isn't available !\n", line);
}

int asInt(const char* name)
{
    // Zero-filled first, so shorter names get a fixed value: "BGR" is packed with a zero fourth
    // byte and differs from "BGRA".
    char field[4] = {0, 0, 0, 0};
    std::memcpy(field, name, strnlen(name, 4));
    int value;
    std::memcpy(&value, field, 4);
    return value;
}

TEST_F(Cmf, AttributeNamesByKindAndValue)
{
    // What the value means depends on the kind. Kinds 9 and 23 take a name packed by asInt, 24 a
    // depth constant and 27 the alignment itself; kind 1 gives "GRAY" even for 99.
    const struct {
        int kind, value;
        const char* name;
    } cases[] = {
        {0, 0, "RGB"},       {1, 99, "GRAY"},       {8, 0, "LUV"},       {9, asInt("BGR"), "BGR"},
        {9, asInt("XYZ"), nullptr}, {10, 0, "G"},   {13, 0, "BGRA"},     {22, 0, "LUV"},
        {23, asInt("RGBA"), "RGBA"}, {23, asInt("GRAY"), "GRAY"},       {24, VEK_DEPTH_8S, "8S"},
        {24, VEK_DEPTH_32F, "32F"}, {24, 2, nullptr}, {25, 1, "PLANE"},  {26, 0, "TL"},
        {27, 16, "16"},      {27, 12, nullptr},     {28, 4, "JJH"},      {28, 3, nullptr},
        {29, 2, "MEDCUT"},   {30, 0, nullptr},      {-1, 0, nullptr},
    };
    for (auto& c : cases) {
        const char* name = cmfAttrName(c.kind, c.value);
        if (c.name)
            EXPECT_STREQ(c.name, name) << c.kind << "/" << c.value;
        else
            EXPECT_EQ(nullptr, name) << c.kind << "/" << c.value;
    }
}

TEST_F(Cmf, IndexTables)
{
    const int depths[] = {U1, U8, S8, U16, S16, S32, F32};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(depths[i], cmfDepthByIndex(i));
    EXPECT_EQ(-1, cmfDepthByIndex(7));
    EXPECT_EQ(-1, cmfDepthByIndex(-1));
    EXPECT_EQ(0, cmfOrderByIndex(0));
    EXPECT_EQ(1, cmfOrderByIndex(1));
    EXPECT_EQ(-1, cmfOrderByIndex(2));
    EXPECT_EQ(32, cmfAlignByIndex(3));
    EXPECT_EQ(-1, cmfAlignByIndex(4));
}

TEST_F(Cmf, ColourFormats)
{
    const struct {
        int index, nChannels, alpha;
        const char* seq;
    } cases[] = {{0, 3, 0, "RGB"}, {1, 4, 4, "RGBA"}, {2, 3, 0, "BGR"}, {3, 4, 4, "BGRA"}};
    for (auto& c : cases) {
        // Start values that no case expects, so a match proves that the function wrote them.
        int n = 0, alpha = -1;
        char model[4], seq[4];
        EXPECT_EQ(c.nChannels, cmfColorFormat(c.index, &n, &alpha, model, seq));
        EXPECT_EQ(c.nChannels, n);
        EXPECT_EQ(c.alpha, alpha);
        EXPECT_EQ(0, std::memcmp("RGB\0", model, 4));
        // The sequence "RGBA" leaves no room for a terminator, so the string is built with an
        // explicit length of 4.
        EXPECT_EQ(asInt(c.seq), asInt(std::string(seq, 4).c_str()));
        // Any of the outputs may be null; the channel count is still returned.
        EXPECT_EQ(c.nChannels, cmfColorFormat(c.index, nullptr, nullptr, nullptr, nullptr));
    }
    // An unknown index must leave the outputs alone, which the 9s and the 'x' make visible.
    int n = 9, alpha = 9;
    char model[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(-1, cmfColorFormat(4, &n, &alpha, model, nullptr));
    EXPECT_EQ(9, n);
    EXPECT_EQ(9, alpha);
    EXPECT_EQ('x', model[0]);
}

TEST_F(Cmf, SeedModes)
{
    int mode = -1;
    cmfSetSeedMode(1, 7);
    EXPECT_EQ(7, cmfGetSeed(&mode));
    EXPECT_EQ(1, mode);
    // Drawn before firstDrawOf reseeds; equality shows that the generator really was started with
    // 7.
    int next = tstRand();
    EXPECT_EQ(firstDrawOf(7), next);
    // Mode 0 keeps the seed in force and ignores the 9.
    cmfSetSeedMode(0, 9);
    EXPECT_EQ(7, cmfGetSeed(&mode));
    EXPECT_EQ(0, mode);
    // 5 is no known mode: both the mode and the seed stay as they were.
    cmfSetSeedMode(5, 3);
    EXPECT_EQ(7, cmfGetSeed(&mode));
    EXPECT_EQ(0, mode);
    // Mode 2 takes the seed from the clock, so it is bracketed by a reading before and one after.
    time_t before = time(nullptr);
    cmfSetSeedMode(2, 3);
    int seed = cmfGetSeed(nullptr);
    EXPECT_GE(seed, (int)before);
    EXPECT_LE(seed, (int)time(nullptr));
    next = tstRand();
    EXPECT_EQ(firstDrawOf((unsigned)seed), next);
}

TEST_F(Cmf, RandomNumbersRoundTowardZero)
{
    tstSrand(17);
    int lo = 1000, hi = -1000;
    double dlo = 1e9, dhi = -1e9;
    for (int i = 0; i < 20000; ++i) {
        int v = cmfRandomInt(-128, 127);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
        double d = cmfRandomDouble(0.1175494351, 1.0);
        dlo = d < dlo ? d : dlo;
        dhi = d > dhi ? d : dhi;
    }
    // Half is added and the fraction cut off toward zero, so -128 + 0.5 = -127.5 becomes -127 and
    // -128 is never drawn.
    EXPECT_EQ(-127, lo);
    EXPECT_EQ(127, hi);
    // The same half is added to doubles but nothing is cut off, which moves the range 0.1175 to
    // 1.0 up to 0.6175 to 1.5.
    EXPECT_GE(dlo, 0.6175494351);
    EXPECT_LE(dhi, 1.5);
    int r = firstDrawOf(4);
    // firstDrawOf has used up the draw, so the seed is set again. A draw of 32767 would give
    // 255.5, cut to 255.
    tstSrand(4);
    EXPECT_EQ((int)((float)r * ((float)255 / 32767) + 0.0f + 0.5), cmfRandomInt(0, 255));
}

TEST_F(Cmf, PowersOfTen)
{
    tstSrand(23);
    for (int i = 0; i < 200; ++i) {
        double p = cmfRandomPow10(-20, 20);
        double k = std::log10(p);
        // The results are whole powers of ten, so the logarithm lies next to an integer; the
        // tolerance only absorbs floating-point error.
        EXPECT_NEAR(std::round(k), k, 1e-9);
        EXPECT_GE(std::round(k), -20);
        EXPECT_LE(std::round(k), 20);
    }
}

TEST_F(Cmf, FillDrawsEveryChannelOfEveryPixel)
{
    ImagePtr image = makeImage(U8, 3, 4, 3);
    tstSrand(40);
    // Looks ahead at the first draw, which the fill then has to put into channel 1 of the first
    // pixel.
    int r = tstRand();
    tstSrand(40);
    cmfFillRandom(image.get());
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ((int)((float)r * (255.0f / 32767) + 0.5), get(image.get(), 0, 0, 1));
    ImagePtr again = makeImage(U8, 3, 4, 3);
    tstSrand(40);
    cmfFillRandom(again.get());
    // Compares the whole buffer, any row padding included.
    EXPECT_EQ(0, std::memcmp(image->imageData, again->imageData, (size_t)image->imageSize));

    ImagePtr s8 = makeImage(S8, 1, 64, 64);
    cmfFillRandom(s8.get());
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) EXPECT_GE(get(s8.get(), x, y), -127);
}

TEST_F(Cmf, FloatFillsShareOneMagnitude)
{
    ImagePtr image = makeImage(F32, 3, 16, 16);
    tstSrand(3);
    // The fill draws one exponent for the whole image before any pixel, so the same call after the
    // same seed foretells it.
    int k = cmfRandomInt(-20, 20);
    tstSrand(3);
    cmfFillRandom(image.get());
    double power = std::pow(10.0, k);
    int negative = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            for (int ch = 1; ch <= 3; ++ch) {
                double v = get(image.get(), x, y, ch);
                negative += v < 0;
                // The bounds are those of the shifted double range times the power; the small
                // slack covers rounding to single precision.
                EXPECT_GE(std::fabs(v), 0.6175494351 * power * (1 - 1e-6));
                EXPECT_LE(std::fabs(v), 1.5 * power * (1 + 1e-6));
            }
    // Signs are drawn too: of the 768 values some must be negative, but not all.
    EXPECT_GT(negative, 0);
    EXPECT_LT(negative, 16 * 16 * 3);
}

TEST_F(Cmf, OtherDepthsAreReportedAndLeftAlone)
{
    for (int depth : {U1, S32}) {
        ImagePtr image = makeImage(depth, 1, 16, 2, depth == U1 ? L : P);
        CaptureStdout();
        cmfFillRandom(image.get());
        fflush(stdout);
        EXPECT_EQ("\n\nERROR - Bad parameter srcImage->depth\n", GetCapturedStdout());
        // Relies on makeImage returning zeroed data, so any byte written by the fill would show.
        for (int i = 0; i < image->imageSize; ++i) ASSERT_EQ(0, image->imageData[i]);
    }
}

}  // namespace

}  // namespace common_cmf_test
