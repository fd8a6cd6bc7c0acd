/*
 * tstsumm.cpp - the function table (how many tests each library function
 * has in each class), the test-presence table summary.csv, and the list of
 * results of the tests that ran.
 */
#include "tstsumm.h"
#include "tstcsv.h"
#include "tstmem.h"
#include "tststr.h"

#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

// Turns the linked list of tests into a table of counts by function and class, and into a list of
// results grouped by class. Both start from makeClassList, whose head counter "Total" also stands
// for the whole list, while class counters are found by name. The function table goes through
// tableRow either to the listing as aligned text or to a CSV stream. Name and counter lists own
// copies of their strings and are freed by their own free functions.
#define SUMMARY_CLASS "Summary"
#define WORD_BUFFER   256

TstNameNode* tstNameListAdd(TstNameNode* list, const char* name)
{
    TstNameNode* n = (TstNameNode*)tstmAlloc(sizeof(TstNameNode), __FILE__,
                                             __LINE__);
    if (!n) return list;
    // The node is linked only once its name has been copied, so the searches can pass every name
    // to strcmp without a NULL check.
    n->next = NULL;
    n->name = StringDup(name);
    if (!n->name) {
        tstFree(n);
        return list;
    }
    if (!list) return n;
    TstNameNode* tail = list;
    while (tail->next) tail = tail->next;
    tail->next = n;
    return list;
}

void tstNameListFree(TstNameNode* list)
{
    while (list) {
        TstNameNode* n = list;
        // The next pointer must be read before the node is freed.
        list = n->next;
        tstFree(n->name);
        tstFree(n);
    }
}

TstCounterNode* tstCounterListAdd(TstCounterNode* list, const char* name)
{
    TstCounterNode* n = (TstCounterNode*)tstmAlloc(sizeof(TstCounterNode),
                                                   __FILE__, __LINE__);
    if (!n) return list;
    // Clears the four counts and the next pointer, which ends the list at this node.
    memset(n, 0, sizeof *n);
    n->name = StringDup(name);
    if (!n->name) {
        tstFree(n);
        return list;
    }
    if (!list) return n;
    TstCounterNode* tail = list;
    while (tail->next) tail = tail->next;
    tail->next = n;
    return list;
}

void tstCounterListFree(TstCounterNode* list)
{
    while (list) {
        TstCounterNode* n = list;
        list = n->next;
        tstFree(n->name);
        tstFree(n);
    }
}

static int isSummary(const TstTest* t)
{
    return t->testClass && strcmp(t->testClass, SUMMARY_CLASS) == 0;
}

static const char* safe(const char* s)
{
    return s ? s : "";
}

static TstCounterNode* findCounter(TstCounterNode* list, const char* name)
{
    for (; list; list = list->next)
        if (strcmp(list->name, name) == 0) return list;
    return NULL;
}

static int nameListHas(TstNameNode* list, const char* name)
{
    for (; list; list = list->next)
        if (strcmp(list->name, name) == 0) return 1;
    return 0;
}

static void countResult(TstCounterNode* n, int result)
{
    // findCounter gives NULL for a class that has no counter, for instance when memory ran out
    // while the list was built; the result is then not counted there.
    if (!n) return;
    switch (result) {
    case TST_OK: n->ok++; break;
    case TST_FAIL: n->fail++; break;
    case TST_WARNING: n->warning++; break;
    default: n->undef++; break;
    }
}

static int counted(const TstCounterNode* n)
{
    return n->ok + n->fail + n->warning + n->undef;
}

/* "Total", then the caller's classes, then every other class of the list
   in order of first appearance; "Summary" never. */
static TstCounterNode* makeClassList(TstTest* list, TstNameNode* classes)
{
    // "Total" must come first: callers count into the head without a search. The caller's classes
    // are added without a duplicate check, so a repeated name gets a second column that stays at
    // zero, because findCounter stops at the first.
    TstCounterNode* c = tstCounterListAdd(NULL, "Total");
    for (TstNameNode* n = classes; n; n = n->next)
        if (strcmp(n->name, SUMMARY_CLASS) != 0)
            c = tstCounterListAdd(c, n->name);
    for (TstTest* t = list; t; t = t->next)
        if (!isSummary(t) && !findCounter(c, safe(t->testClass)))
            c = tstCounterListAdd(c, safe(t->testClass));
    return c;
}

static void clearCounts(TstCounterNode* list)
{
    for (; list; list = list->next)
        list->ok = list->fail = list->warning = list->undef = 0;
}

