/*
 * cjbremap.cpp - bad-argument test of the remap: the engine's header
 * checks, then a source and destination of unequal depths or data orders,
 * two 8s images (refused although they agree), maps that are not
 * one-channel 32f images without an alpha channel, and an unknown
 * interpolation.
 */
#include "cj_rows.h"
#include "tstreg.h"

static const char* const cjbremapName = "vekRemap";

/* interpolate */
static const double cjbremapValid[1] = {VEK_INTER_LINEAR};

/* Images: srcImage 0, dstImage 1, xMap 2, yMap 3. */
static const CjRow cjbremapRows[7] = {
    {1, {{1, CJ_DEPTH, VEK_DEPTH_16U}}, 0, {}, 2, {CJ_ROW_DEPTH_PAIR}},
    {4, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8U},
         {0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PIXEL}},
     0, {}, 2, {CJ_ROW_ORDER_PAIR}},
    {4, {{0, CJ_DATAORDER, VEK_DATA_ORDER_PLANE}, {1, CJ_DATAORDER, VEK_DATA_ORDER_PLANE},
         {0, CJ_DEPTH, VEK_DEPTH_8S}, {1, CJ_DEPTH, VEK_DEPTH_8S}},
     0, {}, 2, {{"srcImage->depth = VEK_DEPTH_8S\n", 0, CJ_ROW_TEXT},
                {"dstImage->depth = VEK_DEPTH_8S\n", 0, CJ_ROW_TEXT}}},
    {4, {{0, CJ_DEPTH, VEK_DEPTH_8U}, {1, CJ_DEPTH, VEK_DEPTH_8U},
         {2, CJ_DEPTH, VEK_DEPTH_8U}, {3, CJ_DEPTH, VEK_DEPTH_8U}},
     0, {}, 2, {{"xMap->depth = VEK_DEPTH_8U\n", 0, CJ_ROW_TEXT},
                {"yMap->depth = VEK_DEPTH_8U\n", 0, CJ_ROW_TEXT}}},
    {3, {{2, CJ_DEPTH, VEK_DEPTH_32F}, {3, CJ_DEPTH, VEK_DEPTH_32F}, {2, CJ_NCHANNELS, 3}},
     0, {}, 1, {{"xMap->nChannels = %d\n", 2, CJ_NCHANNELS}}},
    {2, {{2, CJ_NCHANNELS, 1}, {2, CJ_ALPHACHANNEL, 1}},
     0, {}, 1, {{"xMap->alphaChannel = %d\n", 2, CJ_ALPHACHANNEL}}},
    {1, {{2, CJ_ALPHACHANNEL, 0}}, 1, {{0, -1}}, 1, {{"interpolate = %d\n", 0, CJ_ROW_ARG}}},
};

static void cjbRemapCall(CjBadArgsRun* r, const double* a)
{
    vekRemap(r->img[0], r->img[2], r->img[3], r->img[1], (int)a[0]);
}

static void cjbRemapCases(CjBadArgsRun* r)
{
    cjRunRows(r, cjbremapRows, 7, cjbremapValid, 1, cjbRemapCall);
}

TST_BODY_LINE(cjbRemap);
static int cjbRemap(void)
{
    static const CjBadArgsDef def = {
        cjbremapName, "cjbRemap", cjbRemap, __FILE__, cjbRemapLine,
        {{"srcImage", VEK_DEPTH_8U}, {"dstImage", VEK_DEPTH_8U},
         {"xMap", VEK_DEPTH_32F, 1}, {"yMap", VEK_DEPTH_32F, 1}},
        NULL, NULL, 0, CJ_TEXT_TEST, 0, cjbRemapCases};
    return cjBadArgsTest(&def);
}

void tstRegCjbremap(void)
{
    cjbRemap();
}
