/*
 * vekinternal.h - libvek's switches for the programs that test libvek
 * itself (the API fuzzer), beside its interface vek.h.  They are not part
 * of that interface: another build of the library that stands in for
 * libvek need not have them, so the suite never calls them.
 */
#ifndef VEKINTERNAL_H
#define VEKINTERNAL_H

#ifdef __cplusplus
extern "C" {
#endif

/* Turns the processor units that names lists off (the names the
 * environment variable VEK_DISABLE_ISA takes, "ALL" for every unit above
 * SSE2; NULL or "" turns none off) on top of those VEK_DISABLE_ISA turned
 * off at load, for every call that starts after it, in every thread.  The
 * kernels of the units left give the same stored values.  A caller that
 * changes it while another thread is inside libvek gets either kernel in
 * that call. */
__attribute__((visibility("default"))) void vekInternalDisableIsa(const char* names);

#ifdef __cplusplus
}
#endif

#endif
