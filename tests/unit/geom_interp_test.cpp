// The one-dimensional interpolation formulas of the warp-geometry tests,
// which no registered test calls: their ends and how far the fixed-point
// forms stray from the floating-point ones over 8-bit samples and fractions
// in [0, 1]; and the quantised cubic weights at the fractions that matter.
#include <gtest/gtest.h>

#include <cmath>

#include "../../src/geom/cwageom.h"

namespace geom_interp_test {

namespace {

const int kSamples[] = {0, 1, 37, 128, 200, 254, 255};

TEST(GeomInterp, EndsGiveTheSamples)
{
    for (int a : kSamples)
        for (int b : kSamples) {
            EXPECT_EQ(linearFloat(a, b, 0), a);
            EXPECT_EQ(linearFixed(a, b, 0), a);
            EXPECT_EQ(linearFixed(a, b, 1), b);
            for (int c : kSamples) {
                EXPECT_EQ(cubicFloat(c, a, b, 255 - c, 0), a);
                EXPECT_EQ(cubicFixed(c, a, b, 255 - c, 0), a);
            }
        }
}

TEST(GeomInterp, FixedFormsStayNearTheFloatForms)
{
    double worstLinear = 0, worstCubic = 0;
    for (int k = 0; k <= 200; k++) {
        double t = k / 200.0;
        for (int a : kSamples)
            for (int b : kSamples) {
                worstLinear = std::fmax(worstLinear, std::fabs(linearFixed(a, b, t) - linearFloat(a, b, t)));
                for (int c : kSamples)
                    for (int d : kSamples)
                        worstCubic = std::fmax(worstCubic, std::fabs(cubicFixed(c, a, b, d, t) -
                                                                     cubicFloat(c, a, b, d, t)));
            }
    }
    EXPECT_LE(worstLinear, 1.0 / 32);
    EXPECT_LE(worstCubic, 0.5);
}

// The fixed cubic weights, read one at a time through unit samples: the
// fraction is quantised to 1/512 and each weight rounded half away from 0.
struct WeightCase {
    double t;
    int w[4];
};

TEST(GeomInterp, CubicWeightsAtTheirQuantisedFractions)
{
    const WeightCase cases[] = {
        {0, {0, 16384, 0, 0}},
        {0.5, {-1024, 9216, 9216, -1024}},
        {0.9995, {0, 0, 16384, 0}},
        {-1, {16384, 0, 0, 0}},
        {2, {0, 0, 0, 16384}},
    };
    for (const WeightCase& k : cases)
        for (int i = 0; i < 4; i++) {
            double s[4] = {0, 0, 0, 0};
            s[i] = 1;
            EXPECT_EQ(cubicColumnFixed(s[0], s[1], s[2], s[3], k.t, 512), k.w[i])
                << "t = " << k.t << ", weight " << i;
        }
    // 0.999 stays short of the third sample.
    EXPECT_LT(cubicColumnFixed(0, 0, 1, 0, 0.999, 512), 16384);
    // Eight fraction bits are dropped from the row sum: 255 x 16384 >> 8.
    EXPECT_EQ(cubicRowFixed(0, 255, 0, 0, 0, 512), 255 * 64);
}

} // namespace

}  // namespace geom_interp_test
