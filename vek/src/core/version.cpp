/*
 * version.cpp - the library's version record.
 */
#include "vek.h"
#include "core/entry.h"

namespace {

const VekLibVersion kVersion = {
    1, 0, 0,
    "libvek.so",      /* the file callers load; callers print it as the name */
    "1.0",
    "1.0.0",
    __DATE__,
    "C"               /* exported with C linkage and the platform's convention */
};

} // namespace

extern "C" VEK_API const VekLibVersion* vekGetLibVersion(void)
VEK_ENTRY {
    return &kVersion;
} VEK_EXIT_RETURN(nullptr)
