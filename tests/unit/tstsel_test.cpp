/* Test selection. */
#include "tstcore.h"
#include "childrun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tstsel_test {

// The field may hold several words, and matches is the exact return value expected: 1 if some word
// fits the pattern, otherwise 0.
struct PatternCase {
    const char* pattern;
    const char* field;
    int matches;
};

void PrintTo(const PatternCase& k, std::ostream* os)
{
    *os << "pattern " << k.pattern << " field " << k.field << " matches " << k.matches;
}

class PatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTest, MatchesSomeWordOfTheField)
{
    EXPECT_EQ(GetParam().matches, tstMatchPattern(GetParam().pattern, GetParam().field))
        << GetParam().pattern << " against " << GetParam().field;
}

// Without a star the whole word must be equal, so "vekAdd" does not match "vekAddS". A star may
// stand at the front, at the end or on both sides. A word shorter than the fixed part, such as "F"
// against "*FP", fails. Words inside quotes and parentheses count too. A lone "*" matches a word
// but not the field "***".
INSTANTIATE_TEST_SUITE_P(
    Patterns, PatternTest,
    ::testing::Values(PatternCase{"vekAddS", "vekAddS", 1},
                      PatternCase{"vekAddS", "vekAdd, vekAddS", 1},
                      PatternCase{"vekAdd", "vekAddS", 0},
                      PatternCase{"vekAdd*", "vekAddSFP", 1},
                      PatternCase{"vekAdd*", "vekAnd", 0},
                      PatternCase{"*FP", "vekAddSFP", 1},
                      PatternCase{"*FP", "vekAddS", 0},
                      PatternCase{"*FP", "F", 0},
                      PatternCase{"*Moment*", "vekGetSpatialMoment", 1},
                      PatternCase{"*Moment*", "vekNorm", 0},
                      PatternCase{"*", "anything", 1},
                      PatternCase{"*", "***", 0},
                      PatternCase{"vekAddS", "t_AlgoMonadic(\"vekAddS\")", 1},
                      PatternCase{"t_AlgoMonadic", "t_AlgoMonadic(\"vekAddS\")", 1},
                      PatternCase{"vekCcsFft2D", "vekRealFft2d, vekCcsFft2D", 1},
                      PatternCase{"vekRealFft2d", "vekRealFft2d, vekCcsFft2D", 1}));

struct ListCase {
    const char* value;
    const char* field;
    int matches;
};

void PrintTo(const ListCase& k, std::ostream* os)
{
    *os << "value " << k.value << " field " << k.field << " matches " << k.matches;
}

class ListTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListTest, SplitsAtSemicolonsThenAtCommas)
{
    EXPECT_EQ(GetParam().matches, tstMatchList(GetParam().value, GetParam().field))
        << GetParam().value << " against " << GetParam().field;
}

// Both separators mean "or", so one matching entry is enough. An empty list matches nothing.
INSTANTIATE_TEST_SUITE_P(Lists, ListTest,
                         ::testing::Values(ListCase{"vekAbs;vekNot", "vekNot", 1},
                                           ListCase{"vekAbs,vekNot", "vekNot", 1},
                                           ListCase{"vekAbs,vekNot", "vekAbs", 1},
                                           ListCase{"vekAbs;vekNot", "vekAnd", 0},
                                           ListCase{"", "vekAnd", 0}));

TEST(Tokens, TokensAndWords)
{
    char token[256];
    // Leading and doubled separators give no empty tokens: the first call skips ";;" and returns
    // "a", the second returns "bc". The closing ";" leaves nothing more to return.
    const char* cursor = ";;a;bc;";
    ASSERT_EQ(1, tstGetToken(token, &cursor, ";"));
    EXPECT_STREQ("a", token);
    ASSERT_EQ(1, tstGetToken(token, &cursor, ";"));
    EXPECT_STREQ("bc", token);
    EXPECT_EQ(0, tstGetToken(token, &cursor, ";"));
    // The cursor moves forward with each token and becomes null when nothing is left, so it has to
    // be set again before the next scan.
    EXPECT_EQ(nullptr, cursor);

    // Brackets, "&" and blanks separate words, but "@" belongs to a word, so "x@y" stays whole.
    cursor = "tBlur(&FunctType[j]) x@y";
    std::vector<std::string> words;
    while (tstGetWord(token, &cursor)) words.push_back(token);
    EXPECT_EQ((std::vector<std::string>{"tBlur", "FunctType", "j", "x@y"}), words);
}

