// A fuzzer over libvek's C interface. The input picks an error handler and
// an entry point from the table (entries.cpp), then builds that entry's
// arguments from its bytes (builders.cpp); the oracle (oracle.cpp) checks
// what libvek promises around the call and aborts with a message when a
// promise is broken; inputs whose valid work runs past the time limit are
// declined before the call (work.cpp). The sanitizers, and the fuzzer's time
// and memory limits, do the rest.
//
// Built with clang it is a libFuzzer target. With VEKAPI_STANDALONE it is a
// program that runs the corpus files, then mutates them deterministically:
//     vekapi_fuzz_loop -runs=N [-seed=S] [-timeout=SECONDS] [-dry] CORPUS_DIR|FILE...
//         (-dry: each corpus input is first run dry, as the structured
//         mutation of the libFuzzer build runs the input it changes)
//     vekapi_fuzz_loop -make-seeds DIR     (writes the generated seeds)
//     vekapi_fuzz_loop -make-rle-seeds DIR (only the run-length DIB ones)
//     vekapi_fuzz_loop -entries            (the table's entries, NAME SEEDNAME)
// VEKAPI_FUZZ_AVOID (comma-separated entry names, or the handler or callback
// kinds "throw", "jump", "throwread", "throwrelease", "nodata", "nullcallback")
// leaves those out: a known fault that every run would find first hides no
// other. VEKAPI_FUZZ_ONLY=ENTRY (its name, or the name its seeds carry) runs
// every input as that entry, whatever entry its bytes name: the long run
// (vekapi_slices.sh) fuzzes the entries one at a time, each for a slice of
// its time, so that each gets its share of the mutations.
#include <setjmp.h>
#include <signal.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "entries.h"
#include "fuzz.h"
#include "oracle.h"
#include "work.h"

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

namespace vekapi {

// ---- Failure -----------------------------------------------------------------

const char* gEntryName = "";
bool gMaking = false;
sigjmp_buf gMakeJump;
const uint8_t* gInput = nullptr;
size_t gInputSize = 0;
const char* gInputFile = nullptr;   // the corpus file the input came from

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
    if (gInputFile) fprintf(stderr, "vekapi_fuzz: the input is the corpus file %s\n", gInputFile);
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

// ---- The harness's state -----------------------------------------------------

bool gWantRunLength = false;
bool gWantTiles = false;
int gWantDepth = -1;
int64_t gTileBytes = 0;
int gTileCount = 0;
std::set<std::string> gAvoid;
unsigned gTimeout = 0;
bool gEntryWhole = false;

// A tile callback's kind, or a served one where VEKAPI_FUZZ_AVOID names it.
int unlessAvoided(int kind)
{
    static const char* const names[kTileKinds] = {"serve", "nodata", "throwread", "throwrelease",
                                                  "nullcallback"};
    return avoided(names[kind]) ? (int)kServe : kind;
}

namespace {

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

// What the last input came to: its entry, and whether the harness declined
// it, the library refused it, or it went through (its checks passed and
// the call completed).
enum Outcome { kDeclined, kRefused, kThrough };
int gLastEntry = -1;
int gLastOutcome = kDeclined;
// VEKAPI_FUZZ_ONLY's entry, or -1.
int gOnly = -1;

// An entry's name as seed file names carry it: "Perspective" shortened to
// "Persp", as the corpus has always named those seeds.
std::string seedName(const char* entry)
{
    std::string s = entry;
    const size_t at = s.find("Perspective");
    if (at != std::string::npos) s.replace(at, strlen("Perspective"), "Persp");
    return s;
}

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
    if (const char* only = getenv("VEKAPI_FUZZ_ONLY")) {
        for (unsigned e = 0; e < kEntryCount && gOnly < 0; e++)
            if (strcmp(kEntries[e].name, only) == 0 || seedName(kEntries[e].name) == only)
                gOnly = (int)e;
        if (gOnly < 0) {
            fprintf(stderr, "vekapi_fuzz: VEKAPI_FUZZ_ONLY names %s, no entry point\n", only);
            exit(2);
        }
    }
    vekSetErrMode(VEK_ERRMODE_SILENT);
    vekRedirectError(fuzzHandler);
}

} // namespace

void Ctx::begin()
{
    if (!dry) declineHeavyWork(*this);
    if (skip || dry) throw Declined();
    began = true;
    beforeCall(*this);
    if (gTimeout) alarm(gTimeout);
    gHandler = handler;
}

