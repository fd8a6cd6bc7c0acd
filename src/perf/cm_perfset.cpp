/*
 * cm_perfset.cpp - the timing settings: the run-wide block (accuracy,
 * cache-line offset, automatic data, check mode) read once per run from
 * the section "vek.Timing", the loop settings read by every test, the
 * processor and library banner, and the check the engine runs after each
 * timed run.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tst.h"
#include "tstread.h"

#include <stdio.h>
#include <string.h>

#include <string>

/* The run state every timing Part reads. */
static struct {
    int settingsRead;
    double accuracy;        /* per cent */
    int checkMode;
    int cacheLineOffset;    /* -1: the data stays where the library put it */
    int autoData;
    int fixedLoops;         /* 0: adaptive loops */
    int decreaseLoops;
} perfsetState = {0, 5.0, 0, -1, 1, 0, 0};

int tvekTimingCheckMode(void) { return perfsetState.checkMode; }
int tvekTimingFixedLoops(void) { return perfsetState.fixedLoops; }
int tvekTimingDecreaseLoops(void) { return perfsetState.decreaseLoops; }
int tvekTimingCacheLineOffset(void) { return perfsetState.cacheLineOffset; }
double tvekTimingAccuracy(void) { return perfsetState.accuracy; }

void tvekTimingSetRunState(int checkMode, int fixedLoops, int decreaseLoops,
                           int cacheLineOffset)
{
    perfsetState.checkMode = checkMode;
    perfsetState.fixedLoops = fixedLoops;
    perfsetState.decreaseLoops = decreaseLoops;
    perfsetState.cacheLineOffset = cacheLineOffset;
}

void tvekTimingResetRun(void)
{
    perfsetState.settingsRead = 0;
    perfsetState.accuracy = 5.0;
    perfsetState.checkMode = 0;
    perfsetState.cacheLineOffset = -1;
    perfsetState.autoData = 1;
    perfsetState.fixedLoops = 0;
    perfsetState.decreaseLoops = 0;
}

/* 1 when the -D value reads its definitions from the parameters file:
   it begins with "*<", or with a double quote and "*<". */
static int perfsetReadsFile(const char* value)
{
    if (!value) return 0;
    if (value[0] == '"') value++;
    return value[0] == '*' && value[1] == '<';
}

/* The value is built in a std::string, so a long -D value is never cut. */
int tvekTimingSection(const char* section)
{
    const char* value = tstGetKey('D');
    if (!perfsetReadsFile(value)) return 0;
    std::string text(value);
    if (section) {
        if (text.find('[') != std::string::npos) return 0;
        text += "[";
        text += section;
        text += "]";
    } else {
        size_t bracket = text.find('[');
        if (bracket != std::string::npos) text.erase(bracket);
    }
    tstSetKey('D', text.c_str());
    tstApplyDefines();
    return 1;
}

