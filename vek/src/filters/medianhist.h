/*
 * medianhist.h - the median of large windows over histograms that slide
 * down the image as well as along the row.
 *
 * Every source column (an element position of the bordered row buffers)
 * keeps the histogram of the nRows values its windows cover.  When the
 * window moves down one row, each column drops the row that left and takes
 * the one that came: two counts a level per element, whatever the window's
 * size.  Along a row, the window's counts are the sum of its nCols columns':
 * the coarsest level (16 bins) moves by adding the column that comes and
 * removing the one that goes; at 8 bits each finer bucket is brought up to
 * the window's position only when the median falls in it, from the
 * position it was last brought to (or summed afresh when that lies a window
 * or more behind).  So a pixel costs a handful of 16-count vector
 * additions, flat in the window's side.
 *
 * Values are keys from 0 (the smallest value of the type) up: at 8 bits a
 * column keeps the top 4 bits (16 bins) and all 8 (256).  At 16 bits a
 * column keeps the top 4 bits and its values' keys (a ring of its nRows
 * rows), and the window keeps the counts of the top 8, top 12 and all 16
 * bits of its values in a run of at most two neighbouring coarse bins:
 * as the window moves along the row, the keys of the column that comes and
 * the one that goes that fall in those bins are counted in or out (a few
 * vector compares and a couple of counts), and when the median leaves the
 * run, its new coarse bin is counted afresh from the window's keys and
 * taken in, the bin farthest from it let go.  The median of a large
 * window moves little from pixel to pixel, so the run mostly holds it.
 * The median is element cells / 2 of the ascending order, so the result
 * is exactly the one a selection gives.
 *
 * Counts are 16-bit: windows of at most 65535 cells.
 */
#ifndef VEK_FILTERS_MEDIANHIST_H
#define VEK_FILTERS_MEDIANHIST_H

#include <emmintrin.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <new>
#include <type_traits>
#include <vector>

