/*
 * cmdgeom.cpp - demonstration of the resampling functions: zoom,
 * decimation (plain and blurred), resizing, mirroring and remapping, each
 * call re-run by the expert over the layouts the function takes.  The
 * scaling functions get a destination sized from their fractions.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "tstread.h"
#include "cm_in.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "cm_numbers.h"
#include "cm_print.h"
#include "fltwindow.h"

/* Slots and parameter values the call wrappers read. */
static VekImage* cmdgeomSrc = NULL;
static VekImage* cmdgeomDst = NULL;
static VekImage* cmdgeomDstCopy = NULL;
// The maps are created for remapping; the other functions leave both slots as they are.
static VekImage* cmdgeomXMap = NULL;
static VekImage* cmdgeomYMap = NULL;
static int cmdgeomInterpolation = 0;
// Each axis has its own fraction, destination over source: 7 and 3 enlarge, 3 and 7 shrink. The
// source terms are divisors in cmdgeomSizeDst, so a value below 1 must not get in here.
static int cmdgeomXDst = 1, cmdgeomXSrc = 1, cmdgeomYDst = 1, cmdgeomYSrc = 1;
static int cmdgeomXMaskSize = 3, cmdgeomYMaskSize = 3;
static int cmdgeomFlipAxis = 1;

static int cmdgeomZoom(void)
{
    vekZoom(cmdgeomSrc, cmdgeomDst, cmdgeomXDst, cmdgeomXSrc, cmdgeomYDst, cmdgeomYSrc,
            cmdgeomInterpolation);
    return 1;
}
// Takes the same arguments as zoom and resize. The three differ in the library function called and
// in the data sets their table rows offer.
static int cmdgeomDecimate(void)
{
    vekDecimate(cmdgeomSrc, cmdgeomDst, cmdgeomXDst, cmdgeomXSrc, cmdgeomYDst, cmdgeomYSrc,
                cmdgeomInterpolation);
    return 1;
}
static int cmdgeomDecimateBlur(void)
{
    // The one wrapper that passes the mask sides as well, after the factors and the interpolation.
    vekDecimateBlur(cmdgeomSrc, cmdgeomDst, cmdgeomXDst, cmdgeomXSrc, cmdgeomYDst, cmdgeomYSrc,
                    cmdgeomInterpolation, cmdgeomXMaskSize, cmdgeomYMaskSize);
    return 1;
}
static int cmdgeomResize(void)
{
    vekResize(cmdgeomSrc, cmdgeomDst, cmdgeomXDst, cmdgeomXSrc, cmdgeomYDst, cmdgeomYSrc,
              cmdgeomInterpolation);
    return 1;
}
static int cmdgeomMirror(void)
{
    vekMirror(cmdgeomSrc, cmdgeomDst, cmdgeomFlipAxis);
    return 1;
}
static int cmdgeomRemap(void)
{
    // Both maps must be filled before this call, which cmdgeomDataSet sees to when it builds the
    // set.
    vekRemap(cmdgeomSrc, cmdgeomXMap, cmdgeomYMap, cmdgeomDst, cmdgeomInterpolation);
    return 1;
}

/* One data set: depth, the choice text ("&interpolate" or "&flipAxis"),
   the fractions and the blur mask (NULL where the function reads none). */
typedef struct _CmdgeomSet {
    int depth;
    const char* choice;
    const char* x;
    const char* y;
    const char* mask;
} CmdgeomSet;

// Groups the functions by the parameters they read: fractions and interpolation, the same plus a
// blur mask, a flip axis, or interpolation with two maps. The data set, text, list and show
// callbacks branch on this and not on the name.
enum { CMDGEOM_SCALE, CMDGEOM_BLUR, CMDGEOM_MIRROR, CMDGEOM_REMAP };

typedef struct _CmdgeomFunc {
    const char* name;
    DemoWrapper wrapper;
    int kind;
    int expertMask;
    int supportedDepths;
    int expertWarnings;
    // Must not exceed the number of rows in sets, because the data set number indexes that array
    // without a further check.
    int count;
    // The number of leading 8u rows in the table, 3 of 4 for zoom and 12 of 16 for the blur. Rows
    // of other depths therefore have to stay behind the 8u ones.
    int fileCount;
    const CmdgeomSet* sets;
} CmdgeomFunc;

