/*
 * robkit.cpp - the kit of the geometry robustness tests (see robkit.h).
 */
#include "robkit.h"

#include "tst.h"
#include "cm_tile.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

/* ---- Fills ------------------------------------------------------------------------------- */

static int robDepthBits(int depth)
{
    // Clearing the sign bit makes signed and unsigned depths of the same size give the same bit
    // count.
    return depth & ~(int)VEK_DEPTH_SIGN;
}

static int robMaxVal(const VekImage* img)
{
    // The depth is taken as a plain bit count: 1 gives 1, 8 gives 255 and 16 gives 65535.
    return (int)pow(2.0, (double)img->depth) - 1;
}

/* Sets a rectangle of one channel (0: all) through the fill's ROI. */
static void robSetRect(VekImage* img, VekROI* roi, int coi, int x, int y, int w, int h, int value)
{
    vekSetROI(roi, coi, x, y, w, h);
    // The ROI stays attached on return, so that one ROI object can serve a whole series of
    // rectangles. The fill that uses it must therefore set img->roi to null at its end.
    img->roi = roi;
    vekSet(img, value);
}

static void robSetColumn(VekImage* img, VekROI* roi, int coi, int x, int value)
{
    robSetRect(img, roi, coi, x, 0, 1, img->height, value);
}

/* The channel number of the first channel for a fill's vekSet. */
static int robFirst(const VekImage* img)
{
    // Channel numbers count from 1 and 0 addresses the whole pixel, so a grey image takes 0 while
    // a colour image limits the write to its first channel.
    return img->nChannels == 1 ? 0 : 1;
}

/* A 1-bit grey image: 1 in even columns, 0 in odd ones. */
static int robFillBits(VekImage* img, VekROI* roi)
{
    // Returning 0 without touching the image tells the caller to draw its gradient instead; 1
    // means the fill is complete.
    if (img->depth != VEK_DEPTH_1U) return 0;
    for (int x = 0; x < img->width; x++) robSetColumn(img, roi, 0, x, (x & 1) ? 0 : 1);
    return 1;
}

// Draws horizontal ramps, one column at a time: channel 1 falls, channel 2 rises, channel 3 falls
// and channel 4 is 0. *step receives the largest expected jump between neighbouring columns, which
// robRunScaleTest hands to checkBackground as its tolerance. A ROI attached to the image before
// the call is no longer attached afterwards.
void fillGradient(VekImage** image, double* step)
{
    VekImage* img = *image;
    VekROI* roi = vekCreateROI(0, 0, 0, 1, 1);
    const int maxVal = robMaxVal(img);
    // For a width of 64 at 8 bits, d is 0.015625 and d * 255 is 3.98, so the step is rounded up to
    // 4. Columns 0 and 1 get 255 and 251, a jump of exactly that step.
    const double d = 1.0 / img->width;
    *step = ceil(d * maxVal);
    if (!robFillBits(img, roi)) {
        double f1 = 1.0, f2 = 0.0, f3 = 1.0;
        const int first = robFirst(img);
        // The falling ramps stop one step above zero, since the last column still has the factor
        // d: at width 64 and 8 bits it holds 3. The rising ramp likewise ends at 251, not 255.
        for (int x = 0; x < img->width; x++) {
            robSetColumn(img, roi, first, x, (int)(f1 * maxVal));
            f1 -= d;
            if (img->nChannels >= 3) {
                robSetColumn(img, roi, 2, x, (int)(f2 * maxVal));
                f2 += d;
                robSetColumn(img, roi, 3, x, (int)(f3 * maxVal));
                f3 -= d;
            }
            if (img->nChannels == 4) robSetColumn(img, roi, 4, x, 0);
        }
    }
    vekDeleteROI(roi);
    img->roi = NULL;
}

/* The band fill in the precision of Real; grid 1 writes the halves the
   band leaves (with 0) and the alpha channel with 3. */
template <class Real>
static void robBand(VekImage* img, VekROI* roi, int grid)
{
    // Values are cut to whole numbers when written, so the rounding of the running sums can move a
    // pixel by one. This is why float and double fills are not interchangeable.
    const int maxVal = robMaxVal(img);
    // The step is twice that of a full ramp, because channel 1 has to fall from its maximum to
    // zero within half the width. At width 64 it is 1/32: column 0 holds 255 and column 31 holds 7
    // at 8 bits.
    const Real d = (Real)2 / (Real)img->width;
    const int half = img->width / 2;
    const int first = robFirst(img);
    const int colour = img->nChannels > 1;
    Real a1 = 1, a2 = 0, a3 = 0;
    for (int x = 0; x < img->width; x++) {
        if (x < half) {
            robSetColumn(img, roi, first, x, (int)(a1 * maxVal));
            a1 -= d;
        } else if (!colour) {
            // A grey image turns round in the middle and climbs again: at width 64 and 8 bits,
            // column 32 holds 0 and column 63 holds 247.
            robSetColumn(img, roi, first, x, (int)(a1 * maxVal));
            a1 += d;
        } else if (grid) {
            // Without grid the right half of channel 1 keeps what the image held before, normally
            // the background it was allocated with.
            robSetColumn(img, roi, first, x, 0);
        }
        if (colour && img->nChannels >= 3) {
            // Channel 2 peaks in the middle: the value is written before the sum is changed, so at
            // width 64 column 32 gets the full maximum and the fall begins with column 33.
            robSetColumn(img, roi, 2, x, (int)(a2 * maxVal));
            if (x < half)
                a2 += d;
            else
                a2 -= d;
            // Channel 3 starts one column after the middle, and its first value there is 0. At
            // width 64 and 8 bits it climbs from 0 in column 33 to 239 in column 63.
            if (x > half) {
                robSetColumn(img, roi, 3, x, (int)(a3 * maxVal));
                a3 += d;
            } else if (grid) {
                robSetColumn(img, roi, 3, x, 0);
            }
        }
        if (img->nChannels == 4) {
            if (grid) {
                const int alpha = img->alphaChannel;
                // alphaChannel is 0 only while channel 4 is being written and gets its value back
                // straight after, so the layout seen by the caller does not change.
                img->alphaChannel = 0;
                robSetColumn(img, roi, 4, x, 3);
                img->alphaChannel = alpha;
            } else {
                robSetColumn(img, roi, 4, x, 0);
            }
        }
    }
}

