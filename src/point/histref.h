/*
 * histref.h - the exact references of the histogram algorithm test
 * (ceahist): histograms, look-up tables in look-up and interpolated form,
 * equalization with the rewritten histogram, the mask combination they
 * take, and the comparison and layout dump of their images.
 *
 * width and height are the walk's extent in pixels from each image's ROI
 * origin; channels the number of channels walked, starting at each image's
 * channel of interest (0 without one).  Pixel-order elements are addressed
 * with the source's channel count for both images.  The 8u and 16u forms
 * assume strictly rising keys inside the depth's levels.
 */
#ifndef HISTREF_H
#define HISTREF_H

#include "vek.h"

/* value[j] of luts[channel offset + c] = the number of walked elements
   equal to j (0 <= j < levels), under the source's mask image placed by its
   own ROI; key[j] = j for j = 0..levels. num is the caller's. */
void computeHistoReference8u(const VekImage* src, int width, int height, int channels,
                             VekLUT** luts);
void computeHistoReference16u(const VekImage* src, int width, int height, int channels,
                              VekLUT** luts);
/* luts[0] from the ROI's first bit: value[0] zeros, value[1] ones. */
void computeHistoReference1u(const VekImage* src, int width, int height, VekLUT** luts);

/* A new 1u image of *width x *height holding the AND of the two images'
   mask images (each over its own ROI), or a copy of the one there is; NULL
   when neither has a mask or the image cannot be made. Freed with
   deallocateImage. */
VekImage* combineMasks(const VekImage* src, const VekImage* dst, const int* width,
                       const int* height);

/* Destination = the table of the source channel's record applied to the
   source; mask (bit x of row r from the mask's data, its ROI not looked
   at) selects, or every position without one. */
void contrastStretchReference8u(const VekImage* src, VekImage* dst, const VekImage* mask,
                                int width, int height, int channels, VekLUT** luts);
void contrastStretchReference16u(const VekImage* src, VekImage* dst, const VekImage* mask,
                                 int width, int height, int channels, VekLUT** luts);
/* vekContrastStretch(src, dst, luts), then the reference into ref. */
void contrastStretchWithReference(VekImage* src, VekImage* dst, VekImage* ref, int unused,
                                  int width, int height, int channels, VekLUT** luts);

/* Equalization from the histogram of the source channel's record; the
   equalized histogram summed over the keys of the destination channel's
   record becomes its values. A histogram totalling 0 leaves the
   destination as it was and rewrites counts of 0. */
void histoEqualizeReference8u(const VekImage* src, VekImage* dst, const VekImage* mask,
                              int width, int height, int channels, VekLUT** luts);
void histoEqualizeReference16u(const VekImage* src, VekImage* dst, const VekImage* mask,
                               int width, int height, int channels, VekLUT** luts);
/* vekHistoEqualize(src, dst, libLuts), then the reference into ref with
   refLuts. */
void histoEqualizeWithReference(VekImage* src, VekImage* dst, VekImage* ref, int unused,
                                int width, int height, int channels, VekLUT** libLuts,
                                VekLUT** refLuts);

/* The number of differing 8u or 16u values over the common ROI size (each
   reported), or -1 when either image has no usable ROI geometry. */
int compareHistImages(const VekImage* expected, const VekImage* actual);

/* The layouts of src and, when given, dst. */
void printHistConfig(const VekImage* src, const VekImage* dst);

#endif
