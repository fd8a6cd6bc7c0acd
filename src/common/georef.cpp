/*
 * georef.cpp - interpolation and the reference affine warp and remap of the
 * warp-geometry tests.
 */
#include "georef.h"

#include <math.h>
#include <string.h>

#include "cm_tile.h"
#include "geopixel.h"

/* Rounding of an interpolated value for an integer depth. */
static double geoRound(double r)
{
    return trunc(r + 0.5 + 1e-7);
}

double geoInterpLinear(VekImage* image, int x, int y, int channel, double dx, double dy)
{
    double f00 = geoGetPixel(image, x, y, channel);
    double f10 = geoGetPixel(image, x + 1, y, channel);
    double f01 = geoGetPixel(image, x, y + 1, channel);
    double f11 = geoGetPixel(image, x + 1, y + 1, channel);
    double top = f00 + (f10 - f00) * dx;
    double bottom = f01 + dx * (f11 - f01);
    double r = top + (bottom - top) * dy;
    if (image->depth != VEK_DEPTH_32F) r = geoRound(r);
    return r;
}

/* The cubic through p0..p3 at -1, 0, 1, 2, taken at t. */
static double geoCubic(double p0, double p1, double p2, double p3, double t)
{
    return p1 + t * (p2 - p0 / 3 - p1 / 2 - p3 / 6) + t * t * ((p0 + p2) / 2 - p1) +
           t * t * t * ((p3 - p0) / 6 + (p1 - p2) / 2);
}

double geoInterpCubic(VekImage* image, int x, int y, int channel, double dx, double dy)
{
    double rows[4];
    for (int j = 0; j < 4; ++j) {
        double p[4];
        for (int i = 0; i < 4; ++i) p[i] = geoGetPixel(image, x + i, y + j, channel);
        rows[j] = geoCubic(p[0], p[1], p[2], p[3], dx);
    }
    double r = geoCubic(rows[0], rows[1], rows[2], rows[3], dy);
    if (image->depth == VEK_DEPTH_32F) return r;
    r = geoRound(r);
    double top = image->depth == VEK_DEPTH_8U ? 255.0 : 65535.0;
    if (r < 0.0) r = 0.0;
    if (r > top) r = top;
    return r;
}

/* ---- The walk shared by the warp and the remap ------------------------------ */

/* Plain images for the references: tiled ones are replaced by copies that
   go back (destination) and are freed at the end. */
typedef struct {
    VekImage* given[4];
    VekImage* plain[4];
    int count;
} GeoPlainSet;

/* 1 when every image has a plain form; else every copy made is freed. */
static int geoMakePlain(GeoPlainSet* set)
{
    for (int i = 0; i < set->count; ++i) {
        VekImage* image = set->given[i];
        set->plain[i] = image->tileInfo ? tvekCreateNonTiledImage(image) : image;
        if (!set->plain[i]) {
            for (int j = 0; j < i; ++j)
                if (set->plain[j] != set->given[j]) tvekDeleteImage(set->plain[j]);
            return 0;
        }
    }
    return 1;
}

/* Frees the copies; dstIndex's copy is written back into its tiles first. */
static void geoFreePlain(GeoPlainSet* set, int dstIndex)
{
    for (int i = 0; i < set->count; ++i) {
        if (set->plain[i] == set->given[i]) continue;
        if (i == dstIndex) tvekConvertDataToTiles(set->plain[i], set->given[i]);
        tvekDeleteImage(set->plain[i]);
    }
}

/* The interpolation the source allows: nearest for 1u or a width or height
   of 1, linear in place of cubic below 4. */
static int geoInterpolation(const VekImage* src, int interpolate)
{
    if (src->depth == VEK_DEPTH_1U || src->width == 1 || src->height == 1) return GEO_INTER_NN;
    if (interpolate == GEO_INTER_CUBIC && (src->width < 4 || src->height < 4))
        return GEO_INTER_LINEAR;
    return interpolate;
}

/* The source rectangle, ends included. */
typedef struct {
    double x0, y0, x1, y1;
} GeoRect;

static GeoRect geoSourceRect(const VekImage* src)
{
    GeoRect r;
    if (src->roi) {
        r.x0 = src->roi->xOffset;
        r.y0 = src->roi->yOffset;
        r.x1 = src->roi->xOffset + src->roi->width - 1;
        r.y1 = src->roi->yOffset + src->roi->height - 1;
    } else {
        r.x0 = 0;
        r.y0 = 0;
        r.x1 = src->width - 1;
        r.y1 = src->height - 1;
    }
    return r;
}

/* The value of channel c at the source point (sx, sy). */
static double geoSample(VekImage* src, int interpolate, double sx, double sy, int c)
{
    int w = src->width, h = src->height;
    if (interpolate == GEO_INTER_LINEAR) {
        int ix = (int)(sx + 1e-7), iy = (int)(sy + 1e-7);
        if (ix >= w - 1) ix = w - 2;
        if (iy >= h - 1) iy = h - 2;
        return geoInterpLinear(src, ix, iy, c, sx - ix, sy - iy);
    }
    if (interpolate == GEO_INTER_CUBIC) {
        int ix = (int)(sx + 1e-7), iy = (int)(sy + 1e-7);
        ix = ix < 1 ? 0 : ix < w - 2 ? ix - 1 : w - 4;
        iy = iy < 1 ? 0 : iy < h - 2 ? iy - 1 : h - 4;
        return geoInterpCubic(src, ix, iy, c, sx - ix - 1, sy - iy - 1);
    }
    int ix = (int)(sx + 0.5 + 1e-7), iy = (int)(sy + 0.5 + 1e-7);
    return geoGetPixel(src, ix, iy, c);
}

