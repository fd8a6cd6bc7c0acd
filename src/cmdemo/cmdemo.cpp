/*
 * cmdemo.cpp - the demonstration frame: common settings read once per run,
 * the per-test declarations, the -D rewrite that gives every function its
 * own parameters-file section, the data-set iterator, the depth, order and
 * channel choices, the listing and the images of a data set, and the block
 * walker.
 *
 * Definition texts hold at most DEMO_DEF_SIZE - 1 characters and the -D
 * and image definition strings DEMO_LINE_SIZE - 1: a longer text is never
 * cut. A definition that would pass its slot is kept as "too long", and
 * every image built from it is refused with a warning line naming the
 * parameter (its data set is skipped); a -D string that would pass its
 * buffer is left as it is (no section of its own), also with a warning.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "tstread.h"
#include "cm_misc.h"
#include "cm_in.h"
#include "cm_indef.h"
#include "cm_print.h"
#include "cm_show.h"
#include "cm_tile.h"

#define DEMO_OUT (TW_RUN | TW_CON | TW_LST)

/* A definition text of the common parameters. */
typedef struct _DemoDefText {
    const char* name;   /* the parameter, for the warning */
    char text[DEMO_DEF_SIZE];
    // Set together with an empty text, so code that asks whether a definition was given has to
    // look at this flag as well as at text[0].
    int tooLong;
} DemoDefText;

/* Which settings text an image of the data set reads. */
enum { DEMO_IMG_SRCA, DEMO_IMG_SRCB, DEMO_IMG_DST, DEMO_IMG_COUNT };

/* ---- Run-wide settings ---- */
static int demoReadOnce = 0;
// The opposite of FuncParms: 1 makes the parameter readers below take their default texts without
// asking.
static int demoAutoData = 1;
static char demoComment[DEMO_LINE_SIZE] = " ";
static int demoShowLevel = 2;
// One DEMO_EXPERT_ bit for each expert list that is not empty; 0 when Expert=n.
static int demoExpertFlags = 0;
static int demoExpDepths = 0, demoExpOrders = 0, demoExpAligns = 0;
static int demoExpTiles = 0, demoExpInplace = 0, demoExpMixAlign = 0;
// Here and below, the Setting value is the operator's answer and lasts for the run, with 0 for
// "default". The Cur value is what the next image is built with, and demoSetup copies the setting
// into it anew for each test.
static int demoDepthSetting = 0, demoDepthCur = 0;
static int demoOrderSetting = 0, demoOrderCur = 0;
static int demoChanSetting[DEMO_IMG_COUNT] = {0, 0, 0};
static int demoChanCur[DEMO_IMG_COUNT] = {0, 0, 0};
static int demoSrcTiledSetting = 0, demoSrcTiledCur = 0;
static int demoDstTiledSetting = 0, demoDstTiledCur = 0;
static DemoDefText demoSizes[DEMO_IMG_COUNT] = {{"SrcSize", "", 0}, {"SrcBSize", "", 0},
                                                {"DstSize", "", 0}};
static DemoDefText demoRois[DEMO_IMG_COUNT] = {{"SrcRoi", "", 0}, {"SrcBRoi", "", 0},
                                               {"DstRoi", "", 0}};
static DemoDefText demoMasks[DEMO_IMG_COUNT] = {{"SrcMask", "", 0}, {"SrcBMask", "", 0},
                                                {"DstMask", "", 0}};
static DemoDefText demoSrcTile = {"SrcTileSize", "", 0};
static DemoDefText demoDstTile = {"DstTileSize", "", 0};
// Stands in for a ROI or mask the running test does not take. Pointing at it leaves the operator's
// text untouched for the next test.
static const DemoDefText demoEmptyDef = {"", "", 0};
static const DemoDefText* demoRoiCur[DEMO_IMG_COUNT] = {&demoEmptyDef, &demoEmptyDef,
                                                        &demoEmptyDef};
static const DemoDefText* demoMaskCur[DEMO_IMG_COUNT] = {&demoEmptyDef, &demoEmptyDef,
                                                         &demoEmptyDef};
static int demoBadArgIsValid = 0;
static int demoFileInput = 0;
// The index from 0 of the one data set to run, or -1 to run each of them.
static int demoSelected = -1;
// The -D string as it was before demoRewriteDefines changed it; empty when there is nothing to put
// back.
static char demoSavedDefines[DEMO_LINE_SIZE] = "";
// 1 while a test's first data set is being set up. demoChooseDepth then notes that set's depth in
// demoFirstDepth and measures the later sets against it.
static int demoFirstDataSet = 0;
static int demoFirstDepth = 0;
/* The SrcBSize text while demoSetSrcBSize holds a copy. */
static char* demoSrcBSizeSaved = NULL;

/* ---- Per-test declarations ---- */
static int demoSupportedDepths = 127;
static int demoExpertMask = 0;
static int demoUseLibrary = 1;
static int demoExpertWarnings = 0;

int demoGetShowLevel(void) { return demoShowLevel; }
int demoGetExpertFlags(void) { return demoExpertFlags; }
void demoSetSupportedDepths(int flags) { demoSupportedDepths = flags; }
int demoGetSupportedDepths(void) { return demoSupportedDepths; }
// demoSetup does not reset this mask, unlike the supported depths and the warnings, so it holds
// until the next call here.
void demoSetExpertMask(int mask) { demoExpertMask = mask; }
int demoGetExpertMask(void) { return demoExpertMask; }
void demoSetUseLibrary(int on) { demoUseLibrary = on; }
int demoGetUseLibrary(void) { return demoUseLibrary; }
void demoSetExpertWarnings(int conditions) { demoExpertWarnings = conditions; }
int demoGetExpertWarnings(void) { return demoExpertWarnings; }
void demoSetBadArgIsValid(int on) { demoBadArgIsValid = on; }
int demoGetBadArgIsValid(void) { return demoBadArgIsValid; }
int demoGetFileInput(void) { return demoFileInput; }
const char* demoGetSrcTileText(void) { return demoSrcTile.text; }
const char* demoGetDstTileText(void) { return demoDstTile.text; }
int demoGetDepthSetting(void) { return demoDepthSetting; }
int demoGetExpertDepths(void) { return demoExpDepths; }
int demoGetExpertOrders(void) { return demoExpOrders; }
int demoGetExpertAligns(void) { return demoExpAligns; }
int demoGetExpertTiles(void) { return demoExpTiles; }
int demoGetExpertInplace(void) { return demoExpInplace; }
int demoGetExpertMixAlign(void) { return demoExpMixAlign; }
int demoGetDepth(void) { return demoDepthCur; }
int demoGetSrcChannels(void) { return demoChanCur[DEMO_IMG_SRCA]; }
int demoGetSrcBChannels(void) { return demoChanCur[DEMO_IMG_SRCB]; }
int demoGetDstChannels(void) { return demoChanCur[DEMO_IMG_DST]; }
const char* demoGetSrcBSizeText(void) { return demoSizes[DEMO_IMG_SRCB].text; }

/* ---- Free slots and picture-file names ---- */
static char demoTexts[DEMO_TEXT_SLOTS][DEMO_LINE_SIZE];
static int demoIntSlot = 0;

/* A text that does not fit is refused rather than cut, as every other text
   of the frame; the slot then keeps what it held. */
static int demoSetText(int slot, const char* text)
{
    // NULL clears the slot, just as an empty text does.
    if (!text) text = "";
    if (strlen(text) >= DEMO_LINE_SIZE) return 0;
    StringCopy(demoTexts[slot], text, DEMO_LINE_SIZE);
    return 1;
}

// A slot that is empty or starts with a space counts as not set. A stored " internal", the name
// demoGetPictFileInternal gives, therefore reads back as NULL.
static const char* demoGetText(int slot)
{
    const char* text = demoTexts[slot];
    return text[0] == '\0' || text[0] == ' ' ? NULL : text;
}

int demoSetText1(const char* text) { return demoSetText(0, text); }
int demoSetText2(const char* text) { return demoSetText(1, text); }
int demoSetText3(const char* text) { return demoSetText(2, text); }
int demoSetText4(const char* text) { return demoSetText(3, text); }
const char* demoGetText1(void) { return demoGetText(0); }
const char* demoGetText2(void) { return demoGetText(1); }
const char* demoGetText3(void) { return demoGetText(2); }
const char* demoGetText4(void) { return demoGetText(3); }
void demoSetInt(int value) { demoIntSlot = value; }
int demoGetInt(void) { return demoIntSlot; }

const char* demoGetPictFileG339(void) { return "g339.bmp"; }
const char* demoGetPictFile498(void) { return "498.bmp"; }
const char* demoGetPictFileG256(void) { return "g256.bmp"; }
const char* demoGetPictFileHouse(void) { return "house.bmp"; }
const char* demoGetPictFileInternal(void) { return " internal"; }
const char* demoGetPictFileBear(void) { return "bear.bmp"; }
const char* demoGetPictFileBear2(void) { return "bear.bmp"; }

