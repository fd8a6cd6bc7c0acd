// The convolutions, fixed filters and the blur over the layouts where the
// library filters whole interleaved rows, sums in 32 bits, splits a kernel
// of rank one into a column and a row pass and divides by multiplying:
// integer results against a direct sum of the test's own (every depth, 1, 3
// and 4 channels, each border mode, sides 1 to 31, anchors at the window's
// corners, masks and tiles), and 32f results of all channels at once
// against the same call a channel of interest at a time and (the
// convolutions) against a direct double sum in the library's order, bit for
// bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "vek_testimg.h"

namespace vek_filterfast_test {

using namespace testimg;

namespace {

enum FilterfastFn { kFfConv, kFfSep, kFfFixed, kFfBlur };

const char* filterfastFnName(FilterfastFn f)
{
    return f == kFfConv ? "conv2d" : f == kFfSep ? "sep2d" : f == kFfFixed ? "fixed" : "blur";
}

// Weights row by row, the anchor, the shift or divisor of one call.
struct FilterfastWindow {
    int nCols, nRows, left, top, shift, divisor;
    std::vector<int64_t> w;
};

// The fixed filters the test checks: Prewitt vertical edges, Sobel
// horizontal edges, Gaussian 3 x 3 and 5 x 5, sharpen.
struct FilterfastFixed {
    int id, n, divisor;
    std::vector<int64_t> w;
};

const FilterfastFixed kFilterfastFixed[] = {
    {VEK_PREWITT_3x3_V, 3, 1, {-1, 0, 1, -1, 0, 1, -1, 0, 1}},
    {VEK_SOBEL_3x3_H, 3, 1, {1, 2, 1, 0, 0, 0, -1, -2, -1}},
    {VEK_GAUSSIAN_3x3, 3, 16, {1, 2, 1, 2, 4, 2, 1, 2, 1}},
    {VEK_GAUSSIAN_5x5, 5, 571, {2, 7, 12, 7, 2, 7, 31, 52, 31, 7, 12, 52, 127, 52, 12,
                                7, 31, 52, 31, 7, 2, 7, 12, 7, 2}},
    {VEK_SHARPEN_3x3, 3, 8, {-1, -1, -1, -1, 16, -1, -1, -1, -1}},
};

struct FilterfastCase {
    FilterfastFn fn;
    int depth, nChannels, order, side, corner, mode, layout, variant;
    // layout 0: plain; 1: a destination mask; 2: source and destination tiled.
};

void PrintTo(const FilterfastCase& c, std::ostream* os)
{
    *os << filterfastFnName(c.fn) << " depth " << c.depth << " " << c.nChannels << "ch order "
        << c.order << " side " << c.side << " corner " << c.corner << " mode " << c.mode
        << " layout " << c.layout << " variant " << c.variant;
}

// Source value at any (x, y) under one border mode on every side, constant
// 0 for the constant mode.
double filterfastAt(const VekImage* s, int x, int y, int c, int mode)
{
    const int w = s->width, h = s->height;
    if (x >= 0 && x < w && y >= 0 && y < h) return get(s, x, y, c);
    if (mode == VEK_BORDER_CONSTANT) return 0;
    return get(s, foldBorder(x, w, mode), foldBorder(y, h, mode), c);
}

double filterfastRandom(int depth, uint32_t& seed)
{
    seed = seed * 1664525u + 1013904223u;
    const uint32_t r = seed >> 8;
    switch (depth) {
    case U8: return r % 256;
    case S8: return (int)(r % 256) - 128;
    case U16: return r % 65536;
    case S16: return (int)(r % 65536) - 32768;
    case S32: return (double)(int32_t)(seed ^ (seed << 9));
    }
    return (double)(int)(r % 20001) / 64.0 - 150;
}

double filterfastSat(int depth, double v)
{
    double lo = 0, hi = 0;
    depthLimits(depth, &lo, &hi);
    return std::min(hi, std::max(lo, v));
}

// The window the case's call applies (and, through makeKernels, the
// kernels it passes).  Variant 0 of the convolutions has weights of rank
// one, variant 1 weights of no such form.
FilterfastWindow filterfastWindow(const FilterfastCase& c, std::vector<int>& xs,
                                  std::vector<int>& ys)
{
    FilterfastWindow win{};
    const int n = c.side;
    const int ax = c.corner == 1 || c.corner == 2 ? n - 1 : 0;
    const int ay = c.corner == 1 || c.corner == 3 ? n - 1 : 0;
    win.nCols = win.nRows = n;
    win.divisor = 1;
    if (c.fn == kFfFixed) {
        const FilterfastFixed& f = kFilterfastFixed[c.variant % 5];
        win.nCols = win.nRows = f.n;
        win.left = win.top = f.n / 2;
        win.divisor = f.divisor;
        win.w = f.w;
        return win;
    }
    if (c.fn == kFfBlur) {
        win.left = n - 1 - ax;
        win.top = n - 1 - ay;
        win.divisor = n * n;
        win.w.assign((size_t)n * n, 1);
        return win;
    }
    win.left = ax;
    win.top = ay;
    xs.resize((size_t)n);
    ys.resize((size_t)n);
    for (int i = 0; i < n; i++) {
        xs[(size_t)i] = (i * 5 + c.variant) % 7 - 3;
        ys[(size_t)i] = (i * 3 + 1) % 5 - 1;
    }
    xs[(size_t)(n / 2)] = 4;   // no kernel of zeros only
    win.shift = c.fn == kFfSep ? 3 : 2;
    win.w.resize((size_t)n * n);
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++)
            win.w[(size_t)(i * n + j)] = c.fn == kFfSep || c.variant == 0
                                             ? (int64_t)ys[(size_t)i] * xs[(size_t)j]
                                             : (i * 7 + j * 3 + c.variant) % 9 - 4;
    return win;
}

void filterfastCall(const FilterfastCase& c, const VekImage* s, VekImage* d)
{
    std::vector<int> xs, ys;
    const FilterfastWindow win = filterfastWindow(c, xs, ys);
    const int n = c.side;
    switch (c.fn) {
    case kFfFixed: vekFixedFilter(s, d, kFilterfastFixed[c.variant % 5].id); return;
    case kFfBlur: vekBlur(s, d, n, n, n - 1 - win.left, n - 1 - win.top); return;
    case kFfSep: {
        if (c.depth == F32) {
            // Variant 1 passes the column kernel first and the row kernel
            // second: the same window.
            std::vector<float> xf(xs.begin(), xs.end()), yf(ys.begin(), ys.end());
            for (float& f : xf) f /= 8;
            for (float& f : yf) f /= 4;
            VekConvKernelFP* x = vekCreateConvKernelFP(n, 1, win.left, 0, xf.data());
            VekConvKernelFP* y = vekCreateConvKernelFP(1, n, 0, win.top, yf.data());
            if (c.variant == 1) vekConvolveSep2DFP(s, d, y, x);
            else vekConvolveSep2DFP(s, d, x, y);
            vekDeleteConvKernelFP(x);
            vekDeleteConvKernelFP(y);
            return;
        }
        VekConvKernel* x = vekCreateConvKernel(n, 1, win.left, 0, xs.data(), 1);
        VekConvKernel* y = vekCreateConvKernel(1, n, 0, win.top, ys.data(), 2);
        vekConvolveSep2D(s, d, x, y);
        vekDeleteConvKernel(x);
        vekDeleteConvKernel(y);
        return;
    }
    case kFfConv:
        if (c.depth == F32) {
            std::vector<float> v(win.w.begin(), win.w.end());
            for (float& f : v) f /= 8;
            VekConvKernelFP* k = vekCreateConvKernelFP(n, n, win.left, win.top, v.data());
            vekConvolve2DFP(s, d, &k, 1, VEK_SUM);
            vekDeleteConvKernelFP(k);
        } else {
            std::vector<int> v(win.w.begin(), win.w.end());
            VekConvKernel* k = vekCreateConvKernel(n, n, win.left, win.top, v.data(), win.shift);
            vekConvolve2D(s, d, &k, 1, VEK_SUM);
            vekDeleteConvKernel(k);
        }
        return;
    }
}

// The 32f result of the 2-D convolution (weights w / 8) or of the separable
// one (row weights xs / 8, column weights ys / 4) at (x, y, channel ch):
// double sums from 0 in the library's order, the 2-D window row by row,
// the separable one down each column, then along the row over the column
// sums; zero weights add nothing.
float filterfastFloatReference(const FilterfastCase& c, const FilterfastWindow& win,
                               const std::vector<int>& xs, const std::vector<int>& ys,
                               const VekImage* s, int x, int y, int ch)
{
    auto at = [&](int i, int j) {
        return filterfastAt(s, x + j - win.left, y + i - win.top, ch, c.mode);
    };
    double sum = 0;
    if (c.fn == kFfSep) {
        for (int j = 0; j < win.nCols; j++) {
            const double wx = (double)((float)xs[(size_t)j] / 8);
            if (wx == 0) continue;
            double col = 0;
            for (int i = 0; i < win.nRows; i++) {
                const double wy = (double)((float)ys[(size_t)i] / 4);
                if (wy != 0) col += wy * at(i, j);
            }
            sum += wx * col;
        }
    } else {
        for (int i = 0; i < win.nRows; i++)
            for (int j = 0; j < win.nCols; j++) {
                const double w = (double)((float)win.w[(size_t)(i * win.nCols + j)] / 8);
                if (w != 0) sum += w * at(i, j);
            }
    }
    return (float)sum;
}

// The direct sum of (x, y, channel ch), finished as the function finishes it.
double filterfastReference(const FilterfastCase& c, const FilterfastWindow& win,
                           const VekImage* s, int x, int y, int ch)
{
    int64_t sum = 0;
    for (int i = 0; i < win.nRows; i++)
        for (int j = 0; j < win.nCols; j++)
            sum += win.w[(size_t)(i * win.nCols + j)]
                   * (int64_t)filterfastAt(s, x + j - win.left, y + i - win.top, ch, c.mode);
    const int64_t v = win.divisor > 1 ? sum / win.divisor : sum >> win.shift;
    return filterfastSat(c.depth, (double)v);
}

class FilterFast : public VekTest, public ::testing::WithParamInterface<FilterfastCase> {};

TEST_P(FilterFast, MatchesTheDirectSumOrTheChannelAtATimeCall)
{
    const FilterfastCase& c = GetParam();
    // Sides 16 and 17 are the box's widest window summed in registers and
    // the narrowest that slides, over rows of whole blocks and a tail.
    const int W = c.side == 31 ? 35 : c.side >= 16 ? 41 : 19;
    const int H = c.side == 31 ? 33 : c.side >= 16 ? 21 : 13;
    VekImage* s = image(c.nChannels, c.depth, W, H, c.order);
    VekImage* d = image(c.nChannels, c.depth, W, H, c.order);
    uint32_t seed = 777u + (uint32_t)c.side;
    for (int ch = 0; ch < c.nChannels; ch++)
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) {
                put(s, x, y, ch, filterfastRandom(c.depth, seed));
                put(d, x, y, ch, 5);
            }
    // A 32f blur's running sums give way where a value is not finite, and
    // its other windows keep their own sums: one infinity in the last
    // channel.
    if (c.fn == kFfBlur && c.depth == F32)
        put(s, W / 3, H / 2, c.nChannels - 1, std::numeric_limits<double>::infinity());
    vekSetBorderMode(s, c.mode, VEK_SIDE_ALL, 0);
    VekImage* mask = nullptr;
    auto selected = [&](int x, int y) { return c.layout != 1 || (x / 2 + y) % 3 != 0; };
    if (c.layout == 1) {
        mask = image(1, U1, W, H);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) put(mask, x, y, 0, selected(x, y));
        d->maskROI = mask;
    }
    if (c.layout == 2) {
        TileStore src(s, 8, 8), dst(d, 16, 8);
        vekSetBorderMode(src.tiled(), c.mode, VEK_SIDE_ALL, 0);
        filterfastCall(c, src.tiled(), dst.tiled());
        EXPECT_EQ(0, src.open());
        EXPECT_EQ(0, dst.open());
        dst.flush();
    } else {
        filterfastCall(c, s, d);
    }
    EXPECT_EQ(0, vekGetErrStatus());
    d->maskROI = nullptr;

    if (c.depth == F32) {
        // The same call a channel of interest at a time.
        VekImage* e = image(c.nChannels, c.depth, W, H, c.order);
        for (int ch = 0; ch < c.nChannels; ch++)
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) put(e, x, y, ch, 5);
        VekROI* sr = vekCreateROI(0, 0, 0, W, H);
        VekROI* er = vekCreateROI(0, 0, 0, W, H);
        s->roi = sr;
        e->roi = er;
        e->maskROI = mask;
        for (int ch = 1; ch <= c.nChannels; ch++) {
            sr->coi = er->coi = ch;
            filterfastCall(c, s, e);
        }
        s->roi = e->roi = nullptr;
        e->maskROI = nullptr;
        vekDeleteROI(sr);
        vekDeleteROI(er);
        for (int ch = 0; ch < c.nChannels; ch++)
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    const float a = (float)get(d, x, y, ch), b = (float)get(e, x, y, ch);
                    ASSERT_EQ(0, std::memcmp(&a, &b, 4))
                        << "at (" << x << "," << y << ") channel " << ch << ": " << a
                        << " against " << b;
                }
        if (c.fn == kFfConv || c.fn == kFfSep) {
            // And the direct double sum in the library's order, bit for bit.
            std::vector<int> xs, ys;
            const FilterfastWindow win = filterfastWindow(c, xs, ys);
            for (int ch = 0; ch < c.nChannels; ch++)
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++) {
                        if (!selected(x, y)) continue;
                        const float a = (float)get(d, x, y, ch);
                        const float b = filterfastFloatReference(c, win, xs, ys, s, x, y, ch);
                        ASSERT_EQ(0, std::memcmp(&a, &b, 4))
                            << "at (" << x << "," << y << ") channel " << ch << ": " << a
                            << " against the direct sum " << b;
                    }
        }
        release({e});
    } else {
        std::vector<int> xs, ys;
        const FilterfastWindow win = filterfastWindow(c, xs, ys);
        for (int ch = 0; ch < c.nChannels; ch++)
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    const double want = selected(x, y) ? filterfastReference(c, win, s, x, y, ch) : 5;
                    ASSERT_EQ(want, get(d, x, y, ch)) << "at (" << x << "," << y << ") channel " << ch;
                }
    }
    release({s, d, mask});
}

