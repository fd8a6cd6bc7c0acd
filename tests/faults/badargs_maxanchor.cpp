// Fault: a vekMaxFilter that takes an anchor equal to the kernel's side: it
// returns at once with the status untouched, so nothing is read past the
// window.  Everything else is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekMaxFilter(const VekImage* srcImage, VekImage* dstImage, int nCols,
                                     int nRows, int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMaxFilter");
    if (!faultChosen("badargs_maxanchor"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    if (anchorX == nCols || anchorY == nRows) return;
    real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
}
