/*
 * cm_perf.cpp - what every timing module shares: the timed call that
 * joins a body to the engine, the parsers of module parameter lists, the
 * registration of a module's tests and the common timing body.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_numbers.h"
#include "tst.h"
#include "tstmem.h"

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Carries a timing case from a module's record to its verdict. tvekPerfRegister enters each
// library function of the record as a test; tvekPerfBody then reads settings and parameters, steps
// through layouts and cases, and hands each built case to tvekTiming, which sets the loop count
// and runs the engine. The list readers turn typed answers into int arrays that the module has to
// release, and shrink a shared count to the shortest list. A failing case ends the body early,
// after its case and parameters are released.
int tvekDecreasedLoops(int count, int decrease, const tvekTimingDataSet* ds)
{
    if (!decrease || ds->nSizes <= 0 || !ds->widths || !ds->heights) return count;
    int64_t area0 = (int64_t)ds->widths[0] * ds->heights[0];
    int64_t area = (int64_t)ds->width * ds->height;
    if (area <= 0) return count;
    // Keeps the pixels per measurement about constant: 100 loops at a first size of 64x64 become
    // 100 * 4096 / 16384 = 25 at 128x128. A size smaller than the first raises the count, hence
    // the cap below.
    int64_t loops = (int64_t)count * area0 / area;
    if (loops > INT32_MAX) loops = INT32_MAX;
    return loops < 1 ? 1 : (int)loops;
}

int tvekTiming(perfResult* result, perfCall call, const tvekTimingDataSet* ds)
{
    int fixed = tvekTimingFixedLoops();
    result->fixed = fixed > 0;
    result->loops = tvekDecreasedLoops(fixed, tvekTimingDecreaseLoops(), ds);
    // Both error states start at 0, so what they hold after the run does not stem from building
    // the case.
    vekSetErrStatus(0);
    tstErrStatus = 0;
    perfRun(result, call);
    // The warning is reported, then the status is cleared so that it does not linger as a test
    // error. This comes before the check mode step, so a state lowered to 2 there is not reported
    // here.
    if (result->state == 2) {
        tstError(-103, "tvekTiming", result->message, "cm_perf", __LINE__);
        tstErrStatus = 0;
    }
    if (tvekTimingCheckMode()) {
        // In check mode a failed call is a finding about the depth and not a test failure: it
        // becomes a warning, its errors are dropped, and the depth is not accepted.
        if (result->state == 0) {
            result->state = 2;
            vekSetErrStatus(0);
            tstErrStatus = 0;
        } else {
            tvekCheckModeAccept(ds->depth);
        }
    }
    return result->state;
}

int tvekTimeCall(perfResult* result, perfCall call, const tvekTimingDataSet* ds)
{
    return tvekTiming(result, call, ds);
}

/* Tokens at commas, plus signs and blanks, lower-cased, each turned into
   one int by value. */
static int perfParseTokens(const char* text, int** values,
                           int (*value)(const char* token, const void* context),
                           const void* context)
{
    const char* delimiters = ",+ ";
    // A first pass counts the tokens to size the array. At least one int is requested, so an empty
    // list still gives a non-null pointer and can be told from a failed allocation.
    int count = tvekCountTokens(text ? text : "", delimiters);
    *values = (int*)tstmAlloc((count > 0 ? count : 1) * (int)sizeof(int), __FILE__, __LINE__);
    if (!*values) return 0;
    const char* cursor = text ? text : "";
    int n = 0;
    for (char* token; n < count && (token = tvekNextToken(&cursor, delimiters)) != NULL; n++)
        (*values)[n] = value(token, context);
    return n;
}

/* An unknown depth name counts as 8u. */
static int perfDepthValue(const char* token, const void*)
{
    int depth = tvekDepthFromName(token);
    return depth ? depth : VEK_DEPTH_8U;
}

static int perfChannelValue(const char* token, const void*)
{
    // The token "a3" passes 3 to tvekNegate, while "3" gives plain 3. Text without a leading
    // number gives 0.
    return token[0] == 'a' ? tvekNegate(atoi(token + 1)) : atoi(token);
}

