/* The robustness kit: the gradient fills, the background check, the
   first-difference print, and the guard of the scaling tests (a processor
   exception in the library call ends the body with its crash message, the
   next test runs, an unnamed one ends the program). Runs that go through
   the driver are forked children. */
#include "tstcore.h"
#include "tstread.h"
#include "vek.h"
#include "childrun.h"
#include "../../src/geom/robkit.h"

#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace geom_robkit_test {

namespace {

VekImage* robMake(int nCh, int depth, int order, int w, int h, int fill)
{
    static const char* const names[5] = {"", "GRAY", "", "RGB", "RGBA"};
    VekImage* img = vekCreateImageHeader(nCh, nCh == 4 ? 4 : 0, depth, names[nCh], names[nCh],
                                         order, VEK_ORIGIN_TL, VEK_ALIGN_QWORD, w, h, NULL, NULL,
                                         NULL, NULL);
    vekAllocateImage(img, 1, fill);
    return img;
}

uint8_t* robAt(VekImage* img, int plane, int x, int y, int c)
{
    uint8_t* row = (uint8_t*)img->imageData + ((size_t)plane * img->height + y) * img->widthStep;
    return img->dataOrder == 0 ? row + x * img->nChannels + c : row + x;
}

/* The kit writes through tstWrite, which writes while the driver runs a
   test: fn runs as the body of a test in a forked child. */
std::function<void()> robBodyFn;
int robFnBody()
{
    robBodyFn();
    fflush(stdout);
    return TST_OK;
}

ChildRun robInDriver(std::function<void()> fn)
{
    return runInChild([=]() {
        robBodyFn = fn;
        tstRegisterTest("vekK", "kit", "Algorithm", robFnBody, "robFnBody", "k.cpp", 1);
        std::vector<std::string> args = {"./vektest", "-B", "", "-m"};
        printf("tstMain=%d\n", callMain(tstMain, args));
        return 0;
    });
}

} // namespace

/* ---- Fills ---- */

TEST(RobkitFill, GradientRampsAndStep)
{
    VekImage* img = robMake(3, VEK_DEPTH_8U, 0, 128, 4, 7);
    double step = 0;
    fillGradient(&img, &step);
    EXPECT_EQ(2.0, step);
    EXPECT_EQ(255, *robAt(img, 0, 0, 2, 0));
    EXPECT_EQ(1, *robAt(img, 0, 127, 2, 0));
    EXPECT_EQ(0, *robAt(img, 0, 0, 2, 1));
    EXPECT_EQ(253, *robAt(img, 0, 127, 3, 1));
    EXPECT_EQ(255, *robAt(img, 0, 0, 0, 2));
    EXPECT_EQ(nullptr, img->roi);
    vekDeallocate(img, 3);
}

struct RobkitFillCase {
    const char* name;
    void (*fill)(VekImage**);
};

void PrintTo(const RobkitFillCase& k, std::ostream* os)
{
    *os << k.name;
}

static void robGradientOnly(VekImage** img)
{
    double step;
    fillGradient(img, &step);
}

class RobkitFillBits : public ::testing::TestWithParam<RobkitFillCase> {};

/* Every fill writes 1 into the even and 0 into the odd columns of a 1-bit
   grey image. */
TEST_P(RobkitFillBits, EvenColumnsHoldOne)
{
    VekImage* img = robMake(1, VEK_DEPTH_1U, 0, 20, 3, 0);
    memset(img->imageData, 0x55, img->imageSize);
    GetParam().fill(&img);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 20; x++) {
            const uint8_t byte = ((uint8_t*)img->imageData)[y * img->widthStep + x / 8];
            EXPECT_EQ(x % 2 ? 0 : 1, (byte >> (7 - x % 8)) & 1) << x << "," << y;
        }
    vekDeallocate(img, 3);
}

INSTANTIATE_TEST_SUITE_P(Fills, RobkitFillBits,
                         ::testing::Values(RobkitFillCase{"gradient", robGradientOnly},
                                           RobkitFillCase{"band", fillBandGradient},
                                           RobkitFillCase{"bandF", fillBandGradientF},
                                           RobkitFillCase{"grid", fillGridGradient}),
                         [](const ::testing::TestParamInfo<RobkitFillCase>& i) {
                             return std::string(i.param.name);
                         });

