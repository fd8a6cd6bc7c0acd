/*
 * plfpu.cpp - the floating-point words through inline assembly and the
 * MXCSR intrinsics.
 */
#include "plfpu.h"

#include <xmmintrin.h>

unsigned platFpuGetControl(void)
{
    unsigned short control;
    __asm__ volatile("fnstcw %0" : "=m"(control) : : "memory");
    return control;
}

void platFpuSetControl(unsigned control)
{
    // The control word has 16 bits; higher bits of the argument are dropped.
    unsigned short word = (unsigned short)control;
    __asm__ volatile("fldcw %0" : : "m"(word) : "memory");
}

unsigned platFpuGetStatus(void)
{
    unsigned short status;
    // The form without wait: it stores the status without first delivering a pending unmasked
    // exception, so the flags can be read while one is waiting.
    __asm__ volatile("fnstsw %0" : "=m"(status) : : "memory");
    return status;
}

void platFpuClearFlags(void)
{
    __asm__ volatile("fnclex" : : : "memory");
}

unsigned platMxcsrGet(void)
{
    return _mm_getcsr();
}

void platMxcsrSet(unsigned value)
{
    _mm_setcsr(value);
}
