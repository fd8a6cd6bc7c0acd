/* Test boxes. */
#include "tstcore.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tstbox_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Prints header and result boxes for one sample test and compares the captured console text with
// the expected lines, column by column. Most cases store a result text or messages first and then
// print the result box, which uses the messages up. Keys, messages, the output files and the start
// times are globals, so the fixture resets them before each case. Because the frames are made of
// multibyte glyphs, widths are counted in characters and not in bytes.
static std::string captured()
{
    fflush(stdout);
    return GetCapturedStdout();
}

// A final line break does not add an empty line, while an empty line in the middle is kept:
// "a\n\nb" gives "a", "" and "b". Text after the last break still counts as a line.
static std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

/* Glyphs, not bytes. */
static int widthOf(const std::string& line)
{
    int count = 0;
    // In UTF-8 the bytes after a character's first have the form 10xxxxxx, so masking them with
    // 0xC0 leaves 0x80. The three bytes of a box wall therefore count as one.
    for (unsigned char c : line)
        if ((c & 0xC0) != 0x80) count++;
    return count;
}

struct ElapsedCase {
    double seconds;
    const char* text;
};

void PrintTo(const ElapsedCase& k, std::ostream* os)
{
    *os << "seconds " << k.seconds << " text " << k.text;
}

class ElapsedTest : public ::testing::TestWithParam<ElapsedCase> {};

TEST_P(ElapsedTest, RoundsToTheSecondAndCapsTheHours)
{
    EXPECT_STREQ(GetParam().text, tstElapsedText(GetParam().seconds));
}

// 2 h 3 min 4.6 s rounds up to 02:03:05, and 59.5 s carries into the minutes. For 120 h and 61 s
// only the hours are capped, so the rest stays 01:01.
INSTANTIATE_TEST_SUITE_P(Times, ElapsedTest,
                         ::testing::Values(ElapsedCase{2 * 3600 + 3 * 60 + 4.6, "02:03:05"},
                                           ElapsedCase{120 * 3600 + 61, "99:01:01"},
                                           ElapsedCase{0.4, "00:00:00"},
                                           ElapsedCase{59.5, "00:01:00"}));

class BoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A key left behind, such as the R filter set further down, could keep the result boxes of
        // a later case from printing.
        tstFreeKeys();
        tstSetPageLength(0);
        tstRunFlag = TW_RUN;
        tstClearResultMessages();
        tstSumFile = nullptr;
        tstListFile = nullptr;
        test = TstTest{nullptr, "vekAddS", "Test of AddS", "Algorithm", nullptr, 0,
                       "t_AlgoMonadic(\"vekAddS\")", "../src/arith/cmaamona.cpp", 123,
                       0, 1, TST_OK};
        // Both times start at the same second, so the elapsed pair in the class line is expected
        // to read 00:00:00/00:00:00.
        tstRunStartTime = time(nullptr);
        tstTestStartTime = tstRunStartTime;
    }
    void TearDown() override
    {
        tstRunFlag = 0;
        tstFreeKeys();
        tstClearResultMessages();
    }
    // Each call opens and closes its own capture, since GoogleTest allows one stdout capture at a
    // time. A case can therefore print several boxes in turn.
    std::string resultBox()
    {
        CaptureStdout();
        tstPrintResult(&test);
        return captured();
    }
    TstTest test;
};

TEST_F(BoxTest, HeaderBoxLines)
{
    CaptureStdout();
    tstPrintTestBox(&test, 1);
    std::vector<std::string> lines = linesOf(captured());
    ASSERT_EQ(7u, lines.size());
    for (const std::string& line : lines) EXPECT_EQ(79, widthOf(line)) << line;
    // The rule is built by appending, because the string constructor repeats a single byte and
    // this glyph has three. The 77 glyphs and two corners make the width of 79.
    EXPECT_EQ("┌" + std::string() + [] {
                  std::string rule;
                  for (int i = 0; i < 77; i++) rule += "─";
                  return rule;
              }() + "┐",
              lines[0]);
    // The 77 columns between the walls are 14 for the label, 7 for the name and 56 blanks.
    EXPECT_EQ("│<f>unction  : vekAddS" + std::string(56, ' ') + "│", lines[1]);
    EXPECT_EQ("│<t>est      : Test of AddS" + std::string(51, ' ') + "│", lines[2]);
    EXPECT_EQ("│<c>lass     : Algorithm" + std::string(54, ' ') + "│", lines[3]);
    EXPECT_EQ("│<T>est body : t_AlgoMonadic(\"vekAddS\")" + std::string(20, ' ') +
                  " line: 123" + std::string(9, ' ') + "│",
              lines[4]);
    EXPECT_EQ("│<S>ource    : ../src/arith/cmaamona.cpp" + std::string(38, ' ') + "│",
              lines[5]);
    EXPECT_EQ(0u, lines[6].find("└─"));
}

