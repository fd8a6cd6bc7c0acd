// The user-process tests against scalar addition over a library that
// refuses every user-process call: a refused call is a failure, in each of
// the three tests. The refusing functions below stand in for the library's
// in this test program only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "childrun.h"
#include "tstcore.h"
#include "tstreg.h"
#include "vek.h"

namespace user_refused_test {

extern "C" {
void vekUserProcess(const VekImage*, VekImage*, VekUserFunc)
{
    vekError(-5, "vekUserProcess", "refused", __FILE__, __LINE__);
}
void vekUserProcessFP(const VekImage*, VekImage*, VekUserFuncFP)
{
    vekError(-5, "vekUserProcessFP", "refused", __FILE__, __LINE__);
}
void vekUserProcessPixel(const VekImage*, VekImage*, VekUserFuncPixel)
{
    vekError(-5, "vekUserProcessPixel", "refused", __FILE__, __LINE__);
}
}

namespace {

struct RefusedCase {
    const char* body;
    const char* line;  // the error line of the first refused call
};

void PrintTo(const RefusedCase& k, std::ostream* os)
{
    *os << k.body;
}

class Refused : public ::testing::TestWithParam<RefusedCase> {};

TEST_P(Refused, TheTestFailsAtTheFirstRefusedCall)
{
    const RefusedCase& c = GetParam();
    ChildRun run = runInChild([&]() {
        tstRegCbauser();
        return callMain(tstMain, {"./vektest", "-B", "", "-m", "-T", c.body});
    });
    EXPECT_EQ(1, run.exitCode);  // tstMain: a body yielded FAIL
    EXPECT_EQ(1, countOf(run.out, "║<R>esult    : "));
    EXPECT_EQ(1, countOf(run.out, "FAIL ║\n")) << run.out.substr(0, 2000);
    EXPECT_EQ(1, countOf(run.out, c.line));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Refused,
    ::testing::Values(RefusedCase{"tUser", "\nErrStatus=-5 vekUserProcess\n"},
                      RefusedCase{"tUserFP", "\nErrStatus=-5 vekUserProcessFP\n"},
                      RefusedCase{"tUserPixel", "\nErrStatus=-5 vekUserProcessPixel\n"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) {
        return std::string(info.param.body);
    });

}  // namespace

}  // namespace user_refused_test
