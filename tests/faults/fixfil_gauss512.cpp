// Fault: a vekFixedFilter that normalises Gaussian 5 x 5 by a right shift
// of 9 (a division by 512) in place of the division by 571, at the integer
// depths above 1u.  Every other call is the library's own.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API int vekFixedFilter(const VekImage* srcImage, VekImage* dstImage, int filter)
{
    using Real = int (*)(const VekImage*, VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekFixedFilter");
    if (!faultChosen("fixfil_gauss512")) return real(srcImage, dstImage, filter);
    if (filter != VEK_GAUSSIAN_5x5 || !srcImage || !dstImage
        || srcImage->depth == VEK_DEPTH_1U || srcImage->depth == VEK_DEPTH_32F)
        return real(srcImage, dstImage, filter);
    static const int values[25] = {2,  7,  12, 7,  2,  7,  31, 52, 31, 7,  12, 52, 127,
                                   52, 12, 7,  31, 52, 31, 7,  2,  7,  12, 7,  2};
    VekConvKernel* k = vekCreateConvKernel(5, 5, 2, 2, values, 9);
    if (!k) return real(srcImage, dstImage, filter);
    vekConvolve2D(srcImage, dstImage, &k, 1, VEK_SUM);
    vekDeleteConvKernel(k);
    return vekGetErrStatus() < 0 ? vekGetErrStatus() : 0;
}
