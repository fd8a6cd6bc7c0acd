/*
 * ceahist.cpp - the histogram algorithm test: vekComputeHisto (argument
 * 0), vekContrastStretch (1) and vekHistoEqualize (2) judged value for
 * value against the references of histref.h over a table of 22 layouts,
 * in plain, masked, tiled, interpolated and in-place passes.  Any
 * difference fails the run and is reported with its layout number; the
 * walk goes on.  Only a failure to build an image ends it (result -1, no
 * result box).
 */
#include "tst.h"
#include "tstreg.h"
#include "cm_tile.h"
#include "imgbasic.h"
#include "fltrandom.h"
#include "remapkit.h"
#include "histref.h"
#include "tstread.h"

#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

// Judges one histogram operation of the library against a separately computed answer, record by
// record. t_Hist keeps its argument in ceaArg, has ceaReadParams fill ceaP, then gives a random
// source per record to ceaHistoRecord (argument 0) or to ceaMapRecord, which runs the plain,
// masked, tiled and in-place passes. The passes share the tables of ceaLut: for arguments 1 and 2
// set A is the template drawn once per record, and B, C and D are working copies taken from it.
// Differences gather in ceaResult. The pass order matters, because the tiled pass can use up set A
// and the in-place pass overwrites the source.
#define CEA_OUT (TW_RUN | TW_CON | TW_LST)

/* depth, data order (0 pixel, 1 plane), ROI flag, source and destination
   channels, alpha channels and channels of interest. */
typedef struct {
    // A channel of interest counts from 1, and 0 selects no single channel. It takes effect only
    // with the ROI flag, since ceaImage stores it in the ROI. Channel counts may not exceed 3, the
    // number of records a LUT set holds.
    int depth, order, roi, srcCh, dstCh, srcAlpha, dstAlpha, srcCoi, dstCoi;
} histTestRecord;

// The position in this table matters: arguments 1 and 2 walk only indexes 0 to 19, so the 1u
// layouts have to stay behind the 8u and 16u ones. The index is also the number printed with a
// difference.
static const histTestRecord ceaRecords[22] = {
    {VEK_DEPTH_8U, 1, 0, 1, 1, 0, 0, 0, 0},  {VEK_DEPTH_8U, 0, 0, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_8U, 1, 1, 1, 1, 0, 0, 0, 0},  {VEK_DEPTH_8U, 0, 1, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_8U, 1, 0, 3, 3, 0, 0, 0, 0},  {VEK_DEPTH_8U, 0, 0, 3, 3, 0, 0, 0, 0},
    {VEK_DEPTH_8U, 1, 1, 3, 3, 0, 0, 1, 2},  {VEK_DEPTH_8U, 0, 1, 3, 3, 0, 0, 1, 2},
    {VEK_DEPTH_8U, 1, 1, 3, 3, 3, 3, 3, 3},  {VEK_DEPTH_8U, 0, 1, 3, 3, 3, 3, 3, 3},
    {VEK_DEPTH_16U, 1, 0, 1, 1, 0, 0, 0, 0}, {VEK_DEPTH_16U, 0, 0, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_16U, 1, 1, 1, 1, 0, 0, 0, 0}, {VEK_DEPTH_16U, 0, 1, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_16U, 1, 0, 3, 3, 0, 0, 0, 0}, {VEK_DEPTH_16U, 0, 0, 3, 3, 0, 0, 0, 0},
    {VEK_DEPTH_16U, 1, 1, 3, 3, 0, 0, 1, 2}, {VEK_DEPTH_16U, 0, 1, 3, 3, 0, 0, 1, 2},
    {VEK_DEPTH_16U, 1, 1, 3, 3, 3, 3, 3, 3}, {VEK_DEPTH_16U, 0, 1, 3, 3, 3, 3, 3, 3},
    {VEK_DEPTH_1U, 1, 0, 1, 1, 0, 0, 0, 0},  {VEK_DEPTH_1U, 1, 1, 1, 1, 0, 0, 0, 0},
};

/* The run parameters, in the order they are read. */
typedef struct {
    // Both ways of filling this structure keep each ROI inside its image: a ROI side is at most
    // the image side, and offset plus ROI side does not pass it. With the typed defaults, for
    // instance, xOffsrc 2 plus wRoisrc 9 is 11, within Wsrc 15.
    int Wsrc, Hsrc, Wdst, Hdst;
    int wRoisrc, hRoisrc, wRoidst, hRoidst;
    int xOffsrc, yOffsrc, xOffdst, yOffdst;
    int tileWidth, tileHeight;
} CeaParams;

static CeaParams ceaP;
static int ceaArg;
// Starts as TST_OK in ceaReadParams, becomes TST_FAIL on a difference and -1 when something could
// not be built. The passes never set it back to TST_OK, so one difference marks the whole run.
static int ceaResult;

/* The four LUT sets A, B, C, D: three records each and their pointers. */
enum { SET_A, SET_B, SET_C, SET_D };
static VekLUT ceaLut[4][3];
// The library and the references take an array of pointers, one per channel, so each set has its
// row of pointers beside the records. t_Hist wires them up before any pass runs.
static VekLUT* ceaSet[4][3];

// The number of values a sample can take, which sizes the LUT arrays and bounds the random table
// values. Any depth other than 8u and 16u counts as two levels.
static int ceaLevels(int depth)
{
    return depth == VEK_DEPTH_8U ? 256 : depth == VEK_DEPTH_16U ? 65536 : 2;
}

