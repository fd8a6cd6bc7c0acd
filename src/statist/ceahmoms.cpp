/*
 * ceahmoms.cpp - Hu's seven moment invariants, from the library's central
 * moments, of four painted figures at three depths, tabled for the source,
 * the image the library rotated and the rotated image it decimated, with
 * the relative errors in percent.  A measurement: it judges nothing and
 * ends OK once its parameters are read.
 */
#include "tst.h"
#include "tstread.h"
#include "tstreg.h"
#include "tstview.h"
#include "statrand.h"
#include "vek.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#define OUT (TW_RUN | TW_CON | TW_LST)

namespace {

struct DepthEntry {
    int depth, order, nChannels;
};
// Each row asks for order 1 and one channel, so the rows differ in depth alone; oneAngle prints a
// separate table for each of them.
const DepthEntry kDepths[3] = {{VEK_DEPTH_8U, 1, 1}, {VEK_DEPTH_16U, 1, 1}, {VEK_DEPTH_1U, 1, 1}};

// A painted pixel is 100 in 8u and 16u images and a set bit in 1u images. In a 1u row the leftmost
// pixel is the high bit of its byte: x = 10 goes to byte 10 >> 3 = 1 with mask 128 >> 2 = 32. The
// caller must keep x and y inside the image.
void put(VekImage* img, int x, int y, bool on)
{
    // The cast widens y before the multiplication, so the row offset of a large image is not
    // computed in int on a 64-bit build.
    char* row = img->imageData + (intptr_t)y * img->widthStep;
    if (img->depth == VEK_DEPTH_1U) {
        unsigned char bit = (unsigned char)(128 >> (x & 7));
        if (on) row[x >> 3] |= bit;
        else row[x >> 3] &= ~bit;
    } else if (img->depth == VEK_DEPTH_8U) {
        ((unsigned char*)row)[x] = on ? 100 : 0;
    } else {
        ((uint16_t*)row)[x] = on ? 100 : 0;
    }
}

// Paints columns x0 to x1 - 1, clipped to the image's width; x1 <= x0 paints nothing. The row is
// not checked here and relies on paintFigure's loop.
void span(VekImage* img, int y, int x0, int x1, bool on = true)
{
    for (int x = x0 < 0 ? 0 : x0; x < x1 && x < img->width; x++) put(img, x, y, on);
}

/* Rows 0 .. H - 2 in memory order; row H - 1 is never painted. */
void paintFigure(VekImage* img, int figure)
{
    // H must be at least 2, because the slopes divide by H - 1. Pixels outside the figure are not
    // written, so the background is what makeImage's allocation left there.
    const int W = img->width, H = img->height;
    const float sA = (float)(W - 1) / (float)(H - 1), sB = (float)(1 - W) / (float)(H - 1);
    const float a = (float)W / 4, b = (float)H / 4;
    const float R = (float)fmin(W / 5.0, H / 5.0), r = R / 2;
    const int cx = (W - 1) / 2, cy = (H - 1) / 2, qx = (W - 1) / 4, qy = (H - 1) / 4;
    for (int y = 0; y <= H - 2; y++) {
        switch (figure) {
        case 0:
            if (y > qy && y < cy + qy) span(img, y, qx, qx + cx);
            break;
        case 1:
            // Two facing triangles with their tips cut, between the image's diagonals. With W = H
            // = 256 the slopes are 1 and -1: row 64 runs from 64 to 190, row 126 from 126 to 128,
            // and below the middle row 189 runs from 67 to 187. Row cy belongs to neither half.
            if (y > qy && y < cy) span(img, y, (int)(y * sA), (int)(y * sB + W - 1));
            else if (y > cy && y < cy + qy)
                span(img, y, (int)((y - 1) * sB + W - 1), (int)((y - 1) * sA));
            break;
        case 2:
            // An ellipse with half axes W / 4 and H / 4. The strict lower and inclusive upper
            // bound keep |y - cy| within b, so the square root's argument does not go negative. d
            // is half the chord of a circle of radius b, and a / b stretches it to the ellipse's
            // width.
            if (y > (int)(cy - b) && y <= (int)(cy + b)) {
                const float d = (float)sqrt((double)b * b - (double)(y - cy) * (y - cy));
                const int h = (int)(a / b * d);
                span(img, y, cx - h, cx + h);
            }
            break;
        default:
            if (y > cy && y < cy + qy) span(img, y, cx, cx + qx);
            if (y > (int)(qy - R) && y <= (int)(qy + R)) {
                const int d = (int)sqrt((double)R * R - (double)(y - qy) * (y - qy));
                span(img, y, qx - d, qx + d);
            }
            // The inner disc of half the radius is erased after the outer one is painted, which
            // leaves a ring; in the opposite order the outer disc would fill the hole again.
            if (y > (int)(qy - r) && y <= (int)(qy + r)) {
                const int d = (int)sqrt((double)r * r - (double)(y - qy) * (y - qy));
                span(img, y, qx - d, qx + d, false);
            }
            break;
        }
    }
}

// Returns NULL, with the reason already written, when the header or the data cannot be had; a
// header without data is released first. The caller owns the image and releases it with
// vekDeallocate.
VekImage* makeImage(int depth, int order, int w, int h)
{
    VekImage* img = vekCreateImageHeader(1, 0, depth, "GRAY", "GRAY", order, 1, 8, w, h, NULL,
                                         NULL, NULL, NULL);
    if (!img) {
        tstWrite(OUT, "\nNot enough memory for image header...\n");
        return NULL;
    }
    vekAllocateImage(img, 1, 0);
    if (!img->imageData) {
        vekDeallocate(img, 31);
        tstWrite(OUT, "\nNot enough memory for image data...\n");
        return NULL;
    }
    return img;
}

// The sum is formed in 64 bits, so two large sides cannot overflow before the layout is checked.
// 16 bits is the widest pixel in kDepths.
int turnsFit(int w, int h)
{
    return tstLayoutFits((int64_t)w + h, (int64_t)w + h, 16, 1, 8);
}

// Only the raw central moments come from the library; the scaling is done here, dividing mu[p][q]
// by m00 to the power 1 + (p + q) / 2, which is 2 for second order and 2.5 for third. The image
// needs a nonzero pixel sum, or these divisions have no finite result.
void huInvariants(const VekImage* img, double h[7])
{
    VekMomentState state;
    memset(&state, 0, sizeof state);
    vekMoments(img, &state);
    const double m00 = vekGetSpatialMoment(&state, 0, 0);
    double mu[4][4] = {{0}};
    static const int pairs[10][2] = {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0},
                                     {1, 1}, {1, 2}, {2, 0}, {2, 1}, {3, 0}};
    for (const auto& p : pairs) mu[p[0]][p[1]] = vekGetCentralMoment(&state, p[0], p[1]);
    const double s2 = pow(m00, 2.0), s3 = pow(m00, 2.5);
    const double n20 = mu[2][0] / s2, n02 = mu[0][2] / s2, n11 = mu[1][1] / s2;
    const double n30 = mu[3][0] / s3, n03 = mu[0][3] / s3, n21 = mu[2][1] / s3, n12 = mu[1][2] / s3;
    const double p = n30 + n12, q = n21 + n03;
    h[0] = n20 + n02;
    h[1] = (n20 - n02) * (n20 - n02) + 4 * n11 * n11;
    h[2] = (n30 - 3 * n12) * (n30 - 3 * n12) + (n03 - 3 * n21) * (n03 - 3 * n21);
    h[3] = p * p + q * q;
    h[4] = (n30 - 3 * n12) * p * (p * p - 3 * q * q) + (3 * n21 - n03) * q * (3 * p * p - q * q);
    h[5] = (n20 - n02) * (p * p - q * q) + 4 * n11 * p * q;
    h[6] = (3 * n21 - n03) * p * (p * p - 3 * q * q) + (3 * n12 - n30) * q * (3 * p * p - q * q);
}

