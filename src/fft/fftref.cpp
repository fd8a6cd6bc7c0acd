/*
 * fftref.cpp - the reference DFT of the FFT tests, written for clarity:
 * every line is an O(n^2) direct sum accumulated in double, twiddle
 * indices advancing by addition with one conditional subtraction.
 */
#include "fftref.h"

#include "tst.h"

#include <math.h>

// Size of the 2-D image, shared by the column helpers and both 2-D transforms, so it must be set
// before they are called. Rows are packed: the width is also the stride in floats.
int fftRefWidth = 1;
int fftRefHeight = 1;

// Fills 2 * n floats with cosine and negated sine pairs. The negated sine gives the forward
// kernel; the transforms conjugate it for the inverse. For n = 4, entry 1 is about (0, -1).
void fft_ref_twiddles(float* table, int n)
{
    double step = 2.0 * 3.14159265358979323846 / n;
    for (int k = 0; k < n; ++k) {
        double angle = k * step;
        table[2 * k] = (float)cos(angle);
        table[2 * k + 1] = (float)-sin(angle);
    }
}

// Writes the half spectrum packed into n floats: n = 4 gives R0, R1, I1, R2 and n = 5 gives R0,
// R1, I1, R2, I2. The input is read again after output is written, so the two must not overlap.
void fft_ref_real_1d(const float* in, float* out, int n, int direction, const float* twiddles)
{
    double sum = 0;
    for (int j = 0; j < n; ++j) sum += in[j];
    out[0] = (float)sum;
    int last;
    if (n % 2 == 0) {
        // For even n the bin at n / 2 is purely real, its factors being +1 and -1 in turn, so it
        // takes one slot at the end.
        double alt = 0;
        for (int j = 0; j < n; j += 2) alt += (double)in[j] - in[j + 1];
        out[n - 1] = (float)alt;
        last = n / 2 - 1;
    } else {
        last = (n - 1) / 2;
    }
    for (int k = 1; k <= last; ++k) {
        double re = 0, im = 0;
        int t = 0;
        for (int j = 0; j < n; ++j) {
            re += (double)in[j] * twiddles[2 * t];
            im += (double)in[j] * twiddles[2 * t + 1];
            t += k;
            // t is j * k mod n. Both t and k are below n, so their sum is below 2 * n and one
            // subtraction is enough.
            if (t >= n) t -= n;
        }
        out[2 * k - 1] = (float)re;
        out[2 * k] = (float)(direction > 0 ? im : -im);
    }
}

void fft_ref_complex_1d(const float* in, float* out, int n, int direction,
                        const float* twiddles)
{
    for (int m = 0; m < n; ++m) {
        double re = 0, im = 0;
        int t = 0;
        for (int j = 0; j < n; ++j) {
            double a = in[2 * j], b = in[2 * j + 1];
            double c = twiddles[2 * t], s = twiddles[2 * t + 1];
            // A positive direction multiplies by the table entry, any other by its conjugate. No
            // scaling happens here.
            if (direction > 0) {
                re += a * c - b * s;
                im += a * s + b * c;
            } else {
                re += a * c + b * s;
                im += b * c - a * s;
            }
            t += m;
            if (t >= n) t -= n;
        }
        out[2 * m] = (float)re;
        out[2 * m + 1] = (float)im;
    }
}

void fft_ref_ccs_real_1d(const float* in, float* out, int n, int direction,
                         const float* twiddles)
{
    int last = n % 2 == 0 ? n / 2 - 1 : (n - 1) / 2;
    for (int j = 0; j < n; ++j) {
        double start = in[0];
        // Bins 0 and n / 2 have no mirrored partner, so they stay outside the doubled sum; the
        // latter changes sign with each sample.
        if (n % 2 == 0) start += (j % 2 == 0) ? (double)in[n - 1] : -(double)in[n - 1];
        double sum = 0;
        int t = j % n;
        for (int k = 1; k <= last; ++k) {
            double re = in[2 * k - 1], im = in[2 * k];
            double c = twiddles[2 * t], s = twiddles[2 * t + 1];
            sum += direction > 0 ? re * c - im * s : re * c + im * s;
            t += j;
            if (t >= n) t -= n;
        }
        // Each bin k stands for itself and its conjugate at n - k. Their imaginary parts cancel
        // and the real parts add, hence the factor 2.
        out[j] = (float)(2 * sum + start);
    }
}

void fft_ref_get_column(const float* array, float* column, int c)
{
    for (int r = 0; r < fftRefHeight; ++r) column[r] = array[r * fftRefWidth + c];
}

void fft_ref_put_column(float* array, const float* column, int c)
{
    for (int r = 0; r < fftRefHeight; ++r) array[r * fftRefWidth + c] = column[r];
}

