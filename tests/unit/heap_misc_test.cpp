/* The run state of the data-set tests: settings, flag sets and data-set
   selection, status combining, reports and the end of a test, temporary
   strings and tokenizers. */
#include "cm_misc.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "tstpriv.h"
#include "tstrand.h"
#include "childrun.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace heap_misc_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

/* The values the program starts with, taken as the program is loaded,
   before any test runs: the tests of other files change them, and a run of
   the whole program runs those first. */
struct StartValues {
    int firstDataSet, lastDataSet, autoData, cacheLineOffset;
    std::string testDataDir;
    VekCallBack tileCallback;
};
// Filled by position, so the order here must follow the fields of StartValues. The getters run
// during static initialisation, so the settings behind them must have their values by then. The
// directory is copied into a std::string, which later changes to the setting cannot touch.
const StartValues kStart = {tvekGetFirstDataSet(), tvekGetLastDataSet(), tvekGetAutoData(),
                            tvekGetCacheLineOffset(), tvekGetTestDataDir(),
                            tvekGetTileCallback()};

TEST(RunSettings, StartValuesSelectEveryDataSet)
{
    EXPECT_EQ(1, kStart.firstDataSet);
    EXPECT_EQ(0, kStart.lastDataSet);
    EXPECT_EQ(1, kStart.autoData);
    EXPECT_EQ(-1, kStart.cacheLineOffset);
    EXPECT_EQ("../testdata/", kStart.testDataDir);
    EXPECT_EQ((VekCallBack)tvekCheckedCallBack, kStart.tileCallback);
}

class MiscFixture : public ::testing::Test {
protected:
    // Each test starts from reset settings, an empty message list and an undefined result without
    // a message, whatever ran before it.
    void SetUp() override
    {
        tstRunFlag = TW_RUN;
        tstErrMode = 1;
        tvekInitSettings();
        tstClearResultMessages();
        tstSetResult(TST_UNDEF, NULL);
    }
    void TearDown() override
    {
        // Several tests leave -5 in the library's error status on purpose. Clearing it here keeps
        // it from reaching tests outside this fixture.
        vekSetErrStatus(0);
        tstRunFlag = 0;
    }

    /* The result-message list, oldest first, as one text. */
    static std::string resultList()
    {
        // The texts are joined as they are, so the line breaks in an expected list come from the
        // messages themselves.
        std::string text;
        for (TstMessage* m = tstMessagesForBox(); m; m = m->next) text += m->text;
        return text;
    }
};

TEST_F(MiscFixture, InitSettingsResetsWhatEveryTestStartsFrom)
{
    // SetUp has already reset the settings, so each one is first moved away from its reset value.
    // Otherwise the checks after the second reset would pass even if it did nothing.
    tvekSetFirstDataSet(3);
    tvekSetLastDataSet(7);
    tvekSetAutoData(0);
    tvekSetUnsupported(20);
    tvekSetCacheLineOffset(16);
    tvekSetTileCallback(tvekDirectCallBack);
    tvekSetShowBorder(1);
    tvekSetNumErrors(5);
    tvekSetDataSet(9);
    tvekSetErrorText("old error");
    tvekSetWarningText("old warning");
    tvekSetReportedDataSet(4);
    tvekSetSpareSetting3(7);
    tvekSetIterMask1(3);
    tvekSetIterMask8(12);
    // The library status and the test system's status are two separate variables, and the reset
    // has to clear both.
    vekSetErrStatus(-5);
    tstErrStatus = -103;

    tvekInitSettings();

    EXPECT_EQ(0, tvekGetFirstDataSet());
    EXPECT_EQ(0, tvekGetLastDataSet());
    EXPECT_EQ(1, tvekGetAutoData());
    EXPECT_EQ(0, tvekGetUnsupported());
    EXPECT_EQ(-1, tvekGetCacheLineOffset());
    EXPECT_EQ((VekCallBack)tvekCheckedCallBack, tvekGetTileCallback());
    EXPECT_STREQ("", tvekGetErrorText());
    EXPECT_STREQ("", tvekGetWarningText());
    EXPECT_EQ(0, tvekGetWarningCount());
    EXPECT_EQ(-1, tvekGetReportedDataSet());
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(0, tstErrStatus);
    EXPECT_EQ(1, tvekGetSpareSetting3());
    EXPECT_EQ(0, tvekGetIterMask1());
    EXPECT_EQ(0, tvekGetIterMask8());
    /* Kept from one test to the next. */
    EXPECT_EQ(1, tvekGetShowBorder());
    EXPECT_EQ(5, tvekGetNumErrors());
    EXPECT_EQ(9, tvekGetDataSet());
    // The reset leaves this setting alone, so it is put back by hand. The data-set number stays at
    // 9, which is why tests that print a number set their own.
    tvekSetShowBorder(0);
}

