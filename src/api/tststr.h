/*
 * tststr.h - text and range utilities.
 */
#ifndef TSTSTR_H
#define TSTSTR_H

/* Heap copy (free with tstFree); NULL gives a copy of "". NULL on failure. */
char* StringDup(const char* text);
/* Frees old (may be NULL) and returns StringDup(text). */
char* reStringDup(char* old, const char* text);
/* heap (NULL counts as "") grown by text; NULL on failure. */
char* StringCat(char* heap, const char* text);
/* At most size - 1 characters, always terminated; returns the count. */
int StringCopy(char* dst, const char* src, int size);
/* Removes leading and trailing ' ' in place; returns the new length. */
int StringTrim(char* text);
/* Fills count char* outputs in turn, the separators taken one per output
   (the last one stays); the last output gets the whole rest. An output may
   be text itself. Returns the number of separators met. */
int StringSplit(const char* text, const char* separators, int count, ...);
/* Splits at the first open character and its matching close: before,
   inside (brackets removed) and after. Returns the depth left (0 balanced),
   -1 when any text argument is NULL. */
int StringBracket(const char* src, int open, int close, char* before,
                  char* inside, char* after);

/* Range stepper: kind 0 adds step, 1 multiplies, 2 divides; other kinds
   repeat the value. */
typedef struct {
    int from;
    int to;
    int step;
    int kind;
    int current;
    int started;
} TstRange;

int tstRangeInit(int from, int to, int step, int kind, TstRange* range);
int tstRangeNext(TstRange* range, int* value);

#endif
