/*
 * rndfill.cpp - random fills of whole images between two bounds.
 */
#include "rndfill.h"
#include "tstrand.h"

#include <stdint.h>
#include <string.h>

// Fills whole images with random values from the suite's generator, one draw per element.
// rfillImageRange picks the fill by depth and limits the bounds to it, rfillImageRange32F serves
// floats, and both end in fillData, which checks data and depth, walks the rows and scales each
// draw with rfillRandom. The order of the walk decides which element gets which draw, so changing
// it changes the images a seed gives.
double rfillRandom(double a, double b)
{
    return a + tstRand() * ((b - a) / 32767);
}

int rfillIsPlanar(const VekImage* image)
{
    return image->dataOrder == VEK_DATA_ORDER_PLANE || image->nChannels == 1;
}

static int clampTo(int value, int lo, int hi)
{
    return value < lo ? lo : value > hi ? hi : value;
}

int rfillClamp8U(int value)
{
    return clampTo(value, 0, 255);
}

int rfillClamp8S(int value)
{
    return clampTo(value, -128, 127);
}

int rfillClamp16U(int value)
{
    return clampTo(value, 0, 65535);
}

int rfillClamp16S(int value)
{
    return clampTo(value, -32768, 32767);
}

/* Walks every element in the order of the draws. */
template <typename T>
static int fillData(VekImage* image, int depth, double lo, double hi)
{
    // The depth must match T, since T sets the size of each write. A mismatch returns 0 before a
    // number is drawn.
    if (!image || !image->imageData || image->depth != depth) return 0;
    int w = image->width, h = image->height, nc = image->nChannels;
    intptr_t step = image->widthStep;
    if (rfillIsPlanar(image)) {
        /* In plane order plane p, row y lies p x height + y rows in; one
           channel in pixel order is the same walk. */
        int planes = image->dataOrder == VEK_DATA_ORDER_PLANE ? nc : 1;
        for (int p = 0; p < planes; ++p)
            for (int y = 0; y < h; ++y) {
                // With height 100, row 5 of plane 2 is row 2 x 100 + 5 = 205 from the data start.
                char* row = image->imageData + step * ((intptr_t)p * h + y);
                for (int x = 0; x < w; ++x) {
                    // For integer types the cast drops the fraction: with bounds 0 and 255 a draw
                    // of 16384 scales to about 127.504 and is stored as 127.
                    T v = (T)rfillRandom(lo, hi);
                    memcpy(row + sizeof(T) * x, &v, sizeof(T));
                }
            }
        return 1;
    }
    for (int y = 0; y < h; ++y) {
        char* row = image->imageData + step * y;
        for (int k = 0; k < w * nc; ++k) {
            T v = (T)rfillRandom(lo, hi);
            memcpy(row + sizeof(T) * k, &v, sizeof(T));
        }
    }
    return 1;
}

int rfillData8U(VekImage* image, int lo, int hi)
{
    return fillData<uint8_t>(image, VEK_DEPTH_8U, lo, hi);
}

int rfillData8S(VekImage* image, int lo, int hi)
{
    return fillData<int8_t>(image, VEK_DEPTH_8S, lo, hi);
}

int rfillData16U(VekImage* image, int lo, int hi)
{
    return fillData<uint16_t>(image, VEK_DEPTH_16U, lo, hi);
}

int rfillData16S(VekImage* image, int lo, int hi)
{
    return fillData<int16_t>(image, VEK_DEPTH_16S, lo, hi);
}

int rfillData32S(VekImage* image, int lo, int hi)
{
    return fillData<int32_t>(image, VEK_DEPTH_32S, lo, hi);
}

int rfillData32F(VekImage* image, float lo, float hi)
{
    return fillData<float>(image, VEK_DEPTH_32F, lo, hi);
}

int rfillImageRange(VekImage* image, int lo, int hi)
{
    if (!image || !image->imageData) return 0;
    switch (image->depth) {
    // Bounds -10 and 300 become 0 and 255 here. Without the limit a scaled value could lie outside
    // the element type, where converting a double is undefined.
    case VEK_DEPTH_8U: return rfillData8U(image, rfillClamp8U(lo), rfillClamp8U(hi));
    case VEK_DEPTH_8S: return rfillData8S(image, rfillClamp8S(lo), rfillClamp8S(hi));
    case VEK_DEPTH_16U: return rfillData16U(image, rfillClamp16U(lo), rfillClamp16U(hi));
    case VEK_DEPTH_16S: return rfillData16S(image, rfillClamp16S(lo), rfillClamp16S(hi));
    case VEK_DEPTH_32S: return rfillData32S(image, lo, hi);
    }
    return 0;
}

int rfillImageRange32F(VekImage* image, float lo, float hi)
{
    return rfillData32F(image, lo, hi);
}
