/*
 * cjarbits.cpp - Algo_ReduceBits: vekReduceBits against the suite's own
 * reduction (rbitsref.h). Both results are blurred and shrunk by
 * vekDecimateBlur and compared by the relative C norm, which must stay
 * below about a third of a level; every depth pair, channel count, data
 * order, alignment, size, dither type, levels value and noise value of the
 * automatic data sets, or one manual data set.
 */
#include "tst.h"
#include "tstreg.h"
#include "../common/testimage.h"
#include "../heap/cm_show.h"
#include "rbitsref.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

// Failure reports go through these flags to the run, con and sum outputs at once; one low-memory
// warning in rbShow leaves out TW_SUM.
#define RB_FLAGS (TW_RUN | TW_CON | TW_SUM)

// Pairs a library constant with its spelling. The tables below serve twice: rbAuto walks some of
// them as test dimensions, and rbCase looks values up in them to print names in a failure report.
typedef struct {
    int value;
    const char* name;
} RbNamed;

static const RbNamed rbSrcDepths[] = {
    {VEK_DEPTH_32S, "VEK_DEPTH_32S"}, {VEK_DEPTH_16U, "VEK_DEPTH_16U"}, {VEK_DEPTH_8U, "VEK_DEPTH_8U"}};
static const RbNamed rbDstDepths[] = {{VEK_DEPTH_32S, "VEK_DEPTH_32S"},
                                      {VEK_DEPTH_16U, "VEK_DEPTH_16U"},
                                      {VEK_DEPTH_8U, "VEK_DEPTH_8U"},
                                      {VEK_DEPTH_1U, "VEK_DEPTH_1U"}};
static const RbNamed rbOrders[] = {{VEK_DATA_ORDER_PIXEL, "VEK_DATA_ORDER_PIXEL"},
                                   {VEK_DATA_ORDER_PLANE, "VEK_DATA_ORDER_PLANE"}};
// Holds the four alignments the manual data set can choose, so that a report can name them; the
// automatic sets pick from it through rbAutoAligns.
static const RbNamed rbAligns[] = {{VEK_ALIGN_4BYTES, "VEK_ALIGN_4BYTES"},
                                   {VEK_ALIGN_8BYTES, "VEK_ALIGN_8BYTES"},
                                   {VEK_ALIGN_16BYTES, "VEK_ALIGN_16BYTES"},
                                   {VEK_ALIGN_32BYTES, "VEK_ALIGN_32BYTES"}};
static const RbNamed rbDithers[] = {{VEK_DITHER_NONE, "VEK_DITHER_NONE"},
                                    {VEK_DITHER_FS, "VEK_DITHER_FS"},
                                    {VEK_DITHER_JJH, "VEK_DITHER_JJH"},
                                    {VEK_DITHER_STUCKEY, "VEK_DITHER_STUCKEY"},
                                    {VEK_DITHER_BAYER, "VEK_DITHER_BAYER"}};
static const int rbAutoAligns[] = {0, 3}; /* 4 and 32 bytes, indices into rbAligns */
static const int rbChannels[] = {1, 3, 4};
// Level counts of the automatic sets. A 1u destination can hold two values, so rbAuto skips the
// entries above 2 for it.
static const int rbLevels[] = {2, 3, 33, 65};
static const int rbNoises[] = {0, 1};

// Linear search by value. A value missing from the table gives "?", so the result can go straight
// to a %s format without a null check.
static const char* rbName(const RbNamed* table, int n, int value)
{
    for (int i = 0; i < n; i++)
        if (table[i].value == value) return table[i].name;
    return "?";
}

// Element count as an int, to match the int loop counters. The argument must be a true array: on a
// pointer, such as an array parameter, sizeof would give a wrong count.
#define RB_COUNT(a) ((int)(sizeof(a) / sizeof((a)[0])))

// Keeps the low byte of a depth code as its bit count and masks off whatever is set above it, so
// that signed and unsigned depths can be compared by width.
static int rbBits(int depth) { return depth & 0xFF; }

