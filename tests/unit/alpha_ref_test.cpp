// The suite's reference premultiplication, compositing and scaled products,
// on hand-computed pixels.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "../../src/alpha/alpharef.h"
#include "alpha_util.h"
#include "pixelaccess.h"
#include "vek.h"

namespace alpha_ref_test {

namespace {

// Runs the reference routines on small images of uniform colour and compares every resulting
// element with a value worked out by hand. Cursors come first, then premultiplication, compositing
// with constant alphas, compositing with alpha images, and scaled products. The usual path is to
// build sources and destination with image(), attach ROIs or masks, call one routine and check
// whole channels with expectChannel. Destinations mostly start at a recognisable value, so that a
// skipped pixel, alpha channel or column can be told from a written one.
class RefTest : public AlphaImageTest {
protected:
    // Every channel set to its value of `values` (channel 1 first), over the
    // whole image.
    VekImage* image(int depth, int width, int height, std::vector<int> values,
                    int alphaChannel = 0, int order = VEK_DATA_ORDER_PIXEL)
    {
        int nChannels = (int)values.size();
        VekImage* img =
            zeroImage(nChannels, alphaChannel, depth, width, height, order, VEK_ALIGN_QWORD);
        // The list decides the number of channels, and values[c - 1] bridges the gap between
        // channels from 1 and vector positions from 0. Values go through pxSetValue, so they must
        // lie within the depth to arrive unchanged.
        for (int c = 1; c <= nChannels; c++)
            for (int y = 0; y < height; y++)
                for (int x = 0; x < width; x++) pxSetValue(img, x, y, c, values[c - 1]);
        return img;
    }

    VekImage* mask(int width, int height, int bits)
    {
        // One bit per pixel, all set to `bits`; a test that needs a pattern starts from 0 and sets
        // single pixels afterwards.
        return image(VEK_DEPTH_1U, width, height, {bits});
    }

    // Every element of channel c equals value.
    static void expectChannel(const VekImage* img, int c, int value)
    {
        // Runs over the whole image and ignores any ROI, so elements outside the region are held
        // to the value as well.
        for (int y = 0; y < img->height; y++)
            for (int x = 0; x < img->width; x++)
                EXPECT_EQ(pxGetValue(img, x, y, c), value)
                    << "x " << x << " y " << y << " c " << c;
    }
};

// ---- Cursors --------------------------------------------------------------------

struct CursorCase {
    const char* name;
    int order, nChannels;
    // When false the cursors get a null ROI, and the offsets below are not used.
    bool roi;
    int x, y;  // the ROI's offsets
    // The channel on which the cursors start; the test then steps from it up to the last channel.
    int channel;
};

void PrintTo(const CursorCase& k, std::ostream* os)
{
    *os << k.name << " order " << k.order << " nChannels " << k.nChannels << " roi " << k.roi
        << " x " << k.x << " y " << k.y << " channel " << k.channel;
}

class Cursors : public RefTest, public ::testing::WithParamInterface<CursorCase> {
protected:
    // The element a cursor reaches at (x, y) and k channel steps further.
    static int at(const refCursor& cursor, int x, int y, int k)
    {
        // Stays -1 if nothing is loaded, which no expected value can equal, since they all begin
        // at 1000.
        int value = -1;
        // The steps count elements, not bytes, and add up independently, so (x, y, k) can be
        // visited in whatever order.
        pxLoadElement(cursor.data, cursor.depth,
                      cursor.start + y * cursor.rowStep + x * cursor.pixelStep +
                          k * cursor.channelStep,
                      &value);
        return value;
    }
};

// Every element of a 16u image holds 1000 * channel + 40 * row + column, so
// a value read names the place it came from.
TEST_P(Cursors, TheOtherFieldOrderWalksTheChannelsOfAPixel)
{
    const CursorCase& k = GetParam();
    const int width = 9, height = 5;
    VekImage* img = zeroImage(k.nChannels, 0, VEK_DEPTH_16U, width, height, k.order,
                              VEK_ALIGN_QWORD);
    // Rows reach 4 and columns 8, so the three parts of a value cannot run into each other: 2043
    // can be nothing but channel 2, row 1, column 3. The largest value, 4168, is well within 16
    // bits.
    for (int c = 1; c <= k.nChannels; c++)
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) pxSetValue(img, x, y, c, 1000 * c + 40 * y + x);
    // A 3 by 2 region without a channel of interest. The offsets in the table keep it inside the 9
    // by 5 image, up to rows 3 and 4 in plane_roi.
    VekROI roi = {0, k.x, k.y, 3, 2};
    const VekROI* r = k.roi ? &roi : nullptr;

