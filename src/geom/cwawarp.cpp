/*
 * cwawarp.cpp - the library's warps against each other and against the
 * suite's reference warp: the affine warp against shear, rotation, the
 * bilinear and perspective warps of the same map and the test warp, and
 * the perspective and bilinear quadrangle warps on parallelograms; every
 * combination of depth, channels, alpha channel, data order,
 * interpolation, tiling and ROIs, ten trials each.
 *
 * Library calls run in a guarded region: an exception ends the test FAIL
 * with its two lines on the standard output (cwaframe.h).
 */
#include "tst.h"
#include "geopixel.h"
#include "georef.h"
#include "cm_tile.h"
#include "cwaframe.h"

#include <math.h>
#include <stdio.h>

/* ---- Warps against each other and against the reference warp ------------------ */

enum { GEO_WARP_SHEAR, GEO_WARP_ROTATE, GEO_WARP_BILINEAR, GEO_WARP_PERSPECTIVE, GEO_WARP_CHECK };

/* What one warp test changes in the shared trial. */
typedef struct {
    // Selects the coefficients drawn, the second warp called, the tolerance and the report. It
    // must equal the entry's index in geoWarpMembers, because the test functions pick entries by
    // these same enumerators.
    int kind;
    const char* dstName;       /* the second destination's identifier */
    int rgbForThree;           /* "RGB"/"BGR" for three channels */
    // Each format takes three doubles: the row's two linear coefficients and then its shift.
    const char* affineRow[2];  /* row formats of the affine coefficients */
    const char* title;         /* the member's coefficient title, or NULL */
    // Titles for the source, the affine result and the second result, in that order. They are NULL
    // for shear and rotation, whose branch of the report prints no images.
    const char* imageTitles[3];
    // A format with one %s, which receives the exception text.
    const char* excLine;
} GeoWarpMember;

static const char* const geoAffineRowPlain[2] = {"ca = (%15.10f %15.10f %15.10f)\n",
                                                 "     (%15.10f %15.10f %15.10f)\n"};
static const char* const geoAffineRowWide[2] = {
    "ca =                 (%15.10f %15.10f %15.10f)\n",
    "                     (%15.10f %15.10f %15.10f)\n"};

// Entries stand in the order of the GEO_WARP_ enumerators. Inserting or moving one without
// changing the enum would make a test function run another member's warp.
static const GeoWarpMember geoWarpMembers[5] = {
    {GEO_WARP_SHEAR, "Shear dstImage", 0, {geoAffineRowPlain[0], geoAffineRowPlain[1]},
     "coefficient for Shear:\n", {NULL, NULL, NULL},
     "vekWarpAffine or vekShear caused exception: %s\n"},
    {GEO_WARP_ROTATE, "Rotate dstImage", 0, {geoAffineRowPlain[0], geoAffineRowPlain[1]},
     "coefficient for Rotate:\n", {NULL, NULL, NULL},
     "vekWarpAffine or vekRotate caused exception: %s\n"},
    {GEO_WARP_BILINEAR, "Bilinear dstImage", 1, {geoAffineRowWide[0], geoAffineRowWide[1]},
     "coefficient for Bilinear transform:\n", {"imgSrc", "imgWA", "imgWB"},
     "vekWarpAffine or vekBilinear caused exception: %s\n"},
    {GEO_WARP_PERSPECTIVE, "Perspective dstImage", 1, {geoAffineRowPlain[0], geoAffineRowPlain[1]},
     "coefficient for Perspective transform:\n", {"imgSrc", "imgWA", "imgWP"},
     "vekWarpAffine or vekPerspective caused exception: %s\n"},
    {GEO_WARP_CHECK, "Test dstImage", 1, {geoAffineRowPlain[0], geoAffineRowPlain[1]}, NULL,
     {"imgSrc", "imgWA", "imgWT"}, "vekWarpAffine caused exception: %s\n"},
};

#define GEO_WARP_HEADER_FIELDS 0x4E4E

