/* Command line and options. */
#include "tstcore.h"
#include "tstini.h"
#include "childrun.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tstopt_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

// Closes the open capture and returns its text. Tests that don't need the text call it anyway, so
// that the next capture can start.
static std::string captured()
{
    fflush(stdout);
    return GetCapturedStdout();
}

/* Lexes a command line as tstParseCommandLine would join it. */
static void lex(const std::string& arguments)
{
    // The keys live in one global store and repeated keys are joined, so leftovers from an earlier
    // line would mix with the new values.
    tstFreeKeys();
    CaptureStdout();
    // The leading blank stands for the one that separates the first argument from the program
    // name.
    tstParseKeys((" " + arguments).c_str());
    // The output is dropped, so complaints about the line go unseen here; callers judge by the
    // stored keys alone.
    captured();
}

// The brackets keep a key that is present but empty, "[]", apart from one that was not given,
// "absent".
static std::string key(int c)
{
    const char* value = tstGetKey(c);
    return value ? "[" + std::string(value) + "]" : "absent";
}

// A line to lex and the keys to look up afterwards. Keys that are not listed are not checked.
struct LexCase {
    const char* line;
    std::vector<std::pair<char, const char*>> keys;  /* nullptr: absent */
};

// The line alone identifies the case in a failure message.
void PrintTo(const LexCase& k, std::ostream* os)
{
    *os << "line " << k.line;
}

class LexerTest : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexerTest, StoresItsKeys)
{
    const LexCase& c = GetParam();
    lex(c.line);
    for (const auto& k : c.keys)
        EXPECT_EQ(k.second ? "[" + std::string(k.second) + "]" : "absent", key(k.first))
            << "key " << k.first << " of " << c.line;
    tstFreeKeys();
}

// Runs of blanks within a value shrink to one, but quotes keep their content whole, even a " -b"
// inside. A repeated key joins its values with ';', and an empty repeat adds nothing: "-f a -f -f
// b" gives "a;b". Letters behind one dash are separate keys, a lone dash is skipped, and "--" is
// stored under both '-' and 'Z'.
INSTANTIATE_TEST_SUITE_P(
    Lines, LexerTest,
    ::testing::Values(
        LexCase{"-L 3 -m", {{'L', "3"}, {'m', ""}}},
        LexCase{"-t Test of Alpha -c Demo", {{'t', "Test of Alpha"}, {'c', "Demo"}}},
        LexCase{"-t Test   of  Alpha  -c", {{'t', "Test of Alpha"}, {'c', ""}}},
        LexCase{"-D \"*<\"", {{'D', "*<"}}},
        LexCase{"-D '*<'", {{'D', "*<"}}},
        LexCase{"-D \"a -b 'c'\"", {{'D', "a -b 'c'"}}},
        LexCase{"-f a -f b", {{'f', "a;b"}}},
        LexCase{"-f a -f -f b", {{'f', "a;b"}}},
        LexCase{"-ab -c x", {{'a', ""}, {'b', ""}, {'c', "x"}}},
        LexCase{"-a - -b", {{'a', ""}, {'b', ""}}},
        LexCase{"-- user string -d", {{'Z', "user string"}, {'-', "user string"}, {'d', ""}}},
        LexCase{"-B", {{'B', ""}}},
        LexCase{"-B  -m", {{'B', ""}, {'m', ""}}},
        LexCase{"-s x.sum -R OK", {{'s', "x.sum"}, {'R', "OK"}}},
        LexCase{"-@ -? -z", {{'@', ""}, {'?', ""}, {'z', ""}}}));

// Lexing is not all or nothing: keys before the bad one stay stored, and those after it are never
// read.
TEST(Lexer, InvalidKeyStopsTheLexingAndKeepsWhatWasRead)
{
    tstFreeKeys();
    CaptureStdout();
    tstParseKeys(" -a -5 -b");
    EXPECT_EQ("?-TestSystem-Invalid key -5\n", captured());
    EXPECT_EQ("[]", key('a'));
    EXPECT_EQ("absent", key('b'));
    tstFreeKeys();
}

