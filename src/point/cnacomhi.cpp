/*
 * cnacomhi.cpp - the tiled histogram test: vekComputeHisto on tiled copies
 * of an image (and of an image with a ROI) must give, entry by entry, the
 * histogram of the plain image, over ranges of sizes, channel counts, both
 * data orders and tile sizes, for 1u, 8u and 16u.
 */
#include "tst.h"
#include "tstreg.h"
#include "cm_tile.h"
#include "cnahkit.h"

#include <stdint.h>
#include <stdlib.h>

// Computes a reference histogram from a plain image filled with random samples, then recomputes it
// on tiled copies of that image and compares the tables count by count. cnaHistBody walks channel
// counts, data orders, sizes and ROI sizes; cnaMakeSource builds the image for one step, and
// cnaTilePasses goes through the tile sizes for it. The objects live in file statics, so an exit
// deep in the loops can release them through cnaFreeAll. Tables last for one channel count, images
// and samples for one step, and a failing step frees everything before its result travels up.
#define CNA_OUT (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

/* Module state: what a body has made and not yet released. */
static VekImage* cnaSrc;
static VekImage* cnaTiled;
static void* cnaSamples;
static VekLUT** cnaRefLuts;
static VekLUT** cnaTileLuts;
static VekROI cnaRoi;
static int cnaSeeded;

static void cnaPause(void) { tstPause(NULL, "Press key to continue"); }

// Releases what one size or ROI step made and keeps the histogram tables. Each pointer is cleared
// after its release, so the call also works after a half-finished cnaMakeSource and may be
// repeated.
static void cnaFreeSizeData(void)
{
    if (cnaSrc) vekDeallocate(cnaSrc, 3);
    cnaSrc = NULL;
    if (cnaTiled && !tvekDeleteImage(cnaTiled)) {
        tstWrite(CNA_OUT, "\n  srcImage_tile not delete\n");
        cnaPause();
    }
    cnaTiled = NULL;
    free(cnaSamples);
    cnaSamples = NULL;
}

// Drops the table pointers without freeing them, so the tables must already be released, as
// cnaHistBody does at the end of each channel count.
static void cnaFreeFinal(void)
{
    cnaFreeSizeData();
    cnaRefLuts = cnaTileLuts = NULL;
}

// Accepts tables in the partial states cnaMakeLuts can leave, with null records or null values.
// The key array is not freed because the records point at the shared cnaKeys. nChannels must be
// the count the tables were made with.
static void cnaFreeLuts(VekLUT** luts, int nChannels)
{
    if (!luts) return;
    for (int c = 0; c < nChannels; c++)
        if (luts[c]) {
            free(luts[c]->value);
            free(luts[c]);
        }
    free(luts);
}

static void cnaFreeAll(int nChannels)
{
    cnaFreeSizeData();
    cnaFreeLuts(cnaRefLuts, nChannels);
    cnaFreeLuts(cnaTileLuts, nChannels);
    cnaRefLuts = cnaTileLuts = NULL;
}

// Gives NULL only when the pointer array itself cannot be had. A later shortage leaves null
// records or values, so the caller has to ask cnaLutsComplete before using the tables.
static VekLUT** cnaMakeLuts(int nChannels, int num)
{
    VekLUT** luts = (VekLUT**)calloc((size_t)nChannels, sizeof(VekLUT*));
    if (!luts) return NULL;
    for (int c = 0; c < nChannels; c++) {
        luts[c] = (VekLUT*)calloc(1, sizeof(VekLUT));
        if (!luts[c]) return luts;
        luts[c]->num = num;
        luts[c]->key = (int*)cnaKeys;
        // The keys are bin edges, so there is one count fewer than keys: 3 keys for 1u give 2
        // counts, 6 keys for 8u give 5.
        luts[c]->value = (int*)calloc((size_t)(num - 1), sizeof(int));
    }
    return luts;
}

static int cnaLutsComplete(VekLUT** luts, int nChannels)
{
    if (!luts) return 0;
    for (int c = 0; c < nChannels; c++)
        if (!luts[c] || !luts[c]->value) return 0;
    return 1;
}

/* Draws the sample buffer over the depth's range and makes the plain image
   from it; 0 when memory ran out. */
