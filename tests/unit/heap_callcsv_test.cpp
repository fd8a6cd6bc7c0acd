/* The tested-calls file: header block, one row per call, footer block, and
   nothing written while it is closed; the call counter beside it. */
#include "cm_callcsv.h"
#include "cm_misc.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

namespace heap_callcsv_test {

namespace {

// A file that cannot be opened gives an empty vector, so a missing file shows up in the caller as
// a wrong line count. getline drops the newline, which lets whole rows be compared without one.
std::vector<std::string> readLines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

/* Each line of the file in order: the start of a header or footer line
   (its value changes from run to run), or a whole row. */
struct Line {
    const char* text;
    bool whole;
};

TEST(CallsCsv, HeaderRowsAndFooter)
{
    // The process id keeps runs at the same time apart. The name is handed over without an
    // extension, and the file is looked for at that name plus .csv. A leftover file has to go
    // first, because the checks below take its absence as proof that nothing was written.
    const std::string base = ::testing::TempDir() + "calls_" + std::to_string(getpid());
    const std::string path = base + ".csv";
    remove(path.c_str());
    tvekSetCsvName(base.c_str());
    VekImage* image = vekCreateImageHeader(3, 0, VEK_DEPTH_16S, "RGB", "BGR", 0, 0, 4, 8, 8,
                                           NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, image);

    tvekWriteCallsCsv(image, "before", "a.cpp", "vekAdd", "-");
    EXPECT_NE(0, access(path.c_str(), F_OK)) << "a row before the file was opened";
    tvekCloseCallsCsv();
    EXPECT_NE(0, access(path.c_str(), F_OK)) << "a footer before the file was opened";

    ASSERT_EQ(1, tvekOpenCallsCsv());
    tvekWriteCallsCsv(image, "8x8", "cgaarith.cpp", "vekAdd", "value=3");
    // The same image is changed between the two rows, so the second row must take depth and
    // channel count from the header as it stands at the call: 16s,3 becomes 32f,1.
    image->nChannels = 1;
    image->depth = VEK_DEPTH_32F;
    tvekWriteCallsCsv(image, "roi", "cgadct.cpp", "vekDCT2D", "Forward");
    tvekCloseCallsCsv();
    // Neither this row nor the second close may add a line; the count of 22 lines below would
    // catch either.
    tvekWriteCallsCsv(image, "after", "b.cpp", "vekAdd", "-");
    tvekCloseCallsCsv();
    vekDeallocate(image, VEK_IMAGE_ALL);

    const Line expected[] = {
        { "Header_Begin", true },
        { "Cpu Family,", false },
        { "Cpu Stepping,", false },
        { "Cpu Model,", false },
        { "Support MMX(TM) technology,", false },
        { "Cpu Frequency,", false },
        { "OS,", false },
        { "Lib Name,libvek.so", true },
        { "Lib Version,", false },
        { "Lib CallConv,", false },
        { "Lib Build Date,", false },
        { "Start_Date,", false },
        { "Start_Time,", false },
        { "Header_End", true },
        { "fileName,function,image,depth,nChannels,parameters", true },
        { "cgaarith.cpp,vekAdd,8x8,16s,3,value=3", true },
        { "cgadct.cpp,vekDCT2D,roi,32f,1,Forward", true },
        { "Footer_Begin", true },
        { "End_Date,", false },
        { "End_Time,", false },
        { "Elapsed_Time,", false },
        { "Footer_End", true },
    };
    const std::vector<std::string> lines = readLines(path);
    // This check has to be fatal, because the loop and lines[20] rely on both lists having the
    // same length.
    ASSERT_EQ(sizeof expected / sizeof expected[0], lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        if (expected[i].whole)
            EXPECT_EQ(expected[i].text, lines[i]) << "line " << i;
        else
            EXPECT_EQ(0u, lines[i].rfind(expected[i].text, 0)) << "line " << i << ": " << lines[i];
    }
    // Index 20 is the Elapsed_Time line, third after Footer_Begin at index 17.
    EXPECT_NE(std::string::npos, lines[20].find(" sec")) << lines[20];
    remove(path.c_str());
}

TEST(CallsCsv, CounterStartsAtOneAndCountsUp)
{
    // Reading the counter does not advance it, while the next call returns the value already
    // advanced. The reset at the end brings it back to 1, so the test can be repeated in one
    // process.
    EXPECT_EQ(1, tvekGetCallsCounter());
    EXPECT_EQ(2, tvekNextCallsCounter());
    EXPECT_EQ(3, tvekNextCallsCounter());
    EXPECT_EQ(3, tvekGetCallsCounter());
    tvekResetCallsCounter();
    EXPECT_EQ(1, tvekGetCallsCounter());
}

}  // namespace

}  // namespace heap_callcsv_test
