/*
 * cm_status.cpp - how a data-set test turns what happened along the way into
 * one result: status combining, recorded error and warning texts, report
 * lines, status checks after a library call, and the end of the test.
 */
#include "cm_misc.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "tststr.h"

#include <stdio.h>
#include <string.h>

/* Reports go to the console, the listing and the result list; the
   "Test No" line and the open-tile warning to the result list only. */
#define REPORT_FLAGS (TW_RUN | TW_CON | TW_LST | TW_SUM)
// Gathers the errors and warnings of a test and settles them into one result. The report functions
// store their text in errorText or warningText as well as writing it out, and the status checks go
// through them. tvekFinishTest reads these stored texts last, so an error recorded anywhere on the
// way fails the test even if the caller passes a good status. The texts and counters are file-wide
// and stay until they are cleared, so they must be cleared before an unrelated test begins.
#define SUM_FLAGS    (TW_RUN | TW_SUM)

// An empty text means that no error is recorded; tvekFinishTest tests the first character.
static char errorText[TVEK_TEXT_SIZE];
static char warningText[TVEK_TEXT_SIZE];
static int warningCount = 0;
// Data set whose "Test No" line was written last; -1 matches no data set, as they count from 0.
static int reportedDataSet = -1;

// Folds the next status into the running one, keeping the worse. A failure stays, and a warning
// yields only to a failure. The sequence TST_UNDEF, TST_OK, TST_WARNING, TST_OK ends as
// TST_WARNING; a TST_UNDEF after TST_OK changes nothing.
int tvekCombineStatus(int* status, int next)
{
    int current = *status;
    int result;
    switch (current) {
    case TST_FAIL:    result = TST_FAIL; break;
    case TST_OK:      result = next == TST_UNDEF ? TST_OK : next; break;
    case TST_WARNING: result = next == TST_FAIL ? TST_FAIL : TST_WARNING; break;
    default:          result = next; break;
    }
    *status = result;
    return result;
}

const char* tvekGetErrorText(void) { return errorText; }
void tvekSetErrorText(const char* text) { StringCopy(errorText, text ? text : "", sizeof errorText); }
void tvekClearErrorText(void) { errorText[0] = '\0'; }

const char* tvekGetWarningText(void) { return warningText; }

void tvekSetWarningText(const char* text)
{
    if (!text) text = "";
    // Counts changes of text, not calls: the same warning repeated counts once, while A, B, A
    // counts three. The comparison has to precede the copy.
    if (warningCount == 0 || strcmp(text, warningText) != 0) ++warningCount;
    StringCopy(warningText, text, sizeof warningText);
}

int tvekGetWarningCount(void) { return warningCount; }

void tvekClearWarnings(void)
{
    warningText[0] = '\0';
    warningCount = 0;
}

int tvekGetReportedDataSet(void) { return reportedDataSet; }
void tvekSetReportedDataSet(int n) { reportedDataSet = n; }
void tvekResetReportedDataSet(void) { reportedDataSet = -1; }

/* "funcName: message", or the message alone without a name. */
static void composeText(char* dst, const char* funcName, const char* message)
{
    if (funcName)
        snprintf(dst, TVEK_TEXT_SIZE, "%s: %s", funcName, message);
    else
        snprintf(dst, TVEK_TEXT_SIZE, "%s", message);
}

int tvekError(int code, const char* funcName, const char* message,
              const char* file, int line)
{
    if (!message) message = "";
    // TVEK_NO_HEAD is recognised by its pointer, before the name is read. It and an empty name
    // both become NULL, which leaves out the prefix.
    if (funcName == TVEK_NO_HEAD || (funcName && !*funcName)) funcName = NULL;
    composeText(errorText, funcName, message);
    return tstError(code, funcName, message, file, line);
}

// Records the composed text, then writes the message to the outputs in flags. The stored text has
// the function name in front, while the written line has it in its heading.
static void report(int flags, const char* funcName, const char* message,
                   const char* kind)
{
    bool head = funcName != TVEK_NO_HEAD;
    if (!head || (funcName && !*funcName)) funcName = NULL;
    if (!message) message = "";

    char text[TVEK_TEXT_SIZE];
    composeText(text, funcName, message);
    if (kind[0] == 'E')
        tvekSetErrorText(text);
    else
        tvekSetWarningText(text);

    int number = tvekGetDataSet();
    // The number line is written once per data set, ahead of its first entry in the result list.
    // Data set 0 appears as "Test No 1".
    if ((flags & TW_SUM) && reportedDataSet != number) {
        reportedDataSet = number;
        tstWrite(SUM_FLAGS, "Test No %d\n", number + 1);
    }
    if (head) {
        // The "TST " mark goes to the other outputs but not to the result list.
        tstWrite(flags & ~TW_SUM, "TST ");
        tstWrite(flags, "%s%s%s: ", kind, funcName ? " in " : "",
                 funcName ? funcName : "");
    }
    tstWrite(flags, "%s\n", message);
}

