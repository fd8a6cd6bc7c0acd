/*
 * cnahkit.cpp - helpers of the tiled point-operation modules.
 */
#include "cnahkit.h"
#include "tst.h"
#include "tstrand.h"

#include <stdint.h>
#include <time.h>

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
    double t = (double)(int64_t)v;
    int64_t r = (int64_t)t + ((double)v - t >= 0.5 ? 1 : 0);
    if (r > hi) return hi;
    if (r < lo) return lo;
    return (int)r;
}

int cnaSampleSize(int depth)
{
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
            if (!pixelOrder) row += (int64_t)c * image->widthStep * h;
            for (int x = 0; x < w; x++) {
                int64_t s = (int64_t)w * (y + (int64_t)c * h) + x;
                int64_t i = pixelOrder ? c + (int64_t)x * n : x;
                switch (depth) {
                case VEK_DEPTH_1U: {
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

/* One integer asked again while below its bound. */
static int cnaReadBounded(int* value, const char* name, const char* def, const char* help,
                          int bound)
{
    int tries = 0;
    for (;;) {
        if (!tstReadInt(value, name, def, help)) return 0;
        if (*value >= bound) return 1;
        if (!tstReadRetry(&tries, name)) return 0;
    }
}

int cnaReadParams(CnaParams* p, int nOffsets)
{
    static const struct {
        const char* name;
        const char* def;
        const char* help;
        int bound;
    } reads[14] = {
        {"&wmin", "8", " min width  (>=2)", 2},
        {"&wmax", "32", " max width  (>=2)", 2},
        {"&wstep", "20", "increment of width  (>=1)", 1},
        {"&hmin", "8", " min height  (>=2)", 2},
        {"&hmax", "32", " max height  (>=2)", 2},
        {"&hstep", "20", "increment of height (>=1)", 1},
        {"&nchmin", "1", " min number of channels(>=1)", 1},
        {"&nchmax", "3", " max number of channels(>=1)", 1},
        {"&wtilemin", "8", " min width of tile are multiples of 8 (>=8)", 8},
        {"&wtilemax", "32", " max width  of tile are multiples of 8 (>=8)", 8},
        {"&pow_wtile", "1", "power of increment for tile's width  (>=1)", 1},
        {"&htilemin", "8", " min height of tile are multiples of 8 (>=8)", 8},
        {"&htilemax", "32", " max height of tile are multiples of 8 (>=8)", 8},
        {"&pow_htile", "1", "power of increment for tile's height  (>=1)", 1},
    };
    static const char* const offNames[4] = {"&xOffset_src", "&yOffset_src", "&xOffset_dst",
                                            "&yOffset_dst"};
    static const char* const offDefs[4] = {"1", "0", "0", "1"};
    int* fields[14] = {&p->wmin, &p->wmax, &p->wstep, &p->hmin, &p->hmax, &p->hstep,
                       &p->nchmin, &p->nchmax, &p->wtilemin, &p->wtilemax, &p->powWtile,
                       &p->htilemin, &p->htilemax, &p->powHtile};
    for (int i = 0; i < 14; i++)
        if (!cnaReadBounded(fields[i], reads[i].name, reads[i].def, reads[i].help,
                            reads[i].bound))
            return 0;
    for (int i = 0; i < nOffsets; i++)
        if (!cnaReadBounded(&p->off[i], offNames[i], offDefs[i],
                            "the offset from the origin of the ROI(>=0)", 0))
            return 0;
    return 1;
}
