/*
 * cmduser.cpp - demonstrations of the user-process functions: the library
 * calls a function of this module for every value (multiply by 2/3, raise
 * to the third power) or for every pixel (mix each colour channel with the
 * next one).
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <float.h>
#include <limits.h>
#include <stdint.h>
#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_tile.h"

/* Slots the call wrappers read. */
static VekImage* cmduserSrc = NULL;
static VekImage* cmduserDst = NULL;
static VekImage* cmduserDstCopy = NULL;

static int cmduserMultiply(int value) { return (int)(value * 0.6667); }

static float cmduserCube(float value) { return value * value * value; }

static int cmduserColourChannels(const VekImage* image)
{
    return image->nChannels - (image->alphaChannel ? 1 : 0);
}

/* Element i of a pixel as a double, and v limited to the depth's range
   (integer depths truncated toward zero) written back. */
static double cmduserRead(const void* pixel, int depth, int i)
{
    switch (depth) {
    case VEK_DEPTH_8U: return ((const uint8_t*)pixel)[i];
    case VEK_DEPTH_8S: return ((const int8_t*)pixel)[i];
    case VEK_DEPTH_16U: return ((const uint16_t*)pixel)[i];
    case VEK_DEPTH_16S: return ((const int16_t*)pixel)[i];
    case VEK_DEPTH_32S: return ((const int32_t*)pixel)[i];
    case VEK_DEPTH_32F: return ((const float*)pixel)[i];
    default: return 0;
    }
}

static double cmduserLimit(double v, double least, double most)
{
    return v < least ? least : v > most ? most : v;
}

static void cmduserWrite(void* pixel, int depth, int i, double v)
{
    switch (depth) {
    case VEK_DEPTH_8U: ((uint8_t*)pixel)[i] = (uint8_t)cmduserLimit(v, 0, 255); break;
    case VEK_DEPTH_8S: ((int8_t*)pixel)[i] = (int8_t)cmduserLimit(v, -128, 127); break;
    case VEK_DEPTH_16U: ((uint16_t*)pixel)[i] = (uint16_t)cmduserLimit(v, 0, 65535); break;
    case VEK_DEPTH_16S: ((int16_t*)pixel)[i] = (int16_t)cmduserLimit(v, -32768, 32767); break;
    case VEK_DEPTH_32S:
        ((int32_t*)pixel)[i] = (int32_t)cmduserLimit(v, INT32_MIN, INT32_MAX);
        break;
    case VEK_DEPTH_32F: ((float*)pixel)[i] = (float)cmduserLimit(v, -FLT_MAX, FLT_MAX); break;
    default: break;
    }
}

/* Each colour channel becomes 0.6 of itself and 0.4 of the next one.
   Images that do not match are reported through the library's error
   mechanism, which ends the call with that status. */
static void cmduserMix(VekImage* src, void* srcPixel, VekImage* dst, void* dstPixel)
{
    int n = cmduserColourChannels(src);
    if (n != cmduserColourChannels(dst)) {
        vekError(-5, "cbFuncPixel", "src->nChannels != dst->nChannels", __FILE__, __LINE__);
        return;
    }
    if (src->depth != dst->depth) {
        vekError(-5, "cbFuncPixel", "src->depth != dst->depth", __FILE__, __LINE__);
        return;
    }
    if (src->depth == VEK_DEPTH_1U) return;
    for (int i = 0; i < n; i++) {
        double v = cmduserRead(srcPixel, src->depth, i) * 0.6 +
                   cmduserRead(srcPixel, src->depth, (i + 1) % n) * 0.4;
        cmduserWrite(dstPixel, dst->depth, i, v);
    }
}

static int cmduserProcess(void)
{
    vekUserProcess(cmduserSrc, cmduserDst, cmduserMultiply);
    return 1;
}
static int cmduserProcessFP(void)
{
    vekUserProcessFP(cmduserSrc, cmduserDst, cmduserCube);
    return 1;
}
static int cmduserProcessPixel(void)
{
    vekUserProcessPixel(cmduserSrc, cmduserDst, cmduserMix);
    return 1;
}

/* One function: its wrapper, declared properties, data-set depth and
   parameter line. */
typedef struct _CmduserFunc {
    const char* name;
    DemoWrapper wrapper;
    int expertMask;
    int supportedDepths;
    int depth;
    const char* parms;
} CmduserFunc;

static const CmduserFunc cmduserFuncs[] = {
    {"vekUserProcess", cmduserProcess, 31, 62, DEMO_8U, "multiply by 2/3"},
    {"vekUserProcessFP", cmduserProcessFP, 31, 126, DEMO_32F, "power by 3"},
    {"vekUserProcessPixel", cmduserProcessPixel, 15, 126, DEMO_8U, "mix colors"},
};

static const CmduserFunc* cmduserFunc = NULL;

static int cmduserDataSet(const char* name, int* dataSet)
{
    (void)name;
    if (!demoNextDataSet(dataSet, 1)) return 0;
    if (!demoChooseDepth(cmduserFunc->depth)) return 2;
    cmduserSrc = demoCreateSrcA("pict=jaehne");
    if (!cmduserSrc) return 2;
    cmduserDst = demoCreateDst(NULL);
    if (!cmduserDst) return 2;
    cmduserDstCopy = tvekCloneImage(cmduserDst);
    return cmduserDstCopy ? 1 : 2;
}

static void cmduserList(const char* name, int dataSet, int after)
{
    if (after) return;
    demoListImages2(dataSet, name, cmduserFunc->parms, cmduserSrc, "srcImage", cmduserDst,
                    "dstImage");
}

static const DemoModule cmduserModule = {&cmduserDst, &cmduserDstCopy, cmduserDataSet,
                                         cmduserList, NULL, NULL,
                                         NULL, &cmduserSrc};

TST_BODY_LINE(t_DemoUser);
/* One user-process function with this module's callback. */
static int t_DemoUser(intptr_t arg)
{
    const char* name = (const char*)arg;
    cmduserFunc = NULL;
    for (const CmduserFunc& f : cmduserFuncs)
        if (strcmp(f.name, name) == 0) cmduserFunc = &f;
    if (!cmduserFunc) return TST_UNDEF;
    if (!demoSetup(name, 1, 1, 1)) return TST_UNDEF;
    demoSetExpertMask(cmduserFunc->expertMask);
    demoSetSupportedDepths(cmduserFunc->supportedDepths);
    return demoRunDataSets(name, cmduserFunc->wrapper, &cmduserModule);
}

#define CMDUSER_REGISTER(name)                                                             \
    tstRegisterTestArg(name, "Demo Test for VEK User Process functions", "Demo",          \
                       (TstBody)(void (*)(void))t_DemoUser, (intptr_t)name,               \
                       "t_DemoUser(\"" name "\")", __FILE__, t_DemoUserLine, 1)

void tstRegCmduser(void)
{
    CMDUSER_REGISTER("vekUserProcess");
    CMDUSER_REGISTER("vekUserProcessFP");
    CMDUSER_REGISTER("vekUserProcessPixel");
}
