// Convolution kernels and colour twists: records made from the caller's
// values and read back into the caller's block, their layouts, and the
// calls the library refuses.
#include <gtest/gtest.h>

#include <cstddef>
#include <ostream>
#include <vector>

#include "vek_testimg.h"

namespace vek_kernel_test {

using namespace testimg;

namespace {

// The creation arguments of one kernel, apart from its coefficients, which valuesOf derives from
// the size. The float kernel takes no shift, so its test leaves nShiftR unused.
struct Shape {
    int nCols, nRows, anchorX, anchorY, nShiftR;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Shape;
// without it a failing parameter is shown as raw bytes. The shift is not printed.
void PrintTo(const Shape& s, std::ostream* os)
{
    *os << s.nCols << "x" << s.nRows << " anchor " << s.anchorX << "," << s.anchorY;
}

// Each anchor lies inside its window, 0 to n - 1 on both axes, with corners such as 31,0 in the 32
// x 32 shape. Sizes that differ by axis, such as 1 x 3 and 6 x 5, show a swap of columns and rows
// that a square would hide. The shifts run from 0 to 32.
const Shape kShapes[] = {
    {1, 1, 0, 0, 0}, {1, 3, 0, 1, 1}, {3, 1, 1, 0, 1}, {2, 2, 1, 1, 0},
    {5, 5, 4, 3, 3}, {6, 5, 2, 3, 2}, {7, 7, 3, 3, 10}, {32, 32, 31, 0, 32},
};

std::vector<int> valuesOf(const Shape& s)
{
    std::vector<int> v(s.nCols * s.nRows);
    // Gives -150, -113, -76 and so on, within -150 to 150, so some values do not fit a signed
    // byte. 37 and 301 share no factor, so values repeat only after 301 entries, which only the 32
    // x 32 shape reaches. The cast comes before the subtraction because i is unsigned and the
    // result may be negative.
    for (size_t i = 0; i < v.size(); i++) v[i] = (int)(i * 37 % 301) - 150;
    return v;
}

class Kernel : public VekTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(Kernel, ReadsBackWhatItWasMadeFrom)
{
    const Shape& s = GetParam();
    std::vector<int> values = valuesOf(s);
    VekConvKernel* k = vekCreateConvKernel(s.nCols, s.nRows, s.anchorX, s.anchorY,
                                           values.data(), s.nShiftR);
    // An ASSERT leaves the test here on failure, before the null pointer is read below.
    ASSERT_NE(k, nullptr);
    // Keeps the expected coefficients, since the next line overwrites the array the kernel was
    // made from.
    std::vector<int> given = values;
    for (int& v : values) v = 12345;   // the kernel keeps a copy of its own

    // The record's fields in their order, as callers read them.
    EXPECT_EQ(k->nCols, s.nCols);
    EXPECT_EQ(k->nRows, s.nRows);
    EXPECT_EQ(k->anchorX, s.anchorX);
    EXPECT_EQ(k->anchorY, s.anchorY);
    EXPECT_EQ(k->nShiftR, s.nShiftR);
    EXPECT_EQ(std::vector<int>(k->values, k->values + given.size()), given);

