/*
 * plwin.h - the windowing layer under the suite's window module: picture
 * windows, message boxes and screen metrics.
 *
 * The window module (tstwin.h) runs every picture window and every message
 * box on a thread of its own and calls the backend from that thread; the
 * backend's run functions block until their window or box is gone. The
 * module never kills a thread: it asks a window to end (endWindow) or a
 * box to cancel (cancelBox) and then waits for the thread.
 *
 * With a display (DISPLAY set and reachable) the backend is X11 (plx11.cpp):
 * each window or box has a connection of its own on its thread. Without
 * one it is headless: no window runs, and a message box writes its caption
 * and text to standard error and answers at once. Tests install a backend
 * of their own with platWinSetBackend.
 */
#ifndef PLWIN_H
#define PLWIN_H

#include <stdint.h>

#include <atomic>

/* Message box types and answers, as the callers pass and expect them. */
#define PLAT_MB_OK             0x0
#define PLAT_MB_OKCANCEL       0x1
#define PLAT_MB_ABORTRETRYIGNORE 0x2
#define PLAT_MB_YESNOCANCEL    0x3
#define PLAT_MB_YESNO          0x4
#define PLAT_MB_RETRYCANCEL    0x5
#define PLAT_MB_BUTTONS        0xF
#define PLAT_MB_ICONWARNING    0x30
#define PLAT_IDOK     1
#define PLAT_IDCANCEL 2

/* Screen metrics. */
#define PLAT_SM_CAPTION    0  /* height of a window caption */
#define PLAT_SM_BORDERX    1  /* width of a thin window border */
#define PLAT_SM_BORDERY    2  /* height of a thin window border */
#define PLAT_SM_FULLWIDTH  3  /* client width of a full-screen window */
#define PLAT_SM_FULLHEIGHT 4  /* client height of a full-screen window */

/* Size of the text a backend gives for a failure. */
#define PLAT_WIN_TEXT 1024

/* The client area of a window being painted: pixels 0x00RRGGBB, row 0 at
   the top. Only for the length of one paint. */
typedef struct _PlatCanvas {
    int width;
    int height;
    uint32_t* pixels;
    /* Draws text with its top-left corner at (x, y); lines break at '\n'. */
    void (*text)(struct _PlatCanvas* canvas, int x, int y, const char* text);
    void* backendData;
} PlatCanvas;

#define PLAT_RGB(r, g, b) \
    ((uint32_t)(((unsigned)(r) & 0xFF) << 16 | ((unsigned)(g) & 0xFF) << 8 | \
                ((unsigned)(b) & 0xFF)))

/* A small modal dialog that shows lines of text over its owner window.
   Its size is in dialog units: a quarter of the font's average character
   width across, an eighth of its height down. */
typedef struct _PlatTextDialog {
    char title[256];
    char text[1024];
    int width;
    int height;
} PlatTextDialog;

/* One picture window as the module hands it to the backend. The module
   owns it and keeps it alive until the window's thread has ended; caption
   and dib stay valid that long. */
typedef struct _PlatWindow {
    int x;                 /* outer top-left corner on the screen */
    int y;
    int clientWidth;       /* client area; the part beyond the picture is */
    int clientHeight;      /* hatched */
    const char* caption;
    void* owner;           /* the module's record of the window */
    /* Called by the backend on the window's thread. */
    void (*started)(struct _PlatWindow* window);       /* it is on screen */
    /* The packed bitmap to paint, or NULL once the window has left the
       module's table. Use it for this paint only: it may be freed once
       the window is closed. */
    const void* (*picture)(struct _PlatWindow* window);
    /* The user pressed OK or Cancel (Enter, Escape, the close box): 1 when
       the window is to end now, 0 when it is to stay. */
    int (*closeRequest)(struct _PlatWindow* window);
    /* Set by the module before it calls endWindow; the backend checks it
       once the window is made, so a request that comes before the start
       is not lost. */
    std::atomic<int> endRequested;
    intptr_t handle;       /* the backend's own, 0 until started */
    void* backendData;     /* the backend's own */
    /* Optional, for a window that draws itself: called in place of
       picture() at every paint, with the client area filled with the
       dialog colour. */
    void (*paint)(struct _PlatWindow* window, PlatCanvas* canvas) = nullptr;
    /* Optional: the right button was pressed in the window. Returning 1
       with dialog filled has the backend run that dialog modally over the
       window, on the window's thread, until Enter, Escape, its close box
       or the right button ends it. */
    int (*rightClick)(struct _PlatWindow* window, PlatTextDialog* dialog) = nullptr;
} PlatWindow;

/* A message box being shown; the backend may keep what it needs in it so
   that another thread can cancel the box. */
typedef struct _PlatBox {
    std::atomic<int> cancelRequested;  /* as endRequested above */
    intptr_t handle;
    void* backendData;
} PlatBox;

typedef struct _PlatWinBackend {
    /* 1 when windows can be shown. */
    int (*available)(void);
    /* Makes the window and runs it on the calling thread until it ends:
       0 after it has ended, negative (errorText filled, PLAT_WIN_TEXT
       characters) when it could not be made. */
    int (*runWindow)(PlatWindow* window, char* errorText);
    /* Asks a running (or not yet started) window to end; any thread. */
    void (*endWindow)(PlatWindow* window);
    /* Shows a box on the calling thread until it is answered or cancelled;
       returns the answer (PLAT_IDOK, PLAT_IDCANCEL, ...). box may be NULL
       when nobody will cancel it. */
    int (*messageBox)(const char* text, const char* caption, int type,
                      PlatBox* box);
    /* Presses the box's Cancel button; any thread. */
    void (*cancelBox)(PlatBox* box);
    int (*metric)(int which);
} PlatWinBackend;

/* The backend in use; never NULL. */
const PlatWinBackend* platWinBackend(void);
/* Installs a backend (NULL: the default) and returns the one before. */
const PlatWinBackend* platWinSetBackend(const PlatWinBackend* backend);
/* The headless backend. */
const PlatWinBackend* platWinHeadless(void);
/* The X11 backend when a display can be opened (DISPLAY), else NULL. Until
   a backend is installed, platWinBackend takes this one when there is a
   display and the headless one otherwise. */
const PlatWinBackend* platWinX11(void);
/* Why platWinX11 gave NULL ("DISPLAY is not set", "cannot open display
   \":9\"", ...); NULL before it was asked and when it gave a backend. */
const char* platWinX11Failure(void);
/* Why the backend in use is the headless one that the first use chose for
   want of a display (platWinX11Failure's text); NULL while another backend
   is in use, and once a caller installed one. */
const char* platWinNoDisplay(void);

/* Colour of a dialog's face, and the painting the window module's picture
   windows share with any backend. */
#define PLAT_DIALOG_COLOUR PLAT_RGB(0xF0, 0xF0, 0xF0)
void platCanvasFill(PlatCanvas* canvas, uint32_t colour);
/* Drawing outside the canvas is clipped. */
void platCanvasSetPixel(PlatCanvas* canvas, int x, int y, uint32_t colour);
/* A diagonal cross hatch over the whole canvas, lines on gaps. */
void platCanvasHatch(PlatCanvas* canvas, uint32_t line, uint32_t gap);
/* Draws a packed bitmap (a 40-byte header, biClrUsed palette entries of 4
   bytes, then the pixel rows) with its top-left corner at (0, 0): 1, 4, 8,
   16, 24 or 32 bits per pixel, uncompressed; 0 when it is of another
   kind and nothing was drawn. */
int platCanvasDib(PlatCanvas* canvas, const void* dib);

#endif
