/*
 * alphatab.h - what the compositing demonstrations share with the
 * compositing tests: the composite types with their names and formulas,
 * and the sweep of alpha values.
 */
#ifndef ALPHATAB_H
#define ALPHATAB_H

/* One choice of a parameter: its value, its name and (composite types
   only) its formula. */
typedef struct {
    int value;
    const char* name;
    const char* text;
} AlphaChoiceRow;

#define ALPHA_COMPOSITE_TYPES 6

/* OVER, IN, OUT, ATOP, XOR, PLUS in the library's order. */
extern const AlphaChoiceRow alphaCompositeTable[ALPHA_COMPOSITE_TYPES];

/* The sweep from the depth's maximum down: started from max + 1 with steps
   4 it gives max, about half, 0, then -1 (the image's own alpha) and -2
   (the end). */
int alphaNextValue(int depth, int previous, int steps);

#endif
