/*
 * remapkit.cpp - the shared routines of the geometry reference tests and
 * the reference side of the remap test: map builders, reference remaps in
 * three interpolations, the tolerant comparison and the case printout.
 */
#include "remapkit.h"
#include "fltrandom.h"
#include "imgbasic.h"
#include "tst.h"
#include "tstrand.h"

#include <stdint.h>
#include <stdlib.h>

// Builds coordinate maps, computes reference remaps and compares two results. A map holds, for
// each destination pixel, the source x or y to read, counted from the source's data start.
// forRegion walks the destination region and hands each pair of map values to a nearest, linear or
// cubic lambda, which reads and writes through RefView. Pixels whose coordinates miss the given
// limits keep their old destination value, so two destinations must start out alike to be
// comparable. compareRemapResult counts and prints differences beyond a tolerance, and
// printRemapCase describes the images involved.
int randomInRange(int low, int high)
{
    return fltRandomInRange(low, high);
}

void deallocateImage(VekImage* image)
{
    if (image) vekDeallocate(image, VEK_IMAGE_ALL);
}

static void roiExtent(const VekImage* image, int* width, int* height)
{
    *width = image->width;
    *height = image->height;
    if (image->roi) {
        const VekROI* roi = image->roi;
        // The ROI is cut at the image's edge: width 64 with xOffset 50 leaves 14, even if the ROI
        // says 20.
        int w = image->width - roi->xOffset, h = image->height - roi->yOffset;
        *width = roi->width < w ? roi->width : w;
        *height = roi->height < h ? roi->height : h;
    }
}

// Takes the smaller extent on each axis separately, so the result may have the width of one image
// and the height of the other. The return value is a constant 1 and carries no status.
int commonRoiSize(const VekImage* a, const VekImage* b, int* width, int* height)
{
    int wa, ha, wb, hb;
    roiExtent(a, &wa, &ha);
    roiExtent(b, &wb, &hb);
    *width = wa < wb ? wa : wb;
    *height = ha < hb ? ha : hb;
    return 1;
}

/* ---- Maps ------------------------------------------------------------------- */

/* Element (j, i) of a map counted from its ROI origin (useRoi) or its
   data start. */
static float* mapAt(VekImage* map, int useRoi, int j, int i)
{
    // The row step is rounded down to whole floats, and the address is built in bytes before the
    // cast to float.
    int stride = (map->widthStep / 4) * 4;
    char* base = map->imageData;
    // A map without an ROI is addressed from its data start even when useRoi is set.
    if (useRoi && map->roi)
        base += (int64_t)map->roi->yOffset * stride + (int64_t)map->roi->xOffset * 4;
    return (float*)(base + (int64_t)i * stride) + j;
}

// The x map runs backwards and the y map is the plain row number. For width 4 the x values are 3,
// 2, 1, 0; with useRoi and xOffset 10 they are 13, 12, 11, 10, because the remaps do not add the
// source's ROI origin themselves.
void fillMirrorMaps(VekImage* xMap, VekImage* yMap, int width, int height, int useRoi,
                    int xOffset, int yOffset)
{
    for (int i = 0; i < height; i++)
        for (int j = 0; j < width; j++) {
            *mapAt(xMap, useRoi, j, i) =
                (float)(useRoi ? width - j + xOffset - 1 : width - j - 1);
            *mapAt(yMap, useRoi, j, i) = (float)(useRoi ? i + yOffset : i);
        }
}

// Fills the maps over their whole area, ROIs ignored. The size comes from xMap alone, so yMap must
// be at least as large.
void fillRandomMaps(VekImage* xMap, VekImage* yMap, int xLow, int xHigh, int yLow,
                    int yHigh)
{
    for (int i = 0; i < xMap->height; i++)
        for (int j = 0; j < xMap->width; j++) {
            // Each coordinate is a random integer plus a separately drawn fraction, so that the
            // interpolating remaps get positions between pixels. x is drawn before y; swapping
            // them would give other maps from the same generator state.
            float f = (float)tstRand() / 32767;
            *mapAt(xMap, 0, j, i) = (float)(randomInRange(xLow, xHigh) + f);
            float g = (float)tstRand() / 32767;
            *mapAt(yMap, 0, j, i) = (float)(randomInRange(yLow, yHigh) + g);
        }
}

/* ---- Interpolation ---------------------------------------------------------- */

int lerpBiased(float t, int x0, int x1, double f0, double f1, double* out)
{
    *out = (f0 + 1e-7) + (((double)t - x0) / (x1 - x0)) * (f1 - f0);
    // The 1e-7 in *out lifts a result that rounding left just under an integer, so 99.99999999
    // truncates to 100 later on instead of 99. The two nodes must differ, since their distance is
    // the divisor.
    return 1;
}