// Draws the bands with sums in double and leaves the unused halves of channels 1 and 3 as they
// are. A 1-bit image gets the column stripes of robFillBits instead.
void fillBandGradient(VekImage** image)
{
    VekImage* img = *image;
    VekROI* roi = vekCreateROI(0, 0, 0, 1, 1);
    if (!robFillBits(img, roi)) robBand<double>(img, roi, 0);
    vekDeleteROI(roi);
    img->roi = NULL;
}

// The same bands with the running sums in float, which can differ by one in single pixels from the
// double version.
void fillBandGradientF(VekImage** image)
{
    VekImage* img = *image;
    VekROI* roi = vekCreateROI(0, 0, 0, 1, 1);
    if (!robFillBits(img, roi)) robBand<float>(img, roi, 0);
    vekDeleteROI(roi);
    img->roi = NULL;
}

// Draws the float bands with their empty halves written as 0, then lays a grid of lines over a
// colour image. Grey images get the bands without lines, and 1-bit images the column stripes. Here
// no channel of a colour image with three or four channels depends on what the data held before.
void fillGridGradient(VekImage** image)
{
    VekImage* img = *image;
    VekROI* roi = vekCreateROI(0, 0, 0, 1, 1);
    if (!robFillBits(img, roi)) {
        robBand<float>(img, roi, 1);
        if (img->nChannels > 1) {
            const int maxVal = robMaxVal(img);
            // The line thickness follows the height first: 1 pixel up to a height of 32, otherwise
            // 4.
            int t = img->height <= 32 ? 1 : 4;
            static const int rowValue[3] = {1, 0, 1};    /* times maxVal, channels 1..3 */
            static const int colValue[3] = {0, 1, 1};
            // At height 128 the spacing is 128 / 6 = 21, so the horizontal lines begin at rows 21,
            // 42, 63, 84 and 105. They carry the maximum in channels 1 and 3 and 0 in channel 2.
            for (int k = 1; k <= 5; k++)
                for (int c = 1; c <= 3; c++)
                    robSetRect(img, roi, c, 0, k * (img->height / 6), img->width, t,
                               rowValue[c - 1] * maxVal);
            // The thickness can only shrink here: a wide image of small height keeps the 1 chosen
            // for its horizontal lines.
            if (img->width <= 32) t = 1;
            // At width 64 the spacing is 64 / 5 = 12, giving vertical lines at columns 12, 24, 36
            // and 48. They are drawn last and so win at the crossings, where channel 1 becomes 0
            // and channel 2 the maximum.
            for (int k = 1; k <= 4; k++)
                for (int c = 1; c <= 3; c++)
                    robSetRect(img, roi, c, k * (img->width / 5), 0, t, img->height,
                               colValue[c - 1] * maxVal);
        }
    }
    vekDeleteROI(roi);
    img->roi = NULL;
}

/* ---- Background check -------------------------------------------------------------------- */

/* A plain view of an image: the image itself, or a plain copy of a tiled
   one (made with its ROI detached) that robPlainEnd frees. */
static VekImage* robPlainBegin(VekImage* img)
{
    if (!img->tileInfo) return img;
    VekROI* roi = img->roi;
    // With the ROI attached the copy could be confined to it, while the callers need the pixels
    // outside as well. The ROI is put back even when the copy fails, and that failure reaches the
    // caller as null.
    img->roi = NULL;
    VekImage* copy = tvekCreateNonTiledImage(img);
    img->roi = roi;
    return copy;
}

static void robPlainEnd(VekImage* img, VekImage* view)
{
    // A null view and a view that is the image itself are both left alone, so callers can pass
    // whatever robPlainBegin returned.
    if (view && view != img) tvekDeallocateImage(view, 3);
}

static int robElement(const VekImage* img, const char* row, int e)
{
    // Elements are read as unsigned, 16 bits wide or otherwise 8. Other widths must be kept away
    // by the caller, as checkBackground does for 32 bits.
    if (robDepthBits(img->depth) == 16) return ((const uint16_t*)row)[e];
    return ((const uint8_t*)row)[e];
}

/* Row y of plane p (plane order) or of the image. */
static const char* robRow(const VekImage* img, int plane, int y)
{
    // In plane order the planes follow one another, height rows each: plane 2, row 5 of an image
    // 128 high is row 261 of the data. Pixel-order callers pass plane 0.
    return img->imageData + ((size_t)plane * img->height + y) * img->widthStep;
}

// Reports a failed comparison inside the scaled area: the three differences and the limit in
// hexadecimal, then the values around the pixel for each channel shown. The caller must pass x of
// at least 1, because the printout starts one column to the left.
static void robPrintInside(const VekImage* img, int flags, int planes, int x, int y, int v, int dR,
                           int dG, int dB, double allowed)
{
    const int pixel = img->dataOrder == 0;
    const int width = img->width;
    tstWrite(flags, "\ntdR=%x|tdG=%x|tdB=%x|DELTA=%x\n", dR, dG, dB, (int)allowed);
    tstWrite(flags, "X     :        %4.1d  %4.1d  %4.1d  %4.1d  %4.1d \n", x - 1, x, x + 1,
             x + 2, x + 3);
    static const char* const label[3] = {"Y=%4.1d:R    :", "\nY=%4.1d:G    :",
                                         "\nY=%4.1d:B    :"};
    int channels = 1;
    if ((pixel && img->nChannels > 1) || (!pixel && planes == 3)) channels = 3;
    for (int c = 0; c < channels; c++) {
        tstWrite(flags, label[c], y);
        // In pixel order the three channels sit side by side in one row and c is added to the
        // element index; in plane order c selects the plane.
        const char* row = pixel ? robRow(img, 0, y) : robRow(img, c, y);
        // Five columns, x - 1 to x + 3, are printed, fewer at the right edge so that nothing past
        // the row is read.
        for (int col = x - 1; col < x + 4 && col < width; col++)
            tstWrite(flags, "  %4.1x", robElement(img, row, pixel ? col * v + c : col));
    }
    tstWrite(flags, "\n");
}

