/*
 * caadext.cpp - vekDecimateBlur on tiled and plain images against the plain
 * result: for every fraction the plain source is shrunk into a plain
 * reference, then tiled into tiled, plain into tiled and tiled into plain,
 * each within a relative C norm of 0.005 of the reference; a second pass
 * does the same with ROIs drawn at random on the source, the destination
 * or both. The blur masks are drawn at random too, from 0 up to the image
 * or ROI side. Every call runs under the exception guard: a processor
 * exception inside the library ends the test with a failure.
 *
 * The draws seed the generator from the clock each time, so the ROIs and
 * masks of a run cannot be replayed, and draws within one second share one
 * value.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"
#include "decblurkit.h"
#include "cm_tile.h"
#include "tstrand.h"

#include <time.h>

namespace {

// The float constant widens to about 0.0049999999, just under 0.005. Both passes test it as !(n <
// kTolerance), so a norm equal to the limit fails, and so does a NaN.
const double kTolerance = (double)0.005f;

/* The body's images and ROIs, with the reference image; every way out
   frees what exists. */
struct DextRun : RobRun {
    // Takes the plain-to-plain result of each round, against which the other three results are
    // measured.
    VekImage* ref = NULL;

    // The ROI pass hangs the same two ROI objects on several images at once, so this has to run
    // before images are released; the ROIs themselves belong to the run.
    void detach() { robDetach({src, dst, ref, tsrc, tdst}); }
    // Clearing both pointers lets freeAll run later, or when no tiles were made for the next case,
    // without releasing a tiled image twice.
    void freeTiles()
    {
        if (tsrc) tvekDeallocateImage(tsrc, 9);
        if (tdst) tvekDeallocateImage(tdst, 9);
        tsrc = tdst = NULL;
    }
    // The order matters: images let go of the shared ROIs first, then tiled and plain images are
    // released, and the ROI objects go last. The ROI pointers are cleared too, so a repeated call
    // skips them.
    void freeAll()
    {
        detach();
        freeTiles();
        robFreePlain({&src, &dst, &ref});
        if (srcRoi) vekDeleteROI(srcRoi);
        if (dstRoi) vekDeleteROI(dstRoi);
        srcRoi = dstRoi = NULL;
    }
};

// Scales one draw linearly onto low..high and truncates: with low 16, high 51 and a draw of 16384,
// 16 + 0.50002 * 35 gives 33, and a draw of 32767 gives high itself. An empty or reversed range
// returns high, which may then lie below low.
int randomTimeSeeded(int low, int high)
{
    tstSrand((unsigned)time(NULL));
    const int r = tstRand();
    if (high <= low) return high;
    return (int)(low + (double)r / 32767 * (high - low));
}

// Must be called after the roi pointers of source and destination are set for the placement,
// because those pointers choose how the sizes are derived. Both ROI objects are rewritten on each
// call, whether attached or not.
void setRandomRois(VekImage* source, VekImage* destination, VekROI* sourceRoi,
                   VekROI* destinationRoi)
{
    const int sw = source->width, sh = source->height;
    const int dw = destination->width, dh = destination->height;
    int h = randomTimeSeeded(16, sh);
    int w = randomTimeSeeded(16, sw);
    int y = randomTimeSeeded(0, sh - 4);
    int x = randomTimeSeeded(0, sw - 4);
    if (source->roi) {
        // An attached ROI that does not start at column 0 is stretched to two columns short of the
        // right edge: with sw 101 and x 48 the width is 101 - 48 - 2 = 51, so the ROI ends at 99.
        // At x 0 the drawn width stays. Rows work the same way.
        if (x > 0) w = sw - x - 2;
        if (y > 0) h = sh - y - 2;
    }
    vekSetROI(sourceRoi, 0, x, y, w, h);

    h = randomTimeSeeded(16, dh);
    w = randomTimeSeeded(16, dw);
    y = randomTimeSeeded(0, dh);
    x = randomTimeSeeded(0, dw);
    if (destination->roi) {
        if (x > 0) w = dw - x - 2;
        if (y > 0) h = dh - y - 2;
        // With ROIs on both sides the destination ROI is cut down to the source ROI, so that at
        // the first fraction, which is 1, the source ROI can cover the whole destination ROI.
        if (source->roi) {
            if (w > sourceRoi->width) w = sourceRoi->width;
            if (h > sourceRoi->height) h = sourceRoi->height;
        }
    }
    vekSetROI(destinationRoi, 0, x, y, w, h);
}

