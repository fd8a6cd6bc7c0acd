/*
 * tstread.cpp - parameter reads, the read commands typed at a prompt, and
 * the definitions that answer reads without a prompt.
 */
#include "tstread.h"
#include "tstcore.h"
#include "tstini.h"
#include "tstmem.h"
#include "tststr.h"

#include <ctype.h>
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>
#include <vector>

static int tstReadState = TST_READ_NONE;

static TstParam* readParams = NULL;    /* order of first reading */
static TstDefine* readDefines = NULL;  /* order of definition */
static int readFromFile = 0;           /* "*<" given in this test */
static TstParam* readCurrent = NULL;   /* target of ">" */
/* The default of the read in progress, for the "?" command. */
static const char* readDefault = NULL;
/* The latest read's value came from a source that would give it again:
   a -D definition, the parameters file, the batch string or the end of
   console input. */
static int readRepeats = 0;
/* The answer being parsed came from no person: the batch string, a -D
   definition or the end of console input. */
static int readUnattended = 0;
/* Tests that an unattended answer has already sent elsewhere in this run.
   The same answer comes again when the walk returns to such a test, so a
   second navigation would loop forever. */
static std::vector<TstTest*> navigatedTests;
/* A read of the current test gave up on its own, as with "!e". */
static int readGaveUp = 0;

static const char* const typeWords[] = {
    "float", "SCplx", "double", "DCplx", "short", "WCplx",
    "int",   "ICplx", "long",   "text",
};

static const char readCommands[] =
    ";!e;!q;!p;!r;!t;?;??;?h;?l;?L;<;*<;>;*>;*<file[sec];*>file[sec]";

void tstSetReadState(int state) { tstReadState = state; }
int tstGetReadState(void) { return tstReadState; }
int tstGetNavStatus(void) { return tstNavStatus; }

static void readWarning(const char* text)
{
    tstPrintf("?-w-TST-%s\n", text);
}

/* The navigation code of "!x", or 0. */
static int navCode(int x)
{
    switch (x) {
    case 'e': return TST_NAV_NEXT;
    case 'p': return TST_NAV_PREVIOUS;
    case 'q': return TST_NAV_CANCEL;
    case 'r': return TST_NAV_RETRY;
    case 't': return TST_NAV_TOP;
    }
    return 0;
}

void tstForgetNavigations(void)
{
    navigatedTests.clear();
}

int tstReadGaveUp(void) { return readGaveUp; }
void tstClearReadGaveUp(void) { readGaveUp = 0; }

/* The navigation "!x" asks for. An unattended answer may retry, go back or
   go to the top once per test; the second time the read gives up as with
   "!e". */
static int takeNavigation(int x)
{
    int code = navCode(x);
    if (!readUnattended || !tstCurrentTest) return code;
    if (code != TST_NAV_RETRY && code != TST_NAV_PREVIOUS && code != TST_NAV_TOP)
        return code;
    for (TstTest* t : navigatedTests)
        if (t == tstCurrentTest) {
            tstPrintf("?-w-TST-Read: the answer \"!%c\" would bring the run back"
                      " to this test again; giving up as with \"!e\"\n", x);
            readGaveUp = 1;
            return TST_NAV_NEXT;
        }
    navigatedTests.push_back(tstCurrentTest);
    return code;
}

/* The parameter's name without its marker. */
static const char* readKey(const char* name, int type)
{
    if (!name) return "";
    if (type != TST_TYPE_TEXT && (name[0] == '&' || name[0] == ' '))
        return name + 1;
    return name;
}

static int isChoiceType(int type)
{
    return type == TST_TYPE_TEXT || type == TST_TYPE_SELECT ||
           type == TST_TYPE_BITS;
}

/* Index of word among the choices, or -1. */
static int choiceIndex(const char* choices, const char* word, size_t len)
{
    if (!choices || !choices[0]) return -1;
    char sep = choices[0];
    const char* p = choices + 1;
    for (int i = 0;; i++) {
        const char* e = strchr(p, sep);
        size_t n = e ? (size_t)(e - p) : strlen(p);
        if (n == len && strncmp(p, word, len) == 0) return i;
        if (!e) return -1;
        p = e + 1;
    }
}

/* The leading decimal number of text, as "%ld" reads it, when it is an
   int's: a number beyond that range is refused rather than stored wrapped
   to its low 32 bits. 1 when it converts. */
