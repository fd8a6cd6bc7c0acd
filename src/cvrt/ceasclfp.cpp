/*
 * ceasclfp.cpp - the Algorithm test of vekScaleFP, which maps an integer
 * depth's range onto [min, max] in 32f, or [min, max] onto the integer
 * range with saturation outside it.
 *
 * Random mode (a nonzero "&IniRand") seeds the generator with the time,
 * draws the sizes once and runs the ten branches (sclfpref.h) over 72
 * layouts with five random ranges each; entered mode runs one branch on
 * one typed layout and range. A case fails when the library's image
 * differs from the reference by a relative L1 norm above 0.001; a branch
 * ends at its first failing case. Cases with tiles scale again into a
 * tiled destination, from a tiled or a plain source.
 */
#include "tst.h"
#include "cm_cmp.h"
#include "cm_tile.h"
#include "imgbasic.h"
#include "statdesc.h"
#include "tstrand.h"
#include "sclfpref.h"

#include <cmath>
#include <limits.h>
#include <stdint.h>
#include <stdio.h>
#include <time.h>

#define SCALE_FP_TOLERANCE 0.001
#define SCALE_FP_RECORDS 72
#define SCALE_FP_REPEATS 5
#define SCALE_FP_LOG (TW_RUN | TW_CON | TW_LST)

/* The test's parameters; they keep their values between body calls. */
static int status;
static unsigned IniRand;
static int branch;
static int Order = 1;
static int sChan = 1, dChan = 1;
static int sW, sH, dW, dH;
static int align = 4;
static int roi;
static int srW, srH, drW, drH;
static int sOx, sOy, dOx, dOy;
static int coiChoice;
static int scoi, dcoi;
static int sA, dA;
static int tile;
static int tW, tH;

/* Order, roi, sChan, dChan, sA, dA, scoi, dcoi, tile; each is run with the
   alignments 4, 8, 16 and 32 in turn. */
static const int scaleFpPatterns[18][9] = {
    {1, 0, 3, 3, 0, 0, 0, 0, 0}, {0, 0, 3, 3, 0, 0, 0, 0, 0}, {1, 1, 3, 3, 0, 0, 1, 2, 0},
    {0, 1, 3, 3, 0, 0, 1, 2, 0}, {1, 1, 4, 4, 4, 4, 3, 2, 0}, {0, 1, 4, 4, 4, 4, 3, 2, 0},
    {1, 0, 3, 3, 0, 0, 0, 0, 1}, {0, 0, 3, 3, 0, 0, 0, 0, 1}, {1, 0, 3, 3, 0, 0, 0, 0, 2},
    {0, 0, 3, 3, 0, 0, 0, 0, 2}, {1, 0, 4, 3, 4, 0, 0, 0, 0}, {0, 0, 4, 3, 4, 0, 0, 0, 0},
    {1, 0, 3, 4, 0, 4, 0, 0, 0}, {0, 0, 3, 4, 0, 4, 0, 0, 0}, {1, 1, 3, 4, 3, 4, 3, 4, 0},
    {0, 1, 3, 4, 3, 4, 3, 4, 0}, {1, 1, 3, 4, 3, 4, 3, 2, 0}, {0, 1, 3, 4, 3, 4, 3, 2, 0},
};

static void scaleFpUseRecord(int record)
{
    const int* p = scaleFpPatterns[record % 18];
    Order = p[0];
    roi = p[1];
    sChan = p[2];
    dChan = p[3];
    sA = p[4];
    dA = p[5];
    scoi = p[6];
    dcoi = p[7];
    tile = p[8];
    align = 4 << (record / 18);
}

