/*
 * cnacontr.cpp - the tiled contrast stretch tests: vekContrastStretch with
 * tiled sources, tiled destinations or both must write exactly what it
 * writes on plain images, with random tables in look-up and interpolated
 * form, for 8u and 16u, without and with ROIs.
 */
#include "tst.h"
#include "tstreg.h"
#include "cnamap.h"

#include <stdint.h>

static CnaMapModule cnaContr;   /* equalize set by the bodies */

TST_BODY_LINE(t_contstr_tile);
static int t_contstr_tile(intptr_t depth)
{
    cnaContr.equalize = 0;
    return cnaMapBody(&cnaContr, (int)depth, 0);
}

TST_BODY_LINE(t_contstr_tileRoi);
static int t_contstr_tileRoi(intptr_t depth)
{
    cnaContr.equalize = 0;
    return cnaMapBody(&cnaContr, (int)depth, 1);
}

static void cnaRegister(TstBody body, const char* const texts[2], int line)
{
    static const int depths[2] = {VEK_DEPTH_8U, VEK_DEPTH_16U};
    for (int i = 0; i < 2; i++)
        tstRegisterTestArg("vekContrastStretch", "vekContrastStretch ", "Algorithm", body,
                           depths[i], texts[i], __FILE__, line, 1);
}

static void tstRegContstrTile(void)
{
    static const char* const texts[2] = {"t_contstr_tile(VEK_DEPTH_8U)",
                                         "t_contstr_tile(VEK_DEPTH_16U)"};
    cnaRegister((TstBody)(void (*)(void))t_contstr_tile, texts, t_contstr_tileLine);
}

static void tstRegContstrTileRoi(void)
{
    static const char* const texts[2] = {"t_contstr_tileRoi(VEK_DEPTH_8U)",
                                         "t_contstr_tileRoi(VEK_DEPTH_16U)"};
    cnaRegister((TstBody)(void (*)(void))t_contstr_tileRoi, texts, t_contstr_tileRoiLine);
}

void tstRegCnacontr(void)
{
    tstRegContstrTile();
    tstRegContstrTileRoi();
}
