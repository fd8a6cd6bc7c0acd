// Fault: a vekMpyRCPack2D that treats the last column of an even-width
// region as complex numbers from its first row on, pairing its rows (0, 1),
// (2, 3), ... (real part above, imaginary part below), as if its first
// element were not a real number of its own; an odd last row is taken as a
// real number.  Everything else is the library's own.
//
// The wrapper lets the library multiply and then redoes that column in a
// pass of its own, from the operands as they are by then: in place, the
// source the destination shares already holds the products, as in a
// single-buffer implementation that fixes the edge up last.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "vek.h"
#include "fault_choice.h"

namespace {

struct Column {
    char* base;     // the image's element at (its region's last column, first row), channel 0
    int64_t row;    // bytes to the next row
    int64_t chan;   // bytes to the next channel
    int depth;
};

int bytesOf(int depth) { return (depth & 0xFF) / 8; }

double load(const Column& k, int y, int c)
{
    const char* p = k.base + y * k.row + c * k.chan;
    switch (k.depth) {
    case VEK_DEPTH_8S: return *(const int8_t*)p;
    case VEK_DEPTH_16S: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; std::memcpy(&v, p, 4); return v; }
    }
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

void store(const Column& k, int y, int c, double v)
{
    char* p = k.base + y * k.row + c * k.chan;
    if (k.depth == VEK_DEPTH_32F) {
        float f = (float)v;
        std::memcpy(p, &f, 4);
        return;
    }
    int bits = k.depth & 0xFF;
    double hi = std::ldexp(1.0, bits - 1) - 1, lo = -hi - 1;
    int64_t w = (int64_t)std::trunc(std::min(std::max(v, lo), hi));
    std::memcpy(p, &w, bytesOf(k.depth));   // little-endian: the low bytes
}

struct Region {
    int x, y, w, h;
};

Region regionOf(const VekImage* img)
{
    Region r = {0, 0, img->width, img->height};
    if (img->roi) {
        r = {img->roi->xOffset, img->roi->yOffset,
             std::min(img->roi->width, img->width - img->roi->xOffset),
             std::min(img->roi->height, img->height - img->roi->yOffset)};
    }
    return r;
}

Column lastColumn(const VekImage* img, const Region& r, int w)
{
    int e = bytesOf(img->depth);
    bool pixel = img->dataOrder == VEK_DATA_ORDER_PIXEL;
    int x = r.x + w - 1;
    Column k;
    k.base = img->imageData + (int64_t)r.y * img->widthStep + (int64_t)x * e * (pixel ? img->nChannels : 1);
    k.row = img->widthStep;
    k.chan = pixel ? e : (int64_t)img->widthStep * img->height;
    k.depth = img->depth;
    return k;
}

// The channels the product walks: the channel of interest, or all but alpha.
int channel(const VekImage* img, int q)
{
    if (img->roi && img->roi->coi) return img->roi->coi - 1;
    return img->alphaChannel && q >= img->alphaChannel - 1 ? q + 1 : q;
}

} // namespace

extern "C" VEK_API void vekMpyRCPack2D(const VekImage* srcImageA, const VekImage* srcImageB,
                                       VekImage* dstImage)
{
    using Real = void (*)(const VekImage*, const VekImage*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMpyRCPack2D");
    if (!faultChosen("mpy_lastcol")) return real(srcImageA, srcImageB, dstImage);
    int status = vekGetErrStatus();
    vekSetErrStatus(0);
    real(srcImageA, srcImageB, dstImage);
    if (vekGetErrStatus() != 0) return;
    vekSetErrStatus(status);

    const VekImage* img[3] = {srcImageA, srcImageB, dstImage};
    Region r[3];
    int w = 1 << 30, h = 1 << 30;
    for (int i = 0; i < 3; i++) {
        r[i] = regionOf(img[i]);
        w = std::min(w, r[i].w);
        h = std::min(h, r[i].h);
    }
    if (w <= 0 || h <= 0 || w % 2) return;
    Column a = lastColumn(img[0], r[0], w), b = lastColumn(img[1], r[1], w),
           d = lastColumn(img[2], r[2], w);
    bool coi = dstImage->roi && dstImage->roi->coi;
    int n = coi ? 1 : dstImage->nChannels - (dstImage->alphaChannel ? 1 : 0);
    for (int q = 0; q < n; q++) {
        int ca = channel(img[0], q), cb = channel(img[1], q), cd = channel(img[2], q);
        for (int y = 0; y < h; y += 2) {
            double x = load(a, y, ca), u = load(b, y, cb);
            if (y + 1 == h) {
                store(d, y, cd, x * u);
                continue;
            }
            double yv = load(a, y + 1, ca), v = load(b, y + 1, cb);
            double re = x * u - yv * v, im = yv * u + x * v;
            store(d, y, cd, re);
            store(d, y + 1, cd, im);
        }
    }
}
