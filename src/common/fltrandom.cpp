/*
 * fltrandom.cpp - random ranges and the random quarter-disc mask of the
 * filter tests.
 */
#include "fltrandom.h"
#include "fltpixel.h"
#include "tstrand.h"

// Draws bounded numbers by rejection from tstRand, and sets or clears mask bits inside the ROI,
// finding its extent with fltRoiSize and each bit with fltPixelAddr1U.
int fltRandomInRange(int a, int b)
{
    if (a >= b) return b;
    if (b <= 0 || a > TST_RAND_MAX) return a;
    int r;
    do {
        r = tstRand() % b;
    } while (r < a);
    return r;
}

void fltRandomDiscMask(VekImage* mask)
{
    int w, h;
    fltRoiSize(mask, &w, &h);
    // An 8 x 6 region gives c = 3, so i = 2, j = 2 (8 < 9) takes a draw and i = 0, j = 3 (9) does
    // not.
    int c = (w < h ? w : h) / 2;
    unsigned char* data = (unsigned char*)mask->imageData;
    for (int i = 0; i < h; ++i)
        for (int j = 0; j < w; ++j) {
            unsigned bit = fltPixelAddr1U(mask, i, j, 1);
            unsigned char m = (unsigned char)(0x80 >> (bit % 8));
            if (i * i + j * j < c * c && (tstRand() & 1))
                data[bit / 8] = (unsigned char)(data[bit / 8] | m);
            else
                data[bit / 8] = (unsigned char)(data[bit / 8] & ~m);
        }
}
