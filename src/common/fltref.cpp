/*
 * fltref.cpp - reference convolution, scaled filter and test fill by depth.
 *
 * One template carries each algorithm; a small record per depth says how a
 * value is read, multiplied, stored and filled.
 */
#include "fltref.h"
#include "fltarea.h"
#include "fltpixel.h"
#include "tstrand.h"

#include <math.h>

namespace {

/* Integer families: exact products, sums truncated and shifted. */
template <typename T, T (*Border)(const VekImage*, int, int, int),
          T* (*Addr)(const VekImage*, int, int, int), T (*Saturate)(double)>
struct IntFamily {
    static const bool shifts = true;
    static double product(const VekImage* src, int row, int col, int c, int k)
    {
        // Widened before multiplying: a 32-bit value times an int fits in 64 bits but not always
        // in an int, as 2147483647 x 2 shows.
        return (double)((long long)Border(src, row, col, c) * k);
    }
    // The unnamed last argument is the level Family1U needs; it is taken here so one call in the
    // templates suits every family.
    static void store(VekImage* dst, int row, int col, int c, double v, double)
    {
        *Addr(dst, row, col, c) = Saturate(v);
    }
    // A fixed pattern without any draw: row 0 holds 0 1 2 3 0 and so on, row 1 starts at 1.
    static void fill(VekImage* image, int row, int col, int c)
    {
        *Addr(image, row, col, c) = (T)((row + col) & 3);
    }
};

typedef IntFamily<uint8_t, fltGetPixelBorder8U, fltPixelAddr8U, fltSaturate8U> Family8U;
typedef IntFamily<int8_t, fltGetPixelBorder8S, fltPixelAddr8S, fltSaturate8S> Family8S;
typedef IntFamily<uint16_t, fltGetPixelBorder16U, fltPixelAddr16U, fltSaturate16U> Family16U;
typedef IntFamily<int16_t, fltGetPixelBorder16S, fltPixelAddr16S, fltSaturate16S> Family16S;
typedef IntFamily<int32_t, fltGetPixelBorder32S, fltPixelAddr32S, fltSaturate32S> Family32S;

// Changes one bit and keeps the other seven of its byte.
void setBit(VekImage* image, int row, int col, int c, bool on)
{
    unsigned bit = fltPixelAddr1U(image, row, col, c);
    unsigned char* byte = (unsigned char*)image->imageData + bit / 8;
    unsigned char m = (unsigned char)(0x80 >> (bit % 8));
    *byte = (unsigned char)(on ? (*byte | m) : (*byte & ~m));
}

struct Family1U {
    static const bool shifts = true;
    static double product(const VekImage* src, int row, int col, int c, int k)
    {
        return (double)((long long)fltGetPixelBorder1U(src, row, col, c) * k);
    }
    /* level: 1 for the convolution, 0.5 for the scaled filter. */
    static void store(VekImage* dst, int row, int col, int c, double v, double level)
    {
        setBit(dst, row, col, c, v >= level);
    }
    static void fill(VekImage* image, int row, int col, int c)
    {
        // Bit 7 of the draw decides: 200 sets the pixel, 100 leaves it as it was. Nothing is
        // cleared here, so the earlier contents count.
        if ((tstRand() % 256) & 0x80) setBit(image, row, col, c, true);
    }
};

struct Family32F {
    static const bool shifts = false;
    // There are two overloads because the scaled filter passes int kernel values and the
    // convolution float ones; the product is of type float and is summed as a double.
    static double product(const VekImage* src, int row, int col, int c, int k)
    {
        return (double)(fltGetPixelBorder32F(src, row, col, c) * k);
    }
    static double product(const VekImage* src, int row, int col, int c, float k)
    {
        return (double)(fltGetPixelBorder32F(src, row, col, c) * k);
    }
    static void store(VekImage* dst, int row, int col, int c, double v, double)
    {
        *fltPixelAddr32F(dst, row, col, c) = (float)v;
    }
    static void fill(VekImage* image, int row, int col, int c)
    {
        *fltPixelAddr32F(image, row, col, c) = (float)(tstRand() / 32767.0);
    }
};

long long shiftRight(long long v, int n)
{
    // A negative count or one of 64 and more is undefined for >>, so those are answered first;
    // from 63 on only the sign is left. The shift rounds down: -5 by 1 gives -3, 5 by 1 gives 2.
    if (n <= 0) return v;
    if (n >= 63) return v < 0 ? -1 : 0;
    return v >> n;
}

/* The convolution's window of one kernel at (row, col). */
template <class F, class K>
double convolveSum(const VekImage* src, const K* kernel, int row, int col, int c)
{
    // The kernel is laid on the source unmirrored, its anchor on (row, col): with a 3 x 3 kernel
    // anchored at (1, 1), values[0] meets row - 1, col - 1. The window may leave the image, which
    // is why product reads through the border modes.
    double sum = 0;
    for (int i = 0; i < kernel->nRows; ++i)
        for (int j = 0; j < kernel->nCols; ++j)
            sum += F::product(src, row + i - kernel->anchorY, col + j - kernel->anchorX, c,
                              kernel->values[i * kernel->nCols + j]);
    return sum;
}

double shifted(double sum, const VekConvKernel* kernel)
{
    return (double)shiftRight((long long)sum, kernel->nShiftR);
}

// convolveRef's plain if compiles the call even for the float family, so this overload must exist.
double shifted(double sum, const VekConvKernelFP*)
{
    return sum;
}

double combine(int method, int nKernels, double s1, double s2)
{
    // With one kernel s2 is 0, so the first three methods give s1, its square and its absolute
    // value. Maximum and minimum test nKernels because that 0 would otherwise win, as over s1 = -4
    // in the maximum. For sums 3 and 4 the methods 0 to 4 give 7, 25, 5, 4 and 3.
    switch (method) {
    case 0: return s1 + s2;
    case 1: return s1 * s1 + s2 * s2;
    case 2: return sqrt(s1 * s1 + s2 * s2);
    case 3: return nKernels >= 2 ? (s1 > s2 ? s1 : s2) : s1;
    case 4: return nKernels >= 2 ? (s1 < s2 ? s1 : s2) : s1;
    default: return s1;
    }
}

/* Calls visit(r, s, c) for every position of the common area the combined
   mask selects; false when the area or the mask cannot be had. */
template <class Visit>
bool forEachPosition(const VekImage* src, VekImage* dst, Visit visit)
{
    int width, height, first, last;
    if (!fltCommonArea(src, dst, &width, &height, &first, &last)) return false;
    VekImage* mask = nullptr;
    if (src->maskROI || dst->maskROI) {
        mask = fltCombineMasks(src, dst, &height, &width);
        if (!mask) return false;
    }
    // One mask serves every channel, and is read from its own image origin.
    for (int c = first; c <= last; ++c)
        for (int r = 0; r < height; ++r)
            for (int s = 0; s < width; ++s)
                if (!mask || fltGetPixel1U(mask, r, s, 1)) visit(r, s, c);
    // The combined mask is this function's to free, and only after the last visit.
    if (mask) vekDeallocate(mask, VEK_IMAGE_ALL);
    return true;
}

// Writes dst while still reading src: if the two shared pixels, stored results would enter later
// windows.
template <class F, class K>
void convolveRef(const VekImage* src, VekImage* dst, K* const* kernels, int nKernels,
                 int method)
{
    // kernels[0] is read below, so an empty list must leave first.
    if (nKernels <= 0) return;
    forEachPosition(src, dst, [&](int r, int s, int c) {
        double s1 = convolveSum<F>(src, kernels[0], r, s, c);
        // Each sum is shifted before they are combined: sums 3 and 3 with shift 1 give 1 + 1 = 2
        // under method 1, where shifting the 18 would give 9. Kernels after the second are not
        // used.
        if (F::shifts) s1 = shifted(s1, kernels[0]);
        double s2 = 0;
        if (nKernels >= 2) {
            s2 = convolveSum<F>(src, kernels[1], r, s, c);
            if (F::shifts) s2 = shifted(s2, kernels[1]);
        }
        F::store(dst, r, s, c, combine(method, nKernels, s1, s2), 1.0);
    });
}

template <class F>
void scaledFilterRef(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                     double scale)
{
    // The anchor is counted from the opposite corner while the values keep their order: with three
    // rows and anchorY 0, top is 2 and the window covers rows r - 2 to r. A centred anchor gives
    // the same window as the convolution.
    int top = kernel->nRows - 1 - kernel->anchorY;
    int left = kernel->nCols - 1 - kernel->anchorX;
    forEachPosition(src, dst, [&](int r, int s, int c) {
        double sum = 0;
        for (int i = 0; i < kernel->nRows; ++i)
            for (int j = 0; j < kernel->nCols; ++j)
                sum += F::product(src, r + i - top, s + j - left, c,
                                  kernel->values[i * kernel->nCols + j]);
        // The scale is applied once to the whole sum and the kernel's nShiftR plays no part; an
        // integer family from 8 bits up then truncates, so 7 x 0.5 stores 3.
        F::store(dst, r, s, c, sum * scale, 0.5);
    });
}

template <class F>
void fillTest(VekImage* image)
{
    int width, height;
    fltRoiSize(image, &width, &height);
    // A channel of interest of 0, or no ROI, means all channels; 2 fills channel 2 alone.
    int coi = image->roi ? image->roi->coi : 0;
    int first = coi ? coi : 1, last = coi ? coi : image->nChannels;
    for (int c = first; c <= last; ++c)
        for (int r = 0; r < height; ++r)
            for (int s = 0; s < width; ++s) F::fill(image, r, s, c);
}

}  // namespace

