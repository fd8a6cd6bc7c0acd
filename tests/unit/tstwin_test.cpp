/* The window module over a fake window backend: the table and its limit,
   waits, closing, closability, threads that outlive their table entry, the
   timed message box; and the headless backend. */
#include "tstwin.h"
#include "fakewin.h"

#include <gtest/gtest.h>

#include <string.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace tstwin_test {

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

/* A packed bitmap header with a palette of 256 entries behind it. */
struct Picture {
    // Header, palette and pixels lie one behind the other, as in a packed bitmap. 64 bytes hold
    // the 8 by 4 picture with 32 to spare; for the larger sizes only the header speaks of them,
    // and those tests look at the window's size.
    BITMAPINFOHEADER header;
    // 256 entries of four bytes each.
    unsigned char palette[1024];
    unsigned char pixels[64];
};

// Whatever is not set here stays zero, so the palette and the pixels are black.
Picture makePicture(int width, int height)
{
    Picture p;
    memset(&p, 0, sizeof p);
    p.header.biSize = 40;
    p.header.biWidth = width;
    p.header.biHeight = height;
    p.header.biPlanes = 1;
    p.header.biBitCount = 8;
    p.header.biClrUsed = 256;
    return p;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Windows, the closable setting and the backend are shared by the whole program, so TearDown puts
// each of them back, also after a test that stopped at an ASSERT.
class WindowFixture : public ::testing::Test {
protected:
    FakeScreen& screen = FakeScreen::get();
    // A member and not a local of show, so the bitmap is still there when TearDown closes the
    // windows that use it.
    Picture picture = makePicture(8, 4);

    void SetUp() override
    {
        screen.reset();
        platWinSetBackend(&fakeBackend);
    }
    void TearDown() override
    {
        // The setting outlasts a test. It is restored before the windows are closed and the
        // backend is removed, which has to come last because closing still needs it.
        SetWindowsClosable(1);
        CloseAllWindows();
        EXPECT_EQ(0, screen.running());
        platWinSetBackend(NULL);
        screen.reset();
    }

    // Passes on the handle, which is nullptr when the window was not opened or not listed.
    TstWinHandle show(const std::string& caption)
    {
        return ShowDibWindow(10, 20, caption.c_str(), &picture.header);
    }
};

TEST_F(WindowFixture, TableHoldsAtMost128WindowsAndRefusesTheNextSilently)
{
    for (int i = 0; i < TST_MAX_WINDOWS; ++i)
        ASSERT_NE(nullptr, show("w" + std::to_string(i))) << i;
    EXPECT_EQ(TST_MAX_WINDOWS, tstWinListed());

    EXPECT_EQ(nullptr, show("one too many"));
    EXPECT_EQ(TST_MAX_WINDOWS, tstWinListed());
    // The caller learns of a full table from the nullptr alone; no message box comes up.
    EXPECT_EQ(0u, screen.boxCount());

    CloseAllWindows();
    EXPECT_EQ(0, tstWinListed());
    EXPECT_EQ(0, screen.running());
}

TEST_F(WindowFixture, WaitForMoreWindowsThanListedClosesThemAllAfterTheTimeOut)
{
    ASSERT_NE(nullptr, show("a"));
    ASSERT_NE(nullptr, show("b"));

    auto start = std::chrono::steady_clock::now();
    // Five are asked for and two are listed, so the count cannot be met: both windows are taken,
    // and they close when the 100 ms are over.
    WaitForLastWindow(5, 100);
    EXPECT_GE(secondsSince(start), 0.09);
    EXPECT_EQ(0, tstWinListed());
    EXPECT_EQ(0, screen.running());
}

TEST_F(WindowFixture, WaitMarksOnlyTheNewestCountWindows)
{
    ASSERT_NE(nullptr, show("old"));
    ASSERT_NE(nullptr, show("new"));

    // Only "new" is marked and closed after 10 ms. Windows are counted from the newest back, so
    // "old" stays listed.
    WaitForLastWindow(1, 10);
    EXPECT_EQ(1, tstWinListed());
    EXPECT_NE(nullptr, screen.find("old"));
    EXPECT_EQ(nullptr, screen.find("new"));
}

TEST_F(WindowFixture, WaitWithoutLimitEndsWhenTheUserClosesTheNewestWindow)
{
    ASSERT_NE(nullptr, show("first"));
    ASSERT_NE(nullptr, show("last"));

    // The wait below has no time limit, so the window must be closed from another thread.
    std::thread user([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        screen.userClose("last");
    });
    // Closing "last" ends the wait, and "first" is then closed as well although the user never
    // touched it.
    WaitForLastWindow(-1, -1);
    user.join();
    EXPECT_EQ(0, tstWinListed());
    EXPECT_EQ(0, screen.running());
}

TEST_F(WindowFixture, UnclosableWindowIgnoresTheUserAndIsClosedByCloseWindows)
{
    ASSERT_NE(nullptr, show("stays"));
    // Returns the setting that was in force before, here 1.
    EXPECT_EQ(1, SetWindowsClosable(0));

    // The 0 tells that the window refused to close. CloseWindows(1) below does not ask for this
    // permission.
    EXPECT_EQ(0, screen.userClose("stays"));
    EXPECT_EQ(1, tstWinListed());
    EXPECT_EQ(1, screen.running());

    CloseWindows(1);
    EXPECT_EQ(0, tstWinListed());
    EXPECT_EQ(0, screen.running());
}

TEST_F(WindowFixture, ClosableWindowEndsWhenTheUserClosesIt)
{
    ASSERT_NE(nullptr, show("goes"));
    EXPECT_EQ(1, screen.userClose("goes"));
    EXPECT_EQ(0, tstWinListed());
    EXPECT_EQ(0, screen.running());
}

TEST_F(WindowFixture, CloseWindowsWithoutAllClosesOnlyMarkedWindows)
{
    ASSERT_NE(nullptr, show("unmarked"));
    // Showing a window does not mark it; WaitForLastWindow does. With 0 an unmarked window is
    // passed over.
    CloseWindows(0);
    EXPECT_EQ(1, tstWinListed());
}

/* A window's thread keeps its own caption and bitmap while the table moves
   entries down under it. */
TEST_F(WindowFixture, WindowThreadKeepsItsOwnDataWhenEntriesMove)
{
    // A second bitmap at its own address, so that the pointer returned by repaint tells which one
    // a thread is using.
    Picture other = makePicture(16, 2);
    char caption[32] = "third";
    ASSERT_NE(nullptr, show("first"));
    ASSERT_NE(nullptr, ShowDibWindow(0, 0, "second", &other.header));
    ASSERT_NE(nullptr, ShowDibWindow(0, 0, caption, &picture.header));
    // The caller's buffer changes after the call; the window must still be found under "third".
    strcpy(caption, "overwritten");

    // Removing the first entry moves the two others down a place. A thread that kept a pointer to
    // its entry would now see its neighbour's caption and bitmap.
    EXPECT_EQ(1, screen.userClose("first"));
    EXPECT_EQ(&other.header, screen.repaint("second"));
    EXPECT_EQ(&picture.header, screen.repaint("third"));
    EXPECT_NE(nullptr, screen.find("third"));
}

TEST_F(WindowFixture, ClientAreaIsAtLeastSixCaptionsWideAndOneRowHigh)
{
    Picture narrow = makePicture(20, 0);
    ASSERT_NE(nullptr, ShowDibWindow(0, 0, "narrow", &narrow.header));
    FakeWindow* w = screen.find("narrow");
    ASSERT_NE(nullptr, w);
    // The backend gives a caption height of 20, so the least width is 120, more than the 20 of the
    // picture. A picture of height 0 still gets one row.
    EXPECT_EQ(6 * 20, w->clientWidth);
    EXPECT_EQ(1, w->clientHeight);

    Picture wide = makePicture(300, 40);
    ASSERT_NE(nullptr, ShowDibWindow(0, 0, "wide", &wide.header));
    w = screen.find("wide");
    ASSERT_NE(nullptr, w);
    EXPECT_EQ(300, w->clientWidth);
    EXPECT_EQ(40, w->clientHeight);
}

TEST_F(WindowFixture, NoBitmapGivesAProblemMessage)
{
    EXPECT_EQ(nullptr, ShowDibWindow(0, 0, "empty", NULL));
    ASSERT_EQ(1u, screen.boxCount());
    EXPECT_EQ("Problem with empty", screen.boxes[0].text);
    EXPECT_EQ("Vek Viewer", screen.boxes[0].caption);
    EXPECT_EQ(0x30, screen.boxes[0].type);
    EXPECT_EQ(0, tstWinListed());
}

TEST_F(WindowFixture, WindowThatCannotBeMadeIsReportedAndNotListed)
{
    screen.failToMake = 1;
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(nullptr, show("broken"));
    // A failure to make the window has to reach the caller when it happens, not after a wait for a
    // window that will never come.
    EXPECT_LT(secondsSince(start), 0.9);
    EXPECT_EQ(0, tstWinListed());
    CloseAllWindows();
    ASSERT_EQ(1u, screen.boxCount());
    EXPECT_EQ("Problem with broken:\ncannot make the window", screen.boxes[0].text);
}

/* A window that comes up after the caller gave up is ended, not left on
   the screen unlisted. */
TEST_F(WindowFixture, LateWindowIsReportedAndEnded)
{
    // Longer than ShowDibWindow waits for its window, so the call gives up while the window's
    // thread is still starting.
    screen.startDelayMs = 1300;
    EXPECT_EQ(nullptr, show("late"));
    EXPECT_EQ(0, tstWinListed());
    CloseAllWindows();
    EXPECT_EQ(0, screen.running());
    ASSERT_EQ(1u, screen.boxCount());
    EXPECT_EQ("Problem with late", screen.boxes[0].text);
}

TEST_F(WindowFixture, TimedBoxWithCancelIsCancelledAfterItsTimeOut)
{
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PLAT_IDCANCEL, TimedMessageBox("text", "caption", PLAT_MB_OKCANCEL, 50));
    // Slightly under the 50 ms asked for, to leave room for the clocks.
    EXPECT_GE(secondsSince(start), 0.04);
    ASSERT_EQ(1u, screen.boxCount());
    EXPECT_EQ("text", screen.boxes[0].text);
    EXPECT_EQ("caption", screen.boxes[0].caption);
}

