/*
 * rank.cpp - the maximum, minimum and median filters: one rank engine.
 *
 * The walk visits the common extent of the two clipped ROIs in the
 * destination (both masks select); for each span the engine reads the nRows
 * source rows its windows cover into bordered row buffers (rows.h: pixels
 * beyond the source ROI come from the image, beyond the image from the
 * source's border modes) and runs a typed kernel over them: one channel's
 * rows, or whole interleaved rows where the span carries every channel of
 * its pixels (no channel of interest, no alpha channel, pixel order).  The
 * window of run column X starts at source column roi.x + X - anchorX, so the
 * anchor is the window's pixel that lies over the destination pixel.
 *
 * Values are only compared, never subtracted, so 32s orders over its whole
 * range.  The median of N values is element N / 2 of the ascending order:
 * 3 x 3 and 5 x 5 windows take sorting networks over whole row arrays;
 * windows of more than 25 (and at most 65535) cells at 8 bits, and such
 * windows of at least 13 rows at 16 bits, take per-column histograms
 * carried down the image (medianhist.h), plain images without masks in
 * stripes of columns; other windows of more than 25 cells at 8 and 16 bits
 * a histogram that slides along each row (at 16 bits three, of the top 8,
 * top 12 and all 16 bits); any other window a selection per window.  The
 * minimum and maximum take each column's extreme over the window's rows,
 * then each window's over its columns.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/rows.h"
#include "filters/rank.h"
#include "filters/medianhist.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <cstdint>
#include <new>
#include <string>
#include <type_traits>
#include <vector>

namespace {

enum Rank { kMax, kMin, kMedian };

/* The window's rows for a run of n windows side by side: row r holds
 * n + (nCols - 1) * cs source values, window i taking values i + k * cs for
 * k < nCols (cs is 1 for one channel, the channel count for whole
 * interleaved rows). */
template <class T> struct Rows {
    std::vector<T> data;
    std::vector<T> work;   /* column extremes or sorted columns, and the results */
    std::vector<T> window; /* one window's values for the general median */
    std::vector<int> slot; /* the buffer that holds window row r */
    std::vector<uint16_t> hist; /* the 16-bit histograms, empty between runs */
    int64_t len = 0;
    T* row(int r) { return data.data() + slot[(size_t)r] * len; }
};

template <int K, class T> inline T pick(T a, T b)
{
    if constexpr (K == kMax) return a < b ? b : a;
    else return b < a ? b : a;
}

template <class T> inline T lower(T a, T b) { return b < a ? b : a; }
template <class T> inline T upper(T a, T b) { return a < b ? b : a; }
template <class T> inline T med3(T a, T b, T c)
{
    return upper(lower(a, b), lower(upper(a, b), c));
}

/* Compare-exchange: a takes the smaller value, b the larger. */
#define VEK_CE(a, b) do { const T lo_ = lower(a, b); b = upper(a, b); a = lo_; } while (0)

template <class T> inline void sort5(T& a, T& b, T& c, T& d, T& e)
{
    VEK_CE(a, b); VEK_CE(d, e); VEK_CE(c, e); VEK_CE(c, d); VEK_CE(a, d);
    VEK_CE(a, c); VEK_CE(b, e); VEK_CE(b, d); VEK_CE(b, c);
}

/* 3 x 3 median: each column sorted once, then the larger of the column
 * minima, the median of the middles and the smaller of the maxima; their
 * median is the window's. */
template <class T>
void median3x3(Rows<T>& rows, int64_t cs, int64_t n, T* out)
{
    const int64_t len = n + 2 * cs;
    T* lo = rows.work.data() + n;
    T* mid = lo + len;
    T* hi = mid + len;
    const T *r0 = rows.row(0), *r1 = rows.row(1), *r2 = rows.row(2);
    #pragma GCC ivdep
    for (int64_t j = 0; j < len; j++) {
        const T a = r0[j], b = r1[j], c = r2[j];
        const T t = lower(a, b), u = upper(a, b);
        lo[j] = lower(t, c);
        hi[j] = upper(u, c);
        mid[j] = upper(t, lower(u, c));
    }
    #pragma GCC ivdep
    for (int64_t i = 0; i < n; i++) {
        const T a = upper(upper(lo[i], lo[i + cs]), lo[i + 2 * cs]);
        const T b = med3(mid[i], mid[i + cs], mid[i + 2 * cs]);
        const T c = lower(lower(hi[i], hi[i + cs]), hi[i + 2 * cs]);
        out[i] = med3(a, b, c);
    }
}

