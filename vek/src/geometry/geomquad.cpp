/*
 * geomquad.cpp - the coordinate mappings of the warps: where a map places
 * the corners of a region (quadrangle and bounding rectangle), the map that
 * takes a region onto a given quadrangle, and the shifts of a rotation
 * about a centre.
 *
 * A region runs from its first column and row (x0, y0) to its last (x1,
 * y1): the image's ROI clipped to the image, or the whole image, for the
 * header forms; the record's offsets and size for the ROI forms.  Both
 * forms share every line after that, so they agree bit for bit.  Its
 * corners are taken in the order (x0, y0), (x1, y0), (x1, y1), (x0, y1).
 *
 * The three families, coefficients as arrays of doubles row by row:
 *   affine [2][3]       x' = (c00 x + c01 y) + c02
 *   bilinear [2][4]     x' = ((c01 x + c02 y) + c03) + c00 x y
 *   perspective [3][3]  x' = ((c00 x + c01 y) + c02) / ((c20 x + c21 y) + c22)
 * (y' the same with the next row).  Every family forms the affine part in
 * the same order and rounds once, so a bilinear map with zero xy terms or a
 * perspective map with third row (0, 0, 1) gives the affine map's corners
 * bit for bit.
 *
 * Only headers are read, never pixels.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"
#include "core/image.h"
#include "geometry/geomquad.h"

#include <cmath>

namespace {

enum Family { kAffine, kBilinear, kPerspective };

struct Region {
    double x0, y0, x1, y1;
};

bool needArray(vk::Call& call, const void* array, const char* what)
{
    if (array) return true;
    VEK_RAISE(call, vk::kStsBadArg, what);
    return false;
}

bool headerRegion(vk::Call& call, const VekImage* image, Region* region)
{
    if (!vk::checkHeader(call, image, "image")) return false;
    vk::Rect r = vk::regionOf(image);
    *region = {(double)r.x, (double)r.y, (double)r.x + r.w - 1, (double)r.y + r.h - 1};
    return true;
}

bool roiRegion(vk::Call& call, const VekROI* roi, Region* region)
{
    if (!roi) {
        VEK_RAISE(call, vk::kStsBadArg, "roi == NULL");
        return false;
    }
    if (roi->width <= 0 || roi->height <= 0) {
        VEK_RAISE(call, vk::kStsBadArg, "roi->width or roi->height <= 0");
        return false;
    }
    *region = {(double)roi->xOffset, (double)roi->yOffset,
               (double)roi->xOffset + roi->width - 1, (double)roi->yOffset + roi->height - 1};
    return true;
}

/* A map is evaluated in double-double arithmetic (exact products and sums
 * carried as an unevaluated pair, built from plain double operations, so
 * the x87 precision setting does not matter) and rounded once at the end.
 * The coefficients of a small region far from the origin are large and
 * their terms cancel: evaluated in doubles, a corner would be off by a few
 * units of the largest term, and turning the quadrangle back into
 * coefficients multiplies that by up to x0 y0 / (w h). */
struct DD {
    double hi, lo;
};

