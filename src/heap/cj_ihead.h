/*
 * cj_ihead.h - the bad-arguments engine: for one library function of its
 * table, every header check of each image argument in turn, judged by the
 * library's error status.
 *
 * The caller sets the library's error mode to 2 first, so that a refused
 * call only sets the status. Every line goes to the console and to the
 * test's result box. Not reentrant: the images and the argument store are
 * static.
 */
#ifndef CJ_IHEAD_H
#define CJ_IHEAD_H

/* Runs the checks of the row named funcName (exact, case-sensitive).
   Returns 1 when the library reported every check, 0 when it missed one,
   -1 for a name outside the table or a failed set-up. The row's call is
   made once with nothing corrupted first: when the library refuses it, no
   check could prove anything, so the engine says so in one line, runs
   none and returns 0. verbose non-zero prints every check, zero only the
   checks that the library missed. */
int cjBadArgsEngine(int verbose, const char* funcName);

/* Prints the description block every bad-argument test shows first. */
void cjBadArgsDescription(void);

#endif
