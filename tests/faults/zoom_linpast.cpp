// Fault: vekZoom's linear interpolation maps output column X to
// X * xSrc / xDst (rows alike) and reads the samples past the source ROI's
// last column and row as 0, so an enlarged ramp levels off and then falls
// at its end.  Nearest and cubic, 1u and tiled images keep the library's
// rule.  Every channel but the alpha channel, 8u and 16u.
#include <dlfcn.h>

#include <math.h>
#include <stdint.h>
#include <string.h>

#include "vek.h"
#include "fault_choice.h"

namespace {

// handled() admits 8u and 16u alone, so a depth that is not 16u is one byte here.
int bytesOf(int depth) { return depth == VEK_DEPTH_16U ? 2 : 1; }

// Coordinates count from the image's corner, not its ROI. Planes lie height rows apart;
// interleaved channels sit side by side, so channel 2 of column 5 in a 3-channel 16u row starts (5
// * 3 + 2) * 2 = 34 bytes in.
char* elem(const VekImage* img, int c, int y, int x)
{
    const int b = bytesOf(img->depth);
    if (img->dataOrder == VEK_DATA_ORDER_PLANE)
        return img->imageData + ((int64_t)c * img->height + y) * img->widthStep + (int64_t)x * b;
    return img->imageData + (int64_t)y * img->widthStep + ((int64_t)x * img->nChannels + c) * b;
}

double load(const VekImage* img, int c, int y, int x)
{
    if (img->depth == VEK_DEPTH_16U) {
        uint16_t v;
        memcpy(&v, elem(img, c, y, x), 2);
        return v;
    }
    return *(const uint8_t*)elem(img, c, y, x);
}

// Clamps before the cast, as converting an out-of-range double to an integer is undefined. The
// cast truncates, so the caller adds 0.5 to round: 99.6 becomes 100.1 and is stored as 100.
void store(VekImage* img, int c, int y, int x, double v)
{
    const double hi = img->depth == VEK_DEPTH_16U ? 65535 : 255;
    v = v < 0 ? 0 : v > hi ? hi : v;
    if (img->depth == VEK_DEPTH_16U) {
        uint16_t u = (uint16_t)v;
        memcpy(elem(img, c, y, x), &u, 2);
    } else {
        *(uint8_t*)elem(img, c, y, x) = (uint8_t)v;
    }
}

/* An image's ROI clipped to it. */
void region(const VekImage* img, int* x, int* y, int* w, int* h)
{
    const VekROI* r = img->roi;
    *x = r ? r->xOffset : 0;
    *y = r ? r->yOffset : 0;
    // Exclusive ends, taken from the offsets before clipping, so a negative offset shortens the
    // region: offset -2 and width 10 leave columns 0 to 7. A ROI wholly outside gives a width or
    // height of 0 or less, which the caller must test.
    int x1 = r ? r->xOffset + r->width : img->width, y1 = r ? r->yOffset + r->height : img->height;
    if (*x < 0) *x = 0;
    if (*y < 0) *y = 0;
    if (x1 > img->width) x1 = img->width;
    if (y1 > img->height) y1 = img->height;
    *w = x1 - *x;
    *h = y1 - *y;
}

// One channel index and one value scale serve both images in the loop, hence the equal depths,
// orders and channel counts.
bool handled(const VekImage* s, const VekImage* d, int interpolate)
{
    return interpolate == VEK_INTER_LINEAR && s && d && !s->tileInfo && !d->tileInfo &&
           s->imageData && d->imageData && s->depth == d->depth &&
           (s->depth == VEK_DEPTH_8U || s->depth == VEK_DEPTH_16U) &&
           s->dataOrder == d->dataOrder && s->nChannels == d->nChannels &&
           s->alphaChannel == d->alphaChannel && !(s->roi && s->roi->coi) &&
           !(d->roi && d->roi->coi);
}

} // namespace

extern "C" {

VEK_API void vekZoom(const VekImage* srcImage, VekImage* dstImage, int xDst, int xSrc, int yDst,
                     int ySrc, int interpolate)
{
    using Real = void (*)(const VekImage*, VekImage*, int, int, int, int, int);
    static Real real = (Real)dlsym(RTLD_NEXT, "vekZoom");
    if (!faultChosen("zoom_linpast"))
        return real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
    // Past this test both factors are at least 1 and the divisors positive.
    if (!handled(srcImage, dstImage, interpolate) || xSrc <= 0 || ySrc <= 0 || xDst < xSrc ||
        yDst < ySrc) {
        real(srcImage, dstImage, xDst, xSrc, yDst, ySrc, interpolate);
        return;
    }
    int sx, sy, w, h, dx, dy, dw, dh;
    region(srcImage, &sx, &sy, &w, &h);
    region(dstImage, &dx, &dy, &dw, &dh);
    if (w <= 0 || h <= 0) return;
    // Rounds down: 5 columns at 3/2 give 7 outputs. This keeps px below w, so only the right or
    // lower neighbour can fall outside.
    int n = (int)((int64_t)w * xDst / xSrc), m = (int)((int64_t)h * yDst / ySrc);
    if (n > dw) n = dw;
    if (m > dh) m = dh;
    // With an alpha channel set, the last channel is skipped and keeps its destination values.
    const int channels = srcImage->nChannels - (srcImage->alphaChannel ? 1 : 0);
    for (int c = 0; c < channels; c++)
        for (int Y = 0; Y < m; Y++) {
            const double py = (double)Y * ySrc / yDst;
            const int j = (int)floor(py);
            const double fy = py - j;
            for (int X = 0; X < n; X++) {
                const double px = (double)X * xSrc / xDst;
                const int i = (int)floor(px);
                const double fx = px - i;
                double s[2][2];
                // Bounds are the clipped ROI's, so image pixels beyond it count as 0 too. With w =
                // 4 and a factor of 2, X = 7 gives px = 3.5: a last column of 200 blends with 0 to
                // 100.
                for (int b = 0; b < 2; b++)
                    for (int a = 0; a < 2; a++)
                        s[b][a] = i + a < w && j + b < h
                                      ? load(srcImage, c, sy + j + b, sx + i + a)
                                      : 0.0;
                const double top = (1 - fx) * s[0][0] + fx * s[0][1];
                const double bottom = (1 - fx) * s[1][0] + fx * s[1][1];
                store(dstImage, c, dy + Y, dx + X, (1 - fy) * top + fy * bottom + 0.5);
            }
        }
}

} // extern "C"
