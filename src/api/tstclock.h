/*
 * tstclock.h - processor identification and clock, interval clocks, the
 * performance-counter timer and the floating-point words.
 */
#ifndef TSTCLOCK_H
#define TSTCLOCK_H

#include <stdint.h>

/* Ten words, in this order. */
typedef struct {
    int family;
    int stepping;
    int model;
    int type;
    int feature;    /* CPUID leaf 1, EDX */
    int cacheEax;   /* CPUID leaf 2, EAX */
    int cacheEdx;   /* CPUID leaf 2, EDX */
    int mmx;        /* feature bit 23 */
    int mhz;        /* measured clock, rounded to a nominal one within 10 */
    int sse;        /* feature bit 25 */
} TstCpuInfo;

/* The processor record the driver fills at start. */
extern TstCpuInfo tstCpu;

/* Measures the clock (about one second), then reads CPUID. */
void tstCpuInfo(TstCpuInfo* info);
/* The nominal clock of the known table within 10 MHz of mhz, else mhz. */
int tstNominalClock(int mhz);
/* The clock in Hz, measured on the first call and kept. */
double tstCpuHz(void);
uint64_t tstRdtsc(void);

/* Interval clocks, slots 0..9; slots 0..4 raise the thread's priority
   while any of them runs. */
void tstClockStart(int slot);
void tstClockStop(int slot);
double tstClockTicks(int slot);
double tstClockSeconds(int slot);

/* Timer over the performance counter (CLOCK_MONOTONIC, nanoseconds). */
typedef struct {
    int64_t start;
    int64_t stop;
    int64_t freq;
} TstTimer;

void tstTimerInit(TstTimer* timer);
void tstTimerStart(TstTimer* timer);
void tstTimerStop(TstTimer* timer);
int64_t tstTimerTicks(TstTimer* timer);
double tstTimerSeconds(TstTimer* timer);

/* Best effort: the thread's priority to time-critical and back. */
void RaisePriority(void);
void RestorePriority(void);

/* Floating-point words. On x86-64 a reset or mask change applies to the x87
   control word and to MXCSR alike; the words returned are x87 control
   words. */
unsigned tstFpReset(void);
unsigned tstSseReset(void);           /* MXCSR = 0x1F80; the previous MXCSR */
char* tstFpControlText(char* buffer); /* 128 characters */
char* tstFpStatusText(char* buffer);  /* 128 characters */
unsigned tstFpUnmaskAll(void);
unsigned tstFpMaskAll(void);
unsigned tstFpMaskInexact(void);
unsigned tstFpGetControl(void);
unsigned tstFpRestore(unsigned saved);
int tstFpGetRounding(void);           /* 0 near, 1 down, 2 up, 3 chop */
unsigned tstFpSetRounding(int rounding);
unsigned tstFpRoundNear(void);
unsigned tstFpRoundChop(void);

/* Processor queries. */
int tstCpuMaxLeaf(void);
int tstCpuHasTsc(void);
int tstCpuHasMmx(void);
int tstCpuHasSse(void);
int tstCpuHasCpuid(void);
int tstCpuIsIntel(void);   /* vendor text "GenuineIntel" */

#endif
