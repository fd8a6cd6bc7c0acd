/*
 * cxacmdfm.cpp - the masked test of vekColorMedianFilter: the library's
 * unmasked result, copied into the destination under the expected mask, is
 * the model for a source mask alone (where the filter computes), a
 * destination mask alone (where it writes) and both (their AND).  Pictures
 * are random or read from BMP files in the working directory.
 */
#include "tst.h"
#include "tstreg.h"
#include "bmpfile.h"
#include "cm_dib.h"
#include "cmfnames.h"
#include "cmfrandom.h"
#include "cmfsets.h"
#include "cm_show.h"
#include "cm_tile.h"
#include "vek.h"

#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Checks masked calls of vekColorMedianFilter against a model built from one unmasked call. The
// test body collects a row of sixteen integers, from the table or from answers at the console, and
// cmfRunSets hands rows to runSet through a lambda. runSet builds the images and masks, filters
// once without masks, then makes three masked passes, comparing the whole image in each and
// resetting the destinations from an untouched copy afterwards. The question helpers refuse a bad
// value before any image exists. A negative status means that nothing could be judged, which is
// kept apart from a failed comparison.
#define OUT (TW_RUN | TW_CON | TW_LST)

namespace {

/* depth index; colour format; order index; alignment index; width; height;
   ROI x, y, width, height; tile width, height; neighbourhood columns,
   rows; anchor x, y. */
typedef int MaskSet[16];

// The rows differ only in the depth index. The table idx in the test body pairs 1, 2, 3, 4 and 6
// with 8U, 8S, 16U, 16S and 32F. The ROI leaves 17 pixels free before it and 133 - 17 - 97 = 19
// after it on both axes, so a write outside the ROI has somewhere to show up.
const MaskSet kDataSets[5] = {
    {1, 0, 0, 0, 133, 133, 17, 17, 97, 97, 32, 32, 5, 5, 2, 2},
    {2, 0, 0, 0, 133, 133, 17, 17, 97, 97, 32, 32, 5, 5, 2, 2},
    {3, 0, 0, 0, 133, 133, 17, 17, 97, 97, 32, 32, 5, 5, 2, 2},
    {4, 0, 0, 0, 133, 133, 17, 17, 97, 97, 32, 32, 5, 5, 2, 2},
    {6, 0, 0, 0, 133, 133, 17, 17, 97, 97, 32, 32, 5, 5, 2, 2},
};

enum { kViewNo = 0, kViewTile = 1, kViewCascade = 2 };

/* The keys of the four file names, in the order of Files::name. */
const char* const kFileKeys[4] = {"pFileNameBMP_Src", "pFileNameBMP_SrcMask", "pFileNameBMP_Dst",
                                  "pFileNameBMP_DstMask"};

struct Files {
    // Becomes true once at least one of the four pictures comes from a file; the image size is
    // then taken from that picture instead of being asked for.
    bool fromFiles = false;
    // Thirteen bytes hold an 8.3 name with its terminator: 8 + 1 + 3 + 1. The index here is also
    // the index into use, kFileKeys and the dib array of runSet.
    char name[4][13] = {{0}};   /* source, source mask, destination, its mask */
    bool use[4] = {false, false, false, false};
};

// Gives the image a ROI of its own on the first call and changes that same structure on later
// ones, so the ROI can be moved in the comparison loop without another allocation.
void setRoi(VekImage* img, int x, int y, int w, int h)
{
    // A failed creation leaves img->roi null; callers test that after the first call for an image.
    if (!img->roi) img->roi = vekCreateROI(0, x, y, w, h);
    else vekSetROI(img->roi, 0, x, y, w, h);
}

// Reports a failed allocation and returns -1, so that a caller can report and set its status in
// one assignment.
int undefined(const char* what, int code)
{
    tstWrite(OUT, "%s%s %s\n", cmfText(CMF_ERROR), cmfText(code), what);
    tstSetResult(TST_UNDEF, "Not enough memory");
    return -1;
}

void show(int view, VekImage* img, const char* title)
{
    if (view != kViewNo) tvekShowImage(img, title, view == kViewTile ? 100 : 0);
}

void waitClose(int view)
{
    if (view != kViewNo) tvekMessageAndClose("Close windows and continue...", 0, 0);
}

/* "&tileWidth" and "&tileHeight": 0 for plain images; tiles whose sides
   the test's tile kit does not take (a multiple of 8), or whose store over
   the W x H image (a side of 0: not known yet, the tile alone) of four
   32-bit channels passes 2 GB, are refused at their question. 0 when a
   read gave none. */
int readTiles(int* tw, int* th, int W, int H)
{
    static const char rule[] = "a tile side is 0 (no tiles) or more";
    // The try counter lives across the loop, so refusals of either side add up until tstReadRetry
    // returns 0 and ends the questions.
    for (int tries = 0;;) {
        if (!tstReadWithin(tw, "&tileWidth", "0", "Width of tile", 0, INT_MAX, rule)
            || !tstReadWithin(th, "&tileHeight", "0", "Height of tile", 0, INT_MAX, rule))
            return 0;
        // One zero side is enough to mean plain images: 0 x 32 is accepted here, and runSet makes
        // tiled images only when both sides are non-zero.
        if (!*tw || !*th) return 1;
        // The width is blamed first: for 20 x 12 both sides break the rule, but only tileWidth=20
        // is reported. Adding 1 to the key skips its ampersand in the messages.
        const char* key = *tw % 8 ? "&tileWidth" : "&tileHeight";
        if (*tw % 8 || *th % 8) {
            tstPrintf("?-w-TST-Read: %s=%d is refused: a tile side is a multiple of 8\n", key + 1,
                      *tw % 8 ? *tw : *th);
        } else if (!tstTilesFit(W, H, *tw, *th, 16)) {
            // The 16 passed to the fit test is four channels of four bytes. To find the side at
            // fault, the width is tried again with the smallest legal height, 8: if that fits, the
            // height is to blame, otherwise the width. The message then tells the two keys apart
            // by their character 5, which is W in "&tileWidth" and H in "&tileHeight".
            key = tstTilesFit(W, H, *tw, 8, 16) ? "&tileHeight" : "&tileWidth";
            tstPrintf("?-w-TST-Read: %s=%d is refused: this test keeps the tiles of %dx%d pixels"
                      " of four 32-bit channels within 2 GB\n", key + 1,
                      key[5] == 'W' ? *tw : *th, *tw, *th);
        } else {
            return 1;
        }
        if (!tstReadRetry(&tries, key)) return 0;
    }
}

/* An anchor read within 0..side-1; its default follows a typed side that
   leaves it outside. */
int readAnchor(int* value, const char* name, const char* help, int side, const char* sideKey)
{
    char def[16], rule[80];
    // A side of 7 gives the default 1; a side of 1 leaves only cell 0, so the default must drop to
    // 0. The side has to be at least 1, or the range 0 to side - 1 would be empty.
    snprintf(def, sizeof def, "%d", side > 1 ? 1 : 0);
    snprintf(rule, sizeof rule, "the anchor of %s=%d lies at 0 to %d", sideKey, side, side - 1);
    return tstReadWithin(value, name, def, help, 0, side - 1, rule);
}

/* A ROI offset along an image side of side pixels (sideKey): a ROI starts
   inside its image, so it is read within 0 .. side - 1; its default, 7,
   follows a typed side that leaves it outside. */
int readRoiOffset(int* value, const char* name, const char* help, int side, const char* sideKey)
{
    char def[16], rule[96];
    // A side of 215 keeps the default 7, while a side of 5 lowers it to 4, the last pixel that is
    // still inside.
    snprintf(def, sizeof def, "%d", side > 7 ? 7 : side - 1);
    snprintf(rule, sizeof rule, "a ROI starts inside the image of %s=%d: at 0 to %d", sideKey,
             side, side - 1);
    return tstReadWithin(value, name, def, help, 0, side - 1, rule);
}

/* Columns, rows and anchor into n[0..3]: libvek refuses a side below 1 and
   an anchor outside the neighbourhood, so they are refused at their
   question. 0 when a read gave none. */
int readNeighbourhood(int* n)
{
    static const char rule[] = "a neighbourhood side is 1 or more";
    // The order of this chain matters: both sides are read before the anchors, because n[0] and
    // n[1] set the anchors' ranges and defaults. The first read that gives nothing stops the rest.
    return tstReadWithin(&n[0], "&maskCols", "7", "Number of columns in the neighborhood to use",
                         1, INT_MAX, rule)
        && tstReadWithin(&n[1], "&maskRows", "7", "Number of rows in the neighborhood to use", 1,
                         INT_MAX, rule)
        && readAnchor(&n[2], "&anchorX", "X coordinate of the anchor cell in the neighborhood",
                      n[0], "maskCols")
        && readAnchor(&n[3], "&anchorY", "Y coordinate of the anchor cell in the neighborhood",
                      n[1], "maskRows");
}

/* One data set: 0 OK, 1 errors, -1 undefined. */
int runSet(const MaskSet e, int number, int info, int view, const Files& files)
{
    int depth = cmfDepthByIndex(e[0]);
    int nCh = 0, alpha = 0;
    char model[5] = {0}, seq[5] = {0};
    // Fills the channel count, the alpha value and the two strings used for the image headers
    // below. The buffers hold four characters and a terminator.
    cmfColorFormat(e[1], &nCh, &alpha, model, seq);
    const int order = cmfOrderByIndex(e[2]), align = cmfAlignByIndex(e[3]);
    // These six are not const because a picture from a file replaces the size and the ROI of the
    // row.
    int W = e[4], H = e[5], rx = e[6], ry = e[7], rw = e[8], rh = e[9];
    const int tw = e[10], th = e[11], nc = e[12], nr = e[13], ax = e[14], ay = e[15];

    /* Pictures from files: the first sets the size and a whole-image ROI. */
    BITMAPINFOHEADER* dib[4] = {NULL, NULL, NULL, NULL};
    // Status steers the rest of the function: 0 is good so far, 1 is a mismatch and -1 means
    // undefined. Later stages run only while it is not negative, and the release code at the end
    // is reached from them whether they succeeded or not. For that reason the image pointers start
    // as null and are tested before release.
    int status = 0;
    if (files.fromFiles) {
        bool sized = false;
        for (int i = 0; i < 4 && status >= 0; i++) {
            if (!files.use[i]) continue;
            dib[i] = tvekReadBmpFile(files.name[i]);
            if (!dib[i]) {
                tstWrite(OUT, "%s%s: Can't load bitmap file %s", cmfText(CMF_ERROR),
                         cmfText(CMF_BAD_PARAMETER), files.name[i]);
                tstWrite(OUT, "\n%s=%s cannot be used: no bitmap can be read from that file\n",
                         kFileKeys[i], files.name[i]);
                status = -1;
                break;
            }
            // The height in a bitmap header is negative when the rows are stored top-down, so its
            // absolute value is the picture's height.
            const int fw = dib[i]->biWidth, fh = abs(dib[i]->biHeight);
            // The first picture that is used, not necessarily the source, fixes the size: a 640 x
            // 480 file gives W = rw = 640, H = rh = 480 and a ROI starting at 0, 0. Later pictures
            // must match it exactly.
            if (!sized) {
                W = rw = fw;
                H = rh = fh;
                rx = ry = 0;
                sized = true;
            } else if (fw != W || fh != H) {
                tstWrite(OUT, "%s%s: size of (%d x %-d) %s  not equal to %d x %-d",
                         cmfText(CMF_ERROR), cmfText(CMF_BAD_PARAMETER), fw, fh, files.name[i], W, H);
                tstWrite(OUT, "\n%s=%s cannot be used: all images have one size, and its bitmap"
                              " is %dx%d, not %dx%d\n", kFileKeys[i], files.name[i], fw, fh, W, H);
                status = -1;
            }
        }
        if (status < 0) {
            tstSetResult(TST_UNDEF, "Bad parameter");
            // No image has been created yet, so the bitmaps are all there is to release; free
            // accepts the null entries of pictures that were not read.
            for (int i = 0; i < 4; i++) free(dib[i]);
            return -1;
        }
    }

    const int seed = cmfGetSeed(NULL);
    // Number 0 stands for custom data; the table's sets are counted from 1.
    if (number) tstWrite(OUT, "\nNo. %-7d", number);
    else tstWrite(OUT, "\nCustom data");
    tstWrite(OUT, "                           Random starting point: %10d", seed);
    tstWrite(OUT, "\n      Image  atributes: %3s,%4s,%5s; align: %-2d; sizes: %4d x %-4d,",
             cmfAttrName(24, depth), seq, cmfAttrName(25, order), align, W, H);
    tstWrite(OUT, "\n           size of ROI: [%3d , %-3d],%3d x %-3d; size of tile: %3d x %-3d;", rx,
             ry, rw, rh, tw, th);
    tstWrite(OUT, "\n      Neighborhood size: %2d x %-2d,[%2d , %-2d]", nc, nr, ax, ay);

    const bool fp = depth == VEK_DEPTH_32F;
    VekImage *pSrc = NULL, *pDst = NULL, *pModel = NULL, *pTest = NULL, *pFree = NULL;
    VekImage *ptSrc = NULL, *ptDstTst = NULL;
    VekImage *mSrc = NULL, *mDst = NULL, *mAnd = NULL, *work = NULL;
    pSrc = vekCreateImageHeader(nCh, alpha, depth, model, seq, order, 0, align, W, H, NULL, NULL,
                                NULL, NULL);
    pDst = vekCreateImageHeader(nCh, alpha, depth, model, seq, order, 0, align, W, H, NULL, NULL,
                                NULL, NULL);
    if (!pSrc || !pDst) status = undefined("for pSrc and/or pDst image headers", CMF_NO_MEMORY);
    if (status >= 0) {
        // Floating-point images go through their own allocation call. Neither call's outcome is
        // looked at directly: a missing imageData is what reveals a failure.
        if (fp) {
            vekAllocateImageFP(pSrc, 0, 0.0f);
            vekAllocateImageFP(pDst, 0, 0.0f);
        } else {
            vekAllocateImage(pSrc, 0, 0);
            vekAllocateImage(pDst, 0, 0);
        }
        if (!pSrc->imageData || !pDst->imageData)
            status = undefined("for data of images pSrc and/or pDst", CMF_NO_MEMORY);
    }
    if (status >= 0) {
        if (dib[0]) vekConvertFromDIB(dib[0], pSrc);
        else cmfFillRandom(pSrc);
        // The destination's starting contents matter as much as the source's, because pixels that
        // a mask or the ROI protects must still hold them after the filter.
        if (dib[2]) vekConvertFromDIB(dib[2], pDst);
        else cmfFillRandom(pDst);
        // Three copies with the same starting pixels: pFree takes the unmasked result, pModel the
        // expected picture and pTest the picture under test. Where nothing should be written,
        // pModel and pTest agree only if the filter really left those pixels alone.
        pModel = vekCloneImage(pDst);
        pFree = vekCloneImage(pDst);
        pTest = vekCloneImage(pDst);
        if (!pModel || !pFree || !pTest)
            status = undefined("resultant images (clones of pDst)", CMF_NOT_CREATED);
    }
    if (status >= 0) {
        // pDst is left out on purpose: it gets no ROI and is never filtered into, so it stays the
        // original from which pModel and pTest are reset after each pass.
        VekImage* withRoi[4] = {pSrc, pModel, pFree, pTest};
        for (VekImage* img : withRoi) {
            setRoi(img, rx, ry, rw, rh);
            if (!img->roi) status = undefined("ROI structures of images", CMF_NOT_CREATED);
            else vekSetBorderMode(img, VEK_BORDER_REPLICATE, 15, 0);
        }
    }
    if (status >= 0 && tw && th) {
        ptSrc = tvekCreateTiledImage(pSrc, NULL, tw, th);
        ptDstTst = tvekCreateTiledImage(pModel, NULL, tw, th);
        if (!ptSrc || !ptDstTst)
            status = undefined("ptSrc and/or ptDstTst tiled images", CMF_NOT_CREATED);
        else {
            setRoi(ptSrc, 0, 0, W, H);
            setRoi(ptDstTst, 0, 0, W, H);
            if (!ptSrc->roi || !ptDstTst->roi)
                status = undefined("ROI structures of tiled images", CMF_NOT_CREATED);
            else {
                vekSetBorderMode(ptSrc, VEK_BORDER_REPLICATE, 15, 0);
                vekSetBorderMode(ptDstTst, VEK_BORDER_REPLICATE, 15, 0);
            }
        }
    }
    if (status >= 0) {
        // The masks are single-channel, one bit per pixel, and share the size, order and alignment
        // of the pictures. The 8-bit image work is the step between, since random values and file
        // pictures are first produced in it and then converted to one bit.
        mSrc = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", order, 0, align, W, H, NULL, NULL, NULL, NULL);
        mDst = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", order, 0, align, W, H, NULL, NULL, NULL, NULL);
        mAnd = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", order, 0, align, W, H, NULL, NULL, NULL, NULL);
        work = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "G", "G", order, 0, align, W, H, NULL, NULL, NULL, NULL);
        if (!mSrc || !mDst || !mAnd || !work)
            status = undefined("for masks image headers", CMF_NO_MEMORY);
    }
    if (status >= 0) {
        VekImage* masks[4] = {mSrc, mDst, mAnd, work};
        for (VekImage* m : masks) vekAllocateImage(m, 0, 0);
        if (!mSrc->imageData || !mDst->imageData || !mAnd->imageData || !work->imageData)
            status = undefined("for data of mask images", CMF_NO_MEMORY);
    }
    if (status >= 0) {
        VekImage* mk[2] = {mSrc, mDst};
        for (int i = 0; i < 2; i++) {
            // The index 1 + 2 * i picks the mask pictures out of the four: i = 0 gives dib[1] for
            // the source mask, i = 1 gives dib[3] for the destination mask.
            if (dib[1 + 2 * i]) {
                vekConvertFromDIB(dib[1 + 2 * i], work);
                vekConvert(work, mk[i]);
            } else {
                cmfFillRandom(work);
                // The random values are thresholded in place before the conversion to one bit,
                // with a different level for each mask. The second mask draws fresh values into
                // the same work image, so the two are not copies of one pattern.
                vekThreshold(work, work, i == 0 ? 100 : 150);
                vekConvert(work, mk[i]);
            }
        }
        // This is the expected mask of the third pass, so it has to be computed after both masks
        // have their final contents.
        vekAnd(mSrc, mDst, mAnd);
        show(view, pSrc, "Src");
        show(view, mSrc, "Mask of Src");
        show(view, pDst, "Dst");
        show(view, mDst, "Mask of Dst");
        show(view, mAnd, "\"AND\" - Mask");
        waitClose(view);

        /* A neighbourhood libvek cannot hold is refused for every mask: the
           destinations would keep their values and compare equal.  The
           refusal is reported by the line below, which names the values;
           the library's own report would run on from the open line of the
           set's description. */
        vekSetErrStatus(0);
        // The caller's error mode is kept and put back straight after the one silent call, so that
        // errors in the masked passes are handled as before.
        const int errMode = vekGetErrMode();
        vekSetErrMode(VEK_ERRMODE_SILENT);
        // Besides probing the parameters, this call produces the model: pFree holds the unmasked
        // result from here on and is only read in the loop. It must run before any mask is
        // attached to pSrc or pFree.
        vekColorMedianFilter(pSrc, pFree, nc, nr, ax, ay);
        const int refused = vekGetErrStatus();
        vekSetErrMode(errMode);
        if (refused != 0) {
            tstWrite(OUT, "\nlibvek refused vekColorMedianFilter with maskCols=%d, maskRows=%d,"
                          " anchorX=%d and anchorY=%d (%s): nothing was compared\n",
                     nc, nr, ax, ay, vekErrorStr(refused));
            tstSetResult(TST_UNDEF, "The filter was refused");
            // Clears the reported error so that it does not remain set for whatever runs next.
            vekSetErrStatus(0);
            status = -1;
        }
    }
    if (status >= 0) {
        if (info == CMF_INFO_FULL) tstWrite(OUT, "\n\n      Masking:   src   dst   %s", cmfText(CMF_RESULT));
        // The three tables are read in step by k. For k = 0 the filter gets mSrc on the source and
        // the model is copied under mSrc; for k = 1 it gets mDst on the destination and the model
        // uses mDst; for k = 2 it gets both and the model uses mAnd.
        VekImage* const srcMask[3] = {mSrc, NULL, mSrc};
        VekImage* const dstMask[3] = {NULL, mDst, mDst};
        VekImage* const mdlMask[3] = {mSrc, mDst, mAnd};
        for (int k = 0; k < 3; k++) {
            pSrc->maskROI = srcMask[k];
            pTest->maskROI = dstMask[k];
            pFree->maskROI = mdlMask[k];
            // The end of the previous pass widened both ROIs to the whole image, so they must be
            // narrowed again before filtering and copying.
            setRoi(pModel, rx, ry, rw, rh);
            setRoi(pTest, rx, ry, rw, rh);
            if (info == CMF_INFO_FULL)
                tstWrite(OUT, "\n                 %-3s   %-3s    ", cmfText(srcMask[k] ? CMF_YES : CMF_NO),
                         cmfText(dstMask[k] ? CMF_YES : CMF_NO));
            vekColorMedianFilter(pSrc, pTest, nc, nr, ax, ay);
            // Builds the expected picture: pFree's mask selects which unmasked results reach
            // pModel inside the ROI, and the other pixels keep the values they had from pDst.
            vekCopy(pFree, pModel);
            // Both ROIs are widened so that the norm covers the whole image and a stray write
            // outside the filtered area counts as an error. The copies that reset the two pictures
            // at the end of the pass need the full size as well.
            setRoi(pModel, 0, 0, W, H);
            setRoi(pTest, 0, 0, W, H);
            // The mask has done its work in the filter call and must be gone before the norm and
            // the reset, which are meant to cover masked pixels too.
            pTest->maskROI = NULL;
            const double err = vekNorm(pModel, pTest, VEK_NORM_C);
            // The match has to be exact, floating-point depth included. A negative norm is treated
            // as a failure, not as a small error.
            const bool fail = err < 0 || err > 0;
            // The bit stays set once a pass fails, so a later good pass cannot hide it, and the
            // remaining mask combinations still run.
            if (fail) status |= 1;
            if (info == CMF_INFO_FULL) tstWrite(OUT, "%3s", cmfText(fail ? CMF_FAIL : CMF_OK));
            if (view != kViewNo) {
                show(view, pModel, "dst (model)");
                show(view, pTest, "dst (test)");
                // The error picture is cloned from a mask to get a one-bit image of the right
                // size. If the clone fails, only this display is lost; the verdict is already
                // recorded.
                VekImage* errs = fail ? vekCloneImage(mAnd) : NULL;
                if (errs) {
                    vekEqual(pModel, pTest, errs);
                    show(view, errs, "Errors!");
                }
                waitClose(view);
                if (errs) vekDeallocate(errs, 31);
            }
            pFree->maskROI = NULL;
            // Puts the original pixels back so that the next mask combination does not start from
            // this pass's results.
            vekCopy(pDst, pTest);
            vekCopy(pDst, pModel);
        }
        // The source keeps its mask between passes and loses it only here, because the mask images
        // are released just below and the pointer must not outlive them.
        pSrc->maskROI = NULL;
    }
    VekImage* all31[6] = {mSrc, mDst, mAnd, work, pDst, pModel};
    for (VekImage* img : all31)
        if (img) vekDeallocate(img, 31);
    // By now the loop has cleared the maskROI of these three, so they no longer refer to the masks
    // released above.
    VekImage* all15[3] = {pSrc, pFree, pTest};
    for (VekImage* img : all15)
        if (img) vekDeallocate(img, 15);
    if (ptSrc && !tvekDeleteImage(ptSrc))
        tstWrite(OUT, "%sSome tiles of ptSrc hasn't been released\n", cmfText(CMF_WARNING));
    if (ptDstTst && !tvekDeleteImage(ptDstTst))
        tstWrite(OUT, "%sSome tiles of ptDstTst hasn't been released\n", cmfText(CMF_WARNING));
    for (int i = 0; i < 4; i++) free(dib[i]);
    return status < 0 ? -1 : status;
}

} // namespace

