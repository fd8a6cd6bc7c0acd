/*
 * cxadibsp.cpp - tests of the library's functions for unpacked DIBs, whose
 * header with its colour table and whose pixel rows lie in two blocks:
 * reading a split DIB must give the image its packed twin gives
 * (tstConvertFromDIBSep, over DIBs of every bit count that the generator
 * below draws), and writing an image into a split DIB and back must give
 * the image the packed round trip gives (tstConvertToDIBSep).
 *
 * Where the pixels of a packed DIB begin: behind 40 bytes of header and
 * the table, which holds 2 entries for 1 bit whatever biClrUsed says,
 * biClrUsed (or 2 to the power biBitCount when 0) for 4 and 8 bits, and
 * biClrUsed for 16, 24 and 32 bits, plus the three masks of BI_BITFIELDS.
 *
 * A run-length DIB can code longer than its uncompressed rows, so its
 * pixel block is as large as the library's worst-case stream (the bound
 * vek.h states) and its biSizeImage says so before the call.
 */
#include "tst.h"
#include "tstreg.h"
#include "tstview.h"
#include "bmpfile.h"
#include "cm_dib.h"
#include "cmfnames.h"
#include "dibref.h"

#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Every SP_RUN, SP_SUM or SP_CON value goes to tstWrite as its first argument and selects where a
// line appears.
#define SP_RUN   0x8C00   /* console and listing */
#define SP_SUM   0x8200   /* result messages */
#define SP_CON   0x8800   /* console only */

// spViewMode turns the index of a ViewVekImages answer into one of these. SP_VIEW_NONE also serves
// the runs of all data sets that should not stop at a viewer window.
enum { SP_VIEW_TOGETHER, SP_VIEW_SINGLE, SP_VIEW_NONE };

/* ---- DIBs ----------------------------------------------------------------- */

/* Table entries (masks counted) behind the header; -1 for a bit count that
   has no rule. */
static long spEntries(int bits, uint32_t compression, uint32_t clrUsed)
{
    switch (bits) {
    case 1: return 2;
    case 4: return clrUsed ? (long)clrUsed : 16;
    case 8: return clrUsed ? (long)clrUsed : 256;
    case 16:
    case 32: return (long)clrUsed + (compression == VEK_BI_BITFIELDS ? 3 : 0);
    case 24: return (long)clrUsed;
    }
    return -1;
}

// A negative biHeight marks a top-down DIB, so the number of rows is its absolute value. Image
// heights and block sizes are taken from here, never from biHeight itself.
static long spRows(const BITMAPINFOHEADER* dib)
{
    return dib->biHeight < 0 ? -(long)dib->biHeight : dib->biHeight;
}

/* Bytes of the largest run-length stream the library writes for the size;
   0 for a DIB that is not run-length coded. */
static long spRunLengthBound(int bits, uint32_t compression, long width, long height)
{
    // A run covers at most 255 pixels, so this is the number of pieces a row splits into, rounded
    // up: a width of 333 gives (333 + 254) / 255 = 2.
    long pieces = (width + 254) / 255;
    // For 333 x 33 pixels this is 33 * (333 + 3 * 2 + 2) + 2 = 11255 bytes, more than the 33 * 336
    // = 11088 bytes of the uncompressed rows. The 2 inside the brackets is added for each row, the
    // 2 outside once for the stream.
    if (compression == VEK_BI_RLE8 && bits == 8) return height * (width + 3 * pieces + 2) + 2;
    if (compression == VEK_BI_RLE4 && bits == 4)
        return height * ((width + 1) / 2 + 4 * pieces + 2) + 2;
    // spWriteRun relies on this 0 twice: it keeps the uncompressed size for the pixel block, and
    // it leaves biSizeImage unset.
    return 0;
}

/* A table of `entries` entries: the first ones of the standard table, 0
   behind it. */
static void spTable(int which, long entries, unsigned char* to)
{
    unsigned char standard[4 * 256];
    int bytes = cvDibStandardTable(which, standard);
    long want = 4 * entries;
    memset(to, 0, (size_t)want);
    memcpy(to, standard, (size_t)(want < bytes ? want : bytes));
}

/* A generated packed DIB (malloc; the caller frees it), or NULL for no
   memory or a bit count other than 1, 4, 8, 16, 24, 32. */
static BITMAPINFOHEADER* spGenerateDib(int width, int height, int bits, int compression,
                                       int clrUsed)
{
    long entries = spEntries(bits, (uint32_t)compression, (uint32_t)clrUsed);
    if (entries < 0 || width <= 0 || height == 0 || clrUsed < 0) return NULL;
    // The sign of the height goes into the header unchanged, while sizes and the row loop use the
    // absolute value. The rows are written in memory order in both cases.
    long rows = height < 0 ? -(long)height : height;
    long row = cvDibRowSize(bits, width);
    long size = 40 + 4 * entries + rows * row;
    // spReadGeneratedDib applies the same two limits before a custom run gets here, so a NULL for
    // its settings comes from malloc. Whoever changes a limit must change it in both functions, or
    // a size problem will be reported as missing memory.
    if (entries > 0x1000000 || size > 0x7FFFFFFF) return NULL;
    BITMAPINFOHEADER* dib = (BITMAPINFOHEADER*)malloc((size_t)size);
    if (!dib) return NULL;
    // The zero fill does more than set the unused header fields: the 4-bit case below ORs its
    // nibbles into the bytes, and the padding at the end of the rows stays 0 where a case writes
    // only pixels.
    memset(dib, 0, (size_t)size);
    dib->biSize = 40;
    dib->biWidth = width;
    dib->biHeight = height;
    dib->biPlanes = 1;
    dib->biBitCount = (uint16_t)bits;
    dib->biCompression = (uint32_t)compression;
    // A nonzero size lets tstConvertFromDIBSep take the length of the pixel block from the header.
    // For 111 x 11 pixels at 1 bit it is 11 rows of 16 bytes, 176.
    dib->biSizeImage = (uint32_t)(rows * row);
    dib->biClrUsed = (uint32_t)clrUsed;
    unsigned char* table = (unsigned char*)dib + 40;
    unsigned char* pixels = table + 4 * entries;
    // The patterns depend on x alone, so the rows of one DIB are equal. The table is written with
    // the first row, which exists because a height of 0 was turned away above.
    for (long y = 0; y < rows; y++) {
        unsigned char* p = pixels + y * row;
        switch (bits) {
        case 1:
            if (y == 0) spTable(DIBREF_PALETTE_2, 2, table);
            // 0xAA is 10101010 in binary, so pixels alternate between entry 1 and entry 0,
            // starting with 1. The fill covers the padding as well.
            memset(p, 0xAA, (size_t)row);
            break;
        case 4:
            if (y == 0) spTable(DIBREF_PALETTE_16, entries, table);
            // Two pixels share a byte and the left one takes the high nibble. Pixels 18 and 19
            // have the values 2 and 3 and make byte 9 equal to 0x23.
            if (compression == VEK_BI_RGB)
                for (long x = 0; x < width; x++)
                    p[x / 2] |= (unsigned char)((x & 1) ? x % 16 : (x % 16) << 4);
            break;
        case 8:
            if (y == 0) spTable(DIBREF_PALETTE_256, entries, table);
            if (compression == VEK_BI_RGB)
                for (long x = 0; x < width; x++) p[x] = (unsigned char)(x % 256);
            break;
        case 16:
            if (compression == VEK_BI_RGB)
                for (long x = 0; x < width; x++) {
                    // Three neighbouring values go into the three 5-bit fields, lowest field
                    // first, and the top bit stays 0. For x = 10, e is 30, the fields are 30, 31
                    // and 0, and the word is 30 + 31 * 32 = 0x03FE.
                    int e = (int)(3 * x % 256);
                    unsigned w = (unsigned)(e % 32) | (unsigned)((e + 1) % 32) << 5
                               | (unsigned)((e + 2) % 32) << 10;
                    // The word is stored low byte first by hand, so the DIB has the same bytes
                    // whatever the byte order of the machine: 0x03FE becomes FE 03.
                    p[2 * x] = (unsigned char)w, p[2 * x + 1] = (unsigned char)(w >> 8);
                }
            break;
        case 24:
            // The bytes of a row count up through the channels and wrap after 255: pixel 84 holds
            // 252, 253, 254 and pixel 85 holds 255, 0, 1.
            for (long x = 0; x < width; x++)
                for (int k = 0; k < 3; k++) p[3 * x + k] = (unsigned char)((3 * x + k) % 256);
            break;
        case 32:
            // The same ramp as at 24 bits, with the fourth byte of each pixel included, so that
            // byte is not constant either: pixel 1 holds 4, 5, 6, 7.
            if (compression == VEK_BI_RGB)
                for (long x = 0; x < width; x++)
                    for (int k = 0; k < 4; k++) p[4 * x + k] = (unsigned char)((4 * x + k) % 256);
            break;
        }
    }
    return dib;
}

