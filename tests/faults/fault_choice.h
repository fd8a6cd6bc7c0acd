// Which fault a run chose. Each fault builds into a shared library of its
// own (tests/faults.cmake); a run preloads it and names the fault in
// VEKTEST_FAULT, e.g. VEKTEST_FAULT=arith_addswrap (a fault's name is its
// source's stem). Every wrapper first asks whether it is the chosen one and,
// when not, hands its arguments to the library's own function unchanged, so
// that several fault libraries can be preloaded at once:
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
