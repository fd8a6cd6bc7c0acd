/*
 * imgdata.cpp - seed of the day, noise fill and raw data copy.
 */
#include "imgdata.h"
#include "tstrand.h"

#include <stdint.h>
#include <string.h>
#include <time.h>

// Supplies tests with image input: a seed number, random content over a whole image, and a byte
// copy from one image to another. The fill scales each tstRand draw to a fraction and has it
// converted to the image's depth, stepping by the depth's value size. Nothing here seeds the
// generator, so repeatable noise needs seeding before the fill.
int randomSeedOfDay(void)
{
    time_t now = time(NULL);
    struct tm local;
    localtime_r(&now, &local);
    return local.tm_yday;
}

// Every result fits its type while r stays within 0..1. At r = 0.5, 8u gives 127 (from 127.5) and
// 8s gives 0 (from -0.5).
static void storeNoise(char* p, int depth, double r)
{
    switch (depth) {
    case VEK_DEPTH_8U: *(uint8_t*)p = (uint8_t)(r * 255); break;
    case VEK_DEPTH_8S: *(int8_t*)p = (int8_t)(r * 255 - 128); break;
    case VEK_DEPTH_16U: { uint16_t v = (uint16_t)(r * 65535); memcpy(p, &v, 2); break; }
    case VEK_DEPTH_16S: { int16_t v = (int16_t)(r * 65535 - 32768); memcpy(p, &v, 2); break; }
    case VEK_DEPTH_32S: {
        int32_t v = (int32_t)(r * 20000000 - 10000000);
        memcpy(p, &v, 4);
        break;
    }
    case VEK_DEPTH_32F: { float v = (float)(r * 65535 - 32768); memcpy(p, &v, 4); break; }
    }
}

static int valueBytes(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: return 1;
    case VEK_DEPTH_16U: case VEK_DEPTH_16S: return 2;
    case VEK_DEPTH_32S: case VEK_DEPTH_32F: return 4;
    }
    return 0;
}

void fillImageNoise(VekImage* image)
{
    if (image->depth == VEK_DEPTH_1U) {
        for (int y = 0; y < image->height; ++y) {
            unsigned char* row = (unsigned char*)image->imageData + (intptr_t)y * image->widthStep;
            for (int x = 0; x < image->width; ++x) {
                // Pixel 10 lies in byte 1 under mask 0x20. Both branches write the bit, so earlier
                // contents do not matter.
                unsigned char m = (unsigned char)(0x80 >> (x % 8));
                if (tstRand() / 32767.0 >= 0.5)
                    row[x / 8] = (unsigned char)(row[x / 8] | m);
                else
                    row[x / 8] = (unsigned char)(row[x / 8] & ~m);
            }
        }
        return;
    }
    int size = valueBytes(image->depth);
    if (size == 0) return;
    /* A plane-order row holds one channel, and the planes follow each other
       row after row. */
    int rows = image->height, values = image->width * image->nChannels;
    // A 4 x 2 image of 3 channels is walked as 6 rows of 4 values here, otherwise as 2 rows of 12.
    if (image->dataOrder == VEK_DATA_ORDER_PLANE) {
        rows = image->height * image->nChannels;
        values = image->width;
    }
    for (int y = 0; y < rows; ++y) {
        char* row = image->imageData + (intptr_t)y * image->widthStep;
        for (int k = 0; k < values; ++k) storeNoise(row + (intptr_t)k * size, image->depth,
                                                    tstRand() / 32767.0);
    }
}

void copyImageBuffer(VekImage* dst, const VekImage* src)
{
    if (!dst || !src || !dst->imageData || !src->imageData) return;
    int bytes = src->imageSize < dst->imageSize ? src->imageSize : dst->imageSize;
    // A negative size would become huge as size_t, hence the test.
    if (bytes > 0) memcpy(dst->imageData, src->imageData, (size_t)bytes);
}
