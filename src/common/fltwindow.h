/*
 * fltwindow.h - the windows libvek's neighbourhood filters take: the most
 * cells of any window or kernel, and the budgets of the box blur's column
 * sums and of the rank filters' buffers, as sides a reader can bound a
 * typed window by.
 */
#ifndef FLTWINDOW_H
#define FLTWINDOW_H

#include <stdint.h>

/* The most cells of a neighbourhood or a kernel that libvek takes, and the
   words that say so in a refusal at the question. */
#define FLT_MAX_WINDOW (2147483647 / 16)
#define FLT_MAX_WINDOW_RULE "libvek takes windows of at most INT_MAX / 16 = 134217727 cells"

/* For the filter of that name (vekBlur, vekMedianFilter,
   vekColorMedianFilter, vekMaxFilter, vekMinFilter; any other name is
   bounded by FLT_MAX_WINDOW alone), whatever the depth (up to 32 bits) and
   the channels (up to four) of its images: the most rows of a window, and
   the most columns of a window of nRows rows (1 or more; 0: none). */
int fltWindowMostRows(const char* function);
int64_t fltWindowMostCols(const char* function, int64_t nRows);

#endif
