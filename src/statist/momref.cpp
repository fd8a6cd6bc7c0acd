/*
 * momref.cpp - the moments test's own moment sums, read straight from the
 * image header and data.
 *
 * A ROI whose offset lies at or past the image's (or the mask's) edge
 * leaves a region of no pixels: its sums are 0, and nothing outside the
 * image is read.
 */
#include "momref.h"

#include <float.h>
#include <math.h>
#include <stdint.h>

static VekImage* momImage;
static int momCoi;
static VekImage* momMask;

void momSetLayout(VekImage* image, int coi, VekImage* mask)
{
    momImage = image;
    momCoi = coi;
    momMask = mask;
}

/* The region of the layout: origin (x0, y0) and size W x H; 0 when it holds
   no pixel. */
static int momRegion(int* x0, int* y0, int* W, int* H)
{
    VekImage* img = momImage;
    int w = img->width, h = img->height, x = 0, y = 0;
    if (img->roi) {
        x = img->roi->xOffset;
        y = img->roi->yOffset;
        w = img->roi->width;
        h = img->roi->height;
        /* counted wide: an offset far below 0 leaves more room than an
           int holds, which cuts nothing */
        if ((int64_t)img->width - x < w) w = img->width - x;
        if ((int64_t)img->height - y < h) h = img->height - y;
    }
    if (momMask) {
        int mw = momMask->width, mh = momMask->height;
        if (momMask->roi) {
            /* The mask's ROI is cut at the mask's edges too: one that
               starts at or past them selects nothing. */
            const VekROI* r = momMask->roi;
            if (r->xOffset >= mw || r->yOffset >= mh) return 0;
            if (r->width < mw - r->xOffset) mw = r->width;
            else mw -= r->xOffset;
            if (r->height < mh - r->yOffset) mh = r->height;
            else mh -= r->yOffset;
        }
        if (mw < w) w = mw;
        if (mh < h) h = mh;
    }
    if (x >= img->width || y >= img->height) return 0;
    if (w <= 0) w = 1;
    if (h <= 0) h = 1;
    *x0 = x;
    *y0 = y;
    *W = w;
    *H = h;
    return 1;
}

static double momPow(double base, int e)
{
    if (e == 0) return 1;
    return pow(base, e);
}

/* Where region pixel (j, i) lies: row i at start + i * rowBytes, pixel j
   pixelStep elements (or bitOffset + j bits, for 1u) along it. */
typedef struct {
    const char* start;
    int64_t rowBytes;
    int64_t pixelStep;   /* elements between pixels of a row */
    int bitOffset;       /* 1u */
} MomAccess;

template <class T> static double momValue(const MomAccess* a, int j, int i)
{
    const T* row = (const T*)(a->start + i * a->rowBytes);
    return (double)row[j * a->pixelStep];
}

static double momBit(const MomAccess* a, int j, int i)
{
    const unsigned char* row = (const unsigned char*)a->start + i * a->rowBytes;
    int b = a->bitOffset + j;
    return (row[b >> 3] & (128 >> (b & 7))) ? 1 : 0;
}

