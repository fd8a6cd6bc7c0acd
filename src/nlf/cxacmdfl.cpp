/*
 * cxacmdfl.cpp - the main algorithm test of vekColorMedianFilter: random
 * colour pictures in twelve layouts (3 or 4 channels, pixel or plane order,
 * plain or tiled), every ROI offset, neighbourhood size and anchor of the
 * data set, judged against the reference vector median (cmfref.h).
 * Integer depths must agree exactly; a 32f pick that differs passes when
 * its distance sum is within 1e-5 of the picture's magnitude of the
 * reference pick's.
 */
#include "tst.h"
#include "tstreg.h"
#include "cmfnames.h"
#include "cmfrandom.h"
#include "cmfsets.h"
#include "cmfref.h"
#include "cm_tile.h"
#include "vek.h"

#include <limits.h>
#include <stdio.h>
#include <string.h>

#define OUT (TW_RUN | TW_CON | TW_LST)

namespace {

/* depth index; width; height; xOffset first, last, step; yOffset; ROI
   width first, last, step; ROI height first, last, step; mask columns
   first, last, step; mask rows first, last, step. */
typedef int RangeSet[19];

// Each row gives x offsets 7, 10, 13 and 16 and mask sides 3, 5 and 7. The anchors add up to (3 +
// 5 + 7) squared = 225, so a layout has 4 * 225 = 900 cases and a set 12 * 900 = 10800. With a 5
// pixel ROI and a reach of at most 6, columns 1 to 26 and rows 1 to 17 are touched, all inside the
// 33 by 33 picture.
const RangeSet kDataSets[5] = {
    {1, 33, 33, 7, 16, 3, 7, 5, 5, 1, 5, 5, 1, 3, 7, 2, 3, 7, 2},
    {2, 33, 33, 7, 16, 3, 7, 5, 5, 1, 5, 5, 1, 3, 7, 2, 3, 7, 2},
    {3, 33, 33, 7, 16, 3, 7, 5, 5, 1, 5, 5, 1, 3, 7, 2, 3, 7, 2},
    {4, 33, 33, 7, 16, 3, 7, 5, 5, 1, 5, 5, 1, 3, 7, 2, 3, 7, 2},
    {6, 33, 33, 7, 16, 3, 7, 5, 5, 1, 5, 5, 1, 3, 7, 2, 3, 7, 2},
};

// The alpha field is the number of the alpha channel, 0 when there is none; runSet also uses it to
// choose between the two model pictures.
struct Format {
    int nChannels, alpha;
    const char* model;
    const char* seq;
};
const Format kFormats[2] = {{3, 0, "RGB", "RGB"}, {4, 4, "RGBA", "RGBA"}};
const int kOrders[2] = {0, 1};
const int kAligns[1] = {4};
// A pair of zeros stands for plain images. The two tiled sizes are not square and mirror each
// other, so a mix-up of tile width and height can show.
const int kTiles[3][2] = {{0, 0}, {8, 16}, {16, 8}};
const double kPrecision = 1e-5;


// Turns the position in the depth menu into the depth index used in the first column of the data
// sets. Index 5 is left out, so the fifth choice, 32F, gives 6. The argument must be 0 to 4.
int depthIndexOf(int i)
{
    static const int idx[5] = {1, 2, 3, 4, 6};
    return idx[i];
}

/* Frees a plain image: header, data, ROI. */
void release(VekImage*& img)
{
    if (img) vekDeallocate(img, 31);
    img = NULL;
}

// A refused release is reported as a warning only; it does not change the status of the set, and
// the pointer is cleared either way.
void releaseTiled(VekImage*& img, const char* name)
{
    if (img && !tvekDeallocateImage(img, 31))
        tstWrite(OUT, "%sSome tiles of %s hasn't been released\n", cmfText(CMF_WARNING), name);
    img = NULL;
}

// Creates the ROI on the first call and reuses it later, always with channel of interest 0. The
// result is 0 only when creation failed. The case loop calls vekSetROI on the roi pointers
// directly and relies on this having succeeded before.
int setRoi(VekImage* img, int x, int y, int w, int h)
{
    if (!img->roi) img->roi = vekCreateROI(0, x, y, w, h);
    else vekSetROI(img->roi, 0, x, y, w, h);
    return img->roi != NULL;
}

// Replicated borders give neighbourhoods that reach past the picture defined pixels to read. The
// plain and tiled images are set alike, so that the filter and the reference work under the same
// rule.
void setBorder(VekImage* img)
{
    vekSetBorderMode(img, VEK_BORDER_REPLICATE, 15, 0);
}

// Reports the failure, marks the test undefined and returns -1. The caller stores that in status,
// which ends every loop that tests status >= 0.
int noMemory(const char* what, int code)
{
    tstWrite(OUT, "%s%s %s\n", cmfText(CMF_ERROR), cmfText(code), what);
    tstSetResult(TST_UNDEF, "Not enough memory");
    return -1;
}

// Creates a header without pixel data or ROI; the callers allocate the data and attach the ROI as
// separate steps.
VekImage* header(int nCh, int alpha, const char* model, const char* seq, int depth, int order,
                 int align, int w, int h)
{
    return vekCreateImageHeader(nCh, alpha, depth, model, seq, order, 0, align, w, h, NULL, NULL,
                                NULL, NULL);
}

/* 1 when every range of a custom set holds a value, so that its cases
   run; otherwise 0, after a line that names the first empty one (the set
   would end OK with nothing compared). */
int rangesRun(const RangeSet e)
{
    // The number is the index of the first value in the RangeSet; the last value of the range
    // follows directly after it.
    static const struct { int first; const char* name; } ranges[5] = {
        {3, "xOffsetROI"}, {7, "widthROI"}, {10, "heightROI"}, {13, "maskCols"},
        {16, "maskRows"}};
    for (const auto& r : ranges) {
        // Equal ends are allowed and give exactly one value: 5..5 runs once, while 5..4 is
        // refused.
        if (e[r.first] <= e[r.first + 1]) continue;
        tstWrite(OUT, "\nmin_%s=%d and max_%s=%d leave no value to test: nothing would be"
                      " compared\n", r.name, e[r.first], r.name, e[r.first + 1]);
        tstSetResult(TST_UNDEF, "Empty range");
        return 0;
    }
    return 1;
}

/* 1 when the custom set's ROIs start inside its image (the last x offset
   and the y offset within its sides); otherwise 0, after a line that names
   the offset and the side (the set would compare ROIs that hold no pixel
   of the image, or none at all). */
int offsetsInside(const RangeSet e)
{
    // Testing the last x offset covers the smaller ones too, since rangesRun has already made sure
    // that the first is not above the last.
    static const struct { int offset, side; const char *name, *sideName; } checks[2] = {
        {4, 1, "max_xOffsetROI", "width"}, {6, 2, "yOffsetROI", "height"}};
    for (const auto& c : checks) {
        // Only the start of the ROI is tested, not its far edge. With a width of 30 an offset of
        // 29 passes and 30 is refused.
        if (e[c.offset] < e[c.side]) continue;
        tstWrite(OUT, "\n%s=%d and %s=%d cannot be used together: a ROI starts inside its"
                      " image, at most at %d: nothing would be compared\n", c.name, e[c.offset],
                 c.sideName, e[c.side], e[c.side] - 1);
        tstSetResult(TST_UNDEF, "ROI outside the image");
        return 0;
    }
    return 1;
}

/* One data set: 0 OK, 1 errors, -1 undefined. */
int runSet(const RangeSet e, int number, int info, int* relFlag, double* rel)
{
    // The set is run in three stages: build one random colour picture with and without alpha,
    // convert it into each of the twelve layouts, then filter every ROI, mask and anchor of that
    // layout and compare with the reference.
    const int depth = cmfDepthByIndex(e[0]);
    const int W = e[1], H = e[2];
    int seedMode = 0;
    // The seed is printed in the heading of the set and again with each failure in the short form,
    // so that the random picture behind a result can be identified.
    const int seed = cmfGetSeed(&seedMode);
    const char* dn = cmfAttrName(24, depth);
    tstWrite(OUT, "\nNo. %-3d                     Random starting point: %10d", number, seed);
    tstWrite(OUT, "\n            depth: %3s ; width: %4d ; height: %4d ;", dn, W, H);
    tstWrite(OUT, "\n            ROI:  xOffset: %3d..%-3d,%1d ; yOffset: %3d        ;", e[3], e[4],
             e[5], e[6]);
    tstWrite(OUT, "\n                  width:   %3d..%-3d,%1d ; height:  %3d..%-3d,%1d ;", e[7],
             e[8], e[9], e[10], e[11], e[12]);
    tstWrite(OUT, "\n            Mask: nCols:   %3d..%-3d,%1d ; nRows:   %3d..%-3d,%1d ;", e[13],
             e[14], e[15], e[16], e[17], e[18]);
    // The full form prints a table with one row per case, so it needs these column heads; the
    // other forms end the line with a single verdict.
    if (info == CMF_INFO_FULL)
        tstWrite(OUT, "\n%s%s%s%s%s%s%s\n",
                 "\n|dep size    chns order al |      ROI      |   Mask    |tiles|FRltError|",
                 cmfText(CMF_RESULT), "|",
                 "\n|     W H                  |offsets   size |size anchor|     |         |",
                 "      |", "\n|                          |  X Y     W H  |C R   X Y  | W H |         |",
                 "      |");
    else
        tstWrite(OUT, "%12s: ", cmfText(CMF_RESULT));

    const bool fp = depth == VEK_DEPTH_32F;
    int status = 0;
    // Two masters are kept so that all layouts of a set show the same colours: this one serves the
    // RGB formats, pModelA the RGBA ones.
    VekImage* pModel = header(3, 0, "RGB", "RGB", depth, 0, 32, W, H);
    VekImage* pModelA = header(4, 4, "RGBA", "RGBA", depth, 0, 32, W, H);
    // Either header may exist when the other failed, so both go through release, which skips a
    // null pointer.
    if (!pModel || !pModelA) {
        release(pModel);
        release(pModelA);
        return noMemory(!pModel ? "for pModel image header" : "for pModelA image header",
                        CMF_NO_MEMORY);
    }
    // The floating point allocation is done while the headers still say 32f; the switch to 32s
    // further down comes only after the data exists.
    if (fp) {
        vekAllocateImageFP(pModel, 0, 0.0f);
        vekAllocateImageFP(pModelA, 1, 0.0f);
    } else {
        vekAllocateImage(pModel, 0, 0);
        vekAllocateImage(pModelA, 1, 0);
    }
    VekImage* pAlpha = NULL;
    if (!pModel->imageData || !pModelA->imageData) {
        status = noMemory("for data of model images", CMF_NO_MEMORY);
    } else {
        cmfFillRandom(pModel);
        // Adding zero serves as a copy of the random colours from the three-channel picture into
        // the four-channel one.
        if (fp) vekAddSFP(pModel, pModelA, 0.0f);
        else vekAddS(pModel, pModelA, 0);
        pAlpha = vekCreateImageJaehne(depth, W, H);
        if (!pAlpha) status = noMemory("for temporary image pAlpha", CMF_NO_MEMORY);
        else {
            // Channel of interest 4 directs the copy at the alpha channel, so the test pattern
            // lands there and the colours stay untouched.
            pModelA->roi = vekCreateROI(4, 0, 0, W, H);
            if (!pModelA->roi) status = noMemory("ROI structure of model image pModel_A", CMF_NOT_CREATED);
            else {
                vekCopy(pAlpha, pModelA);
                // Only the ROI is given up here; header and data are still needed. The pointer is
                // cleared because the whole image is released again at the end, and because a
                // channel left selected would narrow the later conversion.
                vekDeallocate(pModelA, 4);
                pModelA->roi = NULL;
            }
        }
        // Relabels the float data as 32-bit integers of the same size. With the source image
        // relabelled in the same way, vekConvert sees equal depths at both ends and has only the
        // layout to change.
        if (fp) pModel->depth = pModelA->depth = VEK_DEPTH_32S;
    }
    // Read after the random fill, this is the scale by which a 32f distance error is divided to
    // make it relative.
    const double magnitude = cmfLastPow10(NULL);

    // All loops go on while status is 0 or 1, so a failed comparison does not stop the set, but -1
    // leaves every level.
    for (int f = 0; f < 2 && status >= 0; f++)
        for (int o = 0; o < 2 && status >= 0; o++)
            for (int a = 0; a < 1 && status >= 0; a++)
                for (int t = 0; t < 3 && status >= 0; t++) {
                    const Format& fm = kFormats[f];
                    const int order = kOrders[o], align = kAligns[a];
                    const int tw = kTiles[t][0], th = kTiles[t][1];
                    // Both tile sides must be non-zero for the tiled path.
                    const bool tiled = tw && th;
                    VekImage *pSrc = NULL, *pDstMdl = NULL, *pDstTst = NULL, *pSrcT = NULL,
                             *pDstTstT = NULL;
                    pSrc = header(fm.nChannels, fm.alpha, fm.model, fm.seq, depth, order, align, W, H);
                    pDstMdl = header(fm.nChannels, fm.alpha, fm.model, fm.seq, depth, order, align, W, H);
                    if (!pSrc || !pDstMdl) {
                        status = noMemory(!pSrc ? "for pSrc image header" : "for pDstMdl image header",
                                          CMF_NO_MEMORY);
                    } else {
                        if (fp) {
                            vekAllocateImageFP(pSrc, 0, 0.0f);
                            // Matches the relabelled models for the conversion only; the real
                            // depth is put back before any filter sees the image.
                            pSrc->depth = VEK_DEPTH_32S;
                            vekAllocateImageFP(pDstMdl, 1, 0.0f);
                        } else {
                            vekAllocateImage(pSrc, 0, 0);
                            vekAllocateImage(pDstMdl, 1, 0);
                        }
                        if (!pSrc->imageData) status = noMemory("for pSrc image data", CMF_NO_MEMORY);
                        else if (!pDstMdl->imageData)
                            status = noMemory("for pDstMdl image data", CMF_NO_MEMORY);
                    }
                    if (status >= 0) {
                        // Changes the channel layout and data order from the model to those of
                        // this format; the alpha field picks the model with the same number of
                        // channels.
                        vekConvert(fm.alpha ? pModelA : pModel, pSrc);
                        if (vekGetErrStatus() != 0) {
                            tstWrite(OUT, "%s%s the converting of model to source image\n",
                                     cmfText(CMF_ERROR), cmfText(CMF_NOT_EXECUTED));
                            tstSetResult(TST_UNDEF, "Can't convert model image to pSrc");
                            status = -1;
                        }
                        // From here on the data is read as floating point again, by the reference
                        // as well as by the filter.
                        if (fp) pSrc->depth = VEK_DEPTH_32F;
                    }
                    if (status >= 0) {
                        if (!setRoi(pSrc, 0, 0, W, H) || !setRoi(pDstMdl, 0, 0, W, H))
                            status = noMemory("ROI structures of images pSrc or pDstMdl", CMF_NOT_CREATED);
                        else {
                            setBorder(pSrc);
                            setBorder(pDstMdl);
                        }
                    }
                    if (status >= 0) {
                        if (tiled) {
                            // The tiled pair is made from the plain pair, which stays in use: the
                            // reference always works on the plain images.
                            pSrcT = tvekCreateTiledImage(pSrc, NULL, tw, th);
                            pDstTstT = tvekCreateTiledImage(pDstMdl, NULL, tw, th);
                            if (!pSrcT || !pDstTstT)
                                status = noMemory("pSrc_T and/or pDstTst_T tiled images", CMF_NOT_CREATED);
                            else if (!setRoi(pSrcT, 0, 0, W, H) || !setRoi(pDstTstT, 0, 0, W, H))
                                status = noMemory("ROI structure of tiled images", CMF_NOT_CREATED);
                            else {
                                setBorder(pSrcT);
                                setBorder(pDstTstT);
                            }
                        } else {
                            // The clone starts with the same content as pDstMdl. That allows whole
                            // pictures to be compared later, pixels outside the ROI included.
                            pDstTst = vekCloneImage(pDstMdl);
                            if (!pDstTst)
                                status = noMemory("image pDstTst (clone of pDstMdl)", CMF_NOT_CREATED);
                            else {
                                if (!setRoi(pDstTst, 0, 0, W, H))
                                    status = noMemory("ROI structure of image pDstTst", CMF_NOT_CREATED);
                                else setBorder(pDstTst);
                            }
                        }
                    }
                    // The anchor loops depend on the mask, so each mask is tried with every anchor
                    // inside it: 3 columns by 5 rows give 15 cases. The steps must be at least 1,
                    // which the questions for a custom set enforce.
                    for (int rh = e[10]; rh <= e[11] && status >= 0; rh += e[12])
                        for (int rw = e[7]; rw <= e[8] && status >= 0; rw += e[9])
                            for (int xo = e[3]; xo <= e[4] && status >= 0; xo += e[5])
                                for (int nr = e[16]; nr <= e[17] && status >= 0; nr += e[18])
                                    for (int nc = e[13]; nc <= e[14] && status >= 0; nc += e[15])
                                        for (int ay = 0; ay < nr && status >= 0; ay++)
                                            for (int ax = 0; ax < nc && status >= 0; ax++) {
                        const int yo = e[6];
                        VekImage* libDst = tiled ? pDstTstT : pDstTst;
                        // All images get the ROI of the case anew, because the comparison at the
                        // end of the previous case widened some of them to the whole picture.
                        vekSetROI(pSrc->roi, 0, xo, yo, rw, rh);
                        vekSetROI(pDstMdl->roi, 0, xo, yo, rw, rh);
                        if (tiled) vekSetROI(pSrcT->roi, 0, xo, yo, rw, rh);
                        vekSetROI(libDst->roi, 0, xo, yo, rw, rh);
                        if (info == CMF_INFO_FULL)
                            tstWrite(OUT, "\n%3s%4dx%-4d %-4s %5s %2d [%3d,%-3d]%3dx%-3d%2dx%-2d[%2d,%-2d] %2dx%-2d",
                                     dn, W, H, fm.seq, cmfAttrName(25, order), align, xo, yo, rw, rh,
                                     nc, nr, ax, ay, tw, th);
                        // The reference result is computed from the plain source even for tiled
                        // cases, so both paths are judged by the same standard.
                        cmfGetMedianPixel(pSrc, pDstMdl, nc, nr, ax, ay);
                        if (tiled) {
                            vekColorMedianFilter(pSrcT, pDstTstT, nc, nr, ax, ay);
                            // The tiled result is flattened into a new plain image for each case,
                            // so that it can be compared with the plain reference; it is deleted
                            // again after the comparison.
                            pDstTst = tvekCreateNonTiledImage(pDstTstT);
                            if (!pDstTst) {
                                tstWrite(OUT, "%s%s resultant image pDstTst\n", cmfText(CMF_ERROR),
                                         cmfText(CMF_NOT_CREATED));
                                tstSetResult(TST_UNDEF, "Not enough memory");
                                status = -1;
                                // This leaves the anchorX loop only; the outer loops end because
                                // status is now -1.
                                break;
                            }
                        } else {
                            vekColorMedianFilter(pSrc, pDstTst, nc, nr, ax, ay);
                        }
                        // The whole picture is compared rather than the ROI, so a filter that
                        // writes outside its ROI is caught as well.
                        vekSetROI(pDstMdl->roi, 0, 0, 0, W, H);
                        if (pDstTst->roi) vekSetROI(pDstTst->roi, 0, 0, 0, W, H);
                        // A norm of the difference is 0 only when the compared samples agree, so
                        // for integer depths any other value fails the case.
                        const double err = vekNorm(pDstMdl, pDstTst, VEK_NORM_C);
                        bool fail = false;
                        if (err < 0 || err > 0) {
                            if (!fp) fail = true;
                            else {
                                *relFlag = 1;
                                // The distance sums are wanted for the filtered pixels only, so
                                // the ROI of the case is put back before they are computed.
                                vekSetROI(pDstMdl->roi, 0, xo, yo, rw, rh);
                                if (pDstTst->roi) vekSetROI(pDstTst->roi, 0, xo, yo, rw, rh);
                                *rel = cmfAbsoluteError(pSrc, pDstMdl, pDstTst, nc, nr, ax, ay) /
                                       magnitude;
                                // An error equal to the limit still passes. With a magnitude of
                                // 1000, a distance error of 0.005 gives 5e-6 and passes, while
                                // 0.02 gives 2e-5 and fails.
                                fail = *rel > kPrecision;
                            }
                        }
                        // In the plain path pDstTst is kept for the next case; here it belongs to
                        // this case alone and would leak if it were not deleted.
                        if (tiled) {
                            tvekDeleteImage(pDstTst);
                            pDstTst = NULL;
                        }
                        if (info == CMF_INFO_FULL) {
                            if (*relFlag) tstWrite(OUT, "% 1.3e", *rel);
                            else tstWrite(OUT, "%11s", " ");
                            if (fail) tstWrite(OUT, " %s", cmfText(CMF_FAIL));
                            else tstWrite(OUT, "  %s", cmfText(CMF_OK));
                        }
                        if (fail) {
                            // The short form stays quiet until a case fails and then prints
                            // everything that identifies it: seed, layout, tiles, ROI, mask and
                            // anchor.
                            if (info == CMF_INFO_SHORT) {
                                tstWrite(OUT, "%s                         Random starting point: %010d",
                                         cmfText(CMF_ERROR), seed);
                                tstWrite(OUT, "\n        depth: %3s; Channels: %-4s; dataOrder: %5s; align: %2d;",
                                         dn, fm.seq, cmfAttrName(25, order), align);
                                tstWrite(OUT, "\n        width: %4d; height: %4d; Tiles: width: %2d; height: %2d;",
                                         W, H, tw, th);
                                tstWrite(OUT, "\n        ROI:  xOffset: %3d; yOffset: %3d; width: %3d; height: %3d;",
                                         xo, yo, rw, rh);
                                tstWrite(OUT, "\n        Mask: nCols: %2d; nRows: %2d; anchorX: %2d; anchorY: %2d;",
                                         nc, nr, ax, ay);
                                if (*relFlag)
                                    tstWrite(OUT, "\n        Factors rlt.error: %1.8e; precision: %1.3e;",
                                             *rel, kPrecision);
                            }
                            // Marks the set as failed and carries on with the next case; status
                            // can only be 0 or 1 at this point.
                            status |= 1;
                        }
                    }
                    // The images belong to one layout and are freed on every way out of it,
                    // including a set-up that failed halfway; the release helpers accept pointers
                    // that are still null.
                    release(pSrc);
                    release(pDstMdl);
                    if (!tiled) release(pDstTst);
                    else tvekDeleteImage(pDstTst);
                    pDstTst = NULL;
                    releaseTiled(pSrcT, "pSrc_T");
                    releaseTiled(pDstTstT, "pDstTst_T");
                    if (status < 0 && info == CMF_INFO_FULL)
                        tstWrite(OUT, "%17s\n\nUndefined error !!!\n", cmfText(CMF_UNDEF));
                }
    // Gives the models their true depth back after the relabelling, before they are released. Both
    // exist here, since a missing header returned earlier.
    if (fp && pModel) pModel->depth = pModelA->depth = VEK_DEPTH_32F;
    release(pModel);
    release(pModelA);
    release(pAlpha);
    (void)seedMode;
    return status;
}

} // namespace

