/*
 * warp.cpp - the image warps: affine (with shear and rotation as its
 * special cases), bilinear and perspective, each given by coefficients or
 * by a quadrangle.
 *
 * Coefficients map source to destination, x' = c00 x + c01 y + c02 and
 * y' = c10 x + c11 y + c12 for the affine warp (geomquad.cpp gives the
 * bilinear and perspective forms), in image coordinates: column x, row y
 * from the first row in memory whatever the origin.  Every pixel of the
 * destination's region (its ROI clipped to it, or the whole image; its mask
 * selects) maps back to a source point; the pixel is written when that point
 * lies in the source region, ends included, and keeps its value otherwise.
 * The inside test allows kEdge, so that a point that lands on the region's
 * edge through exact coefficients is not lost to rounding.  The destination's
 * channel of interest is written, else every channel but its alpha channel,
 * from the source's channel in the same position (interp.h samples it).
 *
 * Warp flag 0: the coefficients (or the quadrangle, in destination
 * coordinates) give where the source region goes.  Warp flag 1: they give,
 * for a destination point, the source point to read; a quadrangle then lies
 * in source coordinates and the destination region's rectangle maps onto it.
 *
 * A bilinear map with zero xy terms or a perspective map with third row
 * (0, 0, 1) runs the affine warp's own code, so the results agree bit for
 * bit and cover the same pixels.
 */
#include "vek.h"
#include "error.h"
#include "image.h"
#include "warpinterp.h"
#include "rowkernel.h"
#include "walk.h"

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr double kEdge = 1e-11;

enum MapKind { kLinear, kProjective, kBilinearBack, kBilinearSolve };

/* Destination point to source point. */
struct Map {
    MapKind kind;
    double m[9];
    double fwd[8];             /* kBilinearSolve: the forward coefficients */
    double sx0, sy0;           /* kBilinearSolve: where Newton's method starts */

    bool point(double X, double Y, double* sx, double* sy) const
    {
        switch (kind) {
        case kLinear:
            /* The affine inverse: the shifts m[2], m[5] come off the point
             * before the inverse 2 x 2 part, so exact maps stay exact. */
            *sx = m[0] * (X - m[2]) + m[1] * (Y - m[5]);
            *sy = m[3] * (X - m[2]) + m[4] * (Y - m[5]);
            return true;
        case kProjective: {
            double w = (m[6] * X + m[7] * Y) + m[8];
            if (w == 0) return false;
            *sx = ((m[0] * X + m[1] * Y) + m[2]) / w;
            *sy = ((m[3] * X + m[4] * Y) + m[5]) / w;
            return true;
        }
        case kBilinearBack:
            *sx = ((m[1] * X + m[2] * Y) + m[3]) + m[0] * X * Y;
            *sy = ((m[5] * X + m[6] * Y) + m[7]) + m[4] * X * Y;
            return true;
        case kBilinearSolve:
            return solveBilinear(X, Y, sx, sy);
        }
        return false;
    }

    /* Newton's method on the forward map from the source region's centre. */
    bool solveBilinear(double X, double Y, double* sx, double* sy) const
    {
        const double* a = fwd;
        const double* b = fwd + 4;
        double x = sx0, y = sy0;
        for (int it = 0; it < 40; it++) {
            double fx = ((a[1] * x + a[2] * y) + a[3]) + a[0] * x * y - X;
            double fy = ((b[1] * x + b[2] * y) + b[3]) + b[0] * x * y - Y;
            double j00 = a[1] + a[0] * y, j01 = a[2] + a[0] * x;
            double j10 = b[1] + b[0] * y, j11 = b[2] + b[0] * x;
            double det = j00 * j11 - j01 * j10;
            if (det == 0 || !std::isfinite(det)) return false;
            double dx = (j11 * fx - j01 * fy) / det, dy = (j00 * fy - j10 * fx) / det;
            x -= dx;
            y -= dy;
            if (std::fabs(dx) < 1e-12 && std::fabs(dy) < 1e-12) {
                *sx = x;
                *sy = y;
                return true;
            }
        }
        return false;
    }
};

bool refuse(vk::Call& call, const std::string& context)
{
    VEK_RAISE(call, vk::kStsBadArg, context.c_str());
    return false;
}

bool needArray(vk::Call& call, const void* array, const char* what)
{
    if (array) return true;
    return refuse(call, std::string(what) + " == NULL");
}