// Evaluates the cubic through four points: each weight is 1 at its own node and 0 at the other
// three. With nodes 0 to 3 and t 1, the weight of f1 is 1 * -1 * -2 / (1 * -1 * -2) = 1 and the
// rest vanish. The nodes must be distinct.
int lagrangeCubic(float t, int x0, int x1, int x2, int x3, double f0, double f1, double f2,
                  double f3, double* out)
{
    double d0 = (double)t - x0, d1 = (double)t - x1, d2 = (double)t - x2, d3 = (double)t - x3;
    // The denominators are products of ints, but each numerator is already a double, so no integer
    // division takes place.
    double v = d1 * d2 * d3 * f0 / ((x0 - x1) * (x0 - x2) * (x0 - x3));
    // The same small lift as in lerpBiased, against a later truncation one too low.
    v += 1e-7;
    v += d0 * d2 * d3 * f1 / ((x1 - x0) * (x1 - x2) * (x1 - x3));
    v += d0 * d1 * d3 * f2 / ((x2 - x0) * (x2 - x1) * (x2 - x3));
    v += d0 * d1 * d2 * f3 / ((x3 - x0) * (x3 - x1) * (x3 - x2));
    *out = v;
    return 1;
}

/* ---- Reference remaps --------------------------------------------------------- */

/* Element access of one 8u or 16u image for the references: channel k
   (from the image's COI channel) of pixel (x, y). */
template <class T>
struct RefView {
    VekImage* img;
    // Zero-based first channel; at adds k to it.
    int c0;
    int stride;   /* elements per row */

    explicit RefView(VekImage* image) : img(image)
    {
        // A channel of interest counts from 1, so 3 becomes 2; 0 or no ROI starts at the first
        // channel. With a channel of interest set, callers should pass a channel count that stays
        // inside the image from there.
        c0 = image->roi && image->roi->coi ? image->roi->coi - 1 : 0;
        stride = image->widthStep / (int)sizeof(T);
    }
    // x and y count from the data start, since the ROI's origin is not added here, and nothing is
    // checked against the image's bounds. In plane order with height 4 and stride 8, channel index
    // 1 at (3, 1) is element 32 + 8 + 3 = 43.
    T* at(int x, int y, int k) const
    {
        T* base = (T*)img->imageData;
        if (img->dataOrder == VEK_DATA_ORDER_PIXEL)
            return base + (int64_t)y * stride + (int64_t)x * img->nChannels + c0 + k;
        return base + (int64_t)(c0 + k) * img->height * stride + (int64_t)y * stride + x;
    }
    double get(int x, int y, int k) const { return *at(x, y, k); }
};

// RefView takes whole-image coordinates, so the references add this origin to the region's j and i
// before writing.
static void regionOrigin(const VekImage* dst, int* dstX, int* dstY)
{
    *dstX = dst->roi ? dst->roi->xOffset : 0;
    *dstY = dst->roi ? dst->roi->yOffset : 0;
}

/* Runs point(j, i, x, y, only) for every region pixel with its map
   values: in plane order once per channel (only names it: channel, row,
   column), in pixel order once with only -1 (row, column, then every
   channel). */
template <class F>
static void forRegion(VekImage* dst, VekImage* xMap, VekImage* yMap, int width, int height,
                      int channels, F point)
{
    // In pixel order one pass is enough, as the lambda then loops over the channels itself.
    int planes = dst->dataOrder == VEK_DATA_ORDER_PLANE ? channels : 1;
    for (int k = 0; k < planes; k++)
        for (int i = 0; i < height; i++)
            for (int j = 0; j < width; j++)
                point(j, i, *mapAt(xMap, 1, j, i), *mapAt(yMap, 1, j, i),
                      dst->dataOrder == VEK_DATA_ORDER_PLANE ? k : -1);
}

// Shares its parameter order with the other references: yMax comes before yMin, unlike the x
// limits. The limits are inclusive and have to lie inside the source, as they are the only guard
// on the reads.
template <class T>
static void nearestRef(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap, int width,
                       int height, int xMin, int xMax, int yMax, int yMin, int channels)
{
    RefView<T> s(src), d(dst);
    int dx, dy;
    regionOrigin(dst, &dx, &dy);
    forRegion(dst, xMap, yMap, width, height, channels, [&](int j, int i, float x, float y, int only) {
        // Adding 0.5 before truncation rounds to the nearest pixel: 2.4 gives 2 and 2.5 gives 3.
        // The extra 1e-7 keeps a value that rounding left a hair under a half from going down.
        int xi = (int)((double)x + 0.5 + 1e-7);
        if (xi < xMin || xi > xMax) return;
        int yi = (int)((double)y + 0.5 + 1e-7);
        if (yi < yMin || yi > yMax) return;
        for (int k = 0; k < channels; k++)
            if (only < 0 || only == k) *d.at(dx + j, dy + i, k) = *s.at(xi, yi, k);
    });
}

