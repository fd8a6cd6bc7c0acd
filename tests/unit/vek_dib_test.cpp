// Pixels between device-independent bitmaps and images: every bit count
// into the image layouts, the split form against the packed one, the way
// back, the refused headers and images, the median-cut table, and images
// laid over a DIB's own pixels, the popularity table, where a packed DIB's
// pixels begin, and run-length coding against streams written by hand.
#include "vek_testimg.h"

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

namespace vek_dib_test {

namespace {

using namespace testimg;

class Dib : public VekTest {};

std::string reported;   // the context of the last report

int recordContext(int status, const char*, const char* context, const char*, int)
{
    reported = context ? context : "";
    return status;
}

// A packed DIB of the bit count with a colour table of `entries` entries.
struct PackedDib {
    std::vector<uint32_t> words;   // keeps the block aligned for the header

    PackedDib(int bits, int width, int height, int entries, uint32_t compression = VEK_BI_RGB)
    {
        rowBytes = ((bits * width + 31) / 32) * 4;
        int rows = height < 0 ? -height : height;
        words.assign((40 + 4 * entries + rowBytes * rows) / 4 + 1, 0);
        BITMAPINFOHEADER* h = header();
        h->biSize = 40;
        h->biWidth = width;
        h->biHeight = height;
        h->biPlanes = 1;
        h->biBitCount = (uint16_t)bits;
        h->biCompression = compression;
        h->biSizeImage = rowBytes * rows;
        h->biClrUsed = entries;
        this->entries = entries;
    }
    BITMAPINFOHEADER* header() { return (BITMAPINFOHEADER*)words.data(); }
    uint8_t* table() { return (uint8_t*)words.data() + 40; }
    uint8_t* row(int stored) { return table() + 4 * entries + stored * rowBytes; }
    void entry(int i, int b, int g, int r)
    {
        table()[4 * i] = (uint8_t)b, table()[4 * i + 1] = (uint8_t)g, table()[4 * i + 2] = (uint8_t)r;
    }