/* The channels an image's walk covers and the first of them. */
static void ceaChannels(const VekImage* img, int* n, int* off)
{
    // The channel of interest wins over the alpha rule. With three channels and channel of
    // interest 2 the walk is n = 1 from off = 1; with three channels, no alpha and no channel of
    // interest it is n = 3 from off = 0.
    if (img->roi && img->roi->coi) {
        *n = 1;
        *off = img->roi->coi - 1;
        return;
    }
    *n = img->nChannels - (img->alphaChannel ? 1 : 0);
    *off = 0;
}

// Can be called on a set that was never allocated or only partly so, because unused pointers are
// NULL and free ignores NULL. Setting the pointers back to NULL keeps a second call from freeing
// the same array twice, which the cleanup paths rely on.
static void ceaLutFree(int set, int nch)
{
    for (int c = 0; c < nch; c++) {
        VekLUT* t = &ceaLut[set][c];
        free(t->key);
        free(t->value);
        free(t->factor);
        t->key = t->value = t->factor = NULL;
        t->num = 1;
        t->interpolateType = VEK_LUT_LOOKUP;
    }
}

/* Key (levels + 1), value and, when asked, factor arrays (levels each) for
   the first nch records of a set; 0 when memory ran out. */
static int ceaLutAlloc(int set, int nch, int levels, int withFactor)
{
    for (int c = 0; c < nch; c++) {
        VekLUT* t = &ceaLut[set][c];
        t->key = (int*)calloc((size_t)levels + 1, sizeof(int));
        t->value = (int*)calloc((size_t)levels, sizeof(int));
        t->factor = withFactor ? (int*)calloc((size_t)levels, sizeof(int)) : NULL;
        // Arrays already made stay in the set on failure; the caller still has to run ceaLutFree
        // over all nch records.
        if (!t->key || !t->value || (withFactor && !t->factor)) return 0;
    }
    return 1;
}

/* Histogram records: num levels + 1, key[j] = j. */
static int ceaHistSet(int set, int nch, int levels)
{
    if (!ceaLutAlloc(set, nch, levels, 0)) return 0;
    for (int c = 0; c < nch; c++) {
        // The keys are the bounds of the bins, so there is one more key than there are values: 8u
        // gets the 257 keys 0 to 256 around 256 counts. The counts start at zero from calloc, so a
        // bin that neither side writes compares equal.
        ceaLut[set][c].num = levels + 1;
        for (int j = 0; j <= levels; j++) ceaLut[set][c].key[j] = j;
    }
    return 1;
}

/* Set `set` made a copy of A: ten keys and nine values. */
static void ceaRefresh(int set, int nch)
{
    for (int c = 0; c < nch; c++) {
        VekLUT* t = &ceaLut[set][c];
        const VekLUT* a = &ceaLut[SET_A][c];
        // The copy covers only the ten-key form that ceaMapRecord gives set A, and both sets must
        // be allocated already. The type goes back to lookup whatever A has at the moment, and
        // factors are not copied, as the working sets have none.
        t->num = 10;
        t->interpolateType = VEK_LUT_LOOKUP;
        memcpy(t->key, a->key, 10 * sizeof(int));
        memcpy(t->value, a->value, 9 * sizeof(int));
    }
}

// Touches set A only. The copies made by ceaRefresh do not follow it, so the interpolated runs
// have to use A directly.
static void ceaSetType(int nch, int type)
{
    for (int c = 0; c < nch; c++) ceaLut[SET_A][c].interpolateType = type;
}

/* A difference between two histogram sets over levels (argument 0). */
static int ceaHistDiffer(int x, int y, int n, int o, int levels)
{
    for (int c = 0; c < n; c++) {
        const VekLUT* a = &ceaLut[x][c + o];
        const VekLUT* b = &ceaLut[y][c + o];
        // The last key has no value beside it, so it is compared on its own; the loop below then
        // handles key and value in pairs. For 8u that is key 256 here and indexes 0 to 255 in the
        // loop.
        if (a->key[levels] != b->key[levels]) return 1;
        for (int j = 0; j < levels; j++)
            if (a->key[j] != b->key[j] || a->value[j] != b->value[j]) return 1;
    }
    return 0;
}

/* A difference between two ten-key tables (argument 2). */
static int ceaLutDiffer(int x, int y, int n, int o)
{
    for (int c = 0; c < n; c++) {
        const VekLUT* a = &ceaLut[x][c + o];
        const VekLUT* b = &ceaLut[y][c + o];
        // x and y may be any two sets, but the offset is applied to both, so they must hold their
        // tables at the same channel positions.
        if (a->num != b->num) return 1;
        for (int j = 0; j < 9; j++)
            if (a->key[j] != b->key[j] || a->value[j] != b->value[j]) return 1;
    }
    return 0;
}

/* Records a difference: the result fails, the message and the layouts. */
static void ceaFail(const VekImage* a, const VekImage* b, const char* msg, int rec,
                    const char* extra)
{
    // Only records the difference and returns, so the calling pass carries on and still frees its
    // images. msg is used as the format and must consume exactly one int, the record number; extra
    // goes through "%s" and is printed as it stands. b is NULL for the histogram passes, which
    // have no destination.
    ceaResult = TST_FAIL;
    tstWrite(CEA_OUT, msg, rec);
    if (extra) tstWrite(CEA_OUT, "%s", extra);
    printHistConfig(a, b);
}

/* An image of the record's layout, allocated with fill 0, with a ROI when
   the record has the flag; NULL (result -1) when something cannot be made. */
