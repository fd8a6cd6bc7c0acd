/*
 * cm_perfds.cpp - timing data sets: the eight lists a timing test reads
 * (depths, channel sets, data orders, alignments, sizes, tiles, ROI and
 * mask), and the odometer that offers every accepted combination of them
 * as the current layout.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_numbers.h"
#include "tstcore.h"
#include "tstmem.h"
#include "tstread.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

// A word's position in its list must match the bit that tvekBuildDataSet tests for it. "1", "3"
// and "A4" are bits 0, 1 and 2 and pick codes 1, 3 and -4; the model words line up with modelCodes
// in the same way. Changing the order here without changing the tables there and in
// perfdsPixelBits would time other channel sets than those chosen.
#define PERFDS_DEPTHS   ",1u,8u,16u,8s,16s,32s,32f"
#define PERFDS_COUNTS   ",1,3,A4"
#define PERFDS_MODELS   ",GRAY,RGB,BGR,RGBA,BGRA"
#define PERFDS_ORDERS   ",pixel,plane"
#define PERFDS_ALIGNS   ",4,8,16,32"
// "no" is bit 0 and "yes" is bit 1, and the bit number itself is stored in rois and masks, so 0
// there means no and 1 means yes.
#define PERFDS_NOYES    ",no,yes"
/* Room for a size or tile list typed at a prompt; longer answers are cut. */
#define PERFDS_TEXT_SIZE 1024

// Copies at most four characters and zero-fills the rest. "RGB" ends in one zero byte, but "GRAY"
// or "RGBA" fills all four and leaves no terminator, so dst is a four-byte field and not a C
// string.
static void perfdsCopy4(char dst[4], const char* src)
{
    memset(dst, 0, 4);
    for (int i = 0; i < 4 && src[i]; i++) dst[i] = src[i];
}

// A negative index sets the current layout's channel fields, while 0 to 6 fill that slot of the
// set lists. An index of 7 or more stores nothing and still returns 1.
int tvekSetChannelSet(tvekTimingDataSet* ds, int index, int code)
{
    int channels, alpha;
    // These stay empty for a code without a case of its own, which stores four zero bytes as model
    // and sequence.
    const char* model = "";
    const char* seq = "";
    switch (code) {
    case 1:            channels = 1; alpha = 0; model = "GRAY"; seq = "GRAY"; break;
    // A bare count of 3 or -4 gets the RGB or RGBA model with its channels in BGR or BGRA
    // sequence. The alpha channel is counted from 1, so 4 is the last of four and 0 means none.
    case 3:            channels = 3; alpha = 0; model = "RGB";  seq = "BGR";  break;
    case -4:           channels = 4; alpha = 4; model = "RGBA"; seq = "BGRA"; break;
    case TVEK_CS_GRAY: channels = 1; alpha = 0; model = "GRAY"; seq = "GRAY"; break;
    case TVEK_CS_RGB:  channels = 3; alpha = 0; model = "RGB";  seq = "RGB";  break;
    case TVEK_CS_BGR:  channels = 3; alpha = 0; model = "RGB";  seq = "BGR";  break;
    case TVEK_CS_RGBA: channels = 4; alpha = 4; model = "RGBA"; seq = "RGBA"; break;
    case TVEK_CS_BGRA: channels = 4; alpha = 4; model = "RGBA"; seq = "BGRA"; break;
    // Any other code is a channel count. A negative one gives the same number to both fields,
    // which makes the last channel the alpha channel.
    default:
        channels = code >= 0 ? code : tvekNegate(code);
        alpha = code >= 0 ? 0 : tvekNegate(code);
        break;
    }
    if (index < 0) {
        ds->nChannels = channels;
        ds->alphaChannel = alpha;
        perfdsCopy4(ds->colorModel, model);
        perfdsCopy4(ds->channelSeq, seq);
    } else if (index < 7) {
        ds->setChannels[index] = channels;
        ds->setAlpha[index] = alpha;
        perfdsCopy4(ds->setColorModel[index], model);
        perfdsCopy4(ds->setChannelSeq[index], seq);
    }
    return 1;
}

// Setting first makes the next tvekNextLayout take the combination at index 0 of every list as it
// stands. Without it that call would advance before applying, and the first combination would be
// lost.
void tvekDataSetRewind(tvekTimingDataSet* ds)
{
    ds->iDepth = ds->iOrder = ds->iChannels = ds->iAlign = 0;
    ds->iSize = ds->iTile = ds->iRoi = ds->iMask = 0;
    ds->first = 1;
}

