/*
 * cmauser.cpp - algorithm tests of the library's user processes on the
 * data-set harness: vekUserProcess, vekUserProcessFP and
 * vekUserProcessPixel apply a simple formula (x + 33, x - 33 or x * x),
 * and the result must equal the library's own scalar arithmetic for the
 * same formula (vekAddS, vekSubtractS, vekSquare and their FP forms) on
 * plain copies of the same images.
 *
 * The test walks in-place use, depths, channel counts, data orders,
 * tilings, masks, 23 placements of the region of interest and the image,
 * tile and region sizes its parameters give; every prepared combination is
 * one data set, selectable by number, and failing data sets are listed
 * with the worst error positions.
 */
#include "tst.h"
#include "tstreg.h"
#include "cm_algo.h"
#include "cm_cmp.h"
#include "cm_conv.h"
#include "cm_misc.h"
#include "cm_pattern.h"
#include "cm_print.h"
#include "cm_show.h"
#include "cm_tile.h"
#include "cmdshow.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

/* ---- Formulas --------------------------------------------------------------- */

typedef enum { FORMULA_ADDS33, FORMULA_SUBS33, FORMULA_SQUARE } UserFormula;

// Indexed by UserFormula, so the order here must match the enum. t_AlgoUser turns the index of a
// matching name straight into the enum value.
static const char* const formulaNames[] = {"AddS33", "SubS33", "Square"};

// Kept at file level because the library's callbacks receive just a value or pixels and have no
// argument through which the formula could be passed.
static UserFormula userFormula;

// The one definition of the formula, shared by the int, float and pixel callbacks. Working in
// double lets x + 33 and x - 33 be exact for the whole int range, so limiting and wrapping are
// left to the callers.
static double formulaValue(double x)
{
    // referenceCall switches over the same enum, so a new formula needs a case in both places as
    // well as a name in formulaNames.
    switch (userFormula) {
    case FORMULA_ADDS33: return x + 33;
    case FORMULA_SUBS33: return x - 33;
    default:             return x * x;
    }
}

/* The result's low 32 bits: a result outside the int range wraps, and the
   library saturates what it stores. */
static int userIntFunc(int value)
{
    double r = formulaValue(value);
    // Converting an out-of-range double to an integer is undefined, hence the range test. The
    // square of an int is at most 2^62, about 4.6e18, and passes. As an example of the wrap, 50000
    // * 50000 = 2500000000 comes back as -1794967296.
    int64_t whole = (r > -9.2e18 && r < 9.2e18) ? (int64_t)r : INT64_MIN;
    return (int)(uint32_t)whole;
}

static float userFloatFunc(float value)
{
    // The formula is worked out in double and rounded to float once, at the end.
    return (float)formulaValue(value);
}

/* ---- The per-pixel function ------------------------------------------------------ */

static int roiCoi(const VekImage* image)
{
    // An image without a region is treated like one whose region selects no single channel: 0
    // stands for all working channels, and 1 and up name one channel.
    return image->roi ? image->roi->coi : 0;
}

static int workChannels(const VekImage* image)
{
    // The alpha channel takes no part in the formula. A four-channel image with alpha counts as 3
    // here, so it can be paired with a three-channel image without a channel of interest.
    return image->nChannels - (image->alphaChannel != 0 ? 1 : 0);
}

static int elementBytes(int depth)
{
    // The depth constant holds the number of bits, with the top bit as a flag that must be cleared
    // before dividing: 16 gives 2 bytes with or without the flag. A depth below 8 bits gives 0.
    return (int)(((unsigned)depth & 0x7FFFFFFFu) / 8);
}

