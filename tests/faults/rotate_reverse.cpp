// Fault: a vekRotate that turns the other way, x' = x cos a - y sin a +
// xShift, y' = x sin a + y cos a + yShift (exact at quarter turns, as the
// library's own rotation is).
#include <dlfcn.h>

#include <cmath>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API void vekRotate(const VekImage* srcImage, VekImage* dstImage, double angle,
                                  double xShift, double yShift, int interpolate)
{
    using Real = void (*)(const VekImage*, VekImage*, double, double, double, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekRotate");
    if (!faultChosen("rotate_reverse"))
        return real(srcImage, dstImage, angle, xShift, yShift, interpolate);
    double turn = std::fmod(angle, 360.0);
    if (turn < 0) turn += 360.0;
    double c, s;
    if (turn == 0) { c = 1; s = 0; }
    else if (turn == 90) { c = 0; s = 1; }
    else if (turn == 180) { c = -1; s = 0; }
    else if (turn == 270) { c = 0; s = -1; }
    else {
        c = std::cos(angle / 180 * 3.141592653589793);
        s = std::sin(angle / 180 * 3.141592653589793);
    }
    const double coeffs[2][3] = {{c, -s, xShift}, {s, c, yShift}};
    vekWarpAffine(srcImage, dstImage, coeffs, interpolate);
}
