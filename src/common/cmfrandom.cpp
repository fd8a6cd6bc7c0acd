/*
 * cmfrandom.cpp - seed mode, random numbers and random images of the
 * colour median filter tests.
 */
#include "cmfrandom.h"
#include "cmfnames.h"
#include "tstcore.h"
#include "tstrand.h"

#include <stdint.h>
#include <string.h>
#include <time.h>

// Seeds the suite's generator and shapes its draws into integers, doubles, powers of ten and whole
// random images. The seed with its mode, and the last power of ten with its exponent, stay in
// file-level variables so that they can be read back after a fill. Filling does not seed anything,
// so a repeatable image needs the seed set first and the same sequence of draws after it.
#define CMF_OUT (TW_RUN | TW_CON | TW_LST)

static int seedMode = CMF_SEED_NONE;
static int seedValue = 0;
static int lastExponent = 0;
static double lastPower = 1.0;

void cmfSetSeedMode(int mode, int seed)
{
    switch (mode) {
    case CMF_SEED_NONE: seedMode = mode; break;
    case CMF_SEED_GIVEN:
        seedMode = mode;
        seedValue = seed;
        tstSrand((unsigned)seedValue);
        break;
    case CMF_SEED_CLOCK:
        seedMode = mode;
        seedValue = (int)time(NULL);
        tstSrand((unsigned)seedValue);
        break;
    }
}

int cmfGetSeed(int* mode)
{
    if (mode) *mode = seedMode;
    return seedValue;
}

int cmfRandomInt(int a, int b)
{
    // For (0, 255) a draw of 16384 gives about 127.504, and adding 0.5 before the cut yields 128.
    // The difference b - a is taken as an int and must fit one.
    float s = (float)(b - a) / 32767;
    float t = tstRand() * s + a;
    return (int)(t + 0.5);
}

double cmfRandomDouble(double a, double b)
{
    return a + tstRand() * ((b - a) / 32767.0) + 0.5;
}

double cmfRandomPow10(int a, int b)
{
    lastExponent = cmfRandomInt(a, b);
    double power = 1.0;
    // At most one of the two loops runs, depending on the exponent's sign; an exponent of 0 skips
    // both and leaves 1.0.
    for (int i = 0; i < lastExponent; ++i) power *= 10.0;
    for (int i = 0; i < -lastExponent; ++i) power *= 0.1;
    lastPower = power;
    return power;
}

// A size of 0 marks a depth that cmfFillRandom refuses; drawValue must handle the same set of
// depths.
static int valueBytes(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: return 1;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: return 2;
    case VEK_DEPTH_32F: return 4;
    }
    return 0;
}

static void drawValue(char* p, int depth, double magnitude)
{
    switch (depth) {
    case VEK_DEPTH_8U: *(uint8_t*)p = (uint8_t)cmfRandomInt(0, 255); break;
    case VEK_DEPTH_8S: *(int8_t*)p = (int8_t)cmfRandomInt(-128, 127); break;
    case VEK_DEPTH_16U: {
        uint16_t v = (uint16_t)cmfRandomInt(0, 65535);
        memcpy(p, &v, 2);
        break;
    }
    case VEK_DEPTH_16S: {
        int16_t v = (int16_t)cmfRandomInt(-32768, 32767);
        memcpy(p, &v, 2);
        break;
    }
    case VEK_DEPTH_32F: {
        // Becomes 1 from a draw of 16384 upward, which splits the 32768 possible draws evenly
        // between the signs. The sign is drawn before the size, and swapping them would change the
        // image a given seed produces.
        int negative = (int)(tstRand() / 32767.0 + 0.5);
        double e = cmfRandomDouble(0.1175494351, 1.0);
        if (negative) e = -e;
        float v = (float)(e * magnitude);
        memcpy(p, &v, 4);
        break;
    }
    }
}

void cmfFillRandom(VekImage* image)
{
    double magnitude = 1.0;
    // This draw comes before any pixel and is shared by the whole image, so cmfLastPow10 still
    // reports the scale of a 32f image after the fill.
    if (image->depth == VEK_DEPTH_32F) magnitude = cmfRandomPow10(-20, 20);
    int size = valueBytes(image->depth);
    if (size == 0) {
        tstWrite(CMF_OUT, "%s%s srcImage->depth\n", cmfText(CMF_ERROR),
                 cmfText(CMF_BAD_PARAMETER));
        return;
    }
    char* pixel = (char*)vekMalloc(size * image->nChannels);
    if (!pixel) {
        tstWrite(CMF_OUT, "%s%s for temporary array pPixel\n", cmfText(CMF_ERROR),
                 cmfText(CMF_NO_MEMORY));
        return;
    }
    for (int y = 0; y < image->height; ++y)
        for (int x = 0; x < image->width; ++x) {
            for (int c = 0; c < image->nChannels; ++c)
                drawValue(pixel + (intptr_t)size * c, image->depth, magnitude);
            vekPutPixel(image, x, y, pixel);
        }
    vekFree(pixel);
}

double cmfLastPow10(int* exponent)
{
    if (exponent) *exponent = lastExponent;
    return lastPower;
}
