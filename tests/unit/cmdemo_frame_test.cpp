/* The demonstration frame's pieces that no registered demonstration
   reaches on its own: the -D rewrite and its restoring, the data-set
   iterator, the channel and depth choices against what a test supports,
   the block walker, and the expert re-run's judgement of a wrapper that
   is wrong in one layout or refuses in-place use, and of one whose tables
   are one entry off in one layout. */
#include "tst.h"
#include "cm_lut.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "../../src/cmdemo/cmdemo.h"

#include <gtest/gtest.h>

#include <ctype.h>

#include <algorithm>
#include <string>
#include <vector>

namespace cmdemo_frame_test {

namespace {

class DemoFrame : public ::testing::Test {
protected:
    void SetUp() override
    {
        tstSetKey('B', "");
        tstSetKey('D', NULL);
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
    /* The common parameters read afresh with these definitions. */
    int setupWith(const char* defines, const char* name = "vekCopy")
    {
        tstSetKey('D', defines);
        tstApplyDefines();
        return demoSetup(name, 1, 1, 1);
    }
};

TEST_F(DemoFrame, SectionRequestRewrittenForTheFunctionAndRestored)
{
    const char* defines = "x=1;*<[vekExpert.abc];y=2";
    tvekSetAutoData(0);
    tstSetKey('D', defines);
    demoRewriteDefines("vekNot");
    EXPECT_STREQ("x=1;*<[vekExpert.function.vekNot];y=2", tstGetKey('D'));
    demoRewriteDefines(NULL);
    EXPECT_STREQ(defines, tstGetKey('D'));

    /* With automatic data (function parameters not asked for) it stays. */
    tvekSetAutoData(1);
    demoRewriteDefines("vekNot");
    EXPECT_STREQ(defines, tstGetKey('D'));
}

TEST_F(DemoFrame, DefinesPastTheirBufferAreLeftAsTheyAre)
{
    std::string defines = "*<[vekExpert.abc]" + std::string(1020, 'x');
    tvekSetAutoData(0);
    tstSetKey('D', defines.c_str());
    demoRewriteDefines("vekNot");
    EXPECT_EQ(defines, tstGetKey('D'));
    demoRewriteDefines(NULL);
    EXPECT_EQ(defines, tstGetKey('D'));
}

/* The three masks are asked for, then the ROIs of the three masks. */
TEST_F(DemoFrame, MaskQuestionsComeBeforeTheMaskRoiQuestions)
{
    ::testing::internal::CaptureStdout();
    ASSERT_EQ(1, setupWith(""));
    std::string text = ::testing::internal::GetCapturedStdout();
    std::vector<size_t> at;
    for (const char* name : {"Enter SrcMask,", "Enter SrcBMask,", "Enter DstMask,",
                             "Enter SrcMask_roi,", "Enter SrcBMask_roi,", "Enter DstMask_roi,"}) {
        at.push_back(text.find(name));
        ASSERT_NE(std::string::npos, at.back()) << name << "\n" << text;
    }
    EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << text;
}

/* A test name from a case's what. */
template <class Case> std::string cmdemoFrameName(const ::testing::TestParamInfo<Case>& info)
{
    std::string name;
    for (const char* c = info.param.what; *c; c++)
        name += isalnum((unsigned char)*c) ? *c : '_';
    return name;
}

struct DataSetCase {
    const char* what;
    const char* defines;
    int count;
    std::vector<int> sets;
};

void PrintTo(const DataSetCase& k, std::ostream* os)
{
    *os << k.what << " count " << k.count;
}

class DemoDataSets : public DemoFrame, public ::testing::WithParamInterface<DataSetCase> {};

TEST_P(DemoDataSets, TestNumberSelects)
{
    const DataSetCase& c = GetParam();
    ASSERT_EQ(1, setupWith(c.defines));
    std::vector<int> sets;
    for (int n = -1; demoNextDataSet(&n, c.count) && sets.size() < 10;) sets.push_back(n);
    EXPECT_EQ(c.sets, sets) << c.defines;
}

INSTANTIATE_TEST_SUITE_P(
    Frame, DemoDataSets,
    ::testing::Values(DataSetCase{"all", "TestNo=0", 4, {0, 1, 2, 3}},
                      DataSetCase{"third", "TestNo=3", 4, {2}},
                      DataSetCase{"past_the_count", "TestNo=7", 4, {2}},
                      DataSetCase{"function_parameters_0_is_1", "FuncParms=y;TestNo=0", 4, {0}},
                      DataSetCase{"none", "TestNo=0", 0, {}}),
    cmdemoFrameName<DataSetCase>);

struct ChannelCase {
    const char* what;
    const char* defines;
    int supported;
    int chosen;   /* 0: refused */
};

void PrintTo(const ChannelCase& k, std::ostream* os)
{
    *os << k.what << " supported " << k.supported << " chosen " << k.chosen;
}

class DemoChannels : public DemoFrame, public ::testing::WithParamInterface<ChannelCase> {};

TEST_P(DemoChannels, DefaultChannelsAgainstSupport)
{
    const ChannelCase& c = GetParam();
    ASSERT_EQ(1, setupWith(c.defines));
    EXPECT_EQ(c.chosen != 0, demoCheckAllChannels(c.supported) != 0) << c.defines;
    if (c.chosen) { EXPECT_EQ(c.chosen, demoGetSrcChannels()); }
}

INSTANTIATE_TEST_SUITE_P(
    Frame, DemoChannels,
    ::testing::Values(ChannelCase{"default_C3", "ExitUnsupported=n", DEMO_C1 | DEMO_C3, DEMO_C3},
                      ChannelCase{"default_refused", "ExitUnsupported=y", DEMO_C1 | DEMO_C3, 0},
                      ChannelCase{"default_AC4", "ExitUnsupported=n", DEMO_AC4, DEMO_AC4},
                      ChannelCase{"chosen_C1", "DefaultChannels=n;SrcChannels=C1;SrcBChannels=C1;"
                                  "DstChannels=C1;ExitUnsupported=y",
                                  DEMO_C1 | DEMO_C3, DEMO_C1},
                      ChannelCase{"C1_and_C3_disagree", "DefaultChannels=n;SrcChannels=C1;SrcBChannels=C3;"
                                  "DstChannels=C3;ExitUnsupported=n",
                                  DEMO_C1 | DEMO_C3, 0}),
    cmdemoFrameName<ChannelCase>);

struct DepthCase {
    const char* what;
    const char* defines;
    int supported;
    std::vector<int> asked;   /* depth flag of each data set */
    std::vector<int> runs;    /* demoChooseDepth of each */
    int depth;                /* the current depth after the first */
};

void PrintTo(const DepthCase& k, std::ostream* os)
{
    *os << k.what << " supported " << k.supported << " depth " << k.depth;
}

class DemoDepths : public DemoFrame, public ::testing::WithParamInterface<DepthCase> {};

TEST_P(DemoDepths, ForcedDepthRunsTheFirstDataSetsDepth)
{
    const DepthCase& c = GetParam();
    ASSERT_EQ(1, setupWith(c.defines));
    demoSetSupportedDepths(c.supported);
    std::vector<int> runs;
    int n = -1;
    for (int flag : c.asked) {
        demoNextDataSet(&n, (int)c.asked.size());
        runs.push_back(demoChooseDepth(flag));
        if (runs.size() == 1) { EXPECT_EQ(c.depth, demoGetDepth()) << c.defines; }
    }
    EXPECT_EQ(c.runs, runs) << c.defines;
}

INSTANTIATE_TEST_SUITE_P(
    Frame, DemoDepths,
    ::testing::Values(
        DepthCase{"default", "Depth=default", DEMO_8U, {DEMO_8U, DEMO_8S, DEMO_1U}, {1, 1, 1}, DEMO_8U},
        DepthCase{"forced_unsupported", "Depth=16u", DEMO_8U, {DEMO_8U, DEMO_8S, DEMO_8U}, {1, 0, 1}, DEMO_8U},
        DepthCase{"forced_supported", "Depth=16u", DEMO_8U | DEMO_16U, {DEMO_8U, DEMO_8S}, {1, 0}, DEMO_16U},
        DepthCase{"forced_exit_unsupported", "Depth=16u;ExitUnsupported=y", DEMO_8U, {DEMO_8U},
                  {0}, DEMO_8U}),
    cmdemoFrameName<DepthCase>);

TEST_F(DemoFrame, BlockWalkerCoversTheCommonAreaAndGivesTheRoisBack)
{
    ASSERT_EQ(1, setupWith(""));
    demoChooseDepth(DEMO_8U);
    VekImage* a = demoCreateSrcA("pict=band");
    VekImage* d = demoCreateDst(NULL);
    ASSERT_TRUE(a && d);
    VekROI* ownA = a->roi;
    VekROI* ownD = d->roi;
    ASSERT_TRUE(ownA && ownD);
    /* Source A's ROI is 161 x 100, the destination's 149 x 110: the common
       area is 149 x 100 unless the destination's ROI is lifted. */
    VekROI* lifted = d->roi;
    d->roi = NULL;
    DemoBlocks* blocks = demoBlocksNew(8, 8, a, d, NULL);
    ASSERT_NE(nullptr, blocks);
    EXPECT_EQ(161, blocks->commonWidth);
    EXPECT_EQ(100, blocks->commonHeight);
    EXPECT_EQ(21, blocks->columns);
    EXPECT_EQ(13, blocks->rows);
    int steps = 0;
    while (demoBlocksNext(blocks)) {
        steps++;
        if (blocks->column == 20 && blocks->row == 12) {
            EXPECT_EQ(1, a->roi->width);
            EXPECT_EQ(4, a->roi->height);
            EXPECT_EQ(21 + 160, a->roi->xOffset);
            EXPECT_EQ(15 + 96, a->roi->yOffset);
            /* Without a ROI of its own an image gets the whole block. */
            EXPECT_EQ(8, d->roi->width);
            EXPECT_EQ(160, d->roi->xOffset);
        }
    }
    EXPECT_EQ(21 * 13, steps);
    demoBlocksFree(blocks);
    EXPECT_EQ(ownA, a->roi);
    EXPECT_EQ(nullptr, d->roi);
    d->roi = lifted;
    EXPECT_EQ(ownD, d->roi);

    /* Block sizes 0: one step, the images' own ROIs untouched. */
    blocks = demoBlocksNew(0, 0, a, d, NULL);
    EXPECT_EQ(1, demoBlocksNext(blocks));
    EXPECT_EQ(ownA, a->roi);
    EXPECT_EQ(0, demoBlocksNext(blocks));
    demoBlocksFree(blocks);
    EXPECT_EQ(ownA, a->roi);
    tvekDeleteImage(a);
    tvekDeleteImage(d);
}

/* ---- The expert re-run against wrappers of the test's own ---- */

VekImage* cmdemoFrameSrc = NULL;
VekImage* cmdemoFrameDst = NULL;
int cmdemoFrameOffset = 0;   /* added to 16u results with only the destination tiled */
int cmdemoFrameInPlaceStatus = 0;

int cmdemoFrameCopy(void)
{
    vekCopy(cmdemoFrameSrc, cmdemoFrameDst);
    if (cmdemoFrameDst->depth == VEK_DEPTH_16U && cmdemoFrameDst->tileInfo &&
        !cmdemoFrameSrc->tileInfo && cmdemoFrameOffset)
        vekAddS(cmdemoFrameDst, cmdemoFrameDst, cmdemoFrameOffset);
    if (cmdemoFrameSrc == cmdemoFrameDst && cmdemoFrameInPlaceStatus)
        vekSetErrStatus(cmdemoFrameInPlaceStatus);
    return 1;
}

struct ExpertCase {
    const char* what;
    int offset;
    int inPlaceStatus;
    int result;
};

void PrintTo(const ExpertCase& k, std::ostream* os)
{
    *os << k.what << " offset " << k.offset << " inPlaceStatus " << k.inPlaceStatus
        << " result " << k.result;
}

class DemoExpert : public DemoFrame, public ::testing::WithParamInterface<ExpertCase> {};

TEST_P(DemoExpert, JudgesEveryLayoutAgainstTheDataSetsOwn)
{
    const ExpertCase& c = GetParam();
    ASSERT_EQ(1, setupWith("ExpertTile=nn,nt,tt;ExpertAlign=4", "cmdemoFrameCopy"));
    demoSetExpertMask(31);
    demoSetSupportedDepths(DEMO_8U | DEMO_16U);
    int n = -1;
    demoNextDataSet(&n, 1);
    demoChooseDepth(DEMO_8U);
    cmdemoFrameSrc = demoCreateSrcA("pict=band");
    cmdemoFrameDst = demoCreateDst(NULL);
    ASSERT_TRUE(cmdemoFrameSrc && cmdemoFrameDst);
    VekImage* src = cmdemoFrameSrc;
    VekImage* dst = cmdemoFrameDst;
    cmdemoFrameOffset = c.offset;
    cmdemoFrameInPlaceStatus = c.inPlaceStatus;
    tvekClearErrorText();

    EXPECT_EQ(c.result, expertRunDst("cmdemoFrameCopy", cmdemoFrameCopy, &cmdemoFrameSrc,
                                     &cmdemoFrameDst))
        << c.what;
    if (c.result == TST_OK) { EXPECT_STREQ("", tvekGetErrorText()) << c.what; }
    EXPECT_EQ(src, cmdemoFrameSrc);
    EXPECT_EQ(dst, cmdemoFrameDst);
    expertFreeDiffs();
    tvekDeleteImage(cmdemoFrameSrc);
    tvekDeleteImage(cmdemoFrameDst);
    cmdemoFrameSrc = cmdemoFrameDst = NULL;
    cmdemoFrameOffset = cmdemoFrameInPlaceStatus = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Frame, DemoExpert,
    ::testing::Values(ExpertCase{"right everywhere", 0, 0, TST_OK},
                      ExpertCase{"16u nt 5 levels off", 5, 0, TST_OK},
                      ExpertCase{"16u nt 6 levels off", 6, 0, TST_FAIL},
                      ExpertCase{"in place refused with -5", 0, -5, TST_OK},
                      ExpertCase{"in place with status -7", 0, -7, TST_FAIL}),
    cmdemoFrameName<ExpertCase>);

/* ---- What the re-run's messages name and which result stands as model ---- */

int cmdemoFrameNtCalls = 0;
int cmdemoFrameNtBadArg = 0;  /* the first call with only the destination tiled refuses */
int cmdemoFrameLift = 0;      /* added to every result of depth cmdemoFrameLiftDepth */
int cmdemoFrameLiftDepth = 0;

int cmdemoFrameLayouts(void)
{
    vekCopy(cmdemoFrameSrc, cmdemoFrameDst);
    if (cmdemoFrameDst->tileInfo && !cmdemoFrameSrc->tileInfo && cmdemoFrameNtBadArg) {
        if (++cmdemoFrameNtCalls == 1)
            vekSetErrStatus(-5);
        else
            vekAddS(cmdemoFrameDst, cmdemoFrameDst, 10);
    }
    if (cmdemoFrameLift && cmdemoFrameDst->depth == cmdemoFrameLiftDepth)
        vekAddS(cmdemoFrameDst, cmdemoFrameDst, cmdemoFrameLift);
    return 1;
}

struct MessageCase {
    const char* what;
    const char* defines;
    int depth;
    int supported;
    int warnings;
    int badArgOnce;
    int lift;
    int liftDepth;
    int result;
    const char* errorText;    /* the first error's text, or "" */
    const char* warningText;  /* the last warning's text, or "" */
};

void PrintTo(const MessageCase& k, std::ostream* os)
{
    *os << k.what << " " << k.defines << " result " << k.result;
}

class DemoExpertMessages : public DemoFrame, public ::testing::WithParamInterface<MessageCase> {};

TEST_P(DemoExpertMessages, NameTheModelsLayoutAndKeepTheModelRule)
{
    const MessageCase& c = GetParam();
    ASSERT_EQ(1, setupWith(c.defines, "cmdemoFrameLayouts"));
    demoSetExpertMask(31);
    demoSetSupportedDepths(c.supported);
    demoSetExpertWarnings(c.warnings);
    int n = -1;
    demoNextDataSet(&n, 1);
    demoChooseDepth(c.depth);
    cmdemoFrameSrc = demoCreateSrcA("pict=band");
    cmdemoFrameDst = demoCreateDst(NULL);
    ASSERT_TRUE(cmdemoFrameSrc && cmdemoFrameDst);
    cmdemoFrameNtCalls = 0;
    cmdemoFrameNtBadArg = c.badArgOnce;
    cmdemoFrameLift = c.lift;
    cmdemoFrameLiftDepth = c.liftDepth;
    tvekClearErrorText();
    tvekInitSettings();

    EXPECT_EQ(c.result, expertRunDst("cmdemoFrameLayouts", cmdemoFrameLayouts, &cmdemoFrameSrc,
                                     &cmdemoFrameDst));
    EXPECT_STREQ(c.errorText, tvekGetErrorText());
    std::string warning = tvekGetWarningText();
    EXPECT_EQ(0u, warning.find(c.warningText)) << warning;
    expertFreeDiffs();
    tvekDeleteImage(cmdemoFrameSrc);
    tvekDeleteImage(cmdemoFrameDst);
    cmdemoFrameSrc = cmdemoFrameDst = NULL;
    cmdemoFrameNtBadArg = cmdemoFrameLift = cmdemoFrameLiftDepth = 0;
}

INSTANTIATE_TEST_SUITE_P(
    Frame, DemoExpertMessages,
    ::testing::Values(
        /* An 8u data set whose 16u re-run comes out lifted: the model side
           keeps the data set's depth. */
        MessageCase{"other depth names both",
                    "ExpertTile=nn;ExpertAlign=4;ExpertOrder=pixel;ExpertInplace=n", DEMO_8U,
                    DEMO_8U | DEMO_16U, 0, 0, 6000, VEK_DEPTH_16U, TST_FAIL,
                    "{8u Pixel align=8 tiles=nn} != {16u Pixel align=4  tiles=nn}", ""},
        /* A 1u source whose 8u re-run comes out lifted warns under the 1u
           rule, once; the lifted result is the model for the rest of 8u. */
        MessageCase{"1u rule", "ExpertTile=nn;ExpertAlign=4,8;ExpertOrder=pixel;ExpertInplace=n",
                    DEMO_1U, DEMO_1U | DEMO_8U, 1, 0, 200, VEK_DEPTH_8U, TST_WARNING, "",
                    "Expert: WARNING: {1u Pixel align=8 tiles=nn} != {8u Pixel align=4  tiles=nn}"},
        /* A refused first call of a tiling is that tiling's first call: a
           later difference is an error, not a new model. */
        MessageCase{"bad argument ends the first call",
                    "ExpertTile=nn,nt;ExpertAlign=4;ExpertOrder=pixel,plane;ExpertInplace=n;"
                    "ExpertDepth=8u;BadArgIsValid=y",
                    DEMO_8U, DEMO_8U, 4, 1, 0, 0, TST_FAIL,
                    "{8u Pixel align=8 tiles=nn} != {8u Plane align=4  tiles=nt}",
                    "Expert: WARNING: BadArg in"}),
    cmdemoFrameName<MessageCase>);

/* ---- The data-set loop ---- */

std::vector<std::string> cmdemoFrameSteps;
VekImage* cmdemoFrameLoopImage = NULL;

int cmdemoFrameOneDataSet(const char*, int* dataSet)
{
    return demoNextDataSet(dataSet, 1) ? 1 : 0;
}

void cmdemoFrameList(const char*, int, int after)
{
    cmdemoFrameSteps.push_back(after ? "after" : "before");
}

int cmdemoFrameRefused(void)
{
    cmdemoFrameSteps.push_back("call");
    vekSetErrStatus(-7);
    return 1;
}

void cmdemoFrameNoCleanUp(void) {}

/* A module that lists after the call does so whatever the call gave. */
TEST_F(DemoFrame, ListingAfterTheCallComesAlsoAfterAFailedCall)
{
    ASSERT_EQ(1, setupWith("", "cmdemoFrameRefused"));
    demoSetExpertMask(0);
    tvekClearErrorText();
    cmdemoFrameSteps.clear();
    const DemoModule module = {&cmdemoFrameLoopImage, &cmdemoFrameLoopImage,
                               cmdemoFrameOneDataSet, cmdemoFrameList,
                               NULL, NULL,
                               cmdemoFrameNoCleanUp, &cmdemoFrameLoopImage};
    EXPECT_EQ(TST_FAIL, demoRunDataSets("cmdemoFrameRefused", cmdemoFrameRefused, &module));
    EXPECT_EQ(std::vector<std::string>({"before", "call", "after"}), cmdemoFrameSteps);
}

/* ---- The look-up-table re-run ---- */

VekImage* cmdemoLutSrc = NULL;
VekImage* cmdemoLutDst = NULL;
VekLUT** cmdemoLutTables = NULL;
int cmdemoLutOff = 0;  /* added to value[3] of the first table at alignment 32 */

int cmdemoLutHisto(void)
{
    vekComputeHisto(cmdemoLutSrc, cmdemoLutTables);
    vekHistoEqualize(cmdemoLutSrc, cmdemoLutDst, cmdemoLutTables);
    if (cmdemoLutSrc->align == 32) cmdemoLutTables[0]->value[3] += cmdemoLutOff;
    return 1;
}

struct LutCase {
    const char* what;
    int off;
    int result;
};

void PrintTo(const LutCase& k, std::ostream* os)
{
    *os << k.what << " off " << k.off << " result " << k.result;
}

class DemoLutRerun : public DemoFrame, public ::testing::WithParamInterface<LutCase> {};

TEST_P(DemoLutRerun, TablesOfEveryLayoutMatchTheDataSetsOwn)
{
    const LutCase& c = GetParam();
    ASSERT_EQ(1, setupWith("ExpertTile=nn,tt;ExpertAlign=4,32", "cmdemoLutHisto"));
    demoSetExpertMask(31);
    demoSetSupportedDepths(DEMO_8U | DEMO_16U);
    int n = -1;
    demoNextDataSet(&n, 1);
    demoChooseDepth(DEMO_8U);
    cmdemoLutSrc = demoCreateSrcA("pict=star");
    cmdemoLutDst = demoCreateDst(NULL);
    ASSERT_TRUE(cmdemoLutSrc && cmdemoLutDst);
    ASSERT_NE(32, cmdemoLutSrc->align);
    VekImage* before = tvekCloneImage(cmdemoLutDst);
    cmdemoLutTables = tvekCreateLuts(cmdemoLutSrc, 16, 0, 0);
    ASSERT_TRUE(before && cmdemoLutTables);
    cmdemoLutOff = c.off;
    tvekClearErrorText();
    /* The data set's call makes the model tables. */
    ASSERT_EQ(1, tvekCall("cmdemoLutHisto", cmdemoLutHisto));

    VekImage* after = cmdemoLutDst;
    VekLUT** model = cmdemoLutTables;
    cmdemoLutDst = before;
    EXPECT_EQ(c.result, expertRunLut("cmdemoLutHisto", cmdemoLutHisto, &cmdemoLutTables,
                                     &cmdemoLutSrc, &cmdemoLutDst))
        << c.what;
    if (c.result == TST_OK) { EXPECT_STREQ("", tvekGetErrorText()) << c.what; }
    EXPECT_EQ(model, cmdemoLutTables);
    EXPECT_EQ(before, cmdemoLutDst);
    expertFreeDiffs();
    tvekDeleteLuts(cmdemoLutTables);
    tvekDeleteImage(before);
    tvekDeleteImage(after);
    tvekDeleteImage(cmdemoLutSrc);
    cmdemoLutSrc = cmdemoLutDst = NULL;
    cmdemoLutTables = NULL;
    cmdemoLutOff = 0;
}

INSTANTIATE_TEST_SUITE_P(Frame, DemoLutRerun,
                         ::testing::Values(LutCase{"equal tables", 0, TST_OK},
                                           LutCase{"an entry off by 1", 1, TST_FAIL}),
                         cmdemoFrameName<LutCase>);

}  // namespace

}  // namespace cmdemo_frame_test
