/*
 * dctieee.cpp - the IEEE 1180 inverse DCT harness.
 */
#include "dctieee.h"
#include "tst.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Measures how far the library's 8x8 inverse DCT strays from a double-precision one. ieee_run
// draws random blocks, takes them through ieee_frw_dct, then feeds the same clamped coefficients
// to ieee_inv_dct and ieee_lib_idct. The differences gather per position in the peakAt, sqAt and
// sumAt arrays, which the report then turns into peak, mean square and mean errors. ieee_init has
// to run before either double-precision transform, because the cosine table they share starts as
// zeros; it does not reset the random state, so a second run continues the sequence.
static uint32_t ieeeState = 1;
static double ieeeCos[8][8];   /* [x][u] */
static int peakAt[64];
static int sqAt[64];
static int sumAt[64];

int ieee_random(int a, int b)
{
    ieeeState = ieeeState * 1103515245u + 12345u;
    // The mask clears the top and the lowest bit, so i is at most 2147483646 and r stays below 1.
    // That keeps j from reaching a + b + 1.
    int32_t i = (int32_t)(ieeeState & 0x7ffffffeu);
    double r = i / 2147483647.0;
    // From state 1 with a = 256 and b = 255, r is about 0.5139, so r * 512 = 263.1, j = 263 and
    // the result is 7.
    int j = (int)(r * (a + b + 1));
    return j - a;
}

void ieee_init(void)
{
    const double pi = 3.141592653589793;
    for (int x = 0; x < 8; x++)
        for (int u = 0; u < 8; u++) {
            double c = cos((2 * x + 1) * u * pi / 16);
            // The factors, 0.5 and 0.5 / sqrt(2) for u = 0, make the table orthonormal, so the
            // forward and inverse transforms can share it without further scaling.
            ieeeCos[x][u] = 0.5 * (u == 0 ? c / sqrt(2.0) : c);
        }
    memset(peakAt, 0, sizeof peakAt);
    memset(sqAt, 0, sizeof sqAt);
    memset(sumAt, 0, sizeof sumAt);
}

static short roundHalfAway(double r)
{
    // trunc drops the fraction toward zero, so each sign needs its own half: 2.5 becomes 3 and
    // -2.5 becomes -3.
    return (short)(r >= 0 ? trunc(r + 0.5) : -trunc(0.5 - r));
}

void ieee_frw_dct(short block[64])
{
    // Each coefficient depends on all 64 samples, so results wait in out until the last one is
    // computed; writing into block earlier would corrupt the later sums.
    double out[64];
    for (int u = 0; u < 8; u++)
        for (int v = 0; v < 8; v++) {
            double s = 0;
            for (int x = 0; x < 8; x++) {
                double t = 0;
                for (int y = 0; y < 8; y++) t += block[x * 8 + y] * ieeeCos[y][v];
                s += ieeeCos[x][u] * t;
            }
            out[u * 8 + v] = s;
        }
    for (int i = 0; i < 64; i++) block[i] = roundHalfAway(out[i]);
}

void ieee_inv_dct(short block[64])
{
    double out[64];
    for (int x = 0; x < 8; x++)
        for (int y = 0; y < 8; y++) {
            double s = 0;
            for (int u = 0; u < 8; u++) {
                double t = 0;
                for (int v = 0; v < 8; v++) t += block[u * 8 + v] * ieeeCos[y][v];
                s += ieeeCos[x][u] * t;
            }
            out[x * 8 + y] = s;
        }
    for (int i = 0; i < 64; i++) block[i] = roundHalfAway(out[i]);
}

void ieee_lib_idct(short block[64])
{
    VekImage* src = vekCreateImageHeader(1, 0, VEK_DEPTH_16S, "G", "G", VEK_DATA_ORDER_PLANE,
                                         VEK_ORIGIN_BL, 4, 8, 8, NULL, NULL, NULL, NULL);
    VekImage* dst = vekCreateImageHeader(1, 0, VEK_DEPTH_16S, "G", "G", VEK_DATA_ORDER_PLANE,
                                         VEK_ORIGIN_BL, 4, 8, 8, NULL, NULL, NULL, NULL);
    if (src) vekAllocateImage(src, 0, 0);
    if (dst) vekAllocateImage(dst, 0, 0);
    /* Without images the block comes back as all zeros, which the report
       shows as errors. */
    if (!src || !dst || !src->imageData || !dst->imageData) {
        memset(block, 0, 64 * sizeof(short));
    } else {
        /* 8 samples of 16 bits fill a row of 16 bytes exactly, so the 64
           samples lie one after another. */
        memcpy(src->imageData, block, 64 * sizeof(short));
        vekDCT2D(src, dst, VEK_DCT_Inverse);
        memcpy(block, dst->imageData, 64 * sizeof(short));
    }
    if (src) vekDeallocate(src, 3);
    if (dst) vekDeallocate(dst, 3);
}

