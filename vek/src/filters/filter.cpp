/*
 * filter.cpp - neighbourhood filters: the box blur, the 2-D and separable
 * convolutions (integer and floating-point weights) and the fixed filters:
 * their arguments' checks and the windows of weights they pass to the
 * filters' common run (filterrun.cpp).
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"
#include "filters/convolve.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace {

using Finish = vk::FilterFinish;
using Window = vk::FilterWindow;

/* Windows larger than this are refused as too large to hold. */
const int64_t kMaxWindow = INT32_MAX / 16;

/* The filters' common run. */
void filter(vk::Call& call, const VekImage* srcImage, VekImage* dstImage,
            const std::vector<Window>& wins, const Finish& fin,
            int (*extraCheck)(vk::Call&, const VekImage*, const VekImage*))
{
    vk::filterWindows(call, srcImage, dstImage, wins, fin, extraCheck);
}

int shiftOf(const VekConvKernel* k) { return k->nShiftR; }
int shiftOf(const VekConvKernelFP*) { return 0; }

template <class K> bool kernelShape(vk::Call& call, const K* k, const char* name)
{
    if (k->nCols <= 0 || k->nRows <= 0 || k->anchorX < 0 || k->anchorX >= k->nCols
        || k->anchorY < 0 || k->anchorY >= k->nRows || !k->values || shiftOf(k) < 0
        || (int64_t)k->nCols * k->nRows > kMaxWindow) {
        std::string context = std::string(name) + " is not a valid kernel";
        call.raise(vk::kStsBadArg, context.c_str(), __FILE__, __LINE__);
        return false;
    }
    return true;
}

/* The layout checks of the separable convolutions. */
int sameLayout(vk::Call& call, const VekImage* src, const VekImage* dst)
{
    if (src->origin != dst->origin) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->origin != dstImage->origin");
        return 0;
    }
    if (src->dataOrder != dst->dataOrder) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->dataOrder != dstImage->dataOrder");
        return 0;
    }
    if (src->nChannels != dst->nChannels) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->nChannels != dstImage->nChannels");
        return 0;
    }
    return 1;
}

int sepCheck(vk::Call& call, const VekImage* src, const VekImage* dst)
{
    if (src->depth == VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->depth is 32f: use vekConvolveSep2DFP");
        return 0;
    }
    return sameLayout(call, src, dst);
}

int sepCheckFP(vk::Call& call, const VekImage* src, const VekImage* dst)
{
    if (src->depth != VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->depth != 32f");
        return 0;
    }
    if (dst->depth != VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "dstImage->depth != 32f");
        return 0;
    }
    return sameLayout(call, src, dst);
}

int intCheck(vk::Call& call, const VekImage* src, const VekImage*)
{
    if (src->depth == VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->depth is 32f: use vekConvolve2DFP");
        return 0;
    }
    return 1;
}

int floatCheck(vk::Call& call, const VekImage* src, const VekImage* dst)
{
    if (src->depth != VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->depth != 32f");
        return 0;
    }
    if (dst->depth != VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "dstImage->depth != 32f");
        return 0;
    }
    return 1;
}

/* A kernel's window as it stands: output (x, y) sums source (x + j -
 * anchorX, y + i - anchorY) x value(i, j), not mirrored. */
Window windowOf(const VekConvKernel* k)
{
    Window win;
    win.nCols = k->nCols;
    win.nRows = k->nRows;
    win.left = k->anchorX;
    win.top = k->anchorY;
    win.shift = k->nShiftR;
    win.w.assign(k->values, k->values + (size_t)k->nCols * k->nRows);
    return win;
}

Window windowOf(const VekConvKernelFP* k)
{
    Window win;
    win.nCols = k->nCols;
    win.nRows = k->nRows;
    win.left = k->anchorX;
    win.top = k->anchorY;
    win.wf.assign(k->values, k->values + (size_t)k->nCols * k->nRows);
    return win;
}

/* The checks of the 2-D convolutions' arguments; the windows of the
 * kernels, or false after the error was raised. */
