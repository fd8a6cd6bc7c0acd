// Fault: vekAlphaCompositeC throws a C++ exception that is no std::exception
// (an int), as a library written in C++ may let one escape.  The test that
// calls it must fail with the exception named, and the run must go on.
#include "vek.h"

extern "C" VEK_API void vekAlphaCompositeC(const VekImage*, const VekImage*, VekImage*, int,
                                           int, int, int, int)
{
    throw 42;
}
