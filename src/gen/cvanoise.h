/*
 * cvanoise.h - the statistics and helpers of the noise-generator tests, for
 * our own tests of them. The test bodies register through tstRegCvanoise.
 */
#ifndef CVANOISE_H
#define CVANOISE_H

#include "vek.h"

/* kind 1: six depths, small shapes (288 sets); 2: 16u, 16s, 32f, 32s, large
   shapes (192); 4: 32f, small shapes (48); 8: 16u, 16s, 32f, 32s, small
   shapes (192). The depth index is written for kinds 1, 2 and 8. */
VekImage* cvRandSetImage(int set, int* depthIndex, int kind);
VekImage* cvRandPlainImage(VekImage* image);
const char* cvRandWalkStart(const VekImage* image, int* width, int* rows, int* channels);
const char* cvRandWalk(const VekImage* image, int* inner, int* valueStep, int* middle,
                       int* innerStep, int* outer, int* middleStep);
double cvRandValue(const void* at, int depth);

int cvRandFirstMatchIndex(VekImage* image);
double cvRandMoment(VekImage* image, int p, double b, double c, double d);
double cvRandChi2Uni(VekImage* image, double d, double c);
double cvRandChi2Gauss(VekImage* image, double sd, double mean);
double cvRandPiFraction(VekImage* image, int dim, double d, double c);
/* grid: 1024 x 1024 cells. */
int cvRandEmptyCells(VekImage* image, double c, double d, char* grid);
double cvRandSerialCoef(VekImage* image, double c, double d, double* n);

#endif