// The tile sizes are written out here as literals and must be kept equal to those passed to
// tvekCreateTiledImage in the body, 16 by 32 for the source and 16 by 8 for the destination.
void tileLine(int flags, int srcTiled, int dstTiled)
{
    tstWrite(flags, "srcTile =%d;(%d*%d);dstTile=%d;(%d*%d)\n", srcTiled, 16, 32, dstTiled, 16,
             8);
}

/* What a report says about the case at hand. */
struct DextCase {
    int interp, order, bits, nCh;
    int xMask, yMask;
    // Numerators of the two fractions; the loops lower them by step until one of them is 8 or
    // less.
    int xDst, yDst;
    int placement;   /* ROI pass: 0 both, 1 destination, 2 source; -1 plain pass */
    // Used in the ROI pass: the size of the destination ROI, or of the whole destination when it
    // has none. They are both the start values of xDst and yDst and the denominators of the
    // fractions.
    int wb, hb;
};

void layoutLine(int flags, const DextCase& c, int roiPass)
{
    tstWrite(flags,
             roiPass ? "interpolate=%d;dataOrder=%d;depth=%du;nCh=%d\n"
                     : "intrplt=%d;dOrder=%d;depth=%du;nCh=%d\n",
             c.interp, c.order, c.bits, c.nCh);
}

void maskLine(int flags, const DextCase& c)
{
    tstWrite(flags, "xMask=%d;yMask=%d\n", c.xMask, c.yMask);
}

void sizeLine(int flags, const DextRun& run)
{
    tstWrite(flags, "srcIm:%d+%d | dstIm:%d+%d \n", run.src->width, run.src->height,
             run.dst->width, run.dst->height);
}

/* Reports A, B, C of the plain pass: which = 0, 1, 2. */
void plainReport(int flags, const DextRun& run, const DextCase& c, int which, double norm)
{
    // Rows follow the order of the compared calls: tiled to tiled, plain to tiled, tiled to plain.
    // The headline goes out with the first kind alone.
    static const int firstTile[3][2] = {{1, 1}, {0, 1}, {1, 0}};
    if (which == 0) tstWrite(flags, "\nvekDecimateExt FAIL\n");
    tileLine(flags, firstTile[which][0], firstTile[which][1]);
    tileLine(flags, 1, 0);
    maskLine(flags, c);
    tstWrite(flags, "normC=%f;\n", norm);
    layoutLine(flags, c, 0);
    sizeLine(flags, run);
}

/* Reports D, E, F of the ROI pass: which = 0, 1, 2. */
void roiReport(int flags, const DextRun& run, const DextCase& c, int which, double norm)
{
    static const int tile[3][2] = {{1, 1}, {0, 1}, {1, 0}};
    tstWrite(flags, "II:%d;w = %d;wb = %d\n", c.placement, c.xDst, c.wb);
    tstWrite(flags, "II:%d;h = %d;hb = %d\n", c.placement, c.yDst, c.hb);
    tstWrite(flags, "\nDecimate with ROI FAIL\n");
    tstWrite(flags, "normC=%f;\n", norm);
    maskLine(flags, c);
    tileLine(flags, tile[which][0], tile[which][1]);
    layoutLine(flags, c, 1);
    // Both ROI objects are printed whatever the placement, so read these lines together with the
    // II number, which tells which of them was attached.
    const VekROI* sr = run.srcRoi;
    const VekROI* dr = run.dstRoi;
    tstWrite(flags, "srcIm:%d+%d|ROI:%d+%d|Offset:%d+%d \n", run.src->width, run.src->height,
             sr->width, sr->height, sr->xOffset, sr->yOffset);
    tstWrite(flags, "dstIm:%d+%d|ROI:%d+%d|Offset:%d+%d \n", run.dst->width, run.dst->height,
             dr->width, dr->height, dr->xOffset, dr->yOffset);
}

