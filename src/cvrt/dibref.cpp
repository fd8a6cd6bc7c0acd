/*
 * dibref.cpp - the DIB pixel engine and the standard DIB tables.
 *
 * A pixel goes through one colour (blue B, green G, red R, alpha A): drawn
 * at random or read from the image, written into the DIB and turned into
 * what the DIB now holds (the table entry, or the colour cut to its bit
 * fields), then written into the image.  So the image always shows what
 * the DIB holds, as the library must read it back.
 */
#include "dibref.h"
#include "tstrand.h"

#include <string.h>
#include <time.h>

/* A bit field of a 16- or 32-bit pixel. */
typedef struct {
    // The field as it stands in the pixel word. A mask of 0x03E0 gives shift 5 and width 5.
    uint32_t mask;
    int shift, width;
} DibField;

// Finds the lowest set bit of the mask, then counts the run of ones above it. A zero mask returns
// at once with width 0, because the search for a set bit would not end; dibScale and dibCut then
// turn each 8-bit value into 0 for that field. The bound of 32 on the run keeps a field that
// reaches bit 31 from shifting by the full word width.
static DibField dibField(uint32_t mask)
{
    DibField f = {mask, 0, 0};
    if (!mask) return f;
    while (!((mask >> f.shift) & 1)) f.shift++;
    while (f.shift + f.width < 32 && ((mask >> (f.shift + f.width)) & 1)) f.width++;
    return f;
}

/* v of 8 bits into a field of n bits, and the top n bits of v. */
static uint32_t dibScale(int v, int n)
{
    // Keeps the top bits when the field is narrow and pads with zero bits when it is wide: 200
    // becomes 200 >> 3 = 25 in 5 bits, and 200 << 2 = 800 in 10 bits.
    return n >= 8 ? (uint32_t)v << (n - 8) : (uint32_t)v >> (8 - n);
}

// The 8-bit colour that is left after a trip through an n-bit field, with the lost low bits as
// zeros: 203 in 5 bits is 203 & 0xF8 = 200. With n = 0 the result is 0. It must agree with
// dibScale, or the image would show a colour the DIB does not hold.
static int dibCut(int v, int n)
{
    return n >= 8 ? v : v & (0xFF << (8 - n)) & 0xFF;
}

// Puts the value together byte by byte, lowest byte first, so neither the alignment of p nor the
// byte order of the machine matters.
static uint32_t dibRead32(const unsigned char* p)
{
    return p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 | (uint32_t)p[3] << 24;
}

int64_t cvDibRowSize(int bitCount, int width)
{
    // Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
    // units, so 16 bytes. The cast comes before the product so that the product itself is 64 bits
    // wide.
    return ((int64_t)bitCount * width + 31) / 32 * 4;
}

// Number of colour table entries. Depths above 8 bits count as having none, even if biClrUsed is
// set.
static int dibEntries(const BITMAPINFOHEADER* dib)
{
    if (dib->biBitCount > 8) return 0;
    return dib->biClrUsed ? (int)dib->biClrUsed : 1 << dib->biBitCount;
}

unsigned char* cvDibPixelData(BITMAPINFOHEADER* dib)
{
    unsigned char* behind = (unsigned char*)dib + 40;
    // The depth is tested before the compression, so a DIB of 8 bits or fewer is placed by its
    // table alone. The header must be final before this is called, since a change of biClrUsed
    // moves the pixels.
    if (dib->biBitCount <= 8) return behind + 4 * dibEntries(dib);
    if (dib->biCompression == VEK_BI_BITFIELDS) return behind + 12;
    return behind;
}

int cvDibNearestEntry(int blue, int green, int red, const unsigned char* table, int entries)
{
    int best = 0;
    long bestDistance = 0;
    for (int i = 0; i < entries; i++) {
        const unsigned char* e = table + 4 * i;
        long db = e[0] - blue, dg = e[1] - green, dr = e[2] - red;
        long distance = db * db + dg * dg + dr * dr;
        // The first entry always sets the starting distance; after that only a strictly smaller
        // one wins, which keeps the lowest index among equals. An empty table gives index 0.
        if (i == 0 || distance < bestDistance) best = i, bestDistance = distance;
    }
    return best;
}

