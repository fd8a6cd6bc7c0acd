/*
 * colorcase.h - what the colour-model tests share: their depth, data order
 * and alignment tables with the constants' names, the depths each colour
 * model is tried at, and the lines that describe a failing image.
 */
#ifndef COLORCASE_H
#define COLORCASE_H

#include "vek.h"

typedef struct {
    int value;
    const char* name;
} ColorNamed;

#define COLOR_DEPTHS 4
#define COLOR_ORDERS 2
#define COLOR_ALIGNS 2

/* In the order the tests run them: 32f, 32s, 16u, 8u; pixel, plane;
   4 and 32 bytes. */
extern const ColorNamed colorDepths[COLOR_DEPTHS];
extern const ColorNamed colorOrders[COLOR_ORDERS];
extern const ColorNamed colorAligns[COLOR_ALIGNS];

/* The name of a data order or an alignment of the tables ("?" for others). */
const char* colorOrderName(int order);
const char* colorAlignName(int align);

/* 1 when a model text is tried at the depth: first letter 'H' (HSV, HLS)
   not at 32f, 'L' (LUV) at 32f only, third letter 'C' (YCC) at 8u only,
   every other model at all four depths. */
int colorModelAllows(const char* model, int depth);

/* Writes (TW_RUN, TW_CON, TW_SUM) "w=%3d h=%3d ch=%d aCh=%d\n" and
   "depth=%s order=%s align=%s\n" for the image, with the names given. */
void colorWriteImage(const VekImage* image, const char* depthName, const char* orderName,
                     const char* alignName);

#endif
