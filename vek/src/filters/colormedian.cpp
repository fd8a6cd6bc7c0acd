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
 * distance to both sums in 32 bits (the same sums, so the same choice);
 * 8u windows whose sums stay below 2^15 keep bytes and 16-bit sums (SSE2)
 * and build each window's sums from column sums that the windows beside it
 * share, as the window slides along the row.  Integer windows of many
 * cells count each channel's values instead: from the counts, a table of
 * every value's distance sum to the window, and a window pixel's sum is the
 * three tables' entries for its colour (the same sums), so a pixel costs
 * its window's cells and the depth's values rather than the cells squared.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/rows.h"
#include "filters/cmedian3.h"

#include <emmintrin.h>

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

/* The index of the least of each block pixel's sums (the first in window
 * order where several are least), t < n: cell by cell over the block
 * (selects, no branches), the index in the sums' own type, which holds
 * every cell's index. */
template <class S> void leastSums(const S* sums, int64_t cells, int n, int64_t* best)
{
    S least[kColourBlock], pick[kColourBlock];
    for (int t = 0; t < n; t++) {
        least[t] = sums[t];
        pick[t] = 0;
    }
    for (int64_t a = 1; a < cells; a++) {
        const S* sa = sums + a * kColourBlock;
        const S ia = (S)a;
        for (int t = 0; t < n; t++) {
            const bool lt = sa[t] < least[t];
            least[t] = lt ? sa[t] : least[t];
            pick[t] = lt ? ia : pick[t];
        }
    }
    for (int t = 0; t < n; t++) best[t] = pick[t];
}

/* Calls add(pa, pb, sa, sb) once for every pair a < b of window pixels:
 * their first samples in the block (channels len apart; window pixel a of
 * run pixel 0 at rows + cellAt[a]) and their sums, which start at zero;
 * then sets best from the sums. */
template <class W, class S, class Add>
void eachPair(const W* rows, const int64_t* cellAt, int64_t cells, int64_t i0, int n, S* sums,
              int64_t* best, Add add)
{
    std::fill(sums, sums + cells * kColourBlock, (S)0);
    for (int64_t a = 0; a < cells; a++) {
        const W* pa = rows + cellAt[a] + i0;
        for (int64_t b = a + 1; b < cells; b++)
            add(pa, rows + cellAt[b] + i0, sums + a * kColourBlock, sums + b * kColourBlock);
    }
    leastSums(sums, cells, n, best);
}

template <class W>
void pairSums(const W* rows, int64_t len, const int64_t* cellAt, int64_t cells, int64_t i0,
              int n, int32_t* sums, int64_t* best)
{
    eachPair(rows, cellAt, cells, i0, n, sums, best,
             [&](const W* pa, const W* pb, int32_t* sa, int32_t* sb) {
            const W *a1 = pa + len, *a2 = pa + 2 * len, *b1 = pb + len, *b2 = pb + 2 * len;
#pragma GCC ivdep
            for (int t = 0; t < n; t++) {
                const int32_t dist = std::abs(pa[t] - pb[t]) + std::abs(a1[t] - b1[t])
                                     + std::abs(a2[t] - b2[t]);
                sa[t] += dist;
                sb[t] += dist;
            }
        });
}

/* dst[t] += src[t] for t < n in 16-bit lanes. */
inline void colourAdd16(int16_t* dst, const int16_t* src, int n)
{
    int t = 0;
    for (; t + 8 <= n; t += 8) {
        __m128i* q = (__m128i*)(dst + t);
        _mm_storeu_si128(q, _mm_add_epi16(_mm_loadu_si128(q),
                                          _mm_loadu_si128((const __m128i*)(src + t))));
    }
    for (; t < n; t++) dst[t] = (int16_t)(dst[t] + src[t]);
}

/* Colour medians of the n pixels from i0 on (n <= kColourBlock) for 8u rows
 * kept as bytes, where every sum stays below 2^15 (765 x (cells - 1) does).
 * The window slides along the row, so a pixel's sum in one window shares
 * all but one column with its sum in the next: each pixel's distances to
 * the window rows' pixels o columns away (|o| < nCols) are summed once into
 * its column sums cols[r][o], every pair of pixels taken once for both, and
 * each window adds for each of its pixels the column sums of its own
 * columns.  Distances from saturated byte differences, sums in 16-bit
 * lanes; the sums are the same as one window at a time, so is the choice.
 * cols holds nRows x (2 nCols - 1) rows of stride colourStride(nCols); the
 * first pair that reaches a column sum of a nonzero offset stores it, so
 * only the offset-0 rows are cleared. */
