// vekColorMedianFilter: the pick by least L1 distance sum over the first
// three samples, the first on a tie, the own alpha kept, masks, refusals;
// and vekAddS from a 3-channel image into a 4-channel one with alpha.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"
#include "vek_testimg.h"

namespace vek_colormedian_test {

namespace {

VekImage* make(int nCh, int w, int h, const std::vector<unsigned char>& px)
{
    VekImage* img = vekCreateImageHeader(nCh, nCh == 4 ? 4 : 0, VEK_DEPTH_8U, "RGB",
                                         nCh == 4 ? "RGBA" : "RGB", VEK_DATA_ORDER_PIXEL,
                                         VEK_ORIGIN_TL, 4, w, h, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(img, 1, 0);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            if (!px.empty()) vekPutPixel(img, x, y, &px[(size_t)(y * w + x) * nCh]);
    vekSetBorderMode(img, VEK_BORDER_REPLICATE, 15, 0);
    return img;
}

std::vector<unsigned char> pixel(const VekImage* img, int x, int y)
{
    std::vector<unsigned char> p(4);
    vekGetPixel(img, x, y, p.data());
    p.resize(img->nChannels);
    return p;
}

class ColorMedianTest : public VekQuietTest {};

struct PickRow {
    const char* what;
    int nCh, nCols, nRows, anchorX, anchorY;
    std::vector<unsigned char> src;   // 3 x 1 pixels
    std::vector<unsigned char> want;  // the result at (1, 0)
};

void PrintTo(const PickRow& k, std::ostream* os)
{
    *os << k.what << " nCh " << k.nCh << " nCols " << k.nCols << " nRows " << k.nRows
        << " anchorX " << k.anchorX << " anchorY " << k.anchorY;
}

class ColorMedianPick : public VekQuietTest, public ::testing::WithParamInterface<PickRow> {};

TEST_P(ColorMedianPick, PicksLeastDistanceSum)
{
    const PickRow& r = GetParam();
    VekImage* src = make(r.nCh, 3, 1, r.src);
    VekImage* dst = make(r.nCh, 3, 1, {});
    src->roi = vekCreateROI(0, 1, 0, 1, 1);
    dst->roi = vekCreateROI(0, 1, 0, 1, 1);
    vekColorMedianFilter(src, dst, r.nCols, r.nRows, r.anchorX, r.anchorY);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(pixel(dst, 1, 0), r.want) << r.what;
    // Nothing outside the ROI is written.
    EXPECT_EQ(pixel(dst, 0, 0), std::vector<unsigned char>(r.nCh, 0)) << r.what;
    EXPECT_EQ(pixel(dst, 2, 0), std::vector<unsigned char>(r.nCh, 0)) << r.what;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ColorMedianPick,
    ::testing::Values(
        // Sums: 10 / 10+... the middle colour is nearest to both others.
        PickRow{"middle colour", 3, 3, 1, 1, 0, {0, 0, 0, 10, 10, 10, 30, 30, 30}, {10, 10, 10}},
        // Two colours, each the same distance from the other: the first wins.
        PickRow{"tie, first in window order", 3, 2, 1, 1, 0, {5, 6, 7, 50, 60, 70, 0, 0, 0}, {5, 6, 7}},
        PickRow{"tie, anchor 0 starts at the pixel", 3, 2, 1, 0, 0, {5, 6, 7, 50, 60, 70, 0, 0, 0}, {50, 60, 70}},
        // The alpha samples would make pixel 0 the pick; the colours make
        // pixel 2 the pick, and the result keeps the pixel's own alpha 9.
        PickRow{"alpha left out, own alpha kept", 4, 3, 1, 1, 0,
                {100, 100, 100, 0, 0, 0, 0, 9, 90, 90, 90, 200}, {90, 90, 90, 9}},
        // The border replicates pixel 2 beyond the image: window 1, 2, 2.
        PickRow{"replicated border", 3, 3, 1, 0, 0, {0, 0, 0, 1, 1, 1, 40, 40, 40}, {40, 40, 40}}));

TEST_F(ColorMedianTest, DestinationMaskSelectsWrites)
{
    std::vector<unsigned char> px(4 * 1 * 3, 0);
    for (int i = 0; i < 4; i++) px[i * 3] = px[i * 3 + 1] = px[i * 3 + 2] = (unsigned char)(i * 10);
    VekImage* src = make(3, 4, 1, px);
    VekImage* dst = make(3, 4, 1, {});
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", VEK_DATA_ORDER_PIXEL,
                                          VEK_ORIGIN_TL, 4, 4, 1, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(mask, 1, 0);
    unsigned char on = 1;
    vekPutPixel(mask, 1, 0, &on);
    vekPutPixel(mask, 3, 0, &on);
    dst->maskROI = mask;
    vekColorMedianFilter(src, dst, 3, 1, 1, 0);
    dst->maskROI = nullptr;
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(pixel(dst, 0, 0), std::vector<unsigned char>(3, 0));
    EXPECT_EQ(pixel(dst, 1, 0), std::vector<unsigned char>(3, 10));
    EXPECT_EQ(pixel(dst, 2, 0), std::vector<unsigned char>(3, 0));
    EXPECT_EQ(pixel(dst, 3, 0), std::vector<unsigned char>(3, 30));
    release({src, dst, mask});
}

struct RefuseRow {
    const char* what;
    int srcCh, dstCh, nCols, nRows, anchorX, anchorY;
};

void PrintTo(const RefuseRow& k, std::ostream* os)
{
    *os << k.what << " srcCh " << k.srcCh << " dstCh " << k.dstCh << " nCols " << k.nCols
        << " nRows " << k.nRows << " anchorX " << k.anchorX << " anchorY " << k.anchorY;
}

class ColorMedianRefused : public VekQuietTest, public ::testing::WithParamInterface<RefuseRow> {};

TEST_P(ColorMedianRefused, NegativeStatusNothingWritten)
{
    const RefuseRow& r = GetParam();
    VekImage* src = make(r.srcCh, 3, 3, std::vector<unsigned char>((size_t)9 * r.srcCh, 77));
    VekImage* dst = make(r.dstCh, 3, 3, {});
    vekColorMedianFilter(src, dst, r.nCols, r.nRows, r.anchorX, r.anchorY);
    EXPECT_LT(vekGetErrStatus(), 0) << r.what;
    EXPECT_EQ(pixel(dst, 1, 1), std::vector<unsigned char>(r.dstCh, 0)) << r.what;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ColorMedianRefused,
    ::testing::Values(RefuseRow{"nCols 0", 3, 3, 0, 3, 0, 1}, RefuseRow{"nRows 0", 3, 3, 3, 0, 1, 0},
                      RefuseRow{"anchorX past", 3, 3, 3, 3, 3, 1},
                      RefuseRow{"anchorY negative", 3, 3, 3, 3, 1, -1},
                      RefuseRow{"channels differ", 3, 4, 3, 3, 1, 1},
                      RefuseRow{"one channel", 1, 1, 3, 3, 1, 1}));

TEST_F(ColorMedianTest, NullImagesRefused)
{
    VekImage* img = make(3, 3, 3, {});
    vekColorMedianFilter(nullptr, img, 3, 3, 1, 1);
    EXPECT_LT(vekGetErrStatus(), 0);
    vekSetErrStatus(0);
    vekColorMedianFilter(img, nullptr, 3, 3, 1, 1);
    EXPECT_LT(vekGetErrStatus(), 0);
    release({img});
}

// The colour median tests bring a 3-channel model into a 4-channel one
// whose alpha is channel 4: the colours land in the first three channels
// and the alpha channel keeps its value.
TEST_F(ColorMedianTest, AddSThreeChannelsIntoFourKeepsAlpha)
{
    VekImage* src = make(3, 2, 1, {1, 2, 3, 4, 5, 6});
    VekImage* dst = make(4, 2, 1, {0, 0, 0, 99, 0, 0, 0, 98});
    vekAddS(src, dst, 0);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(pixel(dst, 0, 0), (std::vector<unsigned char>{1, 2, 3, 99}));
    EXPECT_EQ(pixel(dst, 1, 0), (std::vector<unsigned char>{4, 5, 6, 98}));
    release({src, dst});
}

} // namespace

// ---- Every depth, window and border against a direct reference -----------------

namespace {

struct ColormedianRefCase {
    int depth, nCh, order, nCols, nRows, corner, mode, w, h;
    int layout;   // 0: plain; 1: a destination mask; 2: source and destination tiled
};

void PrintTo(const ColormedianRefCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << " " << c.nCh << "ch order " << c.order << " " << c.nCols
        << "x" << c.nRows << " corner " << c.corner << " mode " << c.mode << " " << c.w << "x"
        << c.h << " layout " << c.layout;
}

class ColorMedianReference : public VekQuietTest,
                             public ::testing::WithParamInterface<ColormedianRefCase> {};

// Each destination pixel is, of its window's pixels (border modes beyond the
// image, constant 3 on every side), the first in row-major order of least
// L1 distance sum over the first three samples; a fourth sample stays the
// pixel's own.
TEST_P(ColorMedianReference, PicksAsADirectSum)
{
    const ColormedianRefCase& k = GetParam();
    VekImage* s = testimg::image(k.nCh, k.depth, k.w, k.h, k.order);
    VekImage* d = testimg::image(k.nCh, k.depth, k.w, k.h, k.order);
    uint32_t seed = 4242u + (uint32_t)k.nCols;
    for (int c = 0; c < k.nCh; c++)
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) {
                seed = seed * 1664525u + 1013904223u;
                // Few distinct levels, so ties occur.
                const double level = (double)((seed >> 20) % 6);
                // 8u takes both ends of its range.
                double v = level * (k.depth == VEK_DEPTH_8U ? 51 : 40);
                if (k.depth == VEK_DEPTH_8S || k.depth == VEK_DEPTH_16S) v -= 100;
                if (k.depth == VEK_DEPTH_16U || k.depth == VEK_DEPTH_16S) v *= 150;
                testimg::put(s, x, y, c, v);
            }
    vekSetBorderMode(s, k.mode, VEK_SIDE_ALL, 3);
    const int ax = k.corner == 1 || k.corner == 2 ? k.nCols - 1 : 0;
    const int ay = k.corner == 1 || k.corner == 3 ? k.nRows - 1 : 0;
    for (int c = 0; c < k.nCh; c++)
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) testimg::put(d, x, y, c, 7);
    VekImage* mask = nullptr;
    auto selected = [&](int x, int y) { return k.layout != 1 || (x / 2 + y) % 3 != 0; };
    if (k.layout == 1) {
        mask = testimg::image(1, testimg::U1, k.w, k.h);
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) testimg::put(mask, x, y, 0, selected(x, y));
        d->maskROI = mask;
    }
    if (k.layout == 2) {
        testimg::TileStore src(s, 8, 8), dst(d, 16, 8);
        vekSetBorderMode(src.tiled(), k.mode, VEK_SIDE_ALL, 3);
        vekColorMedianFilter(src.tiled(), dst.tiled(), k.nCols, k.nRows, ax, ay);
        EXPECT_EQ(0, src.open());
        EXPECT_EQ(0, dst.open());
        dst.flush();
    } else {
        vekColorMedianFilter(s, d, k.nCols, k.nRows, ax, ay);
    }
    d->maskROI = nullptr;
    EXPECT_EQ(0, vekGetErrStatus());
    // A window position's source pixel, as an index from 1 (0: the
    // constant outside the image).
    auto from = [&](int v, int n) {
        if (k.mode == VEK_BORDER_CONSTANT && (v < 0 || v >= n)) return 0;
        return testimg::foldBorder(v, n, k.mode) + 1;
    };
    auto colour = [&](int fx, int fy, int c) {
        return fx == 0 || fy == 0 ? 3.0 : testimg::get(s, fx - 1, fy - 1, c);
    };
    // The window's pixels counted by their source pixel: a window of
    // millions of cells over a few source pixels sums over those few.
    std::vector<double> rowsN((size_t)k.h + 1), colsN((size_t)k.w + 1);
    std::vector<double> sums((size_t)(k.h + 1) * (k.w + 1));
    for (int y = 0; y < k.h; y++)
        for (int x = 0; x < k.w; x++) {
            std::fill(rowsN.begin(), rowsN.end(), 0.0);
            std::fill(colsN.begin(), colsN.end(), 0.0);
            for (int r = 0; r < k.nRows; r++) rowsN[(size_t)from(y - ay + r, k.h)] += 1;
            for (int q = 0; q < k.nCols; q++) colsN[(size_t)from(x - ax + q, k.w)] += 1;
            double least = -1;
            for (int fy = 0; fy <= k.h; fy++)
                for (int fx = 0; fx <= k.w; fx++) {
                    if (!rowsN[(size_t)fy] || !colsN[(size_t)fx]) continue;
                    double sum = 0;
                    for (int gy = 0; gy <= k.h; gy++)
                        for (int gx = 0; gx <= k.w; gx++) {
                            const double n = rowsN[(size_t)gy] * colsN[(size_t)gx];
                            if (!n) continue;
                            for (int c = 0; c < 3; c++)
                                sum += n * std::fabs(colour(fx, fy, c) - colour(gx, gy, c));
                        }
                    sums[(size_t)fy * (k.w + 1) + fx] = sum;
                    if (least < 0 || sum < least) least = sum;
                }
            // The first window pixel, row by row, of the least sum.
            int bx = -1, by = -1;
            for (int r = 0; r < k.nRows && bx < 0; r++)
                for (int q = 0; q < k.nCols && bx < 0; q++) {
                    const int fy = from(y - ay + r, k.h), fx = from(x - ax + q, k.w);
                    if (sums[(size_t)fy * (k.w + 1) + fx] == least) {
                        bx = fx;
                        by = fy;
                    }
                }
            for (int c = 0; c < k.nCh; c++) {
                double want = c < 3 ? colour(bx, by, c) : testimg::get(s, x, y, c);
                if (!selected(x, y)) want = 7;
                ASSERT_EQ(want, testimg::get(d, x, y, c))
                    << "at (" << x << "," << y << ") channel " << c;
            }
        }
    release({s, d, mask});
}