DD twoSum(double a, double b)
{
    double s = a + b;
    double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

void split(double a, double* hi, double* lo)
{
    double c = 134217729.0 * a;  /* 2^27 + 1 */
    *hi = c - (c - a);
    *lo = a - *hi;
}

DD twoProd(double a, double b)
{
    double p = a * b, ah, al, bh, bl;
    split(a, &ah, &al);
    split(b, &bh, &bl);
    return {p, ((ah * bh - p) + ah * bl + al * bh) + al * bl};
}

DD add(DD a, DD b)
{
    DD s = twoSum(a.hi, b.hi);
    double e = s.lo + (a.lo + b.lo);
    double hi = s.hi + e;
    return {hi, e - (hi - s.hi)};
}

DD add(DD a, double b) { return add(a, DD{b, 0}); }

DD mul(DD a, double b)
{
    DD p = twoProd(a.hi, b);
    double e = p.lo + a.lo * b;
    double hi = p.hi + e;
    return {hi, e - (hi - p.hi)};
}

DD sub(DD a, DD b) { return add(a, DD{-b.hi, -b.lo}); }

DD mul(DD a, DD b)
{
    DD p = twoProd(a.hi, b.hi);
    double e = p.lo + (a.hi * b.lo + a.lo * b.hi);
    double hi = p.hi + e;
    return {hi, e - (hi - p.hi)};
}

DD div(DD a, DD b)
{
    double q1 = a.hi / b.hi;
    DD r = sub(a, mul(b, q1));
    double q2 = r.hi / b.hi;
    r = sub(r, mul(b, q2));
    double q3 = r.hi / b.hi;
    DD q = twoSum(q1, q2);
    return add(q, q3);
}

DD dd(double a) { return {a, 0}; }

/* a / b rounded to double; exact when b is (1, 0). */
double quotient(DD a, DD b)
{
    double q1 = a.hi / b.hi;
    DD r = add(a, mul(b, -q1));
    return q1 + (r.hi + r.lo) / b.hi;
}

/* (c0 x + c1 y) + c2 */
DD linear(const double* c, double x, double y)
{
    return add(add(twoProd(c[0], x), twoProd(c[1], y)), c[2]);
}

void mapPoint(Family family, const double* c, double x, double y, double* out)
{
    switch (family) {
    case kAffine:
        out[0] = linear(c, x, y).hi;
        out[1] = linear(c + 3, x, y).hi;
        break;
    case kBilinear:
        out[0] = add(linear(c + 1, x, y), mul(twoProd(c[0], x), y)).hi;
        out[1] = add(linear(c + 5, x, y), mul(twoProd(c[4], x), y)).hi;
        break;
    case kPerspective: {
        DD w = linear(c + 6, x, y);
        out[0] = quotient(linear(c, x, y), w);
        out[1] = quotient(linear(c + 3, x, y), w);
        break;
    }
    }
}

void quadOf(Family family, const double* c, const Region& r, double quad[4][2])
{
    const double corners[4][2] = {{r.x0, r.y0}, {r.x1, r.y0}, {r.x1, r.y1}, {r.x0, r.y1}};
    for (int i = 0; i < 4; i++) mapPoint(family, c, corners[i][0], corners[i][1], quad[i]);
}

/* rect[0] the least x and y of the four mapped corners, rect[1] the
 * greatest.  A NaN corner makes the bound NaN. */
void boundOf(Family family, const double* c, const Region& r, double rect[2][2])
{
    double quad[4][2];
    quadOf(family, c, r, quad);
    for (int k = 0; k < 2; k++) {
        double lo = quad[0][k], hi = quad[0][k];
        bool nan = std::isnan(lo);
        for (int i = 1; i < 4; i++) {
            double v = quad[i][k];
            nan = nan || std::isnan(v);
            if (v < lo) lo = v;
            if (v > hi) hi = v;
        }
        rect[0][k] = nan ? NAN : lo;
        rect[1][k] = nan ? NAN : hi;
    }
}


bool transformArgs(vk::Call& call, const Region& r, const void* coeffs, const double quad[4][2])
{
    if (!needArray(call, coeffs, "coeffs == NULL")) return false;
    if (!needArray(call, quad, "quad == NULL")) return false;
    if (!(r.x1 > r.x0) || !(r.y1 > r.y0)) {
        VEK_RAISE(call, vk::kStsBadArg, "the region is less than 2 pixels wide or high");
        return false;
    }
    if (!vk::convexQuad(quad)) {
        VEK_RAISE(call, vk::kStsBadArg, "quad is degenerate or not convex");
        return false;
    }
    return true;
}

/* From corners 0, 1 and 2: corner 3 of the region then lands on the fourth
 * corner of the parallelogram they span. */
void affineFromQuad(const Region& r, const double q[4][2], double c[2][3])
{
    double w = r.x1 - r.x0, h = r.y1 - r.y0;
    for (int k = 0; k < 2; k++) {
        double a = (q[1][k] - q[0][k]) / w;
        double b = (q[2][k] - q[1][k]) / h;
        c[k][0] = a;
        c[k][1] = b;
        c[k][2] = (q[0][k] - a * r.x0) - b * r.y0;
    }
}

/* In region units u = (x - x0) / w, v = (y - y0) / h the map is q0 + A u +
 * B v + D u v with A = q1 - q0, B = q3 - q0, D = q0 - q1 + q2 - q3; the
 * coefficients are that polynomial in x and y. */
void bilinearFromQuad(const Region& r, const double q[4][2], double c[2][4])
{
    double w = r.x1 - r.x0, h = r.y1 - r.y0;
    for (int k = 0; k < 2; k++) {
        double A = (q[1][k] - q[0][k]) / w;
        double B = (q[3][k] - q[0][k]) / h;
        double D = (((q[0][k] - q[1][k]) + q[2][k]) - q[3][k]) / (w * h);
        c[k][0] = D;
        c[k][1] = A - D * r.y0;
        c[k][2] = B - D * r.x0;
        c[k][3] = ((q[0][k] - A * r.x0) - B * r.y0) + D * r.x0 * r.y0;
    }
}

/* The projective map of the unit square onto the quadrangle, (0, 0), (1,
 * 0), (1, 1), (0, 1) to q0 .. q3, with the denominator 1 at (0, 0),
 * composed with the region's scaling onto the unit square.  So the
 * denominator is 1 at the region's first corner: c22 is 1 when the region
 * starts at the origin and whenever the map is affine (third row (0, 0,
 * 1)).  Scaling every quadrangle to c22 = 1 instead would divide by the
 * denominator at the origin, which for a region away from the origin can
 * come near 0 (the origin near the line the map sends to infinity): the
 * coefficients then grow without bound and a quadrangle taken from them no
 * longer gives them back. */
void perspectiveFromQuad(const Region& r, const double q[4][2], double c[3][3])
{
    /* Worked in double-double, as the maps are: a small region far from
     * the origin gives large coefficients whose terms cancel. */
    DD sx = sub(add(twoSum(q[0][0], -q[1][0]), q[2][0]), dd(q[3][0]));
    DD sy = sub(add(twoSum(q[0][1], -q[1][1]), q[2][1]), dd(q[3][1]));
    DD dx1 = twoSum(q[1][0], -q[2][0]), dx2 = twoSum(q[3][0], -q[2][0]);
    DD dy1 = twoSum(q[1][1], -q[2][1]), dy2 = twoSum(q[3][1], -q[2][1]);
    DD det = sub(mul(dx1, dy2), mul(dx2, dy1));
    DD g = div(sub(mul(sx, dy2), mul(dx2, sy)), det);
    DD h = div(sub(mul(dx1, sy), mul(sx, dy1)), det);
    const DD s[3][3] = {
        {add(twoSum(q[1][0], -q[0][0]), mul(g, q[1][0])),
         add(twoSum(q[3][0], -q[0][0]), mul(h, q[3][0])), dd(q[0][0])},
        {add(twoSum(q[1][1], -q[0][1]), mul(g, q[1][1])),
         add(twoSum(q[3][1], -q[0][1]), mul(h, q[3][1])), dd(q[0][1])},
        {g, h, dd(1)},
    };
    DD w = dd(r.x1 - r.x0), ht = dd(r.y1 - r.y0);
    DD m[3][3];
    for (int k = 0; k < 3; k++) {
        m[k][0] = div(s[k][0], w);
        m[k][1] = div(s[k][1], ht);
        m[k][2] = sub(sub(s[k][2], mul(m[k][0], r.x0)), mul(m[k][1], r.y0));
    }
    for (int k = 0; k < 3; k++)
        for (int j = 0; j < 3; j++) c[k][j] = m[k][j].hi;
}

/* ---- the two forms of each function share these ---- */

void getQuad(vk::Call& call, bool ok, const Region& r, Family family, const void* coeffs,
             double quad[4][2])
{
    if (!ok || !needArray(call, coeffs, "coeffs == NULL") || !needArray(call, quad, "quad == NULL"))
        return;
    quadOf(family, (const double*)coeffs, r, quad);
}

void getBound(vk::Call& call, bool ok, const Region& r, Family family, const void* coeffs,
              double rect[2][2])
{
    if (!ok || !needArray(call, coeffs, "coeffs == NULL") || !needArray(call, rect, "rect == NULL"))
        return;
    boundOf(family, (const double*)coeffs, r, rect);
}

void getAffineTransform(vk::Call& call, bool ok, const Region& r, double c[2][3],
                        const double quad[4][2])
{
    if (ok && transformArgs(call, r, c, quad)) affineFromQuad(r, quad, c);
}

void getBilinearTransform(vk::Call& call, bool ok, const Region& r, double c[2][4],
                          const double quad[4][2])
{
    if (ok && transformArgs(call, r, c, quad)) bilinearFromQuad(r, quad, c);
}

void getPerspectiveTransform(vk::Call& call, bool ok, const Region& r, double c[3][3],
                             const double quad[4][2])
{
    if (ok && transformArgs(call, r, c, quad)) perspectiveFromQuad(r, quad, c);
}

} // namespace

