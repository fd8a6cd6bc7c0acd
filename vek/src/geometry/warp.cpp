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
 *
 * Calls without a channel of interest (every map but the solved bilinear
 * one, every depth but 1u) run whole pixels at a time (runFast): the map's
 * column and row products computed once, the interpolation chosen once, a
 * tiled source copied once; the stored values are runGeneral's.
 */
#include "vek.h"
#include "core/error.h"
#include "core/image.h"
#include "geometry/geomquad.h"
#include "geometry/interp.h"
#include "core/pixel.h"
#include "core/rowkernel.h"
#include "core/walk.h"
#include "core/rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <type_traits>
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

bool checkQuad(vk::Call& call, const double q[4][2])
{
    if (vk::convexQuad(q)) return true;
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

/* Direct reads of an image without tiles, of element type T (not 1u). */
template <class T> class PlainSource {
public:
    explicit PlainSource(const VekImage* img)
        : data_(img->imageData), row_(img->widthStep)
    {
        if (img->dataOrder == VEK_DATA_ORDER_PIXEL) {
            col_ = (int64_t)img->nChannels * sizeof(T);
            chan_ = sizeof(T);
        } else {
            col_ = sizeof(T);
            chan_ = (int64_t)img->widthStep * img->height;
        }
    }

    double at(int x, int y, int c) const
    {
        T v;
        std::memcpy(&v, data_ + y * row_ + c * chan_ + x * col_, sizeof v);
        return (double)v;
    }

private:
    const char* data_;
    int64_t row_, col_ = 0, chan_ = 0;
};

/* Reads of a tiled image of element type T (not 1u) through the
 * operation's Tiles record.  The last tile taken is kept at hand: only this
 * reader takes tiles while it is in use (one span), and every take replaces
 * the tile kept, so the one kept is always open.  After a tile could not be
 * had (the error is raised) failed() is true and every read gives 0. */
template <class T> class TiledSource {
public:
    TiledSource(vk::Tiles& tiles, const VekImage* img)
        : tiles_(tiles), img_(img), t_(vk::tileLayout(img))
    {
        if (img->dataOrder == VEK_DATA_ORDER_PIXEL) {
            col_ = (int64_t)img->nChannels * sizeof(T);
            chan_ = sizeof(T);
        } else {
            col_ = sizeof(T);
            chan_ = t_.plane;
        }
    }

    double at(int x, int y, int c)
    {
        const int tx = x / t_.width, ty = y / t_.height;
        if (tx != tx_ || ty != ty_) {
            if (failed_) return 0;
            data_ = tiles_.take(img_, tx, ty, VEK_GET_TILE_TO_READ, false);
            if (!data_) {
                failed_ = true;
                tx_ = ty_ = -1;
                return 0;
            }
            tx_ = tx;
            ty_ = ty;
        }
        T v;
        std::memcpy(&v, data_ + (int64_t)(y - ty * t_.height) * t_.step + c * chan_
                             + (x - tx * t_.width) * col_, sizeof v);
        return (double)v;
    }

    bool failed() const { return failed_; }

private:
    vk::Tiles& tiles_;
    const VekImage* img_;
    vk::TileLayout t_;
    int64_t col_ = 0, chan_ = 0;
    const char* data_ = nullptr;
    int tx_ = -1, ty_ = -1;
    bool failed_ = false;
};

/* Writes the destination region from the source through map, a channel
 * at a time and a sample at a time: every layout, every map. */
void runGeneral(vk::Walk& walk, const VekImage* src, const VekImage* dst, const Map& map, int interpolate)
{
    const vk::Rect rs = vk::regionOf(src), rd = vk::regionOf(dst);
    if (rd.w <= 0 || rd.h <= 0) return;
    const double x0 = rs.x - kEdge, y0 = rs.y - kEdge;
    const double x1 = rs.x + rs.w - 1 + kEdge, y1 = rs.y + rs.h - 1 + kEdge;
    const std::vector<int> sch = vk::walkedChannels(src);
    const std::vector<int>& dch = walk.op(0).channels;
    const int mode = vk::samplingMode(interpolate, src->depth, src->width, src->height);
    const int sw = src->width, sh = src->height;
    vk::PixelReader reader(walk.tiles(), src);
    auto inside = [&](double X, double Y, double* sx, double* sy) {
        return map.point(X, Y, sx, sy) && *sx >= x0 && *sx <= x1 && *sy >= y0 && *sy <= y1;
    };
    if (dst->depth == VEK_DEPTH_1U) {
        walk.pixels([&](vk::Pix& px) {
            double sx, sy;
            if (!inside(rd.x + px.x, rd.y + px.y, &sx, &sy)) return;
            for (size_t q = 0; q < dch.size(); q++) {
                const int c = sch[q];
                px.set(0, dch[q], vk::sample(mode, sx, sy, sw, sh,
                                             [&](int x, int y) { return reader.at(x, y, c); }));
            }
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
                    d[i * step] = vk::roundSample<T>(vk::sample(
                        mode, sx, sy, sw, sh, [&](int x, int y) { return source.at(x, y, c); }));
                }
            };
            /* The readers give the same values; these two take the short
             * way to them. */
            if (src->tileInfo) {
                TiledSource<T> tiled(walk.tiles(), src);
                row(tiled);
                if (tiled.failed()) sourceFailed = true;
            } else {
                PlainSource<T> plain(src);
                row(plain);
            }
        });
    }, vk::kSpanChannels);
}