std::vector<ColormedianRefCase> colormedianRefCases()
{
    const int depths[] = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S};
    const int modes[] = {VEK_BORDER_REPLICATE, VEK_BORDER_REFLECT, VEK_BORDER_WRAP,
                         VEK_BORDER_CONSTANT};
    std::vector<ColormedianRefCase> cases;
    int turn = 0;
    for (int side : {1, 2, 3, 5, 7, 31})
        for (int depth : depths) {
            ColormedianRefCase c{};
            c.depth = depth;
            c.nCh = turn % 2 ? 4 : 3;
            c.order = turn % 3 == 2 ? testimg::L : testimg::P;
            c.nCols = side;
            c.nRows = side == 7 ? 3 : side;
            c.corner = turn % 4;
            c.mode = modes[(turn / 2) % 4];
            // Rows of more than 16 pixels, so whole blocks of pixels are
            // filtered side by side as well as the rest.
            c.w = side == 31 ? 5 : 21;
            c.h = side == 31 ? 4 : 9;
            c.layout = turn % 5 == 3 ? 1 : turn % 5 == 4 ? 2 : 0;
            cases.push_back(c);
            turn++;
        }
    // 8u rows of more than one block of 64 pixels, where the windows slide
    // over column sums: each layout, and the widest windows whose sums take
    // 16 bits (42 cells) beside the first that does not (44).
    const int wide[][5] = {{3, 3, 0, 3, 0}, {3, 3, 1, 4, 1}, {5, 5, 2, 3, 2}, {7, 6, 3, 4, 0},
                           {6, 7, 1, 3, 0}, {11, 4, 0, 3, 0}, {2, 1, 2, 4, 1}};
    for (const auto& v : wide) {
        ColormedianRefCase c{};
        c.depth = VEK_DEPTH_8U;
        c.nCols = v[0];
        c.nRows = v[1];
        c.corner = v[2];
        c.nCh = v[3];
        c.layout = v[4];
        c.order = testimg::P;
        c.mode = modes[c.corner];
        c.w = 150;
        c.h = 5;
        cases.push_back(c);
    }
    // Windows of thousands to millions of cells over a small image (each
    // border mode, tiles, a mask): the filter's work grows with the
    // window's cells, not with their square.
    const int tall[][5] = {{VEK_DEPTH_8U, 3, 1000000, 3, 0}, {VEK_DEPTH_16U, 5, 4001, 4, 2},
                           {VEK_DEPTH_8S, 61, 61, 3, 1}, {VEK_DEPTH_16S, 1, 300001, 4, 0}};
    for (const auto& v : tall) {
        ColormedianRefCase c{};
        c.depth = v[0];
        c.nCols = v[1];
        c.nRows = v[2];
        c.nCh = v[3];
        c.corner = (int)cases.size() % 4;
        c.mode = modes[(int)cases.size() % 4];
        c.order = testimg::P;
        c.layout = v[4];
        c.w = 4;
        c.h = 3;
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Windows, ColorMedianReference, ::testing::ValuesIn(colormedianRefCases()));

} // namespace

}  // namespace vek_colormedian_test
