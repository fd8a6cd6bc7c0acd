// vekReduceBits by error diffusion on random images against a whole-image
// diffusion written out here (values on [0, 1] in single precision, errors
// in double spread over the kernel's taps in raster order), over depth
// pairs, kernels, levels, channels, data orders, regions, masks and tiles;
// with noise, tiled images (whose rows the library diffuses before storing
// any) against plain ones.
#include "vek_diffuseref.h"
#include "vek_testimg.h"

#include <cmath>
#include <cstdint>
#include <vector>

namespace vek_reducediffuse_test {

namespace {

using namespace testimg;
using namespace diffuseref;

// Two tests drive vekReduceBits over sources made by diffuseFill. The parameterised one takes
// depths, channels and a layout from a DiffuseCase, computes the expected levels with
// diffuseLevels, converts them with diffuseStore and compares the whole destination, including
// pixels the call must leave alone. The noisy one has no reference: it compares a tiled run with a
// plain run of the same call. Tiled results reach the ordinary image only through flush, so that
// has to come before the comparison.
class ReduceDiffuse : public VekTest {};

enum DiffuseLayout { kDiffusePlain, kDiffusePlanes, kDiffuseRegion, kDiffuseMask, kDiffuseTiles };

struct DiffuseCase {
    int srcDepth, dstDepth, channels;
    DiffuseLayout layout;
};

// The layout prints as its enumerator's number, so a mask case shows as layout 3.
void PrintTo(const DiffuseCase& k, std::ostream* os)
{
    *os << "srcDepth " << k.srcDepth << " dstDepth " << k.dstDepth << " channels "
        << k.channels << " layout " << k.layout;
}

class ReduceDiffuseCases : public ReduceDiffuse, public ::testing::WithParamInterface<DiffuseCase> {};

// Random values of the depth, with runs at its ends (which pass no error).
void diffuseFill(VekImage* img, uint32_t seed)
{
    double lo, hi;
    depthLimits(img->depth, &lo, &hi);
    uint32_t x = seed;
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < img->height; y++)
            for (int px = 0; px < img->width; px++) {
                // Unsigned arithmetic wraps modulo 2^32, and the top 24 bits make u, which stays
                // below 1. From seed 7 the first state is 1025555898, so u is 4006077 / 16777216,
                // about 0.2388; over 0..255 that would floor to 60.
                x = x * 1664525u + 1013904223u;
                double u = (double)(x >> 8) / 16777216.0;
                // The low end wins where both tests hold. As u is below 1, the floor stays under
                // hi for integer depths, so hi comes only from the product test, for example at
                // (1, 1).
                double v = (px + y) % 11 == 0 ? lo : (px * y) % 13 == 1 ? hi : lo + std::floor(u * (hi - lo));
                put(img, px, y, c, v);
            }
}

TEST_P(ReduceDiffuseCases, StoreTheWholeImageDiffusion)
{
    const DiffuseCase& dc = GetParam();
    const int w = 29, h = 17;
    const int order = dc.layout == kDiffusePlanes ? L : P;
    for (const DiffuseKernel& k : kDiffuseKernels)
        for (int levels : {2, 4, 7}) {
            SCOPED_TRACE(::testing::Message() << "dither " << k.dither << " levels " << levels);
            VekImage* src = image(dc.channels, 0, dc.srcDepth, order, TL, 4, w, h);
            VekImage* dst = image(dc.channels, 0, dc.dstDepth, order, TL, 4, w, h);
            VekImage* mask = image(1, 0, U1, P, TL, 4, w, h);
            ASSERT_TRUE(src && dst && mask);
            diffuseFill(src, 5 + levels);
            // The mask is built for any layout but attached only for kDiffuseMask. It sets three
            // of any five neighbouring columns, so stored and kept pixels alternate closely within
            // a row.
            for (int y = 0; y < h; y++)
                for (int x = 0; x < w; x++) put(mask, x, y, 0, (x * 3 + y * 7) % 5 < 3);
            int sx = 0, sy = 0, dx = 0, dy = 0, rw = w, rh = h;
            if (dc.layout == kDiffuseRegion) {
                // The region is 24 x 11 and starts at different places in source and destination.
                // The destination ROI is two columns wider, so columns 25 and 26 lie inside it but
                // must keep their value.
                sx = 3, sy = 2, dx = 1, dy = 4, rw = w - 5, rh = h - 6;
                src->roi = vekCreateROI(0, sx, sy, rw, rh);
                dst->roi = vekCreateROI(0, dx, dy, rw + 2, rh);
            }
            if (dc.layout == kDiffuseMask) dst->maskROI = mask;
            // A bit cannot hold 9, so 1u destinations start at 1 instead.
            const double keep = dc.dstDepth == U1 ? 1 : 9;
            for (int c = 0; c < dc.channels; c++)
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) put(dst, x, y, c, keep);
            if (dc.layout == kDiffuseTiles) {
                // Source and destination tiles differ in shape, and 29 x 17 is no multiple of
                // either, so the edge tiles are partly filled.
                TileStore srcTiles(src, 8, 16), dstTiles(dst, 16, 8);
                vekReduceBits(srcTiles.tiled(), dstTiles.tiled(), 0, k.dither, levels);
                EXPECT_EQ(srcTiles.open(), 0);
                EXPECT_EQ(dstTiles.open(), 0);
                dstTiles.flush();
            } else {
                vekReduceBits(src, dst, 0, k.dither, levels);
            }
            EXPECT_EQ(vekGetErrStatus(), 0);
            for (int c = 0; c < dc.channels; c++) {
                // Channels are diffused separately, with no error crossing between them.
                std::vector<double> values((size_t)rw * rh);
                for (int y = 0; y < rh; y++)
                    for (int x = 0; x < rw; x++) values[(size_t)y * rw + x] = get(src, sx + x, sy + y, c);
                const std::vector<double> q =
                    diffuseLevels(values, rw, rh, dc.srcDepth, dc.dstDepth == U1, levels, k);
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++) {
                        // Destination coordinates become region coordinates: in the region layout
                        // (1, 4) maps to (0, 0), which was read from source (3, 2).
                        const int rx = x - dx, ry = y - dy;
                        bool inside = rx >= 0 && rx < rw && ry >= 0 && ry < rh;
                        // The mask decides only what is stored. The reference has already diffused
                        // through masked-out pixels, so their errors still count for their
                        // neighbours.
                        if (dc.layout == kDiffuseMask) inside = inside && get(mask, x, y) != 0;
                        const double want = inside
                            ? (double)diffuseStore(q[(size_t)ry * rw + rx], dc.srcDepth, dc.dstDepth)
                            : keep;
                        ASSERT_EQ(get(dst, x, y, c), want) << x << "," << y << "," << c;
                    }
            }
            // The mask is released by its own entry in the list, so dst lets go of it first.
            dst->maskROI = nullptr;
            release({src, dst, mask});
        }
}