    int nCols = 0, nRows = 0, anchorX = -1, anchorY = -1, nShiftR = -1;
    // One element more than the kernel holds: the last 777 must survive the read-back, which shows
    // that nothing is written past nCols * nRows values. 777 lies outside the range of valuesOf,
    // so an element left unwritten cannot pass for a coefficient.
    std::vector<int> block(given.size() + 1, 777);
    int* into = block.data();
    vekGetConvKernel(k, &nCols, &nRows, &anchorX, &anchorY, &into, &nShiftR);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(into, block.data()) << "the caller's pointer keeps designating its block";
    EXPECT_EQ(nCols, s.nCols);
    EXPECT_EQ(nRows, s.nRows);
    EXPECT_EQ(anchorX, s.anchorX);
    EXPECT_EQ(anchorY, s.anchorY);
    EXPECT_EQ(nShiftR, s.nShiftR);
    EXPECT_EQ(std::vector<int>(block.begin(), block.end() - 1), given);
    EXPECT_EQ(block.back(), 777);
    // The read-back copies the coefficients: the record must not end up sharing the caller's
    // block.
    EXPECT_NE(k->values, block.data());
    vekDeleteConvKernel(k);
}

TEST_P(Kernel, FloatKernelsReadBackToo)
{
    const Shape& s = GetParam();
    std::vector<float> values;
    // 0.125 is a power of two, so each product is exact (-150 gives -18.75, -113 gives -14.125)
    // and the block can be compared with == below.
    for (int v : valuesOf(s)) values.push_back(v * 0.125f);
    VekConvKernelFP* k = vekCreateConvKernelFP(s.nCols, s.nRows, s.anchorX, s.anchorY,
                                               values.data());
    ASSERT_NE(k, nullptr);
    EXPECT_EQ(k->nCols, s.nCols);
    EXPECT_EQ(k->anchorY, s.anchorY);
    int nCols = 0, nRows = 0, anchorX = -1, anchorY = -1;
    std::vector<float> block(values.size(), -1);
    float* into = block.data();
    vekGetConvKernelFP(k, &nCols, &nRows, &anchorX, &anchorY, &into);
    EXPECT_EQ(vekGetErrStatus(), 0);
    EXPECT_EQ(into, block.data());
    EXPECT_EQ(nCols, s.nCols);
    EXPECT_EQ(nRows, s.nRows);
    EXPECT_EQ(anchorX, s.anchorX);
    EXPECT_EQ(anchorY, s.anchorY);
    EXPECT_EQ(block, values);
    vekDeleteConvKernelFP(k);
}

INSTANTIATE_TEST_SUITE_P(Shapes, Kernel, ::testing::ValuesIn(kShapes));

TEST_F(VekTest, EightBitKernelValuesAreSignedBytes)
{
    // 0xF8 is 248, which as a signed byte is 248 - 256 = -8, the same as its neighbours. Widening
    // without the sign would put 248 in the kernel's int values.
    const char bytes[] = {-8, -8, -8, -8, 64, -8, -8, -8, (char)0xF8};
    VekConvKernel* k = vekCreateConvKernelChar(3, 3, 1, 1, bytes, 0);
    ASSERT_NE(k, nullptr);
    for (int i = 0; i < 9; i++) EXPECT_EQ(k->values[i], i == 4 ? 64 : -8) << i;
    vekDeleteConvKernel(k);
}

TEST_F(VekTest, RefusesKernelsOfNoShapeAndReadBacksWithNowhereToWrite)
{
    // Thirty elements fill the valid 6 x 5 shape that the cases below distort, and also serve as
    // the destination of the read-backs further down.
    std::vector<int> values(30);
    std::vector<float> valuesFP(30);
    std::vector<char> bytes(30);
    struct Case {
        const char* what;
        int nCols, nRows, anchorX, anchorY, nShiftR;
        bool noValues;
    } cases[] = {
        {"nRows < 0", 6, -5, 2, 3, 2, false},
        {"nCols < 0", -5, 5, 2, 3, 2, false},
        {"anchorX >= nCols", 6, 5, 6, 3, 2, false},
        {"anchorY >= nRows", 6, 5, 2, 5, 2, false},
        {"values = 0", 6, 5, 2, 3, 2, true},
        {"no columns", 0, 5, 0, 3, 2, false},
        {"anchorX < 0", 6, 5, -1, 3, 2, false},
        {"anchorY < 0", 6, 5, 2, -1, 2, false},
    };
    for (const Case& c : cases) {
        // The status is cleared before each call, because a -5 left by the previous refusal would
        // satisfy the next check by itself.
        vekSetErrStatus(0);
        EXPECT_EQ(vekCreateConvKernel(c.nCols, c.nRows, c.anchorX, c.anchorY,
                                      c.noValues ? nullptr : values.data(), c.nShiftR),
                  nullptr) << c.what;
        EXPECT_EQ(vekGetErrStatus(), -5) << c.what;
        vekSetErrStatus(0);
        EXPECT_EQ(vekCreateConvKernelChar(c.nCols, c.nRows, c.anchorX, c.anchorY,
                                          c.noValues ? nullptr : bytes.data(), c.nShiftR),
                  nullptr) << c.what;
        EXPECT_EQ(vekGetErrStatus(), -5) << c.what;
        vekSetErrStatus(0);
        EXPECT_EQ(vekCreateConvKernelFP(c.nCols, c.nRows, c.anchorX, c.anchorY,
                                        c.noValues ? nullptr : valuesFP.data()),
                  nullptr) << c.what;
        EXPECT_EQ(vekGetErrStatus(), -5) << c.what;
    }
    vekSetErrStatus(0);
    EXPECT_EQ(vekCreateConvKernel(3, 3, 1, 1, values.data(), -1), nullptr);
    EXPECT_EQ(vekGetErrStatus(), -5) << "a negative shift";

    // Both kernels are valid, so each refusal in the loop below comes from the one argument that
    // is replaced.
    VekConvKernel* k = vekCreateConvKernel(6, 5, 2, 3, values.data(), 2);
    VekConvKernelFP* kf = vekCreateConvKernelFP(6, 5, 2, 3, valuesFP.data());
    int n[6];
    int* into = values.data();
    float* intoFP = valuesFP.data();
    int* none = nullptr;
    float* noneFP = nullptr;
    for (int i = 0; i < 8; i++) {
        // Case i passes NULL for argument i (7: a NULL block behind the pointer).
        vekSetErrStatus(0);
        vekGetConvKernel(i == 0 ? nullptr : k, i == 1 ? nullptr : &n[0],
                         i == 2 ? nullptr : &n[1], i == 3 ? nullptr : &n[2],
                         i == 4 ? nullptr : &n[3], i == 5 ? nullptr : i == 7 ? &none : &into,
                         i == 6 ? nullptr : &n[4]);
        EXPECT_EQ(vekGetErrStatus(), -5) << "case " << i;
        // Argument 6 is the shift, which the float read-back does not have: its call would have
        // nothing missing and would not be refused.
        if (i == 6) continue;
        vekSetErrStatus(0);
        vekGetConvKernelFP(i == 0 ? nullptr : kf, i == 1 ? nullptr : &n[0],
                           i == 2 ? nullptr : &n[1], i == 3 ? nullptr : &n[2],
                           i == 4 ? nullptr : &n[3],
                           i == 5 ? nullptr : i == 7 ? &noneFP : &intoFP);
        EXPECT_EQ(vekGetErrStatus(), -5) << "FP case " << i;
    }
    // The last refusal left -5 behind; clearing it lets the check below cover all four deletions,
    // the two of null included.
    vekSetErrStatus(0);
    vekDeleteConvKernel(k);
    vekDeleteConvKernelFP(kf);
    vekDeleteConvKernel(nullptr);
    vekDeleteConvKernelFP(nullptr);
    EXPECT_EQ(vekGetErrStatus(), 0) << "deleting no kernel is no error";
}

// Records a caller made up, not the library: a read-back whose copy has no
// sound size (no columns or rows, a negative count) or nothing to copy
// from is refused, and writes none of the fields nor the caller's block.
TEST_F(VekTest, ReadBacksOfRecordsWithNoSoundShapeWriteNothing)
{
    // Six elements, enough for the 2 x 3 case, whose only defect is the missing values.
    int stored[6] = {1, 2, 3, 4, 5, 6};
    float storedFP[6] = {1, 2, 3, 4, 5, 6};
    struct Case {
        const char* what;
        int nCols, nRows;
        // With both counts at -1 the product is 1, so a test of the product alone would accept
        // that record; the counts have to be checked one by one.
        bool noValues;
    } cases[] = {
        {"nCols -1", -1, 3, false},   {"nRows -1", 3, -1, false},
        {"both -1", -1, -1, false},   {"no columns", 0, 3, false},
        {"no rows", 2, 0, false},     {"values NULL", 2, 3, true},
        {"0 x 0, values NULL", 0, 0, true},
    };
    for (const Case& c : cases) {
        // These records live on the stack and point at the arrays above, so they are not passed to
        // the library's delete functions.
        VekConvKernel k{c.nCols, c.nRows, 0, 0, c.noValues ? nullptr : stored, 0};
        VekConvKernelFP kf{c.nCols, c.nRows, 0, 0, c.noValues ? nullptr : storedFP};
        // No record holds -7, so any field written by either read-back shows in the check after
        // both calls.
        int fields[5] = {-7, -7, -7, -7, -7};
        std::vector<int> block(8, 777);
        std::vector<float> blockFP(8, 0.5f);
        int* into = block.data();
        float* intoFP = blockFP.data();
        vekSetErrStatus(0);
        vekGetConvKernel(&k, &fields[0], &fields[1], &fields[2], &fields[3], &into, &fields[4]);
        EXPECT_EQ(vekGetErrStatus(), -5) << c.what;
        vekSetErrStatus(0);
        vekGetConvKernelFP(&kf, &fields[0], &fields[1], &fields[2], &fields[3], &intoFP);
        EXPECT_EQ(vekGetErrStatus(), -5) << c.what << " (FP)";
        for (int f : fields) EXPECT_EQ(f, -7) << c.what;
        EXPECT_EQ(block, std::vector<int>(8, 777)) << c.what;
        EXPECT_EQ(blockFP, std::vector<float>(8, 0.5f)) << c.what;
        EXPECT_EQ(into, block.data()) << c.what;
        EXPECT_EQ(intoFP, blockFP.data()) << c.what;
    }
    vekSetErrStatus(0);
}

// ---- Colour twists ----------------------------------------------------------------

TEST_F(VekTest, TwistRecordsHoldTheDataAndTheScalingValue)
{
    // Checked at compile time: no padding or other member may come between the data and the
    // scaling value, which puts it at byte 64 with a 4-byte int.
    static_assert(offsetof(VekColorTwist, scalingValue) == 16 * sizeof(int),
                  "sixteen data words, then the scaling value");
    int identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    VekColorTwist* t = vekCreateColorTwist(identity, 0);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 16; i++) EXPECT_EQ(t->data[i], identity[i]) << i;
    EXPECT_EQ(t->scalingValue, 0);