// Drops the list pointers without freeing them and reads nothing, so it also suits a set that was
// never filled. A set that owns lists has to go through tvekFreeDataSet instead.
void tvekDataSetClear(tvekTimingDataSet* ds)
{
    ds->widths = ds->heights = NULL;
    ds->tileWidths = ds->tileHeights = NULL;
    ds->nDepths = ds->nOrders = ds->nChannelSets = ds->nAligns = 0;
    ds->nSizes = ds->nTiles = ds->nRois = ds->nMasks = 0;
    tvekDataSetRewind(ds);
}

// Clearing after the release leaves null pointers and zero counts, so a later tvekNextLayout on
// this set returns 0 rather than reading freed lists.
void tvekFreeDataSet(tvekTimingDataSet* ds)
{
    tvekFreeIntPairs(ds->widths, ds->heights);
    tvekFreeIntPairs(ds->tileWidths, ds->tileHeights);
    tvekDataSetClear(ds);
}

// The copy is shallow: both sets point to the same size and tile arrays, so only one of them may
// be passed to tvekFreeDataSet, and only once neither is needed. The position in the iteration is
// copied too.
void tvekDataSetCopy(const tvekTimingDataSet* from, tvekTimingDataSet* to)
{
    *to = *from;
}

/* The tiles text: tokens at commas, plus signs and blanks; "n..." is no
   tiling, anything else a size "WxH". */
static int perfdsParseTiles(tvekTimingDataSet* ds, const char* tiles)
{
    const char* delimiters = ",+ ";
    int count = tvekCountTokens(tiles, delimiters);
    // With no token the pointers and nTiles are left untouched, so callers pass a set that is
    // already cleared.
    if (count <= 0) return 0;
    ds->tileWidths = (int*)tstmAlloc(count * (int)sizeof(int), __FILE__, __LINE__);
    ds->tileHeights = (int*)tstmAlloc(count * (int)sizeof(int), __FILE__, __LINE__);
    // If just one allocation succeeded it stays in ds with nTiles still 0, and the caller's
    // release covers it.
    if (!ds->tileWidths || !ds->tileHeights) return 0;
    const char* cursor = tiles;
    int n = 0;
    // The count is tested before a token is taken, so the loop cannot write past the arrays sized
    // from it.
    for (char* token; n < count && (token = tvekNextToken(&cursor, delimiters)) != NULL; n++) {
        int w = 0, h = 0;
        // "no" gives 0x0, "64x32" gives 64x32, and a lone "64" gives 64x0, which perfdsCheckTiles
        // refuses when the text was typed.
        if (token[0] != 'n') {
            w = atoi(token);
            const char* x = strchr(token, 'x');
            h = x ? atoi(x + 1) : 0;
        }
        ds->tileWidths[n] = w;
        ds->tileHeights[n] = h;
    }
    ds->nTiles = n;
    return n;
}

