// Fault: a vekConvolve2D that shifts a kernel's negative sums right as
// unsigned 32-bit numbers (a huge positive value in place of a small
// negative one).  Everything else is the library's own.
//
// For integer depths above 1u on plain images with a kernel that shifts,
// the wrapper lets the library compute each kernel's unshifted sums into a
// 32s copy of the destination (unwritten elements keep a marker), then
// shifts, combines and saturates them itself.  Other calls go to the
// library as they are.
#include <dlfcn.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "vek.h"
#include "fault_choice.h"

namespace {

const int32_t kMarker = INT32_MIN;

// Builds a 32s image with the layout, region, mask and border settings of img, for use as the
// widened source or as a sums buffer. Returns null when the header or the data cannot be
// allocated. The result must go back through release, because its mask still belongs to img.
VekImage* wideLike(const VekImage* img, bool copyData)
{
    // The fifth byte stays zero and terminates the four characters copied from the header.
    char model[5] = {0}, seq[5] = {0};
    std::memcpy(model, img->colorModel, 4);
    std::memcpy(seq, img->channelSeq, 4);
    VekImage* w = vekCreateImageHeader(img->nChannels, img->alphaChannel, VEK_DEPTH_32S, model,
                                       seq, img->dataOrder, img->origin, img->align, img->width,
                                       img->height, nullptr, nullptr, nullptr, nullptr);
    if (!w) return nullptr;
    // A sums buffer starts out full of the marker, so elements the library leaves alone can be
    // told apart later. A copy starts at 0 and is then overwritten by the conversion.
    vekAllocateImage(w, 1, copyData ? 0 : kMarker);
    if (!w->imageData) {
        vekDeallocate(w, VEK_IMAGE_ALL);
        return nullptr;
    }
    // This runs before w has a ROI or a mask, so neither of them limits what is written to w.
    if (copyData) vekConvert(img, w);
    // The ROI is duplicated because release frees everything attached to w, and the caller's
    // record must outlive that.
    if (img->roi)
        w->roi = vekCreateROI(img->roi->coi, img->roi->xOffset, img->roi->yOffset,
                              img->roi->width, img->roi->height);
    w->maskROI = img->maskROI;
    std::memcpy(w->BorderMode, img->BorderMode, sizeof w->BorderMode);
    std::memcpy(w->BorderConst, img->BorderConst, sizeof w->BorderConst);
    return w;
}

// Detaches the borrowed mask before freeing, since VEK_IMAGE_ALL would otherwise take the caller's
// mask along. Null is accepted because slots stay null after a failed allocation.
void release(VekImage* img)
{
    if (!img) return;
    img->maskROI = nullptr;
    vekDeallocate(img, VEK_IMAGE_ALL);
}

// A sum of -8 with s = 1 is read as 4294967288 and gives 2147483644, where a signed shift gives
// -4. A shift of 0 keeps the sign.
int64_t wrongShift(int32_t sum, int s)
{
    return s > 0 ? (int64_t)((uint32_t)sum >> s) : sum;
}

// Limits v to the range of T before the cast, as converting an out-of-range double is undefined.
// For 8u, 2147483644 is stored as 255.
template <class T> void store(char* p, double v)
{
    const double lo = (double)std::numeric_limits<T>::min();
    const double hi = (double)std::numeric_limits<T>::max();
    *(T*)p = (T)(v < lo ? lo : v > hi ? hi : v);
}

} // namespace