static int convertInt(const char* text, int32_t* out)
{
    char* end;
    errno = 0;
    long l = strtol(text, &end, 10);
    if (end == text || errno == ERANGE || l < INT_MIN || l > INT_MAX) return 0;
    *out = (int32_t)l;
    return 1;
}

/* Converts text by type into out (when out is not NULL); 1 when it
   converts. */
static int convertValue(const char* text, int type, const char* choices,
                        int size, void* out)
{
    long l;
    switch (type) {
    case TST_TYPE_FLOAT: {
        float f;
        if (sscanf(text, "%f", &f) < 1) return 0;
        if (out) *(float*)out = f;
        return 1;
    }
    case TST_TYPE_DOUBLE: {
        double d;
        if (sscanf(text, "%lf", &d) < 1) return 0;
        if (out) *(double*)out = d;
        return 1;
    }
    case TST_TYPE_SHORT:
        if (sscanf(text, "%ld", &l) < 1) return 0;
        if (out) *(short*)out = (short)(l & 0xFFFF);
        return 1;
    case TST_TYPE_INT:
    case TST_TYPE_LONG: {
        /* a long is 32 bits here, as an int */
        int32_t i;
        if (!convertInt(text, &i)) return 0;
        if (out) *(int32_t*)out = i;
        return 1;
    }
    case TST_TYPE_TEXT:
        if (size < 1) return 0;
        if (out) StringCopy((char*)out, text, size);
        return 1;
    case TST_TYPE_SELECT: {
        int i = choiceIndex(choices, text, strlen(text));
        if (i < 0) return 0;
        if (out) *(int*)out = i;
        return 1;
    }
    case TST_TYPE_BITS: {
        if (!choices || !choices[0]) return 0;
        char sep = choices[0];
        unsigned mask = 0;
        const char* p = text;
        while (*p) {
            const char* e = strchr(p, sep);
            size_t n = e ? (size_t)(e - p) : strlen(p);
            if (n > 0) {
                int i = choiceIndex(choices, p, n);
                if (i < 0) return 0;
                if (i < 32) mask |= 1u << i;
            }
            if (!e) break;
            p = e + 1;
        }
        if (out) *(int*)out = (int)mask;
        return 1;
    }
    }
    return 0; /* the complex types take no value */
}

static TstParam* findParam(const char* name)
{
    for (TstParam* p = readParams; p; p = p->next)
        if (strcmp(p->name, name) == 0) return p;
    return NULL;
}

static void freeParam(TstParam* p)
{
    tstFree(p->name);
    tstFree(p->value);
    tstFree(p->choices);
    tstFree(p->help);
    tstFree(p);
}

/* The latest definition that serves a read of name: the first one of that
   name, unless it lasts and a later one of the same name shadows it. */
static TstDefine* findDefine(const char* name)
{
    TstDefine* found = NULL;
    for (TstDefine* d = readDefines; d; d = d->next)
        if (strcmp(d->name, name) == 0 && (!found || found->lasting))
            found = d;
    return found;
}

static void removeDefine(TstDefine* d)
{
    for (TstDefine** p = &readDefines; *p; p = &(*p)->next) {
        if (*p == d) {
            *p = d->next;
            tstFree(d->name);
            tstFree(d->value);
            tstFree(d);
            return;
        }
    }
}

/* Makes or replaces (when it does not last) the definition of name; 0 when
   memory ran out. */
static int addDefine(const char* name, const char* value, int lasting)
{
    TstDefine* d = NULL;
    for (TstDefine* q = readDefines; q; q = q->next)
        if (!q->lasting && strcmp(q->name, name) == 0) d = q;
    char* v = StringDup(value);
    if (!v) return 0;
    if (d) {
        tstFree(d->value);
        d->value = v;
        d->lasting = lasting;
        return 1;
    }
    d = (TstDefine*)tstmAlloc(sizeof(TstDefine), __FILE__, __LINE__);
    char* n = StringDup(name);
    if (!d || !n) {
        tstFree(d);
        tstFree(n);
        tstFree(v);
        return 0;
    }
    d->next = NULL;
    d->name = n;
    d->value = v;
    d->lasting = lasting;
    TstDefine** tail = &readDefines;
    while (*tail) tail = &(*tail)->next;
    *tail = d;
    return 1;
}

