/*
 * tstview.cpp - viewer windows.
 *
 * Each window's thread gets a record of its own (TstViewerThread) with
 * everything it needs: a copy of the image header and data, of the title
 * and of the flags. Nothing the thread reads is shared with the next call,
 * so a window that comes up late cannot read another window's image, and
 * the caller's image may go as soon as the call returns.
 *
 * The slots, the count of open windows and the records are guarded by one
 * lock; the lock and the start signal are made once and kept for the run,
 * so no call can find them being taken down. At the end of the program the
 * windows still open are asked to end and their threads are joined.
 */
#include "tstview.h"
#include "tstcore.h"
#include "tstwin.h"

#include <stdarg.h>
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
#define START_WAIT_MS 10000

#define MB_ICONERROR 0x10

typedef struct _TstViewerThread TstViewerThread;

struct _TstViewerThread {
    std::thread thread;
    PlatWindow plat;
    PlatBox box;             /* the box that says there is no image */
    VekImage header;         /* the copy shown; image points here */
    VekImage* image;         /* NULL when the caller gave none */
    char* data;
    char title[256];
    int flags;
    int started;             /* 1 once the window is up */
    int counted;             /* still counted among the open windows */
    int ended;
};

typedef struct {
    TstViewerThread* thread;  /* NULL: the slot is free */
    VekImage* image;
    int flags;
    char text[512];           /* the property text */
} TstViewerSlot;

static std::mutex& viewerLock()
{
    static std::mutex* lock = new std::mutex;
    return *lock;
}

/* Signalled when a window starts, and when a viewer thread ends. */
static std::condition_variable& viewerChanged()
{
    static std::condition_variable* changed = new std::condition_variable;
    return *changed;
}

static TstViewerSlot slots[TST_MAX_VIEWERS];
static int viewerCount = 0;
static std::vector<TstViewerThread*>* records = new std::vector<TstViewerThread*>;

/* ---- Slots (caller holds the lock) ---- */

static int findSlot(const TstViewerThread* t)
{
    for (int i = 0; i < TST_MAX_VIEWERS; ++i)
        if (slots[i].thread == t) return i;
    return -1;
}

static void freeSlot(TstViewerThread* t)
{
    int i = findSlot(t);
    if (i >= 0) memset(&slots[i], 0, sizeof slots[i]);
    if (t->counted) {
        t->counted = 0;
        --viewerCount;
    }
}

/* ---- Painting ---- */

static int sameName(const char field[4], const char* name)
{
    char padded[4] = {0, 0, 0, 0};
    memcpy(padded, name, strlen(name) < 4 ? strlen(name) : 4);
    return memcmp(field, padded, 4) == 0;
}

static int paintable(const VekImage* image)
{
    int depth = image->depth;
    int n = image->nChannels;
    if (image->alphaChannel > 0 && n != 4) return 0;
    if (n == 1)
        return image->colorModel[0] == 'G' &&
               (depth == VEK_DEPTH_1U || depth == VEK_DEPTH_8U || depth == VEK_DEPTH_16U);
    if (depth != VEK_DEPTH_8U && depth != VEK_DEPTH_16U) return 0;
    if (n == 3)
        return sameName(image->colorModel, "RGB") &&
               (sameName(image->channelSeq, "BGR") || sameName(image->channelSeq, "RGB"));
    if (n == 4)
        return sameName(image->colorModel, "RGBA") &&
               (sameName(image->channelSeq, "BGRA") || sameName(image->channelSeq, "RGBA"));
    return 0;
}

/* Bytes of a row of bits bits, padded to the image's alignment. */
static size_t alignedRow(size_t bits, int align)
{
    size_t unit = 8 * (size_t)align;
    return (bits + unit - 1) / unit * unit / 8;
}

static unsigned value16(const char* p)
{
    uint16_t v;
    memcpy(&v, p, 2);
    return v;
}

