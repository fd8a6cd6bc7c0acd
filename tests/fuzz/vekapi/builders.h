// The builders of libvek's arguments (builders.cpp says what they make).
#pragma once

#include "fuzz.h"
#include "oracle.h"
#include "work.h"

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
    if (declineHeavyArgument(c, kKernelValues, n)) return nullptr;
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

// ---- Arguments that agree ----------------------------------------------------
// An entry's agreeing form (its row NAME.agree in the table) builds arguments
// that meet every condition vek.h states for the entry, drawn from the
// relations its checks demand (the depths and channel counts a call pairs,
// anchors inside their kernels, valid flags), so that its inputs go through
// and the oracle's relations (oracle.h) have results to compare.

// The layout of an agreeing image.
struct Shape {
    int depth = VEK_DEPTH_8U, nch = 1, alpha = 0, order = VEK_DATA_ORDER_PIXEL,
        origin = VEK_ORIGIN_TL, align = 4, w = 8, h = 8;
    bool roi = false;
    int coi = 0, rx = 0, ry = 0, rw = 0, rh = 0;
    int mask = 0;   // 0 none; 1 mostly set; 2 a serpentine corridor
};
// What a shape may not have.
enum { kNoCoi = 1, kNoMask = 2, kNoAlpha = 4, kPixelOrder = 8, kSmall = 16, kNoRoi = 32 };
// A shape of one of depths and of one of chans channels; sides from 1 to 64,
// now and then past 2^20 pixels (unless kSmall); a ROI inside the image, a
// channel of interest, an alpha channel (on 4 channels), a mask.
Shape drawShape(Ctx& c, const std::vector<int>& depths, const std::vector<int>& chans,
                unsigned no = 0);
// A plain image of the shape, its pixels drawn (32f mostly small values).
VekImage* agreeImage(Ctx& c, const Shape& s);
// A kernel whose anchor lies inside it, of small values, or of values near
// INT_MAX (huge).
VekConvKernel* agreeKernel(Ctx& c, int cols, int rows, bool huge = false);
VekConvKernelFP* agreeKernelFP(Ctx& c, int cols, int rows);

// A tiled copy of the plain image m (its header, ROI and mask), whose
// tiles of tw x th are served from bytes. Byte depths only.
VekImage* tiledCopy(Ctx& c, const VekImage* m, const uint8_t* bytes, int tw, int th);
// The pixels of a tiled copy as a plain image lays them out: those it was
// made from, with every tile served since over them.
std::vector<uint8_t> flatten(const VekImage* tiled);
// Whether a tile served of the tiled copy changed since.
bool tileChanged(const VekImage* tiled);
// Forgets the tiled copies' pixels (their stores are freed with the input's).
void dropBackings();

// The agreeing forms, by family.
void agreeRank(Ctx& c, void (*fn)(const VekImage*, VekImage*, int, int, int, int), bool blur);
void agreeColourMedian(Ctx& c);
void agreeMorph(Ctx& c, void (*fn)(const VekImage*, VekImage*, int), int kinds, bool composes);
void agreeSeparable(Ctx& c, bool fp);
void agreeConvolve2D(Ctx& c, bool fp);
using Unary = std::function<void(const VekImage*, VekImage*)>;
using Binary = std::function<void(const VekImage*, const VekImage*, VekImage*)>;
extern const std::vector<int> kIntDepths, kAllDepths;
// Element by element, source and destination of one shape (the source may
// be the destination).
// reach: how far past the ROI the call reads (a fixed filter's window).
void agreeUnary(Ctx& c, const std::vector<int>& depths, const Unary& call, int reach = 0);
void agreeBinary(Ctx& c, const std::vector<int>& depths, const Binary& call);
// Three colour channels, or four with alpha channel 4 (alphaKept: the call
// leaves it; inPlace: the source may be the destination).
void agreeColourModel(Ctx& c, const Unary& call, const std::vector<int>& depths,
                      bool alphaKept = false, bool inPlace = false);
// The comparisons into a 1u image: two sources, or one (b NULL in call).
void agreeCompare(Ctx& c, const std::vector<int>& depths, bool two, const Binary& call);
void agreeScaleFP(Ctx& c);
void agreeGrayToColor(Ctx& c);
void agreeColorToGray(Ctx& c);
void agreeMpyRCPack2D(Ctx& c);
void agreeRemap(Ctx& c);
void agreeWarpQ(Ctx& c, bool perspective);
void agreeWavelet(Ctx& c, bool decompose);
void agreeReduceBits(Ctx& c);
void agreePreMultiplyAlpha(Ctx& c);
void agreeAlphaCompositeC(Ctx& c);
void agreeAlphaComposite(Ctx& c);
void agreeDCT(Ctx& c);
// The warps by coefficients: the affine warp, the shear and the rotation
// (affine warps of their own coefficients), the bilinear and perspective
// warps (the coefficients of a convex quadrangle).
enum WarpForm { kWarpAffine, kWarpShear, kWarpRotate, kWarpBilinear, kWarpPerspective };
void agreeWarp(Ctx& c, WarpForm form);
void agreeDecimateBlur(Ctx& c);
// vekDecimate, vekResize and vekZoom.
enum ResampleForm { kDecimate, kResize, kZoom };
void agreeResample(Ctx& c, int form);
// Template, source and destination of one depth and channel count.
void agreeNormCrossCorr(Ctx& c);

// Setting, exchange, noise, bitonal conversion, histograms and tables,
// statistics.
// n images of one shape, each written by call (the fills and vekExchange).
using Call = std::function<void(VekImage* const* im)>;
void agreeWritten(Ctx& c, const std::vector<int>& depths, int n, bool alphaKept, const Call& call);
void agreeNoise(Ctx& c);
void agreeBitonalToGray(Ctx& c);
// The histogram (0), the table (1), the equalization (2).
void agreeLookUp(Ctx& c, int form);
// A statistic of images (one, or two) of a shape of depths, as r's measure
// and flags say; a channel of interest where the shape has several channels
// and coiNeeded. The depths summed, of the statistic's sums in double,
// agree within kFloatBound of the largest measure.
void agreeMeasure(Ctx& c, const std::vector<int>& depths, int images, bool coiNeeded, Relate r,
                  const std::vector<int>& summed);
void agreeGetPixel(Ctx& c);

} // namespace vekapi