TEST_F(MiscFixture, EveryDataSetTestDrawsTheSameSequence)
{
    std::vector<int> first, second;
    for (int i = 0; i < 5; ++i) first.push_back(tstRand());
    // Moves the generator on, so that the second run of five can match the first only if
    // tvekInitSettings starts the sequence again. The first run began at the reset in SetUp.
    for (int i = 0; i < 17; ++i) tstRand();
    tvekInitSettings();
    for (int i = 0; i < 5; ++i) second.push_back(tstRand());
    EXPECT_EQ(first, second);
}

size_t heapInUse()
{
    // uordblks is the number of bytes malloc currently has handed out, so a difference between two
    // readings shows what was allocated and not yet freed.
    return mallinfo2().uordblks;
}

TEST_F(MiscFixture, InitSettingsFreesTheTemporaryStrings)
{
#ifdef VEKTEST_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator keeps no malloc statistics";
#endif
    size_t before = heapInUse();
    for (int i = 0; i < TVEK_TEMP_STRINGS; ++i) ASSERT_NE(nullptr, tvekTempString(1000));
    // Proves that the strings are really alive before the reset. 1024 strings of 1000 bytes take
    // 1,024,000 bytes, just above the limit of 1,000,000. Without this check the next one could
    // pass with nothing allocated.
    ASSERT_GT(heapInUse(), before + 1000 * 1000);
    tvekInitSettings();
    // The 100,000 bytes of slack leave room for unrelated allocations, yet stay far below what the
    // strings took.
    EXPECT_LT(heapInUse(), before + 100 * 1000);
}

TEST_F(MiscFixture, TemporaryRingRecyclesItsOldestSlot)
{
#ifdef VEKTEST_SANITIZED
    GTEST_SKIP() << "the sanitizer's allocator keeps no malloc statistics";
#endif
    size_t before = heapInUse();
    // Three times round the ring asks for 3072 strings, about 1.5 million bytes if no slot were
    // reused. The limit below is (1024 + 100) * 520 = 584,480 bytes, where 520 allows for malloc's
    // overhead on each 500.
    for (int i = 0; i < 3 * TVEK_TEMP_STRINGS; ++i) {
        char* text = tvekTempString(500);
        ASSERT_NE(nullptr, text);
        // A reused slot must come back empty too, although the round before wrote "x" into it.
        EXPECT_EQ('\0', text[0]);
        strcpy(text, "x");
    }
    /* 1024 strings alive at most. */
    EXPECT_LT(heapInUse(), before + (TVEK_TEMP_STRINGS + 100) * 520);
    tvekTempStringsFree();
    EXPECT_LT(heapInUse(), before + 100 * 1000);
}

TEST_F(MiscFixture, ModeBitsClearOneAndFourThenOrIn)
{
    // Setting clears bits 1 and 4 and then ORs in the new value. From 5, setting 9 gives 0 | 9 =
    // 9. Setting 5 then keeps bit 8 and gives 8 | 5 = 13. Setting 9 again drops bit 4 and gives 8
    // | 9 = 9.
    EXPECT_EQ(5, tvekGetModeBits());
    tvekSetModeBits(9);
    EXPECT_EQ(9, tvekGetModeBits());
    tvekSetModeBits(5);
    EXPECT_EQ(13, tvekGetModeBits());
    tvekSetModeBits(9);
    EXPECT_EQ(9, tvekGetModeBits());
}

/* ---- Mask and counter walks ------------------------------------------------ */

struct WalkCase {
    const char* what;
    // One signature for all the walkers, so that they share a table. A step returns 1 with the
    // next value in cursor, or 0 at the end.
    int (*step)(int a, int b, int* cursor);
    int a, b;
    std::vector<int> cursors; /* each value a step gives 1 with */
};

// These two adapters drop the second argument, which only the walk over two masks uses.
// tvekNextMaskBitAnd fits the signature as it is.
int stepMask(int mask, int, int* cursor) { return tvekNextMaskBit(mask, cursor); }
int stepCount(int limit, int, int* cursor) { return tvekNextCount(limit, cursor); }

/* The values a walk from -1 gives, then "end" and the cursor it leaves,
   twice over; each walk runs in a child under an alarm, so that a step that
   never ends fails the case at once. */
