/*
 * tstcsv.cpp - the performance file's header, rows and footer.
 */
#include "tstcsv.h"

#include <stdarg.h>
#include <string.h>

FILE* tstCsvFile = NULL;
FILE* tstSummaryCsvFile = NULL;

FILE* tstCsvStream(void) { return tstCsvFile; }
FILE* tstSummaryCsvStream(void) { return tstSummaryCsvFile; }

/* "Www Mmm dd yyyy\n" and "hh:mm:ss\n" of a calendar time. */
static void csvDateTime(time_t t, char* date, char* clock)
{
    struct tm tmv;
    localtime_r(&t, &tmv);
    char cal[32];
    asctime_r(&tmv, cal); /* "Www Mmm dd hh:mm:ss yyyy\n" */
    snprintf(date, 32, "%.11s%.4s\n", cal, cal + 20);
    snprintf(clock, 32, "%.8s\n", cal + 11);
}

time_t tstCsvHeader(FILE* stream, int parts)
{
    time_t now = time(NULL);
    if (!stream) return now;
    char date[32], clock[32];
    csvDateTime(now, date, clock);
    fprintf(stream, "Header_Begin\n");
    (void)parts;
    fprintf(stream, "Start_Date,%s", date);
    fprintf(stream, "Start_Time,%s", clock);
    fprintf(stream, "Header_End\n");
    fflush(stream);
    return now;
}

void tstCsvFooter(FILE* stream, time_t start)
{
    if (!stream) return;
    time_t now = time(NULL);
    char date[32], clock[32];
    csvDateTime(now, date, clock);
    fprintf(stream, "Footer_Begin\n");
    fprintf(stream, "End_Date,%s", date);
    fprintf(stream, "End_Time,%s", clock);
    if (start) fprintf(stream, "Elapsed_Time,%.1f sec\n", difftime(now, start));
    fprintf(stream, "Footer_End\n");
    fflush(stream);
}

int tstWriteCsv(const char* field, ...)
{
    if (!tstCsvFile || !field) return 0;
    va_list ap;
    va_start(ap, field);
    for (const char* f = field; f; f = va_arg(ap, const char*)) {
        if (f != field) fputc(',', tstCsvFile);
        fputs(*f ? f : "-", tstCsvFile);
    }
    va_end(ap);
    fputc('\n', tstCsvFile);
    return fflush(tstCsvFile);
}
