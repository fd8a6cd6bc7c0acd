/*
 * plexc.cpp - the exception guard: POSIX signals in place of the original's
 * structured exceptions.
 *
 * A guard is a sigsetjmp point on a per-thread stack. A fault raises its
 * signal on the faulting thread; the handler, on an alternate stack so that
 * a stack overflow can still be handled, names the fault and jumps to the
 * innermost guard, whose filter then decides, outside signal context,
 * whether to handle it or to pass it to the guard below.
 */
#include "plexc.h"

#include <pthread.h>
#include <setjmp.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <ucontext.h>
#include <unistd.h>

#include <atomic>
#include <mutex>

namespace {

struct PlatGuard {
    sigjmp_buf env;
    PlatGuard* prev;
    volatile unsigned code;
};

thread_local PlatGuard* guardTop;
thread_local int guardDepth;
thread_local bool threadReady;
/* The lowest address this thread's stack may grow to; 0 when unknown. */
thread_local uintptr_t stackLow;
/* The alternate signal stack this thread set up, NULL when none. */
thread_local void* altStack;

const int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP};
const int kSignalCount = sizeof kSignals / sizeof kSignals[0];
struct sigaction previousAction[kSignalCount];
std::atomic<bool> handlersInstalled{false};
std::mutex installLock;

/* A fault this close to the stack's end counts as its overflow. */
const uintptr_t kStackMarginAbove = 64 * 1024;
const uintptr_t kStackMarginBelow = 1024 * 1024;

bool nearStackEnd(uintptr_t address)
{
    if (stackLow == 0) return false;
    return address < stackLow + kStackMarginAbove &&
           address + kStackMarginBelow >= stackLow;
}

unsigned fpeCode(const siginfo_t* si, const ucontext_t* uc)
{
    unsigned x87 = 0, sse = 0, stackFault = 0;
    if (uc && uc->uc_mcontext.fpregs) {
        const struct _libc_fpstate* fp = uc->uc_mcontext.fpregs;
        x87 = fp->swd & ~fp->cwd & 0x3F;
        sse = fp->mxcsr & ~(fp->mxcsr >> 7) & 0x3F;
        stackFault = fp->swd & 0x40;
    }
    switch (si->si_code) {
    case FPE_INTDIV: return PLAT_EXC_INT_DIVIDE_BY_ZERO;
    case FPE_INTOVF: return PLAT_EXC_INT_OVERFLOW;
    case FPE_FLTDIV: return PLAT_EXC_FLT_DIVIDE_BY_ZERO;
    case FPE_FLTOVF: return PLAT_EXC_FLT_OVERFLOW;
    case FPE_FLTRES: return PLAT_EXC_FLT_INEXACT_RESULT;
    case FPE_FLTSUB: return PLAT_EXC_ARRAY_BOUNDS_EXCEEDED;
    case FPE_FLTINV:
        /* The kernel folds the x87 stack fault into "invalid". */
        if ((x87 & 1) && stackFault) return PLAT_EXC_FLT_STACK_CHECK;
        return PLAT_EXC_FLT_INVALID_OPERATION;
    case FPE_FLTUND:
        /* ... and the denormal operand into "underflow". */
        if (((x87 | sse) & 0x02) && !((x87 | sse) & 0x10))
            return PLAT_EXC_FLT_DENORMAL_OPERAND;
        return PLAT_EXC_FLT_UNDERFLOW;
    default: return PLAT_EXC_UNKNOWN;
    }
}

unsigned exceptionCode(int sig, const siginfo_t* si, const ucontext_t* uc)
{
    /* A signal sent by a process (kill, raise) is no processor exception. */
    if (si->si_code <= 0) return PLAT_EXC_UNKNOWN;
    switch (sig) {
    case SIGSEGV: {
        uintptr_t address = (uintptr_t)si->si_addr;
        uintptr_t sp = uc ? (uintptr_t)uc->uc_mcontext.gregs[REG_RSP] : 0;
        if (nearStackEnd(address) || nearStackEnd(sp))
            return PLAT_EXC_STACK_OVERFLOW;
        return PLAT_EXC_ACCESS_VIOLATION;
    }
    case SIGBUS:
        if (si->si_code == BUS_ADRALN) return PLAT_EXC_DATATYPE_MISALIGNMENT;
        return PLAT_EXC_ACCESS_VIOLATION;
    case SIGFPE:
        return fpeCode(si, uc);
    case SIGILL:
        if (si->si_code == ILL_PRVOPC || si->si_code == ILL_PRVREG)
            return PLAT_EXC_PRIV_INSTRUCTION;
        return PLAT_EXC_ILLEGAL_INSTRUCTION;
    case SIGTRAP:
        if (si->si_code == TRAP_TRACE) return PLAT_EXC_SINGLE_STEP;
        return PLAT_EXC_BREAKPOINT;
    }
    return PLAT_EXC_UNKNOWN;
}

