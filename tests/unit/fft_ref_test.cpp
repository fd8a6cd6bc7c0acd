// The suite's reference DFT (src/fft/fftref.h) against a direct DFT in
// double: the forward packing and the inverse for every direction code, at
// sizes that reach each branch of the layout (n = 1 and 2, a single column
// or row, even and odd widths and heights), and the round trips the FFT
// tests rely on to make their input spectra.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <ostream>
#include <vector>

#include "../../src/fft/fftref.h"
#include "fft_direct.h"
#include "tst.h"

namespace fft_ref_test {

using namespace fftdirect;

namespace {

struct Case {
    int W, H;
    int direction;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.W << "x" << c.H << " direction " << c.direction;
}

const Case kCases[] = {
    {1, 1, 1}, {2, 1, 1}, {1, 2, 0},  {1, 3, -1}, {2, 2, 0},  {5, 3, 1},
    {5, 3, 0}, {4, 6, 1}, {4, 6, -1}, {7, 8, 0},  {8, 7, -1}, {6, 1, 1},
};

// Kernel sign and scale of a direction code.
int signOf(int direction) { return direction > 0 ? -1 : 1; }
double scaleOf(int direction, int W, int H) { return direction == 0 ? 1.0 / (W * H) : 1.0; }

std::vector<float> asFloats(const std::vector<double>& v) { return {v.begin(), v.end()}; }

// Within 1e-5 of the largest expected value: float sums of a few hundred
// terms.
void expectNear(const std::vector<float>& got, const std::vector<double>& want)
{
    double top = 1;
    for (double v : want) top = std::max(top, std::fabs(v));
    for (size_t i = 0; i < want.size(); i++) ASSERT_NEAR(got[i], want[i], 1e-5 * top) << i;
}

class FftRef : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        fftRefWidth = GetParam().W;
        fftRefHeight = GetParam().H;
    }
};

TEST_P(FftRef, ForwardIsTheDirectPacking)
{
    const Case& c = GetParam();
    std::vector<float> in = asFloats(values(c.W * c.H, 255, false, 3));
    std::vector<float> keep = in, out(c.W * c.H, -1);
    ASSERT_EQ(fft_ref_real_2d(in.data(), out.data(), c.direction), 1);
    std::vector<double> want = packedDft({in.begin(), in.end()}, c.W, c.H, signOf(c.direction));
    for (double& v : want) v *= scaleOf(c.direction, c.W, c.H);
    expectNear(out, want);
    EXPECT_EQ(in, keep);
}

TEST_P(FftRef, InverseIsTheDirectSum)
{
    const Case& c = GetParam();
    std::vector<float> in = asFloats(values(c.W * c.H, 1000, true, 5));
    std::vector<double> packed(in.begin(), in.end());
    std::vector<float> out(c.W * c.H, -1);
    ASSERT_EQ(fft_ref_ccs_real_2d(in.data(), out.data(), c.direction), 1);
    std::vector<double> want = imageOfPacked(packed, c.W, c.H, signOf(c.direction));
    for (double& v : want) v *= scaleOf(c.direction, c.W, c.H);
    expectNear(out, want);
}

// Forward 1 then inverse 0, and forward 0 then inverse 1, give the image back.
TEST_P(FftRef, RoundTripsGiveTheImageBack)
{
    const Case& c = GetParam();
    std::vector<double> image = values(c.W * c.H, 255, false, 9);
    for (int forward : {1, 0}) {
        std::vector<float> in = asFloats(image), packed(c.W * c.H), back(c.W * c.H);
        ASSERT_EQ(fft_ref_real_2d(in.data(), packed.data(), forward), 1);
        ASSERT_EQ(fft_ref_ccs_real_2d(packed.data(), back.data(), 1 - forward), 1);
        expectNear(back, image);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, FftRef, ::testing::ValuesIn(kCases));

} // namespace

}  // namespace fft_ref_test
