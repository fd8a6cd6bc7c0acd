/*
 * cm_tile.h - tiled test images and the tile callbacks that serve them.
 *
 * A test-tiled image is a library image without pixel data whose imageId
 * points to a tvekTileStore kept by the suite; the library reaches the
 * tiles through the image's callback. Only the three callbacks below get a
 * store; an image with any other callback is refused where a store would
 * be made, copied or freed.
 *
 * Images made here belong to the caller and go back through
 * tvekDeleteImage (or tvekDeallocateImage), which reports tiles the library
 * left open.
 */
#ifndef CM_TILE_H
#define CM_TILE_H

#include "vek.h"

/* A tile handed out by a checked callback and not yet released. */
typedef struct _tvekOpenTile {
    int mode;                     /* VEK_GET_TILE_TO_READ or _TO_WRITE */
    int xIndex;
    int yIndex;
    char* copy;                   /* private copy, tile bytes, vekMalloc */
    struct _tvekOpenTile* next;
    struct _tvekOpenTile* prev;
} tvekOpenTile;

/* What a test-tiled image's imageId points to. */
typedef struct _tvekTileStore {
    char* tiles;                  /* all tiles, vekMalloc */
    tvekOpenTile* openTiles;      /* newest first */
    int bufferBytes;
    int tileBytes;
    int tilesAcross;
    int tilesDown;
    int openNow;
    int openMost;
} tvekTileStore;

/* Copy flags of tvekCreateCopyImage (the header is always copied). */
#define TVEK_COPY_HEADER 1
#define TVEK_COPY_DATA   2
#define TVEK_COPY_ROI    4
#define TVEK_COPY_TILE   8
#define TVEK_COPY_MASK   16
#define TVEK_COPY_ALL    31

/* A tiled image with src's header, ROI, mask and pixels. callBack NULL
   selects tvekCheckedCallBack; tile sides must be positive multiples of 8.
   NULL on failure (reported). */
VekImage* tvekCreateTiledImage(const VekImage* src, VekCallBack callBack,
                               int tileWidth, int tileHeight);
/* A plain image with src's header, ROI, mask and pixels; src tiled or
   plain. NULL on failure (reported). */
VekImage* tvekCreateNonTiledImage(const VekImage* src);
/* A new header like src with the parts that flags ask for; NULL for a NULL
   src or on failure. */
VekImage* tvekCreateCopyImage(const VekImage* src, int flags);
VekImage* tvekCloneImage(const VekImage* src);
/* Frees the tile store first (flag 8), then vekDeallocate(image, flags).
   1, or 0 when tiles were still open (they are reported and freed). */
int tvekDeallocateImage(VekImage* image, int flags);
int tvekDeleteImage(VekImage* image);
/* vekAllocateImageFP for 32f, else vekAllocateImage with the value
   truncated. 1 when the image has pixel data afterwards. */
int tvekAllocateImage(VekImage* image, int doFill, double value);
void tvekSetImage(VekImage* image, double value);
/* Gives an image with test tile information a new, empty store. 1, or 0
   (reported). */
int tvekAllocateImageId(VekImage* image);
/* 1 when freed or nothing to free; 0 when tiles were still open or the
   callback is foreign (reported). */
int tvekDeallocateImageId(VekImage* image);
/* Pixel copies between a plain image and a test-tiled one of the same
   header. 1, or 0 (reported). */
int tvekConvertDataToTiles(const VekImage* src, VekImage* dst);
int tvekConvertTilesToData(const VekImage* src, VekImage* dst);

/* The checked callbacks hand out private copies and report every protocol
   violation as framework error -103; the two differ only by address. The
   direct callback hands out the stored tile itself and only counts. */
void tvekCheckedCallBack(const VekImage* image, int xIndex, int yIndex,
                         int mode);
void tvekCheckedCallBack2(const VekImage* image, int xIndex, int yIndex,
                          int mode);
void tvekDirectCallBack(const VekImage* image, int xIndex, int yIndex,
                        int mode);
/* 1 for the three callbacks above. */
int tvekIsTestCallBack(VekCallBack callBack);

/* Counting of tiles open at the same time, folded in when a store is
   freed. tvekSetTileCounting returns the previous value. */
int tvekSetTileCounting(int on);
int tvekGetTileCounting(void);
void tvekResetTileCount(void);
int tvekGetMaxOpenedTiles(void);

#endif
