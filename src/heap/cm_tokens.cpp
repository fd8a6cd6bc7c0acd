/*
 * cm_tokens.cpp - the ring of temporary strings that the support library's
 * formatters hand out, and the tokenizers and number-list parsers of
 * definition and parameter texts.
 */
#include "cm_misc.h"
#include "tstmem.h"

#include <ctype.h>
#include <stdlib.h>
#include <string.h>

/* Source position the allocations report. */
#define MISC_SOURCE "../src/heap/cm_misc"

// Cuts definition and parameter texts into lower-cased words and turns number lists into arrays.
// Every word lives in a slot of one shared ring, so it stays valid only until TVEK_TEMP_STRINGS
// further strings have been requested; the arrays belong to the caller and go back through the
// matching free function. The list parsers scan a text twice: once to count its words and size the
// arrays, then again with a cursor to convert them.
static char* tempStrings[TVEK_TEMP_STRINGS];
static int tempNext = 0;

// The buffer has room for size characters plus the terminator; a negative size counts as 0.
char* tvekTempString(int size)
{
    if (size < 0) size = 0;
    // The slot about to be reused holds the oldest string, which dies here; a caller that needs it
    // longer must have copied it.
    tempStrings[tempNext] = (char*)tstFree(tempStrings[tempNext]);
    char* text = (char*)tstmAlloc(size + 1, MISC_SOURCE, 248);
    if (text) text[0] = '\0';
    tempStrings[tempNext] = text;
    tempNext = (tempNext + 1) % TVEK_TEMP_STRINGS;
    return text;
}

void tvekTempStringsFree(void)
{
    for (int i = 0; i < TVEK_TEMP_STRINGS; ++i)
        tempStrings[i] = (char*)tstFree(tempStrings[i]);
    tempNext = 0;
}

/* Emptying the ring without freeing would lose every string it held. */
void tvekTempStringsInit(void)
{
    tvekTempStringsFree();
}

static bool isDelimiter(char c, const char* delimiters)
{
    // strchr also finds the terminator of delimiters, so without the first test '\0' would count
    // as a delimiter and the skipping loops would run past the end of the text.
    return c != '\0' && strchr(delimiters, c) != NULL;
}

char* tvekNextToken(const char** cursor, const char* delimiters)
{
    if (!cursor || !*cursor) return NULL;
    if (!delimiters) delimiters = "";
    const char* p = *cursor;
    // The rest of the text bounds the word's length. A slot is used up even when only delimiters
    // remain and the result is NULL.
    char* token = tvekTempString((int)strlen(p) + 1);
    if (!token) return NULL;

    while (isDelimiter(*p, delimiters)) ++p;
    int n = 0;
    while (*p && !isDelimiter(*p, delimiters))
        token[n++] = (char)tolower((unsigned char)*p++);
    token[n] = '\0';
    while (isDelimiter(*p, delimiters)) ++p;
    *cursor = p;
    // Delimiters behind the word are already skipped, so after the last word the cursor rests on
    // the terminator and the next call gives NULL.
    return n > 0 ? token : NULL;
}

int tvekCountTokens(const char* text, const char* delimiters)
{
    if (!text) return 0;
    if (!delimiters) delimiters = "";
    int count = 0;
    // A word is counted at its last character: in "10, 20" the 0 before the comma and the 0 before
    // the terminator give 2. Runs of delimiters add nothing, which matches what tvekNextToken
    // returns.
    for (const char* p = text; *p; ++p)
        if (!isDelimiter(*p, delimiters) &&
            (p[1] == '\0' || isDelimiter(p[1], delimiters)))
            ++count;
    return count;
}

static int nextInt(const char** cursor)
{
    const char* token = tvekNextToken(cursor, TVEK_LIST_DELIMITERS);
    return token ? atoi(token) : 0;
}

