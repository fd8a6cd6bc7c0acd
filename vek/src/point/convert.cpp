/*
 * convert.cpp - whole-image layout and depth conversion, and 1u to grey.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/pixel.h"
#include "core/rowkernel.h"
#include "core/rows.h"
#include "core/walk.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

/* Makes operand k of the walk cover its whole image, every channel, with no
 * mask: a whole-image conversion ignores ROIs, channels of interest and
 * masks. */
void wholeImage(vk::Walk& walk, int k)
{
    vk::Operand& o = walk.op(k);
    o.region = vk::Rect{0, 0, o.img->width, o.img->height};
    o.channels.clear();
    for (int c = 0; c < o.img->nChannels; c++) o.channels.push_back(c);
}

/* The column after x where the whole-image walk of src and dst starts its
 * next piece: the next border of either image's tiles, or the row's end. */
int pieceEnd(const VekImage* src, const VekImage* dst, int x)
{
    int64_t end = src->width;
    for (const VekImage* img : {src, dst})
        if (const VekTileInfo* t = img->tileInfo)
            end = std::min<int64_t>(end, ((int64_t)x / t->width + 1) * t->width);
    return (int)end;
}

/* The pairs of headers vekConvert accepts. */
bool convertible(vk::Call& call, const VekImage* src, const VekImage* dst)
{
    if (src->width != dst->width) return VEK_REFUSE(call, "srcImage->width != dstImage->width");
    if (src->height != dst->height) return VEK_REFUSE(call, "srcImage->height != dstImage->height");
    if (src->depth == VEK_DEPTH_1U && dst->depth != VEK_DEPTH_1U)
        return VEK_REFUSE(call, "a 1u srcImage converts only into a 1u dstImage");
    if (src->depth == VEK_DEPTH_32F || dst->depth == VEK_DEPTH_32F)
        return VEK_REFUSE(call, "vekConvert takes 1u and the integer depths, not 32f");
    if (dst->depth == VEK_DEPTH_1U) {
        bool coi = src->roi && src->roi->coi > 0;
        if (src->nChannels > 1 && !coi)
            return VEK_REFUSE(call, "srcImage has several channels and no channel of interest "
                                "for a 1u dstImage");
        return true;
    }
    if (src->nChannels != dst->nChannels)
        return VEK_REFUSE(call, "srcImage->nChannels != dstImage->nChannels");
    return true;
}

/* Whether two plain images place every element where the other places it:
 * one depth, layout and origin over the same data.  (Tiles of one store
 * are not: a tile the walk takes to write is not read through the
 * callback again, so a tile that cannot be read would refuse the call
 * only after others were written.) */
bool sameElements(const VekImage* src, const VekImage* dst)
{
    return !src->tileInfo && !dst->tileInfo && src->imageData == dst->imageData
        && src->widthStep == dst->widthStep && src->depth == dst->depth
        && src->nChannels == dst->nChannels && src->dataOrder == dst->dataOrder
        && src->origin == dst->origin;
}

