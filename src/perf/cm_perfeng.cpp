/*
 * cm_perfeng.cpp - the timing engine: one call alone, then a fixed number
 * of calls or a doubling number until two measurements agree within the
 * accuracy, with processor clocks per call and a check after each run.
 */
#include "cm_perf.h"
#include "tstclock.h"

#include <float.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

static int perfengMaxLoops = 1024;
static int perfengMinLoops = 2;
static double perfengAccuracy = 0.05;
static perfCheck perfengCheck = NULL;
static TstCpuInfo perfengCpu;
static perfMeasureHook perfengHook = NULL;

void perfSetMaxLoops(int loops) { perfengMaxLoops = loops; }
int perfGetMaxLoops(void) { return perfengMaxLoops; }
void perfSetMinLoops(int loops) { perfengMinLoops = loops; }
int perfGetMinLoops(void) { return perfengMinLoops; }
void perfSetAccuracy(double fraction) { perfengAccuracy = fraction; }
double perfGetAccuracy(void) { return perfengAccuracy; }
void perfSetCheck(perfCheck check) { perfengCheck = check; }
void perfSetMeasureHook(perfMeasureHook hook) { perfengHook = hook; }

void perfSetCpuInfo(const TstCpuInfo* info)
{
    if (info) perfengCpu = *info;
    else memset(&perfengCpu, 0, sizeof perfengCpu);
}

static int perfengChecked(void)
{
    return perfengCheck ? perfengCheck() : 1;
}

/* The timed region holds the wrapper calls and the loop around them only;
   slot 0 raises the thread's priority while it runs. */
double perfMeasure(int loops, perfCall call)
{
    if (perfengHook) return perfengHook(loops, call);
    if (loops < 1) loops = 1;
    tstClockStart(0);
    if (loops == 1) {
        call();
    } else {
        for (int i = 0; i < loops; i++) call();
    }
    tstClockStop(0);
    return tstClockSeconds(0) / loops;
}

int perfRun(perfResult* result, perfCall call)
{
    result->spread = 0.0;
    result->seconds = 0.0;
    result->clocks = 0.0;
    result->state = -1;
    result->message[0] = '\0';
    result->accuracy = perfengAccuracy;

    result->seconds = perfMeasure(1, call);
    if (!perfengChecked()) {
        result->state = 0;
        return 0;
    }
    result->state = 1;

    if (result->fixed) {
        result->seconds = perfMeasure(result->loops, call);
        result->spread = 0.0;
    } else {
        int loops = perfengMinLoops;
        double previous = result->seconds;
        for (;;) {
            double t = perfMeasure(loops, call);
            if (!perfengChecked()) {
                result->state = 0;
                break;
            }
            if (fabs(t) < DBL_MIN) {
                result->seconds = t;
                result->spread = 1.0;
                result->loops = loops;
                snprintf(result->message, sizeof result->message, "function time = 0.");
                result->state = 2;
                break;
            }
            double spread = fabs(t - previous) / t;
            /* A NaN spread never counts as within the accuracy. */
            if (spread <= result->accuracy || loops >= perfengMaxLoops) {
                result->seconds = t;
                result->spread = spread;
                result->loops = loops;
                break;
            }
            previous = t;
            loops *= 2;
        }
    }

    result->clocks = perfengCpu.mhz * result->seconds * 1000000.0;
    if (!perfengChecked()) {
        result->state = 0;
        return 0;
    }
    if (result->state != 1) return result->state;
    if (!(result->spread <= result->accuracy)) {
        snprintf(result->message, sizeof result->message, "accuracy = %.1f%c",
                 result->spread * 100.0, '%');
        result->state = 2;
    } else {
        result->state = 1;
    }
    return result->state;
}
