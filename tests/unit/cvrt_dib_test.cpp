// The DIB tests' own references: the DIB pixel engine and the expected
// median-cut table, on DIBs and images whose pixels are known.
#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <vector>

#include "../../src/cvrt/dibref.h"
#include "../../src/cvrt/medcutref.h"
#include "vek.h"

namespace cvrt_dib_test {

namespace {

// A packed DIB in a block with room for the table of its bit count.
struct Dib {
    std::vector<uint32_t> words;
    Dib(int bits, int width, int height, int table, uint32_t compression = VEK_BI_RGB)
    {
        int colours = bits <= 8 ? 4 << bits : compression == VEK_BI_BITFIELDS ? 12 : 0;
        int rows = height < 0 ? -height : height;
        words.assign((40 + colours + cvDibRowSize(bits, width) * rows) / 4 + 1, 0);
        BITMAPINFOHEADER* h = header();
        h->biSize = 40;
        h->biWidth = width;
        h->biHeight = height;
        h->biPlanes = 1;
        h->biBitCount = (uint16_t)bits;
        h->biCompression = compression;
        h->biClrUsed = bits <= 8 ? 1 << bits : 0;
        if (table >= 0) cvDibStandardTable(table, (unsigned char*)h + 40);
    }
    BITMAPINFOHEADER* header() { return (BITMAPINFOHEADER*)words.data(); }
    unsigned char* table() { return (unsigned char*)words.data() + 40; }
    unsigned char* row(int stored)
    {
        return cvDibPixelData(header()) + stored * cvDibRowSize(header()->biBitCount, header()->biWidth);
    }
};

VekImage* newImage(int nChannels, int depth, const char* seq, int width, int height,
                   int origin = VEK_ORIGIN_TL, int order = VEK_DATA_ORDER_PIXEL)
{
    VekImage* img = vekCreateImageHeader(nChannels, nChannels == 4 ? 4 : 0, depth, seq, seq, order,
                                         origin, VEK_ALIGN_DWORD, width, height, nullptr, nullptr,
                                         nullptr, nullptr);
    vekAllocateImage(img, 1, 0);
    return img;
}

// Channel c of pixel x in stored row y (8u, pixel order).
unsigned char& at8(VekImage* img, int x, int y, int c = 0)
{
    return ((unsigned char*)img->imageData)[(long)y * img->widthStep + x * img->nChannels + c];
}

// Random colours through a 2-entry table give black and white, which grey
// reads as 0 and 254 ((18 + 183 + 54) x 255 >> 8); through the 256 grey
// levels the index v reads as v - 1 (0 for 0), never as v.
TEST(DibEngine, PaletteColoursReachTheImageThroughTheGreyFormula)
{
    struct { int bits, table; } cases[] = {{1, DIBREF_PALETTE_2}, {8, DIBREF_GRAY_256}};
    for (const auto& k : cases) {
        Dib dib(k.bits, 33, 4, k.table);
        VekImage* img = newImage(1, VEK_DEPTH_8U, "GRAY", 33, 4, VEK_ORIGIN_BL);
        ASSERT_EQ(1, cvDibPixels(dib.header(), img, DIBREF_IMAGE | DIBREF_DIB));
        int seen = 0;
        for (int y = 0; y < 4; y++)            // both keep the bottom row first
            for (int x = 0; x < 33; x++) {
                int index = k.bits == 1 ? (dib.row(y)[x / 8] >> (7 - x % 8)) & 1 : dib.row(y)[x];
                int expected = k.bits == 1 ? 254 * index : (index ? index - 1 : 0);
                EXPECT_EQ(expected, at8(img, x, y)) << k.bits << " bits at " << x << "," << y;
                seen |= 1 << (index & 1);
            }
        EXPECT_EQ(3, seen) << "both kinds of index drawn";
        vekDeallocate(img, VEK_IMAGE_ALL);
    }
}

// 16-bit BI_RGB keeps bit 15 clear and the image gets each colour with its
// low 3 bits cleared; 32 bits from random colours carry alpha 0.
TEST(DibEngine, BitFieldsCutTheColour)
{
    Dib dib(16, 9, -3, -1);
    VekImage* img = newImage(3, VEK_DEPTH_8U, "RGB", 9, 3);
    ASSERT_EQ(1, cvDibPixels(dib.header(), img, DIBREF_IMAGE | DIBREF_DIB));
    for (int y = 0; y < 3; y++)                  // top-down DIB, top-left image
        for (int x = 0; x < 9; x++) {
            int w = dib.row(y)[2 * x] | dib.row(y)[2 * x + 1] << 8;
            EXPECT_EQ(0, w & 0x8000);
            EXPECT_EQ((w >> 10 & 31) << 3, at8(img, x, y, 0));
            EXPECT_EQ((w >> 5 & 31) << 3, at8(img, x, y, 1));
            EXPECT_EQ((w & 31) << 3, at8(img, x, y, 2));
        }
    vekDeallocate(img, VEK_IMAGE_ALL);

    Dib wide(32, 5, 2, DIBREF_MASKS_888, VEK_BI_BITFIELDS);
    VekImage* rgba = newImage(4, VEK_DEPTH_8U, "BGRA", 5, 2);
    std::memset(rgba->imageData, 0x77, rgba->imageSize);
    ASSERT_EQ(1, cvDibPixels(wide.header(), rgba, DIBREF_IMAGE | DIBREF_DIB));
    for (int x = 0; x < 5; x++) {
        EXPECT_EQ(0, wide.row(0)[4 * x + 3]);
        EXPECT_EQ(0, at8(rgba, x, 0, 3));
        EXPECT_EQ(wide.row(1)[4 * x], at8(rgba, x, 0, 0));   // bottom-up DIB: row 1 is the top
    }
    vekDeallocate(rgba, VEK_IMAGE_ALL);
}

// The image's colours into the DIB: the nearest entry (the lowest index on
// ties), even columns in the high nibble, the padding nibble untouched.
TEST(DibEngine, ImageColoursTakeTheNearestEntry)
{
    Dib dib(4, 3, 1, DIBREF_PALETTE_16);
    dib.row(0)[1] = 0x0A;                            // the low nibble after pixel 2
    VekImage* img = newImage(3, VEK_DEPTH_8U, "BGR", 3, 1);
    unsigned char colours[3][3] = {{250, 250, 250}, {0, 0, 100}, {64, 0, 0}};   // B G R
    for (int x = 0; x < 3; x++)
        for (int c = 0; c < 3; c++) at8(img, x, 0, c) = colours[x][c];
    ASSERT_EQ(1, cvDibPixels(dib.header(), img, DIBREF_DIB | DIBREF_FROM_IMAGE));
    // white 15; (0, 0, 100) nearest red 128, entry 1; (64, 0, 0) lies as
    // near black (0) as blue 128 (4): black.
    EXPECT_EQ(0xF1, dib.row(0)[0]);
    EXPECT_EQ(0x0A, dib.row(0)[1]);

    const unsigned char tie[8] = {10, 0, 0, 0, 0, 0, 0, 0};   // blue 10, then black
    EXPECT_EQ(0, cvDibNearestEntry(5, 0, 0, tie, 2));
    EXPECT_EQ(1, cvDibNearestEntry(4, 0, 0, tie, 2));
    vekDeallocate(img, VEK_IMAGE_ALL);
}

TEST(DibEngine, RefusesWhatItDoesNotKnow)
{
    Dib dib(24, 4, 4, -1);
    VekImage* narrow = newImage(3, VEK_DEPTH_8U, "RGB", 3, 4);
    VekImage* other = newImage(3, VEK_DEPTH_8U, "XYZ", 4, 4);
    std::memset(dib.row(0), 0x5A, 3);
    EXPECT_EQ(0, cvDibPixels(dib.header(), narrow, DIBREF_IMAGE | DIBREF_DIB));
    EXPECT_EQ(0, cvDibPixels(dib.header(), narrow, DIBREF_DIB | DIBREF_FROM_IMAGE));
    EXPECT_EQ(0x5A, dib.row(0)[0]) << "nothing written before the size check";
    EXPECT_EQ(0, cvDibPixels(dib.header(), other, DIBREF_IMAGE | DIBREF_DIB));
    dib.header()->biCompression = VEK_BI_RLE8;
    EXPECT_EQ(0, cvDibPixels(dib.header(), nullptr, DIBREF_DIB));
    EXPECT_EQ(0, cvDibPixels(nullptr, nullptr, DIBREF_IMAGE));
    vekDeallocate(narrow, VEK_IMAGE_ALL);
    vekDeallocate(other, VEK_IMAGE_ALL);
}

// ---- Median cut ------------------------------------------------------------

struct CutCase {
    const char* what;
    int bits, nChannels, depth;
    const char* seq;
    std::vector<std::vector<int>> pixels;     // channel values per pixel
    std::vector<std::vector<int>> table;      // expected entries, blue green red
};

void PrintTo(const CutCase& k, std::ostream* os) { *os << k.what; }

class MedianCut : public ::testing::TestWithParam<CutCase> {};

TEST_P(MedianCut, BuildsTheExpectedTable)
{
    const CutCase& k = GetParam();
    int width = (int)k.pixels.size();
    VekImage* img = newImage(k.nChannels, k.depth, k.seq, width, 1);
    for (int x = 0; x < width; x++)
        for (int c = 0; c < k.nChannels; c++) {
            int v = k.pixels[x][c];
            if (k.depth == VEK_DEPTH_16U) ((uint16_t*)img->imageData)[x * k.nChannels + c] = (uint16_t)v;
            else if (k.depth == VEK_DEPTH_1U) img->imageData[0] |= (char)(v ? 0x80 >> x : 0);
            else at8(img, x, 0, c) = (unsigned char)v;
        }
    Dib dib(k.bits, width, 1, -1);
    ASSERT_EQ(1, cvMedianCutPalette(dib.header(), img));
    ASSERT_EQ(k.table.size(), dib.header()->biClrUsed);
    for (size_t i = 0; i < k.table.size(); i++)
        for (int c = 0; c < 4; c++)
            EXPECT_EQ(c < 3 ? k.table[i][c] : 0, dib.table()[4 * i + c]) << "entry " << i << " byte " << c;
    vekDeallocate(img, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MedianCut,
    ::testing::Values(
        // Count 6, half 3: at 100 before = 3, after = 4, and 0 < 1 sends 100 up.
        CutCase{"grey", 1, 1, VEK_DEPTH_8U, "GRAY", {{40}, {40}, {40}, {100}, {200}, {200}},
                {{40, 40, 40}, {166, 166, 166}}},
        // 16u counts by the high byte.
        CutCase{"grey16", 1, 1, VEK_DEPTH_16U, "GRAY",
                {{40 << 8 | 255}, {40 << 8}, {40 << 8}, {100 << 8}, {200 << 8}, {200 << 8 | 9}},
                {{40, 40, 40}, {166, 166, 166}}},
        // Few colours: the bins, red varying fastest, at their lower corners.
        CutCase{"few", 4, 3, VEK_DEPTH_8U, "RGB", {{7, 0, 0}, {0, 0, 255}, {3, 0, 0}, {0, 9, 0}},
                {{0, 0, 0}, {0, 0, 4}, {0, 8, 0}, {252, 0, 0}}},
        // Red and green ranges equal (R6 0..10, G6 0..10), blue shorter: the
        // cut is along red.  Count 4, half 2: R6 0 holds 2 (not past half),
        // R6 10 passes with before = 2: 0 < 2 sends it up.
        CutCase{"red", 1, 3, VEK_DEPTH_8U, "BGR",
                {{0, 0, 0}, {4, 40, 0}, {0, 0, 40}, {0, 40, 40}},
                {{2, 20, 0}, {0, 20, 40}}},
        // A tie (half - before = after - half) keeps the slice below.
        CutCase{"tie", 1, 1, VEK_DEPTH_8U, "GRAY", {{10}, {20}, {20}, {30}},
                {{16, 16, 16}, {30, 30, 30}}},
        CutCase{"bitonal", 8, 1, VEK_DEPTH_1U, "GRAY", {{1}, {0}, {1}},
                {{0, 0, 0}, {255, 255, 255}}}),
    [](const ::testing::TestParamInfo<CutCase>& info) { return std::string(info.param.what); });

// The reference and the library's own median cut, written apart, give the
// same table at every table size, on pictures of more colours than any
// table holds (grey has 256 levels at most, so 8 bits list them).
TEST(MedianCutAgainstLibrary, SameTableAtEveryBitCount)
{
    struct { int nChannels, depth; const char* seq; } images[] = {
        {1, VEK_DEPTH_8U, "GRAY"}, {3, VEK_DEPTH_8U, "RGB"}, {4, VEK_DEPTH_16U, "BGRA"},
    };
    unsigned seed = 12345;
    for (const auto& k : images)
        for (int bits : {1, 4, 8}) {
            VekImage* img = newImage(k.nChannels, k.depth, k.seq, 61, 37, VEK_ORIGIN_TL,
                                     k.nChannels == 4 ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL);
            unsigned char* data = (unsigned char*)img->imageData;
            for (int i = 0; i < img->imageSize; i++) {
                seed = seed * 1103515245u + 12345u;
                data[i] = (unsigned char)(seed >> 16);
            }
            Dib expected(bits, 61, 37, -1), actual(bits, 61, 37, -1);
            ASSERT_EQ(1, cvMedianCutPalette(expected.header(), img));
            vekConvertToDIB(img, actual.header(), VEK_DITHER_NONE, VEK_PALCONV_MEDCUT);
            EXPECT_EQ(0, vekGetErrStatus());
            int bytes = 40 + 4 * (int)expected.header()->biClrUsed;
            EXPECT_EQ(0, std::memcmp(expected.header(), actual.header(), bytes))
                << k.seq << " " << k.depth << " into " << bits << " bits";
            vekDeallocate(img, VEK_IMAGE_ALL);
        }
}

} // namespace

}  // namespace cvrt_dib_test