static const char* perfsetText(const std::string& text)
{
    char* out = tvekTempString((int)text.size());
    if (!out) return "";
    memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

const char* tvekTimingCpuLine(const TstCpuInfo* cpu)
{
    char buffer[160];
    snprintf(buffer, sizeof buffer, "CPU: family %d,stepping %d,model %d%s,frequency %d",
             cpu->family, cpu->stepping, cpu->model, cpu->mmx ? ",MMX(tm) technology" : "",
             cpu->mhz);
    return perfsetText(buffer);
}

const char* tvekTimingLibLine(const VekLibVersion* version)
{
    if (!version) return "LIB: ";
    std::string name = version->Name ? version->Name : "";
    size_t dot = name.find('.');
    if (dot != std::string::npos) name.erase(dot);
    const char* conv = version->CallConv ? version->CallConv : "";
    std::string line = "LIB: " + name + ",ver " + (version->Version ? version->Version : "") + ",";
    line += strcmp(conv, "DLL") == 0 ? std::string("dll") : std::string("callConv ") + conv;
    line += ",build ";
    line += version->BuildDate ? version->BuildDate : "";
    return perfsetText(line);
}

void tvekTimingBanner(void)
{
    TstCpuInfo cpu;
    tvekGetCpuInfo(&cpu);
    tstWrite(TW_RUN | TW_CON | TW_LST, "  %s\n  %s\n", tvekTimingCpuLine(&cpu),
             tvekTimingLibLine(vekGetLibVersion()));
}

int tvekTimingCheck(void)
{
    int good = 1;
    if (tvekCheckTstStatus("Timing", "", __FILE__, __LINE__) != 0) {
        good = 0;
    } else if (perfsetState.checkMode) {
        if (vekGetErrStatus() != 0) good = 0;
    } else if (tvekCheckLibStatus("Timing", "", __FILE__, __LINE__) != 0) {
        good = 0;
    }
    vekSetErrStatus(0);
    tstErrStatus = 0;
    return good;
}

/* The cache-line offset is a position within a 32-byte line: every
   negative value means no offset and is taken as -1; the extra rows of a
   timing image leave room for 0..31 only, so a larger value is refused and
   asked for again. */
static int perfsetReadOffset(int* offset)
{
    int tries = 0;
    for (;;) {
        if (!tstReadInt(offset, "&cacheLineOffset", "-1",
                        "cache line offset of image->imageData\n   -1 - don't do anything"))
            return 0;
        if (*offset < -1) *offset = -1;
        if (*offset <= 31) return 1;
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "cacheLineOffset %d is outside -1..31 (a position in a 32-byte line)\n",
                 *offset);
        if (!tstReadRetry(&tries, "&cacheLineOffset")) return 0;
    }
}

/* The run-wide block; 1 when every read was satisfied. */
static int perfsetReadRunWide(void)
{
    TstCpuInfo cpu;
    tstCpuInfo(&cpu);
    tvekSetCpuInfo(cpu);

    double accuracy = 5.0;
    if (!tstReadDouble(&accuracy, "&accuracy", "5", "Timing accuracy per cent to function time"))
        return 0;
    if (accuracy < 0) {
        perfsetState.checkMode = 1;
        perfsetState.accuracy = 50.0;
        perfsetState.cacheLineOffset = -1;
        perfsetState.autoData = 1;
    } else {
        perfsetState.checkMode = 0;
        if (accuracy == 0) accuracy = 1.0;
        if (accuracy > 50) accuracy = 50.0;
        int offset = -1, autoData = 1;
        if (!perfsetReadOffset(&offset)) return 0;
        if (!tstReadSelect(&autoData, "&autoData", "/n/y", "y",
                           "Set default data (without input) or not"))
            return 0;
        perfsetState.accuracy = accuracy;
        perfsetState.cacheLineOffset = offset;
        perfsetState.autoData = autoData;
    }
    perfSetCpuInfo(&cpu);
    perfSetCheck(tvekTimingCheck);
    perfSetAccuracy(perfsetState.accuracy * 0.01);
    tvekTimingCsvHeader();
    tvekTimingLegend();
    perfsetState.settingsRead = 1;
    return 1;
}

int tvekTimingSettings(void)
{
    tvekInitSettings();
    if (!perfsetState.settingsRead) {
        int sectioned = tvekTimingSection("vek.Timing");
        int read = perfsetReadRunWide();
        if (sectioned) tvekTimingSection(NULL);
        if (!read) return 0;
    }

    tvekSetAutoData(perfsetState.autoData);
    tvekSetFirstDataSet(0);
    tvekSetLastDataSet(0);
    tvekSetTileCallback(tvekDirectCallBack);
    perfSetMaxLoops(1024);
    perfSetMinLoops(2);
    tvekTimingBanner();

    int custom = 0;
    if (!tvekReadSelect(&custom, "&customLoops", "/no/yes", "no", "custom loops")) return 0;
    int loops = 0, decrease = 0;
    if (custom == 1) {
        if (tvekGetAutoData()) {
            tvekTextToInt(&loops, "8");
        } else if (!tstReadInt(&loops, "&nLoops", "8", "number of loops for timing")) {
            return 0;
        }
        if (!tvekReadSelect(&decrease, "&decreaseLoops", "/no/yes", "yes",
                            "decrease loops for greater size"))
            return 0;
    }
    perfsetState.fixedLoops = custom == 1 ? loops : 0;
    perfsetState.decreaseLoops = custom == 1 ? decrease : 0;
    tvekSetTileCounting(0);
    return 1;
}