TST_BODY_LINE(tstColorMedianFilter);
// The function registers itself and is also the registered body. When tstRegisterTest returns 0
// the call ends there, without asking questions or running anything; otherwise it reads the mode
// and runs the chosen sets.
static int tstColorMedianFilter(void)
{
    if (!tstRegisterTest("vekColorMedianFilter", "Algorithm test for ColorMedianFilter ( Main test )",
                         "Algorithm", tstColorMedianFilter, "tstColorMedianFilter", __FILE__,
                         tstColorMedianFilterLine))
        return TST_OK;

    // Modes 3 to 5 ask for one custom set and modes from 6 on for set numbers; any lower mode runs
    // the built-in sets 1 to 5 with no details.
    int mode = 0;
    if (!cmfReadTestMode(&mode)) return TST_UNDEF;
    int info = CMF_INFO_NONE;
    int first = 1, last = 5;
    RangeSet custom;
    bool isCustom = false;
    if (mode >= 3 && mode <= 5) {
        static const char* const depthChoices = "/8U/8S/16U/16S/32F";
        int d = 0;
        if (!tstReadSelect(&d, "&__Depth", depthChoices, "8U", "Bit depth of image")) return TST_UNDEF;
        custom[0] = depthIndexOf(d);
        /* A step below 1 would never end its loop; an offset below 0 and a
           ROI or neighbourhood side below 1 are refused by libvek, and so
           are asked again at their question. */
        static const TstBoundParam reads[16] = {
            {"&min_xOffsetROI", "7", "Minimal value for incrementing of ROI X-offset", 0,
             TST_REACH_NONE},
            {"&max_xOffsetROI", "7", "Maximal value for incrementing of ROI X-offset", INT_MIN,
             TST_REACH_LOOP},
            {"&step_xOffsetROI", "1", "Step value for incrementing of ROI X-offset", 1,
             TST_REACH_STEP},
            {"&yOffsetROI", "7", "Y-offset of ROI", 0, TST_REACH_NONE},
            {"&min_widthROI", "1", "Minimal value for incrementing of ROI width", 1,
             TST_REACH_NONE},
            {"&max_widthROI", "16", "Maximal value for incrementing of ROI width", INT_MIN,
             TST_REACH_LOOP},
            {"&step_widthROI", "2", "Step value for incrementing of ROI width", 1, TST_REACH_STEP},
            {"&min_heightROI", "1", "Minimal value for incrementing of ROI height", 1,
             TST_REACH_NONE},
            {"&max_heightROI", "16", "Maximal value for incrementing of ROI height", INT_MIN,
             TST_REACH_LOOP},
            {"&step_heightROI", "2", "Step value for incrementing of ROI height", 1,
             TST_REACH_STEP},
            {"&min_maskCols", "3", "Minimal value for incrementing of mask columns", 1,
             TST_REACH_NONE},
            {"&max_maskCols", "7", "Maximal value for incrementing of mask columns", INT_MIN,
             TST_REACH_LOOP},
            {"&step_maskCols", "1", "Step value for incrementing of mask columns", 1,
             TST_REACH_STEP},
            {"&min_maskRows", "3", "Minimal value for incrementing of mask rows", 1,
             TST_REACH_NONE},
            {"&max_maskRows", "7", "Maximal value for incrementing of mask rows", INT_MIN,
             TST_REACH_LOOP},
            {"&step_maskRows", "1", "Step value for incrementing of mask rows", 1, TST_REACH_STEP},
        };
        TstReach reach = {0, 0, 0, 0, 0, 0};
        // The order counts: the sides and ranges must be read before they are checked, and
        // offsetsInside relies on rangesRun having passed. The first step that fails ends the test
        // as undefined.
        if (!cmfReadSides(&custom[1], &custom[2], "30", "30")
            || !tstReadBoundTable(&custom[3], reads, 16, &reach) || !rangesRun(custom)
            || !offsetsInside(custom))
            return TST_UNDEF;
        int im = 0;
        if (!tstReadSelect(&im, "&__InfoMode", cmfText(CMF_INFO_OUTPUT), cmfText(CMF_INFO_OUTPUT + 1),
                           cmfText(CMF_INFO_OUTPUT + 2)))
            return TST_UNDEF;
        // Three neighbouring menu positions share one level, so integer division gives it:
        // positions 3, 4 and 5 all become 1.
        info = im / 3;
        isCustom = true;
        // The custom set is reported as number 0, which keeps it apart from the built-in sets that
        // count from 1.
        first = last = 0;
    } else if (mode >= 6) {
        if (!cmfReadSetNumber(&info, &first, &last)) return TST_UNDEF;
    }
    // The starting point of the random numbers is asked for only in the modes that ask for other
    // settings too.
    if (mode >= 3 && !cmfReadRandStart()) return TST_UNDEF;

    int relFlag = 0;
    double rel = 0.0;
    // The built-in sets are passed as one flat table of 19 numbers per row. The first function
    // runs a set, the second turns its status into the closing text.
    return cmfRunSets(
        custom, isCustom, &kDataSets[0][0], 19, first, last,
        [&](const int* e, int number) { return runSet(e, number, info, &relFlag, &rel); },
        [&](int st) {
            // Only what runSet has not yet printed is added: the full form has a verdict in each
            // row, and the short form has already described its failures, so a plain fail is
            // written just for the form without details.
            if (st < 0) {
                if (info != CMF_INFO_FULL) tstWrite(OUT, "%s", cmfText(CMF_UNDEF));
            } else if (st == 0) {
                if (info != CMF_INFO_FULL) tstWrite(OUT, "%s", cmfText(CMF_OK));
            } else if (info == CMF_INFO_NONE) {
                tstWrite(OUT, "%s", cmfText(CMF_FAIL));
            }
        });
}

// Calling the test body is what registers it, because its first step is the call to
// tstRegisterTest.
static void tstRegColorMedianFilter(void)
{
    tstColorMedianFilter();
}

void tstRegCxacmdfl(void)
{
    tstRegColorMedianFilter();
}
