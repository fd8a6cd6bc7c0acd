/*
 * nlfkit.cpp - the kit of the non-linear filter tests.
 */
#include "nlfkit.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include <string>

#include "tst.h"
#include "tstrand.h"

// Supplies the median, minimum and maximum filter tests with their tables, element access, random
// values, memory handling and closing verdict. Test data lives in plain buffers ordered channel by
// channel, while images may be planar or interleaved and may pack bits; nlfBufGet reads the
// former, and rowOf lets nlfGetElem and nlfPutElem find an element in the latter. Values travel
// between them as 64-bit integers, which hold the supported depths without loss. An NlfSlots
// object carries the buffers, images, ROIs and seeding flag of a test from call to call.
// nlfEndCompared finally turns the number of compared cases into a result.
#define NLF_DUMP (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

// The index is the layout number used throughout: 0 is planar, and rowOf treats any other value as
// interleaved.
const int nlfDataOrders[2] = {VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL};

// The names below must keep this order, since the filter number in nlfVariants indexes both
// arrays.
const NlfFilter nlfFilters[3] = {vekMaxFilter, vekMinFilter, vekMedianFilter};
const char* const nlfFilterNames[3] = {"vekMaxFilter", "vekMinFilter", "vekMedianFilter"};

#define NLF_SIX(f) \
    {VEK_DEPTH_1U, f}, {VEK_DEPTH_8U, f}, {(int)VEK_DEPTH_8S, f}, {VEK_DEPTH_16U, f}, \
    {(int)VEK_DEPTH_16S, f}, {(int)VEK_DEPTH_32S, f}
// Six depths for each filter in turn: entry 8, for example, is 6 * 1 + 2, the third depth (8S)
// with filter 1, vekMinFilter.
const NlfVariant nlfVariants[18] = {NLF_SIX(0), NLF_SIX(1), NLF_SIX(2)};

const char* nlfDepthName(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return "VEK_DEPTH_1U";
    case VEK_DEPTH_8U: return "VEK_DEPTH_8U";
    case (int)VEK_DEPTH_8S: return "VEK_DEPTH_8S";
    case VEK_DEPTH_16U: return "VEK_DEPTH_16U";
    case (int)VEK_DEPTH_16S: return "VEK_DEPTH_16S";
    case (int)VEK_DEPTH_32S: return "VEK_DEPTH_32S";
    }
    return "";
}

// Gives the bytes per element in a plain buffer, where a 1-bit value takes a whole byte; bits are
// packed only inside images. The 0 for an unlisted depth is what knownDepth tests.
int nlfElemSize(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: case VEK_DEPTH_8U: case (int)VEK_DEPTH_8S: return 1;
    case VEK_DEPTH_16U: case (int)VEK_DEPTH_16S: return 2;
    case (int)VEK_DEPTH_32S: return 4;
    }
    return 0;
}

// Widens an element with its own signedness. The wider types are copied out with memcpy, so the
// address need not be aligned for them.
static int64_t loadAs(const void* p, int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case (int)VEK_DEPTH_8S: return *(const int8_t*)p;
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, p, 2); return v; }
    case (int)VEK_DEPTH_16S: { int16_t v; memcpy(&v, p, 2); return v; }
    case (int)VEK_DEPTH_32S: { int32_t v; memcpy(&v, p, 4); return v; }
    }
    return 0;
}

// Keeps the low bits and does not saturate: 300 stored as 8U becomes 44. Signed and unsigned
// depths share a case because the bits are equal: -1 as 8S is stored as 255, and loadAs reads it
// back as -1.
static void storeAs(void* p, int depth, int64_t value)
{
    switch (depth) {
    case VEK_DEPTH_1U: case VEK_DEPTH_8U: case (int)VEK_DEPTH_8S:
        *(uint8_t*)p = (uint8_t)value;
        return;
    case VEK_DEPTH_16U: case (int)VEK_DEPTH_16S: {
        uint16_t v = (uint16_t)value;
        memcpy(p, &v, 2);
        return;
    }
    case (int)VEK_DEPTH_32S: {
        uint32_t v = (uint32_t)value;
        memcpy(p, &v, 4);
        return;
    }
    }
}

int64_t nlfBufGet(const void* buffer, int depth, size_t index)
{
    return loadAs((const char*)buffer + index * nlfElemSize(depth), depth);
}

void nlfBufSet(void* buffer, int depth, size_t index, int64_t value)
{
    storeAs((char*)buffer + index * nlfElemSize(depth), depth, value);
}

/* The row of (c, y) and the element's number within it. */
static char* rowOf(const VekImage* image, int layout, int c, int y, int x, int64_t* e)
{
    // The product is taken in 64 bits so that a large image does not overflow an int. The ROI
    // plays no part; coordinates count from the start of imageData.
    char* row = image->imageData + (int64_t)image->widthStep * y;
    if (layout == 0) {
        *e = x;
        // Planes follow one another, each widthStep * height bytes long. With a step of 16 and a
        // height of 10, row 3 of channel 2 starts at 48 + 320 = 368.
        return row + (int64_t)image->widthStep * image->height * c;
    }
    *e = (int64_t)x * image->nChannels + c;
    // Channels alternate within the row: x = 5, c = 2 in a three-channel image is element 17.
    return row;
}