// Gives the percentage by which the smaller magnitude falls short of the larger: 2 and 1.5 give
// 100 - 75 = 25, in either order. Signs are dropped, so -2 and 2 give 0. Values closer than
// DBL_EPSILON count as equal, which also avoids dividing zero by zero.
double relError(double a, double b)
{
    a = fabs(a);
    b = fabs(b);
    double ratio = 1.0;
    if (!(fabs(a - b) < DBL_EPSILON)) ratio = (a < b ? a : b) / (a < b ? b : a);
    return 100 - 100 * ratio;
}

// The table is printed even when an image could not be made; the invariants of that image then
// stay at their initial zeros.
void oneAngle(int figure, const DepthEntry& de, int W, int H, int angle, int step, bool showImages)
{
    double hs[7] = {0}, hr[7] = {0}, hd[7] = {0};
    VekImage* src = makeImage(de.depth, de.order, W, H);
    VekImage *rot = NULL, *dec = NULL;
    if (src) {
        paintFigure(src, figure);
        // The source is the same for each angle, so it is shown at the first angle alone.
        if (showImages && de.depth == VEK_DEPTH_8U && de.order == 1 && angle == step)
            tstVekViewer(src, "       Source image", 2);
        const double t = (360 - angle) * 0.017453292519943295;
        const double coeffs[2][3] = {{cos(t), sin(t), 0}, {-sin(t), cos(t), 0}};
        double quad[4][2] = {{0}};
        // The turned corners give the size of the bounding box before the rotated image exists.
        // The turn used here must be the one passed to vekRotate, 360 - angle, or the box would
        // not match the picture. xShift brings the corner with negative x back to column 0.
        vekGetAffineQuad(src, coeffs, quad);
        const int rw = (int)(quad[1][0] - quad[3][0]) + 1, rh = (int)quad[2][1] + 1;
        const double xShift = fabs(quad[3][0]);
        if (rw > 0 && rh > 0) rot = makeImage(de.depth, de.order, rw, rh);
        if (rot) {
            vekRotate(src, rot, 360 - angle, xShift, 0.0, 0);
            dec = makeImage(de.depth, de.order, rw, rh);
            if (dec) {
                vekDecimate(rot, dec, 1, 2, 2, 2, 0);
                if (showImages && de.depth == VEK_DEPTH_8U && de.order == 1) {
                    char title[64];
                    snprintf(title, sizeof title, "     Rotated and decimate image.  Anlge= %3d", angle);
                    tstVekViewer(dec, title, 2);
                }
            }
        }
        // All three sets get the same factor, so the ratios in relError are unchanged; its
        // DBL_EPSILON test, however, sees the scaled values.
        const double scale = de.depth == VEK_DEPTH_1U ? 1.0 : 100000.0;
        huInvariants(src, hs);
        if (rot) huInvariants(rot, hr);
        if (dec) huInvariants(dec, hd);
        for (int i = 0; i < 7; i++) {
            hs[i] *= scale;
            hr[i] *= scale;
            hd[i] *= scale;
        }
    }
    tstWrite(OUT, "\n");
    tstWrite(OUT, "%s", de.depth == VEK_DEPTH_8U ? "  depth=8U" : de.depth == VEK_DEPTH_16U ? "  depth=16U" : "  depth=1U");
    tstWrite(OUT, "       plane\n ");
    tstWrite(OUT, " Width=%3d Height=%3d Rotation angle=%3d\n", W, H, angle);
    tstWrite(OUT, "                      (H1-H7)*10**5\n");
    tstWrite(OUT, "  order   srcImage        Rotate image    Rotate+decimate   Relative  errors\n ");
    tstWrite(OUT, "\n");
    for (int i = 0; i < 7; i++)
        tstWrite(OUT, "  %d %15.10f %17.10f %19.10f %9.3f%c %7.3f%c\n", i + 1, hs[i], hr[i], hd[i],
                 relError(hs[i], hr[i]), '%', relError(hs[i], hd[i]), '%');
    if (src) vekDeallocate(src, 31);
    if (rot) vekDeallocate(rot, 31);
    if (dec) vekDeallocate(dec, 31);
}

} // namespace

