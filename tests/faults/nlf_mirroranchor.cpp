// Fault: vekMaxFilter and vekMinFilter mirror their window about the
// anchor, taking columns x + anchorX - nCols + 1 .. x + anchorX (and rows
// alike): the library is called with the anchor at the opposite place of
// the kernel.  Anchors outside the kernel pass as they are, to be refused.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

namespace {

using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);

void mirrored(Real real, const VekImage* src, VekImage* dst, int nCols, int nRows, int ax,
              int ay)
{
    if (ax >= 0 && ax < nCols) ax = nCols - 1 - ax;
    if (ay >= 0 && ay < nRows) ay = nRows - 1 - ay;
    real(src, dst, nCols, nRows, ax, ay);
}

} // namespace

extern "C" {

VEK_API void vekMaxFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY)
{
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMaxFilter");
    if (!faultChosen("nlf_mirroranchor"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    mirrored(real, srcImage, dstImage, nCols, nRows, anchorX, anchorY);
}

VEK_API void vekMinFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY)
{
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMinFilter");
    if (!faultChosen("nlf_mirroranchor"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    mirrored(real, srcImage, dstImage, nCols, nRows, anchorX, anchorY);
}

} // extern "C"
