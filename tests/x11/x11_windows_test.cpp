/* Windows on a real display, under the Xvfb server of x11_display.cpp:
   what the viewer and the picture windows show, the property dialog, the
   keys and the close box, message boxes and their buttons, and the limits
   of 10 viewers and 128 picture windows. */
#include "x11_display.h"

using namespace x11test;

namespace {

/* ---- Pictures ---- */

uint32_t colourAt(int x, int row)
{
    // Each part stays below 256 for the 16 x 8 pictures, so none carries into its neighbour: the
    // largest red is 190, green 230 and blue 159. Pixel x 3, row 2 gives 46, 80 and 40, packed as
    // 0x2E5028. Since the parts change differently with x and row, swapped channels or a flipped
    // picture show up as wrong colours.
    return (uint32_t)((12 * x + 10) << 16 | (30 * row + 20) << 8 | (7 * (x + row) + 5));
}

/* A 16 x 8 image of colourAt, red first for "RGB" sequences; a grey image
   takes the green part; 16u values carry it in their high byte. */
VekImage* colourImage(int nChannels, int depth, const char* seq, int order, int origin)
{
    VekImage* image = pxCreateImage(nChannels, 0, depth, nChannels == 1 ? "GRAY" : "RGB", seq,
                                    order, origin, 8, 16, 8, NULL);
    for (int row = 0; row < 8; ++row)
        for (int x = 0; x < 16; ++x)
            for (int ch = 1; ch <= nChannels; ++ch) {
                uint32_t c = colourAt(x, row);
                // Channels count from 1, parts from 0 with red first. For "RGB" channel 1 takes
                // part 0; for "BGR" channel 1 takes part 2 and channel 3 part 0, so either
                // sequence describes the same picture.
                int k = nChannels == 1 ? 1 : seq[0] == 'R' ? ch - 1 : 3 - ch;
                int value = (int)part(c, k);
                // 80 becomes 0x5080. The low byte is not zero on purpose of the comparison: a
                // conversion that added half before dropping it would show 81 and fail, while
                // taking the high byte gives 80 back.
                if (depth == VEK_DEPTH_16U) value = value << 8 | 0x80;
                pxSetValue(image, x, row, ch, value);
            }
    return image;
}

/* ---- Viewer windows ---- */

struct ViewKind {
    // Serves as window title and as test name, so it must be unique and hold only letters, digits
    // or underscores.
    const char* name;
    int nChannels;
    int depth;
    const char* seq;
    int order;
    int origin;
};

// GoogleTest finds this by argument type and prints it for a failing case; without it the struct
// would appear as raw bytes.
void PrintTo(const ViewKind& k, std::ostream* os)
{
    *os << k.name << " nChannels " << k.nChannels << " depth " << k.depth << " order "
        << k.order << " origin " << k.origin;
}

class ViewerShows : public X11Fixture, public ::testing::WithParamInterface<ViewKind> {};

/* "RGB" and "BGR", pixels and planes, 8u and 16u show the same colours;
   a bottom-left image its last memory row at the top. */
TEST_P(ViewerShows, TheImageColoursAtTheCorner)
{
    const ViewKind& k = GetParam();
    VekImage* image = colourImage(k.nChannels, k.depth, k.seq, k.order, k.origin);
    ASSERT_NE(nullptr, tstVekViewer(image, k.name, 0));
    // Freed before the window is looked at, so what the grab reads below must not depend on the
    // caller's image.
    pxFreeImage(image);
    Window w = op.waitFor(k.name);
    ASSERT_NE(NoWindow, w);
    int x, y, width, height;
    op.geometry(w, &x, &y, &width, &height);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    EXPECT_EQ(16, width);
    EXPECT_EQ(8, height);
    Shot shot = op.grab(w);
    ASSERT_EQ(16, shot.width);
    for (int row = 0; row < 8; ++row)
        for (int i = 0; i < 16; ++i) {
            uint32_t want = colourAt(i, row);
            // A grey value is expected in all three parts: 80 becomes 0x505050.
            if (k.nChannels == 1) want = part(want, 1) * 0x010101u;
            // The loop runs over memory rows. With a bottom-left origin memory row 0 is expected
            // at screen row 7, and row 7 at screen row 0.
            int screenRow = k.origin == VEK_ORIGIN_TL ? row : 7 - row;
            ASSERT_EQ(want, shot.at(i, screenRow)) << k.name << " x " << i << " row " << row;
        }
    op.key(w, XK_Escape);
    EXPECT_TRUE(op.waitGone(w));
    // The viewer count is awaited as well as the window, so that this viewer no longer counts when
    // the test ends.
    waitForViewers(0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ViewerShows,
    ::testing::Values(ViewKind{"BGR8uPixelBL", 3, VEK_DEPTH_8U, "BGR", 0, 1},
                      ViewKind{"RGB8uPixelBL", 3, VEK_DEPTH_8U, "RGB", 0, 1},
                      ViewKind{"BGR8uPlaneTL", 3, VEK_DEPTH_8U, "BGR", 1, 0},
                      ViewKind{"RGB16uPixelTL", 3, VEK_DEPTH_16U, "RGB", 0, 0},
                      ViewKind{"Gray16uBL", 1, VEK_DEPTH_16U, "GRAY", 0, 1}),
    [](const ::testing::TestParamInfo<ViewKind>& info) { return info.param.name; });

enum Gesture { PRESS_ENTER, PRESS_ESCAPE, CLOSE_BOX, DESTROYED };

class ViewerEndsBy : public X11Fixture, public ::testing::WithParamInterface<Gesture> {};

// The waiting call occupies the test's own thread, so the gesture comes from a second thread with
// its own Operator. The lambda captures nothing, which works because GetParam is static.
TEST_P(ViewerEndsBy, TheUserAndTheWaitingCallReturns)
{
    VekImage* image = colourImage(3, VEK_DEPTH_8U, "BGR", 0, 1);
    std::thread user([] {
        Operator me;
        Window w = me.waitFor("ending");
        ASSERT_NE(NoWindow, w);
        // The window can appear only after the clock below has started, so this pause lies wholly
        // inside the measured time. A call that returned without waiting would stay under the 0.09
        // s bound.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        switch (GetParam()) {
        case PRESS_ENTER: me.key(w, XK_Return); break;
        case PRESS_ESCAPE: me.key(w, XK_Escape); break;
        case CLOSE_BOX: me.closeBox(w); break;
        case DESTROYED: me.destroy(w); break;
        }
        EXPECT_TRUE(me.waitGone(w));
    });
    auto start = Clock::now();
    // With TST_VIEWER_WAIT null is the expected result once the window has ended; with 0, as in
    // the other tests, null means that no viewer was opened.
    EXPECT_EQ(nullptr, tstVekViewer(image, "ending", TST_VIEWER_WAIT));
    EXPECT_GE(secondsSince(start), 0.09);
    // Joined before the checks, so the gesture thread has finished, and because destroying a
    // thread that is still joinable would terminate the program.
    user.join();
    EXPECT_EQ(0, tstViewerCount());
    EXPECT_TRUE(op.named("ending").empty());
    pxFreeImage(image);
}

INSTANTIATE_TEST_SUITE_P(Gestures, ViewerEndsBy,
                         ::testing::Values(PRESS_ENTER, PRESS_ESCAPE, CLOSE_BOX, DESTROYED));

TEST_F(X11Fixture, RightClickShowsThePropertyDialogOverTheViewer)
{
    // Large enough that the click at 20, 20 falls inside the picture.
    VekImage* image = pxCreateImage(3, 0, VEK_DEPTH_8U, "RGB", "BGR", 0, 1, 8, 240, 180, NULL);
    pxFillConstant(image, 255);
    ASSERT_NE(nullptr, tstVekViewer(image, "props", 0));
    pxFreeImage(image);
    Window viewer = op.waitFor("props");
    ASSERT_NE(NoWindow, viewer);

    op.click(viewer, Button3, 20, 20);
    Window dialog = op.waitFor("VEK Image Property");
    ASSERT_NE(NoWindow, dialog);
    int x, y, width, height;
    op.geometry(dialog, &x, &y, &width, &height);
    EXPECT_EQ(0, x);
    EXPECT_EQ(0, y);
    /* 130 x 90 dialog units: about 30 average characters by 11 lines. */
    EXPECT_GT(width, 120);
    EXPECT_GT(height, 110);
    /* The ten lines of text. */
    EXPECT_EQ("", pictureFault(op, dialog, [](const Shot& shot) -> std::string {
                  int ink = 0;
                  for (uint32_t p : shot.pixels) ink += p == 0;
                  return ink > 300 ? "" : "no text";
              }));

    /* The viewer waits while its dialog is up. */
    op.key(viewer, XK_Escape);
    // That nothing happens can't be waited for, so the viewer gets 200 ms in which a wrongly
    // accepted Escape would close it.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(op.viewable(viewer));

    op.key(dialog, XK_Escape);
    EXPECT_TRUE(op.waitGone(dialog));
    EXPECT_TRUE(op.viewable(viewer));
    op.key(viewer, XK_Escape);
    EXPECT_TRUE(op.waitGone(viewer));
}

TEST_F(X11Fixture, EleventhViewerIsRefusedWithABoxUntilOneCloses)
{
    VekImage* image = colourImage(1, VEK_DEPTH_8U, "GRAY", 0, 0);
    std::vector<Window> viewers;
    for (int i = 0; i < TST_MAX_VIEWERS; ++i) {
        std::string name = "viewer " + std::to_string(i);
        ASSERT_NE(nullptr, tstVekViewer(image, name.c_str(), 0));
        viewers.push_back(op.waitFor(name));
    }
    // Started before the refused call, so that somebody is there to answer the box it puts up. The
    // box is recognised by its title, the function's name.
    std::thread user([] {
        Operator me;
        Window box = me.waitFor("tstVekViewer");
        ASSERT_NE(NoWindow, box);
        me.key(box, XK_Return);
        EXPECT_TRUE(me.waitGone(box));
    });
    EXPECT_EQ(nullptr, tstVekViewer(image, "eleventh", 0));
    user.join();
    EXPECT_TRUE(op.named("eleventh").empty());
    // Counts every window the operator sees, so the box must be gone too and nothing may have been
    // opened for the refused viewer.
    EXPECT_EQ(TST_MAX_VIEWERS, (int)op.windows().size());

    op.key(viewers[4], XK_Escape);
    EXPECT_TRUE(op.waitGone(viewers[4]));
    // The count must have dropped before the next call: one made while all ten still counted would
    // be refused again.
    waitForViewers(TST_MAX_VIEWERS - 1);
    EXPECT_NE(nullptr, tstVekViewer(image, "room again", 0));
    EXPECT_NE(NoWindow, op.waitFor("room again"));
    pxFreeImage(image);
}

/* ---- Picture windows ---- */

/* A packed 8-bit grey bitmap, rows bottom first: value 10 x column +
   row from the top. */
std::vector<unsigned char> greyDib(int width, int height)
{
    // Rows are padded to a multiple of 4 bytes: a width of 130 takes 132, a width of 20 stays 20.
    int rowBytes = (width + 3) / 4 * 4;
    // A 40-byte header, 256 table entries of 4 bytes, then the rows. The vector starts out as
    // zeros, so padding and the fourth byte of each entry stay 0.
    std::vector<unsigned char> dib(40 + 1024 + (size_t)rowBytes * height);
    BITMAPINFOHEADER h;
    memset(&h, 0, sizeof h);
    h.biSize = 40;
    h.biWidth = width;
    h.biHeight = height;
    h.biPlanes = 1;
    h.biBitCount = 8;
    h.biClrUsed = 256;
    memcpy(dib.data(), &h, 40);
    for (int i = 0; i < 256; ++i) memset(&dib[40 + 4 * i], i, 3);
    // Memory row r is the picture's row height - 1 - r. With height 10, r 0 and x 3 give 30 + 9 =
    // 39. At width 20 the values reach 199 at most; at width 130 they wrap at 256, in tests that
    // do not compare pixels.
    for (int r = 0; r < height; ++r)
        for (int x = 0; x < width; ++x)
            dib[40 + 1024 + (size_t)r * rowBytes + x] = (unsigned char)(10 * x + (height - 1 - r));
    return dib;
}

TEST_F(X11Fixture, NarrowPictureIsPlacedAndHatchedToItsRight)
{
    std::vector<unsigned char> dib = greyDib(20, 10);
    ASSERT_NE(nullptr, ShowDibWindow(30, 40, "narrow", (const BITMAPINFOHEADER*)dib.data()));
    Window w = op.waitFor("narrow");
    ASSERT_NE(NoWindow, w);
    int x, y, width, height;
    op.geometry(w, &x, &y, &width, &height);
    EXPECT_EQ(30, x);
    EXPECT_EQ(40, y);
    // The 20-pixel picture is narrower than the least window width expected here, six caption
    // heights, so the window is wider than its picture and the rest is hatched. The height stays
    // that of the picture.
    EXPECT_EQ(6 * CaptionHeight(), width);
    EXPECT_EQ(10, height);
    Shot shot = op.grab(w);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < width; ++i) {
            uint32_t want;
            // The hatch repeats every 8 pixels and is black on both diagonals of each tile,
            // counted from the window's corner. In column 25, which is 1 within its tile, rows 1,
            // 6 and 9 are black and the others white.
            if (i < 20) want = (uint32_t)(10 * i + j) * 0x010101u;
            else want = (i & 7) == (j & 7) || (i & 7) + (j & 7) == 7 ? 0 : 0xFFFFFF;
            ASSERT_EQ(want, shot.at(i, j)) << "x " << i << " y " << j;
        }
    CloseAllWindows();
    EXPECT_TRUE(op.waitGone(w));
}

