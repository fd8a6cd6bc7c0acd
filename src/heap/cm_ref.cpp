/*
 * cm_ref.cpp - reference arithmetic and logic, and the resampling
 * reference.
 */
#include "cm_ref.h"
#include "cm_misc.h"
#include "cm_pixel.h"

#include <math.h>
#include <stdint.h>

// With no mask every element counts as selected. A mask that is not 1u, has no data or does not
// reach the position gives 0, so nothing there is processed.
int tvekMaskBit(const VekImage* mask, int row, int column)
{
    if (!mask) return 1;
    if (mask->depth != VEK_DEPTH_1U || !mask->imageData) return 0;
    if (row < 0 || column < 0 || row >= mask->height || column >= mask->width) return 0;
    // Pixels are packed eight to a byte with the leftmost in the top bit: column 10 is in byte 1,
    // at shift 7 - 2 = 5. The row is widened first so that the offset is not computed in 32 bits
    // on 64-bit platforms.
    unsigned char byte =
        (unsigned char)mask->imageData[(intptr_t)row * mask->widthStep + column / 8];
    return (byte >> (7 - column % 8)) & 1;
}

// Float values pass through unclamped; other depths are limited to the depth's range.
double tvekSaturate(double value, int depth)
{
    if (depth == VEK_DEPTH_32F) return value;
    if (value < tvekDepthMin(depth)) return tvekDepthMin(depth);
    // Written as a negated comparison so that a NaN, which fails every comparison, ends up as the
    // maximum instead of slipping through.
    if (!(value <= tvekDepthMax(depth))) return tvekDepthMax(depth);
    return value;
}

/* ---- The common walk ---- */

/* Where one image is walked from: its channel, row and column origin and
   the row and column origin of its mask. */
struct Origin {
    int channel, row, column;
    int maskRow, maskColumn;
};

static Origin originOf(const VekImage* image)
{
    // Zeroed first because the mask origin is filled in only when the image has a mask.
    Origin o = {};
    tvekRoiOrigin(&o.channel, &o.row, &o.column, image);
    if (image && image->maskROI)
        tvekRoiOrigin(NULL, &o.maskRow, &o.maskColumn, image->maskROI);
    return o;
}

static bool selects(const VekImage* image, const Origin& o, int r, int k)
{
    // The mask is addressed from its own origin with the walk's relative row and column, so image
    // and mask may have different ROI offsets.
    return tvekMaskBit(image->maskROI, o.maskRow + r, o.maskColumn + k) == 1;
}

/* Calls op(a, b, dst, c, r, k) for every selected element; b and its
   origin are ignored when b is NULL. */
template <class Op>
static void walk(const VekImage* a, const VekImage* b, VekImage* dst, Op op)
{
    if (!a || !dst) return;
    int channels, rows, columns;
    // The number of images passed must match the count argument, 3 or 2, hence two separate calls.
    int ok = b ? tvekCommonExtent(&channels, &rows, &columns, 0, 3, a, b, dst)
               : tvekCommonExtent(&channels, &rows, &columns, 0, 2, a, dst);
    if (!ok) return;
    Origin oa = originOf(a), ob = originOf(b), od = originOf(dst);
    for (int c = 0; c < channels; ++c)
        for (int r = 0; r < rows; ++r)
            for (int k = 0; k < columns; ++k) {
                // An element is processed only when the masks of all images taking part allow it;
                // skipped destination elements keep their old value.
                if (!selects(a, oa, r, k) || !selects(dst, od, r, k)) continue;
                if (b && !selects(b, ob, r, k)) continue;
                op(oa.channel + c, oa.row + r, oa.column + k,
                   ob.channel + c, ob.row + r, ob.column + k,
                   od.channel + c, od.row + r, od.column + k);
            }
}

/* One source, arithmetic: dst = clamp(f(s)) by the source's depth. */
template <class F>
static void monadic(const VekImage* src, VekImage* dst, bool saturate, F f)
{
    walk(src, NULL, dst, [&](int sc, int sr, int sk, int, int, int, int dc, int dr, int dk) {
        double s;
        tvekGetPixel(src, sc, sr, sk, &s);
        double v = f(s);
        tvekSetPixel(dst, dc, dr, dk, saturate ? tvekSaturate(v, src->depth) : v);
    });
}

