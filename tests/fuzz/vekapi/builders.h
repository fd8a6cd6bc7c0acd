// The builders of libvek's arguments (builders.cpp says what they make).
#pragma once

#include "fuzz.h"

namespace vekapi {

// A DIB block: header, table or masks, pixels, as its header describes them.
struct Dib {
    BITMAPINFOHEADER* h = nullptr;
    char* bits = nullptr;      // the pixels (the Sep forms' second block)
    uint64_t headBytes = 0, pixelBytes = 0;
};
// A DIB block (sep: its pixels in a block of their own, as the Sep forms
// take them); c.skip where no machine could hold it.
Dib dib(Ctx& c, bool sep);

const int kKernelSides[] = {3, 1, 2, 5, 0, -1, INT_MIN, INT_MAX, 65536, 7, 4, (1 << 30) + 1};

template <class T> T* kernelValues(Ctx& c, int cols, int rows, bool fp)
{
    if (cols <= 0 || rows <= 0) return c.in.pick(2) ? nullptr : (T*)c.blocks.get(16 * sizeof(T));
    uint64_t n = (uint64_t)cols * (uint64_t)rows;
    // A kernel of more than 2^24 values is one whose every use reads
    // gigabytes: declined.
    if (n > (1u << 24)) {
        c.skip = true;
        return nullptr;
    }
    T* v = (T*)c.blocks.get(n * sizeof(T));
    if (!v) return nullptr;
    if (n <= (1u << 20)) {
        for (uint64_t k = 0; k < n; k++) {
            if (fp) v[k] = (T)c.f();
            else v[k] = (T)(c.in.pick(4) ? (int)(c.in.byte() % 9) - 4 : c.i());
        }
    }
    return v;
}

// The caller's array that a kernel's values are copied to.
void* valuesOut(Ctx& c, int cols, int rows, int size);
// An anchor within [0, n) and at both ends and past them.
int anchorOf(Ctx& c, int n);
// A kernel record of int or float values (or NULL).
VekConvKernel* kernel(Ctx& c);
VekConvKernelFP* kernelFP(Ctx& c);

const int kTapLengths[] = {4, 1, 2, 3, 8, 0, -1, INT_MIN, INT_MAX, (1 << 30) + 1, 1610612735,
                           6, 16, 64, 12};
// Taps a caller could hand over: small ones filled, long ones reserved.
float* taps(Ctx& c, int len);
// A wavelet filter of taps, offset and symmetry drawn from the input.
void wtFilter(Ctx& c, VekWtFilter* f);
// A kernel filled by vekWtInit or by user taps, or one made up.
VekWtKernel* wtKernel(Ctx& c);
// A look-up table record for each channel of img (or NULL).
VekLUT** luts(Ctx& c, const VekImage* img);

template <size_t R, size_t C> void coeffs(Ctx& c, double (&m)[R][C])
{
    for (auto& row : m)
        for (auto& v : row) v = c.in.pick(3) ? (double)((int)c.in.byte() - 128) / 16 : c.d();
}

// A ROI of its own, not an image's (or NULL).
VekROI* roiArg(Ctx& c);
// An image header made by the library, for the entries that allocate or
// free one.
VekImage* libHeader(Ctx& c);

// The user processes' functions.
int userInt(int v);
float userFloat(float v);
void userPixel(VekImage*, void* s, VekImage*, void* d);

} // namespace vekapi