/* The map's products that depend on the column alone or on the row alone,
 * computed once, so that a point costs the rest of the map's own formula:
 * the same operations in the same order, hence the same coordinates to the
 * last bit (adding steps along a row would not give them). */
struct MapTerms {
    std::vector<double> col[4];   /* per run column */
    double row[4] = {0, 0, 0, 0}; /* for the current run row */
};

void columnTerms(const Map& map, int x0, int n, MapTerms& t)
{
    const double* m = map.m;
    for (auto& v : t.col) v.resize(n);
    for (int i = 0; i < n; i++) {
        const double X = x0 + i;
        if (map.kind == kLinear) {
            t.col[0][i] = m[0] * (X - m[2]);
            t.col[1][i] = m[3] * (X - m[2]);
        } else if (map.kind == kProjective) {
            t.col[0][i] = m[0] * X;
            t.col[1][i] = m[3] * X;
            t.col[2][i] = m[6] * X;
        } else {
            t.col[0][i] = m[1] * X;
            t.col[1][i] = m[5] * X;
            t.col[2][i] = m[0] * X;
            t.col[3][i] = m[4] * X;
        }
    }
}

void rowTerms(const Map& map, double Y, MapTerms& t)
{
    const double* m = map.m;
    if (map.kind == kLinear) {
        t.row[0] = m[1] * (Y - m[5]);
        t.row[1] = m[4] * (Y - m[5]);
    } else if (map.kind == kProjective) {
        t.row[0] = m[1] * Y;
        t.row[1] = m[4] * Y;
        t.row[2] = m[7] * Y;
    } else {
        t.row[0] = m[2] * Y;
        t.row[1] = m[6] * Y;
    }
}

/* What one run row's points need, held in the row loop's own variables:
 * the pixel stores go through pointers that may alias anything, which
 * would otherwise reload the tables at every pixel. */
struct RowPoints {
    const double* col[4];
    double row[3];
    double m3, m7, m2, m5, m8;
};

/* Map::point from the terms, at run column i of row Y. */
template <int kKind>
inline bool termPoint(const RowPoints& t, int i, double Y, double* sx, double* sy)
{
    if (kKind == kLinear) {
        *sx = t.col[0][i] + t.row[0];
        *sy = t.col[1][i] + t.row[1];
        return true;
    }
    if (kKind == kProjective) {
        double w = (t.col[2][i] + t.row[2]) + t.m8;
        if (w == 0) return false;
        *sx = ((t.col[0][i] + t.row[0]) + t.m2) / w;
        *sy = ((t.col[1][i] + t.row[1]) + t.m5) / w;
        return true;
    }
    *sx = ((t.col[0][i] + t.row[0]) + t.m3) + t.col[2][i] * Y;
    *sy = ((t.col[1][i] + t.row[1]) + t.m7) + t.col[3][i] * Y;
    return true;
}

/* The source elements the fast path reads: the image itself, or for a
 * tiled source the copy readSampleBlock makes. */
struct FastSource {
    vk::SampleGrid grid;
    vk::SampleBlock copy;
};

template <class T>
bool fastSource(vk::Tiles& tiles, const VekImage* src, const std::vector<int>& sch, FastSource& f)
{
    vk::SampleGrid& g = f.grid;
    if (src->tileInfo) {
        if (!vk::readSampleBlock<T>(tiles, src, sch, f.copy)) return false;
        g = f.copy.grid(0, (int)sch.size());
        return true;
    }
    g.channels = (int)sch.size();
    g.width = src->width;
    g.height = src->height;
    g.base = src->imageData;
    g.row = src->widthStep;
    const bool pixel = src->dataOrder == VEK_DATA_ORDER_PIXEL;
    g.col = pixel ? (int64_t)src->nChannels * sizeof(T) : sizeof(T);
    for (int q = 0; q < g.channels; q++)
        g.off[q] = pixel ? sch[q] * (int64_t)sizeof(T)
                         : sch[q] * (int64_t)src->widthStep * src->height;
    return true;
}

