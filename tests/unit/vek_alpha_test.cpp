// Premultiplication, compositing and the alpha-scaled products: pixels worked
// out by hand, where the alphas come from, regions, masks, channels of
// interest, tiles, and the calls the library refuses.
//
// The expected values follow the library's arithmetic: fractions a / max as
// a * (1.0 / max) in double precision, results truncated toward zero.  With
// aA = 170 and aB = 85 on 8u, fa = 2/3 and fb = 1/3; A = 200 and B = 90 give
// the premultiplied A' = 133.33 and B' = 30.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "vek.h"
#include "vek_quiet.h"

namespace vek_alpha_test {

namespace {

class Alpha : public VekQuietTest {};

const int P = VEK_DATA_ORDER_PIXEL, L = VEK_DATA_ORDER_PLANE;
const int VEKALPHA_U8 = VEK_DEPTH_8U, VEKALPHA_U16 = VEK_DEPTH_16U;
const int OVER = VEK_COMPOSITE_OVER, IN = VEK_COMPOSITE_IN, OUT = VEK_COMPOSITE_OUT,
          ATOP = VEK_COMPOSITE_ATOP, XOR = VEK_COMPOSITE_XOR, PLUS = VEK_COMPOSITE_PLUS;

VekImage* image(int nChannels, int alpha, int depth, int order, int width, int height,
                int fill = 0)
{
    VekImage* img = vekCreateImageHeader(nChannels, alpha, depth, "TEST", "test", order,
                                         VEK_ORIGIN_TL, 8, width, height, nullptr, nullptr,
                                         nullptr, nullptr);
    if (img) vekAllocateImage(img, 1, fill);
    return img;
}

char* at(const VekImage* img, int x, int y, int c)
{
    int e = (img->depth & 0xFF) / 8;
    if (img->dataOrder == VEK_DATA_ORDER_PLANE)
        return img->imageData + ((int64_t)c * img->height + y) * img->widthStep + x * e;
    return img->imageData + (int64_t)y * img->widthStep + (x * img->nChannels + c) * e;
}

int get(const VekImage* img, int x, int y, int c)
{
    const char* p = at(img, x, y, c);
    if (img->depth == VEKALPHA_U8) return *(const uint8_t*)p;
    uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

void put(VekImage* img, int x, int y, int c, int value)
{
    char* p = at(img, x, y, c);
    if (img->depth == VEKALPHA_U8) {
        *(uint8_t*)p = (uint8_t)value;
        return;
    }
    uint16_t v = (uint16_t)value;
    std::memcpy(p, &v, 2);
}

// Every pixel of the image gets the same channel values.
void fill(VekImage* img, std::vector<int> pixel)
{
    for (int y = 0; y < img->height; y++)
        for (int x = 0; x < img->width; x++)
            for (int c = 0; c < img->nChannels; c++) put(img, x, y, c, pixel[c]);
}

std::vector<int> pixel(const VekImage* img, int x, int y)
{
    std::vector<int> v;
    for (int c = 0; c < img->nChannels; c++) v.push_back(get(img, x, y, c));
    return v;
}

// A 1u mask of one row whose bits select the columns marked '1'.
VekImage* mask(const char* bits, int height = 1)
{
    int width = (int)std::strlen(bits);
    VekImage* m = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", P, VEK_ORIGIN_TL,
                                       8, width, height, nullptr, nullptr, nullptr, nullptr);
    vekAllocateImage(m, 1, 0);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            if (bits[x] == '1') m->imageData[y * m->widthStep + x / 8] |= (char)(0x80 >> (x % 8));
    return m;
}

std::vector<char> bytes(const VekImage* img)
{
    return std::vector<char>(img->imageData, img->imageData + img->imageSize);
}

// ---- Scaled products ----------------------------------------------------------------

struct ProductCase {
    int depth, a, b, expected;
};

void PrintTo(const ProductCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " a " << k.a << " b " << k.b << " expected "
        << k.expected;
}

class MultiplyScale : public Alpha, public ::testing::WithParamInterface<ProductCase> {};

TEST_P(MultiplyScale, ProductDividedByMaxWithoutRemainder)
{
    const ProductCase& c = GetParam();
    for (int order : {P, L}) {
        VekImage* a = image(3, 0, c.depth, order, 2, 2);
        VekImage* b = image(3, 0, c.depth, order, 2, 2);
        VekImage* d = image(3, 0, c.depth, order, 2, 2);
        fill(a, {c.a, c.b, 0});
        fill(b, {c.b, c.a, 7});
        vekMultiplyScale(a, b, d);
        EXPECT_EQ(pixel(d, 1, 1), (std::vector<int>{c.expected, c.expected, 0}))
            << c.a << " * " << c.b << " order " << order;
        release({a, b, d});
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, MultiplyScale, ::testing::Values(
    ProductCase{VEKALPHA_U8, 128, 128, 64},          // 16384 / 255 = 64.25
    ProductCase{VEKALPHA_U8, 255, 255, 255},
    ProductCase{VEKALPHA_U8, 200, 100, 78},          // 20000 / 255 = 78.43
    ProductCase{VEKALPHA_U8, 10, 20, 0},
    ProductCase{VEKALPHA_U16, 65535, 65535, 65535},  // the product fills 32 bits unsigned
    ProductCase{VEKALPHA_U16, 60000, 60000, 54932},  // 3.6e9 / 65535 = 54932.48
    ProductCase{VEKALPHA_U16, 300, 65535, 300}));

struct ScaleCase {
    int depth, v, value, expected;
};

void PrintTo(const ScaleCase& k, std::ostream* os)
{
    *os << "depth " << k.depth << " v " << k.v << " value " << k.value << " expected "
        << k.expected;
}

class MultiplySScale : public Alpha, public ::testing::WithParamInterface<ScaleCase> {};

TEST_P(MultiplySScale, ValueLoweredToMaxAndProductDividedByMax)
{
    const ScaleCase& c = GetParam();
    VekImage* s = image(1, 0, c.depth, P, 3, 1, c.v);
    VekImage* d = image(1, 0, c.depth, P, 3, 1);
    vekMultiplySScale(s, d, c.value);
    EXPECT_EQ(get(d, 2, 0, 0), c.expected) << c.v << " * " << c.value;
    EXPECT_EQ(vekGetErrStatus(), 0);
    release({s, d});
}

INSTANTIATE_TEST_SUITE_P(Table, MultiplySScale, ::testing::Values(
    ScaleCase{VEKALPHA_U8, 200, 255, 200},
    ScaleCase{VEKALPHA_U8, 200, 300, 200},           // above max: max
    ScaleCase{VEKALPHA_U8, 200, -1, 200},            // unsigned, so above max
    ScaleCase{VEKALPHA_U8, 100, 128, 50},            // 12800 / 255 = 50.2
    ScaleCase{VEKALPHA_U8, 100, 0, 0},
    ScaleCase{VEKALPHA_U16, 65535, 65535, 65535},    // beyond the range of a signed product
    ScaleCase{VEKALPHA_U16, 60000, 60000, 54932},
    ScaleCase{VEKALPHA_U16, 40000, 50000, 30518}));  // 2e9 / 65535 = 30518.05

// ---- Premultiplication --------------------------------------------------------------

struct PremulCase {
    const char* what;
    int depth, nChannels, alpha;
    std::vector<int> in, out;
};

void PrintTo(const PremulCase& k, std::ostream* os)
{
    *os << k.what << " depth " << k.depth << " nChannels " << k.nChannels << " alpha "
        << k.alpha;
}

class PreMultiply : public Alpha, public ::testing::WithParamInterface<PremulCase> {};

TEST_P(PreMultiply, ColoursScaledAndAlphaSet)
{
    const PremulCase& c = GetParam();
    for (int order : {P, L}) {
        int ach = c.nChannels == 4 ? 4 : 0;
        VekImage* img = image(c.nChannels, ach, c.depth, order, 3, 2);
        fill(img, c.in);
        vekPreMultiplyAlpha(img, c.alpha);
        EXPECT_EQ(pixel(img, 2, 1), c.out) << c.what << ", order " << order;
        release({img});
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, PreMultiply, ::testing::Values(
    PremulCase{"255 by 255 stays", VEKALPHA_U8, 1, 255, {255}, {255}},
    PremulCase{"255 by 127", VEKALPHA_U8, 1, 127, {255}, {127}},
    PremulCase{"alpha above max acts as max", VEKALPHA_U8, 1, 300, {255}, {255}},
    PremulCase{"alpha 0 clears colour and alpha", VEKALPHA_U8, 4, 0, {10, 20, 30, 40}, {0, 0, 0, 0}},
    PremulCase{"own alpha 128 (0.502)", VEKALPHA_U8, 4, -1, {100, 200, 50, 128}, {50, 100, 25, 128}},
    PremulCase{"constant 127 (0.498) replaces alpha", VEKALPHA_U8, 4, 127, {100, 200, 50, 9},
               {49, 99, 24, 127}},
    PremulCase{"16u by 32768", VEKALPHA_U16, 1, 32768, {1000}, {500}},
    PremulCase{"16u 65535 by 65535 stays", VEKALPHA_U16, 4, -1, {65535, 0, 1, 65535},
               {65535, 0, 1, 65535}}));

// ---- Compositing with constant alphas -----------------------------------------------

struct ConstCase {
    const char* what;
    int depth, type, aA, aB, premul, divide, a, b, expected;
};

void PrintTo(const ConstCase& k, std::ostream* os)
{
    *os << k.what << " depth " << k.depth << " type " << k.type << " aA " << k.aA
        << " aB " << k.aB << " premul " << k.premul << " divide " << k.divide << " a "
        << k.a << " b " << k.b << " expected " << k.expected;
}

class CompositeC : public Alpha, public ::testing::WithParamInterface<ConstCase> {};

TEST_P(CompositeC, OneElementOfEachOperation)
{
    const ConstCase& c = GetParam();
    VekImage* a = image(1, 0, c.depth, P, 2, 2, c.a);
    VekImage* b = image(1, 0, c.depth, P, 2, 2, c.b);
    VekImage* d = image(1, 0, c.depth, P, 2, 2, 1);
    vekAlphaCompositeC(a, b, d, c.type, c.aA, c.aB, c.premul, c.divide);
    EXPECT_EQ(get(d, 1, 1, 0), c.expected) << c.what;
    EXPECT_EQ(vekGetErrStatus(), 0);
    release({a, b, d});
}

INSTANTIATE_TEST_SUITE_P(Table, CompositeC, ::testing::Values(
    ConstCase{"over: B'/3 + A'", VEKALPHA_U8, OVER, 170, 85, 0, 0, 200, 90, 143},
    ConstCase{"in: A'/3", VEKALPHA_U8, IN, 170, 85, 0, 0, 200, 90, 44},
    ConstCase{"out: 2A'/3", VEKALPHA_U8, OUT, 170, 85, 0, 0, 200, 90, 88},
    ConstCase{"atop: A'/3 + B'/3", VEKALPHA_U8, ATOP, 170, 85, 0, 0, 200, 90, 54},
    ConstCase{"xor: 2A'/3 + B'/3", VEKALPHA_U8, XOR, 170, 85, 0, 0, 200, 90, 98},
    ConstCase{"plus: A' + B'", VEKALPHA_U8, PLUS, 170, 85, 0, 0, 200, 90, 163},
    ConstCase{"over divided by 7/9", VEKALPHA_U8, OVER, 170, 85, 0, 1, 200, 90, 184},
    ConstCase{"plus divided by 1", VEKALPHA_U8, PLUS, 170, 85, 0, 1, 200, 90, 163},
    ConstCase{"premultiplied over: B/3 + A", VEKALPHA_U8, OVER, 170, 85, 1, 0, 200, 100, 233},
    ConstCase{"premultiplied, alpha 0 is not divided", VEKALPHA_U8, OVER, 0, 0, 1, 1, 20, 30, 50},
    ConstCase{"plus saturates", VEKALPHA_U8, PLUS, 255, 255, 0, 0, 250, 250, 255},
    ConstCase{"aA above max acts as max", VEKALPHA_U8, OVER, 300, 85, 0, 0, 200, 90, 200},
    ConstCase{"16u over", VEKALPHA_U16, OVER, 43690, 21845, 0, 0, 60000, 30000, 43333},
    ConstCase{"16u in", VEKALPHA_U16, IN, 43690, 21845, 0, 0, 60000, 30000, 13333}));

TEST_F(Alpha, NegativeConstantsTakeTheSourcesAlphaChannels)
{
    for (int order : {P, L}) {
        VekImage* a = image(4, 4, VEKALPHA_U8, order, 2, 1);
        VekImage* b = image(4, 4, VEKALPHA_U8, order, 2, 1);
        VekImage* d = image(4, 4, VEKALPHA_U8, order, 2, 1);
        fill(a, {200, 200, 200, 170});
        fill(b, {90, 90, 90, 85});
        fill(d, {1, 2, 3, 4});
        vekAlphaCompositeC(a, b, d, OVER, -1, -1, 0, 0);
        // The destination's alpha channel is never written.
        EXPECT_EQ(pixel(d, 1, 0), (std::vector<int>{143, 143, 143, 4})) << "order " << order;
        release({a, b, d});
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

// ---- Compositing with alpha images --------------------------------------------------

struct ImageCase {
    const char* what;
    int depth, type, divide;
    int a, b, alphaA, alphaB;   // alphaB < 0: no alpha image for B
    int expected, expectedAlpha;
};

void PrintTo(const ImageCase& k, std::ostream* os)
{
    *os << k.what << " depth " << k.depth << " type " << k.type << " divide " << k.divide
        << " a " << k.a << " b " << k.b << " alphaA " << k.alphaA << " alphaB "
        << k.alphaB << " expected " << k.expected << " expectedAlpha " << k.expectedAlpha;
}

class Composite : public Alpha, public ::testing::WithParamInterface<ImageCase> {};

TEST_P(Composite, ColourAndResultAlpha)
{
    const ImageCase& c = GetParam();
    VekImage* a = image(1, 0, c.depth, P, 2, 1, c.a);
    VekImage* b = image(1, 0, c.depth, P, 2, 1, c.b);
    VekImage* d = image(1, 0, c.depth, P, 2, 1, 1);
    VekImage* alphaA = image(1, 1, c.depth, P, 2, 1, c.alphaA);
    VekImage* alphaB = c.alphaB < 0 ? nullptr : image(1, 1, c.depth, P, 2, 1, c.alphaB);
    VekImage* alphaD = image(1, 1, c.depth, P, 2, 1, 1);
    vekAlphaComposite(a, b, d, c.type, alphaA, alphaB, alphaD, 0, c.divide);
    EXPECT_EQ(get(d, 1, 0, 0), c.expected) << c.what;
    EXPECT_EQ(get(alphaD, 1, 0, 0), c.expectedAlpha) << c.what;
    EXPECT_EQ(vekGetErrStatus(), 0);
    release({a, b, d, alphaA, alphaB, alphaD});
}

// Without an alpha image for B, fb is 1 - fa: 85 / 255 here, as in the
// constant table, so the colours agree with it.
INSTANTIATE_TEST_SUITE_P(Table, Composite, ::testing::Values(
    ImageCase{"over, alpha 7/9", VEKALPHA_U8, OVER, 0, 200, 90, 170, -1, 143, 198},
    ImageCase{"in, alpha 2/9", VEKALPHA_U8, IN, 0, 200, 90, 170, -1, 44, 56},
    ImageCase{"out, alpha 4/9", VEKALPHA_U8, OUT, 0, 200, 90, 170, -1, 88, 113},
    ImageCase{"atop", VEKALPHA_U8, ATOP, 0, 200, 90, 170, -1, 54, 85},
    ImageCase{"xor, alpha 5/9", VEKALPHA_U8, XOR, 0, 200, 90, 170, -1, 98, 141},
    ImageCase{"plus, alpha 1", VEKALPHA_U8, PLUS, 0, 200, 90, 170, -1, 163, 255},
    ImageCase{"over divided", VEKALPHA_U8, OVER, 1, 200, 90, 170, -1, 184, 198},
    ImageCase{"over with fb 0.2 from B's image", VEKALPHA_U8, OVER, 0, 200, 90, 170, 51, 139, 187},
    ImageCase{"16u over", VEKALPHA_U16, OVER, 0, 60000, 30000, 43690, -1, 43333, 50971}));

// Where each alpha comes from, with four-channel images whose fourth channel
// is the alpha: A's alpha 170, B's 85; every alpha image holds 255.  The
// operation is "in", C = A * fa * fb, with A = 200.
struct SourceCase {
    const char* what;
    bool imageA, imageB, imageDst;
    int expected, expectedAlpha;
};

void PrintTo(const SourceCase& k, std::ostream* os)
{
    *os << k.what << " imageA " << k.imageA << " imageB " << k.imageB << " imageDst "
        << k.imageDst << " expected " << k.expected << " expectedAlpha "
        << k.expectedAlpha;
}

class AlphaSources : public Alpha, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(AlphaSources, AlphaImagesBeforeAlphaChannels)
{
    const SourceCase& c = GetParam();
    for (int order : {P, L}) {
        VekImage* a = image(4, 4, VEKALPHA_U8, order, 2, 1);
        VekImage* b = image(4, 4, VEKALPHA_U8, order, 2, 1);
        VekImage* d = image(4, 4, VEKALPHA_U8, order, 2, 1);
        fill(a, {200, 200, 200, 170});
        fill(b, {77, 77, 77, 85});
        fill(d, {1, 2, 3, 4});
        VekImage* alphaA = c.imageA ? image(4, 4, VEKALPHA_U8, order, 2, 1, 255) : nullptr;
        VekImage* alphaB = c.imageB ? image(4, 4, VEKALPHA_U8, order, 2, 1, 255) : nullptr;
        VekImage* alphaD = c.imageDst ? image(1, 1, VEKALPHA_U8, order, 2, 1, 9) : nullptr;
        vekAlphaComposite(a, b, d, IN, alphaA, alphaB, alphaD, 0, 0);
        int e = c.expected;
        if (c.imageDst) {
            EXPECT_EQ(pixel(d, 1, 0), (std::vector<int>{e, e, e, 4})) << c.what;
            EXPECT_EQ(get(alphaD, 1, 0, 0), c.expectedAlpha) << c.what;
        } else {
            EXPECT_EQ(pixel(d, 1, 0), (std::vector<int>{e, e, e, c.expectedAlpha})) << c.what;
        }
        release({a, b, d, alphaA, alphaB, alphaD});
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
}

INSTANTIATE_TEST_SUITE_P(Table, AlphaSources, ::testing::Values(
    SourceCase{"both alpha channels: 2/3 * 1/3", false, false, false, 44, 56},
    SourceCase{"A's image without B's: B takes 1 - 1, not its channel", true, false, false, 0, 0},
    SourceCase{"B's image and A's channel", false, true, false, 133, 170},
    SourceCase{"both images", true, true, false, 200, 255},
    SourceCase{"an alpha destination image keeps the destination's alpha", false, false,
               true, 44, 56}));

// A one-channel alpha destination that names no alpha channel takes the
// result alpha in its channel 1 (one of several channels must name it: see
// the refused calls).
TEST_F(Alpha, AlphaDestinationWithoutAlphaChannelTakesItInChannelOne)
{
    for (int order : {P, L}) {
        VekImage* a = image(4, 4, VEKALPHA_U8, order, 2, 1);
        VekImage* b = image(4, 4, VEKALPHA_U8, order, 2, 1);
        VekImage* d = image(4, 4, VEKALPHA_U8, order, 2, 1);
        fill(a, {200, 200, 200, 170});
        fill(b, {77, 77, 77, 85});
        fill(d, {1, 2, 3, 4});
        VekImage* alphaD = image(1, 0, VEKALPHA_U8, order, 2, 1, 9);
        vekAlphaComposite(a, b, d, IN, nullptr, nullptr, alphaD, 0, 0);
        EXPECT_EQ(vekGetErrStatus(), 0);
        EXPECT_EQ(pixel(d, 1, 0), (std::vector<int>{44, 44, 44, 4}));
        EXPECT_EQ(pixel(alphaD, 1, 0), std::vector<int>{56});
        release({a, b, d, alphaD});
    }
}

// ---- Regions, masks and channels of interest ----------------------------------------

TEST_F(Alpha, RoisReachingPastTheImageAreClipped)
{
    VekImage* s = image(1, 0, VEKALPHA_U8, P, 4, 2);
    VekImage* d = image(1, 0, VEKALPHA_U8, P, 4, 2, 9);
    for (int x = 0; x < 4; x++) put(s, x, 0, 0, 10 * (x + 1));
    s->roi = vekCreateROI(0, 1, 0, 6, 6);
    d->roi = vekCreateROI(0, 2, 1, 6, 6);
    vekMultiplySScale(s, d, 255);
    // Source columns 1 and 2 land in destination columns 2 and 3 of row 1.
    EXPECT_EQ(pixel(d, 0, 1), std::vector<int>{9});
    EXPECT_EQ(pixel(d, 1, 1), std::vector<int>{9});
    EXPECT_EQ(pixel(d, 2, 1), std::vector<int>{20});
    EXPECT_EQ(pixel(d, 3, 1), std::vector<int>{30});
    for (int x = 0; x < 4; x++) EXPECT_EQ(get(d, x, 0, 0), 9);
    EXPECT_EQ(vekGetErrStatus(), 0);
    release({s, d});
}

// Every function selects by the destination's mask alone; a source's mask
// that selects nothing changes nothing.
TEST_F(Alpha, OnlyTheDestinationsMaskSelects)
{
    struct Case {
        const char* what;
        std::function<void(VekImage* a, VekImage* b, VekImage* d, VekImage* alphaD)> call;
        int expected, expectedAlpha;
    };
    const Case cases[] = {
        {"vekAlphaComposite",
         [](VekImage* a, VekImage* b, VekImage* d, VekImage* alphaD) {
             vekAlphaComposite(a, b, d, OVER, a, nullptr, alphaD, 0, 0);
         }, 143, 198},
        {"vekAlphaCompositeC",
         [](VekImage* a, VekImage* b, VekImage* d, VekImage*) {
             vekAlphaCompositeC(a, b, d, OVER, 170, 85, 0, 0);
         }, 143, 7},
        {"vekMultiplyScale",
         [](VekImage* a, VekImage* b, VekImage* d, VekImage*) { vekMultiplyScale(a, b, d); },
         200 * 90 / 255, 7},
        {"vekMultiplySScale",
         [](VekImage* a, VekImage*, VekImage* d, VekImage*) { vekMultiplySScale(a, d, 255); },
         200, 7},
    };
    for (const Case& c : cases) {
        // A holds 200 in its colour channel and 170 in its second, which
        // serves as A's alpha image.
        VekImage* a = image(2, 2, VEKALPHA_U8, P, 4, 1);
        VekImage* b = image(2, 2, VEKALPHA_U8, P, 4, 1);
        VekImage* d = image(2, 2, VEKALPHA_U8, P, 4, 1);
        VekImage* alphaD = image(1, 1, VEKALPHA_U8, P, 4, 1, 7);
        fill(a, {200, 170});
        fill(b, {90, 85});
        fill(d, {1, 7});
        a->maskROI = mask("0000");
        b->maskROI = mask("0000");
        alphaD->maskROI = mask("0000");
        d->maskROI = mask("1010");
        c.call(a, b, d, alphaD);
        for (int x = 0; x < 4; x++) {
            bool on = x % 2 == 0;
            EXPECT_EQ(get(d, x, 0, 0), on ? c.expected : 1) << c.what << " column " << x;
            EXPECT_EQ(get(d, x, 0, 1), 7) << c.what << " column " << x;
            EXPECT_EQ(get(alphaD, x, 0, 0), on ? c.expectedAlpha : 7) << c.what << " column " << x;
        }
        EXPECT_EQ(vekGetErrStatus(), 0) << c.what;
        release({a, b, d, alphaD});   // masks and ROIs go with their images
    }
}

TEST_F(Alpha, MaskOfTheImageSelectsPremultipliedPixels)
{
    VekImage* img = image(4, 4, VEKALPHA_U8, L, 3, 1);
    fill(img, {100, 200, 50, 128});
    img->maskROI = mask("0110");
    img->maskROI->roi = vekCreateROI(0, 1, 0, 3, 1);   // bits 1..2 of the mask select
    vekPreMultiplyAlpha(img, 127);
    EXPECT_EQ(pixel(img, 0, 0), (std::vector<int>{49, 99, 24, 127}));
    EXPECT_EQ(pixel(img, 1, 0), (std::vector<int>{49, 99, 24, 127}));
    EXPECT_EQ(pixel(img, 2, 0), (std::vector<int>{100, 200, 50, 128}));
    EXPECT_EQ(vekGetErrStatus(), 0);
    release({img});
}

// Four-channel images, the fourth the alpha; coi on every image of the call.
struct CoiCase {
    const char* what;
    int coi;
    std::function<void(VekImage* a, VekImage* b, VekImage* d)> call;
    std::vector<int> expected;
};

void PrintTo(const CoiCase& k, std::ostream* os)
{
    *os << k.what << " coi " << k.coi;
}

class ChannelOfInterest : public Alpha, public ::testing::WithParamInterface<CoiCase> {};

TEST_P(ChannelOfInterest, OnlyThatChannelAndTheAlphaAsStated)
{
    const CoiCase& c = GetParam();
    for (int order : {P, L}) {
        VekImage* a = image(4, 4, VEKALPHA_U8, order, 2, 2);
        VekImage* b = image(4, 4, VEKALPHA_U8, order, 2, 2);
        VekImage* d = image(4, 4, VEKALPHA_U8, order, 2, 2);
        fill(a, {200, 200, 200, 170});
        fill(b, {90, 90, 90, 85});
        fill(d, {1, 2, 3, 4});
        for (VekImage* img : {a, b, d}) img->roi = vekCreateROI(c.coi, 0, 0, 2, 2);
        c.call(a, b, d);
        EXPECT_EQ(pixel(d, 1, 1), c.expected) << c.what << ", order " << order;
        EXPECT_EQ(vekGetErrStatus(), 0);
        release({a, b, d});
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ChannelOfInterest, ::testing::Values(
    CoiCase{"composite: channel 2 and the result alpha", 2,
            [](VekImage* a, VekImage* b, VekImage* d) {
                vekAlphaComposite(a, b, d, OVER, nullptr, nullptr, nullptr, 0, 0);
            }, {1, 143, 3, 198}},
    CoiCase{"constant composite: the alpha channel as coi is left alone", 4,
            [](VekImage* a, VekImage* b, VekImage* d) {
                vekAlphaCompositeC(a, b, d, PLUS, 255, 255, 0, 0);
            }, {1, 2, 3, 4}},
    CoiCase{"premultiply: channel 1, and the alpha whatever the coi", 1,
            [](VekImage*, VekImage* b, VekImage* d) {
                vekCopy(b, d);                  // channel 1 only: 90
                vekPreMultiplyAlpha(d, 127);    // 90 * 0.498 = 44.8
            }, {44, 2, 3, 127}},
    CoiCase{"scaled product: the coi may be the alpha channel", 4,
            [](VekImage* a, VekImage* b, VekImage* d) { vekMultiplyScale(a, b, d); },
            {1, 2, 3, 170 * 85 / 255}},
    CoiCase{"scaled product without coi keeps the alpha channel", 0,
            [](VekImage* a, VekImage*, VekImage* d) { vekMultiplySScale(a, d, 255); },
            {200, 200, 200, 4}}));

// A COI on the destination alone: the sources, which have no ROI, take it.
TEST_F(Alpha, SourcesWithoutRoiTakeTheDestinationsCoi)
{
    for (int order : {P, L}) {
        for (int constant : {0, 1}) {
            VekImage* a = image(4, 4, VEKALPHA_U8, order, 2, 2);
            VekImage* b = image(4, 4, VEKALPHA_U8, order, 2, 2);
            VekImage* d = image(4, 4, VEKALPHA_U8, order, 2, 2);
            fill(a, {200, 200, 200, 170});
            fill(b, {90, 90, 90, 85});
            fill(d, {1, 2, 3, 4});
            d->roi = vekCreateROI(2, 0, 0, 2, 2);
            if (constant)
                vekAlphaCompositeC(a, b, d, OVER, 170, 85, 0, 0);
            else
                vekAlphaComposite(a, b, d, OVER, nullptr, nullptr, nullptr, 0, 0);
            EXPECT_EQ(vekGetErrStatus(), 0);
            // over, alpha 7/9: channel 2 only, the result alpha when it is
            // written from the alpha channels
            EXPECT_EQ(pixel(d, 1, 1), (std::vector<int>{1, 143, 3, constant ? 4 : 198}))
                << "constant " << constant << ", order " << order;
            release({a, b, d});
        }
    }
}

// ---- Tiles --------------------------------------------------------------------------

struct TileStore {
    std::map<std::pair<int, int>, std::vector<char>> tiles;
    int open = 0;
};

// Tiles of one-channel 8u images, 8 bytes a row.
void tileCallBack(const VekImage* img, int xIndex, int yIndex, int mode)
{
    VekTileInfo* info = img->tileInfo;
    TileStore* store = (TileStore*)info->id;
    if (mode == VEK_RELEASE_TILE) {
        store->open--;
        return;
    }
    std::vector<char>& t = store->tiles[{xIndex, yIndex}];
    if (t.empty()) t.assign((size_t)info->width * info->height, 5);
    info->tileData = t.data();
    store->open++;
}

TEST_F(Alpha, TiledDestinationAndAlphaDestination)
{
    TileStore dstTiles, alphaTiles;
    VekImage* a = image(1, 0, VEKALPHA_U8, P, 11, 10, 200);
    VekImage* b = image(1, 0, VEKALPHA_U8, P, 11, 10, 90);
    VekImage* alphaA = image(1, 1, VEKALPHA_U8, P, 11, 10, 170);
    VekImage* d = vekCreateImageHeader(1, 0, VEKALPHA_U8, "GRAY", "GRAY", P, VEK_ORIGIN_TL, 8, 11, 10,
                                       nullptr, nullptr, nullptr,
                                       vekCreateTileInfo(tileCallBack, &dstTiles, 8, 8));
    VekImage* alphaD = vekCreateImageHeader(1, 1, VEKALPHA_U8, "GRAY", "GRAY", P, VEK_ORIGIN_TL, 8, 11,
                                            10, nullptr, nullptr, nullptr,
                                            vekCreateTileInfo(tileCallBack, &alphaTiles, 8, 8));
    d->roi = vekCreateROI(0, 1, 1, 20, 20);
    alphaD->roi = vekCreateROI(0, 1, 1, 20, 20);
    vekAlphaComposite(a, b, d, OVER, alphaA, nullptr, alphaD, 0, 0);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(dstTiles.open, 0);
    EXPECT_EQ(alphaTiles.open, 0);
    ASSERT_EQ(dstTiles.tiles.size(), 4u);
    for (int y = 0; y < 10; y++)
        for (int x = 0; x < 11; x++) {
            bool in = x >= 1 && y >= 1;
            std::pair<int, int> tile(x / 8, y / 8);
            int offset = (y % 8) * 8 + x % 8;
            EXPECT_EQ((uint8_t)dstTiles.tiles[tile][offset], in ? 143 : 5) << x << "," << y;
            EXPECT_EQ((uint8_t)alphaTiles.tiles[tile][offset], in ? 198 : 5) << x << "," << y;
        }
    release({a, b, alphaA, d, alphaD});
}

// ---- AlphaRefused calls ------------------------------------------------------------------

// The images of a call: A, B and the destination, four channels with the
// alpha in the fourth, 16u; alpha images likewise.  Their data has room for
// 32f, so a case that changes a depth meets no check of the layout first.
struct Images {
    VekImage* a;
    VekImage* b;
    VekImage* d;
    VekImage* alphaA;
    VekImage* alphaB;
    VekImage* alphaD;
};

struct RefusedCase {
    const char* what;
    std::function<void(Images& m)> call;
};

void PrintTo(const RefusedCase& k, std::ostream* os)
{
    *os << k.what;
}

class AlphaRefused : public Alpha, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(AlphaRefused, StatusNegativeAndImagesKeepTheirValues)
{
    const RefusedCase& c = GetParam();
    Images m;
    m.a = image(4, 4, VEK_DEPTH_32F, P, 3, 3, 100);
    m.b = image(4, 4, VEK_DEPTH_32F, P, 3, 3, 100);
    m.d = image(4, 4, VEK_DEPTH_32F, P, 3, 3, 9);
    m.alphaA = image(4, 4, VEK_DEPTH_32F, P, 3, 3, 100);
    m.alphaB = image(4, 4, VEK_DEPTH_32F, P, 3, 3, 100);
    m.alphaD = image(4, 4, VEK_DEPTH_32F, P, 3, 3, 9);
    for (VekImage* img : {m.a, m.b, m.d, m.alphaA, m.alphaB, m.alphaD}) img->depth = VEKALPHA_U16;
    std::vector<char> before = bytes(m.d), beforeAlpha = bytes(m.alphaD);
    vekSetErrStatus(0);
    c.call(m);
    EXPECT_LT(vekGetErrStatus(), 0) << c.what;
    EXPECT_EQ(bytes(m.d), before) << c.what;
    EXPECT_EQ(bytes(m.alphaD), beforeAlpha) << c.what;
    release({m.a, m.b, m.d, m.alphaA, m.alphaB, m.alphaD});
}

void composite(Images& m, int type = OVER, int premul = 0, int divide = 0)
{
    vekAlphaComposite(m.a, m.b, m.d, type, m.alphaA, m.alphaB, m.alphaD, premul, divide);
}

void compositeC(Images& m, int type = OVER, int aA = 0, int aB = 0, int premul = 0,
                int divide = 0)
{
    vekAlphaCompositeC(m.a, m.b, m.d, type, aA, aB, premul, divide);
}

INSTANTIATE_TEST_SUITE_P(Table, AlphaRefused, ::testing::Values(
    RefusedCase{"scale: signed depths", [](Images& m) {
        m.a->depth = m.b->depth = m.d->depth = VEK_DEPTH_8S;
        vekMultiplyScale(m.a, m.b, m.d);
    }},
    RefusedCase{"scale: one signed source", [](Images& m) {
        m.b->depth = VEK_DEPTH_8S;
        vekMultiplyScale(m.a, m.b, m.d);
    }},
    RefusedCase{"scale: 32f", [](Images& m) {
        m.a->depth = m.b->depth = m.d->depth = VEK_DEPTH_32F;
        vekMultiplyScale(m.a, m.b, m.d);
    }},
    RefusedCase{"constant scale: 16s", [](Images& m) {
        m.a->depth = m.d->depth = VEK_DEPTH_16S;
        vekMultiplySScale(m.a, m.d, 0);
    }},
    RefusedCase{"constant scale: source 16s, destination 16u", [](Images& m) {
        m.a->depth = VEK_DEPTH_16S;
        vekMultiplySScale(m.a, m.d, 0);
    }},
    RefusedCase{"constant scale: channel counts differ", [](Images& m) {
        m.a->alphaChannel = 0;
        vekMultiplySScale(m.a, m.d, 0);
    }},
    RefusedCase{"premultiply: 8s", [](Images& m) {
        m.d->depth = VEK_DEPTH_8S;
        vekPreMultiplyAlpha(m.d, 0);
    }},
    RefusedCase{"premultiply: alpha channel 3 of 4", [](Images& m) {
        m.d->alphaChannel = 3;
        vekPreMultiplyAlpha(m.d, 0);
    }},
    RefusedCase{"premultiply: own alpha without an alpha channel", [](Images& m) {
        m.d->alphaChannel = 0;
        vekPreMultiplyAlpha(m.d, -1);
    }},
    RefusedCase{"constant composite: all 16s", [](Images& m) {
        m.a->depth = m.b->depth = m.d->depth = VEK_DEPTH_16S;
        compositeC(m);
    }},
    RefusedCase{"constant composite: A 8s", [](Images& m) {
        m.a->depth = VEK_DEPTH_8S;
        compositeC(m);
    }},
    RefusedCase{"constant composite: B's alpha channel 3", [](Images& m) {
        m.b->alphaChannel = 3;
        compositeC(m);
    }},
    RefusedCase{"constant composite: destination's alpha channel 3", [](Images& m) {
        m.d->alphaChannel = 3;
        compositeC(m);
    }},
    RefusedCase{"constant composite: type 7", [](Images& m) { compositeC(m, 7); }},
    RefusedCase{"constant composite: type -1", [](Images& m) { compositeC(m, -1); }},
    RefusedCase{"constant composite: premulAlpha 2",
                [](Images& m) { compositeC(m, OVER, 0, 0, 2); }},
    RefusedCase{"constant composite: divideMode 2",
                [](Images& m) { compositeC(m, OVER, 0, 0, 0, 2); }},
    RefusedCase{"constant composite: negative aA and A without alpha", [](Images& m) {
        m.a->alphaChannel = 0;
        m.a->nChannels = 3;
        m.b->nChannels = m.d->nChannels = 3;
        m.b->alphaChannel = m.d->alphaChannel = 0;
        compositeC(m, OVER, -1, 0);
    }},
    RefusedCase{"constant composite: NULL destination", [](Images& m) {
        vekAlphaCompositeC(m.a, m.b, nullptr, OVER, 0, 0, 0, 0);
    }},
    RefusedCase{"composite: all 8s", [](Images& m) {
        for (VekImage* img : {m.a, m.b, m.d, m.alphaA, m.alphaB, m.alphaD})
            img->depth = VEK_DEPTH_8S;
        composite(m);
    }},
    RefusedCase{"composite: alphaImageA 16s", [](Images& m) {
        m.alphaA->depth = VEK_DEPTH_16S;
        composite(m);
    }},
    RefusedCase{"composite: alphaImageDst of another depth", [](Images& m) {
        m.alphaD->depth = VEKALPHA_U8;
        composite(m);
    }},
    RefusedCase{"composite: alphaImageDst of four channels without an alpha channel",
                [](Images& m) {
        m.alphaD->alphaChannel = 0;
        composite(m);
    }},
    RefusedCase{"composite: alphaImageDst alpha channel 5 of 4", [](Images& m) {
        m.alphaD->alphaChannel = 5;
        composite(m);
    }},
    RefusedCase{"composite: A's alpha channel 3", [](Images& m) {
        m.a->alphaChannel = 3;
        composite(m);
    }},
    RefusedCase{"composite: type 7", [](Images& m) { composite(m, 7); }},
    RefusedCase{"composite: premulAlpha 2", [](Images& m) { composite(m, OVER, 2); }},
    RefusedCase{"composite: divideMode 2", [](Images& m) { composite(m, OVER, 0, 2); }},
    RefusedCase{"composite: no alpha for A", [](Images& m) {
        m.a->alphaChannel = 0;
        m.a->nChannels = 3;
        m.b->nChannels = m.d->nChannels = 3;
        m.b->alphaChannel = m.d->alphaChannel = 0;
        vekAlphaComposite(m.a, m.b, m.d, OVER, nullptr, nullptr, m.alphaD, 0, 0);
    }},
    RefusedCase{"composite: NULL source B", [](Images& m) {
        vekAlphaComposite(m.a, nullptr, m.d, OVER, m.alphaA, m.alphaB, m.alphaD, 0, 0);
    }},
    RefusedCase{"composite: a bad alpha image header", [](Images& m) {
        m.alphaB->widthStep = 0;
        composite(m);
    }},
    RefusedCase{"composite: A and B with alpha into one channel", [](Images& m) {
        m.d->nChannels = 1;
        m.d->alphaChannel = 0;
        vekAlphaComposite(m.a, m.b, m.d, OVER, nullptr, nullptr, nullptr, 0, 0);
    }},
    RefusedCase{"constant composite: A and B with alpha into one channel", [](Images& m) {
        m.d->nChannels = 1;
        m.d->alphaChannel = 0;
        compositeC(m);
    }}));

// A correct call leaves the status as it found it, and NULL alpha images are
// accepted where the sources carry their own alphas.
TEST_F(Alpha, CorrectCallsKeepTheStatus)
{
    VekImage* a = image(4, 4, VEKALPHA_U8, P, 3, 3, 100);
    VekImage* b = image(4, 4, VEKALPHA_U8, P, 3, 3, 100);
    VekImage* d = image(4, 4, VEKALPHA_U8, P, 3, 3, 9);
    vekSetErrStatus(-123);
    vekAlphaComposite(a, b, d, XOR, nullptr, nullptr, nullptr, 1, 1);
    vekAlphaCompositeC(a, b, d, ATOP, -1, 300, 0, 1);
    vekPreMultiplyAlpha(d, -1);
    vekMultiplyScale(a, b, d);
    vekMultiplySScale(a, d, -5);
    EXPECT_EQ(vekGetErrStatus(), -123);
    release({a, b, d});
}


// A OVER B of premultiplied images that carry their own alphas has an
// integer kernel; it must give, element for element, what the double
// arithmetic gives: C = (1 - fa) * B + A and alpha max * ((1 - fa) * fb + fa),
// truncated.  At 8u every (alpha, B, A) triple is met (one row per alpha of
// A, the colour channels running through every (B, A) pair, B's alpha the
// first colour of B); at 16u a large random sample, half of it with B a
// multiple that makes (max - alpha) * B a multiple of max (where the double
// path may land just below an integer), and the edge values.
struct OverCase {
    const char* what;
    int depth, nChannels;
    bool every;     // every 8u triple, else a random sample
    bool inPlace;   // A is the destination
};

void PrintTo(const OverCase& k, std::ostream* os)
{
    *os << k.what << " depth " << k.depth << " nChannels " << k.nChannels << " every "
        << k.every << " inPlace " << k.inPlace;
}

class AlphaOverKernel : public Alpha, public ::testing::WithParamInterface<OverCase> {};

TEST_P(AlphaOverKernel, IntegerResultsEqualTheDoubleArithmetic)
{
    const OverCase& c = GetParam();
    const int K = c.nChannels, max = c.depth == VEKALPHA_U8 ? 255 : 65535;
    const int colours = K - 1;
    const int width = c.every ? (65536 + colours - 1) / colours : 4096;
    const int height = 256;
    VekImage* a = image(K, K, c.depth, P, width, height);
    VekImage* b = image(K, K, c.depth, P, width, height);
    VekImage* d = image(K, K, c.depth, P, width, height, 7);
    ASSERT_TRUE(a && b && d && a->imageData && b->imageData && d->imageData);
    const int edges[] = {0, 1, 2, 3, 5, 15, 17, 51, 85, 255, 256, 257, 4369, 13107, 21845,
                         32767, 32768, 43690, 65279, 65280, 65533, 65534, 65535};
    uint64_t state = 0x243F6A8885A308D3ull;
    auto next = [&state]() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return (int)(state >> 33);
    };
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            int alpha = c.every ? y : next() % 4 == 0 ? edges[next() % 23] : next() % 65536;
            put(a, x, y, K - 1, alpha);
            for (int q = 0; q < colours; q++) {
                int pair = x * colours + q, vb, va;
                if (c.every) {
                    vb = pair >> 8 & 255;
                    va = pair & 255;
                } else {
                    // Multiples of max / gcd(max, max - alpha) make the product
                    // a multiple of max.
                    int g = max - alpha, m = max;
                    while (g) { int t = m % g; m = g; g = t; }
                    int step = max / m;
                    vb = next() % 2 ? (next() % (max / step + 1)) * step : next() % 65536;
                    va = next() % 8 == 0 ? edges[next() % 23] : next() % 65536;
                }
                put(b, x, y, q, vb);
                put(a, x, y, q, va);
            }
            put(b, x, y, K - 1, c.every ? get(b, x, y, 0) : next() % 65536);
        }
    if (c.inPlace) {
        // d keeps A's values for the check; A takes the result.
        std::memcpy(d->imageData, a->imageData, a->imageSize);
        vekAlphaComposite(a, b, a, OVER, nullptr, nullptr, nullptr, 1, 0);
        std::swap(a, d);
    } else {
        vekAlphaComposite(a, b, d, OVER, nullptr, nullptr, nullptr, 1, 0);
    }
    EXPECT_EQ(vekGetErrStatus(), 0);
    const double inv = 1.0 / max;
    auto trunc = [max](double v) { return v < 0 ? 0 : v > max ? max : (int)v; };
    long wrong = 0;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++) {
            double fa = get(a, x, y, K - 1) * inv, fb = get(b, x, y, K - 1) * inv;
            for (int q = 0; q < K; q++) {
                int expected = q < colours ? trunc((1 - fa) * get(b, x, y, q) + get(a, x, y, q))
                                           : trunc(max * ((1 - fa) * fb + fa));
                if (get(d, x, y, q) != expected && wrong++ < 5)
                    ADD_FAILURE() << c.what << ": pixel (" << x << ", " << y << ") channel " << q
                                  << " alpha " << get(a, x, y, K - 1) << " A " << get(a, x, y, q)
                                  << " B " << get(b, x, y, q) << " gives " << get(d, x, y, q)
                                  << ", expected " << expected;
            }
        }
    EXPECT_EQ(wrong, 0) << c.what;
    release({a, b, d});
}

INSTANTIATE_TEST_SUITE_P(Table, AlphaOverKernel, ::testing::Values(
    OverCase{"8u, three channels, every triple", VEKALPHA_U8, 3, true, false},
    OverCase{"8u, grey and alpha, every triple", VEKALPHA_U8, 2, true, false},
    OverCase{"8u, four channels, every triple", VEKALPHA_U8, 4, true, false},
    OverCase{"8u, three channels, every triple, in place", VEKALPHA_U8, 3, true, true},
    OverCase{"16u, three channels, random", VEKALPHA_U16, 3, false, false},
    OverCase{"16u, grey and alpha, random", VEKALPHA_U16, 2, false, false},
    OverCase{"16u, four channels, random", VEKALPHA_U16, 4, false, false},
    OverCase{"16u, four channels, random, in place", VEKALPHA_U16, 4, false, true}));

} // namespace

}  // namespace vek_alpha_test