    int drawn[16];
    // Gives -3, 94, 191, 32 and so on, up to 234: sixteen different values, one of them negative,
    // so a misplaced element shows.
    for (int i = 0; i < 16; i++) drawn[i] = (i * 97) % 256 - 3;
    // Replaces the contents of the existing record, with 31 as the highest scaling value accepted.
    vekSetColorTwist(t, drawn, 31);
    EXPECT_EQ(vekGetErrStatus(), 0);
    for (int i = 0; i < 16; i++) EXPECT_EQ(t->data[i], drawn[i]) << i;
    EXPECT_EQ(t->scalingValue, 31);
    vekDeleteColorTwist(t);
    vekDeleteColorTwist(nullptr);
    EXPECT_EQ(vekGetErrStatus(), 0);
}

TEST_F(VekTest, RefusesTwistsWithoutDataOrWithAScalingOutside0To31)
{
    int data[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0};
    struct Case {
        const int* data;
        int scalingValue;
    } cases[] = {{nullptr, 0}, {data, -1}, {data, 32}};
    // 15 appears in none of the cases, so finding it at the end shows that no refused set stored
    // its scaling value.
    VekColorTwist* t = vekCreateColorTwist(data, 15);
    ASSERT_NE(t, nullptr);
    for (const Case& c : cases) {
        vekSetErrStatus(0);
        EXPECT_EQ(vekCreateColorTwist(c.data, c.scalingValue), nullptr);
        EXPECT_EQ(vekGetErrStatus(), -5) << c.scalingValue;
        vekSetErrStatus(0);
        vekSetColorTwist(t, c.data, c.scalingValue);
        EXPECT_EQ(vekGetErrStatus(), -5) << c.scalingValue;
    }
    vekSetErrStatus(0);
    // Kept out of the table because only the set function takes an existing twist; data and
    // scaling are valid here, so the null twist alone causes the refusal.
    vekSetColorTwist(nullptr, data, 0);
    EXPECT_EQ(vekGetErrStatus(), -5) << "no twist";
    EXPECT_EQ(t->scalingValue, 15) << "a refused set changes nothing";
    vekDeleteColorTwist(t);
}

} // namespace

}  // namespace vek_kernel_test
