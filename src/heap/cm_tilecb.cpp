/*
 * cm_tilecb.cpp - the tile callbacks that serve test-tiled images to the
 * library during a tiled call.
 *
 * The checked callbacks hand out a private copy of each tile and hold the
 * library to the protocol: no tile taken twice before its release, no
 * release of a tile not taken, a tile taken for reading comes back
 * unchanged, a tile taken for writing is copied back. Violations are
 * reported as framework error -103 (so tstErrStatus shows them after the
 * call) and answered with no tile; the library's operation goes on. The
 * direct callback hands out the stored tile itself and only counts, for
 * runs where checking would distort what is measured.
 */
#include "cm_tile.h"
#include "tstcore.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Reports without a file or line, and does not end the callback: the caller itself decides what to
// answer the library.
static void protocolError(const char* funcName, const char* message)
{
    tstError(TST_ERR_INTERNAL, funcName, message, NULL, 0);
}

// Nothing here checks what imageId points to; the cast relies on it having been set by
// tvekAllocateImageId or by a copy of a tiled image.
static tvekTileStore* storeOf(const VekImage* image)
{
    if (!image || !image->tileInfo || !image->imageId) {
        protocolError("callBack", "!image || !image->tileInfo || !image->imageId");
        return NULL;
    }
    return (tvekTileStore*)image->imageId;
}

// Reports the first index out of range and names the last valid one: with 2 tiles across, xIndex 2
// gives "xIndex = 2 > 1".
static bool validIndex(const tvekTileStore* store, int xIndex, int yIndex)
{
    char text[80];
    if (xIndex < 0)
        snprintf(text, sizeof text, "xIndex = %d < 0", xIndex);
    else if (yIndex < 0)
        snprintf(text, sizeof text, "yIndex = %d < 0", yIndex);
    else if (xIndex >= store->tilesAcross)
        snprintf(text, sizeof text, "xIndex = %d > %d", xIndex, store->tilesAcross - 1);
    else if (yIndex >= store->tilesDown)
        snprintf(text, sizeof text, "yIndex = %d > %d", yIndex, store->tilesDown - 1);
    else
        return true;
    protocolError("callBack", text);
    return false;
}

// Must match the tile order that copyTiles writes. The indexes have to pass validIndex first, as
// nothing is checked here.
static char* storedTile(const tvekTileStore* store, int xIndex, int yIndex)
{
    return store->tiles +
           (size_t)(xIndex + yIndex * store->tilesAcross) * store->tileBytes;
}

// There is at most one entry for a tile, because takeTile refuses a second take, so the first
// match is the only one.
static tvekOpenTile* findOpen(const tvekTileStore* store, int xIndex, int yIndex)
{
    for (tvekOpenTile* e = store->openTiles; e; e = e->next)
        if (e->xIndex == xIndex && e->yIndex == yIndex) return e;
    return NULL;
}

static void countTake(tvekTileStore* store)
{
    // Taking two tiles, releasing one and taking another moves openNow through 1, 2, 1, 2 and
    // leaves openMost at 2. The peak is read when the store is freed.
    if (++store->openNow > store->openMost) store->openMost = store->openNow;
}

static char* takeTile(tvekTileStore* store, int xIndex, int yIndex, int mode)
{
    const char* fn = mode == VEK_GET_TILE_TO_READ
                         ? "callBack, mode=VEK_GET_TILE_TO_READ"
                         : "callBack, mode=VEK_GET_TILE_TO_WRITE";
    char text[96];
    if (findOpen(store, xIndex, yIndex)) {
        snprintf(text, sizeof text,
                 "\n  tile (%d,%d) has been already got and doesn't released",
                 xIndex, yIndex);
        protocolError(fn, text);
        return NULL;
    }
    tvekOpenTile* entry = (tvekOpenTile*)calloc(1, sizeof(tvekOpenTile));
    char* copy = (char*)vekMalloc(store->tileBytes > 0 ? store->tileBytes : 1);
    // Both allocations are tested together, so whichever succeeded is given back.
    if (!entry || !copy) {
        free(entry);
        vekFree(copy);
        tstError(TST_ERR_NOMEM, fn, "No memory", NULL, 0);
        return NULL;
    }
    // Done for writing too: the whole tile is copied back on release, so pixels the library does
    // not touch must already hold their stored values.
    memcpy(copy, storedTile(store, xIndex, yIndex), (size_t)store->tileBytes);
    entry->mode = mode;
    entry->xIndex = xIndex;
    entry->yIndex = yIndex;
    entry->copy = copy;
    // The new entry becomes the head, and its prev stays NULL from calloc. releaseTile recognises
    // the head by that.
    entry->next = store->openTiles;
    if (store->openTiles) store->openTiles->prev = entry;
    store->openTiles = entry;
    return copy;
}

