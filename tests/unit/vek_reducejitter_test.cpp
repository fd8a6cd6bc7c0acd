// vekReduceBits with noise: the jitter tables follow the drawing rule that
// the suite's reference uses, pinned by elements whose thresholds come from
// the generator's first draws, worked out by hand; and jittered calls give
// equal results again, and on tiled images as on plain ones.
//
// After the seed 1999 the generator (x = x * 214013 + 2531011, bits 16..30)
// gives r mod 1024 = 422, 23, 261, 553 for the thresholds 0..3, and the
// offsets 0..3 are 571, 868, 1002, 773.  Element (x, y) of channel ch reads
// threshold (x + 2y + offset[x + ch]) mod 1024, so (2, 10) of channel 0
// reads threshold 0 (2 + 20 + 1002 = 1024), (1, 11) of channel 1 threshold
// 1, (2, 11) of channel 0 threshold 2 and (1, 12) of channel 1 threshold 3.
#include "vek_quiet.h"
#include "vek_testimg.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace vek_reducejitter_test {

namespace {

struct ReducejitterCase {
    const char* name;
    int dither, noise, levels;
    int channels, ch, x, y;   // the element of interest
    double steps;             // its value on [0, 1], in level steps
    int64_t jittered;         // its level with the noise (16u, or the 1u bit)
    int64_t plain;            // and with noise 0
};

void PrintTo(const ReducejitterCase& k, std::ostream* os)
{
    *os << k.name << " dither " << k.dither << " noise " << k.noise << " levels "
        << k.levels << " channels " << k.channels << " ch " << k.ch << " x " << k.x
        << " y " << k.y << " steps " << k.steps << " jittered " << k.jittered << " plain "
        << k.plain;
}

// A 32s source reduced into 16u (levels m / (levels - 1) stored as
// m / (levels - 1) x 4294967295 / 65536 truncated) or into 1u.  u = r / 1024;
// c = noise / 100.  Error diffusion rounds up above f + step x (0.5 + c (2u -
// 1)); ordered dithering above f + step x (B / 15 + c (2u - 1)), where B is
// the Bayer matrix's entry at (x mod 4, y mod 4).  Every other element is 0,
// so no error reaches the element of interest.
const ReducejitterCase kReducejitterCases[] = {
    // r = 422, u = 0.4121: above 0.49824, below one half.
    {"FsNoise1Two", VEK_DITHER_FS, 1, 2, 3, 0, 2, 10, 0.4991, 65535, 0},
    // r = 23, u = 0.0225: above 0.0225.
    {"FsNoise50Two", VEK_DITHER_FS, 50, 2, 3, 1, 1, 11, 0.26, 65535, 0},
    // r = 261, u = 0.2549: above 20.4951 steps, so level 21.
    {"FsNoise1Levels65", VEK_DITHER_FS, 1, 65, 3, 0, 2, 11, 20.4975, 21503, 20479},
    // r = 553, u = 0.5400: below 41.5400 steps, so level 41.
    {"FsNoise50Levels65", VEK_DITHER_FS, 50, 65, 3, 1, 1, 12, 41.52, 41983, 43007},
    // r = 553, B = 8: below 8/15 + 0.0008 = 0.53413, above 8/15.
    {"BayerNoise1Two", VEK_DITHER_BAYER, 1, 2, 3, 1, 1, 12, 0.5337, 0, 65535},
    // r = 261, B = 13: above 13/15 - 0.2451 = 0.62155, below 13/15.
    {"BayerNoise50Two", VEK_DITHER_BAYER, 50, 2, 3, 0, 2, 11, 0.744, 65535, 0},
    // r = 422, B = 1: above 33 + 1/15 - 0.00176 = 33.06491 steps.
    {"BayerNoise1Levels65", VEK_DITHER_BAYER, 1, 65, 3, 0, 2, 10, 33.0658, 34815, 33791},
    // r = 23, B = 7: the threshold 12 + 7/15 - 0.4775 lies below level 12.
    {"BayerNoise50Levels65", VEK_DITHER_BAYER, 50, 65, 3, 1, 1, 11, 12.228, 13311, 12287},
    // Into 1u error diffusion reads offset[x] without the channel: (2, 10)
    // reads threshold 0, r = 422, so a value above 0.4121 sets the bit.
    {"JjnNoise50Bits", VEK_DITHER_JJH, 50, 2, 1, 0, 2, 10, 0.456, 1, 0},
    // Into 1u ordered dithering reads at x' = x + (x mod 8): (1, 10) reads
    // threshold (2 + 20 + offset[2]) mod 1024 = 0, r = 422, B = 11: the bit
    // is set above 11/15 + 0.4121 - 0.5 = 0.64544.
    {"BayerNoise50Bits", VEK_DITHER_BAYER, 50, 2, 1, 0, 1, 10, 0.69, 1, 0},
};

class VekReduceJitter : public VekQuietTest,
                        public ::testing::WithParamInterface<ReducejitterCase> {};

TEST_P(VekReduceJitter, LevelAsWorkedOut)
{
    const ReducejitterCase& c = GetParam();
    const int dstDepth = c.channels == 1 ? VEK_DEPTH_1U : VEK_DEPTH_16U;
    VekImage* src = testimg::image(c.channels, VEK_DEPTH_32S, 3, 13);
    VekImage* dst = testimg::image(c.channels, dstDepth, 3, 13);
    ASSERT_TRUE(src && dst && src->imageData && dst->imageData);
    for (int ch = 0; ch < c.channels; ch++)
        for (int y = 0; y < 13; y++)
            for (int x = 0; x < 3; x++) testimg::put(src, x, y, ch, -2147483648.0);
    const double v = c.steps / (c.levels - 1);
    testimg::put(src, c.x, c.y, c.ch, std::llround(v * 4294967295.0 - 2147483648.0));
    vekReduceBits(src, dst, c.noise, c.dither, c.levels);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(testimg::get(dst, c.x, c.y, c.ch), c.jittered);
    // The element lies between its jittered and its plain threshold.
    vekReduceBits(src, dst, 0, c.dither, c.levels);
    EXPECT_EQ(testimg::get(dst, c.x, c.y, c.ch), c.plain);
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Draws, VekReduceJitter, ::testing::ValuesIn(kReducejitterCases),
                         [](const ::testing::TestParamInfo<ReducejitterCase>& i) {
                             return std::string(i.param.name);
                         });

// Each call draws its tables afresh from the same seed, so equal calls give
// equal results; a tiled source and destination give what plain ones give.
class VekReduceJitterRepeat : public VekQuietTest,
                              public ::testing::WithParamInterface<int> {};

TEST_P(VekReduceJitterRepeat, EqualCallsAndTilesAgree)
{
    const int dither = GetParam();
    const int w = 37, h = 21;
    VekImage* src = testimg::image(3, VEK_DEPTH_16U, w, h);
    VekImage* one = testimg::image(3, VEK_DEPTH_8U, w, h);
    VekImage* two = testimg::image(3, VEK_DEPTH_8U, w, h);
    VekImage* tiledOut = testimg::image(3, VEK_DEPTH_8U, w, h);
    ASSERT_TRUE(src && one && two && tiledOut);
    testimg::fill(src);
    vekReduceBits(src, one, 50, dither, 5);
    vekReduceBits(src, two, 50, dither, 5);
    {
        testimg::TileStore in(src, 16, 8), out(tiledOut, 8, 16);
        vekReduceBits(in.tiled(), out.tiled(), 50, dither, 5);
        out.flush();
        EXPECT_EQ(in.open() + out.open(), 0);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(std::memcmp(one->imageData, two->imageData, one->imageSize), 0);
    for (int ch = 0; ch < 3; ch++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                ASSERT_EQ(testimg::get(tiledOut, x, y, ch), testimg::get(one, x, y, ch))
                    << "at (" << x << ", " << y << ") channel " << ch;
    release({src, one, two, tiledOut});
}

INSTANTIATE_TEST_SUITE_P(Kinds, VekReduceJitterRepeat,
                         ::testing::Values(VEK_DITHER_FS, VEK_DITHER_JJH, VEK_DITHER_STUCKEY,
                                           VEK_DITHER_BAYER));

} // namespace

}  // namespace vek_reducejitter_test
