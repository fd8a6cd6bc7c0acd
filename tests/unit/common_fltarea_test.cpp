// The filter tests' common area and combined mask, their printed image and
// kernel descriptions, and their random draws.
#include "common_util.h"
#include "fltarea.h"
#include "fltprint.h"
#include "fltrandom.h"

#include <vector>

namespace common_fltarea_test {

using namespace cu;

namespace {

// Checks how the filter test helpers find the part that two images and their masks have in common,
// and how they describe and randomize test data. fltCommonArea yields the width, height and
// channel range, and fltCombineMasks then takes that size to build one mask from the masks' ROI
// parts. The print tests compare the collected message text exactly, so spacing and line order
// count. The random tests seed the shared generator, record its draws, seed it again and expect
// the helper to consume the same draws in the same order.
class FltArea : public CommonTest {};

// The sequences need not be equal strings: "BRG" passes against "BGR" while "RGB" does not. A
// channel of interest of 0 goes with any other, so 2 against 0 passes and 1 against 3 fails.
TEST_F(FltArea, CompatibilityNeedsDepthSequenceAndMatchingChannelsOfInterest)
{
    const struct {
        int depthB;
        const char* seqB;
        int coiA, coiB;
        int compatible;
    } cases[] = {
        {U8, "BGR", 0, 0, 1}, {U16, "BGR", 0, 0, 0}, {U8, "RGB", 0, 0, 0}, {U8, "BRG", 0, 0, 1},
        {U8, "BGR", 1, 3, 0}, {U8, "BGR", 2, 2, 1},  {U8, "BGR", 2, 0, 1}, {U8, "BGR", 0, 3, 1},
    };
    for (auto& c : cases) {
        ImagePtr a = makeImage(U8, 3, 4, 4, P, 8, "BGR"), b = makeImage(c.depthB, 3, 4, 4, P, 8, c.seqB);
        setRoi(a.get(), c.coiA, 0, 0, 4, 4);
        setRoi(b.get(), c.coiB, 0, 0, 4, 4);
        EXPECT_EQ(c.compatible, fltImagesCompatible(a.get(), b.get()))
            << c.seqB << " coi " << c.coiA << "/" << c.coiB;
    }
}

// A channel of interest of -1 in the table means that no ROI is set. An alpha channel 3 in either
// image is enough to end the range at channel 2, and a channel of interest in one image narrows it
// to that channel.
TEST_F(FltArea, CommonChannelsLeaveOutAlphaAndFollowTheChannelOfInterest)
{
    const struct {
        int alphaA, coiA, alphaB, coiB;
        int result, first, last;
    } cases[] = {
        {3, -1, 3, -1, 1, 1, 2},  // both alpha, no ROI
        {0, 2, 0, -1, 1, 2, 2},   // src coi 2, dst without ROI
        {0, 1, 0, 3, 0, 9, 9},    // COIs 1 and 3: not compatible, outputs untouched
        {0, 0, 3, -1, 1, 1, 2},
        {0, 3, 0, 0, 1, 3, 3},
    };
    for (auto& c : cases) {
        ImagePtr a = makeImage(U8, 3, 8, 8, P, 8, "BGR", c.alphaA);
        ImagePtr b = makeImage(U8, 3, 8, 8, P, 8, "BGR", c.alphaB);
        if (c.coiA >= 0) setRoi(a.get(), c.coiA, 0, 0, 8, 8);
        if (c.coiB >= 0) setRoi(b.get(), c.coiB, 0, 0, 8, 8);
        // The outputs start at 9, a value no successful case gives, so that a refused pair can be
        // seen to leave them alone.
        int w = 9, h = 9, first = 9, last = 9;
        EXPECT_EQ(c.result, fltCommonArea(a.get(), b.get(), &w, &h, &first, &last));
        EXPECT_EQ(c.first, first);
        EXPECT_EQ(c.last, last);
        EXPECT_EQ(c.result ? 8 : 9, w);
    }
}

// Width and height are minimized separately: 40, 16 and 20 give 16, and 30, 32 and 20 give 20, so
// the two may come from different images.
TEST_F(FltArea, CommonSizeIsTheSmallestRoiOrMask)
{
    ImagePtr src = makeImage(U8, 1, 50, 40), dst = makeImage(U8, 1, 20, 40);
    ImagePtr mask = makeImage(U1, 1, 30, 30, L);
    setRoi(src.get(), 0, 0, 0, 40, 30);
    setRoi(dst.get(), 0, 0, 0, 16, 32);
    setRoi(mask.get(), 0, 5, 5, 20, 20);
    src->maskROI = mask.get();
    int w, h, first, last;
    ASSERT_EQ(1, fltCommonArea(src.get(), dst.get(), &w, &h, &first, &last));
    EXPECT_EQ(16, w);
    EXPECT_EQ(20, h);
    // A ROI reaching past its image counts only up to the image's edge.
    setRoi(dst.get(), 0, 10, 30, 16, 32);
    // The destination is 20 x 40 and its ROI starts at (10, 30), which leaves 10 columns and 10
    // rows of the 16 x 32 asked for.
    ASSERT_EQ(1, fltCommonArea(src.get(), dst.get(), &w, &h, &first, &last));
    EXPECT_EQ(10, w);
    EXPECT_EQ(10, h);
}

// Mask bits by pattern: bit (x, y) of a is set when (x + 2y) % 3 != 0, of b
// when (x * y) % 2 == 0.
bool patternA(int x, int y) { return (x + 2 * y) % 3 != 0; }
bool patternB(int x, int y) { return (x * y) % 2 == 0; }

// Bit (s, r) of the result joins maskA at (s + 3, r + 2), its ROI offset, with maskB at (s, r), as
// maskB has no ROI. At (2, 0) patternA sees 5 + 2 * 2 = 9, a multiple of 3, so the bit is 0; at
// (1, 1) patternA holds but patternB sees the odd product 1, so it is 0 too.
TEST_F(FltArea, CombinedMaskIsTheAndOfBothMasksRoiParts)
{
    ImagePtr src = makeImage(U8, 1, 5, 3), dst = makeImage(U8, 1, 5, 3);
    ImagePtr maskA = makeImage(U1, 1, 12, 6, L, 16), maskB = makeImage(U1, 1, 7, 4, L, 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) put(maskA.get(), x, y, 1, patternA(x, y));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 7; ++x) put(maskB.get(), x, y, 1, patternB(x, y));
    setRoi(maskA.get(), 0, 3, 2, 6, 4);
    src->maskROI = maskA.get();
    dst->maskROI = maskB.get();
    int w, h, first, last;
    ASSERT_EQ(1, fltCommonArea(src.get(), dst.get(), &w, &h, &first, &last));
    ASSERT_EQ(5, w);
    ASSERT_EQ(3, h);
    // The height goes before the width here, the reverse of fltCommonArea. The returned image
    // belongs to the caller, and ImagePtr takes it over.
    ImagePtr combined(fltCombineMasks(src.get(), dst.get(), &h, &w));
    ASSERT_NE(nullptr, combined);
    EXPECT_EQ(U1, combined->depth);
    EXPECT_EQ(1, combined->nChannels);
    EXPECT_EQ(nullptr, combined->roi);
    EXPECT_EQ(VEK_ORIGIN_TL, combined->origin);
    // The alignment is maskA's 16, not maskB's 4.
    EXPECT_EQ(16, combined->align);
    EXPECT_EQ(0, std::memcmp("GRAY", combined->colorModel, 4));
    EXPECT_EQ(5, combined->width);
    EXPECT_EQ(3, combined->height);
    for (int r = 0; r < 3; ++r)
        for (int s = 0; s < 5; ++s)
            EXPECT_EQ(patternA(s + 3, r + 2) && patternB(s, r), get(combined.get(), s, r) != 0)
                << "at " << r << "," << s;
}

// The copy starts at the ROI offset (5, 3): bit (0, 0) comes from 5 + 2 * 3 = 11 and is set, bit
// (1, 0) from 12 and is clear. With no mask on either image the result is null.
TEST_F(FltArea, ASingleMaskIsCopiedFromItsRoi)
{
    ImagePtr src = makeImage(U8, 1, 4, 2), dst = makeImage(U8, 1, 4, 2);
    ImagePtr mask = makeImage(U1, 1, 12, 6, L, 4);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 12; ++x) put(mask.get(), x, y, 1, patternA(x, y));
    setRoi(mask.get(), 0, 5, 3, 4, 2);
    dst->maskROI = mask.get();
    int h = 2, w = 4;
    ImagePtr combined(fltCombineMasks(src.get(), dst.get(), &h, &w));
    ASSERT_NE(nullptr, combined);
    EXPECT_EQ(4, combined->align);
    for (int r = 0; r < 2; ++r)
        for (int s = 0; s < 4; ++s)
            EXPECT_EQ(patternA(s + 5, r + 3), get(combined.get(), s, r) != 0);
    dst->maskROI = nullptr;
    EXPECT_EQ(nullptr, fltCombineMasks(src.get(), dst.get(), &h, &w));
}

