// The filter tests' per-depth comparison of a library result with a
// reference result.
#include "common_util.h"
#include "fltcompare.h"

#include <cmath>

namespace common_fltcompare_test {

using namespace cu;

namespace {

// Checks that the comparison functions return 1 for matching images and 0 for differing ones, and
// that they leave the right traces: the largest absolute and relative errors, marks in a
// difference image and a text for the first difference. A test builds a source, a reference, a
// library result and usually a difference image, puts a few values into them, runs a comparison
// and reads the outputs back. The text gathers in a buffer that outlasts a single call, so a test
// that checks it after each of several comparisons has to clear it in between.
class FltCompare : public CommonTest {};

// The tolerances of the 8u blur test.
const double ABS_TOL = 1, REL_THRESHOLD = 10000, REL_TOL = 0.001;

// An error equal to the tolerance still passes: 10 against 11 gives e = 1 and a match, 10 against
// 12 gives e = 2 and a mark.
TEST_F(FltCompare, IntegerValuesWithinTheAbsoluteTolerance)
{
    const struct {
        double standard, actual;
        int match;
        double maxAbs;
    } cases[] = {{10, 11, 1, 1}, {10, 12, 0, 2}, {200, 199, 1, 1}, {0, 255, 0, 255}};
    for (auto& c : cases) {
        ImagePtr src = makeImage(U8, 1, 3, 2), standard = makeImage(U8, 1, 3, 2),
                 actual = makeImage(U8, 1, 3, 2), diff = makeImage(U8, 1, 3, 2);
        put(standard.get(), 1, 1, 1, c.standard);
        put(actual.get(), 1, 1, 1, c.actual);
        // Neither error can be negative, so a -1 left over would show that the function did not
        // write its outputs.
        double maxAbs = -1, maxRel = -1;
        EXPECT_EQ(c.match, fltCompareImages8U(src.get(), standard.get(), actual.get(), diff.get(),
                                              ABS_TOL, REL_THRESHOLD, REL_TOL, &maxAbs, &maxRel))
            << c.standard << " vs " << c.actual;
        EXPECT_EQ(c.maxAbs, maxAbs);
        // No value here is above REL_THRESHOLD, so the relative error is never taken and is
        // reported as 0, even for 0 against 255.
        EXPECT_EQ(0, maxRel);
        EXPECT_EQ(c.match ? 0 : FLT_DIFF_MARK, get(diff.get(), 1, 1));
    }
}

// Above the threshold of 10000 the absolute tolerance no longer decides. The first pixel is off by
// 50, far more than ABS_TOL, yet 50 / 100050 is about 0.0005 and passes; the second gives 100 /
// 50100, about 0.002, and fails.
TEST_F(FltCompare, LargeIntegerValuesCompareRelatively)
{
    ImagePtr src = makeImage(S32, 1, 2, 1), standard = makeImage(S32, 1, 2, 1),
             actual = makeImage(S32, 1, 2, 1), diff = makeImage(S32, 1, 2, 1);
    put(standard.get(), 0, 0, 1, 100000);
    put(actual.get(), 0, 0, 1, 100050);   // 0.05 % off: within 0.001
    put(standard.get(), 1, 0, 1, -50000);
    put(actual.get(), 1, 0, 1, -50100);   // 0.2 % off
    double maxAbs, maxRel;
    EXPECT_EQ(0, fltCompareImages32S(src.get(), standard.get(), actual.get(), diff.get(), ABS_TOL,
                                     10000, REL_TOL, &maxAbs, &maxRel));
    EXPECT_EQ(100, maxAbs);
    // The relative error is reported in percent and is taken against the magnitude of the actual
    // value, -50100, not of the reference: about 0.1996.
    EXPECT_NEAR(100.0 * 100 / 50100, maxRel, 1e-9);
    EXPECT_EQ(0, get(diff.get(), 0, 0));
    EXPECT_EQ(FLT_DIFF_MARK, get(diff.get(), 1, 0));
}

// ABS_TOL is 1 here and would accept 0.5 against 0.502, but float values below the threshold are
// held to REL_TOL: 0.0009 passes and 0.002 fails. Above it the quotient decides: 10 / 20010 is
// about 0.0005 and passes, 30 / 20030 is about 0.0015 and fails.
TEST_F(FltCompare, FloatValuesUseTheRelativeToleranceAsAbsoluteBound)
{
    const struct {
        float standard, actual;
        int match;
    } cases[] = {{0.5f, 0.5009f, 1}, {0.5f, 0.502f, 0}, {20000.f, 20010.f, 1}, {20000.f, 20030.f, 0}};
    for (auto& c : cases) {
        ImagePtr src = makeImage(F32, 1, 1, 1), standard = makeImage(F32, 1, 1, 1),
                 actual = makeImage(F32, 1, 1, 1), diff = makeImage(F32, 1, 1, 1);
        put(standard.get(), 0, 0, 1, c.standard);
        put(actual.get(), 0, 0, 1, c.actual);
        double maxAbs, maxRel;
        EXPECT_EQ(c.match, fltCompareImages32F(src.get(), standard.get(), actual.get(), diff.get(),
                                               ABS_TOL, REL_THRESHOLD, REL_TOL, &maxAbs, &maxRel))
            << c.standard << " vs " << c.actual;
        // The error is worked out again from the stored floats, because decimals such as 0.5009
        // have no exact float value.
        double e = std::fabs((double)c.actual - c.standard);
        EXPECT_DOUBLE_EQ(e, maxAbs);
        EXPECT_DOUBLE_EQ(100 * e / std::fabs(c.actual), maxRel);
    }
}

// A NaN on either side must count as a difference, even with tolerances of 1e9 that would accept
// nearly any finite error. Comparisons with NaN are false, so a test written as "error >
// tolerance" alone would let it pass.
TEST_F(FltCompare, NanAlwaysDiffers)
{
    ImagePtr src = makeImage(F32, 1, 2, 1), standard = makeImage(F32, 1, 2, 1),
             actual = makeImage(F32, 1, 2, 1), diff = makeImage(F32, 1, 2, 1);
    put(actual.get(), 0, 0, 1, std::nan(""));
    put(standard.get(), 1, 0, 1, std::nan(""));
    double maxAbs, maxRel;
    EXPECT_EQ(0, fltCompareImages32F(src.get(), standard.get(), actual.get(), diff.get(), 1e9, 0,
                                     1e9, &maxAbs, &maxRel));
    EXPECT_TRUE(std::isnan(maxAbs));
    EXPECT_EQ(FLT_DIFF_MARK, get(diff.get(), 0, 0));
    EXPECT_EQ(FLT_DIFF_MARK, get(diff.get(), 1, 0));
}

// Only the first difference is written, with the masks at that pixel;
// every differing pixel is marked, its other channels cleared.
TEST_F(FltCompare, FirstDifferenceIsReportedEveryDifferenceMarked)
{
    // The source mask has the image's size, while the result's mask is larger and has its ROI at
    // (1, 1). Image pixel (2, 1) is therefore mask pixel (3, 2), and the 1 put there shows that
    // the mask is read through its ROI.
    ImagePtr src = makeImage(S8, 3, 4, 3), standard = makeImage(S8, 3, 4, 3),
             actual = makeImage(S8, 3, 4, 3), diff = makeImage(S8, 3, 4, 3);
    ImagePtr srcMask = makeImage(U1, 1, 4, 3, L), actualMask = makeImage(U1, 1, 8, 8, L);
    put(srcMask.get(), 2, 1, 1, 1);
    setRoi(actualMask.get(), 0, 1, 1, 6, 6);
    put(actualMask.get(), 3, 2, 1, 1);
    src->maskROI = srcMask.get();
    actual->maskROI = actualMask.get();
    // The old value 55 in all three channels shows that marking a pixel overwrites channel 1 and
    // clears channels 2 and 3.
    for (int ch = 1; ch <= 3; ++ch) put(diff.get(), 3, 2, ch, 55);
    put(actual.get(), 2, 1, 3, -1);   // first: row 1, column 2, channel 3
    // This pixel has a lower channel number but a later row, so the report would name it first if
    // channels were scanned before rows. Neither mask selects it, yet it is still compared and
    // marked.
    put(actual.get(), 3, 2, 2, 9);
    double maxAbs, maxRel;
    EXPECT_EQ(0, fltCompareImages8S(src.get(), standard.get(), actual.get(), diff.get(), 0, 1000,
                                    0, &maxAbs, &maxRel));
    // Values are printed in hexadecimal after widening to int, so the 8s value -1 appears as
    // FFFFFFFF.
    EXPECT_EQ("diff. image data: channel=3 string=1 colomn=2: it is FFFFFFFF  instead of 0\n"
              "src->maskROI value =1\n"
              "actual dst maskROI value =1\n",
              messages());
    EXPECT_EQ(9, maxAbs);
    // The difference was in channel 3, but the mark goes into channel 1.
    EXPECT_EQ(FLT_DIFF_MARK, get(diff.get(), 2, 1, 1));
    EXPECT_EQ(FLT_DIFF_MARK, get(diff.get(), 3, 2, 1));
    EXPECT_EQ(0, get(diff.get(), 3, 2, 2));
    EXPECT_EQ(0, get(diff.get(), 3, 2, 3));
    EXPECT_EQ(0, get(diff.get(), 0, 0, 1));
}

// The difference image is written from its own ROI origin.
TEST_F(FltCompare, MarksLandInTheDifferenceImagesRoi)
{
    ImagePtr src = makeImage(U16, 1, 3, 3, L), standard = makeImage(U16, 1, 3, 3, L),
             actual = makeImage(U16, 1, 3, 3, L), diff = makeImage(U16, 1, 10, 10, L);
    setRoi(diff.get(), 0, 4, 5, 6, 5);
    put(actual.get(), 1, 2, 1, 500);
    double maxAbs, maxRel;
    EXPECT_EQ(0, fltCompareImages16U(src.get(), standard.get(), actual.get(), diff.get(), 1,
                                     10000, 0.001, &maxAbs, &maxRel));
    // Pixel (1, 2) of the compared images lands at (4 + 1, 5 + 2) = (5, 7). The text below keeps
    // the compared images' own position, and 1F4 is 500.
    EXPECT_EQ(FLT_DIFF_MARK, get(diff.get(), 5, 7));
    EXPECT_EQ("diff. image data: channel=1 string=2 colomn=1: it is 1F4  instead of 0\n",
              messages());
}

TEST_F(FltCompare, RoisAreIgnoredAndPutBack)
{
    ImagePtr src = makeImage(U8, 1, 4, 4), standard = makeImage(U8, 1, 4, 4),
             actual = makeImage(U8, 1, 4, 4), diff = makeImage(U8, 1, 4, 4);
    setRoi(standard.get(), 0, 1, 1, 2, 2);
    setRoi(actual.get(), 0, 2, 2, 2, 2);
    // The pointers are kept so that the test can tell the original ROI objects from equal copies
    // after the call.
    VekROI* standardRoi = standard->roi;
    VekROI* actualRoi = actual->roi;
    put(actual.get(), 0, 0, 1, 40);   // outside both ROIs
    double maxAbs, maxRel;
    EXPECT_EQ(0, fltCompareImages8U(src.get(), standard.get(), actual.get(), diff.get(), 1, 1000,
                                    0, &maxAbs, &maxRel));
    EXPECT_EQ(standardRoi, standard->roi);
    EXPECT_EQ(actualRoi, actual->roi);
    EXPECT_EQ(FLT_DIFF_MARK, get(diff.get(), 0, 0));
}

TEST_F(FltCompare, RowPaddingIsNotCompared)
{
    ImagePtr src = makeImage(U8, 1, 3, 2), standard = makeImage(U8, 1, 3, 2),
             actual = makeImage(U8, 1, 3, 2), diff = makeImage(U8, 1, 3, 2);
    // Without padding, byte 3 would be the first pixel of row 1 and the test would change real
    // data, so it stops here in that case.
    ASSERT_GT(actual->widthStep, 3);
    actual->imageData[3] = 99;
    actual->imageData[actual->widthStep + 5] = 99;
    double maxAbs = -1, maxRel = -1;
    // Both tolerances are 0, so a single padding byte taken into the comparison would turn the
    // result to 0.
    EXPECT_EQ(1, fltCompareImages8U(src.get(), standard.get(), actual.get(), diff.get(), 0, 1000,
                                    0, &maxAbs, &maxRel));
    EXPECT_EQ(0, maxAbs);
    EXPECT_EQ("", messages());
}

// Each entry changes just one of width, height and channel count from the 4 x 3 single-channel
// reference. The function must return before it touches the error outputs, which keep their -7,
// and before it prints.
TEST_F(FltCompare, OtherSizesDifferWithoutOutput)
{
    const struct {
        int w, h, nc;
    } others[] = {{5, 3, 1}, {4, 2, 1}, {4, 3, 3}};
    for (auto& o : others) {
        ImagePtr src = makeImage(U8, 1, 4, 3), standard = makeImage(U8, 1, 4, 3),
                 actual = makeImage(U8, o.nc, o.w, o.h), diff = makeImage(U8, 1, 4, 3);
        double maxAbs = -7, maxRel = -7;
        EXPECT_EQ(0, fltCompareImages8U(src.get(), standard.get(), actual.get(), diff.get(), 0,
                                        1000, 0, &maxAbs, &maxRel));
        EXPECT_EQ(-7, maxAbs);
        EXPECT_EQ(-7, maxRel);
    }
    EXPECT_EQ("", messages());
}

// Tolerances of 100 have no effect on 1u images. Columns 9 and 10 share the second byte of the
// row, with the leftmost pixel in the highest bit, so the reference byte is 40 and the actual one
// 20 in hexadecimal. The text prints these bytes, not the single bits.
TEST_F(FltCompare, BitsCompareExactlyAndPrintTheirBytes)
{
    ImagePtr src = makeImage(U1, 1, 12, 2, L), standard = makeImage(U1, 1, 12, 2, L),
             actual = makeImage(U1, 1, 12, 2, L), diff = makeImage(U1, 1, 12, 2, L);
    put(standard.get(), 0, 1, 1, 1);
    put(standard.get(), 9, 1, 1, 1);
    put(actual.get(), 0, 1, 1, 1);
    put(actual.get(), 10, 1, 1, 1);
    double maxAbs = -1, maxRel = -1;
    EXPECT_EQ(0, fltCompareImages1U(src.get(), standard.get(), actual.get(), diff.get(), 100, 0,
                                    100, &maxAbs, &maxRel));
    EXPECT_EQ("diff. image data: channel=1 string=1 colomn=9: it is 20  instead of 40\n",
              messages());
    // Bit differences do not enter the error figures, so both are 0 although the images differ.
    EXPECT_EQ(0, maxAbs);
    EXPECT_EQ(0, maxRel);
    // A 1u difference image can hold only a set bit as its mark; column 0, set in both images,
    // stays clear.
    EXPECT_EQ(1, get(diff.get(), 9, 1));
    EXPECT_EQ(1, get(diff.get(), 10, 1));
    EXPECT_EQ(0, get(diff.get(), 0, 1));
}

// Without a difference image (a frame that will not show one) the
// comparison judges and reports the same.
TEST_F(FltCompare, WithoutADifferenceImageTheSameVerdict)
{
    const struct {
        int depth;
        const char* first;
    } cases[] = {{U1, "diff. image data: channel=1 string=1 colomn=2: it is 20  instead of 0\n"},
                 {U8, "diff. image data: channel=1 string=1 colomn=2: it is 1  instead of 0\n"},
                 {F32, "diff. image data: channel=1 string=1 colomn=2: it is 1  instead of 0\n"}};
    for (auto& c : cases) {
        // The whole text is compared below, so the previous case's line must be gone.
        tstClearResultMessages();
        ImagePtr src = makeImage(c.depth, 1, 4, 3, L), standard = makeImage(c.depth, 1, 4, 3, L),
                 actual = makeImage(c.depth, 1, 4, 3, L);
        put(actual.get(), 2, 1, 1, 1);
        double maxAbs = -1, maxRel = -1;
        int (*compare)(const VekImage*, VekImage*, VekImage*, VekImage*, double, double, double,
                       double*, double*) = c.depth == U1   ? fltCompareImages1U
                                           : c.depth == U8 ? fltCompareImages8U
                                                           : fltCompareImages32F;
        EXPECT_EQ(0, compare(src.get(), standard.get(), actual.get(), nullptr, 0, 1000, 0, &maxAbs,
                             &maxRel))
            << c.depth;
        EXPECT_EQ(c.first, messages()) << c.depth;
        EXPECT_EQ(c.depth == U1 ? 0 : 1, maxAbs) << c.depth;
    }
}

// The rule follows the source's depth: a 32f source judges 8u results by
// the float rule.
TEST_F(FltCompare, TheSourceDepthChoosesTheRule)
{
    // Only the source is 32f. The other images and the called function are 8u, so a failure can
    // come only from the source's depth.
    ImagePtr src = makeImage(F32, 1, 1, 1), standard = makeImage(U8, 1, 1, 1),
             actual = makeImage(U8, 1, 1, 1), diff = makeImage(U8, 1, 1, 1);
    put(standard.get(), 0, 0, 1, 100);
    put(actual.get(), 0, 0, 1, 101);
    double maxAbs, maxRel;
    // The integer rule would pass with absTol 1; the float rule fails e > relTol.
    EXPECT_EQ(0, fltCompareImages8U(src.get(), standard.get(), actual.get(), diff.get(), 1, 1000,
                                    0.5, &maxAbs, &maxRel));
}

}  // namespace

}  // namespace common_fltcompare_test
