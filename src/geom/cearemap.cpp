/*
 * cearemap.cpp - the remap test: vekRemap judged five ways over 26 layouts
 * (1u, 8u and 16u, both data orders, one to four channels, alpha channels,
 * ROIs and channels of interest): against vekMirror through mirror maps,
 * tiled against plain, and its linear, nearest and cubic results against
 * the reference remaps of remapkit.h.
 *
 * The sizes, ROIs and tile sides of a run are drawn at random or typed by
 * the operator; typed values are checked against what the test needs
 * before any image is made.
 */
#include "tst.h"
#include "tstreg.h"
#include "imgbasic.h"
#include "remapkit.h"
#include "cm_tile.h"

#define REM_OUT (TW_RUN | TW_CON | TW_SUM)
// Fixes the size of remapCases and the loop in t_Remap. A new row needs this raised as well; a
// count above the number of rows would leave zero-filled cases at the end.
#define REM_CASES 26

typedef struct {
    // order goes straight to the image header as its data order, while roi is only a flag: the
    // rectangle itself comes from the run parameters.
    int depth, order, roi;
    // An alpha or coi of 0 means none. Both sides of a row must come to the same number of
    // processed channels as remChannels counts them, or the algorithm tests fail at once.
    int srcChannels, dstChannels, srcAlpha, dstAlpha, srcCoi, dstCoi;
} RemapCase;

static const RemapCase remapCases[REM_CASES] = {
    {VEK_DEPTH_8U, 1, 0, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_8U, 0, 0, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_8U, 1, 1, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_8U, 0, 1, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_8U, 1, 0, 3, 3, 0, 0, 0, 0},
    {VEK_DEPTH_8U, 0, 0, 3, 3, 0, 0, 0, 0},
    {VEK_DEPTH_8U, 1, 1, 3, 3, 0, 0, 1, 2},
    {VEK_DEPTH_8U, 0, 1, 3, 3, 0, 0, 1, 2},
    {VEK_DEPTH_8U, 1, 1, 3, 2, 3, 0, 0, 0},
    {VEK_DEPTH_8U, 0, 1, 3, 2, 3, 0, 0, 0},
    {VEK_DEPTH_8U, 1, 1, 4, 3, 4, 3, 4, 3},
    {VEK_DEPTH_8U, 0, 1, 4, 3, 4, 3, 4, 3},
    {VEK_DEPTH_1U, 1, 0, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_1U, 1, 1, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_16U, 1, 0, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_16U, 0, 0, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_16U, 1, 1, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_16U, 0, 1, 1, 1, 0, 0, 0, 0},
    {VEK_DEPTH_16U, 1, 0, 3, 3, 0, 0, 0, 0},
    {VEK_DEPTH_16U, 0, 0, 3, 3, 0, 0, 0, 0},
    {VEK_DEPTH_16U, 1, 1, 3, 3, 0, 0, 1, 2},
    {VEK_DEPTH_16U, 0, 1, 3, 3, 0, 0, 2, 1},
    {VEK_DEPTH_16U, 1, 1, 3, 2, 3, 0, 0, 0},
    {VEK_DEPTH_16U, 0, 1, 3, 2, 3, 0, 0, 0},
    {VEK_DEPTH_16U, 1, 1, 4, 3, 4, 3, 4, 3},
    {VEK_DEPTH_16U, 0, 1, 4, 3, 4, 3, 4, 3},
};

/* Run parameters of one body call. */
static int Wsrc, Hsrc, Wdst, Hdst;
// The ROI settings are read or drawn for every run, but only rows with roi set use them.
static int xOffsrc, yOffsrc, wRoisrc, hRoisrc;
static int xOffdst, yOffdst, wRoidst, hRoidst;
static int tileWidth, tileHeight;

/* The images of one case; empty slots are null. */
static VekImage *remSrc, *remDst, *remExp, *remCopy, *remTSrc, *remTDst;
// The tiled maps are filled in by remTiling alone, so they stay null under the other arguments.
static VekImage *remXMap, *remYMap, *remTXMap, *remTYMap;

