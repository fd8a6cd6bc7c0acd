// The two-level threshold: values at, below and above the threshold in every
// source depth, the alpha channel included, the channel of interest, the
// extent of two ROIs, 1u and other destination depths, masks, tiles and
// refused calls.
#include "vek_testimg.h"

#include <climits>
#include <functional>
#include <string>
#include <vector>

namespace vek_point_test {

namespace {

using namespace testimg;

class Threshold : public VekTest {};

const int kMin32 = INT_MIN, kMax32 = INT_MAX;

// ---- Values --------------------------------------------------------------------

struct ValueCase {
    int depth;
    int threshold;
    double value;
    double expected;
};

void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << "depth " << c.depth << ", T " << c.threshold << ", value " << c.value;
}

class ThresholdValues : public Threshold, public ::testing::WithParamInterface<ValueCase> {};

// Every channel of both orders, the alpha channel too, takes the depth's
// maximum where the value reaches the threshold and its minimum elsewhere.
TEST_P(ThresholdValues, MaximumAtOrAboveElseMinimum)
{
    const ValueCase& k = GetParam();
    for (int order : {P, L}) {
        VekImage* s = image(4, 4, k.depth, order, TL, 8, 5, 3);
        VekImage* d = image(4, 4, k.depth, order, TL, 8, 5, 3);
        for (int c = 0; c < 4; c++)
            for (int y = 0; y < 3; y++)
                for (int x = 0; x < 5; x++) put(s, x, y, c, k.value);
        vekThreshold(s, d, k.threshold);
        EXPECT_EQ(0, vekGetErrStatus());
        for (int c = 0; c < 4; c++)
            for (int y = 0; y < 3; y++)
                for (int x = 0; x < 5; x++)
                    ASSERT_EQ(k.expected, get(d, x, y, c))
                        << "order " << order << " x " << x << " y " << y << " c " << c;
        release({s, d});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, ThresholdValues,
    ::testing::Values(
        ValueCase{U8, 127, 127, 255}, ValueCase{U8, 127, 126, 0}, ValueCase{U8, -1, 0, 255},
        ValueCase{U8, 255, 255, 255}, ValueCase{U8, 256, 255, 0},
        // 16u values above 32767 are positive, not negative, against T.
        ValueCase{U16, 32767, 65535, 65535}, ValueCase{U16, 32767, 32766, 0},
        ValueCase{U16, -1, 0, 65535},
        ValueCase{S8, 0, 0, 127}, ValueCase{S8, 0, -1, -128}, ValueCase{S8, 128, 127, -128},
        ValueCase{S8, -128, -128, 127},
        ValueCase{S16, 0, 0, 32767}, ValueCase{S16, 32768, 32767, -32768},
        ValueCase{S16, -32768, -32768, 32767},
        ValueCase{S32, kMin32, kMin32, kMax32}, ValueCase{S32, kMax32, kMax32 - 1, kMin32},
        ValueCase{S32, kMax32, kMax32, kMax32}, ValueCase{S32, 0, -1, kMin32}));

// ---- Region and channels ---------------------------------------------------------

// The extent is the smaller width and height of the two clipped ROIs, each
// from its own origin; every other destination value keeps its 0.
TEST_F(Threshold, SmallerExtentOfTwoRoisAtTheirOwnOrigins)
{
    for (int order : {P, L}) {
        VekImage* s = image(2, 0, U8, order, BL, 4, 9, 8);
        VekImage* d = image(2, 0, U8, order, BL, 4, 10, 9);
        fill(s);
        s->roi = vekCreateROI(0, 2, 1, 6, 40);   // 6 x 7 inside the image
        d->roi = vekCreateROI(0, 5, 3, 30, 4);   // 5 x 4 inside the image
        vekThreshold(s, d, 100);
        EXPECT_EQ(0, vekGetErrStatus());
        for (int c = 0; c < 2; c++)
            for (int y = 0; y < 9; y++)
                for (int x = 0; x < 10; x++) {
                    bool inside = x >= 5 && y >= 3 && y < 7;
                    double want = inside ? (get(s, x - 5 + 2, y - 3 + 1, c) >= 100 ? 255 : 0) : 0;
                    ASSERT_EQ(want, get(d, x, y, c)) << "order " << order << " x " << x << " y " << y;
                }
        release({s, d});
    }
}

// A channel of interest on both images takes that channel alone, also from
// one channel into another.
TEST_F(Threshold, ChannelOfInterestAlone)
{
    for (int order : {P, L}) {
        VekImage* s = image(3, 0, S16, order, TL, 8, 6, 2);
        VekImage* d = image(3, 0, S16, order, TL, 8, 6, 2);
        fill(s);
        s->roi = vekCreateROI(2, 0, 0, 6, 2);
        d->roi = vekCreateROI(3, 0, 0, 6, 2);
        vekThreshold(s, d, 0);
        EXPECT_EQ(0, vekGetErrStatus());
        for (int y = 0; y < 2; y++)
            for (int x = 0; x < 6; x++) {
                EXPECT_EQ(get(s, x, y, 1) >= 0 ? 32767 : -32768, get(d, x, y, 2));
                EXPECT_EQ(0, get(d, x, y, 0));
                EXPECT_EQ(0, get(d, x, y, 1));
            }
        release({s, d});
    }
}

// A one-channel source (or its channel of interest) into a 1u destination:
// 1 where the value reaches the threshold.
TEST_F(Threshold, BitsIntoOneBitDestination)
{
    VekImage* s = image(1, 0, S32, P, TL, 4, 19, 3);
    VekImage* d = image(1, 0, U1, L, TL, 4, 19, 3);
    fill(s);
    d->roi = vekCreateROI(0, 3, 0, 16, 3);
    vekThreshold(s, d, 0);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 19; x++)
            EXPECT_EQ(x < 3 ? 0 : (get(s, x - 3, y, 0) >= 0 ? 1 : 0), get(d, x, y)) << x << "," << y;
    release({s, d});
}

// Another integer destination depth takes its own maximum and minimum.
TEST_F(Threshold, OtherDestinationDepthTakesItsOwnRange)
{
    VekImage* s = image(1, U8, 4, 1);
    VekImage* d = image(1, S16, 4, 1);
    for (int x = 0; x < 4; x++) put(s, x, 0, 0, x * 80);
    vekThreshold(s, d, 160);
    EXPECT_EQ(0, vekGetErrStatus());
    const double want[4] = {-32768, -32768, 32767, 32767};
    for (int x = 0; x < 4; x++) EXPECT_EQ(want[x], get(d, x, 0));
    release({s, d});
}

// Both masks select; unselected values stay.
TEST_F(Threshold, BothMasksSelect)
{
    VekImage* s = image(1, U8, 8, 1);
    VekImage* d = image(1, U8, 8, 1);
    VekImage* ms = image(1, U1, 8, 1, L);
    VekImage* md = image(1, U1, 8, 1, L);
    fill(s);
    for (int x = 0; x < 8; x++) {
        put(s, x, 0, 0, 200);
        put(d, x, 0, 0, 7);
        put(ms, x, 0, 0, x % 2);
        put(md, x, 0, 0, x < 4);
    }
    s->maskROI = ms;
    d->maskROI = md;
    vekThreshold(s, d, 100);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int x = 0; x < 8; x++) EXPECT_EQ(x % 2 && x < 4 ? 255 : 7, get(d, x, 0)) << x;
    s->maskROI = d->maskROI = nullptr;
    release({s, d, ms, md});
}

