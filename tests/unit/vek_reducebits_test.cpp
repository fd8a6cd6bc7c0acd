// vekReduceBits: error diffusion and ordered dithering on small ramps
// against levels worked out by hand from the dithering rules, the plain
// shifts of every depth pair, the 1u threshold at exactly one half, and the
// refused calls.
#include "vek_quiet.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace vek_reducebits_test {

namespace {

// Plain fixture for the one TEST_F below. The tests driven by tables have fixtures of their own,
// since each takes a different parameter type and googletest does not allow TEST_F and TEST_P to
// share a suite.
class VekReduceBits : public VekQuietTest {};

// Makes a top-left, pixel-ordered image whose rows are aligned to 4 bytes, with 0 passed as its
// alpha channel. A null return means the header failed; a failed allocation shows only in
// imageData, so callers that touch pixels directly test both.
VekImage* image(int depth, int channels, int w, int h)
{
    VekImage* img = vekCreateImageHeader(channels, 0, depth, "GRAY", "GRAY", VEK_DATA_ORDER_PIXEL,
                                         VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr, nullptr,
                                         nullptr);
    if (img) vekAllocateImage(img, 1, 0);
    return img;
}

// Writes one pixel of a single-channel image. The value comes in as int64_t so that one signature
// serves unsigned 16-bit and signed 32-bit samples alike; it is narrowed to the image's own depth
// before the bytes are handed over.
void put(VekImage* img, int x, int y, int64_t v)
{
    unsigned char buf[4];
    switch (img->depth) {
    case VEK_DEPTH_1U: case VEK_DEPTH_8U: buf[0] = (unsigned char)v; break;
    case VEK_DEPTH_16U: { uint16_t s = (uint16_t)v; std::memcpy(buf, &s, 2); break; }
    // Taken for 32s here. A depth of another size or a float depth would need its own case, since
    // these four bytes are an integer pattern.
    default: { int32_t s = (int32_t)v; std::memcpy(buf, &s, 4); break; }
    }
    vekPutPixel(img, x, y, buf);
}

// Counterpart of put: the result is widened by the sample's own signedness, so 16u 0xABCD stays
// positive and 32s -5 stays negative, and both compare directly with the expected int64_t.
int64_t get(const VekImage* img, int x, int y)
{
    unsigned char buf[4] = {0, 0, 0, 0};
    vekGetPixel(img, x, y, buf);
    switch (img->depth) {
    // Only the lowest bit counts, so a 1u pixel compares as 0 or 1 whatever the other bits of the
    // byte hold.
    case VEK_DEPTH_1U: return buf[0] & 1;
    case VEK_DEPTH_8U: return buf[0];
    case VEK_DEPTH_16U: { uint16_t s; std::memcpy(&s, buf, 2); return s; }
    default: { int32_t s; std::memcpy(&s, buf, 4); return s; }
    }
}

// ---- Dithering on small images ---------------------------------------------

struct DitherCase {
    const char* name;
    int srcDepth, dstDepth;
    int dither, levels;
    int w, h;
    int base, a, b, scale;   // source (x, y) = ((base + a x + b y) mod 256) x scale
    // Indexed [y][x]. Cases smaller than 4 rows by 6 columns leave the rest zero, and the test
    // never reads it because its loops stop at w and h. A larger case needs larger bounds here.
    int expected[4][6];
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// DitherCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const DitherCase& k, std::ostream* os)
{
    *os << k.name << " srcDepth " << k.srcDepth << " dstDepth " << k.dstDepth
        << " dither " << k.dither << " levels " << k.levels << " w " << k.w << " h "
        << k.h << " base " << k.base << " a " << k.a << " b " << k.b << " scale "
        << k.scale;
}

// Levels step 1/(levels - 1); error diffusion by the kernel, thresholds half
// a step; the 4 x 4 Bayer matrix rows 0 8 2 10 / 12 4 14 6 / 3 11 1 9 /
// 15 7 13 5 (thresholds B/15 of a step).
const DitherCase kDither[] = {
    {"FsTwo", VEK_DEPTH_8U, VEK_DEPTH_8U, VEK_DITHER_FS, 2, 6, 3, 0, 40, 20, 1,
     {{0, 0, 0, 255, 0, 255}, {0, 0, 255, 0, 255, 255}, {0, 0, 255, 255, 255, 255}}},
    {"FsThree", VEK_DEPTH_8U, VEK_DEPTH_8U, VEK_DITHER_FS, 3, 6, 3, 0, 40, 20, 1,
     {{0, 0, 127, 127, 127, 255}, {0, 127, 127, 127, 127, 255}, {0, 127, 127, 127, 255, 255}}},
    {"JjnTwo", VEK_DEPTH_8U, VEK_DEPTH_8U, VEK_DITHER_JJH, 2, 6, 3, 0, 37, 23, 1,
     {{0, 0, 0, 0, 255, 255}, {0, 0, 255, 255, 255, 255}, {0, 0, 255, 0, 255, 255}}},
    {"JjnThree", VEK_DEPTH_8U, VEK_DEPTH_8U, VEK_DITHER_JJH, 3, 6, 3, 0, 37, 23, 1,
     {{0, 0, 127, 127, 127, 127}, {0, 0, 127, 127, 127, 255}, {0, 127, 127, 127, 255, 255}}},
    {"StuckiTwo", VEK_DEPTH_8U, VEK_DEPTH_8U, VEK_DITHER_STUCKEY, 2, 6, 3, 0, 37, 23, 1,
     {{0, 0, 0, 255, 255, 255}, {0, 0, 0, 255, 0, 255}, {0, 0, 255, 255, 255, 255}}},
    {"StuckiThree", VEK_DEPTH_8U, VEK_DEPTH_8U, VEK_DITHER_STUCKEY, 3, 6, 3, 0, 37, 23, 1,
     {{0, 0, 127, 127, 127, 127}, {0, 127, 127, 127, 127, 255}, {0, 127, 127, 127, 255, 255}}},
    // 16u into 8u stores (q x 65535 truncated) >> 8.
    {"Fs16uTo8uFive", VEK_DEPTH_16U, VEK_DEPTH_8U, VEK_DITHER_FS, 5, 6, 3, 0, 37, 23, 257,
     {{0, 63, 63, 127, 127, 191}, {0, 63, 63, 127, 191, 191}, {63, 63, 127, 191, 191, 255}}},
    // 110/255 lies between 6/15 and 7/15: set where B <= 6 (not symmetric,
    // so a transposed matrix shows).
    {"BayerTwo", VEK_DEPTH_8U, VEK_DEPTH_8U, VEK_DITHER_BAYER, 2, 4, 4, 110, 0, 0, 1,
     {{255, 0, 255, 0}, {0, 255, 0, 255}, {255, 0, 255, 0}, {0, 0, 0, 255}}},
    // 191/255 is 0.249 above the level 0.5: the top where B/30 < 0.249.
    {"BayerThree", VEK_DEPTH_8U, VEK_DEPTH_8U, VEK_DITHER_BAYER, 3, 4, 4, 191, 0, 0, 1,
     {{255, 127, 255, 127}, {127, 255, 127, 255}, {255, 127, 255, 127}, {127, 255, 127, 255}}},
};

class VekReduceBitsDither : public VekQuietTest,
                            public ::testing::WithParamInterface<DitherCase> {};

TEST_P(VekReduceBitsDither, LevelsAsWorkedOut)
{
    const DitherCase& c = GetParam();
    VekImage* src = image(c.srcDepth, 1, c.w, c.h);
    VekImage* dst = image(c.dstDepth, 1, c.w, c.h);
    ASSERT_TRUE(src && dst && src->imageData && dst->imageData);
    // The remainder is taken before scaling, so a scale of 257 spreads 0..255 over the full 16u
    // range (255 x 257 = 65535). The ramps in the table peak at 240 and do not wrap.
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++) put(src, x, y, ((c.base + c.a * x + c.b * y) % 256) * c.scale);
    vekReduceBits(src, dst, 0, c.dither, c.levels);
    EXPECT_EQ(vekGetErrStatus(), 0);
    // EXPECT rather than ASSERT lets the loop go on after a mismatch, so one run reports the whole
    // pattern of wrong pixels.
    for (int y = 0; y < c.h; y++)
        for (int x = 0; x < c.w; x++)
            EXPECT_EQ(get(dst, x, y), c.expected[y][x]) << "at (" << x << ", " << y << ")";
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Kinds, VekReduceBitsDither, ::testing::ValuesIn(kDither),
                         [](const ::testing::TestParamInfo<DitherCase>& i) {
                             // The case name becomes the end of the test name, so names in the
                             // table must be unique and made of letters, digits or underscores.
                             return std::string(i.param.name);
                         });

// ---- Without dithering -----------------------------------------------------

struct PlainCase {
    int srcDepth, dstDepth;
    // 64 bits hold both the 32s extremes and unsigned 16-bit values. For 32s the offset comes
    // before the shift: 0x12345678 + 0x80000000 = 0x92345678, whose top 16 bits are 0x9234; -1
    // becomes 0x7FFFFFFF, whose top byte is 127.
    int64_t value, expected;
};

void PrintTo(const PlainCase& k, std::ostream* os)
{
    *os << "srcDepth " << k.srcDepth << " dstDepth " << k.dstDepth << " value " << k.value
        << " expected " << k.expected;
}

// The levels argument (7) is not used: top bits, 32s offset by 2^31 first.
const PlainCase kPlain[] = {
    {VEK_DEPTH_16U, VEK_DEPTH_8U, 0xABCD, 0xAB},
    {VEK_DEPTH_32S, VEK_DEPTH_8U, -2147483647 - 1, 0},
    {VEK_DEPTH_32S, VEK_DEPTH_8U, -1, 127},
    {VEK_DEPTH_32S, VEK_DEPTH_8U, 0, 128},
    {VEK_DEPTH_32S, VEK_DEPTH_8U, 2147483647, 255},
    {VEK_DEPTH_32S, VEK_DEPTH_16U, 0x12345678, 0x9234},
    {VEK_DEPTH_32S, VEK_DEPTH_16U, -1, 0x7FFF},
    {VEK_DEPTH_8U, VEK_DEPTH_8U, 77, 77},
    {VEK_DEPTH_16U, VEK_DEPTH_16U, 4242, 4242},
    {VEK_DEPTH_32S, VEK_DEPTH_32S, -5, -5},
    // 1u: set above one half on [0, 1]; 32s 0 is 0.5 exactly in single precision.
    {VEK_DEPTH_8U, VEK_DEPTH_1U, 128, 1},
    {VEK_DEPTH_8U, VEK_DEPTH_1U, 127, 0},
    {VEK_DEPTH_32S, VEK_DEPTH_1U, 0, 0},
    {VEK_DEPTH_32S, VEK_DEPTH_1U, 1024, 1},
};

class VekReduceBitsPlain : public VekQuietTest, public ::testing::WithParamInterface<PlainCase> {};

// Fills all six pixels with one value and expects one result everywhere, so any dependence on
// position would show.
TEST_P(VekReduceBitsPlain, TopBits)
{
    const PlainCase& c = GetParam();
    VekImage* src = image(c.srcDepth, 1, 3, 2);
    VekImage* dst = image(c.dstDepth, 1, 3, 2);
    ASSERT_TRUE(src && dst && src->imageData && dst->imageData);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) put(src, x, y, c.value);
    // Seven levels would be 42.5 apart in 8u, so the 77 to 77 case would fail if the argument were
    // applied.
    vekReduceBits(src, dst, 0, VEK_DITHER_NONE, 7);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) EXPECT_EQ(get(dst, x, y), c.expected);
    release({src, dst});
}

