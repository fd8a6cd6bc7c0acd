/*
 * dctieee.h - the 8x8 inverse DCT accuracy harness after IEEE Std
 * 1180-1990: random blocks are transformed forward in double precision,
 * back in double precision and through the library, and the differences
 * are gathered per position and printed against the standard's limits.
 */
#ifndef DCTIEEE_H
#define DCTIEEE_H

/* The generator of the standard: an integer in -a .. b. Its state lives for
   the whole program, 1 at start, and wraps in 32 bits. */
int ieee_random(int a, int b);
/* Builds the cosine table and clears the accumulators. */
void ieee_init(void);
/* In place, in double precision, rounded half away from zero. */
void ieee_frw_dct(short block[64]);
void ieee_inv_dct(short block[64]);
/* In place through the library's 8x8 16s inverse. */
void ieee_lib_idct(short block[64]);
/* "FAILS" when |value| > limit, else "meets". */
const char* ieee_verdict(double value, double limit);
/* One run: argv[1..4] are L (negative), H, sign and the iteration count;
   argv[0] and argc are not read. Writes the report; returns 0. */
int ieee_run(int argc, char** argv);

#endif
