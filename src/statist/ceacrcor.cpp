/*
 * ceacrcor.cpp - the Algorithm test of vekNormCrossCorr against the test's
 * own normalized cross-correlation (nccref.h), on random images of every
 * depth the function takes, with and without ROIs, channels of interest,
 * alpha channels, masks and tiled images.  The parameters come from a
 * dialogue (one configuration) or from a random draw run over six depths,
 * both data orders and 45 configurations.
 */
#include "tst.h"
#include "tstreg.h"
#include "tstrand.h"
#include "imgbasic.h"
#include "cm_tile.h"
#include "cm_cmp.h"
#include "statdesc.h"
#include "nccref.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <string.h>
#include <time.h>

#define NCC_OUT (TW_RUN | TW_CON | TW_LST)

// The dialogue's depth choice indexes this table, so its order has to stay that of the numbered
// list shown in nccDialogue.
static const int nccDepths[6] = {VEK_DEPTH_8U, VEK_DEPTH_8S, VEK_DEPTH_16U,
                                 VEK_DEPTH_16S, VEK_DEPTH_32S, VEK_DEPTH_32F};

/* The test's parameters; the dialogue and the random draw persist here. */
static int nccIniRand = 1;
// nccDepth is what the configuration uses. The index is only the dialogue's answer and is turned
// into a depth in t_CrossCorr; nccRunAll sets nccDepth directly.
static int nccDepthIndex = 0, nccDepth = VEK_DEPTH_8U;
// The data order is 1 for planes and 0 for pixels, and is passed unchanged to the image header.
static int nccOrder = 1, nccChannels = 1;
static const int nccAlign = 4;
static int nccTW = 7, nccTH = 7, nccSW = 7, nccSH = 7, nccDW = 7, nccDH = 7;
// For template, source and destination alike, the first variable says whether a ROI is attached;
// its sides and offsets count only when that is nonzero.
static int nccRoiT, nccTrW = 3, nccTrH = 3, nccTOx = 1, nccTOy = 1;
static int nccRoiS, nccSrW = 3, nccSrH = 3, nccSOx = 1, nccSOy = 1;
static int nccRoiD, nccDrW = 3, nccDrH = 3, nccDOx = 1, nccDOy = 1;
// The channel of interest is stored in the ROIs, so it reaches the library only through images
// that have one.
static int nccCoi, nccAlpha;
// Mode 0 uses no mask, 1 masks the source, and 2 makes the source and both destinations share one
// mask.
static int nccMaskMode, nccMW = 7, nccMH = 7, nccMRW = 5, nccMRH = 5, nccMOx = 1, nccMOy = 1;
// Mode 0 runs on plain images, 1 tiles the source, 2 tiles source and destination.
static int nccTileMode, nccTileW = 8, nccTileH = 8;

/* The nine basic configurations: channels, template ROI, source ROI,
   destination ROI, COI, alpha channel. */
static const int nccBasic[9][6] = {
    {1, 0, 0, 0, 0, 0}, {3, 0, 0, 0, 0, 0}, {1, 0, 1, 0, 0, 0},
    {1, 1, 1, 1, 0, 0}, {3, 1, 1, 1, 0, 0}, {4, 1, 1, 1, 0, 4},
    {3, 1, 1, 1, 2, 0}, {3, 1, 1, 1, 2, 3}, {3, 1, 1, 1, 3, 3}};
/* (tile mode, mask mode) pairs. */
static const int nccPairs[5][2] = {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {0, 2}};

// The arguments are template, source, combined mask or NULL, destination, width, height, the steps
// of template, mask and destination, the channel count and the channel of interest.
typedef void (*NccRef)(VekImage*, VekImage*, VekImage*, VekImage*, int, int, int, int, int, int,
                       int);