// Clears ds without freeing, so it must not hold lists on entry. When 0 is returned, lists already
// allocated are still in ds and the caller has to free them, as perfdsRead does.
int tvekBuildDataSet(tvekTimingDataSet* ds, int depthSet, int channelSet, int colorModels,
                     int orderSet, int alignSet, const char* sizes, int roiSet, int maskSet,
                     const char* tiles)
{
    tvekDataSetClear(ds);
    ds->nDepths = tvekDepthFlagsToList(ds->depths, depthSet);

    // Both tables are indexed by bit number. With counts, a channelSet of 5 has bits 0 and 2 set
    // and gives two sets: one channel, then four with alpha.
    static const int countCodes[] = {1, 3, -4};
    static const int modelCodes[] = {TVEK_CS_GRAY, TVEK_CS_RGB, TVEK_CS_BGR, TVEK_CS_RGBA,
                                     TVEK_CS_BGRA};
    const int* codes = colorModels ? modelCodes : countCodes;
    int nCodes = colorModels ? 5 : 3;
    for (int bit = 0; bit < nCodes; bit++) {
        if (channelSet & (1 << bit)) tvekSetChannelSet(ds, ds->nChannelSets++, codes[bit]);
    }

    ds->nOrders = tvekOrderFlagsToList(ds->orders, orderSet);
    ds->nAligns = tvekAlignFlagsToList(ds->aligns, alignSet);
    ds->nSizes = tvekParseIntPairs(sizes ? sizes : "", &ds->widths, &ds->heights);
    // A roiSet of 3 gives the list 0, 1, so each layout is offered without and with the ROI; a
    // value of 1 gives just 0. Masks work alike.
    for (int bit = 0; bit < 2; bit++) {
        if (roiSet & (1 << bit)) ds->rois[ds->nRois++] = bit;
        if (maskSet & (1 << bit)) ds->masks[ds->nMasks++] = bit;
    }
    // The result can be ignored because an empty tile list shows up as nTiles 0 in the table
    // below.
    perfdsParseTiles(ds, tiles ? tiles : "");

    // This has to follow the filling of every list, since it records the depths asked for before
    // widening them to the full flag set. The other lists are only cut down to one entry, so one
    // that is empty stays empty and is still reported below.
    if (tvekTimingCheckMode()) tvekCheckModeDataSet(ds);
    /* An empty choice is a legal answer to its read, so the test would end
       without a result and no reason: the setting left empty is named. */
    const struct {
        int count;
        const char* setting;
    } lists[] = {{ds->nDepths, "depth"},  {ds->nChannelSets, "channels"},
                 {ds->nOrders, "dataOrder"}, {ds->nAligns, "align"},
                 {ds->nSizes, "size"},    {ds->nTiles, "tiles"},
                 {ds->nRois, "roi"},      {ds->nMasks, "maskROI"}};
    // The loop stops at the first empty list, so if both size and tiles are empty only size is
    // named.
    for (const auto& list : lists) {
        if (list.count > 0) continue;
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "%s: nothing was chosen, so there is no layout to time\n", list.setting);
        return 0;
    }
    return 1;
}

/* ---- Bounds of the size and tile lists ---- */

/* Bits of the widest pixel among the depths and channel sets chosen. */
static int perfdsPixelBits(int depthSet, int channelSet, int colorModels)
{
    int depths[7];
    int n = tvekDepthFlagsToList(depths, depthSet);
    int bits = 1;
    for (int i = 0; i < n; i++) {
        // Masking the sign flag leaves the bit count, so 8s and 8u both count as 8.
        int b = (int)((unsigned)depths[i] & ~(unsigned)VEK_DEPTH_SIGN);
        if (b > bits) bits = b;
    }
    // These are the channel counts of countCodes and modelCodes in tvekBuildDataSet, in the same
    // bit order, and must change together with them.
    static const int countChannels[] = {1, 3, 4};
    static const int modelChannels[] = {1, 3, 3, 4, 4};
    const int* channels = colorModels ? modelChannels : countChannels;
    int most = 1;
    for (int bit = 0; bit < (colorModels ? 5 : 3); bit++)
        if ((channelSet & (1 << bit)) && channels[bit] > most) most = channels[bit];
    // The widest depth and the largest channel count are found separately, so this is an upper
    // bound: 8u and 16s with 1 and 3 channels give 16 * 3 = 48. For 1u alone with 3 channels it
    // gives 3, although perfdsApplyLayout times that with one channel.
    return bits * most;
}

// The same bound, taken from a finished set. In check mode it covers the widened depth list, not
// only the depths chosen.
int tvekDataSetPixelBits(const tvekTimingDataSet* ds)
{
    int bits = 1, most = 1;
    for (int i = 0; i < ds->nDepths; i++) {
        int b = (int)((unsigned)ds->depths[i] & ~(unsigned)VEK_DEPTH_SIGN);
        if (b > bits) bits = b;
    }
    for (int i = 0; i < ds->nChannelSets; i++)
        if (ds->setChannels[i] > most) most = ds->setChannels[i];
    return bits * most;
}

// Returns 1 when every pair passes and also for an empty or null text. item and reason are written
// only on a refusal, and check has to fill in reason itself when it returns 0.
int tvekCheckPairList(const char* text, const char* form, tvekPairCheck check,
                      const void* context, char* item, int itemSize, char* reason,
                      int reasonSize)
{
    int *first = NULL, *second = NULL;
    int n = tvekParseIntPairs(text ? text : "", &first, &second);
    int fits = 1;
    /* Words that hold no pair are not an empty list (which chooses none). */
    if (n == 0 && text && text[strspn(text, " \t,")] != '\0') {
        fits = 0;
        snprintf(item, (size_t)itemSize, "%s", text);
        snprintf(reason, (size_t)reasonSize, "%s", form);
    }
    // Stops at the first refused pair, so item and reason describe the same one.
    for (int i = 0; i < n && fits; i++) {
        fits = check(first[i], second[i], context, reason, reasonSize);
        if (!fits) snprintf(item, (size_t)itemSize, "%dx%d", first[i], second[i]);
    }
    tvekFreeIntPairs(first, second);
    return fits;
}