/* A 1u pixel is one byte whose bit 0 is the pixel. */
static double readElement(const char* p, int depth)
{
    // Wider elements are fetched with memcpy, so the pixel pointer needs no alignment and no
    // aliasing rule is broken.
    switch (depth) {
    case VEK_DEPTH_1U:  return *(const uint8_t*)p & 1;
    case VEK_DEPTH_8U:  return *(const uint8_t*)p;
    case VEK_DEPTH_8S:  return *(const int8_t*)p;
    case VEK_DEPTH_16U: { uint16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_16S: { int16_t v; memcpy(&v, p, 2); return v; }
    case VEK_DEPTH_32S: { int32_t v; memcpy(&v, p, 4); return v; }
    case VEK_DEPTH_32F: { float v; memcpy(&v, p, 4); return v; }
    default:            return 0.0;
    }
}

/* Integer depths limit, then truncate; 32f stores the float; other depths
   are not written. */
static void writeElement(char* p, int depth, double v)
{
    double lo, hi;
    // This first switch sets the limits for the integer depths and finishes the others itself, so
    // lo and hi are set whenever the code below it is reached.
    switch (depth) {
    case VEK_DEPTH_8U:  lo = 0; hi = 255; break;
    case VEK_DEPTH_16U: lo = 0; hi = 65535; break;
    case VEK_DEPTH_8S:  lo = -128; hi = 127; break;
    case VEK_DEPTH_16S: lo = -32768; hi = 32767; break;
    case VEK_DEPTH_32S: lo = -2147483648.0; hi = 2147483647.0; break;
    case VEK_DEPTH_32F: { float f = (float)v; memcpy(p, &f, 4); return; }
    default:            return;
    }
    /* A NaN has no integer; it is stored as 0. */
    if (isnan(v)) v = 0;
    // Limiting has to come before the integer conversion, as the narrowing stores below would
    // otherwise wrap. For 8u, 250 + 33 = 283 is stored as 255 and 10 - 33 = -23 as 0.
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    // The conversion drops the fraction towards zero, so 2.9 becomes 2 and -2.9 becomes -2. After
    // the limiting the value fits 32 bits at most.
    int64_t w = (int64_t)v;
    switch (depth) {
    case VEK_DEPTH_8U:
    // Signed and unsigned depths share a store because the low bits are the same: -5 goes out as
    // byte 251, which reads back as -5 through int8_t.
    case VEK_DEPTH_8S:  *(uint8_t*)p = (uint8_t)w; break;
    case VEK_DEPTH_16U:
    case VEK_DEPTH_16S: { uint16_t s = (uint16_t)w; memcpy(p, &s, 2); break; }
    default:            { int32_t s = (int32_t)w; memcpy(p, &s, 4); break; }
    }
}

/* Applies the chosen formula, whatever its name says. */
static void My_AddS33_Pixel(VekImage* src, void* srcPixel, VekImage* dst, void* dstPixel)
{
    // Both pixel pointers are taken to address the pixel's first channel, with the other channels
    // following directly. A channel of interest is therefore reached by an offset from the pointer
    // and is not already applied to it.
    int srcCoi = roiCoi(src), dstCoi = roiCoi(dst);
    int srcCount = workChannels(src), dstCount = workChannels(dst);
    int srcSize = elementBytes(src->depth), dstSize = elementBytes(dst->depth);
    // elementBytes gives 0 for one-bit pixels, while the source value arrives in a byte of its
    // own.
    if (src->depth == VEK_DEPTH_1U) srcSize = 1;
    // Either both images select a channel or neither does. A mixture would leave it open which
    // channels belong together, so it is reported through vekError and the destination pixel stays
    // untouched.
    if ((srcCoi != 0) != (dstCoi != 0)) {
        vekError(-5, "My_AddS33_Pixel", "roi->coi is bad", __FILE__, __LINE__);
        return;
    }
    // Without a channel of interest the channels are paired one to one, so the working counts must
    // agree. With one selected on both sides the counts may differ, for example channel 1 of 1 to
    // channel 3 of 3.
    if (srcCoi == 0 && srcCount != dstCount) {
        vekError(-5, "My_AddS33_Pixel", "src->nChannels != dst->nChannels", __FILE__, __LINE__);
        return;
    }
    const char* from = (const char*)srcPixel;
    char* to = (char*)dstPixel;
    if (dstCoi != 0) {
        // Channels of interest count from 1, so channel 3 of a 16-bit image lies (3 - 1) * 2 = 4
        // bytes in. Just that destination channel is written.
        double v = readElement(from + (srcCoi - 1) * srcSize, src->depth);
        writeElement(to + (dstCoi - 1) * dstSize, dst->depth, formulaValue(v));
        return;
    }
    // The loop ends before an alpha channel in fourth place, so the destination's alpha keeps its
    // value.
    for (int i = 0; i < dstCount; ++i)
        writeElement(to + i * dstSize, dst->depth,
                     formulaValue(readElement(from + i * srcSize, src->depth)));
}

/* ---- Module state ------------------------------------------------------------------ */

typedef enum { CALL_INT, CALL_FP, CALL_PIXEL } UserCall;

// Serves as the default for the "Picture" parameter. readLists stores the answer here, so a later
// run in the same process offers the last picture used.
static char pictureName[256] = "jaehne";

// The images of the current data set. They live at file level because libraryCall and
// referenceCall are passed as functions without arguments. prepareDataSet fills the first two,
// runDataSet makes the copies, and freeDataSet releases all four.
static VekImage* srcImage;
static VekImage* dstImage;        /* srcImage itself in place */
static VekImage* srcCopy;
// Starts as a copy of the destination before the library call and becomes the expected result in
// referenceCall.
static VekImage* dstCopy;
static UserCall userCall;

/* The lists the parameters give, for one run of the body. */
typedef struct {
    int srcDepths[7], srcDepthCount;
    int dstDepths[7], dstDepthCount;
    // When 0, the destination takes the source's depth and dstDepths is left unread.
    int mixDepth;
    int orders[7], orderCount;
    int srcChannels[7], srcChannelCount;
    int dstChannels[7], dstChannelCount;
    // Each entry is one of the tiling bits 1, 2, 4 or 8 that walk tests.
    int tilings[7], tilingCount;
    int numRoi;
    // Bit 0 asks for the runs without a mask and bit 1 for those with one, so 3 gives both.
    // inPlaceFlags is built the same way.
    int maskFlags;
    int inPlaceFlags;
    // The width and height arrays come in pairs of equal length from tvekParseIntPairs. The
    // structure owns them, and freeLists gives them back.
    int* srcW; int* srcH; int srcSizeCount;
    int* dstW; int* dstH; int dstSizeCount;
    int* srcRW; int* srcRH; int srcRoiCount;
    int* dstRW; int* dstRH; int dstRoiCount;
    int* srcTW; int* srcTH; int srcTileCount;
    int* dstTW; int* dstTH; int dstTileCount;
} UserLists;

/* One combination of the loops. */
typedef struct {
    int inPlace;
    int srcDepth, dstDepth;
    int srcChannels, dstChannels;   /* -4: four with the last one alpha */
    int order;
    int srcTiled, dstTiled;
    int mask;
    // Placement index of the region: -1 means no placement, 0 and up select a case in placeRegion.
    int r;
    int srcW, srcH, dstW, dstH;
    int srcTW, srcTH, dstTW, dstTH; /* 0: not tiled */
    int srcRW, srcRH, dstRW, dstRH;
} UserSet;

/* What the walk keeps across data sets. */
typedef struct {
    const char* funcName;
    int status;
    // Largest relative difference seen so far, times 100. It starts at -1, which stays if no
    // comparison took place.
    double largestError;
    int failures;
    // Set by walkRegions when a new group starts and cleared once the heading is printed, so a
    // group without a runnable data set prints none.
    int heading;
    // Tested in the condition of the walk's loops, so that setting it unwinds the whole nest
    // without further data sets.
    int stop;
} UserRun;

/* ---- Images ----------------------------------------------------------------------------- */

/* The region for placement index r, or NULL when it falls outside the
   image; *asked is 0 when the data set asks for no region. */
static VekROI* placeRegion(int r, int numRoi, int useCoi, int channels, int w, int h, int tw,
                           int th, int rw, int rh, int* asked)
{
    *asked = 1;
    if (r < 0) {
        if (!useCoi) {
            *asked = 0;
            return NULL;
        }
        // A channel of interest can be carried only by a region, so one covering the whole image
        // is made. The channel depends on the width: with 3 channels, 96 gives channel 1 and 43
        // gives channel 2.
        return vekCreateROI(w % channels + 1, 0, 0, w, h);
    }
    int tiled = tw > 0;
    // Several placements are measured from the first tile edge. Without tiles an edge at 2 is
    // assumed, so these cases still give usable positions.
    if (!tiled) tw = th = 2;
    // Left edge of the last tile column, whether that tile is full or cut off. Width 96 with tiles
    // of 56 gives 96 - 40 = 56; with tiles of 16, which divide it evenly, 96 - 16 = 80. The next
    // line does the same for rows.
    int lx = !tiled ? w : (w % tw == 0 ? w - tw : w - w % tw);
    int ly = !tiled ? h : (h % th == 0 ? h - th : h - h % th);
    int k = r % numRoi;
    // Odd placements select a channel even when none is required: k = 3 with three channels gives
    // 1 % 3 + 1 = 2. Source and destination are built with the same r, so they agree on whether a
    // channel is selected, as My_AddS33_Pixel demands, though the channel numbers may differ.
    int coi = (k % 2 == 1 || useCoi) ? (k / 2) % channels + 1 : 0;
    int x, y;
    // The cases put the region on, one before and one past the image borders, the first tile edges
    // and the last tile edges. readLists limits numRoi to 23 to match them, so adding a case means
    // raising that limit too.
    switch (k) {
    case 0:  x = 1;           y = 1;           break;
    case 1:  x = w - rw + 1;  y = h - rh + 1;  break;
    case 2:  x = tw;          y = th;          break;
    case 3:  x = tw - 1;      y = th - 1;      break;
    case 4:  x = 0;           y = 0;           break;
    case 5:  x = 0;           y = h - rh;      break;
    case 6:  x = 0;           y = h - rh + 1;  break;
    case 7:  x = 0;           y = h - rh - 1;  break;
    case 8:  x = w - rw;      y = 0;           break;
    case 9:  x = w - rw + 1;  y = 0;           break;
    case 10: x = w - rw - 1;  y = 0;           break;
    case 11: x = w - rw;      y = h - rh;      break;
    case 12: x = w - rw - 1;  y = h - rh - 1;  break;
    case 13: x = tw + 1;      y = th + 1;      break;
    case 14: x = lx - rw;     y = th;          break;
    case 15: x = lx - rw + 1; y = th + 1;      break;
    case 16: x = lx - rw - 1; y = th - 1;      break;
    case 17: x = tw;          y = ly - rh;     break;
    case 18: x = tw + 1;      y = ly - rh + 1; break;
    case 19: x = tw - 1;      y = ly - rh - 1; break;
    case 20: x = lx - rw;     y = ly - rh;     break;
    case 21: x = lx - rw + 1; y = ly - rh + 1; break;
    default: x = lx - rw - 1; y = ly - rh - 1; break;
    }
    // Only the corner has to lie inside the image; the region may reach beyond it. Case 1 with w =
    // 96 and rw = 43 starts at 54 and ends at 97, one past the edge. A region wider than the image
    // can give a negative corner, and the combination is then dropped.
    if (x < 0 || x >= w || y < 0 || y >= h) return NULL;
    return vekCreateROI(coi, x, y, rw, rh);
}

static void freeImage(VekImage* image)
{
    if (image) tvekDeleteImage(image);
}

/* A test image: region, pattern, tiles and mask as the data set asks.
   NULL when the region cannot be placed, the tile does not fit or the
   library refused a step. */
static VekImage* makeImage(int depth, int channels, int order, int r, int numRoi, int useCoi,
                           int w, int h, int tw, int th, int rw, int rh, const char* picture,
                           const char* maskPicture)
{
    // Clears errors left by earlier work, since the steps below go on just while the status is 0.
    vekSetErrStatus(0);
    int count = channels < 0 ? -channels : channels;
    int asked;
    VekROI* roi = placeRegion(r, numRoi, useCoi, count, w, h, tw, th, rw, rh, &asked);
    // A region that was asked for but has no place is a reason to skip. When none was asked for,
    // the NULL goes on to the header as "no region".
    if (asked && !roi) return NULL;
    // Any four-channel image gets channel 4 as alpha, whatever the sign of the channels argument.
    VekImage* image = vekCreateImageHeader(count, count == 4 ? 4 : 0, depth, "", "", order,
                                           VEK_ORIGIN_BL, 8, w, h, roi, NULL, NULL, NULL);
    if (!image) {
        // Without a header nothing else refers to the region, so it has to be deleted here.
        if (roi) vekDeleteROI(roi);
        return NULL;
    }
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, 0, 0.0f);
    else
        vekAllocateImage(image, 0, 0);
    if (vekGetErrStatus() == 0) tvekFillPattern(image, picture);
    if (vekGetErrStatus() == 0 && tw > 0) {
        // The image is skipped when the tile is larger in both directions, as 56x56 is for 43x23.
        // A 24x16 tile on a 23x43 image exceeds the width alone and is kept.
        if (tw > w && th > h) {
            vekDeallocate(image, VEK_IMAGE_ALL);
            return NULL;
        }
        // The pattern is filled in before tiling, so the tiled image is made from finished
        // contents. The plain image is released whether or not this succeeds.
        VekImage* tiled = tvekCreateTiledImage(image, NULL, tw, th);
        vekDeallocate(image, VEK_IMAGE_ALL);
        if (!tiled) return NULL;
        image = tiled;
    }
    if (vekGetErrStatus() == 0 && maskPicture) {
        VekROI* maskRoi = NULL;
        // An even side of at least 13 is inset by 5 at both ends, while other sides keep their
        // full length. A 96x96 mask gets a region at 5,5 of 86x86; a 43x23 mask gets none.
        int evenW = w % 2 == 0 && w >= 13, evenH = h % 2 == 0 && h >= 13;
        if (evenW || evenH)
            maskRoi = vekCreateROI(0, evenW ? 5 : 0, evenH ? 5 : 0, evenW ? w - 10 : w,
                                   evenH ? h - 10 : h);
        VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "", "", order, VEK_ORIGIN_BL, 8,
                                              w, h, maskRoi, NULL, NULL, NULL);
        if (mask) {
            // Attached before it is allocated and filled, so a later failure is handled by the
            // common exit that frees the image.
            image->maskROI = mask;
            vekAllocateImage(mask, 0, 0);
            if (vekGetErrStatus() == 0) tvekFillPattern(mask, maskPicture);
        } else if (maskRoi) {
            vekDeleteROI(maskRoi);
        }
    }
    if (vekGetErrStatus() != 0) {
        freeImage(image);
        return NULL;
    }
    return image;
}

