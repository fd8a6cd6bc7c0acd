// The filter tests' reference convolution, scaled filter and test fill.
#include "common_util.h"
#include "fltref.h"

#include <cmath>
#include <functional>
#include <vector>

namespace common_fltref_test {

using namespace cu;

namespace {

// Checks the slow reference filters, against which library results are judged, and the fills that
// supply test images. Small images and kernels are used so that each expected value can be worked
// out by hand. A table puts the convolutions of all depths behind one signature, so the same cases
// can run over each of them. The random fills draw from the shared tstRand generator, so their
// tests seed it, record the draws, seed it again with the same number and then run the fill.
class FltRef : public CommonTest {};

struct KernelFree {
    void operator()(VekConvKernel* k) const { vekDeleteConvKernel(k); }
};
typedef std::unique_ptr<VekConvKernel, KernelFree> KernelPtr;

// Hands the kernel to a pointer that frees it at the end of its scope. A failed creation is only
// recorded as a test failure and does not stop the test, which then goes on with a null kernel.
KernelPtr kernel(int cols, int rows, int ax, int ay, std::vector<int> values, int shift = 0)
{
    VekConvKernel* k = vekCreateConvKernel(cols, rows, ax, ay, values.data(), shift);
    EXPECT_NE(nullptr, k);
    return KernelPtr(k);
}

// One convolution member per depth behind one signature; the 32f member
// gets a float kernel with the same values.
typedef std::function<void(const VekImage*, VekImage*, VekConvKernel*, int)> Convolve;

// The kernel's shift is not carried over, so this adapter stands for the integer kernel only when
// its shift is 0. The float kernel lives just for this one call.
void convolveFP(const VekImage* src, VekImage* dst, VekConvKernel* k, int method)
{
    std::vector<float> values(k->values, k->values + k->nCols * k->nRows);
    VekConvKernelFP* fk = vekCreateConvKernelFP(k->nCols, k->nRows, k->anchorX, k->anchorY,
                                                values.data());
    fltConvolveRef32F(src, dst, &fk, 1, method);
    vekDeleteConvKernelFP(fk);
}

// The reference takes an array of kernels; the address of the local pointer serves as an array of
// one.
template <void (*F)(const VekImage*, VekImage*, VekConvKernel* const*, int, int)>
void convolveOne(const VekImage* src, VekImage* dst, VekConvKernel* k, int method)
{
    F(src, dst, &k, 1, method);
}

const struct {
    int depth;
    Convolve convolve;
} families[] = {
    {U1, convolveOne<fltConvolveRef1U>},   {U8, convolveOne<fltConvolveRef8U>},
    {S8, convolveOne<fltConvolveRef8S>},   {U16, convolveOne<fltConvolveRef16U>},
    {S16, convolveOne<fltConvolveRef16S>}, {S32, convolveOne<fltConvolveRef32S>},
    {F32, convolveFP},
};

// Gives values that each depth holds exactly, so results can be compared for equality: bits for
// 1u, quarters for 32f, no negatives for the unsigned depths, and small enough for 8 bits on the 5
// x 4 image used here.
double sample(int depth, int x, int y)
{
    if (depth == U1) return (x + y) % 3 == 0;
    if (depth == F32) return 0.25 * x - 1.5 * y;
    return depth == U8 || depth == U16 ? 3 * x + 7 * y : 3 * x - 7 * y;
}

// A 1 x 1 kernel of 1 copies the source over the common area into the
// destination's ROI, whatever the borders.
TEST_F(FltRef, UnitKernelCopiesTheSourceInEveryDepth)
{
    KernelPtr unit = kernel(1, 1, 0, 0, {1});
    for (auto& f : families) {
        int order = f.depth == U1 ? L : P;
        ImagePtr src = makeImage(f.depth, 1, 5, 4, order), dst = makeImage(f.depth, 1, 8, 7, order);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) put(src.get(), x, y, 1, sample(f.depth, x, y));
        // A 1 x 1 window never leaves the image, so a stray 1 in the result would show a border
        // read.
        vekSetBorderMode(src.get(), VEK_BORDER_CONSTANT, VEK_SIDE_ALL, 1);
        // The ROI offers 6 x 6 pixels but the source has only 5 x 4, so x = 2..6 and y = 1..4 are
        // written and the rest stays 0.
        setRoi(dst.get(), 0, 2, 1, 6, 6);
        f.convolve(src.get(), dst.get(), unit.get(), 0);
        for (int y = 0; y < 7; ++y)
            for (int x = 0; x < 8; ++x) {
                bool inside = x >= 2 && x < 7 && y >= 1 && y < 5;
                double expected = inside ? sample(f.depth, x - 2, y - 1) : 0;
                EXPECT_EQ(expected, get(dst.get(), x, y)) << "depth " << f.depth << " at " << x
                                                          << "," << y;
            }
    }
}

// At the top-left pixel the row above is the top constant, corners
// included; column -1 of rows 0 and 1 repeats column 0 under reflect.
TEST_F(FltRef, WindowReadsTheBordersOfEachSide)
{
    ImagePtr src = makeImage(S32, 1, 4, 4), dst = makeImage(S32, 1, 4, 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) put(src.get(), x, y, 1, 1 + x + 4 * y);
    vekSetBorderMode(src.get(), VEK_BORDER_CONSTANT, VEK_SIDE_TOP, 27);
    vekSetBorderMode(src.get(), VEK_BORDER_REFLECT, VEK_SIDE_LEFT, 0);
    KernelPtr ones = kernel(3, 3, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    VekConvKernel* k = ones.get();
    fltConvolveRef32S(src.get(), dst.get(), &k, 1, 0);
    // The three pixels above give 81, row 0 gives 1 + 1 + 2 and row 1 gives 5 + 5 + 6, in all 101.
    // The second check, at (1, 1), has its window wholly inside.
    EXPECT_EQ(3 * 27 + (1 + 1 + 2) + (5 + 5 + 6), get(dst.get(), 0, 0));
    EXPECT_EQ(1 + 2 + 3 + 5 + 6 + 7 + 9 + 10 + 11, get(dst.get(), 1, 1));
}

// The order matters: 200 x 3 = 600, shifted to 300, is clamped to 255. The shift rounds down, so
// -7 >> 1 is -4 where a division would give -3. The sum is wider than the pixel: -300 x 200 =
// -60000 does not fit 16s, but its shifted value -15000 does. For 1u a nonzero result sets the
// bit.
TEST_F(FltRef, SumsAreShiftedArithmeticallyThenSaturated)
{
    const struct {
        int depth;
        int pixel, weight, shift;
        double expected;
    } cases[] = {
        {U8, 100, 3, 1, 150}, {U8, 200, 3, 1, 255}, {U8, 100, -1, 0, 0},  {S8, -7, 1, 1, -4},
        {S8, 100, 2, 0, 127}, {U16, 40000, 2, 0, 65535}, {S16, -300, 200, 2, -15000},
        {S32, -5, 3, 2, -4},  {U1, 1, 3, 1, 1}, {U1, 1, 1, 1, 0},
    };
    for (auto& c : cases) {
        int order = c.depth == U1 ? L : P;
        ImagePtr src = makeImage(c.depth, 1, 1, 1, order), dst = makeImage(c.depth, 1, 1, 1, order);
        put(src.get(), 0, 0, 1, c.pixel);
        KernelPtr k = kernel(1, 1, 0, 0, {c.weight}, c.shift);
        for (auto& f : families)
            if (f.depth == c.depth) f.convolve(src.get(), dst.get(), k.get(), 0);
        EXPECT_EQ(c.expected, get(dst.get(), 0, 0))
            << "depth " << c.depth << ": " << c.pixel << " x " << c.weight << " >> " << c.shift;
    }
}

// The pixel is 1, so the two kernels yield 3 and -4. Method 0 adds them to -1, 1 adds the squares
// 9 + 16, 2 takes the root of that, 3 picks the larger and 4 the smaller by signed value, and 7
// must give 3 as well.
TEST_F(FltRef, TwoKernelsCombineByMethod)
{
    const struct {
        int nKernels, method;
        double expected;
    } cases[] = {
        {2, 0, -1}, {2, 1, 25}, {2, 2, 5}, {2, 3, 3}, {2, 4, -4}, {2, 7, 3},
        {1, 0, 3},  {1, 1, 9},  {1, 2, 3}, {1, 3, 3}, {1, 4, 3},
    };
    ImagePtr src = makeImage(S16, 1, 1, 1);
    put(src.get(), 0, 0, 1, 1);
    KernelPtr a = kernel(1, 1, 0, 0, {3}), b = kernel(1, 1, 0, 0, {-4});
    VekConvKernel* pair[2] = {a.get(), b.get()};
    for (auto& c : cases) {
        ImagePtr dst = makeImage(S16, 1, 1, 1);
        fltConvolveRef16S(src.get(), dst.get(), pair, c.nKernels, c.method);
        EXPECT_EQ(c.expected, get(dst.get(), 0, 0)) << c.nKernels << " kernels, method " << c.method;
    }
    // One kernel's square root is its magnitude.
    ImagePtr dst = makeImage(S16, 1, 1, 1);
    VekConvKernel* single = b.get();
    fltConvolveRef16S(src.get(), dst.get(), &single, 1, 2);
    EXPECT_EQ(4, get(dst.get(), 0, 0));
}

// The kernels differ in size and each reads its own window. With anchor (0, 0) the first covers x
// and x + 1, so at x = 1 its second weight meets the right border constant 4. The large negative
// sums must come through without clamping.
TEST_F(FltRef, FloatKernelsKeepFractionsUnclamped)
{
    ImagePtr src = makeImage(F32, 1, 2, 1), dst = makeImage(F32, 1, 2, 1);
    put(src.get(), 0, 0, 1, 1.5);
    put(src.get(), 1, 0, 1, -1e6);
    const float va[] = {0.5f, 0.25f}, vb[] = {2.0f};
    VekConvKernelFP* a = vekCreateConvKernelFP(2, 1, 0, 0, va);
    VekConvKernelFP* b = vekCreateConvKernelFP(1, 1, 0, 0, vb);
    VekConvKernelFP* pair[2] = {a, b};
    vekSetBorderMode(src.get(), VEK_BORDER_CONSTANT, VEK_SIDE_RIGHT, 4);
    fltConvolveRef32F(src.get(), dst.get(), pair, 2, 0);
    EXPECT_FLOAT_EQ(1.5f * 0.5f + -1e6f * 0.25f + 1.5f * 2.0f, (float)get(dst.get(), 0, 0));
    EXPECT_FLOAT_EQ(-1e6f * 0.5f + 4.0f * 0.25f + -1e6f * 2.0f, (float)get(dst.get(), 1, 0));
    vekDeleteConvKernelFP(a);
    vekDeleteConvKernelFP(b);
}

TEST_F(FltRef, NothingIsWrittenWithoutKernelsOrCompatibleImages)
{
    KernelPtr unit = kernel(1, 1, 0, 0, {1});
    VekConvKernel* k = unit.get();
    ImagePtr src = makeImage(U8, 1, 2, 2), dst = makeImage(U8, 1, 2, 2);
    put(src.get(), 0, 0, 1, 9);
    // A kernel count of 0 must leave the destination alone, although a valid kernel pointer is
    // passed.
    fltConvolveRef8U(src.get(), dst.get(), &k, 0, 0);
    EXPECT_EQ(0, get(dst.get(), 0, 0));
    // Size, depth and channel count agree; only the channel sequence, RGB against BGR, makes this
    // pair incompatible.
    ImagePtr other = makeImage(U8, 3, 2, 2, P, 8, "RGB");
    ImagePtr src3 = makeImage(U8, 3, 2, 2, P, 8, "BGR");
    put(src3.get(), 0, 0, 1, 9);
    fltConvolveRef8U(src3.get(), other.get(), &k, 1, 0);
    fltScaledFilterRef8U(src3.get(), other.get(), k, 1.0);
    EXPECT_EQ(0, get(other.get(), 0, 0));
}

// The destination's mask and the source's mask both select; a pixel that
// either masks off keeps what the destination held.
TEST_F(FltRef, MaskedPixelsKeepTheirValues)
{
    ImagePtr src = makeImage(U8, 1, 4, 3), dst = makeImage(U8, 1, 4, 3);
    ImagePtr srcMask = makeImage(U1, 1, 4, 3, L), dstMask = makeImage(U1, 1, 4, 3, L);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            put(src.get(), x, y, 1, 10 + x + 4 * y);
            put(dst.get(), x, y, 1, 77);
            // The source mask shuts out column 1 and the destination mask row 2, so some pixels
            // are refused by one mask alone and (1, 2) by both.
            put(srcMask.get(), x, y, 1, x != 1);
            put(dstMask.get(), x, y, 1, y != 2);
        }
    src->maskROI = srcMask.get();
    dst->maskROI = dstMask.get();
    KernelPtr unit = kernel(1, 1, 0, 0, {1});
    VekConvKernel* k = unit.get();
    fltConvolveRef8U(src.get(), dst.get(), &k, 1, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(x != 1 && y != 2 ? 10 + x + 4 * y : 77, get(dst.get(), x, y)) << x << "," << y;
}

// The convolution with anchor (0, 0) reads to the right and below; the scaled filter reads to the
// left and above. The decimal weights show which pixel met which weight.
TEST_F(FltRef, ScaledFilterMirrorsTheAnchor)
{
    ImagePtr src = makeImage(S32, 1, 5, 4), dst = makeImage(S32, 1, 5, 4);
    auto v = [](int x, int y) { return 1 + x + 5 * y; };
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 5; ++x) put(src.get(), x, y, 1, v(x, y));
    vekSetBorderMode(src.get(), VEK_BORDER_CONSTANT, VEK_SIDE_TOP, 5);
    vekSetBorderMode(src.get(), VEK_BORDER_CONSTANT, VEK_SIDE_LEFT, 7);
    // 2 x 2, anchor (0, 0): the window of (r, s) is rows r - 1..r, columns s - 1..s.
    KernelPtr k = kernel(2, 2, 0, 0, {1, 10, 100, 1000});
    fltScaledFilterRef32S(src.get(), dst.get(), k.get(), 2.0);
    // The window holds 8, 9, 13 and 14, so the sum is 8 + 90 + 1300 + 14000 = 15398, doubled by
    // the scale.
    EXPECT_EQ(2 * (v(2, 1) + 10 * v(3, 1) + 100 * v(2, 2) + 1000 * v(3, 2)), get(dst.get(), 3, 2));
    // The upper two positions, corner included, take the top constant 5, the lower left takes the
    // left constant 7, and only the last is a pixel: 2 x 1755 = 3510.
    EXPECT_EQ(2 * (5 + 10 * 5 + 100 * 7 + 1000 * v(0, 0)), get(dst.get(), 0, 0));
}

TEST_F(FltRef, ScaledFilterTruncatesAndSetsBitsFromOneHalf)
{
    ImagePtr src = makeImage(U1, 1, 4, 4, L);
    put(src.get(), 0, 0, 1, 1);
    put(src.get(), 1, 1, 1, 1);
    KernelPtr ones = kernel(2, 2, 0, 0, {1, 1, 1, 1});
    // The window of (1, 1) holds both set bits, so the sum is 2: scaled by 0.25 it is exactly 0.5
    // and sets the bit, by 0.24 it is 0.48 and does not.
    const struct {
        double scale;
        int bit;
    } cases[] = {{0.25, 1}, {0.24, 0}};
    for (auto& c : cases) {
        ImagePtr dst = makeImage(U1, 1, 4, 4, L);
        fltScaledFilterRef1U(src.get(), dst.get(), ones.get(), c.scale);
        EXPECT_EQ(c.bit, get(dst.get(), 1, 1)) << "scale " << c.scale;
    }
    // The blur of 8u: an all-ones 3 x 3 kernel over 1 / 9, truncated.
    ImagePtr src8 = makeImage(U8, 1, 3, 3), dst8 = makeImage(U8, 1, 3, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) put(src8.get(), x, y, 1, 10 * (x + y));
    // The centre is lowered from 20 to 19 so that the sum is 179 instead of 180; 179 / 9 is about
    // 19.9, which tells truncation from rounding.
    put(src8.get(), 1, 1, 1, 19);
    KernelPtr blur = kernel(3, 3, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1, 1});
    fltScaledFilterRef8U(src8.get(), dst8.get(), blur.get(), 1.0 / 9);
    EXPECT_EQ(19, get(dst8.get(), 1, 1));   // 179 / 9, truncated
}

