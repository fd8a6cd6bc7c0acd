/*
 * cm_tile.cpp - test images whose pixels live in a tile store of the suite:
 * header copies with chosen parts, plain to tiled and back, and freeing an
 * image together with its store.
 *
 * Tile layout inside the store: tiles row after row, left to right, each of
 * tileBytes; inside a tile the rows are the tile row bytes rounded up to the
 * image's alignment apart, and in plane order the channels follow one
 * another, TH rows each. Tiles at the right and bottom edges have room for a
 * whole tile; only their valid part is copied.
 */
#include "cm_tile.h"
#include "cm_misc.h"
#include "tstcore.h"

#include <limits.h>
#include <stdio.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Passed to tstError by refuse, so that reports from this file carry one common file name.
#define TILE_FILE "cm_tile"

// Only reports, it does not leave the caller: each caller still has to free what it holds and
// return its own failure value. The line is a fixed number given at the call, not __LINE__, so
// editing this file does not shift the reported numbers.
static void refuse(int code, const char* funcName, const char* message,
                   int line)
{
    tstError(code, funcName, message, TILE_FILE, line);
}

// Compares addresses, so a NULL callback gives 0. The functions here ask this before they treat
// imageId as a tvekTileStore, because with a foreign callback the pointer may lead to something
// else.
int tvekIsTestCallBack(VekCallBack callBack)
{
    return callBack == tvekCheckedCallBack ||
           callBack == tvekCheckedCallBack2 ||
           callBack == tvekDirectCallBack;
}

/* The sizes of the tile layout of one image. */
typedef struct {
    // In plane order this covers one channel, in pixel order all channels of a row.
    int rowBytes;          /* of the plain image's rows (of one plane) */
    int tileRowBytes;
    int alignedRowBytes;   /* distance of the tile's rows */
    int tileBytes;
    int across;
    int down;
    int64_t bufferBytes;
    int fits;              /* every size above, and the store, fit an int */
} TileGeometry;

// The top bit of depth is masked off and the rest counts bits: 32 gives 4 bytes, and 0x80000010
// gives 2 just as 16 does. A depth of 1 bit would give 0, which is why tileGeometry handles it in
// a branch of its own.
static int elementBytes(int depth)
{
    return (int)(((unsigned)depth & 0x7FFFFFFFu) / 8);
}

static int tileFits(int64_t v) { return v >= 0 && v <= INT_MAX; }

/* Taken in 64 bits: sides, tile sides and channel counts near the int
   range must not wrap; a layout that does not fit is refused by newStore,
   so the copies only ever see fitting ones. */
