/*
 * caaredb.cpp - caaredb: vekReduceBits on tiled images must give the plain
 * result. A plain-to-plain call gives the expected result; the same call
 * from a tiled source (16 x 8 tiles), into a tiled destination (8 x 24),
 * or both, must agree with it on 99 x 157 images that neither tile size
 * divides. Every library call runs under an exception guard, so a
 * processor exception inside the library ends the test as a FAIL that
 * names it.
 */
#include "tst.h"
#include "tstreg.h"
#include "../heap/cm_tile.h"

#include <math.h>
#include <stdio.h>

// Registers one test and, when the registration call gives nonzero, runs it at once. caaredb walks
// data orders, source depths, destination depths, level counts and dithers, reusing the three
// plain headers and renewing pixel data and tiled copies as the depths change. RdImages holds what
// has to be freed, so exits after its setup go through rdRelease, and RdReport carries the
// settings of the current call to the failure report. A difference lets the current depth pair
// finish and then stops the walk; an exception ends the test at once.
#define RD_WIDTH 99
#define RD_HEIGHT 157

// Gives the largest value a channel of the depth can hold; of the depths this test uses, only
// VEK_DEPTH_32S reaches the default.
static int rdFillValue(int depth)
{
    switch (depth) {
    case VEK_DEPTH_8U: return 255;
    case VEK_DEPTH_16U: return 65535;
    default: return 2147483647;
    }
}

/* Sine waves per column, through a one-column ROI and the channel of
   interest. */
static void fillImageSineWaves(VekImage* image)
{
    const int bits = image->depth & 0xFF;
    double p1 = 6.283186, p2 = p1 / 1.5643, p3 = p1 / 3.56;
    // One step is a full turn divided by the width, so a wave completes one period across the
    // image.
    const double dp = 6.283186 / image->width;
    // The low byte of depth serves as the bit count. With 8 bits amp is 127.5, so amp * (sin + 1)
    // runs from 0 to 255; with 32 signed bits shift moves the range 0 to 4294967295 down to
    // -2147483648 to 2147483647.
    const double amp = (pow(2.0, bits) - 1) / 2;
    const double shift = image->depth == VEK_DEPTH_32S ? 2147483648.0 : 0;
    VekROI* roi = vekCreateROI(0, 0, 0, 1, image->height);
    if (!roi) return;
    image->roi = roi;
    for (int x = 0; x < image->width; x++) {
        if (image->depth == VEK_DEPTH_1U) {
            vekSetROI(roi, 0, x, 0, 1, image->height);
            vekSet(image, x % 2 == 0 ? 1 : 0);
            continue;
        }
        vekSetROI(roi, image->nChannels == 1 ? 0 : 1, x, 0, 1, image->height);
        vekSet(image, (int)(amp * (sin(p1) + 1) - shift));
        p1 -= dp;
        if (image->nChannels > 1) {
            vekSetROI(roi, 2, x, 0, 1, image->height);
            vekSet(image, (int)(amp * (sin(p2) + 1) - shift));
            p2 += dp;
            vekSetROI(roi, 3, x, 0, 1, image->height);
            vekSet(image, (int)(amp * (sin(p3) + 1) - shift));
            p3 -= dp;
        }
        if (image->nChannels > 3) {
            vekSetROI(roi, 4, x, 0, 1, image->height);
            // The fourth channel gets the lowest value of the range: 0 for unsigned depths,
            // -2147483648 for VEK_DEPTH_32S.
            vekSet(image, (int)(0 - shift));
        }
    }
    // The ROI belongs to this function and must not stay attached: later calls would otherwise use
    // a deleted ROI that covered just the last column.
    vekDeleteROI(roi);
    image->roi = NULL;
}

typedef struct {
    VekImage* src;
    VekImage* dst;
    VekImage* expected;
    VekImage* tiledSrc;
    VekImage* tiledDst;
} RdImages;

