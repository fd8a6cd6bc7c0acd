/*
 * plx11.cpp - the windowing layer on an X11 display (Xlib).
 *
 * Every window and every message box opens a display connection of its own
 * on the thread that runs it, so no connection is ever shared between
 * threads. Another thread asks a window to end, or a box to cancel, through
 * an eventfd that the running loop polls beside the connection.
 *
 * The X server draws no caption or frame (a window manager may add them),
 * so the screen metrics are this layer's own: a caption of 20 pixels and
 * borders of 1. Keys: Enter is OK, Escape is Cancel; the close box of a
 * window manager (WM_DELETE_WINDOW) is Cancel too. A window that another
 * client destroys (a tool, a window manager that crashes) has been closed:
 * its loop ends as after the close box, since no event will ever come
 * for it again.
 */
#include "plwin.h"

#include <stddef.h>

#if VEK_HAVE_X11

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>
#include <errno.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

#include <dlfcn.h>

/* libX11 is loaded when the first window asks for a display, not when the
   program starts: most runs open no window, and loading libX11 and the
   libraries it needs at start costs every run of vektest and of every test
   program. Where it cannot be loaded, there is no display, as without
   DISPLAY. The calls below go through the pointers it hands back. */
#define PLX11_FUNCTIONS(F) \
    F(XAllocClassHint) F(XAllocSizeHints) F(XAllocWMHints) F(XChangeProperty) \
    F(XCloseDisplay) F(XCreateColormap) F(XCreateGC) F(XCreateImage) \
    F(XCreateWindow) F(XDestroyWindow) F(XDrawString) F(XEventsQueued) \
    F(XFlush) F(XFree) F(XFreeColormap) F(XFreeFont) F(XFreeFontInfo) \
    F(XFreeGC) F(XGContextFromGC) F(XGetVisualInfo) F(XInitThreads) \
    F(XInternAtom) F(XLoadQueryFont) F(XLookupKeysym) F(XMapRaised) \
    F(XMapWindow) F(XMatchVisualInfo) F(XNextEvent) F(XOpenDisplay) \
    F(XPending) F(XPutImage) F(XQueryFont) F(XSetClassHint) F(XSetErrorHandler) \
    F(XSetFont) F(XSetForeground) F(XSetIOErrorExitHandler) F(XSetIOErrorHandler) \
    F(XSetInputFocus) F(XSetTransientForHint) F(XSetWMHints) F(XSetWMNormalHints) \
    F(XSetWMProtocols) F(XStoreName) F(XSync) F(XTextWidth) F(XTranslateCoordinates) \
    F(XVisualIDFromVisual)

// One pointer for each listed function, under the function's own name and with the type that the
// Xlib headers declare. platWinX11 has them filled before it makes the first Xlib call.
static struct {
#define PLX11_POINTER(name) decltype(&::name) name;
    PLX11_FUNCTIONS(PLX11_POINTER)
#undef PLX11_POINTER
} plx11Lib;

