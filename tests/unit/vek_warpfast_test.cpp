// The warps and the remap against a plain loop of their sampling rules:
// every destination pixel maps back to a source point, which is sampled
// (nearest, linear along x then y, or the four-point cubic) in double and
// stored rounded by trunc(v + 0.5 + 1e-7) (integers) or as the float of the
// double (32f).  The library's row kernels, whole-pixel and vector ones
// included, must store the same values to the last bit in every layout:
// 1, 3 and 4 (with alpha) channels, both data orders, ROIs with a mask,
// tiled source and destination, a channel of interest, the remap in place;
// on odd sizes, with points exactly on the source region's edges and a
// hair outside them, and on the source's last columns and rows; and a
// rotation on images large enough that the warp writes the destination in
// several blocks across and down.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

using namespace testimg;

namespace vek_warpfast_test {

namespace {

const int kWarpfastW = 13, kWarpfastH = 11;

// ---- The plain loop ------------------------------------------------------

double warpfastCubic(double p0, double p1, double p2, double p3, double t)
{
    const double a = (p3 - p0) / 6 + (p1 - p2) * 0.5;
    const double b = (p0 + p2) * 0.5 - p1;
    const double c = p2 - p0 / 3 - p1 * 0.5 - p3 / 6;
    return ((a * t + b) * t + c) * t + p1;
}

// Channel c of src at image point (x, y), as the destination stores it.
double warpfastSample(const VekImage* src, int c, double x, double y, int interpolate)
{
    const int w = src->width, h = src->height;
    int mode = interpolate;
    if (src->depth == U1) mode = VEK_INTER_NN;
    if (mode == VEK_INTER_CUBIC && (w < 4 || h < 4)) mode = VEK_INTER_LINEAR;
    double v;
    if (mode == VEK_INTER_NN) {
        int ix = (int)(x + 0.5 + 1e-7), iy = (int)(y + 0.5 + 1e-7);
        ix = std::max(0, std::min(ix, w - 1));
        iy = std::max(0, std::min(iy, h - 1));
        return get(src, ix, iy, c);
    }
    if (mode == VEK_INTER_LINEAR) {
        int ix = (int)(x + 1e-7), iy = (int)(y + 1e-7);
        ix = std::max(0, std::min(ix, w - 2));
        iy = std::max(0, std::min(iy, h - 2));
        const double fx = x - ix, fy = y - iy;
        const double a = get(src, ix, iy, c), b = get(src, ix + 1, iy, c);
        const double d = get(src, ix, iy + 1, c), e = get(src, ix + 1, iy + 1, c);
        const double top = a + (b - a) * fx, bottom = d + (e - d) * fx;
        v = top + (bottom - top) * fy;
    } else {
        const int tx = (int)(x + 1e-7), ty = (int)(y + 1e-7);
        const int ix = tx < 1 ? 0 : tx < w - 2 ? tx - 1 : w - 4;
        const int iy = ty < 1 ? 0 : ty < h - 2 ? ty - 1 : h - 4;
        const double fx = x - ix - 1, fy = y - iy - 1;
        double r[4];
        for (int j = 0; j < 4; j++)
            r[j] = warpfastCubic(get(src, ix, iy + j, c), get(src, ix + 1, iy + j, c),
                                 get(src, ix + 2, iy + j, c), get(src, ix + 3, iy + j, c), fx);
        v = warpfastCubic(r[0], r[1], r[2], r[3], fy);
    }
    if (src->depth == F32) return (float)v;
    double lo = 0, hi = 0;
    depthLimits(src->depth, &lo, &hi);
    const double r = v + 0.5 + 1e-7;
    return r < lo ? lo : !(r <= hi) ? hi : std::trunc(r);
}

// ---- Layouts -------------------------------------------------------------

struct WarpfastLayout {
    int channels, alpha, order;
    bool roiAndMask, tiledSrc, tiledDst, coi, inPlace;
};

std::string warpfastLayoutName(const WarpfastLayout& l)
{
    std::string s = std::to_string(l.channels) + (l.alpha ? "a" : "") + (l.order == P ? "P" : "L");
    if (l.roiAndMask) s += " roi+mask";
    if (l.tiledSrc) s += " tiled-src";
    if (l.tiledDst) s += " tiled-dst";
    if (l.coi) s += " coi";
    if (l.inPlace) s += " in-place";
    return s;
}

std::vector<WarpfastLayout> warpfastLayouts(int depth, bool inPlace)
{
    std::vector<WarpfastLayout> v;
    if (depth == U1) {
        v.push_back({1, 0, P, false, false, false, false, false});
        v.push_back({1, 0, P, true, false, false, false, false});
        return v;
    }
    const int shapes[4][3] = {{1, 0, P}, {3, 0, P}, {4, 4, P}, {3, 0, L}};
    for (const auto& sh : shapes) {
        v.push_back({sh[0], sh[1], sh[2], false, false, false, false, false});
        v.push_back({sh[0], sh[1], sh[2], true, false, false, false, false});
        v.push_back({sh[0], sh[1], sh[2], false, true, false, false, false});
        v.push_back({sh[0], sh[1], sh[2], true, false, true, false, false});
        if (sh[0] > 1) v.push_back({sh[0], sh[1], sh[2], true, false, false, true, false});
        if (inPlace) v.push_back({sh[0], sh[1], sh[2], false, false, false, false, true});
    }
    return v;
}

const int kWarpfastCoi = 2;

// The source region of a layout (whole image, or the ROI the test sets).
void warpfastSrcRegion(const WarpfastLayout& l, int w, int h, int r[4])
{
    if (l.roiAndMask) r[0] = 2, r[1] = 1, r[2] = w - 4, r[3] = h - 3;
    else r[0] = 0, r[1] = 0, r[2] = w, r[3] = h;
}

void warpfastDstRegion(const WarpfastLayout& l, int w, int h, int r[4])
{
    if (l.roiAndMask) r[0] = 1, r[1] = 2, r[2] = w - 3, r[3] = h - 3;
    else r[0] = 0, r[1] = 0, r[2] = w, r[3] = h;
}

bool warpfastSelected(const WarpfastLayout& l, int k, int r)
{
    return !l.roiAndMask || (k * 5 + r * 3) % 7 != 0;
}

// Where a destination pixel (image point X, Y; run position k, r) takes its
// source point; false when it has none.
using WarpfastPoint = std::function<bool(double X, double Y, int k, int r, double* x, double* y)>;

// Runs call on the layout and compares the destination with the plain
// loop's.  edge: how far outside the source region a point may lie and
// still count (the warps' allowance; the remap has none).  Returns the
// number of differing elements; written counts the pixels the loop wrote.
int warpfastCompare(int depth, const WarpfastLayout& l, int interpolate, int srcW, int srcH, int dstW,
                    int dstH, double edge, const WarpfastPoint& point,
                    const std::function<void(const VekImage*, VekImage*)>& call, int* written)
{
    const int w = l.inPlace ? dstW : srcW, h = l.inPlace ? dstH : srcH;
    VekImage* src = image(l.channels, l.alpha, depth, l.order, TL, 4, w, h);
    VekImage* dst = image(l.channels, l.alpha, depth, l.order, TL, 4, dstW, dstH);
    fillRandom(src, 3, 20000, 128);
    fillRandom(dst, 4, 20000, 128);
    if (l.inPlace) std::memcpy(dst->imageData, src->imageData, src->imageSize);
    VekImage* expect = vekCloneImage(dst);
    VekImage* mask = image(1, U1, dstW, dstH);
    for (int r = 0; r < dstH; r++)
        for (int k = 0; k < dstW; k++) put(mask, k, r, 0, warpfastSelected(l, k, r));

    int rs[4], rd[4];
    warpfastSrcRegion(l, w, h, rs);
    warpfastDstRegion(l, dstW, dstH, rd);
    *written = 0;
    for (int r = 0; r < rd[3]; r++)
        for (int k = 0; k < rd[2]; k++) {
            double x, y;
            const int X = rd[0] + k, Y = rd[1] + r;
            if (!warpfastSelected(l, k, r) || !point(X, Y, k, r, &x, &y)) continue;
            if (!(x >= rs[0] - edge && x <= rs[0] + rs[2] - 1 + edge && y >= rs[1] - edge
                  && y <= rs[1] + rs[3] - 1 + edge))
                continue;
            ++*written;
            for (int c = 0; c < l.channels; c++) {
                if (l.alpha && c == l.alpha - 1) continue;
                if (l.coi && c != kWarpfastCoi - 1) continue;
                put(expect, X, Y, c, warpfastSample(src, c, x, y, interpolate));
            }
        }

    TileStore ts(src, 8, 8), td(dst, 16, 8);
    VekImage* s = l.tiledSrc ? ts.tiled() : l.inPlace ? dst : src;
    VekImage* d = l.tiledDst ? td.tiled() : dst;
    const int coi = l.coi ? kWarpfastCoi : 0;
    if (l.roiAndMask || l.coi) {
        s->roi = vekCreateROI(coi, rs[0], rs[1], rs[2], rs[3]);
        d->roi = vekCreateROI(coi, rd[0], rd[1], rd[2], rd[3]);
    }
    if (l.roiAndMask) d->maskROI = mask;
    call(s, d);
    EXPECT_EQ(vekGetErrStatus(), 0);
    vekSetErrStatus(0);
    if (l.tiledDst) td.flush();
    vekDeleteROI(s->roi);
    if (d != s) vekDeleteROI(d->roi);
    s->roi = d->roi = nullptr;
    d->maskROI = nullptr;

    int differ = 0;
    for (int c = 0; c < l.channels; c++)
        for (int y = 0; y < dstH; y++)
            for (int x = 0; x < dstW; x++) {
                const double a = get(dst, x, y, c), b = get(expect, x, y, c);
                if (a == b) continue;
                if (++differ <= 3)
                    ADD_FAILURE() << "at (" << x << ", " << y << ", " << c << "): " << a
                                  << " != " << b;
            }
    release({src, dst, expect, mask});
    return differ;
}

// ---- The cases ------------------------------------------------------------

enum WarpfastFunction {
    kWarpfastRotate,        // vekWarpAffine, 30 degrees about the middle
    kWarpfastShiftOnEdges,  // vekWarpAffine by whole pixels: points on the edges
    kWarpfastShiftOutside,  // vekWarpAffine by 1e-9: first column, last row a hair outside
    kWarpfastPerspective,   // vekWarpPerspective, flag 1 (destination to source)
    kWarpfastPerspectiveOnEdges,
    kWarpfastBilinear,      // vekWarpBilinear, flag 1
    kWarpfastRemap,
    kWarpfastRemapInPlace,
    kWarpfastRotateBlocks   // the rotation on images that the warp takes in several blocks
};

struct WarpfastCase {
    WarpfastFunction function;
    int depth;
    int interpolate;
};

void PrintTo(const WarpfastCase& k, std::ostream* os)
{
    static const char* names[] = {"rotate", "shift on edges", "shift outside", "perspective",
                                  "perspective on edges", "bilinear", "remap", "remap in place",
                                  "rotate in blocks"};
    *os << names[k.function] << " depth " << (k.depth & 0xFF) << " interpolate "
        << k.interpolate;
}

class WarpFast : public VekTest, public ::testing::WithParamInterface<WarpfastCase> {};

// A remap coordinate for run position (k, r) on an axis whose source region
// is lo .. hi in an image n wide: the region's ends and a float's step
// outside them, the image's last cells, and random points a little beyond
// the region.
float warpfastMapValue(int k, int r, int axis, int lo, int hi, int n)
{
    unsigned s = (unsigned)(k * 73856093) ^ (unsigned)(r * 19349663) ^ (unsigned)(axis * 83492791);
    s = s * 1664525u + 1013904223u;
    const float specials[] = {(float)lo, (float)hi, std::nextafter((float)lo, -1e9f),
                              std::nextafter((float)hi, 1e9f), (float)(n - 1), (float)(n - 2),
                              n - 1.5f, n - 1.75f, lo + 0.5f, 1e-8f, hi - 1e-6f};
    const unsigned pick = (s >> 16) % 24;
    if (pick < sizeof specials / sizeof specials[0]) return specials[pick];
    return lo - 0.7f + (hi - lo + 1.4f) * (float)((s >> 8) % 10007) / 10006.0f;
}

TEST_P(WarpFast, StoresThePlainLoopsValues)
{
    const WarpfastCase& k = GetParam();
    const bool remap = k.function == kWarpfastRemap || k.function == kWarpfastRemapInPlace;
    // The large case: three columns of blocks (64, 64 and 33 pixels) and
    // three rows (32, 32 and 23).
    const bool blocks = k.function == kWarpfastRotateBlocks;
    const int srcW = blocks ? 157 : kWarpfastW, srcH = blocks ? 83 : kWarpfastH;
    const int dstW = remap ? srcW - 2 : blocks ? srcW + 4 : srcW + 2;
    const int dstH = remap ? srcH - 2 : blocks ? srcH + 4 : srcH - 2;
    const double rad = 30.0 / 180 * 3.141592653589793;
    const double affine[3][2][3] = {
        {{std::cos(rad), std::sin(rad), -0.7}, {-std::sin(rad), std::cos(rad), 2.67}},
        {{1, 0, -1}, {0, 1, 1}},
        {{1, 0, 1e-9}, {0, 1, -1e-9}}};
    const double persp[2][3][3] = {{{0.9, 0.1, 1.2}, {-0.05, 1.05, -0.7}, {0.004, -0.003, 1}},
                                   {{1, 0, 2}, {0, 1, -1}, {0, 0, 1}}};
    const double bilin[2][4] = {{0.001, 1.02, 0.05, -1}, {0.002, -0.03, 0.97, 2}};
    for (const WarpfastLayout& l : warpfastLayouts(k.depth, k.function == kWarpfastRemapInPlace)) {
        if (k.function == kWarpfastRemapInPlace && !l.inPlace) continue;
        SCOPED_TRACE(warpfastLayoutName(l));
        const int w = l.inPlace ? dstW : srcW, h = l.inPlace ? dstH : srcH;
        int rs[4];
        warpfastSrcRegion(l, w, h, rs);
        VekImage* maps[2] = {image(1, F32, dstW, dstH), image(1, F32, dstW, dstH)};
        for (int r = 0; r < dstH; r++)
            for (int c = 0; c < dstW; c++) {
                put(maps[0], c, r, 0, warpfastMapValue(c, r, 0, rs[0], rs[0] + rs[2] - 1, w));
                put(maps[1], c, r, 0, warpfastMapValue(c, r, 1, rs[1], rs[1] + rs[3] - 1, h));
            }
        WarpfastPoint point;
        std::function<void(const VekImage*, VekImage*)> call;
        double edge = 1e-11;
        if (remap) {
            edge = 0;
            point = [&](double, double, int c, int r, double* x, double* y) {
                *x = get(maps[0], c, r);
                *y = get(maps[1], c, r);
                return true;
            };
            call = [&](const VekImage* s, VekImage* d) {
                vekRemap(s, maps[0], maps[1], d, k.interpolate);
            };
        } else if (k.function <= kWarpfastShiftOutside || blocks) {
            // The inverse as the affine warp takes it: the shifts come off
            // first, then the inverse 2 x 2 part.
            const double(*c)[3] = affine[blocks ? kWarpfastRotate : k.function];
            point = [c](double X, double Y, int, int, double* x, double* y) {
                const double det = c[0][0] * c[1][1] - c[0][1] * c[1][0];
                const double m0 = c[1][1] / det, m1 = -c[0][1] / det;
                const double m3 = -c[1][0] / det, m4 = c[0][0] / det;
                *x = m0 * (X - c[0][2]) + m1 * (Y - c[1][2]);
                *y = m3 * (X - c[0][2]) + m4 * (Y - c[1][2]);
                return true;
            };
            call = [&, c](const VekImage* s, VekImage* d) {
                vekWarpAffine(s, d, c, k.interpolate);
            };
        } else if (k.function != kWarpfastBilinear) {
            const double(*c)[3] = persp[k.function - kWarpfastPerspective];
            point = [c](double X, double Y, int, int, double* x, double* y) {
                const double q = (c[2][0] * X + c[2][1] * Y) + c[2][2];
                if (q == 0) return false;
                *x = ((c[0][0] * X + c[0][1] * Y) + c[0][2]) / q;
                *y = ((c[1][0] * X + c[1][1] * Y) + c[1][2]) / q;
                return true;
            };
            call = [&, c](const VekImage* s, VekImage* d) {
                vekWarpPerspective(s, d, c, 1, k.interpolate);
            };
        } else {
            point = [&](double X, double Y, int, int, double* x, double* y) {
                *x = ((bilin[0][1] * X + bilin[0][2] * Y) + bilin[0][3]) + bilin[0][0] * X * Y;
                *y = ((bilin[1][1] * X + bilin[1][2] * Y) + bilin[1][3]) + bilin[1][0] * X * Y;
                return true;
            };
            call = [&](const VekImage* s, VekImage* d) {
                vekWarpBilinear(s, d, bilin, 1, k.interpolate);
            };
        }
        int written = 0;
        EXPECT_EQ(warpfastCompare(k.depth, l, k.interpolate, srcW, srcH, dstW, dstH, edge, point,
                                  call, &written),
                  0);
        EXPECT_GT(written, dstW * dstH / 8);
        release({maps[0], maps[1]});
    }
}

std::vector<WarpfastCase> warpfastCases()
{
    std::vector<WarpfastCase> cases;
    for (int f = kWarpfastRotate; f <= kWarpfastRotateBlocks; f++)
        for (int depth : {U1, U8, U16, F32})
            for (int interpolate = 0; interpolate < 3; interpolate++) {
                if (depth == U1 && f == kWarpfastRemapInPlace) continue;
                cases.push_back({(WarpfastFunction)f, depth, interpolate});
            }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, WarpFast, ::testing::ValuesIn(warpfastCases()));

}  // namespace

}  // namespace vek_warpfast_test
