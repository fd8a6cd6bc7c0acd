/*
 * rank.cpp - the maximum, minimum and median filters: one rank engine.
 *
 * The walk visits the common extent of the two clipped ROIs in the
 * destination (both masks select); for each span of one channel the engine
 * reads the nRows source rows its windows cover into bordered row buffers
 * (rows.h: pixels beyond the source ROI come from the image, beyond the image
 * from the source's border modes) and runs a typed kernel over them.  The
 * window of run column X starts at source column roi.x + X - anchorX, so the
 * anchor is the window's pixel that lies over the destination pixel.
 *
 * Values are only compared, never subtracted, so 32s orders over its whole
 * range.  The median of N values is element N / 2 of the ascending order.
 */
#include "vek.h"
#include "walk.h"
#include "rowkernel.h"
#include "rows.h"
#include "rank.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

namespace {

enum Rank { kMax, kMin, kMedian };

bool refuse(vk::Call& call, const std::string& context)
{
    VEK_RAISE(call, vk::kStsBadArg, context.c_str());
    return false;
}

/* The window's rows for a run of n windows side by side: row r of the
 * window holds n + nCols - 1 source values, window i starting at value i. */
template <class T> struct Rows {
    std::vector<T> data;
    std::vector<T> work;   /* column extremes, or one window's values */
    int64_t len = 0;
    T* row(int r) { return data.data() + r * len; }
};

template <int K, class T> inline T pick(T a, T b)
{
    if constexpr (K == kMax) return a < b ? b : a;
    else return b < a ? b : a;
}

/* out(i, v) for each of n windows of nCols x nRows over rows. */
template <int K, class T, class Out>
void rankRun(Rows<T>& rows, int nCols, int nRows, int n, Out out)
{
    const int64_t len = (int64_t)n + nCols - 1;
    T* w = rows.work.data();
    if constexpr (K == kMedian) {
        const int64_t mid = (int64_t)nCols * nRows / 2;
        for (int i = 0; i < n; i++) {
            T* p = w;
            for (int r = 0; r < nRows; r++) {
                const T* src = rows.row(r) + i;
                for (int k = 0; k < nCols; k++) *p++ = src[k];
            }
            std::nth_element(w, w + mid, p);
            out(i, w[mid]);
        }
    } else {
        /* The extreme of each column over the window's rows, then of each
         * window's nCols columns. */
        const T* first = rows.row(0);
        for (int64_t j = 0; j < len; j++) w[j] = first[j];
        for (int r = 1; r < nRows; r++) {
            const T* src = rows.row(r);
            for (int64_t j = 0; j < len; j++) w[j] = pick<K>(w[j], src[j]);
        }
        for (int i = 0; i < n; i++) {
            T v = w[i];
            for (int k = 1; k < nCols; k++) v = pick<K>(v, w[i + k]);
            out(i, v);
        }
    }
}

/* Makes room for runs of up to width windows; false (-4 raised) when the
 * buffers cannot be had. */
template <class T>
bool reserve(vk::Call& call, Rows<T>& rows, int kind, int width, int nCols, int nRows)
{
    rows.len = (int64_t)width + nCols - 1;
    const int64_t cells = (int64_t)nCols * nRows;
    try {
        if (rows.len > INT_MAX || rows.len * nRows > (int64_t)1 << 40 || cells > (int64_t)1 << 40)
            throw std::bad_alloc();
        rows.data.resize((size_t)(rows.len * nRows));
        rows.work.resize((size_t)(kind == kMedian ? cells : rows.len));
    } catch (const std::bad_alloc&) {
        VEK_RAISE(call, vk::kStsNoMem, "no memory for the filter's window");
        return false;
    }
    return true;
}

template <int K, class T>
void filterSpans(vk::Walk& walk, const VekImage* src, const vk::Rect& rs, Rows<T>& rows,
                 int nCols, int nRows, int anchorX, int anchorY)
{
    vk::RowReader reader(walk.tiles(), src);
    const std::vector<int> channels = walk.op(0).channels;
    walk.spans([&](const vk::Span& s) {
        if (reader.failed()) return;
        const int x0 = rs.x + s.x - anchorX, y0 = rs.y + s.y - anchorY;
        const int len = s.n + nCols - 1;
        for (int r = 0; r < nRows; r++)
            if (!reader.read(y0 + r, x0, len, channels[s.q], rows.row(r))) return;
        vk::Ptr<T> d = vk::at<T>(s, 1);
        const int64_t step = s.step[1];
        rankRun<K>(rows, nCols, nRows, s.n, [&](int i, T v) { d[i * step] = v; });
    }, vk::kSpanChannels);
}

/* 1u: a whole run row is filtered when the walk enters it, then its bits
 * are stored pixel by pixel. */
template <int K>
void filterBits(vk::Walk& walk, const VekImage* src, const vk::Rect& rs, Rows<uint8_t>& rows,
                int width, int nCols, int nRows, int anchorX, int anchorY)
{
    vk::RowReader reader(walk.tiles(), src);
    const int c = walk.op(0).channels[0];
    const int dc = walk.op(1).channels[0];
    std::vector<uint8_t> out((size_t)width);
    int cached = -1;
    walk.pixels([&](vk::Pix& p) {
        if (reader.failed()) return;
        if (p.y != cached) {
            const int x0 = rs.x - anchorX, y0 = rs.y + p.y - anchorY;
            for (int r = 0; r < nRows; r++)
                if (!reader.read(y0 + r, x0, width + nCols - 1, c, rows.row(r))) return;
            rankRun<K>(rows, nCols, nRows, width, [&](int i, uint8_t v) { out[i] = v; });
            cached = p.y;
        }
        p.setBits(1, dc, out[p.x]);
    });
}

template <int K>
void rankRunWalk(vk::Call& call, vk::Walk& walk, const VekImage* srcImage,
                 const VekImage* dstImage, int nCols, int nRows, int anchorX, int anchorY)
{
    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    const int width = std::min(rs.w, rd.w);
    if (width <= 0 || std::min(rs.h, rd.h) <= 0) return;

    if (srcImage->depth == VEK_DEPTH_1U) {
        Rows<uint8_t> rows;
        if (!reserve(call, rows, K, width, nCols, nRows)) return;
        filterBits<K>(walk, srcImage, rs, rows, width, nCols, nRows, anchorX, anchorY);
        return;
    }
    vk::byDepth<false>(srcImage->depth, [&](auto zero) {
        using T = decltype(zero);
        Rows<T> rows;
        if (!reserve(call, rows, K, width, nCols, nRows)) return;
        filterSpans<K>(walk, srcImage, rs, rows, nCols, nRows, anchorX, anchorY);
    });
}

template <int K>
void rankFilter(const char* name, const VekImage* srcImage, VekImage* dstImage, int nCols,
                int nRows, int anchorX, int anchorY)
{
    vk::Call call(name);
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    if (!walk.sameDepth() || !walk.sameOrder() || !walk.sameChannels()) return;
    if (srcImage->depth == VEK_DEPTH_32F) {
        refuse(call, "srcImage->depth is 32f");
        return;
    }
    if (nCols < 1) {
        refuse(call, "nCols < 1");
        return;
    }
    if (nRows < 1) {
        refuse(call, "nRows < 1");
        return;
    }
    if (anchorX < 0 || anchorX >= nCols) {
        refuse(call, "anchorX is outside 0 .. nCols - 1");
        return;
    }
    if (anchorY < 0 || anchorY >= nRows) {
        refuse(call, "anchorY is outside 0 .. nRows - 1");
        return;
    }
    if (vk::sharesPixels(srcImage, dstImage)) {
        /* In place: the windows read a copy, never a row already written. */
        VekImage* copy = vekCloneImage(srcImage);
        if (!copy) {
            VEK_RAISE(call, vk::kStsNoMem, "no memory for the copy of the source");
            return;
        }
        rankFilter<K>(name, copy, dstImage, nCols, nRows, anchorX, anchorY);
        vekDeallocate(copy, VEK_IMAGE_ALL);
        return;
    }
    rankRunWalk<K>(call, walk, srcImage, dstImage, nCols, nRows, anchorX, anchorY);
}

} // namespace

void vk::extremeFilter(vk::Call& call, vk::Walk& walk, const VekImage* srcImage,
                       const VekImage* dstImage, bool maximum, int nCols, int nRows,
                       int anchorX, int anchorY)
{
    if (maximum)
        rankRunWalk<kMax>(call, walk, srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    else
        rankRunWalk<kMin>(call, walk, srcImage, dstImage, nCols, nRows, anchorX, anchorY);
}

extern "C" {

VEK_API void vekMaxFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY)
{
    rankFilter<kMax>("vekMaxFilter", srcImage, dstImage, nCols, nRows, anchorX, anchorY);
}

VEK_API void vekMinFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY)
{
    rankFilter<kMin>("vekMinFilter", srcImage, dstImage, nCols, nRows, anchorX, anchorY);
}

VEK_API void vekMedianFilter(const VekImage* srcImage, VekImage* dstImage, int nCols,
                             int nRows, int anchorX, int anchorY)
{
    rankFilter<kMedian>("vekMedianFilter", srcImage, dstImage, nCols, nRows, anchorX, anchorY);
}

} // extern "C"
