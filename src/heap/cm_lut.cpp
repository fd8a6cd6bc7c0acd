/*
 * cm_lut.cpp - look-up tables along a few value curves.
 */
#include "cm_lut.h"
#include "cm_misc.h"
#include "cm_print.h"
#include "tst.h"
#include "tstmem.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

// Builds one look-up table per channel by sampling a curve at evenly spread keys. tvekCreateLuts
// settles the key count and step, gets zeroed tables from tvekAllocLuts and fills them through one
// curve function chosen by pointer. The closing NULL of the set is its only length record, so the
// later passes over a set, tvekDeleteLuts included, walk to it.
#define LUT_ALLOC_SOURCE "../src/heap/cm_in"

/* Truncation toward zero, limited to the int range; NaN gives 0. */
static int truncInt(double v)
{
    // NaN fails both range tests below, so it is caught first; it arises when m is 0 and a curve
    // divides 0 by 0. The range tests come before the cast because converting a double outside the
    // int range is undefined.
    if (v != v) return 0;
    if (v <= (double)INT_MIN) return INT_MIN;
    if (v >= (double)INT_MAX) return INT_MAX;
    return (int)v;
}

int tvekLutCurveLinear(int x, int m)
{
    (void)m;
    return x;
}

int tvekLutCurveSine(int x, int m)
{
    return truncInt(m * sin(1.5707963 * x / m));
}

int tvekLutCurveCosine(int x, int m)
{
    // Adding three quarters of a turn makes the sine a negated cosine, so this is m * (1 - cos):
    // slow at first, steep near m. For m 255 the key 128 gives 75, where the sine curve gives 180.
    return truncInt(m * (sin(1.5707963 * x / m + 4.7123889) + 1.0));
}

int tvekLutCurveS(int x, int m)
{
    double t = 2.0 * x / m;
    return truncInt(m / 2.0 * (sin(1.5707963 * t - 1.5707963) + 1.0));
}

int tvekLutCurveInverseS(int x, int m)
{
    double t = 2.0 * x / m;
    // A sine quarter fills the lower half and a cosine quarter the upper, meeting at m / 2, so the
    // curve is flat in the middle. For m 255 the key 64 gives 90, against 37 on the S curve.
    if (t <= 1.0) return truncInt(m / 2.0 * sin(1.5707963 * t));
    return truncInt(m / 2.0 * (sin(1.5707963 * (t - 1.0) + 4.7123889) + 2.0));
}

static int* allocInts(int num, int line)
{
    int64_t bytes = (int64_t)num * (int64_t)sizeof(int);
    int* block = (int*)tstmAlloc(bytes > INT_MAX ? -1 : (int)bytes, LUT_ALLOC_SOURCE, line);
    if (block) memset(block, 0, (size_t)bytes);
    return block;
}

VekLUT** tvekAllocLuts(int nChannels, int num)
{
    if (nChannels < 0) nChannels = 0;
    int64_t setBytes = ((int64_t)nChannels + 1) * (int64_t)sizeof(VekLUT*);
    VekLUT** luts = (VekLUT**)tstmAlloc(setBytes > INT_MAX ? -1 : (int)setBytes,
                                        LUT_ALLOC_SOURCE, 1563);
    if (!luts) return NULL;
    memset(luts, 0, (size_t)setBytes);
    for (int c = 0; c < nChannels; ++c) {
        VekLUT* lut = (VekLUT*)tstmAlloc(sizeof(VekLUT), LUT_ALLOC_SOURCE, 1567);
        if (!lut) return tvekDeleteLuts(luts);
        memset(lut, 0, sizeof(VekLUT));
        // Stored before its arrays are made, so that a failure below lets tvekDeleteLuts reach
        // this table too; the zeroed slot after it ends that walk.
        luts[c] = lut;
        lut->num = num;
        lut->key = allocInts(num, 1568);
        lut->value = allocInts(num, 1569);
        lut->factor = allocInts(num, 1570);
        if (!lut->key || !lut->value || !lut->factor) return tvekDeleteLuts(luts);
    }
    return luts;
}

VekLUT** tvekDeleteLuts(VekLUT** luts)
{
    if (!luts) return NULL;
    for (VekLUT** p = luts; *p; ++p) {
        tstFree((*p)->key);
        tstFree((*p)->value);
        tstFree((*p)->factor);
        tstFree(*p);
    }
    tstFree(luts);
    return NULL;
}

VekLUT** tvekCreateLuts(const VekImage* image, int num, int interpolateType, int curve)
{
    if (!image) return NULL;
    int m = tvekDepthMax(image->depth);
    int64_t top = (int64_t)m + 1;
    // For 8-bit values top is 256, so num 0 becomes 257 keys with step 1; num 4 gives step 85.33
    // and the keys 0, 85, 170 and 256.
    if (num == 0 || num > top + 1) num = (int)(top + 1 > INT_MAX ? INT_MAX : top + 1);
    if (num < 2) num = 2;
    double step = (double)top / (num - 1);
    if (step < 1.0) step = 1.0;
    /* One key per value of 32s asks for INT_MAX entries: no block of the
       suite's allocator holds their ints, so the set is not made, and the
       line says why (the caller skips what it was for). */
    if ((int64_t)num * (int64_t)sizeof(int) > INT_MAX) {
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "Look-up tables of %d entries (%s) pass the 2 GB a block this test allows:"
                 " none is made\n",
                 num, tvekTextDepth(image->depth));
        return NULL;
    }

    VekLUT** luts = tvekAllocLuts(image->nChannels, num);
    if (!luts) return NULL;

    int (*f)(int, int);
    switch (curve) {
    case TVEK_LUT_LINEAR:    f = tvekLutCurveLinear; break;
    case TVEK_LUT_COSINE:    f = tvekLutCurveCosine; break;
    case TVEK_LUT_S:         f = tvekLutCurveS; break;
    case TVEK_LUT_INVERSE_S: f = tvekLutCurveInverseS; break;
    default:                 f = tvekLutCurveSine; break;
    }
    for (VekLUT** p = luts; *p; ++p) {
        VekLUT* lut = *p;
        lut->interpolateType = interpolateType;
        for (int i = 0; i < num - 1; ++i) {
            lut->key[i] = truncInt(i * step);
            lut->value[i] = f(lut->key[i], m);
            lut->factor[i] = 0;
        }
        /* 32s: the largest value + 1 does not fit the key. */
        lut->key[num - 1] = top > INT_MAX ? INT_MAX : (int)top;
    }
    return luts;
}

void tvekSetLutsInterpolation(VekLUT** luts, int interpolateType)
{
    if (!luts) return;
    for (VekLUT** p = luts; *p; ++p) (*p)->interpolateType = interpolateType;
}

// Runs upward in place, so each entry adds a sum already finished: 0, 64, 128, 192, 0 becomes 0,
// 64, 192, 384, 384.
void tvekAccumulateLutValues(VekLUT** luts)
{
    if (!luts) return;
    for (VekLUT** p = luts; *p; ++p)
        for (int i = 1; i < (*p)->num; ++i) (*p)->value[i] += (*p)->value[i - 1];
}
