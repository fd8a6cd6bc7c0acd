/*
 * cjbmcase.h - the moment-order cases that the direct-moment and the
 * get-moment bad-argument tests share: a channel of interest of 0 on a
 * three-channel image, orders below 0 and above 3, and the pair (2, 2)
 * whose orders are each valid while their sum is not.
 */
#ifndef CJBMCASE_H
#define CJBMCASE_H

#include "cj_body.h"

/* The moment tests' registered description, spelled as they spell it. */
#define CJB_MOMENT_TEXT(func) "test of bad argumets for " func "()"

/* The whole test as cjBadArgsTest runs it, registered with the moment
   tests' own description (a string that lives as long as the program). */
int cjbMomentTest(const CjBadArgsDef* def, const char* description);

/* The cases from the first on (0: the channel of interest, which needs the
   test's image 0 with its ROI; 1: the orders alone). Each calls
   call(run, m, n) once and must leave a non-zero status. */
void cjbMomentOrderCases(CjBadArgsRun* run, int first,
                         void (*call)(CjBadArgsRun* run, int m, int n));

#endif
