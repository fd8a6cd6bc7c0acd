/*
 * tstsumm.h - tables made from the test list: how many tests each library
 * function has in each class, and the results of the tests that ran.
 */
#ifndef TSTSUMM_H
#define TSTSUMM_H

#include <stdio.h>

#include "tstcore.h"

/* A list of names in order of addition. Names are kept whole. */
typedef struct _TstNameNode {
    char* name;
    struct _TstNameNode* next;
} TstNameNode;

/* A name with the tests counted under it, by result. */
typedef struct _TstCounterNode {
    char* name;
    int ok;
    int fail;
    int warning;
    int undef;   /* any result but OK, FAIL and WARNING */
    struct _TstCounterNode* next;
} TstCounterNode;

/* Append at the tail; return the list's head (unchanged when memory ran
   out). */
TstNameNode* tstNameListAdd(TstNameNode* list, const char* name);
void tstNameListFree(TstNameNode* list);
TstCounterNode* tstCounterListAdd(TstCounterNode* list, const char* name);
void tstCounterListFree(TstCounterNode* list);

/* The function table: one row per function of names (then every function
   the tests name), one column per class ("Total" first, then classes, then
   every other class of the list). Tests of class "Summary" are not counted.
   Printed to the listing and the result messages when csv is NULL, else
   written to csv only. sort: rows in byte order. Returns 1. */
int tstFuncSummaryTable(TstTest* list, TstNameNode* names,
                        TstNameNode* classes, FILE* csv, int sort);
/* Lists the results of the tests that ran, by class, with totals. Returns
   TST_FAIL when any counted test failed, else TST_WARNING when any has a
   warning, else TST_OK when any passed, else TST_UNDEF. */
int tstResultSummary(TstTest* list, TstNameNode* classes);

/* The summary tests' bodies and the library's function list (free it with
   tstNameListFree). */
int tvekFuncSummary(void);
int tvekTestSummary(void);
TstNameNode* tvekFuncSummaryList(void);

#endif
