// Products of spectra in the packed real-complex layout: hand-worked regions
// of every parity of width and height, on every depth, channel layout and
// data order, in place, saturation, and the calls the library refuses.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "vek_testimg.h"

namespace vek_mpyrcpack_test {

using namespace testimg;

namespace {

// The two spectra of the hand-worked cases; every region below starts at
// their top-left corner.
const double kA[4][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}, {9, 1, 2, 3}, {4, 5, 6, 7}};
const double kB[4][4] = {{2, 1, 1, 3}, {1, 2, 0, 2}, {3, 1, 1, 1}, {2, 0, 1, -1}};

// Products worked by hand:
//   row 0, reals:          1*2 = 2, 4*3 = 12 (column 3 of an even width)
//   row 0, pair (1, 2):    (2+3i)(1+i) = -1+5i
//   rows 1-2, column 0:    (5+9i)(1+3i) = -22+24i
//   rows 1-2, column 3:    (8+3i)(2+i) = 13+14i
//   row 1, pair (1, 2):    (6+7i)(2+0i) = 12+14i
//   row 2, pair (1, 2):    (1+2i)(1+i) = -1+3i
//   row 3, reals:          4*2 = 8, 7*(-1) = -7 (row 3 of an even height)
//   row 3, pair (1, 2):    (5+6i)(0+i) = -6+5i
//   2 x 2: four reals      1*2, 2*1, 5*1, 6*2
struct Region {
    int w, h;
    std::vector<double> product;   // row by row
};

void PrintTo(const Region& r, std::ostream* os) { *os << r.w << "x" << r.h; }

const Region kRegions[] = {
    {4, 4, {2, -1, 5, 12, -22, 12, 14, 13, 24, -1, 3, 14, 8, -6, 5, -7}},
    {3, 3, {2, -1, 5, -22, 12, 14, 24, -1, 3}},
    {4, 3, {2, -1, 5, 12, -22, 12, 14, 13, 24, -1, 3, 14}},
    {3, 4, {2, -1, 5, -22, 12, 14, 24, -1, 3, 8, -6, 5}},
    {2, 2, {2, 2, 5, 12}},
    {1, 4, {2, -22, 24, 8}},
    {4, 1, {2, -1, 5, 12}},
    {1, 1, {2}},
};

// A layout of the three images.  The spectra go to every walked channel c
// (the channel of interest, or all but alpha) scaled by (c + 1), so that
// channel's product is the hand-worked one times (c + 1)^2; the other
// elements hold kOutside and must keep it.
struct Layout {
    int depth, order, nChannels, alpha, coi;
};

const Layout kLayouts[] = {
    {S8, P, 1, 0, 0}, {S16, L, 1, 0, 0}, {S32, P, 1, 0, 0}, {F32, L, 1, 0, 0},
    {S8, L, 3, 0, 2}, {S16, P, 3, 0, 2}, {S32, L, 3, 0, 3}, {F32, P, 3, 0, 1},
    {S16, P, 3, 0, 0}, {F32, L, 3, 0, 0}, {S32, P, 4, 4, 0}, {S16, L, 4, 4, 0},
};

const int kW = 6, kH = 5;   // images larger than every region
const double kOutside = 7;

bool walked(const Layout& l, int c)
{
    return l.coi ? c == l.coi - 1 : c != l.alpha - 1;
}

VekImage* spectrum(const Layout& l, const double (*v)[4], const Region& r)
{
    VekImage* img = image(l.nChannels, l.alpha, l.depth, l.order, TL, 8, kW, kH);
    for (int c = 0; c < l.nChannels; c++)
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
                bool inside = x < r.w && y < r.h;
                put(img, x, y, c, inside && v && walked(l, c) ? v[y][x] * (c + 1) : kOutside);
            }
    img->roi = vekCreateROI(l.coi, 0, 0, r.w, r.h);
    return img;
}

void expectProduct(const VekImage* d, const Layout& l, const Region& r)
{
    for (int c = 0; c < l.nChannels; c++)
        for (int y = 0; y < kH; y++)
            for (int x = 0; x < kW; x++) {
                bool inside = x < r.w && y < r.h && walked(l, c);
                double want = inside ? r.product[y * r.w + x] * (c + 1) * (c + 1) : kOutside;
                ASSERT_EQ(get(d, x, y, c), want)
                    << "depth " << l.depth << " order " << l.order << " channels " << l.nChannels
                    << " coi " << l.coi << ": x " << x << " y " << y << " c " << c;
            }
}

class Product : public VekTest, public ::testing::WithParamInterface<Region> {};

TEST_P(Product, FollowsThePackedLayout)
{
    const Region& r = GetParam();
    for (const Layout& l : kLayouts) {
        VekImage* a = spectrum(l, kA, r);
        VekImage* b = spectrum(l, kB, r);
        VekImage* d = spectrum(l, nullptr, r);
        vekMpyRCPack2D(a, b, d);
        EXPECT_EQ(vekGetErrStatus(), 0);
        expectProduct(d, l, r);
        release({a, b, d});
    }
}

TEST_P(Product, InPlaceIntoEitherSource)
{
    const Region& r = GetParam();
    for (const Layout& l : kLayouts) {
        VekImage* a = spectrum(l, kA, r);
        VekImage* b = spectrum(l, kB, r);
        vekMpyRCPack2D(a, b, a);
        expectProduct(a, l, r);
        VekImage* a2 = spectrum(l, kA, r);
        vekMpyRCPack2D(a2, b, b);
        expectProduct(b, l, r);
        EXPECT_EQ(vekGetErrStatus(), 0);
        release({a, b, a2});
    }
}