    int rowBytes, entries;
};

// A 3 x 2 DIB with a positive height: stored row 1 is the picture's top row.
TEST_F(Dib, TwentyFourBitsIntoEveryChannelSequence)
{
    PackedDib dib(24, 3, 2, 0);
    uint8_t* top = dib.row(1);
    top[0] = 10, top[1] = 20, top[2] = 30;        // pixel (0, top): B G R
    struct { int nChannels, depth, origin; const char* seq; double c0, c1, c2; } cases[] = {
        {3, U8, TL, "RGB", 30, 20, 10},
        {3, U8, BL, "BGR", 10, 20, 30},
        {3, U16, TL, "BGR", 10 << 8, 20 << 8, 30 << 8},
        {1, U8, TL, "GRAY", 21, 0, 0},            // (18*10 + 183*20 + 54*30) >> 8
        {1, U1, TL, "GRAY", 0, 0, 0},
    };
    for (const auto& k : cases) {
        VekImage* img = image(k.nChannels, 0, k.depth, P, k.origin, 4, 3, 2, k.seq);
        vekConvertFromDIB(dib.header(), img);
        EXPECT_EQ(0, vekGetErrStatus());
        int y = k.origin == BL ? 1 : 0;
        EXPECT_EQ(k.c0, get(img, 0, y, 0)) << k.seq;
        if (k.nChannels == 3) {
            EXPECT_EQ(k.c1, get(img, 0, y, 1));
            EXPECT_EQ(k.c2, get(img, 0, y, 2));
        }
        release({img});
    }
}

// Indexed pixels take their table entries.  Grey is (18 B + 183 G + 54 R) >> 8,
// so white reads as 254; 1u keeps values of 128 and more.
TEST_F(Dib, IndexedBitCountsTakeTheTable)
{
    for (int bits : {1, 4, 8}) {
        PackedDib dib(bits, 5, -1, 2);           // top-down, one row
        dib.entry(0, 0, 0, 0);
        dib.entry(1, 255, 255, 255);
        uint8_t* row = dib.row(0);
        if (bits == 1) row[0] = 0x50;            // pixels 1 and 3
        if (bits == 4) row[0] = 0x01, row[1] = 0x01;
        if (bits == 8) row[1] = 1, row[3] = 1;
        VekImage* grey = image(1, 0, U8, P, TL, 4, 5, 1, "GRAY");
        VekImage* bit = image(1, 0, U1, P, TL, 4, 5, 1, "G");
        vekConvertFromDIB(dib.header(), grey);
        vekConvertFromDIB(dib.header(), bit);
        EXPECT_EQ(0, vekGetErrStatus());
        for (int x = 0; x < 5; x++) {
            bool white = x == 1 || x == 3;
            EXPECT_EQ(white ? 254 : 0, get(grey, x, 0)) << bits << " bits, x " << x;
            EXPECT_EQ(white ? 1 : 0, get(bit, x, 0));
        }
        release({grey, bit});
    }
}

// Indices (7 x + 3) mod n, one pixel each: every index of a table of n.
std::vector<int> everyIndex(int n)
{
    std::vector<int> v;
    for (int x = 0; x < n; x++) v.push_back((7 * x + 3) % n);
    return v;
}

// The pair a, b alternating over `width` pixels.
std::vector<int> alternating(int a, int b, int width)
{
    std::vector<int> v;
    for (int x = 0; x < width; x++) v.push_back(x & 1 ? b : a);
    return v;
}

// How long the table of an indexed DIB is, through both readers (neither
// table is grey, so vekTranslateDIB copies).  biClrUsed 0 gives the full
// table of the bit count; a shorter biClrUsed ends it, and an index past
// its end reads black though bytes lie behind the table: the packed DIB's
// own pixels, none of them 0, where an entry 20 (or 9) would be.
TEST_F(Dib, IndexedTableLengthAndIndicesPastIt)
{
    struct Row {
        const char* what;
        int bits, clrUsed;
        std::vector<int> indices;   // one row of pixels
    } rows[] = {
        {"8 bits, biClrUsed 0", 8, 0, everyIndex(256)},
        {"4 bits, biClrUsed 0", 4, 0, everyIndex(16)},
        {"8 bits, 16 entries", 8, 16, alternating(15, 20, 24)},
        {"4 bits, 4 entries", 4, 4, alternating(3, 9, 48)},
    };
    for (const Row& k : rows) {
        const int held = k.clrUsed ? k.clrUsed : 1 << k.bits;
        const int width = (int)k.indices.size();
        PackedDib dib(k.bits, width, 1, held);
        dib.header()->biClrUsed = (uint32_t)k.clrUsed;
        for (int i = 0; i < held; i++) dib.entry(i, i, 255 - i, (3 * i + 1) & 255);
        for (int x = 0; x < width; x++) {
            int i = k.indices[x];
            if (k.bits == 8) dib.row(0)[x] = (uint8_t)i;
            else dib.row(0)[x / 2] |= (uint8_t)(x & 1 ? i : i << 4);
        }

        VekImage* read = image(3, 0, U8, P, TL, 4, width, 1, "BGR");
        vekConvertFromDIB(dib.header(), read);
        EXPECT_EQ(0, vekGetErrStatus()) << k.what;
        int clone = 0;
        VekImage* copy = vekTranslateDIB(dib.header(), &clone);
        ASSERT_NE(nullptr, copy) << k.what;
        EXPECT_EQ(1, clone) << k.what;
        EXPECT_EQ(3, copy->nChannels) << k.what;
        // The first pixel whose blue, green, red are not its entry's (black
        // past the table), or "".
        auto firstWrong = [&](const VekImage* img) {
            for (int x = 0; x < width; x++) {
                int i = k.indices[x];
                int want[3] = {0, 0, 0};
                if (i < held) want[0] = i, want[1] = 255 - i, want[2] = (3 * i + 1) & 255;
                int got[3] = {(int)get(img, x, 0, 0), (int)get(img, x, 0, 1), (int)get(img, x, 0, 2)};
                if (got[0] != want[0] || got[1] != want[1] || got[2] != want[2])
                    return "x " + std::to_string(x) + ", index " + std::to_string(i) + ": "
                           + std::to_string(got[0]) + " " + std::to_string(got[1]) + " "
                           + std::to_string(got[2]) + ", not " + std::to_string(want[0]) + " "
                           + std::to_string(want[1]) + " " + std::to_string(want[2]);
            }
            return std::string();
        };
        EXPECT_EQ("", firstWrong(read)) << k.what << ", vekConvertFromDIB";
        EXPECT_EQ("", firstWrong(copy)) << k.what << ", vekTranslateDIB";
        vekDeallocate(copy, VEK_IMAGE_ALL);
        release({read});
    }
}

// An indexed DIB's table ends at the bit count's reach, however many entries
// biClrUsed claims (its pixels still begin behind all of them): an 8-bit DIB
// whose first 256 entries are the grey levels is an image of grey levels and
// is shared; a 4-bit DIB is written with the nearest of its first 16 entries.
// Its entries 16 to 19 are exactly the image's colours, and the nibble keeps
// only 4 bits, so one of them would come out as an index 0 to 3.
TEST_F(Dib, IndexedTableEndsAtTheBitCountsReach)
{
    PackedDib grey(8, 5, 2, 300);
    for (int i = 0; i < 256; i++) grey.entry(i, i, i, i);
    for (int i = 256; i < 300; i++) grey.entry(i, 10, 20, 30);
    int clone = 7;
    VekImage* shared = vekTranslateDIB(grey.header(), &clone);
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(0, clone);
    EXPECT_EQ(1, shared->nChannels);
    EXPECT_EQ((char*)grey.row(0), shared->imageData);
    vekDeallocate(shared, VEK_IMAGE_ALL);

    const int levels[4] = {40, 100, 200, 250};
    const int nearest[4] = {2, 6, 12, 15};   // of the grey levels 17 * i
    PackedDib four(4, 4, 1, 20);
    for (int i = 0; i < 16; i++) four.entry(i, 17 * i, 17 * i, 17 * i);
    for (int k = 0; k < 4; k++) four.entry(16 + k, levels[k], levels[k], levels[k]);
    VekImage* img = image(3, 0, U8, P, TL, 4, 4, 1, "BGR");
    for (int x = 0; x < 4; x++)
        for (int c = 0; c < 3; c++) put(img, x, 0, c, levels[x]);
    vekConvertToDIB(img, four.header(), VEK_DITHER_NONE, VEK_PALCONV_NONE);
    EXPECT_EQ(0, vekGetErrStatus());
    for (int x = 0; x < 4; x++) {
        int index = x & 1 ? four.row(0)[x / 2] & 15 : four.row(0)[x / 2] >> 4;
        EXPECT_EQ(nearest[x], index) << "level " << levels[x];
    }
    release({img});
}

// A DIB whose pixels an int cannot count is refused, and so is one whose
// copy, at 3 bytes a pixel, an int cannot count; neither reads a pixel.
// One whose pixels are more bytes than a pointer difference counts (past
// 2^63 - 1) is refused as a header no call can take.
TEST_F(Dib, TranslatePastWhatAnIntCountsIsRefused)
{
    struct {
        const char* what;
        int bits, width, height;
        const char* text;
    } rows[] = {
        // Rows of near 2^33 bytes times 2^31 rows passed 64 bits.
        {"32 bits, INT_MAX square", 32, 2147483647, 2147483647,
         "the DIB's pixels are more bytes than memory addresses"},
        // 2^63 + 2^32 - 4 bytes, and 2^63 - 2^32.
        {"32 bits, 2^30 + 1 by INT_MAX", 32, (1 << 30) + 1, 2147483647,
         "the DIB's pixels are more bytes than memory addresses"},
        {"32 bits, 2^30 by INT_MAX", 32, 1 << 30, 2147483647, "the DIB is larger than 2 GB"},
        {"1 bit, copied at 3 bytes a pixel", 1, 1 << 16, 1 << 14, "the image is larger than 2 GB"},
    };
    for (const auto& k : rows) {
        PackedDib dib(k.bits, 1, 1, k.bits == 1 ? 2 : 0);
        if (k.bits == 1) dib.entry(0, 1, 2, 3);   // not black and white: copied
        dib.header()->biWidth = k.width;
        dib.header()->biHeight = k.height;
        reported.clear();
        vekRedirectError(recordContext);
        int clone = 7;
        VekImage* img = vekTranslateDIB(dib.header(), &clone);
        EXPECT_EQ(nullptr, img) << k.what << ": widthStep " << (img ? img->widthStep : 0);
        EXPECT_EQ(-5, vekGetErrStatus()) << k.what;
        EXPECT_EQ(k.text, reported) << k.what;
        vekDeallocate(img, VEK_IMAGE_HEADER);
        vekRedirectError(vekNulDevReport);
        vekSetErrStatus(0);
    }
}

TEST_F(Dib, BitFieldsAndTheirAlpha)
{
    PackedDib dib(16, 1, 1, 0);
    uint8_t* p = dib.row(0);
    uint16_t w = (uint16_t)(31 << 10 | 1 << 5 | 2);   // 5-5-5: red 31, green 1, blue 2
    p[0] = (uint8_t)w, p[1] = (uint8_t)(w >> 8);
    VekImage* img = image(3, 0, U8, P, TL, 4, 1, 1, "RGB");
    vekConvertFromDIB(dib.header(), img);
    EXPECT_EQ(248, get(img, 0, 0, 0));
    EXPECT_EQ(8, get(img, 0, 0, 1));
    EXPECT_EQ(16, get(img, 0, 0, 2));

    PackedDib wide(32, 1, 1, 0);
    uint8_t* q = wide.row(0);
    q[0] = 1, q[1] = 2, q[2] = 3, q[3] = 200;        // B G R and the alpha field
    VekImage* rgba = image(4, 4, U8, P, TL, 4, 1, 1, "BGRA");
    vekConvertFromDIB(wide.header(), rgba);
    EXPECT_EQ(1, get(rgba, 0, 0, 0));
    EXPECT_EQ(3, get(rgba, 0, 0, 2));
    EXPECT_EQ(200, get(rgba, 0, 0, 3));
    EXPECT_EQ(0, vekGetErrStatus());
    release({img, rgba});
}

// 32-bit BI_BITFIELDS: the alpha field is every bit above the highest
// colour field, so masks of 10-10-10 bits leave a 2-bit alpha field and
// masks of 11-11-10 bits that fill the word leave none.  vekTranslateDIB
// copies into "BGRA" or "BGR"; a 4-channel image takes the alpha field, or
// 0 without one.  Colour fields wider than 8 bits give their top 8 bits.
TEST_F(Dib, ThirtyTwoBitFieldsAlphaIsAboveTheColours)
{
    struct Row {
        const char* what;
        uint32_t masks[3];   // red, green, blue
        uint32_t word;
        int b, g, r, alpha, translatedChannels;
    } rows[] = {
        {"10-10-10", {0x3FF00000, 0x000FFC00, 0x000003FF},
         2u << 30 | 0x2D1u << 20 | 0x163u << 10 | 0x3A5u, 0xE9, 0x58, 0xB4, 0x80, 4},
        {"11-11-10", {0xFFE00000, 0x001FFC00, 0x000003FF},
         0x5A3u << 21 | 0x2C7u << 10 | 0x3A5u, 0xE9, 0x58, 0xB4, 0, 3},
    };
    for (const Row& k : rows) {
        PackedDib dib(32, 1, 1, 3, VEK_BI_BITFIELDS);
        dib.header()->biClrUsed = 0;   // the masks alone lie before the pixels
        std::memcpy(dib.table(), k.masks, 12);
        std::memcpy(dib.row(0), &k.word, 4);

        VekImage* rgba = image(4, 4, U8, P, TL, 4, 1, 1, "BGRA");
        vekSet(rgba, 7);
        vekConvertFromDIB(dib.header(), rgba);
        EXPECT_EQ(0, vekGetErrStatus()) << k.what;
        const int want[4] = {k.b, k.g, k.r, k.alpha};
        for (int c = 0; c < 4; c++) EXPECT_EQ(want[c], get(rgba, 0, 0, c)) << k.what << ", channel " << c;

        int clone = 0;
        VekImage* copy = vekTranslateDIB(dib.header(), &clone);
        ASSERT_NE(nullptr, copy) << k.what;
        EXPECT_EQ(1, clone) << k.what;
        EXPECT_EQ(k.translatedChannels, copy->nChannels) << k.what;
        EXPECT_EQ(k.translatedChannels == 4 ? 4 : 0, copy->alphaChannel) << k.what;
        EXPECT_EQ(std::string(k.translatedChannels == 4 ? "BGRA" : "BGR"),
                  std::string(copy->channelSeq, strnlen(copy->channelSeq, 4))) << k.what;
        for (int c = 0; c < copy->nChannels; c++)
            EXPECT_EQ(want[c], get(copy, 0, 0, c)) << k.what << ", channel " << c << " (translated)";
        vekDeallocate(copy, VEK_IMAGE_ALL);
        release({rgba});
    }
}

// A mask whose bits are not one run takes the run from its lowest bit, and
// the bits above it come along: values far past 255.  The grey mix of
// such values is computed exactly (18 b + 183 g + 54 r) / 256, its low
// bits kept as those of any value a field gives; 16u takes them 8 bits up.
TEST_F(Dib, GreyMixOfFieldsPastEightBitsIsExact)
{
    const uint32_t masks[3] = {0xFF000000, 0x0000FF00, 0x00FF0001};   // red, green, blue
    const uint32_t word = 0x20u << 24 | 0x10u << 8 | 0x00FF0001u;
    const int64_t b = (int64_t)(0x00FF0001u << 7), g = 0x10, r = 0x20;
    const int64_t mix = (18 * b + 183 * g + 54 * r) >> 8;
    PackedDib dib(32, 1, 1, 3, VEK_BI_BITFIELDS);
    dib.header()->biClrUsed = 0;
    std::memcpy(dib.table(), masks, 12);
    std::memcpy(dib.row(0), &word, 4);
    VekImage* grey = image(1, 0, U8, P, TL, 4, 1, 1, "G");
    vekConvertFromDIB(dib.header(), grey);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(mix & 0xFF, get(grey, 0, 0, 0));
    VekImage* grey16 = image(1, 0, U16, P, TL, 4, 1, 1, "G");
    vekConvertFromDIB(dib.header(), grey16);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ((mix << 8) & 0xFFFF, get(grey16, 0, 0, 0));
    release({grey, grey16});
}

// The split form gives the packed form's image; a larger image keeps the
// rest of its pixels.
TEST_F(Dib, SplitFormEqualsPackedForm)
{
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        int entries = bits <= 8 ? 1 << bits : 0;
        PackedDib dib(bits, 111, 11, entries);
        for (int i = 0; i < entries; i++) dib.entry(i, i * 3 % 256, i * 5 % 256, i * 7 % 256);
        for (int r = 0; r < 11; r++)
            for (int b = 0; b < dib.rowBytes; b++) dib.row(r)[b] = (uint8_t)(r * 31 + b * 7);
        std::vector<char> head((char*)dib.header(), (char*)dib.table() + 4 * entries);
        std::vector<char> pixels((char*)dib.row(0), (char*)dib.row(0) + dib.rowBytes * 11);
        VekImage* a = image(3, 0, U8, P, BL, 4, 111, 11, "RGB");
        VekImage* b = image(3, 0, U8, P, BL, 4, 111, 11, "RGB");
        vekConvertFromDIB(dib.header(), a);
        vekConvertFromDIBSep((BITMAPINFOHEADER*)head.data(), pixels.data(), b);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(0, vekNorm(a, b, VEK_NORM_C)) << bits << " bits";
        EXPECT_LT(0, vekNorm(a, nullptr, VEK_NORM_C));
        release({a, b});
    }
}

// An image written to a DIB and read back is the same image.
TEST_F(Dib, WritingAndReadingBackAgree)
{
    struct { int bits, nChannels, depth; const char* seq; } cases[] = {
        {24, 3, U8, "RGB"}, {32, 4, U8, "BGRA"}, {24, 3, U16, "BGR"},
        {1, 1, U1, "GRAY"},
    };
    for (const auto& k : cases) {
        int entries = k.bits == 1 ? 2 : 0;
        PackedDib dib(k.bits, 19, -7, entries);
        if (entries) dib.entry(1, 255, 255, 255);
        VekImage* src = image(k.nChannels, k.nChannels == 4 ? 4 : 0, k.depth, L, BL, 8, 19, 7, k.seq);
        VekImage* back = image(k.nChannels, k.nChannels == 4 ? 4 : 0, k.depth, L, BL, 8, 19, 7, k.seq);
        fill(src);
        if (k.depth == U16)   // the DIB keeps the top byte
            for (int c = 0; c < 3; c++)
                for (int y = 0; y < 7; y++)
                    for (int x = 0; x < 19; x++) put(src, x, y, c, (int)get(src, x, y, c) & 0xFF00);
        vekConvertToDIB(src, dib.header(), VEK_DITHER_NONE, VEK_PALCONV_NONE);
        vekConvertFromDIB(dib.header(), back);
        EXPECT_EQ(0, vekGetErrStatus()) << k.bits;
        EXPECT_EQ(0, vekNorm(src, back, VEK_NORM_C)) << k.bits << " bits";
        release({src, back});
    }
}

TEST_F(Dib, RefusesBadHeadersAndImages)
{
    PackedDib dib(1, 10, 10, 2);
    BITMAPINFOHEADER* h = dib.header();
    VekImage* img = image(4, 4, U8, L, TL, 8, 256, 256, "test");
    auto fromRefused = [&](const char* what) {
        vekSetErrStatus(0);
        vekConvertFromDIB(h, img);
        EXPECT_NE(0, vekGetErrStatus()) << what;
        vekSetErrStatus(0);
        vekConvertToDIB(img, h, VEK_DITHER_NONE, VEK_PALCONV_NONE);
        EXPECT_NE(0, vekGetErrStatus()) << what;
    };
    vekConvertFromDIB(nullptr, img);
    EXPECT_EQ(-5, vekGetErrStatus());
    h->biSize = 41;
    fromRefused("biSize");
    h->biSize = 40;
    h->biPlanes = 2;
    fromRefused("biPlanes");
    h->biPlanes = 1;
    h->biCompression = VEK_BI_RLE4;
    fromRefused("compression");
    h->biCompression = VEK_BI_RGB;
    img->alphaChannel = 3;
    fromRefused("alpha channel");
    img->alphaChannel = 4;
    img->depth = S8;
    fromRefused("depth");
    img->depth = U8;
    img->width = 9;
    fromRefused("width");
    img->width = 256;
    img->height = 9;
    fromRefused("height");
    img->height = 256;
    h->biWidth = 0;
    fromRefused("biWidth 0");
    h->biWidth = -1;
    fromRefused("biWidth -1");
    h->biWidth = 10;
    vekSetErrStatus(0);
    vekConvertToDIB(img, h, 36, VEK_PALCONV_NONE);
    EXPECT_EQ(-5, vekGetErrStatus());
    vekSetErrStatus(0);
    vekConvertToDIB(img, h, VEK_DITHER_NONE, 12);
    EXPECT_EQ(-5, vekGetErrStatus());
    release({img});
}

// The median cut over a grey image of 3 pixels of 40, 1 of 100 and 2 of 200
// for a 1-bit DIB: the running count passes half (3) at 100 with 3 before
// it, so 100 goes up; the upper entry is the integer mean (100 + 400) / 3.
// Then a colour image whose first cut meets half exactly before a slice.
TEST_F(Dib, MedianCutOfTwoEntries)
{
    struct { int nChannels; const char* seq; int levels[6][3]; int table[2][3]; } cases[] = {
        {1, "GRAY", {{40}, {40}, {40}, {100}, {200}, {200}}, {{40, 40, 40}, {166, 166, 166}}},
        // (R, G, B); red is the longest side; 4-level bins keep these values.
        {3, "RGB", {{0, 0, 0}, {0, 0, 0}, {40, 0, 0}, {200, 100, 0}, {200, 100, 0}, {200, 104, 0}},
         {{0, 0, 0}, {0, 0, 0}}},
    };
    // The colour case: half = 3 is reached after R 0 (2) + R 40 (1); the
    // slice R 200 goes up.  Lower box: (0,0,0) x2, (40,0,0): red 40 / 3 = 13.
    // Upper: green (100 + 100 + 104) / 3 = 101, red 200.
    cases[1].table[0][0] = 13, cases[1].table[0][1] = 0, cases[1].table[0][2] = 0;
    cases[1].table[1][0] = 200, cases[1].table[1][1] = 101, cases[1].table[1][2] = 0;
    for (const auto& k : cases) {
        VekImage* img = image(k.nChannels, 0, U8, P, TL, 4, 6, 1, k.seq);
        for (int x = 0; x < 6; x++)
            for (int c = 0; c < k.nChannels; c++) put(img, x, 0, c, k.levels[x][c]);
        PackedDib dib(1, 6, 1, 2);
        vekConvertToDIB(img, dib.header(), VEK_DITHER_NONE, VEK_PALCONV_MEDCUT);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(2u, dib.header()->biClrUsed);
        for (int i = 0; i < 2; i++) {
            const uint8_t* e = dib.table() + 4 * i;
            EXPECT_EQ(k.table[i][2], e[0]) << k.seq << " entry " << i << " blue";
            EXPECT_EQ(k.table[i][1], e[1]) << k.seq << " entry " << i << " green";
            EXPECT_EQ(k.table[i][0], e[2]) << k.seq << " entry " << i << " red";
            EXPECT_EQ(0, e[3]);
        }
        release({img});
    }
}

// A grey image of 200 levels fits an 8-bit table: the table is those
// levels in increasing order, biClrUsed 200, and the pixels follow the 200
// entries, each the index of its level.  A 16u image counts by its high byte.
TEST_F(Dib, MedianCutOfManyGreyLevelsIntoEightBits)
{
    for (int depth : {U8, U16}) {
        VekImage* img = image(1, 0, depth, P, BL, 4, 20, 10, "GRAY");
        for (int y = 0; y < 10; y++)
            for (int x = 0; x < 20; x++) {
                int level = 255 - (y * 20 + x);             // 56 .. 255
                put(img, x, y, 0, depth == U16 ? level << 8 | 0x7F : level);
            }
        PackedDib dib(8, 20, 10, 256);
        vekConvertToDIB(img, dib.header(), VEK_DITHER_NONE, VEK_PALCONV_MEDCUT);
        EXPECT_EQ(0, vekGetErrStatus());
        ASSERT_EQ(200u, dib.header()->biClrUsed);
        for (int i = 0; i < 200; i++)
            for (int k = 0; k < 3; k++) ASSERT_EQ(56 + i, dib.table()[4 * i + k]) << i;
        const uint8_t* pixels = dib.table() + 4 * 200;
        for (int y = 0; y < 10; y++)       // both keep the bottom row first
            for (int x = 0; x < 20; x++) {
                int level = 255 - (y * 20 + x);
                ASSERT_EQ(level - 56, pixels[y * 20 + x]) << x << "," << y;
            }
        release({img});
    }
}

// More bins than entries: every entry is made, the 1u image takes black and
// white whatever the bit count, and a table the DIB holds stays for NONE and
// POPULATE (header and table byte for byte); POPULATE without a table is not
// carried out yet.
TEST_F(Dib, PaletteConversions)
{
    VekImage* colour = image(3, 0, U8, P, TL, 4, 64, 8, "BGR");
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 64; x++)
            for (int c = 0; c < 3; c++) put(colour, x, y, c, (x * 4 + y * 29 * (c + 1)) & 0xFF);
    PackedDib many(4, 64, 8, 16);
    vekConvertToDIB(colour, many.header(), VEK_DITHER_NONE, VEK_PALCONV_MEDCUT);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(16u, many.header()->biClrUsed);

