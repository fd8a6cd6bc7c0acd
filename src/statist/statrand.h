/*
 * statrand.h - the random parameters of the statistics tests.
 */
#ifndef STATRAND_H
#define STATRAND_H

/* A number in [a, b) drawn with the suite's generator (rand() % b until it
   reaches a); b itself when a >= b. */
int statRandomInRange(int a, int b);

#endif
