/*
 * cm_dib.cpp - DIB blocks from DIB definitions, from headers and from
 * library images.
 */
#include "cm_dib.h"
#include "bmpfile.h"
#include "cm_misc.h"
#include "tstcore.h"
#include "tstmem.h"

#include <ctype.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

// Builds packed DIB blocks from three sources: a text definition, a ready header, or a library
// image. The definition parser fills a header and the image path derives one from the channel
// count; both then go through tvekNewDib, which allocates, clears and writes the grey table. A
// definition that names a file leaves this path and returns what the BMP reader gives. The size
// arithmetic is done in 64 bits and checked against int before memory is asked for. The caller
// owns the block and gives it back through tvekDeleteDib.
#define DIB_SOURCE "cm_in"
#define DIB_ALLOC_SOURCE "../src/heap/cm_in"
#define DIB_SEPARATORS " ,;:=/"
/* A file name ends only at a comma or semicolon, as in image definitions. */
#define DIB_FILE_SEPARATORS ",;"

// Table entries reserved in each new block, even when biClrUsed is 0. At 4 bytes each they take
// 1024 bytes, which with the 40-byte header makes 1064.
#define DIB_TABLE_ROOM 256

int tvekDibHeaderSize(void)
{
    return (int)sizeof(BITMAPINFOHEADER) + 4 * DIB_TABLE_ROOM;
}

// Example: 100 x 100 at 24 bits has rows of (2400 + 31) / 32 * 4 = 300 bytes, so 30000 for the
// pixels and 31064 with header and table. A negative width counts as 0.
int64_t tvekDibSize(const BITMAPINFOHEADER* header)
{
    int64_t width = header->biWidth > 0 ? header->biWidth : 0;
    // A negative height marks a top-down DIB and counts by its absolute value. It is widened
    // before the sign changes, since the negative of the smallest 32-bit integer does not fit in
    // 32 bits.
    int64_t height = header->biHeight < 0 ? -(int64_t)header->biHeight : header->biHeight;
    /* Width and bit count are below 2^31 and 2^16, so the row fits. */
    int64_t rowBytes = (width * header->biBitCount + 31) / 32 * 4;
    /* A table longer than the room reserved for it is written whole. */
    int64_t entries = header->biClrUsed > DIB_TABLE_ROOM ? header->biClrUsed : DIB_TABLE_ROOM;
    int64_t rows, size;
    // A row can reach about 2^44 bytes and the height 2^31, so their product can pass 64 bits.
    if (__builtin_mul_overflow(rowBytes, height, &rows) ||
        __builtin_add_overflow((int64_t)sizeof(BITMAPINFOHEADER) + 4 * entries, rows, &size))
        return -1;
    return size;
}

/* The block's size when it is one a caller can be given: at least the
   header and its table, at most what an int holds. -1 otherwise. */
static int dibBlockSize(const BITMAPINFOHEADER* header)
{
    int64_t size = tvekDibSize(header);
    // The -1 of tvekDibSize falls below the lower bound, so this one test also catches the
    // overflow.
    if (size < (int64_t)sizeof(BITMAPINFOHEADER) + 4 * DIB_TABLE_ROOM || size > INT_MAX)
        return -1;
    return (int)size;
}

BITMAPINFOHEADER* tvekNewDib(const BITMAPINFOHEADER* header)
{
    if (!header) return NULL;
    int size = dibBlockSize(header);
    if (size < 0) {
        char message[160];
        snprintf(message, sizeof message,
                 "a DIB of %d x %d pixels of %d bits is larger than an int can count",
                 (int)header->biWidth, (int)header->biHeight, (int)header->biBitCount);
        tvekError(TST_ERR_BADARG, "tvekNewDib", message, DIB_SOURCE, __LINE__);
        return NULL;
    }
    BITMAPINFOHEADER* dib = (BITMAPINFOHEADER*)tstmAlloc(size, DIB_ALLOC_SOURCE, 1807);
    if (!dib) return NULL;
    // Clearing the whole block sets the pixels to 0 and also the fourth byte of each table entry,
    // which the loop below leaves alone.
    memset(dib, 0, (size_t)size);
    memcpy(dib, header, sizeof(BITMAPINFOHEADER));
    uint32_t n = header->biClrUsed;
    unsigned char* table = (unsigned char*)dib + sizeof(BITMAPINFOHEADER);
    // With 16 entries the steps are 17 apart: 0, 17, 34 up to 255. The product is taken in 64 bits
    // because i * 255 passes 32 bits in very long tables. The writes stay inside the block, as its
    // size counts biClrUsed entries when there are more than 256.
    for (uint32_t i = 0; i < n; ++i) {
        /* A table of one entry holds black alone. */
        unsigned char v = (unsigned char)(n > 1 ? (uint64_t)i * 255 / (n - 1) : 0);
        table[4 * (size_t)i] = v;
        table[4 * (size_t)i + 1] = v;
        table[4 * (size_t)i + 2] = v;
    }
    return dib;
}