    VekImage* bit = image(1, 0, U1, P, TL, 4, 64, 8, "GRAY");
    PackedDib bw(8, 64, 8, 256);
    vekConvertToDIB(bit, bw.header(), VEK_DITHER_NONE, VEK_PALCONV_MEDCUT);
    EXPECT_EQ(2u, bw.header()->biClrUsed);
    EXPECT_EQ(0, bw.table()[0]);
    EXPECT_EQ(255, bw.table()[4]);

    for (int conversion : {VEK_PALCONV_NONE, VEK_PALCONV_POPULATE}) {
        PackedDib kept(4, 64, 8, 16);
        for (int i = 0; i < 16; i++) kept.entry(i, 17 * i, 3 * i, 255 - i);
        std::vector<uint8_t> before((uint8_t*)kept.header(), kept.row(0));
        vekConvertToDIB(colour, kept.header(), VEK_DITHER_NONE, conversion);
        EXPECT_EQ(0, vekGetErrStatus());
        EXPECT_EQ(before, std::vector<uint8_t>((uint8_t*)kept.header(), kept.row(0))) << conversion;
    }
    release({colour, bit});
}

// The four DIBs an image can lie over, and a 4-bit DIB that is copied.
TEST_F(Dib, TranslateSharesOrCopies)
{
    struct { int bits, entries, height, nChannels, depth; const char* seq; } cases[] = {
        {1, 2, 3, 1, U1, "GRAY"}, {8, 256, -3, 1, U8, "GRAY"},
        {24, 0, 3, 3, U8, "BGR"}, {32, 0, -3, 4, U8, "BGRA"},
    };
    for (const auto& k : cases) {
        PackedDib dib(k.bits, 5, k.height, k.entries);
        if (k.bits == 1) dib.entry(1, 255, 255, 255);
        for (int i = 0; i < k.entries && k.bits == 8; i++) dib.entry(i, i, i, i);
        int clone = 7;
        VekImage* img = vekTranslateDIB(dib.header(), &clone);
        ASSERT_NE(nullptr, img) << k.bits;
        EXPECT_EQ(0, clone);
        EXPECT_EQ((char*)dib.row(0), img->imageData);
        EXPECT_EQ(dib.rowBytes, img->widthStep);
        EXPECT_EQ(k.nChannels, img->nChannels);
        EXPECT_EQ(k.depth, img->depth);
        EXPECT_EQ(std::string(k.seq), std::string(img->channelSeq, strnlen(img->channelSeq, 4)));
        EXPECT_EQ(k.height > 0 ? BL : TL, img->origin);
        EXPECT_EQ(5, img->width);
        EXPECT_EQ(3, img->height);
        EXPECT_EQ(0, vekCheckImageHeader(img));
        vekDeallocate(img, VEK_IMAGE_ALL);   // leaves the DIB's pixels alone
    }

    PackedDib four(4, 3, 2, 16);
    four.entry(5, 1, 2, 3);
    four.row(1)[0] = 0x05;                     // top row: pixel 0 index 0, pixel 1 index 5
    int clone = 0;
    VekImage* copy = vekTranslateDIB(four.header(), &clone);
    ASSERT_NE(nullptr, copy);
    EXPECT_NE(0, clone);
    EXPECT_EQ(3, copy->nChannels);
    int top = copy->origin == BL ? 1 : 0;
    EXPECT_EQ(1, get(copy, 1, top, 0));
    EXPECT_EQ(3, get(copy, 1, top, 2));
    vekDeallocate(copy, VEK_IMAGE_ALL);
    EXPECT_EQ(0, vekGetErrStatus());
}

