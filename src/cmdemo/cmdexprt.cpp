/*
 * cmdexprt.cpp - the checked call of a demonstration's call wrapper and
 * the expert re-run: the same wrapper called again over depths, data
 * orders, alignments, tilings and in-place use, each result brought back
 * to the data set's own layout and compared with the model result made
 * there, and the list of difference images shown after the data set.
 *
 * The re-run writes converted images into the caller's slots before each
 * call and puts the caller's own images back before it returns.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <stdio.h>
#include <string.h>

#include "tst.h"
#include "cm_misc.h"
#include "cm_in.h"
#include "cm_cmp.h"
#include "cm_conv.h"
#include "cm_lut.h"
#include "cm_print.h"
#include "cm_show.h"
#include "cm_tile.h"

// Used for the image comparisons of the plain re-run; expertCompareLutRun passes 0 instead, so
// images made with tables must match exactly.
#define EXPERT_TOLERANCE 0.02
// Counts single images, not pairs: each stored difference takes two entries, so the list holds 50
// pairs.
#define EXPERT_DIFFS 100
#define EXPERT_TEXT 128

/* Tiling codes of the re-run. */
#define EXPERT_NN 1
// The first letter of a code stands for the source and the second for the destination, so this one
// tiles the destination alone and EXPERT_TN the source alone.
#define EXPERT_NT 2
#define EXPERT_TN 4
#define EXPERT_TT 8

/* The difference list: pairs of a difference image and a result copy. */
static VekImage* expertDiffImages[EXPERT_DIFFS];
// Entry i belongs to expertDiffImages[i]; both arrays are filled together in expertAddDiffPair,
// and only the first expertDiffs entries hold valid data.
static char expertDiffTitles[EXPERT_DIFFS][EXPERT_TEXT];
static int expertDiffs = 0;

/* The layout text of the last expertCall. */
static char expertCallLayout[EXPERT_TEXT];

/* ---- Checked call ---- */

int funcCall(const char* functionName, DemoWrapper wrapper, int badArgIsValid)
{
    // Both error states are cleared first, so whatever is found afterwards comes from this one
    // call. The tile callbacks report through tstErrStatus and the library through its own status.
    vekSetErrStatus(0);
    tstErrStatus = 0;
    wrapper();
    // A test status error is looked at before the library status, and then the call fails whatever
    // the library says.
    if (tvekCheckTstStatus("funcCall", functionName, __FILE__, __LINE__)) return 0;
    int status = vekGetErrStatus();
    if (status == 0) return 1;
    // Only when the caller allows it does a refused argument count as a result of its own. With
    // badArgIsValid set, -5 or -9 gives 2, while -7 still gives 0.
    if (badArgIsValid && (status == -5 || status <= -9)) {
        vekSetErrStatus(0);
        return 2;
    }
    // The library status is left set here, unlike in the bad argument case, so that tvekCall can
    // still report it.
    return 0;
}

// Wraps funcCall with the demonstration's own bad argument setting and adds the reports: 1 is a
// good call, 2 a refused argument reported as a warning, 0 a failure.
int tvekCall(const char* functionName, DemoWrapper wrapper)
{
    int r = funcCall(functionName, wrapper, demoGetBadArgIsValid());
    // With tstErrStatus set, the failure came from the test status that funcCall has already
    // checked, so the library status is reported only when that is zero.
    if (r == 0 && tstErrStatus == 0)
        tvekCheckLibStatus("tvekCall", functionName, __FILE__, __LINE__);
    else if (r == 2)
        tvekReportWarning(TW_RUN | TW_CON | TW_LST | TW_SUM, functionName, "Bad Argument");
    return r;
}

/* ---- Difference list ---- */

int expertDiffCount(void) { return expertDiffs; }

// Deletes the stored images and resets the count. Titles need no clearing, because they are
// overwritten when an entry is used again. Calling it on an empty list does nothing.
void expertFreeDiffs(void)
{
    for (int i = 0; i < expertDiffs; i++) tvekDeleteImage(expertDiffImages[i]);
    expertDiffs = 0;
}

/* Adds the pair, or frees both when the list has no room for them. */
static void expertAddDiffPair(VekImage* diff, const char* diffTitle, VekImage* copy,
                              const char* copyTitle)
{
    // Takes over both images in either case, so the caller must not use or delete them afterwards.
    // A pair is stored whole or not at all: at 98 entries it still fits, at 100 both images are
    // deleted. A NULL half drops the other one too.
    if (expertDiffs + 2 > EXPERT_DIFFS || !diff || !copy) {
        if (diff) tvekDeleteImage(diff);
        if (copy) tvekDeleteImage(copy);
        return;
    }
    // The index moves on only with the title, so image and title land in the same entry; the copy
    // then follows in the next one.
    expertDiffImages[expertDiffs] = diff;
    StringCopy(expertDiffTitles[expertDiffs++], diffTitle, EXPERT_TEXT);
    expertDiffImages[expertDiffs] = copy;
    StringCopy(expertDiffTitles[expertDiffs++], copyTitle, EXPERT_TEXT);
}

// Shows each stored image and then empties the list, so a second call shows nothing. An image with
// an alpha channel gets an extra gray window for that channel, opened before its own.
void expertShowDiffs(void)
{
    // The show depth is a shared setting; it is set to 0 for these windows and put back once the
    // loop is done.
    int depthInTitle = tvekGetShowDepth();
    tvekSetShowDepth(0);
    for (int i = 0; i < expertDiffs; i++) {
        VekImage* image = expertDiffImages[i];
        if (image->alphaChannel) {
            VekImage* gray = tvekAlphaToGray(image);
            if (gray) {
                char title[EXPERT_TEXT + 16];
                snprintf(title, sizeof title, "%s alphaChannel", expertDiffTitles[i]);
                tvekShowImage(gray, title, 4);
                vekDeallocate(gray, VEK_IMAGE_ALL);
            }
        }
        tvekShowImage(image, expertDiffTitles[i], 4);
    }
    tvekSetShowDepth(depthInTitle);
    expertFreeDiffs();
}

