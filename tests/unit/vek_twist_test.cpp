// The integer colour twist: the arithmetic of one pixel (64-bit sums, the
// offset after the shift, saturation), the three colour channels between
// three- and four-channel images, plain and tiled, each ROI from its own
// origin, the destination's mask alone, the record read at every call, and
// the refused calls.
#include "vek_testimg.h"

#include <cstring>
#include <ostream>

namespace vek_twist_test {

namespace {

using namespace testimg;

// ---- One pixel ---------------------------------------------------------------

struct ValueCase {
    const char* what;
    int depth;
    // Three rows of four, one row for a destination channel: the factors of the three source
    // channels, then a constant that joins the sum before the shift. With 1 to 12 and the source
    // 1, 2, 3, the first row gives 1 + 4 + 9 + 4 = 18.
    int data[12];
    int scalingValue;
    // Added after the sum has been shifted right by scalingValue and before saturation, so it
    // counts in units of the destination's depth.
    int offset;
    int src[3];
    int expected[3];
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ValueCase; without it a failing row would be shown as raw bytes.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.what; }

// kC is kQ / 3 rounded down, so three such factors add up to 2147483646, just below 2^31. With kQ
// as the constant, a grey pixel of 65533 still shifts down to 65533, and the offset 1 makes it
// 65534.
const int kQ = 2147483647, kC = 715827882;   // the unit-gain twist of scaling 31

// Expected values are worked out by hand from sum, shift, offset and saturation in that order. In
// the last row 65535 - 70000 = -4465 has to become 0, so neither the offset nor the result may be
// cut to 16 bits before the clamp.
const ValueCase kValues[] = {
    {"identity 8u", U8, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0, 0, {10, 20, 30}, {10, 20, 30}},
    {"rows and constants", U8, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 0, 0, {1, 2, 3},
     {18, 46, 74}},
    // (43 >> 2) + 3 = 13, where (43 + 3) >> 2 would give 11.
    {"offset after the shift", U8, {4, 0, 0, 3, 0, 4, 0, 3, 0, 0, 4, 3}, 2, 3, {10, 20, 30},
     {13, 23, 33}},
    {"saturates high", U8, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0, 254, {2, 1, 0},
     {255, 255, 254}},
    {"saturates low", U8, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0, -254, {253, 254, 255},
     {0, 0, 1}},
    // -3 >> 1 is -2: the shift rounds toward minus infinity.
    {"negative sums", U8, {-1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 0, -7}, 1, 5, {3, 4, 0}, {3, 3, 1}},
    // 3 x 715827882 x 65533 + 2147483647 needs 47 bits.
    {"unit gain of scaling 31", U16, {kC, kC, kC, kQ, kC, kC, kC, kQ, kC, kC, kC, kQ}, 31, 1,
     {65533, 65533, 65533}, {65534, 65534, 65534}},
    {"16u saturates", U16, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0, 65534, {2, 1, 0},
     {65535, 65535, 65534}},
    {"large offsets", U16, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0, -70000, {65535, 9, 0},
     {0, 0, 0}},
};

class TwistValue : public VekTest, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(TwistValue, FollowsTheSumShiftOffsetRule)
{
    const ValueCase& k = GetParam();
    VekImage* src = image(3, k.depth, 2, 1);
    VekImage* dst = image(3, k.depth, 2, 1);
    // The values go into the second pixel of the row, so a wrong step from pixel to pixel shows up
    // as well as wrong arithmetic.
    for (int c = 0; c < 3; c++) put(src, 1, 0, c, k.src[c]);
    VekColorTwist twist = {};
    std::memcpy(twist.data, k.data, sizeof k.data);
    twist.scalingValue = k.scalingValue;
    vekApplyColorTwist(src, dst, &twist, k.offset);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int c = 0; c < 3; c++) EXPECT_EQ(get(dst, 1, 0, c), k.expected[c]) << "channel " << c;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Cases, TwistValue, ::testing::ValuesIn(kValues));

// ---- Layouts -----------------------------------------------------------------

struct LayoutCase {
    int depth, order, srcChannels, dstChannels;
    bool tiledSrc, tiledDst;
};

void PrintTo(const LayoutCase& l, std::ostream* os)
{
    *os << "depth " << l.depth << (l.order == P ? " pixel " : " plane ") << l.srcChannels
        << " to " << l.dstChannels << (l.tiledSrc ? " tiled source" : "")
        << (l.tiledDst ? " tiled destination" : "");
}

// Destination channel c takes source channel (c + 1) % 3. The matrix is not symmetric, so swapped
// rows and columns would turn the channels the other way and fail.
const VekColorTwist kRotation = {{0, 1, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0}, 0};
// Painted over the whole destination beforehand; it is then the expected value of the alpha
// channel and of the pixels outside the ROI.
const int kAlphaMark = 77;

VekImage* colourImage(int nChannels, int depth, int order, int w, int h)
{
    // Four channels are given alpha channel 4, since the twist refuses a four-channel image that
    // names none or names another one.
    return image(nChannels, nChannels == 4 ? 4 : 0, depth, order, TL, 4, w, h,
                 nChannels == 4 ? "BGRA" : "BGR");
}

class TwistLayout : public VekTest, public ::testing::WithParamInterface<LayoutCase> {};

// The common extent of the ROIs, each from its own origin; the channels of
// interest do not count; an alpha channel and everything outside the
// destination's ROI keep their values.
TEST_P(TwistLayout, RotatesTheColourChannelsOfTheCommonRegion)
{
    const LayoutCase& l = GetParam();
    const int w = 21, h = 19;
    VekImage* src = colourImage(l.srcChannels, l.depth, l.order, w, h);
    VekImage* dst = colourImage(l.dstChannels, l.depth, l.order, w, h);
    fill(src);
    for (int c = 0; c < l.dstChannels; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) put(dst, x, y, c, kAlphaMark);
    // The fields are channel of interest, x, y, width, height. The destination's ROI runs past the
    // right edge and is cut to 13 x 5; against the source's 12 x 9 that leaves 12 x 5. The
    // channels 2 and 3 are set to show that they have no effect.
    VekROI srcRoi = {2, 1, 2, 12, 9}, dstRoi = {3, 8, 0, 20, 5};   // 12 x 5 in common
    // A store copies the pixels when it is built, so both images must be filled by now. The tile
    // widths differ on purpose: source columns 1 to 12 cross a tile edge after 7 pixels,
    // destination columns 8 to 19 after 8, so a run is split at two different places.
    TileStore* ts = l.tiledSrc ? new TileStore(src, 8, 8) : nullptr;
    TileStore* td = l.tiledDst ? new TileStore(dst, 16, 8) : nullptr;
    VekImage* s = ts ? ts->tiled() : src;
    VekImage* d = td ? td->tiled() : dst;
    s->roi = &srcRoi;
    d->roi = &dstRoi;
    vekApplyColorTwist(s, d, &kRotation, 0);
    EXPECT_EQ(vekGetErrStatus(), 0);
    // The ROIs live on the stack, so the headers let go of them before anything is released.
    s->roi = nullptr;
    d->roi = nullptr;
    if (ts) {
        // The count goes up for a tile served and down for one released, so 0 means that the call
        // gave back what it took.
        EXPECT_EQ(ts->open(), 0);
    }
    if (td) {
        EXPECT_EQ(td->open(), 0);
        // The twist wrote into the store's buffers; the checks below read the plain image, which
        // changes only here.
        td->flush();
    }
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++) {
            bool inside = x >= 8 && x < 20 && y < 5;
            for (int c = 0; c < l.dstChannels; c++) {
                // Destination (8, 0) pairs with source (1, 2), hence x - 7 and y + 2; its channel
                // 2 expects source channel 0.
                double want = inside && c < 3 ? get(src, x - 7, y + 2, (c + 1) % 3) : kAlphaMark;
                ASSERT_EQ(get(dst, x, y, c), want) << x << ", " << y << ", channel " << c;
            }
        }
    delete ts;
    delete td;
    release({src, dst});
}

