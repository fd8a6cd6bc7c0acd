/* The frame of the data-set algorithm tests: show settings, the expert
   call and reference with their status checks, the data-set header, the
   FAIL block, dumps, the result message and image definitions. */
#include "cm_algo.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "tstpriv.h"
#include "tstread.h"
#include "cmdshow.h"
#include "childrun.h"

#include <gtest/gtest.h>

#include <string.h>

#include <string>

namespace heap_algo_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// The settings, error text, warnings and status codes under test are process-wide, so each test
// gets them reset before it and the statuses cleared after it. State that SetUp and TearDown leave
// alone, such as the rerun flag or the listing file, has to be put back by the test that changes
// it.
class AlgoFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        tstRunFlag = TW_RUN;
        tstErrMode = 1;
        tstSetPageLength(0);
        tvekInitSettings();
        tstClearResultMessages();
        tstSetResult(TST_UNDEF, NULL);
    }
    // Some tests end with an error status set on purpose, in the library or in the framework. Both
    // are zeroed here, or the status checks of the next test would start from a failure.
    void TearDown() override
    {
        tvekClearErrorText();
        tvekClearWarnings();
        vekSetErrStatus(0);
        tstErrStatus = 0;
        tstRunFlag = 0;
        tstSetKey('d', NULL);
    }
    static std::string resultList()
    {
        std::string text;
        for (TstMessage* m = tstMessagesForBox(); m; m = m->next) text += m->text;
        return text;
    }
};

// The mode works as a threshold: 0 shows nothing, 1 failures, 2 warnings as well, 3 everything.
// TST_UNDEF is treated like TST_OK, so it shows up in mode 3 alone.
TEST_F(AlgoFixture, MustShowFollowsTheShowMode)
{
    struct Row {
        int mode;
        int fail, warning, ok;
    } rows[] = {{0, 0, 0, 0}, {1, 1, 0, 0}, {2, 1, 1, 0}, {3, 1, 1, 1}};
    for (const Row& r : rows) {
        tvekSetShowMode(r.mode);
        EXPECT_EQ(r.fail, tvekMustShow(TST_FAIL)) << r.mode;
        EXPECT_EQ(r.warning, tvekMustShow(TST_WARNING)) << r.mode;
        EXPECT_EQ(r.ok, tvekMustShow(TST_OK)) << r.mode;
        EXPECT_EQ(r.ok, tvekMustShow(TST_UNDEF)) << r.mode;
    }
    // TearDown does not touch the show mode, so the quiet mode is set again here.
    tvekSetShowMode(0);
}

// The given result comes back unchanged while the message is built from the error: one decimal, so
// 0.04 reads 0.0% and 12.345 reads 12.3%. A negative error stands for a run without an expert and
// gives no percentage.
TEST_F(AlgoFixture, FinishGivesTheLargestErrorOrNoExpert)
{
    EXPECT_EQ(TST_OK, tvekFinishAlgoTest(TST_OK, 0.04));
    EXPECT_STREQ("MaxError = 0.0%", tstGetResultMessage());
    EXPECT_EQ(TST_OK, tvekFinishAlgoTest(TST_OK, 12.345));
    EXPECT_STREQ("MaxError = 12.3%", tstGetResultMessage());
    EXPECT_EQ(TST_FAIL, tvekFinishAlgoTest(TST_FAIL, -1));
    EXPECT_STREQ("No expert", tstGetResultMessage());
}

// Returns 0 like a normal call and leaves its failure in the library status, which the caller must
// read to notice it.
int setLibraryError()
{
    vekSetErrStatus(-5);
    return 0;
}

// The counterpart for the framework: the library status stays as it was, and the failure is in
// tstErrStatus.
int setFrameworkError()
{
    tstErrStatus = TST_ERR_INTERNAL;
    return 0;
}

// Shared by the tests that count calls, so each sets it to 0 before its first call.
int calls = 0;
int countCall()
{
    ++calls;
    return 0;
}

// A result of 1 means that both statuses were good after the call. Each failing status has its own
// wording, and the message names the function passed as text, not the callback.
TEST_F(AlgoFixture, ExpertFailsOnEitherStatusAndReportsIt)
{
    calls = 0;
    EXPECT_EQ(1, tvekExpert("vekAddS", countCall));
    EXPECT_EQ(1, calls);
    EXPECT_STREQ("", tvekGetErrorText());

    CaptureStdout();
    EXPECT_EQ(0, tvekExpert("vekAddS", setLibraryError));
    std::string out = GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("TST Error in tvekExpert: Bad VEK Status in vekAddS"))
        << out;
    EXPECT_NE(std::string::npos, std::string(tvekGetErrorText()).find("Bad VEK Status"));

    // Drops the text of the library failure. The library status is not reset by this test, yet the
    // next call must report the framework status.
    tvekClearErrorText();
    CaptureStdout();
    EXPECT_EQ(0, tvekExpert("vekAddS", setFrameworkError));
    out = GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("Bad TST Status in vekAddS")) << out;
}