/* ---- Selection in whole runs ---- */

static int bodyA() { tstPrintf("RAN A\n"); return TST_OK; }
static int bodyB() { tstPrintf("RAN B\n"); return TST_OK; }
static int bodyC() { tstPrintf("RAN C\n"); return TST_OK; }
// Prints its argument behind the letter, so the registered value 7 gives "RAN D7". The helper that
// collects the letters skips the digit.
static int bodyD(intptr_t arg) { tstPrintf("RAN D%d\n", (int)arg); return TST_OK; }
static int bodyE() { tstPrintf("RAN E\n"); return TST_OK; }

// The selected tests run in the order they are registered here, which the expected letter strings
// rely on: "vekAbs;vekAdd" still gives "AD". A and D share a class, B names two functions, and E
// has "***" in place of a function name. Changing a field here changes what the cases below must
// expect.
static void registerSample()
{
    tstRegisterTest("vekAdd", "Test of Add", "Algorithm", bodyA, "bodyA",
                    "../src/arith/cmaadyad.cpp", 10);
    tstRegisterTest("vekAddS, vekAddSFP", "Test of AddS", "Timing", bodyB, "bodyB",
                    "../src/perf/cmtarith.cpp", 20);
    tstRegisterTest("vekGetSpatialMoment", "Moments", "BadArgs", bodyC, "bodyC",
                    "../src/statist/cbamomen.cpp", 30);
    // The step through void (*)(void) keeps compilers from warning about unlike function types.
    // The body must be called through a pointer to its real type, int (intptr_t), because a call
    // through any other type is undefined.
    tstRegisterTestArg("vekAbs", "Monadic", "Algorithm", (TstBody)(void (*)(void))bodyD,
                       7, "t_AlgoMonadic(\"vekAbs\")", "../src/arith/cmaamona.cpp", 40, 1);
    tstRegisterTest("***", "Summary", "Summary", bodyE, "bodyE",
                    "../src/perf/cmsfunc.cpp", 50);
}

// Reduces a run's output to the letters of the bodies that ran, in order. Each hit takes the
// character four places on, just behind "RAN ", so "RAN A" and "RAN D7" give "AD". Output without
// such a line gives an empty string.
static std::string ran(const std::string& out)
{
    std::string letters;
    for (size_t at = out.find("RAN "); at != std::string::npos;
         at = out.find("RAN ", at + 4))
        letters += out[at + 4];
    return letters;
}

// The options are added to a fixed command line, and ran lists the letters of the tests that must
// run, in order.
struct SelectCase {
    std::vector<std::string> options;
    const char* ran;
};

void PrintTo(const SelectCase& k, std::ostream* os)
{
    for (const std::string& o : k.options)
        *os << o << " ";
    *os << "ran " << k.ran;
}

class SelectTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectTest, RunsTheSelectedTests)
{
    std::vector<std::string> args = {"./vektest", "-m", "-B", ""};
    // The case's options go last, so a case that ends in a bare "-f" or "-x" really has no value
    // behind it.
    for (const auto& o : GetParam().options) args.push_back(o);
    // Registration and option handling take place in the child, so the sample tests do not pile up
    // in this process from one case to the next.
    ChildRun run = runInChild([&]() {
        registerSample();
        return callMain(tstMain, args);
    });
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(GetParam().ran, ran(run.out)) << testing::PrintToString(GetParam().options);
}