/* The four values a0 .. a3 in order: s0 <= s1 <= s2 <= s3. */
template <class T> inline void sort4(T a0, T a1, T a2, T a3, T& s0, T& s1, T& s2, T& s3)
{
    VEK_CE(a0, a1);
    VEK_CE(a2, a3);
    const T x = upper(a0, a2), y = lower(a1, a3);
    s0 = lower(a0, a2);
    s1 = lower(x, y);
    s2 = upper(x, y);
    s3 = upper(a1, a3);
}

/* 5 x 5 median: each column sorted once (s0 .. s4, smallest first).  Were
 * the five rank rows then sorted across the window's columns, the columns
 * would stay sorted, so element (r, k) would have at least (r + 1)(k + 1) - 1
 * values at or below it and (5 - r)(5 - k) - 1 at or above: six elements
 * lie surely below the median and six surely above, and the median of the
 * other thirteen is the window's.  Those thirteen are, as sets, the two
 * largest of rank row 0, the three largest of row 1, the middle three of
 * row 2, the three smallest of row 3 and the two smallest of row 4, which
 * partial networks give without sorting the rows. */
template <class T>
inline T median25(const T* s0, const T* s1, const T* s2, const T* s3, const T* s4, int64_t i,
                  int64_t cs)
{
    T a3, a4, b2, b3, b4, c1, c2, c3, d0, d1, d2, e0, e1, t0, t1, t2, t3;
    sort4(s0[i], s0[i + cs], s0[i + 2 * cs], s0[i + 3 * cs], t0, t1, t2, t3);
    a4 = t3;
    a3 = upper(t2, s0[i + 4 * cs]);
    sort4(s1[i], s1[i + cs], s1[i + 2 * cs], s1[i + 3 * cs], t0, t1, t2, t3);
    b4 = t3;
    b3 = t2;
    b2 = upper(t1, s1[i + 4 * cs]);
    sort4(s2[i], s2[i + cs], s2[i + 2 * cs], s2[i + 3 * cs], t0, t1, t2, t3);
    c1 = t1;
    c2 = t2;
    c3 = med3(t0, t3, s2[i + 4 * cs]);
    sort4(s3[i], s3[i + cs], s3[i + 2 * cs], s3[i + 3 * cs], t0, t1, t2, t3);
    d0 = t0;
    d1 = t1;
    d2 = lower(t2, s3[i + 4 * cs]);
    sort4(s4[i], s4[i + cs], s4[i + 2 * cs], s4[i + 3 * cs], t0, t1, t2, t3);
    e0 = t0;
    e1 = lower(t1, s4[i + 4 * cs]);
    T c0_ = a3, c1_ = a4, c2_ = b2, c3_ = b3, c4_ = b4, c5_ = c1, c6_ = c2, c7_ = c3, c8_ = d0,
      c9_ = d1, c10_ = d2, c11_ = e0, c12_ = e1;
    /* Forgetful selection: of eight, the smallest and largest cannot be the
     * median; drop them, take the next candidate, and so on. */
    VEK_CE(c0_, c1_);
    VEK_CE(c0_, c2_);
    VEK_CE(c0_, c3_);
    VEK_CE(c0_, c4_);
    VEK_CE(c0_, c5_);
    VEK_CE(c0_, c6_);
    VEK_CE(c0_, c7_);
    VEK_CE(c1_, c7_);
    VEK_CE(c2_, c7_);
    VEK_CE(c3_, c7_);
    VEK_CE(c4_, c7_);
    VEK_CE(c5_, c7_);
    VEK_CE(c6_, c7_);
    VEK_CE(c1_, c2_);
    VEK_CE(c1_, c3_);
    VEK_CE(c1_, c4_);
    VEK_CE(c1_, c5_);
    VEK_CE(c1_, c6_);
    VEK_CE(c1_, c8_);
    VEK_CE(c2_, c8_);
    VEK_CE(c3_, c8_);
    VEK_CE(c4_, c8_);
    VEK_CE(c5_, c8_);
    VEK_CE(c6_, c8_);
    VEK_CE(c2_, c3_);
    VEK_CE(c2_, c4_);
    VEK_CE(c2_, c5_);
    VEK_CE(c2_, c6_);
    VEK_CE(c2_, c9_);
    VEK_CE(c3_, c9_);
    VEK_CE(c4_, c9_);
    VEK_CE(c5_, c9_);
    VEK_CE(c6_, c9_);
    VEK_CE(c3_, c4_);
    VEK_CE(c3_, c5_);
    VEK_CE(c3_, c6_);
    VEK_CE(c3_, c10_);
    VEK_CE(c4_, c10_);
    VEK_CE(c5_, c10_);
    VEK_CE(c6_, c10_);
    VEK_CE(c4_, c5_);
    VEK_CE(c4_, c6_);
    VEK_CE(c4_, c11_);
    VEK_CE(c5_, c11_);
    VEK_CE(c6_, c11_);
    return med3(c5_, c6_, c12_);
}

