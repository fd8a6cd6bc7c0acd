/*
 * cm_numbers.h - zoom and decimation fractions and lists of numbers read
 * from short texts.
 */
#ifndef CM_NUMBERS_H
#define CM_NUMBERS_H

/* Words separated by blanks, commas, semicolons, colons, equals signs or
   slashes: "x" with two numbers sets *xu and *xl, "y" with two *yu and *yl,
   "xu", "xl", "yu", "yl" with one that one. 1; or 0 after a report (-115)
   at a word that is none of these or a number that is 0 or missing, what
   was set before staying set. Fractions the text does not name keep the
   caller's values. */
int tvekCreateFractions(const char* definition, int* xu, int* xl, int* yu, int* yl);

/* Integers separated by blanks or any of ",;:=/x" ("3x3,5x5" is 3, 3, 5,
   5) into values, at most max of them; the count. Entries beyond the count
   keep their values. */
int tvekReadNumbers(const char* text, int* values, int max);
/* At most capacity - 1 numbers, every one above 0, then a closing 0; the
   largest number, or 0 after a report (-115) of a number that is not above
   0 or a capacity below 1. */
int tvekSetNumbersMax(const char* text, int* values, int capacity);
/* Reals separated by blanks or any of ",;:=/"; the count, or 0 when the
   text holds more than max. Entries beyond the count keep their values. */
int tvekReadFloats(const char* text, float* values, int max);
int tvekReadDoubles(const char* text, double* values, int max);

/* The start of the run of digits and blanks that ends the text. */
const char* tvekTrailingDigits(const char* text);
/* 1 when value is one of the entries of list before its 0 entry. */
int tvekIsInList(int value, const int* list);

/* Int arithmetic on values a person typed, which may lie at the int's
   limits: none of these overflows. */

/* The step of a range loop that runs from its min up to max by step:
   1 with *value advanced by step, 0 when the next value would pass max
   or the step is below 1. The loop thus ends at its max even when max is
   near INT_MAX, where adding the step would wrap. */
int tvekRangeNext(int* value, int max, int step);
/* -value; INT_MAX for INT_MIN, whose negation an int cannot hold. */
int tvekNegate(int value);
/* The int nearest to value (INT_MIN or INT_MAX beyond them). */
int tvekClampInt(long long value);
/* a * m + b * n, counted exactly: 1 with the sum in *sum when it is an
   int, else 0 with *sum untouched. A size made of typed sides (a picture
   2 w + 3 l wide, a side s + 2 t) is made only through this. */
int tvekSumOfProducts(int a, int m, int b, int n, int* sum);

#endif