TEST(Lexer, TextOutsideAnOptionIsAnInvalidCommand)
{
    tstFreeKeys();
    CaptureStdout();
    // Key a takes no value, so the word after it belongs to no option. Compare "-c x" above, where
    // the text becomes the value.
    tstParseKeys(" -a word -b");
    EXPECT_EQ("?-TestSystem-Invalid command\n", captured());
    EXPECT_EQ("[]", key('a'));
    EXPECT_EQ("absent", key('b'));
    tstFreeKeys();
}

TEST(Keys, SixCharactersBetweenZAndAAreNoKeys)
{
    tstFreeKeys();
    // The first six lie between 'Z' and 'a' in ASCII, where a plain range test from 'A' to 'z'
    // would let them in. '>' and '{' are the neighbours just outside '?' and 'z'. Setting such a
    // key stores nothing.
    for (int c : {'[', '\\', ']', '^', '_', '`', '>', '{', '0'}) {
        tstSetKey(c, "x");
        EXPECT_EQ(nullptr, tstGetKey(c)) << (char)c;
    }
}

// Unlike the lexer, which joins repeated keys with ';', tstSetKey overwrites. An empty string
// leaves the key present, while null removes it.
TEST(Keys, SetKeyReplacesEmptiesAndMarks)
{
    tstFreeKeys();
    tstSetKey('B', "abc");
    EXPECT_EQ("[abc]", key('B'));
    tstSetKey('B', "");
    EXPECT_EQ("[]", key('B'));
    tstSetKey('B', "def");
    EXPECT_EQ("[def]", key('B'));
    tstSetKey('B', nullptr);
    EXPECT_EQ("absent", key('B'));
    // The '-' key is another way to reach 'Z', here as on the command line.
    tstSetKey('-', "u");
    EXPECT_EQ("[u]", key('Z'));
    tstFreeKeys();
}

TEST(CommandLine, EchoesEveryPresentKeyInOrder)
{
    std::vector<std::string> args = {"./vektest", "-m", "-L", "3"};
    std::vector<char*> argv;
    // argv points into the strings, which gives the writable char pointers that the parser takes.
    // The args vector must not grow or be reassigned while argv is in use.
    for (auto& a : args) argv.push_back(&a[0]);
    tstFreeKeys();
    CaptureStdout();
    tstParseCommandLine((int)argv.size(), argv.data());
    // The echo follows the order of the keys, not of the arguments: L comes before m although -m
    // was given first.
    EXPECT_EQ("<L>:[3]\n<m>:[]\n", captured());
    tstFreeKeys();
}

// A program path and the three default file names that must follow from it.
struct NameCase {
    const char* program;
    const char* lst;
    const char* ini;
    const char* summary;
};

void PrintTo(const NameCase& k, std::ostream* os)
{
    *os << "program " << k.program << " lst " << k.lst << " ini " << k.ini << " summary "
        << k.summary;
}

class DefaultNamesTest : public ::testing::TestWithParam<NameCase> {};

// The listing and ini names are the program's path with its extension exchanged. The summary keeps
// only the directory and has a fixed name.
TEST_P(DefaultNamesTest, ComeFromTheProgramsPath)
{
    std::string program = GetParam().program;
    // Ends with a null pointer, as the argv of a real main does.
    char* argv[] = {&program[0], nullptr};
    tstFreeKeys();
    CaptureStdout();
    tstParseCommandLine(1, argv);
    captured();
    EXPECT_STREQ(GetParam().lst, tstListFileName);
    EXPECT_STREQ(GetParam().ini, tstIniFileName);
    EXPECT_STREQ(GetParam().summary, tstSummaryCsvFileName);
}