/* ---- The calls --------------------------------------------------------------------------- */

static int libraryCall(void)
{
    // The return value is 1 in all cases and says nothing about how the library call went.
    switch (userCall) {
    case CALL_INT:   vekUserProcess(srcImage, dstImage, userIntFunc); break;
    case CALL_FP:    vekUserProcessFP(srcImage, dstImage, userFloatFunc); break;
    case CALL_PIXEL: vekUserProcessPixel(srcImage, dstImage, My_AddS33_Pixel); break;
    }
    return 1;
}

/* The library's scalar arithmetic for the formula on the plain copies,
   through a common depth when the two depths differ. */
static int referenceCall(void)
{
    // The depths are saved first because the conversions below change what srcCopy and dstCopy
    // report, and the last step needs the original destination depth.
    int srcDepth = srcCopy->depth, dstDepth = dstCopy->depth;
    int order = dstCopy->dataOrder;
    if (srcDepth != dstDepth) {
        // 32f is chosen as soon as one side is 32f, otherwise 32s: 8u with 16s is worked in 32s,
        // 8u with 32f in 32f.
        int common = srcDepth == VEK_DEPTH_32F || dstDepth == VEK_DEPTH_32F ? VEK_DEPTH_32F
                                                                              : VEK_DEPTH_32S;
        // The address is passed, so the conversion can put another image in place of the copy. The
        // pointers must be read again afterwards.
        if (!tvekConvertImage(&srcCopy, common, order, 8, 1)) return 0;
        if (!tvekConvertImage(&dstCopy, common, order, 8, 1)) return 0;
    }
    // Has to follow the conversions, because it is the working depth that decides between the
    // integer and the FP function.
    int isFloat = srcCopy->depth == VEK_DEPTH_32F;
    switch (userFormula) {
    case FORMULA_ADDS33:
        if (isFloat)
            vekAddSFP(srcCopy, dstCopy, 33.0f);
        else
            vekAddS(srcCopy, dstCopy, 33);
        break;
    case FORMULA_SUBS33:
        if (isFloat)
            vekSubtractSFP(srcCopy, dstCopy, 33.0f, 0);
        else
            vekSubtractS(srcCopy, dstCopy, 33, 0);
        break;
    default:
        vekSquare(srcCopy, dstCopy);
        break;
    }
    if (vekGetErrStatus() != 0) return 0;
    // Brings the result back to the destination's own depth, so runDataSet compares images of
    // equal depth.
    if (srcDepth != dstDepth && !tvekConvertImage(&dstCopy, dstDepth, order, 8, 1)) return 0;
    return 1;
}

