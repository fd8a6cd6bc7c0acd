// The library's error protocol: status, modes, handlers and their arguments.
#include <gtest/gtest.h>

#include <string>

#include "vek.h"

namespace vek_error {

namespace {

// Checks what a refused call leaves behind: the status it sets, the arguments its handler
// receives, the text it prints and whether the program goes on. Tests provoke a refusal with
// refusedCall or raise one through vekError, then read the outcome from the shared report record,
// from captured standard error or from a child's exit code. Handler, mode and status outlive a
// test, so the fixture resets them around each one; a test must install its own handler before the
// call it watches.
struct Report {
    int calls = 0;
    int status = 0;
    std::string func, context, file;
    int line = 0;
    int answer = 0;      // what the handler returns; 0 means "the status"
};

Report report;

// The callback's signature has no slot for caller data, so the arguments land in the global
// report. What it returns becomes the library's status: with answer 0 the incoming status passes
// through, with -42 the status ends as -42.
int recordingHandler(int status, const char* func, const char* context,
                     const char* file, int line)
{
    report.calls++;
    report.status = status;
    // Building a std::string from a null pointer is undefined, and a report may carry null texts,
    // so null is stored as an empty string.
    report.func = func ? func : "";
    report.context = context ? context : "";
    report.file = file ? file : "";
    report.line = line;
    return report.answer ? report.answer : status;
}

// Puts back the library's defaults around each test.
class ErrorProtocol : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A count or answer left from an earlier test would otherwise carry over, since report is
        // global.
        report = Report();
        vekSetErrStatus(0);
        vekSetErrMode(VEK_ERRMODE_REPORT);
    }
    void TearDown() override
    {
        vekRedirectError(nullptr);
        vekSetErrMode(VEK_ERRMODE_REPORT);
        vekSetErrStatus(0);
    }
};

// A call that the library must refuse with a bad argument.
void refusedCall() { vekSetROI(nullptr, 0, 0, 0, 1, 1); }

TEST_F(ErrorProtocol, DefaultsReportToStandardErrorWithoutEndingTheProgram)
{
    // Runs first in this file: nothing has been redirected yet.
    EXPECT_EQ(vekGetErrMode(), VEK_ERRMODE_REPORT);
    testing::internal::CaptureStderr();
    refusedCall();
    std::string text = testing::internal::GetCapturedStderr();
    EXPECT_EQ(vekGetErrStatus(), -5);
    EXPECT_NE(text.find("VEK Error: Bad argument in function vekSetROI"), std::string::npos) << text;
    // The match stops before the line number, so edits that move code within image.cpp do not
    // break it.
    EXPECT_NE(text.find("[image.cpp:"), std::string::npos) << text;
    // The previous handler is learnt only by installing another; TearDown then restores the
    // standard one.
    EXPECT_EQ(vekRedirectError(recordingHandler), &vekStdErrReport);
}

TEST_F(ErrorProtocol, HandlerGetsTheErrorAndItsResultBecomesTheStatus)
{
    vekRedirectError(recordingHandler);
    // A value other than the raised -5 tells what the handler was given (-5) from what it returned
    // (-42).
    report.answer = -42;
    refusedCall();
    EXPECT_EQ(report.calls, 1);
    EXPECT_EQ(report.status, -5);
    EXPECT_EQ(report.func, "vekSetROI");
    EXPECT_FALSE(report.context.empty());
    EXPECT_EQ(report.file, "image.cpp");
    EXPECT_GT(report.line, 0);
    EXPECT_EQ(vekGetErrStatus(), -42);
}

TEST_F(ErrorProtocol, RedirectReturnsThePreviousHandlerAndNullRestoresTheStandardOne)
{
    // Each call returns the handler that the call before it installed. The last line shows that
    // null put vekStdErrReport in place rather than storing a null pointer.
    EXPECT_EQ(vekRedirectError(recordingHandler), &vekStdErrReport);
    EXPECT_EQ(vekRedirectError(vekNulDevReport), &recordingHandler);
    EXPECT_EQ(vekRedirectError(nullptr), &vekNulDevReport);
    EXPECT_EQ(vekRedirectError(nullptr), &vekStdErrReport);
}

TEST_F(ErrorProtocol, CorrectCallsLeaveTheStatusAsTheyFoundIt)
{
    vekRedirectError(recordingHandler);
    // Starting from -77 rather than 0 exposes a call that clears the status on success as well as
    // one that sets an error.
    vekSetErrStatus(-77);
    VekROI* roi = vekCreateROI(0, 0, 0, 4, 4);
    VekImage* img = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "GRAY", "G", 0, 0, 4, 4, 4,
                                         nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(img, 1, 3);
    img->roi = roi;
    vekSet(img, 9);
    vekCopy(img, img);
    EXPECT_EQ(vekCheckImageHeader(img), 0);
    vekDeallocate(img, VEK_IMAGE_ALL);
    EXPECT_EQ(report.calls, 0);
    EXPECT_EQ(vekGetErrStatus(), -77);
}

TEST_F(ErrorProtocol, SilentModePrintsNothingAndStillSetsTheStatus)
{
    vekSetErrMode(VEK_ERRMODE_SILENT);
    // The standard handler is still installed here, so the empty output comes from the mode and
    // not from a handler that never prints.
    testing::internal::CaptureStderr();
    refusedCall();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(vekGetErrStatus(), -5);

    // The handler is still asked in mode 2; it decides to stay silent.
    vekRedirectError(recordingHandler);
    refusedCall();
    EXPECT_EQ(report.calls, 1);
}

