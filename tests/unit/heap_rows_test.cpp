// Hand-written bad-argument cases as table rows: each row starts from the
// valid arguments, header changes carry over to the rows after it, every
// kind of line prints its value, and a call the library takes fails the
// test.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cj_rows.h"
#include "tst.h"
#include "tstpriv.h"

namespace heap_rows_test {

namespace {

// The arguments each call saw; a negative first argument stands for a call
// the library refuses.
std::vector<std::vector<double>> heapRowsSeen;

void heapRowsCall(CjBadArgsRun*, const double* args)
{
    heapRowsSeen.push_back({args[0], args[1]});
    if (args[0] < 0) vekSetErrStatus(-5);
}

const double kHeapRowsValid[2] = {3, 1};

const CjRow kHeapRows[3] = {
    {1, {{1, CJ_DEPTH, VEK_DEPTH_8S}}, 1, {{0, -1}},
     2, {{"dstImage->depth = %d\n", 1, CJ_DEPTH}, {"a = %d\n", 0, CJ_ROW_ARG}}},
    {0, {}, 1, {{1, 2.5}}, 2, {{"b = %3f\n", 1, CJ_ROW_ARGF}, {"a text\n", 0, CJ_ROW_TEXT}}},
    {0, {}, 2, {{0, -2}, {1, 7}}, 1, {{"dstImage->depth = %d\n", 1, CJ_DEPTH}}},
};

TEST(HeapRows, EachRowStartsFromTheValidArgumentsAndHeadersCarryOver)
{
    tstRunFlag = TW_RUN;
    tstSetPageLength(0);
    tstClearResultMessages();
    CjBadArgsDef def = {"vekAddS", "heapRows", NULL, __FILE__, __LINE__,
                        {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}}};
    CjBadArgsRun run = {};
    run.def = &def;
    run.result = 1;
    for (int i = 0; i < 2; i++)
        run.img[i] = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "TEST", "test",
                                          VEK_DATA_ORDER_PLANE, VEK_ORIGIN_TL, 8, 4, 4, NULL,
                                          NULL, NULL, NULL);
    heapRowsSeen.clear();

    testing::internal::CaptureStdout();
    cjRunRows(&run, kHeapRows, 3, kHeapRowsValid, 2, heapRowsCall);
    testing::internal::GetCapturedStdout();
    std::string text;
    for (TstMessage* m = tstMessagesForBox(); m; m = m->next) text += m->text;

    EXPECT_EQ(heapRowsSeen, (std::vector<std::vector<double>>{{-1, 1}, {3, 2.5}, {-2, 7}}));
    // The second row takes the call: the test fails.
    EXPECT_EQ(run.result, 0);
    EXPECT_NE(text.find("On entry: dstImage->depth = -2147483640\n"
                        "          a = -1\n"
                        "          vekGetErrStatus() =  0: No Error\n"
                        "On exit:  vekGetErrStatus() = -5: Bad argument\n\n"),
              std::string::npos) << text;
    EXPECT_NE(text.find("On entry: b = 2.500000\n"
                        "          a text\n"
                        "          vekGetErrStatus() =  0: No Error\n"
                        "On exit:  vekGetErrStatus() =  0: No Error\n\n"),
              std::string::npos) << text;
    // The third row changes no header: the first row's 8s stands.
    EXPECT_NE(text.find("On entry: dstImage->depth = -2147483640\n"
                        "          vekGetErrStatus() =  0: No Error\n"),
              std::string::npos) << text;

    for (VekImage* image : run.img) vekDeallocate(image, VEK_IMAGE_HEADER);
    tstClearResultMessages();
    vekSetErrStatus(0);
    tstRunFlag = 0;
}

} // namespace

}  // namespace heap_rows_test