/* |model - result|, stretched to the depth's range for integer depths;
   *factor gets the stretch (1 when none). ROIs and masks are left out
   while it is made. NULL when the library refuses a step. */
static VekImage* expertDiffImage(VekImage* model, VekImage* result, int* factor)
{
    *factor = 1;
    // The ROIs and masks are taken off both images so that the arithmetic covers the full images.
    // They belong to the callers' images and must be put back on every path, which is why the
    // function has no early return.
    VekROI* roiM = model->roi;
    VekROI* roiR = result->roi;
    VekImage* maskM = model->maskROI;
    VekImage* maskR = result->maskROI;
    model->roi = result->roi = NULL;
    model->maskROI = result->maskROI = NULL;
    VekImage* diff = tvekCloneImage(model);
    int depth = model->depth;
    if (diff) {
        // Signed and floating point depths can hold a negative difference, so one subtraction
        // followed by the absolute value is enough.
        if (depth == VEK_DEPTH_32F || (depth & VEK_DEPTH_SIGN)) {
            vekSubtract(model, result, diff);
            vekAbs(diff, diff);
        } else {
            VekImage* other = tvekCloneImage(model);
            if (other) {
                // An unsigned depth has no room for a negative difference, so both directions are
                // formed and added. Where subtraction stops at 0, a model value of 10 and a result
                // of 13 give 0 and 3, which add up to 3.
                vekSubtract(model, result, diff);
                vekSubtract(result, model, other);
                vekAdd(diff, other, diff);
                tvekDeleteImage(other);
            }
        }
        if (depth != VEK_DEPTH_32F) {
            // Floating point differences are not stretched. For the other depths, a norm of 0
            // means there is nothing to stretch; testing for it also avoids a division by zero.
            // With a depth maximum of 255 and a norm of 3, 85 + 0.5 is cut to a factor of 85,
            // which brings 3 up to 255.
            int n = (int)vekNorm(diff, NULL, 1);
            if (n != 0) {
                *factor = (int)((double)tvekDepthMax(depth) / n + 0.5);
                vekMultiplyS(diff, diff, *factor);
            }
        }
    }
    model->roi = roiM;
    result->roi = roiR;
    model->maskROI = maskM;
    result->maskROI = maskR;
    // Clears any status left by the steps above, so that an error in making the picture is not
    // taken for one of the function under test.
    vekSetErrStatus(0);
    return diff;
}

/* ---- Reports and layout texts ---- */

static void expertReport(int status, const char* text)
{
    // Failures and warnings go to the same outputs, but only a failure also sets the error text,
    // and it does so without the "Expert: ERROR:" prefix. With any other status nothing is
    // written.
    char line[TVEK_TEXT_SIZE];
    if (status == TST_FAIL) {
        snprintf(line, sizeof line, "Expert: ERROR: %s", text);
        tvekReportError(TW_RUN | TW_CON | TW_LST | TW_SUM, TVEK_NO_HEAD, line);
        tvekSetErrorText(text);
    } else if (status == TST_WARNING) {
        snprintf(line, sizeof line, "Expert: WARNING: %s", text);
        tvekReportWarning(TW_RUN | TW_CON | TW_LST | TW_SUM, TVEK_NO_HEAD, line);
    }
}

/* "{depth order align=a tiles=st[ inplace]}" of a call's source and
   destination; padded alignment text when pad is set. */
static void expertLayoutText(char* text, const VekImage* src, const VekImage* dst, int pad)
{
    // One number stands for a shared alignment and two for different ones, source first: 16 and 16
    // give "16", 4 and 16 give "4_16".
    char align[32];
    if (src->align == dst->align)
        snprintf(align, sizeof align, "%d", src->align);
    else
        snprintf(align, sizeof align, "%d_%d", src->align, dst->align);
    char padded[40];
    // The width fits the longest text possible among the alignments tried: "16_32" has five
    // characters when mixed pairs are on, otherwise "32" has two. This keeps the tile column of
    // successive report lines in place.
    if (pad)
        snprintf(padded, sizeof padded, demoGetExpertMixAlign() ? "%-5s" : "%-2s", align);
    else
        StringCopy(padded, align, sizeof padded);
    // Depth and data order are named only when both images share them, otherwise their place stays
    // empty. In-place use is recognised by the two pointers being equal, so the images themselves
    // must be passed and not copies.
    snprintf(text, EXPERT_TEXT, "{%s %s align=%s tiles=%c%c%s}",
             src->depth == dst->depth ? tvekTextDepth(src->depth) : "",
             src->dataOrder == dst->dataOrder ? tvekTextDataOrder(src->dataOrder) : "", padded,
             src->tileInfo ? 't' : 'n', dst->tileInfo ? 't' : 'n', src == dst ? " inplace" : "");
}

/* ---- Conversions, calls and comparisons of the re-run ---- */

/* *slot = a copy of image in the given layout (depth 0 keeps the image's
   own), tiled with tiles when given. 1, or 0 with *slot NULL. */
static int expertConvert(VekImage** slot, const VekImage* image, int depth, int order,
                         int align, VekTileInfo* tiles)
{
    // A missing slot or image counts as done, so optional images need no test by the caller.
    if (!slot || !image) return 1;
    *slot = tvekCreateNonTiledImage(image);
    if (!*slot) return 0;
    // The conversion gets the slot and not the image, since it may put another image there; the
    // slot must therefore be read again afterwards.
    if (!tvekConvertImage(slot, depth ? depth : image->depth, order, align, demoGetUseLibrary()))
        return 0;
    if (tiles) {
        // Tiling comes last and starts from the converted plain image, which is deleted whether or
        // not the tiled one could be made.
        VekImage* tiled = tvekCreateTiledImage(*slot, tiles->callBack, tiles->width, tiles->height);
        tvekDeleteImage(*slot);
        *slot = tiled;
        if (!tiled) return 0;
    }
    return 1;
}

