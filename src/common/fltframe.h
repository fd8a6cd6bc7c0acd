/*
 * fltframe.h - the per-depth filter test frame: the common parameters, the
 * seed, and the grid of cases in which a library filter and its reference
 * run on the same fresh images and the two whole destinations are compared.
 *
 * A module reads the parameters (fltFrameReadFirst, then anything of its
 * own, then fltFrameReadLast), seeds with fltFrameSeed, draws its kernel
 * and geometry, and runs fltFrameGrid once per depth driver run (the
 * fixed-filter test once per kernel, the state carrying on), closing with
 * fltFrameEnd. Every line goes out with TW_RUN | TW_CON | TW_SUM.
 *
 * The grid, outermost first: source plain then tiled (16 x 8 tiles);
 * destination plain then tiled (8 x 16); alpha channel 3 then none, the
 * channel of interest 3, 2, 1, 0 and the data order plane then pixel
 * (multi-channel depths only; 1u takes none, 0 and pixel); without ROIs
 * then with them; a destination mask, a source mask, no mask. 24 cases for
 * 1u, 384 for the others. "&N_Func_Call" = k skips the calls and the
 * comparison of the first k cases, which still build their images and draw
 * their random fills, so a seed and a count replay one case.
 */
#ifndef FLTFRAME_H
#define FLTFRAME_H

#include "vek.h"

typedef struct {
    int showImage;      /* "&Show_Image": 0 Y, 1 N */
    int wasTime;        /* "&WasTime": the seed (0: the time) */
    int nFuncCall;      /* "&N_Func_Call": cases to skip */
    int showCount;      /* "&Show_count": 0 Y, 1 N */
} FltFrameParams;

/* The eight integers every case of a run shares. */
typedef struct {
    int srcHeight, srcWidth;
    int dstHeight, dstWidth;
    int roiX, roiY, roiHeight, roiWidth;
} FltGeometry;

/* The settings a module may give each case: the source's border modes and
   constants (top, bottom, left, right), the comparison's absolute
   tolerance, relative threshold and relative tolerance, and, with
   srcRoiKeepsOne, a source ROI one pixel short of each side only where the
   side is longer than 1. The defaults: constant 27 on top, replicate,
   reflect, wrap; 1.0, 10000.0, 0.001; 0. */
typedef struct {
    int borderMode[4];
    int borderConst[4];
    double absTol, relThreshold, relTol;
    int srcRoiKeepsOne;
} FltCaseSetup;

/* What a module puts into a case. call runs the library on (source as
   handed, destination) and returns 0 when the reference is to run; a
   non-zero return leaves the test result as it was. reference runs the
   reference of the depth on (plain source, test result). printKernels,
   when set, lists the kernels after the images in a failure report.
   The rest may be left zero. variants > 1 repeats every grid position
   that many times, innermost, each a case of its own: setup, when set,
   adjusts the case's settings for the variant; afterCall, when set, runs
   after the library call of a compared case with the source and the
   destination as handed; measured, when set, gets the case's largest
   absolute and relative (percent) errors. */
typedef struct {
    const char* name;
    int (*call)(const VekImage* src, VekImage* dst, void* ctx);
    void (*reference)(const VekImage* src, VekImage* dst, int depth, void* ctx);
    void (*printKernels)(void* ctx);
    void* ctx;
    int variants;
    void (*setup)(int variant, FltCaseSetup* s, void* ctx);
    void (*afterCall)(const VekImage* src, const VekImage* dst, int count, void* ctx);
    void (*measured)(double maxAbs, double maxRelPercent, void* ctx);
} FltFilterOps;

/* The running state of one driver run: result (1 until a case fails, 0,
   or -1 after a missing image), the case number, the successful cases and
   the largest errors seen. */
typedef struct {
    int result;
    int count;
    int successes;
    double maxAbs;
    double maxRelPercent;
} FltFrameState;

/* "&Show_Image", "&WasTime", "&N_Func_Call"; 0 when a read gave 0. */
int fltFrameReadFirst(FltFrameParams* p);
/* "&Show_count"; 0 when the read gave 0. */
int fltFrameReadLast(FltFrameParams* p);
/* A negative "&N_Func_Call" becomes 0. */
void fltFrameClampCount(FltFrameParams* p);
/* A "&WasTime" of 0 becomes the calendar time; seeds the suite's
   generator with it. */
void fltFrameSeed(FltFrameParams* p);

void fltFrameStart(FltFrameState* st);
/* Runs the grid for the depth while st->result is 1; returns st->result. */
int fltFrameGrid(int depth, const FltGeometry* g, const FltFilterOps* ops,
                 const FltFrameParams* p, FltFrameState* st);
/* The closing lines of a driver run; returns st->result. */
int fltFrameEnd(const FltFrameState* st);
/* "Test was successful", "Test found some errors", and with
   memoryLine "not enought memory for test" for -1. */
void fltFrameVerdict(int result, int memoryLine);

#endif
