/*
 * cwaremap.cpp - the library's remap against the suite's test remap: every
 * combination of depth, channels, alpha channel, data order,
 * interpolation, tiling of source, destination and maps, and ROIs, eight
 * trials each on random images and maps that reach a quarter of the
 * source region beyond each edge.
 *
 * Library calls run in a guarded region: an exception ends the test FAIL
 * with its two lines on the standard output (cwaframe.h).
 */
#include "tst.h"
#include "geopixel.h"
#include "georef.h"
#include "cm_tile.h"
#include "cwaframe.h"

#include <stdio.h>
#include <string.h>

/* ---- Remap against the test remap ---------------------------------------------------- */

/* A trial's images: the plain ones and, where the combination tiles them,
   their tiled copies, which the remaps work on. */
typedef struct {
    VekImage *src, *lib, *ref, *xMap, *yMap;      /* plain */
    VekImage *tSrc, *tLib, *tRef, *tXMap, *tYMap; /* tiled copies, or NULL */
} GeoRemapImages;

static VekImage* geoWork(VekImage* plain, VekImage* tiled)
{
    return tiled ? tiled : plain;
}

/* Tiled copies first (header, data, tile info), then the plain images
   (header and data); the ROI records belong to the body. */
static void geoFreeRemapImages(GeoRemapImages* im)
{
    VekImage* tiled[5] = {im->tSrc, im->tLib, im->tRef, im->tXMap, im->tYMap};
    VekImage* plain[5] = {im->src, im->lib, im->ref, im->xMap, im->yMap};
    for (int k = 0; k < 5; k++)
        if (tiled[k]) {
            tiled[k]->roi = NULL;
            tvekDeallocateImage(tiled[k], 11);
        }
    for (int k = 0; k < 5; k++)
        if (plain[k]) {
            plain[k]->roi = NULL;
            vekDeallocate(plain[k], 3);
        }
    memset(im, 0, sizeof *im);
}

static VekImage* geoRemapHeader(int channels, int alpha, int depth, int order, int width,
                                int height, const char* id)
{
    const char* model = channels == 3 ? "RGB" : "GRAY";
    const char* seq = channels == 3 ? "BGR" : "G   ";
    return vekCreateImageHeader(channels, alpha, depth, (char*)model, (char*)seq, order,
                                VEK_ORIGIN_TL, 4, width, height, NULL, NULL, (void*)id, NULL);
}

/* A tiled copy with the next drawn tile size; NULL after a line when none
   could be made. */
static VekImage* geoTiledCopy(VekImage* plain, int tileWidth, int tileHeight, int flags)
{
    VekImage* tiled = tvekCreateTiledImage(plain, tvekCheckedCallBack, tileWidth, tileHeight);
    if (!tiled) tstWrite(flags, "no tiled copy of %s could be made\n", (const char*)plain->imageId);
    return tiled;
}

/* Tiled copies of two images with one drawn tile size; 0 when either
   could not be made. */
static int geoTiledPair(VekImage* a, VekImage* b, VekImage** tiledA, VekImage** tiledB,
                        int flags)
{
    int tw, th;
    geoDrawTileSize(&tw, &th);
    *tiledA = geoTiledCopy(a, tw, th, flags);
    if (!*tiledA) return 0;
    *tiledB = geoTiledCopy(b, tw, th, flags);
    return *tiledB != NULL;
}

/* One combination of tstCheckRemap. */
typedef struct {
    int depthIndex, channels, alpha, order, interp, srcTiled, dstTiled, mapsTiled, roi;
} GeoRemapCombo;

enum { GEO_TRIAL_OK, GEO_TRIAL_ERRORS, GEO_TRIAL_END };

/* One trial: GEO_TRIAL_OK, GEO_TRIAL_ERRORS (the combination's other
   trials are skipped), or GEO_TRIAL_END with *status the body's result
   (a refused call, an exception, or an image that could not be made). */
