// The compare functions: the relation of every depth's elements (signed or
// not, the integer scalar taken whole, floats within eps), whole pixels of
// several channels, the channel of interest, ROIs and masks that leave the
// other result bits alone, the returned status and the refusals (tiled
// operands run in the compare tests of the suite).
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "vek_arith_images.h"

namespace vek_compare_test {

using namespace arithtest;

namespace {

// Selects which library call a case goes through. Failure messages stream the plain number, so
// relation 0 is GT, 1 is LT, 2 is EQ and 3 is EPS; reordering the names changes what those
// messages mean.
enum Rel { GT, LT, EQ, EPS };

// Maps a relation to the two-image call and passes its status through. The tolerance of EPS is
// fixed at 0.01, and the eps rows of the tables are chosen around that figure.
int compareImages(Rel rel, const VekImage* a, const VekImage* b, VekImage* d)
{
    switch (rel) {
    case GT: return vekGreater(a, b, d);
    case LT: return vekLess(a, b, d);
    case EQ: return vekEqual(a, b, d);
    case EPS: return vekEqualFPEps(a, b, d, 0.01f);
    }
    // Reached only with a value outside the enumerators. 1 is neither the 0 an accepted call must
    // return nor the negative status of a refusal, so either kind of expectation fails.
    return 1;
}

// Picks the scalar call by relation first and by depth second: EPS has only a float form, 32f
// takes the float calls, and the remaining depths, 1u included, take the int calls. The value
// travels as a double because that holds every 32-bit integer exactly, so the casts to int lose
// nothing for the integers in the table.
int compareScalar(Rel rel, const VekImage* a, int depth, double value, VekImage* d)
{
    if (rel == EPS) return vekEqualSFPEps(a, (float)value, d, 0.01f);
    if (depth == D32F) {
        if (rel == GT) return vekGreaterSFP(a, (float)value, d);
        if (rel == LT) return vekLessSFP(a, (float)value, d);
        return vekEqualSFP(a, (float)value, d);
    }
    if (rel == GT) return vekGreaterS(a, (int)value, d);
    if (rel == LT) return vekLessS(a, (int)value, d);
    return vekEqualS(a, (int)value, d);
}

// ---- Two images ----------------------------------------------------------------------------

struct PairCase {
    Rel rel;
    int depth;
    std::vector<double> a, b;   // one pixel: 1 channel (1u) or 3
    // The bit that every pixel of the result must hold: 1 only where the relation is true in all
    // the channels of the pixel.
    int expected;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PairCase. It reads the first element of both vectors, which therefore must not be empty.
void PrintTo(const PairCase& c, std::ostream* os)
{
    *os << "relation " << c.rel << ", depth " << c.depth << ", a[0] " << c.a[0] << ", b[0] "
        << c.b[0];
}

class ComparePair : public Quiet, public ::testing::WithParamInterface<PairCase> {};

// Every pixel of an image gets the same channel values, so the whole result must be one repeated
// bit. Each case runs in pixel order and in plane order, since the channels of a pixel lie side by
// side in one and in separate planes in the other.
TEST_P(ComparePair, HoldsOnlyInEveryChannel)
{
    const PairCase& c = GetParam();
    for (int order : {PIX, PLANE}) {
        int n = (int)c.a.size();
        // With one channel, the plane-order pass is left out; the layout cases further down cover
        // a single channel in plane order.
        if (n == 1 && order == PLANE) continue;
        VekImage* a = image(c.depth, n, 0, order, 5, 2);
        VekImage* b = image(c.depth, n, 0, order, 5, 2);
        VekImage* d = image(D1U, 1, 0, PIX, 5, 2);
        fillPixels(a, c.a);
        fillPixels(b, c.b);
        // The result starts as the opposite of the expected bit, so a pixel the call fails to
        // write shows up, also when the expected bit is 0.
        fillAll(d, 1 - c.expected);
        // A marker status set before the call: a correct call must neither raise an error nor
        // reset the status to 0. It is cleared again below so that the 7 does not carry over into
        // the next pass.
        vekSetErrStatus(7);
        EXPECT_EQ(compareImages(c.rel, a, b, d), 0);
        EXPECT_EQ(vekGetErrStatus(), 7) << "a correct call leaves the status";
        vekSetErrStatus(0);
        for (int y = 0; y < 2; y++)
            EXPECT_EQ(where(d, c.expected, y), "11111") << "order " << order << ", row " << y;
        release({a, b, d});
    }
}

// The values are picked so that a wrong reading of the sign changes the answer. At 8u, 200 > 100
// holds, but read as signed 200 would be -56 and the bit would be 0; at 8s, -128 < 0 holds, but
// read as unsigned it would be 128. The rows expecting 0 fail in just some channels: {200, 100,
// 255} against 100 fails only in the middle one, where 100 > 100 is false.
INSTANTIATE_TEST_SUITE_P(
    Relations, ComparePair,
    ::testing::Values(
        PairCase{GT, D1U, {1}, {0}, 1}, PairCase{GT, D1U, {1}, {1}, 0},
        PairCase{LT, D1U, {0}, {1}, 1}, PairCase{EQ, D1U, {0}, {0}, 1},
        // 8u and 16u without sign, 8s, 16s and 32s with it
        PairCase{GT, D8U, {200, 201, 255}, {100, 100, 100}, 1},
        PairCase{GT, D8U, {200, 100, 255}, {100, 100, 100}, 0},
        PairCase{LT, D8S, {-1, -128, -3}, {1, 0, -2}, 1},
        PairCase{LT, D8S, {-1, 0, -3}, {1, 0, -2}, 0},
        PairCase{GT, D16U, {40000, 65535, 1}, {1, 40000, 0}, 1},
        PairCase{LT, D16S, {-30000, -2, 5}, {-1, 2, 6}, 1},
        PairCase{EQ, D32S, {-2147483648.0, 7, 2147483647.0}, {-2147483648.0, 7, 2147483647.0}, 1},
        PairCase{EQ, D32S, {-2147483648.0, 7, 2147483647.0}, {-2147483648.0, 8, 2147483647.0}, 0},
        PairCase{GT, D32F, {0.06, 0.04, 0.02}, {0.04, 0.02, 0.0}, 1},
        PairCase{EQ, D32F, {0.02, 0.04, 0.06}, {0.02, 0.04, 0.06}, 1},
        // |a - b| < eps: equal values and 0.004 apart hold; 0.02 apart does not
        PairCase{EPS, D32F, {0.02, 0.04, 0.06}, {0.02, 0.044, 0.06}, 1},
        PairCase{EPS, D32F, {0.02, 0.04, 0.06}, {0.02, 0.04, 0.04}, 0}));

// ---- An image and a scalar -----------------------------------------------------------------

struct ScalarCase {
    Rel rel;
    int depth;
    // Stored in every channel of every pixel, so the relation to the scalar is the same throughout
    // the image.
    double element;
    // The scalar before its cast to int or float; for the integer depths it may lie outside the
    // range of the depth.
    double value;
    int expected;
};

void PrintTo(const ScalarCase& c, std::ostream* os)
{
    *os << "relation " << c.rel << ", depth " << c.depth << ": " << c.element << " and "
        << c.value;
}

class CompareScalar : public Quiet, public ::testing::WithParamInterface<ScalarCase> {};

// One element value against one scalar, over nine pixels so that the result row runs past its
// first eight bits. The result again starts as the opposite of the expected bit, which exposes
// pixels left unwritten.
TEST_P(CompareScalar, TheScalarIsTakenWhole)
{
    const ScalarCase& c = GetParam();
    int n = c.depth == D1U ? 1 : 3;
    VekImage* a = image(c.depth, n, 0, PIX, 9, 1);
    VekImage* d = image(D1U, 1, 0, PIX, 9, 1);
    fillAll(a, c.element);
    fillAll(d, 1 - c.expected);
    EXPECT_EQ(compareScalar(c.rel, a, c.depth, c.value, d), 0);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(where(d, c.expected), "111111111");
    release({a, d});
}

// The out-of-range scalars tell a whole comparison from a clamped or truncated one. 255 < 256 at
// 8u would turn false if 256 were clamped to 255 or cut to 0. 511 clamps to 255 and its low eight
// bits are also 255, so either mistake would make the EQ row report 1 instead of 0. In the eps
// rows 0.06 and 0.055 are 0.005 apart, within 0.01, while 0.06 and 0.04 are not.
INSTANTIATE_TEST_SUITE_P(
    Relations, CompareScalar,
    ::testing::Values(
        // never saturated to the depth
        ScalarCase{GT, D8U, 0, -2147483648.0, 1}, ScalarCase{GT, D8U, 0, -1, 1},
        ScalarCase{LT, D8U, 255, 256, 1}, ScalarCase{EQ, D8U, 255, 511, 0},
        ScalarCase{LT, D8S, 127, 2147483647.0, 1}, ScalarCase{GT, D8S, -128, -129, 1},
        ScalarCase{EQ, D16S, -5, -5, 1}, ScalarCase{GT, D16U, 65535, 65534, 1},
        ScalarCase{LT, D32S, -2147483648.0, -2147483647.0, 1},
        ScalarCase{GT, D32S, -2147483648.0, -2147483648.0, 0},
        // 1u as 0 or 1
        ScalarCase{GT, D1U, 1, 0, 1}, ScalarCase{EQ, D1U, 0, 0, 1}, ScalarCase{GT, D1U, 0, -3, 1},
        ScalarCase{LT, D1U, 1, 2, 1}, ScalarCase{EQ, D1U, 1, 2, 0},
        // the stored floats
        ScalarCase{GT, D32F, 0.02, 0.0, 1}, ScalarCase{LT, D32F, 0.04, 0.06, 1},
        ScalarCase{EQ, D32F, 0.06, 0.06, 1}, ScalarCase{EQ, D32F, 0.06, 0.04, 0},
        ScalarCase{EPS, D32F, 0.06, 0.055, 1}, ScalarCase{EPS, D32F, 0.06, 0.04, 0}));

// ---- Region, channel of interest, masks, tiles ---------------------------------------------

// Sources 8 x 1 of three channels; the result's ROI starts at column 2, the
// sources' at column 1; channel 2 (the COI) holds a > b, channels 1 and 3
// do not.  Result bits outside the ROI and under the clear bits of the
// result's mask keep their values, in both states.
TEST_F(Quiet, CompareRegionCoiAndMask)
{
    // Runs with the result cleared and with it set beforehand: a stray 1 written outside the
    // region shows only over 0, and a stray 0 only over 1.
    for (int prior : {0, 1}) {
        {
            VekImage* a = image(D8U, 3, 0, PLANE, 8, 1);
            VekImage* b = image(D8U, 3, 0, PLANE, 8, 1);
            VekImage* d = image(D1U, 1, 0, PIX, 8, 1);
            // Only the second channel satisfies a > b (9 against 2); the others hold 1 against 5.
            // A call that ignored the channel of interest would therefore clear the bits instead
            // of setting them.
            fillPixels(a, {1, 9, 1});
            fillPixels(b, {5, 2, 5});
            fillAll(d, prior);
            // The three regions are 7, 8 and 5 pixels wide, and the result's five columns, 2 to 6,
            // are the ones compared.
            VekROI* ra = vekCreateROI(2, 1, 0, 7, 1);
            VekROI* rb = vekCreateROI(2, 0, 0, 8, 1);
            VekROI* rd = vekCreateROI(0, 2, 0, 5, 1);
            a->roi = ra;
            b->roi = rb;
            d->roi = rd;
            // The mask is laid from the left edge of the region, not of the image: its third
            // character, the 0, falls on column 2 + 2 = 4.
            d->maskROI = mask("11011");
            EXPECT_EQ(vekGreater(a, b, d), 0);
            EXPECT_EQ(vekGetErrStatus(), 0);
            std::string p = prior ? "1" : "0";
            // Columns 0, 1 and 7 lie outside the region and column 4 is masked, so these four keep
            // the prior bit, while columns 2, 3, 5 and 6 receive the relation.
            EXPECT_EQ(where(d, 1), p + p + "11" + p + "11" + p) << "prior " << prior;
            // The other relation clears the same bits.
            fillAll(d, prior);
            EXPECT_EQ(vekLess(a, b, d), 0);
            EXPECT_EQ(where(d, 1), p + p + "00" + p + "00" + p);
            // The mask is an image of its own, so its pointer is kept for release before being
            // detached. The regions are likewise detached before they are deleted, so no image is
            // left pointing at a freed one.
            VekImage* m = d->maskROI;
            d->maskROI = nullptr;
            a->roi = b->roi = d->roi = nullptr;
            vekDeleteROI(ra);
            vekDeleteROI(rb);
            vekDeleteROI(rd);
            release({a, b, d, m});
        }
    }
}

// A source's mask counts as well as the result's.
TEST_F(Quiet, CompareSourceMaskSelects)
{
    VekImage* a = image(D16S, 1, 0, PIX, 6, 1);
    VekImage* d = image(D1U, 1, 0, PIX, 6, 1);
    // Every element is below 0, so the relation holds in every pixel and the pattern in the result
    // can come only from the source's mask.
    fillAll(a, -4);
    a->maskROI = mask("100110");
    EXPECT_EQ(vekLessS(a, 0, d), 0);
    EXPECT_EQ(where(d, 1), "100110");
    VekImage* m = a->maskROI;
    a->maskROI = nullptr;
    release({a, d, m});
}

// ---- Operands of different layouts ------------------------------------------------------

// Sources whose channels of interest or data orders differ: accepted when
// both walk the same number of channels and their orders agree (or each has
// one channel), and then every result bit is the relation in every walked
// channel pair; refused otherwise, with the result untouched.
struct LayoutCase {
    const char* what;
    // A channel of interest counts from 1; 0 means the image gets no ROI and all its channels are
    // walked.
    int aChannels, aCoi, aOrder;
    int bChannels, bCoi, bOrder;
    bool accepted;
};

void PrintTo(const LayoutCase& c, std::ostream* os) { *os << c.what; }

class CompareLayouts : public Quiet, public ::testing::WithParamInterface<LayoutCase> {};

// Lists the channels a call walks as indices from 0, the way get takes them: channel of interest 2
// gives {1}, and none on a three-channel image gives {0, 1, 2}.
std::vector<int> compareLayoutChannels(int nChannels, int coi)
{
    if (coi > 0) return {coi - 1};
    std::vector<int> all;
    for (int c = 0; c < nChannels; c++) all.push_back(c);
    return all;
}

// Computes each expected bit from the stored elements and compares it with the call's result, or,
// for a refused case, checks the negative status and the unchanged bytes of the result.
TEST_P(CompareLayouts, AcceptedEqualsTheModelOrRefused)
{
    const LayoutCase& k = GetParam();
    const int w = 6, h = 2;
    for (Rel rel : {GT, LT, EQ}) {
        VekImage* a = image(D8U, k.aChannels, 0, k.aOrder, w, h);
        VekImage* b = image(D8U, k.bChannels, 0, k.bOrder, w, h);
        VekImage* d = image(D1U, 1, 0, PIX, w, h);
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                // Values from 0 to 3 with different steps for a and b, so that smaller, equal and
                // larger pairs all come up. At x = 1, y = 0, channel index 1 of a holds 12 % 4 = 0
                // and index 2 of b holds 7 % 4 = 3; in the first case these are the pair compared,
                // so LT sets the bit and GT and EQ clear it.
                for (int c = 0; c < k.aChannels; c++) put(a, x, y, c, (x * 5 + y * 3 + c * 7) % 4);
                for (int c = 0; c < k.bChannels; c++) put(b, x, y, c, (x * 3 + y * 7 + c * 2) % 4);
            }
        if (k.aCoi) a->roi = vekCreateROI(k.aCoi, 0, 0, w, h);
        if (k.bCoi) b->roi = vekCreateROI(k.bCoi, 0, 0, w, h);
        // Taken after the set-up and right before the call, so a refused call that wrote anything
        // to the result is caught.
        const std::vector<char> before = bytesOf(d);
        const int status = compareImages(rel, a, b, d);
        if (!k.accepted) {
            EXPECT_LT(status, 0) << k.what;
            EXPECT_LT(vekGetErrStatus(), 0) << k.what;
            EXPECT_EQ(bytesOf(d), before) << k.what;
        } else {
            EXPECT_EQ(status, 0) << k.what;
            const std::vector<int> ca = compareLayoutChannels(k.aChannels, k.aCoi);
            const std::vector<int> cb = compareLayoutChannels(k.bChannels, k.bCoi);
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) {
                    bool on = true;
                    // Pairs the lists by position, not by channel number. Indexing cb with the
                    // size of ca relies on both having the same length, which holds for the
                    // accepted cases: each walks one channel per image.
                    for (size_t q = 0; q < ca.size(); q++) {
                        const double va = get(a, x, y, ca[q]), vb = get(b, x, y, cb[q]);
                        on = on && (rel == GT ? va > vb : rel == LT ? va < vb : va == vb);
                    }
                    EXPECT_EQ(get(d, x, y), on ? 1 : 0) << k.what << " relation " << rel
                                                        << " at " << x << "," << y;
                }
        }
        // A refusal leaves its negative status behind. Without the reset, the status check of the
        // next relation would pass even if that call raised nothing.
        vekSetErrStatus(0);
        if (a->roi) vekDeleteROI(a->roi);
        if (b->roi) vekDeleteROI(b->roi);
        a->roi = b->roi = nullptr;
        release({a, b, d});
    }
}

// Matching channel counts are not enough: channel 3 of a plane-order image against a one-channel
// pixel-order image is refused although both walk one channel. Differing orders pass only when
// both images have a single channel in total.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareLayouts,
    ::testing::Values(
        LayoutCase{"different channels of interest", 3, 2, PIX, 3, 3, PIX, true},
        LayoutCase{"channel of interest against one channel", 3, 3, PLANE, 1, 0, PLANE, true},
        LayoutCase{"plane-order channel of interest against a pixel-order channel", 3, 3, PLANE,
                   1, 0, PIX, false},
        LayoutCase{"one channel in each order", 1, 0, PIX, 1, 0, PLANE, true},
        LayoutCase{"channel of interest against three channels", 3, 1, PIX, 3, 0, PIX, false},
        LayoutCase{"orders differ under channels of interest", 3, 1, PIX, 3, 1, PLANE, false},
        LayoutCase{"orders differ, three channels each", 3, 0, PLANE, 3, 0, PIX, false}));

