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
 * column and row products computed once, a run row's source points from
 * them, then the row sampled by samplerun.h with the interpolation and the
 * channel count chosen once, a tiled source copied once; the stored values
 * are runGeneral's.
 */
#include "vek.h"
#include "core/entry.h"
#include "core/error.h"
#include "core/image.h"
#include "geometry/geomquad.h"
#include "geometry/interp.h"
#include "geometry/samplerun.h"
#include "core/pixel.h"
#include "core/rowkernel.h"
#include "core/walk.h"
#include "core/rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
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

bool needArray(vk::Call& call, const void* array, const char* what)
{
    if (array) return true;
    return VEK_REFUSE(call, std::string(what) + " == NULL");
}

/* The checks every warp makes; the walk then holds the destination. */
bool checkPair(vk::Call& call, vk::Walk& walk, const VekImage* src, VekImage* dst, int interpolate)
{
    if (!vk::checkImageOnly(call, src, "srcImage")) return false;
    if (walk.dest(dst, "dstImage") < 0) return false;
    for (const VekImage* img : {src, (const VekImage*)dst})
        if (img->alphaChannel != 0 && img->alphaChannel != img->nChannels)
            return VEK_REFUSE(call, "the alpha channel is not the last channel");
    if (!vk::checkResamplePair(call, src, dst)) return false;
    /* Rows count from the first memory row in both images, so a pair of
     * origins that differ would turn the picture over unasked. */
    if (src->origin != dst->origin) return VEK_REFUSE(call, "srcImage->origin != dstImage->origin");
    if (vk::effectiveChannels(src) != vk::effectiveChannels(dst))
        return VEK_REFUSE(call, "the channels of srcImage and dstImage differ");
    if (interpolate < vk::kInterpNearest || interpolate > vk::kInterpCubic)
        return VEK_REFUSE(call, "interpolate is not 0, 1 or 2");
    vk::Rect rs = vk::regionOf(src);
    if (rs.w < 2 || rs.h < 2) return VEK_REFUSE(call, "the source region is less than 2 x 2");
    return true;
}

bool checkFlag(vk::Call& call, int warpFlag)
{
    if (warpFlag == 0 || warpFlag == 1) return true;
    return VEK_REFUSE(call, "warpFlag is not 0 or 1");
}

