/*
 * cvnframe.h - the frame that the noise-generator tests of cvanoise.cpp
 * share: the kinds of generated data sets, the walk over an image's values,
 * a run's parameters, seed, fail list and result, and the noise
 * initialisations with their normalisation.
 */
#ifndef CVNFRAME_H
#define CVNFRAME_H

#include "vek.h"
#include "cvanoise.h"

#include <stdint.h>
#include <string.h>

/* Image kinds of cvRandSetImage. */
#define CVN_KIND_MOMENTS 1   /* six depths, small shapes */
#define CVN_KIND_PAIRS   2   /* 16u, 16s, 32f, 32s, large shapes */
#define CVN_KIND_MATCH   4   /* 32f only, small shapes */
#define CVN_KIND_GAUSS   8   /* 16u, 16s, 32f, 32s, small shapes */

/* The walk over values held as T (cvRandWalk). */
template <class T, class F>
long cvnWalkAs(const VekImage* image, F&& f)
{
    int inner, valueStep, middle, innerStep, outer, middleStep;
    const char* at = cvRandWalk(image, &inner, &valueStep, &middle, &innerStep, &outer,
                                &middleStep);
    long count = 0;
    for (int o = 0; o < outer; ++o) {
        for (int m = 0; m < middle; ++m) {
            for (int i = 0; i < inner; ++i) {
                T v;
                memcpy(&v, at, sizeof v);
                f((double)v);
                at += valueStep;
                ++count;
            }
            at += innerStep;
        }
        at += middleStep;
    }
    return count;
}

/* Calls f(value) for every walked value in order; the number of values. */
template <class F>
long cvnWalkValues(const VekImage* image, F&& f)
{
    switch (image->depth) {
    case VEK_DEPTH_8U:  return cvnWalkAs<uint8_t>(image, f);
    case VEK_DEPTH_8S:  return cvnWalkAs<int8_t>(image, f);
    case VEK_DEPTH_16U: return cvnWalkAs<uint16_t>(image, f);
    case VEK_DEPTH_16S: return cvnWalkAs<int16_t>(image, f);
    case VEK_DEPTH_32S: return cvnWalkAs<int32_t>(image, f);
    case VEK_DEPTH_32F: return cvnWalkAs<float>(image, f);
    }
    return 0;
}

#define CVN_MAX_FAILS 10

typedef struct {
    int first;         /* sets first..last run, counted from 0 */
    int last;
    int single;        /* one set was asked for: detail lines are written */
    int result;
    int fails[CVN_MAX_FAILS];
    int failCount;
} CvnRun;

/* Reads "&setNumber" and "&seed". 0 when the body is to return -1. */
int cvnReadParameters(int kind, CvnRun* run, int* seed);
/* Seeds the suite's generator (from the clock when seed is 0) and writes
   the seed. */
void cvnSeedRun(int seed);
/* Reads the parameters and seeds the generator. 0 when the body is to
   return -1. */
int cvnStartRun(int kind, CvnRun* run);
void cvnSetLine(int set);
/* Records a failing set (or check of a set) with its detail line; a set
   already last in the list is not listed again. 1 when the list is full and
   the walk over the sets ends. */
int cvnFailSet(CvnRun* run, int set, const char* detail);
/* Ends the run's line and lists the failing sets in the result box. */
void cvnListFails(const CvnRun* run);
int cvnRunResult(const CvnRun* run);
int cvnFinishRun(const CvnRun* run);
int cvnOutOfMemory(void);
/* A bound is kept only by a number: a NaN fails the check. */
bool cvnOutside(double value, double expected, double bound);

/* Initialises param for the set's image and gives the normalisation
   u = (v - c) / d. */
typedef void (*CvnInit)(VekNoiseParam* param, int depth, double* c, double* d);

/* The set's image filled with noise and made plain; NULL when it could not
   be made. zero sets every value to 0 before the noise. */
VekImage* cvnNoisyImage(int set, int kind, bool zero, CvnInit init, double* c, double* d);
/* Normal noise of the given mean and standard deviation, a float one for
   32f; the normalisation is c = mean, d = sd. */
void cvnGaussianInit(VekNoiseParam* param, int depth, double mean, double sd, double* c,
                     double* d);
/* Uniform noise over the depth's whole range. */
void cvnInitFullUniform(VekNoiseParam* param, int depth, double* c, double* d);

#endif
