/* Text and range utilities. */
#include "tststr.h"
#include "tstmem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tststr_test {

// The return value is the number of separators found, not the number of pieces.
TEST(StringSplit, TwoChoicesGiveBothAndOneSeparator)
{
    char a[16], b[16];
    EXPECT_EQ(1, StringSplit("Y/N", "/", 2, a, b));
    EXPECT_STREQ("Y", a);
    EXPECT_STREQ("N", b);
}

// Outputs without a piece are set to an empty string, so callers can read all of them whatever the
// return value is.
TEST(StringSplit, MissingSeparatorLeavesTheRestEmpty)
{
    char a[16], b[16];
    EXPECT_EQ(0, StringSplit("Y", "/", 2, a, b));
    EXPECT_STREQ("Y", a);
    EXPECT_STREQ("", b);
}

// The last output takes all remaining text. With a count of one, the first output is also the
// last, so no separator is looked for.
TEST(StringSplit, CountOneCopiesTheWholeText)
{
    char a[32];
    EXPECT_EQ(0, StringSplit("a;b;c", ";", 1, a));
    EXPECT_STREQ("a;b;c", a);
}

TEST(StringSplit, LastOutputTakesTheRest)
{
    char a[16], b[16];
    EXPECT_EQ(1, StringSplit("a;b;c", ";", 2, a, b));
    EXPECT_STREQ("a", a);
    EXPECT_STREQ("b;c", b);
}

// Each split uses the next character of the separator string, and the last one is used again when
// they run out. Here "[" ends "f", "]" ends "s", and "]" once more ends "k", which leaves "x" for
// the last output.
TEST(StringSplit, SeparatorsAreTakenInTurnAndTheLastStays)
{
    char a[8], b[8], c[8], d[8];
    EXPECT_EQ(3, StringSplit("f[s]k]x", "[]", 4, a, b, c, d));
    EXPECT_STREQ("f", a);
    EXPECT_STREQ("s", b);
    EXPECT_STREQ("k", c);
    EXPECT_STREQ("x", d);
}

// The rest, "two;three", moves to the front of the buffer it is read from. Source and target
// overlap, so the copy has to allow for that. This lets callers take pieces off a text in a loop.
TEST(StringSplit, OutputMayBeTheTextItself)
{
    char text[32] = "one;two;three";
    char piece[32];
    EXPECT_EQ(1, StringSplit(text, ";", 2, piece, text));
    EXPECT_STREQ("one", piece);
    EXPECT_STREQ("two;three", text);
}

// The size includes the terminating zero, so size 1 leaves room for that alone.
TEST(StringCopy, SizeOneCopiesNothingAndTerminates)
{
    char buffer[4] = "xyz";
    EXPECT_EQ(0, StringCopy(buffer, "abc", 1));
    EXPECT_STREQ("", buffer);
}

// Returns the number of characters copied, 3, and not the source length of 6.
TEST(StringCopy, CutsAtSizeLessOne)
{
    char buffer[4];
    EXPECT_EQ(3, StringCopy(buffer, "abcdef", 4));
    EXPECT_STREQ("abc", buffer);
}

// A null destination is left alone, while a null source empties the destination. Both return 0.
TEST(StringCopy, NullDestinationAndNullSource)
{
    EXPECT_EQ(0, StringCopy(nullptr, "abc", 4));
    char buffer[4] = "xyz";
    EXPECT_EQ(0, StringCopy(buffer, nullptr, 4));
    EXPECT_STREQ("", buffer);
}

TEST(StringTrim, BlanksOnlyGiveEmpty)
{
    char text[] = "   ";
    EXPECT_EQ(0, StringTrim(text));
    EXPECT_STREQ("", text);
}

// Only blanks are trimmed. The last blank goes, but the tab before it stops the trimming, which
// leaves "a", blank, "b" and tab: length 4. Null is accepted and gives 0.
TEST(StringTrim, TabIsNotRemoved)
{
    char text[] = "  a b\t ";
    EXPECT_EQ(4, StringTrim(text));
    EXPECT_STREQ("a b\t", text);
    EXPECT_EQ(0, StringTrim(nullptr));
}

TEST(StringBracket, FileSectionAndKey)
{
    char before[64], inside[64], after[64];
    EXPECT_EQ(0, StringBracket("a.ini[zem]key", '[', ']', before, inside, after));
    EXPECT_STREQ("a.ini", before);
    EXPECT_STREQ("zem", inside);
    EXPECT_STREQ("key", after);
}

