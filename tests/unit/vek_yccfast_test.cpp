// The forward linear colour conversions of 8u (YCrCb, YUV, XYZ) in fixed
// point against their per-pixel double form.
//
// An image written in all three channels is converted eight pixels at a
// time in 32-bit fixed point, and the sums that land near a whole number
// take the double sum; a channel of interest takes the per-pixel double
// kernel.  Every stored value must be the same, in pixel and plane order
// (and pixel order into plane order where the conversion takes it), with R
// first or last, on the pixels whose sums lie on or next to a whole number.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <string>

#include "vek.h"
#include "vek_testimg.h"
#include "vek_colourwhole.h"

namespace vek_yccfast_test {

namespace {

using namespace testimg;

struct YccFastConversion {
    const char* name;
    ColourWholeFn fn;
    bool pixelIntoPlanes;  // takes a pixel-order source into a plane-order destination
};

const YccFastConversion kYccFastConversions[] = {
    {"RGB2YCrCb", vekRGB2YCrCb, false},
    {"RGB2YUV", vekRGB2YUV, true},
    {"RGB2XYZ", vekRGB2XYZ, false},
};

// Pixel i of a run of sample pixels: luma on a whole number (299 R + 587 G
// + 114 B a multiple of 1000), G = B and R = G (where the chroma sums fall
// on or within a millionth of a half or whole number), the depth's ends in
// every mix, and pseudo-random pixels between.
void yccFastPixel(int i, uint32_t* state, int rgb[3])
{
    auto draw = [state]() {
        *state = *state * 1664525u + 1013904223u;
        return (int)(*state >> 24);
    };
    for (int c = 0; c < 3; c++) rgb[c] = draw();
    switch (i % 6) {
    case 0:
        // B chosen so that the luma's thousandths vanish, where one exists.
        for (int b = 0; b < 256; b++)
            if ((299 * rgb[0] + 587 * rgb[1] + 114 * b) % 1000 == 0) {
                rgb[2] = b;
                break;
            }
        break;
    case 1: rgb[2] = rgb[1]; break;
    case 2: rgb[1] = rgb[0]; break;
    case 3:
        for (int c = 0; c < 3; c++) rgb[c] = (i / 6 >> c) & 1 ? 255 : 0;
        break;
    }
}

void yccFastFill(VekImage* img, uint32_t seed)
{
    uint32_t state = seed;
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++) {
            int rgb[3];
            yccFastPixel(y * img->width + x, &state, rgb);
            for (int c = 0; c < 3; c++) put(img, x, y, c, rgb[c]);
        }
}

struct YccFastCase {
    int srcOrder, dstOrder;
    const char* seq;
    ColourWholeLayout layout;
    int width;
};

void PrintTo(const YccFastCase& c, std::ostream* os)
{
    static const char* const kLayouts[] = {"plain", "region", "mask", "tiles"};
    *os << (c.srcOrder == P ? "pixels" : "planes") << " into " << (c.dstOrder == P ? "pixels" : "planes")
        << ", " << c.seq << ", " << kLayouts[c.layout] << ", width " << c.width;
}

class YccFast : public VekTest, public ::testing::WithParamInterface<YccFastCase> {};

TEST_P(YccFast, FixedPointStoresWhatTheDoubleKernelStores)
{
    const YccFastCase& fc = GetParam();
    const int w = fc.width, h = 7;
    for (const YccFastConversion& conv : kYccFastConversions) {
        if (fc.srcOrder != fc.dstOrder && !conv.pixelIntoPlanes) continue;
        SCOPED_TRACE(conv.name);
        VekImage* src = image(3, 0, U8, fc.srcOrder, TL, 4, w, h, fc.seq);
        VekImage* whole = image(3, 0, U8, fc.dstOrder, TL, 4, w, h, fc.seq);
        VekImage* byChannel = image(3, 0, U8, fc.dstOrder, TL, 4, w, h, fc.seq);
        VekImage* mask = image(1, 0, U1, P, TL, 4, w, h);
        ASSERT_TRUE(src && whole && byChannel && mask);
        yccFastFill(src, 11 + (uint32_t)w);
        fill(whole);
        fill(byChannel);
        expectWholeAsByChannel(conv.fn, src, whole, byChannel, mask, fc.layout);
        release({src, whole, byChannel, mask});
    }
}

// Widths below one group of eight, one group and a tail, many groups and a
// tail; regions whose rows start inside a group.
INSTANTIATE_TEST_SUITE_P(
    Layouts, YccFast,
    ::testing::Values(YccFastCase{P, P, "RGB", kWholePlain, 61}, YccFastCase{P, P, "BGR", kWholePlain, 61},
                      YccFastCase{P, P, "RGB", kWholePlain, 7}, YccFastCase{P, P, "RGB", kWholePlain, 13},
                      YccFastCase{L, L, "RGB", kWholePlain, 61}, YccFastCase{L, L, "BGR", kWholePlain, 29},
                      YccFastCase{P, L, "RGB", kWholePlain, 61}, YccFastCase{P, L, "BGR", kWholeRegion, 43},
                      YccFastCase{P, P, "RGB", kWholeRegion, 43}, YccFastCase{L, L, "RGB", kWholeRegion, 43},
                      YccFastCase{P, P, "BGR", kWholeMask, 37}, YccFastCase{P, P, "RGB", kWholeTiles, 45},
                      YccFastCase{L, L, "RGB", kWholeTiles, 45}));

// A conversion in place stores what it stores into another image: each
// group's pixels are read before any of them is written.
TEST_F(VekTest, YccFastInPlaceStoresWhatAnotherDestinationGets)
{
    const int w = 67, h = 5;
    for (const YccFastConversion& conv : kYccFastConversions)
        for (int order : {P, L}) {
            SCOPED_TRACE(conv.name);
            VekImage* src = image(3, 0, U8, order, TL, 4, w, h, "RGB");
            VekImage* inPlace = image(3, 0, U8, order, TL, 4, w, h, "RGB");
            VekImage* dst = image(3, 0, U8, order, TL, 4, w, h, "RGB");
            ASSERT_TRUE(src && inPlace && dst);
            yccFastFill(src, 5);
            yccFastFill(inPlace, 5);
            conv.fn(src, dst);
            conv.fn(inPlace, inPlace);
            EXPECT_EQ(vekGetErrStatus(), 0);
            for (int c = 0; c < 3; c++)
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++)
                        ASSERT_EQ(get(inPlace, x, y, c), get(dst, x, y, c)) << x << "," << y << "," << c;
            release({src, inPlace, dst});
        }
}

// The proof that the fixed-point kernel stores what the double one stores:
// every 8u pixel (2^24) through both, with R first and last (the layouts
// differ only in where the kernel reads and writes; the tests above cover
// them).  It takes a minute or so, so it is not run by default:
// --gtest_also_run_disabled_tests.
TEST_F(VekTest, DISABLED_YccFastEvery8uPixelStoresWhatTheDoubleKernelStores)
{
    const int w = 4096, h = 4096;
    VekImage* src = every8uPixel();
    VekImage* whole = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    VekImage* byChannel = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    ASSERT_TRUE(src && whole && byChannel);
    for (const char* seq : {"RGB", "BGR"}) {
        std::memcpy(src->channelSeq, seq, 4);
        for (const YccFastConversion& conv : kYccFastConversions) {
            SCOPED_TRACE(std::string(conv.name) + " " + seq);
            const int64_t differ = wholeDiffersFromByChannel(conv.fn, src, whole, byChannel);
            EXPECT_EQ(differ, 0);
            std::printf("%-10s %s, every 8u pixel: %lld stored values differ\n", conv.name, seq,
                        (long long)differ);
        }
    }
    release({src, whole, byChannel});
}

}  // namespace

}  // namespace vek_yccfast_test
