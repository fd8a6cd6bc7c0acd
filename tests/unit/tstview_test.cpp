/* Viewer windows: how each kind of image is painted, and the windows over
   the fake backend - waiting, the limit of ten, the property text, images
   copied at the call, no image, batch runs, windows that cannot be made
   and windows still open when the program ends. */
#include "tstview.h"
#include "tstcore.h"
#include "pixelaccess.h"
#include "fakewin.h"
#include "canvas_util.h"
#include "childrun.h"

#include <gtest/gtest.h>

#include <string.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tstview_test {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

/* ---- PaintImage ---- */

/* The colour meant for element (x, row) of a test image, rows in memory
   order; distinct in every pixel and channel. */
uint32_t colourAt(int x, int row)
{
    // In the 5 by 3 images red runs from 10 to 170, green from 20 to 140 and blue from 5 to 155,
    // so each part fits its byte. Blue depends on x + row alone, so pixels on one diagonal are
    // told apart by red and green.
    return PLAT_RGB(40 * x + 10, 60 * row + 20, 25 * (x + row) + 5);
}

unsigned channelOf(uint32_t colour, int k)  /* 0 red, 1 green, 2 blue */
{
    // The shift binds tighter than the mask: k = 0 shifts by 16, k = 1 by 8 and k = 2 by 0, and
    // the mask then keeps one byte. For colourAt(1, 2), which is 50, 140, 80, k = 1 gives 140.
    return colour >> (16 - 8 * k) & 0xFF;
}

// The tables fill this by position, so the order of the fields must not change without them. In
// the parameter tables name also becomes part of the test's name, which GoogleTest limits to
// letters, digits and underscores and wants unique within a suite.
struct Kind {
    const char* name;
    int nChannels;
    // Counted from 1, with 0 for an image that has no alpha.
    int alphaChannel;
    int depth;
    const char* model;
    const char* seq;
    // 0 is pixel order, 1 plane order.
    int order;
    // 0 is top-left, 1 bottom-left.
    int origin;
    int align;
};

// GoogleTest finds this by the type's namespace when it prints a parameter. Without it the raw
// bytes of the struct would be shown, pointers included.
void PrintTo(const Kind& k, std::ostream* os)
{
    *os << k.name << " nChannels " << k.nChannels << " alphaChannel " << k.alphaChannel
        << " depth " << k.depth << " order " << k.order << " origin " << k.origin
        << " align " << k.align;
}

// The image belongs to the caller, who frees it with pxFreeImage or puts it in the fixture's list.
VekImage* makeImage(const Kind& k, int width, int height)
{
    return pxCreateImage(k.nChannels, k.alphaChannel, k.depth, k.model, k.seq, k.order,
                         k.origin, k.align, width, height, NULL);
}

/* Fills every pixel with colourAt: red first for "RGB..." sequences, else
   blue first; grey images take the green part; 16u values carry the byte
   in their high half; 1u images a checkerboard. */
void fillColours(VekImage* image)
{
    // The first letter is enough for the sequences in use. A one-channel image may carry the
    // sequence "RGB" too, but its value is chosen before redFirst is looked at.
    bool redFirst = image->channelSeq[0] == 'R';
    for (int row = 0; row < image->height; ++row)
        for (int x = 0; x < image->width; ++x) {
            uint32_t c = colourAt(x, row);
            // Channels count from 1 here. With blue first, 3 - ch turns channel 1 into part 2
            // (blue) and channel 3 into part 0 (red). Alpha gets 77, which expectedAt leaves out,
            // so a painter that let alpha change the colours would fail.
            for (int ch = 1; ch <= image->nChannels; ++ch) {
                int value;
                // The depth is asked before the channel count, because a 1u image has one channel
                // as well and would otherwise get the green part.
                if (image->depth == VEK_DEPTH_1U) value = (x + row) & 1;
                else if (image->nChannels == 1) value = (int)channelOf(c, 1);
                else if (ch == 4) value = 77;
                else value = (int)channelOf(c, redFirst ? ch - 1 : 3 - ch);
                // A red of 170 becomes 170 * 256 + 127 = 43647. The low byte is filled so that a
                // painter taking the wrong half shows 127, and one scaling by 257 gets 169 instead
                // of 170.
                if (image->depth == VEK_DEPTH_16U) value = value << 8 | 0x7F;
                pxSetValue(image, x, row, ch, value);
            }
        }
}