TEST_F(X11Fixture, UnclosableWindowIgnoresTheUserUntilClosableAgain)
{
    std::vector<unsigned char> dib = greyDib(130, 20);
    ASSERT_NE(nullptr, ShowDibWindow(0, 0, "stays", (const BITMAPINFOHEADER*)dib.data()));
    Window w = op.waitFor("stays");
    ASSERT_NE(NoWindow, w);
    SetWindowsClosable(0);
    op.closeBox(w);
    op.key(w, XK_Escape);
    op.key(w, XK_Return);
    // Time for any of the three gestures to take effect if it were wrongly accepted.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(op.viewable(w));
    EXPECT_EQ(1, tstWinListed());

    // Must come before the wait, since the Enter sent below would otherwise be ignored like the
    // earlier one.
    SetWindowsClosable(1);
    std::thread user([w] {
        Operator me;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        me.key(w, XK_Return);
    });
    auto start = Clock::now();
    WaitForLastWindow(-1, 10000);
    // Well below the limit of 10000 given to the wait, so a pass means that the key ended it and
    // not the limit.
    EXPECT_LT(secondsSince(start), 5.0);
    user.join();
    EXPECT_EQ(0, tstWinListed());
    EXPECT_TRUE(op.waitGone(w));
}

/* A picture window that another client destroys has been closed: the
   wait without a time limit returns, and nothing stays listed. */
