/*
 * robkit.h - the kit of the geometry robustness tests: gradient fills, the
 * background check of a scaled result, the first-difference print of two
 * images, the clean-up of a crashed test and the shared body of the
 * scaling-on-tiles tests (decimate, resize, zoom).
 *
 * The fills write one column of one channel at a time through a ROI and
 * vekSet, so they only need the library's set and ROI calls to be right.
 * None of the routines reports an error; an image passed by address is a
 * VekImage** whose pointee is used.
 */
#ifndef ROBKIT_H
#define ROBKIT_H

#include "vek.h"

#include <stdint.h>

#include <initializer_list>
#include <vector>

/* The failure flags of the quiet mode (TW_RUN | TW_LST | TW_SUM) and of the
   loud one (also TW_CON). */
#define ROB_QUIET 0x8600
#define ROB_LOUD  0x8e00

/* Ramps over the full width: the first and third channels fall from the
   depth's maximum, the second rises from 0; *step gets ceil(maxVal / width).
   A 1-bit grey image gets 1 in even columns and 0 in odd ones. */
void fillGradient(VekImage** image, double* step);
/* A V (grey) or a peak in the middle column (colour); factors in double. */
void fillBandGradient(VekImage** image);
/* The same with the factors in single precision. */
void fillBandGradientF(VekImage** image);
/* The band gradient with the unwritten halves set to 0, the alpha channel
   set to 3 and, on colour images, a grid of five rows and four columns. */
void fillGridGradient(VekImage** image);

/* 1 when result holds, inside the rectangle that source maps to at
   (fx, fy), a smooth ramp whose steps stay within the allowed difference,
   and the background value backGr everywhere else; else writes what it
   found with flags and returns 0. unused is not used. Never looks at
   column 0, the fourth plane or the fourth element of a pixel; a 32-bit
   image fails without a message. */
int checkBackground(VekImage* result, VekImage* source, double fx, double fy, double tolerance,
                    int interpolate, int* unused, int flags, int backGr, int mode);

/* 1 when the data of the two images (same layout) are equal; else prints
   the first difference (with the image line while *headerFlag is 0, which
   it then sets to 1) and returns 0. */
int printImageDifference(VekImage* first, VekImage* second, int interpolate, int* headerFlag,
                         int flags);

/* Deletes both ROIs and frees the plain images (with their data) and the
   tiled images that exist. The caller detaches the ROIs first. */
void releaseImages(VekImage* src, VekImage* dst, VekImage* tiledSrc, VekImage* tiledDst,
                   VekROI* roiA, VekROI* roiB);

/* Sets the roi field of each image that exists to null. */
void robDetach(std::initializer_list<VekImage*> images);

/* Frees each plain image that exists, with its data when it has some, in
   the order given, and sets its pointer to null. */
void robFreePlain(std::initializer_list<VekImage**> images);

/* The images and ROIs of a test body; every way out frees what exists. */
struct RobRun {
    VekImage *src = NULL, *dst = NULL, *tsrc = NULL, *tdst = NULL;
    VekROI *srcRoi = NULL, *dstRoi = NULL;

    /* Sets the roi field of the four images to null. */
    void detach();
    /* Detaches, then releaseImages, and sets every pointer to null. */
    void freeAll();
};

/* The images of the affine-warp comparisons, held by the test file: three
   plain headers, their tiled twins and two ROIs. */
typedef struct {
    VekImage** img;    /* three */
    VekImage** tiled;  /* three */
    VekROI** srcRoi;
    VekROI** dstRoi;
} RobTrio;

/* Makes both ROIs (4 x 4 at the origin) and the RGB 8u headers of 64 x 128,
   128 x 128 and 128 x 128; 0 (after freeing what exists and writing the
   memory line) when one is missing. */
int robTrioOpen(const RobTrio& t);
/* Frees the headers that exist (without data) and sets them to null. */
void robTrioFreeHeaders(const RobTrio& t);
/* Frees the headers and deletes both ROIs: the way out of a read that gave
   up. */
