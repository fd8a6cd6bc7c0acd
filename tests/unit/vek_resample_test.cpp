// Decimation, resizing and zooming: the resize's and the zoom's
// corner-to-corner positions, what they leave alone, decimation against the
// suite's reference resize element for element, ROIs that reach past their
// image, tiles, and the refused calls.
#include "vek_testimg.h"
#include "cm_ref.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace vek_resample_test {

namespace {

using namespace testimg;

class Resample : public VekTest {};

// ---- Resize: positions ------------------------------------------------------------

struct RampCase {
    const char* name;
    int depth;
    std::vector<double> src;
    int xDst, xSrc, interp;
    std::vector<double> expected;
};

void PrintTo(const RampCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " xDst " << k.xDst << " xSrc " << k.xSrc
        << " interp " << k.interp;
}

class ResizeRamp : public Resample, public ::testing::WithParamInterface<RampCase> {};

// A one-row ramp resized across: output column X reads X * (w - 1) / (n - 1).
TEST_P(ResizeRamp, MapsCornerToCorner)
{
    const RampCase& k = GetParam();
    const int w = (int)k.src.size(), n = (int)k.expected.size();
    VekImage* src = image(1, k.depth, w, 1);
    VekImage* dst = image(1, k.depth, n + 2, 1);
    for (int x = 0; x < w; x++) put(src, x, 0, 0, k.src[x]);
    for (int x = 0; x < n + 2; x++) put(dst, x, 0, 0, 7);
    vekResize(src, dst, k.xDst, k.xSrc, 1, 1, k.interp);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int x = 0; x < n; x++) EXPECT_EQ(k.expected[x], get(dst, x, 0)) << "column " << x;
    // Columns past the n outputs keep their values.
    EXPECT_EQ(7, get(dst, n, 0));
    EXPECT_EQ(7, get(dst, n + 1, 0));
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Resize, ResizeRamp,
    ::testing::Values(
        RampCase{"up_nearest", U8, {0, 30, 60, 90}, 7, 4, VEK_INTER_NN, {0, 30, 30, 60, 60, 90, 90}},
        RampCase{"up_linear", U8, {0, 30, 60, 90}, 7, 4, VEK_INTER_LINEAR, {0, 15, 30, 45, 60, 75, 90}},
        RampCase{"down_nearest", U8, {0, 10, 20, 30, 40, 50, 60}, 4, 7, VEK_INTER_NN, {0, 20, 40, 60}},
        RampCase{"down_linear", U8, {0, 10, 20, 30, 40, 50, 60}, 4, 7, VEK_INTER_LINEAR, {0, 20, 40, 60}},
        // Integers round half up; 32f keeps the fraction and is not clamped to [0, 1].
        RampCase{"up_linear_odd", U8, {0, 31, 60, 91}, 7, 4, VEK_INTER_LINEAR, {0, 16, 31, 46, 60, 76, 91}},
        RampCase{"up_linear_32f", F32, {1, 32, 60, 255}, 7, 4, VEK_INTER_LINEAR, {1, 16.5, 32, 46, 60, 157.5, 255}},
        // One output reads the ROI's first column.
        RampCase{"one_output", U8, {40, 80, 120, 160, 200}, 1, 5, VEK_INTER_NN, {40}}),
    [](const ::testing::TestParamInfo<RampCase>& i) { return std::string(i.param.name); });

// Super-sampling averages each output's footprint, so a uniform source
// keeps its value at every depth, and an output that spans the whole
// source along an axis (one column or one row) averages all of it: column
// or row 0 at 200 and the rest at 10 over 8 elements give 270 / 8 = 33.75,
// 34 once rounded.
struct SuperCase {
    const char* name;
    int depth, w, h, xDst, xSrc, yDst, ySrc;
    double ground, first;  // every element, and column 0 (or row 0) over it
    bool firstRow;         // first holds row 0 in place of column 0
    double expected;       // at every output element
};

void PrintTo(const SuperCase& k, std::ostream* os) { *os << k.name; }

class ResizeSuper : public Resample, public ::testing::WithParamInterface<SuperCase> {};

TEST_P(ResizeSuper, AveragesTheFootprint)
{
    const SuperCase& k = GetParam();
    const int nx = k.w * k.xDst / k.xSrc, ny = k.h * k.yDst / k.ySrc;
    VekImage* src = image(1, k.depth, k.w, k.h);
    VekImage* dst = image(1, k.depth, nx, ny);
    for (int y = 0; y < k.h; y++)
        for (int x = 0; x < k.w; x++)
            put(src, x, y, 0, (k.firstRow ? y : x) == 0 ? k.first : k.ground);
    vekResize(src, dst, k.xDst, k.xSrc, k.yDst, k.ySrc, VEK_INTER_SUPER_SAMPLING);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < ny; y++)
        for (int x = 0; x < nx; x++) ASSERT_EQ(k.expected, get(dst, x, y)) << x << "," << y;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Resize, ResizeSuper,
    ::testing::Values(SuperCase{"uniform_8u_64_to_32", U8, 64, 64, 1, 2, 1, 2, 41, 41, false, 41},
                      SuperCase{"uniform_16u_64_to_32", U16, 64, 64, 1, 2, 1, 2, 1, 1, false, 1},
                      SuperCase{"uniform_32f_24_to_9", F32, 24, 24, 3, 8, 3, 8, 0.5, 0.5, false, 0.5},
                      SuperCase{"one_output_column_0", U8, 8, 8, 1, 8, 1, 8, 10, 200, false, 34},
                      SuperCase{"one_output_row_0", U8, 8, 8, 1, 8, 1, 8, 10, 200, true, 34},
                      SuperCase{"one_column_wide", U8, 8, 8, 1, 8, 1, 1, 10, 200, false, 34},
                      SuperCase{"one_row_high", U8, 8, 8, 1, 1, 1, 8, 10, 200, true, 34}),
    [](const ::testing::TestParamInfo<SuperCase>& i) { return std::string(i.param.name); });

// 1u cubic results are clamped to [0, 1] before rounding: an all-ones image
// shrunk by half stays all ones.
TEST_F(Resample, CubicOfBitsKeepsOnes)
{
    for (bool decimate : {true, false}) {
        VekImage* src = image(1, U1, 16, 16);
        VekImage* dst = image(1, U1, 8, 8);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) put(src, x, y, 0, 1);
        if (decimate)
            vekDecimate(src, dst, 1, 2, 1, 2, VEK_INTER_CUBIC);
        else
            vekResize(src, dst, 1, 2, 1, 2, VEK_INTER_CUBIC);
        EXPECT_EQ(0, vekGetErrStatus());
        for (int y = 0; y < 8; y++)
            for (int x = 0; x < 8; x++)
                ASSERT_EQ(1, get(dst, x, y)) << (decimate ? "decimate" : "resize") << " at " << x << "," << y;
        release({src, dst});
    }
}

