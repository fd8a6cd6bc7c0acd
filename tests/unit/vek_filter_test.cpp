// The neighbourhood filters: each fixed filter against hand-computed sums
// (truncation toward zero, saturation, 1u at exactly half), the blur's
// window and mean, the separable convolution's one shift and absent
// kernels, the elements each filter writes, in-place and tiled calls, and
// the calls the library refuses.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <vector>

#include "vek_testimg.h"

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

} // namespace
