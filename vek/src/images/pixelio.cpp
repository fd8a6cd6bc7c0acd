/*
 * pixelio.cpp - reading and writing one whole pixel.
 *
 * The pixel is addressed in whole-image coordinates with y counted from the
 * image's origin: for a bottom-left origin y = 0 is the last row in memory.
 * The ROI, its channel of interest and the mask play no part.  The caller's
 * buffer holds one element of the image's depth per channel, alpha included,
 * in channel order; a 1u pixel is one byte whose bit 0 is the pixel's bit.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"
#include "core/image.h"
#include "core/layout.h"
#include "core/tiles.h"

#include <cstring>

namespace {

/* The header as these functions need it: layout and pixel data or tiles.
 * The ROI and the mask are not used, so they are not judged either. */
bool checkPixelCall(vk::Call& call, const VekImage* image, int x, int y, const void* pixel)
{
    if (!image) {
        VEK_RAISE(call, vk::kStsBadArg, "image == NULL");
        return false;
    }
    VekImage plain = *image;
    plain.roi = nullptr;
    plain.maskROI = nullptr;
    if (!vk::checkImageOnly(call, &plain, "image")) return false;
    const char* bad = nullptr;
    if (x < 0 || x >= image->width) bad = "x is outside the image";
    else if (y < 0 || y >= image->height) bad = "y is outside the image";
    else if (!pixel) bad = "pixel == NULL";
    if (bad) VEK_RAISE(call, vk::kStsBadArg, bad);
    return !bad;
}

/* Channel 0 of pixel (x, y): its first byte (for 1u, *bit is its bit in
 * that byte) and the distance to the next channel; NULL after a tile
 * failure. */
char* locate(vk::Tiles& tiles, const VekImage* img, int x, int y, int mode, uint8_t* bit,
             int64_t* cstep)
{
    int row = img->origin == VEK_ORIGIN_BL ? img->height - 1 - y : y;
    char* base = img->imageData;
    int64_t step = img->widthStep;
    int64_t plane = step * img->height;
    if (img->tileInfo) {
        vk::TileLayout t = vk::tileLayout(img);
        int tx = x / t.width, ty = row / t.height;
        base = tiles.take(img, tx, ty, mode, true);
        if (!base) return nullptr;
        x -= tx * t.width;
        row -= ty * t.height;
        step = t.step;
        plane = t.plane;
    }
    char* p = base + row * step;
    *bit = 0;
    *cstep = 0;
    if (img->depth == VEK_DEPTH_1U) {
        *bit = (uint8_t)(0x80 >> (x & 7));
        return p + (x >> 3);
    }
    int e = vk::depthBytes(img->depth);
    if (img->dataOrder == VEK_DATA_ORDER_PIXEL) {
        *cstep = e;
        return p + (int64_t)x * img->nChannels * e;
    }
    *cstep = plane;
    return p + (int64_t)x * e;
}

} // namespace

extern "C" {

VEK_API void vekGetPixel(const VekImage* image, int x, int y, void* pixel)
VEK_ENTRY {
    vk::Call call("vekGetPixel");
    if (!checkPixelCall(call, image, x, y, pixel)) return;
    vk::Tiles tiles(call);
    uint8_t bit;
    int64_t cstep;
    const char* p = locate(tiles, image, x, y, VEK_GET_TILE_TO_READ, &bit, &cstep);
    if (!p) return;
    if (image->depth == VEK_DEPTH_1U) {
        *(uint8_t*)pixel = (*(const uint8_t*)p & bit) ? 1 : 0;
        return;
    }
    int e = vk::depthBytes(image->depth);
    for (int c = 0; c < image->nChannels; c++)
        // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): 4 channels of 8 bytes at most
        std::memcpy((char*)pixel + c * e, p + c * cstep, e);
} VEK_EXIT

VEK_API void vekPutPixel(VekImage* image, int x, int y, const void* pixel)
VEK_ENTRY {
    vk::Call call("vekPutPixel");
    if (!checkPixelCall(call, image, x, y, pixel)) return;
    vk::Tiles tiles(call);
    uint8_t bit;
    int64_t cstep;
    char* p = locate(tiles, image, x, y, VEK_GET_TILE_TO_WRITE, &bit, &cstep);
    if (!p) return;
    if (image->depth == VEK_DEPTH_1U) {
        vk::storeBits(p, bit, VEK_DEPTH_1U, *(const uint8_t*)pixel & 1);
        return;
    }
    int e = vk::depthBytes(image->depth);
    for (int c = 0; c < image->nChannels; c++)
        // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): 4 channels of 8 bytes at most
        std::memcpy(p + c * cstep, (const char*)pixel + c * e, e);
} VEK_EXIT

} // extern "C"