template <class K>
bool kernelWindows(vk::Call& call, const K* const* kernels, int nKernels, int combineMethod,
                   std::vector<Window>& wins)
{
    if (!kernels) {
        VEK_RAISE(call, vk::kStsBadArg, "kernels == NULL");
        return false;
    }
    if (nKernels < 1 || nKernels > 3) {
        VEK_RAISE(call, vk::kStsBadArg, "nKernels is not 1, 2 or 3");
        return false;
    }
    if (combineMethod < VEK_SUM || combineMethod > VEK_MIN) {
        VEK_RAISE(call, vk::kStsBadArg, "combineMethod is not one of VEK_SUM to VEK_MIN");
        return false;
    }
    for (int k = 0; k < nKernels; k++) {
        if (!kernels[k]) {
            VEK_RAISE(call, vk::kStsBadArg, "kernels[i] == NULL");
            return false;
        }
        if (!kernelShape(call, kernels[k], "kernels[i]")) return false;
    }
    for (int k = 0; k < nKernels; k++) wins.push_back(windowOf(kernels[k]));
    return true;
}

/* The window of xKernel followed by yKernel: their full 2-D correlation,
 * anchored at the sum of the anchors, one shift (the sum of theirs) at the
 * end.  An absent kernel is the identity.  False after the error was
 * raised. */
template <class K, class V>
bool separableWindow(vk::Call& call, const K* xKernel, const K* yKernel, Window& win)
{
    if (!xKernel && !yKernel) {
        VEK_RAISE(call, vk::kStsBadArg, "xKernel == NULL and yKernel == NULL");
        return false;
    }
    if (!xKernel && yKernel->nCols != 1) {
        VEK_RAISE(call, vk::kStsBadArg, "xKernel == NULL with a yKernel of more than one column");
        return false;
    }
    if (!yKernel && xKernel->nRows != 1) {
        VEK_RAISE(call, vk::kStsBadArg, "yKernel == NULL with an xKernel of more than one row");
        return false;
    }
    if ((xKernel && !kernelShape(call, xKernel, "xKernel"))
        || (yKernel && !kernelShape(call, yKernel, "yKernel")))
        return false;
    static V one = 1;
    K identity{};
    identity.nCols = identity.nRows = 1;
    identity.values = &one;
    const K* a = xKernel ? xKernel : &identity;
    const K* b = yKernel ? yKernel : &identity;
    win.nCols = a->nCols + b->nCols - 1;
    win.nRows = a->nRows + b->nRows - 1;
    if ((int64_t)win.nCols * win.nRows > kMaxWindow) {
        VEK_RAISE(call, vk::kStsBadArg, "the kernels are too large");
        return false;
    }
    win.left = a->anchorX + b->anchorX;
    win.top = a->anchorY + b->anchorY;
    /* Every shift of 63 or more leaves a sum only its sign: two that add up
     * past an int stop at INT_MAX. */
    win.shift = (int)std::min<int64_t>((int64_t)shiftOf(a) + shiftOf(b), INT_MAX);
    const size_t n = (size_t)win.nCols * win.nRows;
    /* A cell adds up products of two int values, each within 62 bits; the
     * running sum is kept in 128 bits, so only a combined weight that
     * itself leaves 64 bits refuses the kernels (its partial sums may pass
     * 64 bits on the way). */
    using Cell = typename std::conditional<std::is_same<V, float>::value, double, __int128>::type;
    std::vector<Cell> cells(n, 0);
    for (int i1 = 0; i1 < a->nRows; i1++)
        for (int j1 = 0; j1 < a->nCols; j1++) {
            const auto va = a->values[i1 * a->nCols + j1];
            if (va == 0) continue;
            for (int i2 = 0; i2 < b->nRows; i2++)
                for (int j2 = 0; j2 < b->nCols; j2++)
                    cells[(size_t)(i1 + i2) * win.nCols + j1 + j2] +=
                        (Cell)va * b->values[i2 * b->nCols + j2];
        }
    std::vector<typename std::conditional<std::is_same<V, float>::value, double, int64_t>::type>
        w(n, 0);
    for (size_t i = 0; i < n; i++) {
        if constexpr (!std::is_same<V, float>::value)
            if (cells[i] < INT64_MIN || cells[i] > INT64_MAX) {
                VEK_RAISE(call, vk::kStsBadArg, "a combined value of the kernels passes 64 bits");
                return false;
            }
        w[i] = (decltype(w[0] + 0))cells[i];
    }
    if constexpr (std::is_same<V, float>::value) {
        win.wf = std::move(w);
        /* A row and a column kernel (in either order) filter as two
         * passes. */
        const K* row = a->nRows == 1 && b->nCols == 1 ? a : b->nRows == 1 && a->nCols == 1 ? b : nullptr;
        if (row) {
            const K* col = row == a ? b : a;
            win.fxf.assign(row->values, row->values + row->nCols);
            win.fyf.assign(col->values, col->values + col->nRows);
        }
    } else {
        win.w = std::move(w);
    }
    return true;
}

