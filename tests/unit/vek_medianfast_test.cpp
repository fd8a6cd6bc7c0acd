// The median filter's fast paths (the 3 x 3 and 5 x 5 networks, the
// histograms carried down the rows for larger windows) against a plain
// direct loop of the test's own: 8 and 16 bits with and without sign, 1, 3
// and 4 channels, odd image sizes, each border mode, anchors at the
// window's corners, square sides 3 to 31 and windows of other shapes, with
// values over the whole range, packed in a narrow band, or of a few
// repeated levels; and the layouts the fast paths leave to others or share
// with them (tiles, masks, ROIs, a channel of interest, an alpha channel,
// plane order, in-place calls).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "vek_testimg.h"

using namespace testimg;

namespace vek_medianfast_test {

namespace {

enum MedfastLayout { kMfPlain, kMfTiled, kMfMask, kMfRoi, kMfCoi, kMfAlpha, kMfPlane, kMfInPlace };

// Values over the depth's whole range, within a band of a few hundred
// around its middle, or a few levels repeated (many ties).
enum MedfastValues { kMfWhole, kMfNarrow, kMfLevels };

struct MedfastCase {
    int depth, nChannels, w, h, nCols, nRows, corner, mode;
    MedfastValues values;
    MedfastLayout layout;
};

void PrintTo(const MedfastCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << " " << c.nChannels << "ch " << c.w << "x" << c.h << " window "
        << c.nCols << "x" << c.nRows << " corner " << c.corner << " mode " << c.mode << " values "
        << c.values << " layout " << c.layout;
}

double medfastValue(int depth, MedfastValues values, uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const uint32_t r = seed >> 8;
    double lo = 0, hi = 0;
    depthLimits(depth, &lo, &hi);
    if (values == kMfLevels) return r % 4 == 0 ? lo : r % 4 == 1 ? hi : std::floor((lo + hi) / 2) + r % 3;
    if (values == kMfNarrow) {
        const double half = (depth == U8 || depth == S8) ? 20 : 300;
        return std::floor((lo + hi) / 2) - half + r % (uint32_t)(2 * half);
    }
    return lo + r % (uint32_t)(hi - lo + 1);
}

// Source element at any (x, y): above or below the image the top or bottom
// side's mode holds for both coordinates, beside it the left or right
// side's; the constant mode gives the side's constant.
double medfastSource(const VekImage* s, int x, int y, int c)
{
    const int w = s->width, h = s->height;
    const int side = y < 0 ? 0 : y >= h ? 1 : x < 0 ? 2 : x >= w ? 3 : -1;
    if (side < 0) return get(s, x, y, c);
    const int mode = s->BorderMode[side];
    if (mode == VEK_BORDER_CONSTANT) {
        const int v = s->BorderConst[side];
        switch (s->depth) {
        case U8: return (uint8_t)v;
        case S8: return (int8_t)v;
        case U16: return (uint16_t)v;
        }
        return (int16_t)v;
    }
    return get(s, foldBorder(x, w, mode), foldBorder(y, h, mode), c);
}

class MedfastTest : public VekTest, public ::testing::WithParamInterface<MedfastCase> {};

// Every element the call may write is element N / 2 of its window's
// ascending order; every other keeps its value.
TEST_P(MedfastTest, MatchesDirectLoop)
{
    const MedfastCase& k = GetParam();
    const int order = k.layout == kMfPlane ? L : P;
    const int alpha = k.layout == kMfAlpha ? k.nChannels : 0;
    VekImage* s = image(k.nChannels, alpha, k.depth, order, TL, 4, k.w, k.h);
    VekImage* d = image(k.nChannels, alpha, k.depth, order, TL, 4, k.w, k.h);
    uint32_t seed = 7u + (uint32_t)k.w * 31u + (uint32_t)k.nCols;
    for (int c = 0; c < k.nChannels; c++)
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) {
                put(s, x, y, c, medfastValue(k.depth, k.values, seed));
                put(d, x, y, c, medfastValue(k.depth, kMfWhole, seed));
            }
    const int modes[4] = {VEK_BORDER_REPLICATE, VEK_BORDER_REFLECT, VEK_BORDER_WRAP,
                          VEK_BORDER_CONSTANT};
    const int mode = modes[k.mode % 4];
    vekSetBorderMode(s, mode, VEK_SIDE_ALL, -3);
    if (k.mode == 4) {   // each side its own
        vekSetBorderMode(s, VEK_BORDER_REFLECT, VEK_SIDE_TOP, 0);
        vekSetBorderMode(s, VEK_BORDER_CONSTANT, VEK_SIDE_BOTTOM, 77);
        vekSetBorderMode(s, VEK_BORDER_WRAP, VEK_SIDE_LEFT, 0);
        vekSetBorderMode(s, VEK_BORDER_REPLICATE, VEK_SIDE_RIGHT, 0);
    }
    const int ax = k.corner == 1 || k.corner == 2 ? k.nCols - 1 : 0;
    const int ay = k.corner == 2 || k.corner == 3 ? k.nRows - 1 : 0;
    VekImage* source = vekCloneImage(s);   // what the windows read
    VekImage* before = vekCloneImage(d);

