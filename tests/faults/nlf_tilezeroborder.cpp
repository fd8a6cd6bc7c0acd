// Fault: vekMinFilter reads zeros outside a tiled source's image, whatever
// its border settings say; plain sources keep theirs.
#include <dlfcn.h>

#include <cstring>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekMinFilter(const VekImage* srcImage, VekImage* dstImage, int nCols, int nRows,
                          int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekMinFilter");
    if (!faultChosen("nlf_tilezeroborder"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    // A null tileInfo marks a plain source, which goes through untouched.
    if (!srcImage || !srcImage->tileInfo) {
        real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
        return;
    }
    // The borders are swapped in the caller's own image, const or not, so until the restore below
    // anything else reading that image sees the changed settings.
    VekImage* src = const_cast<VekImage*>(srcImage);
    int modes[4], consts[4];
    std::memcpy(modes, src->BorderMode, sizeof modes);
    std::memcpy(consts, src->BorderConst, sizeof consts);
    // Both fields must change on each side: the constant mode makes the filter read BorderConst,
    // which may hold a nonzero value.
    for (int side = 0; side < 4; side++) {
        src->BorderMode[side] = VEK_BORDER_CONSTANT;
        src->BorderConst[side] = 0;
    }
    real(src, dstImage, nCols, nRows, anchorX, anchorY);
    // Restored only once the filter has returned, since it reads the borders during the call.
    std::memcpy(src->BorderMode, modes, sizeof modes);
    std::memcpy(src->BorderConst, consts, sizeof consts);
}

} // extern "C"