// A mask the library refuses to combine gives no mask, not undefined bits.
TEST_F(FltArea, ARefusedCombinationGivesNoMask)
{
    ImagePtr src = makeImage(U8, 1, 4, 2), dst = makeImage(U8, 1, 4, 2);
    ImagePtr maskA = makeImage(U1, 1, 4, 2, L), maskB = makeImage(U8, 1, 4, 2);
    src->maskROI = maskA.get();
    dst->maskROI = maskB.get();
    int h = 2, w = 4;
    EXPECT_EQ(nullptr, fltCombineMasks(src.get(), dst.get(), &h, &w));
}

// The two rounds swap which image has a ROI and a mask, so both forms of each line are seen for
// source and destination. Border lines are expected for the source alone, in the order top,
// bottom, left, right; the bottom side is left unset and prints 0.
TEST_F(FltArea, ImagesArePrintedWithRoisBordersAndMasks)
{
    ImagePtr src = makeImage(U8, 3, 30, 20), dst = makeImage(U8, 3, 25, 15, L);
    ImagePtr srcMask = makeImage(U1, 1, 30, 20, L), dstMask = makeImage(U1, 1, 40, 30, L);
    setRoi(src.get(), 2, 1, 2, 10, 11);
    vekSetBorderMode(src.get(), VEK_BORDER_REFLECT, VEK_SIDE_TOP | VEK_SIDE_LEFT, 5);
    vekSetBorderMode(src.get(), VEK_BORDER_WRAP, VEK_SIDE_RIGHT, 7);
    src->maskROI = srcMask.get();
    fltPrintImages(src.get(), dst.get());
    EXPECT_EQ("src: Width= 30 Height=20 dataOrder=0 coi=2\n"
              "     xOffset=1 yOffset=2 roiWidth=10 roiHeight=11\n"
              "     BorderMode: Top-2 Bottom-0 Left-2 Right-3\n"
              "BorderConst:    5  0  5  7\n"
              "src->maskROI: Width= 30 Height=20\n"
              "src->maskROI hasn't roi\n"
              "dst: Width= 25 Height=15 dataOrder=1 roi is absent\n"
              "dst hasn't maskRoi\n",
              messages());

    // Messages accumulate, so the first round's text has to go before the second is compared.
    tstClearResultMessages();
    src->maskROI = nullptr;
    vekDeleteROI(src->roi);
    // The pointer must be cleared after the delete, since the printer reads the ROI whenever it is
    // not null.
    src->roi = nullptr;
    setRoi(dst.get(), 0, 3, 4, 5, 6);
    setRoi(dstMask.get(), 0, 7, 8, 9, 10);
    dst->maskROI = dstMask.get();
    fltPrintImages(src.get(), dst.get());
    EXPECT_EQ("src: Width= 30 Height=20 dataOrder=0 roi is absent\n"
              "     BorderMode: Top-2 Bottom-0 Left-2 Right-3\n"
              "BorderConst:    5  0  5  7\n"
              "dst: Width= 25 Height=15 dataOrder=1 coi=0\n"
              "     xOffset=3 yOffset=4 roiWidth=5 roiHeight=6\n"
              "dst->maskROI: Width= 40 Height=30\n"
              "     xOffset=7 yOffset=8 roiWidth=9 roiHeight=10\n",
              messages());
}