static const CmdgeomSet cmdgeomZoomSets[] = {
    {DEMO_8U, "nn", "7/3", "7/3", NULL},
    {DEMO_8U, "linear", "7/3", "7/3", NULL},
    {DEMO_8U, "cubic", "7/3", "7/3", NULL},
    {DEMO_1U, "nn", "7/3", "7/3", NULL},
};
// Besides the even 3/7 there are very uneven factors, 4/35 across and 34/35 down, which reduce the
// two axes by quite different amounts.
static const CmdgeomSet cmdgeomDecimateSets[] = {
    {DEMO_8U, "nn", "3/7", "3/7", NULL},     {DEMO_8U, "linear", "3/7", "3/7", NULL},
    {DEMO_8U, "cubic", "3/7", "3/7", NULL},  {DEMO_8U, "super", "3/7", "3/7", NULL},
    {DEMO_8U, "cubic", "4/35", "34/35", NULL}, {DEMO_8U, "super", "4/35", "34/35", NULL},
    {DEMO_1U, "nn", "3/7", "3/7", NULL},     {DEMO_1U, "super", "3/7", "3/7", NULL},
    {DEMO_1U, "nn", "4/35", "34/35", NULL},  {DEMO_1U, "super", "4/35", "34/35", NULL},
};
// Mask sides of 0 are valid entries: the size check counts such a side as one cell.
static const CmdgeomSet cmdgeomBlurSets[] = {
    {DEMO_8U, "nn", "3/7", "3/7", "3x3"},       {DEMO_8U, "nn", "3/7", "3/7", "5x5"},
    {DEMO_8U, "linear", "3/7", "3/7", "3x3"},   {DEMO_8U, "linear", "3/7", "3/7", "5x5"},
    {DEMO_8U, "cubic", "3/7", "3/7", "3x3"},    {DEMO_8U, "cubic", "3/7", "3/7", "5x5"},
    {DEMO_8U, "nn", "4/35", "34/35", "0x0"},    {DEMO_8U, "nn", "4/35", "34/35", "0x0"},
    {DEMO_8U, "linear", "4/35", "34/35", "0x0"}, {DEMO_8U, "linear", "4/35", "34/35", "0x0"},
    {DEMO_8U, "cubic", "4/35", "34/35", "0x0"}, {DEMO_8U, "cubic", "4/35", "34/35", "0x0"},
    {DEMO_1U, "nn", "3/7", "3/7", "3x3"},       {DEMO_1U, "nn", "3/7", "3/7", "5x5"},
    {DEMO_1U, "nn", "4/35", "34/35", "0x0"},    {DEMO_1U, "nn", "4/35", "34/35", "0x0"},
};
// Mixes directions on purpose of the function: 7/3 with 3/7 enlarges one axis while shrinking the
// other. The super rows shrink both.
static const CmdgeomSet cmdgeomResizeSets[] = {
    {DEMO_8U, "nn", "7/3", "3/7", NULL},   {DEMO_8U, "linear", "3/7", "7/3", NULL},
    {DEMO_8U, "cubic", "7/3", "3/7", NULL}, {DEMO_8U, "super", "3/7", "3/7", NULL},
    {DEMO_1U, "nn", "7/3", "3/7", NULL},   {DEMO_1U, "super", "3/7", "3/7", NULL},
};
static const CmdgeomSet cmdgeomMirrorSets[] = {
    {DEMO_8U, "vert", NULL, NULL, NULL}, {DEMO_8U, "horz", NULL, NULL, NULL},
    {DEMO_8U, "both", NULL, NULL, NULL}, {DEMO_8S, "horz", NULL, NULL, NULL},
    {DEMO_1U, "vert", NULL, NULL, NULL},
};
static const CmdgeomSet cmdgeomRemapSets[] = {
    {DEMO_8U, "nn", NULL, NULL, NULL},
    {DEMO_8U, "linear", NULL, NULL, NULL},
    {DEMO_8U, "cubic", NULL, NULL, NULL},
    {DEMO_1U, "nn", NULL, NULL, NULL},
};

