/*
 * cnahkit.cpp - helpers of the tiled point-operation modules.
 */
#include "cnahkit.h"
#include "cnakit.h"
#include "tst.h"
#include "tstrand.h"

#include <stdint.h>
#include <time.h>

// Supplies the random values, sample sizes, key table and walk parameters the tiled test bodies
// share, and writes a channel-major sample buffer into an image of either data order.
// cnaSetImageData takes the size and row step from the image itself, so its data must be allocated
// first and the buffer must match its dimensions.
const int cnaKeys[9] = {0, 1, 2, 100, 200, 256, 1000, 30000, 65536};

int cnaKeyCount(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U: return 3;
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: return 6;
    default: return 9;
    }
}

int cnaRandomInt(int* seeded, int lo, int hi)
{
    if (!*seeded) {
        tstSrand((unsigned)time(NULL));
        *seeded = 1;
    }
    float step = (float)(((double)hi - (double)lo) / 32767.0);
    float v = (float)((double)lo + (double)tstRand() * (double)step);
    // Cuts off the fraction and adds 1 when it is at least 0.5: for 0 to 255 a draw of 16384 gives
    // about 127.504, hence 128.
    double t = (double)(int64_t)v;
    int64_t r = (int64_t)t + ((double)v - t >= 0.5 ? 1 : 0);
    if (r > hi) return hi;
    if (r < lo) return lo;
    return (int)r;
}

int cnaSampleSize(int depth)
{
    // Drops the top bit and takes the rest as a bit count: 16 gives 2 bytes, while 1 gives 0 and
    // is raised to 1.
    int bits = depth & 0x7fffffff;
    int bytes = bits / 8;
    return bytes ? bytes : 1;
}

void cnaSetImageData(VekImage* image, const void* samples, int depth, int pixelOrder)
{
    const int n = image->nChannels, w = image->width, h = image->height;
    for (int c = 0; c < n; c++)
        for (int y = 0; y < h; y++) {
            char* row = image->imageData + (int64_t)y * image->widthStep;
            // Planes follow one another, each widthStep * h bytes long.
            if (!pixelOrder) row += (int64_t)c * image->widthStep * h;
            for (int x = 0; x < w; x++) {
                int64_t s = (int64_t)w * (y + (int64_t)c * h) + x;
                // With 3 channels in pixel order, channel 1 of column 2 is element 7.
                int64_t i = pixelOrder ? c + (int64_t)x * n : x;
                switch (depth) {
                case VEK_DEPTH_1U: {
                    // Bits fill from the high end: element 10 is mask 0x20 of byte 1.
                    unsigned char bit = (unsigned char)(0x80 >> (i % 8));
                    if (((const unsigned char*)samples)[s]) row[i / 8] |= bit;
                    else row[i / 8] &= (char)~bit;
                    break;
                }
                case VEK_DEPTH_8U: case VEK_DEPTH_8S:
                    ((char*)row)[i] = ((const char*)samples)[s];
                    break;
                case VEK_DEPTH_16U: case VEK_DEPTH_16S:
                    ((int16_t*)row)[i] = ((const int16_t*)samples)[s];
                    break;
                case VEK_DEPTH_32S:
                    ((int32_t*)row)[i] = ((const int32_t*)samples)[s];
                    break;
                default:
                    return;
                }
            }
        }
}


/* The fourteen walk parameters and the offsets are the first rows of the
 * tiled-image kit's parameter table, in the fields' order. */
int cnaReadParams(CnaParams* p, int nOffsets)
{
    int v[CNA_ROI_PARAMS];
    if (!cnaReadParams(v, CNA_TILE_PARAMS + nOffsets)) return 0;
    int* fields[CNA_TILE_PARAMS] = {&p->wmin, &p->wmax, &p->wstep, &p->hmin, &p->hmax,
                                    &p->hstep, &p->nchmin, &p->nchmax, &p->wtilemin,
                                    &p->wtilemax, &p->powWtile, &p->htilemin, &p->htilemax,
                                    &p->powHtile};
    for (int i = 0; i < CNA_TILE_PARAMS; i++) *fields[i] = v[i];
    // The offsets sit together in the table from CNA_XSRC on.
    for (int i = 0; i < nOffsets; i++) p->off[i] = v[CNA_XSRC + i];
    return 1;
}