TEST(RobkitFill, BandIsAVOnGreyAndAPeakOnColour)
{
    VekImage* grey = robMake(1, VEK_DEPTH_8U, 1, 64, 2, 9);
    fillBandGradient(&grey);
    EXPECT_EQ(255, *robAt(grey, 0, 0, 1, 0));
    EXPECT_EQ(0, *robAt(grey, 0, 32, 1, 0));
    EXPECT_GT(*robAt(grey, 0, 63, 1, 0), 240);
    VekImage* colour = robMake(3, VEK_DEPTH_8U, 0, 64, 2, 9);
    fillBandGradient(&colour);
    EXPECT_EQ(255, *robAt(colour, 0, 32, 1, 1));
    EXPECT_EQ(0, *robAt(colour, 0, 33, 1, 2));
    EXPECT_EQ(9, *robAt(colour, 0, 40, 1, 0));   /* the first channel's right half is left */
    vekDeallocate(grey, 3);
    vekDeallocate(colour, 3);
}

TEST(RobkitFill, GridLinesAndAlpha)
{
    VekImage* img = robMake(4, VEK_DEPTH_8U, 0, 60, 60, 9);
    fillGridGradient(&img);
    /* horizontal line at y = 10, vertical at x = 12 (drawn last) */
    EXPECT_EQ(255, *robAt(img, 0, 5, 10, 0));
    EXPECT_EQ(0, *robAt(img, 0, 5, 10, 1));
    EXPECT_EQ(0, *robAt(img, 0, 12, 3, 0));
    EXPECT_EQ(255, *robAt(img, 0, 12, 3, 1));
    EXPECT_EQ(3, *robAt(img, 0, 7, 7, 3));
    EXPECT_EQ(0, *robAt(img, 0, 45, 7, 0));
    EXPECT_EQ(4, img->alphaChannel);
    vekDeallocate(img, 3);
}

/* ---- Background check ---- */

enum RobkitSpoil { kNone, kBackground, kColumnZero, kEqualInside, kEqualLastColumn, kFloat };

struct RobkitCheckCase {
    const char* name;
    int order;
    RobkitSpoil spoil;
    int expected;
    const char* text;   /* in the output, or "" for none */
};

void PrintTo(const RobkitCheckCase& k, std::ostream* os)
{
    *os << k.name << " order " << k.order << " spoil " << k.spoil << " expected "
        << k.expected;
}

class RobkitCheck : public ::testing::TestWithParam<RobkitCheckCase> {};

/* A 32 x 16 source shrunk by half with linear interpolation into a 32 x 16
   background of 254; the case spoils one element. */
