// The kernel printers and the read-back they rely on, built with
// AddressSanitizer: a kernel's values read back with vekGetConvKernel are
// copied into the caller's block, so they outlive the kernel, and printing
// a kernel leaves it whole for its owner to delete. A library that hands
// back the kernel's own array instead makes the read after the delete a
// heap-use-after-free, which the sanitizer reports.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fltprint.h"
#include "tstcore.h"
#include "tstpriv.h"
#include "vek.h"

namespace {

class KernelPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        tstRunFlag = TW_RUN;
        tstSetPageLength(0);
        tstClearResultMessages();
    }
    void TearDown() override
    {
        tstClearResultMessages();
        tstRunFlag = 0;
    }
    static std::string messages()
    {
        std::string text;
        for (TstMessage* m = tstMessagesForBox(); m; m = m->next) text += m->text;
        return text;
    }
};

struct Case {
    int nCols, nRows, anchorX, anchorY, nShiftR;
};

const Case cases[] = {{1, 1, 0, 0, 0}, {3, 2, 2, 1, 3}, {5, 5, 2, 2, 8}, {7, 1, 6, 0, 1}};

std::vector<int> valuesOf(const Case& c)
{
    std::vector<int> values(c.nCols * c.nRows);
    for (size_t i = 0; i < values.size(); ++i) values[i] = (int)(i * 7 % 11) - 5;
    return values;
}

TEST_F(KernelPrint, ReadBackValuesOutliveTheKernel)
{
    for (const Case& c : cases) {
        std::vector<int> given = valuesOf(c);
        VekConvKernel* kernel =
            vekCreateConvKernel(c.nCols, c.nRows, c.anchorX, c.anchorY, given.data(), c.nShiftR);
        ASSERT_NE(nullptr, kernel);
        fltPrintKernel(kernel, 1);

        std::vector<int> block(given.size(), -99);
        int* values = block.data();
        int nCols = 0, nRows = 0, anchorX = 0, anchorY = 0, nShiftR = 0;
        vekGetConvKernel(kernel, &nCols, &nRows, &anchorX, &anchorY, &values, &nShiftR);
        vekDeleteConvKernel(kernel);
        for (size_t i = 0; i < given.size(); ++i)
            EXPECT_EQ(given[i], values[i]) << c.nCols << "x" << c.nRows << " at " << i;
        EXPECT_EQ(block.data(), values);
        EXPECT_EQ(c.nCols, nCols);
        EXPECT_EQ(c.nRows, nRows);
        EXPECT_EQ(c.nShiftR, nShiftR);
    }
}

TEST_F(KernelPrint, PrintersShowTheKernelAndFreeOnlyTheirBlock)
{
    for (const Case& c : cases) {
        std::vector<int> given = valuesOf(c);
        VekConvKernel* kernel =
            vekCreateConvKernel(c.nCols, c.nRows, c.anchorX, c.anchorY, given.data(), c.nShiftR);
        ASSERT_NE(nullptr, kernel);
        tstClearResultMessages();
        fltPrintKernel(kernel, 2);
        std::string expected = "Values=\n";
        for (int i = 0; i < c.nRows; ++i) {
            for (int j = 0; j < c.nCols; ++j) expected += " " + std::to_string(given[i * c.nCols + j]);
            expected += "\n";
        }
        expected += "anchorX=" + std::to_string(c.anchorX) + " anchorY=" + std::to_string(c.anchorY) +
                    " nShiftR=" + std::to_string(c.nShiftR) + " (2 kernels)\n";
        EXPECT_EQ(expected, messages());
        vekDeleteConvKernel(kernel);

        std::vector<float> fgiven(given.begin(), given.end());
        VekConvKernelFP* fkernel =
            vekCreateConvKernelFP(c.nCols, c.nRows, c.anchorX, c.anchorY, fgiven.data());
        ASSERT_NE(nullptr, fkernel);
        tstClearResultMessages();
        fltPrintKernelFP(fkernel, 1);
        EXPECT_EQ(0u, messages().find("ValuesFP=\n"));
        vekDeleteConvKernelFP(fkernel);
    }
}

}  // namespace