// Checks a scaled gradient without a reference image. Outside the rectangle the scaled source
// should cover, pixels must still equal backGr. Inside it, neighbouring columns may differ by no
// more than a limit, and in some modes must differ, since equal neighbours mean that the gradient
// was not carried over. Returns 1 on success, and 0 on a failure, when no plain copy can be made
// or for 32-bit elements.
int checkBackground(VekImage* result, VekImage* source, double fx, double fy, double tolerance,
                    int interpolate, int* unused, int flags, int backGr, int mode)
{
    (void)unused;
    const VekROI* roi = result->roi;
    const int hasRoi = roi != NULL;
    const int wx = hasRoi ? roi->xOffset : 0;
    const int wy = hasRoi ? roi->yOffset : 0;
    const int ww = hasRoi ? roi->width : result->width;
    const int wh = hasRoi ? roi->height : result->height;
    // Only the size of the source area matters here; its offset does not influence where the
    // result lands.
    const int sw = source->roi ? source->roi->width : source->width;
    const int sh = source->roi ? source->roi->height : source->height;

    int nx, ny;
    if (mode == 2) {
        // Mode 2 scales the distance between the first and last column and then adds one column:
        // 10 columns at 0.25 give (int)2.25 + 1 = 3. The small addend keeps a product that
        // rounding left just under a whole number from losing a column.
        const int n = (int)((sw - 1) * fx + 1e-7), m = (int)((sh - 1) * fy + 1e-7);
        nx = n < ww ? n + 1 : ww;
        ny = m < wh ? m + 1 : wh;
    } else {
        // The other modes scale the column count itself: 10 columns at 0.25 give 2. The result is
        // cut to the destination window below, so a scaled image larger than the window is checked
        // only as far as it reaches.
        const int n = (int)(sw * fx + 1e-7), m = (int)(sh * fy + 1e-7);
        nx = n < ww ? n : ww;
        ny = m < wh ? m : wh;
    }
    // x1 and y1 are exclusive: the covered area ends one column and one row before them.
    const int x0 = wx, y0 = wy, x1 = wx + nx, y1 = wy + ny;

    const int pixel = result->dataOrder == 0;
    const int nCh = result->nChannels;
    // The distance in elements between horizontal neighbours of the same channel.
    const int v = pixel ? nCh : 1;
    // Plane order is checked plane by plane, up to three planes, so a fourth channel is not
    // examined. Pixel order takes a single pass that looks at the channels together.
    const int planes = pixel ? 1 : (nCh >= 3 ? 3 : 1);
    const double g = ceil(1.0 / fx);
    // In mode 0 columns of the source are dropped, so neighbours may lie several gradient steps
    // apart. With a tolerance of 4 and fx = 0.5, g is 2 and the limit is 4 * 3 = 12. In the other
    // modes an enlargement has g = 1, which leaves the tolerance as it is.
    const double allowed = mode != 0 ? tolerance / g : tolerance * (1.0 + g);

    VekImage* img = robPlainBegin(result);
    // Null means the tiled result could not be copied; there is no view to free.
    if (!img) return 0;
    if (img != result && img->tileInfo && img->imageData)
        tstWrite(flags, "srcImage->tileInfo&&srcImage->imageData\n");
    const int bits = robDepthBits(img->depth);
    // robElement cannot read elements of this width, so the check ends with 0, after giving back
    // the view.
    if (bits == 32) {
        robPlainEnd(result, img);
        return 0;
    }
    const int threeInPixel = pixel && nCh > 1;
    const int diffsInPixel = pixel && nCh >= 3;
    const int rowElems = pixel ? img->width * nCh : img->width;
    int failures = 0, insideFailures = 0, done = 0;

    for (int p = 0; p < planes && !done; p++) {
        for (int y = 0; y < img->height && !done; y++) {
            const char* row = robRow(img, p, y);
            // With a ROI the first covered pixel of a row has background as its left neighbour,
            // and their difference says nothing about the gradient. That pixel is passed over.
            int skipFirst = hasRoi;
            // The loop begins at the second pixel because each covered pixel is compared with the
            // one to its left. Column 0 serves only as that neighbour.
            for (int e = v; e < rowElems; e += v) {
                const int x = e / v;
                if (x < x0 || x >= x1 || y < y0 || y >= y1) {
                    // The first channel is tested before the others; bad is 1 when it differs and
                    // 2 when only the second or third channel of a pixel-order image does. The
                    // number selects the wording of the message.
                    const int a = robElement(img, row, e);
                    int bad = 0;
                    if (a != backGr)
                        bad = 1;
                    else if (threeInPixel &&
                             (robElement(img, row, e + 1) != backGr ||
                              robElement(img, row, e + 2) != backGr))
                        bad = 2;
                    if (bad) {
                        if (bad == 1)
                            tstWrite(flags, bits == 8
                                                ? "\n Excuse me. You have spoiled a background.!!! \n"
                                                : "\n Sorry,you is in the background!!! \n  ");
                        else
                            tstWrite(flags, bits == 8
                                                ? "\nExcuse me.You have spoiled a background. !!! \n  "
                                                : "\nExcuse me. You have spoiled a background.!!! \n  ");
                        // The value shown is that of the first channel, even when another channel
                        // was the one that differed.
                        tstWrite(flags, "Pix=%4.1x|backGr=%4.1x|X=%d|Y=%d,\n", a, backGr, x, y);
                        failures++;
                        // A single spoiled background pixel settles the outcome, so done ends the
                        // outer loops as well.
                        done = 1;
                        break;
                    }
                    continue;
                }
                if (skipFirst) {
                    skipFirst = 0;
                    continue;
                }
                const int dR = abs(robElement(img, row, e) - robElement(img, row, e - v));
                // In plane order these two stay 0, since each plane gets its own pass and its
                // difference arrives as dR.
                int dG = 0, dB = 0;
                if (diffsInPixel) {
                    dG = abs(robElement(img, row, e + 1) - robElement(img, row, e + 1 - v));
                    dB = abs(robElement(img, row, e + 2) - robElement(img, row, e + 2 - v));
                }
                int bad;
                if (!pixel) {
                    // In mode 0 equal neighbours fail except in the last covered column. In the
                    // other modes they fail only with an interpolation other than 0, because an
                    // enlargement that merely repeats pixels has equal neighbours by nature.
                    bad = dR > allowed || (dR == 0 && mode != 0 && interpolate != 0) ||
                          (dR == 0 && mode == 0 && x != x1 - 1);
                } else {
                    // In pixel order with three or more channels, one unchanged channel is enough
                    // to count as flat. The last column gets no exception here.
                    const int zero = dR == 0 || (diffsInPixel && (dG == 0 || dB == 0));
                    bad = dR > allowed || dG > allowed || dB > allowed ||
                          (zero && mode != 0 && interpolate != 0) || (zero && mode == 0);
                }
                if (!bad) continue;
                failures++;
                insideFailures++;
                robPrintInside(img, flags, planes, x, y, v, dR, dG, dB, allowed);
                // A plane-order image stops at its first inside failure. A pixel-order image
                // reports up to two, from different rows, before it stops.
                if (!pixel || insideFailures >= 2) done = 1;
                break;   /* the rest of the row is skipped */
            }
        }
    }
    robPlainEnd(result, img);
    if (!failures) return 1;
    // Prints the four corners of the covered area, clockwise from the top left. x1 and y1 are
    // exclusive, hence the subtraction.
    tstWrite(flags, "Bound rec:P0(%d*%d);P1(%d*%d);P2(%d*%d);P3(%d*%d);", x0, y0, x1 - 1, y0,
             x1 - 1, y1 - 1, x0, y1 - 1);
    return 0;
}