namespace vk {

/* The largest window the column histograms count. */
const int64_t kMedianColumnCells = 65535;

/* Of 16 counts (h0 in the first eight lanes, h1 in the rest) whose sum
 * exceeds k: the first bin b whose counts up to and including it exceed k,
 * with k made the rank within that bin.  Without branches: the running
 * sums of the lanes, compared with k, count the bins below b. */
inline int medianBin16(__m128i h0, __m128i h1, int& k)
{
    h0 = _mm_add_epi16(h0, _mm_slli_si128(h0, 2));
    h1 = _mm_add_epi16(h1, _mm_slli_si128(h1, 2));
    h0 = _mm_add_epi16(h0, _mm_slli_si128(h0, 4));
    h1 = _mm_add_epi16(h1, _mm_slli_si128(h1, 4));
    h0 = _mm_add_epi16(h0, _mm_slli_si128(h0, 8));
    h1 = _mm_add_epi16(h1, _mm_slli_si128(h1, 8));
    const __m128i last = _mm_shufflehi_epi16(h0, 0xFF);
    h1 = _mm_add_epi16(h1, _mm_unpackhi_epi64(last, last));
    /* Unsigned comparison through the sign bit: sums reach 65535. */
    const __m128i flip = _mm_set1_epi16((short)0x8000);
    const __m128i key = _mm_set1_epi16((short)(k ^ 0x8000));
    const unsigned above =
        (unsigned)_mm_movemask_epi8(_mm_cmpgt_epi16(_mm_xor_si128(h0, flip), key))
        | (unsigned)_mm_movemask_epi8(_mm_cmpgt_epi16(_mm_xor_si128(h1, flip), key)) << 16;
    const int b = __builtin_ctz(above) / 2;   /* the sums rise: bins b on lie above */
    alignas(16) uint16_t sums[17];
    sums[0] = 0;
    _mm_storeu_si128((__m128i*)(sums + 1), h0);
    _mm_storeu_si128((__m128i*)(sums + 9), h1);
    k -= sums[b];
    return b;
}

inline int medianBin16(const uint16_t* h, int& k)
{
    return medianBin16(_mm_loadu_si128((const __m128i*)h),
                       _mm_loadu_si128((const __m128i*)(h + 8)), k);
}

template <class T> class MedianColumns {
public:
    static_assert(sizeof(T) <= 2, "8- and 16-bit values only");
    static constexpr bool kWide = sizeof(T) == 2;
    static constexpr int kBias = std::is_signed<T>::value ? (kWide ? 32768 : 128) : 0;
    /* Shifts from a key to its coarse bin (16 of them) and its middle bin
     * (256): at 8 bits the middle bin is the key itself. */
    static constexpr int kCoarse = kWide ? 12 : 4;
    static constexpr int kMiddle = kWide ? 8 : 0;

    /* Room for runs of up to len columns; false when the memory cannot be
     * had (the caller then filters without these histograms). */
    bool reserve(int64_t len, int nRows)
    {
        stride_ = (nRows + 15) / 16 * 16;
        try {
            coarse_.assign((size_t)len * 16, 0);
            winMiddle_.assign(256, 0);
            if constexpr (kWide) {
                keys_.assign((size_t)(len * stride_), 0);
                win12_.assign(4096, 0);
                win16_.assign(65536, 0);
            } else {
                middle_.assign((size_t)len * 256, 0);
            }
        } catch (const std::bad_alloc&) {
            coarse_.clear();
            middle_.clear();
            keys_.clear();
            return false;
        }
        len_ = len;
        return true;
    }

    bool ready() const { return len_ > 0; }

    /* Columns 0 .. len - 1 counted afresh from the nRows rows. */
    void build(const T* const* rows, int nRows, int64_t len)
    {
        nRowsHeld_ = nRows;
        std::fill(coarse_.begin(), coarse_.begin() + len * 16, (uint16_t)0);
        if constexpr (!kWide) std::fill(middle_.begin(), middle_.begin() + len * 256, (uint16_t)0);
        for (int r = 0; r < nRows; r++) count(rows[r], len);
        if constexpr (kWide) {
            for (int r = 0; r < nRows; r++)
                for (int64_t j = 0; j < len; j++)
                    keys_[(size_t)(j * stride_ + r)] = (uint16_t)key(rows[r][j]);
            oldest_ = 0;
        }
    }

    /* Each column drops the value of row gone and takes that of row come. */
    void slide(const T* gone, const T* come, int64_t len)
    {
        uint16_t* c = coarse_.data();
        if constexpr (kWide) {
            /* The column's value of row gone is in slot oldest_. */
            uint16_t* k = keys_.data() + oldest_;
            for (int64_t j = 0; j < len; j++) {
                const int a = key(gone[j]), b = key(come[j]);
                c[j * 16 + (a >> kCoarse)]--;
                c[j * 16 + (b >> kCoarse)]++;
                k[j * stride_] = (uint16_t)b;
            }
            if (++oldest_ == nRowsHeld_) oldest_ = 0;
        } else {
            uint16_t* m = middle_.data();
            for (int64_t j = 0; j < len; j++) {
                const int a = key(gone[j]), b = key(come[j]);
                c[j * 16 + (a >> kCoarse)]--;
                m[j * 256 + (a >> kMiddle)]--;
                c[j * 16 + (b >> kCoarse)]++;
                m[j * 256 + (b >> kMiddle)]++;
            }
        }
    }

    /* The medians of n windows of nCols x nRows over the counted columns,
     * window i taking columns i + k * cs for k < nCols. */
    void run(int nCols, int nRows, int64_t cs, int64_t n, T* out)
    {
        nRows_ = nRows;
        const int mid = nCols * nRows / 2;
        for (int64_t c = 0; c < cs && c < n; c++) {
            const int64_t windows = (n - c + cs - 1) / cs;
            std::fill(markMiddle_, markMiddle_ + 16, INT_MIN);
            int lo = 1, hi = 0;   /* 16 bits: the coarse bins whose finer counts are kept */
            /* Column of window position q, and the window's coarse counts. */
            const uint16_t* coarse = coarse_.data() + c * 16;
            const int64_t step = cs * 16;
            __m128i w0 = _mm_setzero_si128(), w1 = _mm_setzero_si128();
            for (int k = 0; k < nCols; k++) {
                const uint16_t* col = coarse + k * step;
                w0 = _mm_add_epi16(w0, _mm_loadu_si128((const __m128i*)col));
                w1 = _mm_add_epi16(w1, _mm_loadu_si128((const __m128i*)(col + 8)));
            }
            const int64_t in = (int64_t)nCols * step;
            for (int64_t p = 0; p < windows; p++) {
                if (p > 0) {
                    const uint16_t* come = coarse + (p - 1) * step + in;
                    const uint16_t* gone = coarse + (p - 1) * step;
                    w0 = _mm_add_epi16(w0, _mm_loadu_si128((const __m128i*)come));
                    w1 = _mm_add_epi16(w1, _mm_loadu_si128((const __m128i*)(come + 8)));
                    w0 = _mm_sub_epi16(w0, _mm_loadu_si128((const __m128i*)gone));
                    w1 = _mm_sub_epi16(w1, _mm_loadu_si128((const __m128i*)(gone + 8)));
                    if constexpr (kWide) {
                        if (lo <= hi) {
                            binColumn<1>(c + (p - 1 + nCols) * cs, lo, hi);
                            binColumn<-1>(c + (p - 1) * cs, lo, hi);
                        }
                    }
                }
                int k = mid;
                const int b = medianBin16(w0, w1, k);
                /* The middle bins of coarse bin b (at 16 bits its finer
                 * levels too). */
                if constexpr (kWide) {
                    if (b < lo || b > hi) takeBins(b, lo, hi, (int)p, c, cs, nCols);
                } else {
                    bringMiddle(b, (int)p, c, cs, nCols);
                }
                // NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): bins below 16, 256 and 4096
                const int m = b * 16 + medianBin16(winMiddle_.data() + b * 16, k);
                int v = m;
                if constexpr (kWide) {
                    const int t = m * 16 + medianBin16(win12_.data() + m * 16, k);
                    v = t * 16 + medianBin16(win16_.data() + t * 16, k);
                }
                // NOLINTEND(bugprone-implicit-widening-of-multiplication-result)
                out[c + p * cs] = (T)(v - kBias);
            }
        }
    }

private:
    static int key(T v) { return (int)v + kBias; }

    void count(const T* row, int64_t len)
    {
        uint16_t* c = coarse_.data();
        uint16_t* m = middle_.data();
        for (int64_t j = 0; j < len; j++) {
            const int a = key(row[j]);
            c[j * 16 + (a >> kCoarse)]++;
            if constexpr (!kWide) m[j * 256 + (a >> kMiddle)]++;
        }
    }

    /* The window's 16 middle counts of coarse bin b at position p: moved
     * column by column from where they were last, or summed afresh. */
    // NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): coarse bins below 16
    void bringMiddle(int b, int p, int64_t c, int64_t cs, int nCols)
    {
        const int last = markMiddle_[b];
        if (last == p) return;
        const uint16_t* base = middle_.data() + c * 256 + b * 16;
        const int64_t step = cs * 256;
        __m128i w0, w1;
        if (last == INT_MIN || 2 * (int64_t)(p - last) >= nCols) {
            w0 = _mm_setzero_si128();
            w1 = _mm_setzero_si128();
            for (int k = 0; k < nCols; k++) {
                const uint16_t* col = base + (int64_t)(p + k) * step;
                w0 = _mm_add_epi16(w0, _mm_loadu_si128((const __m128i*)col));
                w1 = _mm_add_epi16(w1, _mm_loadu_si128((const __m128i*)(col + 8)));
            }
        } else {
            w0 = _mm_loadu_si128((const __m128i*)(winMiddle_.data() + b * 16));
            w1 = _mm_loadu_si128((const __m128i*)(winMiddle_.data() + b * 16 + 8));
            for (int q = last + 1; q <= p; q++) {
                const uint16_t* come = base + (int64_t)(q + nCols - 1) * step;
                const uint16_t* gone = base + (int64_t)(q - 1) * step;
                w0 = _mm_add_epi16(w0, _mm_loadu_si128((const __m128i*)come));
                w1 = _mm_add_epi16(w1, _mm_loadu_si128((const __m128i*)(come + 8)));
                w0 = _mm_sub_epi16(w0, _mm_loadu_si128((const __m128i*)gone));
                w1 = _mm_sub_epi16(w1, _mm_loadu_si128((const __m128i*)(gone + 8)));
            }
        }
        _mm_storeu_si128((__m128i*)(winMiddle_.data() + b * 16), w0);
        _mm_storeu_si128((__m128i*)(winMiddle_.data() + b * 16 + 8), w1);
        markMiddle_[b] = p;
    }
    // NOLINTEND(bugprone-implicit-widening-of-multiplication-result)

    /* 16 bits: at most this many neighbouring coarse bins keep the
     * window's finer counts as it moves along the row. */
    static constexpr int kKeptBins = 2;

    /* 16 bits: the kept bins lo .. hi (none when lo > hi) widened to take
     * in coarse bin b, whose finer counts are counted afresh for the
     * window at position p; the bins farthest from b are let go (their
     * counts are cleared when they are taken again). */
    void takeBins(int b, int& lo, int& hi, int p, int64_t c, int64_t cs, int nCols)
    {
        int from = b, to = b;
        if (lo <= hi && b < lo && lo - b < kKeptBins) to = lo - 1;
        if (lo <= hi && b > hi && b - hi < kKeptBins) from = hi + 1;
        // NOLINTBEGIN(bugprone-implicit-widening-of-multiplication-result): coarse bins below 16
        for (int d = from; d <= to; d++) {
            std::memset(winMiddle_.data() + d * 16, 0, 16 * sizeof(uint16_t));
            std::memset(win12_.data() + d * 256, 0, 256 * sizeof(uint16_t));
            std::memset(win16_.data() + d * 4096, 0, 4096 * sizeof(uint16_t));
        }
        // NOLINTEND(bugprone-implicit-widening-of-multiplication-result)
        for (int k = 0; k < nCols; k++) binColumn<1>(c + (int64_t)(p + k) * cs, from, to);
        if (lo > hi || to + 1 < lo || from > hi + 1) {
            lo = from;
            hi = to;
        } else {
            lo = std::min(lo, from);
            hi = std::max(hi, to);
        }
        if (hi - lo >= kKeptBins) {
            if (b == lo) hi = lo + kKeptBins - 1;
            else lo = hi - kKeptBins + 1;
        }
    }

    /* Which of the keys k[0 .. 15] lie in coarse bins lo .. lo + span, a
     * bit each. */
    static unsigned binHits16(const uint16_t* k, __m128i lo, __m128i span)
    {
        auto in = [&](const uint16_t* at) {
            const __m128i d =
                _mm_sub_epi16(_mm_srli_epi16(_mm_loadu_si128((const __m128i*)at), 12), lo);
            return _mm_cmpeq_epi16(_mm_subs_epu16(d, span), _mm_setzero_si128());
        };
        return (unsigned)_mm_movemask_epi8(_mm_packs_epi16(in(k), in(k + 8)));
    }

    /* Column j's values of coarse bins lo .. hi added to (or taken from)
     * the window's finer counts.  The first hits of a block are taken
     * without branching on whether they are there (a missing one adds 0 at
     * the block's first key), as a column mostly holds a few. */
    template <int Step>
    inline __attribute__((always_inline)) void binColumn(int64_t j, int lo, int hi)
    {
        const uint16_t* k = keys_.data() + j * stride_;
        uint16_t* m8 = winMiddle_.data();
        uint16_t* m12 = win12_.data();
        uint16_t* m16 = win16_.data();
        const __m128i first = _mm_set1_epi16((short)lo), span = _mm_set1_epi16((short)(hi - lo));
        for (int r = 0; r < nRows_; r += 32) {
            uint32_t hit = binHits16(k + r, first, span);
            if (nRows_ - r > 16) hit |= binHits16(k + r + 16, first, span) << 16;
            if (nRows_ - r < 32) hit &= (1u << (nRows_ - r)) - 1;
            auto add = [&](int v16, int step) {
                m8[v16 >> 8] = (uint16_t)(m8[v16 >> 8] + step);
                m12[v16 >> 4] = (uint16_t)(m12[v16 >> 4] + step);
                m16[v16] = (uint16_t)(m16[v16] + step);
            };
            for (int u = 0; u < 3; u++) {
                const int at = hit ? __builtin_ctz(hit) : 0;
                add(k[r + at], hit ? Step : 0);
                hit &= hit - 1;
            }
            while (hit) {
                add(k[r + __builtin_ctz(hit)], Step);
                hit &= hit - 1;
            }
        }
    }

    int64_t len_ = 0;
    int stride_ = 16;                 /* 16 bits: slots of a column's keys */
    int oldest_ = 0, nRowsHeld_ = 0;
    std::vector<uint16_t> keys_;      /* 16 bits: each column's values as keys */
    std::vector<uint16_t> coarse_;    /* 16 a column */
    std::vector<uint16_t> middle_;    /* 8 bits: 256 a column */
    std::vector<uint16_t> winMiddle_; /* the window's, 16 for each coarse bin */
    std::vector<uint16_t> win12_;     /* 16 bits: the window's top 12 bits */
    std::vector<uint16_t> win16_;     /* 16 bits: the window's values */
    int markMiddle_[16];              /* the position each coarse bin was brought to */
    int nRows_ = 0;
};

} // namespace vk

#endif
