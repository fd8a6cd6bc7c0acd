// libvek's geometry fast paths against its general paths.  The fast paths
// run whole pixels of calls without a channel of interest; the same call
// made channel by channel through a channel of interest takes the general
// path, and the two must leave the destination the same to the last bit
// (32f included) over random images of every depth the functions take,
// every channel count and data order, every interpolation, plain and tiled
// images, and a layout with ROIs and a destination mask.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

namespace vek_fastgeom_test {

using namespace testimg;

namespace {

// Neither side is a multiple of the 8 x 8 source tiles (37 = 4 * 8 + 5, 29 = 3 * 8 + 5), so the
// tiled layouts end in partly filled tiles on the right and at the bottom.
const int kFastgeomW = 37, kFastgeomH = 29;

// A 1u mask over the destination that leaves out a scattering of pixels.
VekImage* fastgeomMask(int w, int h)
{
    // The caller releases the mask.
    VekImage* m = image(1, U1, w, h);
    // One pixel in seven of each row is 0, and the gap moves from row to row: row 0 leaves out x =
    // 0, 7, 14 and so on, row 1 leaves out x = 5, 12, 19.
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) put(m, x, y, 0, (x * 5 + y * 3) % 7 != 0);
    return m;
}

struct FastgeomLayout {
    // alpha is the 1-based number of the alpha channel, 0 for none. fastgeomCompare drops the last
    // channel when alpha is set, so an alpha channel has to be the last one.
    int channels, alpha, order;
    bool tiledSrc, tiledDst, roiAndMask;
};

std::string fastgeomDepth(int depth)
{
    // A depth not named here comes out as "32f", so a new depth in the case lists needs its own
    // branch.
    return depth == U1 ? "1u" : depth == U8 ? "8u" : depth == S8 ? "8s" : depth == U16 ? "16u"
         : depth == S16 ? "16s" : depth == S32 ? "32s" : "32f";
}

std::string fastgeomName(int depth, const FastgeomLayout& l)
{
    std::string s = fastgeomDepth(depth);
    // The "a" tells the two four-channel layouts apart: "4aP" has an alpha channel, "4P" has none.
    s += " " + std::to_string(l.channels) + (l.alpha ? "a" : "") + (l.order == P ? "P" : "L");
    if (l.tiledSrc) s += " tiled-src";
    if (l.tiledDst) s += " tiled-dst";
    if (l.roiAndMask) s += " roi+mask";
    return s;
}

// Runs call(src, dst) once on whole pixels and once channel by channel
// through a channel of interest, from the same source and the same
// destination contents, and returns the number of destination bytes that
// differ (and through written, how many destination elements the call
// changed).  alphaToo: the call works on the alpha channel too, so the
// channel-by-channel run covers it.
int fastgeomCompare(int depth, const FastgeomLayout& l, int srcW, int srcH, int dstW, int dstH,
                    const std::function<void(const VekImage*, VekImage*)>& call, int* written,
                    bool alphaToo = false)
{
    VekImage* src = image(l.channels, l.alpha, depth, l.order, TL, 4, srcW, srcH);
    // The destination starts out random, so a write outside the region, through the mask or into a
    // channel the call should leave alone shows up as a difference.
    VekImage* before = image(l.channels, l.alpha, depth, l.order, TL, 4, dstW, dstH);
    fillRandom(src, 1, 10000, 64);
    fillRandom(before, 2, 10000, 64);
    VekImage* mask = l.roiAndMask ? fastgeomMask(dstW, dstH) : nullptr;
    VekImage* out[2];
    // With alpha and without alphaToo, four channels give three single-channel runs. The alpha
    // channel then keeps its old contents in pass 1, so a whole-pixel call that touches it is
    // counted as a mismatch.
    const int walked = l.channels - (l.alpha && !alphaToo ? 1 : 0);
    for (int pass = 0; pass < 2; pass++) {
        // Cloned once per pass, not per channel: the single-channel runs of pass 1 build up their
        // result in the same image.
        out[pass] = vekCloneImage(before);
        // pass 0: every channel at once; pass 1: one channel of interest at a time.
        for (int q = 0; q < (pass == 0 ? 1 : walked); q++) {
            const int coi = pass == 0 ? 0 : q + 1;
            // Built afresh for each call, so the destination tiles start from what the earlier
            // channels left in out[pass]. The source and destination tile widths differ (8 and
            // 16), so their boundaries do not coincide.
            TileStore ts(src, 8, 8), td(out[pass], 16, 8);
            VekImage* s = l.tiledSrc ? ts.tiled() : src;
            VekImage* d = l.tiledDst ? td.tiled() : out[pass];
            // Both ROIs stay inside their images with a margin on every side and start at
            // different offsets. For a 37 x 29 source the region is 33 x 24 at (2, 3), which
            // leaves two columns and two rows at the far edges.
            if (l.roiAndMask) {
                s->roi = vekCreateROI(coi, 2, 3, srcW - 4, srcH - 5);
                d->roi = vekCreateROI(coi, 3, 1, dstW - 5, dstH - 3);
                d->maskROI = mask;
            } else if (coi) {
                // A channel of interest can only be passed in an ROI, so this one covers the whole
                // image. The whole-pixel pass gets no ROI at all.
                s->roi = vekCreateROI(coi, 0, 0, srcW, srcH);
                d->roi = vekCreateROI(coi, 0, 0, dstW, dstH);
            }
            call(s, d);
            EXPECT_EQ(vekGetErrStatus(), 0);
            // The result has to be back in out[pass] before td goes out of scope, as the next
            // channel and the final comparison read it there.
            if (l.tiledDst) td.flush();
            vekDeleteROI(s->roi);
            vekDeleteROI(d->roi);
            // src serves every run, so no pointer to a deleted ROI may stay in it.
            s->roi = d->roi = nullptr;
            d->maskROI = nullptr;
        }
    }
    *written = 0;
    // Counts elements whose value changed, so a pixel written with the value it already had is
    // missed; callers compare the count with a low threshold only.
    for (int c = 0; c < l.channels; c++)
        for (int y = 0; y < dstH; y++)
            for (int x = 0; x < dstW; x++) *written += get(out[0], x, y, c) != get(before, x, y, c);
    int differ = 0;
    // Compares raw bytes rather than values, so 32f results that compare equal but differ in bits,
    // such as 0 and -0, still count.
    for (int i = 0; i < out[0]->imageSize; i++) differ += out[0]->imageData[i] != out[1]->imageData[i];
    release({src, before, out[0], out[1]});
    if (mask) release({mask});
    return differ;
}

std::vector<FastgeomLayout> fastgeomLayouts()
{
    // Gives 31 layouts: 6 for one channel, 12 each for three and four channels, and the one added
    // at the end. tiling 0 is plain, 1 tiles the source only, 2 tiles both.
    std::vector<FastgeomLayout> layouts;
    for (int channels : {1, 3, 4})
        for (int order : {P, L})
            for (int tiling = 0; tiling < 3; tiling++)
                for (bool roiAndMask : {false, true}) {
                    // With a single channel, pixel and plane order describe the same data.
                    if (channels == 1 && order == L) continue;
                    layouts.push_back({channels, channels == 4 ? 4 : 0, order, tiling >= 1,
                                       tiling == 2, roiAndMask});
                }
    // Four channels without alpha: here the fourth is an ordinary channel and pass 1 walks it too.
    layouts.push_back({4, 0, P, false, false, false});
    return layouts;
}

// ---- Warps -------------------------------------------------------------

struct FastWarpCase {
    int depth;
    int interpolate;
    int map;   // 0 rotation, 1 perspective (flag 0), 2 perspective (flag 1),
               // 3 bilinear (flag 1), 4 affine that enlarges and shears
};

// googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of the
// case type.
void PrintTo(const FastWarpCase& k, std::ostream* os)
{
    *os << fastgeomDepth(k.depth) << " interpolate "
        << k.interpolate << " map " << k.map;
}

class FastWarp : public VekTest, public ::testing::WithParamInterface<FastWarpCase> {};

TEST_P(FastWarp, WholePixelsEqualChannelByChannel)
{
    const FastWarpCase& k = GetParam();
    auto call = [&](const VekImage* s, VekImage* d) {
        switch (k.map) {
        case 0: vekRotate(s, d, 30, 9.5, -7.25, k.interpolate); break;
        case 1: {
            // The divisor 0.002x + 0.001y + 1 stays between 1 and about 1.11 over either image,
            // well away from zero.
            const double c[3][3] = {{0.9, 0.1, 2}, {-0.05, 1.1, 1}, {0.002, 0.001, 1}};
            vekWarpPerspective(s, d, c, 0, k.interpolate);
            break;
        }
        case 2: {
            // Here the divisor falls along y, yet stays between about 0.94 and 1.04.
            const double c[3][3] = {{1.05, 0.1, -2}, {0.05, 0.9, 1}, {0.001, -0.002, 1}};
            vekWarpPerspective(s, d, c, 1, k.interpolate);
            break;
        }
        case 3: {
            const double c[2][4] = {{0.001, 1.02, 0.05, -1}, {0.002, -0.03, 0.97, 2}};
            vekWarpBilinear(s, d, c, 1, k.interpolate);
            break;
        }
        default: {
            const double c[2][3] = {{1.7, 0.3, -4}, {0.1, 1.3, -2.5}};
            vekWarpAffine(s, d, c, k.interpolate);
        }
        }
    };
    for (const FastgeomLayout& l : fastgeomLayouts()) {
        SCOPED_TRACE(fastgeomName(k.depth, l));
        int written = 0;
        // The destination is 41 x 26, wider and shorter than the source, so the two sizes cannot
        // be mixed up unnoticed.
        EXPECT_EQ(fastgeomCompare(k.depth, l, kFastgeomW, kFastgeomH, kFastgeomW + 4,
                                  kFastgeomH - 3, call, &written),
                  0);
        // Two runs that both write nothing would compare equal. More than 134 changed elements (37
        // * 29 / 8) show that the call did some work.
        EXPECT_GT(written, kFastgeomW * kFastgeomH / 8);
    }
}

std::vector<FastWarpCase> fastWarpCases()
{
    // 3 depths, 3 interpolations and 5 maps make 45 cases, each run over every layout.
    std::vector<FastWarpCase> cases;
    for (int depth : {U8, U16, F32})
        for (int interpolate = 0; interpolate < 3; interpolate++)
            for (int map = 0; map < 5; map++) cases.push_back({depth, interpolate, map});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FastWarp, ::testing::ValuesIn(fastWarpCases()));

// ---- Resampling ----------------------------------------------------------

struct FastResampleCase {
    int function;   // 0 vekResize, 1 vekZoom, 2 vekDecimate
    int depth;
    int interpolate;
    // The scale factors are the ratios xDst / xSrc and yDst / ySrc; dstW and dstH are the
    // destination size, chosen separately.
    int dstW, dstH, xDst, xSrc, yDst, ySrc;
};

void PrintTo(const FastResampleCase& k, std::ostream* os)
{
    // Indexed by function, so the order must match the dispatch in the test body.
    static const char* names[3] = {"resize", "zoom", "decimate"};
    *os << names[k.function] << " " << fastgeomDepth(k.depth)
        << " interpolate "
        << k.interpolate << " " << k.xDst << "/" << k.xSrc << " x " << k.yDst << "/" << k.ySrc;
}

class FastResample : public VekTest, public ::testing::WithParamInterface<FastResampleCase> {};

TEST_P(FastResample, WholeRowsEqualChannelByChannel)
{
    const FastResampleCase& k = GetParam();
    auto call = [&](const VekImage* s, VekImage* d) {
        if (k.function == 0) vekResize(s, d, k.xDst, k.xSrc, k.yDst, k.ySrc, k.interpolate);
        else if (k.function == 1) vekZoom(s, d, k.xDst, k.xSrc, k.yDst, k.ySrc, k.interpolate);
        else vekDecimate(s, d, k.xDst, k.xSrc, k.yDst, k.ySrc, k.interpolate);
    };
    for (const FastgeomLayout& l : fastgeomLayouts()) {
        // 1u runs only with one channel and a plain source, which leaves two layouts: with and
        // without ROI and mask.
        if (k.depth == U1 && (l.channels != 1 || l.tiledSrc)) continue;
        SCOPED_TRACE(fastgeomName(k.depth, l));
        int written = 0;
        // Decimation works on the alpha channel too, so its single-channel runs must include it;
        // resize and zoom leave it out.
        EXPECT_EQ(fastgeomCompare(k.depth, l, kFastgeomW, kFastgeomH, k.dstW, k.dstH, call,
                                  &written, k.function == 2),
                  0);
        EXPECT_GT(written, k.dstW * k.dstH / 8);
    }
}

std::vector<FastResampleCase> fastResampleCases()
{
    struct Scale { int function, dstW, dstH, xDst, xSrc, yDst, ySrc; };
    // Most destinations are a little larger than the scaled source: 37 x 29 at 1/2 gives 18.5 x
    // 14.5 against 20 x 16. The 5/3 resize is narrower instead, 60 columns against 61.7.
    const Scale scales[] = {
        {0, 20, 16, 1, 2, 1, 2}, {0, 80, 61, 2, 1, 2, 1}, {0, 60, 20, 5, 3, 2, 3},
        {1, 80, 61, 2, 1, 2, 1}, {1, 70, 40, 7, 4, 4, 3},
        {2, 20, 16, 1, 2, 1, 2}, {2, 30, 13, 4, 5, 3, 7},
    };
    std::vector<FastResampleCase> cases;
    // Zoom takes interpolations 0 to 2, the others 0 to 3: 24 zoom cases and 80 others.
    for (const Scale& sc : scales)
        for (int depth : {U1, U8, U16, F32})
            for (int interpolate = 0; interpolate < (sc.function == 1 ? 3 : 4); interpolate++)
                cases.push_back({sc.function, depth, interpolate, sc.dstW, sc.dstH, sc.xDst,
                                 sc.xSrc, sc.yDst, sc.ySrc});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FastResample, ::testing::ValuesIn(fastResampleCases()));

// ---- Mirror --------------------------------------------------------------

struct FastMirrorCase {
    int depth;
    int flipAxis;
};

void PrintTo(const FastMirrorCase& k, std::ostream* os)
{
    *os << fastgeomDepth(k.depth) << " flipAxis " << k.flipAxis;
}

class FastMirror : public VekTest, public ::testing::WithParamInterface<FastMirrorCase> {};

TEST_P(FastMirror, WholePixelsEqualChannelByChannel)
{
    const FastMirrorCase& k = GetParam();
    auto call = [&](const VekImage* s, VekImage* d) { vekMirror(s, d, k.flipAxis); };
    for (const FastgeomLayout& l : fastgeomLayouts()) {
        // As for resampling, 1u is limited to one channel and a plain source.
        if (k.depth == U1 && (l.channels != 1 || l.tiledSrc)) continue;
        SCOPED_TRACE(fastgeomName(k.depth, l));
        int written = 0;
        // The destination is 35 x 32, narrower and taller than the source, so the mirrored area is
        // cut in x and falls short in y.
        EXPECT_EQ(fastgeomCompare(k.depth, l, kFastgeomW, kFastgeomH, kFastgeomW - 2,
                                  kFastgeomH + 3, call, &written),
                  0);
        EXPECT_GT(written, kFastgeomW * kFastgeomH / 8);
    }
}

std::vector<FastMirrorCase> fastMirrorCases()
{
    std::vector<FastMirrorCase> cases;
    // Mirroring is the one group here that also covers the signed integer depths; with three axis
    // values this makes 21 cases.
    for (int depth : {U1, U8, S8, U16, S16, S32, F32})
        for (int flipAxis = -1; flipAxis <= 1; flipAxis++) cases.push_back({depth, flipAxis});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Layouts, FastMirror, ::testing::ValuesIn(fastMirrorCases()));

} // namespace

}  // namespace vek_fastgeom_test
