// The function table, the test-presence table, the result list, and the
// summary runs of the program.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tstcore.h"
#include "tstcsv.h"
#include "tstsumm.h"
#include "tst_text.h"

namespace tst_summary_test {

namespace {

// Feeds a small hand-linked chain of test records to the table and result functions, then compares
// what they wrote with exact text. In-process cases read the output back from temporary streams or
// captured stdout, and may alter the records before the call. They share the program's globals for
// the run flag, the listing and the test list, so whatever a case points at its own data must be
// put back before that data dies. The last group runs a copy of the built program in a temporary
// directory and reads the files it leaves there.
int body(void) { return TST_OK; }

// The record starts unlinked, with a NULL next, and all records share one source path, which is
// why the result rows show file.cpp.
TstTest record(const char* func, const char* cls, const char* bodyName,
               int result)
{
    return TstTest{NULL, func, "a test", cls, body, 0, bodyName,
                   "../src/x/file.cpp", 1, 0, 0, result};
}

// A small test list: a test of two functions, a class that is a
// description, and a summary test that no table counts.
class SummaryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        tests = {
            record("vekRealFft2d, vekCcsFft2D", "Algorithm", "tFft", TST_OK),
            record("vekAdd", "Compare with vekMirror", "t_Cmp(\"vekAdd\")", TST_FAIL),
            record("vekAdd", "BadArgs", "tBad", TST_WARNING),
            record("vekAbs", "Timing", "perfTest(\"vekAbs\")", TST_UNDEF),
            record("***", "Summary", "tvekFuncSummary", TST_OK),
        };
        // The links point into the vector's own storage, so tests must not grow or be reassigned
        // after this loop. The last record is left out and keeps its NULL next, which ends the
        // chain.
        for (size_t i = 0; i + 1 < tests.size(); i++) tests[i].next = &tests[i + 1];
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
        listing = tmpfile();
        tstListFile = listing;
    }
    void TearDown() override
    {
        // Cleared before the close so that the global does not keep a pointer to a closed stream.
        tstListFile = NULL;
        fclose(listing);
        tstRunFlag = 0;
    }
    // The head returned by each add replaces the old one, so an empty list can start as NULL. The
    // names keep the order given, and the caller frees the list.
    TstNameNode* Names(std::vector<const char*> names)
    {
        TstNameNode* list = NULL;
        for (const char* n : names) list = tstNameListAdd(list, n);
        return list;
    }
    std::vector<TstTest> tests;
    FILE* listing = NULL;
};

TEST_F(SummaryTest, CsvCountsEveryFunctionAndClass)
{
    TstNameNode* names = Names({"vekNot"});
    TstNameNode* classes = Names({"Algorithm", "BadArgs"});
    FILE* csv = tmpfile();
    // Seeded names take the first rows and columns, so vekNot gets a row of zeros although no test
    // names it. Names met in the tests follow in order of first appearance: Compare with
    // vekMirror, then Timing.
    EXPECT_EQ(1, tstFuncSummaryTable(&tests[0], names, classes, csv, 0));
    EXPECT_EQ("funcName,Total,Algorithm,BadArgs,Compare with vekMirror,Timing\n"
              "vekNot,0,0,0,0,0\n"
              "vekRealFft2d,1,1,0,0,0\n"
              "vekCcsFft2D,1,1,0,0,0\n"
              "vekAdd,2,0,1,1,0\n"
              "vekAbs,1,0,0,0,1\n"
              "Total,5,2,1,1,1\n",
              streamText(csv));
    // the .csv form prints nothing
    EXPECT_EQ("", streamText(listing));
    fclose(csv);
    tstNameListFree(names);
    tstNameListFree(classes);
}

TEST_F(SummaryTest, SortedRowsAndCommasInNames)
{
    tests[0].funcName = "vekRealFft2d, vekCcsFft2D";
    // A comma in a seeded name becomes a space, since it would otherwise split the .csv cell; a
    // comma in a test's funcName separates two functions instead.
    TstNameNode* names = Names({"zz,yy"});
    FILE* csv = tmpfile();
    tstFuncSummaryTable(&tests[0], names, NULL, csv, 1);
    std::string text = streamText(csv);
    std::vector<std::string> rows;
    std::stringstream s(text);
    // Keeps the text before the first comma, which is the row name. The header and Total must stay
    // first and last although the rows between them are sorted.
    for (std::string line; std::getline(s, line);) rows.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ((std::vector<std::string>{"funcName", "vekAbs", "vekAdd", "vekCcsFft2D",
                                        "vekRealFft2d", "zz yy", "Total"}),
              rows);
    fclose(csv);
    tstNameListFree(names);
}

