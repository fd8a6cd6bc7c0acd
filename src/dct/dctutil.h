/*
 * dctutil.h - what the DCT tests share for images: a seeded random fill,
 * readers of one channel or of a ROI into float arrays, saturation to a
 * depth's range, comparators with a record of the last failure and its
 * message line, and short texts for depth, data order and ROI.
 *
 * The readers and comparators take the five integer depths (8u, 8s, 16u,
 * 16s, 32s) in both data orders; sizes and buffers are the caller's to get
 * right. The 32f routines keep to the same layout rules.
 */
#ifndef DCTUTIL_H
#define DCTUTIL_H

#include "vek.h"

/* The last comparison failure, one record for the whole program. The two
   values are integers, or the bit patterns of two floats when isFloat is
   set (the float comparator sets it, the integer comparators clear it). */
typedef struct {
    int index;
    int rows;
    int cols;
    int first;
    int second;
    VekImage* image;
    int isFloat;
} DctErrorRecord;

extern DctErrorRecord dct_error_record;

/* Room for any error line. */
#define DCT_LINE_SIZE 160

/* Every sample of the whole image (ROI ignored, alpha included), channel
   by channel: tstSrand(seed), then v = trunc(rand / 32767 * range) stored
   as v (unsigned depths) or v - range / 2 (signed). Other depths: nothing. */
void dct_fill_random(VekImage* image, int seed, int range);
/* Channel c (0-based) of the whole image, height rows of width values. */
void dct_read_channel(float* dst, VekImage* image, int c);
/* The ROI's channel of interest, or with coi 0 every channel but the alpha
   channel one block after another; nothing without a ROI. */
void dct_read_roi(float* dst, VekImage* image);
/* All channels of the whole image one after another, alpha included. */
void dct_read_image(float* dst, VekImage* image);
/* Allocates the data (vekAllocateImage (image, 0, 0)) and writes the
   floats channel by channel, each saturated as dct_saturate does; returns
   the channel count. */
int dct_write_image(VekImage* image, float* src);
/* A new allocated image of the ROI's size (the ROI clipped to the image)
   holding the ROI's samples, no ROI; NULL without a ROI or on failure. */
VekImage* dct_cut_roi(VekImage* image);

/* 8u 0..255, 8s -128..127, 16u 0..32767, 16s -32768..32767 through
   dct_clamp; 32s truncated toward zero; any other depth 0. */
int dct_saturate(float x, int depth);
/* lo below lo, hi above hi, else x truncated toward zero. */
int dct_clamp(float x, int lo, int hi);

/* 1 when every pair, both saturated to depth, differs by at most tol; else
   0 with the record filled (index in the block, the saturated values). */
int dct_compare_saturated(float* result, float* ref, int rows, int cols, int tol,
                          int depth, VekImage* image);
/* 1 when every channel but a's alpha channel agrees within tol over the
   whole images (b read with a's depth); 0 otherwise, with the record filled
   where a value differs. */
int dct_compare_images(VekImage* a, VekImage* b, int tol);
/* 1 when nChannels, alphaChannel, presence of a ROI, width, height and
   dataOrder agree. */
int dct_same_layout(VekImage* a, VekImage* b);

int dct_set_error(VekImage* image, int index, int first, int second, int rows, int cols);
int dct_set_error_fp(VekImage* image, int index, float first, float second, int rows,
                     int cols);
/* " index=%d, %d!=%d, size=[%dx%d], depth=%s, order=%s\n" into buffer (the
   values with "%g" when the record holds floats); returns buffer. */
char* dct_error_line(const DctErrorRecord* record, char* buffer);

/* "08u", "08s", "16u", "16s", "32s", or "" for any other depth. */
const char* dct_depth_name(VekImage* image);
/* "plane" or "pixel". */
const char* dct_order_name(VekImage* image);
/* "NULL" or "ROI". */
const char* dct_roi_name(VekImage* image);

/* vekCreateImageHeader (nChannels, alpha, depth, model, model, order,
   origin 0, align 4, width, height, roi, NULL, NULL, NULL) with its data
   (vekAllocateImageFP for 32f, else vekAllocateImage, not filled); NULL
   when either fails. */
VekImage* dct_create_image(int nChannels, int alpha, int depth, const char* model, int order,
                           int width, int height, VekROI* roi);
/* vekDeallocate (image, 3) of a non-null image; the ROI stays. */
void dct_free_image(VekImage* image);

/* Reads "&max_len", the largest width and height of a test's sweep, for
   images of pixelBytes bytes per pixel; a value that the sweep's counters
   or images cannot reach is refused (tstReadBound). 0 when the body is to
   end. */
int dct_read_max_len(int* max_len, int pixelBytes);

/* 32f counterparts: a whole channel, the ROI as dct_read_roi reads it. */
void dct_read_channel_fp(float* dst, VekImage* image, int c);
void dct_read_roi_fp(float* dst, VekImage* image);
/* tstSrand(seed); every sample, channel by channel, rand * f + lo with
   f = (hi - lo) / 32767 as a float. */
void dct_fill_random_fp(VekImage* image, int seed, int lo, int hi);
/* 1 when every element lies within 1.5e-6 of the reference or within 0.5 %
   of it; else 0 with the record filled. */
int dct_compare_fp(float* result, float* ref, int rows, int cols, VekImage* image);
/* Every 32-bit word, or every byte, of the data (imageSize bytes). */
void dct_zero_words(VekImage* image, int value);
void dct_zero_bytes(VekImage* image, int value);

#endif
