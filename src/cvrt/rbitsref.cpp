/*
 * rbitsref.cpp - the reference bit reduction (see rbitsref.h).
 */
#include "rbitsref.h"
#include "tstrand.h"

#include <math.h>
#include <stdint.h>
#include <string.h>

// Computes the expected result of a bit reduction by slow, direct formulas on single elements.
// tvekRefReduceBits picks the method, fills the noise tables when noise is asked for and hands a
// RefJitter to the dithering routines. These read the [0, 1] values from fp, choose a level and
// store it through refStoreLevel and refPut, while plain reduction to 8 or 16 bits works on the
// integers of src instead. Error diffusion also writes fp as it goes, so its pixels must be
// visited row by row, left to right, and fp must be scaled afresh before another call.
#define REF_TABLE 1024

// Each rank from 0 to 15 occurs once. Divided by 15 it becomes a threshold from 0 to 1, so rank 8
// gives about 0.533.
static const int refBayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};

// The centre entry is the current pixel. It and the entries before it in raster order are 0, so
// error reaches only pixels not yet visited. The weights sum to 16 here, 48 in refKernelJJN and 42
// in refKernelStucki.
static const int refKernelFS[3][3] = {{0, 0, 0}, {0, 0, 7}, {3, 5, 1}};
static const int refKernelJJN[5][5] = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 7, 5},
                                       {3, 5, 7, 5, 3}, {1, 3, 5, 3, 1}};
static const int refKernelStucki[5][5] = {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 8, 4},
                                          {2, 4, 8, 4, 2}, {1, 2, 4, 2, 1}};

typedef struct {
    float* noise;      /* NULL when no tables were made */
    int* index;
    // Distance between neighbouring levels on the [0, 1] scale, 1 / (levels - 1): 0.25 for 5
    // levels.
    double step;
    // Noise amplitude as a fraction of a step: a noise argument of 20 gives 0.2.
    double c;
} RefJitter;

/* ---- Element access (whole images, pixel or plane order) ---- */

static char* refAddress(const VekImage* image, int x, int y, int ch)
{
    // The low byte of the depth is the element's size in bits, so this is its size in bytes.
    const int e = (image->depth & 0xFF) / 8;
    char* row = image->imageData + (intptr_t)y * image->widthStep;
    // Planes follow one another, each of widthStep * height bytes. The products are widened to
    // intptr_t before they can overflow an int.
    if (image->dataOrder == VEK_DATA_ORDER_PLANE)
        return row + (intptr_t)ch * image->widthStep * image->height + (intptr_t)x * e;
    return row + ((intptr_t)x * image->nChannels + ch) * e;
}

static int64_t refGet(const VekImage* image, int x, int y, int ch)
{
    const char* p = refAddress(image, x, y, ch);
    switch (image->depth) {
    case VEK_DEPTH_8U: return *(const uint8_t*)p;
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; memcpy(&v, p, 4); return v; }
    default: return 0;
    }
}

static void refPut(VekImage* image, int x, int y, int ch, int64_t value)
{
    // The leftmost pixel is the highest bit of its byte: x = 10 goes to byte 1 under mask 0x20.
    // The other seven bits are kept, and ch plays no part.
    if (image->depth == VEK_DEPTH_1U) {
        unsigned char* byte = (unsigned char*)image->imageData + (intptr_t)y * image->widthStep + x / 8;
        unsigned char bit = (unsigned char)(0x80 >> (x % 8));
        *byte = value ? (unsigned char)(*byte | bit) : (unsigned char)(*byte & ~bit);
        return;
    }
    char* p = refAddress(image, x, y, ch);
    switch (image->depth) {
    case VEK_DEPTH_8U: *(uint8_t*)p = (uint8_t)value; break;
    case VEK_DEPTH_16U: { uint16_t v = (uint16_t)value; memcpy(p, &v, 2); break; }
    case VEK_DEPTH_32S: { int32_t v = (int32_t)value; memcpy(p, &v, 4); break; }
    default: break;
    }
}

// The pointer is writable even though the image is const; refDiffuseChannel uses it to add error
// into fp.
static float* refFloat(const VekImage* fp, int x, int y, int ch)
{
    return (float*)(void*)refAddress(fp, x, y, ch);
}

/* The channels reduced: a fourth one is left as it was. */
static int refChannels(const VekImage* dst)
{
    return dst->nChannels > 3 ? 3 : dst->nChannels;
}

/* The level q stored by source and destination depth, truncated. */
static int64_t refStoreLevel(int srcDepth, int dstDepth, double q)
{
    switch (srcDepth) {
    case VEK_DEPTH_32S:
        // Maps 0 to -2147483648 and 1 to 2147483647. The narrower cases below divide the same
        // 32-bit scale without the offset, so q = 1 gives 65535.99 or 255.99, truncated to 65535
        // or 255.
        if (dstDepth == VEK_DEPTH_32S) return (int64_t)(q * 4294967295.0 - 2147483648.0);
        if (dstDepth == VEK_DEPTH_16U) return (int64_t)(q * 4294967295.0 / 65536.0);
        return (int64_t)(q * 4294967295.0 / 16777216.0);
    case VEK_DEPTH_16U:
        if (dstDepth == VEK_DEPTH_16U) return (int64_t)(q * 65535.0);
        // Goes through the 16-bit level first and then keeps its high byte: q = 0.5 gives 32767,
        // then 127.
        return (((int64_t)(q * 65535.0)) & 0xFFFF) >> 8;
    default:
        return (int64_t)(q * 255.0);
    }
}