// Calls the wrapper once on a layout and reports a failure or refused argument with that layout.
// The wrapper takes no arguments and works on the caller's slots, so src and dst serve only for
// the text and must be what the slots hold.
static int expertCall(const char* functionName, DemoWrapper wrapper, const VekImage* src,
                      const VekImage* dst, int badArgIsValid)
{
    // Written before the call and kept in a shared buffer, because expertRunAll names this layout
    // again when an error turns up later, while the images are being deleted.
    expertLayoutText(expertCallLayout, src, dst, 0);
    int r = funcCall(functionName, wrapper, badArgIsValid);
    char text[EXPERT_TEXT + 32];
    // A test status error is named before a library error, in the same order as in funcCall.
    if (r == 0) {
        snprintf(text, sizeof text, tstErrStatus ? "CallBack error in %s" : "VekError in %s",
                 expertCallLayout);
        expertReport(TST_FAIL, text);
    } else if (r == 2) {
        snprintf(text, sizeof text, "BadArg in %s", expertCallLayout);
        expertReport(TST_WARNING, text);
    }
    return r;
}

/* 1 unless the function refuses in-place use with status -5. */
static int expertProbe(DemoWrapper wrapper)
{
    // The error mode is saved because the probe runs under another one; it is put back at the end
    // together with cleared error states, so a refusal leaves no trace for the next call.
    int mode = vekGetErrMode();
    vekSetErrStatus(0);
    tstErrStatus = 0;
    vekSetErrMode(2);
    // Tile counting is off during the trial call and returns to its earlier setting right after
    // it.
    int counting = tvekSetTileCounting(0);
    wrapper();
    tvekSetTileCounting(counting);
    // Only a plain -5 without a callback error is a refusal. Any other failure counts as
    // acceptance, so the real call that follows meets it again and reports it.
    int accepts = !(vekGetErrStatus() == -5 && tstErrStatus == 0);
    vekSetErrStatus(0);
    tstErrStatus = 0;
    vekSetErrMode(mode);
    return accepts;
}

/* The result against the model at tolerance; 1 equal, 0 different,
   2 a difference that counts as a warning, -1 when the result cannot be
   brought to the model's layout. modelSource stands for the layout the
   model was made in. */
static int expertCompare(VekImage* model, VekImage* result, double tolerance,
                         const VekImage* modelSource, const VekImage* source, const char* note)
{
    // A tiled model is compared through an untiled copy. That copy, unlike the model itself,
    // belongs to this function, hence the pointer tests before each delete.
    VekImage* plainModel = model->tileInfo ? tvekCreateNonTiledImage(model) : model;
    VekImage* converted = NULL;
    if (!plainModel ||
        !expertConvert(&converted, result, model->depth, model->dataOrder, model->align, NULL)) {
        if (plainModel && plainModel != model) tvekDeleteImage(plainModel);
        return -1;
    }
    tvekErrorReport report;
    memset(&report, 0, sizeof report);
    int c = tvekCompareImages(converted, plainModel, tolerance, &report);

    char modelText[EXPERT_TEXT], resultText[EXPERT_TEXT];
    expertLayoutText(modelText, modelSource, model, 0);
    expertLayoutText(resultText, source, result, 1);
    char message[3 * EXPERT_TEXT + 8];
    // The texts show the original layouts of model and result, not that of the converted copy. A
    // note replaces the equals or differs sign and also turns off the reports and difference
    // images below.
    snprintf(message, sizeof message, "%s %s %s", modelText,
             note ? note : (c == 1 ? "=" : "!="), resultText);

    int warnings = demoGetExpertWarnings();
    // Two bits of the setting soften a difference to a warning: bit 0 when the model source is 1U
    // and this source has another depth, bit 2 when the source or destination of this call is
    // tiled. With a setting of 4, an untiled difference still fails.
    if (c == 0 && (((warnings & 1) && modelSource->depth == VEK_DEPTH_1U &&
                    source->depth != modelSource->depth) ||
                   ((warnings & 4) && (source->tileInfo || result->tileInfo))))
        c = TST_WARNING;
    int level = demoGetShowLevel();
    if (c != 1 && !note) {
        expertReport(c == TST_WARNING ? TST_WARNING : TST_FAIL, message);
        // The largest difference is written for each failure, but for a warning only at show level
        // 3.
        if (c == 0 || (c == TST_WARNING && level == 3)) {
            const char* value = converted->depth == VEK_DEPTH_32F
                                    ? tvekTextValue(report.maxError.absDiff)
                                    : tvekTextInt((int)report.maxError.absDiff);
            tstWrite(TW_RUN | TW_CON | TW_LST, "        maxDiff    dstData%s = %s\n",
                     report.maxError.text, value);
        }
        // Pictures need show level 1 for a failure and 3 for a warning, and key B turns them off
        // altogether. They are made while the converted copy and the plain model still exist.
        if (!tstGetKey('B') && ((c == 0 && level >= 1) || (c == TST_WARNING && level == 3))) {
            int factor;
            VekImage* diff = expertDiffImage(plainModel, converted, &factor);
            char diffTitle[EXPERT_TEXT], copyTitle[EXPERT_TEXT + 8];
            if (factor > 1)
                snprintf(diffTitle, sizeof diffTitle, "Expert Compare * %d", factor);
            else
                StringCopy(diffTitle, "Expert Compare", sizeof diffTitle);
            snprintf(copyTitle, sizeof copyTitle, "Expert %s", resultText);
            // The list takes a clone because the converted image is deleted a few lines below.
            expertAddDiffPair(diff, diffTitle, tvekCloneImage(converted), copyTitle);
        }
    } else if (c == 1 && !note) {
        tstWrite(TW_RUN | TW_LST, "Expert: %s\n", message);
    }
    tvekDeleteImage(converted);
    if (plainModel != model) tvekDeleteImage(plainModel);
    return c;
}

/* ---- Variation lists ---- */

typedef struct _ExpertLists {
    // Filled by expertBuildLists, which leaves at least one entry in each list, so the nested
    // loops of the re-run are entered even when a variation is off.
    int tilings[4], nTilings;
    int depths[4], nDepths;
    int orders[2], nOrders;     /* -1: each image keeps its own */
    // Ten pairs are the most that can arise: four with equal alignments and six mixed ones, 3 + 2
    // + 1, with the smaller value on the source side.
    int aligns[10][2], nAligns; /* 0: each image keeps its own */
    int inplace[2], nInplace;
} ExpertLists;

