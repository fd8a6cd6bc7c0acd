/*
 * fltframe.cpp - the per-depth filter test frame: parameters, seed, case
 * grid, comparison and reports.
 */
#include "fltframe.h"
#include "fltcompare.h"
#include "fltprint.h"
#include "fltrandom.h"
#include "fltref.h"
#include "cm_tile.h"
#include "tst.h"
#include "tstrand.h"
#include "tstview.h"

#include <time.h>

// Runs a library filter and its reference through a grid of image settings and compares what they
// leave in their destinations. The grid function picks the fill and compare functions for the
// depth from a table, then hands each combination to the case runner, which builds its images,
// calls the module's hooks, compares, reports and frees everything again. The state record links
// the steps: it must be started before the first grid, carries the case number and maxima from
// case to case, and stops the grid once its result is no longer 1. Seeding has to come before the
// grid, since the fills draw random values.
#define FLT_OUT (TW_RUN | TW_CON | TW_SUM)

namespace {

typedef void (*FillFn)(VekImage*);
typedef int (*CompareFn)(const VekImage*, VekImage*, VekImage*, VekImage*, double, double,
                         double, double*, double*);

/* What differs between the depth members of the frame. */
struct DepthMember {
    int depth;
    FillFn fill;
    CompareFn compare;
};

// Searched by depth, so the order of the rows does not matter; a new depth needs a row with both
// functions.
const DepthMember kMembers[] = {
    {VEK_DEPTH_1U, fltFillTest1U, fltCompareImages1U},
    {VEK_DEPTH_8U, fltFillTest8U, fltCompareImages8U},
    {VEK_DEPTH_8S, fltFillTest8S, fltCompareImages8S},
    {VEK_DEPTH_16U, fltFillTest16U, fltCompareImages16U},
    {VEK_DEPTH_16S, fltFillTest16S, fltCompareImages16S},
    {VEK_DEPTH_32S, fltFillTest32S, fltCompareImages32S},
    {VEK_DEPTH_32F, fltFillTest32F, fltCompareImages32F},
};

// Returns null for a depth without a row, which makes the grid return at once.
const DepthMember* memberOf(int depth)
{
    for (const DepthMember& m : kMembers)
        if (m.depth == depth) return &m;
    return nullptr;
}

// The two tile shapes are transposed, so source and destination tile edges fall in different
// places.
const int kSrcTileWidth = 16, kSrcTileHeight = 8;
const int kDstTileWidth = 8, kDstTileHeight = 16;
// Marks go to the same row and column as the difference, so a destination must fit into 200 x 200
// when failures are shown.
const int kDiffSide = 200;

/* The settings of one case. */
struct CaseKind {
    int srcTiled, dstTiled;
    int alpha;          /* 3 or 0 */
    // Reaches the images only through their ROIs, so without ROIs its four values give the same
    // settings.
    int coi;
    int order;
    int withRoi;
    int maskPass;       /* 1 destination mask, 2 source mask, 3 none */
};

// Makes a one-channel image for 1u and a three-channel one otherwise. Returns null on failure,
// after freeing the header if only the pixels could not be had.
VekImage* newImage(int depth, int order, int width, int height, double fill)
{
    bool gray = depth == VEK_DEPTH_1U;
    VekImage* img = vekCreateImageHeader(gray ? 1 : 3, 0, depth, gray ? "GRAY" : "RGB",
                                         gray ? "GRAY" : "BGR", order, VEK_ORIGIN_TL,
                                         VEK_ALIGN_4BYTES, width, height, NULL, NULL, NULL,
                                         NULL);
    if (!img) return NULL;
    if (!tvekAllocateImage(img, 1, fill)) {
        vekDeallocate(img, VEK_IMAGE_ALL);
        return NULL;
    }
    return img;
}

// The mask starts with all bits 0 and without a ROI; the caller adds both ROI and content.
VekImage* newMask(int order, int width, int height)
{
    VekImage* mask = vekCreateImageHeader(1, 0, VEK_DEPTH_1U, "GRAY", "GRAY", order,
                                          VEK_ORIGIN_TL, VEK_ALIGN_4BYTES, width, height, NULL,
                                          NULL, NULL, NULL);
    if (!mask) return NULL;
    if (!tvekAllocateImage(mask, 1, 0.0)) {
        vekDeallocate(mask, VEK_IMAGE_ALL);
        return NULL;
    }
    return mask;
}

void release(VekImage* img)
{
    if (img) vekDeallocate(img, VEK_IMAGE_ALL);
}

void showFailure(const FltFrameParams* p, VekImage* src, VekImage* test, VekImage* dst,
                 VekImage* diff)
{
    // 0 is the answer Y, the first entry of the select list. diff exists only in that case, so it
    // must not be touched before this return.
    if (p->showImage != 0) return;
    tstVekViewer(src, "source image", TST_VIEWER_WAIT);
    if (src->maskROI) tstVekViewer(src->maskROI, "src maskROI", TST_VIEWER_WAIT);
    if (test->maskROI) tstVekViewer(test->maskROI, "dst maskROI", TST_VIEWER_WAIT);
    tstVekViewer(dst, "Function result", TST_VIEWER_WAIT);
    tstVekViewer(test, "Test result", TST_VIEWER_WAIT);
    tstVekViewer(diff, " uncongruity ", TST_VIEWER_WAIT);
}

// The array order is top, bottom, left, right and has to match the sides array in runCase.
void defaultSetup(FltCaseSetup* s)
{
    static const int modes[4] = {VEK_BORDER_CONSTANT, VEK_BORDER_REPLICATE, VEK_BORDER_REFLECT,
                                 VEK_BORDER_WRAP};
    for (int i = 0; i < 4; i++) {
        s->borderMode[i] = modes[i];
        s->borderConst[i] = i == 0 ? 27 : 0;
    }
    s->absTol = 1.0;
    s->relThreshold = 10000.0;
    s->relTol = 0.001;
    s->srcRoiKeepsOne = 0;
}

// 10 gives 9. A side of 1 stays 1 with keepsOne and becomes 0 without it.
int shortSide(int side, int keepsOne)
{
    return keepsOne && side - 1 <= 0 ? side : side - 1;
}

/* One case; its result: 1, 0, or -1 when an image could not be made. */
int runCase(const DepthMember& m, const CaseKind& k, int variant, const FltGeometry* g,
            const FltFilterOps* ops, const FltFrameParams* p, FltFrameState* st)
{
    // Stays 1 when the comparison is skipped, so a skipped case counts as a success.
    int result = 1;
    FltCaseSetup set;
    defaultSetup(&set);
    // Runs after the defaults are in place, so a module need only change the settings it cares
    // about.
    if (ops->setup) ops->setup(variant, &set, ops->ctx);
    const int srcRoiW = shortSide(g->srcWidth, set.srcRoiKeepsOne);
    const int srcRoiH = shortSide(g->srcHeight, set.srcRoiKeepsOne);
    // All image pointers get a value before the first jump to done, where null ones are passed
    // over.
    VekImage* src = newImage(m.depth, k.order, g->srcWidth, g->srcHeight, 0.0);
    VekImage* dst = newImage(m.depth, k.order, g->dstWidth, g->dstHeight, 0.0);
    VekImage* test = newImage(m.depth, k.order, g->dstWidth, g->dstHeight, 0.0);
    /* The difference image only serves the viewer of a failure: a run that
       shows none (Show_Image=N) judges and reports the same without it, and
       saves making and filling 200 x 200 pixels a case. */
    const bool shown = p->showImage == 0;
    VekImage* diff = shown ? newImage(m.depth, k.order, kDiffSide, kDiffSide, 150.0) : NULL;
    VekImage* tiledSrc = NULL;
    if (!src || !dst || !test || (shown && !diff)) {
        result = -1;
        goto done;
    }

    if (k.withRoi) {
        src->roi = vekCreateROI(k.coi, 0, 0, srcRoiW, srcRoiH);
        dst->roi = vekCreateROI(k.coi, g->roiX, g->roiY, g->roiWidth, g->roiHeight);
        // The same ROI as dst, so library and reference work on the same region.
        test->roi = vekCreateROI(k.coi, g->roiX, g->roiY, g->roiWidth, g->roiHeight);
        if (diff) diff->roi = vekCreateROI(0, 0, 0, kDiffSide, kDiffSide);
        if (!src->roi || !dst->roi || !test->roi || (diff && !diff->roi)) {
            result = -1;
            goto done;
        }
    }

    m.fill(src);
    m.fill(dst);
    // Copying instead of filling a second time matters: another fill would draw new random values,
    // and the two destinations would start out different.
    vekCopy(dst, test);

    /* Set before tiling: the tiled copy inherits them. */
    {
        static const int sides[4] = {VEK_SIDE_TOP, VEK_SIDE_BOTTOM, VEK_SIDE_LEFT,
                                     VEK_SIDE_RIGHT};
        for (int i = 0; i < 4; i++)
            vekSetBorderMode(src, set.borderMode[i], sides[i], set.borderConst[i]);
    }

    if (k.maskPass == 2) {
        VekImage* mask = newMask(k.order, g->srcWidth, g->srcHeight);
        if (!mask) {
            result = -1;
            goto done;
        }
        // Attached before the ROI is made, so that a failure there still finds the mask through
        // src.
        src->maskROI = mask;
        if (k.withRoi) {
            mask->roi = vekCreateROI(0, 0, 0, srcRoiW, srcRoiH);
            if (!mask->roi) {
                result = -1;
                goto done;
            }
        }
        fltRandomDiscMask(mask);
    }
    if (k.maskPass == 1) {
        // One larger than the destination both ways, so the mask never limits the area: a
        // destination 20 wide gets a mask 21 wide.
        VekImage* dmask = newMask(k.order, g->dstWidth + 1, g->dstHeight + 1);
        VekImage* tmask = newMask(k.order, g->dstWidth + 1, g->dstHeight + 1);
        // Both pointers are stored before the null test; if only one mask was made, it still hangs
        // on its image at done.
        dst->maskROI = dmask;
        test->maskROI = tmask;
        if (!dmask || !tmask) {
            result = -1;
            goto done;
        }
        if (k.withRoi) {
            tmask->roi = vekCreateROI(0, 0, 0, g->roiWidth + 1, g->roiHeight + 1);
            if (!tmask->roi) {
                result = -1;
                goto done;
            }
        }
        fltRandomDiscMask(dmask);
        // One random mask is drawn and copied, as two draws would select different pixels for
        // library and reference.
        vekCopy(dmask, tmask);
    }

    if (k.srcTiled) {
        // The plain src is kept beside the tiled copy, because the reference, the comparison and
        // the failure report read it.
        tiledSrc = tvekCreateTiledImage(src, tvekCheckedCallBack, kSrcTileWidth,
                                        kSrcTileHeight);
        if (!tiledSrc) {
            result = -1;
            goto done;
        }
    }
    if (k.dstTiled) {
        VekImage* tiled = tvekCreateTiledImage(dst, tvekCheckedCallBack, kDstTileWidth,
                                               kDstTileHeight);
        if (!tiled) {
            result = -1;
            goto done;
        }
        // The plain image goes only once its tiled copy exists, so dst is valid at done on either
        // path.
        tvekDeleteImage(dst);
        dst = tiled;
    }
    {
        VekImage* handed = tiledSrc ? tiledSrc : src;
        // Set after tiling, on the image the library really gets; a plain src beside a tiled copy
        // is left as it was created.
        if (k.alpha) {
            handed->alphaChannel = k.alpha;
            dst->alphaChannel = k.alpha;
            test->alphaChannel = k.alpha;
            if (diff) diff->alphaChannel = k.alpha;
        }

        // With nFuncCall 5, cases 1 to 5 are skipped and case 6 is the first compared; 0 compares
        // from case 1.
        bool compared = p->nFuncCall == 0 || p->nFuncCall < st->count;
        if (compared) {
            int status = ops->call(handed, dst, ops->ctx);
            if (ops->afterCall) ops->afterCall(handed, dst, st->count, ops->ctx);
            // When the library reports non-zero, test keeps its starting pixels, so the comparison
            // then checks that dst was left unchanged.
            if (status == 0) ops->reference(src, test, m.depth, ops->ctx);
        }

        if (k.dstTiled) {
            // The comparison addresses pixels through imageData of a plain image, so the tiles are
            // gathered first. The tiled image is deleted before the null check, and dst then holds
            // null or the plain copy, never a dangling pointer.
            VekImage* plain = tvekCreateNonTiledImage(dst);
            tvekDeleteImage(dst);
            dst = plain;
            if (!dst) {
                result = -1;
                goto done;
            }
        }

        if (compared) {
            // Zeroed here because a size mismatch makes the comparison return without writing
            // them.
            double maxAbs = 0, maxRel = 0;
            result = m.compare(src, test, dst, diff, set.absTol, set.relThreshold, set.relTol,
                               &maxAbs, &maxRel);
            if (maxAbs > st->maxAbs) st->maxAbs = maxAbs;
            if (maxRel > st->maxRelPercent) st->maxRelPercent = maxRel;
            if (ops->measured) ops->measured(maxAbs, maxRel, ops->ctx);
        }
    }
    // The carriage return lets the next count overwrite this one on the console.
    if (p->showCount == 0) tstWrite(FLT_OUT, "%15s %d\r", ops->name, st->count);
    if (result == 0) {
        fltPrintImages(src, test);
        if (ops->printKernels) ops->printKernels(ops->ctx);
        tstWrite(FLT_OUT, "Test %s failed. WasTime = %u, count = %d\n", ops->name,
                 (unsigned)p->wasTime, st->count);
        showFailure(p, src, test, dst, diff);
    }

done:
    release(src);
    if (tiledSrc) tvekDeleteImage(tiledSrc);
    release(test);
    // A jump to done can come before or after dst was tiled, so tileInfo decides which way it is
    // freed.
    if (dst && dst->tileInfo)
        tvekDeleteImage(dst);
    else
        release(dst);
    release(diff);
    return result;
}

}  // namespace