// Only a dot in the last path component starts an extension. "/opt/a.b/suite.exe" loses ".exe" but
// keeps "a.b", and "../x.y/vektest" has nothing to cut.
INSTANTIATE_TEST_SUITE_P(
    Paths, DefaultNamesTest,
    ::testing::Values(NameCase{"./vektest", "./vektest.lst", "./vektest.ini", "./summary.csv"},
                      NameCase{"vektest", "vektest.lst", "vektest.ini", "summary.csv"},
                      NameCase{"/opt/a.b/suite.exe", "/opt/a.b/suite.lst",
                               "/opt/a.b/suite.ini", "/opt/a.b/summary.csv"},
                      NameCase{"../x.y/vektest", "../x.y/vektest.lst",
                               "../x.y/vektest.ini", "../x.y/summary.csv"}));

/* The options applied in a child, so that the files stay its own. */
static ChildRun applyIn(const std::string& dir, std::vector<std::string> args)
{
    return runInChild([&]() {
        // Relative names such as perf.csv must land in the temporary directory. The 99 marks a
        // failed change of directory.
        if (chdir(dir.c_str()) != 0) return 99;
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(&a[0]);
        tstParseCommandLine((int)argv.size(), argv.data());
        // Parsing only stores the keys; this step turns them into settings and opens the files, so
        // it must come second.
        int run = tstApplyKeys();
        // The settings exist only in the child, so they travel back as text that the tests search
        // for. The rerun and debug flags are printed in hexadecimal.
        printf("run=%d loops=%u page=%d rerun=%x/%u debug=%x\n", run, tstLoopCount,
               tstGetPageLength(), tstRerunFlag, tstRerunCount, tstDebugFlag);
        printf("lst=%d sum=%d csv=%d ini=%s\n", tstListFile != nullptr,
               tstSumFile != nullptr, tstCsvFile != nullptr, tstIniFileName);
        // A null argument flushes every open output stream, so the files opened by the options are
        // written out along with stdout.
        fflush(nullptr);
        return 0;
    });
}

// Without options the run goes ahead once, with 24 lines per page and no output file open. The ini
// name is still derived from the program's path.
TEST(ApplyKeys, DefaultsWithoutOptions)
{
    std::string dir = makeTempDir();
    ChildRun run = applyIn(dir, {dir + "/suite.exe"});
    EXPECT_NE(std::string::npos,
              run.out.find("run=1 loops=1 page=24 rerun=0/0 debug=0\n"));
    EXPECT_NE(std::string::npos,
              run.out.find("lst=0 sum=0 csv=0 ini=" + dir + "/suite.ini\n"));
}

// A bare -m sets the page length to 0, which turns paging off, and "-r 2" sets both the rerun flag
// and its count.
TEST(ApplyKeys, LoopsPagesRerunAndDebug)
{
    std::string dir = makeTempDir();
    ChildRun run = applyIn(dir, {dir + "/suite", "-L", "3", "-m", "-r", "2", "-d",
                                 "-i", "my.ini"});
    EXPECT_NE(std::string::npos,
              run.out.find("run=1 loops=3 page=0 rerun=4000/2 debug=2000\n"));
    EXPECT_NE(std::string::npos, run.out.find("ini=my.ini\n"));
    // "-L x" is no number and falls back to one loop. "-m 3" sets the page length, and a bare -r
    // raises the flag but leaves the count at 0.
    run = applyIn(dir, {dir + "/suite", "-L", "x", "-m", "3", "-r"});
    EXPECT_NE(std::string::npos,
              run.out.find("run=1 loops=1 page=3 rerun=4000/0 debug=0\n"));
}

TEST(ApplyKeys, FileOptionsOpenDefaultStarAndNamedFiles)
{
    std::string dir = makeTempDir();
    // Three ways to name a file: the star in "*.txt" becomes the program's path without its
    // extension, giving suite.txt; a bare -s takes the default suite.sum; perf.csv is used as
    // given.
    ChildRun run = applyIn(dir, {dir + "/suite.exe", "-l", "*.txt", "-s", "-C",
                                 "perf.csv"});
    EXPECT_NE(std::string::npos, run.out.find("lst=1 sum=1 csv=1"));
    EXPECT_EQ(0, access((dir + "/suite.txt").c_str(), F_OK));
    EXPECT_EQ(0, access((dir + "/suite.sum").c_str(), F_OK));
    EXPECT_EQ(0, access((dir + "/perf.csv").c_str(), F_OK));
    // The header must already be in the file although no test has run.
    EXPECT_NE(std::string::npos, readFile(dir + "/perf.csv").find("Header_Begin"));
}

