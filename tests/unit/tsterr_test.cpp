/* Error reports. */
#include "tstcore.h"
#include "vek.h"
#include "childrun.h"

#include <gtest/gtest.h>

#include <string>

namespace tsterr_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Ends the capture begun by CaptureStdout, so the two must come in pairs: gtest aborts on a second
// capture while one is open. The flush moves text that stdio still buffers into the redirected
// stream.
static std::string captured()
{
    fflush(stdout);
    return GetCapturedStdout();
}

// One tstError call with the exact text it must print. The code is both the argument and the
// expected return value.
struct ErrorCase {
    int code;
    const char* func;
    const char* context;
    const char* file;
    int line;
    const char* printed;
};

// gtest finds this by argument-dependent lookup; without it, the struct would be shown as raw
// bytes. Streaming a null char pointer is undefined, hence the substitutes.
void PrintTo(const ErrorCase& k, std::ostream* os)
{
    // A null word stands for a caller that gave none.
    *os << "code " << k.code << " func " << (k.func ? k.func : "null") << " context "
        << (k.context ? k.context : "null") << " file " << (k.file ? k.file : "null")
        << " line " << k.line;
}

class TstErrorTest : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(TstErrorTest, PrintsOneLine)
{
    const ErrorCase& c = GetParam();
    // Mode and status are globals that outlive a test, so the tests set them before relying on
    // them.
    tstErrMode = 1;
    tstErrStatus = 0;
    CaptureStdout();
    EXPECT_EQ(c.code, tstError(c.code, c.func, c.context, c.file, c.line));
    EXPECT_EQ(c.printed, captured());
}

INSTANTIATE_TEST_SUITE_P(
    Lines, TstErrorTest,
    ::testing::Values(
        ErrorCase{-104, "tstmAlloc", "", "a", 12,
                  "TST Error: Out of memory in tstmAlloc [a:12]: \n"},
        ErrorCase{-101, "f", nullptr, nullptr, 0, "\tcalled from f\n"},
        ErrorCase{-107, "g", nullptr, nullptr, 0, "TST Error: Unknown error code -107 in g\n"},
        ErrorCase{-108, "h", "ctx", "b.cpp", 3, "\tcalled from [b.cpp:3]:h(ctx)\n"},
        ErrorCase{-105, nullptr, "bad", nullptr, 0, "TST Error: Bad argument in <unknown>: bad\n"},
        ErrorCase{-110, "r", nullptr, "c", 0, "TST Error: No such file in r [c:0]\n"}));

TEST(TstError, StatusIsRecordedExceptForBacktrace)
{
    tstErrMode = 1;
    tstErrStatus = 0;
    CaptureStdout();
    // The backtrace code goes first, while the status is still 0; after -116 it could not show
    // that the status stays untouched.
    tstError(-101, "f", nullptr, nullptr, 0);
    EXPECT_EQ(0, tstErrStatus);
    tstError(-116, "f", nullptr, nullptr, 0);
    EXPECT_EQ(-116, tstErrStatus);
    captured();
}

TEST(TstError, SilentModeRecordsOnly)
{
    tstErrMode = 2;
    tstErrStatus = 0;
    CaptureStdout();
    EXPECT_EQ(-103, tstError(-103, "f", "c", "x", 1));
    EXPECT_EQ("", captured());
    EXPECT_EQ(-103, tstErrStatus);
    tstError(-101, "f", "c", "x", 1);
    EXPECT_EQ(-103, tstErrStatus);
    // Puts back the printing mode, since the silent one would last beyond this test.
    tstErrMode = 1;
}

TEST(TstError, ModeZeroEndsTheProgramWithOne)
{
    // Mode 0 ends the process inside tstError, so the call needs a child. The 5 is reached only if
    // tstError returns, and it differs from the expected 1.
    ChildRun run = runInChild([]() {
        tstErrMode = 0;
        tstError(-102, "f", nullptr, nullptr, 0);
        return 5;
    });
    EXPECT_EQ(1, run.exitCode);
    EXPECT_EQ("TST Error: Unknown error in f\nTST System:\nterminating the application",
              run.out);
}

TEST(TstErrorStr, Texts)
{
    EXPECT_STREQ("No Error", tstErrorStr(0));
    EXPECT_STREQ("Corrupted memory", tstErrorStr(-116));
    EXPECT_STREQ("No section [...] in file", tstErrorStr(-113));
    EXPECT_STREQ("Unknown status code 3", tstErrorStr(3));
    EXPECT_STREQ("Unknown error code -109", tstErrorStr(-109));
}

TEST(LibErrorHandler, ReportLayouts)
{
    int mode = vekGetErrMode();
    vekSetErrMode(VEK_ERRMODE_REPORT);
    CaptureStdout();
    EXPECT_EQ(-5, tstLibErrorHandler(-5, "vekAddS", "bad image", "add.cpp", 40));
    tstLibErrorHandler(-1, "vekAdd", nullptr, nullptr, 0);
    tstLibErrorHandler(-8, "vekAdd", "x", "f.c", 2);
    std::string out = captured();
    // The wording comes from the library itself, so only the layout around it is fixed here.
    std::string text = vekErrorStr(-5);
    EXPECT_EQ("VEK Error: " + text + " in function vekAddS [add.cpp:40]: bad image\n"
              "\tcalled from function vekAdd\n"
              "\tcalled from [f.c:2]:vekAdd(x)\n",
              out);
    // The name from the first call, vekAddS, has been replaced by that of the later ones.
    EXPECT_STREQ("vekAdd", lastErrorFuncName());
    vekSetErrMode(mode);
}

TEST(LibErrorHandler, SilentModePrintsNothing)
{
    int mode = vekGetErrMode();
    vekSetErrMode(VEK_ERRMODE_SILENT);
    CaptureStdout();
    EXPECT_EQ(-7, tstLibErrorHandler(-7, "vekLongFunctionNameThatIsLongerThanForty",
                                     nullptr, nullptr, 0));
    EXPECT_EQ("", captured());
    // The name is recorded even when nothing is printed. It has 40 characters and the stored copy
    // keeps the first 39.
    EXPECT_STREQ("vekLongFunctionNameThatIsLongerThanFort", lastErrorFuncName());
    vekSetErrMode(mode);
}

TEST(LibErrorHandler, ModeZeroEndsTheProgramWithOne)
{
    ChildRun run = runInChild([]() {
        vekSetErrMode(VEK_ERRMODE_LEAF);
        tstLibErrorHandler(-5, "vekAnd", nullptr, nullptr, 0);
        return 5;
    });
    EXPECT_EQ(1, run.exitCode);
    // Only the closing line is searched for, so the report printed before it may change freely.
    EXPECT_NE(std::string::npos, run.out.find("VEK: terminating the application\n"));
}

}  // namespace tsterr_test
