/*
 * dctutil.cpp - image helpers of the DCT tests: fills, readers, saturation,
 * comparators and the record of the last failure.
 */
#include "dctutil.h"
#include "tstrand.h"
#include "tstread.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>

// Moves samples between images and packed float arrays, and compares results. Almost every access
// goes through sampleAt, which hides plane and pixel order, so the loops run by channel, row and
// column for both. The arrays hold one channel after another with no row padding. Comparators
// return 1 on a match; on a sample mismatch they fill this one shared record, which the next
// mismatch overwrites, and dct_error_line turns a record into text. The record borrows its image
// pointer, so the image must outlive any use of the record for a report.
DctErrorRecord dct_error_record;

static int sampleBytes(int depth)
{
    // The mask drops the top bit, which is not part of the bit count: 0x80000010 leaves 16, giving
    // 2 bytes.
    return (int)(((unsigned)depth & 0x7FFFFFFFu) / 8);
}

static int isIntegerDepth(int depth)
{
    return depth == VEK_DEPTH_8U || depth == VEK_DEPTH_8S || depth == VEK_DEPTH_16U
           || depth == VEK_DEPTH_16S || depth == VEK_DEPTH_32S;
}

/* The first byte of channel c at (row, col) of the whole image, read with
   the given depth's sample size. */
static char* sampleAt(VekImage* im, int depth, int c, int row, int col)
{
    int e = sampleBytes(depth);
    // Planes follow one another, each widthStep * height bytes long. In pixel order the channels
    // interleave: with 3 channels of 2 bytes, channel 1 at column 2 starts (2 * 3 + 1) * 2 = 14
    // bytes into its row. Rows count in storage order, whatever the image's origin, and the 64-bit
    // casts keep large offsets from overflowing an int.
    if (im->dataOrder == VEK_DATA_ORDER_PLANE)
        return im->imageData + (int64_t)c * im->widthStep * im->height
               + (int64_t)row * im->widthStep + (int64_t)col * e;
    return im->imageData + (int64_t)row * im->widthStep
           + ((int64_t)col * im->nChannels + c) * e;
}

/* One integer sample; 0 for a depth that is not one of the five. */
static int64_t getInt(const char* p, int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_8S: return *(const int8_t*)p;
    // Copied rather than read through a cast pointer, so p need not be aligned.
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; memcpy(&v, p, 4); return v; }
    }
    return 0;
}

/* Stores the low bits of v in the sample's width. */
static void putInt(char* p, int depth, int64_t v)
{
    // Signedness does not matter here: -1 in one byte is stored as 0xFF for either kind. A sample
    // size other than 1, 2 or 4 stores nothing.
    switch (sampleBytes(depth)) {
    case 1: { uint8_t b = (uint8_t)v; memcpy(p, &b, 1); break; }
    case 2: { uint16_t b = (uint16_t)v; memcpy(p, &b, 2); break; }
    case 4: { uint32_t b = (uint32_t)v; memcpy(p, &b, 4); break; }
    }
}

static float getFloat(const char* p)
{
    float v;
    memcpy(&v, p, 4);
    return v;
}

static void putFloat(char* p, float v)
{
    memcpy(p, &v, 4);
}

void dct_fill_random(VekImage* image, int seed, int range)
{
    int depth = image->depth;
    // Any other depth, float included, leaves the image untouched and the random generator
    // unseeded; dct_fill_random_fp handles floats.
    if (!isIntegerDepth(depth)) return;
    int isSigned = (depth & VEK_DEPTH_SIGN) != 0;
    tstSrand((unsigned)seed);
    for (int c = 0; c < image->nChannels; c++)
        for (int y = 0; y < image->height; y++)
            for (int x = 0; x < image->width; x++) {
                // A draw of 32767 yields range itself, so range 255 spans 0 to 255. For signed
                // depths half the range is subtracted: 254 spans -127 to 127. Draws are taken in
                // channel, row, column order, so plane and pixel images of the same shape get the
                // same values.
                int v = (int)((double)tstRand() / 32767 * range);
                putInt(sampleAt(image, depth, c, y, x), depth, isSigned ? v - range / 2 : v);
            }
}

void dct_read_channel(float* dst, VekImage* image, int c)
{
    // Writes width * height floats. Samples of 32 bits can lose their low digits, as a float holds
    // integers exactly only up to 2^24.
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++)
            *dst++ = (float)getInt(sampleAt(image, image->depth, c, y, x), image->depth);
}

