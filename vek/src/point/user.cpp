/*
 * user.cpp - applying a function of the caller's to an image.
 *
 * The caller's function runs inside the walk, so it sees every selected
 * element (or pixel) of the ROIs in order.  It may report an error through
 * vekError; the call then stops at that element and fails with the status
 * the function raised, the elements before it already written.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/walk.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

/* Watches the library's status across the caller's function: the status is
 * cleared for the walk, so that any error the function raises shows, and
 * put back when the call ends without one. */
class Watch {
public:
    explicit Watch(vk::Call& call) : call_(call), saved_(vekGetErrStatus())
    {
        vekSetErrStatus(0);
    }

    /* True while the caller's function has raised nothing. */
    bool ok()
    {
        if (!failed_ && vekGetErrStatus() != 0) failed_ = true;
        return !failed_;
    }
    bool failed() const { return failed_; }

    /* Says which library call the function's error stopped (a backtrace
     * entry, which keeps the status), or restores the caller's status.  An
     * error of the walk itself has been raised already and stays. */
    void finish()
    {
        if (call_.failed) return;
        ok();
        if (failed_) {
            VEK_RAISE(call_, vk::kStsBackTrace, "the user function failed");
            return;
        }
        vekSetErrStatus(saved_);
    }

private:
    vk::Call& call_;
    int saved_;
    bool failed_ = false;
};

bool checkFunction(vk::Call& call, const void* fn)
{
    if (fn) return true;
    VEK_RAISE(call, vk::kStsBadArg, "the user function == NULL");
    return false;
}

/* The operands of a value-by-value process: depths, orders and channel
 * counts agree, as in the arithmetic. */
bool startValues(vk::Walk& walk, const VekImage* src, VekImage* dst)
{
    return walk.source(src, "srcImage") >= 0 && walk.dest(dst, "dstImage") >= 0
        && walk.sameDepth() && walk.sameOrder() && walk.sameChannels();
}

/* One pixel as the caller's function sees it: the elements of every
 * channel, alpha included, side by side in the depth's width (1u: one byte
 * holding the bit). */
void gather(const vk::Pix& p, int k, const VekImage* img, unsigned char* buf)
{
    if (img->depth == VEK_DEPTH_1U) {
        buf[0] = (unsigned char)p.bits(k, 0);
        return;
    }
    int e = vk::depthBytes(img->depth);
    const vk::Slot& s = p.slot[k];
    // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): 4 channels of 8 bytes at most
    for (int c = 0; c < img->nChannels; c++) std::memcpy(buf + c * e, s.p + c * s.cstep, e);
}

void scatter(const vk::Pix& p, int k, const VekImage* img, const unsigned char* buf)
{
    if (img->depth == VEK_DEPTH_1U) {
        p.setBits(k, 0, buf[0] & 1);
        return;
    }
    int e = vk::depthBytes(img->depth);
    const vk::Slot& s = p.slot[k];
    // NOLINTNEXTLINE(bugprone-implicit-widening-of-multiplication-result): 4 channels of 8 bytes at most
    for (int c = 0; c < img->nChannels; c++) std::memcpy(s.p + c * s.cstep, buf + c * e, e);
}

} // namespace

extern "C" {

/* The function takes each value as an int (1u 0 or 1) and its result is
 * saturated to the depth.  Integer depths, 1u included. */
VEK_API void vekUserProcess(const VekImage* srcImage, VekImage* dstImage, VekUserFunc userFunc)
VEK_ENTRY {
    vk::Call call("vekUserProcess");
    vk::Walk walk(call);
    if (!checkFunction(call, (const void*)userFunc) || !startValues(walk, srcImage, dstImage))
        return;
    if (srcImage->depth == VEK_DEPTH_32F) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->depth is 32f: use vekUserProcessFP");
        return;
    }
    Watch watch(call);
    walk.elements([&](vk::Elem& e) {
        if (watch.failed()) return;
        int result = userFunc((int)e.bits(0));
        if (watch.ok()) e.set((double)result);
    });
    watch.finish();
} VEK_EXIT

/* The function takes each value as a float; its result is stored as a
 * float in 32f and saturated and truncated toward zero in the other
 * depths. */
VEK_API void vekUserProcessFP(const VekImage* srcImage, VekImage* dstImage,
                              VekUserFuncFP userFunc)
VEK_ENTRY {
    vk::Call call("vekUserProcessFP");
    vk::Walk walk(call);
    if (!checkFunction(call, (const void*)userFunc) || !startValues(walk, srcImage, dstImage))
        return;
    Watch watch(call);
    walk.elements([&](vk::Elem& e) {
        if (watch.failed()) return;
        float result = userFunc((float)e.in(0));
        if (watch.ok()) e.set((double)result);
    });
    watch.finish();
} VEK_EXIT

/* The function gets the whole source and destination pixel at each
 * selected position and writes the destination pixel itself, so the two
 * images may differ in depth, channels and data order; which channels it
 * uses is its own affair.  Each buffer has room for as many channels as the
 * larger image has, four bytes each. */
VEK_API void vekUserProcessPixel(const VekImage* srcImage, VekImage* dstImage,
                                 VekUserFuncPixel userFunc)
VEK_ENTRY {
    vk::Call call("vekUserProcessPixel");
    vk::Walk walk(call);
    if (!checkFunction(call, (const void*)userFunc) || walk.source(srcImage, "srcImage") < 0
        || walk.dest(dstImage, "dstImage") < 0)
        return;
    size_t words = (size_t)std::max(srcImage->nChannels, dstImage->nChannels);
    std::vector<uint32_t> srcPixel(words), dstPixel(words);
    unsigned char* s = (unsigned char*)srcPixel.data();
    unsigned char* d = (unsigned char*)dstPixel.data();
    Watch watch(call);
    walk.pixels([&](vk::Pix& p) {
        if (watch.failed()) return;
        gather(p, 0, srcImage, s);
        gather(p, 1, dstImage, d);
        userFunc((VekImage*)srcImage, s, dstImage, d);
        if (watch.ok()) scatter(p, 1, dstImage, d);
    });
    watch.finish();
} VEK_EXIT

} // extern "C"
