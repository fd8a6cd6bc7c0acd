/*
 * tstopt.cpp - command line and options: default file names
 * from the program's path, the option lexer, the key table, applying the
 * options and the help texts.
 */
#include "tstcore.h"
#include "tstpriv.h"
#include "tstcsv.h"
#include "tstini.h"
#include "tststr.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include <string>

// Turns the command line into a table of one-character keys, and that table into run settings and
// open files. tstParseCommandLine derives default file names from the program's path, joins the
// arguments into one line and passes it to the lexer, which fills keyTable. tstApplyKeys must come
// afterwards, since it reads the table and builds the final names from those defaults. A line that
// is too long sets lineTooLong, which stops tstApplyKeys before it changes or opens anything. The
// table stays readable through tstGetKey, and the help texts are printed from a table of their
// own.
#define KEY_FIRST '?'
#define KEY_LAST  'z'
#define KEY_COUNT (KEY_LAST - KEY_FIRST + 1)

// These two hold a mode bit, TW_RERUN or TW_DEBUG, or 0, not a plain 1, because tstWrite combines
// them with its flags by bitwise AND.
int tstRerunFlag = 0;
int tstDebugFlag = 0;
unsigned tstRerunCount = 0;
unsigned tstLoopCount = 1;

// The names are heap texts replaced through setName, which frees the earlier one.
char* tstListFileName = NULL;
char* tstSumFileName = NULL;
char* tstCsvFileName = NULL;
char* tstSummaryCsvFileName = NULL;
FILE* tstCsvFile = NULL;
FILE* tstSummaryCsvFile = NULL;

/* The start time of the performance file's header, for its footer; 0 when
   no header was written. */
time_t tstCsvStartTime = 0;

/* A key present without value holds this marker. */
static char emptyMarker[1] = "";
// One slot for each character from '?' (63) to 'z' (122), 60 in all. A slot is NULL for an absent
// key, emptyMarker for a key without value, or else a heap text owned by the table. The slots
// between 'Z' and 'a' stay unused because isKey rejects those characters.
static char* keyTable[KEY_COUNT];
// Keys that read a value after them. The others, such as a, A and b, are complete at once and can
// be run together, as in -ab.
static const char valueKeys[] = "?BcCdDfFghHilLmoqrRsStTxZ";

static bool isKey(int c)
{
    // Guards the index into keyTable, so test a character here before using it to reach a slot.
    return c == '?' || c == '@' || (c >= 'A' && c <= 'Z') ||
           (c >= 'a' && c <= 'z');
}

static bool takesValue(int c)
{
    // strchr also finds the terminating zero of its string, so '\0' has to be excluded first.
    return c != '\0' && strchr(valueKeys, c) != NULL;
}

// NULL means the key was not given, an empty text that it was given without a value. The text
// belongs to the table and lasts until the key is changed or freed.
const char* tstGetKey(int key)
{
    if (key == '-') key = 'Z';
    if (!isKey(key)) return NULL;
    return keyTable[key - KEY_FIRST];
}

// Replaces the value where storeKey would append to it. NULL removes the key and an empty text
// leaves it present without value. The old value is freed before the new one is copied, so text
// must not point into it.
void tstSetKey(int key, const char* text)
{
    if (key == '-') key = 'Z';
    if (!isKey(key)) return;
    char** slot = &keyTable[key - KEY_FIRST];
    if (*slot && *slot != emptyMarker) free(*slot);
    if (!text) *slot = NULL;
    else if (!*text) *slot = emptyMarker;
    else *slot = strdup(text);
}

void tstFreeKeys(void)
{
    for (int i = 0; i < KEY_COUNT; i++) {
        // emptyMarker is a static array and must not reach free.
        if (keyTable[i] && keyTable[i] != emptyMarker) free(keyTable[i]);
        keyTable[i] = NULL;
    }
}

/* Stores a key as the lexer found it: a value is added to an earlier one
   after a ';', an empty value marks a key that was absent. */
