/*
 * cjamorf.h - the mask images of the opening and closing tests.
 */
#ifndef CJAMORF_H
#define CJAMORF_H

#include "vek.h"

/* A mask image's alignment, size and ROI (hasRoi 0: none). */
typedef struct {
    int align, width, height;
    int hasRoi, coi, x, y, w, h;
} CjMaskImageRow;

#define CJ_MASK_IMAGE_ROWS 2
extern const CjMaskImageRow cjMaskImageTable[CJ_MASK_IMAGE_ROWS];

/* Gives image a one-channel 1u mask image of the row ("TEST", "test", pixel
   order, top-left, its data 0), freeing the mask it had. 1, or -1 when the
   mask cannot be made: the image then keeps its own. */
int cjCreateMaskImage(VekImage* image, const CjMaskImageRow* row);

#endif