static void tileGeometry(const VekImage* image, TileGeometry* g)
{
    // Worked example: 100 x 50 pixels, 3 channels of 8 bits in pixel order, tiles of 64 x 32,
    // align 8. Then rowBytes is 300, tileRowBytes and alignedRowBytes are 192, tileBytes is 192 *
    // 32 = 6144, across and down are 2, and bufferBytes is 24576. In plane order a tile row has 64
    // bytes but a tile has 96 rows, again 6144 bytes.
    int64_t w = image->width;
    int64_t h = image->height;
    int64_t tw = image->tileInfo->width;
    int64_t th = image->tileInfo->height;
    int64_t c = image->nChannels;
    int64_t e = elementBytes(image->depth);
    int64_t align = image->align > 0 ? image->align : 1;
    int64_t tileRows = th;
    int64_t rowBytes, tileRowBytes;
    if (image->depth == VEK_DEPTH_1U) {
        // Pixels are packed eight to a byte, so a row 20 pixels wide takes 3 bytes. The division
        // of tw is exact because tvekAllocateImageId accepts only widths that are multiples of 8.
        rowBytes = (w + 7) / 8;
        tileRowBytes = tw / 8;
    } else if (image->dataOrder == VEK_DATA_ORDER_PIXEL) {
        rowBytes = w * e * c;
        tileRowBytes = tw * e * c;
    } else {
        rowBytes = w * e;
        tileRowBytes = tw * e;
        tileRows = th * c;
    }
    // Rounds up by division, so align need not be a power of two: 24 bytes with align 16 become 39
    // / 16 * 16 = 32.
    int64_t alignedRowBytes = (tileRowBytes + align - 1) / align * align;
    // Rounded up so that a partly covered edge tile counts as a whole one. The test for zero keeps
    // an unchecked tile side from causing a division by zero.
    int64_t across = tw > 0 ? (w + tw - 1) / tw : 0;
    int64_t down = th > 0 ? (h + th - 1) / th : 0;
    int64_t tileBytes = 0, bufferBytes = 0;
    // The order matters: a product is formed only after its factors have passed, and the && chain
    // stops at the first one that fails. tileRowBytes needs no test of its own, since rounding up
    // makes alignedRowBytes at least as large.
    int fits = tileFits(rowBytes) && tileFits(alignedRowBytes) && tileFits(across) &&
               tileFits(down) && !__builtin_mul_overflow(alignedRowBytes, tileRows, &tileBytes) &&
               tileFits(tileBytes) && !__builtin_mul_overflow(tileBytes, across, &bufferBytes) &&
               !__builtin_mul_overflow(bufferBytes, down, &bufferBytes) && tileFits(bufferBytes);
    g->fits = fits;
    // Sizes that do not fit are handed out as 0 rather than cut down to an int. newStore looks at
    // fits before it uses any of them.
    g->rowBytes = fits ? (int)rowBytes : 0;
    g->tileRowBytes = fits ? (int)tileRowBytes : 0;
    g->alignedRowBytes = fits ? (int)alignedRowBytes : 0;
    g->tileBytes = fits ? (int)tileBytes : 0;
    g->across = fits ? (int)across : 0;
    g->down = fits ? (int)down : 0;
    g->bufferBytes = fits ? bufferBytes : 0;
}

/* ---- Tile stores ------------------------------------------------------------ */

/* A new, empty store for an image whose tile information was checked. */
static tvekTileStore* newStore(const VekImage* image)
{
    TileGeometry g;
    tileGeometry(image, &g);
    // Zeroed memory is the starting state the callbacks count on: an empty open-tile list, and
    // openNow and openMost at 0.
    tvekTileStore* store = (tvekTileStore*)calloc(1, sizeof(tvekTileStore));
    if (!store) {
        refuse(TST_ERR_NOMEM, "allocateImageId_inMem", "", 591);
        return NULL;
    }
    if (!g.fits) {
        refuse(TST_ERR_NOMEM, "allocateImageId_inMem",
               "\n  the tile store would be larger than an int can count", 604);
        free(store);
        return NULL;
    }
    // At least one byte is requested, so a NULL result means failure even for an empty layout. The
    // cast loses nothing because fits was tested above.
    store->tiles = (char*)vekMalloc(g.bufferBytes > 0 ? (int)g.bufferBytes : 1);
    if (!store->tiles) {
        refuse(TST_ERR_NOMEM, "allocateImageId_inMem", "", 604);
        free(store);
        return NULL;
    }
    /* Tiles that reach past the image keep bytes no pixel owns: start them
       at 0 so that comparisons of whole tiles never read unset memory. */
    memset(store->tiles, 0, g.bufferBytes > 0 ? (size_t)g.bufferBytes : 1);
    store->bufferBytes = (int)g.bufferBytes;
    store->tileBytes = g.tileBytes;
    store->tilesAcross = g.across;
    store->tilesDown = g.down;
    return store;
}

