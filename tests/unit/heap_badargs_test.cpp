// The bad-arguments engine against libvek: every row of its table reports
// all its header checks, names outside the table are refused, and the full
// listing shows every check with its entry and exit lines.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "cj_body.h"
#include "cj_ihead.h"
#include "cj_images.h"
#include "cj_itable.h"
#include "tst.h"
#include "tstpriv.h"

namespace heap_badargs_test {

namespace {

const char* const kEngineRows[] = {
    "vekAddS", "vekSubtractS", "vekMultiplyS", "vekSquare", "vekAndS", "vekOrS", "vekXorS",
    "vekNot", "vekRShiftS", "vekLShiftS", "vekAdd", "vekSubtract", "vekMultiply", "vekAnd",
    "vekOr", "vekXor", "vekMultiplySScale", "vekMultiplyScale", "vekPreMultiplyAlpha",
    "vekAlphaCompositeC", "vekAlphaComposite", "vekBlur", "vekCreateConvKernel",
    "vekGetConvKernel", "vekDeleteConvKernel", "vekConvolve2D", "vekConvolveSep2D",
    "vekMedianFilter", "vekMaxFilter", "vekMinFilter", "vekRealFft2D", "vekCcsFft2D",
    "vekDCT2D", "vekErode", "vekDilate", "vekOpen", "vekClose", "vekBitonalToGray",
    "vekReduceBits", "vekColorToGray", "vekGrayToColor", "vekRGB2HSV", "vekHSV2RGB",
    "vekRGB2HLS", "vekHLS2RGB", "vekThreshold", "vekContrastStretch", "vekComputeHisto",
    "vekHistoEqualize", "vekCreateColorTwist", "vekSetColorTwist", "vekApplyColorTwist",
    "vekZoom", "vekDecimate", "vekMirror", "vekRotate", "vekSet", "vekCopy", "vekExchange",
    "vekConvert", "vekTranslateDIB", "vekConvertFromDIB", "vekConvertToDIB", "vekNorm",
    "vekAbs", "vekFixedFilter", "vekMoments", "vekSpatialMoment",
    "vekNormalizedSpatialMoment", "vekCentralMoment", "vekNormalizedCentralMoment",
    "vekGetSpatialMoment", "vekGetNormalizedSpatialMoment", "vekGetCentralMoment",
    "vekGetNormalizedCentralMoment", "vekRGB2XYZ", "vekXYZ2RGB", "vekAddSFP",
    "vekSubtractSFP", "vekMultiplySFP", "vekCreateConvKernelFP", "vekGetConvKernelFP",
    "vekDeleteConvKernelFP", "vekConvolve2DFP", "vekShear", "vekWarpBilinear",
    "vekWarpBilinearQ", "vekGetBilinearTransform", "vekGetBilinearQuad",
    "vekGetBilinearBound", "vekWarpPerspective", "vekWarpPerspectiveQ",
    "vekGetPerspectiveTransform", "vekGetPerspectiveQuad", "vekGetPerspectiveBound",
    "vekWarpAffine", "vekGetAffineBound", "vekGetAffineQuad", "vekGetAffineTransform",
    "vekLUV2RGB", "vekRGB2LUV", "vekRGB2YUV", "vekYUV2RGB", "vekRGB2YCrCb", "vekYCrCb2RGB",
    "vekYCC2RGB", "vekPutPixel", "vekGetPixel", "vekCloneImage", "vekCreateImageJaehne",
    "vekResize", "vekRemap", "vekMpyRCPack2D", "vekConvolveSep2DFP", "vekGreater", "vekLess",
    "vekEqual", "vekEqualFPEps", "vekScale", "vekScaleFP", "vekMinMaxFP", "vekDecimateBlur",
    "vekGreaterS", "vekLessS", "vekEqualS", "vekGreaterSFP", "vekLessSFP", "vekEqualSFP",
    "vekEqualSFPEps", "vekColorTwistFP",
};

class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
        tstClearResultMessages();
        vekSetErrMode(VEK_ERRMODE_SILENT);
        vekSetErrStatus(0);
    }
    void TearDown() override
    {
        tstClearResultMessages();
        vekSetErrStatus(0);
        vekSetErrMode(VEK_ERRMODE_REPORT);
        tstRunFlag = 0;
    }
    static std::string listing()
    {
        std::string text;
        for (TstMessage* m = tstMessagesForBox(); m; m = m->next) text += m->text;
        return text;
    }
    static int count(const std::string& text, const std::string& what)
    {
        int n = 0;
        for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
            n++;
        return n;
    }
    int run(int verbose, const char* name)
    {
        testing::internal::CaptureStdout();
        int result = cjBadArgsEngine(verbose, name);
        testing::internal::GetCapturedStdout();
        return result;
    }
};