TEST_F(AlgoFixture, ReferenceRunsOnlyWhenAskedAndAfterAGoodCall)
{
    calls = 0;
    // With the reference switched off, the call is skipped and still counts as success, so callers
    // need not test the setting themselves.
    tvekSetRunReference(0);
    EXPECT_EQ(1, tvekExpertReference("vekAddS", countCall));
    EXPECT_EQ(0, calls);
    tvekSetRunReference(1);
    EXPECT_EQ(1, tvekExpertPair("vekAddS", countCall, countCall));
    EXPECT_EQ(2, calls);

    // The expert half fails here, so the reference half must be skipped and the counter stays at
    // 2.
    CaptureStdout();
    EXPECT_EQ(0, tvekExpertPair("vekAddS", setLibraryError, countCall));
    EXPECT_EQ(2, calls);
    // A failing reference is reported under the name tvekExpert too, but the line ends right after
    // the status, without the function name.
    EXPECT_EQ(0, tvekExpertReference("vekAddS", setFrameworkError));
    std::string out = GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("TST Error in tvekExpert: Bad TST Status\n")) << out;
}

// The same pointer is passed for both images, and the second is then listed as equal to the first
// instead of being described again. The size reads channels x width x height, here 1x16x4. The
// image has a header and no allocated data, which is enough for the listing.
TEST_F(AlgoFixture, DataSetHeaderNamesAnImageGivenTwice)
{
    VekImage* image = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "GRAY", "GRAY", 0, 1, 8, 16,
                                           4, NULL, NULL, NULL, NULL);
    tvekSetDataSet(7);
    CaptureStdout();
    tvekListDataSet2(TW_RUN | TW_CON, 0, "value=3", image, "src", image, "dst");
    std::string out = GetCapturedStdout();
    EXPECT_EQ("\n-- Data Set 7:\n"
              "src       : 8u 1x16x4 Pixel align8 bl GRAY\n"
              "dst       = src\n"
              "parameters: value=3\n",
              out);
    vekDeallocate(image, VEK_IMAGE_ALL);
}

TEST_F(AlgoFixture, FailBlockOnlyForFailingDataSets)
{
    tvekErrorReport report;
    memset(&report, 0, sizeof report);
    // Fills one error point the way the report expects it: the position as ready text, the value
    // and its depth apart, since the depth decides how the value is printed.
    auto point = [](tvekErrorPoint& p, int x, int y, double diff, int depth) {
        p.absDiff = diff;
        p.depth = depth;
        snprintf(p.text, sizeof p.text, "[x=%d,y=%d,c=1]", x, y);
    };
    point(report.maxError, 3, 5, 200, VEK_DEPTH_8U);
    point(report.topError, 10, 2, 9, VEK_DEPTH_8U);
    point(report.leftError, 3, 5, 200, VEK_DEPTH_8U);
    point(report.rightError, 10, 2, 9, VEK_DEPTH_8U);
    point(report.bottomError, 3, 5, 200, VEK_DEPTH_8U);

    CaptureStdout();
    tvekPrintResultLine("vekAdd", TST_OK, &report);
    tvekPrintResultLine("vekAdd", TST_WARNING, &report);
    EXPECT_EQ("", GetCapturedStdout());

    // A failure without a report still prints a line, so a null report is valid input.
    CaptureStdout();
    tvekPrintResultLine("vekAdd", TST_FAIL, NULL);
    EXPECT_EQ("==  FAIL  ==\n", GetCapturedStdout());

    CaptureStdout();
    tvekPrintResultLine("vekAdd", TST_FAIL, &report);
    EXPECT_EQ("==  FAIL :  maxError [x=3,y=5,c=1] = 200\n"
              "==                        topError [x=10,y=2,c=1] = 9\n"
              "==  leftError [x=3,y=5,c=1] = 200           rightError [x=10,y=2,c=1] = 9\n"
              "==                        bottomError [x=3,y=5,c=1] = 200\n",
              GetCapturedStdout());
}

// Integer depths drop the fraction, so 2.9 gives 2 and not 3, while 32F keeps two decimals. The
// value 4294967295 is the largest difference of two 32-bit integers and does not fit a signed int,
// so it must not pass through one.
TEST_F(AlgoFixture, ErrorValuesAreWholeExceptForFloat)
{
    tvekErrorPoint p;
    memset(&p, 0, sizeof p);
    p.depth = VEK_DEPTH_32S;
    p.absDiff = 4294967295.0;
    EXPECT_STREQ("4294967295", tvekErrorPointValue(&p));
    p.absDiff = 2.9;
    EXPECT_STREQ("2", tvekErrorPointValue(&p));
    p.depth = VEK_DEPTH_32F;
    EXPECT_STREQ("2.90", tvekErrorPointValue(&p));
}

