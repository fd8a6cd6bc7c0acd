/*
 * cmfrandom.h - the random start and random data of the colour median
 * filter tests, from the suite's generator (r, 0..32767).
 *
 * The module keeps the seed mode (0 none, 1 given seed, 2 seed from the
 * clock), the seed, and the last power of ten drawn with its exponent.
 */
#ifndef CMFRANDOM_H
#define CMFRANDOM_H

#include "vek.h"

#define CMF_SEED_NONE  0
#define CMF_SEED_GIVEN 1
#define CMF_SEED_CLOCK 2

/* Mode 0 stores the mode and seeds nothing (the seed is kept); 1 stores
   the mode and seed and seeds the generator with it; 2 takes the seed from
   the clock (seconds since 1970) and seeds with it; any other mode changes
   nothing. */
void cmfSetSeedMode(int mode, int seed);
/* The stored seed; *mode (when mode is not NULL) the stored mode. */
int cmfGetSeed(int* mode);

/* r x s + a + 0.5 truncated toward zero, s = (b - a) / 32767 as a float;
   for a negative a this rounds toward zero: (-128, 127) gives -127..127. */
int cmfRandomInt(int a, int b);
/* a + r x ((b - a) / 32767) + 0.5, not truncated: a + 0.5 .. b + 0.5. */
double cmfRandomDouble(double a, double b);
/* 10 to the power k = cmfRandomInt (a, b), as repeated products of 10 or
   0.1; k and the result are kept. */
double cmfRandomPow10(int a, int b);
/* The last power of ten drawn (1.0 before the first) and, when exponent
   is not NULL, its exponent. */
double cmfLastPow10(int* exponent);

/* Random pixels over the whole image through vekPutPixel, row by row,
   column by column, channel by channel: 8u cmfRandomInt (0, 255), 8s
   (-128, 127), 16u (0, 65535), 16s (-32768, 32767); 32f a sign draw, then
   cmfRandomDouble (0.1175494351, 1.0) times one power of ten drawn first
   for the whole image with cmfRandomPow10 (-20, 20). Any other depth
   writes "\n\nERROR - Bad parameter srcImage->depth" (console and listing)
   and changes nothing; so does a pixel buffer that cannot be had, with
   "... Not enough memory for temporary array pPixel". */
void cmfFillRandom(VekImage* image);

#endif