INSTANTIATE_TEST_SUITE_P(
    Layouts, ReduceDiffuseCases,
    ::testing::Values(DiffuseCase{U8, U8, 3, kDiffusePlain}, DiffuseCase{U8, U8, 1, kDiffusePlain},
                      DiffuseCase{U16, U8, 3, kDiffusePlain}, DiffuseCase{U16, U16, 3, kDiffusePlanes},
                      DiffuseCase{S32, U16, 3, kDiffusePlain}, DiffuseCase{S32, S32, 1, kDiffusePlain},
                      DiffuseCase{S32, U8, 3, kDiffuseRegion}, DiffuseCase{U8, U1, 1, kDiffusePlain},
                      DiffuseCase{U16, U1, 1, kDiffuseMask}, DiffuseCase{U8, U8, 3, kDiffuseRegion},
                      DiffuseCase{U8, U8, 3, kDiffuseMask}, DiffuseCase{U8, U8, 3, kDiffuseTiles},
                      DiffuseCase{U16, U1, 1, kDiffuseTiles}));

// Jittered thresholds: rows diffused as the stores ask for them (plain
// images) and all before any store (tiled ones) give the same levels.
TEST_F(ReduceDiffuse, NoiseGivesTheSameLevelsTiledAndPlain)
{
    const int w = 41, h = 23;
    for (const DiffuseKernel& k : kDiffuseKernels)
        for (int dstDepth : {U8, U1}) {
            // As in the cases above, a 1u destination is paired with a single channel.
            const int channels = dstDepth == U1 ? 1 : 3;
            VekImage* src = image(channels, 0, U8, P, TL, 4, w, h);
            VekImage* plain = image(channels, 0, dstDepth, P, TL, 4, w, h);
            VekImage* dst = image(channels, 0, dstDepth, P, TL, 4, w, h);
            ASSERT_TRUE(src && plain && dst);
            diffuseFill(src, 77);
            // Comparing two separate calls works only because equal calls draw equal noise.
            vekReduceBits(src, plain, 30, k.dither, 3);
            {
                TileStore srcTiles(src, 16, 8), dstTiles(dst, 8, 8);
                vekReduceBits(srcTiles.tiled(), dstTiles.tiled(), 30, k.dither, 3);
                dstTiles.flush();
            }
            EXPECT_EQ(vekGetErrStatus(), 0);
            for (int c = 0; c < channels; c++)
                for (int y = 0; y < h; y++)
                    for (int x = 0; x < w; x++)
                        ASSERT_EQ(get(dst, x, y, c), get(plain, x, y, c)) << x << "," << y << "," << c;
            release({src, plain, dst});
        }
}

}  // namespace

}  // namespace vek_reducediffuse_test
