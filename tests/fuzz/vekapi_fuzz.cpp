// A fuzzer over libvek's C interface. The input picks an error handler and
// an entry point from the table below, then builds that entry's arguments
// from its bytes: images of every depth, channel count, data order, origin
// and alignment, sides from 1 to INT_MAX (and 0, -1, INT_MIN), plain (pixel
// memory only when small) or tiled (a callback that serves bounds-checked
// tiles, gives no data, is NULL, or throws on a read or on a release), ROIs
// and channels of interest at both ends and past them, masks; scalars,
// lengths, doubles at and around the limits; DIB blocks; kernels and taps.
//
// After each call it checks what libvek promises, and aborts with a message
// when a promise is broken:
//  - no exception leaves the call; a throwing handler is called once for a
//    refusal, not again for its own exception;
//  - a status the call returns equals vekGetErrStatus() on the same thread,
//    and a handler that returns the status it got leaves it as the status;
//  - a refused call leaves every output it was handed byte for byte as it
//    was: plain pixels, every tile it was served, DIB blocks, tables,
//    histograms, look-up tables, kernels;
//  - after a handler that jumps away (longjmp), a valid call still works.
// The sanitizers, and the fuzzer's time and memory limits, do the rest.
//
// Built with clang it is a libFuzzer target. With VEKAPI_STANDALONE it is a
// program that runs the corpus files, then mutates them deterministically:
//     vekapi_fuzz_loop -runs=N [-seed=S] [-timeout=SECONDS] CORPUS_DIR|FILE...
//     vekapi_fuzz_loop -make-seeds DIR     (writes the generated seeds)
//     vekapi_fuzz_loop -make-rle-seeds DIR (only the run-length DIB ones)
// VEKAPI_FUZZ_AVOID (comma-separated entry names, or the handler or callback
// kinds "throw", "jump", "throwread", "throwrelease", "nodata", "nullcallback")
// leaves those out: a known fault that every run would find first hides no
// other.
#include <setjmp.h>
#include <signal.h>
#include <stddef.h>
#include <stdint.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cfloat>
#include <climits>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <set>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vek.h"

#include <new>