// A tiled source and a tiled destination give the plain result and give
// every tile back.
TEST_F(Threshold, TiledLikePlain)
{
    VekImage* s = image(3, 0, U16, P, TL, 8, 37, 21);
    VekImage* d = image(3, 0, U16, P, TL, 8, 37, 21);
    VekImage* want = image(3, 0, U16, P, TL, 8, 37, 21);
    fill(s);
    vekThreshold(s, want, 30000);
    {
        TileStore ts(s, 16, 8), td(d, 8, 16);
        vekThreshold(ts.tiled(), td.tiled(), 30000);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(0, ts.open());
        EXPECT_EQ(0, td.open());
        td.flush();
    }
    EXPECT_EQ(0, std::memcmp(d->imageData, want->imageData, d->imageSize));
    release({s, d, want});
}

// ---- Refused calls ---------------------------------------------------------------

// Images of 6 x 4 in plane order; nChannels 4 with the alpha channel
// last, except for 1u.
struct RefusedThreshold {
    const char* what;
    int depthS, depthD;
    std::function<void(VekImage*, VekImage*)> change;
};

void PrintTo(const RefusedThreshold& c, std::ostream* os) { *os << c.what; }

class ThresholdRefused : public Threshold,
                         public ::testing::WithParamInterface<RefusedThreshold> {};

// Bad argument, and the destination keeps every value.
TEST_P(ThresholdRefused, BadArgumentAndNothingWritten)
{
    const RefusedThreshold& k = GetParam();
    int ns = k.depthS == U1 ? 1 : 4, nd = k.depthD == U1 ? 1 : 4;
    VekImage* s = image(ns, ns == 4 ? 4 : 0, k.depthS, L, TL, 8, 6, 4);
    VekImage* d = image(nd, nd == 4 ? 4 : 0, k.depthD, L, TL, 8, 6, 4);
    fill(s);
    fill(d);
    k.change(s, d);
    std::vector<char> before(d->imageData, d->imageData + d->imageSize);
    vekThreshold(s, d, 3);
    EXPECT_EQ(-5, vekGetErrStatus());
    EXPECT_EQ(before, std::vector<char>(d->imageData, d->imageData + d->imageSize));
    release({s, d});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ThresholdRefused,
    ::testing::Values(
        RefusedThreshold{"data orders differ", U8, U8, [](VekImage*, VekImage* d) { d->dataOrder = P; }},
        RefusedThreshold{"origins differ", U8, U8, [](VekImage*, VekImage* d) { d->origin = BL; }},
        RefusedThreshold{"1u source", U1, U1, [](VekImage*, VekImage*) {}},
        RefusedThreshold{"32f source", F32, F32, [](VekImage*, VekImage*) {}},
        RefusedThreshold{"32f destination", U8, F32, [](VekImage*, VekImage*) {}},
        RefusedThreshold{"1u destination of four channels", U8, U1, [](VekImage*, VekImage*) {}},
        RefusedThreshold{"channel of interest on one image", U8, U8,
                         [](VekImage* s, VekImage*) { s->roi = vekCreateROI(1, 0, 0, 6, 4); }},
        RefusedThreshold{"channel counts differ", U8, U8,
                         [](VekImage* s, VekImage*) { s->alphaChannel = 0; s->nChannels = 3; }},
        RefusedThreshold{"alpha channel not last", U8, U8,
                         [](VekImage* s, VekImage* d) { s->alphaChannel = d->alphaChannel = 2; }},
        RefusedThreshold{"width 0", U8, U8, [](VekImage* s, VekImage*) { s->width = 0; }},
        RefusedThreshold{"source alpha channel not last", U8, U8,
                         [](VekImage* s, VekImage*) { s->alphaChannel = 2; }},
        RefusedThreshold{"destination alpha channel not last", U8, U8,
                         [](VekImage*, VekImage* d) { d->alphaChannel = 2; }}));

} // namespace

}  // namespace vek_point_test