// The NULL result lets a caller free and clear its pointer in one assignment.
BITMAPINFOHEADER* tvekDeleteDib(BITMAPINFOHEADER* dib)
{
    tstFree(dib);
    return NULL;
}

// Case matters and the position does not: "a.bmp.old" passes and "A.BMP" fails. dibFromFile
// therefore hands in a lower-case copy.
int tvekIsBmpName(const char* name)
{
    return name && strstr(name, ".bmp") != NULL;
}

void tvekSayUnreadPicture(const char* tried, const char* reason)
{
    static bool said = false;
    if (said) return;
    said = true;
    char cwd[4096];
    if (!getcwd(cwd, sizeof cwd)) snprintf(cwd, sizeof cwd, "(unknown)");
    // Buffered standard output is written first, so the message appears after the output that came
    // before it.
    fflush(stdout);
    fprintf(stderr,
            "?-e-TST-Picture: cannot read the picture %s%s%s%s from the working directory %s: "
            "vektest reads its pictures from the directory it runs in and from %s of it, "
            "so run it from the build's bin/ directory\n",
            tried ? tried : "", reason ? " (" : "", reason ? reason : "", reason ? ")" : "",
            cwd, tvekGetTestDataDir());
    fflush(stderr);
}

BITMAPINFOHEADER* tvekReadBmpFile(const char* name)
{
    BITMAPINFOHEADER* dib = readBmpFile(name);
    if (!dib) tvekSayUnreadPicture(name, bmpErrorText());
    return dib;
}

// Returns NULL as a DIB pointer, so the parser can report a bad word and leave in one statement.
static BITMAPINFOHEADER* badDibWord(const char* word)
{
    char message[320];
    snprintf(message, sizeof message, "Bad lexem in DIB definition: %.256s.", word);
    tvekError(TST_ERR_SYNTAX, "tvekCreateDib", message, DIB_SOURCE, 1748);
    return NULL;
}

/* The DIB of the file named at *cursor, read from the test-data directory. */
static BITMAPINFOHEADER* dibFromFile(const char* cursor)
{
    // Blanks inside the name are kept and those before the comma, semicolon or end are cut, so "my
    // pic.bmp , w 5" yields "my pic.bmp".
    size_t n = strcspn(cursor, DIB_FILE_SEPARATORS);
    while (n > 0 && cursor[n - 1] == ' ') --n;
    std::string name(cursor, n);
    // The lower-case copy serves the extension test only; the path is built from the name as
    // written, because file systems may tell case apart.
    std::string lower = name;
    for (char& c : lower) c = (char)tolower((unsigned char)c);
    if (!tvekIsBmpName(lower.c_str())) {
        tvekError(TST_ERR_NOFILE, "tvekCreateDib", "Bad DIB file name in test DIB definition.",
                  DIB_SOURCE, 1694);
        return NULL;
    }
    std::string path = std::string(tvekGetTestDataDir()) + name;
    BITMAPINFOHEADER* dib = tvekReadBmpFile(path.c_str());
    if (!dib) {
        char message[1200];
        snprintf(message, sizeof message, "Error load Image from file %.1100s .", path.c_str());
        tvekError(TST_ERR_NOFILE, "tvekCreateDib", message, DIB_SOURCE, 1703);
    }
    return dib;
}

/* The number after keyword, which must not be 0. */
static bool dibNumber(const char** cursor, const char* keyword, int* value)
{
    const char* word = tvekNextToken(cursor, DIB_SEPARATORS);
    // atoi gives 0 for a word that does not start with a number, so "abc" and "0" are refused
    // alike. Negative numbers pass, which lets a definition ask for a top-down DIB with h -100.
    // When no word follows, the error names the keyword.
    int v = word ? atoi(word) : 0;
    if (v == 0) {
        badDibWord(word ? word : keyword);
        return false;
    }
    *value = v;
    return true;
}

