/*
 * tstwin.cpp - the window module.
 *
 * Each window's thread owns a record (TstWinThread) with everything it
 * needs: a copy of the caption, the bitmap pointer, its backend window.
 * The table holds only pointers to these records, so moving table entries
 * never pulls data from under a running thread. A record whose window has
 * left the table is "retired"; it is freed only after its thread has been
 * joined, which every close does before it returns.
 */
#include "tstwin.h"
#include "plwin.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

/* Time a new window has to come up. */
#define START_WAIT_MS 1000

typedef struct _TstWinThread TstWinThread;

struct _TstWinThread {
    std::thread thread;
    PlatWindow plat;
    char caption[256];
    const BITMAPINFOHEADER* dib;
    int started;   /* 0 not yet, 1 on screen, -1 could not be made */
    int ended;
};

/* Made on first use and kept: window threads may still run while the
   program's static objects are destroyed. */
static std::mutex& tableLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

/* Signalled whenever a window starts, fails to start or its thread ends. */
static std::condition_variable& tableChanged()
{
    static std::condition_variable* changed = new std::condition_variable;
    return *changed;
}

static DibWindowEntry table[TST_MAX_WINDOWS];
static int listed = 0;
static std::vector<TstWinThread*>* retired = new std::vector<TstWinThread*>;

/* ---- Table (caller holds the lock) ---- */

static int findEntry(const TstWinThread* t)
{
    for (int i = 0; i < listed; ++i)
        if (table[i].thread == t) return i;
    return -1;
}

static void removeEntry(int i)
{
    for (int k = i; k < listed - 1; ++k) table[k] = table[k + 1];
    --listed;
    memset(&table[listed], 0, sizeof table[listed]);
}

/* Takes a window out of the table and leaves its record to be joined. */
static void retireEntry(int i)
{
    TstWinThread* t = table[i].thread;
    removeEntry(i);
    retired->push_back(t);
}

/* ---- Messages ---- */

static void problemBox(const char* what, const char* systemText)
{
    char inner[1024];
    if (systemText)
        snprintf(inner, sizeof inner, "%s:\n%s", what ? what : "", systemText);
    else
        snprintf(inner, sizeof inner, "%s", what ? what : "");
    char text[1024];
    snprintf(text, sizeof text, "Problem with %.1000s", inner);
    platWinBackend()->messageBox(text, "Vek Viewer", PLAT_MB_ICONWARNING, NULL);
}

/* ---- Joining ended threads ---- */

/* endedOnly: only records whose thread has already ended, so the call
   never blocks; otherwise every retired record. */
static void reapRetired(bool endedOnly)
{
    std::vector<TstWinThread*> done;
    {
        std::lock_guard<std::mutex> lock(tableLock());
        std::vector<TstWinThread*> keep;
        for (TstWinThread* t : *retired)
            (endedOnly && !t->ended ? keep : done).push_back(t);
        retired->swap(keep);
    }
    for (TstWinThread* t : done) {
        if (t->thread.joinable()) t->thread.join();
        delete t;
    }
}

static void askToEnd(TstWinThread* t)
{
    t->plat.endRequested = 1;
    platWinBackend()->endWindow(&t->plat);
}

/* ---- Calls from the window threads ---- */

static void onStarted(PlatWindow* window)
{
    TstWinThread* t = (TstWinThread*)window->owner;
    std::lock_guard<std::mutex> lock(tableLock());
    t->started = 1;
    int i = findEntry(t);
    if (i >= 0) table[i].window = window->handle;
    tableChanged().notify_all();
}

static const void* onPicture(PlatWindow* window)
{
    TstWinThread* t = (TstWinThread*)window->owner;
    std::lock_guard<std::mutex> lock(tableLock());
    int i = findEntry(t);
    return i >= 0 ? table[i].dib : NULL;
}

static int onCloseRequest(PlatWindow* window)
{
    TstWinThread* t = (TstWinThread*)window->owner;
    std::lock_guard<std::mutex> lock(tableLock());
    int i = findEntry(t);
    if (i < 0 || !table[i].userClosable) return 0;
    retireEntry(i);
    return 1;
}