/* One source, logic: the low bits of f(element) stored. */
template <class F>
static void monadicInt(const VekImage* src, VekImage* dst, F f)
{
    walk(src, NULL, dst, [&](int sc, int sr, int sk, int, int, int, int dc, int dr, int dk) {
        int s;
        tvekGetPixelInt(src, sc, sr, sk, &s);
        tvekSetPixelInt(dst, dc, dr, dk, f(s));
    });
}

// Both elements are combined as doubles and clamped to the destination's depth, whereas monadic
// clamps to the source's depth.
template <class F>
static void dyadic(const VekImage* a, const VekImage* b, VekImage* dst, F f)
{
    // walk takes a NULL b for the one-source case and would go on to call the operation, which
    // reads from b, so this must be stopped here.
    if (!b) return;
    walk(a, b, dst, [&](int ac, int ar, int ak, int bc, int br, int bk, int dc, int dr, int dk) {
        double va, vb;
        tvekGetPixel(a, ac, ar, ak, &va);
        tvekGetPixel(b, bc, br, bk, &vb);
        tvekSetPixel(dst, dc, dr, dk, tvekSaturate(f(va, vb), dst->depth));
    });
}

// Bitwise counterpart of dyadic: elements travel as ints and are stored without saturation.
template <class F>
static void dyadicInt(const VekImage* a, const VekImage* b, VekImage* dst, F f)
{
    if (!b) return;
    walk(a, b, dst, [&](int ac, int ar, int ak, int bc, int br, int bk, int dc, int dr, int dk) {
        int va, vb;
        tvekGetPixelInt(a, ac, ar, ak, &va);
        tvekGetPixelInt(b, bc, br, bk, &vb);
        tvekSetPixelInt(dst, dc, dr, dk, f(va, vb));
    });
}

/* The scalar as the arithmetic sees it: 1u counts by its lowest bit. */
static double scalarFor(const VekImage* src, int value)
{
    // For a 1u source 3 counts as 1 and 2 as 0. A NULL source passes the value on unchanged, as
    // walk then does nothing.
    return src && src->depth == VEK_DEPTH_1U ? (value & 1) : value;
}

static bool isSigned(int depth)
{
    return depth == VEK_DEPTH_8S || depth == VEK_DEPTH_16S || depth == VEK_DEPTH_32S;
}

/* ---- One source ---- */

void tvekRefAddS(const VekImage* src, VekImage* dst, int value)
{
    double v = scalarFor(src, value);
    monadic(src, dst, true, [v](double s) { return s + v; });
}

// A nonzero flip swaps the operands: value minus element instead of element minus value.
void tvekRefSubtractS(const VekImage* src, VekImage* dst, int value, int flip)
{
    double v = scalarFor(src, value);
    monadic(src, dst, true, [v, flip](double s) { return flip ? v - s : s - v; });
}

void tvekRefMultiplyS(const VekImage* src, VekImage* dst, int value)
{
    double v = scalarFor(src, value);
    monadic(src, dst, true, [v](double s) { return s * v; });
}

void tvekRefAddSFP(const VekImage* src, VekImage* dst, float value)
{
    // The depth is read before walk makes its own NULL check, so NULL is tested here too. Any
    // source that is not 32f leaves dst untouched.
    if (!src || src->depth != VEK_DEPTH_32F) return;
    monadic(src, dst, false, [value](double s) { return s + value; });
}

void tvekRefSubtractSFP(const VekImage* src, VekImage* dst, float value, int flip)
{
    if (!src || src->depth != VEK_DEPTH_32F) return;
    monadic(src, dst, false, [value, flip](double s) { return flip ? value - s : s - value; });
}

void tvekRefMultiplySFP(const VekImage* src, VekImage* dst, float value)
{
    if (!src || src->depth != VEK_DEPTH_32F) return;
    monadic(src, dst, false, [value](double s) { return s * value; });
}

