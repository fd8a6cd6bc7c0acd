/* Image display over the fake window backend: pictures made from every
   kind of image, placement, waits and closes, the tile mosaic; and nothing
   at all in a batch run or without a display. */
#include "cm_show.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tstcore.h"
#include "fakewin.h"

#include <gtest/gtest.h>

#include <string.h>

#include <chrono>
#include <string>
#include <vector>

namespace heap_show_test {

namespace {

// Shows small images through tvekShowImage on a fake screen and checks both traces of each call:
// the record at the head of the tvekShownImages() list, which is the newest, and the window found
// by its title. The record's dib is a bitmap header, a palette and the pixels in one block, which
// headerOf and pixelsOf take apart. ShowFixture installs the fake backend before each test, then
// closes the windows before it deletes the images and removes the backend. The last test runs
// without the fixture, because it needs no backend at all.
const BITMAPINFOHEADER* headerOf(const tvekShownImage* shown)
{
    return (const BITMAPINFOHEADER*)shown->dib;
}

const unsigned char* pixelsOf(const tvekShownImage* shown)
{
    const BITMAPINFOHEADER* h = headerOf(shown);
    // The pixels follow the 40-byte header and a palette of 4 bytes an entry: offset 40 for a
    // 24-bit picture, 40 + 4 * 256 = 1064 for an 8-bit one with 256 colours.
    return (const unsigned char*)shown->dib + 40 + 4 * h->biClrUsed;
}

int countShown()
{
    int n = 0;
    for (const tvekShownImage* s = tvekShownImages(); s; s = s->next) ++n;
    return n;
}

// screen refers to the one shared FakeScreen, so its state outlives a test and is reset both
// before and after each one. images holds what TearDown has to delete.
class ShowFixture : public ::testing::Test {
protected:
    FakeScreen& screen = FakeScreen::get();
    std::vector<VekImage*> images;