// The counterpart of fillColours: a change to the values there needs the same change here. 16u
// needs no case of its own, since the high byte is the colour that was put in.
uint32_t expectedAt(const VekImage* image, int x, int row)
{
    if (image->depth == VEK_DEPTH_1U) return (x + row) & 1 ? PLAT_RGB(255, 255, 255) : 0;
    uint32_t c = colourAt(x, row);
    // The green part alone was stored, so it is expected in all three parts of the painted pixel.
    if (image->nChannels == 1) {
        unsigned g = channelOf(c, 1);
        return PLAT_RGB(g, g, g);
    }
    return c;
}

// The canvas starts out in 0xABCDEF, which marks pixels nobody has painted. No expected colour can
// equal it: its red part is 171, while colourAt gives reds of the form 40 * x + 10, and grey and
// 1u pixels have three equal parts.
struct Canvas : TestCanvas {
    Canvas(int width, int height) : TestCanvas(width, height, 0xABCDEF) {}
};

class PaintKind : public ::testing::TestWithParam<Kind> {};

/* Every accepted kind shows the same colours, and a bottom-left image its
   last memory row at the top. */
TEST_P(PaintKind, ShowsTheImageColoursRowsByOrigin)
{
    const Kind& k = GetParam();
    VekImage* image = makeImage(k, 5, 3);
    fillColours(image);
    // Five pixels of three bytes make 15 bytes, no multiple of 4 or 8, so a painter that took rows
    // to follow each other without padding would go wrong from the second row on.
    Canvas c(5, 3);
    PaintImage(&c.canvas, 0, 0, image);
    for (int row = 0; row < 3; ++row)
        for (int x = 0; x < 5; ++x) {
            // In a bottom-left image of three rows, memory row 0 belongs at y = 2 and memory row 2
            // at y = 0.
            int y = k.origin == VEK_ORIGIN_TL ? row : 2 - row;
            // EXPECT rather than ASSERT: the loop goes on to list each wrong pixel, and the image
            // is still freed below.
            EXPECT_EQ(expectedAt(image, x, row), c.at(x, y))
                << k.name << " x " << x << " memory row " << row;
        }
    pxFreeImage(image);
}

// Orders, origins, alignments and sequences are mixed over the entries instead of being tried in
// full combination. One entry has a single channel under the model "G" with the sequence "RGB",
// which is to be painted as grey.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PaintKind,
    ::testing::Values(
        Kind{"BGR8uPixelTL", 3, 0, VEK_DEPTH_8U, "RGB", "BGR", 0, 0, 4},
        Kind{"RGB8uPixelTL", 3, 0, VEK_DEPTH_8U, "RGB", "RGB", 0, 0, 8},
        Kind{"BGR8uPixelBL", 3, 0, VEK_DEPTH_8U, "RGB", "BGR", 0, 1, 8},
        Kind{"BGR8uPlaneBL", 3, 0, VEK_DEPTH_8U, "RGB", "BGR", 1, 1, 8},
        Kind{"RGB8uPlaneTL", 3, 0, VEK_DEPTH_8U, "RGB", "RGB", 1, 0, 4},
        Kind{"BGR16uPixelBL", 3, 0, VEK_DEPTH_16U, "RGB", "BGR", 0, 1, 4},
        Kind{"RGB16uPixelTL", 3, 0, VEK_DEPTH_16U, "RGB", "RGB", 0, 0, 8},
        Kind{"RGB16uPlaneBL", 3, 0, VEK_DEPTH_16U, "RGB", "RGB", 1, 1, 4},
        Kind{"BGRA8uPixelTL", 4, 4, VEK_DEPTH_8U, "RGBA", "BGRA", 0, 0, 4},
        Kind{"RGBA8uPixelBL", 4, 4, VEK_DEPTH_8U, "RGBA", "RGBA", 0, 1, 8},
        Kind{"BGRA16uPlaneTL", 4, 4, VEK_DEPTH_16U, "RGBA", "BGRA", 1, 0, 8},
        Kind{"Gray8uTL", 1, 0, VEK_DEPTH_8U, "GRAY", "GRAY", 0, 0, 4},
        Kind{"Gray8uPlaneBL", 1, 0, VEK_DEPTH_8U, "GRAY", "GRAY", 1, 1, 8},
        Kind{"Gray16uBL", 1, 0, VEK_DEPTH_16U, "GRAY", "GRAY", 0, 1, 4},
        Kind{"Gray16uRgbSeqTL", 1, 0, VEK_DEPTH_16U, "G", "RGB", 0, 0, 4},
        Kind{"Bitonal1uBL", 1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", 0, 1, 4},
        Kind{"Bitonal1uTL", 1, 0, VEK_DEPTH_1U, "G", "G", 0, 0, 8}),
    [](const ::testing::TestParamInfo<Kind>& info) { return info.param.name; });