TEST_F(Dib, TranslateRefuses)
{
    int clone = 1;
    struct { const char* what; void (*set)(BITMAPINFOHEADER*); bool nullDib, nullClone; } cases[] = {
        {"dib", [](BITMAPINFOHEADER*) {}, true, false},
        {"cloneData", [](BITMAPINFOHEADER*) {}, false, true},
        {"biSize", [](BITMAPINFOHEADER* d) { d->biSize = 41; }, false, false},
        {"biPlanes", [](BITMAPINFOHEADER* d) { d->biPlanes = 2; }, false, false},
        {"RLE4 of 1 bit", [](BITMAPINFOHEADER* d) { d->biCompression = VEK_BI_RLE4; }, false, false},
    };
    for (const auto& k : cases) {
        PackedDib bad(1, 10, 10, 2);
        k.set(bad.header());
        vekSetErrStatus(0);
        VekImage* img = vekTranslateDIB(k.nullDib ? nullptr : bad.header(), k.nullClone ? nullptr : &clone);
        EXPECT_EQ(nullptr, img) << k.what;
        EXPECT_EQ(-5, vekGetErrStatus()) << k.what;
    }
}

// A BI_BITFIELDS DIB with its red, green or blue mask 0 is refused by both
// readers, at 16 and 32 bits; with all three masks set the same DIB is
// taken. A refused conversion leaves the image as it was.
TEST_F(Dib, BitFieldsWithAMaskOfZeroAreRefused)
{
    struct Row {
        int bits;
        uint32_t masks[3];   // red, green, blue, as taken
    } rows[] = {
        {16, {0xF800, 0x07E0, 0x001F}},
        {32, {0xFF0000, 0xFF00, 0xFF}},
    };
    for (const Row& k : rows) {
        for (int zero = -1; zero < 3; zero++) {
            const char* what = zero < 0 ? "no mask" : zero == 0 ? "red" : zero == 1 ? "green" : "blue";
            PackedDib dib(k.bits, 4, 2, 3, VEK_BI_BITFIELDS);
            dib.header()->biClrUsed = 0;   // the masks alone lie before the pixels
            for (int m = 0; m < 3; m++) {
                const uint32_t v = m == zero ? 0 : k.masks[m];
                std::memcpy(dib.table() + 4 * m, &v, 4);
            }
            for (int r = 0; r < 2; r++)
                for (int b = 0; b < dib.rowBytes; b++) dib.row(r)[b] = (uint8_t)(0x5A + b + r);

            VekImage* img = image(3, 0, U8, P, TL, 4, 4, 2, "RGB");
            vekSet(img, 7);
            vekSetErrStatus(0);
            vekConvertFromDIB(dib.header(), img);
            const int fromStatus = vekGetErrStatus();
            int clone = 3;
            vekSetErrStatus(0);
            VekImage* translated = vekTranslateDIB(dib.header(), &clone);
            const int translateStatus = vekGetErrStatus();
            if (zero < 0) {
                EXPECT_EQ(0, fromStatus) << k.bits;
                EXPECT_EQ(0, translateStatus) << k.bits;
                EXPECT_NE(nullptr, translated) << k.bits;
            } else {
                EXPECT_EQ(-5, fromStatus) << k.bits << " bits, " << what << " mask 0";
                EXPECT_EQ(-5, translateStatus) << k.bits << " bits, " << what << " mask 0";
                EXPECT_EQ(nullptr, translated) << k.bits << " bits, " << what << " mask 0";
                for (int c = 0; c < 3; c++)
                    for (int y = 0; y < 2; y++)
                        for (int x = 0; x < 4; x++)
                            EXPECT_EQ(7, get(img, x, y, c)) << k.bits << " bits, " << what;
            }
            if (translated) vekDeallocate(translated, VEK_IMAGE_ALL);
            release({img});
        }
    }
}