/* What an assignment writes to: the read in progress, or the record of
   another parameter read earlier in this test. */
typedef struct {
    void* ptr;
    const char* name;
    int type;
    const char* choices;
    int size;
    const char* help;
    TstParam* record;
} ReadTarget;

static ReadTarget ownTarget(void* value, const char* key, int type,
                            const char* choices, int size, const char* help)
{
    ReadTarget t = {value, key, type, choices, size, help, NULL};
    return t;
}

static ReadTarget recordTarget(TstParam* p)
{
    ReadTarget t = {p->ptr, p->name, p->type, p->choices, p->size, p->help, p};
    return t;
}

/* A read with no variable behind it (a pause, the -D list): values given
   there are not stored anywhere. */
static int hasVariable(const ReadTarget* t)
{
    return t->ptr != NULL || t->record != NULL;
}

static int noSpace(void)
{
    tstError(TST_ERR_NOMEM, "AssignValue", "No space for new value", __FILE__,
             __LINE__);
    tstNavStatus = TST_NAV_CANCEL;
    return 0;
}

/* Stores text in the target with the given read state. 0 only when memory
   ran out. */
static int assignValue(const ReadTarget* t, const char* text, int state)
{
    if (!hasVariable(t)) return 1;
    if (!convertValue(text, t->type, t->choices, t->size, NULL)) {
        readWarning("Read: Illegal format");
        tstReadState = TST_READ_NONE;
        if (t->record) {
            char* v = StringDup(text);
            if (!v) return noSpace();
            tstFree(t->record->value);
            t->record->value = v;
        }
        return 1;
    }

    TstParam* p = t->record ? t->record : findParam(t->name);
    char* value = StringDup(text);
    if (!value) return noSpace();
    if (!p) {
        p = (TstParam*)tstmAlloc(sizeof(TstParam), __FILE__, __LINE__);
        if (!p) {
            tstFree(value);
            return noSpace();
        }
        memset(p, 0, sizeof *p);
        p->name = StringDup(t->name);
        if (!p->name) {
            tstFree(p);
            tstFree(value);
            return noSpace();
        }
        TstParam** tail = &readParams;
        while (*tail) tail = &(*tail)->next;
        *tail = p;
    }
    if (!t->record) {
        /* a new read of the name takes over the record */
        char* choices = NULL;
        char* help = StringDup(t->help);
        if (t->choices) choices = StringDup(t->choices);
        if (!help || (t->choices && !choices)) {
            tstFree(help);
            tstFree(choices);
            tstFree(value);
            return noSpace();
        }
        tstFree(p->choices);
        tstFree(p->help);
        p->choices = choices;
        p->help = help;
        p->type = t->type;
        p->size = t->size;
        p->ptr = t->ptr;
    }
    tstFree(p->value);
    p->value = value;
    convertValue(text, p->type, p->choices, p->size, p->ptr);
    readCurrent = p;
    tstReadState = state;
    return 1;
}

/* One assignment command for the read of key: "value", "name=value",
   "name<place", "*<place" or "<place". 0 only when memory ran out. */
