/*
 * twist.cpp - integer colour twists: the records and their application.
 *
 * A twist is sixteen ints - a 3 x 4 matrix row by row in the first twelve -
 * and a scaling value, the number of bits each twisted sum is shifted right.
 * Callers may keep records of this layout themselves and rewrite them in
 * place, so the record holds nothing else and is read afresh at every call.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"
#include "core/memory.h"
#include "core/rowkernel.h"
#include "core/walk.h"

#include <cstring>
#include <type_traits>

namespace {

bool checkTwist(vk::Call& call, const int* data, int scalingValue)
{
    const char* bad = nullptr;
    if (!data) bad = "data == NULL";
    else if (scalingValue < 0 || scalingValue > 31) bad = "scalingValue is not 0..31";
    if (bad) VEK_RAISE(call, vk::kStsBadArg, bad);
    return !bad;
}

/* The twist works on three colour channels: an image has them alone, or
 * with the alpha channel as the fourth. */
bool colourLayout(vk::Call& call, const VekImage* img, const char* bad)
{
    if ((img->nChannels == 3 && img->alphaChannel == 0)
        || (img->nChannels == 4 && img->alphaChannel == 4))
        return true;
    return VEK_REFUSE(call, bad);
}

/* The two images of a twist: one origin, and the colour layout on each
 * side. */
bool samePlaceAndLayouts(vk::Call& call, const VekImage* src, const VekImage* dst)
{
    if (src->origin != dst->origin) return VEK_REFUSE(call, "dstImage->origin != srcImage->origin");
    return colourLayout(call, src, "srcImage is not 3 channels, or 4 with alpha channel 4")
        && colourLayout(call, dst, "dstImage is not 3 channels, or 4 with alpha channel 4");
}

/* Channel c of the destination pixel: the c-th row of the matrix applied to
 * the source's three colour values plus the row's constant, summed in 64
 * bits (a unit-gain 16u twist reaches about 1.4e14), shifted right by the
 * scaling value, and only then moved by the offset and saturated. */
template <class T>
inline T twistOne(const int* d, int shift, int64_t offset, int64_t s0, int64_t s1, int64_t s2)
{
    int64_t acc = (int64_t)d[0] * s0 + (int64_t)d[1] * s1 + (int64_t)d[2] * s2 + d[3];
    return vk::sat<T>((acc >> shift) + offset);
}

} // namespace

