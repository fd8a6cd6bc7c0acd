// Fault: a vekGetRotateShift that overwrites the shifts it is handed instead
// of adding to them, as if the caller's values were always zero.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekGetRotateShift(double xCenter, double yCenter, double angle,
                                          double* xShift, double* yShift)
{
    using Real = void (*)(double, double, double, double*, double*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekGetRotateShift");
    if (!faultChosen("geom_rotateshift")) return real(xCenter, yCenter, angle, xShift, yShift);
    if (xShift) *xShift = 0;
    if (yShift) *yShift = 0;
    real(xCenter, yCenter, angle, xShift, yShift);
}