/* The guard's report of a crash in the call that read the source (tiled
   or not) into the destination (tiled or not). */
void crashReport(int flags, const DextRun& run, const DextCase& c, int srcTiled, int dstTiled,
                 const char* text)
{
    // The plain pass sets placement to -1, which keeps the ROI lines out of its crash reports.
    if (c.placement >= 0) {
        tstWrite(flags, "II:%d;w = %d;wb = %d\n", c.placement, c.xDst, c.wb);
        tstWrite(flags, "srcIm:ROI:%d+%d|Offset:%d+%d \n", run.srcRoi->width,
                 run.srcRoi->height, run.srcRoi->xOffset, run.srcRoi->yOffset);
        tstWrite(flags, "dstIm:ROI:%d+%d|Offset:%d+%d \n", run.dstRoi->width,
                 run.dstRoi->height, run.dstRoi->xOffset, run.dstRoi->yOffset);
    }
    tstWrite(flags, "\nDecimateExt crash:%s \n", text);
    tileLine(flags, srcTiled, dstTiled);
    tstWrite(flags, "xDst=%d;xSrc=%d\n", c.xDst, run.src->width);
    tstWrite(flags, "yDst=%d;ySrc=%d\n", c.yDst, run.src->height);
    maskLine(flags, c);
    layoutLine(flags, c, 0);
    sizeLine(flags, run);
}

} // namespace

