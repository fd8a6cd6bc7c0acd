// Image headers, layout, fills, header checks, deallocation and memory.
#include <gtest/gtest.h>

#include <cfloat>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>

#include "vek.h"
#include "vek_quiet.h"

namespace vek_image {

namespace {

// Makes image headers and records through the library, takes them through allocation, filling,
// header checks and release, and compares fields, bytes and error status with values worked out by
// hand. The usual path is create, allocate, attach a ROI, tiles or a mask, run the call under
// test, then deallocate, which also frees what was attached. The parameterized suites build on
// this one fixture and read their rows from tables, where a row holds the inputs and, where they
// vary, the expected results. The error status is shared by all calls, so a test that expects a
// refusal and goes on to another status check first sets it back to 0.
class Silent : public VekQuietTest {};

// Fixes what these tests seldom vary: the colour strings, the top-left origin and four null
// pointers at the end, so a ROI, mask or tiles must be attached by hand afterwards. All parameters
// are ints, with alpha before depth and align before width, so swapped arguments still compile.
VekImage* header(int nChannels, int alpha, int depth, int order, int align, int width,
                 int height)
{
    return vekCreateImageHeader(nChannels, alpha, depth, "TEST", "test", order,
                                VEK_ORIGIN_TL, align, width, height, nullptr, nullptr,
                                nullptr, nullptr);
}

// Does nothing and so supplies no tile data. That is enough where only the header is examined,
// since the header check wants a callback that is not null.
void tileCallBack(const VekImage*, int, int, int) {}

// ---- Layout --------------------------------------------------------------

struct LayoutCase {
    int depth, nChannels, order, align, width, height;
    // Expected bytes of one row after rounding up to align, and of the whole image. For the 32f
    // row of 4 planes, 7 * 4 = 28 bytes round up to 32, and 32 * 2 rows * 4 planes = 256.
    int widthStep, imageSize;
};

// GoogleTest finds this by argument-dependent lookup and prints a failed row by its fields;
// without it the row would show as raw bytes.
void PrintTo(const LayoutCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " nChannels " << k.nChannels << " order " << k.order
        << " align " << k.align << " width " << k.width << " height " << k.height
        << " widthStep " << k.widthStep << " imageSize " << k.imageSize;
}

class Layout : public Silent, public ::testing::WithParamInterface<LayoutCase> {};

// Checks the layout twice: creation works it out without any memory, and allocation must arrive at
// the same numbers.
TEST_P(Layout, WidthStepAndImageSizeFollowTheLayout)
{
    const LayoutCase& c = GetParam();
    VekImage* img = header(c.nChannels, 0, c.depth, c.order, c.align, c.width, c.height);
    ASSERT_NE(img, nullptr);
    EXPECT_EQ(img->widthStep, c.widthStep);
    EXPECT_EQ(img->imageSize, c.imageSize);
    EXPECT_EQ(img->imageData, nullptr);
    EXPECT_EQ(img->nSize, (int)sizeof(VekImage));

    // Allocation lays the data out by the header's fields as they are now.
    vekAllocateImage(img, 0, 0);
    ASSERT_NE(img->imageData, nullptr);
    EXPECT_EQ(img->imageData, img->imageDataOrigin);
    // 32 is the largest row alignment a header may ask for in these tables, so a block that starts
    // on 32 bytes keeps the rows aligned for every accepted align.
    EXPECT_EQ((uintptr_t)img->imageData % 32, 0u);
    EXPECT_EQ(img->widthStep, c.widthStep);
    EXPECT_EQ(img->imageSize, c.imageSize);
    vekDeallocate(img, VEK_IMAGE_ALL);
    EXPECT_EQ(vekGetErrStatus(), 0);
}

const int P = VEK_DATA_ORDER_PIXEL, L = VEK_DATA_ORDER_PLANE;

// The rows mix exact fits with padded ones: 8 pixels of 4 channels in 8s fill 32 bytes with no
// padding, while a 16u row of one pixel uses 2 of its 8 bytes and gives 8 * 3 rows * 3 planes =
// 72.
INSTANTIATE_TEST_SUITE_P(Depths, Layout, ::testing::Values(
    LayoutCase{VEK_DEPTH_8U, 3, P, 4, 5, 2, 16, 32},      // 15 bytes -> 16
    LayoutCase{VEK_DEPTH_8U, 3, L, 4, 5, 2, 8, 48},       // three planes of 2 rows
    LayoutCase{VEK_DEPTH_1U, 1, P, 4, 33, 3, 8, 24},      // 33 bits -> 5 bytes -> 8
    LayoutCase{VEK_DEPTH_1U, 1, L, 8, 64, 1, 8, 8},
    LayoutCase{VEK_DEPTH_16S, 2, P, 8, 3, 4, 16, 64},
    LayoutCase{VEK_DEPTH_32F, 4, L, 32, 7, 2, 32, 256},
    LayoutCase{VEK_DEPTH_32S, 1, P, 16, 4, 5, 16, 80},
    LayoutCase{VEK_DEPTH_8S, 4, P, 32, 8, 1, 32, 32},
    LayoutCase{VEK_DEPTH_16U, 3, L, 8, 1, 3, 8, 72}));

TEST_F(Silent, AllocationFollowsFieldsChangedAfterCreation)
{
    // Creation lays this out as 3 * 10 = 30 bytes rounded to 32, 128 in all. After the changes a
    // row is 10 * 4 * 2 = 80 bytes and the image 320, so keeping the first layout would give a
    // buffer too small for its fields.
    VekImage* img = header(3, 0, VEK_DEPTH_8U, P, 8, 10, 4);
    img->nChannels = 4;
    img->depth = VEK_DEPTH_16U;
    vekAllocateImage(img, 1, 7);
    EXPECT_EQ(img->widthStep, 80);
    EXPECT_EQ(img->imageSize, 320);
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// ---- Fill values -----------------------------------------------------------

struct FillCase {
    int depth;
    // Chooses the call: vekAllocateImageFP with the value as a float, or vekAllocateImage with it
    // as an int.
    bool fp;
    double value;
    // The element's bits are zero-extended, not sign-extended: -3 in 8s is 0xFD, not 0xFFFFFFFD.
    uint32_t pattern;   // expected bits of every element
};

void PrintTo(const FillCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " fp " << k.fp << " value " << k.value << " pattern "
        << k.pattern;
}

class Fill : public Silent, public ::testing::WithParamInterface<FillCase> {};

TEST_P(Fill, EveryElementHoldsTheValue)
{
    const FillCase& c = GetParam();
    // A 1u image may have only one channel. Plane order keeps the elements of a row next to each
    // other, so the scan below needs no channel stride.
    VekImage* img = header(c.depth == VEK_DEPTH_1U ? 1 : 3, 0, c.depth, L, 4, 13, 3);
    if (c.fp) vekAllocateImageFP(img, 1, (float)c.value);
    else vekAllocateImage(img, 1, (int)c.value);
    ASSERT_NE(img->imageData, nullptr);
    // The low byte of a depth code is the number of bits in an element; the mask drops anything
    // the code carries above it.
    int bits = c.depth & 0xFF;
    int planes = c.depth == VEK_DEPTH_1U ? 1 : 3;
    // Planes follow one another with the same widthStep, so 3 planes of 3 rows are read as 9 rows.
    // Padding at the end of a row is not compared.
    for (int row = 0; row < img->height * planes; row++) {
        const unsigned char* p = (const unsigned char*)img->imageData + row * img->widthStep;
        for (int x = 0; x < img->width; x++) {
            // Must be cleared for each element, because the copy below fills only bits / 8 bytes
            // of it. On a little-endian machine these are the low bytes, which is what pattern is
            // compared with.
            uint32_t v = 0;
            // The leftmost pixel is the highest bit of its byte: column 0 is bit 7 of byte 0, and
            // column 9 is bit 6 of byte 1.
            if (bits == 1) v = (p[x / 8] >> (7 - x % 8)) & 1;
            else std::memcpy(&v, p + x * bits / 8, bits / 8);
            ASSERT_EQ(v, c.pattern) << "row " << row << " column " << x;
        }
    }
    vekDeallocate(img, VEK_IMAGE_ALL);
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// The cast to float loses nothing in the 2^62 + 2^40 row, as floats there are 2^39 apart. In the
// last row 300.5 drops its fraction and 300 keeps its low byte, 300 - 256 = 44.
INSTANTIATE_TEST_SUITE_P(Depths, Fill, ::testing::Values(
    FillCase{VEK_DEPTH_1U, false, -1, 1},
    FillCase{VEK_DEPTH_1U, false, 1, 1},
    FillCase{VEK_DEPTH_1U, false, 0, 0},
    FillCase{VEK_DEPTH_8U, false, 200, 200},
    FillCase{VEK_DEPTH_8U, false, 300, 44},          // the low byte
    FillCase{VEK_DEPTH_8S, false, -3, 0xFD},
    FillCase{VEK_DEPTH_16U, false, 65535, 0xFFFF},
    FillCase{VEK_DEPTH_16S, false, -2, 0xFFFE},
    FillCase{VEK_DEPTH_32S, false, 123456789, 123456789},
    FillCase{VEK_DEPTH_32F, true, 0.33, 0x3EA8F5C3},  // 0.33f
    FillCase{VEK_DEPTH_32F, true, 1.0, 0x3F800000},
    FillCase{VEK_DEPTH_32F, true, FLT_MAX, 0x7F7FFFFF},
    // Past 2^63 a float is a multiple of 2^40: its low bits, all an integer
    // element takes, are 0.
    FillCase{VEK_DEPTH_32S, true, FLT_MAX, 0},
    FillCase{VEK_DEPTH_16S, true, -FLT_MAX, 0},
    FillCase{VEK_DEPTH_8U, true, 0x1p63, 0},
    FillCase{VEK_DEPTH_32S, true, 0x1p62 + 0x1p40, 0},
    FillCase{VEK_DEPTH_8U, true, 300.5, 44}));

TEST_F(Silent, ImagesWithoutFillStartAtZero)
{
    VekImage* img = header(2, 0, VEK_DEPTH_16S, P, 4, 9, 9);
    // The second argument turns filling off, so the 99 must be ignored and the memory must still
    // come back cleared.
    vekAllocateImage(img, 0, 99);
    // Runs over imageSize, not over the pixels, so any row padding would have to be zero too.
    for (int i = 0; i < img->imageSize; i++) ASSERT_EQ(img->imageData[i], 0);
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// ---- Plane order -------------------------------------------------------------

TEST_F(Silent, ChannelsLieInPlanesOrInPixels)
{
    // Channel 2 of pixel (x 3, y 1) of a 3-channel 16u 5 x 2 image.
    struct Case { int order; int offset; };
    // The offsets come to 24 + 12 + 6 = 42 bytes in plane order and 32 + 20 = 52 in pixel order. A
    // row of 5 elements takes 10 bytes, rounded to 12; a row of 15 takes 30, rounded to 32.
    const Case cases[] = {
        {L, 1 * 2 * 12 + 1 * 12 + 3 * 2},    // plane 1 (2 rows of 12 bytes), row 1, column 3
        {P, 1 * 32 + (3 * 3 + 1) * 2}};      // row 1 of 32 bytes, element 3 * 3 + 1
    for (const Case& c : cases) {
        VekImage* img = header(3, 0, VEK_DEPTH_16U, c.order, 4, 5, 2);
        vekAllocateImage(img, 1, 0);
        // The channel of interest counts from 1, so 2 is the middle channel, at index 1 in the
        // offsets above. The rest is x 3, y 1 and a size of one pixel.
        VekROI* roi = vekCreateROI(2, 3, 1, 1, 1);
        img->roi = roi;
        vekSet(img, 0x1234);
        // Visits every 16-bit slot, padding included, so a write to a wrong channel, row or column
        // fails as surely as a missing one.
        for (int i = 0; i < img->imageSize; i += 2) {
            uint16_t v;
            std::memcpy(&v, img->imageData + i, 2);
            ASSERT_EQ(v, i == c.offset ? 0x1234 : 0) << "order " << c.order << " byte " << i;
        }
        vekDeallocate(img, VEK_IMAGE_ALL);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

TEST_F(Silent, RowZeroIsTheFirstRowWhateverTheOrigin)
{
    for (int origin : {VEK_ORIGIN_TL, VEK_ORIGIN_BL}) {
        // Called directly because header() always passes the top-left origin.
        VekImage* img = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "G", "G", P, origin, 4, 4, 3,
                                             nullptr, nullptr, nullptr, nullptr);
        vekAllocateImage(img, 1, 0);
        // The ROI covers row 0 alone at full width. If a bottom-left origin turned the rows over,
        // the 5s would land in the last row, which is why that row is checked for 0 as well.
        img->roi = vekCreateROI(0, 0, 0, 4, 1);
        vekSet(img, 5);
        EXPECT_EQ(img->imageData[0], 5);
        EXPECT_EQ(img->imageData[2 * img->widthStep], 0);
        vekDeallocate(img, VEK_IMAGE_ALL);
    }
}

// ---- Refused headers -----------------------------------------------------

struct BadHeader {
    const char* what;
    int nChannels, alpha, depth, order, origin, align, width, height;
};

void PrintTo(const BadHeader& k, std::ostream* os)
{
    *os << k.what << " nChannels " << k.nChannels << " alpha " << k.alpha << " depth "
        << k.depth << " order " << k.order << " origin " << k.origin << " align "
        << k.align << " width " << k.width << " height " << k.height;
}

// Each row of its table spoils an otherwise acceptable header, so the refusal can be put down to
// the field that the row names.
class RefusedHeader : public Silent, public ::testing::WithParamInterface<BadHeader> {};

TEST_P(RefusedHeader, CreationGivesNullAndABadArgumentStatus)
{
    const BadHeader& c = GetParam();
    VekImage* img = vekCreateImageHeader(c.nChannels, c.alpha, c.depth, "RGB", "RGB",
                                         c.order, c.origin, c.align, c.width, c.height,
                                         nullptr, nullptr, nullptr, nullptr);
    EXPECT_EQ(img, nullptr) << c.what;
    EXPECT_EQ(vekGetErrStatus(), -5) << c.what;
}

// The accepted aligns in the layout table run from 4 to 32, so 2 and 64 lie just outside on either
// side. In the last row 40000 * 4 * 4 = 640000 bytes a row, times 40000 rows, is 25.6 billion
// bytes.
INSTANTIATE_TEST_SUITE_P(Fields, RefusedHeader, ::testing::Values(
    BadHeader{"depth 9", 3, 0, 9, P, 0, 4, 8, 8},
    BadHeader{"depth 0", 3, 0, 0, P, 0, 4, 8, 8},
    BadHeader{"no channels", 0, 0, VEK_DEPTH_8U, P, 0, 4, 8, 8},
    BadHeader{"1u with 3 channels", 3, 0, VEK_DEPTH_1U, P, 0, 4, 8, 8},
    BadHeader{"negative alpha", 3, -1, VEK_DEPTH_8U, P, 0, 4, 8, 8},
    BadHeader{"alpha above nChannels", 3, 4, VEK_DEPTH_8U, P, 0, 4, 8, 8},
    BadHeader{"data order 2", 3, 0, VEK_DEPTH_8U, 2, 0, 4, 8, 8},
    BadHeader{"origin 2", 3, 0, VEK_DEPTH_8U, P, 2, 4, 8, 8},
    BadHeader{"align 0", 3, 0, VEK_DEPTH_8U, P, 0, 0, 8, 8},
    BadHeader{"align 2", 3, 0, VEK_DEPTH_8U, P, 0, 2, 8, 8},
    BadHeader{"align 64", 3, 0, VEK_DEPTH_8U, P, 0, 64, 8, 8},
    BadHeader{"width 0", 3, 0, VEK_DEPTH_8U, P, 0, 4, 0, 8},
    BadHeader{"height -1", 3, 0, VEK_DEPTH_8U, P, 0, 4, 8, -1},
    BadHeader{"larger than 2 GB", 4, 0, VEK_DEPTH_32F, P, 0, 4, 40000, 40000}));

// ---- Layouts at the size an int counts -----------------------------------

// Each factor of a layout's size may be near 2^31, so the product can pass
// 64 bits and come back small: such a header would hand its caller a buffer
// every operation overruns.  A layout is made only when its widthStep and
// imageSize both fit an int; otherwise creation refuses it as it refuses
// any layout too large.  Made rows give widthStep and imageSize;
// refused rows give 0 for both.
struct EdgeLayout {
    const char* what;
    int nChannels, depth, order, width, height;
    int widthStep, imageSize;
};

void PrintTo(const EdgeLayout& k, std::ostream* os)
{
    *os << k.what;
}

// Holds the context text of the latest error. It is shared between rows, so the test clears it
// before each creation; otherwise text left by an earlier refusal could satisfy the comparison.
std::string reported;

// Error handler that keeps the context for the test and hands the status back unchanged. A null
// context becomes an empty string, because a std::string cannot be assigned from null.
int recordContext(int status, const char*, const char* context, const char*, int)
{
    reported = context ? context : "";
    return status;
}

class LayoutAtIntLimit : public Silent, public ::testing::WithParamInterface<EdgeLayout> {};

TEST_P(LayoutAtIntLimit, MadeOnlyWhenStepAndSizeFitAnInt)
{
    const EdgeLayout& c = GetParam();
    reported.clear();
    vekRedirectError(recordContext);
    VekImage* img = vekCreateImageHeader(c.nChannels, 0, c.depth, "", "", c.order,
                                         VEK_ORIGIN_TL, VEK_ALIGN_DWORD, c.width, c.height,
                                         nullptr, nullptr, nullptr, nullptr);
    // An expected size of 0 marks a refused row; no layout that can be made has that size.
    if (c.imageSize == 0) {
        // If a header is made by mistake, the failure message shows its wrapped sizes; the null
        // test keeps the message itself from reading through a null pointer.
        EXPECT_EQ(img, nullptr) << "widthStep " << (img ? img->widthStep : 0)
                                << " imageSize " << (img ? img->imageSize : 0);
        EXPECT_EQ(vekGetErrStatus(), -5);
        EXPECT_EQ(reported, "the image is larger than 2 GB");
    } else {
        ASSERT_NE(img, nullptr);
        EXPECT_EQ(img->widthStep, c.widthStep);
        EXPECT_EQ(img->imageSize, c.imageSize);
        EXPECT_EQ(vekGetErrStatus(), 0);
    }
    // Only the header is released since nothing was allocated, so even the rows of nearly 2 GB
    // cost no such memory. In refused rows the pointer is null here.
    vekDeallocateHeader(img);
}

const int kIntMax = 2147483647;

// Accepted and refused rows sit next to each other at the limit. 2147483647 / 4 = 536870911 rows
// or planes of 4 bytes make 2147483644, and one more makes 2^31, which an int cannot hold. The
// widest 1u row is 2147483647 bits, or 268435456 bytes, already a multiple of 4.
INSTANTIATE_TEST_SUITE_P(Sizes, LayoutAtIntLimit, ::testing::Values(
    // Row bits past 64 bits: the old product came back as 8 bytes.
    EdgeLayout{"channels and width at INT_MAX", kIntMax, VEK_DEPTH_8U, P, kIntMax, 1, 0, 0},
    // 2^17 x 2^16 x (2^31 - 1) planes wrapped to an imageSize of 0.
    EdgeLayout{"planes past 64 bits", kIntMax, VEK_DEPTH_8U, L, 131072, 65536, 0, 0},
    EdgeLayout{"channels at INT_MAX, pixel order", kIntMax, VEK_DEPTH_8U, P, 1, 1, 0, 0},
    EdgeLayout{"channels at INT_MAX, plane order", kIntMax, VEK_DEPTH_8U, L, 1, 1, 0, 0},
    EdgeLayout{"width at INT_MAX", 1, VEK_DEPTH_8U, P, kIntMax, 1, 0, 0},
    EdgeLayout{"width at INT_MAX, 32f", 1, VEK_DEPTH_32F, P, kIntMax, 1, 0, 0},
    // The largest row: one more byte aligns to 2^31.
    EdgeLayout{"largest row", 1, VEK_DEPTH_8U, P, kIntMax - 3, 1, kIntMax - 3, kIntMax - 3},
    EdgeLayout{"row one byte past it", 1, VEK_DEPTH_8U, P, kIntMax - 2, 1, 0, 0},
    // The largest image of plane rows of 4 bytes, and one plane more.
    EdgeLayout{"most planes", kIntMax / 4, VEK_DEPTH_8U, L, 1, 1, 4, kIntMax - 3},
    EdgeLayout{"one plane more", kIntMax / 4 + 1, VEK_DEPTH_8U, L, 1, 1, 0, 0},
    EdgeLayout{"most rows", 1, VEK_DEPTH_8U, P, 4, kIntMax / 4, 4, kIntMax - 3},
    EdgeLayout{"one row more", 1, VEK_DEPTH_8U, P, 4, kIntMax / 4 + 1, 0, 0},
    EdgeLayout{"largest 1u row", 1, VEK_DEPTH_1U, P, kIntMax, 1, 268435456, 268435456}));

TEST_F(Silent, AllocationRefusesABadOrTiledHeader)
{
    vekAllocateImage(nullptr, 1, 0);
    EXPECT_EQ(vekGetErrStatus(), -5);

    VekImage* img = header(3, 0, VEK_DEPTH_8U, P, 8, 16, 16);
    VekTileInfo* tiles = vekCreateTileInfo(tileCallBack, nullptr, 8, 8);
    img->tileInfo = tiles;
    // Clears the -5 left by the null call, so that the next check can only see the status of the
    // second refusal.
    vekSetErrStatus(0);
    vekAllocateImage(img, 1, 0);
    EXPECT_EQ(vekGetErrStatus(), -5);
    EXPECT_EQ(img->imageData, nullptr);
    // The header owns the tile record once it is attached, so both go in one call. There is no
    // data to name in the flags.
    vekDeallocate(img, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

// ---- Header checks (what a function refuses in an image argument) ---------

// The checks a bad-argument run makes on a valid 4-channel image with alpha
// channel 4, one field at a time; each must be refused.
struct Corruption {
    const char* what;
    // Changes the image in place and may attach a new ROI or tile record, which the test has to
    // free afterwards.
    std::function<void(VekImage*)> spoil;
};

void PrintTo(const Corruption& k, std::ostream* os)
{
    *os << k.what;
}

class HeaderCheck : public Silent, public ::testing::WithParamInterface<Corruption> {};

TEST_P(HeaderCheck, ABadFieldIsRefused)
{
    VekImage* img = header(4, 4, VEK_DEPTH_8U, L, 8, 256, 256);
    vekAllocateImage(img, 1, 0);
    // The image must pass before it is spoiled; otherwise the refusal below would prove nothing
    // about the changed field.
    ASSERT_EQ(vekCheckImageHeader(img), 0);
    // A copy of the fields, not of the data. It keeps the pointers that a row may overwrite, such
    // as imageData, so the image can be restored and freed.
    VekImage saved = *img;
    GetParam().spoil(img);
    EXPECT_EQ(vekCheckImageHeader(img), -5) << GetParam().what;
    EXPECT_EQ(vekGetErrStatus(), -5);
    // Frees a ROI only if the row attached one; otherwise null is passed, which vekDeallocate
    // accepts. This and the tile release must come before the fields are restored, because the
    // restore overwrites the only pointers to those records.
    vekDeallocate(img->roi == saved.roi ? nullptr : img, VEK_IMAGE_ROI);
    if (img->tileInfo != saved.tileInfo) vekDeleteTileInfo(img->tileInfo);
    *img = saved;
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// Valid as it stands for the 256 x 256 image, so a row that then changes one of its fields is
// refused for that field alone.
VekROI* scratchRoi() { return vekCreateROI(0, 0, 0, 128, 128); }
VekTileInfo* scratchTiles() { return vekCreateTileInfo(tileCallBack, nullptr, 8, 8); }

// Drops the data pointer because a header with both data and tiles is refused in its own right,
// which would hide the fault a row wants to show. The buffer is not lost: the test's saved copy
// still points to it.
void tiled(VekImage* img)
{
    img->tileInfo = scratchTiles();
    img->imageData = nullptr;
}

// The image has 4 planes of 256 rows of 256 bytes, 262144 in all. Rows that claim more than this
// are refused: 16u needs 512 bytes a row, pixel order needs 256 * 4 = 1024, and 5 channels need
// 327680 bytes in all.
INSTANTIATE_TEST_SUITE_P(Fields, HeaderCheck, ::testing::Values(
    Corruption{"imageData NULL", [](VekImage* i) { i->imageData = nullptr; }},
    Corruption{"imageSize 0", [](VekImage* i) { i->imageSize = 0; }},
    Corruption{"widthStep 0", [](VekImage* i) { i->widthStep = 0; }},
    Corruption{"data and tiles", [](VekImage* i) { i->tileInfo = scratchTiles(); }},
    Corruption{"height 0", [](VekImage* i) { i->height = 0; }},
    Corruption{"width 0", [](VekImage* i) { i->width = 0; }},
    Corruption{"1u with 3 channels", [](VekImage* i) { i->depth = VEK_DEPTH_1U; i->nChannels = 3; }},
    Corruption{"no channels", [](VekImage* i) { i->nChannels = 0; }},
    Corruption{"depth 0", [](VekImage* i) { i->depth = 0; }},
    Corruption{"alpha -1", [](VekImage* i) { i->alphaChannel = -1; }},
    Corruption{"alpha 5", [](VekImage* i) { i->alphaChannel = 5; }},
    Corruption{"data order 2", [](VekImage* i) { i->dataOrder = 2; }},
    Corruption{"origin 2", [](VekImage* i) { i->origin = 2; }},
    Corruption{"align 0", [](VekImage* i) { i->align = 0; }},
    Corruption{"tile callback NULL", [](VekImage* i) { tiled(i); i->tileInfo->callBack = nullptr; }},
    Corruption{"tile height 0", [](VekImage* i) { tiled(i); i->tileInfo->height = 0; }},
    Corruption{"tile width 0", [](VekImage* i) { tiled(i); i->tileInfo->width = 0; }},
    Corruption{"tile height 15", [](VekImage* i) { tiled(i); i->tileInfo->height = 15; }},
    Corruption{"tile width 15", [](VekImage* i) { tiled(i); i->tileInfo->width = 15; }},
    Corruption{"coi -1", [](VekImage* i) { i->roi = scratchRoi(); i->roi->coi = -1; }},
    Corruption{"coi 5", [](VekImage* i) { i->roi = scratchRoi(); i->roi->coi = 5; }},
    Corruption{"roi height 0", [](VekImage* i) { i->roi = scratchRoi(); i->roi->height = 0; }},
    Corruption{"roi width 0", [](VekImage* i) { i->roi = scratchRoi(); i->roi->width = 0; }},
    Corruption{"roi xOffset -1", [](VekImage* i) { i->roi = scratchRoi(); i->roi->xOffset = -1; }},
    Corruption{"roi yOffset -1", [](VekImage* i) { i->roi = scratchRoi(); i->roi->yOffset = -1; }},
    Corruption{"depth 16u on 8u data", [](VekImage* i) { i->depth = VEK_DEPTH_16U; }},
    Corruption{"more channels than the data", [](VekImage* i) { i->nChannels = 5; }},
    Corruption{"pixel order rows need more", [](VekImage* i) { i->dataOrder = VEK_DATA_ORDER_PIXEL; }},
    // Sizes whose products pass 64 bits must not wrap into ones that fit.
    Corruption{"row bits past 64 bits", [](VekImage* i) {
        // Pixel order puts the channels into the row, so its bits are (2^31 - 1) * (2^31 - 1) * 8,
        // just under 2^65.
        i->dataOrder = VEK_DATA_ORDER_PIXEL;
        i->width = i->nChannels = 2147483647;
    }},
    Corruption{"planes of rows past 64 bits", [](VekImage* i) {
        // 2^30 planes of 2^30 rows of 256 bytes are 2^68 bytes, whose low 64 bits are all 0; a
        // wrapped product would seem to fit any imageSize.
        i->nChannels = 1 << 30;
        i->height = 1 << 30;
    }},
    Corruption{"tile row past an int", [](VekImage* i) {
        tiled(i);
        i->dataOrder = VEK_DATA_ORDER_PIXEL;
        // A tile row of 2^30 pixels of 4 one-byte channels is 2^32 bytes. The width is still a
        // multiple of 8, so the rule that refuses 15 does not catch it first.
        i->tileInfo->width = 1 << 30;
    }}));

TEST_F(Silent, HeaderCheckAcceptsWhatValidCallsPass)
{
    VekImage* img = header(4, 4, VEK_DEPTH_8U, L, 8, 64, 32);
    vekAllocateImage(img, 1, 0);
    // A ROI reaching past the image, a tiled twin, a mask of another depth,
    // fewer channels and rows than allocated, a moved data pointer.
    img->roi = vekCreateROI(4, 60, 30, 100, 100);
    EXPECT_EQ(vekCheckImageHeader(img), 0);
    // This mask has no data and yet passes, as its depth is 8u; a 1u mask in the same state is
    // refused in the next test.
    img->maskROI = header(1, 0, VEK_DEPTH_8U, P, 4, 2, 2);
    EXPECT_EQ(vekCheckImageHeader(img), 0);
    // The alpha channel and the channel of interest must come down with the channel count, since 4
    // would now lie past the last channel.
    img->nChannels = 3;
    img->alphaChannel = 0;
    img->roi->coi = 3;
    img->height = 31;
    // One row less is 8192 - 64 = 8128 bytes, still more than the 64 * 31 * 3 = 5952 the reduced
    // header needs. The check asks for enough data, not for an exact size.
    img->imageSize -= img->widthStep;
    EXPECT_EQ(vekCheckImageHeader(img), 0);

    // Shares the ROI and mask with img and owns only its tile record, so that record alone is
    // deleted below; deallocating the twin's parts would free the shared ones twice.
    VekImage twin = *img;
    twin.imageData = nullptr;
    twin.tileInfo = scratchTiles();
    EXPECT_EQ(vekCheckImageHeader(&twin), 0);
    vekDeleteTileInfo(twin.tileInfo);
    EXPECT_EQ(vekGetErrStatus(), 0);
    vekDeallocate(img, VEK_IMAGE_ALL);
}

TEST_F(Silent, AOneBitMaskIsCheckedLikeAnImage)
{
    VekImage* img = header(1, 0, VEK_DEPTH_8U, P, 8, 16, 16);
    vekAllocateImage(img, 1, 0);
    img->maskROI = header(1, 0, VEK_DEPTH_1U, P, 8, 16, 16);   // no data
    // This leaves -5 in the status, so the later checks in this test go by the value returned.
    EXPECT_EQ(vekCheckImageHeader(img), -5);
    vekAllocateImage(img->maskROI, 1, 1);
    EXPECT_EQ(vekCheckImageHeader(img), 0);
    vekDeallocate(img, VEK_IMAGE_ALL);
    EXPECT_EQ(vekCheckImageHeader(nullptr), -5);
}

// ---- Deallocation --------------------------------------------------------

struct DeallocCase {
    int flags;
    // True means the part must survive the call.
    bool data, roi, tiles, mask;   // what is left afterwards
};

void PrintTo(const DeallocCase& k, std::ostream* os)
{
    *os << "flags " << k.flags << " data " << k.data << " roi " << k.roi << " tiles "
        << k.tiles << " mask " << k.mask;
}

class Deallocate : public Silent, public ::testing::WithParamInterface<DeallocCase> {};

TEST_P(Deallocate, FreesThePartsTheFlagsName)
{
    const DeallocCase& c = GetParam();
    VekImage* img = header(1, 0, VEK_DEPTH_8U, P, 4, 8, 8);
    vekAllocateImage(img, 1, 0);
    img->roi = vekCreateROI(0, 0, 0, 4, 4);
    img->tileInfo = vekCreateTileInfo(tileCallBack, nullptr, 8, 8);
    img->maskROI = header(1, 0, VEK_DEPTH_1U, P, 4, 8, 8);
    vekAllocateImage(img->maskROI, 1, 1);
    // The mask has data and a ROI of its own, so releasing it has to deal with nested parts and
    // not only with its header.
    img->maskROI->roi = vekCreateROI(1, 0, 0, 2, 2);

    vekDeallocate(img, c.flags);
    EXPECT_EQ(img->imageData != nullptr, c.data);
    // Both pointers must be cleared together. The full deallocation below runs on the same image,
    // and a pointer left behind would be freed a second time.
    EXPECT_EQ(img->imageDataOrigin != nullptr, c.data);
    EXPECT_EQ(img->roi != nullptr, c.roi);
    EXPECT_EQ(img->tileInfo != nullptr, c.tiles);
    EXPECT_EQ(img->maskROI != nullptr, c.mask);
    vekDeallocate(img, VEK_IMAGE_ALL);
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// No row names the header, because the test reads the image's fields after the call; the last row
// therefore takes VEK_IMAGE_HEADER out of VEK_IMAGE_ALL.
INSTANTIATE_TEST_SUITE_P(Flags, Deallocate, ::testing::Values(
    DeallocCase{VEK_IMAGE_DATA, false, true, true, true},
    DeallocCase{VEK_IMAGE_ROI, true, false, true, true},
    DeallocCase{VEK_IMAGE_TILE, true, true, false, true},
    DeallocCase{VEK_IMAGE_MASK, true, true, true, false},
    DeallocCase{VEK_IMAGE_DATA | VEK_IMAGE_MASK, false, true, true, false},
    DeallocCase{VEK_IMAGE_ALL & ~VEK_IMAGE_HEADER, false, false, false, false}));

TEST_F(Silent, HeaderAndDataGoSeparately)
{
    VekImage* img = header(3, 0, VEK_DEPTH_8U, P, 4, 8, 8);
    vekAllocateImage(img, 1, 0);
    // Kept in a variable of its own because the record outlives the header that points to it.
    VekROI* roi = vekCreateROI(0, 0, 0, 4, 4);
    img->roi = roi;
    vekDeallocateImage(img);
    EXPECT_EQ(img->imageData, nullptr);
    EXPECT_EQ(img->roi, roi);
    vekDeallocateHeader(img);      // the ROI record stays the caller's
    // Writes and reads the record after its header is gone, to show that it was not freed along
    // with it: 1 + 2 + 3 + 4 + 5 = 15.
    vekSetROI(roi, 1, 2, 3, 4, 5);
    EXPECT_EQ(roi->coi + roi->xOffset + roi->yOffset + roi->width + roi->height, 15);
    vekDeleteROI(roi);

    // Data moved by the caller is freed through its origin.
    img = header(3, 0, VEK_DEPTH_8U, P, 4, 8, 8);
    vekAllocateImage(img, 1, 0);
    img->imageData += 5;
    vekDeallocate(img, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    vekDeallocate(nullptr, VEK_IMAGE_ALL);
    EXPECT_EQ(vekGetErrStatus(), 0);
}

TEST_F(Silent, HeadersAndRecordsGoBackThroughVekFree)
{
    // Works because nothing is attached to this header; vekFree is given one block and is told
    // nothing of data, ROI or tiles.
    vekFree(header(3, 0, VEK_DEPTH_8U, P, 4, 8, 8));
    vekFree(vekCreateROI(0, 0, 0, 1, 1));
    vekFree(vekCreateTileInfo(tileCallBack, nullptr, 8, 8));
    EXPECT_EQ(vekGetErrStatus(), 0);
}

TEST_F(Silent, RecordsTakeAnyValues)
{
    // Creation stores the values without judging them. A negative channel or offset is refused
    // only when an image carrying the ROI is checked.
    VekROI* roi = vekCreateROI(-1, -2, -3, 0, 0);
    ASSERT_NE(roi, nullptr);
    EXPECT_EQ(roi->coi, -1);
    vekDeleteROI(roi);
    // The id is an opaque value handed back as given, so a number that is no real address will do.
    VekTileInfo* info = vekCreateTileInfo(nullptr, (void*)7, 12, 0);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->width, 12);
    EXPECT_EQ(info->id, (void*)7);
    EXPECT_EQ(info->tileData, nullptr);
    vekDeleteTileInfo(info);
    EXPECT_EQ(vekGetErrStatus(), 0);
    vekSetROI(nullptr, 0, 0, 0, 1, 1);
    EXPECT_EQ(vekGetErrStatus(), -5);
}

// ---- Memory --------------------------------------------------------------

TEST_F(Silent, BlocksAreAlignedAndSizedByTheirElements)
{
    // The element size in bytes; the typed allocators take a count of elements, not of bytes.
    struct Case { std::function<void*(int)> alloc; int element; };
    const Case cases[] = {
        {[](int n) { return vekMalloc(n); }, 1},
        {[](int n) { return (void*)vekwMalloc(n); }, 2},
        {[](int n) { return (void*)vekiMalloc(n); }, 4},
        {[](int n) { return (void*)veksMalloc(n); }, 4},
        {[](int n) { return (void*)vekdMalloc(n); }, 8}};
    for (const Case& c : cases) {
        // An odd count gives sizes that are not multiples of 32, from 37 to 296 bytes, so the
        // alignment cannot come from a round request.
        char* p = (char*)c.alloc(37);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ((uintptr_t)p % 32, 0u);
        std::memset(p, 1, 37 * c.element);   // the whole block is usable
        vekFree(p);
        // A request for nothing still yields a real block, which has to be freed; null is kept for
        // failure.
        void* empty = c.alloc(0);
        EXPECT_NE(empty, nullptr);
        vekFree(empty);
        EXPECT_EQ(vekGetErrStatus(), 0);
        EXPECT_EQ(c.alloc(-1), nullptr);
        EXPECT_EQ(vekGetErrStatus(), -5);
        // The next allocator's check for a status of 0 would otherwise see this refusal.
        vekSetErrStatus(0);
    }
    vekFree(nullptr);
}

} // namespace

}  // namespace vek_image