template <class T>
static void momSums(int isBit, int m, int n, double* M, double* Mu)
{
    *M = 0;
    *Mu = 0;
    int x0, y0, W, H;
    if (!momRegion(&x0, &y0, &W, &H)) return;
    VekImage* img = momImage;
    MomAccess a;
    a.rowBytes = img->widthStep;
    a.bitOffset = 0;
    int e = (int)sizeof(T);
    if (isBit) {
        a.start = img->imageData + (int64_t)y0 * img->widthStep + (x0 >> 3);
        a.bitOffset = x0 & 7;
        a.pixelStep = 1;
    } else if (img->dataOrder == VEK_DATA_ORDER_PLANE) {
        a.start = img->imageData + (int64_t)y0 * img->widthStep + (int64_t)x0 * e;
        if (img->roi && momCoi > 0)
            a.start += (int64_t)(momCoi - 1) * img->height * img->widthStep;
        a.pixelStep = 1;
    } else {
        int c = img->roi && momCoi > 0 ? momCoi - 1 : 0;
        a.start = img->imageData + (int64_t)y0 * img->widthStep
                  + ((int64_t)x0 * img->nChannels + c) * e;
        a.pixelStep = img->nChannels;
    }
    double mass = 0, sx = 0, sy = 0;
    for (int i = 0; i < H; i++)
        for (int j = 0; j < W; j++) {
            double v = isBit ? momBit(&a, j, i) : momValue<T>(&a, j, i);
            if (isBit && v == 0) continue;
            mass += v;
            sx += v * (x0 + j);
            sy += v * (y0 + i);
        }
    if (fabs(mass) < DBL_MIN) mass = (double)W * H;
    double xc = sx / mass, yc = sy / mass;
    int central = !((m == 1 && n == 0) || (m == 0 && n == 1));
    for (int i = 0; i < H; i++)
        for (int j = 0; j < W; j++) {
            double v = isBit ? momBit(&a, j, i) : momValue<T>(&a, j, i);
            if (isBit && v == 0) continue;
            double x = x0 + j, y = y0 + i;
            *M += v * momPow(x, m) * momPow(y, n);
            if (central) *Mu += v * momPow(x - xc, m) * momPow(y - yc, n);
        }
}

void momReferenceSums1U(int m, int n, double* M, double* Mu) { momSums<uint8_t>(1, m, n, M, Mu); }
void momReferenceSums8U(int m, int n, double* M, double* Mu) { momSums<uint8_t>(0, m, n, M, Mu); }
void momReferenceSums8S(int m, int n, double* M, double* Mu) { momSums<int8_t>(0, m, n, M, Mu); }
void momReferenceSums16U(int m, int n, double* M, double* Mu) { momSums<uint16_t>(0, m, n, M, Mu); }
void momReferenceSums16S(int m, int n, double* M, double* Mu) { momSums<int16_t>(0, m, n, M, Mu); }
void momReferenceSums32S(int m, int n, double* M, double* Mu) { momSums<int32_t>(0, m, n, M, Mu); }
void momReferenceSums32F(int m, int n, double* M, double* Mu) { momSums<float>(0, m, n, M, Mu); }

int momReferenceSums(int m, int n, double* M, double* Mu)
{
    switch (momImage->depth) {
    case VEK_DEPTH_1U: momReferenceSums1U(m, n, M, Mu); return 1;
    case VEK_DEPTH_8U: momReferenceSums8U(m, n, M, Mu); return 1;
    case VEK_DEPTH_8S: momReferenceSums8S(m, n, M, Mu); return 1;
    case VEK_DEPTH_16U: momReferenceSums16U(m, n, M, Mu); return 1;
    case VEK_DEPTH_16S: momReferenceSums16S(m, n, M, Mu); return 1;
    case VEK_DEPTH_32S: momReferenceSums32S(m, n, M, Mu); return 1;
    case VEK_DEPTH_32F: momReferenceSums32F(m, n, M, Mu); return 1;
    }
    return 0;
}

double momNormalize(double value, double m00, int m, int n)
{
    if (m00 == 0) return 0;
    return value / pow(m00, (m + n + 2) * 0.5);
}

int momCompare(double ref, double xDirect, double xGet, int* failed, double* errGet,
               double* errDirect, double eps)
{
    *failed = 0;
    if (isnan(ref)) {
        *errGet = isnan(xGet) ? 0 : NAN;
        *errDirect = isnan(xDirect) ? 0 : NAN;
    } else if (fabs(ref) >= FLT_EPSILON) {
        *errGet = fabs((xGet - ref) / ref);
        *errDirect = fabs((xDirect - ref) / ref);
    } else {
        *errGet = fabs(xGet - ref);
        *errDirect = fabs(xDirect - ref);
    }
    if (!(*errGet <= eps) || !(*errDirect <= eps)) *failed = 1;
    return 1;
}
