/* Windows on a real display, under an Xvfb server that the test starts:
   what the viewer and the picture windows show, the property dialog, the
   keys and the close box, message boxes and their buttons, the limits of
   10 viewers and 128 picture windows, and the compositing demonstrations
   with an operator who closes every window.

   The operator works through its own connection, as a person would: it
   finds windows by their titles, reads the screen and sends keys, clicks
   and the window manager's close message. Without Xvfb every test is
   skipped (exit code 77). */
#include "tstview.h"
#include "tstwin.h"
#include "tstcore.h"
#include "pixelaccess.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <X11/Xatom.h>

/* Xlib's None is a macro that gtest's own None would meet. */
static const Window NoWindow = None;
#undef None

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#define SKIP_CODE 77

namespace {

typedef std::chrono::steady_clock Clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/* ---- The server ---- */

std::string findXvfb()
{
    const char* path = getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string file = dir + "/Xvfb";
        if (access(file.c_str(), X_OK) == 0) return file;
    }
    return "";
}

pid_t xvfbPid = 0;

/* Starts Xvfb on a free display and points DISPLAY at it. */
bool startXvfb(const std::string& xvfb)
{
    int fds[2];
    if (pipe(fds) != 0) return false;
    xvfbPid = fork();
    if (xvfbPid == 0) {
        close(fds[0]);
        int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        std::string fd = std::to_string(fds[1]);
        execl(xvfb.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24",
              "-nolisten", "tcp", "-noreset", (char*)NULL);
        _exit(127);
    }
    close(fds[1]);
    std::string number;
    struct pollfd p = {fds[0], POLLIN, 0};
    while (poll(&p, 1, 15000) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    setenv("DISPLAY", (":" + number).c_str(), 1);
    return true;
}

void stopXvfb()
{
    if (xvfbPid > 0) {
        kill(xvfbPid, SIGTERM);
        waitpid(xvfbPid, NULL, 0);
        xvfbPid = 0;
    }
}

/* ---- The operator ---- */

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  /* 0x00RRGGBB */
    uint32_t at(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

unsigned part(uint32_t rgb, int k)  /* 0 red, 1 green, 2 blue */
{
    return rgb >> (16 - 8 * k) & 0xFF;
}

class Operator {
public:
    Display* dpy;

    Operator() : dpy(XOpenDisplay(NULL)) {}
    ~Operator()
    {
        if (dpy) XCloseDisplay(dpy);
    }

    std::string title(Window w)
    {
        char* name = NULL;
        std::string text;
        if (XFetchName(dpy, w, &name) && name) text = name;
        if (name) XFree(name);
        return text;
    }

    /* The viewable top-level windows, bottom first. */
    std::vector<Window> windows()
    {
        std::vector<Window> found;
        Window root, parent, *children = NULL;
        unsigned n = 0;
        if (!XQueryTree(dpy, DefaultRootWindow(dpy), &root, &parent, &children, &n)) return found;
        for (unsigned i = 0; i < n; ++i) {
            XWindowAttributes a;
            if (XGetWindowAttributes(dpy, children[i], &a) && a.map_state == IsViewable)
                found.push_back(children[i]);
        }
        if (children) XFree(children);
        return found;
    }

    std::vector<Window> named(const std::string& name)
    {
        std::vector<Window> found;
        for (Window w : windows())
            if (title(w) == name) found.push_back(w);
        return found;
    }

    Window waitFor(const std::string& name, double seconds = 10)
    {
        auto start = Clock::now();
        while (secondsSince(start) < seconds) {
            std::vector<Window> found = named(name);
            if (!found.empty()) return found.back();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return NoWindow;
    }

    bool waitGone(Window w, double seconds = 10)
    {
        auto start = Clock::now();
        while (secondsSince(start) < seconds) {
            bool there = false;
            for (Window v : windows()) there = there || v == w;
            if (!there) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    /* Marks the window as dealt with: false when it was already. */
    bool mark(Window w)
    {
        Atom seen = XInternAtom(dpy, "VEKTEST_OPERATOR_SAW", False);
        Atom type;
        int format;
        unsigned long n, after;
        unsigned char* data = NULL;
        /* A window that has just gone fails the read. */
        if (XGetWindowProperty(dpy, w, seen, 0, 1, False, AnyPropertyType, &type, &format, &n,
                               &after, &data) != Success)
            return false;
        if (data) XFree(data);
        if (type != 0) return false;
        long one = 1;
        XChangeProperty(dpy, w, seen, XA_INTEGER, 32, PropModeReplace, (unsigned char*)&one, 1);
        XFlush(dpy);
        return true;
    }

    /* True while the window carries the mark of mark(w): a new window that
       the server gave a gone window's id does not. */
    bool marked(Window w)
    {
        Atom seen = XInternAtom(dpy, "VEKTEST_OPERATOR_SAW", False);
        Atom type = 0;
        int format;
        unsigned long n, after;
        unsigned char* data = NULL;
        if (XGetWindowProperty(dpy, w, seen, 0, 1, False, AnyPropertyType, &type, &format, &n,
                               &after, &data) != Success)
            return false;
        if (data) XFree(data);
        return type != 0;
    }

    bool viewable(Window w)
    {
        for (Window v : windows())
            if (v == w) return true;
        return false;
    }

    void geometry(Window w, int* x, int* y, int* width, int* height)
    {
        XWindowAttributes a;
        XGetWindowAttributes(dpy, w, &a);
        Window child;
        XTranslateCoordinates(dpy, w, DefaultRootWindow(dpy), 0, 0, x, y, &child);
        *width = a.width;
        *height = a.height;
    }

    /* What the screen shows where the window lies. */
    Shot grab(Window w)
    {
        int x, y, width, height;
        geometry(w, &x, &y, &width, &height);
        Shot shot;
        XImage* image = XGetImage(dpy, DefaultRootWindow(dpy), x, y, (unsigned)width,
                                  (unsigned)height, AllPlanes, ZPixmap);
        if (!image) return shot;
        shot.width = width;
        shot.height = height;
        for (int j = 0; j < height; ++j)
            for (int i = 0; i < width; ++i) {
                unsigned long p = XGetPixel(image, i, j);
                /* Xvfb's 24-bit visual is 0x00RRGGBB already. */
                shot.pixels.push_back((uint32_t)(p & 0xFFFFFF));
            }
        XDestroyImage(image);
        return shot;
    }

    void key(Window w, KeySym keysym)
    {
        XEvent ev;
        memset(&ev, 0, sizeof ev);
        ev.xkey.type = KeyPress;
        ev.xkey.display = dpy;
        ev.xkey.window = w;
        ev.xkey.root = DefaultRootWindow(dpy);
        ev.xkey.time = CurrentTime;
        ev.xkey.same_screen = True;
        ev.xkey.keycode = XKeysymToKeycode(dpy, keysym);
        XSendEvent(dpy, w, False, 0, &ev);
        XFlush(dpy);
    }

    void click(Window w, int button, int x, int y)
    {
        XEvent ev;
        memset(&ev, 0, sizeof ev);
        ev.xbutton.type = ButtonPress;
        ev.xbutton.display = dpy;
        ev.xbutton.window = w;
        ev.xbutton.root = DefaultRootWindow(dpy);
        ev.xbutton.time = CurrentTime;
        ev.xbutton.x = x;
        ev.xbutton.y = y;
        ev.xbutton.button = (unsigned)button;
        ev.xbutton.same_screen = True;
        XSendEvent(dpy, w, False, 0, &ev);
        XFlush(dpy);
    }

    /* What a window manager sends when the close box is pressed. */
    void closeBox(Window w)
    {
        XEvent ev;
        memset(&ev, 0, sizeof ev);
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = (long)XInternAtom(dpy, "WM_DELETE_WINDOW", False);
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy, w, False, 0, &ev);
        XFlush(dpy);
    }
};

/* The window is on the screen before its picture is: look again for a
   while. */
std::string pictureFault(Operator& op, Window w, std::string (*fault)(const Shot&))
{
    std::string why;
    for (int i = 0; i < 100; ++i) {
        why = fault(op.grab(w));
        if (why.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return why;
}

/* ---- Pictures ---- */

uint32_t colourAt(int x, int row)
{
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
                int k = nChannels == 1 ? 1 : seq[0] == 'R' ? ch - 1 : 3 - ch;
                int value = (int)part(c, k);
                if (depth == VEK_DEPTH_16U) value = value << 8 | 0x80;
                pxSetValue(image, x, row, ch, value);
            }
    return image;
}

class X11Fixture : public ::testing::Test {
protected:
    Operator op;

    void SetUp() override
    {
        ASSERT_NE(nullptr, op.dpy);
        ASSERT_EQ(1, WindowsAvailable());
    }
    void TearDown() override
    {
        CloseAllWindows();
        for (int i = 0; i < 500 && tstViewerCount() > 0; ++i) {
            for (Window w : op.windows()) op.key(w, XK_Escape);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        EXPECT_EQ(0, tstViewerCount());
    }

    void waitForViewers(int count)
    {
        for (int i = 0; i < 500 && tstViewerCount() != count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
};

/* ---- Viewer windows ---- */

struct ViewKind {
    const char* name;
    int nChannels;
    int depth;
    const char* seq;
    int order;
    int origin;
};

class ViewerShows : public X11Fixture, public ::testing::WithParamInterface<ViewKind> {};

/* "RGB" and "BGR", pixels and planes, 8u and 16u show the same colours;
   a bottom-left image its last memory row at the top. */
TEST_P(ViewerShows, TheImageColoursAtTheCorner)
{
    const ViewKind& k = GetParam();
    VekImage* image = colourImage(k.nChannels, k.depth, k.seq, k.order, k.origin);
    ASSERT_NE(nullptr, tstVekViewer(image, k.name, 0));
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
            if (k.nChannels == 1) want = part(want, 1) * 0x010101u;
            int screenRow = k.origin == VEK_ORIGIN_TL ? row : 7 - row;
            ASSERT_EQ(want, shot.at(i, screenRow)) << k.name << " x " << i << " row " << row;
        }
    op.key(w, XK_Escape);
    EXPECT_TRUE(op.waitGone(w));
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

enum Gesture { PRESS_ENTER, PRESS_ESCAPE, CLOSE_BOX };

class ViewerEndsBy : public X11Fixture, public ::testing::WithParamInterface<Gesture> {};

TEST_P(ViewerEndsBy, TheUserAndTheWaitingCallReturns)
{
    VekImage* image = colourImage(3, VEK_DEPTH_8U, "BGR", 0, 1);
    std::thread user([this] {
        Operator me;
        Window w = me.waitFor("ending");
        ASSERT_NE(NoWindow, w);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        switch (GetParam()) {
        case PRESS_ENTER: me.key(w, XK_Return); break;
        case PRESS_ESCAPE: me.key(w, XK_Escape); break;
        case CLOSE_BOX: me.closeBox(w); break;
        }
        EXPECT_TRUE(me.waitGone(w));
    });
    auto start = Clock::now();
    EXPECT_EQ(nullptr, tstVekViewer(image, "ending", TST_VIEWER_WAIT));
    EXPECT_GE(secondsSince(start), 0.09);
    user.join();
    EXPECT_EQ(0, tstViewerCount());
    EXPECT_TRUE(op.named("ending").empty());
    pxFreeImage(image);
}

INSTANTIATE_TEST_SUITE_P(Gestures, ViewerEndsBy,
                         ::testing::Values(PRESS_ENTER, PRESS_ESCAPE, CLOSE_BOX));

TEST_F(X11Fixture, RightClickShowsThePropertyDialogOverTheViewer)
{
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
    EXPECT_EQ(TST_MAX_VIEWERS, (int)op.windows().size());

    op.key(viewers[4], XK_Escape);
    EXPECT_TRUE(op.waitGone(viewers[4]));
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
    int rowBytes = (width + 3) / 4 * 4;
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
    EXPECT_EQ(6 * CaptionHeight(), width);
    EXPECT_EQ(10, height);
    Shot shot = op.grab(w);
    for (int j = 0; j < 10; ++j)
        for (int i = 0; i < width; ++i) {
            uint32_t want;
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
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_TRUE(op.viewable(w));
    EXPECT_EQ(1, tstWinListed());

    SetWindowsClosable(1);
    std::thread user([w] {
        Operator me;
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        me.key(w, XK_Return);
    });
    auto start = Clock::now();
    WaitForLastWindow(-1, 10000);
    EXPECT_LT(secondsSince(start), 5.0);
    user.join();
    EXPECT_EQ(0, tstWinListed());
    EXPECT_TRUE(op.waitGone(w));
}

TEST_F(X11Fixture, AHundredAndTwentyEightPictureWindowsAtOnce)
{
    std::vector<unsigned char> dib = greyDib(8, 8);
    for (int i = 0; i < TST_MAX_WINDOWS; ++i)
        ASSERT_NE(nullptr, ShowDibWindow(4 * i, 2 * i, "many", (const BITMAPINFOHEADER*)dib.data()))
            << i;
    EXPECT_EQ(nullptr, ShowDibWindow(0, 0, "one too many", (const BITMAPINFOHEADER*)dib.data()));
    EXPECT_EQ(TST_MAX_WINDOWS, (int)op.named("many").size());
    EXPECT_TRUE(op.named("one too many").empty());
    CloseAllWindows();
    EXPECT_TRUE(op.windows().empty());
}

/* ---- Message boxes ---- */

enum BoxAction { NOTHING, ENTER, ESCAPE, CLOSE, CLICK_2, CLICK_3 };

struct BoxCase {
    const char* name;
    int type;
    BoxAction action;
    int delayMs;
    int timeoutMs;
    int answer;
};

class TimedBox : public X11Fixture, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(TimedBox, GivesTheButtonPressedOrCancelsAfterItsTime)
{
    const BoxCase& c = GetParam();
    std::thread user([&c] {
        Operator me;
        Window box = me.waitFor(c.name);
        ASSERT_NE(NoWindow, box);
        std::this_thread::sleep_for(std::chrono::milliseconds(c.delayMs));
        int x, y, width, height;
        me.geometry(box, &x, &y, &width, &height);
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
        case CLICK_2: me.click(box, Button1, left + 83 + 37, height - 12 - 11); break;
        case CLICK_3: me.click(box, Button1, left + 166 + 37, height - 12 - 11); break;
        }
        EXPECT_TRUE(me.waitGone(box));
    });
    auto start = Clock::now();
    EXPECT_EQ(c.answer, TimedMessageBox("A question for the operator", c.name, c.type, c.timeoutMs));
    if (c.action == NOTHING) EXPECT_GE(secondsSince(start), c.timeoutMs / 1000.0 - 0.01);
    else EXPECT_GE(secondsSince(start), c.delayMs / 1000.0);
    user.join();
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, TimedBox,
    ::testing::Values(
        BoxCase{"CancelledAfterItsTime", PLAT_MB_OKCANCEL, NOTHING, 0, 300, PLAT_IDCANCEL},
        BoxCase{"OkAloneWaitsForItsAnswer", PLAT_MB_OK | 0x30, ENTER, 500, 50, PLAT_IDOK},
        BoxCase{"EscapeOnOkAloneIsOk", PLAT_MB_OK, ESCAPE, 0, -1, PLAT_IDOK},
        BoxCase{"EscapeIsCancel", PLAT_MB_OKCANCEL, ESCAPE, 0, -1, PLAT_IDCANCEL},
        BoxCase{"CloseBoxIsCancel", PLAT_MB_RETRYCANCEL, CLOSE, 0, -1, PLAT_IDCANCEL},
        BoxCase{"EnterIsTheFirstButton", PLAT_MB_YESNO, ENTER, 0, -1, 6},
        BoxCase{"SecondButtonIsNo", PLAT_MB_YESNOCANCEL, CLICK_2, 0, -1, 7},
        BoxCase{"ThirdButtonIsIgnore", PLAT_MB_ABORTRETRYIGNORE, CLICK_3, 0, -1, 5}),
    [](const ::testing::TestParamInfo<BoxCase>& info) { return info.param.name; });

/* ---- The compositing demonstrations ---- */

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

/* Starts ./vektest with argv from the build's bin directory, standard
   input empty and its output to out; preload, when given, in front of
   libvek. The child's id, or -1. */
pid_t startVektest(const std::string& out, std::vector<std::string> argv, const char* preload)
{
    pid_t child = fork();
    if (child == 0) {
        if (chdir(VEKTEST_BINARY_DIR) != 0) _exit(127);
        int in = open("/dev/null", O_RDONLY);
        int log = open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(in, 0);
        dup2(log, 1);
        dup2(log, 2);
        if (preload) setenv("LD_PRELOAD", preload, 1);
        std::vector<char*> list;
        for (std::string& a : argv) list.push_back(&a[0]);
        list.push_back(NULL);
        execv("./vektest", list.data());
        _exit(127);
    }
    return child;
}

/* The first picture adds A and B with full alphas: on the grey ground, the
   result panel is their sum, saturated. Empty when it does. */
std::string plusPictureFault(const Shot& shot)
{
    if (shot.width != 599 || shot.height != 240) return "size";
    if (shot.at(0, 0) != 0xCCCCCC || shot.at(200, 120) != 0xCCCCCC ||
        shot.at(598, 239) != 0xCCCCCC)
        return "grey ground";
    for (int y = 5; y < 235; y += 23)
        for (int x = 0; x < 193; x += 19) {
            uint32_t a = shot.at(5 + x, y), b = shot.at(203 + x, y), c = shot.at(401 + x, y);
            for (int k = 0; k < 3; ++k) {
                unsigned sum = part(a, k) + part(b, k);
                if ((sum > 255 ? 255u : sum) != part(c, k))
                    return "sum at x " + std::to_string(x) + " y " + std::to_string(y);
            }
        }
    return "";
}


TEST_F(X11Fixture, DemonstrationsShowEveryPictureToTheOperator)
{
    std::string dir = VEKTEST_BINARY_DIR;
    std::string sum = dir + "/x11_demo.sum";
    std::string out = dir + "/x11_demo.out";
    unlink(sum.c_str());
    pid_t child = startVektest(out, {"vektest", "-m", "-s", sum, "-T", "Demo_AlphaComposite*"},
                               NULL);
    ASSERT_GT(child, 0);

    std::vector<std::string> titles;
    std::string plusFault = "not shown";
    int status = 0;
    bool ended = false;
    auto start = Clock::now();
    while (!ended && secondsSince(start) < 120) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        for (Window w : op.windows()) {
            /* The server may give a new window the id of one that has
               gone, so the windows dealt with are marked. */
            std::string title = op.title(w);
            if (title.empty()) continue; /* seen once it has its title */
            if (!op.mark(w)) continue;
            titles.push_back(title);
            if (title == "AlphaCompositeC Demo          ")
                plusFault = pictureFault(op, w, plusPictureFault);
            /* Each gesture in turn, as a person would close them. */
            switch (titles.size() % 3) {
            case 0: op.key(w, XK_Return); break;
            case 1: op.key(w, XK_Escape); break;
            default: op.closeBox(w); break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the run did not end; windows seen: " << titles.size();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ("", plusFault);
    std::string all;
    for (const std::string& t : titles) all += "[" + t + "]\n";
    ASSERT_EQ(110u, titles.size()) << all;
    EXPECT_EQ("AlphaCompositeC Demo          ", titles[0]);
    EXPECT_EQ("OVER  C=aA*A+(1-aA)*aB*B  aA 1.0(255) aB 1.0(255)  ", titles[1]);
    EXPECT_EQ("OVER  C=aA*A+(1-aA)*aB*B  aA 0.5(127) aB 1.0(255)  ", titles[2]);
    EXPECT_EQ("PLUS  C=aA*A+aB*B  aA 0.0(0) aB 0.0(0)  ", titles[54]);
    EXPECT_EQ("PreMultiply & AlphaComposite Demo   ", titles[55]);
    EXPECT_EQ("PreMultiply+OVER  C=aA*A+(1-aA)*aB*B  aA=1.0(255) aB=1.0(255)  ", titles[56]);
    EXPECT_EQ("PreMultiply+PLUS  C=aA*A+aB*B  aA=0.0(0) aB=0.0(0)  ", titles[109]);

    std::string report = readText(sum);
    EXPECT_EQ(2, countOf(report, "OK ║")) << report;
    EXPECT_EQ(0, countOf(readText(out), "VEK Error"));
}

/* ---- The colour twist demonstration ---- */

/* After the identity twist the right square repeats the left one on the
   grey ground (half of 255). Empty when it does. */
std::string identityPictureFault(const Shot& shot)
{
    if (shot.width != 205 || shot.height != 105) return "size";
    if (shot.at(0, 0) != 0x7F7F7F || shot.at(204, 104) != 0x7F7F7F) return "grey ground";
    for (int y = 5; y < 100; y += 7)
        for (int x = 0; x < 95; x += 6)
            if (shot.at(5 + x, y) != shot.at(105 + x, y))
                return "right square at x " + std::to_string(x) + " y " + std::to_string(y);
    return "";
}

TEST_F(X11Fixture, TwistDemonstrationShowsItsPicturesOneAfterAnother)
{
    std::string dir = VEKTEST_BINARY_DIR;
    std::string sum = dir + "/x11_twist.sum";
    std::string out = dir + "/x11_twist.out";
    unlink(sum.c_str());
    pid_t child = startVektest(out, {"vektest", "-m", "-s", sum, "-S", "cldtwist"}, NULL);
    ASSERT_GT(child, 0);

    std::vector<std::string> titles;
    std::string identityFault = "not shown";
    int status = 0;
    bool ended = false;
    auto start = Clock::now();
    while (!ended && secondsSince(start) < 180) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        std::vector<Window> open = op.windows();
        int shown = 0;
        for (Window w : open) {
            std::string title = op.title(w);
            if (title.empty()) continue; /* seen once it has its title */
            if (!op.mark(w)) continue;
            shown++;
            titles.push_back(title);
            if (titles.size() == 2) identityFault = pictureFault(op, w, identityPictureFault);
            op.key(w, XK_Escape);
        }
        EXPECT_LE(shown, 1) << "more than one window at a time";
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    ASSERT_TRUE(ended) << "the run did not end; windows seen: " << titles.size();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ("", identityFault);
    std::string all;
    for (const std::string& t : titles) all += "[" + t + "]\n";
    ASSERT_EQ(4u * 62u, titles.size()) << all;
    EXPECT_EQ("Vek Twist Color Demo", titles[0]);
    EXPECT_EQ("Identity Twist Matrix", titles[1]);
    EXPECT_EQ("R->G->B Colors Rotation", titles[3]);
    EXPECT_EQ(" 8U Colors Averaging  0", titles[4]);
    EXPECT_EQ(" 8U Colors Emphasizing 19", titles[32]);
    EXPECT_EQ(" 8U Colors Averaging  8", titles[41]);
    EXPECT_EQ("Vek Twist Color Demo", titles[62]);
    EXPECT_EQ("16U Colors Emphasizing 19", titles[247]);

    EXPECT_EQ(1, countOf(readText(sum), "OK ║"));
    std::string text = readText(out);
    EXPECT_EQ(1, countOf(text, "color twist matrix is successfully set"));
    EXPECT_EQ(0, countOf(text, "VEK Error"));
}

/* ---- The demonstrations of the demonstration frame ---- */

/* What a run of vektest without -B showed and how it ended. */
struct DemoRun {
    std::vector<std::string> titles;
    bool ended = false;
    int status = 0;
    std::string sum;
    std::string out;
};

/* Runs vektest with args from the build's bin directory (stdin empty, no
   -B). With closing on, the operator closes every window it sees by Enter,
   Escape or the close box in turn, and again while it stays (a window is
   not closable while the expert re-run works on), and answers a message
   box with Enter. */
DemoRun runDemo(Operator& op, const std::string& name, std::vector<std::string> args,
                const char* preload, bool closing)
{
    std::string dir = VEKTEST_BINARY_DIR;
    DemoRun run;
    std::string sum = dir + "/" + name + ".sum";
    std::string out = dir + "/" + name + ".out";
    unlink(sum.c_str());
    std::vector<std::string> argv = {"vektest", "-m", "-s", sum};
    argv.insert(argv.end(), args.begin(), args.end());
    pid_t child = startVektest(out, argv, preload);
    if (child <= 0) return run;
    std::map<Window, Clock::time_point> tried;
    auto start = Clock::now();
    while (secondsSince(start) < 240) {
        if (waitpid(child, &run.status, WNOHANG) == child) {
            run.ended = true;
            break;
        }
        for (Window w : op.windows()) {
            std::string title = op.title(w);
            if (title.empty()) continue; /* seen once it has its title */
            bool first = op.mark(w);
            /* On a loaded machine a window may start too late and the
               window module says so in a box of its own: it is answered,
               and the pictures and the demonstration's box are what
               count. */
            bool problem = title == "Vek Viewer";
            if (first && !problem) run.titles.push_back(title);
            if (!closing) continue;
            auto last = tried.find(w);
            if (!first && last != tried.end() &&
                std::chrono::duration<double>(Clock::now() - last->second).count() < 0.3)
                continue;
            tried[w] = Clock::now();
            if (title == "vekViewer" || problem) {
                op.key(w, XK_Return);
                continue;
            }
            switch (run.titles.size() % 3) {
            case 0: op.key(w, XK_Return); break;
            case 1: op.key(w, XK_Escape); break;
            default: op.closeBox(w); break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!run.ended) {
        kill(child, SIGKILL);
        waitpid(child, &run.status, 0);
    }
    run.sum = readText(sum);
    run.out = readText(out);
    return run;
}

/* The windows one compositing data set shows, in order. */
const std::vector<std::string> demoAlphaWindows = {
    "alphaA alphaChannel", "srcA 8u", "alphaB alphaChannel", "srcB 8u",
    "alphaDst alphaChannel", "vekAlphaComposite 8u"};

TEST_F(X11Fixture, CompositingDemonstrationShowsItsAlphaImagesAndResult)
{
    DemoRun run = runDemo(op, "x11_cmdalpha", {"-T", "t_DemoAlpha", "-f", "vekAlphaComposite"},
                          NULL, true);
    ASSERT_TRUE(run.ended) << "windows seen: " << run.titles.size();
    std::vector<std::string> expected;
    for (int set = 0; set < 6; set++)
        expected.insert(expected.end(), demoAlphaWindows.begin(), demoAlphaWindows.end());
    EXPECT_EQ(expected, run.titles);
    EXPECT_EQ(1, countOf(run.sum, "OK ║")) << run.sum;
    EXPECT_EQ(0, countOf(run.out, "VEK Error"));
}

TEST_F(X11Fixture, CompositingDemonstrationClosesItsWindowsAfterTheWait)
{
    DemoRun run = runDemo(op, "x11_cmdalpha_wait",
                          {"-D", "ShowWait=200", "-T", "t_DemoAlpha", "-f", "vekAlphaComposite"},
                          NULL, false);
    ASSERT_TRUE(run.ended) << "windows seen: " << run.titles.size();
    EXPECT_EQ(36u, run.titles.size());
    EXPECT_EQ(1, countOf(run.sum, "OK ║")) << run.sum;
    EXPECT_EQ(0, countOf(run.out, "VEK Error"));
}

TEST_F(X11Fixture, FailingDataSetPutsUpTheErrorBox)
{
    std::string preload = std::string(VEKTEST_BINARY_DIR) + "/libfault_arith_addswrap.so";
    DemoRun run = runDemo(op, "x11_cmdamona_fault",
                          {"-T", "t_DemoArithMonadic", "-f", "vekAddS"}, preload.c_str(), true);
    ASSERT_TRUE(run.ended) << "windows seen: " << run.titles.size();
    EXPECT_NE(run.titles.end(), std::find(run.titles.begin(), run.titles.end(), "vekViewer"));
    EXPECT_EQ(1, countOf(run.sum, "FAIL ║")) << run.sum;
}

/* The blur under each border mode: every data set shows its source and
   its result, titled with the depth (four 8u, four 8s, four 1u data sets).
   The 1u data sets warn by construction (the 1u blur takes 1 at a mean of
   0.5, the 8u re-run truncates); the 8s data set with the constant 200
   fails its 16s re-run (8s reads the constant's low byte, -56), so the
   test ends FAIL with the error box after it. */
TEST_F(X11Fixture, FilterBorderDemonstrationShowsTheBlurUnderEachBorderMode)
{
    DemoRun run = runDemo(op, "x11_cmdfbord", {"-T", "t_DemoFilterBorder", "-f", "vekBlur_Borders"},
                          NULL, true);
    ASSERT_TRUE(run.ended) << "windows seen: " << run.titles.size();
    for (const char* depth : {"8u", "8s", "1u"}) {
        std::string src = std::string("src ") + depth, dst = std::string("vekBlur ") + depth;
        EXPECT_EQ(4, std::count(run.titles.begin(), run.titles.end(), src)) << src;
        EXPECT_EQ(4, std::count(run.titles.begin(), run.titles.end(), dst)) << dst;
    }
    EXPECT_EQ("src 8u", run.titles.front());
    EXPECT_EQ(1, std::count(run.titles.begin(), run.titles.end(), "vekViewer"));
    EXPECT_EQ(1, countOf(run.sum, "FAIL ║")) << run.sum;
    EXPECT_EQ(1, countOf(run.sum, "Expert: ERROR")) << run.sum;
    for (const char* set : {"Test No 5 ", "Test No 9 ", "Test No 10 ", "Test No 11 ", "Test No 12 "})
        EXPECT_EQ(1, countOf(run.sum, set)) << set << run.sum;
    EXPECT_EQ(2, countOf(run.out, "border: top=0 bottom=63 left=127 right=200"));
    EXPECT_EQ(3, countOf(run.out, "border=wrap"));
    EXPECT_EQ(0, countOf(run.out, "VEK Error"));
}

/* ---- The pixel-access demonstration ---- */

/* The source and the result of one data set of the default size (265 x
   215): equal but inside the two discs the demonstration exchanges,
   centred at a quarter and three quarters of the picture. Empty when they
   are. */
std::string discsOnlyFault(const Shot& src, const Shot& result)
{
    if (src.width != result.width || src.height != result.height) return "sizes differ";
    if (src.width < 265 || src.height < 215) return "size";
    const int x1 = 265 >> 2, y1 = 215 >> 2, x2 = (3 * 265) >> 2, y2 = (3 * 215) >> 2;
    const int r = std::min(x1, y1) - 1;
    auto inside = [r](int x, int y, int cx, int cy) {
        return (x - cx) * (x - cx) + (y - cy) * (y - cy) < r * r;
    };
    int differing = 0;
    for (int y = 0; y < src.height; ++y)
        for (int x = 0; x < src.width; ++x) {
            if (src.at(x, y) == result.at(x, y)) continue;
            if (!inside(x, y, x1, y1) && !inside(x, y, x2, y2))
                return "differs outside the discs at x " + std::to_string(x) + " y " +
                       std::to_string(y);
            differing++;
        }
    return differing ? "" : "no difference";
}

TEST_F(X11Fixture, PixelAccessDemonstrationExchangesTwoDiscs)
{
    std::string dir = VEKTEST_BINARY_DIR;
    std::string sum = dir + "/x11_cmdput.sum";
    std::string out = dir + "/x11_cmdput.out";
    unlink(sum.c_str());
    pid_t child = startVektest(out, {"vektest", "-m", "-s", sum, "-T", "t_DemoGetPut"}, NULL);
    ASSERT_GT(child, 0);

    const std::string result = "vekGetPixel & vekPutPixel";
    std::vector<std::string> titles;
    std::vector<std::string> faults;
    Window src = NoWindow;
    std::map<Window, Clock::time_point> closing;
    int status = 0;
    bool ended = false;
    auto start = Clock::now();
    while (!ended && secondsSince(start) < 240) {
        if (waitpid(child, &status, WNOHANG) == child) {
            ended = true;
            break;
        }
        for (Window w : op.windows()) {
            /* A window counts as seen once it has its title. */
            std::string title = op.title(w);
            if (title.empty()) continue;
            bool first = op.mark(w);
            if (first) titles.push_back(title);
            if (title == "vekViewer" || title == "Vek Viewer") {
                op.key(w, XK_Return);
                continue;
            }
            if (first && title.compare(0, 4, "src ") == 0) src = w;
            if (first && title.compare(0, result.size(), result) == 0 && src != NoWindow) {
                /* Both are up: what the screen shows of each, once drawn
                   at its final size (a loaded machine can take seconds). */
                std::string why;
                auto shown = Clock::now();
                do {
                    why = discsOnlyFault(op.grab(src), op.grab(w));
                    if (why.empty()) break;
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                } while (secondsSince(shown) < 15);
                faults.push_back(why);
                closing[src] = closing[w] = Clock::time_point();
                src = NoWindow;
            }
        }
        /* The windows of a data set close once the re-run lets them. A
           window that has gone is forgotten: the server may give its id to
           a window of the next data set, which must not be closed unseen. */
        for (auto c = closing.begin(); c != closing.end();) {
            if (!op.viewable(c->first) || !op.marked(c->first)) {
                c = closing.erase(c);
                continue;
            }
            if (std::chrono::duration<double>(Clock::now() - c->second).count() >= 0.3) {
                c->second = Clock::now();
                op.key(c->first, XK_Escape);
            }
            ++c;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    std::string all;
    for (const std::string& t : titles) all += "[" + t + "]\n";
    ASSERT_TRUE(ended) << "the run did not end; windows seen:\n" << all;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    /* A 32f window's title gives the range it shows. */
    EXPECT_EQ(std::vector<std::string>({"src 8u", result + " 8u", "src 8s", result + " 8s",
                                        "src 1u", result + " 1u", "src 32f[0, 0.996]",
                                        result + " 32f[0, 0.996]"}),
              titles);
    EXPECT_EQ(std::vector<std::string>(4, ""), faults);
    EXPECT_EQ(1, countOf(readText(sum), "OK ║"));
    EXPECT_EQ(0, countOf(readText(out), "VEK Error"));
}

/* The FFT demonstration shows each data set's source, spectrum and
   inverse once all its blocks are done; a 32f spectrum's title gives its
   range. */
TEST_F(X11Fixture, FftDemonstrationShowsSourceSpectrumAndInverse)
{
    DemoRun run = runDemo(op, "x11_cmdfft2", {"-T", "t_DemoFft2D"}, NULL, true);
    ASSERT_TRUE(run.ended) << "windows seen: " << run.titles.size();
    std::string all;
    for (const std::string& t : run.titles) all += "[" + t + "]\n";
    ASSERT_EQ(30u, run.titles.size()) << all;
    /* Source and spectrum depths of the ten data sets, two by two. */
    const char* const depths[5][2] = {
        {"8u", "8u"}, {"8u", "16s"}, {"8u", "32s"}, {"8u", "32f"}, {"8s", "8s"}};
    for (size_t set = 0; set < 10; set++) {
        const char* const* d = depths[set / 2];
        EXPECT_EQ(std::string("src ") + d[0], run.titles[3 * set]) << all;
        EXPECT_EQ(std::string("vekCcsFft2D ") + d[0], run.titles[3 * set + 2]) << all;
        const std::string& spectrum = run.titles[3 * set + 1];
        if (std::string(d[1]) != "32f") {
            EXPECT_EQ(std::string("vekRealFft2D ") + d[1], spectrum) << all;
            continue;
        }
        EXPECT_EQ(0u, spectrum.find("vekRealFft2D 32f[")) << all;
        EXPECT_EQ(']', spectrum.back()) << all;
        EXPECT_NE(std::string::npos, spectrum.find(", ")) << all;
    }
    EXPECT_EQ(1, countOf(run.sum, "OK ║")) << run.sum;
    EXPECT_EQ(0, countOf(run.out, "VEK Error"));
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
    std::string xvfb = findXvfb();
    if (xvfb.empty()) {
        printf("Xvfb is not installed: the tests on a display are skipped\n");
        return SKIP_CODE;
    }
    if (!startXvfb(xvfb)) {
        printf("Xvfb did not start\n");
        stopXvfb();
        return 1;
    }
    /* The display is chosen once, at the first use of the window layer. */
    if (!platWinX11()) {
        printf("the display %s cannot be opened\n", getenv("DISPLAY"));
        stopXvfb();
        return 1;
    }
    int result = RUN_ALL_TESTS();
    stopXvfb();
    return result;
}
