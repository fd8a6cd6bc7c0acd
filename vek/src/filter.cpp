/*
 * filter.cpp - neighbourhood filters with integer weights: the box blur, the
 * separable convolution and the fixed filters.
 *
 * Every one of them is a window of integer weights placed on the source and
 * a rule that turns the window's sum into a destination value; one kernel
 * loop serves them all.  The destination is walked in spans of one channel
 * with the source as the walk's first operand, so the run is the part that
 * both ROIs (each clipped to its image) and both masks' regions cover, it is
 * written only where every mask is set, and source positions count from the
 * source ROI's origin.  The rows a span's window covers are read into
 * bordered row buffers (rows.h): positions outside the source image take
 * its border modes, positions outside its ROI but inside the image are its
 * own pixels.  1u images go pixel by pixel through pixels().
 *
 * An in-place call (the destination's pixels overlap the source's, or both
 * are tiles of one store) reads a private copy of the source, so no window
 * sees a value written by the call.
 */
#include "vek.h"
#include "walk.h"
#include "rowkernel.h"
#include "rows.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

namespace {

/* How a window's sum becomes a value: shifted right arithmetically (the
 * convolutions), or divided with truncation toward zero (the blur's mean and
 * the normalised fixed filters).  A 1u destination takes 1 when the shifted
 * sum is at least 1, or the quotient at least 0.5; a 32f destination takes
 * the sum times 1 / divisor (or the sum) as a float. */
struct Finish {
    int shift;       /* >= 0 */
    int64_t divisor; /* >= 1 */
};

/* Weights w[i * nCols + j]; output (x, y) sums source (x + j - left,
 * y + i - top) x w over the window. */
struct Window {
    int nCols = 0, nRows = 0;
    int left = 0, top = 0;
    std::vector<int64_t> w;
};

int64_t shiftRight(int64_t v, int n)
{
    if (n >= 63) return v < 0 ? -1 : 0;
    return v >> n;
}

template <class T> inline T finishInt(int64_t sum, const Finish& f)
{
    int64_t v = f.divisor > 1 ? sum / f.divisor : sum;
    return vk::sat<T>(shiftRight(v, f.shift));
}

inline int finishBit(int64_t sum, const Finish& f)
{
    if (f.divisor > 1) return 2 * sum >= f.divisor;
    return shiftRight(sum, f.shift) >= 1;
}

inline float finishFloat(double sum, const Finish& f)
{
    return f.divisor > 1 ? (float)(sum * (1.0 / (double)f.divisor)) : (float)sum;
}

/* The filter's common run: src is walk operand 0, dst operand 1. */
class Filter {
public:
    Filter(vk::Walk& walk, const VekImage* src, const Window& win, const Finish& fin)
        : walk_(walk), reader_(walk.tiles(), src), win_(win), fin_(fin)
    {
    }

    void run(int depth)
    {
        if (depth == VEK_DEPTH_1U) {
            runBits();
            return;
        }
        walk_.spans([&](const vk::Span& s) {
            vk::byDepth(depth, [&](auto zero) {
                using T = decltype(zero);
                if constexpr (std::is_floating_point<T>::value)
                    span<T, double>(s);
                else
                    span<T, int64_t>(s);
            });
        }, vk::kSpanChannels);
    }

private:
    /* The window sums of n outputs from rows of n + nCols - 1 values each. */
    template <class Acc> void sums(const Acc* rows, int len, int n, Acc* acc) const
    {
        std::fill(acc, acc + n, (Acc)0);
        for (int i = 0; i < win_.nRows; i++) {
            const Acc* row = rows + (int64_t)i * len;
            for (int j = 0; j < win_.nCols; j++) {
                const Acc w = (Acc)win_.w[(size_t)i * win_.nCols + j];
                if (w == 0) continue;
                const Acc* r = row + j;
                for (int k = 0; k < n; k++) acc[k] += w * r[k];
            }
        }
    }

