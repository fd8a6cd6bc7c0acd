/*
 * tstcore.h - test registration, the driver, options, selection, output,
 * boxes, error reports and the exception guard.
 */
#ifndef TSTCORE_H
#define TSTCORE_H

#include <stdint.h>
#include <stdio.h>
#include <time.h>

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
#define TST_ERR_NOFILE      (-110)
#define TST_ERR_CREATEFILE  (-111)
#define TST_ERR_NOKEY       (-112)
#define TST_ERR_NOSECTION   (-113)
#define TST_ERR_KEYFORMAT   (-114)
#define TST_ERR_SYNTAX      (-115)
#define TST_ERR_CORRUPT     (-116)
/* Older spellings of the draft. */
#define TST_ERR_FILE_OPEN   TST_ERR_NOFILE
#define TST_ERR_CORRUPTED   TST_ERR_CORRUPT

/* The suite's own exception codes, raised to the innermost guard with
   tstRaiseException. */
#define TST_EXC_BADARG       0xE0000001u
#define TST_EXC_NULLPTR      0xE0000002u
#define TST_EXC_INCOMPATIBLE 0xE0000003u
#define TST_EXC_NOMEM        0xE0000004u
#define TST_EXC_CODE_1 TST_EXC_BADARG
#define TST_EXC_CODE_2 TST_EXC_NULLPTR
#define TST_EXC_CODE_3 TST_EXC_INCOMPATIBLE
#define TST_EXC_CODE_4 TST_EXC_NOMEM

/* Sizes of the framework's text buffers. */
#define TST_TEXT_SIZE 1024  /* formatted output, console lines, -B, -D */

/* A body takes no argument, or one word when callWithArg is 1. */
typedef int (*TstBody)(void);
typedef int (*TstBodyArg)(intptr_t);

typedef struct _TstTest {
    struct _TstTest* next;
    const char* funcName;
    const char* testName;
    const char* testClass;
    TstBody body;          /* a TstBodyArg, cast, when callWithArg is 1 */
    intptr_t bodyArg;
    const char* bodyName;
    const char* testFile;
    int testLine;
    int spare;
    int callWithArg;
    int result;
} TstTest;

/* ---- Registration ---- */
extern TstTest* tstTestList;
extern int tstRunFlag;     /* 0 while registering, TW_RUN during the run */

int tstRegisterTestArg(const char* funcName, const char* testName,
                       const char* testClass, TstBody body, intptr_t bodyArg,
                       const char* bodyName, const char* testFile,
                       int testLine, int callWithArg);
/* Records, as bodyLine, the line after which a body's heading comment and
   then the body follow. A registration passes it as its line, so that the
   read commands "?h" and "?l" show that comment and that body. */
#define TST_BODY_LINE(body) enum { body##Line = __LINE__ }

int tstRegisterTest(const char* funcName, const char* testName,
                    const char* testClass, TstBody body, const char* bodyName,
                    const char* testFile, int testLine);

/* ---- Driver ---- */
typedef int (*TstResultFilter)(int result);

extern TstTest* tstCurrentTest;
extern int tstTestResult;
extern int tstNavStatus;
extern unsigned tstLoopCount;
/* The test's parameters-file section, funcName.testClass.bodyName, made by
   tstSetupTest; NULL before the first test. */
extern char* tstSectionName;
extern time_t tstRunStartTime;
extern time_t tstTestStartTime;

/* 1 when any body call yielded TST_FAIL, else 0. */
int tstMain(int argc, char** argv);
/* The exit status of a run whose command line was refused before any test
   (main returns it); a run that ran its tests exits 0 whatever they gave. */
#define TST_EXIT_REFUSED 2
/* 1 when the last command line was refused, so that no test ran. */
int tstRunRefused(void);
void tstSetupTest(TstTest* test);
void tstCleanup(void);
TstTest* tstPrevTest(TstTest* test);
TstResultFilter tstSetResultFilter(TstResultFilter filter);

/* ---- Options ---- */
extern int tstRerunFlag;
extern int tstDebugFlag;
extern unsigned tstRerunCount;
/* File names (heap texts, defaults made from argv[0]); the parameters
   file's name, tstIniFileName, is declared in tstini.h. */
extern char* tstListFileName;
extern char* tstSumFileName;
extern char* tstCsvFileName;
extern char* tstSummaryCsvFileName;
/* The open files, NULL when absent: listing (-l), .sum (-s), performance
   file (-C) and test-presence table (-A). */
extern FILE* tstListFile;
extern FILE* tstSumFile;
extern FILE* tstCsvFile;
extern FILE* tstSummaryCsvFile;

void tstParseCommandLine(int argc, char** argv);
void tstParseKeys(const char* line);
/* tstParseKeys over the joined arguments, where joins[i] is nonzero for a
   blank that the joining put between two arguments: only such a blank
   followed by '-' ends a value, since inside one argument the shell has
   already taken away the quotes that would have kept it. NULL joins: every
   blank counts, as on a line typed whole. */
