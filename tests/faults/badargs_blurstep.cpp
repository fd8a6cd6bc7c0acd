// Fault: a vekBlur that does not check widthStep: an untiled image whose
// widthStep is 0 or less is taken as if its rows lay one after another as
// its imageSize says. Every other check is the library's own.
//
// The wrapper hands the library a copy of such a header with that row
// step, over the same data.
#include "vek.h"
#include "fault_choice.h"

#include <dlfcn.h>

static const VekImage* blurstepTaken(const VekImage* image, VekImage* copy)
{
    if (!image || image->tileInfo || image->widthStep > 0 || image->height <= 0) return image;
    const int rows = image->height
                     * (image->dataOrder == VEK_DATA_ORDER_PLANE && image->nChannels > 0
                            ? image->nChannels : 1);
    *copy = *image;
    copy->widthStep = image->imageSize / rows;
    return copy;
}

extern "C" VEK_API void vekBlur(const VekImage* srcImage, VekImage* dstImage, int nCols,
                                int nRows, int anchorX, int anchorY)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekBlur");
    if (!faultChosen("badargs_blurstep"))
        return real(srcImage, dstImage, nCols, nRows, anchorX, anchorY);
    VekImage src, dst;
    real(blurstepTaken(srcImage, &src), (VekImage*)blurstepTaken(dstImage, &dst), nCols, nRows,
         anchorX, anchorY);
}