static int scaleFpReadBranch(void)
{
    if (!tstReadSelect(&branch, "&NFunct", "/0/1/2/3/4/5/6/7/8/9", "0",
                       "branch  testing:\n  0-  8U->32F\n  1-  8S->32F\n  2-  16U->32F\n  "
                       "3-  16S->32F\n  4-  32S->32F\n  5-  32F->32S\n  6-  32F->16S\n  7-  "
                       "32F->16U\n  8-  32F->8S\n  9-  32F->8U\n"))
        return -1;
    return 1;
}

/* The line that names an entered value the test cannot use, written
   before "Input parameters error". */
static void scaleFpSayUnusable(const char* key, int value, const char* rule)
{
    tstWrite(SCALE_FP_LOG, "%s=%d cannot be used: %s\n", key, value, rule);
}

/* libvek lays rows out on 4, 8, 16 or 32 bytes and refuses any other
   alignment, so another is refused at its question. 1 when a value was
   stored, 0 when the body is to end. */
static int scaleFpReadAlign(void)
{
    for (int tries = 0;;) {
        if (!tstReadInt(&align, "&align", "4", "VEK_ALIGN")) return 0;
        if (align == 4 || align == 8 || align == 16 || align == 32) return 1;
        tstPrintf("?-w-TST-Read: align=%d is refused: the alignment is 4, 8, 16 or 32\n", align);
        if (!tstReadRetry(&tries, "&align")) return 0;
    }
}

/* The depths of the entered branch's images, in bits. */
static void scaleFpBranchBits(int* sourceBits, int* destinationBits)
{
    int sd = 0, dd = 0;
    double offset, scale;
    scaleFpCoefficients(branch, 0.0f, 1.0f, &sd, &dd, &offset, &scale);
    *sourceBits = sd & 0xFF;
    *destinationBits = dd & 0xFF;
}

/* The tiles the case makes over the destination (and over the source in
   tile mode 1) within 2 GB: the store of the test's tile kit. */
static int scaleFpTilesFit(int tw, int th)
{
    int sourceBits, destinationBits;
    scaleFpBranchBits(&sourceBits, &destinationBits);
    return tstTilesFit(dW, dH, tw, th, (int64_t)dChan * (destinationBits / 8))
           && (tile != 1 || tstTilesFit(sW, sH, tw, th, (int64_t)sChan * (sourceBits / 8)));
}

/* Reads the entered layout; -1 when a read fails (the rest unread). A
   channel count, alignment, alpha channel or tile side that libvek or the
   tile kit refuses is refused at its question. */
