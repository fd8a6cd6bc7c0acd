/*
 * tstcsv.cpp - the performance file: the header block that describes the
 * processor, the system and the library, the rows, and the footer block.
 */
#include "tstcsv.h"
#include "tstcore.h"
#include "tstclock.h"
#include "plcpu.h"
#include "vek.h"

#include <stdarg.h>
#include <string.h>

// Writes the performance file as a header block, rows of comma-joined fields and a footer block,
// and stamps the summary table's footer too. tstCsvHeader returns the time it stamped, which the
// caller keeps and passes to tstCsvFooter for the elapsed time. Both blocks take a stream and
// ignore a null one, while tstWriteCsv writes only to tstCsvFile. Header, footer and row are each
// flushed or checked as they finish.
FILE* tstCsvStream(void) { return tstCsvFile; }
FILE* tstSummaryCsvStream(void) { return tstSummaryCsvFile; }

/* "Www Mmm dd yyyy\n" and "hh:mm:ss\n" of a calendar time. */
static void csvDateTime(time_t t, char date[64], char clock[64])
{
    struct tm tmv;
    localtime_r(&t, &tmv);
    char cal[64];
    asctime_r(&tmv, cal); /* "Www Mmm dd hh:mm:ss yyyy\n" */
    // The break goes first, since the year is copied from the tail of this text and both formats
    // below add their own.
    cal[strcspn(cal, "\n")] = '\0';
    // For "Thu Jan  1 00:00:00 1970" the first 11 characters "Thu Jan  1 " are joined to "1970" at
    // offset 20; the clock is the 8 characters from offset 11.
    snprintf(date, 64, "%.11s%s\n", cal, cal + 20);
    snprintf(clock, 64, "%.8s\n", cal + 11);
}

static const char* text(const char* s)
{
    return s ? s : "";
}

time_t tstCsvHeader(FILE* stream, int parts)
{
    time_t now = time(NULL);
    if (!stream) return now;
    fprintf(stream, "Header_Begin\n");
    if (parts & TST_CSV_PROCESSOR) {
        TstCpuInfo cpu;
        tstCpuInfo(&cpu);
        fprintf(stream, "Cpu Family,%d\n", cpu.family);
        fprintf(stream, "Cpu Stepping,%d\n", cpu.stepping);
        fprintf(stream, "Cpu Model,%d\n", cpu.model);
        fprintf(stream, "Support MMX(TM) technology,%s\n",
                cpu.mmx ? "Yes" : "No");
        fprintf(stream, "Cpu Frequency,%d\n", cpu.mhz);
    }
    if (parts & TST_CSV_SYSTEM) fprintf(stream, "OS,%s\n", platSystemText());
    if (parts & TST_CSV_LIBRARY) {
        const VekLibVersion* v = vekGetLibVersion();
        fprintf(stream, "Lib Name,%s\n", text(v ? v->Name : NULL));
        fprintf(stream, "Lib Version,%s\n", text(v ? v->Version : NULL));
        fprintf(stream, "Lib CallConv,%s\n", text(v ? v->CallConv : NULL));
        fprintf(stream, "Lib Build Date,%s\n", text(v ? v->BuildDate : NULL));
    }
    // TST_CSV_ALL is 7 and this bit is 8, so the units appear only when asked for separately.
    if (parts & TST_CSV_UNITS) {
        fprintf(stream, "Sign ms,1.e-3 sec\n");
        fprintf(stream, "Sign cl_ppch,clocks per pixel & channel\n");
        fprintf(stream,
                "Sign cl_ppch_i,clocks per pixel & channel & iteration\n");
        fprintf(stream,
                "Sign cl_ppch_kp,clocks per pixel & channel & kernel point\n");
    }
    /* the date of the header, taken after the clock was measured */
    now = time(NULL);
    char date[64], clock[64];
    csvDateTime(now, date, clock);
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
    char date[64], clock[64];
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
    int first = 1;
    // The list must end in a NULL pointer, the only thing that stops the loop: "a", "", NULL gives
    // the row "a,-".
    for (const char* f = field; f; f = va_arg(ap, const char*), first = 0) {
        if (!first) fputc(',', tstCsvFile);
        fputs(*f ? f : "-", tstCsvFile);
    }
    va_end(ap);
    fputc('\n', tstCsvFile);
    return tstCheckOutput(tstCsvFile) ? EOF : 0;
}