TEST_F(BoxTest, ResultBoxWithTimesResultAndMessages)
{
    tstSetResult(TST_OK, "all %d fine", 3);
    tstAddResultMessage("a\nb\n");
    tstAddResultMessage("c\n");
    std::vector<std::string> lines = linesOf(resultBox());
    // Top rule, six field lines, a dividing rule, three message lines and the bottom rule make 12.
    ASSERT_EQ(12u, lines.size());
    for (const std::string& line : lines) EXPECT_EQ(79, widthOf(line)) << line;
    EXPECT_EQ(0u, lines[0].find("╔═"));
    EXPECT_EQ("║<c>lass     : Algorithm" + std::string(36, ' ') + "00:00:00/00:00:00 ║",
              lines[3]);
    EXPECT_EQ("║<R>esult    : all 3 fine" + std::string(45, ' ') + "     OK ║",
              lines[6]);
    EXPECT_EQ(0u, lines[7].find("╟─"));
    EXPECT_EQ("║a" + std::string(76, ' ') + "║", lines[8]);
    EXPECT_EQ("║b" + std::string(76, ' ') + "║", lines[9]);
    EXPECT_EQ("║c" + std::string(76, ' ') + "║", lines[10]);
    EXPECT_EQ(0u, lines[11].find("╚═"));
    // Printing the box consumes the messages, so the next test starts without any.
    EXPECT_EQ(nullptr, tstGetResultMessage());
}

TEST_F(BoxTest, MessagesWithoutLineBreakContinueTheLine)
{
    tstAddResultMessage("one ");
    tstAddResultMessage("two\n");
    // Text without a final line break still gets its own closed line when the box ends.
    tstAddResultMessage("open");
    std::vector<std::string> lines = linesOf(resultBox());
    ASSERT_EQ(11u, lines.size());
    EXPECT_EQ("║one two" + std::string(70, ' ') + "║", lines[8]);
    EXPECT_EQ("║open" + std::string(73, ' ') + "║", lines[9]);
}

TEST_F(BoxTest, SecondTestShowsOnlyItsOwnMessages)
{
    tstAddResultMessage("first\n");
    // The box is thrown away here; the call matters because it uses up "first".
    resultBox();
    tstAddResultMessage("second\n");
    std::string box = resultBox();
    EXPECT_EQ(std::string::npos, box.find("first"));
    EXPECT_NE(std::string::npos, box.find("second"));
}

TEST_F(BoxTest, NoMessagesNoRule)
{
    tstSetResult(TST_FAIL, nullptr);
    // The word in the box comes from test.result and the text from tstSetResult, so both are set.
    // A null format leaves the 55 text columns blank.
    test.result = TST_FAIL;
    std::vector<std::string> lines = linesOf(resultBox());
    ASSERT_EQ(8u, lines.size());
    EXPECT_EQ("║<R>esult    : " + std::string(55, ' ') + "   FAIL ║", lines[6]);
}

struct WordCase {
    int result;
    const char* word;
};

void PrintTo(const WordCase& k, std::ostream* os)
{
    *os << "result " << k.result << " word " << k.word;
}

class ResultWordTest : public BoxTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(ResultWordTest, SevenCharacters)
{
    test.result = GetParam().result;
    // The TST_OK given here must not show: the expected word follows test.result. Words are set to
    // the right of seven columns, while an unknown code prints as a number on the left.
    tstSetResult(TST_OK, "m");
    std::vector<std::string> lines = linesOf(resultBox());
    EXPECT_EQ("║<R>esult    : m" + std::string(54, ' ') + GetParam().word + " ║", lines[6]);
}

INSTANTIATE_TEST_SUITE_P(Words, ResultWordTest,
                         ::testing::Values(WordCase{TST_OK, "     OK"},
                                           WordCase{TST_FAIL, "   FAIL"},
                                           WordCase{TST_WARNING, "WARNING"},
                                           WordCase{TST_UNDEF, "       "},
                                           WordCase{7, "7      "}));

TEST_F(BoxTest, LongMessagePushesTheBorderOut)
{
    std::string message(60, 'x');
    tstSetResult(TST_OK, "%s", message.c_str());
    std::vector<std::string> lines = linesOf(resultBox());
    // Sixty characters do not fit the 55 columns, and the text is kept whole, so this line is 84
    // glyphs wide instead of 79.
    EXPECT_EQ("║<R>esult    : " + message + "     OK ║", lines[6]);
}

TEST_F(BoxTest, ResultFilterPrintsOnlyMatchingResults)
{
    tstSetKey('R', "FAIL");
    EXPECT_EQ("", resultBox());
    test.result = TST_FAIL;
    EXPECT_NE("", resultBox());
    // The filter takes a comma list, and an entry may be just the start of a word: WARN lets
    // WARNING through.
    tstSetKey('R', "OK,WARN");
    test.result = TST_WARNING;
    EXPECT_NE("", resultBox());
    test.result = TST_OK;
    EXPECT_NE("", resultBox());
    test.result = TST_FAIL;
    EXPECT_EQ("", resultBox());
}

TEST_F(BoxTest, ResultBoxGoesToTheSumFileInsteadOfTheListing)
{
    FILE* listing = tmpfile();
    FILE* sum = tmpfile();
    tstListFile = listing;
    tstSumFile = sum;
    // The capture keeps the boxes off the console; its text is dropped.
    CaptureStdout();
    tstPrintTestBox(&test, 1);
    tstPrintResult(&test);
    captured();
    // Sending the result box to the summary file must leave the listing pointer as it was.
    EXPECT_EQ(listing, tstListFile);
    long listed = ftell(listing);
    long summed = ftell(sum);
    tstListFile = nullptr;
    tstSumFile = nullptr;
    EXPECT_GT(listed, 0);
    EXPECT_GT(summed, 0);
    rewind(sum);
    char first[16] = {0};
    // A size of 4 reads at most three bytes, exactly the UTF-8 form of the corner glyph, and
    // leaves room for the terminator.
    ASSERT_NE(nullptr, fgets(first, 4, sum));
    EXPECT_STREQ("╔", first);
    fclose(listing);
    fclose(sum);
}

}  // namespace tstbox_test
