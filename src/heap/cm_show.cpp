/*
 * cm_show.cpp - image display for data-set tests.
 *
 * A shown image's bitmap is freed only after the window module has closed
 * its window; the window threads read it while the window is open.
 */
#include "cm_show.h"
#include "cm_misc.h"
#include "tstcore.h"
#include "tstmem.h"

#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Turns a library image into a packed bitmap, opens a window on it and keeps a record until the
// window is closed. tvekShowImageAt chooses between the tile mosaic and the plain path; the mosaic
// also ends in tvekShowPlainImage, which runs fullCopy, toEightBits, toBitmapLayout, packBitmap
// and placeWindow in that order. The two middle steps consume their input, so only the latest
// image has to be freed. The records hang off shown, and the windows share the cascade state in
// placing until a wait or close empties the list. The last functions build separate images from
// tiles, alpha channels or raw data.
#define SHOW_FILE "../src/heap/cm_show.cpp"

static tvekShownImage* shown = NULL;
static int showDepth = 1;
static int showTiles = 0;

/* Placement state; all 0 after a reset. */
static struct {
    // One count per cascade mode 0 to 4. placeWindow raises it and freeRecord lowers it, so a
    // freed window's step is used again.
    int counter[5];
    int column;       /* right column's origin, or while columnState is 0
                         the rightmost edge of the mode 0 and 1 windows */
    int columnState;  /* 0 unused, 1 from the left column, 2 centred */
    int row;          /* bottom row's origin, likewise with heights */
    int rowState;
    // The Set flags are needed because 0 is a valid centre origin, for a window as wide or as high
    // as the screen.
    int centreX, centreXSet;
    int centreY, centreYSet;
    // Next free spot of the side-by-side mode; flowBottom is the lowest edge reached so far and
    // becomes the y of the next row.
    int flowX, flowY, flowBottom;
} placing;

// Runs once no image is shown, so that the next windows choose their column, row and centre
// origins afresh.
static void resetPlacement(void)
{
    memset(&placing, 0, sizeof placing);
}

// The records belong to this file and are freed by the next wait or close, so a caller must not
// keep the pointer across one.
const tvekShownImage* tvekShownImages(void)
{
    return shown;
}

int tvekDisplayOff(void)
{
    return tstGetKey('B') != NULL || !WindowsAvailable();
}

// Returns the value just set, not the previous one; a caller that wants to restore the setting has
// to read it first.
int tvekSetShowDepth(int on) { return showDepth = on; }
int tvekGetShowDepth(void) { return showDepth; }
int tvekSetShowTiles(int on) { return showTiles = on; }
int tvekGetShowTiles(void) { return showTiles; }

/* ---- Library steps ---- */

static bool libOk(void)
{
    // The status outlives the call that set it, so the functions below zero it before their first
    // library step. Without that, an older error would pass for a failure of the current step.
    return vekGetErrStatus() == 0;
}

static void freeImage(VekImage* image)
{
    if (image) vekDeallocate(image, VEK_IMAGE_ALL);
}

static void allocate(VekImage* image)
{
    if (image->depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 0, 0.0f);
    else
        vekAllocateImage(image, 0, 0);
}

/* A plain header like image's with the given depth, layout and size; no
   ROI, mask or tiles. NULL (status set) on failure. */
static VekImage* newHeader(const VekImage* image, int depth, const char* model,
                           const char* sequence, int order, int origin, int align,
                           int width, int height)
{
    return vekCreateImageHeader(image->nChannels, image->alphaChannel, depth, model,
                                sequence, order, origin, align, width, height, NULL,
                                NULL, NULL, NULL);
}

/* The whole image, pixels included, without ROI and mask. */
static VekImage* fullCopy(VekImage* image)
{
    // The ROI and mask are unhooked from the caller's header so that the clone covers the whole
    // picture. They go back before the result is checked, which leaves the caller's image intact
    // on failure too.
    VekROI* roi = image->roi;
    VekImage* mask = image->maskROI;
    image->roi = NULL;
    image->maskROI = NULL;
    vekSetErrStatus(0);
    VekImage* copy = vekCloneImage(image);
    if (copy && libOk() && image->tileInfo) vekCopy(image, copy);
    image->roi = roi;
    image->maskROI = mask;
    if (!copy || !libOk()) {
        freeImage(copy);
        return NULL;
    }
    return copy;
}