BITMAPINFOHEADER* tvekCreateDib(const char* definition)
{
    BITMAPINFOHEADER header;
    memset(&header, 0, sizeof header);
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = 100;
    header.biHeight = 100;
    header.biPlanes = 1;
    header.biBitCount = 24;
    header.biCompression = BI_RGB;

    const char* cursor = definition ? definition : "";
    std::string grayWord;
    int v;
    for (;;) {
        const char* word = tvekNextToken(&cursor, DIB_SEPARATORS);
        if (!word) break;
        if (!strcmp(word, "file")) {
            // Ends the parse at once: sizes, bit count and gray given before the file word have no
            // effect.
            return dibFromFile(cursor);
        } else if (!strcmp(word, "bitcount") || !strcmp(word, "bc")) {
            // dibNumber moves the cursor past the number, so the place before it is kept to read
            // the word again for the error message.
            const char* before = cursor;
            if (!dibNumber(&cursor, word, &v)) return NULL;
            /* The header's field holds 16 bits: -1 must not become 65535. */
            if (v < 0 || v > UINT16_MAX) return badDibWord(tvekNextToken(&before, DIB_SEPARATORS));
            header.biBitCount = (uint16_t)v;
        } else if (!strcmp(word, "width") || !strcmp(word, "w")) {
            if (!dibNumber(&cursor, word, &v)) return NULL;
            header.biWidth = v;
        } else if (!strcmp(word, "height") || !strcmp(word, "h")) {
            if (!dibNumber(&cursor, word, &v)) return NULL;
            header.biHeight = v;
        } else if (!strcmp(word, "bi_rgb") || !strcmp(word, "rgb")) {
            header.biCompression = BI_RGB;
        } else if (!strcmp(word, "bi_rle8") || !strcmp(word, "rle8")) {
            header.biCompression = BI_RLE8;
        } else if (!strcmp(word, "bi_rle4") || !strcmp(word, "rle4")) {
            header.biCompression = BI_RLE4;
        } else if (!strcmp(word, "bi_bitfields") || !strcmp(word, "bitfields")) {
            header.biCompression = BI_BITFIELDS;
        } else if (!strcmp(word, "gray") || !strcmp(word, "g")) {
            // Only noted here, since the table length depends on the final bit count: "gray bc 4"
            // and "bc 4 gray" both give 16 entries.
            grayWord = word;
        } else {
            return badDibWord(word);
        }
    }
    if (!grayWord.empty()) {
        /* biClrUsed cannot count 2 to the power of 32 or more entries. */
        if (header.biBitCount >= 32) return badDibWord(grayWord.c_str());
        // With the default 24 bits this is 16777216 entries, a table of 64 MB.
        header.biClrUsed = 1u << header.biBitCount;
    }
    // Checked before tvekNewDib makes the same test, so that the error can quote the definition.
    if (dibBlockSize(&header) < 0) {
        char message[320];
        snprintf(message, sizeof message,
                 "DIB definition %.200s is refused: its DIB is larger than an int can count.",
                 definition ? definition : "");
        tvekError(TST_ERR_BADARG, "tvekCreateDib", message, DIB_SOURCE, __LINE__);
        return NULL;
    }
    return tvekNewDib(&header);
}

BITMAPINFOHEADER* tvekImageToDib(const VekImage* image)
{
    if (!image) return NULL;
    BITMAPINFOHEADER header;
    memset(&header, 0, sizeof header);
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = image->width;
    header.biHeight = image->height;
    header.biPlanes = 1;
    // Only the one-channel case sets biClrUsed, which makes tvekNewDib write the 256 greys; the
    // other two carry colour in the pixels and leave it 0.
    switch (image->nChannels) {
    case 1: header.biBitCount = 8; header.biClrUsed = 256; break;
    case 3: header.biBitCount = 24; break;
    case 4: header.biBitCount = 32; break;
    default:
        tvekError(TST_ERR_BADARG, "tvekImageToDib", "image->nChannels is bad", DIB_SOURCE, 1779);
        return NULL;
    }
    BITMAPINFOHEADER* dib = tvekNewDib(&header);
    // tvekNewDib has already copied the header in, so the library finds size and bit count in the
    // block it converts into.
    if (dib) vekConvertToDIB(image, dib, VEK_DITHER_NONE, VEK_PALCONV_NONE);
    return dib;
}