// No name generator here, so the cases are numbered by their place in kPlain; PrintTo supplies the
// values when one fails.
INSTANTIATE_TEST_SUITE_P(Pairs, VekReduceBitsPlain, ::testing::ValuesIn(kPlain));

// ---- Channels --------------------------------------------------------------

// A fourth channel keeps its values.
TEST_F(VekReduceBits, FourthChannelKept)
{
    VekImage* src = image(VEK_DEPTH_16U, 4, 5, 3);
    VekImage* dst = image(VEK_DEPTH_8U, 4, 5, 3);
    ASSERT_TRUE(src && dst);
    vekSet(src, 0x8000);
    // 9 is neither a level of two-level dithering (0 or 255) nor the top byte of 0x8000 (128), so
    // finding it afterwards shows that the channel was not written.
    vekSet(dst, 9);
    vekReduceBits(src, dst, 0, VEK_DITHER_FS, 2);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) {
            uint8_t px[4];
            vekGetPixel(dst, x, y, px);
            // The image was created with no alpha channel declared, so it is the fourth position
            // alone that protects this channel.
            EXPECT_EQ(px[3], 9);
            EXPECT_TRUE(px[0] == 0 || px[0] == 255);
        }
    release({src, dst});
}

// ---- Refused calls ----------------------------------------------------------

