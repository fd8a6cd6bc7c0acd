// Fault: a vekConvertFromDIB that takes a header whose biSize is 41: it
// returns at once, leaving the status as it found it.  Everything else is
// the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekConvertFromDIB(const BITMAPINFOHEADER* dib, VekImage* image)
{
    using Real = void (*)(const BITMAPINFOHEADER*, VekImage*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekConvertFromDIB");
    if (!faultChosen("badargs_fromdib41")) return real(dib, image);
    if (dib && dib->biSize == 41) return;
    real(dib, image);
}