static int perfdsSizeFits(int width, int height, const void* context, char* reason,
                          int reasonSize)
{
    const tvekSizeBound* bound = (const tvekSizeBound*)context;
    /* A side of no pixels makes no image (nor ROI): libvek refuses it. */
    if (width < 1 || height < 1) {
        snprintf(reason, (size_t)reasonSize, "an image side is 1 or more");
        return 0;
    }
    // The additions are done in 64 bits because a width near the top of int plus the ROI's 64
    // columns would overflow an int.
    if (tstImageFits((int64_t)width + bound->widen, (int64_t)height + bound->extraRows,
                     bound->pixelBits))
        return 1;
    snprintf(reason, (size_t)reasonSize,
             "an image of that size, of %d bits a pixel, passes the 2 GB this test"
             " allows, counting 128 bytes of padding a row", bound->pixelBits);
    return 0;
}

// context must point to a tvekSizeBound, which perfdsSizeFits casts it back to.
int tvekCheckSizeList(const char* text, const void* context, char* item, int itemSize,
                      char* reason, int reasonSize)
{
    return tvekCheckPairList(text, "a size is written WxH, such as 64x64", perfdsSizeFits,
                             context, item, itemSize, reason, reasonSize);
}

/* A module's check of one kernel size, and its context. */
typedef struct {
    tvekPairCheck check;
    // Handed to check unchanged; its type is a matter between the module and its own check.
    const void* context;
} PerfdsKernelCheck;

// tstReadBoundText passes on a single context pointer, so the module's check and its context
// travel together in one struct and are taken apart here.
static int perfdsCheckKernelSizes(const char* text, const void* context, char* item,
                                  int itemSize, char* reason, int reasonSize)
{
    const PerfdsKernelCheck* kernel = (const PerfdsKernelCheck*)context;
    return tvekCheckPairList(text, "a kernel size is written CxR, such as 3x3", kernel->check,
                             kernel->context, item, itemSize, reason, reasonSize);
}

int tvekReadKernelSizes(char* text, int size, const char* def, tvekPairCheck check,
                        const void* context)
{
    // Lives on the stack, so it is valid only while the read below is running.
    const PerfdsKernelCheck kernel = {check, context};
    return tstReadBoundText(text, size, "kernelSize", def, "", tvekReadText,
                            perfdsCheckKernelSizes, &kernel);
}

/* A tile row may take 31 bytes of alignment in each of four planes. */
static int64_t perfdsTileBytes(int64_t tw, int64_t th, int bits)
{
    // The row's bits are rounded up to whole bytes before the padding is added. A 64x64 tile of 24
    // bits takes 192 + 124 = 316 bytes a row and 20224 in all.
    int64_t tileRow = (tw * bits + 7) / 8 + 4 * 31, tileBytes = 0;
    // -1 stands for a tile too large for an int, so callers test the sign before using the result.
    if (__builtin_mul_overflow(tileRow, th, &tileBytes) || tileBytes > INT32_MAX) return -1;
    return tileBytes;
}

/* Whether the tile store of an image of w x h (ROI-widened) fits an int. */
static int perfdsStoreFits(int64_t tileBytes, int64_t tw, int64_t th, int w, int h)
{
    // Both divisions round up, and the 64 ROI columns are always counted. A 640x480 image with
    // 64x64 tiles needs 704 / 64 = 11 across and 8 down, so 88 tiles. The tile sides must be above
    // 0, which the caller ensures.
    int64_t across = ((int64_t)w + 64 + tw - 1) / tw;
    int64_t down = ((int64_t)h + th - 1) / th;
    int64_t store = 0;
    return !__builtin_mul_overflow(tileBytes, across, &store) &&
           !__builtin_mul_overflow(store, down, &store) && store <= INT32_MAX;
}