    // The run: source and destination origins, extent, channel walked.
    int sx = 0, sy = 0, dx = 0, dy = 0, ew = k.w, eh = k.h, coi = 0;
    VekImage* mask = nullptr;
    if (k.layout == kMfRoi) {
        s->roi = vekCreateROI(0, 3, 1, k.w - 4, k.h - 2);
        d->roi = vekCreateROI(0, 1, 2, k.w - 2, k.h - 3);
        sx = 3, sy = 1, dx = 1, dy = 2;
        ew = std::min(k.w - 4, k.w - 2), eh = std::min(k.h - 2, k.h - 3);
    }
    if (k.layout == kMfCoi) {
        coi = k.nChannels;
        s->roi = vekCreateROI(coi, 0, 0, k.w, k.h);
        d->roi = vekCreateROI(coi, 0, 0, k.w, k.h);
    }
    if (k.layout == kMfMask) {
        mask = image(1, U1, k.w, k.h);
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) put(mask, x, y, 0, (x / 4 + y / 2) % 3 != 0);
        d->maskROI = mask;
    }

    if (k.layout == kMfTiled) {
        TileStore src(s, 8, 8), dst(d, 16, 8);
        for (int side = 0; side < 4; side++)
            vekSetBorderMode(src.tiled(), s->BorderMode[side], 1 << side, s->BorderConst[side]);
        vekMedianFilter(src.tiled(), dst.tiled(), k.nCols, k.nRows, ax, ay);
        EXPECT_EQ(0, src.open());
        EXPECT_EQ(0, dst.open());
        dst.flush();
    } else if (k.layout == kMfInPlace) {
        vekMedianFilter(s, s, k.nCols, k.nRows, ax, ay);
        std::swap(s, d);   // the result is read from d below
    } else {
        vekMedianFilter(s, d, k.nCols, k.nRows, ax, ay);
    }
    EXPECT_EQ(0, vekGetErrStatus());

    std::vector<double> win((size_t)k.nCols * k.nRows);
    const size_t mid = win.size() / 2;
    for (int c = 0; c < k.nChannels; c++)
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) {
                const int i = x - dx, j = y - dy;
                const bool walked = (coi == 0 || c == coi - 1) && c != alpha - 1;
                const bool inside = i >= 0 && i < ew && j >= 0 && j < eh && walked
                                    && (!mask || get(mask, x, y, 0) != 0);
                double want = k.layout == kMfInPlace && !inside ? get(source, x, y, c)
                                                                : get(before, x, y, c);
                if (inside) {
                    size_t n = 0;
                    for (int r = 0; r < k.nRows; r++)
                        for (int q = 0; q < k.nCols; q++)
                            win[n++] = medfastSource(source, sx + i - ax + q, sy + j - ay + r, c);
                    std::nth_element(win.begin(), win.begin() + (long)mid, win.end());
                    want = win[mid];
                }
                ASSERT_EQ(want, get(d, x, y, c))
                    << "at (" << x << "," << y << ") channel " << c << (inside ? "" : " outside");
            }
    d->maskROI = nullptr;
    release({s, d, source, before});
    if (mask) release({mask});
}

std::vector<MedfastCase> medfastCases()
{
    std::vector<MedfastCase> v;
    const int depths[] = {U8, S8, U16, S16};
    const int sides[] = {3, 5, 7, 15, 31};
    int n = 0;
    // Square windows over depths, channel counts, border modes and corners.
    for (int depth : depths)
        for (int ch : {1, 3, 4})
            for (int side : sides) {
                const int w = side < 15 ? 19 + 2 * (n % 3) : side + 6 + 2 * (n % 3);
                const int h = side < 15 ? 13 : 9 + (n % 2) * 2;
                v.push_back({depth, ch, w, h, side, side, n % 4, n % 5,
                             (MedfastValues)(n % 3), kMfPlain});
                n++;
            }
    // Windows of other shapes, thin ones and even sides included.
    const int shapes[][2] = {{31, 3}, {3, 29}, {1, 31}, {27, 1}, {6, 9}, {15, 4}, {2, 15}};
    for (int depth : {U8, U16, S16})
        for (const auto& sh : shapes) {
            v.push_back({depth, 3, sh[0] + 8, sh[1] + 5, sh[0], sh[1], n % 4, n % 5,
                         (MedfastValues)(n % 3), kMfPlain});
            n++;
        }
    // Layouts, at the sides the histograms take and one the networks take.
    for (MedfastLayout layout : {kMfTiled, kMfMask, kMfRoi, kMfCoi, kMfAlpha, kMfPlane, kMfInPlace})
        for (int depth : {U8, U16})
            for (int side : {5, 15, 31}) {
                v.push_back({depth, layout == kMfAlpha ? 4 : 3, side + 9, 13, side, side, n % 4,
                             n % 5, (MedfastValues)(n % 3), layout});
                n++;
            }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Cases, MedfastTest, ::testing::ValuesIn(medfastCases()));

} // namespace

}  // namespace vek_medianfast_test
