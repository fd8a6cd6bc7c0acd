/*
 * cmedian3.cpp - the colour median's kernel for 3 x 3 windows over 8u rows.
 *
 * A window's pixel sum is the sum of its distances to the eight other
 * pixels, each distance at most 765, so every sum and partial sum fits in
 * 16 bits.  Neighbouring windows share most of their pairs of pixels: the
 * pairs a column apart or two apart, and those in one column, are each
 * taken once per column, as whole vectors of columns, and summed per
 * window row into the parts of a pixel's sum that lie right of it, left of
 * it and in its own column; a window then adds, for each of its nine
 * pixels, the parts its own columns give (two additions a pixel).
 *
 * Byte distances are widened without shuffles: a vector of bytes read as
 * 16-bit words gives the even columns (low bytes) and the odd columns
 * (high bytes), so every 16-bit quantity is kept as an even and an odd half
 * over half as many lanes.  The neighbour a column to the right of an even
 * column is the odd one of the same pair, that of an odd column the even
 * one of the next pair: a shift by one column is a load of the other half.
 *
 * The winner is chosen without branches: each of cells 1 .. 8 gives a
 * 16-bit key of its sum times 8 plus its index less 1 (biased to signed
 * lanes), the least key is the least sum and among equal sums the first
 * cell; cell 0 wins where its sum is not above that least sum.  The chosen
 * cell's bytes are then picked by comparing the index with each cell's.
 *
 * Written with the compiler's vector types: two forms of one source, 16-byte
 * vectors (SSE2, the baseline) and 32-byte vectors where the processor has
 * AVX2.  Integer operations on lanes of their own, so both give the same
 * bytes.
 */
#include "filters/cmedian3.h"
#include "core/cpu.h"

#include <algorithm>

/* The vector helpers below are always inlined, so the ABI of passing wide
 * vectors never arises. */
#define VEK_CM3_INLINE __attribute__((always_inline)) inline

