/*
 * cj_itable.h - what the bad-arguments engine (cj_ihead.cpp) and its
 * function table (cj_itable.cpp) share: the image slots, the store of the
 * other arguments, the log lines and the table's rows.
 */
#ifndef CJ_ITABLE_H
#define CJ_ITABLE_H

#include "vek.h"

#define CJ_SLOTS 24

/* The images of the current row's slots, and the slot the call gets as
   NULL (check 1), or -1. */
extern VekImage* cjSlot[CJ_SLOTS];
extern int cjNullSlot;

/* The image of slot k as the current call passes it. */
VekImage* cjImg(int k);

/* The arguments other than images, made by a row's preparation. */
typedef struct CjStore {
    int i1, i2, i3, i4, i5, i6, i7;
    int iValue, iFlip, iDivide, iFilter;
    float f1, f2, f3;
    double d1, d2, d3, d4;
    VekConvKernel* kernel;
    VekConvKernel* kernel2;
    VekConvKernel* kernels[2];
    VekConvKernelFP* kernelFP;
    VekConvKernelFP* kernelFP2;
    VekConvKernelFP* kernelsFP[2];
    int* values;
    int* values2;
    float* valuesFP;
    float* valuesFP2;
    VekLUT** luts;
    VekColorTwist* twist;
    BITMAPINFOHEADER* dib;
    VekImage* newImage;
    void* pixel;
    unsigned char pixelValue[16];   /* what pixel points to while a pixel row runs */
    float minValue, maxValue;       /* what vekMinMaxFP's row writes */
    VekMomentState momentState;
    double moment;
    double quadOut[4][2];
    double boundOut[2][2];
    double bilinearOut[2][4];
    double perspectiveOut[3][3];
    double affineOut[2][3];
} CjStore;

extern CjStore cjStore;

/* One library function: its image slots, how its other arguments are
   made and released, and the exact call. */
typedef struct CjRow {
    const char* name;
    int first, end;          /* image slots first .. end - 1 */
    int depth;               /* the depth of the row's ordinary slots */
    int (*prepare)(void);    /* 1, or -1 after its message; NULL: none */
    void (*call)(void);      /* NULL for the rows without images */
    void (*release)(void);   /* NULL: nothing to release */
} CjRow;

extern const CjRow cjRows[];
extern const int cjRowCount;

/* Where the log's lines go (tst.h). */
#define CJ_FLAGS (TW_RUN | TW_CON | TW_SUM)

/* Lines of the log, written when flag is set. */
void cjLogLine(int flag, const char* text);
void cjLogText(int flag, const char* text);
void cjLogPointer(int flag, const char* label, const void* pointer);
void cjLogInt(int flag, const char* label, int value);
/* No check logs a float field yet. */
void cjLogFloat(int flag, const char* label, float value);
void cjLogStatus(int flag);

#endif
