// The resamplers (vekResize, vekZoom, vekDecimate) on plain images in pixel
// order take whole interleaved rows straight from and into the images; any
// other layout goes through the general path.  The same call made on a tiled
// destination, on a tiled source, under a mask that selects every pixel and
// channel by channel through a channel of interest takes the general path,
// and each must leave the destination as the plain call does, to the last
// bit (32f included): every depth, 1, 3 and 4 channels (the alpha channel
// skipped or resampled as the function does), every interpolation, halves,
// doubles and odd fractions of odd sizes, with and without ROIs.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "vek.h"
#include "vek_testimg.h"

using namespace testimg;

namespace vek_resizefast_test {

namespace {

const int kResizefastW = 23, kResizefastH = 17;

// Uniform noise over the depth's range in every channel, the alpha channel
// included (32f: fractions of both signs); 1u a scatter of set bits.
void resizefastNoise(VekImage* img, unsigned seed)
{
    if (img->depth == U1) {
        for (int y = 0; y < img->height; y++)
            for (int x = 0; x < img->width; x++) put(img, x, y, 0, (x * 7 + y * (seed % 2 + 1)) % 3 == 0);
        return;
    }
    for (int c = 0; c < img->nChannels; c++) {
        VekNoiseParam noise;
        if (img->depth == F32) vekNoiseUniformInitFP(&noise, seed + c, -500.0f, 500.0f);
        else vekNoiseUniformInit(&noise, seed + c, 0, img->depth == U8 ? 255 : 65535);
        img->roi = vekCreateROI(c + 1, 0, 0, img->width, img->height);
        vekNoiseImage(img, &noise);
        vekDeleteROI(img->roi);
        img->roi = nullptr;
    }
}

struct ResizefastCase {
    int function;   // 0 vekResize, 1 vekZoom, 2 vekDecimate
    int depth, interpolate;
    int xDst, xSrc, yDst, ySrc;
};

void PrintTo(const ResizefastCase& k, std::ostream* os)
{
    static const char* names[3] = {"resize", "zoom", "decimate"};
    *os << names[k.function] << " depth " << k.depth << " interpolate " << k.interpolate << " "
        << k.xDst << "/" << k.xSrc << " x " << k.yDst << "/" << k.ySrc;
}

// How the general path is forced on a call.
enum ResizefastRoute { kRfPlain, kRfTiledDst, kRfTiledSrc, kRfFullMask, kRfByChannel };

struct ResizefastLayout {
    int channels, alpha;
    bool roi;
};

class ResizeFast : public VekTest, public ::testing::WithParamInterface<ResizefastCase> {
protected:
    void call(const VekImage* s, VekImage* d) const
    {
        const ResizefastCase& k = GetParam();
        if (k.function == 0) vekResize(s, d, k.xDst, k.xSrc, k.yDst, k.ySrc, k.interpolate);
        else if (k.function == 1) vekZoom(s, d, k.xDst, k.xSrc, k.yDst, k.ySrc, k.interpolate);
        else vekDecimate(s, d, k.xDst, k.xSrc, k.yDst, k.ySrc, k.interpolate);
    }

