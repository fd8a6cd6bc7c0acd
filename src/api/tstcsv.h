/*
 * tstcsv.h - the performance file and the test-presence table.
 */
#ifndef TSTCSV_H
#define TSTCSV_H

#include <stdio.h>
#include <time.h>

/* Parts of the header block, or'ed. */
#define TST_CSV_PROCESSOR 1
#define TST_CSV_SYSTEM    2
#define TST_CSV_LIBRARY   4
#define TST_CSV_ALL       7

time_t tstCsvHeader(FILE* stream, int parts);
void tstCsvFooter(FILE* stream, time_t start);
void tstWriteSummaryCsv(FILE* stream);

#endif