// Compared character by character, including the blank line at the end, so a change to the printed
// help must be repeated here. The text starts right after the opening parenthesis and thus has no
// leading newline. The HELP delimiter lets quotes and parentheses stand unescaped.
static const char* const shortHelp =
R"HELP(-a            - append existing listing and summary files
-A            - only generates a file summary.csv,
                containing the information on presence of the tests
-b            - don't put Footer to .csv file (file will be appended)
-B string     - batch mode, substitute all reads from CON by 'string'
-c name       - class, apply command to tests of class 'name'
-C name       - name of .csv file for performance numbers
-d            - DEBUG mode, activate tstWrite(TW_DEBUG,...)
-D string     - define symbols through 'string'
-f name       - apply command to function with name 'name'
-h            - short help
-H            - full help
-i name       - set current ini file name
-l name       - listing(TW_LST), output to file 'name', default *.lst
-L n          - loop, repeat each test 'n' times
-m n          - more mode, n lines per page, if no 'n', more off,
-R result     - print to .sum (-s) only tests with result=OK/FAIL
-r n          - RERUN Mode
-s name       - summary (TW_SUM), only test results, default *.sum
-S name       - source, apply command to tests in file 'name'
-t name       - testname, apply command to functions with testname 'name'
-T name       - testbody, apply command to testbody 'name'
-x name       - excluded class, run tests without class 'name'
-- string     - any user defined string, key -- is equiv to -Z

)HELP";

// The same rule of exact comparison holds here, down to the blank lines between the entries.
static const char* const fullHelp =
R"HELP(-a            - append existing listing and summary files

-A            - only generates a file summary.csv,
                containing the information on presence of the tests

-b            - don't put Footer to .csv file (file will be appended)

-B string     - batch mode, substitute all reads from CON by 'string'
   -B                  - accept default (simulate <CR>)
   -B";>"              - accept default and write to default sections
   -B";>[.qvux];>[.qz]"- accept default, write to extended sections
   -B";>[zem]"         - accept default, write to absolute section
   -B     -D"*<"       - data from file, if no data, simulate <CR>
   -B"!e" -D"*<"       - data from file, if no data, then exit

-c name       - class, apply command to tests of class 'name'

   test -c ?         - list all classes of tests
   test -c Algorithm - run all tests with class 'Algorithm'

-C name       - name of .csv file for performance numbers

-d            - DEBUG mode, activate tstWrite(TW_DEBUG,...)

-D string     - define symbols through 'string'
   -D "a=1;b=4.3;c=abcd.ext"
   -D "?h;?l;!e"     - print test help, listing and exit
   -D "*<"           - ?Read from section [funcname.testclass.testbody]
   -D "*<[]"         - ?Read from section [funcname.testclass.testbody]
   -D "*<[.qz]"      - ?Read from ext section [funcname.testclass.testbody.qz]
   -D "*<a.ini[zem]" - ?Read from a.ini, absolute section [zem]

-f name       - apply command to function with name 'name'

   test -f ?       - show functions list
   test -f zemsAdd - run all tests for function 'zemsAdd'

-h            - short help

-H            - full help

-i name       - set current ini file name

-l name       - listing(TW_LST), output to file 'name', default *.lst

-L n          - loop, repeat each test 'n' times

-m n          - more mode, n lines per page, if no 'n', more off,
                more prompt '--More--' can accept '!q'

-R result     - print to .sum (-s) only tests with result=OK/FAIL

-r n          - RERUN Mode

   test -r    - force RERUN mode, activate tstWrite(TW_RERUN,...)
   test -r 2  - if test FAIL repeat test 2 times in RERUN Mode

-s name       - summary (TW_SUM), only test results, default *.sum

