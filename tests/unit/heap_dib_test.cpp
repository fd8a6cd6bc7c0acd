// DIB blocks from definitions: the header a definition gives, grey colour
// tables of every length with room for all they hold, BMP files from the
// test-data directory, and the words that are refused.
#include <gtest/gtest.h>

#include <limits.h>
#include <malloc.h>
#include <stdint.h>
#include <string.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "bmpfile.h"
#include "cm_dib.h"
#include "cm_misc.h"
#include "tst.h"

namespace heap_dib_test {

namespace {

struct DibDeleter {
    void operator()(BITMAPINFOHEADER* dib) const { tvekDeleteDib(dib); }
};
// The owner frees the block also when a failed ASSERT leaves the test early, and does not call the
// deleter for a null result.
typedef std::unique_ptr<BITMAPINFOHEADER, DibDeleter> DibPtr;

class Dib : public ::testing::Test {
protected:
    // The refusal tests compare the status and the whole error text, so both have to start empty;
    // otherwise a report from an earlier test could be taken for a new one.
    void SetUp() override
    {
        tstErrMode = 1;
        tstErrStatus = 0;
        tvekClearErrorText();
    }
    void TearDown() override { tvekTempStringsFree(); }
};

// The colour table starts directly behind the header, with four bytes per entry.
const unsigned char* tableOf(const BITMAPINFOHEADER* dib)
{
    return (const unsigned char*)dib + sizeof(BITMAPINFOHEADER);
}

TEST_F(Dib, EmptyDefinitionIsTheTemplate)
{
    DibPtr dib(tvekCreateDib(""));
    ASSERT_TRUE(dib);
    EXPECT_EQ(40u, dib->biSize);
    EXPECT_EQ(100, dib->biWidth);
    EXPECT_EQ(100, dib->biHeight);
    EXPECT_EQ(1, dib->biPlanes);
    EXPECT_EQ(24, dib->biBitCount);
    EXPECT_EQ((uint32_t)BI_RGB, dib->biCompression);
    EXPECT_EQ(0u, dib->biClrUsed);
    // The 1064 bytes are the 40 of the header plus 256 entries of 4, reserved even though this
    // picture has no colour table. A row of 100 pixels at 24 bits is 300 bytes and needs no
    // padding.
    EXPECT_EQ(1064, tvekDibHeaderSize());
    EXPECT_EQ(1064 + 300 * 100, tvekDibSize(dib.get()));
    // The usable size is at least what was requested from malloc, so a block allocated too small
    // for its picture is caught here without writing to it.
    EXPECT_GE(malloc_usable_size(dib.get()), (size_t)tvekDibSize(dib.get()));
}

struct HeaderCase {
    const char* definition;
    int bitCount, width, height;
    uint32_t compression;
};

void PrintTo(const HeaderCase& k, std::ostream* os)
{
    *os << "definition " << k.definition << " bitCount " << k.bitCount << " width "
        << k.width << " height " << k.height << " compression " << k.compression;
}

class DibHeader : public Dib, public ::testing::WithParamInterface<HeaderCase> {};

TEST_P(DibHeader, WordsSetTheFields)
{
    const HeaderCase& c = GetParam();
    DibPtr dib(tvekCreateDib(c.definition));
    ASSERT_TRUE(dib) << c.definition;
    EXPECT_EQ(c.bitCount, dib->biBitCount);
    EXPECT_EQ(c.width, dib->biWidth);
    EXPECT_EQ(c.height, dib->biHeight);
    EXPECT_EQ(c.compression, dib->biCompression);
    EXPECT_EQ(0u, dib->biClrUsed);
}

// The words can be split by commas, colons, semicolons, equal signs, slashes or blanks. When two
// words set the same field the later one wins, as in rle8,bi_rgb. Fields that are not named keep
// the template's 24 bits and 100 by 100 pixels.
INSTANTIATE_TEST_SUITE_P(
    Definitions, DibHeader,
    ::testing::Values(HeaderCase{"bc=8,w=33,h=7", 8, 33, 7, BI_RGB},
                      HeaderCase{"BitCount:4; Width=5 Height/6 rle4", 4, 5, 6, BI_RLE4},
                      HeaderCase{"rle8,bi_rgb", 24, 100, 100, BI_RGB},
                      HeaderCase{"bi_rle8", 24, 100, 100, BI_RLE8},
                      HeaderCase{"bc=16 bitfields", 16, 100, 100, BI_BITFIELDS},
                      HeaderCase{"bi_bitfields,h=-3", 24, 100, -3, BI_BITFIELDS}));

struct GrayCase {
    const char* definition;
    uint32_t entries;
};

void PrintTo(const GrayCase& k, std::ostream* os)
{
    *os << "definition " << k.definition << " entries " << k.entries;
}

class DibGray : public Dib, public ::testing::WithParamInterface<GrayCase> {};

// A table longer than 256 entries gets room for all of them, and the rows
// of the picture still fit behind it.
TEST_P(DibGray, TableOfTwoToTheBitCount)
{
    const GrayCase& c = GetParam();
    DibPtr dib(tvekCreateDib(c.definition));
    ASSERT_TRUE(dib) << c.definition;
    ASSERT_EQ(c.entries, dib->biClrUsed);
    const unsigned char* table = tableOf(dib.get());
    for (uint32_t i = 0; i < c.entries; ++i) {
        // The ramp runs from 0 to 255 over any number of entries. Two entries give 0 and 255,
        // sixteen go up in steps of 17, and entry 512 of 1024 is 512 * 255 / 1023 = 127. The
        // largest product, 65535 * 255, still fits 32 bits.
        unsigned char v = (unsigned char)(i * 255 / (c.entries - 1));
        ASSERT_EQ(v, table[4 * i]) << i;
        ASSERT_EQ(v, table[4 * i + 1]) << i;
        ASSERT_EQ(v, table[4 * i + 2]) << i;
    }
    // Rows are rounded up to whole 32-bit units: 9 pixels of 10 bits are 90 bits, so (90 + 31) /
    // 32 = 3 units or 12 bytes. Widening first keeps the product out of int range trouble.
    int64_t rowBytes = ((int64_t)dib->biWidth * dib->biBitCount + 31) / 32 * 4;
    // A short table still takes the room of 256 entries. With 1024 entries the whole size is 40 +
    // 4096 + 4 * 12 = 4184 bytes.
    int64_t tableBytes = 4 * (int64_t)(c.entries > 256 ? c.entries : 256);
    EXPECT_EQ(40 + tableBytes + rowBytes * dib->biHeight, tvekDibSize(dib.get()));
    EXPECT_GE(malloc_usable_size(dib.get()), (size_t)tvekDibSize(dib.get()));
}

// In gray,bc=10 the word for the table comes before the bit count and must still give 2 to the
// 10th entries, so the table cannot depend on the order of the words.
INSTANTIATE_TEST_SUITE_P(Definitions, DibGray,
                         ::testing::Values(GrayCase{"bc=1,g", 2}, GrayCase{"bc=4 gray", 16},
                                           GrayCase{"bc=8,gray,w=3,h=2", 256},
                                           GrayCase{"gray,bc=10,w=9,h=4", 1024},
                                           GrayCase{"bc=16,g,w=2,h=2", 65536}));

TEST_F(Dib, TopDownPictureGetsRoomForItsRows)
{
    DibPtr dib(tvekCreateDib("bc=8,w=10,h=-20"));
    ASSERT_TRUE(dib);
    // A negative height marks a picture stored from the top down, and its magnitude is the number
    // of rows. Ten bytes per row are padded to 12, so the size is 1064 + 240.
    EXPECT_EQ(1064 + 12 * 20, tvekDibSize(dib.get()));
    EXPECT_GE(malloc_usable_size(dib.get()), (size_t)(1064 + 12 * 20));
}

TEST_F(Dib, NewDibOfOneEntryHoldsBlack)
{
    BITMAPINFOHEADER h;
    memset(&h, 0, sizeof h);
    h.biSize = 40;
    h.biWidth = 2;
    h.biHeight = 2;
    h.biPlanes = 1;
    h.biBitCount = 1;
    // For one entry the ramp's divisor, entries - 1, would be 0, so this length needs its own
    // treatment and its entry is expected to be black.
    h.biClrUsed = 1;
    DibPtr dib(tvekNewDib(&h));
    ASSERT_TRUE(dib);
    EXPECT_EQ(0, tableOf(dib.get())[0]);
}

struct BadCase {
    const char* definition;
    int code;
    const char* text;
};

void PrintTo(const BadCase& k, std::ostream* os)
{
    *os << "definition " << k.definition << " code " << k.code;
}

class DibRefused : public Dib, public ::testing::WithParamInterface<BadCase> {};

// The text is compared in full, so the report must name the function and the offending word and
// hold nothing more.
TEST_P(DibRefused, ReportedOnce)
{
    const BadCase& c = GetParam();
    EXPECT_EQ(nullptr, tvekCreateDib(c.definition));
    EXPECT_EQ(c.code, tstErrStatus);
    EXPECT_STREQ(c.text, tvekGetErrorText());
}

// The codes tell the kinds of refusal apart: -115 for a word, -110 for a file and -105 for a size.
// A bad value is named itself, while a keyword without a value is named in its place. For bc=32
// and 23171 squared, the rows alone take 92684 * 23171 = 2147580964 bytes, just over INT_MAX.
INSTANTIATE_TEST_SUITE_P(
    Definitions, DibRefused,
    ::testing::Values(
        BadCase{"bc=8,depth=3", -115, "tvekCreateDib: Bad lexem in DIB definition: depth."},
        BadCase{"w=0", -115, "tvekCreateDib: Bad lexem in DIB definition: 0."},
        BadCase{"h=x", -115, "tvekCreateDib: Bad lexem in DIB definition: x."},
        BadCase{"width", -115, "tvekCreateDib: Bad lexem in DIB definition: width."},
        // A table of 2 to the power of 32 entries has no count.
        BadCase{"bc=32,g", -115, "tvekCreateDib: Bad lexem in DIB definition: g."},
        BadCase{"file=picture.txt", -110,
                "tvekCreateDib: Bad DIB file name in test DIB definition."},
        // The header's 16-bit field cannot hold them.
        BadCase{"bc=-1", -115, "tvekCreateDib: Bad lexem in DIB definition: -1."},
        BadCase{"bc=65536", -115, "tvekCreateDib: Bad lexem in DIB definition: 65536."},
        // Blocks past what an int counts, the first past 64 bits as well.
        BadCase{"bc=24,w=2147483647,h=2147483647", -105,
                "tvekCreateDib: DIB definition bc=24,w=2147483647,h=2147483647 is refused:"
                " its DIB is larger than an int can count."},
        BadCase{"bc=32,w=23171,h=-23171", -105,
                "tvekCreateDib: DIB definition bc=32,w=23171,h=-23171 is refused:"
                " its DIB is larger than an int can count."},
        BadCase{"bc=65535,w=2147483647,h=1", -105,
                "tvekCreateDib: DIB definition bc=65535,w=2147483647,h=1 is refused:"
                " its DIB is larger than an int can count."}));

/* The largest block an int counts is still made; one row more is not. */
TEST_F(Dib, BlockAtTheIntLimit)
{
    BITMAPINFOHEADER h;
    memset(&h, 0, sizeof h);
    h.biSize = 40;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biWidth = 4;
    // Four pixels of 8 bits make a row of 4 bytes without padding. The division drops a remainder
    // of 3, so the size is INT_MAX - 3, and one more row would pass the limit by 1. Asking for the
    // size needs just the header, so no such block is allocated here.
    h.biHeight = (INT_MAX - 1064) / 4;
    EXPECT_EQ(INT_MAX - 3, tvekDibSize(&h));
    h.biHeight += 1;
    EXPECT_EQ(nullptr, tvekNewDib(&h));
    EXPECT_EQ(-105, tstErrStatus);
    // INT_MIN has no positive counterpart in an int, and these rows together exceed 64 bits. The
    // size must come back as -1 and not as a wrapped number.
    h.biWidth = INT_MAX;
    h.biHeight = INT_MIN;
    h.biBitCount = 65535;
    EXPECT_EQ(-1, tvekDibSize(&h));
}

class DibFile : public Dib {
protected:
    void SetUp() override
    {
        Dib::SetUp();
        // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
        // array and not a string literal.
        char pattern[] = "/tmp/heap_dib_XXXXXX";
        ASSERT_TRUE(mkdtemp(pattern));
        dir = pattern;
        // The old directory is kept in a string of its own, so setting the new one cannot change
        // it. File names are appended to the directory as it is, hence the slash at the end.
        saved = tvekGetTestDataDir();
        tvekSetTestDataDir((dir + "/").c_str());
    }
    void TearDown() override
    {
        tvekSetTestDataDir(saved.c_str());
        // rmdir removes only an empty directory, so the file has to go first. In the test that
        // writes no file the unlink simply fails.
        unlink((dir + "/Small.bmp").c_str());
        rmdir(dir.c_str());
        Dib::TearDown();
    }
    std::string dir, saved;
};

TEST_F(DibFile, ReadFromTheTestDataDirectoryWithItsCase)
{
    DibPtr made(tvekCreateDib("bc=8,g,w=3,h=2"));
    ASSERT_TRUE(made);
    // The pixels lie behind the header and 256 table entries. Two rows of 3 pixels, each padded to
    // 4 bytes, make the 8 bytes that are filled here and compared after reading.
    unsigned char* bits = (unsigned char*)made.get() + 40 + 4 * 256;
    for (int i = 0; i < 8; ++i) bits[i] = (unsigned char)(10 * i);
    ASSERT_EQ(1, writeBmpFile(made.get(), (dir + "/Small.bmp").c_str()));

    // The file decides the format: bc=1 after its name is expected to have no effect on the 8 bits
    // read. The capital in the name must survive, since file names on Linux differ by case.
    DibPtr read(tvekCreateDib("file = Small.bmp, bc=1"));
    ASSERT_TRUE(read);
    EXPECT_EQ(8, read->biBitCount);
    EXPECT_EQ(3, read->biWidth);
    EXPECT_EQ(2, read->biHeight);
    EXPECT_EQ(0, memcmp(bits, (unsigned char*)read.get() + 40 + 4 * 256, 8));
}

TEST_F(DibFile, MissingFileNamesThePath)
{
    EXPECT_EQ(nullptr, tvekCreateDib("file=none.bmp"));
    // A file that cannot be loaded has the same code as a bad file name, so the text has to tell
    // them apart by giving the full path.
    EXPECT_EQ(-110, tstErrStatus);
    EXPECT_EQ("tvekCreateDib: Error load Image from file " + dir + "/none.bmp .",
              std::string(tvekGetErrorText()));
}

TEST_F(Dib, ImageToDib)
{
    VekImage* gray = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "GRAY", "GRAY",
                                          VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_BL, 4, 5, 3, nullptr,
                                          nullptr, nullptr, nullptr);
    ASSERT_TRUE(gray);
    vekAllocateImage(gray, 1, 200);
    DibPtr dib(tvekImageToDib(gray));
    ASSERT_TRUE(dib);
    EXPECT_EQ(8, dib->biBitCount);
    EXPECT_EQ(256u, dib->biClrUsed);
    // The image was filled with 200, so this first byte behind the 256-entry grey table shows that
    // the pixels were copied to the right place.
    EXPECT_EQ(200, ((unsigned char*)dib.get())[40 + 4 * 256]);
    vekDeallocate(gray, VEK_IMAGE_ALL);

    VekImage* two = vekCreateImageHeader(2, 0, VEK_DEPTH_8U, "GRAY", "GRAY",
                                         VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_BL, 4, 5, 3, nullptr,
                                         nullptr, nullptr, nullptr);
    ASSERT_TRUE(two);
    // Two channels have no DIB form here, so the result is null with a report. The image still
    // belongs to the test, which frees it afterwards.
    EXPECT_EQ(nullptr, tvekImageToDib(two));
    EXPECT_EQ(-105, tstErrStatus);
    EXPECT_STREQ("tvekImageToDib: image->nChannels is bad", tvekGetErrorText());
    vekDeallocate(two, VEK_IMAGE_ALL);
}

// The match needs the dot and lower case, but not the end of the name: x.bmp.old counts, while
// a.BMP and abmp do not.
TEST(DibName, BmpAnywhereInTheName)
{
    EXPECT_EQ(1, tvekIsBmpName("a.bmp"));
    EXPECT_EQ(1, tvekIsBmpName("x.bmp.old"));
    EXPECT_EQ(0, tvekIsBmpName("a.BMP"));
    EXPECT_EQ(0, tvekIsBmpName("abmp"));
}

}  // namespace

}  // namespace heap_dib_test
