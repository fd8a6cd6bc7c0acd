/*
 * ctaresf.cpp - the 32F consistency test of vekResize: a random 8u image
 * and its exact 32f copy are resized with the same factors, ROIs and
 * interpolation; the 32f result, converted back to 8u, must equal the 8u
 * result (nearest) or lie within 1 of it (linear, cubic), over the whole
 * images, so the parts outside the destination ROI must stay as allocated.
 * 1000 trials of random factors 1..10 over 1..10, each over both data
 * orders, four channel layouts and three interpolations.
 */
#include "tst.h"
#include "tstreg.h"
#include "../common/geopixel.h"

#include <stdio.h>
#include <stdint.h>
#include <stdlib.h>

// Runs each resize twice from the same pixels, once in 8u and once in 32f, and counts the values
// where the two results disagree. A case draws its sizes, builds five images, fills the 8u source,
// converts it to 32f, attaches shared ROIs, resizes both pairs under guard, converts the float
// result back and compares. The pixel routines serve the filling and the comparison, which work on
// the 8u images alone. A mismatch is recorded and the run goes on, whereas a failed allocation or
// a caught exception ends the test. The order of the random draws fixes which case a trial gets,
// so adding or moving a draw changes the cases after it.
#define RESIZE_TRIALS 1000

/* ---- Pixel routines (1u, 8u, 16u; ROIs ignored) ------------------------------------------- */

static unsigned char* resizeValueAddress(const VekImage* image, int x, int y, int channel)
{
    // Whole bytes per channel value. A depth whose low byte is below 8 gives 0, so x then adds
    // nothing here and the callers choose the byte and bit themselves.
    const int e = (image->depth & 0xFF) / 8;
    unsigned char* row = (unsigned char*)image->imageData + (intptr_t)y * image->widthStep;
    if (image->dataOrder == VEK_DATA_ORDER_PLANE) {
        unsigned char* p = row + (intptr_t)x * e;
        // Planes follow one another, each widthStep * height bytes long: with a step of 12 and a
        // height of 10, channel 2 starts 240 bytes on.
        if (channel > 0) p += (intptr_t)channel * image->widthStep * image->height;
        return p;
    }
    // Interleaved channels: with 3 channels of one byte, x = 5 and channel 2 lie 5 * 3 + 2 = 17
    // bytes into the row.
    return row + ((intptr_t)x * image->nChannels + channel) * e;
}

static void resizePutValue(VekImage* image, int x, int y, int channel, int value)
{
    unsigned char* p = resizeValueAddress(image, x, y, channel);
    switch (image->depth) {
    case VEK_DEPTH_1U: {
        unsigned char* byte = p + x / 8;
        // The leftmost pixel is the highest bit: x = 10 gives byte 1 and mask 0x20. The other
        // seven bits of the byte are kept.
        unsigned char bit = (unsigned char)(0x80 >> (x % 8));
        *byte = value ? (unsigned char)(*byte | bit) : (unsigned char)(*byte & ~bit);
        break;
    }
    case VEK_DEPTH_8U: *p = (unsigned char)value; break;
    case VEK_DEPTH_16U: *(uint16_t*)(void*)p = (uint16_t)value; break;
    // Any other depth, 32f included, is left unwritten, and resizeGetValue reads it as 0. Float
    // images must therefore be converted before they are compared.
    default: break;
    }
}

static int resizeGetValue(const VekImage* image, int x, int y, int channel)
{
    const unsigned char* p = resizeValueAddress(image, x, y, channel);
    switch (image->depth) {
    case VEK_DEPTH_1U: return (p[x / 8] & (0x80 >> (x % 8))) ? 1 : 0;
    case VEK_DEPTH_8U: return *p;
    case VEK_DEPTH_16U: return *(const uint16_t*)(const void*)p;
    default: return 0;
    }
}

