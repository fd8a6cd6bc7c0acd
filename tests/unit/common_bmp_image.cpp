// BMP picture files to and from library images.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bmpimage.h"
#include "cm_in.h"
#include "heap_image_util.h"

namespace common_bmp_image {

namespace {

// Writes small BMP files, reads them as library images and checks format, orientation and pixels,
// then goes the other way from image to file and back. writeFile builds the input for the reading
// tests through writeBmpFile; the last test lets WriteBmpImage produce it. The library's error
// status is shared between tests, so a test that sets it clears it again. Each image read is
// deleted by the test, and the files are unlinked as soon as they have been used.
std::string tempPath(const char* stem)
{
    return std::string(::testing::TempDir()) + stem + "_" + std::to_string(getpid()) + ".bmp";
}

// The name fields are four characters wide and "RGBA" fills all of them, leaving no terminator;
// the length is therefore capped at 4.
std::string name4(const char* field)
{
    return std::string(field, strnlen(field, 4));
}

/* A file of width x height pixels at the bit count; the table holds
   `table` (blue, green, red) entries, the bits count up from 1. */
std::string writeFile(const char* stem, int width, int height, int bits,
                      const std::vector<std::vector<int>>& table, int compression = BI_RGB,
                      int planes = 1)
{
    // Rounds a row up to whole 32-bit words: 19 pixels of 1 bit give (19 + 31) / 32 = 1 word, 4
    // bytes; 3 pixels of 24 bits give 12 bytes.
    size_t rowBytes = ((size_t)width * bits + 31) / 32 * 4;
    // A negative height only marks a top-down picture, so the row count is its absolute value.
    size_t rows = (size_t)(height < 0 ? -height : height);
    std::vector<unsigned char> dib(40 + 4 * table.size() + rowBytes * rows);
    BITMAPINFOHEADER ih = {};
    ih.biSize = 40;
    ih.biWidth = width;
    ih.biHeight = height;
    ih.biPlanes = (uint16_t)planes;
    ih.biBitCount = (uint16_t)bits;
    ih.biCompression = (uint32_t)compression;
    ih.biClrUsed = (uint32_t)table.size();
    memcpy(dib.data(), &ih, sizeof(ih));
    // Three bytes of each entry are filled; the fourth stays zero.
    for (size_t i = 0; i < table.size(); i++)
        for (int k = 0; k < 3; k++) dib[40 + 4 * i + k] = (unsigned char)table[i][k];
    // The values double as table indexes. i % 3 stays below 3, the size of the smallest table used
    // with 8 bits, and the halves of 0x5A, 5 and 10, fit a table of 16.
    for (size_t i = 40 + 4 * table.size(); i < dib.size(); i++)
        dib[i] = (unsigned char)(bits < 8 ? 0x5A : i % 3);
    std::string path = tempPath(stem);
    // An EXPECT, because ASSERT can't be used in a function that returns a value.
    EXPECT_EQ(writeBmpFile((const BITMAPINFOHEADER*)dib.data(), path.c_str()), 1);
    return path;
}

std::vector<std::vector<int>> greys(int n)
{
    std::vector<std::vector<int>> table;
    // Spreads n greys evenly from 0 to 255; n = 4 gives 0, 85, 170, 255. n must be at least 2, or
    // the division is by zero.
    for (int i = 0; i < n; i++) table.push_back({i * 255 / (n - 1), i * 255 / (n - 1), i * 255 / (n - 1)});
    return table;
}

struct FileCase {
    const char* what;
    int width, height, bits;
    std::vector<std::vector<int>> table;
    // alpha is the channel number counted from 1, and 0 means none.
    int depth, nChannels, alpha, origin;
    const char* model;
    const char* seq;
};

void PrintTo(const FileCase& k, std::ostream* os)
{
    *os << k.what << " width " << k.width << " height " << k.height << " bits " << k.bits
        << " depth " << k.depth << " nChannels " << k.nChannels << " alpha " << k.alpha
        << " origin " << k.origin;
}

// HeapImageTest is already a gtest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class ReadFile : public HeapImageTest, public ::testing::WithParamInterface<FileCase> {};

TEST_P(ReadFile, GivesTheImageOfItsBitCountAndTable)
{
    const FileCase& c = GetParam();
    std::string path = writeFile("read", c.width, c.height, c.bits, c.table);
    // Plane order and 16-byte alignment differ from the file's own layout, so the checks below
    // prove that the request was followed.
    VekImage* image = ReadBmpImageAs(path.c_str(), VEK_DATA_ORDER_PLANE, 16);
    unlink(path.c_str());
    ASSERT_NE(image, nullptr) << bmpErrorText();
    EXPECT_EQ(image->depth, c.depth);
    EXPECT_EQ(image->nChannels, c.nChannels);
    EXPECT_EQ(image->alphaChannel, c.alpha);
    EXPECT_EQ(image->origin, c.origin);
    EXPECT_EQ(name4(image->colorModel), c.model);
    EXPECT_EQ(name4(image->channelSeq), c.seq);
    EXPECT_EQ(image->width, c.width);
    // The image height is positive either way; the sign of the file's height survives only in the
    // origin.
    EXPECT_EQ(image->height, c.height < 0 ? -c.height : c.height);
    EXPECT_EQ(image->dataOrder, VEK_DATA_ORDER_PLANE);
    EXPECT_EQ(image->align, 16);
    EXPECT_NE(image->imageData, nullptr);
    EXPECT_EQ(vekGetErrStatus(), 0);
    tvekDeleteImage(image);
}

// The table decides between grey and colour: a single entry with unequal parts, {10, 20, 30},
// turns an 8-bit file into three channels. 4-bit pixels widen to 8 bits, while 1-bit pixels stay
// 1u.
INSTANTIATE_TEST_SUITE_P(
    BitCounts, ReadFile,
    ::testing::Values(
        FileCase{"8 bits grey", 5, 3, 8, greys(4), VEK_DEPTH_8U, 1, 0, VEK_ORIGIN_BL, "GRAY", "G"},
        FileCase{"negative height is top left", 5, -3, 8, greys(4), VEK_DEPTH_8U, 1, 0,
                 VEK_ORIGIN_TL, "GRAY", "G"},
        FileCase{"8 bits with a colour entry", 5, 3, 8, {{0, 0, 0}, {10, 20, 30}, {9, 9, 9}},
                 VEK_DEPTH_8U, 3, 0, VEK_ORIGIN_BL, "RGB", "BGR"},
        FileCase{"4 bits grey", 7, 2, 4, greys(16), VEK_DEPTH_8U, 1, 0, VEK_ORIGIN_BL, "GRAY",
                 "G"},
        FileCase{"1 bit", 19, 2, 1, {{0, 0, 0}, {255, 255, 255}}, VEK_DEPTH_1U, 1, 0,
                 VEK_ORIGIN_BL, "GRAY", "G"},
        FileCase{"24 bits", 3, 2, 24, {}, VEK_DEPTH_8U, 3, 0, VEK_ORIGIN_BL, "RGB", "BGR"},
        FileCase{"32 bits with alpha", 3, 2, 32, {}, VEK_DEPTH_8U, 4, 4, VEK_ORIGIN_BL, "RGBA",
                 "BGRA"}),
    [](const ::testing::TestParamInfo<FileCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

TEST_F(HeapImageTest, PixelsLandInTheDibsChannelOrder)
{
    std::string path = writeFile("pixels", 2, 2, 24, {});
    VekImage* image = ReadBmpImage(path.c_str());
    unlink(path.c_str());
    ASSERT_NE(image, nullptr);
    // Without further arguments the reader picks pixel order and an alignment of 4.
    EXPECT_EQ(image->dataOrder, VEK_DATA_ORDER_PIXEL);
    EXPECT_EQ(image->align, 4);
    // The bits are the bytes 1, 2, 0, 1, 2, 0 of the DIB block's counting
    // (byte i holds i % 3, the bits start at 40): blue, green, red of the
    // first pixel of the file's first row, which is the first row in memory
    // of a bottom-left image.
    EXPECT_EQ(pixelInt(image, 0, 0, 0), 1);
    // The arguments after the image are channel, row and column, all counted from 0.
    EXPECT_EQ(pixelInt(image, 1, 0, 0), 2);
    EXPECT_EQ(pixelInt(image, 2, 0, 0), 0);
    EXPECT_EQ(pixelInt(image, 0, 0, 1), 1);
    EXPECT_EQ(pixelInt(image, 2, 0, 1), 0);
    tvekDeleteImage(image);
}

TEST_F(HeapImageTest, FilesTheLibraryCannotTakeAreRefused)
{
    // The files are written while this array is initialised, so the writer has to accept headers
    // that the image reader then turns down.
    struct {
        const char* what;
        std::string path;
    } cases[] = {
        {"run-length compression", writeFile("rle", 4, 2, 8, greys(4), BI_RLE8)},
        {"two planes", writeFile("planes", 4, 2, 8, greys(4), BI_RGB, 2)},
        {"no width", writeFile("empty", 0, 2, 8, greys(4))},
        {"no file", "/nonexistent/picture.bmp"},
    };
    for (auto& c : cases) {
        EXPECT_EQ(ReadBmpImageAs(c.path.c_str(), VEK_DATA_ORDER_PIXEL, 4), nullptr) << c.what;
        EXPECT_STRNE(bmpErrorText(), "") << c.what;
        // For the path that doesn't exist, unlink merely fails and changes nothing.
        unlink(c.path.c_str());
    }
}

TEST_F(HeapImageTest, ReadingLeavesAnEarlierLibraryStatus)
{
    std::string path = writeFile("status", 4, 2, 8, greys(4));
    // Set after the file is written and just before the read, so that only the read could disturb
    // it.
    vekSetErrStatus(-5);
    VekImage* image = ReadBmpImage(path.c_str());
    unlink(path.c_str());
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(vekGetErrStatus(), -5);
    // Cleared so that later tests don't start with this status.
    vekSetErrStatus(0);
    tvekDeleteImage(image);
}

/* A grey image is written with a grey table and read back through the
   library's colour-to-grey weighting, (18 B + 183 G + 54 R) >> 8, whose
   weights add up to 255: a table entry v reads back as 255 v >> 8. */
void weighGreys(VekImage* image)
{
    // The product is formed before the shift: 100 becomes 25500 >> 8 = 99, and 255 becomes 65025
    // >> 8 = 254.
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++)
            tvekSetPixelInt(image, 0, y, x, 255 * pixelInt(image, 0, y, x) >> 8);
}

TEST_F(HeapImageTest, WrittenImagesReadBackEqual)
{
    struct {
        const char* definition;
        bool written;
    } cases[] = {{"1u,w=37,h=5,pict=check_3_3", true},
                 {"nc=1,w=9,h=4,pict=smooth", true},
                 {"w=10,h=6,pict=star,tl", true},
                 {"ac=4,w=7,h=3,pict=mono_10_20_30", true},
                 {"16u,nc=1,w=4,h=4", false}};
    std::string path = tempPath("written");
    for (auto& c : cases) {
        VekImage* image = tvekCorrectImage(c.definition);
        ASSERT_NE(image, nullptr) << c.definition;
        EXPECT_EQ(WriteBmpImage(path.c_str(), image), c.written ? 1 : 0) << c.definition;
        if (c.written) {
            // Asking for the original's data order and alignment gives both images the same layout
            // for the comparison.
            VekImage* back = ReadBmpImageAs(path.c_str(), image->dataOrder, image->align);
            ASSERT_NE(back, nullptr) << c.definition << ": " << bmpErrorText();
            EXPECT_EQ(back->origin, image->origin) << c.definition;
            EXPECT_EQ(back->nChannels, image->nChannels) << c.definition;
            // Changes the original in memory to what the reader must have returned. This comes
            // after the file was written, so the file still holds the plain greys; 1u and colour
            // images are compared as they are.
            if (image->nChannels == 1 && image->depth == VEK_DEPTH_8U)
                weighGreys(image);
            EXPECT_EQ(firstDifference(back, image), "") << c.definition;
            tvekDeleteImage(back);
        }
        tvekDeleteImage(image);
        // Runs for the refused 16u image too, in case a file was left, and frees the path for the
        // next round.
        unlink(path.c_str());
    }
}

}  // namespace

}  // namespace common_bmp_image
