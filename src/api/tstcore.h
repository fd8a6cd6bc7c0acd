/*
 * tstcore.h - test registration, the driver, options, selection, output,
 * boxes, error reports and the exception guard.
 */
#ifndef TSTCORE_H
#define TSTCORE_H

#include <stdint.h>
#include <stdio.h>

/* Test results. */
#define TST_FAIL    0
#define TST_OK      1
#define TST_WARNING 2
#define TST_UNDEF   (-1)

/* Navigation codes set by a parameter prompt. */
#define TST_NAV_RETRY    (-101)
#define TST_NAV_PREVIOUS (-102)
#define TST_NAV_NEXT     (-103)
#define TST_NAV_TOP      (-104)
#define TST_NAV_CANCEL   (-105)

/* tstWrite classes and targets. */
#define TW_RUN   0x8000
#define TW_RERUN 0x4000
#define TW_DEBUG 0x2000
#define TW_CON   0x0800
#define TW_LST   0x0400
#define TW_SUM   0x0200

/* Framework error codes. */
#define TST_ERR_BACKTRACE   (-101)
#define TST_ERR_UNKNOWN     (-102)
#define TST_ERR_INTERNAL    (-103)
#define TST_ERR_NOMEM       (-104)
#define TST_ERR_BADARG      (-105)
#define TST_ERR_UNSUPPORTED (-106)
#define TST_ERR_AUTOTRACE   (-108)
#define TST_ERR_FILE_OPEN   (-110)
#define TST_ERR_CORRUPTED   (-116)

/* The suite's own exception codes, raised to the innermost guard. */
#define TST_EXC_CODE_1 0xE0000001u
#define TST_EXC_CODE_2 0xE0000002u
#define TST_EXC_CODE_3 0xE0000003u
#define TST_EXC_CODE_4 0xE0000004u

/* A body takes no argument, or one word when callWithArg is 1. */
typedef int (*TstBody)(void);
typedef int (*TstBodyArg)(intptr_t);

typedef struct _TstTest {
    struct _TstTest* next;
    const char* funcName;
    const char* testName;
    const char* testClass;
    TstBody body;
    intptr_t bodyArg;
    const char* bodyName;
    const char* testFile;
    int testLine;
    int spare;
    int callWithArg;
    int result;
} TstTest;

extern TstTest* tstTestList;
extern int tstRunFlag;
extern int tstRerunFlag;
extern int tstDebugFlag;
extern TstTest* tstCurrentTest;
extern int tstTestResult;
extern int tstNavStatus;
extern unsigned tstLoopCount;

/* Registration. */
int tstRegisterTestArg(const char* funcName, const char* testName,
                       const char* testClass, TstBody body, intptr_t bodyArg,
                       const char* bodyName, const char* testFile,
                       int testLine, int callWithArg);
int tstRegisterTest(const char* funcName, const char* testName,
                    const char* testClass, TstBody body, const char* bodyName,
                    const char* testFile, int testLine);

/* Driver. */
int tstMain(int argc, char** argv);

/* Options. */
const char* tstGetKey(int key);
void tstSetKey(int key, const char* text);

/* Output. */
int tstWrite(int flags, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int tstPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void tstPrintLine(const char* text);
void tstPutc(int c);
int tstFprintf(FILE* stream, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void tstFlush(void);
char* tstReadLine(char* buffer);
int tstSetResult(int result, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void tstAddResultMessage(const char* format, ...)
    __attribute__((format(printf, 1, 2)));

/* Error reports. */
extern int tstErrStatus;
extern int tstErrMode;
int tstError(int code, const char* funcName, const char* context,
             const char* file, int line);
const char* tstErrorStr(int code);
int tstLibErrorHandler(int status, const char* funcName, const char* context,
                       const char* file, int line);

#endif
