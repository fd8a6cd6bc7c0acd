/* showObject: which planes of a data set's image the demonstration display
   shows by its flags, under which titles, and where. */
#include "cm_show.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "fakewin.h"
#include "../../src/cmdemo/cmdshow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ShowCase {
    const char* what;
    int flags;
    int alphaChannel;    /* of a four-channel image */
    bool withMask;
    bool sideBySide;
    std::vector<std::string> titles;  /* oldest first; the depth is in each title */
};

class ShowObject : public ::testing::TestWithParam<ShowCase> {
protected:
    FakeScreen& screen = FakeScreen::get();

    void SetUp() override
    {
        screen.reset();
        platWinSetBackend(&fakeBackend);
        tstSetKey('B', NULL);
        tvekSetShowDepth(0);
    }
    void TearDown() override
    {
        tvekWaitAllWindows(0);
        platWinSetBackend(NULL);
        screen.reset();
        tvekSetShowDepth(1);
        setShowObject(0);
        setShowSideBySide(0);
        vekSetErrStatus(0);
    }
};

TEST_P(ShowObject, ShowsThePlanesItsFlagsName)
{
    const ShowCase& c = GetParam();
    VekImage* image = vekCreateImageHeader(4, c.alphaChannel, VEK_DEPTH_8U, "RGBA", "RGBA",
                                           VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 8, 6, 4,
                                           NULL, NULL, NULL, NULL);
    ASSERT_NE(nullptr, image);
    tvekAllocateImage(image, 1, 0.0);
    VekImage* mask = NULL;
    if (c.withMask) {
        mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", VEK_DATA_ORDER_PIXEL,
                                    VEK_ORIGIN_TL, 8, 6, 4, NULL, NULL, NULL, NULL);
        tvekAllocateImage(mask, 1, 0.0);
        image->maskROI = mask;
    }
    setShowObject(c.flags);
    setShowSideBySide(c.sideBySide);

    EXPECT_EQ((int)c.titles.size(), showObject("src", image, 2)) << c.what;
    std::vector<std::string> titles;
    for (FakeWindow* w : screen.windows) titles.push_back(w->caption);
    EXPECT_EQ(c.titles, titles) << c.what;
    for (const tvekShownImage* s = tvekShownImages(); s; s = s->next)
        EXPECT_EQ(c.sideBySide ? TVEK_PLACE_FLOW : 2, s->place) << c.what;

    image->maskROI = NULL;
    tvekDeleteImage(image);
    if (mask) tvekDeleteImage(mask);
}

INSTANTIATE_TEST_SUITE_P(
    Flags, ShowObject,
    ::testing::Values(
        ShowCase{"no flags", 0, 4, true, false, {}},
        ShowCase{"image", 1, 0, false, false, {"src"}},
        ShowCase{"image and alpha", 3, 4, false, false, {"src alphaChannel", "src"}},
        ShowCase{"alpha without an alpha channel", 2, 0, false, false, {}},
        ShowCase{"alpha channel 1 hides the image", 3, 1, false, false, {"src alphaChannel"}},
        ShowCase{"mask first", 5, 0, true, false, {"src maskROI", "src"}},
        ShowCase{"side by side", 1, 0, false, true, {"src"}}));

TEST(ShowObjectNull, ShowsNothing)
{
    setShowObject(7);
    EXPECT_EQ(0, showObject("src", NULL, 0));
    setShowObject(0);
}

}  // namespace