/* The fixed filters: square kernels anchored at their centre, applied as
 * they stand (not mirrored), and the divisor of each sum. */
struct FixedKernel {
    int n;
    int divisor;
    int values[25];
};

const FixedKernel kFixed[11] = {
    {3, 1, {-1, 0, 1, -1, 0, 1, -1, 0, 1}},                       /* Prewitt, vertical edges */
    {3, 1, {1, 1, 1, 0, 0, 0, -1, -1, -1}},                       /* Prewitt, horizontal edges */
    {3, 1, {-1, 0, 1, -2, 0, 2, -1, 0, 1}},                       /* Sobel, vertical edges */
    {3, 1, {1, 2, 1, 0, 0, 0, -1, -2, -1}},                       /* Sobel, horizontal edges */
    {3, 1, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},                  /* Laplacian 3 x 3 */
    {5, 1, {-1, -3, -4, -3, -1, -3, 0, 6, 0, -3, -4, 6, 20, 6, -4,
            -3, 0, 6, 0, -3, -1, -3, -4, -3, -1}},                /* Laplacian 5 x 5 */
    {3, 16, {1, 2, 1, 2, 4, 2, 1, 2, 1}},                         /* Gaussian 3 x 3 */
    {5, 571, {2, 7, 12, 7, 2, 7, 31, 52, 31, 7, 12, 52, 127, 52, 12,
              7, 31, 52, 31, 7, 2, 7, 12, 7, 2}},                 /* Gaussian 5 x 5 */
    {3, 1, {-1, -1, -1, -1, 8, -1, -1, -1, -1}},                  /* high pass 3 x 3 */
    {5, 1, {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, 24, -1, -1,
            -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},             /* high pass 5 x 5 */
    {3, 8, {-1, -1, -1, -1, 16, -1, -1, -1, -1}},                 /* sharpen 3 x 3 */
};

} // namespace

