/*
 * cdbcases.h - the hand-written cases that the arithmetic and logic
 * bad-argument tests share: a source and destination of unequal depths,
 * and two sources and a destination of which one differs in depth.
 */
#ifndef CDBCASES_H
#define CDBCASES_H

#include "cj_body.h"

/* srcImage 8u, dstImage 8s; images 0 and 1. */
extern const CjFieldCase cdbDepthPairCases[1];

/* srcImageA, srcImageB, dstImage (images 0 to 2): B 8s, then the
   destination 8s. The "Entry" form prints its second line after
   "On entry: " as well. */
extern const CjFieldCase cdbTripleCases[2];
extern const CjFieldCase cdbTripleEntryCases[2];

#endif
