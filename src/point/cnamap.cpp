/*
 * cnamap.cpp - the shared walk of the tiled contrast stretch and
 * equalization modules.
 */
#include "cnamap.h"
#include "cnahkit.h"
#include "cnakit.h"
#include "tst.h"
#include "cm_tile.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>

// Runs a mapping operation once on plain images to get a reference, then repeats it with a tiled
// destination, a tiled source and both, and requires the same pixels each time. cnaMapBody walks
// the parameters, cnaSetUp builds the images and the reference for one step, and cnaCases goes
// through the tile sizes. The caller's CnaMapModule holds what is allocated, and its equalize
// flag, set before the call, picks histogram equalization or contrast stretch. A failure found in
// cnaCases frees all of it before returning, so cnaMapBody only passes that result on.
#define CNA_OUT (TW_RUN | TW_RERUN | TW_DEBUG | TW_CON | TW_LST)

static void cnaPause(void) { tstPause(NULL, "Press key to continue"); }

// Accepts a null image. The pointer is cleared even when the library refuses the deletion, so a
// refused image is reported once and not tried again.
static void cnaDelete(VekImage** image, const char* text)
{
    if (*image && !tvekDeleteImage(*image)) {
        tstWrite(CNA_OUT, "%s", text);
        cnaPause();
    }
    *image = NULL;
}

// Releases the images and buffers of one step but keeps the tables, which outlive it. Since the
// pointers end up null, it can follow a cnaSetUp that stopped halfway.
static void cnaFreeSizeData(CnaMapModule* m)
{
    VekImage** plain[3] = {&m->src, &m->ref, &m->work};
    for (int i = 0; i < 3; i++) {
        if (*plain[i]) vekDeallocate(*plain[i], 3);
        *plain[i] = NULL;
    }
    cnaDelete(&m->tiledSrc, "\n  srcImage_tile not delete\n");
    cnaDelete(&m->tiledDst, "\n  dstImage_tile not delete\n");
    free(m->randomBuf);
    free(m->zeroBuf);
    m->randomBuf = m->zeroBuf = NULL;
}

// Frees complete or partly built tables; a null factor, as in histogram tables, is harmless to
// free. The keys stay, being the shared cnaKeys.
static void cnaFreeLuts(VekLUT** luts, int nChannels)
{
    if (!luts) return;
    for (int c = 0; c < nChannels; c++)
        if (luts[c]) {
            free(luts[c]->factor);
            free(luts[c]->value);
            free(luts[c]);
        }
    free(luts);
}

static void cnaFreeAll(CnaMapModule* m, int nChannels)
{
    cnaFreeSizeData(m);
    cnaFreeLuts(m->tables, nChannels);
    cnaFreeLuts(m->refHist, nChannels);
    cnaFreeLuts(m->caseHist, nChannels);
    m->tables = m->refHist = m->caseHist = NULL;
}

/* n records of num keys with value arrays (and factor arrays when asked);
   NULL when memory ran out. */
static VekLUT** cnaMakeLuts(int n, int num, int withFactor, int interpolateType)
{
    VekLUT** luts = (VekLUT**)calloc((size_t)n, sizeof(VekLUT*));
    if (!luts) return NULL;
    for (int c = 0; c < n; c++) {
        VekLUT* t = (VekLUT*)calloc(1, sizeof(VekLUT));
        // Stored before the checks, so that cnaFreeLuts below finds a record whose arrays could
        // not all be allocated.
        luts[c] = t;
        if (!t) break;
        t->num = num;
        t->key = (int*)cnaKeys;
        t->interpolateType = interpolateType;
        t->value = (int*)calloc((size_t)(num - 1), sizeof(int));
        if (withFactor) t->factor = (int*)calloc((size_t)(num - 1), sizeof(int));
        if (!t->value || (withFactor && !t->factor)) break;
        // The only successful exit, reached once the last record is complete. A break, or an n
        // below 1, falls through to the cleanup and gives NULL, so callers need no separate
        // completeness check.
        if (c == n - 1) return luts;
    }
    cnaFreeLuts(luts, n);
    return NULL;
}