namespace vk {

/* A quadrangle a map can take a region onto: at every corner the turn from
 * the side that arrives to the side that leaves, cross(q[i+1] - q[i],
 * q[i+2] - q[i+1]), is non-zero and all four turns have one sign.  Either
 * orientation is accepted (a mirrored quadrangle turns the other way);
 * three corners on a line, a crossed or a nonconvex quadrangle are not. */
bool convexQuad(const double q[4][2])
{
    int positive = 0, negative = 0;
    for (int i = 0; i < 4; i++) {
        const double* a = q[i];
        const double* b = q[(i + 1) % 4];
        const double* c = q[(i + 2) % 4];
        double z = (b[0] - a[0]) * (c[1] - b[1]) - (b[1] - a[1]) * (c[0] - b[0]);
        if (z > 0) positive++;
        else if (z < 0) negative++;
    }
    return positive == 4 || negative == 4;
}

} // namespace vk

extern "C" {

/* Adds to *xShift and *yShift the shifts that make the rotation x' = x c +
 * y s, y' = -x s + y c (c, s the cosine and sine of angle degrees) keep
 * (xCenter, yCenter) in place; any angle, more than one turn included. */
VEK_API void vekGetRotateShift(double xCenter, double yCenter, double angle, double* xShift,
                               double* yShift)
VEK_ENTRY {
    vk::Call call("vekGetRotateShift");
    if (!needArray(call, xShift, "xShift == NULL") || !needArray(call, yShift, "yShift == NULL"))
        return;
    double a = angle / 180;
    a = a * 3.141592653589793;
    double c = std::cos(a), s = std::sin(a);
    *xShift += (xCenter - xCenter * c) - yCenter * s;
    *yShift += (xCenter * s + yCenter) - yCenter * c;
} VEK_EXIT

VEK_API void vekGetAffineQuad(const VekImage* image, const double coeffs[2][3],
                              double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetAffineQuad");
    Region r;
    bool ok = headerRegion(call, image, &r);
    getQuad(call, ok, r, kAffine, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetBilinearQuad(const VekImage* image, const double coeffs[2][4],
                                double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetBilinearQuad");
    Region r;
    bool ok = headerRegion(call, image, &r);
    getQuad(call, ok, r, kBilinear, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetPerspectiveQuad(const VekImage* image, const double coeffs[3][3],
                                   double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetPerspectiveQuad");
    Region r;
    bool ok = headerRegion(call, image, &r);
    getQuad(call, ok, r, kPerspective, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetAffineBound(const VekImage* image, const double coeffs[2][3],
                               double rect[2][2])
VEK_ENTRY {
    vk::Call call("vekGetAffineBound");
    Region r;
    bool ok = headerRegion(call, image, &r);
    getBound(call, ok, r, kAffine, coeffs, rect);
} VEK_EXIT

VEK_API void vekGetBilinearBound(const VekImage* image, const double coeffs[2][4],
                                 double rect[2][2])
VEK_ENTRY {
    vk::Call call("vekGetBilinearBound");
    Region r;
    bool ok = headerRegion(call, image, &r);
    getBound(call, ok, r, kBilinear, coeffs, rect);
} VEK_EXIT

VEK_API void vekGetPerspectiveBound(const VekImage* image, const double coeffs[3][3],
                                    double rect[2][2])
VEK_ENTRY {
    vk::Call call("vekGetPerspectiveBound");
    Region r;
    bool ok = headerRegion(call, image, &r);
    getBound(call, ok, r, kPerspective, coeffs, rect);
} VEK_EXIT

VEK_API void vekGetAffineTransform(const VekImage* image, double coeffs[2][3],
                                   const double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetAffineTransform");
    Region r;
    bool ok = headerRegion(call, image, &r);
    getAffineTransform(call, ok, r, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetBilinearTransform(const VekImage* image, double coeffs[2][4],
                                     const double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetBilinearTransform");
    Region r;
    bool ok = headerRegion(call, image, &r);
    getBilinearTransform(call, ok, r, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetPerspectiveTransform(const VekImage* image, double coeffs[3][3],
                                        const double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetPerspectiveTransform");
    Region r;
    bool ok = headerRegion(call, image, &r);
    getPerspectiveTransform(call, ok, r, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetAffineQuadROI(const VekROI* roi, const double coeffs[2][3], double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetAffineQuadROI");
    Region r;
    bool ok = roiRegion(call, roi, &r);
    getQuad(call, ok, r, kAffine, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetBilinearQuadROI(const VekROI* roi, const double coeffs[2][4],
                                   double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetBilinearQuadROI");
    Region r;
    bool ok = roiRegion(call, roi, &r);
    getQuad(call, ok, r, kBilinear, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetPerspectiveQuadROI(const VekROI* roi, const double coeffs[3][3],
                                      double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetPerspectiveQuadROI");
    Region r;
    bool ok = roiRegion(call, roi, &r);
    getQuad(call, ok, r, kPerspective, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetAffineBoundROI(const VekROI* roi, const double coeffs[2][3],
                                  double rect[2][2])
VEK_ENTRY {
    vk::Call call("vekGetAffineBoundROI");
    Region r;
    bool ok = roiRegion(call, roi, &r);
    getBound(call, ok, r, kAffine, coeffs, rect);
} VEK_EXIT

VEK_API void vekGetBilinearBoundROI(const VekROI* roi, const double coeffs[2][4],
                                    double rect[2][2])
VEK_ENTRY {
    vk::Call call("vekGetBilinearBoundROI");
    Region r;
    bool ok = roiRegion(call, roi, &r);
    getBound(call, ok, r, kBilinear, coeffs, rect);
} VEK_EXIT

VEK_API void vekGetPerspectiveBoundROI(const VekROI* roi, const double coeffs[3][3],
                                       double rect[2][2])
VEK_ENTRY {
    vk::Call call("vekGetPerspectiveBoundROI");
    Region r;
    bool ok = roiRegion(call, roi, &r);
    getBound(call, ok, r, kPerspective, coeffs, rect);
} VEK_EXIT

VEK_API void vekGetAffineTransformROI(const VekROI* roi, double coeffs[2][3],
                                      const double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetAffineTransformROI");
    Region r;
    bool ok = roiRegion(call, roi, &r);
    getAffineTransform(call, ok, r, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetBilinearTransformROI(const VekROI* roi, double coeffs[2][4],
                                        const double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetBilinearTransformROI");
    Region r;
    bool ok = roiRegion(call, roi, &r);
    getBilinearTransform(call, ok, r, coeffs, quad);
} VEK_EXIT

VEK_API void vekGetPerspectiveTransformROI(const VekROI* roi, double coeffs[3][3],
                                           const double quad[4][2])
VEK_ENTRY {
    vk::Call call("vekGetPerspectiveTransformROI");
    Region r;
    bool ok = roiRegion(call, roi, &r);
    getPerspectiveTransform(call, ok, r, coeffs, quad);
} VEK_EXIT

} // extern "C"