/* The depth flags the re-run tries for a source depth, in order. */
static int expertDepthCandidates(int depth, int supported, int* flags)
{
    // No case yields more than four flags, which is the size of the caller's array; a new case
    // must keep to that. The flags are only proposals, since expertBuildLists still filters them
    // by the supported and chosen depths. An unknown depth yields none.
    int n = 0;
    switch (depth) {
    case VEK_DEPTH_1U: flags[n++] = DEMO_1U; flags[n++] = DEMO_8U; break;
    case VEK_DEPTH_8U:
        flags[n++] = DEMO_8U;
        flags[n++] = DEMO_16U;
        // When 8S is supported too, a single wider signed depth is added: 32S if supported, else
        // 32F, else 16S. Without 8S, both 32S and 32F are proposed.
        if ((supported & DEMO_8S) && (supported & DEMO_32S)) {
            flags[n++] = DEMO_32S;
        } else if ((supported & DEMO_8S) && (supported & DEMO_32F)) {
            flags[n++] = DEMO_32F;
        } else if (supported & DEMO_8S) {
            flags[n++] = DEMO_16S;
        } else {
            flags[n++] = DEMO_32S;
            flags[n++] = DEMO_32F;
        }
        break;
    case VEK_DEPTH_16U: flags[n++] = DEMO_16U; flags[n++] = DEMO_32S; break;
    case VEK_DEPTH_8S:
        flags[n++] = DEMO_8S;
        flags[n++] = DEMO_16S;
        flags[n++] = DEMO_32S;
        flags[n++] = DEMO_32F;
        break;
    case VEK_DEPTH_16S:
        flags[n++] = DEMO_16S;
        flags[n++] = DEMO_32S;
        flags[n++] = DEMO_32F;
        break;
    case VEK_DEPTH_32S: flags[n++] = DEMO_32S; flags[n++] = DEMO_32F; break;
    case VEK_DEPTH_32F: flags[n++] = DEMO_32F; break;
    }
    return n;
}

// Turns the settings into lists of what to vary. Variations that the given pair of images does not
// permit are struck from *flags first, and a list that stays empty gets one entry that keeps the
// layout as it is.
static void expertBuildLists(ExpertLists* l, int* flags, const VekImage* a, const VekImage* d,
                             int tilesMade)
{
    // The position here is the bit number in the tile setting, which differs from the code values:
    // bit 1 selects EXPERT_TN with code 4, bit 2 selects EXPERT_NT with code 2.
    static const int tileCodes[4] = {EXPERT_NN, EXPERT_TN, EXPERT_NT, EXPERT_TT};
    l->nTilings = 0;
    if ((*flags & DEMO_EXPERT_TILES) && tilesMade)
        for (int i = 0; i < 4; i++)
            if (demoGetExpertTiles() & (1 << i)) l->tilings[l->nTilings++] = tileCodes[i];
    if (l->nTilings == 0) l->tilings[l->nTilings++] = EXPERT_NN;

    // A function whose source and destination differ in depth cannot have both converted to one
    // common depth, so depth variation is dropped.
    if (a->depth != d->depth) *flags &= ~DEMO_EXPERT_DEPTH;
    l->nDepths = 0;
    if (*flags & DEMO_EXPERT_DEPTH) {
        int candidates[4];
        int supported = demoGetSupportedDepths();
        int n = expertDepthCandidates(a->depth, supported, candidates);
        // A depth must be proposed, chosen in the settings and supported by the function, all
        // three, to be tried.
        for (int i = 0; i < n; i++)
            if (candidates[i] & demoGetExpertDepths() & supported)
                l->depths[l->nDepths++] = tvekDepthFromFlag(candidates[i]);
    }
    // With depth variation on but no depth left over, the source depth is used; with it off, 0
    // tells expertConvert to keep the depth of each image.
    if (l->nDepths == 0) l->depths[l->nDepths++] = (*flags & DEMO_EXPERT_DEPTH) ? a->depth : 0;

    if (a->dataOrder != d->dataOrder) *flags &= ~(DEMO_EXPERT_ORDER | DEMO_EXPERT_INPLACE);
    // 1U images keep their data order.
    if (a->depth == VEK_DEPTH_1U) *flags &= ~DEMO_EXPERT_ORDER;
    l->nOrders = 0;
    // The bit number itself is the data order value handed to the conversion, so bit 0 gives order
    // 0 and bit 1 order 1.
    if (*flags & DEMO_EXPERT_ORDER)
        for (int i = 0; i < 2; i++)
            if (demoGetExpertOrders() & (1 << i)) l->orders[l->nOrders++] = i;
    if (l->nOrders == 0) l->orders[l->nOrders++] = -1;

    static const int alignValues[4] = {4, 8, 16, 32};
    l->nAligns = 0;
    if (*flags & DEMO_EXPERT_ALIGN) {
        int mask = demoGetExpertAligns();
        for (int i = 0; i < 4; i++) {
            if (!(mask & (1 << i))) continue;
            l->aligns[l->nAligns][0] = l->aligns[l->nAligns][1] = alignValues[i];
            l->nAligns++;
            if (!demoGetExpertMixAlign()) continue;
            // Mixed pairs follow the equal pair of their smaller value. A mask of 5 selects 4 and
            // 16 and gives 4/4, 4/16 and 16/16.
            for (int j = i + 1; j < 4; j++) {
                if (!(mask & (1 << j))) continue;
                l->aligns[l->nAligns][0] = alignValues[i];
                l->aligns[l->nAligns][1] = alignValues[j];
                l->nAligns++;
            }
        }
    }
    if (l->nAligns == 0) {
        l->aligns[0][0] = l->aligns[0][1] = 0;
        l->nAligns = 1;
    }

    // In-place use makes one image serve as source and destination, so both must agree in depth,
    // data order, channel count and colour model.
    if (a->depth != d->depth || a->dataOrder != d->dataOrder || a->nChannels != d->nChannels ||
        memcmp(a->colorModel, d->colorModel, 4) != 0)
        *flags &= ~DEMO_EXPERT_INPLACE;
    l->nInplace = 0;
    if (*flags & DEMO_EXPERT_INPLACE)
        for (int i = 0; i < 2; i++)
            if (demoGetExpertInplace() & (1 << i)) l->inplace[l->nInplace++] = i;
    // An entry of 0 means separate images and 1 in-place use, so without a choice the calls run
    // with a separate destination.
    if (l->nInplace == 0) l->inplace[l->nInplace++] = 0;
}