/* How the image's channels hold a colour. */
enum { SEQ_RGB, SEQ_BGR, SEQ_GRAY, SEQ_OTHER };

// Sorts the channel sequence into the orders the pixel loop knows. The four characters are copied
// and terminated here because a name such as "RGBA" fills the field and leaves no room for a
// terminator.
static int dibSequence(const VekImage* image)
{
    char seq[5];
    memcpy(seq, image->channelSeq, 4);
    seq[4] = 0;
    if (!strcmp(seq, "RGB") || !strcmp(seq, "RGBA")) return SEQ_RGB;
    if (!strcmp(seq, "BGR") || !strcmp(seq, "BGRA")) return SEQ_BGR;
    if (!strcmp(seq, "G") || !strcmp(seq, "GRAY")) return SEQ_GRAY;
    return SEQ_OTHER;
}

/* Channel c of pixel x of an image row (row pointer of channel 0). */
static unsigned char* dibImageAt(const VekImage* image, unsigned char* row, int x, int c)
{
    // With separate planes the next channel lies a whole plane (widthStep x height bytes) further
    // on. Adding that to any row pointer lands on the same row of the next plane, so this works
    // for rows walked in either direction.
    int bytes = image->depth == VEK_DEPTH_16U ? 2 : 1;
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        return row + (int64_t)x * bytes + (int64_t)c * image->widthStep * image->height;
    return row + ((int64_t)x * image->nChannels + c) * bytes;
}

// Brings every depth to 0..255. A 1u pixel is one bit, leftmost pixel in the highest bit, and
// reads as 0 or 255; a 16u value is cut to its high byte, so 0xC81F reads as 200.
static int dibReadChannel(const VekImage* image, unsigned char* row, int x, int c)
{
    if (image->depth == VEK_DEPTH_1U) return (row[x / 8] >> (7 - x % 8)) & 1 ? 255 : 0;
    unsigned char* p = dibImageAt(image, row, x, c);
    if (image->depth == VEK_DEPTH_16U) return (p[0] | p[1] << 8) >> 8;
    return p[0];
}

// Counterpart of dibReadChannel. For 1u, values from 128 up set the bit, and the other seven
// pixels of the byte are kept. For 16u the value goes into the high byte and the low byte is
// cleared, so 200 is stored as 0xC800 and reads back as 200.
static void dibWriteChannel(const VekImage* image, unsigned char* row, int x, int c, int v)
{
    if (image->depth == VEK_DEPTH_1U) {
        unsigned char bit = (unsigned char)(0x80 >> (x % 8));
        if (v >= 128) row[x / 8] |= bit; else row[x / 8] &= (unsigned char)~bit;
        return;
    }
    unsigned char* p = dibImageAt(image, row, x, c);
    if (image->depth == VEK_DEPTH_16U) {
        p[0] = 0;
        p[1] = (unsigned char)v;
    } else {
        p[0] = (unsigned char)v;
    }
}

// Tells whether the pixel loop can address this image. 1u passes only with one channel, because
// the bit access ignores the channel number.
static int dibImageLayoutKnown(const VekImage* image)
{
    if (dibSequence(image) == SEQ_OTHER) return 0;
    if (image->nChannels == 1)
        return image->depth == VEK_DEPTH_1U || image->depth == VEK_DEPTH_8U
            || image->depth == VEK_DEPTH_16U;
    if (image->nChannels == 3 || image->nChannels == 4)
        return image->depth == VEK_DEPTH_8U || image->depth == VEK_DEPTH_16U;
    return 0;
}

