// Images for the unit tests of libvek's conversions, scaling and norms:
// making them, reading and writing one element by its place in memory
// (independent of the library), and a store that serves an image as tiles.
#ifndef VEK_TESTIMG_H
#define VEK_TESTIMG_H

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"

namespace testimg {

const int P = VEK_DATA_ORDER_PIXEL, L = VEK_DATA_ORDER_PLANE;
const int TL = VEK_ORIGIN_TL, BL = VEK_ORIGIN_BL;
const int U1 = VEK_DEPTH_1U, U8 = VEK_DEPTH_8U, S8 = VEK_DEPTH_8S, U16 = VEK_DEPTH_16U,
          S16 = VEK_DEPTH_16S, S32 = VEK_DEPTH_32S, F32 = VEK_DEPTH_32F;

// Silences the library's reports and starts every test with status 0.
class VekTest : public VekQuietTest {};

// Whether AddressSanitizer's runtime is in the process (a sanitizer build,
// or a run that preloads it in front of the sanitized libvek).  Under it
// operator new never throws: a request it cannot meet ends the program
// with its report.  Its shadow memory needs an address space no limit
// bounds, and instrumented code is several times slower.
inline bool underAddressSanitizer()
{
    return dlsym(RTLD_DEFAULT, "__asan_init") != nullptr;
}

// Holds the process's address space to what it has now and `extra` bytes
// more (not under AddressSanitizer, whose shadow needs its own room).
inline void limitAddressSpace(rlim_t extra = (rlim_t)1 << 30)
{
    if (underAddressSanitizer()) return;
    long pages = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
        std::fclose(f);
    }
    const rlim_t limit = (rlim_t)pages * sysconf(_SC_PAGESIZE) + extra;
    const struct rlimit r = {limit, limit};
    setrlimit(RLIMIT_AS, &r);
}

// The body of a death test's child: an alarm of `seconds` (a wrapped loop
// fails the row instead of holding the run), a quiet library with status 0,
// then `run`; its failures go to standard error, which the parent shows (a
// death test's child reports nothing of its own), and the exit code is 0
// when none failed.
inline void runChecksInChild(unsigned seconds, const std::function<void()>& run)
{
    alarm(seconds);
    vekRedirectError(vekNulDevReport);
    vekSetErrStatus(0);
    ::testing::TestPartResultArray failures;
    {
        ::testing::ScopedFakeTestPartResultReporter record(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
        run();
    }
    for (int i = 0; i < failures.size(); i++) {
        const ::testing::TestPartResult& r = failures.GetTestPartResult(i);
        std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(),
                     r.message());
    }
    std::fflush(stderr);
    _exit(failures.size() ? 1 : 0);
}

// A tiled header whose sides no data bounds, as large as an int allows;
// its tiles are never served (a call that asks gets none).
inline void noTile(const VekImage*, int, int, int) {}

inline VekImage* unboundedTiled(int nChannels, int depth, int order, int width, int height)
{
    VekImage* img = vekCreateImageHeader(nChannels, 0, depth, "", "", order, TL, 8, 1, 1,
                                         nullptr, nullptr, nullptr, nullptr);
    if (!img) return nullptr;
    img->tileInfo = vekCreateTileInfo(noTile, nullptr, 8, 8);
    img->width = width;
    img->height = height;
    return img;
}

inline VekImage* image(int nChannels, int alpha, int depth, int order, int origin, int align,
                       int width, int height, const char* seq = "BGR")
{
    VekImage* img = vekCreateImageHeader(nChannels, alpha, depth, "TEST", seq, order, origin,
                                         align, width, height, nullptr, nullptr, nullptr,
                                         nullptr);
    if (img) vekAllocateImage(img, 1, 0);
    return img;
}

inline VekImage* image(int nChannels, int depth, int width, int height, int order = P)
{
    return image(nChannels, 0, depth, order, TL, 4, width, height);
}

// Element (x, y, c) with y the row in memory.
inline char* at(const VekImage* img, int x, int y, int c, uint8_t* bit)
{
    *bit = 0;
    char* row = img->imageData + (int64_t)y * img->widthStep;
    if (img->depth == U1) {
        *bit = (uint8_t)(0x80 >> (x & 7));
        return row + x / 8;
    }
    int e = (img->depth & 0xFF) / 8;
    if (img->dataOrder == L) return row + (int64_t)c * img->height * img->widthStep + x * e;
    return row + ((int64_t)x * img->nChannels + c) * e;
}

inline double get(const VekImage* img, int x, int y, int c = 0)
{
    uint8_t bit;
    const char* p = at(img, x, y, c, &bit);
    switch (img->depth) {
    case U1: return (*(const uint8_t*)p & bit) ? 1 : 0;
    case U8: return *(const uint8_t*)p;
    case S8: return *(const int8_t*)p;
    case U16: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case S16: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case S32: { int32_t v; std::memcpy(&v, p, 4); return v; }
    }
    float f;
    std::memcpy(&f, p, 4);
    return f;
}

// Stores v as the depth holds it (the caller keeps it in range).
inline void put(VekImage* img, int x, int y, int c, double v)
{
    uint8_t bit;
    char* p = at(img, x, y, c, &bit);
    switch (img->depth) {
    case U1: if (v != 0) *(uint8_t*)p |= bit; else *(uint8_t*)p &= (uint8_t)~bit; return;
    case U8: case S8: *(int8_t*)p = (int8_t)(int)v; return;
    case U16: case S16: { int16_t w = (int16_t)(int)v; std::memcpy(p, &w, 2); return; }
    case S32: { int32_t w = (int32_t)(int64_t)v; std::memcpy(p, &w, 4); return; }
    }
    float f = (float)v;
    std::memcpy(p, &f, 4);
}

