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

/* The tests' switch of the units at run time, vekInternalDisableIsa: the
 * API fuzzer compares the SSE2 baseline with the wide kernels through it. */
#include "vekinternal.h"

#endif
