/*
 * cvadib.cpp - algorithm tests of the library's DIB translation and
 * conversion: an image laid over a DIB's own pixels, a DIB read into an
 * image and an image written into a DIB, each judged byte for byte against
 * DIBs and images that the DIB pixel engine (dibref.h) builds from random
 * colours, and for DIBs of 8 bits or fewer the colour table the library
 * builds by median cut (medcutref.h).
 *
 * Each test runs every data set, or the one "&DataNo" names (then it dumps
 * both sides of that set in the listing), and prints a table row per set
 * when debug output is on.  The pictures change with the engine's seed,
 * every 65536 s, so a failing set can be repeated in that time by its
 * number.
 */
#include "tst.h"
#include "tstreg.h"
#include "dibref.h"
#include "medcutref.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

#define CV_ROWS  0x2C00   /* debug output on console and listing */
#define CV_DUMP  0x2400   /* debug output on the listing */
#define CV_COUNT(a) ((int)(sizeof(a) / sizeof((a)[0])))

/* ---- DIBs ---------------------------------------------------------------- */

/* One block: header, table or masks, then rows of the engine's row size;
   the table is written only when `table` is not negative.  NULL after the
   allocator's own report. */
static BITMAPINFOHEADER* cvCreateDib(int bits, int compression, int width, int height,
                                     int table, int* blockSize)
{
    int colours = bits <= 8 ? 4 << bits : (compression == VEK_BI_BITFIELDS ? 12 : 0);
    /* The reads keep the block within an int (cvDibFits); it is counted
       wide all the same, row size included, so that no other caller can
       wrap it. */
    const int64_t rows = height < 0 ? -(int64_t)height : height;
    const int64_t block = 40 + colours + (int64_t)cvDibRowSize(bits, width) * rows;
    if (block > INT_MAX) return NULL;
    int pixels = (int)(block - 40 - colours);
    int size = (int)block;
    BITMAPINFOHEADER* dib = (BITMAPINFOHEADER*)tstmAlloc(size, __FILE__, __LINE__);
    if (!dib) return NULL;
    memset(dib, 0, size);
    dib->biSize = 40;
    dib->biWidth = width;
    dib->biHeight = height;
    dib->biPlanes = 1;
    dib->biBitCount = (uint16_t)bits;
    dib->biCompression = compression;
    dib->biSizeImage = pixels;
    dib->biClrUsed = bits <= 8 ? 1 << bits : 0;
    if (table >= 0) cvDibStandardTable(table, (unsigned char*)dib + 40);
    if (blockSize) *blockSize = size;
    return dib;
}

/* The table (or masks) of a DIB of the bit count for an image of the
   sequence; -1 when the DIB has none. */
static int cvTableFor(int bits, int compression, const char* seq)
{
    int grey = !strcmp(seq, "G") || !strcmp(seq, "GRAY");
    switch (bits) {
    case 1: return DIBREF_PALETTE_2;
    case 4: return grey ? DIBREF_GRAY_16 : DIBREF_PALETTE_16;
    case 8: return grey ? DIBREF_GRAY_256 : DIBREF_PALETTE_256;
    }
    if (compression == VEK_BI_BITFIELDS) return bits == 16 ? DIBREF_MASKS_555 : DIBREF_MASKS_888;
    return -1;
}

static VekImage* cvCreateImage(int nChannels, int alphaChannel, int depth, const char* seq,
                               int order, int origin, int width, int height)
{
    VekImage* image = vekCreateImageHeader(nChannels, alphaChannel, depth, seq, seq, order,
                                           origin, VEK_ALIGN_DWORD, width, height, NULL, NULL,
                                           NULL, NULL);
    if (!image) return NULL;
    vekAllocateImage(image, 0, 0);
    if (!image->imageData) {
        vekDeallocate(image, VEK_IMAGE_HEADER);
        return NULL;
    }
    return image;
}

static void cvFreeImage(VekImage* image, int flags)
{
    if (image) vekDeallocate(image, flags);
}

