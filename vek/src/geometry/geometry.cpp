/*
 * geometry.cpp - geometric transforms that move pixels without changing
 * them: the mirror.
 *
 * The mirror reads the whole block it needs from its source (and the
 * source's mask) before it writes anything, so the source may be the
 * destination, tiled or not, and no tile is wanted for writing while the
 * same tile is open for reading.  The destination is then walked in spans;
 * its own mask selects through the walk.  Plain images of whole pixels
 * (no mask, channel of interest or alpha channel) whose data do not overlap
 * are mirrored straight from source to destination.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/rows.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <string>
#include <vector>

namespace {

/* Which source pixel lands on destination pixel (x, y) of a w x h block. */
struct Flip {
    bool rows, cols;
    int w, h;
    int sx(int x) const { return cols ? w - 1 - x : x; }
    int sy(int y) const { return rows ? h - 1 - y : y; }
};

/* The source mask's selection over the block (1 selected), read at run
 * positions from the mask's own region; positions outside that region are
 * not selected.  Empty when the source has no mask. */
bool readSourceMask(vk::Tiles& tiles, const VekImage* src, int w, int h,
                    std::vector<uint8_t>& sel)
{
    const VekImage* mask = src->maskROI;
    sel.assign((size_t)w * h, 0);
    if (mask->depth != VEK_DEPTH_1U) return true;
    vk::Rect r = vk::regionOf(mask);
    vk::RowReader reader(tiles, mask);
    int cw = std::min(w, r.w), ch = std::min(h, r.h);
    for (int y = 0; y < ch; y++)
        if (!reader.read(r.y + y, r.x, cw, 0, sel.data() + (size_t)y * w)) return false;
    return true;
}

/* The block of channel positions 0..n-1 of the source region, plane
 * after plane, row after row; before any tile is asked for, -4 raised
 * (false) where no allocation holds it, or std::bad_alloc where memory
 * cannot be had. */
template <class T>
bool readBlock(vk::Tiles& tiles, const VekImage* src, const vk::Rect& r,
               const std::vector<int>& channels, int n, int w, int h, std::vector<T>& block)
{
    /* A tiled region has no data to bound it: its sides and channel count,
     * all ints, can give a count past 64 bits, which no allocation holds;
     * a smaller one fails, if at all, when the vector is sized (a count
     * past what a vector holds, or memory that cannot be had). */
    if (n > 0 && (uint64_t)w * h > SIZE_MAX / n) {
        VEK_RAISE(tiles.call(), vk::kStsNoMem, "no memory for the copy of the source region");
        return false;
    }
    block.resize((size_t)n * w * h);
    vk::RowReader reader(tiles, src);
    for (int q = 0; q < n; q++)
        for (int y = 0; y < h; y++)
            if (!reader.read(r.y + y, r.x, w, channels[q], block.data() + ((size_t)q * h + y) * w))
                return false;
    return true;
}

/* Writes the block mirrored into the walk's destination spans. */
template <class T>
void writeBlock(vk::Walk& walk, const Flip& f, const std::vector<T>& block,
                const std::vector<uint8_t>& sel)
{
    walk.spans([&](const vk::Span& s) {
        const int y = f.sy(s.y);
        const T* row = block.data() + ((size_t)s.q * f.h + y) * f.w;
        const uint8_t* srow = sel.empty() ? nullptr : sel.data() + (size_t)y * f.w;
        vk::Ptr<T> d = vk::at<T>(s, 0);
        const int64_t step = s.step[0];
        const int n = s.n;
        if (!f.cols) {
            const T* from = row + s.x;
            if (!srow) {
                for (int i = 0; i < n; i++) d[i * step] = from[i];
            } else {
                const uint8_t* m = srow + s.x;
                for (int i = 0; i < n; i++)
                    if (m[i]) d[i * step] = from[i];
            }
        } else {
            const T* from = row + (f.w - 1 - s.x);
            if (!srow) {
                for (int i = 0; i < n; i++) d[i * step] = from[-i];
            } else {
                const uint8_t* m = srow + (f.w - 1 - s.x);
                for (int i = 0; i < n; i++)
                    if (m[-i]) d[i * step] = from[-i];
            }
        }
    }, vk::kSpanChannels);
}

/* Whole-pixel mirror of images without tiles, masks, channel of interest
 * or alpha channel whose data do not overlap: row copies, and pixel runs
 * reversed a pixel of kBytes at a time (kBytes 0: any size). */
template <int kBytes>
void reverseRun(char* d, const char* s, int n, int bytes)
{
    const int b = kBytes ? kBytes : bytes;
    s += (int64_t)(n - 1) * b;
    for (int i = 0; i < n; i++, d += b, s -= b) std::memcpy(d, s, b);
}