/* ---- Clean-up and guard ------------------------------------------------------------------ */

void releaseImages(VekImage* src, VekImage* dst, VekImage* tiledSrc, VekImage* tiledDst,
                   VekROI* roiA, VekROI* roiB)
{
    // The ROIs go before the images, so the caller should have detached them first, as
    // RobRun::freeAll does. Null arguments are skipped.
    if (roiA) vekDeleteROI(roiA);
    if (roiB) vekDeleteROI(roiB);
    VekImage* plain[2] = {src, dst};
    for (VekImage* img : plain)
        if (img) vekDeallocate(img, img->imageData ? 3 : 1);
    // Tiled images have their own deallocator, and flag 9 in place of 1 when tile information is
    // attached.
    VekImage* tiled[2] = {tiledSrc, tiledDst};
    for (VekImage* img : tiled)
        if (img) tvekDeallocateImage(img, img->tileInfo ? 9 : 1);
}

void robDetach(std::initializer_list<VekImage*> images)
{
    for (VekImage* img : images)
        if (img) img->roi = NULL;
}

void robFreePlain(std::initializer_list<VekImage**> images)
{
    // The addresses of the variables are taken so that they can be set to null, which makes a
    // repeated call harmless. Flag 1 serves for a header without data.
    for (VekImage** img : images) {
        if (*img) vekDeallocate(*img, (*img)->imageData ? 3 : 1);
        *img = NULL;
    }
}

void RobRun::detach()
{
    robDetach({src, dst, tsrc, tdst});
}

void RobRun::freeAll()
{
    // Detaching comes first because releaseImages deletes the ROIs before it frees the images. The
    // pointers are null at the end, so the early exits of a test can call this whatever had been
    // created by then.
    detach();
    releaseImages(src, dst, tsrc, tdst, srcRoi, dstRoi);
    src = dst = tsrc = tdst = NULL;
    srcRoi = dstRoi = NULL;
}

// Builds the list of cases at the first call and afterwards returns a reference to the same
// vector, so callers must not keep changes or expect a fresh list.
const std::vector<RobCase>& robCases(void)
{
    static std::vector<RobCase> cases;
    if (cases.empty()) {
        for (int order = 0; order <= 1; order++)
            for (int layout = ROB_GREY; layout < ROB_LAYOUTS; layout++) {
                // Grey images appear only with order 1: with a single channel, pixel and plane
                // order describe the same data.
                if (layout == ROB_GREY && order == 0) continue;
                // Depths run 1, 8, 16: the first step jumps from the 1-bit depth to 8, the later
                // ones add 8.
                for (int depth = VEK_DEPTH_1U; depth <= VEK_DEPTH_16U;
                     depth = depth == VEK_DEPTH_1U ? VEK_DEPTH_8U : depth + 8) {
                    // The 1-bit depth is used for grey alone, so grey yields three cases and each
                    // other layout two per order.
                    if (depth == VEK_DEPTH_1U && layout != ROB_GREY) continue;
                    cases.push_back({order, layout, depth});
                }
            }
    }
    return cases;
}

void robRegisterWarpPair(int (*body)(intptr_t), intptr_t arg0, const char* name0,
                         intptr_t arg1, const char* name1, const char* file, int line)
{
    // One body is registered twice, under two names and with the argument that tells the variants
    // apart. The cast only carries the pointer through the registration type; by the language
    // rules the function must be called through its real type.
    tstRegisterTestArg("vekWarpAffine", "vekWarpAffine ", "Algorithm",
                       (TstBody)(void (*)(void))body, arg0, name0, file, line, 1);
    tstRegisterTestArg("vekWarpAffine", "vekWarpAffine ", "Algorithm",
                       (TstBody)(void (*)(void))body, arg1, name1, file, line, 1);
}

void robImageLine(const VekImage* src, int order, const char* interName)
{
    tstWrite(ROB_LOUD, "\n Image:nChn = %d;depth = %du;W= %d;H= %d", src->nChannels,
             src->depth, src->width, src->height);
    // The order printed is the argument, not the dataOrder of src, so the two have to agree.
    tstWrite(ROB_LOUD, ";ORDER_%s", order == 0 ? "PIXEL" : "PLANE");
    tstWrite(ROB_LOUD, ";INTER_%s  \n", interName);
}

int robTrioOpen(const RobTrio& t)
{
    *t.srcRoi = vekCreateROI(0, 0, 0, 4, 4);
    *t.dstRoi = vekCreateROI(0, 0, 0, 4, 4);
    const int sides[3][2] = {{64, 128}, {128, 128}, {128, 128}};
    // All three headers are tried before anything is checked, so the clean-up below finds either a
    // header or null in each place.
    for (int i = 0; i < 3; i++)
        t.img[i] = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", 1, VEK_ORIGIN_TL, 8,
                                        sides[i][0], sides[i][1], NULL, NULL, NULL, NULL);
    if (!t.img[0] || !t.img[1] || !t.img[2] || !*t.srcRoi || !*t.dstRoi) {
        // After a return of 0 the headers and ROIs are already freed; the caller just leaves and
        // must not call robTrioLeave.
        robTrioFreeHeaders(t);
        if (*t.srcRoi) vekDeleteROI(*t.srcRoi);
        if (*t.dstRoi) vekDeleteROI(*t.dstRoi);
        tstWrite(ROB_LOUD, "\nNot enough memory for image header...\n");
        return 0;
    }
    return 1;
}