extern "C" VEK_API void vekConvolve2D(const VekImage* srcImage, VekImage* dstImage,
                                      VekConvKernel** kernels, int nKernels, int combineMethod)
{
    using Real = void (*)(const VekImage*, VekImage*, VekConvKernel**, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekConvolve2D");
    if (!faultChosen("conv2d_ushift"))
        return real(srcImage, dstImage, kernels, nKernels, combineMethod);
    // One shifting kernel is enough to take the long path. The flag can only be set with 1 to 3
    // kernels, which the fixed array v[3] further down relies on.
    bool shifts = false;
    if (kernels && nKernels >= 1 && nKernels <= 3)
        for (int k = 0; k < nKernels; k++)
            if (kernels[k] && kernels[k]->nShiftR > 0) shifts = true;
    if (!shifts || !srcImage || !dstImage || srcImage->depth != dstImage->depth
        || srcImage->depth == VEK_DEPTH_1U || srcImage->depth == VEK_DEPTH_32F
        || srcImage->tileInfo || dstImage->tileInfo || !srcImage->imageData
        || !dstImage->imageData || combineMethod < 0 || combineMethod > 4) {
        real(srcImage, dstImage, kernels, nKernels, combineMethod);
        return;
    }
    // A null entry is left for the library to deal with, so the loops below can dereference every
    // kernel.
    for (int k = 0; k < nKernels; k++)
        if (!kernels[k]) {
            real(srcImage, dstImage, kernels, nKernels, combineMethod);
            return;
        }
    VekImage* src = wideLike(srcImage, true);
    std::vector<VekImage*> sums(nKernels, nullptr);
    bool ok = src != nullptr;
    for (int k = 0; k < nKernels && ok; k++) {
        sums[k] = wideLike(dstImage, false);
        // The shift is cleared on a local copy of the kernel, so the caller's kernel keeps its own
        // nShiftR for the later step.
        VekConvKernel plain = *kernels[k];
        plain.nShiftR = 0;
        VekConvKernel* one[1] = {&plain};
        // With a single kernel VEK_SUM has nothing to add, so the buffer receives that kernel's
        // raw sums.
        if (sums[k]) real(src, sums[k], one, 1, VEK_SUM);
        ok = sums[k] != nullptr;
    }
    if (ok) {
        const VekImage* d = dstImage;
        // The low byte of the depth is its bit count, so 16 bits give 2 bytes; the mask drops the
        // higher flag bits.
        const int esize = (d->depth & 0xFF) / 8;
        const bool plane = d->dataOrder == VEK_DATA_ORDER_PLANE;
        // The walk covers the whole image and not just the ROI; the marker test decides which
        // elements are touched.
        for (int c = 0; c < d->nChannels; c++)
            for (int y = 0; y < d->height; y++)
                for (int x = 0; x < d->width; x++) {
                    int64_t pos = (int64_t)y * d->widthStep, wpos = (int64_t)y * src->widthStep;
                    int64_t wstep = sums[0]->widthStep;
                    wpos = (int64_t)y * wstep;
                    // The two offsets advance separately because element size and row stride
                    // differ. In an interleaved 8u image with 3 channels, x = 2 and c = 1 add 7
                    // bytes to pos and 28 to wpos.
                    if (plane) {
                        pos += (int64_t)c * d->height * d->widthStep + (int64_t)x * esize;
                        wpos += (int64_t)c * d->height * wstep + (int64_t)x * 4;
                    } else {
                        pos += ((int64_t)x * d->nChannels + c) * esize;
                        wpos += ((int64_t)x * d->nChannels + c) * 4;
                    }
                    int32_t s0 = *(int32_t*)(sums[0]->imageData + wpos);
                    // The destination keeps its value here. Looking at the first buffer is enough,
                    // since all of them were filled under the same ROI and mask.
                    if (s0 == kMarker) continue;
                    double v[3];
                    for (int k = 0; k < nKernels; k++)
                        v[k] = (double)wrongShift(*(int32_t*)(sums[k]->imageData + wpos),
                                                  kernels[k]->nShiftR);
                    double r = v[0];
                    // Combining happens after the shifts, so one wrongly shifted sum can dominate
                    // the result.
                    if (combineMethod == VEK_SUM) {
                        for (int k = 1; k < nKernels; k++) r += v[k];
                    } else if (combineMethod == VEK_SUMSQ || combineMethod == VEK_SUMSQROOT) {
                        r = 0;
                        for (int k = 0; k < nKernels; k++) r += v[k] * v[k];
                        if (combineMethod == VEK_SUMSQROOT) r = std::sqrt(r);
                    } else {
                        // Only the maximum and one other method get this far, and whatever is not
                        // VEK_MAX takes the minimum.
                        for (int k = 1; k < nKernels; k++)
                            r = combineMethod == VEK_MAX ? (v[k] > r ? v[k] : r)
                                                         : (v[k] < r ? v[k] : r);
                    }
                    // Only the square root can leave a fraction: a sum of squares of 10 gives
                    // 3.16, stored as 3.
                    r = std::trunc(r);
                    char* p = d->imageData + pos;
                    switch (d->depth) {
                    case VEK_DEPTH_8U: store<uint8_t>(p, r); break;
                    case VEK_DEPTH_8S: store<int8_t>(p, r); break;
                    case VEK_DEPTH_16U: store<uint16_t>(p, r); break;
                    case VEK_DEPTH_16S: store<int16_t>(p, r); break;
                    case VEK_DEPTH_32S: store<int32_t>(p, r); break;
                    }
                }
    }
    // This is reached after a failed allocation too, in which case the destination has not been
    // written.
    release(src);
    for (VekImage* s : sums) release(s);
}