int colourStride(int nCols) { return (kColourBlock + nCols - 1 + 15) / 16 * 16; }

void slideSums8(const uint8_t* rows, int64_t len, const int64_t* cellAt, int nCols, int nRows,
                int64_t i0, int n, int16_t* cols, int16_t* sums, int64_t* best)
{
    const int stride = colourStride(nCols), offsets = 2 * nCols - 1;
    const int span = n + nCols - 1;   /* the block's pixels of every window row */
    for (int r = 0; r < nRows; r++) {
        int16_t* f0 = cols + ((size_t)r * offsets + nCols - 1) * stride;
        std::fill(f0, f0 + span, (int16_t)0);
    }
    const __m128i zero = _mm_setzero_si128();
    for (int o = 0; o < nCols; o++)
        for (int r = 0; r < nRows; r++)
            for (int r2 = o == 0 ? r + 1 : 0; r2 < nRows; r2++) {
                /* Pixel (r, j) and pixel (r2, j + o), j + o inside the block;
                 * at o > 0, r2 == 0 is the first to reach cols[r][o] and
                 * r == 0 the first to reach cols[r2][-o]. */
                const bool storeA = o > 0 && r2 == 0, storeB = o > 0 && r == 0;
                // NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): byBytes holds cells below 44
                const uint8_t* pa = rows + cellAt[r * nCols] + i0;
                const uint8_t* pb = rows + cellAt[r2 * nCols] + i0 + o;
                // NOLINTEND(bugprone-implicit-widening-of-multiplication-result)
                int16_t* fa = cols + ((size_t)r * offsets + nCols - 1 + o) * stride;
                int16_t* fb = cols + ((size_t)r2 * offsets + nCols - 1 - o) * stride + o;
                const int m = span - o;
                int j = 0;
                for (; j + 16 <= m; j += 16) {
                    __m128i lo = zero, hi = zero;
                    for (int c = 0; c < 3; c++) {
                        const __m128i va = _mm_loadu_si128((const __m128i*)(pa + c * len + j));
                        const __m128i vb = _mm_loadu_si128((const __m128i*)(pb + c * len + j));
                        const __m128i d = _mm_or_si128(_mm_subs_epu8(va, vb), _mm_subs_epu8(vb, va));
                        lo = _mm_add_epi16(lo, _mm_unpacklo_epi8(d, zero));
                        hi = _mm_add_epi16(hi, _mm_unpackhi_epi8(d, zero));
                    }
                    __m128i* qa = (__m128i*)(fa + j);
                    __m128i* qb = (__m128i*)(fb + j);
                    _mm_storeu_si128(qa, storeA ? lo : _mm_add_epi16(_mm_loadu_si128(qa), lo));
                    _mm_storeu_si128(qa + 1, storeA ? hi : _mm_add_epi16(_mm_loadu_si128(qa + 1), hi));
                    _mm_storeu_si128(qb, storeB ? lo : _mm_add_epi16(_mm_loadu_si128(qb), lo));
                    _mm_storeu_si128(qb + 1, storeB ? hi : _mm_add_epi16(_mm_loadu_si128(qb + 1), hi));
                }
                for (; j < m; j++) {
                    int dist = 0;
                    for (int c = 0; c < 3; c++) dist += std::abs(pa[c * len + j] - pb[c * len + j]);
                    fa[j] = (int16_t)(storeA ? dist : fa[j] + dist);
                    fb[j] = (int16_t)(storeB ? dist : fb[j] + dist);
                }
            }
    /* Window t's pixel (r, c) is block pixel (r, t + c); its columns are
     * t .. t + nCols - 1, offsets -c .. nCols - 1 - c from it. */
    for (int r = 0; r < nRows; r++)
        for (int c = 0; c < nCols; c++) {
            int16_t* s = sums + ((size_t)r * nCols + c) * kColourBlock;
            const int16_t* f = cols + ((size_t)r * offsets + nCols - 1 - c) * stride + c;
            std::copy(f, f + n, s);
            for (int k = 1; k < nCols; k++) colourAdd16(s, f + (size_t)k * stride, n);
        }
    leastSums(sums, (int64_t)nCols * nRows, n, best);
}