static int geoRemapTrial(const GeoRemapCombo* k, int trial, int mode, int flags,
                         VekROI* srcRoi, VekROI* dstRoi, VekROI* mapRoi, int* resultFlag,
                         int* status)
{
    static const double lows[4] = {0, 10, 10, 0.0};
    static const double highs[4] = {1, 255, 65335, 1.0};
    const int depth = geoTestDepths[k->depthIndex];
    GeoRemapImages im;
    memset(&im, 0, sizeof im);
    *status = TST_FAIL;

    const int width = geoRandomInt(4, 64);
    const int height = geoRandomInt(4, 64);
    im.src = geoRemapHeader(k->channels, k->alpha, depth, k->order, width, height, "srcImage");
    if (!im.src) goto unmade;
    geoAllocateImage(im.src, 0, 0);
    geoFillRandom(im.src, lows[k->depthIndex], highs[k->depthIndex]);
    if (k->srcTiled) {
        int tw, th;
        geoDrawTileSize(&tw, &th);
        if (!(im.tSrc = geoTiledCopy(im.src, tw, th, flags))) goto unmade;
    }
    im.lib = geoRemapHeader(k->channels, k->alpha, depth, k->order, width, height,
                            "Remap dstImage");
    if (!im.lib) goto unmade;
    geoAllocateImage(im.lib, 1, 2);
    im.ref = geoRemapHeader(k->channels, k->alpha, depth, k->order, width, height,
                            "Perspective dstImage");
    if (!im.ref) goto unmade;
    geoAllocateImage(im.ref, 1, 2);
    if (k->dstTiled && !geoTiledPair(im.lib, im.ref, &im.tLib, &im.tRef, flags)) goto unmade;
    {
        VekImage* src = geoWork(im.src, im.tSrc);
        VekImage* lib = geoWork(im.lib, im.tLib);
        VekImage* ref = geoWork(im.ref, im.tRef);
        if (k->roi) {
            geoTrialRois(src, lib, ref, srcRoi, dstRoi, trial, k->channels, width, height, 1, 2,
                         2);
        }
        /* The maps reach a quarter of the source region beyond each edge. */
        float xLow, xHigh, yLow, yHigh;
        if (k->roi) {
            float X = (float)srcRoi->xOffset, Y = (float)srcRoi->yOffset;
            float W = (float)srcRoi->width, H = (float)srcRoi->height;
            xLow = X - W / 4;
            xHigh = (X + W) + W / 4;
            yLow = Y - H / 4;
            yHigh = (Y + H) + H / 4;
        } else {
            float w = (float)width, h = (float)height;
            xLow = -w / 4;
            xHigh = w + w / 4;
            yLow = -h / 4;
            yHigh = h + h / 4;
        }
        im.xMap = geoRemapHeader(1, 0, VEK_DEPTH_32F, VEK_DATA_ORDER_PIXEL, width, height, "xMap");
        if (!im.xMap) goto unmade;
        vekAllocateImageFP(im.xMap, 0, 0);
        geoFillRandom(im.xMap, xLow, xHigh);
        im.yMap = geoRemapHeader(1, 0, VEK_DEPTH_32F, VEK_DATA_ORDER_PIXEL, width, height, "yMap");
        if (!im.yMap) goto unmade;
        vekAllocateImageFP(im.yMap, 0, 0);
        geoFillRandom(im.yMap, yLow, yHigh);
        if (k->mapsTiled && !geoTiledPair(im.xMap, im.yMap, &im.tXMap, &im.tYMap, flags))
            goto unmade;
        VekImage* xMap = geoWork(im.xMap, im.tXMap);
        VekImage* yMap = geoWork(im.yMap, im.tYMap);
        if (k->roi) {
            *mapRoi = *dstRoi;
            mapRoi->coi = 0;
            xMap->roi = mapRoi;
            yMap->roi = mapRoi;
        }
        const int extW = lib->roi ? lib->roi->width : lib->width;
        const int extH = lib->roi ? lib->roi->height : lib->height;

        const char* exc = geoGuard([&] {
            vekSetErrStatus(0);
            vekRemap(src, xMap, yMap, lib, k->interp);
            vekSetErrStatus(0);
            geoRemapRef(src, xMap, yMap, ref, k->interp);
        });
        char excText[256] = "";
        if (exc) {
            snprintf(excText, sizeof excText, "%s", exc);
            tstSetResult(TST_FAIL, "exception: %s", excText);
            tstWrite(flags, "vekRemap caused exception: %s\n", excText);
        }
        if (vekGetErrStatus() < 0) {
            geoFreeRemapImages(&im);
            *resultFlag = 0;
            return GEO_TRIAL_END;
        }

        int planes = lib->roi && lib->roi->coi ? 1
                     : k->alpha                ? k->channels - 1
                                               : k->channels;
        int pixels = extW * extH * planes;
        int count = 0, errors;
        double maxDiff = 0, ratio = 0;
        if (exc) {
            errors = 1;
        } else {
            double tolerance = k->interp == VEK_INTER_NN ? 0
                               : depth == VEK_DEPTH_32F ? 0.001
                               : k->interp == VEK_INTER_LINEAR ? 1.0
                                                                : 2.0;
            count = geoCompareImages(lib, ref, 0, tolerance, &maxDiff);
            ratio = (double)count / pixels;
            if (k->interp == VEK_INTER_NN) errors = count == 1 ? 0 : ratio > 0.02 ? count : 0;
            else errors = count;
        }
        if (errors) *resultFlag = 0;
        if (mode == GEO_MODE_F || errors) {
            tstWrite(flags, "interpolate: %s\n", geoInterpNames[k->interp]);
            geoPrintHeader(src, "srcImage", flags, 0x4E4E);
            geoPrintHeader(lib, "vek Remap dstImage", flags, 0x4E4E);
            geoPrintHeader(ref, "test Remap dstImage", flags, 0x4E4E);
            geoPrintHeader(xMap, "x Map", flags, 0x4E00);
            geoPrintHeader(yMap, "y Map", flags, 0x4E00);
            /* After an exception nothing was compared. */
            if (!exc)
                tstWrite(flags, "%d differences found among %d pixels (%g%%), max diff = %g\n\n",
                         count, pixels, ratio * 100, maxDiff);
            if (mode == GEO_MODE_F && errors) {
                geoPrintImage(src, "imgSrc", flags);
                geoPrintImage(lib, "imgWR", flags);
                geoPrintImage(ref, "imgWT", flags);
                geoPrintImage(xMap, "xMap", flags);
                geoPrintImage(yMap, "yMap", flags);
            }
        }
        if (errors)
            tstWrite(flags, "test FAIL   %d errors found,  max error = %g\n\n", errors, maxDiff);
        else if (mode == GEO_MODE_F)
            tstWrite(flags, "test OK\n\n");
        geoFreeRemapImages(&im);
        if (exc) return GEO_TRIAL_END;
        if (mode == GEO_MODE_F || errors) geoPrintSeparator(flags);
        return errors ? GEO_TRIAL_ERRORS : GEO_TRIAL_OK;
    }

unmade:
    /* An image the trial needs could not be made: the test cannot go on. */
    tstWrite(GEO_FLAGS_ALL, "tstCheckRemap: an image of the trial could not be made\n");
    geoFreeRemapImages(&im);
    *status = TST_UNDEF;
    return GEO_TRIAL_END;
}