static int perfYesNoValue(const char* token, const void*)
{
    // Only the first letter counts, so "no" and "false" both give 0.
    return token[0] == 'n' || token[0] == 'f' ? 0 : 1;
}

static int perfWordValue(const char* token, const void* context)
{
    const tvekPerfWords* words = (const tvekPerfWords*)context;
    for (int i = 0; i < words->count; i++) {
        // The match is exact and tokens arrive lower-cased, so the table's words must be
        // lower-case too.
        if (strcmp(token, words->words[i].word) == 0) return words->words[i].code;
    }
    return words->other;
}

int tvekParseDepthList(const char* text, int** values)
{
    return perfParseTokens(text, values, perfDepthValue, NULL);
}

int tvekParseChannelList(const char* text, int** values)
{
    return perfParseTokens(text, values, perfChannelValue, NULL);
}

int tvekParseYesNoList(const char* text, int** values)
{
    return perfParseTokens(text, values, perfYesNoValue, NULL);
}

int tvekParseWordList(const char* text, int** values, const tvekPerfWords* words)
{
    return perfParseTokens(text, values, perfWordValue, words);
}

/* A value function of the token alone, carried through the context. */
typedef struct {
    // The function pointer sits in a struct because C++ does not guarantee that it converts to the
    // const void* of the context.
    int (*value)(const char* token);
} PerfPlainValue;

static int perfPlainValue(const char* token, const void* context)
{
    return ((const PerfPlainValue*)context)->value(token);
}

int tvekParseTokens(const char* text, int** values, int (*value)(const char* token))
{
    // A local is enough, since the context is used only while perfParseTokens runs.
    PerfPlainValue plain = {value};
    return perfParseTokens(text, values, perfPlainValue, &plain);
}

void tvekNothingChosen(const char* name)
{
    tstWrite(TW_RUN | TW_CON | TW_LST, "%s: nothing was chosen, so there is no case to time\n",
             name && (name[0] == '&' || name[0] == ' ') ? name + 1 : name);
}

/* The parsed list of a text read; *count becomes the shorter of itself
   and the list's length. */
static int perfParmList(int* count, const char* name, const char* text,
                        int (*parse)(const char* text, int** list), int** list)
{
    // Lists read in turn share one count: starting from 5, lists of 3 and 4 entries leave 3. The
    // caller must set the count before the first read.
    int n = parse(text, list);
    if (n < *count) *count = n;
    /* An empty list is a legal answer, but leaves no case: the setting
       that left it empty is named. */
    if (n <= 0 && *list) tvekNothingChosen(name);
    // An empty list returns 0 but may still own its array, so the caller releases the list on
    // failure as well.
    return n > 0;
}

int tvekReadParmList(int* count, const char* name, const char* def, const char* help,
                     int (*parse)(const char* text, int** list), int** list)
{
    char text[1024];
    // A failed read touches neither *count nor *list, so the pointer needs a defined value
    // beforehand if the failure path releases it.
    if (!tvekReadText(text, (int)sizeof text - 1, name, def, help)) return 0;
    return perfParmList(count, name, text, parse, list);
}

int tvekReadBoundParmList(int* count, const char* name, const char* def, const char* help,
                          int (*parse)(const char* text, int** list), int** list,
                          TstTextCheck check, const void* context)
{
    char text[1024];
    if (!tstReadBoundText(text, (int)sizeof text - 1, name, def, help, tvekReadText, check,
                          context))
        return 0;
    return perfParmList(count, name, text, parse, list);
}

int tvekCheckIntList(const char* text, const void* context, tvekListRule rule, char* item,
                     int itemSize, char* reason, int reasonSize)
{
    int* values = NULL;
    int n = tvekParseIntList(text ? text : "", &values);
    int fits = 1;
    for (int i = 0; i < n && fits; i++) {
        // The rule fills in reason itself; the loop adds only the refused value and stops there.
        // An empty list passes.
        if (rule(i, values[i], context, reason, reasonSize)) continue;
        fits = 0;
        snprintf(item, (size_t)itemSize, "%d", values[i]);
    }
    tvekFreeIntList(values);
    return fits;
}