static bool plx11LoadLibrary()
{
    // The handle is never closed, so the pointers stay valid until the program ends.
    void* lib = dlopen("libX11.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!lib) return false;
// One missing symbol fails the whole load, so no call can later go through a NULL pointer. The
// macro returns from plx11LoadLibrary itself.
#define PLX11_RESOLVE(name) \
    plx11Lib.name = reinterpret_cast<decltype(plx11Lib.name)>(dlsym(lib, #name)); \
    if (!plx11Lib.name) return false;
    PLX11_FUNCTIONS(PLX11_RESOLVE)
#undef PLX11_RESOLVE
    return true;
}

// These names must come after the struct and the loader, which need the plain ones. From here on
// XFlush(dpy) means plx11Lib.XFlush(dpy); a macro is not expanded again inside itself. A new Xlib
// function needs an entry both in PLX11_FUNCTIONS and here. Header macros that only read
// structures or call through them, such as DisplayWidth or XDestroyImage, need none.
#define XAllocClassHint plx11Lib.XAllocClassHint
#define XAllocSizeHints plx11Lib.XAllocSizeHints
#define XAllocWMHints plx11Lib.XAllocWMHints
#define XChangeProperty plx11Lib.XChangeProperty
#define XCloseDisplay plx11Lib.XCloseDisplay
#define XCreateColormap plx11Lib.XCreateColormap
#define XCreateGC plx11Lib.XCreateGC
#define XCreateImage plx11Lib.XCreateImage
#define XCreateWindow plx11Lib.XCreateWindow
#define XDestroyWindow plx11Lib.XDestroyWindow
#define XDrawString plx11Lib.XDrawString
#define XEventsQueued plx11Lib.XEventsQueued
#define XFlush plx11Lib.XFlush
#define XFree plx11Lib.XFree
#define XFreeColormap plx11Lib.XFreeColormap
#define XFreeFont plx11Lib.XFreeFont
#define XFreeFontInfo plx11Lib.XFreeFontInfo
#define XFreeGC plx11Lib.XFreeGC
#define XGContextFromGC plx11Lib.XGContextFromGC
#define XGetVisualInfo plx11Lib.XGetVisualInfo
#define XInitThreads plx11Lib.XInitThreads
#define XInternAtom plx11Lib.XInternAtom
#define XLoadQueryFont plx11Lib.XLoadQueryFont
#define XLookupKeysym plx11Lib.XLookupKeysym
#define XMapRaised plx11Lib.XMapRaised
#define XMapWindow plx11Lib.XMapWindow
#define XMatchVisualInfo plx11Lib.XMatchVisualInfo
#define XNextEvent plx11Lib.XNextEvent
#define XOpenDisplay plx11Lib.XOpenDisplay
#define XPending plx11Lib.XPending
#define XPutImage plx11Lib.XPutImage
#define XQueryFont plx11Lib.XQueryFont
#define XSetClassHint plx11Lib.XSetClassHint
#define XSetErrorHandler plx11Lib.XSetErrorHandler
#define XSetFont plx11Lib.XSetFont
#define XSetForeground plx11Lib.XSetForeground
#define XSetIOErrorExitHandler plx11Lib.XSetIOErrorExitHandler
#define XSetIOErrorHandler plx11Lib.XSetIOErrorHandler
#define XSetInputFocus plx11Lib.XSetInputFocus
#define XSetTransientForHint plx11Lib.XSetTransientForHint
#define XSetWMHints plx11Lib.XSetWMHints
#define XSetWMNormalHints plx11Lib.XSetWMNormalHints
#define XSetWMProtocols plx11Lib.XSetWMProtocols
#define XStoreName plx11Lib.XStoreName
#define XSync plx11Lib.XSync
#define XTextWidth plx11Lib.XTextWidth
#define XTranslateCoordinates plx11Lib.XTranslateCoordinates
#define XVisualIDFromVisual plx11Lib.XVisualIDFromVisual

#define X11_CAPTION 20
#define X11_BORDER 1

// Answers beyond the two that plwin.h names; they are returned to the caller of the message box as
// they stand.
#define ID_ABORT 3
#define ID_RETRY 4
#define ID_IGNORE 5
#define ID_YES 6
#define ID_NO 7

// Written once inside platWinX11's call_once, before the backend is handed out, and only read
// afterwards, so x11Metric takes no lock.
static int screenWidth;
static int screenHeight;

/* ---- One connection ---- */

typedef struct {
    Display* dpy;
    int screen;
    Visual* visual;
    int depth;
    Colormap colormap;
    // 1 when openConn made the colormap; the screen's default one is not ours to free.
    int ownColormap;
    unsigned long masks[3];  /* red, green, blue */
    XFontStruct* font;
    // 1 when the font was loaded by name and has to be unloaded again; 0 when it was only queried
    // from the default graphics context.
    int ownFont;
    int charWidth;           /* average, for dialog units */
    int lineHeight;
    int ascent;
    Atom wmProtocols;
    Atom wmDelete;
    Atom netWmName;
    Atom utf8String;
    Atom netWmType;
    Atom netWmTypeDialog;
    int wake;                /* eventfd: another thread wants the loop to look */
    volatile int dead;       /* the connection broke */
} X11Conn;

/* Guards the backendData of windows and boxes while another thread wakes
   them, against the running thread tearing its connection down. */
static std::mutex& wakeLock()
{
    // Allocated and never deleted, so that a thread still running while the program's static
    // objects are destroyed finds a live mutex.
    static std::mutex* lock = new std::mutex;
    return *lock;
}

// Replaces Xlib's default, which ends the program. Requests for a window that another client has
// just destroyed do fail, and the loops learn of that from DestroyNotify instead.
static int ignoreXError(Display* dpy, XErrorEvent* event)
{
    (void)dpy;
    (void)event;
    return 0;
}

// Xlib calls this first and then the connection's exit handler, markDead. Standard output is
// flushed before the message so that the two streams keep their order.
static int reportIoError(Display* dpy)
{
    fflush(stdout);
    fprintf(stderr, "X11: the connection to display \"%s\" broke\n",
            DisplayString(dpy));
    fflush(stderr);
    return 0;
}

/* Instead of ending the program: the loop sees the flag and lets its
   window end. */
static void markDead(Display* dpy, void* data)
{
    (void)dpy;
    ((X11Conn*)data)->dead = 1;
}

// Prefers the screen's default visual, which can share the default colormap. TrueColor is required
// because toPixel computes pixel values from the channel masks and never allocates colours.
static int findTrueColour(Display* dpy, int screen, XVisualInfo* info)
{
    Visual* visual = DefaultVisual(dpy, screen);
    XVisualInfo wanted;
    wanted.visualid = XVisualIDFromVisual(visual);
    int n = 0;
    XVisualInfo* found = XGetVisualInfo(dpy, VisualIDMask, &wanted, &n);
    if (found && n > 0 && found[0].c_class == TrueColor) {
        *info = found[0];
        XFree(found);
        return 1;
    }
    if (found) XFree(found);
    // Tried in this order, and the first match wins.
    static const int depths[] = {24, 32, 16, 15};
    for (int depth : depths)
        if (XMatchVisualInfo(dpy, screen, depth, TrueColor, info)) return 1;
    return 0;
}

// Also cleans up after an openConn that failed half way: it frees only what the fields show as
// present. A second call finds dpy NULL and wake -1 and does nothing.
static void closeConn(X11Conn* c)
{
    if (c->dpy) {
        // XFreeFont also unloads the font on the server, which is right only for one that was
        // loaded here.
        if (c->font && c->ownFont) XFreeFont(c->dpy, c->font);
        else if (c->font) XFreeFontInfo(NULL, c->font, 0);
        if (c->ownColormap) XFreeColormap(c->dpy, c->colormap);
        XCloseDisplay(c->dpy);
    }
    if (c->wake >= 0) close(c->wake);
    c->dpy = NULL;
    c->wake = -1;
}

/* A server started without -noreset resets itself when its last client
   leaves and drops a connection made meanwhile; the reset takes a moment,
   so a refused connection is tried again for a while. */
static Display* openDisplay(void)
{
    for (int tries = 1;; ++tries) {
        Display* dpy = XOpenDisplay(NULL);
        // After the 20th refusal the caller gets NULL; with 19 pauses of 25 ms in between, the
        // waits add up to about half a second.
        if (dpy || tries == 20) return dpy;
        usleep(25 * 1000);
    }
}

static int openConn(X11Conn* c, char* errorText)
{
    memset(c, 0, sizeof *c);
    // 0 is a valid descriptor, so "none" has to be -1; otherwise closeConn after an early failure
    // would close descriptor 0.
    c->wake = -1;
    c->dpy = openDisplay();
    if (!c->dpy) {
        if (errorText)
            snprintf(errorText, PLAT_WIN_TEXT, "cannot open display \"%s\"",
                     getenv("DISPLAY") ? getenv("DISPLAY") : "");
        return -1;
    }
    // Xlib keeps the pointer c, so the X11Conn must stay at its address until the connection is
    // closed. The callers hold it in a frame that outlasts the loop or in a static.
    XSetIOErrorExitHandler(c->dpy, markDead, c);
    c->screen = DefaultScreen(c->dpy);
    XVisualInfo info;
    if (!findTrueColour(c->dpy, c->screen, &info)) {
        if (errorText) snprintf(errorText, PLAT_WIN_TEXT, "the display has no true-colour visual");
        closeConn(c);
        return -1;
    }
    c->visual = info.visual;
    c->depth = info.depth;
    c->masks[0] = info.red_mask;
    c->masks[1] = info.green_mask;
    c->masks[2] = info.blue_mask;
    Window root = RootWindow(c->dpy, c->screen);
    if (c->visual == DefaultVisual(c->dpy, c->screen)) {
        c->colormap = DefaultColormap(c->dpy, c->screen);
    } else {
        // A window whose visual is not its parent's needs a colormap of that same visual, else the
        // server refuses to create it.
        c->colormap = XCreateColormap(c->dpy, root, c->visual, AllocNone);
        c->ownColormap = 1;
    }

    c->font = XLoadQueryFont(c->dpy, "fixed");
    c->ownFont = c->font != NULL;
    if (!c->font) c->font = XQueryFont(c->dpy, XGContextFromGC(DefaultGC(c->dpy, c->screen)));
    if (c->font) {
        static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
        // Adding half of 52 rounds to the nearest pixel: a total of 350 gives 376 / 52 = 7, where
        // plain division would give 6.
        c->charWidth = (XTextWidth(c->font, letters, 52) + 26) / 52;
        c->ascent = c->font->ascent;
        c->lineHeight = c->font->ascent + c->font->descent;
    }
    if (c->charWidth <= 0) c->charWidth = 6;
    if (c->lineHeight <= 0) {
        c->lineHeight = 13;
        c->ascent = 10;
    }

    c->wmProtocols = XInternAtom(c->dpy, "WM_PROTOCOLS", False);
    c->wmDelete = XInternAtom(c->dpy, "WM_DELETE_WINDOW", False);
    c->netWmName = XInternAtom(c->dpy, "_NET_WM_NAME", False);
    c->utf8String = XInternAtom(c->dpy, "UTF8_STRING", False);
    c->netWmType = XInternAtom(c->dpy, "_NET_WM_WINDOW_TYPE", False);
    c->netWmTypeDialog = XInternAtom(c->dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);

    // Non-blocking, so that neither a waking thread, which holds wakeLock while it writes, nor the
    // loop that empties the counter can hang on it.
    c->wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (c->wake < 0) {
        if (errorText) snprintf(errorText, PLAT_WIN_TEXT, "eventfd: %s", strerror(errno));
        closeConn(c);
        return -1;
    }
    return 0;
}

// Call it with wakeLock held, since c may be torn down by its own thread. c is NULL before attach
// and after detach, and then nothing is written. Several wakes add up in the counter and are taken
// by a single read.
static void wakeConn(X11Conn* c)
{
    uint64_t one = 1;
    if (c && c->wake >= 0) (void)!write(c->wake, &one, sizeof one);
}

// Fits each 8-bit channel into the visual's mask. With the masks F800, 07E0 and 001F the colour
// 0xFF8000 gives red 255 >> 3 = 31, green 128 >> 2 = 32 and blue 0, together 0xF800 | 0x0400 =
// 0xFC00.
static unsigned long toPixel(const X11Conn* c, uint32_t rgb)
{
    unsigned long pixel = 0;
    for (int k = 0; k < 3; ++k) {
        unsigned long mask = c->masks[k];
        // An empty mask has no lowest set bit, so the search for the shift would not end.
        if (!mask) continue;
        int shift = 0;
        while (!(mask >> shift & 1)) ++shift;
        int bits = 0;
        while (mask >> (shift + bits) & 1) ++bits;
        unsigned long value = rgb >> (16 - 8 * k) & 0xFF;
        // Channels wider than 8 bits are filled from the top: in 10 bits 255 becomes 1020.
        value = bits >= 8 ? value << (bits - 8) : value >> (8 - bits);
        pixel |= value << shift & mask;
    }
    return pixel;
}

/* ---- Windows ---- */

static Window makeWindow(X11Conn* c, int x, int y, int width, int height,
                         const char* title, Window owner)
{
    XSetWindowAttributes a;
    memset(&a, 0, sizeof a);
    a.background_pixel = toPixel(c, PLAT_DIALOG_COLOUR);
    // Has to be set although the border is 0 wide: the default copies the parent's border, which
    // the server refuses when the depths differ.
    a.border_pixel = 0;
    a.colormap = c->colormap;
    // StructureNotifyMask brings the MapNotify and DestroyNotify events that the loops depend on.
    // Client messages from a window manager arrive without any mask.
    a.event_mask = ExposureMask | KeyPressMask | ButtonPressMask | StructureNotifyMask;
    Window w = XCreateWindow(c->dpy, RootWindow(c->dpy, c->screen), x, y,
                             (unsigned)width, (unsigned)height, 0, c->depth,
                             InputOutput, c->visual,
                             CWBackPixel | CWBorderPixel | CWColormap | CWEventMask, &a);

    /* A dialog frame: placed where asked, not resizable. */
    XSizeHints* size = XAllocSizeHints();
    if (size) {
        size->flags = USPosition | PPosition | PMinSize | PMaxSize;
        size->x = x;
        size->y = y;
        // Equal minimum and maximum tell a window manager that the size is fixed. The loops rely
        // on that: they take no resize events and paint at the size given here.
        size->min_width = size->max_width = width;
        size->min_height = size->max_height = height;
        XSetWMNormalHints(c->dpy, w, size);
        XFree(size);
    }
    XWMHints* hints = XAllocWMHints();
    if (hints) {
        hints->flags = InputHint;
        hints->input = True;
        XSetWMHints(c->dpy, w, hints);
        XFree(hints);
    }
    XClassHint* cls = XAllocClassHint();
    if (cls) {
        cls->res_name = (char*)"vektest";
        cls->res_class = (char*)"Vektest";
        XSetClassHint(c->dpy, w, cls);
        XFree(cls);
    }
    XStoreName(c->dpy, w, title);
    bool ascii = true;
    for (const char* p = title; *p; ++p) ascii = ascii && (unsigned char)*p < 0x80;
    // _NET_WM_NAME must be UTF-8. A pure ASCII title is valid in that encoding; for any other only
    // the name set by XStoreName remains.
    if (ascii)
        XChangeProperty(c->dpy, w, c->netWmName, c->utf8String, 8, PropModeReplace,
                        (const unsigned char*)title, (int)strlen(title));
    // Announces that the close box should send a message. Without it a window manager would
    // usually cut the whole connection instead.
    XSetWMProtocols(c->dpy, w, &c->wmDelete, 1);
    // Xlib takes data of format 32 as an array of long, which is the size of an Atom, so the field
    // can be passed directly.
    XChangeProperty(c->dpy, w, c->netWmType, XA_ATOM, 32, PropModeReplace,
                    (const unsigned char*)&c->netWmTypeDialog, 1);
    if (owner) XSetTransientForHint(c->dpy, w, owner);
    return w;
}

/* Texts a paint asked for, drawn over its pixels. */
typedef struct {
    int x;
    int y;
    std::string text;
} CanvasText;

// The text is copied, because painters such as paintBox pass a string that is gone when they
// return. It is drawn only after the pixels, which would otherwise cover it.
static void collectText(PlatCanvas* canvas, int x, int y, const char* text)
{
    std::vector<CanvasText>* texts = (std::vector<CanvasText>*)canvas->backendData;
    texts->push_back({x, y, text ? text : ""});
}

static void drawLines(X11Conn* c, Window w, GC gc, int x, int y, const char* text)
{
    const char* line = text;
    for (int row = 0;; ++row) {
        const char* end = strchr(line, '\n');
        int length = end ? (int)(end - line) : (int)strlen(line);
        // XDrawString places the baseline, not the top, hence the ascent. With a line height of
        // 13, an ascent of 10 and y = 12 the baselines are 22, 35, 48.
        XDrawString(c->dpy, w, gc, x, y + row * c->lineHeight + c->ascent, line, length);
        if (!end) break;
        line = end + 1;
    }
}

/* Puts a canvas of the window's client size on the screen: the painter
   draws into pixels that start as the dialog colour. */
static void paintCanvas(X11Conn* c, Window w, GC gc, int width, int height,
                        void (*painter)(void* data, PlatCanvas* canvas), void* data)
{
    // Each paint starts from fresh buffers, so a painter has to draw everything again and nothing
    // is kept between exposures.
    std::vector<uint32_t> pixels((size_t)width * (size_t)height);
    std::vector<CanvasText> texts;
    PlatCanvas canvas;
    canvas.width = width;
    canvas.height = height;
    canvas.pixels = pixels.data();
    canvas.text = collectText;
    canvas.backendData = &texts;
    platCanvasFill(&canvas, PLAT_DIALOG_COLOUR);
    painter(data, &canvas);

    // Created without data because bytes_per_line, which Xlib works out for this depth, is needed
    // to size the buffer.
    XImage* image = XCreateImage(c->dpy, c->visual, (unsigned)c->depth, ZPixmap, 0,
                                 NULL, (unsigned)width, (unsigned)height, 32, 0);
    if (!image) return;
    // It has to come from malloc: XDestroyImage releases the data together with the image.
    image->data = (char*)malloc((size_t)image->bytes_per_line * (size_t)height);
    if (!image->data) {
        XDestroyImage(image);
        return;
    }
    /* Most pictures hold few colours; the last one is remembered. */
    uint32_t lastRgb = pixels.empty() ? 0 : ~pixels[0];
    // Not used as it stands: lastRgb starts as the complement of the first pixel, so the first
    // comparison differs and toPixel runs.
    unsigned long lastPixel = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint32_t rgb = pixels[(size_t)y * (size_t)width + (size_t)x];
            if (rgb != lastRgb) {
                lastRgb = rgb;
                lastPixel = toPixel(c, rgb);
            }
            // Takes care of the image's byte order and bits per pixel, which may differ from those
            // of the canvas.
            XPutPixel(image, x, y, lastPixel);
        }
    XPutImage(c->dpy, w, gc, image, 0, 0, 0, 0, (unsigned)width, (unsigned)height);
    XDestroyImage(image);

    XSetForeground(c->dpy, gc, toPixel(c, 0));
    for (const CanvasText& t : texts) drawLines(c, w, gc, t.x, t.y, t.text.c_str());
}

static bool isDeleteMessage(const X11Conn* c, const XEvent& ev)
{
    return ev.type == ClientMessage && ev.xclient.message_type == c->wmProtocols &&
           (Atom)ev.xclient.data.l[0] == c->wmDelete;
}

static KeySym keyOf(XEvent& ev)
{
    // Index 0 is the key without modifiers, so Shift makes no difference to Enter or Escape.
    return XLookupKeysym(&ev.xkey, 0);
}

static bool isEnter(KeySym k)
{
    return k == XK_Return || k == XK_KP_Enter;
}

/* Runs the connection's events through handle until it returns true, stop
   becomes non-zero or the connection breaks. */
template <class Handler>
static void eventLoop(X11Conn* c, const std::atomic<int>* stop, Handler handle)
{
    for (;;) {
        // Tested before the first wait, so a request made before the connection was attached, when
        // no wake could reach it, still ends the loop.
        if (*stop || c->dead) return;
        while (!c->dead && XPending(c->dpy) > 0) {
            XEvent ev;
            XNextEvent(c->dpy, &ev);
            if (handle(ev)) return;
            // Tested after each event, so a long queue cannot delay the end.
            if (*stop) return;
        }
        if (c->dead) return;
        /* A flush may read events into the queue, which the socket then
           no longer shows. */
        XFlush(c->dpy);
        if (XEventsQueued(c->dpy, QueuedAlready) > 0) continue;
        struct pollfd fds[2];
        fds[0].fd = ConnectionNumber(c->dpy);
        fds[0].events = POLLIN;
        fds[1].fd = c->wake;
        fds[1].events = POLLIN;
        // Waits without a time limit for the server or for a wake. A signal only sends the loop
        // round again; any other failure ends it.
        if (poll(fds, 2, -1) < 0 && errno != EINTR) return;
        // Empties the counter, or poll would return at once for ever. The wake carries no message
        // of its own: the test of stop at the top of the loop decides.
        if (fds[1].revents & POLLIN) {
            uint64_t count;
            (void)!read(c->wake, &count, sizeof count);
        }
    }
}

typedef struct {
    X11Conn* conn;
    Window window;
    GC gc;
    PlatWindow* plat;
    int destroyed;   /* another client destroyed the window */
} WindowPaint;

// Runs inside paintCanvas on the window's thread. A window with its own paint function gets the
// canvas as filled; for the others the bitmap is fetched anew at each paint.
static void paintWindow(void* data, PlatCanvas* canvas)
{
    WindowPaint* p = (WindowPaint*)data;
    if (p->plat->paint) {
        p->plat->paint(p->plat, canvas);
        return;
    }
    const void* dib = p->plat->picture ? p->plat->picture(p->plat) : NULL;
    // The picture has left the module's table, so the plain dialog colour stays.
    if (!dib) return;
    const unsigned char* h = (const unsigned char*)dib;
    int32_t width, height;
    // Copied rather than read through a pointer, so the bitmap needs no alignment.
    memcpy(&width, h + 4, 4);
    memcpy(&height, h + 8, 4);
    // A negative height only marks rows stored from the top down; the size is its absolute value.
    if (height < 0) height = -height;
    /* Room the picture leaves is hatched black on white. */
    if (canvas->width > width || canvas->height > height)
        platCanvasHatch(canvas, PLAT_RGB(0, 0, 0), PLAT_RGB(0xFF, 0xFF, 0xFF));
    platCanvasDib(canvas, dib);
}

static void repaint(WindowPaint* p, int width, int height)
{
    paintCanvas(p->conn, p->window, p->gc, width, height, paintWindow, p);
}

typedef struct {
    const char* text;
} DialogPaint;

static void paintDialog(void* data, PlatCanvas* canvas)
{
    canvas->text(canvas, 0, 0, ((DialogPaint*)data)->text);
}

/* The owner is disabled while the dialog runs: it only repaints. */
static void runTextDialog(WindowPaint* owner, const PlatTextDialog* dialog)
{
    X11Conn* c = owner->conn;
    int width = dialog->width * c->charWidth / 4;
    int height = dialog->height * c->lineHeight / 8;
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    int x = 0, y = 0;
    Window child;
    // Gives the owner's client corner in screen coordinates, wherever a window manager has moved
    // it, and the dialog opens there.
    XTranslateCoordinates(c->dpy, owner->window, RootWindow(c->dpy, c->screen), 0, 0,
                          &x, &y, &child);
    Window w = makeWindow(c, x, y, width, height, dialog->title, owner->window);
    GC gc = XCreateGC(c->dpy, w, 0, NULL);
    if (c->font) XSetFont(c->dpy, gc, c->font->fid);
    XMapRaised(c->dpy, w);
    DialogPaint text = {dialog->text};
    bool gone = false;
    // A second loop on the owner's connection, running inside the owner's event handler. It
    // watches the owner's endRequested, so one request ends the dialog here and then the window in
    // the outer loop.
    eventLoop(c, &owner->plat->endRequested, [&](XEvent& ev) {
        if (ev.xany.window == owner->window) {
            if (ev.type == Expose && ev.xexpose.count == 0)
                repaint(owner, owner->plat->clientWidth, owner->plat->clientHeight);
            /* The dialog goes with its owner. */
            if (ev.type == DestroyNotify) owner->destroyed = 1;
            // Keys, clicks and close messages for the owner are dropped here, which is what makes
            // the dialog modal.
            return ev.type == DestroyNotify;
        }
        if (ev.xany.window != w) return false;
        switch (ev.type) {
        case DestroyNotify:
            gone = true;
            return true;
        case Expose:
            if (ev.xexpose.count == 0) paintCanvas(c, w, gc, width, height, paintDialog, &text);
            return false;
        case MapNotify:
            // Focus waits for MapNotify because the server refuses it for a window that is not
            // viewable.
            XSetInputFocus(c->dpy, w, RevertToPointerRoot, CurrentTime);
            return false;
        case KeyPress: {
            KeySym k = keyOf(ev);
            return isEnter(k) || k == XK_Escape;
        }
        case ButtonPress:
            return ev.xbutton.button == Button3;
        case ClientMessage:
            return isDeleteMessage(c, ev);
        default:
            return false;
        }
    });
    // On a broken connection no further requests are made. Otherwise a window that is already
    // destroyed is neither destroyed again nor given the focus.
    if (!c->dead) {
        XFreeGC(c->dpy, gc);
        if (!gone) XDestroyWindow(c->dpy, w);
        if (!owner->destroyed)
            XSetInputFocus(c->dpy, owner->window, RevertToPointerRoot, CurrentTime);
        XFlush(c->dpy);
    }
}

static void attach(void** backendData, X11Conn* c)
{
    std::lock_guard<std::mutex> lock(wakeLock());
    *backendData = c;
}

// Must come before closeConn. Once it returns, no other thread can still be inside wakeConn with
// this connection, and later wakes find NULL.
static void detach(void** backendData)
{
    std::lock_guard<std::mutex> lock(wakeLock());
    *backendData = NULL;
}

// Opens a connection, makes the window, runs its loop and takes everything down again in that
// order, on the calling thread. The result is negative only when the connection could not be
// opened; a window whose connection breaks later counts as ended and gives 0.
static int x11RunWindow(PlatWindow* plat, char* errorText)
{
    X11Conn conn;
    X11Conn* c = &conn;
    if (openConn(c, errorText) < 0) return -1;
    // X refuses windows with a side of 0.
    int width = plat->clientWidth > 0 ? plat->clientWidth : 1;
    int height = plat->clientHeight > 0 ? plat->clientHeight : 1;
    Window w = makeWindow(c, plat->x, plat->y, width, height,
                          plat->caption ? plat->caption : "", None);
    GC gc = XCreateGC(c->dpy, w, 0, NULL);
    if (c->font) XSetFont(c->dpy, gc, c->font->fid);
    WindowPaint paint = {c, w, gc, plat, 0};
    // From here x11EndWindow can wake the loop. An earlier request has left endRequested set,
    // which the loop reads before it waits.
    attach(&plat->backendData, c);
    XMapWindow(c->dpy, w);
    XFlush(c->dpy);

    int started = 0;
    eventLoop(c, &plat->endRequested, [&](XEvent& ev) {
        if (ev.xany.window != w) return false;
        switch (ev.type) {
        case MapNotify:
            // A window that is hidden and mapped again sends another MapNotify; started must not
            // be called twice.
            if (started) return false;
            /* The caller learns of the window once its picture is there. */
            repaint(&paint, width, height);
            XSetInputFocus(c->dpy, w, RevertToPointerRoot, CurrentTime);
            // Waits until the server has handled the picture, so that it is there when started is
            // called.
            XSync(c->dpy, False);
            started = 1;
            plat->handle = (intptr_t)w;
            if (plat->started) plat->started(plat);
            return false;
        case Expose:
            // count is the number of expose events still to follow, so a series leads to one
            // repaint. Before the start the MapNotify branch does the painting.
            if (ev.xexpose.count == 0 && started) repaint(&paint, width, height);
            return false;
        case KeyPress: {
            KeySym k = keyOf(ev);
            if (!isEnter(k) && k != XK_Escape) return false;
            // Without a closeRequest function the keys cannot end the window.
            return plat->closeRequest && plat->closeRequest(plat) != 0;
        }
        case ClientMessage:
            return isDeleteMessage(c, ev) && plat->closeRequest &&
                   plat->closeRequest(plat) != 0;
        case ButtonPress:
            if (ev.xbutton.button == Button3 && plat->rightClick) {
                PlatTextDialog dialog;
                memset(&dialog, 0, sizeof dialog);
                if (plat->rightClick(plat, &dialog)) runTextDialog(&paint, &dialog);
            }
            // runTextDialog may have taken the window's DestroyNotify out of the queue; the flag
            // passes it on, as the event will not come again.
            return paint.destroyed != 0;
        case DestroyNotify:
            paint.destroyed = 1;
            return true;
        default:
            return false;
        }
    });

    detach(&plat->backendData);
    if (!c->dead) {
        XFreeGC(c->dpy, gc);
        if (!paint.destroyed) XDestroyWindow(c->dpy, w);
        XSync(c->dpy, False);
    }
    closeConn(c);
    return 0;
}

// Only wakes the loop. The window ends because the loop then finds endRequested set, so the flag
// has to be set before this call.
static void x11EndWindow(PlatWindow* plat)
{
    std::lock_guard<std::mutex> lock(wakeLock());
    wakeConn((X11Conn*)plat->backendData);
}

/* ---- Message boxes ---- */

typedef struct {
    int id;
    const char* label;
    // Position in the box's client area, left at 0 by boxButtons and filled in by x11MessageBox.
    // Painting and the test of mouse clicks both use it.
    int x;
    int y;
} BoxButton;

#define BUTTON_W 75
#define BUTTON_H 23
#define BOX_MARGIN 12
#define BOX_WRAP 70

typedef struct {
    X11Conn* conn;
    std::vector<std::string> lines;
    std::vector<BoxButton> buttons;
} BoxPaint;

static void paintBox(void* data, PlatCanvas* canvas)
{
    BoxPaint* b = (BoxPaint*)data;
    X11Conn* c = b->conn;
    std::string text;
    // Joins the wrapped lines again for drawLines to split, so what is drawn are the lines whose
    // width and number gave the box its size.
    for (size_t i = 0; i < b->lines.size(); ++i) text += (i ? "\n" : "") + b->lines[i];
    canvas->text(canvas, BOX_MARGIN, BOX_MARGIN, text.c_str());
    for (size_t i = 0; i < b->buttons.size(); ++i) {
        const BoxButton& k = b->buttons[i];
        /* The first button is the default: a double frame. */
        int frames = i == 0 ? 2 : 1;
        // Frame f lies f pixels inside the button's edge; only its outline is drawn, so the face
        // keeps the dialog colour.
        for (int f = 0; f < frames; ++f)
            for (int u = f; u < BUTTON_W - f; ++u)
                for (int v = f; v < BUTTON_H - f; ++v)
                    if (u == f || v == f || u == BUTTON_W - 1 - f || v == BUTTON_H - 1 - f)
                        platCanvasSetPixel(canvas, k.x + u, k.y + v, PLAT_RGB(0, 0, 0));
        int labelWidth = c->font ? XTextWidth(c->font, k.label, (int)strlen(k.label))
                                 : (int)strlen(k.label) * c->charWidth;
        // Centres the label: "OK" at 12 pixels starts (75 - 12) / 2 = 31 pixels into the button.
        canvas->text(canvas, k.x + (BUTTON_W - labelWidth) / 2,
                     k.y + (BUTTON_H - c->lineHeight) / 2, k.label);
    }
}

/* Lines of the text, broken at its newlines and at the last blank before a
   line grows longer than BOX_WRAP characters. */
static std::vector<std::string> wrapText(const char* text)
{
    std::vector<std::string> lines;
    std::string line;
    for (const char* p = text;; ++p) {
        // The end of the text closes a line as a newline does, so an empty text gives one empty
        // line and the result is never empty.
        if (*p == '\n' || *p == 0) {
            lines.push_back(line);
            line.clear();
            if (!*p) break;
            continue;
        }
        line += *p;
        if (line.size() > BOX_WRAP) {
            size_t blank = line.rfind(' ');
            // The blank itself is dropped and the rest carried over: with 71 characters and the
            // last blank at index 65, a line of 65 goes out and 5 characters stay. A word without
            // a blank before it is kept whole, and the box grows to fit it.
            if (blank != std::string::npos && blank > 0) {
                lines.push_back(line.substr(0, blank));
                line = line.substr(blank + 1);
            }
        }
    }
    return lines;
}

// The order matters: the first button is the one that Enter presses and that paintBox frames
// twice. Icon bits in type are masked off, and an unlisted type gets OK alone.
static std::vector<BoxButton> boxButtons(int type)
{
    switch (type & PLAT_MB_BUTTONS) {
    case PLAT_MB_OKCANCEL:
        return {{PLAT_IDOK, "OK", 0, 0}, {PLAT_IDCANCEL, "Cancel", 0, 0}};
    case PLAT_MB_ABORTRETRYIGNORE:
        return {{ID_ABORT, "Abort", 0, 0}, {ID_RETRY, "Retry", 0, 0}, {ID_IGNORE, "Ignore", 0, 0}};
    case PLAT_MB_YESNOCANCEL:
        return {{ID_YES, "Yes", 0, 0}, {ID_NO, "No", 0, 0}, {PLAT_IDCANCEL, "Cancel", 0, 0}};
    case PLAT_MB_YESNO:
        return {{ID_YES, "Yes", 0, 0}, {ID_NO, "No", 0, 0}};
    case PLAT_MB_RETRYCANCEL:
        return {{ID_RETRY, "Retry", 0, 0}, {PLAT_IDCANCEL, "Cancel", 0, 0}};
    default:
        return {{PLAT_IDOK, "OK", 0, 0}};
    }
}

/* What Escape and the close box answer: Cancel where the box has it, OK
   for a box of OK alone, else nothing (0). */
static int escapeAnswer(const std::vector<BoxButton>& buttons)
{
    // Abort/Retry/Ignore and Yes/No have no such answer: the 0 keeps the box open on Escape and on
    // the close box.
    for (const BoxButton& k : buttons)
        if (k.id == PLAT_IDCANCEL) return PLAT_IDCANCEL;
    return buttons.size() == 1 && buttons[0].id == PLAT_IDOK ? PLAT_IDOK : 0;
}

/* A box that nobody can see answers as the headless one does. */
static int x11MessageBox(const char* text, const char* caption, int type, PlatBox* box)
{
    X11Conn conn;
    X11Conn* c = &conn;
    if (openConn(c, NULL) < 0) return platWinHeadless()->messageBox(text, caption, type, box);

    BoxPaint paint;
    paint.conn = c;
    paint.lines = wrapText(text ? text : "");
    paint.buttons = boxButtons(type);
    int textWidth = 0;
    for (const std::string& line : paint.lines) {
        int w = c->font ? XTextWidth(c->font, line.c_str(), (int)line.size())
                        : (int)line.size() * c->charWidth;
        if (w > textWidth) textWidth = w;
    }
    int n = (int)paint.buttons.size();
    // Two buttons take 2 * 75 + 8 = 158 pixels. With margins the box is at least 182 wide, and the
    // buttons start at x = 12 and x = 95.
    int buttonsWidth = n * BUTTON_W + (n - 1) * 8;
    int width = 2 * BOX_MARGIN + (textWidth > buttonsWidth ? textWidth : buttonsWidth);
    if (width < 160) width = 160;
    int textHeight = (int)paint.lines.size() * c->lineHeight;
    // Margins above the text, between text and buttons, and below: one line of 13 pixels gives 36
    // + 13 + 23 = 72, with the buttons at y = 37.
    int height = 3 * BOX_MARGIN + textHeight + BUTTON_H;
    for (int i = 0; i < n; ++i) {
        paint.buttons[i].x = (width - buttonsWidth) / 2 + i * (BUTTON_W + 8);
        paint.buttons[i].y = 2 * BOX_MARGIN + textHeight;
    }
    int x = (DisplayWidth(c->dpy, c->screen) - width) / 2;
    int y = (DisplayHeight(c->dpy, c->screen) - height) / 2;
    // A box larger than the screen starts at 0, so that its top-left corner stays visible.
    Window w = makeWindow(c, x > 0 ? x : 0, y > 0 ? y : 0, width, height,
                          caption ? caption : "", None);
    GC gc = XCreateGC(c->dpy, w, 0, NULL);
    if (c->font) XSetFont(c->dpy, gc, c->font->fid);
    // Stop flag for a box that nobody can cancel; it stays 0, so only an event or a broken
    // connection ends that loop.
    static const std::atomic<int> never{0};
    if (box) attach(&box->backendData, c);
    XMapRaised(c->dpy, w);

    int answer = 0;
    bool gone = false;
    eventLoop(c, box ? &box->cancelRequested : &never, [&](XEvent& ev) {
        if (ev.xany.window != w) return false;
        switch (ev.type) {
        case DestroyNotify:
            /* As the close box: Cancel, or OK for a box of OK alone. */
            gone = true;
            // May be 0 for a box without Cancel; the fallback after the loop then answers.
            answer = escapeAnswer(paint.buttons);
            return true;
        case Expose:
            if (ev.xexpose.count == 0) paintCanvas(c, w, gc, width, height, paintBox, &paint);
            return false;
        case MapNotify:
            XSetInputFocus(c->dpy, w, RevertToPointerRoot, CurrentTime);
            return false;
        case KeyPress: {
            KeySym k = keyOf(ev);
            if (isEnter(k)) answer = paint.buttons[0].id;
            else if (k == XK_Escape) answer = escapeAnswer(paint.buttons);
            // An Escape without an answer leaves 0 and the box goes on waiting.
            return answer != 0;
        }
        case ClientMessage:
            if (isDeleteMessage(c, ev)) answer = escapeAnswer(paint.buttons);
            return answer != 0;
        case ButtonPress:
            if (ev.xbutton.button != Button1) return false;
            for (const BoxButton& k : paint.buttons)
                if (ev.xbutton.x >= k.x && ev.xbutton.x < k.x + BUTTON_W &&
                    ev.xbutton.y >= k.y && ev.xbutton.y < k.y + BUTTON_H)
                    answer = k.id;
            return answer != 0;
        default:
            return false;
        }
    });
    if (box) detach(&box->backendData);
    // Reached with 0 when the box was cancelled, its connection broke, or it was destroyed without
    // an Escape answer. The caller gets Cancel even from a box that shows no such button.
    if (answer == 0) answer = PLAT_IDCANCEL;
    if (!c->dead) {
        XFreeGC(c->dpy, gc);
        if (!gone) XDestroyWindow(c->dpy, w);
        XSync(c->dpy, False);
    }
    closeConn(c);
    return answer;
}

// Like x11EndWindow it only wakes the loop, which ends when it finds cancelRequested set.
static void x11CancelBox(PlatBox* box)
{
    std::lock_guard<std::mutex> lock(wakeLock());
    wakeConn((X11Conn*)box->backendData);
}

/* ---- Metrics and the backend ---- */

static int x11Available(void)
{
    // The backend is handed out only after a display was opened, so there is nothing left to test.
    return 1;
}

static int x11Metric(int which)
{
    switch (which) {
    case PLAT_SM_CAPTION: return X11_CAPTION;
    case PLAT_SM_BORDERX:
    case PLAT_SM_BORDERY: return X11_BORDER;
    case PLAT_SM_FULLWIDTH: return screenWidth;
    // The caption lies outside the client area: a screen 1080 high leaves 1060.
    case PLAT_SM_FULLHEIGHT: return screenHeight - X11_CAPTION;
    default: return 0;
    }
}

// Filled by position, so the order has to follow the fields of PlatWinBackend.
static const PlatWinBackend x11Backend = {
    x11Available, x11RunWindow, x11EndWindow, x11MessageBox, x11CancelBox, x11Metric,
};

/* Why there is no X11 backend, once platWinX11 has looked; "" otherwise. */
static char failure[PLAT_WIN_TEXT];

// Looks for a display once and keeps the result for the life of the program: later calls return
// the same pointer, even when DISPLAY changes or a server appears. Threads that call at the same
// time wait for the first to finish.
const PlatWinBackend* platWinX11(void)
{
    static std::once_flag once;
    static const PlatWinBackend* backend = NULL;
    std::call_once(once, [] {
        const char* name = getenv("DISPLAY");
        if (!name || !*name) {
            snprintf(failure, sizeof failure, "DISPLAY is not set");
            return;
        }
        if (!plx11LoadLibrary()) {
            snprintf(failure, sizeof failure, "libX11 could not be loaded");
            return;
        }
        // Must precede other Xlib calls, because windows and boxes use the library from several
        // threads at once.
        XInitThreads();
        /* Xlib's own handlers end the program. */
        XSetErrorHandler(ignoreXError);
        // These two handlers hold for the whole process; what happens to a single connection
        // afterwards is set in openConn.
        XSetIOErrorHandler(reportIoError);
        /* Kept open, unused, until the program ends: were it the server's
           only client when closed, the server would reset and drop the
           connection of the window that opens next. No thread ever reads
           or writes it after this. */
        static X11Conn keeper;
        // On failure openConn has already written the reason into failure, and backend stays NULL.
        if (openConn(&keeper, failure) < 0) return;
        screenWidth = DisplayWidth(keeper.dpy, keeper.screen);
        screenHeight = DisplayHeight(keeper.dpy, keeper.screen);
        XFlush(keeper.dpy);
        // Set last, so the backend is given out only with the screen size known and the keeper
        // connection open.
        backend = &x11Backend;
    });
    return backend;
}

const char* platWinX11Failure(void)
{
    return failure[0] ? failure : NULL;
}

#else

// Built without VEK_HAVE_X11: platWinBackend gets NULL here and takes the headless backend.
const PlatWinBackend* platWinX11(void)
{
    return NULL;
}

const char* platWinX11Failure(void)
{
    return "this build has no X11 support";
}

#endif