TEST_F(FltRef, IntegerFillRunsAlongTheRoiInItsChannelOfInterest)
{
    ImagePtr image = makeImage(U8, 3, 6, 5);
    // The 9s lie outside the fill's range 0..3, so an untouched element can be told from a filled
    // one.
    std::memset(image->imageData, 9, (size_t)image->imageSize);
    setRoi(image.get(), 2, 1, 1, 4, 3);
    fltFillTest8U(image.get());
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 6; ++x)
            for (int ch = 1; ch <= 3; ++ch) {
                bool filled = ch == 2 && x >= 1 && x < 5 && y >= 1 && y < 4;
                // The value is the sum of the coordinates within the ROI, modulo 4: image pixel
                // (4, 3) is ROI position (3, 2), and 5 & 3 = 1.
                EXPECT_EQ(filled ? ((x - 1 + y - 1) & 3) : 9, get(image.get(), x, y, ch))
                    << x << "," << y << "," << ch;
            }
    // With no ROI set, both channels are filled, and the count starts at the image origin.
    ImagePtr whole = makeImage(S16, 2, 5, 2, L);
    fltFillTest16S(whole.get());
    EXPECT_EQ(3, get(whole.get(), 2, 1, 2));
    EXPECT_EQ(1, get(whole.get(), 1, 0, 1));
}