void fltConvolveRef1U(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                      int nKernels, int combineMethod)
{
    convolveRef<Family1U>(src, dst, kernels, nKernels, combineMethod);
}

void fltConvolveRef8U(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                      int nKernels, int combineMethod)
{
    convolveRef<Family8U>(src, dst, kernels, nKernels, combineMethod);
}

void fltConvolveRef8S(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                      int nKernels, int combineMethod)
{
    convolveRef<Family8S>(src, dst, kernels, nKernels, combineMethod);
}

void fltConvolveRef16U(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                       int nKernels, int combineMethod)
{
    convolveRef<Family16U>(src, dst, kernels, nKernels, combineMethod);
}

void fltConvolveRef16S(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                       int nKernels, int combineMethod)
{
    convolveRef<Family16S>(src, dst, kernels, nKernels, combineMethod);
}

void fltConvolveRef32S(const VekImage* src, VekImage* dst, VekConvKernel* const* kernels,
                       int nKernels, int combineMethod)
{
    convolveRef<Family32S>(src, dst, kernels, nKernels, combineMethod);
}

// The kernel type is deduced here as the float one, which selects the float overload of product.
void fltConvolveRef32F(const VekImage* src, VekImage* dst, VekConvKernelFP* const* kernels,
                       int nKernels, int combineMethod)
{
    convolveRef<Family32F>(src, dst, kernels, nKernels, combineMethod);
}