static VekImage* ceaImage(const histTestRecord* r, int nch, int alpha, int w, int h, int coi,
                          int xo, int yo, int rw, int rh)
{
    VekImage* img = vekCreateImageHeader(nch, alpha, r->depth, "RGBA", "RGBA", r->order, 0, 4,
                                         w, h, NULL, NULL, NULL, NULL);
    if (!img) return NULL;
    // From here on each failure releases what was built so far, so a caller gets either a complete
    // image or NULL and has nothing to clean up.
    if (!tvekAllocateImage(img, 1, 0.0)) {
        deallocateImage(img);
        return NULL;
    }
    if (r->roi) {
        img->roi = vekCreateROI(coi, xo, yo, rw, rh);
        if (!img->roi) {
            deallocateImage(img);
            return NULL;
        }
    }
    return img;
}

// Each call draws new random pixels, so two sources of the same record differ. A pass that needs
// the same pixels twice has to copy them, as ceaInPlacePass does.
static VekImage* ceaSource(const histTestRecord* r)
{
    VekImage* img = ceaImage(r, r->srcCh, r->srcAlpha, ceaP.Wsrc, ceaP.Hsrc, r->srcCoi,
                             ceaP.xOffsrc, ceaP.yOffsrc, ceaP.wRoisrc, ceaP.hRoisrc);
    if (img) fillImageRandom(img);
    return img;
}

static VekImage* ceaDest(const histTestRecord* r)
{
    return ceaImage(r, r->dstCh, r->dstAlpha, ceaP.Wdst, ceaP.Hdst, r->dstCoi, ceaP.xOffdst,
                    ceaP.yOffdst, ceaP.wRoidst, ceaP.hRoidst);
}

/* A destination-sized image with the source's ROI values (tiled passes). */
static VekImage* ceaDestSrcRoi(const histTestRecord* r)
{
    // The ROI offset, size and channel of interest are the source's, while the image size and
    // channel count stay the destination's. In the tiled pass both sides therefore carry the same
    // ROI values.
    return ceaImage(r, r->dstCh, r->dstAlpha, ceaP.Wdst, ceaP.Hdst, r->srcCoi, ceaP.xOffsrc,
                    ceaP.yOffsrc, ceaP.wRoisrc, ceaP.hRoisrc);
}

/* A mask of w x h filled with fill, a random quarter disc from its corner,
   and with the ROI flag the ROI given. */
static VekImage* ceaMask(const histTestRecord* r, int w, int h, double fill, int xo, int yo,
                         int rw, int rh)
{
    VekImage* m = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "G", "G", 1, 0, 4, w, h, NULL, NULL,
                                       NULL, NULL);
    if (!m) return NULL;
    if (!tvekAllocateImage(m, 1, fill)) {
        deallocateImage(m);
        return NULL;
    }
    fltRandomDiscMask(m);
    // The mask gets a ROI of its own, equal to that of the image it will be attached to, so that
    // both cover the same area. Its channel of interest is 0, as a mask has one channel.
    if (r->roi) {
        m->roi = vekCreateROI(0, xo, yo, rw, rh);
        if (!m->roi) {
            deallocateImage(m);
            return NULL;
        }
    }
    return m;
}

static void ceaStretchRef(const VekImage* s, VekImage* d, const VekImage* mask, int w, int h,
                          int n)
{
    // Every depth other than 8u is taken as 16u. That holds because the 1u records lie past index
    // 19 and are not reached by arguments 1 and 2.
    if (s->depth == VEK_DEPTH_8U)
        contrastStretchReference8u(s, d, mask, w, h, n, ceaSet[SET_A]);
    else
        contrastStretchReference16u(s, d, mask, w, h, n, ceaSet[SET_A]);
}

// The reference always works on set B, so B must be refreshed from A before the call and can be
// compared with the library's table after it.
static void ceaEqualizeRef(const VekImage* s, VekImage* d, const VekImage* mask, int w, int h,
                           int n)
{
    if (s->depth == VEK_DEPTH_8U)
        histoEqualizeReference8u(s, d, mask, w, h, n, ceaSet[SET_B]);
    else
        histoEqualizeReference16u(s, d, mask, w, h, n, ceaSet[SET_B]);
}

