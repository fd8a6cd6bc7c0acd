/*
 * cm_callcsv.cpp - the tested-calls file and its counter.
 */
#include "cm_callcsv.h"
#include "cm_print.h"
#include "tstcsv.h"
#include "tststr.h"

#include <stdio.h>
#include <time.h>

// Keeps one listing file open in static state and appends a line for each reported call. The name
// must be set before opening, because opening builds the path from it; rows written before opening
// or after closing are dropped. The start time taken with the header is kept for the footer.
static char csvName[1024] = "";
static FILE* csvFile = NULL;
static time_t csvStart = 0;
static int callsCounter = 1;

void tvekSetCsvName(const char* name) { StringCopy(csvName, name ? name : "", sizeof csvName); }

int tvekOpenCallsCsv(void)
{
    tvekCloseCallsCsv();
    // The extra 8 bytes hold ".csv": 1023 + 4 + 1 = 1028 of 1032.
    char path[sizeof csvName + 8];
    snprintf(path, sizeof path, "%s.csv", csvName);
    csvFile = fopen(path, "w");
    if (!csvFile) return 0;
    csvStart = tstCsvHeader(csvFile, TST_CSV_PROCESSOR | TST_CSV_SYSTEM | TST_CSV_LIBRARY);
    fprintf(csvFile, "fileName,function,image,depth,nChannels,parameters\n");
    fflush(csvFile);
    return 1;
}

void tvekWriteCallsCsv(const VekImage* image, const char* imageText, const char* fileName,
                       const char* function, const char* parameters)
{
    if (!csvFile) return;
    const char* depth = tvekTextDepth(image->depth);
    fprintf(csvFile, "%s,%s,%s,%s,%d,%s\n", fileName, function, imageText, depth ? depth : "",
            image->nChannels, parameters);
    // Flushed per row, so the calls already listed survive if a later one crashes.
    fflush(csvFile);
}

void tvekCloseCallsCsv(void)
{
    if (!csvFile) return;
    tstCsvFooter(csvFile, csvStart);
    fclose(csvFile);
    csvFile = NULL;
}

void tvekResetCallsCounter(void) { callsCounter = 1; }
// Increments first, so the first call after a reset returns 2.
int tvekNextCallsCounter(void) { return ++callsCounter; }
int tvekGetCallsCounter(void) { return callsCounter; }