// Interpolates along x in two neighbouring rows, then along y between those two results. The
// limits test the truncated coordinates, and a pixel that misses them is left as it was.
template <class T>
static void linearRef(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap, int width,
                      int height, int xMin, int xMax, int yMax, int yMin, int channels)
{
    RefView<T> s(src), d(dst);
    int dx, dy;
    regionOrigin(dst, &dx, &dy);
    forRegion(dst, xMap, yMap, width, height, channels, [&](int j, int i, float x, float y, int only) {
        int u = (int)x, v = (int)y;
        if (u < xMin || u > xMax || v < yMin || v > yMax) return;
        // At the last column or row the pair is moved back by one so that its second pixel still
        // exists. With xMax 9, x 9.0 uses pixels 8 and 9 with weight 1, which is pixel 9 itself.
        int x0 = u == xMax ? u - 1 : u, y0 = v == yMax ? v - 1 : v;
        for (int k = 0; k < channels; k++) {
            // In plane order each call handles just the plane that forRegion is walking; -1 lets
            // every channel through.
            if (only >= 0 && only != k) continue;
            double top, bottom, value;
            lerpBiased(x, x0, x0 + 1, s.get(x0, y0, k), s.get(x0 + 1, y0, k), &top);
            lerpBiased(x, x0, x0 + 1, s.get(x0, y0 + 1, k), s.get(x0 + 1, y0 + 1, k), &bottom);
            lerpBiased(y, y0, y0 + 1, top, bottom, &value);
            *d.at(dx + j, dy + i, k) = (T)(int64_t)value;
        }
    });
}

// First of the four nodes, chosen so that t lies in the middle interval where the image allows.
// For size 10, t 4.5 starts at 3, t 0.5 at 0, and t 8 or more at 6, so the last node is 9. The
// size must be at least 4, or the start would be negative.
static int cubicStart(float t, int size)
{
    if (t >= size - 2) return size - 4;
    if (t > 0) return (int)(t - 1);
    return 0;
}

// Interpolates along x in four rows, then along y through the four results. maxValue is the
// largest value T may take.
template <class T>
static void cubicRef(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap, int width,
                     int height, int xMin, int xMax, int yMax, int yMin, int channels,
                     double maxValue)
{
    RefView<T> s(src), d(dst);
    int dx, dy;
    regionOrigin(dst, &dx, &dy);
    forRegion(dst, xMap, yMap, width, height, channels, [&](int j, int i, float x, float y, int only) {
        int u = (int)x, v = (int)y;
        if (u < xMin || u > xMax || v < yMin || v > yMax) return;
        // The nodes are bounded by the whole source image, not by the limits, so a pixel near a
        // limit may draw on values beyond it.
        int x0 = cubicStart(x, src->width), y0 = cubicStart(y, src->height);
        for (int k = 0; k < channels; k++) {
            if (only >= 0 && only != k) continue;
            double r[4], value;
            for (int n = 0; n < 4; n++)
                lagrangeCubic(x, x0, x0 + 1, x0 + 2, x0 + 3, s.get(x0, y0 + n, k),
                              s.get(x0 + 1, y0 + n, k), s.get(x0 + 2, y0 + n, k),
                              s.get(x0 + 3, y0 + n, k), &r[n]);
            lagrangeCubic(y, y0, y0 + 1, y0 + 2, y0 + 3, r[0], r[1], r[2], r[3], &value);
            // A cubic can overshoot its nodes: halfway between the middle ones, 0, 255, 255, 0
            // gives 9/8 * 255 = 286.875. The clamp has to come before the cast, which would wrap.
            // The row results are left unclamped on purpose of the second pass.
            if (value > maxValue) value = maxValue;
            if (value < 0) value = 0;
            *d.at(dx + j, dy + i, k) = (T)(int64_t)value;
        }
    });
}