extern "C" {

VEK_API void vekBlur(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                     int anchorX, int anchorY)
VEK_ENTRY {
    vk::Call call("vekBlur");
    const char* bad = nullptr;
    if (nCols < 0) bad = "nCols < 0";
    else if (nRows < 0) bad = "nRows < 0";
    else if (anchorX < 0) bad = "anchorX < 0";
    else if (anchorY < 0) bad = "anchorY < 0";
    else if (anchorX >= nCols) bad = "anchorX >= nCols";
    else if (anchorY >= nRows) bad = "anchorY >= nRows";
    else if ((int64_t)nCols * nRows > kMaxWindow) bad = "the neighbourhood is too large";
    if (bad) {
        VEK_RAISE(call, vk::kStsBadArg, bad);
        return;
    }
    std::vector<Window> wins(1);
    Window& win = wins[0];
    win.nCols = nCols;
    win.nRows = nRows;
    win.left = nCols - 1 - anchorX;
    win.top = nRows - 1 - anchorY;
    win.w.assign((size_t)nCols * nRows, 1);
    Finish fin;
    fin.divisor = (int64_t)nCols * nRows;
    fin.box = true;
    filter(call, srcImage, dstImage, wins, fin, nullptr);
} VEK_EXIT

VEK_API void vekConvolve2D(const VekImage* srcImage, VekImage* dstImage,
                           VekConvKernel** kernels, int nKernels, int combineMethod)
VEK_ENTRY {
    vk::Call call("vekConvolve2D");
    std::vector<Window> wins;
    if (!kernelWindows(call, kernels, nKernels, combineMethod, wins)) return;
    Finish fin;
    fin.combine = combineMethod;
    filter(call, srcImage, dstImage, wins, fin, intCheck);
} VEK_EXIT

VEK_API void vekConvolve2DFP(const VekImage* srcImage, VekImage* dstImage,
                             VekConvKernelFP** kernels, int nKernels, int combineMethod)
VEK_ENTRY {
    vk::Call call("vekConvolve2DFP");
    std::vector<Window> wins;
    if (!kernelWindows(call, kernels, nKernels, combineMethod, wins)) return;
    Finish fin;
    fin.combine = combineMethod;
    filter(call, srcImage, dstImage, wins, fin, floatCheck);
} VEK_EXIT

VEK_API void vekConvolveSep2D(const VekImage* srcImage, VekImage* dstImage,
                              const VekConvKernel* xKernel, const VekConvKernel* yKernel)
VEK_ENTRY {
    vk::Call call("vekConvolveSep2D");
    std::vector<Window> wins(1);
    if (!separableWindow<VekConvKernel, int>(call, xKernel, yKernel, wins[0])) return;
    filter(call, srcImage, dstImage, wins, Finish(), sepCheck);
} VEK_EXIT

VEK_API void vekConvolveSep2DFP(const VekImage* srcImage, VekImage* dstImage,
                                const VekConvKernelFP* xKernel, const VekConvKernelFP* yKernel)
VEK_ENTRY {
    vk::Call call("vekConvolveSep2DFP");
    std::vector<Window> wins(1);
    if (!separableWindow<VekConvKernelFP, float>(call, xKernel, yKernel, wins[0])) return;
    filter(call, srcImage, dstImage, wins, Finish(), sepCheckFP);
} VEK_EXIT

VEK_API int vekFixedFilter(const VekImage* srcImage, VekImage* dstImage, int filter)
VEK_ENTRY {
    vk::Call call("vekFixedFilter");
    if (filter < 0 || filter > 10) {
        VEK_RAISE(call, vk::kStsBadArg, "filter is not one of the eleven fixed filters");
        return vk::kStsBadArg;
    }
    const FixedKernel& k = kFixed[filter];
    std::vector<Window> wins(1);
    Window& win = wins[0];
    win.nCols = win.nRows = k.n;
    win.left = win.top = k.n / 2;
    // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): the fixed kernels are 5 x 5 at most
    win.w.assign(k.values, k.values + k.n * k.n);
    Finish fin;
    fin.divisor = k.divisor;
    if (srcImage && srcImage->depth == VEK_DEPTH_32F) {
        /* 32f takes the normalised weights; Gaussian 5 x 5 its own. */
        for (int i = 0; i < k.n * k.n; i++) {
            double v = (double)k.values[i] / k.divisor;
            if (filter == VEK_GAUSSIAN_5x5) {
                switch (k.values[i]) {
                case 2: v = 0.0035026; break;
                case 7: v = 0.0122592; break;
                case 12: v = 0.0210158; break;
                case 31: v = 0.0542907; break;
                case 52: v = 0.0910683; break;
                case 127: v = 0.2224168; break;
                }
            }
            win.wf.push_back((double)(float)v);
        }
        fin.divisor = 1;
    }
    ::filter(call, srcImage, dstImage, wins, fin, nullptr);
    if (!call.failed) return 0;
    return vekGetErrStatus() < 0 ? vekGetErrStatus() : vk::kStsBadArg;
} VEK_EXIT_STATUS

} // extern "C"

/* One window of float taps over a 32f source, the way vekConvolve2DFP
 * applies a kernel of those taps: the wavelet transforms filter with it, so
 * they and the 2-D convolution agree on orientation, anchoring and borders. */
void vk::convolveTapsFP(vk::Call& call, const VekImage* srcImage, VekImage* dstImage,
                        const float* taps, int nCols, int nRows, int anchorX, int anchorY)
{
    std::vector<Window> wins(1);
    Window& win = wins[0];
    win.nCols = nCols;
    win.nRows = nRows;
    win.left = anchorX;
    win.top = anchorY;
    win.wf.assign(taps, taps + (size_t)nCols * nRows);
    filter(call, srcImage, dstImage, wins, Finish(), floatCheck);
}