std::vector<LayoutCase> layoutCases()
{
    // For a depth and order, the four rows pair the four channel combinations with the four plain
    // and tiled ones, which gives 16 cases instead of 64.
    std::vector<LayoutCase> v;
    for (int depth : {U8, U16})
        for (int order : {P, L}) {
            v.push_back({depth, order, 3, 3, false, false});
            v.push_back({depth, order, 3, 4, false, true});
            v.push_back({depth, order, 4, 3, true, false});
            v.push_back({depth, order, 4, 4, true, true});
        }
    return v;
}

INSTANTIATE_TEST_SUITE_P(Layouts, TwistLayout, ::testing::ValuesIn(layoutCases()));

// Only the destination's mask selects; the source's is not looked at.
TEST_F(VekTest, TwistWritesWhereTheDestinationsMaskSelects)
{
    VekImage* src = image(3, U8, 6, 4);
    VekImage* dst = image(3, U8, 6, 4);
    fill(src);
    src->maskROI = image(1, U1, 6, 4);          // selects nothing
    dst->maskROI = image(1, U1, 8, 8);
    // The mask is larger than the image and has its own ROI at (1, 2), 4 x 3 in size. Mask pixel
    // (1, 2) therefore governs image pixel (0, 0), and the region in common shrinks to 4 x 3.
    dst->maskROI->roi = vekCreateROI(0, 1, 2, 4, 3);
    put(dst->maskROI, 1, 2, 0, 1);              // run position (0, 0)
    put(dst->maskROI, 4, 4, 0, 1);              // run position (3, 2)
    put(dst->maskROI, 6, 2, 0, 1);              // outside the mask's ROI
    const VekColorTwist identity = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, 0};
    vekApplyColorTwist(src, dst, &identity, 0);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int y = 0; y < 4; y++)
        for (int x = 0; x < 6; x++) {
            bool chosen = (x == 0 && y == 0) || (x == 3 && y == 2);
            for (int c = 0; c < 3; c++)
                ASSERT_EQ(get(dst, x, y, c), chosen ? get(src, x, y, c) : 0) << x << ", " << y;
        }
    vekDeallocate(dst->maskROI, VEK_IMAGE_ALL);
    dst->maskROI = nullptr;
    release({src->maskROI});
    src->maskROI = nullptr;
    release({src, dst});
}

