// Fault: a veksMalloc that never has memory, for the exception clause of
// the tests that take their user taps from it.
#include <dlfcn.h>

#include "vek.h"
#include "fault_choice.h"

extern "C" VEK_API float* veksMalloc(int length)
{
    using Real = float* (*)(int);
    static Real real = (Real)dlsym(RTLD_NEXT, "veksMalloc");
    if (!faultChosen("wt_nomem")) return real(length);
    return nullptr;
}
