/*
 * usersupp.cpp - comparison with the first difference kept, random test
 * images, value conversion with an added amount, and image descriptions
 * for the user-process tests.
 */
#include "usersupp.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <time.h>

#include <vector>

#include "cm_print.h"
#include "tstcore.h"
#include "tstrand.h"

// Compares, fills, converts and prints images one element at a time over the whole image, paying
// no heed to its ROI or mask. Most of the loops find an element through elementAt, which hides the
// difference between plane and pixel order, and read integers through readInteger, which widens
// them with their sign. The two comparisons that keep a record write t_mismatch, and the mismatch
// texts format such a record afterwards. t_create_image allocates through the library and hands
// over to a random fill, which seeds the suite's generator before drawing from it. The float copy
// is built from t_data_from_image, and t_convert is t_convert_add with an amount of 0.
#define USER_FLAGS (TW_RUN | TW_CON | TW_LST)

// Zero at program start, so image is NULL until a comparison fails on a value. The image pointer
// is borrowed: the text functions read through it, so format the record before that image is
// released.
TUserMismatch t_mismatch;

int t_headers_agree(VekImage* a, VekImage* b)
{
    // Depth is left out here, so each comparison checks it for itself before it reads any data.
    // For the ROI only its presence counts, not its rectangle or channel of interest.
    return a->nChannels == b->nChannels && a->alphaChannel == b->alphaChannel &&
           a->width == b->width && a->height == b->height && a->dataOrder == b->dataOrder &&
           (a->roi != NULL) == (b->roi != NULL);
}

/* Element (x, y) of channel c, counted in elements of the whole image. */
static const char* elementAt(const VekImage* image, int x, int y, int c, int bytes)
{
    // Widening to size_t first keeps the products below out of int arithmetic, where a large image
    // could overflow. In plane order with widthStep 32, height 8 and 4-byte elements, (x 3, y 2, c
    // 1) lies at 256 + 64 + 12 = 332.
    size_t step = (size_t)image->widthStep;
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        return image->imageData + (size_t)c * step * image->height + (size_t)y * step +
               (size_t)x * bytes;
    // Channels are interleaved: with three 1-byte channels, x 2 and c 1 give byte 7 of the row.
    return image->imageData + (size_t)y * step + ((size_t)x * image->nChannels + c) * bytes;
}

// The 64-bit result holds both signed and unsigned values, so callers can subtract two of them
// without overflow. An unread depth gives 0, which looks like a real value; callers therefore test
// the depth first.
static int64_t readInteger(const char* p, int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U:  return *(const uint8_t*)p;
    case VEK_DEPTH_8S:  return *(const int8_t*)p;
    // memcpy reads the wider types without requiring p to be aligned for them.
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; memcpy(&v, p, 4); return v; }
    default:            return 0;
    }
}

static int elementBytes(int depth)
{
    // The mask drops the top bit, which marks a signed depth, and leaves the width in bits: 16
    // gives 2 bytes. A 1-bit depth gives 0, so its elements cannot be addressed with this size.
    return (int)(((unsigned)depth & 0x7FFFFFFFu) / 8);
}

/* The position of element (x, c) within its row, as the record keeps it. */
static int rowIndex(const VekImage* image, int x, int c)
{
    return image->dataOrder == VEK_DATA_ORDER_PLANE ? x : x * image->nChannels + c;
}

/* The depths readInteger reads. */
static bool integerDepth(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U:
    case VEK_DEPTH_8S:
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S:
    case VEK_DEPTH_32S:
        return true;
    }
    return false;
}