TEST_F(X11Fixture, PictureWindowDestroyedFromOutsideEndsTheWait)
{
    std::vector<unsigned char> dib = greyDib(130, 20);
    ASSERT_NE(nullptr, ShowDibWindow(0, 0, "destroyed", (const BITMAPINFOHEADER*)dib.data()));
    Window w = op.waitFor("destroyed");
    ASSERT_NE(NoWindow, w);
    std::thread user([w] {
        Operator me;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        me.destroy(w);
    });
    auto start = Clock::now();
    // The wait runs on a thread other than the one that opened the window. It has no limit, so it
    // is the window's destruction that has to release the join below.
    std::thread waiter([] { WaitForLastWindow(-1, -1); });
    waiter.join();
    EXPECT_LT(secondsSince(start), 5.0);
    user.join();
    EXPECT_EQ(0, tstWinListed());
}

TEST_F(X11Fixture, AHundredAndTwentyEightPictureWindowsAtOnce)
{
    std::vector<unsigned char> dib = greyDib(8, 8);
    // Each window is shifted by 4 and 2 pixels, which puts the last one at 508, 254.
    for (int i = 0; i < TST_MAX_WINDOWS; ++i)
        ASSERT_NE(nullptr, ShowDibWindow(4 * i, 2 * i, "many", (const BITMAPINFOHEADER*)dib.data()))
            << i;
    // The refusal is expected as a plain null: unlike for the eleventh viewer, no thread stands by
    // to answer a box.
    EXPECT_EQ(nullptr, ShowDibWindow(0, 0, "one too many", (const BITMAPINFOHEADER*)dib.data()));
    EXPECT_EQ(TST_MAX_WINDOWS, (int)op.named("many").size());
    EXPECT_TRUE(op.named("one too many").empty());
    CloseAllWindows();
    // Checked without waiting, so the windows must be gone by the time CloseAllWindows returns.
    EXPECT_TRUE(op.windows().empty());
}