// nccRunConfig calls the result without testing it, so nccDepth must be one of the six depths in
// nccDepths.
static NccRef nccRefOf(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return statNormCrossCorrRef8U;
    case VEK_DEPTH_8S: return statNormCrossCorrRef8S;
    case VEK_DEPTH_16U: return statNormCrossCorrRef16U;
    case VEK_DEPTH_16S: return statNormCrossCorrRef16S;
    case VEK_DEPTH_32S: return statNormCrossCorrRef32S;
    case VEK_DEPTH_32F: return statNormCrossCorrRef32F;
    }
    return NULL;
}

/* Whether err, the largest absolute difference, is within the depth's
   tolerance; a difference that is not a number is not. */
static int nccWithin(int depth, double err)
{
    // Integer results of 8 and 16 bits may differ by one. For the 32-bit depths the difference is
    // first divided by about the depth's largest value, so for 32s anything below roughly 21475
    // passes. Each comparison is written so that a NaN makes it false.
    switch (depth) {
    case VEK_DEPTH_8U: case VEK_DEPTH_8S: case VEK_DEPTH_16U: case VEK_DEPTH_16S:
        return err <= 1.0;
    case VEK_DEPTH_32S:
        return err / 2147483520.0 < 0.00001;
    case VEK_DEPTH_32F:
        return err / 3.4028234663852886e38 < 0.00001;
    }
    return 1;
}

// Channels, alpha channel, depth and order come from the current static parameters, so these must
// be set before the call. When the data cannot be allocated the header is released too, and the
// caller sees only NULL.
static VekImage* nccNewImage(int width, int height)
{
    VekImage* image = vekCreateImageHeader(nccChannels, nccAlpha, nccDepth, "", "", nccOrder, 0,
                                           nccAlign, width, height, 0, 0, 0, 0);
    if (image && !tvekAllocateImage(image, 1, 0)) {
        vekDeallocate(image, 31);
        image = NULL;
    }
    return image;
}

/* Frees the configuration's images; the shared mask and the combined mask
   once, after the images that point to the mask let go of it. */
static void nccFree(VekImage** images, int count, VekImage* mask, VekImage* combined)
{
    // Empty entries are skipped, so the function also cleans up after a creation that stopped
    // partway.
    for (int i = 0; i < count; i++) {
        if (!images[i]) continue;
        // The mask can be attached to three images at once; clearing the pointers first leaves its
        // release to the single call below.
        if (images[i]->maskROI == mask) images[i]->maskROI = NULL;
        tvekDeleteImage(images[i]);
    }
    if (mask) vekDeallocate(mask, 31);
    if (combined) vekDeallocate(combined, 31);
}

/* One configuration: 1 passed, 0 failed, -1 a parameter or resource
   problem (-2 when the images could not be made, which ends the current
   data order). */
