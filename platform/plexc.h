/*
 * plexc.h - processor exceptions as the suite knows them: signal handlers
 * for SIGSEGV, SIGBUS, SIGFPE, SIGILL and SIGTRAP on an alternate stack turn
 * a fault into an exception code of the original system (0xC0000005 and
 * kin) and hand it to the innermost guard of the faulting thread.
 */
#ifndef PLEXC_H
#define PLEXC_H

#include <stdint.h>

#define PLAT_EXC_DATATYPE_MISALIGNMENT 0x80000002u
#define PLAT_EXC_BREAKPOINT            0x80000003u
#define PLAT_EXC_SINGLE_STEP           0x80000004u
#define PLAT_EXC_ACCESS_VIOLATION      0xC0000005u
#define PLAT_EXC_ILLEGAL_INSTRUCTION   0xC000001Du
#define PLAT_EXC_NONCONTINUABLE        0xC0000025u
#define PLAT_EXC_ARRAY_BOUNDS_EXCEEDED 0xC000008Cu
#define PLAT_EXC_FLT_DENORMAL_OPERAND  0xC000008Du
#define PLAT_EXC_FLT_DIVIDE_BY_ZERO    0xC000008Eu
#define PLAT_EXC_FLT_INEXACT_RESULT    0xC000008Fu
#define PLAT_EXC_FLT_INVALID_OPERATION 0xC0000090u
#define PLAT_EXC_FLT_OVERFLOW          0xC0000091u
#define PLAT_EXC_FLT_STACK_CHECK       0xC0000092u
#define PLAT_EXC_FLT_UNDERFLOW         0xC0000093u
#define PLAT_EXC_INT_DIVIDE_BY_ZERO    0xC0000094u
#define PLAT_EXC_INT_OVERFLOW          0xC0000095u
#define PLAT_EXC_PRIV_INSTRUCTION      0xC0000096u
#define PLAT_EXC_STACK_OVERFLOW        0xC00000FDu
/* A signal that has no better name (sent by another process, ...). */
#define PLAT_EXC_UNKNOWN               0xE06D0000u

/* The filter of a guard: 1 handles the exception at this guard, 0 passes it
   on to the guard below. It runs outside the signal handler, after the
   stack was unwound to its guard. */
typedef int (*PlatExcFilter)(unsigned code);

/* Runs fn(arg) under a guard. Returns 0 when fn returned; else the code of
   an exception that filter accepted. A code that filter refuses goes on to
   the guard below; with none below, the program ends with exit code 13.
   Frames between the fault and the guard are left without running their
   destructors. */
unsigned platTry(void (*fn)(void* arg), void* arg, PlatExcFilter filter);

/* Raises code to the innermost guard of this thread; without a guard the
   program ends with exit code 13. */
void platRaise(unsigned code) __attribute__((noreturn));

/* Ends the program at once with this exit code, after flushing the
   standard streams. */
void platExitNow(int code) __attribute__((noreturn));

/* The number of guards active on this thread. */
int platGuardDepth(void);

#endif
