// Parameter reads: the read commands, definitions, the parameters file as a
// source, navigation, and the give-up of an unattended prompt.
#include <gtest/gtest.h>

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "vek.h"
#include "tstcore.h"
#include "tstini.h"
#include "tstread.h"
#include "tstreg.h"
#include "tst_inidir.h"
#include "tst_text.h"

namespace tst_read_test {

namespace {

// Every read runs as inside a test F.C.B whose parameters file lives in a
// directory of its own; what the reads print is taken from the listing.
class ReadTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dirTemplate[] = "/tmp/tstreadXXXXXX";
        useOwnIniFile(dirTemplate, &dir, &iniPath);
        // A temporary file takes what the reads print, so that Output can return it as text.
        listing = tmpfile();
        tstListFile = listing;
        // The -B and -D values outlive a test; one left over would answer or define parameters
        // here.
        tstSetKey('B', NULL);
        tstSetKey('D', NULL);
        tstCurrentTest = NULL;
        tstNavStatus = 0;
        tstErrMode = 1;
        tstSetReadState(TST_READ_NONE);
        answersFile = dir + "/answers";
        // With no lines, standard input is at its end at once, so a prompt without -B cannot wait
        // for a terminal.
        Answers({});
    }

    void TearDown() override
    {
        // The definitions and the loaded file are held by the library, not by the fixture, and
        // would otherwise carry over to the next test.
        tstEndDefines();
        tstFreeIni();
        tstSetKey('B', NULL);
        tstSetKey('D', NULL);
        // Detached before the close, so that nothing prints to a closed stream.
        tstListFile = NULL;
        fclose(listing);
        free(tstIniFileName);
        tstIniFileName = NULL;
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }

    // The console's lines, read in turn by prompts without -B.
    void Answers(const std::vector<std::string>& lines)
    {
        std::ofstream f(answersFile);
        for (const auto& l : lines) f << l << "\n";
        f.close();
        // Opening the file again starts at its first line and clears an end of input met earlier.
        // The writer is closed first, so all the lines are on disk.
        ASSERT_TRUE(freopen(answersFile.c_str(), "r", stdin));
    }

    // Call this before the first read from the file: once loaded, the contents are served from
    // memory and a later change on disk goes unseen.
    void Ini(const std::string& text)
    {
        std::ofstream f(iniPath);
        f << text;
    }

    // Returns everything printed since SetUp, not just what is new since the last call. A test
    // that needs the latest part must remember the earlier length.
    std::string Output()
    {
        fflush(listing);
        rewind(listing);
        std::string s;
        char buf[4096];
        size_t n;
        while ((n = fread(buf, 1, sizeof buf, listing)) > 0) s.append(buf, n);
        // A stream open for both reading and writing needs a positioning call between the two;
        // moving to the end also keeps later prints after the earlier ones.
        fseek(listing, 0, SEEK_END);
        return s;
    }

    std::string dir, iniPath, answersFile;
    FILE* listing = NULL;
};

// One read and what it must give, from the batch string alone.
struct ReadCase {
    const char* title;
    int type;
    const char* name;
    const char* choices;  // select and bits
    int size;             // text
    const char* def;
    const char* batch;
    int ret;
    const char* value;    // the variable afterwards, as text
    // In the table, 1 goes with a stored value, -1 with an empty answer where there is no default,
    // and -2 with a read that was given up.
    int state;
    int nav;
    const char* printed;  // a text the read must print, or NULL
};

void PrintTo(const ReadCase& k, std::ostream* os)
{
    *os << k.title << " type " << k.type << " size " << k.size << " ret " << k.ret
        << " state " << k.state << " nav " << k.nav;
}

// Turns the variable into text so that one table can hold expected values of every type. The
// pointer must refer to a variable of the given type; a type with no case here, such as the
// complex one, gives "".
std::string valueText(int type, const void* v)
{
    char buf[64];
    switch (type) {
    case TST_TYPE_INT:
    case TST_TYPE_SELECT:
    case TST_TYPE_BITS: snprintf(buf, sizeof buf, "%d", *(const int*)v); break;
    // The long type of the reads is 32 bits, so reading a C long here could take in bytes beyond
    // it.
    case TST_TYPE_LONG: snprintf(buf, sizeof buf, "%d", *(const int32_t*)v); break;
    case TST_TYPE_SHORT: snprintf(buf, sizeof buf, "%d", *(const short*)v); break;
    case TST_TYPE_FLOAT: snprintf(buf, sizeof buf, "%g", *(const float*)v); break;
    case TST_TYPE_DOUBLE: snprintf(buf, sizeof buf, "%g", *(const double*)v); break;
    case TST_TYPE_TEXT: return (const char*)v;
    default: return "";
    }
    return buf;
}

class ReadCaseTest : public ReadTest,
                     public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadCaseTest, BatchAnswer)
{
    const ReadCase& c = GetParam();
    tstSetKey('B', c.batch);
    // One piece of storage for all types, cleared before the read, so a variable the read leaves
    // alone shows as 0 or as empty text.
    union {
        int i;
        int32_t l;
        short s;
        float f;
        double d;
        char text[64];
    } v;
    memset(&v, 0, sizeof v);
    int ret = tstReadValue(&v, c.name, c.type, c.choices, c.size, c.def,
                           "the help");
    EXPECT_EQ(c.ret, ret);
    EXPECT_EQ(c.value, valueText(c.type, &v));
    EXPECT_EQ(c.state, tstGetReadState());
    EXPECT_EQ(c.nav, tstGetNavStatus());
    if (c.printed) {
        EXPECT_NE(std::string::npos, Output().find(c.printed)) << Output();
    }
}