    void SetUp() override
    {
        screen.reset();
        platWinSetBackend(&fakeBackend);
        // A NULL value clears the -B key, while an empty string sets it. With the key set, the
        // display calls would do nothing.
        tstSetKey('B', NULL);
        // With this on, a title is the name followed by the depth, as in "src 8u", and the tests
        // look windows up by that text.
        tvekSetShowDepth(1);
        tvekSetShowTiles(0);
    }
    void TearDown() override
    {
        tvekSetShowTiles(0);
        // The batch test leaves -B set. It has to be cleared before the closing call below, which
        // would otherwise return at once.
        tstSetKey('B', NULL);
        // tvekMessageAndClose puts up a box while images are still shown, so the answer must be in
        // place before the call.
        screen.boxAnswer = PLAT_IDOK;
        tvekMessageAndClose("end", 0, 0);
        // Checked after closing, these two show that neither a list entry nor a running window is
        // left over from the test.
        EXPECT_EQ(0, countShown());
        EXPECT_EQ(0, screen.running());
        for (VekImage* image : images) tvekDeleteImage(image);
        platWinSetBackend(NULL);
        screen.reset();
        // The error status is global to the library; cleared here, an error raised in one test
        // does not show up in the next.
        vekSetErrStatus(0);
    }
    // The default origin is bottom-left, the row order of a bitmap, so tests that write imageData
    // directly find their bytes in the same row of the picture.
    VekImage* image(int depth, int channels, int width, int height, int alpha = 0,
                    int order = VEK_DATA_ORDER_PIXEL, int origin = VEK_ORIGIN_BL)
    {
        VekImage* im = vekCreateImageHeader(channels, alpha, depth, "RGBA", "RGBA", order,
                                            origin, 8, width, height, NULL, NULL, NULL, NULL);
        EXPECT_NE(nullptr, im);
        tvekAllocateImage(im, 1, 0.0);
        images.push_back(im);
        return im;
    }
};

TEST_F(ShowFixture, ColourImageBecomesATwentyFourBitPicture)
{
    VekImage* im = image(VEK_DEPTH_8U, 3, 5, 2);
    im->imageData[0] = 10;
    im->imageData[1] = 20;
    im->imageData[2] = 30;
    ASSERT_EQ(1, tvekShowImage(im, "src", 0));
    ASSERT_EQ(1, countShown());
    const tvekShownImage* shown = tvekShownImages();
    EXPECT_EQ(VEK_DEPTH_8U, shown->depth);
    EXPECT_EQ(0, shown->place);
    const BITMAPINFOHEADER* h = headerOf(shown);
    EXPECT_EQ(40u, h->biSize);
    EXPECT_EQ(5, h->biWidth);
    EXPECT_EQ(2, h->biHeight);
    EXPECT_EQ(24, h->biBitCount);
    // A 24-bit picture has no palette, so its pixels start right after the header.
    EXPECT_EQ(0u, h->biClrUsed);
    const unsigned char* px = pixelsOf(shown);
    EXPECT_EQ(10, px[0]);
    EXPECT_EQ(20, px[1]);
    EXPECT_EQ(30, px[2]);
    FakeWindow* w = screen.find("src 8u");
    ASSERT_NE(nullptr, w);
    // The window draws from the very block the list entry holds, not from a copy, so that block
    // has to last as long as the window.
    EXPECT_EQ(shown->dib, w->dib);
}

TEST_F(ShowFixture, TopLeftPlaneImageIsTurnedIntoBottomUpPixelRows)
{
    VekImage* im = image(VEK_DEPTH_8U, 3, 2, 2, 0, VEK_DATA_ORDER_PLANE, VEK_ORIGIN_TL);
    /* Plane 2, first row in memory (the top row of a top-left image). */
    im->imageData[2 * 2 * im->widthStep] = 99;
    ASSERT_EQ(1, tvekShowImage(im, "planes", 0));
    const unsigned char* px = pixelsOf(tvekShownImages());
    /* The bitmap's first row (8 bytes) is the bottom one: the top row
       comes second. */
    EXPECT_EQ(99, px[8 + 2]);
    EXPECT_EQ(0, px[2]);
}

TEST_F(ShowFixture, BitonalImageIsShownBlackAndWhite)
{
    VekImage* im = image(VEK_DEPTH_1U, 1, 10, 1);
    // 0x80 sets only the leftmost pixel. Bits are widened to bytes for display, 1 becoming 255 and
    // 0 staying 0.
    im->imageData[0] = (char)0x80;
    ASSERT_EQ(1, tvekShowImage(im, "bits", 0));
    const tvekShownImage* shown = tvekShownImages();
    EXPECT_EQ(8, headerOf(shown)->biBitCount);
    EXPECT_EQ(256u, headerOf(shown)->biClrUsed);
    const unsigned char* palette = (const unsigned char*)shown->dib + 40;
    // Palette entry 200 starts at byte 4 * 200 and holds blue, green, red and a reserved 0. Equal
    // colours make entry i the gray level i.
    EXPECT_EQ(200, palette[4 * 200]);
    EXPECT_EQ(200, palette[4 * 200 + 2]);
    EXPECT_EQ(0, palette[4 * 200 + 3]);
    EXPECT_EQ(255, pixelsOf(shown)[0]);
    EXPECT_EQ(0, pixelsOf(shown)[1]);
    EXPECT_NE(nullptr, screen.find("bits 1u"));
}

TEST_F(ShowFixture, TwoChannelImageIsNotShownNorListed)
{
    VekImage* im = image(VEK_DEPTH_8U, 2, 4, 4);
    EXPECT_EQ(0, tvekShowImage(im, "pair", 0));
    EXPECT_EQ(0, countShown());
    EXPECT_EQ(0, screen.running());
    auto start = std::chrono::steady_clock::now();
    // Nothing was shown, so there is nothing to wait for. The limit of one second lies far below
    // the 5000 ms asked for, which tells an early return from a full wait.
    EXPECT_EQ(0, tvekShowImageAndWait(im, "pair", 0, 0, 5000));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
              1.0);
}

TEST_F(ShowFixture, FlatFloatImageKeepsItsValueInTheTitle)
{
    VekImage* im = image(VEK_DEPTH_32F, 1, 4, 4);
    // In a flat image maximum - minimum is 0, so it cannot be used as a divisor for scaling. The
    // range must still reach the record and the title.
    tvekSetImage(im, 2.5);
    ASSERT_EQ(1, tvekShowImage(im, "flat", 0));
    const tvekShownImage* shown = tvekShownImages();
    EXPECT_EQ(2.5f, shown->minimum);
    EXPECT_EQ(2.5f, shown->maximum);
    EXPECT_NE(nullptr, screen.find("flat 32f[2.5, 2.5]"));
    // With the depth switched off the title is the bare name, without the range too.
    tvekSetShowDepth(0);
    ASSERT_EQ(1, tvekShowImage(im, "plain", 0));
    EXPECT_NE(nullptr, screen.find("plain"));
}

TEST_F(ShowFixture, ImageWithRoiAndMaskIsShownWholeAndKeepsThem)
{
    VekImage* im = image(VEK_DEPTH_16S, 1, 12, 6);
    VekROI* roi = vekCreateROI(0, 2, 2, 3, 3);
    im->roi = roi;
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", 0, 1, 8, 12, 6,
                                          NULL, NULL, NULL, NULL);
    vekAllocateImage(mask, 1, 0);
    im->maskROI = mask;
    ASSERT_EQ(1, tvekShowImage(im, "masked", 0));
    // Pointers are compared, not contents: the same ROI and mask objects must be attached
    // afterwards, while the picture has the full width of 12 and not the ROI's 3.
    EXPECT_EQ(roi, im->roi);
    EXPECT_EQ(mask, im->maskROI);
    EXPECT_EQ(12, headerOf(tvekShownImages())->biWidth);
    EXPECT_NE(nullptr, screen.find("masked 16s"));
}