// Ends a take: checks or stores the private copy according to the mode it was taken with, then
// unlinks and frees it. The library's pointer to the tile is invalid afterwards.
static void releaseTile(tvekTileStore* store, int xIndex, int yIndex)
{
    const char* fn = "callBack, mode=VEK_RELEASE_TILE";
    char text[96];
    tvekOpenTile* entry = findOpen(store, xIndex, yIndex);
    if (!entry) {
        snprintf(text, sizeof text, "\n  tile (%d,%d) hasn't been got", xIndex, yIndex);
        protocolError(fn, text);
        return;
    }
    char* tile = storedTile(store, xIndex, yIndex);
    if (entry->mode == VEK_GET_TILE_TO_READ) {
        // Compares the whole tile, including row padding and the room past the image edge, so a
        // stray write there is found as well. The stored tile keeps its old bytes.
        if (memcmp(entry->copy, tile, (size_t)store->tileBytes) != 0) {
            snprintf(text, sizeof text,
                     "\n  tile (%d,%d) has been got to read but it's been changed",
                     xIndex, yIndex);
            protocolError(fn, text);
        }
    } else {
        // Only now do written pixels reach the store; until the release it still holds the old
        // ones.
        memcpy(tile, entry->copy, (size_t)store->tileBytes);
    }
    if (entry->prev) entry->prev->next = entry->next;
    else store->openTiles = entry->next;
    if (entry->next) entry->next->prev = entry->prev;
    vekFree(entry->copy);
    free(entry);
}

// Answers through tileInfo->tileData, the one place where the library finds the tile; NULL there
// means no tile. It can be set although image is const, because only the pointer to the tile
// information is const.
static void checkedCallBack(const VekImage* image, int xIndex, int yIndex, int mode)
{
    tvekTileStore* store = storeOf(image);
    if (!store) return;
    VekTileInfo* info = image->tileInfo;
    if (!validIndex(store, xIndex, yIndex)) {
        info->tileData = NULL;
        return;
    }
    switch (mode) {
    case VEK_GET_TILE_TO_READ:
    case VEK_GET_TILE_TO_WRITE:
        info->tileData = takeTile(store, xIndex, yIndex, mode);
        countTake(store);
        break;
    case VEK_RELEASE_TILE:
        releaseTile(store, xIndex, yIndex);
        info->tileData = NULL;
        --store->openNow;
        break;
    default:
        protocolError("callBack", "mode is wrong");
        info->tileData = NULL;
        break;
    }
}

void tvekCheckedCallBack(const VekImage* image, int xIndex, int yIndex, int mode)
{
    checkedCallBack(image, xIndex, yIndex, mode);
}

// Has a separate body so that it gets an address of its own, for tests that need two different
// callbacks with the same behaviour.
void tvekCheckedCallBack2(const VekImage* image, int xIndex, int yIndex, int mode)
{
    checkedCallBack(image, xIndex, yIndex, mode);
}

// Writes by the library land in the store at once and no entry is made, so double takes and
// changes to tiles taken for reading go unnoticed. Only the indexes of a take and the mode are
// checked.
void tvekDirectCallBack(const VekImage* image, int xIndex, int yIndex, int mode)
{
    tvekTileStore* store = storeOf(image);
    if (!store) return;
    VekTileInfo* info = image->tileInfo;
    switch (mode) {
    case VEK_GET_TILE_TO_READ:
    case VEK_GET_TILE_TO_WRITE:
        info->tileData = validIndex(store, xIndex, yIndex)
                             ? storedTile(store, xIndex, yIndex)
                             : NULL;
        countTake(store);
        break;
    case VEK_RELEASE_TILE:
        --store->openNow;
        break;
    default:
        protocolError("callBack", "mode is wrong");
        info->tileData = NULL;
        break;
    }
}