/* The ROI's channels as dct_read_roi reads them, each value through get. */
template <class Get> static void readRoi(float* dst, VekImage* image, Get get)
{
    const VekROI* roi = image->roi;
    // Without a ROI dst is left as it was.
    if (!roi) return;
    for (int c = 0; c < image->nChannels; c++) {
        // A nonzero coi is 1-based and selects that channel alone, even if it is the alpha
        // channel. With coi 0 every channel but alpha is read: for 4 channels with alphaChannel 4,
        // those are 0, 1 and 2. An alphaChannel of 0 matches none.
        if (roi->coi != 0 ? c != roi->coi - 1 : c + 1 == image->alphaChannel) continue;
        // The rectangle is not clipped here as it is in dct_cut_roi, so it must lie inside the
        // image.
        for (int y = 0; y < roi->height; y++)
            for (int x = 0; x < roi->width; x++)
                *dst++ = get(sampleAt(image, image->depth, c, roi->yOffset + y, roi->xOffset + x));
    }
}

void dct_read_roi(float* dst, VekImage* image)
{
    int depth = image->depth;
    readRoi(dst, image, [depth](const char* p) { return (float)getInt(p, depth); });
}

void dct_read_image(float* dst, VekImage* image)
{
    // The alpha channel is read too, so dst needs room for nChannels * width * height floats.
    for (int c = 0; c < image->nChannels; c++) {
        dct_read_channel(dst, image, c);
        dst += (int64_t)image->width * image->height;
    }
}

int dct_write_image(VekImage* image, float* src)
{
    vekAllocateImage(image, 0, 0);
    // The return value is the same as on success; a caller can tell a failed allocation only by
    // the null imageData.
    if (!image->imageData) return image->nChannels;
    /* Channel by channel in the image's own data order: a plane's offset
       taken in a pixel-order image would lie past its data. */
    for (int c = 0; c < image->nChannels; c++)
        for (int y = 0; y < image->height; y++)
            for (int x = 0; x < image->width; x++)
                putInt(sampleAt(image, image->depth, c, y, x), image->depth,
                       dct_saturate(*src++, image->depth));
    return image->nChannels;
}

VekImage* dct_cut_roi(VekImage* image)
{
    const VekROI* roi = image->roi;
    if (!roi) return NULL;
    /* The ROI clipped to the image, so that no row is read past it. */
    int x0 = roi->xOffset < 0 ? 0 : roi->xOffset;
    int y0 = roi->yOffset < 0 ? 0 : roi->yOffset;
    // The ends are exclusive. With xOffset -2 and width 10 on an image 6 wide, x0 is 0 and x1 goes
    // from 8 to 6, so the cut is 6 wide.
    int x1 = roi->xOffset + roi->width, y1 = roi->yOffset + roi->height;
    if (x1 > image->width) x1 = image->width;
    if (y1 > image->height) y1 = image->height;
    // Nothing of the ROI lies in the image, so there is nothing to cut.
    if (x1 <= x0 || y1 <= y0) return NULL;
    /* The header's four-character texts need not end in a zero. */
    char model[5] = {0}, seq[5] = {0};
    memcpy(model, image->colorModel, 4);
    memcpy(seq, image->channelSeq, 4);
    // The cut keeps the source's format but gets no ROI of its own. It belongs to the caller, who
    // can release it with dct_free_image.
    VekImage* cut = vekCreateImageHeader(image->nChannels, image->alphaChannel, image->depth,
                                         model, seq,
                                         image->dataOrder, image->origin, image->align,
                                         x1 - x0, y1 - y0, NULL, NULL, NULL, NULL);
    if (!cut) return NULL;
    vekAllocateImage(cut, 0, 0);
    if (!cut->imageData) {
        vekDeallocate(cut, VEK_IMAGE_ALL);
        return NULL;
    }
    int e = sampleBytes(image->depth);
    int planes = image->dataOrder == VEK_DATA_ORDER_PLANE ? image->nChannels : 1;
    // In pixel order one copy takes all channels of a row: 5 columns of 3 channels at 2 bytes are
    // 30 bytes. In plane order each of the 3 planes copies 10. Rows are copied singly because the
    // narrower cut can have another widthStep.
    int64_t rowBytes = (int64_t)(x1 - x0) * e * (planes == 1 ? image->nChannels : 1);
    for (int c = 0; c < planes; c++)
        for (int y = y0; y < y1; y++)
            memcpy(sampleAt(cut, image->depth, c, y - y0, 0), sampleAt(image, image->depth, c, y, x0),
                   (size_t)rowBytes);
    return cut;
}

int dct_clamp(float x, int lo, int hi)
{
    if (x < lo) return lo;
    if (x > hi) return hi;
    // Truncates toward zero, without rounding: 3.9 gives 3 and -3.9 gives -3.
    return (int)x;
}

