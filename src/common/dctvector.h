/*
 * dctvector.h - input vectors for the DCT tests.
 */
#ifndef DCTVECTOR_H
#define DCTVECTOR_H

/* Fills the n x m values of v, and vf with the same values as floats,
   after seeding the suite's generator with the current time: kind 0 all
   255; 1 0 at even and 255 at odd positions; 2 255 at even and 0 at odd
   positions; 3 255 at even and 128 at odd positions; any other kind
   random values from -300 to 300. */
void dctFillTestVector(short* v, float* vf, int n, int m, int kind);

#endif