/* ---- The re-run ---- */

/* The images a re-run was given and the slots it writes: index 0 source
   A, 1 source B, 2 destination, 3 to 5 the second images (alpha images)
   converted like 0 to 2. */
typedef struct _ExpertRun {
    const char* name;
    DemoWrapper wrapper;
    // Addresses of the caller's own image variables, which the wrapper reads. A NULL address marks
    // an argument the function does not have.
    VekImage** slots[6];
    // The images found in the slots at the start. They remain the caller's: the re-run copies from
    // them, does not delete them, and writes them back at the end.
    VekImage* given[6];
    // Nonzero when at least one second image was given. Such runs check a second destination and
    // do not replace the model after a warning.
    int six;
    int badArg;
    /* The look-up-table re-run: the caller's table slot and the tables of
       the data set's call, which are the model tables. */
    VekLUT*** luts;
    VekLUT** givenLuts;
} ExpertRun;

/* ---- Look-up tables of the re-run ---- */

#define EXPERT_LUT_TEXT 512
#define EXPERT_LUT_TOLERANCE 0.05

/* The description of the last table difference. */
static char expertLutMessage[EXPERT_LUT_TEXT];

/* A set of the same shape as luts: channel count, entry counts,
   interpolation types and every array copied. NULL without memory. */
static VekLUT** expertCopyLuts(VekLUT** luts)
{
    // The set ends with a NULL pointer, which is how the channels are counted. An empty set asks
    // for tables with 0 entries instead of reading luts[0].
    int n = 0;
    while (luts[n]) n++;
    VekLUT** copy = tvekAllocLuts(n, n ? luts[0]->num : 0);
    if (!copy) return NULL;
    for (int c = 0; c < n; c++) {
        // All tables of the copy are allocated with the entry count of the first one, so a set
        // with differing counts cannot be copied.
        if (luts[c]->num != copy[c]->num) return tvekDeleteLuts(copy);
        copy[c]->interpolateType = luts[c]->interpolateType;
        size_t bytes = (size_t)luts[c]->num * sizeof(int);
        memcpy(copy[c]->key, luts[c]->key, bytes);
        memcpy(copy[c]->value, luts[c]->value, bytes);
        memcpy(copy[c]->factor, luts[c]->factor, bytes);
    }
    return copy;
}

/* Puts a fresh copy of the model tables into the caller's slot before a
   call; 0 without memory. */
static int expertFreshLuts(ExpertRun* run)
{
    // A run without tables has nothing to prepare and counts as done.
    if (!run->luts) return 1;
    *run->luts = expertCopyLuts(run->givenLuts);
    // When no copy could be made, the caller's tables go back into the slot, and the comparison
    // below then yields 0.
    if (!*run->luts) *run->luts = run->givenLuts;
    return *run->luts != run->givenLuts;
}

// Deletes the tables of the last call and puts the caller's set back. The pointer test keeps the
// caller's own tables from being deleted, also when it is called twice.
static void expertDropLuts(ExpertRun* run)
{
    if (!run->luts) return;
    if (*run->luts && *run->luts != run->givenLuts) tvekDeleteLuts(*run->luts);
    *run->luts = run->givenLuts;
}

/* The tables of a call against the model tables, channel by channel: 1
   when they agree, 0 at the first difference (described in
   expertLutMessage, or reported when one set has more channels). */
static int expertCompareLuts(VekLUT** model, VekLUT** result)
{
    static const char* const arrays[3] = {"key", "value", "factor"};
    // Emptied at the start so that expertCompareLutRun can tell a described difference from a
    // channel count mismatch, which is reported here directly and leaves the text empty.
    expertLutMessage[0] = '\0';
    for (int c = 0;; c++) {
        VekLUT* m = model[c];
        VekLUT* r = result[c];
        if (!m && !r) return 1;
        if (!m || !r) {
            expertReport(TST_FAIL, "nChannels of lut is wrong");
            return 0;
        }
        if (m->num != r->num || m->interpolateType != r->interpolateType) {
            // The entry count is checked before the arrays, since the rows below are compared over
            // the model's count. The text gives result minus model: 5 entries in the model and 7
            // in the result give "num = 2".
            int num = m->num != r->num;
            snprintf(expertLutMessage, sizeof expertLutMessage,
                     "        Difference of lut[%d]->%s = %d", c, num ? "num" : "interpolateType",
                     num ? r->num - m->num : r->interpolateType - m->interpolateType);
            return 0;
        }
        const int* rows[3][2] = {{m->key, r->key}, {m->value, r->value}, {m->factor, r->factor}};
        for (int k = 0; k < 3; k++) {
            tvekErrorPoint most, first, last;
            if (tvekCompareRow(rows[k][1], rows[k][0], m->num, VEK_DEPTH_32S, &most, &first,
                               &last, EXPERT_LUT_TOLERANCE, 0))
                continue;
            // Each number text is copied out before the next is made, so the message does not
            // depend on tvekTextInt keeping earlier texts intact.
            char values[3][16];
            StringCopy(values[0], tvekTextInt((int)most.absDiff), sizeof values[0]);
            StringCopy(values[1], tvekTextInt((int)first.absDiff), sizeof values[1]);
            StringCopy(values[2], tvekTextInt((int)last.absDiff), sizeof values[2]);
            snprintf(expertLutMessage, sizeof expertLutMessage,
                     "        maxDiff   lut[%d]->%s[%d] = %s\n"
                     "        firstDiff lut[%d]->%s[%d] = %s\n"
                     "        lastDiff  lut[%d]->%s[%d] = %s",
                     c, arrays[k], most.index, values[0], c, arrays[k], first.index, values[1], c,
                     arrays[k], last.index, values[2]);
            return 0;
        }
    }
}

