// vekColorMedianFilter 3 x 3 over whole rows of windows: the pick of each
// window against a direct sum, over rows shorter and longer than the
// kernel's vectors and blocks, every border mode, anchors at the corners,
// ties, sums at their largest, masks, tiles, ROIs and in-place calls; the
// depths the kernel does not take go the general way and must agree too.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"
#include "vek_testimg.h"

namespace vek_cmedianfast_test {

namespace {

enum CmfValues { kCmfLevels, kCmfFull, kCmfExtremes };
enum CmfLayout { kCmfPlain, kCmfMask, kCmfTiles, kCmfRoi, kCmfInPlace };

struct CmfCase {
    int depth, nCh, w, h, corner, mode;
    CmfValues values;
    CmfLayout layout;
    int order;
};

void PrintTo(const CmfCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << " " << c.nCh << "ch " << c.w << "x" << c.h << " corner "
        << c.corner << " mode " << c.mode << " values " << c.values << " layout " << c.layout
        << " order " << c.order;
}

class ColorMedianFast : public VekQuietTest, public ::testing::WithParamInterface<CmfCase> {};

// A sample of the case's values: few levels (ties everywhere), the whole
// range, or only the range's two ends (the largest distance sums).
double cmfSample(const CmfCase& k, uint32_t* seed)
{
    *seed = *seed * 1664525u + 1013904223u;
    const uint32_t r = *seed >> 8;
    double lo = -1000, hi = 1000;   // 32f: whole numbers in this range
    testimg::depthLimits(k.depth, &lo, &hi);
    if (k.values == kCmfExtremes) return r % 2 ? hi : lo;
    if (k.values == kCmfLevels) return lo + (double)(r % 4) * std::floor((hi - lo) / 3);
    return lo + (double)(r % (uint32_t)(hi - lo + 1));
}

TEST_P(ColorMedianFast, PicksAsADirectSum)
{
    const CmfCase& k = GetParam();
    VekImage* s = testimg::image(k.nCh, k.depth, k.w, k.h, k.order);
    uint32_t seed = 977u * (uint32_t)k.w + (uint32_t)k.values;
    for (int c = 0; c < k.nCh; c++)
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) testimg::put(s, x, y, c, cmfSample(k, &seed));
    vekSetBorderMode(s, k.mode, VEK_SIDE_ALL, 3);
    // The reference reads a copy: an in-place call overwrites the source.
    VekImage* ref = vekCloneImage(s);
    VekImage* d = k.layout == kCmfInPlace ? s : testimg::image(k.nCh, k.depth, k.w, k.h, k.order);
    if (k.layout != kCmfInPlace)
        for (int c = 0; c < k.nCh; c++)
            for (int y = 0; y < k.h; y++)
                for (int x = 0; x < k.w; x++) testimg::put(d, x, y, c, 7);
    const int ax = k.corner == 1 || k.corner == 2 ? 2 : 0;
    const int ay = k.corner == 1 || k.corner == 3 ? 2 : 0;
    // Source ROI from (2, 1), destination ROI from (1, 0): the common extent.
    const int sx = k.layout == kCmfRoi ? 2 : 0, sy = k.layout == kCmfRoi ? 1 : 0;
    const int dx = k.layout == kCmfRoi ? 1 : 0;
    const int ow = k.layout == kCmfRoi ? k.w - 3 : k.w, oh = k.layout == kCmfRoi ? k.h - 2 : k.h;
    if (k.layout == kCmfRoi) {
        s->roi = vekCreateROI(0, sx, sy, k.w - 3, k.h - 1);
        d->roi = vekCreateROI(0, dx, 0, k.w - 2, k.h - 2);
    }
    VekImage* mask = nullptr;
    auto selected = [&](int x, int y) { return k.layout != kCmfMask || (x / 3 + y) % 4 != 1; };
    if (k.layout == kCmfMask) {
        mask = testimg::image(1, testimg::U1, k.w, k.h);
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) testimg::put(mask, x, y, 0, selected(x, y));
        d->maskROI = mask;
    }
    if (k.layout == kCmfTiles) {
        testimg::TileStore src(s, 16, 8), dst(d, 8, 8);
        vekSetBorderMode(src.tiled(), k.mode, VEK_SIDE_ALL, 3);
        vekColorMedianFilter(src.tiled(), dst.tiled(), 3, 3, ax, ay);
        EXPECT_EQ(0, src.open());
        EXPECT_EQ(0, dst.open());
        dst.flush();
    } else {
        vekColorMedianFilter(s, d, 3, 3, ax, ay);
    }
    d->maskROI = nullptr;
    EXPECT_EQ(0, vekGetErrStatus());
    auto at = [&](int x, int y, int c) {
        if (k.mode == VEK_BORDER_CONSTANT && (x < 0 || y < 0 || x >= k.w || y >= k.h)) return 3.0;
        return testimg::get(ref, testimg::foldBorder(x, k.w, k.mode),
                            testimg::foldBorder(y, k.h, k.mode), c);
    };
    for (int y = 0; y < k.h; y++)
        for (int x = 0; x < k.w; x++) {
            const int i = x - dx, j = y;   // the pixel's place in the common extent
            const bool inside = i >= 0 && j >= 0 && i < ow && j < oh && selected(x, y);
            double win[9][3];
            for (int r = 0; r < 3; r++)
                for (int q = 0; q < 3; q++)
                    for (int c = 0; c < 3; c++)
                        win[r * 3 + q][c] = at(sx + i - ax + q, sy + j - ay + r, c);
            int best = 0;
            double least = 0;
            for (int a = 0; a < 9; a++) {
                double sum = 0;
                for (int b = 0; b < 9; b++)
                    for (int c = 0; c < 3; c++) sum += std::fabs(win[a][c] - win[b][c]);
                if (a == 0 || sum < least) {
                    least = sum;
                    best = a;
                }
            }
            for (int c = 0; c < k.nCh; c++) {
                double want = c < 3 ? win[best][c] : testimg::get(ref, sx + i, sy + j, c);
                if (!inside) want = k.layout == kCmfInPlace ? testimg::get(ref, x, y, c) : 7;
                ASSERT_EQ(want, testimg::get(d, x, y, c))
                    << "at (" << x << "," << y << ") channel " << c;
            }
        }
    if (k.layout == kCmfRoi) {
        vekDeleteROI(s->roi);
        vekDeleteROI(d->roi);
        s->roi = d->roi = nullptr;
    }
    release({s, ref, mask});
    if (d != s) release({d});
}