void fft_ref_get_columns(const float* array, float* pairs, int c)
{
    for (int r = 0; r < fftRefHeight; ++r) {
        pairs[2 * r] = array[r * fftRefWidth + c];
        pairs[2 * r + 1] = array[r * fftRefWidth + c + 1];
    }
}

void fft_ref_put_columns(float* array, const float* pairs, int c)
{
    for (int r = 0; r < fftRefHeight; ++r) {
        array[r * fftRefWidth + c] = pairs[2 * r];
        array[r * fftRefWidth + c + 1] = pairs[2 * r + 1];
    }
}

/* The work buffer of one 2-D call, in its fixed order. */
typedef struct {
    float* block;
    float* twH;
    float* twW;
    float* realIn;
    float* realOut;
    float* cxIn;
    float* cxOut;
} FftRefWork;

static int fftRefTake(FftRefWork* w)
{
    int W = fftRefWidth, H = fftRefHeight;
    // 2 * W + 8 * H is 2 * H and 2 * W for the twiddles, H each for the real columns and 2 * H
    // each for the complex ones. One tstFree of block releases them all.
    w->block = tstsbAllocate(2 * W + 8 * H);
    if (!w->block) return 0;
    w->twH = w->block;
    w->twW = w->twH + 2 * H;
    w->realIn = w->twW + 2 * W;
    w->realOut = w->realIn + H;
    w->cxIn = w->realOut + H;
    w->cxOut = w->cxIn + 2 * H;
    fft_ref_twiddles(w->twH, H);
    fft_ref_twiddles(w->twW, W);
    return 1;
}

static void fftRefScale(float* out, int direction)
{
    // Only direction 0 divides by width * height; a negative direction is the inverse left
    // unscaled.
    if (direction != 0) return;
    int n = fftRefWidth * fftRefHeight;
    for (int i = 0; i < n; ++i) out[i] = (float)(out[i] / (double)n);
}

int fft_ref_real_2d(const float* in, float* out, int direction)
{
    int W = fftRefWidth, H = fftRefHeight;
    FftRefWork w;
    if (!fftRefTake(&w)) return 0;
    // Rows go first, leaving a packed spectrum in each row of out; the column passes then work in
    // place there. A failed allocation returns 0 with out untouched.
    for (int r = 0; r < H; ++r) fft_ref_real_1d(in + r * W, out + r * W, W, direction, w.twW);
    fft_ref_get_column(out, w.realIn, 0);
    fft_ref_real_1d(w.realIn, w.realOut, H, direction, w.twH);
    fft_ref_put_column(out, w.realOut, 0);
    // Columns c and c + 1 hold real and imaginary parts of one bin, so they are transformed
    // together. Width 5 takes pairs at 1 and 3; width 4 takes the pair at 1, and column 3 is real.
    for (int c = 1; c < W - 1; c += 2) {
        fft_ref_get_columns(out, w.cxIn, c);
        fft_ref_complex_1d(w.cxIn, w.cxOut, H, direction, w.twH);
        fft_ref_put_columns(out, w.cxOut, c);
    }
    if (W % 2 == 0) {
        fft_ref_get_column(out, w.realIn, W - 1);
        fft_ref_real_1d(w.realIn, w.realOut, H, direction, w.twH);
        fft_ref_put_column(out, w.realOut, W - 1);
    }
    tstFree(w.block);
    fftRefScale(out, direction);
    return 1;
}

// Undoes the packing in the reverse order, columns before rows, because each row must be a packed
// half spectrum again before it can become real. The column results overwrite in, so a caller who
// needs the spectrum must keep a copy.
int fft_ref_ccs_real_2d(float* in, float* out, int direction)
{
    int W = fftRefWidth, H = fftRefHeight;
    FftRefWork w;
    if (!fftRefTake(&w)) return 0;
    fft_ref_get_column(in, w.realIn, 0);
    fft_ref_ccs_real_1d(w.realIn, w.realOut, H, direction, w.twH);
    fft_ref_put_column(in, w.realOut, 0);
    for (int c = 1; c < W - 1; c += 2) {
        fft_ref_get_columns(in, w.cxIn, c);
        fft_ref_complex_1d(w.cxIn, w.cxOut, H, direction, w.twH);
        fft_ref_put_columns(in, w.cxOut, c);
    }
    if (W % 2 == 0) {
        fft_ref_get_column(in, w.realIn, W - 1);
        fft_ref_ccs_real_1d(w.realIn, w.realOut, H, direction, w.twH);
        fft_ref_put_column(in, w.realOut, W - 1);
    }
    for (int r = 0; r < H; ++r) fft_ref_ccs_real_1d(in + r * W, out + r * W, W, direction, w.twW);
    tstFree(w.block);
    fftRefScale(out, direction);
    return 1;
}