static const CmdgeomFunc cmdgeomFuncs[] = {
    {"vekZoom", cmdgeomZoom, CMDGEOM_SCALE, 15, 71, 5, 4, 3, cmdgeomZoomSets},
    {"vekDecimate", cmdgeomDecimate, CMDGEOM_SCALE, 15, 71, 5, 10, 6, cmdgeomDecimateSets},
    {"vekDecimateBlur", cmdgeomDecimateBlur, CMDGEOM_BLUR, 15, 71, 5, 16, 12, cmdgeomBlurSets},
    {"vekResize", cmdgeomResize, CMDGEOM_SCALE, 15, 71, 5, 6, 4, cmdgeomResizeSets},
    {"vekMirror", cmdgeomMirror, CMDGEOM_MIRROR, 31, 63, 0, 5, 3, cmdgeomMirrorSets},
    {"vekRemap", cmdgeomRemap, CMDGEOM_REMAP, 15, 7, 5, 4, 3, cmdgeomRemapSets},
};
static const int cmdgeomFuncCount = sizeof cmdgeomFuncs / sizeof cmdgeomFuncs[0];

/* The function the running test shows. */
static const CmdgeomFunc* cmdgeomFunc = NULL;

/* The maps' columns and rows sample the source ROI quadratically; only
   the positions inside the maps (made at the source's size) are written,
   however large the destination ROI. */
void geomMakeRemapMaps(VekImage* src, VekImage* dst, VekImage* xMap, VekImage* yMap)
{
    // Without a ROI the whole source is the area to sample, starting at 0,0.
    int sx = 0, sy = 0, sw = src->width, sh = src->height;
    if (src->roi) {
        sx = src->roi->xOffset;
        sy = src->roi->yOffset;
        sw = src->roi->width;
        sh = src->roi->height;
    }
    int dw = dst->roi ? dst->roi->width : dst->width;
    int dh = dst->roi ? dst->roi->height : dst->height;
    // The map may be narrower than the destination ROI, so the loop stops at the smaller of the
    // two. The division below still uses the full destination width, which keeps the curve the
    // same when columns are cut off.
    int cols = dw < xMap->width ? dw : xMap->width;
    int rows = dh < xMap->height ? dh : xMap->height;
    for (int x = 0; x < cols; x++) {
        float q = (float)x / (float)dw;
        // Squaring packs the samples towards the left edge. With sx 0 and both widths 100, column
        // 50 gives q = 0.5 and reads source column 25, so half the destination shows a quarter of
        // the source.
        float v = (float)sx + q * q * (float)sw;
        // The x position does not depend on the row, so one value fills the whole column.
        for (int y = 0; y < rows; y++) vekPutPixel(xMap, x, y, &v);
    }
    // Worked out again from the y map's own size, since nothing here requires the two maps to
    // match.
    cols = dw < yMap->width ? dw : yMap->width;
    rows = dh < yMap->height ? dh : yMap->height;
    for (int y = 0; y < rows; y++) {
        float q = (float)y / (float)dh;
        // The same curve down the rows, starting from the ROI's top; the value is shared by the
        // whole row.
        float v = (float)sy + q * q * (float)sh;
        for (int x = 0; x < cols; x++) vekPutPixel(yMap, x, y, &v);
    }
}

/* A fraction text into its two terms: 1, or 0 (with a warning naming the
   parameter) when it holds fewer than two numbers or a denominator below 1. */
static int cmdgeomReadFraction(const char* name, const char* def, const char* help, int* num,
                               int* den)
{
    char text[DEMO_DEF_SIZE + 1];
    // Gives -1 when no text could be read, apart from the 0 for unusable text, so the caller can
    // stop on the first and skip the set on the second.
    if (!tvekReadText(text, sizeof text, name, def, help)) return -1;
    // Parsed into a local pair, so refused text leaves the caller's fraction untouched. Both
    // numbers are required: 7 alone is refused, although the old denominator is still in the pair.
    int values[2] = {*num, *den};
    int n = tvekReadNumbers(text, values, 2);
    if (n < 2 || values[1] <= 0) {
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "Warning: %s \"%s\" is not two numbers with a denominator above 0; the data "
                 "set is skipped\n",
                 name, text);
        return 0;
    }
    *num = values[0];
    *den = values[1];
    return 1;
}

/* The blur's mask sides "X Y" (a number left out keeps the side's value):
   libvek refuses a negative side and more cells than it takes, a side of 0
   counting as 1. */