void PaintImage(PlatCanvas* dc, int x, int y, const VekImage* image)
{
    if (!dc || !image || !image->imageData || !paintable(image)) return;
    int width = image->width, height = image->height;
    int n = image->nChannels;
    int depth = image->depth;
    int bits = depth & 0xFF;
    int align = image->align > 0 ? image->align : 4;
    bool rgbFirst = sameName(image->channelSeq, "RGB") || sameName(image->channelSeq, "RGBA");
    bool planes = image->dataOrder == VEK_DATA_ORDER_PLANE && n > 1;
    const char* data = image->imageData;
    size_t rowBytes = alignedRow((size_t)width * (size_t)bits * (size_t)n, align);

    for (int j = 0; j < height; ++j) {
        int row = image->origin == VEK_ORIGIN_TL ? y + j : y + height - 1 - j;
        if (!planes && bits <= 8 && !rgbFirst) {
            /* As the row's bitmap: 1u black and white, one 8u channel a
               grey ramp, three and four 8u channels blue first. */
            const unsigned char* src = (const unsigned char*)data + (size_t)j * rowBytes;
            for (int i = 0; i < width; ++i) {
                uint32_t colour;
                if (bits == 1) {
                    colour = src[i >> 3] >> (7 - (i & 7)) & 1 ? PLAT_RGB(255, 255, 255) : 0;
                } else if (n == 1) {
                    colour = PLAT_RGB(src[i], src[i], src[i]);
                } else {
                    const unsigned char* p = src + (size_t)i * (size_t)n;
                    colour = PLAT_RGB(p[2], p[1], p[0]);
                }
                platCanvasSetPixel(dc, x + i, row, colour);
            }
            continue;
        }
        /* Pixel by pixel: several planes, 16u, or red first. */
        int bytes = bits / 8;
        for (int i = 0; i < width; ++i) {
            unsigned v[3];
            if (planes) {
                size_t planeRow = alignedRow((size_t)width * (size_t)bits, align);
                for (int k = 0; k < 3; ++k) {
                    const char* p = data + (size_t)k * planeRow * (size_t)height +
                                    (size_t)j * planeRow + (size_t)i * (size_t)bytes;
                    v[k] = bytes == 2 ? value16(p) >> 8 : (unsigned char)*p;
                }
            } else {
                const char* p = data + (size_t)j * rowBytes + (size_t)i * (size_t)n * (size_t)bytes;
                for (int k = 0; k < 3; ++k) {
                    const char* q = p + (size_t)(n == 1 ? 0 : k) * (size_t)bytes;
                    v[k] = bytes == 2 ? value16(q) >> 8 : (unsigned char)*q;
                }
            }
            unsigned red, green = v[1], blue;
            if (n == 1) {
                red = green = blue = v[0];
            } else if (planes || bytes == 2) {
                /* Planes and 16u values come blue first, unless the
                   sequence says red first. */
                blue = rgbFirst ? v[2] : v[0];
                red = rgbFirst ? v[0] : v[2];
            } else {
                red = v[0];
                blue = v[2];
            }
            platCanvasSetPixel(dc, x + i, row, PLAT_RGB(red, green, blue));
        }
    }
}

/* ---- The property text ---- */