// The first character of choices separates the names. A selection yields the position, so N in
// "/Y/N" is 1; a set yields one bit per position, so a/c is 1 + 4 = 5, and "1u+16u" is also 5
// because 16u stands third. The short keeps its low 16 bits: 70000 - 65536 = 4464. Size 4 leaves
// room for three characters and the terminator. A batch answer that cannot be used ends the read
// with TST_NAV_NEXT instead of asking again.
const ReadCase readCases[] = {
    {"int", TST_TYPE_INT, "&n", NULL, 0, "3", "5", 1, "5", 1, 0,
     "Enter n, int, [3] > "},
    {"int_default", TST_TYPE_INT, "&n", NULL, 0, "3", "", 1, "3", 1, 0, NULL},
    {"int_trailing", TST_TYPE_INT, "&n", NULL, 0, NULL, "12abc", 1, "12", 1, 0,
     NULL},
    {"empty_no_default", TST_TYPE_INT, "&n", NULL, 0, NULL, "", 0, "0", -1, 0,
     "Enter n, int > "},
    {"int_largest", TST_TYPE_INT, "&n", NULL, 0, NULL, "2147483647", 1,
     "2147483647", 1, 0, NULL},
    {"int_smallest", TST_TYPE_INT, "&n", NULL, 0, NULL, "-2147483648", 1,
     "-2147483648", 1, 0, NULL},
    {"long", TST_TYPE_LONG, "&n", NULL, 0, NULL, "-123456", 1, "-123456", 1, 0,
     "Enter n, long"},
    {"short_low_bits", TST_TYPE_SHORT, "&n", NULL, 0, NULL, "70000", 1, "4464",
     1, 0, "Enter n, short"},
    {"float", TST_TYPE_FLOAT, "&x", NULL, 0, NULL, "2.5", 1, "2.5", 1, 0,
     "Enter x, float"},
    {"double", TST_TYPE_DOUBLE, "&x", NULL, 0, NULL, "-1e-3", 1, "-0.001", 1, 0,
     "Enter x, double"},
    {"blank_marker", TST_TYPE_INT, " n", NULL, 0, NULL, "4", 1, "4", 1, 0,
     "Enter n, int"},
    {"text_whole", TST_TYPE_TEXT, "name", NULL, 64, "x", "a=b c", 1, "a=b c", 1,
     0, "Enter name, text, [x] > "},
    {"text_cut", TST_TYPE_TEXT, "name", NULL, 4, NULL, "abcdef", 1, "abc", 1, 0,
     NULL},
    {"select", TST_TYPE_SELECT, "&yes", "/Y/N", 0, "Y", "N", 1, "1", 1, 0,
     "Select yes, Y/N, [Y] > "},
    {"select_case_counts", TST_TYPE_SELECT, "&yes", "/Y/N", 0, NULL, "y", 0,
     "0", -2, TST_NAV_NEXT, "Read: Illegal format"},
    {"bits_first_and_third", TST_TYPE_BITS, "&f", "/a/b/c", 0, NULL, "a/c", 1,
     "5", 1, 0, "Set bits of f, a/b/c > "},
    {"bits_plus", TST_TYPE_BITS, "&d", "+1u+8u+16u", 0, "8u", "1u+16u", 1, "5",
     1, 0, NULL},
    {"bits_unknown_name", TST_TYPE_BITS, "&d", "+1u+8u", 0, NULL, "1u+2u", 0,
     "0", -2, TST_NAV_NEXT, "Read: Illegal format"},
    {"letters_name_nothing", TST_TYPE_INT, "&n", NULL, 0, NULL, "abc", 0, "0",
     -2, TST_NAV_NEXT, "?-w-TST-Read: Source undefined\n"},
    {"lone_sign", TST_TYPE_INT, "&n", NULL, 0, NULL, "-", 0, "0", -2,
     TST_NAV_NEXT, "?-w-TST-Read: Illegal format\n"},
    {"complex_type_takes_nothing", TST_TYPE_SCPLX, "&c", NULL, 0, NULL, "1", 0,
     "", -2, TST_NAV_NEXT, "Enter c, SCplx"},
    {"empty_default_gives_up", TST_TYPE_TEXT, "t", NULL, 64, "", "", 0, "", -2,
     TST_NAV_NEXT, "giving up as with \"!e\""},
    {"help_only_gives_up", TST_TYPE_INT, "&n", NULL, 0, "3", "?", 0, "0", -2,
     TST_NAV_NEXT, "  n - the help\n  default = [3]\n  cmd=[;!e;!q;"},
    {"definition_of_other_gives_up", TST_TYPE_INT, "&n", NULL, 0, NULL, "m=1",
     0, "0", -2, TST_NAV_NEXT, "gives n no value"},
    {"value_then_navigate", TST_TYPE_INT, "&n", NULL, 0, NULL, "5;!e", 0, "5",
     1, TST_NAV_NEXT, NULL},
};

INSTANTIATE_TEST_SUITE_P(Reads, ReadCaseTest, ::testing::ValuesIn(readCases),
                         [](const auto& info) { return info.param.title; });

struct OverRangeCase {
    int type;
    const char* number;
};

void PrintTo(const OverRangeCase& k, std::ostream* os)
{
    *os << "type " << k.type << " number " << k.number;
}

class OverRangeTest : public ReadTest,
                      public ::testing::WithParamInterface<OverRangeCase> {};

// A number that an int (or a long, 32 bits as well) cannot hold is an
// illegal answer, not one cut to its low bits: given with -D it is refused
// and the batch takes the default.
TEST_P(OverRangeTest, IsIllegalAndTheDefaultIsTaken)
{
    const std::string define = std::string("n=") + GetParam().number;
    tstSetKey('D', define.c_str());
    // Succeeds although the number does not fit: the definition is kept as given and judged when
    // the parameter is read.
    ASSERT_EQ(1, tstApplyDefines());
    tstSetKey('B', "");
    // Starts at 7 so that an untouched variable cannot pass for the default 3. 32 bits suit both
    // the int and the long reads.
    int32_t n = 7;
    EXPECT_EQ(1, tstReadValue(&n, "&n", GetParam().type, NULL, 0, "3", "h"));
    EXPECT_EQ(3, n);
    // answered at the prompt, not by the definition
    EXPECT_EQ(TST_READ_ANSWER, tstGetReadState());
    EXPECT_NE(std::string::npos,
              Output().find("?-w-TST-Read: Illegal format\nEnter n, "))
        << Output();
}

// 4294967301 cut to its low 32 bits would be 5, a believable answer, which makes a missing range
// check visible. 9223372036854775809 does not fit a signed 64-bit integer either, so the check
// must hold even when the conversion itself overflows.
INSTANTIATE_TEST_SUITE_P(
    Numbers, OverRangeTest,
    ::testing::Values(OverRangeCase{TST_TYPE_INT, "2147483648"},           // 2^31
                      OverRangeCase{TST_TYPE_INT, "4294967301"},           // 2^32 + 5
                      OverRangeCase{TST_TYPE_INT, "-2147483649"},          // -2^31 - 1
                      OverRangeCase{TST_TYPE_INT, "9223372036854775809"},  // 2^63 + 1
                      OverRangeCase{TST_TYPE_LONG, "4294967301"}));

struct NavCase {
    const char* answer;
    int nav;
};

void PrintTo(const NavCase& k, std::ostream* os)
{
    *os << "answer " << k.answer << " nav " << k.nav;
}