TEST_P(RobkitCheck, JudgesTheShrunkRamp)
{
    const RobkitCheckCase c = GetParam();
    ChildRun run = robInDriver([=]() {
        VekImage* src = robMake(3, VEK_DEPTH_8U, c.order, 32, 16, 254);
        VekImage* dst = robMake(3, VEK_DEPTH_8U, c.order, 32, 16, 254);
        double step;
        fillGradient(&src, &step);
        vekDecimate(src, dst, 16, 32, 8, 16, 1);
        switch (c.spoil) {
        case kNone: break;
        case kBackground: *robAt(dst, 0, 20, 3, 0) = 7; break;
        case kColumnZero: *robAt(dst, 0, 0, 12, 0) = 7; break;
        case kEqualInside: *robAt(dst, 0, 5, 2, 0) = *robAt(dst, 0, 4, 2, 0); break;
        case kEqualLastColumn: *robAt(dst, 0, 15, 2, 0) = *robAt(dst, 0, 14, 2, 0); break;
        case kFloat: dst->depth = VEK_DEPTH_32F; break;
        }
        int unused = 0;
        const int r = checkBackground(dst, src, 0.5, 0.5, step, 1, &unused, ROB_LOUD, 254, 0);
        printf("\nresult=%d\n", r);
    });
    EXPECT_NE(std::string::npos, run.out.find("result=" + std::to_string(c.expected)))
        << run.out;
    if (*c.text) {
        EXPECT_NE(std::string::npos, run.out.find(c.text)) << run.out;
    }
    if (c.expected) {
        EXPECT_EQ(std::string::npos, run.out.find("Bound rec")) << run.out;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RobkitCheck,
    ::testing::Values(
        RobkitCheckCase{"cleanPixel", 0, kNone, 1, ""},
        RobkitCheckCase{"cleanPlane", 1, kNone, 1, ""},
        RobkitCheckCase{"background", 1, kBackground, 0,
                        " Excuse me. You have spoiled a background.!!! \nPix=   7|backGr=  fe|X=20|Y=3,"},
        RobkitCheckCase{"columnZeroUnseen", 1, kColumnZero, 1, ""},
        RobkitCheckCase{"equalInsidePlane", 1, kEqualInside, 0, "Bound rec:P0(0*0);P1(15*0);P2(15*7);P3(0*7);"},
        RobkitCheckCase{"equalInsidePixel", 0, kEqualInside, 0, "tdR=0|"},
        RobkitCheckCase{"equalLastColumnPlane", 1, kEqualLastColumn, 1, ""},
        RobkitCheckCase{"equalLastColumnPixel", 0, kEqualLastColumn, 0, "tdR=0|"},
        RobkitCheckCase{"float", 1, kFloat, 0, ""}),
    [](const ::testing::TestParamInfo<RobkitCheckCase>& i) { return std::string(i.param.name); });

/* ---- First difference ---- */

TEST(RobkitDifference, FirstDifferenceOnceWithHeaderOnce)
{
    ChildRun run = robInDriver([]() {
        VekImage* a = robMake(3, VEK_DEPTH_8U, 1, 10, 6, 5);
        VekImage* b = robMake(3, VEK_DEPTH_8U, 1, 10, 6, 5);
        int header = 0;
        printf("equal=%d\n", printImageDifference(a, b, 1, &header, ROB_LOUD));
        *robAt(b, 1, 4, 2, 0) = 0x77;
        *robAt(b, 2, 6, 3, 0) = 0x66;
        *robAt(b, 0, 1, 5, 0) = 0x55;
        printf("differ=%d\n", printImageDifference(a, b, 1, &header, ROB_LOUD));
        const int again = printImageDifference(a, b, 2, &header, ROB_LOUD);
        printf("again=%d header=%d\n", again, header);
    });
    EXPECT_NE(std::string::npos, run.out.find("equal=1\n")) << run.out;
    EXPECT_EQ(1, countOf(run.out, " Image: nChn = 3;depth = 8u;W= 10;H= 6;ORDER_PLANE;INTER_LINEAR  \n")) << run.out;
    /* the first row of the scan that differs is row 5 of the first plane */
    EXPECT_EQ(2, countOf(run.out, "X=   1:Y=   5:WarpAffine:     5        5        5\n"));
    EXPECT_EQ(2, countOf(run.out, "X=   1:Y=   5:Dst       :    55        5        5\n"));
    EXPECT_EQ(0, countOf(run.out, "X=   4:"));
    EXPECT_NE(std::string::npos, run.out.find("differ=0\n"));
    EXPECT_NE(std::string::npos, run.out.find("again=0 header=1\n"));
}

/* ---- Guard and parameters of the scaling body ---- */

static void robReadsNull(const VekImage*, VekImage*, int, int, int, int, int)
{
    volatile int* p = nullptr;
    (void)*p;
}

static void robRaisesUnnamed(const VekImage*, VekImage*, int, int, int, int, int)
{
    tstRaiseException(0xE0000009u);
}

static RobScaleTest robTestWith(RobScaleCall call)
{
    RobScaleTest t = {call, 0, 1, 1, {{16, 16}}, {{16, 16}}, 0xFEFE, 1, 0, "help", "33",
                      "\nX FAIL\n", 0, "\nX crash:%s\n", "\nX crash:%s\n", "\nX crash:%s \n",
                      "\nX crash:%s\n", 1, 0, 33, " min 1<=step<=33", "\nX with ROI FAIL\n", 1.5};
    return t;
}

static int robCrashBody()
{
    static const RobScaleTest t = robTestWith(robReadsNull);
    return robRunScaleTest(&t);
}
static int robUnnamedBody()
{
    static const RobScaleTest t = robTestWith(robRaisesUnnamed);
    return robRunScaleTest(&t);
}
static int robOkBody() { return tstSetResult(TST_OK, "after"); }

static ChildRun robRun(int (*body)(), std::vector<std::string> more = {})
{
    std::vector<std::string> args = {"./vektest", "-B", "", "-m"};
    args.insert(args.end(), more.begin(), more.end());
    return runInChild([=]() {
        tstRegisterTest("vekX", "guarded", "Algorithm", body, "body", "x.cpp", 1);
        tstRegisterTest("vekY", "next", "Algorithm", robOkBody, "robOkBody", "y.cpp", 2);
        std::vector<std::string> a = args;
        printf("tstMain=%d\n", callMain(tstMain, a));
        return 0;
    });
}

TEST(RobkitGuard, NamedExceptionFailsTheBodyAndTheNextTestRuns)
{
    ChildRun run = robRun(robCrashBody);
    EXPECT_NE(std::string::npos,
              run.out.find("\n Error Inside.\n There was the exception \"Access violation\"\n"))
        << run.out;
    EXPECT_NE(std::string::npos, run.out.find("X crash:Access violation \n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("srcTile =0;(16*8);dstTile=0;(8*16)"));
    EXPECT_NE(std::string::npos, run.out.find("srcIm:16+16 | dstIm:16+16 "));
    EXPECT_NE(std::string::npos, run.out.find("<R>esult    : \nX crash:Access violation\n")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("FAIL ║"));
    EXPECT_NE(std::string::npos, run.out.find("<R>esult    : after"));
    EXPECT_EQ(std::string::npos, run.out.find("nTests ="));
    EXPECT_EQ(0, run.exitCode);
}

TEST(RobkitGuard, UnnamedExceptionGoesToTheDriver)
{
    ChildRun run = robRun(robUnnamedBody);
    EXPECT_EQ(13, run.exitCode) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("Error Inside.")) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("<R>esult    : after"));
}

/* A call that writes nothing: every result is the background, so every
   check fails (equal neighbours inside the rectangle). */
static void robWritesNothing(const VekImage*, VekImage*, int, int, int, int, int) {}

static RobScaleTest robCountTest(int maxErr, int resetPerPass, int allMax)
{
    RobScaleTest t = robTestWith(robWritesNothing);
    t.maxErr = maxErr;
    t.resetPerPass = resetPerPass;
    t.allMax = allMax;
    return t;
}

static int robCountOnceBody()
{
    static const RobScaleTest t = robCountTest(1, 0, 1);
    return robRunScaleTest(&t);
}
static int robCountPerPassBody()
{
    static const RobScaleTest t = robCountTest(4, 1, 21);
    return robRunScaleTest(&t);
}

struct RobkitCountCase {
    const char* name;
    int (*body)();
    const char* allMaxLine;
};

void PrintTo(const RobkitCountCase& k, std::ostream* os)
{
    *os << k.name;
}

class RobkitCount : public ::testing::TestWithParam<RobkitCountCase> {};

/* Four source and destination pairs, one call each (16 -> -17), all
   failing.  Counted over the run with MAXERR 1: the plain pass's four, then
   the ROI pass's first failure is the fifth and ends it: 4 + 5 after the
   first configuration.  Counted per pass with MAXERR 4: 4 + 4 per
   configuration, so the third one reaches 21 with 24. */
TEST_P(RobkitCount, FailuresEndSeriesPassesAndTheTest)
{
    const RobkitCountCase& k = GetParam();
    ChildRun run = robRun(k.body);
    EXPECT_NE(std::string::npos, run.out.find(k.allMaxLine)) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("X with ROI FAIL")) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("nTests =")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("Test failed")) << run.out;
    EXPECT_EQ(0, run.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RobkitCount,
    ::testing::Values(RobkitCountCase{"over_the_run", robCountOnceBody, "ALLMAXERR = 9 "},
                      RobkitCountCase{"per_pass", robCountPerPassBody, "ALLMAXERR = 24 "}),
    [](const ::testing::TestParamInfo<RobkitCountCase>& i) { return std::string(i.param.name); });

/* A step out of its range that comes from -D is never asked forever: the
   body ends undefined and the next test runs. */
TEST(RobkitGuard, StepOutOfRangeGivesUp)
{
    ChildRun run = robRun(robCrashBody, {"-D", "step=40"});
    EXPECT_EQ(std::string::npos, run.out.find("Error Inside.")) << run.out;
    EXPECT_NE(std::string::npos, run.out.find("<R>esult    : after")) << run.out;
    EXPECT_EQ(0, run.exitCode);
}

}  // namespace geom_robkit_test
