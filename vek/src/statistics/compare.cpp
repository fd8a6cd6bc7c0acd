/*
 * compare.cpp - relations between two images, or an image and a scalar,
 * written as bits of a one-channel 1u result.
 *
 * The result is always 1u, so the walk goes pixel by pixel (spans() do not
 * take 1u operands); the element type is picked once per call and the rule
 * reads each walked channel straight from the pixel's slot, so the loop has
 * no depth switch.  The masks of all operands select; result bits outside
 * the region or under a clear mask bit keep their values.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"
#include "core/rowkernel.h"

#include <cmath>
#include <cstdint>
#include <string>
#include <type_traits>

namespace {

/* The element type of 1u sources: a bit, read as 0 or 1. */
struct Bit {};

template <class T> inline auto elem(const vk::Slot& s, int c)
{
    if constexpr (std::is_same<T, Bit>::value)
        return (int32_t)((*s.p & s.bit) != 0);
    else
        return (T) * (vk::CPtr<T>)(s.p + c * s.cstep);
}

inline void putBit(const vk::Slot& d, bool on)
{
    if (on)
        *d.p = (char)(*d.p | d.bit);
    else
        *d.p = (char)(*d.p & ~d.bit);
}

enum Depths { kAnyDepth, kIntegerDepth, kFloatDepth };

/* Calls fn with a zero of the depth's element type, Bit for 1u, among the
 * depths of the set that depthTaken lets pass: no comparison is built for
 * a depth its function refuses. */
template <Depths kDepths, class Fn> void byType(int depth, Fn fn)
{
    if constexpr (kDepths == kFloatDepth) {
        if (depth == VEK_DEPTH_32F) fn(float());
    } else if (depth == VEK_DEPTH_1U) {
        fn(Bit());
    } else {
        vk::byDepth<kDepths == kAnyDepth>(depth, fn);
    }
}

bool depthTaken(vk::Call& call, const VekImage* src, const char* name, Depths depths)
{
    if (depths == kIntegerDepth && src->depth == VEK_DEPTH_32F)
        return VEK_REFUSE(call, std::string(name) + "->depth is 32f, not an integer depth");
    if (depths == kFloatDepth && src->depth != VEK_DEPTH_32F)
        return VEK_REFUSE(call, std::string(name) + "->depth is not 32f");
    return true;
}

bool resultTaken(vk::Call& call, const VekImage* dst)
{
    if (dst->nChannels != 1) return VEK_REFUSE(call, "dstImage->nChannels != 1");
    if (dst->depth != VEK_DEPTH_1U) return VEK_REFUSE(call, "dstImage->depth is not 1u");
    return true;
}

/* Operands 0 (A), 1 (B) and 2 (the result). */
bool twoImages(vk::Walk& walk, const VekImage* a, const VekImage* b, VekImage* dst,
               Depths depths)
{
    vk::Call& call = walk.call();
    if (walk.source(a, "srcImageA") < 0 || walk.source(b, "srcImageB") < 0
        || walk.dest(dst, "dstImage") < 0)
        return false;
    if (a->depth != b->depth) return VEK_REFUSE(call, "srcImageB->depth != srcImageA->depth");
    if (a->dataOrder != b->dataOrder && (a->nChannels > 1 || b->nChannels > 1))
        return VEK_REFUSE(call, "srcImageB->dataOrder != srcImageA->dataOrder");
    if (walk.op(0).channels.size() != walk.op(1).channels.size())
        return VEK_REFUSE(call, "the channels of srcImageB and srcImageA differ");
    if (a->origin != b->origin) return VEK_REFUSE(call, "srcImageB->origin != srcImageA->origin");
    return depthTaken(call, a, "srcImageA", depths) && resultTaken(call, dst);
}

/* Operands 0 (the source) and 1 (the result). */
bool oneImage(vk::Walk& walk, const VekImage* src, VekImage* dst, Depths depths)
{
    if (walk.source(src, "srcImage") < 0 || walk.dest(dst, "dstImage") < 0) return false;
    return depthTaken(walk.call(), src, "srcImage", depths) && resultTaken(walk.call(), dst);
}

/* Result bit := holds(a, b) in every walked channel of the pixel. */
template <Depths kDepths, class Holds> void compareImages(vk::Walk& walk, Holds holds)
{
    const std::vector<int>& ca = walk.op(0).channels;
    const std::vector<int>& cb = walk.op(1).channels;
    const size_t n = ca.size();
    byType<kDepths>(walk.op(0).img->depth, [&](auto zero) {
        using T = decltype(zero);
        walk.pixels([&](vk::Pix& p) {
            bool on = true;
            for (size_t q = 0; q < n && on; q++)
                on = holds(elem<T>(p.slot[0], ca[q]), elem<T>(p.slot[1], cb[q]));
            putBit(p.slot[2], on);
        });
    });
}

/* Result bit := holds(a) in every walked channel of the pixel. */
template <Depths kDepths, class Holds> void compareScalar(vk::Walk& walk, Holds holds)
{
    const std::vector<int>& ca = walk.op(0).channels;
    const size_t n = ca.size();
    byType<kDepths>(walk.op(0).img->depth, [&](auto zero) {
        using T = decltype(zero);
        walk.pixels([&](vk::Pix& p) {
            bool on = true;
            for (size_t q = 0; q < n && on; q++) on = holds(elem<T>(p.slot[0], ca[q]));
            putBit(p.slot[1], on);
        });
    });
}