/* The copy brought to 8u; the copy is consumed. */
static VekImage* toEightBits(VekImage* copy, tvekShownImage* record)
{
    // An 8u copy is passed through as it is, so the result may be the same pointer as the input.
    // In the other cases the input is freed here, on success and on failure.
    if (copy->depth == VEK_DEPTH_8U) return copy;
    vekSetErrStatus(0);
    VekImage* eight = newHeader(copy, VEK_DEPTH_8U, "", "", copy->dataOrder, copy->origin,
                                copy->align, copy->width, copy->height);
    if (eight && libOk()) vekAllocateImage(eight, 0, 0);
    bool ok = eight && libOk();
    if (ok) {
        switch (copy->depth) {
        case VEK_DEPTH_1U:
            vekBitonalToGray(copy, eight, 0, 255);
            break;
        case VEK_DEPTH_32F: {
            // The true range goes into the record, where the window title reads it; the widened
            // range below stays local to the scaling.
            if (vekMinMaxFP(copy, &record->minimum, &record->maximum) != 0) {
                ok = false;
                break;
            }
            // The difference is taken in double because hi - lo of two large floats can overflow.
            // The negated test also catches a NaN. A picture that is 5.0 throughout is scaled from
            // 4 to 6 and so does not divide by a zero range.
            float lo = record->minimum, hi = record->maximum;
            /* A flat picture gets a range around its value. */
            if (!((double)hi - lo > FLT_MIN)) {
                lo = record->minimum - 1;
                hi = record->maximum + 1;
            }
            vekScaleFP(copy, eight, lo, hi);
            break;
        }
        default:
            vekScale(copy, eight);
            break;
        }
        ok = ok && libOk();
    }
    freeImage(copy);
    if (!ok) {
        freeImage(eight);
        return NULL;
    }
    return eight;
}

/* The 8u image in the bitmap's layout: pixel order, bottom-left origin,
   4-byte rows. The input is consumed. */
static VekImage* toBitmapLayout(VekImage* eight)
{
    // With a single channel, pixel order and plane order lay the data out identically. Relabelling
    // the header can therefore spare a conversion.
    if (eight->nChannels == 1) eight->dataOrder = VEK_DATA_ORDER_PIXEL;
    if (eight->dataOrder == VEK_DATA_ORDER_PIXEL && eight->origin == VEK_ORIGIN_BL &&
        eight->align == VEK_ALIGN_4BYTES)
        return eight;
    vekSetErrStatus(0);
    VekImage* laid = newHeader(eight, eight->depth, "", "", VEK_DATA_ORDER_PIXEL,
                               VEK_ORIGIN_BL, VEK_ALIGN_4BYTES, eight->width,
                               eight->height);
    if (laid && libOk()) vekAllocateImage(laid, 0, 0);
    if (laid && libOk()) vekConvert(eight, laid);
    bool ok = laid && libOk();
    // The input is freed only after the conversion has read it, and also when the new header or
    // its pixels could not be made.
    freeImage(eight);
    if (!ok) {
        freeImage(laid);
        return NULL;
    }
    return laid;
}

/* The packed bitmap of a prepared image; NULL for a channel count a
   bitmap cannot hold. */