static int nccRunConfig(void)
{
    /* source, template, reference destination, library destination */
    VekImage* img[4] = {0, 0, 0, 0};
    // Both destinations get the same size, and later the same ROI and mask, so that they can be
    // compared value by value.
    int sizes[4][2] = {{nccSW, nccSH}, {nccTW, nccTH}, {nccDW, nccDH}, {nccDW, nccDH}};
    for (int i = 0; i < 4; i++) {
        img[i] = nccNewImage(sizes[i][0], sizes[i][1]);
        if (!img[i]) {
            nccFree(img, 4, NULL, NULL);
            return -2;
        }
    }
    VekImage* src = img[0];
    VekImage* tpl = img[1];
    VekImage* ref = img[2];
    VekImage* dst = img[3];
    fillImageRandom(src);
    fillImageRandom(tpl);
    // The reference functions address elements, not bytes, so the row steps are converted. One
    // destination step is enough because ref is the only destination they write.
    int tplStep = 0, dstStep = 0, maskStep = 0;
    statWidthStepElems(tpl, &tplStep);
    statWidthStepElems(ref, &dstStep);

    // Failures are collected and tested once after all ROIs have been tried; each assignment
    // inside a negation both attaches the ROI and checks it for NULL.
    int roiFailed = 0;
    if (nccRoiT) roiFailed |= !(tpl->roi = vekCreateROI(nccCoi, nccTOx, nccTOy, nccTrW, nccTrH));
    if (nccRoiS) roiFailed |= !(src->roi = vekCreateROI(nccCoi, nccSOx, nccSOy, nccSrW, nccSrH));
    if (nccRoiD) {
        roiFailed |= !(dst->roi = vekCreateROI(nccCoi, nccDOx, nccDOy, nccDrW, nccDrH));
        roiFailed |= !(ref->roi = vekCreateROI(nccCoi, nccDOx, nccDOy, nccDrW, nccDrH));
    }
    if (roiFailed) {
        nccFree(img, 4, NULL, NULL);
        return -2;
    }
    int state = 1;
    VekImage* mask = NULL;
    if (nccMaskMode == 1 || nccMaskMode == 2) {
        // The mask is a one-channel 1u image in plane order with its own size, which need not
        // match that of the images it is attached to.
        mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "", "", 1, 0, src->align, nccMW, nccMH,
                                    0, 0, 0, 0);
        if (mask && !tvekAllocateImage(mask, 1, 1)) {
            vekDeallocate(mask, 31);
            mask = NULL;
        }
        if (mask) {
            fillImageRandom(mask);
            src->maskROI = mask;
            if (nccMaskMode == 2) dst->maskROI = ref->maskROI = mask;
        } else {
            // The configuration still runs without its mask, but -1 is kept to the end, so it
            // cannot count as passed.
            state = -1;
        }
    }
    // statCommonArea fills in the extent and channel count that the reference walks; they have to
    // be known before masks are combined, since statCombineMasks takes the extent by address.
    int w = 0, h = 0, n = 0;
    if (!statCommonArea(src, dst, &w, &h, &n)) {
        /* source and destination work on different numbers of channels */
        tstWrite(NCC_OUT, "Input parameters error\n");
        nccFree(img, 4, mask, NULL);
        return -1;
    }
    VekImage* combined = NULL;
    // Testing ref covers dst as well, because mode 2 gives both the same mask. Without any mask
    // combined stays NULL and maskStep 0.
    if (src->maskROI || ref->maskROI) {
        combined = statCombineMasks(src, ref, &w, &h);
        if (!combined) {
            nccFree(img, 4, mask, NULL);
            return -2;
        }
        maskStep = combined->widthStep;
        statWidthStepElems(combined, &maskStep);
    }
    // The reference works on the plain source even when the library is given a tiled one, so the
    // tiled modes are held to the same expected result.
    nccRefOf(nccDepth)(tpl, src, combined, ref, w, h, tplStep, maskStep, dstStep, n, nccCoi);

    double err = 0;
    int compared = 1;
    VekImage* shownSrc = src;
    VekImage* shownDst = dst;
    VekImage* tiledSrc = NULL;
    VekImage* tiledDst = NULL;
    // In plain mode the library writes dst, which is then compared with ref.
    if (nccTileMode == 0) {
        vekNormCrossCorr(tpl, src, dst);
        err = vekNorm(ref, dst, 1);
    } else {
        tiledSrc = tvekCreateTiledImage(src, tvekCheckedCallBack, nccTileW, nccTileH);
        if (nccTileMode == 2 && tiledSrc)
            tiledDst = tvekCreateTiledImage(ref, tvekCheckedCallBack, nccTileW, nccTileH);
        // Without its tiled images the configuration has nothing to compare. It skips the
        // comparison but still goes through the common cleanup below.
        if (!tiledSrc || (nccTileMode == 2 && !tiledDst)) {
            state = -1;
            compared = 0;
        } else if (nccTileMode == 1) {
            vekNormCrossCorr(tpl, tiledSrc, dst);
            err = vekNorm(ref, dst, 1);
            // The shown pointers only choose which images are described when the comparison fails;
            // the images are still released through their own variables.
            shownSrc = tiledSrc;
        } else {
            vekNormCrossCorr(tpl, tiledSrc, tiledDst);
            // The tiled result is turned into a plain image before it is compared, and that copy
            // is deleted as soon as the difference is known.
            VekImage* plain = tvekCreateNonTiledImage(tiledDst);
            if (plain) {
                err = vekNorm(ref, plain, 1);
                tvekDeleteImage(plain);
            } else {
                state = -1;
                compared = 0;
            }
            shownSrc = tiledSrc;
            shownDst = tiledDst;
        }
    }
    // compared keeps the initial err of 0 from passing as a match when the library was not run or
    // its result could not be read back.
    if (compared && !nccWithin(nccDepth, err)) {
        tstWrite(NCC_OUT, "unequal result, err=%10.6f\n", err);
        statPrintTemplate(tpl);
        statPrintImages(shownSrc, shownDst);
        // An earlier -1 outranks a failed comparison, so a resource problem is not reported as a
        // mere difference.
        state = state < 0 ? state : 0;
    }
    // The tiled images go first, while the plain images they were made from still exist.
    if (tiledDst) tvekDeleteImage(tiledDst);
    if (tiledSrc) tvekDeleteImage(tiledSrc);
    nccFree(img, 4, mask, combined);
    return state;
}