/* ---- Reporting ------------------------------------------------------------------------------ */

typedef enum { LEVEL_EVERY, LEVEL_FAILURE, LEVEL_WARNING } UserLevel;

static int consoleFlags(UserLevel level)
{
    // With one data set selected, its listing already appears at LEVEL_EVERY, so failures and
    // warnings do not list it on the console again.
    if (tvekGetSelectedDataSet() != 0) return level == LEVEL_EVERY ? 0x8800 : 0;
    // The show mode needed rises from failures (1) through warnings (2) to every data set (3).
    // Mode 2 therefore shows failures and warnings, but not the sets that pass.
    int needed = level == LEVEL_EVERY ? 3 : level == LEVEL_FAILURE ? 1 : 2;
    return tvekGetShowMode() >= needed ? 0x8800 : 0;
}

static int listingFlags(UserLevel level)
{
    // With the 'd' key each data set is listed before it runs, so the later failure or warning
    // listing is suppressed; without the key it is the other way round.
    int debug = tstGetKey('d') != NULL;
    if (level == LEVEL_EVERY) return debug ? 0x8400 : 0;
    return debug ? 0 : 0x8400;
}

static void listDataSet(int flags)
{
    tvekListDataSet2(flags, 0, formulaNames[userFormula], srcImage, "srcImage", dstImage,
                     "dstImage");
}