int tvekReportError(int flags, const char* funcName, const char* message)
{
    report(flags, funcName, message, "Error");
    return TST_FAIL;
}

int tvekReportWarning(int flags, const char* funcName, const char* message)
{
    report(flags, funcName, message, "Warning");
    return TST_WARNING;
}

static const char* inText(const char* where)
{
    return where && *where ? " in " : "";
}

int tvekCheckTstStatus(const char* funcName, const char* where,
                       const char* file, int line)
{
    (void)file;
    (void)line;
    // The status is only read, not reset, so a second check reports the same error again.
    if (tstErrStatus != 0) {
        char text[TVEK_TEXT_SIZE];
        snprintf(text, sizeof text, "Bad TST Status%s%s: Error in Callback",
                 inText(where), where && *where ? where : "");
        tvekReportError(REPORT_FLAGS, funcName, text);
    }
    return tstErrStatus;
}

int tvekCheckLibStatus(const char* funcName, const char* where,
                       const char* file, int line)
{
    (void)file;
    (void)line;
    int status = vekGetErrStatus();
    if (status == 0) return 0;

    const char* w = where && *where ? where : "";
    const char* str = vekErrorStr(status);
    if (!str) str = "Unknown";
    char statusText[256];
    // A text that names no known error gets the number added, so that the code is not lost.
    if (strncmp(str, "Unknown", 7) == 0)
        snprintf(statusText, sizeof statusText, "%s: %d", str, status);
    else
        snprintf(statusText, sizeof statusText, "%s", str);

    char text[TVEK_TEXT_SIZE];
    snprintf(text, sizeof text, "Bad VEK Status%s%s: %s", inText(where), w,
             statusText);
    tvekReportError(REPORT_FLAGS, funcName, text);
    // Must follow the report, which stores its own longer text. This shorter form with the numeric
    // status is the one tvekFinishTest gives as the result.
    snprintf(errorText, sizeof errorText, "Bad VEK Status=%d%s%s", status,
             inText(where), w);
    return status;
}

void tvekCheckOpenedTiles(void)
{
    int most = tvekGetMaxOpenedTiles();
    // Nine open tiles pass; ten give a warning, which can turn a good result into TST_WARNING.
    if (most > 9) {
        char text[64];
        snprintf(text, sizeof text, "MaxOpenedTiles = %d", most);
        tvekReportWarning(SUM_FLAGS, "callBack", text);
    }
}

int tvekFinishTest(int status, const char* message)
{
    /* The message may itself be a temporary string. */
    char given[TVEK_TEXT_SIZE];
    // Copied before the temporary strings are freed, since msg is used to the end of the function.
    StringCopy(given, message ? message : "", sizeof given);
    tvekTempStringsFree();
    tvekCheckOpenedTiles();
    const char* msg = given[0] ? given : NULL;

    /* Several different warnings: none of them stands for the test. */
    if (warningCount > 1) tvekSetWarningText(" ");

    int result;
    // The order sets the precedence: the caller's failure, a recorded error, a pending library
    // error, then warnings. A recorded error replaces the caller's message, while a given failure
    // or warning keeps it.
    if (status == TST_FAIL) {
        result = TST_FAIL;
        if (!msg) msg = errorText;
    } else if (errorText[0]) {
        result = TST_FAIL;
        msg = errorText;
    } else if (tvekCheckLibStatus("", "", "cm_misc", 370) != 0) {
        result = TST_FAIL;
        msg = errorText;
    } else if (status == TST_WARNING) {
        result = TST_WARNING;
        if (!msg) msg = warningText;
    } else if (warningText[0]) {
        // A good status is lowered to a warning when one was recorded along the way.
        result = TST_WARNING;
        msg = warningText;
    } else {
        result = status;
    }
    if (msg && *msg)
        tstSetResult(result, "%s", msg);
    else
        tstSetResult(result, NULL);
    return result;
}
