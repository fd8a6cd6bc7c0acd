/*
 * tiles.cpp - the tile access layer.
 */
#include "core/tiles.h"
#include "core/layout.h"

#include <cxxabi.h>

#include <cstdio>

namespace vk {

namespace {

/* Headers over one store share the imageId the store hangs on; stores
 * without an imageId are told apart by their tile info. */
const void* storeOf(const VekImage* img)
{
    return img->imageId ? img->imageId : (const void*)img->tileInfo;
}

/* Runs the caller's tile callback.  An exception from it is the callback
 * failing (-7): it must not unwind through the library, whose releases run
 * from destructors.  False when it threw (the error is raised). */
bool runCallBack(Call& call, VekCallBack cb, const VekImage* img, int x, int y, int mode)
{
    try {
        cb(img, x, y, mode);
        // The C++ runtime unwinds a cancelled or exiting thread with this exception. Swallowing it
        // in the catch-all below would abort the process, so it goes on.
        return true;
    } catch (abi::__forced_unwind&) {
        throw;
    } catch (...) {
    }
    char context[80];
    std::snprintf(context, sizeof context, "the callback for tile (%d,%d) threw an exception", x,
                  y);
    VEK_RAISE(call, kStsCallBack, context);
    return false;
}

} // namespace

TileLayout tileLayout(const VekImage* img)
{
    TileLayout t;
    t.width = img->tileInfo->width;
    t.height = img->tileInfo->height;
    // Computed from the tile's width, not the image's, since rows inside a tile are spaced by the
    // tile's own step.
    t.step = (int)widthStepOf(t.width, img->depth, img->nChannels, img->dataOrder, img->align);
    t.plane = (int64_t)t.step * t.height;
    return t;
}

// The mode is not compared: take() decides whether the mode a tile was opened with will do.
Tiles::Entry* Tiles::find(const void* store, VekCallBack cb, int x, int y)
{
    for (int i = 0; i < nOpen_; i++) {
        Entry& e = open_[i];
        if (e.store == store && e.callBack == cb && e.x == x && e.y == y) return &e;
    }
    return nullptr;
}

// The last entry fills the gap, so indices and Entry pointers held across this call may name
// another tile. The entry is copied and dropped before the callback runs, so a release that throws
// is not tried again.
void Tiles::releaseEntry(int i)
{
    Entry e = open_[i];
    open_[i] = open_[--nOpen_];
    runCallBack(call_, e.callBack, e.img, e.x, e.y, VEK_RELEASE_TILE);
}

bool Tiles::makeRoom()
{
    if (nOpen_ < kMaxOpen) return true;
    int oldest = -1;
    for (int i = 0; i < nOpen_; i++)
        if (open_[i].pins == 0 && (oldest < 0 || open_[i].used < open_[oldest].used))
            oldest = i;
    // Every slot is pinned, so no tile can be closed without breaking a pointer still in use.
    if (oldest < 0) {
        VEK_RAISE(call_, kStsInternal, "more than 9 tiles are needed at once");
        return false;
    }
    releaseEntry(oldest);
    return true;
}

char* Tiles::take(const VekImage* img, int xIndex, int yIndex, int mode, bool pin)
{
    const void* store = storeOf(img);
    VekCallBack cb = img->tileInfo->callBack;
    if (Entry* e = find(store, cb, xIndex, yIndex)) {
        // A tile open for writing serves both modes; one open for reading serves only reads.
        if (e->mode == VEK_GET_TILE_TO_WRITE || mode == VEK_GET_TILE_TO_READ) {
            e->pins += pin ? 1 : 0;
            e->used = ++clock_;
            return e->data;
        }
        // Taking the tile anew would release it first, while whoever pinned it may still hold its
        // data pointer.
        if (e->pins > 0) {
            VEK_RAISE(call_, kStsInternal, "a tile open for reading is wanted for writing");
            return nullptr;
        }
        releaseEntry((int)(e - open_));
    }
    if (!makeRoom()) return nullptr;
    VekTileInfo* info = img->tileInfo;
    // Cleared so that a pointer left from an earlier tile is not mistaken for this one's when the
    // callback sets nothing.
    info->tileData = nullptr;
    if (!runCallBack(call_, cb, img, xIndex, yIndex, mode)) return nullptr;
    char* data = info->tileData;
    if (!data) {
        char context[80];
        std::snprintf(context, sizeof context, "the callback gave no data for tile (%d,%d)",
                      xIndex, yIndex);
        VEK_RAISE(call_, kStsCallBack, context);
        return nullptr;
    }
    Entry& e = open_[nOpen_++];
    // Recorded only after the callback has given data, so a failed take is never released. The
    // release goes through this same img, which must therefore outlive the entry. The growing
    // clock gives each use its own number, so makeRoom() finds one oldest tile.
    e = Entry{img, store, cb, xIndex, yIndex, mode, data, pin ? 1 : 0, ++clock_};
    if (nOpen_ > mostOpen_) mostOpen_ = nOpen_;
    return data;
}

void Tiles::unpinAll()
{
    for (int i = 0; i < nOpen_; i++) open_[i].pins = 0;
}

// Pins are ignored here. The count drops before each callback, so the loop ends even when releases
// fail.
void Tiles::releaseAll()
{
    while (nOpen_ > 0) releaseEntry(nOpen_ - 1);
}

} // namespace vk
