/*
 * bmpfile.cpp - reading and writing BMP picture files as packed DIBs.
 *
 * A picture file is input the suite does not control, so its header is
 * checked against the file's length before any size taken from it is used:
 * a width, height, bit count or colour-table count that would need more
 * bytes than the file holds ends the read with a reason, never with a large
 * allocation or a read past a block. Sizes are worked out in 64 bits and
 * saturate, so no product of header fields can wrap.
 */
#include "bmpfile.h"

#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static char bmpReason[256];

void bmpSetErrorText(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    vsnprintf(bmpReason, sizeof(bmpReason), format, args);
    va_end(args);
}

const char* bmpErrorText(void)
{
    return bmpReason;
}

static const uint64_t BMP_HUGE = UINT64_MAX;

static uint64_t mulSat(uint64_t a, uint64_t b)
{
    if (a != 0 && b > BMP_HUGE / a) return BMP_HUGE;
    return a * b;
}

static uint64_t addSat(uint64_t a, uint64_t b)
{
    return a > BMP_HUGE - b ? BMP_HUGE : a + b;
}

static uint32_t getLe32(const unsigned char* p)
{
    return (uint32_t)p[0] | (uint32_t)p[1] << 8 | (uint32_t)p[2] << 16 |
           (uint32_t)p[3] << 24;
}

static uint16_t getLe16(const unsigned char* p)
{
    return (uint16_t)(p[0] | p[1] << 8);
}

static void putLe32(unsigned char* p, uint32_t v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
    p[2] = (unsigned char)(v >> 16);
    p[3] = (unsigned char)(v >> 24);
}

static void putLe16(unsigned char* p, uint16_t v)
{
    p[0] = (unsigned char)v;
    p[1] = (unsigned char)(v >> 8);
}

static void parseFileHeader(const unsigned char* raw, BITMAPFILEHEADER* fh)
{
    fh->bfType = getLe16(raw);
    fh->bfSize = getLe32(raw + 2);
    fh->bfReserved1 = getLe16(raw + 6);
    fh->bfReserved2 = getLe16(raw + 8);
    fh->bfOffBits = getLe32(raw + 10);
}

static void parseInfoHeader(const unsigned char* raw, BITMAPINFOHEADER* ih)
{
    ih->biSize = getLe32(raw);
    ih->biWidth = (int32_t)getLe32(raw + 4);
    ih->biHeight = (int32_t)getLe32(raw + 8);
    ih->biPlanes = getLe16(raw + 12);
    ih->biBitCount = getLe16(raw + 14);
    ih->biCompression = getLe32(raw + 16);
    ih->biSizeImage = getLe32(raw + 20);
    ih->biXPelsPerMeter = (int32_t)getLe32(raw + 24);
    ih->biYPelsPerMeter = (int32_t)getLe32(raw + 28);
    ih->biClrUsed = getLe32(raw + 32);
    ih->biClrImportant = getLe32(raw + 36);
}

static int uncompressed(uint32_t compression)
{
    return compression == BI_RGB || compression == BI_BITFIELDS;
}

int bmpDibSizes(const BITMAPINFOHEADER* info, BmpSizes* sizes)
{
    memset(sizes, 0, sizeof(*sizes));
    if (info->biSize != BMP_INFO_HEADER_SIZE) {
        bmpSetErrorText("info header of %u bytes, not 40", info->biSize);
        return 0;
    }
    if (info->biWidth < 0) {
        bmpSetErrorText("negative width %d", info->biWidth);
        return 0;
    }
    int64_t height = info->biHeight;
    sizes->rows = (uint64_t)(height < 0 ? -height : height);
    sizes->rowBytes =
        (mulSat((uint64_t)info->biWidth, info->biBitCount) + 31) / 32 * 4;
    uint64_t rowsBytes = mulSat(sizes->rowBytes, sizes->rows);
    if (info->biSizeImage != 0) {
        // The rows of an uncompressed DIB are read whatever biSizeImage says,
        // so a smaller figure would leave them outside the block.
        if (uncompressed(info->biCompression) && info->biSizeImage < rowsBytes) {
            bmpSetErrorText("biSizeImage %u is smaller than the %llu bytes of %llu "
                      "rows of %d pixels at %u bits",
                      info->biSizeImage, (unsigned long long)rowsBytes,
                      (unsigned long long)sizes->rows, info->biWidth,
                      info->biBitCount);
            return 0;
        }
        sizes->imageBytes = info->biSizeImage;
    } else {
        sizes->imageBytes = rowsBytes;
    }
    if (info->biClrUsed != 0)
        sizes->tableEntries = info->biClrUsed;
    else if (info->biCompression == BI_BITFIELDS)
        sizes->tableEntries = 3;
    else if (info->biBitCount < 16)
        sizes->tableEntries = (uint64_t)1 << info->biBitCount;
    else
        sizes->tableEntries = 0;
    sizes->dibBytes = addSat(BMP_INFO_HEADER_SIZE + 4 * sizes->tableEntries,
                             sizes->imageBytes);
    return 1;
}