static int assignCommand(void* value, const char* key, const char* cmd,
                         int type, const char* choices, int size,
                         const char* help, int lasting)
{
    std::string left, right;
    int fileRead = 0;
    const char* eq = strchr(cmd, '=');
    const char* lt = strchr(cmd, '<');
    if (eq) {
        left.assign(cmd, eq - cmd);
        right = eq + 1;
    } else if (lt) {
        left.assign(cmd, lt - cmd);
        right = lt + 1;
        fileRead = 1;
        if (left == "*") {
            readFromFile = 1;
            left.clear();
        }
    } else {
        right = cmd;
    }

    ReadTarget t;
    int other = 0;
    if (!left.empty() && left != key) {
        TstParam* p = findParam(left.c_str());
        if (!p) {
            std::string v = fileRead ? "<" + right : right;
            if (!addDefine(left.c_str(), v.c_str(), lasting)) return noSpace();
            return 1;
        }
        t = recordTarget(p);
        other = 1;
    } else {
        t = ownTarget(value, key, type, choices, size, help);
        if (hasVariable(&t)) tstReadState = TST_READ_ANSWER;
    }

    if (fileRead) {
        char name[TST_TEXT_SIZE];
        StringCopy(name, other ? left.c_str() : key, sizeof name);
        if (!hasVariable(&t)) {
            /* "*<place" in the -D list or a pause: only remember place */
            tstResolveSection(right.c_str(), name, sizeof name);
            return 1;
        }
        const char* v = tstReadIniKey(right.c_str(), name, sizeof name);
        if (v) {
            std::string found = v;
            tstPrintf("Read from file: %s=%s\n", name, found.c_str());
            return assignValue(&t, found.c_str(), TST_READ_FILE);
        }
        if (!other) tstReadState = TST_READ_NOFILE;
        return 1;
    }

    if (!hasVariable(&t)) return 1;
    const char* r = right.c_str();
    if (!isChoiceType(t.type) && !(r[0] == '+' || r[0] == '-' || r[0] == '.' ||
                                   isdigit((unsigned char)r[0]))) {
        /* the name of another parameter, whose value is copied */
        TstParam* src = findParam(r);
        if (!src) {
            readWarning("Read: Source undefined");
            tstReadState = TST_READ_NONE;
            return 1;
        }
        if (src->type != t.type) {
            readWarning("Read: Incompatible src and dst types");
            tstReadState = TST_READ_NONE;
            return 1;
        }
        std::string copy = src->value;
        return assignValue(&t, copy.c_str(), TST_READ_ANSWER);
    }
    return assignValue(&t, r, TST_READ_ANSWER);
}

/* ">place" writes the current parameter, "*>place" every parameter of the
   test. */
static void writeCommand(const char* cmd)
{
    const char* gt = strchr(cmd, '>');
    std::string left(cmd, gt - cmd);
    StringTrim(&left[0]);
    int all = strcmp(left.c_str(), "*") == 0;
    char name[TST_TEXT_SIZE] = "";
    if (!tstResolveSection(gt + 1, name, sizeof name)) return;
    if (all) {
        for (TstParam* p = readParams; p; p = p->next)
            tstWriteIniKey(p->name, p->value, p->help);
    } else if (tstReadState != TST_READ_NONE && readCurrent) {
        tstWriteIniKey(name[0] ? name : readCurrent->name, readCurrent->value,
                       readCurrent->help);
    }
}

int ParseInput(void* value, const char* key, const char* line, int type,
               const char* choices, int size, const char* help, int lasting)
{
    tstNavStatus = 0;
    if (!key) key = "";
    std::vector<std::string> cmds;
    try {
        const char* p = line ? line : "";
        for (;;) {
            const char* e = strchr(p, ';');
            cmds.emplace_back(p, e ? (size_t)(e - p) : strlen(p));
            if (!e) break;
            p = e + 1;
        }
    } catch (const std::bad_alloc&) {
        tstPrintf("?-f-TST-%s\n", "ParseInput: No memory");
        tstNavStatus = TST_NAV_CANCEL;
        return 0;
    }

    for (size_t i = 0; i < cmds.size(); i++) {
        if (i == 0 && isChoiceType(type)) {
            /* the answer to a text, select or bits read is taken whole */
            if (cmds[0].empty()) continue;
            ReadTarget t = ownTarget(value, key, type, choices, size, help);
            if (hasVariable(&t)) tstReadState = TST_READ_ANSWER;
            if (!assignValue(&t, cmds[0].c_str(), TST_READ_ANSWER)) return 0;
            continue;
        }
        const char* c = cmds[i].c_str();
        while (*c == ' ') c++;
        if (!*c) continue;
        if (c[0] == '!') {
            tstNavStatus = takeNavigation(c[1]);
            if (tstNavStatus) return 0;
        } else if (c[0] == '?') {
            tstShowTestSource(tstCurrentTest, c[1], key, readDefault, help);
        } else if (strchr(c, '>')) {
            writeCommand(c);
        } else if (!assignCommand(value, key, c, type, choices, size, help,
                                  lasting)) {
            return 0;
        }
    }
    return 1;
}

/* Prints a text through the output channels in pieces that fit their
   buffers. */
static void printText(const std::string& text)
{
    for (size_t i = 0; i < text.size(); i += 512)
        tstPrintf("%s", text.substr(i, 512).c_str());
}

/* Offset just past the end of line `line` (1-based), or the text's end. */
static size_t afterLine(const std::string& src, int line)
{
    size_t pos = 0;
    for (int i = 0; i < line && pos < src.size(); i++) {
        size_t nl = src.find('\n', pos);
        if (nl == std::string::npos) return src.size();
        pos = nl + 1;
    }
    return pos;
}

