/*
 * tstwin.h - the window module: packed bitmaps shown in windows of their
 * own, each run by a thread of its own so that the test goes on while they
 * stay on the screen; the table of listed windows, waits for the newest,
 * closing, closability; a message box that ends itself after a time-out;
 * and the screen metrics that placement needs.
 *
 * Everything but the window threads runs on the main thread. A window is
 * closed by asking its thread to end and waiting for it; once CloseWindows
 * (or CloseAllWindows) has returned, no thread of a window it closed, or of
 * one the user closed before, reads its bitmap any more, so the caller may
 * free those bitmaps.
 */
#ifndef TSTWIN_H
#define TSTWIN_H

#include <stdint.h>

#include "vek.h"

/* Most windows listed at once. */
#define TST_MAX_WINDOWS 128

/* The thread of one window; opaque to callers. */
typedef struct _TstWinThread* TstWinHandle;

/* One listed window. caption points to the copy its thread owns; dib is the
   caller's and must stay valid until the window is closed. */
typedef struct _DibWindowEntry {
    intptr_t window;          /* the backend's window, 0 until started */
    TstWinHandle thread;
    int marked;               /* to be closed after WaitForLastWindow */
    int userClosable;         /* OK or Cancel ends the window */
    int x;
    int y;
    const char* caption;
    const BITMAPINFOHEADER* dib;
} DibWindowEntry;

/* 1 when windows can be shown (a display is there). */
int WindowsAvailable(void);
/* Shows the packed bitmap dib (header, biClrUsed palette entries of 4
   bytes, pixel rows) at the screen position (x, y) and returns once the
   window is up: its thread, or NULL when no window could be shown (no
   display, no bitmap, the table full, a window that did not start within
   1000 ms). caption is copied. */
TstWinHandle ShowDibWindow(int x, int y, const char* caption,
                           const BITMAPINFOHEADER* dib);
/* Marks the newest count windows (count < 0: all), waits until the newest
   one's thread ends (the user closed it) or timeoutMs pass (< 0: no limit),
   then closes every marked window. */
void WaitForLastWindow(int count, int timeoutMs);
/* all 1: every listed window; 0: the marked ones. */
void CloseWindows(int all);
void CloseAllWindows(void);
/* 1: OK and Cancel end each listed window; 0: they are ignored. Returns 1. */
int SetWindowsClosable(int closable);
/* Shows a box and returns the button pressed (1 OK, 2 Cancel, ...), or 2
   when it could not be shown. After timeoutMs (< 0: no limit) a box with a
   Cancel button is cancelled; one without stays until it is answered.
   One caller at a time. */
int TimedMessageBox(const char* text, const char* caption, int type,
                    int timeoutMs);

int CaptionHeight(void);
int BorderWidth3(void);
int BorderHeight3(void);
int ScreenWidth(void);
int ScreenHeight(void);

/* Windows listed now. */
int tstWinListed(void);

#endif
