/*
 * mirrorref.h - the suite's own mirror, the reference of the mirror tests:
 * the source's region of interest turned over into the destination's, for
 * every depth and both data orders (1u in plane order only).
 *
 * The extent is the smaller ROI row length and the smaller ROI row count of
 * the two images as getRoiGeometry gives them, each image from its own ROI
 * origin; the channels are the source's (its channel of interest alone, or
 * all), and never more than the destination has. Values are copied bit for
 * bit. Nothing happens when either image or its data is absent, when
 * getRoiGeometry refuses either image, or when the two data orders differ.
 */
#ifndef MIRRORREF_H
#define MIRRORREF_H

#include "vek.h"

/* flip -1: about both axes; 0: about the horizontal axis (rows reversed);
   1: about the vertical axis (columns reversed); any other value does
   nothing. */
void mirrorReference(const VekImage* src, VekImage* dst, int flip);

/* Rows reversed: source row r goes to destination row m - 1 - r. */
void mirrorRefHorzAxis(const VekImage* src, VekImage* dst);
/* Columns reversed; in pixel order the pixels are reversed and the
   channels of a pixel keep their order. */
void mirrorRefVertAxis(const VekImage* src, VekImage* dst);
void mirrorRefBothAxes(const VekImage* src, VekImage* dst);

#endif
