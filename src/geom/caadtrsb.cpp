/*
 * caadtrsb.cpp - vekDecimateBlur with a square mask against vekBlur with
 * that mask (anchored at its integer centre) followed by vekResize with the
 * same fraction and interpolation: within a relative C norm of 0.01, first
 * on whole images, then with fixed ROIs on all four images, over data
 * orders, one to four channels, 8U, 16U and 32F, three sizes, masks 11 and
 * 14 and a falling series of fractions. In the ROI pass the blurred image
 * keeps, outside its ROI, what earlier calls wrote there, so a resize that
 * read past its source ROI would be seen.
 *
 * The decimations run under the exception guard and a crash there ends the
 * test; the blur and resize of the first pass run under a guard that only
 * reports.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"
#include "decblurkit.h"

namespace {

// The limit itself passes here, since the test is !(norm <= kTolerance); a NaN norm still fails.
const double kTolerance = 0.01;

/* The first ROI for the source and the blurred image, the second for the
   resized and the decimated image, both half the source's size. */
void setHalfRois(const VekImage* source, const VekImage* decimated, VekROI* first,
                 VekROI* second)
{
    (void)decimated;
    // Both ROIs have the same size and row but different columns, so mixing up the two offsets
    // would shift the picture. For 57 by 88 the first is 28 by 44 at (22, 17) and the second 28 by
    // 44 at (5, 17). The larger offset plus one half is 0.9 of the width, so both stay inside.
    // Taking the sizes from the source works because all four images of a case are equally large.
    const int w = source->width, h = source->height;
    vekSetROI(first, 0, (int)(0.4 * w), (int)(0.2 * h), w / 2, h / 2);
    vekSetROI(second, 0, (int)(0.1 * w), (int)(0.2 * h), w / 2, h / 2);
}

void layoutLine(int flags, int roiPass, int interp, int order, int bits, int nCh)
{
    tstWrite(flags,
             roiPass ? "interpolate=%d;dataOrder=%d;depth=%du;nCh=%d\n"
                     : "intrplt=%d;dOrder=%d;depth=%du;nCh=%d\n",
             interp, order, bits, nCh);
}

} // namespace