/* ---- Message boxes ---- */

enum BoxAction { NOTHING, ENTER, ESCAPE, CLOSE, CLICK_2, CLICK_3, DESTROY };

struct BoxCase {
    const char* name;
    int type;
    BoxAction action;
    // Counted from when the operator sees the box, not from the call.
    int delayMs;
    // -1 means no limit: the box then stays until it is answered or destroyed.
    int timeoutMs;
    int answer;
};

void PrintTo(const BoxCase& k, std::ostream* os)
{
    *os << k.name << " type " << k.type << " action " << k.action << " delayMs " << k.delayMs
        << " timeoutMs " << k.timeoutMs << " answer " << k.answer;
}

class TimedBox : public X11Fixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(TimedBox, GivesTheButtonPressedOrCancelsAfterItsTime)
{
    const BoxCase& c = GetParam();
    // The reference stays valid because the thread is joined before the test body ends.
    std::thread user([&c] {
        Operator me;
        Window box = me.waitFor(c.name);
        ASSERT_NE(NoWindow, box);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
        int x, y, width, height;
        me.geometry(box, &x, &y, &width, &height);
        // The type can carry other bits beside the buttons, so it is masked first. An OK box also
        // lands on 2, which does not matter: the position is used only by the two click cases, and
        // both have three buttons.
        int buttons = (c.type & PLAT_MB_BUTTONS) == PLAT_MB_ABORTRETRYIGNORE ||
                              (c.type & PLAT_MB_BUTTONS) == PLAT_MB_YESNOCANCEL ? 3 : 2;
        /* Buttons of 75 x 23 pixels, 8 apart, centred, 12 above the
           bottom. */
        int left = (width - (buttons * 75 + (buttons - 1) * 8)) / 2;
        switch (c.action) {
        case NOTHING: break;
        case ENTER: me.key(box, XK_Return); break;
        case ESCAPE: me.key(box, XK_Escape); break;
        case CLOSE: me.closeBox(box); break;
        // One step is 75 + 8 = 83 pixels; 37 and 11 are half a button's width and height, so the
        // click hits the centre. In a box 300 wide the row starts at 29 and the second button is
        // clicked at x 149, the third at 232.
        case CLICK_2: me.click(box, Button1, left + 83 + 37, height - 12 - 11); break;
        case CLICK_3: me.click(box, Button1, left + 166 + 37, height - 12 - 11); break;
        case DESTROY: me.destroy(box); break;
        }
        EXPECT_TRUE(me.waitGone(box));
    });
    auto start = Clock::now();
    EXPECT_EQ(c.answer, TimedMessageBox("A question for the operator", c.name, c.type, c.timeoutMs));
    // An unanswered box must last its whole time, less 10 ms of tolerance: 0.29 s for 300 ms. An
    // answered one must last at least the operator's delay, which shows that the box without a
    // limit did not close by itself in its first 500 ms.
    if (c.action == NOTHING) EXPECT_GE(secondsSince(start), c.timeoutMs / 1000.0 - 0.01);
    else EXPECT_GE(secondsSince(start), c.delayMs / 1000.0);
    user.join();
}

