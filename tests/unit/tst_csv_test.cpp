// The performance file: rows, the header block by parts, the footer, and
// the -C, -a and -b options of a real run.
#include <gtest/gtest.h>

#include <regex>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

#include "tstcore.h"
#include "tstcsv.h"
#include "tst_text.h"

namespace tst_csv_test {

namespace {

// Checks the comma-separated performance output at two levels: direct calls to the row, header and
// footer writers on temporary files, and runs of the vektest program whose output file is read
// back as text. The row tests share the global stream tstCsvFile, which the fixture opens before
// and closes after each test, while the header and footer tests pass a stream of their own.
// tstCsvHeader returns a start time, and tstCsvFooter takes one to work out the elapsed time, with
// 0 standing for none.
class CsvRowTest : public ::testing::Test {
protected:
    void SetUp() override { tstCsvFile = tmpfile(); }
    void TearDown() override
    {
        fclose(tstCsvFile);
        // Cleared so that later code in the same process does not find a closed stream.
        tstCsvFile = NULL;
    }
};

TEST_F(CsvRowTest, FieldsJoinedEmptyAsDash)
{
    // The cast matters because the fields are variadic: a bare NULL need not be passed as a
    // pointer. An empty field in the middle becomes "-", which keeps the columns in place.
    EXPECT_EQ(0, tstWriteCsv("vekAdd", "", "8u", (const char*)NULL));
    EXPECT_EQ(0, tstWriteCsv("x", (const char*)NULL));
    EXPECT_EQ(0, tstWriteCsv("", "a", "a", (const char*)NULL));
    EXPECT_EQ("vekAdd,-,8u\nx\n-,a,a\n", streamText(tstCsvFile));
    EXPECT_EQ(tstCsvFile, tstCsvStream());
}

TEST_F(CsvRowTest, NothingWithoutFileOrFirstField)
{
    // A null first field ends the list at once, so not even an empty line is written, whereas an
    // empty first field gives "-".
    EXPECT_EQ(0, tstWriteCsv((const char*)NULL, "a", (const char*)NULL));
    EXPECT_EQ("", streamText(tstCsvFile));
    // Kept aside because TearDown closes whatever tstCsvFile holds, and must get the open stream
    // back.
    FILE* open = tstCsvFile;
    tstCsvFile = NULL;
    EXPECT_EQ(0, tstWriteCsv("a", (const char*)NULL));
    tstCsvFile = open;
}

// parts is a sum of bits: 1 processor, 2 system, 4 library, 8 units. So 6 = 2 + 4 expects the
// system and library lines alone.
struct HeaderCase {
    int parts;
    bool processor, system, library, units;
};

void PrintTo(const HeaderCase& k, std::ostream* os)
{
    *os << "parts " << k.parts << " processor " << k.processor << " system " << k.system
        << " library " << k.library << " units " << k.units;
}

class HeaderTest : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(HeaderTest, WritesTheChosenParts)
{
    const HeaderCase& c = GetParam();
    FILE* f = tmpfile();
    time_t before = time(NULL);
    time_t start = tstCsvHeader(f, c.parts);
    EXPECT_GE(start, before);
    EXPECT_LE(start, time(NULL));
    std::string text = streamText(f);
    fclose(f);

