/*
 * image.h - what every library function checks in an image argument, and
 * the region and channels an image offers to an operation.
 */
#ifndef VEK_SRC_IMAGE_H
#define VEK_SRC_IMAGE_H

#include <vector>

#include "vek.h"
#include "core/error.h"

namespace vk {

/* The fields that describe the layout: nChannels (1 for 1u), alphaChannel,
 * depth, dataOrder, origin, align, width, height.  name is the argument's
 * name in messages ("srcImage").  Raises -5 and returns false on the first
 * bad field. */
bool checkLayout(Call& call, const VekImage* img, const char* name);

/* The whole header as a function that reads or writes the pixels needs it:
 * the layout; pixel data (imageData, widthStep and imageSize large enough for
 * the layout) or tiles (a callback, tile sides positive multiples of 8
 * whose tile layout an int counts, and no imageData), not both; the ROI
 * (coi 0..nChannels, positive sizes, offsets not negative); a 1u mask image
 * checked the same way.  A mask of another depth is not refused: it selects
 * nothing. */
bool checkImage(Call& call, const VekImage* img, const char* name);

/* The same checks without the mask image; checkMask checks img's mask
 * alone (a mask that is absent or not 1u passes).  Operations check only
 * the masks that select for them. */
bool checkImageOnly(Call& call, const VekImage* img, const char* name);
bool checkMask(Call& call, const VekImage* img, const char* name);

/* An alpha channel, where img has one, is its last channel. */
bool checkAlphaLast(Call& call, const VekImage* img, const char* name);

/* checkImageOnly for a function that reads the header's geometry and no
 * pixel: it leaves out the checks of widthStep against the row's bytes and
 * of imageSize against widthStep x height x planes, so that a header whose
 * width and height were changed after its data was laid out still passes. */
bool checkHeader(Call& call, const VekImage* img, const char* name);

/* The refusals the resampling functions share: the two images of equal
 * depth, one of 1u, 8u, 16u and 32f, and of equal data order where either
 * has more than one channel. */
bool checkResamplePair(Call& call, const VekImage* src, const VekImage* dst);

struct Rect {
    int x, y;      /* first column and row, in image coordinates */
    int w, h;      /* size; 0 when the region lies outside the image */
};

/* True when dst's pixels are src's own (overlapping buffers, or tiles of
 * one store): a call of src into dst would read what it has written. */
bool sharesPixels(const VekImage* src, const VekImage* dst);

/* A copy of image (pixels, ROI, mask) laid out afresh, as vekCloneImage
 * makes it, whose refusal is raised on the caller's call: a call that
 * works on a copy raises once for it. */
VekImage* cloneImage(Call& call, const VekImage* image);

/* A copy of the rectangle r of image (inside it), every channel, laid out
 * afresh as an image of r's size, without ROI or mask: for an in-place
 * call, the part of its source it reads, had before it writes (a tile
 * that cannot be read refuses on the caller's call, nothing written). */
VekImage* cloneRect(Call& call, const VekImage* image, Rect r);

/* For a call that reads windows of src and writes over src's own pixels:
 * a copy of what it reads, taken before it writes.  The windows of the
 * w x h positions from src's region origin reach `left` columns before each
 * position and `right` after it, `top` rows above and `bottom` below; the
 * copy holds that reach cut to the image, and on an axis where the reach
 * passes the image, the whole axis, so that positions past the image fold
 * by the border modes (or read zeros) as over src.  src's region lies in
 * the copy at its own offset, w x h, with src's channel of interest and
 * mask (the ROI is *roi, the mask src's own: give the copy back through
 * releaseReach).  NULL after raising why: a tile that cannot be read
 * refuses the call before anything is written. */
VekImage* cloneReach(Call& call, const VekImage* src, int w, int h, int64_t left, int64_t top,
                     int64_t right, int64_t bottom, VekROI* roi);
void releaseReach(VekImage* copy);

/* cloneReach for a call whose nCols x nRows windows, anchored at
 * (anchorX, anchorY), run over the common extent of src's and dst's
 * clipped regions.  NULL, nothing raised, where that extent is empty (the
 * call has nothing to do). */
VekImage* cloneWindowReach(Call& call, const VekImage* src, const VekImage* dst, int nCols,
                           int nRows, int anchorX, int anchorY, VekROI* roi);

class Walk;

/* The walk's source elements (operand 0) into its destination (operand 1)
 * as they are stored: 32f by bit pattern, 1u as runs of bits, whole rows
 * of a piece at a time. */
void copyStored(Walk& walk, int depth);

/* The image's ROI clipped to the image, or the whole image. */
Rect regionOf(const VekImage* img);

/* Channels an element-wise operation walks, 0-based: the channel of
 * interest alone, or every channel but the alpha channel. */
std::vector<int> walkedChannels(const VekImage* img);

/* The number of walkedChannels: 1 with a COI, else nChannels less the
 * alpha channel.  Two images are channel-compatible when these agree. */
int effectiveChannels(const VekImage* img);

} // namespace vk

#endif