TEST_F(FltRef, RandomFillsDrawInChannelRowColumnOrder)
{
    ImagePtr f = makeImage(F32, 2, 3, 2, L);
    tstSrand(8);
    std::vector<int> draws;
    // One draw for each element, 2 x 3 x 2 = 12. The loops below must keep the nesting channel,
    // row, column, or the draws are matched to the wrong elements.
    for (int i = 0; i < 12; ++i) draws.push_back(tstRand());
    tstSrand(8);
    fltFillTest32F(f.get());
    int k = 0;
    for (int ch = 1; ch <= 2; ++ch)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                EXPECT_FLOAT_EQ((float)(draws[k++] / 32767.0), (float)get(f.get(), x, y, ch));

    // 1u ORs in bit 7 of each draw modulo 256, so a set bit stays set.
    ImagePtr bits = makeImage(U1, 1, 12, 2, L);
    // These bits are set beforehand because the fill only adds bits; elsewhere a bit is set just
    // when its draw has bit 7 set. A draw of 200 sets it, one of 300 does not, since 300 % 256 =
    // 44.
    put(bits.get(), 0, 0, 1, 1);
    put(bits.get(), 11, 1, 1, 1);
    tstSrand(8);
    std::vector<int> more;
    for (int i = 0; i < 24; ++i) more.push_back(tstRand());
    tstSrand(8);
    fltFillTest1U(bits.get());
    k = 0;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 12; ++x) {
            bool was = (x == 0 && y == 0) || (x == 11 && y == 1);
            bool drawn = (more[k++] % 256) & 0x80;
            EXPECT_EQ(was || drawn, get(bits.get(), x, y) != 0) << x << "," << y;
        }
}

}  // namespace

}  // namespace common_fltref_test
