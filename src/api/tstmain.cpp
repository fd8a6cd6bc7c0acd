/*
 * tstmain.cpp - the driver and its run loop.
 *
 * The whole run is under an outer guard that ends the program with exit
 * code 13 on any exception; each body call is under an inner guard that
 * turns a named exception into a failed pass.
 */
#include "tstcore.h"
#include "tstpriv.h"
#include "tstclock.h"
#include "tstcsv.h"
#include "tstini.h"
#include "tstmem.h"
#include "tstrand.h"
#include "tstread.h"
#include "vek.h"
#include "plexc.h"
#include "plfpu.h"

#include <stdlib.h>
#include <string.h>

#include <exception>

TstTest* tstCurrentTest = NULL;
int tstTestResult = TST_UNDEF;
int tstNavStatus = 0;
char* tstSectionName = NULL;
time_t tstRunStartTime = 0;
time_t tstTestStartTime = 0;

static TstResultFilter resultFilter = NULL;
static VekErrorCallBack previousHandler = NULL;
static int anyFailed = 0;

TstResultFilter tstSetResultFilter(TstResultFilter filter)
{
    TstResultFilter previous = resultFilter;
    resultFilter = filter;
    return previous;
}

TstTest* tstPrevTest(TstTest* test)
{
    TstTest* previous = tstTestList;
    if (!previous || previous == test) return previous;
    while (previous->next && previous->next != test) previous = previous->next;
    return previous;
}

void tstSetupTest(TstTest* test)
{
    const char* parts[3] = {test->funcName, test->testClass, test->bodyName};
    size_t length = 3;
    for (const char* part : parts) length += part ? strlen(part) : 0;
    char* name = (char*)realloc(tstSectionName, length);
    if (name) {
        snprintf(name, length, "%s.%s.%s", parts[0] ? parts[0] : "",
                 parts[1] ? parts[1] : "", parts[2] ? parts[2] : "");
        tstSectionName = name;
    }
    guardSetParams(42330, 4);
    vekSetErrStatus(0);
    vekSetErrMode(VEK_ERRMODE_REPORT);
    tstErrStatus = 0;
    tstErrMode = 1;
    tstSrand(1);
}

/* The start and end hooks of the run do nothing. */
static void startHook(void) {}
static void endHook(void) {}

static void freeName(char** name)
{
    free(*name);
    *name = NULL;
}

static void closeFile(FILE** file)
{
    tstCloseOutput(*file);
    *file = NULL;
}

void tstCleanup(void)
{
    tstFreeIni();
    tstClearResultMessages();
    closeFile(&tstListFile);
    closeFile(&tstSumFile);
    if (tstCsvFile) {
        if (!tstGetKey('b')) tstCsvFooter(tstCsvFile, tstCsvStartTime);
        closeFile(&tstCsvFile);
    }
    if (tstSummaryCsvFile) {
        tstCsvFooter(tstSummaryCsvFile, 0);
        closeFile(&tstSummaryCsvFile);
    }
    while (tstTestList) {
        TstTest* next = tstTestList->next;
        free(tstTestList);
        tstTestList = next;
    }
    tstCurrentTest = NULL;
    tstFreeKeys();
    tstSetResult(TST_UNDEF, NULL);
    freeName(&tstSectionName);
    freeName(&tstSumFileName);
    freeName(&tstIniFileName);
    freeName(&tstListFileName);
    freeName(&tstCsvFileName);
    freeName(&tstSummaryCsvFileName);
}

static int bodyFilter(unsigned code)
{
    return tstExceptionFilter(code, 0);
}

static int fatalFilter(unsigned code)
{
    return tstExceptionFilter(code, 1);
}

/* The name of a C++ exception that left the body, empty when none did. */
static char cppExceptionName[TST_TEXT_SIZE];

static void callBody(void* arg)
{
    TstTest* test = (TstTest*)arg;
    tstFpReset();
    tstSetResult(TST_OK, "%s", "");
    if (tstCpu.sse) tstSseReset();
    cppExceptionName[0] = 0;
    /* The suite and the library are C++: an exception out of the body must
       fail the test like a processor exception, not end the run. */
    try {
        if (test->callWithArg)
            tstTestResult = ((TstBodyArg)(void (*)(void))test->body)(test->bodyArg);
        else
            tstTestResult = test->body();
    } catch (const std::exception& e) {
        snprintf(cppExceptionName, sizeof cppExceptionName, "C++ exception: %s",
                 e.what());
    } catch (...) {
        snprintf(cppExceptionName, sizeof cppExceptionName, "C++ exception");
    }
}