void tstParseKeysJoined(const char* line, const unsigned char* joins);
int tstApplyKeys(void);
int tstHelp(int full);
/* The option's value, the empty marker "" (present without value) or NULL
   (absent); '-' reads as 'Z'. */
const char* tstGetKey(int key);
/* NULL empties the slot, "" stores the empty marker, else a copy. */
void tstSetKey(int key, const char* text);
/* Frees every option value (end of run). */
void tstFreeKeys(void);

/* ---- Selection ---- */
int tstSelectTest(TstTest* test);
int tstMatchList(const char* value, const char* field);
int tstMatchPattern(const char* pattern, const char* field);
/* Copies the next token into dst (256 characters) and moves *cursor behind
   it; 0 and *cursor NULL at the end. NULL delimiters: every character that
   is not a letter, a digit, '_' or '@' delimits. */
int tstGetToken(char* dst, const char** cursor, const char* delimiters);
int tstGetWord(char* dst, const char** cursor);

/* ---- Output ---- */
int tstWrite(int flags, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
int tstPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void tstPrintLine(const char* text);
void tstPutc(int c);
int tstFprintf(FILE* stream, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void tstFlush(void);
/* Flushes an output file (listing, .sum, performance file, test table) and
   says on stderr, once per file, when a write has failed. 1 on failure. */
int tstCheckOutput(FILE* file);
/* Closes an output file, saying so when its last writes or the close fail. */
int tstCloseOutput(FILE* file);
/* Says on stderr that the output file of the role ("summary file", ...)
   could not be opened; the run goes on without it. */
void tstReportOpenFailure(const char* role, const char* name, int error);
/* Reads one console line (or the -B string) into buffer, which holds
   TST_TEXT_SIZE characters; NULL at the end of console input. */
char* tstReadLine(char* buffer);
/* format NULL frees the result message; returns result unchanged. */
int tstSetResult(int result, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
void tstAddResultMessage(const char* format, ...)
    __attribute__((format(printf, 1, 2)));
/* Empties the result-message list (state 0). */
void tstClearResultMessages(void);
/* The current result message, or NULL. */
const char* tstGetResultMessage(void);
/* Pager: page length (0 no paging) and line counter; setting the length
   sets the counter to 1. A parameter prompt sets the counter to 1 when no
   batch string is given. */
void tstSetPageLength(int lines);
int tstGetPageLength(void);
void tstSetLineCount(int count);
int tstGetLineCount(void);

const char* tstFloatToText(float value);
const char* tstDoubleToText(double value);
const char* tstShortToText(short value);
const char* tstLongToText(int32_t value);
void tstPrintFloatValue(const char* prefix, const char* name, float value);
void tstPrintDoubleValue(const char* prefix, const char* name, double value);
void tstPrintFloatArray(const char* prefix, const char* name,
                        const float* values, int count);
void tstPrintDoubleArray(const char* prefix, const char* name,
                         const double* values, int count);

/* ---- Boxes ---- */
void tstPrintTestBox(TstTest* test, int header);
void tstPrintResult(TstTest* test);
const char* tstElapsedText(double seconds);
void tstPutRepeat(int c, int count);

/* ---- Error reports ---- */
extern int tstErrStatus;
extern int tstErrMode;
int tstError(int code, const char* funcName, const char* context,
             const char* file, int line);
const char* tstErrorStr(int code);
int tstLibErrorHandler(int status, const char* funcName, const char* context,
                       const char* file, int line);
/* The function name of the latest library error, NULL when none. */
const char* lastErrorFuncName(void);

/* ---- Processor exceptions ---- */
const char* tstExceptionName(unsigned code);
/* 1 handle, 0 search on; fatal not 0 ends the program with exit code 13. */
int tstExceptionFilter(unsigned code, int fatal);
void excSetText(const char* text);
const char* excGetText(void);
void excClearText(void);
/* Raises an exception with this code to the innermost guard (the
   RaiseException of the original). Does not return. */
void tstRaiseException(unsigned code) __attribute__((noreturn));
/* Runs fn(arg) under a guard whose filter is tstExceptionFilter(code, 0):
   returns 0 when fn returned, else the code of the named exception caught
   (its name through excGetText). An unnamed exception goes on to the guards
   below and, at the last, ends the program with exit code 13. A caught
   exception skips the destructors of the frames it leaves. */
unsigned tstGuardedCall(void (*fn)(void* arg), void* arg);

#ifdef __cplusplus
#include <type_traits>
/* The same for any callable: unsigned code = tstGuarded([&]{ ... }); */
template <class F>
unsigned tstGuarded(F&& f)
{
    typedef typename std::remove_reference<F>::type Callable;
    return tstGuardedCall([](void* p) { (*static_cast<Callable*>(p))(); },
                          const_cast<void*>(static_cast<const void*>(&f)));
}
#endif

#endif
