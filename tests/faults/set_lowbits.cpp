// Fault: vekSet stores the value's low bits instead of saturating it to
// the depth's range (1u and 32s are left as they are).
#include <dlfcn.h>

#include <stdint.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" {

VEK_API void vekSet(VekImage* image, int value)
{
    using Real = void (*)(VekImage*, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekSet");
    if (!faultChosen("set_lowbits")) return real(image, value);
    if (image) {
        switch (image->depth) {
        case VEK_DEPTH_8U: value = (uint8_t)value; break;
        case VEK_DEPTH_8S: value = (int8_t)(uint8_t)value; break;
        case VEK_DEPTH_16U: value = (uint16_t)value; break;
        case VEK_DEPTH_16S: value = (int16_t)(uint16_t)value; break;
        }
    }
    real(image, value);
}

} // extern "C"
