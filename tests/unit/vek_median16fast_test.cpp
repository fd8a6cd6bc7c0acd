// The 16-bit median over tall windows (the per-column histograms, whose
// window keeps the fine counts of the one or two coarse bins around its
// median) against a plain direct loop: 16 bits with and without sign, 1, 3
// and 4 channels, odd image sizes, anchors at the window's corners, sides
// 1 to 31 and windows of other shapes, with values over all 16 bits, bunched
// in one or two coarse bins, rising along the row through every coarse bin,
// leaping between far bins, or of a few repeated levels; and an image wider
// than one stripe of columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <vector>

#include "vek_testimg.h"

using namespace testimg;

namespace vek_median16fast_test {

namespace {

// Over all 16 bits; within coarse bins (a sixteenth of the range) 3 and 4;
// within coarse bin 9 alone; rising with x through every coarse bin, with
// noise; jumping between bins 1 and 14 every few columns; a few levels
// (many ties).
enum Med16Values { kM16Whole, kM16TwoBins, kM16OneBin, kM16Ramp, kM16Leaps, kM16Levels };

struct Med16Case {
    int depth, nChannels, w, h, nCols, nRows, corner;
    Med16Values values;
    bool constantBorder;
};

void PrintTo(const Med16Case& c, std::ostream* os)
{
    *os << "depth " << c.depth << " " << c.nChannels << "ch " << c.w << "x" << c.h << " window "
        << c.nCols << "x" << c.nRows << " corner " << c.corner << " values " << c.values
        << (c.constantBorder ? " constant border" : " replicated border");
}

// The element's key (0 .. 65535, the value less the depth's smallest).
int med16Key(Med16Values values, int x, int w, uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const int r = (int)(seed >> 8);
    switch (values) {
    case kM16Whole: return r & 0xFFFF;
    case kM16TwoBins: return 3 * 4096 + r % 8192;
    case kM16OneBin: return 9 * 4096 + r % 4096;
    case kM16Ramp: return std::min(65535, (int)((int64_t)x * 65536 / w) + r % 3000);
    case kM16Leaps: return ((x / 3) % 2 ? 14 : 1) * 4096 + r % 4096;
    case kM16Levels: return (r % 3) * 32767 + (r % 5 == 0);
    }
    return 0;
}

class Med16Test : public VekTest, public ::testing::WithParamInterface<Med16Case> {};

// Every element is element N / 2 of its window's ascending order.
TEST_P(Med16Test, MatchesDirectLoop)
{
    const Med16Case& k = GetParam();
    VekImage* s = image(k.nChannels, 0, k.depth, P, TL, 4, k.w, k.h);
    VekImage* d = image(k.nChannels, 0, k.depth, P, TL, 4, k.w, k.h);
    const int low = k.depth == S16 ? -32768 : 0;
    uint32_t seed = 11u + (uint32_t)k.w * 7u + (uint32_t)k.nRows;
    for (int y = 0; y < k.h; y++)
        for (int x = 0; x < k.w; x++)
            for (int c = 0; c < k.nChannels; c++)
                put(s, x, y, c, low + med16Key(k.values, x, k.w, seed));
    const int border = low + 40000;
    vekSetBorderMode(s, k.constantBorder ? VEK_BORDER_CONSTANT : VEK_BORDER_REPLICATE,
                     VEK_SIDE_ALL, border);
    const int ax = k.corner == 1 || k.corner == 2 ? k.nCols - 1 : 0;
    const int ay = k.corner == 2 || k.corner == 3 ? k.nRows - 1 : 0;
    vekMedianFilter(s, d, k.nCols, k.nRows, ax, ay);
    EXPECT_EQ(0, vekGetErrStatus());

    auto source = [&](int x, int y, int c) {
        if (x < 0 || x >= k.w || y < 0 || y >= k.h) {
            if (k.constantBorder) return (double)border;
            x = std::clamp(x, 0, k.w - 1);
            y = std::clamp(y, 0, k.h - 1);
        }
        return get(s, x, y, c);
    };
    std::vector<double> win((size_t)k.nCols * k.nRows);
    const size_t mid = win.size() / 2;
    for (int c = 0; c < k.nChannels; c++)
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) {
                size_t n = 0;
                for (int r = 0; r < k.nRows; r++)
                    for (int q = 0; q < k.nCols; q++)
                        win[n++] = source(x - ax + q, y - ay + r, c);
                std::nth_element(win.begin(), win.begin() + (long)mid, win.end());
                ASSERT_EQ(win[mid], get(d, x, y, c))
                    << "at (" << x << "," << y << ") channel " << c;
            }
    release({s, d});
}

std::vector<Med16Case> med16Cases()
{
    std::vector<Med16Case> v;
    int n = 0;
    const Med16Values all[] = {kM16Whole, kM16TwoBins, kM16OneBin, kM16Ramp, kM16Leaps, kM16Levels};
    // Square windows: every kind of values, channel count and side.
    for (int side : {1, 3, 5, 13, 15, 31})
        for (int ch : {1, 3, 4})
            for (Med16Values values : {all[n % 6], all[(n + 2) % 6]}) {
                const int w = side < 13 ? 23 : side + 9 + 2 * (n % 3);
                const int h = side < 13 ? 11 : 7 + 2 * (n % 2);
                v.push_back({n % 3 == 2 ? S16 : U16, ch, w, h, side, side, n % 4, values,
                             n % 5 == 4});
                n++;
            }
    // Every kind of values at the longest side, one channel.
    for (Med16Values values : all) {
        v.push_back({U16, 1, 47, 7, 31, 31, n % 4, values, false});
        n++;
    }
    // Tall windows of other shapes, an even side among them.
    const int shapes[][2] = {{1, 31}, {3, 15}, {2, 14}, {31, 13}, {7, 27}};
    for (const auto& sh : shapes)
        for (Med16Values values : {kM16Whole, kM16Ramp, kM16TwoBins}) {
            v.push_back({n % 2 ? S16 : U16, 3, sh[0] + 21, 9, sh[0], sh[1], n % 4, values, false});
            n++;
        }
    // Wider than one stripe of the column histograms at four channels.
    v.push_back({U16, 4, 200, 5, 15, 15, 2, kM16Ramp, false});
    v.push_back({U16, 4, 190, 5, 13, 15, 0, kM16Leaps, false});
    return v;
}

INSTANTIATE_TEST_SUITE_P(Cases, Med16Test, ::testing::ValuesIn(med16Cases()));

} // namespace

}  // namespace vek_median16fast_test