static void writeHeading(UserRun* run, const UserSet* set)
{
    // The heading is left out when every data set is written to the console anyway. It reads the
    // images themselves, so it can be written only once a data set has been prepared.
    if (consoleFlags(LEVEL_EVERY) != 0 || !run->heading) return;
    run->heading = 0;
    tstWrite(0x8C00, "\n %7s %3s%3s %3s-%3s %5s %c%c%s%s\n", set->inPlace ? "INPLACE" : "",
             srcImage->depth != dstImage->depth ? tvekTextDepth(srcImage->depth) : "",
             tvekTextDepth(dstImage->depth), tvekTextChannels(srcImage),
             tvekTextChannels(dstImage), tvekTextDataOrder(srcImage->dataOrder),
             srcImage->tileInfo ? 'T' : 'N', dstImage->tileInfo ? 'T' : 'N',
             srcImage->maskROI || dstImage->maskROI ? " MASK" : "", set->r >= 0 ? " ROI" : "");
}

/* ---- One data set ---------------------------------------------------------------------------- */

static void freeDataSet(void)
{
    // In place both pointers name the same image, which must be freed once.
    if (dstImage != srcImage) freeImage(dstImage);
    freeImage(srcImage);
    freeImage(srcCopy);
    freeImage(dstCopy);
    // Resetting the pointers makes a second call harmless, such as the one t_AlgoUser makes after
    // the walk.
    srcImage = dstImage = srcCopy = dstCopy = NULL;
}

/* Runs a prepared data set: expected result, library call, comparison and
   reports. Sets run->stop when the test is to end. */
static void runDataSet(UserRun* run, const UserSet* set)
{
    writeHeading(run, set);
    listDataSet(consoleFlags(LEVEL_EVERY) | listingFlags(LEVEL_EVERY));

    // Both copies must be taken before the library runs, because an in-place call overwrites the
    // source. The destination copy also keeps the old pixels, which remain the expected values
    // wherever the operation does not write.
    srcCopy = tvekCreateNonTiledImage(srcImage);
    dstCopy = tvekCreateNonTiledImage(dstImage);
    if (!srcCopy || !dstCopy) {
        tvekCombineStatus(&run->status, TST_FAIL);
        run->stop = 1;
        return;
    }
    // The expected result comes first. If it cannot be produced, the whole test ends, unlike a
    // failing library call, which merely counts towards the error limit. dstCopy is tested again
    // because referenceCall may have exchanged it.
    if (!tvekExpertReference(run->funcName, referenceCall) || !dstCopy) {
        tvekCombineStatus(&run->status, TST_FAIL);
        run->stop = 1;
        return;
    }

    int result;
    tvekErrorReport report;
    int failureFlags = consoleFlags(LEVEL_FAILURE) | listingFlags(LEVEL_FAILURE) | 0x8200;
    if (tvekExpert(run->funcName, libraryCall)) {
        const VekROI* roi = dstImage->roi;
        // Centre of the destination region, or of the image without one, handed to the comparison.
        // An offset of 2 with width 23 gives 2 + 11 = 13.
        int cx = roi ? roi->xOffset + roi->width / 2 : dstImage->width / 2;
        int cy = roi ? roi->yOffset + roi->height / 2 : dstImage->height / 2;
        result = tvekCompareImagesEx(dstImage, dstCopy, 0.07, cx, cy, &report);
        /* No norm for the expected image: nothing was judged. */
        if (result < 0) result = TST_FAIL;
        double error = report.maxError.relDiff * 100;
        if (error > run->largestError) run->largestError = error;
        if (result == TST_FAIL) {
            listDataSet(failureFlags);
        } else if (result == TST_WARNING) {
            int warnConsole = consoleFlags(LEVEL_WARNING);
            listDataSet(warnConsole | listingFlags(LEVEL_WARNING));
            tstWrite(warnConsole | 0x8400, "  ==WARNING\n");
            // When the warning's listing does not go to the console, this short mark still does.
            if (warnConsole == 0) tstWrite(0x8800, "==WARNING ");
        }
        tvekPrintResultLine(run->funcName, result, &report);
        if (tvekMustShow(result)) {
            showObject("src", srcImage, 0);
            showObject("dst", dstImage, 2);
            showObject("expert", dstCopy, 3);
            tvekWaitAllWindows(-1);
        }
    } else {
        result = TST_FAIL;
        listDataSet(failureFlags);
        // There is no report to print, since the comparison was never reached.
        tvekPrintResultLine(run->funcName, result, NULL);
    }

    if (result == TST_FAIL) ++run->failures;
    tvekCombineStatus(&run->status, result);
    // The limit is checked after counting, so a limit of 1 ends the test at the first failure.
    // Warnings do not count.
    if (result == TST_FAIL && run->failures >= tvekGetNumErrors()) {
        tstWrite(0x8E00, "    Too many errors\n");
        run->stop = 1;
    }
}

/* Prepares the data set of one combination and runs it when it is the
   selected one. */
