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
#define TST_CSV_UNITS     8
#define TST_CSV_ALL       7

/* The open performance file (-C) and test-presence table (-A); the option
 * code opens them and the end of the run closes them. NULL while closed. */
extern FILE* tstCsvFile;
extern FILE* tstSummaryCsvFile;

FILE* tstCsvStream(void);
FILE* tstSummaryCsvStream(void);

/* Returns the start time to hand to the footer. */
time_t tstCsvHeader(FILE* stream, int parts);
/* A start time of 0 leaves out the elapsed-time line. */
void tstCsvFooter(FILE* stream, time_t start);

/* One row of the performance file: the fields up to a NULL, joined by ','
 * with an empty field written as "-". Returns the flush result, or 0 when
 * the file is not open or the first field is NULL. */
int tstWriteCsv(const char* field, ...);

/* The test-presence table, the .csv form only (no header or footer). */
void tstWriteSummaryCsv(FILE* stream);

#endif
