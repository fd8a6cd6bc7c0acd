// The norm, the moments and the normalized cross-correlation against plain
// direct loops over random images: every depth, channel counts with and
// without an alpha channel, both orders, ROIs, channels of interest, masks,
// tiles and odd sizes, so that the vector and exact-sum paths are held to
// the results of the direct definitions.
#include "vek_testimg.h"

#include <algorithm>
#include <chrono>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace vek_statfast_test {

namespace {

using namespace testimg;

// Shared fixture for the norm, moment and correlation tests. The parameterized suites derive from
// it and add the depth or block case as their parameter.
class StatFast : public VekTest {};

// Random values over the whole range of the depth (32f: -1000 .. 1000).
void statFastRandom(VekImage* img, uint32_t seed)
{
    // A fixed seed gives the same image on each run, so a failure can be reproduced. The uint32_t
    // arithmetic wraps modulo 2^32 by definition.
    uint32_t x = seed * 2654435761u + 12345u;
    auto next = [&x] {
        x = x * 1664525u + 1013904223u;
        return x;
    };
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < img->height; y++)
            for (int xx = 0; xx < img->width; xx++) {
                double lo, hi, v;
                // The low bits of a generator modulo 2^32 repeat after short periods, so the high
                // half of one draw is folded into the low half of another. The parity and
                // remainder taken below depend on those bits.
                uint32_t r = next() ^ (next() >> 16);
                if (img->depth == U1) v = r & 1;
                else if (!depthLimits(img->depth, &lo, &hi)) v = (double)(int)(r % 2000001u) / 1000 - 1000;
                else v = lo + (double)((uint64_t)r * ((uint64_t)(hi - lo) + 1) >> 32);
                put(img, xx, y, c, v);
            }
}

// A mask of w x h random bits.
VekImage* statFastMask(int w, int h, uint32_t seed)
{
    VekImage* m = image(1, U1, w, h);
    statFastRandom(m, seed);
    return m;
}

// The layouts every comparison runs over.
struct StatLayout {
    const char* name;
    // Channel numbers count from 1 here, as in the image header: alpha 4 is the channel at index
    // 3, and 0 means none. The same holds for coi below.
    int channels, alpha, order;
    int roiX, roiY, roiW, roiH;   // roiW 0: no ROI
    int coi;
    // The flags ask for a random mask of the image's full size, and for a run through tiled copies
    // of the images.
    bool mask, tiled;
};

// The ROI 60 x 40 at (5, 1) reaches past the 37 x 23 image on purpose and is clipped to 32 x 22.
// Each row meets every depth in all three groups of tests, so a new row lengthens each of them.
const StatLayout kStatLayouts[] = {
    {"plain 3 channels", 3, 0, P, 0, 0, 0, 0, 0, false, false},
    {"one channel", 1, 0, P, 0, 0, 0, 0, 0, false, false},
    {"4 channels, alpha", 4, 4, P, 0, 0, 0, 0, 0, false, false},
    {"roi and coi", 3, 0, P, 3, 2, 31, 17, 2, false, false},
    {"plane order, roi past the image", 3, 0, L, 5, 1, 60, 40, 0, false, false},
    {"plane order, coi 3", 3, 0, L, 0, 0, 37, 23, 3, false, false},
    {"masked", 1, 0, P, 1, 1, 33, 20, 0, true, false},
    {"masked 3 channels", 3, 0, P, 0, 0, 0, 0, 0, true, false},
    {"tiled", 3, 0, P, 0, 0, 0, 0, 0, false, true},
    {"tiled with roi", 1, 0, P, 2, 3, 30, 18, 0, false, true},
};

// Both sides are odd and no multiple of the tile sides 8 and 16, so the last tile of a row or
// column is partly filled.
const int kStatW = 37, kStatH = 23;

// An image of the layout at depth with random values (and its ROI and mask).
VekImage* statFastImage(const StatLayout& k, int depth, uint32_t seed)
{
    VekImage* img = image(k.channels, k.alpha, depth, k.order, TL, 4, kStatW, kStatH);
    statFastRandom(img, seed);
    // A channel of interest can only be carried by a ROI, so a layout that names one without a
    // rectangle gets a ROI over the whole image.
    if (k.roiW > 0 || k.coi > 0)
        img->roi = vekCreateROI(k.coi, k.roiX, k.roiY, k.roiW > 0 ? k.roiW : kStatW,
                                k.roiW > 0 ? k.roiH : kStatH);
    // The seed is shifted so that the mask is not drawn from the same sequence as the pixels.
    if (k.mask) img->maskROI = statFastMask(kStatW, kStatH, seed + 7);
    return img;
}

