// The colour conversions' whole-row forms against their per-pixel form.
//
// An image written in all three channels is converted whole pixels a row at
// a time (and, for the forward linear conversions of 8u, in 32-bit fixed
// point); a channel of interest takes the per-pixel double kernel.
// Every stored value must be the same: each conversion and depth is
// compared with the three channels converted one at a time, over pixel and
// plane order, regions, masks, tiles and odd widths, on random pixels mixed
// with the values the kernels decide on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "vek.h"
#include "vek_testimg.h"
#include "vek_colourwhole.h"

namespace vek_colourfast_test {

namespace {

using namespace testimg;

struct ColourFastConversion {
    const char* name;
    ColourWholeFn fn;
    bool u16, s32, f32;  // depths besides 8u
};

const ColourFastConversion kColourFastConversions[] = {
    {"RGB2HSV", vekRGB2HSV, true, true, false},    {"HSV2RGB", vekHSV2RGB, true, true, false},
    {"RGB2HLS", vekRGB2HLS, true, true, false},    {"HLS2RGB", vekHLS2RGB, true, true, false},
    {"RGB2XYZ", vekRGB2XYZ, true, true, true},     {"XYZ2RGB", vekXYZ2RGB, true, true, true},
    {"RGB2YUV", vekRGB2YUV, true, true, true},     {"YUV2RGB", vekYUV2RGB, true, true, true},
    {"RGB2YCrCb", vekRGB2YCrCb, true, true, true}, {"YCrCb2RGB", vekYCrCb2RGB, true, true, true},
    {"YCC2RGB", vekYCC2RGB, false, false, false},
};

// 32f draws thousandths from -0.1 to 1.1.
double colourFastMin(int depth) { return depth == S32 ? -2147483648.0 : depth == F32 ? -100 : 0; }
double colourFastMax(int depth)
{
    return depth == U8 ? 255 : depth == U16 ? 65535 : depth == F32 ? 1100 : 2147483647.0;
}

// Random values mixed with greys, ties for the largest channel, the depth's
// edges and their neighbours, and the hue scale's end (its full scale, one
// below it, where the inverse hue wraps to 0).
void colourFastFill(VekImage* img, uint32_t seed)
{
    const double lo = colourFastMin(img->depth), hi = colourFastMax(img->depth);
    const double mid = std::floor((lo + hi) / 2);
    const double edges[] = {lo, lo + 1, mid, mid + 1, hi - 1, hi};
    uint64_t x = seed;
    auto draw = [&x, lo, hi]() {
        x = x * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (double)((x >> 20) % (uint64_t)(hi - lo + 1));
    };
    for (int py = 0; py < img->height; py++)
        for (int px = 0; px < img->width; px++) {
            double v[3] = {draw(), draw(), draw()};
            switch ((px + 2 * py) % 5) {
            case 1:
                v[1] = v[2] = v[0];
                // 32f: every other grey is -0, whose sign the sums keep
                if (img->depth == F32 && (px / 5) % 2) v[0] = v[1] = v[2] = -0.0;
                break;
            case 2: v[(px / 5) % 3] = v[(px / 5 + 1) % 3] = std::max(v[0], std::max(v[1], v[2])); break;
            case 3:
                for (double& e : v) {
                    draw();
                    e = edges[(uint32_t)(x >> 40) % 6];
                }
                break;
            case 4: v[0] = edges[4 + (px / 5) % 2]; break;
            }
            for (int c = 0; c < 3; c++) put(img, px, py, c, img->depth == F32 ? v[c] / 1000 : v[c]);
        }
}

struct ColourFastCase {
    int depth, order;
    ColourWholeLayout layout;
    int width;
    const char* seq = "RGB";   // the RGB side's channelSeq: "BGR" reverses R and B
};

void PrintTo(const ColourFastCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " order " << k.order << " layout " << k.layout << " width "
        << k.width << " " << k.seq;
}

class ColourFast : public VekTest, public ::testing::WithParamInterface<ColourFastCase> {};

TEST_P(ColourFast, WholePixelsStoreWhatThePixelFormStores)
{
    const ColourFastCase& fc = GetParam();
    const int w = fc.width, h = 9;
    for (const ColourFastConversion& conv : kColourFastConversions) {
        if ((fc.depth == U16 && !conv.u16) || (fc.depth == S32 && !conv.s32)
            || (fc.depth == F32 && !conv.f32))
            continue;
        SCOPED_TRACE(conv.name);
        VekImage* src = image(3, 0, fc.depth, fc.order, TL, 4, w, h, fc.seq);
        VekImage* whole = image(3, 0, fc.depth, fc.order, TL, 4, w, h, fc.seq);
        VekImage* byChannel = image(3, 0, fc.depth, fc.order, TL, 4, w, h, fc.seq);
        VekImage* mask = image(1, 0, U1, P, TL, 4, w, h);
        ASSERT_TRUE(src && whole && byChannel && mask);
        colourFastFill(src, 7 + (uint32_t)std::strlen(conv.name) * 31 + (uint32_t)w);
        fill(whole);
        fill(byChannel);
        expectWholeAsByChannel(conv.fn, src, whole, byChannel, mask, fc.layout);
        release({src, whole, byChannel, mask});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ColourFast,
    ::testing::Values(ColourFastCase{U8, P, kWholePlain, 53}, ColourFastCase{U8, L, kWholePlain, 53},
                      ColourFastCase{U8, P, kWholePlain, 15}, ColourFastCase{U8, P, kWholeRegion, 41},
                      ColourFastCase{U8, L, kWholeMask, 37}, ColourFastCase{U8, P, kWholeTiles, 45},
                      ColourFastCase{U16, P, kWholePlain, 37}, ColourFastCase{U16, L, kWholeRegion, 37},
                      ColourFastCase{U16, P, kWholeTiles, 29}, ColourFastCase{S32, P, kWholePlain, 37},
                      ColourFastCase{S32, L, kWholeMask, 31}, ColourFastCase{S32, P, kWholeTiles, 29},
                      ColourFastCase{F32, P, kWholePlain, 37}, ColourFastCase{F32, L, kWholeRegion, 37},
                      ColourFastCase{F32, P, kWholeTiles, 29},
                      ColourFastCase{F32, P, kWholePlain, 37, "BGR"}));

// The forward linear conversions of 8u against the formula in double
// precision written out here, on pixels whose luma lands on a whole number
// (299 R + 587 G + 114 B a multiple of 1000), where only the double sum's
// own rounding decides the stored value.
TEST_F(VekTest, ColourFastLumaOnWholeNumbersStoresTheDoubleSum)
{
    const int w = 61, h = 8;
    VekImage* src = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    VekImage* dst = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    ASSERT_TRUE(src && dst);
    int n = 0;
    for (int r = 0; r < 256 && n < w * h; r += 7)
        for (int g = 0; g < 256 && n < w * h; g++)
            for (int b = 0; b < 256 && n < w * h; b++)
                if ((299 * r + 587 * g + 114 * b) % 1000 == 0) {
                    put(src, n % w, n / w, 0, r);
                    put(src, n % w, n / w, 1, g);
                    put(src, n % w, n / w, 2, b);
                    n++;
                }
    ASSERT_EQ(n, w * h);
    auto store = [](double v) { return v < 0 ? 0.0 : v > 255 ? 255.0 : std::trunc(v); };
    vekRGB2YCrCb(src, dst);
    int whole = 0;
    for (int i = 0; i < w * h; i++) {
        const double r = get(src, i % w, i / w, 0), g = get(src, i % w, i / w, 1),
                     b = get(src, i % w, i / w, 2);
        const double y = 0.299 * r + 0.587 * g + 0.114 * b;
        whole += y == std::trunc(y);
        ASSERT_EQ(get(dst, i % w, i / w, 0), store(y)) << r << "," << g << "," << b;
        ASSERT_EQ(get(dst, i % w, i / w, 1), store(-0.1687359 * r - 0.331264 * g + 0.5 * b + 128));
        ASSERT_EQ(get(dst, i % w, i / w, 2), store(0.5 * r - 0.41868759 * g - 0.08131241 * b + 128));
    }
    // Both sides of the whole number occur, so a kernel that rounded the
    // sum toward either would fail above.
    EXPECT_GT(whole, 0);
    EXPECT_LT(whole, w * h);
    release({src, dst});
}

// vekConvert into 1u reads the source's rows whole: a bit is set where the
// source's channel of interest is above 0, rows mirrored where the origins
// differ, through a tiled source too.
struct ColourFastBitsCase {
    int depth, dstOrigin;
    bool tiled;
};

void PrintTo(const ColourFastBitsCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " dstOrigin " << k.dstOrigin << " tiled " << k.tiled;
}

class ColourFastBits : public VekTest, public ::testing::WithParamInterface<ColourFastBitsCase> {};

TEST_P(ColourFastBits, ConvertIntoBitsTakesTheChannelOfInterestAboveZero)
{
    const ColourFastBitsCase& bc = GetParam();
    const int w = 19, h = 11;
    VekImage* src = image(3, 0, bc.depth, P, TL, 4, w, h);
    VekImage* dst = image(1, 0, U1, P, bc.dstOrigin, 4, w, h);
    ASSERT_TRUE(src && dst);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++)
                put(src, x, y, c, (x * 3 + y * 7 + c * 5) % 5 - 2.0 * (bc.depth != U8));
    src->roi = vekCreateROI(2, 0, 0, w, h);
    if (bc.tiled) {
        TileStore tiles(src, 8, 16);
        tiles.tiled()->roi = src->roi;
        vekConvert(tiles.tiled(), dst);
        tiles.tiled()->roi = nullptr;
        EXPECT_EQ(tiles.open(), 0);
    } else {
        vekConvert(src, dst);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int sy = bc.dstOrigin == TL ? y : h - 1 - y;
            ASSERT_EQ(get(dst, x, y), get(src, x, sy, 1) > 0 ? 1 : 0) << x << "," << y;
        }
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Layouts, ColourFastBits,
                         ::testing::Values(ColourFastBitsCase{U8, TL, false}, ColourFastBitsCase{S16, BL, false},
                                           ColourFastBitsCase{S32, TL, true}, ColourFastBitsCase{U16, BL, true},
                                           ColourFastBitsCase{U8, BL, true}));

// The conversion stores the same whole, one channel at a time and in place.
void expectAlikeEveryWay(ColourWholeFn fn, const VekImage* src, VekImage* whole,
                         VekImage* byChannel)
{
    EXPECT_EQ(0, wholeDiffersFromByChannel(fn, src, whole, byChannel));
    VekImage* inPlace = vekCloneImage(src);
    fn(inPlace, inPlace);
    EXPECT_EQ(0, vekNorm(inPlace, whole, VEK_NORM_C));
    release({inPlace});
}

// The 8u hue and saturation of HSV and HLS depend on the largest
// component's channel, the spread, the difference of the other two and
// the largest and smallest components only: pixels of every such
// combination (the six hues the double kernels leave one below an exact
// integer among them) convert alike whole and one channel at a time, and
// a conversion in place stores what one into another image stores.
TEST_F(VekTest, ColourFastEvery8uHueAndSaturationStoresWhatThePixelFormStores)
{
    const int w = 1024, h = 448;
    VekImage* src = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    VekImage* whole = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    VekImage* byChannel = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    ASSERT_TRUE(src && whole && byChannel);
    int i = 0;
    auto pixel = [&](int r, int g, int b) {
        uint8_t* p = (uint8_t*)src->imageData + (int64_t)(i / w) * src->widthStep + (i % w) * 3;
        p[0] = (uint8_t)r, p[1] = (uint8_t)g, p[2] = (uint8_t)b;
        i++;
    };
    for (int mn : {0, 1})
        for (int d = 0; d + mn < 256; d++)
            for (int e = -d; e <= d; e++) {
                const int lo = mn + (e < 0 ? -e : 0), hi = mn + (e > 0 ? e : 0);
                pixel(mn + d, hi, lo);   // R largest, e = G - B
                pixel(lo, mn + d, hi);   // G largest, e = B - R
                pixel(hi, lo, mn + d);   // B largest, e = R - G
            }
    for (int mx = 0; mx < 256 && i + 256 <= w * h; mx++)
        for (int mn = 0; mn <= mx; mn++) pixel(mn, mx, (mx + mn) / 2);
    ASSERT_LE(i, w * h);
    for (ColourWholeFn fn : {vekRGB2HSV, vekRGB2HLS}) expectAlikeEveryWay(fn, src, whole, byChannel);
    release({src, whole, byChannel});
}

// HSV and HLS to RGB at 8u: pixels of every hue and saturation, and a
// quarter of a million drawn from all 8u pixels (their results are products
// and quotients of all three channels), convert alike whole and one channel
// at a time, and alike in place.
TEST_F(VekTest, ColourFastEvery8uHueInverseStoresWhatThePixelFormStores)
{
    const int w = 1024, h = 320;
    VekImage* src = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    VekImage* whole = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    VekImage* byChannel = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    ASSERT_TRUE(src && whole && byChannel);
    uint32_t x = 2024;
    for (int i = 0; i < w * h; i++) {
        uint8_t* p = (uint8_t*)src->imageData + (int64_t)(i / w) * src->widthStep + (i % w) * 3;
        x = x * 1664525u + 1013904223u;
        p[0] = (uint8_t)i;
        p[1] = i < 65536 ? (uint8_t)(i >> 8) : (uint8_t)(x >> 24);
        p[2] = i < 65536 ? (uint8_t)(i >> 3) : (uint8_t)(x >> 16);
    }
    for (ColourWholeFn fn : {vekHSV2RGB, vekHLS2RGB}) expectAlikeEveryWay(fn, src, whole, byChannel);
    release({src, whole, byChannel});
}

// Every conversion of 8u and 32f stores in place what it stores into
// another image, over odd widths (whole groups of pixels and the rest).
TEST_F(VekTest, ColourFastInPlaceStoresWhatItStoresElsewhere)
{
    for (int depth : {U8, F32})
        for (int w : {29, 67})
            for (const ColourFastConversion& conv : kColourFastConversions) {
                if (depth == F32 && !conv.f32) continue;
                SCOPED_TRACE(std::string(conv.name) + " width " + std::to_string(w));
                VekImage* src = image(3, 0, depth, P, TL, 4, w, 5, "RGB");
                VekImage* other = image(3, 0, depth, P, TL, 4, w, 5, "RGB");
                colourFastFill(src, 99 + (uint32_t)w);
                VekImage* inPlace = vekCloneImage(src);
                conv.fn(src, other);
                conv.fn(inPlace, inPlace);
                EXPECT_EQ(0, vekGetErrStatus());
                for (int c = 0; c < 3; c++)
                    for (int y = 0; y < 5; y++)
                        for (int x = 0; x < w; x++)
                            ASSERT_EQ(get(other, x, y, c), get(inPlace, x, y, c)) << x << "," << y << "," << c;
                release({src, other, inPlace});
            }
}

// Every 8u pixel, 2^24 of them, through the whole-pixel and the per-pixel
// forms of every 8u conversion (the proof that the fixed-point kernel
// stores what the double one stores).  It takes minutes, so it is not run by
// default: --gtest_also_run_disabled_tests.
TEST_F(VekTest, DISABLED_ColourFastEvery8uPixelStoresWhatThePixelFormStores)
{
    const int w = 4096, h = 4096;
    VekImage* src = every8uPixel();
    VekImage* whole = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    VekImage* byChannel = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    ASSERT_TRUE(src && whole && byChannel);
    for (const ColourFastConversion& conv : kColourFastConversions) {
        SCOPED_TRACE(conv.name);
        const int64_t differ = wholeDiffersFromByChannel(conv.fn, src, whole, byChannel);
        EXPECT_EQ(differ, 0);
        std::printf("%-10s every 8u pixel: %lld stored values differ\n", conv.name, (long long)differ);
    }
    release({src, whole, byChannel});
}

}  // namespace

}  // namespace vek_colourfast_test
