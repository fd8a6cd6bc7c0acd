/*
 * decblurkit.h - what the three decimation-with-blur tests (caadext,
 * caadtrsb, caadcoi) share: the chessboard fill, the image layouts they
 * cycle through, setting an image to a value in its own depth, and the
 * bounded read of "&step".
 */
#ifndef DECBLURKIT_H
#define DECBLURKIT_H

#include "vek.h"

/* Cells of 8 x 8 pixels, whole cells only, visited row by row: a cell whose
   row and column add up to an odd number gets the depth's maximum (255,
   65535, the float 65535; 1 for any other depth), in every channel of a
   grey image and otherwise in the channel (cell counter mod channels; 0
   means all) the counter names; an even cell gets 0 in the channel of
   interest last used. What lies outside the whole cells keeps its values.
   Leaves the image's roi field null. */
void fillChessboard(VekImage* image);

/* One channel "GRAY" or two to four "RGBA", alpha channel 0, the depth,
   the data order and the size. */
void dbkSetLayout(VekImage* image, int dataOrder, int nChannels, int depth, int width,
                  int height);

/* vekSetFP for 32F, vekSet otherwise, over the image's ROI as it stands. */
void dbkSet(VekImage* image, double value);

/* The same over the whole image: its ROI is detached for the call and
   attached again. */
void dbkSetWhole(VekImage* image, double value);

/* Allocates the data filled with value (vekAllocateImageFP for 32F); 1
   when the image has data afterwards. */
int dbkAllocate(VekImage* image, double value);

/* The background of the tiles tests: 0xFFFF in the depth (255, 65535, the
   float 65535). */
double dbkBackground(int depth);

/* The depth in bits as the reports print it (8, 16, 32). */
int dbkDepthBits(int depth);

/* Reads "&step" (default "33", 1 to 33), asking again while it is out of
   range; 0 when the operator quit, navigated, or the same unusable value
   kept coming back. */
int dbkReadStep(int* step);

/* The help text of "&tstSilentMode" shared by the three tests. */
extern const char* const kDbkSilentHelp;

/* The report flags: quiet (Y, index 1) or loud (N, index 0). */
int dbkFlags(int silentIndex);

#endif