template <class T>
void median5x5(Rows<T>& rows, int64_t cs, int64_t n, T* out)
{
    const int64_t len = n + 4 * cs;
    T* s[5];
    for (int r = 0; r < 5; r++) s[r] = rows.work.data() + n + r * len;
    const T *r0 = rows.row(0), *r1 = rows.row(1), *r2 = rows.row(2), *r3 = rows.row(3),
            *r4 = rows.row(4);
    T *s0 = s[0], *s1 = s[1], *s2 = s[2], *s3 = s[3], *s4 = s[4];
    #pragma GCC ivdep
    for (int64_t j = 0; j < len; j++) {
        T a = r0[j], b = r1[j], c = r2[j], d = r3[j], e = r4[j];
        sort5(a, b, c, d, e);
        s0[j] = a;
        s1[j] = b;
        s2[j] = c;
        s3[j] = d;
        s4[j] = e;
    }
    #pragma GCC ivdep
    for (int64_t i = 0; i < n; i++) out[i] = median25(s0, s1, s2, s3, s4, i, cs);
}

/* Median of windows of more than 25 cells at 8 bits: a histogram per
 * channel slides along the row, one column out and one in, and the median
 * moves from the last window's; below counts the values under it.  The
 * histograms start afresh at each span.  Element N / 2 of the ascending
 * order, as the selection gives it. */
template <class T>
void medianHistogram(Rows<T>& rows, int nCols, int nRows, int64_t cs, int64_t n, T* out)
{
    constexpr int bias = std::is_signed<T>::value ? 128 : 0;
    const int64_t mid = (int64_t)nCols * nRows / 2;
    int32_t hist[256];
    for (int64_t c = 0; c < cs && c < n; c++) {
        std::fill(hist, hist + 256, 0);
        for (int r = 0; r < nRows; r++) {
            const T* row = rows.row(r) + c;
            for (int k = 0; k < nCols; k++) hist[row[k * cs] + bias]++;
        }
        int m = 0;
        int64_t below = 0;
        while (below + hist[m] <= mid) below += hist[m++];
        out[c] = (T)(m - bias);
        const int64_t in = (int64_t)(nCols - 1) * cs;
        for (int64_t i = c + cs; i < n; i += cs) {
            for (int r = 0; r < nRows; r++) {
                const T* row = rows.row(r);
                const int gone = row[i - cs] + bias, come = row[i + in] + bias;
                hist[gone]--;
                hist[come]++;
                below += (come < m) - (gone < m);
            }
            while (below > mid) below -= hist[--m];
            while (below + hist[m] <= mid) below += hist[m++];
            out[i] = (T)(m - bias);
        }
    }
}

/* Windows of more cells than this take a sliding histogram at 8 and 16
 * bits; at 16 bits only up to 65535 cells. */
const int64_t kRankHistogramCells = 25;

bool rankHistogram16(int64_t cells) { return cells > kRankHistogramCells && cells <= 65535; }

/* Median of windows of more than 25 cells at 16 bits: the byte histogram's
 * slide, over the counts of the values' top 8 bits (which bin holds the
 * median, and how many values lie in bins below it), then within that bin
 * the counts of the top 12 bits and of all 16 bits find the value: at most
 * 16 + 16 counts read.  Sliding over the top 12 bits alone would step
 * through hundreds of bins a window where a small window's median jumps
 * far.  The time per pixel grows with the window's side, not its area.
 * The histograms are left empty for the next channel or run. */