static void prepareDataSet(UserRun* run, const UserLists* lists, const UserSet* set)
{
    int srcCount = abs(set->srcChannels), dstCount = abs(set->dstChannels);
    // Varies the mask and channel choices below. With a placement it is r; without one it comes
    // from the widths, so 96 and 96 give 194, remainder 2, and 96 and 23 give 121, remainder 1.
    int f = set->r >= 0 ? set->r : set->srcW + set->dstW + 2;
    // One channel against several can only be matched through a channel of interest. Three against
    // four also works without one, because alpha is left out, so there it is requested just when f
    // is a multiple of 3.
    int useCoi = (srcCount != dstCount && (srcCount == 1 || dstCount == 1)) ||
                 (((srcCount == 3 && dstCount == 4) || (srcCount == 4 && dstCount == 3)) &&
                  f % 3 == 0);
    const char* srcMask = NULL;
    const char* dstMask = NULL;
    if (set->mask) {
        // Out of place the mask goes to the source, the destination or both, in turn with f. In
        // place there is one image to carry it, so the source case is forced.
        switch ((set->inPlace ? 0 : f) % 3) {
        case 0: srcMask = "check_7_9"; break;
        case 1: dstMask = "check_9_7"; break;
        default: srcMask = "line_v_3_8"; dstMask = "line_h_3_8"; break;
        }
    }
    srcImage = makeImage(set->srcDepth, set->srcChannels, set->order, set->r, lists->numRoi,
                         useCoi, set->srcW, set->srcH, set->srcTW, set->srcTH, set->srcRW,
                         set->srcRH, pictureName, srcMask);
    // Skipped combinations leave before tvekNextDataSet is called, so they use up no number.
    if (!srcImage) return;
    // Halves the values, to 1073741823 at most, so that adding or subtracting 33 stays within an
    // int and userIntFunc does not wrap for these formulas.
    if (set->srcDepth == VEK_DEPTH_32S) vekRShiftS(srcImage, srcImage, 1);
    if (set->inPlace) {
        dstImage = srcImage;
    } else {
        dstImage = makeImage(set->dstDepth, set->dstChannels, set->order, set->r, lists->numRoi,
                             useCoi, set->dstW, set->dstH, set->dstTW, set->dstTH, set->dstRW,
                             set->dstRH, "mono_120_60_180", dstMask);
        if (!dstImage) {
            freeDataSet();
            return;
        }
    }
    // Called once per fully prepared combination, which is what numbers the data sets. Any change
    // to the loops, the skip rules or the lists therefore shifts the numbers. Once the count has
    // passed the selected number, nothing is left to find and the walk stops.
    if (!tvekNextDataSet()) {
        if (tvekGetDataSet() > tvekGetSelectedDataSet()) run->stop = 1;
        freeDataSet();
        return;
    }
    runDataSet(run, set);
    freeDataSet();
}

/* ---- The walk ------------------------------------------------------------------------------------ */

/* Loops over r and the sizes, innermost last. */
static void walkRegions(UserRun* run, const UserLists* lists, UserSet* set)
{
    // The pass with r = -1 comes first and uses no placement. With the default lists and no tiling
    // it gives 2 * 2 = 4 combinations, and the four placements give 4 * 2 * 2 * 2 * 2 = 64, so 68
    // in all.
    for (set->r = -1; set->r < lists->numRoi && !run->stop; ++set->r) {
        // A new heading is due at -1 and again at 0, where the runs with placed regions begin and
        // the heading text gains " ROI".
        if (set->r <= 0) run->heading = 1;
        for (int a = 0; a < lists->srcSizeCount && !run->stop; ++a) {
            set->srcW = lists->srcW[a];
            set->srcH = lists->srcH[a];
            // In place no separate destination is built, so its sizes, tiles and regions are held
            // at the first entry. Looping over them would repeat the same image.
            int dstSizes = set->inPlace ? 1 : lists->dstSizeCount;
            for (int b = 0; b < dstSizes && !run->stop; ++b) {
                set->dstW = lists->dstW[b];
                set->dstH = lists->dstH[b];
                // An untiled image takes a single pass with tile size 0, which makeImage and
                // placeRegion read as "not tiled".
                int srcTiles = set->srcTiled ? lists->srcTileCount : 1;
                for (int c = 0; c < srcTiles && !run->stop; ++c) {
                    set->srcTW = set->srcTiled ? lists->srcTW[c] : 0;
                    set->srcTH = set->srcTiled ? lists->srcTH[c] : 0;
                    int dstTiles = set->dstTiled && !set->inPlace ? lists->dstTileCount : 1;
                    for (int d = 0; d < dstTiles && !run->stop; ++d) {
                        set->dstTW = set->dstTiled ? lists->dstTW[d] : 0;
                        set->dstTH = set->dstTiled ? lists->dstTH[d] : 0;
                        int srcRois = set->r < 0 ? 1 : lists->srcRoiCount;
                        for (int e = 0; e < srcRois && !run->stop; ++e) {
                            set->srcRW = lists->srcRW[e];
                            set->srcRH = lists->srcRH[e];
                            int dstRois = set->r < 0 || set->inPlace ? 1 : lists->dstRoiCount;
                            for (int g = 0; g < dstRois && !run->stop; ++g) {
                                set->dstRW = lists->dstRW[g];
                                set->dstRH = lists->dstRH[g];
                                prepareDataSet(run, lists, set);
                            }
                        }
                    }
                }
            }
        }
    }
}

