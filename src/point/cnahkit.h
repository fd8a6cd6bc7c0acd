/*
 * cnahkit.h - what the three tiled point-operation modules (cnacomhi,
 * cnacontr, cnahiseq) share: their random integer, the copy of a
 * channel-major sample buffer into an image, the copy of border settings
 * into a tiled copy, the key table and the reading of their parameters.
 */
#ifndef CNAHKIT_H
#define CNAHKIT_H

#include "vek.h"

/* 0, 1, 2, 100, 200, 256, 1000, 30000, 65536; a depth uses the first
   cnaKeyCount(depth) of them. */
extern const int cnaKeys[9];
int cnaKeyCount(int depth);

/* A value in [lo, hi] from the suite generator. A module's first call in a
   run seeds the generator with the time and sets *seeded, which stays set. */
int cnaRandomInt(int* seeded, int lo, int hi);

/* Sample width * (y + c * height) + x of the buffer into channel c, row y,
   column x of the image, in pixel order when pixelOrder is non-zero, else
   in plane order; elements of the depth's size, 1u as bits (a non-zero
   byte sets the bit). Other depths copy nothing. */
void cnaSetImageData(VekImage* image, const void* samples, int depth, int pixelOrder);

/* The four border modes and constants of plain into tiled (the tiled-image
 * kit of src/common holds it). */
void cnaCopyBorders(const VekImage* plain, VekImage* tiled);

/* Bytes of one sample of the depth (1 for 1u). */
int cnaSampleSize(int depth);

/* The walk parameters of the three modules. */
typedef struct {
    int wmin, wmax, wstep, hmin, hmax, hstep, nchmin, nchmax;
    int wtilemin, wtilemax, powWtile, htilemin, htilemax, powHtile;
    int off[4];   /* xOffset_src, yOffset_src, xOffset_dst, yOffset_dst */
} CnaParams;

/* Reads the fourteen walk parameters and then the first nOffsets offsets,
   each asked again while below its bound, a few times at most when the
   value comes back unchanged from a definition or the batch answer. 0 when
   a read was abandoned (the body then returns TST_UNDEF); a read given up
   after the retries also writes a line saying which. */
int cnaReadParams(CnaParams* p, int nOffsets);

#endif
