/* The demonstration frame's pieces that no registered demonstration
   reaches on its own: the -D rewrite and its restoring, the data-set
   iterator, the channel and depth choices against what a test supports,
   the block walker over three images and over two, the free text slots,
   the picture-file names and the SrcBSize text, and the expert re-run's
   judgement of a wrapper that is wrong in one layout or refuses in-place
   use, and of one whose tables are one entry off in one layout. */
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

/* The show settings, read once a run, pass 9 to the mode bits: the first
   demonstration runs under 9; a later one, whose settings reset passes 5
   on that 9 and which reads no common parameters, runs under 13. */
TEST_F(DemoFrame, ShowSettingsSetTheModeBitsOnceARun)
{
    ASSERT_EQ(1, setupWith(""));
    EXPECT_EQ(9, tvekGetModeBits());
    ASSERT_EQ(1, demoSetup("vekCopy", 1, 1, 1));
    EXPECT_EQ(13, tvekGetModeBits());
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

/* The walker over two images: a ROI {x, y, w, h}, or none (w 0). */
struct Blocks2Case {
    const char* what;
    int w1, h1;
    int roi1[4];
    int w2, h2;   /* 0: no second image */
    int roi2[4];
    int block;
    int count, columns, rows;
    /* Each image's ROI at the first and at the last block. */
    int first1[4], last1[4];
    int first2[4], last2[4];
};

void PrintTo(const Blocks2Case& k, std::ostream* os) { *os << k.what; }

class DemoBlocks2 : public DemoFrame, public ::testing::WithParamInterface<Blocks2Case> {
protected:
    static VekImage* header(int w, int h, const int* roi)
    {
        VekImage* image = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "GRAY", "GRAY",
                                               VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 4, w, h,
                                               NULL, NULL, NULL, NULL);
        if (image && roi[2]) image->roi = vekCreateROI(0, roi[0], roi[1], roi[2], roi[3]);
        return image;
    }
    static void expectRoi(const int* want, const VekImage* image, const char* at)
    {
        ASSERT_NE(nullptr, image->roi) << at;
        EXPECT_EQ(want[0], image->roi->xOffset) << at;
        EXPECT_EQ(want[1], image->roi->yOffset) << at;
        EXPECT_EQ(want[2], image->roi->width) << at;
        EXPECT_EQ(want[3], image->roi->height) << at;
    }
};

