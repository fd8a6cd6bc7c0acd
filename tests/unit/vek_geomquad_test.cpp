// The affine quadrangle: the corners of an image's ROI under shifts,
// rotations and general maps, read from the header alone, and the calls
// the library refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "vek_testimg.h"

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