/* The rule of geoRandomInt: low + rand * (high - low + 1) / 32768. */
static int resizeRandomInt(int low, int high)
{
    return geoRandomInt(low, high);
}

// Draws one number per channel value, plane by plane and row by row whatever the data order, so
// both layouts take the random sequence in the same logical order.
static void resizeFillRandom(VekImage* image, int low, int high)
{
    for (int c = 0; c < image->nChannels; c++)
        for (int y = 0; y < image->height; y++)
            for (int x = 0; x < image->width; x++)
                resizePutValue(image, x, y, c, resizeRandomInt(low, high));
}

// Counts channel values, not pixels, so one pixel can add up to nChannels. The loops use a's
// dimensions, so b must have at least the same size and channels.
static int resizeCountDifferences(const VekImage* a, const VekImage* b, int tolerance)
{
    int n = 0;
    for (int c = 0; c < a->nChannels; c++)
        for (int y = 0; y < a->height; y++)
            for (int x = 0; x < a->width; x++) {
                int d = resizeGetValue(a, x, y, c) - resizeGetValue(b, x, y, c);
                // Both signs are tested: with tolerance 1, values 100 and 102 give d = -2 and
                // count, while 100 and 101 do not.
                if (d > tolerance || -d > tolerance) n++;
            }
    return n;
}

/* ---- The test ------------------------------------------------------------------------------ */

typedef struct {
    // The direct path is src8 to dst8; the float path is src8 to src32 to dst32 to copy8. The
    // sources share one ROI record and the three destinations another, which is why resizeFree
    // must not treat each image as an owner.
    VekImage* src8;
    VekImage* dst8;
    VekImage* copy8;
    VekImage* src32;
    VekImage* dst32;
} ResizeImages;

static VekImage* resizeMakeImage(int channels, int alpha, int depth, int order, int width,
                                 int height, int fill)
{
    VekImage* image = vekCreateImageHeader(channels, alpha, depth, "RGB", "BGR", order, 0, 4, width,
                                           height, NULL, NULL, NULL, NULL);
    // Only a missing header gives NULL. The result of the pixel allocation is not visible here, so
    // the caller also checks imageData.
    if (!image) return NULL;
    if (depth == VEK_DEPTH_32F)
        vekAllocateImageFP(image, fill, (float)fill);
    else
        vekAllocateImage(image, fill, fill);
    return image;
}

/* Frees the case's images: the two 8u images free the two ROI records. */
static void resizeFree(ResizeImages* im)
{
    if (im->src8) vekDeallocate(im->src8, 31);
    if (im->dst8) vekDeallocate(im->dst8, 31);
    VekImage* rest[3] = {im->copy8, im->dst32, im->src32};
    for (int i = 0; i < 3; i++)
        if (rest[i]) {
            // This record has already gone with src8 or dst8, so the pointer is cleared to keep it
            // from being freed a second time. The null checks let a partly built set be passed as
            // well.
            rest[i]->roi = NULL;
            vekDeallocate(rest[i], 31);
        }
    im->src8 = im->dst8 = im->copy8 = im->src32 = im->dst32 = NULL;
}

static const char* const resizeInterpText[3] = {"   neighbor", "   linear", "   cubic"};

