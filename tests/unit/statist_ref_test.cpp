// The moments test's own moment sums: hand-worked sums in image
// coordinates, and regions whose ROI offset lies at or past the image's
// edge, which hold no pixels and read nothing outside the image.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "vek.h"
#include "../../src/statist/momref.h"
#include "../../src/statist/statrand.h"
#include "tstrand.h"

namespace statist_ref_test {

namespace {

// A 5 x 4 8u image laid out by hand (no library), value v at (3, 2).
struct Plain {
    VekImage img;
    VekROI roi;
    std::vector<char> data;
    Plain(int roiX, int roiY, int roiW, int roiH)
    {
        std::memset(&img, 0, sizeof img);
        img.nSize = sizeof img;
        img.nChannels = 1;
        img.depth = VEK_DEPTH_8U;
        img.dataOrder = VEK_DATA_ORDER_PIXEL;
        img.align = 4;
        img.width = 5;
        img.height = 4;
        img.widthStep = 8;
        img.imageSize = 32;
        data.assign(32, 0);
        data[2 * 8 + 3] = 5;
        img.imageData = data.data();
        img.imageDataOrigin = data.data();
        roi = {0, roiX, roiY, roiW, roiH};
        if (roiW) img.roi = &roi;
    }
};

TEST(MomentReference, SumsInImageCoordinates)
{
    Plain p(1, 1, 4, 3);
    momSetLayout(&p.img, 0, nullptr);
    struct { int m, n; double M, Mu; } rows[] = {
        {0, 0, 5, 5}, {1, 0, 15, 0}, {0, 1, 10, 0}, {1, 1, 30, 0}, {2, 1, 90, 0}, {0, 3, 40, 0}};
    for (const auto& r : rows) {
        double M = -1, Mu = -1;
        EXPECT_EQ(1, momReferenceSums(r.m, r.n, &M, &Mu));
        EXPECT_DOUBLE_EQ(r.M, M) << r.m << r.n;
        EXPECT_DOUBLE_EQ(r.Mu, Mu) << r.m << r.n;
    }
}

// The offset at the edge, or past it: no pixels, sums 0, normalized 0.
struct EdgeCase {
    int x, y;
};

void PrintTo(const EdgeCase& k, std::ostream* os)
{
    *os << "x " << k.x << " y " << k.y;
}

class MomentReferenceEdge : public ::testing::TestWithParam<EdgeCase> {};

TEST_P(MomentReferenceEdge, HoldsNoPixels)
{
    // The data end where the image ends: a read past it would fall on
    // bytes set to 99, which would show in the sums.
    Plain p(GetParam().x, GetParam().y, 3, 3);
    p.data.resize(64, 99);
    p.img.imageData = p.data.data();
    for (int m = 0; m <= 3; m++)
        for (int n = 0; m + n <= 3; n++) {
            double M = -1, Mu = -1, M00 = -1, Mu00 = -1;
            momSetLayout(&p.img, 0, nullptr);
            momReferenceSums(0, 0, &M00, &Mu00);
            momReferenceSums(m, n, &M, &Mu);
            EXPECT_EQ(0, M);
            EXPECT_EQ(0, Mu);
            EXPECT_EQ(0, momNormalize(Mu, M00, m, n));
        }
}

INSTANTIATE_TEST_SUITE_P(Offsets, MomentReferenceEdge,
                         ::testing::Values(EdgeCase{5, 0}, EdgeCase{0, 4}, EdgeCase{7, 9}));

// Relative errors at and above FLT_EPSILON, absolute below; an error equal
// to eps passes; a value that is not a number fails unless the reference
// is not one either.
TEST(MomentReference, CompareRule)
{
    struct { double ref, direct, get; int failed; } rows[] = {
        {100, 101, 100, 0},      {100, 101.5, 100, 1},    {1e-8, 0.009, 0, 0},
        {1e-8, 0.0200001, 0, 1}, {NAN, NAN, NAN, 0},      {NAN, 1, NAN, 1},
        {4, NAN, 4, 1},
    };
    for (const auto& r : rows) {
        int failed = -1;
        double eg, ed;
        EXPECT_EQ(1, momCompare(r.ref, r.direct, r.get, &failed, &eg, &ed, 0.01));
        EXPECT_EQ(r.failed, failed) << r.ref << " " << r.direct;
    }
}

TEST(StatRandom, DrawsInTheHalfOpenRange)
{
    tstSrand(1);
    struct { int a, b; } ranges[] = {{1, 5}, {10, 100}, {1, 2}};
    for (const auto& r : ranges)
        for (int i = 0; i < 200; i++) {
            int v = statRandomInRange(r.a, r.b);
            EXPECT_GE(v, r.a);
            EXPECT_LT(v, r.b);
        }
    EXPECT_EQ(7, statRandomInRange(9, 7));
    EXPECT_EQ(3, statRandomInRange(3, 3));
}

} // namespace

}  // namespace statist_ref_test
