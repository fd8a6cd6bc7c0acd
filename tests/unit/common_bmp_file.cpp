// BMP picture files: the sizes written for each bit count, the round trip,
// and files whose headers lie about their sizes.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "bmpfile.h"

namespace common_bmp_file {

namespace {

// Builds bitmap blocks in memory, writes them out with writeBmpFile and checks the bytes on disk,
// then feeds damaged files to readBmpFile and bmpReadSplit and expects a refusal with a reason.
// The writing tests start from makeDib; the damaged files start from soundFile, where a single
// field is overwritten or the end is cut off. The files live in the test's temporary directory
// under names carrying the process id, so parallel runs don't collide, and the tests remove them
// themselves.
std::string tempPath(const char* stem)
{
    return std::string(::testing::TempDir()) + stem + "_" + std::to_string(getpid()) + ".bmp";
}

/* A DIB block: header, table of `entries` entries and the rows (bytes
   numbered so that a round trip shows any byte out of place). */
std::vector<unsigned char> makeDib(int width, int height, int bits, int compression,
                                   unsigned clrUsed, size_t entries, size_t bitsBytes)
{
    // Four bytes per entry serve colour tables and the three bit-field masks alike.
    std::vector<unsigned char> dib(40 + 4 * entries + bitsBytes);
    // As 7 is odd, i * 7 taken modulo 256 repeats only after 256 bytes, so a shift by less than
    // that changes what is read back.
    for (size_t i = 40; i < dib.size(); i++) dib[i] = (unsigned char)(i * 7);
    // Fields not set below stay zero, the image size among them, so the row bytes have to be
    // worked out from width, height and bit count.
    BITMAPINFOHEADER ih = {};
    ih.biSize = 40;
    ih.biWidth = width;
    ih.biHeight = height;
    ih.biPlanes = 1;
    ih.biBitCount = (uint16_t)bits;
    ih.biCompression = (uint32_t)compression;
    // Kept apart from the number of entries really present: a header may say 0 and still be
    // followed by the full default table.
    ih.biClrUsed = clrUsed;
    memcpy(dib.data(), &ih, sizeof(ih));
    return dib;
}

std::vector<unsigned char> slurp(const std::string& path)
{
    std::vector<unsigned char> bytes;
    FILE* f = fopen(path.c_str(), "rb");
    // An unreadable file comes back as an empty vector, which the caller's size check then
    // reports.
    if (!f) return bytes;
    // An int, because a char could not tell the byte 0xFF from EOF.
    int c;
    while ((c = fgetc(f)) != EOF) bytes.push_back((unsigned char)c);
    fclose(f);
    return bytes;
}

void spit(const std::string& path, const std::vector<unsigned char>& bytes)
{
    FILE* f = fopen(path.c_str(), "wb");
    // A failed ASSERT leaves only this helper; the calling test carries on.
    ASSERT_NE(f, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

uint32_t le32(const std::vector<unsigned char>& b, size_t at)
{
    // The top byte is widened to unsigned before the shift, since 0x80 or more shifted by 24 would
    // not fit a signed int.
    return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | (uint32_t)b[at + 3] << 24;
}

// Stores the low byte first, the counterpart of le32. The four bytes from `at` on must exist
// already; nothing is appended.
void put32(std::vector<unsigned char>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; i++) b[at + i] = (unsigned char)(v >> (8 * i));
}

// ---- Sizes written ---------------------------------------------------------

struct SizeCase {
    const char* what;
    int width, height, bits, compression;
    // 0 stands for the default table of the bit count: 256 entries for 8 bits, 16 for 4 bits, 2
    // for 1 bit.
    unsigned clrUsed;
    size_t entries, bitsBytes;   // what the block holds
    // offBits is 14 + 40 + 4 x entries, and fileSize adds bitsBytes. With 16 entries and 8 bytes
    // of rows that makes 118 and 126.
    uint32_t offBits, fileSize;
};

void PrintTo(const SizeCase& k, std::ostream* os)
{
    *os << k.what << " width " << k.width << " height " << k.height << " bits " << k.bits
        << " compression " << k.compression << " clrUsed " << k.clrUsed << " entries "
        << k.entries << " bitsBytes " << k.bitsBytes << " offBits " << k.offBits
        << " fileSize " << k.fileSize;
}

class WrittenSizes : public ::testing::TestWithParam<SizeCase> {};

TEST_P(WrittenSizes, FileHeaderAndLengthFollowTheInfoHeader)
{
    const SizeCase& c = GetParam();
    std::vector<unsigned char> dib =
        makeDib(c.width, c.height, c.bits, c.compression, c.clrUsed, c.entries, c.bitsBytes);
    std::string path = tempPath("sizes");
    ASSERT_EQ(writeBmpFile((const BITMAPINFOHEADER*)dib.data(), path.c_str()), 1);
    std::vector<unsigned char> file = slurp(path);
    // Removed before the first check, so a failing case leaves no file behind.
    unlink(path.c_str());
    // An ASSERT, because the checks below index into these bytes and would run past a shorter
    // file.
    ASSERT_EQ(file.size(), c.fileSize);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(le32(file, 2), c.fileSize);
    EXPECT_EQ(le32(file, 6), 0u);   // both reserved words
    EXPECT_EQ(le32(file, 10), c.offBits);
    // After the 14-byte file header the block must follow byte for byte: header, table and rows.
    EXPECT_EQ(0, memcmp(file.data() + 14, dib.data(), c.fileSize - 14));
}

// Rows are padded to multiples of four bytes. 33 pixels of 1 bit need 5 bytes and take 8, so three
// rows make 24; 9 pixels of 4 bits also take 8, so two rows make 16.
INSTANTIATE_TEST_SUITE_P(
    BitCounts, WrittenSizes,
    ::testing::Values(
        SizeCase{"24 bits, rows of 12 bytes", 3, 2, 24, BI_RGB, 0, 0, 24, 54, 78},
        SizeCase{"8 bits, 256 default entries", 3, 2, 8, BI_RGB, 0, 256, 8, 1078, 1086},
        SizeCase{"8 bits, 16 entries used", 3, 2, 8, BI_RGB, 16, 16, 8, 118, 126},
        SizeCase{"4 bits, 16 default entries", 9, 2, 4, BI_RGB, 0, 16, 16, 118, 134},
        SizeCase{"1 bit, 2 default entries", 33, 3, 1, BI_RGB, 0, 2, 24, 62, 86},
        SizeCase{"16-bit bit fields, three masks", 3, 2, 16, BI_BITFIELDS, 0, 3, 16, 66, 82},
        SizeCase{"32 bits, no table", 3, 2, 32, BI_RGB, 0, 0, 24, 54, 78},
        SizeCase{"negative height sized like positive", 3, -2, 24, BI_RGB, 0, 0, 24, 54, 78}),
    [](const ::testing::TestParamInfo<SizeCase>& info) {
        // Test names may hold only letters, digits and underscores, and two descriptions must not
        // become equal once the other characters are replaced.
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

TEST(BmpFile, ReadsBackTheBytesItWrote)
{
    // A top-down picture with a short table: 40 + 7 x 4 + 3 rows of 8 bytes, 92 bytes in all.
    std::vector<unsigned char> dib = makeDib(5, -3, 8, BI_RGB, 7, 7, 24);
    std::string path = tempPath("roundtrip");
    ASSERT_EQ(writeBmpFile((const BITMAPINFOHEADER*)dib.data(), path.c_str()), 1);
    BITMAPINFOHEADER* back = readBmpFile(path.c_str());
    unlink(path.c_str());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(0, memcmp(back, dib.data(), dib.size()));
    // The reader hands over one malloc'ed block holding header, table and rows, which the caller
    // frees.
    free(back);
}

TEST(BmpFile, WriterRefusesOtherInfoHeadersAndLeavesAnEmptyFile)
{
    std::vector<unsigned char> dib = makeDib(3, 2, 24, BI_RGB, 0, 0, 24);
    // Offset 0 of the block is biSize, so the header now claims 108 bytes instead of 40.
    put32(dib, 0, 108);
    std::string path = tempPath("v4");
    EXPECT_EQ(writeBmpFile((const BITMAPINFOHEADER*)dib.data(), path.c_str()), 0);
    // The refusal comes after the file was created: it must exist and have length 0.
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    fseek(f, 0, SEEK_END);
    EXPECT_EQ(ftell(f), 0);
    fclose(f);
    unlink(path.c_str());
    EXPECT_EQ(writeBmpFile(nullptr, path.c_str()), 0);
    EXPECT_EQ(writeBmpFile((const BITMAPINFOHEADER*)dib.data(), nullptr), 0);
}

TEST(BmpFile, AFullDiskIsNoSuccess)
{
    std::vector<unsigned char> dib = makeDib(64, 64, 24, BI_RGB, 0, 0, 64 * 64 * 3);
    // On Linux, writes to /dev/full fail with "no space left". Buffered output may show such an
    // error only when it is flushed or closed, so the result has to take that into account.
    EXPECT_EQ(writeBmpFile((const BITMAPINFOHEADER*)dib.data(), "/dev/full"), 0);
    EXPECT_STRNE(bmpErrorText(), "");
}

// ---- Files that are no BMP, or whose headers lie ---------------------------

struct LieCase {
    const char* what;
    size_t at;          // byte of the file to change; SIZE_MAX: cut the file
    uint32_t value;     // new 32-bit value, or the file's new length
    bool dibRead;       // readBmpFile still succeeds (it ignores the field)
};

void PrintTo(const LieCase& k, std::ostream* os)
{
    *os << k.what << " at " << k.at << " value " << k.value << " dibRead " << k.dibRead;
}

class LyingHeader : public ::testing::TestWithParam<LieCase> {};

/* A sound 8-bit file of 4 x 3 pixels with a 4-entry table: 14 + 40 + 16 + 12
   bytes, bits at offset 70. */
std::vector<unsigned char> soundFile()
{
    std::vector<unsigned char> dib = makeDib(4, 3, 8, BI_RGB, 4, 4, 12);
    std::vector<unsigned char> file(14 + dib.size());
    file[0] = 'B';
    file[1] = 'M';
    // 14 + 40 + 16 + 12 = 82 bytes, the length the cut cases shorten.
    put32(file, 2, (uint32_t)file.size());
    put32(file, 10, 70);
    std::copy(dib.begin(), dib.end(), file.begin() + 14);
    return file;
}

TEST_P(LyingHeader, ReadersRefuseWithAReason)
{
    const LieCase& c = GetParam();
    std::vector<unsigned char> file = soundFile();
    // Tested first, as SIZE_MAX is no position in the file. The two letters are changed singly,
    // because a 32-bit write there would also hit the file size.
    if (c.at == SIZE_MAX)
        file.resize(c.value);
    else if (c.at < 2)
        file[c.at] = (unsigned char)c.value;
    else
        put32(file, c.at, c.value);
    std::string path = tempPath("lie");
    spit(path, file);

    BITMAPINFOHEADER* dib = readBmpFile(path.c_str());
    EXPECT_EQ(dib != nullptr, c.dibRead);
    if (!c.dibRead) {
        EXPECT_STRNE(bmpErrorText(), "");
    }
    free(dib);

    BmpSplit split;
    // Unlike readBmpFile, this reader depends on the bits offset, so it has to refuse the two
    // offset cases as well.
    EXPECT_EQ(bmpReadSplit(path.c_str(), &split), 0);
    EXPECT_STRNE(bmpErrorText(), "");
    // split was not initialised, so null pointers here show that the failing call set them itself.
    EXPECT_EQ(split.header, nullptr);
    EXPECT_EQ(split.bits, nullptr);
    unlink(path.c_str());
}

// Offsets count from the start of the file, so 14 is biSize and 46 is biClrUsed. The write at 26
// covers two 16-bit fields: 0xFFFF0001 keeps one plane and makes the bit count 0xFFFF. An entry
// count of 200 asks for 800 table bytes in a file of 82.
INSTANTIATE_TEST_SUITE_P(
    Fields, LyingHeader,
    ::testing::Values(
        LieCase{"other letters", 0, 'X', false},
        LieCase{"info header of 108 bytes", 14, 108, false},
        LieCase{"info header of 124 bytes", 14, 124, false},
        LieCase{"negative width", 18, (uint32_t)-5, false},
        LieCase{"huge width", 18, 0x7FFFFFFF, false},
        LieCase{"huge height", 22, 0x7FFFFFFF, false},
        LieCase{"most negative height", 22, 0x80000000u, false},
        LieCase{"huge bit count", 26, 0xFFFF0001u, false},
        LieCase{"huge image size", 34, 0xFFFFFFFF, false},
        LieCase{"image size smaller than the rows", 34, 1, false},
        LieCase{"huge colour table", 46, 0xFFFFFFFF, false},
        LieCase{"colour table past the end", 46, 200, false},
        LieCase{"bits offset past the end", 10, 0xFFFFFFF0u, true},
        LieCase{"bits offset inside the table", 10, 60, true},
        LieCase{"cut inside the bits", SIZE_MAX, 80, false},
        LieCase{"cut inside the info header", SIZE_MAX, 30, false},
        LieCase{"cut inside the file header", SIZE_MAX, 9, false}),
    [](const ::testing::TestParamInfo<LieCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!isalnum((unsigned char)ch)) ch = '_';
        return name;
    });

TEST(BmpFile, SoundFileReadsBothWays)
{
    std::vector<unsigned char> file = soundFile();
    std::string path = tempPath("sound");
    spit(path, file);
    BITMAPINFOHEADER* dib = readBmpFile(path.c_str());
    ASSERT_NE(dib, nullptr);
    EXPECT_EQ(0, memcmp(dib, file.data() + 14, file.size() - 14));
    free(dib);
    BmpSplit split;
    ASSERT_EQ(bmpReadSplit(path.c_str(), &split), 1);
    // 40 bytes of header and 4 entries of 4 bytes; the 14-byte file header is not counted.
    EXPECT_EQ(split.headerBytes, 56u);
    EXPECT_EQ(split.pixelBytes, 12u);
    EXPECT_EQ(0, memcmp(split.bits, file.data() + 70, 12));
    bmpFreeSplit(&split);
    unlink(path.c_str());
    EXPECT_EQ(readBmpFile("/nonexistent/picture.bmp"), nullptr);
    EXPECT_STRNE(bmpErrorText(), "");
}

}  // namespace

}  // namespace common_bmp_file