// Deletes what the slots hold after a call, which includes a destination the wrapper made anew,
// and leaves them NULL. The caller's images are not in the slots at this point, so expertPutBack
// must follow before the wrapper can run on them again.
static void expertDeleteConverted(ExpertRun* run, int inplace)
{
    for (int k = 0; k < 6; k++) {
        if (!run->slots[k] || !run->given[k]) continue;
        VekImage* image = *run->slots[k];
        int isDst = k == 2 || k == 5;
        // In place, the destination slot was given the pointer of its source, so deleting both
        // would free one image twice.
        if (image && !(isDst && inplace)) tvekDeleteImage(image);
        *run->slots[k] = NULL;
    }
}

/* Converts the given images into the slots for one layout; 0 when a
   conversion failed (what was made is deleted). */
static int expertConvertAll(ExpertRun* run, int depth, int order, int srcAlign, int dstAlign,
                            VekTileInfo* srcTiles, VekTileInfo* dstTiles, int inplace)
{
    // The slots are emptied before the first conversion. If a later one fails,
    // expertDeleteConverted then finds either a converted image or NULL, not one of the caller's
    // images.
    int ok = 1;
    for (int k = 0; k < 6; k++) {
        if (!run->slots[k]) continue;
        *run->slots[k] = NULL;
    }
    for (int k = 0; k < 6 && ok; k++) {
        VekImage* image = run->given[k];
        if (!run->slots[k] || !image) continue;
        int isDst = k == 2 || k == 5;
        // The destination shares the image of its first source, two places earlier: slot 2 takes
        // slot 0 and slot 5 takes slot 3. The ascending loop has converted that source already.
        if (isDst && inplace) {
            *run->slots[k] = *run->slots[k - 2];
            continue;
        }
        VekTileInfo* tiles = isDst ? dstTiles : srcTiles;
        // For functions with CrossCorr in their name, the second source stays untiled even when
        // the first is tiled.
        if ((k == 1 || k == 4) && strstr(run->name, "CrossCorr")) tiles = NULL;
        int align = isDst ? dstAlign : srcAlign;
        ok = expertConvert(run->slots[k], image, depth, order < 0 ? image->dataOrder : order,
                           align ? align : image->align, tiles);
    }
    if (!ok) expertDeleteConverted(run, inplace);
    return ok;
}

// Restores the caller's images without deleting what the slots hold, so converted images must be
// deleted first or be owned elsewhere.
static void expertPutBack(ExpertRun* run)
{
    for (int k = 0; k < 6; k++)
        if (run->slots[k]) *run->slots[k] = run->given[k];
}

/* A model: the wrapper on the given sources with a clone of from (and of
   from2) as destination. 1, or 0 (reported). */
static int expertMakeModel(ExpertRun* run, VekImage* from, VekImage* from2, VekImage** model,
                           VekImage** model2)
{
    // The sources must be the caller's own images here, whatever an earlier step left in the
    // slots; only the destinations are then replaced by clones.
    expertPutBack(run);
    *model = tvekCloneImage(from);
    *model2 = from2 ? tvekCloneImage(from2) : NULL;
    if (!*model) return 0;
    *run->slots[2] = *model;
    if (run->slots[5]) *run->slots[5] = *model2;
    if (!expertFreshLuts(run)) return 0;
    // A refused argument that is allowed returns 2 and still gives a model. For runs with second
    // images it is not allowed and fails.
    int r = expertCall(run->name, run->wrapper, run->given[0], *model,
                       run->six ? 0 : run->badArg);
    expertDropLuts(run);
    /* A wrapper that makes its destination anew leaves it in the slot. */
    *model = *run->slots[2];
    if (run->slots[5]) *model2 = *run->slots[5];
    expertPutBack(run);
    return r != 0 && *model;
}

// Clears the pointer along with the image, so the model can be dropped at the start of each tiling
// or depth and again at the end.
static void expertDeleteModel(VekImage** model)
{
    if (*model) tvekDeleteImage(*model);
    *model = NULL;
}

/* The tables of a call against the model tables, then its destination
   against the model image exactly; after a table difference the image
   comparison reports nothing of its own and the call fails. */
static int expertCompareLutRun(ExpertRun* run, VekImage* model, const VekImage* header,
                               const VekImage* src)
{
    VekImage* dst = *run->slots[2];
    // The model tables are the caller's, left as the data set's call made them; the slot holds the
    // copy that this call worked on.
    int same = expertCompareLuts(run->givenLuts, *run->luts);
    if (!same && expertLutMessage[0]) {
        char modelText[EXPERT_TEXT], resultText[EXPERT_TEXT];
        expertLayoutText(modelText, header, model, 0);
        expertLayoutText(resultText, src, dst, 1);
        char message[2 * EXPERT_TEXT + 8];
        snprintf(message, sizeof message, "%s != %s", modelText, resultText);
        expertReport(TST_FAIL, message);
        tstWrite(TW_RUN | TW_CON | TW_LST, "%s\n", expertLutMessage);
    }
    // After a table difference, the note silences the image comparison, so one faulty call is not
    // reported twice.
    int c = expertCompare(model, dst, 0, header, src, same ? NULL : "!=");
    return same ? c : TST_FAIL;
}

