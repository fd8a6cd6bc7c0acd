// The colour conversions' whole-row forms against their per-pixel form.
//
// An image written in all three channels is converted whole pixels a row at
// a time (and, for the forward linear conversions of 8u, in single
// precision); a channel of interest takes the per-pixel double kernel.
// Every stored value must be the same: each conversion and depth is
// compared with the three channels converted one at a time, over pixel and
// plane order, regions, masks, tiles and odd widths, on random pixels mixed
// with the values the kernels decide on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "vek.h"
#include "vek_testimg.h"

namespace {

using namespace testimg;

typedef void (*ColourFastFn)(const VekImage*, VekImage*);

struct ColourFastConversion {
    const char* name;
    ColourFastFn fn;
    bool u16, s32;  // depths besides 8u
};

const ColourFastConversion kColourFastConversions[] = {
    {"RGB2HSV", vekRGB2HSV, true, true},     {"HSV2RGB", vekHSV2RGB, true, true},
    {"RGB2HLS", vekRGB2HLS, true, true},     {"HLS2RGB", vekHLS2RGB, true, true},
    {"RGB2XYZ", vekRGB2XYZ, true, true},     {"XYZ2RGB", vekXYZ2RGB, true, true},
    {"RGB2YUV", vekRGB2YUV, true, true},     {"YUV2RGB", vekYUV2RGB, true, true},
    {"RGB2YCrCb", vekRGB2YCrCb, true, true}, {"YCrCb2RGB", vekYCrCb2RGB, true, true},
    {"YCC2RGB", vekYCC2RGB, false, false},
};

double colourFastMin(int depth) { return depth == S32 ? -2147483648.0 : 0; }
double colourFastMax(int depth)
{
    return depth == U8 ? 255 : depth == U16 ? 65535 : 2147483647.0;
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
            case 1: v[1] = v[2] = v[0]; break;
            case 2: v[(px / 5) % 3] = v[(px / 5 + 1) % 3] = std::max(v[0], std::max(v[1], v[2])); break;
            case 3:
                for (double& e : v) {
                    draw();
                    e = edges[(uint32_t)(x >> 40) % 6];
                }
                break;
            case 4: v[0] = edges[4 + (px / 5) % 2]; break;
            }
            for (int c = 0; c < 3; c++) put(img, px, py, c, v[c]);
        }
}

enum ColourFastLayout { kCfPlain, kCfRegion, kCfMask, kCfTiles };

struct ColourFastCase {
    int depth, order;
    ColourFastLayout layout;
    int width;
};

class ColourFast : public VekTest, public ::testing::WithParamInterface<ColourFastCase> {};