// ---- Popularity table and where the pixels begin -------------------------

// Grey levels 40 x3, 200 x2, 7 x2, 100 x1: two entries take the most
// frequent levels, 7 before 200 among equal counts, listed by level; a
// table of sixteen takes every level.
TEST_F(Dib, PopularityTableTakesTheMostFrequentLevels)
{
    VekImage* grey = image(1, 0, U8, P, TL, 4, 8, 1, "GRAY");
    const int levels[8] = {40, 40, 40, 100, 200, 200, 7, 7};
    for (int x = 0; x < 8; x++) put(grey, x, 0, 0, levels[x]);
    struct { int bits; std::vector<int> table; } cases[] = {
        {1, {7, 40}},
        {4, {7, 40, 100, 200}},
    };
    for (const auto& k : cases) {
        PackedDib dib(k.bits, 8, 1, 1 << k.bits);
        dib.header()->biClrUsed = 0;
        vekConvertToDIB(grey, dib.header(), VEK_DITHER_NONE, VEK_PALCONV_POPULATE);
        ASSERT_EQ(0, vekGetErrStatus()) << k.bits;
        ASSERT_EQ(k.table.size(), dib.header()->biClrUsed) << k.bits;
        for (size_t i = 0; i < k.table.size(); i++)
            for (int c = 0; c < 3; c++) EXPECT_EQ(k.table[i], dib.table()[4 * i + c]) << k.bits;
    }
    release({grey});
}

