/* The timing framework where no registered test reaches it deterministically:
   the engine with calls of a known duration, the layout odometer, timing
   images, work units, the verdict, the decreased loop count and the depth
   check's verdicts. */
#include "../../src/perf/cm_perf.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "tstread.h"

#include <gtest/gtest.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include <string>
#include <vector>

namespace perf_timing_test {

namespace {

/* ---- Engine ----------------------------------------------------------------- */

/* Seconds per call by measurement number (0 = the single first call); the
   last entry repeats. The check fails after measurement failAt (0: never). */
std::vector<double> perfTimes;
// Counts the measurements taken since the test set it to 0. The fake measurement uses it as the
// index of the next time, and the fake check compares it with perfFailAt.
int perfMeasured = 0;
int perfFailAt = 0;

// Replaces the engine's clock. It neither runs the call nor looks at the loop count, so a case's
// result depends on its scripted times alone.
double perfFakeMeasure(int loops, perfCall)
{
    (void)loops;
    int i = perfMeasured++;
    // The size is cast to int so that the comparison is signed. Past the end the index stays at
    // size() - 1, which needs at least one time in the case: an empty vector would wrap it to a
    // huge number.
    return perfTimes[i < (int)perfTimes.size() ? i : perfTimes.size() - 1];
}

int perfFakeCheck(void)
{
    // perfMeasured was already raised by the measurement being checked, so failAt 4 fails the
    // check right after the fourth measurement, whose index is 3. A failAt of 0 never fails.
    return !(perfFailAt && perfMeasured == perfFailAt);
}

void perfNothing(void) {}

// One scripted run and what the engine must report. State 0 is a failed run, 1 a run that reached
// the accuracy, 2 a run that ended with a warning. For state 0 the loops and spread entries are
// placeholders that the test does not compare.
struct EngineCase {
    const char* name;
    std::vector<double> times;
    int maxLoops;
    int failAt;
    int mhz;
    int state;
    int loops;
    double spread;
    int measurements;
    const char* message;
};

void PrintTo(const EngineCase& c, std::ostream* os) { *os << c.name; }

class PerfEngine : public ::testing::TestWithParam<EngineCase> {
protected:
    // The hooks and the loop maximum belong to the engine, not to the fixture. Without this, a
    // later test in the same process would still get the scripted times, or the maximum of 8 that
    // one case sets.
    void TearDown() override
    {
        perfSetMeasureHook(NULL);
        perfSetCheck(NULL);
        perfSetMaxLoops(1024);
    }
};

// The expected counts follow from doubling the calls at each measurement. In stops_at_4_calls, 1
// and 2 calls give 1.0 and 1.2, a spread of 0.2 / 1.2 = 0.17, which is above 0.05; 4 calls give
// about 1.237, a spread of 0.03, and the run stops after 3 measurements. With a maximum of 1024
// the doubling from 1 takes 11 measurements, with a maximum of 8 it takes 4.
TEST_P(PerfEngine, StopsAndJudgesAsTheMeasurementsSay)
{
    const EngineCase& k = GetParam();
    perfTimes = k.times;
    // The counter must restart for each case, or the first measurement would pick a time from the
    // middle of the list.
    perfMeasured = 0;
    perfFailAt = k.failAt;
    perfSetMeasureHook(perfFakeMeasure);
    perfSetCheck(perfFakeCheck);
    perfSetAccuracy(0.05);
    perfSetMaxLoops(k.maxLoops);
    // Two calls are the least that can end a run here: zero_mhz_gives_zero_clocks has two equal
    // times and stops with 2 loops after 2 measurements.
    perfSetMinLoops(2);
    TstCpuInfo cpu;
    memset(&cpu, 0, sizeof cpu);
    cpu.mhz = k.mhz;
    perfSetCpuInfo(&cpu);

    perfResult r;
    memset(&r, 0, sizeof r);
    r.fixed = 0;
    EXPECT_EQ(k.state, perfRun(&r, perfNothing));
    EXPECT_EQ(k.state, r.state);
    EXPECT_EQ(k.measurements, perfMeasured);
    // A failed run has no timing to judge, so only its state, its measurement count and its empty
    // message are checked.
    if (k.state != 0) {
        EXPECT_EQ(k.loops, r.loops);
        // The spread is the change between the last two measurements divided by the last one. From
        // 1.0 to 2.0 that is 0.5, from 2.0 to 1.0 it is 1.0. The division rounds, hence the
        // tolerance.
        EXPECT_NEAR(k.spread, r.spread, 1e-9);
        // Megahertz times seconds times 1e6 gives clocks: one second at 1000 MHz is 1e9. A
        // frequency of 0 must give 0 clocks and still count as a good run.
        EXPECT_DOUBLE_EQ(k.mhz * r.seconds * 1e6, r.clocks);
    }
    EXPECT_STREQ(k.message, r.message);
}

/* 1.2 / 0.97 differs from 1.2 by 3 per cent of itself. */
INSTANTIATE_TEST_SUITE_P(Cases, PerfEngine, ::testing::Values(
    EngineCase{"stops_at_4_calls", {1.0, 1.2, 1.2 / 0.97}, 1024, 0, 1000, 1, 4, 0.03, 3, ""},
    EngineCase{"warns_at_1024", {1.0, 2.0, 1.0, 2.0, 1.0, 2.0, 1.0, 2.0, 1.0, 2.0, 1.0}, 1024, 0,
               1000, 2, 1024, 1.0, 11, "accuracy = 100.0%"},
    EngineCase{"lowered_maximum_8", {1.0, 2.0, 1.0, 2.0}, 8, 0, 1000, 2, 8, 0.5, 4,
               "accuracy = 50.0%"},
    EngineCase{"fails_in_fourth_measurement", {1.0, 2.0, 1.0, 2.0, 1.0}, 1024, 4, 1000, 0, 0, 0,
               4, ""},
    EngineCase{"zero_mhz_gives_zero_clocks", {1.0, 1.0}, 1024, 0, 0, 1, 2, 0.0, 2, ""},
    EngineCase{"zero_time_warns", {1.0, 0.0}, 1024, 0, 1000, 2, 2, 1.0, 2,
               "function time = 0."}),
    [](const ::testing::TestParamInfo<EngineCase>& i) { return std::string(i.param.name); });

/* ---- Data sets and the odometer ---------------------------------------------- */

struct OdometerCase {
    const char* name;
    const char* depths;
    const char* channels;
    const char* orders;
    const char* aligns;
    const char* sizes;
    const char* tiles;
    // Each string has the form that perfLayoutText prints, in the order in which the layouts must
    // be offered.
    std::vector<std::string> layouts;   /* depth/channels/order/align/size/tile */
};

void PrintTo(const OdometerCase& c, std::ostream* os) { *os << c.name; }

// Puts the current layout into one string, so that a failed comparison shows the whole walk in
// readable form.
std::string perfLayoutText(const tvekTimingDataSet& ds)
{
    char text[128];
    // The precision in %.4s stops after four characters, so a model such as RGBA that fills four
    // characters needs no terminating zero.
    snprintf(text, sizeof text, "%s/%d%.4s/%s/%d/%dx%d/%dx%d", tvekTextDepth(ds.depth),
             ds.nChannels, ds.colorModel, ds.dataOrder ? "plane" : "pixel", ds.align, ds.width,
             ds.height, ds.tileWidth, ds.tileHeight);
    return text;
}

class PerfOdometer : public ::testing::TestWithParam<OdometerCase> {
protected:
    // The run state is shared by the whole process. A check mode left on by another test would cut
    // the order, size and tile lists to one entry each and shorten the walk.
    void SetUp() override { tvekTimingResetRun(); }
};

TEST_P(PerfOdometer, OffersTheAcceptedLayoutsInOrder)
{
    const OdometerCase& k = GetParam();
    tvekTimingDataSet ds;
    memset(&ds, 0, sizeof ds);
    ASSERT_EQ(1, tvekFixedDataSet(&ds, k.depths, k.channels, k.orders, k.aligns, k.sizes, "no",
                                  "no", k.tiles));
    // tvekNextLayout writes the next accepted combination into ds and returns 0 at the end of the
    // walk, so each layout has to be turned into text before the next call overwrites it.
    std::vector<std::string> seen;
    while (tvekNextLayout(&ds)) seen.push_back(perfLayoutText(ds));
    EXPECT_EQ(k.layouts, seen);
    /* Rewound: a second walk offers the same. */
    std::vector<std::string> again;
    while (tvekNextLayout(&ds)) again.push_back(perfLayoutText(ds));
    EXPECT_EQ(seen, again);
    tvekFreeDataSet(&ds);
}

// The lists multiply, and then combinations that make no sense drop out. In
// whole_image_tiles_skipped two sizes by two tile choices would be four layouts, but a 64x64 tile
// on a 64x64 image is the whole image, so three remain. In bitonal_without_one_channel_set 1u
// falls back to a single one-channel pixel layout, while 8u keeps both orders, which makes three.
INSTANTIATE_TEST_SUITE_P(Cases, PerfOdometer, ::testing::Values(
    OdometerCase{"bitonal_without_one_channel_set", "1u,8u", "3", "pixel,plane", "8", "64x64", "no",
                 {"1u/1GRAY/pixel/8/64x64/0x0", "8u/3RGB/pixel/8/64x64/0x0",
                  "8u/3RGB/plane/8/64x64/0x0"}},
    OdometerCase{"bitonal_keeps_the_one_channel_set", "1u", "1,3", "pixel", "8", "64x64", "no",
                 {"1u/1GRAY/pixel/8/64x64/0x0"}},
    OdometerCase{"plane_alone_with_one_channel", "8u", "1", "plane", "8", "64x64", "no",
                 {"8u/1GRAY/plane/8/64x64/0x0"}},
    OdometerCase{"whole_image_tiles_skipped", "8u", "3", "pixel", "8", "64x64,256x256",
                 "no,64x64",
                 {"8u/3RGB/pixel/8/64x64/0x0", "8u/3RGB/pixel/8/256x256/0x0",
                  "8u/3RGB/pixel/8/256x256/64x64"}},
    OdometerCase{"align_turns_fastest", "8u", "3", "pixel", "4,8", "64x64,128x128", "no",
                 {"8u/3RGB/pixel/4/64x64/0x0", "8u/3RGB/pixel/8/64x64/0x0",
                  "8u/3RGB/pixel/4/128x128/0x0", "8u/3RGB/pixel/8/128x128/0x0"}},
    OdometerCase{"odd_size_number_dropped", "8u", "3", "pixel", "8", "64x64,256", "no",
                 {"8u/3RGB/pixel/8/64x64/0x0"}},
    OdometerCase{"colour_model_sets", "8u", "RGB,BGRA", "pixel", "8", "8x8", "no",
                 {"8u/3RGB/pixel/8/8x8/0x0", "8u/4RGBA/pixel/8/8x8/0x0"}}),
    [](const ::testing::TestParamInfo<OdometerCase>& i) { return std::string(i.param.name); });

// One bad name refuses the whole set, although 8u in the same list is valid; the bad entry is not
// just skipped.
TEST(PerfDataSet, AnUnknownChoiceFailsTheBuild)
{
    tvekTimingResetRun();
    tvekTimingDataSet ds;
    // Zeroed first, so that a list the refused build never reached is null when tvekFreeDataSet
    // reads the set.
    memset(&ds, 0, sizeof ds);
    int mode = tstErrMode;
    tstErrMode = 2;
    EXPECT_EQ(0, tvekFixedDataSet(&ds, "8u,12u", "3", "pixel", "8", "64x64", "no", "no", "no"));
    // The error here is intended. Mode and status are global, so both are put back, or later tests
    // would start with an error already raised.
    tstErrMode = mode;
    tstErrStatus = 0;
    tvekFreeDataSet(&ds);
}

/* ---- Timing images ------------------------------------------------------------ */

struct ImageCase {
    const char* name;
    int depth;
    int channels;
    int width;
    // Used as yes or no for the ROI and the mask; tile is the side of a square tile, 0 for an
    // untiled image.
    int roi, mask, tile;
    // The distance of the data from a 32-byte boundary that the run state asks for; -1 asks for no
    // move.
    int offset;
    int imageWidth;        /* the header's width */
    // The room for moving the data start. A 64-pixel 1u row at align 8 has only 8 bytes, so its
    // nine extra rows add 72 bytes, while a 256-pixel row of three floats has 3072 bytes and one
    // extra row is ample.
    int extraRows;         /* allocated rows past the height */
    int dataAlign;         /* imageData mod 32, -1: where the library put it */
};

void PrintTo(const ImageCase& c, std::ostream* os) { *os << c.name; }

class PerfImage : public ::testing::TestWithParam<ImageCase> {
protected:
    void SetUp() override { tvekSetTileCallback(tvekDirectCallBack); }
    // Each case stores its offset in the global run state, which would otherwise move the data of
    // images that later tests build.
    void TearDown() override { tvekTimingResetRun(); }
};

TEST_P(PerfImage, IsBuiltForTheLayout)
{
    const ImageCase& k = GetParam();
    tvekTimingSetRunState(0, 0, 0, k.offset);
    tvekTimingDataSet ds;
    memset(&ds, 0, sizeof ds);
    ds.depth = k.depth;
    tvekSetChannelSet(&ds, -1, k.channels);
    ds.dataOrder = 0;
    ds.align = 8;
    ds.width = k.width;
    ds.height = 64;
    ds.roi = k.roi;
    ds.mask = k.mask;
    ds.tileWidth = ds.tileHeight = k.tile;
    VekImage* image = tvekCreateTimingImage(&ds);
    ASSERT_NE(nullptr, image);
    // With a ROI the header is twice as wide as the timed width: a width of 64 gives a 128-pixel
    // header with the ROI on its left half. The timed area therefore stays k.width by 64.
    EXPECT_EQ(k.imageWidth, image->width);
    EXPECT_EQ(64, image->height);
    // The size, address and fill checks below read imageData, so they apply only to an untiled
    // image; for a tiled one the tile record is what counts.
    if (k.tile) {
        EXPECT_NE(nullptr, image->tileInfo);
    } else {
        // imageSize covers the 64 visible rows only. The extra rows belong to the allocation but
        // must not show in the header.
        EXPECT_EQ(64 * image->widthStep, image->imageSize);
        if (k.dataAlign < 0) {
            EXPECT_EQ(image->imageDataOrigin, image->imageData);
        } else {
            // An offset of 3 must put the data 3 bytes past a multiple of 32, wherever the
            // allocation itself begins.
            EXPECT_EQ(k.dataAlign, (int)((uintptr_t)image->imageData % 32));
        }
        /* The moved data stays inside the allocation. */
        EXPECT_LE(image->imageData + image->imageSize,
                  image->imageDataOrigin + (int64_t)(64 + k.extraRows) * image->widthStep);
        /* The fill covers the allocation; moved data starts inside it at any
           byte, so the values are read where the library put them. */
        const unsigned char* p = (const unsigned char*)image->imageDataOrigin;
        if (k.depth == VEK_DEPTH_1U) {
            EXPECT_EQ(0xAA, p[0]);
        } else if (k.depth == VEK_DEPTH_8U) {
            EXPECT_EQ(52, p[image->imageSize - 1]);
            EXPECT_EQ(52, p[0]);
        } else if (k.depth == VEK_DEPTH_32F) {
            EXPECT_FLOAT_EQ(0.33f, *(const float*)p);
        }
    }
    if (k.roi) {
        ASSERT_NE(nullptr, image->roi);
        // The ROI starts at column 0 and takes the full height, so only its width differs from the
        // header's.
        EXPECT_EQ(0, image->roi->xOffset);
        EXPECT_EQ(k.width, image->roi->width);
        EXPECT_EQ(64, image->roi->height);
    }
    if (k.mask) {
        ASSERT_NE(nullptr, image->maskROI);
        EXPECT_EQ(VEK_DEPTH_1U, image->maskROI->depth);
        // The mask follows the header, not the ROI, and has the extra rows too:
        // mask_on_roi_has_full_size expects 128 x 65 although its ROI is 64 x 64.
        EXPECT_EQ(k.imageWidth, image->maskROI->width);
        EXPECT_EQ(64 + k.extraRows, image->maskROI->height);
        EXPECT_EQ(0xAA, (unsigned char)image->maskROI->imageData[0]);
    }
    tvekDeleteImage(image);
}

INSTANTIATE_TEST_SUITE_P(Cases, PerfImage, ::testing::Values(
    ImageCase{"u8_offset_0", VEK_DEPTH_8U, 3, 64, 0, 0, 0, 0, 64, 2, 0},
    ImageCase{"f32_256_offset_3", VEK_DEPTH_32F, 3, 256, 0, 0, 0, 3, 256, 1, 3},
    ImageCase{"u1_offset_0", VEK_DEPTH_1U, 1, 64, 0, 0, 0, 0, 64, 9, 0},
    ImageCase{"u8_roi_no_offset", VEK_DEPTH_8U, 3, 64, 1, 0, 0, -1, 128, 0, -1},
    ImageCase{"mask_on_roi_has_full_size", VEK_DEPTH_8U, 3, 64, 1, 1, 0, 31, 128, 1, 31},
    ImageCase{"tiled_ignores_offset", VEK_DEPTH_8U, 3, 128, 0, 1, 64, 3, 128, 0, -1}),
    [](const ::testing::TestParamInfo<ImageCase>& i) { return std::string(i.param.name); });

/* ---- Work units ----------------------------------------------------------------- */

TEST(PerfWorkUnits, CountPixelsChannelsAndKernelPoints)
{
    // Headers without pixel data are enough, because the work units are computed from the geometry
    // and the call's arguments.
    VekImage* rgb = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "BGR", 0, 0, 8, 64, 64, NULL,
                                         NULL, NULL, NULL);
    VekImage* rgba = vekCreateImageHeader(4, 4, VEK_DEPTH_8U, "RGBA", "BGRA", 0, 0, 8, 64, 64,
                                          NULL, NULL, NULL, NULL);
    ASSERT_TRUE(rgb && rgba);
    EXPECT_EQ(64 * 64 * 3, tvekWorkUnits("vekAdd", "px*ch", rgb, 0, 0));
    // The fourth channel is alpha, and vekAdd is not charged for it: 64 x 64 x 3 = 12288 for both
    // images. The composite call below does count all four.
    EXPECT_EQ(64 * 64 * 3, tvekWorkUnits("vekAdd", "px*ch", rgba, 0, 0));
    EXPECT_EQ(64 * 64 * 4, tvekWorkUnits("vekAlphaComposite", "px*ch", rgba, 1, 0));
    // The scale factors travel as addresses in integer arguments, so these variables must live
    // until the calls return. Doubling both sides still counts the 12288 source elements, halving
    // them counts the 32 x 32 x 3 = 3072 of the result: the smaller image decides.
    double two = 2.0, half = 0.5;
    EXPECT_EQ(64 * 64 * 3, tvekWorkUnits("vekResize", "px*ch", rgb, (intptr_t)&two,
                                         (intptr_t)&two));
    EXPECT_EQ(64 * 64 * 3 / 4, tvekWorkUnits("vekResize", "px*ch", rgb, (intptr_t)&half,
                                             (intptr_t)&half));
    EXPECT_EQ(64 * 64 * 3 * 10, tvekWorkUnits("vekNoise", "px*ch*itr", rgb, 10, 0));
    EXPECT_EQ(64 * 64 * 3 * 15, tvekWorkUnits("vekBlur", "px*ch*kp", rgb, 3, 5));

