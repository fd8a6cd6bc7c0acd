// Colour twists from definitions: data and scaling value, a name, and the
// reports of short data, stray words and a twist the library refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cm_misc.h"
#include "cm_twist.h"
#include "heap_def_util.h"
#include "tst.h"

namespace heap_twist_test {

namespace {

class Twist : public DefinitionTest {};

// Sixteen values, as many as setTwistData asks for. The blanks after some commas show that both
// may stand between numbers.
const char* const identity = "d=1,0,0,0, 0,1,0,0, 0,0,1,0, 0,0,0,0";

struct GoodCase {
    std::string definition;
    // 0 is expected where the definition gives no sv.
    int scaling;
};

void PrintTo(const GoodCase& k, std::ostream* os)
{
    *os << "definition " << k.definition << " scaling " << k.scaling;
}

class TwistMade : public Twist, public ::testing::WithParamInterface<GoodCase> {};

// Whatever surrounds the data, the sixteen values must come out the same; only the scaling value
// varies.
TEST_P(TwistMade, DataAndScalingValue)
{
    const GoodCase& c = GetParam();
    VekColorTwist* twist = tvekCreateColorTwist(c.definition.c_str());
    ASSERT_TRUE(twist) << c.definition << ": " << tvekGetErrorText();
    EXPECT_EQ(std::vector<int>({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0}),
              std::vector<int>(twist->data, twist->data + 16));
    EXPECT_EQ(c.scaling, twist->scalingValue);
    EXPECT_STREQ("", tvekGetErrorText());
    // Deleting gives back null, so a caller can assign the result to its pointer.
    EXPECT_EQ(nullptr, tvekDeleteColorTwist(twist));
}

// The scaling value may stand after or before the data, and one plain word is taken as a name.
INSTANTIATE_TEST_SUITE_P(
    Definitions, TwistMade,
    ::testing::Values(GoodCase{std::string(identity) + ",sv=3", 3},
                      GoodCase{"sv=5 " + std::string(identity), 5},
                      GoodCase{"Unit " + std::string(identity), 0}));

struct BadCase {
    std::string definition;
    int code;
    // Compared in full, so a second report added to the text would fail the case.
    const char* text;
};

void PrintTo(const BadCase& k, std::ostream* os)
{
    *os << "definition " << k.definition << " code " << k.code;
}

class TwistRefused : public Twist, public ::testing::WithParamInterface<BadCase> {};

TEST_P(TwistRefused, ReportedOnce)
{
    const BadCase& c = GetParam();
    EXPECT_EQ(nullptr, tvekCreateColorTwist(c.definition.c_str()));
    EXPECT_EQ(c.code, tstErrStatus);
    EXPECT_STREQ(c.text, tvekGetErrorText());
}

// Fifteen numbers are one too few, and a word in sixteenth place does not count as a number. A
// lone word is refused for want of data, and after the name "one" the second word "two" is the one
// reported. Code -115 stands for a bad definition, -105 for a twist that was read well but refused
// by the library.
INSTANTIATE_TEST_SUITE_P(
    Definitions, TwistRefused,
    ::testing::Values(
        BadCase{"d=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15", -115,
                "setTwistData: Bad lexem in Color Twist definition: data length < 16"},
        BadCase{"d=1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,x", -115,
                "setTwistData: Bad lexem in Color Twist definition: data length < 16"},
        BadCase{"identity", -115,
                "tvekCreateColorTwist: Bad lexem in Color Twist definition: identity."},
        BadCase{"", -115, "tvekCreateColorTwist: Bad lexem in Color Twist definition: ."},
        BadCase{"one two " + std::string(identity), -115,
                "tvekCreateColorTwist: Bad lexem in Color Twist definition: two."},
        // The library takes scaling values 0..31 only: its refusal is no
        // lack of memory.
        BadCase{std::string(identity) + ",sv=32", -105,
                "tvekCreateColorTwist: The library refused the twist of scaling value 32: "
                "Bad argument"},
        BadCase{std::string(identity) + ",sv=-1", -105,
                "tvekCreateColorTwist: The library refused the twist of scaling value -1: "
                "Bad argument"}));

// setTwistData moves the cursor just past the sixteenth number, so the 17 is left for the next
// reader.
TEST_F(Twist, DataLeavesLaterWordsAndKeywordsAreKept)
{
    int data[16];
    const char* cursor = "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 sv";
    ASSERT_EQ(1, setTwistData(&cursor, data));
    EXPECT_EQ(16, data[15]);
    // A word that is no keyword gives an empty string, a keyword gives itself, and null comes only
    // at the end of the text. A loop over keywords must therefore test for null, not for an empty
    // string.
    EXPECT_STREQ("", tvekTwistKeyword(&cursor));  // 17
    EXPECT_STREQ("sv", tvekTwistKeyword(&cursor));
    EXPECT_EQ(nullptr, tvekTwistKeyword(&cursor));
    EXPECT_EQ(nullptr, tvekDeleteColorTwist(nullptr));
}

}  // namespace

}  // namespace heap_twist_test