TST_BODY_LINE(caadtrsb);
static int caadtrsb(void)
{
    // Holds the source, the two final results to compare, and the blurred image between the two
    // steps of the reference path.
    DbkRun run;
    const int made = dbkMake(&run.srcRoi, &run.dstRoi,
                             {{&run.src, 57, 88}, {&run.resized, 88, 88},
                              {&run.decimated, 88, 88}, {&run.blurred, 57, 88}});
    // step is what brings the fraction loops to an end, so it must come back as at least 1.
    int flags = 0, step = 0;
    if (!dbkOpen(run, made, &flags, &step)) return TST_UNDEF;

    static const int kSizes[3][2] = {{57, 88}, {88, 88}, {88, 57}};
    static const int kDepths[3] = {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32F};
    // One odd and one even mask: mask / 2 is the exact middle, 5, for 11, but for 14 it gives 7,
    // the upper of the two middle cells, so the even mask checks which one the decimation takes as
    // its anchor.
    static const int kMasks[2] = {11, 14};
    int result = 1, nTests = 0;
    VekImage* const src = run.src;
    VekImage* const resized = run.resized;
    VekImage* const decimated = run.decimated;
    VekImage* const blurred = run.blurred;
    VekImage* const all[4] = {src, resized, decimated, blurred};

    for (int order = 0; order <= 1 && result; order++) {
        for (int nCh = 1; nCh <= 4 && result; nCh++) {
            for (int di = 0; di < 3 && result; di++) {
                for (int size = 0; size < 3 && result; size++) {
                    const int depth = kDepths[di];
                    const int bits = dbkDepthBits(depth);
                    const double backGr = dbkBackground(depth);
                    int ok = 1;
                    for (VekImage* img : all) {
                        dbkSetLayout(img, order, nCh, depth, kSizes[size][0], kSizes[size][1]);
                        // All four images are tried even after one fails, and freeAll then cleans
                        // up for the whole set.
                        ok &= dbkAllocate(img, backGr);
                    }
                    if (!ok) {
                        run.freeAll();
                        tstWrite(ROB_LOUD, "\nNot enough memory for image data...\n");
                        return TST_UNDEF;
                    }
                    fillChessboard(src);

                    // Both lambdas below read these by reference, so mask, interp, xDst and yDst
                    // must be set before either is called.
                    int interp = 0, mask = 0, xDst = 0, yDst = 0, wb = 0, hb = 0;
                    /* The decimation under the guard; 0 after a crash, which
                       was reported (and the images freed by the caller). */
                    auto decimate = [&](int roiPass, int xSrc, int ySrc) {
                        // The same mask is passed for both directions, and xSrc and ySrc are the
                        // denominators of the fractions: the image size in the first pass, the ROI
                        // size in the second.
                        const unsigned code = tstGuarded([&] {
                            vekDecimateBlur(src, decimated, xDst, xSrc, yDst, ySrc, interp, mask,
                                            mask);
                        });
                        if (!code) return 1;
                        const char* text = robCrashLines();
                        if (roiPass)
                            tstWrite(flags, "\nDecExt with ROI FAIL\n");
                        else
                            layoutLine(flags, 0, interp, order, bits, nCh);
                        tstWrite(flags, "\nDecimateExt crash:%s \n", text);
                        tstWrite(flags, "xDst=%d;xSrc=%d\n", xDst, src->width);
                        tstWrite(flags, "yDst=%d;ySrc=%d\n", yDst, src->height);
                        tstWrite(flags, "xMask=%d;yMask=%d ;ii = \n", mask, mask);
                        layoutLine(flags, 0, interp, order, bits, nCh);
                        tstWrite(flags, "srcIm:%d+%d  \n", src->width, src->height);
                        tstSetResult(0, "\nDecimate crash:%s\n", text);
                        return 0;
                    };
                    // The reference path. The resize reads what the blur has just written, so the
                    // two cannot change places, and blurred needs no reset between rounds because
                    // the part that is read is written anew each time. Both steps use the current
                    // mask, fraction and interpolation, as the decimation does.
                    auto blurResize = [&](int xSrc, int ySrc) {
                        vekBlur(src, blurred, mask, mask, mask / 2, mask / 2);
                        vekResize(blurred, resized, xDst, xSrc, yDst, ySrc, interp);
                    };

                    /* First pass, whole images. */
                    int failed = 0;
                    const int w = src->width, h = src->height;
                    for (interp = 0; interp <= 2 && !failed; interp++) {
                        for (int mi = 0; mi < 2 && !failed; mi++) {
                            mask = kMasks[mi];
                            // Starts just below full size. For 57 by 88 and a step of 10, xDst
                            // runs 56, 46, 36, 26, 16, 6 while yDst runs 87 to 37, six fractions,
                            // before xDst falls to -4.
                            xDst = w - 1;
                            yDst = h - 1;
                            while (xDst > 4 && yDst > 4) {
                                // After a crash here the run goes on: the text is cleared, the
                                // decimation is still called, and the norm judges whatever resized
                                // holds by then.
                                if (tstGuarded([&] { blurResize(w, h); })) {
                                    robCrashLines();
                                    layoutLine(flags, 0, interp, order, bits, nCh);
                                    excClearText();
                                }
                                // The lambda has already written the report and set the result;
                                // what is left is to free everything before leaving the body.
                                if (!decimate(0, w, h)) {
                                    run.freeAll();
                                    return TST_FAIL;
                                }
                                const double norm = vekNorm(decimated, resized, 9);
                                if (!(norm <= kTolerance)) {
                                    result = 0;
                                    // failed ends the interpolation and mask loops and skips the
                                    // second pass, while result stops the outer loops once this
                                    // case's data is freed.
                                    failed = 1;
                                    tstWrite(flags, "\nDecExt FAIL\n");
                                    tstWrite(flags, "xMask=%d;yMask=%d\n", mask, mask);
                                    tstWrite(flags, "normC=%f;\n", norm);
                                    layoutLine(flags, 0, interp, order, bits, nCh);
                                    break;
                                }
                                xDst -= step;
                                yDst -= step;
                                // Both results return to the same background, so that pixels the
                                // next, smaller picture does not reach are equal in the two and
                                // add nothing to the norm.
                                dbkSet(resized, backGr);
                                dbkSet(decimated, backGr);
                            }
                        }
                    }

                    // The ROIs depend on the image size alone, so one setting serves all
                    // interpolations and masks of the second pass.
                    if (!failed) {
                        nTests++;
                        dbkSet(resized, backGr);
                        dbkSet(decimated, backGr);
                        setHalfRois(src, decimated, run.srcRoi, run.dstRoi);
                    }

                    /* Second pass, every image with its ROI. */
                    for (interp = 0; interp <= 2 && !failed; interp++) {
                        // The blur writes blurred through the same ROI through which the resize
                        // then reads it, and both final results are placed by the other ROI, so
                        // they can be compared pixel by pixel.
                        src->roi = blurred->roi = run.srcRoi;
                        resized->roi = decimated->roi = run.dstRoi;
                        for (int mi = 0; mi < 2 && !failed; mi++) {
                            mask = kMasks[mi];
                            // The fractions are counted against the destination ROI: for 57 by 88
                            // it is 28 by 44, so xDst starts at 27 and yDst at 43. The source ROI
                            // has the same size, so these are also the right denominators for the
                            // source.
                            wb = resized->roi ? resized->roi->width : resized->width;
                            hb = resized->roi ? resized->roi->height : resized->height;
                            xDst = wb - 1;
                            yDst = hb - 1;
                            while (xDst > 4 && yDst > 4) {
                                // The decimation goes first here, but the two paths write to
                                // different images, so their order does not affect the comparison.
                                if (!decimate(1, wb, hb)) {
                                    run.freeAll();
                                    return TST_FAIL;
                                }
                                blurResize(wb, hb);
                                const double norm = vekNorm(decimated, resized, 9);
                                if (!(norm <= kTolerance)) {
                                    result = 0;
                                    failed = 1;
                                    const VekROI* a = run.srcRoi;
                                    const VekROI* b = run.dstRoi;
                                    tstWrite(flags, "w = %d;wb = %d\n", xDst, wb);
                                    tstWrite(flags, "h = %d;hb = %d\n", yDst, hb);
                                    tstWrite(flags, "\nDecExt with ROI FAIL\n");
                                    tstWrite(flags, "normC=%f;\n", norm);
                                    tstWrite(flags, "xMask=%d;yMask=%d\n", mask, mask);
                                    layoutLine(flags, 1, interp, order, bits, nCh);
                                    tstWrite(flags, "srcIm:%d+%d|ROI:%d+%d|Offset:%d+%d \n",
                                             src->width, src->height, a->width, a->height,
                                             a->xOffset, a->yOffset);
                                    tstWrite(flags, "|ROI:%d+%d|Offset:%d+%d \n", b->width,
                                             b->height, b->xOffset, b->yOffset);
                                    break;
                                }
                                xDst -= step;
                                yDst -= step;
                                // blurred is left out of this reset on purpose: its old pixels
                                // around the ROI are what would give away a resize reading too
                                // far.
                                dbkSetWhole(resized, backGr);
                                dbkSetWhole(decimated, backGr);
                            }
                        }
                    }

                    // Counted whether or not the second pass ran, so a case that fails in the
                    // first pass adds one and a passing case two; 72 passing cases give 144.
                    nTests++;
                    // Releases the data of this case; the next one gives the same headers a new
                    // layout and allocates again.
                    run.freeData();
                }
            }
        }
    }

    return dbkFinish(run, nTests, result);
}

// Registered under the same test name as the tiled comparison in caadext.cpp; the body name tells
// the two apart.
DBK_REGISTRATION(Caadtrsb, "vekDecimateExt", "vekDecimateExt ", caadtrsb)