/* The images of one layout; NULL slots are not made. */
typedef struct {
    // The plain test picture, the source for single-channel cases and for the NONE and BAYER
    // dithers.
    VekImage* src;
    // The same picture with a four-pixel border at maximum, the source for multi-channel cases
    // with the FS, JJH or STUCKEY dither.
    VekImage* framed;
    // 32f copy of the source in use, scaled to 0..1 and handed to the reference reduction; rbCase
    // refills it for each case.
    VekImage* fp;
    VekImage* lib;
    // W - 10 by H - 10 at the destination depth: the blurred and shrunk library result when the
    // destination is 8u or 16u.
    VekImage* libSmall;
    VekImage* ref;
    VekImage* refSmall;
    // Made for 32s and 1u destinations and left NULL otherwise. Index 0 is the reference and 1 the
    // library, here and in narrow.
    VekImage* wide[2];    /* 16u W x H: reference, library */
    VekImage* narrow[2];  /* 16u (W - 10) x (H - 10) */
} RbImages;

static void rbFree(RbImages* im)
{
    // Collects the addresses of the slots, not the pointers in them, so that each slot can be set
    // to NULL after its image is freed. A half-filled set from a failed rbMake and a second call
    // on the same set are therefore both fine, provided the struct was zeroed first. A new image
    // field in RbImages has to be added to this list too.
    VekImage** all[] = {&im->src, &im->framed, &im->fp, &im->lib, &im->libSmall, &im->ref,
                        &im->refSmall, &im->wide[0], &im->wide[1], &im->narrow[0], &im->narrow[1]};
    for (size_t i = 0; i < sizeof(all) / sizeof(all[0]); i++)
        if (*all[i]) {
            vekDeallocate(*all[i], VEK_IMAGE_ALL);
            *all[i] = NULL;
        }
}

/* Frame of four pixels at the depth's maximum, through a moving ROI. */
static void setBorderToMax(VekImage* image)
{
    int max;
    // The maximum follows the depth, so the frame is full scale in the image's own units. An image
    // of a depth not listed here is left unchanged.
    switch (image->depth) {
    case VEK_DEPTH_1U: max = 1; break;
    case VEK_DEPTH_8U: max = 255; break;
    case VEK_DEPTH_16U: max = 65535; break;
    case VEK_DEPTH_32S: max = 2147483647; break;
    default: return;
    }
    const int w = image->width, h = image->height;
    // One ROI is moved round the image: top strip, left, bottom, right. The strips overlap at the
    // corners, which does no harm as they hold the same value. The sides must be at least 4
    // pixels; the 10-pixel shrink in rbMake already asks for more.
    VekROI* roi = vekCreateROI(0, 0, 0, w, 4);
    if (!roi) return;
    image->roi = roi;
    vekSet(image, max);
    vekSetROI(roi, 0, 0, 0, 4, h);
    vekSet(image, max);
    vekSetROI(roi, 0, 0, h - 4, w, 4);
    vekSet(image, max);
    vekSetROI(roi, 0, w - 4, 0, 4, h);
    vekSet(image, max);
    // Detach the ROI once the frame is drawn, or later calls on this image would still be limited
    // to the right-hand strip. Clearing the pointer keeps rbFree from meeting a freed ROI.
    vekDeallocate(image, VEK_IMAGE_ROI);
    image->roi = NULL;
}

// Turns a 1u result into 16u black and white, so that the blur after it can produce values in
// between, which one bit could not hold. A set bit becomes 65535 and a clear one 0. It reads one
// byte per pixel, which is enough because 1u destinations are limited to one channel by both
// rbAuto and rbManual.
static void expandBitsTo16u(const VekImage* bits, VekImage* out)
{
    for (int y = 0; y < out->height; y++)
        for (int x = 0; x < out->width; x++) {
            unsigned char b = 0;
            vekGetPixel(bits, x, y, &b);
            uint16_t v = (b & 1) ? 65535 : 0;
            vekPutPixel(out, x, y, &v);
        }
}

/* One layout's description for the failure report. */
typedef struct {
    int srcDepth, dstDepth, channels, alpha, order, align, width, height;
    const char* model;
} RbLayout;