/* The source fill range of a depth, inclusive. */
static void geoFillRange(int depth, double* lo, double* hi)
{
    switch (depth) {
    case VEK_DEPTH_1U: *lo = 0; *hi = 1; break;
    case VEK_DEPTH_8U: *lo = 10; *hi = 255; break;
    case VEK_DEPTH_16U: *lo = 10; *hi = 65335; break;
    default: *lo = 0.0; *hi = 1.0; break;
    }
}

/* A trial image: header of the combination, allocated with or without
   fill. NULL after a line when the library gives no header. */
static VekImage* geoTrialImage(int channels, int alpha, int depth, int order, int rgb, int width,
                               int height, const char* name, int doFill, double value, int flags)
{
    // The colour labels need both the member's rgb flag and three channels. A three-channel image
    // of the shear or rotation test, and any image with another channel count, is labelled GRAY.
    int three = rgb && channels == 3;
    VekImage* image = vekCreateImageHeader(channels, alpha, depth, three ? "RGB" : "GRAY",
                                           three ? "BGR" : "G   ", order, VEK_ORIGIN_TL, 4,
                                           width, height, NULL, NULL, (void*)name, NULL);
    if (!image) {
        tstWrite(flags, "vekCreateImageHeader gave no header for %s\n", name);
        return NULL;
    }
    // The header was created without data, so this call has to give the image its pixels before
    // anything fills, tiles or warps it. The caller owns the result and frees it.
    geoAllocateImage(image, doFill, value);
    return image;
}

/* Values compared by the tolerant rules: the region's pixels times the
   channels written. */
static int geoPixelCount(const VekImage* dst, int channels, int alpha)
{
    // With a region of 10 x 8 the result is 80 when one channel of interest is set. Without one it
    // is 240 for four channels with alpha, since the alpha channel is left out, and 320 for four
    // channels without alpha.
    int w = dst->roi ? dst->roi->width : dst->width;
    int h = dst->roi ? dst->roi->height : dst->height;
    int c = dst->roi && dst->roi->coi ? 1 : alpha ? channels - 1 : channels;
    return w * h * c;
}

/* Nearest neighbour: one differing value, or up to 2 % of them, passes. */
static int geoNearestErrors(int count, int pixels)
{
    // A single difference passes whatever the size: in a 2 x 2 one-channel image it is already 25
    // % of the values. From two on the share decides, and exactly 2 % still passes, so 2 of 100
    // gives 0 while 3 of 100 returns 3.
    if (count == 1) return 0;
    return (double)count / pixels > 0.02 ? count : 0;
}

/* The trial's images: plain ones and the tiled copies the library sees. */
typedef struct {
    // Index 0 is the source, 1 the affine result and 2 the result it is compared with.
    VekImage* plain[3];
    // Holds the same pointer as plain when the image is not tiled, so the two arrays may share
    // ownership of one image.
    VekImage* used[3];
} GeoWarpImages;

static void geoFreeWarpImages(GeoWarpImages* im)
{
    // Works on a partly built set, because NULL entries are skipped. A used image is freed by
    // itself only when it differs from its plain one; without that test an untiled image would be
    // freed twice.
    for (int i = 0; i < 3; i++) {
        if (im->used[i] && im->used[i] != im->plain[i]) tvekDeallocateImage(im->used[i], 11);
        if (im->plain[i]) vekDeallocate(im->plain[i], 3);
        im->used[i] = im->plain[i] = NULL;
    }
}

/* One trial of the warp tests. Returns the error count, -1 to end the
   test FAIL (library error or exception, images freed), -2 to end it
   TST_UNDEF (a tiled copy could not be made). */
