/*
 * plcpu.cpp - processor and system services over compiler intrinsics and
 * POSIX calls.
 */
#include "plcpu.h"

#include <cpuid.h>
#include <stdio.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/utsname.h>
#include <time.h>
#include <unistd.h>
#include <x86intrin.h>

void platCpuid(unsigned leaf, unsigned regs[4])
{
    // __get_cpuid leaves the registers alone when it refuses a leaf, so the zeros set here are
    // what the caller then sees.
    regs[0] = regs[1] = regs[2] = regs[3] = 0;
    __get_cpuid(leaf, &regs[0], &regs[1], &regs[2], &regs[3]);
}

int platHasCpuid(void)
{
    uint64_t before, after;
    __asm__ volatile(
        "pushfq\n\t"
        "popq %0\n\t"
        "movq %0, %1\n\t"
        "xorq $0x200000, %1\n\t"
        "pushq %1\n\t"
        "popfq\n\t"
        "pushfq\n\t"
        "popq %1\n\t"
        "pushq %0\n\t"
        "popfq"
        : "=&r"(before), "=&r"(after)
        :
        : "cc");
    // The flags were saved, written back with bit 21 flipped, read again and restored; a processor
    // that keeps the bit fixed shows no difference.
    return ((before ^ after) & 0x200000) != 0;
}

uint64_t platRdtsc(void)
{
    return __rdtsc();
}

int64_t platPerfCounter(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 2 seconds and 5 nanoseconds give 2000000005, in step with the frequency of
    // platPerfFrequency.
    return (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
}

int64_t platPerfFrequency(void)
{
    return 1000000000;
}

double platCalendarSeconds(void)
{
    struct timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    return (double)ts.tv_sec + ts.tv_nsec * 1e-9;
}

const char* platSystemText(void)
{
    // Room for two uname fields, the blank and the final zero. Later calls write into the same
    // buffer.
    static char text[2 * sizeof(((struct utsname*)0)->release) + 2];
    struct utsname name;
    if (uname(&name) != 0) return "unknown";
    snprintf(text, sizeof text, "%s %s", name.sysname, name.release);
    return text;
}

/* The nice value of the thread before the first raise. */
static thread_local int savedNice;
static thread_local int raised;

void platRaisePriority(void)
{
    pid_t tid = (pid_t)syscall(SYS_gettid);
    // Only the first raise saves the value; a second would otherwise save the raised priority as
    // the one to go back to.
    if (!raised) {
        savedNice = getpriority(PRIO_PROCESS, tid);
        raised = 1;
    }
    /* Fails without the right to raise; the run goes on as it is. */
    setpriority(PRIO_PROCESS, tid, -20);
}

void platRestorePriority(void)
{
    pid_t tid = (pid_t)syscall(SYS_gettid);
    // Does nothing on a thread that was never raised.
    if (raised) setpriority(PRIO_PROCESS, tid, savedNice);
}