// ---- Refusals ----------------------------------------------------------------------------

// The call returns the negative status it raised; expectRefused checks the
// status and that the result is untouched.
std::function<void(VekImage*, VekImage*, VekImage*)> refused(
    std::function<int(VekImage*, VekImage*, VekImage*)> call)
{
    // Adapts a call that returns a status to the void form a RefusedCase holds, checking the sign
    // of the status on the way. The callable is captured by value because the wrapper is stored in
    // the case table and runs long after refused has returned.
    return [call](VekImage* a, VekImage* b, VekImage* d) { EXPECT_LT(call(a, b, d), 0); };
}

class CompareRefused : public Quiet, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(CompareRefused, StatusIsBadArgument) { expectRefused(GetParam()); }

// Each case breaks one rule and keeps the other properties acceptable, so the refusal can be put
// down to that rule. Some alter an image's header inside the call, since the depths given in the
// case cannot express the mismatch.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompareRefused,
    ::testing::Values(
        RefusedCase{"source depths differ",
                    refused([](VekImage* a, VekImage* b, VekImage* d) { return vekGreater(a, b, d); }),
                    D8U, D8S, D1U, PIX, 1},
        RefusedCase{"source orders differ",
                    refused([](VekImage* a, VekImage* b, VekImage* d) {
                        // Only the header field changes, not the pixel data, and it is put back
                        // before returning, so that the image again describes the memory it was
                        // created with.
                        b->dataOrder = PIX;
                        int s = vekLess(a, b, d);
                        b->dataOrder = PLANE;
                        return s;
                    }),
                    D8U, D8U, D1U, PIX, 1},
        RefusedCase{"source channels differ",
                    refused([](VekImage* a, VekImage* b, VekImage* d) {
                        b->nChannels = 2;
                        int s = vekEqual(a, b, d);
                        b->nChannels = 3;
                        return s;
                    }),
                    D8U, D8U, D1U, PIX, 1},
        RefusedCase{"source origins differ",
                    refused([](VekImage* a, VekImage* b, VekImage* d) {
                        b->origin = VEK_ORIGIN_BL;
                        int s = vekGreater(a, b, d);
                        b->origin = VEK_ORIGIN_TL;
                        return s;
                    }),
                    D8U, D8U, D1U, PIX, 1},
        RefusedCase{"result of two channels",
                    refused([](VekImage* a, VekImage*, VekImage* d) {
                        // The scalar form is used here, so no second source takes part and the
                        // channel count of the result is the only thing out of line.
                        d->nChannels = 2;
                        int s = vekGreaterS(a, 1, d);
                        d->nChannels = 1;
                        return s;
                    }),
                    D8U, D8U, D1U, PIX, 1},
        RefusedCase{"result of depth 8u",
                    refused([](VekImage* a, VekImage* b, VekImage* d) { return vekEqual(a, b, d); }),
                    D8U, D8U, D8U, PIX, 1},
        RefusedCase{"integer scalar on 32f",
                    refused([](VekImage* a, VekImage*, VekImage* d) { return vekLessS(a, 1, d); }),
                    D32F, D32F, D1U, PIX, 1},
        RefusedCase{"float scalar on 8u",
                    refused([](VekImage* a, VekImage*, VekImage* d) { return vekEqualSFP(a, 1.0f, d); }),
                    D8U, D8U, D1U, PIX, 1},
        RefusedCase{"eps forms on 8u",
                    refused([](VekImage* a, VekImage* b, VekImage* d) {
                        // Both sources are 8u and agree with each other; it is their not being 32f
                        // that has to be refused.
                        return vekEqualFPEps(a, b, d, 1.0f);
                    }),
                    D8U, D8U, D1U, PIX, 1},
        RefusedCase{"eps scalar form on 8u",
                    refused([](VekImage* a, VekImage*, VekImage* d) {
                        return vekEqualSFPEps(a, 1.0f, d, 1.0f);
                    }),
                    D8U, D8U, D1U, PIX, 1}));

} // namespace

}  // namespace vek_compare_test