class EngineRow : public Engine, public ::testing::WithParamInterface<const char*> {};

TEST(EngineTable, HoldsTheRowsOnce)
{
    const int n = sizeof kEngineRows / sizeof kEngineRows[0];
    ASSERT_EQ(130, n);
    for (int i = 0; i < n; i++)
        for (int j = i + 1; j < n; j++) EXPECT_STRNE(kEngineRows[i], kEngineRows[j]);
}

// Every check reported, so nothing is printed; the four rows that read a
// moment state never pass their image, so no check of theirs is reported.
TEST_P(EngineRow, EveryCheckReported)
{
    const char* name = GetParam();
    bool getMoment = strncmp(name, "vekGet", 6) == 0 && strstr(name, "Moment");
    EXPECT_EQ(getMoment ? 0 : 1, run(0, name)) << listing();
    if (!getMoment) {
        EXPECT_EQ("", listing());
    }
}

// The call of every row with nothing corrupted is accepted, or no check of
// the row could prove anything: the engine would say so in one line and
// give 0. The four rows that read a moment state give 0 for the checks
// their call never sees, not for their valid call.
TEST_P(EngineRow, ValidCallAccepted)
{
    const char* name = GetParam();
    run(0, name);
    EXPECT_EQ(std::string::npos, listing().find("the valid call of ")) << listing();
}

