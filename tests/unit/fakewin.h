/*
 * fakewin.h - a window backend for the unit tests: windows that "run" on
 * their threads until they are asked to end, a user who presses OK or asks
 * for a repaint, message boxes that wait for an answer or a cancel, and
 * fixed screen metrics.
 */
#ifndef FAKEWIN_H
#define FAKEWIN_H

#include "plwin.h"

#include <stdio.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <string>
#include <vector>

struct FakeWindow {
    PlatWindow* plat;
    std::string caption;       /* as the window read it when it started */
    int x;
    int y;
    const void* dib;           /* the bitmap of its first paint */
    int clientWidth;
    int clientHeight;
    int closePending = 0;      /* the user pressed OK */
    int closeAnswered = 0;     /* closeRequest was called */
    int closeAccepted = 0;
    int paintPending = 0;
    int paints = 0;
    const void* painted = nullptr;
    int running = 1;
    /* Windows that paint themselves: the client area of the last paint
       (0x00RRGGBB, row 0 at the top) and the texts drawn on it. */
    std::vector<uint32_t> canvas;
    std::vector<std::string> texts;
    int rightPending = 0;
    int rightAnswered = 0;
    int dialogShown = 0;       /* rightClick asked for a dialog */
    PlatTextDialog dialog;
};

struct FakeBox {
    std::string text;
    std::string caption;
    int type;
};

struct FakeScreen {
    std::mutex lock;
    std::condition_variable changed;
    std::vector<FakeWindow*> windows;  /* every window ever run, oldest first */
    std::vector<FakeBox> boxes;        /* every box shown, the problem boxes too */
    int available = 1;
    int failToMake = 0;                /* runWindow fails */
    int startDelayMs = 0;              /* before started() */
    int boxAnswer = 0;                 /* 0: wait for answerBox or a cancel */
    int pendingAnswer = 0;
    int metrics[5] = {20, 1, 1, 1024, 768};

    /* Never destroyed: a viewer thread may still use the screen while the
       program ends, and the windows it holds stay reachable to the end
       (a window left open at exit is not a leak). */
    static FakeScreen& get()
    {
        static FakeScreen* screen = new FakeScreen;
        return *screen;
    }

    void reset()
    {
        std::lock_guard<std::mutex> guard(lock);
        for (FakeWindow* w : windows) delete w;
        windows.clear();
        boxes.clear();
        available = 1;
        failToMake = 0;
        startDelayMs = 0;
        boxAnswer = 0;
        pendingAnswer = 0;
    }

    FakeWindow* find(const std::string& caption)
    {
        for (FakeWindow* w : windows)
            if (w->caption == caption && w->running) return w;
        return nullptr;
    }

    int running()
    {
        std::lock_guard<std::mutex> guard(lock);
        int n = 0;
        for (FakeWindow* w : windows) n += w->running;
        return n;
    }

    /* The user presses OK in the window; returns once the window has
       handled it: 1 when it accepted and ended. */
    int userClose(const std::string& caption)
    {
        std::unique_lock<std::mutex> guard(lock);
        FakeWindow* w = find(caption);
        if (!w) return -1;
        int answered = w->closeAnswered;
        w->closePending = 1;
        changed.notify_all();
        changed.wait(guard, [&] { return w->closeAnswered > answered; });
        changed.wait(guard, [&] { return !w->closeAccepted || !w->running; });
        return w->closeAccepted;
    }

    /* The user right-clicks the window; returns once it has answered: 1
       when it asked for a dialog (in the window's dialog). */
    int rightClick(const std::string& caption)
    {
        std::unique_lock<std::mutex> guard(lock);
        FakeWindow* w = find(caption);
        if (!w) return -1;
        int answered = w->rightAnswered;
        w->rightPending = 1;
        changed.notify_all();
        changed.wait(guard, [&] { return w->rightAnswered > answered; });
        return w->dialogShown;
    }

    /* The window repaints; returns the bitmap it was given. */
    const void* repaint(const std::string& caption)
    {
        std::unique_lock<std::mutex> guard(lock);
        FakeWindow* w = find(caption);
        if (!w) return nullptr;
        int paints = w->paints;
        w->paintPending = 1;
        changed.notify_all();
        changed.wait(guard, [&] { return w->paints > paints; });
        return w->painted;
    }

    void answerBox(int answer)
    {
        std::lock_guard<std::mutex> guard(lock);
        pendingAnswer = answer;
        changed.notify_all();
    }

