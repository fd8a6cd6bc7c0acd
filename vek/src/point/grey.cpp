/*
 * grey.cpp - colour to grey and grey to colour.
 *
 * The colour side has three colour channels, or four with the alpha
 * channel last; its red channel is channel 0 when its channelSeq begins
 * with 'R', else channel 2 (green is channel 1), as in the colour models.
 * The grey side has one channel.  Whole pixels are converted over the
 * common extent of the two ROIs, where the destination's mask selects;
 * channels of interest play no part and an alpha channel is neither read
 * nor written.  The rules and depths are those of vek.h.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"

#include <type_traits>

namespace {

bool greyColourLayout(const VekImage* img)
{
    return (img->nChannels == 3 && img->alphaChannel == 0)
        || (img->nChannels == 4 && img->alphaChannel == 4);
}

bool greyLayout(const VekImage* img)
{
    return img->nChannels == 1 && img->alphaChannel == 0;
}

int greyRedChannel(const VekImage* colour)
{
    return colour->channelSeq[0] == 'R' ? 0 : 2;
}

/* The weighted sum of vek.h, exact in 64 bits and truncated toward zero,
 * so that a grey pixel keeps its value. */
inline int64_t greyOf(int64_t r, int64_t g, int64_t b)
{
    return (299 * r + 587 * g + 114 * b) / 1000;
}

/* The 1u threshold of a source depth: half its range up. */
double greyHalf(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U:  return 128;
    case VEK_DEPTH_16U: return 32768;
    default:            return 0;   /* 32s: from 0 up */
    }
}

template <class T> constexpr bool kGreyInt =
    std::is_same<T, uint8_t>::value || std::is_same<T, uint16_t>::value
    || std::is_same<T, int32_t>::value;

} // namespace

extern "C" {

VEK_API void vekColorToGray(const VekImage* srcImage, VekImage* dstImage)
VEK_ENTRY {
    vk::Call call("vekColorToGray");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    if (!greyColourLayout(srcImage)) {
        VEK_REFUSE(call, "srcImage is not 3 channels, or 4 with alpha channel 4");
        return;
    }
    if (!greyLayout(dstImage)) {
        VEK_REFUSE(call, "dstImage is not one channel without an alpha channel");
        return;
    }
    if (srcImage->origin != dstImage->origin) {
        VEK_REFUSE(call, "dstImage->origin != srcImage->origin");
        return;
    }
    const int sd = srcImage->depth, dd = dstImage->depth;
    if (sd != VEK_DEPTH_8U && sd != VEK_DEPTH_16U && sd != VEK_DEPTH_32S) {
        VEK_REFUSE(call, "srcImage->depth is not 8u, 16u or 32s");
        return;
    }
    if (dd != VEK_DEPTH_1U && dd != VEK_DEPTH_8U && dd != VEK_DEPTH_16U && dd != sd) {
        VEK_REFUSE(call, "dstImage->depth is not 1u, 8u, 16u or srcImage->depth");
        return;
    }
    const int r = greyRedChannel(srcImage), b = 2 - r;
    walk.masksOf(1u << 1);
    if (dd == VEK_DEPTH_1U) {
        const double half = greyHalf(sd);
        walk.pixels([&](vk::Pix& p) {
            double y = (double)greyOf((int64_t)p.in(0, r), (int64_t)p.in(0, 1),
                                      (int64_t)p.in(0, b));
            p.setBits(1, 0, y >= half ? 1 : 0);
        });
        return;
    }
    walk.spans([&](const vk::Span& s) {
        vk::byDepths<false>(sd, dd, [&](auto zs, auto zd) {
            using TS = decltype(zs);
            using TD = decltype(zd);
            if constexpr (kGreyInt<TS> && kGreyInt<TD>) {
                vk::CPtr<TS> a = (vk::CPtr<TS>)s.p[0];
                vk::Ptr<TD> d = vk::at<TD>(s, 1);
                const int64_t as = s.step[0], ac = s.cstep[0], ds = s.step[1];
                const int64_t ar = r * ac, ab = b * ac;
                for (int i = 0; i < s.n; i++) {
                    vk::CPtr<TS> px = a + i * as;
                    d[i * ds] = vk::sat<TD>(greyOf(px[ar], px[ac], px[ab]));
                }
            }
        });
    }, vk::kSpanPixels);
} VEK_EXIT

VEK_API void vekGrayToColor(const VekImage* srcImage, VekImage* dstImage, float fractR,
                            float fractG, float fractB)
VEK_ENTRY {
    vk::Call call("vekGrayToColor");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    if (!greyLayout(srcImage)) {
        VEK_REFUSE(call, "srcImage is not one channel without an alpha channel");
        return;
    }
    if (!greyColourLayout(dstImage)) {
        VEK_REFUSE(call, "dstImage is not 3 channels, or 4 with alpha channel 4");
        return;
    }
    if (srcImage->origin != dstImage->origin) {
        VEK_REFUSE(call, "dstImage->origin != srcImage->origin");
        return;
    }
    const int sd = srcImage->depth, dd = dstImage->depth;
    if (sd != VEK_DEPTH_1U && sd != VEK_DEPTH_8U && sd != VEK_DEPTH_16U
        && sd != VEK_DEPTH_32S) {
        VEK_REFUSE(call, "srcImage->depth is not 1u, 8u, 16u or 32s");
        return;
    }
    if (dd != (sd == VEK_DEPTH_1U ? VEK_DEPTH_8U : sd)) {
        VEK_REFUSE(call, sd == VEK_DEPTH_1U ? "dstImage->depth is not 8u for a 1u srcImage"
                                            : "dstImage->depth != srcImage->depth");
        return;
    }
    const int r = greyRedChannel(dstImage), b = 2 - r;
    double fract[3];
    fract[r] = fractR;
    fract[1] = fractG;
    fract[b] = fractB;
    walk.masksOf(1u << 1);
    if (sd == VEK_DEPTH_1U) {
        walk.pixels([&](vk::Pix& p) {
            double grey = p.bits(0, 0) ? 255 : 0;
            for (int c = 0; c < 3; c++) p.set(1, c, grey * fract[c]);
        });
        return;
    }
    vk::eachPixel(walk, sd, [&](const vk::Span& s, int i, auto zero) {
        using T = decltype(zero);
        if constexpr (kGreyInt<T>) {
            double grey = vk::pixGet<T>(s, 0, i, 0);
            vk::pixPut<T>(s, 1, i, 0, grey * fract[0]);
            vk::pixPut<T>(s, 1, i, 1, grey * fract[1]);
            vk::pixPut<T>(s, 1, i, 2, grey * fract[2]);
        }
    });
} VEK_EXIT

} // extern "C"