void tvekRefAbs(const VekImage* src, VekImage* dst)
{
    // The negation is done in double, so the lowest signed value does not wrap: -128 in 8s becomes
    // 128 and is then clamped to 127.
    monadic(src, dst, true, [](double s) { return s >= 0 ? s : -s; });
}

void tvekRefSquare(const VekImage* src, VekImage* dst)
{
    monadic(src, dst, true, [](double s) { return s * s; });
}

void tvekRefNot(const VekImage* src, VekImage* dst)
{
    monadicInt(src, dst, [](int s) { return ~s; });
}

void tvekRefLShiftS(const VekImage* src, VekImage* dst, unsigned shift)
{
    monadicInt(src, dst, [shift](int s) {
        // Shifting as unsigned keeps negative elements well defined. C++ leaves shifts of 32 or
        // more undefined for a 32-bit operand, so those give 0 explicitly.
        return shift < 32 ? (int)((uint32_t)s << shift) : 0;
    });
}

void tvekRefRShiftS(const VekImage* src, VekImage* dst, unsigned shift)
{
    // The destination's depth is needed to choose the kind of shift, before walk would have caught
    // a NULL.
    if (!dst) return;
    if (isSigned(dst->depth))
        monadicInt(src, dst, [shift](int s) {
            // Signed depths copy the sign bit in: -8 shifted by 1 gives -4, and shifts of 32 or
            // more leave only the sign, -1 or 0.
            return shift < 32 ? s >> shift : (s < 0 ? -1 : 0);
        });
    else
        monadicInt(src, dst, [shift](int s) {
            // The other depths fill with zero bits from the top, so large shifts end at 0.
            return shift < 32 ? (int)((uint32_t)s >> shift) : 0;
        });
}

void tvekRefAndS(const VekImage* src, VekImage* dst, int value)
{
    monadicInt(src, dst, [value](int s) { return s & value; });
}

void tvekRefOrS(const VekImage* src, VekImage* dst, int value)
{
    monadicInt(src, dst, [value](int s) { return s | value; });
}

void tvekRefXorS(const VekImage* src, VekImage* dst, int value)
{
    monadicInt(src, dst, [value](int s) { return s ^ value; });
}

/* ---- Two sources ---- */

void tvekRefAdd(const VekImage* srcA, const VekImage* srcB, VekImage* dst)
{
    dyadic(srcA, srcB, dst, [](double a, double b) { return a + b; });
}

void tvekRefSubtract(const VekImage* srcA, const VekImage* srcB, VekImage* dst)
{
    dyadic(srcA, srcB, dst, [](double a, double b) { return a - b; });
}

void tvekRefMultiply(const VekImage* srcA, const VekImage* srcB, VekImage* dst)
{
    dyadic(srcA, srcB, dst, [](double a, double b) { return a * b; });
}

void tvekRefAnd(const VekImage* srcA, const VekImage* srcB, VekImage* dst)
{
    dyadicInt(srcA, srcB, dst, [](int a, int b) { return a & b; });
}

void tvekRefOr(const VekImage* srcA, const VekImage* srcB, VekImage* dst)
{
    dyadicInt(srcA, srcB, dst, [](int a, int b) { return a | b; });
}

void tvekRefXor(const VekImage* srcA, const VekImage* srcB, VekImage* dst)
{
    dyadicInt(srcA, srcB, dst, [](int a, int b) { return a ^ b; });
}

/* ---- Resampling ---- */

/* Source reads of one channel. */
struct Sampler {
    const VekImage* src;
    int channel;

    bool inside(int y, int x) const
    {
        // The limits are those of the whole image, not of its ROI, so neighbourhoods may reach
        // elements outside the ROI.
        return y >= 0 && x >= 0 && y < src->height && x < src->width;
    }
    /* 0 outside the image. */
    double at(int y, int x) const
    {
        double v = 0;
        tvekGetPixel(src, channel, y, x, &v);
        return v;
    }
    /* The nearest element of the image, for sources smaller than a
       neighbourhood. */
    double clamped(int y, int x) const
    {
        if (y < 0) y = 0;
        if (y >= src->height) y = src->height - 1;
        if (x < 0) x = 0;
        if (x >= src->width) x = src->width - 1;
        return at(y, x);
    }
};

