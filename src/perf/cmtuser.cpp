/*
 * cmtuser.cpp - timing of the user-process functions: three tests, each
 * timed on every layout of its data set with a callback of this module
 * that adds 3 to each value (per element, per float element or per
 * pixel).
 */
#include "cm_perf.h"
#include "cm_misc.h"
#include "cm_tile.h"
#include "tst.h"

#include <stdint.h>
#include <string.h>

extern const tvekPerfModule cmtuserModule;

TST_BODY_LINE(userPerfTest);
/* Performance Test for VEK Callback Process functions
   Times the named user-process function on every layout. */
static int userPerfTest(intptr_t name)
{
    return tvekPerfBody(&cmtuserModule, (const char*)name);
}

static VekImage* userSrc = NULL;
static VekImage* userDst = NULL;

static int perfUserFunc(int value) { return value + 3; }
static float perfUserFuncFP(float value) { return value + 3.0f; }

/* Adds 3 to each channel in the element type of the source's depth; the
   integer sums wrap to the element width. dstImage is not read. */
template <typename T> static void userAddPixel(int n, const void* src, void* dst)
{
    for (int c = 0; c < n; c++) {
        T v;
        memcpy(&v, (const char*)src + c * sizeof(T), sizeof v);
        v = (T)(v + (T)3);
        memcpy((char*)dst + c * sizeof(T), &v, sizeof v);
    }
}

static void perfUserFuncPixel(VekImage* srcImage, void* srcPixel, VekImage* dstImage,
                              void* dstPixel)
{
    (void)dstImage;
    int n = srcImage->nChannels;
    switch (srcImage->depth) {
    case VEK_DEPTH_8U: userAddPixel<uint8_t>(n, srcPixel, dstPixel); break;
    case VEK_DEPTH_8S: userAddPixel<int8_t>(n, srcPixel, dstPixel); break;
    case VEK_DEPTH_16U: userAddPixel<uint16_t>(n, srcPixel, dstPixel); break;
    case VEK_DEPTH_16S: userAddPixel<int16_t>(n, srcPixel, dstPixel); break;
    case VEK_DEPTH_32S: userAddPixel<uint32_t>(n, srcPixel, dstPixel); break;
    case VEK_DEPTH_32F: userAddPixel<float>(n, srcPixel, dstPixel); break;
    default: break;
    }
}

static void ctuUserProcess(void) { vekUserProcess(userSrc, userDst, perfUserFunc); }
static void ctuUserProcessFP(void) { vekUserProcessFP(userSrc, userDst, perfUserFuncFP); }
static void ctuUserProcessPixel(void) { vekUserProcessPixel(userSrc, userDst, perfUserFuncPixel); }

static const tvekPerfCall userCalls[] = {
    TVEK_PERF_CALL(vekUserProcess, ctuUserProcess),
    TVEK_PERF_CALL(vekUserProcessFP, ctuUserProcessFP),
    TVEK_PERF_CALL(vekUserProcessPixel, ctuUserProcessPixel),
};

static int userReadParms(const char* name, tvekTimingDataSet* ds)
{
    const char* depths = strstr(name, "FP")      ? "32s,32f"
                         : strstr(name, "Pixel") ? "8u,16u,8s,16s,32s,32f"
                                                 : "8u,16u,8s,16s,32s";
    return tvekReadDataSet(ds, depths, "3", "pixel,plane", "8", "64x64,256x256", "no,yes",
                           "no,yes", "no,64x64")
               ? 1
               : 0;
}

static void userFreeCase(void)
{
    tvekDeleteImage(userSrc);
    tvekDeleteImage(userDst);
    userSrc = userDst = NULL;
}

static int userCreateCase(const char* name, tvekTimingDataSet* ds, int i)
{
    (void)name;
    (void)i;
    userSrc = tvekCreateTimingImage(ds);
    userDst = tvekCreateTimingImage(ds);
    return userSrc && userDst;
}

static void userPrintCase(int index, const perfResult* result, const char* name)
{
    if (index < 0) {
        tvekTimingTableHead("", "px*ch", NULL);
        return;
    }
    tvekSetDataSet(index + 1);
    double units = tvekWorkUnits(name, "px*ch", userDst, 0, 0);
    tvekTimingTableLine(result, name, userDst, "", units, 0);
    if (result) tvekTimingCsvRow(result, name, userDst, units, "px*ch", "", "", "", NULL, NULL);
}

extern const tvekPerfModule cmtuserModule = {
    "Performance Test for VEK Callback Process functions",
    __FILE__,
    userPerfTestLine,
    userPerfTest,
    userCalls,
    (int)(sizeof userCalls / sizeof userCalls[0]),
    userReadParms,
    userCreateCase,
    userFreeCase,
    userPrintCase,
    NULL, /* the data set alone */
    NULL,
};

void tstRegCmtuser(void)
{
    tvekPerfRegister(&cmtuserModule);
}