/* Every depth, both data orders, 45 configurations: 1 all passed, 0 a
   comparison failed, -1 a parameter or resource problem. */
static int nccRunAll(void)
{
    // The result only gets worse: 1 may become 0 or -1, 0 may become -1, and -1 stays.
    int result = 1;
    // That makes 6 x 2 x 45 = 540 configurations, all with the sizes nccDraw chose beforehand.
    for (int d = 0; d < 6; d++) {
        nccDepth = nccDepths[d];
        for (int o = 1; o >= 0; o--) {
            nccOrder = o;
            for (int config = 0; config < 45; config++) {
                // The remainder picks the basic configuration and the quotient the pair.
                // Configuration 31 is basic row 4, three channels with all ROIs, with pair 3, no
                // tiles and a mask on the source.
                const int* b = nccBasic[config % 9];
                const int* pair = nccPairs[config / 9];
                nccChannels = b[0];
                nccRoiT = b[1];
                nccRoiS = b[2];
                nccRoiD = b[3];
                nccCoi = b[4];
                nccAlpha = b[5];
                nccTileMode = pair[0];
                nccMaskMode = pair[1];
                int r = nccRunConfig();
                // The break leaves only the loop over configurations; the next data order or depth
                // is still tried. A plain -1 is recorded and the following configuration runs.
                if (r == -2) {
                    result = -1;
                    break;
                }
                if (r < 0) result = -1;
                else if (r == 0 && result == 1) result = 0;
            }
        }
    }
    return result;
}

// Runs once, before nccRunAll, and after seeding so that the sizes follow from the printed seed.
static void nccDraw(void)
{
    nccTW = tvekRandomInt(30, 50);
    nccTH = tvekRandomInt(30, 50);
    nccSW = tvekRandomInt(30, 50);
    nccSH = tvekRandomInt(30, 50);
    nccDW = tvekRandomInt(30, 50);
    nccDH = tvekRandomInt(30, 50);
    nccMW = tvekRandomInt(30, 50);
    nccMH = tvekRandomInt(30, 50);
    // ROI sides of at most 20 and offsets of at most 10 reach no further than 30, the smallest
    // image side, so every drawn ROI lies inside its image.
    nccTrW = tvekRandomInt(3, 20);
    nccTrH = tvekRandomInt(3, 20);
    nccSrW = tvekRandomInt(3, 20);
    nccSrH = tvekRandomInt(3, 20);
    nccDrW = tvekRandomInt(3, 20);
    nccDrH = tvekRandomInt(3, 20);
    nccMRW = tvekRandomInt(3, 20);
    nccMRH = tvekRandomInt(3, 20);
    nccTOx = tvekRandomInt(1, 10);
    nccTOy = tvekRandomInt(1, 10);
    nccSOx = tvekRandomInt(1, 10);
    nccSOy = tvekRandomInt(1, 10);
    nccDOx = tvekRandomInt(1, 10);
    nccDOy = tvekRandomInt(1, 10);
    nccMOx = tvekRandomInt(1, 10);
    nccMOy = tvekRandomInt(1, 10);
    // Tile sides are built as multiples of 8, the same rule nccUsable applies to entered ones.
    nccTileW = 8 * tvekRandomInt(1, 3);
    nccTileH = 8 * tvekRandomInt(1, 3);
}

