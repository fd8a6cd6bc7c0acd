// Fault: a vekSet that fills the whole image, whatever its ROI, and rows
// past the end of its data, beyond the 64 bytes the library may round a
// block up by (pixel order without tiles; anything else is the library's
// own). No result of the caller's shows the overrun: only a sanitizer does.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekSet(VekImage* image, int value)
{
    using Real = void (*)(VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekSet");
    if (!faultChosen("sanitized_setpastend")) return real(image, value);
    if (image && image->dataOrder == VEK_DATA_ORDER_PIXEL && !image->tileInfo) {
        VekImage taller = *image;
        int rows = 64 / taller.widthStep + 1;
        taller.height += rows;
        taller.roi = nullptr;
        taller.imageSize += rows * taller.widthStep;
        real(&taller, value);
        return;
    }
    real(image, value);
}
