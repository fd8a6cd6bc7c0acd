/*
 * tstsel.cpp - test selection: the options -f, -t, -c, -S, -T
 * and -x against the fields of a test record, patterns, and the "?"
 * listings.
 */
#include "tstcore.h"

#include <ctype.h>
#include <string.h>

// Size of the token buffers here, terminator included. tstGetToken gets no size, so its dst must
// hold this many characters.
#define WORD_SIZE 256

static bool isWordChar(int c)
{
    return isalnum((unsigned char)c) || c == '_' || c == '@';
}

static bool isDelimiter(int c, const char* delimiters)
{
    if (!delimiters) return !isWordChar(c);
    // strchr also finds the terminating '\0', so the loops test for the end of the text before
    // calling this.
    return strchr(delimiters, c) != NULL;
}

// Copies the next token and moves the cursor past it; runs of delimiters count as one, so ";a;;b"
// split at ";" gives "a", then "b", then 0. A token over 255 characters is cut in dst but skipped
// whole.
int tstGetToken(char* dst, const char** cursor, const char* delimiters)
{
    const char* p = *cursor;
    if (!p) {
        dst[0] = '\0';
        return 0;
    }
    while (*p && isDelimiter(*p, delimiters)) p++;
    if (!*p) {
        dst[0] = '\0';
        *cursor = NULL;
        return 0;
    }
    int length = 0;
    while (*p && !isDelimiter(*p, delimiters)) {
        if (length < WORD_SIZE - 1) dst[length++] = *p;
        p++;
    }
    dst[length] = '\0';
    *cursor = p;
    return 1;
}

int tstGetWord(char* dst, const char** cursor)
{
    return tstGetToken(dst, cursor, NULL);
}

// A star counts only at either end: "ab*" is a prefix, "*ab" a suffix, "*ab*" a substring.
// Elsewhere it is an ordinary character, and case counts.
static bool wordMatches(const char* pattern, const char* word)
{
    size_t length = strlen(pattern);
    size_t wordLength = strlen(word);
    bool starFirst = length > 0 && pattern[0] == '*';
    bool starLast = length > 0 && pattern[length - 1] == '*';
    if (starFirst && starLast) {
        // A lone "*" is both first and last star; without this return, length - 2 would wrap
        // around.
        if (length <= 2) return true;
        char inner[WORD_SIZE];
        size_t innerLength = length - 2;
        if (innerLength >= WORD_SIZE) innerLength = WORD_SIZE - 1;
        memcpy(inner, pattern + 1, innerLength);
        inner[innerLength] = '\0';
        return strstr(word, inner) != NULL;
    }
    if (starFirst) {
        const char* rest = pattern + 1;
        size_t restLength = length - 1;
        // The length test comes first so that the pointer cannot start before the word.
        return wordLength >= restLength &&
               strcmp(word + wordLength - restLength, rest) == 0;
    }
    if (starLast) return strncmp(word, pattern, length - 1) == 0;
    return strcmp(word, pattern) == 0;
}

// Returns 1 when one word of the field matches, so "b*" finds "bar" in "foo, bar".
int tstMatchPattern(const char* pattern, const char* field)
{
    if (!pattern || !field) return 0;
    char limited[WORD_SIZE];
    strncpy(limited, pattern, WORD_SIZE - 1);
    limited[WORD_SIZE - 1] = '\0';
    char word[WORD_SIZE];
    const char* cursor = field;
    while (tstGetWord(word, &cursor))
        if (wordMatches(limited, word)) return 1;
    return 0;
}

// Each pass splits at one separator alone, so a list should keep to one. For "A,B" the first pass
// tries the whole text, the second "A" and then "B".
int tstMatchList(const char* value, const char* field)
{
    if (!value || !field) return 0;
    char token[WORD_SIZE];
    const char* cursor = value;
    while (tstGetToken(token, &cursor, ";"))
        if (tstMatchPattern(token, field)) return 1;
    cursor = value;
    while (tstGetToken(token, &cursor, ","))
        if (tstMatchPattern(token, field)) return 1;
    return 0;
}

static const char* fieldText(const char* field)
{
    return field ? field : "";
}

// True means the option rules the test out; an absent option or a '?' value rules out nothing. The
// whole field is compared first, so a value containing separators can still match exactly.
static bool rejectByList(int key, const char* field)
{
    const char* value = tstGetKey(key);
    if (!value || value[0] == '?') return false;
    if (strcmp(value, fieldText(field)) == 0) return false;
    return tstMatchList(value, fieldText(field)) == 0;
}

static bool rejectByText(int key, const char* field)
{
    const char* value = tstGetKey(key);
    if (!value || value[0] == '?') return false;
    return strcmp(value, fieldText(field)) != 0;
}

/* -S names a source by its recorded path, or by the path's last
   component with or without its extension. */
static bool rejectBySource(const char* file)
{
    if (!rejectByText('S', file)) return false;
    const char* value = tstGetKey('S');
    const char* slash = strrchr(fieldText(file), '/');
    const char* name = slash ? slash + 1 : fieldText(file);
    if (strcmp(value, name) == 0) return false;
    const char* dot = strrchr(name, '.');
    // The lengths must agree: for "dir/abc.cpp" the stem has 3 characters, so "abc" matches and
    // "ab" does not.
    if (dot && strlen(value) == (size_t)(dot - name) &&
        strncmp(value, name, dot - name) == 0)
        return false;
    return true;
}

static bool listField(int key, const char* field)
{
    const char* value = tstGetKey(key);
    if (!value || value[0] != '?') return false;
    tstPrintf(" [%s]", fieldText(field));
    return true;
}

// The filters run before the listing, so a '?' option lists only tests that the other options let
// through.
int tstSelectTest(TstTest* test)
{
    if (rejectByList('f', test->funcName) ||
        rejectByText('t', test->testName) ||
        rejectByList('c', test->testClass) ||
        rejectBySource(test->testFile) ||
        rejectByList('T', test->bodyName))
        return 0;

    const char* exclude = tstGetKey('x');
    // The sense is reversed here: a class that the list does not reject is one that -x names.
    if (exclude && *exclude && !rejectByList('x', test->testClass)) return 0;

    bool listed = false;
    // |= evaluates every call, so several '?' options print their fields on one line.
    listed |= listField('S', test->testFile);
    listed |= listField('c', test->testClass);
    listed |= listField('f', test->funcName);
    listed |= listField('t', test->testName);
    listed |= listField('T', test->bodyName);
    if (listed) {
        tstPrintf("\n");
        return 0;
    }
    return 1;
}
