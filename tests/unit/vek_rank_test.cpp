// The maximum, minimum and median filters: where the anchor puts the
// window, every filter against a window reference of the test's own (border
// modes per side, ROIs at offsets of their own, channels of interest, 1u to
// 32s, both orders), the middle element of an even count, tiled and masked
// images, and refused calls.
#include "vek_testimg.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <string>
#include <vector>

namespace vek_rank_test {

namespace {

using namespace testimg;

enum Kind { kMax, kMin, kMedian };

void filter(Kind k, const VekImage* s, VekImage* d, int nCols, int nRows, int ax, int ay)
{
    switch (k) {
    case kMax: vekMaxFilter(s, d, nCols, nRows, ax, ay); return;
    case kMin: vekMinFilter(s, d, nCols, nRows, ax, ay); return;
    case kMedian: vekMedianFilter(s, d, nCols, nRows, ax, ay); return;
    }
}

const char* kindName(Kind k) { return k == kMax ? "max" : k == kMin ? "min" : "median"; }

class Rank : public VekTest {};

// ---- Where the anchor puts the window ------------------------------------------

// A single bright pixel in a dark image (maximum), or a dark one in a bright
// image whose border is replicated or constant 255 (minimum).
enum Ground { kDarkConst0, kBrightReplicate, kBrightConst255 };

struct AnchorCase {
    Ground ground;
    int nCols, nRows, ax, ay;
};

void PrintTo(const AnchorCase& c, std::ostream* os)
{
    *os << (c.ground == kDarkConst0 ? "max" : c.ground == kBrightReplicate ? "min/replicate"
                                                                            : "min/const255")
        << " " << c.nCols << "x" << c.nRows << " anchor (" << c.ax << "," << c.ay << ")";
}

class RankAnchor : public Rank, public ::testing::WithParamInterface<AnchorCase> {};

// The destination shows the planted pixel exactly at the positions whose
// window, columns x - anchorX .. x - anchorX + nCols - 1 and rows alike,
// covers it.
TEST_P(RankAnchor, AnchorPlacesTheWindow)
{
    const AnchorCase& k = GetParam();
    const int w = 8, h = 7, px = 4, py = 3;
    const bool isMax = k.ground == kDarkConst0;
    const double ground = isMax ? 10 : 200, spot = isMax ? 200 : 10;
    VekImage* s = image(1, U8, w, h);
    VekImage* d = image(1, U8, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) put(s, x, y, 0, x == px && y == py ? spot : ground);
    if (k.ground == kBrightReplicate) vekSetBorderMode(s, VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
    if (k.ground == kBrightConst255) vekSetBorderMode(s, VEK_BORDER_CONSTANT, VEK_SIDE_ALL, 255);
    filter(isMax ? kMax : kMin, s, d, k.nCols, k.nRows, k.ax, k.ay);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool covers = x - k.ax <= px && px <= x - k.ax + k.nCols - 1 && y - k.ay <= py
                          && py <= y - k.ay + k.nRows - 1;
            EXPECT_EQ(covers ? spot : ground, get(d, x, y)) << "at (" << x << "," << y << ")";
        }
    release({s, d});
}

std::vector<AnchorCase> anchorCases()
{
    const AnchorCase kernels[] = {{kDarkConst0, 3, 2, 0, 0}, {kDarkConst0, 3, 2, 2, 1},
                                  {kDarkConst0, 2, 3, 0, 0}, {kDarkConst0, 2, 3, 1, 2}};
    std::vector<AnchorCase> cases;
    for (Ground g : {kDarkConst0, kBrightReplicate, kBrightConst255})
        for (AnchorCase c : kernels) {
            c.ground = g;
            cases.push_back(c);
        }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kernels, RankAnchor, ::testing::ValuesIn(anchorCases()));

// ---- Against a window reference ------------------------------------------------

int fold(int v, int n, int mode)
{
    if (mode == VEK_BORDER_WRAP) return ((v % n) + n) % n;
    if (mode == VEK_BORDER_REFLECT) {
        int m = ((v % (2 * n)) + 2 * n) % (2 * n);
        return m < n ? m : 2 * n - 1 - m;
    }
    return v < 0 ? 0 : n - 1;
}

double borderConst(const VekImage* s, int side)
{
    int v = s->BorderConst[side];
    switch (s->depth) {
    case U1: return v & 1;
    case U8: return (uint8_t)v;
    case S8: return (int8_t)v;
    case U16: return (uint16_t)v;
    case S16: return (int16_t)v;
    }
    return v;
}

// Source value at any (x, y): above or below the image that side's mode
// holds for both coordinates (corners follow the top or bottom), beside it
// the left or right side's.
double sourceAt(const VekImage* s, int x, int y, int c)
{
    const int w = s->width, h = s->height;
    if (y < 0 || y >= h) {
        int side = y < 0 ? 0 : 1, mode = s->BorderMode[side];
        if (mode == VEK_BORDER_CONSTANT) return borderConst(s, side);
        y = fold(y, h, mode);
        if (x < 0 || x >= w) x = fold(x, w, mode);
        return get(s, x, y, c);
    }
    if (x < 0 || x >= w) {
        int side = x < 0 ? 2 : 3, mode = s->BorderMode[side];
        if (mode == VEK_BORDER_CONSTANT) return borderConst(s, side);
        x = fold(x, w, mode);
    }
    return get(s, x, y, c);
}

struct RefCase {
    Kind kind;
    int depth, order, nChannels, w, h;
    int modes[4], consts[4];   // top, bottom, left, right
    int nCols, nRows, ax, ay;
    int srcRoi[5], dstRoi[5];  // coi, x, y, width, height; width 0: no ROI
};

void PrintTo(const RefCase& c, std::ostream* os)
{
    *os << kindName(c.kind) << " depth " << c.depth << " order " << c.order << " "
        << c.nChannels << "ch " << c.w << "x" << c.h << " kernel " << c.nCols << "x" << c.nRows
        << " at (" << c.ax << "," << c.ay << ")";
}

// How the values of a 16-bit source spread: over the whole range, within
// a few hundred (three bins of the top byte), or at the two ends only.
enum Spread { kWhole, kNarrow, kEnds };

// Values over the depth's whole range, its extremes included.
double randomValue(int depth, uint32_t& seed, Spread spread = kWhole)
{
    seed = seed * 1664525u + 1013904223u;
    uint32_t r = seed >> 8;
    if (spread != kWhole && (depth == U16 || depth == S16)) {
        const double lo = depth == U16 ? 0 : -32768, hi = depth == U16 ? 65535 : 32767;
        if (spread == kEnds) return r % 2 ? hi - r / 2 % 3 : lo + r / 2 % 3;
        return (lo + hi + 1) / 2 - 300 + r % 600;
    }
    switch (depth) {
    case U1: return r & 1;
    case U8: return r % 256;
    case S8: return (int)(r % 256) - 128;
    case U16: return r % 65536;
    case S16: return (int)(r % 65536) - 32768;
    }
    switch (r % 8) {
    case 0: return INT_MIN;
    case 1: return INT_MAX;
    }
    return (double)(int32_t)(seed ^ (seed << 7));
}

// Every destination element of the common extent of the two ROIs (the
// channel of interest alone where one is set) is the window's maximum,
// minimum or element N / 2 of the ascending order; nothing else changes.
void expectWindowReference(const RefCase& k, Spread spread = kWhole)
{
    VekImage* s = image(k.nChannels, k.depth, k.w, k.h, k.order);
    VekImage* d = image(k.nChannels, k.depth, k.w, k.h, k.order);
    uint32_t seed = 12345;
    for (int c = 0; c < k.nChannels; c++)
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) {
                put(s, x, y, c, randomValue(k.depth, seed, spread));
                put(d, x, y, c, randomValue(k.depth, seed));
            }
    VekImage* before = vekCloneImage(d);
    for (int side = 0; side < 4; side++)
        vekSetBorderMode(s, k.modes[side], 1 << side, k.consts[side]);
    if (k.srcRoi[3]) s->roi = vekCreateROI(k.srcRoi[0], k.srcRoi[1], k.srcRoi[2], k.srcRoi[3], k.srcRoi[4]);
    if (k.dstRoi[3]) d->roi = vekCreateROI(k.dstRoi[0], k.dstRoi[1], k.dstRoi[2], k.dstRoi[3], k.dstRoi[4]);
    const int sx = k.srcRoi[3] ? k.srcRoi[1] : 0, sy = k.srcRoi[3] ? k.srcRoi[2] : 0;
    const int dx = k.dstRoi[3] ? k.dstRoi[1] : 0, dy = k.dstRoi[3] ? k.dstRoi[2] : 0;
    const int sw = k.srcRoi[3] ? std::min(k.srcRoi[3], k.w - sx) : k.w;
    const int sh = k.srcRoi[3] ? std::min(k.srcRoi[4], k.h - sy) : k.h;
    const int dw = k.dstRoi[3] ? std::min(k.dstRoi[3], k.w - dx) : k.w;
    const int dh = k.dstRoi[3] ? std::min(k.dstRoi[4], k.h - dy) : k.h;
    const int ew = std::min(sw, dw), eh = std::min(sh, dh);
    const int scoi = k.srcRoi[3] ? k.srcRoi[0] : 0, dcoi = k.dstRoi[3] ? k.dstRoi[0] : 0;