// The clipped region of img: x, y, w, h.
void statFastRegion(const VekImage* img, int* x, int* y, int* w, int* h)
{
    *x = 0, *y = 0, *w = img->width, *h = img->height;
    if (!img->roi) return;
    // Example: a ROI at (5, 1) of 60 x 40 on 37 x 23 gives x0 = 5, x1 = min(37, 65) = 37 and so a
    // width of 32, and likewise a height of 22. A ROI wholly outside gives a negative difference,
    // which becomes 0 and an empty loop in the callers.
    int x0 = std::max(0, img->roi->xOffset), y0 = std::max(0, img->roi->yOffset);
    int x1 = std::min(img->width, img->roi->xOffset + img->roi->width);
    int y1 = std::min(img->height, img->roi->yOffset + img->roi->height);
    *x = x0, *y = y0, *w = std::max(0, x1 - x0), *h = std::max(0, y1 - y0);
}

// Walked channels: the COI, else every channel but the alpha channel.
std::vector<int> statFastChannels(const VekImage* img)
{
    std::vector<int> ch;
    // The coi counts from 1 and the result from 0. With no alpha channel alphaChannel - 1 is -1,
    // which matches no index, so all channels are walked.
    if (img->roi && img->roi->coi > 0) ch.push_back(img->roi->coi - 1);
    else
        for (int c = 0; c < img->nChannels; c++)
            if (c != img->alphaChannel - 1) ch.push_back(c);
    return ch;
}

// The coordinates count from the region's corner, not the image's: bit (0, 0) belongs to the first
// pixel of the ROI. Outside the mask, or without one, the bit is unset, so callers test for a mask
// first.
bool statFastBit(const VekImage* mask, int x, int y)
{
    return mask && x < mask->width && y < mask->height && get(mask, x, y) != 0;
}

// ---- norm --------------------------------------------------------------

// The norm by its definition, in long double, over a's region (b's at the
// same run positions), masks of both selecting.
double statFastNorm(const VekImage* a, const VekImage* b, int type)
{
    int ax, ay, w, h, bx = 0, by = 0, bw, bh;
    statFastRegion(a, &ax, &ay, &w, &h);
    if (b) {
        statFastRegion(b, &bx, &by, &bw, &bh);
        // The two regions are matched corner to corner and cut to the smaller extent. Each image
        // keeps its own offset, so the ROIs may lie at different places.
        w = std::min(w, bw), h = std::min(h, bh);
    }
    // A mask smaller than the region cuts it down. After this both masks cover the whole loop.
    for (const VekImage* m : {a->maskROI, b ? b->maskROI : nullptr})
        if (m) w = std::min(w, m->width), h = std::min(h, m->height);
    // Channels are paired by their position in these lists, so b must walk at least as many as a.
    // Without b the list is a copy of ca and its entries are not used for reading.
    std::vector<int> ca = statFastChannels(a), cb = b ? statFastChannels(b) : ca;
    // The relative flag is taken off first, because add compares the kind for equality and would
    // otherwise take a relative L1 for L2.
    const int kind = type & ~VEK_NORM_RELATIVE;
    long double diff = 0, base = 0;
    // Accumulates one term by kind: the maximum for C, the sum for L1, the sum of squares for L2.
    // The root of L2 is taken once, after the loops.
    auto add = [kind](long double& s, long double v) {
        v = std::fabs(v);
        if (kind == VEK_NORM_C) s = std::max(s, v);
        else if (kind == VEK_NORM_L1) s += v;
        else s += v * v;
    };
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            if (a->maskROI && !statFastBit(a->maskROI, x, y)) continue;
            if (b && b->maskROI && !statFastBit(b->maskROI, x, y)) continue;
            for (size_t q = 0; q < ca.size(); q++) {
                long double va = get(a, ax + x, ay + y, ca[q]);
                // Without b the term is 0, so diff becomes the norm of a alone and base stays 0.
                long double vb = b ? get(b, bx + x, by + y, cb[q]) : 0;
                add(diff, va - vb);
                add(base, vb);
            }
        }
    if (kind == VEK_NORM_L2) diff = std::sqrt(diff), base = std::sqrt(base);
    // DBL_EPSILON keeps the quotient finite when b is all zeros.
    return (type & VEK_NORM_RELATIVE) ? (double)(diff / (base + DBL_EPSILON)) : (double)diff;
}

class StatFastNorm : public StatFast, public ::testing::WithParamInterface<int> {};

