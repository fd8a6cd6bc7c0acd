// vekReduceBits by Floyd-Steinberg without noise onto an integer depth, the
// case the library runs with the channels of a pixel side by side in
// vector lanes and several rows at once, against a plain whole-image loop:
// every stored value the same, over depth pairs, levels (few, many, more
// than the destination holds), channel counts and alpha, data orders,
// channel of interest, regions, masks, tiles, and sizes from one pixel to
// rows longer and images taller than a pass.
#include "vek_testimg.h"

#include <cstdint>
#include <vector>

namespace vek_ditherfast_test {

namespace {

using namespace testimg;

class DitherFast : public VekTest {};

// How a depth pair stores a level q on [0, 1]: (q * scale / divide + offset)
// truncated, then masked and shifted down.
struct FastStore {
    int src, dst;
    double scale, divide, offset;
    int64_t mask;
    int shift;
};

const FastStore kFastStores[] = {
    {U8, U8, 255, 1, 0, -1, 0},
    {U16, U16, 65535, 1, 0, -1, 0},
    {U16, U8, 65535, 1, 0, 0xFFFF, 8},
    {S32, S32, 4294967295.0, 1, -2147483648.0, -1, 0},
    {S32, U16, 4294967295.0, 65536, 0, -1, 0},
    {S32, U8, 4294967295.0, 16777216, 0, -1, 0},
};

const FastStore& fastStore(int src, int dst)
{
    for (const FastStore& s : kFastStores)
        if (s.src == src && s.dst == dst) return s;
    return kFastStores[0];
}

// Floyd-Steinberg over one channel of a w x h region of source values, in
// raster order over the whole region: values on [0, 1] in single
// precision, each error passed on in double as weight * err / 16.
std::vector<int64_t> fastPlainLoop(const std::vector<double>& src, int w, int h, int levels,
                                   const FastStore& s)
{
    double lo, hi;
    depthLimits(s.src, &lo, &hi);
    const double scale = 1.0 / (hi - lo), offset = -lo * scale, step = 1.0 / (levels - 1);
    std::vector<float> v(src.size());
    for (size_t i = 0; i < src.size(); i++) v[i] = (float)(offset + src[i] * scale);
    const int taps[4][3] = {{0, 1, 7}, {1, -1, 3}, {1, 0, 5}, {1, 1, 1}};
    std::vector<int64_t> out(src.size());
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            double val = v[(size_t)y * w + x], lev;
            if (val < 1.1920929e-7) {
                val = lev = 0;
            } else if (val >= 1) {
                val = lev = 1;
            } else {
                const double f = (double)(int64_t)(val / step) * step;
                lev = val - f > step / 2 ? f + step : f;
            }
            out[(size_t)y * w + x] = ((int64_t)(lev * s.scale / s.divide + s.offset) & s.mask) >> s.shift;
            const double err = val - lev;
            for (const auto& t : taps) {
                const int ty = y + t[0], tx = x + t[1];
                if (ty >= h || tx < 0 || tx >= w) continue;
                float& u = v[(size_t)ty * w + tx];
                u = (float)(u + t[2] * err / 16);
            }
        }
    return out;
}

enum FastLayout { kFastPlain, kFastPlanes, kFastCoi, kFastRegion, kFastMask, kFastTiles };

struct FastCase {
    int srcDepth, dstDepth, channels, alpha;
    FastLayout layout;
};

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
    const FastStore& fs = fastStore(fc.srcDepth, fc.dstDepth);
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
                const std::vector<int64_t> q = fastPlainLoop(values, rw, rh, levels, fs);
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) {
                        const int rx = x - dx, ry = y - dy;
                        bool inside = reduced && rx >= 0 && rx < rw && ry >= 0 && ry < rh;
                        if (fc.layout == kFastMask) inside = inside && get(mask, x, y) != 0;
                        const double want = inside ? (double)q[(size_t)ry * rw + rx] : keep;
                        ASSERT_EQ(get(dst, x, y, c), want) << x << "," << y << "," << c;
                    }
            }
            dst->maskROI = nullptr;
            release({src, dst, mask});
        }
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
                      FastCase{S32, U8, 3, 0, kFastRegion}, FastCase{U16, U8, 1, 0, kFastTiles}));

}  // namespace

}  // namespace vek_ditherfast_test
