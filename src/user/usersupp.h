/*
 * usersupp.h - what the user-process tests against scalar addition share:
 * a value-by-value comparison of two images that keeps the first
 * difference, test images with a random fill, one value converted between
 * depths with an amount added, and one-line image descriptions.
 */
#ifndef USERSUPP_H
#define USERSUPP_H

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

#endif
