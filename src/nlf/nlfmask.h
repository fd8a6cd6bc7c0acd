/*
 * nlfmask.h - the masked-result check of the rank filter tests.
 *
 * A masked run of a filter is judged against the same filter run without a
 * mask (the unmasked result) and an untouched copy of the destinations'
 * starting contents: inside the compared region a pixel whose mask bit is
 * set must hold the unmasked value, one whose bit is clear the starting
 * value; outside the region the masked result must equal the unmasked one.
 * Values are compared exactly.  Every channel of a pixel is governed by the
 * same mask bit.
 *
 * The mask handed in is the one whose bits really governed the run, laid out
 * from its first row and first bit (a mask with a mask ROI is first cut to
 * its window by the caller): only its imageData and widthStep are read, and
 * mask row 0, bit 0 governs the region's top-left pixel.
 *
 * None of the checks prints anything: a difference sets *error to 1, and
 * nothing ever clears it.  The layout is the order index of the bodies (0
 * plane order, any other value pixel order).  A depth outside the six
 * integer depths compares nothing.
 */
#ifndef NLFMASK_H
#define NLFMASK_H

#include "vek.h"

/* The region is the unmasked result's ROI (the whole image when it has
   none, or when its offsets lie outside the image), cut to the image; at
   1u the whole image, whatever the ROI. */
void nlfCompareMasked(const VekImage* without, const VekImage* with, const VekImage* copy,
                      const VekImage* mask, int depth, int layout, int* error);

/* As nlfCompareMasked (8u to 32s), but where the source of the two runs has
   a ROI the region is only as wide and as high as the smaller of the two
   ROIs. */
void nlfCompareMaskedSrcRoi(const VekImage* without, const VekImage* with, const VekImage* copy,
                            const VekImage* mask, const VekImage* src, int depth, int layout,
                            int* error);

/* One-channel 1u results whose region is the band that the ROI records
   give, read from the records themselves: from dstRoi's corner, as large as
   dstRoi (or the smaller of dstRoi and srcRoi when srcRoi is given).  With
   mask2 a pixel counts as selected only where both masks have their bit
   set.  Offsets outside the image leave the band empty. */
void nlfCompareMaskedBand(const VekImage* without, const VekImage* with, const VekImage* copy,
                          const VekImage* mask, const VekImage* mask2, const VekROI* dstRoi,
                          const VekROI* srcRoi, int* error);

/* Every element of first (its channels, height and width) against second;
   no mask, ROI or copy is read. */
void nlfCompareImages(const VekImage* first, const VekImage* second, int depth, int layout,
                      int* error);

#endif