// Called after every case, finished or half built. Nulling each slot lets the next case start
// empty and keeps a second call from releasing an image twice.
static void remFreeCase(void)
{
    VekImage** plain[6] = {&remXMap, &remYMap, &remSrc, &remDst, &remExp, &remCopy};
    VekImage** tiled[4] = {&remTSrc, &remTDst, &remTXMap, &remTYMap};
    for (int k = 0; k < 6; k++) {
        deallocateImage(*plain[k]);
        *plain[k] = NULL;
    }
    // Tiled images have their own release call. The null test is needed because a case may stop
    // before its tiled images exist, and most arguments never make tiled maps.
    for (int k = 0; k < 4; k++) {
        if (*tiled[k]) tvekDeleteImage(*tiled[k]);
        *tiled[k] = NULL;
    }
}

/* A plain image with its pixels set to 0, or NULL. */
static VekImage* remMake(int channels, int alpha, int depth, const char* model, int order,
                         int width, int height)
{
    VekImage* image = vekCreateImageHeader(channels, alpha, depth, (char*)model, (char*)model,
                                           order, VEK_ORIGIN_TL, 4, width, height, NULL, NULL,
                                           NULL, NULL);
    if (!image) return NULL;
    // The header exists before its pixels do, so a failed allocation has to release the header
    // here; the caller gets only NULL and could not.
    if (!tvekAllocateImage(image, 1, 0.0)) {
        deallocateImage(image);
        return NULL;
    }
    return image;
}

/* Reads the run parameters, or draws them. 0 when the read failed. */
static int remReadParams(void)
{
    int choice;
    if (!tstReadSelect(&choice, "&Random_Param", "/N/Y", "Y", "Random parameters for test?"))
        return 0;
    // The choice is the position in the list "/N/Y", so 1 is Y, the default, and 0 goes on to the
    // typed values.
    if (choice == 1) {
        Wsrc = randomInRange(50, 100);
        Hsrc = randomInRange(50, 100);
        Wdst = randomInRange(50, 100);
        Hdst = randomInRange(50, 100);
        // Each ROI side is drawn after its image side and each offset after both, since each
        // bounds the next. With Wsrc 60 and wRoisrc 20 the offset is drawn up to 40, where the ROI
        // ends on column 59, the last one.
        wRoisrc = randomInRange(4, Wsrc);
        hRoisrc = randomInRange(4, Hsrc);
        wRoidst = randomInRange(4, Wdst);
        hRoidst = randomInRange(4, Hdst);
        xOffsrc = randomInRange(0, Wsrc - wRoisrc);
        yOffsrc = randomInRange(0, Hsrc - hRoisrc);
        xOffdst = randomInRange(0, Wdst - wRoidst);
        yOffdst = randomInRange(0, Hdst - hRoidst);
        tileWidth = 8 * randomInRange(1, 3);
        tileHeight = 8 * randomInRange(1, 3);
        return 1;
    }
    // The defaults suit one another: a source ROI 9 wide at offset 2 covers columns 2 to 10 of 15,
    // and a destination ROI 7 wide at offset 2 covers columns 2 to 8 of 13.
    tstReadInt(&Wsrc, "&Wsrc", "15", "Width of image src");
    tstReadInt(&Hsrc, "&Hsrc", "14", "Height of image src");
    tstReadInt(&Wdst, "&Wdst", "13", "Width of image dst");
    tstReadInt(&Hdst, "&Hdst", "12", "Height of image dst");
    tstReadInt(&wRoisrc, "&wRoisrc", "9", "width  of roi for src image ");
    tstReadInt(&hRoisrc, "&hRoisrc", "8", "height of roi for src image");
    tstReadInt(&wRoidst, "&wRoidst", "7", "width  of roi for dst image");
    tstReadInt(&hRoidst, "&hRoidst", "6", "height of roi for dst image");
    tstReadInt(&xOffsrc, "&xOffsrc", "2", "x-Offset of image src");
    tstReadInt(&yOffsrc, "&yOffsrc", "1", "y-Offset of image src");
    tstReadInt(&xOffdst, "&xOffdst", "2", "x-Offset of image dst");
    tstReadInt(&yOffdst, "&yOffdst", "1", "y-Offset of image dst");
    tstReadInt(&tileWidth, "&tileWidth", "8", "Width of tile");
    tstReadInt(&tileHeight, "&tileHeight", "8", "Height of tile");
    return 1;
}

