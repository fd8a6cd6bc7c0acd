// Images for the arithmetic and logic unit tests: made through the library's
// header functions, read and written here by the layout rules alone, and a
// small tile store that serves a plain image's pixels as 8 x 8 tiles.
#ifndef TESTS_UNIT_VEK_ARITH_IMAGES_H
#define TESTS_UNIT_VEK_ARITH_IMAGES_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <map>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"

namespace arithtest {

const int PIX = VEK_DATA_ORDER_PIXEL, PLANE = VEK_DATA_ORDER_PLANE;
const int D1U = VEK_DEPTH_1U, D8U = VEK_DEPTH_8U, D16U = VEK_DEPTH_16U, D8S = VEK_DEPTH_8S,
          D16S = VEK_DEPTH_16S, D32S = VEK_DEPTH_32S, D32F = VEK_DEPTH_32F;
const int kDepths[] = {D1U, D8U, D16U, D8S, D16S, D32S, D32F};

// Quiet handler and a clear status around every test.
class Quiet : public VekQuietTest {};

inline VekImage* image(int depth, int nChannels = 1, int alpha = 0, int order = PIX,
                       int width = 4, int height = 2)
{
    VekImage* img = vekCreateImageHeader(nChannels, alpha, depth, "TEST", "test", order,
                                         VEK_ORIGIN_TL, 8, width, height, nullptr, nullptr,
                                         nullptr, nullptr);
    if (!img) return nullptr;
    if (depth == D32F) vekAllocateImageFP(img, 1, 0.0f);
    else vekAllocateImage(img, 1, 0);
    return img;
}

inline char* elementAt(const VekImage* img, int x, int y, int c, uint8_t* bit)
{
    if (img->depth == D1U) {
        *bit = (uint8_t)(0x80 >> (x % 8));
        return img->imageData + (int64_t)y * img->widthStep + x / 8;
    }
    int e = (img->depth & 0xFF) / 8;
    if (img->dataOrder == PLANE)
        return img->imageData + ((int64_t)c * img->height + y) * img->widthStep + x * e;
    return img->imageData + (int64_t)y * img->widthStep + (x * img->nChannels + c) * e;
}

// The element as a number (32f as its float value).
inline double get(const VekImage* img, int x, int y, int c = 0)
{
    uint8_t bit = 0;
    const char* p = elementAt(img, x, y, c, &bit);
    switch (img->depth) {
    case D1U: return (*(const uint8_t*)p & bit) ? 1 : 0;
    case D8U: return *(const uint8_t*)p;
    case D8S: return *(const int8_t*)p;
    case D16U: { uint16_t v; std::memcpy(&v, p, 2); return v; }
    case D16S: { int16_t v; std::memcpy(&v, p, 2); return v; }
    case D32S: { int32_t v; std::memcpy(&v, p, 4); return v; }
    case D32F: { float v; std::memcpy(&v, p, 4); return v; }
    }
    return 0;
}

// Stores v, which must fit the depth.
inline void put(VekImage* img, int x, int y, int c, double v)
{
    uint8_t bit = 0;
    char* p = elementAt(img, x, y, c, &bit);
    switch (img->depth) {
    case D1U: *(uint8_t*)p = (uint8_t)(v != 0 ? *(uint8_t*)p | bit : *(uint8_t*)p & ~bit); return;
    case D8U: *(uint8_t*)p = (uint8_t)v; return;
    case D8S: *(int8_t*)p = (int8_t)v; return;
    case D16U: { uint16_t w = (uint16_t)v; std::memcpy(p, &w, 2); return; }
    case D16S: { int16_t w = (int16_t)v; std::memcpy(p, &w, 2); return; }
    case D32S: { int32_t w = (int32_t)v; std::memcpy(p, &w, 4); return; }
    case D32F: { float w = (float)v; std::memcpy(p, &w, 4); return; }
    }
}

inline int channelsOf(const VekImage* img) { return img->nChannels; }

// Every element of every channel, the alpha channel included.
inline void fillAll(VekImage* img, double v)
{
    for (int c = 0; c < channelsOf(img); c++)
        for (int y = 0; y < img->height; y++)
            for (int x = 0; x < img->width; x++) put(img, x, y, c, v);
}

// Every channel of every pixel: channel c holds pixel[c].
inline void fillPixels(VekImage* img, const std::vector<double>& pixel)
{
    for (int c = 0; c < channelsOf(img); c++)
        for (int y = 0; y < img->height; y++)
            for (int x = 0; x < img->width; x++) put(img, x, y, c, pixel[c]);
}

inline std::vector<double> pixelOf(const VekImage* img, int x, int y)
{
    std::vector<double> v;
    for (int c = 0; c < channelsOf(img); c++) v.push_back(get(img, x, y, c));
    return v;
}

inline std::vector<char> bytesOf(const VekImage* img)
{
    return std::vector<char>(img->imageData, img->imageData + img->imageSize);
}

// A one-row 1u mask whose columns marked '1' are selected.
inline VekImage* mask(const char* bits)
{
    int width = (int)std::strlen(bits);
    VekImage* m = image(D1U, 1, 0, PIX, width, 1);
    for (int x = 0; x < width; x++) put(m, x, 0, 0, bits[x] == '1');
    return m;
}

// The row's elements of channel c as a string of '1' where they equal v.
inline std::string where(const VekImage* img, double v, int y = 0, int c = 0)
{
    std::string s;
    for (int x = 0; x < img->width; x++) s += get(img, x, y, c) == v ? '1' : '0';
    return s;
}

// ---- Tiles -------------------------------------------------------------------
//
// A tiled twin of a plain pixel-order image (any depth but 1u): the tile
// callback copies an 8 x 8 tile out of the plain image's data on a take and,
// for a tile taken to write, back on its release.  The twin shares the plain
// image's ROI; the plain image is the store and holds the result.

struct TileStore {
    VekImage* plain;
    std::map<std::pair<int, int>, std::vector<char>> open;
    int errors = 0;
    int modeOf[64][64] = {};
};

const int kTile = 8;

inline int tileStep(const VekImage* img)
{
    int row = kTile * img->nChannels * (img->depth & 0xFF) / 8;
    return (row + img->align - 1) / img->align * img->align;
}

template <class F>
void forTileRows(const VekImage* plain, int tx, int ty, F copy)
{
    int pixelBytes = plain->nChannels * (plain->depth & 0xFF) / 8;
    int x0 = tx * kTile, y0 = ty * kTile;
    int w = std::min(kTile, plain->width - x0);
    for (int r = 0; r < kTile && y0 + r < plain->height; r++)
        copy(plain->imageData + (int64_t)(y0 + r) * plain->widthStep + x0 * pixelBytes,
             r * tileStep(plain), w * pixelBytes);
}

inline void tileCallBack(const VekImage* img, int tx, int ty, int mode)
{
    TileStore* s = (TileStore*)img->imageId;
    std::pair<int, int> key(tx, ty);
    if (mode == VEK_RELEASE_TILE) {
        auto it = s->open.find(key);
        if (it == s->open.end()) {
            s->errors++;
            return;
        }
        if (s->modeOf[ty][tx] == VEK_GET_TILE_TO_WRITE)
            forTileRows(s->plain, tx, ty, [&](char* p, int at, int n) {
                std::memcpy(p, it->second.data() + at, n);
            });
        s->open.erase(it);
        return;
    }
    if (s->open.count(key)) s->errors++;
    std::vector<char>& t = s->open[key];
    t.assign((size_t)tileStep(s->plain) * kTile, 0);
    forTileRows(s->plain, tx, ty, [&](char* p, int at, int n) { std::memcpy(t.data() + at, p, n); });
    s->modeOf[ty][tx] = mode;
    img->tileInfo->tileData = t.data();
}

// The twin of plain, tiled through store; its ROI and mask are plain's.
inline VekImage* tiledTwin(VekImage* plain, TileStore& store)
{
    store.plain = plain;
    VekImage* img = vekCreateImageHeader(plain->nChannels, plain->alphaChannel, plain->depth,
                                         "TEST", "test", plain->dataOrder, plain->origin,
                                         plain->align, plain->width, plain->height, plain->roi,
                                         plain->maskROI, &store,
                                         vekCreateTileInfo(tileCallBack, nullptr, kTile, kTile));
    return img;
}

inline void releaseTwin(VekImage* twin)
{
    twin->roi = nullptr;
    twin->maskROI = nullptr;
    vekDeallocate(twin, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
}

// ---- Refused calls -------------------------------------------------------------

// A call that the library must refuse: the sources are 3-channel 4 x 4
// images in plane order, the destination a 4 x 4 image of orderD and
// channelsD.
struct RefusedCase {
    const char* what;
    std::function<void(VekImage*, VekImage*, VekImage*)> call;
    int depthA, depthB, depthD;
    int orderD;
    int channelsD;
};

inline void PrintTo(const RefusedCase& c, std::ostream* os) { *os << c.what; }

// The call sets the status to bad argument and writes nothing.
inline void expectRefused(const RefusedCase& c)
{
    VekImage* a = image(c.depthA, 3, 0, PLANE, 4, 4);
    VekImage* b = image(c.depthB, 3, 0, PLANE, 4, 4);
    VekImage* d = image(c.depthD, c.channelsD, 0, c.orderD, 4, 4);
    fillAll(a, 1);
    fillAll(b, 1);
    std::vector<char> before = bytesOf(d);
    c.call(a, b, d);
    EXPECT_EQ(vekGetErrStatus(), -5) << c.what;
    EXPECT_EQ(bytesOf(d), before) << c.what;
    release({a, b, d});
}

} // namespace arithtest

#endif
