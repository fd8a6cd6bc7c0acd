/*
 * rndvalue.h - typed random values and vectors from the suite's generator
 * (r, 0..32767), plain or within a range. The names with and without Raw
 * or Alias are one function under two names.
 */
#ifndef RNDVALUE_H
#define RNDVALUE_H

/* Seeds the suite's generator. */
void rndSeed(unsigned seed);

/* r - 16383: -16383..16384. */
short rndShort(void);
short rndShortRaw(void);
/* r: 0..32767. */
int rndInt(void);
int rndIntRaw(void);
/* r x 2 / 32767 - 1: -1..1. */
float rndFloat(void);
float rndFloatRaw(void);
double rndDouble(void);
double rndDoubleRaw(void);

/* a + r x ((b - a) / 32767): a..b. */
double rndRangeDouble(double a, double b);
double rndRangeDoubleAlias(double a, double b);
/* The same with the step rounded to a float, in float arithmetic. */
float rndRangeFloat(float a, float b);
float rndRangeFloatRaw(float a, float b);
/* rndRangeDouble (a, b) rounded to the nearest integer, so a..b. */
int rndRangeInt(int a, int b);
int rndRangeIntAlias(int a, int b);
short rndRangeShort(short a, short b);
short rndRangeShortRaw(short a, short b);

/* Fill n elements from the last to the first (element n - 1 takes the
   first draw); n of 0 or less fills nothing. */
void rndVectorShort(short* vector, int n);
void rndVectorInt(int* vector, int n);
void rndVectorFloat(float* vector, int n);
void rndVectorDouble(double* vector, int n);
void rndVectorRangeShort(short* vector, int n, short a, short b);
void rndVectorRangeInt(int* vector, int n, int a, int b);
void rndVectorRangeFloat(float* vector, int n, float a, float b);
void rndVectorRangeDouble(double* vector, int n, double a, double b);

#endif