bool mirrorWholePixels(const VekImage* src, const VekImage* dst, const vk::Rect& rs,
                       const vk::Rect& rd, const Flip& f)
{
    for (const VekImage* img : {src, dst})
        if (img->tileInfo || img->maskROI || img->alphaChannel || img->depth == VEK_DEPTH_1U
            || (img->roi && img->roi->coi > 0))
            return false;
    if (src->nChannels != dst->nChannels) return false;
    const char* s0 = src->imageData;
    const char* d0 = dst->imageData;
    if (s0 < d0 + dst->imageSize && d0 < s0 + src->imageSize) return false;
    const int e = vk::depthBytes(src->depth);
    const bool pixel = src->dataOrder == VEK_DATA_ORDER_PIXEL;
    const int planes = pixel ? 1 : src->nChannels;
    const int bytes = pixel ? e * src->nChannels : e;
    void (*reverse)(char*, const char*, int, int) =
        bytes == 1 ? reverseRun<1> : bytes == 2 ? reverseRun<2> : bytes == 3 ? reverseRun<3>
        : bytes == 4 ? reverseRun<4> : bytes == 6 ? reverseRun<6> : bytes == 8 ? reverseRun<8>
        : bytes == 12 ? reverseRun<12> : bytes == 16 ? reverseRun<16> : reverseRun<0>;
    for (int p = 0; p < planes; p++) {
        const char* sp = s0 + (int64_t)p * src->widthStep * src->height + (int64_t)rs.x * bytes;
        char* dp = dst->imageData + (int64_t)p * dst->widthStep * dst->height
                 + (int64_t)rd.x * bytes;
        for (int y = 0; y < f.h; y++) {
            const char* from = sp + (int64_t)(rs.y + f.sy(y)) * src->widthStep;
            char* to = dp + (int64_t)(rd.y + y) * dst->widthStep;
            if (f.cols) reverse(to, from, f.w, bytes);
            else std::memcpy(to, from, (size_t)f.w * bytes);
        }
    }
    return true;
}

} // namespace

extern "C" {

/* The source ROI mirrored into the destination ROI: flipAxis 0 reverses
 * the rows, 1 the columns, -1 both.  The block is the smaller width and
 * height of the two clipped ROIs, taken at the source ROI's origin and put
 * at the destination ROI's; pixel-order channels keep their order.
 * Channels: the channel of interest onto the channel of interest, else the
 * channels but the alpha channel in order (the alpha channel keeps its
 * values).  Destination pixel p takes source pixel m(p) only where the
 * source's mask selects m(p) and the destination's mask selects p; other
 * values stay.  Values move as stored (32f by bit pattern). */
VEK_API void vekMirror(const VekImage* srcImage, VekImage* dstImage, int flipAxis)
VEK_ENTRY {
    vk::Call call("vekMirror");
    vk::Walk walk(call);
    if (!vk::checkImageOnly(call, srcImage, "srcImage")) return;
    if (walk.dest(dstImage, "dstImage") < 0) return;
    if (!vk::checkAlphaLast(call, srcImage, "srcImage") || !vk::checkAlphaLast(call, dstImage, "dstImage"))
        return;
    if (srcImage->depth != dstImage->depth) {
        VEK_REFUSE(call, "srcImage->depth != dstImage->depth");
        return;
    }
    if (srcImage->dataOrder != dstImage->dataOrder
        && (srcImage->nChannels > 1 || dstImage->nChannels > 1)) {
        VEK_REFUSE(call, "srcImage->dataOrder != dstImage->dataOrder");
        return;
    }
    if (vk::effectiveChannels(srcImage) != vk::effectiveChannels(dstImage)) {
        VEK_REFUSE(call, "the channels of srcImage and dstImage differ");
        return;
    }
    if (flipAxis < -1 || flipAxis > 1) {
        VEK_REFUSE(call, "flipAxis is not -1, 0 or 1");
        return;
    }
    if (!vk::checkMask(call, srcImage, "srcImage")) return;

    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    const int w = std::min(rs.w, rd.w), h = std::min(rs.h, rd.h);
    if (w <= 0 || h <= 0) return;
    const Flip f = {flipAxis != 1, flipAxis != 0, w, h};
    if (mirrorWholePixels(srcImage, dstImage, rs, rd, f)) return;
    const std::vector<int> channels = vk::walkedChannels(srcImage);
    const int n = (int)channels.size();
    /* An image whose one channel is its alpha channel has none to write. */
    if (n == 0) return;

    std::vector<uint8_t> sel;
    if (srcImage->maskROI) {
        if (!readSourceMask(walk.tiles(), srcImage, w, h, sel)) return;
        if (std::find(sel.begin(), sel.end(), 1) == sel.end()) return;
    }
    walk.limit(w, h);
    walk.masksOf(1u);

    if (srcImage->depth == VEK_DEPTH_1U) {
        std::vector<uint8_t> block;
        if (!readBlock(walk.tiles(), srcImage, rs, channels, 1, w, h, block)) return;
        walk.pixels([&](vk::Pix& p) {
            size_t at = (size_t)f.sy(p.y) * w + f.sx(p.x);
            if (sel.empty() || sel[at]) p.setBits(0, 0, block[at]);
        });
        return;
    }
    vk::byDepth(srcImage->depth, [&](auto zero) {
        using T = decltype(zero);
        std::vector<T> block;
        if (!readBlock(walk.tiles(), srcImage, rs, channels, n, w, h, block)) return;
        writeBlock(walk, f, block, sel);
    });
} VEK_EXIT

} // extern "C"