void fltScaledFilterRef1U(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                          double scale)
{
    scaledFilterRef<Family1U>(src, dst, kernel, scale);
}

void fltScaledFilterRef8U(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                          double scale)
{
    scaledFilterRef<Family8U>(src, dst, kernel, scale);
}

void fltScaledFilterRef8S(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                          double scale)
{
    scaledFilterRef<Family8S>(src, dst, kernel, scale);
}

void fltScaledFilterRef16U(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                           double scale)
{
    scaledFilterRef<Family16U>(src, dst, kernel, scale);
}

void fltScaledFilterRef16S(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                           double scale)
{
    scaledFilterRef<Family16S>(src, dst, kernel, scale);
}

void fltScaledFilterRef32S(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                           double scale)
{
    scaledFilterRef<Family32S>(src, dst, kernel, scale);
}

// Float images take an integer kernel here, so product's int overload is used and the result is
// stored without limiting.
void fltScaledFilterRef32F(const VekImage* src, VekImage* dst, const VekConvKernel* kernel,
                           double scale)
{
    scaledFilterRef<Family32F>(src, dst, kernel, scale);
}

void fltFillTest1U(VekImage* image)
{
    fillTest<Family1U>(image);
}

void fltFillTest8U(VekImage* image)
{
    fillTest<Family8U>(image);
}

void fltFillTest8S(VekImage* image)
{
    fillTest<Family8S>(image);
}

void fltFillTest16U(VekImage* image)
{
    fillTest<Family16U>(image);
}

void fltFillTest16S(VekImage* image)
{
    fillTest<Family16S>(image);
}

void fltFillTest32S(VekImage* image)
{
    fillTest<Family32S>(image);
}

// Takes one draw per value, so the contents follow from the generator's state; the integer fills
// from 8 bits up need none.
void fltFillTest32F(VekImage* image)
{
    fillTest<Family32F>(image);
}
