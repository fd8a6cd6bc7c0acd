/* The parameter printers, as a table of calls and the texts they give. */
#include "cm_print.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tstcore.h"

#include <gtest/gtest.h>

#include <string.h>

#include <functional>
#include <string>
#include <vector>

namespace heap_print_test {

namespace {

// Holds the call as a function, so a printer runs when its row is reached and not while the table
// is being built. The what text names the row in a failure message.
struct Case {
    const char* what;
    std::function<const char*()> print;
    const char* expected;
};

// Takes depth first and the colour names last, unlike vekCreateImageHeader, so the arguments are
// reordered here. The four trailing NULLs leave the optional parts unset; tests attach a ROI, mask
// or tiles afterwards. The caller must release the header, normally by passing it to keep.
VekImage* header(int depth, int channels, int alpha, int order, int origin, int align,
                 int width, int height, const char* model = "RGB", const char* seq = "BGR")
{
    return vekCreateImageHeader(channels, alpha, depth, model, seq, order, origin, align,
                                width, height, NULL, NULL, NULL, NULL);
}

// Owns the images of a test and puts the printers' shared settings back afterwards. Tests create
// images through keep and hand their tables to run.
class PrintFixture : public ::testing::Test {
protected:
    // Each image may be listed once only, since TearDown deallocates every entry.
    std::vector<VekImage*> images;

