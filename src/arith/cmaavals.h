/*
 * cmaavals.h - the scalar values that the monadic arithmetic and logic
 * tests hand to the library, one set per data set.
 *
 * A sequence restarts whenever the test enters a depth (and, for the
 * subtractions, a direction). The first data sets of a depth take the
 * values at the edges of int and of the depth's range; the later ones walk
 * the depth's range in 255 steps, so that every depth meets small, large,
 * negative and saturating scalars whatever part of the test runs.
 */
#ifndef CMAAVALS_H
#define CMAAVALS_H

typedef struct {
    int depth;
    int rangeMin;
    int rangeMax;
    int run1;          /* first running value, compared as signed */
    int run2;          /* second running value, compared as unsigned */
    int step;
    float floatState;
    int start;         /* data-set number at which the depth began */
} MonaSequence;

/* Starts the sequence of depth for the function funcName (its range is
   narrowed for "Multiply" and replaced by the shift counts for "Shift");
   start is the data-set number before the depth's first data set. */
void monaRestartValues(MonaSequence* seq, const char* funcName, int depth, int start);

/* The values of the data set that follows data-set number dataSet: for
   32f only *floatValue is set, for the other depths only the two ints
   (value2 is used as unsigned by the logic and shift functions). */
void monaNextValues(MonaSequence* seq, int dataSet, int* value1, int* value2,
                    float* floatValue);

#endif