static double nearest(const Sampler& s, int iy, int ix, double fy, double fx)
{
    // Each direction rounds on its own, with a fraction of exactly 0.5 going to the next element.
    return s.at(fy >= 0.5 ? iy + 1 : iy, fx >= 0.5 ? ix + 1 : ix);
}

// Blends the 2x2 block at (iy, ix) by the fractions. Near the lower or right edge the block is
// moved back inside and the fraction grows past 1, so the result is extrapolated. With 10 rows, iy
// 9 and fy 0.5 become 8 and 1.5, which weights row 8 by -0.5 and row 9 by 1.5.
static double linear(const Sampler& s, int iy, int ix, double fy, double fx)
{
    double p00, p01, p10, p11;
    if (s.src->height >= 2 && s.src->width >= 2) {
        /* Each move brings the 2x2 block one step towards the image, so
           the walk ends within height + width moves. */
        for (int moves = s.src->height + s.src->width + 4; moves > 0; --moves) {
            // Index and fraction change in opposite directions, so iy + fy, the sampled position,
            // stays the same.
            if (!s.inside(iy + 1, ix)) {
                --iy;
                fy += 1;
            } else if (!s.inside(iy, ix + 1)) {
                --ix;
                fx += 1;
            } else {
                break;
            }
        }
    }
    p00 = s.clamped(iy, ix);
    p01 = s.clamped(iy, ix + 1);
    p10 = s.clamped(iy + 1, ix);
    p11 = s.clamped(iy + 1, ix + 1);
    return ((1 - fx) * p00 + fx * p01) * (1 - fy) + fy * ((1 - fx) * p10 + fx * p11);
}

/* The cubic through p[0..3] at p[1] + t. */
static double cubic4(const double p[4], double t)
{
    // Passes through all four points, taken to lie at t = -1, 0, 1 and 2. It can overshoot them:
    // 0, 10, 10, 0 at t = 0.5 gives 67.5 / 6 = 11.25.
    return (6 * p[1] + t * (-2 * p[0] - 3 * p[1] + 6 * p[2] - p[3]) +
            t * t * (3 * p[0] - 6 * p[1] + 3 * p[2]) +
            t * t * t * (-p[0] + 3 * p[1] - 3 * p[2] + p[3])) / 6;
}

