/*
 * cjaccvrs.cpp - each colour-model conversion of the library followed by
 * the library's inverse must give back its RGB source.
 *
 * For every depth the model allows, both data orders, two alignments and
 * four sizes, the colour bars go forward and back once with plain images
 * and then with tiled images in three tile sizes: "nt" tiles the
 * intermediate and the result, "tn" the source and the intermediate, "tt"
 * all three. The sizes 311 x 300, 128 x 77 and 69 x 123 leave partial
 * tiles at the right and bottom. Each pass makes its images afresh, so
 * a pass cannot inherit values of the one before. The result must match
 * the source within 0.038 of full scale (32f: 0.07 relative); the library's
 * error status is not read.
 */
#include "tst.h"
#include "tstreg.h"
#include "cm_tile.h"
#include "colorcase.h"
#include "testimage.h"
#include "tolcompare.h"

#include <string.h>

#define CVRS_OUT (TW_RUN | TW_CON | TW_SUM)

typedef void (*LibConversion)(const VekImage*, VekImage*);

typedef struct {
    const char* name;
    const char* model;
    LibConversion forward;
    LibConversion inverse;
} CvrsCase;

static const CvrsCase cvrsCases[] = {
    {"vekRGB2HSV", "HSV", vekRGB2HSV, vekHSV2RGB},
    {"vekRGB2HLS", "HLS", vekRGB2HLS, vekHLS2RGB},
    {"vekRGB2XYZ", "XYZ", vekRGB2XYZ, vekXYZ2RGB},
    {"vekRGB2YUV", "YUV", vekRGB2YUV, vekYUV2RGB},
    {"vekRGB2YCrCb", "YCr", vekRGB2YCrCb, vekYCrCb2RGB},
    {"vekRGB2LUV", "LUV", vekRGB2LUV, vekLUV2RGB},
};

#define CVRS_SIZES 4
static const int cvrsSizes[CVRS_SIZES][2] = {{311, 300}, {128, 77}, {256, 256}, {69, 123}};

#define CVRS_TILINGS 4
static const char* const cvrsTilings[CVRS_TILINGS] = {"nn", "nt", "tn", "tt"};

#define CVRS_TILE_SIZES 3
static const int cvrsTileSizes[CVRS_TILE_SIZES][2] = {{8, 8}, {8, 16}, {16, 8}};

/* Copies a tiled image's pixels into the plain image laid out like it. */
static int cvrsGather(const VekImage* tiled, VekImage* plain)
{
    VekImage* copy = tvekCreateNonTiledImage(tiled);
    if (!copy) return 0;
    memcpy(plain->imageData, copy->imageData, (size_t)plain->imageSize);
    vekDeallocate(copy, VEK_IMAGE_ALL);
    return 1;
}

static void cvrsDelete(VekImage* image)
{
    if (image) tvekDeleteImage(image);
}

/* Forward from src into mid and back into res, each image plain or tiled
   as the mode says ('t' for the source of a call, then for its
   destination). 1 when done, 0 when a tiled image could not be made. */
static int cvrsConvert(const CvrsCase* k, const char* mode, int tw, int th, VekImage* src,
                       VekImage* mid, VekImage* res)
{
    int ok = 1;
    VekImage* tiledSrc = NULL;
    VekImage* tiledMid = NULL;
    VekImage* tiledRes = NULL;
    if (strcmp(mode, "nn") == 0) {
        k->forward(src, mid);
        k->inverse(mid, res);
    } else if (strcmp(mode, "nt") == 0) {
        tiledMid = tvekCreateTiledImage(mid, NULL, tw, th);
        ok = tiledMid != NULL;
        if (ok) {
            k->forward(src, tiledMid);
            ok = cvrsGather(tiledMid, mid);
        }
        if (ok) tiledRes = tvekCreateTiledImage(res, NULL, tw, th);
        ok = ok && tiledRes;
        if (ok) {
            k->inverse(mid, tiledRes);
            ok = cvrsGather(tiledRes, res);
        }
    } else if (strcmp(mode, "tn") == 0) {
        tiledSrc = tvekCreateTiledImage(src, NULL, tw, th);
        ok = tiledSrc != NULL;
        if (ok) {
            k->forward(tiledSrc, mid);
            tiledMid = tvekCreateTiledImage(mid, NULL, tw, th);
            ok = tiledMid != NULL;
        }
        if (ok) k->inverse(tiledMid, res);
    } else {
        tiledSrc = tvekCreateTiledImage(src, NULL, tw, th);
        tiledMid = tvekCreateTiledImage(mid, NULL, tw, th);
        tiledRes = tvekCreateTiledImage(res, NULL, tw, th);
        ok = tiledSrc && tiledMid && tiledRes;
        if (ok) {
            k->forward(tiledSrc, tiledMid);
            k->inverse(tiledMid, tiledRes);
            ok = cvrsGather(tiledRes, res);
        }
    }
    cvrsDelete(tiledSrc);
    cvrsDelete(tiledMid);
    cvrsDelete(tiledRes);
    return ok;
}

