// Fault: a vekGetConvKernel that takes a call with one of its out-pointers
// NULL: it fills every other one, the values included, and leaves the
// error status alone. A call without a kernel still goes to the library.
#include <dlfcn.h>

#include <cstring>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekGetConvKernel(const VekConvKernel* kernel, int* nCols, int* nRows,
                                         int* anchorX, int* anchorY, int** values,
                                         int* nShiftR)
{
    using Real = void (*)(const VekConvKernel*, int*, int*, int*, int*, int**, int*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekGetConvKernel");
    if (!faultChosen("conv2d_getall") || !kernel)
        return real(kernel, nCols, nRows, anchorX, anchorY, values, nShiftR);
    if (nCols) *nCols = kernel->nCols;
    if (nRows) *nRows = kernel->nRows;
    if (anchorX) *anchorX = kernel->anchorX;
    if (anchorY) *anchorY = kernel->anchorY;
    if (nShiftR) *nShiftR = kernel->nShiftR;
    if (values)
        std::memcpy(*values, kernel->values, (size_t)kernel->nCols * kernel->nRows * sizeof(int));
}
