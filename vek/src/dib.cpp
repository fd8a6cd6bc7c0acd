/*
 * dib.cpp - moving pixels between device-independent bitmaps and images.
 *
 * A DIB pixel is a colour (blue, green, red, alpha): an index into the colour
 * table for 8 bits or fewer, bit fields for 16 and 32 bits (5-5-5 and 8-8-8
 * by default; a 32-bit alpha field is every bit above the highest colour
 * field), bytes for 24 bits.  Picture row 0 is the top row: the last stored
 * row of a DIB with a positive height, the last row in memory of an image
 * with bottom-left origin.
 */
#include "vek.h"
#include "walk.h"

#include <cstring>
#include <string>

namespace {

// Describes a bit field by its lowest set bit and the length of the run of ones from there: 0x03E0
// has shift 5 and width 5. A mask of 0 stands for an absent field, which reads as 0 and
// contributes no bits when written.
struct Field {
    uint32_t mask;
    int shift, width;
};

// The decoded header that the pixel helpers work from once parseHeader has accepted it. The table
// pointer refers into the caller's own memory behind the header, so a Dib owns nothing and must
// not outlive that header.
struct Dib {
    int width, height;      /* height as a positive count */
    bool topDown;
    int bits;
    const uint8_t* table;   /* colour table; entries of 4 bytes */
    int entries;
    Field blue, green, red, alpha;
    int64_t rowBytes;
};

// Components are on an 8-bit scale whatever the DIB or image depth; narrower and wider samples are
// scaled on the way in and out.
struct Colour {
    int b, g, r, a;
};

Field fieldOf(uint32_t mask)
{
    Field f = {mask, 0, 0};
    // Without this return the search for the lowest set bit would never end on a zero mask. The
    // bound of 32 in the second loop does the same duty for a field that reaches bit 31, where a
    // further shift would be undefined.
    if (!mask) return f;
    while (!((mask >> f.shift) & 1)) f.shift++;
    while (f.shift + f.width < 32 && ((mask >> (f.shift + f.width)) & 1)) f.width++;
    return f;
}

// Put together byte by byte, so the result depends neither on the alignment of p nor on the byte
// order of the machine.
uint32_t read32(const uint8_t* p)
{
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

void write32(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (8 * i));
}

// Returns false so that a check can report its error and leave in a single return statement.
bool refuse(vk::Call& call, int status, const char* context)
{
    VEK_RAISE(call, status, context);
    return false;
}

/* Reads the header; the table (or the masks) follows it directly. */
bool parseHeader(vk::Call& call, const BITMAPINFOHEADER* h, Dib& d)
{
    if (!h) return refuse(call, vk::kStsBadArg, "dib == NULL");
    // The colour table and the masks are looked for exactly 40 bytes after the start of the
    // header, so no other header size can be accepted.
    if (h->biSize != 40) return refuse(call, vk::kStsBadArg, "dib->biSize != 40");
    if (h->biPlanes != 1) return refuse(call, vk::kStsBadArg, "dib->biPlanes != 1");
    d.bits = h->biBitCount;
    // dibPixel and setDibPixel rely on this list: whatever their switches do not name is handled
    // as 32 bits.
    if (d.bits != 1 && d.bits != 4 && d.bits != 8 && d.bits != 16 && d.bits != 24 && d.bits != 32)
        return refuse(call, vk::kStsBadArg, "dib->biBitCount is not 1, 4, 8, 16, 24 or 32");
    switch (h->biCompression) {
    case VEK_BI_RGB:
        break;
    case VEK_BI_BITFIELDS:
        if (d.bits != 16 && d.bits != 32)
            return refuse(call, vk::kStsBadArg, "BI_BITFIELDS needs 16 or 32 bits");
        break;
    case VEK_BI_RLE8:
    case VEK_BI_RLE4:
        // A run-length code that contradicts the bit count is a bad argument, while a consistent
        // one is a valid DIB that is refused as unsupported, hence the two status codes.
        if (d.bits != (h->biCompression == VEK_BI_RLE8 ? 8 : 4))
            return refuse(call, vk::kStsBadArg, "dib->biCompression does not fit dib->biBitCount");
        return refuse(call, vk::kStsBadFunc, "run-length DIBs are not supported");
    default:
        return refuse(call, vk::kStsBadArg, "dib->biCompression is not a compression");
    }
    if (h->biWidth <= 0) return refuse(call, vk::kStsBadArg, "dib->biWidth <= 0");
    // INT32_MIN is refused along with 0 because its negation, needed for the row count below, does
    // not fit in an int.
    if (h->biHeight == 0 || h->biHeight == INT32_MIN)
        return refuse(call, vk::kStsBadArg, "dib->biHeight is 0");
    d.width = h->biWidth;
    d.height = h->biHeight < 0 ? -h->biHeight : h->biHeight;
    d.topDown = h->biHeight < 0;
    // Rows are padded to a multiple of 4 bytes. A 24-bit row of 5 pixels has 120 bits: (120 + 31)
    // / 32 = 4 words, so 16 bytes. The product is formed in 64 bits so that a large width cannot
    // overflow it.
    d.rowBytes = ((int64_t)d.bits * d.width + 31) / 32 * 4;
    d.table = (const uint8_t*)h + 40;
    d.entries = (int)h->biClrUsed;
    // A count of 0 means a full table, 256 entries at 8 bits. The next line cuts larger counts to
    // what a pixel can index, so nearestEntry cannot choose an index too wide for the pixel.
    if (d.entries == 0 && d.bits <= 8) d.entries = 1 << d.bits;
    if (d.bits <= 8 && d.entries > (1 << d.bits)) d.entries = 1 << d.bits;
    d.alpha = Field{0, 0, 0};
    if (h->biCompression == VEK_BI_BITFIELDS) {
        d.red = fieldOf(read32(d.table));
        d.green = fieldOf(read32(d.table + 4));
        d.blue = fieldOf(read32(d.table + 8));
        if (!d.red.mask || !d.green.mask || !d.blue.mask)
            return refuse(call, vk::kStsBadArg, "a bit-field mask of the DIB is 0");
    } else if (d.bits == 16) {
        d.red = fieldOf(0x7C00), d.green = fieldOf(0x03E0), d.blue = fieldOf(0x001F);
    } else {
        // Only 32-bit pixels use these defaults; indexed and 24-bit pixels are read and written
        // without the fields.
        d.red = fieldOf(0xFF0000), d.green = fieldOf(0xFF00), d.blue = fieldOf(0xFF);
    }
    // The alpha field starts just above the highest colour field. With 8-8-8 the top is 16 + 8 =
    // 24 and the alpha mask 0xFF000000; with 10-10-10 it is 30, leaving a 2-bit alpha.
    if (d.bits == 32) {
        int top = d.green.shift > d.blue.shift ? d.green.shift + d.green.width
                                               : d.blue.shift + d.blue.width;
        if (d.red.shift > d.green.shift && d.red.shift > d.blue.shift)
            top = d.red.shift + d.red.width;
        // When a colour field reaches bit 31 no alpha is left, and a shift by 32 would be
        // undefined, so the mask stays 0.
        if (top < 32) d.alpha = fieldOf(0xFFFFFFFFu << top);
    }
    return true;
}

/* Where the pixels of a packed DIB begin. */
const char* packedPixels(const BITMAPINFOHEADER* h)
{
    // The callers compute this before parseHeader has checked the header, so the pointer is
    // meaningful only once that check has passed. An 8-bit DIB with biClrUsed 0 has its pixels at
    // 40 + 4 * 256 = 1064; a bit-field one has three masks there instead, giving 52.
    int entries = (int)h->biClrUsed;
    if (entries == 0) {
        if (h->biCompression == VEK_BI_BITFIELDS) entries = 3;
        else if (h->biBitCount <= 8) entries = 1 << h->biBitCount;
    }
    return (const char*)h + 40 + 4 * (int64_t)entries;
}

// Scales a field to 8 bits by shifting alone: a full 5-bit field gives 31 << 3 = 248, not 255, and
// a full 10-bit field 1023 >> 2 = 255.
int fromField(uint32_t word, const Field& f)
{
    if (!f.mask) return 0;
    uint32_t v = (word & f.mask) >> f.shift;
    return f.width <= 8 ? (int)(v << (8 - f.width)) : (int)(v >> (f.width - 8));
}

// The counterpart of fromField: 248 in a 5-bit field becomes 31 again. Low bits that a narrow
// field cannot hold are dropped, not rounded.
uint32_t toField(int v, const Field& f)
{
    if (!f.mask) return 0;
    uint32_t w = f.width <= 8 ? (uint32_t)v >> (8 - f.width) : (uint32_t)v << (f.width - 8);
    return (w << f.shift) & f.mask;
}

Colour entry(const Dib& d, int index)
{
    // A table may be shorter than the pixel's index range; an index beyond its end reads as black
    // with alpha 0 instead of touching memory behind the table.
    if (index >= d.entries) return Colour{0, 0, 0, 0};
    const uint8_t* e = d.table + 4 * index;
    return Colour{e[0], e[1], e[2], e[3]};
}

Colour dibPixel(const Dib& d, const uint8_t* row, int x)
{
    switch (d.bits) {
    // The leftmost pixel sits in the highest bit: pixel 10 is in byte 1, shifted down by 7 - 2 =
    // 5. For 4 bits, likewise, even pixels take the high half of the byte.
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

// Scans the whole table for the smallest squared distance in blue, green and red, ignoring the
// fourth byte. The strict comparison keeps the lowest index among equals, and -1 marks that
// nothing has been compared yet.
int nearestEntry(const Dib& d, const Colour& c)
{
    int best = 0;
    long bestDistance = -1;
    for (int i = 0; i < d.entries; i++) {
        const uint8_t* e = d.table + 4 * i;
        long db = e[0] - c.b, dg = e[1] - c.g, dr = e[2] - c.r;
        long distance = db * db + dg * dg + dr * dr;
        if (bestDistance < 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}

void setDibPixel(const Dib& d, uint8_t* row, int x, const Colour& c)
{
    switch (d.bits) {
    case 1: {
        // Pixels share bytes at 1 and 4 bits, so only the pixel's own bits are replaced and its
        // neighbours keep theirs.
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
    // The word is written whole, so bits that belong to no field become 0.
    write32(row + 4 * x, toField(c.b, d.blue) | toField(c.g, d.green) | toField(c.r, d.red)
                         | toField(c.a, d.alpha));
}

/* How an image's channels hold a colour. */
enum Sequence { kGrey, kRedFirst, kBlueFirst };

Sequence sequenceOf(const VekImage* img)
{
    // One channel is grey whatever channelSeq says. Only the first three letters are compared, so
    // RGBA also counts as red first, and any other sequence is taken as blue first.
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
        return refuse(call, vk::kStsBadArg, (n + "->depth is not 1u, 8u or 16u").c_str());
    if (img->nChannels != 1 && img->nChannels != 3 && img->nChannels != 4)
        return refuse(call, vk::kStsBadArg, (n + "->nChannels is not 1, 3 or 4").c_str());
    if (img->alphaChannel != 0 && img->alphaChannel != img->nChannels)
        return refuse(call, vk::kStsBadArg, (n + "->alphaChannel is not the last channel").c_str());
    if (img->width < d.width)
        return refuse(call, vk::kStsBadArg, (n + "->width is below the DIB's width").c_str());
    if (img->height < d.height)
        return refuse(call, vk::kStsBadArg, (n + "->height is below the DIB's height").c_str());
    return true;
}

/* Limits operand k to the image's part that holds the DIB's picture. */
void pictureRegion(vk::Walk& walk, int k, const Dib& d)
{
    vk::Operand& o = walk.op(k);
    const VekImage* img = o.img;
    // Anchors the picture at the image's top-left corner, replacing the region and channels the
    // walk had. In a bottom-left image the top rows are last in memory: a 60-row DIB in a 100-row
    // image covers memory rows 40 to 99.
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
    // Together with storedRow this settles both orientations. For a bottom-left image and a
    // bottom-up DIB the two flips cancel, and run row 0 meets stored row 0.
    return img->origin == VEK_ORIGIN_BL ? d.height - 1 - y : y;
}

void fromDib(const char* func, const BITMAPINFOHEADER* header, const char* pixels,
             VekImage* image)
{
    vk::Call call(func);
    Dib d;
    if (!parseHeader(call, header, d)) return;
    if (!pixels) {
        refuse(call, vk::kStsBadArg, "dibData == NULL");
        return;
    }
    vk::Walk walk(call);
    if (walk.dest(image, "dstImage") < 0 || !checkImageForDib(call, image, "dstImage", d))
        return;
    pictureRegion(walk, 0, d);
    Sequence seq = sequenceOf(image);
    int depth = image->depth, nChannels = image->nChannels;
    const uint8_t* bits = (const uint8_t*)pixels;
    walk.pixels([&](vk::Pix& p) {
        const uint8_t* row = bits + storedRow(d, pictureRow(image, d, p.y)) * d.rowBytes;
        Colour c = dibPixel(d, row, p.x);
        int v[4] = {c.b, c.g, c.r, c.a};
        // The weights add up to 255, so white gives 255 * 255 >> 8 = 254. Only v[0] matters here,
        // as a grey image has one channel.
        if (seq == kGrey) v[0] = (18 * c.b + 183 * c.g + 54 * c.r) >> 8;
        else if (seq == kRedFirst) v[0] = c.r, v[2] = c.b;
        for (int k = 0; k < nChannels; k++) {
            int64_t value = v[k];
            // A 1u sample is set from 128 up. For 16u the value moves to the high byte, 255
            // becoming 65280, which the shift in toDib turns back into 255.
            if (depth == VEK_DEPTH_1U) value = value >= 128;
            else if (depth == VEK_DEPTH_16U) value <<= 8;
            p.setBits(0, k, value);
        }
    });
}

/* The codes of the library; those it does not carry out are refused as
 * unsupported rather than as bad. */
bool checkDitherAndPalette(vk::Call& call, int dither, int paletteConversion)
{
    switch (dither) {
    case 0: case VEK_DITHER_NONE: break;
    case VEK_DITHER_FS: case VEK_DITHER_JJH: case VEK_DITHER_STUCKEY: case VEK_DITHER_BAYER:
        return refuse(call, vk::kStsBadFunc, "dithering is not supported");
    default:
        return refuse(call, vk::kStsBadArg, "dither is not a dither code");
    }
    switch (paletteConversion) {
    case VEK_PALCONV_NONE: return true;
    case VEK_PALCONV_POPULATE: case VEK_PALCONV_MEDCUT:
        return refuse(call, vk::kStsBadFunc, "palette conversion is not supported");
    }
    return refuse(call, vk::kStsBadArg, "paletteConversion is not a palette conversion code");
}

void toDib(const char* func, const VekImage* image, BITMAPINFOHEADER* header, char* pixels,
           int dither, int paletteConversion)
{
    vk::Call call(func);
    Dib d;
    // The header and colour table are input here as well: they fix the size, format and palette,
    // and only pixel bits are written. Row padding keeps its old content.
    if (!parseHeader(call, header, d)) return;
    if (!pixels) {
        refuse(call, vk::kStsBadArg, "dibData == NULL");
        return;
    }
    vk::Walk walk(call);
    if (walk.source(image, "srcImage") < 0 || !checkImageForDib(call, image, "srcImage", d)
        || !checkDitherAndPalette(call, dither, paletteConversion))
        return;
    pictureRegion(walk, 0, d);
    Sequence seq = sequenceOf(image);
    int depth = image->depth, nChannels = image->nChannels;
    uint8_t* bits = (uint8_t*)pixels;
    walk.pixels([&](vk::Pix& p) {
        uint8_t* row = bits + storedRow(d, pictureRow(image, d, p.y)) * d.rowBytes;
        // Channels the image lacks stay 0, so a 1- or 3-channel image writes alpha 0 into a 32-bit
        // DIB.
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
}

} // namespace

extern "C" {

VEK_API void vekConvertFromDIB(const BITMAPINFOHEADER* dib, VekImage* image)
{
    // A null header also yields null pixels, but fromDib checks the header first, so the error
    // names dib and not dibData.
    fromDib("vekConvertFromDIB", dib, dib ? packedPixels(dib) : nullptr, image);
}

// Only the pixels are separate; the colour table or masks are still read directly behind
// dibHeader.
VEK_API void vekConvertFromDIBSep(const BITMAPINFOHEADER* dibHeader, const char* dibData,
                                  VekImage* image)
{
    fromDib("vekConvertFromDIBSep", dibHeader, dibData, image);
}

VEK_API void vekConvertToDIB(const VekImage* srcImage, BITMAPINFOHEADER* dib, int dither,
                             int paletteConversion)
{
    toDib("vekConvertToDIB", srcImage, dib, dib ? (char*)packedPixels(dib) : nullptr, dither,
          paletteConversion);
}

VEK_API void vekConvertToDIBSep(const VekImage* srcImage, BITMAPINFOHEADER* dibHeader,
                                char* dibData, int dither, int paletteConversion)
{
    toDib("vekConvertToDIBSep", srcImage, dibHeader, dibData, dither, paletteConversion);
}

} // extern "C"