/* One pass: 1 when the result matches the source, 0 when it does not
   (reported), -1 when an image could not be made. */
static int cvrsRunPass(const CvrsCase* k, const ColorNamed* depth, const ColorNamed* order,
                       const ColorNamed* align, const int* size, const char* mode,
                       const int* tile)
{
    int w = size[0], h = size[1];
    VekImage* src = createTestImage("RGB", "RGB", 3, 0, depth->value, order->value,
                                    align->value, w, h, 2);
    VekImage* mid = createTestImage(k->model, k->model, 3, 0, depth->value, order->value,
                                    align->value, w, h, 0);
    VekImage* res = createTestImage("RGB", "RGB", 3, 0, depth->value, order->value,
                                    align->value, w, h, 0);
    int result = -1;
    if (src && mid && res && cvrsConvert(k, mode, tile[0], tile[1], src, mid, res)) {
        diffPosition pos;
        result = compareImagesTolerance(src, res, 4, 0.038, 0.07f, TOL_MODE_RELATIVE, &pos);
        if (!result) {
            tstWrite(CVRS_OUT, "Tiling: %s\n", mode);
            tstWrite(CVRS_OUT, "Pixel: x=%d y=%d c=%d\n", pos.x, pos.y, pos.c);
            tstWrite(CVRS_OUT, "src: %s\n", "RGB");
            colorWriteImage(src, depth->name, order->name, align->name);
            tstWrite(CVRS_OUT, "dst: %s\n", "RGB");
            colorWriteImage(res, depth->name, order->name, align->name);
            tstWrite(CVRS_OUT, "Result: FAIL\n\n");
        }
    }
    if (src) vekDeallocate(src, VEK_IMAGE_ALL);
    if (mid) vekDeallocate(mid, VEK_IMAGE_ALL);
    if (res) vekDeallocate(res, VEK_IMAGE_ALL);
    return result;
}

static int tvekColor_Conversion(intptr_t arg)
{
    const char* name = (const char*)arg;
    const CvrsCase* k = NULL;
    for (size_t i = 0; i < sizeof(cvrsCases) / sizeof(cvrsCases[0]); i++)
        if (strcmp(cvrsCases[i].name, name) == 0) k = &cvrsCases[i];
    if (!k) {
        tstWrite(CVRS_OUT, "No colour-model conversion is called %s\n", name);
        return tstSetResult(TST_FAIL, "Test found some errors");
    }
    static const int noTile[2] = {0, 0};
    int ok = 1;
    for (int d = 0; d < COLOR_DEPTHS; d++) {
        if (!colorModelAllows(k->model, colorDepths[d].value)) continue;
        for (int o = 0; o < COLOR_ORDERS; o++)
            for (int a = 0; a < COLOR_ALIGNS; a++)
                for (int s = 0; s < CVRS_SIZES; s++)
                    for (int t = 0; t < CVRS_TILINGS; t++) {
                        int tiled = t > 0;
                        for (int z = 0; z < (tiled ? CVRS_TILE_SIZES : 1); z++) {
                            int r = cvrsRunPass(k, &colorDepths[d], &colorOrders[o],
                                                &colorAligns[a], cvrsSizes[s], cvrsTilings[t],
                                                tiled ? cvrsTileSizes[z] : noTile);
                            if (r < 0) return -1;
                            if (r == 0) ok = 0;
                        }
                    }
    }
    if (ok) return tstSetResult(TST_OK, "Test was successful");
    return tstSetResult(TST_FAIL, "Test found some errors");
}

/* ---- Registration ---------------------------------------------------------------- */

#define CVRS_REGISTER(name)                                                                \
    tstRegisterTestArg(name, "Comparing of direct conversion and reconversion", "Algorithm", \
                       (TstBody)(void (*)(void))tvekColor_Conversion, (intptr_t)name,        \
                       "tvekColor_Conversion(\"" name "\")", __FILE__, __LINE__, 1)

void tstRegCjaccvrs(void)
{
    CVRS_REGISTER("vekRGB2HSV");
    CVRS_REGISTER("vekRGB2HLS");
    CVRS_REGISTER("vekRGB2XYZ");
    CVRS_REGISTER("vekRGB2YUV");
    CVRS_REGISTER("vekRGB2YCrCb");
    CVRS_REGISTER("vekRGB2LUV");
}