// Reads both ROIs through the 8u images, so it must run after they are attached and before
// resizeFree.
static void resizePrintCase(int flags, int trial, int order, int interp, const ResizeImages* im,
                            int xSrc, int xDst, int ySrc, int yDst, int w, int h, int wd, int hd)
{
    const VekROI* rs = im->src8->roi;
    const VekROI* rd = im->dst8->roi;
    tstWrite(flags, "-----------------------------------------\n");
    tstWrite(flags, " test`s number %4d\n\n", trial);
    tstWrite(flags, order ? " plane" : " pixel");
    tstWrite(flags, "%s", resizeInterpText[interp]);
    tstWrite(flags, "   chan = %d   depth = %2d\n\n", im->dst8->nChannels, im->dst8->depth);
    tstWrite(flags, " xs =%2d\n xd =%2d\n ys =%2d\n yd =%2d\n\n", xSrc, xDst, ySrc, yDst);
    tstWrite(flags, " size of src: width  = %3d  height = %3d\n", w, h);
    tstWrite(flags, " roi of src : xOffs  = %3d  yOffs  = %3d\n              roiWid = %3d  roiHei = %3d\n",
             rs->xOffset, rs->yOffset, rs->width, rs->height);
    tstWrite(flags, " size of dst: width  = %3d  height = %3d\n", wd, hd);
    tstWrite(flags, " roi of dst : xOffs  = %3d  yOffs  = %3d\n              roiWid = %3d  roiHei = %3d\n",
             rd->xOffset, rd->yOffset, rd->width, rd->height);
}