// Makes the model results, then walks the lists from the outside in: in-place use, tiling, depth,
// data order, alignment. Each step converts the images, calls the wrapper, compares and deletes.
// The first failure ends all loops, and one cleanup at the end serves both success and failure.
static int expertRunAll(ExpertRun* run)
{
    int flags = demoGetExpertFlags() & demoGetExpertMask();
    VekImage* a = run->given[0];
    VekImage* d = run->given[2];
    if (!flags || !a || !d) return TST_OK;
    // Two sources of unequal depth are left out, since each step converts all images to one depth.
    if (!run->six && run->given[1] && run->given[1]->depth != a->depth) return TST_OK;
    /* Tables are compared in the depth they were made for, and only for
       images the re-run can lay out anew. */
    if (run->luts) {
        if (a->tileInfo || d->tileInfo) return TST_OK;
        flags &= ~DEMO_EXPERT_DEPTH;
    }
    int sixLines = run->six || run->luts;
    tstWrite(TW_RUN | TW_CON,
             sixLines ? " - Expert is calling function...\n" : " - Wait for expert calls...\n");
    // Drops differences left from an earlier re-run, so that the list holds only those of this
    // one.
    expertFreeDiffs();

    VekTileInfo* srcTiles = tvekCreateTileInfo(demoGetSrcTileText());
    VekTileInfo* dstTiles = tvekCreateTileInfo(demoGetDstTileText());
    ExpertLists l;
    // Tiling is varied only when tile descriptions could be made for both source and destination.
    expertBuildLists(&l, &flags, a, d, srcTiles && dstTiles);

    int status = TST_OK;
    VekImage *plain = NULL, *plain2 = NULL, *inModel = NULL, *inModel2 = NULL;
    VekImage *tilingSaved = NULL, *depthSaved = NULL;
    VekImage* header = NULL;
    // The warning setting is changed between calls below, so its original value is kept for the
    // first call of each group and for the end.
    int savedWarnings = demoGetExpertWarnings();
    if (!expertMakeModel(run, d, run->given[5], &plain, &plain2)) status = TST_FAIL;
    // The in-place model starts from a clone of the source, because in-place use finds the
    // source's data in the destination. It is made only if in-place calls are planned.
    if (status != TST_FAIL && (l.nInplace > 1 || l.inplace[0] == 1) &&
        !expertMakeModel(run, a, run->given[3], &inModel, &inModel2))
        status = TST_FAIL;
    // This header copy stands for the layout the current model was made in. Its depth and tile
    // fields change during the loops without touching the caller's image.
    if (status != TST_FAIL) header = tvekCreateCopyImage(a, TVEK_COPY_HEADER);
    if (!header) status = TST_FAIL;

    for (int ip = 0; ip < l.nInplace && status != TST_FAIL; ip++) {
        int inplace = l.inplace[ip];
        // In-place use is tried once before it counts. If the function accepts, probe goes to 0
        // and each layout gets one real call; if it refuses, skip becomes 2 and the remaining
        // in-place layouts get no rounds.
        int probe = inplace == 1;
        int skip = 0;
        for (int t = 0; t < l.nTilings && status != TST_FAIL; t++) {
            int tiling = l.tilings[t];
            // One shared image cannot be tiled on one side only, so in-place use keeps just the
            // two tilings that treat both alike.
            if (inplace && (tiling == EXPERT_TN || tiling == EXPERT_NT)) continue;
            int counting = tiling == EXPERT_TT;
            VekTileInfo* sTiles = (tiling == EXPERT_TN || tiling == EXPERT_TT) ? srcTiles : NULL;
            VekTileInfo* dTiles = (tiling == EXPERT_NT || tiling == EXPERT_TT) ? dstTiles : NULL;
            VekImage* base = inplace ? inModel : plain;
            VekImage* base2 = inplace ? inModel2 : plain2;
            // Each tiling starts again from the base model, so a replacement made under the
            // previous tiling must not carry over.
            header->tileInfo = NULL;
            int firstOfTiling = 1;
            expertDeleteModel(&tilingSaved);
            for (int di = 0; di < l.nDepths && status != TST_FAIL; di++) {
                int depth = l.depths[di];
                /* The header names the model's layout: the data set's own
                   depth until a warning at this depth replaces the model. */
                header->depth = a->depth;
                int firstOfDepth = 1;
                expertDeleteModel(&depthSaved);
                for (int o = 0; o < l.nOrders && status != TST_FAIL; o++) {
                    int order = l.orders[o];
                    for (int al = 0; al < l.nAligns && status != TST_FAIL; al++) {
                        int sa = l.aligns[al][0], da = l.aligns[al][1];
                        // For the same reason, a shared image cannot have two alignments.
                        if (inplace && sa != da) continue;
                        // This combination is the layout of the data set itself, from which the
                        // model was made, so calling it again would show nothing new. In-place
                        // calls are not left out here.
                        if (!inplace && tiling == EXPERT_NN && (!depth || depth == a->depth) &&
                            (order < 0 || order == a->dataOrder) && (!sa || sa == a->align) &&
                            (!da || da == d->align))
                            continue;
                        // The first in-place layout gets two rounds: round 0 is the trial and
                        // round 1 the real call. The images are converted anew for each round,
                        // because the trial has already overwritten the shared image.
                        int rounds = skip == 2 ? 0 : (inplace && probe ? 2 : 1);
                        for (int round = 0; round < rounds && status != TST_FAIL; round++) {
                            // A layout that cannot be made is passed over and leaves the status as
                            // it was.
                            if (!expertConvertAll(run, depth, order, sa, da, sTiles, dTiles,
                                                  inplace))
                                break;
                            if (!expertFreshLuts(run)) {
                                expertDeleteConverted(run, inplace);
                                break;
                            }
                            int st = TST_OK;
                            if (inplace && probe && round == 0) {
                                if (expertProbe(run->wrapper))
                                    probe = 0;
                                else
                                    skip = 2;
                            } else {
                                VekImage* src = *run->slots[0];
                                VekImage* dst = *run->slots[2];
                                int r = expertCall(run->name, run->wrapper, src, dst, run->badArg);
                                /* Only the first call of a tiling or depth may set
                                   its model, whatever that call gave. */
                                int first = firstOfTiling || firstOfDepth;
                                int firstTiling = firstOfTiling;
                                // Cleared before the outcome is looked at, so a refused or failed
                                // first call also uses up the chance to replace the model.
                                firstOfTiling = firstOfDepth = 0;
                                if (r == 1) {
                                    // The most specific model wins: the one kept for this depth,
                                    // then the one for this tiling, then the base model.
                                    VekImage* model = depthSaved    ? depthSaved
                                                      : tilingSaved ? tilingSaved
                                                                    : base;
                                    if (!run->six)
                                        demoSetExpertWarnings(first ? savedWarnings : 0);
                                    int c = run->luts
                                                ? expertCompareLutRun(run, model, header, src)
                                                : expertCompare(model, *run->slots[2],
                                                                EXPERT_TOLERANCE,
                                                                run->six ? a : header, src, NULL);
                                    if (run->six && c != 0 && base2 && run->slots[5] &&
                                        *run->slots[5])
                                        c = expertCompare(base2, *run->slots[5],
                                                          EXPERT_TOLERANCE, a, src, NULL);
                                    if (!run->six && c == TST_WARNING && first) {
                                        // After a warning, the result itself becomes the model,
                                        // for the whole tiling if it was the tiling's first call,
                                        // else for this depth only. An untiled copy is kept
                                        // because the slot's image is deleted at the end of the
                                        // round.
                                        VekImage** keep = firstTiling ? &tilingSaved
                                                                      : &depthSaved;
                                        expertDeleteModel(keep);
                                        *keep = tvekCreateNonTiledImage(*run->slots[2]);
                                        // The header must follow the replaced model, since reports
                                        // and the 1U rule in expertCompare read it. The tile
                                        // description is only borrowed here and still belongs to
                                        // this function.
                                        if (firstTiling)
                                            header->tileInfo = sTiles;
                                        else
                                            header->depth = src->depth;
                                    }
                                    // A result that could not be brought to the model's layout
                                    // does not count against the function.
                                    st = c < 0 ? TST_OK : c;
                                } else {
                                    st = r == 2 ? TST_WARNING : TST_FAIL;
                                }
                            }
                            // Comes after the comparison, which still reads the tables of this
                            // call from the slot.
                            expertDropLuts(run);
                            int previous = tvekSetTileCounting(counting);
                            // Cleared first, so a value found after the delete comes from deleting
                            // the images, during which counting is on for the fully tiled case
                            // alone. Such an error fails the call even if the comparison was good.
                            tstErrStatus = 0;
                            expertDeleteConverted(run, inplace);
                            tvekSetTileCounting(previous);
                            if (tstErrStatus) {
                                char text[EXPERT_TEXT + 32];
                                snprintf(text, sizeof text, "CallBack error in %s",
                                         expertCallLayout);
                                expertReport(TST_FAIL, text);
                                st = TST_FAIL;
                            }
                            // Folds this round into the overall status, which the loop conditions
                            // test.
                            tvekCombineStatus(&status, st);
                            if (skip == 2) break;
                        }
                    }
                }
            }
        }
    }

    // The cleanup is also reached after an early failure, so each pointer here may be NULL.
    demoSetExpertWarnings(savedWarnings);
    expertDeleteModel(&tilingSaved);
    expertDeleteModel(&depthSaved);
    expertDeleteModel(&plain);
    expertDeleteModel(&plain2);
    expertDeleteModel(&inModel);
    expertDeleteModel(&inModel2);
    if (header) {
        // The header may still point to srcTiles, which is freed on its own below, so the link is
        // cut before the header is released.
        header->tileInfo = NULL;
        vekDeallocate(header, VEK_IMAGE_HEADER);
    }
    // From here on the caller's variables hold their own images again, whichever way the loops
    // ended.
    expertPutBack(run);
    if (srcTiles) vekDeleteTileInfo(srcTiles);
    if (dstTiles) vekDeleteTileInfo(dstTiles);
    if (sixLines)
        tstWrite(TW_RUN | TW_CON, " - Finish.\n");
    else if (status == TST_OK)
        tstWrite(TW_RUN | TW_CON, " - Look at image windows and close them.\n");
    return status;
}

