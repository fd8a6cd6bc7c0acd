/*
 * cjacolor.cpp - the library's colour-model conversions against the
 * suite's own (colorref.h).
 *
 * tvekColor_Algorithm converts one test picture with the library and with
 * the reference over every depth the two models allow, both data orders,
 * two alignments and nine sizes; tvekColor_Algorithm_Spec does the same at
 * 8u for the YUV pair between a pixel-order and a plane-order image. A
 * layout whose results differ reports its first differing value and the
 * run goes on. Integer values are compared at 0.21965 of full scale, 32f
 * values at 0.001 relative; the library's error status is not read.
 */
#include "tst.h"
#include "tstreg.h"
#include "colorcase.h"
#include "colorref.h"
#include "testimage.h"
#include "tolcompare.h"

#include <string.h>

#define COLOR_OUT (TW_RUN | TW_CON | TW_SUM)

typedef void (*LibConversion)(const VekImage*, VekImage*);

typedef struct {
    const char* name;
    const char* srcModel;
    const char* dstModel;
    LibConversion library;
    tvekRefConversion reference;
    tvekRefConversion mixedReference;   /* the YUV pair between data orders */
} ColorCase;

static const ColorCase colorCases[] = {
    {"vekRGB2HSV", "RGB", "HSV", vekRGB2HSV, tvekRefRGB2HSV, NULL},
    {"vekHSV2RGB", "HSV", "RGB", vekHSV2RGB, tvekRefHSV2RGB, NULL},
    {"vekRGB2HLS", "RGB", "HLS", vekRGB2HLS, tvekRefRGB2HLS, NULL},
    {"vekHLS2RGB", "HLS", "RGB", vekHLS2RGB, tvekRefHLS2RGB, NULL},
    {"vekRGB2XYZ", "RGB", "XYZ", vekRGB2XYZ, tvekRefRGB2XYZ, NULL},
    {"vekXYZ2RGB", "XYZ", "RGB", vekXYZ2RGB, tvekRefXYZ2RGB, NULL},
    {"vekRGB2YUV", "RGB", "YUV", vekRGB2YUV, tvekRefRGB2YUV, tvekRefRGB2YUV_PixelToPlane},
    {"vekYUV2RGB", "YUV", "RGB", vekYUV2RGB, tvekRefYUV2RGB, tvekRefYUV2RGB_PlaneToPixel},
    {"vekRGB2YCrCb", "RGB", "YCr", vekRGB2YCrCb, tvekRefRGB2YCrCb, NULL},
    {"vekYCrCb2RGB", "YCr", "RGB", vekYCrCb2RGB, tvekRefYCrCb2RGB, NULL},
    {"vekRGB2LUV", "RGB", "LUV", vekRGB2LUV, tvekRefRGB2LUV, NULL},
    {"vekLUV2RGB", "LUV", "RGB", vekLUV2RGB, tvekRefLUV2RGB, NULL},
    {"vekYCC2RGB", "YCC", "RGB", vekYCC2RGB, tvekRefYCC2RGB, NULL},
};

#define COLOR_SIZES 9
static const int colorSizes[COLOR_SIZES][2] = {
    {300, 300}, {128, 128}, {256, 256}, {64, 128}, {64, 256},
    {128, 64}, {256, 64}, {128, 256}, {256, 128},
};

static const ColorCase* colorFindCase(const char* name)
{
    for (size_t i = 0; i < sizeof(colorCases) / sizeof(colorCases[0]); i++)
        if (strcmp(colorCases[i].name, name) == 0) return &colorCases[i];
    return NULL;
}

/* Which images of one layout: the order of the source and of the two
   destinations, their alignment and depth. */
typedef struct {
    int depth;
    int srcOrder;
    int dstOrder;
    int align;
    int width;
    int height;
} ColorLayout;

/* Runs the reference and the library on one layout: 1 when they agree, 0
   when they differ (reported), -1 when an image could not be made. */
static int colorRunLayout(const ColorCase* k, const ColorLayout* lay, tvekRefConversion reference)
{
    int fill = k->srcModel[0] == 'L' ? 3 : 2;
    VekImage* src = createTestImage(k->srcModel, k->srcModel, 3, 0, lay->depth, lay->srcOrder,
                                    lay->align, lay->width, lay->height, fill);
    VekImage* ref = createTestImage(k->dstModel, k->dstModel, 3, 0, lay->depth, lay->dstOrder,
                                    lay->align, lay->width, lay->height, 0);
    VekImage* lib = createTestImage(k->dstModel, k->dstModel, 3, 0, lay->depth, lay->dstOrder,
                                    lay->align, lay->width, lay->height, 0);
    int result = -1;
    if (src && ref && lib) {
        reference(src, ref);
        k->library(src, lib);
        diffPosition pos;
        result = compareImagesTolerance(ref, lib, 1, 0.21965, 0.001f, TOL_MODE_RELATIVE, &pos);
        if (!result) {
            const char* depthName = "?";
            for (int d = 0; d < COLOR_DEPTHS; d++)
                if (colorDepths[d].value == lay->depth) depthName = colorDepths[d].name;
            const char* alignName = colorAlignName(lay->align);
            tstWrite(COLOR_OUT, "Pixel: x=%d y=%d c=%d\n", pos.x, pos.y, pos.c);
            tstWrite(COLOR_OUT, "src: %s\n", k->srcModel);
            colorWriteImage(src, depthName, colorOrderName(lay->srcOrder), alignName);
            tstWrite(COLOR_OUT, "dst: %s\n", k->dstModel);
            colorWriteImage(lib, depthName, colorOrderName(lay->dstOrder), alignName);
            tstWrite(COLOR_OUT, "\nResult: FAIL\n");
        }
    }
    if (src) vekDeallocate(src, VEK_IMAGE_ALL);
    if (ref) vekDeallocate(ref, VEK_IMAGE_ALL);
    if (lib) vekDeallocate(lib, VEK_IMAGE_ALL);
    return result;
}

