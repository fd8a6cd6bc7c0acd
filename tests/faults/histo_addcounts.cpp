// Fault: vekComputeHisto adds its counts to the value arrays instead of
// setting them.  The wrapper keeps the values it finds, lets the library
// count, and adds the kept values back.
#include <dlfcn.h>

#include <vector>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekComputeHisto(const VekImage* srcImage, VekLUT** lut)
{
    using Real = void (*)(const VekImage*, VekLUT**);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekComputeHisto");
    if (!faultChosen("histo_addcounts")) return real(srcImage, lut);
    int n = srcImage && lut ? srcImage->nChannels : 0;
    std::vector<std::vector<int>> kept((size_t)n);
    for (int c = 0; c < n; c++)
        if (lut[c] && lut[c]->value && lut[c]->num > 1)
            kept[c].assign(lut[c]->value, lut[c]->value + lut[c]->num - 1);
    real(srcImage, lut);
    for (int c = 0; c < n; c++)
        for (size_t i = 0; i < kept[c].size(); i++) lut[c]->value[i] += kept[c][i];
}

} // extern "C"