static int scaleFpReadLayout(int* st)
{
    if (!tstReadInt(&Order, "&Order", "1", "DATA_ORDER_PLANE = 1, DATA_ORDER_PIXEL = 0"))
        return -1;
    if (Order != 0 && Order != 1) {
        scaleFpSayUnusable("Order", Order, "the data order is 0 (pixel) or 1 (plane)");
        *st = -1;
        return -1;
    }
    static const char channels[] = "an image has 1 channel or more";
    if (!tstReadWithin(&sChan, "&sChan", "1", "number  of SRC  channels", 1, INT_MAX, channels)
        || !tstReadWithin(&dChan, "&dChan", "1", "number  of DST  channels", 1, INT_MAX, channels)
        || !tstReadInt(&sW, "&sW", "11", "src width") || !tstReadInt(&sH, "&sH", "10", "src height")
        || !tstReadInt(&dW, "&dW", "9", "dst width") || !tstReadInt(&dH, "&dH", "7", "dst height")
        || !scaleFpReadAlign()
        || !tstReadSelect(&roi, "&roi", "/N/Y", "N", "use ROI or not :  No & No, Yes & Yes"))
        return -1;
    if (roi == 1) {
        if (!tstReadInt(&srW, "&srW", "5", "srcROI width")
            || !tstReadInt(&srH, "&srH", "4", "srcROI height")
            || !tstReadInt(&drW, "&drW", "4", "dstROI width")
            || !tstReadInt(&drH, "&drH", "3", "dstROI height")
            || !tstReadInt(&sOx, "&sOx", "2", "src xOffset")
            || !tstReadInt(&sOy, "&sOy", "1", "src yOffset")
            || !tstReadInt(&dOx, "&dOx", "2", "dst xOffset")
            || !tstReadInt(&dOy, "&dOy", "1", "dst yOffset")
            || !tstReadSelect(&coiChoice, "&coi", "/N/Y", "N",
                              "use COI or not:  No & No, Yes & Yes"))
            return -1;
        if (coiChoice == 1
            && (!tstReadInt(&scoi, "&scoi", "1", "src->roi->coi")
                || !tstReadInt(&dcoi, "&dcoi", "1", "dst->roi->coi")))
            return -1;
    }
    if (!tstReadWithin(&sA, "&sA", "0", "src->alphaChannel", 0, sChan,
                       "the alpha channel is 0 to sChan")
        || !tstReadWithin(&dA, "&dA", "0", "dst->alphaChannel", 0, dChan,
                          "the alpha channel is 0 to dChan"))
        return -1;
    if (!tstReadSelect(&tile, "&tile", "/N/Y/ALL", "N",
                       "tiled or not src & dst:  No & No, Yes & Yes,  No & Yes"))
        return -1;
    if (tile == 0) return 1;
    int sourceBits, destinationBits;
    scaleFpBranchBits(&sourceBits, &destinationBits);
    const int bits = tile == 1 && sourceBits > destinationBits ? sourceBits : destinationBits;
    const int most = tile == 1 && sChan > dChan ? sChan : dChan;
    char pixels[64];
    snprintf(pixels, sizeof pixels, "%d channel%s of %d bits", most, most == 1 ? "" : "s", bits);
    const TstSides tiles = {"&tW", "8", "tile width", "&tH", "8", "tile height",
                            "a tile side is 1 or more", "a tile", pixels, scaleFpTilesFit, 8};
    return tstReadSides(&tW, &tH, &tiles) ? 1 : -1;
}

/* Entered values that would put a reference outside its images: a size
   or ROI of no pixels, a ROI that does not start inside its image, or a
   channel of interest that names no channel. 0 after a line that names
   the first such value. */
static int scaleFpLayoutUsable(void)
{
    const struct {
        const char* key;
        int value;
    } sides[4] = {{"sW", sW}, {"sH", sH}, {"dW", dW}, {"dH", dH}};
    for (int i = 0; i < 4; i++)
        if (sides[i].value <= 0) {
            scaleFpSayUnusable(sides[i].key, sides[i].value, "an image side is 1 or more");
            return 0;
        }
    int sourceBits, destinationBits;
    scaleFpBranchBits(&sourceBits, &destinationBits);
    const struct {
        const char *wKey, *hKey, *cKey;
        int w, h, channels, bits;
    } images[2] = {{"sW", "sH", "sChan", sW, sH, sChan, sourceBits},
                   {"dW", "dH", "dChan", dW, dH, dChan, destinationBits}};
    for (const auto& im : images) {
        const int pixelOrder = Order == 0;
        if (tstLayoutFits(pixelOrder ? (int64_t)im.w * im.channels : im.w, im.h, im.bits,
                          pixelOrder ? 1 : im.channels, align))
            continue;
        tstWrite(SCALE_FP_LOG, "%s=%d, %s=%d and %s=%d cannot be used: the image of %d bits is"
                 " larger than 2 GB\n", im.wKey, im.w, im.hKey, im.h, im.cKey, im.channels,
                 im.bits);
        return 0;
    }
    if (roi == 1) {
        const struct {
            const char* key;
            int value, low, high;
            const char* rule;
        } checks[10] = {
            {"srW", srW, 1, INT_MAX, "a ROI side is 1 or more"},
            {"srH", srH, 1, INT_MAX, "a ROI side is 1 or more"},
            {"drW", drW, 1, INT_MAX, "a ROI side is 1 or more"},
            {"drH", drH, 1, INT_MAX, "a ROI side is 1 or more"},
            {"sOx", sOx, 0, sW - 1, "a ROI starts inside its image (0 to sW - 1)"},
            {"sOy", sOy, 0, sH - 1, "a ROI starts inside its image (0 to sH - 1)"},
            {"dOx", dOx, 0, dW - 1, "a ROI starts inside its image (0 to dW - 1)"},
            {"dOy", dOy, 0, dH - 1, "a ROI starts inside its image (0 to dH - 1)"},
            {"scoi", scoi, 0, sChan, "a channel of interest is 0 to sChan"},
            {"dcoi", dcoi, 0, dChan, "a channel of interest is 0 to dChan"},
        };
        for (int i = 0; i < 10; i++)
            if (checks[i].value < checks[i].low || checks[i].value > checks[i].high) {
                scaleFpSayUnusable(checks[i].key, checks[i].value, checks[i].rule);
                return 0;
            }
    }
    return 1;
}