TEST_P(StatFastNorm, MatchesTheDirectSums)
{
    const int depth = GetParam();
    // For 8 and 16-bit depths every term is a small integer, so the sums over these sizes hold no
    // rounding and can be compared for equality.
    const bool exact = depth != S32 && depth != F32;
    for (const StatLayout& k : kStatLayouts) {
        VekImage* a = statFastImage(k, depth, 11);
        VekImage* b = statFastImage(k, depth, 12);
        // Only a's mask selects here. The pointer is cleared because statFastNorm reads b->maskROI
        // whenever it is not null.
        if (b->maskROI) vekDeallocate(b->maskROI, VEK_IMAGE_ALL), b->maskROI = nullptr;
        std::unique_ptr<TileStore> ta, tb;
        const VekImage *ua = a, *ub = b;
        if (k.tiled) {
            // The tile shapes differ, so the runs of the two images break at different places: a's
            // every 16 columns, b's every 8. The norm has to pair pixels across unequal runs.
            ta.reset(new TileStore(a, 16, 8));
            tb.reset(new TileStore(b, 8, 16));
            // The tiled image gets a ROI of its own, a copy of the plain one, because each is
            // freed separately: this one below by VEK_IMAGE_ROI, the plain one with its image.
            ta->tiled()->roi = a->roi ? vekCreateROI(a->roi->coi, a->roi->xOffset, a->roi->yOffset,
                                                    a->roi->width, a->roi->height)
                                      : nullptr;
            tb->tiled()->roi = b->roi ? vekCreateROI(b->roi->coi, b->roi->xOffset, b->roi->yOffset,
                                                    b->roi->width, b->roi->height)
                                      : nullptr;
            ua = ta->tiled();
            ub = tb->tiled();
        }
        for (int type : {VEK_NORM_C, VEK_NORM_L1, VEK_NORM_L2, VEK_NORM_L2 | VEK_NORM_RELATIVE,
                         VEK_NORM_L1 | VEK_NORM_RELATIVE})
            for (bool two : {false, true}) {
                // A relative norm divides by the norm of the second image, so it has no meaning
                // for one image.
                if (!two && (type & VEK_NORM_RELATIVE)) continue;
                // The expected value is computed from the plain images even when the library is
                // given the tiled ones.
                double want = statFastNorm(a, two ? b : nullptr, type);
                double got = vekNorm(ua, two ? ub : nullptr, type);
                SCOPED_TRACE(std::string(k.name) + " type " + std::to_string(type)
                             + (two ? " a - b" : " a"));
                // Integer sums are exact, so L1 and C are too; the root of
                // an exact L2 sum is the library's own double root.
                if (exact && !(type & VEK_NORM_RELATIVE)) EXPECT_EQ(want, got);
                else EXPECT_NEAR(want, got, 1e-12 * std::fabs(want));
            }
        if (k.tiled) {
            vekDeallocate(ta->tiled(), VEK_IMAGE_ROI);
            vekDeallocate(tb->tiled(), VEK_IMAGE_ROI);
            EXPECT_EQ(0, ta->open());
        }
        EXPECT_EQ(0, vekGetErrStatus());
        release({a, b});
    }
}

INSTANTIATE_TEST_SUITE_P(Depths, StatFastNorm, ::testing::Values(U8, S8, U16, S16, S32, F32));

// Runs of 8u longer and shorter than a vector, and differences of every
// sign, give the exact sums.
TEST_F(StatFast, NormOfEightBitRunsOfEveryLength)
{
    // The widths 15, 16 and 17 lie on either side of a 16-byte vector, 1 is all remainder, and 33
    // leaves one pixel after two such vectors.
    for (int w : {1, 15, 16, 17, 33, 100}) {
        VekImage* a = image(1, U8, w, 3);
        VekImage* b = image(1, U8, w, 3);
        statFastRandom(a, (uint32_t)w);
        statFastRandom(b, (uint32_t)w + 1);
        // The last pixel of the last row differs by the full 255, so the C norm must be 255 with
        // and without b. A path that dropped the end of a run would miss this pixel.
        put(a, w - 1, 2, 0, 255);
        put(b, w - 1, 2, 0, 0);
        for (int type : {VEK_NORM_C, VEK_NORM_L1, VEK_NORM_L2}) {
            EXPECT_EQ(statFastNorm(a, b, type), vekNorm(a, b, type)) << w << " " << type;
            EXPECT_EQ(statFastNorm(a, nullptr, type), vekNorm(a, nullptr, type)) << w;
        }
        release({a, b});
    }
}

// ---- moments -----------------------------------------------------------

struct StatMoments {
    // Indexed [m][n] for the powers of x and y. Only the entries with m + n <= 3 are filled, the
    // others stay 0.
    long double m[4][4] = {}, mu[4][4] = {}, scaleM[4][4] = {}, scaleMu[4][4] = {};
};

