/*
 * fftref.h - the suite's reference two-dimensional real DFT into and out of
 * the packed real-complex (CCS) layout, by direct sums.
 *
 * Arrays are floats, row by row: element (r, c) at r * W + c.  W and H are
 * the calling test's working width and height: a test sets fftRefWidth and
 * fftRefHeight before every 2-D or column call.
 *
 * Direction: above 0 forward, kernel e^(-2 pi i nk/N), unscaled; 0 inverse,
 * kernel e^(+2 pi i nk/N), the 2-D result divided by W * H; below 0 the
 * same inverse kernel, unscaled.
 */
#ifndef FFTREF_H
#define FFTREF_H

extern int fftRefWidth;
extern int fftRefHeight;

/* n pairs (cos(2 pi k / n), -sin(2 pi k / n)). */
void fft_ref_twiddles(float* table, int n);
/* A real sequence of n values into its 1-D CCS packing. */
void fft_ref_real_1d(const float* in, float* out, int n, int direction, const float* twiddles);
/* A complex sequence of n (re, im) pairs into its DFT, as pairs. */
void fft_ref_complex_1d(const float* in, float* out, int n, int direction,
                        const float* twiddles);
/* A 1-D CCS packing of length n back to n real values, never scaled. */
void fft_ref_ccs_real_1d(const float* in, float* out, int n, int direction,
                         const float* twiddles);

/* 1, or 0 with out untouched when the work buffer cannot be had.  The
 * forward routine leaves in unchanged; the inverse one transforms in along
 * its columns (keep a copy if the packed spectrum is needed afterwards). */
int fft_ref_real_2d(const float* in, float* out, int direction);
int fft_ref_ccs_real_2d(float* in, float* out, int direction);

/* Column c of an array to and from a buffer of H values; columns c and
 * c + 1 to and from H (re, im) pairs. */
void fft_ref_get_column(const float* array, float* column, int c);
void fft_ref_put_column(float* array, const float* column, int c);
void fft_ref_get_columns(const float* array, float* pairs, int c);
void fft_ref_put_columns(float* array, const float* pairs, int c);

#endif
