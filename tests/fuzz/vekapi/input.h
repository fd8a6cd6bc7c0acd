// The input of the fuzzer over libvek's C interface: the reader that the
// builders draw every choice from, and the tables of values those choices
// pick among.
#pragma once

#include <stddef.h>
#include <stdint.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <algorithm>
#include <vector>

#include "vek.h"

namespace vekapi {


// Where a structured choice of the input lies: the byte that lays an image
// out plain or in tiles (and how its callback behaves), and the byte that
// makes an argument a new image, an earlier one again, or none.
enum MarkKind { kMarkTiles, kMarkImageHow };
struct Mark {
    size_t at;
    int kind;
};

// Reads the input's bytes; past its end every byte is 0, which picks the
// first (plain, small, valid) choice of every table. In seed-making mode
// the bytes come from a generator and are recorded instead.
struct Reader {
    const uint8_t* p = nullptr;
    size_t n = 0, i = 0;
    std::vector<uint8_t>* record = nullptr;
    uint32_t rng = 1;
    int friendly = 70;      // per cent of first choices when making seeds
    bool far = false;       // prefer the far-corner shapes when making seeds
    // Where the next byte lies in the input as if it went on in zeros (as it
    // reads), and where this reader's share of it ends; the choices found,
    // when asked for.
    size_t at = 0, end = SIZE_MAX;
    std::vector<Mark>* marks = nullptr;

    uint32_t gen()
    {
        rng = rng * 1103515245u + 12345u;
        return rng >> 8;
    }
    unsigned byte()
    {
        if (record) {
            unsigned b = gen() % 100 < (unsigned)friendly ? 0 : gen() & 0xFF;
            record->push_back((uint8_t)b);
            return b;
        }
        at++;
        return i < n ? p[i++] : 0;
    }
    // The next byte read is a choice of this kind.
    void mark(int kind)
    {
        if (marks && !record && at < end) marks->push_back({at, kind});
    }
    // A choice of k; hint is the choice a far-corner seed prefers.
    unsigned pick(unsigned k, int hint = -1)
    {
        if (record && far && hint >= 0 && gen() % 100 < 75) {
            record->push_back((uint8_t)hint);
            return (unsigned)hint % k;
        }
        return byte() % k;
    }
    // A fixed share of the input for one argument: a choice within it that
    // changes how many bytes it reads moves none of the later arguments.
    Reader share(size_t k, std::vector<uint8_t>* tmp)
    {
        Reader r = *this;
        if (record) {
            tmp->clear();
            r.record = tmp;
        } else {
            r.p = p + (i < n ? i : n);
            r.n = i < n ? std::min(k, n - i) : 0;
            r.i = 0;
            r.end = at + k;
            i += r.n;
            at += k;
        }
        return r;
    }
    void endShare(const Reader& r, size_t k)
    {
        if (!record) return;
        rng = r.rng;
        std::vector<uint8_t> t = *r.record;
        t.resize(k);
        record->insert(record->end(), t.begin(), t.end());
    }
    // While seeds are made, the choice v of k (recorded); else a choice read.
    unsigned forced(unsigned k, unsigned v)
    {
        if (record) {
            record->push_back((uint8_t)v);
            return v % k;
        }
        return byte() % k;
    }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int k = 0; k < 4; k++) v |= (uint32_t)byte() << (8 * k);
        return v;
    }
};

const int kSides[] = {8, 1, 2, 3, 4, 5, 7, 16, 17, 31, 64, 0, -1, INT_MIN, INT_MAX, INT_MAX - 1,
                      1 << 30, (1 << 30) + 1, (1 << 29) + 1, 1 << 20, (1 << 20) + 1, 65536,
                      46341, 255, 256, 257, 33, 9};
const int kSideFar = 14;  // INT_MAX
const int kInts[] = {0, 1, 2, 3, -1, 4, 5, 7, 8, 16, 100, 127, 128, 255, 256, -128, -256,
                     32767, 32768, 65535, 65536, INT_MAX, INT_MIN, INT_MAX - 1, INT_MIN + 1,
                     1 << 30, (1 << 30) + 1, 1610612735, -2, 9, 15, 31, 32, 33, 6, 10};
const float kFloats[] = {0.0f, 1.0f, -1.0f, 0.5f, 2.0f, 255.0f, NAN, INFINITY, -INFINITY,
                         FLT_MAX, -FLT_MAX, FLT_MIN, 1e-45f, 65535.0f, -0.0f, 2147483648.0f,
                         1e10f, 0.25f, 100.0f, -2147483904.0f, 0.1f};
const double kDoubles[] = {0.0, 1.0, -1.0, 0.5, 2.0, NAN, INFINITY, -INFINITY, 1e308, -1e308,
                           DBL_MAX, DBL_MIN, 5e-324, 2147483648.0, -2147483649.0, 1e-300, 0.1,
                           45.0, 90.0, 3.14159265358979, 1e9, 8.0, -0.5, 4.0};
template <class T, size_t N> constexpr unsigned count(const T (&)[N]) { return N; }

const int kDepths[] = {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32F, VEK_DEPTH_1U, VEK_DEPTH_8S,
                       VEK_DEPTH_16S, VEK_DEPTH_32S, 0, 24, (int)(VEK_DEPTH_SIGN | 1), -1};
const int kChannels[] = {1, 3, 4, 2, 0, -1, 5, 1 << 20};
const int kAligns[] = {4, 8, 16, 32, 0, 3, 64};
const int kTileSides[] = {8, 4, 16, 1, 3, 64, 0, -1, INT_MAX, 5, 1 << 15, 1 << 16};

} // namespace vekapi
