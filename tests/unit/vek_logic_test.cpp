// The bit operations and shifts: elements as 32-bit integers with their low
// bits stored, 1u, shifts of 32 and more, the arithmetic right shift of the
// signed depths, masks, the alpha channel, in place, tiled, and refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "vek_arith_images.h"

namespace vek_logic_test {

using namespace arithtest;

namespace {

// The limits of a 32-bit signed element, kept as double because the tables and the pixel helpers
// pass elements as double, which holds every 32-bit integer exactly.
const double kIntMax = 2147483647.0, kIntMin = -2147483648.0;

// ---- One source and a scalar --------------------------------------------------------------

enum Op { NOT, ANDS, ORS, XORS, LSHIFT, RSHIFT };

// Maps a table row to its library call. The value travels as long long so that one field can hold
// both a negative int such as -1 and the shift count 4294967295, and each case narrows it to the
// parameter type of its function. NOT ignores it.
void callMonadic(Op op, const VekImage* s, VekImage* d, long long value)
{
    switch (op) {
    case NOT: vekNot(s, d); return;
    case ANDS: vekAndS(s, d, (int)value); return;
    case ORS: vekOrS(s, d, (int)value); return;
    case XORS: vekXorS(s, d, (int)value); return;
    case LSHIFT: vekLShiftS(s, d, (unsigned)value); return;
    case RSHIFT: vekRShiftS(s, d, (unsigned)value); return;
    }
}

struct ScalarCase {
    Op op;
    int depth;
    double s;
    long long value;   // an int, or the unsigned shift
    // The element as read back in the destination's depth, so the same low byte 0x80 is written as
    // 128 for 8u and as -128 for 8s.
    double expected;
};

// GoogleTest finds this overload through the parameter's namespace and uses it to describe a
// failing row; without it the row would be shown as raw bytes.
void PrintTo(const ScalarCase& c, std::ostream* os)
{
    *os << "op " << c.op << ", depth " << c.depth << ": " << c.s << " and " << c.value;
}

class LogicScalar : public Quiet, public ::testing::WithParamInterface<ScalarCase> {};

// Fills a source with one value, runs the operation and reads back one pixel. Four tables feed
// this body, so a new operation needs an Op value, a case in callMonadic and rows.
TEST_P(LogicScalar, LowBitsOfTheIntegerResult)
{
    const ScalarCase& c = GetParam();
    for (int order : {PIX, PLANE}) {
        // 1u images are made with a single channel and run in pixel order only; the other depths
        // use two channels and run in both orders.
        int n = c.depth == D1U ? 1 : 2;
        if (n == 1 && order == PLANE) continue;
        VekImage* s = image(c.depth, n, 0, order, 10, 2);
        VekImage* d = image(c.depth, n, 0, order, 10, 2);
        fillAll(s, c.s);
        // The destination must start out different from the result, or a call that wrote nothing
        // would pass. On 1u that is the opposite bit; elsewhere it is 3, which no row of the
        // tables expects, so a new row expecting 3 would need another filler.
        fillAll(d, c.depth == D1U ? 1 - c.expected : 3);
        callMonadic(c.op, s, d, c.value);
        EXPECT_EQ(vekGetErrStatus(), 0);
        // The last pixel of the last row is the one checked, so a loop that stops short of the
        // row's end or handles only the first row fails. Comparing against n copies covers both
        // channels.
        EXPECT_EQ(pixelOf(d, 9, 1), std::vector<double>(n, c.expected))
            << "op " << c.op << ", s " << c.s << ", value " << c.value << ", order " << order;
        release({s, d});
    }
}

// The complement is taken on the widened integer and its low bits are kept: 0x0F becomes
// 0xFFFFFFF0 and stores 0xF0 in 8u, while 5 becomes -6 in 8s.
INSTANTIATE_TEST_SUITE_P(Not, LogicScalar, ::testing::Values(
    ScalarCase{NOT, D8U, 0x0F, 0, 0xF0},
    ScalarCase{NOT, D8S, 5, 0, -6},
    ScalarCase{NOT, D16U, 0, 0, 65535},
    ScalarCase{NOT, D16S, -1, 0, 0},
    ScalarCase{NOT, D32S, 0, 0, -1},
    ScalarCase{NOT, D32S, kIntMin, 0, kIntMax},
    ScalarCase{NOT, D1U, 0, 0, 1},
    ScalarCase{NOT, D1U, 1, 0, 0}));

// The scalar is not cut to the depth first; the cut happens when the result is stored. For 16u,
// 0xFFFF AND 0x12345 leaves 0x2345. For 16s, 1 OR 0x8000 is 0x8001, read back as -32767. On 1u, 1
// XOR 2 is 3, whose low bit is 1, whereas treating any nonzero value as 1 would give 0.
INSTANTIATE_TEST_SUITE_P(AndOrXorS, LogicScalar, ::testing::Values(
    ScalarCase{ANDS, D8U, 0xF3, 0x3C, 0x30},
    ScalarCase{ANDS, D8U, 200, -1, 200},
    ScalarCase{ANDS, D8S, -1, 0x7F, 127},
    ScalarCase{ANDS, D8S, -128, 0x180, -128},   // sign-extended element, low byte 0x80
    ScalarCase{ANDS, D16U, 0xFFFF, 0x12345, 0x2345},
    ScalarCase{ANDS, D32S, -1, -2147483647LL - 1, kIntMin},
    ScalarCase{ANDS, D1U, 1, 2, 0},              // the value is used whole on 1u
    ScalarCase{ANDS, D1U, 1, 3, 1},
    ScalarCase{ORS, D8U, 0x0F, 0x100, 0x0F},
    ScalarCase{ORS, D8S, 0, -128, -128},
    ScalarCase{ORS, D16S, 1, 0x8000, -32767},
    ScalarCase{ORS, D32S, 0, -2147483647LL - 1, kIntMin},
    ScalarCase{ORS, D1U, 0, 2, 0},
    ScalarCase{ORS, D1U, 0, 1, 1},
    ScalarCase{XORS, D8U, 0xFF, 0x0F, 0xF0},
    ScalarCase{XORS, D8S, -1, 1, -2},
    ScalarCase{XORS, D16U, 1, -1, 65534},
    ScalarCase{XORS, D32S, kIntMax, -1, kIntMin},
    ScalarCase{XORS, D1U, 1, 1, 0},
    ScalarCase{XORS, D1U, 1, 2, 1}));

// Bits pushed past the element's width are dropped: 0x81 shifted by 1 is 0x102, stored as 0x02 in
// 8u, and 3 shifted by 15 is 0x18000, stored as 0x8000 in 16u. Counts of 32 and more must give 0;
// the C++ shift operator leaves them undefined for a 32-bit operand, so the library has to handle
// them separately.
INSTANTIATE_TEST_SUITE_P(LShiftS, LogicScalar, ::testing::Values(
    ScalarCase{LSHIFT, D8U, 0x81, 1, 0x02},
    ScalarCase{LSHIFT, D8U, 1, 7, 128},
    ScalarCase{LSHIFT, D8U, 1, 8, 0},
    ScalarCase{LSHIFT, D8S, 1, 7, -128},
    ScalarCase{LSHIFT, D8S, -1, 4, -16},
    ScalarCase{LSHIFT, D16U, 3, 15, 0x8000},
    ScalarCase{LSHIFT, D32S, 1, 31, kIntMin},
    ScalarCase{LSHIFT, D32S, 1, 32, 0},
    ScalarCase{LSHIFT, D32S, -1, 40, 0},
    ScalarCase{LSHIFT, D8U, 0xFF, 4294967295LL, 0},
    ScalarCase{LSHIFT, D1U, 1, 0, 1},
    ScalarCase{LSHIFT, D1U, 1, 1, 0}));

// With a signed depth the sign fills in from the left, so -5 shifted by 31 is -1, and any count of
// 32 or more settles at -1 for a negative element and 0 for the others. With an unsigned depth
// zeros fill in, so 200 shifted by 32 is 0.
INSTANTIATE_TEST_SUITE_P(RShiftS, LogicScalar, ::testing::Values(
    ScalarCase{RSHIFT, D8S, -128, 1, -64},      // arithmetic on signed depths
    ScalarCase{RSHIFT, D8S, -1, 7, -1},
    ScalarCase{RSHIFT, D8S, -5, 31, -1},
    ScalarCase{RSHIFT, D8S, -128, 32, -1},
    ScalarCase{RSHIFT, D8S, -128, 4294967295LL, -1},
    ScalarCase{RSHIFT, D8S, 127, 32, 0},
    ScalarCase{RSHIFT, D8S, -128, 0, -128},
    ScalarCase{RSHIFT, D16S, -32768, 15, -1},
    ScalarCase{RSHIFT, D16S, -32768, 8, -128},
    ScalarCase{RSHIFT, D32S, kIntMin, 31, -1},
    ScalarCase{RSHIFT, D32S, kIntMin, 100, -1},
    ScalarCase{RSHIFT, D32S, 100, 2, 25},
    ScalarCase{RSHIFT, D32S, kIntMax, 40, 0},
    ScalarCase{RSHIFT, D8U, 0x80, 7, 1},         // logical on unsigned depths
    ScalarCase{RSHIFT, D8U, 200, 32, 0},
    ScalarCase{RSHIFT, D16U, 0x8000, 15, 1},
    ScalarCase{RSHIFT, D16U, 65535, 31, 0},
    ScalarCase{RSHIFT, D1U, 1, 0, 1},
    ScalarCase{RSHIFT, D1U, 1, 1, 0}));

// ---- Two sources --------------------------------------------------------------------------

enum DyOp { AND, OR, VEKLOGIC_XOR };

// Both sources and the destination share the one depth; mixed depths are among the refused calls
// at the end.
struct DyadicCase {
    DyOp op;
    int depth;
    double a, b, expected;
};

void PrintTo(const DyadicCase& c, std::ostream* os)
{
    *os << "op " << c.op << ", depth " << c.depth << ": " << c.a << " and " << c.b;
}

class LogicDyadic : public Quiet, public ::testing::WithParamInterface<DyadicCase> {};

// The two-source counterpart of the scalar test: uniform sources, a destination that starts
// unequal to the expected result, and the last pixel of an odd-width image read back.
TEST_P(LogicDyadic, BitsOfBothSources)
{
    const DyadicCase& c = GetParam();
    VekImage* a = image(c.depth, 1, 0, PIX, 9, 2);
    VekImage* b = image(c.depth, 1, 0, PIX, 9, 2);
    VekImage* d = image(c.depth, 1, 0, PIX, 9, 2);
    fillAll(a, c.a);
    fillAll(b, c.b);
    fillAll(d, c.depth == D1U ? 1 - c.expected : 3);
    switch (c.op) {
    case AND: vekAnd(a, b, d); break;
    case OR: vekOr(a, b, d); break;
    case VEKLOGIC_XOR: vekXor(a, b, d); break;
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(get(d, 8, 1), c.expected) << "op " << c.op << ", " << c.a << " and " << c.b;
    release({a, b, d});
}

// Signed rows check the sign after the cut: -1 XOR 127 is 0xFFFFFF80, stored as -128 in 8s, and
// -32768 OR 1 has the low bits 0x8001, which is -32767 in 16s.
INSTANTIATE_TEST_SUITE_P(Table, LogicDyadic, ::testing::Values(
    DyadicCase{AND, D8U, 0xF0, 0x3C, 0x30},
    DyadicCase{AND, D8S, -1, -128, -128},
    DyadicCase{AND, D16U, 0xFF00, 0x0FF0, 0x0F00},
    DyadicCase{AND, D32S, kIntMin, -1, kIntMin},
    DyadicCase{AND, D1U, 1, 0, 0},
    DyadicCase{AND, D1U, 1, 1, 1},
    DyadicCase{OR, D8U, 0xF0, 0x0F, 0xFF},
    DyadicCase{OR, D16S, -32768, 1, -32767},
    DyadicCase{OR, D32S, kIntMin, 1, -2147483647.0},
    DyadicCase{OR, D1U, 0, 0, 0},
    DyadicCase{OR, D1U, 0, 1, 1},
    DyadicCase{VEKLOGIC_XOR, D8U, 0xFF, 0x0F, 0xF0},
    DyadicCase{VEKLOGIC_XOR, D8S, -1, 127, -128},
    DyadicCase{VEKLOGIC_XOR, D32S, -1, kIntMax, kIntMin},
    DyadicCase{VEKLOGIC_XOR, D1U, 1, 1, 0},
    DyadicCase{VEKLOGIC_XOR, D1U, 1, 0, 1}));

// ---- Masks, channels, in place, tiles ----------------------------------------------------

TEST_F(Quiet, XorSelectsWhereAllThreeMasksSelect)
{
    VekImage* a = image(D8U, 1, 0, PIX, 8, 1);
    VekImage* b = image(D8U, 1, 0, PIX, 8, 1);
    VekImage* d = image(D8U, 1, 0, PIX, 8, 1);
    // Only columns 1, 3, 4 and 5 are set in all three masks: a drops 6 and 7, b drops 0 and d
    // drops 2. Each mask excludes a column that the other two allow, so ignoring any one of them
    // changes the result.
    a->maskROI = mask("11111100");
    b->maskROI = mask("01111111");
    d->maskROI = mask("11011111");
    fillAll(a, 0x0F);
    fillAll(b, 0xFF);
    fillAll(d, 7);
    vekXor(a, b, d);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(where(d, 0xF0), "01011100");
    // The complement of the row above: pixels left out by any mask still hold the 7 they were
    // filled with.
    EXPECT_EQ(where(d, 7), "10100011");
    release({a, b, d});
}

TEST_F(Quiet, OneBitMasksAndTheirRois)
{
    // And of two masks into a third, each through its own ROI, as one
    // combines the masks of two images.
    VekImage* a = mask("0011111100");
    VekImage* b = mask("11110000");
    VekImage* d = image(D1U, 1, 0, PIX, 6, 1);
    // The ROI starts at column 2 and is 6 wide, so a contributes 111111. b has no ROI and is read
    // from column 0, where its first six bits are 111100, and that is the expected AND. Ignoring
    // the offset would read 001111 from a and give 001100.
    a->roi = vekCreateROI(0, 2, 0, 6, 1);
    vekAnd(a, b, d);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(where(d, 1), "111100");
    release({a, b, d});
}

TEST_F(Quiet, AlphaChannelIsWrittenOnlyAsTheChannelOfInterest)
{
    for (int order : {PIX, PLANE}) {
        VekImage* s = image(D16U, 4, 4, order, 3, 2);
        VekImage* d = image(D16U, 4, 4, order, 3, 2);
        fillPixels(s, {1, 2, 3, 4});
        // With no channel of interest the three colour channels are complemented (65535 - 1 =
        // 65534), while the fourth stays at 0 rather than becoming 65531.
        vekNot(s, d);
        EXPECT_EQ(pixelOf(d, 2, 1), (std::vector<double>{65534, 65533, 65532, 0})) << order;
        // Selecting channel 4 in both images reverses the roles: 4 XOR 0xF0 gives 0xF4 in the
        // alpha channel, and the colour channels must still hold the results of the Not above.
        s->roi = vekCreateROI(4, 0, 0, 3, 2);
        d->roi = vekCreateROI(4, 0, 0, 3, 2);
        vekXorS(s, d, 0xF0);
        EXPECT_EQ(pixelOf(d, 2, 1), (std::vector<double>{65534, 65533, 65532, 0xF4})) << order;
        EXPECT_EQ(vekGetErrStatus(), 0);
        release({s, d});
    }
}

// The call receives a single image and passes it as source and destination alike, so one- and
// two-source functions fit the same table.
struct InPlaceCase {
    const char* what;
    std::function<void(VekImage*)> call;
    double before, after;
};

void PrintTo(const InPlaceCase& c, std::ostream* os) { *os << c.what; }

class LogicInPlace : public Quiet, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(LogicInPlace, SourceIsTheDestination)
{
    const InPlaceCase& c = GetParam();
    VekImage* img = image(D8S, 3, 0, PLANE, 5, 4);
    // The ROI covers columns 1 to 3 and rows 1 to 2 of the 5 x 4 image. Pixel (3,2) is therefore
    // its last one, and (0,3) lies outside and must keep its old value.
    img->roi = vekCreateROI(0, 1, 1, 3, 2);
    fillAll(img, c.before);
    c.call(img);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(pixelOf(img, 3, 2), std::vector<double>(3, c.after)) << c.what;
    EXPECT_EQ(pixelOf(img, 0, 3), std::vector<double>(3, c.before)) << c.what << ": outside the ROI";
    release({img});
}

// Expected values follow from -100: shifted right by 2 it is -25, shifted left by 33 it is 0,
// XORed with itself it is 0, and ORed with itself it is unchanged.
INSTANTIATE_TEST_SUITE_P(Table, LogicInPlace, ::testing::Values(
    InPlaceCase{"Not", [](VekImage* i) { vekNot(i, i); }, 0, -1},
    InPlaceCase{"RShiftS", [](VekImage* i) { vekRShiftS(i, i, 2); }, -100, -25},
    InPlaceCase{"LShiftS", [](VekImage* i) { vekLShiftS(i, i, 33); }, -100, 0},
    InPlaceCase{"Xor", [](VekImage* i) { vekXor(i, i, i); }, -100, 0},
    InPlaceCase{"Or", [](VekImage* i) { vekOr(i, i, i); }, -100, -100}));

// 1u images of different widths, in place: the common top-left area is
// A AND B, read and written with each image's own row step; A's bits
// beyond it keep their values.
TEST_F(Quiet, OneBitAndInPlaceOverImagesOfDifferentWidths)
{
    VekImage* a = image(D1U, 1, 0, PIX, 70, 3);
    VekImage* b = image(D1U, 1, 0, PIX, 20, 5);
    // Equal row steps would let a call that used one image's step for both pass, so the test
    // insists on the difference first.
    ASSERT_NE(a->widthStep, b->widthStep);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 70; x++) put(a, x, y, 0, 1);
    // The checkerboard makes neighbouring rows of b differ, so reading b at a wrong row start
    // shows up as inverted bits.
    for (int y = 0; y < 5; y++)
        for (int x = 0; x < 20; x++) put(b, x, y, 0, (x + y) % 2);
    vekAnd(a, b, a);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 3; y++) {
        std::string want;
        // a was all ones, so within the common 20 columns the AND is simply b's bit, and from
        // column 20 on the ones must survive.
        for (int x = 0; x < 70; x++) want += x < 20 ? ((x + y) % 2 ? '1' : '0') : '1';
        EXPECT_EQ(where(a, 1, y), want) << "row " << y;
    }
    release({a, b});
}

TEST_F(Quiet, TiledShiftGivesThePlainResult)
{
    // Builds an 8s image whose pattern depends on position, channel and seed, and always falls in
    // -128 to 127. The ROI asks for 30 rows of an 18-row image, so it runs past the bottom: 17
    // rows remain below offset 1 and 15 below offset 3.
    auto make = [](int x, int y, int seed) {
        VekImage* img = image(D8S, 2, 0, PIX, 21, 18);
        img->roi = vekCreateROI(0, x, y, 17, 30);
        for (int c = 0; c < 2; c++)
            for (int yy = 0; yy < 18; yy++)
                for (int xx = 0; xx < 21; xx++)
                    put(img, xx, yy, c, (xx * 29 + yy * 13 + c * 5 + seed) % 256 - 128);
        return img;
    };
    VekImage* s = make(2, 1, 0);
    VekImage* d = make(4, 3, 1);
    // Made with the same arguments as d, so the two start out byte for byte equal and the final
    // comparison also covers everything outside the ROI.
    VekImage* expected = make(4, 3, 1);
    vekRShiftS(s, expected, 3);
    TileStore ss, sd;
    VekImage* ts = tiledTwin(s, ss);
    VekImage* td = tiledTwin(d, sd);
    vekRShiftS(ts, td, 3);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(ss.errors + sd.errors, 0);
    EXPECT_TRUE(ss.open.empty() && sd.open.empty()) << "every tile released";
    // The plain image d is what gets compared, so the tiled call's results must have reached d's
    // own memory by this point.
    EXPECT_EQ(bytesOf(d), bytesOf(expected));
    releaseTwin(ts);
    releaseTwin(td);
    release({s, d, expected});
}

// ---- LogicDepths and refused calls --------------------------------------------------------------

struct DepthCase {
    const char* name;
    std::function<void(VekImage*, VekImage*, VekImage*)> call;
};

void PrintTo(const DepthCase& c, std::ostream* os) { *os << c.name; }

class LogicDepths : public Quiet, public ::testing::WithParamInterface<DepthCase> {};

// Runs each function on every depth in kDepths; only 32f may be refused. The three-image signature
// lets all nine share the body, the one-source calls ignoring b.
TEST_P(LogicDepths, IntegerDepthsOnly)
{
    const DepthCase& c = GetParam();
    for (int depth : kDepths) {
        VekImage* a = image(depth, 1, 0, PIX, 3, 2);
        VekImage* b = image(depth, 1, 0, PIX, 3, 2);
        VekImage* d = image(depth, 1, 0, PIX, 3, 2);
        fillAll(d, 1);
        std::vector<char> before = bytesOf(d);
        // Clears the status for each round, so that the error expected from a 32f round cannot be
        // mistaken for the outcome of the next depth.
        vekSetErrStatus(0);
        c.call(a, b, d);
        if (depth != D32F) {
            EXPECT_EQ(vekGetErrStatus(), 0) << c.name << " on depth " << depth;
        } else {
            EXPECT_EQ(vekGetErrStatus(), -5) << c.name << " on 32f";
            EXPECT_EQ(bytesOf(d), before) << c.name << ": a refused call writes nothing";
        }
        release({a, b, d});
    }
}

// The results do not matter here, only acceptance. A shift of 17 is wider than the 8- and 16-bit
// elements and must still be accepted on them.
INSTANTIATE_TEST_SUITE_P(Table, LogicDepths, ::testing::Values(
    DepthCase{"vekNot", [](VekImage* a, VekImage*, VekImage* d) { vekNot(a, d); }},
    DepthCase{"vekAndS", [](VekImage* a, VekImage*, VekImage* d) { vekAndS(a, d, 17); }},
    DepthCase{"vekOrS", [](VekImage* a, VekImage*, VekImage* d) { vekOrS(a, d, 17); }},
    DepthCase{"vekXorS", [](VekImage* a, VekImage*, VekImage* d) { vekXorS(a, d, 17); }},
    DepthCase{"vekLShiftS", [](VekImage* a, VekImage*, VekImage* d) { vekLShiftS(a, d, 17); }},
    DepthCase{"vekRShiftS", [](VekImage* a, VekImage*, VekImage* d) { vekRShiftS(a, d, 17); }},
    DepthCase{"vekAnd", [](VekImage* a, VekImage* b, VekImage* d) { vekAnd(a, b, d); }},
    DepthCase{"vekOr", [](VekImage* a, VekImage* b, VekImage* d) { vekOr(a, b, d); }},
    DepthCase{"vekXor", [](VekImage* a, VekImage* b, VekImage* d) { vekXor(a, b, d); }}));

class LogicRefused : public Quiet, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(LogicRefused, StatusIsBadArgumentAndNothingIsWritten) { expectRefused(GetParam()); }

// The lambdas for one-source functions ignore their second image, which is why their rows below
// simply repeat the source depth for it.
auto rshift = [](VekImage* a, VekImage*, VekImage* d) { vekRShiftS(a, d, 1); };
auto notOf = [](VekImage* a, VekImage*, VekImage* d) { vekNot(a, d); };
auto andOf = [](VekImage* a, VekImage* b, VekImage* d) { vekAnd(a, b, d); };

// Each row lists the depths of a, b and d, then the destination's order and channel count. A row
// breaks one agreement at a time: depth between source and destination, depth between the two
// sources, order, or number of channels.
INSTANTIATE_TEST_SUITE_P(Table, LogicRefused, ::testing::Values(
    RefusedCase{"RShiftS 8u to 8s", rshift, D8U, D8U, D8S, PLANE, 3},
    RefusedCase{"RShiftS plane to pixel", rshift, D8S, D8S, D8S, PIX, 3},
    RefusedCase{"Not 8u to 8s", notOf, D8U, D8U, D8S, PLANE, 3},
    RefusedCase{"Not 3 channels to 1", notOf, D16U, D16U, D16U, PLANE, 1},
    RefusedCase{"And 8u and 8s to 8u", andOf, D8U, D8S, D8U, PLANE, 3},
    RefusedCase{"And 8u and 8u to 8s", andOf, D8U, D8U, D8S, PLANE, 3},
    RefusedCase{"And plane to pixel", andOf, D32S, D32S, D32S, PIX, 3}));

} // namespace

}  // namespace vek_logic_test
