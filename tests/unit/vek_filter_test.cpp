// The neighbourhood filters: each fixed filter against hand-computed sums
// (truncation toward zero, saturation, 1u at exactly half), the blur's
// window and mean, the separable convolution's one shift and absent
// kernels, the elements each filter writes, in-place and tiled calls, and
// the calls the library refuses; the 2-D convolutions' orientation,
// shifts, combine methods and saturation, and the separable float
// convolution against the 2-D one.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <vector>

#include "vek_testimg.h"

namespace vek_filter_test {

using namespace testimg;

namespace {

struct Cell {
    int dx, dy;
    double v;
};

// A 5 x 5 one-channel source: bg everywhere, centre at (2, 2), then the
// cells (relative to the centre).
VekImage* square(int depth, double bg, double centre, const std::vector<Cell>& cells)
{
    VekImage* img = image(1, depth, 5, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++) put(img, x, y, 0, bg);
    put(img, 2, 2, 0, centre);
    for (const Cell& c : cells) put(img, 2 + c.dx, 2 + c.dy, 0, c.v);
    return img;
}

std::vector<double> values(const VekImage* img)
{
    std::vector<double> v;
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < img->height; y++)
            for (int x = 0; x < img->width; x++) v.push_back(get(img, x, y, c));
    return v;
}

// ---- Fixed filters -------------------------------------------------------------

struct FixedCase {
    const char* what;
    int filter;
    int depth;
    double bg, centre;
    std::vector<Cell> cells;
    double expected;   // at the centre
};

void PrintTo(const FixedCase& c, std::ostream* os) { *os << c.what; }

class Fixed : public VekTest, public ::testing::WithParamInterface<FixedCase> {};

// Only the centre is in both ROIs; the window reads the source's pixels
// around it (outside its ROI) as they are, and nothing else is written.
TEST_P(Fixed, CentreValue)
{
    const FixedCase& c = GetParam();
    VekImage* s = square(c.depth, c.bg, c.centre, c.cells);
    VekImage* d = image(1, c.depth, 5, 5);
    s->roi = vekCreateROI(0, 2, 2, 1, 1);
    d->roi = vekCreateROI(0, 2, 2, 1, 1);
    EXPECT_EQ(vekFixedFilter(s, d, c.filter), 0);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(get(d, x, y), x == 2 && y == 2 ? c.expected : 0.0) << x << "," << y;
    release({s, d});
}

const double k2e9 = 2000000000.0;

INSTANTIATE_TEST_SUITE_P(
    vekFilter, Fixed,
    ::testing::Values(
        // Kernels as they stand, not mirrored: right minus left, top minus bottom.
        FixedCase{"prewitt V: 3 x (right - left)", VEK_PREWITT_3x3_V, S16, 0, 0,
                  {{1, -1, 10}, {1, 0, 10}, {1, 1, 10}}, 30},
        FixedCase{"prewitt H: 3 x (top - bottom)", VEK_PREWITT_3x3_H, S16, 0, 0,
                  {{-1, -1, 10}, {0, -1, 10}, {1, -1, 10}}, 30},
        FixedCase{"sobel V: middle right weighs 2", VEK_SOBEL_3x3_V, S16, 0, 0, {{1, 0, 10}}, 20},
        FixedCase{"sobel H: middle bottom weighs -2", VEK_SOBEL_3x3_H, S16, 0, 0, {{0, 1, 10}},
                  -20},
        // 8 x 255 and -8 x 255 saturate.
        FixedCase{"laplacian 3 saturates up", VEK_LAPLACIAN_3x3, U8, 0, 255, {}, 255},
        FixedCase{"laplacian 3 saturates down", VEK_LAPLACIAN_3x3, U8, 255, 0, {}, 0},
        // 20 x 100 - 4 - 4, and a weight 0 at (1, -1).
        FixedCase{"laplacian 5", VEK_LAPLACIAN_5x5, S16, 0, 100,
                  {{0, -2, 1}, {2, 0, 1}, {1, -1, 50}}, 1992},
        FixedCase{"hipass 3: a corner weighs -1", VEK_HIPASS_3x3, S8, 0, 0, {{-1, -1, 5}}, -5},
        // 24 x 32767 + 24 x 32768.
        FixedCase{"hipass 5 saturates", VEK_HIPASS_5x5, S16, -32768, 32767, {}, 32767},
        // 4060 / 16 = 253.75.
        FixedCase{"gaussian 3 truncates", VEK_GAUSSIAN_3x3, U8, 255, 250, {}, 253},
        // 57481 / 571 = 100.67: truncated 100 (rounded 101, / 512 112).
        FixedCase{"gaussian 5 truncates", VEK_GAUSSIAN_5x5, S16, 100, 103, {}, 100},
        FixedCase{"gaussian 5 truncates toward zero", VEK_GAUSSIAN_5x5, S8, -100, -103, {}, -100},
        // 571 x 2e9 / 571 exactly, not one less.
        FixedCase{"gaussian 5 exact quotient", VEK_GAUSSIAN_5x5, S32, k2e9, k2e9, {}, k2e9},
        // 571 x 128.5 / 571.
        FixedCase{"gaussian 5 on floats", VEK_GAUSSIAN_5x5, F32, 1.5, 572.5, {}, 128.5},
        // (160 - 3) / 8 = 19.625 and (-160 - 5) / 8 = -20.625.
        FixedCase{"sharpen truncates", VEK_SHARPEN_3x3, S8, 0, 10, {{1, 0, 3}}, 19},
        FixedCase{"sharpen truncates toward zero", VEK_SHARPEN_3x3, S8, 0, -10, {{1, 0, 5}}, -20},
        FixedCase{"sharpen saturates", VEK_SHARPEN_3x3, U16, 0, 65535, {}, 65535},
        // 1u: (4 + 2 + 2) / 16 is exactly half; (4 + 2 + 1) / 16 is less.
        FixedCase{"gaussian 3 on bits, half", VEK_GAUSSIAN_3x3, U1, 0, 1, {{-1, 0, 1}, {1, 0, 1}},
                  1},
        FixedCase{"gaussian 3 on bits, below half", VEK_GAUSSIAN_3x3, U1, 0, 1,
                  {{-1, 0, 1}, {1, 1, 1}}, 0},
        FixedCase{"laplacian 3 on bits", VEK_LAPLACIAN_3x3, U1, 0, 1, {{-1, 0, 1}}, 1}));

// ---- Blur ------------------------------------------------------------------------

struct BlurCase {
    const char* what;
    int depth;
    int nCols, nRows, anchorX, anchorY;
    std::vector<Cell> cells;      // on a source of zeros
    std::vector<double> row2;     // row 2 of the result (nRows 1), or column 2 (nCols 1)
};

void PrintTo(const BlurCase& c, std::ostream* os) { *os << c.what; }

class Blur : public VekTest, public ::testing::WithParamInterface<BlurCase> {};

// The source is 0 outside the image (constant borders of 0).
TEST_P(Blur, Window)
{
    const BlurCase& c = GetParam();
    VekImage* s = square(c.depth, 0, 0, c.cells);
    VekImage* d = image(1, c.depth, 5, 5);
    vekBlur(s, d, c.nCols, c.nRows, c.anchorX, c.anchorY);
    EXPECT_EQ(vekGetErrStatus(), 0);
    std::vector<double> got;
    for (int i = 0; i < 5; i++) got.push_back(c.nCols == 1 ? get(d, 2, i) : get(d, i, 2));
    EXPECT_EQ(got, c.row2);
    release({s, d});
}

INSTANTIATE_TEST_SUITE_P(
    vekFilter, Blur,
    ::testing::Values(
        // Columns x - (nCols - 1 - anchorX) to x + anchorX: x to x + 1.
        BlurCase{"two columns, anchor 1", U8, 2, 1, 1, 0, {{0, 0, 90}}, {0, 45, 45, 0, 0}},
        BlurCase{"two columns, anchor 0", U8, 2, 1, 0, 0, {{0, 0, 90}}, {0, 0, 45, 45, 0}},
        // Rows y to y + 2.
        BlurCase{"three rows, anchor 2", U8, 1, 3, 0, 2, {{0, 0, 90}}, {30, 30, 30, 0, 0}},
        // (2 + 3) / 2 and (-2 - 3) / 2.
        BlurCase{"mean truncated", U8, 2, 1, 1, 0, {{0, 0, 2}, {1, 0, 3}}, {0, 1, 2, 1, 0}},
        BlurCase{"mean truncated toward zero", S8, 2, 1, 1, 0, {{0, 0, -2}, {1, 0, -3}},
                 {0, -1, -2, -1, 0}},
        // Two of four bits: a mean of 0.5 sets the bit.
        // Window x - 2 to x + 1 over the bits at 2 and 3.
        BlurCase{"bits at half", U1, 4, 1, 1, 0, {{0, 0, 1}, {1, 0, 1}}, {0, 0, 1, 1, 1}},
        BlurCase{"32f mean", F32, 2, 1, 1, 0, {{0, 0, 1}}, {0, 0.5f, 0.5f, 0, 0}}));

// ---- Separable convolution -----------------------------------------------------

// One shift of the whole 2-D sum: a uniform 1 with row [1 2] and column
// [1 2], each shifted by 1, sums 9 and gives 9 >> 2 = 2 inside the image
// (a row pass shifted first gives 3 >> 1 = 1, then 3 >> 1 = 1).
TEST_F(VekTest, SepShiftsTheWholeSumOnce)
{
    const int row[] = {1, 2}, col[] = {1, 2};
    VekConvKernel* x = vekCreateConvKernel(2, 1, 0, 0, row, 1);
    VekConvKernel* y = vekCreateConvKernel(1, 2, 0, 0, col, 1);
    VekImage* s = square(U8, 1, 1, {});
    VekImage* d = image(1, U8, 5, 5);
    vekConvolveSep2D(s, d, x, y);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(get(d, 1, 1), 2);
    EXPECT_EQ(get(d, 3, 3), 2);
    release({s, d});
    vekDeleteConvKernel(x);
    vekDeleteConvKernel(y);
}

struct SepCase {
    const char* what;
    bool rowKernel;        // else the column kernel alone
    int anchor;
    std::vector<double> line;   // row 2 (row kernel) or column 2 (column kernel)
};

void PrintTo(const SepCase& c, std::ostream* os) { *os << c.what; }

class SepOneKernel : public VekTest, public ::testing::WithParamInterface<SepCase> {};

// A single 1 at the centre: output x sums source (x + j - anchor) x k(j),
// so k(j) lands at x = 2 - j + anchor.  The absent kernel is the identity.
TEST_P(SepOneKernel, ConvolvesWithTheOther)
{
    const SepCase& c = GetParam();
    const int v[] = {1, 2, 3};
    VekConvKernel* k = c.rowKernel ? vekCreateConvKernel(3, 1, c.anchor, 0, v, 0)
                                   : vekCreateConvKernel(1, 3, 0, c.anchor, v, 0);
    VekImage* s = square(S16, 0, 1, {});
    VekImage* d = image(1, S16, 5, 5);
    vekConvolveSep2D(s, d, c.rowKernel ? k : nullptr, c.rowKernel ? nullptr : k);
    EXPECT_EQ(vekGetErrStatus(), 0);
    std::vector<double> got;
    for (int i = 0; i < 5; i++) got.push_back(c.rowKernel ? get(d, i, 2) : get(d, 2, i));
    EXPECT_EQ(got, c.line);
    release({s, d});
    vekDeleteConvKernel(k);
}

INSTANTIATE_TEST_SUITE_P(vekFilter, SepOneKernel,
                         ::testing::Values(SepCase{"row kernel, anchor 0", true, 0, {3, 2, 1, 0, 0}},
                                           SepCase{"row kernel, anchor 2", true, 2, {0, 0, 3, 2, 1}},
                                           SepCase{"column kernel, anchor 1", false, 1,
                                                   {0, 3, 2, 1, 0}}));

// ---- Which elements are written ---------------------------------------------------

struct AreaCase {
    const char* what;
    int alpha;      // declared alpha channel (1-based), 0 none
    int coi;
    bool mask;      // destination mask: only (1, 1) and (2, 0) set
    std::vector<int> written;   // per channel, per pixel (x + 3 y): 1 written
};

void PrintTo(const AreaCase& c, std::ostream* os) { *os << c.what; }

class Area : public VekTest, public ::testing::WithParamInterface<AreaCase> {};

// A 1 x 1 blur copies the source's 9s over the destination's 1s wherever
// the call writes; a ROI of 3 x 2 at (0, 0) on both.
TEST_P(Area, WrittenElements)
{
    const AreaCase& c = GetParam();
    VekImage* s = image(3, c.alpha, U8, P, TL, 4, 3, 3);
    VekImage* d = image(3, c.alpha, U8, P, TL, 4, 3, 3);
    for (int ch = 0; ch < 3; ch++)
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 3; x++) {
                put(s, x, y, ch, 9);
                put(d, x, y, ch, 1);
            }
    s->roi = vekCreateROI(c.coi, 0, 0, 3, 2);
    d->roi = vekCreateROI(c.coi, 0, 0, 3, 2);
    if (c.mask) {
        d->maskROI = image(1, U1, 3, 3);
        put(d->maskROI, 1, 1, 0, 1);
        put(d->maskROI, 2, 0, 0, 1);
    }
    vekBlur(s, d, 1, 1, 0, 0);
    EXPECT_EQ(vekGetErrStatus(), 0);
    std::vector<int> got;
    for (int ch = 0; ch < 3; ch++)
        for (int y = 0; y < 3; y++)
            for (int x = 0; x < 3; x++) got.push_back(get(d, x, y, ch) == 9);
    EXPECT_EQ(got, c.written);
    release({s, d});
}