static int cmdgeomCheckMaskSize(const char* text, const void* context, char* item, int itemSize,
                                char* reason, int reasonSize)
{
    // The context carries the current mask sides, which stand in for a number left out: with 3 and
    // 3 before, the text 5 gives 5x3.
    int values[2] = {((const int*)context)[0], ((const int*)context)[1]};
    if (tvekReadNumbers(text, values, 2) < 1) {
        snprintf(item, (size_t)itemSize, "%s", text);
        snprintf(reason, (size_t)reasonSize, "a mask size is one or two numbers, such as 3x3");
        return 0;
    }
    // Written before the range checks, so a refusal below can name the sides as they were
    // understood.
    snprintf(item, (size_t)itemSize, "%dx%d", values[0], values[1]);
    if (values[0] < 0 || values[1] < 0) {
        snprintf(reason, (size_t)reasonSize, "a mask side is 0 or more");
        return 0;
    }
    // Multiplied in 64 bits, as two large int sides could overflow an int and slip under the
    // limit. A side of 0 counts as 1, so 0x5 is 5 cells.
    int64_t cells = (int64_t)(values[0] ? values[0] : 1) * (values[1] ? values[1] : 1);
    if (cells <= FLT_MAX_WINDOW) return 1;
    snprintf(reason, (size_t)reasonSize, FLT_MAX_WINDOW_RULE);
    return 0;
}

/* The destination resized for the scaling functions: 1, or 0 to skip. */
static int cmdgeomSizeDst(void)
{
    // The scaling works on the source ROI where there is one, so the destination is sized from
    // that and not from the full image.
    int sw = cmdgeomSrc->roi ? cmdgeomSrc->roi->width : cmdgeomSrc->width;
    int sh = cmdgeomSrc->roi ? cmdgeomSrc->roi->height : cmdgeomSrc->height;
    /* A fraction of large terms, 20000000/10000000, is as valid as 2/1: the
       product is taken in 64 bits. */
    long long w = (long long)sw * cmdgeomXDst / cmdgeomXSrc;
    // The division drops the remainder: 100 rows at 3/7 give 42. The divisor is above 0 because
    // cmdgeomReadFraction refuses anything less.
    long long h = (long long)sh * cmdgeomYDst / cmdgeomYSrc;
    // Caps each side separately at the mask's ROI, so the destination ROI does not grow beyond the
    // mask that goes with it.
    if (cmdgeomDst->maskROI) {
        if (w > cmdgeomDst->maskROI->width) w = cmdgeomDst->maskROI->width;
        if (h > cmdgeomDst->maskROI->height) h = cmdgeomDst->maskROI->height;
    }
    // The offsets are held in 64 bits so that the sums in the check below cannot overflow
    // themselves.
    const long long rx = cmdgeomDst->roi ? cmdgeomDst->roi->xOffset : 0;
    const long long ry = cmdgeomDst->roi ? cmdgeomDst->roi->yOffset : 0;
    // Must equal the 8 added to both sides in the ROI definition text below, or the range check
    // would test another size than the one created.
    const long long extra = cmdgeomDst->roi ? 8 : 0;
    // Comes before the casts to int further down, which would otherwise cut a large size to a
    // wrong one.
    if (w < INT_MIN || h < INT_MIN || rx + w + extra > INT_MAX || ry + h + extra > INT_MAX) {
        tstWrite(TW_RUN | TW_CON | TW_LST,
                 "Warning: the factors %d/%d and %d/%d make a destination of %lld x %lld "
                 "pixels, past what an int can hold; the data set is skipped\n",
                 cmdgeomXDst, cmdgeomXSrc, cmdgeomYDst, cmdgeomYSrc, w, h);
        return 0;
    }
    char def[DEMO_DEF_SIZE + 1];
    // Keeps the ROI's offset and leaves 8 pixels beyond its far edges: with rx 10 and w 42 the
    // image is 60 wide and the ROI ends at 52.
    if (cmdgeomDst->roi)
        snprintf(def, sizeof def, "w=%d,h=%d,rx=%d,ry=%d,rw=%d,rh=%d,pict=mono_0",
                 (int)(rx + w + 8), (int)(ry + h + 8), (int)rx, (int)ry, (int)w, (int)h);
    else
        snprintf(def, sizeof def, "w=%d,h=%d,pict=mono_0", (int)w, (int)h);
    // The old destination is the model for the new one, so it is deleted after the creation. If
    // that fails, the old image is still in its slot for the clean-up.
    VekImage* sized = tvekCreateImageLike(cmdgeomDst, def);
    if (!sized) return 0;
    tvekDeleteImage(cmdgeomDst);
    cmdgeomDst = sized;
    return 1;
}