static int colorFinish(int ok)
{
    if (ok) return tstSetResult(TST_OK, "Test was successful");
    return tstSetResult(TST_FAIL, "Test found some errors");
}

/* A name no registration gives: said so, and the test fails. */
static int colorUnknown(const char* name)
{
    tstWrite(COLOR_OUT, "No colour-model conversion is called %s\n", name);
    return tstSetResult(TST_FAIL, "Test found some errors");
}

static int tvekColor_Algorithm(intptr_t arg)
{
    const char* name = (const char*)arg;
    const ColorCase* k = colorFindCase(name);
    if (!k) return colorUnknown(name);
    int ok = 1;
    for (int d = 0; d < COLOR_DEPTHS; d++) {
        int depth = colorDepths[d].value;
        if (!colorModelAllows(k->srcModel, depth) || !colorModelAllows(k->dstModel, depth))
            continue;
        for (int o = 0; o < COLOR_ORDERS; o++)
            for (int a = 0; a < COLOR_ALIGNS; a++)
                for (int s = 0; s < COLOR_SIZES; s++) {
                    ColorLayout lay = {depth, colorOrders[o].value, colorOrders[o].value,
                                       colorAligns[a].value, colorSizes[s][0], colorSizes[s][1]};
                    int r = colorRunLayout(k, &lay, k->reference);
                    if (r < 0) return -1;
                    if (r == 0) ok = 0;
                }
    }
    return colorFinish(ok);
}

/* RGB to YUV from pixel order into plane order, YUV to RGB from plane order
   into pixel order, at 8u. */
static int tvekColor_Algorithm_Spec(intptr_t arg)
{
    const char* name = (const char*)arg;
    const ColorCase* k = colorFindCase(name);
    if (!k || !k->mixedReference) return colorUnknown(name);
    int toPlane = k->dstModel[0] != 'R';
    int ok = 1;
    for (int a = 0; a < COLOR_ALIGNS; a++)
        for (int s = 0; s < COLOR_SIZES; s++) {
            ColorLayout lay = {VEK_DEPTH_8U,
                               toPlane ? VEK_DATA_ORDER_PIXEL : VEK_DATA_ORDER_PLANE,
                               toPlane ? VEK_DATA_ORDER_PLANE : VEK_DATA_ORDER_PIXEL,
                               colorAligns[a].value, colorSizes[s][0], colorSizes[s][1]};
            int r = colorRunLayout(k, &lay, k->mixedReference);
            if (r < 0) return -1;
            if (r == 0) ok = 0;
        }
    return colorFinish(ok);
}

/* ---- Registration ---------------------------------------------------------------- */

#define COLOR_ALGORITHM(name)                                                             \
    tstRegisterTestArg(name, "Comparing of test conversion and vek conversion", "Algorithm", \
                       (TstBody)(void (*)(void))tvekColor_Algorithm, (intptr_t)name,        \
                       "tvekColor_Algorithm(\"" name "\")", __FILE__, __LINE__, 1)
#define COLOR_SPEC(name)                                                                  \
    tstRegisterTestArg(name, "Special case (srcDataOrder != dstDataOrder)", "Algorithm",    \
                       (TstBody)(void (*)(void))tvekColor_Algorithm_Spec, (intptr_t)name,   \
                       "tvekColor_Algorithm_Spec(\"" name "\")", __FILE__, __LINE__, 1)

void tstRegCjacolor(void)
{
    COLOR_ALGORITHM("vekRGB2HSV");
    COLOR_ALGORITHM("vekHSV2RGB");
    COLOR_ALGORITHM("vekRGB2HLS");
    COLOR_ALGORITHM("vekHLS2RGB");
    COLOR_ALGORITHM("vekRGB2XYZ");
    COLOR_ALGORITHM("vekXYZ2RGB");
    COLOR_ALGORITHM("vekRGB2YUV");
    COLOR_ALGORITHM("vekYUV2RGB");
    COLOR_SPEC("vekRGB2YUV");
    COLOR_SPEC("vekYUV2RGB");
    COLOR_ALGORITHM("vekRGB2YCrCb");
    COLOR_ALGORITHM("vekYCrCb2RGB");
    COLOR_ALGORITHM("vekRGB2LUV");
    COLOR_ALGORITHM("vekLUV2RGB");
    COLOR_ALGORITHM("vekYCC2RGB");
}
