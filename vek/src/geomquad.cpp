/*
 * geomquad.cpp - where the affine warp places the corners of a region.
 */
#include "vek.h"
#include "error.h"
#include "image.h"

extern "C" {

/* The corners of the image's ROI (clipped to the image; the whole image
 * without one), from its first to its last column and row, as the affine
 * map x' = c[0][0] x + c[0][1] y + c[0][2], y' = c[1][0] x + c[1][1] y +
 * c[1][2] places them: quad[0] the first column of the first row, quad[1]
 * the last column of the first row, quad[2] the last column of the last
 * row, quad[3] the first column of the last row.  The sums are formed left
 * to right as written, so that a bilinear or perspective map that reduces to
 * this one gives the same corners bit for bit.  Only the header is read. */
VEK_API void vekGetAffineQuad(const VekImage* image, const double coeffs[2][3],
                              double quad[4][2])
{
    vk::Call call("vekGetAffineQuad");
    if (!vk::checkImageOnly(call, image, "image")) return;
    if (!coeffs) {
        VEK_RAISE(call, vk::kStsBadArg, "coeffs == NULL");
        return;
    }
    if (!quad) {
        VEK_RAISE(call, vk::kStsBadArg, "quad == NULL");
        return;
    }
    vk::Rect r = vk::regionOf(image);
    double x0 = r.x, y0 = r.y, x1 = r.x + r.w - 1, y1 = r.y + r.h - 1;
    const double corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    for (int i = 0; i < 4; i++) {
        double x = corners[i][0], y = corners[i][1];
        quad[i][0] = coeffs[0][0] * x + coeffs[0][1] * y + coeffs[0][2];
        quad[i][1] = coeffs[1][0] * x + coeffs[1][1] * y + coeffs[1][2];
    }
}

} // extern "C"