/* Random values and the slopes between them, per channel. */
static void cnaDrawTables(CnaMapModule* m, int n, int num, int depth)
{
    // For other depths the values and factors stay at the zeros calloc gave them.
    if (depth != VEK_DEPTH_8U && depth != VEK_DEPTH_16U) return;
    const int max = depth == VEK_DEPTH_8U ? 255 : 65535;
    for (int c = 0; c < n; c++) {
        VekLUT* t = m->tables[c];
        int end = 0;
        for (int i = 0; i <= num - 2; i++) {
            t->value[i] = cnaRandomInt(&m->seeded, 0, max);
            // Only the draw of the last pass survives. It stands for the value at the final key,
            // which has no slot in value but is needed for the slope of the last bin.
            end = cnaRandomInt(&m->seeded, 0, max);
        }
        // Integer division cuts the slope toward zero: from value 10 at key 2 to value 206 at key
        // 100 the factor is 196 / 98 = 2. The keys rise strictly, so the divisor is never zero.
        for (int i = 0; i <= num - 3; i++)
            t->factor[i] = (t->value[i + 1] - t->value[i]) / (t->key[i + 1] - t->key[i]);
        // For 8u the last bin runs from key 200 to key 256: a value of 30 and an end of 142 give
        // 112 / 56 = 2.
        t->factor[num - 2] = (end - t->value[num - 2]) / (t->key[num - 1] - t->key[num - 2]);
    }
}

// Returns an image with its data allocated, or NULL with the header already released. An order of
// 0 asks the library for planes, anything else for pixel order.
static VekImage* cnaMakeImage(int n, int depth, int order, int w, int h, VekROI* roi)
{
    VekImage* img = vekCreateImageHeader(n, 0, depth, "RGB", "RGB", order ? 0 : 1, 0, 4, w, h,
                                         roi, NULL, NULL, NULL);
    if (!img) return NULL;
    vekAllocateImage(img, 1, 0);
    if (!img->imageData) {
        vekDeallocate(img, 3);
        return NULL;
    }
    return img;
}

/* Address of sample x of row y of channel c, as the image comparison reads. */
static const char* cnaSample(const VekImage* img, int c, int y, int x, int size, int pixelOrder)
{
    const char* row = img->imageData + (int64_t)y * img->widthStep;
    // In pixel order with 3 channels of 2 bytes, channel 1 of column 4 starts at byte (1 + 12) * 2
    // = 26 of the row.
    if (pixelOrder) return row + ((int64_t)c + (int64_t)x * img->nChannels) * size;
    return row + (int64_t)c * img->widthStep * img->height + (int64_t)x * size;
}

// Prints each row of the reference and, after a bar, the same row of the result, channel by
// channel with a pause after each. Depths other than 8u and 16u print nothing, as they have no
// format.
static void cnaDumpImages(const VekImage* ref, const VekImage* res, int depth, int pixelOrder)
{
    const char* format = depth == VEK_DEPTH_8U ? "%2x " : depth == VEK_DEPTH_16U ? "%5u " : NULL;
    if (!format) return;
    const int size = cnaSampleSize(depth);
    for (int c = 0; c < ref->nChannels; c++) {
        tstWrite(CNA_OUT, "\n srcImage. chanel N       dstImage  channel %d", c + 1);
        for (int y = 0; y < ref->height; y++) {
            tstWrite(CNA_OUT, "\n");
            const VekImage* both[2] = {ref, res};
            for (int k = 0; k < 2; k++) {
                if (k) tstWrite(CNA_OUT, "| ");
                for (int x = 0; x < ref->width; x++) {
                    const char* p = cnaSample(both[k], c, y, x, size, pixelOrder);
                    unsigned v = size == 1 ? *(const uint8_t*)p : *(const uint16_t*)p;
                    tstWrite(CNA_OUT, format, v);
                }
            }
        }
        if (!pixelOrder) tstWrite(CNA_OUT, "\n");
        cnaPause();
    }
}