// The moments by their definition, in long double; scale* the sums of the
// terms' magnitudes, for tolerances.
StatMoments statFastMoments(const VekImage* img)
{
    int rx, ry, w, h;
    statFastRegion(img, &rx, &ry, &w, &h);
    // The mask only bounds the region by its size; its bits are not read here, unlike in
    // statFastNorm.
    if (img->maskROI) w = std::min(w, img->maskROI->width), h = std::min(h, img->maskROI->height);
    // Moments are taken of a single channel: the coi if there is one, else the first.
    const int c = img->roi && img->roi->coi > 0 ? img->roi->coi - 1 : 0;
    StatMoments r;
    long double mass = 0, sx = 0, sy = 0;
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            // X and Y are image coordinates, not offsets in the ROI, so moving a ROI over equal
            // values changes the spatial moments but not the central ones.
            long double v = get(img, rx + x, ry + y, c), X = rx + x, Y = ry + y;
            mass += v, sx += v * X, sy += v * Y;
            for (int m = 0; m <= 3; m++)
                for (int n = 0; m + n <= 3; n++) {
                    // pow(0, 0) is 1, so the pixels of column 0 and row 0 still count in the
                    // moments whose power of that coordinate is 0.
                    long double t = v * std::pow(X, (long double)m) * std::pow(Y, (long double)n);
                    r.m[m][n] += t;
                    r.scaleM[m][n] += std::fabs(t);
                }
        }
    // Signed values can cancel to no mass. The pixel count then stands in as the divisor, and an
    // empty region leaves 0, for which the next line puts the centre at (0, 0).
    if (std::fabs(mass) < DBL_MIN) mass = (long double)w * h;
    long double xc = mass != 0 ? sx / mass : 0, yc = mass != 0 ? sy / mass : 0;
    // A second pass is needed because the centre is known only after the whole region has been
    // summed.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            long double v = get(img, rx + x, ry + y, c), dx = rx + x - xc, dy = ry + y - yc;
            for (int m = 0; m <= 3; m++)
                for (int n = 0; m + n <= 3; n++) {
                    long double t = v * std::pow(dx, (long double)m) * std::pow(dy, (long double)n);
                    r.mu[m][n] += t;
                    // Odd central moments cancel: ones at dx = -1, 0, 1 give mu[3][0] = 0 but a
                    // scale of 2. A tolerance relative to the result would be 0 there, one
                    // relative to the scale is not.
                    r.scaleMu[m][n] += std::fabs(t);
                }
        }
    return r;
}

// Exact sums (8u to 16s) are held closely, double sums (32s, 32f) to their
// rounding over these sizes.
void statFastExpectMoments(const VekImage* tested, const VekImage* plain, const std::string& what)
{
    const bool exact = plain->depth != S32 && plain->depth != F32;
    // These factors multiply the sums of magnitudes, not the moments. The central ones are looser
    // because they also carry the rounding of the centre.
    const double relM = exact ? 1e-15 : 1e-12, relMu = exact ? 1e-13 : 1e-11;
    StatMoments want = statFastMoments(plain);
    VekMomentState st;
    vekMoments(tested, &st);
    for (int m = 0; m <= 3; m++)
        for (int n = 0; m + n <= 3; n++) {
            SCOPED_TRACE(what + " m " + std::to_string(m) + " n " + std::to_string(n));
            EXPECT_NEAR((double)want.m[m][n], st.m[m][n], relM * (double)want.scaleM[m][n] + 1e-9);
            // The first central moments vanish by the definition of the centroid, and the
            // reference holds only rounding residue there, so they are not compared.
            if (m + n != 1) {
                EXPECT_NEAR((double)want.mu[m][n], st.mu[m][n],
                            relMu * (double)want.scaleMu[m][n] + 1e-9);
            }
        }
}

class StatFastMomentDepth : public StatFast, public ::testing::WithParamInterface<int> {};

TEST_P(StatFastMomentDepth, MatchTheDirectSums)
{
    const int depth = GetParam();
    for (const StatLayout& k : kStatLayouts) {
        VekImage* img = statFastImage(k, depth, 21);
        // statFastMoments would take channel 1 when no coi is set, so every layout of several
        // channels without one is set to channel 2, which is not the alpha channel in any layout.
        if (img->nChannels > 1 && !(img->roi && img->roi->coi > 0)) {
            if (!img->roi) img->roi = vekCreateROI(2, 0, 0, kStatW, kStatH);
            img->roi->coi = 2;
        }
        if (k.tiled) {
            TileStore t(img, 16, 8);
            // The fallbacks describe the whole image without a coi, so tiled and plain images
            // cover the same region whether or not the layout has a ROI.
            t.tiled()->roi = vekCreateROI(img->roi ? img->roi->coi : 0,
                                          img->roi ? img->roi->xOffset : 0,
                                          img->roi ? img->roi->yOffset : 0,
                                          img->roi ? img->roi->width : kStatW,
                                          img->roi ? img->roi->height : kStatH);
            statFastExpectMoments(t.tiled(), img, k.name);
            vekDeallocate(t.tiled(), VEK_IMAGE_ROI);
            EXPECT_EQ(0, t.open());
        } else {
            statFastExpectMoments(img, img, k.name);
        }
        EXPECT_EQ(0, vekGetErrStatus());
        release({img});
    }
    // Rows longer than the running sums' chunks, far from the origin.
    VekImage* wide = image(1, depth, 5000, 3);
    statFastRandom(wide, 5);
    // The ROI covers columns 17 to 4999 of rows 1 and 2. For 16u a single term v * x^3 reaches
    // 65535 * 4999^3, about 8.2e15, just under 2^53, so a plain double sum of such terms would
    // already round.
    wide->roi = vekCreateROI(0, 17, 1, 4983, 2);
    statFastExpectMoments(wide, wide, "wide");
    release({wide});
}