int64_t nlfGetElem(const VekImage* image, int depth, int layout, int c, int y, int x)
{
    int64_t e;
    const char* row = rowOf(image, layout, c, y, x, &e);
    // Bits are numbered from the high end of each byte: element 10 is in byte 1, shifted down by
    // 5.
    if (depth == VEK_DEPTH_1U) return (((const uint8_t*)row)[e >> 3] >> (7 - (e & 7))) & 1;
    return loadAs(row + e * nlfElemSize(depth), depth);
}

void nlfPutElem(VekImage* image, int depth, int layout, int c, int y, int x, int64_t value)
{
    int64_t e;
    char* row = rowOf(image, layout, c, y, x, &e);
    if (depth == VEK_DEPTH_1U) {
        // Element 10 gives the mask 0x20. Only that bit of the byte changes, and any non-zero
        // value sets it.
        uint8_t bit = (uint8_t)(0x80 >> (e & 7));
        uint8_t* b = (uint8_t*)row + (e >> 3);
        *b = value ? (uint8_t)(*b | bit) : (uint8_t)(*b & ~bit);
        return;
    }
    storeAs(row + e * nlfElemSize(depth), depth, value);
}

int nlfRandomFrom(int a, int b, int r)
{
    /* The step is kept in single precision and so is the drawn value: for
       ranges wider than 2^24 the result is the value rounded to a float.
       A negative value is truncated toward zero, never raised. */
    float scale = (float)(((double)b - (double)a) / TST_RAND_MAX);
    // Maps r = 0 to a and r = TST_RAND_MAX to about b; the clamps at the end catch what rounding
    // pushes past either limit.
    double x = (double)a + (double)r * (double)scale;
    float xs = (float)x;
    double t = trunc(x);
    // Rounds halves up for positive values: 2.6 becomes 3.6 here and is cut to 3, while 2.3 stays
    // and is cut to 2. For -2.6 the difference is -0.6, so it is cut to -2.
    if ((double)xs - t >= 0.5) xs = xs + 1.0f;
    /* Through 64 bits, keeping the low 32: a value that rounds to 2^31
       becomes INT_MIN and is raised to a below. */
    int result = (int)(uint32_t)(uint64_t)(int64_t)xs;
    if (result > b) return b;
    if (result < a) return a;
    return result;
}

int nlfRandomInt(NlfSlots* slots, int a, int b)
{
    // The generator is seeded from the clock once per NlfSlots object; later draws continue the
    // same sequence. The flag must be zero before the first call.
    if (!slots->seeded) {
        tstSrand((unsigned)time(NULL));
        slots->seeded = 1;
    }
    return nlfRandomFrom(a, b, tstRand());
}

void nlfCopyBorders(const VekImage* from, VekImage* to)
{
    if (!from || !to) return;
    memcpy(to->BorderMode, from->BorderMode, sizeof to->BorderMode);
    memcpy(to->BorderConst, from->BorderConst, sizeof to->BorderConst);
}

static int knownDepth(int depth) { return nlfElemSize(depth) != 0; }

void nlfWriteImage(VekImage* image, const void* buffer, int depth, int layout)
{
    if (!knownDepth(depth)) return;
    const int w = image->width, h = image->height;
    for (int c = 0; c < image->nChannels; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++)
                nlfPutElem(image, depth, layout, c, y, x,
                           nlfBufGet(buffer, depth, (size_t)w * (y + (size_t)c * h) + x));
}

void nlfZeroImage(VekImage* image, int depth, int layout)
{
    if (!knownDepth(depth)) return;
    // Goes element by element, so padding bytes at the ends of rows are not cleared.
    for (int c = 0; c < image->nChannels; c++)
        for (int y = 0; y < image->height; y++)
            for (int x = 0; x < image->width; x++) nlfPutElem(image, depth, layout, c, y, x, 0);
}

static void dumpElem(int depth, int64_t v)
{
    switch (depth) {
    case VEK_DEPTH_1U: tstWrite(NLF_DUMP, "%1u ", (unsigned)v); break;
    case VEK_DEPTH_8U: tstWrite(NLF_DUMP, "%3u ", (unsigned)v); break;
    case (int)VEK_DEPTH_8S: tstWrite(NLF_DUMP, "%3d ", (int)v); break;
    case VEK_DEPTH_16U: tstWrite(NLF_DUMP, "%5u ", (unsigned)v); break;
    case (int)VEK_DEPTH_16S: tstWrite(NLF_DUMP, "%5d ", (int)v); break;
    case (int)VEK_DEPTH_32S: tstWrite(NLF_DUMP, "%10d ", (int)v); break;
    }
}

