/*
 * cnamap.h - the walk that the tiled contrast stretch (cnacontr) and
 * equalization (cnahiseq) modules share: a plain run gives the expected
 * destination, and every run with a tiled destination (case A), a tiled
 * source (case B) or both (case C) must give it sample for sample.
 */
#ifndef CNAMAP_H
#define CNAMAP_H

#include "vek.h"

/* One module's state; each module keeps its own. */
typedef struct {
    int equalize;            /* 0 contrast stretch, 1 equalization */
    int seeded;              /* of cnaRandomInt, never cleared */
    VekImage *src, *ref, *work, *tiledSrc, *tiledDst;
    void *randomBuf, *zeroBuf;
    VekLUT** tables;         /* stretch tables */
    VekLUT** refHist;        /* equalization: reference and case histograms */
    VekLUT** caseHist;
    VekROI srcRoi, dstRoi;
} CnaMapModule;

/* The body of both modules for a depth, with ROIs when roiBody is set;
   TST_OK, TST_FAIL, or TST_UNDEF when a parameter read was abandoned. */
int cnaMapBody(CnaMapModule* m, int depth, int roiBody);

#endif