int tstCheckRemap(void)
{
    int mode, flags;
    if (!geoReadPrintMode(&mode, &flags)) return TST_UNDEF;
    int resultFlag = 1;
    VekROI srcRoi = {0, 0, 0, 0, 0}, dstRoi = {0, 0, 0, 0, 0}, mapRoi = {0, 0, 0, 0, 0};
    GeoRemapCombo k;
    for (k.depthIndex = 0; k.depthIndex < 4; k.depthIndex++) {
        const int depth = geoTestDepths[k.depthIndex];
        for (k.channels = 1; k.channels <= (depth == VEK_DEPTH_1U ? 1 : 4); k.channels++)
        for (int a = 0; a < (k.channels == 1 ? 1 : 2); a++)
        for (k.order = 0; k.order <= 1; k.order++)
        for (k.interp = 0; k.interp <= 2; k.interp++)
        for (k.srcTiled = 0; k.srcTiled <= 1; k.srcTiled++)
        for (k.dstTiled = 0; k.dstTiled <= 1; k.dstTiled++)
        for (k.mapsTiled = 0; k.mapsTiled <= 1; k.mapsTiled++)
        for (k.roi = 0; k.roi <= 1; k.roi++) {
            k.alpha = a ? k.channels : 0;
            tstFlush();
            printf("%d %d %d %d %d %d %d %d %d\n", k.depthIndex, k.channels, k.alpha, k.order,
                   k.interp, k.srcTiled, k.dstTiled, k.mapsTiled, k.roi);
            fflush(stdout);
            for (int trial = 0; trial < 8; trial++) {
                int status;
                int r = geoRemapTrial(&k, trial, mode, flags, &srcRoi, &dstRoi, &mapRoi,
                                      &resultFlag, &status);
                if (r == GEO_TRIAL_END) return status;
                if (r == GEO_TRIAL_ERRORS) break;
            }
        }
    }
    return geoFinish(resultFlag);
}