// Callers rewrite their record in place between calls; a pixel is read
// whole before it is written, so a twist may work in place.
TEST_F(VekTest, TwistReadsTheRecordAtEveryCallAndWorksInPlace)
{
    VekImage* img = image(3, U16, 3, 2, L);
    for (int c = 0; c < 3; c++) put(img, 2, 1, c, 100 * (c + 1));
    VekColorTwist twist = kRotation;
    // The pixel 100, 200, 300 becomes 200, 300, 100. If channel 0 were stored before channel 2 was
    // computed, channel 2 would read 200 instead of 100.
    vekApplyColorTwist(img, img, &twist, 0);
    EXPECT_EQ(get(img, 2, 1, 0), 200);
    EXPECT_EQ(get(img, 2, 1, 1), 300);
    EXPECT_EQ(get(img, 2, 1, 2), 100);
    // The same record at the same address now holds the rows 2 0 0 0, 0 0 0 0 and 0 0 0 8 with a
    // shift of 1. A result remembered by address would rotate again; the new one gives (400 >> 1)
    // + 1 = 201, then 1, then (8 >> 1) + 1 = 5.
    twist.data[0] = 2;
    twist.data[1] = 0;
    twist.scalingValue = 1;
    twist.data[5] = 0;
    twist.data[6] = 0;
    twist.data[8] = 0;
    twist.data[11] = 8;
    vekApplyColorTwist(img, img, &twist, 1);
    EXPECT_EQ(get(img, 2, 1, 0), 201);
    EXPECT_EQ(get(img, 2, 1, 1), 1);
    EXPECT_EQ(get(img, 2, 1, 2), 5);
    EXPECT_EQ(vekGetErrStatus(), 0);
    release({img});
}