TEST_F(SummaryTest, PrintedTableCentresCounts)
{
    TstNameNode* names = Names({"vekNot"});
    // Without a .csv stream the table goes to tstListFile. A zero count prints as "-", and without
    // seeded classes the columns follow the order of the test list.
    tstFuncSummaryTable(&tests[0], names, NULL, NULL, 0);
    std::string text = streamText(listing);
    // columns: Total, Algorithm, Compare with vekMirror, BadArgs, Timing
    EXPECT_EQ(0u, text.find("\nfuncName     Total Algorithm Compare with vekMirror BadArgs "
                            "Timing\n\n"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("\nvekNot         -       -               -               -      -   \n"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("\nvekAdd         2       -               1               1      -   \n"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("\n\nTotal          5       2               1               1      1   \n"))
        << text;
    tstNameListFree(names);
}

// The four codes replace those of the counted records. The Summary record keeps its OK and is left
// out, so the totals in each case add up to 4.
struct ResultCase {
    std::vector<int> results;  // of the first four tests
    int expected;
    const char* totals;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter when a case
// fails.
void PrintTo(const ResultCase& k, std::ostream* os)
{
    *os << "results";
    for (int r : k.results)
        *os << " " << r;
    *os << " expected " << k.expected;
}

class ResultSummaryTest : public SummaryTest,
                          public ::testing::WithParamInterface<ResultCase> {};

TEST_P(ResultSummaryTest, WorstResultWins)
{
    for (size_t i = 0; i < 4; i++) tests[i].result = GetParam().results[i];
    testing::internal::CaptureStdout();
    // A failure outranks a warning, a warning outranks OK, and undefined remains only when nothing
    // else occurred. With 1, 2, 1, 7 the warning wins, and the unknown code 7 is counted under
    // UNDEF.
    EXPECT_EQ(GetParam().expected, tstResultSummary(&tests[0], NULL));
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, streamText(listing).find(GetParam().totals));
    EXPECT_EQ(0u, console.find("\ntestClass              funcName                  result "
                               "testFile testProc\n\n"))
        << console;
    EXPECT_EQ(std::string::npos, console.find("Summary"));
}

INSTANTIATE_TEST_SUITE_P(
    Results, ResultSummaryTest,
    ::testing::Values(
        ResultCase{{-1, -1, -1, -1}, TST_UNDEF,
                   "\nTotal results: OK 0   FAIL 0   WARNING 0   UNDEF 4\n"},
        ResultCase{{1, 0, 2, -1}, TST_FAIL,
                   "\nTotal results: OK 1   FAIL 1   WARNING 1   UNDEF 1\n"},
        ResultCase{{1, 2, 1, 7}, TST_WARNING,
                   "\nTotal results: OK 2   FAIL 0   WARNING 1   UNDEF 1\n"},
        ResultCase{{1, -1, -1, -1}, TST_OK,
                   "\nTotal results: OK 1   FAIL 0   WARNING 0   UNDEF 3\n"}));

TEST_F(SummaryTest, ResultRowsOnlyForTestsThatRan)
{
    testing::internal::CaptureStdout();
    tstResultSummary(&tests[0], NULL);
    std::string console = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos,
              console.find("\nAlgorithm              vekRealFft2d, vekCcsFft2D OK     "
                           "file.cpp tFft    \n"))
        << console;
    EXPECT_NE(std::string::npos,
              console.find("\nBadArgs                vekAdd                    WARNING "
                           "file.cpp tBad    \n"))
        << console;
    // The body name is cut at its parenthesis, so t_Cmp("vekAdd") shows as t_Cmp.
    EXPECT_NE(std::string::npos, console.find(" t_Cmp   \n"));
    EXPECT_EQ(std::string::npos, console.find("perfTest"));
}

TEST_F(SummaryTest, PresenceTableUsesTheTestList)
{
    TstTest* saved = tstTestList;
    // tstWriteSummaryCsv takes its tests from this global. The old list is put back right after
    // the call because the fixture's records do not outlive the test.
    tstTestList = &tests[0];
    FILE* csv = tmpfile();
    tstWriteSummaryCsv(csv);
    tstTestList = saved;
    std::string text = streamText(csv);
    EXPECT_EQ(0u, text.find("funcName,Total,Algorithm,BadArgs,Timing,Accuracy,Demo,"
                            "Conditions,Compare with vekMirror\n"
                            "vekAbs,1,0,0,1,0,0,0,0\n"
                            "vekAdd,2,0,1,0,0,0,0,1\n"))
        << text;
    // A library function without any test still gets its row of zeros, here the last one before
    // Total.
    EXPECT_NE(std::string::npos, text.find("\nvekSubtractS,0,0,0,0,0,0,0,0\nTotal,"));
    fclose(csv);
}

TEST(SummaryList, HoldsTheLibraryFunctionsInOrder)
{
    TstNameNode* list = tvekFuncSummaryList();
    std::vector<std::string> names;
    for (TstNameNode* n = list; n; n = n->next) names.push_back(n->name);
    tstNameListFree(list);
    // Stops the test here on a wrong count, since front() and back() need a list that is not
    // empty.
    ASSERT_EQ(194u, names.size());
    EXPECT_EQ("vekSetBorderMode", names.front());
    EXPECT_EQ("vekGetLibVersion", names.back());
}

// The program itself: the summary test and the -A table.
class SummaryRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the X characters in place, so the template must be a writable array
        // and not a string literal.
        char dirTemplate[] = "/tmp/tstsummXXXXXX";
        dir = mkdtemp(dirTemplate);
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    // Runs a copy of the program from the test's directory, so that the
    // table of -A lands there.
    void Run(const std::string& options)
    {
        // The steps are joined with &&, so a failed copy or a nonzero exit of the program reaches
        // the caller. The library path lets the copy find its shared library, and input from
        // /dev/null gives a prompt end of file instead of a wait.
        std::string cmd = "cp '" VEKTEST_BINARY_DIR "/vektest' '" + dir +
                          "/' && cd '" + dir + "' && LD_LIBRARY_PATH='" VEKTEST_BINARY_DIR
                          "' ./vektest " + options + " </dev/null >run.out 2>&1";
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    std::string dir;
};

TEST_F(SummaryRunTest, FunctionSummaryEndsOk)
{
    Run("-B \"\" -m -c Summary -s s.sum");
    std::string sum = slurp(dir + "/s.sum");
    EXPECT_NE(std::string::npos, sum.find("VEK Test System Function Summary"));
    // The wall before funcName shows that the table is printed as message lines inside the result
    // box.
    EXPECT_NE(std::string::npos, sum.find("║funcName"));
    EXPECT_NE(std::string::npos, sum.find("║vekSetBorderMode "));
    EXPECT_NE(std::string::npos, sum.find("║Total "));
    EXPECT_NE(std::string::npos, sum.find("     OK ║\n"));
}

TEST_F(SummaryRunTest, PresenceTableHasHeaderAndFooter)
{
    Run("-A");
    std::string text = slurp(dir + "/summary.csv");
    EXPECT_EQ(0u, text.find("Header_Begin\nLib Name,libvek.so\n")) << text;
    EXPECT_EQ(std::string::npos, text.find("Cpu Family"));
    EXPECT_NE(std::string::npos,
              text.find("Header_End\nfuncName,Total,Algorithm,BadArgs,Timing,"
                        "Accuracy,Demo,Conditions"));
    EXPECT_NE(std::string::npos, text.find("\nvekSubtractS,"));
    EXPECT_NE(std::string::npos, text.find("\nTotal,"));
    EXPECT_NE(std::string::npos, text.find("\nFooter_Begin\nEnd_Date,"));
    EXPECT_EQ(std::string::npos, text.find("Elapsed_Time"));
    // The last footer mark must start exactly 11 characters before the end, so nothing may follow
    // it.
    EXPECT_EQ(text.size() - strlen("Footer_End\n"), text.rfind("Footer_End\n"));
    std::string out = slurp(dir + "/run.out");
    EXPECT_NE(std::string::npos, out.find("summary.csv has been created\n"));
    EXPECT_EQ(std::string::npos, out.find("--- Testing"));
}

}  // namespace

}  // namespace tst_summary_test