INSTANTIATE_TEST_SUITE_P(Regions, Product, ::testing::ValuesIn(kRegions));

// The region is where the ROIs overlap from their own origins: A's spectrum
// at (2, 1), B's at (0, 0), the product lands at (1, 2) of the destination.
TEST_F(VekTest, RegionsStartAtEachImagesOwnOffset)
{
    const Region& r = kRegions[0];
    VekImage* a = image(1, 0, F32, P, TL, 8, 7, 6);
    VekImage* b = image(1, 0, F32, P, TL, 8, 4, 4);
    VekImage* d = image(1, 0, F32, P, TL, 8, 6, 7);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 4; x++) {
            put(a, 2 + x, 1 + y, 0, kA[y][x]);
            put(b, x, y, 0, kB[y][x]);
        }
    a->roi = vekCreateROI(0, 2, 1, 4, 4);
    d->roi = vekCreateROI(0, 1, 2, 9, 9);   // reaches past the image: clipped
    vekMpyRCPack2D(a, b, d);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 7; y++)
        for (int x = 0; x < 6; x++) {
            bool inside = x >= 1 && x < 5 && y >= 2 && y < 6;
            EXPECT_EQ(get(d, x, y), inside ? r.product[(y - 2) * 4 + x - 1] : 0)
                << x << ", " << y;
        }
    release({a, b, d});
}

// One real element and one complex pair, each pushed past the depth's range.
struct Edge {
    int depth;
    double a0, b0;          // reals at column 0
    double a1, a2, b1, b2;  // the pair at columns 1 and 2
    double r0, r1, r2;
};

void PrintTo(const Edge& e, std::ostream* os) { *os << "depth " << e.depth << ", a0 " << e.a0; }

class Saturation : public VekTest, public ::testing::WithParamInterface<Edge> {};

TEST_P(Saturation, LimitsEachPartToTheDepth)
{
    const Edge& e = GetParam();
    VekImage* a = image(1, 0, e.depth, P, TL, 8, 3, 1);
    VekImage* b = image(1, 0, e.depth, P, TL, 8, 3, 1);
    const double av[] = {e.a0, e.a1, e.a2}, bv[] = {e.b0, e.b1, e.b2};
    for (int x = 0; x < 3; x++) {
        put(a, x, 0, 0, av[x]);
        put(b, x, 0, 0, bv[x]);
    }
    vekMpyRCPack2D(a, b, a);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(get(a, 0, 0), e.r0);
    EXPECT_EQ(get(a, 1, 0), e.r1);
    EXPECT_EQ(get(a, 2, 0), e.r2);
    release({a, b});
}

INSTANTIATE_TEST_SUITE_P(Depths, Saturation, ::testing::Values(
    // (100+100i)(100-100i) = 20000 + 0i; (-100+50i)(100+100i) = -15000 - 5000i
    Edge{S8, -128, -128, 100, 100, 100, -100, 127, 127, 0},
    Edge{S8, -128, 127, -100, 50, 100, 100, -128, -128, -128},
    Edge{S16, 200, 200, 300, 300, 300, -300, 32767, 32767, 0},
    Edge{S16, -200, 200, 3, 4, 5, 6, -32768, -9, 38},
    Edge{S32, 50000, 50000, 46341, 0, 46341, 0, 2147483647, 2147483647, 0},
    Edge{S32, -50000, 50000, 0, 50000, 0, 50000, -2147483648.0, -2147483648.0, 0},
    Edge{F32, 0.5, 0.25, 1.5, -2, 4, 0.5, 0.125, 7, -7.25}));

TEST_F(VekTest, RefusesWhatThePackedLayoutCannotTake)
{
    VekImage* a = image(1, 0, S16, P, TL, 8, 4, 4);
    VekImage* b = image(1, 0, S16, P, TL, 8, 4, 4);
    VekImage* d = image(1, 0, S16, P, TL, 8, 4, 4);
    VekImage* u8 = image(1, 0, U8, P, TL, 8, 4, 4);
    VekImage* s8 = image(1, 0, S8, P, TL, 8, 4, 4);
    VekImage* c3 = image(3, 0, S16, P, TL, 8, 4, 4);
    VekImage* mask = image(1, 0, U1, P, TL, 8, 4, 4);
    TileStore store(d, 8, 8);
    struct Call {
        const char* what;
        const VekImage *a, *b;
        VekImage* d;
    } calls[] = {
        {"no source A", nullptr, b, d},
        {"no destination", a, b, nullptr},
        {"8u", u8, u8, u8},
        {"depths differ", a, b, s8},
        {"channels differ", a, b, c3},
        {"a tiled destination", a, b, store.tiled()},
    };
    d->imageData[0] = 5;
    for (const Call& c : calls) {
        vekSetErrStatus(0);
        vekMpyRCPack2D(c.a, c.b, c.d);
        EXPECT_EQ(vekGetErrStatus(), -5) << c.what;
    }
    vekSetErrStatus(0);
    d->maskROI = mask;
    vekMpyRCPack2D(a, b, d);
    EXPECT_EQ(vekGetErrStatus(), -5) << "a mask";
    d->maskROI = nullptr;
    EXPECT_EQ(d->imageData[0], 5) << "a refused call writes nothing";
    release({a, b, d, u8, s8, c3, mask});
}

} // namespace

}  // namespace vek_mpyrcpack_test
