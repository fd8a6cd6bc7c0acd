// Fractions and number lists read from short texts, with their reports of
// bad words.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "cm_misc.h"
#include "cm_numbers.h"
#include "tst.h"

namespace heap_numbers_test {

namespace {

// Clears the error state that the calls under test leave in globals, so the status and text a test
// reads come from its own calls. Tests that check tstErrStatus or the error text need this
// fixture; the plain TEST cases here check neither.
class Numbers : public ::testing::Test {
protected:
    void SetUp() override
    {
        tstErrMode = 1;
        tstErrStatus = 0;
        tvekClearErrorText();
    }
};

// Holds the outputs after a failed call as well, since whatever was set before the bad word stays
// set.
struct FractionCase {
    const char* definition;
    int result;
    int xu, xl, yu, yl;   // after the call; the caller starts with 7, 8, 9, 10
    const char* error;    // "" when nothing is reported
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// FractionCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const FractionCase& k, std::ostream* os)
{
    *os << "definition " << k.definition << " result " << k.result << " xu " << k.xu
        << " xl " << k.xl << " yu " << k.yu << " yl " << k.yl;
}

// WithParamInterface adds only the parameter; TestWithParam would bring in a second
// ::testing::Test base beside the one from Numbers.
class Fractions : public Numbers, public ::testing::WithParamInterface<FractionCase> {};

TEST_P(Fractions, SetWhatTheTextNames)
{
    const FractionCase& c = GetParam();
    // Four different start values show which outputs were left alone and whether two were swapped.
    int xu = 7, xl = 8, yu = 9, yl = 10;
    EXPECT_EQ(c.result, tvekCreateFractions(c.definition, &xu, &xl, &yu, &yl));
    EXPECT_EQ(c.xu, xu);
    EXPECT_EQ(c.xl, xl);
    EXPECT_EQ(c.yu, yu);
    EXPECT_EQ(c.yl, yl);
    EXPECT_STREQ(c.error, tvekGetErrorText());
    // A case that expects a text also expects status -115, and an empty text goes with status 0.
    EXPECT_EQ(c.error[0] ? -115 : 0, tstErrStatus);
}

// Names work in either case, and both '=' and ':' are accepted after them. In "xu=2,x=0/4" the
// first word sets xu to 2, then the 0 is refused, so the result is 0 with xu still 2 and xl still
// 8. In "x=3" the 3 reaches xu before the missing second number is noticed, and the report names
// x.
INSTANTIATE_TEST_SUITE_P(
    Definitions, Fractions,
    ::testing::Values(
        FractionCase{"x=1/2,y=3/4", 1, 1, 2, 3, 4, ""},
        FractionCase{"X:-1:3", 1, -1, 3, 9, 10, ""},
        FractionCase{"yl=5 xu=6", 1, 6, 8, 9, 5, ""},
        FractionCase{"", 1, 7, 8, 9, 10, ""},
        FractionCase{"xu=2,x=0/4", 0, 2, 8, 9, 10,
                     "tvekCreateFractions: Bad lexem in Fractions definition: 0."},
        FractionCase{"y=1/2,z=3", 0, 7, 8, 1, 2,
                     "tvekCreateFractions: Bad lexem in Fractions definition: z."},
        FractionCase{"x=3", 0, 3, 8, 9, 10,
                     "tvekCreateFractions: Bad lexem in Fractions definition: x."}));

TEST(ReadNumbers, PairsOfSizesAndTheLimit)
{
    // The -1 filling shows that places past the last number read are not written.
    int v[6] = {-1, -1, -1, -1, -1, -1};
    EXPECT_EQ(4, tvekReadNumbers("3x3,5x5", v, 6));
    EXPECT_EQ(std::vector<int>({3, 3, 5, 5, -1, -1}), std::vector<int>(v, v + 6));
    int w[4] = {-1, -1, -1, -1};
    // Five numbers meet a limit of 3: reading stops there, returns 3 and leaves the fourth place
    // at -1.
    EXPECT_EQ(3, tvekReadNumbers("1 2;3:4=5", w, 3));
    EXPECT_EQ(std::vector<int>({1, 2, 3, -1}), std::vector<int>(w, w + 4));
    EXPECT_EQ(0, tvekReadNumbers(" ,;", w, 3));
}

TEST(ReadReals, CountOrZeroWhenTooMany)
{
    std::string text;
    // Builds "0.5,1.5," and so on up to "16.5,", one number more than the first call below has
    // room for.
    for (int i = 0; i < 17; ++i) text += std::to_string(i) + ".5,";
    float f[17];
    // Too many numbers give 0 here, whereas tvekReadNumbers returns the count that fitted.
    EXPECT_EQ(0, tvekReadFloats(text.c_str(), f, 16));
    EXPECT_EQ(17, tvekReadFloats(text.c_str(), f, 17));
    EXPECT_EQ(16.5f, f[16]);

    // The 9 in the third place must survive, as the text holds just two numbers.
    double d[3] = {0, 0, 9};
    EXPECT_EQ(2, tvekReadDoubles("0.25 / -1e2", d, 3));
    EXPECT_EQ(0.25, d[0]);
    EXPECT_EQ(-100.0, d[1]);
    EXPECT_EQ(9.0, d[2]);
}

TEST_F(Numbers, SetNumbersMaxClosesTheListWithZero)
{
    int v[5] = {-1, -1, -1, -1, -1};
    // The result is the largest number, not the count. Three numbers and the closing 0 fill four
    // places, so the fifth keeps its -1.
    EXPECT_EQ(128, tvekSetNumbersMax("64,128x32", v, 5));
    EXPECT_EQ(std::vector<int>({64, 128, 32, 0, -1}), std::vector<int>(v, v + 5));
    // Room for two numbers and the closing 0.
    EXPECT_EQ(9, tvekSetNumbersMax("4 9 16", v, 3));
    // The 16 finds no room and does not count towards the maximum either, which is why the call
    // gave 9.
    EXPECT_EQ(std::vector<int>({4, 9, 0}), std::vector<int>(v, v + 3));
    EXPECT_STREQ("", tvekGetErrorText());

    // A 0 inside the list would look like its end, so the call fails with 0 and reports the whole
    // definition, not just the bad number.
    EXPECT_EQ(0, tvekSetNumbersMax("4,0,2", v, 5));
    EXPECT_EQ(-115, tstErrStatus);
    EXPECT_STREQ("tvekSetNumbersMax: Bad number in Numbers definition: 4,0,2.",
                 tvekGetErrorText());
}

TEST(TextHelpers, TrailingDigitsAndLists)
{
    const char* text = "size 12 3";
    // The result begins at the space before 12, so spaces between and before the last numbers
    // belong to the tail.
    EXPECT_STREQ(" 12 3", tvekTrailingDigits(text));
    EXPECT_STREQ("", tvekTrailingDigits("abc"));
    EXPECT_STREQ("42", tvekTrailingDigits("42"));

    const int list[] = {4, 8, 16, 0};
    EXPECT_EQ(1, tvekIsInList(8, list));
    EXPECT_EQ(0, tvekIsInList(5, list));
    // The closing 0 ends the search and is not itself a member.
    EXPECT_EQ(0, tvekIsInList(0, list));
}


// A range loop as the tests write it: from min while the step gives a next
// value, collecting what it visits (at most a few, in case it never ends).
std::vector<int> RangeVisits(int min, int max, int step)
{
    std::vector<int> seen;
    // The first test handles an empty range; after that tvekRangeNext both moves v and says
    // whether to go on. The loop never adds step itself, as that sum could overflow near INT_MAX.
    for (int v = min, due = v <= max; due && seen.size() < 8; due = tvekRangeNext(&v, max, step))
        seen.push_back(v);
    return seen;
}

struct RangeCase {
    int min, max, step;
    std::vector<int> visits;
};

void PrintTo(const RangeCase& k, std::ostream* os)
{
    *os << "min " << k.min << " max " << k.max << " step " << k.step;
}

class RangeLoop : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeLoop, EndsAtItsMaxWithoutWrapping)
{
    const RangeCase& k = GetParam();
    EXPECT_EQ(k.visits, RangeVisits(k.min, k.max, k.step));
}

// INT_MIN to INT_MAX by INT_MAX visits INT_MIN, then -1, then INT_MAX - 1, and the next step would
// pass the max. A step of 0 or below visits the first value and stops.
INSTANTIATE_TEST_SUITE_P(
    Cases, RangeLoop,
    ::testing::Values(RangeCase{16, 64, 16, {16, 32, 48, 64}},
                      RangeCase{16, 70, 16, {16, 32, 48, 64}},
                      RangeCase{5, 4, 1, {}},
                      RangeCase{16, INT_MAX, INT_MAX, {16}},
                      RangeCase{INT_MAX - 1, INT_MAX, 1, {INT_MAX - 1, INT_MAX}},
                      RangeCase{INT_MAX, INT_MAX, INT_MAX, {INT_MAX}},
                      RangeCase{INT_MIN, INT_MIN + 4, 2, {INT_MIN, INT_MIN + 2, INT_MIN + 4}},
                      RangeCase{INT_MIN, INT_MAX, INT_MAX, {INT_MIN, -1, INT_MAX - 1}},
                      RangeCase{3, 9, 0, {3}},
                      RangeCase{3, 9, INT_MIN, {3}}));

struct IntCase {
    long long value;
    int negated;   // of the value as an int; unused when it is none
    int clamped;
};

class IntLimits : public ::testing::TestWithParam<IntCase> {};

TEST_P(IntLimits, NegateAndClampStayInTheInt)
{
    const IntCase& k = GetParam();
    // Only values that an int can hold are cast and negated; for the others the negated column is
    // ignored.
    if (k.value >= INT_MIN && k.value <= INT_MAX) {
        EXPECT_EQ(k.negated, tvekNegate((int)k.value));
    }
    EXPECT_EQ(k.clamped, tvekClampInt(k.value));
}

// INT_MIN negates to INT_MAX because 2147483648 does not fit in an int.
INSTANTIATE_TEST_SUITE_P(
    Cases, IntLimits,
    ::testing::Values(IntCase{0, 0, 0}, IntCase{4, -4, 4}, IntCase{-4, 4, -4},
                      IntCase{INT_MAX, -INT_MAX, INT_MAX}, IntCase{INT_MIN, INT_MAX, INT_MIN},
                      IntCase{INT_MAX + 1LL, 0, INT_MAX},
                      IntCase{2147483647LL * 256, 0, INT_MAX},
                      IntCase{-2147483648LL * 256, 0, INT_MIN}));

struct SumCase {
    int a, m, b, n;
    bool fits;
    int sum;   // when it fits
};

void PrintTo(const SumCase& k, std::ostream* os)
{
    *os << k.a << " * " << k.m << " + " << k.b << " * " << k.n;
}

class SumOfProducts : public ::testing::TestWithParam<SumCase> {};

TEST_P(SumOfProducts, GivesTheExactSumOnlyWhenAnIntHoldsIt)
{
    const SumCase& k = GetParam();
    // The odd start value proves that sum is not written when the result does not fit.
    int sum = 12345;
    EXPECT_EQ(k.fits ? 1 : 0, tvekSumOfProducts(k.a, k.m, k.b, k.n, &sum));
    EXPECT_EQ(k.fits ? k.sum : 12345, sum);
}

// Single products may exceed an int as long as the sum fits: -1 + 1073741824 * 2 is exactly
// INT_MAX. With INT_MIN in all four places the sum is 2 to the power 63, one more than a signed
// 64-bit integer holds, so adding in long long would overflow.
INSTANTIATE_TEST_SUITE_P(
    Cases, SumOfProducts,
    ::testing::Values(SumCase{95, 2, 5, 3, true, 205},
                      SumCase{-1, 1, 1073741824, 2, true, INT_MAX},
                      SumCase{0, 1, 1073741824, 2, false, 0},
                      SumCase{INT_MAX, 2, INT_MIN, 1, true, INT_MAX - 1},
                      SumCase{INT_MAX, 1, 1, 1, false, 0},
                      SumCase{INT_MIN, 1, -1, 1, false, 0},
                      SumCase{INT_MIN, 1, 0, 0, true, INT_MIN},
                      SumCase{INT_MIN, INT_MIN, INT_MIN, INT_MIN, false, 0},
                      SumCase{INT_MIN, INT_MIN, INT_MAX, -INT_MAX, false, 0},
                      SumCase{INT_MAX, INT_MAX, INT_MIN, INT_MAX, true, -INT_MAX},
                      SumCase{1, 2147483647, 3, 0, true, INT_MAX}));

}  // namespace

}  // namespace heap_numbers_test
