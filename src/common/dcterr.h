/*
 * dcterr.h - error statistics of the DCT accuracy tests: the peak, the
 * per-position and overall sums of squared and plain differences between a
 * float reference transform and the library's 16-bit result.
 */
#ifndef DCTERR_H
#define DCTERR_H

/* 131 doubles in this order; clear before use. */
typedef struct {
    double peak;          /* the difference with the largest square seen */
    double sqAt[64];      /* per-position sums of squared differences */
    double sq;            /* sum of squared differences, or its mean */
    double sumAt[64];     /* per-position sums of differences */
    double sum;           /* sum of differences, or its mean */
} dctErrorStats;

void dctErrClear(dctErrorStats* stats);

/* Adds the n differences val[i] - ref[i]. The peak takes a difference whose
   square is larger than the peak's (an equal square keeps the earlier one;
   a NaN becomes the peak and stays). The per-position sums take the first
   min(n, 64) values and are then each divided by that count. */
void dctErrAccumulate(dctErrorStats* stats, const short* ref, const float* val, int n);

float dctErrPeak(const dctErrorStats* stats);
/* The sum of squared differences divided by a x b, stored back in sq; a
   second call divides again. */
float dctErrMeanSquare(dctErrorStats* stats, int a, int b);
/* The sum of differences divided by a x b, stored back in sum. */
float dctErrMean(dctErrorStats* stats, int a, int b);

#endif
