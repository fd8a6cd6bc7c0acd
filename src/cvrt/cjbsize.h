/*
 * cjbsize.h - the size cases that several conversion bad-argument tests
 * share: a source and destination of unequal heights, then of unequal
 * widths.
 */
#ifndef CJBSIZE_H
#define CJBSIZE_H

#include "cj_body.h"

/* Image `changed` (0 the source, 1 the destination) gets `height`, then its
   height back and `width`; each case shows both images' value. The width
   stays changed for the caller to put back. */
void cjbSizeCases(CjBadArgsRun* r, int changed, int height, int width,
                  void (*call)(CjBadArgsRun* r));

#endif