TEST_F(ErrorProtocol, ModeZeroEndsTheProgramWithExitCodeOne)
{
    // EXPECT_EXIT runs its block in a child process, so the mode and handler set there never reach
    // this one. The pattern is matched against the child's standard error; the empty one below
    // accepts the silence of vekNulDevReport.
    EXPECT_EXIT({ vekSetErrMode(VEK_ERRMODE_LEAF); refusedCall(); },
                ::testing::ExitedWithCode(1), "VEK Error: Bad argument");
    // Also when the caller's handler returns instead of ending the program.
    EXPECT_EXIT({ vekRedirectError(vekNulDevReport); vekSetErrMode(VEK_ERRMODE_LEAF);
                  refusedCall(); },
                ::testing::ExitedWithCode(1), "");
}

// A mode past either end of 0 .. 2.
TEST_F(ErrorProtocol, ABadModeIsRefusedAndTheModeStays)
{
    vekRedirectError(recordingHandler);
    // Silent is not the fixture's mode, so a refusal that fell back to the default would show.
    vekSetErrMode(VEK_ERRMODE_SILENT);
    for (int mode : {3, -1}) {
        // Cleared for each mode, or the second pass could succeed on what the first one recorded.
        report = Report();
        vekSetErrStatus(0);
        vekSetErrMode(mode);
        EXPECT_EQ(vekGetErrMode(), VEK_ERRMODE_SILENT) << mode;
        EXPECT_EQ(vekGetErrStatus(), -5) << mode;
        EXPECT_EQ(report.func, "vekSetErrMode") << mode;
    }
}

TEST_F(ErrorProtocol, VekErrorRaisesThroughTheHandler)
{
    vekRedirectError(recordingHandler);
    EXPECT_EQ(vekError(-5, "cbFuncPixel", "src->nChannels != dst->nChannels", "cb.c", 12), -5);
    EXPECT_EQ(report.func, "cbFuncPixel");
    EXPECT_EQ(report.context, "src->nChannels != dst->nChannels");
    EXPECT_EQ(report.file, "cb.c");
    EXPECT_EQ(report.line, 12);
    EXPECT_EQ(vekGetErrStatus(), -5);
}

TEST_F(ErrorProtocol, BacktraceEntriesReachTheHandlerButKeepTheStatus)
{
    // A real error comes first, so a trace entry that overwrote it with -1 or -8 would be noticed.
    vekSetErrStatus(-5);
    for (int trace : {-1, -8}) {
        testing::internal::CaptureStderr();
        vekError(trace, "outer", nullptr, nullptr, 0);
        std::string text = testing::internal::GetCapturedStderr();
        // With null context and file, the line has neither the context nor the bracketed file and
        // line of a full report.
        EXPECT_EQ(text, "\tcalled from outer\n");
        EXPECT_EQ(vekGetErrStatus(), -5);
    }
    // Not even mode 0 ends the program on a trace entry.
    vekSetErrMode(VEK_ERRMODE_LEAF);
    vekRedirectError(vekNulDevReport);
    // Called in the test process itself, not a child: reaching the next line is the proof that the
    // program was not ended.
    vekError(-1, "outer", nullptr, nullptr, 0);
    EXPECT_EQ(vekGetErrMode(), VEK_ERRMODE_LEAF);
}

TEST_F(ErrorProtocol, StandardHandlersReturnTheStatus)
{
    struct Case { VekErrorCallBack handler; bool prints; };
    const Case cases[] = {
        {vekNulDevReport, false}, {vekStdErrReport, true}, {vekGuiBoxReport, true}};
    for (const Case& c : cases) {
        testing::internal::CaptureStderr();
        // The handlers are called directly, so their return value is checked apart from what the
        // library does with it.
        EXPECT_EQ(c.handler(-4, "f", "ctx", "a.c", 3), -4);
        std::string text = testing::internal::GetCapturedStderr();
        EXPECT_EQ(!text.empty(), c.prints) << text;
        if (c.prints) {
            EXPECT_EQ(text, "VEK Error: Insufficient memory in function f, ctx [a.c:3]\n");
        }
    }
}

TEST_F(ErrorProtocol, ErrorTexts)
{
    struct Case { int status; const char* text; };
    // Codes 0 to -8 have their own texts; a negative code outside them, such as -1000, and a
    // positive one, such as 3, get different fallbacks.
    const Case cases[] = {
        {0, "No Error"}, {-1, "Backtrace"}, {-2, "Unspecified error"}, {-3, "Internal error"},
        {-4, "Insufficient memory"}, {-5, "Bad argument"}, {-6, "Unsupported function"},
        {-7, "Tile callback failed"}, {-8, "Autotrace call"}, {-1000, "Unknown error"},
        {3, "Unknown status"}};
    for (const Case& c : cases) EXPECT_STREQ(vekErrorStr(c.status), c.text) << c.status;
}

TEST(Version, RecordNamesTheLibraryFile)
{
    const VekLibVersion* v = vekGetLibVersion();
    ASSERT_NE(v, nullptr);
    // Equal addresses show that both calls hand out one record, not a new one each time.
    EXPECT_EQ(v, vekGetLibVersion());
    EXPECT_STREQ(v->Name, "libvek.so");
    for (const char* text : {v->Version, v->InternalVersion, v->BuildDate, v->CallConv}) {
        // EXPECT_STRNE counts a null pointer as different from an empty string, so null needs its
        // own check first.
        ASSERT_NE(text, nullptr);
        EXPECT_STRNE(text, "");
    }
}

} // namespace

}  // namespace vek_error