void demoResetSettings(void)
{
    // Makes the next demoSetup ask the common parameters again. The saved -D string is forgotten
    // rather than applied, and a SrcBSize amended by demoSetSrcBSize gets its own text back first.
    demoReadOnce = 0;
    demoSavedDefines[0] = '\0';
    demoRestoreSrcBSize();
}

/* Stores text in def, or marks def too long (the text is then not kept). */
static void demoStoreDef(DemoDefText* def, const char* text)
{
    // The length is tested before the copy: a text of DEMO_DEF_SIZE - 1 characters still fits with
    // its closing zero, one more is marked.
    def->tooLong = (int)strlen(text) >= DEMO_DEF_SIZE;
    StringCopy(def->text, def->tooLong ? "" : text, DEMO_DEF_SIZE);
}

/* "n" or "n,...": the operator asks for none. */
static int demoAnswerIsNone(const char* answer)
{
    // Looking at the second character keeps definitions that merely begin with n apart: "nc=1" is
    // not a refusal, "n" and "n,rx=5" are.
    return answer[0] == 'n' && (answer[1] == '\0' || answer[1] == ',');
}

/* ---- Bounds of the definition texts ----

   Every image of a data set may be of the widest depth with four
   channels, and take the rows of the cache-line offset; a mask is 1u. A
   size, a ROI side or offset, or a tile that no such image can hold
   within the int range is refused at the read. */
#define DEMO_PIXEL_BITS 128
#define DEMO_MASK_BITS 1
#define DEMO_EXTRA_ROWS 513

// DEMO_BOUND_MASK is the size of a mask and DEMO_BOUND_MASKROI the ROI inside it; they are asked
// separately and the second amends the text of the first.
enum { DEMO_BOUND_SIZE, DEMO_BOUND_ROI, DEMO_BOUND_MASK, DEMO_BOUND_MASKROI, DEMO_BOUND_TILE };

typedef struct {
    int kind;
    const char* base;   /* what the answer amends: the default, or the mask's text */
    int tiled;          /* a tile: some run tiles its image (Tile or ExpertTile) */
} DemoBound;

/* A given value v as a width (or, across, a height) of pixels of bits. */
static int demoSideFits(int v, int bits, int across)
{
    // The side is tried with the other one at 1, the smallest image that could hold it. A value
    // refused here would fit no image whatever the other side is.
    return across ? tstImageFits(1, v, bits) : tstImageFits(v, 1, bits);
}

int demoImageFits(int w, int h)
{
    // The height is widened before the extra rows are added: 2147483647 + 513 does not fit an int.
    return tstImageFits(w, (int64_t)h + DEMO_EXTRA_ROWS, DEMO_PIXEL_BITS);
}

/* The text a definition read stores, as demoReadDefinition, demoReadMaskRoi
   and demoReadPlainText build it. */
static void demoStoredText(const DemoBound* bound, const char* answer, char* text, size_t size)
{
    // The answer is const, and the stored form is the trimmed one, so a copy is trimmed.
    char trimmed[DEMO_LINE_SIZE];
    StringCopy(trimmed, answer, sizeof trimmed);
    StringTrim(trimmed);
    // Sizes and tiles are stored as typed, the other kinds are joined to their base. The ROI
    // default "rx=21,ry=15,rw=161,rh=100" answered with "rw=50" becomes
    // "rx=21,ry=15,rw=161,rh=100,rw=50". "n" gives an empty text, or for a mask's ROI the mask's
    // text unchanged.
    if (bound->kind == DEMO_BOUND_SIZE || bound->kind == DEMO_BOUND_TILE)
        snprintf(text, size, "%s", trimmed);
    else if (demoAnswerIsNone(trimmed))
        snprintf(text, size, "%s", bound->kind == DEMO_BOUND_MASKROI ? bound->base : "");
    else if (bound->kind == DEMO_BOUND_MASKROI)
        snprintf(text, size, "%s, ,%s", bound->base, trimmed);
    else
        snprintf(text, size, "%s,%s", bound->base, trimmed);
}

// Judges the text that would be stored, not the bare answer, so a value the base supplies is
// checked together with the typed ones. Returns 1 to accept; on 0, item holds the refused part and
// reason the rule it breaks. Sizes, masks and tiles are decided inside the switch, ROIs in the
// loop after it.
static int demoCheckDefinition(const char* answer, const void* context, char* item,
                               int itemSize, char* reason, int reasonSize)
{
    const DemoBound* bound = (const DemoBound*)context;
    char text[3 * DEMO_LINE_SIZE];
    demoStoredText(bound, answer, text, sizeof text);
    /* A word the builder cannot read would fail every data set that builds
       the image; other texts it stops at are its own to judge. */
    if (!tvekImageDefReadable(text, reason, reasonSize)) {
        // Here the whole answer is named, as the reader has already put its explanation into
        // reason.
        StringCopy(item, answer, itemSize);
        StringTrim(item);
        return 0;
    }
    TvekImageDef d;
    if (!tvekScanImageDef(text, &d)) return 1;
    // A flag set in open means the key was absent from the text, and the value beside it in d is
    // then not used here.
    const TvekDefFlags& open = d.notGiven;
    // One row for each ROI value: its key for the message, whether it was given, the value, the
    // pixel depth to measure with, and whether it runs down the image instead of along it.
    struct {
        const char* key;
        int given, value, bits, across;
    } sides[4];
    int n = 0;
    switch (bound->kind) {
    case DEMO_BOUND_SIZE:
    case DEMO_BOUND_MASK:
    case DEMO_BOUND_TILE: {
        int image = bound->kind == DEMO_BOUND_SIZE, tile = bound->kind == DEMO_BOUND_TILE;
        // A side that was not given counts as 1. It then passes the lower limit and the given side
        // is measured on its own: "w=300" is checked as 300x1, plus the extra rows of an image.
        int w = image ? (open.width ? 1 : d.image.width)
                : tile ? (open.tileWidth ? 1 : d.tileWidth) : (open.maskWidth ? 1 : d.mask.width);
        int h = image ? (open.height ? 1 : d.image.height)
                : tile ? (open.tileHeight ? 1 : d.tileHeight)
                       : (open.maskHeight ? 1 : d.mask.height);
        // A mask is measured at 1 bit a pixel, so it may have far longer sides than an image or a
        // tile.
        int bits = bound->kind == DEMO_BOUND_MASK ? DEMO_MASK_BITS : DEMO_PIXEL_BITS;
        const char* k = image ? "w=%d,h=%d" : tile ? "tw=%d,th=%d" : "mw=%d,mh=%d";
        /* An image or mask side below 1 makes no header, which libvek
           refuses. The tile kit makes tiles of sides that are multiples of
           8 alone (a side not given is its 64), which matters only where a
           run tiles the image (its tiled calls were skipped unseen, or the
           data set failed blaming memory). */
        if (!tile && (w < 1 || h < 1)) {
            snprintf(item, (size_t)itemSize, k, w, h);
            snprintf(reason, (size_t)reasonSize, "%s side is 1 or more",
                     image ? "an image" : "a mask");
            return 0;
        }
        // Just the sides that were given are tested. The remainder alone would let 0 and -8
        // through, hence the test against 8 too: 24 passes, 12 fails with a remainder of 4.
        if (tile && bound->tiled && ((!open.tileWidth && (w < 8 || w % 8))
                                     || (!open.tileHeight && (h < 8 || h % 8)))) {
            // With one side missing, the message names the side that was typed and not the 1
            // standing in for the other.
            if (open.tileWidth || open.tileHeight)
                snprintf(item, (size_t)itemSize, open.tileWidth ? "th=%d" : "tw=%d",
                         open.tileWidth ? h : w);
            else
                snprintf(item, (size_t)itemSize, k, w, h);
            snprintf(reason, (size_t)reasonSize,
                     "a tile side is a multiple of 8, 8 or more, where Tile or ExpertTile"
                     " tiles the image");
            return 0;
        }
        // The sum is made in 64 bits for the same reason as in demoImageFits. The extra rows are
        // counted for images and not for masks or tiles.
        if (tstImageFits(w, (int64_t)h + (image ? DEMO_EXTRA_ROWS : 0), bits)) return 1;
        snprintf(item, (size_t)itemSize, k, w, h);
        snprintf(reason, (size_t)reasonSize,
                 "%s of that size, of %d bit%s a pixel, passes the 2 GB this test allows"
                 ", counting 128 bytes of padding a row",
                 tile ? "a tile" : image ? "an image" : "a mask", bits,
                 bits == 1 ? "" : "s");
        return 0;
    }
    case DEMO_BOUND_ROI:
        // Offsets go in first and sides second, for both ROI kinds: the loop below tells them
        // apart by the index.
        sides[n++] = {"rx", !open.roiXOffset, d.roi.xOffset, DEMO_PIXEL_BITS, 0};
        sides[n++] = {"ry", !open.roiYOffset, d.roi.yOffset, DEMO_PIXEL_BITS, 1};
        sides[n++] = {"rw", !open.roiWidth, d.roi.width, DEMO_PIXEL_BITS, 0};
        sides[n++] = {"rh", !open.roiHeight, d.roi.height, DEMO_PIXEL_BITS, 1};
        break;
    case DEMO_BOUND_MASKROI:
        sides[n++] = {"mrx", !open.maskRoiXOffset, d.maskRoi.xOffset, DEMO_MASK_BITS, 0};
        sides[n++] = {"mry", !open.maskRoiYOffset, d.maskRoi.yOffset, DEMO_MASK_BITS, 1};
        sides[n++] = {"mrw", !open.maskRoiWidth, d.maskRoi.width, DEMO_MASK_BITS, 0};
        sides[n++] = {"mrh", !open.maskRoiHeight, d.maskRoi.height, DEMO_MASK_BITS, 1};
        break;
    }
    for (int i = 0; i < n; i++) {
        /* libvek refuses a ROI that starts before its image or has no
           side, whenever the ROI is used. */
        const int low = i < 2 ? 0 : 1;
        // An offset may be 0 and a side must be at least 1, so rx=0 passes while rx=-1 and rw=0
        // are refused. Values that were not given are left for the builder.
        if (sides[i].given && sides[i].value < low) {
            snprintf(item, (size_t)itemSize, "%s=%d", sides[i].key, sides[i].value);
            snprintf(reason, (size_t)reasonSize, "a ROI %s is %d or more",
                     low ? "side" : "offset", low);
            return 0;
        }
        // A value that is absent or fits goes on to the next one; the first that does not fit ends
        // the check.
        if (!sides[i].given || demoSideFits(sides[i].value, sides[i].bits, sides[i].across))
            continue;
        snprintf(item, (size_t)itemSize, "%s=%d", sides[i].key, sides[i].value);
        snprintf(reason, (size_t)reasonSize,
                 "no image of %d bit%s a pixel is %s enough to hold it within the int range",
                 sides[i].bits, sides[i].bits == 1 ? "" : "s", sides[i].across ? "tall" : "wide");
        return 0;
    }
    return 1;
}