    int values[25] = {0};
    VekConvKernel* k3[2] = {vekCreateConvKernel(3, 3, 1, 1, values, 0),
                            vekCreateConvKernel(3, 3, 1, 1, values, 0)};
    // Several kernels add up: two of 3 x 3 are 18 points. The separable pair below multiplies
    // instead, 5 x 5 = 25, like the full kernel it stands for.
    EXPECT_EQ(64 * 64 * 3 * 18, tvekWorkUnits("vekConvolve2D", "px*ch*kp", rgb, (intptr_t)k3, 2));
    VekConvKernel* x = vekCreateConvKernel(5, 1, 2, 0, values, 0);
    VekConvKernel* y = vekCreateConvKernel(1, 5, 0, 2, values, 0);
    EXPECT_EQ(64 * 64 * 3 * 25, tvekWorkUnits("vekConvolveSep2D", "px*ch*kp", rgb, (intptr_t)x,
                                              (intptr_t)y));
    vekDeleteConvKernel(k3[0]);
    vekDeleteConvKernel(k3[1]);
    vekDeleteConvKernel(x);
    vekDeleteConvKernel(y);

    // The channel of interest is 2, so only one channel of the 32 x 16 region counts: 512 units,
    // not 1536. This comes last because the ROI would change every count above.
    rgb->roi = vekCreateROI(2, 0, 0, 32, 16);
    EXPECT_EQ(32 * 16, tvekWorkUnits("vekAdd", "px*ch", rgb, 0, 0));
    vekDeallocate(rgb, VEK_IMAGE_ALL);
    vekDeallocate(rgba, VEK_IMAGE_ALL);
}

/* ---- Verdict and loop counts ------------------------------------------------------ */

struct FinishCase {
    const char* name;
    int status;
    // The largest spread of the run as a fraction, 0.054 being 5.4%; -1 means that nothing was
    // timed.
    double worst;
    int result;
    const char* message;
};

void PrintTo(const FinishCase& c, std::ostream* os) { *os << c.name; }

class PerfFinish : public ::testing::TestWithParam<FinishCase> {};

TEST_P(PerfFinish, JudgesTheWorstSpread)
{
    const FinishCase& k = GetParam();
    tvekTimingResetRun();
    perfSetAccuracy(0.05);
    // The verdict also depends on errors and warnings already recorded, so the statuses and both
    // texts are cleared to leave only the given status and spread.
    vekSetErrStatus(0);
    tstErrStatus = 0;
    tvekClearErrorText();
    tvekClearWarnings();
    EXPECT_EQ(k.result, tvekTimingFinish(k.status, k.worst));
    const char* message = tstGetResultMessage();
    // A null message is compared as an empty string, because EXPECT_STREQ treats null and "" as
    // different.
    EXPECT_STREQ(k.message, message ? message : "");
}

// The accuracy of 0.05 is given half a percentage point of slack, so the limit lies at 0.055:
// 0.054 passes and 0.056 warns. Without any timing the status passes through and no message is
// written.
INSTANTIATE_TEST_SUITE_P(Cases, PerfFinish, ::testing::Values(
    FinishCase{"within_half_a_point", TST_OK, 0.054, TST_OK, "Timing Accuracy = 5.4%"},
    FinishCase{"beyond_half_a_point", TST_OK, 0.056, TST_WARNING, "Timing Accuracy = 5.6%"},
    FinishCase{"fixed_loops", TST_OK, 0.0, TST_OK, "Timing Accuracy = 0.0%"},
    FinishCase{"nothing_timed", TST_UNDEF, -1.0, TST_UNDEF, ""}),
    [](const ::testing::TestParamInfo<FinishCase>& i) { return std::string(i.param.name); });

TEST(PerfLoops, DecreaseWithTheAreaIn64Bits)
{
    tvekTimingDataSet ds;
    memset(&ds, 0, sizeof ds);
    int widths[2] = {64, 256}, heights[2] = {64, 256};
    // The lists point at local arrays, so this set must not be given to tvekFreeDataSet.
    ds.widths = widths;
    ds.heights = heights;
    ds.nSizes = 2;
    ds.width = ds.height = 64;
    EXPECT_EQ(8, tvekDecreasedLoops(8, 1, &ds));
    ds.width = ds.height = 256;
    // 256x256 has 16 times the area of 64x64, and 8 / 16 would be 0, so the result is raised to
    // one loop. With the switch at 0 the count stays 8.
    EXPECT_EQ(1, tvekDecreasedLoops(8, 1, &ds));
    EXPECT_EQ(8, tvekDecreasedLoops(8, 0, &ds));
    // 2000000000 times the small area of 4096 is about 8.2e12, far beyond 32 bits, while the
    // result of 125000000 fits an int again.
    EXPECT_EQ(2000000000 / 16, tvekDecreasedLoops(2000000000, 1, &ds));
}

/* ---- Module parameter lists -------------------------------------------------------- */

/* Tokens at commas, plus signs and blanks, lower-cased: a depth name the
   suite does not know counts as 8u, a word outside a module's table as
   that table's other code. */
TEST(PerfLists, ParseDepthNamesAndModuleWords)
{
    int* values = NULL;
    // The comma and the blank after it separate once and give no empty token, so four values come
    // back. The caller frees the array.
    ASSERT_EQ(4, tvekParseDepthList("1u, 32F+16s,64u", &values));
    EXPECT_EQ((std::vector<int>{VEK_DEPTH_1U, VEK_DEPTH_32F, VEK_DEPTH_16S, VEK_DEPTH_8U}),
              std::vector<int>(values, values + 4));
    tvekFreeParsedList(values);

    static const tvekPerfWord words[] = {{"nn", 0}, {"cubic", 2}, {"super", 3}};
    static const tvekPerfWords table = {words, 3, -1};
    // Tokens must match a word as a whole: bicubic does not count as cubic and gets the table's
    // other code, -1. The comma at the end adds no fifth token.
    ASSERT_EQ(4, tvekParseWordList("Cubic,nn super+bicubic,", &values, &table));
    EXPECT_EQ((std::vector<int>{2, 0, 3, -1}), std::vector<int>(values, values + 4));
    tvekFreeParsedList(values);
    ASSERT_EQ(0, tvekParseWordList(", ,", &values, &table));
    tvekFreeParsedList(values);
}

/* ---- Depth check ------------------------------------------------------------------- */

struct CheckCase {
    const char* name;
    const char* declared;
    // The depths reported to the check as accepted, in the order in which the message lists them.
    std::vector<int> accepted;
    int result;
    const char* message;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class PerfCheckMode : public ::testing::TestWithParam<CheckCase> {
protected:
    // Leaves check mode, which would otherwise shrink the data sets of later tests.
    void TearDown() override { tvekTimingResetRun(); }
};

TEST_P(PerfCheckMode, ComparesAcceptedWithDeclared)
{
    const CheckCase& k = GetParam();
    tvekTimingResetRun();
    tvekTimingSetRunState(1, 0, 0, -1);
    tvekTimingDataSet ds;
    memset(&ds, 0, sizeof ds);
    ASSERT_EQ(1, tvekFixedDataSet(&ds, k.declared, "3", "pixel,plane", "8", "64x64,256x256",
                                  "no,yes", "no,yes", "no,64x64"));
    // Check mode offers all seven depths whatever the declared list says, since a depth accepted
    // but not declared could not be found otherwise. One order, size and tile choice is enough for
    // that question, so the longer lists shrink to one entry.
    EXPECT_EQ(7, ds.nDepths);
    EXPECT_EQ(1, ds.nOrders);
    EXPECT_EQ(1, ds.nSizes);
    EXPECT_EQ(1, ds.nTiles);
    // Reports the acceptances directly, with no library function being timed.
    for (int depth : k.accepted) tvekCheckModeAccept(depth);
    char message[PERF_MESSAGE_SIZE];
    EXPECT_EQ(k.result, tvekCheckModeVerdict(message, (int)sizeof message));
    EXPECT_STREQ(k.message, message);
    tvekFreeDataSet(&ds);
}

// Only equal lists pass. Otherwise the message shows the accepted depths, the sign > and the
// declared ones; the sign is the same whether the function accepts more or less than declared, so
// it is no comparison of sizes.
INSTANTIATE_TEST_SUITE_P(Cases, PerfCheckMode, ::testing::Values(
    CheckCase{"equal", "8u,16u", {VEK_DEPTH_8U, VEK_DEPTH_16U}, TST_OK, "depth = 8u,16u"},
    CheckCase{"wider", "8u,16u", {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32F}, TST_FAIL,
              "depth = 8u,16u,32f > 8u,16u"},
    CheckCase{"narrower", "1u,8u,16u,8s,16s,32s,32f",
              {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_8S, VEK_DEPTH_16S, VEK_DEPTH_32S,
               VEK_DEPTH_32F},
              TST_FAIL, "depth = 8u,16u,8s,16s,32s,32f > 1u,8u,16u,8s,16s,32s,32f"},
    CheckCase{"empty", "8u,16u", {}, TST_FAIL, "depth =  > 8u,16u"}),
    [](const ::testing::TestParamInfo<CheckCase>& i) { return std::string(i.param.name); });

/* ---- Banner ------------------------------------------------------------------------ */

TEST(PerfBanner, LibraryLineNamesTheCallingConvention)
{
    VekLibVersion dll = {1, 0, 0, "libvek.so", "1.0", "1.0.0", "Jan 1 2027", "DLL"};
    VekLibVersion c = {1, 0, 0, "libvek.so", "1.0", "1.0.0", "Jan 1 2027", "C"};
    // The file suffix is dropped from the library's name, and DLL appears as a bare word where
    // another convention gets the callConv prefix.
    EXPECT_STREQ("LIB: libvek,ver 1.0,dll,build Jan 1 2027", tvekTimingLibLine(&dll));
    EXPECT_STREQ("LIB: libvek,ver 1.0,callConv C,build Jan 1 2027", tvekTimingLibLine(&c));
    TstCpuInfo cpu;
    memset(&cpu, 0, sizeof cpu);
    cpu.family = 6;
    cpu.stepping = 1;
    cpu.model = 2;
    cpu.mmx = 1;
    cpu.mhz = 2000;
    EXPECT_STREQ("CPU: family 6,stepping 1,model 2,MMX(tm) technology,frequency 2000",
                 tvekTimingCpuLine(&cpu));
}

/* ---- Settings section -------------------------------------------------------------- */

TEST(PerfSection, ALongParametersFileValueTakesTheSectionWhole)
{
    // 3006 characters in all, so a value cut to a short fixed buffer would fail the comparison
    // below.
    std::string value = "*<" + std::string(3000, 'p') + ".ini";
    tstSetKey('D', value.c_str());
    int mode = tstErrMode;
    tstErrMode = 2;
    EXPECT_EQ(1, tvekTimingSection("vek.Timing"));
    EXPECT_EQ(value + "[vek.Timing]", std::string(tstGetKey('D')));
    /* A value that names a section already is left alone. */
    EXPECT_EQ(0, tvekTimingSection("vek.Timing"));
    // A null section takes the appended one off again and leaves the value exactly as it was set.
    EXPECT_EQ(1, tvekTimingSection(NULL));
    EXPECT_EQ(value, std::string(tstGetKey('D')));
    // This value gives a setting directly and names no parameters file, so there is nothing to
    // append a section to and it must stay unchanged.
    tstSetKey('D', "accuracy=-1");
    EXPECT_EQ(0, tvekTimingSection("vek.Timing"));
    EXPECT_STREQ("accuracy=-1", tstGetKey('D'));
    // The key is removed before the defines are applied again, so that the accuracy setting above
    // is no longer there to be taken up.
    tstSetKey('D', NULL);
    tstApplyDefines();
    tstErrMode = mode;
    tstErrStatus = 0;
}

struct SizeListCase {
    const char* text;
    // In order: the bits of the widest pixel, the pixels added to each width and the rows added to
    // each height.
    tvekSizeBound bound;
    const char* refused;  /* the item named, or "" */
};

class SizeList : public ::testing::TestWithParam<SizeListCase> {};

/* The first size whose image (widened, with the offset's rows, of the
   widest pixel) passes the int range is named; the others pass. */
TEST_P(SizeList, NamesTheFirstSizeNoImageHolds)
{
    const SizeListCase& k = GetParam();
    char item[64] = "", reason[160] = "";
    int fits = tvekCheckSizeList(k.text, &k.bound, item, sizeof item, reason, sizeof reason);
    // The return value and the named item must agree: the item stays empty exactly when the whole
    // list fits.
    EXPECT_EQ(k.refused[0] == 0, fits != 0);
    EXPECT_STREQ(k.refused, item);
    tvekTempStringsFree();
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SizeList,
    ::testing::Values(SizeListCase{"256x256,64x64", {96, 64, 513}, ""},
                      SizeListCase{"64x64,1x2147483647", {8, 0, 0}, "1x2147483647"},
                      SizeListCase{"2147483647x1", {8, 0, 0}, "2147483647x1"},
                      /* 1u rows of 2^31 - 1 pixels fit; 64 more pixels do not. */
                      SizeListCase{"2147483647x1", {1, 0, 0}, ""},
                      SizeListCase{"2147483647x1", {1, 64, 0}, "2147483647x1"},
                      /* The offset's rows count. */
                      SizeListCase{"1x16647000", {8, 0, 0}, ""},
                      SizeListCase{"1x16647000", {8, 0, 513}, "1x16647000"}));

} // namespace

}  // namespace perf_timing_test
