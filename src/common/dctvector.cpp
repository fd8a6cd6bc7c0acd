/*
 * dctvector.cpp - input vectors for the DCT tests.
 */
#include "dctvector.h"
#include "tstrand.h"

#include <time.h>

// Fills the shorts by kind in one pass, then converts them in a second, so both arrays carry
// identical whole numbers.
void dctFillTestVector(short* v, float* vf, int n, int m, int kind)
{
    tstSrand((unsigned)time(NULL));
    int count = n * m;
    for (int i = 0; i < count; ++i) {
        bool even = i % 2 == 0;
        switch (kind) {
        case 0: v[i] = 255; break;
        case 1: v[i] = even ? 0 : 255; break;
        case 2: v[i] = even ? 255 : 0; break;
        case 3: v[i] = even ? 255 : 128; break;
        // A draw of 0 gives -300 and 32767 gives 300; the cast drops the fraction.
        default: v[i] = (short)(tstRand() / 32767.0 * 600 - 300); break;
        }
    }
    for (int i = 0; i < count; ++i) vf[i] = (float)v[i];
}