TST_BODY_LINE(caadext);
// Each combination of order, channels, depth and size gets fresh pixel data and runs the plain
// pass, then the ROI pass. A mismatch clears result, which stops the four outer loops after the
// current combination; a crash or failed allocation returns at once, after freeAll.
static int caadext(void)
{
    DextRun run;
    // These sizes just get the headers made; dbkSetLayout gives them the layout and size of each
    // case.
    const int made = dbkMake(&run.srcRoi, &run.dstRoi,
                             {{&run.src, 101, 51}, {&run.dst, 51, 51}, {&run.ref, 51, 51}});
    // step must come back as at least 1, since lowering xDst and yDst by it is what ends the
    // fraction loops. flags goes to every failure report.
    int flags = 0, step = 0;
    if (!dbkOpen(run, made, &flags, &step)) return TST_UNDEF;

    static const int kSizes[3][2] = {{101, 51}, {51, 51}, {51, 101}};
    static const int kDepths[3] = {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32F};
    int result = 1, nTests = 0;
    VekImage* const src = run.src;
    VekImage* const dst = run.dst;
    VekImage* const ref = run.ref;

    for (int order = 0; order <= 1 && result; order++) {
        for (int nCh = 1; nCh <= 4 && result; nCh++) {
            for (int di = 0; di < 3 && result; di++) {
                for (int size = 0; size < 3 && result; size++) {
                    const int depth = kDepths[di];
                    const double backGr = dbkBackground(depth);
                    VekImage* all[3] = {src, dst, ref};
                    for (VekImage* img : all)
                        dbkSetLayout(img, order, nCh, depth, kSizes[size][0], kSizes[size][1]);
                    int ok = 1;
                    // The &= calls dbkAllocate for each image even after one has failed; the tiled
                    // copies are made once all three have their data.
                    for (VekImage* img : all) ok &= dbkAllocate(img, backGr);
                    if (ok) {
                        // The sides 101 and 51 are no multiples of the tile sides, so the last
                        // tiles are partly filled: 101 = 6 * 16 + 5 and 51 = 6 * 8 + 3. Source and
                        // destination tiles differ in height, so their borders mostly fall on
                        // different rows.
                        run.tsrc = tvekCreateTiledImage(src, tvekCheckedCallBack, 16, 32);
                        run.tdst = tvekCreateTiledImage(dst, tvekCheckedCallBack, 16, 8);
                    }
                    if (!ok || !run.tsrc || !run.tdst) {
                        run.freeAll();
                        tstWrite(ROB_LOUD, "\nNot enough memory for image data...\n");
                        return TST_UNDEF;
                    }
                    VekImage* const tsrc = run.tsrc;
                    VekImage* const tdst = run.tdst;
                    // The tiled source must hold the same pixels as the plain one, and the tiled
                    // destination the same background as dst and ref. The norm also covers pixels
                    // a shrunken result does not reach, and these agree only if all destinations
                    // start out equal.
                    fillChessboard(src);
                    vekCopy(src, tsrc);
                    dbkSet(tdst, backGr);

                    DextCase c = {};
                    c.order = order;
                    c.bits = dbkDepthBits(depth);
                    c.nCh = nCh;

                    /* One guarded call; a crash frees everything, and the
                       body returns what this gives. */
                    int crashed = 0;
                    // Takes the fraction's numerators, the interpolation and the masks from c as
                    // it stands at the time of the call; xSrc and ySrc are the denominators.
                    // Returns 1 when the call came back and 0 after a crash, with crashed set,
                    // because a break in the caller leaves just the innermost loop.
                    auto call = [&](const VekImage* s, VekImage* d, int xSrc, int ySrc) {
                        const unsigned code = tstGuarded([&] {
                            vekDecimateBlur(s, d, c.xDst, xSrc, c.yDst, ySrc, c.interp, c.xMask,
                                            c.yMask);
                        });
                        if (!code) return 1;
                        const char* text = robCrashLines();
                        crashReport(flags, run, c, s == tsrc, d == tdst, text);
                        tstSetResult(0, "\nDecimate crash:%s\n", text);
                        crashed = 1;
                        return 0;
                    };
                    auto norm = [&](VekImage* result) { return vekNorm(ref, result, 9); };

                    /* Plain pass. */
                    c.placement = -1;
                    for (c.interp = 0; c.interp <= 2; c.interp++) {
                        const int w = src->width, h = src->height;
                        // One pair of masks is drawn for each interpolation and kept through all
                        // its fractions.
                        c.xMask = randomTimeSeeded(0, w);
                        c.yMask = randomTimeSeeded(0, h);
                        // Starts one pixel below full size, so each fraction is less than 1. For
                        // 101 by 51 and a step of 10, yDst runs 50, 40, 30, 20, 10 while xDst runs
                        // 100 to 60, and the loop ends when yDst reaches 0.
                        c.xDst = w - 1;
                        c.yDst = h - 1;
                        while (c.xDst > 8 && c.yDst > 8) {
                            // The reference has to be made first in each round, as the three norms
                            // below read it.
                            if (!call(src, ref, w, h)) break;
                            if (!call(tsrc, tdst, w, h)) break;
                            double n = norm(tdst);
                            if (!(n < kTolerance)) {
                                plainReport(flags, run, c, 0, n);
                                result = 0;
                            }
                            // tdst serves two calls per round; without this reset the second
                            // comparison could accept pixels left by the first.
                            dbkSet(tdst, backGr);
                            if (!call(src, tdst, w, h)) break;
                            n = norm(tdst);
                            if (!(n < kTolerance)) {
                                plainReport(flags, run, c, 1, n);
                                result = 0;
                            }
                            if (!call(tsrc, dst, w, h)) break;
                            n = norm(dst);
                            if (!(n < kTolerance)) {
                                plainReport(flags, run, c, 2, n);
                                result = 0;
                            }
                            c.xDst -= step;
                            c.yDst -= step;
                            // The next result is smaller, so the rim of this one would otherwise
                            // stay behind in the destinations.
                            dbkSet(tdst, backGr);
                            dbkSet(dst, backGr);
                            dbkSet(ref, backGr);
                        }
                        if (crashed) break;
                    }
                    if (crashed) {
                        run.freeAll();
                        return TST_FAIL;
                    }
                    // Two tests are counted per combination. 2 orders, 4 channel counts, 3 depths
                    // and 3 sizes make 72 combinations, so a full run reports 144.
                    nTests++;
                    vekCopy(src, tsrc);
                    dbkSet(tdst, backGr);
                    dbkSet(dst, backGr);
                    dbkSet(ref, backGr);

                    /* ROI pass. */
                    int leave = 0;
                    for (c.interp = 0; c.interp <= 2 && !leave; c.interp++) {
                        for (c.placement = 0; c.placement <= 2 && !leave; c.placement++) {
                            VekROI* sr = c.placement != 1 ? run.srcRoi : NULL;
                            VekROI* dr = c.placement != 2 ? run.dstRoi : NULL;
                            // Both sources share one ROI object and all three destinations the
                            // other, so redrawing an object moves the ROI on all of them together.
                            src->roi = tsrc->roi = sr;
                            dst->roi = ref->roi = tdst->roi = dr;
                            setRandomRois(src, dst, run.srcRoi, run.dstRoi);
                            c.xMask = randomTimeSeeded(0, sr ? sr->width : src->width);
                            c.yMask = randomTimeSeeded(0, sr ? sr->height : src->height);
                            c.wb = dr ? dr->width : dst->width;
                            c.hb = dr ? dr->height : dst->height;
                            // Unlike the plain pass this starts at the full size, so the first
                            // fraction is 1. A ROI with a side of 8 or less makes no call at all.
                            c.xDst = c.wb;
                            c.yDst = c.hb;
                            while (c.xDst > 8 && c.yDst > 8) {
                                if (!call(src, ref, c.wb, c.hb)) break;
                                if (!call(tsrc, tdst, c.wb, c.hb)) break;
                                double n = norm(tdst);
                                if (!(n < kTolerance)) {
                                    roiReport(flags, run, c, 0, n);
                                    result = 0;
                                }
                                dbkSetWhole(tdst, backGr);
                                if (!call(src, tdst, c.wb, c.hb)) break;
                                n = norm(tdst);
                                if (!(n < kTolerance)) {
                                    roiReport(flags, run, c, 1, n);
                                    result = 0;
                                    // A mismatch from plain to tiled, or from tiled to plain
                                    // below, ends the ROI pass for this combination; one from
                                    // tiled to tiled is reported and the round goes on.
                                    leave = 1;
                                    break;
                                }
                                if (!call(tsrc, dst, c.wb, c.hb)) break;
                                n = norm(dst);
                                if (!(n < kTolerance)) {
                                    roiReport(flags, run, c, 2, n);
                                    result = 0;
                                    leave = 1;
                                    break;
                                }
                                c.xDst -= step;
                                c.yDst -= step;
                                // The ROI moves with the next placement, so the pixels outside the
                                // present one have to return to the background as well.
                                dbkSetWhole(dst, backGr);
                                dbkSetWhole(ref, backGr);
                                dbkSetWhole(tdst, backGr);
                            }
                            if (crashed) {
                                run.freeAll();
                                return TST_FAIL;
                            }
                            if (leave) break;
                            dbkSetWhole(dst, backGr);
                            dbkSetWhole(ref, backGr);
                            dbkSetWhole(tdst, backGr);
                        }
                    }

                    nTests++;
                    // The headers and the two ROI objects are used again by the next combination,
                    // so the ROIs are taken off before pixel data and tiled images are released.
                    run.detach();
                    vekDeallocate(src, 2);
                    vekDeallocate(dst, 2);
                    vekDeallocate(ref, 2);
                    run.freeTiles();
                }
            }
        }
    }

    // Reached after a pass or a mismatch, with result telling which.
    return dbkFinish(run, nTests, result);
}

DBK_REGISTRATION(Caadext, "vekDecimateExt", "vekDecimateExt ", caadext)