// Each text is 12 characters wide, padded by hand, which keeps the columns of the listing in line.
// A compression other than the three named ones is shown as BI_BITFIELDS.
static const char* spCompressionText(uint32_t compression)
{
    switch (compression) {
    case VEK_BI_RGB: return "   BI_RGB   ";
    case VEK_BI_RLE8: return "   BI_RLE8  ";
    case VEK_BI_RLE4: return "   BI_RLE4  ";
    }
    return "BI_BITFIELDS";
}

/* Shows two or three images side by side in one image of their layout. */
static void spShowTogether(VekImage* const* images, int count, const char* title)
{
    const VekImage* m = images[0];
    int width = m->width, height = m->height;
    // The ROI is made before the header because the header is created with a pointer to it. Moving
    // this one ROI later decides where vekCopy writes.
    VekROI* roi = vekCreateROI(0, 0, 0, width, height);
    VekImage* all = NULL;
    if (roi) {
        all = vekCreateImageHeader(m->nChannels, m->alphaChannel, m->depth, m->colorModel,
                                   m->channelSeq, m->dataOrder, m->origin, m->align,
                                   count * width, height, roi, NULL, NULL, NULL);
        if (all) vekAllocateImage(all, 0, 0);
    }
    if (!all || !all->imageData) {
        tstWrite(SP_CON, "\n\nWARNING: Can't display VEK images together because not enough memory!\n");
        // Who releases the ROI depends on how far the creation came: with a header it goes
        // together with the header, without one it has to be deleted on its own. The data flag is
        // left out because no pixels were allocated.
        if (all) vekDeallocate(all, VEK_IMAGE_HEADER | VEK_IMAGE_ROI);
        else if (roi) vekDeleteROI(roi);
        return;
    }
    for (int i = 0; i < count; i++) {
        // Image i lands at column i * width. Three images of width 333 start at 0, 333 and 666 in
        // an image 999 pixels wide.
        vekSetROI(roi, 0, i * width, 0, width, height);
        vekCopy(images[i], all);
    }
    tstVekViewer(all, title, TST_VIEWER_WAIT);
    vekDeallocate(all, VEK_IMAGE_HEADER | VEK_IMAGE_DATA | VEK_IMAGE_ROI);
}

// Each answer has three spellings in the choice list (All, A, a, then Single, S, s, then No, N,
// n), so three indices in a row mean the same mode. The value 6 that a test presets therefore
// shows nothing.
static int spViewMode(int index)
{
    return index <= 2 ? SP_VIEW_TOGETHER : index <= 5 ? SP_VIEW_SINGLE : SP_VIEW_NONE;
}

/* The end of both tests: the last resource failure (-1) or difference (1)
   decides. */
static int spFinish(int status)
{
    if (status < 0) return TST_UNDEF;
    if (status > 0) return tstSetResult(TST_FAIL, "The test has detected some errors");
    return tstSetResult(TST_OK, "Test was successful");
}

/* An int that libvek is certain to refuse unless ok(value): refused at its
   question in a line "KEY=V is refused: RULE", asked again and given up as
   with "!e" when an unattended source keeps giving it (the conversions
   would be refused, and the round trips compare two untouched copies). 1
   when a value was stored. */
static int spReadIntRule(int* value, const char* name, const char* def, const char* help,
                         int (*ok)(int), const char* rule)
{
    // The count lives across the whole loop, since tstReadRetry uses it to decide when an answer
    // that keeps being refused ends the reading.
    int tries = 0;
    for (;;) {
        if (!tstReadInt(value, name, def, help)) return 0;
        if (ok(*value)) return 1;
        // The keys are passed with a leading '&', and name + 1 drops it for the message: "&Height"
        // is shown as Height.
        tstPrintf("?-w-TST-Read: %s=%d is refused: %s\n", name + 1, *value, rule);
        if (!tstReadRetry(&tries, name)) return 0;
    }
}

// The three rules below are passed to spReadIntRule as its ok argument. spDibRows lets negative
// heights through because they mean top-down DIBs.
static int spDibChannels(int n) { return n == 1 || n == 3 || n == 4; }
static int spDibBits(int n) { return n == 1 || n == 4 || n == 8 || n == 16 || n == 24 || n == 32; }
static int spDibRows(int n) { return n != 0; }

/* Two copies that no conversion touched are equal: a refused round trip
   compared nothing. In a data set every call is one libvek takes, so the
   refusal fails it; in a custom run it is said with the settings that
   chose the DIB (settings, NULL for a data set). */
static void spSayRefused(int refused, const char* settings, int* status)
{
    if (!settings) {
        tstWrite(SP_RUN, "FAIL\n    libvek refused a conversion of the data set (%s)\n",
                 vekErrorStr(refused));
        *status = 1;
        return;
    }
    tstWrite(SP_RUN, "not compared\n\nlibvek refused a conversion (%s) of the DIB that %s"
                     " chose: nothing was compared\n", vekErrorStr(refused), settings);
    tstSetResult(TST_UNDEF, "libvek refused a conversion");
    *status = -1;
}

/* ---- Reading a split DIB ------------------------------------------------- */

static const int spReadBits[6] = {1, 4, 8, 16, 24, 32};