// Different options narrow each other: class Algorithm gives A and D, and "-f vekAbs" leaves D.
// "-t" needs the full name, so "Test of" finds nothing. "-S" takes the file name with or without
// extension or the full path, but not a directory such as "arith". "-T" also finds a word inside
// the body text. With no value, "-f" selects nothing, while "-x" excludes nothing.
INSTANTIATE_TEST_SUITE_P(
    Options, SelectTest,
    ::testing::Values(
        SelectCase{{}, "ABCDE"},
        SelectCase{{"-f", "vekAddS"}, "B"},
        SelectCase{{"-f", "vekAdd*"}, "AB"},
        SelectCase{{"-f", "*FP"}, "B"},
        SelectCase{{"-f", "*Moment*"}, "C"},
        SelectCase{{"-f", "vekAbs;vekAdd"}, "AD"},
        SelectCase{{"-f", "vekAbs,vekAdd"}, "AD"},
        SelectCase{{"-f", "***"}, "E"},
        SelectCase{{"-f"}, ""},
        SelectCase{{"-t", "Test of Add"}, "A"},
        SelectCase{{"-t", "Test of"}, ""},
        SelectCase{{"-c", "Algorithm"}, "AD"},
        SelectCase{{"-c", "Timing;BadArgs"}, "BC"},
        SelectCase{{"-S", "cmaamona.cpp"}, "D"},
        SelectCase{{"-S", "cmaamona"}, "D"},
        SelectCase{{"-S", "../src/arith/cmaadyad.cpp"}, "A"},
        SelectCase{{"-S", "arith"}, ""},
        SelectCase{{"-T", "vekAbs"}, "D"},
        SelectCase{{"-T", "bodyB"}, "B"},
        SelectCase{{"-x", "Timing"}, "ACDE"},
        SelectCase{{"-x", "Timing;Summary"}, "ACD"},
        SelectCase{{"-x"}, "ABCDE"},
        SelectCase{{"-x", "?"}, ""},
        SelectCase{{"-c", "Algorithm", "-f", "vekAbs"}, "D"}));

// "?" prints the field once for each registered test, in registration order, without merging
// duplicates. Algorithm therefore appears twice, for A and for D.
TEST(SelectListing, ClassQuestionListsEveryClassAndRunsNothing)
{
    ChildRun run = runInChild([]() {
        registerSample();
        return callMain(tstMain, {"./vektest", "-m", "-c", "?"});
    });
    EXPECT_EQ("", ran(run.out));
    EXPECT_NE(std::string::npos,
              run.out.find(" [Algorithm]\n [Timing]\n [BadArgs]\n [Algorithm]\n [Summary]\n"));
    EXPECT_EQ(0, countOf(run.out, "<f>unction"));
}

// The columns have a fixed order. "-f" comes first on the command line, yet the class is still
// printed before the function.
TEST(SelectListing, ClassComesBeforeFunctionOnOneLine)
{
    ChildRun run = runInChild([]() {
        registerSample();
        return callMain(tstMain, {"./vektest", "-m", "-f", "?", "-c", "?"});
    });
    EXPECT_NE(std::string::npos, run.out.find(" [Algorithm] [vekAdd]\n"));
    EXPECT_NE(std::string::npos, run.out.find(" [Timing] [vekAddS, vekAddSFP]\n"));
    EXPECT_EQ("", ran(run.out));
}

// Only the options with "?" become columns, and the others still filter the rows. Class Algorithm
// leaves A and D, so the source file of B must not appear.
TEST(SelectListing, ListingFollowsTheOtherOptions)
{
    ChildRun run = runInChild([]() {
        registerSample();
        return callMain(tstMain, {"./vektest", "-m", "-S", "?", "-T", "?",
                                  "-c", "Algorithm"});
    });
    EXPECT_NE(std::string::npos,
              run.out.find(" [../src/arith/cmaadyad.cpp] [bodyA]\n"
                           " [../src/arith/cmaamona.cpp] [t_AlgoMonadic(\"vekAbs\")]\n"));
    EXPECT_EQ(std::string::npos, run.out.find("cmtarith"));
    EXPECT_EQ("", ran(run.out));
}

// Excluding class Summary removes E from the listing as well. Its test name is also "Summary", so
// a leftover row would show up as " [Summary]".
TEST(SelectListing, TestNamesAreListed)
{
    ChildRun run = runInChild([]() {
        registerSample();
        return callMain(tstMain, {"./vektest", "-m", "-t", "?", "-x", "Summary"});
    });
    EXPECT_NE(std::string::npos,
              run.out.find(" [Test of Add]\n [Test of AddS]\n [Moments]\n [Monadic]\n"));
    EXPECT_EQ(std::string::npos, run.out.find(" [Summary]"));
}

}  // namespace tstsel_test