/* ---- Data sets of the conversion tests ----------------------------------- */

typedef struct {
    const char* text;
    int value;
} CvValue;

enum { DIM_BITS, DIM_COMPRESSION, DIM_CHANNELS, DIM_DEPTH, DIM_ORIGIN, DIM_SEQ, DIM_ORDER, DIMS };

static const CvValue cvBits[] = {{" 1", 1}, {" 4", 4}, {" 8", 8}, {"16", 16}, {"24", 24}, {"32", 32}};
static const CvValue cvCompressions[] = {{" BI_RGB", VEK_BI_RGB}, {" BI_BITFIELDS", VEK_BI_BITFIELDS}};
static const CvValue cvChannels[] = {{"1", 1}, {"3", 3}, {"4", 4}};
static const CvValue cvDepths[] = {{" 8U", VEK_DEPTH_8U}, {"16U", VEK_DEPTH_16U}, {" 1U", VEK_DEPTH_1U}};
static const CvValue cvOrigins[] = {{"TL", VEK_ORIGIN_TL}, {"BL", VEK_ORIGIN_BL}};
static const CvValue cvSeqs[] = {{"GRAY", 0}, {"RGBA", 0}, {"BGRA", 0}};
static const CvValue cvOrders[] = {{"PIXEL", VEK_DATA_ORDER_PIXEL}, {"PLANE", VEK_DATA_ORDER_PLANE}};
static const CvValue* const cvDimValues[DIMS] = {cvBits, cvCompressions, cvChannels, cvDepths,
                                                 cvOrigins, cvSeqs, cvOrders};

static const CvValue cvDithers[] = {{"NONE", VEK_DITHER_NONE}, {"STUCKEY", VEK_DITHER_STUCKEY}};
static const CvValue cvPalConvs[] = {{"NONE", VEK_PALCONV_NONE}, {"POPULAT", VEK_PALCONV_POPULATE},
                                     {"MEDCUT", VEK_PALCONV_MEDCUT}};

/* A group: per dimension, the values it takes (indices into the value
   lists), -1 ending each list. */
typedef struct {
    int size;
    int values[DIMS][7];
} CvGroup;

static const CvGroup cvGroups[] = {
    {36, {{0, 1, 2, 3, 4, 5, -1}, {0, -1}, {0, -1}, {0, 1, 2, -1}, {0, 1, -1}, {0, -1}, {0, -1}}},
    {12, {{3, 5, -1}, {1, -1}, {0, -1}, {0, 1, 2, -1}, {0, 1, -1}, {0, -1}, {0, -1}}},
    {192, {{0, 1, 2, 3, 4, 5, -1}, {0, -1}, {1, 2, -1}, {0, 1, -1}, {0, 1, -1}, {1, 2, -1}, {0, 1, -1}}},
    {64, {{3, 5, -1}, {1, -1}, {1, 2, -1}, {0, 1, -1}, {0, 1, -1}, {1, 2, -1}, {0, 1, -1}}},
};

#define CV_SETS 304

/* The value of each dimension in set n (0-based): dimension k takes value
   number (n / d_k) mod c_k of its group, d_k the product of the counts of
   the dimensions before it; n counts from the first set of all. */
static void cvDecodeSet(int n, const CvValue* set[DIMS])
{
    int first = 0, g = 0;
    while (g < CV_COUNT(cvGroups) - 1 && n >= first + cvGroups[g].size) first += cvGroups[g++].size;
    int d = 1;
    for (int k = 0; k < DIMS; k++) {
        int c = 0;
        while (cvGroups[g].values[k][c] >= 0) c++;
        set[k] = &cvDimValues[k][cvGroups[g].values[k][(n / d) % c]];
        d *= c;
    }
}

/* ---- Parameters ----------------------------------------------------------- */

/* A DIB of width by height (negative: top-down) pixels is one block whose
   size is an int: the header, the largest table (1064 bytes together) and
   the rows of the widest elements (32 bits). The header and table take no
   more room than one row more with its padding, except for blocks of a
   few kilobytes. The images the tests make of its pixels are wider still:
   up to four channels of 16 bits, 64 bits a pixel. */
