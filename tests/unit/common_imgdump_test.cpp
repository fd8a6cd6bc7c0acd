// Image dumps: the header by field, the ROI, and every value of the whole
// image by depth in the planar and the pixel walk.
#include <gtest/gtest.h>

#include <stdint.h>
#include <string.h>

#include <string>

#include "imgdump.h"
#include "tst.h"

namespace common_imgdump_test {

using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

namespace {

// Passed to each dump call here; with this pair of bits the text reaches stdout, where the tests
// capture it.
const int FLAGS = TW_RUN | TW_CON;

// Holds the one image of a test: make builds it, put changes single elements, dataText dumps it,
// and TearDown frees it. Call make at most once per test, since a second call would overwrite the
// pointer and lose the first image.
class Dump : public ::testing::Test {
protected:
    VekImage* image = nullptr;

    void SetUp() override
    {
        // This flag is global, so TearDown sets it back to 0 for whatever test runs next.
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
    }
    void TearDown() override
    {
        // Tests that dump a null image or ROI never call make, so the pointer can still be null
        // here.
        if (image) vekDeallocate(image, VEK_IMAGE_ALL);
        tstRunFlag = 0;
    }
    void make(int depth, int nChannels, int order, int width, int height)
    {
        // The 4 is the row alignment in bytes: a plane row of five 8-bit elements takes 8 bytes.
        image = vekCreateImageHeader(nChannels, 0, depth, "RGB", "BGR", order, VEK_ORIGIN_TL, 4,
                                     width, height, nullptr, nullptr, nullptr, nullptr);
        // A fatal assertion returns from the function it stands in, so make has to stay void; on a
        // null header it leaves before the allocation.
        ASSERT_TRUE(image);
        // Float images have an allocation call of their own, with a float fill value. Both
        // branches fill with zero, and the exact texts below count on that for elements no test
        // has put.
        if (depth == VEK_DEPTH_32F)
            vekAllocateImageFP(image, 1, 0.0f);
        else
            vekAllocateImage(image, 1, 0);
    }
    // Element i of memory row r.
    template <typename T>
    void put(int row, int i, T value)
    {
        // The row advances by widthStep, in bytes, and i by the element size. In plane order the
        // rows of the next plane follow on; in pixel order i steps through the channels. Nothing
        // checks the bounds.
        memcpy(image->imageData + row * image->widthStep + i * sizeof(T), &value, sizeof(T));
    }
    std::string dataText()
    {
        CaptureStdout();
        dumpData(FLAGS, image);
        return GetCapturedStdout();
    }
};

// ---- Values by depth ----

struct ValueCase {
    // Becomes the suffix of the test name, so it must be unique and made of letters and digits.
    const char* name;
    int depth;
    // A double holds each listed value exactly; the test casts it back to the element type.
    double value;
    // The whole expected line with its newline, so a wrong field width fails as well as a wrong
    // value.
    const char* line;
};

// googletest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValueCase.
void PrintTo(const ValueCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " value " << k.value;
}

class DumpValue : public Dump, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(DumpValue, FormatOfTheDepth)
{
    const ValueCase& c = GetParam();
    // The value goes into column 1, not 0, so the dump must also step by the right element size: 1
    // byte for 8U, 2 for 16U, 4 for 32S.
    make(c.depth, 1, VEK_DATA_ORDER_PIXEL, 2, 1);
    switch (c.depth) {
    case VEK_DEPTH_8U:  put<uint8_t>(0, 1, (uint8_t)c.value); break;
    case VEK_DEPTH_8S:  put<int8_t>(0, 1, (int8_t)c.value); break;
    case VEK_DEPTH_16U: put<uint16_t>(0, 1, (uint16_t)c.value); break;
    case VEK_DEPTH_16S: put<int16_t>(0, 1, (int16_t)c.value); break;
    case VEK_DEPTH_32S: put<int32_t>(0, 1, (int32_t)c.value); break;
    case VEK_DEPTH_32F: put<float>(0, 1, (float)c.value); break;
    }
    std::string out = dataText();
    EXPECT_NE(std::string::npos, out.find(c.line)) << out;
}

// 65535 as 16U and -1 as 16S have the same bits, so the depth alone decides the sign. After the
// colon come three blanks and a right-aligned field: -1 as 16S takes nine characters, six of them
// the field.
INSTANTIATE_TEST_SUITE_P(
    Cases, DumpValue,
    ::testing::Values(
        ValueCase{"U8", VEK_DEPTH_8U, 200, "        column   1 :   200\n"},
        ValueCase{"S8", VEK_DEPTH_8S, -5, "        column   1 :    -5\n"},
        ValueCase{"U16NeverNegative", VEK_DEPTH_16U, 65535, "        column   1 :   65535\n"},
        ValueCase{"S16RightAlignedInSix", VEK_DEPTH_16S, -1, "        column   1 :       -1\n"},
        ValueCase{"S32", VEK_DEPTH_32S, -2147483647.0, "        column   1 :   -2147483647\n"},
        ValueCase{"F32", VEK_DEPTH_32F, 1.5, "        column   1 :     1.5000000e+00\n"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

// ---- Walks ----

TEST_F(Dump, OneChannelPixelOrderTakesThePlanarForm)
{
    make(VEK_DEPTH_8U, 1, VEK_DATA_ORDER_PIXEL, 2, 2);
    // Row 1 starts at byte 4 because of the alignment, not at byte 2, so the 7 appears only if the
    // walk uses widthStep.
    put<uint8_t>(1, 0, 7);
    EXPECT_EQ("channel   1:\n"
              "    row   0:\n"
              "        column   0 :     0\n"
              "        column   1 :     0\n"
              "    row   1:\n"
              "        column   0 :     7\n"
              "        column   1 :     0\n",
              dataText());
}

TEST_F(Dump, PlaneOrderWalksOnFromPlaneToPlane)
{
    make(VEK_DEPTH_16U, 2, VEK_DATA_ORDER_PLANE, 1, 2);
    // With a height of 2, memory rows 0 and 1 are the first plane and rows 2 and 3 the second.
    put<uint16_t>(2, 0, 300);  // second plane, its first row
    EXPECT_EQ("channel   1:\n"
              "    row   0:\n"
              "        column   0 :       0\n"
              "    row   1:\n"
              "        column   0 :       0\n"
              "channel   2:\n"
              "    row   0:\n"
              "        column   0 :     300\n"
              "    row   1:\n"
              "        column   0 :       0\n",
              dataText());
}

TEST_F(Dump, PixelOrderPrintsValuesWhereChannelNumbersWouldStand)
{
    make(VEK_DEPTH_8U, 3, VEK_DATA_ORDER_PIXEL, 1, 1);
    put<uint8_t>(0, 0, 10);
    put<uint8_t>(0, 1, 20);
    put<uint8_t>(0, 2, 30);
    EXPECT_EQ("row   0:\n"
              "    column   0:\n"
              "        channel  10: \n"
              "        channel  20: \n"
              "        channel  30: \n",
              dataText());
}

TEST_F(Dump, BitImagesAndImagesWithoutDataAreNamed)
{
    make(VEK_DEPTH_1U, 1, VEK_DATA_ORDER_PIXEL, 8, 1);
    EXPECT_EQ("Unsupported depth for dump image data.\n", dataText());
    // Frees the pixels alone, so the header remains for the next dump and for TearDown. The depth
    // is still 1U, so the second message shows that missing data is reported ahead of the depth.
    vekDeallocate(image, VEK_IMAGE_DATA);
    image->imageData = nullptr;
    EXPECT_EQ("No data in image.\n", dataText());
}

// ---- Header, ROI and frame ----

TEST_F(Dump, NullImageEndsAfterItsLine)
{
    CaptureStdout();
    dumpImage(FLAGS, nullptr, "none");
    // The exact comparison also fixes that no ROI, data or closing frame follows.
    EXPECT_EQ(">>>>\nnone IMAGE DUMP:\n\nImage header is NULL;\n", GetCapturedStdout());
}

TEST_F(Dump, WholeDumpFramesHeaderRoiAndData)
{
    make(VEK_DEPTH_8U, 1, VEK_DATA_ORDER_PIXEL, 1, 1);
    image->roi = vekCreateROI(1, 0, 0, 1, 1);
    CaptureStdout();
    dumpImage(FLAGS, image, "tiny");
    std::string out = GetCapturedStdout();
    // A position of 0 means the output starts with this text. The value of nSize is left open.
    EXPECT_EQ(0u, out.find(">>>>\ntiny IMAGE DUMP:\n\nImage header:\nnSize            = "));
    EXPECT_NE(std::string::npos, out.find("\nImage ROI:\nroi->coi     = 1\nroi->xOffset = 0\n"
                                          "roi->yOffset = 0\nroi->width   = 1\n"
                                          "roi->height  = 1\n\nchannel   1:\n"));
    // The closing frame is six characters long, so its last occurrence at size - 6 means the
    // output ends with it.
    EXPECT_EQ(out.size() - 6, out.rfind("\n<<<<\n"));
}

TEST_F(Dump, HeaderFieldsInDeclarationOrder)
{
    make(VEK_DEPTH_8S, 3, VEK_DATA_ORDER_PLANE, 5, 2);
    // One nonzero entry per array, at different indexes, shows that the elements print in order.
    image->BorderMode[1] = 2;
    image->BorderConst[3] = -9;
    CaptureStdout();
    dumpHeader(FLAGS, image);
    std::string out = GetCapturedStdout();
    // Entries that stop after the equals sign, such as the pointers, check only the name and its
    // place.
    const char* lines[] = {"nChannels        = 3\n", "alphaChannel     = 0\n",
                           "depth            = -2147483640\n",
                           "colorModel       = \"RGB\" {82, 71, 66, 0}\n",
                           "channelSeq       = \"BGR\" {66, 71, 82, 0}\n",
                           "dataOrder        = 1\n", "origin           = 0\n",
                           "align            = 4\n", "width            = 5\n",
                           "height           = 2\n", "roi              = ",
                           "maskROI          = ", "imageId          = ",
                           "tileInfo         = ", "imageSize        = ",
                           "imageData        = ", "widthStep        = 8\n",
                           "BorderMode       = {0, 2, 0, 0}\n",
                           "BorderConst      = {0, 0, 0, -9}\n", "imageDataOrigin  = "};
    size_t at = 0;
    for (const char* line : lines) {
        // Each search starts where the last match began, which enforces the order. The padding
        // before the equals sign keeps imageData from matching imageDataOrigin.
        size_t next = out.find(line, at);
        ASSERT_NE(std::string::npos, next) << line;
        at = next;
    }
}

TEST_F(Dump, AbsentRoi)
{
    CaptureStdout();
    dumpRoi(FLAGS, nullptr);
    EXPECT_EQ("Image has no ROI.\n", GetCapturedStdout());
}

}  // namespace

}  // namespace common_imgdump_test