/* A ROI or mask definition: none, or the default amended by the answer. */
static int demoReadDefinition(DemoDefText* def, const char* defaultText, const char* help,
                              int kind)
{
    char answer[DEMO_LINE_SIZE];
    // The base given to the check has to be the text the answer is joined to below, or the check
    // would judge a different definition from the one stored.
    const DemoBound bound = {kind, defaultText, 0};
    if (!tstReadBoundText(answer, sizeof answer, def->name, defaultText, help, tstReadText,
                          demoCheckDefinition, &bound))
        return 0;
    StringTrim(answer);
    // Refusal stores an empty text, which demoCreateImage turns into an empty field of the
    // definition.
    if (demoAnswerIsNone(answer)) {
        demoStoreDef(def, "");
        return 1;
    }
    char text[2 * DEMO_LINE_SIZE];
    // The same joining as in demoStoredText; a change to one needs the same change in the other.
    snprintf(text, sizeof text, "%s,%s", defaultText, answer);
    demoStoreDef(def, text);
    return 1;
}

/* The ROI of a mask, appended to the mask's own text. */
static int demoReadMaskRoi(DemoDefText* mask, const char* name, const char* help)
{
    // An operator who wanted no mask is not asked for its ROI. A mask that was too long has an
    // empty text as well, but its question is still put so the order of the questions stays the
    // same.
    if (mask->text[0] == '\0' && !mask->tooLong) return 1;
    char answer[DEMO_LINE_SIZE];
    const DemoBound bound = {DEMO_BOUND_MASKROI, mask->text, 0};
    if (!tstReadBoundText(answer, sizeof answer, name, " ", help, tstReadText,
                          demoCheckDefinition, &bound))
        return 0;
    StringTrim(answer);
    // For a mask that was too long the answer is dropped, and the mark stays to refuse the image
    // later. Storing a new text here would clear it.
    if (demoAnswerIsNone(answer) || mask->tooLong) return 1;
    char text[3 * DEMO_LINE_SIZE];
    // The blank field between the mask's text and its ROI must match the form demoStoredText
    // checks.
    snprintf(text, sizeof text, "%s, ,%s", mask->text, answer);
    demoStoreDef(mask, text);
    return 1;
}

static int demoReadPlainText(DemoDefText* def, const char* defaultText, const char* help,
                             int kind, int tiled)
{
    char answer[DEMO_LINE_SIZE];
    // The base is empty because a size or tile answer replaces the default instead of amending it:
    // answering "w=100" leaves the height open.
    const DemoBound bound = {kind, "", tiled};
    if (!tstReadBoundText(answer, sizeof answer, def->name, defaultText, help, tstReadText,
                          demoCheckDefinition, &bound))
        return 0;
    StringTrim(answer);
    demoStoreDef(def, answer);
    return 1;
}

static const char demoSizeHelp[] = "image size definition:\n  w - width\n  h - height";
static const char demoRoiHelp[] =
    "ROI definition:\n  rc - roi->coi\n  rx - roi->xOffset\n  ry - roi->yOffset\n"
    "  rw - roi->width\n  rh - roi->height";
static const char demoMaskHelp[] = "maskROI definition:\n  mw - width\n  mh - height";
static const char demoMaskRoiHelp[] =
    "maskROI->roi definition:\n  mrc - roi->coi\n  mrx - roi->xOffset\n"
    "  mry - roi->yOffset\n  mrw - roi->width\n  mrh - roi->height";
static const char demoTileHelp[] = "tile size definition:\n  tw - width\n  th - height";
static const char* const demoRoiDefaults[DEMO_IMG_COUNT] = {
    "rx=21,ry=15,rw=161,rh=100", "rx=55,ry=21,rw=170,rh=130", "rx=79,ry=31,rw=149,rh=110"};
static const char* const demoMaskDefaults[DEMO_IMG_COUNT] = {
    "mw=501,mh=501,maskPict=line_v_7_58", "mw=502,mh=502,maskPict=line_h_7_58",
    "mw=503,mh=503,maskPict=sqr_13_58"};
static const char* const demoMaskRoiNames[DEMO_IMG_COUNT] = {"SrcMask_roi", "SrcBMask_roi",
                                                             "DstMask_roi"};
static const char* const demoChannelNames[DEMO_IMG_COUNT] = {" SrcChannels", " SrcBChannels",
                                                             " DstChannels"};

/* The show rows (5 to 10) of the common parameters. */
static int demoReadShowParms(void)
{
    // The result is held back so that setShowLevel still runs when the operator quits at this
    // question.
    const int levelRead = tstReadSelect(&demoShowLevel, "&ShowLevel", "/n/e/s/a", "s",
                                        "n/e/s/a :\n  n - show nothing\n  e - show errors only\n"
                                        "  s - standard show & show errors\n"
                                        "  a - standard show & errors & warnings");
    setShowLevel(demoShowLevel);
    if (!levelRead) return 0;
    // These values stand when ShowLevel=n skips the questions. The setters below run in that case
    // too, so nothing from an earlier reading remains in effect.
    int object = 0, side = 0, tiles = 0, wait = -1, waitError = -1;
    if (demoShowLevel != 0) {
        if (!tstReadBits(&object, "&ShowObject", "+image+alpha+mask", "image+alpha",
                         "image,alpha,mask :\n  image  show image\n  alpha  show alpha channel\n"
                         "  mask   show image->mask") ||
            !tstReadSelect(&side, "&ShowSideBySide", "/n/y", "n", "n/y") ||
            !tstReadSelect(&tiles, "&ShowSeparateTiles", "/n/y", "n", "n/y") ||
            !tstReadInt(&wait, "&ShowWait", "-1", "wait msec; -1 infinit") ||
            !tstReadInt(&waitError, "&ShowWaitError", "-1", "wait error msec; -1 infinit"))
            return 0;
    }
    setShowObject(object);
    setShowSideBySide(side);
    setShowWait(wait);
    setShowWaitError(waitError);
    tvekSetShowTiles(tiles);
    tvekSetShowDepth(1);
    tvekSetModeBits(9);
    return 1;
}

