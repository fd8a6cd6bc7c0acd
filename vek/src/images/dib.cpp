/*
 * dib.cpp - moving pixels between device-independent bitmaps and images.
 *
 * A DIB pixel is a colour (blue, green, red, alpha): an index into the colour
 * table for 8 bits or fewer, bit fields for 16 and 32 bits (5-5-5 and 8-8-8
 * by default; a 32-bit alpha field is every bit above the highest colour
 * field), bytes for 24 bits.  Picture row 0 is the top row: the last stored
 * row of a DIB with a positive height, the last row in memory of an image
 * with bottom-left origin.
 *
 * Writing a DIB of 8 bits or fewer can build its colour table first: the
 * median cut (VEK_PALCONV_MEDCUT), or the popularity table
 * (VEK_PALCONV_POPULATE on a DIB whose biClrUsed is 0).  A table the DIB
 * holds already is kept for VEK_PALCONV_NONE and VEK_PALCONV_POPULATE.
 *
 * Run-length DIBs (BI_RLE8, BI_RLE4) go through the uncompressed rows: a
 * stream is decoded into them before reading, and written from them after
 * the pixels are set.  The stream is a sequence of two-byte codes in the
 * DIB's stored row order: (n, v) n pixels of v (for 4 bits the nibbles of v
 * alternate, high first); (0, 0) end of row; (0, 1) end of bitmap; (0, 2,
 * dx, dy) a move right and on; (0, n >= 3) n pixels given one by one (4
 * bits: two to a byte, high nibble first), padded to an even byte count.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/layout.h"
#include "core/memory.h"
#include "images/palette.h"
#include "core/walk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

struct Field {
    uint32_t mask;
    int shift, width;
};

struct Dib {
    int width, height;      /* height as a positive count */
    bool topDown;
    int bits;
    const uint8_t* table;   /* colour table; entries of 4 bytes */
    int entries;
    Field blue, green, red, alpha;
    int64_t rowBytes;
    uint32_t tableGiven;    /* biClrUsed as the caller set it */
    uint32_t compression;
    uint32_t sizeImage;     /* biSizeImage as the caller set it */
};

struct Colour {
    int b, g, r, a;
};

Field fieldOf(uint32_t mask)
{
    Field f = {mask, 0, 0};
    if (!mask) return f;
    while (!((mask >> f.shift) & 1)) f.shift++;
    while (f.shift + f.width < 32 && ((mask >> (f.shift + f.width)) & 1)) f.width++;
    return f;
}

uint32_t read32(const uint8_t* p)
{
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}

