/*
 * geometry.cpp - geometric transforms that move pixels without changing
 * them: the mirror.
 *
 * The mirror reads the whole block it needs from its source (and the
 * source's mask) before it writes anything, so the source may be the
 * destination, tiled or not, and no tile is wanted for writing while the
 * same tile is open for reading.  The destination is then walked in spans;
 * its own mask selects through the walk.
 */
#include "vek.h"
#include "walk.h"
#include "rowkernel.h"
#include "rows.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

bool refuse(vk::Call& call, const std::string& context)
{
    VEK_RAISE(call, vk::kStsBadArg, context.c_str());
    return false;
}

bool alphaLast(vk::Call& call, const VekImage* img, const char* name)
{
    if (img->alphaChannel == 0 || img->alphaChannel == img->nChannels) return true;
    return refuse(call, std::string(name) + "->alphaChannel is not the last channel");
}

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
 * after plane, row after row. */
template <class T>
bool readBlock(vk::Tiles& tiles, const VekImage* src, const vk::Rect& r,
               const std::vector<int>& channels, int n, int w, int h, std::vector<T>& block)
{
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
{
    vk::Call call("vekMirror");
    vk::Walk walk(call);
    if (!vk::checkImageOnly(call, srcImage, "srcImage")) return;
    if (walk.dest(dstImage, "dstImage") < 0) return;
    if (!alphaLast(call, srcImage, "srcImage") || !alphaLast(call, dstImage, "dstImage"))
        return;
    if (srcImage->depth != dstImage->depth) {
        refuse(call, "srcImage->depth != dstImage->depth");
        return;
    }
    if (srcImage->dataOrder != dstImage->dataOrder
        && (srcImage->nChannels > 1 || dstImage->nChannels > 1)) {
        refuse(call, "srcImage->dataOrder != dstImage->dataOrder");
        return;
    }
    if (vk::effectiveChannels(srcImage) != vk::effectiveChannels(dstImage)) {
        refuse(call, "the channels of srcImage and dstImage differ");
        return;
    }
    if (flipAxis < -1 || flipAxis > 1) {
        refuse(call, "flipAxis is not -1, 0 or 1");
        return;
    }
    if (!vk::checkMask(call, srcImage, "srcImage")) return;

    const vk::Rect rs = vk::regionOf(srcImage), rd = vk::regionOf(dstImage);
    const int w = std::min(rs.w, rd.w), h = std::min(rs.h, rd.h);
    if (w <= 0 || h <= 0) return;
    const Flip f = {flipAxis != 1, flipAxis != 0, w, h};
    const std::vector<int> channels = vk::walkedChannels(srcImage);
    const int n = (int)channels.size();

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
}

} // extern "C"