/* The expert rows (11 to 17). */
static int demoReadExpertParms(void)
{
    int expert;
    if (!tstReadSelect(&expert, "&Expert", "/n/y", "y", "compare code branches or not"))
        return 0;
    // Cleared before the answer is acted on, so that Expert=n also wipes the choices of an earlier
    // reading.
    demoExpDepths = demoExpOrders = demoExpAligns = demoExpTiles = demoExpInplace = 0;
    demoExpMixAlign = 0;
    demoExpertFlags = 0;
    setShowExpertRun(0);
    if (!expert) return 1;
    if (!tvekReadFlags(&demoExpDepths, "&ExpertDepth", TVEK_DEPTH_LIST,
                       "1u,8u,16u,8s,16s,32s,32f", TVEK_DEPTH_LIST) ||
        !tvekReadFlags(&demoExpOrders, "&ExpertOrder", ",pixel,plane", "pixel,plane",
                       ",pixel,plane") ||
        !tvekReadFlags(&demoExpAligns, "&ExpertAlign", TVEK_ALIGN_LIST, "4,32", TVEK_ALIGN_LIST))
        return 0;
    // Different alignments for source and destination can be asked for once there is an alignment
    // list; otherwise the value stays 0.
    if (demoExpAligns &&
        !tstReadSelect(&demoExpMixAlign, "&ExpertMixAlign", "/n/y", "n",
                       "set different aligns for src and dst images or not"))
        return 0;
    if (!tvekReadFlags(&demoExpTiles, "&ExpertTile", ",nn,tn,nt,tt", "nn,tn,nt,tt",
                       ",nn,tn,nt,tt") ||
        !tvekReadFlags(&demoExpInplace, "&ExpertInplace", ",n,y", "n,y", ",n,y"))
        return 0;
    // An expert list left empty adds no flag, so that kind of re-run is not announced. If they are
    // all empty the flags stay 0 and setShowExpertRun gets 0, as with Expert=n.
    if (demoExpDepths) demoExpertFlags |= DEMO_EXPERT_DEPTH;
    if (demoExpOrders) demoExpertFlags |= DEMO_EXPERT_ORDER;
    if (demoExpTiles) demoExpertFlags |= DEMO_EXPERT_TILES;
    if (demoExpAligns) demoExpertFlags |= DEMO_EXPERT_ALIGN;
    if (demoExpInplace) demoExpertFlags |= DEMO_EXPERT_INPLACE;
    setShowExpertRun(demoExpertFlags != 0);
    return 1;
}

/* The layout rows (18 to 22). */
static int demoReadLayoutParms(void)
{
    int index;
    if (!tstReadSelect(&index, "&Depth", "/default/1u/8u/16u/8s/16s/32s/32f", "default",
                       "default/1u/8u/16u/8s/16s/32s/32f"))
        return 0;
    // Index 0 is "default" and becomes 0; the others become one bit each, so 8u at index 2 gives 2
    // and 32f at index 7 gives 64. Order and the channels are coded the same way.
    demoDepthSetting = index ? 1 << (index - 1) : 0;
    if (!tstReadSelect(&index, "&Order", "/default/pixel/plane", "default", "default/pixel/plane"))
        return 0;
    demoOrderSetting = index ? 1 << (index - 1) : 0;
    int defaults;
    if (!tstReadSelect(&defaults, "&DefaultChannels", "/n/y", "y",
                       "set default number of channels or not"))
        return 0;
    for (int i = 0; i < DEMO_IMG_COUNT; i++) {
        // DefaultChannels=y puts the three settings at 0 and asks none of the channel questions.
        demoChanSetting[i] = 0;
        if (defaults) continue;
        if (!tstReadSelect(&index, demoChannelNames[i], "/default/C1/C3/AC4", "default",
                           "default/C1/C3/AC4"))
            return 0;
        // C1 gives 1, C3 gives 2 and AC4 gives 4, which are the bits the channel checks combine.
        demoChanSetting[i] = index ? 1 << (index - 1) : 0;
    }
    if (!tstReadSelect(&index, "&Tile", "/nn/tn/nt/tt", "nn",
                       "nn/tn/nt/tt :\n nn non tiled images\n tn srcTileInfo\n nt dstTileInfo\n"
                       " tt srcTileInfo & dstTileInfo\n"))
        return 0;
    // The order of the list makes the index a pair of bits: tn is 1 (source), nt is 2
    // (destination) and tt is 3 (both).
    demoSrcTiledSetting = (index & 1) != 0;
    demoDstTiledSetting = (index & 2) != 0;
    return 1;
}

/* The definition rows (23 to 27). */
static int demoReadDefinitionParms(void)
{
    for (int i = 0; i < DEMO_IMG_COUNT; i++)
        if (!demoReadPlainText(&demoSizes[i], "w=265,h=215", demoSizeHelp, DEMO_BOUND_SIZE, 0))
            return 0;
    // Either source may name a file; the destination's text is not looked at. The data-set
    // functions use this to cut the number of sets, since pictures from a file make the built-in
    // variety pointless.
    demoFileInput = strstr(demoSizes[DEMO_IMG_SRCA].text, "file=") != NULL ||
                    strstr(demoSizes[DEMO_IMG_SRCB].text, "file=") != NULL;
    for (int i = 0; i < DEMO_IMG_COUNT; i++)
        if (!demoReadDefinition(&demoRois[i], demoRoiDefaults[i], demoRoiHelp, DEMO_BOUND_ROI))
            return 0;
    for (int i = 0; i < DEMO_IMG_COUNT; i++)
        if (!demoReadDefinition(&demoMasks[i], demoMaskDefaults[i], demoMaskHelp,
                                DEMO_BOUND_MASK))
            return 0;
    // The masks must all be stored by now, because each ROI question builds on its mask's text and
    // is left out when there is none.
    for (int i = 0; i < DEMO_IMG_COUNT; i++)
        if (!demoReadMaskRoi(&demoMasks[i], demoMaskRoiNames[i], demoMaskRoiHelp)) return 0;
    /* The expert's tilings tn and tt tile the source, nt and tt the
       destination (ExpertTile's flags in the order nn, tn, nt, tt). */
    const int srcTiled = demoSrcTiledSetting || (demoExpTiles & (2 | 8));
    const int dstTiled = demoDstTiledSetting || (demoExpTiles & (4 | 8));
    // The tile sizes are asked even when nothing is tiled. srcTiled and dstTiled merely decide
    // whether the rule of multiples of 8 applies to the answer.
    return demoReadPlainText(&demoSrcTile, "tw=8,th=24", demoTileHelp, DEMO_BOUND_TILE,
                             srcTiled) &&
           demoReadPlainText(&demoDstTile, "tw=24,th=8", demoTileHelp, DEMO_BOUND_TILE,
                             dstTiled);
}

/* Every common parameter in the order of the table; 0 at the first quit. */
static int demoReadCommonParms(void)
{
    int standard, funcParms, testNo;
    if (!tstReadSelect(&standard, "&StandardDemo", "/n/y", "y",
                       "Run Standard Demo without console input of common parameters"))
        return 0;
    // Key B answers the remaining common questions without the console. demoSetup takes it off
    // again afterwards unless the run was started with it.
    if (standard) tstSetKey('B', "");
    if (!tstReadSelect(&funcParms, "&FuncParms", "/n/y", "n",
                       "Input special parameters for each function or not"))
        return 0;
    if (!tstReadInt(&testNo, "&TestNo", funcParms ? "1" : "0",
                    "Number of Test Data Set:\n  0 - all data sets"))
        return 0;
    demoAutoData = !funcParms;
    // Function parameters are asked for one data set at a time, so TestNo=0 becomes the first one
    // here. Test numbers count from 1 and demoSelected from 0: TestNo=3 selects index 2.
    if (funcParms && testNo == 0) testNo = 1;
    /* any number below 1 runs every data set, INT_MIN too */
    demoSelected = testNo > 0 ? testNo - 1 : -1;
    if (!tstReadText(demoComment, sizeof demoComment, "Comment", " ", "comment")) return 0;
    StringTrim(demoComment);
    // The order matters beyond the order of the questions: the definitions come last because the
    // check of the tile sizes needs the Tile and ExpertTile answers.
    if (!demoReadShowParms() || !demoReadExpertParms() || !demoReadLayoutParms() ||
        !demoReadDefinitionParms())
        return 0;
    int exitUnsupported, badArg;
    if (!tstReadSelect(&exitUnsupported, "&ExitUnsupported", "/n/y", "n",
                       "exit a test if common data is not supported by it") ||
        !tstReadSelect(&badArg, "&BadArgIsValid", "/n/y", "n",
                       "is BadArg valid for this data set or not"))
        return 0;
    tvekSetExitUnsupported(exitUnsupported);
    demoBadArgIsValid = badArg;
    return 1;
}

/* The function of the test that runs, for the lines that name what it
   does not take. */
static const char* demoFunction = "";

void demoSayUnsupported(const char* setting, const char* rule, int endsTest)
{
    // The line names demoFunction, so demoSetup has to have run. The caller does the ending or
    // skipping; this function just reports it.
    tstWrite(DEMO_OUT, "%s: %s %s, and ExitUnsupported=y %s\n", setting, demoFunction, rule,
             endsTest ? "ends the test" : "skips the data set");
}

/* "KEY=TEXT" of a definition (a temporary string). */
static const char* demoDefSetting(const DemoDefText* def)
{
    char* text = tvekTempString(DEMO_DEF_SIZE + 32);
    // A definition that was too long has lost its text, so it is shown as "SrcRoi=...". Without
    // memory for the string the bare name is returned.
    if (text) snprintf(text, DEMO_DEF_SIZE + 33, "%s=%s%s", def->name, def->text,
                       def->tooLong ? "..." : "");
    return text ? text : def->name;
}