class NavTest : public ReadTest, public ::testing::WithParamInterface<NavCase> {};

// A read that navigates returns 0, stores nothing and sets the code.
TEST_P(NavTest, ReadReturnsZeroAndSetsCode)
{
    tstSetKey('B', GetParam().answer);
    // Differs from the default 3, so any store by the read would show.
    int n = 42;
    EXPECT_EQ(0, tstReadInt(&n, "&n", "3", "h"));
    EXPECT_EQ(42, n);
    EXPECT_EQ(GetParam().nav, tstGetNavStatus());
}

INSTANTIATE_TEST_SUITE_P(Commands, NavTest,
                         ::testing::Values(NavCase{"!e", TST_NAV_NEXT},
                                           NavCase{"!p", TST_NAV_PREVIOUS},
                                           NavCase{"!q", TST_NAV_CANCEL},
                                           NavCase{"!r", TST_NAV_RETRY},
                                           NavCase{"!t", TST_NAV_TOP}));

TEST_F(ReadTest, AnswerCopiesAnotherParameter)
{
    int n = 0, k = 0;
    tstSetKey('B', "5");
    ASSERT_EQ(1, tstReadInt(&n, "&n", NULL, "h"));
    // The answer is a name, not a number: k gets the value that the earlier read gave to n.
    tstSetKey('B', "n");
    ASSERT_EQ(1, tstReadInt(&k, "&k", NULL, "h"));
    EXPECT_EQ(5, k);

    char text[16];
    tstSetKey('B', "abc");
    ASSERT_EQ(1, tstReadText(text, sizeof text, "t", NULL, "h"));
    tstSetKey('B', "t");
    // A text cannot be copied into an int, even where both parameters are known by name, so the
    // read returns 0.
    EXPECT_EQ(0, tstReadInt(&k, "&k", NULL, "h"));
    EXPECT_NE(std::string::npos,
              Output().find("?-w-TST-Read: Incompatible src and dst types"));
}

TEST_F(ReadTest, AssignmentToEarlierParameterChangesItsVariable)
{
    int n = 0, k = 0;
    tstSetKey('B', "5");
    ASSERT_EQ(1, tstReadInt(&n, "&n", NULL, "h"));
    // A semicolon separates commands: 2 answers k, and n=9 is applied to the parameter read
    // before. The second call is not passed n's address, so the library has kept it from the
    // first, and n must still be alive at this point.
    tstSetKey('B', "2;n=9");
    ASSERT_EQ(1, tstReadInt(&k, "&k", NULL, "h"));
    EXPECT_EQ(2, k);
    EXPECT_EQ(9, n);
}

TEST_F(ReadTest, TypedDefinitionServesNextReadOnce)
{
    int n = 0, m = 0;
    // m has not been read yet, so its value is stored as a definition and waits for the read of m.
    tstSetKey('B', "5;m=7");
    ASSERT_EQ(1, tstReadInt(&n, "&n", NULL, "h"));
    EXPECT_EQ(5, n);
    // An empty batch answer without a default yields no value, so the 7 can come from nowhere but
    // the definition.
    tstSetKey('B', "");
    ASSERT_EQ(1, tstReadInt(&m, "&m", NULL, "h"));
    EXPECT_EQ(7, m);
    EXPECT_EQ(TST_READ_DEFINED, tstGetReadState());
    EXPECT_EQ(std::string::npos, Output().find("Enter m"));
    // used up: the next read of m prompts
    EXPECT_EQ(0, tstReadInt(&m, "&m", NULL, "h"));
    EXPECT_NE(std::string::npos, Output().find("Enter m"));
}

TEST_F(ReadTest, OptionDefinitionLastsWithoutPrompt)
{
    // Definitions from -D serve every read of the name until tstEndDefines, unlike typed ones,
    // which serve one. The loop reads the same name twice to show this.
    tstSetKey('D', "tstSilentMode=N;x=2.5;y=1");
    ASSERT_EQ(1, tstApplyDefines());
    for (int i = 0; i < 2; i++) {
        int silent = 0;
        ASSERT_EQ(1, tstReadSelect(&silent, "&tstSilentMode", "/Y/N", "Y", "h"));
        // N is the second choice of "/Y/N", hence 1.
        EXPECT_EQ(1, silent);
        EXPECT_EQ(TST_READ_OPTION, tstGetReadState());
    }
    double x = 0;
    ASSERT_EQ(1, tstReadDouble(&x, "&x", "1", "h"));
    EXPECT_EQ(2.5, x);
    EXPECT_EQ(std::string::npos, Output().find("Select"));
    // a definition typed later shadows a lasting one, once
    tstSetKey('B', "3;y=7");
    int other = 0, y = 0;
    // This read takes the 3 and leaves y=7 waiting. The next read of y gets 7, and the one after
    // it falls back to the 1 from -D.
    ASSERT_EQ(1, tstReadInt(&other, "&other", NULL, "h"));
    ASSERT_EQ(1, tstReadInt(&y, "&y", NULL, "h"));
    EXPECT_EQ(7, y);
    EXPECT_EQ(TST_READ_DEFINED, tstGetReadState());
    ASSERT_EQ(1, tstReadInt(&y, "&y", NULL, "h"));
    EXPECT_EQ(1, y);
    EXPECT_EQ(TST_READ_OPTION, tstGetReadState());
    tstEndDefines();
    // the end of the test frees them
    tstSetKey('B', "!e");
    // Were the definition x=2.5 still there, the read would return 1 without a prompt; now it
    // prompts and "!e" ends it.
    EXPECT_EQ(0, tstReadDouble(&x, "&x", "1", "h"));
}

TEST_F(ReadTest, ApplyDefinesWithoutValueDoesNothing)
{
    EXPECT_EQ(1, tstApplyDefines());
    tstSetKey('D', "");
    EXPECT_EQ(1, tstApplyDefines());
    // a plain value in the -D list is stored nowhere
    tstSetKey('D', "5");
    EXPECT_EQ(1, tstApplyDefines());
    // A navigation command stops the reading of definitions: the call returns 0 and the caller
    // finds the reason in the navigation status.
    tstSetKey('D', "!q");
    EXPECT_EQ(0, tstApplyDefines());
    EXPECT_EQ(TST_NAV_CANCEL, tstGetNavStatus());
}