// A 1-bit DIB has two entries whatever biClrUsed says; BI_BITFIELDS puts
// the biClrUsed entries behind its three masks.
TEST_F(Dib, PixelsBeginBehindTheEntryRule)
{
    std::vector<uint32_t> one(10 + 2 + 1, 0);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)one.data();
    *h = BITMAPINFOHEADER{40, 1, 1, 1, 1, VEK_BI_RGB, 4, 0, 0, 7, 0};
    one[11] = 0x00FFFFFF;                       // entry 1 white
    one[12] = 0x80;                             // pixel 0 takes entry 1
    VekImage* img = image(3, 0, U8, P, TL, 4, 1, 1, "BGR");
    vekConvertFromDIB(h, img);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(255, get(img, 0, 0, 0));

    std::vector<uint32_t> fields(10 + 3 + 2 + 1, 0);
    h = (BITMAPINFOHEADER*)fields.data();
    *h = BITMAPINFOHEADER{40, 1, 1, 1, 16, VEK_BI_BITFIELDS, 4, 0, 0, 2, 0};
    fields[10] = 0x7C00, fields[11] = 0x03E0, fields[12] = 0x001F;
    fields[13] = fields[14] = 0x1234;           // the two entries
    fields[15] = 0x001F;                        // full blue
    vekConvertFromDIB(h, img);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(248, get(img, 0, 0, 0));
    EXPECT_EQ(0, get(img, 0, 0, 1));
    release({img});
}

// ---- Run-length coding ------------------------------------------------------

// A split DIB of 16 entries, entry i = (blue 16 i, green i, red 3), and an
// image whose pixels are such entries by index.
struct RleCase {
    const char* name;
    int bits, width;
    std::vector<std::vector<int>> stored;   // indices per stored row
    std::vector<uint8_t> stream;
};

void PrintTo(const RleCase& k, std::ostream* os) { *os << k.name; }

std::vector<uint8_t> rleHeader(int bits, int width, int height, uint32_t sizeImage)
{
    std::vector<uint8_t> block(40 + 4 * 16, 0);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)block.data();
    *h = BITMAPINFOHEADER{40, width, height, 1, (uint16_t)bits,
                          (uint32_t)(bits == 8 ? VEK_BI_RLE8 : VEK_BI_RLE4), sizeImage, 0, 0, 16, 0};
    for (int i = 0; i < 16; i++) block[40 + 4 * i] = (uint8_t)(16 * i), block[41 + 4 * i] = (uint8_t)i,
                                 block[42 + 4 * i] = 3;
    return block;
}

