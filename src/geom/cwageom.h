/*
 * cwageom.h - the interpolation formulas of the warp-geometry tests, each
 * in a floating-point form and in an integer fixed-point form.
 *
 * Samples are ints (0..255 in the tests). A 2 x 2 neighbourhood is p00 top
 * left, p01 top right, p10 bottom left, p11 bottom right; a 4 x 4 one is
 * sixteen samples in row order, the cubic's nodes at -1, 0, 1, 2 relative
 * to the second sample of a row or column, so a fraction of 0 gives the
 * second sample and 1 the third. Bilinear fractions lie in [0, 1]; cubic
 * ones in [-1, 2].
 *
 * The fixed forms: samples with 6 fraction bits (x 64), fractions with 16
 * (x 65536, truncated), cubic weights with 14 (x 16384, quantised to 1/512
 * of the fraction); 32-bit products and sums, arithmetic right shifts.
 */
#ifndef CWAGEOM_H
#define CWAGEOM_H

double bilinearFloat(int p00, int p01, int p10, int p11, double fx, double fy);
double bilinearFixed(int p00, int p01, int p10, int p11, double fx, double fy);
double linearFloat(int p0, int p1, double t);
double linearFixed(int p0, int p1, double t);
double bicubicFloat(const int p[16], double fx, double fy);
double bicubicFixed(const int p[16], double fx, double fy);
/* The four values (integers held in doubles) weighted by the fixed cubic
   weights of t quantised to 1/steps: the sum with 6 fraction bits for 8-bit
   samples (shifted right by 8), and the sum unshifted. */
int cubicRowFixed(double s0, double s1, double s2, double s3, double t, int steps);
int cubicColumnFixed(double s0, double s1, double s2, double s3, double t, int steps);
double cubicFloat(int s0, int s1, int s2, int s3, double t);
/* Coefficients with 4 fraction bits, Horner steps with the 16-bit t. */
double cubicFixed(int s0, int s1, int s2, int s3, double t);

#endif