template <class T>
void medianHistogram16(Rows<T>& rows, int nCols, int nRows, int64_t cs, int64_t n, T* out)
{
    constexpr int bias = std::is_signed<T>::value ? 32768 : 0;
    const int mid = nCols * nRows / 2;
    uint16_t* fine = rows.hist.data();
    uint16_t* middle = fine + 65536;
    uint16_t* coarse = middle + 4096;
    std::vector<const T*> rowAt((size_t)nRows);
    for (int r = 0; r < nRows; r++) rowAt[(size_t)r] = rows.row(r);
    /* The value of rank k among those of top byte m. */
    auto value = [&](int m, int k) {
        int b = m << 4;
        while (k >= middle[b]) k -= middle[b++];
        int v = b << 4;
        while (k >= fine[v]) k -= fine[v++];
        return (T)(v - bias);
    };
    auto window = [&](int64_t i, int step) {
        for (int r = 0; r < nRows; r++) {
            const T* row = rowAt[(size_t)r] + i;
            for (int k = 0; k < nCols; k++) {
                const int v = row[k * cs] + bias;
                fine[v] = (uint16_t)(fine[v] + step);
                middle[v >> 4] = (uint16_t)(middle[v >> 4] + step);
                coarse[v >> 8] = (uint16_t)(coarse[v >> 8] + step);
            }
        }
    };
    const int64_t in = (int64_t)(nCols - 1) * cs;
    for (int64_t c = 0; c < cs && c < n; c++) {
        window(c, 1);
        int m = 0, below = 0;
        while (below + coarse[m] <= mid) below += coarse[m++];
        out[c] = value(m, mid - below);
        int64_t last = c;
        for (int64_t i = c + cs; i < n; i += cs) {
            for (int r = 0; r < nRows; r++) {
                const T* row = rowAt[(size_t)r];
                const int gone = row[i - cs] + bias, come = row[i + in] + bias;
                fine[gone]--;
                middle[gone >> 4]--;
                coarse[gone >> 8]--;
                fine[come]++;
                middle[come >> 4]++;
                coarse[come >> 8]++;
                below += ((come >> 8) < m) - ((gone >> 8) < m);
            }
            while (below > mid) below -= coarse[--m];
            while (below + coarse[m] <= mid) below += coarse[m++];
            out[i] = value(m, mid - below);
            last = i;
        }
        window(last, -1);
    }
}

/* The results of n windows of nCols x nRows over rows into out. */
template <int K, class T>
void rankRun(Rows<T>& rows, int nCols, int nRows, int64_t cs, int64_t n, T* out)
{
    const int64_t len = n + (int64_t)(nCols - 1) * cs;
    if constexpr (K == kMedian) {
        if (nCols == 3 && nRows == 3) {
            median3x3(rows, cs, n, out);
            return;
        }
        if (nCols == 5 && nRows == 5) {
            median5x5(rows, cs, n, out);
            return;
        }
        if constexpr (sizeof(T) == 1) {
            if ((int64_t)nCols * nRows > kRankHistogramCells) {
                medianHistogram(rows, nCols, nRows, cs, n, out);
                return;
            }
        }
        if constexpr (sizeof(T) == 2) {
            if (rankHistogram16((int64_t)nCols * nRows)) {
                medianHistogram16(rows, nCols, nRows, cs, n, out);
                return;
            }
        }
        const int64_t mid = (int64_t)nCols * nRows / 2;
        T* w = rows.window.data();
        for (int64_t i = 0; i < n; i++) {
            T* p = w;
            for (int r = 0; r < nRows; r++) {
                const T* src = rows.row(r) + i;
                for (int k = 0; k < nCols; k++) *p++ = src[k * cs];
            }
            std::nth_element(w, w + mid, p);
            out[i] = w[mid];
        }
    } else {
        /* The extreme of each column over the window's rows, then of each
         * window's nCols columns, a column at a time over the whole run. */
        T* w = rows.work.data() + n;
        const T* first = rows.row(0);
        #pragma GCC ivdep
        for (int64_t j = 0; j < len; j++) w[j] = first[j];
        for (int r = 1; r < nRows; r++) {
            const T* src = rows.row(r);
            #pragma GCC ivdep
            for (int64_t j = 0; j < len; j++) w[j] = pick<K>(w[j], src[j]);
        }
        #pragma GCC ivdep
        for (int64_t i = 0; i < n; i++) out[i] = w[i];
        for (int k = 1; k < nCols; k++) {
            const T* col = w + k * cs;
            #pragma GCC ivdep
            for (int64_t i = 0; i < n; i++) out[i] = pick<K>(out[i], col[i]);
        }
    }
}

/* Stands for the column histograms where a filter takes none. */
struct NoColumns {};