const RleCase rleCases[] = {
    {"rle8", 8, 8,
     {{5, 5, 5, 5, 5, 1, 2, 3}, {9, 9, 9, 9, 9, 9, 1, 2}, {7, 7, 7, 7, 7, 7, 7, 7}},
     {5, 5, 0, 3, 1, 2, 3, 0, 0, 0,           // run; absolute of 3, padded; end of row
      6, 9, 1, 1, 1, 2, 0, 0,                 // run; two lone pixels; end of row
      8, 7, 0, 1}},                           // run; end of bitmap
    {"rle4", 4, 13,
     {{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1},
      {1, 2, 3, 4, 5, 6, 6, 6, 6, 6, 6, 6, 6},
      {7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 8}},
     {13, 0x12, 0, 0,                         // alternating nibbles
      0, 13, 0x12, 0x34, 0x56, 0x66, 0x66, 0x66, 0x60, 0, 0, 0,   // odd count, padded
      12, 0x77, 1, 0x80, 0, 1}},              // run; odd last pixel; end of bitmap
    // A lone pixel is a run of 1 whose low nibble is 0, not its neighbour's:
    // before a run of 12 and more, and last in the row, where there is no
    // neighbour to read (the sanitized run sees such a read).
    {"rle4_lone_before_run", 4, 14,
     {{5, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7}},
     {1, 0x50, 13, 0x77, 0, 1}},
    {"rle4_lone_at_row_end", 4, 14,
     {{7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 5}},
     {13, 0x77, 1, 0x50, 0, 1}},
};

class DibRunLength : public VekTest, public ::testing::WithParamInterface<RleCase> {};

// The image of a case: origin top-left, so picture row y is stored row
// height - 1 - y of the bottom-up DIB.
VekImage* rleImage(const RleCase& k)
{
    int height = (int)k.stored.size();
    VekImage* img = image(3, 0, U8, P, TL, 4, k.width, height, "BGR");
    for (int s = 0; s < height; s++)
        for (int x = 0; x < k.width; x++) {
            int i = k.stored[s][x];
            put(img, x, height - 1 - s, 0, 16 * i), put(img, x, height - 1 - s, 1, i);
            put(img, x, height - 1 - s, 2, 3);
        }
    return img;
}

TEST_P(DibRunLength, WritesTheStreamByTheFormat)
{
    const RleCase& k = GetParam();
    int height = (int)k.stored.size();
    VekImage* img = rleImage(k);
    std::vector<uint8_t> header = rleHeader(k.bits, k.width, height, 0);
    std::vector<char> pixels(4096, 0x55);
    vekConvertToDIBSep(img, (BITMAPINFOHEADER*)header.data(), pixels.data(), VEK_DITHER_NONE,
                       VEK_PALCONV_NONE);
    ASSERT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(k.stream.size(), ((BITMAPINFOHEADER*)header.data())->biSizeImage);
    EXPECT_EQ(k.stream, std::vector<uint8_t>(pixels.begin(), pixels.begin() + k.stream.size()));
    release({img});
}

TEST_P(DibRunLength, ReadsTheStreamByTheFormat)
{
    const RleCase& k = GetParam();
    int height = (int)k.stored.size();
    VekImage* expected = rleImage(k);
    VekImage* img = image(3, 0, U8, P, TL, 4, k.width, height, "BGR");
    std::vector<uint8_t> header = rleHeader(k.bits, k.width, height, (uint32_t)k.stream.size());
    vekConvertFromDIBSep((BITMAPINFOHEADER*)header.data(), (const char*)k.stream.data(), img);
    ASSERT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(0, vekNorm(img, expected, VEK_NORM_C));
    release({img, expected});
}

INSTANTIATE_TEST_SUITE_P(Codings, DibRunLength, ::testing::ValuesIn(rleCases),
                         [](const ::testing::TestParamInfo<RleCase>& i) { return i.param.name; });

// A move right and down leaves index 0 behind; every stream that would
// read past its biSizeImage bytes or place pixels outside the 4 x 2
// picture is refused.
TEST_F(Dib, RunLengthStreamsStayWithinTheirBounds)
{
    VekImage* img = image(3, 0, U8, P, TL, 4, 4, 2, "BGR");
    std::vector<uint8_t> moved = {2, 5, 0, 2, 0, 1, 1, 6, 0, 1};
    std::vector<uint8_t> header = rleHeader(8, 4, 2, (uint32_t)moved.size());
    vekConvertFromDIBSep((BITMAPINFOHEADER*)header.data(), (const char*)moved.data(), img);
    ASSERT_EQ(0, vekGetErrStatus());
    const int blue[2][4] = {{0, 0, 96, 0}, {80, 80, 0, 0}};   // picture rows, top first
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 4; x++) EXPECT_EQ(blue[y][x], get(img, x, y, 0)) << x << "," << y;

    struct { const char* what; int bits; std::vector<uint8_t> stream; uint32_t sizeImage; } bad[] = {
        {"run past the row", 8, {5, 1, 0, 1}, 4},
        {"absolute run past the stream", 8, {0, 3, 1, 2}, 4},
        {"no end of bitmap", 8, {4, 1, 0, 0, 4, 2}, 6},
        {"move past the picture", 8, {0, 2, 5, 0, 0, 1}, 6},
        {"a third row", 8, {4, 1, 0, 0, 4, 1, 0, 0, 1, 1, 0, 1}, 12},
        {"absolute nibbles eat the end", 4, {0, 5, 0x12, 0x34, 0, 1}, 6},
        {"biSizeImage 0", 8, {4, 1, 0, 1}, 0},
    };
    for (const auto& k : bad) {
        vekSetErrStatus(0);
        std::vector<uint8_t> h = rleHeader(k.bits, 4, 2, k.sizeImage);
        std::vector<uint8_t> stream = k.stream;
        vekConvertFromDIBSep((BITMAPINFOHEADER*)h.data(), (const char*)stream.data(), img);
        EXPECT_EQ(-5, vekGetErrStatus()) << k.what;
    }
    release({img});
}

// A run that reaches past the picture's last column is refused, though
// the row's padding (10 pixels of 8 bits in 12 bytes) or the rows after it
// could hold it: an encoded run of 12, given pixels of 12 and 14 (the last
// past every row of the picture), and 4-bit given pixels of 12.
TEST_F(Dib, RunLengthRunsPastTheLastColumnAreRefused)
{
    struct { const char* what; int bits; std::vector<uint8_t> stream; } bad[] = {
        {"encoded run of 12", 8, {0x0C, 0x05, 0x00, 0x01}},
        {"12 given pixels", 8, {0, 12, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1}},
        {"14 given pixels", 8, {0, 14, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 0, 1}},
        {"12 given 4-bit pixels", 4, {0, 12, 0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC, 0, 1}},
    };
    for (const auto& k : bad) {
        VekImage* img = image(3, 0, U8, P, TL, 4, 10, 1, "BGR");
        std::vector<char> before(img->imageData, img->imageData + img->imageSize);
        vekSetErrStatus(0);
        std::vector<uint8_t> h = rleHeader(k.bits, 10, 1, (uint32_t)k.stream.size());
        vekConvertFromDIBSep((BITMAPINFOHEADER*)h.data(), (const char*)k.stream.data(), img);
        EXPECT_EQ(-5, vekGetErrStatus()) << k.what;
        EXPECT_EQ(before, std::vector<char>(img->imageData, img->imageData + img->imageSize)) << k.what;
        release({img});
    }
}

