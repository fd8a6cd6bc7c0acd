// Which fault a run chose. The faults are built into a few shared libraries
// (fault sets), each holding several wrappers; a run preloads the set that
// holds its fault and names the fault in VEKTEST_FAULT, e.g.
// VEKTEST_FAULT=arith_addswrap (a fault's name is its source's stem). Every
// wrapper first asks whether it is the chosen one and, when not, hands its
// arguments to the library's own function unchanged:
//
//   static Real real = (Real)dlsym(RTLD_NEXT, "vekAddS");
//   if (!faultChosen("arith_addswrap")) return real(srcImage, dstImage, value);
#pragma once

#include <cstdlib>
#include <cstring>

static inline bool faultChosen(const char* name)
{
    // Read once: the environment a run starts with names its fault.
    static const char* chosen = std::getenv("VEKTEST_FAULT");
    return chosen && std::strcmp(chosen, name) == 0;
}