// Values are stored row by row: 3 columns and 2 rows print as two lines, 1 column and 3 rows as
// three. The count passed in appears in the last line but does not repeat the values. The
// floating-point form has no shift to print.
TEST_F(FltArea, KernelsArePrintedRowByRow)
{
    const int values[] = {1, 2, 3, -4, 5, 60};
    VekConvKernel* kernel = vekCreateConvKernel(3, 2, 1, 0, values, 2);
    ASSERT_NE(nullptr, kernel);
    fltPrintKernel(kernel, 2);
    EXPECT_EQ("Values=\n 1 2 3\n -4 5 60\nanchorX=1 anchorY=0 nShiftR=2 (2 kernels)\n",
              messages());
    // The kernel is still the caller's, whole.
    EXPECT_EQ(60, kernel->values[5]);
    vekDeleteConvKernel(kernel);

    tstClearResultMessages();
    const float fvalues[] = {0.5f, -1.25f, 3.0f};
    VekConvKernelFP* fkernel = vekCreateConvKernelFP(1, 3, 0, 2, fvalues);
    ASSERT_NE(nullptr, fkernel);
    fltPrintKernelFP(fkernel, 1);
    EXPECT_EQ("ValuesFP=\n 0.5\n -1.25\n 3\nanchorX=0 anchorY=2 (1 kernels)\n", messages());
    vekDeleteConvKernelFP(fkernel);
}

