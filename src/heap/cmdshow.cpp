/*
 * cmdshow.cpp - the settings store of the demonstration display.  The
 * demonstration set-up passes in the two run settings the display obeys
 * (the show level and whether the expert re-run is on), so that the store
 * needs nothing above the support library.
 */
#include "cmdshow.h"

#include <stdio.h>

#include "vek.h"
#include "cm_show.h"
#include "tstcore.h"

static int showObjectFlags = 0;
static int showSideBySide = 0;
/* The waits start as their parameters' defaults: until the user closes
   the windows. */
static int showWait = -1;
static int showWaitError = -1;
/* The demonstration's defaults: standard show, no expert re-run. */
static int showLevel = 2;
static int showExpertRun = 0;

void setShowObject(int flags) { showObjectFlags = flags; }
int getShowObject(void) { return showObjectFlags; }
void setShowSideBySide(int on) { showSideBySide = on; }
int getShowSideBySide(void) { return showSideBySide; }
void setShowWait(int ms) { showWait = ms; }
int getShowWait(void) { return showWait; }
void setShowWaitError(int ms) { showWaitError = ms; }
int getShowWaitError(void) { return showWaitError; }
void setShowLevel(int level) { showLevel = level; }
int getShowLevel(void) { return showLevel; }
void setShowExpertRun(int on) { showExpertRun = on; }

int showObject(const char* name, VekImage* image, int place)
{
    if (!image || showObjectFlags == 0) return 0;
    if (showSideBySide) place = 100;
    char title[256];
    int opened = 0;
    /* The depth goes into no mask title, and into an alpha title only for
       32f, whose grey picture stands for a range. */
    int depthInTitle = tvekGetShowDepth();
    tvekSetShowDepth(0);
    if ((showObjectFlags & SHOW_OBJECT_MASK) && image->maskROI) {
        snprintf(title, sizeof title, "%s maskROI", name);
        opened += tvekShowImage(image->maskROI, title, place);
    }
    tvekSetShowDepth(image->depth == VEK_DEPTH_32F && depthInTitle);
    if ((showObjectFlags & SHOW_OBJECT_ALPHA) && image->alphaChannel) {
        VekImage* gray = tvekAlphaToGray(image);
        if (gray) {
            snprintf(title, sizeof title, "%s alphaChannel", name);
            opened += tvekShowImage(gray, title, place);
            vekDeallocate(gray, VEK_IMAGE_ALL);
        }
    }
    tvekSetShowDepth(depthInTitle);
    if ((showObjectFlags & SHOW_OBJECT_IMAGE) && image->alphaChannel != 1)
        opened += tvekShowImage(image, name, place);
    /* The windows stay while the expert re-run works on. */
    if (showExpertRun) tvekSetAllWindows(0);
    return opened;
}

void waitAfterDataSet(int status)
{
    tvekSetAllWindows(1);
    if (status == TST_FAIL)
        tvekMessageAndClose("ERROR occured: Look at console window\nPress Ok to continue", 48,
                            showWaitError);
    else if (status == TST_WARNING && showLevel == 3)
        tvekMessageAndClose("WARNING: Look at console window\nPress Ok to continue", 0,
                            showWaitError);
    else
        tvekWaitAllWindows(showWait);
}