TEST_F(ReadTest, FileSwitchReadsTheTestSection)
{
    Ini("[F.C.B]\nn=9 // nine\n[F.C.B.qz]\nn=11\nb=12\n");
    int n = 0;
    // "*<" switches reading from the file on for the reads that follow. The section is the test's
    // own, so n is 9 and not the 11 of the extended section.
    tstSetKey('D', "*<");
    ASSERT_EQ(1, tstApplyDefines());
    ASSERT_EQ(1, tstReadInt(&n, "&n", "3", "h"));
    EXPECT_EQ(9, n);
    EXPECT_EQ(TST_READ_FILE, tstGetReadState());
    EXPECT_NE(std::string::npos, Output().find("From file: n=9\n"));

    // a key the section lacks: the prompt says so with "?> "
    tstSetKey('B', "");
    // A missing key is not an error: the read falls back to the prompt, where the empty answer
    // takes the default.
    ASSERT_EQ(1, tstReadInt(&n, "&missing", "4", "h"));
    EXPECT_NE(std::string::npos, Output().find("Enter missing, int, [4]?> "));
}

TEST_F(ReadTest, DefinitionsOverrideTheFile)
{
    Ini("[F.C.B]\nn=9\n");
    // Both sources hold n, and the definition's 4 wins over the file's 9.
    tstSetKey('D', "*<;n=4");
    ASSERT_EQ(1, tstApplyDefines());
    int n = 0;
    ASSERT_EQ(1, tstReadInt(&n, "&n", "3", "h"));
    EXPECT_EQ(4, n);
    EXPECT_EQ(TST_READ_OPTION, tstGetReadState());
}

TEST_F(ReadTest, ReadFromExtendedSectionAtThePrompt)
{
    Ini("[F.C.B.qz]\na=11   // comment\nb=12\n");
    int a = 0, b = 0;
    // Typed at a prompt, the command answers this read from F.C.B.qz and also turns the switch on
    // for later reads.
    tstSetKey('B', "*<[.qz]");
    ASSERT_EQ(1, tstReadInt(&a, "&a", NULL, "h"));
    EXPECT_EQ(11, a);
    EXPECT_EQ(TST_READ_FILE, tstGetReadState());
    EXPECT_NE(std::string::npos, Output().find("Read from file: a=11\n"));
    // the switch stays on with the last place
    tstSetKey('B', "!e");
    ASSERT_EQ(1, tstReadInt(&b, "&b", NULL, "h"));
    EXPECT_EQ(12, b);
    EXPECT_NE(std::string::npos, Output().find("From file: b=12\n"));
}

TEST_F(ReadTest, PlainFileReadLeavesTheSwitchOff)
{
    Ini("[zem]\nk=21\nj=22\n");
    int k = 0, j = 0;
    // Without the star the command serves this one read. The file has j=22, yet the next read
    // takes 5 from the prompt.
    tstSetKey('B', "<[zem]");
    ASSERT_EQ(1, tstReadInt(&k, "&k", NULL, "h"));
    EXPECT_EQ(21, k);
    EXPECT_EQ(TST_READ_FILE, tstGetReadState());
    tstSetKey('B', "5");
    ASSERT_EQ(1, tstReadInt(&j, "&j", NULL, "h"));
    EXPECT_EQ(5, j);
    EXPECT_EQ(std::string::npos, Output().find("From file: j"));
    // a key the place lacks leaves the read without a value
    tstSetKey('B', "<[zem]missing");
    // The named key replaces the parameter's own, so j is not looked up here even though the
    // section has it.
    EXPECT_EQ(0, tstReadInt(&j, "&j", NULL, "h"));
    EXPECT_NE(std::string::npos, Output().find("Enter j, int?> "));
}

TEST_F(ReadTest, DefinitionReadsFromFileAtItsRead)
{
    Ini("[zem]\nk=21\n");
    // The definition holds the place, not a value; the file is looked up when k is read. The state
    // still reports a definition from -D, not a file read.
    tstSetKey('D', "k<[zem]");
    ASSERT_EQ(1, tstApplyDefines());
    int k = 0;
    ASSERT_EQ(1, tstReadInt(&k, "&k", NULL, "h"));
    EXPECT_EQ(21, k);
    EXPECT_EQ(TST_READ_OPTION, tstGetReadState());
}

TEST_F(ReadTest, WriteCommandWritesKeyWithHelp)
{
    int k = 0;
    // Nothing stands before the semicolon, so the default 3 is taken first and ">" then writes
    // that value. "k=3" is padded from 3 to 24 characters before the comment.
    tstSetKey('B', ";>");
    ASSERT_EQ(1, tstReadInt(&k, "&k", "3", "first line\nsecond line"));
    EXPECT_EQ(3, k);
    EXPECT_EQ("\n[F.C.B]\n\nk=3" + std::string(21, ' ') + "//first line\n",
              slurp(iniPath));
}

// An "@" in answer stands for the test's directory, whose name is not known until run time.
struct WriteCase {
    const char* answer;
    const char* file;     // relative to the test's directory, "" the ini
    const char* expected;
};

void PrintTo(const WriteCase& k, std::ostream* os)
{
    *os << "answer " << k.answer << " file " << k.file;
}

class WriteTest : public ReadTest,
                  public ::testing::WithParamInterface<WriteCase> {};

TEST_P(WriteTest, WritesWhereThePlaceSays)
{
    std::string answer = GetParam().answer;
    size_t at = answer.find("@");
    if (at != std::string::npos) answer.replace(at, 1, dir + "/");
    tstSetKey('B', answer.c_str());
    int k = 0;
    ASSERT_EQ(1, tstReadInt(&k, "&k", NULL, "h"));
    // An empty name in the table means the fixture's suite.ini.
    std::string file = *GetParam().file ? dir + "/" + GetParam().file : iniPath;
    EXPECT_NE(std::string::npos, slurp(file).find(GetParam().expected))
        << slurp(file);
}

// "[.qz]" extends the test's section, "[zem]" replaces it, and "[]kk" keeps the section but writes
// under the key kk. A path before the bracket sends the value to another file.
INSTANTIATE_TEST_SUITE_P(
    Places, WriteTest,
    ::testing::Values(
        WriteCase{"5;>[.qz]", "", "[F.C.B.qz]\n\nk=5"},
        WriteCase{"5;>[zem]", "", "[zem]\n\nk=5"},
        WriteCase{"5;>[]kk", "", "[F.C.B]\n\nkk=5"},
        WriteCase{"5;>@other.ini[zem]", "other.ini", "[zem]\n\nk=5"},
        WriteCase{"5;*>[s]", "", "[s]\n\nk=5"}));

