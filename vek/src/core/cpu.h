/*
 * cpu.h - the processor's optional vector units, asked once per process.
 *
 * SSE2 is the baseline every kernel is built for.  A kernel with a wider
 * form (compiled with a target attribute) asks here before taking it; the
 * wider form does the same operations in the same order, so the choice
 * never changes a stored value.  The environment variable VEK_DISABLE_ISA
 * turns units off (cpu.cpp): every choice of a wider form goes through
 * cpuHas, so that it does.
 */
#ifndef VEK_SRC_CPU_H
#define VEK_SRC_CPU_H

namespace vk {

enum class CpuUnit { Avx, Avx2, AvxVnni, Fma };

/* Whether the processor running us has the unit (AvxVnni: AVX2 and the
 * VEX-coded 8-bit dot products). */
bool cpuHas(CpuUnit unit);

} // namespace vk

/* A test's switch, not part of vek.h: turns the units that names lists off
 * (the names VEK_DISABLE_ISA takes; NULL or "" turns none off) on top of
 * those VEK_DISABLE_ISA turned off at load, for every call that starts after
 * it, in every thread.  The API fuzzer compares the SSE2 baseline with the
 * wide kernels through it; a caller that changes it while another thread
 * is inside libvek gets either kernel in that call. */
extern "C" __attribute__((visibility("default"))) void vekInternalDisableIsa(const char* names);

#endif