// When time runs out, the box with a Cancel button gives Cancel, OK alone gives OK and Yes/No
// gives 6, the same answer as Enter on Yes/No. Escape likewise gives OK where there is no Cancel.
// The names double as window titles, by which the operator thread finds its box.
INSTANTIATE_TEST_SUITE_P(
    Boxes, TimedBox,
    ::testing::Values(
        BoxCase{"CancelledAfterItsTime", PLAT_MB_OKCANCEL, NOTHING, 0, 300, PLAT_IDCANCEL},
        BoxCase{"OkAloneClosesAfterItsTime", PLAT_MB_OK | 0x30, NOTHING, 0, 300, PLAT_IDOK},
        BoxCase{"YesNoAfterItsTimeIsYes", PLAT_MB_YESNO, NOTHING, 0, 300, 6},
        BoxCase{"OkAloneWithoutTimeWaitsForItsAnswer", PLAT_MB_OK | 0x30, ENTER, 500, -1,
                PLAT_IDOK},
        BoxCase{"EscapeOnOkAloneIsOk", PLAT_MB_OK, ESCAPE, 0, -1, PLAT_IDOK},
        BoxCase{"EscapeIsCancel", PLAT_MB_OKCANCEL, ESCAPE, 0, -1, PLAT_IDCANCEL},
        BoxCase{"CloseBoxIsCancel", PLAT_MB_RETRYCANCEL, CLOSE, 0, -1, PLAT_IDCANCEL},
        BoxCase{"EnterIsTheFirstButton", PLAT_MB_YESNO, ENTER, 0, -1, 6},
        BoxCase{"SecondButtonIsNo", PLAT_MB_YESNOCANCEL, CLICK_2, 0, -1, 7},
        BoxCase{"ThirdButtonIsIgnore", PLAT_MB_ABORTRETRYIGNORE, CLICK_3, 0, -1, 5},
        BoxCase{"DestroyedBoxIsCancel", PLAT_MB_OKCANCEL, DESTROY, 0, -1, PLAT_IDCANCEL}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

}  // namespace
