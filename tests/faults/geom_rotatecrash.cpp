// Fault: a vekGetRotateShift that reads through a null pointer, for the
// exception frame of the warp-geometry tests.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

// Read back at run time, so the compiler cannot see that it is null.
static double* volatile nowhere = nullptr;

extern "C" VEK_API void vekGetRotateShift(double xCenter, double yCenter, double angle,
                                          double* xShift, double* yShift)
{
    using Real = void (*)(double, double, double, double*, double*);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekGetRotateShift");
    if (!faultChosen("geom_rotatecrash")) return real(xCenter, yCenter, angle, xShift, yShift);
    *xShift += *nowhere;
}