/* The widest pixel of the cases: four 16-bit channels. */
#define REM_PIXEL_BYTES 8

/* The typed values the test cannot work with: the cubic reference reads a
   4 x 4 block of the source, the references read inside the ROIs, the
   linear reference one column and row before a ROI's last, tiles come in
   multiples of 8, and an image and its tiled twin stay within 2 GB. The
   first one found is described in why (size bytes), naming every setting
   it involves; 0 when all suit. */
static int remBadParams(char* why, size_t size)
{
    // Pairs each value with the name the operator typed it under, so one loop can check both
    // images and still name the right settings. roiLow is 2 for the source because of the linear
    // reference, and 1 for the destination.
    const struct {
        const char *w, *h, *rw, *rh, *x, *y;
        int W, H, RW, RH, X, Y, roiLow;
    } sides[2] = {{"Wsrc", "Hsrc", "wRoisrc", "hRoisrc", "xOffsrc", "yOffsrc", Wsrc, Hsrc,
                   wRoisrc, hRoisrc, xOffsrc, yOffsrc, 2},
                  {"Wdst", "Hdst", "wRoidst", "hRoidst", "xOffdst", "yOffdst", Wdst, Hdst,
                   wRoidst, hRoidst, xOffdst, yOffdst, 1}};
    // The comma operator drops the length snprintf returns, so the function gives 1 whatever was
    // written.
    if (Wsrc < 4 || Hsrc < 4)
        return snprintf(why, size, "Wsrc=%d and Hsrc=%d: the source is at least 4 x 4", Wsrc,
                        Hsrc), 1;
    if (Wdst < 1 || Hdst < 1)
        return snprintf(why, size, "Wdst=%d and Hdst=%d: a side is 1 or more", Wdst, Hdst), 1;
    for (int k = 0; k < 2; k++) {
        const auto& s = sides[k];
        // The size is checked before the offset, so that W - RW below cannot be negative.
        if (s.RW < s.roiLow || s.RW > s.W || s.RH < s.roiLow || s.RH > s.H)
            return snprintf(why, size, "%s=%d and %s=%d: the ROI is %d x %d or more, inside"
                            " %s=%d by %s=%d", s.rw, s.RW, s.rh, s.RH, s.roiLow, s.roiLow, s.w,
                            s.W, s.h, s.H), 1;
        // Comparing the offset with W - RW rather than adding offset and width keeps a huge typed
        // offset from overflowing. With W 15 and RW 9 the largest offset is 6.
        if (s.X < 0 || s.X > s.W - s.RW || s.Y < 0 || s.Y > s.H - s.RH)
            return snprintf(why, size, "%s=%d and %s=%d: the ROI of %s=%d by %s=%d lies"
                            " inside %s=%d by %s=%d", s.x, s.X, s.y, s.Y, s.rw, s.RW, s.rh, s.RH,
                            s.w, s.W, s.h, s.H), 1;
    }
    // The test against 8 is not covered by the remainder test: 0 and -8 both leave no remainder.
    if (tileWidth < 8 || tileWidth % 8 || tileHeight < 8 || tileHeight % 8)
        return snprintf(why, size, "tileWidth=%d and tileHeight=%d: the tiles are multiples of 8",
                        tileWidth, tileHeight), 1;
    // A second loop, because the tile sides go into the size check and must be known to be valid
    // first. The widest pixel stands for all cases; the maps, with one 32-bit float per pixel,
    // need half as much.
    for (int k = 0; k < 2; k++) {
        const auto& s = sides[k];
        if (!tstImageFits(s.W, s.H, 8 * REM_PIXEL_BYTES)
            || !tstTilesFit(s.W, s.H, tileWidth, tileHeight, REM_PIXEL_BYTES))
            return snprintf(why, size, "%s=%d and %s=%d: an image of four 16-bit channels and"
                            " its tiles of tileWidth x tileHeight stay within 2 GB", s.w, s.W,
                            s.h, s.H), 1;
    }
    return 0;
}

/* A plain copy of the tiled destination into the copy slot. 0 when none
   could be made. */