/* Argument 0 on one record; 0 when something could not be built. */
static int ceaHistoRecord(const histTestRecord* r, int rec, VekImage* src)
{
    const int L = ceaLevels(r->depth);
    int n, o, w, h;
    ceaChannels(src, &n, &o);
    // A histogram has no destination, so the source stands on both sides and the result is the
    // size of its own area.
    commonRoiSize(src, src, &w, &h);
    const int nch = src->nChannels;
    int ok = ceaHistSet(SET_A, nch, L) && ceaHistSet(SET_B, nch, L);

    if (ok) {
        vekComputeHisto(src, ceaSet[SET_A]);
        // The 1u reference takes no channel count; the 1u records of the table have a single
        // channel.
        if (r->depth == VEK_DEPTH_1U) computeHistoReference1u(src, w, h, ceaSet[SET_B]);
        else if (r->depth == VEK_DEPTH_8U) computeHistoReference8u(src, w, h, n, ceaSet[SET_B]);
        else computeHistoReference16u(src, w, h, n, ceaSet[SET_B]);
        if (ceaHistDiffer(SET_A, SET_B, n, o, L))
            ceaFail(src, NULL, " unequal result in test#  %d \n", rec, NULL);
        // Set A is rebuilt so that the tiled run starts from zero counts and cannot pass on the
        // numbers left by the plain run. Set B is kept, because the tiled image is made from the
        // same source and must give the same histogram.
        ceaLutFree(SET_A, nch);
        ok = ceaHistSet(SET_A, nch, L);
    }
    if (ok) {
        VekImage* tiled = tvekCreateTiledImage(src, tvekCheckedCallBack, ceaP.tileWidth,
                                               ceaP.tileHeight);
        if (!tiled) {
            ok = 0;
        } else {
            vekComputeHisto(tiled, ceaSet[SET_A]);
            if (ceaHistDiffer(SET_A, SET_B, n, o, L))
                ceaFail(tiled, NULL, " unequal result in test#  %d \n", rec, NULL);
            tvekDeleteImage(tiled);
        }
        ceaLutFree(SET_A, nch);
        ceaLutFree(SET_B, nch);
        // The mask changes the expected counts, so this time both sets start anew. The leading ok
        // stops the allocation once the tiled image could not be made.
        ok = ok && ceaHistSet(SET_A, nch, L) && ceaHistSet(SET_B, nch, L);
    }
    if (ok) {
        VekImage* mask = ceaMask(r, ceaP.Wsrc, ceaP.Hsrc, 0.0, ceaP.xOffsrc, ceaP.yOffsrc,
                                 ceaP.wRoisrc, ceaP.hRoisrc);
        if (!mask) {
            ok = 0;
        } else {
            // The mask stays attached to src when the function returns. This pass therefore has to
            // come last, as the plain and tiled runs above need the source without a mask.
            src->maskROI = mask;
            vekComputeHisto(src, ceaSet[SET_A]);
            if (r->depth == VEK_DEPTH_1U) computeHistoReference1u(src, w, h, ceaSet[SET_B]);
            else if (r->depth == VEK_DEPTH_8U) computeHistoReference8u(src, w, h, n, ceaSet[SET_B]);
            else computeHistoReference16u(src, w, h, n, ceaSet[SET_B]);
            if (ceaHistDiffer(SET_A, SET_B, n, o, L))
                ceaFail(src, NULL, " unequal result in test#  %d \n", rec, " src has maskROI\n");
        }
    }
    // Reached on success and failure alike. Sets that are already freed or were never filled hold
    // NULL pointers, so freeing them again here does no harm.
    ceaLutFree(SET_A, nch);
    ceaLutFree(SET_B, nch);
    return ok;
}

/* Arguments 1 and 2: the masked pass (with set A as it stands); 0 when
   something could not be built. */
static int ceaMaskedPass(const histTestRecord* r, int rec, int n, int od, int interp)
{
    // Works on a source of its own instead of the caller's, which thus stays unmasked for the
    // later passes. Each step is tried only if the one before it succeeded, so testing md alone
    // tells whether all five images exist.
    VekImage* s = ceaSource(r);
    VekImage* d = s ? ceaDest(r) : NULL;
    VekImage* ref = d ? ceaDest(r) : NULL;
    VekImage* ms = ref ? ceaMask(r, ceaP.Wsrc, ceaP.Hsrc, 1.0, ceaP.xOffsrc, ceaP.yOffsrc,
                                 ceaP.wRoisrc, ceaP.hRoisrc) : NULL;
    VekImage* md = ms ? ceaMask(r, ceaP.Wdst, ceaP.Hdst, 1.0, ceaP.xOffdst, ceaP.yOffdst,
                                ceaP.wRoidst, ceaP.hRoidst) : NULL;
    if (!md) {
        deallocateImage(ms);
        deallocateImage(ref);
        deallocateImage(d);
        deallocateImage(s);
        return 0;
    }
    s->maskROI = ms;
    d->maskROI = md;
    // The library's destination and the reference image share one mask object, so both runs are
    // limited to the same destination pixels. The sharing also matters at the end, where the mask
    // must not be freed twice.
    ref->maskROI = md;
    int w, h;
    commonRoiSize(s, d, &w, &h);
    // The library finds the two masks on the images, but the reference takes a single mask
    // argument, so source and destination masks are merged for it. w and h go in by address, and
    // the reference uses whatever combineMasks leaves in them.
    VekImage* combined = combineMasks(s, d, &w, &h);
    if (!combined) {
        ceaResult = TST_FAIL;
        tstWrite(CEA_OUT, " Null pointer for mask, test# %d \n", rec);
    }
    if (ceaArg == 1) {
        // The lookup or interpolation type is whatever set A has now; interp only picks the
        // message text. The caller must therefore call ceaSetType before asking for the
        // interpolated pass.
        vekContrastStretch(s, d, ceaSet[SET_A]);
        ceaStretchRef(s, ref, combined, w, h, n);
    } else {
        // The library gets C and the reference gets B, both fresh copies of A. The resulting
        // tables are compared below, so the two runs must start equal and may not share one set.
        ceaRefresh(SET_B, s->nChannels);
        ceaRefresh(SET_C, s->nChannels);
        vekHistoEqualize(s, d, ceaSet[SET_C]);
        ceaEqualizeRef(s, ref, combined, w, h, n);
    }
    if (compareHistImages(ref, d)) {
        const char* msg = ceaArg == 2 ? " unequal result in compare images test# %d\n"
                        : interp ? " unequal result in compare images for VEK_LUT_INTER, test# %d \n"
                                 : " unequal result in compare images, VEK_LUT_LOOKUP, test# %d\n";
        ceaFail(s, d, msg, rec, interp ? " src & dst has maskROI \n" : " src && dst has maskROI \n");
    }
    if (ceaArg == 2 && ceaLutDiffer(SET_C, SET_B, n, od))
        ceaFail(s, d, " unequal result in compare LUT, test#  %d \n", rec,
                " src && dst has maskROI \n");
    deallocateImage(s);
    deallocateImage(d);
    // ref points to the same mask as d, so it is released by a different call from the other
    // images; one mask may be freed only once.
    vekDeallocate(ref, 15);
    deallocateImage(combined);
    return 1;
}