static void* packBitmap(const VekImage* image)
{
    int bitCount, colours;
    switch (image->nChannels) {
    case 1: bitCount = 8; colours = 256; break;
    case 3: bitCount = 24; colours = 0; break;
    case 4: bitCount = 32; colours = 0; break;
    default: return NULL;
    }
    BITMAPINFOHEADER header;
    memset(&header, 0, sizeof header);
    // 40 is the size of BITMAPINFOHEADER. The positive height below means bottom-up rows, which is
    // why toBitmapLayout asks for a bottom-left origin.
    header.biSize = 40;
    header.biWidth = image->width;
    header.biHeight = image->height;
    header.biPlanes = 1;
    header.biBitCount = (uint16_t)bitCount;
    header.biCompression = VEK_BI_RGB;
    header.biClrUsed = (uint32_t)colours;

    // Rows are rounded up to 32 bits. A 24-bit row of 5 pixels has 120 bits: (120 + 31) / 32 * 4
    // gives 16 bytes, 15 of them pixels.
    int64_t rowBytes = ((int64_t)bitCount * image->width + 31) / 32 * 4;
    int64_t pixelBytes = rowBytes * image->height;
    // 1064 is the 40-byte header plus 256 palette entries of 4 bytes. The palette room is reserved
    // for 24 and 32 bits as well, where the pixels follow the header directly.
    int64_t size = pixelBytes + 1064;
    // The sizes are computed in 64 bits because tstmAlloc is handed an int; a larger bitmap is
    // refused before the cast could cut it.
    if (size > INT32_MAX) return NULL;
    char* dib = (char*)tstmAlloc((int)size, SHOW_FILE, __LINE__);
    if (!dib) return NULL;
    memcpy(dib, &header, sizeof header);
    unsigned char* palette = (unsigned char*)dib + 40;
    for (int i = 0; i < colours; ++i) {
        // Entry i is the grey (i, i, i), so an 8-bit pixel value is displayed as its own
        // brightness.
        palette[4 * i] = palette[4 * i + 1] = palette[4 * i + 2] = (unsigned char)i;
        palette[4 * i + 3] = 0;
    }
    // The smaller of the two sizes is copied, so neither the image's data nor the bitmap's pixel
    // area is overrun if they differ.
    int64_t copied = image->imageSize < pixelBytes ? image->imageSize : pixelBytes;
    memcpy(dib + 40 + 4 * colours, image->imageData, (size_t)copied);
    return dib;
}

/* ---- Placement ---- */

static int columnOrigin(int winW, int halfW)
{
    if (placing.columnState != 0) return placing.column;
    placing.columnState = 1;
    if (placing.column != 0) return placing.column < halfW ? placing.column : halfW;
    // No window of the left column has been recorded, so the column is centred on this first
    // window. With halfW 960 and winW 400 the origin is 760; a window wider than the screen starts
    // at 0. Later windows keep this origin whatever their width.
    placing.columnState = 2;
    placing.column = halfW - winW / 2;
    if (placing.column < 0) placing.column = 0;
    return placing.column;
}

static int rowOrigin(int winH, int halfH)
{
    if (placing.rowState != 0) return placing.row;
    placing.rowState = 1;
    if (placing.row != 0) return placing.row < halfH ? placing.row : halfH;
    // The same choice for the bottom row: without a recorded height above it, the row is centred
    // on the first window placed in it.
    placing.rowState = 2;
    placing.row = halfH - winH / 2;
    if (placing.row < 0) placing.row = 0;
    return placing.row;
}

/* Chooses (x, y) for a bitmap of this size; returns the mode it placed
   with. */