INSTANTIATE_TEST_SUITE_P(Depths, StatFastMomentDepth,
                         ::testing::Values(U8, S8, U16, S16, S32, F32));

// Values spread along one column or one row only: the central sums across
// it are exactly 0, and a constant image has exactly zero third moments.
TEST_F(StatFast, MomentsWithoutSpreadAreExactlyZero)
{
    VekImage* col = image(1, U8, 1, 9);
    VekImage* row = image(1, U16, 9, 1);
    statFastRandom(col, 3);
    statFastRandom(row, 4);
    // Guarantees a mass above 0 whatever the random values are. The centre across the line is then
    // exactly 0, and so is each term with a power of that distance.
    put(col, 0, 4, 0, 200);
    put(row, 4, 0, 0, 60000);
    VekMomentState st;
    vekMoments(col, &st);
    EXPECT_EQ(0, st.mu[2][0]);
    EXPECT_EQ(0, st.mu[3][0]);
    EXPECT_EQ(0, st.mu[1][1]);
    vekMoments(row, &st);
    EXPECT_EQ(0, st.mu[0][2]);
    EXPECT_EQ(0, st.mu[2][1]);
    // Here the zeros come from symmetry: the mass is -105, the centre -315 / -105 = 3 and -210 /
    // -105 = 2, both whole, and the cubes of -3 .. 3 cancel.
    VekImage* flat = image(1, S8, 7, 5);
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 7; x++) put(flat, x, y, 0, -3);
    vekMoments(flat, &st);
    EXPECT_EQ(0, st.mu[3][0]);
    EXPECT_EQ(0, st.mu[0][3]);
    EXPECT_EQ(0, st.mu[1][1]);
    EXPECT_EQ(0, vekGetErrStatus());
    release({col, row, flat});
}

// ---- normalized cross-correlation ----------------------------------------

double statFastRound(double d, int depth)
{
    if (depth == F32) return (double)(float)d;
    // Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3, and only then clamps to
    // the range of the depth.
    double r = d < 0 ? std::trunc(d - 0.5) : d > 0 ? std::trunc(d + 0.5) : 0;
    double lo, hi;
    depthLimits(depth, &lo, &hi);
    return std::min(hi, std::max(lo, r));
}

// The value that stands for a correlation of 1. Signed depths use the same scale on both sides, so
// a correlation of -1 in 8s gives -127, not -128.
double statFastScale(int depth)
{
    switch (depth) {
    case U8: return 255;
    case S8: return 127;
    case U16: return 65535;
    case S16: return 32767;
    // This is 2^31 - 128, the largest float below 2^31.
    case S32: return 2147483520.0;
    }
    return FLT_MAX;
}

// The correlation by its definition into want (a copy of dst before the
// call): exact sums for the integer depths (long double otherwise).
void statFastNcc(const VekImage* tpl, VekImage* src, VekImage* want)
{
    // src and want must be different images: the windows of later rows reach up into rows that are
    // already written. Callers pass a clone as want.
    int sx, sy, sw, sh, dx, dy, dw, dh, tx, ty, tw, th;
    statFastRegion(src, &sx, &sy, &sw, &sh);
    statFastRegion(want, &dx, &dy, &dw, &dh);
    statFastRegion(tpl, &tx, &ty, &tw, &th);
    int w = std::min(sw, dw), h = std::min(sh, dh);
    for (const VekImage* m : {src->maskROI, want->maskROI})
        if (m) w = std::min(w, m->width), h = std::min(h, m->height);
    // The first coi found counts, in the order source, destination, template. It then applies to
    // all three images.
    int coi = src->roi && src->roi->coi ? src->roi->coi
              : want->roi && want->roi->coi ? want->roi->coi
              : tpl->roi ? tpl->roi->coi : 0;
    std::vector<int> ch;
    if (coi > 0) ch.push_back(coi - 1);
    else
        for (int c = 0; c < src->nChannels; c++)
            if (c != src->alphaChannel - 1) ch.push_back(c);
    const int depth = src->depth;
    std::vector<double> out((size_t)w);
    for (int y = 0; y < h; y++)
        for (int c : ch) {
            for (int x = 0; x < w; x++) {
                // A pixel that the masks leave out, or whose window or template has no energy, is
                // written as 0 rather than left as it was.
                double value = 0;
                bool sel = (!src->maskROI || statFastBit(src->maskROI, x, y))
                           && (!want->maskROI || statFastBit(want->maskROI, x, y));
                if (sel) {
                    long double sts = 0, sss = 0, ttt = 0;
                    for (int i = 0; i < th; i++)
                        for (int j = 0; j < tw; j++) {
                            // The window is placed so that template column tw / 2 lies on the
                            // pixel: for tw = 5 it spans x - 2 .. x + 2, for tw = 4 it spans x - 2
                            // .. x + 1. Rows work the same way.
                            int px = sx + x - tw / 2 + j, py = sy + y - th / 2 + i;
                            // The test is against the image, not the ROI, so windows at the ROI's
                            // edge read real pixels beyond it. Only positions outside the image
                            // count as 0.
                            long double v = px >= 0 && py >= 0 && px < src->width
                                                    && py < src->height
                                                ? get(src, px, py, c)
                                                : 0;
                            long double t = get(tpl, tx + j, ty + i, c);
                            sts += v * t, sss += v * v, ttt += t * t;
                        }
                    // The order of roundings matters, since integer depths are compared for
                    // equality: each energy is rounded to double, then their product, then its
                    // root.
                    double q2 = (double)sss * (double)ttt;
                    if (q2 > 0)
                        value = std::max(-1.0, std::min(1.0, (double)sts / std::sqrt(q2)))
                                * statFastScale(depth);
                }
                out[(size_t)x] = statFastRound(value, depth);
            }
            for (int x = 0; x < w; x++) put(want, dx + x, dy + y, c, out[(size_t)x]);
        }
}