// Makes the image set for one layout: 1 when complete, 0 with everything already freed, so the
// caller must not go on to use the set. Both sides must be over 10, since the small images are 10
// pixels less each way.
static int rbMake(RbImages* im, const RbLayout* l)
{
    // Zero first: rbFree depends on unmade slots being NULL when a later creation fails.
    memset(im, 0, sizeof(*im));
    const int w = l->width, h = l->height;
    const int ch = l->channels, alpha = l->alpha;
    im->src = createTestImage(l->model, l->model, ch, alpha, l->srcDepth, l->order, l->align, w, h, 1);
    im->framed = createTestImage(l->model, l->model, ch, alpha, l->srcDepth, l->order, l->align, w, h, 1);
    im->fp = createTestImage(l->model, l->model, ch, alpha, VEK_DEPTH_32F, l->order, l->align, w, h, 0);
    im->lib = createTestImage(l->model, l->model, ch, alpha, l->dstDepth, l->order, l->align, w, h, 0);
    im->libSmall = createTestImage(l->model, l->model, ch, alpha, l->dstDepth, l->order, l->align,
                                   w - 10, h - 10, 0);
    im->ref = createTestImage(l->model, l->model, ch, alpha, l->dstDepth, l->order, l->align, w, h, 0);
    im->refSmall = createTestImage(l->model, l->model, ch, alpha, l->dstDepth, l->order, l->align,
                                   w - 10, h - 10, 0);
    int ok = im->src && im->framed && im->fp && im->lib && im->libSmall && im->ref && im->refSmall;
    // These two depths are not blurred directly; rbCase takes them through 16u, which needs a
    // full-size and a shrunken image for each of the two results. The loop stops at the first pair
    // that cannot be made.
    if (ok && (l->dstDepth == VEK_DEPTH_32S || l->dstDepth == VEK_DEPTH_1U))
        for (int k = 0; k < 2 && ok; k++) {
            im->wide[k] = createTestImage(l->model, l->model, ch, alpha, VEK_DEPTH_16U, l->order,
                                          l->align, w, h, 0);
            im->narrow[k] = createTestImage(l->model, l->model, ch, alpha, VEK_DEPTH_16U, l->order,
                                            l->align, w - 10, h - 10, 0);
            ok = im->wide[k] && im->narrow[k];
        }
    if (!ok) {
        rbFree(im);
        return 0;
    }
    // Both results start from zero for the first case; rbAuto repeats this after each case.
    vekSet(im->lib, 0);
    vekSet(im->ref, 0);
    setBorderToMax(im->framed);
    return 1;
}

static void rbPrintImage(const VekImage* image, const char* depthName, const char* orderName,
                         const char* alignName)
{
    tstWrite(RB_FLAGS, "w=%3d h=%3d ch=%d aCh=%d\n", image->width, image->height, image->nChannels,
             image->alphaChannel);
    tstWrite(RB_FLAGS, "depth=%s order=%s align=%s\n", depthName, orderName, alignName);
}