/* The tiles list, each tile on its own; context: the pixel bits. */
static int perfdsCheckTiles(const char* text, const void* context, char* item, int itemSize,
                            char* reason, int reasonSize)
{
    const int bits = *(const int*)context;
    tvekTimingDataSet tiles;
    // Zeroing gives null lists and a count of 0, so a text without tiles passes with nothing to
    // check.
    memset(&tiles, 0, sizeof tiles);
    perfdsParseTiles(&tiles, text ? text : "");
    int fits = 1;
    for (int t = 0; t < tiles.nTiles && fits; t++) {
        int64_t tw = tiles.tileWidths[t], th = tiles.tileHeights[t];
        /* A width of 0 ("no", "0") times the layout untiled; any other
           tile needs both sides, or no tiled image can be made of it. */
        if (tw == 0) continue;
        // The tile counts as refused until the last branch accepts it. item gets the whole text,
        // not the one tile, and is written even for a tile that passes; reason is written only on
        // a refusal.
        fits = 0;
        snprintf(item, (size_t)itemSize, "%s", text ? text : "");
        if (tw < 0 || th <= 0)
            snprintf(reason, (size_t)reasonSize,
                     "the tile %dx%d has a side below 1: a tile is WxH of sides 1 or more,"
                     " or \"no\"", (int)tw, (int)th);
        else if (perfdsTileBytes(tw, th, bits) < 0)
            snprintf(reason, (size_t)reasonSize,
                     "a tile of %dx%d, of %d bits a pixel, takes more than an int counts",
                     (int)tw, (int)th, bits);
        else
            fits = 1;
    }
    tvekFreeIntPairs(tiles.tileWidths, tiles.tileHeights);
    return fits;
}

/* The tiles of every size read must fit an int as one store: a pair that
   does not ends the read after a line that names both settings (either
   may be the one typed). */
static int perfdsTileStoresFit(const char* sizes, const char* tileText, int bits)
{
    int *widths = NULL, *heights = NULL;
    int nSizes = tvekParseIntPairs(sizes, &widths, &heights);
    tvekTimingDataSet tiles;
    memset(&tiles, 0, sizeof tiles);
    perfdsParseTiles(&tiles, tileText);
    int fits = 1;
    for (int t = 0; t < tiles.nTiles && fits; t++) {
        int64_t tw = tiles.tileWidths[t], th = tiles.tileHeights[t];
        // An untiled entry needs no store, and a width or height of 0 would divide by zero in
        // perfdsStoreFits.
        if (tw <= 0 || th <= 0) continue;
        int64_t tileBytes = perfdsTileBytes(tw, th, bits);
        for (int i = 0; i < nSizes && fits; i++) {
            // A negative tileBytes means that the tile is too large by itself, whatever the image
            // size.
            if (tileBytes >= 0 && perfdsStoreFits(tileBytes, tw, th, widths[i], heights[i]))
                continue;
            // Clearing fits ends both loops, so only one line is written however many pairs are
            // too large.
            fits = 0;
            tstWrite(TW_RUN | TW_CON | TW_LST,
                     "size %dx%d and tiles %dx%d: the tiles of an image of that size, of %d"
                     " bits a pixel, take more than an int counts, so there is no layout"
                     " to time\n",
                     widths[i], heights[i], (int)tw, (int)th, bits);
        }
    }
    tvekFreeIntPairs(tiles.tileWidths, tiles.tileHeights);
    tvekFreeIntPairs(widths, heights);
    return fits;
}

/* A choice read: the default without a prompt under automatic data. */
static int perfdsReadBits(int* bits, const char* name, const char* choices, const char* def,
                          const char* help, int prompt)
{
    // The default is matched against the same choices as a typed answer, so it has to use their
    // words.
    if (!prompt) return tvekBitSet(bits, choices, def);
    return tvekReadFlags(bits, name, choices, def, help);
}