struct StatNccShape {
    int tw, th;
    // Set to place the template at an offset inside a larger image, with a ROI that reaches past
    // its lower edge.
    bool tplRoi;
};

class StatFastNccDepth : public StatFast, public ::testing::WithParamInterface<int> {};

TEST_P(StatFastNccDepth, MatchesTheDirectSums)
{
    const int depth = GetParam();
    const bool exact = depth != S32 && depth != F32;
    // Templates wider than 32 take several vector segments a row.
    const StatNccShape shapes[] = {{5, 4, false}, {1, 1, false}, {11, 5, true},
                                   {2, 7, false}, {33, 2, false}, {40, 1, true}};
    for (const StatLayout& k : kStatLayouts)
        for (const StatNccShape& sh : shapes) {
            SCOPED_TRACE(std::string(k.name) + " template " + std::to_string(sh.tw) + "x"
                         + std::to_string(sh.th));
            VekImage* src = statFastImage(k, depth, 31);
            VekImage* dst = statFastImage(k, depth, 32);
            if (dst->maskROI) {
                // The destination gets a mask with other bits than the source's, so a pixel is
                // selected only where both are set.
                vekDeallocate(dst->maskROI, VEK_IMAGE_ALL);
                dst->maskROI = statFastMask(kStatW, kStatH, 77);
            }
            // Moves the destination one column left of the source, from 3 to 2 for the layout with
            // ROI and coi, so that mixing up the two offsets shows. An offset of 0 stays.
            if (dst->roi) dst->roi->xOffset = std::max(0, dst->roi->xOffset - 1);
            VekImage* tpl = image(k.channels, k.alpha, depth, k.order, TL, 4, sh.tw + 2, sh.th + 1);
            statFastRandom(tpl, 33);
            // For the 11 x 5 shape the image is 13 x 6 and the ROI 11 x 10 at (1, 1), which is
            // clipped to 11 x 5, the size the shape names.
            if (sh.tplRoi) tpl->roi = vekCreateROI(0, 1, 1, sh.tw, sh.th + 5);
            else tpl->roi = vekCreateROI(0, 0, 0, sh.tw, sh.th);
            // Cloned before anything is written, so pixels outside the region keep their random
            // values in both images and the comparison over the whole image also finds stray
            // writes.
            VekImage* want = vekCloneImage(dst);
            statFastNcc(tpl, src, want);
            if (k.tiled) {
                TileStore ts(src, 8, 8), td(dst, 16, 8);
                for (auto p : {std::make_pair(ts.tiled(), src), std::make_pair(td.tiled(), dst)})
                    if (p.second->roi)
                        p.first->roi = vekCreateROI(p.second->roi->coi, p.second->roi->xOffset,
                                                    p.second->roi->yOffset, p.second->roi->width,
                                                    p.second->roi->height);
                vekNormCrossCorr(tpl, ts.tiled(), td.tiled());
                // The comparison below reads dst itself, so the results held in the tiles must
                // reach it first.
                td.flush();
                vekDeallocate(ts.tiled(), VEK_IMAGE_ROI);
                vekDeallocate(td.tiled(), VEK_IMAGE_ROI);
                EXPECT_EQ(0, ts.open());
                EXPECT_EQ(0, td.open());
            } else {
                vekNormCrossCorr(tpl, src, dst);
            }
            EXPECT_EQ(0, vekGetErrStatus());
            int bad = 0;
            double worst = 0;
            for (int c = 0; c < dst->nChannels; c++)
                for (int y = 0; y < kStatH; y++)
                    for (int x = 0; x < kStatW; x++) {
                        double a = get(want, x, y, c), b = get(dst, x, y, c);
                        // Integer sums must agree to the bit, 32s may differ by one step, and 32f
                        // is held relative to the value, with a tiny floor for zeros.
                        double tol = exact ? 0 : depth == S32 ? 1 : 1e-6 * std::fabs(a) + 1e-30;
                        if (std::fabs(a - b) > tol) bad++;
                        worst = std::max(worst, std::fabs(a - b));
                    }
            EXPECT_EQ(0, bad) << "largest difference " << worst;
            release({src, dst, tpl, want});
        }
}