/* The destination's region, cut to the image. */
typedef struct {
    int x0, y0, x1, y1;   /* x1, y1 exclusive */
} GeoSpan;

static GeoSpan geoDestSpan(const VekImage* dst)
{
    GeoSpan s = {0, 0, dst->width, dst->height};
    if (dst->roi) {
        s.x0 = dst->roi->xOffset;
        s.y0 = dst->roi->yOffset;
        s.x1 = s.x0 + dst->roi->width;
        s.y1 = s.y0 + dst->roi->height;
        if (s.x0 < 0) s.x0 = 0;
        if (s.y0 < 0) s.y0 = 0;
        if (s.x1 > dst->width) s.x1 = dst->width;
        if (s.y1 > dst->height) s.y1 = dst->height;
    }
    return s;
}

/* Writes the destination pixel (x, y) from the source point (sx, sy) when
   that lies in the source rectangle. */
static void geoWritePixel(VekImage* src, VekImage* dst, const GeoRect* rect, int interpolate,
                          int x, int y, double sx, double sy)
{
    if (!(sx >= rect->x0 && sx <= rect->x1 && sy >= rect->y0 && sy <= rect->y1)) return;
    int first = 0, last = dst->nChannels - (dst->alphaChannel != 0 ? 1 : 0);
    if (dst->roi && dst->roi->coi != 0) {
        first = dst->roi->coi - 1;
        last = first + 1;
    }
    for (int c = first; c < last; ++c)
        geoPutPixel(dst, x, y, c, geoSample(src, interpolate, sx, sy, c));
}

void geoWarpAffineRef(VekImage* src, VekImage* dst, const double coeffs[2][3],
                      int interpolate)
{
    GeoPlainSet set;
    set.given[0] = src;
    set.given[1] = dst;
    set.count = 2;
    if (!geoMakePlain(&set)) return;
    VekImage* s = set.plain[0];
    VekImage* d = set.plain[1];
    int interp = geoInterpolation(s, interpolate);

    double quad[4][2];
    vekGetAffineQuad(src, coeffs, quad);
    GeoRect rect = geoSourceRect(s);
    /* The inverse map takes corner 0 to the rectangle's first corner, the
       edge 0-1 to its width and the edge 1-2 to its height. */
    double x0 = quad[0][0], y0 = quad[0][1];
    double x1 = quad[1][0], y1 = quad[1][1];
    double x2 = quad[2][0], y2 = quad[2][1];
    double det = (x1 - x0) * (y2 - y1) - (x2 - x1) * (y1 - y0);
    double a = (rect.x1 - rect.x0) / det;
    double b = (rect.y1 - rect.y0) / det;
    double m00 = (y2 - y1) * a;
    double m01 = -(x2 - x1) * a;
    double m10 = -(y1 - y0) * b;
    double m11 = (x1 - x0) * b;
    double c0 = rect.x0 - m00 * x0 - m01 * y0;
    double c1 = rect.y0 - m10 * x0 - m11 * y0;

    GeoSpan span = geoDestSpan(d);
    for (int y = span.y0; y < span.y1; ++y)
        for (int x = span.x0; x < span.x1; ++x)
            geoWritePixel(s, d, &rect, interp, x, y, m00 * x + m01 * y + c0,
                          m10 * x + m11 * y + c1);
    geoFreePlain(&set, 1);
}

int geoRemapRef(VekImage* src, VekImage* xMap, VekImage* yMap, VekImage* dst,
                int interpolate)
{
    GeoPlainSet set;
    set.given[0] = src;
    set.given[1] = dst;
    set.given[2] = xMap;
    set.given[3] = yMap;
    set.count = 4;
    if (!geoMakePlain(&set)) return 0;
    VekImage* s = set.plain[0];
    VekImage* d = set.plain[1];
    VekImage* mx = set.plain[2];
    VekImage* my = set.plain[3];
    int interp = geoInterpolation(s, interpolate);
    GeoRect rect = geoSourceRect(s);

    GeoSpan span = geoDestSpan(d);
    /* The maps are read at the destination's own coordinates; pixels the
       maps do not cover are left alone. */
    int xEnd = span.x1, yEnd = span.y1;
    if (xEnd > mx->width) xEnd = mx->width;
    if (xEnd > my->width) xEnd = my->width;
    if (yEnd > mx->height) yEnd = mx->height;
    if (yEnd > my->height) yEnd = my->height;
    if (span.y0 < yEnd) {
        const char* rowX = mx->imageData + (size_t)span.y0 * mx->widthStep;
        const char* rowY = my->imageData + (size_t)span.y0 * my->widthStep;
        size_t stepX = (size_t)(mx->widthStep & ~3), stepY = (size_t)(my->widthStep & ~3);
        for (int y = span.y0; y < yEnd; ++y, rowX += stepX, rowY += stepY)
            for (int x = span.x0; x < xEnd; ++x) {
                float fx, fy;
                memcpy(&fx, rowX + 4 * (size_t)x, 4);
                memcpy(&fy, rowY + 4 * (size_t)x, 4);
                geoWritePixel(s, d, &rect, interp, x, y, fx, fy);
            }
    }
    geoFreePlain(&set, 1);
    return 1;
}
