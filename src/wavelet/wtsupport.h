/*
 * wtsupport.h - what the three wavelet test files share: the result state
 * of the running test and case, the case enumerators (user filter sets,
 * fixed wavelets, source images) in automatic or manual mode, the one
 * kernel record the library fills, the user taps, the source images, the
 * calls into the library and into the reference transform, and the case
 * lines and tap tables.  The state is module-level and keeps its values
 * between tests; one wavelet test runs at a time.
 */
#ifndef WTSUPPORT_H
#define WTSUPPORT_H

#include "vek.h"

#define WTS_ALL_FLAGS (TW_RUN | TW_DEBUG | TW_CON | TW_LST | TW_SUM)
#define WTS_LOG_FLAGS (TW_DEBUG | TW_LST | TW_SUM)

void wtsBeginTest(void);
void wtsBeginCase(void);
void wtsFail(void);
int wtsCaseFailed(void);
int wtsAnyFailed(void);
int wtsResult(void);
int wtsCaseResult(void);

int wtsReadUserFilterMode(void);
int wtsReadFixedFilterMode(void);
int wtsReadImageMode(void);

void wtsResetUserFilters(void);
int wtsNextUserFilter(void);
void wtsResetFixedFilters(void);
int wtsNextFixedFilter(void);
void wtsResetImages(void);
int wtsNextImage(void);

VekImage* wtsCreateSourceImage(void);
int wtsInitFixedKernel(void);
void wtsAllocUserTaps(void);
void wtsFreeUserTaps(void);
int wtsInitUserTaps(void);
int wtsInitUserFilter(void);
int wtsInitUserFilter4(void);
void wtsFreeKernel(void);
void wtsDecompose(VekImage* src, VekImage* approx, VekImage* xDetail, VekImage* yDetail,
                  VekImage* dDetail);
void wtsReconstruct(VekImage* approx, VekImage* xDetail, VekImage* yDetail, VekImage* dDetail,
                    VekImage* dst);
void wtsRefDecompose(VekImage* src, VekImage* approx, VekImage* xDetail, VekImage* yDetail,
                     VekImage* dDetail);
void wtsRefReconstruct(VekImage* approx, VekImage* xDetail, VekImage* yDetail,
                       VekImage* dDetail, VekImage* dst);
void wtsGetState(VekWtKernel* kernelCopy, int* type, int* par1, int* par2, int* typeClass,
                 float* taps[4], int lengths[4], int offsets[4]);

void wtsPrintImage(void);
void wtsPrintFixedCase(void);
void wtsPrintUserCase(void);
void wtsPrintUserTaps(int flags);
void wtsPrintKernelTaps(int flags);
/* "wtKernel.type = ..." and the four filters' fields. */
void wtsPrintKernelDump(void);

/* The region of img inside the image (its size without a ROI). */
void wtsRegionSize(const VekImage* img, int* w, int* h);

/* One level of the separable transform composed of the library's float
   convolution, scaling and addition, with the taps, lengths and offsets
   that kernel holds; raises TST_EXC_NOMEM when a temporary cannot be made. */
void wtRefDecompose(const VekWtKernel* kernel, const VekImage* src, VekImage* approx,
                    VekImage* xDetail, VekImage* yDetail, VekImage* dDetail);
void wtRefReconstruct(const VekWtKernel* kernel, const VekImage* approx, const VekImage* xDetail,
                      const VekImage* yDetail, const VekImage* dDetail, VekImage* dst);

/* "not within tol": a NaN error fails too. */
int wtsBeyond(double error, double tol);

/* After an exception out of a guarded run: its name becomes the test's
   result text and the console says what happened. */
void wtsAnnounceException(void);

/* What a transform test (decomposition or reconstruction) adds to the
   shared run: its separator line, its images made per source and released,
   one case, its dumps and the reset of its errors. releaseFirst: after an
   exception the images are released before the case lines and dumps are
   written, else after them. */
typedef struct {
    void (*separator)(char c);
    void (*makeImages)(void);
    void (*runCase)(int user);
    void (*release)(void);
    void (*dumps)(int flags);
    void (*resetErrors)(void);
    int releaseFirst;
} WtsTransformTest;

/* The body of a transform test over every source image and every fixed
   wavelet (user 0) or user filter set (user 1), guarded: -1 when a mode read
   was abandoned, else the test's result. */
int wtsTransformBody(const WtsTransformTest* t, int user);

#endif