void robTrioLeave(const RobTrio& t);
/* Sets the roi field of the plain images and tiled twins that exist to
   null. */
void robTrioDetach(const RobTrio& t);
/* Allocates the plain images' data filled with backGr and makes the tiled
   twins (16 x 8 tiles for the first, 8 x 16 for the others); 0 (after
   freeing the data and twins, deleting the ROIs and writing the memory
   line) when one is missing. */
int robTrioAllocate(const RobTrio& t, int backGr);
/* Fills the first plain image with the grid gradient and copies it into its
   tiled twin; the other twins get backGr. */
void robTrioFill(const RobTrio& t, int backGr);
/* The end of a case: detaches, frees the plain images' data and the tiled
   twins; 1 (after the ALLMAXERR line) when allMaxErr reached allMax. */
int robTrioEndCase(const RobTrio& t, int allMaxErr, int allMax);
/* The end of a body: the count line unless stopped, the ROIs deleted and
   set to null, the headers freed, the result set; returns result. */
int robTrioEndBody(const RobTrio& t, int stopped, int nTests, int result);

/* The first steps of a guard's handler: the result message becomes the
   exception text and the two console lines are printed, flushed so that
   they keep their place among the paged output. Returns the text. */
const char* robCrashLines(void);

/* The channel layouts of the case loops: grey, colour, colour with alpha. */
enum { ROB_GREY, ROB_COLOUR, ROB_ALPHA, ROB_LAYOUTS };
/* One case of the layout loops. */
typedef struct {
    int order, layout, depth;
} RobCase;
/* The cases in their order: data order 0, then 1; grey (in data order 1
   only), colour, colour with alpha; 1u (grey only), 8u, 16u. */
const std::vector<RobCase>& robCases(void);

/* Registers an affine-warp body twice under "vekWarpAffine" in the class
   "Algorithm": called with arg0 as name0 and with arg1 as name1. The names
   are kept, not copied. */
void robRegisterWarpPair(int (*body)(intptr_t), intptr_t arg0, const char* name0,
                         intptr_t arg1, const char* name1, const char* file, int line);

/* Writes the case line of the rotation tests: the source image's channels,
   depth and size, the data order and the interpolation's name. */
void robImageLine(const VekImage* src, int order, const char* interName);

/* Writes a case's channel fields (nChannels, alphaChannel, colorModel,
   channelSeq), depth, data order and size into a header. */
void robLayout(VekImage* img, int order, int layout, int depth, int w, int h);

/* The library call of a scaling test. */
typedef void (*RobScaleCall)(const VekImage* src, VekImage* dst, int xDst, int xSrc, int yDst,
                             int ySrc, int interpolate);

/* One scaling-on-tiles test: its values; everything else is shared. */
typedef struct {
    RobScaleCall call;
    int mode;                  /* 0 shrinks, any other enlarges; checkBackground's mode */
    int nInterp;               /* interpolations 0 .. nInterp - 1 */
    int nSizes;
    int srcSize[3][2];         /* width, height per size */
    int dstSize[3][2];
    int backBase;              /* 16-bit background; 8-bit takes it >> 8 */
    int allMax;                /* ALLMAX */
    int stopPastDst;           /* end a series once the output passes the destination + 3 */
    const char* silentHelp;
    const char* stepDefault;
    const char* plainFail;     /* first line of the plain failure report */
    int tileLineTwice;         /* the plain failure report writes the tile line twice */
    const char* crashResultPlain;
    const char* crashResultRoi;
    const char* crashLinePlain;
    const char* crashLineRoi;
    int maxErr;                /* MAXERR: failures a pass lets go on */
    int resetPerPass;          /* the failure count starts again at 0 each pass */
    int stepMax;               /* "&step" is asked again while above it */
    const char* stepHelp;
    const char* roiFail;       /* first line of the ROI failure report */
    double dstRoiDiv;          /* destination ROI side = image side / dstRoiDiv */
} RobScaleTest;

/* The body of a scaling-on-tiles test: TST_OK, TST_FAIL or TST_UNDEF. */
int robRunScaleTest(const RobScaleTest* test);

#endif
