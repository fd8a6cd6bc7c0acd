// Fault: a vekPutPixel that does nothing on a tiled image and leaves the
// status as it is, as a put that wrote into a tile it never handed back
// would.  Plain images get the library's own put.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekPutPixel(VekImage* image, int x, int y, const void* pixel)
{
    using Real = void (*)(VekImage*, int, int, const void*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekPutPixel");
    if (!faultChosen("demo_puttile")) return real(image, x, y, pixel);
    if (image && image->tileInfo) return;
    real(image, x, y, pixel);
}