INSTANTIATE_TEST_SUITE_P(Depths, StatFastNccDepth, ::testing::Values(U8, S8, U16, S16, S32, F32));

// 32s and 32f templates of many elements take transformed products, in
// blocks: several blocks across and down, template sides of one to
// sixty-four, 32s in the range where its sums are exact (the same values
// as the direct sums), 32f also with a band of huge values beside small
// ones (whose outputs near the band take the direct sums).
struct StatNccBlockCase {
    int depth, w, h, tw, th;
    int values;  // 0: moderate; 1: a band of huge values; 2: 32s beyond exact sums
    // Set for three channels with coi 2, offset ROIs and a source mask; the two other channels
    // must then come through unchanged.
    bool roiMaskCoi;
};

class StatFastNccBlocks : public StatFast, public ::testing::WithParamInterface<StatNccBlockCase> {};

TEST_P(StatFastNccBlocks, MatchTheDirectSums)
{
    const StatNccBlockCase& c = GetParam();
    const int ch = c.roiMaskCoi ? 3 : 1;
    VekImage* src = image(ch, c.depth, c.w, c.h);
    // The destination is wider and shorter than the source, so the region is the smaller extent in
    // each direction and the strides differ.
    VekImage* dst = image(ch, c.depth, c.w + 3, c.h - 2);
    VekImage* tpl = image(ch, c.depth, c.tw, c.th);
    statFastRandom(src, 5);
    statFastRandom(tpl, 6);
    statFastRandom(dst, 7);
    if (c.values != 2)
        for (VekImage* img : {src, tpl})
            for (int k = 0; k < ch; k++)
                for (int y = 0; y < img->height; y++)
                    for (int x = 0; x < img->width; x++) {
                        double v = get(img, x, y, k);
                        // Keeps 32s values below 100000 in magnitude: a product is below 1e10, and
                        // the 192 products of the 64 x 3 template sum to less than 2e12, far under
                        // 2^53.
                        if (c.depth == S32) v = std::fmod(v, 100000.0);
                        // Four columns from a third of the width, 43 to 46 for a width of 131,
                        // alternate between 2e30 and 1e30. Only the source has them, so windows on
                        // either side hold ordinary values.
                        if (c.values == 1 && img == src && x >= c.w / 3 && x < c.w / 3 + 4)
                            v = 1e30 * (1 + (x & 1));
                        put(img, x, y, k, v);
                    }
    if (c.roiMaskCoi) {
        // For 131 x 97 the source ROI is clipped to 124 x 96 and the destination's is 131 x 92, so
        // 124 x 92 pixels are computed.
        src->roi = vekCreateROI(2, 3, 1, c.w - 7, c.h);
        dst->roi = vekCreateROI(2, 2, 0, c.w, c.h - 5);
        src->maskROI = statFastMask(c.w, c.h, 8);
    }
    VekImage* want = vekCloneImage(dst);
    statFastNcc(tpl, src, want);
    vekNormCrossCorr(tpl, src, dst);
    EXPECT_EQ(0, vekGetErrStatus());
    int bad = 0;
    double worst = 0;
    for (int k = 0; k < ch; k++)
        for (int y = 0; y < dst->height; y++)
            for (int x = 0; x < dst->width; x++) {
                double a = get(want, x, y, k), b = get(dst, x, y, k);
                // 32f outputs are correlations times FLT_MAX, so the absolute part allows an error
                // of 1e-9 in the correlation. Near zero the relative part alone would ask for more
                // than cancelling sums can give.
                double tol = c.depth == S32 ? 0 : 1e-6 * std::fabs(a) + 1e-9 * FLT_MAX;
                // Written as a negated <= so that a NaN, which fails every comparison, counts as
                // bad.
                if (!(std::fabs(a - b) <= tol)) bad++;
                worst = std::max(worst, std::fabs(a - b));
            }
    EXPECT_EQ(0, bad) << "largest difference " << worst;
    release({src, dst, tpl, want});
}