// Called twice for one DIB, for the split and for the packed reading, so that both results have
// the same layout and vekNorm can compare them. The image is RGB with 8 bits a channel whatever
// the DIB's bit count. On failure it returns NULL with status and result already set and nothing
// left allocated.
static VekImage* spReadImage(const BITMAPINFOHEADER* dib, int* status)
{
    VekImage* image = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", VEK_DATA_ORDER_PIXEL,
                                           VEK_ORIGIN_BL, VEK_ALIGN_DWORD, dib->biWidth,
                                           (int)spRows(dib), NULL, NULL, NULL, NULL);
    if (!image) {
        tstWrite(SP_RUN, "\n\nEXIT REASON: Troubles with memory allocating for the VEK image header!");
        tstSetResult(TST_UNDEF, "Not enough memory for VEK image header");
        *status = -1;
        return NULL;
    }
    vekAllocateImage(image, 0, 0);
    if (!image->imageData) {
        tstWrite(SP_RUN, "\n\nEXIT REASON: Troubles with memory allocating for the VEK image !");
        tstSetResult(TST_UNDEF, "Not enough memory for VEK image data");
        *status = -1;
        vekDeallocate(image, VEK_IMAGE_HEADER);
        return NULL;
    }
    return image;
}

/* A picture file that cannot be read, named with the key it was typed at
   (only a custom run reads one). */
static void spLoadFailed(const char* file)
{
    tstWrite(SP_RUN, "\nbmpFileName=%s cannot be used: no bitmap file of that name can be read", file);
    tstWrite(SP_RUN, "\n\nEXIT REASON: Troubles with loading of a bitmap file %s !\n", file);
    tstSetResult(TST_UNDEF, "Can't load test bmp-file");
}

/* The generated DIB's fields. Its pixels are written uncompressed and its
   table holds no bit-field masks, so only BI_RGB is one libvek reads; its
   sides and bit count are refused at their question where libvek refuses
   them, and a DIB or images past 2 GB end the test after a line that names
   the settings. 1 when all were read and can be used. */
static int spReadGeneratedDib(int* width, int* height, int* bits, int* compression, int* clrUsed)
{
    if (!tstReadWithin(width, "&Width", "111", "Width of the DIB", 1, INT_MAX,
                       "a DIB's width is 1 or more")
        || !spReadIntRule(height, "&Height", "11", "Height of the DIB", spDibRows,
                          "a DIB has at least one row (below 0: top down)")
        || !spReadIntRule(bits, "&BitCount", "1", "Number of bits per pixel of the DIB", spDibBits,
                          "a DIB has 1, 4, 8, 16, 24 or 32 bits a pixel"))
        return 0;
    static const char* const names[] = {"BI_RLE8", "BI_RLE4", "BI_BITFIELDS"};
    // Compression has its own loop because the answer is a choice and not a number, but it refuses
    // and asks again in the way spReadIntRule does.
    int tries = 0;
    for (;;) {
        if (!tstReadSelect(compression, "&Compression", "/BI_RGB/0/BI_RLE8/1/BI_RLE4/2/BI_BITFIELDS/3",
                           "BI_RGB", "Compression for bitmap"))
            return 0;
        *compression /= 2;
        if (*compression == VEK_BI_RGB) break;
        tstPrintf("?-w-TST-Read: Compression=%s is refused: this test generates DIBs of"
                  " uncompressed pixels without bit-field masks (BI_RGB)\n",
                  names[*compression - 1]);
        // The name printed above is taken at *compression - 1, which is within 0 to 2 because
        // BI_RGB has left the loop before.
        if (!tstReadRetry(&tries, "&Compression")) return 0;
    }
    if (!tstReadWithin(clrUsed, "&ClrUsed", "0",
                       "Number of color indices in the color table that are actually used", 0,
                       INT_MAX, "a colour table's count is 0 or more"))
        return 0;
    // The height is widened before its sign is changed, so even INT_MIN has a valid absolute
    // value, and the size below is summed in 64 bits.
    const int64_t rows = *height < 0 ? -(int64_t)*height : *height;
    const int64_t entries = spEntries(*bits, VEK_BI_RGB, (uint32_t)*clrUsed);
    /* (the count sets the table's length at 4 bits and more) */
    if (entries > 0x1000000) {
        tstWrite(SP_RUN, "\nClrUsed=%d with BitCount=%d makes a colour table of more than 16777216"
                         " entries: this test generates none so long\n", *clrUsed, *bits);
        tstSetResult(TST_UNDEF, "The colour table would be too long");
        return 0;
    }
    const int64_t size = 40 + 4 * entries + rows * cvDibRowSize(*bits, *width);
    // Two things must fit: the packed DIB, and the images spReadImage makes from it, with 24 bits
    // a pixel and rows aligned to 4 bytes. A 1-bit DIB can be small while its image is 24 times as
    // large.
    if (size <= INT_MAX && tstLayoutFits(*width, rows, 24, 1, 4)) return 1;
    tstWrite(SP_RUN, "\nWidth=%d, Height=%d, BitCount=%d and ClrUsed=%d make a DIB or images of"
                     " three 8-bit channels larger than 2 GB: this test cannot make them\n",
             *width, *height, *bits, *clrUsed);
    tstSetResult(TST_UNDEF, "The DIB would be larger than 2 GB");
    return 0;
}