// Opens each test: it resets the per-test declarations, reads the common parameters the first time
// and fits the settings to what the function takes. Returns 0 on quit, or when ExitUnsupported=y
// meets a setting the function does not take. Declarations such as demoSetSupportedDepths must
// come after it, as the defaults set here would overwrite them.
int demoSetup(const char* functionName, int tilesOk, int roiOk, int maskOk)
{
    demoFunction = functionName;
    tvekInitSettings();
    demoExpertWarnings = 0;
    demoSupportedDepths = 127;
    demoUseLibrary = 1;
    // The mark is set after a complete reading, so a test that follows a quit asks the questions
    // again.
    if (!demoReadOnce) {
        // Noted before the questions, because StandardDemo=y sets key B itself. Afterwards the two
        // cases could not be told apart.
        int batch = tstGetKey('B') != NULL;
        if (!demoReadCommonParms()) return 0;
        // In a real batch run the key stays and no objects are shown. Otherwise the key goes, so
        // that questions of the functions themselves reach the console again.
        if (batch) {
            tstSetKey('B', "");
            setShowObject(0);
        } else {
            tstSetKey('B', NULL);
        }
        demoReadOnce = 1;
    }
    // Has to come before demoRewriteDefines, which does nothing while automatic data is on.
    tvekSetAutoData(demoAutoData);
    // An empty comment, a blank and "_" all count as no comment.
    if (strcmp(demoComment, "_") != 0 && strcmp(demoComment, " ") != 0 && demoComment[0])
        tstWrite(DEMO_OUT | TW_SUM, "******\n%s\n******\n", demoComment);
    demoRewriteDefines(functionName);

    // The choices start again from the settings, so what the last test's data sets changed does
    // not carry over.
    demoDepthCur = demoDepthSetting;
    demoOrderCur = demoOrderSetting;
    demoResetChannels();
    int exitUnsupported = tvekGetExitUnsupported();
    demoSrcTiledCur = demoSrcTiledSetting;
    demoDstTiledCur = demoDstTiledSetting;
    if (!tilesOk && (demoSrcTiledCur || demoDstTiledCur)) {
        if (exitUnsupported) {
            static const char* const tiles[4] = {"Tile=nn", "Tile=tn", "Tile=nt", "Tile=tt"};
            // The source adds 1 and the destination 2, the same numbering as the Tile list: a
            // tiled destination alone gives index 2, "Tile=nt".
            demoSayUnsupported(tiles[demoSrcTiledCur + 2 * demoDstTiledCur],
                               "takes no tiled images", 1);
            return 0;
        }
        // Without ExitUnsupported the test runs untiled. The settings keep their values, so a
        // later test that takes tiles still gets them.
        demoSrcTiledCur = demoDstTiledCur = 0;
    }
    for (int i = 0; i < DEMO_IMG_COUNT; i++) {
        demoRoiCur[i] = &demoRois[i];
        // A text that was too long is empty but was given all the same, so it counts as a ROI
        // here.
        if (!roiOk && (demoRois[i].text[0] || demoRois[i].tooLong)) {
            if (exitUnsupported) {
                demoSayUnsupported(demoDefSetting(&demoRois[i]), "takes no ROI", 1);
                return 0;
            }
            // Dropping the ROI also drops its "too long" mark for this test: demoCreateImage
            // checks the definition pointed at and no longer refuses the image for it.
            demoRoiCur[i] = &demoEmptyDef;
        }
    }
    for (int i = 0; i < DEMO_IMG_COUNT; i++) {
        demoMaskCur[i] = &demoMasks[i];
        // Masks follow the rule of the ROIs above: refused under ExitUnsupported=y, otherwise
        // replaced by the empty definition for this test.
        if (!maskOk && (demoMasks[i].text[0] || demoMasks[i].tooLong)) {
            if (exitUnsupported) {
                demoSayUnsupported(demoDefSetting(&demoMasks[i]), "takes no mask", 1);
                return 0;
            }
            demoMaskCur[i] = &demoEmptyDef;
        }
    }
    return 1;
}

int demoFinish(int status)
{
    // The operator's own -D string goes back before the test closes, so the next demoSetup starts
    // from it and not from this function's section.
    demoRewriteDefines(NULL);
    return tvekFinishTest(status, "");
}

// With a name, points the parameters-file section in -D at that function; with NULL, puts the
// saved string back. The two calls form a pair around a test, made by demoSetup and demoFinish.
void demoRewriteDefines(const char* functionName)
{
    if (!functionName) {
        if (demoSavedDefines[0]) {
            tstSetKey('D', demoSavedDefines);
            tstApplyDefines();
        }
        return;
    }
    // Emptied first, so that each early return below leaves nothing for demoFinish to put back.
    demoSavedDefines[0] = '\0';
    const char* defines = tstGetKey('D');
    // With automatic data on no function parameters are asked, so no section is needed.
    if (tvekGetAutoData() || !defines) return;
    const char* fromFile = strstr(defines, "*<");
    if (!fromFile) return;
    const char* open = strchr(fromFile, '[');
    // The 11 characters are the length of "[vekExpert."; any other section name is the operator's
    // own choice and is left alone.
    if (!open || strncmp(open, "[vekExpert.", 11) != 0) return;
    const char* close = strchr(open + 11, ']');
    if (!close) return;
    char rewritten[DEMO_LINE_SIZE];
    // The text between the dot and the closing bracket is replaced and the rest kept:
    // "*<p[vekExpert.common]" becomes "*<p[vekExpert.function.vekConvert]" for vekConvert. The
    // precision copies up to and including the dot, and close brings the bracket and what follows
    // it.
    int length = snprintf(rewritten, sizeof rewritten, "%.*sfunction.%s%s",
                          (int)(open + 11 - defines), defines, functionName, close);
    // Both strings have to fit, the old one because it is saved. It can be the longer of the two
    // when the section it names is longer than the new one.
    if ((int)strlen(defines) >= DEMO_LINE_SIZE || length >= DEMO_LINE_SIZE) {
        tstWrite(DEMO_OUT, "Warning: -D is longer than %d characters with the section of %s;"
                           " it is left as it is\n", DEMO_LINE_SIZE - 1, functionName);
        return;
    }
    // The copy is made before the key changes, and both lengths are known to fit by now.
    // tstApplyDefines then has to run for the new string to take effect.
    StringCopy(demoSavedDefines, defines, DEMO_LINE_SIZE);
    tstSetKey('D', rewritten);
    tstApplyDefines();
}

/* ---- Data sets and layout choices ---- */

int demoNextDataSet(int* dataSet, int count)
{
    // The caller starts with *dataSet at -1 and passes the same variable each time. The function
    // moves it on and returns 0 with -1 in it when the sets are used up, which also readies it for
    // a new round.
    if (count <= 0) {
        *dataSet = -1;
    } else if (*dataSet < 0) {
        // A selected set beyond the end wraps round: TestNo=9 in a test of 7 sets is index 8 % 7 =
        // 1, the second set.
        demoFirstDataSet = 1;
        *dataSet = demoSelected < 0 ? 0 : demoSelected % count;
    } else {
        demoFirstDataSet = 0;
        // With a set selected, the second call ends the test. Otherwise the index moves on until
        // it reaches count.
        if (demoSelected >= 0 || ++*dataSet >= count) *dataSet = -1;
    }
    tvekSetDataSet(*dataSet);
    return *dataSet >= 0;
}

// Sets the depth the next images are made with: the operator's Depth when the function supports
// it, otherwise the data set's own. Returns 0 when the data set is to be skipped. It relies on
// demoNextDataSet having been called for this set.
int demoChooseDepth(int depthFlag)
{
    demoDepthCur = depthFlag;
    // A test that declares no supported depths keeps its own depth for each data set, and the
    // Depth setting is ignored.
    if (demoSupportedDepths == 0) return 1;
    if (demoFirstDataSet) demoFirstDepth = depthFlag;
    if (demoDepthSetting == 0) return 1;
    if (demoDepthSetting & demoSupportedDepths) {
        demoDepthCur = demoDepthSetting;
    } else if (tvekGetExitUnsupported()) {
        char setting[32], rule[96];
        snprintf(setting, sizeof setting, "Depth=%s", tvekDepthFlagsText(demoDepthSetting));
        snprintf(rule, sizeof rule, "takes %s", tvekDepthFlagsText(demoSupportedDepths));
        demoSayUnsupported(setting, rule, 0);
        return 0;
    }
    // Under a fixed Depth, sets that differ in depth alone would repeat each other, so those with
    // the first set's depth are kept. With Depth=16u, vekConvolve2D runs sets 0 to 6 (8u by
    // default) and skips 7 to 20.
    return depthFlag == demoFirstDepth;
}

int demoSetDepth(int depthFlag)
{
    // Sets the depth without looking at the operator's setting or the supported depths. The
    // conversion test uses it to give its destination a depth different from the source's.
    demoDepthCur = depthFlag;
    return 1;
}

/* A choice over list whose default is the text of flag; 1 << index, 0 on
   quit. */
