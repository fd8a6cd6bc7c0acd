/*
 * cm_algo.h - the frame of the algorithm tests built on data sets: their
 * show settings, the library call under test and the reference run with
 * their status checks, the data-set header and FAIL block of a failing
 * data set, image dumps, and the result message with the largest error.
 *
 * A test calls tvekReadAlgoSettings and tvekReadTestNumber first, then for
 * every data set tvekNextDataSet admits: builds its images, runs
 * tvekExpert and tvekExpertReference (or tvekExpertPair), compares
 * (cm_cmp.h), combines the status, lists a failing data set with
 * tvekListDataSet and tvekPrintResultLine, and ends with
 * tvekFinishAlgoTest.
 */
#ifndef CM_ALGO_H
#define CM_ALGO_H

#include "vek.h"
#include "cm_cmp.h"

/* The library call under test, or the reference; both read the data
   set's images from the test's own variables. */
typedef int (*TvekCall)(void);

/* Reads "&showMode" and "&numErrors" the first time in the run and sets
   the run state from them (nothing shown under -B). 1, or 0 when a read
   was quit or navigated; it asks again next time. */
int tvekReadAlgoSettings(void);

/* Runs call with the library's and the framework's status cleared; 1 when
   it left neither status set, else 0 (reported and recorded, so the test
   fails). */
int tvekExpert(const char* funcName, TvekCall call);
/* Runs reference when the run state says so; 1, or 0 when it left a
   framework error (reported). */
int tvekExpertReference(const char* funcName, TvekCall reference);
/* tvekExpertReference only after a successful tvekExpert. */
int tvekExpertPair(const char* funcName, TvekCall call, TvekCall reference);

/* A plain copy of a (tiled) image; NULL on failure (reported). */
VekImage* tvekAlgoNonTiledImage(const VekImage* image);

/* The test's result: "MaxError = %.1f%%" with largestError (per cent), or
   "No expert" when it is negative. */
int tvekFinishAlgoTest(int status, double largestError);
/* 1 when a data set with this status is to be shown. */
int tvekMustShow(int status);

/* "-- Data Set n:" and the description of each given image (an image
   given twice is named, not described again), then the parameters.
   unused is ignored; any image or the parameters may be NULL. */
void tvekListDataSet(int flags, int unused, const char* parameters,
                     const VekImage* a, const char* nameA,
                     const VekImage* b, const char* nameB,
                     const VekImage* c, const char* nameC);
void tvekListDataSet0(int flags, int unused, const char* parameters);
void tvekListDataSet1(int flags, int unused, const char* parameters,
                      const VekImage* a, const char* nameA);
void tvekListDataSet2(int flags, int unused, const char* parameters,
                      const VekImage* a, const char* nameA,
                      const VekImage* b, const char* nameB);

/* The FAIL block of a failing data set (status TST_FAIL); nothing for any
   other status. report may be NULL. funcName is not used. */
void tvekPrintResultLine(const char* funcName, int status,
                         const tvekErrorReport* report);
/* The point's absolute difference: the real-number text for 32f, whole
   numbers for the other depths. */
const char* tvekErrorPointValue(const tvekErrorPoint* point);

/* Lists each given image's data to the rerun listing; nothing when
   onlyWithDebug is set and the run has no -d. */
void tvekDumpImages(int onlyWithDebug, const VekImage* a, const char* nameA,
                    const VekImage* b, const char* nameB,
                    const VekImage* c, const char* nameC,
                    const VekImage* d, const char* nameD);
void tvekDumpImages3(int onlyWithDebug, const VekImage* a, const char* nameA,
                     const VekImage* b, const char* nameB,
                     const VekImage* c, const char* nameC);

/* Fits an image definition to the depth and order it names, in place:
   "1u" forces one channel, a ROI channel above the channel count is
   lowered. 0 when the data set is to be skipped (no channel field, or one
   channel in plane order), else 1. */
int tvekFixImageDef(char* definition);

#endif
