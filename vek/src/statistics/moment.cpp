/*
 * moment.cpp - spatial, central and normalized moments of one channel of an
 * image region, up to order 3.
 *
 * Two passes over the region: the first finds the mass and the centroid,
 * the second the spatial and central sums.  Each span is one row of the
 * region: a typed loop sums v * t^a (a = 0..3) along it, t the column, or
 * the column less the centroid; the row's power of y (or y - yc) then
 * multiplies those four sums into the tables.
 */
#include "vek.h"
#include "core/walk.h"
#include "core/rowkernel.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace {

/* out[a] := sum over the span's pixels i of v * (t0 + i)^a, a = 0..order,
 * v being channel c of pixel i. */
template <class T>
void rowPowers(const vk::Span& s, int c, double t0, int order, double* out)
{
    vk::CPtr<T> p = (vk::CPtr<T>)s.p[0] + c * s.cstep[0];
    const int64_t step = s.step[0];
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    if (order <= 1) {
        for (int i = 0; i < s.n; i++) {
            double v = (double)p[i * step];
            s0 += v;
            s1 += v * (t0 + i);
        }
    } else {
        for (int i = 0; i < s.n; i++) {
            double v = (double)p[i * step], t = t0 + i;
            double vt = v * t, vt2 = vt * t;
            s0 += v;
            s1 += vt;
            s2 += vt2;
            s3 += vt2 * t;
        }
    }
    out[0] = s0;
    out[1] = s1;
    out[2] = s2;
    out[3] = s3;
}

/* Adds a row's column sums, weighted by the powers of its row coordinate. */
void addRow(double table[4][4], const double* col, double yt)
{
    double yp[4] = {1, yt, yt * yt, yt * yt * yt};
    for (int m = 0; m <= 3; m++)
        for (int n = 0; m + n <= 3; n++) table[m][n] += col[m] * yp[n];
}

bool orderOk(vk::Call& call, int m, int n)
{
    if (m < 0 || n < 0 || m > 3 || n > 3 || m + n > 3) {
        VEK_RAISE(call, vk::kStsBadArg, "the order m + n is not within 0 to 3");
        return false;
    }
    return true;
}

/* The moments of image into state; false when the call was refused. */
bool computeMoments(vk::Call& call, const VekImage* image, VekMomentState* state)
{
    vk::Walk walk(call);
    if (walk.source(image, "srcImage") < 0) return false;
    if (image->nChannels > 1 && image->roi && image->roi->coi == 0) {
        VEK_RAISE(call, vk::kStsBadArg, "srcImage->roi->coi == 0 on an image of several channels");
        return false;
    }
    /* The mask only limits the region's size; its bits are not read. */
    walk.masksOf(0);
    vk::Rect r = vk::regionOf(image);
    int w = r.w, h = r.h;
    if (image->maskROI) {
        if (!vk::checkHeader(call, image->maskROI, "srcImage->maskROI")) return false;
        vk::Rect mr = vk::regionOf(image->maskROI);
        w = std::min(w, mr.w);
        h = std::min(h, mr.h);
        walk.limit(w, h);
    }
    const int c = image->roi && image->roi->coi > 0 ? image->roi->coi - 1 : 0;
    const int depth = image->depth;
    double sums[4][4], central[4][4];
    std::memset(sums, 0, sizeof sums);
    std::memset(central, 0, sizeof central);

    /* First pass: mass and the first-order sums. */
    double mass = 0, sx = 0, sy = 0;
    if (depth == VEK_DEPTH_1U) {
        walk.pixels([&](vk::Pix& p) {
            if (p.bits(0, 0) == 0) return;
            mass += 1;
            sx += r.x + p.x;
            sy += r.y + p.y;
        });
    } else {
        walk.spans([&](const vk::Span& s) {
            double col[4] = {0, 0, 0, 0};
            vk::byDepth(depth, [&](auto zero) {
                rowPowers<decltype(zero)>(s, c, r.x + s.x, 1, col);
            });
            mass += col[0];
            sx += col[1];
            sy += col[0] * (r.y + s.y);
        }, vk::kSpanPixels);
    }
    if (call.failed) return false;
    double area = (double)std::max(w, 0) * std::max(h, 0);
    if (std::fabs(mass) < DBL_MIN) mass = area;
    const double xc = mass != 0 ? sx / mass : 0;
    const double yc = mass != 0 ? sy / mass : 0;

    /* Second pass: every spatial and central sum. */
    if (depth == VEK_DEPTH_1U) {
        walk.pixels([&](vk::Pix& p) {
            if (p.bits(0, 0) == 0) return;
            double x = r.x + p.x, y = r.y + p.y;
            double one[4] = {1, x, x * x, x * x * x};
            double dx = x - xc;
            double cone[4] = {1, dx, dx * dx, dx * dx * dx};
            addRow(sums, one, y);
            addRow(central, cone, y - yc);
        });
    } else {
        walk.spans([&](const vk::Span& s) {
            double col[4] = {0, 0, 0, 0}, ccol[4] = {0, 0, 0, 0};
            vk::byDepth(depth, [&](auto zero) {
                using T = decltype(zero);
                rowPowers<T>(s, c, r.x + s.x, 3, col);
                rowPowers<T>(s, c, r.x + s.x - xc, 3, ccol);
            });
            double y = r.y + s.y;
            addRow(sums, col, y);
            addRow(central, ccol, y - yc);
        }, vk::kSpanPixels);
    }
    if (call.failed) return false;
    central[1][0] = central[0][1] = 0;
    std::memcpy(state->m, sums, sizeof sums);
    std::memcpy(state->mu, central, sizeof central);
    return true;
}