// Checks both sides first, then walks them together from the top row down, one colour per pixel.
// DIBREF_FROM_IMAGE needs both the DIB and the image, even though it writes neither by itself; the
// other two bits choose what is written.
int cvDibPixels(BITMAPINFOHEADER* dib, VekImage* image, int mode)
{
    int useDib = (mode & (DIBREF_DIB | DIBREF_FROM_IMAGE)) != 0;
    int useImage = (mode & (DIBREF_IMAGE | DIBREF_FROM_IMAGE)) != 0;
    int rows = 0, cols = 0, bits = 0, entries = 0;
    unsigned char* table = NULL;
    unsigned char* dibRow = NULL;
    int64_t dibStep = 0;
    DibField red = {0, 0, 0}, green = red, blue = red, alpha = red;

    if (useDib) {
        if (!dib || dib->biSize != 40 || dib->biPlanes != 1) return 0;
        if (dib->biCompression != VEK_BI_RGB && dib->biCompression != VEK_BI_BITFIELDS) return 0;
        bits = dib->biBitCount;
        if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return 0;
        table = (unsigned char*)dib + 40;
        entries = dibEntries(dib);
        if (bits == 16 || bits == 32) {
            if (dib->biCompression == VEK_BI_BITFIELDS) {
                red = dibField(dibRead32(table));
                green = dibField(dibRead32(table + 4));
                blue = dibField(dibRead32(table + 8));
            } else if (bits == 16) {
                red = dibField(0x7C00), green = dibField(0x03E0), blue = dibField(0x001F);
            } else {
                red = dibField(0xFF0000), green = dibField(0xFF00), blue = dibField(0xFF);
            }
        }
        // Only 32-bit pixels get an alpha field. With the default masks red is highest, 16 + 8 =
        // 24, so alpha is 0xFF000000.
        if (bits == 32) {
            /* The highest colour field: green against blue, red only when
               strictly higher; alpha is every bit above it. */
            DibField top = green.shift > blue.shift ? green : blue;
            if (red.shift > top.shift) top = red;
            int from = top.shift + top.width;
            // When the top field already reaches bit 31 there is no alpha, and a shift by 32 would
            // be undefined.
            if (from < 32) alpha = dibField(0xFFFFFFFFu << from);
        }
        rows = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
        cols = dib->biWidth;
        int64_t rowSize = cvDibRowSize(bits, cols);
        unsigned char* pixels = cvDibPixelData(dib);
        // A positive height means the rows are stored bottom up, so the top row is the last one in
        // memory and the walk steps backwards. A negative height is stored top down.
        if (dib->biHeight > 0) {
            dibRow = pixels + (rows - 1) * rowSize;
            dibStep = -rowSize;
        } else {
            dibRow = pixels;
            dibStep = rowSize;
        }
    }

    unsigned char* imageRow = NULL;
    int64_t imageStep = 0;
    int seq = SEQ_OTHER;
    if (useImage) {
        if (!image || !image->imageData) return 0;
        rows = image->height;
        cols = image->width;
        seq = dibSequence(image);
        imageRow = (unsigned char*)image->imageData;
        imageStep = image->widthStep;
        // Same turn for an image with its origin at the bottom left: both pointers must start at
        // the visual top row, or the two pictures would be mirrored against each other.
        if (image->origin == VEK_ORIGIN_BL) {
            imageRow += (int64_t)(rows - 1) * image->widthStep;
            imageStep = -imageStep;
        }
    }
    if (((mode & DIBREF_IMAGE) && (mode & DIBREF_DIB)) || (mode & DIBREF_FROM_IMAGE)) {
        int dibRows = dib->biHeight < 0 ? -dib->biHeight : dib->biHeight;
        if (image->width != dib->biWidth || image->height != dibRows) return 0;
    }
    if ((mode & (DIBREF_IMAGE | DIBREF_FROM_IMAGE)) && !dibImageLayoutKnown(image)) return 0;

    // Clearing the low 16 bits keeps the seed the same for calls within one 65536 s window.
    // Colours taken from the image need no generator, so it is left alone.
    if (!(mode & DIBREF_FROM_IMAGE)) tstSrand((unsigned)time(NULL) & ~0xFFFFu);
    // Stays 0 unless a four-channel source image or a table entry supplies a value, so random 16-,
    // 24- and 32-bit pixels carry alpha 0.
    int a = 0;
    for (int y = 0; y < rows; y++) {
        for (int x = 0; x < cols; x++) {
            int b, g, r;
            if (mode & DIBREF_FROM_IMAGE) {
                // A single channel is copied to all three, which makes the colour a grey.
                int c0 = dibReadChannel(image, imageRow, x, 0), c1 = c0, c2 = c0;
                if (image->nChannels >= 3) {
                    c1 = dibReadChannel(image, imageRow, x, 1);
                    c2 = dibReadChannel(image, imageRow, x, 2);
                    if (image->nChannels == 4) a = dibReadChannel(image, imageRow, x, 3);
                }
                if (seq == SEQ_RGB) b = c2, g = c1, r = c0;
                else b = c0, g = c1, r = c2;
                if (useDib && bits <= 8) {
                    // For a table DIB b now carries the index, no longer blue. The write below
                    // takes the high four bits of b for even pixels of a 4-bit DIB, hence the
                    // shift: entry 5 becomes 0x50 at an even x and stays 0x05 at an odd one.
                    b = cvDibNearestEntry(b, g, r, table, entries);
                    if (bits == 4 && x % 2 == 0) b <<= 4;
                }
            } else {
                // Scales 0..32767 to 0..255, where only 32767 itself gives 255. Three draws are
                // made per pixel at every depth, in the order blue, green, red, so the stream
                // advances equally for all formats; table DIBs use just the first draw, as the
                // index.
                b = (int)((double)tstRand() / 32767 * 255);
                g = (int)((double)tstRand() / 32767 * 255);
                r = (int)((double)tstRand() / 32767 * 255);
            }

            if (mode & DIBREF_DIB) {
                unsigned char* e = NULL;
                switch (bits) {
                case 1: {
                    unsigned char bit = (unsigned char)(0x80 >> (x % 8));
                    // The lowest bit of b is the index, and the leftmost pixel sits in the highest
                    // bit of the byte.
                    if (b & 1) dibRow[x / 8] |= bit; else dibRow[x / 8] &= (unsigned char)~bit;
                    e = table + 4 * (b % 2);
                    break;
                }
                case 4: {
                    // Two pixels share a byte, the even one in the high half. Each write keeps the
                    // other half.
                    unsigned char* p = dibRow + x / 2;
                    if (x % 2 == 0) {
                        *p = (unsigned char)((*p & 0x0F) | (b & 0xF0));
                        e = table + 4 * (b / 16 % 16);
                    } else {
                        *p = (unsigned char)((*p & 0xF0) | (b & 0x0F));
                        e = table + 4 * (b % 16);
                    }
                    break;
                }
                case 8:
                    dibRow[x] = (unsigned char)b;
                    e = table + 4 * (b & 0xFF);
                    break;
                case 24:
                    dibRow[3 * x] = (unsigned char)b;
                    dibRow[3 * x + 1] = (unsigned char)g;
                    dibRow[3 * x + 2] = (unsigned char)r;
                    break;
                case 16:
                case 32: {
                    // Each colour is fitted to its field, moved into place and masked. With 5-5-5
                    // masks, blue 200 gives 25 in bits 0 to 4 and green 200 gives 25 << 5 = 800.
                    uint32_t w = ((dibScale(b, blue.width) << blue.shift) & blue.mask)
                               | ((dibScale(g, green.width) << green.shift) & green.mask)
                               | ((dibScale(r, red.width) << red.shift) & red.mask);
                    if (bits == 32) {
                        if (alpha.mask) w |= (dibScale(a, alpha.width) << alpha.shift) & alpha.mask;
                        for (int i = 0; i < 4; i++) dibRow[4 * x + i] = (unsigned char)(w >> (8 * i));
                    } else {
                        dibRow[2 * x] = (unsigned char)w;
                        dibRow[2 * x + 1] = (unsigned char)(w >> 8);
                    }
                    // From here on the colour is what the fields could keep, ready for the image
                    // write.
                    b = dibCut(b, blue.width);
                    g = dibCut(g, green.width);
                    r = dibCut(r, red.width);
                    break;
                }
                }
                // For table DIBs the index gives way to the colour of its entry, and the reserved
                // byte becomes the alpha. The other depths leave e null and keep their colour.
                if (e) b = e[0], g = e[1], r = e[2], a = e[3];
            }

            if (mode & DIBREF_IMAGE) {
                int slot[3];
                // A grey image uses only slot[2] when it has one channel. The weights 18, 183 and
                // 54 add up to 255, so white gives 65025 >> 8 = 254.
                if (seq == SEQ_RGB) slot[0] = r, slot[1] = g, slot[2] = b;
                else if (seq == SEQ_BGR) slot[0] = b, slot[1] = g, slot[2] = r;
                else slot[0] = b, slot[1] = g, slot[2] = (18 * b + 183 * g + 54 * r) >> 8;
                if (image->nChannels == 1) {
                    dibWriteChannel(image, imageRow, x, 0, slot[2]);
                } else {
                    for (int c = 0; c < 3; c++) dibWriteChannel(image, imageRow, x, c, slot[c]);
                    if (image->nChannels == 4) dibWriteChannel(image, imageRow, x, 3, a);
                }
            }
        }
        // A side that is not in use has step 0, so its null pointer stays put.
        dibRow += dibStep;
        imageRow += imageStep;
    }
    return 1;
}

