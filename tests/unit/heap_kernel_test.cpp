// Convolution kernels from definitions: parts by name and by values, the
// named kernels of every size, kernel arrays for the 2-D and separable
// convolutions, and the reports of bad words.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "cm_kernel.h"
#include "cm_misc.h"
#include "heap_def_util.h"
#include "tst.h"

namespace heap_kernel_test {

namespace {

// Turns kernel definitions written as text into convolution kernels and checks size, anchor, shift
// and values. One group of tests takes a single part such as "r=3,c=3,v=1" through
// createConvKernel, createConvKernelFP, createConvParms or the shape reader tvekKernelPartShape.
// Another calls tvekNamedKernelValues directly for the Laplacian and Gaussian numbers. The last
// group builds whole arrays, where a count comes before the colon, parts are split by slashes, and
// parts that are not given are filled from the first. Bad words are checked through both the
// status code and the error text.
class Kernels : public DefinitionTest {};

// Copies nCols * nRows values, row after row, so that the comparison with an expected list covers
// the length too.
std::vector<int> valuesOf(const VekConvKernel* k)
{
    return std::vector<int>(k->values, k->values + k->nCols * k->nRows);
}

struct KernelCase {
    const char* part;
    int nCols, nRows, anchorX, anchorY, shift;
    std::vector<int> values;
};

// Keeps failure messages readable: GoogleTest calls it for a failing case instead of dumping the
// struct's bytes.
void PrintTo(const KernelCase& k, std::ostream* os)
{
    *os << "part " << k.part << " nCols " << k.nCols << " nRows " << k.nRows
        << " anchorX " << k.anchorX << " anchorY " << k.anchorY << " shift " << k.shift;
}

class KernelPart : public Kernels, public ::testing::WithParamInterface<KernelCase> {};

TEST_P(KernelPart, SizeAnchorShiftAndValues)
{
    const KernelCase& c = GetParam();
    VekConvKernel* k = createConvKernel(c.part);
    // The fatal check stops before a null kernel is dereferenced and puts the library's own error
    // text in the message.
    ASSERT_TRUE(k) << c.part << ": " << tvekGetErrorText();
    EXPECT_EQ(c.nCols, k->nCols);
    EXPECT_EQ(c.nRows, k->nRows);
    EXPECT_EQ(c.anchorX, k->anchorX);
    EXPECT_EQ(c.anchorY, k->anchorY);
    EXPECT_EQ(c.shift, k->nShiftR);
    EXPECT_EQ(c.values, valuesOf(k));
    // A definition that was accepted must not leave an error text behind, even when some of its
    // words were ignored.
    EXPECT_STREQ("", tvekGetErrorText());
    vekDeleteConvKernel(k);
}

// The shape read alone is the one the kernel is made with.
TEST_P(KernelPart, ShapeAloneAgrees)
{
    const KernelCase& c = GetParam();
    int cols = 0, rows = 0, ax = 0, ay = 0;
    // Starts as "x", so the empty string expected below proves that the reader cleared the buffer
    // on success.
    char bad[64] = "x";
    ASSERT_EQ(1, tvekKernelPartShape(c.part, &cols, &rows, &ax, &ay, bad, (int)sizeof bad));
    EXPECT_EQ(c.nCols, cols);
    EXPECT_EQ(c.nRows, rows);
    EXPECT_EQ(c.anchorX, ax);
    EXPECT_EQ(c.anchorY, ay);
    EXPECT_STREQ("", bad);
    EXPECT_STREQ("", tvekGetErrorText());
}

// Eight times -8 balances the 64 in the middle. This is what a 3 x 3 part gets when it names
// neither values nor a filter.
const std::vector<int> laplacian3 = {-8, -8, -8, -8, 64, -8, -8, -8, -8};
const std::vector<int> ones9 = {1, 1, 1, 1, 1, 1, 1, 1, 1};

// An anchor not given is half the side, rounded down, so a side of 4 gives 2. A short value list
// repeats its last number: "v=1 2" over three columns gives 1, 2, 2. Key words may also come first
// with their numbers after them in the same order, as in "ncols nrows 2 2". With nsh=-1 the shift
// follows from the sum: the values 1 to 4 add up to 16, so it is 4. The 3 x 3 Gaussian in whole
// numbers adds up to 252, a little under the 256 of its shift 8.
INSTANTIATE_TEST_SUITE_P(
    Parts, KernelPart,
    ::testing::Values(
        KernelCase{"", 1, 1, 0, 0, 0, {1}},
        KernelCase{"nk=3", 1, 1, 0, 0, 0, {1}},
        KernelCase{"r=3,c=3", 3, 3, 1, 1, 0, laplacian3},
        KernelCase{"R=3 C=3 laplacian", 3, 3, 1, 1, 0, laplacian3},
        KernelCase{"r=3,c=3,nsh=-1,v=1,2,1,2,4,2,1,2,1", 3, 3, 1, 1, 4,
                   {1, 2, 1, 2, 4, 2, 1, 2, 1}},
        KernelCase{"n=3x3,v=1", 3, 3, 1, 1, 0, ones9},
        // The list ends at 0.5, which is no number word and is then ignored.
        KernelCase{"c=3,r=3,v=1,0.5", 3, 3, 1, 1, 0, ones9},
        KernelCase{"r=3 c=3 filter=gaussian", 3, 3, 1, 1, 8,
                   {11, 31, 11, 31, 84, 31, 11, 31, 11}},
        // Values given with a filter give way to the filter.
        KernelCase{"c=3,r=3,v=5,gaussian", 3, 3, 1, 1, 8,
                   {11, 31, 11, 31, 84, 31, 11, 31, 11}},
        KernelCase{"n=1x1,gaussian", 1, 1, 0, 0, 0, {1}},
        KernelCase{"ax=0,ay=2,c=3,r=3,v=1", 3, 3, 0, 2, 0, ones9},
        KernelCase{"a=2,1,n=4x2,v=1,2,3,4,5,6,7,8", 4, 2, 2, 1, 0, {1, 2, 3, 4, 5, 6, 7, 8}},
        KernelCase{"ncols=2,nrows=1,v=4,5", 2, 1, 1, 0, 0, {4, 5}},
        KernelCase{"ncols nrows 2 2 v 9", 2, 2, 1, 1, 0, {9, 9, 9, 9}},
        KernelCase{"anchorx anchory 1 2 n=3x3 v=0", 3, 3, 1, 2, 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}},
        KernelCase{"anchorx=2,c=3,v=1", 3, 1, 2, 0, 0, {1, 1, 1}},
        KernelCase{"c=3,r=1,prewitt_v", 3, 1, 1, 0, 0, {1, 0, -1}},
        KernelCase{"r=3,c=2,filter=prewitt_h", 2, 3, 1, 1, 0, {-1, -1, 0, 0, 1, 1}},
        KernelCase{"r=4,c=1,prewitt_h", 1, 4, 0, 2, 0, {-1, 0, 0, 1}},
        KernelCase{"c=4,r=1,prewitt_v", 4, 1, 2, 0, 0, {1, 0, 0, -1}},
        // The 8-bit kernel keeps the low byte of each value, signed.
        KernelCase{"c=2,r=1,v=200,-3,char", 2, 1, 1, 0, 0, {-56, -3}},
        KernelCase{"c=2,r=1,v=200,-3", 2, 1, 1, 0, 0, {200, -3}},
        KernelCase{"nsh=3,v=5", 1, 1, 0, 0, 3, {5}},
        KernelCase{"name=my box,c=2,v=7", 2, 1, 1, 0, 0, {7, 7}},
        KernelCase{"nkernels 2 r=1 c=3 v=1 2", 3, 1, 1, 0, 0, {1, 2, 2}},
        KernelCase{"c=1,r=3", 1, 3, 0, 1, 0, {-32, 64, -32}}));

// The text is the complete message, prefix included, so a change of wording in the definitions
// code has to be repeated here.
struct BadCase {
    const char* part;
    int code;
    const char* text;
};

void PrintTo(const BadCase& k, std::ostream* os)
{
    *os << "part " << k.part << " code " << k.code;
}

class KernelRefused : public Kernels, public ::testing::WithParamInterface<BadCase> {};

TEST_P(KernelRefused, ReportedOnce)
{
    const BadCase& c = GetParam();
    EXPECT_EQ(nullptr, createConvKernel(c.part));
    // The numeric code and the text are separate channels, and both are checked. One case below
    // has a code but an empty text, so the text alone can't tell a caller whether a part failed.
    EXPECT_EQ(c.code, tstErrStatus);
    EXPECT_STREQ(c.text, tvekGetErrorText());
    vekSetErrStatus(0);
}

// A size must come before the values, since the values are laid out for it. Both 33 and -33 are
// refused as shifts, while -1 is accepted elsewhere as a request to derive one. The long word
// anchorx does not take 0, although the short ax does. A key without its number is reported under
// its own name, as with "r=3,c", and "n=3" fails because n wants both sides.
INSTANTIATE_TEST_SUITE_P(
    Parts, KernelRefused,
    ::testing::Values(
        BadCase{"v=1,2,3,r=2,c=2", -115, "createConvParms: Definition of values before kernel size."},
        BadCase{"nsh=33", -115, "createConvParms: Bad lexem in kernel definition: 33."},
        BadCase{"nsh=-33", -115, "createConvParms: Bad lexem in kernel definition: -33."},
        BadCase{"anchorx=0", -115, "createConvParms: Bad lexem in kernel definition: 0."},
        BadCase{"c=0", -115, "createConvParms: Bad lexem in kernel definition: 0."},
        BadCase{"r=3,c", -115, "createConvParms: Bad lexem in kernel definition: c."},
        BadCase{"n=3", -115, "createConvParms: Bad lexem in kernel definition: n."},
        BadCase{"ncols nrows 2 -1", -115, "createConvParms: Bad lexem in kernel definition: -1."},
        // Sides whose values pass what one block may take (their byte count
        // passes 64 bits).
        BadCase{"c=2147483647,r=2147483647", -104, ""},
        // The library refuses an anchor outside the kernel.
        BadCase{"c=3,r=3,ax=5,v=1", -103, "createConvKernel: Bad data or no memory"}));

// The sizes count only when ok is 1; for refused parts they are placeholders that the test does
// not compare.
struct ShapeCase {
    const char* part;
    int ok;
    const char* bad;   // the word it cannot read
    int nCols, nRows;
};

void PrintTo(const ShapeCase& k, std::ostream* os) { *os << "part " << k.part; }

class KernelShape : public Kernels, public ::testing::WithParamInterface<ShapeCase> {};

// A shape is read without its values and reports nothing: sides no block
// holds are read as they are, a word the definitions refuse is given back.
TEST_P(KernelShape, ReadQuietly)
{
    const ShapeCase& c = GetParam();
    int cols = 0, rows = 0, ax = 0, ay = 0;
    // Preset to a nonempty text, so that a successful read is seen to empty it.
    char bad[64] = "x";
    EXPECT_EQ(c.ok, tvekKernelPartShape(c.part, &cols, &rows, &ax, &ay, bad, (int)sizeof bad));
    EXPECT_STREQ(c.bad, bad);
    if (c.ok) {
        EXPECT_EQ(c.nCols, cols);
        EXPECT_EQ(c.nRows, rows);
    }
    // The offending word is handed back only through the buffer; the global status and the error
    // text must stay untouched.
    EXPECT_EQ(0, tstErrStatus);
    EXPECT_STREQ("", tvekGetErrorText());
}

// The reader does not judge whether a kernel could be made. Sides of 2147483647 pass although
// createConvKernel refuses them, and so does the anchor 17 on a 17-wide kernel, whose last column
// is 16. Values before the size are described by a phrase here, not by the word itself.
INSTANTIATE_TEST_SUITE_P(
    Parts, KernelShape,
    ::testing::Values(
        ShapeCase{"c=2147483647,r=2147483647,v=1", 1, "", 2147483647, 2147483647},
        ShapeCase{"n=17x17,a=17,0", 1, "", 17, 17},
        ShapeCase{"c=0", 0, "0", 0, 0},
        ShapeCase{"nsh=33", 0, "33", 0, 0},
        ShapeCase{"r=3,c", 0, "c", 0, 0},
        ShapeCase{"v=1,2,3,r=2,c=2", 0, "values before the size", 0, 0}));

TEST(KernelParms, OutputsAndValuesOfAPart)
{
    // The flag starts at 5 so that the 1 expected for "char" must have been written by the call.
    int rows = 0, cols = 0, ax = 0, ay = 0, shift = 0, eight = 5;
    float* v = createConvParms("c=2,r=2,v=1,2,3,char,nsh=2", &rows, &cols, &ax, &ay, &shift, &eight);
    ASSERT_TRUE(v);
    EXPECT_EQ(2, rows);
    EXPECT_EQ(2, cols);
    EXPECT_EQ(1, ax);
    EXPECT_EQ(1, ay);
    EXPECT_EQ(2, shift);
    EXPECT_EQ(1, eight);
    // Three values are given for four places, and the last one is repeated.
    EXPECT_EQ(std::vector<float>({1, 2, 3, 3}), std::vector<float>(v, v + 4));
    // The array returned by createConvParms belongs to the caller and is released with tstFree.
    tstFree(v);
    // Without a place for the flag "char" counts for nothing.
    v = createConvParms("char,v=0.5", &rows, &cols, &ax, &ay, &shift, nullptr);
    ASSERT_TRUE(v);
    // 0.5 is not a number word, so it is not taken as a value. The element is then 0, not the 1
    // that an empty part gets.
    EXPECT_EQ(0.0f, v[0]);
    tstFree(v);
}

// ---- Named kernels ----

int sumOf(const std::vector<float>& v)
{
    // Adds in double and cuts the fraction on return. The result is exact for the Laplacian
    // values, which are checked to be whole, but a sum of 0.9 would also read as 0.
    double s = 0;
    for (float x : v) s += x;
    return (int)s;
}

// Sizes for which no spread gives a sum of exactly 0: the search ends and
// the rest goes into the centre value.
TEST(LaplacianKernel, EverySizeUpTo16SumsToZero)
{
    for (int rows = 1; rows <= 16; ++rows)
        for (int cols = 1; cols <= 16; ++cols) {
            // With a single element there is nothing to balance the centre, so the sum can't be 0.
            if (rows == 1 && cols == 1) continue;
            // Filled with 1000 beforehand, so an element that was left unwritten would upset the
            // sum and exceed the centre.
            std::vector<float> v(rows * cols, 1000.0f);
            int shift = -1;
            tvekNamedKernelValues(TVEK_FILTER_NONE, cols, rows, v.data(), &shift);
            EXPECT_EQ(0, shift);
            EXPECT_EQ(0, sumOf(v)) << cols << "x" << rows;
            // Halves round down, so for even sides this is the element right of and below the
            // middle, the same place as the default anchor.
            float centre = v[(rows / 2) * cols + cols / 2];
            for (float x : v) {
                // Whole values matter because they can pass into an integer kernel without loss,
                // which keeps the sum at 0.
                EXPECT_EQ(x, truncf(x));
                EXPECT_LE(x, centre) << cols << "x" << rows;
            }
        }
}

struct LaplacianCase {
    int cols, rows;
    std::vector<int> values;
};

void PrintTo(const LaplacianCase& k, std::ostream* os)
{
    *os << "cols " << k.cols << " rows " << k.rows;
}

class LaplacianValues : public ::testing::TestWithParam<LaplacianCase> {};

TEST_P(LaplacianValues, SmallSizes)
{
    const LaplacianCase& c = GetParam();
    std::vector<float> v(c.cols * c.rows);
    // Nonzero at the start, so the 0 expected afterwards shows that the function sets the shift
    // for a Laplacian.
    int shift = 9;
    tvekNamedKernelValues(TVEK_FILTER_LAPLACIAN, c.cols, c.rows, v.data(), &shift);
    EXPECT_EQ(0, shift);
    EXPECT_EQ(c.values, std::vector<int>(v.begin(), v.end()));
}

// The centre starts from 64 and absorbs what is left over. For 2 x 2, -19 - 22 - 22 = -63, so 64
// drops to 63. For 3 x 5 the other values add up to -62 and the centre becomes 62. The centre of
// the 1 x 2 kernel is its second element, since 2 / 2 = 1.
INSTANTIATE_TEST_SUITE_P(
    Sizes, LaplacianValues,
    ::testing::Values(LaplacianCase{3, 3, laplacian3},
                      LaplacianCase{1, 2, {-64, 64}},
                      // The search stops at a sum of 1: the centre gives it up.
                      LaplacianCase{2, 2, {-19, -22, -22, 63}},
                      // ... and at a sum of 2 with a 3 x 5 kernel.
                      LaplacianCase{3, 5, {-11, -13, -11, -8, 10, -8, 10, 62, 10, -8, 10, -8,
                                           -11, -13, -11}}));

TEST(GaussianKernel, ShiftFollowsTheSum)
{
    int shift = 0;
    std::vector<float> v(25);
    tvekNamedKernelValues(TVEK_FILTER_GAUSSIAN, 5, 5, v.data(), &shift);
    // The shift is the exponent of the sum the values are scaled to, here 2^10 = 1024. Shifting a
    // result right by it undoes the gain of the kernel.
    EXPECT_EQ(10, shift);
    double sum = 0;
    for (float x : v) sum += x;
    EXPECT_NEAR(1024.0, sum, 1e-3);
    // 127 + 17.2: the largest power of two below is 128.
    std::vector<float> w(2);
    // The raw sum of 144.2 is scaled down to 128 = 2^7. The sum is compared with a tolerance
    // because the scaled values are fractions kept as floats.
    tvekNamedKernelValues(TVEK_FILTER_GAUSSIAN, 2, 1, w.data(), &shift);
    EXPECT_EQ(7, shift);
    EXPECT_NEAR(128.0, w[0] + w[1], 1e-4);
}

TEST(KernelHelpers, NamesCentresNumbersAndHelp)
{
    // The position in the list of names identifies the filter, and a name not in it gives -1.
    EXPECT_EQ(0, tvekNamedKernelIndex("gaussian"));
    EXPECT_EQ(1, tvekNamedKernelIndex("laplacian"));
    EXPECT_EQ(2, tvekNamedKernelIndex("prewitt_h"));
    EXPECT_EQ(3, tvekNamedKernelIndex("prewitt_v"));
    EXPECT_EQ(-1, tvekNamedKernelIndex("sobel"));

    int half, other;
    // The first result is n / 2 and the second (n - 1) / 2, both rounded down. They are equal for
    // odd sides and mark the two middle elements of even ones, which for 4 are 2 and 1.
    tvekKernelCentre(3, &half, &other);
    EXPECT_EQ(1, half);
    EXPECT_EQ(1, other);
    tvekKernelCentre(4, &half, &other);
    EXPECT_EQ(2, half);
    EXPECT_EQ(1, other);

    EXPECT_EQ(1, tvekIsNumber("12"));
    // A leading blank and a run of signs are accepted. A decimal point or an exponent makes the
    // word no number, which is why 0.5 ends a value list.
    EXPECT_EQ(1, tvekIsNumber(" +-4"));
    EXPECT_EQ(0, tvekIsNumber("0.5"));
    EXPECT_EQ(0, tvekIsNumber("1e3"));

    // The help is compared character by character, so the line breaks and column spacing are part
    // of the expectation.
    EXPECT_STREQ("Definition of VEK Conv Kernel.\n"
                 "  <nKernels> : <defKernel1> / <defKernel2> / ...\n"
                 "      KEY WORDS:\n"
                 "r   - nRows        c   - nCols\n"
                 "ax  - anchorX      ay  - anchorY\n"
                 "nsh - nShiftR      v   - values",
                 tvekKernelDefHelp());
}

TEST_F(Kernels, CountAndName)
{
    EXPECT_EQ(2, tvekKernelCount("nk=2:r=3,c=3/r=5"));
    // When a count or a name is given more than once, the last one holds. Without a count the
    // result is 0, which the array functions may refuse.
    EXPECT_EQ(5, tvekKernelCount("nkernels=4/nk=5"));
    EXPECT_EQ(0, tvekKernelCount("r=3"));
    // Names come back in lower case, whatever the case in the definition.
    EXPECT_STREQ("my box", tvekKernelName("nk=1:name=My Box,r=3"));
    EXPECT_STREQ("b", tvekKernelName("name=a/name=b"));
    EXPECT_STREQ("", tvekKernelName("r=3"));
    // Longer than a name may be: the result is cut to its first 127 characters rather than
    // refused.
    std::string longName(300, 'q');
    EXPECT_EQ(std::string(127, 'q'), tvekKernelName(("name=" + longName).c_str()));
}

// ---- Kernel arrays ----

TEST_F(Kernels, TwoDimensionalArrayByCount)
{
    int n = 0;
    VekConvKernel** k =
        tvekCreateConvKernel("vekConvolve2D", "nk=2:r=3,c=3/r=5,c=5,filter=gaussian", &n);
    ASSERT_TRUE(k);
    ASSERT_EQ(2, n);
    // Entries can be null when their part fails, so both are checked before their fields are read.
    ASSERT_TRUE(k[0] && k[1]);
    EXPECT_EQ(laplacian3, valuesOf(k[0]));
    EXPECT_EQ(5, k[1]->nCols);
    EXPECT_EQ(10, k[1]->nShiftR);
    tvekDeleteConvKernels(k, n);
}

TEST_F(Kernels, MissingPartsCopyTheFirstAndFailedOnesAreNull)
{
    int n = 0;
    // The separable convolution takes a pair of kernels, so n becomes 2 without a count in the
    // text. The single part serves both entries.
    VekConvKernel** k = tvekCreateConvKernel("vekConvolveSep2D", "c=5,r=1,v=1,2,3,2,1", &n);
    ASSERT_TRUE(k);
    ASSERT_EQ(2, n);
    ASSERT_TRUE(k[0] && k[1]);
    // The second kernel must be an object of its own, not the same pointer twice;
    // tvekDeleteConvKernels gets both entries and would otherwise meet one kernel two times.
    EXPECT_NE(k[0], k[1]);
    EXPECT_EQ(valuesOf(k[0]), valuesOf(k[1]));
    EXPECT_EQ(k[0]->anchorX, k[1]->anchorX);
    tvekDeleteConvKernels(k, n);

    // The second part fails on its shift of 40 and leaves a null entry, while the third, not
    // given, is still made. A caller therefore has to test each entry and not only the array.
    k = tvekCreateConvKernel("vekConvolve2D", "nk=3:c=3/nsh=40", &n);
    ASSERT_TRUE(k);
    ASSERT_EQ(3, n);
    EXPECT_TRUE(k[0]);
    EXPECT_EQ(nullptr, k[1]);
    EXPECT_TRUE(k[2]);
    EXPECT_STREQ("createConvParms: Bad lexem in kernel definition: 40.", tvekGetErrorText());
    // The array still holds a null entry here, so the delete function has to accept one.
    tvekDeleteConvKernels(k, n);

    // An empty definition is enough for the separable form and gives two 1 x 1 kernels of value 1.
    k = tvekCreateConvKernel("vekConvolveSep2D", "", &n);
    ASSERT_TRUE(k);
    EXPECT_EQ(std::vector<int>({1}), valuesOf(k[0]));
    EXPECT_EQ(std::vector<int>({1}), valuesOf(k[1]));
    tvekDeleteConvKernels(k, n);
    tvekDeleteConvKernels(nullptr, 2);
}

TEST_F(Kernels, CountOfZeroIsRefused)
{
    int n = 7;
    // Unlike the separable form, the 2-D form takes its number of kernels from the text alone. A
    // missing count reads as 0 and is refused.
    EXPECT_EQ(nullptr, tvekCreateConvKernel("vekConvolve2D", "r=3,c=3", &n));
    EXPECT_EQ(-115, tstErrStatus);
    EXPECT_STREQ("tvekCreateConvKernel: Bad lexem in Kernels definition: nKernels=0.",
                 tvekGetErrorText());
    EXPECT_EQ(nullptr, tvekCreateConvKernelFP("vekConvolve2DFP", "nk=-2:r=3", &n));
    // The message carries the name of the float function and replaces the one left by the call
    // before.
    EXPECT_STREQ("tvekCreateConvKernelFP: Bad lexem in Kernels definition: nKernels=-2.",
                 tvekGetErrorText());
}

struct FloatCase {
    const char* part;
    std::vector<float> values;
};

void PrintTo(const FloatCase& k, std::ostream* os)
{
    *os << "part " << k.part;
}

class FloatKernel : public Kernels, public ::testing::WithParamInterface<FloatCase> {};

TEST_P(FloatKernel, ValuesScaledByTheShift)
{
    const FloatCase& c = GetParam();
    VekConvKernelFP* k = createConvKernelFP(c.part);
    ASSERT_TRUE(k);
    std::vector<float> v(k->values, k->values + k->nCols * k->nRows);
    // Must be fatal: the loop below indexes the kernel's values by the expected list's size.
    ASSERT_EQ(c.values.size(), v.size());
    for (size_t i = 0; i < v.size(); ++i) EXPECT_FLOAT_EQ(c.values[i], v[i]) << i;
    vekDeleteConvKernelFP(k);
}

// Values are divided by 2 to the power of the shift: with nsh=3, 8 and 4 become 1 and 0.5. With
// nsh=-1 the sum 1 + 3 = 4 gives 0.25 and 0.75. Without a shift the values stay as given.
INSTANTIATE_TEST_SUITE_P(
    Parts, FloatKernel,
    ::testing::Values(FloatCase{"c=2,r=1,nsh=3,v=8,4", {1.0f, 0.5f}},
                      FloatCase{"c=2,r=1,nsh=-1,v=1,3", {0.25f, 0.75f}},
                      // A sum of 0 leaves the values as they are.
                      FloatCase{"c=2,r=1,v=2,-2,nsh=-1", {2.0f, -2.0f}},
                      FloatCase{"c=3,r=1,v=1,2,1", {1.0f, 2.0f, 1.0f}}));

TEST_F(Kernels, FloatGaussianSumsToAboutOne)
{
    int n = 0;
    VekConvKernelFP** k =
        tvekCreateConvKernelFP("vekConvolve2DFP", "nk=2:r=3,c=3,gaussian/n=5x5,gaussian", &n);
    ASSERT_TRUE(k);
    ASSERT_EQ(2, n);
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(k[i]);
        // The tolerance allows for rounding, since the scaled Gaussian values are floats and need
        // not add up to exactly 1.
        double sum = 0;
        for (int j = 0; j < k[i]->nCols * k[i]->nRows; ++j) sum += k[i]->values[j];
        EXPECT_NEAR(1.0, sum, 1e-5);
    }
    tvekDeleteConvKernelsFP(k, n);

    k = tvekCreateConvKernelFP("vekConvolveSep2DFP", "c=3,r=1,v=1,2,1,nsh=2", &n);
    ASSERT_TRUE(k && k[0] && k[1]);
    EXPECT_NE(k[0], k[1]);
    // The middle value 2 is divided by 2^2. Reading it from the second entry shows that the copy
    // of the first part carries the scaled values.
    EXPECT_FLOAT_EQ(0.5f, k[1]->values[1]);
    tvekDeleteConvKernelsFP(k, n);
    // A null array is accepted even with a nonzero count.
    tvekDeleteConvKernelsFP(nullptr, 2);
}

}  // namespace

}  // namespace heap_kernel_test
