// What a call reads back of its own errors, whoever else calls libvek and
// whatever the caller's handler does.
//  - The status a call leaves, and what a call that runs other library
//    functions as its steps learns of their refusals, belong to the calling
//    thread; the error mode and the handler are the process's.
//  - A handler that throws is asked once for a refusal; its exception ends
//    in the library, the raised status stands and nothing leaves the C
//    interface.  A handler that jumps away leaves the library fit for the
//    next call.  Rows whose failure ends the program (std::terminate) run
//    in a child process.
#include <gtest/gtest.h>

#include <atomic>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace vek_errorcalls_test {
namespace {

using namespace testimg;

class ErrorThreads : public VekTest {};

void refuse() { vekSetROI(nullptr, 0, 0, 0, 1, 1); }

// vekDecimateBlur runs a blur and a resize as its steps and resizes only
// when the blur refused nothing: another thread's refusals, made all the
// while, must neither stop the resize nor show in the status.
TEST_F(ErrorThreads, AnotherThreadsRefusalsNeitherStopACallNorShowInItsStatus)
{
    VekImage* src = image(1, U8, 16, 16);
    fill(src);
    VekImage* want = image(1, U8, 8, 8);
    vekDecimateBlur(src, want, 1, 2, 1, 2, VEK_INTER_LINEAR, 3, 3);
    ASSERT_EQ(0, vekGetErrStatus());
    VekImage* d = image(1, U8, 8, 8);
    const std::vector<char> wanted = bytesOf(want);
    std::vector<char> unwritten = wanted;
    for (char& b : unwritten) b = (char)~b;

    std::atomic<bool> stop{false};
    std::atomic<long> refusals{0}, otherStatus{0};
    std::thread refuser([&] {
        while (!stop.load()) {
            refuse();
            refusals++;
            if (vekGetErrStatus() != -5) otherStatus++;
        }
    });
    // The calls start once the other thread refuses: on a busy machine it
    // may not be scheduled before 3000 quick calls end.
    while (refusals.load() == 0) std::this_thread::yield();
    int notWritten = 0, statusSeen = 0;
    const int kCalls = 3000;
    for (int i = 0; i < kCalls; i++) {
        std::memcpy(d->imageData, unwritten.data(), unwritten.size());
        vekSetErrStatus(0);
        vekDecimateBlur(src, d, 1, 2, 1, 2, VEK_INTER_LINEAR, 3, 3);
        if (vekGetErrStatus() != 0) statusSeen++;
        if (bytesOf(d) != wanted) notWritten++;
    }
    stop = true;
    refuser.join();
    EXPECT_GT(refusals.load(), 0);
    EXPECT_EQ(0, notWritten) << "calls of " << kCalls << " that left the destination unwritten";
    EXPECT_EQ(0, statusSeen) << "calls of " << kCalls << " after which the status was not 0";
    EXPECT_EQ(0, otherStatus.load()) << "refusals whose own status was not -5";
    release({src, want, d});
}

std::atomic<int> gHandled{0};
int countingHandler(int status, const char*, const char*, const char*, int)
{
    gHandled++;
    return status;
}

TEST_F(ErrorThreads, TheStatusIsEachThreadsOwnWhileModeAndHandlerAreShared)
{
    vekRedirectError(countingHandler);
    gHandled = 0;
    vekSetErrStatus(-77);
    vekSetErrMode(VEK_ERRMODE_SILENT);
    int seenFirst = 1, seenAfter = 1, mode = -1;
    std::thread other([&] {
        seenFirst = vekGetErrStatus();
        mode = vekGetErrMode();
        refuse();
        seenAfter = vekGetErrStatus();
        vekSetErrMode(VEK_ERRMODE_REPORT);
    });
    other.join();
    EXPECT_EQ(0, seenFirst) << "a new thread starts with status 0";
    EXPECT_EQ(-5, seenAfter);
    EXPECT_EQ(-77, vekGetErrStatus()) << "the other thread's refusal is not this thread's";
    EXPECT_EQ(VEK_ERRMODE_SILENT, mode);
    EXPECT_EQ(VEK_ERRMODE_REPORT, vekGetErrMode());
    EXPECT_EQ(1, gHandled.load()) << "the handler installed here hears the other thread";
}

// ---- Handlers that throw or jump away ------------------------------------------------

int gCalls = 0;
int gFirstStatus = 0;

int throwingHandler(int status, const char*, const char*, const char*, int)
{
    if (gCalls++ == 0) gFirstStatus = status;
    throw std::runtime_error("thrown by the caller's handler");
}

std::jmp_buf gJump;

int jumpingHandler(int status, const char*, const char*, const char*, int)
{
    if (gCalls++ == 0) gFirstStatus = status;
    std::longjmp(gJump, 1);
}

// A tiled 8 x 8 8u image of one tile, whose callback throws when the tile
// is handed back.
uint8_t gTile[128];   // one 8 x 8 tile of up to 16 bits

void throwOnRelease(const VekImage* img, int, int, int mode)
{
    if (mode == VEK_RELEASE_TILE) throw std::runtime_error("no release today");
    img->tileInfo->tileData = (char*)gTile;
}

void setThrowingTile()
{
    VekImage* img = vekCreateImageHeader(1, 0, U8, "GRAY", "GRAY", P, TL, 8, 8, 8, nullptr,
                                         nullptr, nullptr, nullptr);
    img->tileInfo = vekCreateTileInfo(throwOnRelease, nullptr, 8, 8);
    vekSet(img, 5);
    vekDeallocate(img, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

// The same callback over a 16 x 16 16s image of four tiles, all open at
// once when the moments' walk hands them back: every release throws, and
// the call still refuses once.
void momentsOfThrowingTiles()
{
    VekImage* img = vekCreateImageHeader(1, 0, S16, "GRAY", "GRAY", P, TL, 8, 16, 16, nullptr,
                                         nullptr, nullptr, nullptr);
    img->tileInfo = vekCreateTileInfo(throwOnRelease, nullptr, 8, 8);
    vekNormalizedCentralMoment(img, 1, 1);
    vekDeallocate(img, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

// In place over a tiled image of 4 GB (no data bounds a tiled image's
// sides): the filter's copy of its source cannot be laid out, and that one
// refusal is the call's.
template <void (*Filter)(VekImage*)>
void inPlaceCopyPast2GB()
{
    VekImage* img = vekCreateImageHeader(1, 0, U8, "GRAY", "GRAY", P, TL, 8, 8, 8, nullptr,
                                         nullptr, nullptr, nullptr);
    img->tileInfo = vekCreateTileInfo(throwOnRelease, nullptr, 8, 8);
    img->width = img->height = 65536;
    Filter(img);
    vekDeallocate(img, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}
void medianInPlace(VekImage* img) { vekMedianFilter(img, img, 3, 3, 1, 1); }
void closeInPlace(VekImage* img) { vekClose(img, img, 2); }

// Window sizes no buffer holds: refused as -4 once the filter has counted
// them.
void hugeMaxFilter()
{
    VekImage* s = image(1, U8, 4, 4);
    VekImage* d = image(1, U8, 4, 4);
    vekMaxFilter(s, d, INT32_MAX, 1, 0, 0);
    release({s, d});
}

void hugeColorMedian()
{
    VekImage* s = image(3, U8, 4, 4);
    VekImage* d = image(3, U8, 4, 4);
    vekColorMedianFilter(s, d, INT32_MAX, 1, 0, 0);
    release({s, d});
}

// A wavelet step whose source header is itself refused: the header's
// refusal is the one the handler hears.
void waveletBadSource()
{
    VekWtKernel k;
    std::memset(&k, 0, sizeof k);
    vekWtInit(1, 2, 0, &k);
    VekImage* s = image(1, U8, 8, 8);
    const int step = s->widthStep;
    s->widthStep = 1;
    VekImage* b[4];
    for (VekImage*& x : b) x = image(1, F32, 4, 4);
    vekWtDecompose(&k, s, b[0], b[1], b[2], b[3]);
    s->widthStep = step;
    release({s, b[0], b[1], b[2], b[3]});
    vekWtFree(&k);
}

struct Refusal {
    const char* name;
    void (*call)();
    int status;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }

const Refusal kRefusals[] = {
    {"BadMode", [] { vekSetErrMode(7); }, -5},
    {"TileThrowsOnRelease", setThrowingTile, -7},
    {"MomentsTilesThrowOnRelease", momentsOfThrowingTiles, -7},
    {"MedianInPlaceCopyPast2GB", inPlaceCopyPast2GB<medianInPlace>, -4},
    {"CloseInPlaceCopyPast2GB", inPlaceCopyPast2GB<closeInPlace>, -4},
    {"MaxFilterWindowTooWide", hugeMaxFilter, -4},
    {"ColorMedianWindowTooWide", hugeColorMedian, -4},
    {"WaveletSourceHeaderRefused", waveletBadSource, -5},
};

// After a refusal: a valid call still works and raises nothing.
bool nextCallWorks()
{
    VekImage* img = image(1, U8, 4, 4);
    vekSetErrStatus(0);
    const int before = gCalls;
    vekSet(img, 9);
    bool ok = vekGetErrStatus() == 0 && gCalls == before;
    for (int i = 0; i < img->imageSize && ok; i++)
        if (i % img->widthStep < 4 && img->imageData[i] != 9) ok = false;
    release({img});
    return ok;
}

// In the child: the call under the handler, then what it left; the exit
// code says whether all held, the standard error what did not.
int throwingChild(const Refusal& r)
{
    vekRedirectError(throwingHandler);
    vekSetErrStatus(0);
    bool escaped = false;
    try {
        r.call();
    } catch (...) {
        escaped = true;
    }
    const int status = vekGetErrStatus();
    vekRedirectError(vekNulDevReport);
    const bool next = nextCallWorks();
    std::fprintf(stderr, "handler calls %d, first with %d, status %d, exception left: %s, "
                 "next call works: %s\n", gCalls, gFirstStatus, status, escaped ? "yes" : "no",
                 next ? "yes" : "no");
    return gCalls == 1 && gFirstStatus == r.status && status == r.status && !escaped && next
           ? 0 : 1;
}

int jumpingChild(const Refusal& r)
{
    vekRedirectError(jumpingHandler);
    vekSetErrStatus(0);
    bool returned = false;
    if (setjmp(gJump) == 0) {
        r.call();
        returned = true;
    }
    const bool unended = std::current_exception() != nullptr;
    const int status = vekGetErrStatus();
    vekRedirectError(vekNulDevReport);
    const bool next = nextCallWorks();
    std::fprintf(stderr, "handler calls %d, first with %d, status %d, returned: %s, "
                 "an exception left unended: %s, next call works: %s\n", gCalls, gFirstStatus,
                 status, returned ? "yes" : "no", unended ? "yes" : "no", next ? "yes" : "no");
    return gCalls == 1 && gFirstStatus == r.status && status == r.status && !returned
           && !unended && next ? 0 : 1;
}

class CallersHandler : public VekTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(CallersHandler, ThatThrowsIsAskedOnceAndItsExceptionEndsInTheLibrary)
{
    const Refusal& r = GetParam();
    EXPECT_EXIT(std::_Exit(throwingChild(r)), ::testing::ExitedWithCode(0), "");
}

TEST_P(CallersHandler, ThatJumpsAwayLeavesTheLibraryFitForTheNextCall)
{
    const Refusal& r = GetParam();
    EXPECT_EXIT(std::_Exit(jumpingChild(r)), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Refusals, CallersHandler, ::testing::ValuesIn(kRefusals),
                         [](const ::testing::TestParamInfo<Refusal>& i) { return i.param.name; });

// ---- Sizes past what any allocation holds -------------------------------------------

// Refused as -4 with words that name what could not be had, as every other
// size the library cannot hold is.
std::string gContext;
int contextHandler(int status, const char*, const char* context, const char*, int)
{
    gContext = context ? context : "";
    return status;
}

// Tiled sources INT_MAX x INT_MAX whose region, copied before the call
// writes, counts more bytes than 64 bits hold (the mirror's is the region
// it shares with its destination, as large).
void mirrorFiveChannels()
{
    VekImage* src = unboundedTiled(5, U8, P, INT32_MAX, INT32_MAX);
    VekImage* dst = unboundedTiled(5, U8, P, INT32_MAX, INT32_MAX);
    vekMirror(src, dst, 1);
    for (VekImage* i : {src, dst}) vekDeallocate(i, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

void remapTwoChannels()
{
    VekImage* src = unboundedTiled(2, F32, P, INT32_MAX, INT32_MAX);
    VekImage* xMap = image(1, F32, 4, 4);
    VekImage* yMap = image(1, F32, 4, 4);
    VekImage* dst = image(2, F32, 4, 4);
    vekRemap(src, xMap, yMap, dst, VEK_INTER_LINEAR);
    vekDeallocate(src, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
    release({xMap, yMap, dst});
}

// A box blur holds the running column sums of every plane at once: 2^21
// planes of rows 1 024 wide would want 8 GB of them.
void blurManyPlanes()
{
    VekImage* src = unboundedTiled(1 << 21, U8, L, 1024, 8);
    VekImage* dst = unboundedTiled(1 << 21, U8, L, 1024, 8);
    vekBlur(src, dst, 3, 3, 1, 1);
    for (VekImage* i : {src, dst}) vekDeallocate(i, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

struct SizeCap {
    const char* name;
    void (*call)();
    const char* context;
};

void PrintTo(const SizeCap& c, std::ostream* os) { *os << c.name; }

const SizeCap kSizeCaps[] = {
    {"MirrorBlock", mirrorFiveChannels, "no memory for the copy of the source region"},
    {"RemapBlock", remapTwoChannels, "no memory for the copy of the source region"},
    {"MaxFilterWindow", hugeMaxFilter, "no memory for the filter's window"},
    {"ColorMedianWindow", hugeColorMedian, "no memory for the filter's window"},
    {"BlurColumnSums", blurManyPlanes, "no memory for the column sums"},
};

class SizeCaps : public VekTest, public ::testing::WithParamInterface<SizeCap> {};

TEST_P(SizeCaps, AreRefusedAsMinus4NamingWhatCouldNotBeHad)
{
    const SizeCap& c = GetParam();
    vekRedirectError(contextHandler);
    gContext.clear();
    c.call();
    EXPECT_EQ(-4, vekGetErrStatus());
    EXPECT_EQ(c.context, gContext);
}

INSTANTIATE_TEST_SUITE_P(Calls, SizeCaps, ::testing::ValuesIn(kSizeCaps),
                         [](const ::testing::TestParamInfo<SizeCap>& i) { return i.param.name; });

} // namespace
} // namespace vek_errorcalls_test
