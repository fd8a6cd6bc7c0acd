/*
 * cmaacase.h - the steps that the monadic and dyadic arithmetic and logic
 * tests take alike for every data set: building an image from its
 * definition, the heading and listing of a set, the run of the library
 * and the reference with the comparison of the destinations, and the
 * count of failures.
 */
#ifndef CMAACASE_H
#define CMAACASE_H

#include "vek.h"
#include "cm_algo.h"
#include "cm_cmp.h"

/* What preparing a data set gives. */
enum { CASE_STOP, CASE_SKIP, CASE_READY };

/* Only the selected data set runs; the debug key is set. */
int aaSelectedOnly(void);
int aaDebug(void);

/* Reads one image definition (definition as the default) and builds the
   image: CASE_STOP when the read ends, CASE_SKIP with NULL in *image when
   it cannot be built. */
int aaBuildImage(const char* name, const char* definition, VekImage** image);

/* 1 when the n images built from the definitions read as keys[i] are
   operands that libvek's arithmetic takes together: one depth, which the
   test's own list (",1u,8u,...") names, one data order where an image has
   more than one channel, and as many channels (a channel of interest
   counts as one, an alpha channel as none). Otherwise 0, after a line that
   names the keys: a typed definition made them, and libvek would refuse
   the calls the data set compares. */
int aaOperandsAgree(const char* funcName, const char* depthList, VekImage* const* images,
                    const char* const* keys, int n);

/* The heading of the sets that follow, once (*heading cleared) unless a
   single set is selected: depth and order of dst, the tiling of src and
   dst, and "mask" when masked. */
void aaHeading(int* heading, const VekImage* src, const VekImage* dst, int masked);

/* The output a ready data set is listed on; 0 when it is not listed. */
int aaListFlags(void);

/* Runs name's library call and reference; when both ran (*compared), the
   result of comparing dst with dstRef, its largest relative error in
   percent raising *maxError. TST_FAIL when they did not run. */
int aaRunAndCompare(const char* name, TvekCall call, TvekCall reference,
                    const VekImage* dst, const VekImage* dstRef, tvekErrorReport* report,
                    int* compared, double* maxError);

/* The output a failed data set is listed on; on the console it starts a
   new line. */
int aaFailFlags(void);

/* Counts the set's result into *status and *failures; 0, after "Too many
   errors", when the test stops. */
int aaCountResult(int result, int* status, int* failures);

#endif