TEST_F(ReadTest, WriteAllParameters)
{
    int a = 0, b = 0;
    tstSetKey('B', "1");
    ASSERT_EQ(1, tstReadInt(&a, "&a", NULL, "help a"));
    // "*>" writes the parameters read so far, each with its own help, so a appears in the file
    // although this answer was given for b.
    tstSetKey('B', "2;*>");
    ASSERT_EQ(1, tstReadInt(&b, "&b", NULL, "help b"));
    std::string ini = slurp(iniPath);
    EXPECT_NE(std::string::npos, ini.find("a=1" + std::string(21, ' ') + "//help a"));
    EXPECT_NE(std::string::npos, ini.find("b=2" + std::string(21, ' ') + "//help b"));
}

TEST_F(ReadTest, WriteWithoutValueWritesNothing)
{
    int k = 0;
    // x names no source, so the read has no value and the write that follows has nothing to store;
    // the file is not even created.
    tstSetKey('B', "x;>");
    EXPECT_EQ(0, tstReadInt(&k, "&k", NULL, "h"));
    EXPECT_NE(0, access(iniPath.c_str(), F_OK));
}

// A body that asks again until 1..9; returns the value, or -1 when it gave
// up.
int askOneToNine(void)
{
    // tries is kept across the rounds and handed to tstReadRetry, which decides whether asking
    // again makes sense. It must start at 0 and must not be reset inside the loop.
    int n = 0, tries = 0;
    for (;;) {
        if (!tstReadInt(&n, "&n", "1", "1..9")) return -1;
        if (n >= 1 && n <= 9) return n;
        // Without this call an unattended source that repeats a value outside 1..9 would keep the
        // loop running for ever.
        if (!tstReadRetry(&tries, "&n")) return -1;
    }
}

// Describes where the answers come from: a definition, a batch string, the parameters file or
// typed lines. A null batch lets the prompts read the console lines.
struct RetryCase {
    const char* title;
    const char* define;                // -D, or NULL
    const char* batch;                 // -B, or NULL
    std::vector<std::string> console;  // lines typed
    const char* ini;                   // parameters file
    // -1 means the read was given up. Otherwise it is the number or the bit mask to expect, while
    // the text test takes it as plain success.
    int result;
};

void PrintTo(const RetryCase& k, std::ostream* os)
{
    *os << k.title << " result " << k.result;
}

/* A read under the case's sources of answers. */
class RetryCaseTest : public ReadTest, public ::testing::WithParamInterface<RetryCase> {
protected:
    // A failed assertion here returns from this method alone, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void Prepare(const RetryCase& c)
    {
        Ini(c.ini);
        tstSetKey('D', c.define);
        tstSetKey('B', c.batch);
        Answers(c.console);
        // Comes last, since it acts on the -D value set above.
        ASSERT_EQ(1, tstApplyDefines());
    }
};

class RetryTest : public RetryCaseTest {};

TEST_P(RetryTest, BodyAskingAgainEnds)
{
    const RetryCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Prepare(c));
    EXPECT_EQ(c.result, askOneToNine());
    // The message tells a give-up after repeated refusals from a read that simply ended by "!e".
    if (c.result < 0) {
        EXPECT_EQ(TST_NAV_NEXT, tstGetNavStatus());
        EXPECT_NE(std::string::npos,
                  Output().find("n keeps getting a value it cannot use"));
    }
}

// The person answers 0 four times and is still asked a fifth time, where the 3 is taken; the
// unattended sources repeat the same value and are given up.
INSTANTIATE_TEST_SUITE_P(
    Sources, RetryTest,
    ::testing::Values(
        RetryCase{"definition", "n=0", NULL, {}, "", -1},
        RetryCase{"batch", NULL, "12", {}, "", -1},
        RetryCase{"file", "*<", "!e", {}, "[F.C.B]\nn=0\n", -1},
        RetryCase{"person", NULL, NULL, {"0", "0", "0", "0", "3"}, "", 3}),
    [](const auto& info) { return info.param.title; });

// A text of numbers, each at most 9; the first larger one is refused.
int atMostNine(const char* text, const void*, char* item, int itemSize, char* reason,
               int reasonSize)
{
    // Steps through the text number by number. In "3,12" the 3 passes, strtol finds no number at
    // the comma so one character is skipped, and 12 is refused with "12" as the item.
    for (const char* p = text; *p;) {
        char* end;
        long v = strtol(p, &end, 10);
        if (end == p) {
            // Without this step a character that starts no number would hold the loop in place.
            p++;
            continue;
        }
        if (v > 9) {
            // The sizes given by the caller bound both texts, so a long item is cut, not written
            // past its buffer.
            snprintf(item, (size_t)itemSize, "%ld", v);
            snprintf(reason, (size_t)reasonSize, "at most 9");
            return 0;
        }
        p = end;
    }
    return 1;
}

class BoundTextTest : public RetryCaseTest {};

// The text read asks again like the bounded reads, naming the refused
// value each time, and gives up when an unattended source repeats it.
TEST_P(BoundTextTest, RefusedValueIsNamedAndAskedAgain)
{
    const RetryCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Prepare(c));
    char text[64] = "";
    // The reader and the check are passed as functions: tstReadText fetches the text, and
    // atMostNine accepts or refuses it.
    int read = tstReadBoundText(text, sizeof text, "list", "1,2", "", tstReadText, atMostNine,
                                NULL);
    std::string out = Output();
    if (c.result < 0) {
        EXPECT_EQ(0, read);
        EXPECT_EQ(TST_NAV_NEXT, tstGetNavStatus());
        EXPECT_NE(std::string::npos, out.find("list keeps getting a value it cannot use"));
    } else {
        EXPECT_EQ(1, read);
        EXPECT_STREQ("3,4", text);
    }
    // Expected in every case, the person's included, because 12 is refused there before "3,4" is
    // accepted. For "3,12" the message names just the number at fault, not the whole text.
    EXPECT_NE(std::string::npos, out.find("?-w-TST-Read: list=12 is refused: at most 9\n"))
        << out;
}

INSTANTIATE_TEST_SUITE_P(
    Sources, BoundTextTest,
    ::testing::Values(RetryCase{"definition", "list=3,12", NULL, {}, "", -1},
                      RetryCase{"batch", NULL, "12", {}, "", -1},
                      RetryCase{"file", "*<", "!e", {}, "[F.C.B]\nlist=12\n", -1},
                      RetryCase{"person", NULL, NULL, {"12", "3,4"}, "", 1}),
    [](const auto& info) { return info.param.title; });

class SomeBitsTest : public RetryCaseTest {};

