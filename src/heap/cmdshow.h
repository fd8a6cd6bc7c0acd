/*
 * cmdshow.h - the settings of the demonstration display, kept for the
 * whole run: which planes of an image are shown, whether windows go side
 * by side, how long to wait after a data set, the show level and whether
 * the expert re-run is on. The demonstration set-up and the algorithm
 * tests' settings reader write them; the last writer wins.
 */
#ifndef CMDSHOW_H
#define CMDSHOW_H

/* Show-object flags. */
#define SHOW_OBJECT_IMAGE 1
#define SHOW_OBJECT_ALPHA 2
#define SHOW_OBJECT_MASK  4

void setShowObject(int flags);
int getShowObject(void);
/* 1: every window goes to the side-by-side area. */
void setShowSideBySide(int on);
int getShowSideBySide(void);
/* Milliseconds to wait after a data set that went well; -1 until the
   windows are closed. */
void setShowWait(int ms);
int getShowWait(void);
/* The same after a failure, for the message box. */
void setShowWaitError(int ms);
int getShowWaitError(void);
/* The demonstration's show level (0 nothing .. 3 warnings too; 2 until
   set): 3 stops at a warning's box after a data set. */
void setShowLevel(int level);
int getShowLevel(void);
/* Non-zero while the expert re-run compares code branches (0 until set). */
void setShowExpertRun(int on);

/* Shows image in viewer windows by the show-object flags: its mask as
   "<name> maskROI", its alpha channel as a grey image "<name>
   alphaChannel", the image itself as name unless its alpha channel is 1.
   place goes to tvekShowImage, or 100 (side by side) when that setting is
   on. Returns the number of windows opened; nothing for flags 0 or a NULL
   image. While the expert re-run is on, every open window is then marked
   not closable until waitAfterDataSet. */
struct _VekImage;
int showObject(const char* name, struct _VekImage* image, int place);

/* The end of a data set's display: the windows become closable; after a
   failure (status 0) a message box, after a warning with show level a a
   warning box, closed by the user or after the error wait; else a wait
   for the user or for the wait setting. Then every window is closed. */
void waitAfterDataSet(int status);

#endif
