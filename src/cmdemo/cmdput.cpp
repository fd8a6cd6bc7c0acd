/*
 * cmdput.cpp - the pixel-access demonstration: two discs of the picture
 * change places, pixel by pixel through vekGetPixel and vekPutPixel, on
 * plain and tiled images alike.
 */
#include "cmdemo.h"
#include "cmdshow.h"

#include <string.h>

#include "tst.h"
#include "tstreg.h"
#include "cm_misc.h"
#include "cm_tile.h"

/* Slots the call wrapper reads. */
static VekImage* cmdputSrc = NULL;
static VekImage* cmdputDst = NULL;
static VekImage* cmdputDstCopy = NULL;
/* The tile callback in force before the test, put back at its end. */
static VekCallBack cmdputSavedCallBack = NULL;

static int cmdputInside(int x, int y, int cx, int cy, int r)
{
    int dx = x - cx, dy = y - cy;
    return dx * dx + dy * dy < r * r;
}

/* The destination is the source with the disc around (W/4, H/4) and the
   one around (3W/4, 3H/4) exchanged. A library error stops the column it
   happens in and stays for the checked call. */
static int cmdputExchange(void)
{
    int w = cmdputSrc->width, h = cmdputSrc->height;
    int x1 = w >> 2, y1 = h >> 2;
    int x2 = (3 * w) >> 2, y2 = (3 * h) >> 2;
    int r = (x1 < y1 ? x1 : y1) - 1;
    /* One pixel of any depth and channel count. */
    unsigned char pixel[128];
    vekCopy(cmdputSrc, cmdputDst);
    for (int x = 0; x < w; x++) {
        for (int y = 0; y < h; y++) {
            if (cmdputInside(x, y, x1, y1, r)) {
                vekGetPixel(cmdputSrc, x, y, pixel);
                vekPutPixel(cmdputDst, x + x2 - x1, y + y2 - y1, pixel);
            } else if (cmdputInside(x, y, x2, y2, r)) {
                vekGetPixel(cmdputSrc, x, y, pixel);
                vekPutPixel(cmdputDst, x + x1 - x2, y + y1 - y2, pixel);
            }
            if (vekGetErrStatus() != 0) break;
        }
    }
    return 1;
}

static int cmdputDataSet(const char* name, int* dataSet)
{
    static const int depths[4] = {DEMO_8U, DEMO_8S, DEMO_1U, DEMO_32F};
    (void)name;
    if (!demoNextDataSet(dataSet, demoGetFileInput() ? 1 : 4)) {
        /* Every way out of the test passes here. */
        tvekSetTileCallback(cmdputSavedCallBack);
        return 0;
    }
    if (!demoChooseDepth(depths[*dataSet]) || !demoCheckSrcDstChannels(0)) return 2;
    cmdputSrc = demoCreateSrcA("pict=band");
    if (!cmdputSrc) return 2;
    cmdputDst = demoCreateDst(NULL);
    /* The discs' pixels are put where they were got: one size for both. */
    if (!cmdputDst || !demoCheckOneSize(cmdputSrc, cmdputDst)) return 2;
    cmdputDstCopy = tvekCloneImage(cmdputDst);
    return cmdputDstCopy ? 1 : 2;
}

static void cmdputList(const char* name, int dataSet, int after)
{
    if (after) return;
    demoListImages2(dataSet, name, "", cmdputSrc, "srcImage", cmdputDst, "dstImage");
}

static const DemoModule cmdputModule = {&cmdputDst, &cmdputDstCopy, cmdputDataSet,
                                        cmdputList, NULL, NULL,
                                        NULL, &cmdputSrc};

TST_BODY_LINE(t_DemoGetPut);
/* Two discs exchanged pixel by pixel; the re-run's tiled images read and
   write their tiles through the direct callback for the whole test, since
   every pixel call takes a tile. */
static int t_DemoGetPut(intptr_t arg)
{
    const char* name = "vekGetPixel & vekPutPixel";
    (void)arg;
    cmdputSavedCallBack = tvekGetTileCallback();
    if (!demoSetup(name, 0, 1, 1)) {
        tvekSetTileCallback(cmdputSavedCallBack);
        return TST_UNDEF;
    }
    tvekSetTileCallback(tvekDirectCallBack);
    demoSetExpertMask(15);
    demoSetSupportedDepths(127);
    tvekSetUnsupported(20);
    return demoRunDataSets(name, cmdputExchange, &cmdputModule);
}

void tstRegCmdput(void)
{
    tstRegisterTestArg("vekGetPixel & vekPutPixel",
                       "Demo Test for VEK Pixel manipulation functions", "Demo",
                       (TstBody)(void (*)(void))t_DemoGetPut, (intptr_t) "vekGetPixel & vekPutPixel",
                       "t_DemoGetPut(\"vekGetPixel & vekPutPixel\")", __FILE__,
                       t_DemoGetPutLine, 1);
}
