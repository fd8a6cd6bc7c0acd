// The mask images of the opening and closing tests: what each row of their
// table makes, and the rows and images that cannot make one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "../../src/morf/cjamorf.h"
#include "vek.h"
#include "vek_quiet.h"

namespace morf_cjamask_test {

namespace {

// The parameter is an index into a table of rows, not a row itself, so the expected and the actual
// table can be read at the same place.
class CjMaskImage : public VekQuietTest, public ::testing::WithParamInterface<int> {
protected:
    // The image a mask is given to: 8u, three channels, plane order.
    static VekImage* host()
    {
        // Channels, depth, order and origin all differ from those expected of the mask, so a mask
        // that copied its host's settings would be noticed.
        VekImage* image = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "BGR",
                                               VEK_DATA_ORDER_PLANE, VEK_ORIGIN_BL, 4, 20, 40,
                                               0, 0, 0, 0);
        vekAllocateImage(image, 1, 0);
        return image;
    }
};

// The two rows as the tests define them.
const CjMaskImageRow kRows[CJ_MASK_IMAGE_ROWS] = {{4, 7, 7, 1, 0, 1, 2, 2, 3},
                                                  {8, 13, 37, 1, 0, 1, 4, 8, 8}};

TEST_P(CjMaskImage, RowGivesAOneChannel1uMaskOfItsLayout)
{
    const CjMaskImageRow& want = kRows[GetParam()];
    const CjMaskImageRow& row = cjMaskImageTable[GetParam()];
    // The library's row must match the expected one byte for byte, so a change to cjMaskImageTable
    // needs the same change in kRows.
    EXPECT_EQ(0, std::memcmp(&want, &row, sizeof want));

    VekImage* image = host();
    ASSERT_NE(nullptr, image);
    // The mask is made from the table's row, while the checks below read the expected one.
    ASSERT_EQ(1, cjCreateMaskImage(image, &row));
    const VekImage* mask = image->maskROI;
    ASSERT_NE(nullptr, mask);
    EXPECT_EQ(1, mask->nChannels);
    EXPECT_EQ(0, mask->alphaChannel);
    EXPECT_EQ(VEK_DEPTH_1U, mask->depth);
    // Limited to four characters because the field need not end in a terminator.
    EXPECT_EQ(0, std::strncmp("TEST", mask->colorModel, 4));
    EXPECT_EQ(0, std::strncmp("test", mask->channelSeq, 4));
    EXPECT_EQ(VEK_DATA_ORDER_PIXEL, mask->dataOrder);
    EXPECT_EQ(VEK_ORIGIN_TL, mask->origin);
    EXPECT_EQ(want.align, mask->align);
    EXPECT_EQ(want.width, mask->width);
    EXPECT_EQ(want.height, mask->height);
    EXPECT_NE(nullptr, mask->imageData);
    ASSERT_NE(nullptr, mask->roi);
    EXPECT_EQ(want.coi, mask->roi->coi);
    EXPECT_EQ(want.x, mask->roi->xOffset);
    EXPECT_EQ(want.y, mask->roi->yOffset);
    EXPECT_EQ(want.w, mask->roi->width);
    EXPECT_EQ(want.h, mask->roi->height);
    EXPECT_EQ(nullptr, mask->maskROI);
    EXPECT_EQ(nullptr, mask->tileInfo);
    // The image itself is as it was.
    EXPECT_EQ(3, image->nChannels);
    EXPECT_EQ(VEK_DATA_ORDER_PLANE, image->dataOrder);
    EXPECT_EQ(VEK_ORIGIN_BL, image->origin);
    EXPECT_EQ(nullptr, image->roi);
    EXPECT_EQ(0, vekGetErrStatus());
    vekDeallocate(image, VEK_IMAGE_ALL);
}

// The upper end of Range is excluded, so the indices run from 0 to CJ_MASK_IMAGE_ROWS - 1.
INSTANTIATE_TEST_SUITE_P(Rows, CjMaskImage, ::testing::Range(0, CJ_MASK_IMAGE_ROWS));

// Rows the library cannot lay out: -1, and the image keeps the mask it had.
struct NotMadeCase {
    const char* name;
    CjMaskImageRow row;
};

// A suite of its own, so that its index runs over kNotMade and not over the two good rows.
class CjMaskImageNotMade : public CjMaskImage {};

// The first and third rows are good rows with one value spoilt. In the last a row alone takes
// 268435456 bytes, and 2147483647 of them go far past what an int can count.
const NotMadeCase kNotMade[] = {
    {"align_3", {3, 7, 7, 1, 0, 1, 2, 2, 3}},
    {"width_0", {4, 0, 7, 0, 0, 0, 0, 0, 0}},
    {"height_negative", {8, 13, -1, 1, 0, 1, 4, 8, 8}},
    {"past_2_GB", {4, 2147483647, 2147483647, 0, 0, 0, 0, 0, 0}},
};

TEST_P(CjMaskImageNotMade, GivesMinusOneAndLeavesTheImagesOwnMask)
{
    const CjMaskImageRow& row = kNotMade[GetParam()].row;
    VekImage* image = host();
    ASSERT_NE(nullptr, image);
    // A good mask is attached first, so there is something to lose when the second call fails.
    ASSERT_EQ(1, cjCreateMaskImage(image, &cjMaskImageTable[0]));
    VekImage* own = image->maskROI;
    EXPECT_EQ(-1, cjCreateMaskImage(image, &row));
    // The pointer must be the same one, and the width of 7 from row 0 shows that what it points to
    // was not changed either.
    ASSERT_EQ(own, image->maskROI);
    EXPECT_EQ(7, image->maskROI->width);
    vekDeallocate(image, VEK_IMAGE_ALL);
}

INSTANTIATE_TEST_SUITE_P(Rows, CjMaskImageNotMade,
                         ::testing::Range(0, (int)(sizeof kNotMade / sizeof kNotMade[0])),
                         [](const ::testing::TestParamInfo<int>& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, and no name twice.
                             return std::string(kNotMade[info.param].name);
                         });

// TEST_F supplies no parameter, so GetParam must not be called here.
TEST_F(CjMaskImageNotMade, NoImageGivesMinusOne)
{
    EXPECT_EQ(-1, cjCreateMaskImage(nullptr, &cjMaskImageTable[0]));
}

} // namespace

} // namespace morf_cjamask_test
