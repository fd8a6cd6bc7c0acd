// Rows wider than one piece of 2^20 pixels, taken by the functions that cut
// a row into such pieces (the 1u rank filter, the colour median, the
// cross-correlation, the conversion between origins): the windows and rows
// of the last columns of one piece and the first of the next must read
// across the cut and land at their own columns, and what a function keeps
// from one row to the next must not leak from one piece into the other.
// Each value is checked against a plain computation of its rule here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace {

using namespace testimg;

const int kPiece = 1 << 20;
// Run columns past one piece, margin of source columns and rows around the
// run, and run rows (enough for rows to be carried down a piece).
const int kExtra = 300, kMargin = 4, kRows = 5;
const int kWidth = kPiece + kExtra;

// The run columns checked: both ends of the run, both sides of the cut,
// and columns spread between them.
bool checked(int x)
{
    return x < 70 || x >= kWidth - 70 || (x >= kPiece - 70 && x < kPiece + 70) || x % 4099 == 0;
}

uint32_t gSeed = 1;
int nextValue(int range)
{
    gSeed = gSeed * 1103515245u + 12345u;
    return (int)((gSeed >> 16) % (uint32_t)range);
}

// Pseudo-random elements: integer depths random bytes over the whole data
// block (1u then has runs of ones and zeros, so every rank gives both
// values), 32f whole numbers 0 .. 199.
void scramble(VekImage* img, unsigned seed)
{
    gSeed = seed;
    if (img->depth != F32) {
        for (int64_t i = 0; i < img->imageSize; i++) {
            const int r = nextValue(4);
            img->imageData[i] = (char)(img->depth == U1 && r < 2 ? -r : nextValue(256));
        }
        return;
    }
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++) put(img, x, y, 0, nextValue(200));
}

enum Fn { kRank1u, kColourMedian, kCrossCorr, kConvertFlip };

struct EdgeCase {
    const char* name;
    Fn fn;
    int depth, nChannels;
    int arg;          // rank: 0 max, 1 min, 2 median; convert: the destination depth
    int nCols, nRows; // window or template
    int dstBit;       // 1u: the destination ROI's first column (its bit in a byte)
};

void PrintTo(const EdgeCase& k, std::ostream* os) { *os << k.name; }

class PieceEdge : public VekTest, public ::testing::WithParamInterface<EdgeCase> {};

// The window of run pixel (x, y): source pixels (kMargin + x - nCols / 2 +
// j, kMargin + y - nRows / 2 + i), all inside the source.
double windowValue(const VekImage* src, const EdgeCase& k, int x, int y, int i, int j, int c)
{
    return get(src, kMargin + x - k.nCols / 2 + j, kMargin + y - k.nRows / 2 + i, c);
}