/* Counting, per pixel: the values of 8-bit depths, of 16-bit ones. */
template <class T> constexpr int64_t colourBins() { return sizeof(T) == 1 ? 256 : 65536; }

/* Whether counting costs less than taking the window's pixels in pairs,
 * whose cost grows with the cells squared; counting's with the cells and
 * the depth's values (three distance tables a pixel).  Measured on
 * 3-channel rows of random values, a pixel: 8-bit pairs 1.5 us at 49
 * cells, 1.7 us at 54, counts 1.5 us and 1.6 us; 16-bit pairs 350 us at
 * 756 cells, 400 us at 784, counts 365 us and 350 us. */
template <class T> bool countsPay(int64_t cells)
{
    return cells >= (sizeof(T) == 1 ? 50 : 768);
}

/* table[u] := the sum over the n counted values v of |u - v|, u and v
 * counted from the depth's least value, for every u below bins. */
void distanceTable(const int32_t* counts, int64_t bins, int64_t* table)
{
    int64_t total = 0, n = 0;
    for (int64_t u = 0; u < bins; u++) {
        n += counts[u];
        total += u * counts[u];
    }
    int64_t below = 0, belowSum = 0;   /* values at most u: count, sum */
    for (int64_t u = 0; u < bins; u++) {
        below += counts[u];
        belowSum += u * counts[u];
        table[u] = u * below - belowSum + (total - belowSum) - u * (n - below);
    }
}

/* The colour medians of the n pixels of a span by counting, over the
 * window rows that read distinct source rows (first occurrences, in window
 * order): kept row k holds mult[k] of the window's rows, its first value at
 * rows + rowAt[k] (channels len apart), as the other integer paths lay
 * rows out.  A later window row that reads the same source row has the same
 * sums as its first, so the first cell of least sum lies in a kept row.  lo
 * is the depth's least value.  best[i] is the kept cell (row-major) picked
 * for pixel i. */
void countedMedians(const int32_t* rows, int64_t len, const int64_t* rowAt, const int32_t* mult,
                    int nCols, int kept, int n, int32_t lo, int64_t bins, int32_t* counts,
                    int64_t* table, int64_t* sums, int64_t* best)
{
    const int64_t cells = (int64_t)nCols * kept;
    for (int i = 0; i < n; i++) {
        std::fill(counts, counts + 3 * bins, 0);
        for (int r = 0; r < kept; r++)
            for (int c = 0; c < 3; c++) {
                const int32_t* v = rows + rowAt[r] + c * len + i;
                int32_t* count = counts + c * bins;
                const int32_t m = mult[r];
                for (int q = 0; q < nCols; q++) count[v[q] - lo] += m;
            }
        for (int c = 0; c < 3; c++) distanceTable(counts + c * bins, bins, table + c * bins);
        const int64_t *t0 = table, *t1 = table + bins, *t2 = table + 2 * bins;
        for (int r = 0; r < kept; r++) {
            const int32_t* v = rows + rowAt[r] + i;
            const int32_t *v1 = v + len, *v2 = v + 2 * len;
            int64_t* out = sums + (int64_t)r * nCols;
            for (int q = 0; q < nCols; q++)
                out[q] = t0[v[q] - lo] + t1[v1[q] - lo] + t2[v2[q] - lo];
        }
        /* The least sum, then the first cell that has it. */
        const int64_t least = *std::min_element(sums, sums + cells);
        best[i] = std::find(sums, sums + cells, least) - sums;
    }
}

