/*
 * dctref.cpp - the reference discrete cosine transform, computed straight
 * from its definition: two cosines per term, no table, a double sum per
 * output element.
 */
#include "dctref.h"

#include <math.h>

// Computes cosine transforms by direct summation, accumulating in double and storing floats. The
// sums carry no normalisation; separate scaling steps add it, after the sum going forward and
// before it going back, because the weights belong to coefficients and not to samples. Source and
// destination must not overlap, since every output reads the whole source after earlier outputs
// have been stored.
static const double kPi = 3.141592653589793;
static const double kSqrt2 = 1.4142135623730951;

void dct_ref_frw_2d_sum(float* src, float* dst, int rows, int cols)
{
    for (int u = 0; u < rows; u++) {
        for (int v = 0; v < cols; v++) {
            // The part of the angle that stays fixed for one output; the inner loops multiply it
            // by the odd number 2x + 1 or 2y + 1.
            double a = u * kPi / (2.0 * rows);
            double b = v * kPi / (2.0 * cols);
            double s = 0;
            for (int x = 0; x < rows; x++)
                for (int y = 0; y < cols; y++)
                    s += cos((2 * y + 1) * b) * (cos((2 * x + 1) * a) * (double)src[x * cols + y]);
            dst[u * cols + v] = (float)s;
        }
    }
}

void dct_ref_inv_2d_sum(float* src, float* dst, int rows, int cols)
{
    for (int x = 0; x < rows; x++) {
        for (int y = 0; y < cols; y++) {
            double a = (2 * x + 1) * kPi / (2.0 * rows);
            double b = (2 * y + 1) * kPi / (2.0 * cols);
            double s = 0;
            for (int u = 0; u < rows; u++)
                for (int v = 0; v < cols; v++)
                    s += cos(v * b) * (cos(u * a) * (double)src[u * cols + v]);
            dst[x * cols + y] = (float)s;
        }
    }
}

void dct_ref_scale_2d(float* a, int rows, int cols)
{
    // For 8 x 8, s is 0.125: element 0 is scaled by 0.125, the rest of the first row and column by
    // about 0.177, and all others by 0.25. The cast makes the product a double, so it cannot
    // overflow an int.
    double s = 1.0 / sqrt((double)rows * cols);
    a[0] = (float)(a[0] * s);
    for (int v = 1; v < cols; v++) a[v] = (float)(a[v] * (s * kSqrt2));
    for (int u = 1; u < rows; u++) a[u * cols] = (float)(a[u * cols] * (s * kSqrt2));
    for (int u = 1; u < rows; u++)
        for (int v = 1; v < cols; v++) a[u * cols + v] = (float)(a[u * cols + v] * (2 * s));
}

void dct_ref_frw_2d(float* src, float* dst, int rows, int cols)
{
    dct_ref_frw_2d_sum(src, dst, rows, cols);
    dct_ref_scale_2d(dst, rows, cols);
}

void dct_ref_inv_2d(float* src, float* dst, int rows, int cols)
{
    dct_ref_scale_2d(src, rows, cols);
    dct_ref_inv_2d_sum(src, dst, rows, cols);
}

void dct_ref_frw_1d(float* src, float* dst, int n)
{
    for (int i = 0; i < n; i++) {
        double a = i * kPi / (2.0 * n);
        double s = 0;
        for (int j = 0; j < n; j++) s += (double)src[j] * cos((2 * j + 1) * a);
        dst[i] = (float)s;
    }
}

void dct_ref_inv_1d(float* src, float* dst, int n)
{
    for (int i = 0; i < n; i++) {
        double a = (2 * i + 1) * kPi / (2.0 * n);
        double s = 0;
        for (int j = 0; j < n; j++) s += (double)src[j] * cos(j * a);
        dst[i] = (float)s;
    }
}

void dct_ref_scale_1d(float* a, int n)
{
    a[0] = (float)(a[0] / sqrt((double)n));
    // At n = 1 the divisor is 0 and f is infinite, but the loop below then has nothing to scale.
    double f = 1.0 / sqrt((double)(n / 2));
    for (int i = 1; i < n; i++) a[i] = (float)(a[i] * f);
}

void dct_ref_frw_1d_scaled(float* src, float* dst, int n)
{
    dct_ref_frw_1d(src, dst, n);
    dct_ref_scale_1d(dst, n);
}

void dct_ref_inv_1d_scaled(float* src, float* dst, int n)
{
    dct_ref_scale_1d(src, n);
    dct_ref_inv_1d(src, dst, n);
}