int outcome(const vk::Call& call)
{
    if (!call.failed) return 0;
    int status = vekGetErrStatus();
    return status < 0 ? status : vk::kStsBadArg;
}

/* Integer elements and the integer scalar meet as 64-bit values, so the
 * scalar keeps its whole range on every depth. */
template <class Rel> int imageRelation(const char* name, const VekImage* a,
                                       const VekImage* b, VekImage* dst, Rel rel)
{
    vk::Call call(name);
    vk::Walk walk(call);
    if (twoImages(walk, a, b, dst, kAnyDepth)) compareImages<kAnyDepth>(walk, rel);
    return outcome(call);
}

template <class Rel> int intScalarRelation(const char* name, const VekImage* src, int value,
                                           VekImage* dst, Rel rel)
{
    vk::Call call(name);
    vk::Walk walk(call);
    if (oneImage(walk, src, dst, kIntegerDepth))
        compareScalar<kIntegerDepth>(walk,
                                     [value, rel](auto a) { return rel((int64_t)a, (int64_t)value); });
    return outcome(call);
}

template <class Rel> int floatScalarRelation(const char* name, const VekImage* src, float value,
                                             VekImage* dst, Rel rel)
{
    vk::Call call(name);
    vk::Walk walk(call);
    if (oneImage(walk, src, dst, kFloatDepth))
        compareScalar<kFloatDepth>(walk, [value, rel](auto a) { return rel((float)a, value); });
    return outcome(call);
}

/* Ordered comparisons: a NaN on either side holds no relation. */
const auto greater = [](auto a, auto b) { return a > b; };
const auto less = [](auto a, auto b) { return a < b; };
const auto equal = [](auto a, auto b) { return a == b; };

inline bool within(float a, float b, float eps)
{
    return std::fabs((double)a - (double)b) < (double)eps;
}

} // namespace

extern "C" {

VEK_API int vekGreater(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage)
VEK_ENTRY {
    return imageRelation("vekGreater", srcImageA, srcImageB, dstImage, greater);
} VEK_EXIT_STATUS

VEK_API int vekLess(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage)
VEK_ENTRY {
    return imageRelation("vekLess", srcImageA, srcImageB, dstImage, less);
} VEK_EXIT_STATUS

VEK_API int vekEqual(const VekImage* srcImageA, const VekImage* srcImageB, VekImage* dstImage)
VEK_ENTRY {
    return imageRelation("vekEqual", srcImageA, srcImageB, dstImage, equal);
} VEK_EXIT_STATUS

VEK_API int vekEqualFPEps(const VekImage* srcImageA, const VekImage* srcImageB,
                          VekImage* dstImage, float eps)
VEK_ENTRY {
    vk::Call call("vekEqualFPEps");
    vk::Walk walk(call);
    if (twoImages(walk, srcImageA, srcImageB, dstImage, kFloatDepth))
        compareImages<kFloatDepth>(walk,
                                   [eps](auto a, auto b) { return within((float)a, (float)b, eps); });
    return outcome(call);
} VEK_EXIT_STATUS

VEK_API int vekGreaterS(const VekImage* srcImage, int value, VekImage* dstImage)
VEK_ENTRY {
    return intScalarRelation("vekGreaterS", srcImage, value, dstImage, greater);
} VEK_EXIT_STATUS

VEK_API int vekLessS(const VekImage* srcImage, int value, VekImage* dstImage)
VEK_ENTRY {
    return intScalarRelation("vekLessS", srcImage, value, dstImage, less);
} VEK_EXIT_STATUS

VEK_API int vekEqualS(const VekImage* srcImage, int value, VekImage* dstImage)
VEK_ENTRY {
    return intScalarRelation("vekEqualS", srcImage, value, dstImage, equal);
} VEK_EXIT_STATUS

VEK_API int vekGreaterSFP(const VekImage* srcImage, float value, VekImage* dstImage)
VEK_ENTRY {
    return floatScalarRelation("vekGreaterSFP", srcImage, value, dstImage, greater);
} VEK_EXIT_STATUS

VEK_API int vekLessSFP(const VekImage* srcImage, float value, VekImage* dstImage)
VEK_ENTRY {
    return floatScalarRelation("vekLessSFP", srcImage, value, dstImage, less);
} VEK_EXIT_STATUS

VEK_API int vekEqualSFP(const VekImage* srcImage, float value, VekImage* dstImage)
VEK_ENTRY {
    return floatScalarRelation("vekEqualSFP", srcImage, value, dstImage, equal);
} VEK_EXIT_STATUS

VEK_API int vekEqualSFPEps(const VekImage* srcImage, float value, VekImage* dstImage, float eps)
VEK_ENTRY {
    vk::Call call("vekEqualSFPEps");
    vk::Walk walk(call);
    if (oneImage(walk, srcImage, dstImage, kFloatDepth))
        compareScalar<kFloatDepth>(walk,
                                   [value, eps](auto a) { return within((float)a, value, eps); });
    return outcome(call);
} VEK_EXIT_STATUS

} // extern "C"