int t_images_are_equal(VekImage* a, VekImage* b, int tolerance)
{
    if (!t_headers_agree(a, b)) return 0;
    // Testing a alone is enough, because b must have the same depth to get past the next check.
    if (!integerDepth(a->depth)) {
        tstWrite(USER_FLAGS, "\ndefault t_images_are_equal\n");
        return 0;
    }
    /* Reading b by a's depth would run past a smaller b. */
    if (b->depth != a->depth) return 0;
    int bytes = elementBytes(a->depth);
    // The channel loop is outermost, so the first difference is the one in the lowest channel,
    // then the topmost row, then the leftmost column.
    for (int c = 0; c < a->nChannels; ++c)
        for (int y = 0; y < a->height; ++y)
            for (int x = 0; x < a->width; ++x) {
                int64_t va = readInteger(elementAt(a, x, y, c, bytes), a->depth);
                int64_t vb = readInteger(elementAt(b, x, y, c, bytes), b->depth);
                // Taken in 64 bits: the 32s extremes differ by 4294967295, which an int could not
                // hold.
                int64_t d = va > vb ? va - vb : vb - va;
                if (d <= tolerance) continue;
                t_mismatch.index = rowIndex(a, x, c);
                t_mismatch.height = a->height;
                t_mismatch.width = a->width;
                // The cast loses nothing, since each depth read here fits in an int.
                t_mismatch.first = (int)va;
                t_mismatch.second = (int)vb;
                t_mismatch.image = a;
                return 0;
            }
    return 1;
}

int t_fimages_are_equal(VekImage* a, VekImage* b, float tolerance)
{
    if (!t_headers_agree(a, b)) return 0;
    if (a->depth != VEK_DEPTH_32F || b->depth != VEK_DEPTH_32F) return 0;
    for (int c = 0; c < a->nChannels; ++c)
        for (int y = 0; y < a->height; ++y)
            for (int x = 0; x < a->width; ++x) {
                float va, vb;
                memcpy(&va, elementAt(a, x, y, c, 4), 4);
                memcpy(&vb, elementAt(b, x, y, c, 4), 4);
                // The test is for being within tolerance, not beyond it: a NaN makes the
                // comparison false and so falls through to the mismatch. Turning it round would
                // let NaN pass as equal.
                if (fabsf(va - vb) <= tolerance) continue;
                t_mismatch.index = rowIndex(a, x, c);
                t_mismatch.height = a->height;
                t_mismatch.width = a->width;
                // The int fields carry the floats' bits unchanged, so this record must be printed
                // with t_fmismatch_text. t_mismatch_text would show 1.0 as 1065353216.
                memcpy(&t_mismatch.first, &va, 4);
                memcpy(&t_mismatch.second, &vb, 4);
                t_mismatch.image = b;
                return 0;
            }
    return 1;
}

char* t_mismatch_text(const TUserMismatch* record, char* buffer)
{
    // buffer must hold T_MESSAGE_SIZE bytes; a longer line is cut and still terminated. A record
    // without an image gets empty depth and order texts. The size is printed height first.
    snprintf(buffer, T_MESSAGE_SIZE, " index=%d, %d!=%d, size=[%dx%d], depth=%s, order=%s\n",
             record->index, record->first, record->second, record->height, record->width,
             record->image ? t_depth_text(record->image) : "",
             record->image ? t_order_text(record->image) : "");
    return buffer;
}

char* t_fmismatch_text(const TUserMismatch* record, char* buffer)
{
    float first, second;
    memcpy(&first, &record->first, 4);
    memcpy(&second, &record->second, 4);
    snprintf(buffer, T_MESSAGE_SIZE, " index=%d, %f!=%f, size=[%dx%d], depth=%s, order=%s\n",
             record->index, first, second, record->height, record->width,
             record->image ? t_depth_text(record->image) : "",
             record->image ? t_order_text(record->image) : "");
    return buffer;
}

const char* t_depth_text(const VekImage* image)
{
    switch (image->depth) {
    case VEK_DEPTH_8U:  return "08u";
    case VEK_DEPTH_8S:  return "08s";
    case VEK_DEPTH_16U: return "16u";
    case VEK_DEPTH_16S: return "16s";
    case VEK_DEPTH_32S: return "32s";
    case VEK_DEPTH_32F: return "32f";
    default:            return "";
    }
}

const char* t_order_text(const VekImage* image)
{
    return image->dataOrder == VEK_DATA_ORDER_PLANE ? "plane" : "pixel";
}

const char* t_roi_text(const VekImage* image)
{
    return image->roi ? "ROI" : "NROI";
}

const char* t_mask_text(const VekImage* image)
{
    // The leading blank gives both answers the same width, which keeps the description columns
    // aligned; the mask ROI and tiling texts do likewise.
    return image->maskROI ? " MASK" : "NMASK";
}