static int remTakeCopy(void)
{
    // The old copy is released first, as the slot owns its image. Callers must read remCopy again
    // afterwards, since the pointer changes; on failure the slot is left null.
    deallocateImage(remCopy);
    remCopy = tvekCreateNonTiledImage(remTDst);
    return remCopy != NULL;
}

/* Argument 0: every remap through mirror maps equals vekMirror's result. */
static int remMirror(const RemapCase* c, int W, int H, int* result)
{
    // The maps and the expected image are made once and serve all six steps, so no step may write
    // to them.
    fillMirrorMaps(remXMap, remYMap, W, H, c->roi, xOffsrc, yOffsrc);
    vekMirror(remSrc, remExp, 1);
    // Between them the steps cover tiled to plain, tiled to tiled, plain to tiled and plain to
    // plain. Interpolations 0 and 1 are both held to the same mirror result.
    struct Step {
        int tiledSrc, into, interp;   /* into: 0 destination, 1 tiled destination, 2 copy */
    } steps[6] = {{1, 0, 0}, {1, 0, 1}, {0, 1, 0}, {0, 1, 1}, {0, 0, 0}, {0, 2, 1}};
    for (int n = 0; n < 6; n++) {
        VekImage* src = steps[n].tiledSrc ? remTSrc : remSrc;
        // Looked up anew in each round: the tiled steps replace remCopy, and the last step writes
        // into whatever image the slot holds by then.
        VekImage* dst = steps[n].into == 0 ? remDst : steps[n].into == 1 ? remTDst : remCopy;
        vekRemap(src, remXMap, remYMap, dst, steps[n].interp);
        VekImage* judged = dst;
        // A tiled result is turned into a plain image before it is compared with the plain
        // expected one.
        if (steps[n].into == 1) {
            if (!remTakeCopy()) return 0;
            judged = remCopy;
        }
        int diff = steps[n].into == 2 ? countDifferentValues(remExp, judged)
                                      : countDifferentValues(judged, remExp);
        // A difference is recorded and printed, but the remaining steps still run, so one run
        // shows every failing combination.
        if (diff) {
            *result = TST_FAIL;
            printRemapCase(src, dst, steps[n].interp);
        }
    }
    return 1;
}

/* Argument 1: tiled source, destination and maps give the plain result. */
static int remTiling(int W, int H, int* result)
{
    fillRandomMaps(remXMap, remYMap, 0, W, 0, H);
    // The tiled maps are made from the filled plain maps, so the fill has to come first. If only
    // one can be made, remFreeCase releases it after the return.
    remTXMap = tvekCreateTiledImage(remXMap, tvekCheckedCallBack, tileWidth, tileHeight);
    remTYMap = tvekCreateTiledImage(remYMap, tvekCheckedCallBack, tileWidth, tileHeight);
    if (!remTXMap || !remTYMap) return 0;
    for (int interp = 0; interp <= 2; interp++) {
        vekRemap(remSrc, remXMap, remYMap, remDst, interp);
        vekRemap(remTSrc, remXMap, remYMap, remTDst, interp);
        // remExp holds no expected result here: it takes the third output, tiled source to plain
        // destination, beside plain to plain in remDst and tiled to tiled in remTDst.
        vekRemap(remTSrc, remXMap, remYMap, remExp, interp);
        if (!remTakeCopy()) return 0;
        if (countDifferentValues(remDst, remCopy) || countDifferentValues(remDst, remExp)) {
            *result = TST_FAIL;
            tstWrite(TW_RUN | TW_CON, "FAIL in compare not tile image with tiled image\n");
            printRemapCase(remSrc, remTDst, interp);
        }
        // Overwrites remDst, so it must follow the comparison above. From here remCopy, the result
        // of the tiled images with plain maps, is the yardstick.
        vekRemap(remSrc, remTXMap, remTYMap, remDst, interp);
        if (countDifferentValues(remDst, remCopy)) {
            *result = TST_FAIL;
            tstWrite(TW_RUN | TW_CON, "FAIL in compare with tiled xMap, yMap \n");
            printRemapCase(remSrc, remDst, interp);
        }
    }
    return 1;
}