std::string walkTwice(const WalkCase& c)
{
    ChildRun run = runInChild([&c] {
        setvbuf(stdout, NULL, _IONBF, 0);   // what it gave shows after the alarm too
        // SIGALRM ends the child by default, and the parent then sees it as run.signal.
        alarm(5);
        // The cursor starts afresh in each round, so a difference between the rounds would come
        // from state kept inside the walker.
        for (int round = 0; round < 2; ++round) {
            int cursor = -1;
            size_t given = 0;
            // Stops a walk that gives too much. With three expected values at most four are
            // printed, and the extra one is enough to make the comparison fail.
            while (c.step(c.a, c.b, &cursor) == 1 && given++ <= c.cursors.size())
                printf("%d ", cursor);
            printf("end %d\n", cursor);
        }
        return 0;
    });
    // This text cannot equal an expected walk, so the case fails, and the output so far shows
    // where the walk hung.
    if (run.signal) return "ended by signal " + std::to_string(run.signal) + " after: " + run.out;
    return run.out;
}

/* A walk from -1 gives each value in turn, then 0 with the cursor back at
   -1, and the next walk starts over. */
TEST_F(MiscFixture, MaskAndCounterWalks)
{
    // The mask 0x16 is 2 + 4 + 16, and 0x0F & 0x3C is 0x0C, which is 4 + 8. The top bit is
    // negative as an int, so a walker that took each negative cursor for the start mark -1 would
    // begin again after it. The counter's limit is inclusive: 3 gives four values, 0 gives one and
    // -1 none.
    const WalkCase cases[] = {
        { "no bit", stepMask, 0, 0, {} },
        { "bit 1", stepMask, 1, 0, { 1 } },
        { "gaps", stepMask, 0x16, 0, { 2, 4, 16 } },
        { "top bit", stepMask, (int)0x80000001u, 0, { 1, (int)0x80000000u } },
        { "and", tvekNextMaskBitAnd, 0x0F, 0x3C, { 4, 8 } },
        { "and of disjoint masks", tvekNextMaskBitAnd, 0x5, 0xA, {} },
        { "count to 3", stepCount, 3, 0, { 0, 1, 2, 3 } },
        { "count to 0", stepCount, 0, 0, { 0 } },
        { "negative limit", stepCount, -1, 0, {} },
    };
    for (const WalkCase& c : cases) {
        // Builds the text walkTwice should return. The mask 0x16 gives "2 4 16 end -1" on a line,
        // and the line is expected twice because of the two rounds.
        std::string walk;
        for (int value : c.cursors) walk += std::to_string(value) + " ";
        walk += "end -1\n";
        EXPECT_EQ(walk + walk, walkTwice(c)) << c.what;
    }
}

/* A cursor of 0 is never a set bit: the walk ends instead of doubling it
   in place for ever (the child's alarm ends a walk that does not). */
