/*
 * dcterr.cpp - error statistics of the DCT accuracy tests.
 */
#include "dcterr.h"

#include <math.h>
#include <string.h>

static_assert(sizeof(dctErrorStats) == 131 * sizeof(double),
              "the statistics are 131 doubles in a row");

void dctErrClear(dctErrorStats* stats)
{
    // All-zero bytes read as 0.0 in each double, so the peak starts at 0 and the first non-zero
    // difference replaces it.
    memset(stats, 0, sizeof *stats);
}

void dctErrAccumulate(dctErrorStats* stats, const short* ref, const float* val, int n)
{
    int k = n < 64 ? n : 64;
    for (int i = 0; i < n; ++i) {
        double d = (double)val[i] - ref[i];
        double d2 = d * d;
        // Comparing squares lets the peak keep its sign: differences 2, -3, 3 leave -3.
        if (isnan(d) || d2 > stats->peak * stats->peak) stats->peak = d;
        stats->sq += d2;
        stats->sum += d;
        if (i < k) {
            stats->sqAt[i] += d2;
            stats->sumAt[i] += d;
        }
    }
    // With n of 0 or less this loop does not run, so k is never a zero divisor.
    for (int i = 0; i < k; ++i) {
        stats->sqAt[i] /= k;
        stats->sumAt[i] /= k;
    }
}

float dctErrPeak(const dctErrorStats* stats)
{
    return (float)stats->peak;
}

float dctErrMeanSquare(dctErrorStats* stats, int a, int b)
{
    // The cast makes the product a double, so large a and b cannot overflow int.
    stats->sq /= (double)a * b;
    return (float)stats->sq;
}

float dctErrMean(dctErrorStats* stats, int a, int b)
{
    stats->sum /= (double)a * b;
    return (float)stats->sum;
}