std::vector<FilterfastCase> filterfastCases()
{
    const int depths[] = {U8, S8, U16, S16, S32, F32};
    const int channels[] = {1, 3, 4};
    const int modes[] = {VEK_BORDER_REPLICATE, VEK_BORDER_REFLECT, VEK_BORDER_WRAP,
                         VEK_BORDER_CONSTANT};
    std::vector<FilterfastCase> cases;
    int turn = 0;
    // Channels, order, corner and border mode go round with the case's turn.
    auto add = [&](FilterfastFn fn, int depth, int side, int variant, int layout) {
        FilterfastCase c{};
        c.fn = fn;
        c.depth = depth;
        c.side = side;
        c.variant = variant;
        c.nChannels = channels[turn % 3];
        c.order = turn % 5 == 4 ? L : P;
        c.corner = turn % 4;
        c.mode = modes[(turn / 2) % 4];
        c.layout = layout;
        cases.push_back(c);
        turn++;
    };
    for (FilterfastFn fn : {kFfConv, kFfSep, kFfFixed, kFfBlur})
        for (int side : {1, 2, 3, 5, 7, 31})
            for (int depth : depths) {
                if (fn == kFfFixed && side != 3) continue;    // its sides are fixed
                const int variants = fn == kFfFixed ? 5
                                     : fn == kFfConv || (fn == kFfSep && depth == F32) ? 2 : 1;
                for (int variant = 0; variant < variants; variant++)
                    add(fn, depth, side, variant, turn % 7 == 5 ? 1 : turn % 7 == 6 ? 2 : 0);
            }
    for (int side : {16, 17})
        for (int depth : depths) add(kFfBlur, depth, side, 0, turn % 3);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(vekFilter, FilterFast, ::testing::ValuesIn(filterfastCases()));

// Sums at the edges of the narrow lanes: the integer filters choose 16-bit
// sums, 16-bit partial sums, 16-bit column sums and an exact float division
// from the weights' bound, so sources of the depth's extreme values (all
// largest, all smallest, a random mix of both) under weights just inside and
// just past each bound must still give the direct sum.
enum FilterfastEdgeFn { kFeConv, kFeSep, kFeBlur, kFeGauss5 };
struct FilterfastEdge {
    const char* what;
    FilterfastEdgeFn fn;
    int depth, side, shift;
    std::vector<int> xs, ys;   // 2-D weights row by row in xs (conv), or the two factors
};
void PrintTo(const FilterfastEdge& e, std::ostream* os) { *os << e.what << " depth " << e.depth; }

class FilterFastEdges : public VekTest, public ::testing::WithParamInterface<FilterfastEdge> {};

TEST_P(FilterFastEdges, ExtremeSourcesGiveTheDirectSum)
{
    const FilterfastEdge& e = GetParam();
    const int W = 23, H = 6, C = 3;
    FilterfastCase c{};
    c.depth = e.depth;
    c.mode = VEK_BORDER_REPLICATE;
    FilterfastWindow win{};
    win.nCols = win.nRows = e.side;
    win.left = win.top = e.side / 2;
    win.shift = e.shift;
    win.divisor = 1;
    if (e.fn == kFeConv) {
        win.w.assign(e.xs.begin(), e.xs.end());
    } else if (e.fn == kFeSep) {
        for (int y : e.ys)
            for (int x : e.xs) win.w.push_back((int64_t)y * x);
    } else if (e.fn == kFeBlur) {
        win.w.assign((size_t)e.side * e.side, 1);
        win.divisor = e.side * e.side;
        win.left = win.top = e.side - 1 - e.side / 2;
    } else {
        win.w = kFilterfastFixed[3].w;
        win.divisor = kFilterfastFixed[3].divisor;
    }
    double lo = 0, hi = 0;
    depthLimits(e.depth, &lo, &hi);
    for (int pattern = 0; pattern < 3; pattern++) {
        VekImage* s = image(C, e.depth, W, H);
        VekImage* d = image(C, e.depth, W, H);
        vekSetBorderMode(s, VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
        uint32_t seed = 99u;
        for (int ch = 0; ch < C; ch++)
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++) {
                    seed = seed * 1664525u + 1013904223u;
                    const bool high = pattern == 0 || (pattern == 2 && (seed >> 20) % 2);
                    put(s, x, y, ch, high ? hi : lo);
                }
        const int a = e.side / 2;
        if (e.fn == kFeConv) {
            VekConvKernel* k = vekCreateConvKernel(e.side, e.side, a, a, (int*)e.xs.data(), e.shift);
            vekConvolve2D(s, d, &k, 1, VEK_SUM);
            vekDeleteConvKernel(k);
        } else if (e.fn == kFeSep) {
            VekConvKernel* x = vekCreateConvKernel(e.side, 1, a, 0, (int*)e.xs.data(), 0);
            VekConvKernel* y = vekCreateConvKernel(1, e.side, 0, a, (int*)e.ys.data(), e.shift);
            vekConvolveSep2D(s, d, x, y);
            vekDeleteConvKernel(x);
            vekDeleteConvKernel(y);
        } else if (e.fn == kFeBlur) {
            vekBlur(s, d, e.side, e.side, a, a);
        } else {
            vekFixedFilter(s, d, VEK_GAUSSIAN_5x5);
        }
        EXPECT_EQ(0, vekGetErrStatus());
        for (int ch = 0; ch < C; ch++)
            for (int y = 0; y < H; y++)
                for (int x = 0; x < W; x++)
                    ASSERT_EQ(filterfastReference(c, win, s, x, y, ch), get(d, x, y, ch))
                        << "pattern " << pattern << " at (" << x << "," << y << ") channel " << ch;
        release({s, d});
    }
}

std::vector<FilterfastEdge> filterfastEdges()
{
    // Weights of sizes 128 in all (255 x 128 fits 16 bits), 129 (it does
    // not), one weight alone past the bound, and mixed signs.
    const std::vector<int> w128 = {14, 14, 14, 14, 16, 14, 14, 14, 14};
    const std::vector<int> w129 = {14, 14, 14, 14, 17, 14, 14, 14, 14};
    const std::vector<int> mixed = {-14, 14, -14, 14, 17, 14, -14, 14, -14};
    std::vector<FilterfastEdge> edges;
    for (int depth : {U8, S8, S16}) {
        edges.push_back({"2-D weights of 128", kFeConv, depth, 3, 7, w128, {}});
        edges.push_back({"2-D weights of 129", kFeConv, depth, 3, 7, w129, {}});
        edges.push_back({"2-D mixed signs", kFeConv, depth, 3, 4, mixed, {}});
        edges.push_back({"one weight past 2^15", kFeConv, depth, 1, 0, {200}, {}});
        // Column factors of 128 in all: column sums just fit 16 bits.
        edges.push_back({"column factors of 128", kFeSep, depth, 2, 8, {1, -1}, {64, 64}});
        edges.push_back({"column factors of 129", kFeSep, depth, 2, 8, {1, 1}, {64, 65}});
        edges.push_back({"Gaussian 5 x 5", kFeGauss5, depth, 5, 0, {}, {}});
    }
    // Box sums of 16-bit sources just inside (7 x 7) and past (8 x 8) the
    // bound of an exact float division.
    for (int depth : {U16, S16})
        for (int side : {7, 8}) edges.push_back({"box", kFeBlur, depth, side, 0, {}, {}});
    return edges;
}

INSTANTIATE_TEST_SUITE_P(vekFilter, FilterFastEdges, ::testing::ValuesIn(filterfastEdges()));

// A 32f blur is the mean of its window whatever lies outside it: one huge
// value the box's running sums met earlier (to the left along the row, or
// rows above) leaves no trace in the windows after it, plain, under a mask
// that starts the row's runs elsewhere, or in tiles.
struct BlurFarValue {
    const char* name;
    int x, y;       // where the huge value lies
    int layout;     // 0 plain, 1 masked, 2 tiled
};

std::ostream& operator<<(std::ostream& o, const BlurFarValue& c) { return o << c.name; }

class BlurFar : public VekTest, public ::testing::WithParamInterface<BlurFarValue> {};

TEST_P(BlurFar, WindowsWithoutItAreTheirMean)
{
    const BlurFarValue& c = GetParam();
    const int W = 40, H = 12;
    VekImage* s = image(1, F32, W, H);
    VekImage* d = image(1, F32, W, H);
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            put(s, x, y, 0, (x * 3 + y) % 5);
            put(d, x, y, 0, -1);
        }
    put(s, c.x, c.y, 0, 1e30);
    vekSetBorderMode(s, VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
    VekImage* mask = nullptr;
    if (c.layout == 1) {
        mask = image(1, U1, W, H);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) put(mask, x, y, 0, (x + y) % 7 != 3);
        d->maskROI = mask;
    }
    if (c.layout == 2) {
        TileStore src(s, 8, 8), dst(d, 16, 8);
        vekSetBorderMode(src.tiled(), VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
        vekBlur(src.tiled(), dst.tiled(), 3, 3, 1, 1);
        dst.flush();
    } else {
        vekBlur(s, d, 3, 3, 1, 1);
    }
    EXPECT_EQ(0, vekGetErrStatus());
    d->maskROI = nullptr;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++) {
            if (std::abs(x - c.x) <= 1 && std::abs(y - c.y) <= 1) continue;
            if (mask && get(mask, x, y) == 0) continue;
            double sum = 0;
            for (int i = -1; i <= 1; i++)
                for (int j = -1; j <= 1; j++)
                    sum += get(s, std::min(std::max(x + j, 0), W - 1),
                               std::min(std::max(y + i, 0), H - 1));
            ASSERT_EQ((float)(sum * (1.0 / 9)), (float)get(d, x, y))
                << "at (" << x << "," << y << ")";
        }
    release({s, d});
    if (mask) release({mask});
}

