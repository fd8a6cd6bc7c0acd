// Fault: a vekBlur whose window takes its anchor in the sense of a
// convolution, rows from y - anchorY to y + nRows - 1 - anchorY (and the
// same across), instead of from y - (nRows - 1 - anchorY) to y + anchorY.
// Everything else is the library's own.
//
// The wrapper hands the library the mirrored anchor, which places the
// library's window where the convolution's would lie.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekBlur(const VekImage* srcImage, VekImage* dstImage, int nCols,
                                int nRows, int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekBlur");
    if (!faultChosen("filter_blursense"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    if (anchorX >= 0 && anchorX < nCols && anchorY >= 0 && anchorY < nRows) {
        anchorX = nCols - 1 - anchorX;
        anchorY = nRows - 1 - anchorY;
    }
    real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
}
