// Fault: a veksMalloc that never has memory, for the exception clause of
// the tests that take their user taps from it.
#include "vek.h"

extern "C" VEK_API float* veksMalloc(int)
{
    return nullptr;
}
