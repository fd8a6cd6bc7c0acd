/*
 * nccref.h - the cross-correlation test's own normalized cross-correlation:
 * for every position of a w x h region, D = S * Sts / sqrt(Sss * Ttt) of the
 * template and the source window anchored at the template's centre
 * (tw / 2, th / 2), source values outside the source image being 0, scaled
 * by the depth's S and stored into the destination.
 *
 * Arguments: template, source, combined 1u mask of the region or NULL
 * (a clear bit stores 0), destination, w, h, the template's, the mask's
 * (bytes) and the destination's row steps (elements), the channel count n
 * and the test's channel of interest (0 none).  The source's ROI and mask
 * are set aside during the call and restored.
 */
#ifndef NCCREF_H
#define NCCREF_H

#include "vek.h"

void statNormCrossCorrRef8U(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                            int h, int tplStep, int maskStep, int dstStep, int n, int coi);
void statNormCrossCorrRef8S(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                            int h, int tplStep, int maskStep, int dstStep, int n, int coi);
void statNormCrossCorrRef16U(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                             int h, int tplStep, int maskStep, int dstStep, int n, int coi);
void statNormCrossCorrRef16S(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                             int h, int tplStep, int maskStep, int dstStep, int n, int coi);
void statNormCrossCorrRef32S(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                             int h, int tplStep, int maskStep, int dstStep, int n, int coi);
void statNormCrossCorrRef32F(VekImage* tpl, VekImage* src, VekImage* mask, VekImage* dst, int w,
                             int h, int tplStep, int maskStep, int dstStep, int n, int coi);

#endif