/* The checks every warp makes; the walk then holds the destination. */
bool checkPair(vk::Call& call, vk::Walk& walk, const VekImage* src, VekImage* dst, int interpolate)
{
    if (!vk::checkImageOnly(call, src, "srcImage")) return false;
    if (walk.dest(dst, "dstImage") < 0) return false;
    for (const VekImage* img : {src, (const VekImage*)dst})
        if (img->alphaChannel != 0 && img->alphaChannel != img->nChannels)
            return refuse(call, "the alpha channel is not the last channel");
    if (!vk::checkResamplePair(call, src, dst)) return false;
    /* Rows count from the first memory row in both images, so a pair of
     * origins that differ would turn the picture over unasked. */
    if (src->origin != dst->origin) return refuse(call, "srcImage->origin != dstImage->origin");
    if (vk::effectiveChannels(src) != vk::effectiveChannels(dst))
        return refuse(call, "the channels of srcImage and dstImage differ");
    if (interpolate < vk::kInterpNearest || interpolate > vk::kInterpCubic)
        return refuse(call, "interpolate is not 0, 1 or 2");
    vk::Rect rs = vk::regionOf(src);
    if (rs.w < 2 || rs.h < 2) return refuse(call, "the source region is less than 2 x 2");
    return true;
}

bool checkFlag(vk::Call& call, int warpFlag)
{
    if (warpFlag == 0 || warpFlag == 1) return true;
    return refuse(call, "warpFlag is not 0 or 1");
}

/* Turns at the four corners all of one sign, none 0 (either orientation). */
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

bool checkQuad(vk::Call& call, const double q[4][2])
{
    if (convexQuad(q)) return true;
    return refuse(call, "the quadrangle is degenerate or not convex");
}

/* The inverse of the affine map c; false when it is singular. */
bool affineMap(const double c[2][3], Map* map)
{
    double det = c[0][0] * c[1][1] - c[0][1] * c[1][0];
    if (det == 0 || !std::isfinite(det)) return false;
    map->kind = kLinear;
    map->m[0] = c[1][1] / det;
    map->m[1] = -c[0][1] / det;
    map->m[2] = c[0][2];
    map->m[3] = -c[1][0] / det;
    map->m[4] = c[0][0] / det;
    map->m[5] = c[1][2];
    return true;
}

/* The inverse of a 3 x 3 matrix (its adjugate; the scale does not matter). */
bool projectiveInverse(const double c[3][3], Map* map)
{
    double a[9];
    a[0] = c[1][1] * c[2][2] - c[1][2] * c[2][1];
    a[1] = c[0][2] * c[2][1] - c[0][1] * c[2][2];
    a[2] = c[0][1] * c[1][2] - c[0][2] * c[1][1];
    a[3] = c[1][2] * c[2][0] - c[1][0] * c[2][2];
    a[4] = c[0][0] * c[2][2] - c[0][2] * c[2][0];
    a[5] = c[0][2] * c[1][0] - c[0][0] * c[1][2];
    a[6] = c[1][0] * c[2][1] - c[1][1] * c[2][0];
    a[7] = c[0][1] * c[2][0] - c[0][0] * c[2][1];
    a[8] = c[0][0] * c[1][1] - c[0][1] * c[1][0];
    double det = c[0][0] * a[0] + c[0][1] * a[3] + c[0][2] * a[6];
    if (det == 0 || !std::isfinite(det)) return false;
    map->kind = kProjective;
    for (int i = 0; i < 9; i++) map->m[i] = a[i] / det;
    return true;
}

/* Writes the destination region from the source through map. */
void run(vk::Walk& walk, const VekImage* src, const VekImage* dst, const Map& map, int interpolate)
{
    const vk::Rect rs = vk::regionOf(src), rd = vk::regionOf(dst);
    if (rd.w <= 0 || rd.h <= 0) return;
    const double x0 = rs.x - kEdge, y0 = rs.y - kEdge;
    const double x1 = rs.x + rs.w - 1 + kEdge, y1 = rs.y + rs.h - 1 + kEdge;
    const std::vector<int> sch = vk::walkedChannels(src);
    const std::vector<int>& dch = walk.op(0).channels;
    const int mode = vk::interpMode(src, interpolate);
    vk::PixelReader reader(walk.tiles(), src);
    auto inside = [&](double X, double Y, double* sx, double* sy) {
        return map.point(X, Y, sx, sy) && *sx >= x0 && *sx <= x1 && *sy >= y0 && *sy <= y1;
    };
    if (dst->depth == VEK_DEPTH_1U) {
        walk.pixels([&](vk::Pix& px) {
            double sx, sy;
            if (!inside(rd.x + px.x, rd.y + px.y, &sx, &sy)) return;
            for (size_t q = 0; q < dch.size(); q++)
                px.set(0, dch[q], vk::interpSample(reader, src, mode, sx, sy, sch[q]));
        });
        return;
    }
    bool sourceFailed = false;
    walk.spans([&](const vk::Span& s) {
        if (sourceFailed) return;
        const int c = sch[s.q];
        const double Y = rd.y + s.y;
        vk::byDepth(dst->depth, [&](auto zero) {
            using T = decltype(zero);
            vk::Ptr<T> d = vk::at<T>(s, 0);
            const int64_t step = s.step[0];
            auto row = [&](auto& source) {
                for (int i = 0; i < s.n; i++) {
                    double sx, sy;
                    if (!inside(rd.x + s.x + i, Y, &sx, &sy)) continue;
                    d[i * step] = vk::satReal<T>(vk::interpSample(source, src, mode, sx, sy, c));
                }
            };
            /* The readers give the same values; these two take the short
             * way to them. */
            if (src->tileInfo) {
                vk::TiledSource<T> tiled(walk.tiles(), src);
                row(tiled);
                if (tiled.failed()) sourceFailed = true;
            } else {
                vk::PlainSource<T> plain(src);
                row(plain);
            }
        });
    }, vk::kSpanChannels);
}