int tvekParseIntList(const char* text, int** values)
{
    int count = tvekCountTokens(text, TVEK_LIST_DELIMITERS);
    *values = (int*)tstmAlloc(count * (int)sizeof(int), MISC_SOURCE, 1342);
    // A result of 0 means either no words or no memory; a NULL text counts 0 words, so the loop
    // never touches the cursor.
    if (!*values) return 0;
    const char* cursor = text;
    for (int i = 0; i < count; ++i) (*values)[i] = nextInt(&cursor);
    return count;
}

int tvekParseIntPairs(const char* text, int** first, int** second)
{
    // The division drops an unpaired last number: "1,2,3" gives the single pair 1 and 2.
    int count = tvekCountTokens(text, TVEK_LIST_DELIMITERS) / 2;
    *second = NULL;
    *first = (int*)tstmAlloc(count * (int)sizeof(int), MISC_SOURCE, 1363);
    if (!*first) return 0;
    *second = (int*)tstmAlloc(count * (int)sizeof(int), MISC_SOURCE, 1365);
    // The first array stays allocated on this return and is still the caller's to free.
    if (!*second) return 0;
    const char* cursor = text;
    for (int i = 0; i < count; ++i) {
        (*first)[i] = nextInt(&cursor);
        (*second)[i] = nextInt(&cursor);
    }
    return count;
}

int tvekParseIntTriads(const char* text, int** first, int** second,
                       int** third)
{
    // Numbers are stored interleaved, so "1,2,3,4,5,6" gives first 1,4, second 2,5 and third 3,6;
    // one or two left over are ignored.
    int count = tvekCountTokens(text, TVEK_LIST_DELIMITERS) / 3;
    *second = NULL;
    *third = NULL;
    *first = (int*)tstmAlloc(count * (int)sizeof(int), MISC_SOURCE, 1388);
    if (!*first) return 0;
    *second = (int*)tstmAlloc(count * (int)sizeof(int), MISC_SOURCE, 1390);
    if (!*second) return 0;
    *third = (int*)tstmAlloc(count * (int)sizeof(int), MISC_SOURCE, 1392);
    if (!*third) return 0;
    const char* cursor = text;
    for (int i = 0; i < count; ++i) {
        (*first)[i] = nextInt(&cursor);
        (*second)[i] = nextInt(&cursor);
        (*third)[i] = nextInt(&cursor);
    }
    return count;
}

int tvekParseDoubleList(const char* text, double** values)
{
    int count = tvekCountTokens(text, TVEK_LIST_DELIMITERS);
    *values = (double*)tstmAlloc(count * (int)sizeof(double), MISC_SOURCE, 1417);
    if (!*values) return 0;
    const char* cursor = text;
    for (int i = 0; i < count; ++i) {
        const char* token = tvekNextToken(&cursor, TVEK_LIST_DELIMITERS);
        (*values)[i] = token ? atof(token) : 0.0;
    }
    return count;
}

void tvekFreeIntList(int* values) { tstFree(values); }

void tvekFreeIntPairs(int* first, int* second)
{
    tstFree(first);
    tstFree(second);
}

void tvekFreeIntTriads(int* first, int* second, int* third)
{
    tstFree(first);
    tstFree(second);
    tstFree(third);
}

void tvekFreeDoubleList(double* values) { tstFree(values); }

char* tvekStrUpper(char* text)
{
    // The cast keeps characters above 127 from reaching toupper as negative values, for which it
    // is undefined.
    for (char* p = text; p && *p; ++p) *p = (char)toupper((unsigned char)*p);
    return text;
}

char* tvekStrLower(char* text)
{
    for (char* p = text; p && *p; ++p) *p = (char)tolower((unsigned char)*p);
    return text;
}

/* Stops at the terminator: a count beyond the text would change bytes that
   are not part of it, or beyond its buffer. */
char* tvekStrUpperN(char* text, int count)
{
    for (int i = 0; text && i < count && text[i]; ++i)
        text[i] = (char)toupper((unsigned char)text[i]);
    return text;
}

char* tvekStrLowerN(char* text, int count)
{
    for (int i = 0; text && i < count && text[i]; ++i)
        text[i] = (char)tolower((unsigned char)text[i]);
    return text;
}