extern "C" {

VEK_API VekColorTwist* vekCreateColorTwist(const int* data, int scalingValue)
VEK_ENTRY {
    vk::Call call("vekCreateColorTwist");
    if (!checkTwist(call, data, scalingValue)) return nullptr;
    VekColorTwist* twist = (VekColorTwist*)vk::allocate(call, sizeof(VekColorTwist));
    if (!twist) return nullptr;
    std::memcpy(twist->data, data, sizeof(twist->data));
    twist->scalingValue = scalingValue;
    return twist;
} VEK_EXIT_RETURN(nullptr)

VEK_API void vekSetColorTwist(VekColorTwist* cTwist, const int* data, int scalingValue)
VEK_ENTRY {
    vk::Call call("vekSetColorTwist");
    if (!cTwist) {
        VEK_RAISE(call, vk::kStsBadArg, "cTwist == NULL");
        return;
    }
    if (!checkTwist(call, data, scalingValue)) return;
    std::memcpy(cTwist->data, data, sizeof(cTwist->data));
    cTwist->scalingValue = scalingValue;
} VEK_EXIT

/* NULL is no twist and nothing to do, as free(NULL). */
VEK_API void vekDeleteColorTwist(VekColorTwist* cTwist)
VEK_ENTRY {
    vk::release(cTwist);
} VEK_EXIT

/* Twists the three colour channels of every selected source pixel into the
 * destination: the common extent of the two ROIs, each from its own origin,
 * where the destination's mask selects.  Channels of interest play no part
 * and an alpha channel keeps its value.  The source may be the destination:
 * a pixel is read whole before it is written. */
VEK_API void vekApplyColorTwist(const VekImage* srcImage, VekImage* dstImage,
                                const VekColorTwist* cTwist, int offset)
VEK_ENTRY {
    vk::Call call("vekApplyColorTwist");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    if (!cTwist) {
        VEK_REFUSE(call, "cTwist == NULL");
        return;
    }
    if (!walk.sameDepth() || !walk.sameOrder()) return;
    if (srcImage->depth != VEK_DEPTH_8U && srcImage->depth != VEK_DEPTH_16U) {
        VEK_REFUSE(call, "srcImage->depth is not 8u or 16u");
        return;
    }
    if (!samePlaceAndLayouts(call, srcImage, dstImage)) return;
    const int shift = cTwist->scalingValue;
    if (shift < 0 || shift > 31) {
        VEK_REFUSE(call, "cTwist->scalingValue is not 0..31");
        return;
    }
    int d[12];
    std::memcpy(d, cTwist->data, sizeof d);
    const int64_t off = offset;
    walk.masksOf(1u << 1);
    vk::eachPixel(walk, srcImage->depth, [&](const vk::Span& s, int i, auto zero) {
        using T = decltype(zero);
        if constexpr (std::is_same<T, uint8_t>::value || std::is_same<T, uint16_t>::value) {
            vk::CPtr<T> a = (vk::CPtr<T>)s.p[0] + i * s.step[0];
            vk::Ptr<T> b = vk::at<T>(s, 1) + i * s.step[1];
            const int64_t ca = s.cstep[0], cb = s.cstep[1];
            int64_t v0 = a[0], v1 = a[ca], v2 = a[2 * ca];
            T r0 = twistOne<T>(d, shift, off, v0, v1, v2);
            T r1 = twistOne<T>(d + 4, shift, off, v0, v1, v2);
            T r2 = twistOne<T>(d + 8, shift, off, v0, v1, v2);
            b[0] = r0;
            b[cb] = r1;
            b[2 * cb] = r2;
        }
    });
} VEK_EXIT

/* The floating-point twist: twist[4c .. 4c + 3] make colour channel c, in
 * double, stored as float; the source may be the destination. */
VEK_API void vekColorTwistFP(const VekImage* srcImage, VekImage* dstImage, const float* twist)
VEK_ENTRY {
    vk::Call call("vekColorTwistFP");
    vk::Walk walk(call);
    if (walk.source(srcImage, "srcImage") < 0 || walk.dest(dstImage, "dstImage") < 0) return;
    if (!twist) {
        VEK_REFUSE(call, "twist == NULL");
        return;
    }
    if (srcImage->depth != VEK_DEPTH_32F || dstImage->depth != VEK_DEPTH_32F) {
        VEK_REFUSE(call, srcImage->depth != VEK_DEPTH_32F ? "srcImage->depth is not 32f"
                                                      : "dstImage->depth is not 32f");
        return;
    }
    if (!walk.sameOrder()) return;
    if (!samePlaceAndLayouts(call, srcImage, dstImage)) return;
    double t[12];
    for (int k = 0; k < 12; k++) t[k] = twist[k];
    walk.masksOf(1u << 1);
    walk.spans([&](const vk::Span& s) {
        vk::CPtr<float> a = (vk::CPtr<float>)s.p[0];
        vk::Ptr<float> d = vk::at<float>(s, 1);
        const int64_t as = s.step[0], ac = s.cstep[0], ds = s.step[1], dc = s.cstep[1];
        for (int i = 0; i < s.n; i++) {
            vk::CPtr<float> px = a + i * as;
            const double v0 = px[0], v1 = px[ac], v2 = px[2 * ac];
            const float r0 = (float)(t[0] * v0 + t[1] * v1 + t[2] * v2 + t[3]);
            const float r1 = (float)(t[4] * v0 + t[5] * v1 + t[6] * v2 + t[7]);
            const float r2 = (float)(t[8] * v0 + t[9] * v1 + t[10] * v2 + t[11]);
            vk::Ptr<float> q = d + i * ds;
            q[0] = r0;
            q[dc] = r1;
            q[2 * dc] = r2;
        }
    }, vk::kSpanPixels);
} VEK_EXIT

} // extern "C"
