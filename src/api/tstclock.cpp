/*
 * tstclock.cpp - processor identification and clock, interval clocks, the
 * performance-counter timer and the floating-point words.
 */
#include "tstclock.h"
#include "plcpu.h"
#include "plexc.h"
#include "plfpu.h"

#include <limits.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <thread>

// Measures the processor clock and time intervals, and controls the floating-point environment.
// Interval clocks count raw time-stamp ticks and need the frequency from tstCpuHz to become
// seconds, whereas a TstTimer reads the performance counter and carries its own frequency. The
// clock measurement itself uses a TstTimer as its reference. The slots, their priority count and
// the kept frequency are static state shared by all callers. The floating-point functions change
// the x87 control word and MXCSR together through applyControl, except tstSseReset, and the
// changing ones return the previous word.
TstCpuInfo tstCpu;

/* ---- Processor ---- */

static const int nominalClocks[] = {60,  66,  75,  90,  100, 120, 133,
                                    150, 166, 185, 200, 220, 240, 266,
                                    300, 330, 400, 450, 500, 550, 1000};

/* The nominal clock nearest to a measured one (the first of equals), when
   it is less than 10 MHz away. */
int tstNominalClock(int mhz)
{
    /* (distances in 64 bits: a measure taken on a loaded machine can be
       anything an int holds) */
    int best = nominalClocks[0];
    for (int clock : nominalClocks)
        if (llabs((long long)clock - mhz) < llabs((long long)best - mhz)) best = clock;
    // The limit is strict: 448 becomes 450, but 110 is exactly 10 away from 100 and stays 110. A
    // failed measure of 0 also stays 0.
    return llabs((long long)best - mhz) < 10 ? best : mhz;
}

// Bundles the output record and the working value, because platTry hands its callback a single
// pointer.
struct CpuMeasure {
    TstCpuInfo* info;
    int mhz;
};

// Divides the ticks counted over about one second by the time the timer saw, then fills the record
// from CPUID. For example, 450,000,000 ticks in 1.0 second give 450 MHz.
static void measureCpu(void* arg)
{
    CpuMeasure* m = (CpuMeasure*)arg;
    TstTimer timer;
    tstTimerInit(&timer);
    tstTimerStart(&timer);
    uint64_t first = tstRdtsc();
    double t0 = platCalendarSeconds();
    /* The counter runs on while the thread waits: polling the calendar
       time every few milliseconds measures the same (the timer reads the
       time really spent) and leaves the processor to other runs. */
    while (platCalendarSeconds() < t0 + 1.0)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    uint64_t last = tstRdtsc();
    tstTimerStop(&timer);
    double seconds = tstTimerSeconds(&timer);
    const double mhz = seconds > 0 ? (double)(last - first) * 0.000001 / seconds : 0;
    // Converting a double outside the range of int is undefined, so such a value becomes 0,
    // meaning unknown.
    m->mhz = mhz > 0 && mhz < INT_MAX ? (int)mhz : 0;
    m->mhz = tstNominalClock(m->mhz);

    unsigned regs[4];
    platCpuid(1, regs);
    TstCpuInfo* info = m->info;
    // The signature in EAX is split into four-bit fields and a two-bit type: 0x673 gives stepping
    // 3, model 7, family 6, type 0.
    info->stepping = regs[0] & 0xF;
    info->model = (regs[0] >> 4) & 0xF;
    info->family = (regs[0] >> 8) & 0xF;
    info->type = (regs[0] >> 12) & 0x3;
    info->feature = (int)regs[3];
    info->mmx = (regs[3] >> 23) & 1;
    info->sse = (regs[3] >> 25) & 1;
    platCpuid(2, regs);
    info->cacheEax = (int)regs[0];
    info->cacheEdx = (int)regs[3];
    info->mhz = m->mhz;
}

static int handleAll(unsigned)
{
    return 1;
}

void tstCpuInfo(TstCpuInfo* info)
{
    if (!info) return;
    memset(info, 0, sizeof *info);
    CpuMeasure m = {info, 0};
    // If the measurement ends in an exception, the fields reset below read as unknown, and the
    // zero mhz makes tstCpuHz return 0.
    if (platTry(measureCpu, &m, handleAll) != 0) {
        info->family = 0;
        info->type = 0;
        info->mmx = 0;
        info->mhz = 0;
    }
}

double tstCpuHz(void)
{
    static double hz = 0;
    // A separate flag is kept because 0 is a possible outcome: a failed measurement is not
    // repeated on every call.
    static bool measured = false;
    if (!measured) {
        TstCpuInfo info;
        tstCpuInfo(&info);
        hz = info.mhz * 1000000.0;
        measured = true;
    }
    return hz;
}

uint64_t tstRdtsc(void)
{
    return platRdtsc();
}

int tstCpuMaxLeaf(void)
{
    unsigned regs[4];
    platCpuid(0, regs);
    return (int)regs[0];
}