static void walk(UserRun* run, const UserLists* lists)
{
    UserSet set;
    memset(&set, 0, sizeof set);
    for (int inPlace = 0; inPlace < 2 && !run->stop; ++inPlace) {
        if (!(lists->inPlaceFlags & (1 << inPlace))) continue;
        set.inPlace = inPlace;
        for (int i = 0; i < lists->srcDepthCount && !run->stop; ++i) {
            set.srcDepth = lists->srcDepths[i];
            // One pass is enough when the destination follows the source's depth or is the source
            // itself.
            int dstDepths = !lists->mixDepth ? 1 : inPlace ? 1 : lists->dstDepthCount;
            for (int j = 0; j < dstDepths && !run->stop; ++j) {
                set.dstDepth = lists->mixDepth ? lists->dstDepths[j] : set.srcDepth;
                for (int a = 0; a < lists->srcChannelCount && !run->stop; ++a) {
                    set.srcChannels = lists->srcChannels[a];
                    // One-bit images are tested with one channel only; the same rule is applied to
                    // the destination below.
                    if (set.srcDepth == VEK_DEPTH_1U && set.srcChannels != 1) continue;
                    int dstChannels = inPlace ? 1 : lists->dstChannelCount;
                    for (int b = 0; b < dstChannels && !run->stop; ++b) {
                        set.dstChannels = lists->dstChannels[b];
                        if (set.dstDepth == VEK_DEPTH_1U && set.dstChannels != 1) continue;
                        // With one channel on both sides, pixel and plane order describe the same
                        // layout, so just the first order is used.
                        int orders = set.srcChannels == 1 && set.dstChannels == 1
                                         ? 1 : lists->orderCount;
                        for (int c = 0; c < orders && !run->stop; ++c) {
                            set.order = lists->orders[c];
                            for (int t = 0; t < lists->tilingCount && !run->stop; ++t) {
                                int tiling = lists->tilings[t];
                                /* Bits of ",nn,nt,tn,tt". */
                                if (inPlace && tiling != 1 && tiling != 8) continue;
                                // Bits 4 (tn) and 8 (tt) tile the source, bits 2 (nt) and 8 (tt)
                                // the destination. An in-place run has one image and so accepts
                                // only nn and tt.
                                set.srcTiled = tiling == 4 || tiling == 8;
                                set.dstTiled = tiling == 2 || tiling == 8;
                                for (int m = 0; m < 2 && !run->stop; ++m) {
                                    if (!(lists->maskFlags & (1 << m))) continue;
                                    set.mask = m;
                                    walkRegions(run, lists, &set);
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}

/* ---- Parameters ----------------------------------------------------------------------------------- */

static void freeLists(UserLists* lists)
{
    // Also used after a read that failed halfway. The structure must have been zeroed beforehand,
    // so that pairs not yet read are NULL and not stray pointers.
    tvekFreeIntPairs(lists->srcW, lists->srcH);
    tvekFreeIntPairs(lists->dstW, lists->dstH);
    tvekFreeIntPairs(lists->srcRW, lists->srcRH);
    tvekFreeIntPairs(lists->dstRW, lists->dstRH);
    tvekFreeIntPairs(lists->srcTW, lists->srcTH);
    tvekFreeIntPairs(lists->dstTW, lists->dstTH);
}

static int readSizes(const char* name, const char* def, const char* help, int** w, int** h,
                     int* count)
{
    char text[256];
    // Text such as "96x96,43x23" becomes widths 96, 43 and heights 96, 23 with a count of 2. A
    // refused read leaves the outputs as they were.
    if (!tstReadText(text, sizeof text, name, def, help)) return 0;
    *count = tvekParseIntPairs(text, w, h);
    return 1;
}

/* Reads every parameter after the settings; 0 when a read gave none. */
static int readLists(UserLists* lists)
{
    // 32f is offered by default just to the callbacks that can carry fractions; the int callback
    // stays with integer depths.
    const char* depthDefault = userCall == CALL_FP      ? "8u,16u,8s,16s,32s,32f"
                               : userCall == CALL_PIXEL ? "8u,16s,32f"
                                                        : "8u,16u,8s,16s,32s";
    const char* channelDefault = userCall == CALL_PIXEL ? "3,a4" : "1,3,a4";
    char picture[256];
    // Read into a separate buffer because pictureName is itself passed as the default and must not
    // be overwritten during the read.
    if (!tstReadText(picture, sizeof picture, "Picture", pictureName,
                     "srcImage data: jaehne/smooth/random"))
        return 0;
    StringCopy(pictureName, picture, sizeof pictureName);
    int flags;
    if (!tvekReadFlags(&flags, "&srcDepth", TVEK_DEPTH_LIST, depthDefault, "srcImage->depth"))
        return 0;
    lists->srcDepthCount = tvekDepthFlagsToList(lists->srcDepths, flags);
    lists->mixDepth = 0;
    // Only the pixel callback may be given different depths; the other two run with equal ones.
    if (userCall == CALL_PIXEL) {
        int mix;
        if (!tstReadSelect(&mix, "_mixDepth", "/n/y", "y",
                           "use src->depth different from dst->depth"))
            return 0;
        lists->mixDepth = mix;
    }
    if (lists->mixDepth) {
        if (!tvekReadFlags(&flags, "&dstDepth", TVEK_DEPTH_LIST, depthDefault, "dstImage->depth"))
            return 0;
        lists->dstDepthCount = tvekDepthFlagsToList(lists->dstDepths, flags);
    }
    if (!tvekReadFlags(&flags, "&dataOrder", TVEK_ORDER_LIST, "pixel,plane",
                       "data order flags to test"))
        return 0;
    lists->orderCount = tvekOrderFlagsToList(lists->orders, flags);
    if (!tvekReadFlags(&flags, "&srcChannels", TVEK_CHANNEL_LIST, channelDefault,
                       "src->nChannels flags to test"))
        return 0;
    lists->srcChannelCount = tvekChannelFlagsToList(lists->srcChannels, flags);
    if (!tvekReadFlags(&flags, "&dstChannels", TVEK_CHANNEL_LIST, channelDefault,
                       "dst->nChannels flags to test"))
        return 0;
    lists->dstChannelCount = tvekChannelFlagsToList(lists->dstChannels, flags);
    if (!tstReadInt(&lists->numRoi, "_numRoi", "4", "number of various ROI")) return 0;
    // placeRegion knows 23 placements, 0 to 22. A value of 0 leaves the pass with r = -1 alone, so
    // its r % numRoi is not reached with a zero divisor.
    if (lists->numRoi > 23) lists->numRoi = 23;
    if (!tvekReadFlags(&lists->maskFlags, "_maskROI", TVEK_MASK_LIST, "n,y",
                       "n,y - test without maskROI and (or) with maskROI"))
        return 0;
    if (!tvekReadFlags(&lists->inPlaceFlags, "_inplace", ",n,y", "n,y",
                       "n,y - test without inplace and (or) with inplace mode"))
        return 0;
    if (!tvekReadFlags(&flags, "&tiling", TVEK_TILING_LIST, "nn,nt,tn,tt", "Tiling flags to test"))
        return 0;
    lists->tilingCount = tvekTilingFlagsToList(lists->tilings, flags);
    // The chain stops at the first refused read. Pairs read before that stay in the lists, and the
    // caller frees them.
    return readSizes("srcSize", "96x96,43x23", "srcImage->width x srcImage->height",
                     &lists->srcW, &lists->srcH, &lists->srcSizeCount) &&
           readSizes("dstSize", "96x96,23x43", "dstImage->width x dstImage->height",
                     &lists->dstW, &lists->dstH, &lists->dstSizeCount) &&
           readSizes("srcRoiSize", "43x23,16x24", "srcImage->roi->width x srcImage->roi->height",
                     &lists->srcRW, &lists->srcRH, &lists->srcRoiCount) &&
           readSizes("dstRoiSize", "23x43,24x16", "dstImage->roi->width x dstImage->roi->height",
                     &lists->dstRW, &lists->dstRH, &lists->dstRoiCount) &&
           readSizes("srcTileSize", "56x56,16x24",
                     "srcImage->tileInfo->width x srcImage->tileInfo->height", &lists->srcTW,
                     &lists->srcTH, &lists->srcTileCount) &&
           readSizes("dstTileSize", "56x56,24x16",
                     "dstImage->tileInfo->width x dstImage->tileInfo->height", &lists->dstTW,
                     &lists->dstTH, &lists->dstTileCount) &&
           tvekReadTestNumber();
}

/* ---- The body --------------------------------------------------------------------------------------- */

TST_BODY_LINE(t_AlgoUser);
/* One vekUserProcess function against its reference on the data sets:
   depths, data orders, channels, ROIs, masks, in-place runs, tilings and
   sizes as read. */
static int t_AlgoUser(intptr_t arg)
{
    // The argument is the function name given at registration, carried as an integer. It selects
    // the call here and labels the results later.
    const char* funcName = (const char*)arg;
    if (strcmp(funcName, "vekUserProcess") == 0)
        userCall = CALL_INT;
    else if (strcmp(funcName, "vekUserProcessFP") == 0)
        userCall = CALL_FP;
    else if (strcmp(funcName, "vekUserProcessPixel") == 0)
        userCall = CALL_PIXEL;
    else
        return TST_UNDEF;

    char name[33];
    if (!tstReadText(name, sizeof name, "cbFuncName", userCall == CALL_PIXEL ? "Square" : "AddS33",
                     "cbFunc name: AddS33, SubS33, Square"))
        return TST_UNDEF;
    int found = 0;
    // The name must match exactly, including case; an unknown one ends the test as undefined
    // before the settings are read.
    for (int i = 0; i < 3; ++i)
        if (strcmp(name, formulaNames[i]) == 0) {
            userFormula = (UserFormula)i;
            found = 1;
        }
    if (!found || !tvekReadAlgoSettings()) return TST_UNDEF;

    UserLists lists;
    // Zeroing comes before readLists, because freeLists runs on its failure path too.
    memset(&lists, 0, sizeof lists);
    if (!readLists(&lists)) {
        freeLists(&lists);
        return TST_UNDEF;
    }

    // The status starts undefined and is changed only by data sets that run, so a walk in which
    // none ran passes TST_UNDEF on.
    UserRun run = {funcName, TST_UNDEF, -1.0, 0, 0, 0};
    walk(&run, &lists);
    freeDataSet();
    freeLists(&lists);
    tstWrite(0x8800, "\n");
    return tvekFinishAlgoTest(run.status, run.largestError);
}

// funcName is both the test's name and the body's argument. Its address is stored as an integer,
// so the string must outlive the registration, as the literals passed below do.
static void registerUser(const char* funcName, const char* bodyName, int line)
{
    tstRegisterTestArg(funcName, "Algorithm Test for vekUserProcess... functions", "Algorithm",
                       (TstBody)(void (*)(void))t_AlgoUser, (intptr_t)funcName, bodyName,
                       __FILE__, line, 1);
}

// Registers the same body three times, once per library function, and the argument tells the runs
// apart. A further name would also need a branch in t_AlgoUser, which otherwise returns TST_UNDEF.
void tstRegCmauser(void)
{
    registerUser("vekUserProcess", "t_AlgoUser(\"vekUserProcess\")", t_AlgoUserLine);
    registerUser("vekUserProcessFP", "t_AlgoUser(\"vekUserProcessFP\")", t_AlgoUserLine);
    registerUser("vekUserProcessPixel", "t_AlgoUser(\"vekUserProcessPixel\")", t_AlgoUserLine);
}