TST_BODY_LINE(tstColorMedianFilter_M);
static int tstColorMedianFilter_M(void)
{
    // The body passes its own address along for registration. A zero answer ends the call with
    // TST_OK before any question is asked or any image is made.
    if (!tstRegisterTest("vekColorMedianFilter",
                         "Algorithm test for ColorMedianFilter ( Additional test )", "Algorithm",
                         tstColorMedianFilter_M, "tstColorMedianFilter_M", __FILE__,
                         tstColorMedianFilter_MLine))
        return TST_OK;

    // Modes 3 to 5 ask for custom data and modes from 6 up ask which table sets to run. Lower
    // modes ask nothing more and run sets 1 to 5 without pictures on the screen.
    int mode = 0;
    if (!cmfReadTestMode(&mode)) return TST_UNDEF;
    int info = CMF_INFO_NONE, view = kViewNo, first = 1, last = 5;
    bool isCustom = false;
    MaskSet custom = {0};
    Files files;
    if (mode >= 3 && mode <= 5) {
        isCustom = true;
        first = last = 0;
        int dm = 0;
        if (!tstReadSelect(&dm, "&__DataMode", "/Generation/G/g/File/F/f", "Generation",
                           "To generate (g) image data or to load from BMP-file (f)?"))
            return TST_UNDEF;
        // An answer is the position in the slash-separated list, so 0 to 2 are the spellings of
        // Generation and 3 to 5 those of File.
        if (dm >= 3) {
            static const char* const lines[4] = {"--- Source image %s:\n", "--- Mask of source image %s:\n",
                                                 "--- Resultant image %s:\n",
                                                 "--- Mask of resultant image %s:\n"};
            // Each picture has its own question, so files and random data can be mixed. If all
            // four answers are Generation, fromFiles stays false and the size is asked for as
            // usual.
            for (int i = 0; i < 4; i++) {
                tstWrite(OUT, lines[i], "(All images should have equal sizes)");
                int im = 0;
                if (!tstReadSelect(&im, "&__ImageMode", "/Generation/G/g/File/F/f", "File",
                                   "To generate (g) image data or to load from BMP-file (f)?"))
                    return TST_UNDEF;
                if (im >= 3) {
                    if (!tstReadText(files.name[i], 13, kFileKeys[i], "g339.bmp",
                                     "Name of bmp-file (name format: 8.3)"))
                        return TST_UNDEF;
                    files.use[i] = true;
                    files.fromFiles = true;
                }
            }
        }
        int d = 0, ch = 0;
        if (files.fromFiles) {
            if (!tstReadSelect(&d, "&__Depth", "/8U/16U", "8U", "Bit depth of image")) return TST_UNDEF;
            // For file pictures the two answers become depth indices 1 and 3, the same numbers
            // that idx gives 8U and 16U below.
            custom[0] = d == 0 ? 1 : 3;
            if (!tstReadSelect(&ch, "&__Channels", "/BGR/1/BGRA/2", "BGR", "Color channels of image"))
                return TST_UNDEF;
            // Two spellings per choice: answers 0 and 1 are BGR and give format 2, answers 2 and 3
            // are BGRA and give 3. Generated data uses formats 0 and 1 in the same way.
            custom[1] = ch >= 2 ? 3 : 2;
        } else {
            static const int idx[5] = {1, 2, 3, 4, 6};
            if (!tstReadSelect(&d, "&__Depth", "/8U/8S/16U/16S/32F", "8U", "Bit depth of image"))
                return TST_UNDEF;
            custom[0] = idx[d];
            if (!tstReadSelect(&ch, "&__Channels", "/RGB/1/RGBA/2", "RGB", "Color channels of image"))
                return TST_UNDEF;
            custom[1] = ch >= 2 ? 1 : 0;
        }
        int o = 0, a = 0;
        if (!tstReadSelect(&o, "&__DataOrder", "/PIXEL/1/PLANE/2", "PIXEL", "Data order of image data"))
            return TST_UNDEF;
        custom[2] = o >= 2 ? 1 : 0;
        if (!tstReadSelect(&a, "&__Align", "/4/8/16/32", "4", "Alignment of image data")) return TST_UNDEF;
        custom[3] = a;
        // With files, custom[4] to custom[9] stay 0 here and runSet fills in the size and ROI from
        // the first picture. Without files, the sides come first because they limit the two
        // offsets.
        if (!files.fromFiles
            && !(cmfReadSides(&custom[4], &custom[5], "215", "215")
                 && readRoiOffset(&custom[6], "&xOffsetROI", "X-offset of ROI", custom[4],
                                  "width")
                 && readRoiOffset(&custom[7], "&yOffsetROI", "Y-offset of ROI", custom[5],
                                  "height")
                 && tstReadRoiValue(&custom[8], "&widthROI", "202", "Width of ROI", 1)
                 && tstReadRoiValue(&custom[9], "&heightROI", "202", "Height of ROI", 1)))
            return TST_UNDEF;
        if (!readTiles(&custom[10], &custom[11], files.fromFiles ? 0 : custom[4],
                       files.fromFiles ? 0 : custom[5])
            || !readNeighbourhood(&custom[12]))
            return TST_UNDEF;
        int im = 0, vm = 0;
        if (!tstReadSelect(&im, "&__InfoMode", cmfText(CMF_INFO_OUTPUT), cmfText(CMF_INFO_OUTPUT + 1),
                           cmfText(CMF_INFO_OUTPUT + 2)))
            return TST_UNDEF;
        // Division by three folds the spellings of one choice together: answers 0 to 2 become 0
        // and 3 to 5 become 1.
        info = im / 3;
        if (!tstReadSelect(&vm, "&__ViewMode", "/Tile/T/t/Cascade/C/c/No/N/n", "Tile",
                           "To show the images in tile (t) order, cascade (c) order or not (n) show"))
            return TST_UNDEF;
        view = vm < 3 ? kViewTile : vm < 6 ? kViewCascade : kViewNo;
    } else if (mode >= 6) {
        if (!cmfReadSetNumber(&info, &first, &last)) return TST_UNDEF;
    }
    if (mode >= 3 && !cmfReadRandStart()) return TST_UNDEF;

    // The table is passed as a flat run of integers, so the 16 must equal the length of MaskSet;
    // otherwise rows would start in the wrong place.
    return cmfRunSets(
        custom, isCustom, &kDataSets[0][0], 16, first, last,
        [&](const int* e, int number) { return runSet(e, number, info, view, files); },
        [&](int st) {
            // In full mode runSet has already printed a verdict for each mask combination, so the
            // single summary word is left to the other modes.
            if (info != CMF_INFO_FULL) {
                if (st >= 0) tstWrite(OUT, "%30s: ", cmfText(CMF_RESULT));
                tstWrite(OUT, "%s", cmfText(st < 0 ? CMF_UNDEF : st ? CMF_FAIL : CMF_OK));
            }
            if (st < 0) tstWrite(OUT, "\n");
        });
}

static void tstRegColorMedianFilterM(void)
{
    tstColorMedianFilter_M();
}

void tstRegCxacmdfm(void)
{
    tstRegColorMedianFilterM();
}
