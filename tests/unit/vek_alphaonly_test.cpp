// Images whose one channel is their alpha channel: the calls that write
// every channel but the alpha one have nothing to write, in place or not,
// and read nothing they were not given (the warps and the remap had sampled
// four channels from offsets never set; the mirror, the 1u rank filters and
// the 1u remap took the first of no channels).
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace vek_alphaonly_test {
namespace {

using namespace testimg;

struct AlphaOnlyCall {
    const char* name;
    int depth;
    bool inPlace;
    std::function<void(const VekImage*, VekImage*)> call;
};

void PrintTo(const AlphaOnlyCall& k, std::ostream* os)
{
    *os << k.name << (k.depth == U1 ? " 1u" : " 8u") << (k.inPlace ? " in place" : "");
}

VekImage* alphaOnly(int depth, int seed)
{
    VekImage* img = image(1, 1, depth, P, TL, 4, 17, 8);
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++)
            put(img, x, y, 0, depth == U1 ? (x * 7 + y + seed) % 3 == 0 : (x * 37 + y * 11 + seed) % 251);
    return img;
}

// A map of the source point for each destination pixel: a small shift.
VekImage* shiftMap(bool rows)
{
    VekImage* m = image(1, F32, 17, 8);
    for (int y = 0; y < m->height; y++)
        for (int x = 0; x < m->width; x++) put(m, x, y, 0, rows ? y * 0.75 + 0.5 : x * 0.5 + 1.25);
    return m;
}

void remap(const VekImage* s, VekImage* d, int interpolate)
{
    VekImage* xm = shiftMap(false);
    VekImage* ym = shiftMap(true);
    vekRemap(s, xm, ym, d, interpolate);
    vekDeallocate(xm, VEK_IMAGE_ALL);
    vekDeallocate(ym, VEK_IMAGE_ALL);
}

const double kTurn[2][3] = {{0.8, 0.6, 1.5}, {-0.6, 0.8, 2.25}};

std::vector<AlphaOnlyCall> alphaOnlyCalls()
{
    std::vector<AlphaOnlyCall> v;
    for (bool inPlace : {false, true}) {
        for (int interp : {VEK_INTER_NN, VEK_INTER_LINEAR, VEK_INTER_CUBIC}) {
            v.push_back({"vekRotate", U8, inPlace, [interp](const VekImage* s, VekImage* d) {
                             vekRotate(s, d, 30, 1, 2, interp);
                         }});
            v.push_back({"vekWarpAffine", U8, inPlace, [interp](const VekImage* s, VekImage* d) {
                             vekWarpAffine(s, d, kTurn, interp);
                         }});
        }
        for (int depth : {U1, U8}) {
            v.push_back({"vekMirror", depth, inPlace,
                         [](const VekImage* s, VekImage* d) { vekMirror(s, d, -1); }});
            v.push_back({"vekMedianFilter", depth, inPlace, [](const VekImage* s, VekImage* d) {
                             vekMedianFilter(s, d, 3, 3, 1, 1);
                         }});
            v.push_back({"vekMaxFilter", depth, inPlace, [](const VekImage* s, VekImage* d) {
                             vekMaxFilter(s, d, 5, 3, 2, 1);
                         }});
        }
        v.push_back({"vekRemap", U1, inPlace,
                     [](const VekImage* s, VekImage* d) { remap(s, d, VEK_INTER_NN); }});
        v.push_back({"vekRemap", U8, inPlace,
                     [](const VekImage* s, VekImage* d) { remap(s, d, VEK_INTER_LINEAR); }});
    }
    return v;
}

class AlphaOnly : public VekTest, public ::testing::WithParamInterface<AlphaOnlyCall> {};

TEST_P(AlphaOnly, LeavesTheDestinationAsItWas)
{
    const AlphaOnlyCall& k = GetParam();
    VekImage* src = alphaOnly(k.depth, 1);
    VekImage* dst = k.inPlace ? src : alphaOnly(k.depth, 2);
    ASSERT_TRUE(src && dst);
    const std::vector<char> before = bytesOf(dst);
    vekSetErrStatus(0);
    k.call(src, dst);
    EXPECT_EQ(0, vekGetErrStatus());
    EXPECT_TRUE(before == bytesOf(dst)) << "the alpha channel was written";
    if (dst != src) vekDeallocate(dst, VEK_IMAGE_ALL);
    vekDeallocate(src, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Calls, AlphaOnly, ::testing::ValuesIn(alphaOnlyCalls()));

} // namespace
} // namespace vek_alphaonly_test