// Shows the source, both results and their difference. A view of 1 shows the results one after the
// other, any other value side by side; rbCase does not call it for view 2.
static void rbShow(const RbImages* im, const VekImage* src, int view)
{
    // Cloned from the library result to get an image of the same layout; its pixels are
    // overwritten by the XOR below. If the clone fails, the difference is left out and the rest is
    // still shown.
    VekImage* xorImage = vekCloneImage(im->lib);
    tvekShowImageAndWait((VekImage*)src, "srcImage", 0, 0, -1);
    if (view == 1) {
        tvekShowImageAndWait(im->ref, "test dstImage", 0, 0, -1);
        tvekShowImageAndWait(im->lib, "vek dstImage", 0, 0, -1);
    } else {
        const int w = im->lib->width, h = im->lib->height;
        // The canvas is two images and a 10-pixel gap wide, and the ROI selects the half to be
        // written. For w = 257 it is 524 wide, with the reference at x = 0 and the library result
        // at x = 267.
        VekROI* roi = vekCreateROI(0, 0, 0, w, h);
        VekImage* both = roi ? vekCreateImageHeader(im->lib->nChannels, im->lib->alphaChannel,
                                                    im->lib->depth, "RGB", "RGB",
                                                    im->lib->dataOrder, 0, im->lib->align,
                                                    2 * w + 10, h, roi, NULL, NULL, NULL)
                             : NULL;
        if (!both) {
            // Without a header nothing owns the ROI, so it has to be deleted on its own here.
            if (roi) vekDeleteROI(roi);
            tstWrite(RB_FLAGS, "\n\nWARNING: Can't display images together because low memory!\n");
        } else {
            vekAllocateImage(both, 1, 0);
            if (!both->imageData) {
                tstWrite(TW_RUN | TW_CON,
                         "\n\nWARNING: Can't display VEK images together because low memory!\n");
            } else {
                vekCopy(im->ref, both);
                vekSetROI(roi, 0, w + 10, 0, w, h);
                vekCopy(im->lib, both);
                // Drop the ROI before showing, so that the whole canvas is displayed and not just
                // the right half.
                vekDeallocate(both, VEK_IMAGE_ROI);
                both->roi = NULL;
                tvekShowImageAndWait(both, "test Image; vek Image", 0, 0, -1);
            }
            vekDeallocate(both, VEK_IMAGE_ALL);
        }
    }
    if (xorImage) {
        // Pixels where the two results agree come out as 0, so whatever is not black marks a
        // difference.
        vekXor(im->ref, im->lib, xorImage);
        tvekShowImageAndWait(xorImage, "xorImage", 0, 0, -1);
        vekDeallocate(xorImage, VEK_IMAGE_ALL);
    }
}

/* One case; 1 when it passes. */
static int rbCase(RbImages* im, const RbLayout* l, int dither, int levels, int noise, double x,
                  int view)
{
    // Error-diffusing dithers on several channels get the framed picture, other combinations the
    // plain one. The choice is made per case, as one image set serves all dithers of a layout.
    const VekImage* src = l->channels > 1 && dither != VEK_DITHER_NONE && dither != VEK_DITHER_BAYER
                              ? im->framed
                              : im->src;
    const int w = l->width, h = l->height;
    // Has to come before the reference call, which takes im->fp, and has to be repeated per case
    // because src may have switched between the plain and the framed picture.
    vekScaleFP(src, im->fp, 0.0f, 1.0f);
    tvekRefReduceBits(src, im->ref, im->fp, noise, dither, levels);
    vekReduceBits(src, im->lib, noise, dither, levels);
    // The small images are the default operands; the branch for 1u and 32s swaps in the 16u ones.
    // Reference and library always go through the same steps, so the conversion and the blur
    // affect both alike.
    const VekImage* cmpRef = im->refSmall;
    const VekImage* cmpLib = im->libSmall;
    if (l->dstDepth == VEK_DEPTH_1U || l->dstDepth == VEK_DEPTH_32S) {
        if (l->dstDepth == VEK_DEPTH_1U) {
            expandBitsTo16u(im->ref, im->wide[0]);
            expandBitsTo16u(im->lib, im->wide[1]);
        } else {
            vekScale(im->ref, im->wide[0]);
            vekScale(im->lib, im->wide[1]);
        }
        vekDecimateBlur(im->wide[0], im->narrow[0], w - 10, w, h - 10, h, VEK_INTER_CUBIC, 3, 3);
        vekDecimateBlur(im->wide[1], im->narrow[1], w - 10, w, h - 10, h, VEK_INTER_CUBIC, 3, 3);
        cmpRef = im->narrow[0];
        cmpLib = im->narrow[1];
    } else {
        vekDecimateBlur(im->ref, im->refSmall, w - 10, w, h - 10, h, VEK_INTER_CUBIC, 3, 3);
        vekDecimateBlur(im->lib, im->libSmall, w - 10, w, h - 10, h, VEK_INTER_CUBIC, 3, 3);
    }
    // The limit is a third of the level step 1 / (levels - 1), with 2 percent added and widened by
    // x. With x = 1 it is 0.34 for 2 levels, 0.17 for 3 and about 0.0106 for 33. The comparison is
    // written so that a pass needs a true result, which a NaN never gives.
    const double normC = vekNorm(cmpRef, cmpLib, VEK_NORM_C | VEK_NORM_RELATIVE);
    /* A NaN norm fails as well. */
    if (1.02 * x / ((levels - 1) * 3.0) > normC) return 1;

    const char* alignName = rbName(rbAligns, RB_COUNT(rbAligns), l->align);
    const char* orderName = rbName(rbOrders, RB_COUNT(rbOrders), l->order);
    tstWrite(RB_FLAGS, "Norm comparing result: FAIL. normC = %6.4f\n", normC);
    tstWrite(RB_FLAGS, "src:\n");
    rbPrintImage(src, rbName(rbSrcDepths, RB_COUNT(rbSrcDepths), l->srcDepth), orderName, alignName);
    tstWrite(RB_FLAGS, "dst:\n");
    rbPrintImage(im->lib, rbName(rbDstDepths, RB_COUNT(rbDstDepths), l->dstDepth), orderName,
                 alignName);
    tstWrite(RB_FLAGS, "noise=%3d dither type=%s levels=%2d\n", noise,
             rbName(rbDithers, RB_COUNT(rbDithers), dither), levels);
    // View 2 is the choice not to show images, so unattended runs stop at the text report.
    if (view != 2) rbShow(im, src, view);
    return 0;
}