bool checkQuad(vk::Call& call, const double q[4][2])
{
    if (vk::convexQuad(q)) return true;
    return VEK_REFUSE(call, "the quadrangle is degenerate or not convex");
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
    /* A tiled source is read here as it is read lazily below, through
     * every sample of every pixel the walk selects, before anything is
     * written: a tile that cannot be had then refuses the call with every
     * output as it was. */
    if (src->tileInfo) {
        vk::PixelReader probe(walk.tiles(), src);
        walk.pixels([&](vk::Pix& px) {
            double sx, sy;
            if (probe.failed() || !inside(rd.x + px.x, rd.y + px.y, &sx, &sy)) return;
            for (size_t q = 0; q < dch.size() && !probe.failed(); q++) {
                const int c = sch[q];
                vk::sample(mode, sx, sy, sw, sh, [&](int x, int y) { return probe.at(x, y, c); });
            }
        });
        if (probe.failed() || walk.call().failed) return;
    }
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
        vk::byResampleDepth(dst->depth, [&](auto zero) {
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

/* The source points of one run row: columns s.x .. s.x + n - 1 of row Y,
 * Map::point from the terms (the same operations in the same order).  A
 * point the map cannot give (w = 0) is NaN, which no bounds hold. */
template <int kKind>
void termPoints(const Map& map, const MapTerms& terms, int x, int n, double Y, double* sx,
                double* sy)
{
    const double* c0 = terms.col[0].data() + x;
    const double* c1 = terms.col[1].data() + x;
    const double r0 = terms.row[0], r1 = terms.row[1];
    if (kKind == kLinear) {
        for (int i = 0; i < n; i++) {
            sx[i] = c0[i] + r0;
            sy[i] = c1[i] + r1;
        }
    } else if (kKind == kProjective) {
        const double* c2 = terms.col[2].data() + x;
        const double r2 = terms.row[2], m2 = map.m[2], m5 = map.m[5], m8 = map.m[8];
        const double nan = std::numeric_limits<double>::quiet_NaN();
        for (int i = 0; i < n; i++) {
            /* Written without a branch, so that the loop runs two
             * points at a time. */
            const double w = (c2[i] + r2) + m8;
            const bool none = w == 0;
            const double d = none ? 1.0 : w;
            const double x = ((c0[i] + r0) + m2) / d, y = ((c1[i] + r1) + m5) / d;
            sx[i] = none ? nan : x;
            sy[i] = none ? nan : y;
        }
    } else {
        const double* c2 = terms.col[2].data() + x;
        const double* c3 = terms.col[3].data() + x;
        const double m3 = map.m[3], m7 = map.m[7];
        for (int i = 0; i < n; i++) {
            sx[i] = ((c0[i] + r0) + m3) + c2[i] * Y;
            sy[i] = ((c1[i] + r1) + m7) + c3[i] * Y;
        }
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

/* runFast's blocks of the destination, in pixels. */
const int kBlockColumns = 64, kBlockRows = 32;

void runFast(vk::Walk& walk, const VekImage* src, const VekImage* dst, const Map& map,
             int interpolate)
{
    const vk::Rect rs = vk::regionOf(src), rd = vk::regionOf(dst);
    if (rd.w <= 0 || rd.h <= 0) return;
    const vk::SampleBounds bounds = {rs.x - kEdge, rs.x + rs.w - 1 + kEdge, rs.y - kEdge,
                                     rs.y + rs.h - 1 + kEdge};
    const std::vector<int> sch = vk::walkedChannels(src);
    const int mode = vk::samplingMode(interpolate, src->depth, src->width, src->height);
    MapTerms terms;
    columnTerms(map, rd.x, rd.w, terms);
    /* A row of the destination reads the source along a line that may
     * cross it at a slant, touching a new source row every few pixels; a
     * block of the destination reads a compact patch of the source that
     * stays in the caches while the block's rows are written.  Pixels are
     * independent, so the order does not change them, unless the
     * destination is written over the source it reads, or it is tiled
     * (its spans' tiles are released as the walk moves on). */
    const bool blocks = !dst->tileInfo
        && (src->tileInfo || src->imageData >= dst->imageData + dst->imageSize
            || dst->imageData >= src->imageData + src->imageSize);
    std::vector<double> points(2 * (size_t)rd.w);
    double* sx = points.data();
    double* sy = sx + rd.w;
    vk::byResampleDepth(dst->depth, [&](auto zero) {
        using T = decltype(zero);
        if constexpr (std::is_same<T, uint8_t>::value || std::is_same<T, uint16_t>::value
                      || std::is_same<T, float>::value) {
            vk::SampleSource source;
            if (!vk::sampleSource<T>(walk.tiles(), src, sch, false, source)) return;
            const vk::SamplePoints<double> pts = {(const char*)sx, (const char*)sy, 8, 8};
            auto pass = [&](auto kind, auto sampleRun) {
                /* Pixels from .. from + n - 1 of span s. */
                auto part = [&](const vk::Span& s, int from, int n) {
                    const double Y = rd.y + s.y;
                    rowTerms(map, Y, terms);
                    termPoints<decltype(kind)::value>(map, terms, s.x + from, n, Y, sx, sy);
                    vk::SampleDest<T> dest = {vk::at<T>(s, 0) + from * s.step[0], s.step[0], {0, 0, 0, 0}};
                    for (size_t q = 0; q < sch.size(); q++) dest.dq[q] = q * s.cstep[0];
                    sampleRun(source.grid, source.packed, bounds, pts, n, dest);
                };
                if (!blocks) {
                    walk.spans([&](const vk::Span& s) { part(s, 0, s.n); }, vk::kSpanPixels);
                    return;
                }
                /* Room for the band is had before the destination is first
                 * written; a band of more spans (a mask cuts rows into many)
                 * is written at once, which the blocks' order allows. */
                std::vector<vk::Span> band;
                band.reserve((size_t)8 * kBlockRows);
                /* The last block of a region near INT_MAX wide ends past it. */
                auto flush = [&] {
                    for (int64_t x0 = 0; x0 < rd.w; x0 += kBlockColumns)
                        for (const vk::Span& s : band) {
                            const int a = (int)std::max<int64_t>(s.x, x0);
                            const int b = (int)std::min<int64_t>(s.x + s.n, x0 + kBlockColumns);
                            if (a < b) part(s, a - s.x, b - a);
                        }
                    band.clear();
                };
                walk.spans([&](const vk::Span& s) {
                    if (!band.empty()
                        && (s.y >= band.front().y + kBlockRows || band.size() == band.capacity()))
                        flush();
                    band.push_back(s);
                }, vk::kSpanPixels);
                flush();
            };
            const int nq = (int)sch.size();
            vk::sampleRunFor<T, double>(mode, nq, source.packed, [&](auto sampleRun) {
                if (map.kind == kLinear) pass(std::integral_constant<int, kLinear>(), sampleRun);
                else if (map.kind == kProjective)
                    pass(std::integral_constant<int, kProjective>(), sampleRun);
                else pass(std::integral_constant<int, kBilinearBack>(), sampleRun);
            });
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
    if (!affineMap(c, &map)) { VEK_REFUSE(call, "the coefficients are singular"); return; }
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
        if (!affineMap(a, &map)) { VEK_REFUSE(call, "the coefficients are singular"); return; }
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
        if (!affineMap(a, &map)) { VEK_REFUSE(call, "the coefficients are singular"); return; }
    } else if (!projectiveInverse(c, &map)) {
        VEK_REFUSE(call, "the coefficients are singular");
        return;
    }
    run(walk, src, dst, map, interpolate);
}

} // namespace

extern "C" {

VEK_API void vekWarpAffine(const VekImage* srcImage, VekImage* dstImage,
                           const double coeffs[2][3], int interpolate)
VEK_ENTRY {
    vk::Call call("vekWarpAffine");
    if (!needArray(call, coeffs, "coeffs")) return;
    warpAffine(call, srcImage, dstImage, coeffs, interpolate);
} VEK_EXIT

/* The affine warp with [[1, xShear, xShift], [yShear, 1, yShift]]. */
VEK_API void vekShear(const VekImage* srcImage, VekImage* dstImage, double xShear,
                      double yShear, double xShift, double yShift, int interpolate)
VEK_ENTRY {
    vk::Call call("vekShear");
    if (1 - xShear * yShear == 0) { VEK_REFUSE(call, "1 - xShear * yShear is 0"); return; }
    const double c[2][3] = {{1, xShear, xShift}, {yShear, 1, yShift}};
    warpAffine(call, srcImage, dstImage, c, interpolate);
} VEK_EXIT

/* The affine warp with [[cos a, sin a, xShift], [-sin a, cos a, yShift]],
 * a = (angle / 180) x pi; whole multiples of 90 degrees (after reducing the
 * angle modulo 360) take the exact values 0 and +-1. */
VEK_API void vekRotate(const VekImage* srcImage, VekImage* dstImage, double angle,
                       double xShift, double yShift, int interpolate)
VEK_ENTRY {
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
} VEK_EXIT

VEK_API void vekWarpBilinear(const VekImage* srcImage, VekImage* dstImage,
                             const double coeffs[2][4], int warpFlag, int interpolate)
VEK_ENTRY {
    vk::Call call("vekWarpBilinear");
    vk::Walk walk(call);
    if (!needArray(call, coeffs, "coeffs") || !checkFlag(call, warpFlag)
        || !checkPair(call, walk, srcImage, dstImage, interpolate))
        return;
    warpBilinear(call, walk, srcImage, dstImage, coeffs, warpFlag, interpolate);
} VEK_EXIT

VEK_API void vekWarpPerspective(const VekImage* srcImage, VekImage* dstImage,
                                const double coeffs[3][3], int warpFlag, int interpolate)
VEK_ENTRY {
    vk::Call call("vekWarpPerspective");
    vk::Walk walk(call);
    if (!needArray(call, coeffs, "coeffs") || !checkFlag(call, warpFlag)
        || !checkPair(call, walk, srcImage, dstImage, interpolate))
        return;
    warpPerspective(call, walk, srcImage, dstImage, coeffs, warpFlag, interpolate);
} VEK_EXIT

/* Warp flag 0: the source region goes onto the quadrangle (destination
 * coordinates).  Warp flag 1: the quadrangle (source coordinates) goes onto
 * the destination region.  The coefficients are those of the Transform
 * function for the region that maps onto the quadrangle. */
VEK_API void vekWarpBilinearQ(const VekImage* srcImage, VekImage* dstImage,
                              const double quad[4][2], int warpFlag, int interpolate)
VEK_ENTRY {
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
} VEK_EXIT

VEK_API void vekWarpPerspectiveQ(const VekImage* srcImage, VekImage* dstImage,
                                 const double quad[4][2], int warpFlag, int interpolate)
VEK_ENTRY {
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
} VEK_EXIT

} // extern "C"