/* The walk's position, for the report of a failed case. */
typedef struct {
    // Borrowed from the local variable of cnaMapBody, so a CnaPos must not outlive that call.
    const CnaParams* p;
    int roiBody, depth, n, num, interp, order, w, h, rw, rh;
} CnaPos;

/* The operation on (source, destination); the equalization module first
   computes the histogram into hist. */
static void cnaOperate(CnaMapModule* m, const VekImage* src, VekImage* dst, VekLUT** hist)
{
    // The equalization works from the histogram just computed for the same source, so the order of
    // the two calls matters. hist is used only in this branch and may be null for the contrast
    // stretch.
    if (m->equalize) {
        vekComputeHisto(src, hist);
        vekHistoEqualize(src, dst, hist);
    } else {
        vekContrastStretch(src, dst, m->tables);
    }
}

// Valid only for the equalization module, as the contrast stretch has no histograms; callers test
// equalize first. It runs after vekHistoEqualize, so changes that call makes to the tables are
// compared too.
static int cnaHistSame(CnaMapModule* m, const CnaPos* at)
{
    for (int j = 0; j < at->n; j++)
        for (int l = 0; l < at->num - 1; l++)
            if (m->caseHist[j]->value[l] != m->refHist[j]->value[l]) return 0;
    return 1;
}