/* 1 read, 0 a read was refused, -1 a value out of range (reported). */
static int nccDialogue(void)
{
    // Each answer goes straight into a static, so values read before a refused read stay changed.
    if (!tstReadSelect(&nccDepthIndex, "&depth", "/0/1/2/3/4/5", "0",
                       "image->depth :\n  0-  VEK_DEPTH_8U\n  1-  VEK_DEPTH_8S\n"
                       "  2-  VEK_DEPTH_16U\n  3-  VEK_DEPTH_16S\n  4-  VEK_DEPTH_32S\n"
                       "  5-  VEK_DEPTH_32F\n"))
        return 0;
    if (!tstReadInt(&nccOrder, "&Order", "1", "0 - DATA_ORDER_PIXEL, 1 - DATA_ORDER_PLANE"))
        return 0;
    // nccUsable does not look at the data order, so it is checked here, as soon as it is read.
    if (nccOrder < 0 || nccOrder > 1) {
        tstWrite(NCC_OUT, "Order=%d cannot be used: the data order is 0 (pixel) or 1 (plane)\n",
                 nccOrder);
        return -1;
    }
    if (!tstReadInt(&nccChannels, "&nChan", "1", "number of images channels")) return 0;
    if (!tstReadInt(&nccTW, "&tW", "7", "tpl->width")) return 0;
    if (!tstReadInt(&nccTH, "&tH", "7", "tpl->height")) return 0;
    if (!tstReadInt(&nccSW, "&sW", "7", "src->width")) return 0;
    if (!tstReadInt(&nccSH, "&sH", "7", "src->height")) return 0;
    if (!tstReadInt(&nccDW, "&dW", "7", "dst->width")) return 0;
    if (!tstReadInt(&nccDH, "&dH", "7", "dst->height")) return 0;
    if (!tstReadSelect(&nccRoiT, "&roit", "/N/Y", "N", "use tpl->roi or not :  No, Yes"))
        return 0;
    // Sizes and offsets are asked for only when the ROI is used. Otherwise the variables keep
    // their old values, which nccUsable ignores because the same flag guards its rows.
    if (nccRoiT) {
        if (!tstReadInt(&nccTrW, "&trW", "3", "tpl->roi->width")) return 0;
        if (!tstReadInt(&nccTrH, "&trH", "3", "tpl->roi->height")) return 0;
        if (!tstReadInt(&nccTOx, "&tOx", "1", "tpl->roi->xOffset")) return 0;
        if (!tstReadInt(&nccTOy, "&tOy", "1", "tpl->roi->yOffset")) return 0;
    }
    if (!tstReadSelect(&nccRoiS, "&rois", "/N/Y", "N", "use src-> or not :  No, Yes")) return 0;
    if (nccRoiS) {
        if (!tstReadInt(&nccSrW, "&srW", "3", "src->roi->width")) return 0;
        if (!tstReadInt(&nccSrH, "&srH", "3", "src->roi->height")) return 0;
        if (!tstReadInt(&nccSOx, "&sOx", "1", "src->roi->xOffset")) return 0;
        if (!tstReadInt(&nccSOy, "&sOy", "1", "src->roi->yOffset")) return 0;
    }
    if (!tstReadSelect(&nccRoiD, "&roid", "/N/Y", "N", "use dst->roi or not :  No, Yes"))
        return 0;
    if (nccRoiD) {
        if (!tstReadInt(&nccDrW, "&drW", "3", "dst->roi->width")) return 0;
        if (!tstReadInt(&nccDrH, "&drH", "3", "dst->roi->height")) return 0;
        if (!tstReadInt(&nccDOx, "&dOx", "1", "dst->roi->xOffset")) return 0;
        if (!tstReadInt(&nccDOy, "&dOy", "1", "dst->roi->yOffset")) return 0;
    }
    // Cleared first because the variable persists between runs: without a ROI, or with the answer
    // No, an earlier channel would otherwise still be used.
    nccCoi = 0;
    if (nccRoiT || nccRoiS || nccRoiD) {
        int useCoi = 0;
        if (!tstReadSelect(&useCoi, "&coi", "/N/Y", "N", "use images->roi->coi or not:  No, Yes"))
            return 0;
        if (useCoi && !tstReadInt(&nccCoi, "&coi", "2", "images->roi->coi")) return 0;
    }
    if (!tstReadInt(&nccAlpha, "&Al", "0", "images->alphaChannel")) return 0;
    if (!tstReadSelect(&nccMaskMode, "&mask", "/N/Y/ALL", "N",
                       "use maskROI or not for src & dst:  No & No, Yes & No, Yes & Yes"))
        return 0;
    // Modes 1 and 2 read the same values because one mask serves source and destination.
    if (nccMaskMode == 1 || nccMaskMode == 2) {
        if (!tstReadInt(&nccMW, "&mW", "7", "maskROI->width")) return 0;
        if (!tstReadInt(&nccMH, "&mH", "7", "maskROI->height")) return 0;
        if (!tstReadInt(&nccMRW, "&mRW", "5", "maskROI->roi->width")) return 0;
        if (!tstReadInt(&nccMRH, "&mRH", "5", "maskROI->roi->height")) return 0;
        if (!tstReadInt(&nccMOx, "&mOx", "1", "maskROI->roi->xOffset")) return 0;
        if (!tstReadInt(&nccMOy, "&mOy", "1", "maskROI->roi->yOffset")) return 0;
    }
    if (!tstReadSelect(&nccTileMode, "&tile", "/N/Y/ALL", "N",
                       "src & dst are tiled or not:  No & No, Yes & No,  Yes & Yes"))
        return 0;
    // Here too one pair of sides serves both images when both are tiled.
    if (nccTileMode == 1 || nccTileMode == 2) {
        if (!tstReadInt(&nccTileW, "&tileW", "8", "tile width")) return 0;
        if (!tstReadInt(&nccTileH, "&tileH", "8", "tile height")) return 0;
    }
    return 1;
}