static int scaleFpReadRange(float* min, float* max)
{
    float lo, hi;
    if (!tstReadFloat(&lo, "&mi", ".01", "min value of range for vekScaleFP")
        || !tstReadFloat(&hi, "&ma", ".99", "max value of range for vekScaleFP"))
        return -1;
    *min = lo;
    *max = hi;
    return 1;
}

static int scaleFpRandomSizes(void)
{
    int* const sizes[] = {&sW, &sH, &dW, &dH};
    int* const roiSizes[] = {&srW, &srH, &drW, &drH};
    int* const offsets[] = {&sOx, &sOy, &dOx, &dOy};
    for (int i = 0; i < 4; i++) *sizes[i] = tvekRandomInt(50, 100);
    for (int i = 0; i < 4; i++) *roiSizes[i] = tvekRandomInt(16, 30);
    for (int i = 0; i < 4; i++) *offsets[i] = tvekRandomInt(0, 10);
    tW = tH = 8;
    return 1;
}

static int scaleFpRandomRange(int br, float* min, float* max)
{
    int unsignedSide = br == 0 || br == 2 || br == 7 || br == 9;
    float a = unsignedSide ? tvekRandomInt(0, 10922) / 32767.0f
                           : tvekRandomInt(-32767, -10922) / 32767.0f;
    float b = tvekRandomInt(21844, 32767) / 32767.0f;
    *min = a < b ? a : b;
    *max = a < b ? b : a;
    return 1;
}

static void scaleFpReference(int br, const VekImage* src, VekImage* ref, int w, int h, int c,
                             int srcStep, int dstStep, double offset, double scale, float min,
                             float max)
{
    switch (br) {
    case 0: scaleFpRef8uTo32f(src, ref, w, h, c, srcStep, dstStep, offset, scale); break;
    case 1: scaleFpRef8sTo32f(src, ref, w, h, c, srcStep, dstStep, offset, scale); break;
    case 2: scaleFpRef16uTo32f(src, ref, w, h, c, srcStep, dstStep, offset, scale); break;
    case 3: scaleFpRef16sTo32f(src, ref, w, h, c, srcStep, dstStep, offset, scale); break;
    case 4: scaleFpRef32sTo32f(src, ref, w, h, c, srcStep, dstStep, offset, scale); break;
    case 5: scaleFpRef32fTo32s(src, ref, w, h, c, srcStep, dstStep, min, max); break;
    case 6: scaleFpRef32fTo16s(src, ref, w, h, c, srcStep, dstStep, min, max); break;
    case 7: scaleFpRef32fTo16u(src, ref, w, h, c, srcStep, dstStep, min, max); break;
    case 8: scaleFpRef32fTo8s(src, ref, w, h, c, srcStep, dstStep, min, max); break;
    case 9: scaleFpRef32fTo8u(src, ref, w, h, c, srcStep, dstStep, min, max); break;
    }
}