class PaintRefused : public ::testing::TestWithParam<Kind> {};

TEST_P(PaintRefused, DrawsNothing)
{
    const Kind& k = GetParam();
    VekImage* image = makeImage(k, 4, 2);
    // Filled with a pattern that differs from the canvas colour, so that painting these bytes
    // would show.
    memset(image->imageData, 0x55, (size_t)image->imageSize);
    Canvas c(4, 2);
    PaintImage(&c.canvas, 0, 0, image);
    for (uint32_t p : c.pixels) EXPECT_EQ(0xABCDEFu, p) << k.name;
    pxFreeImage(image);
}

// Each entry departs from an accepted kind in one property: its model, sequence, depth, alpha
// channel or number of channels. A refusal can therefore be put down to that property.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PaintRefused,
    ::testing::Values(
        Kind{"ModelBGR", 3, 0, VEK_DEPTH_8U, "BGR", "BGR", 0, 0, 4},
        Kind{"SeqGBR", 3, 0, VEK_DEPTH_8U, "RGB", "GBR", 0, 0, 4},
        Kind{"ThreeChannels32f", 3, 0, VEK_DEPTH_32F, "RGB", "BGR", 0, 0, 4},
        Kind{"ThreeChannels8s", 3, 0, VEK_DEPTH_8S, "RGB", "BGR", 0, 0, 4},
        Kind{"AlphaWithThreeChannels", 3, 3, VEK_DEPTH_8U, "RGB", "BGR", 0, 0, 4},
        Kind{"AlphaWithOneChannel", 1, 1, VEK_DEPTH_8U, "GRAY", "GRAY", 0, 0, 4},
        Kind{"FourChannelsModelRGB", 4, 4, VEK_DEPTH_8U, "RGB", "BGRA", 0, 0, 4},
        Kind{"FourChannelsSeqARGB", 4, 4, VEK_DEPTH_8U, "RGBA", "ARGB", 0, 0, 4},
        Kind{"OneChannelModelRGB", 1, 0, VEK_DEPTH_8U, "RGB", "GRAY", 0, 0, 4},
        Kind{"OneChannel32s", 1, 0, VEK_DEPTH_32S, "GRAY", "GRAY", 0, 0, 4},
        Kind{"TwoChannels", 2, 0, VEK_DEPTH_8U, "GRAY", "GRAY", 0, 0, 4}),
    [](const ::testing::TestParamInfo<Kind>& info) { return info.param.name; });

TEST(PaintImage, DrawsAtItsPositionClippedToTheArea)
{
    Kind k{"", 3, 0, VEK_DEPTH_8U, "RGB", "BGR", 0, 0, 4};
    VekImage* image = makeImage(k, 5, 3);
    fillColours(image);
    Canvas c(6, 3);
    // At (2, 1) on a 6 by 3 canvas, image columns 0 to 3 land on x = 2 to 5 and rows 0 and 1 on y
    // = 1 and 2. Column 4 and row 2 fall outside and must be cut off, not wrapped onto the next
    // line.
    PaintImage(&c.canvas, 2, 1, image);
    EXPECT_EQ(0xABCDEFu, c.at(1, 1));
    EXPECT_EQ(0xABCDEFu, c.at(5, 0));
    EXPECT_EQ(colourAt(0, 0), c.at(2, 1));
    EXPECT_EQ(colourAt(3, 1), c.at(5, 2));
    // Neither call has a result to check; the test passes by coming back from them.
    PaintImage(NULL, 0, 0, image);
    PaintImage(&c.canvas, 0, 0, NULL);
    pxFreeImage(image);
}

/* ---- Windows over the fake backend ---- */

class ViewerFixture : public ::testing::Test {
protected:
    // One screen is shared by the whole test program, which is why it is reset both before and
    // after each test.
    FakeScreen& screen = FakeScreen::get();
    // Freed in TearDown. A test that frees an image itself must take it out of this list first.
    std::vector<VekImage*> images;

