// Fault: Gaussian noise whose standard deviation is 1.3 times the one asked
// for.  The moment tests of the noise generator must fail with it.
#include <dlfcn.h>

#include <climits>

#include "vek.h"
#include "fault_choice.h"

namespace {

template <class F> F realFunction(const char* name) { return (F)dlsym(RTLD_NEXT, name); }

} // namespace

extern "C" {

VEK_API void vekNoiseGaussianInit(VekNoiseParam* param, unsigned int seed, int mean,
                                  int stDev)
{
    using Init = void (*)(VekNoiseParam*, unsigned int, int, int);
    static Init real = realFunction<Init>("vekNoiseGaussianInit");
    if (!faultChosen("noise_gauss13")) return real(param, seed, mean, stDev);
    double wide = stDev * 1.3;
    real(param, seed, mean, wide > INT_MAX ? INT_MAX : (int)wide);
}

VEK_API void vekNoiseGaussianInitFP(VekNoiseParam* param, unsigned int seed, float mean,
                                    float stDev)
{
    using Init = void (*)(VekNoiseParam*, unsigned int, float, float);
    static Init real = realFunction<Init>("vekNoiseGaussianInitFP");
    if (!faultChosen("noise_gauss13")) return real(param, seed, mean, stDev);
    real(param, seed, mean, stDev * 1.3f);
}

} // extern "C"