/* A norm within the bound; a NaN is not. */
static int scaleFpClose(const VekImage* reference, const VekImage* result)
{
    double norm = vekNorm(reference, result, 10);
    return norm <= SCALE_FP_TOLERANCE;
}

static VekImage* scaleFpImage(int channels, int alpha, int depth, int width, int height)
{
    VekImage* image = vekCreateImageHeader(channels, alpha, depth, "    ", "    ", Order, 0,
                                           align, width, height, NULL, NULL, NULL, NULL);
    if (!image) return NULL;
    tvekAllocateImage(image, 1, 0.0);
    if (!image->imageData) {
        tvekDeleteImage(image);
        return NULL;
    }
    return image;
}

enum { SRC, REF, RES, TDST, TSRC, COPY, FP_IMAGES };

static void scaleFpFree(VekImage** img)
{
    for (int i = 0; i < FP_IMAGES; i++)
        if (img[i]) tvekDeleteImage(img[i]);
}

/* One case. 1 passed, 0 failed (reported), -1 an image of the record
   could not be made, -2 an entered layout whose channel counts differ
   (reported). */
static int scaleFpCase(int br, float min, float max)
{
    int sd = 0, dd = 0;
    double offset, scale;
    scaleFpCoefficients(br, min, max, &sd, &dd, &offset, &scale);
    VekImage* img[FP_IMAGES] = {NULL};
    img[SRC] = scaleFpImage(sChan, sA, sd, sW, sH);
    if (!img[SRC]) return -1;
    fillImageRandom(img[SRC]);
    img[REF] = scaleFpImage(dChan, dA, dd, dW, dH);
    img[RES] = img[REF] ? scaleFpImage(dChan, dA, dd, dW, dH) : NULL;
    if (!img[RES]) {
        scaleFpFree(img);
        return -1;
    }
    int srcStep = 0, dstStep = 0;
    statWidthStepElems(img[SRC], &srcStep);
    statWidthStepElems(img[RES], &dstStep);
    if (roi == 1) {
        img[SRC]->roi = vekCreateROI(scoi, sOx, sOy, srW, srH);
        img[RES]->roi = vekCreateROI(dcoi, dOx, dOy, drW, drH);
        img[REF]->roi = vekCreateROI(dcoi, dOx, dOy, drW, drH);
        if (!img[SRC]->roi || !img[RES]->roi || !img[REF]->roi) {
            scaleFpFree(img);
            return -1;
        }
    }
    int w, h, channels;
    if (!statCommonArea(img[SRC], img[RES], &w, &h, &channels)) {
        tstWrite(SCALE_FP_LOG, "sChan=%d, sA=%d, dChan=%d, dA=%d, scoi=%d and dcoi=%d cannot be"
                 " used: the source and destination work on different numbers of channels (a"
                 " channel of interest is one, otherwise the channels less the alpha channel)\n",
                 sChan, sA, dChan, dA, roi == 1 ? scoi : 0, roi == 1 ? dcoi : 0);
        tstWrite(SCALE_FP_LOG, "Input parameters error\n");
        scaleFpFree(img);
        return -2;
    }
    /* The tiled destination starts as zeros of the destination's layout,
       as the plain result does, so that a scaling that writes nothing into
       tiles cannot pass. */
    int tileMade = 1;
    if (tile == 1 || tile == 2) {
        img[TDST] = tvekCreateTiledImage(img[RES], tvekCheckedCallBack, tW, tH);
        if (tile == 1) img[TSRC] = tvekCreateTiledImage(img[SRC], tvekCheckedCallBack, tW, tH);
        tileMade = img[TDST] && (tile == 2 || img[TSRC]);
    }
    vekScaleFP(img[SRC], img[RES], min, max);
    scaleFpReference(br, img[SRC], img[REF], w, h, channels, srcStep, dstStep, offset, scale,
                     min, max);
    if (!scaleFpClose(img[REF], img[RES])) {
        tstWrite(SCALE_FP_LOG, " MinValue=%10.6f, MaxValue=%10.6f, IniRand=%u\n", min, max,
                 IniRand);
        statPrintImages(img[SRC], img[RES]);
        scaleFpFree(img);
        return 0;
    }
    if (tile == 1 || tile == 2) {
        if (!tileMade) {
            status = -1;
            scaleFpFree(img);
            return 1;
        }
        VekImage* from = tile == 1 ? img[TSRC] : img[SRC];
        vekScaleFP(from, img[TDST], min, max);
        img[COPY] = tvekCreateNonTiledImage(img[TDST]);
        if (!img[COPY]) {
            status = -1;
        } else if (!scaleFpClose(img[REF], img[COPY])) {
            tstWrite(SCALE_FP_LOG, " unequal result:\n");
            tstWrite(SCALE_FP_LOG, " MinValue=%10.6f, MaxValue=%10.6f, IniRand=%u\n", min, max,
                     IniRand);
            statPrintImages(from, img[TDST]);
            scaleFpFree(img);
            return 0;
        }
    }
    scaleFpFree(img);
    return 1;
}