    template <class T, class Acc> void span(const vk::Span& s)
    {
        const vk::Operand& so = walk_.op(0);
        const int c = so.channels[(size_t)s.q < so.channels.size() ? s.q : so.channels.size() - 1];
        const int len = s.n + win_.nCols - 1;
        std::vector<Acc>& rows = rowsOf<Acc>();
        std::vector<Acc>& acc = accOf<Acc>();
        rows.resize((size_t)len * win_.nRows);
        acc.resize(s.n);
        const int x0 = so.region.x + s.x - win_.left;
        const int y0 = so.region.y + s.y - win_.top;
        for (int i = 0; i < win_.nRows; i++)
            reader_.read(y0 + i, x0, len, c, rows.data() + (size_t)i * len);
        if (reader_.failed()) return;
        sums(rows.data(), len, s.n, acc.data());
        vk::Ptr<T> d = vk::at<T>(s, 1);
        const int64_t step = s.step[1];
        for (int k = 0; k < s.n; k++) {
            if constexpr (std::is_floating_point<T>::value)
                d[k * step] = finishFloat(acc[k], fin_);
            else
                d[k * step] = finishInt<T>(acc[k], fin_);
        }
    }

    void runBits()
    {
        const vk::Operand& so = walk_.op(0);
        std::vector<int64_t>& rows = rowsOf<int64_t>();
        rows.resize((size_t)win_.nCols * win_.nRows);
        int64_t sum = 0;
        walk_.pixels([&](vk::Pix& p) {
            if (reader_.failed()) return;
            const int x0 = so.region.x + p.x - win_.left;
            const int y0 = so.region.y + p.y - win_.top;
            for (int i = 0; i < win_.nRows; i++)
                reader_.read(y0 + i, x0, win_.nCols, 0, rows.data() + (size_t)i * win_.nCols);
            sums(rows.data(), win_.nCols, 1, &sum);
            p.setBits(1, 0, finishBit(sum, fin_));
        });
    }

    template <class Acc> std::vector<Acc>& rowsOf()
    {
        if constexpr (std::is_floating_point<Acc>::value) return rowsF_;
        else return rowsI_;
    }
    template <class Acc> std::vector<Acc>& accOf()
    {
        if constexpr (std::is_floating_point<Acc>::value) return accF_;
        else return accI_;
    }