void warpAffine(vk::Call& call, const VekImage* src, VekImage* dst, const double c[2][3],
                int interpolate)
{
    vk::Walk walk(call);
    if (!checkPair(call, walk, src, dst, interpolate)) return;
    Map map;
    if (!affineMap(c, &map)) { refuse(call, "the coefficients are singular"); return; }
    run(walk, src, dst, map, interpolate);
}

bool isAffineBilinear(const double c[2][4]) { return c[0][0] == 0 && c[1][0] == 0; }

bool isAffinePerspective(const double c[3][3])
{
    return c[2][0] == 0 && c[2][1] == 0 && c[2][2] == 1;
}

/* The region of img as the Transform functions take it, as a ROI record. */
VekROI regionRecord(const VekImage* img)
{
    vk::Rect r = vk::regionOf(img);
    VekROI roi = {0, r.x, r.y, r.w, r.h};
    return roi;
}

void warpBilinear(vk::Call& call, vk::Walk& walk, const VekImage* src, VekImage* dst,
                  const double c[2][4], int warpFlag, int interpolate)
{
    Map map;
    double quad[4][2];
    VekROI region = regionRecord(warpFlag == 0 ? src : dst);
    if (region.width <= 0 || region.height <= 0) return;
    vekGetBilinearQuadROI(&region, c, quad);
    if (!checkQuad(call, quad)) return;
    if (warpFlag == 1) {
        map.kind = kBilinearBack;
        for (int k = 0; k < 2; k++)
            for (int j = 0; j < 4; j++) map.m[4 * k + j] = c[k][j];
    } else if (isAffineBilinear(c)) {
        const double a[2][3] = {{c[0][1], c[0][2], c[0][3]}, {c[1][1], c[1][2], c[1][3]}};
        if (!affineMap(a, &map)) { refuse(call, "the coefficients are singular"); return; }
    } else {
        map.kind = kBilinearSolve;
        for (int k = 0; k < 2; k++)
            for (int j = 0; j < 4; j++) map.fwd[4 * k + j] = c[k][j];
        vk::Rect rs = vk::regionOf(src);
        map.sx0 = rs.x + (rs.w - 1) / 2.0;
        map.sy0 = rs.y + (rs.h - 1) / 2.0;
    }
    run(walk, src, dst, map, interpolate);
}

void warpPerspective(vk::Call& call, vk::Walk& walk, const VekImage* src, VekImage* dst,
                     const double c[3][3], int warpFlag, int interpolate)
{
    Map map;
    double quad[4][2];
    VekROI region = regionRecord(warpFlag == 0 ? src : dst);
    if (region.width <= 0 || region.height <= 0) return;
    vekGetPerspectiveQuadROI(&region, c, quad);
    if (!checkQuad(call, quad)) return;
    if (warpFlag == 1) {
        map.kind = kProjective;
        for (int k = 0; k < 3; k++)
            for (int j = 0; j < 3; j++) map.m[3 * k + j] = c[k][j];
    } else if (isAffinePerspective(c)) {
        const double a[2][3] = {{c[0][0], c[0][1], c[0][2]}, {c[1][0], c[1][1], c[1][2]}};
        if (!affineMap(a, &map)) { refuse(call, "the coefficients are singular"); return; }
    } else if (!projectiveInverse(c, &map)) {
        refuse(call, "the coefficients are singular");
        return;
    }
    run(walk, src, dst, map, interpolate);
}

} // namespace

