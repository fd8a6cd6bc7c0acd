/*
 * colormedian.cpp - the colour (vector) median filter.
 *
 * Each destination pixel takes, of the window of nCols x nRows source pixels
 * whose anchor lies over it, the pixel whose colour - its first three
 * samples - has the least sum of L1 distances to the colours of all window
 * pixels (itself included).  Ties go to the first such pixel in row-major
 * window order.  A fourth sample (alpha) never takes part in the distance:
 * the result keeps the source's fourth sample at the pixel itself.
 *
 * The walk runs over whole pixels (kSpanPixels) of the common extent of the
 * two clipped ROIs, so both masks select and nothing outside the
 * destination's ROI is written.  Per span the three colour channels of the
 * nRows window rows are read once into bordered row buffers (rows.h: beyond
 * the source ROI from the image, beyond the image from the border modes,
 * tiles through the tile layer).  Integer depths sum in 64-bit integers,
 * 32f in double; where three channels' largest difference times the
 * window's cells stays below 2^31, integer depths instead take each pair
 * of window pixels once, for a block of pixels side by side, adding its
 * distance to both sums in 32 bits (the same sums, so the same choice).
 */
#include "vek.h"
#include "walk.h"
#include "rowkernel.h"
#include "rows.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstdint>
#include <new>
#include <type_traits>
#include <vector>

namespace {

template <class T> struct Wide { using type = int32_t; using Sum = int64_t; };
template <> struct Wide<float> { using type = double; using Sum = double; };

/* Colour medians of the n pixels from i0 on (n <= kColourBlock) by pairs
 * of window pixels, each distance added to both pixels' sums. */
const int kColourBlock = 64;

template <class W>
void pairSums(const W* rows, int64_t len, int nCols, int nRows, int64_t i0, int n,
              int32_t* sums, int64_t* best)
{
    const int64_t cells = (int64_t)nCols * nRows;
    std::fill(sums, sums + cells * kColourBlock, 0);
    for (int64_t a = 0; a < cells; a++) {
        const W* pa = rows + (a / nCols) * 3 * len + a % nCols + i0;
        int32_t* sa = sums + a * kColourBlock;
        for (int64_t b = a + 1; b < cells; b++) {
            const W* pb = rows + (b / nCols) * 3 * len + b % nCols + i0;
            int32_t* sb = sums + b * kColourBlock;
            const W *a1 = pa + len, *a2 = pa + 2 * len, *b1 = pb + len, *b2 = pb + 2 * len;
#pragma GCC ivdep
            for (int t = 0; t < n; t++) {
                const int32_t dist = std::abs(pa[t] - pb[t]) + std::abs(a1[t] - b1[t])
                                     + std::abs(a2[t] - b2[t]);
                sa[t] += dist;
                sb[t] += dist;
            }
        }
    }
    for (int t = 0; t < n; t++) {
        int64_t pick = 0;
        int32_t least = sums[t];
        for (int64_t a = 1; a < cells; a++)
            if (sums[a * kColourBlock + t] < least) {
                least = sums[a * kColourBlock + t];
                pick = a;
            }
        best[t] = pick;
    }
}

template <class T>
void filterSpans(vk::Call& call, vk::Walk& walk, const VekImage* src, const vk::Rect& rs,
                 int width, int nCols, int nRows, int anchorX, int anchorY)
{
    using W = typename Wide<T>::type;
    using Sum = typename Wide<T>::Sum;
    const int64_t len = (int64_t)width + nCols - 1;
    const int64_t cells = (int64_t)nCols * nRows;
    const bool alpha = src->nChannels == 4;
    std::vector<W> rows;      /* row r, channel c: rows[(r * 3 + c) * len + j] */
    std::vector<W> centre;    /* the fourth sample of the span's own pixels */
    std::vector<W> win;       /* one window's colours, three per slot */
    std::vector<Sum> factor;
    std::vector<int32_t> pairs;   /* per window pixel, the block's sums */
    const int64_t range = sizeof(T) == 1 ? 255 : 65535;
    const bool byPairs = !std::is_floating_point<T>::value && 3 * range * cells < INT32_MAX;
    try {
        if (len > INT_MAX || len * nRows * 3 > ((int64_t)1 << 40) || cells > ((int64_t)1 << 30))
            throw std::bad_alloc();
        rows.resize((size_t)(len * nRows * 3));
        centre.resize((size_t)width);
        win.resize((size_t)(cells * 3));
        factor.resize((size_t)cells);
        if (byPairs) pairs.resize((size_t)(cells * kColourBlock));
    } catch (const std::bad_alloc&) {
        VEK_RAISE(call, vk::kStsNoMem, "no memory for the filter's window");
        return;
    }
    vk::RowReader reader(walk.tiles(), src);
    walk.spans([&](const vk::Span& s) {
        if (reader.failed()) return;
        const int x0 = rs.x + s.x - anchorX, y0 = rs.y + s.y - anchorY;
        const int n = s.n + nCols - 1;
        for (int r = 0; r < nRows; r++)
            for (int c = 0; c < 3; c++)
                if (!reader.read(y0 + r, x0, n, c, rows.data() + (r * 3 + c) * len)) return;
        if (alpha && !reader.read(rs.y + s.y, rs.x + s.x, s.n, 3, centre.data())) return;
        vk::Ptr<T> d = vk::at<T>(s, 1);
        const int64_t step = s.step[1], cstep = s.cstep[1];
        if constexpr (!std::is_floating_point<T>::value) {
            if (byPairs) {
                int64_t best[kColourBlock];
                for (int i0 = 0; i0 < s.n; i0 += kColourBlock) {
                    const int n = std::min(kColourBlock, s.n - i0);
                    pairSums(rows.data(), len, nCols, nRows, i0, n, pairs.data(), best);
                    for (int t = 0; t < n; t++) {
                        const int64_t i = i0 + t;
                        const W* pick = rows.data() + (best[t] / nCols) * 3 * len
                                        + best[t] % nCols + i;
                        for (int c = 0; c < 3; c++) d[i * step + c * cstep] = (T)pick[c * len];
                        if (alpha) d[i * step + 3 * cstep] = (T)centre[(size_t)i];
                    }
                }
                return;
            }
        }
        for (int i = 0; i < s.n; i++) {
            W* w = win.data();
            for (int r = 0; r < nRows; r++)
                for (int k = 0; k < nCols; k++) {
                    const W* row = rows.data() + r * 3 * len + i + k;
                    *w++ = row[0];
                    *w++ = row[len];
                    *w++ = row[2 * len];
                }
            int64_t best = 0;
            Sum bestSum = 0;
            for (int64_t a = 0; a < cells; a++) {
                const W* pa = win.data() + a * 3;
                Sum sum = 0;
                for (int64_t b = 0; b < cells; b++) {
                    const W* pb = win.data() + b * 3;
                    for (int c = 0; c < 3; c++) {
                        const Sum diff = (Sum)pb[c] - (Sum)pa[c];
                        sum += diff < 0 ? -diff : diff;
                    }
                }
                if (a == 0 || sum < bestSum) {
                    best = a;
                    bestSum = sum;
                }
            }
            const W* pick = win.data() + best * 3;
            for (int c = 0; c < 3; c++) d[i * step + c * cstep] = (T)pick[c];
            if (alpha) d[i * step + 3 * cstep] = (T)centre[i];
        }
    }, vk::kSpanPixels);
}

} // namespace