INSTANTIATE_TEST_SUITE_P(AllRows, EngineRow, ::testing::ValuesIn(kEngineRows),
                         [](const testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

TEST_F(Engine, NameOutsideTheTable)
{
    for (const char* name : {"vekadds", "VEKADDS", "vekAdds", "vekNoSuchFunction", ""}) {
        tstClearResultMessages();
        EXPECT_EQ(-1, run(0, name)) << name;
        EXPECT_EQ("\nUnsupported vek-function...\n", listing()) << name;
    }
}

// A float line of the log, with six decimals, only when its flag is set.
TEST_F(Engine, FloatLogLine)
{
    const struct {
        int flag;
        float value;
        const char* expected;
    } cases[] = { { 1, 1.5f, "->scale  = 1.500000\n" },
                  { 1, -0.25f, "->scale  = -0.250000\n" },
                  { 0, 1.5f, "" } };
    for (const auto& c : cases) {
        tstClearResultMessages();
        testing::internal::CaptureStdout();
        cjLogFloat(c.flag, "->scale ", c.value);
        EXPECT_EQ(c.expected, testing::internal::GetCapturedStdout());
        EXPECT_EQ(c.expected, listing());
    }
}

// The full listing of one image slot: 28 headings, 26 calls with their
// entry and exit lines, and no short-mode block.
TEST_F(Engine, VerboseListsEveryCheck)
{
    EXPECT_EQ(1, run(1, "vekPreMultiplyAlpha"));
    std::string text = listing();
    EXPECT_EQ(28, count(text, "\nChecking "));
    EXPECT_EQ(26, count(text, "On entry: srcImage"));
    EXPECT_EQ(26, count(text, "On exit:  vekGetErrStatus() = "));
    EXPECT_EQ(0, count(text, "Bad args:"));
    EXPECT_NE(std::string::npos,
              text.find("\nChecking image->tileInfo if image->tileInfo != NULL\n\n"
                        "Checking image->tileInfo->callBack == NULL\n"
                        "On entry: srcImage->tileInfo->callBack  = (nil)\n"))
        << text;
    EXPECT_NE(std::string::npos,
              text.find("On entry: srcImage->roi->coi  =  5\n          srcImage->nChannels  =  4\n"))
        << text;
}

// The DIB conversions run checks 1 and 6 to 15; the FFTs all but check 5
// and the tile group; the null-image check skips the optional images.
TEST_F(Engine, SkippedChecks)
{
    struct Row {
        const char* name;
        int calls;
    } rows[] = {{"vekConvertToDIB", 11}, {"vekRealFft2D", 2 * 20},
                {"vekMpyRCPack2D", 3 * 21}, {"vekNorm", 26 + 25},
                {"vekAlphaComposite", 3 * 26 + 3 * 25}, {"vekCreateImageJaehne", 0}};
    for (const Row& r : rows) {
        tstClearResultMessages();
        EXPECT_EQ(1, run(1, r.name)) << r.name;
        EXPECT_EQ(r.calls, count(listing(), "On exit:  ")) << r.name;
    }
}

// ---- Switching data orders ------------------------------------------------

// A case that switches a header's data order lays it out for the new order:
// the library's rows of the new order (widthStep rounded to the alignment,
// one plane per channel in plane order), on the data the image has while
// it holds them, and on new data of the new size where it does not. The
// new data is told by its contents, the library's fill of 0 where the old
// data held another value: the old block is freed before the new one is
// taken, so the new one may well lie at the same address.
struct OrderSwitch {
    int nChannels, depth, align, width, height, from, to;
    int widthStep, imageSize;
};

const OrderSwitch kOrderSwitches[] = {
    {3, VEK_DEPTH_8U, 8, 256, 256, VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL, 768, 196608},
    {3, VEK_DEPTH_8U, 8, 256, 256, VEK_DATA_ORDER_PIXEL, VEK_DATA_ORDER_PLANE, 256, 196608},
    {4, VEK_DEPTH_32F, 8, 256, 2, VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL, 4096, 8192},
    {1, VEK_DEPTH_1U, 8, 100, 4, VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL, 16, 64},
    {3, VEK_DEPTH_16S, 4, 13, 5, VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL, 80, 400},
    // 13 pixels of 3 8u channels take 40 bytes a row, their planes 16 each:
    // the plane layout needs more than the pixel data holds.
    {3, VEK_DEPTH_8U, 8, 13, 5, VEK_DATA_ORDER_PIXEL, VEK_DATA_ORDER_PLANE, 16, 240},
};

class OrderSwitchTest : public Engine, public ::testing::WithParamInterface<OrderSwitch> {};

TEST_P(OrderSwitchTest, LaysTheHeaderOutForTheNewOrder)
{
    const OrderSwitch& k = GetParam();
    VekImage* image = vekCreateImageHeader(k.nChannels, 0, k.depth, (char*)"TEST", (char*)"test",
                                           k.from, VEK_ORIGIN_TL, k.align, k.width, k.height,
                                           NULL, NULL, NULL, NULL);
    ASSERT_TRUE(image);
    vekAllocateImage(image, 1, 0);
    ASSERT_TRUE(image->imageData);
    const int held = image->imageSize;
    memset(image->imageData, 0x5A, (size_t)held);
    vekSetErrStatus(-5);
    cjSetDataOrder(image, k.to);
    EXPECT_EQ(-5, vekGetErrStatus());
    EXPECT_EQ(k.to, image->dataOrder);
    EXPECT_EQ(k.widthStep, image->widthStep);
    EXPECT_EQ(k.imageSize, image->imageSize);
    ASSERT_TRUE(image->imageData);
    const char kept = k.imageSize <= held ? 0x5A : 0;
    const std::vector<char> bytes(image->imageData, image->imageData + image->imageSize);
    EXPECT_EQ(std::vector<char>(bytes.size(), kept), bytes);
    vekSetErrStatus(0);
    vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
}

INSTANTIATE_TEST_SUITE_P(Layouts, OrderSwitchTest, ::testing::ValuesIn(kOrderSwitches));

// Other values go into the field as they are, with the layout kept.
TEST_F(Engine, OrderOutsidePixelAndPlaneKeepsTheLayout)
{
    VekImage* image = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, (char*)"TEST", (char*)"test",
                                           VEK_DATA_ORDER_PLANE, VEK_ORIGIN_TL, 8, 16, 4, NULL,
                                           NULL, NULL, NULL);
    ASSERT_TRUE(image);
    vekAllocateImage(image, 1, 0);
    const int step = image->widthStep, size = image->imageSize;
    cjSetDataOrder(image, 2);
    EXPECT_EQ(2, image->dataOrder);
    EXPECT_EQ(step, image->widthStep);
    EXPECT_EQ(size, image->imageSize);
    cjSetDataOrder(image, VEK_DATA_ORDER_PIXEL);
    EXPECT_EQ(step, image->widthStep);
    image->dataOrder = VEK_DATA_ORDER_PLANE;
    vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
}

// ---- The common body ------------------------------------------------------

void heapBadargsAccepted(CjBadArgsRun* r) { vekAddS(r->img[0], r->img[1], 0); }
void heapBadargsRefused(CjBadArgsRun* r) { vekAddS(r->img[0], NULL, 0); }

void heapBadargsOwnCase(CjBadArgsRun* r)
{
    cjCaseLine(r, "dstImage = %p\n", (void*)NULL);
    cjCaseCall(r, heapBadargsRefused);
}

const CjFieldCase kHeapBadargsShow[1] = {
    {0, {}, 2, {{0, CJ_DEPTH, CJ_SHOW_PLAIN}, {1, CJ_DEPTH, CJ_SHOW_ENTRY}}},
};

const char* const kHeapBadargsMissed =
    "Bad args: srcImage->depth = 8\n"
    "          dstImage->depth = 8\n"
    "          vekGetErrStatus() =  0: No Error\n";

class Body : public Engine {
protected:
    void TearDown() override
    {
        tstSetKey('B', NULL);
        Engine::TearDown();
    }
    // silentMode answers "&tstSilentMode" as the batch string.
    int runBody(const char* silentMode, int shortReport, std::string* text)
    {
        tstSetKey('B', silentMode);
        CjBadArgsDef def = {"vekAddS", "heapBody", NULL, __FILE__, __LINE__,
                            {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U}},
                            heapBadargsAccepted, kHeapBadargsShow, 1, CJ_TEXT_LOWER,
                            shortReport, heapBadargsOwnCase, 1};
        testing::internal::CaptureStdout();
        int result = cjBadArgsBody(&def);
        testing::internal::GetCapturedStdout();
        *text = listing();
        tstClearResultMessages();
        return result;
    }
};