INSTANTIATE_TEST_SUITE_P(vekFilter, BlurFar,
                         ::testing::Values(BlurFarValue{"left_of_the_row", 2, 5, 0},
                                           BlurFarValue{"rows_above", 20, 1, 0},
                                           BlurFarValue{"masked", 2, 5, 1},
                                           BlurFarValue{"tiled", 2, 5, 2}));

// A 32f blur gives each window's exact sum, rounded once to a double, then
// finished (times 1 / cells, a power of two here, to float), wherever the
// window's values lie: plain, under a mask, in tiles, or from ROIs that
// start the runs elsewhere.  The data carry a patch 1, 2^-24 over 2^-53,
// 2^-53 whose window sums 1 + 2^-24 + 2^-52, past the float halfway point
// 1 + 2^-24; summed a column at a time (1 + 2^-53 is 1 in a double) it
// lands on that point and the float rounds to even, down.
// Signed data near zero (values down to 2^-36) need more than a double's
// spacing; long double sums of these windows are exact.  A huge value in
// the patch's row, far to its left, leaves the rows of those spans no
// range that two doubles hold: each window then goes on its own range
// (the huge value's windows are not checked).
struct BlurExactCase {
    const char* name;
    int side;       // the window is side x side
    bool signedData;
    int layout;     // 0 plain, 1 masked, 2 tiled, 3 ROIs, 4 plain with a huge value
};

