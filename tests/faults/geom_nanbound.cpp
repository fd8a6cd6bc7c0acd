// Fault: a vekGetBilinearBound that gives a bound of NaN, which a comparison
// of |a - b| > eps alone would let pass.
#include <dlfcn.h>

#include <cmath>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekGetBilinearBound(const VekImage* image, const double coeffs[2][4],
                                            double rect[2][2])
{
    using Real = void (*)(const VekImage*, const double[2][4], double[2][2]);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekGetBilinearBound");
    if (!faultChosen("geom_nanbound")) return real(image, coeffs, rect);
    real(image, coeffs, rect);
    if (rect) rect[1][1] = NAN;
}