static void storeKey(int key, const char* value)
{
    char** slot = &keyTable[key - KEY_FIRST];
    if (*value) {
        if (*slot && *slot != emptyMarker) {
            // The two extra bytes are for the ';' and the terminating zero: -D a=1 -D b=2 ends up
            // as "a=1;b=2". If malloc fails, the earlier value stays as it was.
            size_t length = strlen(*slot) + 1 + strlen(value) + 1;
            char* joined = (char*)malloc(length);
            if (!joined) return;
            snprintf(joined, length, "%s;%s", *slot, value);
            free(*slot);
            *slot = joined;
        } else {
            *slot = strdup(value);
        }
    } else if (!*slot) {
        *slot = emptyMarker;
    }
}

void tstParseKeys(const char* line)
{
    // Without marks, a '-' after any blank outside quotes starts a new key.
    tstParseKeysJoined(line, NULL);
}

// A state machine: 0 waits for a '-', 1 expects a key character, 2 is between the words of a
// value, 3 is inside quotes and 4 inside an unquoted word. joins, if given, is nonzero at the
// positions of blanks placed between arguments. A blank within an argument is not marked, so the
// single argument "a -b" after -D stays one value.
void tstParseKeysJoined(const char* line, const unsigned char* joins)
{
    char value[TST_TEXT_SIZE];
    int length = 0;
    int key = 0;
    int quote = 0;
    int state = 0;
    /* A blank between words of a value, added only when the value goes on,
       so that a value stored before a '-' or the end has none at its end. */
    bool pendingBlank = false;
    if (!line || !*line) return;
    // The first character is skipped unread, so a line must start with a blank or some other
    // filler.
    const char* p = line + 1;  /* the blank put before argv[1] */
    /* A blank at p followed by '-' ends the value being read. */
    auto endsValue = [&]() { return p[1] == '-' && (!joins || joins[p - line]); };

    auto add = [&](char c) {
        // One place is kept for the terminating zero. Characters beyond the limit are dropped, and
        // the value read so far is still stored.
        if (pendingBlank && length < TST_TEXT_SIZE - 1) value[length++] = ' ';
        pendingBlank = false;
        if (length < TST_TEXT_SIZE - 1) value[length++] = c;
    };
    auto store = [&]() {
        pendingBlank = false;
        value[length] = '\0';
        storeKey(key, value);
    };

    for (;;) {
        char c = *p;
        switch (state) {
        case 0:
            if (c == '\0') return;
            if (c == ' ') { p++; break; }
            if (c == '-') { p++; state = 1; break; }
            // Reached by a word that belongs to no key: in "-a list" the key a takes no value, so
            // "list" stops the lexer. Keys stored before it remain.
            tstPrintf("?-%s-Invalid command\n", "TestSystem");
            return;
        case 1:
            if (c == '\0') return;
            if (c == ' ') { p++; state = 0; break; }
            {
                // The second '-' of "--text" becomes key Z, with "text" as its value.
                int k = c == '-' ? 'Z' : (unsigned char)c;
                if (!isKey(k)) {
                    tstPrintf("?-%s-Invalid key -%c\n", "TestSystem", c);
                    return;
                }
                p++;
                key = k;
                length = 0;
                if (takesValue(k)) {
                    state = 2;
                } else {
                    // The state stays 1, so the next character is read as another key: -abl x sets
                    // a and b, then gives l the value x.
                    store();
                }
            }
            break;
        case 2:
            // The end of the line also stores an empty value, which is how a final -h becomes
            // present.
            if (c == '\0') { store(); return; }
            if (c == ' ') {
                // endsValue looks at p and the character after it, so it must run before p moves.
                // Once the value ends, the second step passes the '-' and the lexer expects a key.
                bool ends = endsValue();
                p++;
                if (ends) { store(); p++; state = 1; }
                break;
            }
            if (c == '"' || c == '\'') {
                quote = c; p++; state = 3; break;
            }
            // p is not moved, so state 4 reads this same character as the first of the word.
            state = 4;
            break;
        case 3:
            // Inside quotes, blanks, a '-' and the other kind of quote are ordinary text. The
            // value goes on after the closing quote.
            if (c == quote) { p++; state = 2; break; }
            // A missing closing quote lets the value run to the end of the line.
            if (c == '\0') { store(); return; }
            add(c);
            p++;
            break;
        case 4:
            if (c == '\0') { store(); return; }
            if (c == ' ') {
                bool ends = endsValue();
                p++;
                if (ends) { store(); p++; state = 1; }
                else { pendingBlank = true; state = 2; }
                break;
            }
            if (c == '"' || c == '\'') { quote = c; p++; state = 3; break; }
            add(c);
            p++;
            break;
        }
    }
}

