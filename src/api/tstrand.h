/*
 * tstrand.h - the suite's random generator.
 *
 * Every suite file draws its random numbers here, never from the C
 * library: the tests' expected pictures and data sets were designed for a
 * generator of range 0..32767, and a fixed generator makes a run repeat
 * itself on every machine.
 */
#ifndef TSTRAND_H
#define TSTRAND_H

#define TST_RAND_MAX 32767

/* Starts the sequence again from seed (the driver seeds 1 before each
   test). */
void tstSrand(unsigned seed);
/* Next number, 0..TST_RAND_MAX. */
int tstRand(void);

#endif