// Linear resizing against the exact bilinear value of whole-number weights:
// output (X, Y) reads position (X (w - 1) / (nx - 1), Y (h - 1) / (ny - 1)),
// and the integer result is that value + 0.5 truncated, exact halves
// included.
struct HalfCase {
    const char* name;
    int depth, w, h, xDst, xSrc, yDst, ySrc;
};

void PrintTo(const HalfCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " w " << k.w << " h " << k.h << " xDst "
        << k.xDst << " xSrc " << k.xSrc << " yDst " << k.yDst << " ySrc " << k.ySrc;
}

class ResizeHalves : public Resample, public ::testing::WithParamInterface<HalfCase> {};

TEST_P(ResizeHalves, LinearEqualsTheExactBilinearValue)
{
    const HalfCase& k = GetParam();
    const int nx = k.w * k.xDst / k.xSrc, ny = k.h * k.yDst / k.ySrc;
    VekImage* src = image(1, k.depth, k.w, k.h);
    VekImage* dst = image(1, k.depth, nx, ny);
    const int64_t top = k.depth == U8 ? 256 : 65536;
    const int64_t dx = nx - 1, dy = ny - 1;
    std::vector<int64_t> v((size_t)k.w * k.h);
    uint32_t state = 777;
    // Random sources, enough of them that many outputs land on halves.
    for (int fill = 0; fill < 40; fill++) {
        for (size_t i = 0; i < v.size(); i++) {
            state = state * 1103515245u + 12345u;
            v[i] = (int64_t)((state >> 8) % top);
            put(src, (int)(i % k.w), (int)(i / k.w), 0, (double)v[i]);
        }
        vekResize(src, dst, k.xDst, k.xSrc, k.yDst, k.ySrc, VEK_INTER_LINEAR);
        ASSERT_EQ(0, vekGetErrStatus());
        auto at = [&](int64_t x, int64_t y) {
            return v[(size_t)(std::min<int64_t>(y, k.h - 1) * k.w + std::min<int64_t>(x, k.w - 1))];
        };
        for (int Y = 0; Y < ny; Y++)
            for (int X = 0; X < nx; X++) {
                const int64_t i = X * (k.w - 1) / dx, px = X * (k.w - 1) % dx;
                const int64_t j = Y * (k.h - 1) / dy, py = Y * (k.h - 1) % dy;
                const int64_t num = (dx - px) * (dy - py) * at(i, j) + px * (dy - py) * at(i + 1, j)
                                    + (dx - px) * py * at(i, j + 1) + px * py * at(i + 1, j + 1);
                const int64_t want = (2 * num + dx * dy) / (2 * dx * dy);
                ASSERT_EQ((double)want, get(dst, X, Y)) << "fill " << fill << " x " << X << " y " << Y;
            }
    }
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Resize, ResizeHalves,
    ::testing::Values(HalfCase{"u8_4x6_by_2_and_5_2", U8, 4, 6, 2, 1, 5, 2},
                      HalfCase{"u8_9x5_by_3_2_and_3", U8, 9, 5, 3, 2, 3, 1},
                      HalfCase{"u16_6x7_by_7_3_and_2", U16, 6, 7, 7, 3, 2, 1},
                      HalfCase{"u8_12x10_down_2_3", U8, 12, 10, 2, 3, 2, 3}),
    [](const ::testing::TestParamInfo<HalfCase>& i) { return std::string(i.param.name); });

// With four channels the alpha channel keeps its values; outside the
// destination ROI nothing changes; a ROI narrower than the cubic window
// repeats its edge.
TEST_F(Resample, ResizeWritesOnlyTheRoiAndNotTheAlphaChannel)
{
    for (int order : {P, L}) {
        VekImage* src = image(4, 4, U8, order, TL, 4, 12, 10);
        VekImage* dst = image(4, 4, U8, order, TL, 4, 20, 16);
        fill(src);
        for (int c = 0; c < 4; c++)
            for (int y = 0; y < 16; y++)
                for (int x = 0; x < 20; x++) put(dst, x, y, c, 1);
        src->roi = vekCreateROI(0, 3, 2, 2, 3);      // narrower than the cubic window
        dst->roi = vekCreateROI(0, 5, 4, 6, 7);
        vekResize(src, dst, 3, 1, 2, 1, VEK_INTER_CUBIC);   // n = 6 across, 6 down
        EXPECT_EQ(0, vekGetErrStatus());
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 20; x++) {
                bool in = x >= 5 && x < 11 && y >= 4 && y < 10;
                EXPECT_EQ(1, get(dst, x, y, 3)) << x << "," << y;
                for (int c = 0; c < 3; c++) {
                    if (!in) {
                        EXPECT_EQ(1, get(dst, x, y, c)) << x << "," << y << "," << c;
                        continue;
                    }
                    // Inside, every value lies between the ROI's extremes.
                    double lo = 255, hi = 0;
                    for (int sy = 2; sy < 5; sy++)
                        for (int sx = 3; sx < 5; sx++) {
                            lo = std::min(lo, get(src, sx, sy, c));
                            hi = std::max(hi, get(src, sx, sy, c));
                        }
                    EXPECT_GE(get(dst, x, y, c), lo - 40);
                    EXPECT_LE(get(dst, x, y, c), hi + 40);
                }
            }
        release({src, dst});
    }
}

TEST_F(Resample, ResizeOfNoOutputWritesNothing)
{
    VekImage* src = image(1, U8, 12, 12);
    VekImage* dst = image(1, U8, 6, 6);
    fill(src);
    src->roi = vekCreateROI(0, 0, 0, 5, 12);   // 5 * 1 / 10 = 0 columns
    vekResize(src, dst, 1, 10, 1, 1, VEK_INTER_LINEAR);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 6; x++) EXPECT_EQ(0, get(dst, x, y));
    release({src, dst});
}

// Enlarging past the destination (or its ROI) fills it and is cut there,
// never refused; 16U and 1U (nearest whatever the interpolation) follow
// the same mapping.
struct CutCase {
    const char* name;
    int depth, interp;
    int roi;          // destination ROI (2, 1, 5, 4) or none
};

void PrintTo(const CutCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " interp " << k.interp << " roi " << k.roi;
}

class ResizeCut : public Resample, public ::testing::WithParamInterface<CutCase> {};