static double refNoiseAt(const RefJitter* j, int x, int y, int ch)
{
    // Adding ch to the column shifts the lookup in index, so the channels of one pixel draw from
    // different places in the table. Both subscripts wrap at REF_TABLE.
    return j->noise[(x + 2 * y + j->index[(x + ch) % REF_TABLE]) % REF_TABLE];
}

/* ---- No dithering ---- */

static void tvekRefReduceNone1u(const VekImage* dst, VekImage* out, const VekImage* fp)
{
    (void)dst;
    // The comparison is strict, so a value of exactly 0.5 becomes 0.
    for (int y = 0; y < out->height; y++)
        for (int x = 0; x < out->width; x++)
            refPut(out, x, y, 0, *refFloat(fp, x, y, 0) > 0.5f ? 1 : 0);
}

static void tvekRefReduceNone(const VekImage* src, VekImage* dst)
{
    const int nch = refChannels(dst);
    for (int ch = 0; ch < nch; ch++)
        for (int y = 0; y < dst->height; y++)
            for (int x = 0; x < dst->width; x++) {
                int64_t v = refGet(src, x, y, ch);
                int64_t r;
                // Signed values are moved up by 2^31 so that the lowest becomes 0, then the high
                // bits are kept: 0 becomes 0x80000000 and gives 128 in 8 bits. Levels and noise
                // have no influence here.
                if (src->depth == VEK_DEPTH_32S)
                    r = (int64_t)((uint32_t)(v + 2147483648LL) >> (dst->depth == VEK_DEPTH_8U ? 24 : 16));
                else
                    r = v >> 8;
                refPut(dst, x, y, ch, r);
            }
}

/* ---- Error diffusion ---- */

static void refDiffuseChannel(const VekImage* src, VekImage* dst, VekImage* fp, int ch,
                              const int* kernel, int size, const RefJitter* j, int bits)
{
    // Summed from the whole kernel, and used undiminished even where part of the kernel falls
    // outside the image.
    int divisor = 0;
    for (int i = 0; i < size * size; i++) divisor += kernel[i];
    const int half = size / 2;
    for (int y = 0; y < dst->height; y++)
        for (int x = 0; x < dst->width; x++) {
            // The threshold a remainder must exceed to be rounded up: half a step without noise,
            // or a table entry spread around half a step with it.
            double e;
            if (bits)
                e = j->noise ? j->noise[(x + 2 * y + j->index[x % REF_TABLE]) % REF_TABLE] : 0.5;
            else
                e = j->noise ? refNoiseAt(j, x, y, ch) : j->step / 2;
            double v = *refFloat(fp, x, y, ch);
            double q;
            // Values that diffused error has pushed to the ends are clamped together with q, so
            // err is 0 and the excess is not passed on.
            if (v < 1.1920929e-7) {
                q = v = 0;
            } else if (v >= 1) {
                q = v = 1;
            } else if (bits) {
                q = v > e ? 1 : 0;
            } else {
                // With a step of 0.25, v = 0.6 gives f = 0.5 and a remainder of 0.1. That is not
                // above 0.125, so q = 0.5 and err = 0.1, of which Floyd-Steinberg adds 0.1 * 7 /
                // 16 = 0.04375 to the pixel on the right.
                double f = floor(v / j->step) * j->step;
                q = v - f > e ? f + j->step : f;
            }
            refPut(dst, x, y, ch, bits ? (q > 0 ? 1 : 0) : refStoreLevel(src->depth, dst->depth, q));
            const double err = v - q;
            for (int r = 0; r < size; r++)
                for (int k = 0; k < size; k++) {
                    const int w = kernel[r * size + k];
                    const int tx = x + k - half, ty = y + r - half;
                    // Shares that would land outside the image are dropped, not given to other
                    // neighbours.
                    if (w == 0 || tx < 0 || ty < 0 || tx >= dst->width || ty >= dst->height) continue;
                    float* t = refFloat(fp, tx, ty, ch);
                    *t = (float)(*t + w * err / divisor);
                }
        }
}

static void tvekRefErrorDiffusion1u(const VekImage* src, VekImage* dst, VekImage* fp,
                                    const int* kernel, int size, const RefJitter* j)
{
    refDiffuseChannel(src, dst, fp, 0, kernel, size, j, 1);
}

static void tvekRefErrorDiffusion(const VekImage* src, VekImage* dst, VekImage* fp,
                                  const int* kernel, int size, const RefJitter* j)
{
    const int nch = refChannels(dst);
    for (int ch = 0; ch < nch; ch++) refDiffuseChannel(src, dst, fp, ch, kernel, size, j, 0);
}