static int featureBit(int bit)
{
    unsigned regs[4];
    platCpuid(1, regs);
    return (regs[3] >> bit) & 1;
}

int tstCpuHasTsc(void) { return featureBit(4); }
int tstCpuHasMmx(void) { return featureBit(23); }
int tstCpuHasSse(void) { return featureBit(25); }
int tstCpuHasCpuid(void) { return platHasCpuid(); }

int tstCpuIsIntel(void)
{
    unsigned regs[4];
    platCpuid(0, regs);
    char vendor[13];
    // CPUID leaf 0 returns the vendor text in the order EBX, EDX, ECX, hence the indexes 1, 3, 2.
    memcpy(vendor, &regs[1], 4);
    memcpy(vendor + 4, &regs[3], 4);
    memcpy(vendor + 8, &regs[2], 4);
    vendor[12] = '\0';
    return strcmp(vendor, "GenuineIntel") == 0;
}

/* ---- Priority ---- */

void RaisePriority(void) { platRaisePriority(); }
void RestorePriority(void) { platRestorePriority(); }

/* ---- Interval clocks ---- */

struct TstClockSlot {
    int running;
    double count;
    double start;
};

static TstClockSlot clockSlots[10];
// Counts the running slots among 0 to 4, so that priority is raised by the first to start and
// restored by the last to stop.
static int raisingSlotsRunning = 0;

void tstClockStart(int slot)
{
    // Starting a slot that already runs is ignored; it neither restarts the interval nor counts
    // twice towards the priority.
    if (slot < 0 || slot > 9 || clockSlots[slot].running) return;
    if (slot < 5) {
        if (raisingSlotsRunning == 0) RaisePriority();
        raisingSlotsRunning++;
    }
    clockSlots[slot].running = 1;
    clockSlots[slot].count = 0;
    // Read last, so that raising the priority is not part of the interval.
    clockSlots[slot].start = (double)tstRdtsc();
}

void tstClockStop(int slot)
{
    // Read before anything else, to keep the checks and the priority change out of the interval.
    double now = (double)tstRdtsc();
    if (slot < 0 || slot > 9 || !clockSlots[slot].running) return;
    if (slot < 5) {
        raisingSlotsRunning--;
        if (raisingSlotsRunning == 0) RestorePriority();
    }
    clockSlots[slot].running = 0;
    // Start has set count to 0, so this holds the latest interval, not a sum over several.
    clockSlots[slot].count += now - clockSlots[slot].start;
}

double tstClockTicks(int slot)
{
    if (slot < 0 || slot > 9) return 0;
    const TstClockSlot& s = clockSlots[slot];
    if (!s.running) return s.count;
    return s.count - s.start + (double)tstRdtsc();
}

double tstClockSeconds(int slot)
{
    // The first call may spend about a second measuring, and a running slot goes on counting
    // meanwhile. Calling tstCpuHz before starting the clock keeps that second out of the interval.
    double hz = tstCpuHz();
    return hz > 0 ? tstClockTicks(slot) / hz : 0;
}

/* ---- Timer ---- */

void tstTimerInit(TstTimer* timer)
{
    timer->start = 0;
    timer->stop = 0;
    timer->freq = platPerfFrequency();
}

// Each start needs a matching tstTimerStop, which restores the priority raised here. The counter
// is read between the two priority changes, so their cost is not timed.
void tstTimerStart(TstTimer* timer)
{
    RaisePriority();
    timer->start = platPerfCounter();
}

void tstTimerStop(TstTimer* timer)
{
    timer->stop = platPerfCounter();
    RestorePriority();
}

int64_t tstTimerTicks(TstTimer* timer)
{
    return timer->stop - timer->start;
}

double tstTimerSeconds(TstTimer* timer)
{
    // A zero frequency yields 0 instead of a division by zero. tstTimerInit must have set freq
    // beforehand.
    if (timer->freq == 0) return 0;
    return (double)(timer->stop - timer->start) / (double)timer->freq;
}

/* ---- Floating-point words ----
 * x87 control word: masks in bits 0..5 (invalid, denormal, zero divide,
 * overflow, underflow, inexact), precision in bits 8..9, rounding in bits
 * 10..11. MXCSR: flags in bits 0..5, masks in bits 7..12, rounding in bits
 * 13..14, in the same orders. */

enum {
    FP_INVALID = 0x01, FP_DENORMAL = 0x02, FP_ZERODIVIDE = 0x04,
    FP_OVERFLOW = 0x08, FP_UNDERFLOW = 0x10, FP_INEXACT = 0x20,
    FP_ALL = 0x3F,
    FP_PRECISION = 0x0300, FP_PRECISION_53 = 0x0200,
    FP_ROUNDING = 0x0C00
};

static const char* const fpExceptionNames[6] = {
    "Invalid", "Denormal", "Zerodivide", "Overflow", "Underflow", "Inexact"};