-S name       - source, apply command to tests in file 'name'

   test -S ?  - show all source files in test system
   test -S abcd  - run all tests in source file 'abcd'

-t name       - testname, apply command to functions with testname 'name'

   test -t ?       - show testnames list
   test -t Test1   - run all tests with name 'Test1'

-T name       - testbody, apply command to testbody 'name'

   test -T ?       - show testbodies list
   test -T tstbody - run all tests with bodyname 'tstbody'

-x name       - excluded class, run tests without class 'name'

   test -x Timing - run all tests except of class 'Timing'

-- string     - any user defined string, key -- is equiv to -Z

)HELP";

// Drops the echo of the keys, such as "<h>:[]", from the program's output. It goes by the first
// character alone, so it suits only output whose other lines do not start with '<', as is true of
// both help texts.
static std::string withoutEcho(const std::string& out)
{
    std::string text;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        // A last line without a newline is taken to the end of the text. With "<m>:[]\nab" the
        // second round starts at 7, end becomes 8, "ab" is kept and at reaches 9, which ends the
        // loop.
        if (end == std::string::npos) end = out.size() - 1;
        std::string line = out.substr(at, end - at + 1);
        if (line[0] != '<') text += line;
        at = end + 1;
    }
    return text;
}

TEST(Help, ShortHelpToTheLetterAndNoTestRuns)
{
    ChildRun run = runInChild([]() {
        // The bare -m turns paging off; otherwise the "--More--" prompt would stand within the
        // text and break the exact comparison.
        return callMain(tstMain, {"./vektest", "-h", "-m"});
    });
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(shortHelp, withoutEcho(run.out));
    // These texts would show that the run went on to the tests after the help.
    EXPECT_EQ(std::string::npos, run.out.find("--- Testing"));
    EXPECT_EQ(std::string::npos, run.out.find("-End testing."));
}

TEST(Help, QuestionMarkGivesTheShortHelp)
{
    ChildRun run = runInChild([]() {
        return callMain(tstMain, {"./vektest", "-?", "-m"});
    });
    // Same expected text as for -h, so the two keys cannot drift apart unnoticed.
    EXPECT_EQ(shortHelp, withoutEcho(run.out));
}

TEST(Help, FullHelpToTheLetter)
{
    ChildRun run = runInChild([]() {
        return callMain(tstMain, {"./vektest", "-H", "-m"});
    });
    EXPECT_EQ(0, run.exitCode);
    EXPECT_EQ(fullHelp, withoutEcho(run.out));
}

TEST(Help, PagesAtTheTwentyFourthLineAndGoesOnAtTheEndOfInput)
{
    ChildRun run = runInChild([]() {
        // Here -m is left out on purpose, so the default page of 24 lines applies.
        return callMain(tstMain, {"./vektest", "-h"});
    });
    EXPECT_EQ(0, run.exitCode);
    size_t more = run.out.find("--More-- ");
    // Stops the test when there is no prompt, since substr would then take the whole output and
    // the count would mean nothing.
    ASSERT_NE(std::string::npos, more);
    /* the prompt follows the 24th line of the help */
    std::string before = run.out.substr(0, more);
    // The echoed keys are removed before counting, because they do not use up lines of the page.
    EXPECT_EQ(24, countOf(withoutEcho(before), "\n"));
    EXPECT_NE(std::string::npos, run.out.find("-- string     - any user"));
}

TEST(Help, HelpWithSummaryOptionWritesOnlyHeaderAndFooter)
{
    std::string dir = makeTempDir();
    ChildRun run = runInChild([&]() {
        // The directory in the program's path decides where summary.csv goes, so the file is found
        // in the temporary directory. The -h keeps the tests from running, which leaves the
        // summary without a "funcName" entry.
        return callMain(tstMain, {dir + "/vektest", "-h", "-A", "-m"});
    });
    EXPECT_EQ(std::string::npos, run.out.find("Summary file"));
    std::string csv = readFile(dir + "/summary.csv");
    EXPECT_NE(std::string::npos, csv.find("Header_Begin"));
    EXPECT_NE(std::string::npos, csv.find("Footer_End"));
    EXPECT_EQ(std::string::npos, csv.find("funcName"));
}