TEST_P(ResizeCut, EnlargedOutputIsCutToTheDestination)
{
    const CutCase& k = GetParam();
    VekImage* src = image(1, k.depth, 4, 4);
    VekImage* dst = image(1, k.depth, 8, 6);
    const double hi = k.depth == U1 ? 1 : k.depth == U16 ? 60000 : 200;
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) put(src, x, y, 0, k.depth == U1 ? (x + y) % 2 : hi * x / 3);
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) put(dst, x, y, 0, k.depth == U1 ? 1 : 9);
    if (k.roi) dst->roi = vekCreateROI(0, 2, 1, 5, 4);
    const int x0 = k.roi ? 2 : 0, y0 = k.roi ? 1 : 0, w = k.roi ? 5 : 8, h = k.roi ? 4 : 6;
    vekResize(src, dst, 10, 1, 10, 1, k.interp);   // n = 40: far past either
    EXPECT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < 6; y++)
        for (int x = 0; x < 8; x++) {
            const bool in = x >= x0 && x < x0 + w && y >= y0 && y < y0 + h;
            // Output column X of 40 reads X * 3 / 39: the cut part holds
            // the first source columns; 1U takes the nearest.
            const double pos = (x - x0) * 3.0 / 39.0, posY = (y - y0) * 3.0 / 39.0;
            double want = k.depth == U1 ? ((int)(pos + 0.5) + (int)(posY + 0.5)) % 2
                                        : k.interp == VEK_INTER_NN ? hi * (int)(pos + 0.5) / 3
                                                                   : hi * pos / 3;
            if (!in) want = k.depth == U1 ? 1 : 9;
            EXPECT_NEAR(want, get(dst, x, y), k.depth == U1 ? 0 : 1.0) << x << "," << y;
        }
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Resize, ResizeCut,
    ::testing::Values(CutCase{"nearest8u", U8, VEK_INTER_NN, 0},
                      CutCase{"linear8u_roi", U8, VEK_INTER_LINEAR, 1},
                      CutCase{"linear16u", U16, VEK_INTER_LINEAR, 0},
                      CutCase{"nearest16u_roi", U16, VEK_INTER_NN, 1},
                      CutCase{"cubic1u_is_nearest", U1, VEK_INTER_CUBIC, 1}),
    [](const ::testing::TestParamInfo<CutCase>& i) { return std::string(i.param.name); });

// A fraction whose output count n = w * xDst / xSrc passes what an int
// holds: 4 columns by 2^30 + 1 give n = 2^32 + 4.  The destination takes
// the first 4 of those outputs, which all lie within a billionth of a column
// of the source's first column, so every kernel gives that column's value.
TEST_F(Resample, ResizeOfMoreOutputsThanAnIntCountsTakesTheFirst)
{
    for (int interp : {VEK_INTER_NN, VEK_INTER_LINEAR, VEK_INTER_CUBIC}) {
        VekImage* src = image(1, U8, 4, 2);
        VekImage* dst = image(1, U8, 4, 2);
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 4; x++) put(src, x, y, 0, 10 + 10 * x);
        vekResize(src, dst, (1 << 30) + 1, 1, 1, 1, interp);
        EXPECT_EQ(0, vekGetErrStatus()) << "interpolation " << interp;
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 4; x++)
                EXPECT_EQ(10, get(dst, x, y)) << "interpolation " << interp << " at " << x << "," << y;
        release({src, dst});
    }
}

// A source ROI one column wide (or one row high) inside a larger image:
// every output across reads that column, position X * 0 / (n - 1), and its
// neighbours, which hold another value, are never read. Down the column the
// usual corner-to-corner rule holds: position Y * (h - 1) / (m - 1), the
// nearest sample rounded half up, linear between the two samples around it;
// by 1 every kernel reads its own sample. The column is a ramp per channel,
// so linear values are exact.
struct LineCase {
    std::string name;
    bool column;          // a one-column ROI; else a one-row ROI
    int interp, depth, order, channels;
    int alongDst, alongSrc;   // the fraction along the line
};

void PrintTo(const LineCase& k, std::ostream* os) { *os << k.name; }

class ResizeLine : public Resample, public ::testing::WithParamInterface<LineCase> {};

TEST_P(ResizeLine, EveryOutputAcrossReadsTheOneLine)
{
    const LineCase& k = GetParam();
    const int len = 4, across = 3, off = 2;   // the line: 4 long, at 2 in an image 5 across
    auto ramp = [](int i, int c) { return 30.0 * i + 5 * c; };
    const int sw = k.column ? 5 : len, sh = k.column ? len : 5;
    VekImage* src = image(k.channels, 0, k.depth, k.order, TL, 4, sw, sh);
    VekImage* dst = image(k.channels, 0, k.depth, k.order, TL, 4, 9, 9);
    for (int c = 0; c < k.channels; c++) {
        for (int y = 0; y < sh; y++)
            for (int x = 0; x < sw; x++) {
                const bool on = (k.column ? x : y) == off;
                put(src, x, y, c, on ? ramp(k.column ? y : x, c) : 250);
            }
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 9; x++) put(dst, x, y, c, 7);
    }
    src->roi = k.column ? vekCreateROI(0, off, 0, 1, len) : vekCreateROI(0, 0, off, len, 1);
    if (k.column) vekResize(src, dst, across, 1, k.alongDst, k.alongSrc, k.interp);
    else vekResize(src, dst, k.alongDst, k.alongSrc, across, 1, k.interp);
    EXPECT_EQ(0, vekGetErrStatus());

    const int m = len * k.alongDst / k.alongSrc;
    for (int c = 0; c < k.channels; c++)
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 9; x++) {
                const int a = k.column ? x : y, b = k.column ? y : x;   // across, along
                double want = 7;
                if (a < across && b < m) {
                    const double pos = m > 1 ? (double)b * (len - 1) / (m - 1) : 0;
                    const int i = (int)pos;
                    const double f = pos - i;
                    if (k.interp == VEK_INTER_NN) want = ramp(std::min((int)(pos + 0.5), len - 1), c);
                    else want = ramp(i, c) + f * (ramp(std::min(i + 1, len - 1), c) - ramp(i, c));
                    if (k.depth != F32) want = (int)(want + 0.5);
                }
                ASSERT_EQ(want, get(dst, x, y, c)) << "x " << x << " y " << y << " channel " << c;
            }
    release({src, dst});
}

