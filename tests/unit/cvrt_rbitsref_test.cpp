// libvek's vekReduceBits against the suite's reference bit reduction on
// small images without ROIs.  Library and reference draw the same jitter
// tables, so their results must agree element for element (the bit
// reduction test only compares blurred, shrunk results and lets a third of
// a level through): every depth pair, 1, 3 and 4 channels, both data
// orders, every dither kind, levels 2, 3 and 65, noise 0, 1 and 50, widths
// 1, 2, 7 and 33; a 1u destination with one channel and two levels only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <sstream>
#include <string>

#include "../../src/cvrt/rbitsref.h"
#include "vek.h"
#include "vek_testimg.h"

namespace cvrt_rbitsref_test {

namespace {

struct RbitsrefPair {
    const char* name;
    int src, dst;
};

void PrintTo(const RbitsrefPair& k, std::ostream* os)
{
    *os << k.name << " src " << k.src << " dst " << k.dst;
}

const RbitsrefPair kRbitsrefPairs[] = {
    {"S32ToS32", VEK_DEPTH_32S, VEK_DEPTH_32S}, {"S32ToU16", VEK_DEPTH_32S, VEK_DEPTH_16U},
    {"S32ToU8", VEK_DEPTH_32S, VEK_DEPTH_8U},   {"S32ToU1", VEK_DEPTH_32S, VEK_DEPTH_1U},
    {"U16ToU16", VEK_DEPTH_16U, VEK_DEPTH_16U}, {"U16ToU8", VEK_DEPTH_16U, VEK_DEPTH_8U},
    {"U16ToU1", VEK_DEPTH_16U, VEK_DEPTH_1U},   {"U8ToU8", VEK_DEPTH_8U, VEK_DEPTH_8U},
    {"U8ToU1", VEK_DEPTH_8U, VEK_DEPTH_1U},
};

struct RbitsrefDither {
    const char* name;
    int code;
};

const RbitsrefDither kRbitsrefDithers[] = {
    {"none", VEK_DITHER_NONE}, {"FS", VEK_DITHER_FS},           {"JJN", VEK_DITHER_JJH},
    {"Stucki", VEK_DITHER_STUCKEY}, {"Bayer", VEK_DITHER_BAYER},
};

// Six rows: the diffusion kernels reach two rows down and are clipped at
// the bottom as at the sides.
const int kRbitsrefHeight = 6;

// A value of the depth that varies from element to element and now and then
// sits at the range's ends, where the quantiser takes 0 and 1 as they are.
double rbitsrefValue(int depth, int x, int y, int c)
{
    uint32_t k = ((uint32_t)x * 73856093u) ^ ((uint32_t)y * 19349663u) ^ ((uint32_t)c * 83492791u);
    k *= 2654435761u;
    k ^= k >> 15;
    const double lo = depth == VEK_DEPTH_32S ? -2147483648.0 : 0;
    const double hi = depth == VEK_DEPTH_32S ? 2147483647.0 : depth == VEK_DEPTH_16U ? 65535 : 255;
    if (k % 16 == 0) return lo;
    if (k % 16 == 1) return hi;
    return std::floor(lo + (double)(k >> 4) / 268435455.0 * (hi - lo));
}

VekImage* rbitsrefImage(int depth, int channels, int order, int width)
{
    return testimg::image(channels, channels == 4 ? 4 : 0, depth, order, VEK_ORIGIN_TL, 4, width,
                          kRbitsrefHeight, channels == 4 ? "RGBA" : channels == 3 ? "RGB" : "GRAY");
}

// Elements that differ between the two results, and the largest difference.
int rbitsrefDiffer(const VekImage* a, const VekImage* b, double* largest, std::string* first)
{
    int n = 0;
    *largest = 0;
    for (int c = 0; c < a->nChannels; c++)
        for (int y = 0; y < a->height; y++)
            for (int x = 0; x < a->width; x++) {
                const double va = testimg::get(a, x, y, c), vb = testimg::get(b, x, y, c);
                if (va == vb) continue;
                if (n++ == 0) {
                    std::ostringstream s;
                    s << "(" << x << ", " << y << ") channel " << c << ": library " << va
                      << ", reference " << vb;
                    *first = s.str();
                }
                *largest = std::max(*largest, std::fabs(va - vb));
            }
    return n;
}

class RbitsRef : public testimg::VekTest, public ::testing::WithParamInterface<RbitsrefPair> {};

TEST_P(RbitsRef, LibraryEqualsReference)
{
    const RbitsrefPair& pair = GetParam();
    const bool bits = pair.dst == VEK_DEPTH_1U;
    const int channelCounts[] = {1, 3, 4};
    const int orders[] = {VEK_DATA_ORDER_PIXEL, VEK_DATA_ORDER_PLANE};
    const int widths[] = {1, 2, 7, 33};
    const int levelsList[] = {2, 3, 65};
    const int noises[] = {0, 1, 50};
    int cases = 0, failed = 0;
    for (int channels : channelCounts) {
        if (bits && channels != 1) continue;
        for (int order : orders)
            for (int width : widths) {
                VekImage* src = rbitsrefImage(pair.src, channels, order, width);
                VekImage* fp = rbitsrefImage(VEK_DEPTH_32F, channels, order, width);
                VekImage* lib = rbitsrefImage(pair.dst, channels, order, width);
                VekImage* ref = rbitsrefImage(pair.dst, channels, order, width);
                ASSERT_TRUE(src && fp && lib && ref && src->imageData && fp->imageData
                            && lib->imageData && ref->imageData);
                for (int c = 0; c < channels; c++)
                    for (int y = 0; y < kRbitsrefHeight; y++)
                        for (int x = 0; x < width; x++)
                            testimg::put(src, x, y, c, rbitsrefValue(pair.src, x, y, c));
                for (const RbitsrefDither& d : kRbitsrefDithers)
                    for (int levels : levelsList) {
                        if (bits && levels != 2) continue;
                        for (int noise : noises) {
                            vekScaleFP(src, fp, 0.0f, 1.0f);
                            std::memset(lib->imageData, 0, lib->imageSize);
                            std::memset(ref->imageData, 0, ref->imageSize);
                            tvekRefReduceBits(src, ref, fp, noise, d.code, levels);
                            vekReduceBits(src, lib, noise, d.code, levels);
                            ASSERT_EQ(vekGetErrStatus(), 0);
                            cases++;
                            double largest;
                            std::string first;
                            const int n = rbitsrefDiffer(lib, ref, &largest, &first);
                            if (n == 0) continue;
                            if (++failed <= 20)
                                ADD_FAILURE() << channels << " channels, "
                                              << (order ? "plane" : "pixel") << " order, width "
                                              << width << ", " << d.name << ", levels " << levels
                                              << ", noise " << noise << ": " << n
                                              << " elements differ, by up to " << largest
                                              << "; first " << first;
                        }
                    }
                release({src, fp, lib, ref});
            }
    }
    EXPECT_EQ(failed, 0) << "of " << cases << " cases";
}

INSTANTIATE_TEST_SUITE_P(Pairs, RbitsRef, ::testing::ValuesIn(kRbitsrefPairs),
                         [](const ::testing::TestParamInfo<RbitsrefPair>& i) {
                             return std::string(i.param.name);
                         });

} // namespace

}  // namespace cvrt_rbitsref_test