static int demoReadFlagChoice(const char* name, const char* list, const char* defaultText)
{
    char marked[DEMO_DEF_SIZE];
    // The name is put behind "&", the form the other choice questions of the frame use.
    snprintf(marked, sizeof marked, "&%s", name);
    int index;
    if (!tvekReadSelect(&index, marked, list, defaultText, "")) return 0;
    // A flag has one bit set and so is never 0, which leaves 0 free to mean quit. For depths, 16u
    // at index 2 gives 4.
    return 1 << index;
}

int demoReadDepthParm(int depthFlag, const char* name)
{
    return demoReadFlagChoice(name, "/1u/8u/16u/8s/16s/32s/32f", tvekDepthFlagsText(depthFlag));
}

/* The depths a function takes, for demoCheckDepth. */
typedef struct {
    int allowed;
    const char* rule;
} DemoDepthBound;

/* The depth choice written back as its flag, for demoCheckDepth (its
   question stays the choice of demoReadDepthParm). */
static int demoReadDepthText(char* buffer, int size, const char* name, const char* def,
                             const char* help)
{
    (void)help;
    // The help text goes unused, as demoReadFlagChoice asks with an empty one.
    const int flag = demoReadFlagChoice(name, "/1u/8u/16u/8s/16s/32s/32f", def);
    if (!flag) return 0;
    // tstReadBoundText carries its answers as text, so the flag travels as a decimal number: 16u
    // becomes "4", and demoCheckDepth and demoReadDepthWithin turn it back with atoi.
    snprintf(buffer, (size_t)size, "%d", flag);
    return 1;
}

static int demoCheckDepth(const char* text, const void* context, char* item, int itemSize,
                          char* reason, int reasonSize)
{
    const DemoDepthBound* bound = (const DemoDepthBound*)context;
    const int flag = atoi(text);
    // The flag has one bit, so sharing a bit with allowed means that the depth is taken. The
    // message names the depth by its word and not by the number.
    if (flag & bound->allowed) return 1;
    snprintf(item, (size_t)itemSize, "%s", tvekDepthFlagsText(flag));
    snprintf(reason, (size_t)reasonSize, "%s", bound->rule);
    return 0;
}

// Like demoReadDepthParm, but a depth outside allowed is refused at the question with rule as the
// reason. Returns the flag, or 0 on quit.
int demoReadDepthWithin(int depthFlag, const char* name, int allowed, const char* rule)
{
    char def[32], answer[16];
    snprintf(def, sizeof def, "%s", tvekDepthFlagsText(depthFlag));
    const DemoDepthBound bound = {allowed, rule};
    if (!tstReadBoundText(answer, sizeof answer, name, def, "", demoReadDepthText, demoCheckDepth,
                          &bound))
        return 0;
    return atoi(answer);
}

int demoSetOrder(int orderFlag)
{
    demoOrderCur = orderFlag;
    return 1;
}

int demoReadOrderParm(int orderFlag, const char* name)
{
    // pixel gives 1 and plane gives 2.
    return demoReadFlagChoice(name, "/pixel/plane", tvekOrderFlagText(orderFlag));
}

void demoResetChannels(void)
{
    for (int i = 0; i < DEMO_IMG_COUNT; i++) demoChanCur[i] = demoChanSetting[i];
}

// current has to point into demoChanCur, because its distance from the start of that array finds
// the parameter's name for the message. A current value of 0 (default) matches no supported bit,
// so it is replaced or refused whenever supported is not 0.
static int demoChooseChannels(int supported, int* current)
{
    if (supported == 0 || (*current & supported)) return 1;
    if (tvekGetExitUnsupported()) {
        static const char* const names[4] = {"", "C1", "C3", "AC4"};
        char setting[48], rule[64] = "takes";
        if (*current == 0)
            snprintf(setting, sizeof setting, "DefaultChannels=y");
        else
            snprintf(setting, sizeof setting, "%s=%s",
                     demoChannelNames[current - demoChanCur] + 1,
                     names[*current == DEMO_AC4 ? 3 : *current]);
        // Bit i - 1 belongs to names[i]; the first entry follows a blank and the later ones a
        // comma. Support for C1 and C3 reads "takes C1,C3".
        for (int i = 1; i <= 3; i++)
            if (supported & (1 << (i - 1)))
                snprintf(rule + strlen(rule), sizeof rule - strlen(rule), "%s%s",
                         strcmp(rule, "takes") ? "," : " ", names[i]);
        demoSayUnsupported(setting, rule, 0);
        return 0;
    }
    // C3 is preferred, then C1, then AC4: an AC4 setting for a function that takes C1 and C3
    // becomes C3.
    if (supported & DEMO_C3)
        *current = DEMO_C3;
    else if (supported & DEMO_C1)
        *current = DEMO_C1;
    else if (supported & DEMO_AC4)
        *current = DEMO_AC4;
    else
        return 0;
    return 1;
}

int demoChooseSrcChannels(int supported)
{
    return demoChooseChannels(supported, &demoChanCur[DEMO_IMG_SRCA]);
}
int demoChooseSrcBChannels(int supported)
{
    return demoChooseChannels(supported, &demoChanCur[DEMO_IMG_SRCB]);
}
int demoChooseDstChannels(int supported)
{
    return demoChooseChannels(supported, &demoChanCur[DEMO_IMG_DST]);
}

/* "C1", "C3", "AC4", or "default" (the picture's own) of a channel flag. */
static const char* demoChannelWord(int flag)
{
    return flag == DEMO_C1 ? "C1" : flag == DEMO_C3 ? "C3" : flag == DEMO_AC4 ? "AC4" : "default";
}

// Bit i of which stands for image i in the order SRCA, SRCB, DST. Each chosen image is first
// fitted to supported, then compared with the first one that has a channel setting. Returns 0 when
// the data set is to be skipped, after a line that says why.
int demoCheckChannels(int which, int supported)
{
    int agreed = 0, first = 0;
    for (int i = 0; i < DEMO_IMG_COUNT; i++) {
        if (!(which & (1 << i))) continue;
        if (!demoChooseChannels(supported, &demoChanCur[i])) return 0;
        int flag = demoChanCur[i];
        if (!agreed) {
            agreed = flag;
            // C3 beside AC4 passes, as 2 | 4 is the allowed pair; C1 beside C3 gives 3 and skips
            // the data set.
            first = i;
        } else if (flag != agreed && (flag | agreed) != (DEMO_C3 | DEMO_AC4)) {
            tstWrite(DEMO_OUT,
                     "%s=%s and %s=%s: %s takes images of one channel count (C3 beside AC4"
                     " too); the data set is skipped\n",
                     demoChannelNames[first] + 1, demoChannelWord(agreed),
                     demoChannelNames[i] + 1, demoChannelWord(flag), demoFunction);
            return 0;
        }
    }
    return 1;
}

// 5 is bits 0 and 2, the first source and the destination; 7 adds the second source.
int demoCheckSrcDstChannels(int supported) { return demoCheckChannels(5, supported); }
int demoCheckAllChannels(int supported) { return demoCheckChannels(7, supported); }

/* ---- Listing ---- */

void demoListImages(int testNo, const char* title, const char* parameters,
                    VekImage* i1, const char* n1, VekImage* i2, const char* n2,
                    VekImage* i3, const char* n3, VekImage* i4, const char* n4,
                    VekImage* i5, const char* n5, VekImage* i6, const char* n6)
{
    VekImage* images[6] = {i1, i2, i3, i4, i5, i6};
    const char* names[6] = {n1, n2, n3, n4, n5, n6};
    // Data sets count from 0 inside and from 1 on paper. A negative number prints no test line,
    // for callers that print their own.
    if (testNo >= 0) tstWrite(DEMO_OUT, "\nTest No %d\n", testNo + 1);
    // The names are padded to the longest one in use so that the colons line up. NULL parameters
    // do not count towards the width; an empty text does, although its line is not printed.
    int width = parameters ? (int)strlen("parameters") : 0;
    for (int i = 0; i < 6; i++)
        if (names[i] && images[i] && (int)strlen(names[i]) > width) width = (int)strlen(names[i]);
    if (title) tstWrite(DEMO_OUT, "    %s:\n", title);
    char prefix[DEMO_DEF_SIZE];
    // The prefix starts the further lines of an image's text, indented past the column of names.
    snprintf(prefix, sizeof prefix, "\n%s", tvekTextPadded("", width + 3));
    for (int i = 0; i < 6; i++) {
        // An entry without a name is an unused place. A name with a NULL image is still listed, as
        // "NULL".
        if (!names[i]) continue;
        tstWrite(DEMO_OUT, "%s: %s\n", tvekTextPadded(names[i], width),
                 images[i] ? tvekTextImage(images[i], prefix) : "NULL");
    }
    if (parameters && parameters[0])
        tstWrite(DEMO_OUT, "%s: %s\n", tvekTextPadded("parameters", width), parameters);
}