/* The most bytes of window rows and results a rank filter takes.  Below it
 * the pieces of a row shrink (a piece's rows reach nCols - 1 pixels past
 * it); a window whose rows alone pass it is refused. */
const int64_t kRankWorkBytes = (int64_t)1 << 30;

/* Elements of the buffers for runs of up to width windows of nch
 * interleaved channels. */
int64_t workElements(int kind, int64_t width, int nch, int nCols, int nRows)
{
    const int64_t len = (width + nCols - 1) * nch;
    if (len > kRankWorkBytes) return INT64_MAX;
    return len * nRows + width * nch + (kind == kMedian ? 5 : 1) * len
           + (kind == kMedian ? (int64_t)nCols * nRows : 0);
}

/* The widest piece, up to width pixels, whose buffers stay within
 * kRankWorkBytes; 0 when not even one window's do. */
int rankPiece(int kind, int width, int nch, int size, int nCols, int nRows)
{
    const int64_t most = kRankWorkBytes / size;
    if (workElements(kind, 1, nch, nCols, nRows) > most) return 0;
    int64_t lo = 1, hi = width;
    while (lo < hi) {
        const int64_t mid = lo + (hi - lo + 1) / 2;
        if (workElements(kind, mid, nch, nCols, nRows) <= most) lo = mid;
        else hi = mid - 1;
    }
    return (int)lo;
}

/* Makes room for runs of up to width windows of up to nch interleaved
 * channels (rankPiece keeps them within kRankWorkBytes); false (-4 raised)
 * when the buffers cannot be had. */
template <class T>
bool reserve(vk::Call& call, Rows<T>& rows, int kind, int width, int nch, int nCols, int nRows)
{
    rows.len = ((int64_t)width + nCols - 1) * nch;
    const int64_t n = (int64_t)width * nch;
    const int64_t cells = (int64_t)nCols * nRows;
    bool had = true;
    /* Raised once the exception is done with: a handler that jumps away
     * leaves none behind. */
    try {
        rows.data.resize((size_t)(rows.len * nRows));
        rows.slot.resize((size_t)nRows);
        for (int r = 0; r < nRows; r++) rows.slot[(size_t)r] = r;
        /* The results, then the column extremes or up to five sorted columns. */
        rows.work.resize((size_t)(n + (kind == kMedian ? 5 : 1) * rows.len));
        if (kind == kMedian) rows.window.resize((size_t)cells);
        if (kind == kMedian && sizeof(T) == 2 && rankHistogram16(cells))
            rows.hist.resize(65536 + 4096 + 256);
    } catch (const std::bad_alloc&) {
        had = false;
    }
    if (!had) VEK_RAISE(call, vk::kStsNoMem, "no memory for the filter's window");
    return had;
}

/* Spans of one channel read that channel's rows; a span of whole
 * interleaved pixels (no channel of interest, no alpha channel, pixel
 * order) reads whole rows and filters every channel at once, a window's
 * columns one pixel (nch elements) apart. */