// Tests run in an order where the first fault wins and is the only one reported; the test for
// missing tile information has to lead because the others read through info. On success imageId is
// overwritten, so a store the image already holds must be freed with tvekDeallocateImageId first.
int tvekAllocateImageId(VekImage* image)
{
    const char* fn = "tvekAllocateImageId";
    const VekTileInfo* info = image ? image->tileInfo : NULL;
    const char* fault = NULL;
    int line = 0;
    if (!info) {
        fault = "\n  image->tileInfo == 0"; line = 308;
    } else if (info->width <= 0) {
        fault = "\n  image->tileInfo->width <= 0"; line = 309;
    } else if (info->width % 8 != 0) {
        fault = "\n  image->tileInfo->width % 8 != 0"; line = 310;
    } else if (info->height <= 0) {
        fault = "\n  image->tileInfo->height <= 0"; line = 311;
    } else if (info->height % 8 != 0) {
        fault = "\n  image->tileInfo->height % 8 != 0"; line = 312;
    } else if (!tvekIsTestCallBack(info->callBack)) {
        fault = "\n  image->tileInfo->callBack is wrong"; line = 322;
    }
    if (fault) {
        refuse(TST_ERR_BADARG, fn, fault, line);
        return 0;
    }
    image->imageId = newStore(image);
    if (!image->imageId) {
        // newStore has already reported the cause; this second report adds the calling function to
        // the trace.
        refuse(TST_ERR_BACKTRACE, fn, "", 325);
        return 0;
    }
    return 1;
}

/* Frees every open-tile entry; returns how many there were. */
static int dropOpenTiles(tvekTileStore* store)
{
    int count = 0;
    while (store->openTiles) {
        tvekOpenTile* entry = store->openTiles;
        // The head is unlinked before it is freed, so the list never starts at freed memory. The
        // prev links are not kept up, since the whole list goes.
        store->openTiles = entry->next;
        vekFree(entry->copy);
        free(entry);
        ++count;
    }
    return count;
}

/* Folds a freed store's open-tile maximum into the run's statistic. */
static void countOpenTiles(const tvekTileStore* store);

// Open tiles do not stop the freeing: their private copies are dropped without being written back,
// and only the result turns 0. A foreign callback does stop it, and imageId then stays as it was.
int tvekDeallocateImageId(VekImage* image)
{
    if (!image || !image->tileInfo || !image->imageId) return 1;
    if (!tvekIsTestCallBack(image->tileInfo->callBack)) {
        refuse(TST_ERR_BADARG, "tvekDeallocateImageId",
               "\n  image->tileInfo->callBack is wrong", 345);
        return 0;
    }
    tvekTileStore* store = (tvekTileStore*)image->imageId;
    int result = 1;
    vekFree(store->tiles);
    store->tiles = NULL;
    // The list holds only tiles taken through the checked callbacks; the direct callback makes no
    // entries, so tiles it handed out are not noticed here.
    if (dropOpenTiles(store) > 0) {
        tstError(TST_ERR_INTERNAL, "callBack", "\n  some tiles hasn't been released",
                 NULL, 0);
        result = 0;
    }
    // Has to come before the free, since it reads the store's openMost.
    countOpenTiles(store);
    free(store);
    // Cleared so that a second call finds nothing to free and returns 1.
    image->imageId = NULL;
    return result;
}

/* ---- Open-tile statistic ---------------------------------------------------- */

static int tileCounting = 0;
// Covers only stores that were freed while counting was on; a store still alive has not been added
// yet.
static int maxOpenedTiles = 0;

// The previous value lets a caller switch counting for a while and then restore it. The maximum
// found so far is left alone; tvekResetTileCount clears it.
int tvekSetTileCounting(int on)
{
    int previous = tileCounting;
    tileCounting = on;
    return previous;
}

int tvekGetTileCounting(void) { return tileCounting; }

void tvekResetTileCount(void)
{
    maxOpenedTiles = 0;
    tileCounting = 0;
}

int tvekGetMaxOpenedTiles(void) { return maxOpenedTiles; }