// Counts the channels a remap works on. A channel of interest leaves one, whatever the layout;
// otherwise alpha is left out. Three channels with alpha 3 count as 2 and so match a two-channel
// destination without alpha.
static int remChannels(const VekImage* image)
{
    if (image->roi && image->roi->coi) return 1;
    return image->nChannels - (image->alphaChannel ? 1 : 0);
}

/* Arguments 2, 3 and 4: the library against the reference remaps. 0 when
   the channel counts of source and destination differ. */
static int remAlgorithm(int argument, int W, int H, int* result)
{
    // The bounds are inclusive, hence the -1: a source ROI at offset 2 and 9 wide gives 2 to 10.
    // They limit both the random maps and what the references are told they may read.
    int xMin = 0, xMax = Wsrc - 1, yMin = 0, yMax = Hsrc - 1;
    if (remSrc->roi) {
        xMin = xOffsrc;
        xMax = xOffsrc + remSrc->roi->width - 1;
        yMin = yOffsrc;
        yMax = yOffsrc + remSrc->roi->height - 1;
    }
    int channels = remChannels(remSrc);
    // The references take a single channel count for both images, so unequal counts cannot be
    // judged; t_Remap turns this 0 into a failure.
    if (channels != remChannels(remDst)) return 0;
    fillRandomMaps(remXMap, remYMap, xMin, xMax, yMin, yMax);
    // The test arguments and the library's interpolation codes are numbered differently: argument
    // 2 is linear, code 1; 3 is nearest, code 0; 4 is cubic, code 2.
    int interp = argument == 2 ? 1 : argument == 3 ? 0 : 2;
    vekRemap(remSrc, remXMap, remYMap, remDst, interp);
    // 1u images go to the nearest pixel reference under all three arguments, even when the library
    // was asked for linear or cubic.
    if (remSrc->depth == VEK_DEPTH_1U) {
        // Mind the order at the end of the call: yMax comes before yMin, here and in the
        // references of the table below.
        remapNearestPixelReference(remSrc, remExp, remXMap, remYMap, W, H, xMin, xMax, yMax,
                                   yMin);
    } else {
        typedef void (*Reference)(VekImage*, VekImage*, VekImage*, VekImage*, int, int, int,
                                  int, int, int, int);
        // Rows follow the argument less 2, not the interpolation code. The column is the outcome
        // of the depth comparison, 0 for 8u and 1 for 16u; 1u has already been dealt with.
        static const Reference refs[3][2] = {
            {remapLinearReference8u, remapLinearReference16u},
            {remapNearestReference8u, remapNearestReference16u},
            {remapCubicReference8u, remapCubicReference16u},
        };
        refs[argument - 2][remSrc->depth == VEK_DEPTH_16U](
            remSrc, remExp, remXMap, remYMap, W, H, xMin, xMax, yMax, yMin, channels);
    }
    if (compareRemapResult(remDst, remExp)) {
        *result = TST_FAIL;
        printRemapCase(remSrc, remDst, interp);
    }
    return 1;
}