int tvekCheckNo1uDepths(const char* text, const void* context, char* item, int itemSize,
                        char* reason, int reasonSize)
{
    // Splits at the same delimiters as perfParseTokens, but keeps the words so that the refusal
    // can show the token. An unknown name passes here and is later read as 8u by perfDepthValue.
    const char* cursor = text ? text : "";
    for (const char* token; (token = tvekNextToken(&cursor, ",+ ")) != NULL;) {
        if (tvekDepthFromName(token) != VEK_DEPTH_1U) continue;
        snprintf(item, (size_t)itemSize, "%s", token);
        snprintf(reason, (size_t)reasonSize, "%s", (const char*)context);
        return 0;
    }
    return 1;
}

int tvekChosen(int count, const char* key)
{
    if (count > 0) return count;
    tvekNothingChosen(key);
    return 0;
}

void tvekFreeParsedList(int* values)
{
    // Fits lists made by perfParseTokens, whose arrays come from tstmAlloc; lists from
    // tvekParseIntList go to tvekFreeIntList.
    tstFree(values);
}

void tvekPerfRegister(const tvekPerfModule* module)
{
    for (int i = 0; i < module->nCalls; i++) {
        const tvekPerfCall* c = &module->calls[i];
        // The address of the name travels as the body's argument, so the calls table must outlive
        // the registered tests.
        tstRegisterTestArg(c->name, module->description, "Timing",
                           (TstBody)(void (*)(void))module->body, (intptr_t)c->name,
                           c->bodyText, module->file, module->line, 1);
    }
}

static perfCall perfFindCall(const tvekPerfModule* module, const char* name)
{
    for (int i = 0; i < module->nCalls; i++) {
        if (strcmp(module->calls[i].name, name) == 0) return module->calls[i].call;
    }
    return NULL;
}

/* The module's own release of its parameters, or of the data set alone. */
static void perfFreeParms(const tvekPerfModule* module, tvekTimingDataSet* ds)
{
    // The module's hook replaces tvekFreeDataSet, so it has to release the data set too.
    if (module->freeParms)
        module->freeParms(ds);
    else
        tvekFreeDataSet(ds);
}

int tvekPerfBody(const tvekPerfModule* module, const char* name)
{
    int status = TST_UNDEF;
    int index = -1;
    double worst = -1.0;
    perfResult result;
    memset(&result, 0, sizeof result);
    tvekTimingDataSet ds;
    // Zeroed so that a release after a partial read finds null pointers and not stray ones.
    memset(&ds, 0, sizeof ds);

    if (!tvekTimingSettings()) return TST_UNDEF;
    int n = module->readParms(name, &ds);
    if (n <= 0) {
        /* A read that failed part-way leaves lists read before it. */
        perfFreeParms(module, &ds);
        return TST_UNDEF;
    }
    perfCall call = perfFindCall(module, name);

    module->printCase(-1, NULL, name);
    index = 0;
    // The layout is applied before createCase builds from it. A name without a call skips the
    // loop, and the status stays TST_UNDEF.
    while (call && tvekNextLayout(&ds)) {
        for (int i = 0; i < n; i++) {
            if (module->createCase(name, &ds, i)) {
                tvekTimeCall(&result, call, &ds);
                // Runs before the status and the worst spread are taken, so a change the hook
                // makes to the result counts in both.
                if (module->afterCall) module->afterCall(name, &result);
                tvekCombineStatus(&status, result.state);
                if (status == TST_FAIL) {
                    // A null result with an index of 0 or more marks the failed case; the call
                    // before the loop passes -1.
                    module->printCase(index, NULL, name);
                    module->freeCase();
                    perfFreeParms(module, &ds);
                    return tvekTimingFinish(status, worst);
                }
                if (result.spread > worst) worst = result.spread;
                module->printCase(index, &result, name);
                index++;
            }
            // Also runs when createCase returned 0, so freeCase must cope with a partly built
            // case, and with the repeated call after the loop.
            module->freeCase();
        }
    }
    module->freeCase();
    perfFreeParms(module, &ds);
    return tvekTimingFinish(status, worst);
}