static const char* rbModel(int channels)
{
    // The name must suit the channel count: 4 channels means RGB plus alpha, matching the alpha
    // channel 4 set by the callers.
    return channels == 1 ? "GRAY" : channels == 3 ? "RGB" : "RGBA";
}

/* The automatic data sets; the count of failing cases, or -1 when images
   could not be made. */
static int rbAuto(int view)
{
    // With no display the pictures are small, 50 x 25 and 25 x 50; when failures are to be shown
    // they are larger. Both sets have one wide and one tall shape.
    static const int sizesShown[2][2] = {{257, 128}, {127, 256}};
    static const int sizesSmall[2][2] = {{50, 25}, {25, 50}};
    const int(*sizes)[2] = view == 2 ? sizesSmall : sizesShown;
    int errors = 0;
    for (int s = 0; s < RB_COUNT(rbSrcDepths); s++)
        for (int d = 0; d < RB_COUNT(rbDstDepths); d++) {
            const int sd = rbSrcDepths[s].value, dd = rbDstDepths[d].value;
            // The operation reduces bits, so a destination deeper than its source is skipped, for
            // example 16u to 32s; equal depths stay in.
            if (rbBits(dd) > rbBits(sd)) continue;
            for (int c = 0; c < RB_COUNT(rbChannels); c++) {
                const int ch = rbChannels[c];
                if (ch > 1 && dd == VEK_DEPTH_1U) continue;
                for (int o = 0; o < RB_COUNT(rbOrders); o++)
                    for (int a = 0; a < RB_COUNT(rbAutoAligns); a++)
                        for (int z = 0; z < 2; z++) {
                            RbLayout l = {sd, dd, ch, ch == 4 ? 4 : 0, rbOrders[o].value,
                                          rbAligns[rbAutoAligns[a]].value, sizes[z][0],
                                          sizes[z][1], rbModel(ch)};
                            RbImages im;
                            // Images are made once per layout and shared by its cases: 5 dithers x
                            // 4 levels x 2 noises = 40, or 10 for a 1u destination. On failure
                            // rbMake has freed its own images, so returning at once leaks nothing.
                            if (!rbMake(&im, &l)) return -1;
                            // Several channels get a limit about 10 percent wider: for 2 levels
                            // 0.374 in place of 0.34.
                            const double x = ch > 1 ? 1.0999 : 1.0;
                            for (int t = 0; t < RB_COUNT(rbDithers); t++)
                                for (int v = 0; v < RB_COUNT(rbLevels); v++) {
                                    if (dd == VEK_DEPTH_1U && rbLevels[v] > 2) continue;
                                    for (int n = 0; n < RB_COUNT(rbNoises); n++) {
                                        if (!rbCase(&im, &l, rbDithers[t].value, rbLevels[v],
                                                    rbNoises[n], x, view))
                                            errors++;
                                        // Clear both results so that the next case cannot pass on
                                        // pixels left by this one.
                                        vekSet(im.lib, 0);
                                        vekSet(im.ref, 0);
                                    }
                                }
                            rbFree(&im);
                        }
            }
        }
    return errors;
}