template <class T>
void filterSpans(vk::Call& call, vk::Walk& walk, const VekImage* src, const VekImage* dst,
                 const vk::Rect& rs,
                 int width, int nCols, int nRows, int anchorX, int anchorY)
{
    using W = typename Wide<T>::type;
    using Sum = typename Wide<T>::Sum;
    /* The buffers hold a span's windows, and no span is longer than a piece
     * of kWindowSpanPixels pixels. */
    width = std::min(width, vk::kWindowSpanPixels);
    const int64_t len = (int64_t)width + nCols - 1;
    const int64_t cells = (int64_t)nCols * nRows;
    const bool alpha = src->nChannels == 4;
    std::vector<W> rows;      /* buffer q, channel c: rows[(q * 3 + c) * len + j] */
    std::vector<int> slot;    /* the buffer that holds window row r */
    std::vector<W> centre;    /* the fourth sample of the span's own pixels */
    std::vector<W> win;       /* one window's colours, three per slot */
    std::vector<int64_t> costs;    /* counting: each window pixel's sum */
    std::vector<int32_t> counts;   /* counting: each channel's values */
    std::vector<int64_t> table;    /* counting: each value's distance sum */
    std::vector<int64_t> rowAt;    /* counting: kept row k's place in the rows */
    std::vector<int32_t> mult;     /* counting: the window rows kept row k stands for */
    std::vector<int> keptRow;      /* counting: kept row k's window row */
    std::vector<std::pair<int64_t, int>> keyed;   /* counting: (source row key, window row) */
    std::vector<int64_t> picks;    /* counting: the cell each span pixel takes */
    std::vector<int32_t> pairs;   /* per window pixel, the block's sums */
    const int64_t range = sizeof(T) == 1 ? 255 : 65535;
    /* cells is below 2^62: compared by division, neither product can wrap. */
    const bool byBytes =
        std::is_same<T, uint8_t>::value && cells - 1 <= INT16_MAX / (3 * range);
    const bool byCounts = !std::is_floating_point<T>::value && !byBytes && countsPay<T>(cells);
    const bool byPairs = !std::is_floating_point<T>::value && !byCounts
                         && cells <= (INT32_MAX - 1) / (3 * range);
    const int64_t bins = colourBins<T>();
    std::vector<uint8_t> bytes;     /* rows as bytes, laid out as rows */
    std::vector<int16_t> pairs16;
    std::vector<int16_t> cols16;    /* the block's column sums */
    std::vector<int64_t> cellAt;    /* window pixel a's place in the rows, less the pixel's */
    const bool by3x3 = byBytes && nCols == 3 && nRows == 3;
    vk::Cmedian3Work work3;
    std::vector<uint8_t> picked;    /* 3 x 3: the chosen colours, one plane per channel */
    /* 3 x 3 over interleaved 8u pixels: whole source rows read at once. */
    const bool byPixels = by3x3 && src->dataOrder == VEK_DATA_ORDER_PIXEL;
    std::vector<uint8_t> pixels;
    /* Counting reads each distinct source row of a window once: at most
     * the image's rows, and as many above and below it. */
    const int64_t kept = byCounts ? std::min<int64_t>(nRows, 3 * (int64_t)src->height + 2) : nRows;
    bool had =
        len <= INT_MAX && cells <= ((int64_t)1 << 30) && len * nRows * 3 <= ((int64_t)1 << 40);
    /* Raised once the exception is done with: a handler that jumps away
     * leaves none behind. */
    if (had) try {
        rows.resize((size_t)(len * kept * 3));
        centre.resize((size_t)width);
        if (!byCounts) cellAt.resize((size_t)cells);
        slot.resize((size_t)nRows);
        for (int r = 0; r < nRows; r++) slot[(size_t)r] = r;
        if (byBytes) {
            bytes.resize(rows.size() + vk::kCmedian3Slack);
            pairs16.resize((size_t)(cells * kColourBlock));
            cols16.resize((size_t)nRows * (2 * nCols - 1) * colourStride(nCols));
            if (by3x3) picked.resize(3 * ((size_t)width + vk::kCmedian3Slack));
            if (byPixels) pixels.resize((size_t)len * src->nChannels);
        } else if (byCounts) {
            costs.resize((size_t)(kept * nCols));
            counts.resize((size_t)(3 * bins));
            table.resize((size_t)(3 * bins));
            rowAt.resize((size_t)kept);
            mult.resize((size_t)kept);
            keptRow.resize((size_t)kept);
            keyed.resize((size_t)nRows);
            picks.resize((size_t)width);
        } else if (byPairs) {
            pairs.resize((size_t)(cells * kColourBlock));
        } else {
            win.resize((size_t)(cells * 3));
        }
    } catch (const std::bad_alloc&) {
        had = false;
    }
    if (!had) {
        VEK_RAISE(call, vk::kStsNoMem, "no memory for the filter's window");
        return;
    }
    vk::RowReader reader(walk.tiles(), src);
    /* A span on the row below the last one's, over the same columns, keeps
     * the window rows they share and reads one; not where the images' data
     * overlap (an in-place call reaches here with a copy of its source, but
     * a destination may still share bytes with it) or either is tiled. */
    const bool apart = !src->tileInfo && !dst->tileInfo && src->imageData && dst->imageData
                       && (src->imageData + src->imageSize <= dst->imageData
                           || dst->imageData + dst->imageSize <= src->imageData);
    bool held = false;
    int heldX0 = 0, heldY0 = 0, heldN = 0;
    walk.spans([&](const vk::Span& s) {
        if (reader.failed()) return;
        const int x0 = rs.x + s.x - anchorX, y0 = rs.y + s.y - anchorY;
        const int n = s.n + nCols - 1;
        if constexpr (!std::is_floating_point<T>::value) {
            if (byCounts) {
                /* The window rows by the source row each reads; of each
                 * run of one key the first, and the count. */
                for (int r = 0; r < nRows; r++)
                    keyed[(size_t)r] = {reader.rowKey((int64_t)y0 + r), r};
                std::sort(keyed.begin(), keyed.end());
                /* Runs of one key become (first window row, count), in
                 * place, then go in window order. */
                int k = 0;
                for (int a = 0; a < nRows;) {
                    int b = a + 1;
                    while (b < nRows && keyed[(size_t)b].first == keyed[(size_t)a].first) b++;
                    keyed[(size_t)k++] = {keyed[(size_t)a].second, b - a};
                    a = b;
                }
                std::sort(keyed.begin(), keyed.begin() + k);
                for (int j = 0; j < k; j++) {
                    keptRow[(size_t)j] = (int)keyed[(size_t)j].first;
                    mult[(size_t)j] = keyed[(size_t)j].second;
                    rowAt[(size_t)j] = (int64_t)j * 3 * len;
                    for (int c = 0; c < 3; c++)
                        if (!reader.read((int64_t)y0 + keptRow[(size_t)j], x0, n, c,
                                         rows.data() + rowAt[(size_t)j] + c * len))
                            return;
                }
                if (alpha && !reader.read(rs.y + s.y, rs.x + s.x, s.n, 3, centre.data())) return;
                const int32_t lo = std::is_signed<T>::value ? -(int32_t)(bins / 2) : 0;
                countedMedians(rows.data(), len, rowAt.data(), mult.data(), nCols, k, s.n, lo,
                               bins, counts.data(), table.data(), costs.data(), picks.data());
                vk::Ptr<T> d = vk::at<T>(s, 1);
                const int64_t step = s.step[1], cstep = s.cstep[1];
                for (int i = 0; i < s.n; i++) {
                    const int64_t cell = picks[(size_t)i];
                    const W* pick = rows.data() + rowAt[(size_t)(cell / nCols)] + cell % nCols + i;
                    for (int c = 0; c < 3; c++) d[i * step + c * cstep] = (T)pick[c * len];
                    if (alpha) d[i * step + 3 * cstep] = (T)centre[(size_t)i];
                }
                return;
            }
        }
        int first = 0;
        if (held && x0 == heldX0 && y0 == heldY0 + 1 && s.n == heldN) {
            std::rotate(slot.begin(), slot.begin() + 1, slot.end());
            first = nRows - 1;
        }
        held = false;
        for (int r = first; r < nRows; r++) {
            if (byPixels) {
                uint8_t* const plane[3] = {bytes.data() + (int64_t)slot[(size_t)r] * 3 * len,
                                           bytes.data() + ((int64_t)slot[(size_t)r] * 3 + 1) * len,
                                           bytes.data() + ((int64_t)slot[(size_t)r] * 3 + 2) * len};
                if (!reader.readPixels((int64_t)y0 + r, x0, n, pixels.data())) return;
                vk::cmedian3Split(pixels.data(), src->nChannels, n, plane);
                continue;
            }
            for (int c = 0; c < 3; c++) {
                const int64_t at = ((int64_t)slot[(size_t)r] * 3 + c) * len;
                /* Rows below the image's last can lie past INT_MAX. */
                const int64_t y = (int64_t)y0 + r;
                const bool ok = byBytes ? reader.read(y, x0, n, c, bytes.data() + at)
                                        : reader.read(y, x0, n, c, rows.data() + at);
                if (!ok) return;
            }
        }
        held = apart;
        heldX0 = x0;
        heldY0 = y0;
        heldN = s.n;
        for (int64_t a = 0; a < cells; a++)
            cellAt[(size_t)a] = (int64_t)slot[(size_t)(a / nCols)] * 3 * len + a % nCols;
        if (alpha && !reader.read(rs.y + s.y, rs.x + s.x, s.n, 3, centre.data())) return;
        vk::Ptr<T> d = vk::at<T>(s, 1);
        const int64_t step = s.step[1], cstep = s.cstep[1];
        if constexpr (!std::is_floating_point<T>::value) {
            if (by3x3) {
                const uint8_t* plane[3][3];
                for (int r = 0; r < 3; r++)
                    for (int c = 0; c < 3; c++)
                        plane[r][c] = bytes.data() + ((int64_t)slot[(size_t)r] * 3 + c) * len;
                const size_t part = (size_t)width + vk::kCmedian3Slack;
                uint8_t* const out[3] = {picked.data(), picked.data() + part,
                                         picked.data() + 2 * part};
                vk::cmedian3Row(plane, s.n, out, work3);
                if (cstep == 1 && step == dst->nChannels) {
                    vk::cmedian3Join(out, s.n, dst->nChannels, (uint8_t*)s.p[1]);
                } else {
                    vk::Ptr<T> o = d;
                    for (int i = 0; i < s.n; i++, o += step) {
                        o[0] = (T)out[0][i];
                        o[cstep] = (T)out[1][i];
                        o[2 * cstep] = (T)out[2][i];
                    }
                }
                if (alpha)
                    for (int i = 0; i < s.n; i++) d[i * step + 3 * cstep] = (T)centre[(size_t)i];
                return;
            }
            if (byPairs || byBytes) {
                int64_t best[kColourBlock];
                for (int i0 = 0; i0 < s.n; i0 += kColourBlock) {
                    const int n = std::min(kColourBlock, s.n - i0);
                    if (byBytes)
                        slideSums8(bytes.data(), len, cellAt.data(), nCols, nRows, i0, n,
                                   cols16.data(), pairs16.data(), best);
                    else
                        pairSums(rows.data(), len, cellAt.data(), cells, i0, n, pairs.data(), best);
                    const int64_t* at = cellAt.data();
                    vk::Ptr<T> out = d + i0 * step;
                    if (byBytes) {
                        const uint8_t* from = bytes.data() + i0;
                        for (int t = 0; t < n; t++, out += step) {
                            const uint8_t* pick = from + at[best[t]] + t;
                            out[0] = (T)pick[0];
                            out[cstep] = (T)pick[len];
                            out[2 * cstep] = (T)pick[2 * len];
                        }
                    } else {
                        const W* from = rows.data() + i0;
                        for (int t = 0; t < n; t++, out += step) {
                            const W* pick = from + at[best[t]] + t;
                            for (int c = 0; c < 3; c++) out[c * cstep] = (T)pick[c * len];
                        }
                    }
                    if (alpha)
                        for (int t = 0; t < n; t++)
                            d[(i0 + t) * step + 3 * cstep] = (T)centre[(size_t)i0 + t];
                }
                return;
            }
        }
        for (int i = 0; i < s.n; i++) {
            W* w = win.data();
            for (int64_t a = 0; a < cells; a++) {
                const W* row = rows.data() + cellAt[(size_t)a] + i;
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
    }, vk::kSpanPixels, vk::kWindowSpanPixels);
}

} // namespace

extern "C" {

VEK_API void vekColorMedianFilter(const VekImage* srcImage, VekImage* dstImage, int nCols,
                                  int nRows, int anchorX, int anchorY)
VEK_ENTRY {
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
        /* In place: the windows read a copy of what they cover, taken
         * before any row is written. */
        VekROI roi;
        VekImage* copy = vk::cloneWindowReach(call, srcImage, dstImage, nCols, nRows, anchorX,
                                              anchorY, &roi);
        if (!copy) return;
        vekColorMedianFilter(copy, dstImage, nCols, nRows, anchorX, anchorY);
        vk::releaseReach(copy);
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
            filterSpans<T>(call, walk, srcImage, dstImage, rs, width, nCols, nRows, anchorX, anchorY);
    });
    if (!known) VEK_RAISE(call, vk::kStsBadArg, "srcImage->depth is 1u");
} VEK_EXIT

} // extern "C"