/* Metrics of the fake screen: caption 20, borders 1, 1024 x 768. The
   cascade step is 23 and there are (384 - 46) / 23 = 14 slots. */
TEST_F(ShowFixture, CascadeStartsAgainAfterItsSlots)
{
    VekImage* im = image(VEK_DEPTH_8U, 1, 40, 10);
    // c0 to c13 fill the 14 slots, each 23 further right and down than the one before. c14 is the
    // fifteenth window and goes back to slot 0 at 0, 0.
    for (int i = 0; i < 15; ++i) ASSERT_EQ(1, tvekShowImage(im, ("c" + std::to_string(i)).c_str(), 0));
    FakeWindow* second = screen.find("c1 8u");
    ASSERT_NE(nullptr, second);
    EXPECT_EQ(23, second->x);
    EXPECT_EQ(23, second->y);
    FakeWindow* again = screen.find("c14 8u");
    ASSERT_NE(nullptr, again);
    EXPECT_EQ(0, again->x);
    EXPECT_EQ(0, again->y);
}

TEST_F(ShowFixture, RightColumnIsCentredWhenNoLeftColumnCameFirst)
{
    /* A 40 x 10 picture makes a 46 x 36 window. */
    VekImage* im = image(VEK_DEPTH_8U, 1, 40, 10);
    // Place 2 is the right column. With no left column to follow, the window is centred on the
    // 1024-wide screen, at 512 - 23 = 489.
    ASSERT_EQ(1, tvekShowImage(im, "right", 2));
    FakeWindow* w = screen.find("right 8u");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(512 - 46 / 2, w->x);
    EXPECT_EQ(0, w->y);

    /* The bottom row starts under the windows of the top row. */
    ASSERT_EQ(1, tvekShowImage(im, "below", 1));
    w = screen.find("below 8u");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(0, w->x);
    EXPECT_EQ(36, w->y);
}

TEST_F(ShowFixture, CentreAfterCentredColumnAndRowPlacesAsTheCorner)
{
    VekImage* im = image(VEK_DEPTH_8U, 1, 40, 10);
    // Place 3 centres in both directions when nothing came before: x is 512 - 46 / 2 = 489 and y
    // is 384 - 36 / 2 = 366.
    ASSERT_EQ(1, tvekShowImage(im, "corner", 3));
    FakeWindow* w = screen.find("corner 8u");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(489, w->x);
    EXPECT_EQ(366, w->y);

    ASSERT_EQ(1, tvekShowImage(im, "centre", 4));
    // The record holds the place actually used. Place 4 was asked for, but it became 3, so the
    // window takes the next cascade step, 23 further in x and y.
    EXPECT_EQ(3, tvekShownImages()->place);
    w = screen.find("centre 8u");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(489 + 23, w->x);
    EXPECT_EQ(366 + 23, w->y);
}

TEST_F(ShowFixture, RightColumnFollowsTheLeftColumn)
{
    VekImage* im = image(VEK_DEPTH_8U, 1, 40, 10);
    ASSERT_EQ(1, tvekShowImage(im, "left", 0));
    // The order of these two calls matters: the left window is 46 wide, so the right column now
    // starts at 46 and not in the centre.
    ASSERT_EQ(1, tvekShowImage(im, "right", 2));
    FakeWindow* w = screen.find("right 8u");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(46, w->x);
}