// kase is 0 for a tiled destination, 1 for a tiled source and 2 for both. tw and th are the
// destination's tile sides in case 0 and the source's otherwise; tw2 and th2 count only in case 2.
static int cnaReport(CnaMapModule* m, const CnaPos* at, int kase, int tw, int th, int tw2,
                     int th2)
{
    static const char* const caseLines[3] = {"\n case src notiled, dst tiled ",
                                             "\n case src tiled, dst notiled ",
                                             "\n case src tiled, dst tiled "};
    tstWrite(CNA_OUT, "error ");
    tstWrite(CNA_OUT, "%s", caseLines[kase]);
    for (int j = 0; j < at->n; j++)
        for (int l = 0; l < at->num - 1; l++) {
            if (m->equalize)
                tstWrite(CNA_OUT, "\n val1=%d,val2=%d", m->refHist[j]->value[l],
                         m->caseHist[j]->value[l]);
            else
                tstWrite(CNA_OUT, "\n value=%d,factor=%d", m->tables[j]->value[l],
                         m->tables[j]->factor[l]);
        }
    // Tables and images must be shown before cnaFreeAll. What is printed afterwards comes from at
    // and the arguments, which it does not touch.
    cnaPause();
    cnaDumpImages(m->ref, m->work, at->depth, at->order);
    cnaFreeAll(m, at->n);
    tstWrite(CNA_OUT, "%s", caseLines[kase]);
    if (!m->equalize) tstWrite(CNA_OUT, "\n dat_ord=%d,interp_ind=%d\n", at->order, at->interp);
    tstWrite(CNA_OUT, "\n nChannels=%2d,width=%3d,height=%3d\n", at->n, at->w, at->h);
    if (kase == 0) tstWrite(CNA_OUT, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", tw, th);
    else tstWrite(CNA_OUT, "\n widthtile_src=%3d,heighttile_src=%3d\n", tw, th);
    if (kase == 2) tstWrite(CNA_OUT, "\n widthtile_dst=%3d,heighttile_dst=%3d\n", tw2, th2);
    if (m->equalize && at->roiBody)
        tstWrite(CNA_OUT,
                 "\n xOff_src=%3d yOff_src=%3d xOff_dst=%3d yOff_dst=%3d roiW=%3d roiH=%3d\n",
                 at->p->off[0], at->p->off[1], at->p->off[2], at->p->off[3], at->rw, at->rh);
    cnaPause();
    return tstSetResult(TST_FAIL, "nChannels=%2d,width=%3d,height=%3d", at->n, at->w, at->h);
}

/* A tiled copy; a side the support library refuses ends the body with a
   failure message rather than passing a missing image on. */
static VekImage* cnaTiledCopy(CnaMapModule* m, const VekImage* plain, int tw, int th)
{
    VekImage* t = tvekCreateTiledImage(plain, NULL, tw, th);
    if (t) cnaCopyBorders(plain, t);
    (void)m;
    return t;
}

// Releases everything in m, so the caller must return the result at once without using the
// module's images again.
static int cnaNoTiles(CnaMapModule* m, const CnaPos* at, int tw, int th)
{
    tstWrite(CNA_OUT, "\n  no tiled copy with tiles %d x %d\n", tw, th);
    cnaFreeAll(m, at->n);
    return tstSetResult(TST_FAIL, "no tiled copy with tiles %d x %d", tw, th);
}

/* The work image replaced by the plain copy of the tiled destination. */
static int cnaTakeTiledResult(CnaMapModule* m)
{
    // The comparison and cnaSetImageData address samples by row step, so a tiled result has to be
    // brought back into plain form first.
    cnaPlainFromTwin(&m->work, m->tiledDst);
    return m->work != NULL;
}

// The next tile side. With a step of 8, a side of 8 becomes 16 in a plain body and 64 in a ROI
// body.
static int cnaNext(int side, int step, int roiBody) { return roiBody ? side * step : side + step; }

/* Cases A, B and C of one size or ROI pass; TST_OK to go on. */
static int cnaCases(CnaMapModule* m, const CnaPos* at)
{
    const CnaParams* p = at->p;
    const int hs = 8 * p->powHtile, ws = 8 * p->powWtile;
    // Tiles are kept no larger than the image: height 40 with a maximum of 64 stops at 40. When
    // the smallest tile is already larger, the loops below make no pass.
    const int thMax = at->h < p->htilemax ? at->h : p->htilemax;
    const int twMax = at->w < p->wtilemax ? at->w : p->wtilemax;

    for (int th = p->htilemin; th <= thMax; th = cnaNext(th, hs, at->roiBody))
        for (int tw = p->wtilemin; tw <= twMax; tw = cnaNext(tw, ws, at->roiBody)) {
            cnaDelete(&m->tiledDst, "\n  dstImage_tile not delete\n");
            m->tiledDst = cnaTiledCopy(m, m->work, tw, th);
            if (!m->tiledDst) return cnaNoTiles(m, at, tw, th);
            // Case A: plain source, tiled destination.
            cnaOperate(m, m->src, m->tiledDst, m->caseHist);
            int ok = !m->equalize || cnaHistSame(m, at);
            if (!cnaTakeTiledResult(m)) return cnaNoTiles(m, at, tw, th);
            // The images are compared even after a histogram mismatch; either difference leads to
            // the same report.
            if (!cnaSameImages(m->ref, m->work, at->depth, at->order)) ok = 0;
            if (!ok) return cnaReport(m, at, 0, tw, th, 0, 0);
            // Wipes the result, so the next pass cannot match the reference through pixels left by
            // this one. It also restores the zeros the reference holds wherever the operation does
            // not write, such as outside its ROI.
            cnaSetImageData(m->work, m->zeroBuf, at->depth, at->order);
            cnaDelete(&m->tiledDst, "\n  dstImage_tile not delete\n");
        }

    for (int th = p->htilemin; th <= thMax; th = cnaNext(th, hs, at->roiBody))
        for (int tw = p->wtilemin; tw <= twMax; tw = cnaNext(tw, ws, at->roiBody)) {
            cnaDelete(&m->tiledSrc, "\n  srcImage_tile not delete\n");
            m->tiledSrc = cnaTiledCopy(m, m->src, tw, th);
            if (!m->tiledSrc) return cnaNoTiles(m, at, tw, th);
            // Case B: the tiled source writes straight into the plain work image, so no copy back
            // is needed before comparing.
            cnaOperate(m, m->tiledSrc, m->work, m->caseHist);
            int ok = !m->equalize || cnaHistSame(m, at);
            if (!cnaSameImages(m->ref, m->work, at->depth, at->order)) ok = 0;
            if (!ok) return cnaReport(m, at, 1, tw, th, 0, 0);
            // Case C below makes its tiled destination from work, which must therefore be zero
            // again.
            cnaSetImageData(m->work, m->zeroBuf, at->depth, at->order);

            // Case C: the tiled source of case B is kept and paired with each destination tile
            // size in turn, so the number of passes grows with the square of the number of tile
            // sizes.
            for (int th2 = p->htilemin; th2 <= thMax; th2 = cnaNext(th2, hs, at->roiBody))
                for (int tw2 = p->wtilemin; tw2 <= twMax; tw2 = cnaNext(tw2, ws, at->roiBody)) {
                    cnaDelete(&m->tiledDst, "\n  dstImage_tile not delete\n");
                    m->tiledDst = cnaTiledCopy(m, m->work, tw2, th2);
                    if (!m->tiledDst) return cnaNoTiles(m, at, tw2, th2);
                    cnaOperate(m, m->tiledSrc, m->tiledDst, m->caseHist);
                    int ok2 = !m->equalize || cnaHistSame(m, at);
                    if (!cnaTakeTiledResult(m)) return cnaNoTiles(m, at, tw2, th2);
                    if (!cnaSameImages(m->ref, m->work, at->depth, at->order)) ok2 = 0;
                    if (!ok2) return cnaReport(m, at, 2, tw, th, tw2, th2);
                    cnaSetImageData(m->work, m->zeroBuf, at->depth, at->order);
                    cnaDelete(&m->tiledDst, "\n  dstImage_tile not delete\n");
                }
            // The source tiles change with the next pass; only now are they done with, after case
            // B and the whole of case C.
            cnaDelete(&m->tiledSrc, "\n  srcImage_tile not delete\n");
        }
    return TST_OK;
}

/* Buffers, images and the plain run of one size or ROI pass; 0 when
   memory ran out. */
static int cnaSetUp(CnaMapModule* m, const CnaPos* at)
{
    const size_t count = (size_t)at->n * at->w * at->h;
    const int size = cnaSampleSize(at->depth);
    m->zeroBuf = calloc(count, (size_t)size);
    m->randomBuf = malloc(count * size);
    // A return of 0 here or below leaves the finished parts in m for the caller's cnaFreeAll.
    if (!m->zeroBuf || !m->randomBuf) return 0;
    // Only the addresses are taken here, so the caller must have filled both ROIs before the call.
    VekROI* sr = at->roiBody ? &m->srcRoi : NULL;
    VekROI* dr = at->roiBody ? &m->dstRoi : NULL;
    m->src = cnaMakeImage(at->n, at->depth, at->order, at->w, at->h, sr);
    m->ref = cnaMakeImage(at->n, at->depth, at->order, at->w, at->h, dr);
    m->work = cnaMakeImage(at->n, at->depth, at->order, at->w, at->h, dr);
    if (!m->src || !m->ref || !m->work) return 0;
    const int hi = at->depth == VEK_DEPTH_8U ? 255 : 65535;
    for (size_t i = 0; i < count; i++) {
        int v = cnaRandomInt(&m->seeded, 0, hi);
        if (size == 1) ((uint8_t*)m->randomBuf)[i] = (uint8_t)v;
        else ((uint16_t*)m->randomBuf)[i] = (uint16_t)v;
    }
    cnaSetImageData(m->src, m->randomBuf, at->depth, at->order);
    // The reference starts from zeros, the same state work is reset to between passes.
    cnaSetImageData(m->ref, m->zeroBuf, at->depth, at->order);
    // Fills ref, and refHist for the equalization module, before a tiled image exists; the cases
    // only compare against them.
    cnaOperate(m, m->src, m->ref, m->refHist);
    return 1;
}

int cnaMapBody(CnaMapModule* m, int depth, int roiBody)
{
    CnaParams p;
    if (!cnaReadParams(&p, roiBody ? 4 : 0)) return TST_UNDEF;
    if (depth == VEK_DEPTH_1U) p.nchmax = 1;
    const int num = cnaKeyCount(depth);
    // Clears the pointers without freeing, which relies on earlier bodies having released theirs
    // before returning. equalize and seeded must survive: the first is the caller's choice, the
    // second prevents another seeding.
    m->src = m->ref = m->work = m->tiledSrc = m->tiledDst = NULL;
    m->randomBuf = m->zeroBuf = NULL;
    m->tables = m->refHist = m->caseHist = NULL;

    CnaPos at;
    memset(&at, 0, sizeof at);
    at.p = &p;
    at.roiBody = roiBody;
    at.depth = depth;
    at.num = num;
    const int xMax = p.off[0] > p.off[2] ? p.off[0] : p.off[2];
    const int yMax = p.off[1] > p.off[3] ? p.off[1] : p.off[3];

    for (at.n = p.nchmin; at.n <= p.nchmax; at.n++) {
        if (m->equalize) {
            m->refHist = cnaMakeLuts(at.n, num, 0, 0);
            m->caseHist = cnaMakeLuts(at.n, num, 0, 0);
            if (!m->refHist || !m->caseHist) {
                cnaFreeAll(m, at.n);
                return tstSetResult(TST_FAIL, "no memory for the histograms of %d channels",
                                    at.n);
            }
        }
        // The contrast stretch runs once per interpolation type, 0 and 1, each with newly drawn
        // tables; the equalization has no such choice and runs once.
        for (at.interp = 0; at.interp < (m->equalize ? 1 : 2); at.interp++) {
            if (!m->equalize) {
                m->tables = cnaMakeLuts(at.n, num, 1, at.interp);
                if (!m->tables) {
                    cnaFreeAll(m, at.n);
                    return tstSetResult(TST_FAIL, "no memory for the tables of %d channels",
                                        at.n);
                }
                cnaDrawTables(m, at.n, num, depth);
            }
            for (at.order = 0; at.order < 2; at.order++)
                for (at.w = p.wmin; at.w <= p.wmax; at.w += p.wstep)
                    for (at.h = p.hmin; at.h <= p.hmax; at.h += p.hstep) {
                        // Both ROIs have the same size but their own offsets, so the larger offset
                        // sets the limit: width 20 with offsets 2 and 5 leaves 15, giving ROI
                        // widths 1, 4, 7, 10 and 13.
                        const int rwEnd = roiBody ? at.w - xMax : 1;
                        const int rhEnd = roiBody ? at.h - yMax : 1;
                        for (at.rw = 1; at.rw <= rwEnd; at.rw += 3)
                            for (at.rh = 1; at.rh <= rhEnd; at.rh += 3) {
                                if (roiBody) {
                                    vekSetROI(&m->srcRoi, 0, p.off[0], p.off[1], at.rw, at.rh);
                                    vekSetROI(&m->dstRoi, 0, p.off[2], p.off[3], at.rw, at.rh);
                                }
                                if (!cnaSetUp(m, &at)) {
                                    tstWrite(TW_RUN | TW_CON | TW_LST,
                                             "\nno memory for nChannel=%2d,width=%3d,height=%3d\n",
                                             at.n, at.w, at.h);
                                    cnaFreeAll(m, at.n);
                                    return tstSetResult(TST_FAIL,
                                        "no memory for nChannel=%2d,width=%3d,height=%3d\n",
                                        at.n, at.w, at.h);
                                }
                                int r = cnaCases(m, &at);
                                // cnaCases has already freed the module's data when it fails.
                                if (r != TST_OK) return r;
                                // Must precede the next cnaSetUp, which stores new pointers over
                                // these.
                                cnaFreeSizeData(m);
                            }
                    }
            if (!m->equalize) {
                cnaFreeLuts(m->tables, at.n);
                m->tables = NULL;
            }
        }
        // Both are null for the contrast stretch, which cnaFreeLuts accepts. They go before at.n
        // changes, as it is also their record count.
        cnaFreeLuts(m->refHist, at.n);
        cnaFreeLuts(m->caseHist, at.n);
        m->refHist = m->caseHist = NULL;
    }
    cnaFreeSizeData(m);
    m->tables = m->refHist = m->caseHist = NULL;
    return tstSetResult(TST_OK, "Test is ok");
}