void nlfDumpImages(const VekImage* src, const VekImage* dst, int depth, int layout)
{
    if (!knownDepth(depth)) return;
    for (int c = 0; c < src->nChannels; c++) {
        tstWrite(NLF_DUMP, "\n srcImage. chanel N       dstImage  channel %d", c);
        for (int y = 0; y < src->height; y++) {
            tstWrite(NLF_DUMP, "\n");
            for (int x = 0; x < src->width; x++)
                dumpElem(depth, nlfGetElem(src, depth, layout, c, y, x));
            tstWrite(NLF_DUMP, "| ");
            // The source sets the number of channels and rows printed; where the destination has
            // fewer, its half of the line stays empty.
            if (c < dst->nChannels && y < dst->height)
                for (int x = 0; x < dst->width; x++)
                    dumpElem(depth, nlfGetElem(dst, depth, layout, c, y, x));
        }
        if ((layout == 0 && depth != VEK_DEPTH_1U) || (layout != 0 && depth == VEK_DEPTH_1U))
            tstWrite(NLF_DUMP, "\n");
        tstPause(NULL, "Press key to continue");
    }
}

// Forgets the pointers without freeing them, so it suits fresh slots or ones just released. The
// ROIs and the seeding flag are kept.
void nlfResetSlots(NlfSlots* slots)
{
    slots->pattern = NULL;
    slots->zero = NULL;
    slots->src = NULL;
    slots->dst = NULL;
}

static void release(NlfSlots* slots, int flags)
{
    if (slots->src) vekDeallocate(slots->src, flags);
    if (slots->dst) vekDeallocate(slots->dst, flags);
    free(slots->pattern);
    free(slots->zero);
    // Clearing the pointers makes a second release harmless.
    nlfResetSlots(slots);
}

void nlfFreeAll(NlfSlots* slots) { release(slots, VEK_IMAGE_ALL); }

// Passes only the header and data flags, unlike nlfFreeAll, so the call does not ask for the ROIs
// to be released with the images.
void nlfFreeImages(NlfSlots* slots) { release(slots, VEK_IMAGE_HEADER | VEK_IMAGE_DATA); }

int nlfMakeRois(NlfSlots* slots)
{
    // Existing ROIs are reused, so after a partial failure another call creates only the missing
    // one. The 1 x 1 size is just a valid start.
    if (!slots->srcRoi) slots->srcRoi = vekCreateROI(0, 0, 0, 1, 1);
    if (!slots->dstRoi) slots->dstRoi = vekCreateROI(0, 0, 0, 1, 1);
    return slots->srcRoi && slots->dstRoi;
}

/* The bodies run depths up to 32 bits. */
int nlfReadParams(const NlfParam* table, int n, int* values, int tileProducts)
{
    TstReach reach = {4, 0, 0, 0, 0, tileProducts};
    return tstReadBoundTable(values, table, n, &reach);
}

// One compared case is enough for an OK. With none, it looks for the reason in the parameters,
// prints it and returns TST_UNDEF.
int nlfEndCompared(int compared, const NlfParam* table, int n, const int* values)
{
    if (compared > 0) return tstSetResult(TST_OK, "Test is ok");
    for (int i = 0; i + 1 < n; i++) {
        const char* lo = table[i].name + 1;
        const char* hi = table[i + 1].name + 1;
        const size_t len = strlen(lo);
        // Only neighbouring entries whose names differ in a final min and max form a pair. The
        // prefix comparison comes before hi + len - 3 is read, since it proves that hi is at least
        // that long. The first pair with its minimum above its maximum is reported.
        if (len < 3 || strcmp(lo + len - 3, "min") != 0 || strncmp(lo, hi, len - 3) != 0
            || strcmp(hi + len - 3, "max") != 0 || values[i] <= values[i + 1])
            continue;
        tstWrite(TW_RUN | TW_CON | TW_LST, "\n%s=%d is above %s=%d: no case was compared\n", lo,
                 values[i], hi, values[i + 1]);
        return TST_UNDEF;
    }
    /* Otherwise the values typed away from their defaults, together, leave
       no case: a neighbourhood, a tile or a ROI that no image holds. */
    std::string typed;
    int count = 0;
    for (int i = 0; i < n; i++) {
        // Compares numbers, not text, so a default typed in by hand does not count as changed.
        if (values[i] == atoi(table[i].def)) continue;
        typed += (count ? ", " : "") + std::string(table[i].name + 1) + "=" +
                 std::to_string(values[i]);
        count++;
    }
    if (count)
        tstWrite(TW_RUN | TW_CON | TW_LST, "\n%s %s no case: with %s no neighbourhood, tile or"
                 " ROI fits the test's images, so no case was compared\n",
                 typed.c_str(), count > 1 ? "leave" : "leaves", count > 1 ? "them" : "it");
    else
        tstWrite(TW_RUN | TW_CON | TW_LST, "\nThe sizes, neighbourhoods and offsets leave no"
                                           " case: no case was compared\n");
    return TST_UNDEF;
}