// Records where the caller keeps its images and what they hold at this moment, then starts the
// re-run. Any argument may be NULL for an image the function does not have; without a first source
// or destination the re-run ends at once with TST_OK.
int expertRun6(const char* functionName, DemoWrapper wrapper, VekImage** srcA, VekImage** srcB,
               VekImage** dst, VekImage** srcA2, VekImage** srcB2, VekImage** dst2)
{
    ExpertRun run;
    memset(&run, 0, sizeof run);
    run.name = functionName;
    run.wrapper = wrapper;
    VekImage** slots[6] = {srcA, srcB, dst, srcA2, srcB2, dst2};
    for (int k = 0; k < 6; k++) {
        run.slots[k] = slots[k];
        run.given[k] = slots[k] ? *slots[k] : NULL;
    }
    // Decided by the images present, not by the slots, so slots that hold only NULL still give an
    // ordinary run.
    run.six = run.given[3] || run.given[4] || run.given[5];
    run.badArg = demoGetBadArgIsValid();
    return expertRunAll(&run);
}

// Re-runs a function that also fills look-up tables. The tables must be as the data set's call
// left them, since they serve as the model; each further call works on a fresh copy. Without
// tables it falls back to the ordinary run with one source.
int expertRunLut(const char* functionName, DemoWrapper wrapper, VekLUT*** luts, VekImage** src,
                 VekImage** dst)
{
    if (!luts || !*luts) return expertRunDst(functionName, wrapper, src, dst);
    ExpertRun run;
    // Zeroing leaves the second source and the second images without slots, which the loops over
    // the six places skip.
    memset(&run, 0, sizeof run);
    run.name = functionName;
    run.wrapper = wrapper;
    run.slots[0] = src;
    run.slots[2] = dst;
    run.given[0] = src ? *src : NULL;
    run.given[2] = dst ? *dst : NULL;
    run.badArg = demoGetBadArgIsValid();
    run.luts = luts;
    run.givenLuts = *luts;
    return expertRunAll(&run);
}

// The form for two sources and one destination; with no second images, the run uses the warning
// rules and replaces its model after a warning.
int expertRun(const char* functionName, DemoWrapper wrapper, VekImage** srcA, VekImage** srcB,
              VekImage** dst)
{
    return expertRun6(functionName, wrapper, srcA, srcB, dst, NULL, NULL, NULL);
}

// The form for a single source, where the missing second source also means that no depth check
// between sources is made.
int expertRunDst(const char* functionName, DemoWrapper wrapper, VekImage** srcA, VekImage** dst)
{
    return expertRun6(functionName, wrapper, srcA, NULL, dst, NULL, NULL, NULL);
}
