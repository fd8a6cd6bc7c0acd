/*
 * pixel.cpp - element reads at any position, with border modes.
 */
#include "core/pixel.h"
#include "core/layout.h"
#include "core/rows.h"

namespace vk {

// Reads one element at a time as a double. border() picks the side a position lies beyond and
// either returns that side's constant or folds both coordinates into the image for at(), which has
// element() find the stored bytes. Once a row cannot be had, failed_ stays set and at() returns 0
// without asking for rows again.
PixelReader::PixelReader(Tiles& tiles, const VekImage* img)
    : tiles_(tiles), img_(img)
{
}

const char* PixelReader::element(int x, int y, int c, uint8_t* bit)
{
    int lx, end;
    const char* row = storedRow(tiles_, img_, x, y, c, &lx, &end);
    *bit = 0;
    if (!row) {
        failed_ = true;
        return nullptr;
    }
    // Column lx = 10 is in byte 1 under mask 0x20.
    if (img_->depth == VEK_DEPTH_1U) {
        *bit = (uint8_t)(0x80 >> (lx & 7));
        return row + (lx >> 3);
    }
    int pixelStep = img_->dataOrder == VEK_DATA_ORDER_PIXEL ? img_->nChannels : 1;
    return row + (int64_t)lx * pixelStep * depthBytes(img_->depth);
}

double PixelReader::at(int x, int y, int c)
{
    if (failed_) return 0;
    uint8_t bit;
    const char* p = element(x, y, c, &bit);
    return p ? loadValue(p, bit, img_->depth) : 0;
}

double PixelReader::border(int x, int y, int c)
{
    int w = img_->width, h = img_->height;
    int side = -1;
    if (y < 0) side = VEK_SIDE_TOP_INDEX;
    else if (y >= h) side = VEK_SIDE_BOTTOM_INDEX;
    else if (x < 0) side = VEK_SIDE_LEFT_INDEX;
    else if (x >= w) side = VEK_SIDE_RIGHT_INDEX;
    if (side < 0) return at(x, y, c);
    int mode = img_->BorderMode[side];
    if (mode == VEK_BORDER_CONSTANT) return borderConstant(img_, side);
    // One mode folds both axes; a coordinate already inside passes unchanged.
    return at(foldCoordinate(x, w, mode), foldCoordinate(y, h, mode), c);
}

double borderConstant(const VekImage* img, int side)
{
    int value = img->BorderConst[side];
    // The casts keep the low bits: 300 reads as 44 in 8u, 200 as -56 in 8s. 32s takes the int as
    // it is.
    switch (img->depth) {
    case VEK_DEPTH_1U:  return value & 1;
    case VEK_DEPTH_8U:  return (uint8_t)value;
    case VEK_DEPTH_8S:  return (int8_t)value;
    case VEK_DEPTH_16U: return (uint16_t)value;
    case VEK_DEPTH_16S: return (int16_t)value;
    case VEK_DEPTH_32F: return (float)value;
    }
    return value;
}

int foldCoordinate(int64_t v, int n, int mode)
{
    if (v >= 0 && v < n) return (int)v;
    switch (mode) {
    case VEK_BORDER_REFLECT: {
        int64_t period = 2 * (int64_t)n;
        // % keeps the sign of v, so the period is added before the second %. With n = 4 the period
        // is 8: -1 gives 7 and folds to 0, 4 folds to 3, 9 gives 1.
        int64_t m = (v % period + period) % period;
        return (int)(m < n ? m : period - 1 - m);
    }
    case VEK_BORDER_WRAP:
        return (int)(((v % n) + n) % n);
    default:
        return v < 0 ? 0 : n - 1;
    }
}

} // namespace vk