static int cvDibFits(int width, int height)
{
    const int64_t rows = height < 0 ? -(int64_t)height : height;
    return tstImageFits(width, rows + 1, 64);
}

/* The rows of a DIB of the typed height: a negative height is a top-down
   DIB of as many rows, which the images made of it hold as a positive
   height. The reads have refused INT_MIN. */
static int cvDibRows(int height)
{
    return height < 0 ? -height : height;
}

/* Reads "&DataNo" (a number above `sets`, or below 1, runs every set),
   "&Width" and "&Height"; 0 when a read was abandoned. A size that makes
   no DIB, or none that fits in 2 GB, is refused with a line that names
   the value the operator gave: the width when it alone is too wide, or
   when it was defined (-D, a definition or the parameters file) and the
   height was taken at its prompt (its default, in batch), else the
   height. */
static int cvReadParms(int sets, const char* help, int* chosen, int* width, int* height)
{
    if (!tstReadInt(chosen, "&DataNo", "0", help)) return 0;
    int tries = 0;
    for (;;) {
        if (!tstReadInt(width, "&Width", "10", "Width image")) return 0;
        const int widthDefined = tstGetReadState() >= TST_READ_DEFINED;
        if (!tstReadInt(height, "&Height", "10", "Height image")) return 0;
        const int heightDefined = tstGetReadState() >= TST_READ_DEFINED;
        int widthNamed;
        if (*width < 1) {
            widthNamed = 1;
            tstPrintf("?-w-TST-Read: Width=%d is refused: a DIB has a Width of 1 or more\n",
                      *width);
        } else if (*height == 0) {
            widthNamed = 0;
            tstPrintf("?-w-TST-Read: Height=0 is refused: a DIB has at least one row\n");
        } else if (!cvDibFits(*width, *height)) {
            widthNamed = !cvDibFits(*width, 1) || (widthDefined && !heightDefined);
            tstPrintf("?-w-TST-Read: %s=%d is refused: a DIB of Width %d and Height %d"
                      " and the images made of it pass the 2 GB this test allows,"
                      " counting 128 bytes of padding a row\n",
                      widthNamed ? "Width" : "Height",
                      widthNamed ? *width : *height, *width, *height);
        } else {
            break;
        }
        if (!tstReadRetry(&tries, widthNamed ? "&Width" : "&Height")) return 0;
    }
    if (*chosen > sets || *chosen < 0) *chosen = 0;
    return 1;
}

static int cvFinish(int passed)
{
    if (passed) return tstSetResult(TST_OK, "Test successfull");
    return tstSetResult(TST_FAIL, "Test failed");
}

/* ---- CvTstTranslate ------------------------------------------------------- */

typedef struct {
    int bits, table;
    const char* description;
} CvTranslateSet;

static const CvTranslateSet cvTranslateSets[] = {
    {1, DIBREF_PALETTE_2, "         1   Gray palette 2    Shared"},
    {8, DIBREF_GRAY_256, "         8 Gray palette 256    Shared"},
    {24, -1, "        24               No    Shared"},
    {32, -1, "        32               No    Shared"},
};

/* Element x of a row: the bit of a 1u image, else the byte. */
static int cvElement(const unsigned char* row, int x, int bitwise)
{
    return bitwise ? (row[x / 8] >> (7 - x % 8)) & 1 : row[x];
}

static void cvDumpRows(const unsigned char* first, int64_t step, int rows, int elements, int bitwise)
{
    for (int r = 0; r < rows; r++) {
        const unsigned char* row = first + r * step;
        for (int x = 0; x < elements; x++)
            tstWrite(CV_DUMP, bitwise ? "%d " : "%02x ", cvElement(row, x, bitwise));
        tstWrite(CV_DUMP, "\n");
    }
}

