/*
 * cm_show.h - showing test images in windows: any library image becomes
 * an 8-bit packed bitmap for the window module (tstwin.h), placed on the
 * screen by a placement mode; the shown images are listed until a wait or
 * a close takes them off.
 *
 * Under -B, or without a display, every operation returns at once: the
 * show operations give 0 or NULL, tvekSetAllWindows gives 1. The caller's
 * image keeps its roi, maskROI and alphaChannel in every case.
 */
#ifndef CM_SHOW_H
#define CM_SHOW_H

#include "vek.h"
#include "tstwin.h"

/* Placement modes: 0-4 cascades (0 top left, 1 under it, 2 right of it,
   3 both, 4 centred), 100 side by side, any other value the given x, y. */
#define TVEK_PLACE_FLOW 100
#define TVEK_PLACE_AT   (-1)

/* One shown image, newest first. */
typedef struct _tvekShownImage {
    void* dib;                  /* the packed bitmap, owned */
    int depth;                  /* of the image before conversion */
    int place;                  /* mode it was placed with */
    float minimum;              /* 32f: the range its picture spans */
    float maximum;
    struct _tvekShownImage* next;
} tvekShownImage;

/* 1 when a window was opened. */
int tvekShowImage(VekImage* image, const char* title, int place);
int tvekShowImageAt(VekImage* image, const char* title, int place, int x, int y);
int tvekShowImageXY(VekImage* image, const char* title, int x, int y);
/* Shows at (x, y), then tvekWaitWindows(shown, timeoutMs); returns shown. */
int tvekShowImageAndWait(VekImage* image, const char* title, int x, int y,
                         int timeoutMs);
TstWinHandle tvekShowPlainImage(VekImage* image, const char* title, int place,
                                int x, int y);
/* A tiled image as its tiles with 4-pixel gaps (show-tiles on). */
TstWinHandle tvekShowTileMosaic(VekImage* image, const char* title, int place,
                                int x, int y);

/* Waits for the user to close the newest window or for timeoutMs (< 0 no
   limit), then closes the newest count windows and frees as many shown
   images. */
void tvekWaitWindows(int count, int timeoutMs);
/* The same for every window and image. */
void tvekWaitAllWindows(int timeoutMs);
/* A timed message box (only while images are shown), then everything
   closed and freed. */
void tvekMessageAndClose(const char* message, int boxType, int timeoutMs);
/* 1: the user may close each window; 0: not. */
int tvekSetAllWindows(int closable);
/* 1 under -B or without a display. */
int tvekDisplayOff(void);

/* Window titles carry the depth (on at start). */
int tvekSetShowDepth(int on);
int tvekGetShowDepth(void);
/* Tiled images are shown as a mosaic of their tiles (off at start). */
int tvekSetShowTiles(int on);
int tvekGetShowTiles(void);

/* New images, freed with vekDeallocate(image, VEK_IMAGE_ALL); NULL on
   failure. */
VekImage* tvekAlphaToGray(VekImage* image);
VekImage* tvekTileToImage(const VekImage* tiled, int xIndex, int yIndex);
VekImage* tvekImageFromData(const char* data, int nChannels, int depth,
                            int dataOrder, int align, int width, int height);

/* The shown images, newest first (NULL when none). */
const tvekShownImage* tvekShownImages(void);

#endif