// The inside part ends at the bracket that closes the first one, not at the first "]" met, so the
// inner pair stays in the text.
TEST(StringBracket, NestedBrackets)
{
    char before[64], inside[64], after[64];
    EXPECT_EQ(0, StringBracket("a[b[c]d]e", '[', ']', before, inside, after));
    EXPECT_STREQ("a", before);
    EXPECT_STREQ("b[c]d", inside);
    EXPECT_STREQ("e", after);
}

TEST(StringBracket, NoOpenCharacterIsAllBefore)
{
    char before[64], inside[64], after[64];
    EXPECT_EQ(0, StringBracket("plain", '[', ']', before, inside, after));
    EXPECT_STREQ("plain", before);
    EXPECT_STREQ("", inside);
    EXPECT_STREQ("", after);
}

// The return value is the nesting depth left at the end: 0 when the brackets balance, 1 for one
// that was never closed. A null text gives -1.
TEST(StringBracket, MissingCloseLeavesDepthOne)
{
    char before[64], inside[64], after[64];
    EXPECT_EQ(1, StringBracket("f[sec", '[', ']', before, inside, after));
    EXPECT_EQ(-1, StringBracket(nullptr, '[', ']', before, inside, after));
}

// The result must be stored back after each call because the text may move to another block. A
// null source gives an empty string rather than null, and StringCat starts a new string when given
// null. The caller owns the result and releases it with tstFree.
TEST(StringDup, CopiesAndNullGivesEmpty)
{
    char* copy = StringDup("abc");
    EXPECT_STREQ("abc", copy);
    copy = reStringDup(copy, nullptr);
    EXPECT_STREQ("", copy);
    copy = StringCat(copy, "x");
    copy = StringCat(copy, "yz");
    EXPECT_STREQ("xyz", copy);
    tstFree(copy);
    char* fresh = StringCat(nullptr, "q");
    EXPECT_STREQ("q", fresh);
    tstFree(fresh);
}

// Kind 0 adds the step, kind 1 multiplies by it and kind 2 divides by it.
struct RangeCase {
    int from, to, step, kind;
    std::vector<int> values;
};

void PrintTo(const RangeCase& k, std::ostream* os)
{
    *os << "from " << k.from << " to " << k.to << " step " << k.step << " kind "
        << k.kind;
}

class RangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(RangeTest, GivesItsValues)
{
    const RangeCase& c = GetParam();
    TstRange range;
    ASSERT_EQ(1, tstRangeInit(c.from, c.to, c.step, c.kind, &range));
    std::vector<int> got;
    // The limit of 100 values makes a range that never ends fail the comparison instead of filling
    // memory.
    int value;
    while (tstRangeNext(&range, &value) && got.size() < 100) got.push_back(value);
    EXPECT_EQ(c.values, got);
}

// A range stops before it passes its end. Doubling from 1 stops at 64 because 128 is above 100,
// and 10 less 3 each time stops at 1 because -2 is below 0. Halving includes the end value 1. A
// step of 0 with kind 0, or the unknown kind 7, gives the start value alone.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RangeTest,
    ::testing::Values(RangeCase{1, 100, 2, 1, {1, 2, 4, 8, 16, 32, 64}},
                      RangeCase{10, 0, -3, 0, {10, 7, 4, 1}},
                      RangeCase{5, 9, 0, 0, {5}},
                      RangeCase{64, 1, 2, 2, {64, 32, 16, 8, 4, 2, 1}},
                      RangeCase{3, 9, 1, 7, {3}}));

// Each of these would never arrive at its end. Adding -1 moves away from 10, multiplying by -1
// only changes the sign, and a divisor of 0 cannot be used at all. tstRangeInit returns 0 for
// them, so callers must check it before asking for values.
TEST(RangeInit, RefusesStepsThatLeadNowhere)
{
    TstRange range;
    EXPECT_EQ(0, tstRangeInit(0, 10, -1, 0, &range));
    EXPECT_EQ(0, tstRangeInit(10, 0, 1, 0, &range));
    EXPECT_EQ(0, tstRangeInit(1, 10, -1, 1, &range));
    EXPECT_EQ(0, tstRangeInit(10, 1, 0, 2, &range));
    EXPECT_EQ(0, tstRangeInit(10, 1, -1, 2, &range));
}

}  // namespace tststr_test