void demoListImages0(int testNo, const char* title, const char* parameters)
{
    demoListImages(testNo, title, parameters, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                   NULL, NULL, NULL, NULL);
}
void demoListImages1(int testNo, const char* title, const char* parameters, VekImage* i1,
                     const char* n1)
{
    demoListImages(testNo, title, parameters, i1, n1, NULL, NULL, NULL, NULL, NULL, NULL, NULL,
                   NULL, NULL, NULL);
}
void demoListImages2(int testNo, const char* title, const char* parameters, VekImage* i1,
                     const char* n1, VekImage* i2, const char* n2)
{
    demoListImages(testNo, title, parameters, i1, n1, i2, n2, NULL, NULL, NULL, NULL, NULL, NULL,
                   NULL, NULL);
}
void demoListImages3(int testNo, const char* title, const char* parameters, VekImage* i1,
                     const char* n1, VekImage* i2, const char* n2, VekImage* i3, const char* n3)
{
    demoListImages(testNo, title, parameters, i1, n1, i2, n2, i3, n3, NULL, NULL, NULL, NULL,
                   NULL, NULL);
}
void demoListImages4(int testNo, const char* title, const char* parameters, VekImage* i1,
                     const char* n1, VekImage* i2, const char* n2, VekImage* i3, const char* n3,
                     VekImage* i4, const char* n4)
{
    demoListImages(testNo, title, parameters, i1, n1, i2, n2, i3, n3, i4, n4, NULL, NULL, NULL,
                   NULL);
}

/* ---- Images of a data set ---- */

static const char* demoChannelText(int flag)
{
    // A 1u image is built with one channel whatever the channel setting says.
    return demoDepthCur == DEMO_1U ? "nc=1" : tvekChannelFlagText(flag);
}

/* 1 when def fits its slot; else a warning line naming it. */
static int demoDefFits(const DemoDefText* def)
{
    if (!def->tooLong) return 1;
    tstWrite(DEMO_OUT, "Warning: %s is longer than %d characters; the data set is skipped\n",
             def->name, DEMO_DEF_SIZE - 1);
    return 0;
}

static VekImage* demoCreateImage(int which, const char* picture)
{
    // Both sources share the source's tiling and tile size.
    int tiled = which == DEMO_IMG_DST ? demoDstTiledCur : demoSrcTiledCur;
    const DemoDefText* tile = which == DEMO_IMG_DST ? &demoDstTile : &demoSrcTile;
    // Each part that goes into the definition is checked first, as a text that was too long is now
    // empty and would quietly build a different image. The tile text matters when the image is
    // tiled.
    if (!demoDefFits(&demoSizes[which]) || !demoDefFits(demoRoiCur[which]) ||
        !demoDefFits(demoMaskCur[which]) || (tiled && !demoDefFits(tile)))
        return NULL;
    char definition[DEMO_LINE_SIZE];
    int length = snprintf(definition, sizeof definition, "%s,%s,%s,%s,%s,%s,%s,%s",
                          picture ? picture : "", tvekDepthFlagsText(demoDepthCur),
                          tvekOrderFlagText(demoOrderCur), demoChannelText(demoChanCur[which]),
                          demoSizes[which].text, tiled ? tile->text : "",
                          demoRoiCur[which]->text, demoMaskCur[which]->text);
    // snprintf returns the full length even when it cuts, so a cut definition is seen here and not
    // built.
    if (length >= (int)sizeof definition) {
        tstWrite(DEMO_OUT,
                 "Warning: the image definition of %s is longer than %d characters;"
                 " the data set is skipped\n",
                 demoSizes[which].name, DEMO_LINE_SIZE - 1);
        return NULL;
    }
    return tvekCorrectImage(definition);
}

VekImage* demoCreateSrcA(const char* picture) { return demoCreateImage(DEMO_IMG_SRCA, picture); }
VekImage* demoCreateSrcB(const char* picture) { return demoCreateImage(DEMO_IMG_SRCB, picture); }
VekImage* demoCreateDst(const char* picture) { return demoCreateImage(DEMO_IMG_DST, picture); }

// Compares the images as built and not the texts, since a size may come from the picture. The line
// shows both the settings and the sides that came of them.
int demoCheckOneSize(const VekImage* src, const VekImage* dst)
{
    if (src->width == dst->width && src->height == dst->height) return 1;
    const DemoDefText* a = &demoSizes[DEMO_IMG_SRCA];
    const DemoDefText* b = &demoSizes[DEMO_IMG_DST];
    tstWrite(DEMO_OUT,
             "%s=%s%s and %s=%s%s make images of %dx%d and %dx%d: %s takes a source and a"
             " destination of one size; the data set is skipped\n",
             a->name, a->text, a->text[0] ? "" : " (the picture's size)", b->name, b->text,
             b->text[0] ? "" : " (the picture's size)", src->width, src->height,
             dst->width, dst->height, demoFunction);
    return 0;
}

// Gives the second source a size that depends on the data set until demoRestoreSrcBSize takes it
// back. The sides are added behind the operator's text, so its other keys stay in the definition.
void demoSetSrcBSize(int width, int height)
{
    // An earlier amendment is undone first. Otherwise the amended text would be saved as the
    // operator's own, and the sides would pile up with each call.
    demoRestoreSrcBSize();
    DemoDefText* size = &demoSizes[DEMO_IMG_SRCB];
    demoSrcBSizeSaved = (char*)tstmAlloc(DEMO_DEF_SIZE, __FILE__, __LINE__);
    // Without memory for the copy the size is left as it was, since it could not be put back.
    if (!demoSrcBSizeSaved) return;
    memcpy(demoSrcBSizeSaved, size->text, DEMO_DEF_SIZE);
    char text[2 * DEMO_DEF_SIZE];
    snprintf(text, sizeof text, "%s,w=%d,h=%d", size->text, width, height);
    demoStoreDef(size, text);
}

void demoRestoreSrcBSize(void)
{
    // The saved copy shows whether an amendment is in force, so a call without one does nothing.
    if (!demoSrcBSizeSaved) return;
    DemoDefText* size = &demoSizes[DEMO_IMG_SRCB];
    memcpy(size->text, demoSrcBSizeSaved, DEMO_DEF_SIZE);
    size->tooLong = 0;
    demoSrcBSizeSaved = (char*)tstFree(demoSrcBSizeSaved);
}

/* ---- Block walker ---- */

void demoBlocksAdd(DemoBlocks* blocks, VekImage* image)
{
    // A NULL image is passed over, which lets demoBlocksNew take fewer than three. Images beyond
    // DEMO_BLOCK_IMAGES are passed over too.
    if (!blocks || !image || blocks->count >= DEMO_BLOCK_IMAGES) return;
    int k = blocks->count;
    VekROI* roi = image->roi;
    blocks->images[k] = image;
    // The image's own ROI is kept here while the walker's ROI takes its place; demoBlocksFree puts
    // it back.
    blocks->savedRois[k] = roi;
    blocks->xOffsets[k] = roi ? roi->xOffset : 0;
    blocks->yOffsets[k] = roi ? roi->yOffset : 0;
    int width = image->width, height = image->height;
    if (roi) {
        // The ROI is cut at the image's edge. In an image 265 wide, a ROI at 21 of width 161 keeps
        // 161, since 244 are free, while one of width 300 is cut to 265 - 21 = 244.
        if (roi->width < width - roi->xOffset) width = roi->width;
        else width -= roi->xOffset;
        if (roi->height < height - roi->yOffset) height = roi->height;
        else height -= roi->yOffset;
    }
    // The common area is the smallest of the images' areas, so a block inside it lies inside each
    // of them. The first image sets the starting value.
    if (k == 0 || width < blocks->commonWidth) blocks->commonWidth = width;
    if (k == 0 || height < blocks->commonHeight) blocks->commonHeight = height;
    blocks->count++;
}

// Lays a grid of blocks over the area the images share and gives each image a ROI on the first
// block. Until demoBlocksFree is called, the images carry these ROIs and not their own. If either
// side is 0 there is one block, and the images keep their ROIs.
DemoBlocks* demoBlocksNew(int blockHeight, int blockWidth, VekImage* image1, VekImage* image2,
                          VekImage* image3)
{
    DemoBlocks* blocks = (DemoBlocks*)tstmAlloc(sizeof(DemoBlocks), __FILE__, __LINE__);
    if (!blocks) return NULL;
    memset(blocks, 0, sizeof *blocks);
    demoBlocksAdd(blocks, image1);
    demoBlocksAdd(blocks, image2);
    demoBlocksAdd(blocks, image3);
    // Both sides are needed for a grid; one of them alone counts as none.
    int sized = blockWidth && blockHeight;
    if (sized) {
        // A block larger than the common area shrinks to it, so the first block is whole by
        // definition.
        blocks->blockWidth = blockWidth < blocks->commonWidth ? blockWidth : blocks->commonWidth;
        blocks->blockHeight =
            blockHeight < blocks->commonHeight ? blockHeight : blocks->commonHeight;
        // The division rounds up so that a part block at the edge gets a column: 161 pixels in
        // blocks of 50 make (161 + 49) / 50 = 4 columns. An empty area would divide by 0 and gets
        // one column instead.
        blocks->columns = blocks->blockWidth > 0
                              ? (blocks->commonWidth + blocks->blockWidth - 1) / blocks->blockWidth
                              : 1;
        blocks->rows = blocks->blockHeight > 0 ? (blocks->commonHeight + blocks->blockHeight - 1) /
                                                     blocks->blockHeight
                                               : 1;
    } else {
        blocks->blockWidth = blocks->commonWidth;
        blocks->blockHeight = blocks->commonHeight;
        blocks->columns = blocks->rows = 1;
    }
    blocks->curWidth = blocks->blockWidth;
    blocks->curHeight = blocks->blockHeight;
    blocks->firstStep = 1;
    if (!sized) {
        // With no images on the list, demoBlocksNext and demoBlocksFree leave the ROIs alone. The
        // sizes stay readable for the caller.
        blocks->count = 0;
        return blocks;
    }
    for (int k = 0; k < blocks->count; k++) {
        VekROI* own = blocks->savedRois[k];
        // The new ROI keeps the channel of interest of the image's own, or 0 if it had none.
        blocks->images[k]->roi = vekCreateROI(own ? own->coi : 0, blocks->xOffsets[k],
                                              blocks->yOffsets[k], blocks->blockWidth,
                                              blocks->blockHeight);
    }
    return blocks;
}

