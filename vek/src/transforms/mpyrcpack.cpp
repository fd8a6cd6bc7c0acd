/*
 * mpyrcpack.cpp - products of two spectra in the packed real-complex layout
 * of the real 2-D transform.
 *
 * The layout, per channel, over a region of W columns and H rows: element 0
 * of a row and, for an even W, element W - 1 are real numbers; the elements
 * between them form (re, im) pairs (1, 2), (3, 4), ...  Row 0 and, for an
 * even H, row H - 1 are rows of that kind.  The rows between come in pairs
 * (1, 2), (3, 4), ...: there column 0 (and column W - 1 for an even W) holds
 * one complex number with its real part in the first row of the pair and its
 * imaginary part in the second, while the other columns of both rows hold
 * (re, im) pairs as above.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

/* One operand of the product: where its walked channels lie and how far the
 * next column and the next row are. */
struct Packed {
    const vk::Slot* slot;
    const int* channels;
    int64_t colStep, rowStep;

    double get(int q, int64_t dx, int64_t dy) const
    {
        return vk::loadValue(at(q, dx, dy), 0, slot->depth);
    }
    char* at(int q, int64_t dx, int64_t dy) const
    {
        return slot->p + channels[q] * slot->cstep + dx * colStep + dy * rowStep;
    }
};

Packed packed(const vk::Operand& o, const vk::Slot& s)
{
    const VekImage* img = o.img;
    int e = vk::depthBytes(img->depth);
    int64_t col = img->dataOrder == VEK_DATA_ORDER_PIXEL ? (int64_t)e * img->nChannels : e;
    return Packed{&s, o.channels.data(), col, img->widthStep};
}

/* The destination element takes v rounded as the depth stores products:
 * saturated and truncated toward zero, or as a float for 32f. */
void put(const Packed& d, int q, int64_t dx, int64_t dy, double v)
{
    vk::storeValue(d.at(q, dx, dy), 0, d.slot->depth, v);
}

/* (x + iy)(u + iv) of the elements at offsets (0, 0) and (dx, dy).  Every
 * input is read before the destination is written, so the product may be
 * formed in place. */
void complexProduct(const Packed& a, const Packed& b, const Packed& d, int q,
                    int64_t dx, int64_t dy)
{
    double x = a.get(q, 0, 0), y = a.get(q, dx, dy);
    double u = b.get(q, 0, 0), v = b.get(q, dx, dy);
    double re = x * u - y * v;
    double im = y * u + x * v;
    put(d, q, 0, 0, re);
    put(d, q, dx, dy, im);
}

} // namespace

extern "C" {

/* dst = A * B element by element in the packed layout, over the ROIs (the
 * channel of interest, or every channel but the alpha channel).  Depths 8s,
 * 16s, 32s and 32f; products saturate to the depth and are truncated toward
 * zero.  The layout ties neighbouring elements together, so masks and tiles
 * are refused. */
VEK_API void vekMpyRCPack2D(const VekImage* srcImageA, const VekImage* srcImageB,
                            VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekMpyRCPack2D");
    vk::Walk walk(call);
    if (walk.source(srcImageA, "srcImageA") < 0 || walk.source(srcImageB, "srcImageB") < 0
        || walk.dest(dstImage, "dstImage") < 0 || !walk.sameDepth() || !walk.sameOrder()
        || !walk.sameChannels())
        return;
    int depth = dstImage->depth;
    if (depth != VEK_DEPTH_8S && depth != VEK_DEPTH_16S && depth != VEK_DEPTH_32S
        && depth != VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "the depth is not 8s, 16s, 32s or 32f");
        return;
    }
    int W = INT32_MAX, H = INT32_MAX;
    for (int k = 0; k < walk.count(); k++) {
        const vk::Operand& o = walk.op(k);
        if (o.img->tileInfo) {
            VEK_RAISE(call, vk::kStsBadArg, (std::string(o.name) + " is tiled").c_str());
            return;
        }
        if (o.img->maskROI) {
            VEK_RAISE(call, vk::kStsBadArg, (std::string(o.name) + " has a mask").c_str());
            return;
        }
        W = std::min(W, o.region.w);
        H = std::min(H, o.region.h);
    }
    int nq = (int)walk.op(2).channels.size();

    walk.pixels([&](vk::Pix& p) {
        int x = p.x, y = p.y;
        bool realRow = y == 0 || (H % 2 == 0 && y == H - 1);
        bool edgeColumn = x == 0 || (W % 2 == 0 && x == W - 1);
        /* Each number is formed once, at its first element. */
        int64_t dx, dy;
        if (edgeColumn && realRow) dx = 0, dy = 0;
        else if (edgeColumn && y % 2 == 1) dx = 0, dy = 1;
        else if (!edgeColumn && x % 2 == 1) dx = 1, dy = 0;
        else return;
        Packed a = packed(walk.op(0), p.slot[0]);
        Packed b = packed(walk.op(1), p.slot[1]);
        Packed d = packed(walk.op(2), p.slot[2]);
        for (int q = 0; q < nq; q++) {
            if (dx == 0 && dy == 0) put(d, q, 0, 0, a.get(q, 0, 0) * b.get(q, 0, 0));
            else complexProduct(a, b, d, q, dx, dy);
        }
    });
} VEK_EXIT

} // extern "C"