struct RefusedCase {
    const char* name;
    int srcDepth, srcChannels, srcOrder;
    int dstDepth, dstChannels, dstOrder;
    // The noise rows try -1 and 101, just outside 0 to 100; the other rows pass 0 so that noise
    // cannot be the reason for their refusal.
    int noise, dither, levels;
    // The default lets rows stop at levels; only the last row of the table sets it.
    int srcAlpha = 0;   // the source's alpha channel, 0 for none
};

void PrintTo(const RefusedCase& k, std::ostream* os)
{
    *os << k.name << " srcDepth " << k.srcDepth << " srcChannels " << k.srcChannels
        << " srcOrder " << k.srcOrder << " dstDepth " << k.dstDepth << " dstChannels "
        << k.dstChannels << " dstOrder " << k.dstOrder << " noise " << k.noise
        << " dither " << k.dither << " levels " << k.levels << " srcAlpha " << k.srcAlpha;
}

// Each row should be refused for the reason in its name, so keep the other arguments acceptable
// when adding one. OneLevel matters because the level step 1/(levels - 1) would divide by zero.
const RefusedCase kRefused[] = {
    {"ChannelsThreeToOne", VEK_DEPTH_32S, 3, 1, VEK_DEPTH_16U, 1, 1, 0, 1, 2},
    {"ChannelsOneToThree", VEK_DEPTH_32S, 1, 1, VEK_DEPTH_16U, 3, 1, 0, 1, 2},
    {"Orders", VEK_DEPTH_32S, 3, 1, VEK_DEPTH_16U, 3, 0, 0, 1, 2},
    {"Deeper", VEK_DEPTH_16U, 3, 1, VEK_DEPTH_32S, 3, 1, 0, 1, 2},
    {"DitherCode", VEK_DEPTH_32S, 3, 1, VEK_DEPTH_32S, 3, 1, 0, 17, 2},
    {"NoiseAbove", VEK_DEPTH_32S, 3, 1, VEK_DEPTH_32S, 3, 1, 101, 1, 2},
    {"NoiseBelow", VEK_DEPTH_32S, 3, 1, VEK_DEPTH_32S, 3, 1, -1, 1, 2},
    {"OneLevel", VEK_DEPTH_8U, 1, 1, VEK_DEPTH_8U, 1, 1, 0, VEK_DITHER_FS, 1},
    {"BitSource", VEK_DEPTH_1U, 1, 1, VEK_DEPTH_1U, 1, 1, 0, 1, 2},
    {"FloatSource", VEK_DEPTH_32F, 1, 1, VEK_DEPTH_8U, 1, 1, 0, 1, 2},
    {"SignedByteDestination", VEK_DEPTH_32S, 1, 1, VEK_DEPTH_8S, 1, 1, 0, 1, 2},
    {"SignedWordDestination", VEK_DEPTH_32S, 1, 1, VEK_DEPTH_16S, 1, 1, 0, 1, 2},
    {"FloatDestination", VEK_DEPTH_32S, 1, 1, VEK_DEPTH_32F, 1, 1, 0, 1, 2},
    {"OrdersDifferWithoutDither", VEK_DEPTH_16U, 3, 0, VEK_DEPTH_8U, 3, 1, 0, VEK_DITHER_NONE, 2},
    // Four channels with an alpha channel against three: the same colour
    // channels, but not the same channel count.
    {"AlphaMakesChannelCountsDiffer", VEK_DEPTH_16U, 4, 1, VEK_DEPTH_8U, 3, 1, 0, 1, 2, 4},
};