void tstShowTestSource(TstTest* test, int x, const char* name,
                       const char* def, const char* help)
{
    if (x == '\0') {
        tstPrintf("  %s - %s\n", name ? name : "", help ? help : "");
        if (def)
            tstPrintf("  default = [%s]\n", def);
        else
            tstPrintf("  default = NONE\n");
        tstPrintf("  cmd=[%s]\n", readCommands);
        return;
    }
    if (x == '?') {
        if (test) tstPrintTestBox(test, 1);
    } else if ((x == 'h' || x == 'l' || x == 'L') && test) {
        FILE* f = test->testFile ? fopen(test->testFile, "r") : NULL;
        if (!f) {
            tstPrintf("File %s not found", test->testFile ? test->testFile : "");
        } else {
            std::string src;
            char buf[4096];
            size_t n;
            while ((n = fread(buf, 1, sizeof buf, f)) > 0) src.append(buf, n);
            fclose(f);
            size_t start = afterLine(src, test->testLine);
            if (x == 'L') {
                printText(src);
            } else if (x == 'h') {
                size_t open = src.find("/*", start);
                size_t close =
                    open == std::string::npos ? open : src.find("*/", open + 2);
                if (close != std::string::npos)
                    printText(src.substr(open + 2, close - open - 2));
            } else {
                size_t open = src.find('{', start);
                if (open != std::string::npos) {
                    int lineNo = test->testLine + 1;
                    for (size_t i = start; i < open; i++)
                        if (src[i] == '\n') lineNo++;
                    std::string out;
                    int depth = 0;
                    for (size_t i = open; i < src.size(); i++) {
                        char c = src[i];
                        out += c;
                        if (c == '\n') {
                            char num[16];
                            snprintf(num, sizeof num, "%3d ", ++lineNo);
                            out += num;
                        }
                        if (c == '{') depth++;
                        if (c == '}' && --depth == 0) break;
                    }
                    printText(out);
                }
            }
        }
    }
    tstPrintLine("");
}

/* The prompt line: "Enter n, int, [3] > ". */
static void printPrompt(const char* prefix, const char* key, const char* word,
                        const char* def)
{
    tstPrintf("%s%s, %s", prefix, key, word);
    if (def) tstPrintf(", [%s]", def);
    tstPrintf(tstReadState == TST_READ_NOFILE ? "?> " : " > ");
}

/* Reads one answer line. *unattended is set when no person gave it: the
   batch string, or the end of console input (read as an empty line). */
static std::string readAnswer(int* unattended)
{
    char buf[TST_TEXT_SIZE];
    const char* got = tstReadLine(buf);
    *unattended = tstGetKey('B') != NULL || got == NULL;
    if (!got) {
        /* nothing was typed to end the prompt's line */
        tstPrintf("\n");
        return std::string();
    }
    return got;
}

/* Counts one more unattended answer that gave nothing; after
   TST_READ_TRIES of them ends the read as if "!e" had been typed, so that
   a run without a person cannot hang on a prompt. 1 to give up. */
static int giveUp(int unattended, int* tries, const char* key,
                  const std::string& answer)
{
    if (!unattended || ++*tries < TST_READ_TRIES) return 0;
    if (tstGetKey('B'))
        tstPrintf("?-w-TST-Read: the batch answer \"%s\" gives %s no value;"
                  " giving up as with \"!e\"\n",
                  answer.c_str(), key);
    else
        tstPrintf("?-w-TST-Read: end of input and %s has no value;"
                  " giving up as with \"!e\"\n",
                  key);
    tstNavStatus = TST_NAV_NEXT;
    readGaveUp = 1;
    return 1;
}

/* Prompts once and reads the answer (*answer as given, *unattended as
   readAnswer sets it). 1: *line is to be parsed, the default put in front
   of an empty or ';' answer. 0: the read ends, on an empty answer without a
   default or a navigating "!" command. -1: prompt again, after an empty
   answer to an empty default, a "!" that goes nowhere or a "?" help
   request. With states set, the read state records an empty or defaulted
   answer. */