/* base + suffix in a new heap text. */
static char* joinName(const char* base, const char* suffix)
{
    size_t length = strlen(base) + strlen(suffix) + 1;
    char* name = (char*)malloc(length);
    if (name) snprintf(name, length, "%s%s", base, suffix);
    return name;
}

static void setName(char** name, char* value)
{
    // Takes ownership of value, which must be a heap text or NULL.
    free(*name);
    *name = value;
}

/* The command line did not fit and the run is refused. */
static int lineTooLong = 0;

// For the path /opt/t/run.x the base is /opt/t/run and the directory /opt/t/, giving
// /opt/t/run.lst and /opt/t/summary.csv. The default names are set before the options are read, so
// they exist even if the line is refused.
void tstParseCommandLine(int argc, char** argv)
{
    /* The base: the program's path less the extension of its base name
       (a '.' in a directory name is no extension); the directory: the path
       up to and including its last '/'. */
    char base[512];
    StringCopy(base, argc > 0 && argv[0] ? argv[0] : "", sizeof base);
    char directory[512];
    StringCopy(directory, base, sizeof directory);
    char* slash = strrchr(directory, '/');
    if (slash) slash[1] = '\0';
    else directory[0] = '\0';
    char* name = strrchr(base, '/');
    name = name ? name + 1 : base;
    char* dot = strrchr(name, '.');
    // A leading dot is part of the name, so ".run" is kept whole.
    if (dot && dot != name) *dot = '\0';

    setName(&tstListFileName, joinName(base, ".lst"));
    setName(&tstSumFileName, joinName(base, ".sum"));
    setName(&tstIniFileName, joinName(base, ".ini"));
    setName(&tstCsvFileName, joinName(base, ".csv"));
    setName(&tstSummaryCsvFileName, joinName(directory, "summary.csv"));

    /* The options are taken as one line of at most TST_TEXT_SIZE - 1
       characters. A longer line would lose what follows the cut, so the run
       is refused instead. */
    char line[TST_TEXT_SIZE];
    unsigned char joins[TST_TEXT_SIZE] = {0};
    int length = 0;
    line[0] = '\0';
    lineTooLong = 0;
    for (int i = 1; i < argc; i++) {
        int room = TST_TEXT_SIZE - 1 - length;
        // Marks where the blank before this argument will go. The arguments -L and 3 make " -L 3"
        // with marks at 0 and 3.
        joins[length] = 1;
        int n = snprintf(line + length, room + 1, " %s", argv[i] ? argv[i] : "");
        // snprintf returns the length the text needed, not what it wrote, so a value above room
        // reveals the cut.
        if (n > room) {
            const char* arg = argv[i] ? argv[i] : "";
            char start[24];
            StringCopy(start, arg, sizeof start);
            tstPrintf("?-f-TST-Command line: longer than %d characters; it would"
                      " be cut in argument %d (\"%s%s\"), so the run is refused\n",
                      TST_TEXT_SIZE - 1, i, start,
                      strlen(arg) >= sizeof start ? "..." : "");
            lineTooLong = 1;
            return;
        }
        length += n;
    }
    tstParseKeysJoined(line, joins);

    // Shows the keys as stored, in character order, with repeated values already joined.
    for (int c = KEY_FIRST; c <= KEY_LAST; c++) {
        const char* value = tstGetKey(c);
        if (value) tstPrintf("<%c>:[%s]\n", c, value);
    }
}

/* The name a file option asks for: the default for an empty value; the
   default with its extension replaced for a value "*.ext"; else the
   value. */
