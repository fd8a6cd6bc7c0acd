/*
 * dctestim.h - the DCT timing table "dct_tim.csv": a file opened for
 * appending and framed by a header block (processor, system, start time)
 * and a footer block (end time, elapsed time); the caller writes its own
 * lines between them.
 */
#ifndef DCTESTIM_H
#define DCTESTIM_H

#include <stdio.h>
#include <time.h>

typedef struct {
    time_t start;
    int headers;    /* header blocks open, 0 or 1 */
    FILE* file;
} dctEstimateFile;

/* Opens name for appending in text mode; the stream, or NULL when the file
   cannot be opened (the header, footer and close then do nothing). */
FILE* dctEstOpen(dctEstimateFile* est, const char* name);
/* Measures the processor (about a second, on every call); when no header
   block is open, sets the start time and writes one. */
void dctEstHeader(dctEstimateFile* est);
/* Closes the open header block with the end and elapsed times; nothing
   when none is open. */
void dctEstFooter(dctEstimateFile* est);
void dctEstClose(dctEstimateFile* est);

#endif