// Uses the 4x4 block from (iy - 1, ix - 1) to (iy + 2, ix + 2): four interpolations along the
// rows, then one down their results.
static double cubic(const Sampler& s, int iy, int ix, double fy, double fx)
{
    // Only with four rows and four columns can a whole block fit; then the second loop cannot undo
    // the first. Smaller sources skip the moves and repeat edge elements through clamped.
    if (s.src->height >= 4 && s.src->width >= 4) {
        int limit = s.src->height + s.src->width + 8;
        for (int moves = limit; moves > 0; --moves) {
            // Towards the top or left the fraction turns negative: ix 0 with fx 0.25 becomes ix 1
            // with fx -0.75, still the same position.
            if (!s.inside(iy - 1, ix)) {
                ++iy;
                fy -= 1;
            } else if (!s.inside(iy, ix - 1)) {
                ++ix;
                fx -= 1;
            } else {
                break;
            }
        }
        for (int moves = limit; moves > 0; --moves) {
            if (!s.inside(iy + 2, ix)) {
                --iy;
                fy += 1;
            } else if (!s.inside(iy, ix + 2)) {
                --ix;
                fx += 1;
            } else {
                break;
            }
        }
    }
    double rows[4];
    for (int j = 0; j < 4; ++j) {
        double p[4];
        for (int i = 0; i < 4; ++i) p[i] = s.clamped(iy - 1 + j, ix - 1 + i);
        rows[j] = cubic4(p, fx);
    }
    double v = cubic4(rows, fy);
    // Overshoot of the cubic can leave the depth's range, so the result is limited to it.
    double lo = tvekDepthMin(s.src->depth), hi = tvekDepthMax(s.src->depth);
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

// Averages the source rectangle of ry by rx elements that starts at (iy + fy, ix + fx), weighting
// each element by the part covered. With rx 2.5, a start at 0 weights columns 0 to 2 by 1, 1 and
// 0.5; a start at 2.5 weights columns 2 to 5 by 0.5, 1, 1 and 0.
static double superSample(const Sampler& s, int iy, int ix, double fy, double fx,
                          double ry, double rx)
{
    int lastColumn = ix + (int)(fx + rx);
    double lastColumnWeight = (fx + rx) - trunc(fx + rx);
    int lastRow = iy + (int)(fy + ry);
    double lastRowWeight = (fy + ry) - trunc(fy + ry);
    double sum = 0, total = 0;
    for (int y = iy; y <= lastRow; ++y)
        for (int x = ix; x <= lastColumn; ++x) {
            double w = 1;
            // When first and last column coincide, both factors apply to every element alike and
            // cancel in the final division; the same holds for rows.
            if (x == ix) w *= 1 - fx;
            if (x == lastColumn) w *= lastColumnWeight;
            if (y == iy) w *= 1 - fy;
            if (y == lastRow) w *= lastRowWeight;
            // Elements outside the image add to neither sum nor total, so the average is over the
            // covered part only and edges are not darkened.
            if (!s.inside(y, x)) continue;
            sum += s.at(y, x) * w;
            total += w;
        }
    return total != 0 ? sum / total : 0;
}

void tvekRefResize(const VekImage* src, VekImage* dst, int xDst, int xSrc,
                   int yDst, int ySrc, int interpolate)
{
    if (!src || !dst || xDst == 0 || xSrc == 0 || yDst == 0 || ySrc == 0) return;
    double kx = (double)xDst / xSrc, ky = (double)yDst / ySrc;
    // The step in the source per destination element is the inverse of the zoom factor: xDst 3 and
    // xSrc 2 give a zoom of 1.5 and a step of 2/3.
    double rx = (double)xSrc / xDst, ry = (double)ySrc / yDst;

    int sc, sr, sk, dc, dr, dk;
    tvekRoiOrigin(&sc, &sr, &sk, src);
    tvekRoiOrigin(&dc, &dr, &dk, dst);
    int sChannels, sRows, sColumns, dChannels, dRows, dColumns;
    if (!tvekCommonExtent(&sChannels, &sRows, &sColumns, 1, 1, src)) return;
    if (!tvekCommonExtent(&dChannels, &dRows, &dColumns, 1, 1, dst)) return;
    // Only as many rows as the zoomed source fills are written; 10 rows at 3/2 give 15. The small
    // addend keeps a product just below a whole number from being cut to one less.
    int rowLimit = (int)(sRows * ky + 0.0001);
    int columnLimit = (int)(sColumns * kx + 0.0001);
    if (rowLimit < dRows) dRows = rowLimit;
    if (columnLimit < dColumns) dColumns = columnLimit;

    for (int i = 0; i < dChannels; ++i) {
        Sampler s = {src, sc + i};
        for (int j = dr; j < dr + dRows; ++j) {
            // Computed from the row index each time, so rounding errors do not build up. A
            // negative zoom leaves no rows or columns to visit, so positions here are not negative
            // and the cast to int rounds down.
            double sy = sr + (j - dr) * ry;
            int iy = (int)sy;
            double fy = sy - iy;
            for (int k = dk; k < dk + dColumns; ++k) {
                double sx = sk + (k - dk) * rx;
                int ix = (int)sx;
                double fx = sx - ix;
                double v;
                switch (interpolate) {
                case 0:  v = nearest(s, iy, ix, fy, fx); break;
                case 1:  v = linear(s, iy, ix, fy, fx); break;
                case 2:  v = cubic(s, iy, ix, fy, fx); break;
                case 3:  v = superSample(s, iy, ix, fy, fx, ry, rx); break;
                // An unknown interpolation still writes the destination, from a value of 0.
                default: v = 0; break;
                }
                // The half makes a store that drops the fraction round to the nearest integer;
                // float results must not be shifted by it.
                if (src->depth != VEK_DEPTH_32F) v += 0.5;
                tvekSetPixel(dst, dc + i, j, k, v);
            }
        }
    }
}
