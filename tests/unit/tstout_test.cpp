/* Output channels. */
#include "tstcore.h"
#include "childrun.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace tstout_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Flushes stdout first so that text still held in the stdio buffer is part of the result.
// GetCapturedStdout also ends the capture, so each call needs its own CaptureStdout before it.
static std::string captured()
{
    fflush(stdout);
    return GetCapturedStdout();
}

// The output functions work on global state: key values, page length, class flags, listing stream
// and result message. SetUp puts these in a known state and sends the listing to a temporary file.
// TearDown clears what a test may have left behind, so tests do not depend on their order.
class OutputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tstFreeKeys();
        // Length 0 turns the pager off. Otherwise a test with many lines could stop at a prompt
        // and wait for stdin.
        tstSetPageLength(0);
        tstRunFlag = 0;
        tstRerunFlag = 0;
        tstDebugFlag = 0;
        listing = tmpfile();
        tstListFile = listing;
        tstClearResultMessages();
    }
    void TearDown() override
    {
        // The global pointer is cleared before the stream is closed, so later output cannot reach
        // a closed FILE.
        tstListFile = nullptr;
        fclose(listing);
        tstRunFlag = 0;
        tstDebugFlag = 0;
        tstClearResultMessages();
        tstFreeKeys();
    }
    // Returns the whole listing from its start, not just the text added since the last call. The
    // stream must be flushed or repositioned between writing and reading, and reading to EOF
    // leaves the position at the end.
    std::string listed()
    {
        fflush(listing);
        rewind(listing);
        std::string text;
        // An int is needed here: in a char, EOF could not be told apart from a valid byte 0xFF,
        // and box characters do put high bytes in the listing.
        int c;
        while ((c = fgetc(listing)) != EOF) text += (char)c;
        return text;
    }
    FILE* listing = nullptr;
};

// The first three numbers are the active classes for the globals of the same names, and flags is
// what the caller passes to tstWrite. The two bools say where the text must arrive.
struct WriteCase {
    int runFlag, rerunFlag, debugFlag, flags;
    bool console, list;
};

// GoogleTest finds this overload through the namespace of the type. Without it, a failing case
// would show up as raw bytes.
void PrintTo(const WriteCase& k, std::ostream* os)
{
    *os << "runFlag " << k.runFlag << " rerunFlag " << k.rerunFlag << " debugFlag "
        << k.debugFlag << " flags " << k.flags << " console " << k.console << " list "
        << k.list;
}

class WriteClassTest : public OutputTest,
                       public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteClassTest, WritesWhenAClassIsActiveToItsTargets)
{
    const WriteCase& c = GetParam();
    tstRunFlag = c.runFlag;
    tstRerunFlag = c.rerunFlag;
    tstDebugFlag = c.debugFlag;
    CaptureStdout();
    tstWrite(c.flags, "text %d\n", 5);
    EXPECT_EQ(c.console ? "text 5\n" : "", captured());
    EXPECT_EQ(c.list ? "text 5\n" : "", listed());
}

// A target alone is not enough: TW_RUN with both targets writes nothing while no class is active.
// TW_RERUN is looked up in tstRerunFlag, so it stays silent when only tstRunFlag is set and prints
// once the rerun flag is set.
INSTANTIATE_TEST_SUITE_P(
    Classes, WriteClassTest,
    ::testing::Values(WriteCase{0, 0, 0, TW_DEBUG | TW_CON, false, false},
                      WriteCase{TW_RUN, 0, TW_DEBUG, TW_DEBUG | TW_CON, true, false},
                      WriteCase{0, 0, 0, TW_RUN | TW_CON | TW_LST, false, false},
                      WriteCase{TW_RUN, 0, 0, TW_RUN | TW_CON | TW_LST, true, true},
                      WriteCase{TW_RUN, 0, 0, 0x8600, false, true},
                      WriteCase{TW_RUN, 0, 0, TW_RERUN | TW_CON, false, false},
                      WriteCase{0, TW_RERUN, 0, TW_RERUN | TW_CON, true, false},
                      WriteCase{TW_RUN, 0, 0, 0xec00, true, true}));

