/*
 * xchkcase.h - the cross-check case frame that the separable convolution
 * and fixed-filter cross-checks share: their tables (depths, tilings, tile
 * sizes, mask modes, mask and image descriptions), the border parameters,
 * the case images and masks, the tiled calls and the grid walk.
 */
#ifndef XCHKCASE_H
#define XCHKCASE_H

#include "vek.h"

typedef struct {
    int depth;
    const char* name;
} XchkDepth;

typedef struct {
    int code;
    const char* name;
} XchkMode;

/* align, width, height, ROI used, coi, xOffset, yOffset, width, height */
typedef struct {
    int align, width, height;
    int useRoi, coi, x, y, w, h;
} XchkMaskDesc;

/* nChannels, alphaChannel, dataOrder (0 pixel, 1 plane), align, width,
   height, ROI used, coi, xOffset, yOffset, width, height */
typedef struct {
    int nChannels, alphaChannel, dataOrder, align, width, height;
    int useRoi, coi, x, y, w, h;
} XchkImageDesc;

#define XCHK_IMAGES 16

extern const XchkMode xchkTilings[4];     /* "nn", "nt", "tn", "tt" */
extern const XchkMode xchkMaskModes[4];   /* "nn", "nm", "mn", "mm" */
extern const XchkImageDesc xchkImages[XCHK_IMAGES];

/* One case's inputs, as the grid hands them to the case routine. */
typedef struct {
    const XchkImageDesc* image;
    const XchkDepth* depth;
    const XchkMode* tiling;
    int tileWidth, tileHeight;   /* 0 without tiles */
    const XchkMode* mask;
    const XchkMaskDesc* maskDesc;   /* NULL without masks */
    int borderMode, borderConst;
} XchkCase;

/* Reads "&bm" and "&val", maps the mode (outside 0..3: constant) and
   writes its "BorderMode ..." line with flags. 0 when a read gave 0. */
int xchkReadBorder(int* mode, int* value, int flags);

/* A case image: header by the description with the depth and nChannels
   (colour model "TEST", sequence "test", origin 0), data filled with 0,
   and the description's ROI when it has one. NULL after the memory
   message. */
VekImage* xchkCreateImage(const XchkImageDesc* d, int depth, int nChannels);

/* Attaches a 1u mask made by the description (and its ROI) to image. 1,
   or -1 after the memory message and after releasing image. */
int createMaskROI(VekImage* image, const XchkMaskDesc* d);

/* Images that a case tiles for its calls: *slot is handed as its tiled
   copy while tiled; replace puts a plain copy of the tiled one in *slot
   afterwards (the old plain image released). */
typedef struct {
    VekImage** slot;
    int tile;
    int replace;
    VekImage* tiled;
} XchkTiled;

/* Makes the tiled copies (tile sizes of the case); 1, or -1 after
   deleting those made. */
int xchkTile(XchkTiled* t, int n, int tileWidth, int tileHeight);
/* The image to hand to a call. */
VekImage* xchkHanded(const XchkTiled* t);
/* Replaces where asked and deletes the tiled copies; 1, or -1 when a
   plain copy could not be made (its slot is then NULL). */
int xchkUntile(XchkTiled* t, int n);

/* The two failure lines of a differing case. */
void xchkFailLines(const XchkCase* c, const VekImage* ref, int x, int y, int ch);

/* Walks depth, mask mode, tiling mode, image, tile size, mask description
   for the depths and images given; returns the number of cases for which
   caseFn gave 0 (-1 does not count). */
int xchkGrid(const XchkDepth* depths, int nDepths, const XchkImageDesc* images,
             int borderMode, int borderConst,
             int (*caseFn)(const XchkCase* c, void* ctx), void* ctx);

#endif

/* A case of three images of the case's depth with nChannels channels:
   the source (border set, filled with fillImageNoise), the reference
   destination and the tested destination (copies of the source with
   copySource, else zero), the masks of the mask mode, the tested call and
   then the reference call under the tiling mode, and the comparison
   compareImagesTolerance(reference, tested, intTol, relTol, fpTol, mode).
   With progress, " %s %s %s" (depth, tiling, mask) is written first.
   1 agree, 0 differ (after the failure lines), -1 no memory. */
typedef void (*XchkCall)(const VekImage* src, VekImage* dst, void* ctx);
int xchkThreeImageCase(const XchkCase* c, int nChannels, int copySource, int progress,
                       XchkCall tested, XchkCall reference, int intTol, double relTol,
                       float fpTol, int mode, void* ctx);