// A set of choices that sets none is refused at its question, naming the
// key and what it lacks, and given up when an unattended source repeats
// it; a set of one choice or more is taken.
TEST_P(SomeBitsTest, EmptySetIsRefusedAndAskedAgain)
{
    const RetryCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(Prepare(c));
    // No set of two choices gives -1, so a mask the read never stored cannot match an expected
    // result.
    int mask = -1;
    int read = tstReadSomeBits(&mask, "flags", ",a,b", "a,b", "", "letter");
    std::string out = Output();
    // Nothing follows "flags=" because the refused set is empty; the last argument of the read
    // supplies the word "letter".
    const char refusal[] = "?-w-TST-Read: flags= is refused: it sets no letter, and at least"
                           " one is needed\n";
    if (c.result < 0) {
        EXPECT_EQ(0, read);
        EXPECT_EQ(TST_NAV_NEXT, tstGetNavStatus());
        EXPECT_NE(std::string::npos, out.find(refusal)) << out;
        EXPECT_NE(std::string::npos, out.find("flags keeps getting a value it cannot use"));
    } else {
        EXPECT_EQ(1, read);
        EXPECT_EQ(c.result, mask);
        EXPECT_EQ(std::string::npos, out.find("is refused")) << out;
    }
}

// "flags=" defines a set without choices, which is refused each time. b is the second choice and
// gives 2; the default "a,b" gives 1 + 2 = 3.
INSTANTIATE_TEST_SUITE_P(
    Sources, SomeBitsTest,
    ::testing::Values(RetryCase{"definition", "flags=", NULL, {}, "", -1},
                      RetryCase{"one_choice", "flags=b", NULL, {}, "", 2},
                      RetryCase{"default", NULL, "", {}, "", 3}),
    [](const auto& info) { return info.param.title; });

// The sides are 64 bits wide so that a case can hold a width beyond the int range. bits is the
// size of one pixel.
struct FitCase {
    int64_t width, height;
    int bits;
    bool fits;
};

class ImageFits : public ::testing::TestWithParam<FitCase> {};

// Rows carry up to 128 bytes of padding; sides past the int range never
// fit.
TEST_P(ImageFits, RowAndSizeWithinTheIntRange)
{
    const FitCase& k = GetParam();
    EXPECT_EQ(k.fits, tstImageFits(k.width, k.height, k.bits) != 0);
}

// 46000 x 46000 is 2116000000 bytes and fits with its padding, while 46341 x 46341 is 2147488281,
// past 2147483647. At 16 bytes a pixel, a width of 134217719 takes 2147483504 + 128 = 2147483632
// bytes; one pixel more makes 2147483648, one byte too many. At 1 bit a pixel even the widest int
// row stays small. A negative width with no height counts as fitting.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ImageFits,
    ::testing::Values(FitCase{265, 215, 128, true}, FitCase{2147483647, 1, 1, true},
                      FitCase{2147483647, 1, 8, false}, FitCase{1, 2147483647, 8, false},
                      FitCase{46000, 46000, 8, true}, FitCase{46341, 46341, 8, false},
                      FitCase{(int64_t)2147483647 + 64, 1, 1, false},
                      FitCase{(2147483647 - 128) / 16, 1, 128, true},
                      FitCase{(2147483647 - 128) / 16 + 1, 1, 128, false},
                      FitCase{-5, 0, 32, true}));

// pixelBytes is the size of one pixel, and the tile sides are in pixels.
struct TilesCase {
    int64_t width, height;
    int tileW, tileH;
    int64_t pixelBytes;
    bool fits;
};

class TilesFit : public ::testing::TestWithParam<TilesCase> {};

// The store holds whole tiles: a side that a tile does not divide takes
// one more tile, and an image of no pixels one tile alone.
TEST_P(TilesFit, WholeTilesWithin2GB)
{
    const TilesCase& k = GetParam();
    EXPECT_EQ(k.fits, tstTilesFit(k.width, k.height, k.tileW, k.tileH, k.pixelBytes) != 0);
}

// 2147483647 / 128 is 16777215, so the two 8 x 8 tiles of a 16 x 8 image take 2147483520 bytes and
// fit. A width of 17 needs a third tile and a height of 9 a second row, and both then exceed the
// limit. With no pixels, one tile is still counted, which alone is too large at a width of
// 2147483640. The case with all sides near 2^31 has a product beyond 64 bits, and a tile width of
// 0 must give a refusal, not a division by zero.
INSTANTIATE_TEST_SUITE_P(
    Stores, TilesFit,
    ::testing::Values(TilesCase{49, 71, 8, 8, 16, true},
                      TilesCase{16, 8, 8, 8, 2147483647 / 128, true},
                      TilesCase{17, 8, 8, 8, 2147483647 / 128, false},
                      TilesCase{16, 9, 8, 8, 2147483647 / 128, false},
                      TilesCase{2147483647, 1, 8, 8, 1, false},
                      TilesCase{0, 0, 2147483640, 8, 16, false},
                      TilesCase{0, 0, 8, 8, 16, true},
                      TilesCase{46000, 46000, 8, 8, 1, true},
                      TilesCase{46000, 46000, 8, 8, 2, false},
                      TilesCase{2147483647, 2147483647, 2147483640, 2147483640, 2147483647, false},
                      TilesCase{8, 8, 0, 8, 1, false}));

struct ChannelsCase {
    int sampleBytes, width, height;
};

class ChannelsHigh : public ::testing::TestWithParam<ChannelsCase> {};