// Moves pixels with the library's own vekGetPixel and vekPutPixel instead of RefView. The buffer
// is a single byte, so this serves images whose pixel fits in one byte. If it cannot be allocated,
// dst stays unchanged.
void remapNearestPixelReference(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                                int width, int height, int xMin, int xMax, int yMax, int yMin)
{
    unsigned char* buffer = (unsigned char*)vekMalloc(1);
    if (!buffer) return;
    int dx, dy;
    regionOrigin(dst, &dx, &dy);
    for (int i = 0; i < height; i++)
        for (int j = 0; j < width; j++) {
            // Rounds by adding 0.5 alone, without the 1e-7 that nearestRef adds.
            int xi = (int)((double)*mapAt(xMap, 1, j, i) + 0.5);
            int yi = (int)((double)*mapAt(yMap, 1, j, i) + 0.5);
            if (xi < xMin || xi > xMax || yi < yMin || yi > yMax) continue;
            vekGetPixel(src, xi, yi, buffer);
            vekPutPixel(dst, dx + j, dy + i, buffer);
        }
    vekFree(buffer);
}

void remapNearestReference8u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                             int width, int height, int xMin, int xMax, int yMax, int yMin,
                             int channels)
{
    nearestRef<uint8_t>(src, dst, xMap, yMap, width, height, xMin, xMax, yMax, yMin, channels);
}

void remapNearestReference16u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                              int width, int height, int xMin, int xMax, int yMax, int yMin,
                              int channels)
{
    nearestRef<uint16_t>(src, dst, xMap, yMap, width, height, xMin, xMax, yMax, yMin, channels);
}

void remapLinearReference8u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                            int width, int height, int xMin, int xMax, int yMax, int yMin,
                            int channels)
{
    linearRef<uint8_t>(src, dst, xMap, yMap, width, height, xMin, xMax, yMax, yMin, channels);
}

void remapLinearReference16u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                             int width, int height, int xMin, int xMax, int yMax, int yMin,
                             int channels)
{
    linearRef<uint16_t>(src, dst, xMap, yMap, width, height, xMin, xMax, yMax, yMin, channels);
}

// 255 is the clamp for 8u; the 16u variant passes 65535. It has to match the element type.
void remapCubicReference8u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                           int width, int height, int xMin, int xMax, int yMax, int yMin,
                           int channels)
{
    cubicRef<uint8_t>(src, dst, xMap, yMap, width, height, xMin, xMax, yMax, yMin, channels, 255);
}

void remapCubicReference16u(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap,
                            int width, int height, int xMin, int xMax, int yMax, int yMin,
                            int channels)
{
    cubicRef<uint16_t>(src, dst, xMap, yMap, width, height, xMin, xMax, yMax, yMin, channels,
                       65535);
}

/* ---- Comparison and printout ---------------------------------------------------- */

#define RMK_OUT (TW_RUN | TW_CON | TW_SUM)