static int geoWarpTrial(const GeoWarpMember* m, int mode, int flags, int depth, int channels,
                        int alpha, int order, int interp, int srcTiled, int dstTiled, int roiOn,
                        int trial, VekROI* srcRoi, VekROI* dstRoi)
{
    // All pointers start as NULL so that geoFreeWarpImages can be called after any failed step
    // below.
    GeoWarpImages im = {{NULL, NULL, NULL}, {NULL, NULL, NULL}};
    int width = geoRandomInt(2, 100);
    int height = geoRandomInt(2, 100);
    double lo, hi;
    geoFillRange(depth, &lo, &hi);
    im.plain[0] = geoTrialImage(channels, alpha, depth, order, m->rgbForThree, width, height,
                                "srcImage", 0, 0, flags);
    if (!im.plain[0]) return -2;
    // The random values go in before the tiled copy is made, as the copy is what the warps read
    // when srcTiled is set.
    geoFillRandom(im.plain[0], lo, hi);
    im.used[0] = im.plain[0];
    if (srcTiled) {
        int tw, th;
        geoDrawTileSize(&tw, &th);
        im.used[0] = tvekCreateTiledImage(im.plain[0], tvekCheckedCallBack, tw, th);
    }
    // Both destinations start with the same fill value, so pixels that neither warp writes do not
    // count as differences.
    im.plain[1] = geoTrialImage(channels, alpha, depth, order, m->rgbForThree, width, height,
                                "Affine dstImage", 1, 2.0, flags);
    im.plain[2] = geoTrialImage(channels, alpha, depth, order, m->rgbForThree, width, height,
                                m->dstName, 1, 2.0, flags);
    im.used[1] = im.plain[1];
    im.used[2] = im.plain[2];
    if (im.plain[1] && im.plain[2] && dstTiled) {
        // One tile size is drawn for both destinations, separately from the source's, so source
        // and destination tiles may differ in size.
        int tw, th;
        geoDrawTileSize(&tw, &th);
        im.used[1] = tvekCreateTiledImage(im.plain[1], tvekCheckedCallBack, tw, th);
        im.used[2] = tvekCreateTiledImage(im.plain[2], tvekCheckedCallBack, tw, th);
    }
    // One check covers all the creations above: a failed header leaves plain NULL and a failed
    // tiling leaves used NULL. The cleanup then frees whatever does exist.
    if (!im.used[0] || !im.plain[1] || !im.plain[2] || !im.used[1] || !im.used[2]) {
        tstWrite(flags, "a trial image or its tiled copy could not be made\n");
        geoFreeWarpImages(&im);
        return -2;
    }
    VekImage* src = im.used[0];
    VekImage* dstA = im.used[1];
    VekImage* dstB = im.used[2];
    if (roiOn) {
        geoTrialRois(src, dstA, dstB, srcRoi, dstRoi, trial, channels, width, height, 1, 2, 2);
    }

    // The shifts in the third column stay zero until the bound has been taken, since they are
    // worked out from it.
    double ca[2][3] = {{0, 0, 0}, {0, 0, 0}};
    int angle = 0;
    switch (m->kind) {
    case GEO_WARP_SHEAR:
        // The diagonal stays 1, so the map is fully described by the two off-diagonal factors and
        // the shifts, which are the arguments vekShear takes.
        ca[0][0] = 1;
        ca[0][1] = geoRandomDouble(-1, 1);
        ca[1][0] = geoRandomDouble(-1, 1);
        ca[1][1] = 1;
        break;
    case GEO_WARP_ROTATE:
        angle = geoRandomInt(0, 359);
        // Multiples of 90 degrees use whole numbers because cos and sin of a rounded pi give tiny
        // residues instead of 0, and the integer depths are compared with tolerance 0. Each row
        // holds cos, sin, -sin, cos: angle 270 picks row 3, which is 0, -1, 1, 0.
        if (angle % 90 == 0) {
            static const double exact[4][4] = {
                {1, 0, 0, 1}, {0, 1, -1, 0}, {-1, 0, 0, -1}, {0, -1, 1, 0}};
            const double* e = exact[angle / 90];
            ca[0][0] = e[0];
            ca[0][1] = e[1];
            ca[1][0] = e[2];
            ca[1][1] = e[3];
        } else {
            double a = (double)angle / 180 * 3.141592653589793;
            ca[0][0] = cos(a);
            ca[0][1] = sin(a);
            ca[1][0] = -sin(a);
            ca[1][1] = cos(a);
        }
        break;
    case GEO_WARP_CHECK:
        // The comparison with the reference warp draws only non-negative coefficients; the
        // bilinear and perspective members below also draw negative ones.
        ca[0][0] = geoRandomDouble(0, 1);
        ca[0][1] = geoRandomDouble(0, 1);
        ca[1][0] = geoRandomDouble(0, 1);
        ca[1][1] = geoRandomDouble(0, 1);
        break;
    default:
        ca[0][0] = geoRandomDouble(-1, 1);
        ca[0][1] = geoRandomDouble(-1, 1);
        ca[1][0] = geoRandomDouble(-1, 1);
        ca[1][1] = geoRandomDouble(-1, 1);
        break;
    }
    // Size and offset come from the destination's region when it has one, so that the warped
    // source is aimed at the part that is written. Both destinations are handled alike, so dstA
    // stands for the two.
    int W = dstA->roi ? dstA->roi->width : dstA->width;
    int H = dstA->roi ? dstA->roi->height : dstA->height;
    int X = dstA->roi ? dstA->roi->xOffset : 0;
    int Y = dstA->roi ? dstA->roi->yOffset : 0;
    // The halves are integer divisions: a width of 5 at offset 3 gives a centre of 2 + 3 = 5.
    double cx = W / 2 + X, cy = H / 2 + Y;
    double bound[2][2] = {{0, 0}, {0, 0}};
    vekGetAffineBound(src, ca, bound);
    // Moves the middle of the warped source's bound to the middle of the destination region, give
    // or take 10 pixels, so that the images are likely to overlap. With x bounds -20 and 60 and cx
    // = 50 the middle is 20, so the shift is 30 plus the random part. Both bounds must come from
    // the map without shifts.
    ca[0][2] = geoRandomDouble(-10, 10) + cx - (bound[0][0] + bound[1][0]) / 2;
    ca[1][2] = geoRandomDouble(-10, 10) + cy - (bound[0][1] + bound[1][1]) / 2;
    // The same affine map in the two other forms. A zero first coefficient in each bilinear row
    // removes the product term, and the last perspective row 0, 0, 1 keeps the divisor at 1, so
    // all the warps should agree within the tolerance.
    double cb[2][4] = {{0, ca[0][0], ca[0][1], ca[0][2]}, {0, ca[1][0], ca[1][1], ca[1][2]}};
    double cp[3][3] = {{ca[0][0], ca[0][1], ca[0][2]}, {ca[1][0], ca[1][1], ca[1][2]}, {0, 0, 1}};

    // The affine warp writes dstA and the second warp dstB, both from the same source. Each second
    // call gets the map in the form it takes; rotation gets the angle in degrees rather than the
    // matrix.
    const char* exc = geoGuard([&] {
        vekSetErrStatus(0);
        vekWarpAffine(src, dstA, ca, interp);
        vekSetErrStatus(0);
        switch (m->kind) {
        case GEO_WARP_SHEAR:
            vekShear(src, dstB, ca[0][1], ca[1][0], ca[0][2], ca[1][2], interp);
            break;
        case GEO_WARP_ROTATE:
            vekRotate(src, dstB, (double)angle, ca[0][2], ca[1][2], interp);
            break;
        case GEO_WARP_BILINEAR: vekWarpBilinear(src, dstB, cb, 0, interp); break;
        case GEO_WARP_PERSPECTIVE: vekWarpPerspective(src, dstB, cp, 0, interp); break;
        default: geoWarpAffineRef(src, dstB, ca, interp); break;
        }
    });
    // The trial goes on after this message so that the coefficients and headers are still
    // reported; the -1 is returned at the end, once the images are freed. A negative library
    // status returns at once, without that report.
    if (exc) {
        tstSetResult(TST_FAIL, "exception: %s", exc);
        tstWrite(flags, m->excLine, exc);
    }
    if (vekGetErrStatus() < 0) {
        geoFreeWarpImages(&im);
        return -1;
    }

    // The error count starts at 1 so that an exception, after which nothing is compared, still
    // counts as a failure and prints the report.
    int errors = 1, count = 0, pixels = geoPixelCount(dstA, channels, alpha);
    double maxDiff = 0;
    int exact = m->kind == GEO_WARP_SHEAR || m->kind == GEO_WARP_ROTATE;
    if (!exc) {
        double tol;
        // Shear and rotation are tested first, so their strict limit holds for every interpolation
        // and they get no 2 % allowance with nearest neighbour. For the others the limit grows
        // from linear to the remaining mode, except for 32F, and for 16U, where the bilinear and
        // perspective members use 4 for both.
        if (exact) {
            tol = depth == VEK_DEPTH_32F ? 1e-6 : 0;
        } else if (interp == GEO_INTER_NN) {
            tol = 0;
        } else if (depth == VEK_DEPTH_32F) {
            tol = 0.01;
        } else if (m->kind == GEO_WARP_CHECK || depth != VEK_DEPTH_16U) {
            tol = interp == GEO_INTER_LINEAR ? 1 : 2;
        } else {
            tol = 4;
        }
        count = geoCompareImages(dstA, dstB, 0, tol, &maxDiff);
        if (!exact && interp == GEO_INTER_NN) errors = geoNearestErrors(count, pixels);
        else errors = count;
    }
    double ratio = (double)count / pixels;

    // Mode GEO_MODE_F reports every trial that gets this far; in other modes only a failed one is
    // written.
    if (mode == GEO_MODE_F || errors) {
        tstWrite(flags, "interpolate: %s\n", geoInterpNames[interp]);
        tstWrite(flags, "coefficient for Affine transform:\n");
        tstWrite(flags, m->affineRow[0], ca[0][0], ca[0][1], ca[0][2]);
        tstWrite(flags, m->affineRow[1], ca[1][0], ca[1][1], ca[1][2]);
        if (m->title) tstWrite(flags, "%s", m->title);
        switch (m->kind) {
        case GEO_WARP_SHEAR:
            tstWrite(flags, "sh = (%15.10f %15.10f %15.10f %15.10f)\n", ca[0][1], ca[1][0],
                     ca[0][2], ca[1][2]);
            break;
        case GEO_WARP_ROTATE:
            tstWrite(flags, "angle = %15.10f  xShift = %15.10f  yShift = %15.10f\n",
                     (double)angle, ca[0][2], ca[1][2]);
            break;
        case GEO_WARP_BILINEAR:
            tstWrite(flags, "cb = (%15.10f %15.10f %15.10f %15.10f)\n", cb[0][0], cb[0][1],
                     cb[0][2], cb[0][3]);
            tstWrite(flags, "     (%15.10f %15.10f %15.10f %15.10f)\n", cb[1][0], cb[1][1],
                     cb[1][2], cb[1][3]);
            break;
        case GEO_WARP_PERSPECTIVE:
            tstWrite(flags, "cp = (%15.10f %15.10f %15.10f)\n", cp[0][0], cp[0][1], cp[0][2]);
            tstWrite(flags, "     (%15.10f %15.10f %15.10f)\n", cp[1][0], cp[1][1], cp[1][2]);
            tstWrite(flags, "     (%15.10f %15.10f %15.10f)\n", cp[2][0], cp[2][1], cp[2][2]);
            break;
        }
        // The reference test labels its two results as vek and test, since both are affine warps
        // and the plain names would not tell them apart.
        int check = m->kind == GEO_WARP_CHECK;
        geoPrintHeader(src, "srcImage", flags, GEO_WARP_HEADER_FIELDS);
        geoPrintHeader(dstA, check ? "vek Affine dstImage" : "Affine dstImage", flags,
                       GEO_WARP_HEADER_FIELDS);
        geoPrintHeader(dstB, check ? "test Affine dstImage" : m->dstName, flags,
                       GEO_WARP_HEADER_FIELDS);
        if (!exact) {
            if (interp == GEO_INTER_NN || check)
                tstWrite(flags, "%d differences found among %d pixels (%g%%), max diff = %g\n\n",
                         count, pixels, ratio * 100, maxDiff);
            else
                tstWrite(flags, "%d differences found, max diff = %g\n\n", count, maxDiff);
            // Full pixel dumps need both a failure and mode GEO_MODE_F; the other modes stop at
            // the headers and the counts.
            if (mode == GEO_MODE_F && errors) {
                geoPrintImage(src, m->imageTitles[0], flags);
                geoPrintImage(dstA, m->imageTitles[1], flags);
                geoPrintImage(dstB, m->imageTitles[2], flags);
            }
        }
    }
    if (errors) {
        if (exact) tstWrite(flags, "test FAIL   %d errors found\n\n", errors);
        else tstWrite(flags, "test FAIL   %d errors found,  max error = %g\n\n", errors, maxDiff);
    } else if (mode == GEO_MODE_F) {
        tstWrite(flags, "test OK\n\n");
    }
    // The images are freed before the exception is looked at, so both ways out below leave nothing
    // allocated.
    geoFreeWarpImages(&im);
    if (exc) return -1;
    return errors;
}