/* Reads the header; the table (or the masks) follows it directly. */
bool parseHeader(vk::Call& call, const BITMAPINFOHEADER* h, Dib& d)
{
    if (!h) return VEK_REFUSE_AS(call, vk::kStsBadArg, "dib == NULL");
    if (h->biSize != 40) return VEK_REFUSE_AS(call, vk::kStsBadArg, "dib->biSize != 40");
    if (h->biPlanes != 1) return VEK_REFUSE_AS(call, vk::kStsBadArg, "dib->biPlanes != 1");
    d.bits = h->biBitCount;
    if (d.bits != 1 && d.bits != 4 && d.bits != 8 && d.bits != 16 && d.bits != 24 && d.bits != 32)
        return VEK_REFUSE_AS(call, vk::kStsBadArg, "dib->biBitCount is not 1, 4, 8, 16, 24 or 32");
    switch (h->biCompression) {
    case VEK_BI_RGB:
        break;
    case VEK_BI_BITFIELDS:
        if (d.bits != 16 && d.bits != 32)
            return VEK_REFUSE_AS(call, vk::kStsBadArg, "BI_BITFIELDS needs 16 or 32 bits");
        break;
    case VEK_BI_RLE8:
    case VEK_BI_RLE4:
        if (d.bits != (h->biCompression == VEK_BI_RLE8 ? 8 : 4))
            return VEK_REFUSE_AS(call, vk::kStsBadArg, "dib->biCompression does not fit dib->biBitCount");
        break;
    default:
        return VEK_REFUSE_AS(call, vk::kStsBadArg, "dib->biCompression is not a compression");
    }
    if (h->biWidth <= 0) return VEK_REFUSE_AS(call, vk::kStsBadArg, "dib->biWidth <= 0");
    if (h->biHeight == 0 || h->biHeight == INT32_MIN)
        return VEK_REFUSE_AS(call, vk::kStsBadArg, "dib->biHeight is 0");
    d.width = h->biWidth;
    d.height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    d.topDown = h->biHeight < 0;
    d.rowBytes = ((int64_t)d.bits * d.width + 31) / 32 * 4;
    /* Rows are found at their offset in the block: a block of more bytes
     * than a pointer difference counts (24 or 32 bits by INT32_MAX x
     * INT32_MAX pixels pass 2^63) cannot lie in memory, and its offsets
     * would pass 64 bits. */
    if (d.rowBytes > PTRDIFF_MAX / d.height)
        return VEK_REFUSE_AS(call, vk::kStsBadArg, "the DIB's pixels are more bytes than memory addresses");
    d.table = (const uint8_t*)h + 40;
    d.tableGiven = h->biClrUsed;
    d.compression = h->biCompression;
    d.sizeImage = h->biSizeImage;
    d.entries = (int)h->biClrUsed;
    if (d.entries == 0 && d.bits <= 8) d.entries = 1 << d.bits;
    if (d.bits == 1) d.entries = 2;
    if (d.bits <= 8 && (d.entries < 0 || d.entries > (1 << d.bits))) d.entries = 1 << d.bits;
    d.alpha = Field{0, 0, 0};
    if (h->biCompression == VEK_BI_BITFIELDS) {
        d.red = fieldOf(read32(d.table));
        d.green = fieldOf(read32(d.table + 4));
        d.blue = fieldOf(read32(d.table + 8));
        if (!d.red.mask || !d.green.mask || !d.blue.mask)
            return VEK_REFUSE_AS(call, vk::kStsBadArg, "a bit-field mask of the DIB is 0");
    } else if (d.bits == 16) {
        d.red = fieldOf(0x7C00), d.green = fieldOf(0x03E0), d.blue = fieldOf(0x001F);
    } else {
        d.red = fieldOf(0xFF0000), d.green = fieldOf(0xFF00), d.blue = fieldOf(0xFF);
    }
    if (d.bits == 32) {
        int top = d.green.shift > d.blue.shift ? d.green.shift + d.green.width
                                               : d.blue.shift + d.blue.width;
        if (d.red.shift > d.green.shift && d.red.shift > d.blue.shift)
            top = d.red.shift + d.red.width;
        if (top < 32) d.alpha = fieldOf(0xFFFFFFFFu << top);
    }
    return true;
}

/* Where the pixels of a packed DIB begin: behind the three masks of
 * BI_BITFIELDS and the table, which has 2 entries for 1 bit, biClrUsed
 * (or 1 << biBitCount when 0) for 4 and 8 bits, and biClrUsed for more. */
const char* packedPixels(const BITMAPINFOHEADER* h)
{
    int64_t entries = h->biClrUsed;
    if (h->biBitCount == 1) entries = 2;
    else if (entries == 0 && h->biBitCount <= 8) entries = 1 << h->biBitCount;
    if (h->biCompression == VEK_BI_BITFIELDS) entries += 3;
    return (const char*)h + 40 + 4 * entries;
}

bool runLength(const Dib& d) { return d.compression == VEK_BI_RLE8 || d.compression == VEK_BI_RLE4; }

/* Decodes a run-length stream of `size` bytes into uncompressed rows
 * (rows of d.rowBytes, zero where the stream leaves pixels out).  A code
 * that would read past the stream or write outside the picture, or a
 * stream without an end of bitmap, raises an error and returns false. */
