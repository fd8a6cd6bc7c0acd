/* showObject: which planes of a data set's image the demonstration display
   shows by its flags, under which titles, and where. */
#include "cm_show.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "fakewin.h"
#include "cmdshow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace cmdemo_show_test {

namespace {

// Drives showObject against a fake window backend and compares the captions of the windows it
// opens, oldest first, with the list each case expects. The display flags, the side-by-side
// switch, the depth-in-title switch and the library's error status are global state, so the
// fixture sets a known start and puts the values back afterwards. A test builds an image, hangs a
// mask on it if wanted, sets the switches, calls showObject, and detaches the mask before deleting
// both.
struct ShowCase {
    const char* what;
    // Bits that add up: 1 is the image, 2 its alpha channel, 4 its mask. 5 therefore asks for mask
    // and image.
    int flags;
    int alphaChannel;    /* of a four-channel image */
    bool withMask;
    bool sideBySide;
    std::vector<std::string> titles;  /* oldest first; the depth is in each title */
};

void PrintTo(const ShowCase& k, std::ostream* os)
{
    *os << k.what << " flags " << k.flags << " alphaChannel " << k.alphaChannel
        << " withMask " << k.withMask << " sideBySide " << k.sideBySide;
}

class ShowObject : public ::testing::TestWithParam<ShowCase> {
protected:
    FakeScreen& screen = FakeScreen::get();

    void SetUp() override
    {
        screen.reset();
        platWinSetBackend(&fakeBackend);
        tstSetKey('B', NULL);
        // With the depth left out of the titles, whole captions can be compared with plain strings
        // such as "src maskROI".
        tvekSetShowDepth(0);
    }
    void TearDown() override
    {
        // Has to run while the fake backend is still installed; the next line takes it away.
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
    // The header was created without pixel data, so the data is allocated in a step of its own.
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

    // The return value is the number of windows opened. Place 2 is passed so that the loop below
    // can tell it from the place that side by side puts in its stead.
    EXPECT_EQ((int)c.titles.size(), showObject("src", image, 2)) << c.what;
    std::vector<std::string> titles;
    for (FakeWindow* w : screen.windows) titles.push_back(w->caption);
    EXPECT_EQ(c.titles, titles) << c.what;
    for (const tvekShownImage* s = tvekShownImages(); s; s = s->next)
        EXPECT_EQ(c.sideBySide ? TVEK_PLACE_FLOW : 2, s->place) << c.what;

    // The mask is detached and then deleted through its own pointer, so deleting the image doesn't
    // touch it.
    image->maskROI = NULL;
    tvekDeleteImage(image);
    if (mask) tvekDeleteImage(mask);
}

// The alpha window needs both its flag and an alpha channel: flags 2 with alphaChannel 0 opens
// nothing. Flags 3 opens two windows for alphaChannel 4 but just the alpha window for alphaChannel
// 1.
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
    // All three bits are set, so the zero can come from the null image alone. This test has no
    // fixture, hence the reset by hand at its end.
    setShowObject(7);
    EXPECT_EQ(0, showObject("src", NULL, 0));
    setShowObject(0);
}

}  // namespace

namespace {

/* With window titles carrying the depth, the mask window never shows it,
   the alpha window only for 32f, the image window always; the switch is
   as it was afterwards. */
TEST_F(ShowObject, DepthInTitlesOfImageAndAlphaOnly)
{
    // This test takes no parameter although its fixture is a parameterised one, so GetParam must
    // not be called here.
    for (int depth : {VEK_DEPTH_8U, VEK_DEPTH_32F}) {
        // Empties the window list for the second round; without it the indexes 0 to 2 below would
        // meet the first round's windows.
        screen.reset();
        VekImage* image = vekCreateImageHeader(4, 4, depth, "RGBA", "RGBA", VEK_DATA_ORDER_PIXEL,
                                               VEK_ORIGIN_TL, 8, 6, 4, NULL, NULL, NULL, NULL);
        ASSERT_NE(nullptr, image);
        tvekAllocateImage(image, 1, 0.0);
        VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY",
                                              VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 8, 6, 4, NULL,
                                              NULL, NULL, NULL);
        tvekAllocateImage(mask, 1, 0.0);
        image->maskROI = mask;
        setShowObject(SHOW_OBJECT_IMAGE | SHOW_OBJECT_ALPHA | SHOW_OBJECT_MASK);
        tvekSetShowDepth(1);

        EXPECT_EQ(3, showObject("src", image, 0));
        ASSERT_EQ(3u, screen.windows.size());
        bool fp = depth == VEK_DEPTH_32F;
        EXPECT_EQ("src maskROI", screen.windows[0]->caption);
        // Compares two truth values: the 32f caption must start with this text and the 8u caption
        // must not.
        EXPECT_EQ(fp, screen.windows[1]->caption.rfind("src alphaChannel 32f", 0) == 0)
            << screen.windows[1]->caption;
        if (!fp) { EXPECT_EQ("src alphaChannel", screen.windows[1]->caption); }
        // Only the start is compared, 7 characters for "src 32f" and 6 for "src 8u", which leaves
        // room for more text after the depth.
        EXPECT_EQ(fp ? "src 32f" : "src 8u", screen.windows[2]->caption.substr(0, fp ? 7 : 6));
        EXPECT_EQ(1, tvekGetShowDepth());

        tvekWaitAllWindows(0);
        image->maskROI = NULL;
        tvekDeleteImage(image);
        tvekDeleteImage(mask);
    }
}

}  // namespace

}  // namespace cmdemo_show_test