TEST_F(ShowFixture, FlowPutsWindowsSideBySide)
{
    VekImage* im = image(VEK_DEPTH_8U, 1, 500, 10);
    // Each window is 500 + 6 = 506 wide. Two take 1012 of the 1024 columns; a third does not fit
    // and starts a new row below, at y 36.
    for (const char* t : {"f1", "f2", "f3"}) ASSERT_EQ(1, tvekShowImage(im, t, TVEK_PLACE_FLOW));
    FakeWindow* a = screen.find("f1 8u");
    FakeWindow* b = screen.find("f2 8u");
    FakeWindow* c = screen.find("f3 8u");
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(0, a->x);
    EXPECT_EQ(506, b->x);
    EXPECT_EQ(0, b->y);
    EXPECT_EQ(0, c->x);
    EXPECT_EQ(36, c->y);
    EXPECT_EQ(TVEK_PLACE_FLOW, tvekShownImages()->place);
}

TEST_F(ShowFixture, WaitTakesTheNewestOffAndZeroDoesNothing)
{
    VekImage* im = image(VEK_DEPTH_8U, 1, 8, 8);
    ASSERT_EQ(1, tvekShowImage(im, "old", 0));
    ASSERT_EQ(1, tvekShowImage(im, "new", 0));
    // The first argument is the number of windows to take off, so 0 leaves both in place.
    tvekWaitWindows(0, 10);
    EXPECT_EQ(2, countShown());
    EXPECT_EQ(2, screen.running());

    tvekWaitWindows(1, 10);
    EXPECT_EQ(1, countShown());
    EXPECT_EQ(1, screen.running());
    EXPECT_NE(nullptr, screen.find("old 8u"));

    tvekWaitAllWindows(10);
    EXPECT_EQ(0, countShown());
    EXPECT_EQ(0, screen.running());
}

TEST_F(ShowFixture, MessageAndCloseShowsABoxOnlyWhileImagesAreShown)
{
    // With no image shown the call returns without a box, which is what lets TearDown make it
    // after any test.
    tvekMessageAndClose("nothing shown", 0x30, 10);
    EXPECT_EQ(0u, screen.boxCount());

    VekImage* im = image(VEK_DEPTH_8U, 1, 8, 8);
    ASSERT_EQ(1, tvekShowImage(im, "one", 0));
    ASSERT_EQ(1, tvekShowImage(im, "two", 3));
    tvekMessageAndClose("Look at console window", 1, 10);
    ASSERT_EQ(1u, screen.boxCount());
    EXPECT_EQ("Look at console window", screen.boxes[0].text);
    EXPECT_EQ("vekViewer", screen.boxes[0].caption);
    EXPECT_EQ(0, countShown());
    EXPECT_EQ(0, screen.running());
}

TEST_F(ShowFixture, UnclosableWindowsStayUntilClosedByTheTest)
{
    VekImage* im = image(VEK_DEPTH_8U, 1, 8, 8);
    ASSERT_EQ(1, tvekShowImage(im, "kept", 0));
    EXPECT_EQ(1, tvekSetAllWindows(0));
    // userClose stands for the user closing the window and returns 0 when that is refused. After
    // tvekSetAllWindows(1) the same attempt succeeds.
    EXPECT_EQ(0, screen.userClose("kept 8u"));
    EXPECT_EQ(1, tvekSetAllWindows(1));
    EXPECT_EQ(1, screen.userClose("kept 8u"));
}

TEST_F(ShowFixture, TiledImageShowsAsAMosaicWithGaps)
{
    VekImage* plain = image(VEK_DEPTH_8U, 1, 120, 60);
    VekImage* tiled = tvekCreateTiledImage(plain, NULL, 64, 64);
    ASSERT_NE(nullptr, tiled);
    images.push_back(tiled);

    tvekSetShowTiles(1);
    ASSERT_EQ(1, tvekShowImage(tiled, "tiles", 0));
    const tvekShownImage* shown = tvekShownImages();
    // The 120 columns split into tiles of 64 and 56 with a gap of 4 between them: 64 + 4 + 56 =
    // 124. The 60 rows fit in one tile and need no gap.
    EXPECT_EQ(124, headerOf(shown)->biWidth);
    EXPECT_EQ(60, headerOf(shown)->biHeight);
    const unsigned char* px = pixelsOf(shown);
    EXPECT_EQ(0, px[10]);
    // Column 65 lies in the gap, columns 64 to 67, which is drawn white. Column 70 is already
    // inside the second tile.
    EXPECT_EQ(255, px[65]);
    EXPECT_EQ(0, px[70]);
    EXPECT_EQ(0, vekGetErrStatus());

    tvekSetShowTiles(0);
    ASSERT_EQ(1, tvekShowImage(tiled, "whole", 0));
    EXPECT_EQ(120, headerOf(tvekShownImages())->biWidth);
}