static int cnaMakeSource(int n, int depth, int order, int w, int h, VekROI* roi)
{
    static const int lows[] = {0, 0, 0}, highs[] = {1, 255, 65535};
    int di = depth == VEK_DEPTH_1U ? 0 : depth == VEK_DEPTH_8U ? 1 : 2;
    size_t count = (size_t)n * w * h;
    int size = cnaSampleSize(depth);
    cnaSamples = malloc(count * size);
    if (!cnaSamples) return 0;
    // Order 1 means pixel order and is passed to the library as 0; order 0 means planes and is
    // passed as 1. cnaSetImageData below takes order itself, so the two must keep agreeing.
    cnaSrc = vekCreateImageHeader(n, 0, depth, "RGB", "RGB", order ? 0 : 1, 0,
                                  4, w, h, roi, NULL, NULL, NULL);
    // This and the other failure returns leave what was already made in the statics; the caller
    // releases it with cnaFreeAll.
    if (!cnaSrc) return 0;
    vekAllocateImage(cnaSrc, 1, 0);
    if (!cnaSrc->imageData) return 0;
    for (size_t i = 0; i < count; i++) {
        int v = cnaRandomInt(&cnaSeeded, lows[di], highs[di]);
        if (size == 1) ((unsigned char*)cnaSamples)[i] = (unsigned char)v;
        else ((uint16_t*)cnaSamples)[i] = (uint16_t)v;
    }
    cnaSetImageData(cnaSrc, cnaSamples, depth, order);
    return 1;
}

/* The tiled copies of one size (or ROI pass); TST_OK, or the result of a
   failure, which ends the body. */
static int cnaTilePasses(const CnaParams* p, int roiBody, int n, int num, int w, int h,
                         int rw, int rh)
{
    // Plain bodies add 8 * powHtile and ROI bodies multiply by it, which keeps the many ROI steps
    // affordable. From 8 with a power of 1 and a limit of 100, the first goes 8, 16, 24 up to 96,
    // the second only 8, 64. Tiles never exceed the image height.
    for (int th = p->htilemin; th <= (h < p->htilemax ? h : p->htilemax);
         th = roiBody ? th * 8 * p->powHtile : th + 8 * p->powHtile) {
        for (int tw = p->wtilemin; tw <= (w < p->wtilemax ? w : p->wtilemax);
             tw = roiBody ? tw * 8 * p->powWtile : tw + 8 * p->powWtile) {
            if (cnaTiled && !tvekDeleteImage(cnaTiled)) {
                tstWrite(CNA_OUT, "\n  srcImage_tile not delete\n");
                cnaPause();
            }
            cnaTiled = tvekCreateTiledImage(cnaSrc, NULL, tw, th);
            if (!cnaTiled) {
                /* A side the support library refuses (not a multiple of 8). */
                tstWrite(CNA_OUT, "\n  no tiled copy with tiles %d x %d\n", tw, th);
                cnaFreeAll(n);
                return tstSetResult(TST_FAIL, "no tiled copy with tiles %d x %d", tw, th);
            }
            cnaCopyBorders(cnaSrc, cnaTiled);
            // The counts are not cleared between passes, so the comparison relies on
            // vekComputeHisto replacing old values rather than adding to them.
            vekComputeHisto(cnaTiled, cnaTileLuts);
            int mismatch = 0;
            for (int j = 0; j < n && !mismatch; j++)
                for (int l = 0; l < num - 1; l++)
                    if (cnaTileLuts[j]->value[l] != cnaRefLuts[j]->value[l]) mismatch = 1;
            if (mismatch) {
                // The values must be printed before cnaFreeAll releases both sets of tables; the
                // lines after it use only parameters.
                tstWrite(CNA_OUT, "error ");
                for (int j = 0; j < n; j++)
                    for (int l = 0; l < num - 1; l++)
                        tstWrite(CNA_OUT, "\n val1=%d,val2=%d", cnaRefLuts[j]->value[l],
                                 cnaTileLuts[j]->value[l]);
                cnaPause();
                cnaFreeAll(n);
                tstWrite(CNA_OUT, "\n nChannels=%2d,width=%3d,height=%3d\n", n, w, h);
                if (roiBody)
                    tstWrite(CNA_OUT, "\n xOffset_src=%2d yOffset_src=%2d,hr=%3d,wr=%3d\n",
                             p->off[0], p->off[1], rh, rw);
                tstWrite(CNA_OUT, "\n widthtile_src=%3d,heighttile_src=%3d\n", tw, th);
                cnaPause();
                return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", n, w, h);
            }
            if (!tvekDeleteImage(cnaTiled)) {
                tstWrite(CNA_OUT, "\n  srcImage_tile not delete\n");
                cnaPause();
            }
            cnaTiled = NULL;
        }
    }
    return TST_OK;
}