std::vector<LineCase> lineCases()
{
    static const char* const kInterp[] = {"nearest", "linear", "cubic", "super"};
    std::vector<LineCase> cases;
    for (bool column : {true, false})
        for (int layout = 0; layout < 2; layout++)
            for (int interp = VEK_INTER_NN; interp <= VEK_INTER_SUPER_SAMPLING; interp++)
                for (int enlarge = 0; enlarge < 2; enlarge++) {
                    // By 1 along the line at every kernel; enlarged along it
                    // at nearest and linear, whose values the rule above gives.
                    if (enlarge && interp > VEK_INTER_LINEAR) continue;
                    const std::string name = std::string(column ? "column_" : "row_")
                                             + (layout ? "32f_plane_" : "8u_pixel3_")
                                             + kInterp[interp] + (enlarge ? "_along_7_4" : "_along_1");
                    cases.push_back(LineCase{name, column, interp,
                                             layout ? F32 : U8, layout ? L : P, layout ? 1 : 3,
                                             enlarge ? 7 : 1, enlarge ? 4 : 1});
                }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(
    Resize, ResizeLine, ::testing::ValuesIn(lineCases()),
    [](const ::testing::TestParamInfo<LineCase>& i) { return i.param.name; });

// With a channel of interest on both images the channel counts may differ:
// that channel of the source goes into that of the destination alone.
TEST_F(Resample, ResizeChannelOfInterestAcrossChannelCounts)
{
    for (int order : {P, L}) {
        VekImage* src = image(3, U8, 6, 6, order);
        VekImage* dst = image(1, U8, 6, 6, order);
        VekImage* dst4 = image(4, 4, U8, order, TL, 4, 6, 6);
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 6; x++)
                for (int c = 0; c < 3; c++) put(src, x, y, c, 10 * c + x + y);
        src->roi = vekCreateROI(2, 0, 0, 6, 6);
        dst->roi = vekCreateROI(1, 0, 0, 6, 6);
        dst4->roi = vekCreateROI(3, 0, 0, 6, 6);
        vekResize(src, dst, 1, 1, 1, 1, VEK_INTER_LINEAR);
        EXPECT_EQ(0, vekGetErrStatus());
        vekResize(src, dst4, 1, 1, 1, 1, VEK_INTER_NN);
        EXPECT_EQ(0, vekGetErrStatus());
        for (int y = 0; y < 6; y++)
            for (int x = 0; x < 6; x++) {
                EXPECT_EQ(10 + x + y, get(dst, x, y)) << x << "," << y;
                for (int c = 0; c < 4; c++)
                    EXPECT_EQ(c == 2 ? 10 + x + y : 0, get(dst4, x, y, c)) << x << "," << y;
            }
        release({src, dst, dst4});
    }
}

// ---- Decimate against the reference resize ----------------------------------------

struct DecimCase {
    const char* name;
    int depth, channels, order;
    int srcW, dstW;
    int interp;
    int srcRoi[5], dstRoi[5];   // coi, x, y, w, h; w 0: no ROI
};

void PrintTo(const DecimCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " channels " << k.channels << " order "
        << k.order << " srcW " << k.srcW << " dstW " << k.dstW << " interp "
        << k.interp;
}

class DecimateRef : public Resample, public ::testing::WithParamInterface<DecimCase> {};

TEST_P(DecimateRef, EqualsTheReferenceResize)
{
    const DecimCase& k = GetParam();
    int alpha = k.channels == 4 ? 4 : 0;
    VekImage* src = image(k.channels, alpha, k.depth, k.order, BL, 8, k.srcW, k.srcW);
    VekImage* dst = image(k.channels, alpha, k.depth, k.order, BL, 8, k.dstW, k.dstW);
    VekImage* expert = image(k.channels, alpha, k.depth, k.order, BL, 8, k.dstW, k.dstW);
    fill(src);
    // 32f data in [0, 1], as the decimation tests use: the cubic clamp
    // widens to take in a source beyond it.
    if (k.depth == F32)
        for (int c = 0; c < k.channels; c++)
            for (int y = 0; y < k.srcW; y++)
                for (int x = 0; x < k.srcW; x++) put(src, x, y, c, (get(src, x, y, c) + 50) / 100);
    for (VekImage* d : {dst, expert})
        for (int c = 0; c < k.channels; c++)
            for (int y = 0; y < k.dstW; y++)
                for (int x = 0; x < k.dstW; x++) put(d, x, y, c, k.depth == U1 ? 1 : 3);
    if (k.srcRoi[3]) src->roi = vekCreateROI(k.srcRoi[0], k.srcRoi[1], k.srcRoi[2], k.srcRoi[3], k.srcRoi[4]);
    if (k.dstRoi[3]) {
        dst->roi = vekCreateROI(k.dstRoi[0], k.dstRoi[1], k.dstRoi[2], k.dstRoi[3], k.dstRoi[4]);
        expert->roi = vekCreateROI(k.dstRoi[0], k.dstRoi[1], k.dstRoi[2], k.dstRoi[3], k.dstRoi[4]);
    }
    const int xd = k.dstRoi[3] ? k.dstRoi[3] : k.dstW, xs = k.srcRoi[3] ? k.srcRoi[3] : k.srcW;
    vekDecimate(src, dst, xd, xs, xd, xs, k.interp);
    EXPECT_EQ(0, vekGetErrStatus());
    tvekRefResize(src, expert, xd, xs, xd, xs, k.interp);
    int differences = 0;
    for (int c = 0; c < k.channels; c++)
        for (int y = 0; y < k.dstW; y++)
            for (int x = 0; x < k.dstW; x++)
                if (get(dst, x, y, c) != get(expert, x, y, c) && differences++ < 5)
                    ADD_FAILURE() << "at " << x << "," << y << "," << c << ": " << get(dst, x, y, c)
                                  << " expected " << get(expert, x, y, c);
    EXPECT_EQ(0, differences);
    release({src, dst, expert});
}

#define NOROI {0, 0, 0, 0, 0}
INSTANTIATE_TEST_SUITE_P(
    Decimate, DecimateRef,
    ::testing::Values(
        DecimCase{"u8_nn", U8, 1, P, 16, 11, 0, NOROI, NOROI},
        DecimCase{"u8_nn_tie", U8, 1, P, 12, 8, 0, NOROI, NOROI},   // positions k * 1.5
        DecimCase{"u8_linear", U8, 3, P, 16, 11, 1, NOROI, NOROI},
        DecimCase{"u8_cubic", U8, 3, L, 16, 7, 2, NOROI, NOROI},
        DecimCase{"u8_super", U8, 3, P, 16, 7, 3, NOROI, NOROI},
        DecimCase{"u8_super_third", U8, 1, P, 18, 12, 3, NOROI, NOROI},
        DecimCase{"u8_alpha_cubic", U8, 4, P, 16, 9, 2, NOROI, NOROI},
        DecimCase{"u1_nn", U1, 1, P, 16, 11, 0, NOROI, NOROI},
        DecimCase{"u1_super", U1, 1, P, 16, 7, 3, NOROI, NOROI},
        // ROIs reaching past their image, channels of interest that differ.
        DecimCase{"u8_roi_past_linear", U8, 3, P, 20, 14, 1, {2, 6, 5, 16, 16}, {3, 1, 0, 14, 14}},
        DecimCase{"u8_roi_past_cubic", U8, 3, L, 20, 14, 2, {0, 5, 6, 16, 16}, {0, 2, 1, 12, 12}},
        DecimCase{"u8_roi_super", U8, 4, P, 24, 14, 3, {4, 3, 9, 16, 16}, {1, 2, 3, 8, 8}},
        DecimCase{"u1_roi_nn", U1, 1, P, 24, 14, 0, {0, 9, 3, 16, 16}, {0, 3, 5, 12, 12}},
        DecimCase{"u1_roi_super", U1, 1, P, 24, 14, 3, {0, 9, 3, 16, 16}, {0, 3, 5, 12, 12}},
        DecimCase{"f32_cubic", F32, 1, P, 16, 11, 2, NOROI, NOROI},
        DecimCase{"u16_linear", U16, 3, P, 16, 11, 1, NOROI, NOROI}),
    [](const ::testing::TestParamInfo<DecimCase>& i) { return std::string(i.param.name); });
