/* The display tests' common ground: the operator, a connection of its own
   to the test's Xvfb server that finds windows by their titles, reads the
   screen and sends keys, clicks and the window manager's close message, as
   a person would; the fixture that leaves no window behind; and starting
   vektest as a child with its output to a file. The server itself and
   main are x11_display.cpp. */
#pragma once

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

namespace x11test {


/* The Xvfb program on PATH, or "". */
std::string findXvfb();

/* Starts Xvfb on a free display, with -noreset unless resetting (a server
   as a person starts one, which resets each time its last client leaves);
   its pid goes to *pid. The display's number, or -1. */
int startXvfbServer(const std::string& xvfb, bool resetting, pid_t* pid);

typedef std::chrono::steady_clock Clock;

inline double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

/* A child that has not ended by itself is ended, so that no test leaves a
   run behind; *status gets how it ended. */
inline void endUnlessEnded(pid_t child, bool ended, int* status)
{
    if (ended) return;
    kill(child, SIGKILL);
    waitpid(child, status, 0);
}

/* ---- The operator ---- */

struct Shot {
    int width = 0;
    int height = 0;
    std::vector<uint32_t> pixels;  /* 0x00RRGGBB */
    uint32_t at(int x, int y) const { return pixels[(size_t)y * (size_t)width + (size_t)x]; }
};

inline unsigned part(uint32_t rgb, int k)  /* 0 red, 1 green, 2 blue */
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

    /* Marks the window as dealt with: false when it was already, or when it
       has just gone. */
    bool mark(Window w)
    {
        if (markOf(w) != 0) return false;
        long one = 1;
        XChangeProperty(dpy, w, sawAtom(), XA_INTEGER, 32, PropModeReplace,
                        (unsigned char*)&one, 1);
        XFlush(dpy);
        return true;
    }

    /* True while the window carries the mark of mark(w): a new window that
       the server gave a gone window's id does not. */
    bool marked(Window w) { return markOf(w) == 1; }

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

    /* Closes a window by the n-th of a person's three gestures, in turn:
       Enter, Escape, the close box. */
    void closeByGesture(Window w, size_t n)
    {
        switch (n % 3) {
        case 0: key(w, XK_Return); break;
        case 1: key(w, XK_Escape); break;
        default: closeBox(w); break;
        }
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

    /* What a tool or a crashing window manager does: the window is
       destroyed by another client. */
    void destroy(Window w)
    {
        XDestroyWindow(dpy, w);
        XFlush(dpy);
    }

private:
    Atom sawAtom() { return XInternAtom(dpy, "VEKTEST_OPERATOR_SAW", False); }

    /* 1 when the window carries the operator's mark, 0 when not, -1 when
       it has just gone (the read fails). */
    int markOf(Window w)
    {
        Atom type = 0;
        int format;
        unsigned long n, after;
        unsigned char* data = NULL;
        if (XGetWindowProperty(dpy, w, sawAtom(), 0, 1, False, AnyPropertyType, &type, &format,
                               &n, &after, &data) != Success)
            return -1;
        if (data) XFree(data);
        return type != 0;
    }
};

/* The window is on the screen before its picture is: look again for a
   while. */
inline std::string pictureFault(Operator& op, Window w, std::string (*fault)(const Shot&))
{
    std::string why;
    for (int i = 0; i < 100; ++i) {
        why = fault(op.grab(w));
        if (why.empty()) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return why;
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

/* ---- The compositing demonstrations ---- */

inline std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

inline int countOf(const std::string& text, const std::string& what)
{
    int n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) n++;
    return n;
}

/* Starts ./vektest with argv from the build's bin directory, standard
   input empty and its output to out; preload, when given, in front of
   libvek. The child's id, or -1. */
inline pid_t startVektest(const std::string& out, std::vector<std::string> argv, const char* preload)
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

}  // namespace x11test