static int placeWindow(int place, int width, int height, int* x, int* y)
{
    int caption = CaptionHeight();
    int bx = BorderWidth3(), by = BorderHeight3();
    int fullW = ScreenWidth(), fullH = ScreenHeight();
    // The outer window size counts, since neighbours must clear the borders and the caption as
    // well as the bitmap.
    int winW = width + 2 * bx;
    int winH = height + 2 * by + caption;

    if (place == TVEK_PLACE_FLOW) {
        int limW = fullW + 2 * (by + caption);
        int limH = fullH + 2 * (by + caption);
        // A window that would pass the right limit starts a new row at flowBottom. If that row
        // does not fit in height either, placing begins again at the top and covers older windows.
        if (placing.flowX + winW > limW) {
            placing.flowX = 0;
            placing.flowY = placing.flowBottom;
            if (placing.flowY + winH > limH) placing.flowY = 0;
        }
        *x = placing.flowX;
        *y = placing.flowY;
        placing.flowX += winW;
        if (placing.flowY + winH > placing.flowBottom) placing.flowBottom = placing.flowY + winH;
        return place;
    }
    // For any other value x and y keep what the caller passed in, and no counter is touched.
    if (place < 0 || place > 4) return place;

    // One cascade step moves a window down and right by a caption and a border, which leaves the
    // title of the window beneath visible.
    int step = caption + by;
    int halfW = fullW / 2, halfH = fullH / 2;
    int least = halfW < halfH ? halfW : halfH;
    // The number of steps before the cascade returns to its origin. With least 540 and step 30 it
    // is (540 - 60) / 30 = 16, so the 17th window gets offset 0 again. The guards keep the modulo
    // below from dividing by zero on a tiny screen or a zero step.
    int slots = step > 0 ? (least - 2 * step) / step : 1;
    if (slots < 1) slots = 1;
    int mode = place;
    // When column and row were both centred, mode 3 already cascades from the middle of the
    // screen. Mode 4 then joins that cascade and its counter instead of starting a second one over
    // it.
    if (mode == 4 && placing.columnState == 2 && placing.rowState == 2) mode = 3;
    int off = (placing.counter[mode] % slots) * step;

    // While the right column has no origin yet, the left windows push its edge outwards. Once
    // columnOrigin has fixed the state, wider windows no longer move it. Mode 0 lies both left and
    // on top, so it feeds this edge and the row edge below.
    if ((mode == 0 || mode == 1) && placing.columnState == 0 && off + winW > placing.column)
        placing.column = off + winW;
    if ((mode == 0 || mode == 2) && placing.rowState == 0 && off + winH > placing.row)
        placing.row = off + winH;

    switch (mode) {
    case 0: *x = off; *y = off; break;
    case 1: *x = off; *y = rowOrigin(winH, halfH) + off; break;
    case 2: *x = columnOrigin(winW, halfW) + off; *y = off; break;
    case 3:
        *x = columnOrigin(winW, halfW) + off;
        *y = rowOrigin(winH, halfH) + off;
        break;
    default:
        // The first centred window fixes the origin for the whole cascade; later ones of another
        // size are offset from that point, not centred anew.
        if (!placing.centreXSet) {
            placing.centreX = halfW - winW / 2 > 0 ? halfW - winW / 2 : 0;
            placing.centreXSet = 1;
        }
        if (!placing.centreYSet) {
            placing.centreY = halfH - winH / 2 > 0 ? halfH - winH / 2 : 0;
            placing.centreYSet = 1;
        }
        *x = placing.centreX + off;
        *y = placing.centreY + off;
        break;
    }
    ++placing.counter[mode];
    // This can differ from the requested mode, 3 instead of 4. The record has to store it so that
    // freeRecord lowers the counter that was raised.
    return mode;
}

/* ---- Shown images ---- */

static void freeRecord(tvekShownImage* record)
{
    // Place -1 and the side-by-side mode have no counter, so the range test also guards the array
    // index.
    if (record->place >= 0 && record->place <= 4 && placing.counter[record->place] > 0)
        --placing.counter[record->place];
    // The bitmap came from tstmAlloc and the record from calloc, so each goes back through its own
    // release function.
    tstFree(record->dib);
    free(record);
}

/* Takes up to count records off the head (count < 0: all). */
static void freeRecords(int count)
{
    // The head is the newest record, so the records freed here are those of the newest windows.
    // The windows must be closed already. A negative count never reaches 0 and runs to the end of
    // the list.
    while (shown && count != 0) {
        tvekShownImage* record = shown;
        shown = record->next;
        freeRecord(record);
        if (count > 0) --count;
    }
}

static const char* depthTitle(int depth)
{
    switch (depth) {
    case VEK_DEPTH_1U:  return "1u";
    case VEK_DEPTH_8U:  return "8u";
    case VEK_DEPTH_16U: return "16u";
    case VEK_DEPTH_8S:  return "8s";
    case VEK_DEPTH_16S: return "16s";
    case VEK_DEPTH_32S: return "32s";
    default:            return "???";
    }
}

