// The vector forms of uniform noise and of premultiplied OVER compositing
// against the element-at-a-time forms: the same stored values for every
// depth, channel count, odd widths, ROI, mask, tiles and in-place calls.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"

namespace vek_elemfast_test {

namespace {

class ElemFast : public VekQuietTest {};

uint32_t gSeed = 1;
uint32_t nextRandom()
{
    gSeed = gSeed * 1664525u + 1013904223u;
    return gSeed >> 8;
}

const int P = VEK_DATA_ORDER_PIXEL, L = VEK_DATA_ORDER_PLANE;

int bytesOf(int depth) { return (depth & 0xFF) / 8; }

char* at(const VekImage* img, int x, int y, int c)
{
    int e = bytesOf(img->depth);
    if (img->dataOrder == L)
        return img->imageData + ((int64_t)c * img->height + y) * img->widthStep + x * e;
    return img->imageData + (int64_t)y * img->widthStep + (x * img->nChannels + c) * e;
}

// An image of random elements (32f: whole and half values within +-500).
VekImage* randomImage(int nChannels, int alpha, int depth, int order, int w, int h)
{
    VekImage* img = vekCreateImageHeader(nChannels, alpha, depth, "RGBA", "RGBA", order,
                                         VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr, nullptr,
                                         nullptr);
    vekAllocateImage(img, 1, 0);
    for (int64_t i = 0; i < img->imageSize; i++) img->imageData[i] = (char)nextRandom();
    if (depth == VEK_DEPTH_32F)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                for (int c = 0; c < nChannels; c++) {
                    float f = (float)((int)(nextRandom() % 2001) - 1000) * 0.5f;
                    std::memcpy(at(img, x, y, c), &f, 4);
                }
    return img;
}

// A copy of img's elements in the given data order.
VekImage* reordered(const VekImage* img, int order)
{
    VekImage* to = randomImage(img->nChannels, img->alphaChannel, img->depth, order, img->width,
                               img->height);
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++)
            for (int c = 0; c < img->nChannels; c++)
                std::memcpy(at(to, x, y, c), at(img, x, y, c), bytesOf(img->depth));
    return to;
}

// Whether two images of any data orders hold the same element bits.
bool sameElements(const VekImage* a, const VekImage* b)
{
    for (int y = 0; y < a->height; y++)
        for (int x = 0; x < a->width; x++)
            for (int c = 0; c < a->nChannels; c++)
                if (std::memcmp(at(a, x, y, c), at(b, x, y, c), bytesOf(a->depth)) != 0)
                    return false;
    return true;
}

// ---- Noise ----------------------------------------------------------------

struct NoiseCase {
    int depth;
    bool fp;
    double low, high;
};

void PrintTo(const NoiseCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " fp " << k.fp << " low " << k.low << " high "
        << k.high;
}

void initialise(VekNoiseParam* param, const NoiseCase& c, unsigned int seed)
{
    if (c.fp)
        vekNoiseUniformInitFP(param, seed, (float)c.low, (float)c.high);
    else
        vekNoiseUniformInit(param, seed, (int)c.low, (int)c.high);
}

class NoiseRuns : public ElemFast, public ::testing::WithParamInterface<NoiseCase> {};

// Pixel order runs whole rows through the vector forms; plane order takes
// one channel at a time, element by element.  Widths reach across the
// blocks that are drawn together.
TEST_P(NoiseRuns, PixelOrderRowsAddWhatPlaneOrderElementsAdd)
{
    const NoiseCase& c = GetParam();
    const int widths[] = {1, 7, 33, 701};
    for (int channels : {3, 4})
        for (int w : widths) {
            VekImage* pixel = randomImage(channels, 0, c.depth, P, w, 3);
            VekImage* plane = reordered(pixel, L);
            VekNoiseParam param;
            initialise(&param, c, 4711);
            vekNoiseImage(pixel, &param);
            vekNoiseImage(plane, &param);
            EXPECT_TRUE(sameElements(pixel, plane)) << channels << " channels, width " << w;
            release({pixel, plane});
        }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// A mask cuts rows into short runs, which end inside a vector; unselected
// elements keep their values, selected ones get the plain call's noise.
TEST_P(NoiseRuns, MaskedRunsAddThePlainImagesNoise)
{
    const NoiseCase& c = GetParam();
    for (int channels : {1, 3}) {
        const int w = 61, h = 5;
        VekImage* plain = randomImage(channels, 0, c.depth, P, w, h);
        VekImage* masked = reordered(plain, P);
        VekImage* before = reordered(plain, P);
        VekImage* mask = randomImage(1, 0, VEK_DEPTH_1U, P, w, h);
        masked->maskROI = mask;
        VekNoiseParam param;
        initialise(&param, c, 99);
        vekNoiseImage(plain, &param);
        vekNoiseImage(masked, &param);
        masked->maskROI = nullptr;
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const bool on = mask->imageData[y * mask->widthStep + x / 8] & (0x80 >> (x % 8));
                for (int ch = 0; ch < channels; ch++)
                    ASSERT_EQ(0, std::memcmp(at(masked, x, y, ch), at(on ? plain : before, x, y, ch),
                                             bytesOf(c.depth)))
                        << channels << " channels, x " << x << " y " << y;
            }
        release({plain, masked, before, mask});
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Depths, NoiseRuns, ::testing::Values(
    NoiseCase{VEK_DEPTH_8U, false, -3, 3},
    NoiseCase{VEK_DEPTH_8U, false, -16384, 16384},
    NoiseCase{VEK_DEPTH_8U, false, -70000, 70000},
    NoiseCase{VEK_DEPTH_8S, false, -255, 255},
    NoiseCase{VEK_DEPTH_16U, false, -3, 3},
    NoiseCase{VEK_DEPTH_16U, false, -100, 5000},
    NoiseCase{VEK_DEPTH_16U, false, -40000, 40000},
    NoiseCase{VEK_DEPTH_16S, false, -2048, 2047},
    NoiseCase{VEK_DEPTH_16S, false, -16384, 16384},
    NoiseCase{VEK_DEPTH_32S, false, -3, 3},
    NoiseCase{VEK_DEPTH_32F, true, -1, 1},
    NoiseCase{VEK_DEPTH_32F, true, -1e6, 1e6},
    // Samples that round up to high and are taken back below it.
    NoiseCase{VEK_DEPTH_32F, true, 0, 1e9},
    NoiseCase{VEK_DEPTH_8U, true, -2, 2}));

// Tiles that live in a map of the test's own, each laid out as a small image.
struct TileStore {
    std::map<std::pair<int, int>, std::vector<char>> tiles;
    int bytes;
};

void tileCallBack(const VekImage* img, int xIndex, int yIndex, int mode)
{
    TileStore* store = (TileStore*)img->tileInfo->id;
    if (mode == VEK_RELEASE_TILE) return;
    std::vector<char>& t = store->tiles[{xIndex, yIndex}];
    if (t.empty()) t.assign(store->bytes, 0);
    img->tileInfo->tileData = t.data();
}

// Tiles make the walk draw the region's noise whole: the same values as the
// row-by-row drawing of a plain image, for one and three channels.
TEST_F(ElemFast, TiledNoiseEqualsThePlainImagesNoise)
{
    const NoiseCase cases[] = {{VEK_DEPTH_8U, false, -3, 3},
                               {VEK_DEPTH_16U, false, -1000, 1000},
                               {VEK_DEPTH_32F, true, -1, 1}};
    for (const NoiseCase& c : cases)
        for (int channels : {1, 3}) {
            const int w = 45, h = 19, side = 16;
            TileStore store;
            store.bytes = (side * channels * bytesOf(c.depth) + 3) / 4 * 4 * side;
            VekImage* tiled = vekCreateImageHeader(channels, 0, c.depth, "RGB", "RGB", P,
                                                   VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr,
                                                   nullptr, vekCreateTileInfo(tileCallBack, &store, side, side));
            VekImage* plain = randomImage(channels, 0, c.depth, P, w, h);
            VekImage* copy = randomImage(channels, 0, c.depth, P, w, h);
            std::memset(plain->imageData, 0, plain->imageSize);
            VekNoiseParam param;
            initialise(&param, c, 5);
            vekNoiseImage(tiled, &param);
            vekNoiseImage(plain, &param);
            vekCopy(tiled, copy);
            const bool same = sameElements(copy, plain);
            EXPECT_TRUE(same) << "depth " << c.depth << ", " << channels << " channels";
            release({tiled, plain, copy});
        }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// ---- Premultiplied OVER -----------------------------------------------------

// The compositing rule of A OVER B, premultiplied, one element at a time in
// double: colour a + (1 - alpha) b, alpha max (alpha + (1 - alpha) bAlpha),
// truncated and saturated.
int overElement(int max, int alphaA, int a, int b, bool alphaChannel)
{
    const double inv = 1.0 / max;
    const double fa = alphaA * inv;
    const double v = alphaChannel ? max * ((1 - fa) * (b * inv) + fa) : (1 - fa) * b + a;
    return v >= max ? max : (int)v;
}

int element(const VekImage* img, int x, int y, int c)
{
    const char* p = at(img, x, y, c);
    if (img->depth == VEK_DEPTH_8U) return *(const uint8_t*)p;
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Expects dst (over the run of w x h pixels from the given origins) to hold
// A OVER B of the sources' values as they were.
void expectOver(const VekImage* a, const VekImage* b, const VekImage* dst, int ax, int ay,
                int bx, int by, int dx, int dy, int w, int h, const char* what)
{
    const int K = a->nChannels, max = a->depth == VEK_DEPTH_8U ? 255 : 65535;
    int wrong = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const int alpha = element(a, ax + x, ay + y, K - 1);
            for (int c = 0; c < K; c++) {
                int want = overElement(max, alpha, element(a, ax + x, ay + y, c),
                                       element(b, bx + x, by + y, c), c == K - 1);
                if (element(dst, dx + x, dy + y, c) != want && wrong++ < 5)
                    ADD_FAILURE() << what << ": K " << K << " depth " << a->depth << " at (" << x
                                  << ", " << y << ") channel " << c << ": "
                                  << element(dst, dx + x, dy + y, c) << " != " << want;
            }
        }
    EXPECT_EQ(wrong, 0) << what;
}

// Half the alphas at the ends of their range and B's elements often 0, so
// the products that are multiples of max (the double formula's own cases)
// come often.
void edgeValues(VekImage* img)
{
    const int max = img->depth == VEK_DEPTH_8U ? 255 : 65535;
    const int picks[] = {0, max, 1, max - 1, max / 3, max / 5, max / 17, 2 * (max / 3)};
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++)
            for (int c = 0; c < img->nChannels; c++) {
                if (nextRandom() % 2) continue;
                int v = picks[nextRandom() % 8];
                if (img->depth == VEK_DEPTH_8U) *(uint8_t*)at(img, x, y, c) = (uint8_t)v;
                else { uint16_t u = (uint16_t)v; std::memcpy(at(img, x, y, c), &u, 2); }
            }
}

struct OverCase {
    int depth, K;
};

void PrintTo(const OverCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " K " << k.K;
}

class OverRuns : public ElemFast, public ::testing::WithParamInterface<OverCase> {};

TEST_P(OverRuns, WholePixelRunsStoreTheDoubleFormula)
{
    const OverCase& c = GetParam();
    for (int w : {1, 2, 5, 17, 67})
        for (int edges = 0; edges < 2; edges++) {
            VekImage* a = randomImage(c.K, c.K, c.depth, P, w, 3);
            VekImage* b = randomImage(c.K, c.K, c.depth, P, w, 3);
            VekImage* d = randomImage(c.K, c.K, c.depth, P, w, 3);
            if (edges) {
                edgeValues(a);
                edgeValues(b);
            }
            vekAlphaComposite(a, b, d, VEK_COMPOSITE_OVER, nullptr, nullptr, nullptr, 1, 0);
            expectOver(a, b, d, 0, 0, 0, 0, 0, 0, w, 3, "plain");
            release({a, b, d});
        }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// ROIs at other origins in each operand; a mask of the destination (runs of
// a few pixels); the destination one of the sources (the chunked form).
TEST_P(OverRuns, RoisMasksAndInPlaceCallsStoreTheDoubleFormula)
{
    const OverCase& c = GetParam();
    const int w = 41, h = 4;
    VekImage* a = randomImage(c.K, c.K, c.depth, P, w, h);
    VekImage* b = randomImage(c.K, c.K, c.depth, P, w, h);
    VekImage* d = randomImage(c.K, c.K, c.depth, P, w, h);
    edgeValues(a);
    edgeValues(b);
    a->roi = vekCreateROI(0, 3, 1, 30, 3);
    b->roi = vekCreateROI(0, 0, 0, 33, 4);
    d->roi = vekCreateROI(0, 5, 0, 36, 4);
    vekAlphaComposite(a, b, d, VEK_COMPOSITE_OVER, nullptr, nullptr, nullptr, 1, 0);
    expectOver(a, b, d, 3, 1, 0, 0, 5, 0, 30, 3, "ROIs");
    for (VekImage* img : {a, b, d}) {
        vekDeleteROI(img->roi);
        img->roi = nullptr;
    }

    VekImage* before = reordered(d, P);
    VekImage* mask = randomImage(1, 0, VEK_DEPTH_1U, P, w, h);
    d->maskROI = mask;
    vekAlphaComposite(a, b, d, VEK_COMPOSITE_OVER, nullptr, nullptr, nullptr, 1, 0);
    d->maskROI = nullptr;
    VekImage* want = reordered(before, P);
    vekAlphaComposite(a, b, want, VEK_COMPOSITE_OVER, nullptr, nullptr, nullptr, 1, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            const bool on = mask->imageData[y * mask->widthStep + x / 8] & (0x80 >> (x % 8));
            for (int ch = 0; ch < c.K; ch++)
                ASSERT_EQ(element(d, x, y, ch), element(on ? want : before, x, y, ch))
                    << "mask at (" << x << ", " << y << ")";
        }

    VekImage* a0 = reordered(a, P);
    vekAlphaComposite(a, b, a, VEK_COMPOSITE_OVER, nullptr, nullptr, nullptr, 1, 0);
    expectOver(a0, b, a, 0, 0, 0, 0, 0, 0, w, h, "in place over A");
    release({a, b, d, before, mask, want, a0});
    EXPECT_EQ(vekGetErrStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(DepthsAndChannels, OverRuns, ::testing::Values(
    OverCase{VEK_DEPTH_8U, 2}, OverCase{VEK_DEPTH_8U, 3}, OverCase{VEK_DEPTH_8U, 4},
    OverCase{VEK_DEPTH_16U, 2}, OverCase{VEK_DEPTH_16U, 3}, OverCase{VEK_DEPTH_16U, 4}));

// The 16u integer form, alpha a of A and element b of B: q = the quotient
// of (65535 - a) b by 65535 from the product's halves, as the vector form
// takes it.
uint32_t overQuotient(uint32_t alpha, uint32_t b)
{
    const uint32_t x = (65535 - alpha) * b;
    return (x + (x >> 16) + 1) >> 16;
}

// Every B for alphas whose products are often multiples of 65535 (and a
// few others), A's colour from random values and the extremes: the library
// against the double formula.
TEST_F(ElemFast, Over16uSampledAlphasStoreTheDoubleFormulaForEveryB)
{
    const int alphas[] = {1, 257, 3855, 4369, 13107, 21845, 32768, 43690, 65279, 65534};
    const int w = 65536;
    VekImage* a = randomImage(2, 2, VEK_DEPTH_16U, P, w, 1);
    VekImage* b = randomImage(2, 2, VEK_DEPTH_16U, P, w, 1);
    VekImage* d = randomImage(2, 2, VEK_DEPTH_16U, P, w, 1);
    for (int alpha : alphas) {
        uint16_t* pa = (uint16_t*)a->imageData;
        uint16_t* pb = (uint16_t*)b->imageData;
        for (int x = 0; x < w; x++) {
            const int r = nextRandom() % 4;
            pa[2 * x] = (uint16_t)(r == 0 ? 0 : r == 1 ? 65535 : nextRandom());
            pa[2 * x + 1] = (uint16_t)alpha;
            pb[2 * x] = (uint16_t)x;
            pb[2 * x + 1] = (uint16_t)(65535 - x);
        }
        vekAlphaComposite(a, b, d, VEK_COMPOSITE_OVER, nullptr, nullptr, nullptr, 1, 0);
        expectOver(a, b, d, 0, 0, 0, 0, 0, 0, w, 1, "every B");
    }
    release({a, b, d});
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// The proof behind the 16u integer form, over every alpha a and element b
// (2^32 pairs; minutes at -O0).  Colour: the double path stores
// trunc(v + A) with v = (1 - a / 65535) b; where floor(v) = q and v lies
// more than 2^-36 below q + 1, v + A (below 2^17, so within 2^-37 of its
// double) rounds into [A + q, A + q + 1) for every A, and both forms store
// A + q, saturated.  The pairs whose product is a multiple of 65535 (and
// neither a nor b 0 nor a 65535) are left to the double formula.  Alpha
// channel: A's element is a itself, so the pair decides it.
TEST_F(ElemFast, DISABLED_Over16uIntegerFormEqualsTheDoubleFormulaForEveryPair)
{
    const double inv = 1.0 / 65535;
    int64_t wrong = 0, toDouble = 0;
    for (uint32_t alpha = 0; alpha <= 65535; alpha++) {
        const double fa = alpha * inv;
        for (uint32_t b = 0; b <= 65535; b++) {
            const uint32_t q = overQuotient(alpha, b);
            const bool multiple = (65535 - alpha) * b == q * 65535;
            if (multiple && alpha != 65535 && alpha != 0 && b != 0) {
                toDouble++;
            } else {
                const double v = (1 - fa) * b;
                if (!(std::floor(v) == q && v - q < 1 - 0x1p-36)) wrong++;
            }
            if (!(multiple && alpha != 65535)) {
                const uint32_t r = alpha + q > 65535 ? 65535 : alpha + q;
                if ((uint32_t)overElement(65535, (int)alpha, (int)alpha, (int)b, true) != r) wrong++;
            }
        }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(toDouble, 696270);
}

} // namespace

} // namespace vek_elemfast_test