/* Reads an integer until ok(value) holds; 0 when the read ends the body. */
template <class Ok>
static int rbReadIntUntil(int* value, const char* name, const char* def, const char* help, Ok ok)
{
    // Counts refused values across the loop; tstReadRetry gets it by address and decides whether
    // another try is given. A read without a value ends the loop at once.
    int tries = 0;
    for (;;) {
        if (!tstReadInt(value, name, def, help)) return 0;
        if (ok(*value)) return 1;
        if (!tstReadRetry(&tries, name)) return 0;
    }
}

/* The manual data set: the count of failing cases (0 or 1), -1 when the
   body ends (a read gave no value or images could not be made). */
static int rbManual(int view)
{
    // These tables run in the order of the options in the matching prompts, since the index from
    // tstReadSelect is used to address them directly. Change a prompt and its table together.
    static const int srcDepthOf[] = {VEK_DEPTH_32S, VEK_DEPTH_16U, VEK_DEPTH_8U};
    static const int dstDepthOf[] = {VEK_DEPTH_32S, VEK_DEPTH_16U, VEK_DEPTH_8U, VEK_DEPTH_1U};
    static const int alignOf[] = {4, 8, 16, 32};
    static const int ditherOf[] = {VEK_DITHER_NONE, VEK_DITHER_FS, VEK_DITHER_JJH,
                                   VEK_DITHER_STUCKEY, VEK_DITHER_BAYER};
    int sIdx, dIdx, ch, oIdx, aIdx, width, height, tIdx, levels, noise;
    if (!tstReadSelect(&sIdx, "&sDepth", "/32s/16u/8u", "16u", "Depth of source image"))
        return -1;
    const int sd = srcDepthOf[sIdx];
    int tries = 0;
    for (;;) {
        if (!tstReadSelect(&dIdx, "&dDepth", "/32s/16u/8u/1u", "8u",
                           "Depth of destination image                              must be equal "
                           "or less that depth of source image)"))
            return -1;
        // The same rule as in rbAuto, asked again here because the two depths are chosen
        // separately.
        if (rbBits(dstDepthOf[dIdx]) <= rbBits(sd)) break;
        if (!tstReadRetry(&tries, "&dDepth")) return -1;
    }
    const int dd = dstDepthOf[dIdx];
    // The test on dd enforces one channel for a 1u destination, which expandBitsTo16u relies on.
    if (!rbReadIntUntil(&ch, "&nChannels", "3", "Number of channels (must be 1, 3 or 4 (with alpha))",
                        [&](int v) { return (v == 1 || v == 3 || v == 4) && !(v > 1 && dd == VEK_DEPTH_1U); }))
        return -1;
    if (!tstReadSelect(&oIdx, "&dataOrder", "/px/pl", "px", "Data order of image")) return -1;
    if (!tstReadSelect(&aIdx, "&align", "/4/8/16/32", "8", "Align of image")) return -1;
    /* The comparison images are 10 pixels narrower and lower than the
       others, and the widest of them (32f, every channel) has a row and a
       size that fit an int: sides that cannot make them all are refused,
       the width when it alone is too wide, else the height. */
    for (int tries = 0;;) {
        if (!tstReadInt(&width, "&width", "128", "Width of image")) return -1;
        if (!tstReadInt(&height, "&height", "128", "Height of image")) return -1;
        const char* bad = NULL;
        const char* why = "images of it and of 10 pixels less cannot be made";
        // 11 is the smallest side that still leaves one pixel after the 10-pixel shrink.
        if (width < 11) bad = "&width";
        else if (height < 11) bad = "&height";
        else if (!tstImageFits(width, height, 32 * ch)) {
            // If a single row of this width fits, the height is to blame, otherwise the width. The
            // name decides which value is printed and which prompt the retry is charged to.
            bad = tstImageFits(width, 1, 32 * ch) ? "&height" : "&width";
            why = "the images pass the 2 GB this test allows, counting 128 bytes of"
                  " padding a row";
        }
        if (!bad) break;
        // The names start with '&', so bad + 1 prints the bare name and bad[1] tells width from
        // height.
        tstPrintf("?-w-TST-Read: %s=%d is refused: %s (width %d, height %d)\n", bad + 1,
                  bad[1] == 'w' ? width : height, why, width, height);
        if (!tstReadRetry(&tries, bad)) return -1;
    }
    if (!tstReadSelect(&tIdx, "&dT", "/None/N/n/FS/F/f/JJH/J/j/Stuckey/S/s/Bayer/B/b", "None",
                       "Dithering type"))
        return -1;
    // Each dither has three spellings in the prompt, so dividing by 3 folds them into one: JJH, J
    // and j are 6, 7 and 8 and give 2.
    const int dither = ditherOf[tIdx / 3];
    /* The level step 1 / (levels - 1) needs at least two levels. */
    const uint64_t top = dd == VEK_DEPTH_1U ? 2 : (uint64_t)1 << (rbBits(dd) - 1);
    if (!rbReadIntUntil(&levels, "&levels", "2", "Number of levels",
                        [&](int v) { return v >= 2 && (uint64_t)(uint32_t)v <= top; }))
        return -1;
    if (!tstReadWithin(&noise, "&noise", "0", "Noise in percent", 0, 100,
                       "the noise is 0 to 100 percent"))
        return -1;

    RbLayout l = {sd, dd, ch, ch == 4 ? 4 : 0, oIdx == 0 ? VEK_DATA_ORDER_PIXEL : VEK_DATA_ORDER_PLANE,
                  alignOf[aIdx], width, height, rbModel(ch)};
    RbImages im;
    if (!rbMake(&im, &l)) return -1;
    // A single case, so the results cleared by rbMake are enough. The tolerance factor is 1.0 here
    // whatever the channel count, which is stricter than rbAuto for several channels.
    const int errors = rbCase(&im, &l, dither, levels, noise, 1.0, view) ? 0 : 1;
    rbFree(&im);
    return errors;
}