bool decodeRunLength(vk::Call& call, const Dib& d, const uint8_t* in, int64_t size,
                     uint8_t* out)
{
    const bool four = d.compression == VEK_BI_RLE4;
    int64_t at = 0;
    int64_t x = 0, y = 0;   /* y counts stored rows */
    auto put = [&](int64_t px, int v) {
        uint8_t* row = out + y * d.rowBytes;
        if (!four) row[px] = (uint8_t)v;
        else if (px & 1) row[px >> 1] = (uint8_t)((row[px >> 1] & 0xF0) | (v & 15));
        else row[px >> 1] = (uint8_t)((row[px >> 1] & 0x0F) | (v & 15) << 4);
    };
    for (;;) {
        if (at + 2 > size)
            return VEK_REFUSE_AS(call, vk::kStsBadArg, "the run-length stream ends without an end of bitmap");
        int n = in[at], v = in[at + 1];
        at += 2;
        if (n > 0) {
            if (y >= d.height || x + n > d.width)
                return VEK_REFUSE_AS(call, vk::kStsBadArg, "a run of the stream leaves the picture");
            for (int i = 0; i < n; i++) put(x + i, four ? ((i & 1) ? v & 15 : v >> 4) : v);
            x += n;
        } else if (v == 0) {
            if (y >= d.height)
                return VEK_REFUSE_AS(call, vk::kStsBadArg, "an end of row of the stream leaves the picture");
            x = 0, y++;
        } else if (v == 1) {
            return true;
        } else if (v == 2) {
            if (at + 2 > size)
                return VEK_REFUSE_AS(call, vk::kStsBadArg, "a move of the stream leaves the stream");
            x += in[at], y += in[at + 1];
            at += 2;
            if (x > d.width || y > d.height)
                return VEK_REFUSE_AS(call, vk::kStsBadArg, "a move of the stream leaves the picture");
        } else {
            int64_t bytes = four ? (v + 1) / 2 : v;
            bytes += bytes & 1;
            if (at + bytes > size)
                return VEK_REFUSE_AS(call, vk::kStsBadArg, "a run of the stream leaves the stream");
            if (y >= d.height || x + v > d.width)
                return VEK_REFUSE_AS(call, vk::kStsBadArg, "a run of the stream leaves the picture");
            for (int i = 0; i < v; i++)
                put(x + i, four ? ((i & 1) ? in[at + i / 2] & 15 : in[at + i / 2] >> 4) : in[at + i]);
            x += v;
            at += bytes;
        }
    }
}

/* Encodes uncompressed rows into a run-length stream: per stored row,
 * repeats (for 4 bits: alternating pairs) of at least kMinRun pixels as
 * runs, the stretches between them as given pixels in pieces of at most 255
 * (one or two pixels alone as runs), an end of row after every row but the
 * last, then the end of bitmap.  Within the bound vek.h states. */
