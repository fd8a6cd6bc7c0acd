/*
 * tiles.h - the tile access layer.
 *
 * A tiled image has no pixel data of its own: its tileInfo names a callback
 * that hands out one tile at a time.  Asked with (image, xIndex, yIndex,
 * mode) - mode VEK_GET_TILE_TO_READ or VEK_GET_TILE_TO_WRITE - the callback
 * sets image->tileInfo->tileData to the tile's pixels; VEK_RELEASE_TILE gives
 * the tile back.  A tile is laid out as an image of tileInfo->width x
 * tileInfo->height with the image's nChannels, depth, data order and
 * alignment (see layout.h); tile (x, y) holds the image's columns from
 * x * width and rows from y * height, and only the part inside the image
 * means anything.
 *
 * Every operation that touches pixels makes one Tiles record and takes
 * every tile through it.  The record
 *  - keeps at most kMaxOpen tiles open at once, releasing the least
 *    recently used tile that nobody pins when it needs room;
 *  - serves a tile that is already open (also to another header over the
 *    same store) without asking again, and takes a tile that is open for
 *    reading anew for writing when a writer needs it;
 *  - never writes into a tile it took for reading (callers do not either:
 *    the data pointer of a read tile is for reading);
 *  - releases every tile when it is destroyed, on error paths too;
 *  - on a NULL tileData raises -7 through the call, returns NULL, and the
 *    caller stops.
 */
#ifndef VEK_SRC_TILES_H
#define VEK_SRC_TILES_H

#include <cstdint>

#include "vek.h"
#include "core/error.h"

namespace vk {

/* Where a tile's elements lie (as layout.h lays out an image). */
struct TileLayout {
    int width, height;   /* tile sides */
    int step;            /* bytes per tile row */
    int64_t plane;       /* bytes per plane: step * height */
};

TileLayout tileLayout(const VekImage* img);

class Tiles {
public:
    static const int kMaxOpen = 9;

    explicit Tiles(Call& call) : call_(call) {}
    ~Tiles() { releaseAll(); }
    Tiles(const Tiles&) = delete;
    Tiles& operator=(const Tiles&) = delete;

    /* The pixels of tile (xIndex, yIndex) of img, taken with mode 1 (read)
     * or 2 (write), or NULL after an error was raised.  A pinned tile stays
     * open until unpinAll; an unpinned one may be released to make room. */
    char* take(const VekImage* img, int xIndex, int yIndex, int mode, bool pin);

    void unpinAll();
    void releaseAll();

    /* The call the record raises its errors through. */
    Call& call() { return call_; }

    /* The most tiles this record has held open at once. */
    int mostOpen() const { return mostOpen_; }

private:
    struct Entry {
        const VekImage* img;     /* the header the tile was taken through */
        const void* store;       /* identity of the tile store */
        VekCallBack callBack;
        int x, y, mode;
        char* data;
        int pins;
        uint64_t used;
    };

    Entry* find(const void* store, VekCallBack cb, int x, int y);
    void releaseEntry(int i);
    bool makeRoom();

    Call& call_;
    Entry open_[kMaxOpen];
    int nOpen_ = 0;
    int mostOpen_ = 0;
    uint64_t clock_ = 0;
};

} // namespace vk

#endif