#undef NOROI

// A 32f cubic decimation clamps to the smallest range that holds [0, 1] and
// the source's values: a step of 0 and 1 stays in [0, 1] as the reference
// has it, a step of 0 and 255 stays in [0, 255] and equals the 8u
// decimation of the same values once rounded.
TEST_F(Resample, DecimateCubic32fClampsToTheSourceRange)
{
    for (double top : {1.0, 255.0}) {
        SCOPED_TRACE(top);
        VekImage* src = image(1, F32, 16, 16);
        VekImage* src8 = image(1, U8, 16, 16);
        VekImage* dst = image(1, F32, 7, 7);
        VekImage* dst8 = image(1, U8, 7, 7);
        VekImage* expert = image(1, F32, 7, 7);
        for (int y = 0; y < 16; y++)
            for (int x = 0; x < 16; x++) {
                const double v = ((x / 3 + y / 5) % 2) ? top : 0.0;
                put(src, x, y, 0, v);
                put(src8, x, y, 0, v);
            }
        vekDecimate(src, dst, 7, 16, 7, 16, 2);
        vekDecimate(src8, dst8, 7, 16, 7, 16, 2);
        ASSERT_EQ(0, vekGetErrStatus());
        if (top == 1.0) tvekRefResize(src, expert, 7, 16, 7, 16, 2);
        double hi = 0.0;
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 7; x++) {
                const double v = get(dst, x, y);
                EXPECT_GE(v, 0.0) << x << "," << y;
                EXPECT_LE(v, top) << x << "," << y;
                hi = std::max(hi, v);
                if (top == 1.0)
                    EXPECT_EQ(v, get(expert, x, y)) << x << "," << y;
                else
                    EXPECT_EQ((int)(v + 0.5), (int)get(dst8, x, y)) << x << "," << y;
            }
        EXPECT_GT(hi, top / 2);
        release({src, src8, dst, dst8, expert});
    }
}

// A tiled source and destination give the plain result.
TEST_F(Resample, DecimateOnTilesEqualsPlain)
{
    for (int interp = 0; interp <= 3; interp++) {
        VekImage* src = image(3, 0, U8, L, BL, 8, 40, 40);
        VekImage* plain = image(3, 0, U8, L, BL, 8, 24, 24);
        VekImage* dstPlain = image(3, 0, U8, L, BL, 8, 24, 24);
        fill(src);
        vekDecimate(src, plain, 24, 40, 24, 40, interp);
        {
            TileStore s(src, 16, 8), d(dstPlain, 8, 16);
            vekDecimate(s.tiled(), d.tiled(), 24, 40, 24, 40, interp);
            d.flush();
        }
        EXPECT_EQ(0, vekGetErrStatus());
        for (int c = 0; c < 3; c++)
            for (int y = 0; y < 24; y++)
                for (int x = 0; x < 24; x++)
                    ASSERT_EQ(get(plain, x, y, c), get(dstPlain, x, y, c)) << interp << " at " << x << "," << y;
        release({src, plain, dstPlain});
    }
}

// ---- Refusals -------------------------------------------------------------------------

struct RefusedCase {
    const char* name;
    bool decimate;
    int xDst, xSrc, yDst, ySrc, interp;
    int dstDepth, dstOrder;
};

void PrintTo(const RefusedCase& k, std::ostream* os)
{
    *os << k.name << " decimate " << k.decimate << " xDst " << k.xDst << " xSrc "
        << k.xSrc << " yDst " << k.yDst << " ySrc " << k.ySrc << " interp " << k.interp
        << " dstDepth " << k.dstDepth << " dstOrder " << k.dstOrder;
}

class ResampleRefused : public Resample, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(ResampleRefused, SetsANegativeStatusAndWritesNothing)
{
    const RefusedCase& k = GetParam();
    VekImage* src = image(3, 0, U8, L, TL, 4, 8, 8);
    VekImage* dst = image(3, 0, k.dstDepth, k.dstOrder, TL, 4, 8, 8);
    fill(src);
    if (k.decimate)
        vekDecimate(src, dst, k.xDst, k.xSrc, k.yDst, k.ySrc, k.interp);
    else
        vekResize(src, dst, k.xDst, k.xSrc, k.yDst, k.ySrc, k.interp);
    EXPECT_LT(vekGetErrStatus(), 0);
    for (int y = 0; y < 8; y++) EXPECT_EQ(0, get(dst, 3, y, 1));
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Resample, ResampleRefused,
    ::testing::Values(
        RefusedCase{"decimate_x_above_one", true, 2, 1, 1, 2, 0, U8, L},
        RefusedCase{"decimate_y_above_one", true, 1, 2, 2, 1, 0, U8, L},
        RefusedCase{"decimate_negative", true, -1, 2, 1, 2, 0, U8, L},
        RefusedCase{"decimate_zero_src", true, 1, 0, 1, 2, 0, U8, L},
        RefusedCase{"decimate_interp", true, 1, 2, 1, 2, -1, U8, L},
        RefusedCase{"decimate_depths", true, 1, 2, 1, 2, 2, S8, L},
        RefusedCase{"decimate_orders", true, 1, 2, 1, 2, 2, U8, P},
        RefusedCase{"resize_zero", false, 0, 3, 4, 2, 1, U8, L},
        RefusedCase{"resize_negative", false, 2, 3, 4, -1, 1, U8, L},
        RefusedCase{"resize_interp", false, 2, 3, 4, 2, -1, U8, L},
        RefusedCase{"resize_interp_high", false, 2, 3, 4, 2, 4, U8, L},
        RefusedCase{"resize_depths", false, 2, 3, 4, 2, 1, S8, L},
        RefusedCase{"resize_orders", false, 2, 3, 4, 2, 1, U8, P}),
    [](const ::testing::TestParamInfo<RefusedCase>& i) { return std::string(i.param.name); });