template <int K, class T>
void filterSpans(vk::Walk& walk, const VekImage* src, const VekImage* dst, const vk::Rect& rs,
                 Rows<T>& rows, int piece, int nCols, int nRows, int anchorX, int anchorY)
{
    vk::RowReader reader(walk.tiles(), src);
    const std::vector<int> channels = walk.op(0).channels;
    const int nch = src->nChannels;
    /* A span on the row below the last one's, over the same columns and
     * channel, keeps the rows they share and reads one, tiled or not: the
     * rows kept are copies of a source the call does not write (an in-place
     * call reaches here with a copy of its source).  apart: plain images
     * whose data do not overlap, which the stripes below need. */
    const bool apart = !src->tileInfo && !dst->tileInfo && src->imageData && dst->imageData
                       && (src->imageData + src->imageSize <= dst->imageData
                           || dst->imageData + dst->imageSize <= src->imageData);
    bool held = false;
    int heldX0 = 0, heldY0 = 0, heldPixels = 0, heldQ = 0;
    /* Large 8- and 16-bit medians count each column's values once and carry
     * the counts from row to row (medianhist.h); counted says they hold the
     * rows in the buffers. */
    using Columns = std::conditional_t<K == kMedian && sizeof(T) <= 2, vk::MedianColumns<T>,
                                       NoColumns>;
    Columns columns;
    bool counted = false;
    std::vector<T> gone;
    std::vector<const T*> rowAt((size_t)nRows);
    if constexpr (!std::is_same<Columns, NoColumns>::value) {
        /* At 16 bits the row's sliding histogram costs a few updates per
         * window row and the column histograms a flat amount that a dozen
         * rows' updates outweigh (the median of a smaller window also leaps
         * between coarse bins more often, each leap a fresh count). */
        const int64_t cells = (int64_t)nCols * nRows;
        if (cells > kRankHistogramCells && cells <= vk::kMedianColumnCells
            && (sizeof(T) == 1 || nRows >= 13)) {
            try {
                gone.resize((size_t)rows.len);
                if (!columns.reserve(rows.len, nRows)) gone.clear();
            } catch (const std::bad_alloc&) {
                gone.clear();
            }
        }
    }
    /* Writes the first n results of out from element e0 of span s on. */
    auto store = [&](const vk::Span& s, int64_t e0, int64_t n, const T* out) {
        vk::Ptr<T> d = vk::at<T>(s, 1);
        const int64_t step = s.step[1];
        if (step == 1)
            std::memcpy((void*)(d + e0), out, (size_t)n * sizeof(T));
        else
            for (int64_t i = 0; i < n; i++) d[(e0 + i) * step] = out[i];
    };
    /* Plain images without masks take the column histograms down the image
     * in stripes whose columns' counts stay in the processor's cache: the
     * spans are gathered, and those that follow each other down the image
     * filtered a stripe at a time. */
    std::vector<vk::Span> band;
    bool banded = false;
    if constexpr (!std::is_same<Columns, NoColumns>::value)
        banded = columns.ready() && apart && !src->maskROI && !dst->maskROI;
    if (banded) {
        /* Room for every span before the destination is first written: at
         * most a span per channel position and piece of each run row (no
         * masks, no tiles here). */
        const vk::Rect rd = vk::regionOf(dst);
        const int64_t width = std::min(rs.w, rd.w);
        const int64_t pieces = (width + piece - 1) / piece;
        band.reserve((size_t)std::min(rs.h, rd.h) * (size_t)pieces
                     * std::max<size_t>(1, channels.size()));
    }
    walk.spans([&](const vk::Span& s) {
        if (banded) {
            band.push_back(s);
            return;
        }
        if (reader.failed()) return;
        const int x0 = rs.x + s.x - anchorX, y0 = rs.y + s.y - anchorY;
        const bool whole = s.q < 0;
        const int pixels = whole ? s.n / nch : s.n;
        const int64_t cs = whole ? nch : 1;
        const int64_t len = s.n + (nCols - 1) * cs;
        /* Rows below the image's last can lie past INT_MAX. */
        auto read = [&](int r) {
            const int64_t y = (int64_t)y0 + r;
            return whole ? reader.readPixels(y, x0, pixels + nCols - 1, rows.row(r))
                         : reader.read(y, x0, pixels + nCols - 1, channels[s.q], rows.row(r));
        };
        int first = 0;
        const bool down =
            held && x0 == heldX0 && y0 == heldY0 + 1 && pixels == heldPixels && s.q == heldQ;
        if (down) {
            if (counted) std::memcpy(gone.data(), rows.row(0), (size_t)len * sizeof(T));
            std::rotate(rows.slot.begin(), rows.slot.begin() + 1, rows.slot.end());
            first = nRows - 1;
        }
        held = false;
        const bool wasCounted = counted;
        counted = false;
        for (int r = first; r < nRows; r++)
            if (!read(r)) return;
        held = true;
        heldX0 = x0;
        heldY0 = y0;
        heldPixels = pixels;
        heldQ = s.q;
        T* out = rows.work.data();
        if constexpr (!std::is_same<Columns, NoColumns>::value) {
            if (columns.ready()) {
                for (int r = 0; r < nRows; r++) rowAt[(size_t)r] = rows.row(r);
                if (down && wasCounted)
                    columns.slide(gone.data(), rows.row(nRows - 1), len);
                else
                    columns.build(rowAt.data(), nRows, len);
                counted = true;
                columns.run(nCols, nRows, cs, s.n, out);
            } else {
                rankRun<K>(rows, nCols, nRows, cs, s.n, out);
            }
        } else {
            rankRun<K>(rows, nCols, nRows, cs, s.n, out);
        }
        store(s, 0, s.n, out);
    }, vk::kSpanMerge, piece);
    if constexpr (!std::is_same<Columns, NoColumns>::value) {
        if (!banded || band.empty()) return;
        /* Spans of one channel position and the same columns, row after row. */
        std::stable_sort(band.begin(), band.end(), [](const vk::Span& a, const vk::Span& b) {
            if (a.q != b.q) return a.q < b.q;
            if (a.x != b.x) return a.x < b.x;
            if (a.n != b.n) return a.n < b.n;
            return a.y < b.y;
        });
        T* out = rows.work.data();
        for (size_t g = 0; g < band.size();) {
            size_t e = g + 1;
            while (e < band.size() && band[e].q == band[g].q && band[e].x == band[g].x
                   && band[e].n == band[g].n && band[e].y == band[e - 1].y + 1)
                e++;
            const vk::Span& s0 = band[g];
            const bool whole = s0.q < 0;
            const int pixels = whole ? s0.n / nch : s0.n;
            const int64_t cs = whole ? nch : 1;
            /* About 384 KiB of column counts a stripe. */
            const int stripe = std::max(64, (int)(700 / cs) - (nCols - 1));
            for (int p0 = 0; p0 < pixels; p0 += stripe) {
                const int w = std::min(stripe, pixels - p0);
                const int x0 = rs.x + s0.x - anchorX + p0;
                const int64_t len = (int64_t)(w + nCols - 1) * cs;
                for (size_t t = g; t < e; t++) {
                    const int y0 = rs.y + band[t].y - anchorY;
                    auto read = [&](int r) {
                        const int64_t y = (int64_t)y0 + r;
                        return whole ? reader.readPixels(y, x0, w + nCols - 1, rows.row(r))
                                     : reader.read(y, x0, w + nCols - 1, channels[s0.q],
                                                   rows.row(r));
                    };
                    if (t == g) {
                        for (int r = 0; r < nRows; r++)
                            if (!read(r)) return;
                        for (int r = 0; r < nRows; r++) rowAt[(size_t)r] = rows.row(r);
                        columns.build(rowAt.data(), nRows, len);
                    } else {
                        std::memcpy(gone.data(), rows.row(0), (size_t)len * sizeof(T));
                        std::rotate(rows.slot.begin(), rows.slot.begin() + 1, rows.slot.end());
                        if (!read(nRows - 1)) return;
                        for (int r = 0; r < nRows; r++) rowAt[(size_t)r] = rows.row(r);
                        columns.slide(gone.data(), rows.row(nRows - 1), len);
                    }
                    columns.run(nCols, nRows, cs, (int64_t)w * cs, out);
                    store(band[t], (int64_t)p0 * cs, (int64_t)w * cs, out);
                }
            }
            g = e;
        }
    }
}

