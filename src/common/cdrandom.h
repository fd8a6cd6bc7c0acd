/*
 * cdrandom.h - the morphology tests' random integer in a half-open range,
 * which the mirror tests draw their parameters with too.
 */
#ifndef CDRANDOM_H
#define CDRANDOM_H

/* b when a >= b; otherwise the suite generator's number modulo b, drawn
   again until it is at least a: a value in [a, b) for 0 <= a < b <= 32768. */
int cdRandomInRange(int a, int b);

#endif
