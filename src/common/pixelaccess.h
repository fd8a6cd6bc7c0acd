/*
 * pixelaccess.h - single channel values of library images by depth, fills
 * with constants, bilinear gradients and colour fractions, channel copies,
 * header views and a value-by-value comparison.
 *
 * Channels count from 1. x is the column and y the row, counted in elements
 * of one channel; rows are taken in memory order whatever the origin. The
 * helpers check nothing: they take valid headers with allocated data,
 * channels inside the image and coordinates inside the region. Two-image
 * helpers take the channel count from one image and read the same channels
 * in the other, so both must have the same channel count and depth.
 *
 * 32-bit float images read as 0 and are never written.
 */
#ifndef PIXELACCESS_H
#define PIXELACCESS_H

#include <stdint.h>

#include "vek.h"

/* "RGB", "BGR", "RGBA", "BGRA": colour model and channel sequence of three-
   and four-channel colour images. */
extern const char* const pxColorNames[4];

/* widthStep in elements of the depth (bits for 1u). */
int pxRowStep(const VekImage* image);
/* Element index of (x, y, channel) in the whole image, its ROI not
   applied; a bit index for 1u images. */
int pxPixelIndex(const VekImage* image, int x, int y, int channel);
/* The element at index (a bit index for 1u) of data of the given depth:
   false, *value untouched, for a depth it does not read (32f). */
bool pxLoadElement(const char* data, int depth, int index, int* value);
/* Stores value saturated to the depth's range; other depths are left
   alone. */
void pxStoreElement(char* data, int depth, int index, int64_t value);
int pxGetValue(const VekImage* image, int x, int y, int channel);
/* Stores value saturated to the depth's range. */
void pxSetValue(VekImage* image, int x, int y, int channel, int value);
/* The same with x and y counted from the image's ROI origin. */
int pxGetRoiValue(const VekImage* image, int x, int y, int channel);
void pxSetRoiValue(VekImage* image, int x, int y, int channel, int value);

/* Limits *width and *height to the image's region under roi (the whole
   image when roi is NULL), never below 0. */
void pxClipRoiSize(const VekImage* image, const VekROI* roi, int* width,
                   int* height);

/* Fill the image's region: the ROI's channel of interest alone, or every
   channel (the alpha channel too). tl, tr, bl, br are the values at the
   region's corners, top meaning the first row in memory. */
void pxFillConstant(VekImage* image, int value);
void pxFillBilinear(VekImage* image, int tl, int tr, int bl, int br);
void pxFillChannelConstant(VekImage* image, int channel, int value);
void pxFillChannelBilinear(VekImage* image, int channel, int tl, int tr,
                           int bl, int br);

/* Two-image helpers work over the common region, each image from its own
   ROI origin: dst's channel of interest (or its only channel) alone, else
   channels 1 to dst's nChannels pairwise. */
void pxCopyChannels(const VekImage* src, VekImage* dst);
int pxMaxDifference(const VekImage* a, const VekImage* b);

/* Largest absolute difference over the whole images, ROIs not applied.
   Above tolerance it prints a report on the standard output. */
int pxCompareImages(const VekImage* imageS, const VekImage* imageD,
                    int tolerance);

/* Allocated but unfilled data; free with pxFreeImage. */
VekImage* pxCreateImage(int nChannels, int alphaChannel, int depth,
                        const char* colorModel, const char* channelSeq,
                        int dataOrder, int origin, int align, int width,
                        int height, VekROI* roi);
void pxFreeImage(VekImage* image);
/* A second header on the same data with its own ROI pointer; release it
   with vekDeallocateHeader alone. roi must outlive the view. */
VekImage* pxRoiView(const VekImage* image, VekROI* roi);
/* "RGB"/"BGR" with three channels, "RGBA"/"BGRA" and alpha channel 4 with
   four; no ROI. */
VekImage* pxCreateColorImage(int nChannels, int depth, int dataOrder,
                             int origin, int align, int width, int height);
/* Channel i := max * fractions[i-1], max being 255 for 8u and 65535 for
   every other depth. */
void pxFillByFractions(VekImage* image, const double* fractions);
/* Channel i := the bilinear blend of the four corner fractions of max. */
void pxFillByGradients(VekImage* image, const double* tl, const double* tr,
                       const double* bl, const double* br);

#endif