/* A tiled pass (first or interpolated); 0 when something could not be
   built. */
static int ceaTiledPass(const histTestRecord* r, int rec, VekImage* src, int n, int interp)
{
    VekImage* d = ceaDestSrcRoi(r);
    VekImage* ref = d ? ceaDestSrcRoi(r) : NULL;
    VekImage *ts = NULL, *td1 = NULL, *td2 = NULL, *p1 = NULL, *p2 = NULL;
    int ok = ref != NULL;
    if (ok) {
        ts = tvekCreateTiledImage(src, tvekCheckedCallBack, ceaP.tileWidth, ceaP.tileHeight);
        // Both tiled destinations are made from ref while it is still blank. This has to happen
        // before the reference runs, or they would be built from an image that already holds the
        // expected answer.
        td1 = tvekCreateTiledImage(ref, tvekCheckedCallBack, ceaP.tileWidth, ceaP.tileHeight);
        td2 = tvekCreateTiledImage(ref, tvekCheckedCallBack, ceaP.tileWidth, ceaP.tileHeight);
        ok = ts && td1 && td2;
    }
    const int nch = src->nChannels;
    if (ok && ceaArg == 2 && !ceaLutAlloc(SET_D, nch, ceaLevels(r->depth), 0)) ok = 0;
    if (ok) {
        int w, h;
        commonRoiSize(src, ref, &w, &h);
        if (ceaArg == 1) {
            ceaSetType(nch, interp ? VEK_LUT_INTER : VEK_LUT_LOOKUP);
            // The three calls cover tiled to plain, plain to tiled and tiled to tiled. One plain
            // reference run serves all of them, since tiling must not change a pixel value.
            vekContrastStretch(ts, d, ceaSet[SET_A]);
            vekContrastStretch(src, td1, ceaSet[SET_A]);
            vekContrastStretch(ts, td2, ceaSet[SET_A]);
            ceaStretchRef(src, ref, NULL, w, h, n);
        } else {
            // The copies have to be taken before the calls, because the third call works on set A
            // itself and A is the origin of every copy. Each call has its own table, so that each
            // can be compared with B afterwards.
            ceaRefresh(SET_B, nch);
            ceaRefresh(SET_C, nch);
            ceaRefresh(SET_D, nch);
            vekHistoEqualize(ts, d, ceaSet[SET_C]);
            vekHistoEqualize(src, td1, ceaSet[SET_D]);
            vekHistoEqualize(ts, td2, ceaSet[SET_A]);
            ceaEqualizeRef(src, ref, NULL, w, h, n);
        }
        // The comparison is made on untiled images, so the two tiled results are converted first.
        // If a conversion fails, the pass counts as not built and compares nothing.
        p1 = tvekCreateNonTiledImage(td1);
        p2 = tvekCreateNonTiledImage(td2);
        ok = p1 && p2;
    }
    if (ok) {
        int d1 = compareHistImages(ref, d), d2 = compareHistImages(ref, p1);
        int d3 = compareHistImages(ref, p2);
        // The three results share one message, followed by the layouts of just the pairs that
        // differ. This is why the pass writes the message itself instead of calling ceaFail for
        // each pair.
        if (d1 || d2 || d3) {
            ceaResult = TST_FAIL;
            tstWrite(CEA_OUT, ceaArg == 2 ? " unequal result in compare images, test# %d \n"
                              : interp ? " unequal result in compare images for VEK_LUT_INTER, test#  %d \n"
                                       : " unequal result in compare images for VEK_LUT_LOOKUP, test# %d \n",
                     rec);
            if (d1) printHistConfig(ts, d);
            if (d2) printHistConfig(src, td1);
            if (d3) printHistConfig(ts, td2);
        }
        if (ceaArg == 2) {
            if (ceaLutDiffer(SET_C, SET_B, n, 0))
                ceaFail(ts, d, " unequal result in compare LUT in test#  %d \n", rec, NULL);
            if (ceaLutDiffer(SET_D, SET_B, n, 0))
                ceaFail(src, td1, " unequal result in compare LUT in test#  %d \n", rec, NULL);
            if (ceaLutDiffer(SET_A, SET_B, n, 0))
                ceaFail(ts, td1, " unequal result in compare LUT, test#  %d \n", rec, NULL);
        }
    }
    // Set D exists only within this pass. Sets A, B and C belong to ceaMapRecord, which frees them
    // after the last pass.
    if (ceaArg == 2) ceaLutFree(SET_D, nch);
    deallocateImage(d);
    deallocateImage(ref);
    deallocateImage(p1);
    deallocateImage(p2);
    if (ts) tvekDeleteImage(ts);
    if (td1) tvekDeleteImage(td1);
    if (td2) tvekDeleteImage(td2);
    return ok;
}