// For each DIB the test makes a second copy with header and pixels in separate blocks, converts
// both forms into images of one layout, and compares these. The answer's index picks the work: 0
// to 2 is Default (six sets, nothing shown), 3 to 5 Custom, 6 the answer "0" (six sets, shown
// together), and 7 to 12 the answers "1" to "6".
TST_BODY_LINE(tstConvertFromDIBSep);
static int tstConvertFromDIBSep(void)
{
    int mode, dataMode = 0, width = 111, height = 11, bits = 1, compression = 0, clrUsed = 0;
    int view = 6;
    char file[14] = "goldgate.bmp";
    if (!tstReadSelect(&mode, "&TestMode", "/Default/D/d/Custom/C/c/0/1/2/3/4/5/6", "Default",
                       "Default, Custom or number of data set element (0 - all elements)"))
        return TST_UNDEF;
    int custom = mode >= 3 && mode <= 5;
    int first = 0, last = 5;
    if (custom) {
        if (!tstReadSelect(&dataMode, "&DataMode", "/Generation/G/g/File/F/f", "Generation",
                           "Generate DIB or load from bmp-file"))
            return TST_UNDEF;
        if (dataMode <= 2) {
            if (!spReadGeneratedDib(&width, &height, &bits, &compression, &clrUsed))
                return TST_UNDEF;
        } else if (!tstReadText(file, sizeof file, "bmpFileName", "goldgate.bmp",
                                "Name of test bmp-file (name format: 8.3)")) {
            return TST_UNDEF;
        }
        if (!tstReadSelect(&view, "&ViewVekImages", "/All/A/a/Single/S/s/No/N/n", "All",
                           "How to show the images? (All - together, Single - one behind  another or Not show)"))
            return TST_UNDEF;
        // A custom run passes through the loop once. The index 0 only counts that pass: the DIB
        // comes from the file or from the settings just read, not from spReadBits[0].
        first = last = 0;
    } else if (mode >= 6) {
        view = 0;
        // The answer "1" has index 7, so subtracting 7 gives the position in spReadBits: "4" has
        // index 10 and selects element 3.
        if (mode > 6) first = last = mode - 7;
    }
    int viewMode = spViewMode(view);
    int fromFile = custom && dataMode > 2;

    // A DIB from a file is read once, before the table heading is printed, and stays owned by this
    // variable. Inside the loop dib is then only a second pointer to it.
    BITMAPINFOHEADER* loaded = NULL;
    if (fromFile) {
        loaded = tvekReadBmpFile(file);
        if (!loaded) {
            spLoadFailed(file);
            return TST_UNDEF;
        }
    }
    tstWrite(SP_RUN, "\nDIB%11cWidth Height BitCount Compression ClrUsed%18cResult\n\n", ' ', ' ');
    int status = 0;
    for (int set = first; set <= last; set++) {
        BITMAPINFOHEADER* dib = loaded;
        if (!fromFile) {
            dib = custom ? spGenerateDib(width, height, bits, compression, clrUsed)
                         : spGenerateDib(111, 11, spReadBits[set], VEK_BI_RGB, 0);
            if (!dib) {
                tstWrite(SP_RUN, "\n\nEXIT REASON: Troubles with memory allocatiung of DIB image !");
                tstSetResult(TST_UNDEF, "Not enough memory for DIB image");
                status = -1;
                // Moves on to the next data set. Nothing has been allocated for this one, so
                // skipping the releases at the end of the loop body leaks nothing.
                continue;
            }
        }
        tstWrite(SP_RUN, "%-13s%5d X %-5d    %2d   ", fromFile ? file : "generated",
                 (int)dib->biWidth, (int)spRows(dib), (int)dib->biBitCount);
        tstWrite(SP_RUN, "%s", spCompressionText(dib->biCompression));
        tstWrite(SP_RUN, "  %3d     %s%15c", (int)dib->biClrUsed, dib->biHeight < 1 ? "TL" : "BL", ' ');

        long entries = spEntries(dib->biBitCount, dib->biCompression, dib->biClrUsed);
        // A file may carry a bit count that has no rule in spEntries. It is then treated as having
        // no table, which keeps -1 out of the sizes below.
        if (entries < 0) entries = 0;
        // The header's own size comes first because the length of a run-length stream cannot be
        // worked out from width and height. With biSizeImage 0 the uncompressed rows are counted
        // instead.
        long pixelBytes = dib->biSizeImage ? (long)dib->biSizeImage
                                           : cvDibRowSize(dib->biBitCount, dib->biWidth) * spRows(dib);
        char* header = (char*)malloc((size_t)(40 + 4 * entries));
        // At least one byte is requested, because malloc(0) may return NULL and would then be
        // taken for a lack of memory.
        char* pixels = (char*)malloc((size_t)(pixelBytes > 0 ? pixelBytes : 1));
        // Both start as NULL so that the steps below can run after any failure: the comparison is
        // skipped unless both images exist, and the releases test each pointer.
        VekImage *sep = NULL, *packed = NULL;
        if (!header || !pixels) {
            tstWrite(SP_RUN, "\n\nEXIT REASON: Troubles with memory allocatiung of DIB image !");
            tstSetResult(TST_UNDEF, "Not enough memory for DIB image");
            status = -1;
        } else {
            // The cut lies right behind the table. For the generated 8-bit DIB of 111 x 11 pixels
            // the header block gets 40 + 1024 = 1064 bytes and the pixel block the remaining 11 *
            // 112 = 1232.
            memcpy(header, dib, (size_t)(40 + 4 * entries));
            memcpy(pixels, (char*)dib + 40 + 4 * entries, (size_t)pixelBytes);
            sep = spReadImage(dib, &status);
            packed = sep ? spReadImage(dib, &status) : NULL;
        }
        if (sep && packed) {
            // Clears whatever earlier calls left, so that the status read after the two
            // conversions belongs to them.
            vekSetErrStatus(0);
            vekConvertFromDIBSep((BITMAPINFOHEADER*)header, pixels, sep);
            vekConvertFromDIB(dib, packed);
            // The status is saved and cleared before the viewer runs, since the display calls
            // libvek too and could change it.
            const int refused = vekGetErrStatus();
            vekSetErrStatus(0);
            if (viewMode == SP_VIEW_SINGLE) {
                tstVekViewer(packed, "Converted from packed DIB", TST_VIEWER_WAIT);
                tstVekViewer(sep, "Converted from unpacked DIB", TST_VIEWER_WAIT);
            } else if (viewMode == SP_VIEW_TOGETHER) {
                VekImage* both[2] = {packed, sep};
                spShowTogether(both, 2, "Converted from packed DIB; Converted from unpacked DIB");
            }
            // Has to come before the comparison: a difference or a match of the two images says
            // something only when both conversions were carried out.
            if (refused != 0) {
                spSayRefused(refused,
                             fromFile ? "bmpFileName"
                             : custom ? "BitCount and Compression" : NULL,
                             &status);
            } else if (vekNorm(sep, packed, 1) != 0) {
                tstWrite(SP_RUN, "FAIL\n");
                status = 1;
            } else {
                tstWrite(SP_RUN, " OK \n");
            }
        }
        if (sep) vekDeallocate(sep, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        if (packed) vekDeallocate(packed, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        free(header);
        free(pixels);
        // A generated DIB belongs to this pass of the loop. One from a file is released once,
        // after the loop, where free(NULL) does nothing for the generated case.
        if (!fromFile) free(dib);
    }
    free(loaded);
    return spFinish(status);
}

/* ---- Writing a split DIB ------------------------------------------------- */

/* The fields the parameter readers fill. */
typedef struct {
    int nChannels, alphaChannel, depth;
    char colorModel[8], channelSeq[8];
    int dataOrder, origin, align, width, height;
    int roi, mask, id, tile;
} SpImageParams;

// spWriteRun takes the bit count, the compression and biClrUsed from here. The sides of the DIB
// come from the source image, so setting biWidth or biHeight in this structure does not change the
// DIB that is written.
typedef struct {
    int biWidth, biHeight, biBitCount, biCompression;
    int biXPelsPerMeter, biYPelsPerMeter, biClrUsed, biClrImportant;
} SpDibParams;

// The top bit of the flag words, clear of the low bits that select fields. Given alone it fills in
// the defaults and asks nothing.
#define SP_DEFAULTS 0x80000000u

// Both lists are indexed with the position of the answer in the choice strings of
// spReadImageParams, so an entry added or moved here must be added or moved there as well. In
// spSeqs, for example, RGB is element 4 and the fifth choice.
static const char* const spModels[] = {"RGB", "GRAY", "HSV", "HLS", "XYZ", "YUV", "YCr", "YCC", "LUV"};
static const char* const spSeqs[] = {"G", "GRAY", "BGR", "BGRA", "RGB", "RGBA", "HSV",
                                     "HLS", "XYZ", "YUV", "YCr", "YCC", "LUV"};

/* The images of a run (source and copies, of at most four bytes a pixel)
   and its DIBs (at most 32 bits a pixel, a run-length stream no longer,
   the header and table within one row more) within 2 GB. */
static int spImageFits(int w, int h)
{
    // The height is widened before 1 is added, so a height of INT_MAX does not overflow.
    return tstImageFits(w, (int64_t)h + 1, 32);
}

/* The image's depth, which the DIB conversions take at 1u, 8u and 16u, a
   1u image of one channel only (nChannels 0: the count is the source's
   own, one channel). Refused at its question like spReadIntRule. */
static int spReadDepth(int* depth, int nChannels)
{
    static const char choices[] = "/1U/8U/8S/16U/16S/32S/32F";
    // Same order as the choices above, since one index serves both the depth and the name in the
    // message.
    static const char* const names[] = {"1U", "8U", "8S", "16U", "16S", "32S", "32F"};
    int tries = 0, index;
    for (;;) {
        if (!tstReadSelect(&index, "&depth", choices, "8U", "Bit depth of pixels")) return 0;
        *depth = cmfDepthByIndex(index);
        // The two refusing branches fall through to the retry below the chain; only the last else
        // leaves the loop with an accepted depth.
        if (*depth != VEK_DEPTH_8U && *depth != VEK_DEPTH_16U && *depth != VEK_DEPTH_1U)
            tstPrintf("?-w-TST-Read: depth=%s is refused: a DIB converts to and from an image"
                      " of depth 1U, 8U or 16U\n", names[index]);
        else if (*depth == VEK_DEPTH_1U && nChannels > 1)
            tstPrintf("?-w-TST-Read: depth=1U is refused with nChannels=%d: an image of depth 1U"
                      " has one channel\n", nChannels);
        else
            return 1;
        if (!tstReadRetry(&tries, "&depth")) return 0;
    }
}

/* Reads the image fields the flag word selects; with its sign bit set,
   every field not read takes its default.  1, or -1 at once when a read
   returns 0. */
static int spReadImageParams(SpImageParams* p, unsigned flags)
{
    int all = (flags & SP_DEFAULTS) != 0, index;
    if (all) {
        p->nChannels = 3, p->alphaChannel = 0, p->depth = VEK_DEPTH_8U;
        strcpy(p->colorModel, "RGB"), strcpy(p->channelSeq, "RGB");
        p->dataOrder = VEK_DATA_ORDER_PIXEL, p->origin = VEK_ORIGIN_TL, p->align = 8;
        p->width = p->height = 100;
    }
    if ((flags & 0x1)
        && !spReadIntRule(&p->nChannels, "&nChannels", "3", "Number of channels in the image",
                          spDibChannels, "a DIB converts to and from an image of 1, 3 or 4 channels"))
        return -1;
    if ((flags & 0x2)
        && !tstReadInt(&p->alphaChannel, "&alphaChannel", "0",
                       "Alpha channel number (0 if there is no alpha channel in the image)"))
        return -1;
    // The channel count must have been read by now, because it decides whether 1U is accepted.
    // When it was not asked for, 0 is passed and the channel rule does not apply.
    if ((flags & 0x4) && !spReadDepth(&p->depth, (flags & 0x1) ? p->nChannels : 0)) return -1;
    if (flags & 0x8) {
        if (!tstReadSelect(&index, "&colorModel", "/RGB/GRAY/HSV/HLS/XYZ/YUV/YCr/YCC/LUV", "RGB",
                           "A string describing the color model"))
            return -1;
        strcpy(p->colorModel, spModels[index]);
    }
    if (flags & 0x10) {
        if (!tstReadSelect(&index, "&channelSeq", "/G/GRAY/BGR/BGRA/RGB/RGBA/HSV/HLS/XYZ/YUV/YCr/YCC/LUV",
                           "RGB", "The sequence of color channels"))
            return -1;
        strcpy(p->channelSeq, spSeqs[index]);
    }
    if (flags & 0x20) {
        if (!tstReadSelect(&index, "&dataOrder", "/PIXEL/pi/1/PLANE/pl/2", "PIXEL",
                           "Data order: PIXEL or PLANE"))
            return -1;
        // Three spellings for each order: indices 0 to 2 are PIXEL, pi and 1, and 3 to 5 are
        // PLANE, pl and 2. The origin below is decoded in the same way.
        p->dataOrder = index <= 2 ? VEK_DATA_ORDER_PIXEL : VEK_DATA_ORDER_PLANE;
    }
    if (flags & 0x40) {
        if (!tstReadSelect(&index, "&origin", "/TL/t/1/BL/b/2", "TL",
                           "The origin of the image: Top Left (TL) or Bottom Left (BL)"))
            return -1;
        p->origin = index <= 2 ? VEK_ORIGIN_TL : VEK_ORIGIN_BL;
    }
    if (flags & 0x80) {
        static const int aligns[4] = {4, 8, 16, 32};
        if (!tstReadSelect(&index, "&align", "/4/8/16/32", "8",
                           "Alignment of image data: 4, 8, 16 or 32 bytes"))
            return -1;
        p->align = aligns[index];
    }
    // When both sides are wanted they are read as a pair, so that spImageFits can judge them
    // together. A side asked for alone is read as a plain number without that check.
    if ((flags & 0x300) == 0x300) {
        static const TstSides sides = {"&width", "100", "Width of the image in pixels", "&height",
                                       "100", "Height of the image in pixels",
                                       "an image side is 1 or more",
                                       "an image and its DIBs", "32 bits", spImageFits, 1};
        if (!tstReadSides(&p->width, &p->height, &sides)) return -1;
    } else if ((flags & 0x100)
               && !tstReadInt(&p->width, "&width", "100", "Width of the image in pixels")) {
        return -1;
    } else if ((flags & 0x200)
               && !tstReadInt(&p->height, "&height", "100", "Height of the image in pixels")) {
        return -1;
    }
    p->roi = p->mask = p->id = p->tile = 0;
    return 1;
}

/* The DIB's compression, which libvek writes only for its bit count (RLE8
   at 8 bits, RLE4 at 4) and, for BITFIELDS, only into a header whose masks
   the caller gives, which this test's headers leave 0. Refused at its
   question like spReadIntRule. */
static int spReadCompression(int* compression, int bits)
{
    static const char* const names[] = {"RGB", "RLE8", "RLE4", "BITFIELDS"};
    int tries = 0, index;
    for (;;) {
        if (!tstReadSelect(&index, "&biCompression", "/RGB/1/RLE8/2/RLE4/3/BITFIELDS/4", "RGB",
                           "Type of compression for a bottom-up bitmap"))
            return 0;
        *compression = index / 2;
        // As in spReadDepth, a refusing branch runs on to the retry and only the else accepts. The
        // bit count has to be known before this question, which is why it is a parameter.
        if (*compression == VEK_BI_BITFIELDS)
            tstPrintf("?-w-TST-Read: biCompression=BITFIELDS is refused: this test writes DIBs"
                      " without bit-field masks, and libvek takes none of 0\n");
        else if ((*compression == VEK_BI_RLE8 && bits != 8)
                 || (*compression == VEK_BI_RLE4 && bits != 4))
            tstPrintf("?-w-TST-Read: biCompression=%s is refused with biBitCount=%d: RLE8 codes"
                      " DIBs of 8 bits a pixel, RLE4 of 4\n", names[*compression], bits);
        else
            return 1;
        if (!tstReadRetry(&tries, "&biCompression")) return 0;
    }
}

// Works like spReadImageParams, with the low bits in the order of the fields from 0x1 for biWidth
// to 0x80 for biClrImportant. It returns 1, or -1 as soon as a read gives 0.
static int spReadDibParams(SpDibParams* p, unsigned flags)
{
    int index;
    if (flags & SP_DEFAULTS) {
        memset(p, 0, sizeof *p);
        p->biWidth = p->biHeight = 100;
        p->biBitCount = 24;
    }
    if ((flags & 0x1) && !tstReadInt(&p->biWidth, "&biWidth", "100", "Width of the bitmap in pixels"))
        return -1;
    if ((flags & 0x2) && !tstReadInt(&p->biHeight, "&biHeight", "100", "Height of the bitmap in pixels"))
        return -1;
    if (flags & 0x4) {
        // Same order as the choices in the next call, so the index leads straight to the count.
        static const int counts[6] = {1, 4, 8, 16, 24, 32};
        if (!tstReadSelect(&index, "&biBitCount", "/1/4/8/16/24/32", "24", "Number of bits per pixel"))
            return -1;
        p->biBitCount = counts[index];
    }
    // Depends on biBitCount, which the step above or the defaults must have set. Asking for the
    // compression first would check it against an old bit count.
    if ((flags & 0x8) && !spReadCompression(&p->biCompression, p->biBitCount)) return -1;
    if ((flags & 0x10) && !tstReadInt(&p->biXPelsPerMeter, "&biXPelsPerMeter", "1969",
                                      "Horizontal resolution, in pixels per meter"))
        return -1;
    if ((flags & 0x20) && !tstReadInt(&p->biYPelsPerMeter, "&biYPelsPerMeter", "1969",
                                      "Vertical resolution, in pixels per meter"))
        return -1;
    if ((flags & 0x40) && !tstReadInt(&p->biClrUsed, "&biClrUsed", "0",
                                      "Number of color indices that are actually used (0-maximum)"))
        return -1;
    if ((flags & 0x80) && !tstReadInt(&p->biClrImportant, "&biClrImportant", "0",
                                      "Number of color indices that are important for the bitmap"))
        return -1;
    return 1;
}

// One data set of the writing test: the depth of the source image, then the bit count and the
// compression of the DIB it is written to.
typedef struct {
    int depth, bits, compression;
} SpWriteSet;

// Set number n is element n - 1: set 5 writes an 8U image to a DIB of 4 bits, and sets 13 and 14
// are the run-length ones. tstConvertToDIBSep has the count 14 written into its loop bounds and
// its range check, so a new set needs a change there too.
static const SpWriteSet spWriteSets[14] = {
    {VEK_DEPTH_1U, 1, 0}, {VEK_DEPTH_8U, 1, 0}, {VEK_DEPTH_16U, 1, 0},
    {VEK_DEPTH_1U, 4, 0}, {VEK_DEPTH_8U, 4, 0}, {VEK_DEPTH_16U, 4, 0},
    {VEK_DEPTH_1U, 8, 0}, {VEK_DEPTH_8U, 8, 0}, {VEK_DEPTH_16U, 8, 0},
    {VEK_DEPTH_1U, 24, 0}, {VEK_DEPTH_8U, 24, 0}, {VEK_DEPTH_16U, 24, 0},
    {VEK_DEPTH_8U, 8, VEK_BI_RLE8}, {VEK_DEPTH_8U, 4, VEK_BI_RLE4},
};

/* Table entries reserved for a DIB this test writes; -1 for a bit count
   outside 1, 4, 8, 16, 24, 32. */
static long spReserved(int bits)
{
    switch (bits) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    case 16: case 32: return 3;
    case 24: return 0;
    }
    return -1;
}

static const char* spCompressionName(int compression)
{
    switch (compression) {
    case VEK_BI_RGB: return "RGB";
    case VEK_BI_RLE8: return "RLE8";
    case VEK_BI_RLE4: return "RLE4";
    }
    return "BITFIELDS";
}

// Both texts go through "%s", so a percent sign in them is printed and not taken as a format.
static void spFailure(const char* line, const char* message, int* status)
{
    tstWrite(SP_RUN, "%s", line);
    tstSetResult(TST_UNDEF, "%s", message);
    *status = -1;
}

/* A libvek call that gave no image: a refusal (the image the settings
   describe is one libvek does not make) is named with those settings,
   only a failed allocation blames memory. */
static void spImageFailure(const char* function, const SpImageParams* ip, int width, int height,
                           const char* memoryLine, int* status)
{
    // The status is read and cleared here, so this function must be called straight after the call
    // that failed, before other libvek calls such as the release of a header.
    const int refused = vekGetErrStatus();
    vekSetErrStatus(0);
    if (refused == 0 || refused == -4) {
        spFailure(memoryLine, "Not enough memory", status);
        return;
    }
    const char* depthText = cmfAttrName(24, ip->depth);
    tstWrite(SP_RUN, "\n\nlibvek refused %s (%s) for an image of %dx%d pixels, nChannels=%d and"
                     " depth=%s: nothing was converted\n",
             function, vekErrorStr(refused), width, height, ip->nChannels,
             depthText ? depthText : "?");
    tstSetResult(TST_UNDEF, "libvek refused the image");
    *status = -1;
}

/* One run: the source, both round trips and their comparison; setNo 0 for
   the custom run. */
static void spWriteRun(int setNo, const char* source, SpImageParams* ip, const SpDibParams* dp,
                       int dither, int palConv, int viewMode, int* status)
{
    VekImage *image = NULL, *sepCopy = NULL, *packedCopy = NULL;
    BITMAPINFOHEADER *fileDib = NULL, *packedDib = NULL, *sepHeader = NULL;
    char* sepPixels = NULL;
    int jaehne = !strcmp(source, "Jaehne image");
    if (!strcmp(source, "Generation")) {
        tstWrite(SP_RUN, "\n\nNo source image can be generated: choose the Jaehne image or a file\n");
        tstSetResult(TST_UNDEF, "No source image can be generated");
        *status = -1;
        return;
    }
    // Lets spImageFailure tell a refusal by the calls below from a status left over by an earlier
    // run.
    vekSetErrStatus(0);
    if (jaehne) {
        image = vekCreateImageJaehne(ip->depth, ip->width, ip->height);
        if (!image) {
            spImageFailure("vekCreateImageJaehne", ip, ip->width, ip->height,
                           "\n\nNot enough memory for Jaehne image\n", status);
            return;
        }
        // The Jaehne image is asked for by depth and size only, and libvek decides the rest. Its
        // actual layout is copied back so that the listing and the messages do not show the values
        // the caller had put in.
        ip->nChannels = image->nChannels, ip->alphaChannel = image->alphaChannel;
        ip->dataOrder = image->dataOrder, ip->origin = image->origin, ip->align = image->align;
        strcpy(ip->colorModel, "GRAY"), strcpy(ip->channelSeq, "GRAY");
    } else {
        fileDib = tvekReadBmpFile(source);
        if (!fileDib) {
            spLoadFailed(source);
            *status = -1;
            return;
        }
        // A file sets the sides itself, replacing the defaults in ip. The row count is used for
        // the height because an image height is positive even for a top-down DIB.
        ip->width = fileDib->biWidth;
        ip->height = (int)spRows(fileDib);
        image = vekCreateImageHeader(ip->nChannels, ip->alphaChannel, ip->depth, ip->colorModel,
                                     ip->channelSeq, ip->dataOrder, ip->origin, ip->align,
                                     ip->width, ip->height, NULL, NULL, NULL, NULL);
        if (!image) {
            spImageFailure("vekCreateImageHeader", ip, ip->width, ip->height,
                           "\n\nNot enough memory for VEK image header\n", status);
            free(fileDib);
            return;
        }
        vekAllocateImage(image, 0, 0);
        if (!image->imageData) {
            // Called ahead of the release of the header, because it still has to read the status
            // of vekAllocateImage.
            spImageFailure("vekAllocateImage", ip, ip->width, ip->height,
                           "\n\nNot enough memory for VEK image data\n", status);
            vekDeallocate(image, VEK_IMAGE_HEADER);
            free(fileDib);
            return;
        }
        vekConvertFromDIB(fileDib, image);
    }

    int width = image->width, height = image->height;
    int bits = dp->biBitCount, compression = dp->biCompression;
    long reserved = spReserved(bits);
    // An unknown bit count gives a row of 0 here, and the test of reserved in dibOk then keeps it
    // from being used.
    long row = reserved >= 0 ? cvDibRowSize(bits, width) : 0;
    long pixelBytes = (long)height * row;
    long bound = spRunLengthBound(bits, (uint32_t)compression, width, height);
    // Takes the larger of the two sizes. Set 13 (333 x 33 pixels, RLE8) needs 11255 bytes against
    // 11088 for plain rows; without compression the bound is 0 and the rows decide.
    if (bound > pixelBytes) pixelBytes = bound;
    int dibOk = width > 0 && height > 0 && reserved >= 0 && 40 + 4 * reserved + pixelBytes < 0x7FFFFFFF;

    // Each clone is first the source of a write and then the target of the read back. The original
    // is not converted itself, so it can still be shown beside both results as the model.
    sepCopy = vekCloneImage(image);
    packedCopy = sepCopy ? vekCloneImage(image) : NULL;
    if (!sepCopy || !packedCopy) {
        spImageFailure("vekCloneImage", ip, width, height, "\n\nNot enough memory for VEK images\n",
                       status);
    } else if (!dibOk) {
        /* (the bit count is a choice of the table: only the size fails) */
        tstWrite(SP_RUN, "\n\nAn image of %dx%d pixels makes a DIB of biBitCount=%d larger than"
                         " 2 GB: nothing was converted\n", width, height, bits);
        tstSetResult(TST_UNDEF, "The DIB would be larger than 2 GB");
        *status = -1;
    } else {
        if (viewMode == SP_VIEW_SINGLE) tstVekViewer(image, "Model image", TST_VIEWER_WAIT);
        // Zeroed memory matters here: the header loop below sets only some fields, and the others,
        // the table and the room for masks must start as 0. The packed DIB is one block of header,
        // reserved entries and pixels, and the split one gets the same sizes in two blocks.
        packedDib = (BITMAPINFOHEADER*)calloc(1, (size_t)(40 + 4 * reserved + pixelBytes));
        if (!packedDib) {
            spFailure("\n\nNot enough memory for packed DIB image\n", "Not enough memory", status);
        } else {
            sepHeader = (BITMAPINFOHEADER*)calloc(1, (size_t)(40 + 4 * reserved));
            sepPixels = (char*)calloc(1, (size_t)pixelBytes);
            if (!sepHeader || !sepPixels)
                spFailure("\n\nNot enough memory for unpacked DIB image\n", "Not enough memory", status);
        }
    }
    // These two are allocated only after packedDib was, so when both exist the packed DIB exists
    // as well and all three can be used.
    if (sepHeader && sepPixels) {
        BITMAPINFOHEADER* headers[2] = {packedDib, sepHeader};
        // Both headers get the same values, so the two round trips differ only in where the pixels
        // lie. The height is positive, which makes the DIBs bottom-up.
        for (int i = 0; i < 2; i++) {
            BITMAPINFOHEADER* h = headers[i];
            h->biSize = 40;
            h->biWidth = width;
            h->biHeight = height;
            h->biPlanes = 1;
            h->biBitCount = (uint16_t)bits;
            h->biCompression = (uint32_t)compression;
            h->biClrUsed = (uint32_t)dp->biClrUsed;
            // The bound is nonzero only for a run-length DIB, and the size written is that of the
            // pixel block allocated above. For other DIBs biSizeImage stays 0.
            if (bound) h->biSizeImage = (uint32_t)pixelBytes;
        }
        if (setNo) tstWrite(SP_RUN, "\n%2d  ", setNo);
        else tstWrite(SP_RUN, "\n    ");
        tstWrite(SP_RUN, "Data source: %-13s, width: %-4d, height: %-4d,", source, width, height);
        const char* depthText = cmfAttrName(24, ip->depth);
        tstWrite(SP_RUN, "\n    VEK: nChannels: %-1d, depth: %-3s, colorModel: %-4s, channelSeq: %-4s,",
                 ip->nChannels, depthText ? depthText : "?", ip->colorModel, ip->channelSeq);
        const char* orderText = cmfAttrName(25, ip->dataOrder);
        const char* originText = cmfAttrName(26, ip->origin);
        tstWrite(SP_RUN, "\n         dataOrder: %-5s, origin: %-2s, align: %-2d,",
                 orderText ? orderText : "?", originText ? originText : "?", ip->align);
        tstWrite(SP_RUN, "\n    DIB: BitCount: %-2d, Compression: %-9s, ClrUsed: %-3d", bits,
                 spCompressionName(compression), dp->biClrUsed);
        const char* ditherText = cmfAttrName(28, dither);
        const char* palText = cmfAttrName(29, palConv);
        tstWrite(SP_RUN, "\n    dither: %-7s, paletteConversion: %-8s%27s", ditherText ? ditherText : "?",
                 palText ? palText : "?", "Result: ");

        // Cleared again because creating, cloning and showing images also go through libvek, and
        // only the four conversions below are to be judged.
        vekSetErrStatus(0);
        // Both writes must come before the reads: each DIB is still all zero pixels until it has
        // been written, and reading it back overwrites the clone that served as its source.
        vekConvertToDIBSep(sepCopy, sepHeader, sepPixels, dither, palConv);
        vekConvertToDIB(packedCopy, packedDib, dither, palConv);
        vekConvertFromDIBSep(sepHeader, sepPixels, sepCopy);
        vekConvertFromDIB(packedDib, packedCopy);
        const int refused = vekGetErrStatus();
        vekSetErrStatus(0);

        if (viewMode == SP_VIEW_SINGLE) {
            tstVekViewer(packedCopy, "Converted from packed DIB", TST_VIEWER_WAIT);
            tstVekViewer(sepCopy, "Converted from unpacked DIB", TST_VIEWER_WAIT);
        } else if (viewMode == SP_VIEW_TOGETHER) {
            VekImage* three[3] = {image, packedCopy, sepCopy};
            spShowTogether(three, 3, "Model image; Converted from packed DIB; Converted from unpacked DIB");
        }
        if (refused != 0) {
            // Set numbers start at 1, so 0 marks the custom run here and in the summary line
            // below, and only that run names the settings that led to the refusal.
            spSayRefused(refused, setNo ? NULL : "biBitCount and biCompression", status);
        } else if (vekNorm(sepCopy, packedCopy, 1) != 0) {
            tstWrite(SP_RUN, "FAIL\n");
            tstWrite(SP_SUM, " The errors are detected at use of a ");
            if (setNo) tstWrite(SP_SUM, "data set No. %-2d\n", setNo);
            else tstWrite(SP_SUM, "custom parameters\n");
            *status = 1;
        } else {
            tstWrite(SP_RUN, "  OK\n");
        }
    }
    // The image exists whenever control gets here. The clones may be missing and are tested, while
    // free accepts the NULL pointers of DIBs that were not made.
    vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    if (sepCopy) vekDeallocate(sepCopy, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    if (packedCopy) vekDeallocate(packedCopy, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    free(fileDib);
    free(packedDib);
    free(sepHeader);
    free(sepPixels);
}

// Indexed with half the position of the answer, as each method has a name and a letter in the
// choice list: "j" has index 5 and gives element 2, JJH.
static const int spDithers[5] = {VEK_DITHER_NONE, VEK_DITHER_FS, VEK_DITHER_JJH,
                                 VEK_DITHER_STUCKEY, VEK_DITHER_BAYER};

// Settles the parameters and leaves the work to spWriteRun. Default goes through the 14 sets
// without showing images, Number runs one set or all of them and shows the images together, and
// Custom makes a single run from the answers.
TST_BODY_LINE(tstConvertToDIBSep);
static int tstConvertToDIBSep(void)
{
    int mode, number = 0;
    if (!tstReadSelect(&mode, "&TestMode", "/Default/D/d/Custom/C/c/Number/N/n", "Default",
                       "Default, Custom or Number of data set element"))
        return TST_UNDEF;
    int status = 0;
    if (mode >= 3 && mode <= 5) {
        int dataMode, dither, palConv, view;
        char file[14] = "goldgate.bmp";
        SpImageParams ip;
        SpDibParams dp;
        // Filled here because the flag word for the Jaehne image below has no SP_DEFAULTS bit, so
        // the fields it does not ask for keep these values. With no field selected nothing is read
        // and the call cannot fail, which is why its return value is not looked at.
        spReadImageParams(&ip, SP_DEFAULTS);
        spReadDibParams(&dp, SP_DEFAULTS);
        if (!tstReadSelect(&dataMode, "&DataMode", "/Generation/G/g/Jaehne/J/j/File/F/f", "Jaehne", ""))
            return TST_UNDEF;
        /* No generator of a source image is defined: the run takes the
           default source, and asks what that source reads. */
        if (dataMode <= 2) {
            tstPrintf("?-w-TST-Read: DataMode=Generation: no source image is generated for this"
                      " test; the Jaehne image, the default, is taken\n");
            dataMode = 3;
        }
        tstWrite(SP_RUN, "\n--- Input of the VEK-image parameters ---\n\n");
        // For the Jaehne image 0x304 asks for depth, width and height. For a file 0x800000FD sets
        // the defaults and asks for everything from nChannels to align except alphaChannel; the
        // sides are left out because the file gives them.
        unsigned flags = dataMode <= 2 ? 0x800003FDu : dataMode <= 5 ? 0x304u : 0x800000FDu;
        if (spReadImageParams(&ip, flags) < 0) return TST_UNDEF;
        if (dataMode >= 6 && !tstReadText(file, sizeof file, "bmpFileName", "goldgate.bmp",
                                          "Name of test bmp-file (name format: 8.3)"))
            return TST_UNDEF;
        tstWrite(SP_RUN, "\n--- Input of the DIB-image parameters ---\n\n");
        // The low bits 0x4 and 0x8 ask for the bit count and the compression only; the other
        // fields take their defaults.
        if (spReadDibParams(&dp, 0x8000000Cu) < 0) return TST_UNDEF;
        tstWrite(SP_RUN, "\n--- Input other parameters ---\n\n");
        if (!tstReadSelect(&dither, "&dither", "/NONE/n/FS/f/JJH/j/STUCKEY/s/BAYER/b", "NONE",
                           "Algorithm of dithering: Floid-Steinberg (FS), Jarvice-Judice-Hinke (JJH), Stucki, Bayer"))
            return TST_UNDEF;
        if (!tstReadSelect(&palConv, "&paletteConversion", "/NONE/n/POPULATE/p/MEDCUT/m", "POPULATE",
                           "Palette algorithm: popularity (POPULATE), median cut (MEDCUT) or existing palette in the DIB (NONE)"))
            return TST_UNDEF;
        if (!tstReadSelect(&view, "&ViewVekImages", "/All/A/a/Single/S/s/No/N/n", "All",
                           "How to show the images? (All - together, Single - one behind  another or Not show)"))
            return TST_UNDEF;
        const char* source = dataMode <= 2 ? "Generation" : dataMode <= 5 ? "Jaehne image" : file;
        // 0 means the full table for the bit count, and the blocks that spReserved sizes depend on
        // it.
        dp.biClrUsed = 0;
        // Dither and palette answers have two spellings each, hence the halving. The palette value
        // goes to libvek without a lookup table, so its choices must stay in the order of the
        // library's constants.
        spWriteRun(0, source, &ip, &dp, spDithers[dither / 2], palConv / 2, spViewMode(view), &status);
        return spFinish(status);
    }
    int first = 1, last = 14, viewMode = SP_VIEW_NONE;
    if (mode >= 6) {
        if (!tstReadInt(&number, "&TestMode", "0", "Number of data set element (0 - all elements)"))
            return TST_UNDEF;
        // The number is used as an index after 1 is subtracted, so anything outside 0 to 14 ends
        // the test here. 0 keeps the full range from 1 to 14.
        if (number < 0 || number > 14) {
            tstWrite(SP_RUN, "\nWARNING:\n    Data set element with number %d isn't available !\n", number);
            return TST_UNDEF;
        }
        if (number) first = last = number;
        viewMode = SP_VIEW_TOGETHER;
    }
    for (int n = first; n <= last; n++) {
        const SpWriteSet* set = &spWriteSets[n - 1];
        // Filled anew for each set, because spWriteRun stores the layout of the Jaehne image in ip
        // and one set must not hand its values to the next.
        SpImageParams ip;
        SpDibParams dp;
        memset(&ip, 0, sizeof ip);
        memset(&dp, 0, sizeof dp);
        ip.nChannels = 1, ip.alphaChannel = 0, ip.depth = set->depth;
        strcpy(ip.colorModel, "RGB"), strcpy(ip.channelSeq, "RGBA");
        ip.dataOrder = VEK_DATA_ORDER_PIXEL, ip.origin = VEK_ORIGIN_TL, ip.align = 32;
        // An odd width makes rows that do not end on a full unit: at 4 bits 333 pixels take 166
        // and a half bytes, and the DIB row is padded to 168.
        ip.width = 333, ip.height = 33;
        dp.biWidth = 333, dp.biHeight = 33;
        dp.biBitCount = set->bits, dp.biCompression = set->compression, dp.biClrUsed = 0;
        spWriteRun(n, "Jaehne image", &ip, &dp, VEK_DITHER_NONE, VEK_PALCONV_POPULATE, viewMode,
                   &status);
    }
    return spFinish(status);
}

/* ---- Registration --------------------------------------------------------- */

static void tstRegConvertFromDIBSep(void)
{
    tstRegisterTest("vekConvertFromDIBSep", "Check of converting from unpacked DIB", "Algorithm",
                    tstConvertFromDIBSep, "tstConvertFromDIBSep", __FILE__, tstConvertFromDIBSepLine);
}

static void tstRegConvertToDIBSep(void)
{
    tstRegisterTest("vekConvertToDIBSep", "Check of converting an VEK image to an unpacked DIB image",
                    "Algorithm", tstConvertToDIBSep, "tstConvertToDIBSep", __FILE__,
                    tstConvertToDIBSepLine);
}

// The one function here that other source files can call, since the tests and their helpers are
// static. It only registers the two tests; a further test in this file needs its own call here.
void tstRegCxadibsp(void)
{
    tstRegConvertFromDIBSep();
    tstRegConvertToDIBSep();
}