// Stops at the first read that gives 0, leaving the later fields unset.
int fltFrameReadFirst(FltFrameParams* p)
{
    if (!tstReadSelect(&p->showImage, "&Show_Image", "/Y/N", "N",
                       "Y-You can see image on the screen,N-no"))
        return 0;
    if (!tstReadInt(&p->wasTime, "&WasTime", "0", "value to initialize srand()")) return 0;
    if (!tstReadInt(&p->nFuncCall, "&N_Func_Call", "0", "number of function call")) return 0;
    return 1;
}

int fltFrameReadLast(FltFrameParams* p)
{
    return tstReadSelect(&p->showCount, "&Show_count", "/Y/N", "N",
                         "Y-You can see N_Func_Call on the screen,N-no");
}

void fltFrameClampCount(FltFrameParams* p)
{
    if (p->nFuncCall < 0) p->nFuncCall = 0;
}

void fltFrameSeed(FltFrameParams* p)
{
    // The time is stored back, so the failure report prints the seed that was really used and the
    // run can be repeated with it.
    if (p->wasTime == 0) p->wasTime = (int)(unsigned)time(NULL);
    tstSrand((unsigned)p->wasTime);
}

void fltFrameStart(FltFrameState* st)
{
    st->result = 1;
    // Cases are numbered from 1, which the skip test in runCase relies on.
    st->count = 1;
    st->successes = 0;
    st->maxAbs = 0.0;
    st->maxRelPercent = 0.0;
}