static char* fileNameOf(const char* value, const char* defaultName)
{
    if (!*value) return strdup(defaultName);
    if (value[0] == '*') {
        std::string name = defaultName;
        size_t slash = name.rfind('/');
        // The search starts after the last '/' and takes the first dot there, so the default
        // /opt/t/run.v2.lst with "*.txt" becomes /opt/t/run.txt. A lone "*" gives the name without
        // any extension.
        size_t dot = name.find('.', slash == std::string::npos ? 0 : slash + 1);
        if (dot != std::string::npos) name.erase(dot);
        name += value + 1;
        return strdup(name.c_str());
    }
    return strdup(value);
}

static FILE* openFileOption(int key, char** name, const char* mode, const char* role)
{
    const char* value = tstGetKey(key);
    if (!value) return NULL;
    // The new name is built from the old one before setName frees it. It is kept even if opening
    // fails.
    setName(name, fileNameOf(value, *name));
    // Clears any older error, so the report shows what fopen left.
    errno = 0;
    FILE* file = fopen(*name, mode);
    if (!file) tstReportOpenFailure(role, *name, errno);
    return file;
}

static unsigned readUnsigned(const char* text, unsigned otherwise)
{
    unsigned n;
    // Reads a leading number and ignores what follows: "12abc" gives 12. An absent, empty or
    // non-numeric text gives the fallback.
    if (text && sscanf(text, "%u", &n) == 1) return n;
    return otherwise;
}

int tstRunRefused(void) { return lineTooLong; }

// Returns 1 when the run should go on, and 0 when it was refused or when help or the test table
// was all that was asked for.
int tstApplyKeys(void)
{
    if (lineTooLong) return 0;
    const char* more = tstGetKey('m');
    // Without -m a page has 24 lines. A bare -m gives 0, which turns the pager off, and -m 40
    // gives 40.
    tstSetPageLength(more ? (int)readUnsigned(more, 0) : 24);

    tstLoopCount = readUnsigned(tstGetKey('L'), 1);
    tstRerunFlag = 0;
    tstRerunCount = 0;
    if (tstGetKey('r')) {
        tstRerunFlag = TW_RERUN;
        tstRerunCount = readUnsigned(tstGetKey('r'), 0);
    }
    tstDebugFlag = tstGetKey('d') ? TW_DEBUG : 0;

    // -a applies to the listing, summary and performance files. The test table is rewritten each
    // time.
    const char* mode = tstGetKey('a') ? "a+" : "w";
    tstListFile = openFileOption('l', &tstListFileName, mode, "listing");
    tstSumFile = openFileOption('s', &tstSumFileName, mode, "summary file");
    tstCsvFile = openFileOption('C', &tstCsvFileName, mode, "performance file");
    tstSummaryCsvFile = openFileOption('A', &tstSummaryCsvFileName, "w", "test table");

    tstCsvStartTime = 0;
    // An appended performance file gets no second header, so its start time stays 0.
    if (tstCsvFile && !tstGetKey('a'))
        tstCsvStartTime = tstCsvHeader(tstCsvFile, TST_CSV_ALL);
    if (tstSummaryCsvFile) tstCsvHeader(tstSummaryCsvFile, TST_CSV_LIBRARY);

    const char* ini = tstGetKey('i');
    if (ini && *ini) setName(&tstIniFileName, strdup(ini));

    // Tested after the files are opened, so the help also goes into a listing asked for with -l.
    // Help takes precedence over -A.
    if (tstGetKey('?') || tstGetKey('h')) return tstHelp(0);
    if (tstGetKey('H')) return tstHelp(1);
    if (tstGetKey('A')) {
        // If the table could not be opened, the run still ends here with 0.
        if (tstSummaryCsvFile) {
            tstWriteSummaryCsv(tstSummaryCsvFile);
            tstPrintf("Summary file %s has been created\n",
                      tstSummaryCsvFileName);
        }
        return 0;
    }
    return 1;
}

/* One option of the help: its lines (the first ones shown in the short
   help), and its examples for the full help. */
struct HelpEntry {
    // Unused places in both arrays are NULL, and tstHelp skips them. A longer entry needs larger
    // arrays.
    const char* lines[3];
    bool blankBeforeExamples;
    const char* examples[7];
};

