/*
 * cm_numbers.cpp - fractions and number lists from short texts.
 */
#include "cm_numbers.h"
#include "cm_misc.h"
#include "tstcore.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <ctype.h>
#include <string.h>

#include <string>

// Splits short texts into words and turns them into integers, reals or named fractions, beside a
// few helpers that keep int arithmetic inside its range. The readers move a cursor through the
// caller's text with nextWord, take a null text as an empty one and keep no state between calls.
// The fraction and checked-list readers report bad input through tvekError and return 0; the plain
// readers report nothing.
#define NUMBERS_SOURCE "cm_in"
#define FRACTION_SEPARATORS " ,;:=/"
// With x among the separators "3x5" splits into 3 and 5; the fraction set leaves it out because x
// begins keywords there.
#define NUMBER_SEPARATORS " ,;:=/x"
#define REAL_SEPARATORS " ,;:=/"

/* The next word at *cursor, or false at the end; the text is the caller's,
   so no temporary string is taken. */
static bool nextWord(const char** cursor, const char* separators, std::string* word)
{
    const char* p = *cursor + strspn(*cursor, separators);
    size_t n = strcspn(p, separators);
    word->assign(p, n);
    *cursor = p + n;
    // Leading separators are already skipped, so the word is empty only at the end of the text.
    return n > 0;
}

static int badFraction(const char* word)
{
    char message[320];
    // The precision keeps the message whole: 35 characters of prefix, at most 256 of the word, the
    // full stop and the terminator make 293.
    snprintf(message, sizeof message, "Bad lexem in Fractions definition: %.256s.", word);
    tvekError(TST_ERR_SYNTAX, "tvekCreateFractions", message, NUMBERS_SOURCE, 1976);
    return 0;
}

/* The number after keyword into *value; it must be there and not 0. */
static bool fractionNumber(const char** cursor, const std::string& keyword, int* value)
{
    std::string word;
    if (!nextWord(cursor, FRACTION_SEPARATORS, &word)) return badFraction(keyword.c_str());
    int v = atoi(word.c_str());
    // atoi also gives 0 for a word that spells no number, so "xu abc" ends here too, while a
    // negative number passes.
    if (v == 0) return badFraction(word.c_str());
    *value = v;
    return true;
}

int tvekCreateFractions(const char* definition, int* xu, int* xl, int* yu, int* yl)
{
    const char* cursor = definition ? definition : "";
    std::string word;
    while (nextWord(&cursor, FRACTION_SEPARATORS, &word)) {
        // Keywords match in either case: "X=1/2" puts 1 in *xu and 2 in *xl.
        for (char& c : word) c = (char)tolower((unsigned char)c);
        bool ok;
        if (word == "x")
            ok = fractionNumber(&cursor, word, xu) && fractionNumber(&cursor, word, xl);
        else if (word == "y")
            ok = fractionNumber(&cursor, word, yu) && fractionNumber(&cursor, word, yl);
        else if (word == "xu")
            ok = fractionNumber(&cursor, word, xu);
        else if (word == "xl")
            ok = fractionNumber(&cursor, word, xl);
        else if (word == "yu")
            ok = fractionNumber(&cursor, word, yu);
        else if (word == "yl")
            ok = fractionNumber(&cursor, word, yl);
        else
            ok = badFraction(word.c_str());
        if (!ok) return 0;
    }
    return 1;
}

int tvekReadNumbers(const char* text, int* values, int max)
{
    const char* cursor = text ? text : "";
    std::string word;
    int count = 0;
    // The count is tested first, so nothing is written for a max of 0 or less.
    while (count < max && nextWord(&cursor, NUMBER_SEPARATORS, &word))
        values[count++] = atoi(word.c_str());
    return count;
}

int tvekSetNumbersMax(const char* text, int* values, int capacity)
{
    // One entry is held back for the closing 0; -1 marks a capacity without room even for that,
    // and keeps values[count] below from being reached.
    int count = capacity > 0 ? tvekReadNumbers(text, values, capacity - 1) : -1;
    int largest = 0;
    bool ok = count >= 0;
    for (int i = 0; ok && i < count; ++i) {
        if (values[i] <= 0) ok = false;
        if (values[i] > largest) largest = values[i];
    }
    if (!ok) {
        char message[320];
        snprintf(message, sizeof message, "Bad number in Numbers definition: %.256s.",
                 text ? text : "");
        tvekError(TST_ERR_SYNTAX, "tvekSetNumbersMax", message, NUMBERS_SOURCE, 2011);
        return 0;
    }
    values[count] = 0;
    return largest;
}

template <class T>
static int readReals(const char* text, T* values, int max)
{
    const char* cursor = text ? text : "";
    std::string word;
    int count = 0;
    while (nextWord(&cursor, REAL_SEPARATORS, &word)) {
        // Tested only once a further word is found, so exactly max numbers still succeed.
        if (count >= max) return 0;
        values[count++] = (T)atof(word.c_str());
    }
    return count;
}

int tvekReadFloats(const char* text, float* values, int max)
{
    return readReals(text, values, max);
}

int tvekReadDoubles(const char* text, double* values, int max)
{
    return readReals(text, values, max);
}

const char* tvekTrailingDigits(const char* text)
{
    // Walks back from the terminator: "scan 12" gives " 12", and a text that ends in another
    // character gives its empty end.
    const char* p = text + strlen(text);
    while (p > text && strchr(" 0123456789", p[-1]) && p[-1] != '\0') --p;
    return p;
}

int tvekIsInList(int value, const int* list)
{
    for (; list && *list; ++list)
        if (*list == value) return 1;
    return 0;
}

int tvekRangeNext(int* value, int max, int step)
{
    if (step < 1) return 0;
    long long next = (long long)*value + step;
    // With *value 8, max 10 and step 3 the next value is 11, so the loop ends and *value stays 8.
    if (next > max) return 0;
    *value = (int)next;
    return 1;
}

int tvekNegate(int value)
{
    return value == INT_MIN ? INT_MAX : -value;
}

int tvekClampInt(long long value)
{
    return value < INT_MIN ? INT_MIN : value > INT_MAX ? INT_MAX : (int)value;
}

int tvekSumOfProducts(int a, int m, int b, int n, int* sum)
{
    /* Each product of two ints fits in 63 bits; their sum may not, so it
       is made in 128. */
    const __int128 exact = (__int128)((long long)a * m) + (long long)b * n;
    if (exact < INT_MIN || exact > INT_MAX) return 0;
    *sum = (int)exact;
    return 1;
}
