/* The look-up-table re-run of the demonstrations: the tables every layout
   produces are held to the data set's own, entry by entry, with call
   wrappers of the test's own that are right everywhere or one entry off
   in the layouts of alignment 32. */
#include "tst.h"
#include "cm_lut.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "../../src/cmdemo/cmdemo.h"

#include <gtest/gtest.h>

namespace {

// Runs one wrapper, cmdemoLutHisto, twice over: first through tvekCall to produce the model
// tables, then through expertRunLut, which repeats it in the requested layouts and judges the
// results. The wrapper takes no arguments, so its operands travel in these globals, and the re-run
// gets their addresses. The test body sets them before the first call and clears them at the end.
VekImage* cmdemoLutSrc = NULL;
VekImage* cmdemoLutDst = NULL;
VekLUT** cmdemoLutTables = NULL;
int cmdemoLutOff = 0;  /* added to value[3] of the first table at alignment 32 */

int cmdemoLutHisto(void)
{
    vekComputeHisto(cmdemoLutSrc, cmdemoLutTables);
    vekHistoEqualize(cmdemoLutSrc, cmdemoLutDst, cmdemoLutTables);
    // Added after the equalization has used the tables, so the offset shows in the table alone and
    // not in the destination image.
    if (cmdemoLutSrc->align == 32) cmdemoLutTables[0]->value[3] += cmdemoLutOff;
    return 1;
}

struct CmdemoLutCase {
    const char* what;
    int off;
    int result;
};

class CmdemoLutRerun : public ::testing::TestWithParam<CmdemoLutCase> {
protected:
    void SetUp() override
    {
        tstSetKey('B', "");
        tstSetKey('D', "ExpertTile=nn,tt;ExpertAlign=4,32");
        // The keys must be set by now, and the definitions applied before demoSetup in the test
        // body reads its parameters.
        tstApplyDefines();
        demoResetSettings();
    }
    void TearDown() override
    {
        tstEndDefines();
        tstSetKey('B', NULL);
        tstSetKey('D', NULL);
        demoResetSettings();
        tvekInitSettings();
        vekSetErrStatus(0);
    }
};

TEST_P(CmdemoLutRerun, TablesOfEveryLayoutMatchTheDataSetsOwn)
{
    const CmdemoLutCase& c = GetParam();
    ASSERT_EQ(1, demoSetup("cmdemoLutHisto", 1, 1, 1));
    demoSetExpertMask(31);
    demoSetSupportedDepths(DEMO_8U | DEMO_16U);
    int n = -1;
    demoNextDataSet(&n, 1);
    demoChooseDepth(DEMO_8U);
    cmdemoLutSrc = demoCreateSrcA("pict=star");
    cmdemoLutDst = demoCreateDst(NULL);
    ASSERT_TRUE(cmdemoLutSrc && cmdemoLutDst);
    // The model must not be made at alignment 32, or it would carry the offset too. With off 1, an
    // entry v stays v here and becomes v + 1 in a re-run at 32.
    ASSERT_EQ(4, cmdemoLutSrc->align);
    // Taken before the first call writes the destination, so the re-run can start from the same
    // contents.
    VekImage* before = tvekCloneImage(cmdemoLutDst);
    cmdemoLutTables = tvekCreateLuts(cmdemoLutSrc, 16, 0, 0);
    ASSERT_TRUE(before && cmdemoLutTables);
    cmdemoLutOff = c.off;
    tvekClearErrorText();
    ASSERT_EQ(1, tvekCall("cmdemoLutHisto", cmdemoLutHisto));

    VekImage* after = cmdemoLutDst;
    VekLUT** model = cmdemoLutTables;
    cmdemoLutDst = before;
    EXPECT_EQ(c.result,
              expertRunLut("cmdemoLutHisto", cmdemoLutHisto, &cmdemoLutTables, &cmdemoLutSrc,
                           &cmdemoLutDst))
        << c.what;
    if (c.result == TST_OK) { EXPECT_STREQ("", tvekGetErrorText()) << c.what; }
    // The re-run must leave the globals pointing at the caller's own objects, as the clean-up
    // below relies on it.
    EXPECT_EQ(model, cmdemoLutTables);
    EXPECT_EQ(before, cmdemoLutDst);
    expertFreeDiffs();
    tvekDeleteLuts(cmdemoLutTables);
    tvekDeleteImage(before);
    // The global now points at the clone, so the first call's destination is reachable through
    // this local only.
    tvekDeleteImage(after);
    tvekDeleteImage(cmdemoLutSrc);
    cmdemoLutSrc = cmdemoLutDst = NULL;
    cmdemoLutTables = NULL;
    cmdemoLutOff = 0;
}

INSTANTIATE_TEST_SUITE_P(Frame, CmdemoLutRerun,
                         ::testing::Values(CmdemoLutCase{"equal tables", 0, TST_OK},
                                           CmdemoLutCase{"an entry off by 1", 1, TST_FAIL}));

}  // namespace