/* The in-place pass; 0 when something could not be built. */
static int ceaInPlacePass(const histTestRecord* r, int rec, VekImage* src, int n, int od)
{
    // c1 keeps the pixels as they were before the in-place call, and c2 takes the result computed
    // from them. Both have the source's layout and ROI, so the in-place and the separate result
    // can be compared directly. No reference is used here: the library is checked against itself.
    VekImage* c1 = ceaImage(r, r->srcCh, r->srcAlpha, ceaP.Wsrc, ceaP.Hsrc, r->srcCoi,
                            ceaP.xOffsrc, ceaP.yOffsrc, ceaP.wRoisrc, ceaP.hRoisrc);
    VekImage* c2 = c1 ? ceaImage(r, r->srcCh, r->srcAlpha, ceaP.Wsrc, ceaP.Hsrc, r->srcCoi,
                                 ceaP.xOffsrc, ceaP.yOffsrc, ceaP.wRoisrc, ceaP.hRoisrc) : NULL;
    if (!c2) {
        deallocateImage(c1);
        return 0;
    }
    const int nch = src->nChannels;
    if (ceaArg == 1) {
        static const char* const msgs[2] = {
            " unequal result for IN_PLACE && VEK_LUT_LOOKUP, test# %d \n",
            " unequal result for IN_PLACE && VEK_LUT_INTER, test# %d \n"};
        for (int interp = 0; interp < 2; interp++) {
            // The copy must come before the in-place call, which destroys src. In the second round
            // src already holds the result of the first, so the interpolated check runs on
            // stretched pixels, with c1 copied anew to match.
            vekCopy(src, c1);
            ceaSetType(nch, interp ? VEK_LUT_INTER : VEK_LUT_LOOKUP);
            vekContrastStretch(src, src, ceaSet[SET_A]);
            vekContrastStretch(c1, c2, ceaSet[SET_A]);
            if (compareHistImages(c2, src)) ceaFail(src, src, msgs[interp], rec, NULL);
        }
    } else {
        // B and C start as equal copies of A, so any difference between them afterwards comes from
        // working in place. After the tiled pass A may no longer hold the values first drawn,
        // which does not matter here, as both sides start from the same ones.
        ceaRefresh(SET_B, nch);
        ceaRefresh(SET_C, nch);
        vekCopy(src, c1);
        vekHistoEqualize(src, src, ceaSet[SET_B]);
        vekHistoEqualize(c1, c2, ceaSet[SET_C]);
        if (compareHistImages(c2, src))
            ceaFail(src, src, " unequal result for IN_PLACE & compare images, test# %d \n", rec,
                    NULL);
        if (ceaLutDiffer(SET_C, SET_B, n, od))
            ceaFail(src, c2, " unequal result in compare LUT, test# %d \n", rec, NULL);
    }
    deallocateImage(c1);
    deallocateImage(c2);
    return 1;
}

/* Arguments 1 and 2 on one record: 1 to go on, 0 when something could not
   be built, -2 when the channel counts differ. */
static int ceaMapRecord(const histTestRecord* r, int rec, VekImage* src)
{
    VekImage* d = ceaDest(r);
    VekImage* ref = d ? ceaDest(r) : NULL;
    if (!ref) {
        deallocateImage(d);
        return 0;
    }
    int n, o, nd, od;
    ceaChannels(src, &n, &o);
    ceaChannels(d, &nd, &od);
    // Both walks must cover the same number of channels for the passes to make sense. Each of the
    // 20 records used here meets this, so the check guards later changes to the table. No LUT is
    // allocated yet, so freeing the two images is enough.
    if (n != nd) {
        deallocateImage(d);
        deallocateImage(ref);
        return -2;
    }
    const int L = ceaLevels(r->depth);
    const int nch = src->nChannels;
    int ok = ceaLutAlloc(SET_A, nch, L, 1);
    if (ok) {
        // Ten evenly spaced keys bound nine intervals, with room left at both ends. For 8u the
        // step is 256 / 11 = 23 and the keys run from 23 to 230; for 16u it is 5957 and they run
        // from 5957 to 59570. A depth of two levels would give a step of 0 and equal keys.
        const int step = L / 11;
        for (int c = 0; c < nch; c++) {
            VekLUT* t = &ceaLut[SET_A][c];
            t->num = 10;
            for (int i = 0; i < 10; i++) t->key[i] = step * (i + 1);
            for (int i = 0; i < 9; i++) t->value[i] = randomInRange(0, L - 1);
            for (int i = 0; i < 9; i++) t->factor[i] = randomInRange(0, L - 1);
            t->interpolateType = VEK_LUT_LOOKUP;
        }
    }
    if (ok && ceaArg == 2) {
        // B and C are needed only for the equalization, where reference and library each work on a
        // table of their own. The stretch hands set A to both.
        ok = ceaLutAlloc(SET_B, nch, L, 0) && ceaLutAlloc(SET_C, nch, L, 0);
        if (ok) {
            ceaRefresh(SET_B, nch);
            ceaRefresh(SET_C, nch);
        }
    }
    if (ok) {
        int w, h;
        commonRoiSize(src, d, &w, &h);
        if (ceaArg == 1)
            contrastStretchWithReference(src, d, ref, 0, w, h, n, ceaSet[SET_A]);
        else
            histoEqualizeWithReference(src, d, ref, 0, w, h, n, ceaSet[SET_C], ceaSet[SET_B]);
        if (compareHistImages(ref, d))
            ceaFail(src, d, ceaArg == 1 ? " unequal result for VEK_LUT_LOOKUP, test# %d\n"
                                        : " unequal result in compare images, test# %d \n",
                    rec, NULL);
        if (ceaArg == 2 && ceaLutDiffer(SET_C, SET_B, n, od))
            ceaFail(src, d, " unequal result in compare LUT, test#  %d \n", rec, NULL);
    }
    deallocateImage(d);
    deallocateImage(ref);

    // The plain images are gone by now; each later pass builds its own. The leading ok skips the
    // remaining passes after a failed build, while the LUT sets are still freed at the end.
    ok = ok && ceaMaskedPass(r, rec, n, od, 0);
    if (ok) {
        // Set before the plain and masked interpolated runs, neither of which sets the type
        // itself. The tiled and in-place passes choose it again for argument 1.
        ceaSetType(nch, VEK_LUT_INTER);
        if (ceaArg == 1) {
            VekImage* d2 = ceaDest(r);
            VekImage* ref2 = d2 ? ceaDest(r) : NULL;
            if (!ref2) {
                deallocateImage(d2);
                ok = 0;
            } else {
                int w, h;
                commonRoiSize(src, d2, &w, &h);
                contrastStretchWithReference(src, d2, ref2, 0, w, h, n, ceaSet[SET_A]);
                if (compareHistImages(ref2, d2))
                    ceaFail(src, d2, " unequal result in compare images,VEK_LUT_INTER, test# %d \n",
                            rec, NULL);
                deallocateImage(d2);
                deallocateImage(ref2);
                ok = ceaMaskedPass(r, rec, n, od, 1);
            }
        }
    }
    ok = ok && ceaTiledPass(r, rec, src, n, 0);
    if (ok && ceaArg == 1) ok = ceaTiledPass(r, rec, src, n, 1);
    // This pass must stay last, since it overwrites src, which the plain and tiled passes read.
    ok = ok && ceaInPlacePass(r, rec, src, n, od);
    ceaLutFree(SET_A, nch);
    if (ceaArg == 2) {
        ceaLutFree(SET_B, nch);
        ceaLutFree(SET_C, nch);
    }
    return ok;
}