static void windowThread(TstWinThread* t)
{
    char errorText[PLAT_WIN_TEXT] = "";
    int made = platWinBackend()->runWindow(&t->plat, errorText);
    if (made < 0) {
        /* The caller learns of the failure first, so that it does not wait
           for the box. */
        {
            std::lock_guard<std::mutex> lock(tableLock());
            if (t->started == 0) t->started = -1;
            tableChanged().notify_all();
        }
        problemBox(t->caption, errorText);
    }
    std::lock_guard<std::mutex> lock(tableLock());
    t->ended = 1;
    tableChanged().notify_all();
}

/* ---- Interface ---- */

/* A run that would open a window with no display to open it on says so
   once, and goes on without windows. */
int WindowsAvailable(void)
{
    if (platWinBackend()->available()) return 1;
    const char* why = platWinNoDisplay();
    static std::once_flag said;
    if (why)
        std::call_once(said, [why] {
            fflush(stdout);
            fprintf(stderr,
                    "?-w-TST-Display: no display could be opened (%s), so no window or "
                    "message box is shown; the run goes on without them\n",
                    why);
            fflush(stderr);
        });
    return 0;
}

TstWinHandle ShowDibWindow(int x, int y, const char* caption,
                           const BITMAPINFOHEADER* dib)
{
    if (!WindowsAvailable()) return NULL;
    if (!dib) {
        problemBox(caption, NULL);
        return NULL;
    }
    reapRetired(true);

    TstWinThread* t = new TstWinThread;
    snprintf(t->caption, sizeof t->caption, "%s", caption ? caption : "");
    t->dib = dib;
    t->started = 0;
    t->ended = 0;
    int width = abs((int)dib->biWidth);
    int height = abs((int)dib->biHeight);
    int least = 6 * CaptionHeight();
    t->plat.x = x;
    t->plat.y = y;
    t->plat.clientWidth = width > least ? width : least;
    t->plat.clientHeight = height > 1 ? height : 1;
    t->plat.caption = t->caption;
    t->plat.owner = t;
    t->plat.started = onStarted;
    t->plat.picture = onPicture;
    t->plat.closeRequest = onCloseRequest;
    t->plat.endRequested = 0;
    t->plat.handle = 0;
    t->plat.backendData = NULL;

    {
        std::lock_guard<std::mutex> lock(tableLock());
        if (listed >= TST_MAX_WINDOWS) {
            delete t;
            return NULL;
        }
        DibWindowEntry& e = table[listed++];
        e.window = 0;
        e.thread = t;
        e.marked = 0;
        e.userClosable = 1;
        e.x = x;
        e.y = y;
        e.caption = t->caption;
        e.dib = dib;
    }

    try {
        t->thread = std::thread(windowThread, t);
    } catch (const std::system_error& error) {
        {
            std::lock_guard<std::mutex> lock(tableLock());
            int i = findEntry(t);
            if (i >= 0) removeEntry(i);
        }
        problemBox(t->caption, error.what());
        delete t;
        return NULL;
    }

    int started;
    {
        std::unique_lock<std::mutex> lock(tableLock());
        tableChanged().wait_for(lock, std::chrono::milliseconds(START_WAIT_MS),
                                [t] { return t->started != 0; });
        started = t->started;
        if (started == 1) return t;
        /* A window that comes up late must not stay on the screen
           unlisted: it is asked to end and joined at the next close. */
        int i = findEntry(t);
        if (i >= 0) retireEntry(i);
    }
    askToEnd(t);
    if (started == 0) problemBox(caption, NULL);
    return NULL;
}

void WaitForLastWindow(int count, int timeoutMs)
{
    {
        std::unique_lock<std::mutex> lock(tableLock());
        int n = listed;
        if (n == 0) return;
        if (count < 0 || count > n) count = n;
        for (int i = n - count; i < n; ++i) table[i].marked = 1;
        TstWinThread* newest = table[n - 1].thread;
        /* The record stays alive while we wait: only this thread frees
           records, after joining them. */
        auto ended = [newest] { return newest->ended != 0; };
        if (timeoutMs < 0)
            tableChanged().wait(lock, ended);
        else
            tableChanged().wait_for(lock, std::chrono::milliseconds(timeoutMs),
                                    ended);
    }
    CloseWindows(0);
}