    // The destination after the call by one route, from the same source and
    // destination contents.
    VekImage* run(ResizefastRoute route, const ResizefastLayout& l, VekImage* src,
                  const VekImage* before) const
    {
        VekImage* out = vekCloneImage(before);
        VekImage* mask = nullptr;
        if (route == kRfFullMask) {
            mask = image(1, U1, out->width, out->height);
            for (int y = 0; y < out->height; y++)
                for (int x = 0; x < out->width; x++) put(mask, x, y, 0, 1);
        }
        // Resize and zoom leave the alpha channel; decimation resamples it.
        const int walked = l.channels - (l.alpha && GetParam().function != 2 ? 1 : 0);
        for (int q = 0; q < (route == kRfByChannel ? walked : 1); q++) {
            const int coi = route == kRfByChannel ? q + 1 : 0;
            TileStore ts(src, 8, 8), td(out, 16, 8);
            VekImage* s = route == kRfTiledSrc ? ts.tiled() : src;
            VekImage* d = route == kRfTiledDst ? td.tiled() : out;
            if (l.roi) {
                s->roi = vekCreateROI(coi, 1, 2, src->width - 3, src->height - 4);
                d->roi = vekCreateROI(coi, 2, 1, out->width - 3, out->height - 2);
            } else if (coi) {
                s->roi = vekCreateROI(coi, 0, 0, src->width, src->height);
                d->roi = vekCreateROI(coi, 0, 0, out->width, out->height);
            }
            d->maskROI = mask;
            call(s, d);
            EXPECT_EQ(vekGetErrStatus(), 0);
            if (route == kRfTiledDst) td.flush();
            vekDeleteROI(s->roi);
            vekDeleteROI(d->roi);
            s->roi = d->roi = nullptr;
            d->maskROI = nullptr;
        }
        if (mask) release({mask});
        return out;
    }
};

TEST_P(ResizeFast, WholeRowsEqualTheGeneralPath)
{
    const ResizefastCase& k = GetParam();
    std::vector<ResizefastLayout> layouts;
    for (int channels : {1, 3, 4})
        for (bool roi : {false, true}) {
            if (k.depth == U1 && channels > 1) continue;
            layouts.push_back({channels, channels == 4 ? 4 : 0, roi});
        }
    const int dstW = kResizefastW * k.xDst / k.xSrc + 2, dstH = kResizefastH * k.yDst / k.ySrc + 2;
    for (const ResizefastLayout& l : layouts) {
        SCOPED_TRACE(std::to_string(l.channels) + (l.alpha ? "a" : "") + (l.roi ? " roi" : ""));
        VekImage* src = image(l.channels, l.alpha, k.depth, P, TL, 4, kResizefastW, kResizefastH);
        VekImage* before = image(l.channels, l.alpha, k.depth, P, TL, 4, dstW, dstH);
        resizefastNoise(src, 3);
        resizefastNoise(before, 40);
        VekImage* plain = run(kRfPlain, l, src, before);
        int written = 0;
        for (int i = 0; i < plain->imageSize; i++) written += plain->imageData[i] != before->imageData[i];
        EXPECT_GT(written, 0);
        for (ResizefastRoute route : {kRfTiledDst, kRfTiledSrc, kRfFullMask, kRfByChannel}) {
            SCOPED_TRACE("route " + std::to_string(route));
            VekImage* general = run(route, l, src, before);
            int differ = 0;
            for (int i = 0; i < plain->imageSize; i++) differ += plain->imageData[i] != general->imageData[i];
            EXPECT_EQ(differ, 0);
            release({general});
        }
        release({src, before, plain});
    }
}

std::vector<ResizefastCase> resizefastCases()
{
    struct Scale { int function, xDst, xSrc, yDst, ySrc; };
    const Scale scales[] = {
        {0, 1, 2, 1, 2}, {0, 2, 1, 2, 1}, {0, 5, 3, 3, 7}, {0, 1, 1, 1, 1}, {0, 7, 5, 9, 4},
        {1, 2, 1, 2, 1}, {1, 7, 4, 5, 3}, {1, 1, 1, 1, 1},
        {2, 1, 2, 1, 2}, {2, 3, 7, 4, 5}, {2, 1, 1, 1, 1},
    };
    std::vector<ResizefastCase> cases;
    for (const Scale& sc : scales)
        for (int depth : {U1, U8, U16, F32})
            for (int interpolate = 0; interpolate < (sc.function == 1 ? 3 : 4); interpolate++)
                cases.push_back({sc.function, depth, interpolate, sc.xDst, sc.xSrc, sc.yDst, sc.ySrc});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Scales, ResizeFast, ::testing::ValuesIn(resizefastCases()));

} // namespace

}  // namespace vek_resizefast_test
