/*
 * cmtxyz.cpp - timing of the thirteen colour-model conversions: one test
 * per function, each timed on every layout of its data set. A conversion
 * from RGB reads an "RGB"/"BGR" image and writes one marked with the
 * model's text; a conversion to RGB reads the marked image.
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tst.h"

#include <string.h>

extern const tvekPerfModule cmtxyzModule;

TST_BODY_LINE(xyzPerfTest);
/* Performance Test for VEK Color Conversion Functions
   Times the named conversion on every layout. */
static int xyzPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtxyzModule, (const char*)name);
}

static VekImage* xyzSrc = NULL;
static VekImage* xyzDst = NULL;

static void ctyRGB2HSV(void) { vekRGB2HSV(xyzSrc, xyzDst); }
static void ctyHSV2RGB(void) { vekHSV2RGB(xyzSrc, xyzDst); }
static void ctyRGB2HLS(void) { vekRGB2HLS(xyzSrc, xyzDst); }
static void ctyHLS2RGB(void) { vekHLS2RGB(xyzSrc, xyzDst); }
static void ctyRGB2XYZ(void) { vekRGB2XYZ(xyzSrc, xyzDst); }
static void ctyXYZ2RGB(void) { vekXYZ2RGB(xyzSrc, xyzDst); }
static void ctyRGB2LUV(void) { vekRGB2LUV(xyzSrc, xyzDst); }
static void ctyLUV2RGB(void) { vekLUV2RGB(xyzSrc, xyzDst); }
static void ctyRGB2YUV(void) { vekRGB2YUV(xyzSrc, xyzDst); }
static void ctyYUV2RGB(void) { vekYUV2RGB(xyzSrc, xyzDst); }
static void ctyRGB2YCrCb(void) { vekRGB2YCrCb(xyzSrc, xyzDst); }
static void ctyYCrCb2RGB(void) { vekYCrCb2RGB(xyzSrc, xyzDst); }
static void ctyYCC2RGB(void) { vekYCC2RGB(xyzSrc, xyzDst); }

static const tvekPerfCall xyzCalls[] = {
    TVEK_PERF_CALL(vekRGB2HSV, ctyRGB2HSV),     TVEK_PERF_CALL(vekHSV2RGB, ctyHSV2RGB),
    TVEK_PERF_CALL(vekRGB2HLS, ctyRGB2HLS),     TVEK_PERF_CALL(vekHLS2RGB, ctyHLS2RGB),
    TVEK_PERF_CALL(vekRGB2XYZ, ctyRGB2XYZ),     TVEK_PERF_CALL(vekXYZ2RGB, ctyXYZ2RGB),
    TVEK_PERF_CALL(vekRGB2LUV, ctyRGB2LUV),     TVEK_PERF_CALL(vekLUV2RGB, ctyLUV2RGB),
    TVEK_PERF_CALL(vekRGB2YUV, ctyRGB2YUV),     TVEK_PERF_CALL(vekYUV2RGB, ctyYUV2RGB),
    TVEK_PERF_CALL(vekRGB2YCrCb, ctyRGB2YCrCb), TVEK_PERF_CALL(vekYCrCb2RGB, ctyYCrCb2RGB),
    TVEK_PERF_CALL(vekYCC2RGB, ctyYCC2RGB),
};

/* The model texts the function names contain, and the depths timed. */
static const struct {
    const char* model;
    const char* depths;
} xyzModels[] = {
    {"HSV", "8u,16u,32s"},     {"HLS", "8u,16u,32s"},     {"XYZ", "8u,16u,32s,32f"},
    {"YCr", "8u,16u,32s,32f"}, {"YUV", "8u,16u,32s,32f"}, {"LUV", "32f"},
    {"YCC", "8u"},
};

static const char* xyzModel(const char* name, const char** depths)
{
    for (const auto& m : xyzModels) {
        if (strstr(name, m.model)) {
            if (depths) *depths = m.depths;
            return m.model;
        }
    }
    return NULL;
}

static int xyzReadParms(const char* name, tvekTimingDataSet* ds)
{
    const char* depths = NULL;
    if (!xyzModel(name, &depths)) return 0;
    return tvekReadDataSet(ds, depths, "3", "pixel,plane", "8", "64x64,256x256", "no", "no",
                           "no,64x64")
               ? 1
               : 0;
}

static void xyzFreeCase(void)
{
    tvekDeleteImage(xyzSrc);
    tvekDeleteImage(xyzDst);
    xyzSrc = xyzDst = NULL;
}

static void xyzMark(tvekTimingDataSet* ds, const char* model)
{
    memset(ds->colorModel, 0, sizeof ds->colorModel);
    memset(ds->channelSeq, 0, sizeof ds->channelSeq);
    strncpy(ds->colorModel, model, sizeof ds->colorModel - 1);
    strncpy(ds->channelSeq, model, sizeof ds->channelSeq - 1);
}

static int xyzCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)i;
    /* A conversion to RGB marks the current layout itself, until the
       odometer applies the next layout. */
    tvekTimingDataSet copy;
    tvekDataSetCopy(ds, &copy);
    const char* model = xyzModel(name, NULL);
    xyzMark(strstr(name, "vekRGB2") ? &copy : ds, model);
    xyzSrc = tvekCreateTimingImage(ds);
    xyzDst = tvekCreateTimingImage(&copy);
    return xyzSrc && xyzDst;
}

static void xyzPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    double units = tvekWorkUnits(name, "px*ch", xyzDst, 0, 0);
    tvekTimingTableLine(result, name, xyzSrc, "", units, 0);
    if (result) tvekTimingCsvRow(result, name, xyzSrc, units, "px*ch", "", "", "", NULL, NULL);
}

extern const tvekPerfModule cmtxyzModule = {
    "Performance Test for VEK Color Conversion Functions",
    __FILE__,
    xyzPerfTestLine,
    xyzPerfTest,
    xyzCalls,
    (int)(sizeof xyzCalls / sizeof xyzCalls[0]),
    xyzReadParms,
    xyzCreateCase,
    xyzFreeCase,
    xyzPrintCase,
    NULL, /* the data set alone */
    NULL,
};

void tstRegCmtxyz(void)
{
    tvekPerfRegister(&cmtxyzModule);
}
