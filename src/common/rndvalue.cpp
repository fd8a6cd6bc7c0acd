/*
 * rndvalue.cpp - typed random values and vectors.
 */
#include "rndvalue.h"
#include "tstrand.h"

#include <math.h>

// Turns the suite's generator into typed scalars, ranged values and vectors. Each scalar takes one
// draw, and the vector functions hand a scalar function to fillBackwards, so the values depend on
// the seed and on the order of the calls.
void rndSeed(unsigned seed)
{
    tstSrand(seed);
}

short rndShort(void)
{
    return (short)(tstRand() - 16383);
}

short rndShortRaw(void)
{
    return rndShort();
}

int rndInt(void)
{
    return tstRand();
}

int rndIntRaw(void)
{
    return rndInt();
}

float rndFloat(void)
{
    // Draw 0 gives -1 and draw 32767 gives 65534 / 32767 - 1 = 1. Exactly 0 does not occur, as
    // 32767 is odd.
    return (float)(tstRand() * 2.0 / 32767 - 1);
}

float rndFloatRaw(void)
{
    return rndFloat();
}

double rndDouble(void)
{
    return tstRand() * 2.0 / 32767 - 1;
}

double rndDoubleRaw(void)
{
    return rndDouble();
}

double rndRangeDouble(double a, double b)
{
    return a + tstRand() * ((b - a) / 32767);
}

double rndRangeDoubleAlias(double a, double b)
{
    return rndRangeDouble(a, b);
}

float rndRangeFloat(float a, float b)
{
    float step = (float)((b - a) / 32767.0);
    return a + (float)tstRand() * step;
}

float rndRangeFloatRaw(float a, float b)
{
    return rndRangeFloat(a, b);
}

int rndRangeInt(int a, int b)
{
    // Adding 0.5 before floor rounds halves upward, for negative values too. The end values get
    // about half the share of the inner ones: for 0..3, draws 0..5461 give 0 and draws 5462..16383
    // give 1.
    return (int)floor(rndRangeDouble(a, b) + 0.5);
}

int rndRangeIntAlias(int a, int b)
{
    return rndRangeInt(a, b);
}

short rndRangeShort(short a, short b)
{
    return (short)rndRangeInt(a, b);
}

short rndRangeShortRaw(short a, short b)
{
    return rndRangeShort(a, b);
}

template <typename T, typename F>
static void fillBackwards(T* vector, int n, F draw)
{
    // Counting down fixes which element gets which draw; a forward loop would reverse the vector a
    // seed gives.
    for (int i = n - 1; i >= 0; --i) vector[i] = draw();
}

void rndVectorShort(short* vector, int n)
{
    fillBackwards(vector, n, rndShort);
}

void rndVectorInt(int* vector, int n)
{
    fillBackwards(vector, n, rndInt);
}

void rndVectorFloat(float* vector, int n)
{
    fillBackwards(vector, n, rndFloat);
}

void rndVectorDouble(double* vector, int n)
{
    fillBackwards(vector, n, rndDouble);
}

void rndVectorRangeShort(short* vector, int n, short a, short b)
{
    fillBackwards(vector, n, [=] { return rndRangeShort(a, b); });
}

void rndVectorRangeInt(int* vector, int n, int a, int b)
{
    fillBackwards(vector, n, [=] { return rndRangeInt(a, b); });
}

void rndVectorRangeFloat(float* vector, int n, float a, float b)
{
    fillBackwards(vector, n, [=] { return rndRangeFloat(a, b); });
}

void rndVectorRangeDouble(double* vector, int n, double a, double b)
{
    fillBackwards(vector, n, [=] { return rndRangeDouble(a, b); });
}