static std::string padRight(const char* text, size_t width)
{
    std::string s = text;
    if (s.size() < width) s.append(width - s.size(), ' ');
    return s;
}

/* text centred in width, the odd blank on the right */
static std::string centre(const std::string& text, size_t width)
{
    if (text.size() >= width) return text;
    // "12" in width 5 gets one blank on the left and two on the right.
    size_t left = (width - text.size()) / 2;
    return std::string(left, ' ') + text +
           std::string(width - text.size() - left, ' ');
}

/* tstWrite takes texts of limited length; a long row goes in pieces. */
static void writeText(int flags, const std::string& text)
{
    // The text is passed as an argument to "%s", so a percent sign in a name is not taken as a
    // format.
    for (size_t i = 0; i < text.size(); i += 512)
        tstWrite(flags, "%s", text.substr(i, 512).c_str());
}

/* One row of the table: printed when csv is NULL, else written to csv. */
static void tableRow(const char* name, size_t width, TstCounterNode* counts,
                     FILE* csv)
{
    if (!csv) {
        std::string row = padRight(name, width);
        for (TstCounterNode* c = counts; c; c = c->next) {
            int n = counted(c);
            // Each cell is as wide as its class name, which keeps it under the title line built in
            // tstFuncSummaryTable. A zero count prints as "-", while the CSV branch writes 0.
            row += " " + centre(n ? std::to_string(n) : "-", strlen(c->name));
        }
        writeText(TW_RUN | TW_LST | TW_SUM, row + "\n");
        return;
    }
    std::string cell = name;
    // A comma inside the name would shift the counts into the wrong columns.
    for (char& ch : cell)
        if (ch == ',') ch = ' ';
    fputs(cell.c_str(), csv);
    for (TstCounterNode* c = counts; c; c = c->next)
        fprintf(csv, ",%d", counted(c));
    fputc('\n', csv);
}

static int byteOrder(const void* a, const void* b)
{
    // qsort passes pointers to the array's elements, which are themselves char pointers, hence the
    // double indirection.
    return strcmp(*(const char* const*)a, *(const char* const*)b);
}

int tstFuncSummaryTable(TstTest* list, TstNameNode* names,
                        TstNameNode* classes, FILE* csv, int sort)
{
    size_t width = 0;
    // Both lists come from the same input, so the header taken from totals fits the columns of
    // row.
    TstCounterNode* totals = makeClassList(list, classes);
    TstCounterNode* row = makeClassList(list, classes);

    if (csv) {
        fputs("funcName", csv);
        for (TstCounterNode* c = totals; c; c = c->next)
            fprintf(csv, ",%s", c->name);
        fputc('\n', csv);
    }

    /* the given names, then every function the tests name */
    TstNameNode* funcs = NULL;
    for (TstNameNode* n = names; n; n = n->next)
        funcs = tstNameListAdd(funcs, n->name);
    for (TstTest* t = list; t; t = t->next) {
        if (isSummary(t)) continue;
        char word[WORD_BUFFER];
        // funcName may hold several words; each one not yet in funcs adds a row of its own.
        const char* cursor = safe(t->funcName);
        while (tstGetWord(word, &cursor))
            if (!nameListHas(funcs, word)) funcs = tstNameListAdd(funcs, word);
    }
    // Holds pointers to the strings owned by funcs, so sorting leaves the list alone, and funcs
    // must live until the last row is written.
    std::vector<const char*> order;
    for (TstNameNode* n = funcs; n; n = n->next) order.push_back(n->name);
    if (sort && !order.empty())
        qsort(order.data(), order.size(), sizeof(const char*), byteOrder);

    if (!csv) {
        width = strlen("funcName");
        for (const char* f : order)
            if (strlen(f) > width) width = strlen(f);
        std::string title = "\n" + padRight("funcName", width);
        for (TstCounterNode* c = totals; c; c = c->next)
            title += std::string(" ") + c->name;
        writeText(TW_RUN | TW_LST | TW_SUM, title + "\n\n");
    }

    for (const char* f : order) {
        // One counter list serves all rows, so it must be emptied before each function.
        clearCounts(row);
        for (TstTest* t = list; t; t = t->next) {
            if (isSummary(t) || !tstMatchPattern(f, safe(t->funcName)))
                continue;
            countResult(findCounter(row, safe(t->testClass)), t->result);
            // row is the head of its list, so this counts in the "Total" column; totals below
            // works the same way.
            countResult(row, t->result);
            // totals adds up the rows, not the tests: a test that matches two functions is counted
            // twice here.
            countResult(findCounter(totals, safe(t->testClass)), t->result);
            countResult(totals, t->result);
        }
        tableRow(f, width, row, csv);
    }

    if (!csv) writeText(TW_RUN | TW_LST | TW_SUM, "\n");
    tableRow("Total", width, totals, csv);

    tstNameListFree(funcs);
    tstCounterListFree(row);
    tstCounterListFree(totals);
    return 1;
}

