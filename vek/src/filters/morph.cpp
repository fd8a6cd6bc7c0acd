/*
 * morph.cpp - erosion, dilation, opening and closing with a 3 x 3 square.
 *
 * One pass is the rank engine's 3 x 3 minimum (erosion) or maximum
 * (dilation) with the anchor in the middle: the value around source pixel
 * (sx + i, sy + j) lands on destination pixel (dx + i, dy + j), over the
 * smaller of the two clipped ROI extents.  Pixels outside the source ROI are
 * read from the image, beyond the image from the source's border modes.
 * The channel of interest is processed alone, else every channel, the alpha
 * channel too.
 *
 * Several passes (iterations, or an opening's erosions then dilations) go
 * through intermediates: two plain copies of what a pass reads of the
 * source (vk::cloneReach: the processed region and one pixel around it,
 * the whole axis where that passes the image, so the border modes fold as
 * over the source), with the source's mask and the processed region as
 * ROI, each pass reading one and writing the other, so a later pass reads
 * the previous result inside the region and the source's own pixels around
 * it, just as a caller composing the single calls through a copy of the
 * source would.  No pass writes outside the region, so however many passes
 * run, none reads further than that one pixel.  A phase ends early at a
 * pass that changes nothing.
 *
 * A single pass with the source as destination (the same pixels, or tiles of
 * one store) reads such a copy of the source as well: the pass writes rows
 * it still has to read, so without the copy the result would depend on the
 * order of the rows.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"
#include "core/image.h"
#include "filters/rank.h"
#include "core/walk.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

/* Checks src and dst for a morphology call; false after a refusal. */
bool check(vk::Call& call, vk::Walk& walk, const VekImage* src, VekImage* dst)
{
    if (walk.source(src, "srcImage") < 0 || walk.dest(dst, "dstImage") < 0) return false;
    if (!walk.sameDepth() || !walk.sameOrder() || !walk.sameChannels()) return false;
    if (src->depth != VEK_DEPTH_1U && src->depth != VEK_DEPTH_8U && src->depth != VEK_DEPTH_16U) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->depth is not 1u, 8u or 16u");
        return false;
    }
    if (src->origin != dst->origin) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->origin != dstImage->origin");
        return false;
    }
    return true;
}

/* Without a channel of interest morphology works on every channel, the
 * alpha channel included (the rank filters it is built on skip alpha). */
void everyChannel(vk::Operand& o)
{
    if (o.img->roi && o.img->roi->coi > 0) return;
    o.channels.resize((size_t)o.img->nChannels);
    for (int c = 0; c < o.img->nChannels; c++) o.channels[(size_t)c] = c;
}

/* One 3 x 3 pass of src into dst; false after a refusal. */
bool pass(vk::Call& call, const VekImage* src, VekImage* dst, bool maximum)
{
    vk::Walk walk(call);
    if (!check(call, walk, src, dst)) return false;
    everyChannel(walk.op(0));
    everyChannel(walk.op(1));
    vk::extremeFilter(call, walk, src, dst, maximum, 3, 3, 1, 1);
    return !call.failed;
}

/* Whether two intermediates (plain copies of one rectangle of an image)
 * hold the same rows y0 .. y0 + n - 1, in every plane. */
bool sameRegionRows(const VekImage* a, const VekImage* b, int y0, int n)
{
    const int planes =
        a->dataOrder == VEK_DATA_ORDER_PLANE && a->depth != VEK_DEPTH_1U ? a->nChannels : 1;
    for (int p = 0; p < planes; p++) {
        const int64_t at = ((int64_t)p * a->height + y0) * a->widthStep;
        if (std::memcmp(a->imageData + at, b->imageData + at, (size_t)n * a->widthStep) != 0)
            return false;
    }
    return true;
}

