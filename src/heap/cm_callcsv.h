/*
 * cm_callcsv.h - a comma-separated file of the library calls a test made,
 * one row per call, framed by the performance file's header and footer
 * blocks, and a call counter kept beside it.
 *
 * No test writes this file yet. Main thread only.
 */
#ifndef CM_CALLCSV_H
#define CM_CALLCSV_H

#include "vek.h"

/* Base name of the file; ".csv" is appended when it is opened. Longer
   names are cut to 1023 characters. */
void tvekSetCsvName(const char* name);
/* Creates (or empties) the file, writes the header block for processor,
   system and library and the column line. An open file is closed first, as
   tvekCloseCallsCsv does. 1, or 0 when the file cannot be created. */
int tvekOpenCallsCsv(void);
/* One row: "fileName,function,imageText,depth,nChannels,parameters".
   Nothing is written while the file is closed. */
void tvekWriteCallsCsv(const VekImage* image, const char* imageText, const char* fileName,
                       const char* function, const char* parameters);
/* Writes the footer block, with the time elapsed since the header, and
   closes the file; nothing when it is not open. */
void tvekCloseCallsCsv(void);

/* The counter starts at 1. Next increases it and returns the new value. */
void tvekResetCallsCounter(void);
int tvekNextCallsCounter(void);
int tvekGetCallsCounter(void);

#endif
