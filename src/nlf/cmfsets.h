/*
 * cmfsets.h - what the two colour median filter tests (cxacmdfl.cpp, the
 * main test, and cxacmdfm.cpp, the masked test) do alike around their data
 * sets: the reads of the test mode, the data-set number and the random
 * start, and the walk of the sets with its summary lines and result.
 */
#ifndef CMFSETS_H
#define CMFSETS_H

#include "tst.h"
#include "cmfnames.h"
#include "cmfrandom.h"

#define CMF_SETS_OUT (TW_RUN | TW_CON | TW_LST)

/* How much a data set reports: nothing but its result, a short form, all. */
enum { CMF_INFO_NONE = 0, CMF_INFO_SHORT = 1, CMF_INFO_FULL = 2 };

/* "&__TestMode" into *mode; 0 when the read gave none. */
int cmfReadTestMode(int* mode);

/* "&TestMode": 0 runs every set with short information, 1..5 that set
   alone with full information (*first and *last). 0 when the read gave
   none or after a warning for a number out of range. */
int cmfReadSetNumber(int* info, int* first, int* last);

/* "&__RandStartMode" and, for a given start, "&__RandStartPoint", which
   set the seed mode; 0 when a read gave none. */
int cmfReadRandStart(void);

/* "&width" and "&height" of a custom set: a side below 1, or an image
   whose widest layout (four 32-bit channels, rows aligned to 32 bytes,
   either order) passes 2 GB, is refused at its question. 0 when a read
   gave none. */
int cmfReadSides(int* width, int* height, const char* wDef, const char* hDef);

/* Runs data sets first..last, set n at sets + (n - 1) x length, or the
   custom set alone (as number 0). A set without a seed mode takes its seed
   from the clock; when several sets run, each ends with the mode cleared.
   run (set, number) gives 0 OK, 1 errors, -1 undefined; report (result)
   writes the test's own result text for it. An undefined set ends the test
   TST_UNDEF; errors add the summary line naming the set and end it FAIL. */
template <class Run, class Report>
int cmfRunSets(const int* custom, bool isCustom, const int* sets, int length, int first,
               int last, Run&& run, Report&& report)
{
    int testStatus = 0;
    const bool all = !isCustom && first != last;
    for (int n = first; n <= last; n++) {
        const int* e = custom;
        if (!isCustom) {
            e = sets + (n - 1) * length;
            int sm = 0;
            cmfGetSeed(&sm);
            if (sm == CMF_SEED_NONE) cmfSetSeedMode(CMF_SEED_CLOCK, 0);
        }
        const int st = run(e, isCustom ? 0 : n);
        report(st);
        if (st < 0) return TST_UNDEF;
        if (st) {
            if (isCustom)
                tstWrite(TW_RUN | TW_SUM, " The errors are detected at use of a custom data set\n");
            else
                tstWrite(TW_RUN | TW_SUM, " The errors are detected at use of a data set No. %-2d\n", n);
            testStatus = 1;
        }
        tstWrite(CMF_SETS_OUT, "\n");
        if (all) cmfSetSeedMode(CMF_SEED_NONE, 0);
    }
    tstWrite(CMF_SETS_OUT, "\n");
    if (testStatus == 0) return tstSetResult(TST_OK, "Test was successful");
    return tstSetResult(TST_FAIL, "The test has detected some errors");
}

#endif