/* The widest images of the table: three 16-bit channels in either order,
   rows aligned to 4 bytes. */
static int ceaImageFits(int w, int h)
{
    // The first test is pixel order, with 3 * w samples in a row of one plane; the second is plane
    // order, with w samples a row in three planes. The cast comes before the product, because a
    // typed width of 1000000000 times 3 would overflow an int.
    return tstLayoutFits((int64_t)w * 3, h, 16, 1, 4) && tstLayoutFits(w, h, 16, 3, 4);
}

/* The tile store of the widest layout over the larger of the two images. */
static int ceaTilesFit(int tw, int th)
{
    // Width and height are maximised separately: 100x10 and 20x80 are checked as 100x80. Both
    // image sizes must already be in ceaP, so the tile question comes after the image questions.
    // Three 16-bit channels take 6 bytes a pixel.
    const int w = ceaP.Wsrc > ceaP.Wdst ? ceaP.Wsrc : ceaP.Wdst;
    const int h = ceaP.Hsrc > ceaP.Hdst ? ceaP.Hsrc : ceaP.Hdst;
    return tstTilesFit(w, h, tw, th, 6);
}

/* A ROI side within 1..side of the image's side, its default held to that
   side, so that a side typed alone never makes the default unusable. */
static int ceaReadRoiSide(int* value, const char* name, int def, const char* help,
                          const char* sideKey, int side)
{
    char defText[16], rule[96];
    // With a default of 9 and an image side of 5 the question offers 5, and the accepted range is
    // 1 to 5. The rule text names the side's key, so a refusal shows which earlier answer set the
    // limit.
    snprintf(defText, sizeof defText, "%d", def < side ? def : side);
    snprintf(rule, sizeof rule, "a ROI side of an image of %s=%d is 1 to %d", sideKey, side,
             side);
    return tstReadWithin(value, name, defText, help, 1, side, rule);
}

/* A ROI offset that keeps the ROI inside its image, its default held
   likewise. */
static int ceaReadRoiOffset(int* value, const char* name, int def, const char* help,
                            const char* roiKey, int roi, const char* sideKey, int side)
{
    char defText[16], rule[128];
    // The ROI side was already held to the image side, so most is never negative. A side of 15
    // with a ROI of 14 leaves offsets 0 to 1, and a default of 2 becomes 1; a ROI as wide as the
    // image leaves only 0.
    const int most = side - roi;
    snprintf(defText, sizeof defText, "%d", def < most ? def : most);
    snprintf(rule, sizeof rule, "a ROI of %s=%d lies in an image of %s=%d at an offset of 0 to %d",
             roiKey, roi, sideKey, side, most);
    return tstReadWithin(value, name, defText, help, 0, most, rule);
}