static void countOpenTiles(const tvekTileStore* store)
{
    // With counting off a store leaves no trace in the statistic, however many tiles it had open.
    if (!tileCounting) return;
    if (store->openMost > maxOpenedTiles) maxOpenedTiles = store->openMost;
    // Ten or more tiles open at once are worth a warning, but this does not change what
    // tvekDeallocateImageId returns.
    if (store->openMost > 9) {
        char text[80];
        snprintf(text, sizeof text, "\n  %d tiles has been opened at the same time",
                 store->openMost);
        tstWrite(TW_RUN | TW_CON | TW_LST, "TST Warning: callBack: %s\n", text);
    }
}

/* ---- Pixel copies ----------------------------------------------------------- */

/* Copies between the plain image's data and the tiled image's store; toTiles
   gives the direction. */
static void copyTiles(const VekImage* plain, const VekImage* tiled, bool toTiles)
{
    TileGeometry g;
    // The layout is computed again from the tiled header, not read from the store, so the header
    // fields and tile sides must not change between tvekAllocateImageId and a copy.
    tileGeometry(tiled, &g);
    tvekTileStore* store = (tvekTileStore*)tiled->imageId;
    int th = tiled->tileInfo->height;
    int h = tiled->height;
    // In pixel order and at 1 bit a tile is one block of rows; in plane order the row loop below
    // runs once for each channel.
    int planes = 1;
    if (tiled->depth != VEK_DEPTH_1U && tiled->dataOrder == VEK_DATA_ORDER_PLANE)
        planes = tiled->nChannels;
    // Valid part of the last tile row and column. With 50 rows and tile height 32 the last tiles
    // hold 18 rows; with 300 row bytes and 192 per tile they hold 108 bytes. A remainder of 0
    // means that the last tile is full, hence the second choice.
    int lastRows = h % th ? h % th : th;
    int lastBytes = g.rowBytes % g.tileRowBytes ? g.rowBytes % g.tileRowBytes
                                                : g.tileRowBytes;
    for (int ty = 0; ty < g.down; ++ty) {
        int rows = ty == g.down - 1 ? lastRows : th;
        for (int tx = 0; tx < g.across; ++tx) {
            int bytes = tx == g.across - 1 ? lastBytes : g.tileRowBytes;
            // Tiles are numbered row after row: with 2 across, tile (1,1) is number 3 and starts
            // at 3 * 6144 = 18432. storedTile in the callbacks uses the same formula, so the two
            // must change together.
            char* tile = store->tiles + (size_t)(tx + ty * g.across) * g.tileBytes;
            for (int c = 0; c < planes; ++c) {
                // Planes of a tile are th rows apart even in a bottom tile that has fewer valid
                // rows, whereas planes of the plain image are h rows of widthStep apart.
                char* tilePlane = tile + (size_t)c * th * g.alignedRowBytes;
                char* plainPlane = plain->imageData + (size_t)c * h * plain->widthStep;
                for (int k = 0; k < rows; ++k) {
                    char* t = tilePlane + (size_t)k * g.alignedRowBytes;
                    // For tile (1,1) of the 64 x 32 example, row k = 0 comes from image row 32,
                    // byte 192. Copying only the valid bytes keeps the last column from running
                    // over the end of the plain row.
                    char* p = plainPlane + (size_t)(ty * th + k) * plain->widthStep +
                              (size_t)tx * g.tileRowBytes;
                    if (toTiles)
                        memcpy(t, p, bytes);
                    else
                        memcpy(p, t, bytes);
                }
            }
        }
    }
}

/* The tiled side holds a store of the suite. */
static bool hasStore(const VekImage* image)
{
    return image && image->tileInfo && image->imageId &&
           tvekIsTestCallBack(image->tileInfo->callBack);
}

/* The two headers describe the same pixels. */
static bool sameLayout(const VekImage* a, const VekImage* b)
{
    return a->width == b->width && a->height == b->height &&
           a->depth == b->depth && a->nChannels == b->nChannels &&
           a->dataOrder == b->dataOrder;
}