// Depths the functions do not take are refused even when both images agree.
TEST_F(Resample, RefusesSignedDepths)
{
    for (int depth : {S8, S16, S32}) {
        VekImage* src = image(1, depth, 8, 8);
        VekImage* dst = image(1, depth, 4, 4);
        vekDecimate(src, dst, 1, 2, 1, 2, 0);
        EXPECT_LT(vekGetErrStatus(), 0);
        vekSetErrStatus(0);
        vekResize(src, dst, 1, 2, 1, 2, 0);
        EXPECT_LT(vekGetErrStatus(), 0);
        vekSetErrStatus(0);
        release({src, dst});
    }
}

// ---- Zoom ------------------------------------------------------------------------------

class Zoom : public VekTest {};

struct ZoomRampCase {
    const char* name;
    int interp;
    int roiX;       // the ramp's first column in a wider image (-1: the whole image)
    std::vector<double> expected;
};

void PrintTo(const ZoomRampCase& k, std::ostream* os)
{
    *os << k.name << " interp " << k.interp << " roiX " << k.roiX;
}

class ZoomRamp : public Zoom, public ::testing::WithParamInterface<ZoomRampCase> {};

// The ramp 0, 24, ..., 168 zoomed by 25/8: output column X reads
// X * 7 / 24, so linear (and cubic, which keeps a ramp a ramp when its
// neighbourhood stays inside the ROI) gives 7 X; nearest rounds half up
// (column 12 reads 3.5 and takes sample 4).  From a ROI the columns around
// it (250) are never read.
TEST_P(ZoomRamp, ReadsPositionsCornerToCornerFromTheRoi)
{
    const ZoomRampCase& k = GetParam();
    const int w = k.roiX < 0 ? 8 : 14;
    const int x0 = k.roiX < 0 ? 0 : k.roiX;
    VekImage* src = image(1, U8, w, 1);
    VekImage* dst = image(1, U8, 27, 1);
    for (int x = 0; x < w; x++) put(src, x, 0, 0, 250);
    for (int x = 0; x < 8; x++) put(src, x0 + x, 0, 0, 24 * x);
    for (int x = 0; x < 27; x++) put(dst, x, 0, 0, 9);
    if (k.roiX >= 0) src->roi = vekCreateROI(0, k.roiX, 0, 8, 1);
    vekZoom(src, dst, 25, 8, 1, 1, k.interp);
    EXPECT_EQ(0, vekGetErrStatus());
    ASSERT_EQ(25u, k.expected.size());
    for (int x = 0; x < 25; x++) EXPECT_EQ(k.expected[x], get(dst, x, 0)) << "column " << x;
    EXPECT_EQ(9, get(dst, 25, 0));
    EXPECT_EQ(9, get(dst, 26, 0));
    release({src, dst});
}

static const std::vector<double> kZoomNearest = {0,   0,   24,  24,  24,  24,  48,  48,  48,
                                                 72,  72,  72,  96,  96,  96,  96,  120, 120,
                                                 120, 144, 144, 144, 144, 168, 168};
static std::vector<double> zoomSevens()
{
    std::vector<double> v;
    for (int x = 0; x < 25; x++) v.push_back(7 * x);
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomRamp,
    ::testing::Values(ZoomRampCase{"nearest", VEK_INTER_NN, -1, kZoomNearest},
                      ZoomRampCase{"linear", VEK_INTER_LINEAR, -1, zoomSevens()},
                      ZoomRampCase{"cubic", VEK_INTER_CUBIC, -1, zoomSevens()},
                      ZoomRampCase{"nearest_roi_at_3", VEK_INTER_NN, 3, kZoomNearest},
                      ZoomRampCase{"linear_roi_at_3", VEK_INTER_LINEAR, 3, zoomSevens()},
                      ZoomRampCase{"cubic_roi_at_3", VEK_INTER_CUBIC, 3, zoomSevens()}),
    [](const ::testing::TestParamInfo<ZoomRampCase>& i) { return std::string(i.param.name); });

class ZoomRow : public Zoom, public ::testing::WithParamInterface<RampCase> {};

// One row zoomed across: integer results are the exact sample + 0.5
// truncated, so a value halfway between two whole numbers rounds up (the
// row 3 0 by 7/2 reads 3 - k / 2 at column k: 2.5, 1.5 and 0.5 give 3, 2
// and 1), and the row mirrored gives the zoom mirrored.
TEST_P(ZoomRow, RoundsTheExactSample)
{
    const RampCase& k = GetParam();
    const int w = (int)k.src.size(), n = (int)k.expected.size();
    VekImage* src = image(1, k.depth, w, 1);
    VekImage* dst = image(1, k.depth, n, 1);
    for (int x = 0; x < w; x++) put(src, x, 0, 0, k.src[x]);
    vekZoom(src, dst, k.xDst, k.xSrc, 1, 1, k.interp);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int x = 0; x < n; x++) EXPECT_EQ(k.expected[x], get(dst, x, 0)) << "column " << x;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomRow,
    ::testing::Values(
        RampCase{"linear_halves_8u", U8, {3, 0}, 7, 2, VEK_INTER_LINEAR, {3, 3, 2, 2, 1, 1, 0}},
        RampCase{"linear_halves_mirrored_8u", U8, {0, 3}, 7, 2, VEK_INTER_LINEAR, {0, 1, 1, 2, 2, 3, 3}},
        RampCase{"linear_halves_16u", U16, {21, 0}, 7, 2, VEK_INTER_LINEAR, {21, 18, 14, 11, 7, 4, 0}}),
    [](const ::testing::TestParamInfo<RampCase>& i) { return std::string(i.param.name); });

// A zoom by 4/4 is a copy under every interpolation, from a ROI too (one
// that reaches past the image is clipped).
TEST_F(Zoom, ByOneEqualsTheCopy)
{
    for (int depth : {U1, U8, U16, F32})
        for (int order : {P, L})
            for (int interp = 0; interp <= 2; interp++)
                for (bool roi : {false, true}) {
                    const int nch = depth == U1 ? 1 : 3;
                    VekImage* src = image(nch, 0, depth, order, TL, 4, 13, 9);
                    VekImage* zoomed = image(nch, 0, depth, order, TL, 4, 13, 9);
                    VekImage* copied = image(nch, 0, depth, order, TL, 4, 13, 9);
                    fill(src);
                    if (roi) src->roi = vekCreateROI(0, 2, 6, 20, 20);
                    vekZoom(src, zoomed, 4, 4, 4, 4, interp);
                    vekCopy(src, copied);
                    EXPECT_EQ(0, vekGetErrStatus());
                    for (int c = 0; c < nch; c++)
                        for (int y = 0; y < 9; y++)
                            for (int x = 0; x < 13; x++)
                                ASSERT_EQ(get(copied, x, y, c), get(zoomed, x, y, c))
                                    << depth << " order " << order << " interp " << interp
                                    << " roi " << roi << " at " << x << "," << y << "," << c;
                    release({src, zoomed, copied});
                }
}

