/*
 * momref.h - the moments test's own moment sums: for the current layout's
 * image, channel of interest and mask size, the spatial sum M(m, n) and
 * the central sum Mu(m, n) in image coordinates, their normalized forms,
 * and the tolerance rule a library value is judged by.
 */
#ifndef MOMREF_H
#define MOMREF_H

#include "vek.h"

/* The layout the sums are taken over: the image read, the layout's coi,
   and the mask image (only its size, or its ROI's size, is read) or NULL. */
void momSetLayout(VekImage* image, int coi, VekImage* mask);

/* One member per depth; each reads the layout's image as that depth. */
void momReferenceSums1U(int m, int n, double* M, double* Mu);
void momReferenceSums8U(int m, int n, double* M, double* Mu);
void momReferenceSums8S(int m, int n, double* M, double* Mu);
void momReferenceSums16U(int m, int n, double* M, double* Mu);
void momReferenceSums16S(int m, int n, double* M, double* Mu);
void momReferenceSums32S(int m, int n, double* M, double* Mu);
void momReferenceSums32F(int m, int n, double* M, double* Mu);
/* The member for the layout image's depth; 0 for an unknown depth. */
int momReferenceSums(int m, int n, double* M, double* Mu);

/* value / M00^((m + n + 2) / 2); 0 when M00 is 0 (a region of no mass). */
double momNormalize(double value, double m00, int m, int n);

/* Judges a direct and a state value against ref within eps, relatively
   when |ref| >= FLT_EPSILON, else absolutely; *failed when an error
   exceeds eps or is not a number (a reference that is not a number is
   matched only by values that are not numbers either). Returns 1. */
int momCompare(double ref, double xDirect, double xGet, int* failed, double* errGet,
               double* errDirect, double eps);

#endif