void uninstallHandlers()
{
    for (int i = 0; i < kSignalCount; i++)
        sigaction(kSignals[i], &previousAction[i], nullptr);
    handlersInstalled = false;
}

void onSignal(int sig, siginfo_t* si, void* context)
{
    PlatGuard* guard = guardTop;
    if (!guard) {
        /* Not ours to handle: give the signal back to the disposition that
           was there before, which sees it again when this returns (a fault
           repeats; a sent signal is raised once more). */
        uninstallHandlers();
        if (si->si_code <= 0) raise(sig);
        return;
    }
    guard->code = exceptionCode(sig, si, (const ucontext_t*)context);
    siglongjmp(guard->env, 1);
}

void installHandlers()
{
    std::lock_guard<std::mutex> lock(installLock);
    if (handlersInstalled) return;
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_sigaction = onSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int i = 0; i < kSignalCount; i++)
        sigaction(kSignals[i], &action, &previousAction[i]);
    handlersInstalled = true;
}

/* The main thread's stack has no fixed end when its limit is unlimited;
   give it the usual 8 MB so that an overflow faults at a known place. */
void setKnownStackLimit()
{
    struct rlimit limit;
    if (getrlimit(RLIMIT_STACK, &limit) != 0) return;
    if (limit.rlim_cur != RLIM_INFINITY) return;
    rlim_t want = 8 * 1024 * 1024;
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max < want) return;
    limit.rlim_cur = want;
    setrlimit(RLIMIT_STACK, &limit);
}

void prepareThread()
{
    static std::once_flag limitOnce;
    std::call_once(limitOnce, setKnownStackLimit);

    /* The alternate stack lives while the thread has a guard; releaseThread
       frees it when the outermost guard is removed. */
    size_t size = 256 * 1024;
    if (size < (size_t)SIGSTKSZ * 4) size = (size_t)SIGSTKSZ * 4;
    stack_t alt;
    memset(&alt, 0, sizeof alt);
    alt.ss_sp = malloc(size);
    alt.ss_size = size;
    if (alt.ss_sp && sigaltstack(&alt, nullptr) == 0) altStack = alt.ss_sp;
    else free(alt.ss_sp);

    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
        void* address = nullptr;
        size_t stackSize = 0;
        if (pthread_attr_getstack(&attr, &address, &stackSize) == 0)
            stackLow = (uintptr_t)address;
        pthread_attr_destroy(&attr);
    }
    threadReady = true;
}

/* Undoes prepareThread once no guard is left on the thread. */
void releaseThread()
{
    if (altStack) {
        stack_t off;
        memset(&off, 0, sizeof off);
        off.ss_flags = SS_DISABLE;
        if (sigaltstack(&off, nullptr) == 0) {
            free(altStack);
            altStack = nullptr;
        }
    }
    threadReady = false;
}

/* Removes the innermost guard. */
void popGuard(PlatGuard* guard)
{
    guardTop = guard->prev;
    if (--guardDepth == 0) releaseThread();
}

} // namespace

void platExitNow(int code)
{
    fflush(nullptr);
    _exit(code);
}

int platGuardDepth(void)
{
    return guardDepth;
}

void platRaise(unsigned code)
{
    PlatGuard* guard = guardTop;
    if (!guard) platExitNow(13);
    guard->code = code;
    siglongjmp(guard->env, 1);
}

unsigned platTry(void (*fn)(void* arg), void* arg, PlatExcFilter filter)
{
    if (!threadReady) prepareThread();
    if (!handlersInstalled) installHandlers();

    PlatGuard guard;
    guard.prev = guardTop;
    guard.code = 0;
    guardTop = &guard;
    guardDepth++;
    if (sigsetjmp(guard.env, 1) == 0) {
        /* a C++ exception passes through, but not past a stale guard */
        try {
            fn(arg);
        } catch (...) {
            popGuard(&guard);
            throw;
        }
        popGuard(&guard);
        return 0;
    }
    popGuard(&guard);
    unsigned code = guard.code;
    if (filter && filter(code)) return code;
    platRaise(code);
}
