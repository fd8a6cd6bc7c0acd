/*
 * cwaframe.cpp - the body frame of the warp-geometry tests (cwaframe.h):
 * the print mode, the closing result, the report of a caught exception,
 * the probe header and the random coefficients and quadrangles that the
 * coordinate-mapping tests draw.
 */
#include "tst.h"
#include "geopixel.h"
#include "cwaframe.h"

#include <math.h>
#include <stdint.h>
#include <stdio.h>

/* 1, or 0 when the operator left the prompt. */
int geoReadPrintMode(int* mode, int* flags)
{
    if (!tstReadSelect(mode, "&tstPrintMode", "/S/E/F", "E",
                       "\n\tS: print no to console\n\tE: print fails only to console"
                       "\n\tF: print all to console"))
        return 0;
    *flags = *mode == GEO_MODE_S ? GEO_FLAGS_QUIET : GEO_FLAGS_ALL;
    return 1;
}

int geoFinish(int result)
{
    if (result) tstSetResult(TST_OK, "Test OK");
    else tstSetResult(TST_FAIL, "Test FAIL");
    return result;
}

/* A difference that is not a number fails like one that is too large. */
int geoDiffers(double a, double b, double eps)
{
    return !(fabs(a - b) <= eps);
}

int geoSameValues(const double* a, const double* b, int count, double eps)
{
    for (int i = 0; i < count; i++)
        if (geoDiffers(a[i], b[i], eps)) return 0;
    return 1;
}

/* The two lines go straight to the standard output, in every mode. */
const char* geoCaughtException(void)
{
    const char* text = excGetText();
    if (!text) text = "";
    tstFlush();
    printf("\n Error Inside.\n");
    printf(" There was the exception \"%s\"\n", text);
    fflush(stdout);
    excClearText();
    return text;
}

/* ---- Probe header ------------------------------------------------------------ */

/* A 100 x 100 8u header without pixels whose data pointers hold the
   placeholder 252; NULL (after a line) when the library gives none. */
VekImage* geoMakeProbe(void)
{
    VekImage* probe = vekCreateImageHeader(1, 0, VEK_DEPTH_8U, "    ", "    ",
                                           VEK_DATA_ORDER_PIXEL, VEK_ORIGIN_TL, 4, 100, 100,
                                           NULL, NULL, (void*)"image", NULL);
    if (!probe) {
        tstWrite(GEO_FLAGS_ALL, "vekCreateImageHeader gave no probe header\n");
        return NULL;
    }
    probe->imageData = (char*)(uintptr_t)252;
    probe->imageDataOrigin = (char*)(uintptr_t)252;
    return probe;
}

/* Header only: the data pointers lead nowhere. */
void geoFreeProbe(VekImage* probe)
{
    vekDeallocate(probe, 1);
}

/* Trial i's size, and on odd trials a ROI of at least 2 x 2 inside it. */
void geoProbeGeometry(VekImage* probe, VekROI* roi, int trial)
{
    probe->width = geoRandomInt(2, 200);
    probe->height = geoRandomInt(2, 200);
    if (trial % 2) {
        probe->roi = roi;
        roi->coi = 1;
        roi->xOffset = geoRandomInt(0, probe->width - 2);
        roi->yOffset = geoRandomInt(0, probe->height - 2);
        roi->width = geoRandomInt(2, probe->width - roi->xOffset);
        roi->height = geoRandomInt(2, probe->height - roi->yOffset);
    } else {
        probe->roi = NULL;
    }
}

void geoRandomAffine(double c[2][3])
{
    c[0][0] = geoRandomDouble(-10, 10);
    c[0][1] = geoRandomDouble(-10, 10);
    c[0][2] = geoRandomDouble(-100, 100);
    c[1][0] = geoRandomDouble(-10, 10);
    c[1][1] = geoRandomDouble(-10, 10);
    c[1][2] = geoRandomDouble(-100, 100);
}

void geoRandomParallelogram(double q[4][2])
{
    q[0][0] = geoRandomDouble(-10, 10);
    q[0][1] = geoRandomDouble(-10, 10);
    q[1][0] = geoRandomDouble(100, 200);
    q[1][1] = geoRandomDouble(-10, 10);
    q[2][0] = geoRandomDouble(100, 200);
    q[2][1] = geoRandomDouble(100, 200);
    q[3][0] = q[0][0] + q[2][0] - q[1][0];
    q[3][1] = q[0][1] + q[2][1] - q[1][1];
}

void geoRandomNearSquare(double q[4][2])
{
    q[0][0] = geoRandomDouble(0, 10);
    q[0][1] = geoRandomDouble(0, 10);
    q[1][0] = geoRandomDouble(50, 60);
    q[1][1] = geoRandomDouble(0, 10);
    q[2][0] = geoRandomDouble(50, 60);
    q[2][1] = geoRandomDouble(50, 60);
    q[3][0] = geoRandomDouble(0, 10);
    q[3][1] = geoRandomDouble(50, 60);
}

void geoBilinearOf(const double a[2][3], double b[2][4])
{
    for (int r = 0; r < 2; r++) {
        b[r][0] = 0;
        for (int k = 0; k < 3; k++) b[r][k + 1] = a[r][k];
    }
}

void geoPerspectiveOf(const double a[2][3], double p[3][3])
{
    for (int r = 0; r < 2; r++)
        for (int k = 0; k < 3; k++) p[r][k] = a[r][k];
    p[2][0] = 0;
    p[2][1] = 0;
    p[2][2] = 1;
}

/* ---- Trial images ------------------------------------------------------------ */

void geoDrawTileSize(int* tileWidth, int* tileHeight)
{
    *tileWidth = 8 << geoRandomInt(0, 3);
    *tileHeight = 8 << geoRandomInt(0, 3);
}

void geoDrawRoi(VekROI* roi, int w, int h, int slack, int minW, int minH)
{
    roi->xOffset = geoRandomInt(0, w / 2 - slack);
    roi->yOffset = geoRandomInt(0, h / 2 - slack);
    roi->width = geoRandomInt(minW, w - roi->xOffset);
    roi->height = geoRandomInt(minH, h - roi->yOffset);
}

void geoTrialRois(VekImage* src, VekImage* dstA, VekImage* dstB, VekROI* srcRoi, VekROI* dstRoi,
                  int trial, int channels, int srcW, int srcH, int srcSlack, int srcMin,
                  int dstMin)
{
    src->roi = srcRoi;
    srcRoi->coi = trial % 2 ? 0 : geoRandomInt(1, channels);
    geoDrawRoi(srcRoi, srcW, srcH, srcSlack, srcMin, srcMin);
    dstA->roi = dstRoi;
    dstB->roi = dstRoi;
    dstRoi->coi = srcRoi->coi;
    geoDrawRoi(dstRoi, dstA->width, dstA->height, 1, dstMin, dstMin);
}