int CvTstTranslate(void)
{
    int chosen, width, height;
    if (!cvReadParms(CV_COUNT(cvTranslateSets), "Number of input data set [1..4] 0 - All",
                     &chosen, &width, &height))
        return TST_UNDEF;
    int passed = 1;
    tstWrite(CV_ROWS, "Data_No biBitCount          Palette CloneData Result\n");
    for (int n = 0; n < CV_COUNT(cvTranslateSets); n++) {
        if (chosen && n != chosen - 1) continue;
        const CvTranslateSet* set = &cvTranslateSets[n];
        BITMAPINFOHEADER* dib = cvCreateDib(set->bits, VEK_BI_RGB, width, height, set->table, NULL);
        if (!dib) return tstSetResult(TST_FAIL, "Out of memory");
        if (!cvDibPixels(dib, NULL, DIBREF_DIB)) {
            tstFree(dib);
            return tstSetResult(TST_FAIL, "Error generate test image");
        }
        int clone = -1;
        VekImage* image = vekTranslateDIB(dib, &clone);
        if (!image) {
            tstFree(dib);
            return tstSetResult(TST_FAIL, "Out of memory");
        }
        int bitwise = image->depth == VEK_DEPTH_1U;
        int elements = image->width * image->nChannels;
        int64_t rowSize = cvDibRowSize(set->bits, width);
        const unsigned char* pixels = cvDibPixelData(dib);
        int ok = clone == 0;
        for (int r = 0; ok && r < image->height; r++) {
            const unsigned char* d = pixels + r * rowSize;
            const unsigned char* i = (const unsigned char*)image->imageData + (int64_t)r * image->widthStep;
            for (int x = 0; x < elements; x++)
                if (cvElement(d, x, bitwise) != cvElement(i, x, bitwise)) {
                    ok = 0;
                    break;
                }
        }
        if (!ok) passed = 0;
        tstWrite(CV_ROWS, "%7d %s %6s\n", n + 1, set->description, ok ? "OK" : "FAIL");
        if (chosen) {
            tstWrite(CV_DUMP, "\nOriginal DIB image\n");
            cvDumpRows(pixels, rowSize, cvDibRows(height), elements, bitwise);
            tstWrite(CV_DUMP, "\nTest VEK image\n");
            cvDumpRows((const unsigned char*)image->imageData, image->widthStep, image->height,
                       elements, bitwise);
        }
        /* The pixels are the DIB's: only the header goes, unless the
           library copied them after all. */
        cvFreeImage(image, clone ? VEK_IMAGE_HEADER | VEK_IMAGE_DATA : VEK_IMAGE_HEADER);
        tstFree(dib);
    }
    return cvFinish(passed);
}

/* ---- CvTstConvertFromDIB --------------------------------------------------- */

/* The rows and elements per row that the comparison and the dump walk. */
static void cvImageShape(const VekImage* image, int* rows, int* elements)
{
    int plane = image->dataOrder == VEK_DATA_ORDER_PLANE;
    *rows = plane ? image->height * image->nChannels : image->height;
    *elements = plane ? image->width : image->width * image->nChannels;
}

static int cvImageElement(const VekImage* image, int r, int x)
{
    const unsigned char* row = (const unsigned char*)image->imageData + (int64_t)r * image->widthStep;
    if (image->depth == VEK_DEPTH_1U) return (row[x / 8] >> (7 - x % 8)) & 1;
    if (image->depth == VEK_DEPTH_16U) return row[2 * x] | row[2 * x + 1] << 8;
    return row[x];
}

static void cvDumpImage(const VekImage* image)
{
    int rows, elements;
    cvImageShape(image, &rows, &elements);
    const char* format = image->depth == VEK_DEPTH_1U ? "%d " : image->depth == VEK_DEPTH_16U ? "%04x " : "%02x ";
    for (int r = 0; r < rows; r++) {
        for (int x = 0; x < elements; x++) tstWrite(CV_DUMP, format, cvImageElement(image, r, x));
        tstWrite(CV_DUMP, "\n");
    }
}

