/*
 * tstview.h - viewer windows: a library image shown in a window of its
 * own, so that a person watching a run can look at sources and results.
 *
 * Each window runs on a thread of its own, at most TST_MAX_VIEWERS at a
 * time, at the screen's top-left corner and of the image's size. Enter,
 * Escape and the close box end it; a right click opens a dialog that lists
 * the image's header. Under -B, or without a display, nothing is shown.
 */
#ifndef TSTVIEW_H
#define TSTVIEW_H

#include "vek.h"
#include "plwin.h"

#define TST_MAX_VIEWERS 10
/* tstVekViewer flag: return only once the window is closed. */
#define TST_VIEWER_WAIT 2

/* A viewer window's thread; opaque. The viewer owns it: the caller never
   releases it, and it stays meaningful only as "a window was started". */
typedef struct _TstViewerThread* TstViewerHandle;

/* Shows image under title (NULL: "VEK Viewer"; cut to 255 characters) and
   returns once the window is up, or after 10 seconds without it: its
   thread, or NULL (-B, no display, TST_MAX_VIEWERS already open - which a
   message box says -, or flags & TST_VIEWER_WAIT, when it returns after
   the window has closed). The window shows the image as it was at the
   call: the caller may change or free it as soon as the call returns.
   Other flags are kept with the window and change nothing. */
TstViewerHandle tstVekViewer(VekImage* image, const char* title, int flags);

/* Draws image with its top-left corner at (x, y) of dc. Drawn are one
   channel "G..." images of 1u, 8u or 16u, and 8u or 16u images of three
   channels "RGB" (channel sequence "BGR" or "RGB") or four "RGBA" ("BGRA"
   or "RGBA"); no other kind, and no image with an alpha channel but four
   channels. A 16u value shows by its high byte. */
void PaintImage(PlatCanvas* dc, int x, int y, const VekImage* image);

/* Viewer windows open now. */
int tstViewerCount(void);

#endif