    // Matches at the start of a line, but not on the first line, which has no newline before it.
    auto has = [&](const char* line) {
        return text.find(std::string("\n") + line) != std::string::npos;
    };
    EXPECT_EQ(0u, text.find("Header_Begin\n"));
    EXPECT_EQ(c.processor, has("Cpu Family,"));
    EXPECT_EQ(c.processor, has("Cpu Frequency,"));
    EXPECT_EQ(c.processor, has("Support MMX(TM) technology,"));
    EXPECT_EQ(c.system, has("OS,"));
    EXPECT_EQ(c.library, has("Lib Name,libvek.so\n"));
    EXPECT_EQ(c.library, has("Lib Build Date,"));
    EXPECT_EQ(c.units, has("Sign cl_ppch_kp,clocks per pixel & channel & kernel point\n"));
    // Date, time and end mark are expected for every value of parts, 0 included.
    EXPECT_TRUE(std::regex_search(
        text, std::regex("\nStart_Date,[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]{2} "
                         "[0-9]{4}\nStart_Time,[0-9]{2}:[0-9]{2}:[0-9]{2}\n"
                         "Header_End\n$")))
        << text;
}

INSTANTIATE_TEST_SUITE_P(Parts, HeaderTest,
                         ::testing::Values(HeaderCase{0, false, false, false, false},
                                           HeaderCase{1, true, false, false, false},
                                           HeaderCase{2, false, true, false, false},
                                           HeaderCase{4, false, false, true, false},
                                           HeaderCase{8, false, false, false, true},
                                           HeaderCase{6, false, true, true, false}));

TEST(CsvFooter, ElapsedOnlyWithStartTime)
{
    FILE* f = tmpfile();
    tstCsvFooter(f, 0);
    std::string text = streamText(f);
    // regex_match must cover the entire text, so an Elapsed_Time line would make it fail.
    EXPECT_TRUE(std::regex_match(
        text, std::regex("Footer_Begin\nEnd_Date,[A-Z][a-z]{2} [A-Z][a-z]{2} "
                         "[ 0-9]{2} [0-9]{4}\nEnd_Time,[0-9:]{8}\nFooter_End\n")))
        << text;
    fclose(f);

    f = tmpfile();
    // A start 90 seconds back gives 90.0, or 91.0 if the clock passes a second before the footer
    // is written.
    tstCsvFooter(f, time(NULL) - 90);
    text = streamText(f);
    EXPECT_TRUE(std::regex_search(text, std::regex("\nElapsed_Time,9[01]\\.0 sec\nFooter_End\n$")))
        << text;
    fclose(f);
}

// A run of the program with -C and its companions.
class CsvRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char dirTemplate[] = "/tmp/tstcsvXXXXXX";
        dir = mkdtemp(dirTemplate);
        csv = dir + "/p.csv";
    }
    void TearDown() override
    {
        std::string cmd = "rm -rf '" + dir + "'";
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    void Run(const std::string& options)
    {
        // Changing into the directory first makes a relative name such as p.csv land where csv
        // points.
        std::string cmd = "cd '" + dir + "' && '" VEKTEST_BINARY_DIR "/vektest' " +
                          "-B \"\" -m -c NoSuchClass " + options +
                          " </dev/null >run.out 2>&1";
        ASSERT_EQ(0, system(cmd.c_str()));
    }
    std::string dir, csv;
};

TEST_F(CsvRunTest, HeaderAndFooter)
{
    Run("-C p.csv");
    std::string text = slurp(csv);
    EXPECT_EQ(0u, text.find("Header_Begin\nCpu Family,"));
    EXPECT_NE(std::string::npos, text.find("\nOS,"));
    EXPECT_NE(std::string::npos, text.find("\nLib Name,libvek.so\n"));
    EXPECT_NE(std::string::npos, text.find("Header_End\nFooter_Begin\n"));
    EXPECT_NE(std::string::npos, text.find("\nElapsed_Time,"));
    EXPECT_EQ(text.size() - strlen("Footer_End\n"), text.rfind("Footer_End\n"));
}

TEST_F(CsvRunTest, AppendWritesNoHeaderAndNoElapsedTime)
{
    {
        // The inner block closes the stream, so the row is on disk before the program opens the
        // file.
        std::ofstream f(csv);
        f << "earlier row\n";
    }
    Run("-C p.csv -a");
    std::string text = slurp(csv);
    // The old row stays first and the footer follows it directly.
    EXPECT_EQ(0u, text.find("earlier row\nFooter_Begin\n"));
    EXPECT_EQ(std::string::npos, text.find("Header_Begin"));
    EXPECT_EQ(std::string::npos, text.find("Elapsed_Time"));
}

TEST_F(CsvRunTest, NoFooterWithB)
{
    Run("-C p.csv -b");
    std::string text = slurp(csv);
    EXPECT_EQ(0u, text.find("Header_Begin\n"));
    EXPECT_EQ(text.size() - strlen("Header_End\n"), text.rfind("Header_End\n"));
    EXPECT_EQ(std::string::npos, text.find("Footer_Begin"));
}

}  // namespace

}  // namespace tst_csv_test