int dct_saturate(float x, int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return dct_clamp(x, 0, 255);
    case VEK_DEPTH_8S: return dct_clamp(x, -128, 127);
    case VEK_DEPTH_16U: return dct_clamp(x, 0, 32767);
    case VEK_DEPTH_16S: return dct_clamp(x, -32768, 32767);
    // dct_clamp cannot serve this depth: compared with a float, INT32_MAX becomes 2147483648.0f,
    // so an x of exactly that value would pass the upper test and then not fit an int.
    case VEK_DEPTH_32S:
        /* Truncated; a float beyond the int range has no int to truncate
           to, so it takes the nearest end (and a NaN the top). */
        if (x < -2147483648.0f) return INT32_MIN;
        if (!(x < 2147483648.0f)) return INT32_MAX;
        return (int)x;
    }
    return 0;
}

// Returns 0 so that a comparator can record a mismatch and report failure in one return statement.
int dct_set_error(VekImage* image, int index, int first, int second, int rows, int cols)
{
    dct_error_record.index = index;
    dct_error_record.rows = rows;
    dct_error_record.cols = cols;
    dct_error_record.first = first;
    dct_error_record.second = second;
    dct_error_record.image = image;
    dct_error_record.isFloat = 0;
    return 0;
}

int dct_set_error_fp(VekImage* image, int index, float first, float second, int rows, int cols)
{
    int a, b;
    // The int fields carry the float's bit pattern, not its converted value: 1.0f is stored as
    // 0x3F800000. dct_error_line copies the bits back when isFloat is set.
    memcpy(&a, &first, 4);
    memcpy(&b, &second, 4);
    dct_set_error(image, index, a, b, rows, cols);
    // Must follow dct_set_error, which clears the flag.
    dct_error_record.isFloat = 1;
    return 0;
}

int dct_compare_saturated(float* result, float* ref, int rows, int cols, int tol, int depth,
                          VekImage* image)
{
    for (int i = 0; i < rows * cols; i++) {
        // Both sides are saturated first, so values beyond the depth's range can match: at 8U, 300
        // and 260 both become 255. Truncation comes before the tolerance too, so 2.9 against 3.0
        // differs by 1.
        int a = dct_saturate(result[i], depth);
        int b = dct_saturate(ref[i], depth);
        // The difference is taken in 64 bits, as two 32-bit values can lie further apart than an
        // int can hold.
        if (llabs((long long)a - b) > tol) return dct_set_error(image, i, a, b, rows, cols);
    }
    return 1;
}

int dct_same_layout(VekImage* a, VekImage* b)
{
    // Depth is not compared, and of the ROIs only their presence, not their position or size.
    return a->nChannels == b->nChannels && a->alphaChannel == b->alphaChannel
           && (a->roi != NULL) == (b->roi != NULL) && a->width == b->width
           && a->height == b->height && a->dataOrder == b->dataOrder;
}

int dct_compare_images(VekImage* a, VekImage* b, int tol)
{
    // This refusal and the next return 0 without touching dct_error_record, which may still
    // describe an earlier mismatch.
    if (!dct_same_layout(a, b)) return 0;
    // The depth of a is used to read b as well, so callers must pass images of equal depth.
    int depth = a->depth;
    if (!isIntegerDepth(depth)) return 0;
    int e = sampleBytes(depth);
    int plane = a->dataOrder == VEK_DATA_ORDER_PLANE;
    for (int c = 0; c < a->nChannels; c++) {
        if (c + 1 == a->alphaChannel) continue;
        for (int y = 0; y < a->height; y++) {
            const char* ra = sampleAt(a, depth, plane ? c : 0, y, 0);
            const char* rb = sampleAt(b, depth, plane ? c : 0, y, 0);
            // p counts samples within a row. In pixel order with 3 channels and width 4, channel 1
            // visits p = 1, 4, 7 and 10, stopping before 12.
            int first = plane ? 0 : c;
            int step = plane ? 1 : a->nChannels;
            int end = plane ? a->width : a->width * a->nChannels;
            for (int p = first; p < end; p += step) {
                int64_t va = getInt(ra + (int64_t)p * e, depth);
                int64_t vb = getInt(rb + (int64_t)p * e, depth);
                int64_t d = va > vb ? va - vb : vb - va;
                // The recorded index is the sample's place in its row, without the row or channel,
                // unlike dct_compare_saturated, whose index runs over the whole array.
                if (d > tol) return dct_set_error(a, p, (int)va, (int)vb, a->height, a->width);
            }
        }
    }
    return 1;
}

char* dct_error_line(const DctErrorRecord* record, char* buffer)
{
    if (record->isFloat) {
        float a, b;
        memcpy(&a, &record->first, 4);
        memcpy(&b, &record->second, 4);
        // buffer must hold DCT_LINE_SIZE bytes; a longer line is cut there and still ends in a
        // zero. A null image is allowed and prints an empty depth and "pixel".
        snprintf(buffer, DCT_LINE_SIZE, " index=%d, %g!=%g, size=[%dx%d], depth=%s, order=%s\n",
                 record->index, a, b, record->rows, record->cols,
                 dct_depth_name(record->image), dct_order_name(record->image));
    } else {
        snprintf(buffer, DCT_LINE_SIZE, " index=%d, %d!=%d, size=[%dx%d], depth=%s, order=%s\n",
                 record->index, record->first, record->second, record->rows, record->cols,
                 dct_depth_name(record->image), dct_order_name(record->image));
    }
    return buffer;
}

