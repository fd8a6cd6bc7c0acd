/*
 * plcpu.h - the processor and system services of the original: CPUID, the
 * time-stamp counter, the performance counter, the system's name and
 * version, and the calling thread's priority.
 */
#ifndef PLCPU_H
#define PLCPU_H

#include <stdint.h>

/* CPUID leaf; all four registers 0 when the leaf is beyond the highest. */
void platCpuid(unsigned leaf, unsigned regs[4]);
/* 1: the ID flag (bit 21) of the flags register can be changed. */
int platHasCpuid(void);
uint64_t platRdtsc(void);

/* The performance counter: CLOCK_MONOTONIC in nanoseconds. */
int64_t platPerfCounter(void);
int64_t platPerfFrequency(void);

/* Calendar time in seconds with fractions (CLOCK_REALTIME). */
double platCalendarSeconds(void);

/* "sysname release" from uname, in a static buffer. */
const char* platSystemText(void);

/* Best effort, no result: the calling thread at the highest priority the
   process may take, and back to where it was. */
void platRaisePriority(void);
void platRestorePriority(void);

#endif