/* 1u: the run row from a span's pixel (at most a piece of columns) is
 * filtered when the walk first reaches it, then its results are stored
 * bit by bit.  rows was reserved for windows of piece pixels. */
template <int K>
void filterBits(vk::Walk& walk, const VekImage* src, const vk::Rect& rs, Rows<uint8_t>& rows,
                int width, int piece, int nCols, int nRows, int anchorX, int anchorY)
{
    vk::RowReader reader(walk.tiles(), src);
    const int c = walk.op(0).channels[0];
    std::vector<uint8_t> out((size_t)piece);
    int cachedY = -1, cachedX = 0, cachedN = 0;
    walk.bitSpans([&](const vk::BitSpan& s) {
        for (int i = 0; i < s.n && !reader.failed();) {
            const int x = s.x + i;
            if (s.y != cachedY || x < cachedX || x - cachedX >= cachedN) {
                /* From the span's pixel to its end or the piece's: a tiled
                 * destination's spans end at its tiles, and a whole piece
                 * filtered for each would be filtered once a tile. */
                const int x1 = x;
                const int n = std::min({piece, width - x1, s.n - i});
                const int x0 = rs.x + x1 - anchorX, y0 = rs.y + s.y - anchorY;
                cachedY = -1;
                for (int r = 0; r < nRows; r++)
                    if (!reader.read((int64_t)y0 + r, x0, n + (nCols - 1), c, rows.row(r))) return;
                rankRun<K>(rows, nCols, nRows, 1, n, out.data());
                cachedY = s.y;
                cachedX = x1;
                cachedN = n;
            }
            const int m = std::min(s.n - i, cachedX + cachedN - x);
            const uint8_t* o = out.data() + (x - cachedX);
            uint8_t* d = s.p[1];
            const int64_t b0 = (int64_t)s.bit[1] + i;
            auto one = [&](int t) {
                const int64_t b = b0 + t;
                vk::putBits(d + (b >> 3), (int)(b & 7), 1, o[t]);
            };
            /* The results are 0 or 1: whole bytes take eight at once. */
            int t = 0;
            for (; t < m && ((b0 + t) & 7) != 0; t++) one(t);
            for (; t + 8 <= m; t += 8) {
                const uint8_t* q = o + t;
                d[(b0 + t) >> 3] = (uint8_t)(q[0] << 7 | q[1] << 6 | q[2] << 5 | q[3] << 4
                                             | q[4] << 3 | q[5] << 2 | q[6] << 1 | q[7]);
            }
            for (; t < m; t++) one(t);
            i += m;
        }
    });
}

