// vekReduceBits by Floyd-Steinberg without noise onto an integer depth, the
// case the library runs with the channels of a pixel side by side in
// vector lanes and several rows at once, against a plain whole-image loop:
// every stored value the same, over depth pairs, levels (few, many, more
// than the destination holds), channel counts and alpha, data orders,
// channel of interest, regions, masks, tiles, and sizes from one pixel to
// rows longer and images taller than a pass.
#include "vek_diffuseref.h"
#include "vek_testimg.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vek_ditherfast_test {

namespace {

using namespace testimg;
using namespace diffuseref;

class DitherFast : public VekTest {};

enum FastLayout { kFastPlain, kFastPlanes, kFastCoi, kFastRegion, kFastMask, kFastTiles };

struct FastCase {
    int srcDepth, dstDepth, channels, alpha;
    FastLayout layout;
};

void PrintTo(const FastCase& k, std::ostream* os)
{
    *os << "srcDepth " << k.srcDepth << " dstDepth " << k.dstDepth << " channels "
        << k.channels << " alpha " << k.alpha << " layout " << k.layout;
}

class DitherFastCases : public DitherFast, public ::testing::WithParamInterface<FastCase> {};

// Random values (8u and 16u over their whole range, 32s over its middle
// half) with runs of the depth's two ends, which pass no error on, and of
// values just inside them.
void fastFill(VekImage* img, unsigned seed)
{
    fillRandom(img, seed, 1 << 30, 1);
    double lo, hi;
    depthLimits(img->depth, &lo, &hi);
    const double ends[4] = {lo, hi, lo + 1, hi - 1};
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < img->height; y++)
            for (int x = (17 - (3 * y + c) % 17) % 17; x < img->width; x += 17)
                for (int k = 0; k < 4 && x + k < img->width; k++) put(img, x + k, y, c, ends[k]);
}

TEST_P(DitherFastCases, StoreWhatThePlainLoopStores)
{
    const FastCase& fc = GetParam();
    const int order = fc.layout == kFastPlanes ? L : P;
    const int sizes[][2] = {{1, 1}, {1, 9}, {9, 1}, {2, 2}, {3, 7}, {13, 13}, {40, 14}};
    for (const auto& size : sizes)
        for (int levels : {2, 3, 4, 7, 16, 256, 1000}) {
            const int w = size[0], h = size[1];
            SCOPED_TRACE(::testing::Message() << w << "x" << h << " levels " << levels);
            VekImage* src = image(fc.channels, fc.alpha, fc.srcDepth, order, TL, 4, w, h);
            VekImage* dst = image(fc.channels, fc.alpha, fc.dstDepth, order, TL, 4, w, h);
            VekImage* mask = image(1, 0, U1, P, TL, 4, w, h);
            ASSERT_TRUE(src && dst && mask);
            fastFill(src, (unsigned)(w * 31 + h * 7 + levels));
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) put(mask, x, y, 0, (x * 5 + y * 3) % 7 < 4);
            const double keep = 9;
            for (int c = 0; c < fc.channels; c++)
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) put(dst, x, y, c, keep);
            // The source's region and the destination's place for it.
            int sx = 0, sy = 0, dx = 0, dy = 0, rw = w, rh = h, coi = 0;
            if (fc.layout == kFastRegion && w > 2 && h > 2) {
                sx = 1, sy = 2, dx = 2, dy = 1, rw = w - 2, rh = h - 2;
                src->roi = vekCreateROI(0, sx, sy, rw + 1, rh);
                dst->roi = vekCreateROI(0, dx, dy, rw, rh + 1);
            }
            if (fc.layout == kFastCoi) {
                coi = 2;
                src->roi = vekCreateROI(coi, 0, 0, w, h);
                dst->roi = vekCreateROI(coi, 0, 0, w, h);
            }
            if (fc.layout == kFastMask) dst->maskROI = mask;
            if (fc.layout == kFastTiles) {
                TileStore srcTiles(src, 8, 8), dstTiles(dst, 16, 8);
                vekReduceBits(srcTiles.tiled(), dstTiles.tiled(), 0, VEK_DITHER_FS, levels);
                EXPECT_EQ(srcTiles.open(), 0);
                EXPECT_EQ(dstTiles.open(), 0);
                dstTiles.flush();
            } else {
                vekReduceBits(src, dst, 0, VEK_DITHER_FS, levels);
            }
            EXPECT_EQ(vekGetErrStatus(), 0);
            for (int c = 0; c < fc.channels; c++) {
                // A fourth channel, the alpha channel and the channels
                // beside a channel of interest keep their values.
                const bool reduced = coi ? c == coi - 1 : c < 3 && c != fc.alpha - 1;
                std::vector<double> values((size_t)rw * rh);
                for (int y = 0; y < rh; y++)
                    for (int x = 0; x < rw; x++) values[(size_t)y * rw + x] = get(src, sx + x, sy + y, c);
                const std::vector<double> q =
                    diffuseLevels(values, rw, rh, fc.srcDepth, false, levels, kFloydSteinberg);
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) {
                        const int rx = x - dx, ry = y - dy;
                        bool inside = reduced && rx >= 0 && rx < rw && ry >= 0 && ry < rh;
                        if (fc.layout == kFastMask) inside = inside && get(mask, x, y) != 0;
                        const double want =
                            inside ? (double)diffuseStore(q[(size_t)ry * rw + rx], fc.srcDepth, fc.dstDepth)
                                   : keep;
                        ASSERT_EQ(get(dst, x, y, c), want) << x << "," << y << "," << c;
                    }
            }
            dst->maskROI = nullptr;
            release({src, dst, mask});
        }
}

// A case's name: depths, channels, alpha and layout, e.g. u16_u8_c4_alpha_plain.
std::string fastCaseName(const ::testing::TestParamInfo<FastCase>& info)
{
    auto depth = [](int d) { return d == U8 ? "u8" : d == U16 ? "u16" : "s32"; };
    static const char* const layouts[] = {"plain", "planes", "coi", "region", "mask", "tiles"};
    const FastCase& c = info.param;
    return std::string(depth(c.srcDepth)) + "_" + depth(c.dstDepth) + "_c" + std::to_string(c.channels) +
           (c.alpha ? "_alpha" : "") + "_" + layouts[c.layout];
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, DitherFastCases,
    ::testing::Values(FastCase{U8, U8, 3, 0, kFastPlain}, FastCase{U8, U8, 1, 0, kFastPlain},
                      FastCase{U8, U8, 4, 0, kFastPlain}, FastCase{U8, U8, 4, 4, kFastPlain},
                      FastCase{U8, U8, 2, 0, kFastPlain}, FastCase{U8, U8, 3, 0, kFastPlanes},
                      FastCase{U8, U8, 3, 0, kFastCoi}, FastCase{U8, U8, 3, 0, kFastRegion},
                      FastCase{U8, U8, 3, 0, kFastMask}, FastCase{U8, U8, 3, 0, kFastTiles},
                      FastCase{U16, U16, 3, 0, kFastPlain}, FastCase{U16, U8, 4, 4, kFastPlain},
                      FastCase{S32, S32, 3, 0, kFastPlain}, FastCase{S32, U16, 1, 0, kFastPlain},
                      FastCase{S32, U8, 3, 0, kFastRegion}, FastCase{U16, U8, 1, 0, kFastTiles}),
    fastCaseName);

}  // namespace

}  // namespace vek_ditherfast_test