TEST_F(MiscFixture, MaskWalkFromZeroEnds)
{
    // The statement runs in a child process, so a hang costs only that child. Death by the alarm
    // is not an exit with code 0 and fails the test. The mask -1 has all bits set, so the walk
    // cannot end merely because no bits are left.
    EXPECT_EXIT(
        {
            alarm(5);
            int cursor = 0;
            int more = tvekNextMaskBit(-1, &cursor);
            exit(more == 0 && cursor == -1 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

/* ---- Lists and flag sets ----------------------------------------------------- */

struct BitCase {
    // ok is the expected return value, and mask is what the variable must hold afterwards, on
    // failure as well.
    const char* names;
    int ok;
    int mask;
};

TEST_F(MiscFixture, BitSetOverTheDepthList)
{
    // Each name adds its own bit: 8u is 2 and 32f is 64, so "8u,32f" gives 66. All seven names
    // give 1 + 2 + 4 + 8 + 16 + 32 + 64 = 127.
    const BitCase cases[] = {
        { "8u,32f", 1, 66 },
        { "", 1, 0 },
        { "1u,8u,16u,8s,16s,32s,32f", 1, 127 },
        { "8u,,16u", 1, 2 },   /* stops at the empty entry */
        { "8u,64f", 0, 2 },    /* the bits before the unknown name stay */
        { "8U", 0, 0 },        /* case counts */
    };
    for (const BitCase& c : cases) {
        // Starting with all bits set shows that the call clears the mask first. The empty list
        // must give 0, not -1.
        int mask = -1;
        // Keeps the printed report out of the test log. gtest allows one capture at a time, so
        // each CaptureStdout needs its GetCapturedStdout before the next.
        CaptureStdout();
        EXPECT_EQ(c.ok, tvekBitSet(&mask, TVEK_DEPTH_LIST, c.names)) << c.names;
        std::string out = GetCapturedStdout();
        EXPECT_EQ(c.mask, mask) << c.names;
        if (!c.ok) {
            // The message quotes the whole list as it was passed, not just the unknown name.
            EXPECT_EQ(std::string("tvekBitSet: Undefined bit ") + c.names,
                      tvekGetErrorText());
            // The place is matched as literal text, so the number here has to agree with the one
            // tvekBitSet prints.
            EXPECT_NE(std::string::npos, out.find("tvekBitSet [cm_misc:942]")) << out;
            EXPECT_EQ(TST_ERR_KEYFORMAT, tstErrStatus);
        }
    }
}

TEST_F(MiscFixture, CaseSetAndCaseName)
{
    int index = -1;
    // The first character of the list is its separator, so the entries are n, e, w, a and "w" has
    // index 2. Indexes count from 0.
    EXPECT_EQ(1, tvekCaseSet(&index, "/n/e/w/a", "w"));
    EXPECT_EQ(2, index);
    CaptureStdout();
    EXPECT_EQ(0, tvekCaseSet(&index, "/n/e/w/a", "W"));
    GetCapturedStdout();
    EXPECT_STREQ("tvekCaseSet: Undefined case W", tvekGetErrorText());

    // The caller supplies the room for the entry, TVEK_ENTRY_SIZE characters. A index past the
    // last entry gives NULL instead of text.
    char name[TVEK_ENTRY_SIZE];
    EXPECT_STREQ("plane", tvekCaseName(TVEK_ORDER_LIST, 1, name));
    EXPECT_EQ(nullptr, tvekCaseName(TVEK_ORDER_LIST, 2, name));
}

TEST_F(MiscFixture, AutoDataSelectOfAnUnknownDefaultFails)
{
    int index = -1;
    CaptureStdout();
    // Auto data is on after SetUp, so the default is taken without asking. It goes through the
    // same look-up as a typed answer, which is why the error names tvekCaseSet.
    EXPECT_EQ(0, tvekReadSelect(&index, "&order", TVEK_ORDER_LIST, "row", "help"));
    GetCapturedStdout();
    EXPECT_STREQ("tvekCaseSet: Undefined case row", tvekGetErrorText());
    EXPECT_EQ(1, tvekReadSelect(&index, "&order", TVEK_ORDER_LIST, "plane", "help"));
    EXPECT_EQ(1, index);
}

TEST_F(MiscFixture, AutoDataTextStaysInsideTheBuffer)
{
    char buffer[6] = "?????";
    // The size of 4 includes the terminator: "random" is cut to "ran" plus '\0' in elements 0 to
    // 3. Element 4 must still hold the '?' it was filled with.
    EXPECT_EQ(1, tvekReadText(buffer, 4, "&pict", "random", "help"));
    EXPECT_STREQ("ran", buffer);
    EXPECT_EQ('?', buffer[4]);
}

TEST_F(MiscFixture, FlagConversions)
{
    // Seven elements are enough for the longest list, one for each of the seven depths.
    int values[7];
    // The tiling values come out as 1, 4, 2, 8, not in ascending order, and the comparison depends
    // on that order.
    ASSERT_EQ(4, tvekTilingFlagsToList(values, 15));
    EXPECT_EQ((std::vector<int>{ 1, 4, 2, 8 }), std::vector<int>(values, values + 4));
    ASSERT_EQ(3, tvekDepthFlagsToList(values, 2 | 8 | 64));
    EXPECT_EQ((std::vector<int>{ VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_32F }),
              std::vector<int>(values, values + 3));
    // The flags are bits that stand for values: 1 stands for an alignment of 4 and 8 for one of
    // 32.
    ASSERT_EQ(2, tvekAlignFlagsToList(values, 1 | 8));
    EXPECT_EQ((std::vector<int>{ 4, 32 }), std::vector<int>(values, values + 2));
    // In the list, flag 4 becomes a plain 4. The text form gives "ac=4" for the same flag and
    // tvekChannelsFromFlag gives -4, so the sign keeps it apart from an ordinary channel count.
    ASSERT_EQ(2, tvekChannelFlagsToList(values, 5));
    EXPECT_EQ((std::vector<int>{ 1, 4 }), std::vector<int>(values, values + 2));
    ASSERT_EQ(1, tvekOrderFlagsToList(values, 2));
    EXPECT_EQ(1, values[0]);

    EXPECT_STREQ("ac=4", tvekChannelFlagText(4));
    EXPECT_STREQ("nc=3", tvekChannelFlagText(2));
    EXPECT_STREQ("", tvekChannelFlagText(8));
    EXPECT_STREQ("8u,16s,32f", tvekDepthFlagsText(2 | 16 | 64));
    EXPECT_STREQ("", tvekDepthFlagsText(0));
    EXPECT_STREQ("plane", tvekOrderFlagText(2));
    // The functions for a single flag expect exactly one bit. Two bits together, as in 3, match no
    // entry and give an empty text here and 0 from tvekDepthFromFlag.
    EXPECT_STREQ("", tvekOrderFlagText(3));
    EXPECT_EQ(VEK_DEPTH_16S, tvekDepthFromFlag(16));
    EXPECT_EQ(0, tvekDepthFromFlag(3));
    EXPECT_EQ(VEK_DEPTH_32S, tvekDepthFromName("32s"));
    // The whole name has to match. "32" is the beginning of two names and gives 0.
    EXPECT_EQ(0, tvekDepthFromName("32"));
    EXPECT_EQ(-4, tvekChannelsFromFlag(4));
}

struct RangeCase {
    int depth, min, max;
};

TEST_F(MiscFixture, DepthRanges)
{
    // Floating point is given the range 0 to 1. A depth that is not known, such as 12, gives 0 for
    // both ends.
    const RangeCase cases[] = {
        { VEK_DEPTH_1U, 0, 1 },        { VEK_DEPTH_8U, 0, 255 },
        { VEK_DEPTH_16U, 0, 65535 },   { VEK_DEPTH_8S, -128, 127 },
        { VEK_DEPTH_16S, -32768, 32767 }, { VEK_DEPTH_32S, INT32_MIN, INT32_MAX },
        { VEK_DEPTH_32F, 0, 1 },       { 12, 0, 0 },
    };
    for (const RangeCase& c : cases) {
        EXPECT_EQ(c.min, tvekDepthMin(c.depth)) << c.depth;
        EXPECT_EQ(c.max, tvekDepthMax(c.depth)) << c.depth;
    }
}

struct SelectionCase {
    int first, last;
    std::vector<int> runs;
};

TEST_F(MiscFixture, NextDataSetHonoursTheRange)
{
    // The calls count data sets from 1, and each call tells whether its number is inside the
    // range: 2..3 gives 0, 1, 1, 0. A range whose end lies before its start, and the range 0..0,
    // let each of the four calls run.
    const SelectionCase cases[] = {
        { 3, 3, { 0, 0, 1, 0 } },
        { 5, 2, { 1, 1, 1, 1 } },
        { 0, 0, { 1, 1, 1, 1 } },
        { 2, 3, { 0, 1, 1, 0 } },
    };
    for (const SelectionCase& c : cases) {
        tvekSetFirstDataSet(c.first);
        tvekSetLastDataSet(c.last);
        // Brings the count back to the start, or a case would go on from the number the previous
        // one reached.
        tvekResetDataSet();
        std::vector<int> runs;
        for (int i = 0; i < 4; ++i) runs.push_back(tvekNextDataSet());
        EXPECT_EQ(c.runs, runs) << c.first << ".." << c.last;
    }
    tvekSelectDataSet(6);
    EXPECT_EQ(6, tvekGetSelectedDataSet());
    // A data set counts as selected only while the range holds a single number. With 6..7 the
    // answer is 0.
    tvekSetLastDataSet(7);
    EXPECT_EQ(0, tvekGetSelectedDataSet());
}

/* ---- Status, reports and the end of a test ---------------------------------- */

struct CombineCase {
    int current, next, result;
};

TEST_F(MiscFixture, CombineStatus)
{
    // A failure stays whatever follows, a warning replaces OK but not the other way round, and an
    // undefined next status changes nothing. A current value that is no known status, such as 7 or
    // -9, gives way to the next one.
    const CombineCase cases[] = {
        { TST_UNDEF, TST_FAIL, TST_FAIL },     { TST_UNDEF, TST_UNDEF, TST_UNDEF },
        { TST_FAIL, TST_OK, TST_FAIL },        { TST_FAIL, TST_WARNING, TST_FAIL },
        { TST_OK, TST_UNDEF, TST_OK },         { TST_OK, TST_WARNING, TST_WARNING },
        { TST_OK, TST_FAIL, TST_FAIL },        { TST_WARNING, TST_OK, TST_WARNING },
        { TST_WARNING, TST_UNDEF, TST_WARNING }, { TST_WARNING, TST_FAIL, TST_FAIL },
        { 7, TST_OK, TST_OK },                 { -9, TST_WARNING, TST_WARNING },
    };
    for (const CombineCase& c : cases) {
        int status = c.current;
        EXPECT_EQ(c.result, tvekCombineStatus(&status, c.next)) << c.current << " " << c.next;
        // The combined status is stored through the pointer as well as returned.
        EXPECT_EQ(c.result, status);
    }
}

TEST_F(MiscFixture, ErrorReportLayout)
{
    // The number is kept from 0 and printed from 1, so 4 appears as "Test No 5".
    tvekSetDataSet(4);
    CaptureStdout();
    EXPECT_EQ(TST_FAIL, tvekReportError(TW_RUN | TW_CON | TW_LST | TW_SUM, "vekAdd", "too big"));
    // An empty function name leaves out the "in ..." part of the heading, and TVEK_NO_HEAD in the
    // next call leaves out the heading altogether.
    EXPECT_EQ(TST_FAIL, tvekReportError(TW_RUN | TW_CON | TW_LST | TW_SUM, "", "second"));
    EXPECT_EQ(TST_FAIL, tvekReportError(TW_RUN | TW_CON | TW_SUM, TVEK_NO_HEAD, "bare"));
    std::string out = GetCapturedStdout();
    EXPECT_EQ("TST Error in vekAdd: too big\nTST Error: second\nbare\n", out);
    // The test number is written once, ahead of the first message of a data set. The list has the
    // same texts as the console without the leading "TST ".
    EXPECT_EQ("Test No 5\nError in vekAdd: too big\nError: second\nbare\n", resultList());
    // Each report replaces the recorded text, so the last one is left.
    EXPECT_STREQ("bare", tvekGetErrorText());
}

TEST_F(MiscFixture, ReportWithoutResultListPrintsNoTestNumber)
{
    tvekSetDataSet(2);
    CaptureStdout();
    // With neither TW_LST nor TW_SUM the text stays out of the result list. No test number is
    // written then, so the reported data set keeps its reset value of -1. The warning text is
    // recorded all the same, with the function name in front.
    tvekReportWarning(TW_RUN | TW_CON, "vekSet", "odd");
    EXPECT_EQ("TST Warning in vekSet: odd\n", GetCapturedStdout());
    EXPECT_EQ("", resultList());
    EXPECT_EQ(-1, tvekGetReportedDataSet());
    EXPECT_STREQ("vekSet: odd", tvekGetWarningText());
}

TEST_F(MiscFixture, RepeatedWarningCountsOnce)
{
    // A warning equal to the one already recorded does not raise the count, so a message repeated
    // in a loop still counts as one.
    for (int i = 0; i < 3; ++i) tvekSetWarningText("same");
    EXPECT_EQ(1, tvekGetWarningCount());
    tvekSetWarningText("other");
    EXPECT_EQ(2, tvekGetWarningCount());
    tvekClearWarnings();
    EXPECT_EQ(0, tvekGetWarningCount());
    EXPECT_STREQ("", tvekGetWarningText());
}

// The first fields are what the test passes to tvekFinishTest, the middle ones what was recorded
// before it, and the last two what must come out.
struct FinishCase {
    const char* name;
    int status;
    const char* message;
    const char* error;      /* recorded before the end, "" none */
    std::vector<const char*> warnings;
    int libStatus;
    int result;
    const char* resultMessage;   /* NULL: the box has no message */
};

void PrintTo(const FinishCase& k, std::ostream* os)
{
    *os << k.name << " status " << k.status << " libStatus " << k.libStatus << " result "
        << k.result;
}

// WithParamInterface adds the parameter without bringing in a second ::testing::Test base, since
// MiscFixture already has one.
class FinishTest : public MiscFixture, public ::testing::WithParamInterface<FinishCase> {};

TEST_P(FinishTest, ChoosesResultAndMessage)
{
    const FinishCase& c = GetParam();
    // An empty string means that nothing is recorded. Calling the setter is skipped, so the case
    // starts with the state SetUp left.
    if (*c.error) tvekSetErrorText(c.error);
    for (const char* w : c.warnings) tvekSetWarningText(w);
    vekSetErrStatus(c.libStatus);
    CaptureStdout();
    EXPECT_EQ(c.result, tvekFinishTest(c.status, c.message));
    GetCapturedStdout();
    if (c.resultMessage)
        EXPECT_STREQ(c.resultMessage, tstGetResultMessage());
    else
        EXPECT_EQ(nullptr, tstGetResultMessage());
}

// A message passed with a failure or warning is kept. Otherwise a recorded error comes first, then
// a library status left over, then warnings, and each can only make an OK worse. Three equal
// warnings count as one and their text is shown, while two different ones give a single blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, FinishTest,
    ::testing::Values(
        FinishCase{"OkStands", TST_OK, "MaxError = 0.5%", "", {}, 0, TST_OK, "MaxError = 0.5%"},
        FinishCase{"OkWithoutMessage", TST_OK, "", "", {}, 0, TST_OK, nullptr},
        FinishCase{"RecordedErrorFails", TST_OK, "", "vekAdd: wrong", {}, 0, TST_FAIL,
                   "vekAdd: wrong"},
        FinishCase{"RecordedWarningWarns", TST_OK, "", "", {"w1", "w1", "w1"}, 0, TST_WARNING,
                   "w1"},
        FinishCase{"DifferentWarningsShowABlank", TST_OK, "", "", {"w1", "w2"}, 0, TST_WARNING,
                   " "},
        FinishCase{"FailKeepsItsMessage", TST_FAIL, "mine", "recorded", {}, 0, TST_FAIL, "mine"},
        FinishCase{"FailTakesTheErrorText", TST_FAIL, "", "recorded", {}, 0, TST_FAIL,
                   "recorded"},
        FinishCase{"WarningKeepsItsMessage", TST_WARNING, "mine", "", {"w"}, 0, TST_WARNING,
                   "mine"},
        FinishCase{"LibraryStatusFails", TST_OK, "", "", {}, -5, TST_FAIL, "Bad VEK Status=-5"},
        FinishCase{"ErrorBeatsLibraryStatus", TST_WARNING, "", "first", {}, -5, TST_FAIL,
                   "first"}),
    [](const ::testing::TestParamInfo<FinishCase>& info) { return std::string(info.param.name); });

TEST_F(MiscFixture, LeftLibraryStatusIsPrintedWithItsText)
{
    vekSetErrStatus(-5);
    CaptureStdout();
    tvekFinishTest(TST_OK, "");
    std::string out = GetCapturedStdout();
    // The printed line has the library's own text for the status, whereas the result message in
    // LibraryStatusFails has the bare number.
    EXPECT_EQ(std::string("TST Error: Bad VEK Status: ") + vekErrorStr(-5) + "\n", out);
}

TEST_F(MiscFixture, FinishKeepsAMessageMadeFromATemporaryString)
{
    // The message lives in a slot of the temporary ring, whose strings can be freed or reused. The
    // result therefore has to be readable after tvekFinishTest without depending on that slot.
    char* message = tvekTempString(32);
    ASSERT_NE(nullptr, message);
    strcpy(message, "MaxError = 1.5%");
    EXPECT_EQ(TST_OK, tvekFinishTest(TST_OK, message));
    EXPECT_STREQ("MaxError = 1.5%", tstGetResultMessage());
}

TEST_F(MiscFixture, StatusChecksReportAndKeepTheStatus)
{
    tstErrStatus = -103;
    CaptureStdout();
    // The check reports the status and returns it but does not clear it, so later code can still
    // see it. The second argument adds " in tiled" to the text, and the empty one further down
    // adds nothing.
    EXPECT_EQ(-103, tvekCheckTstStatus("vekAdd", "tiled", "x", 1));
    EXPECT_EQ("TST Error in vekAdd: Bad TST Status in tiled: Error in Callback\n",
              GetCapturedStdout());
    EXPECT_EQ(-103, tstErrStatus);

    vekSetErrStatus(-5);
    CaptureStdout();
    // The test system's status is still -103 here, yet only the library status is reported. The
    // two checks do not mix.
    EXPECT_EQ(-5, tvekCheckLibStatus("vekAdd", "", "x", 1));
    EXPECT_EQ(std::string("TST Error in vekAdd: Bad VEK Status: ") + vekErrorStr(-5) + "\n",
              GetCapturedStdout());
    EXPECT_STREQ("Bad VEK Status=-5", tvekGetErrorText());
    EXPECT_EQ(-5, vekGetErrStatus());
}

/* ---- Tokenizers ----------------------------------------------------------------- */

TEST_F(MiscFixture, NextTokenSkipsDelimitersOnBothSides)
{
    const char* text = ",, 3x5";
    const char* cursor = text;
    EXPECT_STREQ("3", tvekNextToken(&cursor, TVEK_LIST_DELIMITERS));
    // The delimiter after the token is skipped as well: the 3 is at offset 3, the x at 4, and the
    // cursor stops at the 5.
    EXPECT_EQ(text + 5, cursor);
    EXPECT_STREQ("5", tvekNextToken(&cursor, TVEK_LIST_DELIMITERS));
    EXPECT_EQ(nullptr, tvekNextToken(&cursor, TVEK_LIST_DELIMITERS));

    const char* upper = "Pict=JAEHNE";
    // Tokens are returned in lower case. The source is a constant string, so the change has to
    // happen in a copy.
    EXPECT_STREQ("pict", tvekNextToken(&upper, "="));
    EXPECT_STREQ("jaehne", tvekNextToken(&upper, "="));
}

struct CountCase {
    const char* text;
    int count;
};

TEST_F(MiscFixture, CountTokens)
{
    // Only the runs between delimiters count, so a text made of commas, blanks and x gives 0. In
    // "3x3,5x5" the tokens are 3, 3, 5 and 5.
    const CountCase cases[] = { { "", 0 }, { ",,x ", 0 }, { "a,b", 2 }, { " 12 3 ", 2 },
                                { "3x3,5x5", 4 } };
    for (const CountCase& c : cases)
        EXPECT_EQ(c.count, tvekCountTokens(c.text, TVEK_LIST_DELIMITERS)) << c.text;
}

TEST_F(MiscFixture, NumberLists)
{
    int* values = NULL;
    // The parser allocates the array and the caller has to release it with the matching free
    // function.
    ASSERT_EQ(4, tvekParseIntList("256,256,128,128", &values));
    EXPECT_EQ((std::vector<int>{ 256, 256, 128, 128 }), std::vector<int>(values, values + 4));
    tvekFreeIntList(values);

    int *first = NULL, *second = NULL;
    // The text holds five numbers. The 9 at the end has no partner and is dropped, which leaves
    // two pairs.
    ASSERT_EQ(2, tvekParseIntPairs("3x3,5x7,9", &first, &second));
    EXPECT_EQ((std::vector<int>{ 3, 5 }), std::vector<int>(first, first + 2));
    EXPECT_EQ((std::vector<int>{ 3, 7 }), std::vector<int>(second, second + 2));
    tvekFreeIntPairs(first, second);

    int *a = NULL, *b = NULL, *c = NULL;
    // Three numbers make one triad, and the 4 left over is dropped.
    ASSERT_EQ(1, tvekParseIntTriads("1/2/3/4", &a, &b, &c));
    EXPECT_EQ(1, a[0]);
    EXPECT_EQ(2, b[0]);
    EXPECT_EQ(3, c[0]);
    tvekFreeIntTriads(a, b, c);

    double* d = NULL;
    // The plus sign separates the numbers here, while the minus sign belongs to the number after
    // it.
    ASSERT_EQ(2, tvekParseDoubleList("0.5+ -2.25", &d));
    EXPECT_DOUBLE_EQ(0.5, d[0]);
    EXPECT_DOUBLE_EQ(-2.25, d[1]);
    tvekFreeDoubleList(d);
    tvekFreeDoubleList(NULL);

    // A writable array, because both functions change the text in place and return it.
    char text[] = "MiXed";
    EXPECT_STREQ("MIXED", tvekStrUpper(text));
    EXPECT_STREQ("mixed", tvekStrLower(text));
}

struct CaseCountCase {
    int count;
    const char* upper;
    const char* lower;
};

/* Only the first count characters change; the text's end stops a larger
   count, and what follows the terminator stays as it was. */
TEST_F(MiscFixture, CaseOfTheFirstCharacters)
{
    // A count below 1 changes nothing, and 9 is more than the five letters, so the terminator ends
    // the change.
    const CaseCountCase cases[] = { { 3, "MIXeD", "mixeD" }, { 0, "MiXeD", "MiXeD" },
                                    { -2, "MiXeD", "MiXeD" }, { 9, "MIXED", "mixed" } };
    for (const CaseCountCase& c : cases) {
        // The escape ends before the a, which is no octal digit. The terminator is at index 5,
        // followed by 'a', 'B' and the literal's own '\0' at 6 to 8, and those last three bytes
        // are what memcmp compares.
        char text[] = "MiXeD\0aB";
        EXPECT_EQ(text, tvekStrUpperN(text, c.count));
        EXPECT_STREQ(c.upper, text) << c.count;
        EXPECT_EQ(0, memcmp(text + 6, "aB", 3)) << c.count;
        // Restores the mixed case for the second function. It writes six bytes, terminator
        // included, so the bytes from index 6 on are not refreshed and still show any damage.
        strcpy(text, "MiXeD");
        EXPECT_EQ(text, tvekStrLowerN(text, c.count));
        EXPECT_STREQ(c.lower, text) << c.count;
        EXPECT_EQ(0, memcmp(text + 6, "aB", 3)) << c.count;
    }
}

}  // namespace

}  // namespace heap_misc_test
