/*
 * palette.h - colour tables that a DIB of 8 bits or fewer gets from the
 * image written into it.
 */
#ifndef VEK_SRC_PALETTE_H
#define VEK_SRC_PALETTE_H

#include <cstdint>

#include "vek.h"
#include "core/error.h"

namespace vk {

/* Builds the median-cut table of at most 1 << bits entries for the whole
 * image (its ROI is not used) into table, as 4-byte entries blue, green,
 * red, 0, and returns the number written, or -1 after raising an error.
 * The image is 1u (black and white), one channel of 8u or 16u (grey), or
 * three or four channels of 8u or 16u (colour; a fourth channel does not
 * count); 16u counts by its high byte.  redFirst names where red is:
 * channel 0, or else channel 2. */
int medianCutTable(Call& call, const VekImage* image, bool redFirst, int bits,
                   uint8_t* table);

/* The popularity table: the bins of the median cut, all of them when they
 * fit, else the 1 << bits bins that hold the most pixels (the lower bin
 * first among equal counts), in increasing bin order; each entry is its
 * bin's colour.  Returns the number written, or -1 after raising an error. */
int popularityTable(Call& call, const VekImage* image, bool redFirst, int bits,
                    uint8_t* table);

} // namespace vk

#endif
