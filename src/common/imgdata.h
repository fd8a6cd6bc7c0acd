/*
 * imgdata.h - input data for the conversion, filter cross-check and
 * morphology tests: a seed that changes once a day, random noise over a
 * whole image and a raw copy of image data.
 */
#ifndef IMGDATA_H
#define IMGDATA_H

#include "vek.h"

/* The day of the year of the current local time, 0 for January 1st (0 to
   365); callers seed the suite's generator with it. */
int randomSeedOfDay(void);

/* Noise over the whole image, whatever its ROI: one draw r = rand / 32767
   per value, rows one widthStep apart, in memory order (in plane order
   plane after plane). 1u: 1 when r >= 0.5; 8u r x 255; 8s r x 255 - 128;
   16u r x 65535; 16s r x 65535 - 32768; 32s r x 20000000 - 10000000, each
   truncated toward zero; 32f r x 65535 - 32768. */
void fillImageNoise(VekImage* image);

/* Copies src's imageSize bytes of data into dst's, or dst's imageSize when
   that is smaller; nothing when either image or its data is absent. The
   callers pass images made alike. */
void copyImageBuffer(VekImage* dst, const VekImage* src);

#endif