/* The images of the dialogue: nChan channels of up to 32 bits, rows
   aligned to 8 bytes, either order. */
static int nccImageFits(int w, int h)
{
    // Both layouts have to fit: one row holding all channels, and channels counted separately. The
    // product is taken in 64 bits, since a width of 100000 with 100000 channels is already beyond
    // an int.
    return tstLayoutFits((int64_t)w * nccChannels, h, 32, 1, 8)
           && tstLayoutFits(w, h, 32, nccChannels, 8);
}

/* Entered values the configuration cannot use: libvek refuses them, or
   the references would read outside their images. 0 after a line that
   names the first such value, written before "Input parameters error". */
static int nccUsable(void)
{
    static const char side[] = "an image side is 1 or more";
    static const char roiSide[] = "a ROI side is 1 or more";
    /* The offsets' bounds are taken wide: they are built before the sides
       are checked, and a side of INT_MIN less one leaves the int range. */
    const struct {
        // A zero here skips the row. The ROI flags and the mask and tile modes are used directly,
        // as any nonzero mode needs its values checked.
        int used;
        const char* key;
        int value;
        // Both bounds are inclusive.
        int64_t low, high;
        const char* rule;
    } checks[] = {
        {1, "nChan", nccChannels, 1, INT_MAX, "an image has 1 channel or more"},
        {1, "tW", nccTW, 1, INT_MAX, side}, {1, "tH", nccTH, 1, INT_MAX, side},
        {1, "sW", nccSW, 1, INT_MAX, side}, {1, "sH", nccSH, 1, INT_MAX, side},
        {1, "dW", nccDW, 1, INT_MAX, side}, {1, "dH", nccDH, 1, INT_MAX, side},
        {nccRoiT, "trW", nccTrW, 1, INT_MAX, roiSide}, {nccRoiT, "trH", nccTrH, 1, INT_MAX, roiSide},
        {nccRoiT, "tOx", nccTOx, 0, (int64_t)nccTW - 1,
         "a ROI starts inside its image (0 to tW - 1)"},
        {nccRoiT, "tOy", nccTOy, 0, (int64_t)nccTH - 1,
         "a ROI starts inside its image (0 to tH - 1)"},
        {nccRoiS, "srW", nccSrW, 1, INT_MAX, roiSide}, {nccRoiS, "srH", nccSrH, 1, INT_MAX, roiSide},
        {nccRoiS, "sOx", nccSOx, 0, (int64_t)nccSW - 1,
         "a ROI starts inside its image (0 to sW - 1)"},
        {nccRoiS, "sOy", nccSOy, 0, (int64_t)nccSH - 1,
         "a ROI starts inside its image (0 to sH - 1)"},
        {nccRoiD, "drW", nccDrW, 1, INT_MAX, roiSide}, {nccRoiD, "drH", nccDrH, 1, INT_MAX, roiSide},
        {nccRoiD, "dOx", nccDOx, 0, (int64_t)nccDW - 1,
         "a ROI starts inside its image (0 to dW - 1)"},
        {nccRoiD, "dOy", nccDOy, 0, (int64_t)nccDH - 1,
         "a ROI starts inside its image (0 to dH - 1)"},
        {1, "coi", nccCoi, 0, nccChannels, "a channel of interest is 0 to nChan"},
        {1, "Al", nccAlpha, 0, nccChannels, "the alpha channel is 0 to nChan"},
        {nccMaskMode, "mW", nccMW, 1, INT_MAX, "a mask side is 1 or more"},
        {nccMaskMode, "mH", nccMH, 1, INT_MAX, "a mask side is 1 or more"},
        {nccMaskMode, "mRW", nccMRW, 1, INT_MAX, roiSide},
        {nccMaskMode, "mRH", nccMRH, 1, INT_MAX, roiSide},
        {nccMaskMode, "mOx", nccMOx, 0, (int64_t)nccMW - 1,
         "a ROI starts inside its mask (0 to mW - 1)"},
        {nccMaskMode, "mOy", nccMOy, 0, (int64_t)nccMH - 1,
         "a ROI starts inside its mask (0 to mH - 1)"},
        {nccTileMode, "tileW", nccTileW, 1, INT_MAX, "a tile side is 1 or more"},
        {nccTileMode, "tileH", nccTileH, 1, INT_MAX, "a tile side is 1 or more"},
    };
    // The first bad row ends the check, so the order of the table matters: a width of 0 is
    // reported as such before its offset is held against the empty range 0 to -1.
    for (size_t i = 0; i < sizeof checks / sizeof checks[0]; i++) {
        // The bounds are compared as 64-bit values, so the int is widened and nothing wraps.
        if (!checks[i].used || (checks[i].value >= checks[i].low && checks[i].value <= checks[i].high))
            continue;
        tstWrite(NCC_OUT, "%s=%d cannot be used: %s\n", checks[i].key, checks[i].value,
                 checks[i].rule);
        return 0;
    }
    // The size limits come after the table, when every side and the channel count are known to be
    // at least 1.
    const struct {
        const char *wKey, *hKey;
        int w, h;
    } images[3] = {{"tW", "tH", nccTW, nccTH}, {"sW", "sH", nccSW, nccSH}, {"dW", "dH", nccDW, nccDH}};
    for (int i = 0; i < 3; i++) {
        if (nccImageFits(images[i].w, images[i].h)) continue;
        tstWrite(NCC_OUT, "%s=%d, %s=%d and nChan=%d cannot be used: the image is larger than"
                 " 2 GB\n", images[i].wKey, images[i].w, images[i].hKey, images[i].h, nccChannels);
        return 0;
    }
    // The mask is measured with 1 bit a pixel, as it is stored.
    if (nccMaskMode && !tstLayoutFits(nccMW, nccMH, 1, 1, 8)) {
        tstWrite(NCC_OUT, "mW=%d and mH=%d cannot be used: the mask is larger than 2 GB\n", nccMW,
                 nccMH);
        return 0;
    }
    /* Every bit of the mask is drawn at random, one draw a pixel: a mask of
       more pixels than an 8u image of 2 GB fills for many minutes. */
    if (nccMaskMode && !tstLayoutFits(nccMW, nccMH, 8, 1, 1)) {
        tstWrite(NCC_OUT, "mW=%d and mH=%d cannot be used: the mask has more pixels than an 8u"
                 " image of 2 GB\n", nccMW, nccMH);
        return 0;
    }
    // A side of 20 leaves a remainder of 4 and is refused, 24 is accepted. When both sides are
    // wrong only the width is named.
    if (nccTileMode && (nccTileW % 8 || nccTileH % 8)) {
        const int wide = nccTileW % 8 != 0;
        tstWrite(NCC_OUT, "%s=%d cannot be used: a tile side is a multiple of 8\n",
                 wide ? "tileW" : "tileH", wide ? nccTileW : nccTileH);
        return 0;
    }
    return 1;
}