// ---- Refusals ----------------------------------------------------------------

struct Refusal {
    const char* what;
    int srcChannels, srcAlpha, dstChannels, dstAlpha;
    int srcDepth, dstDepth, srcOrder, dstOrder, dstOrigin;
    int scalingValue;
};

void PrintTo(const Refusal& r, std::ostream* os) { *os << r.what; }

// A row departs from an accepted call in one respect, so the refusal can be traced to the rule its
// name states. The source's origin is fixed to top left in the test.
const Refusal kRefusals[] = {
    {"one source channel", 1, 0, 3, 0, U8, U8, L, L, TL, 0},
    {"one destination channel", 4, 4, 1, 0, U8, U8, L, L, TL, 0},
    {"three channels with alpha 3", 3, 3, 4, 4, U8, U8, L, L, TL, 0},
    {"four channels with alpha 3", 4, 3, 4, 4, U16, U16, L, L, TL, 0},
    {"destination alpha 3", 4, 4, 4, 3, U16, U16, L, L, TL, 0},
    {"four channels without alpha", 4, 0, 3, 0, U8, U8, P, P, TL, 0},
    {"8s", 3, 0, 3, 0, S8, S8, L, L, TL, 0},
    {"32f", 3, 0, 3, 0, F32, F32, L, L, TL, 0},
    {"depths differ", 3, 0, 3, 0, U8, U16, L, L, TL, 0},
    {"orders differ", 3, 0, 3, 0, U8, U8, L, P, TL, 0},
    {"origins differ", 3, 0, 3, 0, U8, U8, L, L, BL, 0},
    {"scaling 32", 3, 0, 3, 0, U8, U8, L, L, TL, 32},
    {"scaling -1", 3, 0, 3, 0, U8, U8, L, L, TL, -1},
};

class TwistRefusal : public VekTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(TwistRefusal, RaisesABadArgumentAndWritesNothing)
{
    const Refusal& r = GetParam();
    VekImage* src = image(r.srcChannels, r.srcAlpha, r.srcDepth, r.srcOrder, TL, 4, 5, 5);
    VekImage* dst = image(r.dstChannels, r.dstAlpha, r.dstDepth, r.dstOrder, r.dstOrigin, 4, 5, 5);
    ASSERT_TRUE(src && dst);
    // With a non-zero source and an identity twist, a call that wrote before it checked would
    // leave marks in the zeroed destination.
    std::memset(src->imageData, 7, src->imageSize);
    VekColorTwist twist = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0}, r.scalingValue};
    vekApplyColorTwist(src, dst, &twist, 0);
    EXPECT_EQ(vekGetErrStatus(), -5);
    // Goes through the whole data block, row padding included.
    for (int i = 0; i < dst->imageSize; i++) ASSERT_EQ(dst->imageData[i], 0) << i;
    release({src, dst});
}

INSTANTIATE_TEST_SUITE_P(Cases, TwistRefusal, ::testing::ValuesIn(kRefusals));

TEST_F(VekTest, TwistRefusesMissingArguments)
{
    VekImage* img = image(3, U8, 4, 4);
    VekColorTwist twist = kRotation;
    struct {
        const char* what;
        const VekImage* src;
        VekImage* dst;
        const VekColorTwist* twist;
    } cases[] = {
        {"no source", nullptr, img, &twist},
        {"no destination", img, nullptr, &twist},
        {"no twist", img, img, nullptr},
    };
    for (const auto& c : cases) {
        // The status stays set after an error, so without this reset the -5 of one row would let
        // the next one pass.
        vekSetErrStatus(0);
        vekApplyColorTwist(c.src, c.dst, c.twist, 0);
        EXPECT_EQ(vekGetErrStatus(), -5) << c.what;
    }
    release({img});
}

} // namespace

}  // namespace vek_twist_test
