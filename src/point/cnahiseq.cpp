/*
 * cnahiseq.cpp - the tiled equalization tests: vekComputeHisto and then
 * vekHistoEqualize with tiled sources, tiled destinations or both must
 * give the histograms and the destination they give on plain images, for
 * 8u and 16u, without and with ROIs.  The bodies share their names with
 * the histogram tests of cnacomhi; the records tell them apart by the
 * library function.
 */
#include "tst.h"
#include "tstreg.h"
#include "cnamap.h"

#include <stdint.h>

static CnaMapModule cnaHiseq;   /* equalize set by the bodies */

TST_BODY_LINE(t_comphist_tile);
static int t_comphist_tile(intptr_t depth)
{
    cnaHiseq.equalize = 1;
    return cnaMapBody(&cnaHiseq, (int)depth, 0);
}

TST_BODY_LINE(t_comphist_tileRoi);
static int t_comphist_tileRoi(intptr_t depth)
{
    cnaHiseq.equalize = 1;
    return cnaMapBody(&cnaHiseq, (int)depth, 1);
}

static void cnaRegister(TstBody body, const char* const texts[2], int line)
{
    static const int depths[2] = {VEK_DEPTH_8U, VEK_DEPTH_16U};
    for (int i = 0; i < 2; i++)
        tstRegisterTestArg("vekHistoEqualize", "vekHistoEqualize ", "Algorithm", body,
                           depths[i], texts[i], __FILE__, line, 1);
}

static void tstRegHistoEqualizeTile(void)
{
    static const char* const texts[2] = {"t_comphist_tile(VEK_DEPTH_8U)",
                                         "t_comphist_tile(VEK_DEPTH_16U)"};
    cnaRegister((TstBody)(void (*)(void))t_comphist_tile, texts, t_comphist_tileLine);
}

static void tstRegHistoEqualizeTileRoi(void)
{
    static const char* const texts[2] = {"t_comphist_tileRoi(VEK_DEPTH_8U)",
                                         "t_comphist_tileRoi(VEK_DEPTH_16U)"};
    cnaRegister((TstBody)(void (*)(void))t_comphist_tileRoi, texts, t_comphist_tileRoiLine);
}

void tstRegCnahiseq(void)
{
    tstRegHistoEqualizeTile();
    tstRegHistoEqualizeTileRoi();
}