/* ---- Ordered dithering ---- */

static void tvekRefOrderedDither1u(VekImage* dst, const VekImage* fp, const RefJitter* j)
{
    for (int y = 0; y < dst->height; y++)
        for (int x = 0; x < dst->width; x++) {
            double t = refBayer[y % 4][x % 4] / 15.0;
            if (j->noise) {
                // Within each group of eight pixels the noise column advances by two: x = 3 looks
                // at column 6, and x = 9 at column 10.
                const int xs = x + x % 8;
                // For the Bayer method the table holds values from 0 up to 2c, so subtracting c
                // moves the threshold by at most c either way.
                t += j->noise[(xs + 2 * y + j->index[xs % REF_TABLE]) % REF_TABLE] - j->c;
            }
            refPut(dst, x, y, 0, *refFloat(fp, x, y, 0) > t ? 1 : 0);
        }
}

static void tvekRefOrderedDither(const VekImage* src, VekImage* dst, const VekImage* fp,
                                 const RefJitter* j)
{
    const int nch = refChannels(dst);
    for (int ch = 0; ch < nch; ch++)
        for (int y = 0; y < dst->height; y++)
            for (int x = 0; x < dst->width; x++) {
                const double b = refBayer[y % 4][x % 4] / 15.0;
                // The matrix threshold is scaled to one step because it is compared with the
                // remainder above the lower level f, not with v itself.
                const double t = j->noise ? j->step * (b + refNoiseAt(j, x, y, ch) - j->c) : j->step * b;
                const double v = *refFloat(fp, x, y, ch);
                const double f = floor(v / j->step) * j->step;
                double q = v - f > t ? f + j->step : f;
                // Noise can make t negative, and then v = 1 with a remainder of 0 would be raised
                // to 1 + step, which the stored depth cannot hold.
                if (q > 1) q = 1;
                refPut(dst, x, y, ch, refStoreLevel(src->depth, dst->depth, q));
            }
}

void tvekRefReduceBits(const VekImage* src, VekImage* dst, VekImage* fp, int noise,
                       int ditherType, int levels)
{
    // levels must be at least 2, since the step divides by levels - 1.
    RefJitter j = {NULL, NULL, 1.0 / (levels - 1), noise / 100.0};
    const int* kernel = NULL;
    int size = 0;
    switch (ditherType) {
    case VEK_DITHER_NONE:
        // Plain reduction returns before any table is made. Equal depths are simply copied,
        // whatever levels says.
        if (dst->depth == VEK_DEPTH_1U)
            tvekRefReduceNone1u(src, dst, fp);
        else if (src->depth == dst->depth)
            vekCopy(src, dst);
        else
            tvekRefReduceNone(src, dst);
        return;
    case VEK_DITHER_FS: kernel = &refKernelFS[0][0]; size = 3; break;
    case VEK_DITHER_JJH: kernel = &refKernelJJN[0][0]; size = 5; break;
    case VEK_DITHER_STUCKEY: kernel = &refKernelStucki[0][0]; size = 5; break;
    case VEK_DITHER_BAYER: break;
    // An unknown dither type leaves dst untouched.
    default: return;
    }
    if (noise != 0) {
        j.noise = (float*)vekMalloc(REF_TABLE * (int)sizeof(float));
        j.index = (int*)vekMalloc(REF_TABLE * (int)sizeof(int));
        // If either table is missing both are dropped, and the dithering goes on without noise,
        // since the routines test only j.noise.
        if (!j.noise || !j.index) {
            vekFree(j.noise);
            vekFree(j.index);
            j.noise = NULL;
            j.index = NULL;
        } else {
            // Seeding on every call makes the tables repeatable. All noise values are drawn before
            // the indices, and changing that order would change both tables.
            tstSrand(1999);
            for (int i = 0; i < REF_TABLE; i++) {
                const double u = (tstRand() % 1024) / 1024.0;
                // u lies in [0, 1). Error diffusion entries run from step * (0.5 - c) to step *
                // (0.5 + c), ready to serve as thresholds; Bayer entries stay unscaled and
                // uncentred.
                j.noise[i] = (float)(ditherType == VEK_DITHER_BAYER ? j.c * 2 * u
                                                                  : j.step * (j.c * 2 * u + 0.5 - j.c));
            }
            // The cast truncates toward zero, so a remainder of 5 gives 4, while 0 gives -0.5 and
            // then 0.
            for (int i = 0; i < REF_TABLE; i++) j.index[i] = (int)((tstRand() % 1024) - 0.5);
        }
    }
    if (ditherType == VEK_DITHER_BAYER) {
        if (dst->depth == VEK_DEPTH_1U)
            tvekRefOrderedDither1u(dst, fp, &j);
        else
            tvekRefOrderedDither(src, dst, fp, &j);
    } else if (dst->depth == VEK_DEPTH_1U) {
        tvekRefErrorDiffusion1u(src, dst, fp, kernel, size, &j);
    } else {
        tvekRefErrorDiffusion(src, dst, fp, kernel, size, &j);
    }
    vekFree(j.noise);
    vekFree(j.index);
}
