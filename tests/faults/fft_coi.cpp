// Fault: a vekRealFft2D that ignores the channel of interest of the ROIs
// and transforms every channel but the alpha channel instead.  The library
// does the transform; the wrapper hides the COI from it for the call.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekRealFft2D(const VekImage* srcImage, VekImage* dstImage, int flags)
{
    using Real = void (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekRealFft2D");
    if (!faultChosen("fft_coi")) return real(srcImage, dstImage, flags);
    VekROI* rois[2] = {srcImage ? srcImage->roi : nullptr, dstImage ? dstImage->roi : nullptr};
    int saved[2] = {0, 0};
    for (int i = 0; i < 2; i++)
        if (rois[i] && (i == 0 || rois[i] != rois[0])) {
            saved[i] = rois[i]->coi;
            rois[i]->coi = 0;
        }
    real(srcImage, dstImage, flags);
    for (int i = 0; i < 2; i++)
        if (rois[i] && (i == 0 || rois[i] != rois[0])) rois[i]->coi = saved[i];
}