/* ---- The two quadrangle warps on parallelograms ------------------------------ */

/* One trial; the error count, or -1 to end the test FAIL. */
static int geoQuadTrial(int mode, int flags, int depth, int channels, int alpha, int order,
                        int interp, int roiOn, int trial, VekROI* srcRoi, VekROI* dstRoi)
{
    // At least 16 pixels a side keeps the corners of a plain image apart: at width 16 the left
    // ones lie at 4 or less and the right ones at 11 or more.
    int w = geoRandomInt(16, 100);
    int h = geoRandomInt(16, 100);
    double lo, hi;
    geoFillRange(depth, &lo, &hi);
    VekImage* src = geoTrialImage(channels, alpha, depth, order, 1, w, h, "srcImage", 0, 0, flags);
    VekImage* dstP = geoTrialImage(channels, alpha, depth, order, 1, w, h, "Perspective dstImage",
                                   1, 2.0, flags);
    VekImage* dstB = geoTrialImage(channels, alpha, depth, order, 1, w, h, "Bilinear dstImage", 1,
                                   2.0, flags);
    // All three creations are tried before this check, so any of them may have succeeded and each
    // is freed by itself.
    if (!src || !dstP || !dstB) {
        if (src) vekDeallocate(src, 3);
        if (dstP) vekDeallocate(dstP, 3);
        if (dstB) vekDeallocate(dstB, 3);
        return -2;
    }
    geoFillRandom(src, lo, hi);
    if (roiOn) {
        geoTrialRois(src, dstP, dstB, srcRoi, dstRoi, trial, channels, w, h, 7, 8, 10);
    }
    // The quadrangle is laid out on the source region, whose offsets and size geoTrialRois has put
    // in srcRoi by now, or on the whole image without ROIs.
    double X = roiOn ? srcRoi->xOffset : 0, Y = roiOn ? srcRoi->yOffset : 0;
    double W = roiOn ? srcRoi->width : w, H = roiOn ? srcRoi->height : h;
    double q[4][2];
    // Odd trials keep the three drawn corners inside the region, even ones may put them up to 4
    // pixels outside. At width 100 and offset 0 the left corners lie in 1 to 4 and the right one
    // in 95 to 98 for odd trials, against -4 to 4 and 95 to 103 for even ones.
    if (trial % 2) {
        q[0][0] = geoRandomDouble(X + 1, X + 4);
        q[0][1] = geoRandomDouble(Y + 1, Y + 4);
        q[1][0] = geoRandomDouble(X + W - 5, X + W - 2);
        q[1][1] = geoRandomDouble(Y + 1, Y + 4);
        q[3][0] = geoRandomDouble(X + 1, X + 4);
        q[3][1] = geoRandomDouble(Y + H - 5, Y + H - 2);
    } else {
        q[0][0] = geoRandomDouble(X - 4, X + 4);
        q[0][1] = geoRandomDouble(Y - 4, Y + 4);
        q[1][0] = geoRandomDouble(X + W - 5, X + W + 3);
        q[1][1] = geoRandomDouble(Y - 4, Y + 4);
        q[3][0] = geoRandomDouble(X - 4, X + 4);
        q[3][1] = geoRandomDouble(Y + H - 5, Y + H + 3);
    }
    // The third corner is derived, not drawn, to close a parallelogram: (2, 3), (97, 2) and (4,
    // 95) give (99, 94). Only then are the perspective and the bilinear map both affine and
    // therefore comparable. The sum can leave the region even in odd trials: 4 + 98 - 1 = 101 at
    // width 100.
    q[2][0] = q[3][0] + q[1][0] - q[0][0];
    q[2][1] = q[3][1] + q[1][1] - q[0][1];

    const char* exc = geoGuard([&] {
        vekSetErrStatus(0);
        vekWarpPerspectiveQ(src, dstP, q, 1, interp);
        vekSetErrStatus(0);
        vekWarpBilinearQ(src, dstB, q, 1, interp);
    });
    if (exc) {
        tstSetResult(TST_FAIL, "exception: %s", exc);
        tstWrite(flags, "vekWarpPerspective or vekWarpBilinear caused exception: %s\n", exc);
    }
    if (vekGetErrStatus() < 0) {
        vekDeallocate(src, 3);
        vekDeallocate(dstP, 3);
        vekDeallocate(dstB, 3);
        return -1;
    }

    int errors = 1, count = 0, pixels = geoPixelCount(dstP, channels, alpha);
    double maxDiff = 0;
    if (!exc) {
        // Nearest neighbour keeps limit 0 and relies on the share allowed by geoNearestErrors. The
        // 16U limits of 4 and 6 are wider than the 1 and 2 of the other integer depths.
        double tol = 0;
        if (interp != GEO_INTER_NN) {
            if (depth == VEK_DEPTH_32F) tol = 0.01;
            else if (depth == VEK_DEPTH_16U) tol = interp == GEO_INTER_LINEAR ? 4 : 6;
            else tol = interp == GEO_INTER_LINEAR ? 1 : 2;
        }
        // The comparison has to come before the report, which overwrites dstP with the exclusive
        // or of both results.
        count = geoCompareImages(dstP, dstB, 0, tol, &maxDiff);
        errors = interp == GEO_INTER_NN ? geoNearestErrors(count, pixels) : count;
    }
    if (mode == GEO_MODE_F || errors) {
        /* The report shows where the two results differ. */
        vekXor(dstP, dstB, dstP);
        tstWrite(flags, "test: %d\n", trial);
        tstWrite(flags, "interpolate: %s\n", geoInterpNames[interp]);
        tstWrite(flags, "quadrangle:\n");
        // The first row holds the x values of corners 0 to 3, the second their y values.
        tstWrite(flags, "q = (%15.10f %15.10f %15.10f %15.10f)\n", q[0][0], q[1][0], q[2][0],
                 q[3][0]);
        tstWrite(flags, "    (%15.10f %15.10f %15.10f %15.10f)\n", q[0][1], q[1][1], q[2][1],
                 q[3][1]);
        geoPrintHeader(src, "srcImage", flags, GEO_WARP_HEADER_FIELDS);
        geoPrintHeader(dstP, "Perspective dstImage", flags, GEO_WARP_HEADER_FIELDS);
        geoPrintHeader(dstB, "Bilinear dstImage", flags, GEO_WARP_HEADER_FIELDS);
        if (interp == GEO_INTER_NN)
            tstWrite(flags, "%d differences found among %d pixels (%g%%), max diff = %g\n\n",
                     count, pixels, (double)count / pixels * 100, maxDiff);
        else
            tstWrite(flags, "%d differences found, max diff = %g\n\n", count, maxDiff);
        // The image titled imgWP is by now the exclusive or, not the perspective result; imgWB is
        // still the bilinear result.
        if (mode == GEO_MODE_F && errors) {
            geoPrintImage(src, "imgSrc", flags);
            geoPrintImage(dstP, "imgWP", flags);
            geoPrintImage(dstB, "imgWB", flags);
        }
    }
    if (errors) tstWrite(flags, "test FAIL   %d errors found,  max error = %g\n\n", errors, maxDiff);
    else if (mode == GEO_MODE_F) tstWrite(flags, "test OK\n\n");
    vekDeallocate(src, 3);
    vekDeallocate(dstP, 3);
    vekDeallocate(dstB, 3);
    if (exc) return -1;
    return errors;
}

