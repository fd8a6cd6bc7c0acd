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
 * removing the one that goes; each finer bucket is brought up to the
 * window's position only when the median falls in it, from the position it
 * was last brought to (or summed afresh when that lies a window or more
 * behind).  So a pixel costs a handful of 16-count vector additions, flat in
 * the window's side.
 *
 * Values are keys from 0 (the smallest value of the type) up: at 8 bits a
 * column keeps the top 4 bits (16 bins) and all 8 (256); at 16 bits the top
 * 4 and the top 8, and its values' keys; the window keeps, for each top
 * byte, the counts of the top 12 and all 16 bits, brought up lazily like
 * the others from the keys of the columns whose top-byte count says they
 * hold such values.  The median is element cells / 2 of the ascending
 * order, so the result is exactly the one a selection gives.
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
        stride_ = (nRows + 7) / 8 * 8;
        try {
            if constexpr (kWide) keys_.assign((size_t)(len * stride_), 0);
            coarse_.assign((size_t)len * 16, 0);
            middle_.assign((size_t)len * 256, 0);
            winMiddle_.assign(256, 0);
            if constexpr (kWide) {
                win12_.assign(4096, 0);
                win16_.assign(65536, 0);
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
        std::fill(middle_.begin(), middle_.begin() + len * 256, (uint16_t)0);
        for (int r = 0; r < nRows; r++) count(rows[r], len, 1);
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
        uint16_t* m = middle_.data();
        for (int64_t j = 0; j < len; j++) {
            const int a = key(gone[j]), b = key(come[j]);
            c[j * 16 + (a >> kCoarse)]--;
            m[j * 256 + (a >> kMiddle)]--;
            c[j * 16 + (b >> kCoarse)]++;
            m[j * 256 + (b >> kMiddle)]++;
        }
        if constexpr (kWide) {
            /* The column's value of row gone is in slot oldest_. */
            uint16_t* k = keys_.data() + oldest_;
            for (int64_t j = 0; j < len; j++) k[j * stride_] = (uint16_t)key(come[j]);
            if (++oldest_ == nRowsHeld_) oldest_ = 0;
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
            if (kWide) std::fill(markFine_, markFine_ + 256, INT_MIN);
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
                }
                int k = mid;
                const int b = medianBin16(w0, w1, k);
                /* The middle bins of coarse bin b. */
                bringMiddle(b, (int)p, c, cs, nCols);
                const int m = b * 16 + medianBin16(winMiddle_.data() + b * 16, k);
                int v = m;
                if constexpr (kWide) {
                    bringFine(m, (int)p, c, cs, nCols);
                    const int t = m * 16 + medianBin16(win12_.data() + m * 16, k);
                    v = t * 16 + medianBin16(win16_.data() + t * 16, k);
                }
                out[c + p * cs] = (T)(v - kBias);
            }
        }
    }

private:
    static int key(T v) { return (int)v + kBias; }

    void count(const T* row, int64_t len, int step)
    {
        uint16_t* c = coarse_.data();
        uint16_t* m = middle_.data();
        for (int64_t j = 0; j < len; j++) {
            const int a = key(row[j]);
            c[j * 16 + (a >> kCoarse)] = (uint16_t)(c[j * 16 + (a >> kCoarse)] + step);
            m[j * 256 + (a >> kMiddle)] = (uint16_t)(m[j * 256 + (a >> kMiddle)] + step);
        }
    }

    /* The window's 16 middle counts of coarse bin b at position p: moved
     * column by column from where they were last, or summed afresh. */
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

    /* 16 bits: the window's finest counts of top byte m at position p. */
    void bringFine(int m, int p, int64_t c, int64_t cs, int nCols)
    {
        const int last = markFine_[m];
        if (last == p) return;
        if (last == INT_MIN || 2 * (int64_t)(p - last) >= nCols) {
            std::fill(win12_.begin() + m * 16, win12_.begin() + m * 16 + 16, (uint16_t)0);
            std::fill(win16_.begin() + m * 256, win16_.begin() + m * 256 + 256, (uint16_t)0);
            for (int k = 0; k < nCols; k++) fine(c + (p + k) * cs, m, 1);
        } else {
            for (int q = last + 1; q <= p; q++) {
                fine(c + (q + nCols - 1) * cs, m, 1);
                fine(c + (q - 1) * cs, m, -1);
            }
        }
        markFine_[m] = p;
    }

    /* Column j's values of top byte m added to (or taken from) the
     * window's finest counts. */
    void fine(int64_t j, int m, int step)
    {
        if (!middle_[(size_t)(j * 256 + m)]) return;
        const uint16_t* k = keys_.data() + j * stride_;
        const __m128i top = _mm_set1_epi16((short)m);
        for (int r = 0; r < nRows_; r += 8) {
            const __m128i v = _mm_loadu_si128((const __m128i*)(k + r));
            unsigned hit = (unsigned)_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_srli_epi16(v, 8), top));
            if (nRows_ - r < 8) hit &= (1u << (2 * (nRows_ - r))) - 1;
            while (hit) {
                const int v16 = k[r + __builtin_ctz(hit) / 2];
                hit &= hit - 1;
                hit &= hit - 1;
                win12_[(size_t)(v16 >> 4)] = (uint16_t)(win12_[(size_t)(v16 >> 4)] + step);
                win16_[(size_t)v16] = (uint16_t)(win16_[(size_t)v16] + step);
            }
        }
    }

    int64_t len_ = 0;
    int stride_ = 8;                  /* 16 bits: slots of a column's keys */
    int oldest_ = 0, nRowsHeld_ = 0;
    std::vector<uint16_t> keys_;      /* 16 bits: each column's values as keys */
    std::vector<uint16_t> coarse_;    /* 16 a column */
    std::vector<uint16_t> middle_;    /* 256 a column */
    std::vector<uint16_t> winMiddle_; /* the window's, 16 for each coarse bin */
    std::vector<uint16_t> win12_;     /* 16 bits: the window's top 12 bits */
    std::vector<uint16_t> win16_;     /* 16 bits: the window's values */
    int markMiddle_[16];              /* the position each bin was brought to */
    int markFine_[256];
    int nRows_ = 0;
};

} // namespace vk

#endif