    refCursor row, other;
    // The two cursors are filled with different bytes, so a field that an init function leaves
    // unset differs between them and fails the comparisons below.
    memset(&row, 0x11, sizeof row);
    memset(&other, 0x22, sizeof other);
    refRowCursorInit(&row, img, r, k.channel);
    refCursorInit(&other, img, r, k.channel);
    EXPECT_EQ(row.data, other.data);
    EXPECT_EQ(row.depth, other.depth);
    EXPECT_EQ(row.start, other.start);
    EXPECT_EQ(row.rowStep, other.rowStep);
    // The two steps are exchanged. With three channels in pixel order the row cursor moves 3
    // elements per column and 1 per channel, the other cursor 1 and then 3.
    EXPECT_EQ(row.channelStep, other.pixelStep);
    EXPECT_EQ(row.pixelStep, other.channelStep);

    // x and k change places: the row cursor's column x of channel + k is the
    // other cursor's channel x of column k.
    int x0 = k.roi ? k.x : 0, y0 = k.roi ? k.y : 0;
    // ch ends at nChannels - channel so that no step leaves the channels of the image: starting at
    // channel 2 of 4, it runs over channels 2, 3 and 4.
    for (int y = 0; y < 2; y++)
        for (int col = 0; col < 3; col++)
            for (int ch = 0; ch <= k.nChannels - k.channel; ch++) {
                // In pixel_roi, with offsets (2, 1) and channel 2, the place col 1, y 1, ch 1
                // gives 1000 * 3 + 40 * 2 + 3 = 3083.
                int expected = 1000 * (k.channel + ch) + 40 * (y0 + y) + x0 + col;
                EXPECT_EQ(expected, at(row, col, y, ch)) << col << "," << y << "," << ch;
                // Same element, but the column now goes in as k and the channel as x.
                EXPECT_EQ(expected, at(other, ch, y, col)) << col << "," << y << "," << ch;
            }
}

// Each layout runs with and without a ROI. In one_channel the channel loop makes a single pass,
// while the second cursor still has to reach three columns through its channel step.
INSTANTIATE_TEST_SUITE_P(
    Cases, Cursors,
    ::testing::Values(CursorCase{"pixel_no_roi", VEK_DATA_ORDER_PIXEL, 3, false, 0, 0, 1},
                      CursorCase{"pixel_roi", VEK_DATA_ORDER_PIXEL, 4, true, 2, 1, 2},
                      CursorCase{"plane_no_roi", VEK_DATA_ORDER_PLANE, 3, false, 0, 0, 1},
                      CursorCase{"plane_roi", VEK_DATA_ORDER_PLANE, 3, true, 4, 3, 2},
                      CursorCase{"one_channel", VEK_DATA_ORDER_PLANE, 1, true, 1, 2, 1}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Premultiplication ----------------------------------------------------------

struct PremulCase {
    const char* name;
    int depth;
    int withAlpha;  // four channels, alpha channel 4; else one channel
    // `ownAlpha` is what channel 4 holds before the call. `alpha` is the constant passed in, and
    // -1 there means that the image's own alpha is to be used.
    int colour, ownAlpha, alpha;
    // `expectAlpha` is looked at just for images with an alpha channel.
    int expectColour, expectAlpha;
};

void PrintTo(const PremulCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " withAlpha " << k.withAlpha << " colour "
        << k.colour << " ownAlpha " << k.ownAlpha << " alpha " << k.alpha
        << " expectColour " << k.expectColour << " expectAlpha " << k.expectAlpha;
}

class Premul : public RefTest, public ::testing::WithParamInterface<PremulCase> {};

TEST_P(Premul, ScalesTheColoursBy_AlphaOverMax)
{
    const PremulCase& c = GetParam();
    VekImage* img = c.withAlpha
                        ? image(c.depth, 3, 2, {c.colour, c.colour, c.colour, c.ownAlpha}, 4)
                        : image(c.depth, 3, 2, {c.colour});
    refPreMultiplyAlpha(img, c.alpha);
    int colours = c.withAlpha ? 3 : 1;
    for (int ch = 1; ch <= colours; ch++) expectChannel(img, ch, c.expectColour);
    if (c.withAlpha) expectChannel(img, 4, c.expectAlpha);
}

// The product is cut, not rounded: 200 * 128 / 255 = 100.39 gives 100, and 1000 * 32768 / 65535
// gives 500. A constant above the maximum acts as the maximum, so 300 leaves 255 as it is. A
// constant replaces the stored alpha instead of multiplying it, as 7 becomes 128, while with -1
// the stored 128 scales the colours and stays.
INSTANTIATE_TEST_SUITE_P(
    Cases, Premul,
    ::testing::Values(
        PremulCase{"u8_full", VEK_DEPTH_8U, 0, 255, 0, 255, 255, 0},
        PremulCase{"u8_127", VEK_DEPTH_8U, 0, 255, 0, 127, 127, 0},
        PremulCase{"u8_above_max", VEK_DEPTH_8U, 0, 255, 0, 300, 255, 0},
        PremulCase{"u8_half", VEK_DEPTH_8U, 0, 200, 0, 128, 100, 0},
        PremulCase{"u8_zero_sets_alpha", VEK_DEPTH_8U, 1, 200, 90, 0, 0, 0},
        PremulCase{"u8_constant_sets_alpha", VEK_DEPTH_8U, 1, 200, 7, 128, 100, 128},
        PremulCase{"u8_own_alpha", VEK_DEPTH_8U, 1, 200, 128, -1, 100, 128},
        PremulCase{"u16_half", VEK_DEPTH_16U, 0, 1000, 0, 32768, 500, 0},
        PremulCase{"u16_full", VEK_DEPTH_16U, 0, 65535, 0, 65535, 65535, 0},
        PremulCase{"u16_own_alpha", VEK_DEPTH_16U, 1, 1000, 32768, -1, 500, 32768}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefTest, PremultiplyHonoursTheMask)
{
    VekImage* img = image(VEK_DEPTH_8U, 3, 2, {200, 200, 200, 9}, 4);
    // Larger than the image on both sides, so the mask has to be read by position with its own row
    // length.
    VekImage* m = mask(4, 3, 0);
    pxSetValue(m, 1, 1, 1, 1);
    img->maskROI = m;
    refPreMultiplyAlpha(img, 128);
    for (int y = 0; y < 2; y++)
        for (int x = 0; x < 3; x++) {
            bool on = x == 1 && y == 1;
            EXPECT_EQ(pxGetValue(img, x, y, 2), on ? 100 : 200) << x << "," << y;
            // The alpha channel obeys the mask too: where the bit is 0 it keeps its 9, although a
            // constant alpha would otherwise overwrite it.
            EXPECT_EQ(pxGetValue(img, x, y, 4), on ? 128 : 9) << x << "," << y;
        }
}

TEST_F(RefTest, PremultiplyUnderAChannelOfInterestScalesThatChannelAndSetsTheAlpha)
{
    VekImage* img = image(VEK_DEPTH_8U, 3, 2, {200, 200, 200, 9}, 4, VEK_DATA_ORDER_PLANE);
    VekROI roi = {2, 0, 0, 3, 2};
    img->roi = &roi;
    // The channel of interest limits which colour is scaled, but not the storing of the constant:
    // channel 4 goes from 9 to 128 although channel 2 is selected.
    refPreMultiplyAlpha(img, 128);
    expectChannel(img, 1, 200);
    expectChannel(img, 2, 100);
    expectChannel(img, 3, 200);
    expectChannel(img, 4, 128);

    // A channel of interest on the alpha channel scales nothing.
    roi.coi = 4;
    // The image still points at `roi`, so the changed channel takes effect. Channel 2 keeps the
    // 100 of the first call, which an alpha of 0 would have wiped out, and the alpha channel alone
    // becomes 0.
    refPreMultiplyAlpha(img, 0);
    expectChannel(img, 2, 100);
    expectChannel(img, 4, 0);
}

// ---- Compositing with constant alphas ------------------------------------------------

struct CompositeCase {
    const char* name;
    int depth, order;
    // `A` and `B` are the colours of the two sources, `aA` and `aB` their constant alphas.
    // `premul` says that the colours already contain their alpha, and `divide` asks for the result
    // colour to be divided by the result alpha.
    int A, B, type, aA, aB, premul, divide;
    int expected;
};

void PrintTo(const CompositeCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " order " << k.order << " A " << k.A << " B "
        << k.B << " type " << k.type << " aA " << k.aA << " aB " << k.aB << " premul "
        << k.premul << " divide " << k.divide << " expected " << k.expected;
}

class CompositeC : public RefTest, public ::testing::WithParamInterface<CompositeCase> {};

TEST_P(CompositeC, GivesTheHandComputedColour)
{
    const CompositeCase& c = GetParam();
    // No alpha channel is declared, so both channels count as colours and must give the same
    // result.
    VekImage* a = image(c.depth, 3, 2, {c.A, c.A}, 0, c.order);
    VekImage* b = image(c.depth, 3, 2, {c.B, c.B}, 0, c.order);
    VekImage* d = image(c.depth, 3, 2, {0, 0}, 0, c.order);
    refAlphaCompositeC(a, b, d, c.type, c.aA, c.aB, c.premul, c.divide);
    expectChannel(d, 1, c.expected);
    expectChannel(d, 2, c.expected);
}

const int P = VEK_DATA_ORDER_PIXEL, L = VEK_DATA_ORDER_PLANE;

// For u8_over, A counts 200 * 128 / 255 = 100.39 and B 100 * 64 / 255 = 25.10, of which 127/255
// shows through: 112.89, cut to 112. The result alpha is 0.627, and dividing by it before the cut
// gives 180; dividing 112 would give 178. With `premul` set, in skips A's own factor: 200 * 64 /
// 255 = 50 instead of 25. Alphas above the maximum act as the maximum, so 999 and 300 make both
// sources opaque.
INSTANTIATE_TEST_SUITE_P(
    Cases, CompositeC,
    ::testing::Values(
        // 8u, A 200, B 100, fa 128/255, fb 64/255.
        CompositeCase{"u8_over", VEK_DEPTH_8U, P, 200, 100, VEK_COMPOSITE_OVER, 128, 64, 0, 0, 112},
        CompositeCase{"u8_in", VEK_DEPTH_8U, L, 200, 100, VEK_COMPOSITE_IN, 128, 64, 0, 0, 25},
        CompositeCase{"u8_out", VEK_DEPTH_8U, P, 200, 100, VEK_COMPOSITE_OUT, 128, 64, 0, 0, 75},
        CompositeCase{"u8_atop", VEK_DEPTH_8U, L, 200, 100, VEK_COMPOSITE_ATOP, 128, 64, 0, 0, 37},
        CompositeCase{"u8_xor", VEK_DEPTH_8U, P, 200, 100, VEK_COMPOSITE_XOR, 128, 64, 0, 0, 87},
        CompositeCase{"u8_plus", VEK_DEPTH_8U, L, 200, 100, VEK_COMPOSITE_PLUS, 128, 64, 0, 0, 125},
        CompositeCase{"u8_over_divided", VEK_DEPTH_8U, P, 200, 100, VEK_COMPOSITE_OVER, 128, 64, 0, 1, 180},
        CompositeCase{"u8_opaque_over_is_A", VEK_DEPTH_8U, P, 200, 100, VEK_COMPOSITE_OVER, 255, 255, 0, 0, 200},
        CompositeCase{"u8_alphas_above_max", VEK_DEPTH_8U, P, 200, 100, VEK_COMPOSITE_OVER, 999, 300, 0, 0, 200},
        CompositeCase{"u8_plus_saturates", VEK_DEPTH_8U, P, 200, 100, VEK_COMPOSITE_PLUS, 255, 255, 0, 0, 255},
        // alpha 0 is not above the threshold: the colour stays undivided.
        CompositeCase{"u8_divide_by_zero_alpha", VEK_DEPTH_8U, P, 10, 20, VEK_COMPOSITE_OVER, 0, 0, 1, 1, 30},
        CompositeCase{"u8_premultiplied_in", VEK_DEPTH_8U, P, 200, 100, VEK_COMPOSITE_IN, 128, 64, 1, 0, 50},
        CompositeCase{"u8_unknown_type", VEK_DEPTH_8U, P, 200, 100, 6, 128, 64, 0, 0, 0},
        // 16u, A 50000, B 30000, fa 40000/65535, fb 20000/65535.
        CompositeCase{"u16_over", VEK_DEPTH_16U, L, 50000, 30000, VEK_COMPOSITE_OVER, 40000, 20000, 0, 0, 34085},
        CompositeCase{"u16_in", VEK_DEPTH_16U, P, 50000, 30000, VEK_COMPOSITE_IN, 40000, 20000, 0, 0, 9313},
        CompositeCase{"u16_out", VEK_DEPTH_16U, L, 50000, 30000, VEK_COMPOSITE_OUT, 40000, 20000, 0, 0, 21204},
        CompositeCase{"u16_atop", VEK_DEPTH_16U, P, 50000, 30000, VEK_COMPOSITE_ATOP, 40000, 20000, 0, 0, 12880},
        CompositeCase{"u16_xor", VEK_DEPTH_16U, L, 50000, 30000, VEK_COMPOSITE_XOR, 40000, 20000, 0, 0, 24771},
        CompositeCase{"u16_plus", VEK_DEPTH_16U, P, 50000, 30000, VEK_COMPOSITE_PLUS, 40000, 20000, 0, 0, 39673}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefTest, CompositeCTakesNegativeAlphasFromTheSourcesAndLeavesTheAlphaChannel)
{
    VekImage* a = image(VEK_DEPTH_8U, 3, 2, {200, 200, 200, 128}, 4);
    VekImage* b = image(VEK_DEPTH_8U, 3, 2, {100, 100, 100, 64}, 4);
    VekImage* d = image(VEK_DEPTH_8U, 3, 2, {0, 0, 0, 77}, 4);
    // Each -1 makes the routine read channel 4 of that source, 128 and 64, hence the same 112 as
    // u8_over. The constant-alpha form does not store a result alpha, so the destination keeps its
    // 77.
    refAlphaCompositeC(a, b, d, VEK_COMPOSITE_OVER, -1, -1, 0, 0);
    for (int c = 1; c <= 3; c++) expectChannel(d, c, 112);
    expectChannel(d, 4, 77);
}

TEST_F(RefTest, CompositeOfATwoChannelImageTakesItsOtherChannel)
{
    // The alpha channel is the first: the second is the colour.
    VekImage* a = image(VEK_DEPTH_8U, 2, 2, {128, 200}, 1);
    VekImage* b = image(VEK_DEPTH_8U, 2, 2, {64, 100}, 1);
    VekImage* d = image(VEK_DEPTH_8U, 2, 2, {5, 0}, 1);
    // The colour is found from the declared alpha channel, not from its position. Channel 1 of the
    // destination keeps its 5, as this form leaves alpha alone.
    refAlphaCompositeC(a, b, d, VEK_COMPOSITE_OVER, 128, 64, 0, 0);
    expectChannel(d, 1, 5);
    expectChannel(d, 2, 112);
}

TEST_F(RefTest, CompositeWorksOverTheCommonRegionOfTheRois)
{
    VekImage* a = image(VEK_DEPTH_8U, 4, 2, {200});
    VekImage* b = image(VEK_DEPTH_8U, 4, 2, {100});
    VekImage* d = image(VEK_DEPTH_8U, 4, 2, {1});
    // One different pixel in A shows how the regions are lined up: it must turn up at the
    // destination's ROI origin, column 1 of row 0.
    pxSetValue(a, 0, 0, 1, 0);
    VekROI roiB = {0, 2, 0, 4, 2};  // two columns past the right edge
    VekROI roiD = {0, 1, 0, 4, 2};
    b->roi = &roiB;
    d->roi = &roiD;
    // A offers 4 columns, B's ROI 2 after clipping and D's ROI 3, so 2 are processed.
    refAlphaCompositeC(a, b, d, VEK_COMPOSITE_PLUS, 255, 255, 0, 0);
    d->roi = nullptr;
    // Columns 1 and 2 of d, from columns 0 and 1 of A and 2 and 3 of B.
    for (int y = 0; y < 2; y++) {
        EXPECT_EQ(pxGetValue(d, 0, y, 1), 1);
        // 0 + 100 = 100 where A was zeroed; elsewhere 200 + 100 saturates to 255.
        EXPECT_EQ(pxGetValue(d, 1, y, 1), y == 0 ? 100 : 255);
        EXPECT_EQ(pxGetValue(d, 2, y, 1), 255);
        EXPECT_EQ(pxGetValue(d, 3, y, 1), 1);
    }
}

// ---- Compositing with alpha images ---------------------------------------------------

struct AlphaImageCase {
    const char* name;
    int type;
    int alphaB;  // -1: no alpha image for B
    // Zero passes no alpha destination, and `expectedAlpha` is then not checked.
    int useAlphaDst;
    int expected, expectedAlpha;
};

void PrintTo(const AlphaImageCase& k, std::ostream* os)
{
    *os << k.name << " type " << k.type << " alphaB " << k.alphaB << " useAlphaDst "
        << k.useAlphaDst << " expected " << k.expected << " expectedAlpha "
        << k.expectedAlpha;
}

class AlphaImages : public RefTest, public ::testing::WithParamInterface<AlphaImageCase> {};

TEST_P(AlphaImages, TakeTheAlphasFromTheImagesAndWriteTheResultAlpha)
{
    const AlphaImageCase& c = GetParam();
    VekImage* a = image(VEK_DEPTH_8U, 3, 2, {200, 200});
    VekImage* b = image(VEK_DEPTH_8U, 3, 2, {100, 100});
    VekImage* d = image(VEK_DEPTH_8U, 3, 2, {0, 0});
    // The alpha images are larger than the 3 by 2 colour images and differ from each other, so
    // each has to be walked with its own row length and the region must come from the colour
    // images.
    VekImage* alphaA = image(VEK_DEPTH_8U, 4, 3, {128});
    VekImage* alphaB = c.alphaB >= 0 ? image(VEK_DEPTH_8U, 3, 3, {c.alphaB}) : nullptr;
    VekImage* alphaD = c.useAlphaDst ? image(VEK_DEPTH_8U, 4, 2, {3}) : nullptr;
    refAlphaComposite(a, b, d, c.type, alphaA, alphaB, alphaD, 0, 0);
    expectChannel(d, 1, c.expected);
    expectChannel(d, 2, c.expected);
    if (alphaD) {
        for (int y = 0; y < 2; y++) {
            for (int x = 0; x < 3; x++) EXPECT_EQ(pxGetValue(alphaD, x, y, 1), c.expectedAlpha);
            EXPECT_EQ(pxGetValue(alphaD, 3, y, 1), 3);  // outside the region
        }
    }
}

// over_complement has fa 128/255 and fb 127/255: the colour is 100.39 + 24.80 = 125, and the alpha
// 128 + 127 * 127 / 255 = 191. With 64 for B the alpha is 128 + 64 * 127 / 255 = 159, and for in
// it is 128 * 64 / 255 = 32.
INSTANTIATE_TEST_SUITE_P(
    Cases, AlphaImages,
    ::testing::Values(
        // Without an alpha for B, B's alpha is 1 - fa: 127/255.
        AlphaImageCase{"over_complement", VEK_COMPOSITE_OVER, -1, 1, 125, 191},
        AlphaImageCase{"over", VEK_COMPOSITE_OVER, 64, 1, 112, 159},
        AlphaImageCase{"in", VEK_COMPOSITE_IN, 64, 1, 25, 32},
        AlphaImageCase{"plus_no_alpha_destination", VEK_COMPOSITE_PLUS, 64, 0, 125, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefTest, CompositeTakesTheSourcesOwnAlphasAndWritesTheDestinationsAlphaChannel)
{
    VekImage* a = image(VEK_DEPTH_8U, 3, 2, {200, 200, 200, 128}, 4);
    VekImage* b = image(VEK_DEPTH_8U, 3, 2, {100, 100, 100, 64}, 4);
    VekImage* d = image(VEK_DEPTH_8U, 3, 2, {0, 0, 0, 0}, 4, VEK_DATA_ORDER_PLANE);
    // With all three alpha images null, the alphas come from channel 4 of each source and the
    // result alpha goes to channel 4 of the destination, unlike in the constant-alpha form. The
    // destination is planar while the sources are interleaved, so the layouts may differ.
    refAlphaComposite(a, b, d, VEK_COMPOSITE_OVER, nullptr, nullptr, nullptr, 0, 0);
    for (int c = 1; c <= 3; c++) expectChannel(d, c, 112);
    expectChannel(d, 4, 159);
}

TEST_F(RefTest, MaskOfZerosLeavesDestinationAndAlphaDestination)
{
    VekImage* a = image(VEK_DEPTH_16U, 3, 2, {50000});
    VekImage* b = image(VEK_DEPTH_16U, 3, 2, {30000});
    VekImage* d = image(VEK_DEPTH_16U, 3, 2, {7});
    VekImage* alphaA = image(VEK_DEPTH_16U, 3, 2, {40000});
    VekImage* alphaD = image(VEK_DEPTH_16U, 3, 2, {9});
    d->maskROI = mask(3, 2, 0);
    // The mask hangs on the destination image but has to protect the separate alpha image as well.
    refAlphaComposite(a, b, d, VEK_COMPOSITE_OVER, alphaA, nullptr, alphaD, 0, 1);
    expectChannel(d, 1, 7);
    expectChannel(alphaD, 1, 9);
    // The mask is still attached, and the constant-alpha form must obey it too. Unmasked, this
    // call would store 50000 * 100 / 65535 + 30000 * 100 / 65535 = 122.
    refAlphaCompositeC(a, b, d, VEK_COMPOSITE_PLUS, 100, 100, 0, 0);
    expectChannel(d, 1, 7);
}

// ---- Scaled products ---------------------------------------------------------------

struct ScaleCase {
    const char* name;
    // `b` is used twice: as the colour of the second image and as the constant of the one-source
    // form.
    int depth, a, b;
    int expected;
};

void PrintTo(const ScaleCase& k, std::ostream* os)
{
    *os << k.name << " depth " << k.depth << " a " << k.a << " b " << k.b << " expected "
        << k.expected;
}

class Scale : public RefTest, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(Scale, MultipliesAndDividesByTheMaximumInIntegers)
{
    const ScaleCase& c = GetParam();
    VekImage* a = image(c.depth, 3, 2, {c.a, c.a, c.a});
    VekImage* b = image(c.depth, 3, 2, {c.b, c.b, c.b});
    VekImage* d = image(c.depth, 3, 2, {1, 1, 1});
    refMultiplyScale(a, b, d);
    for (int ch = 1; ch <= 3; ch++) expectChannel(d, ch, c.expected);

    VekImage* s = image(c.depth, 3, 2, {c.a, c.a, c.a});
    VekImage* sd = image(c.depth, 3, 2, {1, 1, 1}, 0, VEK_DATA_ORDER_PLANE);
    // Both forms must agree on the same numbers. Here the destination is planar while the source
    // is interleaved.
    refMultiplySScale(s, sd, (unsigned)c.b);
    for (int ch = 1; ch <= 3; ch++) expectChannel(sd, ch, c.expected);
}

// Products are cut: 128 * 128 / 255 = 64.25 gives 64. u16_max is the edge case for the arithmetic:
// 65535 * 65535 = 4294836225 exceeds a signed 32-bit integer but still fits an unsigned one.
INSTANTIATE_TEST_SUITE_P(
    Cases, Scale,
    ::testing::Values(ScaleCase{"u8_half", VEK_DEPTH_8U, 128, 128, 64},
                      ScaleCase{"u8_by_max", VEK_DEPTH_8U, 200, 255, 200},
                      ScaleCase{"u8_zero", VEK_DEPTH_8U, 200, 0, 0},
                      ScaleCase{"u16_max", VEK_DEPTH_16U, 65535, 65535, 65535},
                      ScaleCase{"u16_half", VEK_DEPTH_16U, 1000, 32768, 500}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RefTest, ScaledConstantAboveTheMaximumActsAsTheMaximum)
{
    VekImage* s = image(VEK_DEPTH_8U, 3, 2, {200});
    VekImage* d = image(VEK_DEPTH_8U, 3, 2, {0});
    // Converts to the largest unsigned value. It has to be limited to 255 before the
    // multiplication, since 200 times it would wrap around.
    refMultiplySScale(s, d, (unsigned)-1);
    expectChannel(d, 1, 200);
    refMultiplySScale(s, d, 300);
    expectChannel(d, 1, 200);
}

TEST_F(RefTest, ScaledProductsSkipTheAlphaChannelOnlyWithoutAChannelOfInterest)
{
    VekImage* a = image(VEK_DEPTH_8U, 3, 2, {200, 200, 200, 200}, 4);
    VekImage* b = image(VEK_DEPTH_8U, 3, 2, {255, 255, 255, 255}, 4);
    VekImage* d = image(VEK_DEPTH_8U, 3, 2, {1, 1, 1, 1}, 4);
    refMultiplyScale(a, b, d);
    expectChannel(d, 3, 200);
    // The alpha channel keeps its initial 1, while a product would have given 200 * 255 / 255 =
    // 200.
    expectChannel(d, 4, 1);

    VekROI roi = {4, 0, 0, 3, 2};
    d->roi = &roi;
    // The destination now selects its alpha channel explicitly, which overrides the skipping, so
    // channel 4 gets the product.
    refMultiplyScale(a, b, d);
    expectChannel(d, 4, 200);
}

TEST_F(RefTest, ScaledProductTakesEachSourcesOwnChannelOfInterest)
{
    VekImage* a = image(VEK_DEPTH_16U, 3, 2, {10, 20, 30});
    VekImage* b = image(VEK_DEPTH_16U, 3, 2, {65535, 65535, 65535});
    VekImage* d = image(VEK_DEPTH_16U, 3, 2, {0, 0, 0});
    VekROI roiA = {3, 0, 0, 3, 2};
    VekROI roiD = {1, 0, 0, 3, 2};
    a->roi = &roiA;
    d->roi = &roiD;
    // A selects channel 3 and the destination channel 1, so 30 must arrive in channel 1; 10 would
    // mean that the destination's choice was applied to A. B has no ROI and holds the maximum in
    // each channel, so it multiplies by 1 whichever is read.
    refMultiplyScale(a, b, d);
    expectChannel(d, 1, 30);
    expectChannel(d, 2, 0);
    expectChannel(d, 3, 0);
}

}  // namespace

}  // namespace alpha_ref_test
