// Pixels between device-independent bitmaps and images: every bit count
// into the image layouts, the split form against the packed one, the way
// back, and the refused headers and images.
#include "vek_testimg.h"

#include <string>
#include <vector>

namespace {

using namespace testimg;

class Dib : public VekTest {};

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
    for (int dither : {36, VEK_DITHER_FS}) {
        vekSetErrStatus(0);
        vekConvertToDIB(img, h, dither, VEK_PALCONV_NONE);
        EXPECT_NE(0, vekGetErrStatus()) << dither;
    }
    vekSetErrStatus(0);
    vekConvertToDIB(img, h, VEK_DITHER_NONE, 12);
    EXPECT_EQ(-5, vekGetErrStatus());
    release({img});
}

} // namespace