const char* t_mask_roi_text(const VekImage* image)
{
    // The mask is tested first because its ROI can only be read when there is one.
    return image->maskROI && image->maskROI->roi ? " MROI" : "NMROI";
}

const char* t_tiling_text(const VekImage* image)
{
    return image->tileInfo ? " T" : "NT";
}

int t_coi(const VekImage* image)
{
    return image->roi ? image->roi->coi : 0;
}

void t_describe_image(VekImage* image, const char* name)
{
    tstWrite(USER_FLAGS, " %s: %3s  %3s %3s %4s(coi%1d),%4s,%4s,%2s \n", name,
             t_depth_text(image), t_order_text(image), tvekTextChannels(image),
             t_roi_text(image), t_coi(image), t_mask_text(image), t_mask_roi_text(image),
             t_tiling_text(image));
}

int t_fill_max(int depth)
{
    // The 16-bit and 32-bit depths share 32767, the divisor in t_fill_random, so their fill does
    // not span the whole range of 16u or 32s.
    switch (depth) {
    case VEK_DEPTH_8U:  return 255;
    case VEK_DEPTH_8S:  return 127;
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S:
    case VEK_DEPTH_32S: return 32767;
    default:            return 0;
    }
}

VekImage* t_create_image(int depth, int channels, int order, const char* colourModel,
                         const char* channelSeq, int origin, int alignment, int width,
                         int height, int fill)
{
    // An error left from an earlier call would otherwise be taken for a failure of this one in the
    // checks below.
    vekSetErrStatus(0);
    VekImage* image = vekCreateImageHeader(channels, channels == 4 ? 4 : 0, depth, colourModel,
                                           channelSeq, order, origin, alignment, width, height,
                                           NULL, NULL, NULL, NULL);
    if (!image) return NULL;
    // The library may return a header and still report an error, so the image is released here and
    // the caller gets either a usable image or NULL.
    if (vekGetErrStatus() != 0) {
        vekDeallocate(image, VEK_IMAGE_ALL);
        return NULL;
    }
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 1, 0.0f);
    else
        vekAllocateImage(image, 1, 0);
    if (vekGetErrStatus() != 0 || !image->imageData) {
        vekDeallocate(image, VEK_IMAGE_ALL);
        return NULL;
    }
    if (fill) {
        // The clock counts in seconds, so images created within the same second get the same seed.
        // A depth that t_fill_random refuses, such as 1u, keeps its zeroed data.
        unsigned seed = (unsigned)time(NULL);
        if (depth == VEK_DEPTH_32F)
            t_fill_random_fp(image, seed, -32767, 32767);
        else
            t_fill_random(image, seed, t_fill_max(depth));
    }
    return image;
}

/* Calls put(element, value) for every element of the whole image: plane
   by plane in plane order, channel by channel in pixel order, then row by
   row and column by column. */
template <typename Put>
static void eachElement(VekImage* image, int bytes, Put put)
{
    // The visiting order decides which random number lands in which element. As it is the same for
    // both data orders, one seed gives element (x, y, c) the same value in either layout.
    for (int c = 0; c < image->nChannels; ++c)
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                put(const_cast<char*>(elementAt(image, x, y, c, bytes)));
}

void t_fill_random(VekImage* image, unsigned seed, int max)
{
    int depth = image->depth;
    int bytes = elementBytes(depth);
    int isSigned = (depth & VEK_DEPTH_SIGN) != 0;
    // Refused depths return before the generator is seeded, so its sequence is left undisturbed.
    if (depth == VEK_DEPTH_1U || depth == VEK_DEPTH_32F || bytes < 1 || bytes > 4) return;
    tstSrand(seed);
    eachElement(image, bytes, [&](char* p) {
        // With max 255, a draw of 16384 gives 127.5 and is stored as 127.
        int32_t v = (int32_t)((double)tstRand() / 32767 * max);
        // Moves the range to lie about zero: for 8s, max 127 turns 0..127 into -63..64.
        if (isSigned) v -= max / 2;
        if (bytes == 1) {
            *(uint8_t*)p = (uint8_t)v;
        } else if (bytes == 2) {
            uint16_t s = (uint16_t)v;
            memcpy(p, &s, 2);
        } else {
            memcpy(p, &v, 4);
        }
    });
}