TEST_P(ColourFast, WholePixelsStoreWhatThePixelFormStores)
{
    const ColourFastCase& fc = GetParam();
    const int w = fc.width, h = 9;
    for (const ColourFastConversion& conv : kColourFastConversions) {
        if ((fc.depth == U16 && !conv.u16) || (fc.depth == S32 && !conv.s32)) continue;
        SCOPED_TRACE(conv.name);
        VekImage* src = image(3, 0, fc.depth, fc.order, TL, 4, w, h, "RGB");
        VekImage* whole = image(3, 0, fc.depth, fc.order, TL, 4, w, h, "RGB");
        VekImage* byChannel = image(3, 0, fc.depth, fc.order, TL, 4, w, h, "RGB");
        VekImage* mask = image(1, 0, U1, P, TL, 4, w, h);
        ASSERT_TRUE(src && whole && byChannel && mask);
        colourFastFill(src, 7 + (uint32_t)std::strlen(conv.name) * 31 + (uint32_t)w);
        fill(whole);
        fill(byChannel);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(mask, x, y, 0, (x * 3 + y * 5) % 7 < 4);
        if (fc.layout == kCfRegion) {
            src->roi = vekCreateROI(0, 2, 1, w - 3, h - 2);
            whole->roi = vekCreateROI(0, 1, 2, w - 1, h - 2);
        }
        if (fc.layout == kCfMask) whole->maskROI = mask;
        if (fc.layout == kCfTiles) {
            TileStore srcTiles(src, 8, 16), dstTiles(whole, 16, 8);
            conv.fn(srcTiles.tiled(), dstTiles.tiled());
            EXPECT_EQ(srcTiles.open(), 0);
            EXPECT_EQ(dstTiles.open(), 0);
            dstTiles.flush();
        } else {
            conv.fn(src, whole);
        }
        EXPECT_EQ(vekGetErrStatus(), 0);
        byChannel->maskROI = whole->maskROI;
        for (int c = 1; c <= 3; c++) {
            const VekROI* r = whole->roi;
            byChannel->roi = r ? vekCreateROI(c, r->xOffset, r->yOffset, r->width, r->height)
                               : vekCreateROI(c, 0, 0, w, h);
            conv.fn(src, byChannel);
            vekDeleteROI(byChannel->roi);
            byChannel->roi = nullptr;
        }
        for (int c = 0; c < 3; c++)
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++)
                    ASSERT_EQ(get(whole, x, y, c), get(byChannel, x, y, c)) << x << "," << y << "," << c;
        whole->maskROI = byChannel->maskROI = nullptr;
        release({src, whole, byChannel, mask});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ColourFast,
    ::testing::Values(ColourFastCase{U8, P, kCfPlain, 53}, ColourFastCase{U8, L, kCfPlain, 53},
                      ColourFastCase{U8, P, kCfPlain, 15}, ColourFastCase{U8, P, kCfRegion, 41},
                      ColourFastCase{U8, L, kCfMask, 37}, ColourFastCase{U8, P, kCfTiles, 45},
                      ColourFastCase{U16, P, kCfPlain, 37}, ColourFastCase{U16, L, kCfRegion, 37},
                      ColourFastCase{U16, P, kCfTiles, 29}, ColourFastCase{S32, P, kCfPlain, 37},
                      ColourFastCase{S32, L, kCfMask, 31}, ColourFastCase{S32, P, kCfTiles, 29}));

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

// Every 8u pixel, 2^24 of them, through the whole-pixel and the per-pixel
// forms of every 8u conversion.  It takes minutes, so it is not run by
// default: --gtest_also_run_disabled_tests.
TEST_F(VekTest, DISABLED_ColourFastEvery8uPixelStoresWhatThePixelFormStores)
{
    const int w = 4096, h = 4096;
    VekImage* src = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    VekImage* whole = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    VekImage* byChannel = image(3, 0, U8, P, TL, 4, w, h, "RGB");
    ASSERT_TRUE(src && whole && byChannel);
    for (int i = 0; i < w * h; i++) {
        uint8_t* p = (uint8_t*)src->imageData + (int64_t)(i / w) * src->widthStep + (i % w) * 3;
        p[0] = (uint8_t)(i >> 16);
        p[1] = (uint8_t)(i >> 8);
        p[2] = (uint8_t)i;
    }
    for (const ColourFastConversion& conv : kColourFastConversions) {
        SCOPED_TRACE(conv.name);
        conv.fn(src, whole);
        for (int c = 1; c <= 3; c++) {
            byChannel->roi = vekCreateROI(c, 0, 0, w, h);
            conv.fn(src, byChannel);
            vekDeleteROI(byChannel->roi);
            byChannel->roi = nullptr;
        }
        EXPECT_EQ(vekGetErrStatus(), 0);
        int64_t differ = 0;
        for (int y = 0; y < h; y++) {
            const uint8_t* a = (const uint8_t*)whole->imageData + (int64_t)y * whole->widthStep;
            const uint8_t* b = (const uint8_t*)byChannel->imageData + (int64_t)y * byChannel->widthStep;
            for (int x = 0; x < w * 3; x++) differ += a[x] != b[x];
        }
        EXPECT_EQ(differ, 0);
        std::printf("%-10s every 8u pixel: %lld stored values differ\n", conv.name, (long long)differ);
    }
    release({src, whole, byChannel});
}

}  // namespace