    void TearDown() override
    {
        // Runs after the test body has returned, so no image may still point at a local of the
        // test by then.
        for (VekImage* image : images) vekDeallocate(image, VEK_IMAGE_ALL);
        // The border switch is global and would otherwise change the image summaries in later
        // tests.
        tvekSetShowBorder(0);
        // Ends the life of the strings the printers returned, so no text may be used past its
        // test.
        tvekTempStringsFree();
    }
    // Returns its argument, so that creating and registering an image fit in one expression.
    VekImage* keep(VekImage* image)
    {
        images.push_back(image);
        return image;
    }
    // The printed text is borrowed and not freed here. ASSERT_NE leaves only this function, so a
    // null text skips the remaining rows while the calling test goes on.
    static void run(const std::vector<Case>& cases)
    {
        for (const Case& c : cases) {
            const char* text = c.print();
            ASSERT_NE(nullptr, text) << c.what;
            EXPECT_STREQ(c.expected, text) << c.what;
        }
    }
};

TEST_F(PrintFixture, NumbersAndSizes)
{
    // The number of decimals falls as the value grows: 0.05 gets four, 0.5 three, 1.5 two, 42.25
    // one and 100 none. 0.005 and 12345 lie outside that span and switch to an exponent. 42.25 is
    // an exact tie and rounds to the even digit, giving 42.2. The value7 form pads 1.50 to seven
    // characters but does not cut a longer text.
    run({
        {"int", [] { return tvekTextInt(-12); }, "-12"},
        {"int2", [] { return tvekTextInt2(7); }, "7"},
        {"value 0", [] { return tvekTextValue(0); }, "0.0"},
        {"value tiny", [] { return tvekTextValue(1e-39); }, "0.0"},
        {"value -0.05", [] { return tvekTextValue(-0.05); }, "-0.0500"},
        {"value 0.5", [] { return tvekTextValue(0.5); }, "0.500"},
        {"value 1.5", [] { return tvekTextValue(1.5); }, "1.50"},
        {"value 42.25", [] { return tvekTextValue(42.25); }, "42.2"},
        {"value 100", [] { return tvekTextValue(100); }, "100"},
        {"value 0.005", [] { return tvekTextValue(0.005); }, "5.00e-03"},
        {"value 12345", [] { return tvekTextValue(12345); }, "1.23e+04"},
        {"value7 short", [] { return tvekTextValue7(1.5); }, "   1.50"},
        {"value7 long", [] { return tvekTextValue7(-12345); }, " -1.23e+04"},
        {"real3g", [] { return tvekTextReal3g(3.14159); }, "3.14"},
        {"size", [] { return tvekTextSize(64, 32); }, "64x32"},
        {"fraction", [] { return tvekTextFraction(1, 3); }, "1/3_"},
    });
}

TEST_F(PrintFixture, LayoutWords)
{
    // Unknown orders and origins give as many question marks as the real words have letters, five
    // for Pixel and two for tl. The colour printer shows the channel sequence, BGRA, and not the
    // model RGBA. The ROI {2, 3, 4, 50, 60} prints as channel 2, offset (3 4) and size 50x60, and
    // the short form drops the channel. For tiles the last argument picks bare, bracketed or
    // labelled text, and also whether NULL prints as nothing or as null.
    run({
        {"1u", [] { return tvekTextDepth(VEK_DEPTH_1U); }, "1u"},
        {"16s", [] { return tvekTextDepth(VEK_DEPTH_16S); }, "16s"},
        {"32f", [] { return tvekTextDepth(VEK_DEPTH_32F); }, "32f"},
        {"unknown depth", [] { return tvekTextDepth(3); }, "???"},
        {"to none", [] { return tvekTextToDepth(0); }, ""},
        {"to 8s", [] { return tvekTextToDepth(VEK_DEPTH_8S); }, "->8s"},
        {"pixel", [] { return tvekTextDataOrder(0); }, "Pixel"},
        {"plane", [] { return tvekTextDataOrder(1); }, "Plane"},
        {"order ?", [] { return tvekTextDataOrder(5); }, "?????"},
        {"tl", [] { return tvekTextOrigin(0); }, "tl"},
        {"bl", [] { return tvekTextOrigin(1); }, "bl"},
        {"origin ?", [] { return tvekTextOrigin(2); }, "??"},
        {"align", [] { return tvekTextAlign(16); }, "align16"},
        {"model RGBA", [] { return tvekTextColorModel("RGBA", "BGRA"); }, "BGRA"},
        {"model GRAY", [] { return tvekTextColorModel("GRAY", "GRAY"); }, "GRAY"},
        {"roi", [] { VekROI r = {2, 3, 4, 50, 60}; return tvekTextRoi(&r); }, "2(3 4)->50x60"},
        {"roi null", [] { return tvekTextRoi(NULL); }, "null"},
        {"roi short", [] { VekROI r = {2, 3, 4, 50, 60}; return tvekTextRoiShort(&r); },
         "(3 4)->50x60"},
        {"mask null", [] { return tvekTextMask(NULL); }, "null"},
        {"tiles", [] { VekTileInfo t = {NULL, NULL, NULL, 64, 32}; return tvekTextTileSize(&t, 0); },
         "64x32"},
        {"tiles 1", [] { VekTileInfo t = {NULL, NULL, NULL, 64, 32}; return tvekTextTileSize(&t, 1); },
         "[64x32]"},
        {"tiles 2", [] { VekTileInfo t = {NULL, NULL, NULL, 64, 32}; return tvekTextTileSize(&t, 2); },
         "tiles[64x32]"},
        {"no tiles", [] { return tvekTextTileSize(NULL, 0); }, ""},
        {"no tiles 1", [] { return tvekTextTileSize(NULL, 1); }, "null"},
    });
}

TEST_F(PrintFixture, ImageSummaries)
{
    VekImage* rgb = keep(header(VEK_DEPTH_8U, 3, 0, 0, 1, 8, 120, 60));
    rgb->roi = vekCreateROI(0, 0, 0, 120, 60);
    // This is a local, so rgb may point to it only until the test body ends.
    VekTileInfo tiles = {NULL, NULL, NULL, 64, 64};
    VekImage* alpha = keep(header(VEK_DEPTH_16U, 4, 4, 1, 0, 4, 10, 5, "RGBA", "RGBA"));
    VekImage* mask = keep(header(VEK_DEPTH_1U, 1, 0, 0, 0, 4, 30, 20, "GRAY", "GRAY"));
    mask->roi = vekCreateROI(0, 2, 3, 10, 11);
    VekImage noChannels;
    memset(&noChannels, 0, sizeof noChannels);
    // Copies the four letters without a closing zero. With the channel count left at 0, the
    // printer falls back on this model name instead of a number.
    memcpy(noChannels.colorModel, "GRAY", 4);
    // noChannels lives on the stack and is not passed to keep, so TearDown does not try to
    // deallocate it.
    VekImage* none = &noChannels;

    rgb->tileInfo = &tiles;
    // The summary joins depth, channels with size, order, alignment, origin and colours, then the
    // ROI and tiles when they are set. A non-zero alpha channel puts an A before the channel
    // count, as in A4x10x5.
    run({
        {"summary", [&] { return tvekTextImage(rgb, NULL); },
         "8u 3x120x60 Pixel align8 bl BGR 0(0 0)->120x60 [64x64]"},
        {"size alpha", [&] { return tvekTextSizeAlpha(alpha); }, "A4x10x5"},
        {"channels", [&] { return tvekTextChannels(alpha); }, "AC4"},
        {"channels of a model", [&] { return tvekTextChannels(none); }, "GRAY"},
        {"image size", [&] { return tvekTextImageSize(rgb); }, "120x60"},
        {"mask", [&] { return tvekTextMask(mask); }, "30x20 (2 3)->10x11"},
        {"null image", [] { return tvekTextImage(NULL, NULL); }, "null"},
    });
    // Detaches the local tiles before TearDown deallocates the image.
    rgb->tileInfo = NULL;

    alpha->maskROI = mask;
    // The second argument is put in front of the mask details, so a line break with indent moves
    // them to their own line. TVEK_PREFIX_NONE reduces them to the bare word mask.
    run({
        {"mask part", [&] { return tvekTextImage(alpha, "\n  "); },
         "16u A4x10x5 Plane align4 tl RGBA\n  mask: 30x20 (2 3)->10x11"},
        {"short mask", [&] { return tvekTextImage(alpha, TVEK_PREFIX_NONE); },
         "16u A4x10x5 Plane align4 tl RGBA mask"},
    });
    // The mask has its own entry in images, so alpha must let go of it before both are
    // deallocated.
    alpha->maskROI = NULL;
}

TEST_F(PrintFixture, BordersOnlyWhenAsked)
{
    VekImage* image = keep(header(VEK_DEPTH_8U, 1, 0, 0, 0, 4, 4, 4, "GRAY", "GRAY"));
    vekSetBorderMode(image, VEK_BORDER_CONSTANT, VEK_SIDE_ALL, 7);
    // The border is already set to the constant 7 here, yet the summary leaves it out until
    // tvekSetShowBorder turns it on.
    EXPECT_STREQ("8u 1x4x4 Pixel align4 tl GRAY", tvekTextImage(image, NULL));
    EXPECT_EQ(1, tvekBorderUniform(image));

    tvekSetShowBorder(1);
    EXPECT_STREQ("8u 1x4x4 Pixel align4 tl GRAY border=7", tvekTextImage(image, NULL));

    vekSetBorderMode(image, VEK_BORDER_REFLECT, VEK_SIDE_LEFT, 0);
    vekSetBorderMode(image, VEK_BORDER_WRAP, VEK_SIDE_RIGHT, 0);
    // Changes the constant of the bottom side alone, which keeps its constant mode. The four sides
    // now differ, so the summary goes from the single "border=7" to a list by side.
    image->BorderConst[VEK_SIDE_BOTTOM_INDEX] = 9;
    EXPECT_EQ(0, tvekBorderUniform(image));
    EXPECT_STREQ("top=7 bottom=9 left=reflect right=wrap", tvekTextBorder(image));
    EXPECT_STREQ("8u 1x4x4 Pixel align4 tl GRAY border: top=7 bottom=9 left=reflect right=wrap",
                 tvekTextImage(image, NULL));
    vekSetBorderMode(image, VEK_BORDER_REPLICATE, VEK_SIDE_TOP, 0);
    EXPECT_STREQ("replicate", tvekTextBorderSide(image, 0));
    // Writes a mode that the printer has no word for straight into side 0, the top, to reach the
    // question marks.
    image->BorderMode[0] = 9;
    EXPECT_STREQ("????", tvekTextBorderSide(image, 0));
}

TEST_F(PrintFixture, TransformsFiltersAndGeometry)
{
    // Static, because the lambdas below capture nothing and can therefore use only variables with
    // static storage.
    static const double quad[4][2] = {{0, 0}, {10.5, 0}, {10.5, 20}, {0, 20}};
    static const double affine[2][3] = {{1, 0, 0.5}, {0, 2, 100}};
    // Flag words are joined with '+', one for each bit set: 0x85 is 0x80, 0x04 and 0x01 and gives
    // three words. The zoom calls take the interpolation first and then two fractions, so 1, 1, 2,
    // 3, 4 reads as linear, 1/2 and 3/4. The shift 1.25 prints as 1.2, again a tie rounded to the
    // even digit.
    run({
        {"fft 0", [] { return tvekTextFftFlags(0); }, ""},
        {"fft 0x85", [] { return tvekTextFftFlags(0x85); }, "Forward+NoScale+Free"},
        {"fft to", [] { return tvekTextFftFlagsTo(0x32, VEK_DEPTH_32F); }, "Inverse+UseInt+UseFloat->32f"},
        {"dct", [] { return tvekTextDctFlags(0x19); }, "Forward+Free+UseInpBuf"},
        {"dct to", [] { return tvekTextDctFlagsTo(2, 0); }, "Inverse"},
        {"fixed", [] { return tvekTextFixedFilter(10); }, "sharpen_3x3"},
        {"fixed bad", [] { return tvekTextFixedFilter(11); }, "???"},
        {"combine", [] { return tvekTextCombineMode(2); }, "sumsqroot"},
        {"combine bad", [] { return tvekTextCombineMode(7); }, "??"},
        {"interp", [] { return tvekTextInterpolation(3); }, "super"},
        {"warp interp", [] { return tvekTextWarpInterp(1, 2); }, "Q_to_R cubic"},
        {"angle", [] { return tvekTextAngleInterp(45.5, 0); }, "45.5 nn"},
        {"zoom", [] { return tvekTextZoomFactors(1, 1, 2, 3, 4); }, "1/2x 3/4y linear"},
        {"zoom size", [] { return tvekTextZoomFactorsSize(9, 1, 2, 3, 4, 5, 6); },
         "1/2x 3/4y 5x6 ???"},
        {"mirror", [] { return tvekTextMirrorAxis(-1); }, "hv"},
        {"rotate", [] { return tvekTextRotate(30, 1.25, -2, 1); },
         "angle=30.0 shift=(1.2, -2.0) interpolate=linear"},
        {"shear", [] { return tvekTextShear(0.5, 0, 1, 2, 0); },
         "shear=(0.500,0.0) shift=(1.0,2.0) interpolate=nn"},
        {"quad", [] { return tvekTextQuad(quad); },
         "                 0.0     0.0\n                10.5     0.0\n"
         "                10.5    20.0\n                 0.0    20.0"},
        {"warp affine", [] { return tvekTextWarpAffine(affine, 1); },
         "interpolate=linear coeffs:\n        1.00         0.0       0.500\n"
         "         0.0        2.00         100"},
    });
}

TEST_F(PrintFixture, KernelSetsByFunction)
{
    static int values[9] = {1, -2, 3, 4, 5, 6, 7, 8, 9};
    static float fvalues[3] = {0.5f, 1.0f, -2.0f};
    static VekConvKernel k3 = {3, 3, 1, 1, values, 0};
    // Differs from k3 only in its last member, the shift of 2, which adds "sh" to the printed
    // size.
    static VekConvKernel k3sh = {3, 3, 1, 1, values, 2};
    static VekConvKernel row = {5, 1, 2, 0, values, 1};
    static VekConvKernel column = {1, 3, 0, 1, values, 0};
    // Has no values, so it suits the size printers only; a listing would have to read them.
    static VekConvKernelFP f3 = {3, 3, 1, 1, NULL};
    static VekConvKernelFP frow = {3, 1, 1, 0, fvalues};
    static VekConvKernelFP fcolumn = {1, 3, 0, 1, fvalues};
    static VekConvKernel* pair[] = {&k3, &k3sh};
    // The order matters: the row kernel comes first and gives the width, the column kernel second
    // and gives the height.
    static VekConvKernel* separable[] = {&row, &column};
    static VekConvKernel* halfNull[] = {&row, NULL};
    static VekConvKernelFP* fpair[] = {&f3, NULL};
    static VekConvKernelFP* fseparable[] = {&frow, &fcolumn};
    // The function name decides how the set is read. For the 2D names the text is the count, each
    // size and then the combining word, which is left out for a single kernel. For the separable
    // names it is row width and column height, so 5 and 3 give "5sh/3" or "5x3". A null kernel
    // shows as null in the list and as 0 in the size, and a name such as vekBlur gives an empty
    // text.
    run({
        {"2D", [] { return tvekTextKernels("vekConvolve2D", pair, 2, 1); }, "2/3x3/3x3sh sumsq"},
        {"2D one", [] { return tvekTextKernels("vekConvolve2D", pair, 1, 1); }, "1/3x3"},
        {"sep", [] { return tvekTextKernels("vekConvolveSep2D", separable, 2, 0); }, "5sh/3"},
        {"sep null", [] { return tvekTextKernels("vekConvolveSep2D", halfNull, 2, 0); }, "5sh/null"},
        {"other", [] { return tvekTextKernels("vekBlur", pair, 2, 0); }, ""},
        {"2D size", [] { return tvekTextKernelSize("vekConvolve2D", pair); }, "3x3"},
        {"sep size", [] { return tvekTextKernelSize("vekConvolveSep2D", separable); }, "5x3"},
        {"sep size null", [] { return tvekTextKernelSize("vekConvolveSep2D", halfNull); }, "5x0"},
        {"FP", [] { return tvekTextKernelsFP("vekConvolve2DFP", fpair, 2, 3); }, "2/3x3/null max"},
        {"FP sep", [] { return tvekTextKernelsFP("vekConvolveSep2DFP", fseparable, 2, 0); }, "3x3"},
        {"FP size", [] { return tvekTextKernelSizeFP("vekConvolveSep2DFP", fseparable); }, "3x3"},
    });

    // The two list functions write to stdout and return no text, so their output is captured. Each
    // capture has to be closed by GetCapturedStdout, as it is in the check below.
    testing::internal::CaptureStdout();
    tstRunFlag = TW_RUN;
    // Two columns by one row, so only the first two entries of values, 1 and -2, are listed.
    static VekConvKernel small = {2, 1, 0, 0, values, 1};
    static VekConvKernel* one[] = {&small, NULL};
    tvekListKernels("vekConvolve2D", one, 2);
    tvekListKernelsFP("vekConvolveSep2DFP", fseparable, 2);
    // The run flag is global; it is put back to 0 so that it applies to these two calls alone.
    tstRunFlag = 0;
    // The null entry still takes a number in the listing. The row kernel is written across one
    // line and the column kernel one value to a line, matching their shapes.
    EXPECT_EQ("kernel 1: nCols=2 nRows=1 anchorX=0 anchorY=0 nShiftR=1\n"
              "           1  -2\n"
              "kernel 2: null\n"
              "xKernel: nCols=3 anchorX=1\n"
              "            5.00e-01    1.00e+00   -2.00e+00\n"
              "yKernel: nRows=3 anchorY=1\n"
              "            5.00e-01\n"
              "            1.00e+00\n"
              "           -2.00e+00\n",
              testing::internal::GetCapturedStdout());
}

TEST_F(PrintFixture, CompositingColourConversionAndStatistics)
{
    // bl and bl2 have the same layout, tl differs from them in origin alone, and other differs in
    // depth, order, origin and colours. Each pair therefore leads the conversion printers to a
    // different answer.
    VekImage* bl = keep(header(VEK_DEPTH_8U, 3, 0, 0, 1, 8, 8, 8));
    VekImage* bl2 = keep(header(VEK_DEPTH_8U, 3, 0, 0, 1, 8, 8, 8));
    VekImage* tl = keep(header(VEK_DEPTH_8U, 3, 0, 0, 0, 8, 8, 8));
    VekImage* other = keep(header(VEK_DEPTH_16S, 3, 0, 1, 0, 8, 8, 8, "HSV", "HSV"));
    // The first sixteen entries print as the four rows of data, and the seventeenth, 99, as the
    // scaling value.
    static const int twist[17] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 99};
    BITMAPINFOHEADER dib = {40, 16, -8, 1, 8, 1, 0, 0, 0, 256, 0};
    // Never filled in; it only supplies an address that is not null.
    VekImage probe;
    // The conversion printers name only what changes: two equal layouts give "copy", a change of
    // origin gives "bl->tl", and the colour printer adds HSV where the general one reports the
    // order. For user wavelets the first parameter stands for len[0] and len[3] and the second for
    // len[1] and len[2], while wavelets that do not use a parameter print nothing.
    run({
        {"op", [] { return tvekTextCompositeOp(3); }, "atop"},
        {"op bad", [] { return tvekTextCompositeOp(6); }, "?????"},
        {"alpha options", [&] {
             // One image is NULL and the other is not, so only the missing one is named after the
             // word divide.
             return tvekTextAlphaOptions("vekAlphaComposite", 0, 1, NULL, &probe);
         }, "divide alphaImageB=NULL"},
        {"alpha options C", [] {
             // Both images are NULL, but for this function name the text does not mention them.
             return tvekTextAlphaOptions("vekAlphaCompositeC", 1, 1, NULL, NULL);
         }, "premul divide"},
        {"same colours", [&] { return tvekTextColorConversion(bl, bl2); }, ""},
        {"colours", [&] { return tvekTextColorConversion(bl, other); }, "-> 16s HSV"},
        {"copy", [&] { return tvekTextConversion(bl, bl2); }, "copy"},
        {"flip", [&] { return tvekTextConversion(bl, tl); }, "bl->tl"},
        {"conversion", [&] { return tvekTextConversion(tl, other); }, "-> 16s Plane"},
        {"twist", [] { return tvekTextColorTwist(twist, 5); },
         "offset=5  cTwist->scalingValue=99  cTwist->data:\n"
         "               1    2    3    4\n               5    6    7    8\n"
         "               9   10   11   12\n              13   14   15   16"},
        {"dither", [] { return tvekTextDither(8); }, "stuckey"},
        {"dither bad", [] { return tvekTextDither(3); }, "?"},
        {"norm", [] { return tvekTextNormType(10); }, "relativeL1"},
        {"lut", [] { return tvekTextLutMode(1); }, "inter"},
        {"stretch", [] { return tvekTextStretchMode(4); }, "smooth"},
        {"compression", [] { return tvekTextCompression(3); }, "BI_BITFIELDS"},
        {"dib", [&] { return tvekTextDib(&dib); }, "{bc=8 16x-8 BI_RLE8 gray}"},
        {"wavelet", [] { return tvekTextWavelet(6); }, "bsplinedual"},
        {"par1 symmlet", [] { return tvekTextWaveletPar1(4, 2, 1); }, "par1=4"},
        {"par1 haar", [] { return tvekTextWaveletPar1(4, 0, 1); }, ""},
        {"par1 user", [] { return tvekTextWaveletPar1(4, 9, 1); }, "len[0]=len[3]=4"},
        {"par1 unnamed", [] { return tvekTextWaveletPar1(4, 3, 0); }, "4"},
        {"par1 bad", [] { return tvekTextWaveletPar1(4, 10, 1); }, "???"},
        {"par2 daublet", [] { return tvekTextWaveletPar2(4, 1, 1); }, ""},
        {"par2 user", [] { return tvekTextWaveletPar2(6, 9, 1); }, "len[1]=len[2]=6"},
        {"noise", [] { return tvekTextNoise(1); }, "gaussian"},
        {"layout change", [&] { return tvekTextLayoutChange(other, bl); }, "16s Plane tl"},
        {"target", [&] { return tvekTextTargetLayout(NULL, other); }, "->16s Plane 3ch"},
    });
}

TEST_F(PrintFixture, TextUtilities)
{
    // Padding fills up to the width and never cuts, so "abcdef" with width 3 comes back whole.
    run({
        {"repeat", [] { return tvekTextRepeat('-', 5); }, "-----"},
        {"repeat none", [] { return tvekTextRepeat('-', 0); }, ""},
        {"padded", [] { return tvekTextPadded("ab", 5); }, "ab   "},
        {"padded short", [] { return tvekTextPadded("abcdef", 3); }, "abcdef"},
        {"spaced", [] { return tvekTextSpaced("x y"); }, " x y"},
    });
}

/* The mask label names each mask definition of the run settings that is
   set. */
TEST_F(PrintFixture, MaskFlagsNameTheSetDefinitions)
{
    // Each word carries its own trailing space, so two set masks join without a separator and none
    // gives an empty text.
    const struct {
        const char* src;
        const char* dst;
        const char* expected;
    } cases[] = { { "", "", "" },
                  { "mw=8,mh=8", "", "srcMask " },
                  { "", "mw=8,mh=8", "dstMask " },
                  { "mw=8,mh=8", "mw=4,mh=4", "srcMask dstMask " } };
    // Both definitions are set on every turn, the empty ones too, so that nothing from the row
    // before remains.
    for (const auto& c : cases) {
        tvekSetSrcMaskDefinition(c.src);
        tvekSetDstMaskDefinition(c.dst);
        const char* text = tvekTextMaskFlags();
        ASSERT_NE(nullptr, text);
        EXPECT_STREQ(c.expected, text) << c.src << "|" << c.dst;
    }
    // TearDown does not touch the mask definitions, so the test empties them itself for those that
    // follow.
    tvekSetSrcMaskDefinition("");
    tvekSetDstMaskDefinition("");
}

/* Printers nested in one line each take a string of their own. */
TEST_F(PrintFixture, NestedResultsStayApart)
{
    char line[128];
    // All three arguments are evaluated before snprintf copies any of them, so the three strings
    // must exist at the same time. With one shared buffer the line would repeat a single text
    // instead of reading "1 2 3.00".
    snprintf(line, sizeof line, "%s %s %s", tvekTextInt(1), tvekTextInt(2), tvekTextValue(3));
    EXPECT_STREQ("1 2 3.00", line);
}

}  // namespace

}  // namespace heap_print_test
