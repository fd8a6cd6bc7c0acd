// Fault: a vekConvolveSep2D that truncates and shifts after the row pass:
// each row sum is shifted right by the row kernel's nShiftR before the
// column pass, whose sum is shifted by the column kernel's, in place of one
// shift of the whole 2-D sum by both.  Everything else is the library's own.
//
// For a row kernel and a column kernel on plain images of an integer depth
// above 1u the wrapper lets the library do the two passes one after the
// other in 32s images: the row pass over the whole source (its channel of
// interest kept), whose border rows are the row passes of the source's
// border rows (a constant side becomes the row pass of its constant); then
// the column pass from that image, with the source's ROI and mask, into a
// 32s copy of the destination, which goes back saturated.  Other calls go
// to the library as they are.
#include <dlfcn.h>

#include <cstring>

#include "vek.h"
#include "fault_choice.h"

namespace {

VekImage* wideCopy(const VekImage* img)
{
    char model[5] = {0}, seq[5] = {0};
    std::memcpy(model, img->colorModel, 4);
    std::memcpy(seq, img->channelSeq, 4);
    VekImage* w = vekCreateImageHeader(img->nChannels, img->alphaChannel, VEK_DEPTH_32S, model,
                                       seq, img->dataOrder, img->origin, img->align, img->width,
                                       img->height, nullptr, nullptr, nullptr, nullptr);
    if (!w) return nullptr;
    vekAllocateImage(w, 1, 0);
    if (!w->imageData) {
        vekDeallocate(w, VEK_IMAGE_ALL);
        return nullptr;
    }
    vekConvert(img, w);
    return w;
}

VekROI* roiCopy(const VekROI* roi)
{
    return roi ? vekCreateROI(roi->coi, roi->xOffset, roi->yOffset, roi->width, roi->height)
               : nullptr;
}

/* Frees an image whose mask belongs to somebody else. */
void release(VekImage* img)
{
    if (!img) return;
    img->maskROI = nullptr;
    vekDeallocate(img, VEK_IMAGE_ALL);
}

} // namespace

extern "C" VEK_API void vekConvolveSep2D(const VekImage* srcImage, VekImage* dstImage,
                                         const VekConvKernel* xKernel,
                                         const VekConvKernel* yKernel)
{
    using Real = void (*)(const VekImage*, VekImage*, const VekConvKernel*, const VekConvKernel*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekConvolveSep2D");
    if (!faultChosen("filter_sepshift")) return real(srcImage, dstImage, xKernel, yKernel);
    if (!srcImage || !dstImage || !xKernel || !yKernel || xKernel->nRows != 1
        || yKernel->nCols != 1 || xKernel->nShiftR <= 0 || srcImage->depth == VEK_DEPTH_1U
        || srcImage->depth == VEK_DEPTH_32F || srcImage->depth != dstImage->depth
        || srcImage->tileInfo || dstImage->tileInfo || !srcImage->imageData
        || !dstImage->imageData || srcImage->nChannels != dstImage->nChannels) {
        real(srcImage, dstImage, xKernel, yKernel);
        return;
    }
    int coi = srcImage->roi ? srcImage->roi->coi : 0;
    VekImage* source = wideCopy(srcImage);
    VekImage* rows = wideCopy(srcImage);
    VekImage* dest = wideCopy(dstImage);
    if (source && rows && dest) {
        std::memcpy(source->BorderMode, srcImage->BorderMode, sizeof source->BorderMode);
        std::memcpy(source->BorderConst, srcImage->BorderConst, sizeof source->BorderConst);
        source->roi = vekCreateROI(coi, 0, 0, srcImage->width, srcImage->height);
        rows->roi = vekCreateROI(coi, 0, 0, srcImage->width, srcImage->height);
        real(source, rows, xKernel, nullptr);

        long long rowSum = 0;
        for (int j = 0; j < xKernel->nCols; j++) rowSum += xKernel->values[j];
        std::memcpy(rows->BorderMode, srcImage->BorderMode, sizeof rows->BorderMode);
        for (int side = 0; side < 4; side++)
            rows->BorderConst[side] = (int)((srcImage->BorderConst[side] * rowSum)
                                            >> xKernel->nShiftR);
        vekDeleteROI(rows->roi);
        rows->roi = roiCopy(srcImage->roi);
        rows->maskROI = srcImage->maskROI;
        dest->roi = roiCopy(dstImage->roi);
        dest->maskROI = dstImage->maskROI;
        real(rows, dest, nullptr, yKernel);
        VekImage* plainDest = dest;
        VekROI* keep = dstImage->roi;
        VekImage* keepMask = dstImage->maskROI;
        vekConvert(plainDest, dstImage);
        dstImage->roi = keep;
        dstImage->maskROI = keepMask;
    }
    release(source);
    release(rows);
    release(dest);
}