template <class T, int kKind, int kMode>
void fastSpan(const vk::Span& s, const Map& map, MapTerms& terms, const vk::SampleGrid& grid,
              const double bounds[4], double Y)
{
    rowTerms(map, Y, terms);
    RowPoints t;
    for (int k = 0; k < 4; k++) t.col[k] = terms.col[k].data();
    for (int k = 0; k < 3; k++) t.row[k] = terms.row[k];
    t.m2 = map.m[2];
    t.m3 = map.m[3];
    t.m5 = map.m[5];
    t.m7 = map.m[7];
    t.m8 = map.m[8];
    const vk::SampleGrid g = grid;
    const double x0 = bounds[0], x1 = bounds[1], y0 = bounds[2], y1 = bounds[3];
    const int channels = g.channels;
    vk::Ptr<T> d = vk::at<T>(s, 0);
    const int64_t step = s.step[0], cstep = s.cstep[0];
    for (int i = 0; i < s.n; i++) {
        double sx, sy;
        T v[4];
        if (!termPoint<kKind>(t, s.x + i, Y, &sx, &sy) || !(sx >= x0) || !(sx <= x1)
            || !(sy >= y0) || !(sy <= y1))
            continue;
        vk::samplePixel<T, kMode>(g, sx, sy, v);
        for (int q = 0; q < channels; q++) d[i * step + q * cstep] = v[q];
    }
}

/* Whole pixels at a time, the map's terms shared, one interpolation chosen
 * per call.  For every layout without a channel of interest and every map
 * but the solved bilinear one; the results are runGeneral's bit for bit. */
bool fastCovers(const VekImage* src, const VekImage* dst, const Map& map)
{
    if (dst->depth == VEK_DEPTH_1U || map.kind == kBilinearSolve) return false;
    for (const VekImage* img : {src, dst})
        if (img->roi && img->roi->coi > 0) return false;
    /* A tiled source is copied before anything is written, which would
     * read differently from a destination over the same tiles. */
    if (src->tileInfo && dst->tileInfo
        && (src->tileInfo == dst->tileInfo || (src->imageId && src->imageId == dst->imageId)))
        return false;
    return vk::walkedChannels(src).size() <= 4;
}

void runFast(vk::Walk& walk, const VekImage* src, const VekImage* dst, const Map& map,
             int interpolate)
{
    const vk::Rect rs = vk::regionOf(src), rd = vk::regionOf(dst);
    if (rd.w <= 0 || rd.h <= 0) return;
    const double bounds[4] = {rs.x - kEdge, rs.x + rs.w - 1 + kEdge, rs.y - kEdge,
                              rs.y + rs.h - 1 + kEdge};
    const std::vector<int> sch = vk::walkedChannels(src);
    const int mode = vk::samplingMode(interpolate, src->depth, src->width, src->height);
    MapTerms terms;
    columnTerms(map, rd.x, rd.w, terms);
    vk::byDepth(dst->depth, [&](auto zero) {
        using T = decltype(zero);
        if constexpr (std::is_same<T, uint8_t>::value || std::is_same<T, uint16_t>::value
                      || std::is_same<T, float>::value) {
        FastSource source;
        if (!fastSource<T>(walk.tiles(), src, sch, source)) return;
        auto pass = [&](auto kind, auto interp) {
            walk.spans([&](const vk::Span& s) {
                fastSpan<T, decltype(kind)::value, decltype(interp)::value>(
                    s, map, terms, source.grid, bounds, rd.y + s.y);
            }, vk::kSpanPixels);
        };
        auto byMode = [&](auto kind) {
            if (mode == vk::kInterpNearest)
                pass(kind, std::integral_constant<int, vk::kInterpNearest>());
            else if (mode == vk::kInterpLinear)
                pass(kind, std::integral_constant<int, vk::kInterpLinear>());
            else
                pass(kind, std::integral_constant<int, vk::kInterpCubic>());
        };
        if (map.kind == kLinear) byMode(std::integral_constant<int, kLinear>());
        else if (map.kind == kProjective) byMode(std::integral_constant<int, kProjective>());
        else byMode(std::integral_constant<int, kBilinearBack>());
        }
    });
}

/* Writes the destination region from the source through map. */
void run(vk::Walk& walk, const VekImage* src, const VekImage* dst, const Map& map, int interpolate)
{
    if (fastCovers(src, dst, map))
        runFast(walk, src, dst, map, interpolate);
    else
        runGeneral(walk, src, dst, map, interpolate);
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