int rankOf(const VekImage* src, const EdgeCase& k, int x, int y)
{
    std::vector<int> v;
    for (int i = 0; i < k.nRows; i++)
        for (int j = 0; j < k.nCols; j++) v.push_back((int)windowValue(src, k, x, y, i, j, 0));
    if (k.arg == 0) return *std::max_element(v.begin(), v.end());
    if (k.arg == 1) return *std::min_element(v.begin(), v.end());
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// The window pixel whose three samples lie nearest (least sum of L1
// distances) to every other's, the first such in row-major order.
void colourMedianOf(const VekImage* src, const EdgeCase& k, int x, int y, double out[3])
{
    const int cells = k.nCols * k.nRows;
    std::vector<double> px((size_t)cells * 3);
    for (int a = 0; a < cells; a++)
        for (int c = 0; c < 3; c++)
            px[(size_t)a * 3 + c] = windowValue(src, k, x, y, a / k.nCols, a % k.nCols, c);
    int best = 0;
    double bestSum = 0;
    for (int a = 0; a < cells; a++) {
        double sum = 0;
        for (int b = 0; b < cells; b++)
            for (int c = 0; c < 3; c++) sum += std::fabs(px[(size_t)b * 3 + c] - px[(size_t)a * 3 + c]);
        if (a == 0 || sum < bestSum) {
            best = a;
            bestSum = sum;
        }
    }
    for (int c = 0; c < 3; c++) out[c] = px[(size_t)best * 3 + c];
}

// The correlation of the template with the window of run pixel (x, y),
// scaled by 255 (8u, rounded half away from zero) or 1 (32f here: the test
// takes the value before the largest float's scale).
double crossCorrOf(const VekImage* src, const VekImage* tpl, const EdgeCase& k, int x, int y)
{
    double sts = 0, sss = 0, ttt = 0;
    for (int i = 0; i < k.nRows; i++)
        for (int j = 0; j < k.nCols; j++) {
            const double s = windowValue(src, k, x, y, i, j, 0), t = get(tpl, j, i, 0);
            sts += s * t;
            sss += s * s;
            ttt += t * t;
        }
    if (sss * ttt <= 0) return 0;
    return std::max(-1.0, std::min(1.0, sts / std::sqrt(sss * ttt)));
}

TEST_P(PieceEdge, ValuesBesideTheCutAreThoseOfTheWholeRow)
{
    const EdgeCase& k = GetParam();
    VekImage *src = nullptr, *dst = nullptr, *tpl = nullptr;
    int wrong = 0;
    auto expectValue = [&](int x, int y, int c, double got, double want, double tolerance) {
        if (!(std::fabs(got - want) <= tolerance) && wrong++ < 5)
            ADD_FAILURE() << "(" << x << ", " << y << ", " << c << "): " << got << ", not "
                          << want;
    };

    if (k.fn == kConvertFlip) {
        // The whole images, rows mirrored: destination row H - 1 - y is
        // source row y, saturated to the destination's depth.
        src = image(k.nChannels, 0, k.depth, P, TL, 4, kWidth, kRows);
        dst = image(k.nChannels, 0, k.arg, P, BL, 4, kWidth, kRows);
        ASSERT_TRUE(src && dst);
        scramble(src, 11);
        vekConvert(src, dst);
        ASSERT_EQ(0, vekGetErrStatus());
        double lo, hi;
        ASSERT_TRUE(depthLimits(k.arg, &lo, &hi));
        for (int c = 0; c < k.nChannels; c++)
            for (int y = 0; y < kRows; y++)
                for (int x = 0; x < kWidth; x++)
                    if (checked(x))
                        expectValue(x, y, c, get(dst, x, kRows - 1 - y, c),
                                    std::max(lo, std::min(hi, get(src, x, y, c))), 0);
        EXPECT_EQ(0, wrong);
        release({src, dst});
        return;
    }

    src = image(k.nChannels, 0, k.depth, P, TL, 4, kWidth + 2 * kMargin, kRows + 2 * kMargin);
    const int dx = k.fn == kRank1u ? k.dstBit : 0;
    // The destination's columns after the run keep their values.
    dst = image(k.nChannels, 0, k.depth, P, TL, 4, dx + kWidth + 5, kRows);
    ASSERT_TRUE(src && dst);
    scramble(src, 7);
    scramble(dst, 9);
    const std::vector<char> before = bytesOf(dst);
    src->roi = vekCreateROI(0, kMargin, kMargin, kWidth, kRows);
    dst->roi = vekCreateROI(0, dx, 0, kWidth, kRows);
    const int ax = k.nCols / 2, ay = k.nRows / 2;
    switch (k.fn) {
    case kRank1u:
        if (k.arg == 0) vekMaxFilter(src, dst, k.nCols, k.nRows, ax, ay);
        else if (k.arg == 1) vekMinFilter(src, dst, k.nCols, k.nRows, ax, ay);
        else vekMedianFilter(src, dst, k.nCols, k.nRows, ax, ay);
        break;
    case kColourMedian: vekColorMedianFilter(src, dst, k.nCols, k.nRows, ax, ay); break;
    default: {
        tpl = image(1, 0, k.depth, P, TL, 4, k.nCols, k.nRows);
        ASSERT_TRUE(tpl);
        scramble(tpl, 13);
        vekNormCrossCorr(tpl, src, dst);
        break;
    }
    }
    ASSERT_EQ(0, vekGetErrStatus());
    for (int y = 0; y < kRows; y++) {
        for (int x = 0; x < kWidth; x++) {
            if (!checked(x)) continue;
            if (k.fn == kRank1u) {
                expectValue(x, y, 0, get(dst, dx + x, y), rankOf(src, k, x, y), 0);
            } else if (k.fn == kColourMedian) {
                double want[3];
                colourMedianOf(src, k, x, y, want);
                for (int c = 0; c < 3; c++) expectValue(x, y, c, get(dst, x, y, c), want[c], 0);
            } else if (k.depth == F32) {
                // The largest float scales the 32f correlation.
                expectValue(x, y, 0, get(dst, x, y) / 3.4028234663852886e38,
                            crossCorrOf(src, tpl, k, x, y), 1e-5);
            } else {
                const double r = crossCorrOf(src, tpl, k, x, y) * 255;
                // Rounded half away from zero; a quotient that lies at a
                // half in one computation may lie beside it in another.
                expectValue(x, y, 0, get(dst, x, y), std::floor(std::fabs(r) + 0.5) * (r < 0 ? -1 : 1),
                            1);
            }
        }
        // Elements before and after the run keep their values.
        VekImage was = *dst;
        was.imageData = (char*)before.data();
        for (int x = 0; x < dst->width; x++) {
            if (x == dx) x = dx + kWidth;
            for (int c = 0; c < dst->nChannels; c++)
                if (get(dst, x, y, c) != get(&was, x, y, c) && wrong++ < 5)
                    ADD_FAILURE() << "(" << x << ", " << y << ", " << c
                                  << ") outside the run changed";
        }
    }
    EXPECT_EQ(0, wrong);
    release({src, dst, tpl});
}

INSTANTIATE_TEST_SUITE_P(Pieces, PieceEdge, ::testing::Values(
    EdgeCase{"Max1uBitOffset3", kRank1u, U1, 1, 0, 3, 3, 3},
    EdgeCase{"Min1uBitOffset5", kRank1u, U1, 1, 1, 5, 3, 5},
    EdgeCase{"Median1uBitOffset1", kRank1u, U1, 1, 2, 3, 5, 1},
    EdgeCase{"ColourMedian3x3", kColourMedian, U8, 3, 0, 3, 3, 0},
    EdgeCase{"ColourMedian5x3", kColourMedian, U8, 3, 0, 5, 3, 0},
    EdgeCase{"ColourMedian16u", kColourMedian, U16, 3, 0, 3, 3, 0},
    EdgeCase{"CrossCorr8u", kCrossCorr, U8, 1, 0, 5, 3, 0},
    EdgeCase{"CrossCorr32f", kCrossCorr, F32, 1, 0, 3, 3, 0},
    EdgeCase{"ConvertFlipped16sTo8u", kConvertFlip, S16, 3, U8, 0, 0, 0},
    EdgeCase{"ConvertFlipped16sTo16u", kConvertFlip, S16, 1, U16, 0, 0, 0}),
    [](const ::testing::TestParamInfo<EdgeCase>& i) { return std::string(i.param.name); });

} // namespace
