/*
 * point.cpp - point operations: the two-level threshold.
 *
 * The threshold works on every channel of a pixel, the alpha channel
 * included (it is a value like any other to a threshold), or on the
 * channel of interest alone.  So it does not take the walker's channel
 * pairing, which leaves the alpha channel out: it walks whole pixels and
 * runs its typed loop over its own channel list.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"

#include <emmintrin.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

bool integerDepth(int depth)
{
    return depth == VEK_DEPTH_8U || depth == VEK_DEPTH_8S || depth == VEK_DEPTH_16U
        || depth == VEK_DEPTH_16S || depth == VEK_DEPTH_32S;
}

/* The channels the threshold visits, 0-based: the channel of interest
 * alone, else every channel. */
std::vector<int> thresholdChannels(const VekImage* img)
{
    std::vector<int> channels;
    if (img->roi && img->roi->coi > 0) {
        channels.push_back(img->roi->coi - 1);
        return channels;
    }
    for (int c = 0; c < img->nChannels; c++) channels.push_back(c);
    return channels;
}

/* Channel sc of the source's pixels into channel dc of the destination's
 * for one span of whole pixels. */
template <class TS, class TD>
void thresholdChannel(const vk::Span& s, int sc, int dc, int32_t t)
{
    vk::Span c = s;
    c.p[0] += (int64_t)sc * s.cstep[0] * (int64_t)sizeof(TS);
    c.p[1] += (int64_t)dc * s.cstep[1] * (int64_t)sizeof(TD);
    const TD hi = std::numeric_limits<TD>::max(), lo = std::numeric_limits<TD>::min();
    vk::map1<TS, TD>(c, 0, 1, [t, hi, lo](TS a) { return (int32_t)a >= t ? hi : lo; });
}

/* d[i] := 255 where a[i] >= t, else 0, for i < n: sixteen bytes a step
 * (a value is at least t where it is the larger of itself and t). */
void thresholdU8Run(vk::CPtr<uint8_t> a, vk::Ptr<uint8_t> d, int n, int32_t t)
{
    const uint8_t* pa = (const uint8_t*)a;
    uint8_t* pd = (uint8_t*)d;
    int i = 0;
    if (t <= 0 || t > 255) {
        std::memset(pd, t <= 0 ? 255 : 0, (size_t)std::max(n, 0));
        return;
    }
    const __m128i vt = _mm_set1_epi8((char)(uint8_t)t);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128((const __m128i*)(pa + i));
        _mm_storeu_si128((__m128i*)(pd + i), _mm_cmpeq_epi8(_mm_max_epu8(v, vt), v));
    }
    for (; i < n; i++) pd[i] = pa[i] >= t ? 255 : 0;
}

} // namespace

extern "C" {

/* Every visited value of the destination becomes its depth's maximum where
 * the source value (unsigned depths widened without sign) is at least
 * threshold, and its minimum elsewhere.  The extent is the smaller row
 * length and row count of the two clipped ROIs, each from its own ROI
 * origin; both masks select; other values keep theirs.  A 1u destination
 * takes 1 and 0 from a source of one channel (or a channel of interest). */
VEK_API void vekThreshold(const VekImage* srcImage, VekImage* dstImage, int threshold)
VEK_ENTRY {
    vk::Call call("vekThreshold");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    if (!vk::checkAlphaLast(call, srcImage, "srcImage") || !vk::checkAlphaLast(call, dstImage, "dstImage")) return;
    if (!integerDepth(srcImage->depth)) {
        VEK_REFUSE(call, "srcImage->depth is not 8u, 8s, 16u, 16s or 32s");
        return;
    }
    if (!integerDepth(dstImage->depth) && dstImage->depth != VEK_DEPTH_1U) {
        VEK_REFUSE(call, "dstImage->depth is not 1u, 8u, 8s, 16u, 16s or 32s");
        return;
    }
    if (!walk.sameOrder()) return;
    if (srcImage->origin != dstImage->origin) {
        VEK_REFUSE(call, "srcImage->origin != dstImage->origin");
        return;
    }
    const std::vector<int> sc = thresholdChannels(srcImage);
    const std::vector<int> dc = thresholdChannels(dstImage);
    if (sc.size() != dc.size()) {
        VEK_REFUSE(call, "the channels of srcImage and dstImage differ");
        return;
    }
    const int32_t t = threshold;

    if (dstImage->depth == VEK_DEPTH_1U) {
        walk.pixels([&](vk::Pix& p) { p.setBits(1, 0, p.bits(0, sc[0]) >= t ? 1 : 0); });
        return;
    }

    /* Interleaved pixels of equal channel counts without a channel of
     * interest run as one stretch of elements. */
    const bool whole = srcImage->dataOrder == VEK_DATA_ORDER_PIXEL
                    && dstImage->dataOrder == VEK_DATA_ORDER_PIXEL
                    && (int)sc.size() == srcImage->nChannels
                    && srcImage->nChannels == dstImage->nChannels;
    const int n = (int)sc.size();
    walk.spans([&](const vk::Span& s) {
        vk::byDepth<false>(srcImage->depth, [&](auto zs) {
            vk::byDepth<false>(dstImage->depth, [&](auto zd) {
                using TS = decltype(zs);
                using TD = decltype(zd);
                if constexpr (std::is_same<TS, uint8_t>::value && std::is_same<TD, uint8_t>::value) {
                    if (whole || (n == 1 && s.step[0] == 1 && s.step[1] == 1)) {
                        thresholdU8Run(vk::at<uint8_t>(s, 0) + (whole ? 0 : sc[0] * s.cstep[0]),
                                       vk::at<uint8_t>(s, 1) + (whole ? 0 : dc[0] * s.cstep[1]),
                                       whole ? s.n * n : s.n, t);
                        return;
                    }
                }
                if (whole) {
                    vk::Span all = s;
                    all.n = s.n * n;
                    all.step[0] = all.step[1] = 1;
                    thresholdChannel<TS, TD>(all, 0, 0, t);
                    return;
                }
                for (int q = 0; q < n; q++) thresholdChannel<TS, TD>(s, sc[q], dc[q], t);
            });
        });
    }, vk::kSpanPixels);
} VEK_EXIT

} // extern "C"
