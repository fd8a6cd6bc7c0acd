/*
 * cmsres.cpp - the result summary: the results of the tests that ran in
 * this run, by class, with totals.
 *
 * main does not register it: the suite's run ends with the function
 * summary. A program that wants the result list at the end of its run
 * calls tstRegCmsres after all other registrations.
 *
 * Tests that did not run (result UNDEF) are counted in the totals but not
 * listed; the summary tests themselves are neither.
 *
 * The list goes to the console and into the result box (so into the .sum
 * file); the totals line goes to the listing and the result box. The
 * columns are:
 * - testClass: the class of the test;
 * - funcName: the library functions it exercises;
 * - result: OK, FAIL, WARNING, or UNDEF for a result that is none of
 *   these;
 * - testFile: the name of its source file, without the directory;
 * - testProc: its body, without the argument of a body called with one.
 * Rows are grouped by class, in the order the classes first appear.
 */
#include "tst.h"
#include "tstreg.h"
#include "tstsumm.h"

TST_BODY_LINE(tvekTestSummary);
/* Result Summary
   One line per test that ran before it: class, function, result, source
   file and body, then the counts of OK, FAIL, WARNING and UNDEF. */
int tvekTestSummary(void)
{
    return tstResultSummary(tstTestList, NULL);
}

/* Its result is the run's: FAIL when any test failed, WARNING when any
   warned, OK when any passed, UNDEF when nothing ran. */
void tstRegCmsres(void)
{
    tstRegisterTest("***", "VEK Test System Result Summary", "Summary", tvekTestSummary, "tvekTestSummary", __FILE__, tvekTestSummaryLine);
}