DemoBlocks* demoBlocksNew2(int blockHeight, int blockWidth, VekImage* image1, VekImage* image2)
{
    return demoBlocksNew(blockHeight, blockWidth, image1, image2, NULL);
}

// Moves the ROIs to the next block, along a row and then down; returns 0 past the last block. It
// is called before the first block too, as in a while loop.
int demoBlocksNext(DemoBlocks* blocks)
{
    if (!blocks) return 0;
    // The ROIs already lie on the first block, so the first call just reports it.
    if (blocks->firstStep) {
        blocks->firstStep = 0;
        return 1;
    }
    if (++blocks->column >= blocks->columns) {
        blocks->column = 0;
        if (++blocks->row >= blocks->rows) return 0;
    }
    int lastColumn = blocks->column == blocks->columns - 1;
    int lastRow = blocks->row == blocks->rows - 1;
    // The last column takes what is left: 161 pixels in blocks of 50 leave 161 - 3 * 50 = 11. The
    // last row works the same way.
    blocks->curWidth = lastColumn ? blocks->commonWidth - blocks->column * blocks->blockWidth
                                  : blocks->blockWidth;
    blocks->curHeight = lastRow ? blocks->commonHeight - blocks->row * blocks->blockHeight
                                : blocks->blockHeight;
    for (int k = 0; k < blocks->count; k++) {
        VekROI* roi = blocks->images[k]->roi;
        if (!roi) continue;
        // Block positions are relative to the common area, so each image adds the offset of its
        // own ROI. The same block can lie at different places in different images.
        roi->xOffset = blocks->column * blocks->blockWidth + blocks->xOffsets[k];
        roi->yOffset = blocks->row * blocks->blockHeight + blocks->yOffsets[k];
        int own = blocks->savedRois[k] != NULL;
        roi->width = own ? blocks->curWidth : blocks->blockWidth;
        roi->height = own ? blocks->curHeight : blocks->blockHeight;
    }
    return 1;
}

// Has to run while the images still exist, as it writes their ROIs back. Leaving a walk early is
// no reason to omit it.
void demoBlocksFree(DemoBlocks* blocks)
{
    if (!blocks) return;
    for (int k = 0; k < blocks->count; k++) {
        VekImage* image = blocks->images[k];
        // Frees the walker's ROI before the pointer is overwritten; the image's own ROI is held in
        // savedRois meanwhile.
        vekDeallocate(image, VEK_IMAGE_ROI);
        image->roi = blocks->savedRois[k];
    }
    tstFree(blocks);
}

/* ---- The data-set loop ---- */

const char* demoDefaultOf(const char* const* defaults, int count, int dataSet)
{
    if (count <= 0) return "";
    // Data sets past the end of the list take its last default: with 3 defaults, data set 5 uses
    // entry 2.
    return defaults[dataSet < count ? dataSet : count - 1];
}

int demoReadIntParm(int* value, const char* name, const char* defaultText, const char* help)
{
    // With automatic data the default text is converted and nothing is asked.
    if (tvekGetAutoData()) return tvekTextToInt(value, defaultText);
    return tstReadInt(value, name, defaultText, help);
}

int demoReadIntWithin(int* value, const char* name, const char* defaultText, const char* help,
                      int low, int high, const char* rule)
{
    // The range is tested on the asked path alone, so a default text given here has to lie within
    // low and high by itself.
    if (tvekGetAutoData()) return tvekTextToInt(value, defaultText);
    return tstReadWithin(value, name, defaultText, help, low, high, rule);
}

int demoReadFlagsParm(int* mask, const char* name, const char* choices, const char* defaultText,
                      const char* help)
{
    /* tvekReadFlags asks even with automatic data on. */
    if (tvekGetAutoData()) return tvekBitSet(mask, choices, defaultText);
    return tvekReadFlags(mask, name, choices, defaultText, help);
}

void demoFreeSlots(VekImage** const* slots, int count)
{
    // Each slot is set to NULL after the release, so cleaning up twice, or after a data set that
    // stopped half way, meets no stale pointer.
    for (int i = 0; i < count; i++) {
        if (*slots[i]) tvekDeleteImage(*slots[i]);
        *slots[i] = NULL;
    }
}

void demoSwapImages(VekImage** a, VekImage** b)
{
    // The pointers change places, not the pixels, so a call wrapper that reads the slots sees the
    // other image at once.
    VekImage* t = *a;
    *a = *b;
    *b = t;
}

static void demoModuleCleanUp(const DemoModule* module)
{
    // A module with more than the three usual slots, or with kernels to release, brings its own
    // cleanUp, which then has to free the three slots as well.
    if (module->cleanUp) {
        module->cleanUp();
        return;
    }
    VekImage** const slots[3] = {module->src, module->dst, module->dstCopy};
    demoFreeSlots(slots, 3);
}

// The loop behind the tests: set up a data set, list it, call the function, let the expert repeat
// the call, show the result and clean up. module->src may be NULL when the module brings its own
// rerun, show and cleanUp, as the cross-correlation does; each of the defaults for these reads it.
int demoRunDataSets(const char* functionName, DemoWrapper wrapper, const DemoModule* module)
{
    int result = TST_UNDEF;
    int r = -1;
    int dataSet = -1;
    for (;;) {
        // 0 ends the loop and 1 runs the data set. Any other value, 2 in the modules here, skips
        // to the clean-up and the next set.
        int built = module->dataSet(functionName, &dataSet);
        if (built == 0) break;
        if (built == 1) {
            module->list(functionName, dataSet, 0);
            r = tvekCall(functionName, wrapper);
            module->list(functionName, dataSet, 1);
            if (r == 1) {
                // The re-run gets the copy cloned before the call, since the first call has
                // already written to dst. That first result waits in dstCopy meanwhile.
                demoSwapImages(module->dst, module->dstCopy);
                if (module->rerun)
                    r = module->rerun(functionName, wrapper);
                else
                    r = expertRunDst(functionName, wrapper, module->src, module->dst);
                // Swapped back so that the display below shows the result of the first call and
                // not what the re-run left.
                demoSwapImages(module->dst, module->dstCopy);
                if (module->show) {
                    module->show(functionName);
                } else {
                    showObject("src", *module->src, 0);
                    showObject(functionName, *module->dst, 3);
                }
                // The expert's differences come after the function's own images, while the data
                // set's images still exist.
                expertShowDiffs();
                tvekCombineStatus(&result, r);
            }
        }
        waitAfterDataSet(r);
        // Skipped data sets are cleaned up too, as they may have made some of their images before
        // giving up.
        demoModuleCleanUp(module);
    }
    waitAfterDataSet(r);
    // A quit inside a data set's questions leaves the loop with images already made, and these are
    // released here. After a normal end the slots are empty and this does nothing.
    demoModuleCleanUp(module);
    tvekCombineStatus(&result, r);
    // Ending through demoFinish puts back the -D string that demoSetup rewrote.
    return demoFinish(result);
}

/* ---- Registration ---- */

void tstRegCmdemo(void)
{
    // Each call adds the tests of one demonstration, so a new one has to be called here to be
    // registered with the rest.
    tstRegCmdamona();
    tstRegCmdadyad();
    tstRegCmdalpha();
    tstRegCmdconv2();
    tstRegCmdcbord();
    tstRegCmdfiltr();
    tstRegCmdfbord();
    tstRegCmdfft2();
    tstRegCmddct2();
    tstRegCmdmorph();
    tstRegCmdmbord();
    tstRegCmdcolor();
    tstRegCmdgtoc();
    tstRegCmdhsv();
    tstRegCmdhist();
    tstRegCmdtwist();
    tstRegCmdwarp();
    tstRegCmdgeom();
    tstRegCmdnorm();
    tstRegCmdcvrt();
    tstRegCmdbiton();
    tstRegCmdput();
    tstRegCmdequal();
    tstRegCmdcorr();
    tstRegCmdwave();
    tstRegCmdnoise();
    tstRegCmduser();
}