void CloseWindows(int all)
{
    std::vector<TstWinThread*> ending;
    {
        std::lock_guard<std::mutex> lock(tableLock());
        for (int i = listed - 1; i >= 0; --i) {
            if (all == 1 || table[i].marked) {
                ending.push_back(table[i].thread);
                retireEntry(i);
            }
        }
    }
    for (TstWinThread* t : ending) askToEnd(t);
    reapRetired(false);
}

void CloseAllWindows(void)
{
    CloseWindows(1);
}

int SetWindowsClosable(int closable)
{
    std::lock_guard<std::mutex> lock(tableLock());
    for (int i = 0; i < listed; ++i) table[i].userClosable = closable;
    return 1;
}

int tstWinListed(void)
{
    std::lock_guard<std::mutex> lock(tableLock());
    return listed;
}

/* ---- Timed message box ---- */

static struct {
    int result;
    char text[1024];
    char caption[256];
    int type;
    PlatBox box;
    int done;
} messageRecord;

static std::mutex& boxLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

static std::condition_variable& boxDone()
{
    static std::condition_variable* done = new std::condition_variable;
    return *done;
}

static void boxThread(void)
{
    int answer = platWinBackend()->messageBox(messageRecord.text, messageRecord.caption,
                                              messageRecord.type, &messageRecord.box);
    std::lock_guard<std::mutex> lock(boxLock());
    messageRecord.result = answer;
    messageRecord.done = 1;
    boxDone().notify_all();
}

static bool hasCancelButton(int type)
{
    switch (type & PLAT_MB_BUTTONS) {
    case PLAT_MB_OKCANCEL:
    case PLAT_MB_YESNOCANCEL:
    case PLAT_MB_RETRYCANCEL:
        return true;
    default:
        return false;
    }
}

/* The first button of a box, the one Enter presses: OK, Abort (3) or
   Yes (6). */
static int defaultButton(int type)
{
    switch (type & PLAT_MB_BUTTONS) {
    case PLAT_MB_ABORTRETRYIGNORE: return 3;
    case PLAT_MB_YESNO: return 6;
    default: return PLAT_IDOK;
    }
}

int TimedMessageBox(const char* text, const char* caption, int type,
                    int timeoutMs)
{
    snprintf(messageRecord.text, sizeof messageRecord.text, "%s", text ? text : "");
    snprintf(messageRecord.caption, sizeof messageRecord.caption, "%s",
             caption ? caption : "");
    messageRecord.type = type;
    messageRecord.result = PLAT_IDCANCEL;
    messageRecord.done = 0;
    messageRecord.box.cancelRequested = 0;
    messageRecord.box.handle = 0;
    messageRecord.box.backendData = NULL;

    std::thread thread;
    try {
        thread = std::thread(boxThread);
    } catch (const std::system_error&) {
        return PLAT_IDCANCEL;
    }
    {
        std::unique_lock<std::mutex> lock(boxLock());
        auto done = [] { return messageRecord.done != 0; };
        bool answered = timeoutMs < 0 ? (boxDone().wait(lock, done), true)
                                      : boxDone().wait_for(
                                            lock, std::chrono::milliseconds(timeoutMs), done);
        /* A box whose time has run out closes itself, so that a run with
           nobody at the screen goes on: with Cancel where it has that
           button, else with its first button. */
        if (!answered) {
            messageRecord.box.cancelRequested = 1;
            lock.unlock();
            platWinBackend()->cancelBox(&messageRecord.box);
            lock.lock();
            boxDone().wait(lock, done);
            /* A box without Cancel answers Cancel only when it was
               ended. */
            if (!hasCancelButton(type) && messageRecord.result == PLAT_IDCANCEL)
                messageRecord.result = defaultButton(type);
        }
    }
    thread.join();
    return messageRecord.result;
}

/* ---- Screen metrics ---- */

int CaptionHeight(void) { return platWinBackend()->metric(PLAT_SM_CAPTION); }
int BorderWidth3(void) { return 3 * platWinBackend()->metric(PLAT_SM_BORDERX); }
int BorderHeight3(void) { return 3 * platWinBackend()->metric(PLAT_SM_BORDERY); }
int ScreenWidth(void) { return platWinBackend()->metric(PLAT_SM_FULLWIDTH); }
int ScreenHeight(void) { return platWinBackend()->metric(PLAT_SM_FULLHEIGHT); }