// Does the work of both directions: plain is the side with imageData and tiled the side with the
// store, whichever of them is the source. The messages are chosen by direction so that they name
// the caller's src and dst.
static int convert(const VekImage* plain, const VekImage* tiled, bool toTiles)
{
    const char* fn = toTiles ? "tvekConvertDataToTiles" : "tvekConvertTilesToData";
    if (!plain || !plain->imageData) {
        refuse(TST_ERR_BADARG, fn, toTiles ? "\n  srcImage->imageData==0"
                                           : "\n  dstImage->imageData==0",
               toTiles ? 400 : 422);
        return 0;
    }
    if (!hasStore(tiled)) {
        refuse(TST_ERR_BADARG, fn,
               toTiles ? "\n  dstImage->tileInfo==0 || dstImage->imageId==0"
                       : "\n  srcImage->tileInfo==0 || srcImage->imageId==0",
               toTiles ? 403 : 420);
        return 0;
    }
    // copyTiles takes its extents from the tiled header alone, so a smaller plain image would be
    // read or written past its end. The alignment may differ, because each side uses its own row
    // distance.
    if (!sameLayout(plain, tiled)) {
        refuse(TST_ERR_BADARG, fn, "\n  srcImage and dstImage differ in layout",
               toTiles ? 403 : 420);
        return 0;
    }
    if (tiled->dataOrder != VEK_DATA_ORDER_PIXEL &&
        tiled->dataOrder != VEK_DATA_ORDER_PLANE)
        return 1;
    copyTiles(plain, tiled, toTiles);
    return 1;
}

int tvekConvertDataToTiles(const VekImage* src, VekImage* dst)
{
    return convert(src, dst, true);
}

int tvekConvertTilesToData(const VekImage* src, VekImage* dst)
{
    // The arguments are swapped because convert expects the plain image first, and here that is
    // the destination.
    return convert(dst, src, false);
}

/* ---- Images ----------------------------------------------------------------- */

int tvekAllocateImage(VekImage* image, int doFill, double value)
{
    if (!image) return 0;
    if (image->depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, doFill, (float)value);
    else
        vekAllocateImage(image, doFill, (int)value);
    // Success is judged by the pixel pointer, since the results of the allocation calls are not
    // looked at.
    return image->imageData != NULL;
}

void tvekSetImage(VekImage* image, double value)
{
    // Only 32f keeps the fraction; for other depths 2.7 is set as 2.
    if (image && image->depth == VEK_DEPTH_32F)
        vekSetFP(image, (float)value);
    else
        vekSet(image, (int)value);
}

/* Gives dst a store holding a copy of src's tiles; 0 without a report when
   either side lacks what is needed. */
static int copyStore(const VekImage* src, VekImage* dst)
{
    if (!src->tileInfo || !src->imageId || !dst->tileInfo) return 0;
    if (!tvekIsTestCallBack(src->tileInfo->callBack)) {
        refuse(TST_ERR_BADARG, "tvekCreateCopyImage",
               "\n  srcImage->tileInfo->callBack is wrong", 209);
        return 0;
    }
    tvekTileStore* from = (tvekTileStore*)src->imageId;
    // The store is sized from dst's own header and tile information. Both sides normally agree,
    // and taking the smaller size below keeps the copy inside both buffers if they do not.
    tvekTileStore* to = newStore(dst);
    if (!to) return 0;
    memcpy(to->tiles, from->tiles,
           (size_t)(from->bufferBytes < to->bufferBytes ? from->bufferBytes
                                                         : to->bufferBytes));
    // Attached only once it is filled. The new store has no open tiles: bytes still in private
    // copies of src's open tiles are not carried over.
    dst->imageId = to;
    return 1;
}