    void SetUp() override
    {
        screen.reset();
        platWinSetBackend(&fakeBackend);
        // Key 'B' makes the viewer show nothing, so a value left by another test would stop these
        // windows from opening.
        tstSetKey('B', NULL);
    }
    void TearDown() override
    {
        // Each round copies the caption of one running window under the lock and closes that
        // window after the lock is released. An empty string means that none was found, so windows
        // in these tests need captions that are not empty.
        for (;;) {
            std::string open;
            {
                std::lock_guard<std::mutex> guard(screen.lock);
                for (FakeWindow* w : screen.windows)
                    if (w->running) open = w->caption;
            }
            if (open.empty()) break;
            screen.userClose(open);
        }
        // The viewers must be gone before the images are freed and the backend is taken away. The
        // wait itself reports nothing when it gives up, hence the check after it.
        waitForCount(0);
        EXPECT_EQ(0, tstViewerCount());
        for (VekImage* image : images) pxFreeImage(image);
        tstSetKey('B', NULL);
        platWinSetBackend(NULL);
        screen.reset();
    }

    // The image is bottom-left, so its last memory row is painted at the top. The fixture owns it.
    VekImage* colourImage(int width, int height)
    {
        Kind k{"", 3, 0, VEK_DEPTH_8U, "RGB", "BGR", 0, 1, 8};
        VekImage* image = makeImage(k, width, height);
        fillColours(image);
        images.push_back(image);
        return image;
    }