/* Without Cancel a box whose time runs out answers as if its first
   button were pressed, so that nobody has to be at the screen. */
struct ExpiringBox {
    // Also becomes the test's name, so letters and digits only.
    const char* what;
    int type;
    int answer;
};

void PrintTo(const ExpiringBox& k, std::ostream* os)
{
    *os << k.what << " type " << k.type << " answer " << k.answer;
}

class TimedBoxWithoutCancel : public WindowFixture,
                              public ::testing::WithParamInterface<ExpiringBox> {};

TEST_P(TimedBoxWithoutCancel, ClosesItselfWithItsFirstButtonAfterItsTime)
{
    const ExpiringBox& c = GetParam();
    /* Should the box stay, the user gives up on it after two seconds with
       Cancel, a button it does not have. */
    std::atomic<bool> returned{false};
    // A way out if the box never closes by itself: Cancel is not among the expected answers, so
    // the test then fails instead of hanging. The flag is atomic because both threads use it.
    std::thread user([this, &returned] {
        auto start = std::chrono::steady_clock::now();
        while (!returned && secondsSince(start) < 2.0)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!returned) screen.answerBox(PLAT_IDCANCEL);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(c.answer, TimedMessageBox("no cancel", "c", c.type, 50));
    // Set before the join, so that the user thread leaves its loop.
    returned = true;
    EXPECT_GE(secondsSince(start), 0.04);
    // Below the two seconds after which the user steps in, so a box closed by the user fails here
    // too.
    EXPECT_LT(secondsSince(start), 1.5);
    user.join();
    EXPECT_EQ(1u, screen.boxCount());
}

INSTANTIATE_TEST_SUITE_P(Boxes, TimedBoxWithoutCancel,
                         ::testing::Values(ExpiringBox{"OkAlone", PLAT_MB_OK | 0x30, PLAT_IDOK},
                                           ExpiringBox{"YesNo", PLAT_MB_YESNO, 6},
                                           ExpiringBox{"AbortRetryIgnore",
                                                       PLAT_MB_ABORTRETRYIGNORE, 3}),
                         [](const ::testing::TestParamInfo<ExpiringBox>& info) {
                             return std::string(info.param.what);
                         });

TEST_F(WindowFixture, BoxWithoutTimeWaitsUntilAnswered)
{
    std::thread user([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        screen.answerBox(PLAT_IDOK);
    });
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(PLAT_IDOK, TimedMessageBox("ok only", "c", PLAT_MB_OK | 0x30, -1));
    // The other thread may have begun its 200 ms before start was taken, hence the slightly lower
    // bound.
    EXPECT_GE(secondsSince(start), 0.19);
    user.join();
}

TEST_F(WindowFixture, AnswerBeforeTheTimeCounts)
{
    std::thread user([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        screen.answerBox(7);
    });
    // An expired box of this type would answer 6, so the 7 can only be the user's answer. The
    // limit of ten seconds is far beyond the 50 ms the user takes.
    EXPECT_EQ(7, TimedMessageBox("yes or no", "c", PLAT_MB_YESNO, 10000));
    user.join();
}

TEST_F(WindowFixture, TimedBoxAnsweredInTimeGivesTheAnswer)
{
    screen.boxAnswer = PLAT_IDOK;
    EXPECT_EQ(PLAT_IDOK, TimedMessageBox("t", "c", PLAT_MB_OKCANCEL, -1));
}

TEST_F(WindowFixture, ScreenMetricsComeFromTheBackend)
{
    // The same 20 that the least window width is worked out from.
    EXPECT_EQ(20, CaptionHeight());
    EXPECT_EQ(3, BorderWidth3());
    EXPECT_EQ(3, BorderHeight3());
    EXPECT_EQ(1024, ScreenWidth());
    EXPECT_EQ(768, ScreenHeight());
}

TEST(HeadlessWindows, NoWindowOpensAndABoxPrintsItsTextAndGivesUp)
{
    platWinSetBackend(NULL);
    Picture picture = makePicture(8, 4);
    EXPECT_EQ(0, WindowsAvailable());
    EXPECT_EQ(nullptr, ShowDibWindow(0, 0, "none", &picture.header));
    EXPECT_EQ(0, tstWinListed());

    CaptureStderr();
    // Nobody can answer without a screen, so the box does not wait even with -1 as its time. One
    // with Cancel gives IDCANCEL, one without gives IDOK.
    EXPECT_EQ(PLAT_IDCANCEL, TimedMessageBox("Look at the console", "vekViewer",
                                             PLAT_MB_OKCANCEL, -1));
    EXPECT_EQ(PLAT_IDOK, TimedMessageBox("Only OK", "vekViewer", 0x30, -1));
    std::string err = GetCapturedStderr();
    EXPECT_NE(std::string::npos, err.find("vekViewer: Look at the console\n"));
    EXPECT_NE(std::string::npos, err.find("vekViewer: Only OK\n"));

    // Nothing is listed, so a wait without a limit must return at once.
    WaitForLastWindow(-1, -1);
    CloseAllWindows();
}

}  // namespace

}  // namespace tstwin_test
