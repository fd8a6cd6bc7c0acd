// The masked-result check of the rank filter tests: which pixels it judges
// against the unmasked result and which against the untouched copy, for the
// element form, its form bounded by the source's ROI, the banded bit form
// and the plain comparison.
//
// Each case fills the unmasked result and the copy so that they differ in
// every element, builds the masked result that the case's rule asks for,
// and then, pixel by pixel, puts the other image's value there: the flag
// must stay 0 for the right result and rise for every single wrong element.
// So every element's governing image is pinned down, not only a sample.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "../../src/nlf/nlfkit.h"
#include "../../src/nlf/nlfmask.h"
#include "vek.h"

namespace nlf_mask_test {

namespace {

struct Rect {
    int x, y, w, h;
};

struct Images {
    VekImage* without;
    VekImage* with;
    VekImage* copy;
    VekImage* mask;
    VekImage* mask2;
    VekROI dstRoi;
    VekROI srcRoi;
    VekImage* src;
};

VekImage* makeImage(int nch, int depth, int order, int w, int h)
{
    VekImage* img = vekCreateImageHeader(nch, 0, depth, "RGB", "RGB", order, VEK_ORIGIN_TL, 4, w,
                                         h, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(img, 1, 0);
    return img;
}

// A mask wider and taller than the results, so that its own widthStep is
// the one that must be used.
VekImage* makeMask(int w, int h, unsigned seed)
{
    VekImage* m = makeImage(1, VEK_DEPTH_1U, VEK_DATA_ORDER_PLANE, w + 13, h + 3);
    srand(seed);
    for (int y = 0; y < m->height; y++)
        for (int x = 0; x < m->width; x++) nlfPutElem(m, VEK_DEPTH_1U, 0, 0, y, x, rand() & 1);
    return m;
}

int64_t valueAt(int depth, int c, int y, int x)
{
    switch (depth) {
    case VEK_DEPTH_1U: return (x + 2 * y + c) & 1;
    case VEK_DEPTH_8S: return (int8_t)(x * 17 - y * 5 + c);
    case VEK_DEPTH_16S: return (int16_t)(x * 1001 - y * 77 - c);
    case VEK_DEPTH_32S: return (int32_t)(x * 100003 + y * 3 - c * 7);
    }
    return (x * 13 + y * 7 + c) & 0xFF;
}

// The copy differs from the unmasked result in every element: the other
// bit, or another value of the depth.
int64_t otherValue(int depth, int64_t v)
{
    if (depth == VEK_DEPTH_1U) return v ^ 1;
    if (depth == VEK_DEPTH_8S) return (int8_t)(v + 1);
    if (depth == VEK_DEPTH_16S) return (int16_t)(v + 1);
    if (depth == VEK_DEPTH_8U) return (v + 1) & 0xFF;
    return v + 1;
}

Images makeSet(int nch, int depth, int order, int w, int h, bool twoMasks)
{
    Images s{};
    s.without = makeImage(nch, depth, order, w, h);
    s.with = makeImage(nch, depth, order, w, h);
    s.copy = makeImage(nch, depth, order, w, h);
    const int layout = order == VEK_DATA_ORDER_PLANE ? 0 : 1;
    for (int c = 0; c < nch; c++)
        for (int y = 0; y < h; y++)
            for (int x = 0; x < w; x++) {
                const int64_t v = valueAt(depth, c, y, x);
                nlfPutElem(s.without, depth, layout, c, y, x, v);
                nlfPutElem(s.copy, depth, layout, c, y, x, otherValue(depth, v));
            }
    s.mask = makeMask(w, h, 7);
    if (twoMasks) s.mask2 = makeMask(w, h, 11);
    return s;
}

void freeSet(Images& s)
{
    for (VekImage* img : {s.without, s.with, s.copy, s.mask, s.mask2, s.src})
        if (img) {
            img->roi = nullptr;
            vekDeallocate(img, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
        }
}

int bitAt(const VekImage* mask, int y, int x)
{
    return (int)nlfGetElem(mask, VEK_DEPTH_1U, 0, 0, y, x);
}

using Check = void (*)(Images& s, int depth, int layout, int* error);

// The masked result the rule asks for: inside band the mask bits, counted
// from the band's corner, choose between unmasked value and copy.
void buildExpected(Images& s, int depth, int layout, Rect band)
{
    for (int c = 0; c < s.without->nChannels; c++)
        for (int y = 0; y < s.without->height; y++)
            for (int x = 0; x < s.without->width; x++) {
                bool fromCopy = false;
                if (y >= band.y && y < band.y + band.h && x >= band.x && x < band.x + band.w) {
                    int set = bitAt(s.mask, y - band.y, x - band.x);
                    if (s.mask2) set = set && bitAt(s.mask2, y - band.y, x - band.x);
                    fromCopy = !set;
                }
                const VekImage* from = fromCopy ? s.copy : s.without;
                nlfPutElem(s.with, depth, layout, c, y, x,
                           nlfGetElem(from, depth, layout, c, y, x));
            }
}

// The right result passes; each single element changed to the other image's
// value fails.
void expectPinned(Images& s, int depth, int layout, Check check)
{
    int error = 0;
    check(s, depth, layout, &error);
    ASSERT_EQ(0, error) << "the masked result the rule asks for is refused";
    for (int c = 0; c < s.without->nChannels; c++)
        for (int y = 0; y < s.without->height; y++)
            for (int x = 0; x < s.without->width; x++) {
                const int64_t v = nlfGetElem(s.with, depth, layout, c, y, x);
                const int64_t w = nlfGetElem(s.without, depth, layout, c, y, x);
                const int64_t other = v == w ? nlfGetElem(s.copy, depth, layout, c, y, x) : w;
                nlfPutElem(s.with, depth, layout, c, y, x, other);
                error = 0;
                check(s, depth, layout, &error);
                EXPECT_EQ(1, error) << "channel " << c << ", row " << y << ", column " << x
                                    << " holds the wrong image's value unnoticed";
                nlfPutElem(s.with, depth, layout, c, y, x, v);
            }
}

// ---- Banded bit form ------------------------------------------------------

struct BandCase {
    const char* name;
    VekROI dst;
    bool withSrc;
    VekROI src;
    bool twoMasks;
    Rect band;   // the band the rule names, written out by hand
};

void PrintTo(const BandCase& c, std::ostream* os) { *os << c.name; }

class NlfMaskBand : public ::testing::TestWithParam<BandCase> {};

TEST_P(NlfMaskBand, JudgesEachBitAgainstItsImage)
{
    const BandCase& k = GetParam();
    Images s = makeSet(1, VEK_DEPTH_1U, VEK_DATA_ORDER_PIXEL, 10, 6, k.twoMasks);
    s.dstRoi = k.dst;
    s.srcRoi = k.src;
    buildExpected(s, VEK_DEPTH_1U, 0, k.band);
    Check check = k.withSrc ? (Check)[](Images& s, int, int, int* error) {
        nlfCompareMaskedBand(s.without, s.with, s.copy, s.mask, s.mask2, &s.dstRoi, &s.srcRoi,
                             error);
    } : (Check)[](Images& s, int, int, int* error) {
        nlfCompareMaskedBand(s.without, s.with, s.copy, s.mask, s.mask2, &s.dstRoi, nullptr,
                             error);
    };
    expectPinned(s, VEK_DEPTH_1U, 0, check);
    freeSet(s);
}

INSTANTIATE_TEST_SUITE_P(
    Bands, NlfMaskBand,
    ::testing::Values(
        // Rows 0, 1 and 4 on and columns 0 to 2 and 7 on are the unmasked
        // result's; mask row 0, bit 0 governs column 3 of row 2.
        BandCase{"col3_row2_4x2", {0, 3, 2, 4, 2}, false, {}, false, {3, 2, 4, 2}},
        BandCase{"smaller_source_record", {0, 3, 2, 4, 2}, true, {0, 5, 0, 2, 7}, false,
                 {3, 2, 2, 2}},
        BandCase{"past_the_image", {0, 3, 2, 20, 9}, false, {}, false, {3, 2, 7, 4}},
        BandCase{"offset_outside", {0, 10, 2, 4, 2}, false, {}, false, {0, 0, 0, 0}},
        BandCase{"negative_height", {0, 3, 2, 4, -1}, false, {}, false, {0, 0, 0, 0}},
        // A bit set in the first mask and clear in the second keeps the
        // copy's bit.
        BandCase{"two_masks", {0, 3, 2, 4, 2}, false, {}, true, {3, 2, 4, 2}}),
    [](const ::testing::TestParamInfo<BandCase>& info) { return std::string(info.param.name); });

// The rule of two masks, on a pixel chosen for it: first bit set, second
// clear, so the masked result must hold the copy's bit there.
TEST(NlfMaskBandTwo, FirstSetSecondClearKeepsTheCopy)
{
    Images s = makeSet(1, VEK_DEPTH_1U, VEK_DATA_ORDER_PLANE, 10, 6, true);
    nlfPutElem(s.mask, VEK_DEPTH_1U, 0, 0, 0, 0, 1);
    nlfPutElem(s.mask2, VEK_DEPTH_1U, 0, 0, 0, 0, 0);
    s.dstRoi = VekROI{0, 3, 2, 4, 2};
    buildExpected(s, VEK_DEPTH_1U, 0, {3, 2, 4, 2});
    int error = 0;
    nlfCompareMaskedBand(s.without, s.with, s.copy, s.mask, s.mask2, &s.dstRoi, nullptr, &error);
    EXPECT_EQ(0, error);
    nlfPutElem(s.with, VEK_DEPTH_1U, 0, 0, 2, 3, nlfGetElem(s.without, VEK_DEPTH_1U, 0, 0, 2, 3));
    nlfCompareMaskedBand(s.without, s.with, s.copy, s.mask, s.mask2, &s.dstRoi, nullptr, &error);
    EXPECT_EQ(1, error) << "the unmasked bit was taken where the second mask is clear";
    freeSet(s);
}

// ---- Element form and bit form --------------------------------------------

struct FormCase {
    const char* name;
    int depth;
    int order;
    int nch;
    bool withRoi;
    VekROI roi;      // the unmasked result's ROI
    bool withSrc;
    VekROI srcRoi;   // the source's, for the bounded form
    Rect region;     // the region the rule names, written out by hand
};

void PrintTo(const FormCase& c, std::ostream* os) { *os << c.name; }

class NlfMaskForm : public ::testing::TestWithParam<FormCase> {};

TEST_P(NlfMaskForm, JudgesEachElementAgainstItsImage)
{
    const FormCase& k = GetParam();
    const int layout = k.order == VEK_DATA_ORDER_PLANE ? 0 : 1;
    Images s = makeSet(k.nch, k.depth, k.order, 9, 7, false);
    s.dstRoi = k.roi;
    s.srcRoi = k.srcRoi;
    if (k.withRoi) s.without->roi = &s.dstRoi;
    buildExpected(s, k.depth, layout, k.region);
    Check check;
    if (k.withSrc) {
        s.src = makeImage(k.nch, k.depth, k.order, 9, 7);
        s.src->roi = &s.srcRoi;
        check = [](Images& s, int depth, int layout, int* error) {
            nlfCompareMaskedSrcRoi(s.without, s.with, s.copy, s.mask, s.src, depth, layout,
                                   error);
        };
    } else {
        check = [](Images& s, int depth, int layout, int* error) {
            nlfCompareMasked(s.without, s.with, s.copy, s.mask, depth, layout, error);
        };
    }
    expectPinned(s, k.depth, layout, check);
    freeSet(s);
}

constexpr int kPlane = VEK_DATA_ORDER_PLANE;
constexpr int kPixel = VEK_DATA_ORDER_PIXEL;

INSTANTIATE_TEST_SUITE_P(
    Forms, NlfMaskForm,
    ::testing::Values(
        FormCase{"whole_8u_plane", VEK_DEPTH_8U, kPlane, 2, false, {}, false, {}, {0, 0, 9, 7}},
        // Mask row 0, bit 0 governs the ROI's corner at column 2, row 1.
        FormCase{"roi_corner_16s_plane", (int)VEK_DEPTH_16S, kPlane, 2, true, {0, 2, 1, 4, 3},
                 false, {}, {2, 1, 4, 3}},
        // One mask bit governs all three channels of its pixel.
        FormCase{"roi_corner_8s_pixel3", (int)VEK_DEPTH_8S, kPixel, 3, true, {0, 2, 1, 4, 3},
                 false, {}, {2, 1, 4, 3}},
        FormCase{"roi_past_image_32s", (int)VEK_DEPTH_32S, kPixel, 2, true, {0, 5, 4, 10, 10},
                 false, {}, {5, 4, 4, 3}},
        FormCase{"roi_offset_outside_16u", VEK_DEPTH_16U, kPlane, 1, true, {0, 9, 1, 2, 2},
                 false, {}, {0, 0, 9, 7}},
        // The bit form never consults the ROI.
        FormCase{"bits_ignore_roi", VEK_DEPTH_1U, kPlane, 1, true, {0, 2, 1, 4, 3}, false, {},
                 {0, 0, 9, 7}},
        // Bounded by the source's ROI: from the destination ROI's corner, the
        // smaller of the two sizes; the source's offsets do not move it.
        FormCase{"bounded_by_source_8u", VEK_DEPTH_8U, kPixel, 2, true, {0, 1, 2, 5, 4}, true,
                 {0, 3, 0, 3, 2}, {1, 2, 3, 2}}),
    [](const ::testing::TestParamInfo<FormCase>& info) { return std::string(info.param.name); });

// ---- Plain comparison -----------------------------------------------------

struct PlainCase {
    const char* name;
    int depth;
    int order;
    int nch;
    int c, y, x;   // the one element that differs
};

void PrintTo(const PlainCase& c, std::ostream* os) { *os << c.name; }

class NlfMaskPlain : public ::testing::TestWithParam<PlainCase> {};

// Two results equal everywhere pass; one element changed, inside or outside
// any ROI, fails (ROIs and masks are not read).
TEST_P(NlfMaskPlain, OneDifferentElementFails)
{
    const PlainCase& k = GetParam();
    const int layout = k.order == kPlane ? 0 : 1;
    Images s = makeSet(k.nch, k.depth, k.order, 9, 7, false);
    VekROI roi = {0, 1, 1, 2, 2};
    s.without->roi = &roi;
    s.with->maskROI = s.mask;
    for (int c = 0; c < k.nch; c++)
        for (int y = 0; y < 7; y++)
            for (int x = 0; x < 9; x++)
                nlfPutElem(s.with, k.depth, layout, c, y, x,
                           nlfGetElem(s.without, k.depth, layout, c, y, x));
    int error = 0;
    nlfCompareImages(s.without, s.with, k.depth, layout, &error);
    EXPECT_EQ(0, error);
    nlfPutElem(s.with, k.depth, layout, k.c, k.y, k.x,
               otherValue(k.depth, nlfGetElem(s.with, k.depth, layout, k.c, k.y, k.x)));
    nlfCompareImages(s.without, s.with, k.depth, layout, &error);
    EXPECT_EQ(1, error);
    s.with->maskROI = nullptr;
    freeSet(s);
}

INSTANTIATE_TEST_SUITE_P(
    Elements, NlfMaskPlain,
    ::testing::Values(PlainCase{"bit_last", VEK_DEPTH_1U, kPixel, 1, 0, 6, 8},
                      PlainCase{"8s_in_roi", (int)VEK_DEPTH_8S, kPlane, 3, 0, 1, 1},
                      PlainCase{"16u_corner", VEK_DEPTH_16U, kPixel, 3, 1, 0, 0},
                      PlainCase{"32s_outside_roi", (int)VEK_DEPTH_32S, kPlane, 3, 2, 3, 5}),
    [](const ::testing::TestParamInfo<PlainCase>& info) { return std::string(info.param.name); });

} // namespace

}  // namespace nlf_mask_test