// The return value counts the characters after formatting, so "a=12\n" gives 5. tstPrintLine adds
// a newline of its own, which is why "line\n" is followed by an empty line. Text for stderr
// arrives on stdout and in the listing, in order with the rest.
TEST_F(OutputTest, PrintfGoesToConsoleAndListingWithoutClasses)
{
    CaptureStdout();
    EXPECT_EQ(5, tstPrintf("a=%d\n", 12));
    tstPrintLine("line\n");
    tstPutc('x');
    tstFprintf(stderr, "err\n");
    EXPECT_EQ("a=12\nline\n\nxerr\n", captured());
    EXPECT_EQ("a=12\nline\n\nxerr\n", listed());
}

TEST_F(OutputTest, PutcWritesBoxCharactersAsUtf8)
{
    CaptureStdout();
    tstPutc(201);
    tstPutc(205);
    tstPutc(187);
    // Where char is signed, this cast turns 179 into -77. The character must still be recognised,
    // so tstPutc has to treat both forms alike.
    tstPutc((char)179);
    EXPECT_EQ("╔═╗│", captured());
    EXPECT_EQ("╔═╗│", listed());
}

// A stream other than the standard ones gets the text directly, with no copy to the console or the
// listing.
TEST_F(OutputTest, FprintfToAnotherStreamWritesThereOnly)
{
    FILE* other = tmpfile();
    CaptureStdout();
    tstFprintf(other, "only %s", "here");
    EXPECT_EQ("", captured());
    EXPECT_EQ("", listed());
    // Reading starts at the current position, which is behind the text just written, so the stream
    // has to go back first.
    rewind(other);
    char text[32] = {0};
    ASSERT_NE(nullptr, fgets(text, sizeof text, other));
    EXPECT_STREQ("only here", text);
    fclose(other);
}

TEST_F(OutputTest, SetResultKeepsACopyAndReturnsTheResult)
{
    EXPECT_EQ(TST_WARNING, tstSetResult(TST_WARNING, "n=%d", 3));
    EXPECT_STREQ("n=3", tstGetResultMessage());
    // A null format removes the stored message instead of keeping the earlier "n=3", while the
    // result code is still passed through.
    EXPECT_EQ(TST_FAIL, tstSetResult(TST_FAIL, nullptr));
    EXPECT_EQ(nullptr, tstGetResultMessage());
}

// At most TST_TEXT_SIZE - 1 characters are kept, which leaves room for the terminating zero. The
// result code is returned unchanged even when the message was cut.
TEST_F(OutputTest, LongResultMessageIsCutNotFatal)
{
    std::string big(3000, 'm');
    EXPECT_EQ(TST_FAIL, tstSetResult(TST_FAIL, "%s", big.c_str()));
    EXPECT_EQ(TST_TEXT_SIZE - 1, (int)strlen(tstGetResultMessage()));
    tstSetResult(TST_OK, nullptr);
}

// The return value is the length after the cut, not the 3000 characters that were asked for, so it
// differs from what snprintf would report.
TEST_F(OutputTest, LongOutputIsCut)
{
    std::string big(3000, 'w');
    CaptureStdout();
    EXPECT_EQ(TST_TEXT_SIZE - 1, tstPrintf("%s", big.c_str()));
    EXPECT_EQ(std::string(TST_TEXT_SIZE - 1, 'w'), captured());
}

TEST_F(OutputTest, ValueTextsRotateThroughNineBuffers)
{
    const char* texts[9];
    for (int i = 0; i < 9; i++) texts[i] = tstLongToText(i);
    // The texts are compared only after all nine calls, which proves that nine results can be held
    // at once. The conversions further down may reuse a buffer, so they come after this loop.
    for (int i = 0; i < 9; i++) EXPECT_EQ(std::to_string(i), texts[i]);
    EXPECT_STREQ("1.500000e+00", tstFloatToText(1.5f));
    EXPECT_STREQ("-2.500000e-01", tstDoubleToText(-0.25));
    EXPECT_STREQ("-7", tstShortToText(-7));
}

// Floats print with 8 decimals and doubles with 17, and the sign shows on positive values too.
// Array elements get their index, one per line. A null array prints nothing, even with a count of
// 3.
TEST_F(OutputTest, ValuePrinters)
{
    float f[2] = {1.0f, -2.0f};
    double d[1] = {0.5};
    CaptureStdout();
    tstPrintFloatValue("  ", "x", 1.0f);
    tstPrintDoubleValue("", "y", -1.0);
    tstPrintFloatArray("", "f", f, 2);
    tstPrintDoubleArray("", "d", d, 1);
    tstPrintDoubleArray("", "n", nullptr, 3);
    EXPECT_EQ("  x=(+1.00000000e+00)\n"
              "y=(-1.00000000000000000e+00)\n"
              "f[0]=(+1.00000000e+00)\n"
              "f[1]=(-2.00000000e+00)\n"
              "d[0]=(+5.00000000000000000e-01)\n",
              captured());
}

