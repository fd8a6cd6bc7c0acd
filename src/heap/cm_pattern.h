/*
 * cm_pattern.h - test pictures drawn into an allocated image of any depth
 * and data order, inside its ROI and usually over a background that marks
 * the area outside it.
 *
 * A picture text is a pattern name followed by up to three parameters, each
 * introduced by '_': "check_7_9", "line_v_7_58", "mono_120_60_180". A
 * parameter that is no number stands for its first character in small
 * letters ("band_v"); an absent one is -1. Text that names no pattern draws
 * the zero pattern.
 *
 * Grey levels are given on a 0..255 scale and mapped to the depth by
 * tvekScaleLevels. Pattern values are stored truncated and without
 * saturation (the low bits remain). Only one pattern is drawn at a time:
 * the element functions read the parameters of the pattern being drawn.
 */
#ifndef CM_PATTERN_H
#define CM_PATTERN_H

#include "vek.h"

#define TVEK_PATTERN_COUNT 12
/* tvekFindPattern's answer for a text that names no pattern. */
#define TVEK_PATTERN_ZERO TVEK_PATTERN_COUNT

/* "random", "rnd", "band", "star", "check", "sqr", "line", "grid", "sun",
   "mono", "jaehne", "smooth", tried in this order. */
extern const char* const tvekPatternNames[TVEK_PATTERN_COUNT];

/* An element value below -2147483648 leaves the element unchanged (a 1u
   element becomes 1). */
#define TVEK_SKIP_MARK (-2147483649.0)

/* Value of element (row, column, channel), counted from the region's
   top-left corner. */
typedef double (*TvekPixelFunction)(int row, int column, int channel);

/* Draws the picture (NULL counts as "") into the image. Problems of the
   library's set, copy and conversion calls show in its error status. */
void tvekFillPattern(VekImage* image, const char* picture);
/* The pattern whose name begins the text at *cursor (its index in
   tvekPatternNames), with *cursor moved past the name; TVEK_PATTERN_ZERO
   when none does. */
int tvekFindPattern(const char** cursor);
/* The parameters of the text after the name; -1 for each absent one. */
void tvekPatternParams(const char* rest, int* p1, int* p2, int* p3);

/* Stores fn's value for every element of the region (the ROI cut to the
   image, or the whole image), every channel. 0 for a data order other than
   pixel and plane, or an image without pixel data. */
int tvekApplyPixelFunction(VekImage* image, TvekPixelFunction fn);

/* Levels in place: a first level below 0 becomes 0, a later one the level
   before it; then 1u takes 1 for any level but 0, other depths
   smallest + trunc(L / 255 x (largest - smallest) + 0.5) limited to the
   range (32f counts as 0..1). */
void tvekScaleLevels(int depth, int* levels, int count);
/* Channel k of the region gets level c((k - 1) mod 3 + 1); with a ROI the
   rest of the image gets the inverse levels (random data for 1u). */
void tvekPatternMono(VekImage* image, int c1, int c2, int c3);
/* Whole image: mono 64, 128, 128 for other depths than 1u; for 1u random
   data when bit < 0, else 0 or 1. */
void tvekPatternBackground(VekImage* image, int bit);
/* Puts the image into the data order: a one-channel image is relabelled,
   any other is replaced by a converted copy that shares its ROI and mask.
   1, or 0 (the image unchanged) when the copy cannot be made. */
int tvekConvertOrder(VekImage** image, int order);

/* a + r x (b - a + 0.99) / 32767 for the suite's next random number r; the
   first use in the run seeds the generator with 123. */
double tvekPatternRandomReal(double a, double b);
/* The same, rounded down. */
int tvekPatternRandomInt(double a, double b);

#endif