void robTrioFreeHeaders(const RobTrio& t)
{
    for (int i = 0; i < 3; i++) {
        // Flag 1 frees the header only, so pixel data must have been released before.
        if (t.img[i]) vekDeallocate(t.img[i], 1);
        t.img[i] = NULL;
    }
}

void robTrioLeave(const RobTrio& t)
{
    // Meant for leaving after a successful robTrioOpen and before data exists: the ROIs are
    // deleted without a null check.
    robTrioFreeHeaders(t);
    vekDeleteROI(*t.srcRoi);
    vekDeleteROI(*t.dstRoi);
}

void robTrioDetach(const RobTrio& t)
{
    for (int i = 0; i < 3; i++) {
        // Both arrays may have gaps, for example before the tiled images are made.
        if (t.img[i]) t.img[i]->roi = NULL;
        if (t.tiled[i]) t.tiled[i]->roi = NULL;
    }
}

int robTrioAllocate(const RobTrio& t, int backGr)
{
    VekImage** const img = t.img;
    VekImage** const tiled = t.tiled;
    for (int i = 0; i < 3; i++) vekAllocateImage(img[i], 1, backGr);
    if (!img[0]->imageData || !img[1]->imageData || !img[2]->imageData) {
        // Failure here takes down the whole set, headers and ROIs included. The caller must return
        // at once without using t.img or calling another of the robTrio clean-up functions.
        for (int i = 0; i < 3; i++) vekDeallocate(img[i], 3);
        vekDeleteROI(*t.srcRoi);
        vekDeleteROI(*t.dstRoi);
        tstWrite(ROB_LOUD, "\nNot enough memory for image data...\n");
        return 0;
    }
    // The source uses tiles of 16 x 8 and the two destinations 8 x 16, so tile borders of source
    // and destination do not coincide.
    tiled[0] = tvekCreateTiledImage(img[0], tvekCheckedCallBack, 16, 8);
    tiled[1] = tvekCreateTiledImage(img[1], tvekCheckedCallBack, 8, 16);
    tiled[2] = tvekCreateTiledImage(img[2], tvekCheckedCallBack, 8, 16);
    if (!tiled[0] || !tiled[1] || !tiled[2]) {
        for (int i = 0; i < 3; i++) {
            vekDeallocate(img[i], 3);
            // Any tiled image that was made is freed before its pointer is cleared, as the failure
            // may concern just one of the three.
            if (tiled[i]) tvekDeallocateImage(tiled[i], 9);
            tiled[i] = NULL;
        }
        vekDeleteROI(*t.srcRoi);
        vekDeleteROI(*t.dstRoi);
        tstWrite(ROB_LOUD, "\nNot enough memory for image data...\n");
        return 0;
    }
    return 1;
}

void robTrioFill(const RobTrio& t, int backGr)
{
    fillGridGradient(&t.img[0]);
    // The tiled source is copied after the fill so that both sources hold the same pixels. The
    // plain destinations are not set here, having received the background when they were
    // allocated.
    vekCopy(t.img[0], t.tiled[0]);
    vekSet(t.tiled[1], backGr);
    vekSet(t.tiled[2], backGr);
}

int robTrioEndCase(const RobTrio& t, int allMaxErr, int allMax)
{
    // The ROIs are detached, not deleted, because the next case uses them again. The same goes for
    // the plain headers, which lose only their data through flag 2, while the tiled images are
    // freed whole.
    robTrioDetach(t);
    for (int i = 0; i < 3; i++) {
        vekDeallocate(t.img[i], 2);
        tvekDeallocateImage(t.tiled[i], 9);
        t.tiled[i] = NULL;
    }
    // Returning 1 asks the caller to stop its loops, since the error total has reached the limit.
    if (allMaxErr >= allMax) {
        tstWrite(ROB_LOUD, "\nALLMAXERR = %d \n \n", allMaxErr);
        return 1;
    }
    return 0;
}

int robTrioEndBody(const RobTrio& t, int stopped, int nTests, int result)
{
    // A stopped body has its ALLMAXERR line already and gets no count line.
    if (!stopped) tstWrite(ROB_LOUD, "\nnTests = %d \n \n", nTests);
    robTrioDetach(t);
    vekDeleteROI(*t.srcRoi);
    vekDeleteROI(*t.dstRoi);
    *t.srcRoi = *t.dstRoi = NULL;
    robTrioFreeHeaders(t);
    if (result == 1)
        tstSetResult(TST_OK, "Test successfull");
    else
        tstSetResult(TST_FAIL, "Test failed");
    return result;
}

const char* robCrashLines(void)
{
    const char* text = excGetText();
    // The text goes through "%s" so that percent signs in it are not taken as formats.
    tstSetResult(0, "%s", text);
    // Flushing before and after keeps these lines in order with earlier output and gets them out
    // even if the process ends soon after.
    fflush(stdout);
    printf("\n Error Inside.\n");
    printf(" There was the exception \"%s\"\n", text);
    fflush(stdout);
    return text;
}

/* ---- Scaling on tiles -------------------------------------------------------------------- */

namespace {

/* The body's images and ROIs, and the test they serve. */
struct RobScaleRun : RobRun {
    const RobScaleTest* t;
};

// These three tables are read with the same layout index, so an entry added to one needs its
// partner in the others. The alpha value is a channel number counted from 1, with 0 for none.
const char* const kLayoutName[3] = {"GRAY", "RGB", "RGBA"};
const int kLayoutChannels[3] = {1, 3, 4};
const int kLayoutAlpha[3] = {0, 0, 4};

void robSetLayout(VekImage* img, int order, int layout, int depth, int w, int h)
{
    img->nChannels = kLayoutChannels[layout];
    img->alphaChannel = kLayoutAlpha[layout];
    // The fields are zeroed first because "RGB" fills three of the four bytes and would leave the
    // last letter of "RGBA" or "GRAY" behind from the case before.
    memset(img->colorModel, 0, 4);
    memset(img->channelSeq, 0, 4);
    memcpy(img->colorModel, kLayoutName[layout], strlen(kLayoutName[layout]));
    memcpy(img->channelSeq, kLayoutName[layout], strlen(kLayoutName[layout]));
    img->depth = depth;
    img->dataOrder = order;
    img->width = w;
    img->height = h;
}

void robTileLine(int flags, int si, int di)
{
    // The printed tile sizes are fixed and must match those robRunScaleTest passes to
    // tvekCreateTiledImage. si and di are 1 for a tiled image and 0 for a plain one.
    tstWrite(flags, "srcTile =%d;(%d*%d);dstTile=%d;(%d*%d)\n", si, 16, 8, di, 8, 16);
}

void robRoiLines(int flags, const VekImage* s, const VekImage* d, const VekROI* sr,
                 const VekROI* dr)
{
    tstWrite(flags, "srcIm:%d+%d|ROI:%d+%d|Offset:%d+%d \n", s->width, s->height, sr->width,
             sr->height, sr->xOffset, sr->yOffset);
    tstWrite(flags, "dstIm:%d+%d|ROI:%d+%d|Offset:%d+%d \n", d->width, d->height, dr->width,
             dr->height, dr->xOffset, dr->yOffset);
}

} // namespace