TST_BODY_LINE(t_HMoms);
static int t_HMoms(void)
{
    int random = 1;
    if (!tstReadSelect(&random, "&Random_Param", "/N/Y", "Y", "Random parameters for test?"))
        return TST_UNDEF;
    int W = 256, H = 256;
    if (random == 1) {
        W = statRandomInRange(256, 512);
        H = statRandomInRange(100, 300);
    } else {
        /* A turned image's bounding box is at most (W + H) on each side. */
        static const TstSides sides = {"&Width", "256", "Width of image", "&Height", "256",
                                       "Height of image", "an image side is 1 or more",
                                       "an image and its rotations", "16 bits", turnsFit, 1};
        if (!tstReadSides(&W, &H, &sides)) return TST_UNDEF;
    }
    int step = 15, show = 1;
    tstReadInt(&step, "&Step", "15", "Step for angle");
    // The answer is an index into the list, and here Y comes first: 0 means show the images,
    // unlike the question above, where Y is 1.
    tstReadSelect(&show, "&Show_Image", "/Y/N", "N", "Y-You want to see image on the screen,N-no");
    /* A step of 0 or less would never end the angle loop. */
    if (step <= 0) {
        tstWrite(OUT, "\nThe angle step must be positive (Step=%d)\n", step);
        return TST_UNDEF;
    }
    // A height of 1 would make paintFigure divide by zero, and the side questions accept 1.
    if (W < 2 || H < 2) {
        tstWrite(OUT, "\nThe image must be at least 2 x 2 (Width=%d, Height=%d)\n", W, H);
        return TST_UNDEF;
    }
    for (int figure = 0; figure < 4; figure++)
        for (const DepthEntry& de : kDepths)
            for (int angle = 0; angle < 90;) {
                // The step is added before use, so angle 0 is skipped and the last angle is the
                // first one to reach 90 or more: a step of 15 gives 15, 30, ... 90, which makes 4
                // x 3 x 6 = 72 tables.
                angle += step;
                oneAngle(figure, de, W, H, angle, step, show == 0);
            }
    return TST_OK;
}

static void tstRegHMoms(void)
{
    tstRegisterTest("vekHMoment", "vekHMoments", "Accuracy", t_HMoms, "t_HMoms", __FILE__, t_HMomsLine);
}

void tstRegCeahmoms(void)
{
    tstRegHMoms();
}