/* The body; its argument is not used. */
static int t_CrossCorr(intptr_t arg)
{
    (void)arg;
    // state starts as passed and is lowered by the run; whatever is not 1 at the end is reported
    // as an error.
    int state = 1;
    if (!tstReadInt(&nccIniRand, "&IniRand", "1",
                    "0 - dialog parameters mode, 1 - random parameters mode"))
        return -1;
    // Any nonzero entry selects the random mode. The number entered is not the seed: the clock
    // supplies that, and it replaces the entry in nccIniRand.
    if (nccIniRand) {
        unsigned seed = (unsigned)time(NULL);
        nccIniRand = (int)seed;
        // Seeding comes before nccDraw and before the random image fills, so both take their
        // numbers from this sequence.
        tstSrand(seed);
        tstWrite(NCC_OUT, "IniRand=%u\n", seed);
        nccDraw();
        int r = nccRunAll();
        if (r != 1) state = r;
    } else {
        // A refused read returns -1 at once, without setting a result text.
        int read = nccDialogue();
        if (read == 0) return -1;
        /* The line names the value; the test ends without a result. */
        if (read < 0 || !nccUsable()) {
            tstWrite(NCC_OUT, "Input parameters error\n");
            return TST_UNDEF;
        } else {
            // The index becomes a depth only after the checks, and before the images are made from
            // it.
            nccDepth = nccDepths[nccDepthIndex];
            int r = nccRunConfig();
            // The two negative codes, -1 and -2, are merged here, since with a single
            // configuration there is no data order left to end.
            if (r == 0) state = 0;
            else if (r < 0) state = -1;
        }
    }
    if (state == 1) tstSetResult(1, "Test was successful");
    else tstSetResult(0, "Test found some errors");
    return state;
}

static void tstRegNormCrossCorr(void)
{
    tstRegisterTestArg("vekNormCrossCorr", "tstRegNormCrossCorr", "Algorithm",
                       (TstBody)(void (*)(void))t_CrossCorr, 1, "t_CrossCorr(1)", __FILE__,
                       __LINE__, 1);
}

// The one function here that other sources can call; the test is registered when it runs, not at
// program start.
void tstRegCeacrcor(void)
{
    tstRegNormCrossCorr();
}
