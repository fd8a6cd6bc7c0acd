// Fault: vekMaxFilter ignores a mask's own ROI: the whole mask selects, from
// its origin, however small the window its ROI names.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekMaxFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMaxFilter");
    if (!faultChosen("nlf_maskroiignored"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    VekImage* masks[2] = {srcImage ? srcImage->maskROI : nullptr,
                          dstImage ? dstImage->maskROI : nullptr};
    VekROI* saved[2] = {nullptr, nullptr};
    for (int k = 0; k < 2; k++)
        if (masks[k]) {
            saved[k] = masks[k]->roi;
            masks[k]->roi = nullptr;
        }
    real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    for (int k = 0; k < 2; k++)
        if (masks[k]) masks[k]->roi = saved[k];
}

} // extern "C"