static int scaleFpRunBranch(int br)
{
    float min = 0, max = 0;
    int records = IniRand ? SCALE_FP_RECORDS : 1;
    int repeats = IniRand ? SCALE_FP_REPEATS : 1;
    if (!IniRand) {
        if (scaleFpReadRange(&min, &max) < 0) {
            status = -1;
            return 1;
        }
        /* The 32f-to-integer references divide by the range, which must
           be a finite float (ma=1e308 reads as an infinity). */
        if (!(min < max) || !std::isfinite(max - min)) {
            tstWrite(SCALE_FP_LOG, "mi=%g and ma=%g cannot be used: the range needs mi below"
                     " ma, and ma - mi a finite float\n", min, max);
            tstWrite(SCALE_FP_LOG, "Input parameters error\n");
            status = -1;
            return 1;
        }
    }
    for (int record = 0; record < records; record++) {
        if (IniRand) scaleFpUseRecord(record);
        for (int r = 0; r < repeats; r++) {
            if (IniRand) scaleFpRandomRange(br, &min, &max);
            int result = scaleFpCase(br, min, max);
            if (result == 0) return 0;
            if (result == -2) {
                status = -1;
                return 1;
            }
            if (result == -1) {
                status = -1;
                break;
            }
        }
    }
    return 1;
}

static int t_ScaleFP(void)
{
    status = 1;
    int typed;
    if (!tstReadInt(&typed, "&IniRand", "2", "value to initialize srand()")) return TST_UNDEF;
    if (typed != 0) {
        IniRand = (unsigned)time(NULL);
        tstSrand(IniRand);
        scaleFpRandomSizes();
        for (int br = 0; br < 10; br++)
            if (!scaleFpRunBranch(br)) status = 0;
    } else {
        IniRand = 0;
        scaleFpReadBranch();
        /* A read that gave none (a value refused until the source gave
           up) ends the test. */
        if (scaleFpReadLayout(&status) < 0 && status == 1) return TST_UNDEF;
        if (status == 1 && !scaleFpLayoutUsable()) status = -1;
        if (status != 1) {
            tstWrite(SCALE_FP_LOG, "Input parameters error\n");
        } else if (!scaleFpRunBranch(branch)) {
            status = 0;
        }
    }
    if (status == 1) tstSetResult(TST_OK, "Test was successful");
    else tstSetResult(TST_FAIL, "Test found some errors");
    return status;
}

static int tstRegScaleFP(void)
{
    return tstRegisterTest("vekScaleFP", "tstRegScaleFP", "Algorithm", t_ScaleFP, "t_ScaleFP",
                           __FILE__, __LINE__);
}

void tstRegCeasclfp(void)
{
    tstRegScaleFP();
}