static int perfdsRead(tvekTimingDataSet* ds, int prompt, const char* depths,
                      const char* channels, const char* orders, const char* aligns,
                      const char* sizes, const char* roi, const char* mask, const char* tiles)
{
    // ROI and mask start at bit 0, "no", which is what remains when the argument is "no" and the
    // read is skipped.
    int depthSet = 0, channelSet = 0, orderSet = 0, alignSet = 0, roiSet = 1, maskSet = 1;
    // An 'R' in the default selects the colour models, as in "RGB", "BGR" or "GRAY"; "1,3,A4" has
    // none and selects plain counts.
    int colorModels = strchr(channels, 'R') != NULL;
    std::vector<char> sizeText(PERFDS_TEXT_SIZE), tileText(PERFDS_TEXT_SIZE);

    // Cleared before the first read so that each early return of 0 leaves a set with null lists
    // and nothing to free. Lists that ds held before are not released here.
    tvekDataSetClear(ds);
    if (!perfdsReadBits(&depthSet, "&depth", PERFDS_DEPTHS, depths, "image->depth", prompt))
        return 0;
    if (!perfdsReadBits(&channelSet, "&channels", colorModels ? PERFDS_MODELS : PERFDS_COUNTS,
                        channels, "image channels", prompt))
        return 0;
    if (!perfdsReadBits(&orderSet, "&dataOrder", PERFDS_ORDERS, orders, "image->dataOrder",
                        prompt))
        return 0;
    if (!perfdsReadBits(&alignSet, "&align", PERFDS_ALIGNS, aligns, "image->align", prompt))
        return 0;
    // Needs the depth and channel answers, and both the size and the tile checks below depend on
    // it.
    const int pixelBits = perfdsPixelBits(depthSet, channelSet, colorModels);
    if (prompt) {
        // The ROI has not been read yet, so the 64 columns are allowed for whenever the roi
        // argument leaves it open, even if the answer is then "no".
        tvekSizeBound bound = {pixelBits, strcmp(roi, "no") != 0 ? 64 : 0,
                               tvekTimingCacheLineOffset() >= 0 ? TVEK_TIMING_EXTRA_ROWS : 0};
        if (!tstReadBoundText(sizeText.data(), PERFDS_TEXT_SIZE, "size", sizes,
                              "image->width x image->height", tvekReadText, tvekCheckSizeList,
                              &bound))
            return 0;
    } else {
        snprintf(sizeText.data(), PERFDS_TEXT_SIZE, "%s", sizes);
    }
    if (strcmp(roi, "no") != 0 && !perfdsReadBits(&roiSet, "&roi", PERFDS_NOYES, roi, "", prompt))
        return 0;
    if (strcmp(mask, "no") != 0
        && !perfdsReadBits(&maskSet, "&maskROI", PERFDS_NOYES, mask, "", prompt))
        return 0;
    // A fixed "no" or a run without prompts takes the text as given, and neither tile check is
    // made.
    if (strcmp(tiles, "no") == 0 || !prompt) {
        snprintf(tileText.data(), PERFDS_TEXT_SIZE, "%s", tiles);
    } else {
        // Each tile is judged alone while it is read, and then against every size, which is why
        // the sizes must be read before the tiles.
        if (!tstReadBoundText(tileText.data(), PERFDS_TEXT_SIZE, "tiles", tiles, "",
                              tvekReadText, perfdsCheckTiles, &pixelBits) ||
            !perfdsTileStoresFit(sizeText.data(), tileText.data(), pixelBits))
            return 0;
    }
    int built = tvekBuildDataSet(ds, depthSet, channelSet, colorModels, orderSet, alignSet,
                                 sizeText.data(), roiSet, maskSet, tileText.data());
    // A failed build may already have allocated lists; freeing them here means that a caller who
    // gets 0 has nothing to release.
    if (!built) tvekFreeDataSet(ds);
    return built;
}

// Prompts unless automatic data is on. After a result of 1 the set owns its size and tile lists,
// and the caller ends with tvekFreeDataSet.
int tvekReadDataSet(tvekTimingDataSet* ds, const char* depths, const char* channels,
                    const char* orders, const char* aligns, const char* sizes,
                    const char* roi, const char* mask, const char* tiles)
{
    return perfdsRead(ds, !tvekGetAutoData(), depths, channels, orders, aligns, sizes, roi,
                      mask, tiles);
}

// Never prompts: the arguments themselves become the lists, whatever the automatic data setting.
// Ownership is as for tvekReadDataSet.
int tvekFixedDataSet(tvekTimingDataSet* ds, const char* depths, const char* channels,
                     const char* orders, const char* aligns, const char* sizes,
                     const char* roi, const char* mask, const char* tiles)
{
    return perfdsRead(ds, 0, depths, channels, orders, aligns, sizes, roi, mask, tiles);
}

/* The current fields from the indices, then the three skip rules; 1 when
   the combination is timed. */