    size_t boxCount()
    {
        std::lock_guard<std::mutex> guard(lock);
        return boxes.size();
    }
};

static int fakeAvailable(void)
{
    return FakeScreen::get().available;
}

static int fakeRunWindow(PlatWindow* plat, char* errorText)
{
    FakeScreen& s = FakeScreen::get();
    {
        std::lock_guard<std::mutex> guard(s.lock);
        if (s.failToMake) {
            snprintf(errorText, PLAT_WIN_TEXT, "cannot make the window");
            return -1;
        }
    }
    int delay;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        delay = s.startDelayMs;
    }
    if (delay) std::this_thread::sleep_for(std::chrono::milliseconds(delay));

    FakeWindow* w = new FakeWindow;
    w->plat = plat;
    w->caption = plat->caption;
    w->x = plat->x;
    w->y = plat->y;
    w->dib = plat->picture(plat);
    w->clientWidth = plat->clientWidth;
    w->clientHeight = plat->clientHeight;
    {
        std::lock_guard<std::mutex> guard(s.lock);
        s.windows.push_back(w);
    }
    plat->handle = (intptr_t)w;
    plat->started(plat);

    std::unique_lock<std::mutex> guard(s.lock);
    for (;;) {
        s.changed.wait(guard, [&] {
            return plat->endRequested || w->closePending || w->paintPending ||
                   w->rightPending;
        });
        if (plat->endRequested) break;
        if (w->paintPending) {
            w->paintPending = 0;
            guard.unlock();
            const void* picture = plat->picture(plat);
            std::vector<uint32_t> pixels((size_t)w->clientWidth * (size_t)w->clientHeight);
            std::vector<std::string> texts;
            if (plat->paint) {
                PlatCanvas canvas;
                canvas.width = w->clientWidth;
                canvas.height = w->clientHeight;
                canvas.pixels = pixels.data();
                canvas.text = [](PlatCanvas* c, int, int, const char* text) {
                    ((std::vector<std::string>*)c->backendData)->push_back(text);
                };
                canvas.backendData = &texts;
                platCanvasFill(&canvas, PLAT_DIALOG_COLOUR);
                plat->paint(plat, &canvas);
            }
            guard.lock();
            w->painted = picture;
            w->canvas = pixels;
            w->texts = texts;
            ++w->paints;
            s.changed.notify_all();
        }
        if (w->rightPending) {
            w->rightPending = 0;
            guard.unlock();
            PlatTextDialog dialog = PlatTextDialog();
            int shown = plat->rightClick ? plat->rightClick(plat, &dialog) : 0;
            guard.lock();
            w->dialog = dialog;
            w->dialogShown = shown;
            ++w->rightAnswered;
            s.changed.notify_all();
        }
        if (w->closePending) {
            w->closePending = 0;
            guard.unlock();
            int accepted = plat->closeRequest(plat);
            guard.lock();
            w->closeAccepted = accepted;
            ++w->closeAnswered;
            if (accepted) break;
            s.changed.notify_all();
        }
    }
    w->running = 0;
    s.changed.notify_all();
    return 0;
}

static void fakeEndWindow(PlatWindow* plat)
{
    (void)plat;
    FakeScreen& s = FakeScreen::get();
    std::lock_guard<std::mutex> guard(s.lock);
    s.changed.notify_all();
}

static int fakeMessageBox(const char* text, const char* caption, int type, PlatBox* box)
{
    FakeScreen& s = FakeScreen::get();
    std::unique_lock<std::mutex> guard(s.lock);
    s.boxes.push_back({text, caption, type});
    if (s.boxAnswer || !box) return s.boxAnswer ? s.boxAnswer : PLAT_IDOK;
    s.changed.wait(guard, [&] { return s.pendingAnswer || box->cancelRequested; });
    int answer = s.pendingAnswer ? s.pendingAnswer : PLAT_IDCANCEL;
    s.pendingAnswer = 0;
    return answer;
}

static void fakeCancelBox(PlatBox* box)
{
    (void)box;
    FakeScreen& s = FakeScreen::get();
    std::lock_guard<std::mutex> guard(s.lock);
    s.changed.notify_all();
}

static int fakeMetric(int which)
{
    return which >= 0 && which < 5 ? FakeScreen::get().metrics[which] : 0;
}

static const PlatWinBackend fakeBackend = {
    fakeAvailable, fakeRunWindow, fakeEndWindow, fakeMessageBox, fakeCancelBox, fakeMetric,
};

#endif