double normalized(double value, double m00, int m, int n)
{
    if (m00 == 0) return 0;
    return value / std::pow(m00, (m + n + 2) * 0.5);
}

enum Kind { kSpatial, kNormSpatial, kCentral, kNormCentral };

double pick(const VekMomentState* st, int m, int n, Kind kind)
{
    switch (kind) {
    case kSpatial: return st->m[m][n];
    case kNormSpatial: return normalized(st->m[m][n], st->m[0][0], m, n);
    case kCentral: return st->mu[m][n];
    default: return normalized(st->mu[m][n], st->m[0][0], m, n);
    }
}

double fromState(const char* func, const VekMomentState* state, int m, int n, Kind kind)
{
    vk::Call call(func);
    if (!state) {
        VEK_RAISE(call, vk::kStsBadArg, "momentState == NULL");
        return -1;
    }
    if (!orderOk(call, m, n)) return -1;
    return pick(state, m, n, kind);
}

double fromImage(const char* func, const VekImage* image, int m, int n, Kind kind)
{
    vk::Call call(func);
    if (!orderOk(call, m, n)) return -1;
    VekMomentState st;
    if (!computeMoments(call, image, &st)) return -1;
    return pick(&st, m, n, kind);
}

} // namespace

extern "C" {

VEK_API void vekMoments(const VekImage* image, VekMomentState* state)
{
    vk::Call call("vekMoments");
    if (!state) {
        VEK_RAISE(call, vk::kStsBadArg, "momentState == NULL");
        return;
    }
    VekMomentState st;
    if (computeMoments(call, image, &st)) *state = st;
}

VEK_API double vekGetSpatialMoment(const VekMomentState* state, int mOrd, int nOrd)
{
    return fromState("vekGetSpatialMoment", state, mOrd, nOrd, kSpatial);
}

VEK_API double vekGetNormalizedSpatialMoment(const VekMomentState* state, int mOrd, int nOrd)
{
    return fromState("vekGetNormalizedSpatialMoment", state, mOrd, nOrd, kNormSpatial);
}

VEK_API double vekGetCentralMoment(const VekMomentState* state, int mOrd, int nOrd)
{
    return fromState("vekGetCentralMoment", state, mOrd, nOrd, kCentral);
}

VEK_API double vekGetNormalizedCentralMoment(const VekMomentState* state, int mOrd, int nOrd)
{
    return fromState("vekGetNormalizedCentralMoment", state, mOrd, nOrd, kNormCentral);
}

VEK_API double vekSpatialMoment(const VekImage* image, int mOrd, int nOrd)
{
    return fromImage("vekSpatialMoment", image, mOrd, nOrd, kSpatial);
}

VEK_API double vekNormalizedSpatialMoment(const VekImage* image, int mOrd, int nOrd)
{
    return fromImage("vekNormalizedSpatialMoment", image, mOrd, nOrd, kNormSpatial);
}

VEK_API double vekCentralMoment(const VekImage* image, int mOrd, int nOrd)
{
    return fromImage("vekCentralMoment", image, mOrd, nOrd, kCentral);
}

VEK_API double vekNormalizedCentralMoment(const VekImage* image, int mOrd, int nOrd)
{
    return fromImage("vekNormalizedCentralMoment", image, mOrd, nOrd, kNormCentral);
}

} // extern "C"