/* The passes (true: dilation) of src into dst in order. */
void morph(const char* name, const VekImage* src, VekImage* dst, int nIterations,
           bool firstMax, bool twoPhases)
{
    vk::Call call(name);
    {
        vk::Walk walk(call);
        if (!check(call, walk, src, dst)) return;
    }
    if (nIterations < 1) {
        VEK_RAISE(call, vk::kStsBadArg, "nIterations < 1");
        return;
    }
    const vk::Rect rs = vk::regionOf(src), rd = vk::regionOf(dst);
    const int w = std::min(rs.w, rd.w), h = std::min(rs.h, rd.h);
    if (w <= 0 || h <= 0) return;

    /* A pass moves a value at most one pixel, and only into pixels it
     * writes: without a source mask, after as many passes of one kind as
     * the region's longer side every value a region pixel can reach (the
     * region's, and what the border around it reads) has reached it.  A
     * source mask lets a value travel through its selected pixels alone,
     * by a path of up to every pixel of the region.  Either way a pass
     * that changes nothing ends its phase: every later pass of that kind
     * would change nothing either. */
    const VekImage* mask = src->maskROI;
    const bool narrowed = mask && mask->depth == VEK_DEPTH_1U;
    const int64_t reach = narrowed ? (int64_t)w * h : std::max(w, h);
    const int64_t phase = std::min<int64_t>(nIterations, reach);
    const int phases = twoPhases ? 2 : 1;

    /* The intermediates: two copies of what a pass reads of the source,
     * the processed region their ROI, each pass reading one and writing the
     * other.  A pass writes the same pixels every time (the region's, where
     * the mask selects), so the rest of each copy stays the source's. */
    VekImage* buf[2] = {nullptr, nullptr};
    VekROI rois[2];
    int made = 0;
    auto intermediate = [&](const VekImage* from) -> VekImage* {
        VekImage* next = vk::cloneWindowReach(call, from, dst, 3, 3, 1, 1, &rois[made]);
        made += next != nullptr;
        return next;
    };
    const VekImage* cur = src;
    int out = 0;
    bool lastDilates = firstMax;
    for (int p = 0; p < phases && !call.failed; p++) {
        const bool dilates = p == 0 ? firstMax : !firstMax;
        lastDilates = dilates;
        /* The last pass of all goes into the destination. */
        const int64_t passes = p == phases - 1 ? phase - 1 : phase;
        for (int64_t k = 0; k < passes; k++) {
            if (!buf[out] && !(buf[out] = intermediate(cur))) break;
            if (!pass(call, cur, buf[out], dilates)) break;
            const bool same =
                cur != src && sameRegionRows(cur, buf[out], cur->roi->yOffset, h);
            cur = buf[out];
            out ^= 1;
            if (same) break;
        }
    }
    if (!call.failed && cur == src && vk::sharesPixels(src, dst)) {
        buf[0] = intermediate(src);
        cur = buf[0];
    }
    if (!call.failed) pass(call, cur, dst, lastDilates);
    for (VekImage* b : buf) vk::releaseReach(b);
}

} // namespace

extern "C" {

VEK_API void vekErode(const VekImage* srcImage, VekImage* dstImage, int nIterations)
VEK_ENTRY {
    morph("vekErode", srcImage, dstImage, nIterations, false, false);
} VEK_EXIT

VEK_API void vekDilate(const VekImage* srcImage, VekImage* dstImage, int nIterations)
VEK_ENTRY {
    morph("vekDilate", srcImage, dstImage, nIterations, true, false);
} VEK_EXIT

VEK_API void vekOpen(const VekImage* srcImage, VekImage* dstImage, int nIterations)
VEK_ENTRY {
    morph("vekOpen", srcImage, dstImage, nIterations, false, true);
} VEK_EXIT

VEK_API void vekClose(const VekImage* srcImage, VekImage* dstImage, int nIterations)
VEK_ENTRY {
    morph("vekClose", srcImage, dstImage, nIterations, true, true);
} VEK_EXIT

} // extern "C"