std::ostream& operator<<(std::ostream& o, const BlurExactCase& c) { return o << c.name; }

class BlurExact : public VekTest, public ::testing::WithParamInterface<BlurExactCase> {};

TEST_P(BlurExact, IsTheWindowsExactSumRoundedOnce)
{
    const BlurExactCase& c = GetParam();
    const int W = 45, H = 23, C = 3, px = 20, py = 9, hx = 2;
    VekImage* s = image(C, F32, W, H);
    VekImage* d = image(C, F32, W, H);
    uint32_t seed = 5u;
    for (int y = 0; y < H; y++)
        for (int x = 0; x < W; x++)
            for (int ch = 0; ch < C; ch++) {
                seed = seed * 1664525u + 1013904223u;
                const uint32_t r = seed >> 8;
                double v = r % 256;
                if (c.signedData)
                    v = r % 8 == 0 ? (double)(float)std::ldexp((double)(r % 4096) + 1, -48)
                                   : (double)(float)((int)(r % 256) * 0.01 - 1.28);
                // Zeros around the patch, so its windows hold nothing else.
                if (std::abs(x - px) <= 5 && std::abs(y - py) <= 5) v = 0;
                put(s, x, y, ch, v);
                put(d, x, y, ch, -1);
            }
    for (int ch = 0; ch < C; ch++) {
        put(s, px, py, ch, 1);
        put(s, px + 1, py, ch, std::ldexp(1.0, -24));
        put(s, px, py + 1, ch, std::ldexp(1.0, -53));
        put(s, px + 1, py + 1, ch, std::ldexp(1.0, -53));
        if (c.layout == 4) put(s, hx, py, ch, 1e30);
    }
    vekSetBorderMode(s, VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
    VekImage* mask = nullptr;
    auto selected = [&](int x, int y) { return c.layout != 1 || (x * 3 + y) % 5 != 2; };
    if (c.layout == 1) {
        mask = image(1, U1, W, H);
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) put(mask, x, y, 0, selected(x, y));
        d->maskROI = mask;
    }
    const int a = c.side / 2;
    // The first column and row of the run: the ROIs' offset.
    const int ox = c.layout == 3 ? 7 : 0, oy = c.layout == 3 ? 3 : 0;
    if (c.layout == 2) {
        TileStore src(s, 8, 8), dst(d, 16, 8);
        vekSetBorderMode(src.tiled(), VEK_BORDER_REPLICATE, VEK_SIDE_ALL, 0);
        vekBlur(src.tiled(), dst.tiled(), c.side, c.side, a, a);
        dst.flush();
    } else if (c.layout == 3) {
        s->roi = vekCreateROI(0, ox, oy, W - ox, H - oy);
        d->roi = vekCreateROI(0, ox, oy, W - ox, H - oy);
        vekBlur(s, d, c.side, c.side, a, a);
    } else {
        vekBlur(s, d, c.side, c.side, a, a);
    }
    EXPECT_EQ(0, vekGetErrStatus());
    d->maskROI = nullptr;
    const int left = c.side - 1 - a;
    for (int y = oy; y < H; y++)
        for (int x = ox; x < W; x++)
            for (int ch = 0; ch < C; ch++) {
                if (!selected(x, y)) continue;
                if (c.layout == 4 && hx >= x - left && hx < x - left + c.side && py >= y - left &&
                    py < y - left + c.side)
                    continue;
                long double sum = 0;
                for (int i = 0; i < c.side; i++)
                    for (int j = 0; j < c.side; j++)
                        sum += get(s, std::min(std::max(x + j - left, 0), W - 1),
                                   std::min(std::max(y + i - left, 0), H - 1), ch);
                const float want = (float)((double)sum * (1.0 / (c.side * c.side)));
                const float got = (float)get(d, x, y, ch);
                ASSERT_EQ(0, std::memcmp(&want, &got, 4))
                    << "at (" << x << "," << y << ") channel " << ch << ": " << got
                    << " against the exact sum's " << want;
            }
    if (s->roi) vekDeleteROI(s->roi);
    if (d->roi) vekDeleteROI(d->roi);
    s->roi = d->roi = nullptr;
    release({s, d});
    if (mask) release({mask});
}

INSTANTIATE_TEST_SUITE_P(
    vekFilter, BlurExact,
    ::testing::Values(BlurExactCase{"integers_2x2", 2, false, 0},
                      BlurExactCase{"integers_4x4_masked", 4, false, 1},
                      BlurExactCase{"signed_2x2", 2, true, 0},
                      BlurExactCase{"signed_4x4", 4, true, 0},
                      BlurExactCase{"signed_4x4_masked", 4, true, 1},
                      BlurExactCase{"signed_4x4_tiled", 4, true, 2},
                      BlurExactCase{"signed_2x2_rois", 2, true, 3},
                      BlurExactCase{"integers_2x2_huge_in_the_rows", 2, false, 4},
                      BlurExactCase{"signed_4x4_huge_in_the_rows", 4, true, 4}));

} // namespace

}  // namespace vek_filterfast_test