// The largest channel count a test may take leaves an image that libvek
// can describe in either order at the widest alignment: in plane order
// every channel's rows are padded on their own.  It gives up no more than
// that padding: the bound counts each plane row as its pixels and 32
// bytes, so one channel more, counted so, would pass what the largest
// count libvek describes in plane order takes with its own rows.
TEST_P(ChannelsHigh, ImageOfTheHighIsDescribable)
{
    const ChannelsCase& k = GetParam();
    // The sample size and the sides are set, and the reach then gives the largest channel count
    // for them.
    TstReach reach = {k.sampleBytes, k.width, k.height, 0, 0, 0};
    const int high = tstReachHigh(&reach, TST_REACH_CHANNELS);
    ASSERT_GE(high, 1);
    // Sample sizes of 1, 2 and 4 bytes occur in the cases and map to a depth of the same size.
    const int depth = k.sampleBytes == 1 ? VEK_DEPTH_8U
                      : k.sampleBytes == 2 ? VEK_DEPTH_16U : VEK_DEPTH_32F;
    const int mode = vekGetErrMode();
    // The search below asks for images that libvek refuses, and each refusal would otherwise be
    // reported. The former mode is put back at the end.
    vekSetErrMode(VEK_ERRMODE_SILENT);
    // The row size libvek gives an image of n channels in the order, or 0
    // where it describes none.
    auto rowOf = [&](int n, int order) {
        // Clears the error of an earlier refusal before the next attempt.
        vekSetErrStatus(0);
        VekImage* image = vekCreateImageHeader(n, 0, depth, (char*)"GRAY", (char*)"GRAY",
                                               order, VEK_ORIGIN_TL, VEK_ALIGN_32BYTES,
                                               k.width, k.height, NULL, NULL, NULL, NULL);
        const int row = image ? image->widthStep : 0;
        // Just a header was made, without pixel data, so the header is all there is to free. This
        // keeps the search cheap even for images near 2 GB.
        if (image) vekDeallocateHeader(image);
        return row;
    };
    for (int order : {VEK_DATA_ORDER_PIXEL, VEK_DATA_ORDER_PLANE})
        EXPECT_NE(0, rowOf(high, order)) << "order " << order << ", " << high << " channels";
    // Bisection for the largest count libvek describes: most is a count it accepts, and past is
    // one it refuses or that no int can hold. The loop narrows the gap until the two are
    // neighbours.
    int64_t most = high, past = (int64_t)INT_MAX + 1;
    while (past - most > 1) {
        // Lies strictly between the two bounds, so it is at most INT_MAX and the cast to int below
        // loses nothing.
        const int64_t mid = most + (past - most) / 2;
        if (rowOf((int)mid, VEK_DATA_ORDER_PLANE)) most = mid;
        else past = mid;
    }
    const int64_t row = rowOf((int)most, VEK_DATA_ORDER_PLANE);
    // For a row of 2 one-byte pixels this is 2 + 32 = 34 bytes, while libvek pads the row to 32.
    // The bound may therefore stop a little early, and the comparison allows for just that
    // difference.
    const int64_t counted = (int64_t)k.width * k.sampleBytes + 32;
    EXPECT_GT((int64_t)(high + 1) * counted, most * row)
        << high << " channels where libvek describes " << most << " of rows of " << row
        << " bytes";
    vekSetErrStatus(0);
    vekSetErrMode(mode);
}

INSTANTIATE_TEST_SUITE_P(
    Sides, ChannelsHigh,
    ::testing::Values(ChannelsCase{1, 2, 1000}, ChannelsCase{1, 1, 1}, ChannelsCase{2, 3, 7},
                      ChannelsCase{4, 1000, 1000}, ChannelsCase{1, 65535, 1}));

TEST_F(ReadTest, ArrayReadsEachElement)
{
    // Each element is read under its own name, such as arr[1], so a definition can serve one
    // element while the others take the default.
    tstSetKey('D', "arr[1]=5");
    ASSERT_EQ(1, tstApplyDefines());
    tstSetKey('B', "");
    int v[3] = {0, 0, 0};
    ASSERT_EQ(1, tstReadIntArray(v, "&arr", 3, "1", "h"));
    EXPECT_EQ(1, v[0]);
    EXPECT_EQ(5, v[1]);
    EXPECT_EQ(1, v[2]);
    EXPECT_NE(std::string::npos, Output().find("Enter arr[2], int, [1] > "));

    double d[2] = {0, 0};
    tstSetKey('B', "!e");
    // The first element's read is ended by "!e", and the array read as a whole then returns 0.
    EXPECT_EQ(0, tstReadDoubleArray(d, "&d", 2, "1", "h"));
    // A count of 0 and a null array are both answered with 0, not with a crash or an empty
    // success.
    EXPECT_EQ(0, tstReadIntArray(v, "&arr", 0, "1", "h"));
    EXPECT_EQ(0, tstReadIntArray(NULL, "&arr", 3, "1", "h"));
}

TEST_F(ReadTest, PauseTakesCommandsButNoValue)
{
    tstSetKey('B', "");
    // An empty answer counts as no answer where there is no default; with the default "go" the
    // same answer returns 1.
    EXPECT_EQ(0, tstPause(NULL, "Press key to continue"));
    EXPECT_NE(std::string::npos, Output().find("Pause, Press key to continue > "));
    EXPECT_EQ(1, tstPause("go", "Press key to continue"));

    tstSetKey('B', "!q");
    EXPECT_EQ(0, tstPause(NULL, "Press key to continue"));
    EXPECT_EQ(TST_NAV_CANCEL, tstGetNavStatus());

    // The 7 is accepted but there is no variable to store it in. The definition x=1 is kept, and
    // the read of x below takes it without needing a default.
    tstSetKey('B', "7;x=1");
    EXPECT_EQ(1, tstPause(NULL, "Press key to continue"));
    int x = 0;
    tstSetKey('B', "");
    ASSERT_EQ(1, tstReadInt(&x, "&x", NULL, "h"));
    EXPECT_EQ(1, x);
}

// The console: each prompt reads the next line; a wrong answer asks again.
TEST_F(ReadTest, ConsoleAnswersAskAgainUntilAValue)
{
    // One prompt per line: "abc" names nothing, "!x" is no command, "?" prints the help, and 7
    // answers, which makes four prompts. Typed input is asked again where a batch string would be
    // given up.
    Answers({"abc", "!x", "?", "7"});
    int n = 0;
    ASSERT_EQ(1, tstReadInt(&n, "&n", "3", "count of things"));
    EXPECT_EQ(7, n);
    std::string out = Output();
    size_t prompts = 0;
    // The search resumes one character past each hit, so every prompt is counted once.
    for (size_t p = 0; (p = out.find("Enter n, int, [3] > ", p)) != std::string::npos; p++)
        prompts++;
    EXPECT_EQ(4u, prompts);
    EXPECT_NE(std::string::npos, out.find("  n - count of things\n"));
}

TEST_F(ReadTest, EndOfConsoleInputTakesDefaultOrGivesUp)
{
    // End of input acts like an empty answer: the 3 is taken where a default exists, while the
    // text with its empty default is given up.
    Answers({});
    int n = 0;
    ASSERT_EQ(1, tstReadInt(&n, "&n", "3", "h"));
    EXPECT_EQ(3, n);
    char t[8];
    EXPECT_EQ(0, tstReadText(t, sizeof t, "t", "", "h"));
    EXPECT_EQ(TST_NAV_NEXT, tstGetNavStatus());
    EXPECT_NE(std::string::npos, Output().find("end of input"));
}

