// The DCT tests' error statistics, timing table and input vectors.
#include "common_util.h"
#include "dcterr.h"
#include "dctestim.h"
#include "dctvector.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

namespace common_dct_test {

using namespace cu;

namespace {

// Pins down the numbers and text that the DCT test helpers produce. The statistics tests share one
// plain struct per test: dctErrClear has to run first, dctErrAccumulate then adds the differences,
// value minus reference, and the mean functions turn the totals into averages in place. The timing
// table tests run open, header, footer and close on a real file and read its text back. The vector
// test fills a short and a float buffer in one call and compares them element by element.
class Dct : public CommonTest {};

// Reads the struct as a flat array of doubles, so a reordered or added member shows up as a wrong
// position: peak is 0, sqAt 1 to 64, sq 65, sumAt 66 to 129 and sum 130.
double at(const dctErrorStats& s, int position)
{
    return reinterpret_cast<const double*>(&s)[position];
}

TEST_F(Dct, StatisticsAreOneHundredThirtyOneDoublesInOrder)
{
    dctErrorStats s;
    dctErrClear(&s);
    for (int i = 0; i < 131; ++i) EXPECT_EQ(0.0, at(s, i));
    s.peak = 1;
    s.sqAt[0] = 2;
    s.sq = 3;
    s.sumAt[63] = 4;
    s.sum = 5;
    EXPECT_EQ(1, at(s, 0));
    EXPECT_EQ(2, at(s, 1));
    EXPECT_EQ(3, at(s, 65));
    EXPECT_EQ(4, at(s, 129));
    EXPECT_EQ(5, at(s, 130));
}

// Differences 3, -4, 4: the peak is -4 (a later equal square does not
// replace it), the sum of squares 41, the sum 3.
TEST_F(Dct, PeakKeepsTheFirstOfEqualSquares)
{
    const short ref[] = {10, 10, 10};
    const float val[] = {13, 6, 14};
    dctErrorStats s;
    dctErrClear(&s);
    dctErrAccumulate(&s, ref, val, 3);
    EXPECT_EQ(-4, s.peak);
    EXPECT_EQ(-4.0f, dctErrPeak(&s));
    EXPECT_EQ(41, s.sq);
    EXPECT_EQ(3, s.sum);
    // The per-position sums of the three values, each divided by 3.
    EXPECT_DOUBLE_EQ(9.0 / 3, s.sqAt[0]);
    EXPECT_DOUBLE_EQ(16.0 / 3, s.sqAt[2]);
    EXPECT_DOUBLE_EQ(-4.0 / 3, s.sumAt[1]);
}

// The per-position sums are divided by the number of positions used, at most 64, while sq and sum
// take in all values undivided. For 100 differences of 2, each sqAt is 4 / 64 but sq is 400; for
// 16, positions 16 to 63 stay 0.
TEST_F(Dct, PerPositionSumsCoverTheFirstSixtyFourValues)
{
    const struct {
        int n, used;
    } cases[] = {{16, 16}, {64, 64}, {100, 64}};
    for (auto& c : cases) {
        std::vector<short> ref(c.n, 0);
        std::vector<float> val(c.n, 2.0f);
        dctErrorStats s;
        dctErrClear(&s);
        dctErrAccumulate(&s, ref.data(), val.data(), c.n);
        for (int i = 0; i < 64; ++i) {
            EXPECT_DOUBLE_EQ(i < c.used ? 4.0 / c.used : 0.0, s.sqAt[i]) << c.n << " at " << i;
            EXPECT_DOUBLE_EQ(i < c.used ? 2.0 / c.used : 0.0, s.sumAt[i]) << c.n << " at " << i;
        }
        EXPECT_EQ(4.0 * c.n, s.sq);
        EXPECT_EQ(2.0 * c.n, s.sum);
    }
}

// The divisor is the product of both counts, 30 * 64 = 1920, which makes 1920 a mean of 1 and -960
// a mean of -0.5.
TEST_F(Dct, MeansDivideTheSumsAndStoreThemBack)
{
    dctErrorStats s;
    dctErrClear(&s);
    s.sq = 1920;
    s.sum = -960;
    EXPECT_EQ(1.0f, dctErrMeanSquare(&s, 30, 64));
    EXPECT_EQ(1.0, s.sq);
    EXPECT_EQ(-0.5f, dctErrMean(&s, 30, 64));
    EXPECT_EQ(-0.5, s.sum);
    // A second call divides again.
    EXPECT_FLOAT_EQ(1.0f / 1920, dctErrMeanSquare(&s, 30, 64));
}

// The 100 after the NaN has a larger square than the 1 before it, yet must not displace the NaN.
// The sum is NaN as well, and the mean passes it on.
TEST_F(Dct, NanBecomesThePeakAndStays)
{
    const short ref[] = {0, 0, 0};
    const float val[] = {1, std::nanf(""), 100};
    dctErrorStats s;
    dctErrClear(&s);
    dctErrAccumulate(&s, ref, val, 3);
    EXPECT_TRUE(std::isnan(s.peak));
    EXPECT_TRUE(std::isnan(dctErrMean(&s, 1, 3)));
}

std::string readFile(const std::string& name)
{
    std::ifstream in(name);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int count(const std::string& text, const std::string& word)
{
    int n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// One header block however often the header is asked for, one footer for
// it, and nothing for a footer without a header; the file is appended to.
TEST_F(Dct, TimingTableFramesItsLinesOnce)
{
    std::string name = std::string(VEKTEST_BINARY_DIR) + "/common_dct_tim.csv";
    // The helper appends, so a file left by an earlier run would upset the counts and the check
    // that the header starts at offset 0.
    std::remove(name.c_str());
    dctEstimateFile est;
    ASSERT_NE(nullptr, dctEstOpen(&est, name.c_str()));
    dctEstFooter(&est);
    dctEstHeader(&est);
    dctEstHeader(&est);
    fprintf(est.file, "8x8, 1.5\n");
    dctEstFooter(&est);
    dctEstFooter(&est);
    dctEstClose(&est);
    EXPECT_EQ(nullptr, est.file);

    std::string text = readFile(name);
    EXPECT_EQ(0u, text.find("\nHeader_Begin\nCpu Family, "));
    EXPECT_EQ(1, count(text, "Header_Begin"));
    EXPECT_EQ(1, count(text, "Footer_Begin"));
    // The literals around the data row join into one search string, which proves that the row
    // stands directly between the end of the header and the start of the footer.
    for (const char* line : {"\nCpu Stepping, ", "\nCpu Model, ", "\nSupport MMX(TM) technology, ",
                             "\nCpu Frequency, ", "\nOS, ", "\nStart_Time, ", "\nHeader_End\n8x8, 1.5\n"
                             "Footer_Begin\nEnd_Time, ", "\nElapsed_Time, ", " sec\nFooter_End\n"})
        EXPECT_NE(std::string::npos, text.find(line)) << line;

    // Opening again starts a new header count, so the same struct writes a second block after the
    // first.
    ASSERT_NE(nullptr, dctEstOpen(&est, name.c_str()));
    dctEstHeader(&est);
    dctEstFooter(&est);
    dctEstClose(&est);
    EXPECT_EQ(2, count(readFile(name), "Header_Begin"));
    std::remove(name.c_str());
}

TEST_F(Dct, AFileThatCannotBeOpenedMakesEveryStepANoOp)
{
    dctEstimateFile est;
    EXPECT_EQ(nullptr, dctEstOpen(&est, "/nonexistent-directory/dct_tim.csv"));
    dctEstHeader(&est);
    dctEstFooter(&est);
    dctEstClose(&est);
    EXPECT_EQ(0, est.headers);
}

// Kinds 0 to 3 alternate two values by the index in the whole buffer, not by the column.
TEST_F(Dct, TestVectorsByKind)
{
    const struct {
        int kind;
        short even, odd;
    } cases[] = {{0, 255, 255}, {1, 0, 255}, {2, 255, 0}, {3, 255, 128}};
    for (auto& c : cases) {
        short v[6];
        float vf[6];
        dctFillTestVector(v, vf, 2, 3, c.kind);
        for (int i = 0; i < 6; ++i) {
            EXPECT_EQ(i % 2 == 0 ? c.even : c.odd, v[i]) << "kind " << c.kind << " at " << i;
            EXPECT_EQ((float)v[i], vf[i]);
        }
    }
    std::vector<short> v(400);
    std::vector<float> vf(400);
    // Kind 9 is none of the fixed patterns and gives values from -300 to 300, so just the bounds
    // and the equality of both buffers can be checked.
    dctFillTestVector(v.data(), vf.data(), 20, 20, 9);
    for (int i = 0; i < 400; ++i) {
        EXPECT_GE(v[i], -300);
        EXPECT_LE(v[i], 300);
        EXPECT_EQ((float)v[i], vf[i]);
    }
}

}  // namespace

}  // namespace common_dct_test
