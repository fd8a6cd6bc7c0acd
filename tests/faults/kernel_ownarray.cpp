// Fault: a vekGetConvKernel that hands back the kernel's own array of values
// (*values becomes the kernel's pointer) instead of copying the values into
// the caller's block, which keeps what it held.  Everything else is the
// library's own.
#include <dlfcn.h>

#include <vector>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekGetConvKernel(const VekConvKernel* kernel, int* nCols, int* nRows,
                                         int* anchorX, int* anchorY, int** values,
                                         int* nShiftR)
{
    using Real = void (*)(const VekConvKernel*, int*, int*, int*, int*, int**, int*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekGetConvKernel");
    if (!faultChosen("kernel_ownarray"))
        return real(kernel, nCols, nRows, anchorX, anchorY, values, nShiftR);
    if (!kernel || !values || !*values) {
        real(kernel, nCols, nRows, anchorX, anchorY, values, nShiftR);
        return;
    }
    std::vector<int> scratch((size_t)kernel->nCols * kernel->nRows);
    int* into = scratch.data();
    int status = vekGetErrStatus();
    vekSetErrStatus(0);
    real(kernel, nCols, nRows, anchorX, anchorY, &into, nShiftR);
    if (vekGetErrStatus() != 0) return;
    vekSetErrStatus(status);
    *values = kernel->values;
}
