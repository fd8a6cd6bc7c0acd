/*
 * cmdshow.cpp - the settings store of the demonstration display.
 */
#include "cmdshow.h"

static int showObjectFlags = 0;
static int showSideBySide = 0;
/* The waits start as their parameters' defaults: until the user closes
   the windows. */
static int showWait = -1;
static int showWaitError = -1;

void setShowObject(int flags) { showObjectFlags = flags; }
int getShowObject(void) { return showObjectFlags; }
void setShowSideBySide(int on) { showSideBySide = on; }
int getShowSideBySide(void) { return showSideBySide; }
void setShowWait(int ms) { showWait = ms; }
int getShowWait(void) { return showWait; }
void setShowWaitError(int ms) { showWaitError = ms; }
int getShowWaitError(void) { return showWaitError; }