static int ceaReadParams(void)
{
    int random;
    if (!tstReadSelect(&random, "&Random_Param", "/N/Y", "Y", "Random parameters for test?"))
        return -1;
    ceaResult = TST_OK;
    CeaParams* p = &ceaP;
    if (random) {
        // The order of the draws matters: each ROI side is limited by its image side, and each
        // offset by what the ROI leaves free. An image 60 wide with a ROI of 25 gets an offset of
        // at most 35. Tile sides are multiples of 8, up to 24.
        p->Wsrc = randomInRange(50, 100);
        p->Hsrc = randomInRange(50, 100);
        p->Wdst = randomInRange(50, 100);
        p->Hdst = randomInRange(50, 100);
        p->wRoisrc = randomInRange(4, p->Wsrc);
        p->hRoisrc = randomInRange(4, p->Hsrc);
        p->wRoidst = randomInRange(4, p->Wdst);
        p->hRoidst = randomInRange(4, p->Hdst);
        p->xOffsrc = randomInRange(0, p->Wsrc - p->wRoisrc);
        p->yOffsrc = randomInRange(0, p->Hsrc - p->hRoisrc);
        p->xOffdst = randomInRange(0, p->Wdst - p->wRoidst);
        p->yOffdst = randomInRange(0, p->Hdst - p->hRoidst);
        p->tileWidth = 8 * randomInRange(1, 3);
        p->tileHeight = 8 * randomInRange(1, 3);
        return 1;
    }
    /* Sides below 1, images libvek cannot lay out and tile stores past
       2 GB (the test ended without a result, naming nothing) are refused
       at their question; the test's tile kit takes tile sides of 8, 16,
       ... */
    static const TstSides srcSides = {"&Wsrc", "15", "Width of image src", "&Hsrc", "14",
                                      "Height of image src", "an image side is 1 or more",
                                      "an image", "three 16-bit channels", ceaImageFits, 1};
    static const TstSides dstSides = {"&Wdst", "13", "Width of image dst", "&Hdst", "12",
                                      "Height of image dst", "an image side is 1 or more",
                                      "an image", "three 16-bit channels", ceaImageFits, 1};
    static const TstSides tiles = {"&tileWidth", "8", "Width of tile", "&tileHeight", "8",
                                   "Height of tile", "a tile side is 1 or more", "a tile",
                                   "three 16-bit channels", ceaTilesFit, 8};
    // The image sides come first because every later limit is computed from them. The questions
    // after that are joined by &&, so the first refused one ends the reading and gives -1.
    if (!tstReadSides(&p->Wsrc, &p->Hsrc, &srcSides)
        || !tstReadSides(&p->Wdst, &p->Hdst, &dstSides))
        return -1;
    /* The references walk the ROIs inside their images: a ROI side or
       offset past its image is refused at its question. */
    return ceaReadRoiSide(&p->wRoisrc, "&wRoisrc", 9, "width  of roi for src image ", "Wsrc",
                          p->Wsrc)
        && ceaReadRoiSide(&p->hRoisrc, "&hRoisrc", 8, "height of roi for src image", "Hsrc",
                          p->Hsrc)
        && ceaReadRoiSide(&p->wRoidst, "&wRoidst", 7, "width  of roi for dst image", "Wdst",
                          p->Wdst)
        && ceaReadRoiSide(&p->hRoidst, "&hRoidst", 6, "height of roi for dst image", "Hdst",
                          p->Hdst)
        && ceaReadRoiOffset(&p->xOffsrc, "&xOffsrc", 2, "x-Offset of image src", "wRoisrc",
                            p->wRoisrc, "Wsrc", p->Wsrc)
        && ceaReadRoiOffset(&p->yOffsrc, "&yOffsrc", 1, "y-Offset of image src", "hRoisrc",
                            p->hRoisrc, "Hsrc", p->Hsrc)
        && ceaReadRoiOffset(&p->xOffdst, "&xOffdst", 2, "x-Offset of image dst", "wRoidst",
                            p->wRoidst, "Wdst", p->Wdst)
        && ceaReadRoiOffset(&p->yOffdst, "&yOffdst", 1, "y-Offset of image dst", "hRoidst",
                            p->hRoidst, "Hdst", p->Hdst)
        && tstReadSides(&p->tileWidth, &p->tileHeight, &tiles) ? 1 : -1;
}

TST_BODY_LINE(t_Hist);
static int t_Hist(intptr_t arg)
{
    ceaArg = (int)arg;
    // Puts every record into the empty state that ceaLutFree and the allocation code expect. Old
    // pointers are overwritten without being freed, which relies on each record having released
    // its sets before it returned.
    for (int s = 0; s < 4; s++)
        for (int c = 0; c < 3; c++) {
            ceaLut[s][c].num = 1;
            ceaLut[s][c].key = ceaLut[s][c].value = ceaLut[s][c].factor = NULL;
            ceaLut[s][c].interpolateType = VEK_LUT_LOOKUP;
            ceaSet[s][c] = &ceaLut[s][c];
        }
    if (ceaReadParams() < 0) return TST_UNDEF;

    // Arguments 1 and 2 leave out the last two records, which are 1u: their tables need more than
    // two levels, and their references exist here only for 8u and 16u.
    const int records = ceaArg == 0 ? 22 : 20;
    for (int rec = 0; rec < records && ceaResult >= 0; rec++) {
        const histTestRecord* r = &ceaRecords[rec];
        VekImage* src = ceaSource(r);
        if (!src) {
            ceaResult = -1;
            break;
        }
        int ok;
        if (ceaArg == 0) {
            ok = ceaHistoRecord(r, rec, src);
        } else {
            ok = ceaMapRecord(r, rec, src);
            // The only exit from the walk that skips the result text below. The source still has
            // to be freed here, as ceaMapRecord never frees it.
            if (ok == -2) {
                deallocateImage(src);
                return TST_FAIL;
            }
        }
        deallocateImage(src);
        // A failed build replaces an earlier TST_FAIL, and the negative value ends the loop at its
        // next check.
        if (!ok) ceaResult = -1;
    }
    if (ceaResult == TST_OK) tstSetResult(1, "Test was successful");
    else tstSetResult(0, "Test found some errors");
    return ceaResult;
}

static void tstRegHist(void)
{
    static const char* const funcs[3] = {"vekComputeHisto", "vekContrastStretch",
                                         "vekHistoEqualize"};
    static const char* const texts[3] = {"t_Hist(0)", "t_Hist(1)", "t_Hist(2)"};
    // One body is registered three times, and i comes back to t_Hist as the argument that selects
    // the function under test. The cast through void (*)(void) changes only the pointer's type, so
    // the body must still be called with one intptr_t argument.
    for (intptr_t i = 0; i < 3; i++)
        tstRegisterTestArg(funcs[i], "tstRegHist", "Algorithm", (TstBody)(void (*)(void))t_Hist,
                           i, texts[i], __FILE__, t_HistLine, 1);
}

void tstRegCeahist(void)
{
    tstRegHist();
}