// Eight different pixels code into 12 bytes, more than the 8 of the row:
// with a block of the row only the call is refused and writes nothing;
// with biSizeImage 12 it codes and keeps the size written.
TEST_F(Dib, RunLengthStreamLargerThanTheRowsIsRefused)
{
    VekImage* img = image(3, 0, U8, P, TL, 4, 8, 1, "BGR");
    for (int x = 0; x < 8; x++) put(img, x, 0, 0, 16 * x), put(img, x, 0, 1, x), put(img, x, 0, 2, 3);
    std::vector<uint8_t> header = rleHeader(8, 8, 1, 0);
    std::vector<char> block(8 + 4, (char)0xEE);
    vekConvertToDIBSep(img, (BITMAPINFOHEADER*)header.data(), block.data(), VEK_DITHER_NONE,
                       VEK_PALCONV_NONE);
    EXPECT_EQ(-5, vekGetErrStatus());
    EXPECT_EQ(std::vector<char>(12, (char)0xEE), block);
    EXPECT_EQ(0u, ((BITMAPINFOHEADER*)header.data())->biSizeImage);

    vekSetErrStatus(0);
    ((BITMAPINFOHEADER*)header.data())->biSizeImage = 12;
    vekConvertToDIBSep(img, (BITMAPINFOHEADER*)header.data(), block.data(), VEK_DITHER_NONE,
                       VEK_PALCONV_NONE);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_EQ(12u, ((BITMAPINFOHEADER*)header.data())->biSizeImage);
    release({img});
}

// A table built for a run-length DIB (the popularity table where biClrUsed
// is 0, the median cut) is kept only when the stream fits: the 64 x 16
// image's noise codes into more than the rows' bytes, the call is refused
// and leaves the whole DIB as it was, byte for byte (header, table, and
// the pixels, which in a packed DIB would have moved behind a shorter
// table).  With room for the stream, the same call writes the table.
struct RefusedRle {
    const char* name;
    bool packed;
    int bits, conversion;
    uint32_t clrUsed;
};

void PrintTo(const RefusedRle& k, std::ostream* os) { *os << k.name; }

class DibRefusedRunLength : public VekTest, public ::testing::WithParamInterface<RefusedRle> {};

TEST_P(DibRefusedRunLength, LeavesTheWholeDib)
{
    const RefusedRle& k = GetParam();
    const int width = 64, height = 16;
    VekImage* img = image(1, U8, width, height);
    unsigned seed = 12345;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            seed = seed * 1103515245u + 12345u;
            put(img, x, y, 0, (seed >> 16) & 255);
        }
    // Header, a table of 256 entries and the pixels, all set to bytes the
    // call would not write; the run-length bound of vek.h sizes the pixels.
    const size_t pixelBytes = (size_t)height * (width + 3 * 1 + 2) + 2;
    std::vector<uint32_t> words((40 + 4 * 256 + pixelBytes) / 4 + 1);
    uint8_t* block = (uint8_t*)words.data();
    for (size_t i = 0; i < words.size() * 4; i++) block[i] = (uint8_t)(i * 37 + 11);
    std::vector<char> sep(pixelBytes, (char)0x6B);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)block;
    *h = BITMAPINFOHEADER{40, width, height, 1, (uint16_t)k.bits,
                          (uint32_t)(k.bits == 8 ? VEK_BI_RLE8 : VEK_BI_RLE4), 8, 0, 0, k.clrUsed, 0};
    const std::vector<uint8_t> before(block, block + words.size() * 4);
    const std::vector<char> sepBefore = sep;
    auto convert = [&] {
        if (k.packed) vekConvertToDIB(img, h, VEK_DITHER_NONE, k.conversion);
        else vekConvertToDIBSep(img, h, sep.data(), VEK_DITHER_NONE, k.conversion);
    };
    convert();
    EXPECT_EQ(-5, vekGetErrStatus());
    EXPECT_EQ(before, std::vector<uint8_t>(block, block + words.size() * 4));
    EXPECT_EQ(sepBefore, sep);

    vekSetErrStatus(0);
    h->biSizeImage = (uint32_t)pixelBytes;
    convert();
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_NE(k.clrUsed, h->biClrUsed);
    EXPECT_NE(0, std::memcmp(block + 40, before.data() + 40, 4 * h->biClrUsed));
    release({img});
}

const RefusedRle refusedRleCases[] = {
    {"packed_rle8_populate", true, 8, VEK_PALCONV_POPULATE, 0},
    {"packed_rle4_populate", true, 4, VEK_PALCONV_POPULATE, 0},
    {"packed_rle8_medcut", true, 8, VEK_PALCONV_MEDCUT, 0},
    {"sep_rle8_populate", false, 8, VEK_PALCONV_POPULATE, 0},
    {"sep_rle4_medcut", false, 4, VEK_PALCONV_MEDCUT, 5},
};

INSTANTIATE_TEST_SUITE_P(Tables, DibRefusedRunLength, ::testing::ValuesIn(refusedRleCases),
                         [](const ::testing::TestParamInfo<RefusedRle>& i) { return i.param.name; });

// Every dither code writes the DIB that no dithering writes.
TEST_F(Dib, DitherCodesGiveTheUnditheredDib)
{
    VekImage* img = rleImage(rleCases[0]);
    std::vector<uint8_t> plainHeader = rleHeader(8, 8, 3, 0);
    std::vector<char> plain(256, 0);
    vekConvertToDIBSep(img, (BITMAPINFOHEADER*)plainHeader.data(), plain.data(), VEK_DITHER_NONE,
                       VEK_PALCONV_MEDCUT);
    ASSERT_EQ(0, vekGetErrStatus());
    for (int dither : {0, VEK_DITHER_FS, VEK_DITHER_JJH, VEK_DITHER_STUCKEY, VEK_DITHER_BAYER}) {
        std::vector<uint8_t> h = rleHeader(8, 8, 3, 0);
        std::vector<char> pixels(256, 0);
        vekConvertToDIBSep(img, (BITMAPINFOHEADER*)h.data(), pixels.data(), dither, VEK_PALCONV_MEDCUT);
        EXPECT_EQ(0, vekGetErrStatus()) << dither;
        EXPECT_EQ(plainHeader, h) << dither;
        EXPECT_EQ(plain, pixels) << dither;
    }
    release({img});
}

} // namespace

}  // namespace vek_dib_test
