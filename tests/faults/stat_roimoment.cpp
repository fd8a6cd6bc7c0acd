// Fault: vekSpatialMoment counts x and y from the ROI's corner instead of
// from the image's.  The wrapper moves the library's image-coordinate
// moments to the ROI's origin by the binomial expansion of
// (x - x0)^m (y - y0)^n over the lower orders.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

namespace {

double binomial(int n, int k)
{
    double r = 1;
    for (int i = 1; i <= k; i++) r = r * (n - k + i) / i;
    return r;
}

double power(double v, int e)
{
    double r = 1;
    for (int i = 0; i < e; i++) r *= v;
    return r;
}

} // namespace

extern "C" {

VEK_API double vekSpatialMoment(const VekImage* image, int mOrd, int nOrd)
{
    using Real = double (*)(const VekImage*, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekSpatialMoment");
    if (!faultChosen("stat_roimoment")) return real(image, mOrd, nOrd);
    if (!image || !image->roi || mOrd < 0 || nOrd < 0 || mOrd + nOrd > 3)
        return real(image, mOrd, nOrd);
    double x0 = image->roi->xOffset, y0 = image->roi->yOffset;
    double sum = 0;
    for (int a = 0; a <= mOrd; a++)
        for (int b = 0; b <= nOrd; b++)
            sum += binomial(mOrd, a) * binomial(nOrd, b) * power(-x0, mOrd - a)
                   * power(-y0, nOrd - b) * real(image, a, b);
    return sum;
}

} // extern "C"