// Builds the header first, then adds the parts asked for one at a time, and ok skips the remaining
// steps after a failure. Parts that src lacks are passed over without an error. The caller owns
// the result and everything attached to it.
VekImage* tvekCreateCopyImage(const VekImage* src, int flags)
{
    const char* fn = "tvekCreateCopyImage";
    if (!src) return NULL;

    /* The header fields are not terminated texts. */
    char model[5] = { 0 }, seq[5] = { 0 };
    memcpy(model, src->colorModel, 4);
    memcpy(seq, src->channelSeq, 4);
    VekImage* copy = vekCreateImageHeader(src->nChannels, src->alphaChannel,
                                          src->depth, model, seq, src->dataOrder,
                                          src->origin, src->align, src->width,
                                          src->height, NULL, NULL, NULL, NULL);
    if (!copy) {
        refuse(TST_ERR_BADARG, fn, "\n  srcImage header is wrong", 243);
        return NULL;
    }
    // Written over whatever the library put there, so that these fields match src byte for byte.
    memcpy(copy->colorModel, src->colorModel, 4);
    memcpy(copy->channelSeq, src->channelSeq, 4);
    memcpy(copy->BorderMode, src->BorderMode, sizeof copy->BorderMode);
    memcpy(copy->BorderConst, src->BorderConst, sizeof copy->BorderConst);

    bool ok = true;
    if ((flags & TVEK_COPY_ROI) && src->roi) {
        const VekROI* r = src->roi;
        copy->roi = vekCreateROI(r->coi, r->xOffset, r->yOffset, r->width, r->height);
        if (!copy->roi) {
            refuse(TST_ERR_BADARG, fn, "\n  srcImage->roi is wrong", 256);
            ok = false;
        }
    }
    if (ok && (flags & TVEK_COPY_MASK) && src->maskROI) {
        // A mask may not have a mask itself. Since tvekCloneImage comes back into this function
        // with all flags, this test also keeps the recursion to one level.
        if (src->maskROI->maskROI) {
            refuse(TST_ERR_BADARG, fn, "\n  srcImage->maskROI->maskROI != NULL", 263);
            ok = false;
        } else {
            copy->maskROI = tvekCloneImage(src->maskROI);
            ok = copy->maskROI != NULL;
        }
    }
    if (ok && (flags & TVEK_COPY_TILE) && src->tileInfo) {
        const VekTileInfo* t = src->tileInfo;
        copy->tileInfo = vekCreateTileInfo(t->callBack, t->id, t->width, t->height);
        if (!copy->tileInfo) {
            refuse(TST_ERR_BADARG, fn, "\n  srcImage->tileInfo is wrong", 275);
            ok = false;
        } else if (src->imageId && !copyStore(src, copy)) {
            ok = false;
        }
    }
    if (ok && (flags & TVEK_COPY_DATA) && src->imageData) {
        // No fill is asked for, because the pixels are copied in right afterwards.
        if (!tvekAllocateImage(copy, 0, 0.0)) {
            refuse(TST_ERR_NOMEM, fn, "", 285);
            ok = false;
        } else {
            int bytes = src->imageSize < copy->imageSize ? src->imageSize
                                                          : copy->imageSize;
            memcpy(copy->imageData, src->imageData, (size_t)bytes);
        }
    }
    if (!ok) {
        // Frees the header together with the parts attached so far, including a tile store.
        tvekDeleteImage(copy);
        return NULL;
    }
    return copy;
}

VekImage* tvekCloneImage(const VekImage* src)
{
    return tvekCreateCopyImage(src, TVEK_COPY_ALL);
}

// Stores go first, because tvekDeallocateImageId needs the tile information and its callback,
// which the library may free. Tiles left open only turn the result to 0; the library's free still
// runs.
int tvekDeallocateImage(VekImage* image, int flags)
{
    if (!image) return 1;
    int result = 1;
    if ((flags & TVEK_COPY_TILE) && image->tileInfo && !tvekDeallocateImageId(image))
        result = 0;
    /* A tiled mask's store would outlive the library's free of the mask. */
    if ((flags & TVEK_COPY_MASK) && hasStore(image->maskROI) &&
        !tvekDeallocateImageId(image->maskROI))
        result = 0;
    vekDeallocate(image, flags);
    return result;
}