/* One pass of the body under the inner guard, and the words after it. */
static void runPass(TstTest* test)
{
    unsigned code = platTry(callBody, test, bodyFilter);
    if (code || cppExceptionName[0]) {
        const char* name = code ? excGetText() : cppExceptionName;
        platFpuClearFlags();
        if (tstCpu.sse) platMxcsrSet(0x1F80);
        tstTestResult = tstSetResult(TST_FAIL, "%s", name);
        tstPrintf("\n Error Inside.\n");
        tstPrintf(" There was the exception \"%s\"\n", name);
        tstPrintf(" in the function \"%s\"\n", test->bodyName ? test->bodyName : "");
        tstPrintf(" Note that x87 has been cleared to continue the execution\n");
        if (tstCpu.sse) tstPrintf(" and SSX device as well\n");
        if (code) excClearText();
        cppExceptionName[0] = 0;
    }
    char control[128], status[128];
    tstFpStatusText(status);
    tstFpControlText(control);
    tstPrintf("FP contrl = {%s}\n", control);
    tstPrintf("FP status = {%s}\n", status);
    if (resultFilter) tstTestResult = resultFilter(tstTestResult);
    if (tstTestResult == TST_FAIL) anyFailed = 1;
}

/* A test that returned no result without an answer that moved the walk
   would leave no trace in the .sum: the driver says so on the console, in
   the listing and in the .sum. So does a test that a read gave up as with
   "!e" on its own: nobody typed that answer, and a run without a person
   must show every test it selected. It is a line, not a result box. */
static void undefinedLine(const TstTest* test)
{
    const char* format = "-Test %s ended without a result.\n";
    const char* name = test->bodyName ? test->bodyName : "";
    tstPrintf(format, name);
    if (tstSumFile && tstSumFile != tstListFile) fprintf(tstSumFile, format, name);
    tstFlush();
}

static void runTests(void)
{
    TstTest* test = tstTestList;
    tstForgetNavigations();
    while (test) {
        tstCurrentTest = test;
        if (!tstSelectTest(test)) {
            test = test->next;
            continue;
        }
        tstTestStartTime = time(NULL);
        tstTestResult = TST_UNDEF;
        tstSetReadState(-2);
        tstClearReadGaveUp();
        tstClearResultMessages();
        tstPrintTestBox(test, 1);
        tstNavStatus = 0;
        tstSetupTest(test);
        tstApplyDefines();
        resultFilter = NULL;
        for (unsigned pass = 0; pass < tstLoopCount; pass++)
            if (tstNavStatus == 0) runPass(test);
        tstEndDefines();

        test->result = tstTestResult;
        tstPrintLine("");
        if (test->result != TST_UNDEF) tstPrintResult(test);
        else if (tstNavStatus == 0 || tstReadGaveUp()) undefinedLine(test);

        switch (tstNavStatus) {
        case TST_NAV_RETRY:
            tstPrintLine("-Retrying test...\n");
            break;
        case TST_NAV_PREVIOUS:
            tstPrintLine("-Previous test...\n");
            test = tstPrevTest(test);
            break;
        case TST_NAV_TOP:
            tstPrintLine("-Top of list\n");
            test = tstTestList;
            break;
        case TST_NAV_CANCEL:
            tstPrintLine("-Cancel all tests.\n");
            test = NULL;
            break;
        case TST_NAV_NEXT:
            tstPrintLine("-Next test.\n");
            test = test->next;
            break;
        default:
            tstPrintLine("");
            tstPrintLine("-Next test.\n");
            test = test->next;
            break;
        }
    }
}

struct DriverRun {
    int argc;
    char** argv;
};

static void driver(void* arg)
{
    DriverRun* run = (DriverRun*)arg;
    tstCpuInfo(&tstCpu);
    tstRunStartTime = time(NULL);
    tstParseCommandLine(run->argc, run->argv);
    startHook();
    if (!tstApplyKeys()) {
        endHook();
        tstCleanup();
        return;
    }

    tstRunFlag = TW_RUN;
    previousHandler = vekRedirectError(tstLibErrorHandler);
    const VekLibVersion* version = vekGetLibVersion();
    const char* banner = "--- Testing %s,%s,%s,%s,%s ---\n";
    const char* fields[5] = {"", "", "", "", ""};
    if (version) {
        fields[0] = version->Name;
        fields[1] = version->Version;
        fields[2] = version->InternalVersion;
        fields[3] = version->CallConv;
        fields[4] = version->BuildDate;
        for (const char*& field : fields)
            if (!field) field = "";
    }
    tstPrintf(banner, fields[0], fields[1], fields[2], fields[3], fields[4]);
    if (tstSumFile)
        fprintf(tstSumFile, banner, fields[0], fields[1], fields[2], fields[3],
                fields[4]);
    /* A run killed later still leaves its banner in the .sum. */
    tstFlush();

    runTests();

    tstPrintLine("-End testing.\n");
    endHook();
    vekRedirectError(previousHandler);
    tstCleanup();
}

int tstMain(int argc, char** argv)
{
    anyFailed = 0;
    DriverRun run = {argc, argv};
    platTry(driver, &run, fatalFilter);
    return anyFailed;
}