int fltFrameGrid(int depth, const FltGeometry* g, const FltFilterOps* ops,
                 const FltFrameParams* p, FltFrameState* st)
{
    const DepthMember* m = memberOf(depth);
    if (!m) return st->result;
    const bool gray = depth == VEK_DEPTH_1U;
    static const int alphas[] = {3, 0};
    static const int cois[] = {3, 2, 1, 0};
    static const int orders[] = {VEK_DATA_ORDER_PLANE, VEK_DATA_ORDER_PIXEL};
    // For 1u these loops shrink to one pass, as the settings they vary are fixed below.
    const int nAlpha = gray ? 1 : 2, nCoi = gray ? 1 : 4, nOrder = gray ? 1 : 2;
    // A zeroed variants field still gives one run per grid position. Two variants double 384 cases
    // to 768.
    const int nVariants = ops->variants > 1 ? ops->variants : 1;
    CaseKind k;
    for (k.srcTiled = 0; k.srcTiled < 2; k.srcTiled++)
        for (k.dstTiled = 0; k.dstTiled < 2; k.dstTiled++)
            for (int a = 0; a < nAlpha; a++)
                for (int c = 0; c < nCoi; c++)
                    for (int o = 0; o < nOrder; o++)
                        for (k.withRoi = 0; k.withRoi < 2; k.withRoi++)
                            for (k.maskPass = 1; k.maskPass <= 3; k.maskPass++)
                                for (int v = 0; v < nVariants; v++) {
                                    // Tested before each case, so a state that failed in an
                                    // earlier grid runs nothing here either.
                                    if (st->result != 1) return st->result;
                                    k.alpha = gray ? 0 : alphas[a];
                                    k.coi = gray ? 0 : cois[c];
                                    k.order = gray ? VEK_DATA_ORDER_PIXEL : orders[o];
                                    st->result = runCase(*m, k, v, g, ops, p, st);
                                    if (st->result == 1) st->successes++;
                                    // Advances after a failure too: when case 7 fails, count ends
                                    // at 8 and successes at 6 if counting began at 1.
                                    st->count++;
                                }
    return st->result;
}

int fltFrameEnd(const FltFrameState* st)
{
    // Needs both conditions: a failure after some successes reports their number instead.
    if (st->result != 1 && st->successes == 0)
        tstWrite(FLT_OUT, "Function failed on first invocation.\n");
    else
        tstWrite(FLT_OUT, "%d successful invocation of function was done.\n", st->successes);
    tstWrite(FLT_OUT, "Maximum distortion:\n");
    tstWrite(FLT_OUT, "  %f (%7.4f %%)\n", st->maxAbs, st->maxRelPercent);
    return st->result;
}

void fltFrameVerdict(int result, int memoryLine)
{
    if (result == 1)
        tstWrite(FLT_OUT, "Test was successful\n");
    else if (result == 0)
        tstWrite(FLT_OUT, "Test found some errors\n");
    else if (memoryLine)
        tstWrite(FLT_OUT, "not enought memory for test\n");
}