// The smallest and largest value of an integer depth; false for 32f (and
// 1u), which are not saturated.
inline bool depthLimits(int depth, double* lo, double* hi)
{
    switch (depth) {
    case U8: *lo = 0, *hi = 255; return true;
    case S8: *lo = -128, *hi = 127; return true;
    case U16: *lo = 0, *hi = 65535; return true;
    case S16: *lo = -32768, *hi = 32767; return true;
    case S32: *lo = -2147483648.0, *hi = 2147483647.0; return true;
    }
    return false;
}

// Coordinate v folded into 0 .. n - 1 by a border mode that is not the
// constant one (replicate, reflect or wrap); v itself when it lies inside.
inline int foldBorder(int v, int n, int mode)
{
    if (v >= 0 && v < n) return v;
    if (mode == VEK_BORDER_WRAP) return ((v % n) + n) % n;
    if (mode == VEK_BORDER_REFLECT) {
        int m = ((v % (2 * n)) + 2 * n) % (2 * n);
        return m < n ? m : 2 * n - 1 - m;
    }
    return v < 0 ? 0 : n - 1;
}

// A value of the depth that differs from element to element.
inline double pattern(int depth, int x, int y, int c)
{
    int k = x * 7 + y * 13 + c * 29;
    switch (depth) {
    case U1: return k % 3 == 0;
    case U8: return k % 256;
    case S8: return k % 256 - 128;
    case U16: return (k * 257) % 65536;
    case S16: return (k * 257) % 65536 - 32768;
    case S32: return (double)k * 1000003 - 1e9;
    }
    return k * 0.25 - 50;
}

inline void fill(VekImage* img)
{
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < img->height; y++)
            for (int x = 0; x < img->width; x++) put(img, x, y, c, pattern(img->depth, x, y, c));
}

// The image's data block as it stands, to compare with after a call.
inline std::vector<char> bytesOf(const VekImage* img)
{
    return std::vector<char>(img->imageData, img->imageData + img->imageSize);
}

// Pseudo-random elements, the same for the same seed: 1u, 8u and 16u over
// their whole range, 32f values with fractions of both signs (whole
// multiples of 1 / perUnit, at most halfSteps of them from 0).
inline void fillRandom(VekImage* img, unsigned seed, int halfSteps, int perUnit)
{
    unsigned s = seed * 2654435761u + 1;
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < img->height; y++)
            for (int x = 0; x < img->width; x++) {
                s = s * 1664525u + 1013904223u;
                const unsigned r = s >> 8;
                put(img, x, y, c,
                    img->depth == U8    ? r % 256
                    : img->depth == U16 ? r % 65536
                    : img->depth == U1  ? r % 2
                                        : (double)((int)(r % (2u * halfSteps + 1)) - halfSteps) / perUnit);
            }
}

// Serves a plain image's pixels as tiles: each tile a separate buffer laid
// out like the image with the tile's size.  tiled() is a header without
// data over the store; flush() writes the tiles back into the plain image.
class TileStore {
public:
    TileStore(VekImage* plain, int tileWidth, int tileHeight)
        : plain_(plain), tw_(tileWidth), th_(tileHeight)
    {
        tiled_ = vekCreateImageHeader(plain->nChannels, plain->alphaChannel, plain->depth,
                                      plain->colorModel, plain->channelSeq, plain->dataOrder,
                                      plain->origin, plain->align, plain->width,
                                      plain->height, nullptr, nullptr, nullptr,
                                      vekCreateTileInfo(&TileStore::callBack, this, tw_, th_));
        layout_ = vekCreateImageHeader(plain->nChannels, plain->alphaChannel, plain->depth,
                                       "", "", plain->dataOrder, plain->origin, plain->align,
                                       tw_, th_, nullptr, nullptr, nullptr, nullptr);
        for (int ty = 0; ty * th_ < plain->height; ty++)
            for (int tx = 0; tx * tw_ < plain->width; tx++) {
                std::vector<char>& t = tiles_[{tx, ty}];
                t.assign(layout_->imageSize, 0);
                move(tx, ty, true);
            }
    }
    ~TileStore()
    {
        vekDeallocate(tiled_, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
        vekDeallocate(layout_, VEK_IMAGE_HEADER);
    }
    VekImage* tiled() { return tiled_; }
    int open() const { return open_; }
    void flush()
    {
        for (auto& t : tiles_) move(t.first.first, t.first.second, false);
    }

private:
    static void callBack(const VekImage* img, int x, int y, int mode)
    {
        TileStore* s = (TileStore*)img->tileInfo->id;
        if (mode == VEK_RELEASE_TILE) {
            s->open_--;
            return;
        }
        auto it = s->tiles_.find({x, y});
        img->tileInfo->tileData = it == s->tiles_.end() ? nullptr : it->second.data();
        if (img->tileInfo->tileData) s->open_++;
    }
    // Copies tile (tx, ty) from the plain image, or back into it.
    void move(int tx, int ty, bool in)
    {
        layout_->imageData = tiles_[{tx, ty}].data();
        for (int c = 0; c < plain_->nChannels; c++)
            for (int y = 0; y < th_ && ty * th_ + y < plain_->height; y++)
                for (int x = 0; x < tw_ && tx * tw_ + x < plain_->width; x++) {
                    if (in) put(layout_, x, y, c, get(plain_, tx * tw_ + x, ty * th_ + y, c));
                    else put(plain_, tx * tw_ + x, ty * th_ + y, c, get(layout_, x, y, c));
                }
        layout_->imageData = nullptr;
    }

    VekImage* plain_;
    int tw_, th_;
    VekImage* tiled_;
    VekImage* layout_;
    std::map<std::pair<int, int>, std::vector<char>> tiles_;
    int open_ = 0;
};

} // namespace testimg

#endif
