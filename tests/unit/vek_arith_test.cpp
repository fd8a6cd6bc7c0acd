// The arithmetic: sums, differences and products with a scalar and of two
// images, absolute values and squares, at the edges of every depth's range,
// on 1u, with masks of every operand, channels of interest and the alpha
// channel, in place, tiled, and the calls the library refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "vek_arith_images.h"

namespace vek_arith_test {

using namespace arithtest;

namespace {

// These are doubles because get() returns a double, and a double holds every 32-bit integer
// exactly, so comparisons at both ends of the 32s range carry no rounding.
const double kIntMax = 2147483647.0, kIntMin = -2147483648.0;
const float kFltMax = std::numeric_limits<float>::max();
// The smallest positive normalized float: half of it is still representable, but only as a
// subnormal.
const float kFltMin = std::numeric_limits<float>::min();
const double kInf = std::numeric_limits<double>::infinity();

// ---- One source and an integer scalar ------------------------------------------------

enum Op { ADDS, SUBS, SUBS_FLIP, MULS, ABS, SQUARE };

// Runs one operation of the scalar tables. ABS and SQUARE take no scalar, so their rows carry a
// value of 0 that goes nowhere. The last argument of vekSubtractS picks the direction: 0 gives s -
// value, 1 gives value - s.
void callMonadic(Op op, const VekImage* s, VekImage* d, int value)
{
    switch (op) {
    case ADDS: vekAddS(s, d, value); return;
    case SUBS: vekSubtractS(s, d, value, 0); return;
    case SUBS_FLIP: vekSubtractS(s, d, value, 1); return;
    case MULS: vekMultiplyS(s, d, value); return;
    case ABS: vekAbs(s, d); return;
    case SQUARE: vekSquare(s, d); return;
    }
}

struct ScalarCase {
    Op op;
    int depth;
    double s;
    int value;
    // The stored result, already clamped to the depth. On 1u rows it must be 0 or 1, since the
    // test also derives the starting bit of the destination from it.
    double expected;
};

// googletest finds this by the argument's type and uses it to describe a row. The operation prints
// as its position in Op, so reordering the enumerators changes the numbers in the output.
void PrintTo(const ScalarCase& c, std::ostream* os)
{
    *os << "op " << c.op << ", depth " << c.depth << ": " << c.s << " and " << c.value;
}

class Scalar : public Quiet, public ::testing::WithParamInterface<ScalarCase> {};

// Each row fills a whole image with one value and reads back the first and the last pixel. The
// width of 11 matters on 1u: the last column lies in the second byte of its row, so a loop that
// handles whole bytes only would miss it.
TEST_P(Scalar, SaturatesToTheDepth)
{
    const ScalarCase& c = GetParam();
    VekImage* s = image(c.depth, 1, 0, PIX, 11, 2);
    VekImage* d = image(c.depth, 1, 0, PIX, 11, 2);
    fillAll(s, c.s);
    // A 1u destination starts as the opposite of the expected bit, so a call that writes nothing
    // cannot pass there.
    fillAll(d, c.depth == D1U ? 1 - c.expected : 3);
    callMonadic(c.op, s, d, c.value);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(get(d, 0, 0), c.expected) << "op " << c.op << ", s " << c.s << ", value " << c.value;
    EXPECT_EQ(get(d, 10, 1), c.expected);
    release({s, d});
}

// The 32s rows need a sum wider than 32 bits or an overflow check: 2147483647 + 1 must stay at
// 2147483647 and not wrap. The same holds for 10 + 2147483647 on 8u, which must give 255. The
// smallest int is spelled -2147483647 - 1 because 2147483648 does not fit an int literal. On 1u,
// -1 counts as 1, as its lowest bit is set.
INSTANTIATE_TEST_SUITE_P(AddS, Scalar, ::testing::Values(
    ScalarCase{ADDS, D8U, 200, 100, 255},
    ScalarCase{ADDS, D8U, 10, -20, 0},
    ScalarCase{ADDS, D8U, 10, 2147483647, 255},
    ScalarCase{ADDS, D8S, 100, 100, 127},
    ScalarCase{ADDS, D8S, -100, -100, -128},
    ScalarCase{ADDS, D16U, 65000, 1000, 65535},
    ScalarCase{ADDS, D16S, -32000, -1000, -32768},
    ScalarCase{ADDS, D32S, kIntMax, 1, kIntMax},
    ScalarCase{ADDS, D32S, kIntMin, -1, kIntMin},
    ScalarCase{ADDS, D32S, 5, -2147483647 - 1, -2147483643.0},
    ScalarCase{ADDS, D1U, 0, 15, 1},      // the lowest bit of 15 is added and clamped
    ScalarCase{ADDS, D1U, 1, 15, 1},
    ScalarCase{ADDS, D1U, 0, 2, 0},       // 2 counts as 0
    ScalarCase{ADDS, D1U, 0, -1, 1}));

// Negating the scalar and adding it would fail for the smallest int, which has no positive twin:
// 2147483647 minus -2147483648 is 4294967295 and must clamp to the maximum. The 1u rows use the
// scalar's lowest bit: 3 counts as 1, so 1 - 1 gives 0, while 2 counts as 0, so 1 - 0 gives 1.
// Flipped, 0 - 1 clamps to 0.
INSTANTIATE_TEST_SUITE_P(SubtractS, Scalar, ::testing::Values(
    ScalarCase{SUBS, D8U, 10, 20, 0},
    ScalarCase{SUBS, D8U, 5, -1, 6},
    ScalarCase{SUBS, D8U, 255, -1, 255},
    ScalarCase{SUBS, D8S, -128, 1, -128},
    ScalarCase{SUBS, D16U, 7, 8, 0},
    ScalarCase{SUBS, D32S, kIntMin, 1, kIntMin},
    ScalarCase{SUBS, D32S, kIntMax, -2147483647 - 1, kIntMax},
    ScalarCase{SUBS, D1U, 1, 3, 0},
    ScalarCase{SUBS, D1U, 1, 2, 1},
    ScalarCase{SUBS_FLIP, D8U, 7, 0, 0},  // 0 - s clamps to 0
    ScalarCase{SUBS_FLIP, D8U, 7, 300, 255},
    ScalarCase{SUBS_FLIP, D8U, 7, 10, 3},
    ScalarCase{SUBS_FLIP, D8S, -128, 0, 127},
    ScalarCase{SUBS_FLIP, D16S, 5, -32767, -32768},
    ScalarCase{SUBS_FLIP, D1U, 0, 1, 1},
    ScalarCase{SUBS_FLIP, D1U, 1, 2, 0}));

// Several rows sit right at a limit: 3 * 85 = 255 and 257 * 255 = 65535 fit exactly, and -64 * 2 =
// -128 is the lowest 8s value, while -65 * 2 = -130 has to clamp to it. For 32s, 46341 * 46341 =
// 2147488281 is just above the maximum of 2147483647.
INSTANTIATE_TEST_SUITE_P(MultiplyS, Scalar, ::testing::Values(
    ScalarCase{MULS, D8U, 16, 16, 255},
    ScalarCase{MULS, D8U, 3, -1, 0},
    ScalarCase{MULS, D8U, 3, 85, 255},
    ScalarCase{MULS, D8S, -64, 2, -128},
    ScalarCase{MULS, D8S, -65, 2, -128},
    ScalarCase{MULS, D8S, 64, 2, 127},
    ScalarCase{MULS, D16S, 300, -200, -32768},
    ScalarCase{MULS, D16U, 257, 255, 65535},
    ScalarCase{MULS, D32S, 65536, 65536, kIntMax},
    ScalarCase{MULS, D32S, -65536, 65536, kIntMin},
    ScalarCase{MULS, D32S, -46341, -46341, kIntMax},
    ScalarCase{MULS, D1U, 1, 3, 1},
    ScalarCase{MULS, D1U, 1, 2, 0}));

// The lowest value of a signed depth has no positive counterpart: the absolute value of -128 is
// 128, which clamps to 127. A plain negation in the same width would give -128 back.
INSTANTIATE_TEST_SUITE_P(Abs, Scalar, ::testing::Values(
    ScalarCase{ABS, D8S, -128, 0, 127},
    ScalarCase{ABS, D8S, -5, 0, 5},
    ScalarCase{ABS, D8S, 5, 0, 5},
    ScalarCase{ABS, D16S, -32768, 0, 32767},
    ScalarCase{ABS, D32S, kIntMin, 0, kIntMax},
    ScalarCase{ABS, D32S, -7, 0, 7},
    ScalarCase{ABS, D32F, -2.5, 0, 2.5}));

// The pairs straddle the limit of a depth. For 8s, 11 * 11 = 121 fits and 12 * 12 = 144 clamps to
// 127; for 32s, 46340 squared is 2147395600 and fits, while 46341 squared does not. On 32f nothing
// clamps: 2e19 squared is 4e38, beyond the largest float, and becomes infinity.
INSTANTIATE_TEST_SUITE_P(Square, Scalar, ::testing::Values(
    ScalarCase{SQUARE, D8U, 16, 0, 255},
    ScalarCase{SQUARE, D8U, 15, 0, 225},
    ScalarCase{SQUARE, D8S, -12, 0, 127},
    ScalarCase{SQUARE, D8S, -11, 0, 121},
    ScalarCase{SQUARE, D16S, -32768, 0, 32767},
    ScalarCase{SQUARE, D16S, -181, 0, 32761},
    ScalarCase{SQUARE, D16U, 256, 0, 65535},
    ScalarCase{SQUARE, D32S, 46341, 0, kIntMax},
    ScalarCase{SQUARE, D32S, -46340, 0, 2147395600.0},
    ScalarCase{SQUARE, D1U, 1, 0, 1},
    ScalarCase{SQUARE, D1U, 0, 0, 0},
    ScalarCase{SQUARE, D32F, -1.5, 0, 2.25},
    ScalarCase{SQUARE, D32F, 2e19, 0, kInf}));

// ---- One source and a float scalar ------------------------------------------------------

enum FpOp { ADDSFP, SUBSFP, SUBSFP_FLIP, MULSFP };

struct FpCase {
    FpOp op;
    float s, value;
    // A double, as it is compared with the stored float widened by get(); it must therefore be a
    // value that a float can hold exactly, or an infinity.
    double expected;
};

void PrintTo(const FpCase& c, std::ostream* os)
{
    *os << "op " << c.op << ": " << c.s << " and " << c.value;
}

class ScalarFP : public Quiet, public ::testing::WithParamInterface<FpCase> {};

// Uses three planes and reads the last pixel of each, so a call that stops after the first plane
// or before the last row fails on the rows whose result is not 0, the value the destination is
// allocated with.
TEST_P(ScalarFP, DoubleResultRoundedToFloatWithoutSaturation)
{
    const FpCase& c = GetParam();
    VekImage* s = image(D32F, 3, 0, PLANE, 5, 3);
    VekImage* d = image(D32F, 3, 0, PLANE, 5, 3);
    fillAll(s, c.s);
    switch (c.op) {
    case ADDSFP: vekAddSFP(s, d, c.value); break;
    case SUBSFP: vekSubtractSFP(s, d, c.value, 0); break;
    case SUBSFP_FLIP: vekSubtractSFP(s, d, c.value, 1); break;
    case MULSFP: vekMultiplySFP(s, d, c.value); break;
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(pixelOf(d, 4, 2), std::vector<double>(3, c.expected))
        << "op " << c.op << ", s " << c.s << ", value " << c.value;
    release({s, d});
}

// Adding 1 to the largest float rounds back to that float, since 1 is far below the gap between
// neighbours there, whereas doubling it overflows to infinity. Half of kFltMin must come back as a
// subnormal, so arithmetic that flushes subnormals to zero would fail this row.
INSTANTIATE_TEST_SUITE_P(Table, ScalarFP, ::testing::Values(
    FpCase{ADDSFP, 0.25f, 0.5f, 0.75},
    FpCase{ADDSFP, 1.0f, kFltMax, kFltMax},
    FpCase{ADDSFP, kFltMax, kFltMax, kInf},
    FpCase{ADDSFP, -3.0f, 1.0f, -2.0},
    FpCase{SUBSFP, 0.33f, 0.33f, 0.0},
    FpCase{SUBSFP, -kFltMax, kFltMax, -kInf},
    FpCase{SUBSFP_FLIP, 0.25f, 1.0f, 0.75},
    FpCase{SUBSFP_FLIP, 3.0f, 0.0f, -3.0},
    FpCase{MULSFP, kFltMin, 0.5f, kFltMin / 2.0},
    FpCase{MULSFP, 3e38f, -2.0f, -kInf},
    FpCase{MULSFP, -0.5f, -0.5f, 0.25}));

// ---- Two sources --------------------------------------------------------------------------

enum DyOp { ADD, SUB, MUL };

struct DyadicCase {
    DyOp op;
    int depth;
    double a, b, expected;
};

void PrintTo(const DyadicCase& c, std::ostream* os)
{
    *os << "op " << c.op << ", depth " << c.depth << ": " << c.a << " and " << c.b;
}

class Dyadic : public Quiet, public ::testing::WithParamInterface<DyadicCase> {};

// The two-source counterpart of the scalar test: uniform operands, one expected value, and a check
// of the last pixel in every channel.
TEST_P(Dyadic, SaturatesToTheDepth)
{
    const DyadicCase& c = GetParam();
    // 1u images get a single channel in pixel order, because elementAt finds a 1u element from x
    // and y alone and would map a second channel onto the same bits. The other depths use two
    // planes, so both must be processed.
    int order = c.depth == D1U ? PIX : PLANE;
    int n = c.depth == D1U ? 1 : 2;
    // Nine columns put the last 1u pixel alone in the second byte of its row.
    VekImage* a = image(c.depth, n, 0, order, 9, 2);
    VekImage* b = image(c.depth, n, 0, order, 9, 2);
    VekImage* d = image(c.depth, n, 0, order, 9, 2);
    fillAll(a, c.a);
    fillAll(b, c.b);
    // The destination starts at a value that no row expects: the opposite bit on 1u, and 3 on the
    // other depths.
    fillAll(d, c.depth == D1U ? 1 - c.expected : 3);
    switch (c.op) {
    case ADD: vekAdd(a, b, d); break;
    case SUB: vekSubtract(a, b, d); break;
    case MUL: vekMultiply(a, b, d); break;
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(pixelOf(d, 8, 1), std::vector<double>(n, c.expected))
        << "op " << c.op << ", " << c.a << " and " << c.b;
    release({a, b, d});
}

// With clamping, a 1u sum behaves as a logical OR: 1 + 1 is 2 and clamps to 1. The 32f row
// overflows to infinity instead, as 3e38 + 3e38 exceeds the largest float.
INSTANTIATE_TEST_SUITE_P(Add, Dyadic, ::testing::Values(
    DyadicCase{ADD, D8U, 200, 100, 255},
    DyadicCase{ADD, D8U, 20, 30, 50},
    DyadicCase{ADD, D8S, -100, -100, -128},
    DyadicCase{ADD, D16U, 40000, 40000, 65535},
    DyadicCase{ADD, D16S, 20000, 20000, 32767},
    DyadicCase{ADD, D32S, kIntMax, 1, kIntMax},
    DyadicCase{ADD, D32S, kIntMin, -1, kIntMin},
    DyadicCase{ADD, D1U, 1, 1, 1},
    DyadicCase{ADD, D1U, 0, 1, 1},
    DyadicCase{ADD, D1U, 0, 0, 0},
    DyadicCase{ADD, D32F, 0.5, 0.25, 0.75},
    DyadicCase{ADD, D32F, 3e38, 3e38, kInf}));

// On 1u the clamped difference is 1 only for 1 - 0, because 0 - 1 goes below zero and becomes 0.
// The row 0 - kIntMin has the true result 2147483648, one above the 32s maximum.
INSTANTIATE_TEST_SUITE_P(Subtract, Dyadic, ::testing::Values(
    DyadicCase{SUB, D8U, 10, 20, 0},
    DyadicCase{SUB, D8S, -100, 100, -128},
    DyadicCase{SUB, D8S, 100, -100, 127},
    DyadicCase{SUB, D16U, 5, 6, 0},
    DyadicCase{SUB, D16S, -32768, 1, -32768},
    DyadicCase{SUB, D32S, kIntMin, 1, kIntMin},
    DyadicCase{SUB, D32S, 0, kIntMin, kIntMax},
    DyadicCase{SUB, D1U, 1, 1, 0},
    DyadicCase{SUB, D1U, 0, 1, 0},
    DyadicCase{SUB, D1U, 1, 0, 1},
    DyadicCase{SUB, D32F, 0.5, 0.75, -0.25}));

// 15 * 17 = 255 is the largest 8u product that needs no clamping, and 16 * 16 = 256 is one past
// it. On 1u a product is a logical AND.
INSTANTIATE_TEST_SUITE_P(Multiply, Dyadic, ::testing::Values(
    DyadicCase{MUL, D8U, 16, 16, 255},
    DyadicCase{MUL, D8U, 15, 17, 255},
    DyadicCase{MUL, D8U, 7, 9, 63},
    DyadicCase{MUL, D8S, -16, 16, -128},
    DyadicCase{MUL, D16U, 256, 256, 65535},
    DyadicCase{MUL, D16S, -200, 200, -32768},
    DyadicCase{MUL, D32S, 65536, -65536, kIntMin},
    DyadicCase{MUL, D32S, -46341, -46341, kIntMax},
    DyadicCase{MUL, D1U, 1, 1, 1},
    DyadicCase{MUL, D1U, 1, 0, 0},
    DyadicCase{MUL, D32F, 1.5, -2, -3}));

// ---- Masks: every operand's mask selects --------------------------------------------------

struct MaskCase {
    const char* what;
    const char* maskA;     // "" for none
    const char* maskB;
    const char* maskD;
    const char* selected;  // columns of the 8-column row that receive the result
};

void PrintTo(const MaskCase& c, std::ostream* os) { *os << c.what; }

// Returns the image it was given, so that it can wrap the call that creates it. An empty string
// leaves the image without a mask, which is not the same as a mask of zeros: the first selects
// every column, the second none.
VekImage* withMask(VekImage* img, const char* bits)
{
    if (*bits) img->maskROI = mask(bits);
    return img;
}

// Turns the selected columns into those that must be untouched, for comparison with where() on the
// old value.
std::string complement(std::string bits)
{
    for (char& ch : bits) ch = ch == '1' ? '0' : '1';
    return bits;
}

// The selection is the AND of the masks, column by column. In the last row, 11111100 and 01111111
// give 01111100, and 11011111 then clears column 2, leaving 01011100. A mask narrower than the row
// also shortens the run: three columns of mask leave the other five untouched.
const MaskCase kMaskCases[] = {
    {"no masks", "", "", "", "11111111"},
    {"first source", "10110001", "", "", "10110001"},
    {"destination", "", "", "11000011", "11000011"},
    {"source and destination", "11110000", "", "10101010", "10100000"},
    {"a narrow mask limits the run", "111", "", "", "11100000"},
    {"an empty mask", "00000000", "", "", "00000000"},
    {"second source", "", "01101101", "", "01101101"},
    {"all three", "11111100", "01111111", "11011111", "01011100"},
};
// SourceMasks takes this many rows from the front and never applies maskB. A new row with a
// second-source mask therefore belongs after them; a new row without one can go before, with this
// count raised.
const int kOneSourceMaskCases = 6;   // the rows before need no second source

class Masks : public Quiet, public ::testing::WithParamInterface<MaskCase> {};

// A written column reads 1 + 2 = 3 and a skipped one keeps 100. Checking both strings proves that
// each column holds one of these two values and nothing else.
TEST_P(Masks, AddSelectsWhereAllMasksSelect)
{
    const MaskCase& c = GetParam();
    VekImage* a = withMask(image(D8U, 1, 0, PIX, 8, 1), c.maskA);
    VekImage* b = withMask(image(D8U, 1, 0, PIX, 8, 1), c.maskB);
    VekImage* d = withMask(image(D8U, 1, 0, PIX, 8, 1), c.maskD);
    fillAll(a, 1);
    fillAll(b, 2);
    fillAll(d, 100);
    vekAdd(a, b, d);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(where(d, 3), c.selected) << c.what;
    EXPECT_EQ(where(d, 100), complement(c.selected)) << c.what << ": the others keep their values";
    release({a, b, d});
}

INSTANTIATE_TEST_SUITE_P(Table, Masks, ::testing::ValuesIn(kMaskCases));

// A fixture of its own makes this a separate suite, which can then be instantiated with fewer rows
// than Masks.
class SourceMasks : public Masks {};

TEST_P(SourceMasks, AddSSelectsWhereSourceAndDestinationMasksSelect)
{
    const MaskCase& c = GetParam();
    VekImage* s = withMask(image(D16S, 1, 0, PIX, 8, 1), c.maskA);
    VekImage* d = withMask(image(D16S, 1, 0, PIX, 8, 1), c.maskD);
    // -1 + 4 gives the same 3 that marks a written column in the two-source test.
    fillAll(s, -1);
    fillAll(d, 100);
    vekAddS(s, d, 4);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(where(d, 3), c.selected) << c.what;
    EXPECT_EQ(where(d, 100), complement(c.selected)) << c.what;
    release({s, d});
}

INSTANTIATE_TEST_SUITE_P(Table, SourceMasks,
                         ::testing::ValuesIn(kMaskCases, kMaskCases + kOneSourceMaskCases));

// The call is accepted with status 0 yet leaves the destination alone, so a mask of the wrong
// depth is not an error.
TEST_F(Quiet, MaskThatIsNotOneBitSelectsNothing)
{
    VekImage* s = image(D8U, 1, 0, PIX, 8, 1);
    VekImage* d = image(D8U, 1, 0, PIX, 8, 1);
    d->maskROI = image(D8U, 1, 0, PIX, 8, 1);
    // Every bit of the mask is set, so reading it either as bytes or as bits would select pixels.
    // The source is zero-filled and its square is 0, so any write would replace a 9.
    fillAll(d->maskROI, 255);
    fillAll(d, 9);
    vekSquare(s, d);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(where(d, 9), "11111111");
    release({s, d});
}

TEST_F(Quiet, MaskRoiPlacesTheMask)
{
    // Mask bits 2..5 of a 10-column mask, its ROI starting at column 2:
    // run columns 0..3 are selected, and the ROI's width limits the run.
    VekImage* s = image(D8U, 1, 0, PIX, 8, 1);
    VekImage* d = image(D8U, 1, 0, PIX, 8, 1);
    s->maskROI = mask("0011110000");
    // Run column x reads mask column x + 2. Column 4 meets the clear bit at mask column 6, and
    // columns 5 to 7 lie beyond the ROI's width of 5.
    s->maskROI->roi = vekCreateROI(0, 2, 0, 5, 1);
    fillAll(d, 9);
    vekAddS(s, d, 1);
    EXPECT_EQ(where(d, 1), "11110000");
    EXPECT_EQ(where(d, 9), "00001111");
    release({s, d});
}

// ---- Channels, regions and in place ---------------------------------------------------------

struct Layout {
    // Channel numbers count from 1. An alpha of 0 means no alpha channel, and a coi of 0 means
    // that no single channel is chosen.
    int nChannels, alpha, coi;
};

struct ChannelCase {
    const char* what;
    Layout src, dst;
    std::vector<double> expected;   // the destination pixel; it starts at 0
};

// The ROI spans the whole 3 x 2 image, so the channel of interest is its only effect. With a coi
// of 0 the image gets no ROI at all.
VekImage* laidOut(const Layout& l, int order)
{
    VekImage* img = image(D8U, l.nChannels, l.alpha, order, 3, 2);
    if (l.coi) img->roi = vekCreateROI(l.coi, 0, 0, 3, 2);
    return img;
}

void PrintTo(const ChannelCase& c, std::ostream* os) { *os << c.what; }

class Channels : public Quiet, public ::testing::WithParamInterface<ChannelCase> {};

// The source's pixel is 10, 20, 30, ... and 5 is added.
TEST_P(Channels, PairedChannelsOnlyAndTheAlphaChannelOnlyByCoi)
{
    const ChannelCase& c = GetParam();
    for (int order : {PIX, PLANE}) {
        VekImage* s = laidOut(c.src, order);
        VekImage* d = laidOut(c.dst, order);
        // fillPixels indexes this list by channel, so it must be at least as long as the widest
        // layout's channel count.
        fillPixels(s, {10, 20, 30, 40, 50});
        vekAddS(s, d, 5);
        EXPECT_EQ(vekGetErrStatus(), 0);
        EXPECT_EQ(pixelOf(d, 2, 1), c.expected) << c.what << ", order " << order;
        release({s, d});
    }
}

// Expected pixels follow from the pairing. For "coi to coi", source channel 2 holds 20, and 25
// lands in destination channel 3 while the others stay 0. In "two channels and alpha" the alpha
// channel is the middle one, so channels 1 and 3 are paired and channel 2 is skipped. Only a coi
// that names the alpha channel gets it written, as in the row that yields 45.
INSTANTIATE_TEST_SUITE_P(Table, Channels, ::testing::Values(
    ChannelCase{"alpha channels", {4, 4, 0}, {4, 4, 0}, {15, 25, 35, 0}},
    ChannelCase{"alpha on the source only", {4, 4, 0}, {3, 0, 0}, {15, 25, 35}},
    ChannelCase{"alpha on the destination only", {3, 0, 0}, {4, 4, 0}, {15, 25, 35, 0}},
    ChannelCase{"alpha by its coi", {4, 4, 4}, {4, 4, 4}, {0, 0, 0, 45}},
    ChannelCase{"coi to coi", {4, 4, 2}, {3, 0, 3}, {0, 0, 25}},
    ChannelCase{"coi to one channel", {3, 0, 3}, {1, 0, 0}, {35}},
    ChannelCase{"two channels and alpha", {3, 2, 0}, {3, 2, 0}, {15, 0, 35}}));

// The run takes the smallest clipped width and height of the three ROIs: min(5, 4, 4) = 4 columns
// and min(2, 3, 3) = 2 rows.
TEST_F(Quiet, RoisPastTheImageAreClipped)
{
    VekImage* a = image(D16U, 1, 0, PIX, 6, 3);
    VekImage* b = image(D16U, 1, 0, PIX, 6, 3);
    VekImage* d = image(D16U, 1, 0, PIX, 6, 3);
    a->roi = vekCreateROI(0, 1, 1, 100, 100);     // 5 x 2 inside
    b->roi = vekCreateROI(0, 0, 0, 4, 50);        // 4 x 3
    d->roi = vekCreateROI(0, 2, 0, 9, 9);         // 4 x 3
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 6; x++) {
            // Each pixel of the first source encodes its own position, so a run that starts at the
            // wrong offset gives wrong numbers.
            put(a, x, y, 0, 100 * y + x);
            put(b, x, y, 0, 1000);
        }
    vekAdd(a, b, d);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 6; x++) {
            bool in = y < 2 && x >= 2;   // the 4 x 2 run from the destination's (2, 0)
            // Destination (x, y) takes its first operand from (x - 1, y + 1). At (2, 0) that is
            // a's (1, 1), giving 1000 + 101 = 1101; at (5, 1) it is (4, 2), giving 1204.
            double expected = in ? 1000 + 100 * (y + 1) + (x - 2 + 1) : 0;
            EXPECT_EQ(get(d, x, y), expected) << x << "," << y;
        }
    release({a, b, d});
}

struct InPlaceCase {
    const char* what;
    std::function<void(VekImage*)> call;
    double before, after;
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.what; }

class InPlace : public Quiet, public ::testing::WithParamInterface<InPlaceCase> {};

// The same image serves as every operand, so each element has to be read before its result is
// stored over it.
TEST_P(InPlace, SourceIsTheDestination)
{
    const InPlaceCase& c = GetParam();
    VekImage* img = image(D16S, 3, 0, PLANE, 5, 4);
    // The ROI covers columns 1 to 3 and rows 1 to 2. Pixel (2, 2) lies inside it, and the corners
    // (0, 0) and (4, 3) outside must keep their values.
    img->roi = vekCreateROI(0, 1, 1, 3, 2);
    fillAll(img, c.before);
    c.call(img);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(pixelOf(img, 2, 2), std::vector<double>(3, c.after)) << c.what;
    EXPECT_EQ(pixelOf(img, 0, 0), std::vector<double>(3, c.before)) << c.what << ": outside the ROI";
    EXPECT_EQ(pixelOf(img, 4, 3), std::vector<double>(3, c.before)) << c.what << ": outside the ROI";
    release({img});
}

// The two-source calls receive the image three times. Results that leave the 16s range clamp here
// too: 300 squared is 90000 and becomes 32767, and -20000 twice is -40000 and becomes -32768.
INSTANTIATE_TEST_SUITE_P(Table, InPlace, ::testing::Values(
    InPlaceCase{"AddS", [](VekImage* i) { vekAddS(i, i, 7); }, -3, 4},
    InPlaceCase{"SubtractS flipped", [](VekImage* i) { vekSubtractS(i, i, 7, 1); }, -3, 10},
    InPlaceCase{"Square", [](VekImage* i) { vekSquare(i, i); }, -300, 32767},
    InPlaceCase{"Abs", [](VekImage* i) { vekAbs(i, i); }, -300, 300},
    InPlaceCase{"Add", [](VekImage* i) { vekAdd(i, i, i); }, -20000, -32768},
    InPlaceCase{"Subtract", [](VekImage* i) { vekSubtract(i, i, i); }, 123, 0},
    InPlaceCase{"Multiply", [](VekImage* i) { vekMultiply(i, i, i); }, -12, 144}));

// ---- Tiles ---------------------------------------------------------------------------------

TEST_F(Quiet, TiledOperandsGiveThePlainResult)
{
    // 20 x 19 three-channel 16s images, 8 x 8 tiles; the ROIs start at
    // different offsets so the run's pieces cross the tiles of each operand
    // at other places, and every operand has a mask.
    auto make = [](int x, int y, int seed) {
        // Neither side is a multiple of 8, so the image splits into 3 x 3 tiles, the last column
        // being 4 pixels wide and the last row 3 high; forTileRows cuts its copies to that size.
        VekImage* img = image(D16S, 3, 0, PIX, 20, 19);
        img->roi = vekCreateROI(0, x, y, 16, 15);
        for (int c = 0; c < 3; c++)
            for (int yy = 0; yy < 19; yy++)
                for (int xx = 0; xx < 20; xx++)
                    put(img, xx, yy, c, (xx * 37 + yy * 101 + c * 7 + seed) % 4001 - 2000);
        img->maskROI = image(D1U, 1, 0, PIX, 18, 17);
        for (int yy = 0; yy < 17; yy++)
            for (int xx = 0; xx < 18; xx++) put(img->maskROI, xx, yy, 0, (xx + yy + seed) % 3 != 0);
        return img;
    };
    VekImage* a = make(1, 3, 0);
    VekImage* b = make(4, 0, 1);
    VekImage* d = make(3, 2, 2);
    // Built with the same arguments as d and so identical to it at the start. This lets the whole
    // buffers be compared, including the bytes that the calls leave alone.
    VekImage* expected = make(3, 2, 2);
    vekMultiply(a, b, expected);
    // Stops here on failure, since without a good plain result there is no reference for the tiled
    // one.
    ASSERT_EQ(vekGetErrStatus(), 0);

    // The stores must outlive their twins, as the tile callback reaches them through the image's
    // imageId.
    TileStore sa, sd;
    VekImage* ta = tiledTwin(a, sa);
    VekImage* td = tiledTwin(d, sd);
    // The second source stays a plain image, so tiled and untiled operands meet in one call.
    vekMultiply(ta, b, td);
    EXPECT_EQ(vekGetErrStatus(), 0);
    // The callback counts an error when a tile is taken while still open, or released without
    // being open.
    EXPECT_EQ(sa.errors + sd.errors, 0);
    EXPECT_TRUE(sa.open.empty() && sd.open.empty()) << "every tile released";
    // d is compared and not its twin: tiles taken to write are copied back into d's data when
    // released, so this result depends on all of them having been released.
    EXPECT_EQ(bytesOf(d), bytesOf(expected));
    // Each twin borrows its ROI and mask from the plain image. releaseTwin detaches them before
    // freeing the header, so that they remain for the plain images' own release.
    releaseTwin(ta);
    releaseTwin(td);
    release({a, b, d, expected});
}

// ---- Depths and refused calls --------------------------------------------------------------

struct DepthCase {
    const char* name;
    std::function<void(VekImage*, VekImage*, VekImage*)> call;
    std::vector<int> depths;
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class Depths : public Quiet, public ::testing::WithParamInterface<DepthCase> {};

// Walks through all seven depths for one function, with all operands of the same depth, so the
// depth itself is the only ground for a refusal.
TEST_P(Depths, AcceptsItsDepthsAndRefusesTheOthers)
{
    const DepthCase& c = GetParam();
    for (int depth : kDepths) {
        bool taken = std::find(c.depths.begin(), c.depths.end(), depth) != c.depths.end();
        VekImage* a = image(depth, 1, 0, PIX, 3, 2);
        VekImage* b = image(depth, 1, 0, PIX, 3, 2);
        VekImage* d = image(depth, 1, 0, PIX, 3, 2);
        // The sources are zero and the destination is not, so a refused call that still stored
        // zeros would show up in the byte comparison.
        fillAll(d, 1);
        std::vector<char> before = bytesOf(d);
        // Needed in every round: a refused depth leaves -5 behind, and an accepted call does not
        // clear it, so the next depth would appear to fail.
        vekSetErrStatus(0);
        c.call(a, b, d);
        if (taken) {
            EXPECT_EQ(vekGetErrStatus(), 0) << c.name << " on depth " << depth;
        } else {
            EXPECT_EQ(vekGetErrStatus(), -5) << c.name << " on depth " << depth;
            EXPECT_EQ(bytesOf(d), before) << c.name << ": a refused call writes nothing";
        }
        release({a, b, d});
    }
}

const std::vector<int> kIntegers = {D1U, D8U, D16U, D8S, D16S, D32S};
const std::vector<int> kAll = {D1U, D8U, D16U, D8S, D16S, D32S, D32F};

// The lambdas give every function the same three-image signature, and one-source calls ignore the
// second image. Each list must name exactly the accepted depths, because a missing one is tested
// as a refusal. vekAbs, for example, takes the signed depths and 32f only.
INSTANTIATE_TEST_SUITE_P(Table, Depths, ::testing::Values(
    DepthCase{"vekAddS", [](VekImage* a, VekImage*, VekImage* d) { vekAddS(a, d, 17); }, kIntegers},
    DepthCase{"vekSubtractS", [](VekImage* a, VekImage*, VekImage* d) { vekSubtractS(a, d, 17, 0); }, kIntegers},
    DepthCase{"vekMultiplyS", [](VekImage* a, VekImage*, VekImage* d) { vekMultiplyS(a, d, 17); }, kIntegers},
    DepthCase{"vekAddSFP", [](VekImage* a, VekImage*, VekImage* d) { vekAddSFP(a, d, 0.33f); }, {D32F}},
    DepthCase{"vekSubtractSFP", [](VekImage* a, VekImage*, VekImage* d) { vekSubtractSFP(a, d, 0.33f, 1); }, {D32F}},
    DepthCase{"vekMultiplySFP", [](VekImage* a, VekImage*, VekImage* d) { vekMultiplySFP(a, d, 0.33f); }, {D32F}},
    DepthCase{"vekAbs", [](VekImage* a, VekImage*, VekImage* d) { vekAbs(a, d); }, {D8S, D16S, D32S, D32F}},
    DepthCase{"vekSquare", [](VekImage* a, VekImage*, VekImage* d) { vekSquare(a, d); }, kAll},
    DepthCase{"vekAdd", [](VekImage* a, VekImage* b, VekImage* d) { vekAdd(a, b, d); }, kAll},
    DepthCase{"vekSubtract", [](VekImage* a, VekImage* b, VekImage* d) { vekSubtract(a, b, d); }, kAll},
    DepthCase{"vekMultiply", [](VekImage* a, VekImage* b, VekImage* d) { vekMultiply(a, b, d); }, kAll}));

class Refused : public Quiet, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(Refused, StatusIsBadArgumentAndNothingIsWritten) { expectRefused(GetParam()); }

// The adapters for the table below. Their scalars do not matter, because the calls must be refused
// for the layout or depth of the images.
auto addS = [](VekImage* a, VekImage*, VekImage* d) { vekAddS(a, d, 0); };
auto subSFP = [](VekImage* a, VekImage*, VekImage* d) { vekSubtractSFP(a, d, 0.0f, 1); };
auto absOf = [](VekImage* a, VekImage*, VekImage* d) { vekAbs(a, d); };
auto add = [](VekImage* a, VekImage* b, VekImage* d) { vekAdd(a, b, d); };
auto multiply = [](VekImage* a, VekImage* b, VekImage* d) { vekMultiply(a, b, d); };

// The columns after the call are the depths of the first source, second source and destination,
// then the destination's order and channel count. The sources have three planes, so PIX makes the
// orders differ and 1 makes the channel counts differ. One-source calls ignore the second depth.
INSTANTIATE_TEST_SUITE_P(Table, Refused, ::testing::Values(
    RefusedCase{"AddS 8u to 8s", addS, D8U, D8U, D8S, PLANE, 3},
    RefusedCase{"AddS plane to pixel", addS, D8U, D8U, D8U, PIX, 3},
    RefusedCase{"AddS 3 channels to 1", addS, D8U, D8U, D8U, PLANE, 1},
    RefusedCase{"SubtractSFP 16u to 32f", subSFP, D16U, D16U, D32F, PLANE, 3},
    RefusedCase{"SubtractSFP 32f to 16u", subSFP, D32F, D32F, D16U, PLANE, 3},
    RefusedCase{"SubtractSFP plane to pixel", subSFP, D32F, D32F, D32F, PIX, 3},
    RefusedCase{"Abs 8u to 8s", absOf, D8U, D8U, D8S, PLANE, 3},
    RefusedCase{"Abs 8u plane to pixel", absOf, D8U, D8U, D8U, PIX, 3},
    RefusedCase{"Add 8u and 8s to 8u", add, D8U, D8S, D8U, PLANE, 3},
    RefusedCase{"Add 8u and 8u to 8s", add, D8U, D8U, D8S, PLANE, 3},
    RefusedCase{"Multiply into one channel", multiply, D16S, D16S, D16S, PLANE, 1},
    RefusedCase{"Multiply plane to pixel", multiply, D32F, D32F, D32F, PIX, 3}));

// The status is cleared between the calls, so each -5 must come from the call just before it.
TEST_F(Quiet, MissingAndBrokenHeadersAreRefused)
{
    VekImage* s = image(D8U, 1, 0, PIX, 4, 2);
    VekImage* d = image(D8U, 1, 0, PIX, 4, 2);
    vekAddS(nullptr, d, 1);
    EXPECT_EQ(vekGetErrStatus(), -5);
    vekSetErrStatus(0);
    vekAdd(s, nullptr, d);
    EXPECT_EQ(vekGetErrStatus(), -5);
    vekSetErrStatus(0);
    vekMultiplyS(s, nullptr, 1);
    EXPECT_EQ(vekGetErrStatus(), -5);
    vekSetErrStatus(0);
    // Names channel 2 as alpha on an image with a single channel. It is set back to 0 afterwards,
    // so that the next refusal can only come from the row step.
    s->alphaChannel = 2;
    vekSquare(s, d);
    EXPECT_EQ(vekGetErrStatus(), -5);
    s->alphaChannel = 0;
    vekSetErrStatus(0);
    d->widthStep = 2;   // shorter than a row
    vekSquare(s, d);
    EXPECT_EQ(vekGetErrStatus(), -5);
    // Restores the real step, four bytes padded to the alignment of 8, so the header is consistent
    // again when it is released.
    d->widthStep = 8;
    release({s, d});
}

// The status is sticky: a successful call does not reset it to 0. Callers who want to judge a
// single call must clear it first, as the tests above do between calls.
TEST_F(Quiet, AcceptedCallLeavesTheStatusAsItFoundIt)
{
    VekImage* s = image(D8U, 1, 0, PIX, 4, 2);
    VekImage* d = image(D8U, 1, 0, PIX, 4, 2);
    // Any nonzero value other than the -5 of a refusal would serve, since it must come back
    // unchanged.
    vekSetErrStatus(-3);
    vekAddS(s, d, 1);
    EXPECT_EQ(vekGetErrStatus(), -3);
    release({s, d});
}

} // namespace

}  // namespace vek_arith_test
