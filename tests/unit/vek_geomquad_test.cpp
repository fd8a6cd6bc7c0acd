// The affine quadrangle: the corners of an image's ROI under shifts,
// rotations and general maps, read from the header alone, and the calls
// the library refuses.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <ostream>

#include "vek_testimg.h"

namespace vek_geomquad_test {

using namespace testimg;

namespace {

struct QuadCase {
    const char* what;
    int roiX, roiY, roiW, roiH;   // roiW 0: no ROI (the 100 x 60 image)
    double c[2][3];
    double quad[4][2];
};

void PrintTo(const QuadCase& q, std::ostream* os) { *os << q.what; }

const QuadCase kCases[] = {
    {"identity", 0, 0, 0, 0, {{1, 0, 0}, {0, 1, 0}}, {{0, 0}, {99, 0}, {99, 59}, {0, 59}}},
    {"shift", 0, 0, 0, 0, {{1, 0, 2.5}, {0, 1, -3}}, {{2.5, -3}, {101.5, -3}, {101.5, 56}, {2.5, 56}}},
    {"quarter turn", 0, 0, 0, 0, {{0, -1, 0}, {1, 0, 0}},
     {{0, 0}, {0, 99}, {-59, 99}, {-59, 0}}},
    {"ROI", 10, 20, 30, 40, {{1, 0, 0}, {0, 1, 0}}, {{10, 20}, {39, 20}, {39, 59}, {10, 59}}},
    {"ROI past the edge", 90, 50, 50, 50, {{1, 0, 0}, {0, 1, 0}},
     {{90, 50}, {99, 50}, {99, 59}, {90, 59}}},
    {"general map of a ROI", 1, 2, 3, 4, {{2, 3, 1}, {-1, 0.5, 4}},
     {{9, 4}, {13, 2}, {22, 3.5}, {18, 5.5}}},
};

class Quad : public VekTest, public ::testing::WithParamInterface<QuadCase> {};

TEST_P(Quad, PlacesTheCornersOfTheRegion)
{
    const QuadCase& q = GetParam();
    VekImage* img = image(3, 0, U8, L, TL, 8, 100, 60);
    if (q.roiW) img->roi = vekCreateROI(2, q.roiX, q.roiY, q.roiW, q.roiH);
    double out[4][2] = {};
    vekGetAffineQuad(img, q.c, out);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(out[i][0], q.quad[i][0]) << "corner " << i;
        EXPECT_EQ(out[i][1], q.quad[i][1]) << "corner " << i;
    }
    release({img});
}

INSTANTIATE_TEST_SUITE_P(Maps, Quad, ::testing::ValuesIn(kCases));

// A turn by a degrees, as x' = x cos a - y sin a, y' = x sin a + y cos a:
// the rotated image spans corner 1's x less corner 3's x across and corner
// 2's y down.
TEST_F(VekTest, ARotationSpansTheRotatedImage)
{
    const int w = 256, h = 100;
    VekImage* img = image(1, 0, U8, P, TL, 8, w, h);
    for (double degrees : {15.0, 30.0, 45.0, 75.0}) {
        double t = (360 - degrees) * 0.017453292519943295;
        double c[2][3] = {{std::cos(t), std::sin(t), 0}, {-std::sin(t), std::cos(t), 0}};
        double quad[4][2];
        vekGetAffineQuad(img, c, quad);
        double a = degrees * 0.017453292519943295;
        EXPECT_NEAR(quad[1][0] - quad[3][0], (w - 1) * std::cos(a) + (h - 1) * std::sin(a), 1e-9);
        EXPECT_NEAR(quad[2][1], (w - 1) * std::sin(a) + (h - 1) * std::cos(a), 1e-9);
        EXPECT_EQ(quad[0][0], 0);
        EXPECT_EQ(quad[0][1], 0);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    release({img});
}

// The header alone is read: a data pointer that leads to no pixels will do.
TEST_F(VekTest, QuadReadsOnlyTheHeader)
{
    VekImage* probe = vekCreateImageHeader(1, 0, U8, "    ", "    ", P, TL, 4, 100, 100,
                                           nullptr, nullptr, (void*)"image", nullptr);
    probe->imageData = probe->imageDataOrigin = (char*)252;
    double c[2][3] = {{1, 0, 0}, {0, 1, 0}}, quad[4][2];
    vekGetAffineQuad(probe, c, quad);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(quad[2][0], 99);
    vekDeallocate(probe, VEK_IMAGE_HEADER);
}

TEST_F(VekTest, RefusesQuadsOfBadHeadersOrWithoutArrays)
{
    VekImage* img = image(4, 4, U8, L, TL, 8, 256, 256);
    VekImage* bare = vekCreateImageHeader(4, 4, U8, "TEST", "test", L, TL, 8, 256, 256,
                                          nullptr, nullptr, nullptr, nullptr);
    VekImage* badCoi = image(4, 4, U8, L, TL, 8, 256, 256);
    badCoi->roi = vekCreateROI(5, 0, 0, 128, 128);
    double c[2][3] = {{0, 1, 2}, {3, 4, 5}}, quad[4][2] = {};
    struct Case {
        const char* what;
        const VekImage* img;
        const double (*c)[3];
        double (*quad)[2];
    } cases[] = {
        {"no image", nullptr, c, quad},
        {"no data", bare, c, quad},
        {"coi > nChannels", badCoi, c, quad},
        {"no coefficients", img, nullptr, quad},
        {"no quadrangle", img, c, nullptr},
    };
    for (const Case& k : cases) {
        vekSetErrStatus(0);
        vekGetAffineQuad(k.img, k.c, k.quad);
        EXPECT_EQ(vekGetErrStatus(), -5) << k.what;
    }
    for (auto& corner : quad) EXPECT_EQ(corner[0], 0);
    release({img, bare, badCoi});
}

} // namespace

// ---- The probe header, the other families, the transforms and the ROI forms ----

namespace {

VekImage* probe(int width, int height)
{
    VekImage* p = vekCreateImageHeader(1, 0, U8, "    ", "    ", P, TL, 4, 100, 100, nullptr,
                                       nullptr, (void*)"image", nullptr);
    p->imageData = p->imageDataOrigin = (char*)(uintptr_t)252;
    p->width = width;
    p->height = height;
    return p;
}

// Every mapping function on one header, each with status cleared first;
// the status left by the first refusal, or 0.
int callAll(const VekImage* img)
{
    const double ca[2][3] = {{1, 0.5, 3}, {-0.25, 2, 1}};
    const double cb[2][4] = {{0.01, 1, 0.5, 3}, {0, -0.25, 2, 1}};
    const double cp[3][3] = {{1, 0.5, 3}, {-0.25, 2, 1}, {0.001, 0.002, 1}};
    const double q[4][2] = {{0, 0}, {50, 5}, {55, 60}, {2, 50}};
    double c2[2][3], c4[2][4], c9[3][3], quad[4][2], rect[2][2];
    int worst = 0;
    auto note = [&] { if (worst == 0) worst = vekGetErrStatus(); vekSetErrStatus(0); };
    vekSetErrStatus(0);
    vekGetAffineQuad(img, ca, quad); note();
    vekGetBilinearQuad(img, cb, quad); note();
    vekGetPerspectiveQuad(img, cp, quad); note();
    vekGetAffineBound(img, ca, rect); note();
    vekGetBilinearBound(img, cb, rect); note();
    vekGetPerspectiveBound(img, cp, rect); note();
    vekGetAffineTransform(img, c2, q); note();
    vekGetBilinearTransform(img, c4, q); note();
    vekGetPerspectiveTransform(img, c9, q); note();
    return worst;
}

// Widths and heights past the row step and size of the 100 x 100 layout are
// taken: these functions read the geometry, never a pixel.  The data checks
// of every other function stay.
TEST_F(VekTest, MappingsTakeTheProbeHeaderAndRefuseBadData)
{
    struct Case {
        const char* what;
        void (*spoil)(VekImage*);
        bool refused;
    } cases[] = {
        {"probe 200 x 200", [](VekImage*) {}, false},
        {"probe 200 x 200 with a 2 x 2 ROI at (198, 198)",
         [](VekImage* p) { p->roi = vekCreateROI(1, 198, 198, 2, 2); }, false},
        {"no imageData", [](VekImage* p) { p->imageData = nullptr; }, true},
        {"widthStep 0", [](VekImage* p) { p->widthStep = 0; }, true},
        {"imageSize 0", [](VekImage* p) { p->imageSize = 0; }, true},
        {"coi 2 of 1 channel", [](VekImage* p) { p->roi = vekCreateROI(2, 0, 0, 10, 10); }, true},
        {"depth 7", [](VekImage* p) { p->depth = 7; }, true},
    };
    for (const Case& k : cases) {
        VekImage* p = probe(200, 200);
        k.spoil(p);
        int status = callAll(p);
        if (k.refused) EXPECT_EQ(status, -5) << k.what;
        else EXPECT_EQ(status, 0) << k.what;
        if (p->roi) vekDeleteROI(p->roi);
        vekDeallocate(p, VEK_IMAGE_HEADER);
    }
}

// Either orientation of a convex quadrangle is taken; three corners on a
// line, a nonconvex or a crossed quadrangle are refused, by every family's
// transform and by the ROI forms (the affine one looks at all four corners
// although it computes from three).
struct QuadRuleCase {
    const char* what;
    double q[4][2];
    bool accepted;
};

void PrintTo(const QuadRuleCase& q, std::ostream* os) { *os << q.what; }

const QuadRuleCase kQuadRule[] = {
    {"valid (a mirrored parallelogram)", {{7.1, 3.8}, {2.1, 4.8}, {5.1, 6.8}, {10.1, 5.8}}, true},
    {"all on one row", {{7.1, 3.5}, {2.1, 3.5}, {5.1, 3.5}, {10.1, 3.5}}, false},
    {"all on one column", {{4.1, 3.8}, {4.1, 4.8}, {4.1, 6.8}, {4.1, 5.8}}, false},
    {"last three on a line", {{2.3, 2.7}, {1.3, 3.7}, {3.3, 3.7}, {4.3, 3.7}}, false},
    {"nonconvex", {{3.3, 3.6}, {11.3, 4.6}, {9.3, 5.6}, {7.3, 2.6}}, false},
    {"mirrored parallelogram", {{0, 0}, {0, 50}, {80, 70}, {80, 20}}, true},
    {"crossed", {{0, 0}, {50, 0}, {0, 50}, {50, 50}}, false},
    {"convex, clockwise on screen", {{1, 2}, {60, 5}, {55, 58}, {3, 50}}, true},
};

class QuadRule : public VekTest, public ::testing::WithParamInterface<QuadRuleCase> {};

TEST_P(QuadRule, TransformsTakeConvexQuadranglesOfEitherOrientation)
{
    const QuadRuleCase& k = GetParam();
    VekImage* img = image(3, 0, U8, L, TL, 8, 256, 256);
    VekROI roi = {0, 10, 20, 30, 40};
    double c2[2][3], c4[2][4], c9[3][3];
    int expected = k.accepted ? 0 : -5;
    struct Call {
        const char* name;
        std::function<void()> call;
    } calls[] = {
        {"affine", [&] { vekGetAffineTransform(img, c2, k.q); }},
        {"bilinear", [&] { vekGetBilinearTransform(img, c4, k.q); }},
        {"perspective", [&] { vekGetPerspectiveTransform(img, c9, k.q); }},
        {"affine ROI", [&] { vekGetAffineTransformROI(&roi, c2, k.q); }},
        {"bilinear ROI", [&] { vekGetBilinearTransformROI(&roi, c4, k.q); }},
        {"perspective ROI", [&] { vekGetPerspectiveTransformROI(&roi, c9, k.q); }},
    };
    for (const Call& c : calls) {
        vekSetErrStatus(0);
        c.call();
        EXPECT_EQ(vekGetErrStatus(), expected) << c.name;
    }
    release({img});
}

INSTANTIATE_TEST_SUITE_P(Quadrangles, QuadRule, ::testing::ValuesIn(kQuadRule));

// An affine map written as a bilinear map (zero xy terms) or a perspective
// map (third row 0, 0, 1) places the corners, and so the bound, bit for bit
// where the affine map does; the bound is (least x, least y), (greatest x,
// greatest y).
TEST_F(VekTest, EquivalentMapsGiveTheSameCornersAndBound)
{
    VekImage* p = probe(200, 180);
    VekROI roi = {1, 150, 101, 37, 61};
    const double ca[][2][3] = {
        {{-9.73, 3.1, -87.5}, {4.44, -7.9, 63.25}},
        {{0.5, -0.866, 100}, {0.866, 0.5, -100}},
        {{-1, 0, 0}, {0, -1, 0}},
    };
    for (int withRoi = 0; withRoi < 2; withRoi++) {
        p->roi = withRoi ? &roi : nullptr;
        for (const auto& a : ca) {
            double cb[2][4], cp[3][3] = {{a[0][0], a[0][1], a[0][2]}, {a[1][0], a[1][1], a[1][2]},
                                         {0, 0, 1}};
            for (int r = 0; r < 2; r++) {
                cb[r][0] = 0;
                for (int k = 0; k < 3; k++) cb[r][k + 1] = a[r][k];
            }
            double qa[4][2], qb[4][2], qp[4][2], ra[2][2], rb[2][2], rp[2][2];
            vekGetAffineQuad(p, a, qa);
            vekGetBilinearQuad(p, cb, qb);
            vekGetPerspectiveQuad(p, cp, qp);
            vekGetAffineBound(p, a, ra);
            vekGetBilinearBound(p, cb, rb);
            vekGetPerspectiveBound(p, cp, rp);
            for (int i = 0; i < 4; i++)
                for (int k = 0; k < 2; k++) {
                    EXPECT_EQ(qb[i][k], qa[i][k]);
                    EXPECT_EQ(qp[i][k], qa[i][k]);
                }
            for (int k = 0; k < 2; k++) {
                double lo = std::min({qa[0][k], qa[1][k], qa[2][k], qa[3][k]});
                double hi = std::max({qa[0][k], qa[1][k], qa[2][k], qa[3][k]});
                EXPECT_EQ(ra[0][k], lo);
                EXPECT_EQ(ra[1][k], hi);
                EXPECT_EQ(rb[0][k], lo);
                EXPECT_EQ(rb[1][k], hi);
                EXPECT_EQ(rp[0][k], lo);
                EXPECT_EQ(rp[1][k], hi);
            }
        }
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    vekDeallocate(p, VEK_IMAGE_HEADER);
}

// The transform places the region's corners on the quadrangle, and its ROI
// form on a record of the same region gives the same coefficients.  For a
// parallelogram the bilinear xy terms are 0 and the perspective third row is
// (0, 0, 1); the perspective denominator is 1 at the region's first corner
// (so c22 is 1 for a region at the origin).
struct TransformCase {
    const char* what;
    int x, y, w, h;  // w 0: no ROI (the whole 120 x 90 header)
    double q[4][2];
    bool parallelogram;
};

void PrintTo(const TransformCase& t, std::ostream* os) { *os << t.what; }

const TransformCase kTransforms[] = {
    {"near square, whole image", 0, 0, 0, 0, {{3, 2}, {57, 8}, {52, 55}, {6, 59}}, false},
    {"near square, small ROI far out", 118, 88, 2, 2, {{3, 2}, {57, 8}, {52, 55}, {6, 59}}, false},
    {"parallelogram, ROI", 40, 30, 50, 20, {{-5, 7}, {150, -3}, {170, 160}, {15, 170}}, true},
    {"mirrored parallelogram, whole image", 0, 0, 0, 0, {{0, 0}, {0, 50}, {80, 70}, {80, 20}}, true},
};

class Transform : public VekTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(Transform, PlacesTheRegionOnTheQuadrangle)
{
    const TransformCase& t = GetParam();
    VekImage* p = probe(120, 90);
    VekROI roi = {1, t.x, t.y, t.w, t.h};
    VekROI whole = {0, 0, 0, 120, 90};
    if (t.w) p->roi = &roi;
    const VekROI* record = t.w ? &roi : &whole;
    double cb[2][4], cp[3][3], ca[2][3], cbR[2][4], cpR[3][3], caR[2][3];
    double qb[4][2], qp[4][2], qa[4][2];
    vekGetBilinearTransform(p, cb, t.q);
    vekGetPerspectiveTransform(p, cp, t.q);
    vekGetBilinearQuad(p, cb, qb);
    vekGetPerspectiveQuad(p, cp, qp);
    vekGetBilinearTransformROI(record, cbR, t.q);
    vekGetPerspectiveTransformROI(record, cpR, t.q);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int i = 0; i < 4; i++)
        for (int k = 0; k < 2; k++) {
            EXPECT_NEAR(qb[i][k], t.q[i][k], 1e-9) << "bilinear corner " << i;
            EXPECT_NEAR(qp[i][k], t.q[i][k], 1e-9) << "perspective corner " << i;
        }
    for (int r = 0; r < 2; r++)
        for (int k = 0; k < 4; k++) EXPECT_EQ(cbR[r][k], cb[r][k]);
    for (int r = 0; r < 3; r++)
        for (int k = 0; k < 3; k++) EXPECT_EQ(cpR[r][k], cp[r][k]);
    double x0 = t.w ? t.x : 0, y0 = t.w ? t.y : 0;
    EXPECT_NEAR(cp[2][0] * x0 + cp[2][1] * y0 + cp[2][2], 1, 1e-12);
    if (!t.w) {
        EXPECT_NEAR(cp[2][2], 1, 1e-12);
    }
    if (t.parallelogram) {
        vekGetAffineTransform(p, ca, t.q);
        vekGetAffineTransformROI(record, caR, t.q);
        vekGetAffineQuad(p, ca, qa);
        for (int i = 0; i < 4; i++)
            for (int k = 0; k < 2; k++) EXPECT_NEAR(qa[i][k], t.q[i][k], 1e-9);
        for (int r = 0; r < 2; r++) {
            EXPECT_NEAR(cb[r][0], 0, 1e-12);
            for (int k = 0; k < 3; k++) {
                EXPECT_EQ(caR[r][k], ca[r][k]);
                EXPECT_NEAR(cb[r][k + 1], ca[r][k], 1e-9);
                EXPECT_NEAR(cp[r][k], ca[r][k], 1e-9);
            }
        }
        EXPECT_NEAR(cp[2][0], 0, 1e-12);
        EXPECT_NEAR(cp[2][1], 0, 1e-12);
        EXPECT_NEAR(cp[2][2], 1, 1e-12);
    }
    vekDeallocate(p, VEK_IMAGE_HEADER);
}

INSTANTIATE_TEST_SUITE_P(Quadrangles, Transform, ::testing::ValuesIn(kTransforms));

// The ROI forms refuse a missing record or array, and a region too small to
// take onto a quadrangle.
TEST_F(VekTest, RoiFormsRefuseMissingArgumentsAndEmptyRegions)
{
    VekROI roi = {0, 5, 5, 20, 20}, thin = {0, 5, 5, 1, 20}, empty = {0, 5, 5, 0, 20};
    const double ca[2][3] = {{1, 0, 0}, {0, 1, 0}};
    const double q[4][2] = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    double c[2][3], quad[4][2], rect[2][2];
    struct Case {
        const char* what;
        std::function<void()> call;
    } cases[] = {
        {"quad, no record", [&] { vekGetAffineQuadROI(nullptr, ca, quad); }},
        {"quad, no coefficients", [&] { vekGetBilinearQuadROI(&roi, nullptr, quad); }},
        {"quad, no output", [&] { vekGetPerspectiveQuadROI(&roi, nullptr, nullptr); }},
        {"bound, no output", [&] { vekGetAffineBoundROI(&roi, ca, nullptr); }},
        {"bound, empty record", [&] { vekGetAffineBoundROI(&empty, ca, rect); }},
        {"transform, no output", [&] { vekGetAffineTransformROI(&roi, nullptr, q); }},
        {"transform, no quadrangle", [&] { vekGetAffineTransformROI(&roi, c, nullptr); }},
        {"transform, 1 pixel wide", [&] { vekGetAffineTransformROI(&thin, c, q); }},
    };
    for (const Case& k : cases) {
        vekSetErrStatus(0);
        k.call();
        EXPECT_EQ(vekGetErrStatus(), -5) << k.what;
    }
}

// The shifts are added to what the caller hands in, and they keep the
// centre in place under x' = x c + y s, y' = -x s + y c.
TEST_F(VekTest, RotateShiftAddsTheShiftsThatKeepTheCentre)
{
    const double turns[][3] = {{-100, 60, 30}, {20, -60, -721}, {100, 100, 540}, {-20, 20, 0}};
    for (const auto& t : turns) {
        double xc = t[0], yc = t[1], angle = t[2];
        double xs = 0, ys = 0;
        vekGetRotateShift(xc, yc, angle, &xs, &ys);
        double a = angle / 180 * 3.141592653589793, c = std::cos(a), s = std::sin(a);
        EXPECT_NEAR(xc * c + yc * s + xs, xc, 1e-11) << angle;
        EXPECT_NEAR(-xc * s + yc * c + ys, yc, 1e-11) << angle;
        double xs2 = -60, ys2 = 100;
        vekGetRotateShift(xc, yc, angle, &xs2, &ys2);
        EXPECT_NEAR(xs2, xs - 60, 1e-11);
        EXPECT_NEAR(ys2, ys + 100, 1e-11);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    double x = 0;
    vekGetRotateShift(0, 0, 10, &x, nullptr);
    EXPECT_EQ(vekGetErrStatus(), -5);
}

} // namespace

}  // namespace vek_geomquad_test
