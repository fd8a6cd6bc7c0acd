/*
 * plwin.cpp - the backend switch of the windowing layer and its headless
 * backend.
 */
#include "plwin.h"

#include <stdio.h>

#include <atomic>

static int headlessAvailable(void)
{
    return 0;
}

static int headlessRunWindow(PlatWindow* window, char* errorText)
{
    (void)window;
    snprintf(errorText, PLAT_WIN_TEXT, "no display");
    return -1;
}

static void headlessEndWindow(PlatWindow* window)
{
    (void)window;
}

/* Nobody can answer, so the box takes the answer that gives up: Cancel
   where the box has one, else OK. */
static int headlessMessageBox(const char* text, const char* caption, int type,
                              PlatBox* box)
{
    (void)box;
    fflush(stdout);
    fprintf(stderr, "%s: %s\n", caption ? caption : "", text ? text : "");
    fflush(stderr);
    switch (type & PLAT_MB_BUTTONS) {
    case PLAT_MB_OKCANCEL:
    case PLAT_MB_YESNOCANCEL:
    case PLAT_MB_RETRYCANCEL:
        return PLAT_IDCANCEL;
    default:
        return PLAT_IDOK;
    }
}

static void headlessCancelBox(PlatBox* box)
{
    (void)box;
}

static int headlessMetric(int which)
{
    (void)which;
    return 0;
}

static const PlatWinBackend headless = {
    headlessAvailable, headlessRunWindow, headlessEndWindow,
    headlessMessageBox, headlessCancelBox, headlessMetric,
};

/* NULL until the first use chooses, or a caller installs, a backend. */
static std::atomic<const PlatWinBackend*> current{nullptr};
/* Set when the first use chose the headless backend for want of a display. */
static std::atomic<bool> chosenForNoDisplay{false};

const PlatWinBackend* platWinBackend(void)
{
    const PlatWinBackend* backend = current.load();
    if (backend) return backend;
    const PlatWinBackend* chosen = platWinX11();
    if (!chosen) chosen = &headless;
    if (current.compare_exchange_strong(backend, chosen) && chosen == &headless)
        chosenForNoDisplay = true;
    return current.load();
}

const PlatWinBackend* platWinSetBackend(const PlatWinBackend* backend)
{
    chosenForNoDisplay = false;
    return current.exchange(backend ? backend : &headless);
}

const char* platWinNoDisplay(void)
{
    return chosenForNoDisplay ? platWinX11Failure() : NULL;
}

const PlatWinBackend* platWinHeadless(void)
{
    return &headless;
}