void robLayout(VekImage* img, int order, int layout, int depth, int w, int h)
{
    // Gives other files access to the layout routine, which is local to this one.
    robSetLayout(img, order, layout, depth, w, h);
}

// Runs one scaling function through orders, layouts, depths and image sizes, first on whole images
// and then with ROIs, for each interpolation and each pairing of plain and tiled images. Within a
// pairing the target size changes step by step, and checkBackground judges each result. Returns 1
// or 0 for the outcome, TST_FAIL after a crash, and TST_UNDEF when memory is short or a read is
// given up.
int robRunScaleTest(const RobScaleTest* t)
{
    /* A test that leaves the newer fields 0 gets the decimate test's values. */
    const int MAXERR = t->maxErr > 0 ? t->maxErr : 1;
    const int stepMax = t->stepMax > 0 ? t->stepMax : 33;
    const char* const stepHelp = t->stepHelp ? t->stepHelp : " min 1<=step<=33";
    const char* const roiFail = t->roiFail ? t->roiFail : "\nDecimate with ROI FAIL\n";
    const double dstRoiDiv = t->dstRoiDiv > 0 ? t->dstRoiDiv : 1.5;
    RobScaleRun run;
    run.t = t;
    run.srcRoi = vekCreateROI(0, 0, 0, 4, 4);
    run.dstRoi = vekCreateROI(0, 0, 0, 4, 4);
    run.src = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", 1, VEK_ORIGIN_TL,
                                   VEK_ALIGN_QWORD, 64, 128, NULL, NULL, NULL, NULL);
    run.dst = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", 1, VEK_ORIGIN_TL,
                                   VEK_ALIGN_QWORD, 128, 128, NULL, NULL, NULL, NULL);
    if (!run.src || !run.dst || !run.srcRoi || !run.dstRoi) {
        run.freeAll();
        tstWrite(ROB_LOUD, "\nNot enough memory for image header...\n");
        return TST_UNDEF;
    }

    int silent = 1;
    if (!tstReadSelect(&silent, "&tstSilentMode", "/N/Y", "Y", t->silentHelp)) {
        run.freeAll();
        return TST_UNDEF;
    }
    const int flags = silent == 1 ? ROB_QUIET : ROB_LOUD;
    int step = 0, tries = 0;
    for (;;) {
        if (!tstReadInt(&step, "&step", t->stepDefault, stepHelp)) {
            run.freeAll();
            return TST_UNDEF;
        }
        if (step >= 1 && step <= stepMax) break;
        if (!tstReadRetry(&tries, "&step")) {
            run.freeAll();
            return TST_UNDEF;
        }
    }
    // The size loop subtracts the step, so a negative one makes the image grow: with a step of 33
    // the width runs 64, 97, 130.
    if (t->mode != 0) step = -step;

    int result = 1, nTests = 0, failCount = 0, allMaxErr = 0, counter = 0, stopped = 0;
    double ramp = 0.0;
    VekImage* const src = run.src;
    VekImage* const dst = run.dst;

    for (int order = 0; order <= 1 && !stopped; order++) {
        for (int layout = 0; layout < 3 && !stopped; layout++) {
            if (layout == 0 && order == 0) continue;
            for (int depth = VEK_DEPTH_8U; depth <= VEK_DEPTH_16U && !stopped; depth += 8) {
                for (int size = 0; size < t->nSizes && !stopped; size++) {
                    // At 8 bits the upper byte of the base is used: 0xFFFF becomes 255.
                    const int backGr = depth == VEK_DEPTH_8U ? t->backBase >> 8 : t->backBase;
                    robSetLayout(src, order, layout, depth, t->srcSize[size][0],
                                 t->srcSize[size][1]);
                    robSetLayout(dst, order, layout, depth, t->dstSize[size][0],
                                 t->dstSize[size][1]);
                    // The results are cut to whole pixels: a source 64 wide gets offset 8 and
                    // width 42, and a destination 128 wide gets offset 10 and, with the divisor
                    // 1.5, width 85. The same ROI objects are refilled for each case.
                    vekSetROI(run.srcRoi, 0, (int)(src->width / 7.5), (int)(src->height / 7.5),
                              (int)(src->width / 1.5), (int)(src->height / 1.5));
                    vekSetROI(run.dstRoi, 0, (int)(dst->width / 12.5), (int)(dst->height / 12.5),
                              (int)(dst->width / dstRoiDiv), (int)(dst->height / dstRoiDiv));
                    vekAllocateImage(src, 1, backGr);
                    vekAllocateImage(dst, 1, backGr);
                    if (src->imageData && dst->imageData) {
                        run.tsrc = tvekCreateTiledImage(src, tvekCheckedCallBack, 16, 8);
                        run.tdst = tvekCreateTiledImage(dst, tvekCheckedCallBack, 8, 16);
                    }
                    // This one test covers missing pixel data as well, because the tiled pointers
                    // are still null from the end of the previous case when the block above was
                    // skipped.
                    if (!run.tsrc || !run.tdst) {
                        run.freeAll();
                        tstWrite(ROB_LOUD, "\nNot enough memory for image data...\n");
                        return TST_UNDEF;
                    }
                    // ramp becomes the tolerance of the checks below. The fill has to precede the
                    // copy so that the tiled source shows the same gradient.
                    fillGradient(&run.src, &ramp);
                    vekCopy(src, run.tsrc);
                    vekSet(run.tdst, backGr);

                    VekImage* srcList[2] = {src, run.tsrc};
                    VekImage* dstList[2] = {dst, run.tdst};
                    const int bits = depth;
                    for (int pass = 0; pass < 2; pass++) {
                        const int withRoi = pass == 1;
                        for (int interp = 0; interp < t->nInterp; interp++) {
                            for (int si = 0; si < 2; si++) {
                                for (int di = 0; di < 2; di++) {
                                    VekImage* s = srcList[si];
                                    VekImage* d = dstList[di];
                                    // The fractions are relative to the area in use, which is the
                                    // ROI in the second pass and the whole image in the first.
                                    const int w = withRoi ? run.srcRoi->width : src->width;
                                    const int h = withRoi ? run.srcRoi->height : src->height;
                                    const int limW = withRoi ? run.dstRoi->width : dst->width;
                                    const int limH = withRoi ? run.dstRoi->height : dst->height;
                                    int xDst = w, yDst = h;
                                    // Shrinking ends once either side is 7 or less: from 64 x 128
                                    // with a step of 10 the widths are 64, 54, 44, 34, 24 and 14.
                                    while (xDst > 7 && yDst > 7) {
                                        const double fracW = (double)xDst / w;
                                        const double fracH = (double)yDst / h;
                                        RobScaleCall call = t->call;
                                        // A nonzero code means that the call raised an exception,
                                        // which is caught here so that it can be reported with its
                                        // parameters.
                                        const unsigned code = tstGuarded(
                                            [&] { call(s, d, xDst, w, yDst, h, interp); });
                                        if (code) {
                                            const char* text = robCrashLines();
                                            result = 0;
                                            tstSetResult(0, withRoi ? t->crashResultRoi
                                                                    : t->crashResultPlain,
                                                         text);
                                            tstWrite(ROB_LOUD,
                                                     withRoi ? t->crashLineRoi : t->crashLinePlain,
                                                     text);
                                            robTileLine(ROB_LOUD, si, di);
                                            tstWrite(ROB_LOUD,
                                                     "frctW = %f;frctH = %f;intrplt=%d;dOrder=%d;"
                                                     "depth=%du;nCh=%d\n",
                                                     fracW, fracH, interp, src->dataOrder, bits,
                                                     src->nChannels);
                                            if (withRoi)
                                                robRoiLines(ROB_LOUD, src, dst, run.srcRoi,
                                                            run.dstRoi);
                                            else
                                                tstWrite(ROB_LOUD, "srcIm:%d+%d | dstIm:%d+%d \n",
                                                         src->width, src->height, dst->width,
                                                         dst->height);
                                            // A crash ends the whole test, not just this case, so
                                            // the run is freed here and neither the count line nor
                                            // the final result text is written.
                                            run.freeAll();
                                            return TST_FAIL;
                                        }
                                        // d and s carry their ROIs in the second pass, and
                                        // checkBackground takes its windows from them.
                                        if (!checkBackground(d, s, fracW, fracH, ramp, interp,
                                                             &counter, flags, backGr, t->mode)) {
                                            result = 0;
                                            failCount++;
                                            if (!withRoi) {
                                                tstWrite(flags, "%s", t->plainFail);
                                                robTileLine(flags, si, di);
                                                if (t->tileLineTwice) robTileLine(flags, si, di);
                                                tstWrite(flags,
                                                         "frctW = %f;frctH = %f;intrplt=%d;"
                                                         "dOrder=%d;depth=%du;nCh=%d\n",
                                                         fracW, fracH, interp, src->dataOrder,
                                                         bits, src->nChannels);
                                                tstWrite(flags, "srcIm:%d+%d | dstIm:%d+%d \n",
                                                         src->width, src->height, dst->width,
                                                         dst->height);
                                                // In the plain pass a failure lets the next size run
                                                // until failCount exceeds MAXERR. The break leaves
                                                // the size loop alone, and since it skips the reset
                                                // further down, the background is restored first.
                                                if (failCount > MAXERR) {
                                                    vekSet(d, backGr);
                                                    break;
                                                }
                                            } else {
                                                tstWrite(flags, "%s", roiFail);
                                                robTileLine(flags, si, di);
                                                tstWrite(flags,
                                                         "frctW = %f;frctH = %f;interpolate=%d;"
                                                         "dataOrder=%d;depth=%du;nCh=%d\n",
                                                         fracW, fracH, interp, src->dataOrder,
                                                         bits, src->nChannels);
                                                robRoiLines(flags, src, dst, run.srcRoi,
                                                            run.dstRoi);
                                                // In the ROI pass the first failure already ends the
                                                // size loop; past MAXERR the rest of the pass is
                                                // dropped. No reset is needed before the jump, as
                                                // the data is freed after this pass.
                                                if (failCount > MAXERR) goto roiPassDone;
                                                vekSet(d, backGr);
                                                break;
                                            }
                                        }
                                        xDst -= step;
                                        yDst -= step;
                                        // The next call must start from a full background, or
                                        // pixels left by the larger or smaller image before it
                                        // would be taken for spoiled ones.
                                        vekSet(d, backGr);
                                        // With a growing size the loop condition stays true, so
                                        // this is the regular way out. Both sides must be more
                                        // than 3 pixels past the destination; while only one is,
                                        // the sizes go on growing.
                                        if (t->stopPastDst && xDst > limW + 3 && yDst > limH + 3)
                                            break;
                                    }
                                    counter = 0;
                                }
                            }
                        }
                    roiPassDone:
                        // Without resetPerPass failCount carries on, so earlier failures are added
                        // again: one failure in the first pass and none in the second bring the
                        // total to 2. allMax has to be chosen with this in mind.
                        allMaxErr += failCount;
                        if (t->resetPerPass) failCount = 0;
                        nTests++;
                        if (pass == 0) {
                            // Copy and fills come before the ROIs are attached, because vekSet
                            // works within an attached ROI and would leave the rest of the image
                            // as the first pass left it.
                            vekCopy(src, run.tsrc);
                            vekSet(run.tdst, backGr);
                            vekSet(dst, backGr);
                            src->roi = run.srcRoi;
                            run.tsrc->roi = run.srcRoi;
                            dst->roi = run.dstRoi;
                            run.tdst->roi = run.dstRoi;
                        }
                    }

                    // The ROIs must survive for the next case, so they are detached before the
                    // data goes. The plain headers stay too and get a new layout.
                    run.detach();
                    vekDeallocate(src, 2);
                    vekDeallocate(dst, 2);
                    tvekDeallocateImage(run.tsrc, 9);
                    tvekDeallocateImage(run.tdst, 9);
                    // The memory check of the next case and freeAll both rely on these being null.
                    run.tsrc = run.tdst = NULL;
                    if (allMaxErr >= t->allMax) {
                        tstWrite(ROB_LOUD, "\nALLMAXERR = %d \n \n", allMaxErr);
                        stopped = 1;
                    }
                }
            }
        }
    }

    // Counts passes, two for each combination of layout, depth and size, not single calls.
    if (!stopped) tstWrite(ROB_LOUD, "\nnTests = %d \n \n", nTests);
    run.freeAll();
    if (result == 1)
        tstSetResult(1, "Test successfull");
    else
        tstSetResult(0, "Test failed");
    return result;
}