static int tstResize32(void)
{
    int mode = 1;
    if (!tstReadSelect(&mode, "&tstPrintMode", "/S/E/F", "E",
                       "\n\tS: print no to console\n\tE: print fails only to console\n\tF: print all to console"))
        return TST_UNDEF;
    const int flags = mode == 0 ? TW_LST : (TW_RUN | TW_CON | TW_LST);
    int result = 1;
    // Pairs of channel count and alpha channel; only the four-channel layout has an alpha channel.
    static const int layouts[4][2] = {{1, 0}, {2, 0}, {3, 0}, {4, 4}};

    for (int t = 0; t < RESIZE_TRIALS; t++) {
        const int xSrc = resizeRandomInt(1, 10);
        const int ySrc = resizeRandomInt(1, 10);
        const int xDst = resizeRandomInt(1, 10);
        const int yDst = resizeRandomInt(1, 10);
        // Source over destination, the inverse of the factor given to vekResize as xDst, xSrc. For
        // xSrc = 3 and xDst = 2, kx is 1.5 and a width of 100 becomes 66.
        const double kx = (double)xSrc / xDst, ky = (double)ySrc / yDst;
        for (int order = 0; order <= 1; order++)
            for (int l = 0; l < 4; l++)
                for (int interp = 0; interp <= 2; interp++) {
                    const int ch = layouts[l][0], alpha = layouts[l][1];
                    const int w = resizeRandomInt(10, 128), h = resizeRandomInt(10, 128);
                    // Truncated, yet never 0: the smallest source side, 10, at the strongest
                    // reduction, 10 to 1, still leaves 1. The ROI draws below rely on that.
                    const int wd = (int)(w / kx), hd = (int)(h / ky);
                    ResizeImages im = {NULL, NULL, NULL, NULL, NULL};
                    im.src8 = resizeMakeImage(ch, alpha, VEK_DEPTH_8U, order, w, h, 0);
                    // All three destination images get the same fill argument, so values that no
                    // resize touches can agree in the comparison.
                    im.dst8 = resizeMakeImage(ch, alpha, VEK_DEPTH_8U, order, wd, hd, 1);
                    im.copy8 = resizeMakeImage(ch, alpha, VEK_DEPTH_8U, order, wd, hd, 1);
                    im.src32 = resizeMakeImage(ch, alpha, VEK_DEPTH_32F, order, w, h, 0);
                    im.dst32 = resizeMakeImage(ch, alpha, VEK_DEPTH_32F, order, wd, hd, 1);
                    if (!im.src8 || !im.dst8 || !im.copy8 || !im.src32 || !im.dst32
                        || !im.src8->imageData || !im.dst8->imageData || !im.copy8->imageData
                        || !im.src32->imageData || !im.dst32->imageData) {
                        // Uses the full flags rather than the mode's, so this message does not
                        // depend on the chosen print mode.
                        tstWrite(TW_RUN | TW_CON | TW_LST, "\n Cannot make the images of test %d\n", t);
                        resizeFree(&im);
                        return TST_UNDEF;
                    }
                    resizeFillRandom(im.src8, 1, 255);
                    // Done while no ROI is attached, so the whole source is converted. The same 0
                    // to 255 range is used on the way back, which keeps the two scales matched.
                    vekScaleFP(im.src8, im.src32, 0.0f, 255.0f);

                    const int srcX = resizeRandomInt(0, w - 1);
                    const int srcY = resizeRandomInt(0, h - 1);
                    // The size is drawn from what the offset leaves: w = 50 and srcX = 20 allow 1
                    // to 30, so the ROI stays inside the image.
                    const int srcW = resizeRandomInt(1, w - srcX);
                    const int srcH = resizeRandomInt(1, h - srcY);
                    const int dstX = resizeRandomInt(0, wd - 1);
                    const int dstY = resizeRandomInt(0, hd - 1);
                    const int dstW = resizeRandomInt(1, wd - dstX);
                    const int dstH = resizeRandomInt(1, hd - dstY);
                    VekROI* srcRoi = vekCreateROI(0, srcX, srcY, srcW, srcH);
                    VekROI* dstRoi = vekCreateROI(0, dstX, dstY, dstW, dstH);
                    if (!srcRoi || !dstRoi) {
                        tstWrite(TW_RUN | TW_CON | TW_LST, "\n Cannot make the ROIs of test %d\n", t);
                        // The records belong to no image yet, so resizeFree would not reach them
                        // and whichever was made is deleted here.
                        if (srcRoi) vekDeleteROI(srcRoi);
                        if (dstRoi) vekDeleteROI(dstRoi);
                        resizeFree(&im);
                        return TST_UNDEF;
                    }
                    im.src8->roi = im.src32->roi = srcRoi;
                    im.dst8->roi = im.copy8->roi = im.dst32->roi = dstRoi;

                    // One guard covers both calls, so the report does not tell whether the 8u or
                    // the 32f resize raised the exception.
                    unsigned code = tstGuarded([&] {
                        vekResize(im.src8, im.dst8, xDst, xSrc, yDst, ySrc, interp);
                        vekResize(im.src32, im.dst32, xDst, xSrc, yDst, ySrc, interp);
                    });
                    if (code) {
                        const char* text = excGetText();
                        printf("\n Error Inside.\n");
                        printf(" There was the exception \"%s\"\n", text);
                        fflush(stdout);
                        tstSetResult(TST_FAIL, "\nResize crash:%s\n", text);
                        tstWrite(flags, "\nResize crash:%s \n", text);
                        resizeFree(&im);
                        return TST_FAIL;
                    }
                    vekScaleFP(im.dst32, im.copy8, 0.0f, 255.0f);
                    // Nearest only copies source values, so it must match exactly; linear and
                    // cubic compute new ones, where rounding may differ by 1.
                    const int n = resizeCountDifferences(im.dst8, im.copy8, interp == 0 ? 0 : 1);
                    if (mode == 2 || n != 0) {
                        resizePrintCase(flags, t, order, interp, &im, xSrc, xDst, ySrc, yDst, w, h,
                                        wd, hd);
                        if (n != 0) {
                            // Cleared once and never set again, so a single bad case fails the
                            // whole test while the remaining trials still run and report.
                            result = 0;
                            tstWrite(flags, "test FAIL\n\n");
                        } else {
                            tstWrite(flags, "test OK\n\n");
                        }
                    }
                    resizeFree(&im);
                }
    }
    tstSetResult(result, result ? "Test OK" : "Test FAIL");
    return result;
}

static void tstRegResize32(void)
{
    tstRegisterTest("vekResize", "check vekResize for case VEK_DEPTH_32F", "Algorithm", tstResize32,
                    "tstResize32", __FILE__, __LINE__);
}

// The file's only function with external linkage, through which its test reaches the registry.
void tstRegCtaresf(void)
{
    tstRegResize32();
}
