/*
 * cjbshare.h - what the bad-argument tests of the conversions and point
 * operations share beyond the common body: bodies that make an argument
 * of their own before it, and the size cases.
 */
#ifndef CJBSHARE_H
#define CJBSHARE_H

#include "cj_body.h"

#define CJB_DESCRIPTION(func) "test of bad arguments for " func "()"

/* Registers the body with its description; then `make` builds what its
   cases use besides the images (it prints its own message and gives 0 when
   it cannot), the common body runs, and `release` frees what was made. */
int cjbTestWith(const CjBadArgsDef* def, const char* description, int (*make)(void),
                void (*release)(void));

/* Image `changed` (0 the source, 1 the destination) gets `height`, then its
   height back and `width`; each case shows both images' value. The width
   stays changed for the caller to put back. */
void cjbSizeCases(CjBadArgsRun* r, int changed, int height, int width,
                  void (*call)(CjBadArgsRun* r));

#endif