template <int K>
void rankRunWalk(vk::Call& call, vk::Walk& walk, const VekImage* srcImage,
                 const VekImage* dstImage, int nCols, int nRows, int anchorX, int anchorY)
{
    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    const int width = std::min(rs.w, rd.w);
    if (width <= 0 || std::min(rs.h, rd.h) <= 0) return;

    /* No span is longer than a piece of at most kWindowSpanPixels pixels,
     * so the window lengths stay within the rows reserved for one. */
    const int nch = srcImage->depth == VEK_DEPTH_1U ? 1 : srcImage->nChannels;
    const int size = srcImage->depth == VEK_DEPTH_1U ? 1 : (srcImage->depth & 0xff) / 8;
    const int piece =
        rankPiece(K, std::min(width, vk::kWindowSpanPixels), nch, size, nCols, nRows);
    if (piece == 0) {
        VEK_RAISE(call, vk::kStsNoMem, "no memory for the filter's window");
        return;
    }
    /* An image whose one channel is its alpha channel has none to write. */
    if (walk.op(0).channels.empty()) return;
    if (srcImage->depth == VEK_DEPTH_1U) {
        Rows<uint8_t> rows;
        if (!reserve(call, rows, K, piece, 1, nCols, nRows)) return;
        filterBits<K>(walk, srcImage, rs, rows, width, piece, nCols, nRows, anchorX, anchorY);
        return;
    }
    vk::byDepth<false>(srcImage->depth, [&](auto zero) {
        using T = decltype(zero);
        Rows<T> rows;
        if (!reserve(call, rows, K, piece, nch, nCols, nRows)) return;
        filterSpans<K>(walk, srcImage, dstImage, rs, rows, piece, nCols, nRows, anchorX, anchorY);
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
        VEK_REFUSE(call, "srcImage->depth is 32f");
        return;
    }
    if (nCols < 1) {
        VEK_REFUSE(call, "nCols < 1");
        return;
    }
    if (nRows < 1) {
        VEK_REFUSE(call, "nRows < 1");
        return;
    }
    if (anchorX < 0 || anchorX >= nCols) {
        VEK_REFUSE(call, "anchorX is outside 0 .. nCols - 1");
        return;
    }
    if (anchorY < 0 || anchorY >= nRows) {
        VEK_REFUSE(call, "anchorY is outside 0 .. nRows - 1");
        return;
    }
    if (vk::sharesPixels(srcImage, dstImage)) {
        /* In place: the windows read a copy of what they cover, taken
         * before any row is written. */
        VekROI roi;
        VekImage* copy = vk::cloneWindowReach(call, srcImage, dstImage, nCols, nRows, anchorX,
                                              anchorY, &roi);
        if (!copy) return;
        rankFilter<K>(name, copy, dstImage, nCols, nRows, anchorX, anchorY);
        vk::releaseReach(copy);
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
VEK_ENTRY {
    rankFilter<kMax>("vekMaxFilter", srcImage, dstImage, nCols, nRows, anchorX, anchorY);
} VEK_EXIT

VEK_API void vekMinFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY)
VEK_ENTRY {
    rankFilter<kMin>("vekMinFilter", srcImage, dstImage, nCols, nRows, anchorX, anchorY);
} VEK_EXIT

VEK_API void vekMedianFilter(const VekImage* srcImage, VekImage* dstImage, int nCols,
                             int nRows, int anchorX, int anchorY)
VEK_ENTRY {
    rankFilter<kMedian>("vekMedianFilter", srcImage, dstImage, nCols, nRows, anchorX, anchorY);
} VEK_EXIT

} // extern "C"
