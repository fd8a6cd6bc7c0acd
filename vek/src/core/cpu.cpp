/*
 * cpu.cpp - the processor's optional vector units, asked once per process.
 *
 * The environment variable VEK_DISABLE_ISA keeps units off that the
 * processor has, so that the narrower kernels run (and can be tested) on a
 * machine with the wider ones.  Its value is a list of names separated by
 * commas, in any case:
 *   ALL      every unit above the SSE2 baseline
 *   AVX      AVX and the units built on it: AVX2, FMA and AVX-VNNI
 *   AVX2     AVX2 and AVX-VNNI
 *   FMA      the fused multiply-add
 *   AVXVNNI  the VEX-coded 8-bit dot products
 * Unset or empty, libvek takes every unit the processor has; a name it
 * does not know turns nothing off.  The variable is read once, as libvek
 * is loaded: a program that changes its environment later does not change
 * the kernels a running libvek takes.
 */
#include "core/cpu.h"

#include <atomic>
#include <cctype>
#include <cstdlib>
#include <string>

namespace vk {

namespace {

enum : unsigned { kOffAvx = 1, kOffAvx2 = 2, kOffFma = 4, kOffVnni = 8, kOffAll = 15 };

/* The units VEK_DISABLE_ISA names, as kOff bits (a unit built on another
 * goes off with it in CpuUnits). */
unsigned unitsTurnedOff(const char* text)
{
    static const struct { const char* name; unsigned off; } names[] = {
        {"ALL", kOffAll}, {"AVX", kOffAvx}, {"AVX2", kOffAvx2}, {"FMA", kOffFma},
        {"AVXVNNI", kOffVnni},
    };
    unsigned off = 0;
    std::string word;
    for (const char* p = text ? text : "";; p++) {
        if (*p && *p != ',') {
            if (!std::isspace((unsigned char)*p)) word += (char)std::toupper((unsigned char)*p);
            continue;
        }
        for (const auto& n : names)
            if (word == n.name) off |= n.off;
        word.clear();
        if (!*p) return off;
    }
}

struct CpuUnits {
    bool avx, avx2, vnni, fma;
    CpuUnits()
    {
        __builtin_cpu_init();
        const unsigned off = unitsTurnedOff(std::getenv("VEK_DISABLE_ISA"));
        avx = !(off & kOffAvx) && __builtin_cpu_supports("avx") != 0;
        avx2 = avx && !(off & kOffAvx2) && __builtin_cpu_supports("avx2") != 0;
        vnni = avx2 && !(off & kOffVnni) && __builtin_cpu_supports("avxvnni") != 0;
        fma = avx && !(off & kOffFma) && __builtin_cpu_supports("fma") != 0;
    }
};

const CpuUnits& units()
{
    static const CpuUnits u;
    return u;
}

[[maybe_unused]] const CpuUnits& unitsAtLoad = units();

/* The units vekInternalDisableIsa turns off on top of those chosen at load. */
std::atomic<unsigned> offNow{0};

} // namespace

bool cpuHas(CpuUnit unit)
{
    const unsigned off = offNow.load(std::memory_order_relaxed);
    const bool avx = units().avx && !(off & kOffAvx);
    const bool avx2 = avx && units().avx2 && !(off & kOffAvx2);
    switch (unit) {
    case CpuUnit::Avx: return avx;
    case CpuUnit::Avx2: return avx2;
    case CpuUnit::AvxVnni: return avx2 && units().vnni && !(off & kOffVnni);
    case CpuUnit::Fma: return avx && units().fma && !(off & kOffFma);
    }
    return false;
}

} // namespace vk

extern "C" __attribute__((visibility("default"))) void vekInternalDisableIsa(const char* names)
{
    vk::offNow.store(vk::unitsTurnedOff(names), std::memory_order_relaxed);
}
