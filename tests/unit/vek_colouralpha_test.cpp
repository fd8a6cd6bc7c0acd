// The colour-model conversions of four-channel images whose fourth channel
// is their alpha channel (RGBA pictures): the three colour channels hold
// what the conversion of three-channel images stores, value for value, and
// the alpha channel comes across unchanged wherever the destination writes
// it (no channel of interest, or the alpha channel as that channel); other
// channel counts are still refused.
#include <gtest/gtest.h>

#include <string>

#include "vek.h"
#include "vek_testimg.h"

namespace vek_colouralpha_test {

namespace {

using namespace testimg;

typedef void (*Conversion)(const VekImage*, VekImage*);

struct ConversionRow {
    const char* name;
    Conversion fn;
    bool at8u, at32f;
};

void PrintTo(const ConversionRow& r, std::ostream* os) { *os << r.name; }

const ConversionRow kConversions[] = {
    {"RGB2HSV", vekRGB2HSV, true, false},     {"HSV2RGB", vekHSV2RGB, true, false},
    {"RGB2HLS", vekRGB2HLS, true, false},     {"HLS2RGB", vekHLS2RGB, true, false},
    {"RGB2XYZ", vekRGB2XYZ, true, true},      {"XYZ2RGB", vekXYZ2RGB, true, true},
    {"RGB2YUV", vekRGB2YUV, true, true},      {"YUV2RGB", vekYUV2RGB, true, true},
    {"RGB2YCrCb", vekRGB2YCrCb, true, true},  {"YCrCb2RGB", vekYCrCb2RGB, true, true},
    {"RGB2LUV", vekRGB2LUV, false, true},     {"LUV2RGB", vekLUV2RGB, false, true},
    {"YCC2RGB", vekYCC2RGB, true, false},
};

// What the destinations carry: nothing, a ROI on both images, or a channel
// of interest on the destination (a colour channel, or the alpha channel,
// which leaves the colour channels as they were).
enum Layout { kPlain, kRegion, kColourCoi, kAlphaCoi };

const int W = 11, H = 5;
const double kUntouched = 9;

VekImage* make(int nChannels, int depth, int order)
{
    return image(nChannels, nChannels == 4 ? 4 : 0, depth, order, TL, 4, W, H, "RGB");
}

void setLayout(VekImage* src, VekImage* dst, Layout layout)
{
    if (layout == kRegion) {
        src->roi = vekCreateROI(0, 2, 1, 6, 3);
        dst->roi = vekCreateROI(0, 4, 2, 9, 9);
    } else if (layout == kColourCoi) {
        dst->roi = vekCreateROI(2, 0, 0, W, H);
    } else if (layout == kAlphaCoi && dst->nChannels == 4) {
        dst->roi = vekCreateROI(4, 0, 0, W, H);
    }
}

void untouch(VekImage* img)
{
    for (int c = 0; c < img->nChannels; c++)
        for (int y = 0; y < H; y++)
            for (int x = 0; x < W; x++) put(img, x, y, c, kUntouched);
}

class ColourAlpha : public VekTest, public ::testing::WithParamInterface<ConversionRow> {};

// For every depth and order the conversion takes and every layout: the
// four-channel destination's colour channels equal the three-channel one's,
// and its alpha channel is the source's where written, else untouched.
TEST_P(ColourAlpha, ConvertsTheColourAndCopiesTheAlpha)
{
    const ConversionRow& row = GetParam();
    for (int depth : {U8, F32}) {
        if (depth == U8 ? !row.at8u : !row.at32f) continue;
        for (int order : {P, L})
            for (Layout layout : {kPlain, kRegion, kColourCoi, kAlphaCoi}) {
                SCOPED_TRACE(std::string(depth == U8 ? "8u" : "32f") + (order == P ? " pixel" : " plane")
                             + " layout " + std::to_string((int)layout));
                VekImage* src4 = make(4, depth, order);
                VekImage* dst4 = make(4, depth, order);
                VekImage* src3 = make(3, depth, order);
                VekImage* dst3 = make(3, depth, order);
                ASSERT_TRUE(src4 && dst4 && src3 && dst3);
                fill(src4);
                for (int c = 0; c < 3; c++)
                    for (int y = 0; y < H; y++)
                        for (int x = 0; x < W; x++) put(src3, x, y, c, get(src4, x, y, c));
                untouch(dst4);
                untouch(dst3);
                setLayout(src4, dst4, layout);
                setLayout(src3, dst3, layout);
                row.fn(src4, dst4);
                EXPECT_EQ(vekGetErrStatus(), 0);
                row.fn(src3, dst3);
                EXPECT_EQ(vekGetErrStatus(), 0);
                const bool alphaWritten = layout != kColourCoi;
                const int dx = layout == kRegion ? 4 - 2 : 0, dy = layout == kRegion ? 2 - 1 : 0;
                for (int y = 0; y < H; y++)
                    for (int x = 0; x < W; x++) {
                        for (int c = 0; c < 3; c++)
                            ASSERT_EQ(get(dst4, x, y, c),
                                      layout == kAlphaCoi ? kUntouched : get(dst3, x, y, c))
                                << x << "," << y << "," << c;
                        const bool inRun = layout != kRegion
                                           || (x >= 4 && x < 4 + 6 && y >= 2 && y < 2 + 3);
                        const double want =
                            alphaWritten && inRun ? get(src4, x - dx, y - dy, 3) : kUntouched;
                        ASSERT_EQ(get(dst4, x, y, 3), want) << x << "," << y;
                    }
                release({src4, dst4, src3, dst3});
            }
    }
}

INSTANTIATE_TEST_SUITE_P(Conversions, ColourAlpha, ::testing::ValuesIn(kConversions),
                         [](const ::testing::TestParamInfo<ConversionRow>& i) {
                             return std::string(i.param.name);
                         });

// Four channels convert only in pairs whose fourth channel is the alpha
// channel on both sides; the destination keeps its values.
class ColourAlphaRefused : public VekTest {};

TEST_F(ColourAlphaRefused, UnlessTheFourthChannelIsTheAlphaOfBoth)
{
    struct Row {
        int srcChannels, srcAlpha, dstChannels, dstAlpha;
    } rows[] = {{4, 4, 3, 0}, {3, 0, 4, 4}, {4, 0, 4, 0}, {4, 1, 4, 1}, {4, 4, 4, 0}};
    for (const Row& r : rows) {
        VekImage* src = image(r.srcChannels, r.srcAlpha, U8, P, TL, 4, W, H, "RGB");
        VekImage* dst = image(r.dstChannels, r.dstAlpha, U8, P, TL, 4, W, H, "RGB");
        ASSERT_TRUE(src && dst);
        fill(src);
        untouch(dst);
        vekSetErrStatus(0);
        vekRGB2HSV(src, dst);
        EXPECT_LT(vekGetErrStatus(), 0) << r.srcChannels << " " << r.srcAlpha << " into "
                                        << r.dstChannels << " " << r.dstAlpha;
        for (int c = 0; c < dst->nChannels; c++)
            EXPECT_EQ(get(dst, 0, 0, c), kUntouched) << c;
        release({src, dst});
    }
}

} // namespace

} // namespace vek_colouralpha_test