// The accepted call fails the test in both modes; only the short report
// names it when not printing everything, and the refused case prints
// nothing then.
TEST_F(Body, MissedCaseFailsInBothModes)
{
    std::string text;
    EXPECT_EQ(TST_FAIL, runBody("N", 1, &text));
    EXPECT_EQ(1, count(text, " Test description:\n"));
    EXPECT_EQ(1, count(text, kHeapBadargsMissed)) << text;
    EXPECT_EQ(0, count(text, "On entry:")) << text;

    EXPECT_EQ(TST_FAIL, runBody("N", 0, &text));
    EXPECT_EQ(0, count(text, "Bad args:")) << text;

    EXPECT_EQ(TST_FAIL, runBody("Y", 1, &text));
    EXPECT_EQ(0, count(text, "Bad args:")) << text;
    EXPECT_EQ(1, count(text, "On entry: srcImage->depth = 8\n"
                             "On entry: dstImage->depth = 8\n"
                             "          vekGetErrStatus() =  0: No Error\n"
                             "On exit:  vekGetErrStatus() =  0: No Error\n\n")) << text;
    EXPECT_EQ(1, count(text, "On entry: dstImage = (nil)\n"
                             "          vekGetErrStatus() =  0: No Error\n"
                             "On exit:  vekGetErrStatus() = -5: Bad argument\n\n")) << text;
}

} // namespace

}  // namespace heap_badargs_test