// The source commands read the test's own file at its recorded path.
class SourceTest : public ReadTest {
protected:
    void SetUp() override
    {
        // The base class goes first, because it makes the directory the source file is written
        // into.
        ReadTest::SetUp();
        source = dir + "/body.cpp";
        std::ofstream f(source);
        f << "void tstRegX(void)\n"
             "{\n"
             "    tstRegisterTest(...);\n"
             "}\n"
             "\n"
             "/* What the test does. */\n"
             "int body(void)\n"
             "{\n"
             "    if (1) { return 1; }\n"
             "}\n";
        f.close();
        // The values follow the order of TstTest's fields. The file name is a pointer into source,
        // so that string must not change while test is in use; 3 is the line of the registration
        // call.
        test = TstTest{NULL, "vekX", "Test X", "Algorithm", NULL, 0,
                       "body", source.c_str(), 3, 0, 0, TST_UNDEF};
        tstCurrentTest = &test;
    }
    void TearDown() override
    {
        // The pointer refers to a member of this fixture, which is destroyed after the test.
        tstCurrentTest = NULL;
        ReadTest::TearDown();
    }
    std::string source;
    TstTest test;
};

// Every registration of the program records a line after which "?h" finds
// the body's own heading comment and "?l" the body itself, whatever way the
// test is registered (by its body, by a registration function or a table).
TEST_F(ReadTest, EveryRegisteredTestShowsItsHeadingAndItsBody)
{
    // The list is set aside so that the loop sees just the tests registered here; it is put back
    // at the end.
    TstTest* saved = tstTestList;
    tstTestList = NULL;
    for (void (*reg)(void) : {tstRegCgaalpha, tstRegCgdalpha, tstRegCeampy2d, tstRegCmaadyad,
                              tstRegCmaamona, tstRegCvanoise, tstRegCmsfunc, tstRegCmsres,
                              tstRegCbauser, tstRegCmauser})
        reg();
    int count = 0;
    for (TstTest* t = tstTestList; t; t = t->next, count++) {
        // bodyName may carry an argument list, so it is cut at the parenthesis to get the bare
        // function name.
        std::string name = t->bodyName;
        name = name.substr(0, name.find('('));
        std::ifstream in(t->testFile);
        ASSERT_TRUE(in.good()) << t->testFile;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        // the body: its signature, "{" on the next line, and the line after
        size_t sig = 0;
        // The signature is a line that holds "int name(" and ends with ")". This passes over calls
        // and declarations, which end with a semicolon. An empty line fails the search first, so
        // back() is not called on it.
        while (sig < lines.size() && !(lines[sig].find("int " + name + "(") != std::string::npos &&
                                       lines[sig].back() == ')'))
            sig++;
        // The two lines after the signature are used below and must exist.
        ASSERT_LT(sig + 2, lines.size()) << name;
        ASSERT_EQ("{", lines[sig + 1]) << name;
        // its heading: the comment that ends on the line above the signature
        ASSERT_NE(std::string::npos, lines[sig - 1].find("*/")) << name;
        // Walks up from the comment's last line to the one that opens it; both are the same line
        // for a one-line comment.
        size_t top = sig - 1;
        while (lines[top].find("/*") == std::string::npos) top--;
        std::string heading = lines[top].substr(lines[top].find("/*") + 2);
        // Cuts a one-line comment at its end mark. Where the mark is on a later line, find gives
        // npos and the rest of the first line is kept.
        heading = heading.substr(0, heading.find("*/"));

        // Output returns the full listing, so the length before the call marks where this test's
        // text begins.
        size_t before = Output().size();
        tstShowTestSource(t, 'h', "n", NULL, NULL);
        std::string h = Output().substr(before);
        EXPECT_EQ(0u, h.find(heading)) << name << ": " << h;
        // Moves past the heading just printed, so that l holds the listing alone.
        before += h.size();
        tstShowTestSource(t, 'l', "n", NULL, NULL);
        std::string l = Output().substr(before);
        EXPECT_EQ(0u, l.find("{\n")) << name << ": " << l.substr(0, 200);
        // A listed line is its number, a blank and the source text, which is why the search begins
        // with a blank.
        EXPECT_NE(std::string::npos, l.find(" " + lines[sig + 2] + "\n")) << name;
    }
    // With an empty list the loop above would check nothing and still pass, so a minimum count is
    // required.
    EXPECT_GT(count, 40);
    while (tstTestList) {
        // The successor is read before its entry is freed. Just the entries registered in this
        // test are on the list here.
        TstTest* next = tstTestList->next;
        free(tstTestList);
        tstTestList = next;
    }
    tstTestList = saved;
}

TEST_F(SourceTest, HelpPrintsTheCommentAfterTheRegistration)
{
    // A source command gives no value, so the prompt comes again and the 1 ends the read.
    Answers({"?h", "1"});
    int n;
    ASSERT_EQ(1, tstReadInt(&n, "&n", NULL, "h"));
    // The comment marks are dropped and the blanks beside them stay.
    EXPECT_NE(std::string::npos, Output().find(" What the test does. \n"));
}

TEST_F(SourceTest, ListingPrintsTheBlockWithLineNumbers)
{
    Answers({"?l", "1"});
    int n;
    ASSERT_EQ(1, tstReadInt(&n, "&n", NULL, "h"));
    EXPECT_NE(std::string::npos,
              Output().find("{\n  9     if (1) { return 1; }\n 10 }\n"))
        << Output();
}

TEST_F(SourceTest, HeaderBoxOfTheTest)
{
    Answers({"??", "1"});
    int n;
    ASSERT_EQ(1, tstReadInt(&n, "&n", NULL, "h"));
    EXPECT_NE(std::string::npos, Output().find("<t>est      : Test X"));
}

TEST_F(SourceTest, WholeFileAndMissingFile)
{
    Answers({"?L", "1"});
    int n;
    ASSERT_EQ(1, tstReadInt(&n, "&n", NULL, "h"));
    // Text from the file's first lines shows that this command starts at the top, not at the
    // recorded line.
    EXPECT_NE(std::string::npos, Output().find("void tstRegX(void)\n{\n"));

    // A file that cannot be opened is reported and the prompt comes again, so the read still
    // succeeds with the 1.
    test.testFile = "/nonexistent/x.cpp";
    Answers({"?h", "1"});
    ASSERT_EQ(1, tstReadInt(&n, "&n", NULL, "h"));
    EXPECT_NE(std::string::npos, Output().find("File /nonexistent/x.cpp not found\n"));
}

}  // namespace

}  // namespace tst_read_test