/* Loads the masks and rounding of an x87 control word into both units. */
static void applyControl(unsigned control)
{
    platFpuSetControl(control);
    unsigned mxcsr = platMxcsrGet();
    // Clears the mask and rounding fields but keeps the flags and the remaining MXCSR bits. With
    // flags clear, a control word of 0x0C3F (all masked, chop) leads to 0x7F80. Precision has no
    // counterpart in MXCSR.
    mxcsr &= ~((FP_ALL << 7) | (3u << 13));
    mxcsr |= (control & FP_ALL) << 7;
    mxcsr |= ((control & FP_ROUNDING) >> 10) << 13;
    platMxcsrSet(mxcsr);
}

// Called before exceptions are unmasked: an x87 flag still set would raise its exception at a
// following floating-point instruction once its mask is opened.
static void clearFlags(void)
{
    platFpuClearFlags();
    platMxcsrSet(platMxcsrGet() & ~(unsigned)FP_ALL);
}

// Selects 53-bit precision and rounding to nearest, masks all exceptions but zero divide, and
// leaves the denormal mask as it was. A previous word of 0x037F becomes 0x027B.
unsigned tstFpReset(void)
{
    unsigned previous = platFpuGetControl();
    clearFlags();
    unsigned control = previous;
    control &= ~(unsigned)(FP_PRECISION | FP_ROUNDING);
    control |= FP_PRECISION_53;
    control |= FP_INVALID | FP_OVERFLOW | FP_UNDERFLOW | FP_INEXACT;
    control &= ~(unsigned)FP_ZERODIVIDE;
    applyControl(control);
    return previous;
}

// Leaves the x87 unit alone and returns an MXCSR word, which does not fit tstFpRestore. The next
// applyControl overwrites these masks and rounding with the x87 ones.
unsigned tstSseReset(void)
{
    unsigned previous = platMxcsrGet();
    platMxcsrSet(0x1F80);
    return previous;
}

// The names listed are the masked exceptions: 0x027B gives
// "Near53InvalidDenormalOverflowUnderflowInexact". Precision code 1 is reserved and adds no text.
char* tstFpControlText(char* buffer)
{
    static const char* const rounding[4] = {"Near", "Down", "Up", "Chop"};
    static const char* const precision[4] = {"24", "", "53", "64"};
    unsigned control = platFpuGetControl();
    strcpy(buffer, rounding[(control >> 10) & 3]);
    strcat(buffer, precision[(control >> 8) & 3]);
    for (int i = 0; i < 6; i++)
        if (control & (1u << i)) strcat(buffer, fpExceptionNames[i]);
    return buffer;
}

char* tstFpStatusText(char* buffer)
{
    // The flags of both units are merged, so an exception shows whichever unit recorded it.
    unsigned flags = (platFpuGetStatus() | platMxcsrGet()) & FP_ALL;
    buffer[0] = '\0';
    for (int i = 0; i < 6; i++)
        if (flags & (1u << i)) strcat(buffer, fpExceptionNames[i]);
    if (!flags) strcpy(buffer, "Ok");
    return buffer;
}

unsigned tstFpGetControl(void)
{
    return platFpuGetControl();
}

unsigned tstFpUnmaskAll(void)
{
    unsigned previous = platFpuGetControl();
    clearFlags();
    applyControl(previous & ~(unsigned)FP_ALL);
    return previous;
}

// Flags need no clearing here, as masking cannot set off a pending exception.
unsigned tstFpMaskAll(void)
{
    unsigned previous = platFpuGetControl();
    applyControl(previous | FP_ALL);
    return previous;
}

unsigned tstFpMaskInexact(void)
{
    unsigned previous = platFpuGetControl();
    applyControl(previous | FP_INEXACT);
    return previous;
}

unsigned tstFpRestore(unsigned saved)
{
    unsigned previous = platFpuGetControl();
    clearFlags();
    // Only these fields come from saved; other bits keep their current state. With 0x037F current
    // and 0x027B saved, the result is 0x027B.
    unsigned keep = FP_PRECISION | FP_ROUNDING | FP_ALL;
    applyControl((previous & ~keep) | (saved & keep));
    return previous;
}

int tstFpGetRounding(void)
{
    return (int)((platFpuGetControl() >> 10) & 3);
}

unsigned tstFpSetRounding(int rounding)
{
    unsigned previous = platFpuGetControl();
    // The mode is reduced to two bits, so 5 acts as 1. The returned value is the whole previous
    // control word, not the previous mode.
    applyControl((previous & ~(unsigned)FP_ROUNDING) | ((unsigned)(rounding & 3) << 10));
    return previous;
}

unsigned tstFpRoundNear(void) { return tstFpSetRounding(0); }
unsigned tstFpRoundChop(void) { return tstFpSetRounding(3); }
