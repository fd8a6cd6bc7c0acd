// Fault: a vekGetPerspectiveTransform whose coefficients are all doubled,
// the same map but not scaled to c22 = 1 for an affine one.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekGetPerspectiveTransform(const VekImage* image, double coeffs[3][3],
                                                   const double quad[4][2])
{
    using Real = void (*)(const VekImage*, double[3][3], const double[4][2]);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekGetPerspectiveTransform");
    if (!faultChosen("geom_coefdoubled")) return real(image, coeffs, quad);
    real(image, coeffs, quad);
    if (!coeffs || vekGetErrStatus() < 0) return;
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) coeffs[r][k] *= 2;
}
