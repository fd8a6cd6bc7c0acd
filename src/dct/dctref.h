/*
 * dctref.h - the reference discrete cosine transform: plain double cosine
 * sums with the orthonormal scaling, on row-major float arrays of rows x
 * cols (element [x][y] at x * cols + y; x counts rows, the image height).
 * The caller allocates every array; nothing here allocates.
 */
#ifndef DCTREF_H
#define DCTREF_H

/* dst = the orthonormal forward transform of src; src unchanged. */
void dct_ref_frw_2d(float* src, float* dst, int rows, int cols);
/* Scales src IN PLACE (dct_ref_scale_2d), then dst = the inverse sum of the
   scaled src: the caller's coefficients are lost. */
void dct_ref_inv_2d(float* src, float* dst, int rows, int cols);
/* The unscaled sums. */
void dct_ref_frw_2d_sum(float* src, float* dst, int rows, int cols);
void dct_ref_inv_2d_sum(float* src, float* dst, int rows, int cols);
/* The orthonormal scaling in place. */
void dct_ref_scale_2d(float* a, int rows, int cols);

/* The one-dimensional sums and scaling. The scaling divides element 0 by
   sqrt(n) and the others by sqrt(n / 2) in integer division, so at odd n
   they are not the orthonormal factor sqrt(2 / n). */
void dct_ref_frw_1d(float* src, float* dst, int n);
void dct_ref_inv_1d(float* src, float* dst, int n);
void dct_ref_scale_1d(float* a, int n);
/* dct_ref_frw_1d, then dct_ref_scale_1d on dst. */
void dct_ref_frw_1d_scaled(float* src, float* dst, int n);
/* dct_ref_scale_1d on src in place, then dct_ref_inv_1d. */
void dct_ref_inv_1d_scaled(float* src, float* dst, int n);

#endif