// The caller's buffer must hold the whole table, up to 1024 bytes for 256 entries. An unknown
// number writes nothing and returns 0.
int cvDibStandardTable(int which, unsigned char* to)
{
    // In table order blue, green, red: {0, 0, 128} is the dark red.
    static const unsigned char colours16[16][3] = {
        {0, 0, 0}, {0, 0, 128}, {0, 128, 0}, {0, 128, 128},
        {128, 0, 0}, {128, 0, 128}, {128, 128, 0}, {128, 128, 128},
        {192, 192, 192}, {0, 0, 255}, {0, 255, 0}, {0, 255, 255},
        {255, 0, 0}, {255, 0, 255}, {255, 255, 0}, {255, 255, 255},
    };
    static const unsigned char levels[8] = {0, 32, 64, 96, 128, 160, 192, 255};
    static const unsigned char blues[4] = {0, 64, 128, 255};
    int n = 0;
    switch (which) {
    case DIBREF_PALETTE_2:
        n = 2;
        for (int i = 0; i < 2; i++) to[4 * i] = to[4 * i + 1] = to[4 * i + 2] = (unsigned char)(255 * i);
        break;
    case DIBREF_PALETTE_16:
        n = 16;
        for (int i = 0; i < 16; i++) memcpy(to + 4 * i, colours16[i], 3);
        break;
    case DIBREF_GRAY_16:
        n = 16;
        for (int i = 0; i < 16; i++) to[4 * i] = to[4 * i + 1] = to[4 * i + 2] = (unsigned char)(17 * i);
        break;
    case DIBREF_PALETTE_256:
        n = 256;
        // The index is 32 x red level + 4 x green level + blue level. Entry 100 has red level 3,
        // green level 1 and blue level 0, so it holds blue 0, green 32, red 96.
        for (int i = 0; i < 256; i++) {
            to[4 * i] = blues[i % 4];
            to[4 * i + 1] = levels[i / 4 % 8];
            to[4 * i + 2] = levels[i / 32];
        }
        break;
    case DIBREF_GRAY_256:
        n = 256;
        for (int i = 0; i < 256; i++) to[4 * i] = to[4 * i + 1] = to[4 * i + 2] = (unsigned char)i;
        break;
    case DIBREF_MASKS_555:
    case DIBREF_MASKS_888: {
        uint32_t masks[3] = {0x7C00, 0x03E0, 0x001F};
        if (which == DIBREF_MASKS_888) masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
        // Lowest byte first, as dibRead32 takes them back: 0x7C00 becomes 00 7C 00 00. The masks
        // return early because they have no reserved bytes to clear.
        for (int m = 0; m < 3; m++)
            for (int i = 0; i < 4; i++) to[4 * m + i] = (unsigned char)(masks[m] >> (8 * i));
        return 12;
    }
    default:
        return 0;
    }
    for (int i = 0; i < n; i++) to[4 * i + 3] = 0;
    return 4 * n;
}