/* The arguments as the program gets them, after the shell took their
   quotes away: a blank followed by '-' ends a value only between two
   arguments. */
struct ArgsCase {
    // Given without the program name, which the test puts in front.
    std::vector<std::string> args;
    std::vector<std::pair<char, const char*>> keys;  /* nullptr: absent */
};

void PrintTo(const ArgsCase& k, std::ostream* os)
{
    for (const std::string& a : k.args)
        *os << a << " ";
}

class JoinedArgumentsTest : public ::testing::TestWithParam<ArgsCase> {};

// Goes through tstParseCommandLine, not the lexer alone, because the borders between arguments are
// known only there.
TEST_P(JoinedArgumentsTest, KeepAValueWithinItsArgument)
{
    std::vector<std::string> args = {"./vektest"};
    args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    tstFreeKeys();
    CaptureStdout();
    tstParseCommandLine((int)argv.size(), argv.data());
    std::string out = captured();
    // The captured text holds the echo of the keys as well as complaints, so it is searched for
    // the complaint and shown whole on failure.
    EXPECT_EQ(std::string::npos, out.find("Invalid")) << out;
    EXPECT_EQ(0, tstRunRefused());
    for (const auto& k : GetParam().keys)
        EXPECT_EQ(k.second ? "[" + std::string(k.second) + "]" : "absent", key(k.first))
            << "key " << k.first;
    tstFreeKeys();
}

// In "Height=1 -!x" the dash lies within one argument and stays in the value. An argument that
// itself starts with a dash opens a new key, so "-D", "-x" leaves D empty. Separate words are
// joined by single blanks, and quotes that reach the program inside an argument are still taken
// off.
INSTANTIATE_TEST_SUITE_P(
    Arguments, JoinedArgumentsTest,
    ::testing::Values(
        ArgsCase{{"-D", "Height=1 -!x", "-S", "cfafft2d"}, {{'D', "Height=1 -!x"}, {'S', "cfafft2d"}}},
        ArgsCase{{"-D", "a", "-b"}, {{'D', "a"}, {'b', ""}}},
        ArgsCase{{"-D", "-x"}, {{'D', ""}, {'x', ""}}},
        ArgsCase{{"-t", "Test", "of", "Alpha", "-c"}, {{'t', "Test of Alpha"}, {'c', ""}}},
        ArgsCase{{"-D\"x -y\"", "-m"}, {{'D', "x -y"}, {'m', ""}}},
        ArgsCase{{"-L", "3", "-m"}, {{'L', "3"}, {'m', ""}}}));

TEST(CommandLine, ALineLongerThanItsBufferIsRefused)
{
    // The value alone has 1100 characters, enough to overrun the line buffer.
    std::vector<std::string> args = {"./vektest", "-D", std::string(1100, 'a')};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(&a[0]);
    tstFreeKeys();
    CaptureStdout();
    tstParseCommandLine((int)argv.size(), argv.data());
    EXPECT_NE(std::string::npos, captured().find("the run is refused"));
    EXPECT_EQ(1, tstRunRefused());
    // Zero tells the caller not to run, where an accepted line gives 1 as in the ApplyKeys tests.
    EXPECT_EQ(0, tstApplyKeys());
    tstFreeKeys();
    // Assigning new arguments may free or move the old strings, so the pointers in argv are thrown
    // away and collected anew.
    args = {"./vektest", "-m"};
    argv.clear();
    for (auto& a : args) argv.push_back(&a[0]);
    CaptureStdout();
    tstParseCommandLine((int)argv.size(), argv.data());
    captured();
    // The refusal belongs to one line only: parsing a line that fits clears it. Without that, one
    // overlong line would block later runs in the same process.
    EXPECT_EQ(0, tstRunRefused());
    tstFreeKeys();
}

}  // namespace tstopt_test
