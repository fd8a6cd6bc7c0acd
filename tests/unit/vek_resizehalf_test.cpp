// Linear resizes on 8u and 16u that shrink down the rows combine each
// destination row's two source rows first and pass the combined row across
// a pixel at a time, in 32-bit integers; 8u shrinks pass their source rows
// across in 16-bit multiply-adds of shuffled bytes instead.  Every channel
// of every output must still be the exact bilinear value of whole-number
// weights, + 0.5 truncated (exact halves round up): 1 to 4 channels, ROIs,
// odd sizes, the row weights at the largest the 32-bit combination takes
// (16u at 65535) and one past it, where the ring of row results serves
// instead.
#include "vek_testimg.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vek_resizehalf_test {

namespace {

using namespace testimg;

struct HalfShrinkCase {
    const char* name;
    int depth, channels, w, h, xDst, xSrc, yDst, ySrc;
    bool roi;       // source ROI from (2, 3), destination ROI from (1, 2)
    int pattern;    // 0 random, 1 the depth's extremes alternating with random values
};

void PrintTo(const HalfShrinkCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " channels " << k.channels << " w " << k.w
        << " h " << k.h << " xDst " << k.xDst << " xSrc " << k.xSrc << " yDst " << k.yDst
        << " ySrc " << k.ySrc << " roi " << k.roi << " pattern " << k.pattern;
}

class ResizeHalfShrink : public VekTest, public ::testing::WithParamInterface<HalfShrinkCase> {};

uint32_t resizehalfNext(uint32_t* state)
{
    *state = *state * 1103515245u + 12345u;
    return *state >> 8;
}

// The resize of the source ROI (x0, y0, w, h) checked element by element
// against N / (dx * dy) + 1/2 floored, N the whole-number bilinear sum.
TEST_P(ResizeHalfShrink, EqualsTheExactBilinearValue)
{
    const HalfShrinkCase& k = GetParam();
    const int sx = k.roi ? 2 : 0, sy = k.roi ? 3 : 0, ox = k.roi ? 1 : 0, oy = k.roi ? 2 : 0;
    const int nx = (int)((int64_t)k.w * k.xDst / k.xSrc), ny = (int)((int64_t)k.h * k.yDst / k.ySrc);
    // With ROIs, a margin round the source ROI and a column past the
    // destination ROI.
    VekImage* src = image(k.channels, k.depth, k.w + (k.roi ? sx + 1 : 0), k.h + (k.roi ? sy + 2 : 0));
    VekImage* dst = image(k.channels, k.depth, nx + (k.roi ? ox + 1 : 0), ny + oy);
    const int64_t top = k.depth == U8 ? 255 : 65535;
    uint32_t state = 2024;
    for (int y = 0; y < src->height; y++)
        for (int x = 0; x < src->width; x++)
            for (int c = 0; c < k.channels; c++) {
                int64_t v = resizehalfNext(&state) % (top + 1);
                if (k.pattern == 1 && (x + y + c) % 3 != 2) v = (x + y + c) % 3 ? top : 0;
                put(src, x, y, c, (double)v);
            }
    for (int y = 0; y < dst->height; y++)
        for (int x = 0; x < dst->width; x++)
            for (int c = 0; c < k.channels; c++) put(dst, x, y, c, 7);
    if (k.roi) {
        src->roi = vekCreateROI(0, sx, sy, k.w, k.h);
        dst->roi = vekCreateROI(0, ox, oy, nx, ny);
    }
    vekResize(src, dst, k.xDst, k.xSrc, k.yDst, k.ySrc, VEK_INTER_LINEAR);
    ASSERT_EQ(0, vekGetErrStatus());
    const int64_t dx = std::max(nx - 1, 1), dy = std::max(ny - 1, 1);
    auto at = [&](int64_t x, int64_t y, int c) {
        return (int64_t)get(src, sx + (int)std::min<int64_t>(x, k.w - 1), sy + (int)std::min<int64_t>(y, k.h - 1), c);
    };
    int64_t wrong = 0;
    for (int Y = 0; Y < ny; Y++)
        for (int X = 0; X < nx; X++) {
            const int64_t i = nx > 1 ? X * (int64_t)(k.w - 1) / dx : 0, px = nx > 1 ? X * (int64_t)(k.w - 1) % dx : 0;
            const int64_t j = ny > 1 ? Y * (int64_t)(k.h - 1) / dy : 0, py = ny > 1 ? Y * (int64_t)(k.h - 1) % dy : 0;
            for (int c = 0; c < k.channels; c++) {
                const int64_t num = (dx - px) * (dy - py) * at(i, j, c) + px * (dy - py) * at(i + 1, j, c)
                                    + (dx - px) * py * at(i, j + 1, c) + px * py * at(i + 1, j + 1, c);
                const int64_t want = (2 * num + dx * dy) / (2 * dx * dy);
                const double got = get(dst, ox + X, oy + Y, c);
                if (got != (double)want && wrong++ < 5)
                    ADD_FAILURE() << "x " << X << " y " << Y << " c " << c << ": " << got << " for " << want;
            }
        }
    EXPECT_EQ(0, wrong);
    // Around the destination ROI nothing moved.
    for (int y = 0; y < dst->height; y++)
        for (int x = 0; x < dst->width; x++) {
            if (x >= ox && x < ox + nx && y >= oy && y < oy + ny) continue;
            for (int c = 0; c < k.channels; c++) ASSERT_EQ(7, get(dst, x, y, c)) << x << " " << y;
        }
    vekDeleteROI(src->roi);
    vekDeleteROI(dst->roi);
    src->roi = dst->roi = nullptr;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Shrink, ResizeHalfShrink,
    ::testing::Values(
        HalfShrinkCase{"u8_c3_half", U8, 3, 37, 29, 1, 2, 1, 2, false, 0},
        HalfShrinkCase{"u8_c3_half_roi", U8, 3, 37, 29, 1, 2, 1, 2, true, 0},
        HalfShrinkCase{"u8_c1_half_and_quarter", U8, 1, 41, 31, 1, 2, 1, 4, true, 1},
        HalfShrinkCase{"u8_c2_three_quarters", U8, 2, 33, 27, 3, 4, 3, 4, false, 0},
        HalfShrinkCase{"u8_c4_widen_and_halve", U8, 4, 19, 30, 2, 1, 1, 2, true, 1},
        HalfShrinkCase{"u8_c3_rows_only", U8, 3, 35, 40, 1, 1, 2, 5, false, 0},
        // Rows wide enough for the 8u shrink's sixteen-byte loads, odd
        // widths, every channel count; the last two read taps too far
        // apart for one load (3 channels at a sixth across, 1 at a fifth)
        HalfShrinkCase{"u8_c3_half_wide", U8, 3, 301, 23, 1, 2, 1, 2, true, 1},
        HalfShrinkCase{"u8_c1_third_wide", U8, 1, 263, 19, 1, 3, 2, 3, false, 0},
        HalfShrinkCase{"u8_c2_half_wide", U8, 2, 157, 21, 1, 2, 1, 2, true, 0},
        HalfShrinkCase{"u8_c4_five_ninths_wide", U8, 4, 211, 25, 5, 9, 1, 2, false, 1},
        HalfShrinkCase{"u8_c3_same_size_wide", U8, 3, 97, 13, 1, 1, 1, 1, true, 0},
        HalfShrinkCase{"u8_c3_two_sevenths_wide", U8, 3, 199, 17, 2, 7, 1, 2, false, 0},
        HalfShrinkCase{"u8_c4_two_sevenths_wide", U8, 4, 199, 17, 2, 7, 1, 2, true, 1},
        HalfShrinkCase{"u8_c3_sixth_wide", U8, 3, 199, 17, 1, 6, 1, 2, false, 1},
        HalfShrinkCase{"u8_c1_fifth_wide", U8, 1, 263, 17, 1, 5, 1, 2, true, 0},
        HalfShrinkCase{"u16_c3_half", U16, 3, 37, 29, 1, 2, 1, 2, true, 1},
        HalfShrinkCase{"u16_c4_five_sevenths", U16, 4, 29, 35, 5, 7, 5, 7, false, 0},
        HalfShrinkCase{"u16_c1_two_thirds_and_third", U16, 1, 40, 28, 2, 3, 1, 3, false, 1},
        // 32768 rows from 32769: row weights summing to 32767, the most the
        // 32-bit combination takes; from 32770, 32768, past it.
        HalfShrinkCase{"u16_c3_weights_at_limit", U16, 3, 6, 32769, 1, 1, 32768, 32769, false, 1},
        HalfShrinkCase{"u8_c3_weights_at_limit", U8, 3, 6, 32769, 1, 1, 32768, 32769, false, 1},
        HalfShrinkCase{"u16_c3_weights_past_limit", U16, 3, 6, 32770, 1, 1, 32769, 32770, false, 1}),
    [](const ::testing::TestParamInfo<HalfShrinkCase>& i) { return std::string(i.param.name); });

} // namespace

}  // namespace vek_resizehalf_test