extern "C" {

VEK_API void vekColorMedianFilter(const VekImage* srcImage, VekImage* dstImage, int nCols,
                                  int nRows, int anchorX, int anchorY)
{
    vk::Call call("vekColorMedianFilter");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    if (!walk.sameDepth() || !walk.sameOrder()) return;
    if (srcImage->nChannels != 3 && srcImage->nChannels != 4) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->nChannels is neither 3 nor 4");
        return;
    }
    if (dstImage->nChannels != srcImage->nChannels) {
        VEK_RAISE(call, vk::kStsBadArg, "dstImage->nChannels differs from srcImage->nChannels");
        return;
    }
    if (nCols < 1) {
        VEK_RAISE(call, vk::kStsBadArg, "nCols < 1");
        return;
    }
    if (nRows < 1) {
        VEK_RAISE(call, vk::kStsBadArg, "nRows < 1");
        return;
    }
    if (anchorX < 0 || anchorX >= nCols) {
        VEK_RAISE(call, vk::kStsBadArg, "anchorX is outside 0 .. nCols - 1");
        return;
    }
    if (anchorY < 0 || anchorY >= nRows) {
        VEK_RAISE(call, vk::kStsBadArg, "anchorY is outside 0 .. nRows - 1");
        return;
    }
    if (vk::sharesPixels(srcImage, dstImage)) {
        /* In place: the windows read a copy, never a row already written. */
        VekImage* copy = vekCloneImage(srcImage);
        if (!copy) {
            VEK_RAISE(call, vk::kStsNoMem, "no memory for the copy of the source");
            return;
        }
        vekColorMedianFilter(copy, dstImage, nCols, nRows, anchorX, anchorY);
        vekDeallocate(copy, VEK_IMAGE_ALL);
        return;
    }
    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    const int width = std::min(rs.w, rd.w);
    if (width <= 0 || std::min(rs.h, rd.h) <= 0) return;
    const bool known = vk::byDepth(srcImage->depth, [&](auto zero) {
        using T = decltype(zero);
        if constexpr (std::is_same<T, int32_t>::value)
            VEK_RAISE(call, vk::kStsBadArg, "srcImage->depth is 32s");
        else
            filterSpans<T>(call, walk, srcImage, rs, width, nCols, nRows, anchorX, anchorY);
    });
    if (!known) VEK_RAISE(call, vk::kStsBadArg, "srcImage->depth is 1u");
}

} // extern "C"