void convert(const VekImage* srcImage, VekImage* dstImage)
{
    vk::Call call("vekConvert");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0
        || !convertible(call, srcImage, dstImage))
        return;
    /* Onto the same elements each element is what it would become (one
     * depth: no saturation; into 1u from the first channel, the one it is
     * written to): nothing to do. */
    if (sameElements(srcImage, dstImage)
        && (dstImage->depth != VEK_DEPTH_1U || !srcImage->roi || srcImage->roi->coi <= 1))
        return;
    /* In place: from a copy made before anything is written (a tile that
     * cannot be had then refuses the call with the image as it was), but
     * where each element of a plain image is converted onto itself (into
     * 1u, a channel of interest past the first): then nothing is read after
     * it is written. */
    if (vk::sharesPixels(srcImage, dstImage) && !sameElements(srcImage, dstImage)) {
        VekImage* copy = vk::cloneImage(call, srcImage);
        if (!copy) return;
        convert(copy, dstImage);
        vekDeallocate(copy, VEK_IMAGE_ALL);
        return;
    }
    wholeImage(walk, 0);
    wholeImage(walk, 1);
    walk.masksOf(0);

    /* Rows are mirrored when the origins differ. */
    bool flip = srcImage->origin != dstImage->origin;
    int last = srcImage->height - 1;
    int depth = dstImage->depth;
    int bitChannel = srcImage->roi && srcImage->roi->coi > 0 ? srcImage->roi->coi - 1 : 0;
    vk::RowReader rows(walk.tiles(), srcImage);

    /* Into 1u pixel by pixel, from the source's channel of interest: the
     * row of each piece of the walk (cut where either image's tiles end)
     * read as the walk reaches it, typed once, and kept while the walk
     * stays on it. */
    if (depth == VEK_DEPTH_1U) {
        std::vector<int64_t> row(srcImage->width);
        int rowY = -1, rowX = 0, rowN = 0;
        walk.pixels([&](vk::Pix& p) {
            const int y = flip ? last - p.y : p.y;
            if (y != rowY || p.x < rowX || p.x - rowX >= rowN) {
                const int n = pieceEnd(srcImage, dstImage, p.x) - p.x;
                if (rows.failed() || !rows.read(y, p.x, n, bitChannel, row.data())) return;
                rowY = y;
                rowX = p.x;
                rowN = n;
            }
            p.setBits(1, 0, row[p.x - rowX] > 0 ? 1 : 0);
        });
        return;
    }

    /* Integer depths: each element saturated to the destination's range.
     * With equal origins the two images' rows pair up as the walk visits
     * them; otherwise each destination row piece reads its mirrored source
     * row. */
    const int sd = srcImage->depth;
    if (!flip) {
        walk.spans([&](const vk::Span& s) {
            vk::byDepths<false>(sd, depth, [&](auto zs, auto zd) {
                using TS = decltype(zs);
                using TD = decltype(zd);
                vk::map1<TS, TD>(s, 0, 1, [](TS x) { return vk::sat<TD>((int64_t)x); });
            });
        });
        return;
    }
    /* One piece of a row at a time, its buffer had before the destination
     * is written. */
    std::vector<int64_t> row(
        (size_t)std::min({srcImage->width, dstImage->width, vk::kWindowSpanPixels}));
    int64_t* r = row.data();
    walk.spans([&](const vk::Span& s) {
        if (rows.failed() || !rows.read(last - s.y, s.x, s.n, walk.op(0).channels[s.q], r))
            return;
        vk::byDepth<false>(depth, [&](auto zero) {
            using TD = decltype(zero);
            vk::Ptr<TD> d = vk::at<TD>(s, 1);
            const int64_t step = s.step[1];
            for (int i = 0; i < s.n; i++) d[i * step] = vk::sat<TD>(r[i]);
        });
    }, vk::kSpanChannels, vk::kWindowSpanPixels);
}

} // namespace

extern "C" {

VEK_API void vekConvert(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    convert(srcImage, dstImage);
} VEK_EXIT

VEK_API void vekBitonalToGray(const VekImage* srcImage, VekImage* dstImage,
                              int zeroScale, int oneScale)
VEK_ENTRY {
    vk::Call call("vekBitonalToGray");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    if (srcImage->depth != VEK_DEPTH_1U) {
        VEK_REFUSE(call, "srcImage->depth is not 1u");
        return;
    }
    int depth = dstImage->depth;
    if (depth == VEK_DEPTH_32F) {
        VEK_REFUSE(call, "dstImage->depth is 32f");
        return;
    }
    /* Into 1u only a copy or an inversion keeps the picture. */
    if (depth == VEK_DEPTH_1U && !(zeroScale == 0 && oneScale == 1)
        && !(zeroScale == 1 && oneScale == 0)) {
        VEK_REFUSE(call, "a 1u dstImage takes zeroScale and oneScale 0 and 1");
        return;
    }
    if (srcImage->width != dstImage->width || srcImage->height != dstImage->height) {
        VEK_REFUSE(call, "srcImage and dstImage differ in size");
        return;
    }
    if (zeroScale < vk::depthMin(depth) || zeroScale > vk::depthMax(depth)) {
        VEK_REFUSE(call, "zeroScale is outside the range of dstImage->depth");
        return;
    }
    if (oneScale < vk::depthMin(depth) || oneScale > vk::depthMax(depth)) {
        VEK_REFUSE(call, "oneScale is outside the range of dstImage->depth");
        return;
    }
    const std::vector<int>& channels = walk.op(1).channels;
    walk.pixels([&](vk::Pix& p) {
        int64_t v = p.bits(0, 0) ? oneScale : zeroScale;
        for (int c : channels) p.setBits(1, c, v);
    });
} VEK_EXIT

} // extern "C"