int tvekDeleteImage(VekImage* image)
{
    return tvekDeallocateImage(image, TVEK_COPY_ALL);
}

// Copies everything but the pixels, then adds tile information and a store, and fills the store
// from src. src must be plain with pixel data and stays untouched; the new image belongs to the
// caller.
VekImage* tvekCreateTiledImage(const VekImage* src, VekCallBack callBack,
                               int tileWidth, int tileHeight)
{
    const char* fn = "tvekCreateTiledImage";
    if (!src) {
        refuse(TST_ERR_BADARG, fn, "\n  srcImage == NULL", 108);
        return NULL;
    }
    if (!src->imageData || src->tileInfo) {
        refuse(TST_ERR_BADARG, fn,
               "\n  srcImage->imageData==NULL || srcImage->tileInfo!=NULL", 109);
        return NULL;
    }
    // TVEK_COPY_DATA is left out because the pixels are to live in the store, not in imageData.
    VekImage* copy = tvekCreateCopyImage(
        src, TVEK_COPY_HEADER | TVEK_COPY_ROI | TVEK_COPY_TILE | TVEK_COPY_MASK);
    if (!copy) {
        refuse(TST_ERR_BACKTRACE, fn, "", 114);
        return NULL;
    }
    copy->tileInfo = vekCreateTileInfo(callBack ? callBack : tvekCheckedCallBack,
                                       NULL, tileWidth, tileHeight);
    if (!copy->tileInfo) {
        refuse(TST_ERR_NOMEM, fn, "", 120);
    } else {
        tvekAllocateImageId(copy);
        // The result is judged by imageId, which newStore leaves NULL when it fails.
        if (!copy->imageId)
            refuse(TST_ERR_BACKTRACE, fn, "", 124);
        else if (!tvekConvertDataToTiles(src, copy))
            refuse(TST_ERR_BACKTRACE, fn, "", 127);
        else
            return copy;
    }
    // Shared exit of all failures after the copy was made; it copes with an image that has no tile
    // information or no store yet.
    tvekDeleteImage(copy);
    return NULL;
}

// Takes an image with either pixel data or tile information, but not both or neither, as the
// source of the pixels would otherwise be unclear or absent.
VekImage* tvekCreateNonTiledImage(const VekImage* src)
{
    const char* fn = "tvekCreateNonTiledImage";
    if (!src) {
        refuse(TST_ERR_BADARG, fn, "\n  srcImage == NULL", 143);
        return NULL;
    }
    if (!src->imageData && !src->tileInfo) {
        refuse(TST_ERR_BADARG, fn,
               "\n  srcImage->imageData==NULL && srcImage->tileInfo==NULL", 145);
        return NULL;
    }
    if (src->imageData && src->tileInfo) {
        refuse(TST_ERR_BADARG, fn,
               "\n  srcImage->imageData!=NULL && srcImage->tileInfo!=NULL", 148);
        return NULL;
    }
    // Without TVEK_COPY_TILE the copy has no tile information, which is what makes it plain.
    VekImage* copy = tvekCreateCopyImage(
        src, TVEK_COPY_HEADER | TVEK_COPY_DATA | TVEK_COPY_ROI | TVEK_COPY_MASK);
    if (!copy) {
        refuse(TST_ERR_BACKTRACE, fn, "", 152);
        return NULL;
    }
    // A plain src had its pixels copied with the header. Only a tiled one goes on, to get fresh
    // pixel memory filled from its store.
    if (copy->imageData) return copy;
    if (!tvekAllocateImage(copy, 0, 0.0)) {
        refuse(TST_ERR_NOMEM, fn, "", 156);
    } else if (!tvekConvertTilesToData(src, copy)) {
        refuse(TST_ERR_BACKTRACE, fn, "", 160);
    } else {
        return copy;
    }
    tvekDeleteImage(copy);
    return NULL;
}