static void appendLine(char* text, size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

/* Each line is formatted on its own and added as a C string: a zero byte
   in a name ends that line there. */
static void appendLine(char* text, size_t size, const char* format, ...)
{
    char line[80];
    va_list args;
    va_start(args, format);
    vsnprintf(line, sizeof line, format, args);
    va_end(args);
    size_t used = strlen(text);
    if (used + 1 < size) snprintf(text + used, size - used, "%s", line);
}

static void nameLine(char* text, size_t size, const char* label, const char field[4])
{
    if (field[3] != 0)
        appendLine(text, size, "%s = %c%c%c%c\n", label, field[0], field[1], field[2], field[3]);
    else
        appendLine(text, size, "%s = %c%c%c\n", label, field[0], field[1], field[2]);
}

static void propertyText(char* text, size_t size, const VekImage* image)
{
    text[0] = 0;
    appendLine(text, size, "nChannels    = %d\n", image->nChannels);
    appendLine(text, size, "alphaChannel = %d\n", image->alphaChannel);
    appendLine(text, size, "depth = %d\n", (int)image->depth);
    nameLine(text, size, "colorModel", image->colorModel);
    nameLine(text, size, "channelSeq", image->channelSeq);
    appendLine(text, size, "dataOrder = %s\n",
               image->dataOrder == VEK_DATA_ORDER_PIXEL ? "VEK_DATA_ORDER_PIXEL"
                                                        : "VEK_DATA_ORDER_PLANE");
    appendLine(text, size, "origin = %s\n",
               image->origin == VEK_ORIGIN_TL ? "VEK_ORIGIN_TL" : "VEK_ORIGIN_BL");
    appendLine(text, size, "align = %d\n", image->align);
    appendLine(text, size, "height = %d\n", image->height);
    appendLine(text, size, "width = %d\n", image->width);
}

/* ---- Calls from the window threads ---- */

static void onStarted(PlatWindow* window)
{
    TstViewerThread* t = (TstViewerThread*)window->owner;
    std::lock_guard<std::mutex> lock(viewerLock());
    t->started = 1;
    viewerChanged().notify_all();
}

static const void* noPicture(PlatWindow* window)
{
    (void)window;
    return NULL;
}

static void onPaint(PlatWindow* window, PlatCanvas* canvas)
{
    TstViewerThread* t = (TstViewerThread*)window->owner;
    const VekImage* image;
    {
        std::lock_guard<std::mutex> lock(viewerLock());
        int i = findSlot(t);
        if (i < 0) return;
        image = slots[i].image;
    }
    if (image && image->imageData)
        PaintImage(canvas, 0, 0, image);
    else
        canvas->text(canvas, 10, 10, "VEK Image is NULL");
}

static int onCloseRequest(PlatWindow* window)
{
    TstViewerThread* t = (TstViewerThread*)window->owner;
    std::lock_guard<std::mutex> lock(viewerLock());
    freeSlot(t);
    return 1;
}

static int onRightClick(PlatWindow* window, PlatTextDialog* dialog)
{
    TstViewerThread* t = (TstViewerThread*)window->owner;
    std::lock_guard<std::mutex> lock(viewerLock());
    int i = findSlot(t);
    if (i < 0) return 0;
    propertyText(slots[i].text, sizeof slots[i].text, slots[i].image);
    snprintf(dialog->title, sizeof dialog->title, "VEK Image Property");
    snprintf(dialog->text, sizeof dialog->text, "%s", slots[i].text);
    dialog->width = 130;
    dialog->height = 90;
    return 1;
}

static void viewerThread(TstViewerThread* t)
{
    const PlatWinBackend* backend = platWinBackend();
    bool claimed = false;
    if (!t->image) {
        backend->messageBox("Pointer to VekImage is NULL !", "VEK Viewer",
                            PLAT_MB_ICONWARNING, &t->box);
    } else {
        std::lock_guard<std::mutex> lock(viewerLock());
        for (int i = 0; i < TST_MAX_VIEWERS && !claimed; ++i) {
            if (slots[i].thread) continue;
            slots[i].thread = t;
            slots[i].image = t->image;
            slots[i].flags = t->flags;
            slots[i].text[0] = 0;
            claimed = true;
        }
    }
    if (claimed) {
        char errorText[PLAT_WIN_TEXT] = "";
        if (backend->runWindow(&t->plat, errorText) < 0) {
            fflush(stdout);
            fprintf(stderr, "tstVekViewer: no window for \"%s\": %s\n", t->title, errorText);
            fflush(stderr);
        }
    }
    std::lock_guard<std::mutex> lock(viewerLock());
    freeSlot(t);
    t->ended = 1;
    viewerChanged().notify_all();
}

/* ---- Records ---- */

static void deleteRecord(TstViewerThread* t)
{
    if (t->thread.joinable()) t->thread.join();
    free(t->data);
    delete t;
}

/* Joins the threads that have ended; never blocks on a running one. */
static void reapEnded(void)
{
    std::vector<TstViewerThread*> done;
    {
        std::lock_guard<std::mutex> lock(viewerLock());
        std::vector<TstViewerThread*> keep;
        for (TstViewerThread* t : *records) (t->ended ? done : keep).push_back(t);
        records->swap(keep);
    }
    for (TstViewerThread* t : done) deleteRecord(t);
}

static void endAllViewers(void)
{
    std::vector<TstViewerThread*> all;
    {
        std::lock_guard<std::mutex> lock(viewerLock());
        all.swap(*records);
        for (TstViewerThread* t : all) {
            t->plat.endRequested = 1;
            t->box.cancelRequested = 1;
        }
    }
    const PlatWinBackend* backend = platWinBackend();
    for (TstViewerThread* t : all) {
        backend->endWindow(&t->plat);
        backend->cancelBox(&t->box);
    }
    for (TstViewerThread* t : all) deleteRecord(t);
}

static TstViewerThread* newRecord(const VekImage* image, const char* title, int flags)
{
    TstViewerThread* t = new TstViewerThread;
    t->image = NULL;
    t->data = NULL;
    if (image) {
        t->header = *image;
        t->header.roi = NULL;
        t->header.maskROI = NULL;
        t->header.tileInfo = NULL;
        t->header.imageData = t->header.imageDataOrigin = NULL;
        if (image->imageData && image->imageSize > 0) {
            t->data = (char*)malloc((size_t)image->imageSize);
            if (!t->data) {
                delete t;
                return NULL;
            }
            memcpy(t->data, image->imageData, (size_t)image->imageSize);
            t->header.imageData = t->header.imageDataOrigin = t->data;
        }
        t->image = &t->header;
    }
    snprintf(t->title, sizeof t->title, "%s", title ? title : "VEK Viewer");
    t->flags = flags;
    t->started = 0;
    t->counted = 1;
    t->ended = 0;

    PlatWindow& p = t->plat;
    p.x = 0;
    p.y = 0;
    p.clientWidth = image && image->width > 0 ? image->width : 1;
    p.clientHeight = image && image->height > 0 ? image->height : 1;
    p.caption = t->title;
    p.owner = t;
    p.started = onStarted;
    p.picture = noPicture;
    p.closeRequest = onCloseRequest;
    p.endRequested = 0;
    p.handle = 0;
    p.backendData = NULL;
    p.paint = onPaint;
    p.rightClick = onRightClick;
    t->box.cancelRequested = 0;
    t->box.handle = 0;
    t->box.backendData = NULL;
    return t;
}

/* ---- Interface ---- */

TstViewerHandle tstVekViewer(VekImage* image, const char* title, int flags)
{
    if (tstGetKey('B') != NULL || !WindowsAvailable()) return NULL;
    static std::once_flag once;
    std::call_once(once, [] { atexit(endAllViewers); });
    reapEnded();

    if (tstViewerCount() >= TST_MAX_VIEWERS) {
        platWinBackend()->messageBox("Too many threads!", "tstVekViewer", MB_ICONERROR, NULL);
        return NULL;
    }

    TstViewerThread* t = newRecord(image, title, flags);
    if (!t) return NULL;
    {
        std::unique_lock<std::mutex> lock(viewerLock());
        try {
            t->thread = std::thread(viewerThread, t);
        } catch (const std::system_error&) {
            lock.unlock();
            deleteRecord(t);
            return NULL;
        }
        ++viewerCount;
        records->push_back(t);
        viewerChanged().wait_for(lock, std::chrono::milliseconds(START_WAIT_MS),
                                 [t] { return t->started || t->ended; });
        if (!(flags & TST_VIEWER_WAIT)) return t;
    }
    t->thread.join();
    {
        std::lock_guard<std::mutex> lock(viewerLock());
        for (size_t i = 0; i < records->size(); ++i)
            if ((*records)[i] == t) {
                records->erase(records->begin() + (long)i);
                break;
            }
    }
    deleteRecord(t);
    return NULL;
}

int tstViewerCount(void)
{
    std::lock_guard<std::mutex> lock(viewerLock());
    return viewerCount;
}