int CvTstConvertFromDIB(void)
{
    int chosen, width, height;
    if (!cvReadParms(CV_SETS - 1, "Number of input data set [1..304] 0 - All", &chosen, &width,
                     &height))
        return TST_UNDEF;
    int passed = 1;
    tstWrite(CV_ROWS, "Data_No nCh depth origin chSeq dataOrder biBitCount biCompression Result\n");
    for (int n = 0; n < CV_SETS; n++) {
        if (chosen && n != chosen - 1) continue;
        const CvValue* set[DIMS];
        cvDecodeSet(n, set);
        int bits = set[DIM_BITS]->value, compression = set[DIM_COMPRESSION]->value;
        const char* seq = set[DIM_SEQ]->text;
        BITMAPINFOHEADER* dib = cvCreateDib(bits, compression, width, height,
                                            cvTableFor(bits, compression, seq), NULL);
        VekImage* expected = NULL;
        VekImage* actual = NULL;
        if (dib) {
            expected = cvCreateImage(set[DIM_CHANNELS]->value, 0, set[DIM_DEPTH]->value, seq,
                                     set[DIM_ORDER]->value, set[DIM_ORIGIN]->value, width,
                                     cvDibRows(height));
            if (expected)
                actual = cvCreateImage(set[DIM_CHANNELS]->value, 0, set[DIM_DEPTH]->value, seq,
                                       set[DIM_ORDER]->value, set[DIM_ORIGIN]->value, width,
                                       cvDibRows(height));
        }
        if (!actual) {
            cvFreeImage(expected, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
            if (dib) tstFree(dib);
            return tstSetResult(TST_FAIL, "Out of memory");
        }
        if (!cvDibPixels(dib, expected, DIBREF_IMAGE | DIBREF_DIB)) {
            cvFreeImage(expected, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
            cvFreeImage(actual, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
            tstFree(dib);
            return tstSetResult(TST_FAIL, "Error generate test image");
        }
        vekConvertFromDIB(dib, actual);

        int rows, elements, ok = 1;
        cvImageShape(expected, &rows, &elements);
        for (int r = 0; ok && r < rows; r++)
            for (int x = 0; x < elements; x++)
                if (cvImageElement(expected, r, x) != cvImageElement(actual, r, x)) {
                    ok = 0;
                    break;
                }
        if (!ok) passed = 0;
        tstWrite(CV_ROWS, "%7d %3s %5s %6s %5s %9s %10s %13s %6s\n", n + 1, set[DIM_CHANNELS]->text,
                 set[DIM_DEPTH]->text, set[DIM_ORIGIN]->text, seq, set[DIM_ORDER]->text,
                 set[DIM_BITS]->text, set[DIM_COMPRESSION]->text, ok ? "OK" : "FAIL");
        if (chosen) {
            tstWrite(CV_DUMP, "\nOriginal VEK image\n");
            cvDumpImage(expected);
            tstWrite(CV_DUMP, "\nTest VEK image\n");
            cvDumpImage(actual);
        }
        cvFreeImage(expected, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        cvFreeImage(actual, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        tstFree(dib);
    }
    return cvFinish(passed);
}

/* ---- CvTstConvertToDIB ----------------------------------------------------- */

/* Pixel x of a stored DIB row as the comparison sees it. */
static uint32_t cvDibPixel(const unsigned char* row, int bits, int x)
{
    switch (bits) {
    case 1: return (row[x / 8] >> (7 - x % 8)) & 1;
    case 4: return x % 2 ? row[x / 2] & 0x0F : row[x / 2] >> 4;
    case 8: return row[x];
    case 16: return row[2 * x] | (uint32_t)row[2 * x + 1] << 8;
    case 24: return row[3 * x] | (uint32_t)row[3 * x + 1] << 8 | (uint32_t)row[3 * x + 2] << 16;
    }
    return row[4 * x] | (uint32_t)row[4 * x + 1] << 8 | (uint32_t)row[4 * x + 2] << 16
         | (uint32_t)row[4 * x + 3] << 24;
}

/* The rows are dumped from where the DIB's own header puts them, when that
   lies inside its block of blockSize bytes. */
static void cvDumpDib(BITMAPINFOHEADER* dib, int entries, int blockSize)
{
    tstWrite(CV_DUMP, "Header :\n");
    tstWrite(CV_DUMP, "biSize          0x%04x\n", (unsigned)dib->biSize);
    tstWrite(CV_DUMP, "biWidth         0x%04x\n", (unsigned)dib->biWidth);
    tstWrite(CV_DUMP, "biHeight        0x%04x\n", (unsigned)dib->biHeight);
    tstWrite(CV_DUMP, "biPlanes        0x%02x\n", (unsigned)dib->biPlanes);
    tstWrite(CV_DUMP, "biBitCount      0x%02x\n", (unsigned)dib->biBitCount);
    tstWrite(CV_DUMP, "biCompression   0x%04x\n", (unsigned)dib->biCompression);
    tstWrite(CV_DUMP, "biSizeImage     0x%04x\n", (unsigned)dib->biSizeImage);
    tstWrite(CV_DUMP, "biXPelsPerMeter 0x%04x\n", (unsigned)dib->biXPelsPerMeter);
    tstWrite(CV_DUMP, "biYPelsPerMeter 0x%04x\n", (unsigned)dib->biYPelsPerMeter);
    tstWrite(CV_DUMP, "biClrUsed       0x%04x\n", (unsigned)dib->biClrUsed);
    tstWrite(CV_DUMP, "biClrImportant  0x%04x\n", (unsigned)dib->biClrImportant);
    tstWrite(CV_DUMP, "\nPalette :\n");
    const unsigned char* table = (const unsigned char*)dib + 40;
    for (int i = 0; i < entries; i++)
        tstWrite(CV_DUMP, "0x%02x 0x%02x 0x%02x 0x%02x\n", table[4 * i], table[4 * i + 1],
                 table[4 * i + 2], table[4 * i + 3]);
    tstWrite(CV_DUMP, "\nData :\n");
    int64_t rowSize = cvDibRowSize(dib->biBitCount, dib->biWidth);
    const unsigned char* pixels = cvDibPixelData(dib);
    int64_t offset = pixels - (const unsigned char*)dib;
    const int rows = cvDibRows(dib->biHeight);
    if (offset + rowSize * rows <= blockSize) cvDumpRows(pixels, rowSize, rows, (int)rowSize, 0);
}

int CvTstConvertToDIB(void)
{
    int chosen, width, height;
    if (!cvReadParms(CV_SETS - 1, "Number of input data set [1..304] 0 - All", &chosen, &width,
                     &height))
        return TST_UNDEF;
    int passed = 1, counter = 0;
    tstWrite(CV_ROWS, "Data_No nCh depth origin chSeq dOrder bBCnt biCompression dither palConv Result\n");
    for (int n = 0; n < CV_SETS; n++) {
        if (chosen && n != chosen - 1) continue;
        const CvValue* set[DIMS];
        cvDecodeSet(n, set);
        int bits = set[DIM_BITS]->value, compression = set[DIM_COMPRESSION]->value;
        int nChannels = set[DIM_CHANNELS]->value;
        const char* seq = set[DIM_SEQ]->text;
        int size = 0;
        BITMAPINFOHEADER* expected = cvCreateDib(bits, compression, width, height, -1, &size);
        BITMAPINFOHEADER* actual = expected ? cvCreateDib(bits, compression, width, height, -1, NULL) : NULL;
        VekImage* image = NULL;
        if (actual)
            image = cvCreateImage(nChannels, nChannels == 4 ? 4 : 0, set[DIM_DEPTH]->value, seq,
                                  set[DIM_ORDER]->value, set[DIM_ORIGIN]->value, width,
                                  cvDibRows(height));
        if (!image) {
            if (actual) tstFree(actual);
            if (expected) tstFree(expected);
            return tstSetResult(TST_FAIL, "Out of memory");
        }

        const CvValue* palConv = &cvPalConvs[0];
        if (bits <= 8) {
            counter = (counter + 1) % 3;
            palConv = &cvPalConvs[counter];
        }
        const CvValue* dither = &cvDithers[0];

        int failure = 0;   /* 1 engine, 2 median cut */
        if (!cvDibPixels(NULL, image, DIBREF_IMAGE)) failure = 1;
        if (!failure) {
            if (bits > 8 || palConv->value != VEK_PALCONV_MEDCUT) {
                int table = cvTableFor(bits, compression, seq);
                if (table >= 0) {
                    cvDibStandardTable(table, (unsigned char*)expected + 40);
                    cvDibStandardTable(table, (unsigned char*)actual + 40);
                }
            } else if (!cvMedianCutPalette(expected, image)) {
                failure = 2;
            }
        }
        if (!failure && !cvDibPixels(expected, image, DIBREF_DIB | DIBREF_FROM_IMAGE)) failure = 1;
        if (failure) {
            cvFreeImage(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
            tstFree(actual);
            tstFree(expected);
            /* A table the builder could not make ends the test without a
               message of its own. */
            if (failure == 2) return TST_FAIL;
            return tstSetResult(TST_FAIL, "Error generate test image");
        }

        vekConvertToDIB(image, actual, dither->value, palConv->value);

        /* Header and colour data first; the pixels are compared only behind
           a header that agrees, so both DIBs are walked alike. */
        int head = 40 + (compression == VEK_BI_BITFIELDS ? 12 : 4 * (int)expected->biClrUsed);
        int ok = head <= size && !memcmp(expected, actual, head);
        uint32_t mask = 0xFFFFFFFFu;
        if (nChannels == 3) mask = bits == 16 ? 0x7FFF : bits == 32 ? 0x00FFFFFF : mask;
        if (ok) {
            int rowSize = (int)cvDibRowSize(bits, width);
            const unsigned char* e = cvDibPixelData(expected);
            const unsigned char* a = cvDibPixelData(actual);
            for (int r = 0; ok && r < cvDibRows(height); r++)
                for (int x = 0; x < width; x++)
                    if ((cvDibPixel(e + r * rowSize, bits, x) & mask)
                        != (cvDibPixel(a + r * rowSize, bits, x) & mask)) {
                        ok = 0;
                        break;
                    }
        }
        if (!ok) passed = 0;
        tstWrite(CV_ROWS, "%7d %3s %5s %6s %5s %6s %5s %13s %6s %7s %6s\n", n + 1,
                 set[DIM_CHANNELS]->text, set[DIM_DEPTH]->text, set[DIM_ORIGIN]->text, seq,
                 set[DIM_ORDER]->text, set[DIM_BITS]->text, set[DIM_COMPRESSION]->text,
                 dither->text, palConv->text, ok ? "OK" : "FAIL");
        if (chosen) {
            int entries = (int)expected->biClrUsed;
            tstWrite(CV_DUMP, "\nOriginal DIB image\n");
            cvDumpDib(expected, entries, size);
            tstWrite(CV_DUMP, "\nTest DIB image\n");
            cvDumpDib(actual, entries, size);
        }
        cvFreeImage(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        tstFree(actual);
        tstFree(expected);
    }
    return cvFinish(passed);
}

/* ---- Registration --------------------------------------------------------- */

static void tstRegTranslate(void)
{
    tstRegisterTest("vekTranslateDIB", "", "Algorithm", CvTstTranslate, "CvTstTranslate",
                    __FILE__, __LINE__);
}

static void tstRegConvertFromDIB(void)
{
    tstRegisterTest("vekConvertFromDIB", "", "Algorithm", CvTstConvertFromDIB,
                    "CvTstConvertFromDIB", __FILE__, __LINE__);
}

static void tstRegConvertToDIB(void)
{
    tstRegisterTest("vekConvertToDIB", "", "Algorithm", CvTstConvertToDIB, "CvTstConvertToDIB",
                    __FILE__, __LINE__);
}

void tstRegCvadib(void)
{
    tstRegTranslate();
    tstRegConvertFromDIB();
    tstRegConvertToDIB();
}