namespace {

// Runs one input. Returns the entry's index, or -1 when the harness
// declined the input (an entry left out, a block no machine could hold).
int runOne(Ctx& c, int forceIndex = -1)
{
    setUp();
    c.handler = (int)c.in.pick(kHandlerKinds);
    unsigned index;
    if (forceIndex >= 0 && c.in.record) {
        const uint32_t key = entryKey(kEntries[forceIndex].name);
        for (int k = 0; k < 4; k++) c.in.record->push_back((uint8_t)(key >> (8 * k)));
        index = (unsigned)forceIndex;
    } else {
        index = entryOf(c.in.u32());
        if (gOnly >= 0) index = (unsigned)gOnly;
    }
    const Entry& e = kEntries[index];
    gEntryName = e.name;
    gEntryWhole = e.whole;
    gLastEntry = (int)index;
    gLastOutcome = kDeclined;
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
    const bool refused = afterCall(c, jumped, crossed, e.whole);
    gLastOutcome = refused ? kRefused : kThrough;
    gJumped = jumped;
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

// Builds an input's arguments and makes no call, as the structured mutation
// does to find the input's choices (marks, when given): what an entry sets
// up before its call must be undone when begin() declines it.
void runDry(const uint8_t* data, size_t size, std::vector<Mark>* marks = nullptr)
{
    Ctx c;
    c.in.p = data;
    c.in.n = size;
    c.in.marks = marks;
    c.dry = true;
    runOne(c);
    cleanUp(c);
}

// Runs one input: the entry's index, or -1 where the harness declined it.
int runInput(const uint8_t* data, size_t size)
{
    Ctx c;
    gLastEntry = -1;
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
    runDry(data, size, &marks);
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
    } else if (maxSize >= kEntryAt + 4 && gOnly < 0) {
        const uint32_t key = entryKey(kEntries[next() % kEntryCount].name);
        if (size < kEntryAt + 4) {
            memset(data + size, 0, kEntryAt + 4 - size);
            size = kEntryAt + 4;
        }
        for (int k = 0; k < 4; k++) data[kEntryAt + k] = (uint8_t)(key >> (8 * k));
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
} // namespace vekapi

using namespace vekapi;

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
#include <array>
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
            snprintf(name, sizeof name, "%s/%s-%s-%03d", dir, kind, seedName(kEntries[e].name).c_str(),
                     attempt);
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

// Each seed's file name carries its entry (KIND-ENTRY[-...]): the entry its
// bytes name by key, exactly. Returns the count of seeds that do not.
int checkNames(const std::vector<std::string>& files)
{
    int wrong = 0;
    for (auto& f : files) {
        const std::string base = f.substr(f.find_last_of('/') + 1);
        const size_t a = base.find('-');
        const size_t b = a == std::string::npos ? a : base.find('-', a + 1);
        const std::string name = a == std::string::npos ? "" : base.substr(a + 1, b - a - 1);
        std::vector<uint8_t> bytes = readFile(f);
        bytes.resize(std::max<size_t>(bytes.size(), 5));
        const uint32_t key = (uint32_t)bytes[1] | (uint32_t)bytes[2] << 8 |
                             (uint32_t)bytes[3] << 16 | (uint32_t)bytes[4] << 24;
        bool exact = false;
        const char* reached = kEntries[entryOf(key, &exact)].name;
        bool known = false;
        for (unsigned e = 0; e < kEntryCount && !known; e++) known = seedName(kEntries[e].name) == name;
        if (!known) {
            printf("%s: its name carries no entry point (KIND-ENTRY-...), it reaches %s\n",
                   base.c_str(), reached);
            wrong++;
        } else if (!exact || name != seedName(reached)) {
            printf("%s: reaches %s%s, not %s\n", base.c_str(), reached,
                   exact ? "" : " (by the next key above its own)", name.c_str());
            wrong++;
        }
    }
    printf("vekapi_fuzz: %zu seeds, %d not reaching the entry their name carries\n",
           files.size(), wrong);
    return wrong;
}

// The replay's table: for each entry its inputs, and how many went
// through, were refused, were declined. Returns the count of entries with
// no input that went through, those named in allow or left out by
// VEKAPI_FUZZ_AVOID aside; an entry named in allow that is reached counts
// too (its name is to come off the list).
int reachTable(const std::vector<std::array<int, 3>>& counts, const std::set<std::string>& allow)
{
    printf("%-32s %7s %7s %7s %8s\n", "entry", "inputs", "through", "refused", "declined");
    std::vector<std::string> none, stale;
    for (unsigned e = 0; e < kEntryCount; e++) {
        const auto& n = counts[e];
        printf("%-32s %7d %7d %7d %8d\n", kEntries[e].name, n[0] + n[1] + n[2], n[kThrough],
               n[kRefused], n[kDeclined]);
        const bool allowed = allow.count(kEntries[e].name) != 0;
        if (n[kThrough] == 0 && !allowed && !avoided(kEntries[e].name))
            none.push_back(kEntries[e].name);
        if (n[kThrough] > 0 && allowed) stale.push_back(kEntries[e].name);
    }
    for (auto& n : none) printf("vekapi_fuzz: no input of %s goes through\n", n.c_str());
    for (auto& n : stale)
        printf("vekapi_fuzz: %s is on the allow-list but goes through: take it off\n",
               n.c_str());
    printf("vekapi_fuzz: %zu entries unreached, %zu allowed to be\n", none.size(), allow.size());
    return (int)(none.size() + stale.size());
}

} // namespace

int main(int argc, char** argv)
{
    long runs = 0;
    std::vector<std::string> paths;
    bool names = false, reach = false, list = false, dry = false;
    std::set<std::string> allow;
    for (int i = 1; i < argc; i++) {
        const char* a = argv[i];
        if (strncmp(a, "-runs=", 6) == 0) runs = atol(a + 6);
        else if (strncmp(a, "-seed=", 6) == 0) gRng = (uint32_t)atol(a + 6);
        else if (strncmp(a, "-timeout=", 9) == 0) gTimeout = (unsigned)atol(a + 9);
        else if (strcmp(a, "-names") == 0) names = true;
        else if (strcmp(a, "-reach") == 0) reach = true;
        else if (strcmp(a, "-list") == 0) list = true;
        else if (strcmp(a, "-dry") == 0) dry = true;
        else if (strcmp(a, "-entries") == 0) {
            for (unsigned e = 0; e < kEntryCount; e++)
                printf("%s %s\n", kEntries[e].name, seedName(kEntries[e].name).c_str());
            return 0;
        }
        else if (strncmp(a, "-allow=", 7) == 0) {
            std::string s(a + 7);
            for (size_t at = 0, end; at < s.size(); at = end + 1) {
                end = s.find_first_of(",;", at);
                if (end == std::string::npos) end = s.size();
                if (end > at) allow.insert(s.substr(at, end - at));
            }
        }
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
                            "[-list] [-dry] [-reach [-allow=ENTRY,...]] CORPUS_DIR|FILE...\n"
                            "       vekapi_fuzz_loop -entries\n"
                            "       vekapi_fuzz_loop -names CORPUS_DIR|FILE...\n"
                            "       vekapi_fuzz_loop -make-seeds DIR | -make-rle-seeds DIR\n");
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
    if (names) return checkNames(files) ? 1 : 0;
    for (auto& a : allow)
        if (entryNamed(a.c_str()) < 0) {
            fprintf(stderr, "vekapi_fuzz: -allow names %s, no entry point\n", a.c_str());
            return 2;
        }
    // New inputs grow from the corpus inputs that run within a second: the
    // reproducers of valid heavy work replay, but their mutants would spend
    // the loop's time on more of it.
    std::vector<std::vector<uint8_t>> corpus;
    std::set<int> reached;
    std::vector<std::array<int, 3>> counts(kEntryCount, {0, 0, 0});
    for (auto& f : files) {
        std::vector<uint8_t> b = readFile(f);
        if (dry) runDry(b.data(), b.size());
        const auto start = std::chrono::steady_clock::now();
        gInputFile = f.c_str();
        int r = runInput(b.data(), b.size());
        gInputFile = nullptr;
        if (r >= 0) reached.insert(r);
        if (gLastEntry >= 0) counts[gLastEntry][gLastOutcome]++;
        if (list)
            printf("%s %s %s%s%s\n", f.c_str(),
                   gLastEntry >= 0 ? kEntries[gLastEntry].name : "-",
                   gLastOutcome == kThrough ? "through" : gLastOutcome == kRefused ? "refused"
                                                                                : "declined",
                   gLastOutcome == kRefused ? " " : "",
                   gLastOutcome == kRefused ? gLastContext : "");
        if (std::chrono::steady_clock::now() - start < std::chrono::seconds(1))
            corpus.push_back(std::move(b));
    }
    if (reach && reachTable(counts, allow)) return 1;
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