/* Makes the images of case c; 0 when one could not be made. */
static int remMakeCase(const RemapCase* c)
{
    // Expects every slot to be empty. On failure the images made so far stay in their slots, and
    // the caller has to run remFreeCase.
    remSrc = remMake(c->srcChannels, c->srcAlpha, c->depth, "RGBA", c->order, Wsrc, Hsrc);
    if (!remSrc) return 0;
    remDst = remMake(c->dstChannels, c->dstAlpha, c->depth, "RGBA", c->order, Wdst, Hdst);
    if (!remDst) return 0;
    remExp = remMake(c->dstChannels, c->dstAlpha, c->depth, "RGBA", c->order, Wdst, Hdst);
    if (!remExp) return 0;
    remCopy = remMake(c->dstChannels, c->dstAlpha, c->depth, "RGBA", c->order, Wdst, Hdst);
    if (!remCopy) return 0;
    fillImageRandom(remSrc);
    if (c->roi) {
        // The three destination images share one rectangle and channel of interest, so that their
        // results can be compared value by value.
        remSrc->roi = vekCreateROI(c->srcCoi, xOffsrc, yOffsrc, wRoisrc, hRoisrc);
        remDst->roi = vekCreateROI(c->dstCoi, xOffdst, yOffdst, wRoidst, hRoidst);
        remExp->roi = vekCreateROI(c->dstCoi, xOffdst, yOffdst, wRoidst, hRoidst);
        remCopy->roi = vekCreateROI(c->dstCoi, xOffdst, yOffdst, wRoidst, hRoidst);
        if (!remSrc->roi || !remDst->roi || !remExp->roi || !remCopy->roi) return 0;
    }
    // Made only after the source has its random pixels and both images have their ROIs, because
    // the tiled twins are built from them as they stand.
    remTSrc = tvekCreateTiledImage(remSrc, tvekCheckedCallBack, tileWidth, tileHeight);
    remTDst = tvekCreateTiledImage(remDst, tvekCheckedCallBack, tileWidth, tileHeight);
    if (!remTSrc || !remTDst) return 0;
    // The maps have the size of the source, not of the destination, and below they get the
    // source's ROI rectangle with no channel of interest.
    remXMap = remMake(1, 0, VEK_DEPTH_32F, "G", VEK_DATA_ORDER_PLANE, Wsrc, Hsrc);
    if (!remXMap) return 0;
    remYMap = remMake(1, 0, VEK_DEPTH_32F, "G", VEK_DATA_ORDER_PLANE, Wsrc, Hsrc);
    if (!remYMap) return 0;
    if (c->roi) {
        remXMap->roi = vekCreateROI(0, xOffsrc, yOffsrc, wRoisrc, hRoisrc);
        remYMap->roi = vekCreateROI(0, xOffsrc, yOffsrc, wRoisrc, hRoisrc);
        if (!remXMap->roi || !remYMap->roi) return 0;
    }
    return 1;
}

TST_BODY_LINE(t_Remap);
/* Argument 0 mirror, 1 tiling, 2 linear, 3 nearest, 4 cubic. */
static int t_Remap(intptr_t argument)
{
    // Read once for the whole run, so all 26 cases share the same sizes, offsets and tiles.
    // TST_UNDEF stands for a run that could not be judged, as opposed to one that failed.
    if (!remReadParams()) return TST_UNDEF;
    int result = TST_OK;
    char why[256];
    // Drawn values pass through the same check as typed ones, before any image is made.
    if (remBadParams(why, sizeof why)) {
        tstWrite(REM_OUT, "The values typed do not suit the test: %s\n", why);
        return TST_UNDEF;
    }
    for (int n = 0; n < REM_CASES; n++) {
        const RemapCase* c = &remapCases[n];
        int W, H, going = 1;
        if (!remMakeCase(c)) {
            remFreeCase();
            return TST_UNDEF;
        }
        // Has to wait until the case is made, since it works from the two images and their ROIs.
        commonRoiSize(remSrc, remDst, &W, &H);
        if (argument == 0) {
            going = remMirror(c, W, H, &result);
        } else if (argument == 1) {
            going = remTiling(W, H, &result);
        } else if (!remAlgorithm((int)argument, W, H, &result)) {
            remFreeCase();
            return TST_FAIL;
        }
        // Comes before the test of going so that the images are released whether or not the run
        // goes on.
        remFreeCase();
        if (!going) return TST_UNDEF;
    }
    return result;
}

static void tstRegRemap(void)
{
    // The position in both tables is the argument handed to t_Remap, so their order must follow
    // the meaning of the arguments there.
    static const char* const classes[5] = {
        "Compare with vekMirror", "Compare tiled && not tiled images",
        "Algorithm linear interpolation", "Algorithm NN interpolation",
        "Algorithm CUBIC interpolation"};
    static const char* const texts[5] = {"t_Remap(0)", "t_Remap(1)", "t_Remap(2)", "t_Remap(3)",
                                         "t_Remap(4)"};
    // Five tests share one body, and n selects what it judges. The cast goes through a plain
    // function pointer because t_Remap is handed over as a TstBody.
    for (int n = 0; n < 5; n++)
        tstRegisterTestArg("vekRemap", "vekRemap", classes[n], (TstBody)(void (*)(void))t_Remap,
                           n, texts[n], __FILE__, t_RemapLine, 1);
}

// The only function here visible to other source files; the tests are entered through it.
void tstRegCearemap(void)
{
    tstRegRemap();
}