const char* ieee_verdict(double value, double limit)
{
    // A value equal to the limit still meets it: a worst peak of 1 passes against limit 1.
    return fabs(value) > limit ? "FAILS" : "meets";
}

static short clampShort(int v, int lo, int hi)
{
    return (short)(v < lo ? lo : v > hi ? hi : v);
}

static void writeTable(const char* title, const double* values)
{
    tstWrite(0x8c00, "%s", title);
    for (int i = 0; i < 64; i++) {
        tstWrite(0x8c00, " %8.4f", values[i]);
        if (i % 8 == 7) tstWrite(0x8c00, "\n");
    }
}

int ieee_run(int argc, char** argv)
{
    (void)argc;
    long L = atoi(argv[1]);
    long H = atoi(argv[2]);
    long sign = atoi(argv[3]);
    long iterations = atol(argv[4]);
    ieee_init();

    short block[64], coef[64], ref[64], test[64];
    for (long it = 0; it < iterations; it++) {
        // L arrives negative, so -L is the positive a that ieee_random expects. With L = -256, H =
        // 255 and sign = -1, the samples run from -255 to 256.
        for (int i = 0; i < 64; i++) block[i] = (short)(ieee_random((int)-L, (int)H) * sign);
        memcpy(coef, block, sizeof coef);
        ieee_frw_dct(coef);
        for (int i = 0; i < 64; i++) coef[i] = clampShort(coef[i], -2048, 2047);
        memcpy(ref, coef, sizeof ref);
        ieee_inv_dct(ref);
        // Both outputs get the same clamp before they are compared, so overshoot beyond -256 ..
        // 255 on both sides counts as no error.
        for (int i = 0; i < 64; i++) ref[i] = clampShort(ref[i], -256, 255);
        memcpy(test, coef, sizeof test);
        ieee_lib_idct(test);
        for (int i = 0; i < 64; i++) test[i] = clampShort(test[i], -256, 255);
        for (int i = 0; i < 64; i++) {
            // Positive when the library's value is above the reference; sumAt keeps this sign,
            // while sqAt and peakAt lose it.
            int e = test[i] - ref[i];
            sumAt[i] += e;
            sqAt[i] += e * e;
            if (abs(e) > peakAt[i]) peakAt[i] = abs(e);
        }
    }

    tstWrite(0x8c00, "IEEE test conditions: -L = %ld, +H = %ld, sign = %ld, #iters = %ld\n", L, H,
             sign, iterations);

    int worstPeak = 0;
    tstWrite(0x8c00, "Peak absolute values of errors:\n");
    for (int i = 0; i < 64; i++) {
        tstWrite(0x8c00, "%4d", peakAt[i]);
        if (i % 8 == 7) tstWrite(0x8c00, "\n");
        if (peakAt[i] > worstPeak) worstPeak = peakAt[i];
    }
    tstWrite(0x8c00, "Worst peak error = %d  (%s spec limit 1)\n\n", worstPeak,
             ieee_verdict(worstPeak, 1));

    double values[64], worst = 0;
    int64_t total = 0;
    for (int i = 0; i < 64; i++) {
        // An error of 1 in 300 of 10000 blocks gives 0.03 at that position, within the 0.06 limit.
        values[i] = (double)sqAt[i] / iterations;
        if (values[i] > worst) worst = values[i];
        total += sqAt[i];
    }
    writeTable("Mean square errors:\n", values);
    double overall = (double)total / ((double)iterations * 64);
    tstWrite(0x8c00, "Worst pmse = %.6f  (%s spec limit 0.06)\n", worst, ieee_verdict(worst, 0.06));
    tstWrite(0x8c00, "Overall mse = %.6f  (%s spec limit 0.02)\n\n", overall,
             ieee_verdict(overall, 0.02));

    worst = 0;
    total = 0;
    for (int i = 0; i < 64; i++) {
        // Errors of opposite sign cancel here, so this shows bias rather than size; worst
        // therefore compares absolute values.
        values[i] = (double)sumAt[i] / iterations;
        if (fabs(values[i]) > worst) worst = fabs(values[i]);
        total += sumAt[i];
    }
    writeTable("Mean errors:\n", values);
    overall = (double)total / ((double)iterations * 64);
    tstWrite(0x8c00, "Worst mean error = %.6f  (%s spec limit 0.015)\n", worst,
             ieee_verdict(worst, 0.015));
    tstWrite(0x8c00, "Overall mean error = %.6f  (%s spec limit 0.0015)\n\n", overall,
             ieee_verdict(overall, 0.0015));

    // A zero block is checked apart from the random runs and adds nothing to the accumulators: any
    // nonzero output is reported with its position.
    memset(block, 0, sizeof block);
    ieee_lib_idct(block);
    int bad = 0;
    for (int i = 0; i < 64; i++)
        if (block[i] != 0) {
            tstWrite(0x8c00, "Position %d of IDCT(0) = %d (FAILS)\n", i, block[i]);
            bad++;
        }
    tstWrite(0x8c00, "%d elements of IDCT(0) were not zero\n\n\n", bad);
    return 0;
}
