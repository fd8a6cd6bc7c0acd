// Fault: a vekContrastStretch whose key check is off by one on 8u: a last
// key of 257 passes as if it were 256, the largest one the depth takes.
// Everything else is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekContrastStretch(const VekImage* srcImage, VekImage* dstImage,
                                           VekLUT** lut)
{
    using Real = void (*)(const VekImage*, VekImage*, VekLUT**);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekContrastStretch");
    if (!faultChosen("badargs_stretchkey")) return real(srcImage, dstImage, lut);
    int* moved[4] = {};
    int n = srcImage && srcImage->nChannels > 0 && srcImage->nChannels <= 4
            ? srcImage->nChannels : 0;
    if (lut && srcImage && srcImage->depth == VEK_DEPTH_8U) {
        for (int c = 0; c < n; c++) {
            VekLUT* l = lut[c];
            if (l && l->key && l->num >= 2 && l->key[l->num - 1] == 257) {
                moved[c] = &l->key[l->num - 1];
                *moved[c] = 256;
            }
        }
    }
    real(srcImage, dstImage, lut);
    for (int c = 0; c < n; c++)
        if (moved[c]) *moved[c] = 257;
}