std::vector<CmfCase> cmfCases()
{
    const int modes[] = {VEK_BORDER_REPLICATE, VEK_BORDER_REFLECT, VEK_BORDER_WRAP,
                         VEK_BORDER_CONSTANT};
    std::vector<CmfCase> cases;
    int turn = 0;
    // 8u rows from one pixel to past a block of 512 windows, every border
    // mode and corner, each kind of values and layout in turn.
    for (int w : {1, 2, 5, 17, 31, 33, 70, 515}) {
        for (int v = 0; v < 3; v++) {
            CmfCase c{};
            c.depth = VEK_DEPTH_8U;
            c.nCh = turn % 2 ? 4 : 3;
            c.w = w;
            c.h = w > 100 ? 4 : 6;
            c.corner = turn % 4;
            c.mode = modes[(turn / 3) % 4];
            c.values = (CmfValues)v;
            c.layout = (CmfLayout)(turn % 5);
            c.order = testimg::P;
            if (w < 5 && (c.layout == kCmfRoi || c.layout == kCmfTiles)) c.layout = kCmfPlain;
            cases.push_back(c);
            turn++;
        }
    }
    // Every border mode with each layout on one row length.
    for (int mode : modes)
        for (int layout = 0; layout < 5; layout++)
            cases.push_back({VEK_DEPTH_8U, 3 + layout % 2, 45, 5, layout % 4, mode,
                             (CmfValues)(layout % 3), (CmfLayout)layout, testimg::P});
    // Plane order, and the other depths, which the general sums serve.
    cases.push_back({VEK_DEPTH_8U, 3, 40, 4, 1, VEK_BORDER_REFLECT, kCmfFull, kCmfPlain, testimg::L});
    for (int depth : {VEK_DEPTH_8S, VEK_DEPTH_16U, VEK_DEPTH_16S, VEK_DEPTH_32F})
        for (int v = 0; v < 3; v++)
            cases.push_back({depth, 3 + v % 2, 37, 4, v, modes[v], (CmfValues)v,
                             (CmfLayout)(v + 1), testimg::P});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Rows, ColorMedianFast, ::testing::ValuesIn(cmfCases()));

} // namespace

}  // namespace vek_cmedianfast_test