    filter(k.kind, s, d, k.nCols, k.nRows, k.ax, k.ay);
    EXPECT_EQ(0, vekGetErrStatus());

    std::vector<double> win;
    for (int c = 0; c < k.nChannels; c++)
        for (int y = 0; y < k.h; y++)
            for (int x = 0; x < k.w; x++) {
                int i = x - dx, j = y - dy;
                bool inside = i >= 0 && i < ew && j >= 0 && j < eh && (dcoi == 0 || c == dcoi - 1);
                double want = get(before, x, y, c);
                if (inside) {
                    int sc = scoi ? scoi - 1 : c;
                    win.clear();
                    for (int r = 0; r < k.nRows; r++)
                        for (int q = 0; q < k.nCols; q++)
                            win.push_back(sourceAt(s, sx + i - k.ax + q, sy + j - k.ay + r, sc));
                    std::sort(win.begin(), win.end());
                    want = k.kind == kMax ? win.back()
                           : k.kind == kMin ? win.front()
                                            : win[win.size() / 2];
                }
                ASSERT_EQ(want, get(d, x, y, c))
                    << "at (" << x << "," << y << ") channel " << c << (inside ? "" : " outside");
            }
    release({s, d, before});
}

class RankReference : public Rank, public ::testing::WithParamInterface<RefCase> {};

TEST_P(RankReference, MatchesWindowReference) { expectWindowReference(GetParam()); }

const int C = VEK_BORDER_CONSTANT, R = VEK_BORDER_REPLICATE, F = VEK_BORDER_REFLECT,
          W = VEK_BORDER_WRAP;

INSTANTIATE_TEST_SUITE_P(
    Windows, RankReference,
    ::testing::Values(
        // Wrap on every side with a kernel of the image less one, 3 channels.
        RefCase{kMin, U8, P, 3, 7, 6, {W, W, W, W}, {0, 0, 0, 0}, 6, 5, 3, 2, {}, {}},
        RefCase{kMax, U16, L, 2, 7, 6, {W, W, W, W}, {0, 0, 0, 0}, 6, 5, 5, 4, {}, {}},
        // Every side its own mode: corners follow the top or bottom side.
        RefCase{kMax, S16, P, 2, 6, 5, {W, F, C, R}, {0, 0, 7, 0}, 4, 4, 0, 3, {}, {}},
        RefCase{kMedian, S8, L, 3, 6, 5, {C, R, W, F}, {-5, 0, 9, 0}, 3, 4, 2, 0, {}, {}},
        // 32s over its whole range: median of even and odd counts.
        RefCase{kMedian, S32, P, 2, 6, 5, {F, F, F, F}, {}, 4, 2, 1, 1, {}, {}},
        RefCase{kMedian, S32, L, 1, 6, 5, {R, R, R, R}, {}, 3, 3, 1, 1, {}, {}},
        RefCase{kMin, S32, P, 1, 6, 5, {C, C, C, C}, {INT_MAX, INT_MAX, INT_MAX, INT_MAX}, 3, 2, 1, 0, {}, {}},
        // 1u, bits most significant first; a kernel wider than the image.
        RefCase{kMedian, U1, P, 1, 13, 4, {W, R, F, C}, {1, 1, 1, 1}, 2, 2, 1, 0, {}, {}},
        RefCase{kMax, U1, L, 1, 11, 5, {C, C, C, C}, {0, 0, 0, 0}, 14, 3, 9, 1, {}, {}},
        // ROIs at offsets of their own (the window reads outside the source
        // ROI), channels of interest, and ROIs of different sizes.
        RefCase{kMax, U8, P, 3, 9, 8, {R, R, R, R}, {}, 3, 3, 1, 1, {0, 2, 1, 5, 4}, {0, 1, 3, 5, 4}},
        RefCase{kMedian, U16, L, 3, 9, 8, {W, W, W, W}, {}, 4, 3, 2, 1, {2, 0, 2, 6, 5}, {3, 3, 0, 4, 7}},
        RefCase{kMin, S8, P, 3, 9, 8, {F, F, F, F}, {}, 2, 5, 0, 4, {1, 6, 5, 8, 8}, {3, 0, 0, 1, 1}}));

// ---- Whole rows, sorting networks and the general selection -------------------

// Square windows of sides 1, 2, 3, 5, 7 and 31 (3 x 3 and 5 x 5 medians take
// sorting networks; interleaved pixels without a channel of interest take
// whole rows, all channels at once) and the slim n x 1 and 1 x n ones, every
// depth, 1, 3 and 4 channels in either order, each border mode, the anchor at
// each corner of the window, against the window reference.
std::vector<RefCase> fastPathCases()
{
    const int depths[] = {U8, S8, U16, S16, S32};
    const int channels[] = {1, 3, 4};
    const int modes[] = {VEK_BORDER_REPLICATE, VEK_BORDER_REFLECT, VEK_BORDER_WRAP,
                         VEK_BORDER_CONSTANT};
    const int shapes[][2] = {{1, 1}, {2, 2}, {3, 3}, {5, 5}, {7, 7}, {31, 31}, {3, 1}, {1, 5},
                             {9, 3}, {1, 27}};
    std::vector<RefCase> cases;
    int turn = 0;
    for (Kind kind : {kMedian, kMin, kMax})
        for (const auto& shape : shapes)
            for (int depth : depths) {
                RefCase c{};
                c.kind = kind;
                c.depth = depth;
                c.nChannels = channels[turn % 3];
                c.order = turn % 4 == 3 ? L : P;
                c.nCols = shape[0];
                c.nRows = shape[1];
                // Corners in turn: top left, bottom right, top right, bottom left.
                const int corner = turn % 4;
                c.ax = corner == 1 || corner == 2 ? c.nCols - 1 : 0;
                c.ay = corner == 1 || corner == 3 ? c.nRows - 1 : 0;
                // Odd sizes; the large window a few pixels larger than the image.
                c.w = shape[0] == 31 ? 29 : 19;
                c.h = shape[1] == 31 ? 27 : 13;
                for (int side = 0; side < 4; side++) {
                    c.modes[side] = modes[(turn + side) % 4];
                    c.consts[side] = 3 * turn - 40;
                }
                cases.push_back(c);
                turn++;
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(FastPaths, RankReference, ::testing::ValuesIn(fastPathCases()));

// 8-bit medians of more than 65535 cells take no column histograms but one
// that slides along each row: 8s values below 0, and whole interleaved rows
// whose channels each start their first window at their own element.  A
// window two columns wide and 32768 rows tall over rows that repeat their
// edge changes half its values at each step.
std::vector<RefCase> slidingCases()
{
    std::vector<RefCase> cases;
    const int layouts[][2] = {{S8, 1}, {U8, 3}, {S8, 3}};
    for (const auto& l : layouts) {
        RefCase c{};
        c.kind = kMedian;
        c.depth = l[0];
        c.order = P;
        c.nChannels = l[1];
        c.w = 5;
        c.h = 2;
        for (int side = 0; side < 4; side++) c.modes[side] = side < 2 ? R : W;
        c.nCols = 2;
        c.nRows = 32768;
        c.ax = 1;
        c.ay = 16384;
        cases.push_back(c);
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(SlidingHistogram, RankReference, ::testing::ValuesIn(slidingCases()));

// Medians of more than 25 cells at 16 bits find the median's top byte and
// then its value within that bin: values crowded into a few bins, values
// at the two ends of the range only, and the whole range, under wide, tall
// and square windows.
struct Spread16Case {
    RefCase ref;
    Spread spread;
};

void PrintTo(const Spread16Case& c, std::ostream* os)
{
    PrintTo(c.ref, os);
    *os << " spread " << c.spread;
}

class RankSpread16 : public Rank, public ::testing::WithParamInterface<Spread16Case> {};

TEST_P(RankSpread16, MatchesWindowReference) { expectWindowReference(GetParam().ref, GetParam().spread); }

std::vector<Spread16Case> spread16Cases()
{
    const int shapes[][2] = {{7, 7}, {13, 3}, {2, 15}, {31, 31}};
    std::vector<Spread16Case> cases;
    int turn = 0;
    for (int depth : {U16, S16})
        for (Spread spread : {kNarrow, kEnds, kWhole})
            for (const auto& shape : shapes) {
                RefCase c{};
                c.kind = kMedian;
                c.depth = depth;
                c.nChannels = turn % 2 ? 3 : 1;
                c.order = P;
                c.nCols = shape[0];
                c.nRows = shape[1];
                c.ax = turn % 3 ? c.nCols - 1 : 0;
                c.ay = turn % 2 ? c.nRows - 1 : 0;
                c.w = shape[0] == 31 ? 33 : 17;
                c.h = shape[1] == 31 ? 5 : 7;
                for (int side = 0; side < 4; side++) c.modes[side] = (turn + side) % 4;
                cases.push_back({c, spread});
                turn++;
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Histograms, RankSpread16, ::testing::ValuesIn(spread16Cases()));

// Tiles and masks on interleaved pixels, where whole rows are filtered:
// tiled images give the plain result, masks write the plain result where
// both select and nothing else.
struct LayoutCase {
    Kind kind;
    int side, nChannels, depth;
};

void PrintTo(const LayoutCase& c, std::ostream* os)
{
    *os << kindName(c.kind) << " " << c.side << "x" << c.side << " " << c.nChannels << "ch depth "
        << c.depth;
}

class RankWholeRows : public Rank, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(RankWholeRows, TilesAndMasksKeepThePlainResult)
{
    const LayoutCase& k = GetParam();
    const int w = 23, h = 17, a = k.side / 2;
    VekImage* s = image(k.nChannels, k.depth, w, h, P);
    VekImage* plain = image(k.nChannels, k.depth, w, h, P);
    VekImage* tiled = image(k.nChannels, k.depth, w, h, P);
    VekImage* masked = image(k.nChannels, k.depth, w, h, P);
    uint32_t seed = 99;
    for (int c = 0; c < k.nChannels; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(s, x, y, c, randomValue(k.depth, seed));
    vekSetBorderMode(s, VEK_BORDER_REFLECT, VEK_SIDE_ALL, 0);
    filter(k.kind, s, plain, k.side, k.side, a, a);
    {
        TileStore src(s, 8, 8), dst(tiled, 16, 8);
        vekSetBorderMode(src.tiled(), VEK_BORDER_REFLECT, VEK_SIDE_ALL, 0);
        filter(k.kind, src.tiled(), dst.tiled(), k.side, k.side, a, a);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(0, src.open());
        EXPECT_EQ(0, dst.open());
        dst.flush();
    }
    EXPECT_EQ(0, vekNorm(plain, tiled, 1));
    VekImage* mask = image(1, U1, w, h);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) put(mask, x, y, 0, (x / 3 + y) % 2);
    masked->maskROI = mask;
    filter(k.kind, s, masked, k.side, k.side, a, a);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int c = 0; c < k.nChannels; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                ASSERT_EQ((x / 3 + y) % 2 ? get(plain, x, y, c) : 0, get(masked, x, y, c))
                    << "at (" << x << "," << y << ") channel " << c;
    masked->maskROI = nullptr;
    release({s, plain, tiled, masked, mask});
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, RankWholeRows,
    ::testing::Values(LayoutCase{kMedian, 3, 3, U8}, LayoutCase{kMedian, 5, 4, U8},
                      LayoutCase{kMedian, 7, 3, U8}, LayoutCase{kMin, 3, 3, U8},
                      LayoutCase{kMax, 5, 4, U8}, LayoutCase{kMedian, 7, 3, U16},
                      LayoutCase{kMedian, 9, 4, S16}));

// ---- The middle of an even count -----------------------------------------------

struct MiddleCase {
    int depth, nCols, nRows;
    std::vector<double> values;   // the window, row by row
    double median;
};

void PrintTo(const MiddleCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << " " << c.nCols << "x" << c.nRows;
}

class RankMiddle : public Rank, public ::testing::WithParamInterface<MiddleCase> {};

// A window that is the whole image gives element N / 2 of the ascending
// order at the anchor (0, 0): the upper middle one for an even N.
TEST_P(RankMiddle, MedianIsElementHalfN)
{
    const MiddleCase& k = GetParam();
    VekImage* s = image(1, k.depth, k.nCols, k.nRows);
    VekImage* d = image(1, k.depth, k.nCols, k.nRows);
    for (int i = 0; i < k.nCols * k.nRows; i++) put(s, i % k.nCols, i / k.nCols, 0, k.values[i]);
    vekMedianFilter(s, d, k.nCols, k.nRows, 0, 0);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(k.median, get(d, 0, 0));
    release({s, d});
}

INSTANTIATE_TEST_SUITE_P(
    Counts, RankMiddle,
    ::testing::Values(MiddleCase{U1, 2, 1, {0, 1}, 1}, MiddleCase{U1, 2, 2, {1, 0, 0, 1}, 1},
                      MiddleCase{U8, 2, 1, {200, 3}, 200},
                      MiddleCase{S8, 2, 2, {-128, 127, -1, 0}, 0},
                      MiddleCase{U16, 4, 1, {65535, 1, 2, 3}, 3},
                      MiddleCase{S16, 3, 1, {-32768, 32767, 5}, 5},
                      MiddleCase{S32, 2, 2, {INT_MIN, INT_MAX, -1, 0}, 0},
                      MiddleCase{S32, 2, 3, {INT_MAX, INT_MIN, INT_MAX, INT_MIN, 1, -1}, 1}));

// ---- Tiles and masks -----------------------------------------------------------

class RankKinds : public Rank, public ::testing::WithParamInterface<Kind> {};

// A tiled source and a tiled destination, windows across tile seams and
// the wrap border, give the plain images' result and release every tile.
TEST_P(RankKinds, TiledEqualsPlain)
{
    const Kind kind = GetParam();
    VekImage* s = image(3, S16, 21, 19, L);
    VekImage* plain = image(3, S16, 21, 19, L);
    VekImage* d = image(3, S16, 21, 19, L);
    fill(s);
    vekSetBorderMode(s, VEK_BORDER_WRAP, VEK_SIDE_ALL, 0);
    filter(kind, s, plain, 5, 4, 2, 3);
    {
        TileStore src(s, 8, 8), dst(d, 8, 16);
        vekSetBorderMode(src.tiled(), VEK_BORDER_WRAP, VEK_SIDE_ALL, 0);
        filter(kind, src.tiled(), dst.tiled(), 5, 4, 2, 3);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(0, src.open());
        EXPECT_EQ(0, dst.open());
        dst.flush();
    }
    EXPECT_EQ(0, vekNorm(plain, d, 1));
    release({s, plain, d});
}

// Only the pixels that both masks select are written, with the unmasked
// result.
TEST_P(RankKinds, MasksSelectPixels)
{
    const Kind kind = GetParam();
    VekImage* s = image(2, U8, 9, 7, P);
    VekImage* plain = image(2, U8, 9, 7, P);
    VekImage* d = image(2, U8, 9, 7, P);
    fill(s);
    filter(kind, s, plain, 3, 3, 1, 1);
    VekImage* sm = image(1, U1, 9, 7);
    VekImage* dm = image(1, U1, 9, 7);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 9; x++) {
            put(sm, x, y, 0, (x + y) % 3 != 0);
            put(dm, x, y, 0, x % 2);
        }
    s->maskROI = sm;
    d->maskROI = dm;
    filter(kind, s, d, 3, 3, 1, 1);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int c = 0; c < 2; c++)
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 9; x++) {
                bool selected = (x + y) % 3 != 0 && x % 2;
                EXPECT_EQ(selected ? get(plain, x, y, c) : 0, get(d, x, y, c))
                    << "at (" << x << "," << y << ") channel " << c;
            }
    s->maskROI = d->maskROI = nullptr;
    release({s, plain, d, sm, dm});
}

INSTANTIATE_TEST_SUITE_P(Filters, RankKinds, ::testing::Values(kMax, kMin, kMedian),
                         [](const ::testing::TestParamInfo<Kind>& i) {
                             return std::string(kindName(i.param));
                         });

// ---- Where masks lie ------------------------------------------------------------

// A rectangle of an ROI record; w == 0 means no record.
struct Box {
    int x, y, w, h;
};

struct MaskCase {
    const char* name;
    Kind kind;
    int depth;
    Box srcRoi, dstRoi;
    bool srcMask, dstMask;
    Box srcMaskRoi, dstMaskRoi;
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.name; }

class RankMasks : public Rank, public ::testing::WithParamInterface<MaskCase> {};

// Bit k of a mask pattern of the test's own, row r.
bool maskBit(int seed, int x, int y) { return ((x * 5 + y * 3 + seed) % 7) < 4; }

// Whether the mask lets run pixel (i, j) be written: bit (window y + i,
// window x + j), and nothing beyond the window of a mask ROI.
bool selects(int seed, const Box& window, int i, int j)
{
    if (window.w == 0) return maskBit(seed, j, i);
    if (j >= window.w || i >= window.h) return false;
    return maskBit(seed, window.x + j, window.y + i);
}

// A masked run writes, with the value of the run without masks, exactly the
// destination pixels whose run position every mask present selects: bit
// (0, 0) at the run's first pixel (the ROI corner of the image that carries
// the mask), a mask ROI as its window moved to the mask's origin; every
// other pixel, also the bits a 1u destination ROI shares with its
// neighbours, keeps its contents.
TEST_P(RankMasks, WritesWhatTheMasksSelect)
{
    const MaskCase& k = GetParam();
    const int w = 11, h = 9, nch = k.depth == U1 ? 1 : 2;
    VekROI srcRoi = {0, k.srcRoi.x, k.srcRoi.y, k.srcRoi.w, k.srcRoi.h};
    VekROI dstRoi = {0, k.dstRoi.x, k.dstRoi.y, k.dstRoi.w, k.dstRoi.h};
    VekROI smRoi = {0, k.srcMaskRoi.x, k.srcMaskRoi.y, k.srcMaskRoi.w, k.srcMaskRoi.h};
    VekROI dmRoi = {0, k.dstMaskRoi.x, k.dstMaskRoi.y, k.dstMaskRoi.w, k.dstMaskRoi.h};
    VekImage* s = image(nch, k.depth, w, h, L);
    VekImage* plain = image(nch, k.depth, w, h, L);
    VekImage* d = image(nch, k.depth, w, h, L);
    VekImage* sm = image(1, U1, w + 3, h + 2);
    VekImage* dm = image(1, U1, w + 3, h + 2);
    fill(s);
    vekSetBorderMode(s, VEK_BORDER_WRAP, VEK_SIDE_ALL, 0);
    for (int c = 0; c < nch; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const double back = pattern(k.depth, w - 1 - x, y + 5, c + 1);
                put(plain, x, y, c, back);
                put(d, x, y, c, back);
            }
    for (int y = 0; y < sm->height; y++)
        for (int x = 0; x < sm->width; x++) {
            put(sm, x, y, 0, maskBit(1, x, y));
            put(dm, x, y, 0, maskBit(4, x, y));
        }
    if (k.srcRoi.w) s->roi = &srcRoi;
    if (k.dstRoi.w) plain->roi = d->roi = &dstRoi;
    filter(k.kind, s, plain, 3, 2, 1, 1);
    if (k.srcMask) s->maskROI = sm;
    if (k.dstMask) d->maskROI = dm;
    if (k.srcMaskRoi.w) sm->roi = &smRoi;
    if (k.dstMaskRoi.w) dm->roi = &dmRoi;
    filter(k.kind, s, d, 3, 2, 1, 1);
    EXPECT_EQ(0, vekGetErrStatus());

    const int x0 = k.dstRoi.w ? k.dstRoi.x : 0, y0 = k.dstRoi.w ? k.dstRoi.y : 0;
    const int runW = std::min(k.srcRoi.w ? k.srcRoi.w : w, k.dstRoi.w ? k.dstRoi.w : w);
    const int runH = std::min(k.srcRoi.w ? k.srcRoi.h : h, k.dstRoi.w ? k.dstRoi.h : h);
    for (int c = 0; c < nch; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int i = y - y0, j = x - x0;
                bool written = i >= 0 && j >= 0 && i < runH && j < runW;
                if (written && k.srcMask) written = selects(1, k.srcMaskRoi, i, j);
                if (written && k.dstMask) written = selects(4, k.dstMaskRoi, i, j);
                const double back = pattern(k.depth, w - 1 - x, y + 5, c + 1);
                EXPECT_EQ(written ? get(plain, x, y, c) : back, get(d, x, y, c))
                    << "at (" << x << "," << y << ") channel " << c;
            }
    s->roi = plain->roi = d->roi = sm->roi = dm->roi = nullptr;
    s->maskROI = d->maskROI = nullptr;
    release({s, plain, d, sm, dm});
}

INSTANTIATE_TEST_SUITE_P(
    Placement, RankMasks,
    ::testing::Values(
        // The source's mask starts at the source ROI's corner, not at the
        // image's: bit (0, 0) goes with the run's first pixel.
        MaskCase{"src_mask_src_roi", kMax, U8, {2, 1, 6, 5}, {}, true, false, {}, {}},
        MaskCase{"dst_mask_dst_roi", kMin, S16, {}, {3, 2, 7, 6}, false, true, {}, {}},
        MaskCase{"both_masks_both_rois", kMedian, U16, {1, 3, 8, 5}, {2, 1, 6, 7}, true, true,
                 {}, {}},
        // A mask ROI is a window moved to the mask's origin; run pixels
        // beyond it are not written.
        MaskCase{"src_mask_roi_window", kMax, S32, {}, {}, true, false, {2, 1, 5, 4}, {}},
        MaskCase{"dst_mask_roi_window_dst_roi", kMin, S8, {}, {1, 2, 8, 6}, false, true, {},
                 {3, 2, 4, 5}},
        MaskCase{"both_mask_rois", kMedian, U8, {1, 0, 9, 8}, {0, 1, 10, 7}, true, true,
                 {1, 0, 6, 6}, {0, 1, 7, 5}},
        // 1u: a destination ROI whose bytes it shares with its neighbours.
        MaskCase{"bits_dst_roi_shared_bytes", kMax, U1, {1, 1, 7, 6}, {3, 2, 5, 6}, true, true,
                 {}, {1, 1, 6, 6}},
        MaskCase{"bits_median_mask_roi", kMedian, U1, {}, {2, 0, 9, 9}, true, false,
                 {2, 2, 7, 6}, {}}),
    [](const ::testing::TestParamInfo<MaskCase>& info) { return std::string(info.param.name); });

// ---- Refused calls -------------------------------------------------------------

struct RefusedCase {
    const char* what;
    int srcDepth, dstDepth, srcChannels, dstChannels, srcOrder, dstOrder;
    int srcCoi, dstCoi;   // -1: no ROI
    int nCols, nRows, ax, ay;
};

void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

class RankRefused : public Rank, public ::testing::WithParamInterface<RefusedCase> {};

// Each filter raises a negative status and leaves the destination as it
// was.
TEST_P(RankRefused, RaisesAndWritesNothing)
{
    const RefusedCase& k = GetParam();
    for (Kind kind : {kMax, kMin, kMedian}) {
        VekImage* s = image(k.srcChannels, k.srcDepth, 6, 5, k.srcOrder);
        VekImage* d = image(k.dstChannels, k.dstDepth, 6, 5, k.dstOrder);
        fill(s);
        fill(d);
        VekImage* before = vekCloneImage(d);
        if (k.srcCoi >= 0) s->roi = vekCreateROI(k.srcCoi, 0, 0, 6, 5);
        if (k.dstCoi >= 0) d->roi = vekCreateROI(k.dstCoi, 0, 0, 6, 5);
        vekSetErrStatus(0);
        filter(kind, s, d, k.nCols, k.nRows, k.ax, k.ay);
        EXPECT_LT(vekGetErrStatus(), 0) << kindName(kind);
        EXPECT_EQ(0, std::memcmp(before->imageData, d->imageData, d->imageSize))
            << kindName(kind);
        release({s, d, before});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, RankRefused,
    ::testing::Values(
        RefusedCase{"nCols 0", U8, U8, 3, 3, L, L, -1, -1, 0, 3, 0, 1},
        RefusedCase{"nRows -1", U8, U8, 3, 3, L, L, -1, -1, 2, -1, 1, 0},
        RefusedCase{"anchorX -1", S16, S16, 1, 1, P, P, -1, -1, 2, 3, -1, 1},
        RefusedCase{"anchorX at nCols", S16, S16, 3, 3, P, P, -1, -1, 2, 3, 2, 1},
        RefusedCase{"anchorY at nRows", U1, U1, 1, 1, P, P, -1, -1, 2, 3, 1, 3},
        RefusedCase{"depths differ", U8, U16, 3, 3, L, L, -1, -1, 2, 3, 1, 1},
        RefusedCase{"channel counts differ", U8, U8, 3, 2, L, L, -1, -1, 2, 3, 1, 1},
        RefusedCase{"destination COI, source all", U8, U8, 3, 3, L, L, -1, 2, 2, 3, 1, 1},
        RefusedCase{"COI above the channels", S32, S32, 3, 3, P, P, 4, 2, 2, 3, 1, 1},
        RefusedCase{"data orders differ", U8, U8, 3, 3, P, L, -1, -1, 2, 3, 1, 1},
        RefusedCase{"32f", F32, F32, 1, 1, P, P, -1, -1, 2, 3, 1, 1},
        // Windows whose rows alone pass the filter's work bound (-4, before
        // anything is written), not gigabytes asked of the allocator.
        RefusedCase{"window rows of 64 GiB", U8, U8, 1, 1, P, P, -1, -1, 1 << 30, 64, 0, 0},
        RefusedCase{"window rows of 1 TiB", S32, S32, 4, 4, P, P, -1, -1, INT_MAX, 32, 7, 31},
        RefusedCase{"1u window rows of 16 GiB", U1, U1, 1, 1, P, P, -1, -1, 1 << 24, 1024, 0,
                    5}));

} // namespace

}  // namespace vek_rank_test
