/*
 * decblurkit.h - what the three decimation-with-blur tests (caadext,
 * caadtrsb, caadcoi) share: the chessboard fill, the image layouts they
 * cycle through, setting an image to a value in its own depth, and the
 * bounded read of "&step".
 */
#ifndef DECBLURKIT_H
#define DECBLURKIT_H

#include "vek.h"

#include <initializer_list>

/* Cells of 8 x 8 pixels, whole cells only, visited row by row: a cell whose
   row and column add up to an odd number gets the depth's maximum (255,
   65535, the float 65535; 1 for any other depth), in every channel of a
   grey image and otherwise in the channel (cell counter mod channels; 0
   means all) the counter names; an even cell gets 0 in the channel of
   interest last used. What lies outside the whole cells keeps its values.
   Leaves the image's roi field null. */
void fillChessboard(VekImage* image);

/* One channel "GRAY" or two to four "RGBA", alpha channel 0, the depth,
   the data order and the size. */
void dbkSetLayout(VekImage* image, int dataOrder, int nChannels, int depth, int width,
                  int height);

/* vekSetFP for 32F, vekSet otherwise, over the image's ROI as it stands. */
void dbkSet(VekImage* image, double value);

/* The same over the whole image: its ROI is detached for the call and
   attached again. */
void dbkSetWhole(VekImage* image, double value);

/* Allocates the data filled with value (vekAllocateImageFP for 32F); 1
   when the image has data afterwards. */
int dbkAllocate(VekImage* image, double value);

/* The background of the tiles tests: 0xFFFF in the depth (255, 65535, the
   float 65535). */
double dbkBackground(int depth);

/* The depth in bits as the reports print it (8, 16, 32). */
int dbkDepthBits(int depth);

/* Reads "&step" (default "33", 1 to 33), asking again while it is out of
   range; 0 when the operator quit, navigated, or the same unusable value
   kept coming back. */
int dbkReadStep(int* step);

/* The help text of "&tstSilentMode" shared by the three tests. */
extern const char* const kDbkSilentHelp;

/* The report flags: quiet (Y, index 1) or loud (N, index 0). */
int dbkFlags(int silentIndex);

/* The images and ROIs of the blur-and-resize comparisons; every way out
   frees what exists. */
struct DbkRun {
    VekImage *src = NULL, *resized = NULL, *decimated = NULL, *blurred = NULL;
    VekROI *srcRoi = NULL, *dstRoi = NULL;

    /* Sets the roi field of the four images to null. */
    void detach();
    /* Detaches and frees the data of the four images, keeping their
       headers for the next case. */
    void freeData();
    /* Detaches, frees the images (with their data when they have some),
       deletes the ROIs and sets every pointer to null. */
    void freeAll();
};

/* An RGB 8u header of the given size, aligned on eight bytes, without ROI
   or data. */
VekImage* dbkHeader(int width, int height);

/* A header to make: where it goes and its size. */
struct DbkHeader {
    VekImage** image;
    int width, height;
};

/* Makes both ROIs (4 x 4 at the origin), then each header (dbkHeader) in
   the order given; 1 when all exist. */
int dbkMake(VekROI** srcRoi, VekROI** dstRoi, std::initializer_list<DbkHeader> headers);

/* Writes the line of a body whose headers could not be made. */
void dbkNoMemory(void);

/* Reads "&tstSilentMode" into *flags (see dbkFlags) and, when step is not
   null, "&step" (see dbkReadStep); 0 when a read gave up. */
int dbkReadFlags(int* flags, int* step);

/* The opening of a body once its headers are made: 0 when one is missing
   (after the memory line) or a read gave up; the run is freed on both ways
   out. */
template <class Run>
int dbkOpen(Run& run, int headersMade, int* flags, int* step)
{
    if (!headersMade) {
        run.freeAll();
        dbkNoMemory();
        return 0;
    }
    if (!dbkReadFlags(flags, step)) {
        run.freeAll();
        return 0;
    }
    return 1;
}

/* Writes the count line of a body. */
void dbkCountLine(int nTests);

/* Sets the body's result message from result (1 passed) and returns it. */
int dbkResult(int result);

/* The end of a body: the count line, the run's images and ROIs freed, the
   result set; returns result. */
template <class Run>
int dbkFinish(Run& run, int nTests, int result)
{
    dbkCountLine(nTests);
    run.freeAll();
    return dbkResult(result);
}

/* Registers a body in the class "Algorithm"; the names are kept, not
   copied. */
void dbkRegister(const char* funcName, const char* testName, int (*body)(void),
                 const char* bodyName, const char* file, int line);

/* The two registration functions of a body: tstReg<Name>Tests registers
   it, tstReg<Name> calls that. */
#define DBK_REGISTRATION(Name, funcName, testName, body)                                        \
    void tstReg##Name##Tests(void)                                                              \
    {                                                                                           \
        dbkRegister(funcName, testName, body, #body, __FILE__, body##Line);                     \
    }                                                                                           \
    void tstReg##Name(void) { tstReg##Name##Tests(); }

#endif
