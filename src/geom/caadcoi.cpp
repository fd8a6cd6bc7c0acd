/*
 * caadcoi.cpp - vekDecimateBlur with a channel of interest on both sides:
 * for every source channel and every destination channel (one to four
 * channels each, the counts differing) the result must be that of vekBlur
 * of the source channel followed by vekResize into the destination
 * channel (mask 4 x 3 anchored at (2, 1), fraction 11/20 both ways) within
 * a relative C norm of 0.009 over the whole images, and every call must
 * leave the library's error status at 0. The other channels of the
 * destination, and everything outside its ROI, must stay 0 in both.
 */
#include "tst.h"
#include "tstreg.h"
#include "robkit.h"
#include "decblurkit.h"

#include <stdint.h>

namespace {

const double kTolerance = 0.009;
// Both are odd, so the halves truncate to 85 x 50. Scaling by 11/20 gives more than that, about 94
// x 55, so the destination cuts the result off.
const int W = 171, H = 101;

/* One library call between a cleared and a read error status; 0 (after
   writing what) when the status came back non-zero. */
template <class F> int statusClean(int flags, const char* what, F&& call)
{
    // Clearing first makes sure that a non-zero status read afterwards comes from this call and
    // not from an earlier one.
    vekSetErrStatus(0);
    call();
    if (vekGetErrStatus() == 0) return 1;
    tstWrite(flags, "%s", what);
    return 0;
}

// Makes a header without pixel data. The three channels of 8u are only a starting layout:
// dbkSetLayout replaces them before each allocation.
VekImage* header(int width, int height, VekROI* roi)
{
    return vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", 1, VEK_ORIGIN_TL,
                                VEK_ALIGN_4BYTES, width, height, roi, NULL, NULL, NULL);
}

} // namespace