    vk::Walk& walk_;
    vk::RowReader reader_;
    const Window& win_;
    const Finish& fin_;
    std::vector<int64_t> rowsI_, accI_;
    std::vector<double> rowsF_, accF_;
};

/* The source as the call reads it: a private copy of its pixels when the
 * destination's pixels overlap them, or when both are tiles of one store
 * (NULL when that copy could not be made; the error was raised). */
struct Source {
    VekImage header;
    std::vector<char> data;
    VekImage* clone = nullptr;
    ~Source()
    {
        if (clone) vekDeallocate(clone, VEK_IMAGE_ALL);
    }
};

const VekImage* readableSource(const VekImage* src, const VekImage* dst, Source& copy)
{
    if (!src || !dst) return src;
    if (src->tileInfo && dst->tileInfo) {
        const void* a = src->imageId ? src->imageId : (const void*)src->tileInfo;
        const void* b = dst->imageId ? dst->imageId : (const void*)dst->tileInfo;
        if (a != b || src->tileInfo->callBack != dst->tileInfo->callBack) return src;
        copy.clone = vekCloneImage(src);
        return copy.clone;
    }
    if (src->tileInfo || dst->tileInfo || !src->imageData || !dst->imageData
        || src->imageSize <= 0 || dst->imageSize <= 0)
        return src;
    const char* a = src->imageData;
    const char* b = dst->imageData;
    if (a + src->imageSize <= b || b + dst->imageSize <= a) return src;
    copy.data.assign(a, a + src->imageSize);
    copy.header = *src;
    copy.header.imageData = copy.data.data();
    copy.header.imageDataOrigin = copy.data.data();
    return &copy.header;
}

/* Windows larger than this are refused as too large to hold. */
const int64_t kMaxWindow = INT32_MAX / 16;

/* Walks src into dst with the window, after the checks the three functions
 * share (headers, equal depths) and the function's own. */
void filter(vk::Call& call, const VekImage* srcImage, VekImage* dstImage, const Window& win,
            const Finish& fin, int (*extraCheck)(vk::Call&, const VekImage*, const VekImage*))
{
    {
        vk::Walk check(call);
        if (check.source(srcImage, "srcImage") < 0 || check.dest(dstImage, "dstImage") < 0
            || !check.sameDepth())
            return;
        if (extraCheck && !extraCheck(call, srcImage, dstImage)) return;
    }
    Source copy;
    const VekImage* src = readableSource(srcImage, dstImage, copy);
    if (!src) return;
    vk::Walk walk(call);
    if (walk.source(src, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    Filter f(walk, src, win, fin);
    f.run(dstImage->depth);
}

bool kernelShape(vk::Call& call, const VekConvKernel* k, const char* name)
{
    if (k->nCols <= 0 || k->nRows <= 0 || k->anchorX < 0 || k->anchorX >= k->nCols
        || k->anchorY < 0 || k->anchorY >= k->nRows || !k->values || k->nShiftR < 0
        || (int64_t)k->nCols * k->nRows > kMaxWindow) {
        std::string context = std::string(name) + " is not a valid kernel";
        call.raise(vk::kStsBadArg, context.c_str(), __FILE__, __LINE__);
        return false;
    }
    return true;
}

int sepCheck(vk::Call& call, const VekImage* src, const VekImage* dst)
{
    if (src->depth == VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->depth is 32f: use vekConvolveSep2DFP");
        return 0;
    }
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
{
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
    Window win;
    win.nCols = nCols;
    win.nRows = nRows;
    win.left = nCols - 1 - anchorX;
    win.top = nRows - 1 - anchorY;
    win.w.assign((size_t)nCols * nRows, 1);
    Finish fin{0, (int64_t)nCols * nRows};
    filter(call, srcImage, dstImage, win, fin, nullptr);
}

VEK_API void vekConvolveSep2D(const VekImage* srcImage, VekImage* dstImage,
                              const VekConvKernel* xKernel, const VekConvKernel* yKernel)
{
    vk::Call call("vekConvolveSep2D");
    if (!xKernel && !yKernel) {
        VEK_RAISE(call, vk::kStsBadArg, "xKernel == NULL and yKernel == NULL");
        return;
    }
    if (!xKernel && yKernel->nCols != 1) {
        VEK_RAISE(call, vk::kStsBadArg, "xKernel == NULL with a yKernel of more than one column");
        return;
    }
    if (!yKernel && xKernel->nRows != 1) {
        VEK_RAISE(call, vk::kStsBadArg, "yKernel == NULL with an xKernel of more than one row");
        return;
    }
    if ((xKernel && !kernelShape(call, xKernel, "xKernel"))
        || (yKernel && !kernelShape(call, yKernel, "yKernel")))
        return;
    /* The window of xKernel followed by yKernel: their full 2-D
     * correlation, anchored at the sum of the anchors, one shift at the end.
     * An absent kernel is the identity. */
    static const int one = 1;
    const VekConvKernel identity{1, 1, 0, 0, const_cast<int*>(&one), 0};
    const VekConvKernel* a = xKernel ? xKernel : &identity;
    const VekConvKernel* b = yKernel ? yKernel : &identity;
    Window win;
    win.nCols = a->nCols + b->nCols - 1;
    win.nRows = a->nRows + b->nRows - 1;
    if ((int64_t)win.nCols * win.nRows > kMaxWindow) {
        VEK_RAISE(call, vk::kStsBadArg, "the kernels are too large");
        return;
    }
    win.left = a->anchorX + b->anchorX;
    win.top = a->anchorY + b->anchorY;
    win.w.assign((size_t)win.nCols * win.nRows, 0);
    for (int i1 = 0; i1 < a->nRows; i1++)
        for (int j1 = 0; j1 < a->nCols; j1++) {
            const int64_t va = a->values[i1 * a->nCols + j1];
            if (va == 0) continue;
            for (int i2 = 0; i2 < b->nRows; i2++)
                for (int j2 = 0; j2 < b->nCols; j2++)
                    win.w[(size_t)(i1 + i2) * win.nCols + j1 + j2] +=
                        va * b->values[i2 * b->nCols + j2];
        }
    Finish fin{a->nShiftR + b->nShiftR, 1};
    filter(call, srcImage, dstImage, win, fin, sepCheck);
}

VEK_API int vekFixedFilter(const VekImage* srcImage, VekImage* dstImage, int filter)
{
    vk::Call call("vekFixedFilter");
    if (filter < 0 || filter > 10) {
        VEK_RAISE(call, vk::kStsBadArg, "filter is not one of the eleven fixed filters");
        return vk::kStsBadArg;
    }
    const FixedKernel& k = kFixed[filter];
    Window win;
    win.nCols = win.nRows = k.n;
    win.left = win.top = k.n / 2;
    win.w.assign(k.values, k.values + k.n * k.n);
    Finish fin{0, k.divisor};
    ::filter(call, srcImage, dstImage, win, fin, nullptr);
    if (!call.failed) return 0;
    return vekGetErrStatus() < 0 ? vekGetErrStatus() : vk::kStsBadArg;
}

} // extern "C"
