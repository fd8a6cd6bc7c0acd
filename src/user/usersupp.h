/*
 * usersupp.h - what the user-process tests against scalar addition share:
 * a value-by-value comparison of two images that keeps the first
 * difference, test images with a random fill, one value converted between
 * depths with an amount added, and one-line image descriptions. Beside
 * them, helpers the tests do not call: a dump of an image's values, its
 * values as floats and a 32f copy, a uniform real, the conversion without
 * an added amount and an 8-bit comparison that passes over alpha.
 */
#ifndef USERSUPP_H
#define USERSUPP_H

#include <stdint.h>

#include "vek.h"

/* The first difference the latest failing comparison found. index is the
   element offset within the row in pixel order, the column in plane order;
   height and width are the compared image's. A 32f comparison keeps the
   floats' bit patterns and the second image. */
typedef struct {
    int index;
    int height;
    int width;
    int first;
    int second;
    VekImage* image;
} TUserMismatch;

/* One record for the program, rewritten by each comparison that fails on
   a value (not by one that fails on the headers). */
extern TUserMismatch t_mismatch;

/* Size of the buffers the mismatch texts are written into. */
#define T_MESSAGE_SIZE 256

/* 1 when the headers agree and no two values of the whole images (every
   channel, alpha included, whatever ROI and mask) differ by more than the
   tolerance. 8u, 8s, 16u, 16s and 32s in both orders; another depth writes
   a line that says so and gives 0, as do images of two depths. */
int t_images_are_equal(VekImage* a, VekImage* b, int tolerance);
/* The same for two 32f images; a NaN differs from everything. */
int t_fimages_are_equal(VekImage* a, VekImage* b, float tolerance);
/* 1 when channels, alpha channel, width, height and data order agree and
   both or neither have a ROI. */
int t_headers_agree(VekImage* a, VekImage* b);

/* The record as a line into buffer (T_MESSAGE_SIZE); returns buffer. */
char* t_mismatch_text(const TUserMismatch* record, char* buffer);
char* t_fmismatch_text(const TUserMismatch* record, char* buffer);

/* The short texts of the descriptions. */
const char* t_depth_text(const VekImage* image);
const char* t_order_text(const VekImage* image);
const char* t_roi_text(const VekImage* image);
const char* t_mask_text(const VekImage* image);
const char* t_mask_roi_text(const VekImage* image);
const char* t_tiling_text(const VekImage* image);
/* The ROI's channel of interest, 0 without a ROI. */
int t_coi(const VekImage* image);

/* " name: depth order channels roi(coi),mask,maskroi,tiling" to the
   console and the listing. */
void t_describe_image(VekImage* image, const char* name);

/* A new image with zeroed data (alpha channel 4 with four channels), filled
   at random when fill is not 0 (seeded with the calendar time). NULL when
   the library refused the header or the data. */
VekImage* t_create_image(int depth, int channels, int order, const char* colourModel,
                         const char* channelSeq, int origin, int alignment, int width,
                         int height, int fill);
/* Seed the suite's generator and write every value of the whole image:
   trunc(rand / 32767 * max), less max / 2 for a signed depth; and for 32f
   rand * ((high - low) / 32767 as a float) + low. */
void t_fill_random(VekImage* image, unsigned seed, int max);
void t_fill_random_fp(VekImage* image, unsigned seed, int low, int high);
/* The largest value t_fill_random is given for the depth; 0 for 1u, 32f
   and unknown depths. */
int t_fill_max(int depth);

/* *to = *from + add: an integer target saturates to its depth, then
   truncates toward zero; a 32f target takes the float unsaturated. Nothing
   is written for an unknown depth. */
void t_convert_add(const void* from, void* to, int fromDepth, int toDepth, int add);

/* a + rand * (b - a + 1) / 32768 in integers: a..b. */
int t_rand_int(int a, int b);

/* The bits of one value at column x, row y and channel c (from 0) of the
   whole image, at the depth's width and without sign extension (8s -1
   gives 0xFF, a 32f value its bit pattern). A 1u value is bit
   7 - (x mod 8) of byte x / 8 of its row, one plane to a channel. 0 for an
   unknown depth. */
uint32_t t_image_value(const VekImage* image, int x, int y, int c);
/* "---  name ---", then for each channel "channel n" (from 1) and a line
   of values for each row (" %1d" 1-bit, " %2x" 8-bit, " %4x" 16-bit,
   " %8x" 32-bit), an empty line after each channel; to the console and
   the listing. */
void t_dump_image(VekImage* image, const char* name);

/* Every value of an 8u, 8s, 16u, 16s or 32s image into values (nChannels
   x height x width floats), channel by channel, each channel row by row;
   another depth writes a line that says so and leaves values alone. */
void t_data_from_image(float* values, VekImage* image);
/* A new 32f image of image's layout (channels, alpha channel, colour
   model, channel sequence, order, origin, alignment, size; no ROI or mask)
   holding its values; a 32f image is cloned instead. Another depth than
   t_data_from_image reads gives zeros. NULL when the library refused. */
VekImage* t_float_image(VekImage* image);

/* a + rand * (b - a) / 32767: a real from a to b. */
double t_rand_real(double a, double b);

/* t_convert_add with nothing added. */
void t_convert(const void* from, void* to, int fromDepth, int toDepth);

/* 1 when the headers agree, both are 8u or both 8s in pixel order, and no
   two values of the whole images outside the alpha channel differ by more
   than the tolerance (read with the depth's sign); else 0. The mismatch
   record is not touched. */
int t_images_are_equal_no_alpha(VekImage* a, VekImage* b, int tolerance);

#endif