TEST_P(DemoBlocks2, WalksBothImagesInStep)
{
    const Blocks2Case& c = GetParam();
    VekImage* a = header(c.w1, c.h1, c.roi1);
    VekImage* b = c.w2 ? header(c.w2, c.h2, c.roi2) : NULL;
    ASSERT_TRUE(a && (b || !c.w2));
    VekROI* ownA = a->roi;
    VekROI* ownB = b ? b->roi : NULL;
    DemoBlocks* blocks = demoBlocksNew2(c.block, c.block, a, b);
    ASSERT_NE(nullptr, blocks);
    EXPECT_EQ(c.count, blocks->count);
    EXPECT_EQ(c.columns, blocks->columns);
    EXPECT_EQ(c.rows, blocks->rows);
    int steps = 0;
    while (demoBlocksNext(blocks)) {
        const int last = blocks->column == c.columns - 1 && blocks->row == c.rows - 1;
        if (steps++ == 0) {
            expectRoi(c.first1, a, "first block");
            if (b) expectRoi(c.first2, b, "first block");
        }
        if (last) {
            expectRoi(c.last1, a, "last block");
            if (b) expectRoi(c.last2, b, "last block");
        }
    }
    EXPECT_EQ(c.columns * c.rows, steps);
    demoBlocksFree(blocks);
    EXPECT_EQ(ownA, a->roi);
    if (b) {
        EXPECT_EQ(ownB, b->roi);
    }
    vekDeallocate(a, VEK_IMAGE_ALL);
    if (b) vekDeallocate(b, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(
    Frame, DemoBlocks2,
    ::testing::Values(
        /* 17 x 9 in common (the second ROI runs past its image: 20 x 24);
           the last blocks 1 x 1, each image from its own offset. */
        Blocks2Case{"own_rois_at_other_offsets", 30, 20, {2, 3, 17, 9}, 25, 25, {5, 1, 100, 100},
                    8, 2, 3, 2,
                    {2, 3, 8, 8}, {18, 11, 1, 1}, {5, 1, 8, 8}, {21, 9, 1, 1}},
        /* Without ROIs of their own both get whole blocks, past the edge. */
        Blocks2Case{"no_rois_whole_blocks", 20, 10, {0, 0, 0, 0}, 12, 30, {0, 0, 0, 0}, 8, 2, 2,
                    2, {0, 0, 8, 8}, {8, 8, 8, 8}, {0, 0, 8, 8}, {8, 8, 8, 8}},
        /* A block larger than the common area is clipped to it. */
        Blocks2Case{"block_past_the_common_area", 10, 6, {1, 1, 5, 4}, 10, 6, {0, 0, 0, 0}, 16,
                    2, 1, 1, {1, 1, 5, 4}, {1, 1, 5, 4}, {0, 0, 5, 4}, {0, 0, 5, 4}},
        Blocks2Case{"second_image_null", 30, 20, {2, 3, 17, 9}, 0, 0, {0, 0, 0, 0}, 8, 1, 3, 2,
                    {2, 3, 8, 8}, {18, 11, 1, 1}, {0, 0, 0, 0}, {0, 0, 0, 0}},
        /* Block size 0: one step over the images' own ROIs, left alone. */
        Blocks2Case{"block_0_own_rois", 30, 20, {2, 3, 17, 9}, 25, 25, {5, 1, 100, 100}, 0, 0, 1,
                    1, {2, 3, 17, 9}, {2, 3, 17, 9}, {5, 1, 100, 100}, {5, 1, 100, 100}}),
    cmdemoFrameName<Blocks2Case>);

/* The four text slots: a getter gives NULL for an empty text and for one
   that begins with a blank. */
typedef int (*DemoTextSetter)(const char*);
typedef const char* (*DemoTextGetter)(void);
const DemoTextSetter demoTextSetters[DEMO_TEXT_SLOTS] = {demoSetText1, demoSetText2,
                                                         demoSetText3, demoSetText4};
const DemoTextGetter demoTextGetters[DEMO_TEXT_SLOTS] = {demoGetText1, demoGetText2,
                                                         demoGetText3, demoGetText4};

struct TextSlotCase {
    const char* what;
    std::string text;
    int stored;
    const char* got;   /* NULL: the getter gives NULL; else the text set */
};

void PrintTo(const TextSlotCase& k, std::ostream* os) { *os << k.what; }

class DemoTextSlots : public ::testing::TestWithParam<TextSlotCase> {
protected:
    void TearDown() override
    {
        for (int i = 0; i < DEMO_TEXT_SLOTS; i++) demoTextSetters[i](NULL);
    }
};

TEST_P(DemoTextSlots, GetterGivesTheTextOrNull)
{
    const TextSlotCase& c = GetParam();
    for (int i = 0; i < DEMO_TEXT_SLOTS; i++) {
        ASSERT_EQ(1, demoTextSetters[i]("before"));
        EXPECT_EQ(c.stored, demoTextSetters[i](c.text.c_str())) << "slot " << i + 1;
        const char* want = !c.stored ? "before" : c.got ? c.text.c_str() : NULL;
        const char* got = demoTextGetters[i]();
        if (want)
            EXPECT_STREQ(want, got) << "slot " << i + 1;
        else
            EXPECT_EQ(nullptr, got) << "slot " << i + 1;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Frame, DemoTextSlots,
    ::testing::Values(TextSlotCase{"empty", "", 1, NULL},
                      TextSlotCase{"leading_blank", " g339.bmp", 1, NULL},
                      TextSlotCase{"text", "g339.bmp", 1, "yes"},
                      TextSlotCase{"inner_and_trailing_blanks", "a b ", 1, "yes"},
                      TextSlotCase{"longest", std::string(1023, 'x'), 1, "yes"},
                      TextSlotCase{"too_long_refused", std::string(1024, 'x'), 0, NULL}),
    cmdemoFrameName<TextSlotCase>);

TEST(DemoSlots, EachSlotKeepsItsOwnValue)
{
    const char* texts[DEMO_TEXT_SLOTS] = {"one", "two", "three", "four"};
    for (int i = 0; i < DEMO_TEXT_SLOTS; i++) ASSERT_EQ(1, demoTextSetters[i](texts[i]));
    demoSetInt(-7);
    for (int i = 0; i < DEMO_TEXT_SLOTS; i++) EXPECT_STREQ(texts[i], demoTextGetters[i]());
    EXPECT_EQ(-7, demoGetInt());
    ASSERT_EQ(1, demoSetText2(NULL));
    EXPECT_EQ(nullptr, demoGetText2());
    EXPECT_STREQ("three", demoGetText3());
    for (int i = 0; i < DEMO_TEXT_SLOTS; i++) demoTextSetters[i](NULL);
    demoSetInt(0);
}

TEST(DemoSlots, PictureFileNames)
{
    const struct {
        const char* (*get)(void);
        const char* name;
    } rows[] = {{demoGetPictFileG339, "g339.bmp"},   {demoGetPictFile498, "498.bmp"},
                {demoGetPictFileG256, "g256.bmp"},   {demoGetPictFileHouse, "house.bmp"},
                {demoGetPictFileInternal, " internal"}, {demoGetPictFileBear, "bear.bmp"},
                {demoGetPictFileBear2, "bear.bmp"}};
    for (const auto& row : rows) EXPECT_STREQ(row.name, row.get());
}

/* The SrcBSize text as read, amended by demoSetSrcBSize and restored. */
TEST_F(DemoFrame, SrcBSizeTextAsReadAndAmended)
{
    ASSERT_EQ(1, setupWith(""));
    EXPECT_STREQ("w=265,h=215", demoGetSrcBSizeText());
    demoSetSrcBSize(10, 20);
    EXPECT_STREQ("w=265,h=215,w=10,h=20", demoGetSrcBSizeText());
    demoRestoreSrcBSize();
    EXPECT_STREQ("w=265,h=215", demoGetSrcBSizeText());
    tstEndDefines();
    demoResetSettings();
    ASSERT_EQ(1, setupWith("SrcSize=w=9,h=9;SrcBSize=w=5,h=6"));
    EXPECT_STREQ("w=5,h=6", demoGetSrcBSizeText());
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
