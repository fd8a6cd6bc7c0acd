/*
 * mirparams.h - the parameters that the two mirror tests (cdamirro.cpp on
 * plain images, ceamirro.cpp on tiles and masks) read and report alike,
 * and the words of their result columns (about the horizontal axis, the
 * vertical axis, both).
 */
#ifndef MIRPARAMS_H
#define MIRPARAMS_H

#include "vek.h"

typedef struct {
    int nChan;
    int width[2], height[2];            /* source, destination */
    int xOff[2], yOff[2], w[2], h[2];   /* ROI values */
    int coi;
    int alignFlag;
    int tileW[2], tileH[2];             /* the tiled test's alone */
} MirParams;

/* How a test reads its parameters: the generator and upper bounds of the
   random draw (channels, image sides, ROI offsets, ROI sides), the suffix
   of the read names ("&widthSrc" and so on), and whether tile sizes are
   read too (16 when drawn). */
typedef struct {
    int (*randomInRange)(int a, int b);
    int maxChannels, maxSide, maxOffset, maxRoiSide;
    const char* suffix;
    int tiles;
} MirDrawRules;

/* "&Random_Param", then the drawn or read values. 1 when every value was
   set, 0 when a read was abandoned. */
int mirReadParams(MirParams* p, const MirDrawRules* rules);
/* The parameter table; the coi line only when withCoi. */
void mirWriteParams(const MirParams* p, int withCoi);

/* 1 when libvek can lay out an image of the sides of image k (0 source,
   1 destination) in the given layout; otherwise 0 after a line that names
   the sides as the test's keys of suffix read them, and the typed channel
   count nChan where the layout has that many channels. */
int mirImageFits(const char* suffix, int k, int width, int height, int channels, int nChan,
                 int depth, int order, int align);

#define MIR_OUT (TW_RUN | TW_CON | TW_SUM)

extern const int mirAxes[3];
extern const char* const mirFailWords[3];
extern const char* const mirOkWords[3];

#endif