// A uniform 1 x 1 ROI inside a busy image zoomed by 4 gives its value in all
// 16 elements of the destination ROI and nothing outside it; with a larger
// uniform ROI the result stays uniform up to its edges.
TEST_F(Zoom, UniformRoiStaysUniform)
{
    struct Row { int roiW, roiH, xDst, xSrc, yDst, ySrc, outW, outH; };
    const Row rows[] = {{1, 1, 4, 1, 4, 1, 4, 4}, {3, 2, 5, 2, 4, 3, 7, 2}, {3, 3, 4, 1, 4, 1, 12, 12}};
    for (const Row& r : rows)
        for (int interp = 0; interp <= 2; interp++) {
            VekImage* src = image(3, 0, U8, P, TL, 4, 10, 10);
            VekImage* dst = image(3, 0, U8, P, TL, 4, 16, 16);
            for (int c = 0; c < 3; c++)
                for (int y = 0; y < 10; y++)
                    for (int x = 0; x < 10; x++) put(src, x, y, c, (x * 37 + y * 11 + c) % 256);
            for (int c = 0; c < 3; c++)
                for (int y = 0; y < r.roiH; y++)
                    for (int x = 0; x < r.roiW; x++) put(src, 4 + x, 5 + y, c, 200 + c);
            src->roi = vekCreateROI(0, 4, 5, r.roiW, r.roiH);
            dst->roi = vekCreateROI(0, 2, 1, 13, 14);
            vekZoom(src, dst, r.xDst, r.xSrc, r.yDst, r.ySrc, interp);
            EXPECT_EQ(0, vekGetErrStatus());
            for (int c = 0; c < 3; c++)
                for (int y = 0; y < 16; y++)
                    for (int x = 0; x < 16; x++) {
                        const bool in = x >= 2 && x < 2 + r.outW && y >= 1 && y < 1 + r.outH;
                        ASSERT_EQ(in ? 200 + c : 0, get(dst, x, y, c))
                            << r.roiW << "x" << r.roiH << " interp " << interp << " at " << x
                            << "," << y << "," << c;
                    }
            release({src, dst});
        }
}

// An output larger than the destination ROI fills it and writes nothing
// beyond; the alpha channel keeps its values; tiled images give the plain
// result and keep what the call does not write.
TEST_F(Zoom, FillsTheRoiKeepsAlphaAndTilesEqualPlain)
{
    for (int order : {P, L})
        for (int interp = 0; interp <= 2; interp++) {
            VekImage* src = image(4, 4, U8, order, TL, 4, 16, 16);
            VekImage* plain = image(4, 4, U8, order, TL, 4, 40, 24);
            VekImage* viaTiles = image(4, 4, U8, order, TL, 4, 40, 24);
            fill(src);
            for (VekImage* d : {plain, viaTiles})
                for (int c = 0; c < 4; c++)
                    for (int y = 0; y < 24; y++)
                        for (int x = 0; x < 40; x++) put(d, x, y, c, 5);
            src->roi = vekCreateROI(0, 3, 2, 10, 9);
            VekROI* droi = vekCreateROI(0, 6, 4, 30, 17);
            plain->roi = droi;
            vekZoom(src, plain, 7, 2, 5, 2, interp);     // 35 x 22 cut to 30 x 17
            {
                TileStore s(src, 8, 8), d(viaTiles, 16, 8);
                s.tiled()->roi = src->roi;
                d.tiled()->roi = droi;
                vekZoom(s.tiled(), d.tiled(), 7, 2, 5, 2, interp);
                s.tiled()->roi = nullptr;
                d.tiled()->roi = nullptr;
                EXPECT_EQ(0, s.open());
                EXPECT_EQ(0, d.open());
                d.flush();
            }
            EXPECT_EQ(0, vekGetErrStatus());
            for (int c = 0; c < 4; c++)
                for (int y = 0; y < 24; y++)
                    for (int x = 0; x < 40; x++) {
                        const bool in = x >= 6 && x < 36 && y >= 4 && y < 21;
                        if (!in || c == 3) {
                            ASSERT_EQ(5, get(plain, x, y, c)) << x << "," << y << "," << c;
                        }
                        ASSERT_EQ(get(plain, x, y, c), get(viaTiles, x, y, c))
                            << "order " << order << " interp " << interp << " at " << x << ","
                            << y << "," << c;
                    }
            plain->roi = nullptr;
            vekDeleteROI(droi);
            release({src, plain, viaTiles});
        }
}

// The cubic zoom of a source ROI mirrored left to right (or top to bottom)
// is its zoom mirrored, also where a side under 4 holds no neighbourhood,
// and an output at a whole-number position is the sample there.  Within 1
// (32f: 1e-4): each side rounds its own double sums.  The ROI sits between
// pad columns (rows) of 250 on either side that it must not read.
struct ZoomMirrorCase {
    const char* name;
    int depth, w, h, xDst, xSrc, yDst, ySrc;
    int axis;  // 0 left to right, 1 top to bottom
    int pad;
};

void PrintTo(const ZoomMirrorCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " " << k.w << "x" << k.h << " by " << k.xDst << "/"
        << k.xSrc << ", " << k.yDst << "/" << k.ySrc << " axis " << k.axis << " pad " << k.pad;
}

class ZoomMirror : public Zoom, public ::testing::WithParamInterface<ZoomMirrorCase> {};

