/* Registration, the run loop, navigation and
   processor exceptions in test bodies. Every run is a forked child: the
   driver installs signal handlers and may end its process. */
#include "tstcore.h"
#include "tstclock.h"
#include "tstread.h"
#include "vek.h"
#include "childrun.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "plexc.h"

namespace tstdriver_test {

// Runs the driver over small bodies in a forked child and judges it by the captured output and the
// exit code; a few checks of registration and exception names stay in the test process. The child
// registers its bodies first and then calls tstMain, which walks the list and prints the boxes
// that the helpers here pick apart. Counters, registrations and signal handlers changed in the
// child vanish with it, so each run starts from the same state. Parameters reach the plain
// registration functions through static pointers set before the fork.
static const std::vector<std::string> batch = {"./vektest", "-B", "", "-m"};

// Works on a copy, so batch stays as it is. The extra options come last, and a case that brings
// its own -B relies on the later one taking effect.
static std::vector<std::string> withArgs(std::vector<std::string> more)
{
    std::vector<std::string> args = batch;
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Registration takes place after the fork, so the parent's test list stays empty. The value of
// tstMain is printed as a line because the child itself returns 0; a nonzero exit code therefore
// means that the run ended before tstMain returned.
static ChildRun runTests(void (*registerBodies)(), std::vector<std::string> more = {},
                         const std::string& input = "")
{
    std::vector<std::string> args = withArgs(more);
    return runInChild(
        [&]() {
            registerBodies();
            printf("tstMain=%d\n", callMain(tstMain, args));
            return 0;
        },
        input);
}

/* The result words of the result boxes, in order. */
static std::vector<std::string> resultWords(const std::string& out)
{
    std::vector<std::string> words;
    const std::string lead = "║<R>esult    : ";
    for (size_t at = out.find(lead); at != std::string::npos; at = out.find(lead, at + 1)) {
        size_t end = out.find(" ║\n", at);
        // The word fills the seven columns before the right wall. It is trimmed on both sides
        // because names stand at the right of the field and unknown codes at the left; a blank
        // field gives "".
        std::string word = out.substr(end - 7, 7);
        size_t first = word.find_first_not_of(' ');
        size_t last = word.find_last_not_of(' ');
        words.push_back(first == std::string::npos ? "" : word.substr(first, last - first + 1));
    }
    return words;
}

// The index counts result boxes from 0, and the result is "" when there are fewer.
static std::string resultLineOf(const std::string& out, int index)
{
    const std::string lead = "║<R>esult    : ";
    size_t at = out.find(lead);
    for (int i = 0; i < index && at != std::string::npos; i++) at = out.find(lead, at + 1);
    if (at == std::string::npos) return "";
    return out.substr(at, out.find('\n', at) - at);
}

/* ---- Registration ---- */

static int selfRegistering()
{
    // Before the run the call registers the body and returns 0, so the body leaves here. During
    // the run it registers nothing and returns the run flag, which lets the body go on to its
    // work.
    if (!tstRegisterTest("vekAdd", "Self", "Algorithm", selfRegistering,
                         "selfRegistering", __FILE__, __LINE__))
        return TST_UNDEF;
    tstPrintf("SELF RAN\n");
    return TST_OK;
}

static int withArgument(intptr_t arg)
{
    tstPrintf("ARG %ld\n", (long)arg);
    return TST_OK;
}

TEST(Registration, SelfRegisteringBodyAppendsOnceThenRuns)
{
    ChildRun run = runInChild([]() {
        // This direct call is the registering one, so the count must be 1 afterwards. The second
        // call comes from the driver, and only that one may print SELF RAN.
        selfRegistering();
        int count = 0;
        for (TstTest* t = tstTestList; t; t = t->next) count++;
        printf("count=%d result=%d spare=%d arg=%ld withArg=%d\n", count,
               tstTestList->result, tstTestList->spare, (long)tstTestList->bodyArg,
               tstTestList->callWithArg);
        return callMain(tstMain, batch);
    });
    EXPECT_NE(std::string::npos, run.out.find("count=1 result=-1 spare=0 arg=0 withArg=0\n"));
    EXPECT_EQ(1, countOf(run.out, "SELF RAN\n"));
    EXPECT_EQ(std::vector<std::string>{"OK"}, resultWords(run.out));
}

TEST(Registration, AfterTheRunStartsNothingIsAppended)
{
    // This case runs in the test process itself. The flag is set back at the end, since children
    // forked later inherit it and would refuse to register their tests.
    tstRunFlag = TW_RUN;
    EXPECT_EQ(TW_RUN, tstRegisterTest("f", "t", "c", nullptr, "b", "s", 1));
    EXPECT_EQ(nullptr, tstTestList);
    tstRunFlag = 0;
}

static void registerTwiceWithArgs()
{
    // The step through void (*)(void) is the form GCC accepts for a cast between unlike function
    // types without a warning. The driver must call the body back with its integer argument,
    // because the real function takes one.
    TstBody body = (TstBody)(void (*)(void))withArgument;
    tstRegisterTestArg("vekAbs", "Arg", "Algorithm", body, 42, "withArgument(42)",
                       __FILE__, __LINE__, 1);
    tstRegisterTestArg("vekAbs", "Arg", "Algorithm", body, 42, "withArgument(42)",
                       __FILE__, __LINE__, 1);
}

TEST(Registration, TwiceRegisteredRunsTwiceWithItsArgument)
{
    ChildRun run = runTests(registerTwiceWithArgs);
    // Equal registrations are not merged: both entries stay in the list, and each passes 42 to the
    // body.
    EXPECT_EQ(2, countOf(run.out, "ARG 42\n"));
    EXPECT_EQ((std::vector<std::string>{"OK", "OK"}), resultWords(run.out));
}

/* ---- Results and boxes ---- */

static int okBody() { return tstSetResult(TST_OK, "fine"); }
static int failBody()
{
    // Text written with TW_SUM becomes a message, so this line is later expected between the walls
    // of the result box.
    tstWrite(TW_RUN | TW_CON | TW_SUM, "detail %d\n", 1);
    return tstSetResult(TST_FAIL, "broken");
}
static int warnBody() { return tstSetResult(TST_WARNING, "careful"); }
static int undefBody() { return TST_UNDEF; }
static int sevenBody() { return 7; }

// One test for each kind of outcome. The undefined one gets a header box but no result box, so the
// counts below are five headers and four results.
static void registerResults()
{
    tstRegisterTest("vekA", "ok", "Algorithm", okBody, "okBody", "../src/x/a.cpp", 1);
    tstRegisterTest("vekB", "fail", "Algorithm", failBody, "failBody", "../src/x/a.cpp", 2);
    tstRegisterTest("vekC", "warn", "Algorithm", warnBody, "warnBody", "../src/x/a.cpp", 3);
    tstRegisterTest("vekD", "undef", "Algorithm", undefBody, "undefBody", "../src/x/a.cpp", 4);
    tstRegisterTest("vekE", "seven", "Algorithm", sevenBody, "sevenBody", "../src/x/a.cpp", 5);
}

TEST(RunLoop, ResultsBoxesAndClosingLines)
{
    ChildRun run = runTests(registerResults);
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ((std::vector<std::string>{"OK", "FAIL", "WARNING", "7"}), resultWords(run.out));
    EXPECT_NE(std::string::npos, resultLineOf(run.out, 0).find(": fine  "));
    EXPECT_NE(std::string::npos, resultLineOf(run.out, 1).find(": broken  "));
    // "detail 1" takes 8 columns and the 69 blanks fill the box up to its 77.
    EXPECT_NE(std::string::npos, run.out.find("║detail 1" + std::string(69, ' ') + "║\n"));
    EXPECT_EQ(5, countOf(run.out, "┌─"));
    EXPECT_EQ(4, countOf(run.out, "╔═"));
    EXPECT_EQ(5, countOf(run.out, "\n-Next test.\n\n"));
    EXPECT_EQ(5, countOf(run.out, "FP contrl = {Near53InvalidDenormalOverflowUnderflowInexact}\n"));
    EXPECT_NE(std::string::npos, run.out.find("--- Testing "));
    // tstMain returns 1 here because a test failed; the warning alone would not be told apart from
    // it in this run.
    EXPECT_NE(std::string::npos, run.out.find("\n-End testing.\n\ntstMain=1\n"));
    /* the undefined result: header box, no result box, the next test */
    size_t undef = run.out.find("<f>unction  : vekD");
    size_t next = run.out.find("<f>unction  : vekE");
    ASSERT_NE(std::string::npos, undef);
    // The text between the headers of vekD and vekE is all that belongs to the undefined test, so
    // a result box found there would be its own.
    EXPECT_EQ(std::string::npos, run.out.substr(undef, next - undef).find("╔"));
}

TEST(RunLoop, MainReturnsZeroWithoutFailures)
{
    ChildRun run = runTests([]() {
        tstRegisterTest("vekA", "ok", "Algorithm", okBody, "okBody", "a", 1);
    });
    EXPECT_NE(std::string::npos, run.out.find("tstMain=0\n"));
}

TEST(RunLoop, BannerAndBoxesInTheSumFile)
{
    std::string dir = makeTempDir();
    std::string sum = dir + "/run.sum";
    std::string lst = dir + "/run.lst";
    // With both files given, the output is divided: result boxes go to the summary file and header
    // boxes to the listing, without overlap.
    ChildRun run = runTests(registerResults, {"-s", sum, "-l", lst});
    std::string summed = readFile(sum);
    std::string listed = readFile(lst);
    EXPECT_EQ(0u, summed.find("--- Testing "));
    EXPECT_EQ(4, countOf(summed, "╔═"));
    EXPECT_EQ(0, countOf(summed, "┌─"));
    EXPECT_EQ(5, countOf(listed, "┌─"));
    EXPECT_EQ(0, countOf(listed, "╔═"));
    EXPECT_NE(std::string::npos, listed.find("-End testing."));
}

TEST(RunLoop, ResultFilterOptionKeepsOnlyFailures)
{
    ChildRun run = runTests(registerResults, {"-R", "FAIL"});
    EXPECT_EQ(std::vector<std::string>{"FAIL"}, resultWords(run.out));
    // The filter hides result boxes but does not skip tests, so all five headers still appear.
    EXPECT_EQ(5, countOf(run.out, "┌─"));
}

static int loopCount = 0;
static int countingBody()
{
    loopCount++;
    tstPrintf("PASS %d\n", loopCount);
    // The second of three passes fails and the last succeeds, which separates the two rules
    // checked below: the box shows the last result, while the return value of tstMain remembers
    // the failure.
    return loopCount == 2 ? TST_FAIL : TST_OK;
}

TEST(RunLoop, LoopOptionCallsTheBodyEachTime)
{
    ChildRun run = runTests(
        []() { tstRegisterTest("vekA", "loop", "Algorithm", countingBody, "countingBody", "a", 1); },
        {"-L", "3"});
    EXPECT_NE(std::string::npos, run.out.find("PASS 1\n"));
    EXPECT_NE(std::string::npos, run.out.find("PASS 3\n"));
    // The status line is printed once per pass, so three passes give three lines.
    EXPECT_EQ(3, countOf(run.out, "FP status = "));
    /* the result is that of the last pass; a failed pass still counts */
    EXPECT_EQ(std::vector<std::string>{"OK"}, resultWords(run.out));
    EXPECT_NE(std::string::npos, run.out.find("tstMain=1\n"));
}

static int setupBody()
{
    tstPrintf("SECTION %s ERRMODE %d RAND %d\n", tstSectionName, tstErrMode,
              tstCurrentTest == tstTestList);
    // Leaves a changed error mode behind. The second registered test must print 1 again, which
    // shows that the driver resets it for each test.
    tstErrMode = 2;
    return TST_OK;
}

TEST(RunLoop, SetupMakesTheSectionNameAndResetsTheErrorState)
{
    ChildRun run = runTests([]() {
        tstRegisterTest("vekF", "setup", "Demo", setupBody, "setupBody", "a", 1);
        tstRegisterTest("vekG", "setup", "Demo", setupBody, "setupBody", "a", 1);
    });
    // RAND tells whether the running test is the first in the list, so it is 1 for vekF and 0 for
    // vekG.
    EXPECT_NE(std::string::npos, run.out.find("SECTION vekF.Demo.setupBody ERRMODE 1 RAND 1\n"));
    EXPECT_NE(std::string::npos, run.out.find("SECTION vekG.Demo.setupBody ERRMODE 1 RAND 0\n"));
}

/* ---- Navigation ---- */

static int calls[4];

// Asks for the move only during the first calls, up to times; a body that asked on each call would
// keep a retry or a step back going forever. With times 0 it never navigates. The request is left
// in tstNavStatus for the driver to act on after the body returns.
static int navigates(int index, int status, int times)
{
    calls[index]++;
    tstPrintf("BODY %d\n", index);
    if (calls[index] <= times) tstNavStatus = status;
    return TST_OK;
}

static int nav0Retry() { return navigates(0, TST_NAV_RETRY, 1); }
static int nav1Previous() { return navigates(1, TST_NAV_PREVIOUS, 1); }
static int nav0Plain() { return navigates(0, 0, 0); }
static int nav2Top() { return navigates(2, TST_NAV_TOP, 1); }
static int nav1Cancel() { return navigates(1, TST_NAV_CANCEL, 1); }
static int nav1Next() { return navigates(1, TST_NAV_NEXT, 1); }
static int nav2Plain() { return navigates(2, 0, 0); }
static int nav0Previous() { return navigates(0, TST_NAV_PREVIOUS, 1); }

// Reads the one character after each "BODY ", so it works for indexes of a single digit. The
// search resumes at that digit.
static std::string bodyOrder(const std::string& out)
{
    std::string order;
    for (size_t at = out.find("BODY "); at != std::string::npos; at = out.find("BODY ", at + 5))
        order += out[at + 5];
    return order;
}

// The order is the string of body indexes as they ran, and the line is the driver's message,
// expected exactly once.
struct NavCase {
    const char* name;
    TstBody bodies[3];
    const char* order;
    const char* line;
};

void PrintTo(const NavCase& k, std::ostream* os)
{
    *os << k.name;
}

class NavigationTest : public ::testing::TestWithParam<NavCase> {};

// Registration takes a plain function pointer, so its lambda cannot capture the parameter. The
// pointer is set before the fork, and the child finds it in its copy of the memory.
static const NavCase* currentNav;

TEST_P(NavigationTest, MovesTheWalk)
{
    currentNav = &GetParam();
    ChildRun run = runTests([]() {
        for (int i = 0; i < 3; i++)
            tstRegisterTest("vekN", "nav", "Algorithm", currentNav->bodies[i], "nav", "a", i);
    });
    EXPECT_EQ(GetParam().order, bodyOrder(run.out));
    EXPECT_EQ(1, countOf(run.out, GetParam().line)) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("-End testing."));
}

// In "previous", body 1 steps back once, so 0 and 1 run again before 2: 01012. Stepping back from
// the first test stays there and gives 0012. "top" repeats the whole list from body 2, and
// "cancel" stops after body 1.
INSTANTIATE_TEST_SUITE_P(
    Commands, NavigationTest,
    ::testing::Values(
        NavCase{"retry", {nav0Retry, nav1Next, nav2Plain}, "0012", "\n-Retrying test...\n\n"},
        NavCase{"previous", {nav0Plain, nav1Previous, nav2Plain}, "01012", "\n-Previous test...\n\n"},
        NavCase{"previousOfFirst", {nav0Previous, nav1Next, nav2Plain}, "0012", "\n-Previous test...\n\n"},
        NavCase{"next", {nav0Plain, nav1Next, nav2Plain}, "012", "╝\n-Next test.\n\n"},
        NavCase{"top", {nav0Plain, nav1Next, nav2Top}, "012012", "\n-Top of list\n\n"},
        NavCase{"cancel", {nav0Plain, nav1Cancel, nav2Plain}, "01", "\n-Cancel all tests.\n\n"}),
    [](const ::testing::TestParamInfo<NavCase>& info) { return std::string(info.param.name); });

static int navInFirstPass()
{
    calls[3]++;
    tstPrintf("BODY 3\n");
    // Navigates in the first of three passes. The remaining two must not call the body or print
    // the control word again, so one BODY line and one FP line are expected.
    if (calls[3] == 1) tstNavStatus = TST_NAV_NEXT;
    return TST_OK;
}

TEST(Navigation, LaterPassesCallNothingAndNavigationActsOnce)
{
    ChildRun run = runTests(
        []() { tstRegisterTest("vekN", "nav", "Algorithm", navInFirstPass, "navInFirstPass", "a", 1); },
        {"-L", "3"});
    EXPECT_EQ("3", bodyOrder(run.out));
    EXPECT_EQ(1, countOf(run.out, "-Next test."));
    EXPECT_EQ(1, countOf(run.out, "FP contrl"));
}

/* An unattended answer (the batch string or a definition) navigates once
   per test; the next time the read gives up as with "!e". A person at the
   console keeps every navigation. */
static int readingCalls = 0;
static int readingBody()
{
    readingCalls++;
    tstPrintf("READING %d\n", readingCalls);
    int n = 0;
    // A read answered by a navigation command returns zero, and the body has to leave at once
    // without a result so that the driver can act on the command.
    if (!tstReadInt(&n, "&n", "1", "a number")) return TST_UNDEF;
    return TST_OK;
}

// The reading test comes first, so going back, to the top or retrying all lead to the same test.
static void registerReading()
{
    tstRegisterTest("vekR", "read", "Algorithm", readingBody, "readingBody", "a", 1);
    tstRegisterTest("vekS", "next", "Algorithm", okBody, "okBody", "a", 2);
}

struct UnattendedCase {
    const char* name;
    std::vector<std::string> args;
    // Counts entries into the body, including the one in which the read gives up.
    int bodyCalls;
    int warnings;  /* a definition answers the second test's setup too */
};

void PrintTo(const UnattendedCase& k, std::ostream* os)
{
    *os << k.name << " bodyCalls " << k.bodyCalls << " warnings " << k.warnings;
}

class UnattendedNavigation : public ::testing::TestWithParam<UnattendedCase> {};

TEST_P(UnattendedNavigation, EndsWithOneWarning)
{
    ChildRun run = runTests(registerReading, GetParam().args);
    EXPECT_EQ(GetParam().warnings,
              countOf(run.out, "would bring the run back to this test again;"
                               " giving up as with \"!e\"\n"))
        << run.out.substr(0, 3000);
    EXPECT_EQ(GetParam().bodyCalls, countOf(run.out, "READING "));
    EXPECT_NE(std::string::npos, run.out.find("-End testing."));
}

// With "!r" in the batch string, the first read navigates and the second gives up, which makes two
// body calls and one warning. A definition of "!r" already answers the question in each test's
// setup, so the body is never called and both tests warn.
INSTANTIATE_TEST_SUITE_P(
    Answers, UnattendedNavigation,
    ::testing::Values(UnattendedCase{"batchRetry", {"-B", "!r"}, 2, 1},
                      UnattendedCase{"batchPrevious", {"-B", "!p"}, 2, 1},
                      UnattendedCase{"batchTop", {"-B", "!t"}, 2, 1},
                      UnattendedCase{"batchAfterAValue", {"-B", "3;!r"}, 2, 1},
                      UnattendedCase{"definedRetry", {"-D", "!r"}, 0, 2}),
    [](const ::testing::TestParamInfo<UnattendedCase>& info) {
        return std::string(info.param.name);
    });

TEST(Navigation, ThePersonAtTheConsoleRetriesAsOftenAsAsked)
{
    ChildRun run = runInChild(
        []() {
            registerReading();
            // The batch arguments are left out, so the answers come from the input text. Three
            // retries and then a 5 enter the body four times, without any warning.
            callMain(tstMain, {"./vektest", "-m"});
            return 0;
        },
        "!r\n!r\n!r\n5\n");
    EXPECT_EQ(4, countOf(run.out, "READING "));
    EXPECT_EQ(3, countOf(run.out, "-Retrying test..."));
    EXPECT_EQ(std::string::npos, run.out.find("?-w-TST-"));
}

/* ---- Processor exceptions ---- */

static int nullRead()
{
    // The inner volatile forces the load, and the outer one keeps the compiler from knowing that
    // the pointer is null and removing the read as undefined behavior.
    volatile int* volatile pointer = nullptr;
    return *pointer;
}

static int intDivide()
{
    // Volatile operands keep the compiler from working out the division itself, so the processor
    // raises the fault at run time.
    volatile int one = 1, zero = 0;
    return one / zero;
}

static int floatDivide()
{
    // Zero divide is masked by default, and the quotient would then be infinity and the body would
    // return OK. The reset unmasks it, so the division traps instead.
    tstFpReset();
    volatile float one = 1.0f, zero = 0.0f;
    volatile float quotient = one / zero;
    return quotient > 0 ? TST_OK : TST_FAIL;
}

// Uses up the stack with frames of at least 512 bytes. The volatile writes keep the array, and the
// addition after the call keeps the recursion from being turned into a loop. The depth limit gives
// the function an end on paper; reaching it would take 2^30 frames, or 512 GiB of stack.
__attribute__((noinline)) static int recurse(int depth)
{
    volatile char frame[512];
    if (depth > (1 << 30)) return 0;
    frame[0] = (char)depth;
    frame[511] = (char)depth;
    return recurse(depth + 1) + frame[0] + frame[511];
}

static int stackOverflow()
{
    return recurse(0);
}

// There is no return statement because control leaves through the raised exception and does not
// come back here.
static int raisesNoMemory()
{
    tstRaiseException(TST_EXC_NOMEM);
}

static int raisesNullPointer()
{
    tstRaiseException(TST_EXC_NULLPTR);
}

// For a type derived from std::exception the driver adds the text of what() to the message; the
// int thrown by the next body has no text, so its message is just "C++ exception".
static int throwsStd()
{
    throw std::runtime_error("boom");
}

static int throwsInt()
{
    throw 42;
}

// Its output proves that the walk went on after the fault in the test before it.
static int nextRuns()
{
    tstPrintf("NEXT RAN\n");
    return TST_OK;
}

struct ExceptionCase {
    const char* name;
    TstBody body;
    const char* message;
};

void PrintTo(const ExceptionCase& k, std::ostream* os)
{
    *os << k.name;
}

class ExceptionTest : public ::testing::TestWithParam<ExceptionCase> {};

// Carries the parameter into a registration lambda without captures, so it must be set before the
// run forks.
static const ExceptionCase* currentException;

TEST_P(ExceptionTest, FailsWithTheNameAndTheNextTestRuns)
{
    currentException = &GetParam();
    ChildRun run = runTests([]() {
        // The driver's report names the body by this registered string, not by the C++ function
        // behind it.
        tstRegisterTest("vekX", "exc", "Algorithm", currentException->body, "faultyBody", "a", 1);
        tstRegisterTest("vekY", "next", "Algorithm", nextRuns, "nextRuns", "a", 2);
    });
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ((std::vector<std::string>{"FAIL", "OK"}), resultWords(run.out));
    std::string message = GetParam().message;
    EXPECT_NE(std::string::npos,
              resultLineOf(run.out, 0).find(": " + message + "  "));
    EXPECT_NE(std::string::npos,
              run.out.find("\n Error Inside.\n There was the exception \"" + message +
                           "\"\n in the function \"faultyBody\"\n"
                           " Note that x87 has been cleared to continue the execution\n"
                           " and SSX device as well\n"));
    // Flags raised by the fault are cleared before the status is printed, so even the float
    // division ends with Ok.
    EXPECT_NE(std::string::npos, run.out.find("FP status = {Ok}"));
    EXPECT_NE(std::string::npos, run.out.find("NEXT RAN\n"));
    EXPECT_NE(std::string::npos, run.out.find("tstMain=1\n"));
}

INSTANTIATE_TEST_SUITE_P(
    Bodies, ExceptionTest,
    ::testing::Values(ExceptionCase{"nullRead", nullRead, "Access violation"},
                      ExceptionCase{"intDivide", intDivide, "Integer divide by zero"},
                      ExceptionCase{"floatDivide", floatDivide, "Float divide by zero"},
                      ExceptionCase{"stackOverflow", stackOverflow, "Stack overflow"},
                      ExceptionCase{"noMemory", raisesNoMemory, "No memory to perform test"},
                      ExceptionCase{"nullPointer", raisesNullPointer,
                                    "Argument is a null pointer"},
                      ExceptionCase{"cppStd", throwsStd, "C++ exception: boom"},
                      ExceptionCase{"cppInt", throwsInt, "C++ exception"}),
    [](const ::testing::TestParamInfo<ExceptionCase>& info) {
        return std::string(info.param.name);
    });

static int raisesUnnamed()
{
    tstPrintf("BEFORE\n");
    // This code is one past the last named one, 0xE0000004. An exception without a name is not
    // turned into a failed test; it ends the program.
    tstRaiseException(0xE0000005u);
}

TEST(Exceptions, UnnamedExceptionEndsTheProgramWithThirteen)
{
    ChildRun run = runTests([]() {
        tstRegisterTest("vekX", "exc", "Algorithm", raisesUnnamed, "raisesUnnamed", "a", 1);
        tstRegisterTest("vekY", "next", "Algorithm", nextRuns, "nextRuns", "a", 2);
    });
    EXPECT_EQ(13, run.exitCode);
    // What the body printed before the raise must still reach the output although the process ends
    // early.
    EXPECT_NE(std::string::npos, run.out.find("BEFORE\n"));
    EXPECT_EQ(std::string::npos, run.out.find("NEXT RAN"));
    EXPECT_EQ(std::string::npos, run.out.find("tstMain="));
}

static int faultingFilter(int)
{
    volatile int* volatile pointer = nullptr;
    return *pointer;
}

// The body itself ends well. The fault comes later, when the driver calls the filter for the
// result, outside the guard around the body, so it ends the program instead of failing the test.
static int setsAFaultingFilter()
{
    tstSetResultFilter(faultingFilter);
    return TST_OK;
}

TEST(Exceptions, ExceptionOutsideTheBodyEndsTheProgramWithThirteen)
{
    ChildRun run = runTests([]() {
        tstRegisterTest("vekX", "exc", "Algorithm", setsAFaultingFilter, "f", "a", 1);
        tstRegisterTest("vekY", "next", "Algorithm", nextRuns, "nextRuns", "a", 2);
    });
    EXPECT_EQ(13, run.exitCode);
    EXPECT_EQ(std::string::npos, run.out.find("NEXT RAN"));
}

static void readsNull(void*)
{
    volatile int* volatile pointer = nullptr;
    (void)*pointer;
}

static void raisesUnnamedIn(void*)
{
    tstRaiseException(0xE0000009u);
}

TEST(Exceptions, GuardedCallOfTestCodeGivesTheCodeAndName)
{
#ifdef VEKTEST_SANITIZED
    GTEST_SKIP() << "the sanitizer reports the null read made on purpose in the child's output";
#endif
    ChildRun run = runInChild([]() {
        unsigned code = tstGuardedCall(readsNull, nullptr);
        printf("code=%X name=%s\n", code, excGetText());
        // The text stays until it is cleared. Without this call, the next line could show the old
        // name for a call that raised nothing.
        excClearText();
        auto inside = [] { printf("inside\n"); };
        // A call that ends normally gives code 0 and leaves no exception text.
        code = tstGuarded(inside);
        printf("code=%u name=%s\n", code, excGetText() ? excGetText() : "none");
        code = tstGuarded([] { tstRaiseException(TST_EXC_BADARG); });
        printf("code=%X name=%s\n", code, excGetText());
        // The next call ends the process, and text still in the stdio buffer might be lost with
        // it.
        fflush(stdout);
        // A code without a name is not handed back to the caller: the child exits with 13 and the
        // line after this call must not appear.
        tstGuardedCall(raisesUnnamedIn, nullptr);
        printf("not reached\n");
        return 0;
    });
    EXPECT_EQ("code=C0000005 name=Access violation\n"
              "inside\ncode=0 name=none\n"
              "code=E0000001 name=Bad value of argument\n",
              run.out);
    EXPECT_EQ(13, run.exitCode);
}

TEST(Exceptions, NamesOfTheTwentyTwoCodes)
{
    const unsigned codes[] = {0x80000002, 0x80000003, 0x80000004, 0xC0000005, 0xC000001D,
                              0xC0000025, 0xC000008C, 0xC000008D, 0xC000008E, 0xC000008F,
                              0xC0000090, 0xC0000091, 0xC0000092, 0xC0000093, 0xC0000094,
                              0xC0000095, 0xC0000096, 0xC00000FD, 0xE0000001, 0xE0000002,
                              0xE0000003, 0xE0000004};
    for (unsigned code : codes) EXPECT_NE(nullptr, tstExceptionName(code)) << std::hex << code;
    EXPECT_STREQ("Images are not compatible for transform", tstExceptionName(0xE0000003));
    EXPECT_STREQ("Float stack check", tstExceptionName(0xC0000092));
    // The first value after the named range and 0 both have no name, so the lookup returns null.
    EXPECT_EQ(nullptr, tstExceptionName(0xE0000005));
    EXPECT_EQ(nullptr, tstExceptionName(0));
    // The filter declines a code without a name with 0. For a known code it returns 1 and stores
    // the name, which excGetText then gives.
    EXPECT_EQ(0, tstExceptionFilter(0xC0000001, 0));
    EXPECT_EQ(1, tstExceptionFilter(0xC0000094, 0));
    EXPECT_STREQ("Integer divide by zero", excGetText());
    // This case runs in the test process, so a text left here would carry over to later tests and
    // to the children they fork.
    excClearText();
    EXPECT_EQ(nullptr, excGetText());
}

static void checksAltStack(void*)
{
    stack_t now;
    // With a null first argument sigaltstack changes nothing and just reports the current state;
    // SS_DISABLE means that no alternate stack is in place.
    sigaltstack(nullptr, &now);
    printf("inside=%d\n", (now.ss_flags & SS_DISABLE) ? 0 : 1);
}

TEST(Exceptions, AlternateStackLivesWhileAGuardDoes)
{
    ChildRun run = runInChild([]() {
        // The second round shows that a new guard sets the alternate stack up again after the
        // first guard took it down.
        for (int i = 0; i < 2; i++) {
            platTry(checksAltStack, nullptr, nullptr);
            stack_t after;
            sigaltstack(nullptr, &after);
            printf("after=%d\n", (after.ss_flags & SS_DISABLE) ? 0 : 1);
        }
        return 0;
    });
    EXPECT_EQ(2, countOf(run.out, "inside=1\n"));
    EXPECT_EQ(2, countOf(run.out, "after=0\n"));
}

/* ---- Tests that a read gives up ---- */

static int boundBody()
{
    int n = 0;
    // Both a value outside 1..9 and an answer that is no number end in zero here when nobody can
    // be asked again, so the body leaves without a result.
    if (!tstReadBound(&n, "&n", "1", "1..9", 1, 9)) return TST_UNDEF;
    return tstSetResult(TST_OK, "fine");
}

static void registerBound()
{
    tstRegisterTest("vekB", "bound", "Algorithm", boundBody, "boundBody", "a", 1);
    tstRegisterTest("vekS", "next", "Algorithm", okBody, "okBody", "a", 2);
}

struct GiveUpCase {
    const char* name;
    std::vector<std::string> args;  /* the whole command line */
    std::string input;
    int lines;                      /* driver lines for boundBody */
};

void PrintTo(const GiveUpCase& k, std::ostream* os)
{
    *os << k.name << " lines " << k.lines;
}

class ReadGivesUp : public ::testing::TestWithParam<GiveUpCase> {};

/* A give-up that nobody typed leaves the driver's line; an operator's own
   "!e" does not. Either way the next test runs. */
TEST_P(ReadGivesUp, LeavesTheDriverLineUnlessTheOperatorTypedIt)
{
    const GiveUpCase& k = GetParam();
    ChildRun run = runInChild(
        [&]() {
            registerBound();
            printf("tstMain=%d\n", callMain(tstMain, k.args));
            return 0;
        },
        k.input);
    EXPECT_EQ(k.lines, countOf(run.out, "-Test boundBody ended without a result.\n")) << run.out;
    EXPECT_EQ(0, countOf(run.out, "-Test okBody ended without a result."));
    // The single OK belongs to the second test: boundBody ends undefined and so has no result box.
    EXPECT_EQ((std::vector<std::string>{"OK"}), resultWords(run.out));
    EXPECT_NE(std::string::npos, run.out.find("-End testing."));
}

// The defined 99 is above the limit of 9, and "x" holds no number; neither was typed by a person,
// so the driver adds its line. The typed "!e" expects none.
INSTANTIATE_TEST_SUITE_P(
    Sources, ReadGivesUp,
    ::testing::Values(
        GiveUpCase{"definedTooLarge", {"./vektest", "-B", "", "-m", "-D", "n=99"}, "", 1},
        GiveUpCase{"batchNoNumber", {"./vektest", "-B", "x", "-m"}, "", 1},
        GiveUpCase{"operatorExit", {"./vektest", "-m"}, "!e\n", 0}),
    [](const ::testing::TestParamInfo<GiveUpCase>& info) {
        return std::string(info.param.name);
    });

/* ---- Output files that cannot be written ---- */

static void registerChatty()
{
    // Three tests write to each file again and again, so a complaint repeated per test would raise
    // the counts above one.
    for (int i = 0; i < 3; i++)
        tstRegisterTest("vekA", "ok", "Algorithm", okBody, "okBody", "a", i);
}

TEST(OutputFiles, WriteFailuresAreSaidOncePerFileAndTheRunGoesOn)
{
    // /dev/full can be opened, but writes to it fail with "No space left on device". Buffered text
    // may hide this until a flush, so the failure shows while writing and not at the start. Each
    // file reports for itself, even though both have the same path.
    ChildRun run = runTests(registerChatty, {"-s", "/dev/full", "-l", "/dev/full"});
    EXPECT_EQ(1, countOf(run.out, "?-e-TST-Output: cannot write the summary file /dev/full: "
                                  "No space left on device\n"))
        << run.out;
    EXPECT_EQ(1, countOf(run.out, "?-e-TST-Output: cannot write the listing /dev/full: "
                                  "No space left on device\n"));
    EXPECT_EQ((std::vector<std::string>{"OK", "OK", "OK"}), resultWords(run.out));
    EXPECT_NE(std::string::npos, run.out.find("-End testing."));
}

struct UnopenedFile {
    const char* option;
    const char* role;
};

void PrintTo(const UnopenedFile& k, std::ostream* os)
{
    *os << k.option << " " << k.role;
}

class OutputFileUnopened : public ::testing::TestWithParam<UnopenedFile> {};

/* A file in a folder that does not exist is said once, at the start, and
   the run goes on without it. */
TEST_P(OutputFileUnopened, IsSaidOnceAndTheRunGoesOn)
{
    // Adding 1 to the option skips its dash, so "-s" gives a path ending in x.s.
    std::string path = std::string("/nonexistent/dir/x.") + (GetParam().option + 1);
    ChildRun run = runTests(registerChatty, {GetParam().option, path});
    std::string line = std::string("?-e-TST-Output: cannot open the ") + GetParam().role + " " +
                       path + ": No such file or directory\n";
    EXPECT_EQ(1, countOf(run.out, line)) << run.out;
    // The complaint must come before the banner, that is, before the first test starts.
    EXPECT_LT(run.out.find(line), run.out.find("--- Testing "));
    EXPECT_EQ((std::vector<std::string>{"OK", "OK", "OK"}), resultWords(run.out));
    EXPECT_NE(std::string::npos, run.out.find("-End testing."));
    // A file that cannot be opened does not count as a failed test, so tstMain still returns 0.
    EXPECT_NE(std::string::npos, run.out.find("tstMain=0"));
}

INSTANTIATE_TEST_SUITE_P(Options, OutputFileUnopened,
                         ::testing::Values(UnopenedFile{"-s", "summary file"},
                                           UnopenedFile{"-l", "listing"},
                                           UnopenedFile{"-C", "performance file"}),
                         [](const ::testing::TestParamInfo<UnopenedFile>& info) {
                             // GoogleTest allows only letters, digits and underscores in a case
                             // name, so the dash is left out.
                             return std::string(info.param.option + 1);
                         });

/* ---- Runs that end before the tests ---- */

TEST(RunLoop, ACommandLineTooLongIsRefusedNotCut)
{
    // The value alone has 3002 characters, well past the limit of 1023. It is argument 5 when the
    // program name counts as 0, after the three batch arguments and -D.
    std::string longValue = "x=" + std::string(3000, 'y');
    ChildRun run = runTests(registerChatty, {"-D", longValue, "-S", "nosuch"});
    EXPECT_NE(std::string::npos,
              run.out.find("?-f-TST-Command line: longer than 1023 characters; it would be cut"
                           " in argument 5 (\"x=yyyyyyyyyyyyyyyyyyyyy...\"), so the run is"
                           " refused\n"))
        << run.out.substr(0, 2000);
    EXPECT_EQ(0, countOf(run.out, "<f>unction"));
    // The refusal comes before the banner, so neither it nor a header box may appear.
    EXPECT_EQ(std::string::npos, run.out.find("--- Testing"));
}


TEST(RunLoop, HelpRunsNoTestAndLeavesTheHandler)
{
    ChildRun run = runInChild([]() {
        tstRegisterTest("vekA", "ok", "Algorithm", okBody, "okBody", "a", 1);
        // Setting a handler returns the previous one, so the current handler is read by swapping
        // in null and is put back on the next line.
        VekErrorCallBack before = vekRedirectError(nullptr);
        vekRedirectError(before);
        callMain(tstMain, {"./vektest", "-h", "-m"});
        // The same swap gives the handler left by the help run. It must equal the earlier one,
        // which shows that a run ending at the help does not leave its own handler installed.
        VekErrorCallBack after = vekRedirectError(before);
        printf("same=%d\n", before == after);
        return 0;
    });
    EXPECT_EQ(0, countOf(run.out, "<f>unction"));
    EXPECT_EQ(std::string::npos, run.out.find("--- Testing"));
    EXPECT_NE(std::string::npos, run.out.find("same=1\n"));
}

}  // namespace tstdriver_test