static const char* resultWord(int result)
{
    switch (result) {
    case TST_OK: return "OK";
    case TST_FAIL: return "FAIL";
    case TST_WARNING: return "WARNING";
    }
    return "UNDEF";
}

static std::string fileOf(const TstTest* t)
{
    const char* f = safe(t->testFile);
    // Keeps what follows the last slash: "a/b/t.c" gives "t.c", and a name without a slash stays
    // whole.
    const char* slash = strrchr(f, '/');
    return slash ? slash + 1 : f;
}

static std::string procOf(const TstTest* t)
{
    const char* b = safe(t->bodyName);
    // Cuts the body name at its first bracket: "body(3)" gives "body". Without a bracket strcspn
    // returns the full length.
    return std::string(b, strcspn(b, "("));
}

int tstResultSummary(TstTest* list, TstNameNode* classes)
{
    TstCounterNode* classList = makeClassList(list, classes);
    size_t wClass = strlen("testClass"), wFunc = strlen("funcName");
    size_t wResult = strlen("result");
    size_t wFile = strlen("testFile"), wProc = strlen("testProc");
    for (TstTest* t = list; t; t = t->next) {
        if (isSummary(t)) continue;
        // Widths start at the headings and only grow, so no cell is cut. Tests with an undefined
        // result count here too, although they get no row.
        wClass = std::max(wClass, strlen(safe(t->testClass)));
        wFunc = std::max(wFunc, strlen(safe(t->funcName)));
        wFile = std::max(wFile, fileOf(t).size());
        wProc = std::max(wProc, procOf(t).size());
    }

    const int flags = TW_RUN | TW_CON | TW_SUM;
    writeText(flags, "\n" + padRight("testClass", wClass) + " " +
                         padRight("funcName", wFunc) + " " +
                         padRight("result", wResult) + " " +
                         padRight("testFile", wFile) + " " +
                         padRight("testProc", wProc) + "\n\n");

    TstCounterNode* total = classList;
    // Starts after the "Total" head. Going class by class groups the rows, with tests in list
    // order inside each class. A name repeated in classes would list and count its tests again.
    for (TstCounterNode* c = classList->next; c; c = c->next) {
        for (TstTest* t = list; t; t = t->next) {
            if (isSummary(t) || strcmp(safe(t->testClass), c->name) != 0)
                continue;
            countResult(total, t->result);
            // The test is already in the total, so undefined results show up in the last line
            // only.
            if (t->result == TST_UNDEF) continue;
            writeText(flags, padRight(safe(t->testClass), wClass) + " " +
                                 padRight(safe(t->funcName), wFunc) + " " +
                                 padRight(resultWord(t->result), wResult) +
                                 " " + padRight(fileOf(t).c_str(), wFile) +
                                 " " + padRight(procOf(t).c_str(), wProc) +
                                 "\n");
        }
    }

    tstWrite(TW_RUN | TW_LST | TW_SUM,
             "\nTotal results: OK %d   FAIL %d   WARNING %d   UNDEF %d\n",
             total->ok, total->fail, total->warning, total->undef);
    // The worst result wins: no failures, one warning and nine passes give TST_WARNING. It is
    // worked out before classList is freed, because total points into that list.
    int result = total->fail     ? TST_FAIL
                 : total->warning ? TST_WARNING
                 : total->ok      ? TST_OK
                                  : TST_UNDEF;
    tstCounterListFree(classList);
    return result;
}

void tstWriteSummaryCsv(FILE* stream)
{
    static const char* const classes[] = {"Algorithm", "BadArgs", "Timing",
                                          "Accuracy",  "Demo",    "Conditions"};
    // A given name always gets a row, even when no test mentions it.
    TstNameNode* names = tstNameListAdd(NULL, "vekSubtractS");
    TstNameNode* classList = NULL;
    for (const char* c : classes) classList = tstNameListAdd(classList, c);
    // The six classes fix the first columns after "Total"; other classes found in tstTestList
    // follow them. A NULL stream would print the table instead.
    tstFuncSummaryTable(tstTestList, names, classList, stream, 1);
    // The table made its own copies of the names, so both lists are still owned here.
    tstNameListFree(names);
    tstNameListFree(classList);
}