/* Every combination of layout, interpolation, tiling (for the warps of a
   member) and ROI, ten trials each; a failed trial ends its combination.
   Without a member the quadrangle warps run on plain images. */
static int geoWarpTest(const GeoWarpMember* m)
{
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int result = 1;
    // Without a member both tiling loops run once with 0, as geoQuadTrial takes no tiling
    // arguments.
    const int tiles = m ? 1 : 0;
    // The records outlive the images of each trial, which may point to them while the warps run.
    VekROI srcRoi = {0, 0, 0, 0, 0}, dstRoi = {0, 0, 0, 0, 0};
    for (int d = 0; d < 4; d++) {
        int depth = geoTestDepths[d];
        int maxChannels = depth == VEK_DEPTH_1U ? 1 : 4;
        // The alpha step gives two passes, without alpha and with the last channel as alpha: for
        // three channels it takes 0 and 3, then stops at 6. For one channel the step of 2 leaves
        // only 0. Four channel counts thus give seven layouts.
        for (int channels = 1; channels <= maxChannels; channels++)
        for (int alpha = 0; alpha <= channels; alpha += channels == 1 ? 2 : channels)
        for (int order = 0; order <= 1; order++)
        for (int interp = 0; interp <= 2; interp++)
        for (int srcTiled = 0; srcTiled <= tiles; srcTiled++)
        for (int dstTiled = 0; dstTiled <= tiles; dstTiled++)
        for (int roiOn = 0; roiOn <= 1; roiOn++)
        for (int trial = 0; trial < 10; trial++) {
            // The combination is announced once, before its first trial, and flushed at once so
            // that it is visible even if a warp brings the program down.
            if (trial == 0) {
                tstFlush();
                printf("%d %d %d %d %d %d %d %d\n", d, channels, alpha, order, interp, srcTiled,
                       dstTiled, roiOn);
                fflush(stdout);
            }
            int errors = m ? geoWarpTrial(m, mode, flags, depth, channels, alpha, order, interp,
                                          srcTiled, dstTiled, roiOn, trial, &srcRoi, &dstRoi)
                           : geoQuadTrial(mode, flags, depth, channels, alpha, order, interp,
                                          roiOn, trial, &srcRoi, &dstRoi);
            // The negative codes must be handled before the count is used, since any nonzero value
            // below is taken as a number of errors.
            if (errors == -1) return TST_FAIL;
            if (errors == -2) return TST_UNDEF;
            if (mode == GEO_MODE_F || errors) geoPrintSeparator(flags);
            // Leaves only the trial loop: the test is already marked as failed, but the next
            // combination still runs so that one run shows all the failing ones.
            if (errors) {
                result = 0;
                break;
            }
        }
    }
    return geoFinish(result);
}

int tstCmpAffineShear(void) { return geoWarpTest(&geoWarpMembers[GEO_WARP_SHEAR]); }
int tstCmpAffineRotate(void) { return geoWarpTest(&geoWarpMembers[GEO_WARP_ROTATE]); }
int tstCmpAffineBilinear(void) { return geoWarpTest(&geoWarpMembers[GEO_WARP_BILINEAR]); }
int tstCmpAffinePerspective(void)
{
    return geoWarpTest(&geoWarpMembers[GEO_WARP_PERSPECTIVE]);
}
int tstCheckAffine(void) { return geoWarpTest(&geoWarpMembers[GEO_WARP_CHECK]); }
// The missing member selects the quadrangle trial, which compares the perspective and bilinear
// warps directly and makes no affine result.
int tstCmpPerspectiveBilinear(void) { return geoWarpTest(NULL); }
