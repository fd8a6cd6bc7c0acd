// Lengths and sides at the far end of an int that a caller may hand libvek
// without the memory behind them: wavelet taps longer than 2^30 (read from
// a mapping that reserves nothing), Fourier transforms of a side no plan
// can count, a cross-correlation over a region INT_MAX wide, and a
// run-length DIB whose coding cannot have its memory.  Their sizes must
// not wrap on the way: a wrapped byte count writes past its block, a
// wrapped doubling loop never ends, a bound on the whole region refuses a
// call that needs only a piece of it; and a call refused late writes
// nothing.
//
// Each row runs in a child process with an alarm, so a loop that never
// ends fails the row in seconds; without AddressSanitizer the child's
// address space is also held to a little more than it has, so a request
// for gigabytes is refused at once instead of taking the machine's memory.
// The tiled images serve every tile from one shared block: no tile is made
// per request, whatever the sides.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace vek_hugesizes_test {
namespace {

using namespace testimg;

// The errors the library raised in the child: their statuses and contexts.
std::vector<int> gRaised;
std::string gContext;

int recordError(int status, const char*, const char* context, const char*, int)
{
    gRaised.push_back(status);
    gContext = context ? context : "";
    return status;
}

// A tiled header of any sides whose tiles are all the one block the store
// holds; only tile (0, 0) is served where firstOnly is set.  Every request
// for a tile is counted.
class SharedTiles {
public:
    SharedTiles(int nChannels, int depth, int width, int height, int tileWidth, int tileHeight,
                bool firstOnly = false)
        : firstOnly_(firstOnly)
    {
        img_ = vekCreateImageHeader(nChannels, 0, depth, "", "", P, TL, 8, 8, 8, nullptr,
                                    nullptr, nullptr, nullptr);
        img_->tileInfo = vekCreateTileInfo(&SharedTiles::callBack, this, tileWidth, tileHeight);
        img_->width = width;
        img_->height = height;
        // One tile laid out as the image lays out a tile.
        layout_ = vekCreateImageHeader(nChannels, 0, depth, "", "", P, TL, 8, tileWidth,
                                       tileHeight, nullptr, nullptr, nullptr, nullptr);
        block_.assign((size_t)layout_->imageSize, 0);
        layout_->imageData = block_.data();
    }
    ~SharedTiles()
    {
        vekDeallocate(img_, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
        layout_->imageData = nullptr;
        vekDeallocate(layout_, VEK_IMAGE_HEADER);
    }
    VekImage* img() { return img_; }
    // The shared tile, to fill or to read.
    VekImage* tile() { return layout_; }
    int requests = 0;

private:
    static void callBack(const VekImage* img, int tx, int ty, int mode)
    {
        SharedTiles* s = (SharedTiles*)img->tileInfo->id;
        if (mode == VEK_RELEASE_TILE) return;
        s->requests++;
        const bool served = !s->firstOnly_ || (tx == 0 && ty == 0);
        img->tileInfo->tileData = served ? s->block_.data() : nullptr;
    }

    bool firstOnly_;
    VekImage* img_;
    VekImage* layout_;
    std::vector<char> block_;
};

// ---- Wavelet taps longer than 2^30 ------------------------------------------------

// A kernel record of bytes that no call writes.
VekWtKernel untouchedKernel()
{
    VekWtKernel k;
    std::memset(&k, 0xA5, sizeof k);
    return k;
}

struct TapsRow {
    int entry;     // 0 vekWtInitUserTaps, 1 vekWtInitUserFilter, 2 vekWtInitUserFilter4
    int length;    // of filter `huge`; the others have 4 taps
    int huge;
};

// The long filter's taps lie in a mapping of its length that reserves no
// memory (zeros when read); its copy (4 GB and more) cannot be had in the
// child, so the call is refused -4 with the kernel record as it was, and
// nothing is written past a block.
void tapsPastAnInt(const TapsRow& r)
{
    const size_t bytes = (size_t)r.length * sizeof(float);
    void* mapped = mmap(nullptr, bytes, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                        -1, 0);
    ASSERT_NE(MAP_FAILED, mapped);
    limitAddressSpace();
    static const float small[4] = {0.5f, 0.5f, -0.5f, 0.5f};
    const float* taps[4];
    int len[4], ofs[4] = {0, 1, 2, 3};
    VekWtFilter f[4];
    for (int i = 0; i < 4; i++) {
        taps[i] = i == r.huge ? (const float*)mapped : small;
        len[i] = i == r.huge ? r.length : 4;
        f[i] = VekWtFilter{(float*)taps[i], len[i], ofs[i], 3};
    }
    VekWtKernel k = untouchedKernel();
    const VekWtKernel before = k;
    int status = 0;
    if (r.entry == 0) status = vekWtInitUserTaps(taps, len, ofs, &k);
    else if (r.entry == 1) status = vekWtInitUserFilter(&f[0], &f[1], &f[2], &f[3], &k);
    else status = vekWtInitUserFilter4(f, &k);
    EXPECT_EQ(-4, status);
    EXPECT_EQ(-4, vekGetErrStatus());
    EXPECT_EQ(0, std::memcmp(&k, &before, sizeof k)) << "the kernel record was written";
    munmap(mapped, bytes);
}

// ---- Fourier transforms of a side no plan counts ---------------------------------

struct FftRow {
    bool forward;         // vekRealFft2D, else vekCcsFft2D
    int srcDepth, dstDepth;
    int width, height;
};

// Both images are tiled over the shared block, so reading the source would
// cost no memory of its own; the refusal comes before any tile is asked
// for and before the work's planes (gigabytes at these sides) are had:
// it names the plan, where running out of memory for the planes would
// name the memory.
void fftUnplannable(const FftRow& r)
{
    limitAddressSpace();
    const bool row = r.width >= r.height;
    const int tw = row ? 1 << 16 : 8, th = row ? 8 : 1 << 16;
    SharedTiles src(1, r.srcDepth, r.width, r.height, tw, th);
    SharedTiles dst(1, r.dstDepth, r.width, r.height, tw, th);
    vekRedirectError(recordError);
    if (r.forward) vekRealFft2D(src.img(), dst.img(), VEK_FFT_Forw);
    else vekCcsFft2D(src.img(), dst.img(), VEK_FFT_Inv);
    vekRedirectError(vekNulDevReport);
    EXPECT_EQ(-4, vekGetErrStatus());
    ASSERT_EQ(1u, gRaised.size());
    EXPECT_NE(std::string::npos, gContext.find("plan")) << gContext;
    EXPECT_EQ(0, src.requests) << "tiles of the source asked for";
    EXPECT_EQ(0, dst.requests) << "tiles of the destination asked for";
}

// ---- A cross-correlation over a region INT_MAX wide -------------------------------

// The source's element at column x of any tile.
double tileValue(int depth, int x) { return depth == F32 ? (x * 37 % 101) * 0.5 - 20 : x * 37 % 251; }

struct WideRow {
    int depth;
    int tplWidth, tplHeight;   // 32f of 25 elements and more would take the transform
};

// Source and destination INT_MAX x 1 over tiles of 4096 x 8; the
// destination serves only its first tile, so the walk writes it and ends
// at the second with the callback's error (-7).  The first tile holds what
// the same call gives on a plain twin: a source of two tiles' values and
// a destination of one tile.
void crossCorrWide(const WideRow& r)
{
    limitAddressSpace();
    const int tw = 4096;
    SharedTiles src(1, r.depth, INT_MAX, 1, tw, 8);
    SharedTiles dst(1, r.depth, INT_MAX, 1, tw, 8, true);
    VekImage* twinSrc = image(1, r.depth, 2 * tw, 1);
    VekImage* twinDst = image(1, r.depth, tw, 1);
    VekImage* tpl = image(1, r.depth, r.tplWidth, r.tplHeight);
    for (int x = 0; x < tw; x++) {
        put(src.tile(), x, 0, 0, tileValue(r.depth, x));
        put(twinSrc, x, 0, 0, tileValue(r.depth, x));
        put(twinSrc, tw + x, 0, 0, tileValue(r.depth, x));
    }
    for (int y = 0; y < r.tplHeight; y++)
        for (int x = 0; x < r.tplWidth; x++) put(tpl, x, y, 0, tileValue(r.depth, 5 + 3 * x + y));
    vekNormCrossCorr(tpl, twinSrc, twinDst);
    ASSERT_EQ(0, vekGetErrStatus());
    // The destination's tile starts as something the call does not write.
    for (int x = 0; x < tw; x++) put(dst.tile(), x, 0, 0, 3);

    vekNormCrossCorr(tpl, src.img(), dst.img());
    EXPECT_EQ(-7, vekGetErrStatus());
    const double scale = r.depth == F32 ? 3.4028234663852886e38 : 1;
    int wrong = 0;
    for (int x = 0; x < tw; x++) {
        const double want = get(twinDst, x, 0) / scale, got = get(dst.tile(), x, 0) / scale;
        if (!(std::fabs(want - got) <= (r.depth == F32 ? 1e-6 : 0)) && wrong++ < 5)
            ADD_FAILURE() << "column " << x << ": " << got << ", twin " << want;
    }
    EXPECT_EQ(0, wrong);
    release({twinSrc, twinDst, tpl});
}

// ---- A run-length DIB whose coding runs out of memory ---------------------------

// A 4-bit run-length DIB of one row 2^25 pixels wide with the popularity
// table: the call builds the table and sets the pixels in the rows (16 MB,
// had at its start), then the coding's own work (an int a pixel, 128 MB)
// cannot be had in the child.  The call is refused -4 and writes nothing:
// the header and the table stay as they were, byte for byte.
void dibCodingWithoutMemory()
{
    const int width = 1 << 25;
    VekImage* img = image(1, U8, width, 1);
    ASSERT_NE(nullptr, img);
    ASSERT_NE(nullptr, img->imageData);
    for (int x = 0; x < width; x++) img->imageData[x] = (char)(x * 7 % 61);
    std::vector<uint32_t> words((40 + 4 * 16) / 4, 0x5A5A5A5A);
    BITMAPINFOHEADER* h = (BITMAPINFOHEADER*)words.data();
    *h = BITMAPINFOHEADER{40, width, 1, 1, 4, VEK_BI_RLE4, 0, 0, 0, 0, 0};
    const std::vector<uint32_t> before = words;
    std::vector<char> pixels(64, 0x33);
    limitAddressSpace((rlim_t)64 << 20);
    vekConvertToDIBSep(img, h, pixels.data(), VEK_DITHER_NONE, VEK_PALCONV_POPULATE);
    EXPECT_EQ(-4, vekGetErrStatus());
    EXPECT_EQ(before, words) << "the header or the table was written";
    EXPECT_EQ(std::vector<char>(64, 0x33), pixels);
    release({img});
}

// ---- The table ----------------------------------------------------------------------

struct Row {
    const char* name;
    std::function<void()> run;
    bool needsCap;       // runs only where the child's memory can be held
    unsigned seconds = 20;
};

void PrintTo(const Row& r, std::ostream* os) { *os << r.name; }

const int kPast30 = (1 << 30) + 1, kPast29 = (1 << 29) + 1;

const Row kRows[] = {
    {"UserTapsJustPast2To30", [] { tapsPastAnInt({0, kPast30, 0}); }, true},
    {"UserTapsLongest", [] { tapsPastAnInt({0, 1610612735, 3}); }, true},
    {"UserFilterPast2To30By2To20", [] { tapsPastAnInt({1, (1 << 30) + (1 << 20), 2}); }, true},
    {"UserFilter4JustPast2To30", [] { tapsPastAnInt({2, kPast30, 1}); }, true},
    {"RealFftIntegerPast2To29", [] { fftUnplannable({true, U8, S32, kPast29, 1}); }, false},
    {"CcsFftIntegerColumnPast2To29", [] { fftUnplannable({false, S32, S16, 1, kPast29}); }, false},
    {"RealFftIntegerPast2To30", [] { fftUnplannable({true, U8, S32, kPast30, 1}); }, false},
    {"RealFftIntegerWidest", [] { fftUnplannable({true, U8, S32, INT_MAX, 1}); }, false},
    {"RealFftFloatPast2To30", [] { fftUnplannable({true, U8, F32, kPast30, 1}); }, false},
    {"CcsFftFloatWidest", [] { fftUnplannable({false, F32, F32, INT_MAX, 1}); }, false},
    {"RunLengthDibCodingWithoutMemory", dibCodingWithoutMemory, true},
    {"CrossCorrWide8u", [] { crossCorrWide({U8, 2, 1}); }, false},
    {"CrossCorrWide32fDirect", [] { crossCorrWide({F32, 2, 1}); }, false},
    {"CrossCorrWide32fPastTheTransform", [] { crossCorrWide({F32, 5, 5}); }, false},
};

void runChild(const Row& row) { runChecksInChild(row.seconds, row.run); }

class HugeSizes : public VekTest, public ::testing::WithParamInterface<Row> {};

TEST_P(HugeSizes, NothingWrapsOrWritesPastItsBlock)
{
    const Row& row = GetParam();
    // AddressSanitizer ends the program when an allocation cannot be met,
    // and cannot be held to less memory than the copy takes.
    if (row.needsCap && underAddressSanitizer())
        GTEST_SKIP() << "AddressSanitizer cannot refuse the gigabytes this row asks for";
    EXPECT_EXIT(runChild(row), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(Table, HugeSizes, ::testing::ValuesIn(kRows),
                         [](const ::testing::TestParamInfo<Row>& i) { return std::string(i.param.name); });

} // namespace
} // namespace vek_hugesizes_test