void t_fill_random_fp(VekImage* image, unsigned seed, int low, int high)
{
    if (image->depth != VEK_DEPTH_32F) return;
    // For -32767 to 32767 the factor is 2, so a draw of 0 gives -32767 and one of 32767 gives
    // 32767.
    float f = (float)((double)(high - low) / 32767);
    tstSrand(seed);
    eachElement(image, 4, [&](char* p) {
        float v = (float)tstRand() * f + (float)low;
        memcpy(p, &v, 4);
    });
}

void t_convert_add(const void* from, void* to, int fromDepth, int toDepth, int add)
{
    const char* p = (const char*)from;
    double value;
    switch (fromDepth) {
    case VEK_DEPTH_8U:
    case VEK_DEPTH_8S:
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S:
    case VEK_DEPTH_32S:
        // A double holds any 32-bit integer exactly, and its sum with an int too, so nothing is
        // rounded before the target is known.
        value = (double)readInteger(p, fromDepth);
        break;
    case VEK_DEPTH_32F: {
        float f;
        memcpy(&f, p, 4);
        value = f;
        break;
    }
    default:
        return;
    }
    value += add;
    if (toDepth == VEK_DEPTH_32F) {
        float f = (float)value;
        memcpy(to, &f, 4);
        return;
    }
    double lo, hi;
    switch (toDepth) {
    case VEK_DEPTH_8U:  lo = 0; hi = 255; break;
    case VEK_DEPTH_8S:  lo = -128; hi = 127; break;
    case VEK_DEPTH_16U: lo = 0; hi = 65535; break;
    case VEK_DEPTH_16S: lo = -32768; hi = 32767; break;
    case VEK_DEPTH_32S: lo = -2147483648.0; hi = 2147483647.0; break;
    default:            return;
    }
    /* A NaN has no integer; it is stored as 0. */
    if (isnan(value)) value = 0;
    // Limiting must come before the cast, because converting a double outside the int64_t range is
    // undefined. For 8u, 250 + 10 becomes 255 and -0.5 becomes 0.
    if (value < lo) value = lo;
    if (value > hi) value = hi;
    int64_t v = (int64_t)value;
    char* q = (char*)to;
    switch (toDepth) {
    case VEK_DEPTH_8U:
    case VEK_DEPTH_8S:
        *(uint8_t*)q = (uint8_t)v;
        break;
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S: {
        // One unsigned store serves both signs, as the low 16 bits are the same pattern.
        uint16_t s = (uint16_t)v;
        memcpy(q, &s, 2);
        break;
    }
    default: {
        int32_t w = (int32_t)v;
        memcpy(q, &w, 4);
        break;
    }
    }
}

int t_rand_int(int a, int b)
{
    // Dividing by 32768 keeps the largest draw, 32767, from reaching b + 1: for 1..6 it gives 1 +
    // 196602 / 32768 = 6. The product is 64-bit because a wide range would overflow an int.
    // Expects a <= b.
    return (int)(a + ((int64_t)tstRand() * ((int64_t)b - a + 1)) / 32768);
}

uint32_t t_image_value(const VekImage* image, int x, int y, int c)
{
    // Handled apart because elementBytes is 0 for this depth. The leftmost pixel is the highest
    // bit: x 10 is bit 5 of byte 1.
    if (image->depth == VEK_DEPTH_1U) {
        const char* row = image->imageData +
                          ((size_t)c * image->height + (size_t)y) * (size_t)image->widthStep;
        return ((uint8_t)row[x / 8] >> (7 - x % 8)) & 1u;
    }
    int bytes = elementBytes(image->depth);
    const char* p = elementAt(image, x, y, c, bytes);
    switch (bytes) {
    case 1: return *(const uint8_t*)p;
    case 2: { uint16_t v; memcpy(&v, p, 2); return v; }
    case 4: { uint32_t v; memcpy(&v, p, 4); return v; }
    default: return 0;
    }
}