// Links a record first and fills it while the image is converted; the caller's image is only
// copied. A failed conversion or a channel count other than 1, 3 or 4 gives NULL and leaves no
// record behind.
TstWinHandle tvekShowPlainImage(VekImage* image, const char* title, int place, int x,
                                int y)
{
    if (tvekDisplayOff() || !image) return NULL;

    tvekShownImage* record = (tvekShownImage*)calloc(1, sizeof *record);
    if (!record) return NULL;
    record->depth = image->depth;
    // A record without a window must not carry a cascade mode, as calloc's 0 would be one.
    record->place = -1;
    record->next = shown;
    shown = record;

    VekImage* prepared = fullCopy(image);
    if (prepared) prepared = toEightBits(prepared, record);
    if (prepared) prepared = toBitmapLayout(prepared);
    void* dib = prepared ? packBitmap(prepared) : NULL;
    int width = prepared ? prepared->width : 0;
    int height = prepared ? prepared->height : 0;
    // packBitmap has copied the pixels, so the prepared image can go; width and height were saved
    // above for the placement.
    freeImage(prepared);
    if (!dib) {
        // The record is still the head, since nothing was linked in between, so this takes exactly
        // it off the list.
        shown = record->next;
        free(record);
        return NULL;
    }
    record->dib = dib;
    record->place = placeWindow(place, width, height, &x, &y);

    /* Titles longer than 255 characters are cut. */
    char caption[256];
    int used = snprintf(caption, sizeof caption, "%.255s", title ? title : "");
    // The suffix gets what the title left over: after 250 characters 6 bytes remain, room for 5
    // characters and the terminator. The depth comes from the caller's image, as the prepared one
    // is 8u.
    if (showDepth && used < (int)sizeof caption) {
        if (image->depth == VEK_DEPTH_32F)
            snprintf(caption + used, sizeof caption - used, " 32f[%.3g, %.3g]",
                     record->minimum, record->maximum);
        else
            snprintf(caption + used, sizeof caption - used, " %s", depthTitle(image->depth));
    }
    return ShowDibWindow(x, y, caption, (const BITMAPINFOHEADER*)dib);
}

int tvekShowImageAt(VekImage* image, const char* title, int place, int x, int y)
{
    if (tvekDisplayOff() || !image) return 0;
    // A tiled image with show-tiles off takes the plain path, where fullCopy fetches its pixels
    // with an extra vekCopy.
    TstWinHandle window = image->tileInfo && showTiles
                              ? tvekShowTileMosaic(image, title, place, x, y)
                              : tvekShowPlainImage(image, title, place, x, y);
    return window != NULL;
}

int tvekShowImage(VekImage* image, const char* title, int place)
{
    return tvekShowImageAt(image, title, place, 0, 0);
}

int tvekShowImageXY(VekImage* image, const char* title, int x, int y)
{
    return tvekShowImageAt(image, title, TVEK_PLACE_AT, x, y);
}

int tvekShowImageAndWait(VekImage* image, const char* title, int x, int y, int timeoutMs)
{
    int opened = tvekShowImageAt(image, title, TVEK_PLACE_AT, x, y);
    // When no window was opened the count is 0 and the wait returns at once, so older windows are
    // not closed by mistake.
    tvekWaitWindows(opened, timeoutMs);
    return opened;
}

void tvekWaitWindows(int count, int timeoutMs)
{
    if (tvekDisplayOff() || !shown || count == 0) return;
    WaitForLastWindow(count, timeoutMs);
    // Frees after the wait has closed the windows, never before. The placement is kept while older
    // images remain, because their windows still occupy the cascades.
    freeRecords(count);
    if (!shown) resetPlacement();
}

void tvekWaitAllWindows(int timeoutMs)
{
    if (tvekDisplayOff()) return;
    if (shown) {
        WaitForLastWindow(-1, timeoutMs);
        freeRecords(-1);
    }
    resetPlacement();
}

void tvekMessageAndClose(const char* message, int boxType, int timeoutMs)
{
    if (tvekDisplayOff()) return;
    if (shown) {
        TimedMessageBox(message, "vekViewer", boxType, timeoutMs);
        // The windows read the bitmaps, so they are closed before the records are freed.
        CloseAllWindows();
        freeRecords(-1);
    }
    resetPlacement();
}

int tvekSetAllWindows(int closable)
{
    if (tvekDisplayOff()) return 1;
    return SetWindowsClosable(closable);
}

/* ---- Tiles and alpha ---- */