TEST_F(AlgoFixture, DumpsOnlyWithDebugWhenAsked)
{
    FILE* listing = tmpfile();
    FILE* saved = tstListFile;
    // The dumps go to the listing file, so a temporary file takes its place and can be read back.
    tstListFile = listing;
    tstRerunFlag = TW_RERUN;
    VekImage* image = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "GRAY", "GRAY", 0, 1, 4, 4,
                                           1, NULL, NULL, NULL, NULL);
    vekAllocateImage(image, 1, 3);

    // With 1 as first argument and no debug setting made here, nothing may be written; with 0 the
    // dump is unconditional. Position 0 proves the first case, as ftell also counts buffered
    // output.
    tvekDumpImages3(1, image, "src", NULL, NULL, NULL, NULL);
    EXPECT_EQ(0L, ftell(listing));
    tvekDumpImages(0, image, "src", NULL, NULL, NULL, NULL, image, "dst");
    // A stream that was written must be flushed or repositioned before it is read.
    fflush(listing);
    rewind(listing);
    char buffer[256] = "";
    size_t n = fread(buffer, 1, sizeof buffer - 1, listing);
    buffer[n] = '\0';
    EXPECT_STREQ("src->imageData:\n  3   3   3   3 \ndst->imageData:\n  3   3   3   3 \n",
                 buffer);

    vekDeallocate(image, VEK_IMAGE_ALL);
    // Both globals go back before the file is closed, so tstListFile is not left pointing at a
    // closed stream.
    tstRerunFlag = 0;
    tstListFile = saved;
    fclose(listing);
}

// A 1u image is cut to one channel, even where ac=4 was given, and rc is lowered to nc when
// larger: rc=4 with nc=3 becomes 3, rc=2 stays. The result does not tell whether the text changed:
// "1u nc=3 plane" is edited and gives 0, "8u nc=3 rc=2 pixel" is kept and gives 1. A missing
// number after nc= leaves the text alone.
TEST_F(AlgoFixture, ImageDefinitionsFitTheirDepthAndOrder)
{
    struct Row {
        const char* in;
        int result;
        const char* out;
    } rows[] = {
        {"1u ac=4 pixel", 1, "1u nc=1 pixel"},
        {"8u nc=1 plane", 0, "8u nc=1 plane"},
        {"1u nc=3 plane", 0, "1u nc=1 plane"},
        {"8u nc=3 rc=4 pixel", 1, "8u nc=3 rc=3 pixel"},
        {"8u nc=3 rc=2 pixel", 1, "8u nc=3 rc=2 pixel"},
        {"8u pixel", 0, "8u pixel"},
        {"16s ac=4 nc=3", 1, "16s ac=4 nc=3"},
        {"1u nc=", 1, "1u nc="},
    };
    for (const Row& r : rows) {
        // The definition is edited in place, so the literal is copied to a writable buffer first.
        char text[64];
        strcpy(text, r.in);
        EXPECT_EQ(r.result, tvekFixImageDef(text)) << r.in;
        EXPECT_STREQ(r.out, text) << r.in;
    }
}

/* The settings are read once per run, so each case runs in a child. */
TEST(AlgoSettings, BatchRunShowsNothingWhateverWasAnswered)
{
    // Each check has its own return value, which becomes the child's exit code and tells which one
    // failed.
    ChildRun run = runInChild([] {
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
        tstSetKey('B', "");
        // The batch key overrides showMode=a, which must end as 0, while numErrors=4 is still
        // taken. The values checked after these two are not defined here and show the defaults.
        tstSetKey('D', "showMode=a;numErrors=4");
        tstApplyDefines();
        if (tvekReadAlgoSettings() != 1) return 10;
        if (tvekGetShowMode() != 0) return 11;
        if (tvekGetNumErrors() != 4) return 12;
        if (tvekGetRunReference() != 1) return 13;
        if (getShowObject() != 3 || getShowSideBySide() != 1) return 14;
        if (tvekGetAlgoTestFlag() != 1) return 15;
        return 0;
    });
    EXPECT_EQ(0, run.exitCode) << run.out;
}

TEST(AlgoSettings, AnswersAreKeptForTheRestOfTheRun)
{
    ChildRun run = runInChild([] {
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
        tstSetKey('D', "showMode=w;numErrors=2");
        tstApplyDefines();
        if (tvekReadAlgoSettings() != 1) return 10;
        if (tvekGetShowMode() != 2 || tvekGetNumErrors() != 2) return 11;
        tstEndDefines();
        // Overwrites both values, so the second read has to bring back 2 and 2 itself and cannot
        // pass by leaving them untouched.
        tvekSetShowMode(0);
        tvekSetNumErrors(99);
        /* No definitions and no console input now: only the kept values
           can give these. */
        if (tvekReadAlgoSettings() != 1) return 12;
        if (tvekGetShowMode() != 2 || tvekGetNumErrors() != 2) return 13;
        return 0;
    });
    EXPECT_EQ(0, run.exitCode) << run.out;
}

}  // namespace

}  // namespace heap_algo_test
