/*
 * cpu.cpp - the processor's optional vector units, asked once per process.
 */
#include "core/cpu.h"

namespace vk {

namespace {

struct CpuUnits {
    bool avx, avx2, vnni, fma;
    CpuUnits()
    {
        __builtin_cpu_init();
        avx = __builtin_cpu_supports("avx") != 0;
        avx2 = __builtin_cpu_supports("avx2") != 0;
        vnni = avx2 && __builtin_cpu_supports("avxvnni") != 0;
        fma = __builtin_cpu_supports("fma") != 0;
    }
};

} // namespace

bool cpuHas(CpuUnit unit)
{
    static const CpuUnits units;
    switch (unit) {
    case CpuUnit::Avx: return units.avx;
    case CpuUnit::Avx2: return units.avx2;
    case CpuUnit::AvxVnni: return units.vnni;
    case CpuUnit::Fma: return units.fma;
    }
    return false;
}

} // namespace vk