// The value of key 'B' is not used up: every read here gets the same "x". Each answer is echoed
// with a newline to both console and listing, and the caller's own buffer is returned.
TEST_F(OutputTest, BatchStringAnswersEveryRead)
{
    tstSetKey('B', "x");
    char line[TST_TEXT_SIZE];
    CaptureStdout();
    EXPECT_EQ(line, tstReadLine(line));
    EXPECT_STREQ("x", line);
    EXPECT_EQ(line, tstReadLine(line));
    EXPECT_STREQ("x", line);
    EXPECT_EQ("x\nx\n", captured());
    EXPECT_EQ("x\nx\n", listed());
}

// Runs in a child because it needs its own stdin. Both "\r\n" and "\n" are removed from the line,
// and the end of input gives null.
TEST(ReadLine, ReadsConsoleLinesAndNullAtTheEnd)
{
    ChildRun run = runInChild(
        []() {
            // A batch string left in the keys would answer the reads in place of stdin.
            tstFreeKeys();
            char line[TST_TEXT_SIZE];
            printf("[%s]", tstReadLine(line));
            printf("[%s]", tstReadLine(line));
            printf("[%s]\n", tstReadLine(line) ? "line" : "null");
            return 0;
        },
        "first\r\nsecond\n");
    EXPECT_EQ("[first][second][null]\n", run.out);
}

/* ---- Pager ---- */

static int printLines(int count)
{
    // Each call ends one line, so the pager's line count and the printed number advance together.
    for (int i = 1; i <= count; i++) tstPrintf("%d\n", i);
    return 0;
}

TEST(Pager, StopsAfterEveryThirdLineWithMThree)
{
    ChildRun run = runInChild(
        []() {
            tstSetPageLength(3);
            return printLines(7);
        },
        "\n\n\n");
    EXPECT_EQ("1\n2\n3\n--More-- 4\n5\n6\n--More-- 7\n", run.out);
}

TEST(Pager, QuitEndsTheProgramWithZero)
{
    ChildRun run = runInChild(
        []() {
            tstSetPageLength(2);
            printLines(5);
            // This value would become the exit code if printing went on, so an exit code of 0
            // shows that the program ended inside the pager.
            return 7;
        },
        "!q\n");
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ("1\n2\n--More-- ", run.out);
}

// The reply is compared as a whole: "!qx" begins like the quit reply but does not quit.
TEST(Pager, AnotherReplyGoesOn)
{
    ChildRun run = runInChild(
        []() {
            tstSetPageLength(2);
            return printLines(3);
        },
        "!qx\n");
    EXPECT_EQ("1\n2\n--More-- 3\n", run.out);
}

// With no input the prompt meets the end of stdin, which does not count as quitting. The pager
// then writes the newline itself, so "3" starts on a fresh line.
TEST(Pager, EndOfInputGoesOn)
{
    ChildRun run = runInChild([]() {
        tstSetPageLength(2);
        return printLines(5);
    });
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ("1\n2\n--More-- \n3\n4\n--More-- \n5\n", run.out);
}

TEST(Pager, OffWithPageLengthZero)
{
    ChildRun run = runInChild([]() {
        tstSetPageLength(0);
        return printLines(40);
    });
    EXPECT_EQ(0, countOf(run.out, "--More--"));
}

// The "1" is the first counted line and the first read is the second, so the prompt appears before
// that read echoes "b". The second read starts a new page and brings no prompt.
TEST(Pager, BatchReadCountsALineAndRunsThePager)
{
    ChildRun run = runInChild(
        []() {
            tstSetKey('B', "b");
            tstSetPageLength(2);
            tstPrintf("1\n");
            char line[TST_TEXT_SIZE];
            tstReadLine(line);
            tstReadLine(line);
            return 0;
        },
        "\n");
    EXPECT_EQ("1\n--More-- b\nb\n", run.out);
}

}  // namespace tstout_test