// Builds one set in a fixed order: images, maps, choice, fractions, mask, destination size, then
// the copy. It returns 1 when built and 2 for a set to pass over; a text or choice that could not
// be read returns 0, as does running out of sets.
static int cmdgeomDataSet(const char* name, int* dataSet)
{
    const CmdgeomFunc* f = cmdgeomFunc;
    (void)name;
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? f->fileCount : f->count)) return 0;
    const CmdgeomSet* set = &f->sets[*dataSet];
    if (!demoChooseDepth(set->depth)) return 2;
    if (!demoCheckSrcDstChannels(0)) return 2;
    cmdgeomSrc = demoCreateSrcA(set->depth == DEMO_1U ? "pict=star" : "pict=jaehne");
    if (!cmdgeomSrc) return 2;
    cmdgeomDst = demoCreateDst(NULL);
    if (!cmdgeomDst) return 2;
    if (f->kind == CMDGEOM_REMAP) {
        // Single-channel float maps at the source's size, without the mask, tiling or ROI the
        // source may have, so map positions count from the image's own corner.
        const char* like = "32f,nc=1,mask=null,tile=null,roi=null";
        cmdgeomXMap = tvekCreateImageLike(cmdgeomSrc, like);
        cmdgeomYMap = tvekCreateImageLike(cmdgeomSrc, like);
        // Tested after both creations; if just one succeeded it is already in its slot, where the
        // clean-up finds it.
        if (!cmdgeomXMap || !cmdgeomYMap) return 2;
        geomMakeRemapMaps(cmdgeomSrc, cmdgeomDst, cmdgeomXMap, cmdgeomYMap);
    }
    if (f->kind == CMDGEOM_MIRROR) {
        int axis = 0;
        if (!tvekReadSelect(&axis, "&flipAxis", "/both/horz/vert", set->choice, "flip type"))
            return 0;
        // Shifts the choice number down by one, so 0, 1 and 2 become the axis values -1, 0 and 1.
        cmdgeomFlipAxis = axis - 1;
    } else {
        if (!tvekReadSelect(&cmdgeomInterpolation, "&interpolate", "/nn/linear/cubic/super",
                            set->choice, "interpolate type"))
            return 0;
        // The tables pair 1u with nn and super alone, so this catches a combination that was
        // entered in place of the defaults. Such a set is skipped, not treated as the end of the
        // run.
        if (cmdgeomSrc->depth == VEK_DEPTH_1U
            && (cmdgeomInterpolation == 1 || cmdgeomInterpolation == 2))
            return 2;
    }
    if (f->kind == CMDGEOM_SCALE || f->kind == CMDGEOM_BLUR) {
        int r = cmdgeomReadFraction("xDst/xSrc", set->x, "xDst / xSrc", &cmdgeomXDst,
                                    &cmdgeomXSrc);
        // Translates the reader's result: -1, no text, becomes 0, while 0, unusable text, becomes
        // 2 and skips this set.
        if (r <= 0) return r < 0 ? 0 : 2;
        r = cmdgeomReadFraction("yDst/ySrc", set->y, "yDst / ySrc", &cmdgeomYDst, &cmdgeomYSrc);
        if (r <= 0) return r < 0 ? 0 : 2;
        if (f->kind == CMDGEOM_BLUR) {
            char text[DEMO_DEF_SIZE + 1];
            // Serves twice: as the context that supplies missing sides during the check, and as
            // the starting values when the accepted text is parsed again below.
            int values[2] = {cmdgeomXMaskSize, cmdgeomYMaskSize};
            if (!tstReadBoundText(text, sizeof text, "xMaskSize x yMaskSize", set->mask,
                                  "xMaskSize x yMaskSize", tvekReadText, cmdgeomCheckMaskSize,
                                  values))
                return 0;
            if (tvekReadNumbers(text, values, 2) < 1) return 2;
            cmdgeomXMaskSize = values[0];
            cmdgeomYMaskSize = values[1];
        }
        // Waits until both fractions are known, as the destination created above still has its
        // default size.
        if (!cmdgeomSizeDst()) return 2;
    }
    // Has to follow the sizing, which replaces the destination; a copy made earlier would have the
    // old size.
    cmdgeomDstCopy = tvekCloneImage(cmdgeomDst);
    if (!cmdgeomDstCopy) return 2;
    return 1;
}