static const HelpEntry helpEntries[] = {
    {{"-a            - append existing listing and summary files"}, false, {}},
    {{"-A            - only generates a file summary.csv,",
      "                containing the information on presence of the tests"},
     false, {}},
    {{"-b            - don't put Footer to .csv file (file will be appended)"},
     false, {}},
    {{"-B string     - batch mode, substitute all reads from CON by 'string'"},
     false,
     {"   -B                  - accept default (simulate <CR>)",
      "   -B\";>\"              - accept default and write to default sections",
      "   -B\";>[.qvux];>[.qz]\"- accept default, write to extended sections",
      "   -B\";>[zem]\"         - accept default, write to absolute section",
      "   -B     -D\"*<\"       - data from file, if no data, simulate <CR>",
      "   -B\"!e\" -D\"*<\"       - data from file, if no data, then exit"}},
    {{"-c name       - class, apply command to tests of class 'name'"}, true,
     {"   test -c ?         - list all classes of tests",
      "   test -c Algorithm - run all tests with class 'Algorithm'"}},
    {{"-C name       - name of .csv file for performance numbers"}, false, {}},
    {{"-d            - DEBUG mode, activate tstWrite(TW_DEBUG,...)"}, false, {}},
    {{"-D string     - define symbols through 'string'"}, false,
     {"   -D \"a=1;b=4.3;c=abcd.ext\"",
      "   -D \"?h;?l;!e\"     - print test help, listing and exit",
      "   -D \"*<\"           - ?Read from section [funcname.testclass.testbody]",
      "   -D \"*<[]\"         - ?Read from section [funcname.testclass.testbody]",
      "   -D \"*<[.qz]\"      - ?Read from ext section [funcname.testclass.testbody.qz]",
      "   -D \"*<a.ini[zem]\" - ?Read from a.ini, absolute section [zem]"}},
    {{"-f name       - apply command to function with name 'name'"}, true,
     {"   test -f ?       - show functions list",
      "   test -f zemsAdd - run all tests for function 'zemsAdd'"}},
    {{"-h            - short help"}, false, {}},
    {{"-H            - full help"}, false, {}},
    {{"-i name       - set current ini file name"}, false, {}},
    {{"-l name       - listing(TW_LST), output to file 'name', default *.lst"},
     false, {}},
    {{"-L n          - loop, repeat each test 'n' times"}, false, {}},
    {{"-m n          - more mode, n lines per page, if no 'n', more off,"}, false,
     {"                more prompt '--More--' can accept '!q'"}},
    {{"-R result     - print to .sum (-s) only tests with result=OK/FAIL"}, false,
     {}},
    {{"-r n          - RERUN Mode"}, true,
     {"   test -r    - force RERUN mode, activate tstWrite(TW_RERUN,...)",
      "   test -r 2  - if test FAIL repeat test 2 times in RERUN Mode"}},
    {{"-s name       - summary (TW_SUM), only test results, default *.sum"},
     false, {}},
    {{"-S name       - source, apply command to tests in file 'name'"}, true,
     {"   test -S ?  - show all source files in test system",
      "   test -S abcd  - run all tests in source file 'abcd'"}},
    {{"-t name       - testname, apply command to functions with testname 'name'"},
     true,
     {"   test -t ?       - show testnames list",
      "   test -t Test1   - run all tests with name 'Test1'"}},
    {{"-T name       - testbody, apply command to testbody 'name'"}, true,
     {"   test -T ?       - show testbodies list",
      "   test -T tstbody - run all tests with bodyname 'tstbody'"}},
    {{"-x name       - excluded class, run tests without class 'name'"}, true,
     {"   test -x Timing - run all tests except of class 'Timing'"}},
};

int tstHelp(int full)
{
    // Restarts the page count so that the first help page is a full one.
    tstSetLineCount(1);
    for (const HelpEntry& entry : helpEntries) {
        for (const char* line : entry.lines)
            if (line) tstPrintLine(line);
        // The short help ends an entry after its lines. The closing line about "--" appears in
        // both forms.
        if (!full) continue;
        if (entry.blankBeforeExamples) tstPrintLine("");
        for (const char* example : entry.examples)
            if (example) tstPrintLine(example);
        tstPrintLine("");
    }
    tstPrintLine("-- string     - any user defined string, key -- is equiv to -Z");
    tstPrintLine("");
    return 0;
}