/* ---- First difference -------------------------------------------------------------------- */

namespace {

/* Element i of a row (1-bit: bit i, most significant first). */
unsigned robRaw(const char* row, int bits, long i)
{
    const unsigned char* b = (const unsigned char*)row;
    switch (bits) {
    // Bit 10, for example, is in byte 1 and is shifted down by 7 - 2 = 5.
    case 1: return (b[i >> 3] >> (7 - (i & 7))) & 1u;
    case 8: return b[i];
    case 16: return ((const uint16_t*)row)[i];
    // Elements of 32 bits are compared as raw bits, so float values count as equal only when their
    // patterns match: 0.0 and -0.0 differ.
    default: return ((const uint32_t*)row)[i];
    }
}

void robPixelLine(int flags, const char* name, const VekImage* img, int bits, int x, int y)
{
    const int nCh = img->nChannels;
    const int pixel = img->dataOrder == 0;
    // The line lists channels in the order R, G, B. Any sequence not starting with "RGB" is read
    // backwards: with three channels, column 0 then comes from memory channel 2. A grey image has
    // index 0 either way.
    const int rgbOrder = strncmp(img->channelSeq, "RGB", 3) == 0;
    unsigned v[4] = {0, 0, 0, 0};
    for (int c = 0; c < nCh && c < 4; c++) {
        const int mem = rgbOrder ? c : nCh - 1 - c;
        const char* row = pixel ? robRow(img, 0, y) : robRow(img, mem, y);
        v[c] = robRaw(row, bits, pixel ? (long)x * nCh + mem : x);
    }
    // The name only chooses between two sets of formats; anything but "WarpAffine" is printed as
    // Dst.
    const int first = strcmp(name, "WarpAffine") == 0;
    if (nCh == 1)
        tstWrite(flags, first ? "X=%4.1d:Y=%4.1d:WarpAffine:%22.0s%1.1x\n"
                              : "X=%4.1d:Y=%4.1d:Dst    :%22.0s%1.1x\n",
                 x, y, "", v[0]);
    else if (nCh == 3)
        tstWrite(flags, first ? "X=%4.1d:Y=%4.1d:WarpAffine:  %4.1x     %4.1x     %4.1x\n"
                              : "X=%4.1d:Y=%4.1d:Dst       :  %4.1x     %4.1x     %4.1x\n",
                 x, y, v[0], v[1], v[2]);
    else
        tstWrite(flags, first ? "X=%4.1d:Y=%4.1d:WarpAffine:  %4.1x     %4.1x     %4.1x    %4.1x\n"
                              : "X=%4.1d:Y=%4.1d:Dst       :  %4.1x     %4.1x     %4.1x    %4.1x\n",
                 x, y, v[0], v[1], v[2], v[3]);
}

} // namespace