static int depthLargest(const VekImage* image, float* largest)
{
    // Gives the value that fills the gaps between tiles. For 32f it is the picture's own maximum,
    // so the gaps do not stretch the range toEightBits later scales by.
    switch (image->depth) {
    case VEK_DEPTH_1U:  *largest = 1; return 1;
    case VEK_DEPTH_8U:  *largest = 255; return 1;
    case VEK_DEPTH_16U: *largest = 65535; return 1;
    case VEK_DEPTH_8S:  *largest = 127; return 1;
    case VEK_DEPTH_16S: *largest = 32767; return 1;
    case VEK_DEPTH_32S: *largest = 2147483647.0f; return 1;
    case VEK_DEPTH_32F: {
        float lo;
        if (vekMinMaxFP(image, &lo, largest) != 0) return 0;
        return 1;
    }
    default:            *largest = 0; return 1;
    }
}

TstWinHandle tvekShowTileMosaic(VekImage* image, const char* title, int place, int x,
                                int y)
{
    if (tvekDisplayOff() || !image || !showTiles || !image->tileInfo) return NULL;
    int alpha = image->alphaChannel;
    // With no alpha channel marked, the tile images and the mosaic are built without one, and
    // alpha is copied like the other channels. The mark is put on the mosaic before it is shown
    // and back on the caller's image at the end.
    image->alphaChannel = 0;

    int tw = image->tileInfo->width, th = image->tileInfo->height;
    TstWinHandle window = NULL;
    VekImage* mosaic = NULL;
    VekImage* tile = NULL;
    if (tw > 0 && th > 0) {
        // Rounds up so that a partial last tile counts. For width 100 and tile width 32, 99 / 32 +
        // 1 gives 4 tiles, and the mosaic is 100 + 4 * 3 = 112 wide.
        int nX = (image->width - 1) / tw + 1, nY = (image->height - 1) / th + 1;
        vekSetErrStatus(0);
        float fill = 0;
        bool ok = depthLargest(image, &fill) && libOk();
        if (ok) {
            mosaic = vekCreateImageHeader(image->nChannels, 0, image->depth,
                                          image->colorModel, image->channelSeq,
                                          image->dataOrder, image->origin, image->align,
                                          image->width + 4 * (nX - 1),
                                          image->height + 4 * (nY - 1), NULL, NULL, NULL,
                                          NULL);
            ok = mosaic && libOk();
        }
        if (ok) {
            if (image->depth == VEK_DEPTH_32F)
                vekAllocateImageFP(mosaic, 1, fill);
            else
                vekAllocateImage(mosaic, 1, (int)fill);
            ok = libOk();
        }
        for (int ty = 0; ok && ty < nY; ++ty)
            for (int tx = 0; ok && tx < nX; ++tx) {
                tile = tvekTileToImage(image, tx, ty);
                if (!tile) {
                    ok = false;
                    break;
                }
                // The last tile is cut to the part inside the image: with the numbers above, tile
                // 3 has 100 - 96 = 4 columns. Its ROI starts at 3 * 36 = 108 and ends at the
                // mosaic's edge.
                int w = image->width - tx * tw < tw ? image->width - tx * tw : tw;
                int h = image->height - ty * th < th ? image->height - ty * th : th;
                vekSetErrStatus(0);
                mosaic->roi = vekCreateROI(0, tx * (tw + 4), ty * (th + 4), w, h);
                if (mosaic->roi && libOk()) vekCopy(tile, mosaic);
                ok = mosaic->roi && libOk();
                // The ROI is dropped after each tile, so the finished mosaic is shown without one.
                vekDeallocate(mosaic, VEK_IMAGE_ROI);
                mosaic->roi = NULL;
                freeImage(tile);
                tile = NULL;
            }
        if (ok) {
            mosaic->alphaChannel = alpha;
            window = tvekShowPlainImage(mosaic, title, place, x, y);
        }
    }
    freeImage(mosaic);
    freeImage(tile);
    image->alphaChannel = alpha;
    // A failed display is told by the NULL window alone; a status left set would be counted
    // against the test by tvekCheckLibStatus.
    vekSetErrStatus(0);
    return window;
}