static const char* cmdgeomParmText(void)
{
    switch (cmdgeomFunc->kind) {
    case CMDGEOM_MIRROR: return tvekTextMirrorAxis(cmdgeomFlipAxis);
    case CMDGEOM_REMAP: return tvekTextInterpolation(cmdgeomInterpolation);
    case CMDGEOM_BLUR:
        return tvekTextZoomFactorsSize(cmdgeomInterpolation, cmdgeomXDst, cmdgeomXSrc,
                                       cmdgeomYDst, cmdgeomYSrc, cmdgeomXMaskSize,
                                       cmdgeomYMaskSize);
    // Zoom, decimation and resizing end up here, being described by interpolation and fractions
    // alone.
    default:
        return tvekTextZoomFactors(cmdgeomInterpolation, cmdgeomXDst, cmdgeomXSrc, cmdgeomYDst,
                                   cmdgeomYSrc);
    }
}

static void cmdgeomList(const char* name, int dataSet, int after)
{
    if (after) return;
    // Remapping takes four images, so its listing names the maps too; the other functions have a
    // source and a destination.
    if (cmdgeomFunc->kind == CMDGEOM_REMAP)
        demoListImages4(dataSet, name, cmdgeomParmText(), cmdgeomSrc, "srcImage", cmdgeomXMap,
                        "xMap", cmdgeomYMap, "yMap", cmdgeomDst, "dstImage");
    else
        demoListImages2(dataSet, name, cmdgeomParmText(), cmdgeomSrc, "srcImage", cmdgeomDst,
                        "dstImage");
}

static void cmdgeomShow(const char* name)
{
    showObject("src", cmdgeomSrc, 0);
    // The maps are shown between source and destination, so the picture can be compared with the
    // positions it was sampled from.
    if (cmdgeomFunc->kind == CMDGEOM_REMAP) {
        showObject("xMap", cmdgeomXMap, 2);
        showObject("yMap", cmdgeomYMap, 2);
    }
    showObject(name, cmdgeomDst, 3);
}

static void cmdgeomCleanUp(void)
{
    // One list serves all the functions, so the map slots are handed over even when the set had no
    // maps.
    VekImage** const slots[5] = {&cmdgeomSrc, &cmdgeomDst, &cmdgeomDstCopy, &cmdgeomXMap,
                                 &cmdgeomYMap};
    demoFreeSlots(slots, 5);
}

// The place where the filter demonstrations put a re-run callback is NULL here. The show and
// clean-up callbacks are given instead, because of the two extra map images.
static const DemoModule cmdgeomModule = {&cmdgeomDst, &cmdgeomDstCopy, cmdgeomDataSet,
                                         cmdgeomList, NULL, cmdgeomShow,
                                         cmdgeomCleanUp, &cmdgeomSrc};

TST_BODY_LINE(t_DemoGeom);
/* One resampling function shown on its data sets, each call re-run over
   the layouts the function takes. */
static int t_DemoGeom(intptr_t arg)
{
    const char* name = (const char*)arg;
    // Cleared first, so an unknown name is refused and does not run with the function of an
    // earlier test.
    cmdgeomFunc = NULL;
    for (int i = 0; i < cmdgeomFuncCount; i++)
        if (strcmp(cmdgeomFuncs[i].name, name) == 0) cmdgeomFunc = &cmdgeomFuncs[i];
    if (!cmdgeomFunc) return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    // The settings come from the table row and are made before the run. The callbacks read
    // cmdgeomFunc, so it too has to be in place by then.
    demoSetExpertMask(cmdgeomFunc->expertMask);
    demoSetSupportedDepths(cmdgeomFunc->supportedDepths);
    demoSetExpertWarnings(cmdgeomFunc->expertWarnings);
    return demoRunDataSets(name, cmdgeomFunc->wrapper, &cmdgeomModule);
}

// The literal given here must match a name in cmdgeomFuncs exactly, or the body finds no row and
// returns TST_UNDEF.
#define CMDGEOM_REGISTER(name)                                                              \
    tstRegisterTestArg(name, "Demo Test for VEK Geometric Transform Functions", "Demo",    \
                       (TstBody)(void (*)(void))t_DemoGeom, (intptr_t)name,                \
                       "t_DemoGeom(\"" name "\")", __FILE__, t_DemoGeomLine, 1)

void tstRegCmdgeom(void)
{
    CMDGEOM_REGISTER("vekZoom");
    CMDGEOM_REGISTER("vekDecimate");
    CMDGEOM_REGISTER("vekDecimateBlur");
    CMDGEOM_REGISTER("vekResize");
    CMDGEOM_REGISTER("vekMirror");
    CMDGEOM_REGISTER("vekRemap");
}
