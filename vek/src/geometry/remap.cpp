/*
 * remap.cpp - the remap: each destination pixel takes the source value at
 * the absolute source coordinates that two one-channel 32f maps hold for
 * it.
 *
 * The destination and the two maps are operands of one walk, so
 * destination pixel (dstX + j, dstY + i) meets map element (mapX + j,
 * mapY + i) and the run is the clipped destination ROI cut to the maps'
 * ROIs.  A tiled source, or one whose pixels the destination shares, is
 * first copied: the part the sampling can reach (its ROI clipped to the
 * image, widened by the interpolation blocks and kept in the image),
 * channel by channel, before anything is written, so tiled sources cost
 * one pass over their tiles and the source may be the destination.  Any
 * other source is read in place.  Sampling is interp.h's, a run row at a
 * time (samplerun.h).
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"
#include "core/rows.h"
#include "geometry/interp.h"
#include "geometry/samplerun.h"
#include "core/image.h"

#include <algorithm>
#include <type_traits>
#include <string>
#include <vector>

namespace {

bool mapOk(vk::Call& call, const VekImage* map, const char* name)
{
    if (map->depth != VEK_DEPTH_32F)
        return VEK_REFUSE(call, std::string(name) + "->depth is not VEK_DEPTH_32F");
    if (map->nChannels != 1) return VEK_REFUSE(call, std::string(name) + "->nChannels != 1");
    if (map->alphaChannel != 0) return VEK_REFUSE(call, std::string(name) + "->alphaChannel != 0");
    return true;
}

bool depthOk(int depth)
{
    return depth == VEK_DEPTH_1U || depth == VEK_DEPTH_8U || depth == VEK_DEPTH_16U
        || depth == VEK_DEPTH_32F;
}

} // namespace

extern "C" {

/* dstImage's ROI (cut to the maps' ROIs) from srcImage at the coordinates
 * that xMap and yMap hold at the same run positions.  A point inside the
 * source ROI (ends included, on its real coordinates) is sampled by
 * interpolate (VEK_INTER_NN, VEK_INTER_LINEAR or VEK_INTER_CUBIC, see
 * interp.h); every other destination value keeps what it held, and so do
 * the pixels the destination's mask does not select.  Channels: the
 * source's channel of interest onto the destination's, else every channel
 * but the alpha channel, in order. */
VEK_API void vekRemap(const VekImage* srcImage, const VekImage* xMap, const VekImage* yMap,
                      VekImage* dstImage, int interpolate)
VEK_ENTRY {
    vk::Call call("vekRemap");
    vk::Walk walk(call);
    if (!vk::checkImageOnly(call, srcImage, "srcImage")) return;
    const int kd = walk.dest(dstImage, "dstImage");
    if (kd < 0) return;
    const int kx = walk.source(xMap, "xMap");
    if (kx < 0) return;
    const int ky = walk.source(yMap, "yMap");
    if (ky < 0) return;
    if (!vk::checkAlphaLast(call, srcImage, "srcImage") || !vk::checkAlphaLast(call, dstImage, "dstImage"))
        return;
    if (srcImage->depth != dstImage->depth) {
        VEK_REFUSE(call, "srcImage->depth != dstImage->depth");
        return;
    }
    if (!depthOk(srcImage->depth)) {
        VEK_REFUSE(call, "srcImage->depth is not 1u, 8u, 16u or 32f");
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
    if (!mapOk(call, xMap, "xMap") || !mapOk(call, yMap, "yMap")) return;
    if (interpolate < VEK_INTER_NN || interpolate > VEK_INTER_CUBIC) {
        VEK_REFUSE(call, "interpolate is not VEK_INTER_NN, VEK_INTER_LINEAR or VEK_INTER_CUBIC");
        return;
    }

    /* The maps give coordinates, not channels to pair with the
     * destination's; only the destination's mask selects. */
    walk.op(kx).paired = false;
    walk.op(ky).paired = false;
    walk.masksOf(1u << kd);

    const vk::Rect rs = vk::regionOf(srcImage);
    if (rs.w <= 0 || rs.h <= 0) return;
    const double xMin = rs.x, xMax = rs.x + rs.w - 1;
    const double yMin = rs.y, yMax = rs.y + rs.h - 1;
    const int sw = srcImage->width, sh = srcImage->height;
    const int mode = vk::samplingMode(interpolate, srcImage->depth, sw, sh);
    const std::vector<int> sch = vk::walkedChannels(srcImage);
    const std::vector<int> dch = vk::walkedChannels(dstImage);
    const int nq = (int)sch.size();
    /* An image whose one channel is its alpha channel has none to write. */
    if (nq == 0 || dch.empty()) return;

    auto inside = [&](double x, double y) {
        return x >= xMin && x <= xMax && y >= yMin && y <= yMax;
    };

    if (srcImage->depth == VEK_DEPTH_1U) {
        vk::SampleBlock b;
        if (!vk::readSampleBlock<uint8_t>(walk.tiles(), srcImage, sch, b)) return;
        const vk::SampleGrid g = b.grid(0, 1);
        walk.pixels([&](vk::Pix& px) {
            const double x = px.in(kx, 0), y = px.in(ky, 0);
            if (!inside(x, y)) return;
            int ix, iy;
            vk::nearestCell(x, y, sw, sh, &ix, &iy);
            px.setBits(kd, dch[0], (int64_t)g.base[g.off[0] + iy * g.row + ix * g.col]);
        });
        return;
    }

    /* The source is read in place unless it is tiled, or the destination
     * is (its tiles may write back anywhere) or shares its pixels: then
     * the reachable part is copied first. */
    const bool copy = dstImage->tileInfo || vk::sharesPixels(srcImage, dstImage);
    const vk::SampleBounds bounds = {xMin, xMax, yMin, yMax};
    vk::byDepth(srcImage->depth, [&](auto zero) {
        using T = decltype(zero);
        /* 8u, 16u and 32f: depthOk has refused the others. */
        if constexpr (std::is_same<T, uint8_t>::value || std::is_same<T, uint16_t>::value
                      || std::is_same<T, float>::value) {
        vk::SampleSource source;
        if (!vk::sampleSource<T>(walk.tiles(), srcImage, sch, copy, source)) return;
        vk::sampleRunFor<T, float>(mode, nq, source.packed, [&](auto sampleRun) {
            walk.spans([&](const vk::Span& s) {
                const vk::SamplePoints<float> pts = {s.p[kx], s.p[ky], s.step[kx] * 4,
                                                     s.step[ky] * 4};
                vk::SampleDest<T> dest = {vk::at<T>(s, kd), s.step[kd], {0, 0, 0, 0}};
                for (int q = 0; q < nq; q++) dest.dq[q] = dch[q] * s.cstep[kd];
                sampleRun(source.grid, source.packed, bounds, pts, s.n, dest);
            }, vk::kSpanPixels);
        });
        }
    });
} VEK_EXIT

} // extern "C"