// Compares two images element by element and prints the first pixel that differs, once from each
// image. Size, depth and order are taken from the first image, so the second must have the same
// layout. Returns 1 when no difference was found, and 0 for a difference or when a tiled image
// could not be copied.
int printImageDifference(VekImage* first, VekImage* second, int interpolate, int* headerFlag,
                         int flags)
{
    VekImage* a = robPlainBegin(first);
    VekImage* b = robPlainBegin(second);
    if (!a || !b) {
        // One of the two copies may exist, and robPlainEnd ignores the null one.
        robPlainEnd(first, a);
        robPlainEnd(second, b);
        return 0;
    }
    const int bits = robDepthBits(a->depth);
    const int pixel = a->dataOrder == 0;
    /* Elements of a row; every channel of a pixel-order row counts. */
    const long elems = (long)a->width * (pixel ? a->nChannels : 1);
    const int planes = pixel ? 1 : a->nChannels;
    int recorded = 0, firstRow = -1;
    for (int p = 0; p < planes && recorded < 2; p++) {
        for (int y = 0; y < a->height && recorded < 2; y++) {
            // In later planes the row already reported is passed over, as a pixel wrong in several
            // channels would otherwise count again.
            if (p > 0 && y == firstRow) continue;
            const char* ra = robRow(a, p, y);
            const char* rb = robRow(b, p, y);
            long i = 0;
            while (i < elems && robRaw(ra, bits, i) == robRaw(rb, bits, i)) i++;
            if (i == elems) continue;
            // A second differing row ends the search without being printed.
            if (++recorded > 1) break;
            firstRow = y;
            // The flag belongs to the caller, so a series of comparisons sharing it prints the
            // image heading just once.
            if (!*headerFlag) {
                static const char* const inter[3] = {"NN", "LINEAR", "CUBIC"};
                tstWrite(flags, "\n Image: nChn = %d;depth = %du;W= %d;H= %d", a->nChannels,
                         a->depth, a->width, a->height);
                tstWrite(flags, ";ORDER_%s", pixel ? "PIXEL" : "PLANE");
                tstWrite(flags, ";INTER_%s  \n",
                         interpolate >= 0 && interpolate < 3 ? inter[interpolate] : "NN");
                tstWrite(flags, "%29.0sR%8.0sG%8.0sB%8.0sA\n", "", "", "", "");
                *headerFlag = 1;
            }
            // In pixel order the element index covers the channels too: element 10 of a
            // three-channel row lies in column 3.
            const int x = (int)(pixel ? i / a->nChannels : i);
            robPixelLine(flags, "WarpAffine", a, bits, x, y);
            robPixelLine(flags, "Dst", b, bits, x, y);
        }
    }
    robPlainEnd(first, a);
    robPlainEnd(second, b);
    return recorded == 0;
}