VekImage* tvekTileToImage(const VekImage* tiled, int xIndex, int yIndex)
{
    if (!tiled || !tiled->tileInfo || !tiled->tileInfo->callBack) return NULL;
    const VekTileInfo* info = tiled->tileInfo;
    if (info->width <= 0 || info->height <= 0 || xIndex < 0 || yIndex < 0) return NULL;
    // The largest valid index belongs to the tile holding the last pixel; width 100 with 32-wide
    // tiles allows 0 to 3.
    if (xIndex > (tiled->width - 1) / info->width ||
        yIndex > (tiled->height - 1) / info->height)
        return NULL;

    vekSetErrStatus(0);
    info->callBack(tiled, xIndex, yIndex, VEK_GET_TILE_TO_READ);
    // Only a tile that was really delivered counts as taken, and only such a tile is released
    // below.
    bool got = libOk() && info->tileData;
    bool ok = got;
    VekImage* image = NULL;
    if (ok) {
        image = vekCreateImageHeader(tiled->nChannels, tiled->alphaChannel, tiled->depth,
                                     tiled->colorModel, tiled->channelSeq,
                                     tiled->dataOrder, tiled->origin, tiled->align,
                                     info->width, info->height, NULL, NULL, NULL, NULL);
        ok = image && libOk();
    }
    if (ok) {
        allocate(image);
        ok = libOk() && image->imageData;
    }
    // The header repeats the tile's size and the image's order and alignment, so the layouts
    // match. The tile buffer must hold imageSize bytes, the full tile even at the image's edge.
    if (ok) memcpy(image->imageData, info->tileData, (size_t)image->imageSize);
    /* A tile taken for reading goes back on every path. */
    if (got) {
        // The release call may change the status, so an earlier error is saved and put back if the
        // release succeeded. An error of the release itself also discards the image.
        int status = vekGetErrStatus();
        info->callBack(tiled, xIndex, yIndex, VEK_RELEASE_TILE);
        ok = ok && libOk();
        if (status != 0 && libOk()) vekSetErrStatus(status);
    }
    if (!ok) {
        freeImage(image);
        return NULL;
    }
    return image;
}

VekImage* tvekAlphaToGray(VekImage* image)
{
    if (!image || image->alphaChannel == 0) return NULL;
    vekSetErrStatus(0);
    VekImage* gray = vekCreateImageHeader(1, 0, image->depth, "GRAY", "GRAY",
                                          image->dataOrder, image->origin, image->align,
                                          image->width, image->height, NULL, NULL, NULL,
                                          NULL);
    bool ok = gray && libOk();
    if (ok) {
        allocate(gray);
        ok = libOk();
    }
    if (!ok) {
        freeImage(gray);
        return NULL;
    }

    int alpha = image->alphaChannel;
    VekImage* mask = image->maskROI;
    VekROI* roi = image->roi;
    // The alpha channel becomes an ordinary channel of interest for one copy: the mark and the
    // mask are lifted, and a temporary ROI selects that channel over the whole image.
    image->alphaChannel = 0;
    image->maskROI = NULL;
    image->roi = vekCreateROI(alpha, 0, 0, image->width, image->height);
    ok = image->roi && libOk();
    if (ok) {
        vekCopy(image, gray);
        ok = libOk();
    }
    if (ok && roi) {
        // The result takes over the caller's rectangle but channel 0, as it has a single channel.
        // The pixels outside the rectangle have been copied too.
        gray->roi = vekCreateROI(0, roi->xOffset, roi->yOffset, roi->width, roi->height);
        ok = gray->roi && libOk();
    }
    // Only the temporary ROI is deleted; the caller's own ROI, mask and alpha mark return on
    // success and on failure.
    if (image->roi) vekDeleteROI(image->roi);
    image->alphaChannel = alpha;
    image->maskROI = mask;
    image->roi = roi;
    if (!ok) {
        freeImage(gray);
        return NULL;
    }
    return gray;
}

VekImage* tvekImageFromData(const char* data, int nChannels, int depth, int dataOrder,
                            int align, int width, int height)
{
    vekSetErrStatus(0);
    VekImage* image = vekCreateImageHeader(nChannels, 0, depth, "", "", dataOrder,
                                           VEK_ORIGIN_BL, align, width, height, NULL, NULL,
                                           NULL, NULL);
    bool ok = image && libOk();
    if (ok) {
        allocate(image);
        ok = libOk() && image->imageData;
    }
    // The data must hold imageSize bytes, including the row padding that align asks for. Without
    // data the pixels stay as the allocation left them.
    if (ok && data) memcpy(image->imageData, data, (size_t)image->imageSize);
    if (!ok) {
        freeImage(image);
        return NULL;
    }
    return image;
}