// Allocations through operator new come from malloc, so that a block the
// allocator refuses (past max_allocation_size_mb) is thrown as
// std::bad_alloc, as an allocator without the sanitizer throws it, and the
// library's own refusal of it is what the oracle checks: the sanitizer's
// operator new ends the program instead.
static void* fuzzNew(size_t n)
{
    if (void* p = malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
static void* fuzzNewAligned(size_t n, std::align_val_t a)
{
    const size_t al = (size_t)a;
    if (void* p = aligned_alloc(al, (n + al - 1) / al * al + (n ? 0 : al))) return p;
    throw std::bad_alloc();
}
void* operator new(size_t n) { return fuzzNew(n); }
void* operator new[](size_t n) { return fuzzNew(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return malloc(n ? n : 1); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return malloc(n ? n : 1); }
void* operator new(size_t n, std::align_val_t a) { return fuzzNewAligned(n, a); }
void* operator new[](size_t n, std::align_val_t a) { return fuzzNewAligned(n, a); }
void operator delete(void* p) noexcept { free(p); }
void operator delete[](void* p) noexcept { free(p); }
void operator delete(void* p, size_t) noexcept { free(p); }
void operator delete[](void* p, size_t) noexcept { free(p); }
void operator delete(void* p, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { free(p); }
void operator delete(void* p, size_t, std::align_val_t) noexcept { free(p); }
void operator delete[](void* p, size_t, std::align_val_t) noexcept { free(p); }

namespace {

// ---- Failure -----------------------------------------------------------------

const char* gEntryName = "";
// While seeds are made, a broken promise drops the candidate instead.
bool gMaking = false;
sigjmp_buf gMakeJump;
// The input being run, for the loop's report of a failure.
const uint8_t* gInput = nullptr;
size_t gInputSize = 0;

void dumpInput()
{
#ifdef VEKAPI_STANDALONE
    if (!gInput) return;
    char name[64];
    snprintf(name, sizeof name, "vekapi-crash-%016llx",
             (unsigned long long)([] {
                 uint64_t h = 1469598103934665603ull;
                 for (size_t i = 0; i < gInputSize; i++) h = (h ^ gInput[i]) * 1099511628211ull;
                 return h;
             }()));
    if (FILE* f = fopen(name, "wb")) {
        fwrite(gInput, 1, gInputSize, f);
        fclose(f);
    }
    fprintf(stderr, "vekapi_fuzz: the input (%zu bytes) is in %s:", gInputSize, name);
    for (size_t i = 0; i < gInputSize && i < 256; i++) fprintf(stderr, " %02x", gInput[i]);
    fprintf(stderr, "\n");
    gInput = nullptr;
#endif
}

[[noreturn]] __attribute__((format(printf, 1, 2))) void fail(const char* fmt, ...)
{
    char text[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(text, sizeof text, fmt, ap);
    va_end(ap);
    fprintf(stderr, "vekapi_fuzz: %s: %s\n", gEntryName, text);
    if (gMaking) siglongjmp(gMakeJump, 1);
    dumpInput();
    fflush(stderr);
    abort();
}

uint64_t hashBytes(const void* p, size_t n)
{
    const uint8_t* b = (const uint8_t*)p;
    uint64_t h = 1469598103934665603ull;
    for (size_t i = 0; i < n; i++) h = (h ^ b[i]) * 1099511628211ull;
    return h;
}

// A product of non-negative sizes, held at 2^62 where it would pass it.
int64_t mulSat(int64_t a, int64_t b)
{
    __int128 r = (__int128)a * b;
    return r > ((__int128)1 << 62) ? (int64_t)1 << 62 : (int64_t)r;
}

int64_t rowBytes(int64_t w, int depth, int nch, int order)
{
    int64_t elements = w * (order == VEK_DATA_ORDER_PIXEL ? nch : 1);
    return (elements * (depth & 0xFF) + 7) / 8;
}

// ---- The input ---------------------------------------------------------------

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
bool gWantRunLength = false;
// While seeds are made: plain images laid out as 8 x 8 tiles, served; the
// index in kDepths every image takes (-1: any).
bool gWantTiles = false;
int gWantDepth = -1;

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
int64_t gTileBytes = 0;
int gTileCount = 0;

void tileCallBack(const VekImage* img, int x, int y, int mode)
{
    if (!img || !img->tileInfo) fail("a tile callback without a tiled image");
    TileStore* s = (TileStore*)img->tileInfo->id;
    // The tile as the header the library passed lays it out.
    {
        int tw = img->tileInfo->width, th = img->tileInfo->height, w = img->width,
            h = img->height, nch = img->nChannels, align = img->align, depth = img->depth;
        int bits = depth & 0xFF;
        s->tilesX = s->tilesY = 0;
        s->tileBytes = 0;
        if (w > 0 && h > 0 && tw > 0 && th > 0) {
            s->tilesX = ((int64_t)w + tw - 1) / tw;
            s->tilesY = ((int64_t)h + th - 1) / th;
        }
        if (tw > 0 && th > 0 && nch > 0 && nch <= 4 && align > 0 && align <= 64 &&
            (bits == 1 || bits == 8 || bits == 16 || bits == 32)) {
            int64_t tstep = (rowBytes(tw, depth, nch, img->dataOrder) + align - 1) / align * align;
            s->tileBytes = mulSat(mulSat(tstep, th),
                                  img->dataOrder == VEK_DATA_ORDER_PLANE ? nch : 1);
        }
    }
    if (mode != VEK_GET_TILE_TO_READ && mode != VEK_GET_TILE_TO_WRITE && mode != VEK_RELEASE_TILE)
        fail("tile callback mode %d", mode);
    if (x < 0 || y < 0 || x >= s->tilesX || y >= s->tilesY)
        fail("asked for tile (%d,%d) of an image of %lld x %lld tiles (%d x %d, tiles %d x "
             "%d, depth %d, %d channels, align %d, order %d)", x, y, (long long)s->tilesX,
             (long long)s->tilesY, img->width, img->height, img->tileInfo->width,
             img->tileInfo->height, img->depth, img->nChannels, img->align, img->dataOrder);
    auto key = std::make_pair(x, y);
    if (mode == VEK_RELEASE_TILE) {
        auto it = s->tiles.find(key);
        if (it == s->tiles.end() || it->second.open <= 0)
            fail("released tile (%d,%d), which was not handed out", x, y);
        it->second.open--;
        s->released = true;
        if (s->kind == kThrowRelease) throw std::runtime_error("tile release refused");
        return;
    }
    img->tileInfo->tileData = nullptr;
    if (s->kind == kNoData) return;
    if (s->kind == kThrowRead && mode == VEK_GET_TILE_TO_READ)
        throw std::runtime_error("tile read refused");
    auto it = s->tiles.find(key);
    if (it == s->tiles.end()) {
        const int64_t cost = s->tileBytes * ((img->depth & 0xFF) == 1 ? 8 : 1);
        if (s->tileBytes <= 0 || gTileBytes + cost > kTileBudgetBytes ||
            gTileCount >= kTileBudgetCount) {
            s->overBudget = true;
            return;
        }
        gTileBytes += cost;
        gTileCount++;
        Tile t;
        t.size = (size_t)s->tileBytes;
        t.data = (char*)malloc(t.size);
        uint32_t v = s->fill ^ (uint32_t)x * 2654435761u ^ (uint32_t)y * 40503u;
        for (size_t k = 0; k < t.size; k++) {
            v = v * 1103515245u + 12345u;
            t.data[k] = (char)(v >> 24);
        }
        t.hash0 = hashBytes(t.data, t.size);
        t.open = 0;
        it = s->tiles.emplace(key, t).first;
    }
    it->second.open++;
    img->tileInfo->tileData = it->second.data;
}

// ---- Error handlers ----------------------------------------------------------

enum HandlerKind { kSilent, kCounting, kThrowing, kJumping, kHandlerKinds };
int gHandler = kSilent;
int gCalls = 0;           // refusals the handler saw (trace entries aside)
int gLastStatus = 0;
char gLastContext[200];
jmp_buf gJump;

int fuzzHandler(int status, const char* func, const char* context, const char*, int)
{
    if (status == -1 || status == -8) return status;
    gCalls++;
    gLastStatus = status;
    snprintf(gLastContext, sizeof gLastContext, "%s: %s", func ? func : "?",
             context ? context : "");
    if (gHandler == kThrowing) throw std::runtime_error("the caller's handler throws");
    if (gHandler == kJumping) longjmp(gJump, 1);
    return status;
}

std::set<std::string> gAvoid;
bool avoided(const char* what) { return gAvoid.count(what) != 0; }

// A tile callback's kind, or a served one where VEKAPI_FUZZ_AVOID names it.
int unlessAvoided(int kind)
{
    static const char* const names[kTileKinds] = {"serve", "nodata", "throwread", "throwrelease",
                                                  "nullcallback"};
    return avoided(names[kind]) ? (int)kServe : kind;
}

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
        uint64_t b = (uint64_t)in.u32() | (uint64_t)in.u32() << 32;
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

const int kDepths[] = {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32F, VEK_DEPTH_1U, VEK_DEPTH_8S,
                       VEK_DEPTH_16S, VEK_DEPTH_32S, 0, 24, (int)(VEK_DEPTH_SIGN | 1), -1};
const int kChannels[] = {1, 3, 4, 2, 0, -1, 5, 1 << 20};
const int kAligns[] = {4, 8, 16, 32, 0, 3, 64};
const int kTileSides[] = {8, 4, 16, 1, 3, 64, 0, -1, INT_MAX, 5, 1 << 15, 1 << 16};

// An offset and extent within [0, n) chosen at both ends and past them.
void span(Ctx& c, int n, int* off, int* len, int farHint)
{
    int64_t N = n;
    static const int nOff = 10;
    switch (c.in.pick(nOff, farHint)) {
    case 0: *off = 0; break;
    case 1: *off = 1; break;
    case 2: *off = (int)(N - 1); break;
    case 3: *off = n; break;
    case 4: *off = -1; break;
    case 5: *off = (int)(N / 2); break;
    case 6: *off = (int)(N - 8); break;
    case 7: *off = INT_MAX; break;
    case 8: *off = INT_MIN; break;
    default: *off = (int)(N - 3); break;
    }
    switch (c.in.pick(9)) {
    case 0: *len = (int)(N - *off); break;
    case 1: *len = 1; break;
    case 2: *len = 2; break;
    case 3: *len = 8; break;
    case 4: *len = 0; break;
    case 5: *len = -1; break;
    case 6: *len = n; break;
    case 7: *len = (int)(N - *off + 1); break;
    default: *len = INT_MAX; break;
    }
}

VekImage* Ctx::mask(int w, int h)
{
    Reader& r = in;
    VekImage* m = (VekImage*)calloc(1, sizeof(VekImage));
    headers.push_back(m);
    int depth = r.pick(3) == 0 ? VEK_DEPTH_1U : VEK_DEPTH_8U;
    if (r.pick(4) == 0) { w = side(); h = side(); }
    m->nSize = sizeof(VekImage);
    m->nChannels = 1;
    m->depth = depth;
    memcpy(m->colorModel, "GRAY", 4);
    memcpy(m->channelSeq, "GRAY", 4);
    m->align = 4;
    m->width = w;
    m->height = h;
    int64_t step = (rowBytes(w > 0 ? w : 0, depth, 1, 0) + 3) / 4 * 4;
    int64_t size = step * (h > 0 ? h : 0);
    m->widthStep = (int)step;
    m->imageSize = (int)size;
    if (w > 0 && h > 0 && size <= (1 << 22)) {
        // Masks mostly set, some clear.
        uint32_t v = r.u32();
        if (dry) return m;
        m->imageData = (char*)blocks.get((uint64_t)size);
        for (int64_t k = 0; k < size; k++) {
            v = v * 1103515245u + 12345u;
            m->imageData[k] = (v >> 28) < 3 ? 0 : (char)0xFF;
        }
        imgs.push_back({m, nullptr, 0, true, {}});
    }
    return m;
}

// An image, its header made by the harness as a caller would lay it out
// (or, now and then, lying in one field).
// Bytes of the input one image takes, whatever it reads of them.
const size_t kImageBytes = 80;

VekImage* Ctx::image(bool allowNull)
{
    std::vector<uint8_t> tmp;
    Reader whole = in;
    in = whole.share(kImageBytes, &tmp);
    VekImage* m = imageOf(allowNull);
    whole.endShare(in, kImageBytes);
    in = whole;
    return m;
}

VekImage* Ctx::imageOf(bool allowNull)
{
    Reader& r = in;
    // Reuse an image already made (the source as the destination).
    r.mark(kMarkImageHow);
    unsigned how = r.pick(16);
    if (how == 15 && allowNull) return nullptr;
    if (how == 14 && !imgs.empty()) return imgs[r.pick((unsigned)imgs.size())].img;
    int depth = kDepths[gWantDepth >= 0 ? r.forced(count(kDepths), (unsigned)gWantDepth)
                                        : r.pick(count(kDepths))];
    int nch = kChannels[r.pick(count(kChannels))];
    if (depth == VEK_DEPTH_1U && r.pick(4) != 0) nch = 1;
    int alpha = 0;
    switch (r.pick(5)) {
    case 1: alpha = nch; break;
    case 2: alpha = 1; break;
    case 3: alpha = -1; break;
    case 4: alpha = (int)((unsigned)nch + 1); break;
    default: alpha = (nch == 4) ? 4 : 0; break;
    }
    int order = r.pick(5) == 4 ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL;
    if (r.pick(16) == 15) order = 2;
    int origin = r.pick(2) ? VEK_ORIGIN_BL : VEK_ORIGIN_TL;
    if (r.pick(16) == 15) origin = -1;
    int align = kAligns[r.pick(count(kAligns))];
    int w = side(kSideFar), h = side(kSideFar);
    // The plain-or-tiled byte: 1 (and what is 1 modulo 3) lays out tiles of
    // the image's own choosing; 3 turns the plain image the rest of the
    // bytes describe into one of 8 x 8 tiles, served, and a bit away from
    // it 2, 11 and 35 into one whose callback gives no data, throws on a
    // read or throws on a release, and 66 (a bit from 2) into one with no
    // callback: one changed byte takes a call that goes through to each
    // (kAsTiles; the structured mutation sets it).
    r.mark(kMarkTiles);
    unsigned tileByte = gWantTiles ? r.forced(256, 3) : r.pick(256, 1);
    bool tiled = tileByte % 3 == 1;
    int asTiles = -1;
    for (const AsTiles& t : kAsTiles)
        if (t.byte == tileByte) asTiles = t.kind;
    if (asTiles >= 0) asTiles = unlessAvoided(asTiles);
    VekImage* m = (VekImage*)calloc(1, sizeof(VekImage));
    headers.push_back(m);
    m->nSize = sizeof(VekImage);
    m->nChannels = nch;
    m->alphaChannel = alpha;
    m->depth = depth;
    static const char* models[] = {"RGB", "GRAY", "RGBA", "HSV", "YUV"};
    static const char* seqs[] = {"BGR", "RGB", "GRAY", "BGRA", "RGBA", "G"};
    const char* model = models[r.pick(5)];
    const char* seq = seqs[r.pick(6)];
    memcpy(m->colorModel, model, strlen(model) < 4 ? strlen(model) + 1 : 4);
    memcpy(m->channelSeq, seq, strlen(seq) < 4 ? strlen(seq) + 1 : 4);
    m->dataOrder = order;
    m->origin = origin;
    m->align = align;
    m->width = w;
    m->height = h;
    bool valid = (depth & 0xFF) && nch > 0 && nch <= 4 && (align == 4 || align == 8 ||
                  align == 16 || align == 32) && w > 0 && h > 0;
    int bits = depth & 0xFF;
    if (bits != 1 && bits != 8 && bits != 16 && bits != 32) valid = false;
    int64_t step = 0, size = 0;
    if (valid) {
        step = (rowBytes(w, depth, nch, order) + align - 1) / align * align;
        size = mulSat(mulSat(step, h), order == VEK_DATA_ORDER_PLANE ? nch : 1);
    }
    m->widthStep = (int)step;
    m->imageSize = (int)size;
    Img rec{m, nullptr, 0, false, {}};
    if (asTiles >= 0) {
        // The bytes read as for a plain image; its pixels come in tiles.
        TileStore* s = new TileStore;
        stores.push_back(s);
        s->kind = asTiles;
        s->fill = r.u32();
        VekTileInfo* ti = (VekTileInfo*)calloc(1, sizeof(VekTileInfo));
        tileInfos.push_back(ti);
        ti->callBack = asTiles == kNullCallBack ? nullptr : tileCallBack;
        ti->id = s;
        ti->width = ti->height = 8;
        if (w > 0 && h > 0) {
            s->tilesX = ((int64_t)w + 7) / 8;
            s->tilesY = ((int64_t)h + 7) / 8;
        }
        m->tileInfo = ti;
        m->imageSize = 0;
        rec.store = s;
    } else if (tiled) {
        int tw = kTileSides[r.pick(count(kTileSides), 10)];
        int th = kTileSides[r.pick(count(kTileSides))];
        TileStore* s = new TileStore;
        stores.push_back(s);
        s->kind = (int)r.pick(12) % kTileKinds;
        if (s->kind > kNullCallBack) s->kind = kServe;
        // Mostly served.
        if (r.pick(3) != 0) s->kind = kServe;
        s->kind = unlessAvoided(s->kind);
        s->fill = r.u32();
        if (w > 0 && h > 0 && tw > 0 && th > 0) {
            s->tilesX = ((int64_t)w + tw - 1) / tw;
            s->tilesY = ((int64_t)h + th - 1) / th;
        }
        VekTileInfo* ti = (VekTileInfo*)calloc(1, sizeof(VekTileInfo));
        tileInfos.push_back(ti);
        ti->callBack = s->kind == kNullCallBack ? nullptr : tileCallBack;
        ti->id = s;
        ti->width = tw;
        ti->height = th;
        m->tileInfo = ti;
        m->imageSize = 0;
        rec.store = s;
    } else if (valid && size <= (4 << 20)) {
        // A dry run reads the bytes, and has no pixels.
        m->imageData = m->imageDataOrigin = nullptr;
        if (!dry) m->imageData = (char*)blocks.get((uint64_t)size);
        fillBytes(m->imageData, (size_t)size);
    }
    // A field that lies, now and then.
    unsigned lie = r.pick(24);
    rec.lied = lie >= 1 && lie <= 8;
    switch (lie) {
    case 1: m->widthStep = m->widthStep / 2; break;
    case 2: m->imageSize = m->imageSize / 2; break;
    case 3: m->width = (int)((unsigned)m->width + 1); break;
    case 4: m->height = (int)((unsigned)m->height * 2); break;
    case 5: m->nSize = 0; break;
    case 6: m->widthStep = (int)(0u - (unsigned)m->widthStep); break;
    case 7: m->depth = VEK_DEPTH_16U; break;
    case 8: m->nChannels = (int)((unsigned)nch + 1); break;
    default: break;
    }
    // ROI and channel of interest.
    if (r.pick(3, 1) != 0) {
        VekROI* roi = (VekROI*)calloc(1, sizeof(VekROI));
        rois.push_back(roi);
        static const int cois[] = {0, 1, 2, 3, -1, 4, 5, INT_MAX};
        roi->coi = cois[r.pick(count(cois))];
        if (roi->coi == 4 && r.pick(2)) roi->coi = nch;
        span(*this, w, &roi->xOffset, &roi->width, 6);
        span(*this, h, &roi->yOffset, &roi->height, 6);
        m->roi = roi;
    }
    // A walk plans its row's tile borders before it asks for a tile: a
    // region whose row crosses millions of tiles is work no call finishes
    // in a fuzzer's time (the tile budget bounds the rows, not this).

    if (r.pick(6) == 5) m->maskROI = mask(w, h);
    for (int k = 0; k < 4; k++) {
        m->BorderMode[k] = (int)r.pick(5);
        m->BorderConst[k] = r.pick(4) ? 0 : i();
    }
    imgs.push_back(rec);
    return m;
}

// A DIB block: header, table or masks, pixels, as its header describes them.
struct Dib {
    BITMAPINFOHEADER* h = nullptr;
    char* bits = nullptr;      // the pixels (the Sep forms' second block)
    uint64_t headBytes = 0, pixelBytes = 0;
};

Dib dib(Ctx& c, bool sep)
{
    Reader& r = c.in;
    static const int widths[] = {8, 1, 2, 3, 4, 16, 64, 255, 256, 0, -1, INT_MIN, INT_MAX, 65536,
                                 5, 33};
    static const uint16_t bitCounts[] = {8, 24, 1, 4, 32, 16, 0, 2, 15, 48};
    static const uint32_t comps[] = {0, 1, 2, 3, 4, 7, 0x7FFFFFFF};
    static const uint32_t clrs[] = {0, 2, 16, 256, 1, 257, 1u << 20, 0xFFFFFFFFu, 3};
    static const uint32_t sizes[] = {40, 0, 12, 108, 124, 39, 0xFFFFFFFFu};
    BITMAPINFOHEADER h;
    memset(&h, 0, sizeof h);
    h.biWidth = widths[r.pick(count(widths))];
    h.biHeight = widths[r.pick(count(widths))];
    if (r.pick(3) == 2) h.biHeight = (int32_t)(0u - (uint32_t)h.biHeight);
    const bool rle = gWantRunLength;
    h.biBitCount = bitCounts[rle ? r.forced(count(bitCounts), r.gen() % 2 ? 0 : 2) : r.pick(count(bitCounts))];
    h.biCompression = comps[rle ? r.forced(count(comps), 0) : r.pick(count(comps))];
    if ((rle ? r.forced(2, 1) : r.pick(2)) && (h.biBitCount == 8 || h.biBitCount == 4) &&
        h.biCompression == 0)
        h.biCompression = h.biBitCount == 8 ? VEK_BI_RLE8 : VEK_BI_RLE4;
    h.biClrUsed = clrs[rle ? r.forced(count(clrs), 0) : r.pick(count(clrs))];
    h.biSize = r.pick(6) == 5 ? sizes[r.pick(count(sizes))] : 40;
    h.biPlanes = r.pick(8) == 7 ? 0 : 1;
    int64_t aw = h.biWidth < 0 ? -(int64_t)h.biWidth : h.biWidth;
    int64_t ah = h.biHeight < 0 ? -(int64_t)h.biHeight : h.biHeight;
    int64_t row = (aw * h.biBitCount + 31) / 32 * 4;
    int64_t pixels = mulSat(row, ah);
    static const int kinds = 8;
    // A valid stream's block (kind 5) is a bit away from a small one (4, 1).
    switch (rle ? r.forced(kinds, 5) : r.pick(kinds)) {
    case 0: h.biSizeImage = 0; break;
    case 1: h.biSizeImage = (uint32_t)pixels; break;
    case 2: h.biSizeImage = 8; break;
    case 3: h.biSizeImage = 1; break;
    case 4: h.biSizeImage = (uint32_t)(pixels / 2); break;
    case 5: h.biSizeImage = (uint32_t)(pixels + 100); break;
    case 6: h.biSizeImage = 0xFFFFFFFFu; break;
    default: h.biSizeImage = 1u << 30; break;
    }
    int64_t entries = h.biClrUsed;
    if (h.biBitCount <= 8 && h.biBitCount > 0 && (int64_t)1 << h.biBitCount > entries)
        entries = (int64_t)1 << h.biBitCount;  // room for a written table too
    if (h.biCompression == VEK_BI_BITFIELDS) entries += 3;
    uint64_t head = (h.biSize > 40 ? h.biSize : 40) + (uint64_t)entries * 4;
    uint64_t body = (uint64_t)(pixels > (int64_t)h.biSizeImage ? pixels : (int64_t)h.biSizeImage);
    Dib d;
    if (head + body > (1ull << 34)) {
        c.skip = true;
        return d;
    }
    char* block = (char*)c.blocks.get(sep ? head : head + body);
    char* bits = sep ? (char*)c.blocks.get(body) : block + head;
    if (!block || !bits) {
        c.skip = true;
        return d;
    }
    memcpy(block, &h, sizeof h);
    if (head + body <= (8u << 20)) {
        c.fillBytes(block + sizeof h, head - sizeof h);
        c.fillBytes(bits, body);
        if ((h.biCompression == VEK_BI_RLE8 || h.biCompression == VEK_BI_RLE4) && body >= 4 &&
            r.pick(2)) {
            // A well-formed stream now and then: runs of two, rows ended.
            uint64_t k = 0;
            for (int64_t y = 0; y < ah && k + 4 < body; y++) {
                for (int64_t x = 0; x < aw && k + 4 < body; x += 2) {
                    bits[k++] = 2;
                    bits[k++] = (char)r.byte();
                }
                bits[k++] = 0;
                bits[k++] = 0;
            }
            if (k + 2 <= body) {
                bits[k++] = 0;
                bits[k++] = 1;
            }
        }
    }
    d.h = (BITMAPINFOHEADER*)block;
    d.bits = bits;
    d.headBytes = head;
    d.pixelBytes = body;
    if (sep) {
        c.out(block, head, "the DIB header and table");
        c.out(bits, body, "the DIB pixels");
    } else {
        c.out(block, head + body, "the DIB block");
    }
    return d;
}

const int kKernelSides[] = {3, 1, 2, 5, 0, -1, INT_MIN, INT_MAX, 65536, 7, 4, (1 << 30) + 1};

template <class T> T* kernelValues(Ctx& c, int cols, int rows, bool fp)
{
    if (cols <= 0 || rows <= 0) return c.in.pick(2) ? nullptr : (T*)c.blocks.get(16 * sizeof(T));
    uint64_t n = (uint64_t)cols * (uint64_t)rows;
    // A kernel of more than 2^24 values is one whose every use reads
    // gigabytes: declined.
    if (n > (1u << 24)) {
        c.skip = true;
        return nullptr;
    }
    T* v = (T*)c.blocks.get(n * sizeof(T));
    if (!v) return nullptr;
    if (n <= (1u << 20)) {
        for (uint64_t k = 0; k < n; k++) {
            if (fp) v[k] = (T)c.f();
            else v[k] = (T)(c.in.pick(4) ? (int)(c.in.byte() % 9) - 4 : c.i());
        }
    }
    return v;
}

// The caller's array that a kernel's values are copied to.
void* valuesOut(Ctx& c, int cols, int rows, int size)
{
    uint64_t n = cols > 0 && rows > 0 ? (uint64_t)cols * (uint64_t)rows * size : 16;
    void* p = c.blocks.get(n);
    if (p && n <= (8u << 20)) {
        c.fillBytes(p, n);
        c.out(p, n, "the kernel values' array");
    }
    return p;
}

int anchorOf(Ctx& c, int n)
{
    switch (c.in.pick(7)) {
    case 0: return n / 2;
    case 1: return 0;
    case 2: return (int)((unsigned)n - 1);
    case 3: return n;
    case 4: return -1;
    case 5: return INT_MAX;
    default: return INT_MIN;
    }
}

// A kernel record of int or float values; the int one's shift is read
// before its values.
template <class K, class V> K* kernelOf(Ctx& c)
{
    constexpr bool fp = std::is_same<V, float>::value;
    if (c.in.pick(16) == 15) return nullptr;
    K* k = (K*)c.blocks.get(sizeof(K));
    k->nCols = kKernelSides[c.in.pick(count(kKernelSides))];
    k->nRows = kKernelSides[c.in.pick(count(kKernelSides))];
    k->anchorX = anchorOf(c, k->nCols);
    k->anchorY = anchorOf(c, k->nRows);
    if constexpr (!fp) k->nShiftR = c.in.pick(3) ? (int)c.in.pick(4) : c.i();
    k->values = kernelValues<V>(c, k->nCols, k->nRows, fp);
    c.out(k, sizeof *k, "a kernel");
    return k;
}

VekConvKernel* kernel(Ctx& c) { return kernelOf<VekConvKernel, int>(c); }
VekConvKernelFP* kernelFP(Ctx& c) { return kernelOf<VekConvKernelFP, float>(c); }

// The sides of d's region: the image's, cut to its ROI's.
void regionSides(const VekImage* d, double* w, double* h)
{
    *w = d->width;
    *h = d->height;
    if (d->roi) {
        *w = std::min<double>(*w, d->roi->width);
        *h = std::min<double>(*h, d->roi->height);
    }
}

// A window's cells times the destination's elements: the multiply-adds of a
// convolution. Past a billion (limit), a valid call runs longer than the
// fuzzer's time limit, which is then no sign of a fault: such inputs are
// declined. The rank, box and colour median windows read their rows through
// the tiles and borders element by element: a fifth of that.
// The elements a call can write: a plain image without data has none (it
// is refused); a tiled one past the tile budget gets no data there and
// ends. A 1u element counts eight, as the windows of 1u results are read
// one by one.
void declineHeavyWindow(Ctx& c, const VekImage* d, double cells, double limit = 1e9)
{
    if (!d) return;
    double w, h;
    regionSides(d, &w, &h);
    double elements = std::max(w, 0.0) * std::max(h, 0.0) * std::max(d->nChannels, 1);
    if (d->tileInfo && elements > (double)kTileBudgetBytes) return;   // the budget ends it
    if (!d->tileInfo && !d->imageData) elements = 0;
    if ((d->depth & 0xFF) == 1) elements *= 8;
    if (cells * elements > limit) c.skip = true;
}

// The work of a rank window for each destination element: the rows of the
// window for each step along a run of results, its columns for each result,
// and for each run the window's columns past it. A run ends at a tiled
// destination's tile, and at the piece whose window rows stay within about
// 2^30 elements; one window whose rows pass that is refused at once: kept.
double rankWork(const VekImage*, const VekImage* d, int w, int h)
{
    const double cols = std::max(w, 1), rows = std::max(h, 1);
    if (!d) return cols + rows;
    const double perColumn = rows * std::max(d->nChannels, 1);
    if (cols * perColumn > 0x1p30) return 0;
    double run = std::max(d->width, 1);
    if (d->tileInfo && d->tileInfo->width > 0) run = std::min<double>(run, d->tileInfo->width);
    run = std::max(1.0, std::min(run, 0x1p30 / perColumn - (cols - 1)));
    return cols + rows * (1 + (cols - 1) / run);
}

// The cross-correlation of 8- and 16-bit images sums each window directly:
// the template's cells for each destination element.
double directCorrelationCells(const VekImage* t, const VekImage* s)
{
    if (!t || !s || (s->depth & 0xFF) > 16 || t->tileInfo || !t->imageData) return 0;
    double w = t->width, h = t->height;
    if (t->roi) {
        w = std::min<double>(w, t->roi->width);
        h = std::min<double>(h, t->roi->height);
    }
    return std::max(w, 0.0) * std::max(h, 0.0);
}

// The passes of one kind a morphology call makes over d: at most the
// region's longer side, or, where the source's mask lets a value travel a
// winding path, the region's pixels. The passes go through two copies of
// the whole image: past 2 GB it is refused at once.
double morphPasses(const VekImage* s, const VekImage* d, int n)
{
    if (!d) return 0;
    if ((double)d->width * d->height * std::max(d->nChannels, 1) * std::max(d->depth & 0xFF, 1) / 8
        > 0x1p31)
        return 0;
    double w, h;
    regionSides(d, &w, &h);
    const bool narrowed = s && s->maskROI && s->maskROI->depth == VEK_DEPTH_1U;
    return std::max(0.0, std::min<double>(n, narrowed ? w * h : std::max(w, h)));
}

// The box blur's running sums take a few additions an element whatever the
// window, once each run's column sums are had: the window's rows over the
// run and the columns past it, for the first run of each band of rows the
// walk takes down the image (a tiled destination's tile, else the region);
// counted for each element of the run and band.
double boxWork(const VekImage*, const VekImage* d, int w, int h)
{
    const double cols = std::max(w, 1), rows = std::max(h, 1);
    if (!d) return cols;
    double run, band;
    regionSides(d, &run, &band);
    run = std::max(run, 1.0);
    band = std::max(band, 1.0);
    if (d->tileInfo && d->tileInfo->width > 0 && d->tileInfo->height > 0) {
        run = std::min<double>(run, d->tileInfo->width);
        band = std::min<double>(band, d->tileInfo->height);
    }
    return rows * (run + cols - 1) / (run * band);
}

// The colour median at integer depths counts the values of a window's
// columns, a source row once however many of its window rows read it (at
// most the image's rows and the two borders); at 32f each window pixel's
// distance to every other is summed, the window's cells squared.
double colourMedianWork(const VekImage* s, const VekImage*, int w, int h)
{
    if (!s) return 0;
    const double cols = std::max(w, 1), rows = std::max(h, 1);
    if (s->depth == VEK_DEPTH_32F) return cols * rows * cols * rows;
    return cols * std::min(rows, std::max(s->height, 0) + 2.0);
}

// The window of a row kernel and a column kernel together (NULL is 1 x 1).
template <class K> double separableCells(const K* x, const K* y)
{
    auto cols = [](const K* k) { return k ? (double)k->nCols : 1.0; };
    auto rows = [](const K* k) { return k ? (double)k->nRows : 1.0; };
    return (cols(x) + cols(y) - 1) * (rows(x) + rows(y) - 1);
}

const int kTapLengths[] = {4, 1, 2, 3, 8, 0, -1, INT_MIN, INT_MAX, (1 << 30) + 1, 1610612735,
                           6, 16, 64, 12};

// Taps a caller could hand over: small ones filled, long ones reserved.
float* taps(Ctx& c, int len)
{
    if (len <= 0) return c.in.pick(2) ? nullptr : (float*)c.blocks.get(16);
    float* t = (float*)c.blocks.get((uint64_t)len * 4);
    if (t && len <= 4096)
        for (int k = 0; k < len; k++) t[k] = c.in.pick(3) ? (float)((int)c.in.byte() - 128) / 64 : c.f();
    return t;
}

void wtFilter(Ctx& c, VekWtFilter* f)
{
    f->length = kTapLengths[c.in.pick(count(kTapLengths))];
    f->taps = taps(c, f->length);
    f->offset = anchorOf(c, f->length);
    f->symmetry = (int)c.in.pick(5) - 1;
}

// A kernel filled by vekWtInit or by user taps, or one made up.
VekWtKernel* wtKernel(Ctx& c)
{
    VekWtKernel* k = (VekWtKernel*)c.blocks.get(sizeof(VekWtKernel));
    memset(k, 0, sizeof *k);
    switch (c.in.pick(3)) {
    case 0: {
        static const int types[] = {VEK_WT_HAAR, VEK_WT_DAUBLET, VEK_WT_SYMMLET, VEK_WT_COIFLET,
                                    VEK_WT_BSPLINE, VEK_WT_BSPLINEDUAL, 4, 7, 9, -1};
        int type = types[c.in.pick(count(types))];
        int p1 = c.in.pick(4) ? (int)c.in.pick(8) + 1 : c.i();
        int p2 = c.in.pick(4) ? (int)c.in.pick(8) + 1 : c.i();
        if (vekWtInit(type, p1, p2, k) == 0) c.wtOwned.push_back(k);
        break;
    }
    case 1: {
        VekWtFilter f[4];
        for (auto& x : f) {
            x.length = (int)c.in.pick(6) + 1;
            x.taps = taps(c, x.length);
            x.offset = (int)c.in.pick((unsigned)x.length);
            x.symmetry = 3;
        }
        if (vekWtInitUserFilter4(f, k) == 0) c.wtOwned.push_back(k);
        break;
    }
    default:
        wtFilter(c, &k->filtDecLow);
        wtFilter(c, &k->filtDecHigh);
        wtFilter(c, &k->filtRecLow);
        wtFilter(c, &k->filtRecHigh);
        k->type = (int)c.in.pick(11);
        k->orth = (int)c.in.pick(4);
        break;
    }
    return k;
}

// A record for each channel of img, as a caller hands them: four drawn from
// the input, and a channel past the fourth takes channel % 4's record. A
// table of 256 or 65536 counts for each of more than 4096 channels is valid
// work past the time limit: declined.
VekLUT** luts(Ctx& c, const VekImage* img)
{
    if (c.in.pick(16) == 15) return nullptr;
    const int n = img && img->nChannels > 4 ? img->nChannels : 4;
    if (n > 4096) {
        c.skip = true;
        return nullptr;
    }
    VekLUT** l = (VekLUT**)c.blocks.get((uint64_t)n * sizeof(VekLUT*));
    static const int nums[] = {256, 2, 1, 0, -1, 3, 17, 257, 65537, INT_MAX, 65536};
    for (int ch = 0; ch < 4; ch++) {
        if (c.in.pick(16) == 15) {
            l[ch] = nullptr;
            continue;
        }
        VekLUT* t = (VekLUT*)c.blocks.get(sizeof(VekLUT));
        l[ch] = t;
        t->num = nums[c.in.pick(count(nums))];
        t->interpolateType = c.in.pick(8) == 7 ? c.i() : (int)c.in.pick(2);
        int64_t n = t->num > 0 ? t->num : 0;
        t->key = n ? (int*)c.blocks.get((uint64_t)n * 4) : nullptr;
        t->value = n ? (int*)c.blocks.get((uint64_t)n * 4) : nullptr;
        t->factor = n ? (int*)c.blocks.get((uint64_t)n * 4) : nullptr;
        if (n && n <= 65537 && t->key && t->value && t->factor) {
            int start = c.in.pick(4) ? 0 : c.i();
            int stepv = c.in.pick(4) ? (int)c.in.pick(4) + 1 : c.i();
            for (int64_t k = 0; k < n; k++) {
                t->key[k] = (int)((int64_t)start + k * stepv);
                t->value[k] = (int)c.in.byte();
                t->factor[k] = (int)c.in.pick(4);
            }
            c.out(t->key, (size_t)n * 4, "a table's keys");
            c.out(t->value, (size_t)n * 4, "a table's values");
            c.out(t->factor, (size_t)n * 4, "a table's factors");
        }
        c.out(t, sizeof *t, "a table record");
    }
    for (int ch = 4; ch < n; ch++) l[ch] = l[ch % 4];
    c.out(l, (size_t)n * sizeof(VekLUT*), "the table pointers");
    return l;
}

template <size_t R, size_t C> void coeffs(Ctx& c, double (&m)[R][C])
{
    for (auto& row : m)
        for (auto& v : row) v = c.in.pick(3) ? (double)((int)c.in.byte() - 128) / 16 : c.d();
}

VekROI* roiArg(Ctx& c)
{
    if (c.in.pick(16) == 15) return nullptr;
    VekROI* r = (VekROI*)c.blocks.get(sizeof(VekROI));
    r->coi = c.small();
    r->xOffset = c.i();
    r->yOffset = c.i();
    r->width = c.side();
    r->height = c.side();
    return r;
}

// The user processes' functions.
// 32s values reach it: the product wraps as unsigned, not past an int.
int userInt(int v) { return (int)((unsigned)v * 3u + 1u); }
float userFloat(float v) { return v * 0.5f + 1; }
void userPixel(VekImage*, void* s, VekImage*, void* d)
{
    if (s && d) memcpy(d, s, 1);
}

// ---- The entry points --------------------------------------------------------

struct Entry {
    const char* name;
    void (*run)(Ctx&);
};

#define E(fn, ...) {#fn, [](Ctx& c) { __VA_ARGS__; }}
// The forms that take images only, or images and one scalar.
#define SD(fn) E(fn, { auto s = c.image(); auto d = c.image(); (c.begin(), fn)(s, d); })
#define SDI(fn) E(fn, { auto s = c.image(); auto d = c.image(); (c.begin(), fn)(s, d, c.i()); })
// Morphology: its passes of a 3 x 3 window, one kind after another (at
// most as many of one kind as morphPasses says: more change nothing).
#define MORPH(fn, kinds) \
    E(fn, { auto s = c.image(); auto d = c.image(); int n = c.i(); \
            declineHeavyWindow(c, d, 9.0 * (kinds) * morphPasses(s, d, n)); (c.begin(), fn)(s, d, n); })
#define SDF(fn) E(fn, { auto s = c.image(); auto d = c.image(); (c.begin(), fn)(s, d, c.f()); })
#define ABD(fn) E(fn, { auto a = c.image(); auto b = c.image(); auto d = c.image(); (c.begin(), fn)(a, b, d); })
#define ABDS(fn) \
    E(fn, { auto a = c.image(); auto b = c.image(); auto d = c.image(); c.status((c.begin(), fn)(a, b, d)); })
#define SID(fn) \
    E(fn, { auto s = c.image(); int v = c.i(); auto d = c.image(); c.status((c.begin(), fn)(s, v, d)); })
#define SFD(fn) \
    E(fn, { auto s = c.image(); float v = c.f(); auto d = c.image(); c.status((c.begin(), fn)(s, v, d)); })
#define RANK(fn, work) \
    E(fn, { auto s = c.image(); auto d = c.image(); int w = c.side(), h = c.side(); \
            int ax = anchorOf(c, w), ay = anchorOf(c, h); \
            declineHeavyWindow(c, d, work(s, d, w, h), 2e8); (c.begin(), fn)(s, d, w, h, ax, ay); })
#define RESAMPLE(fn) \
    E(fn, { auto s = c.image(); auto d = c.image(); int a = c.i(), b = c.i(), e = c.i(), \
            g = c.i(); (c.begin(), fn)(s, d, a, b, e, g, (int)c.in.pick(5)); })
#define MOMENT(fn) E(fn, { auto s = c.image(); c.i(); (c.begin(), fn)(s, c.small(), c.small()); })
#define MOMENTSTATE(fn) \
    E(fn, { VekMomentState st; for (auto& r : st.m) for (auto& v : r) v = c.d(); \
            for (auto& r : st.mu) for (auto& v : r) v = c.d(); (c.begin(), fn)(&st, c.small(), c.small()); })
#define QUAD(fn, R, C) \
    E(fn, { auto s = c.image(); double m[R][C]; coeffs(c, m); \
            double* q = (double*)c.blocks.get(8 * sizeof(double)); c.fillBytes(q, 64); \
            c.out(q, 64, "the quad"); (c.begin(), fn)(s, m, (double(*)[2])q); })
#define BOUND(fn, R, C) \
    E(fn, { auto s = c.image(); double m[R][C]; coeffs(c, m); \
            double* q = (double*)c.blocks.get(4 * sizeof(double)); c.fillBytes(q, 32); \
            c.out(q, 32, "the bound"); (c.begin(), fn)(s, m, (double(*)[2])q); })
#define TRANSFORM(fn, R, C) \
    E(fn, { auto s = c.image(); double q[4][2]; coeffs(c, q); \
            double* m = (double*)c.blocks.get(R * C * sizeof(double)); \
            c.fillBytes(m, R * C * 8); c.out(m, R * C * 8, "the coefficients"); \
            (c.begin(), fn)(s, (double(*)[C])m, q); })
#define QUADROI(fn, R, C) \
    E(fn, { auto r = roiArg(c); double m[R][C]; coeffs(c, m); \
            double* q = (double*)c.blocks.get(8 * sizeof(double)); c.fillBytes(q, 64); \
            c.out(q, 64, "the quad"); (c.begin(), fn)(r, m, (double(*)[2])q); })
#define BOUNDROI(fn, R, C) \
    E(fn, { auto r = roiArg(c); double m[R][C]; coeffs(c, m); \
            double* q = (double*)c.blocks.get(4 * sizeof(double)); c.fillBytes(q, 32); \
            c.out(q, 32, "the bound"); (c.begin(), fn)(r, m, (double(*)[2])q); })
#define TRANSFORMROI(fn, R, C) \
    E(fn, { auto r = roiArg(c); double q[4][2]; coeffs(c, q); \
            double* m = (double*)c.blocks.get(R * C * sizeof(double)); \
            c.fillBytes(m, R * C * 8); c.out(m, R * C * 8, "the coefficients"); \
            (c.begin(), fn)(r, (double(*)[C])m, q); })
// No block past 256 MB: the sanitizers' allocators take a second or more to
// free a larger one.
#define MALLOC(fn, T) \
    E(fn, { int n = c.i(); if ((int64_t)n * (int64_t)sizeof(T) > (256ll << 20)) return; T* p = (T*)(c.begin(), fn)(n); \
            if (p && n > 0) { memset(p, 1, sizeof(T)); ((volatile char*)p)[(size_t)n * sizeof(T) - 1] = 2; } \
            vekFree(p); })

void wtUser(Ctx& c, int form)
{
    VekWtKernel* k = (VekWtKernel*)c.blocks.get(sizeof(VekWtKernel));
    c.fillBytes(k, sizeof *k);
    c.out(k, sizeof *k, "the wavelet kernel");
    int r;
    if (form == 0) {
        float* t[4];
        int lens[4], offs[4];
        for (int j = 0; j < 4; j++) {
            lens[j] = kTapLengths[c.in.pick(count(kTapLengths))];
            t[j] = taps(c, lens[j]);
            offs[j] = anchorOf(c, lens[j]);
        }
        r = (c.begin(), vekWtInitUserTaps)(t, lens, offs, k);
    } else {
        VekWtFilter f[4];
        for (auto& x : f) wtFilter(c, &x);
        c.begin();
        r = form == 1 ? vekWtInitUserFilter(&f[0], &f[1], &f[2], &f[3], k)
                      : vekWtInitUserFilter4(f, k);
    }
    c.status(r);
    if (r == 0) {
        c.outs.clear();
        vekWtFree(k);
    }
}

void wtInit(Ctx& c)
{
    VekWtKernel* k = (VekWtKernel*)c.blocks.get(sizeof(VekWtKernel));
    c.fillBytes(k, sizeof *k);
    c.out(k, sizeof *k, "the wavelet kernel");
    int type = (int)c.in.pick(12) - 1;
    int p1 = c.in.pick(3) ? (int)c.in.pick(10) : c.i();
    int p2 = c.in.pick(3) ? (int)c.in.pick(10) : c.i();
    int r = (c.begin(), vekWtInit)(type, p1, p2, k);
    c.status(r);
    if (r == 0) {
        c.outs.clear();
        vekWtFree(k);
    }
}

void toDib(Ctx& c, bool sep)
{
    auto s = c.image();
    Dib d = dib(c, sep);
    if (c.skip) return;
    static const int dithers[] = {VEK_DITHER_NONE, 0, VEK_DITHER_FS, VEK_DITHER_JJH,
                                  VEK_DITHER_STUCKEY, VEK_DITHER_BAYER, -1, 3};
    int dither = dithers[c.in.pick(count(dithers))];
    int pal = (int)(gWantRunLength ? c.in.forced(4, 1 + c.in.gen() % 2) : c.in.pick(4));
    if (pal == 3) pal = c.i();
    c.begin();
    if (sep) vekConvertToDIBSep(s, d.h, d.bits, dither, pal);
    else vekConvertToDIB(s, d.h, dither, pal);
}

void fromDib(Ctx& c, bool sep)
{
    Dib d = dib(c, sep);
    if (c.skip) return;
    auto img = c.image();
    c.begin();
    if (sep) vekConvertFromDIBSep(d.h, d.bits, img);
    else vekConvertFromDIB(d.h, img);
}

void translateDib(Ctx& c)
{
    Dib d = dib(c, false);
    if (c.skip) return;
    int clone = 7;
    int* cp = c.in.pick(16) == 15 ? nullptr : &clone;
    VekImage* m = (c.begin(), vekTranslateDIB)(d.h, cp);
    if (m) {
        if (clone) vekDeallocate(m, VEK_IMAGE_ALL);
        else vekDeallocate(m, VEK_IMAGE_HEADER | VEK_IMAGE_ROI | VEK_IMAGE_MASK);
    }
}

// An image header made by the library, for the entries that allocate or
// free one.
VekImage* libHeader(Ctx& c)
{
    int depth = kDepths[c.in.pick(count(kDepths))];
    int nch = kChannels[c.in.pick(count(kChannels))];
    VekROI* roi = c.in.pick(3) == 0 ? vekCreateROI(c.small(), c.small(), c.small(), c.side(),
                                                   c.side()) : nullptr;
    VekImage* m = vekCreateImageHeader(nch, 0, depth, "RGB", "BGR", (int)c.in.pick(2),
                                       (int)c.in.pick(2), kAligns[c.in.pick(count(kAligns))],
                                       c.side(), c.side(), roi, nullptr, nullptr, nullptr);
    if (!m && roi) vekDeleteROI(roi);
    return m;
}

// The library's own header: nothing a dry run looks for.
void allocate(Ctx& c, bool fp)
{
    if (c.dry) return;
    VekImage* m = libHeader(c);
    if (!m) return;
    if (m->imageSize > (64 << 20)) {
        vekDeallocate(m, VEK_IMAGE_ALL);
        return;
    }
    int fill = (int)c.in.pick(2);
    c.begin();
    if (fp) vekAllocateImageFP(m, fill, c.f());
    else vekAllocateImage(m, fill, c.i());
    if (m->imageData && m->imageSize > 0)
        ((volatile char*)m->imageData)[m->imageSize - 1] = 1;
    vekDeallocate(m, VEK_IMAGE_ALL);
}

void deallocate(Ctx& c, int form)
{
    if (c.dry) return;
    VekImage* m = libHeader(c);
    if (!m) return;
    if (m->imageSize > 0 && m->imageSize <= (1 << 20)) vekAllocateImage(m, 0, 0);
    int flag = c.in.pick(4) ? VEK_IMAGE_ALL : c.i();
    c.begin();
    if (form == 0) vekDeallocate(m, flag);
    else if (form == 1) vekDeallocateImage(m);
    else {
        vekDeallocate(m, VEK_IMAGE_DATA | VEK_IMAGE_ROI);
        vekDeallocateHeader(m);
        return;
    }
    if (!(form == 0 && (flag & VEK_IMAGE_HEADER))) vekDeallocate(m, VEK_IMAGE_ALL);
}

void convolve2D(Ctx& c, bool fp)
{
    auto s = c.image();
    auto d = c.image();
    int n = (int)c.in.pick(5);
    if (n == 4) n = c.i();
    int comb = (int)c.in.pick(6);
    if (comb == 5) comb = c.i();
    if (fp) {
        VekConvKernelFP* ks[3];
        for (auto& k : ks) k = kernelFP(c);
        bool none = c.in.pick(16) == 15;
        c.begin();
        vekConvolve2DFP(s, d, none ? nullptr : ks, n, comb);
    } else {
        VekConvKernel* ks[3];
        for (auto& k : ks) k = kernel(c);
        bool none = c.in.pick(16) == 15;
        c.begin();
        vekConvolve2D(s, d, none ? nullptr : ks, n, comb);
    }
}

void noiseImage(Ctx& c)
{
    auto m = c.image();
    VekNoiseParam p;
    switch (c.in.pick(5)) {
    case 0: vekNoiseUniformInit(&p, c.in.u32(), c.i(), c.i()); break;
    case 1: vekNoiseUniformInitFP(&p, c.in.u32(), c.f(), c.f()); break;
    case 2: vekNoiseGaussianInit(&p, c.in.u32(), c.i(), c.i()); break;
    case 3: vekNoiseGaussianInitFP(&p, c.in.u32(), c.f(), c.f()); break;
    default:
        p.noise = c.small();
        p.isFP = c.small();
        p.seed = c.in.u32();
        p.first = c.d();
        p.second = c.d();
        break;
    }
    bool none = c.in.pick(16) == 15;
    c.begin();
    vekNoiseImage(m, none ? nullptr : &p);
}

template <class Init, class T> void noiseInit(Ctx& c, Init init, T a, T b)
{
    VekNoiseParam* p = (VekNoiseParam*)c.blocks.get(sizeof(VekNoiseParam));
    c.fillBytes(p, sizeof *p);
    // A refused initialiser marks the record unusable (noise 0), as vek.h
    // says of that field; the rest stays.
    c.out(&p->isFP, sizeof *p - offsetof(VekNoiseParam, isFP), "the noise record");
    bool none = c.in.pick(16) == 15;
    uint32_t seed = c.in.u32();
    c.begin();
    init(none ? nullptr : p, seed, a, b);
}

const Entry kEntries[] = {
    // Image headers and data.
    E(vekCreateImageHeader, {
        int nch = kChannels[c.in.pick(count(kChannels))], alpha = c.small();
        int depth = kDepths[c.in.pick(count(kDepths))];
        int order = c.small(), origin = c.small(), align = kAligns[c.in.pick(count(kAligns))];
        int w = c.side(), h = c.side();
        VekImage* m = (c.begin(), vekCreateImageHeader)(nch, alpha, depth, "RGB", "BGR", order, origin, align,
                                           w, h, nullptr, nullptr, nullptr, nullptr);
        if (m) vekDeallocate(m, VEK_IMAGE_HEADER);
    }),
    E(vekAllocateImage, allocate(c, false)),
    E(vekAllocateImageFP, allocate(c, true)),
    E(vekDeallocate, deallocate(c, 0)),
    E(vekDeallocateImage, deallocate(c, 1)),
    E(vekDeallocateHeader, deallocate(c, 2)),
    E(vekCheckImageHeader, { auto m = c.image(); c.status((c.begin(), vekCheckImageHeader)(m)); }),
    E(vekCreateROI, {
        VekROI* r = (c.begin(), vekCreateROI)(c.i(), c.i(), c.i(), c.side(), c.side());
        if (r) vekDeleteROI(r);
    }),
    E(vekSetROI, {
        VekROI* r = roiArg(c);
        if (r) c.out(r, sizeof *r, "the ROI");
        (c.begin(), vekSetROI)(r, c.i(), c.i(), c.i(), c.side(), c.side());
    }),
    E(vekCreateTileInfo, {
        VekTileInfo* t = (c.begin(), vekCreateTileInfo)(c.in.pick(4) ? tileCallBack : nullptr, nullptr,
                                           c.side(), c.side());
        if (t) vekDeleteTileInfo(t);
    }),
    // Setting and copying.
    E(vekSet, { auto m = c.image(); (c.begin(), vekSet)(m, c.i()); }),
    E(vekSetFP, { auto m = c.image(); (c.begin(), vekSetFP)(m, c.f()); }),
    SD(vekCopy),
    E(vekExchange, { auto a = c.image(); auto b = c.image(); (c.begin(), vekExchange)(a, b); }),
    // Arithmetic and logic.
    SDI(vekAddS),
    E(vekSubtractS, { auto s = c.image(); auto d = c.image(); (c.begin(), vekSubtractS)(s, d, c.i(), c.small()); }),
    SDI(vekMultiplyS),
    SDF(vekAddSFP),
    E(vekSubtractSFP, { auto s = c.image(); auto d = c.image(); (c.begin(), vekSubtractSFP)(s, d, c.f(), c.small()); }),
    SDF(vekMultiplySFP),
    SD(vekAbs), SD(vekSquare), ABD(vekAdd), ABD(vekSubtract), ABD(vekMultiply),
    SD(vekNot), SDI(vekAndS), SDI(vekOrS), SDI(vekXorS),
    E(vekLShiftS, { auto s = c.image(); auto d = c.image(); (c.begin(), vekLShiftS)(s, d, (unsigned)c.i()); }),
    E(vekRShiftS, { auto s = c.image(); auto d = c.image(); (c.begin(), vekRShiftS)(s, d, (unsigned)c.i()); }),
    ABD(vekAnd), ABD(vekOr), ABD(vekXor),
    // Memory.
    MALLOC(vekMalloc, char), MALLOC(vekwMalloc, int16_t), MALLOC(vekiMalloc, int32_t),
    MALLOC(veksMalloc, float), MALLOC(vekdMalloc, double),
    // Noise.
    E(vekNoiseUniformInit, noiseInit(c, vekNoiseUniformInit, c.i(), c.i())),
    E(vekNoiseUniformInitFP, noiseInit(c, vekNoiseUniformInitFP, c.f(), c.f())),
    E(vekNoiseGaussianInit, noiseInit(c, vekNoiseGaussianInit, c.i(), c.i())),
    E(vekNoiseGaussianInitFP, noiseInit(c, vekNoiseGaussianInitFP, c.f(), c.f())),
    E(vekNoiseImage, noiseImage(c)),
    // Alpha.
    E(vekPreMultiplyAlpha, { auto m = c.image(); (c.begin(), vekPreMultiplyAlpha)(m, c.i()); }),
    E(vekAlphaCompositeC, {
        auto a = c.image(); auto b = c.image(); auto d = c.image();
        int t = c.small(), aa = c.i(), ab = c.i(), pm = c.small(), dm = c.small();
        (c.begin(), vekAlphaCompositeC)(a, b, d, t, aa, ab, pm, dm);
    }),
    E(vekAlphaComposite, {
        auto a = c.image(); auto b = c.image(); auto d = c.image();
        int t = c.small();
        auto aa = c.image(); auto ab = c.image(); auto ad = c.image();
        (c.begin(), vekAlphaComposite)(a, b, d, t, aa, ab, ad, c.small(), c.small());
    }),
    ABD(vekMultiplyScale), SDI(vekMultiplySScale),
    // Conversions.
    SD(vekConvert),
    E(vekBitonalToGray, { auto s = c.image(); auto d = c.image(); (c.begin(), vekBitonalToGray)(s, d, c.i(), c.i()); }),
    SD(vekScale),
    E(vekScaleFP, { auto s = c.image(); auto d = c.image(); (c.begin(), vekScaleFP)(s, d, c.f(), c.f()); }),
    E(vekCreateImageJaehne, {
        int depth = kDepths[c.in.pick(count(kDepths))];
        int w = c.side(), h = c.side();
        // A valid picture of more than 64 MB is left out: its time is the fill's.
        if (w > 0 && h > 0 && (int64_t)w * h > (16 << 20)) return;
        VekImage* m = (c.begin(), vekCreateImageJaehne)(depth, w, h);
        if (m) vekDeallocate(m, VEK_IMAGE_ALL);
    }),
    E(vekSetBorderMode, {
        auto m = c.image();
        if (m) c.out(m, sizeof *m, "the header");
        (c.begin(), vekSetBorderMode)(m, c.i(), c.i(), c.i());
    }),
    E(vekCloneImage, {
        auto s = c.image();
        VekImage* m = (c.begin(), vekCloneImage)(s);
        if (m) vekDeallocate(m, VEK_IMAGE_ALL);
    }),
    // Colour models.
    SD(vekRGB2HSV), SD(vekHSV2RGB), SD(vekRGB2HLS), SD(vekHLS2RGB), SD(vekRGB2XYZ), SD(vekXYZ2RGB),
    SD(vekRGB2YUV), SD(vekYUV2RGB), SD(vekRGB2YCrCb), SD(vekYCrCb2RGB), SD(vekRGB2LUV),
    SD(vekLUV2RGB), SD(vekYCC2RGB), SD(vekColorToGray),
    E(vekGrayToColor, { auto s = c.image(); auto d = c.image(); (c.begin(), vekGrayToColor)(s, d, c.f(), c.f(), c.f()); }),
    // DIBs.
    E(vekTranslateDIB, translateDib(c)),
    E(vekConvertFromDIB, fromDib(c, false)),
    E(vekConvertFromDIBSep, fromDib(c, true)),
    E(vekConvertToDIB, toDib(c, false)),
    E(vekConvertToDIBSep, toDib(c, true)),
    E(vekReduceBits, {
        auto s = c.image(); auto d = c.image();
        int noise = c.i(), dither = c.i(), levels = c.i();
        (c.begin(), vekReduceBits)(s, d, noise, dither, levels);
    }),
    // Norms, moments, correlation.
    E(vekNorm, { auto a = c.image(); auto b = c.image(); (c.begin(), vekNorm)(a, b, c.i()); }),
    E(vekMoments, {
        auto m = c.image();
        VekMomentState* st = (VekMomentState*)c.blocks.get(sizeof(VekMomentState));
        c.fillBytes(st, sizeof *st);
        c.out(st, sizeof *st, "the moment state");
        (c.begin(), vekMoments)(m, c.in.pick(16) == 15 ? nullptr : st);
    }),
    MOMENTSTATE(vekGetSpatialMoment), MOMENTSTATE(vekGetNormalizedSpatialMoment),
    MOMENTSTATE(vekGetCentralMoment), MOMENTSTATE(vekGetNormalizedCentralMoment),
    MOMENT(vekSpatialMoment), MOMENT(vekNormalizedSpatialMoment), MOMENT(vekCentralMoment),
    MOMENT(vekNormalizedCentralMoment),
    E(vekNormCrossCorr, { auto t = c.image(); auto s = c.image(); auto d = c.image(); declineHeavyWindow(c, d, directCorrelationCells(t, s)); (c.begin(), vekNormCrossCorr)(t, s, d); }),
    E(vekMinMaxFP, {
        auto m = c.image();
        float* mm = (float*)c.blocks.get(8);
        c.fillBytes(mm, 8);
        c.out(mm, 8, "the extremes");
        c.status((c.begin(), vekMinMaxFP)(m, mm, mm + 1));
    }),
    ABD(vekMpyRCPack2D),
    E(vekRealFft2D, { auto s = c.image(); auto d = c.image(); (c.begin(), vekRealFft2D)(s, d, c.in.pick(4) ? (int)c.in.byte() : c.i()); }),
    E(vekCcsFft2D, { auto s = c.image(); auto d = c.image(); (c.begin(), vekCcsFft2D)(s, d, c.in.pick(4) ? (int)c.in.byte() : c.i()); }),
    // Pixels.
    E(vekGetPixel, {
        auto m = c.image();
        int x = c.i(), y = c.i();
        char* p = (char*)c.blocks.get(16);
        c.fillBytes(p, 16);
        c.out(p, 16, "the pixel");
        (c.begin(), vekGetPixel)(m, x, y, c.in.pick(16) == 15 ? nullptr : p);
    }),
    E(vekPutPixel, {
        auto m = c.image();
        int x = c.i(), y = c.i();
        char* p = (char*)c.blocks.get(16);
        c.fillBytes(p, 16);
        (c.begin(), vekPutPixel)(m, x, y, c.in.pick(16) == 15 ? nullptr : p);
    }),
    // User processes.
    E(vekUserProcess, { auto s = c.image(); auto d = c.image(); (c.begin(), vekUserProcess)(s, d, c.in.pick(8) ? userInt : nullptr); }),
    E(vekUserProcessFP, { auto s = c.image(); auto d = c.image(); (c.begin(), vekUserProcessFP)(s, d, c.in.pick(8) ? userFloat : nullptr); }),
    E(vekUserProcessPixel, { auto s = c.image(); auto d = c.image(); (c.begin(), vekUserProcessPixel)(s, d, c.in.pick(8) ? userPixel : nullptr); }),
    // Kernels.
    E(vekCreateConvKernel, {
        int w = kKernelSides[c.in.pick(count(kKernelSides))], h = kKernelSides[c.in.pick(count(kKernelSides))];
        int* v = kernelValues<int>(c, w, h, false);
        VekConvKernel* k = (c.begin(), vekCreateConvKernel)(w, h, anchorOf(c, w), anchorOf(c, h), v, c.small());
        if (k) vekDeleteConvKernel(k);
    }),
    E(vekCreateConvKernelChar, {
        int w = kKernelSides[c.in.pick(count(kKernelSides))], h = kKernelSides[c.in.pick(count(kKernelSides))];
        char* v = kernelValues<char>(c, w, h, false);
        VekConvKernel* k = (c.begin(), vekCreateConvKernelChar)(w, h, anchorOf(c, w), anchorOf(c, h), v, c.small());
        if (k) vekDeleteConvKernel(k);
    }),
    E(vekCreateConvKernelFP, {
        int w = kKernelSides[c.in.pick(count(kKernelSides))], h = kKernelSides[c.in.pick(count(kKernelSides))];
        float* v = kernelValues<float>(c, w, h, true);
        VekConvKernelFP* k = (c.begin(), vekCreateConvKernelFP)(w, h, anchorOf(c, w), anchorOf(c, h), v);
        if (k) vekDeleteConvKernelFP(k);
    }),
    E(vekGetConvKernel, {
        VekConvKernel* k = kernel(c);
        int* o = (int*)c.blocks.get(6 * sizeof(int) + sizeof(int*));
        c.fillBytes(o, 6 * sizeof(int) + sizeof(int*));
        c.out(o, 6 * sizeof(int) + sizeof(int*), "the kernel's fields");
        // The values go to the caller's array, as long as the kernel's.
        int** vp = (int**)(o + 6);
        *vp = (int*)valuesOut(c, k ? k->nCols : 0, k ? k->nRows : 0, 4);
        bool none = c.in.pick(16) == 15;
        (c.begin(), vekGetConvKernel)(k, o, o + 1, o + 2, o + 3, none ? nullptr : vp, o + 4);
    }),
    E(vekGetConvKernelFP, {
        VekConvKernelFP* k = kernelFP(c);
        int* o = (int*)c.blocks.get(4 * sizeof(int) + sizeof(float*));
        c.fillBytes(o, 4 * sizeof(int) + sizeof(float*));
        c.out(o, 4 * sizeof(int) + sizeof(float*), "the kernel's fields");
        *(float**)(o + 4) = (float*)valuesOut(c, k ? k->nCols : 0, k ? k->nRows : 0, 4);
        (c.begin(), vekGetConvKernelFP)(k, o, o + 1, o + 2, o + 3, (float**)(o + 4));
    }),
    // Filters.
    RANK(vekBlur, boxWork),
    E(vekConvolveSep2D, { auto s = c.image(); auto d = c.image(); auto x = kernel(c); auto y = kernel(c); declineHeavyWindow(c, d, separableCells(x, y)); (c.begin(), vekConvolveSep2D)(s, d, x, y); }),
    E(vekConvolve2D, convolve2D(c, false)),
    E(vekConvolve2DFP, convolve2D(c, true)),
    E(vekConvolveSep2DFP, { auto s = c.image(); auto d = c.image(); auto x = kernelFP(c); auto y = kernelFP(c); declineHeavyWindow(c, d, separableCells(x, y)); (c.begin(), vekConvolveSep2DFP)(s, d, x, y); }),
    E(vekFixedFilter, { auto s = c.image(); auto d = c.image(); c.status((c.begin(), vekFixedFilter)(s, d, c.in.pick(4) ? (int)c.in.pick(12) : c.i())); }),
    // Colour twists.
    E(vekCreateColorTwist, {
        int* data = (int*)c.blocks.get(16 * sizeof(int));
        for (int k = 0; k < 16; k++) data[k] = c.in.pick(3) ? (int)c.in.byte() - 128 : c.i();
        VekColorTwist* t = (c.begin(), vekCreateColorTwist)(c.in.pick(16) == 15 ? nullptr : data, c.i());
        if (t) vekDeleteColorTwist(t);
    }),
    E(vekSetColorTwist, {
        VekColorTwist* t = (VekColorTwist*)c.blocks.get(sizeof(VekColorTwist));
        c.fillBytes(t, sizeof *t);
        c.out(t, sizeof *t, "the twist");
        int* data = (int*)c.blocks.get(16 * sizeof(int));
        for (int k = 0; k < 16; k++) data[k] = c.in.pick(3) ? (int)c.in.byte() - 128 : c.i();
        (c.begin(), vekSetColorTwist)(c.in.pick(16) == 15 ? nullptr : t, c.in.pick(16) == 15 ? nullptr : data, c.i());
    }),
    E(vekApplyColorTwist, {
        auto s = c.image(); auto d = c.image();
        VekColorTwist* t = (VekColorTwist*)c.blocks.get(sizeof(VekColorTwist));
        for (int k = 0; k < 16; k++) t->data[k] = c.in.pick(3) ? (int)c.in.byte() - 128 : c.i();
        t->scalingValue = c.in.pick(3) ? (int)c.in.pick(16) : c.i();
        (c.begin(), vekApplyColorTwist)(s, d, c.in.pick(16) == 15 ? nullptr : t, c.i());
    }),
    E(vekColorTwistFP, {
        auto s = c.image(); auto d = c.image();
        float* t = (float*)c.blocks.get(16 * sizeof(float));
        for (int k = 0; k < 16; k++) t[k] = c.in.pick(3) ? (float)((int)c.in.byte() - 128) / 64 : c.f();
        (c.begin(), vekColorTwistFP)(s, d, c.in.pick(16) == 15 ? nullptr : t);
    }),
    // Warp geometry.
    QUAD(vekGetAffineQuad, 2, 3), QUAD(vekGetBilinearQuad, 2, 4), QUAD(vekGetPerspectiveQuad, 3, 3),
    BOUND(vekGetAffineBound, 2, 3), BOUND(vekGetBilinearBound, 2, 4), BOUND(vekGetPerspectiveBound, 3, 3),
    TRANSFORM(vekGetAffineTransform, 2, 3), TRANSFORM(vekGetBilinearTransform, 2, 4),
    TRANSFORM(vekGetPerspectiveTransform, 3, 3),
    QUADROI(vekGetAffineQuadROI, 2, 3), QUADROI(vekGetBilinearQuadROI, 2, 4),
    QUADROI(vekGetPerspectiveQuadROI, 3, 3),
    BOUNDROI(vekGetAffineBoundROI, 2, 3), BOUNDROI(vekGetBilinearBoundROI, 2, 4),
    BOUNDROI(vekGetPerspectiveBoundROI, 3, 3),
    TRANSFORMROI(vekGetAffineTransformROI, 2, 3), TRANSFORMROI(vekGetBilinearTransformROI, 2, 4),
    TRANSFORMROI(vekGetPerspectiveTransformROI, 3, 3),
    E(vekGetRotateShift, {
        double* o = (double*)c.blocks.get(16);
        o[0] = c.d(); o[1] = c.d();
        double x = c.d(), y = c.d(), a = c.d();
        (c.begin(), vekGetRotateShift)(x, y, a, o, o + 1);
    }),
    E(vekWarpAffine, { auto s = c.image(); auto d = c.image(); double m[2][3]; coeffs(c, m); (c.begin(), vekWarpAffine)(s, d, m, c.small()); }),
    E(vekShear, { auto s = c.image(); auto d = c.image(); double a = c.d(), b = c.d(), x = c.d(), y = c.d(); (c.begin(), vekShear)(s, d, a, b, x, y, c.small()); }),
    E(vekRotate, { auto s = c.image(); auto d = c.image(); double a = c.d(), x = c.d(), y = c.d(); (c.begin(), vekRotate)(s, d, a, x, y, c.small()); }),
    E(vekWarpBilinear, { auto s = c.image(); auto d = c.image(); double m[2][4]; coeffs(c, m); int f = c.small(); (c.begin(), vekWarpBilinear)(s, d, m, f, c.small()); }),
    E(vekWarpPerspective, { auto s = c.image(); auto d = c.image(); double m[3][3]; coeffs(c, m); int f = c.small(); (c.begin(), vekWarpPerspective)(s, d, m, f, c.small()); }),
    E(vekWarpBilinearQ, { auto s = c.image(); auto d = c.image(); double m[4][2]; coeffs(c, m); int f = c.small(); (c.begin(), vekWarpBilinearQ)(s, d, m, f, c.small()); }),
    E(vekWarpPerspectiveQ, { auto s = c.image(); auto d = c.image(); double m[4][2]; coeffs(c, m); int f = c.small(); (c.begin(), vekWarpPerspectiveQ)(s, d, m, f, c.small()); }),
    // Rank filters, morphology, threshold.
    RANK(vekMaxFilter, rankWork), RANK(vekMinFilter, rankWork), RANK(vekMedianFilter, rankWork),
    MORPH(vekErode, 1), MORPH(vekDilate, 1), MORPH(vekOpen, 2), MORPH(vekClose, 2),
    RANK(vekColorMedianFilter, colourMedianWork),
    SDI(vekThreshold),
    // Histograms.
    E(vekComputeHisto, { auto s = c.image(); auto l = luts(c, s); (c.begin(), vekComputeHisto)(s, l); }),
    E(vekContrastStretch, { auto s = c.image(); auto d = c.image(); auto l = luts(c, s); (c.begin(), vekContrastStretch)(s, d, l); }),
    E(vekHistoEqualize, { auto s = c.image(); auto d = c.image(); auto l = luts(c, s); (c.begin(), vekHistoEqualize)(s, d, l); }),
    SDI(vekMirror),
    // Resampling.
    RESAMPLE(vekDecimate), RESAMPLE(vekResize), RESAMPLE(vekZoom),
    E(vekDecimateBlur, {
        auto s = c.image(); auto d = c.image();
        int a = c.i(), b = c.i(), e = c.i(), g = c.i(), in = (int)c.in.pick(5);
        (c.begin(), vekDecimateBlur)(s, d, a, b, e, g, in, c.side(), c.side());
    }),
    E(vekRemap, {
        auto s = c.image(); auto x = c.image(); auto y = c.image(); auto d = c.image();
        (c.begin(), vekRemap)(s, x, y, d, (int)c.in.pick(5));
    }),
    E(vekDCT2D, { auto s = c.image(); auto d = c.image(); (c.begin(), vekDCT2D)(s, d, c.in.pick(4) ? (int)c.in.byte() : c.i()); }),
    // Comparisons.
    ABDS(vekGreater), ABDS(vekLess), ABDS(vekEqual),
    E(vekEqualFPEps, { auto a = c.image(); auto b = c.image(); auto d = c.image(); c.status((c.begin(), vekEqualFPEps)(a, b, d, c.f())); }),
    SID(vekGreaterS), SID(vekLessS), SID(vekEqualS), SFD(vekGreaterSFP), SFD(vekLessSFP),
    SFD(vekEqualSFP),
    E(vekEqualSFPEps, { auto s = c.image(); float v = c.f(); auto d = c.image(); c.status((c.begin(), vekEqualSFPEps)(s, v, d, c.f())); }),
    // Wavelets.
    E(vekWtInit, wtInit(c)),
    E(vekWtInitUserTaps, wtUser(c, 0)),
    E(vekWtInitUserFilter, wtUser(c, 1)),
    E(vekWtInitUserFilter4, wtUser(c, 2)),
    E(vekWtDecompose, {
        VekWtKernel* k = wtKernel(c);
        auto s = c.image(); auto a = c.image(); auto x = c.image(); auto y = c.image(); auto d = c.image();
        c.status((c.begin(), vekWtDecompose)(c.in.pick(16) == 15 ? nullptr : k, s, a, x, y, d));
    }),
    E(vekWtReconstruct, {
        VekWtKernel* k = wtKernel(c);
        auto a = c.image(); auto x = c.image(); auto y = c.image(); auto d = c.image(); auto s = c.image();
        c.status((c.begin(), vekWtReconstruct)(c.in.pick(16) == 15 ? nullptr : k, a, x, y, d, s));
    }),
};

// VEK_API functions the table leaves out, and why (vekapi_table.cmake reads
// both lists and fails when vek.h has a function in neither).
#define X(fn, why)
X(vekGetErrStatus, "the error protocol: the harness calls it around every entry")
X(vekSetErrStatus, "the error protocol: the harness calls it around every entry")
X(vekGetErrMode, "the error protocol: no image, size or length")
X(vekSetErrMode, "the error protocol: the harness sets the mode")
X(vekErrorStr, "the error protocol: no image, size or length")
X(vekError, "the error protocol: the handler kinds exercise it through every refusal")
X(vekRedirectError, "the error protocol: the harness installs its handlers through it")
X(vekNulDevReport, "a handler: no image, size or length")
X(vekStdErrReport, "a handler: no image, size or length")
X(vekGuiBoxReport, "a handler: no image, size or length")
X(vekGetLibVersion, "no argument")
X(vekDeleteROI, "frees what vekCreateROI made: called by its entry")
X(vekDeleteTileInfo, "frees what vekCreateTileInfo made: called by its entry")
X(vekFree, "frees what the vekMalloc family made: called by their entries")
X(vekDeleteConvKernel, "frees what vekCreateConvKernel made: called by its entry")
X(vekDeleteConvKernelFP, "frees what vekCreateConvKernelFP made: called by its entry")
X(vekDeleteColorTwist, "frees what vekCreateColorTwist made: called by its entry")
X(vekWtFree, "frees what the wavelet initialisers made: called by their entries")

const unsigned kEntryCount = sizeof kEntries / sizeof kEntries[0];

// The valid call after a handler jumped away.
void afterJump()
{
    gEntryName = "the valid call after a handler jumped away";
    VekImage m;
    memset(&m, 0, sizeof m);
    m.nSize = sizeof m;
    m.nChannels = 1;
    m.depth = VEK_DEPTH_8U;
    memcpy(m.colorModel, "GRAY", 4);
    memcpy(m.channelSeq, "GRAY", 4);
    m.align = 4;
    m.width = 5;
    m.height = 3;
    m.widthStep = 8;
    m.imageSize = 24;
    char data[24];
    memset(data, 0, sizeof data);
    m.imageData = data;
    gCalls = 0;
    vekSetErrStatus(0);
    vekSet(&m, 77);
    int st = vekGetErrStatus();
    if (gCalls || st) fail("vekSet was refused (status %d): %s", st, gLastContext);
    for (int y = 0; y < 3; y++)
        for (int x = 0; x < 8; x++)
            if (data[y * 8 + x] != (x < 5 ? 77 : 0)) fail("vekSet wrote (%d,%d) wrong", x, y);
}

void onAlarm(int)
{
    // A candidate seed that runs long is dropped (the generator's own
    // process; what the jump leaves behind does not matter there).
    if (gMaking) siglongjmp(gMakeJump, 2);
    static const char text[] = "vekapi_fuzz: a call ran past the time limit\n";
    if (write(2, text, sizeof text - 1) < 0) {}
    fprintf(stderr, "vekapi_fuzz: the call was %s\n", gEntryName);
    dumpInput();
    abort();
}

bool gReady = false;
bool gJumped = false;   // the last input's handler jumped away

void setUp()
{
    if (gReady) return;
    gReady = true;
    if (const char* a = getenv("VEKAPI_FUZZ_AVOID")) {
        std::string s(a);
        size_t at = 0;
        while (at <= s.size()) {
            size_t comma = s.find(',', at);
            if (comma == std::string::npos) comma = s.size();
            if (comma > at) gAvoid.insert(s.substr(at, comma - at));
            at = comma + 1;
        }
    }
    vekSetErrMode(VEK_ERRMODE_SILENT);
    vekRedirectError(fuzzHandler);
}

unsigned gTimeout = 0;

// Thrown by begin() when the arguments built are ones the harness declines.
struct Declined {};

// A walk lists the tile borders its region crosses before it asks for a
// tile: a region that crosses millions of tiles is work no call finishes in
// a fuzzer's time (the tile budget bounds what is served, not this). The
// calls that take the whole image whatever its ROI are bounded by the
// whole image's tiles.
bool tooManyTiles(const VekImage* m)
{
    if (!m->tileInfo || m->tileInfo->width <= 0 || m->tileInfo->height <= 0) return false;
    static const std::set<std::string> whole = {
        "vekConvert", "vekConvertToDIB", "vekConvertToDIBSep", "vekConvertFromDIB",
        "vekConvertFromDIBSep", "vekCloneImage", "vekRealFft2D", "vekCcsFft2D", "vekDCT2D",
        "vekMpyRCPack2D", "vekReduceBits"};
    int64_t x0 = 0, x1 = m->width, y0 = 0, y1 = m->height;
    if (m->roi && !whole.count(gEntryName)) {
        x0 = std::max<int64_t>(0, m->roi->xOffset);
        x1 = std::min<int64_t>(x1, (int64_t)m->roi->xOffset + m->roi->width);
        y0 = std::max<int64_t>(0, m->roi->yOffset);
        y1 = std::min<int64_t>(y1, (int64_t)m->roi->yOffset + m->roi->height);
    }
    return (x1 - x0) / m->tileInfo->width > 65536 || (y1 - y0) / m->tileInfo->height > 65536;
}

// The entries that may write a plain image outside its ROI: those that take
// the whole image whatever its ROI.
const std::set<std::string> kWholeWriters = {
    "vekConvert", "vekConvertFromDIB", "vekConvertFromDIBSep", "vekRealFft2D", "vekCcsFft2D",
    "vekDCT2D", "vekMpyRCPack2D", "vekReduceBits",
    // a pixel of the whole image: the ROI plays no part
    "vekPutPixel"};

// The guard: whatever a call does, the bytes of a plain image outside its
// ROI's rows and columns (row padding among them) keep their values, for
// every channel and plane. AddressSanitizer sees a step past the block, not
// a step into the next pixel or into a row's padding.
void checkGuard(const Img& i)
{
    const VekImage* m = i.img;
    if (i.before.empty() || kWholeWriters.count(gEntryName)) return;
    const int bits = m->depth & 0xFF, nch = m->nChannels, w = m->width, h = m->height;
    if ((bits != 1 && bits != 8 && bits != 16 && bits != 32) || nch < 1 || nch > 4 || w < 1 ||
        h < 1 || (m->dataOrder != VEK_DATA_ORDER_PIXEL && m->dataOrder != VEK_DATA_ORDER_PLANE) ||
        m->widthStep <= 0)
        return;
    const int64_t step = m->widthStep;
    const int planes = m->dataOrder == VEK_DATA_ORDER_PLANE ? nch : 1;
    const int64_t bpp = (int64_t)bits * (m->dataOrder == VEK_DATA_ORDER_PIXEL ? nch : 1);
    if (mulSat(mulSat(step, h), planes) != (int64_t)i.before.size()) return;
    int64_t x0 = 0, x1 = w, y0 = 0, y1 = h;
    if (m->roi) {
        x0 = std::min<int64_t>(std::max<int64_t>(0, m->roi->xOffset), w);
        x1 = std::max<int64_t>(x0, std::min<int64_t>(w, (int64_t)m->roi->xOffset + m->roi->width));
        y0 = std::min<int64_t>(std::max<int64_t>(0, m->roi->yOffset), h);
        y1 = std::max<int64_t>(y0, std::min<int64_t>(h, (int64_t)m->roi->yOffset + m->roi->height));
    }
    const int64_t b0 = x0 * bpp / 8, b1 = (x1 * bpp + 7) / 8;
    const uint8_t* now = (const uint8_t*)m->imageData;
    for (int p = 0; p < planes; p++)
        for (int64_t y = 0; y < h; y++) {
            // A bottom-left image's rows may be counted from either end.
            const bool inRows = (y >= y0 && y < y1) || (m->origin == VEK_ORIGIN_BL &&
                                                        h - 1 - y >= y0 && h - 1 - y < y1);
            const int64_t row = ((int64_t)p * h + y) * step;
            for (int64_t b = 0; b < step; b++) {
                if (inRows && b >= b0 && b < b1) continue;
                if (now[row + b] != i.before[(size_t)(row + b)])
                    fail("wrote byte %lld of row %lld (plane %d) of a %d x %d image (depth %d, %d "
                         "channels, step %lld), outside its ROI (%lld,%lld)-(%lld,%lld) or in its "
                         "padding", (long long)b, (long long)y, p, w, h, m->depth, nch,
                         (long long)step, (long long)x0, (long long)y0, (long long)x1,
                         (long long)y1);
            }
        }
}

void Ctx::begin()
{
    for (auto& i : imgs)
        if (i.store && tooManyTiles(i.img)) skip = true;
    if (skip || dry) throw Declined();
    began = true;
    for (auto& i : imgs)
        if (i.img->imageData && !i.store && i.img->imageSize > 0) {
            i.hash0 = hashBytes(i.img->imageData, (size_t)i.img->imageSize);
            if (!i.lied)
                i.before.assign((uint8_t*)i.img->imageData,
                                (uint8_t*)i.img->imageData + i.img->imageSize);
        }
    for (auto& o : outs) o.before.assign((uint8_t*)o.p, (uint8_t*)o.p + o.n);
    gCalls = 0;
    gLastStatus = 0;
    gLastContext[0] = 0;
    vekSetErrStatus(0);
    if (gTimeout) alarm(gTimeout);
    gHandler = handler;
}

// Runs one input. Returns the entry's index, or -1 when the harness
// declined the input (an entry left out, a block no machine could hold).
int runOne(Ctx& c, int forceIndex = -1)
{
    setUp();
    c.handler = (int)c.in.pick(kHandlerKinds);
    unsigned index;
    if (forceIndex >= 0 && c.in.record) {
        c.in.record->push_back((uint8_t)(forceIndex & 0xFF));
        c.in.record->push_back((uint8_t)(forceIndex >> 8));
        index = (unsigned)forceIndex;
    } else {
        unsigned lo = c.in.byte();
        index = (lo | c.in.byte() << 8) % kEntryCount;
    }
    const Entry& e = kEntries[index];
    gEntryName = e.name;
    if (c.dry) {
        gHandler = kSilent;
        try {
            e.run(c);
        } catch (Declined&) {
        }
        return (int)index;
    }
    if (avoided(e.name) || (c.handler == kThrowing && avoided("throw")) ||
        (c.handler == kJumping && avoided("jump")))
        return -1;
    gHandler = kSilent;
    gJumped = false;
    gTileBytes = 0;
    gTileCount = 0;
    static volatile bool jumped, crossed;
    jumped = false;
    crossed = false;
    if (setjmp(gJump) == 0) {
        try {
            e.run(c);
        } catch (Declined&) {
            c.skip = true;
        } catch (...) {
            crossed = true;
        }
    } else {
        jumped = true;
    }
    if (gTimeout) alarm(0);
    gHandler = kSilent;
    if (c.skip || !c.began) return -1;
    int handlerKind = c.handler;
    int st = vekGetErrStatus();
    if (crossed) fail("an exception left the call (handler kind %d; last raised %d, %s)",
                      handlerKind, gLastStatus, gLastContext);
    if (handlerKind == kThrowing && gCalls > 1)
        fail("the throwing handler was called %d times for one call (last: %d, %s)", gCalls,
             gLastStatus, gLastContext);
    if (!jumped) {
        if (c.hasRet && c.ret != st)
            fail("returned %d but vekGetErrStatus() reads %d (%s)", c.ret, st, gLastContext);
        if (handlerKind != kThrowing) {
            if (gCalls == 0 && st != 0) fail("status %d with no refusal raised", st);
            if (gCalls > 0 && st != gLastStatus)
                fail("raised %d (%s) but vekGetErrStatus() reads %d", gLastStatus, gLastContext,
                     st);
        }
    }
    bool refused = jumped || st < 0 || (gCalls > 0 && gLastStatus < 0);
    bool mayHaveWritten = c.unchecked;
    for (auto* s : c.stores)
        if (s->overBudget || (s->kind == kThrowRelease && s->released)) mayHaveWritten = true;
    if (refused && !mayHaveWritten) {
        for (auto& i : c.imgs) {
            if (i.store) {
                for (auto& t : i.store->tiles)
                    if (hashBytes(t.second.data, t.second.size) != t.second.hash0)
                        fail("refused (%d: %s), yet tile (%d,%d) it was served changed",
                             gLastStatus, gLastContext, t.first.first, t.first.second);
            } else if (i.img->imageData && i.img->imageSize > 0 && i.hash0 &&
                       hashBytes(i.img->imageData, (size_t)i.img->imageSize) != i.hash0) {
                fail("refused (%d: %s), yet an image's pixels changed", gLastStatus,
                     gLastContext);
            }
        }
        for (auto& o : c.outs)
            if (!o.before.empty() && memcmp(o.p, o.before.data(), o.n) != 0) {
                size_t at = 0;
                while (((uint8_t*)o.p)[at] == o.before[at]) at++;
                fail("refused (%d: %s), yet %s changed at byte %zu of %zu", gLastStatus,
                     gLastContext, o.what, at, o.n);
            }
    }
    if (!refused)
        for (auto& i : c.imgs) checkGuard(i);
    gJumped = jumped;
    if (jumped) afterJump();
    return (int)index;
}

void cleanUp(Ctx& c)
{
    for (auto* h : c.headers) free(h);
    for (auto* s : c.stores) {
        for (auto& t : s->tiles) free(t.second.data);
        delete s;
    }
    for (auto* r : c.rois) free(r);
    for (auto* t : c.tileInfos) free(t);
    for (auto* k : c.wtOwned) vekWtFree(k);
    c.blocks.clear();
}

// Runs one input: the entry's index, or -1 where the harness declined it.
int runInput(const uint8_t* data, size_t size)
{
    Ctx c;
    c.in.p = data;
    c.in.n = size;
    gInput = data;
    gInputSize = size;
    const int r = runOne(c);
    cleanUp(c);
    gInput = nullptr;
    return r;
}

#ifndef VEKAPI_STANDALONE
// The structured mutation: one of the input's choices set to another of its
// values, the rest of the bytes kept, so that a call that goes through takes
// the same arguments with a source or destination whose tile callback gives
// no data, is NULL or throws, with another error handler, with an argument
// that is an earlier one again or none, or as another entry's arguments. A
// byte-level mutation finds these only where it happens on the one byte
// that decides. Writes the result to data and returns its size; 0 where no
// choice lies within maxSize. libFuzzer's only: the loop's fixed budget
// stays with the byte mutations its time was set for.
size_t mutateChoice(uint8_t* data, size_t size, size_t maxSize, uint32_t rnd)
{
    std::vector<Mark> marks;
    {
        Ctx c;
        c.in.p = data;
        c.in.n = size;
        c.in.marks = &marks;
        c.dry = true;
        runOne(c);
        cleanUp(c);
    }
    // The handler and the entry's bytes come first in every input.
    const size_t kHandlerAt = 0, kEntryAt = 1;
    std::vector<Mark> fit;
    for (const Mark& m : marks)
        if (m.at < maxSize) fit.push_back(m);
    size_t at = 0;
    unsigned value = 0;
    auto next = [&rnd]() {
        rnd = rnd * 1103515245u + 12345u;
        return rnd >> 8;
    };
    const unsigned what = next() % 8;
    if (what < 5 && !fit.empty()) {
        const Mark& m = fit[next() % fit.size()];
        at = m.at;
        if (m.kind == kMarkTiles) {
            // Plain, or one of the tile callbacks.
            const unsigned k = next() % (count(kAsTiles) + 1);
            value = k == count(kAsTiles) ? 0 : kAsTiles[k].byte;
        } else {
            // A new image, an earlier one again, or none.
            static const unsigned hows[] = {0, 14, 15};
            value = hows[next() % count(hows)];
        }
    } else if (what < 7 && maxSize > kHandlerAt) {
        at = kHandlerAt;
        value = next() % kHandlerKinds;
    } else if (maxSize > kEntryAt + 1) {
        const unsigned e = next() % kEntryCount;
        if (size < kEntryAt + 2) {
            memset(data + size, 0, kEntryAt + 2 - size);
            size = kEntryAt + 2;
        }
        data[kEntryAt] = (uint8_t)(e & 0xFF);
        data[kEntryAt + 1] = (uint8_t)(e >> 8);
        return size;
    } else {
        return 0;
    }
    // Past its end an input reads as zeros: it grows by as many.
    if (at >= size) {
        memset(data + size, 0, at + 1 - size);
        size = at + 1;
    }
    data[at] = (uint8_t)value;
    return size;
}
#endif

} // namespace

#ifndef VEKAPI_STANDALONE
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// One mutation in four is structured, the rest libFuzzer's own.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed)
{
    if (seed % 4 == 0)
        if (size_t n = mutateChoice(data, size, maxSize, seed / 4)) return n;
    return LLVMFuzzerMutate(data, size, maxSize);
}
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    runInput(data, size);
    return 0;
}

#ifdef VEKAPI_STANDALONE
#include <dirent.h>
#include <sys/wait.h>
#include <sys/stat.h>

#include <algorithm>
#include <sanitizer/common_interface_defs.h>

namespace {

uint32_t gRng = 1;

uint32_t next()
{
    gRng = gRng * 1103515245u + 12345u;
    return gRng >> 8;
}

std::vector<uint8_t> readFile(const std::string& path)
{
    std::vector<uint8_t> bytes;
    if (FILE* f = fopen(path.c_str(), "rb")) {
        int ch;
        while ((ch = fgetc(f)) != EOF && bytes.size() < 65536) bytes.push_back((uint8_t)ch);
        fclose(f);
    }
    return bytes;
}

void mutate(std::vector<uint8_t>& b, const std::vector<std::vector<uint8_t>>& corpus)
{
    switch (next() % 6) {
    case 0:
        if (!b.empty()) b[next() % b.size()] ^= (uint8_t)(1 << (next() % 8));
        break;
    case 1:
        if (!b.empty()) b[next() % b.size()] = (uint8_t)(next() % 40);
        break;
    case 2:
        b.insert(b.begin() + (b.empty() ? 0 : next() % b.size()), (uint8_t)next());
        break;
    case 3:
        if (b.size() > 3) b.erase(b.begin() + 3 + next() % (b.size() - 3));
        break;
    case 4: {
        // The tail of another input.
        const std::vector<uint8_t>& o = corpus[next() % corpus.size()];
        size_t at = b.empty() ? 0 : next() % b.size();
        size_t from = o.empty() ? 0 : next() % o.size();
        b.resize(at);
        b.insert(b.end(), o.begin() + (long)from, o.end());
        break;
    }
    default:
        if (!b.empty()) b[next() % b.size()] = (uint8_t)next();
        break;
    }
}

// The seeds: for every entry, small images of every family that the call
// takes (kept where the call went through, one per family), a refusal or
// two, and inputs biased to the far-corner shapes (sides of INT_MAX, tiled,
// a ROI at the far end).
// With runLength, only the DIB conversions' run-length seeds ("rle-"): valid
// conversions into a run-length DIB that builds its table, whose block is a
// changed byte away from too small.
int makeSeeds(const char* dir, bool runLength)
{
    mkdir(dir, 0755);
    int written = 0;
    // VEKAPI_SEED_PART=i/n: only the entries e with e % n == i.
    unsigned part = 0, parts = 1;
    if (const char* p = getenv("VEKAPI_SEED_PART")) sscanf(p, "%u/%u", &part, &parts);
    for (unsigned e = 0; e < kEntryCount; e++) {
        if (parts > 1 && e % parts != part) continue;
        // VEKAPI_SEED_ONLY=name,...: only those entries.
        if (const char* only = getenv("VEKAPI_SEED_ONLY"))
            if (!strstr((std::string(",") + only + ",").c_str(),
                        (std::string(",") + kEntries[e].name + ",").c_str()))
                continue;
        if (runLength && strcmp(kEntries[e].name, "vekConvertToDIB") != 0 &&
            strcmp(kEntries[e].name, "vekConvertToDIBSep") != 0)
            continue;
        gWantRunLength = runLength;
        // Each entry's seeds in a process of their own: a candidate that
        // ends in a sanitizer's report ends only that entry's search.
        fflush(nullptr);
        pid_t child = fork();
        if (child > 0) {
            int st = 0;
            waitpid(child, &st, 0);
            continue;
        }
        std::set<std::string> families;
        int refusals = 0, far = 0;
        for (int attempt = 0; attempt < 400; attempt++) {
            std::vector<uint8_t> bytes;
            Ctx c;
            c.in.record = &bytes;
            c.in.rng = e * 7919u + (unsigned)attempt * 104729u + 1;
            c.in.friendly = attempt < 300 ? 85 : 60;
            // A quarter of the small seeds with their images in tiles.
            gWantTiles = attempt >= 200 && attempt < 300 && !runLength;
            // Every depth in turn, so that the calls that take one depth
            // only have small valid seeds too.
            gWantDepth = attempt < 300 && !runLength ? (attempt / 5) % 7 : -1;
            c.in.far = attempt >= 300 && !runLength;
            gInput = nullptr;
            gMaking = true;
            static int r;
            r = -1;
            gTimeout = 3;
            if (sigsetjmp(gMakeJump, 1) == 0) r = runOne(c, (int)e);
            alarm(0);
            gTimeout = 0;
            gMaking = false;
            std::string family;
            // A call the handler jumped out of was refused, whatever the
            // valid call after it left in gCalls.
            bool ok = r >= 0 && gCalls == 0 && !gJumped;
            if (!c.imgs.empty() && c.imgs[0].img) {
                const VekImage* m = c.imgs[0].img;
                char f[64];
                snprintf(f, sizeof f, "%d-%d-%d", m->depth, m->nChannels, c.imgs[0].store ? 1 : 0);
                family = f;
            }
            cleanUp(c);
            if (r < 0) continue;
            const char* kind = nullptr;
            if (runLength) {
                if (!ok || written >= 3) continue;
                kind = "rle";
            } else if (c.in.far) {
                if (far < 2 && !ok) continue;
                if (far >= 3) continue;
                far++;
                kind = "far";
            } else if (ok && !families.count(family) && families.size() < 6) {
                families.insert(family);
                kind = "gen";
            } else if (!ok && refusals < 1) {
                refusals++;
                kind = "refused";
            } else {
                continue;
            }
            // The seed's bytes: those read (the rest read as 0).
            while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
            char name[512];
            snprintf(name, sizeof name, "%s/%s-%s-%03d", dir, kind, kEntries[e].name, attempt);
            FILE* f = fopen(name, "wb");
            if (!f) return 2;
            fwrite(bytes.data(), 1, bytes.size(), f);
            fclose(f);
            written++;
        }
        _exit(0);
    }
    printf("vekapi_fuzz: seeds written to %s\n", dir);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    long runs = 0;
    std::vector<std::string> paths;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (strncmp(a, "-runs=", 6) == 0) runs = atol(a + 6);
        else if (strncmp(a, "-seed=", 6) == 0) gRng = (uint32_t)atol(a + 6);
        else if (strncmp(a, "-timeout=", 9) == 0) gTimeout = (unsigned)atol(a + 9);
        else if (strcmp(a, "-make-seeds") == 0 && i + 1 < argc) {
            signal(SIGALRM, onAlarm);
            return makeSeeds(argv[++i], false);
        }
        else if (strcmp(a, "-make-rle-seeds") == 0 && i + 1 < argc) {
            signal(SIGALRM, onAlarm);
            return makeSeeds(argv[++i], true);
        }
        else if (a[0] == '-') {
            fprintf(stderr, "usage: vekapi_fuzz_loop [-runs=N] [-seed=S] [-timeout=SECONDS] "
                            "CORPUS_DIR|FILE... | -make-seeds DIR\n");
            return 2;
        } else paths.push_back(a);
    }
    __sanitizer_set_death_callback(dumpInput);
    signal(SIGALRM, onAlarm);
    std::vector<std::string> files;
    for (auto& p : paths) {
        struct stat st;
        if (stat(p.c_str(), &st) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            std::vector<std::string> in;
            if (DIR* d = opendir(p.c_str())) {
                while (dirent* de = readdir(d))
                    if (de->d_name[0] != '.') in.push_back(p + "/" + de->d_name);
                closedir(d);
            }
            std::sort(in.begin(), in.end());
            files.insert(files.end(), in.begin(), in.end());
        } else {
            files.push_back(p);
        }
    }
    // New inputs grow from the corpus inputs that run within a second: the
    // reproducers of valid heavy work replay, but their mutants would spend
    // the loop's time on more of it.
    std::vector<std::vector<uint8_t>> corpus;
    std::set<int> reached;
    for (auto& f : files) {
        std::vector<uint8_t> b = readFile(f);
        const auto start = std::chrono::steady_clock::now();
        int r = runInput(b.data(), b.size());
        if (r >= 0) reached.insert(r);
        if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
            corpus.push_back(std::move(b));
    }
    if (corpus.empty()) corpus.push_back({});
    for (long k = 0; k < runs; k++) {
        std::vector<uint8_t> b = corpus[next() % corpus.size()];
        int rounds = 1 + (int)(next() % 4);
        for (int r = 0; r < rounds; r++) mutate(b, corpus);
        int r = runInput(b.data(), b.size());
        if (r >= 0) reached.insert(r);
    }
    printf("vekapi_fuzz: %zu corpus inputs and %ld new ones, %zu of %u entry points called, "
           "no failure\n", files.size(), runs, reached.size(), kEntryCount);
    return 0;
}
#endif
