/*
 * dctestim.cpp - header and footer blocks of the DCT timing table.
 */
#include "dctestim.h"
#include "plcpu.h"
#include "tstclock.h"

FILE* dctEstOpen(dctEstimateFile* est, const char* name)
{
    // Set before the open, so these fields hold defined values even when fopen fails.
    est->headers = 0;
    est->start = time(NULL);
    est->file = fopen(name, "a");
    return est->file;
}

static const char* timeText(time_t t, char* buffer)
{
    // ctime_r ends its text with a newline, so the callers' formats add none and the fallback
    // supplies one. The buffer needs at least 26 bytes.
    return ctime_r(&t, buffer) ? buffer : "\n";
}

void dctEstHeader(dctEstimateFile* est)
{
    if (!est->file) return;
    TstCpuInfo info;
    tstCpuInfo(&info);
    if (est->headers > 0) return;
    // Taken after the processor measurement, so the footer's elapsed time leaves that second out.
    est->start = time(NULL);
    char text[64];
    fprintf(est->file, "\nHeader_Begin\nCpu Family, %d\n", info.family);
    fprintf(est->file, "Cpu Stepping, %d\n", info.stepping);
    fprintf(est->file, "Cpu Model, %d\n", info.model);
    fprintf(est->file, "Support MMX(TM) technology, %s\n", info.mmx ? "Yes" : "No");
    fprintf(est->file, "Cpu Frequency, %d\n", info.mhz);
    fprintf(est->file, "OS, %s\n", platSystemText());
    fprintf(est->file, "Start_Time, %s", timeText(est->start, text));
    fprintf(est->file, "Header_End\n");
    est->headers++;
}

void dctEstFooter(dctEstimateFile* est)
{
    if (!est->file || est->headers <= 0) return;
    time_t now = time(NULL);
    char text[64];
    fprintf(est->file, "Footer_Begin\n");
    fprintf(est->file, "End_Time, %s", timeText(now, text));
    fprintf(est->file, "Elapsed_Time, %.1f sec\n", difftime(now, est->start));
    fprintf(est->file, "Footer_End\n");
    // Back to 0, so a later header call can open another block in the same file with a new start
    // time.
    est->headers--;
}

void dctEstClose(dctEstimateFile* est)
{
    if (!est->file) return;
    fclose(est->file);
    // Turns later header, footer and close calls into no-ops and prevents a second fclose.
    est->file = NULL;
}
