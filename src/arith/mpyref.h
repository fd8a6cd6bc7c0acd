/*
 * mpyref.h - the suite's own product of two 2-D spectra in the packed
 * real-complex layout, one function per depth, against which the
 * library's spectrum multiplication is judged.
 *
 * Per channel, over the region's W x H elements: element 0 of a row and,
 * for even W, element W - 1 are real; the elements between come in
 * (re, im) pairs (1, 2), (3, 4), ... Row 0 and, for even H, row H - 1 are
 * such rows on their own; the rows between come in pairs (1, 2), (3, 4),
 * ... in which column 0 (and W - 1 for even W) holds one complex number,
 * its real part in the first row of the pair and its imaginary part in the
 * second, and the other columns of each row hold (re, im) pairs.
 *
 * The arguments: the two sources and the reference destination (each read
 * from its own ROI origin, or the image origin without a ROI), the number
 * of channels, each image's channel of interest (0: channels 1 upward),
 * each image's row step in elements, and the region's width and height.
 * The region must lie inside every image. 8s forms the products and sums
 * in integers and saturates; 16s and 32s work in doubles, saturate and
 * truncate toward zero; 32f works in doubles and stores floats.
 */
#ifndef MPYREF_H
#define MPYREF_H

#include "vek.h"

void mpyRCPackRef8s(const VekImage* a, const VekImage* b, VekImage* ref, int channels,
                    int coiA, int coiB, int coiRef, int stepA, int stepB, int stepRef,
                    int width, int height);
void mpyRCPackRef16s(const VekImage* a, const VekImage* b, VekImage* ref, int channels,
                     int coiA, int coiB, int coiRef, int stepA, int stepB, int stepRef,
                     int width, int height);
void mpyRCPackRef32s(const VekImage* a, const VekImage* b, VekImage* ref, int channels,
                     int coiA, int coiB, int coiRef, int stepA, int stepB, int stepRef,
                     int width, int height);
void mpyRCPackRef32f(const VekImage* a, const VekImage* b, VekImage* ref, int channels,
                     int coiA, int coiB, int coiRef, int stepA, int stepB, int stepRef,
                     int width, int height);

#endif
