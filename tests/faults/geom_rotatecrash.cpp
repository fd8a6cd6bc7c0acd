// Fault: a vekGetRotateShift that reads through a null pointer, for the
// exception frame of the warp-geometry tests.
#include "vek.h"

// Read back at run time, so the compiler cannot see that it is null.
static double* volatile nowhere = nullptr;

extern "C" VEK_API void vekGetRotateShift(double xCenter, double yCenter, double angle,
                                          double* xShift, double* yShift)
{
    (void)xCenter;
    (void)yCenter;
    (void)angle;
    (void)yShift;
    *xShift += *nowhere;
}