// Returns TST_UNDEF when the parameters could not be read, else the result of the first failing
// step or of the finished walk.
static int cnaHistBody(int depth, int roiBody)
{
    CnaParams p;
    if (!cnaReadParams(&p, roiBody ? 2 : 0)) return TST_UNDEF;
    if (depth == VEK_DEPTH_1U) p.nchmax = 1;
    const int num = cnaKeyCount(depth);
    // Clears the statics without freeing, which loses nothing because the exits of an earlier body
    // release them first. cnaSeeded is left alone, so the generator is not seeded again.
    cnaSrc = cnaTiled = NULL;
    cnaSamples = NULL;
    cnaRefLuts = cnaTileLuts = NULL;

    for (int n = p.nchmin; n <= p.nchmax; n++) {
        cnaRefLuts = cnaMakeLuts(n, num);
        cnaTileLuts = cnaMakeLuts(n, num);
        if (!cnaLutsComplete(cnaRefLuts, n) || !cnaLutsComplete(cnaTileLuts, n)) {
            cnaFreeAll(n);
            return tstSetResult(TST_FAIL, "no memory for the histograms of %d channels", n);
        }
        for (int order = 0; order < 2; order++)
            for (int w = p.wmin; w <= p.wmax; w += p.wstep)
                for (int h = p.hmin; h <= p.hmax; h += p.hstep) {
                    // The ROI must end inside the image, so its size is bounded by what the offset
                    // leaves: width 10 with offset 2 allows 8, giving ROI widths 1, 4 and 7.
                    // Without a ROI the bound of 1 makes a single pass.
                    int rwEnd = roiBody ? w - p.off[0] : 1;
                    int rhEnd = roiBody ? h - p.off[1] : 1;
                    for (int rw = 1; rw <= rwEnd; rw += 3)
                        for (int rh = 1; rh <= rhEnd; rh += 3) {
                            VekROI* roi = NULL;
                            if (roiBody) {
                                vekSetROI(&cnaRoi, 0, p.off[0], p.off[1], rw, rh);
                                roi = &cnaRoi;
                            }
                            if (!cnaMakeSource(n, depth, order, w, h, roi)) {
                                tstWrite(TW_RUN | TW_CON | TW_LST,
                                         "\nno memory for nChannel=%2d,width=%3d,height=%3d\n",
                                         n, w, h);
                                cnaFreeAll(n);
                                return tstSetResult(TST_FAIL,
                                    "no memory for nChannel=%2d,width=%3d,height=%3d\n", n, w, h);
                            }
                            // The reference is taken once per step; the tile passes only read it.
                            vekComputeHisto(cnaSrc, cnaRefLuts);
                            int r = cnaTilePasses(&p, roiBody, n, num, w, h, rw, rh);
                            // No cleanup is needed here, because cnaTilePasses has freed
                            // everything before it returns a failure.
                            if (r != TST_OK) return r;
                            // Has to come before the next cnaMakeSource, which overwrites the
                            // pointers.
                            cnaFreeSizeData();
                        }
                }
        cnaFreeLuts(cnaRefLuts, n);
        cnaFreeLuts(cnaTileLuts, n);
        cnaRefLuts = cnaTileLuts = NULL;
    }
    cnaFreeFinal();
    return tstSetResult(TST_OK, "Test is ok");
}

TST_BODY_LINE(t_comphist_tile);
static int t_comphist_tile(intptr_t depth) { return cnaHistBody((int)depth, 0); }

TST_BODY_LINE(t_comphist_tileRoi);
static int t_comphist_tileRoi(intptr_t depth) { return cnaHistBody((int)depth, 1); }

static void tstRegComphistTile(void)
{
    static const char* const texts[3] = {"t_comphist_tile(VEK_DEPTH_1U)",
                                         "t_comphist_tile(VEK_DEPTH_8U)",
                                         "t_comphist_tile(VEK_DEPTH_16U)"};
    // Runs parallel to texts: entry i of each describes the same record, and the depth is handed
    // to the body as its argument.
    static const int depths[3] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U};
    for (int i = 0; i < 3; i++)
        tstRegisterTestArg("vekComputeHisto", "vekComputeHisto ", "Algorithm",
                           (TstBody)(void (*)(void))t_comphist_tile, depths[i], texts[i],
                           __FILE__, t_comphist_tileLine, 1);
}

static void tstRegComphistTileRoi(void)
{
    static const char* const texts[3] = {"t_comphist_tileRoi(VEK_DEPTH_1U)",
                                         "t_comphist_tileRoi(VEK_DEPTH_8U)",
                                         "t_comphist_tileRoi(VEK_DEPTH_16U)"};
    static const int depths[3] = {VEK_DEPTH_1U, VEK_DEPTH_8U, VEK_DEPTH_16U};
    for (int i = 0; i < 3; i++)
        tstRegisterTestArg("vekComputeHisto", "vekComputeHisto ", "Algorithm",
                           (TstBody)(void (*)(void))t_comphist_tileRoi, depths[i], texts[i],
                           __FILE__, t_comphist_tileRoiLine, 1);
}

void tstRegCnacomhi(void)
{
    tstRegComphistTile();
    tstRegComphistTileRoi();
}