/* Everything the test holds: tiled copies, data, then the three headers. */
static void rdRelease(RdImages* im)
{
    // A NULL member means nothing is held, so this works after a partial setup too. Tiled images
    // are released by tile and plain ones by data, hence the different flags.
    if (im->tiledDst) tvekDeallocateImage(im->tiledDst, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
    if (im->tiledSrc) tvekDeallocateImage(im->tiledSrc, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
    im->tiledDst = im->tiledSrc = NULL;
    VekImage* headers[3] = {im->src, im->dst, im->expected};
    for (int i = 0; i < 3; i++)
        if (headers[i]) vekDeallocate(headers[i], VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
    im->src = im->dst = im->expected = NULL;
}

typedef struct {
    int flags;
    int srcTiled, dstTiled;
    double norm;
    int dither, noise, levels;
} RdReport;

static void rdReport(const RdReport* r, const VekImage* src, const VekImage* dst)
{
    // The tile sizes are constants here and have to follow those given to tvekCreateTiledImage in
    // caaredb; they are printed even when the tile flag is 0.
    tstWrite(r->flags, "srcTile =%d;(%d*%d);dstTile=%d;(%d*%d)\n", r->srcTiled, 16, 8, r->dstTiled, 8,
             24);
    tstWrite(r->flags, "normC=%f;\n", r->norm);
    tstWrite(r->flags, "dither=%d;noise=%d;lavel=%d;\n", r->dither, r->noise, r->levels);
    tstWrite(r->flags, "depthDst=%d;depthSrc=%d;nCh=%d\n", dst->depth, src->depth, src->nChannels);
    tstWrite(r->flags, "srcIm:%d+%d  \n \n", src->width, src->height);
}

/* Ends the test after an exception in a guarded call. */
static int rdException(RdImages* im, const RdReport* r)
{
    const char* text = excGetText();
    // Passing the text through "%s" keeps a percent sign in it from being read as a format.
    tstSetResult(TST_FAIL, "%s", text);
    printf("\n Error Inside.\n");
    printf(" There was the exception \"%s\"\n", text);
    fflush(stdout);
    // Reads the headers of src and dst, so it has to run before rdRelease.
    rdReport(r, im->src, im->dst);
    rdRelease(im);
    return TST_FAIL;
}

TST_BODY_LINE(caaredb);
/* vekReduceBits from and into tiled images against the plain result. */
static int caaredb(void)
{
    if (!tstRegisterTest("vekReduceBits", "vekReduceBits ", "Algorithm", caaredb, "caaredb",
                         __FILE__, caaredbLine))
        return TST_UNDEF;
    RdImages im = {NULL, NULL, NULL, NULL, NULL};
    VekImage** headers[3] = {&im.src, &im.dst, &im.expected};
    for (int i = 0; i < 3; i++)
        *headers[i] = vekCreateImageHeader(3, 0, VEK_DEPTH_8U, "RGB", "RGB", VEK_DATA_ORDER_PLANE,
                                           VEK_ORIGIN_TL, 8, RD_WIDTH, RD_HEIGHT, NULL, NULL, NULL,
                                           NULL);
    if (!im.src || !im.dst || !im.expected) {
        rdRelease(&im);
        tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM, "\nNot enough memory for image header...\n");
        return TST_UNDEF;
    }
    int silent = 1;
    if (!tstReadSelect(&silent, "&tstSilentMode", "/N/Y", "Y",
                       "N: print all bugs onto the CON..., Y:         print  result compare Imadge "
                       "to SUM and LST,only")) {
        rdRelease(&im);
        return TST_UNDEF;
    }
    RdReport r;
    // Silent mode only takes the console out of the report's targets; memory messages and the
    // final count still go there.
    r.flags = silent ? (TW_RUN | TW_LST | TW_SUM) : (TW_RUN | TW_CON | TW_LST | TW_SUM);
    r.noise = 0;
    static const int orders[2] = {VEK_DATA_ORDER_PIXEL, VEK_DATA_ORDER_PLANE};
    static const int depths[3] = {VEK_DEPTH_8U, VEK_DEPTH_16U, VEK_DEPTH_32S};
    static const int dithers[5] = {VEK_DITHER_NONE, VEK_DITHER_FS, VEK_DITHER_JJH,
                                   VEK_DITHER_STUCKEY, VEK_DITHER_BAYER};
    const double tolerance = (double)0.005f;
    int result = TST_OK, failed = 0, nTests = 0;

    for (int o = 0; o < 2 && !failed; o++) {
        // The headers carry no pixel data at this point, so order and depth can change in place
        // before the next allocation.
        for (int i = 0; i < 3; i++) (*headers[i])->dataOrder = orders[o];
        VekImage* sd[2] = {im.src, im.dst};
        for (int i = 0; i < 2; i++) {
            sd[i]->nChannels = 4;
            sd[i]->alphaChannel = 0;
            for (int k = 0; k < 4; k++) sd[i]->colorModel[k] = sd[i]->channelSeq[k] = "RGBA"[k];
        }
        im.expected->nChannels = 4;
        im.expected->alphaChannel = 0;
        for (int k = 0; k < 4; k++) {
            im.expected->colorModel[k] = im.src->colorModel[k];
            im.expected->channelSeq[k] = im.src->channelSeq[k];
        }
        for (int s = 0; s < 3 && !failed; s++) {
            im.src->depth = depths[s];
            vekAllocateImage(im.src, 1, rdFillValue(depths[s]));
            if (!im.src->imageData) {
                vekDeallocate(im.src, VEK_IMAGE_HEADER | VEK_IMAGE_DATA);
                im.src = NULL;
                tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM, "\nNot enough memory for image data...\n");
                rdRelease(&im);
                return TST_UNDEF;
            }
            im.tiledSrc = tvekCreateTiledImage(im.src, tvekCheckedCallBack, 16, 8);
            // The destination is never deeper than the source, which gives 1 + 2 + 3 = 6 depth
            // pairs per data order.
            for (int d = 0; d <= s && !failed; d++) {
                im.dst->depth = im.expected->depth = depths[d];
                const int fill = rdFillValue(depths[d]);
                vekAllocateImage(im.dst, 1, fill);
                vekAllocateImage(im.expected, 1, fill);
                if (!im.src->imageData || !im.dst->imageData || !im.expected->imageData
                    || !im.tiledSrc) {
                    tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM,
                             "\nNot enough memory for image data...\n");
                    rdRelease(&im);
                    return TST_UNDEF;
                }
                im.tiledDst = tvekCreateTiledImage(im.dst, tvekCheckedCallBack, 8, 24);
                if (!im.tiledDst) {
                    tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM,
                             "\nNot enough memory for image data...\n");
                    rdRelease(&im);
                    return TST_UNDEF;
                }
                fillImageSineWaves(im.src);
                // The tiled source takes its pixels from the plain one, so all four calls start
                // from the same data.
                vekCopy(im.src, im.tiledSrc);
                vekSet(im.tiledDst, fill);
                // Levels are 2, 9, 16 and 23, each with five dithers. Neither loop tests failed,
                // so after a difference the remaining settings of this depth pair still run and
                // can add reports.
                for (int levels = 2; levels < 25; levels += 7)
                    for (int t = 0; t < 5; t++) {
                        r.dither = dithers[t];
                        r.levels = levels;
                        r.norm = 1.0;
                        /* The four calls: plain to plain gives the expected
                           result, then tiled to tiled, plain to tiled and
                           tiled to plain. */
                        const VekImage* from[4] = {im.src, im.tiledSrc, im.src, im.tiledSrc};
                        // Call 0 must stay first, as it writes the expected image that the other
                        // three are compared with.
                        VekImage* into[4] = {im.expected, im.tiledDst, im.tiledDst, im.dst};
                        for (int c = 0; c < 4; c++) {
                            r.srcTiled = c == 1 || c == 3;
                            r.dstTiled = c == 1 || c == 2;
                            // Calls 1 and 2 share this destination; without the refill, pixels
                            // left by call 1 could pass as the result of call 2.
                            if (c == 2) vekSet(im.tiledDst, fill);
                            if (tstGuarded([&] {
                                    vekReduceBits(from[c], into[c], r.noise, r.dither, r.levels);
                                }))
                                return rdException(&im, &r);
                            if (c == 0) continue;
                            r.norm = vekNorm(im.expected, into[c], VEK_NORM_C | VEK_NORM_RELATIVE);
                            // Written as a negated less-than so that a NaN norm counts as a
                            // failure too.
                            if (!(r.norm < tolerance)) {
                                rdReport(&r, im.src, im.dst);
                                result = TST_FAIL;
                                failed = 1;
                            }
                        }
                        vekSet(im.dst, fill);
                        vekSet(im.tiledDst, fill);
                        vekSet(im.expected, fill);
                    }
                nTests++;
                vekDeallocate(im.dst, VEK_IMAGE_DATA);
                vekDeallocate(im.expected, VEK_IMAGE_DATA);
                tvekDeallocateImage(im.tiledDst, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
                // Cleared because rdRelease would otherwise release it a second time.
                im.tiledDst = NULL;
            }
            vekDeallocate(im.src, VEK_IMAGE_DATA);
            tvekDeallocateImage(im.tiledSrc, VEK_IMAGE_HEADER | VEK_IMAGE_TILE);
            im.tiledSrc = NULL;
        }
    }
    // Counts depth pairs, not calls: a full run gives 2 orders * 6 pairs = 12.
    tstWrite(TW_RUN | TW_CON | TW_LST | TW_SUM, "\nnTests = %d \n \n", nTests);
    rdRelease(&im);
    tstSetResult(result, result == TST_OK ? "Test successfull" : "Test failed");
    return result;
}

void tstRegCaaredbTests(void)
{
    caaredb();
}

void tstRegCaaredb(void)
{
    tstRegCaaredbTests();
}