TEST_F(ShowFixture, TileAndAlphaChannelAsImagesOfTheirOwn)
{
    VekImage* plain = image(VEK_DEPTH_8U, 4, 20, 10, 4);
    // Writes 7 into the fourth byte of each pixel, the alpha channel, going through widthStep
    // because a row may be padded.
    for (int i = 0; i < 20 * 10; ++i) plain->imageData[(i / 20) * plain->widthStep + 4 * (i % 20) + 3] = 7;
    VekImage* tiled = tvekCreateTiledImage(plain, NULL, 16, 8);
    ASSERT_NE(nullptr, tiled);
    images.push_back(tiled);

    // 20 x 10 pixels in tiles of 16 x 8 make 2 x 2 tiles, so index 2 is past the end. An image
    // without tiles gives a null result too.
    EXPECT_EQ(nullptr, tvekTileToImage(tiled, 2, 0));
    EXPECT_EQ(nullptr, tvekTileToImage(plain, 0, 0));
    VekImage* tile = tvekTileToImage(tiled, 1, 1);
    ASSERT_NE(nullptr, tile);
    // Tile (1, 1) holds only 4 x 2 pixels of the image, yet the result has the full tile size.
    EXPECT_EQ(16, tile->width);
    EXPECT_EQ(8, tile->height);
    EXPECT_EQ(7, tile->imageData[3]);
    // The tile is an image of its own that is not in the fixture's list, so the test frees it, as
    // it does with gray below.
    vekDeallocate(tile, VEK_IMAGE_ALL);

    VekROI* roi = vekCreateROI(0, 1, 2, 5, 5);
    plain->roi = roi;
    VekImage* gray = tvekAlphaToGray(plain);
    ASSERT_NE(nullptr, gray);
    EXPECT_EQ(1, gray->nChannels);
    // Row 1 is outside the ROI, which starts at row 2: the alpha channel is copied for the whole
    // image and the ROI is only carried over.
    EXPECT_EQ(7, gray->imageData[gray->widthStep + 3]);
    ASSERT_NE(nullptr, gray->roi);
    EXPECT_EQ(1, gray->roi->xOffset);
    // The source must come back as it was, with its alpha channel number and the same ROI object.
    EXPECT_EQ(4, plain->alphaChannel);
    EXPECT_EQ(roi, plain->roi);
    vekDeallocate(gray, VEK_IMAGE_ALL);
}

/* Under -B every display call returns at once; the fake box would wait
   for an answer that never comes. */
TEST_F(ShowFixture, BatchRunShowsNothingAndNeverWaits)
{
    VekImage* im = image(VEK_DEPTH_8U, 1, 8, 8);
    tstSetKey('B', "");
    EXPECT_EQ(1, tvekDisplayOff());
    EXPECT_EQ(0, tvekShowImage(im, "batch", 0));
    EXPECT_EQ(nullptr, tvekShowPlainImage(im, "batch", 0, 0, 0));
    EXPECT_EQ(0, tvekShowImageAndWait(im, "batch", 0, 0, -1));
    tvekWaitWindows(1, -1);
    tvekWaitAllWindows(-1);
    tvekMessageAndClose("batch", 1, -1);
    // Even with the display off this reports success, unlike the show calls, which return 0 or
    // null.
    EXPECT_EQ(1, tvekSetAllWindows(0));
    EXPECT_EQ(0, countShown());
    EXPECT_EQ(0, screen.running());
    EXPECT_EQ(0u, screen.boxCount());
}

TEST(ShowHeadless, NoDisplayShowsNothing)
{
    // Without a backend the display counts as off even though -B is not set, so the show and wait
    // calls below return without doing anything.
    platWinSetBackend(NULL);
    tstSetKey('B', NULL);
    VekImage* im = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "GRAY", "GRAY", 0, 1, 8, 8, 8,
                                        NULL, NULL, NULL, NULL);
    vekAllocateImage(im, 1, 0);
    EXPECT_EQ(1, tvekDisplayOff());
    EXPECT_EQ(0, tvekShowImage(im, "x", 0));
    tvekWaitAllWindows(-1);
    EXPECT_EQ(0, countShown());
    vekDeallocate(im, VEK_IMAGE_ALL);
}

}  // namespace

}  // namespace heap_show_test