// Among the shapes are a template of one column and 64 rows, sides one above a power of two (33 x
// 33, 9 x 9), and templates with the huge band both with and without a ROI, mask and coi.
const StatNccBlockCase kStatNccBlockCases[] = {
    {S32, 131, 97, 8, 8, 0, false},  {S32, 131, 97, 13, 9, 0, true},
    {S32, 203, 75, 64, 3, 0, false}, {S32, 77, 41, 9, 9, 2, false},
    {F32, 131, 97, 8, 8, 0, false},  {F32, 131, 97, 13, 9, 0, true},
    {F32, 203, 75, 64, 3, 0, false}, {F32, 90, 150, 1, 64, 0, false},
    {F32, 100, 60, 33, 33, 0, false}, {F32, 131, 97, 7, 5, 1, false},
    {F32, 131, 97, 16, 16, 1, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, StatFastNccBlocks, ::testing::ValuesIn(kStatNccBlockCases));

// In place the correlation reads the source as it was at the call, never
// a row it has written (it had read, above each row, the rows it wrote).
TEST_F(StatFast, NccInPlaceReadsTheSourceAsItWas)
{
    for (int depth : {U8, S16}) {
        VekImage* img = image(1, depth, 23, 13);
        VekImage* tpl = image(1, depth, 4, 3);
        statFastRandom(img, 41);
        statFastRandom(tpl, 42);
        // The expected result goes into a clone, so img still holds the source values when the
        // library starts on it.
        VekImage* want = vekCloneImage(img);
        statFastNcc(tpl, img, want);
        vekNormCrossCorr(tpl, img, img);
        EXPECT_EQ(0, vekNorm(img, want, VEK_NORM_C)) << depth;
        EXPECT_EQ(0, vekGetErrStatus());
        release({img, tpl, want});
    }
}

// A template as wide as the region: each transform block gives at least as
// many outputs as the template is long (a block of the template's length
// gave one: about 20 s plain for this size, where it now takes 0.15 s).
TEST_F(StatFast, NccWideTemplateTakesBlocksOfManyOutputs)
{
    VekImage* src = image(1, F32, 16384, 3);
    VekImage* tpl = image(1, F32, 16384, 3);
    VekImage* dst = image(1, F32, 16384, 3);
    statFastRandom(src, 5);
    statFastRandom(tpl, 6);
    // Only the library call is timed; filling the images stays outside. The limit below leaves
    // wide room for slow machines, and the values themselves are not compared here.
    const auto start = std::chrono::steady_clock::now();
    vekNormCrossCorr(tpl, src, dst);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_LT(seconds, 5.0);
    release({src, tpl, dst});
}

// A window of zeros after large values has energy 0, so its value is 0;
// a template of zeros gives 0 everywhere.
TEST_F(StatFast, NccZeroWindowsAfterLargeValues)
{
    for (int depth : {U8, S8, U16, S16, S32, F32}) {
        VekImage* src = image(1, depth, 40, 30);
        VekImage* tpl = image(1, depth, 6, 5);
        VekImage* dst = image(1, depth, 40, 30);
        double lo, hi;
        // The square of 3e38 is 9e76, beyond a float but well inside a double. If a running window
        // sum kept a remainder of such terms, the zero windows after them would not have energy 0.
        if (!depthLimits(depth, &lo, &hi)) hi = 3e38;
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 40; x++) put(src, x, y, 0, hi);
        // Together the loops fill the rows 0 to 9 and, below them, the columns 0 to 11. The rest
        // stays as image() made it, and the test relies on that being 0.
        for (int x = 0; x < 12; x++)
            for (int y = 10; y < 30; y++) put(src, x, y, 0, hi);
        statFastRandom(tpl, 9);
        // Makes sure the template has energy whatever the random values are, so a 0 in the output
        // can only come from the window.
        put(tpl, 0, 0, 0, 1);
        vekNormCrossCorr(tpl, src, dst);
        // The 6 x 5 window at (30, 20) spans columns 27 to 32 and rows 18 to 22, and the one at
        // (20, 25) columns 17 to 22 and rows 23 to 27, both clear of the large values. The one at
        // (5, 5) lies wholly among them.
        EXPECT_EQ(0, get(dst, 30, 20)) << depth;
        EXPECT_EQ(0, get(dst, 20, 25)) << depth;
        EXPECT_NE(0, get(dst, 5, 5)) << depth;
        VekImage* zero = image(1, depth, 6, 5);
        // Writes over the earlier results in dst, so the C norm of 0 shows that every pixel was
        // set to 0, not merely left alone.
        vekNormCrossCorr(zero, src, dst);
        EXPECT_EQ(0, vekNorm(dst, nullptr, VEK_NORM_C)) << depth;
        EXPECT_EQ(0, vekGetErrStatus());
        release({src, tpl, dst, zero});
    }
}

} // namespace

}  // namespace vek_statfast_test
