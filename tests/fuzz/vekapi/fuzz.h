// What every part of the fuzzer over libvek's C interface shares: the
// failure report, the memory handed to the library, the tiled images' store,
// the error handlers' state, and Ctx, one input's arguments as they are
// built. The parts:
//   input.h      the reader and the tables of values its choices pick among
//   builders.*   the arguments: images plain or tiled, DIBs, kernels, tables
//   entries.*    the table of entry points, one row for each
//   work.*       the models of a valid call's work that decline inputs
//                running past the time limit
//   oracle.*     the error handlers and what is checked around each call
//   driver.cpp   runs an input; libFuzzer's hooks; the standalone loop and
//                the seed maker
#pragma once

#include <setjmp.h>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>

#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "vek.h"
#include "input.h"

namespace vekapi {

// ---- Failure -----------------------------------------------------------------

// The entry being run, for every message.
extern const char* gEntryName;
// While seeds are made, a broken promise drops the candidate instead.
extern bool gMaking;
extern sigjmp_buf gMakeJump;
// The input being run, for the loop's report of a failure.
extern const uint8_t* gInput;
extern size_t gInputSize;

void dumpInput();
[[noreturn]] __attribute__((format(printf, 1, 2))) void fail(const char* fmt, ...);

inline uint64_t hashBytes(const void* p, size_t n)
{
    const uint8_t* b = (const uint8_t*)p;
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// A product of non-negative sizes, held at 2^62 where it would pass it.
inline int64_t mulSat(int64_t a, int64_t b)
{
    __int128 r = (__int128)a * b;
    return r > ((__int128)1 << 62) ? (int64_t)1 << 62 : (int64_t)r;
}

inline int64_t rowBytes(int64_t w, int depth, int nch, int order)
{
    int64_t elements = w * (order == VEK_DATA_ORDER_PIXEL ? nch : 1);
    return (elements * (depth & 0xFF) + 7) / 8;
}

// ---- Memory the harness hands over -------------------------------------------

// Blocks a caller could really hand over: small ones from malloc (so the
// sanitizer sees a step past them), large ones reserved but not committed.
struct Blocks {
    std::vector<void*> mallocs;
    std::vector<std::pair<void*, size_t>> maps;
    void* get(uint64_t bytes)
    {
        if (bytes <= (8u << 20)) {
            void* p = malloc(bytes ? bytes : 1);
            if (!p) fail("no memory for a %llu-byte block", (unsigned long long)bytes);
            mallocs.push_back(p);
            return p;
        }
        if (bytes > (1ull << 34)) return nullptr;
        void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                       MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
        if (p == MAP_FAILED) return nullptr;
        maps.push_back({p, bytes});
        return p;
    }
    void clear()
    {
        for (void* p : mallocs) free(p);
        for (auto& m : maps) munmap(m.first, m.second);
        mallocs.clear();
        maps.clear();
    }
};

// While seeds are made: build the run-length DIB conversion that fits its
// block, so that a smaller block is one changed byte away.
extern bool gWantRunLength;
// While seeds are made: plain images laid out as 8 x 8 tiles, served; the
// index in kDepths every image takes (-1: any).
extern bool gWantTiles;
extern int gWantDepth;

// ---- Tiled images ------------------------------------------------------------

enum TileKind { kServe, kNoData, kThrowRead, kThrowRelease, kNullCallBack, kTileKinds };

// The values of an image's plain-or-tiled byte that lay the plain image out
// in 8 x 8 tiles, and the callback each gives it; 0 leaves it plain.
struct AsTiles {
    unsigned byte;
    int kind;
};
const AsTiles kAsTiles[] = {{3, kServe}, {2, kNoData}, {11, kThrowRead}, {35, kThrowRelease},
                            {66, kNullCallBack}};

struct Tile {
    char* data;
    size_t size;
    uint64_t hash0;   // when first served
    int open;
};

struct TileStore {
    int kind = kServe;
    int64_t tilesX = 0, tilesY = 0;
    int64_t tileBytes = 0;
    uint32_t fill = 0;
    std::map<std::pair<int, int>, Tile> tiles;
    bool released = false;     // a release reached the callback
    bool overBudget = false;   // the harness stopped serving: nothing to check
};

// Tiles served over one call, at most: a walk over INT_MAX x INT_MAX gets
// no data past it instead of running for hours. A 1u tile's byte counts
// eight, as the elements a walk takes one by one. Under the sanitizers the
// noise of 64 MB of 8u elements took over a minute: 16 MB.
const int64_t kTileBudgetBytes = 16ll << 20;
const int kTileBudgetCount = 8192;
extern int64_t gTileBytes;
extern int gTileCount;

// Serves the tiles of a TileStore (its id).
void tileCallBack(const VekImage* img, int x, int y, int mode);

// ---- Error handlers ----------------------------------------------------------

enum HandlerKind { kSilent, kCounting, kThrowing, kJumping, kHandlerKinds };
extern int gHandler;              // the kind installed now
extern int gCalls;                // refusals the handler saw (trace entries aside)
extern int gLastStatus;
extern char gLastContext[200];
extern jmp_buf gJump;

// VEKAPI_FUZZ_AVOID's names.
extern std::set<std::string> gAvoid;
inline bool avoided(const char* what) { return gAvoid.count(what) != 0; }
// A tile callback's kind, or a served one where VEKAPI_FUZZ_AVOID names it.
int unlessAvoided(int kind);

// The entry being run takes the whole image whatever its ROI (Entry::whole).
extern bool gEntryWhole;

// Seconds a call may run (the standalone loop's -timeout; 0: no limit).
extern unsigned gTimeout;

// ---- One input's arguments ---------------------------------------------------

struct Img {
    VekImage* img;
    TileStore* store;   // tiled
    uint64_t hash0;     // plain pixels before the call
    bool lied;          // a header field the pixels do not follow
    std::vector<uint8_t> before;   // plain pixels before the call, for the guard
};

struct Out {
    void* p;
    size_t n;
    std::vector<uint8_t> before;
    const char* what;
};

// What the work models read of a call's arguments (work.cpp), noted by its
// entry as it builds them; a model reads only what its entries note.
struct Work {
    const VekImage* src = nullptr;
    const VekImage* dst = nullptr;
    const VekImage* tmpl = nullptr;     // a correlation's template
    int cols = 0, rows = 0;             // a window's sides
    int passes = 0;                     // morphology's iterations
    double cells = 0;                   // the kernels' cells for each result
    int windows = 0;                    // a convolution's windows (noteKernel in work.h)
    double runCells = 0;                // what a run under a mask reads afresh (noteKernel)
    double calls = 1;                   // the calls of the entry the input makes
};

struct Ctx {
    Reader in;
    Blocks blocks;
    std::vector<Img> imgs;
    std::vector<VekImage*> headers;      // harness-made, freed by the harness
    std::vector<TileStore*> stores;
    std::vector<VekROI*> rois;
    std::vector<VekTileInfo*> tileInfos;
    std::vector<VekWtKernel*> wtOwned;   // filled by the library, freed after the call
    std::vector<Out> outs;
    Work work;
    bool hasRet = false;
    int ret = 0;
    bool skip = false;                   // the harness declined the input
    bool dry = false;                    // arguments built, no call made
    bool unchecked = false;              // a refusal that may have written

    int handler = kSilent;               // installed for the call itself
    bool began = false;

    void status(int r) { hasRet = true; ret = r; }
    // Called right before the entry point: what a refusal must leave as it
    // was is taken now, and the input's handler goes in.
    void begin();
    void out(void* p, size_t n, const char* what)
    {
        if (p && n && n <= (8u << 20)) outs.push_back({p, n, {}, what});
    }
    int side(int hint = -1) { return kSides[in.pick(count(kSides), hint)]; }
    int i()
    {
        unsigned k = in.pick(count(kInts) + 4);
        return k < count(kInts) ? kInts[k] : (int)in.u32();
    }
    int small() { return kInts[in.pick(14)]; }
    float f()
    {
        unsigned k = in.pick(count(kFloats) + 3);
        if (k < count(kFloats)) return kFloats[k];
        uint32_t b = in.u32();
        float v;
        memcpy(&v, &b, 4);
        return v;
    }
    double d()
    {
        unsigned k = in.pick(count(kDoubles) + 3);
        if (k < count(kDoubles)) return kDoubles[k];
        const uint64_t lo = in.u32(), hi = in.u32();
        uint64_t b = lo | hi << 32;
        double v;
        memcpy(&v, &b, 8);
        return v;
    }
    void fillBytes(void* p, size_t n)
    {
        uint32_t v = in.u32();
        if (dry) return;
        for (size_t k = 0; k < n; k++) {
            v = v * 1103515245u + 12345u;
            ((char*)p)[k] = (char)(v >> 24);
        }
    }
    VekImage* image(bool allowNull = true);
    VekImage* imageOf(bool allowNull);
    VekImage* mask(int w, int h);
};

// Thrown by Ctx::begin() when the arguments built are ones the harness
// declines.
struct Declined {};

} // namespace vekapi