std::vector<uint8_t> encodeRunLength(const Dib& d, const uint8_t* rows)
{
    const bool four = d.compression == VEK_BI_RLE4;
    const int minRun = four ? 12 : 5;
    const int64_t w = d.width;
    std::vector<uint8_t> out;
    std::vector<int> p((size_t)w);
    for (int64_t y = 0; y < d.height; y++) {
        const uint8_t* row = rows + y * d.rowBytes;
        for (int64_t x = 0; x < w; x++)
            p[x] = four ? ((x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4) : row[x];
        /* The run that starts at x, at most 255 long. */
        auto runAt = [&](int64_t x) {
            int64_t n = 1;
            while (x + n < w && n < 255 && p[x + n] == p[x + (four ? n & 1 : 0)]) n++;
            return (int)n;
        };
        auto emitRun = [&](int64_t x, int n) {
            out.push_back((uint8_t)n);
            out.push_back((uint8_t)(four ? p[x] << 4 | (n > 1 ? p[x + 1] : 0) : p[x]));
        };
        int64_t x = 0;
        while (x < w) {
            int n = runAt(x);
            if (n >= minRun) {
                emitRun(x, n);
                x += n;
                continue;
            }
            int64_t end = x + 1;
            while (end < w && end - x < 255 && runAt(end) < minRun) end++;
            int count = (int)(end - x);
            if (count < 3) {
                if (four) emitRun(x, count);
                else for (int i = 0; i < count; i++) emitRun(x + i, 1);
            } else {
                out.push_back(0);
                out.push_back((uint8_t)count);
                size_t start = out.size();
                if (four) {
                    for (int i = 0; i < count; i += 2)
                        out.push_back((uint8_t)(p[x + i] << 4 | (i + 1 < count ? p[x + i + 1] : 0)));
                } else {
                    for (int i = 0; i < count; i++) out.push_back((uint8_t)p[x + i]);
                }
                if ((out.size() - start) & 1) out.push_back(0);
            }
            x = end;
        }
        out.push_back(0);
        out.push_back(y + 1 < d.height ? 0 : 1);
    }
    return out;
}

int fromField(uint32_t word, const Field& f)
{
    if (!f.mask) return 0;
    uint32_t v = (word & f.mask) >> f.shift;
    return f.width <= 8 ? (int)(v << (8 - f.width)) : (int)(v >> (f.width - 8));
}

uint32_t toField(int v, const Field& f)
{
    if (!f.mask) return 0;
    uint32_t w = f.width <= 8 ? (uint32_t)v >> (8 - f.width) : (uint32_t)v << (f.width - 8);
    return (w << f.shift) & f.mask;
}

Colour entry(const Dib& d, int index)
{
    if (index >= d.entries) return Colour{0, 0, 0, 0};
    // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): tables of 8 bits or fewer: 256 entries
    const uint8_t* e = d.table + 4 * index;
    return Colour{e[0], e[1], e[2], e[3]};
}

/* x is taken in 64 bits: 3 * x and 4 * x pass INT_MAX in a row INT32_MAX
 * pixels wide. */
Colour dibPixel(const Dib& d, const uint8_t* row, int64_t x)
{
    switch (d.bits) {
    case 1: return entry(d, (row[x >> 3] >> (7 - (x & 7))) & 1);
    case 4: return entry(d, (x & 1) ? row[x >> 1] & 15 : row[x >> 1] >> 4);
    case 8: return entry(d, row[x]);
    case 24: return Colour{row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    case 16: {
        uint32_t w = row[2 * x] | (uint32_t)row[2 * x + 1] << 8;
        return Colour{fromField(w, d.blue), fromField(w, d.green), fromField(w, d.red), 0};
    }
    }
    uint32_t w = read32(row + 4 * x);
    return Colour{fromField(w, d.blue), fromField(w, d.green), fromField(w, d.red),
                  fromField(w, d.alpha)};
}

int nearestEntry(const Dib& d, const Colour& c)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < d.entries; i++) {
        // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): tables of 8 bits or fewer: 256 entries
        const uint8_t* e = d.table + 4 * i;
        long db = e[0] - c.b, dg = e[1] - c.g, dr = e[2] - c.r;
        long distance = db * db + dg * dg + dr * dr;
        if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}

void setDibPixel(const Dib& d, uint8_t* row, int64_t x, const Colour& c)
{
    switch (d.bits) {
    case 1: {
        uint8_t bit = (uint8_t)(0x80 >> (x & 7));
        if (nearestEntry(d, c) & 1) row[x >> 3] |= bit; else row[x >> 3] &= (uint8_t)~bit;
        return;
    }
    case 4: {
        int i = nearestEntry(d, c) & 15;
        uint8_t& b = row[x >> 1];
        b = (x & 1) ? (uint8_t)((b & 0xF0) | i) : (uint8_t)((b & 0x0F) | i << 4);
        return;
    }
    case 8: row[x] = (uint8_t)nearestEntry(d, c); return;
    case 24: row[3 * x] = (uint8_t)c.b, row[3 * x + 1] = (uint8_t)c.g, row[3 * x + 2] = (uint8_t)c.r; return;
    case 16: {
        uint32_t w = toField(c.b, d.blue) | toField(c.g, d.green) | toField(c.r, d.red);
        row[2 * x] = (uint8_t)w, row[2 * x + 1] = (uint8_t)(w >> 8);
        return;
    }
    }
    write32(row + 4 * x, toField(c.b, d.blue) | toField(c.g, d.green) | toField(c.r, d.red)
                         | toField(c.a, d.alpha));
}

/* How an image's channels hold a colour. */
enum Sequence { kGrey, kRedFirst, kBlueFirst };

Sequence sequenceOf(const VekImage* img)
{
    if (img->nChannels == 1) return kGrey;
    if (std::strncmp(img->channelSeq, "RGB", 3) == 0) return kRedFirst;
    return kBlueFirst;
}

/* The images a DIB conversion takes, and the DIB no larger than the image. */
bool checkImageForDib(vk::Call& call, const VekImage* img, const char* name, const Dib& d)
{
    std::string n(name);
    int depth = img->depth;
    if (depth != VEK_DEPTH_1U && depth != VEK_DEPTH_8U && depth != VEK_DEPTH_16U)
        return VEK_REFUSE_AS(call, vk::kStsBadArg, (n + "->depth is not 1u, 8u or 16u").c_str());
    if (img->nChannels != 1 && img->nChannels != 3 && img->nChannels != 4)
        return VEK_REFUSE_AS(call, vk::kStsBadArg, (n + "->nChannels is not 1, 3 or 4").c_str());
    if (img->alphaChannel != 0 && img->alphaChannel != img->nChannels)
        return VEK_REFUSE_AS(call, vk::kStsBadArg, (n + "->alphaChannel is not the last channel").c_str());
    if (img->width < d.width)
        return VEK_REFUSE_AS(call, vk::kStsBadArg, (n + "->width is below the DIB's width").c_str());
    if (img->height < d.height)
        return VEK_REFUSE_AS(call, vk::kStsBadArg, (n + "->height is below the DIB's height").c_str());
    return true;
}

/* Limits operand k to the image's part that holds the DIB's picture. */
void pictureRegion(vk::Walk& walk, int k, const Dib& d)
{
    vk::Operand& o = walk.op(k);
    const VekImage* img = o.img;
    int y = img->origin == VEK_ORIGIN_BL ? img->height - d.height : 0;
    o.region = vk::Rect{0, y, d.width, d.height};
    o.channels.clear();
    for (int c = 0; c < img->nChannels; c++) o.channels.push_back(c);
    walk.masksOf(0);
}

/* The DIB row that holds picture row r. */
int64_t storedRow(const Dib& d, int r) { return d.topDown ? r : d.height - 1 - r; }

/* The picture row of run row y of an image walked by pictureRegion. */
int pictureRow(const VekImage* img, const Dib& d, int y)
{
    return img->origin == VEK_ORIGIN_BL ? d.height - 1 - y : y;
}

void fromDib(vk::Call& call, const BITMAPINFOHEADER* header, const char* pixels,
             VekImage* image)
{
    Dib d;
    if (!parseHeader(call, header, d)) return;
    if (!pixels) {
        VEK_REFUSE_AS(call, vk::kStsBadArg, "dibData == NULL");
        return;
    }
    vk::Walk walk(call);
    if (walk.dest(image, "dstImage") < 0 || !checkImageForDib(call, image, "dstImage", d))
        return;
    std::vector<uint8_t> decoded;
    if (runLength(d)) {
        if (d.sizeImage == 0) {
            VEK_REFUSE_AS(call, vk::kStsBadArg, "dib->biSizeImage is 0 for a run-length DIB");
            return;
        }
        decoded.assign((size_t)(d.rowBytes * d.height), 0);
        if (!decodeRunLength(call, d, (const uint8_t*)pixels, d.sizeImage, decoded.data()))
            return;
        pixels = (const char*)decoded.data();
    }
    pictureRegion(walk, 0, d);
    Sequence seq = sequenceOf(image);
    int depth = image->depth, nChannels = image->nChannels;
    const uint8_t* bits = (const uint8_t*)pixels;
    walk.pixels([&](vk::Pix& p) {
        const uint8_t* row = bits + storedRow(d, pictureRow(image, d, p.y)) * d.rowBytes;
        Colour c = dibPixel(d, row, p.x);
        /* A mask that is not one run of bits gives values far past 8 bits
         * (of either sign): the mix is exact in 64 bits, and an element
         * keeps the low bits, as of any value. */
        int64_t v[4] = {c.b, c.g, c.r, c.a};
        if (seq == kGrey) v[0] = (18 * v[0] + 183 * v[1] + 54 * v[2]) >> 8;
        else if (seq == kRedFirst) v[0] = c.r, v[2] = c.b;
        for (int k = 0; k < nChannels; k++) {
            int64_t value = v[k];
            if (depth == VEK_DEPTH_1U) value = value >= 128;
            else if (depth == VEK_DEPTH_16U) value *= 256;
            p.setBits(0, k, value);
        }
    });
}

/* The codes of the library; those it does not carry out are refused as
 * unsupported rather than as bad. */
bool checkDitherAndPalette(vk::Call& call, const Dib& d, int dither, int paletteConversion)
{
    (void)d;
    switch (dither) {
    case 0: case VEK_DITHER_NONE:
    case VEK_DITHER_FS: case VEK_DITHER_JJH: case VEK_DITHER_STUCKEY: case VEK_DITHER_BAYER:
        break;
    default:
        return VEK_REFUSE_AS(call, vk::kStsBadArg, "dither is not a dither code");
    }
    switch (paletteConversion) {
    case VEK_PALCONV_NONE: case VEK_PALCONV_MEDCUT: case VEK_PALCONV_POPULATE: return true;
    }
    return VEK_REFUSE_AS(call, vk::kStsBadArg, "paletteConversion is not a palette conversion code");
}

/* packed: the pixels follow the colour table, which the median cut may
 * make shorter or longer; otherwise they are pixels. */
void toDib(const char* func, const VekImage* image, BITMAPINFOHEADER* header, bool packed,
           char* pixels, int dither, int paletteConversion)
{
    vk::Call call(func);
    Dib d;
    if (!parseHeader(call, header, d)) return;
    if (!packed && !pixels) {
        VEK_REFUSE_AS(call, vk::kStsBadArg, "dibData == NULL");
        return;
    }
    vk::Walk walk(call);
    if (walk.source(image, "srcImage") < 0 || !checkImageForDib(call, image, "srcImage", d)
        || !checkDitherAndPalette(call, d, dither, paletteConversion))
        return;
    /* The rows to encode are had before anything of the DIB is written. */
    std::vector<uint8_t> rows;
    if (runLength(d)) rows.assign((size_t)(d.rowBytes * d.height), 0);
    Sequence seq = sequenceOf(image);
    bool popular = paletteConversion == VEK_PALCONV_POPULATE && d.tableGiven == 0;
    /* A table built here is kept apart until the pixels are done: a call
     * refused on the way (a run-length stream that does not fit, say)
     * leaves the DIB's table and biClrUsed as they were. */
    uint8_t built[4 * 256];
    int builtEntries = -1;
    if ((paletteConversion == VEK_PALCONV_MEDCUT || popular) && d.bits <= 8) {
        builtEntries = popular ? vk::popularityTable(call, image, seq == kRedFirst, d.bits, built)
                               : vk::medianCutTable(call, image, seq == kRedFirst, d.bits, built);
        if (builtEntries < 0) return;
        d.table = built;
        d.entries = builtEntries;
    }
    /* A packed DIB's pixels follow the table it will hold. */
    if (packed) {
        BITMAPINFOHEADER after = *header;
        if (builtEntries >= 0) after.biClrUsed = (uint32_t)builtEntries;
        pixels = (char*)header + (packedPixels(&after) - (const char*)&after);
    }
    auto keepTable = [&]() {
        if (builtEntries < 0) return;
        std::memcpy((uint8_t*)header + 40, built, (size_t)4 * builtEntries);
        header->biClrUsed = (uint32_t)builtEntries;
    };
    /* A run-length DIB's block holds the uncompressed rows, or biSizeImage
     * bytes when the caller set more.  Only a run-length DIB needs it. */
    const int64_t capacity =
        runLength(d) ? std::max<int64_t>(d.rowBytes * d.height, d.sizeImage) : 0;
    pictureRegion(walk, 0, d);
    int depth = image->depth, nChannels = image->nChannels;
    uint8_t* bits = runLength(d) ? rows.data() : (uint8_t*)pixels;
    walk.pixels([&](vk::Pix& p) {
        uint8_t* row = bits + storedRow(d, pictureRow(image, d, p.y)) * d.rowBytes;
        int v[4] = {0, 0, 0, 0};
        for (int k = 0; k < nChannels; k++) {
            int64_t value = p.bits(0, k);
            if (depth == VEK_DEPTH_1U) value = value ? 255 : 0;
            else if (depth == VEK_DEPTH_16U) value >>= 8;
            v[k] = (int)value;
        }
        Colour c = {v[0], v[1], v[2], v[3]};
        if (seq == kGrey) c.g = c.r = c.b;
        else if (seq == kRedFirst) c.b = v[2], c.r = v[0];
        setDibPixel(d, row, p.x, c);
    });
    if (call.failed) return;
    if (!runLength(d)) {
        keepTable();
        return;
    }
    std::vector<uint8_t> stream = encodeRunLength(d, rows.data());
    if ((int64_t)stream.size() > capacity) {
        VEK_REFUSE_AS(call, vk::kStsBadArg, "the run-length stream is larger than the pixel block");
        return;
    }
    keepTable();
    std::memcpy(pixels, stream.data(), stream.size());
    header->biSizeImage = (uint32_t)stream.size();
}

/* Whether an image can lie over the DIB's own pixels: a black and white
 * 1-bit DIB (1u), an 8-bit DIB of the 256 grey levels (8u), or a 24-bit or
 * 32-bit BI_RGB DIB (8u channels in the DIB's blue, green, red order). */
bool sharable(const BITMAPINFOHEADER* h, const Dib& d)
{
    if (h->biCompression != VEK_BI_RGB) return false;
    if (d.bits == 24 || d.bits == 32) return true;
    if (d.bits == 1) {
        if (d.entries != 2) return false;
        const uint8_t* t = d.table;
        return t[0] == 0 && t[1] == 0 && t[2] == 0 && t[4] == 255 && t[5] == 255 && t[6] == 255;
    }
    if (d.bits == 8) {
        if (d.entries != 256) return false;
        for (int i = 0; i < 256; i++)
            // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): i < 256
            if (d.table[4 * i] != i || d.table[4 * i + 1] != i || d.table[4 * i + 2] != i)
                return false;
        return true;
    }
    return false;
}

VekImage* newHeader(vk::Call& call, int nChannels, int alphaChannel, int depth,
                    const char* colorModel, const char* channelSeq, int origin, int width,
                    int height)
{
    VekImage* image = (VekImage*)vk::allocate(call, sizeof(VekImage));
    if (!image) return nullptr;
    std::memset(image, 0, sizeof(VekImage));
    image->nSize = sizeof(VekImage);
    image->nChannels = nChannels;
    image->alphaChannel = alphaChannel;
    image->depth = depth;
    std::memcpy(image->colorModel, colorModel, std::min<size_t>(4, std::strlen(colorModel)));
    std::memcpy(image->channelSeq, channelSeq, std::min<size_t>(4, std::strlen(channelSeq)));
    image->dataOrder = VEK_DATA_ORDER_PIXEL;
    image->origin = origin;
    image->align = VEK_ALIGN_DWORD;
    image->width = width;
    image->height = height;
    return image;
}

VekImage* translate(const BITMAPINFOHEADER* header, int* cloneData)
{
    vk::Call call("vekTranslateDIB");
    Dib d;
    if (!parseHeader(call, header, d)) return nullptr;
    if (!cloneData) {
        VEK_REFUSE_AS(call, vk::kStsBadArg, "cloneData == NULL");
        return nullptr;
    }
    int origin = d.topDown ? VEK_ORIGIN_TL : VEK_ORIGIN_BL;
    /* A row of 32 bits by INT32_MAX pixels is near 2^33 bytes, so a product
     * of it could pass 64 bits. */
    if (d.rowBytes > INT32_MAX || d.rowBytes * d.height > INT32_MAX) {
        VEK_REFUSE_AS(call, vk::kStsBadArg, "the DIB is larger than 2 GB");
        return nullptr;
    }
    char* pixels = (char*)packedPixels(header);
    if (sharable(header, d)) {
        VekImage* image;
        if (d.bits == 1) image = newHeader(call, 1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", origin, d.width, d.height);
        else if (d.bits == 8) image = newHeader(call, 1, 0, VEK_DEPTH_8U, "GRAY", "GRAY", origin, d.width, d.height);
        else if (d.bits == 24) image = newHeader(call, 3, 0, VEK_DEPTH_8U, "RGB", "BGR", origin, d.width, d.height);
        else image = newHeader(call, 4, 4, VEK_DEPTH_8U, "RGBA", "BGRA", origin, d.width, d.height);
        if (!image) return nullptr;
        /* Row 0 is the first stored row; the data is the caller's, so the
         * image has no data origin of its own to free. */
        image->widthStep = (int)d.rowBytes;
        image->imageSize = (int)(d.rowBytes * d.height);
        image->imageData = pixels;
        image->imageDataOrigin = nullptr;
        *cloneData = 0;
        return image;
    }
    /* Any other DIB becomes a copy: 8u blue, green, red, and the alpha
     * field as a fourth channel where the DIB has one. */
    bool alpha = d.alpha.mask != 0;
    VekImage* image = alpha ? newHeader(call, 4, 4, VEK_DEPTH_8U, "RGBA", "BGRA", origin, d.width, d.height)
                            : newHeader(call, 3, 0, VEK_DEPTH_8U, "RGB", "BGR", origin, d.width, d.height);
    if (!image) return nullptr;
    /* The copy takes 3 or 4 bytes a pixel, more than a DIB of 1 to 8 bits. */
    int step, size;
    if (!vk::layoutSizes(image->width, image->height, image->depth, image->nChannels,
                         image->dataOrder, image->align, &step, &size)) {
        vk::release(image);
        VEK_REFUSE_AS(call, vk::kStsBadArg, "the image is larger than 2 GB");
        return nullptr;
    }
    char* data = (char*)vk::allocate(call, size);
    if (!data) {
        vk::release(image);
        return nullptr;
    }
    image->widthStep = step;
    image->imageSize = size;
    image->imageData = image->imageDataOrigin = data;
    fromDib(call, header, pixels, image);
    if (call.failed) {
        vekDeallocate(image, VEK_IMAGE_ALL);
        return nullptr;
    }
    *cloneData = 1;
    return image;
}

} // namespace

extern "C" {

VEK_API VekImage* vekTranslateDIB(BITMAPINFOHEADER* dib, int* cloneData)
VEK_ENTRY {
    return translate(dib, cloneData);
} VEK_EXIT_RETURN(nullptr)

VEK_API void vekConvertFromDIB(const BITMAPINFOHEADER* dib, VekImage* image)
VEK_ENTRY {
    vk::Call call("vekConvertFromDIB");
    fromDib(call, dib, dib ? packedPixels(dib) : nullptr, image);
} VEK_EXIT

VEK_API void vekConvertFromDIBSep(const BITMAPINFOHEADER* dibHeader, const char* dibData,
                                  VekImage* image)
VEK_ENTRY {
    vk::Call call("vekConvertFromDIBSep");
    fromDib(call, dibHeader, dibData, image);
} VEK_EXIT

VEK_API void vekConvertToDIB(const VekImage* srcImage, BITMAPINFOHEADER* dib, int dither,
                             int paletteConversion)
VEK_ENTRY {
    toDib("vekConvertToDIB", srcImage, dib, true, nullptr, dither, paletteConversion);
} VEK_EXIT

VEK_API void vekConvertToDIBSep(const VekImage* srcImage, BITMAPINFOHEADER* dibHeader,
                                char* dibData, int dither, int paletteConversion)
VEK_ENTRY {
    toDib("vekConvertToDIBSep", srcImage, dibHeader, false, dibData, dither, paletteConversion);
} VEK_EXIT

} // extern "C"