TEST_P(ZoomMirror, CubicOfTheMirroredRoiIsTheMirroredZoom)
{
    const ZoomMirrorCase& k = GetParam();
    const int W = k.w + (k.axis == 0 ? 2 * k.pad : 0), H = k.h + (k.axis == 1 ? 2 * k.pad : 0);
    const int rx = k.axis == 0 ? k.pad : 0, ry = k.axis == 1 ? k.pad : 0;
    const int n = k.w * k.xDst / k.xSrc, m = k.h * k.yDst / k.ySrc;
    const double unit = k.depth == U16 ? 257 : k.depth == F32 ? 1.0 / 255 : 1;
    // Not linear along either axis: a cubic keeps a ramp a ramp wherever
    // its neighbourhood lies.
    auto value = [&](int x, int y) {
        return ((x * x * 37 + y * y * 53 + x * y * 29 + 13) % 256) * unit;
    };
    VekImage* src = image(1, k.depth, W, H);
    VekImage* mir = image(1, k.depth, W, H);
    VekImage* dst = image(1, k.depth, n, m);
    VekImage* dmir = image(1, k.depth, n, m);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            const bool in = x >= rx && x < rx + k.w && y >= ry && y < ry + k.h;
            const double v = in ? value(x - rx, y - ry) : 250 * unit;
            put(src, x, y, 0, v);
            put(mir, k.axis == 0 ? W - 1 - x : x, k.axis == 1 ? H - 1 - y : y, 0, v);
        }
    src->roi = vekCreateROI(0, rx, ry, k.w, k.h);
    mir->roi = vekCreateROI(0, rx, ry, k.w, k.h);
    vekZoom(src, dst, k.xDst, k.xSrc, k.yDst, k.ySrc, VEK_INTER_CUBIC);
    vekZoom(mir, dmir, k.xDst, k.xSrc, k.yDst, k.ySrc, VEK_INTER_CUBIC);
    EXPECT_EQ(0, vekGetErrStatus());
    const double tol = k.depth == F32 ? 1e-4 : 1;
    for (int y = 0; y < m; y++)
        for (int x = 0; x < n; x++) {
            const double mirrored =
                get(dmir, k.axis == 0 ? n - 1 - x : x, k.axis == 1 ? m - 1 - y : y);
            ASSERT_NEAR(get(dst, x, y), mirrored, tol) << "at " << x << "," << y;
            const bool wholeX = n == 1 || x * (k.w - 1) % (n - 1) == 0;
            const bool wholeY = m == 1 || y * (k.h - 1) % (m - 1) == 0;
            if (wholeX && wholeY) {
                const int sx = n == 1 ? 0 : x * (k.w - 1) / (n - 1);
                const int sy = m == 1 ? 0 : y * (k.h - 1) / (m - 1);
                ASSERT_NEAR(value(sx, sy), get(dst, x, y), k.depth == F32 ? 1e-6 : 0)
                    << "whole-number position at " << x << "," << y;
            }
        }
    release({src, mir, dst, dmir});
}

INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomMirror,
    ::testing::Values(ZoomMirrorCase{"three_wide_8u", U8, 3, 3, 5, 2, 1, 1, 0, 0},
                      ZoomMirrorCase{"three_wide_roi_8u", U8, 3, 2, 7, 3, 2, 1, 0, 2},
                      ZoomMirrorCase{"three_high_16u", U16, 4, 3, 3, 2, 5, 2, 1, 0},
                      ZoomMirrorCase{"three_high_roi_32f", F32, 2, 3, 2, 1, 7, 3, 1, 3},
                      ZoomMirrorCase{"two_wide_8u", U8, 2, 3, 5, 2, 3, 2, 0, 1},
                      ZoomMirrorCase{"four_wide_8u", U8, 4, 3, 9, 4, 1, 1, 0, 1},
                      ZoomMirrorCase{"five_high_16u", U16, 3, 5, 1, 1, 7, 3, 1, 2}),
    [](const ::testing::TestParamInfo<ZoomMirrorCase>& i) { return std::string(i.param.name); });

// 1u is zoomed by nearest neighbour whatever the interpolation.
TEST_F(Zoom, BitsZoomByNearest)
{
    VekImage* src = image(1, U1, 5, 3);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 5; x++) put(src, x, y, 0, (x + y) & 1);
    VekImage* ref = image(1, U1, 17, 9);
    vekZoom(src, ref, 13, 4, 3, 1, VEK_INTER_NN);
    for (int interp : {VEK_INTER_LINEAR, VEK_INTER_CUBIC}) {
        VekImage* dst = image(1, U1, 17, 9);
        vekZoom(src, dst, 13, 4, 3, 1, interp);
        for (int y = 0; y < 9; y++)
            for (int x = 0; x < 17; x++) ASSERT_EQ(get(ref, x, y), get(dst, x, y)) << interp;
        release({dst});
    }
    EXPECT_EQ(0, vekGetErrStatus());
    // Output row 4 reads source row 1 (1 0 1 0 1); its last output column,
    // 15 of trunc(5 * 13 / 4) = 16, reads source column 4, and column 16
    // stays clear.
    EXPECT_EQ(1, get(ref, 15, 4));
    EXPECT_EQ(0, get(ref, 16, 4));
    release({src, ref});
}

struct ZoomRefusedCase {
    const char* name;
    int xDst, xSrc, yDst, ySrc, interp;
    int dstDepth, dstOrder;
};

void PrintTo(const ZoomRefusedCase& k, std::ostream* os)
{
    *os << k.name << " xDst " << k.xDst << " xSrc " << k.xSrc << " yDst " << k.yDst
        << " ySrc " << k.ySrc << " interp " << k.interp << " dstDepth " << k.dstDepth
        << " dstOrder " << k.dstOrder;
}

class ZoomRefused : public Zoom, public ::testing::WithParamInterface<ZoomRefusedCase> {};

TEST_P(ZoomRefused, SetsANegativeStatusAndWritesNothing)
{
    const ZoomRefusedCase& k = GetParam();
    VekImage* src = image(3, 0, U8, L, TL, 4, 8, 8);
    VekImage* dst = image(3, 0, k.dstDepth, k.dstOrder, TL, 4, 8, 8);
    fill(src);
    vekZoom(src, dst, k.xDst, k.xSrc, k.yDst, k.ySrc, k.interp);
    EXPECT_LT(vekGetErrStatus(), 0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) ASSERT_EQ(0, get(dst, x, y, 1));
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomRefused,
    ::testing::Values(ZoomRefusedCase{"x_below_one", 2, 3, 2, 1, 2, U8, L},
                      ZoomRefusedCase{"y_below_one", 2, 1, 2, 3, 2, U8, L},
                      ZoomRefusedCase{"negative_dst", -1, 1, 2, 1, 2, U8, L},
                      ZoomRefusedCase{"negative_src", 2, 1, 2, -1, 2, U8, L},
                      ZoomRefusedCase{"zero_src", 2, 0, 2, 1, 2, U8, L},
                      ZoomRefusedCase{"interp_negative", 2, 1, 2, 1, -1, U8, L},
                      ZoomRefusedCase{"super_sampling", 2, 1, 2, 1, 3, U8, L},
                      ZoomRefusedCase{"depths", 2, 1, 2, 1, 2, S8, L},
                      ZoomRefusedCase{"orders", 2, 1, 2, 1, 2, U8, P}),
    [](const ::testing::TestParamInfo<ZoomRefusedCase>& i) { return std::string(i.param.name); });

} // namespace

}  // namespace vek_resample_test
