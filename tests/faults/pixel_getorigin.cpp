// Fault: vekGetPixel counts rows from the top of the data whatever the
// image's origin, so on a bottom-left image it reads row y of memory in
// place of row height - 1 - y.  The wrapper hands the library a copy of
// the header that says top-left.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekGetPixel(const VekImage* image, int x, int y, void* pixel)
{
    using Real = void (*)(const VekImage*, int, int, void*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekGetPixel");
    if (!faultChosen("pixel_getorigin")) return real(image, x, y, pixel);
    if (!image || image->origin != VEK_ORIGIN_BL) {
        real(image, x, y, pixel);
        return;
    }
    VekImage top = *image;
    top.origin = VEK_ORIGIN_TL;
    real(&top, x, y, pixel);
}

} // extern "C"