static int promptAnswer(const char* prefix, const char* key, const char* word,
                        const char* def, const char* help, int states,
                        std::string* answer, std::string* line, int* unattended)
{
    /* a person reading the prompt has seen the page */
    if (!tstGetKey('B')) tstSetLineCount(1);
    printPrompt(prefix, key, word, def);
    tstNavStatus = 0;
    readCurrent = NULL;
    *answer = readAnswer(unattended);
    *line = *answer;

    if (line->empty() || (*line)[0] == ';') {
        if (!def) {
            if (states) tstReadState = TST_READ_EMPTY;
            if (line->empty()) return 0;
        } else if (!*def) {
            if (line->empty()) return -1;
        } else {
            if (states) tstReadState = TST_READ_DEFAULT;
            *line = def + *line;
        }
    }
    if ((*line)[0] == '!') {
        readUnattended = *unattended;
        tstNavStatus = takeNavigation((*line)[1]);
        readUnattended = 0;
        return tstNavStatus ? 0 : -1;
    }
    if ((*line)[0] == '?') {
        tstShowTestSource(tstCurrentTest, (*line)[1], key, def, help);
        return -1;
    }
    return 1;
}

static int stateAssigned(void)
{
    return tstReadState >= TST_READ_ANSWER && tstReadState <= TST_READ_OPTION;
}

int tstReadValue(void* value, const char* name, int type, const char* choices,
                 int size, const char* def, const char* help)
{
    std::string key = readKey(name, type);
    tstReadState = TST_READ_NONE;
    const char* word;
    if (type == TST_TYPE_SELECT || type == TST_TYPE_BITS)
        word = choices && choices[0] ? choices + 1 : "";
    else
        word = type >= 0 && type <= TST_TYPE_TEXT ? typeWords[type] : "";
    const char* prefix = type == TST_TYPE_SELECT ? "Select "
                         : type == TST_TYPE_BITS ? "Set bits of "
                                                 : "Enter ";
    readDefault = def;
    readRepeats = 0;

    TstDefine* d = findDefine(key.c_str());
    if (d) {
        int lasting = d->lasting;
        std::string cmd = key + (d->value[0] == '<' ? "" : "=") + d->value;
        if (!lasting) removeDefine(d);
        if (!assignCommand(value, key.c_str(), cmd.c_str(), type, choices,
                           size, help, lasting))
            return 0;
        if (tstReadState == TST_READ_ANSWER || tstReadState == TST_READ_FILE) {
            tstReadState = lasting ? TST_READ_OPTION : TST_READ_DEFINED;
            readRepeats = lasting;
            return 1;
        }
    }

    if (readFromFile) {
        char fileKey[TST_TEXT_SIZE];
        StringCopy(fileKey, key.c_str(), sizeof fileKey);
        std::string place = tstIniLastPlace();
        const char* v = tstReadIniKey(place.c_str(), fileKey, sizeof fileKey);
        if (v) {
            std::string found = v;
            tstPrintf("From file: %s=%s\n", fileKey, found.c_str());
            if (convertValue(found.c_str(), type, choices, size, NULL)) {
                ReadTarget t = ownTarget(value, key.c_str(), type, choices,
                                         size, help);
                if (!assignValue(&t, found.c_str(), TST_READ_FILE)) return 0;
                readRepeats = 1;
                return 1;
            }
        }
        tstReadState = TST_READ_NOFILE;
    }

    int tries = 0;
    for (;;) {
        std::string answer, line;
        int unattended;
        int step = promptAnswer(prefix, key.c_str(), word, def, help, 1, &answer,
                                &line, &unattended);
        if (step == 0) return 0;
        if (step > 0) {
            readUnattended = unattended;
            int parsed = ParseInput(value, key.c_str(), line.c_str(), type,
                                    choices, size, help, 0);
            readUnattended = 0;
            if (!parsed) return 0;
            if (stateAssigned()) {
                tstNavStatus = 0;
                readRepeats = unattended || tstReadState == TST_READ_FILE;
                return 1;
            }
        }
        if (giveUp(unattended, &tries, key.c_str(), answer)) return 0;
    }
}

int tstReadRetry(int* tries, const char* name)
{
    if (!readRepeats) return 1;
    if (++*tries < TST_READ_TRIES) return 1;
    tstPrintf("?-w-TST-Read: %s keeps getting a value it cannot use;"
              " giving up as with \"!e\"\n",
              readKey(name, TST_TYPE_INT));
    tstNavStatus = TST_NAV_NEXT;
    readGaveUp = 1;
    return 0;
}