TEST_F(FltArea, RandomInRangeDrawsModuloTheUpperBound)
{
    const struct {
        int a, b, expected, draws;
    } fixed[] = {{1, 1, 1, 0}, {5, 3, 3, 0}, {0, 1, 0, 1}, {40000, 50000, 40000, 0},
                 {-5, 0, -5, 0}};
    for (auto& c : fixed) {
        tstSrand(11);
        EXPECT_EQ(c.expected, fltRandomInRange(c.a, c.b)) << c.a << ".." << c.b;
        // The generator's next number, taken before nextAfter() reseeds it.
        const int next = tstRand();
        EXPECT_EQ(nextAfter(11, c.draws), next) << "draws for " << c.a << ".." << c.b;
    }
    // Drawn again until at least a: the first draw at least a, taken modulo b.
    tstSrand(3);
    std::vector<int> draws;
    // Forty recorded draws leave room for the rejected ones among ten results; another seed or
    // more results may need a longer list.
    for (int i = 0; i < 40; ++i) draws.push_back(tstRand() % 10);
    tstSrand(3);
    size_t next = 0;
    for (int i = 0; i < 10; ++i) {
        // Results lie in 6 to 9, as modulo 10 cannot give the upper bound itself.
        int r = fltRandomInRange(6, 10);
        while (draws[next] < 6) ++next;
        EXPECT_EQ(draws[next++], r);
    }
    // A negative lower bound never rejects a draw.
    tstSrand(3);
    EXPECT_EQ(draws[0], fltRandomInRange(-7, 10));
}

// The mask is 10 x 6 and the radius 3, half its height. Row i and column j are inside when i * i +
// j * j < 9: (2, 2) gives 8 and is in, (3, 0) gives 9 and is out, which leaves exactly the 3 x 3
// corner and nine draws.
TEST_F(FltArea, DiscMaskDrawsOnlyInsideTheQuarterDisc)
{
    ImagePtr mask = makeImage(U1, 1, 10, 6, L);
    // All bits start set, so each 0 found outside the disc must have been written by the helper.
    std::memset(mask->imageData, 0xFF, (size_t)mask->imageSize);
    tstSrand(5);
    std::vector<int> draws;
    for (int i = 0; i < 9; ++i) draws.push_back(tstRand());
    tstSrand(5);
    fltRandomDiscMask(mask.get());
    const int next = tstRand();
    EXPECT_EQ(nextAfter(5, 9), next);
    int k = 0;
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 10; ++j) {
            // Draws are used row by row, and the lowest bit of each becomes the mask bit.
            int expected = i < 3 && j < 3 ? draws[k++] & 1 : 0;
            EXPECT_EQ(expected, get(mask.get(), j, i)) << "at " << i << "," << j;
        }
}

// The ROI starts at column 3, inside a byte, so bits to be kept share bytes with bits to be
// written. The disc is measured from the ROI's corner with radius 4: pixel (3, 6) is i = 4, j = 0,
// gives 16 and must be 0. Bits inside the disc are random and are not checked.
TEST_F(FltArea, DiscMaskKeepsTheBitsOutsideItsRoi)
{
    ImagePtr mask = makeImage(U1, 1, 16, 10, L);
    std::memset(mask->imageData, 0xFF, (size_t)mask->imageSize);
    setRoi(mask.get(), 0, 3, 2, 8, 8);
    tstSrand(2);
    fltRandomDiscMask(mask.get());
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 16; ++x) {
            int i = y - 2, j = x - 3;
            bool inRoi = i >= 0 && i < 8 && j >= 0 && j < 8;
            if (!inRoi) {
                EXPECT_EQ(1, get(mask.get(), x, y)) << x << "," << y;
            } else if (i * i + j * j >= 16) {
                EXPECT_EQ(0, get(mask.get(), x, y)) << x << "," << y;
            }
        }
}

}  // namespace

}  // namespace common_fltarea_test