INSTANTIATE_TEST_SUITE_P(
    vekFilter, Area,
    ::testing::Values(
        AreaCase{"every channel", 0, 0, false,
                 {1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
        AreaCase{"not the alpha channel", 3, 0, false,
                 {1, 1, 1, 1, 1, 1, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
        AreaCase{"the alpha channel as COI", 3, 3, false,
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 0, 0}},
        AreaCase{"COI 2 under a mask", 0, 2, true,
                 {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}));

// ---- In place and tiled ------------------------------------------------------------

// Blurring an image into itself gives what a separate destination gets,
// plain and in 8 x 8 tiles.
TEST_F(VekTest, BlurInPlace)
{
    VekImage* a = image(3, U8, 19, 17);
    VekImage* b = image(3, U8, 19, 17);
    VekImage* t = image(3, U8, 19, 17);
    fill(a);
    fill(b);
    fill(t);
    VekImage* d = image(3, U8, 19, 17);
    vekBlur(a, d, 3, 3, 1, 1);
    vekBlur(b, b, 3, 3, 1, 1);
    {
        TileStore store(t, 8, 8);
        vekBlur(store.tiled(), store.tiled(), 3, 3, 1, 1);
        EXPECT_EQ(store.open(), 0);
        store.flush();
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(values(b), values(d));
    EXPECT_EQ(values(t), values(d));
    release({a, b, t, d});
}

// Shifts whose sum passes an int: a shift of 63 or more leaves every sum
// of non-negative terms 0, whatever the two add up to.
TEST_F(VekTest, SepShiftsThatSumPastAnIntShiftEverythingOut)
{
    const int row[] = {1, 2, 1}, col[] = {3, 1};
    VekConvKernel* x = vekCreateConvKernel(3, 1, 1, 0, row, INT_MAX);
    VekConvKernel* y = vekCreateConvKernel(1, 2, 0, 0, col, 1);
    VekImage* s = square(U8, 1, 1, {});
    VekImage* d = image(1, U8, 5, 5);
    vekSet(d, 9);
    vekConvolveSep2D(s, d, x, y);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int yy = 0; yy < 5; yy++)
        for (int xx = 0; xx < 5; xx++) EXPECT_EQ(get(d, xx, yy), 0) << xx << "," << yy;
    release({s, d});
    vekDeleteConvKernel(x);
    vekDeleteConvKernel(y);
}

// In place on a tiled image the source is read from a clone; a clone the
// library cannot make (a layout past 2 GB) is the call's refusal: the
// status vekFixedFilter returns is the one raised, and a void filter leaves
// it too.
TEST_F(VekTest, FilterInPlaceOnTilesWithoutRoomForTheCopyReturnsWhatWasRaised)
{
    VekImage* img = unboundedTiled(1, U8, P, 65536, 65536);
    ASSERT_NE(img, nullptr);
    const int status = vekFixedFilter(img, img, VEK_PREWITT_3x3_V);
    EXPECT_EQ(status, vekGetErrStatus());
    EXPECT_EQ(status, -4);
    vekSetErrStatus(0);
    vekBlur(img, img, 3, 3, 1, 1);
    EXPECT_EQ(vekGetErrStatus(), -4);
    vekDeallocate(img, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

// A 5 x 5 filter from a source in 16 x 8 tiles into a destination in 8 x 16
// tiles, neither dividing the 37 x 29 images, with ROIs and border modes:
// the plain call's result, and every tile given back.
TEST_F(VekTest, FixedFilterTiled)
{
    for (int depth : {U8, S16, S32, F32}) {
        VekImage* s = image(3, 0, depth, L, TL, 4, 37, 29);
        VekImage* plainDst = image(3, 0, depth, L, TL, 4, 37, 29);
        VekImage* tiledDst = image(3, 0, depth, L, TL, 4, 37, 29);
        fill(s);
        vekSetBorderMode(s, VEK_BORDER_REFLECT, VEK_SIDE_ALL, 0);
        vekSetBorderMode(s, VEK_BORDER_CONSTANT, VEK_SIDE_TOP, 27);
        s->roi = vekCreateROI(0, 3, 2, 30, 25);
        plainDst->roi = vekCreateROI(0, 1, 4, 33, 24);
        tiledDst->roi = vekCreateROI(0, 1, 4, 33, 24);
        {
            TileStore src(s, 16, 8), dst(tiledDst, 8, 16);
            VekImage* ts = src.tiled();
            std::memcpy(ts->BorderMode, s->BorderMode, sizeof ts->BorderMode);
            std::memcpy(ts->BorderConst, s->BorderConst, sizeof ts->BorderConst);
            ts->roi = s->roi;
            dst.tiled()->roi = tiledDst->roi;
            EXPECT_EQ(vekFixedFilter(s, plainDst, VEK_LAPLACIAN_5x5), 0);
            EXPECT_EQ(vekFixedFilter(ts, dst.tiled(), VEK_LAPLACIAN_5x5), 0);
            EXPECT_EQ(vekGetErrStatus(), 0) << depth;
            EXPECT_EQ(src.open(), 0) << depth;
            EXPECT_EQ(dst.open(), 0) << depth;
            dst.flush();
            ts->roi = nullptr;
            dst.tiled()->roi = nullptr;
        }
        EXPECT_EQ(values(tiledDst), values(plainDst)) << depth;
        release({s, plainDst, tiledDst});
    }
}

// ---- FilterRefused calls -------------------------------------------------------------------

struct RefusedCase {
    const char* what;
    std::function<void(VekImage* s, VekImage* d, VekConvKernel* col, VekConvKernel* row)> call;
    int depthD = U8;
    int orderD = L;
    int originD = TL;
    int channelsD = 3;
    int depthS = U8;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class FilterRefused : public VekTest, public ::testing::WithParamInterface<RefusedCase> {};

// Bad argument, nothing written.  The kernels: col 1 x 5 anchored (0, 2),
// row 6 x 1 anchored (3, 0).
TEST_P(FilterRefused, BadArgument)
{
    const RefusedCase& c = GetParam();
    const int v[] = {1, 2, 3, 4, 5, 6};
    VekConvKernel* col = vekCreateConvKernel(1, 5, 0, 2, v, 2);
    VekConvKernel* row = vekCreateConvKernel(6, 1, 3, 0, v, 1);
    VekImage* s = image(3, 0, c.depthS, L, TL, 8, 16, 16);
    VekImage* d = image(c.channelsD, 0, c.depthD, c.orderD, c.originD, 8, 16, 16);
    fill(s);
    std::vector<double> before = values(d);
    c.call(s, d, col, row);
    EXPECT_EQ(vekGetErrStatus(), -5);
    EXPECT_EQ(values(d), before);
    release({s, d});
    vekDeleteConvKernel(col);
    vekDeleteConvKernel(row);
}

using K = VekConvKernel*;
using I = VekImage*;

INSTANTIATE_TEST_SUITE_P(
    vekFilter, FilterRefused,
    ::testing::Values(
        RefusedCase{"blur nRows < 0", [](I s, I d, K, K) { vekBlur(s, d, 3, -1, 1, 1); }},
        RefusedCase{"blur nCols < 0", [](I s, I d, K, K) { vekBlur(s, d, -1, 3, 1, 1); }},
        RefusedCase{"blur anchorX < 0", [](I s, I d, K, K) { vekBlur(s, d, 3, 3, -1, 1); }},
        RefusedCase{"blur anchorY < 0", [](I s, I d, K, K) { vekBlur(s, d, 3, 3, 1, -1); }},
        RefusedCase{"blur anchorX past nCols", [](I s, I d, K, K) { vekBlur(s, d, 1, 3, 3, 1); }},
        RefusedCase{"blur anchorY past nRows", [](I s, I d, K, K) { vekBlur(s, d, 3, 1, 1, 3); }},
        RefusedCase{"blur anchor at an empty side", [](I s, I d, K, K) { vekBlur(s, d, 0, 0, 0, 0); }},
        RefusedCase{"blur depths differ", [](I s, I d, K, K) { vekBlur(s, d, 3, 3, 1, 1); }, S8},
        RefusedCase{"fixed filter -1", [](I s, I d, K, K) { vekFixedFilter(s, d, -1); }},
        RefusedCase{"fixed filter 11", [](I s, I d, K, K) { vekFixedFilter(s, d, 11); }},
        RefusedCase{"fixed filter depths differ",
                    [](I s, I d, K, K) { vekFixedFilter(s, d, VEK_SOBEL_3x3_V); }, U16},
        // An absent kernel beside one that does not lie in its own direction.
        RefusedCase{"sep no xKernel beside a row yKernel",
                    [](I s, I d, K, K row) { vekConvolveSep2D(s, d, nullptr, row); }},
        RefusedCase{"sep no yKernel beside a column xKernel",
                    [](I s, I d, K col, K) { vekConvolveSep2D(s, d, col, nullptr); }},
        RefusedCase{"sep no kernels",
                    [](I s, I d, K, K) { vekConvolveSep2D(s, d, nullptr, nullptr); }},
        RefusedCase{"sep depths differ",
                    [](I s, I d, K col, K row) { vekConvolveSep2D(s, d, col, row); }, U16},
        RefusedCase{"sep origins differ",
                    [](I s, I d, K col, K row) { vekConvolveSep2D(s, d, col, row); }, U8, L, BL},
        RefusedCase{"sep orders differ",
                    [](I s, I d, K col, K row) { vekConvolveSep2D(s, d, col, row); }, U8, P},
        RefusedCase{"sep channels differ",
                    [](I s, I d, K col, K row) { vekConvolveSep2D(s, d, col, row); }, U8, L, TL,
                    1},
        RefusedCase{"sep 32f",
                    [](I s, I d, K col, K row) { vekConvolveSep2D(s, d, col, row); }, F32, L, TL,
                    3, F32}));

// Two kernels are taken as they are: the column kernel as xKernel and the
// row kernel as yKernel is a valid call.
TEST_F(VekTest, SepTakesTwoKernelsAsTheyAre)
{
    const int v[] = {1, 2, 3, 4, 5, 6};
    VekConvKernel* col = vekCreateConvKernel(1, 5, 0, 2, v, 2);
    VekConvKernel* row = vekCreateConvKernel(6, 1, 3, 0, v, 1);
    VekImage* s = image(3, 0, U8, L, TL, 8, 16, 16);
    VekImage* d = image(3, 0, U8, L, TL, 8, 16, 16);
    fill(s);
    vekConvolveSep2D(s, d, col, row);
    EXPECT_EQ(vekGetErrStatus(), 0);
    release({s, d});
    vekDeleteConvKernel(col);
    vekDeleteConvKernel(row);
}

// ---- 2-D convolutions ----------------------------------------------------------

struct KSpec {
    int cols, rows, ax, ay;
    std::vector<double> v;
    int shift;
};

struct ConvCase {
    const char* what;
    int depth;   // F32 goes through vekConvolve2DFP
    double centre;
    std::vector<Cell> cells;
    std::vector<KSpec> kernels;
    int method;
    double expected;   // at the centre
};

void PrintTo(const ConvCase& c, std::ostream* os) { *os << c.what; }

class Conv2DCombine : public VekTest, public ::testing::WithParamInterface<ConvCase> {};

// Only the centre is in both ROIs; the kernels read around it.
TEST_P(Conv2DCombine, CentreValue)
{
    const ConvCase& c = GetParam();
    VekImage* s = square(c.depth, 0, c.centre, c.cells);
    VekImage* d = image(1, c.depth, 5, 5);
    s->roi = vekCreateROI(0, 2, 2, 1, 1);
    d->roi = vekCreateROI(0, 2, 2, 1, 1);
    const int n = (int)c.kernels.size();
    if (c.depth == F32) {
        VekConvKernelFP* k[3] = {};
        for (int i = 0; i < n; i++) {
            const KSpec& ks = c.kernels[i];
            std::vector<float> v(ks.v.begin(), ks.v.end());
            k[i] = vekCreateConvKernelFP(ks.cols, ks.rows, ks.ax, ks.ay, v.data());
        }
        vekConvolve2DFP(s, d, k, n, c.method);
        for (int i = 0; i < n; i++) vekDeleteConvKernelFP(k[i]);
    } else {
        VekConvKernel* k[3] = {};
        for (int i = 0; i < n; i++) {
            const KSpec& ks = c.kernels[i];
            std::vector<int> v(ks.v.begin(), ks.v.end());
            k[i] = vekCreateConvKernel(ks.cols, ks.rows, ks.ax, ks.ay, v.data(), ks.shift);
        }
        vekConvolve2D(s, d, k, n, c.method);
        for (int i = 0; i < n; i++) vekDeleteConvKernel(k[i]);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 5; x++)
            EXPECT_EQ(get(d, x, y), x == 2 && y == 2 ? c.expected : 0.0) << x << "," << y;
    release({s, d});
}

KSpec one(double v, int shift = 0) { return KSpec{1, 1, 0, 0, {v}, shift}; }

const double kI32Max = 2147483647.0, kI32Min = -2147483648.0;

// The centre's eight neighbours, each v.
std::vector<Cell> ringOf(double v)
{
    std::vector<Cell> r;
    for (int dy = -1; dy <= 1; dy++)
        for (int dx = -1; dx <= 1; dx++)
            if (dx || dy) r.push_back({dx, dy, v});
    return r;
}

// With centre 10: kernel 3 gives a = 30, kernel -5 gives b = -50, kernel 4
// gives 40; the two results differ in sign and size, so a swapped MAX and
// MIN, a second kernel left out or a combine on |a| each show.
INSTANTIATE_TEST_SUITE_P(
    vekFilter, Conv2DCombine,
    ::testing::Values(
        ConvCase{"columns not mirrored", S16, 0, {{-1, 0, 1}, {1, 0, 10}},
                 {KSpec{3, 3, 1, 1, {0, 0, 0, 1, 0, 100, 0, 0, 0}, 0}}, VEK_SUM, 1001},
        ConvCase{"rows not mirrored", S16, 0, {{0, -1, 1}, {0, 1, 10}},
                 {KSpec{3, 3, 1, 1, {0, 1, 0, 0, 0, 0, 0, 100, 0}, 0}}, VEK_SUM, 1001},
        ConvCase{"anchor at the corner", S16, 0, {{0, 0, 0}, {2, 2, 7}},
                 {KSpec{3, 3, 0, 0, {0, 0, 0, 0, 0, 0, 0, 0, 3}, 0}}, VEK_SUM, 21},
        ConvCase{"negative sum shifted arithmetically", S16, -7, {}, {one(1, 1)}, VEK_SUM, -4},
        ConvCase{"negative sum shifted at 32s", S32, -1000001, {}, {one(1, 3)}, VEK_SUM,
                 -125001},
        ConvCase{"one kernel sumsq", S16, -7, {}, {one(1)}, VEK_SUMSQ, 49},
        ConvCase{"one kernel sumsqroot", S16, -7, {}, {one(1)}, VEK_SUMSQROOT, 7},
        ConvCase{"one kernel max", S16, -7, {}, {one(1)}, VEK_MAX, -7},
        ConvCase{"one kernel min", S16, -7, {}, {one(1)}, VEK_MIN, -7},
        ConvCase{"two kernels sum", S16, 10, {}, {one(3), one(-5)}, VEK_SUM, -20},
        ConvCase{"two kernels sumsq", S16, 10, {}, {one(3), one(-5)}, VEK_SUMSQ, 3400},
        ConvCase{"two kernels sumsqroot", S16, 10, {}, {one(3), one(-5)}, VEK_SUMSQROOT, 58},
        ConvCase{"two kernels max", S16, 10, {}, {one(-5), one(3)}, VEK_MAX, 30},
        ConvCase{"two kernels min", S16, 10, {}, {one(3), one(-5)}, VEK_MIN, -50},
        ConvCase{"each kernel its own shift", S16, 10, {}, {one(3, 1), one(-5, 2)}, VEK_SUM,
                 15 - 13},
        ConvCase{"three kernels sum", S16, 10, {}, {one(3), one(-5), one(4)}, VEK_SUM, 20},
        ConvCase{"three kernels sumsqroot", S16, 10, {}, {one(3), one(-5), one(4)},
                 VEK_SUMSQROOT, 70},
        ConvCase{"three kernels min", S16, 10, {}, {one(3), one(4), one(-5)}, VEK_MIN, -50},
        ConvCase{"8u saturates above", U8, 200, {}, {one(2)}, VEK_SUM, 255},
        ConvCase{"8u saturates below", U8, 200, {}, {one(-1)}, VEK_SUM, 0},
        ConvCase{"8s sumsq saturates", S8, 100, {}, {one(1), one(1)}, VEK_SUMSQ, 127},
        ConvCase{"32s saturates", S32, 2000000000, {}, {one(2)}, VEK_SUM, 2147483647},
        ConvCase{"32s sumsq saturates", S32, 50000, {}, {one(1), one(0)}, VEK_SUMSQ,
                 2147483647},
        // Sums whose products or partial sums pass 64 bits, the whole
        // window of the largest values under the largest weights.
        ConvCase{"32s sum past 64 bits saturates", S32, kI32Max, ringOf(kI32Max),
                 {KSpec{2, 2, 0, 0, std::vector<double>(4, kI32Max), 0}}, VEK_SUM, kI32Max},
        ConvCase{"32s sums past 64 bits cancel", S32, kI32Max, ringOf(kI32Max),
                 {KSpec{3, 3, 1, 1, std::vector<double>(9, kI32Max), 0},
                  KSpec{3, 3, 1, 1, std::vector<double>(9, -kI32Max), 0}}, VEK_SUM, 0},
        ConvCase{"32s partial sum past 64 bits", S32, kI32Min, {{-1, 0, kI32Min}, {1, 0, kI32Min}},
                 {KSpec{3, 1, 1, 0, {kI32Min, kI32Min, kI32Max}, 32}}, VEK_SUM, 1073741824},
        ConvCase{"1u sets the bit at 1", U1, 1, {{1, 0, 1}},
                 {KSpec{3, 3, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 1}}, VEK_SUM, 1},
        ConvCase{"1u leaves it below 1", U1, 1, {},
                 {KSpec{3, 3, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1}, 1}}, VEK_SUM, 0},
        ConvCase{"1u two kernels cancel", U1, 1, {}, {one(1), one(-1)}, VEK_SUM, 0},
        ConvCase{"32f not mirrored", F32, 0, {{-1, 0, 1}, {1, 0, 10}},
                 {KSpec{3, 3, 1, 1, {0, 0, 0, 0.5, 0, 0.25, 0, 0, 0}, 0}}, VEK_SUM, 3},
        ConvCase{"32f sumsqroot", F32, 1, {}, {one(3), one(-4)}, VEK_SUMSQROOT, 5},
        ConvCase{"32f max", F32, 1, {}, {one(-4), one(3)}, VEK_MAX, 3},
        ConvCase{"32f min", F32, 1, {}, {one(3), one(-4)}, VEK_MIN, -4},
        ConvCase{"32f not saturated", F32, 3e9, {}, {one(2)}, VEK_SUM, 6e9}));

// A row and a column kernel of the largest ints: each weight is their
// product (past 2^61), so four of them over the largest values pass 64
// bits; the result is the whole sum's, saturated (1u: the bit set).
struct SepWideCase {
    const char* what;
    int depth;
    double value;      // every source pixel
    double expected;   // at the centre
};

void PrintTo(const SepWideCase& c, std::ostream* os) { *os << c.what; }

class SepProductsPast64Bits : public VekTest,
                              public ::testing::WithParamInterface<SepWideCase> {};

TEST_P(SepProductsPast64Bits, GiveTheWholeSumSaturated)
{
    const SepWideCase& c = GetParam();
    VekImage* s = square(c.depth, c.value, c.value, {});
    VekImage* d = image(1, c.depth, 5, 5);
    s->roi = vekCreateROI(0, 2, 2, 1, 1);
    d->roi = vekCreateROI(0, 2, 2, 1, 1);
    const int v[] = {INT_MAX, INT_MAX};
    VekConvKernel* x = vekCreateConvKernel(2, 1, 0, 0, v, 0);
    VekConvKernel* y = vekCreateConvKernel(1, 2, 0, 0, v, 0);
    vekConvolveSep2D(s, d, x, y);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(get(d, 2, 2), c.expected);
    release({s, d});
    vekDeleteConvKernel(x);
    vekDeleteConvKernel(y);
}

INSTANTIATE_TEST_SUITE_P(
    vekFilter, SepProductsPast64Bits,
    ::testing::Values(SepWideCase{"1u sets the bit", U1, 1, 1},
                      SepWideCase{"32s saturates above", S32, kI32Max, kI32Max},
                      SepWideCase{"32s saturates below", S32, kI32Min, kI32Min}));

// Kernels of several rows and columns add products into one combined
// weight: four of the largest ints' products pass 64 bits. Such a pair is
// refused and nothing is written (the sum had wrapped).
TEST_F(VekTest, SepCombinedWeightsPast64BitsAreRefused)
{
    VekImage* s = square(S32, 1, 1, {});
    VekImage* d = square(S32, 7, 7, {});
    const int v[] = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    VekConvKernel* x = vekCreateConvKernel(2, 2, 0, 0, v, 0);
    VekConvKernel* y = vekCreateConvKernel(2, 2, 0, 0, v, 0);
    const std::vector<char> before = bytesOf(d);
    vekConvolveSep2D(s, d, x, y);
    EXPECT_EQ(vekGetErrStatus(), -5);
    EXPECT_TRUE(before == bytesOf(d));
    // Two products in a cell stay within 64 bits, and the call runs.
    const int two[] = {INT_MAX, 0, 0, INT_MAX};
    VekConvKernel* z = vekCreateConvKernel(2, 2, 0, 0, two, 62);
    vekSetErrStatus(0);
    vekConvolveSep2D(s, d, z, y);
    EXPECT_EQ(vekGetErrStatus(), 0);
    release({s, d});
    for (VekConvKernel* k : {x, y, z}) vekDeleteConvKernel(k);
}

// Separable kernels whose combined weights fit 64 bits though a cell's
// running sum passes them on the way: the call runs and gives the 2-D
// convolution with the combined weights.  Those weights do not fit a
// kernel's ints, so the 2-D convolution is summed here in 128 bits; the
// row of small kernels checks that sum against vekConvolve2D.
struct SepCombinedCase {
    const char* what;
    std::vector<int> x, y;
    int shift;   // each kernel's
};

void PrintTo(const SepCombinedCase& c, std::ostream* os) { *os << c.what; }

class SepCombined : public VekTest, public ::testing::WithParamInterface<SepCombinedCase> {};

TEST_P(SepCombined, EqualsTheConvolutionWithTheCombinedWeights)
{
    const SepCombinedCase& c = GetParam();
    // Two row kernels of three columns anchored at their middles: one row
    // of five combined weights anchored at the middle.
    std::vector<__int128> k(5, 0);
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) k[(size_t)(i + j)] += (__int128)c.x[(size_t)i] * c.y[(size_t)j];
    VekImage* s = image(1, S32, 12, 1);
    VekImage* d = image(1, S32, 8, 1);
    const int v[12] = {5, -7, 1 << 20, -(1 << 20), 3, INT_MAX, INT_MIN, 12345, -99, 0, 1, -1};
    for (int x = 0; x < 12; x++) put(s, x, 0, 0, v[x]);
    s->roi = vekCreateROI(0, 2, 0, 8, 1);
    VekConvKernel* kx = vekCreateConvKernel(3, 1, 1, 0, c.x.data(), c.shift);
    VekConvKernel* ky = vekCreateConvKernel(3, 1, 1, 0, c.y.data(), c.shift);
    vekConvolveSep2D(s, d, kx, ky);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int x = 0; x < 8; x++) {
        __int128 sum = 0;
        for (int j = 0; j < 5; j++) sum += k[(size_t)j] * v[x + j];
        sum >>= 2 * c.shift;
        const double want = sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : (double)(int64_t)sum;
        EXPECT_EQ(get(d, x, 0), want) << "x " << x;
    }
    bool fits = true;
    for (__int128 w : k) fits = fits && w >= INT_MIN && w <= INT_MAX;
    if (fits) {
        std::vector<int> w(k.begin(), k.end());
        VekConvKernel* k2 = vekCreateConvKernel(5, 1, 2, 0, w.data(), 2 * c.shift);
        VekImage* d2 = image(1, S32, 8, 1);
        vekConvolve2D(s, d2, &k2, 1, VEK_SUM);
        EXPECT_EQ(values(d2), values(d));
        vekDeleteConvKernel(k2);
        release({d2});
    }
    release({s, d});
    for (VekConvKernel* q : {kx, ky}) vekDeleteConvKernel(q);
}

INSTANTIATE_TEST_SUITE_P(Filters, SepCombined, ::testing::Values(
    SepCombinedCase{"small weights", {1, -2, 3}, {4, 5, -6}, 1},
    SepCombinedCase{"INT_MIN INT_MIN -INT_MAX then INT_MAX INT_MIN INT_MIN",
                {INT_MIN, INT_MIN, -INT_MAX}, {INT_MAX, INT_MIN, INT_MIN}, 31},
    SepCombinedCase{"INT_MAX INT_MIN INT_MIN then INT_MIN INT_MIN -INT_MAX",
                {INT_MAX, INT_MIN, INT_MIN}, {INT_MIN, INT_MIN, -INT_MAX}, 31}));

// The shift is read from the kernel record at each call.
TEST_F(VekTest, Conv2DReadsTheShiftAtTheCall)
{
    const int v[] = {1};
    VekConvKernel* k = vekCreateConvKernel(1, 1, 0, 0, v, 2);
    VekImage* s = square(S16, 0, 40, {});
    VekImage* d = image(1, S16, 5, 5);
    vekConvolve2D(s, d, &k, 1, VEK_SUM);
    EXPECT_EQ(get(d, 2, 2), 10);
    k->nShiftR = 0;
    vekConvolve2D(s, d, &k, 1, VEK_SUM);
    EXPECT_EQ(get(d, 2, 2), 40);
    EXPECT_EQ(vekGetErrStatus(), 0);
    release({s, d});
    vekDeleteConvKernel(k);
}

// The separable float convolution equals the 2-D one with the product
// kernel (weights of few bits, so both sums are exact).
TEST_F(VekTest, SepFPEqualsConv2DFP)
{
    const float x[] = {0.5f, 0.25f, 0.25f}, y[] = {1.0f, 2.0f};
    float prod[6];
    for (int r = 0; r < 2; r++)
        for (int c = 0; c < 3; c++) prod[r * 3 + c] = y[r] * x[c];
    VekConvKernelFP* kx = vekCreateConvKernelFP(3, 1, 1, 0, x);
    VekConvKernelFP* ky = vekCreateConvKernelFP(1, 2, 0, 1, y);
    VekConvKernelFP* k2 = vekCreateConvKernelFP(3, 2, 1, 1, prod);
    VekImage* s = image(3, 0, F32, L, TL, 8, 16, 16);
    VekImage* a = image(3, 0, F32, L, TL, 8, 16, 16);
    VekImage* b = image(3, 0, F32, L, TL, 8, 16, 16);
    fill(s);
    vekSetBorderMode(s, VEK_BORDER_REFLECT, VEK_SIDE_ALL, 0);
    vekConvolveSep2DFP(s, a, kx, ky);
    vekConvolve2DFP(s, b, &k2, 1, VEK_SUM);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(values(a), values(b));
    VekImage* zero = image(3, 0, F32, L, TL, 8, 16, 16);
    EXPECT_NE(values(a), values(zero));
    release({s, a, b, zero});
    vekDeleteConvKernelFP(kx);
    vekDeleteConvKernelFP(ky);
    vekDeleteConvKernelFP(k2);
}

struct ConvRefusedCase {
    const char* what;
    std::function<void(VekImage* s, VekImage* d, VekConvKernel** k, VekConvKernelFP** kf)> call;
    int depth = U8;
};

void PrintTo(const ConvRefusedCase& c, std::ostream* os) { *os << c.what; }

class Conv2DRefused : public VekTest, public ::testing::WithParamInterface<ConvRefusedCase> {};

// Bad argument, nothing written.
TEST_P(Conv2DRefused, BadArgument)
{
    const ConvRefusedCase& c = GetParam();
    const int v[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    const float vf[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    VekConvKernel* k[2] = {vekCreateConvKernel(3, 3, 1, 1, v, 2),
                           vekCreateConvKernel(3, 3, 1, 1, v, 2)};
    VekConvKernelFP* kf[2] = {vekCreateConvKernelFP(3, 3, 1, 1, vf),
                              vekCreateConvKernelFP(3, 3, 1, 1, vf)};
    VekImage* s = image(3, 0, c.depth, L, TL, 8, 16, 16);
    VekImage* d = image(3, 0, c.depth, L, TL, 8, 16, 16);
    fill(s);
    std::vector<double> before = values(d);
    c.call(s, d, k, kf);
    EXPECT_EQ(vekGetErrStatus(), -5);
    EXPECT_EQ(values(d), before);
    release({s, d});
    for (int i = 0; i < 2; i++) {
        vekDeleteConvKernel(k[i]);
        vekDeleteConvKernelFP(kf[i]);
    }
}

using KA = VekConvKernel**;
using KF = VekConvKernelFP**;

INSTANTIATE_TEST_SUITE_P(
    vekFilter, Conv2DRefused,
    ::testing::Values(
        ConvRefusedCase{"no kernel array", [](I s, I d, KA, KF) { vekConvolve2D(s, d, nullptr, 2, 0); }},
        ConvRefusedCase{"first kernel NULL",
                        [](I s, I d, KA k, KF) {
                            VekConvKernel* a[2] = {nullptr, k[1]};
                            vekConvolve2D(s, d, a, 2, 0);
                        }},
        ConvRefusedCase{"second kernel NULL",
                        [](I s, I d, KA k, KF) {
                            VekConvKernel* a[2] = {k[0], nullptr};
                            vekConvolve2D(s, d, a, 2, 0);
                        }},
        ConvRefusedCase{"zero kernels", [](I s, I d, KA k, KF) { vekConvolve2D(s, d, k, 0, 0); }},
        ConvRefusedCase{"combine 5", [](I s, I d, KA k, KF) { vekConvolve2D(s, d, k, 2, 5); }},
        ConvRefusedCase{"combine -1", [](I s, I d, KA k, KF) { vekConvolve2D(s, d, k, 2, -1); }},
        ConvRefusedCase{"integer kernels on 32f",
                        [](I s, I d, KA k, KF) { vekConvolve2D(s, d, k, 1, 0); }, F32},
        ConvRefusedCase{"FP no kernel array",
                        [](I s, I d, KA, KF) { vekConvolve2DFP(s, d, nullptr, 2, 0); }, F32},
        ConvRefusedCase{"FP second kernel NULL",
                        [](I s, I d, KA, KF k) {
                            VekConvKernelFP* a[2] = {k[0], nullptr};
                            vekConvolve2DFP(s, d, a, 2, 0);
                        },
                        F32},
        ConvRefusedCase{"FP zero kernels", [](I s, I d, KA, KF k) { vekConvolve2DFP(s, d, k, 0, 0); },
                        F32},
        ConvRefusedCase{"FP combine 5", [](I s, I d, KA, KF k) { vekConvolve2DFP(s, d, k, 2, 5); },
                        F32},
        ConvRefusedCase{"FP on 8u", [](I s, I d, KA, KF k) { vekConvolve2DFP(s, d, k, 1, 0); }},
        ConvRefusedCase{"kernel of no columns",
                        [](I s, I d, KA k, KF) {
                            k[0]->nCols = 0;
                            vekConvolve2D(s, d, k, 1, 0);
                            k[0]->nCols = 3;
                        }},
        ConvRefusedCase{"FP from 32f into 8u",
                        [](I, I d, KA, KF k) {
                            VekImage* f = image(3, 0, F32, L, TL, 8, 16, 16);
                            fill(f);
                            vekConvolve2DFP(f, d, k, 1, 0);
                            const int status = vekGetErrStatus();
                            release({f});
                            vekSetErrStatus(status);
                        }},
        ConvRefusedCase{"sep FP on 8u",
                        [](I s, I d, KA, KF k) { vekConvolveSep2DFP(s, d, k[0], k[1]); }},
        ConvRefusedCase{"sep FP no kernels",
                        [](I s, I d, KA, KF) { vekConvolveSep2DFP(s, d, nullptr, nullptr); },
                        F32},
        ConvRefusedCase{"sep FP no xKernel beside a square yKernel",
                        [](I s, I d, KA, KF k) { vekConvolveSep2DFP(s, d, nullptr, k[1]); },
                        F32}));

// ---- Blur by running sums ------------------------------------------------------------

struct BlurSumsCase {
    const char* what;
    int depth, nChannels, order;
    int nCols, nRows, anchorX, anchorY;
    int roi[5];          // coi, x, y, width, height on both images; width 0: no ROI
    bool tiledSource;    // the source in 8 x 8 tiles, so the run is cut in pieces
    bool masked;         // a destination mask that clears every fourth pixel
    bool infinity;       // 32f: one source pixel +inf
};

void PrintTo(const BlurSumsCase& c, std::ostream* os) { *os << c.what; }

class BlurSums : public VekTest, public ::testing::WithParamInterface<BlurSumsCase> {};

// Element (x, y, c) of a source: values that differ widely from place to
// place, within the depth.
double scattered(int depth, int x, int y, int c)
{
    uint32_t k = (uint32_t)(x * 73856093u) ^ (uint32_t)(y * 19349663u) ^ (uint32_t)(c * 83492791u);
    k = k * 2654435761u >> 8;
    switch (depth) {
    case U8: return k % 256;
    case S16: return (double)(k % 65536) - 32768;
    case S32: return (double)(k % 2000000001u) - 1e9;
    }
    return (double)(k % 100000) / 8 - 5000;
}

// Every written element is the window's mean as a direct sum gives it (0
// outside the image, the default constant border), unwritten elements keep
// 7, and the walk takes every span after the first row from the last.
TEST_P(BlurSums, MeanOfTheWholeWindow)
{
    const BlurSumsCase& c = GetParam();
    const int W = 23, H = 19;
    VekImage* s = image(c.nChannels, 0, c.depth, c.order, TL, 4, W, H);
    VekImage* d = image(c.nChannels, 0, c.depth, c.order, TL, 4, W, H);
    for (int ch = 0; ch < c.nChannels; ch++)
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                put(s, x, y, ch, scattered(c.depth, x, y, ch));
                put(d, x, y, ch, 7);
            }
    const int infX = 11, infY = 9;
    if (c.infinity) put(s, infX, infY, 0, std::numeric_limits<double>::infinity());
    VekROI* sr = nullptr;
    VekROI* dr = nullptr;
    int rx = 0, ry = 0, rw = W, rh = H;
    if (c.roi[3]) {
        rx = c.roi[1], ry = c.roi[2], rw = c.roi[3], rh = c.roi[4];
        sr = vekCreateROI(c.roi[0], rx, ry, rw, rh);
        dr = vekCreateROI(c.roi[0], rx, ry, rw, rh);
        s->roi = sr;
        d->roi = dr;
    }
    VekImage* mask = nullptr;
    auto selected = [&](int x, int y) { return !c.masked || (x * 3 + y) % 4 != 0; };
    if (c.masked) {
        mask = image(1, U1, rw, rh);
        for (int y = 0; y < rh; y++)
            for (int x = 0; x < rw; x++) put(mask, x, y, 0, selected(x, y));
        d->maskROI = mask;
    }
    {
        std::unique_ptr<TileStore> store;
        const VekImage* src = s;
        if (c.tiledSource) {
            store.reset(new TileStore(s, 8, 8));
            store->tiled()->roi = sr;
            src = store->tiled();
        }
        vekBlur(src, d, c.nCols, c.nRows, c.anchorX, c.anchorY);
        if (store) store->tiled()->roi = nullptr;
    }
    EXPECT_EQ(vekGetErrStatus(), 0);

    const int area = c.nCols * c.nRows;
    int wrong = 0;
    for (int ch = 0; ch < c.nChannels && wrong < 3; ch++) {
        const bool walked = c.roi[0] == 0 || c.roi[0] == ch + 1;
        for (int y = 0; y < H && wrong < 3; y++)
            for (int x = 0; x < W && wrong < 3; x++) {
                const int ox = x - rx, oy = y - ry;
                const bool inRun = ox >= 0 && oy >= 0 && ox < rw && oy < rh;
                double want = 7;
                if (walked && inRun && selected(ox, oy)) {
                    double sum = 0;
                    bool inf = false;
                    for (int i = y - (c.nRows - 1 - c.anchorY); i <= y + c.anchorY; i++)
                        for (int j = x - (c.nCols - 1 - c.anchorX); j <= x + c.anchorX; j++) {
                            if (i < 0 || j < 0 || i >= H || j >= W) continue;
                            if (c.infinity && j == infX && i == infY && ch == 0) inf = true;
                            else sum += scattered(c.depth, j, i, ch);
                        }
                    if (inf) want = std::numeric_limits<double>::infinity();
                    else if (c.depth == F32) want = (float)(sum / area);
                    else want = std::trunc(sum / area);
                }
                const double got = get(d, x, y, ch);
                const bool same = c.depth == F32 && std::isfinite(want)
                                      ? std::fabs(got - want) <= 1e-5 * (1 + std::fabs(want))
                                      : got == want;
                if (!same) {
                    ADD_FAILURE() << "at (" << x << ", " << y << ") channel " << ch << ": got "
                                  << got << ", want " << want;
                    wrong++;
                }
            }
    }
    s->roi = d->roi = nullptr;
    d->maskROI = nullptr;
    if (sr) vekDeleteROI(sr);
    if (dr) vekDeleteROI(dr);
    release({s, d, mask});
}

INSTANTIATE_TEST_SUITE_P(
    vekFilter, BlurSums,
    ::testing::Values(
        BlurSumsCase{"8u 5 x 3 centred", U8, 1, P, 5, 3, 2, 1, {0, 0, 0, 0, 0}, false, false, false},
        BlurSumsCase{"8u window wider and taller than the image", U8, 1, P, 31, 27, 20, 3,
                     {0, 0, 0, 0, 0}, false, false, false},
        BlurSumsCase{"8u one row, 40 columns", U8, 3, P, 40, 1, 39, 0, {0, 0, 0, 0, 0}, false,
                     false, false},
        BlurSumsCase{"16s one column, 40 rows", S16, 3, L, 1, 40, 0, 0, {0, 0, 0, 0, 0}, false,
                     false, false},
        BlurSumsCase{"32s large values, 17 x 11", S32, 1, P, 17, 11, 0, 10, {0, 0, 0, 0, 0},
                     false, false, false},
        BlurSumsCase{"8u ROI and COI 2 of three, plane order", U8, 3, L, 9, 7, 4, 3,
                     {2, 3, 2, 15, 13}, false, false, false},
        BlurSumsCase{"8u tiled source, 13 x 9", U8, 3, P, 13, 9, 6, 4, {0, 0, 0, 0, 0}, true,
                     false, false},
        BlurSumsCase{"16s tiled source with a ROI", S16, 1, L, 7, 21, 3, 20, {0, 2, 3, 19, 14},
                     true, false, false},
        BlurSumsCase{"8u under a destination mask", U8, 1, P, 11, 5, 5, 2, {0, 0, 0, 0, 0},
                     false, true, false},
        BlurSumsCase{"32f 9 x 9", F32, 3, P, 9, 9, 4, 4, {0, 0, 0, 0, 0}, false, false, false},
        BlurSumsCase{"32f: an infinity spoils only its own windows", F32, 1, P, 5, 7, 2, 3,
                     {0, 0, 0, 0, 0}, false, false, true}));

} // namespace

}  // namespace vek_filter_test