int tstReadInt(int* value, const char* name, const char* def,
               const char* help)
{
    return tstReadValue(value, name, TST_TYPE_INT, NULL, 0, def, help);
}

int tstReadLong(int32_t* value, const char* name, const char* def,
                const char* help)
{
    return tstReadValue(value, name, TST_TYPE_LONG, NULL, 0, def, help);
}

int tstReadShort(short* value, const char* name, const char* def,
                 const char* help)
{
    return tstReadValue(value, name, TST_TYPE_SHORT, NULL, 0, def, help);
}

int tstReadFloat(float* value, const char* name, const char* def,
                 const char* help)
{
    return tstReadValue(value, name, TST_TYPE_FLOAT, NULL, 0, def, help);
}

int tstReadDouble(double* value, const char* name, const char* def,
                  const char* help)
{
    return tstReadValue(value, name, TST_TYPE_DOUBLE, NULL, 0, def, help);
}

int tstReadText(char* buffer, int size, const char* name, const char* def,
                const char* help)
{
    if (!buffer || size < 1) return 0;
    return tstReadValue(buffer, name, TST_TYPE_TEXT, NULL, size, def, help);
}

int tstReadSelect(int* index, const char* name, const char* choices,
                  const char* def, const char* help)
{
    return tstReadValue(index, name, TST_TYPE_SELECT, choices, 0, def, help);
}

int tstReadBits(int* mask, const char* name, const char* choices,
                const char* def, const char* help)
{
    return tstReadValue(mask, name, TST_TYPE_BITS, choices, 0, def, help);
}

template <class T>
static int readArray(T* values, const char* name, int count, int type,
                     const char* def, const char* help)
{
    if (!values || count <= 0) return 0;
    std::string base = readKey(name, type);
    for (int i = 0; i < count; i++) {
        std::string element = "&" + base + "[" + std::to_string(i) + "]";
        if (!tstReadValue(&values[i], element.c_str(), type, NULL, 0, def,
                          help))
            return 0;
    }
    return 1;
}

int tstReadIntArray(int* values, const char* name, int count, const char* def,
                    const char* help)
{
    return readArray(values, name, count, TST_TYPE_INT, def, help);
}

int tstReadLongArray(int32_t* values, const char* name, int count,
                     const char* def, const char* help)
{
    return readArray(values, name, count, TST_TYPE_LONG, def, help);
}

int tstReadShortArray(short* values, const char* name, int count,
                      const char* def, const char* help)
{
    return readArray(values, name, count, TST_TYPE_SHORT, def, help);
}

int tstReadFloatArray(float* values, const char* name, int count,
                      const char* def, const char* help)
{
    return readArray(values, name, count, TST_TYPE_FLOAT, def, help);
}

int tstReadDoubleArray(double* values, const char* name, int count,
                       const char* def, const char* help)
{
    return readArray(values, name, count, TST_TYPE_DOUBLE, def, help);
}

int tstPause(const char* def, const char* help)
{
    const char* text = help ? help : "";
    readDefault = def;
    int tries = 0;
    for (;;) {
        std::string answer, line;
        int unattended;
        int step = promptAnswer("", "Pause", text, def, help, 0, &answer, &line,
                                &unattended);
        if (step == 0) return 0;
        if (step > 0) {
            readUnattended = unattended;
            int parsed = ParseInput(NULL, "", line.c_str(), TST_TYPE_INT, NULL,
                                    0, help, 0);
            readUnattended = 0;
            if (!parsed) return 0;
            tstNavStatus = 0;
            return 1;
        }
        if (giveUp(unattended, &tries, "Pause", answer)) return 0;
    }
}

int tstApplyDefines(void)
{
    const char* d = tstGetKey('D');
    if (!d || !*d) return 1;
    char line[TST_TEXT_SIZE];
    StringCopy(line, d, sizeof line);
    readDefault = NULL;
    readUnattended = 1;
    int parsed = ParseInput(NULL, "", line, TST_TYPE_INT, NULL, 0, NULL, 1);
    readUnattended = 0;
    return parsed;
}

void tstEndDefines(void)
{
    while (readParams) {
        TstParam* p = readParams;
        readParams = p->next;
        freeParam(p);
    }
    while (readDefines) removeDefine(readDefines);
    readCurrent = NULL;
    readFromFile = 0;
}