extern "C" {

VEK_API void vekWarpAffine(const VekImage* srcImage, VekImage* dstImage,
                           const double coeffs[2][3], int interpolate)
{
    vk::Call call("vekWarpAffine");
    if (!needArray(call, coeffs, "coeffs")) return;
    warpAffine(call, srcImage, dstImage, coeffs, interpolate);
}

/* The affine warp with [[1, xShear, xShift], [yShear, 1, yShift]]. */
VEK_API void vekShear(const VekImage* srcImage, VekImage* dstImage, double xShear,
                      double yShear, double xShift, double yShift, int interpolate)
{
    vk::Call call("vekShear");
    if (1 - xShear * yShear == 0) { refuse(call, "1 - xShear * yShear is 0"); return; }
    const double c[2][3] = {{1, xShear, xShift}, {yShear, 1, yShift}};
    warpAffine(call, srcImage, dstImage, c, interpolate);
}

/* The affine warp with [[cos a, sin a, xShift], [-sin a, cos a, yShift]],
 * a = (angle / 180) x pi; whole multiples of 90 degrees (after reducing the
 * angle modulo 360) take the exact values 0 and +-1. */
VEK_API void vekRotate(const VekImage* srcImage, VekImage* dstImage, double angle,
                       double xShift, double yShift, int interpolate)
{
    vk::Call call("vekRotate");
    double cs, sn;
    double turn = std::fmod(angle, 360.0);
    if (turn < 0) turn += 360.0;
    if (turn == 0) { cs = 1; sn = 0; }
    else if (turn == 90) { cs = 0; sn = 1; }
    else if (turn == 180) { cs = -1; sn = 0; }
    else if (turn == 270) { cs = 0; sn = -1; }
    else {
        double a = angle / 180;
        a = a * 3.141592653589793;
        cs = std::cos(a);
        sn = std::sin(a);
    }
    const double c[2][3] = {{cs, sn, xShift}, {-sn, cs, yShift}};
    warpAffine(call, srcImage, dstImage, c, interpolate);
}

VEK_API void vekWarpBilinear(const VekImage* srcImage, VekImage* dstImage,
                             const double coeffs[2][4], int warpFlag, int interpolate)
{
    vk::Call call("vekWarpBilinear");
    vk::Walk walk(call);
    if (!needArray(call, coeffs, "coeffs") || !checkFlag(call, warpFlag)
        || !checkPair(call, walk, srcImage, dstImage, interpolate))
        return;
    warpBilinear(call, walk, srcImage, dstImage, coeffs, warpFlag, interpolate);
}

VEK_API void vekWarpPerspective(const VekImage* srcImage, VekImage* dstImage,
                                const double coeffs[3][3], int warpFlag, int interpolate)
{
    vk::Call call("vekWarpPerspective");
    vk::Walk walk(call);
    if (!needArray(call, coeffs, "coeffs") || !checkFlag(call, warpFlag)
        || !checkPair(call, walk, srcImage, dstImage, interpolate))
        return;
    warpPerspective(call, walk, srcImage, dstImage, coeffs, warpFlag, interpolate);
}

/* Warp flag 0: the source region goes onto the quadrangle (destination
 * coordinates).  Warp flag 1: the quadrangle (source coordinates) goes onto
 * the destination region.  The coefficients are those of the Transform
 * function for the region that maps onto the quadrangle. */
VEK_API void vekWarpBilinearQ(const VekImage* srcImage, VekImage* dstImage,
                              const double quad[4][2], int warpFlag, int interpolate)
{
    vk::Call call("vekWarpBilinearQ");
    vk::Walk walk(call);
    if (!needArray(call, quad, "quad") || !checkFlag(call, warpFlag)
        || !checkPair(call, walk, srcImage, dstImage, interpolate) || !checkQuad(call, quad))
        return;
    VekROI region = regionRecord(warpFlag == 0 ? srcImage : dstImage);
    if (region.width < 2 || region.height < 2) return;
    double c[2][4];
    vekGetBilinearTransformROI(&region, c, quad);
    warpBilinear(call, walk, srcImage, dstImage, c, warpFlag, interpolate);
}

VEK_API void vekWarpPerspectiveQ(const VekImage* srcImage, VekImage* dstImage,
                                 const double quad[4][2], int warpFlag, int interpolate)
{
    vk::Call call("vekWarpPerspectiveQ");
    vk::Walk walk(call);
    if (!needArray(call, quad, "quad") || !checkFlag(call, warpFlag)
        || !checkPair(call, walk, srcImage, dstImage, interpolate) || !checkQuad(call, quad))
        return;
    VekROI region = regionRecord(warpFlag == 0 ? srcImage : dstImage);
    if (region.width < 2 || region.height < 2) return;
    double c[3][3];
    vekGetPerspectiveTransformROI(&region, c, quad);
    warpPerspective(call, walk, srcImage, dstImage, c, warpFlag, interpolate);
}

} // extern "C"