int writeBmpFile(const BITMAPINFOHEADER* dib, const char* name)
{
    bmpReason[0] = '\0';
    if (!dib || !name) {
        bmpSetErrorText("no DIB or no file name");
        return 0;
    }
    FILE* f = fopen(name, "wb");
    if (!f) {
        bmpSetErrorText("cannot create %s", name);
        return 0;
    }
    BmpSizes sizes;
    if (!bmpDibSizes(dib, &sizes)) {
        fclose(f);
        return 0;
    }
    uint64_t fileBytes = addSat(BMP_FILE_HEADER_SIZE, sizes.dibBytes);
    if (fileBytes > UINT32_MAX) {
        bmpSetErrorText("a DIB of %llu bytes does not fit a BMP file",
                  (unsigned long long)sizes.dibBytes);
        fclose(f);
        return 0;
    }
    unsigned char head[BMP_FILE_HEADER_SIZE];
    putLe16(head, BMP_TYPE);
    putLe32(head + 2, (uint32_t)fileBytes);
    putLe16(head + 6, 0);
    putLe16(head + 8, 0);
    putLe32(head + 10, (uint32_t)(BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE +
                                  4 * sizes.tableEntries));
    // A full disk must not pass for a written picture.
    int ok = fwrite(head, 1, sizeof(head), f) == sizeof(head) &&
             fwrite(dib, 1, (size_t)sizes.dibBytes, f) == sizes.dibBytes;
    if (fclose(f) != 0) ok = 0;
    if (!ok) bmpSetErrorText("writing %s failed", name);
    return ok;
}

/* Opens name and tells its length; NULL (with the reason) when it cannot be
   opened or its length cannot be told. */