class VekReduceBitsRefused : public VekQuietTest,
                             public ::testing::WithParamInterface<RefusedCase> {};

// A refused call must do two things: leave a negative status and leave the destination untouched.
TEST_P(VekReduceBitsRefused, StatusSetDestinationKept)
{
    const RefusedCase& c = GetParam();
    VekImage* src = vekCreateImageHeader(c.srcChannels, c.srcAlpha, c.srcDepth, "TEST", "test", c.srcOrder,
                                         VEK_ORIGIN_TL, 8, 16, 16, nullptr, nullptr, nullptr, nullptr);
    VekImage* dst = vekCreateImageHeader(c.dstChannels, 0, c.dstDepth, "TEST", "test", c.dstOrder,
                                         VEK_ORIGIN_TL, 8, 16, 16, nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(src && dst);
    // A float source is filled through the floating-point allocator, with a value inside [0, 1];
    // integer sources get 100, which differs from the destination's fill of 1.
    if (c.srcDepth == VEK_DEPTH_32F) vekAllocateImageFP(src, 1, 0.5f);
    else vekAllocateImage(src, 1, 100);
    vekAllocateImage(dst, 1, 1);
    // Copies the whole buffer, row padding included, so the comparison works for any depth,
    // channel count or data order and also catches writes outside the pixels.
    std::vector<char> before(dst->imageData, dst->imageData + dst->imageSize);
    vekReduceBits(src, dst, c.noise, c.dither, c.levels);
    EXPECT_LT(vekGetErrStatus(), 0);
    EXPECT_EQ(std::memcmp(before.data(), dst->imageData, before.size()), 0);
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Cases, VekReduceBitsRefused, ::testing::ValuesIn(kRefused),
                         [](const ::testing::TestParamInfo<RefusedCase>& i) {
                             return std::string(i.param.name);
                         });

} // namespace

}  // namespace vek_reducebits_test