namespace vk {

namespace {

/* Windows a block takes: its column parts (30 half rows of 16-bit values)
 * stay in the first-level cache. */
const int kCm3Block = 512;
/* 16-bit values a half row holds: a block's columns and a vector beyond. */
const int kCm3Half = kCm3Block / 2 + 48;

/* The half rows of the column parts, per window row r (0 .. 2): the sum of
 * distances within the pixel's column (A), A plus those to the column on
 * the right (H), H plus those two columns right (K), those to the pixel's
 * left column and two columns left, kept at the left column (FL, GL). */
enum Cm3Part { kCm3A, kCm3H, kCm3K, kCm3FL, kCm3GL, kCm3Parts };

inline int cm3Half(int r, int part, int odd) { return ((r * kCm3Parts + part) * 2 + odd) * kCm3Half; }

template <int L> struct Cm3 {
    typedef uint8_t U8 __attribute__((vector_size(L)));
    typedef uint16_t U16 __attribute__((vector_size(L)));
    typedef int16_t S16 __attribute__((vector_size(L)));

    /* 16-bit values of the even and the odd columns. */
    struct Pair {
        U16 e, o;
    };

    static VEK_CM3_INLINE U8 load8(const uint8_t* p)
    {
        U8 v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    static VEK_CM3_INLINE U16 load16(const uint16_t* p)
    {
        U16 v;
        __builtin_memcpy(&v, p, sizeof v);
        return v;
    }
    static VEK_CM3_INLINE void store(void* p, U16 v) { __builtin_memcpy(p, &v, sizeof v); }
    static VEK_CM3_INLINE void store(void* p, U8 v) { __builtin_memcpy(p, &v, sizeof v); }

    static VEK_CM3_INLINE Pair add(Pair a, Pair b) { return {a.e + b.e, a.o + b.o}; }

    /* L1 distances of colours a and b, column by column. */
    static VEK_CM3_INLINE Pair dist(const U8* a, const U8* b)
    {
        Pair d = {U16{}, U16{}};
        #pragma GCC unroll 9
        for (int c = 0; c < 3; c++) {
            const U8 hi = a[c] > b[c] ? a[c] : b[c], lo = a[c] > b[c] ? b[c] : a[c];
            const U16 w = (U16)(hi - lo);
            d.e += w & 0xFF;
            d.o += w >> 8;
        }
        return d;
    }

    static VEK_CM3_INLINE void put(uint16_t* ws, int r, int part, int k, Pair v)
    {
        store(ws + cm3Half(r, part, 0) + k, v.e);
        store(ws + cm3Half(r, part, 1) + k, v.o);
    }
    static VEK_CM3_INLINE U16 get(const uint16_t* ws, int r, int part, int odd, int k)
    {
        return load16(ws + cm3Half(r, part, odd) + k);
    }

    /* The column parts of columns 0 .. cols - 1 (cols a multiple of L). */
    static VEK_CM3_INLINE void columnParts(const uint8_t* const p[3][3], int cols, uint16_t* ws)
    {
        for (int j = 0; j < cols; j += L) {
            U8 at[3][3][3]; /* [row][column offset][channel] */
            #pragma GCC unroll 9
            for (int r = 0; r < 3; r++)
                #pragma GCC unroll 9
                for (int o = 0; o < 3; o++)
                    #pragma GCC unroll 9
                    for (int c = 0; c < 3; c++) at[r][o][c] = load8(p[r][c] + j + o);
            const Pair e01 = dist(at[0][0], at[1][0]), e02 = dist(at[0][0], at[2][0]),
                       e12 = dist(at[1][0], at[2][0]);
            const Pair a[3] = {add(e01, e02), add(e01, e12), add(e02, e12)};
            Pair fl[3] = {}, gl[3] = {};
            #pragma GCC unroll 9
            for (int r = 0; r < 3; r++) {
                Pair h = a[r];
                #pragma GCC unroll 9
                for (int r2 = 0; r2 < 3; r2++) {
                    const Pair d = dist(at[r][0], at[r2][1]);
                    h = add(h, d);
                    fl[r2] = add(fl[r2], d);
                }
                Pair k = h;
                #pragma GCC unroll 9
                for (int r2 = 0; r2 < 3; r2++) {
                    const Pair d = dist(at[r][0], at[r2][2]);
                    k = add(k, d);
                    gl[r2] = add(gl[r2], d);
                }
                put(ws, r, kCm3A, j / 2, a[r]);
                put(ws, r, kCm3H, j / 2, h);
                put(ws, r, kCm3K, j / 2, k);
            }
            #pragma GCC unroll 9
            for (int r = 0; r < 3; r++) {
                put(ws, r, kCm3FL, j / 2, fl[r]);
                put(ws, r, kCm3GL, j / 2, gl[r]);
            }
        }
    }

    /* Sums of the window's cell (r, c) for windows t .. t + L - 1 (t even,
     * k = t / 2): its pixel lies at column t + c. */
    static VEK_CM3_INLINE Pair cellSum(const uint16_t* ws, int r, int c, int k)
    {
        if (c == 0) return {get(ws, r, kCm3K, 0, k), get(ws, r, kCm3K, 1, k)};
        if (c == 1)
            return {get(ws, r, kCm3H, 1, k) + get(ws, r, kCm3FL, 0, k),
                    get(ws, r, kCm3H, 0, k + 1) + get(ws, r, kCm3FL, 1, k)};
        return {get(ws, r, kCm3A, 0, k + 1) + get(ws, r, kCm3FL, 1, k) + get(ws, r, kCm3GL, 0, k),
                get(ws, r, kCm3A, 1, k + 1) + get(ws, r, kCm3FL, 0, k + 1)
                    + get(ws, r, kCm3GL, 1, k)};
    }

    /* The winning cell of each window from its nine sums. */
    static VEK_CM3_INLINE U16 winner(const U16* s)
    {
        const uint16_t bias = 0x8000;
        S16 m = (S16)((s[1] << 3) + bias);
        #pragma GCC unroll 9
        for (int cell = 2; cell < 9; cell++) {
            const S16 key = (S16)((s[cell] << 3) + (uint16_t)(bias + cell - 1));
            m = key < m ? key : m;
        }
        const S16 first = (S16)((s[0] << 3) + bias);
        const S16 won = first <= (m & (int16_t)~7);
        return (U16)(((m & (int16_t)7) + (int16_t)1) & ~won);
    }

    static VEK_CM3_INLINE void block(const uint8_t* const p[3][3], int nb, uint8_t* const out[3],
                                     uint16_t* ws)
    {
        const int windows = (nb + L - 1) / L * L;
        columnParts(p, (windows + 2 + L - 1) / L * L, ws);
        for (int t = 0; t < windows; t += L) {
            U16 se[9], so[9];
            #pragma GCC unroll 9
            for (int r = 0; r < 3; r++)
                #pragma GCC unroll 9
                for (int c = 0; c < 3; c++) {
                    const Pair s = cellSum(ws, r, c, t / 2);
                    se[r * 3 + c] = s.e;
                    so[r * 3 + c] = s.o;
                }
            const U8 pick = (U8)(winner(se) | (winner(so) << 8));
            #pragma GCC unroll 9
            for (int ch = 0; ch < 3; ch++) {
                U8 v = U8{};
                #pragma GCC unroll 9
                for (int cell = 0; cell < 9; cell++)
                    v |= load8(p[cell / 3][ch] + t + cell % 3) & (U8)(pick == (uint8_t)cell);
                store(out[ch] + t, v);
            }
        }
    }

    static VEK_CM3_INLINE void row(const uint8_t* const plane[3][3], int n,
                                   uint8_t* const out[3], uint16_t* ws)
    {
        for (int i0 = 0; i0 < n; i0 += kCm3Block) {
            const uint8_t* p[3][3];
            #pragma GCC unroll 9
            for (int r = 0; r < 3; r++)
                #pragma GCC unroll 9
                for (int c = 0; c < 3; c++) p[r][c] = plane[r][c] + i0;
            uint8_t* const o[3] = {out[0] + i0, out[1] + i0, out[2] + i0};
            block(p, std::min(kCm3Block, n - i0), o, ws);
        }
    }
};

void cm3RowSse2(const uint8_t* const plane[3][3], int n, uint8_t* const out[3], uint16_t* ws)
{
    Cm3<16>::row(plane, n, out, ws);
}

__attribute__((target("avx2"))) void cm3RowAvx2(const uint8_t* const plane[3][3], int n,
                                                uint8_t* const out[3], uint16_t* ws)
{
    Cm3<32>::row(plane, n, out, ws);
}

/* The interleaved pixels' colours as planes and back; the compiler's
 * vector code where the processor has AVX2 (moves of bytes only). */
template <int N>
VEK_CM3_INLINE void cm3Split(const uint8_t* __restrict px, int n, uint8_t* __restrict a,
                             uint8_t* __restrict b, uint8_t* __restrict c)
{
    for (int64_t i = 0; i < n; i++) {
        a[i] = px[N * i];
        b[i] = px[N * i + 1];
        c[i] = px[N * i + 2];
    }
}

template <int N>
VEK_CM3_INLINE void cm3Join(uint8_t* __restrict px, int n, const uint8_t* __restrict a,
                            const uint8_t* __restrict b, const uint8_t* __restrict c)
{
    for (int64_t i = 0; i < n; i++) {
        px[N * i] = a[i];
        px[N * i + 1] = b[i];
        px[N * i + 2] = c[i];
    }
}

VEK_CM3_INLINE void cm3Moves(bool join, uint8_t* px, int nChannels, int n,
                             uint8_t* const plane[3])
{
    if (join && nChannels == 3) cm3Join<3>(px, n, plane[0], plane[1], plane[2]);
    if (join && nChannels == 4) cm3Join<4>(px, n, plane[0], plane[1], plane[2]);
    if (!join && nChannels == 3) cm3Split<3>(px, n, plane[0], plane[1], plane[2]);
    if (!join && nChannels == 4) cm3Split<4>(px, n, plane[0], plane[1], plane[2]);
}

void cm3Move(bool join, uint8_t* px, int nChannels, int n, uint8_t* const plane[3])
{
    cm3Moves(join, px, nChannels, n, plane);
}

__attribute__((target("avx2"), optimize("vect-cost-model=dynamic"))) void
cm3MoveAvx2(bool join, uint8_t* px, int nChannels, int n, uint8_t* const plane[3])
{
    cm3Moves(join, px, nChannels, n, plane);
}

} // namespace

void cmedian3Split(const uint8_t* px, int nChannels, int n, uint8_t* const plane[3])
{
    if (cpuHas(CpuUnit::Avx2))
        cm3MoveAvx2(false, const_cast<uint8_t*>(px), nChannels, n, plane);
    else
        cm3Move(false, const_cast<uint8_t*>(px), nChannels, n, plane);
}

void cmedian3Join(const uint8_t* const plane[3], int n, int nChannels, uint8_t* px)
{
    uint8_t* const p[3] = {const_cast<uint8_t*>(plane[0]), const_cast<uint8_t*>(plane[1]),
                           const_cast<uint8_t*>(plane[2])};
    if (cpuHas(CpuUnit::Avx2))
        cm3MoveAvx2(true, px, nChannels, n, p);
    else
        cm3Move(true, px, nChannels, n, p);
}

void cmedian3Row(const uint8_t* const plane[3][3], int n, uint8_t* const out[3],
                 Cmedian3Work& work)
{
    work.resize((size_t)3 * kCm3Parts * 2 * kCm3Half);
    if (cpuHas(CpuUnit::Avx2))
        cm3RowAvx2(plane, n, out, work.data());
    else
        cm3RowSse2(plane, n, out, work.data());
}

} // namespace vk