TST_BODY_LINE(Algo_ReduceBits);
/* vekReduceBits against the reference, after blurring and shrinking both. */
static int Algo_ReduceBits(void)
{
    // Registration comes before any read: when it returns zero the body leaves without prompting.
    if (!tstRegisterTest("vekReduceBits", "Test for vekReduceBits", "Algorithm", Algo_ReduceBits,
                         "Algo_ReduceBits", __FILE__, Algo_ReduceBitsLine))
        return TST_UNDEF;
    int which, view;
    if (!tstReadSelect(&which, "&whichData", "/Auto data/A/a/Manual data/M/m/Load BMP/L/l",
                       "Auto data", "Data sets automatically, data sets manually or load file *.bmp"))
        return TST_UNDEF;
    if (!tstReadSelect(&view, "&view", "/All/A/a/Single/S/s/No/N/n", "No",
                       "Show the images? (All - together, Single - one behind another or Not show)"))
        return TST_UNDEF;
    // Both prompts list three spellings per choice; after the division view is 0 for all together,
    // 1 for one by one and 2 for no display.
    which /= 3;
    view /= 3;
    int errors = 0;
    if (which == 0)
        errors = rbAuto(view);
    else if (which == 1)
        errors = rbManual(view);
    // A negative count means the body was cut short, by a read without a value or by images that
    // could not be made, and so gives neither pass nor fail.
    if (errors < 0) return TST_UNDEF;
    if (errors > 0) {
        tstSetResult(TST_FAIL, "Test found some errors");
        return TST_FAIL;
    }
    tstSetResult(TST_OK, "Test was successful");
    return TST_OK;
}

void tstRegCjarbits(void)
{
    // Calls the body directly, since the registration is its first step.
    Algo_ReduceBits();
}