static FILE* openForReading(const char* name, uint64_t* length)
{
    if (!name) {
        bmpSetErrorText("no file name");
        return NULL;
    }
    FILE* f = fopen(name, "rb");
    if (!f) {
        bmpSetErrorText("cannot open %s", name);
        return NULL;
    }
    struct stat st;
    if (fstat(fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        bmpSetErrorText("%s is not a regular file", name);
        fclose(f);
        return NULL;
    }
    *length = (uint64_t)st.st_size;
    return f;
}

/* Reads both headers from the start of f; 0 (with the reason) when the file
   is no BMP with a 40-byte info header. */
static int readHeaders(FILE* f, const char* name, BITMAPFILEHEADER* fh,
                       BITMAPINFOHEADER* ih)
{
    unsigned char raw[BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE];
    if (fread(raw, 1, BMP_FILE_HEADER_SIZE, f) != BMP_FILE_HEADER_SIZE) {
        bmpSetErrorText("%s is shorter than a file header", name);
        return 0;
    }
    parseFileHeader(raw, fh);
    if (fh->bfType != BMP_TYPE) {
        bmpSetErrorText("%s does not begin with \"BM\"", name);
        return 0;
    }
    if (fread(raw + BMP_FILE_HEADER_SIZE, 1, BMP_INFO_HEADER_SIZE, f) !=
        BMP_INFO_HEADER_SIZE) {
        bmpSetErrorText("%s is shorter than an info header", name);
        return 0;
    }
    parseInfoHeader(raw + BMP_FILE_HEADER_SIZE, ih);
    if (ih->biSize != BMP_INFO_HEADER_SIZE) {
        bmpSetErrorText("%s has an info header of %u bytes, not 40", name, ih->biSize);
        return 0;
    }
    return 1;
}

BITMAPINFOHEADER* readBmpFile(const char* name)
{
    bmpReason[0] = '\0';
    uint64_t length = 0;
    FILE* f = openForReading(name, &length);
    if (!f) return NULL;
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    BmpSizes sizes;
    if (!readHeaders(f, name, &fh, &ih) || !bmpDibSizes(&ih, &sizes)) {
        fclose(f);
        return NULL;
    }
    if (sizes.dibBytes > length - BMP_FILE_HEADER_SIZE) {
        bmpSetErrorText("%s holds %llu bytes after its file header, its info header "
                  "describes a DIB of %llu bytes (%d x %d pixels at %u bits, "
                  "%llu table entries)",
                  name, (unsigned long long)(length - BMP_FILE_HEADER_SIZE),
                  (unsigned long long)sizes.dibBytes, ih.biWidth, ih.biHeight,
                  ih.biBitCount, (unsigned long long)sizes.tableEntries);
        fclose(f);
        return NULL;
    }
    BITMAPINFOHEADER* dib =
        (BITMAPINFOHEADER*)malloc((size_t)sizes.dibBytes);
    if (!dib) {
        bmpSetErrorText("no memory for a DIB of %llu bytes",
                  (unsigned long long)sizes.dibBytes);
        fclose(f);
        return NULL;
    }
    if (fseek(f, BMP_FILE_HEADER_SIZE, SEEK_SET) != 0 ||
        fread(dib, 1, (size_t)sizes.dibBytes, f) != sizes.dibBytes) {
        bmpSetErrorText("%s ends inside its DIB", name);
        free(dib);
        fclose(f);
        return NULL;
    }
    fclose(f);
    // The block holds the header as the file stores it; on this
    // little-endian machine that is the structure's layout.
    return dib;
}

int bmpReadSplit(const char* name, BmpSplit* split)
{
    bmpReason[0] = '\0';
    memset(split, 0, sizeof(*split));
    uint64_t length = 0;
    FILE* f = openForReading(name, &length);
    if (!f) return 0;
    BITMAPFILEHEADER fh;
    BITMAPINFOHEADER ih;
    BmpSizes sizes;
    if (!readHeaders(f, name, &fh, &ih) || !bmpDibSizes(&ih, &sizes)) {
        fclose(f);
        return 0;
    }
    uint64_t off = fh.bfOffBits;
    uint64_t tableEnd = BMP_FILE_HEADER_SIZE + BMP_INFO_HEADER_SIZE +
                        4 * sizes.tableEntries;
    if (off < tableEnd || off > length) {
        bmpSetErrorText("%s puts its bits at offset %u; its colour table of %llu "
                  "entries ends at %llu and the file at %llu",
                  name, fh.bfOffBits, (unsigned long long)sizes.tableEntries,
                  (unsigned long long)tableEnd, (unsigned long long)length);
        fclose(f);
        return 0;
    }
    // For uncompressed rows imageBytes covers every row (bmpDibSizes).
    uint64_t need = sizes.imageBytes;
    if (need > length - off) {
        bmpSetErrorText("%s holds %llu bytes of bits at offset %u, its header "
                  "needs %llu (%d x %d pixels at %u bits)",
                  name, (unsigned long long)(length - off), fh.bfOffBits,
                  (unsigned long long)need, ih.biWidth, ih.biHeight,
                  ih.biBitCount);
        fclose(f);
        return 0;
    }
    split->file = fh;
    split->headerBytes = off - BMP_FILE_HEADER_SIZE;
    split->pixelBytes = need;
    split->tableEntries = sizes.tableEntries;
    // A pixel index may reach past a short colour table; the area has room
    // for the whole table of the bit count, zeros where the file has none.
    uint64_t area = split->headerBytes;
    if (ih.biBitCount <= 8) {
        uint64_t full = BMP_INFO_HEADER_SIZE + 4 * ((uint64_t)1 << ih.biBitCount);
        if (area < full) area = full;
    }
    split->header = (BITMAPINFOHEADER*)calloc(1, (size_t)area);
    split->bits = (char*)malloc(need ? (size_t)need : 1);
    if (!split->header || !split->bits) {
        bmpSetErrorText("no memory for the %llu + %llu bytes of %s",
                  (unsigned long long)split->headerBytes,
                  (unsigned long long)need, name);
        bmpFreeSplit(split);
        fclose(f);
        return 0;
    }
    if (fseek(f, BMP_FILE_HEADER_SIZE, SEEK_SET) != 0 ||
        fread(split->header, 1, (size_t)split->headerBytes, f) !=
            split->headerBytes ||
        fread(split->bits, 1, (size_t)need, f) != need) {
        bmpSetErrorText("reading %s failed", name);
        bmpFreeSplit(split);
        fclose(f);
        return 0;
    }
    fclose(f);
    return 1;
}

void bmpFreeSplit(BmpSplit* split)
{
    free(split->header);
    free(split->bits);
    split->header = NULL;
    split->bits = NULL;
}