// Returns the number of unequal values, or -1 when getRoiGeometry refuses an image. Combinations
// it does not compare also return 0, so 0 alone does not prove that values were checked.
int compareRemapResult(const VekImage* result, const VekImage* reference)
{
    int rb, rr, third, rb2, rr2, third2;
    int offA = getRoiGeometry(result, &rb, &rr, &third);
    int offB = getRoiGeometry(reference, &rb2, &rr2, &third2);
    if (offA < 0 || offB < 0) return -1;
    int W, H;
    commonRoiSize(result, reference, &W, &H);
    // For depths other than 1u this word is the channel count, taken from result; for 1u it is the
    // bit position of the ROI's first pixel.
    const int C = third;
    const char* a = result->imageData + offA;
    const char* b = reference->imageData + offB;
    const int plane = result->dataOrder == VEK_DATA_ORDER_PLANE;
    const int64_t planeA = (int64_t)result->height * result->widthStep;
    const int64_t planeB = (int64_t)reference->height * reference->widthStep;
    int count = 0;
    if (result->depth == VEK_DEPTH_1U) {
        // 1u images are compared in plane order only.
        if (!plane) return 0;
        for (int i = 0; i < H; i++)
            for (int j = 0; j < W; j++) {
                // The ROI may begin inside a byte: with start bit 3 and j 6 the bit is 9, which is
                // byte 1 shifted right by 6.
                int ba = third + j, bb = third2 + j;
                int va = (a[(int64_t)i * result->widthStep + ba / 8] >> (7 - ba % 8)) & 1;
                int vb = (b[(int64_t)i * reference->widthStep + bb / 8] >> (7 - bb % 8)) & 1;
                if (va != vb) {
                    count++;
                    tstWrite(RMK_OUT, " unequal rezult: Test= %3d Function=%3d Line=%2d Column=%2d\n",
                             va, vb, i + 1, j + 1);
                }
            }
        return count;
    }
    int size, tolerance;
    const char* line;
    // The formats differ only in field widths. They share one tstWrite call, so each must keep the
    // same five arguments in the same order.
    if (result->depth == VEK_DEPTH_8U) {
        size = 1;
        tolerance = 2;
        line = plane ? " unequal rezult: Test= %3d Function=%3d Channel=%d Line=%2d Column=%2d\n"
                     : " unequal rezult: Test= %5d Function=%5d Channel=%d Line=%2d Column=%2d\n";
    } else if (result->depth == VEK_DEPTH_16U) {
        size = 2;
        // 16u allows a difference of 2 in plane order but only 1 in pixel order.
        tolerance = plane ? 2 : 1;
        line = plane ? " unequal rezult: Test= %3d Function=%5d Channel=%d Line=%2d Column=%2d\n"
                     : " unequal rezult: Test= %5d Function=%5d Channel=%d Line=%2d Column=%2d\n";
    } else {
        return 0;
    }
    for (int k = 0; k < C; k++)
        for (int i = 0; i < H; i++)
            for (int j = 0; j < W; j++) {
                int64_t ea, eb;
                if (plane) {
                    // Both offsets already include the ROI origin, so planes, rows and columns
                    // count from 0. Each image uses its own plane size and row step.
                    ea = k * planeA + (int64_t)i * result->widthStep + (int64_t)j * size;
                    eb = k * planeB + (int64_t)i * reference->widthStep + (int64_t)j * size;
                } else {
                    // The result's nChannels spaces the pixels of both images, so the two must
                    // have the same channel count and data order.
                    int64_t e = ((int64_t)j * result->nChannels + k) * size;
                    ea = (int64_t)i * result->widthStep + e;
                    eb = (int64_t)i * reference->widthStep + e;
                }
                int va = size == 1 ? *(const uint8_t*)(a + ea) : *(const uint16_t*)(a + ea);
                int vb = size == 1 ? *(const uint8_t*)(b + eb) : *(const uint16_t*)(b + eb);
                // A difference equal to the tolerance passes. Every larger one is printed, with
                // channel, line and column counted from 1.
                if (abs(va - vb) > tolerance) {
                    count++;
                    tstWrite(RMK_OUT, line, va, vb, k + 1, i + 1, j + 1);
                }
            }
    return count;
}

static void printImageCase(VekImage* image, const char* name)
{
    // A set tileInfo is what marks an image as tiled.
    if (image->tileInfo)
        tstWrite(RMK_OUT, " %s is tiled image: width of tile=%d height of tile=%d \n", name,
                 image->tileInfo->width, image->tileInfo->height);
    else
        tstWrite(RMK_OUT, " %s is not tiled image\n", name);
    if (image->roi) {
        tstWrite(RMK_OUT, " %s: Width= %d Height=%d nChannels=%d coi=%d\n", name, image->width,
                 image->height, image->nChannels, image->roi->coi);
        tstWrite(RMK_OUT, " roi use for %s: xOffset=%d yOffset=%d roiWidth=%d roiHeight=%d\n",
                 name, image->roi->xOffset, image->roi->yOffset, image->roi->width,
                 image->roi->height);
    } else {
        tstWrite(RMK_OUT, " %s: Width= %d Height=%d nChannels=%d \n", name, image->width,
                 image->height, image->nChannels);
        tstWrite(RMK_OUT, " roi is absent\n");
    }
    // The alpha channel is mentioned only when it is not 0.
    if (image->alphaChannel)
        tstWrite(RMK_OUT, " %s->alphaChannel=%d \n", name, image->alphaChannel);
}

void printRemapCase(VekImage* src, VekImage* dst, int interpolate)
{
    static const char* const names[3] = {"VEK_INTER_NN", "VEK_INTER_LINEAR", "VEK_INTER_CUBIC"};
    // The range test guards the table lookup; any other interpolation value prints no line.
    if (interpolate >= 0 && interpolate <= 2)
        tstWrite(RMK_OUT, " type of interpolation: %s\n ", names[interpolate]);
    // Data order and depth are read from src alone, so the printout assumes that dst shares them.
    // A depth other than the three below prints no depth line.
    tstWrite(RMK_OUT, src->dataOrder == 1 ? "dataOrder == Plane\n " : "dataOrder == Pixel\n ");
    if (src->depth == VEK_DEPTH_8U) tstWrite(RMK_OUT, "depth=8U\n");
    else if (src->depth == VEK_DEPTH_1U) tstWrite(RMK_OUT, "depth=1U\n");
    else if (src->depth == VEK_DEPTH_16U) tstWrite(RMK_OUT, "depth=16U\n");
    printImageCase(src, "src");
    printImageCase(dst, "dst");
    tstWrite(RMK_OUT, " ---------------------------------------\n");
}