TST_BODY_LINE(caadcoi);
// Walks data order, channel counts and depth, then the channel of interest on each side and the
// interpolation. The two-step reference goes through blurred into resized, the call under test
// goes straight into decimated, and the first failure ends all the loops through failed and
// result.
static int caadcoi(void)
{
    DbkRun run;
    // Leaves a border of two pixels at the left and top and one at the right and bottom: columns
    // 2..169 of 0..170 here, 2..83 of 0..84 in the destination. Writes beyond a ROI thus have
    // somewhere to show.
    run.srcRoi = vekCreateROI(0, 2, 2, W - 3, H - 3);
    run.dstRoi = vekCreateROI(0, 2, 2, W / 2 - 3, H / 2 - 3);
    if (run.srcRoi && run.dstRoi) {
        run.src = header(W, H, run.srcRoi);
        run.resized = header(W / 2, H / 2, run.dstRoi);
        run.decimated = header(W / 2, H / 2, run.dstRoi);
        run.blurred = header(W, H, run.dstRoi);
    }
    int flags = 0;
    if (!dbkOpen(run, run.src && run.resized && run.decimated && run.blurred, &flags, NULL))
        return TST_UNDEF;

    static const int kDepths[3] = {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32F};
    int result = 1, nTests = 0;
    VekImage* const src = run.src;
    VekImage* const resized = run.resized;
    VekImage* const decimated = run.decimated;
    VekImage* const blurred = run.blurred;
    VekImage* const all[4] = {src, resized, decimated, blurred};
    VekROI* const srcRoi = run.srcRoi;
    VekROI* const dstRoi = run.dstRoi;

    for (int order = 0; order <= 1 && result; order++) {
        for (int sCh = 1; sCh <= 4 && result; sCh++) {
            for (int dCh = 1; dCh <= 4 && result; dCh++) {
                for (int di = 0; di < 3 && result; di++) {
                    const int depth = kDepths[di];
                    // blurred shares the source's layout because it stands between source and
                    // destination; the two results must share theirs to be comparable.
                    dbkSetLayout(src, order, sCh, depth, W, H);
                    dbkSetLayout(blurred, order, sCh, depth, W, H);
                    dbkSetLayout(resized, order, dCh, depth, W / 2, H / 2);
                    dbkSetLayout(decimated, order, dCh, depth, W / 2, H / 2);
                    int ok = 1;
                    // The &= does not short-circuit, so every image is tried even after one has
                    // failed, and freeAll then cleans up for all four.
                    for (VekImage* img : all) ok &= dbkAllocate(img, 0);
                    if (!ok) {
                        run.freeAll();
                        tstWrite(ROB_LOUD, "\nNot enough memory for image data...\n");
                        return TST_UNDEF;
                    }

                    int failed = 0;
                    for (int c = 1; c <= sCh && !failed; c++) {
                        // Channels of interest count from 1. src and blurred share this one ROI
                        // object, so setting coi here selects channel c in both.
                        srcRoi->coi = c;
                        // The ROIs are taken off so that the clearing and the chessboard cover the
                        // whole image and every channel; with them on, only channel c inside the
                        // rectangle would be filled.
                        src->roi = blurred->roi = NULL;
                        dbkSet(src, 0);
                        dbkSet(blurred, 0);
                        fillChessboard(src);
                        src->roi = blurred->roi = srcRoi;
                        for (int d = 1; d <= dCh && !failed; d++) {
                            dstRoi->coi = d;
                            decimated->roi = resized->roi = NULL;
                            dbkSet(decimated, 0);
                            dbkSet(resized, 0);
                            decimated->roi = resized->roi = dstRoi;
                            for (int interp = 0; interp <= 2 && !failed; interp++) {
                                // The order matters: vekResize reads what vekBlur has just
                                // written. The || stops at the first call that leaves an error, so
                                // its message is the only one written.
                                if (!statusClean(flags, "vekBlur - was error;\n",
                                                 [&] { vekBlur(src, blurred, 4, 3, 2, 1); })
                                    || !statusClean(flags, "vekResize - was error;\n",
                                                    [&] {
                                                        vekResize(blurred, resized, 11, 20, 11,
                                                                  20, interp);
                                                    })
                                    || !statusClean(flags, "vekDecimateExt - was error;\n",
                                                    [&] {
                                                        // Gets the mask size but no anchor, so the
                                                        // reference's anchor (2, 1), half of 4 x 3 rounded
                                                        // down, is what its result is held against.
                                                        vekDecimateBlur(src, decimated, 11, 20,
                                                                        11, 20, interp, 4, 3);
                                                    })) {
                                    failed = 1;
                                    break;
                                }
                                // Without the ROIs the norm takes in all channels and the border,
                                // so a stray write by just one of the two paths is seen.
                                resized->roi = decimated->roi = NULL;
                                nTests++;
                                double norm = 0;
                                if (!statusClean(flags, "vekNorm - was error;\n", [&] {
                                        norm = vekNorm(decimated, resized, 9);
                                    })) {
                                    failed = 1;
                                    break;
                                }
                                // The negated form makes a NaN norm fail as well.
                                if (!(norm <= kTolerance)) {
                                    // The 7s are a filler: an element that vekGetPixel does not
                                    // write is printed as 7.
                                    uint32_t a[4] = {7, 7, 7, 7}, b[4] = {7, 7, 7, 7};
                                    vekGetPixel(resized, 12, 21, a);
                                    vekGetPixel(decimated, 12, 21, b);
                                    failed = 1;
                                    tstWrite(flags,
                                             "oder=%d nChannelsSrc=%d nChannelsDst=%d "
                                             "depth= u%d;\n",
                                             order, sCh, dCh, dbkDepthBits(depth));
                                    tstWrite(flags, "srccoi=%d dstcoi=%d interpolate=%d \n", c,
                                             d, interp);
                                    tstWrite(flags, "normC=%f;\n", norm);
                                    tstWrite(flags, "%4.1x %4.1x \n", a[0], a[1]);
                                    tstWrite(flags, "%4.1x %4.1x \n", b[0], b[1]);
                                    break;
                                }
                                // Clears while the ROIs are still off, so that nothing of this
                                // round, inside or outside the rectangle, reaches the next
                                // interpolation. Only then are they put back for the calls.
                                dbkSet(decimated, 0);
                                dbkSet(resized, 0);
                                decimated->roi = resized->roi = dstRoi;
                            }
                        }
                    }
                    if (failed) result = 0;
                    // The next layout needs buffers of another size, so the data goes after each
                    // one, while the headers and ROIs are used again.
                    run.freeData();
                }
            }
        }
    }

    return dbkFinish(run, nTests, result);
}

DBK_REGISTRATION(Caadcoi, "vekDecimateBlur", "vekDecimateBlur ", caadcoi)
