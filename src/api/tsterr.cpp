/*
 * tsterr.cpp - error reports: tstError for the framework's own
 * errors and tstLibErrorHandler for the library's, in one layout.
 */
#include "tstcore.h"
#include "vek.h"
#include "plexc.h"

#include <stdlib.h>
#include <string.h>

// Prints error reports to stderr and remembers the latest status and library function name.
// tstError and tstLibErrorHandler each print a lead-in and leave printPlace to finish the line.
// The driver installs the library handler through vekRedirectError, and tstSetupTest puts status
// and mode back to 0 and 1 before each selected test.
int tstErrStatus = 0;
// 2 records the status and prints nothing, 0 prints and then ends the process with exit code 1,
// and 1 prints and returns to the caller.
int tstErrMode = 1;

static char lastLibFunc[40];

const char* tstErrorStr(int code)
{
    switch (code) {
    case 0:                   return "No Error";
    case TST_ERR_BACKTRACE:   return "Backtrace";
    case TST_ERR_UNKNOWN:     return "Unknown error";
    case TST_ERR_INTERNAL:    return "Internal error";
    case TST_ERR_NOMEM:       return "Out of memory";
    case TST_ERR_BADARG:      return "Bad argument";
    case TST_ERR_UNSUPPORTED: return "Unsupported function";
    case TST_ERR_AUTOTRACE:   return "Autotrace call";
    case TST_ERR_NOFILE:      return "No such file";
    case TST_ERR_CREATEFILE:  return "Unable to create file";
    case TST_ERR_NOKEY:       return "No keyname in section key=";
    case TST_ERR_NOSECTION:   return "No section [...] in file";
    case TST_ERR_KEYFORMAT:   return "Key value has illegal format";
    case TST_ERR_SYNTAX:      return "Syntax error";
    case TST_ERR_CORRUPT:     return "Corrupted memory";
    }
    // One buffer serves every unlisted code, so a second such call overwrites the text returned by
    // the first. The sign picks the word: an unlisted 7 reads "Unknown status code 7".
    static char text[64];
    snprintf(text, sizeof text, "Unknown %s code %d", code >= 0 ? "status" : "error",
             code);
    return text;
}

/* The common layout: the lead-in is printed by the caller; trace says
   whether this is the autotrace form. */
static void printPlace(bool trace, bool library, const char* funcName,
                       const char* context, const char* file, int line)
{
    // With function f, context x and place a.cpp:12, the library form ends " function f
    // [a.cpp:12]: x" and the trace form " [a.cpp:12]:f(x)".
    const char* name = funcName ? funcName : "<unknown>";
    if (!trace) tstFprintf(stderr, library ? " function %s" : " %s", name);
    if (line > 0 || file) tstFprintf(stderr, " [%s:%d]", file ? file : "", line);
    if (trace) tstFprintf(stderr, ":%s", name);
    if (context) tstFprintf(stderr, trace ? "(%s)" : ": %s", context);
    tstFprintf(stderr, "\n");
}

int tstError(int code, const char* funcName, const char* context,
             const char* file, int line)
{
    if (tstErrMode == 2) {
        if (code != TST_ERR_BACKTRACE) tstErrStatus = code;
        return code;
    }
    // These two codes continue an earlier report, so the status keeps the error that began it.
    if (code == TST_ERR_BACKTRACE || code == TST_ERR_AUTOTRACE) {
        tstFprintf(stderr, "\tcalled from");
    } else {
        tstErrStatus = code;
        tstFprintf(stderr, "TST Error: %s in", tstErrorStr(code));
    }
    printPlace(code == TST_ERR_AUTOTRACE, false, funcName, context, file, line);
    if (tstErrMode == 0) {
        tstFprintf(stderr, "TST System:\nterminating the application");
        platExitNow(1);
    }
    return code;
}

int tstLibErrorHandler(int status, const char* funcName, const char* context,
                       const char* file, int line)
{
    // Done before the silent return, so lastErrorFuncName also knows the function when nothing is
    // printed. Clearing first keeps a null funcName from leaving the previous name behind.
    lastLibFunc[0] = '\0';
    if (funcName) {
        strncpy(lastLibFunc, funcName, sizeof lastLibFunc - 1);
        // strncpy adds no terminator when it fills its count, so a name of 45 characters is kept
        // as its first 39.
        lastLibFunc[sizeof lastLibFunc - 1] = '\0';
    }
    if (vekGetErrMode() == VEK_ERRMODE_SILENT) return status;

    if (status == -1 || status == -8)
        tstFprintf(stderr, "\tcalled from");
    else
        tstFprintf(stderr, "VEK Error: %s in", vekErrorStr(status));
    printPlace(status == -8, true, funcName, context, file, line);
    tstFlush();
    if (vekGetErrMode() == VEK_ERRMODE_LEAF) {
        tstFprintf(stderr, "VEK: terminating the application\n");
        tstFlush();
        platExitNow(1);
    }
    return status;
}

const char* lastErrorFuncName(void)
{
    return lastLibFunc[0] ? lastLibFunc : NULL;
}