const char* dct_depth_name(VekImage* image)
{
    if (!image) return "";
    switch (image->depth) {
    case VEK_DEPTH_8U: return "08u";
    case VEK_DEPTH_8S: return "08s";
    case VEK_DEPTH_16U: return "16u";
    case VEK_DEPTH_16S: return "16s";
    case VEK_DEPTH_32S: return "32s";
    }
    return "";
}

const char* dct_order_name(VekImage* image)
{
    return image && image->dataOrder == VEK_DATA_ORDER_PLANE ? "plane" : "pixel";
}

const char* dct_roi_name(VekImage* image)
{
    return image && image->roi ? "ROI" : "NULL";
}

void dct_read_channel_fp(float* dst, VekImage* image, int c)
{
    // The sample size is that of VEK_DEPTH_32F whatever image->depth says, so the image must
    // really hold floats.
    for (int y = 0; y < image->height; y++)
        for (int x = 0; x < image->width; x++)
            *dst++ = getFloat(sampleAt(image, VEK_DEPTH_32F, c, y, x));
}

void dct_read_roi_fp(float* dst, VekImage* image)
{
    // readRoi steps by the image's own depth, so that must be a 32-bit one for getFloat to land on
    // whole samples.
    readRoi(dst, image, [](const char* p) { return getFloat(p); });
}

void dct_fill_random_fp(VekImage* image, int seed, int lo, int hi)
{
    // Maps a draw of 0 to lo and one of 32767 to about hi; hi - lo is an int subtraction and must
    // not overflow.
    float f = (float)((double)(hi - lo) / 32767);
    tstSrand((unsigned)seed);
    for (int c = 0; c < image->nChannels; c++)
        for (int y = 0; y < image->height; y++)
            for (int x = 0; x < image->width; x++)
                putFloat(sampleAt(image, VEK_DEPTH_32F, c, y, x), (float)tstRand() * f + (float)lo);
}

int dct_compare_fp(float* result, float* ref, int rows, int cols, VekImage* image)
{
    for (int i = 0; i < rows * cols; i++) {
        // Either test is enough: an absolute difference up to 1.5e-6, or a relative one up to 0.5
        // percent. Against ref 100, 100.4 passes at 0.004 and 100.6 fails at 0.006. The small
        // addend keeps the divisor from being zero when ref is 0.
        float d = fabsf(result[i] - ref[i]);
        /* Written so that a NaN fails. */
        if (!(d <= 1.5e-6f) && !(fabsf(d / (ref[i] + 1.5e-6f)) <= 0.005f))
            return dct_set_error_fp(image, i, result[i], ref[i], rows, cols);
    }
    return 1;
}

void dct_zero_words(VekImage* image, int value)
{
    // Only whole words are written: with imageSize 10 the words at 0 and 4 are set and the last 2
    // bytes keep their content.
    for (int i = 0; i + 4 <= image->imageSize; i += 4) memcpy(image->imageData + i, &value, 4);
}

void dct_zero_bytes(VekImage* image, int value)
{
    // memset uses just the low byte of value, so 0x1FF fills with 0xFF.
    memset(image->imageData, value, (size_t)image->imageSize);
}

VekImage* dct_create_image(int nChannels, int alpha, int depth, const char* model, int order,
                           int width, int height, VekROI* roi)
{
    // The model text serves as the channel sequence too.
    VekImage* image = vekCreateImageHeader(nChannels, alpha, depth, model, model, order,
                                           VEK_ORIGIN_TL, 4, width, height, roi, NULL, NULL,
                                           NULL);
    if (!image) return NULL;
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 0, 0.0f);
    else
        vekAllocateImage(image, 0, 0);
    // Only the header exists at this point, so it alone is released. A caller thus gets either an
    // image with data or NULL.
    if (!image->imageData) {
        vekDeallocate(image, VEK_IMAGE_HEADER);
        return NULL;
    }
    return image;
}

void dct_free_image(VekImage* image)
{
    // Accepts the NULL that dct_create_image or dct_cut_roi returns on failure. The flags name the
    // header and data, not the ROI.
    if (image) vekDeallocate(image, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
}

int dct_read_max_len(int* max_len, int pixelBytes)
{
    TstReach reach = {pixelBytes, 0, 0, 1, 0, 0};
    return tstReadReach(max_len, "&max_len", "17", "Max size of the 2D DCT transform",
                        INT_MIN, TST_REACH_SIDE, &reach);
}