static int perfdsApplyLayout(tvekTimingDataSet* ds)
{
    // The fields are written before the skip rules run, so they describe a timed layout only after
    // a return of 1.
    int c = ds->iChannels;
    ds->depth = ds->depths[ds->iDepth];
    ds->dataOrder = ds->orders[ds->iOrder];
    ds->align = ds->aligns[ds->iAlign];
    // Reloaded from the lists each time, which also undoes the one-channel override that a 1u
    // layout makes below.
    ds->nChannels = ds->setChannels[c];
    ds->alphaChannel = ds->setAlpha[c];
    memcpy(ds->colorModel, ds->setColorModel[c], 4);
    memcpy(ds->channelSeq, ds->setChannelSeq[c], 4);
    ds->width = ds->widths[ds->iSize];
    ds->height = ds->heights[ds->iSize];
    ds->tileWidth = ds->tileWidths[ds->iTile];
    ds->tileHeight = ds->tileHeights[ds->iTile];
    ds->roi = ds->rois[ds->iRoi];
    ds->mask = ds->masks[ds->iMask];

    /* Bitonal images have one channel. */
    if (ds->depth == VEK_DEPTH_1U && ds->nChannels > 1) {
        // If some chosen set has one channel, 1u is timed with that set and skipped for the
        // others.
        for (int k = 0; k < ds->nChannelSets; k++) {
            if (ds->setChannels[k] == 1) return 0;
        }
        // With no such set, the first one stands in for all. For 1u with sets 3 and A4, set 0 is
        // timed as one channel and set 1 is skipped, so the same layout is not timed twice.
        if (c != 0) return 0;
        // Index -1 changes only the current fields, not the list the other depths use. It must
        // come before the next rule, which looks at the channel count.
        tvekSetChannelSet(ds, -1, 1);
    }
    /* One-channel images are timed in pixel order only. */
    if (ds->nChannels == 1 && ds->nOrders == 2 && ds->dataOrder == 1) return 0;
    /* A tile that covers the whole image is not timed. */
    if (ds->tileWidth != 0 && ds->tileWidth >= ds->width && ds->tileHeight >= ds->height)
        return 0;
    // A tile has to cover both sides to be skipped: 64x64 is timed on a 128x64 image but not on a
    // 64x64 one.
    return 1;
}

/* Advances the counter, fastest digit first; 0 when it ran over. */
static int perfdsAdvance(tvekTimingDataSet* ds)
{
    // index and count must keep the same order, as they are paired by position. Alignment changes
    // fastest and tiles slowest: with two alignments and two orders, both alignments are offered
    // for the first order before the second order starts.
    int* index[8] = {&ds->iAlign, &ds->iOrder, &ds->iSize, &ds->iChannels,
                     &ds->iDepth, &ds->iRoi, &ds->iMask, &ds->iTile};
    const int count[8] = {ds->nAligns, ds->nOrders, ds->nSizes, ds->nChannelSets,
                          ds->nDepths, ds->nRois, ds->nMasks, ds->nTiles};
    for (int d = 0; d < 8; d++) {
        // A digit that runs out returns to 0 and carries into the next one, so after the last
        // combination every index is 0 again.
        if (++*index[d] < count[d]) return 1;
        *index[d] = 0;
    }
    return 0;
}

// Called in a loop until it returns 0. Each 1 means that the current fields of ds hold the next
// layout to time.
int tvekNextLayout(tvekTimingDataSet* ds)
{
    // An empty list has no entry at index 0, and perfdsApplyLayout would read one, through a null
    // pointer in the case of sizes or tiles.
    if (ds->nDepths <= 0 || ds->nOrders <= 0 || ds->nChannelSets <= 0 || ds->nAligns <= 0
        || ds->nSizes <= 0 || ds->nTiles <= 0 || ds->nRois <= 0 || ds->nMasks <= 0)
        return 0;
    for (;;) {
        if (ds->first) {
            ds->first = 0;
        } else if (!perfdsAdvance(ds)) {
            // The indices are already back at 0; what this restores is first, so the next call
            // starts a new pass over the same set.
            tvekDataSetRewind(ds);
            return 0;
        }
        // Skipped combinations are passed over here. If all are skipped, as with the single size
        // 64x64 and the single tile 64x64, even the first call returns 0.
        if (perfdsApplyLayout(ds)) return 1;
    }
}