void t_dump_image(VekImage* image, const char* name)
{
    const char* format;
    // Masking off the sign bit lets signed and unsigned depths of one width share a format.
    switch ((unsigned)image->depth & 0x7FFFFFFFu) {
    case 1:  format = " %1d"; break;
    case 8:  format = " %2x"; break;
    case 16: format = " %4x"; break;
    default: format = " %8x"; break;
    }
    tstWrite(USER_FLAGS, "---  %s ---\n", name);
    for (int c = 0; c < image->nChannels; ++c) {
        tstWrite(USER_FLAGS, "channel %d\n", c + 1);
        for (int y = 0; y < image->height; ++y) {
            for (int x = 0; x < image->width; ++x)
                tstWrite(USER_FLAGS, format, t_image_value(image, x, y, c));
            tstWrite(USER_FLAGS, "\n");
        }
        tstWrite(USER_FLAGS, "\n");
    }
}

// values must have room for nChannels x height x width floats. A 32s value beyond 24 significant
// bits is rounded: 16777217 becomes 16777216.
void t_data_from_image(float* values, VekImage* image)
{
    if (!integerDepth(image->depth)) {
        tstWrite(USER_FLAGS, "\ndefault t_data_from_image\n");
        return;
    }
    int bytes = elementBytes(image->depth);
    for (int c = 0; c < image->nChannels; ++c)
        for (int y = 0; y < image->height; ++y)
            for (int x = 0; x < image->width; ++x)
                *values++ = (float)readInteger(elementAt(image, x, y, c, bytes), image->depth);
}

VekImage* t_float_image(VekImage* image)
{
    if (image->depth == VEK_DEPTH_32F) return vekCloneImage(image);
    /* The header's texts are four characters without an end. */
    char model[5] = {0}, seq[5] = {0};
    memcpy(model, image->colorModel, 4);
    memcpy(seq, image->channelSeq, 4);
    VekImage* copy = vekCreateImageHeader(image->nChannels, image->alphaChannel, VEK_DEPTH_32F,
                                          model, seq, image->dataOrder, image->origin,
                                          image->align, image->width, image->height, NULL,
                                          NULL, NULL, NULL);
    if (!copy) return NULL;
    vekAllocateImageFP(copy, 0, 0.0f);
    if (!copy->imageData) {
        vekDeallocate(copy, VEK_IMAGE_ALL);
        return NULL;
    }
    // The zeros matter: when t_data_from_image refuses the depth it writes nothing, and these are
    // what the copy receives.
    std::vector<float> values((size_t)image->nChannels * image->height * image->width, 0.0f);
    t_data_from_image(values.data(), image);
    const float* v = values.data();
    // Must run in the same channel, row, column order as t_data_from_image, since v simply
    // advances; elementAt allows for the copy's own row step.
    for (int c = 0; c < copy->nChannels; ++c)
        for (int y = 0; y < copy->height; ++y)
            for (int x = 0; x < copy->width; ++x)
                memcpy(const_cast<char*>(elementAt(copy, x, y, c, 4)), v++, 4);
    return copy;
}

double t_rand_real(double a, double b)
{
    return a + tstRand() * (b - a) / 32767;
}

void t_convert(const void* from, void* to, int fromDepth, int toDepth)
{
    t_convert_add(from, to, fromDepth, toDepth, 0);
}

int t_images_are_equal_no_alpha(VekImage* a, VekImage* b, int tolerance)
{
    if (!t_headers_agree(a, b) || a->depth != b->depth) return 0;
    if (a->depth != VEK_DEPTH_8U && a->depth != VEK_DEPTH_8S) return 0;
    if (a->dataOrder != VEK_DATA_ORDER_PIXEL) return 0;
    for (int c = 0; c < a->nChannels; ++c) {
        // alphaChannel counts from 1, so 4 skips c = 3, and 0 skips nothing.
        if (c + 1 == a->alphaChannel) continue;
        for (int y = 0; y < a->height; ++y)
            for (int x = 0; x < a->width; ++x) {
                int64_t va = readInteger(elementAt(a, x, y, c, 1), a->depth);
                int64_t vb = readInteger(elementAt(b, x, y, c, 1), b->depth);
                if ((va > vb ? va - vb : vb - va) > tolerance) return 0;
            }
    }
    return 1;
}