    void waitForCount(int count)
    {
        // Polls every 10 ms and gives up after about five seconds without a failure; a caller that
        // relies on the count has to check it.
        for (int i = 0; i < 500 && tstViewerCount() != count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // Gives nullptr when no such window has come up within about five seconds.
    FakeWindow* waitForWindow(const std::string& caption)
    {
        for (int i = 0; i < 500; ++i) {
            {
                std::lock_guard<std::mutex> guard(screen.lock);
                if (FakeWindow* w = screen.find(caption)) return w;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return nullptr;
    }
};

TEST_F(ViewerFixture, WaitFlagReturnsOnceTheUserClosesTheWindow)
{
    VekImage* image = colourImage(5, 3);
    // The viewer call below blocks until the window is closed, so the closing has to come from a
    // second thread.
    std::thread user([this] {
        ASSERT_NE(nullptr, waitForWindow("look"));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        EXPECT_EQ(1, screen.userClose("look"));
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(nullptr, tstVekViewer(image, "look", TST_VIEWER_WAIT));
    // The window cannot appear before start is taken, so the whole pause of 100 ms lies inside the
    // measured time.
    EXPECT_GE(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 0.09);
    user.join();
    EXPECT_EQ(0, tstViewerCount());
    EXPECT_EQ(0, screen.running());
}

TEST_F(ViewerFixture, WindowHasTheImageSizeAtTheCornerAndPaintsIt)
{
    VekImage* image = colourImage(5, 3);
    EXPECT_NE(nullptr, tstVekViewer(image, "sized", 1));
    EXPECT_EQ(1, tstViewerCount());
    FakeWindow* w = screen.find("sized");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(0, w->x);
    EXPECT_EQ(0, w->y);
    EXPECT_EQ(5, w->clientWidth);
    EXPECT_EQ(3, w->clientHeight);
    screen.repaint("sized");
    ASSERT_EQ(15u, w->canvas.size());
    // The canvas is indexed by y * 5 + x from the top left. Index 0 shows memory row 2, and index
    // 14, which is x = 4 and y = 2, shows memory row 0.
    EXPECT_EQ(colourAt(0, 2), w->canvas[0]);   /* bottom-left: last row on top */
    EXPECT_EQ(colourAt(4, 0), w->canvas[14]);
}

TEST_F(ViewerFixture, TitleIsVekViewerWithoutOneAndCutTo255Characters)
{
    VekImage* image = colourImage(2, 2);
    EXPECT_NE(nullptr, tstVekViewer(image, NULL, 0));
    EXPECT_NE(nullptr, screen.find("VEK Viewer"));
    std::string longTitle(300, 't');
    EXPECT_NE(nullptr, tstVekViewer(image, longTitle.c_str(), 0));
    EXPECT_NE(nullptr, screen.find(std::string(255, 't')));
}

/* The caller may change or free its image once the call is back. */
TEST_F(ViewerFixture, WindowShowsTheImageAsItWasAtTheCall)
{
    VekImage* image = colourImage(5, 3);
    ASSERT_NE(nullptr, tstVekViewer(image, "copy", 0));
    memset(image->imageData, 0, (size_t)image->imageSize);
    pxFreeImage(image);
    // The image has just been freed by hand; left in the list, it would be freed again in
    // TearDown.
    images.clear();
    // Painted anew after the image is gone, so the colours can come only from the viewer's own
    // copy.
    screen.repaint("copy");
    FakeWindow* w = screen.find("copy");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(colourAt(1, 2), w->canvas[1]);
}

TEST_F(ViewerFixture, ImageWithoutDataSaysSo)
{
    VekImage* image = colourImage(40, 20);
    // A copy of the header alone. Clearing its data pointer leaves the real image and its
    // ownership as they were.
    VekImage header = *image;
    header.imageData = NULL;
    ASSERT_NE(nullptr, tstVekViewer(&header, "empty", 0));
    screen.repaint("empty");
    FakeWindow* w = screen.find("empty");
    ASSERT_NE(nullptr, w);
    ASSERT_EQ(1u, w->texts.size());
    EXPECT_EQ("VEK Image is NULL", w->texts[0]);
}

struct PropertyCase {
    // Serves as the window's caption as well as the test's name; the name inside kind stays empty.
    const char* name;
    Kind kind;
    const char* text;
};

void PrintTo(const PropertyCase& k, std::ostream* os)
{
    *os << k.name << " kind " << k.kind.name;
}

// ViewerFixture already derives from Test, so only the parameter interface is added. TestWithParam
// would bring in Test a second time.
class ViewerProperty : public ViewerFixture, public ::testing::WithParamInterface<PropertyCase> {};

TEST_P(ViewerProperty, RightClickListsTheHeader)
{
    const PropertyCase& p = GetParam();
    VekImage* image = makeImage(p.kind, 3, 2);
    images.push_back(image);
    // Sets all four bytes of the sequence, so that what follows the single letter is a definite
    // zero.
    if (!strcmp(p.kind.seq, "G")) memcpy(image->channelSeq, "G\0\0\0", 4);
    ASSERT_NE(nullptr, tstVekViewer(image, p.name, 0));
    ASSERT_EQ(1, screen.rightClick(p.name));
    FakeWindow* w = screen.find(p.name);
    ASSERT_NE(nullptr, w);
    EXPECT_STREQ("VEK Image Property", w->dialog.title);
    EXPECT_EQ(130, w->dialog.width);
    EXPECT_EQ(90, w->dialog.height);
    EXPECT_STREQ(p.text, w->dialog.text);
}

// The depth is printed as a signed number. 8s is the sign bit plus 8, so it appears as -2147483648
// + 8 = -2147483640.
INSTANTIATE_TEST_SUITE_P(
    Headers, ViewerProperty,
    ::testing::Values(
        PropertyCase{"Bgr8u", {"", 3, 0, VEK_DEPTH_8U, "RGB", "BGR", 0, 1, 8},
                     "nChannels    = 3\nalphaChannel = 0\ndepth = 8\ncolorModel = RGB\n"
                     "channelSeq = BGR\ndataOrder = VEK_DATA_ORDER_PIXEL\n"
                     "origin = VEK_ORIGIN_BL\nalign = 8\nheight = 2\nwidth = 3\n"},
        PropertyCase{"Rgba16uPlane", {"", 4, 4, VEK_DEPTH_16U, "RGBA", "BGRA", 1, 0, 4},
                     "nChannels    = 4\nalphaChannel = 4\ndepth = 16\ncolorModel = RGBA\n"
                     "channelSeq = BGRA\ndataOrder = VEK_DATA_ORDER_PLANE\n"
                     "origin = VEK_ORIGIN_TL\nalign = 4\nheight = 2\nwidth = 3\n"},
        /* A name of one letter ends its line at the letter. */
        PropertyCase{"Gray8sShortSeq", {"", 1, 0, VEK_DEPTH_8S, "GRAY", "G", 0, 1, 4},
                     "nChannels    = 1\nalphaChannel = 0\ndepth = -2147483640\n"
                     "colorModel = GRAY\nchannelSeq = GdataOrder = VEK_DATA_ORDER_PIXEL\n"
                     "origin = VEK_ORIGIN_BL\nalign = 4\nheight = 2\nwidth = 3\n"}),
    [](const ::testing::TestParamInfo<PropertyCase>& info) { return info.param.name; });

TEST_F(ViewerFixture, EleventhViewerSaysTooManyThreadsUntilOneCloses)
{
    VekImage* image = colourImage(4, 4);
    // The answer is set beforehand, so the message box does not wait for somebody to press a
    // button.
    screen.boxAnswer = PLAT_IDOK;
    for (int i = 0; i < TST_MAX_VIEWERS; ++i)
        ASSERT_NE(nullptr, tstVekViewer(image, ("v" + std::to_string(i)).c_str(), 0)) << i;
    EXPECT_EQ(nullptr, tstVekViewer(image, "eleventh", 0));
    ASSERT_EQ(1u, screen.boxCount());
    EXPECT_EQ("Too many threads!", screen.boxes[0].text);
    EXPECT_EQ("tstVekViewer", screen.boxes[0].caption);
    EXPECT_EQ(0x10, screen.boxes[0].type);
    EXPECT_EQ(TST_MAX_VIEWERS, screen.running());

    EXPECT_EQ(1, screen.userClose("v3"));
    // The place in the count is given back by the closing viewer in its own time; opening the next
    // one at once could still meet the limit.
    waitForCount(TST_MAX_VIEWERS - 1);
    EXPECT_NE(nullptr, tstVekViewer(image, "again", 0));
    EXPECT_EQ(TST_MAX_VIEWERS, tstViewerCount());
}

TEST_F(ViewerFixture, NoImageSaysSoAndGivesItsPlaceBack)
{
    screen.boxAnswer = PLAT_IDOK;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(nullptr, tstVekViewer(NULL, "none", TST_VIEWER_WAIT));
    // Waiting was asked for, but there is no window whose closing could end the wait, so the call
    // has to come back by itself.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    ASSERT_EQ(1u, screen.boxCount());
    EXPECT_EQ("Pointer to VekImage is NULL !", screen.boxes[0].text);
    EXPECT_EQ("VEK Viewer", screen.boxes[0].caption);
    EXPECT_EQ(0x30, screen.boxes[0].type);
    EXPECT_EQ(0, tstViewerCount());
    EXPECT_EQ(0, screen.running());
}

TEST_F(ViewerFixture, BatchRunOrNoDisplayShowsNothing)
{
    VekImage* image = colourImage(4, 4);
    tstSetKey('B', "");
    EXPECT_EQ(nullptr, tstVekViewer(image, "batch", TST_VIEWER_WAIT));
    // Cleared again, so that the second call is stopped by the missing display alone.
    tstSetKey('B', NULL);
    screen.available = 0;
    EXPECT_EQ(nullptr, tstVekViewer(image, "headless", TST_VIEWER_WAIT));
    EXPECT_EQ(0u, screen.windows.size());
    EXPECT_EQ(0u, screen.boxCount());
    EXPECT_EQ(0, tstViewerCount());
}

TEST_F(ViewerFixture, WindowThatCannotBeMadeIsReportedAndGivesItsPlaceBack)
{
    VekImage* image = colourImage(4, 4);
    screen.failToMake = 1;
    // This failure is told on stderr, not in a message box.
    CaptureStderr();
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(nullptr, tstVekViewer(image, "broken", TST_VIEWER_WAIT));
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 5.0);
    std::string err = GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("tstVekViewer: no window for \"broken\": cannot make the window"));
    EXPECT_EQ(0, tstViewerCount());
}

/* A window left open is asked to end when the program ends, and the
   program ends. */
TEST(ViewerAtExit, OpenWindowsEndWithTheProgram)
{
    // Run in a child process, since exit would end the test program itself. The codes 3 and 4 tell
    // which of the two viewers did not open.
    ChildRun run = runInChild([] {
        FakeScreen::get().reset();
        platWinSetBackend(&fakeBackend);
        Kind k{"", 1, 0, VEK_DEPTH_8U, "GRAY", "GRAY", 0, 0, 4};
        VekImage* image = makeImage(k, 8, 8);
        if (!tstVekViewer(image, "left open", 0)) return 3;
        if (!tstVekViewer(image, "and another", 0)) return 4;
        // Calling exit runs the program's exit handlers while both windows are still open.
        exit(0);
    });
    EXPECT_EQ(0, run.exitCode) << run.out;
    EXPECT_EQ(0, run.signal);
}

}  // namespace

}  // namespace tstview_test
